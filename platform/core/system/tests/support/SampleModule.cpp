// A small library for the module loader's tests.

extern "C" __attribute__((visibility("default"))) int SampleAdd(int a, int b) { return a + b; }
