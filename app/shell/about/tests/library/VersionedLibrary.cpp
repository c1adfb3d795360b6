// A library with nothing but the build's version entry, for the about box's tests: they link it
// into a program folder under the names of the set's libraries.
extern "C" __attribute__((visibility("default"))) int VersionedLibraryLoaded() { return 1; }
