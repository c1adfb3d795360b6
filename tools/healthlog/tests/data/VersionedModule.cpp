// A library and a program with a version entry given by the build, for the version reader's tests.
extern "C" __attribute__((visibility("default"))) const char MarvekFileVersion[] = MARVEK_TEST_VERSION;

int main() { return MarvekFileVersion[0] == 0; }
