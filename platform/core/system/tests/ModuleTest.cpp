/*
 * Checks how Windows-style library names map to Linux file names, and the loading and searching
 * that rest on that mapping. Libraries built for the tests are loaded by their program names, then
 * asked for functions and a file version. Failed loads have to leave an empty Module and an error
 * text, and the folder search runs over files the test writes itself.
 */
#include "platform/core/system/Module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

namespace fs = std::filesystem;

TEST(ModuleNameTest, MapsProgramNamesToLinuxFiles) {
  struct Case {
    const char* name;
    const char* file;
  };
  // Only the file part changes case: "/opt/marvek/Stationlink.dll" keeps its folder, while the
  // name is lowered and gets "lib" in front and ".so" behind. A name starting with MRVE_ in either
  // case gets the new ending alone.
  const Case cases[] = {
      {"cloudlink.dll", "libcloudlink.so"},
      {"Cloudlink.DLL", "libcloudlink.so"},
      {"Roverlink.dll", "libroverlink.so"},
      {"MRVE_Survey.DLL", "MRVE_Survey.so"},  // extension modules keep their name
      {"mrve_x.dll", "mrve_x.so"},
      {"MRVE_*.DLL", "MRVE_*.so"},            // patterns too
      {"C:\\Program\\Marvek\\metrica.dll", "C:/Program/Marvek/libmetrica.so"},
      {"/opt/marvek/Stationlink.dll", "/opt/marvek/libstationlink.so"},
      {"libz.so.1", "libz.so.1"},             // Linux names stay
      {"libcloudlink.so", "libcloudlink.so"},
  };
  for (const Case& c : cases) EXPECT_EQ(LinuxModuleName(c.name), c.file) << c.name;
}

TEST(ModuleTest, LoadsByProgramNameAndBindsFunctions) {
  std::string error;
  Module module = Module::Load("MRVE_Sample.DLL", MARVEK_TEST_MODULE_DIR, &error);
  ASSERT_TRUE(module) << error;
  EXPECT_EQ(fs::path(module.path()).filename(), "MRVE_Sample.so");
  const auto add = module.Find<int (*)(int, int)>("SampleAdd");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 40), 42);
  EXPECT_EQ(module.Symbol("NoSuchFunction"), nullptr);
  EXPECT_EQ(module.FileVersion(), MARVEK_TEST_FILE_VERSION);

  // The moved-from object is read on purpose: it has to report itself as not loaded, so that a
  // library has one owner.
  Module moved = std::move(module);
  EXPECT_FALSE(module.IsLoaded());
  EXPECT_TRUE(moved.IsLoaded());
  moved.Free();
  EXPECT_FALSE(moved.IsLoaded());
  EXPECT_EQ(moved.Symbol("SampleAdd"), nullptr);
}

TEST(ModuleTest, LibraryWithoutVersionEntryHasNoVersion) {
  std::string error;
  const Module module = Module::Load("PlainSample.dll", MARVEK_TEST_MODULE_DIR, &error);
  ASSERT_TRUE(module) << error;
  EXPECT_EQ(fs::path(module.path()).filename(), "libplainsample.so");
  EXPECT_EQ(module.FileVersion(), std::nullopt);
}

TEST(ModuleTest, ReportsWhatCannotBeLoaded) {
  const fs::path dir = marvek::testing::MakeTempSubdir("modules");
  marvek::testing::WriteFile(dir / "libbroken.so", "not a library");
  struct Case {
    std::string name;
    const char* error;
  };
  // The broken file exists but holds plain text, so the loader itself has to refuse it; the absent
  // ones fail earlier.
  const Case cases[] = {
      {"absent.dll", "absent.so"},
      {"broken.dll", "libbroken.so"},
      {(dir / "absent.dll").string(), "no such file"},
      {"", "no library name"},
  };
  for (const Case& c : cases) {
    std::string error;
    const Module module = Module::Load(c.name, dir.string(), &error);
    EXPECT_FALSE(module) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ModuleTest, ProgramVersionComesFromTheBuild) { EXPECT_STREQ(ProgramFileVersion(), MARVEK_TEST_FILE_VERSION); }

TEST(ModuleTest, FindsExtensionModulesIgnoringCaseInOrder) {
  const fs::path dir = marvek::testing::MakeTempSubdir("extensions");
  for (const char* name : {"MRVE_b.so", "mrve_A.SO", "MRVE_c.dll", "other.so", "MRVE_.txt"})
    marvek::testing::WriteFile(dir / name, "x");
  fs::create_directories(dir / "MRVE_folder.so");
  // The .DLL pattern is matched as .so, so MRVE_c.dll is left out, as is the folder despite its
  // fitting name. Order ignores case too: by plain bytes "MRVE_b.so" would come before
  // "mrve_A.SO".
  const auto found = FindModules(dir.string(), "MRVE_*.DLL");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(fs::path(found[0]).filename(), "mrve_A.SO");
  EXPECT_EQ(fs::path(found[1]).filename(), "MRVE_b.so");
  EXPECT_TRUE(FindModules((dir / "absent").string(), "MRVE_*.DLL").empty());
}

}  // namespace
}  // namespace marvek
