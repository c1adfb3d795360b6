// The shared library lets out exactly its vlt_ functions and the build's version entry; loaded
// with dlopen, every one of them resolves by name.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/testing/ExportedNames.h"
#include "platform/testing/TestSupport.h"

namespace {

// Both tests read this set. The first compares it with the library's export list for equality, so
// a missing name and an extra one both fail, and a change to the interface has to be made here
// too.
const std::set<std::string> kNames = {
    "vlt_copy",         "vlt_del",           "vlt_dir",         "vlt_getfile",          "vlt_getfilespace",
    "vlt_getfilespace2", "vlt_getfilespaces", "vlt_getmember",   "vlt_getorganization",  "vlt_getorganizations",
    "vlt_login",        "vlt_logoff",        "vlt_mkdir",       "vlt_noop",             "vlt_putfile",
    "vlt_ren",          "vlt_updatedatetime",
};

TEST(ExportSymbols, OnlyTheInterfaceLeavesTheLibrary) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("nm").empty(), "nm");
  std::set<std::string> exported;
  std::string why;
  ASSERT_TRUE(marvek::testing::ReadExportedNames(CLOUDLINK_LIBRARY_PATH, exported, why)) << why;
  // erase returns how many elements it removed, so 1 proves the version entry was there. It also
  // takes the entry out, leaving a set that must equal kNames exactly.
  EXPECT_EQ(exported.erase("MarvekFileVersion"), 1u) << "no version entry";
  EXPECT_EQ(exported, kNames);
}

TEST(ExportSymbols, LoadedLibraryResolvesEveryName) {
  // RTLD_NOW binds the library's undefined functions at load time, so an unresolved one fails here
  // and not at a later call.
  void* library = dlopen(CLOUDLINK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const std::string& name : kNames) EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  EXPECT_EQ(dlsym(library, "vlt_getfiles"), nullptr);
  EXPECT_EQ(dlsym(library, "http_get_reply"), nullptr);
  dlclose(library);
}

}  // namespace
