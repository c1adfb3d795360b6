#include "tools/healthlog/VersionText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/core/CString.h"
#include "platform/testing/TestSupport.h"

namespace marvek::healthlog {
namespace {

namespace fs = std::filesystem;

struct Versions {
  HRESULT result;
  std::u16string file;
  std::u16string product;
};

Versions VersionsOf(const std::string& path, std::size_t size = 64) {
  char16_t file[64];
  char16_t product[64];
  std::fill(std::begin(file), std::end(file), u'#');
  std::fill(std::begin(product), std::end(product), u'#');
  file[0] = product[0] = 0;
  const CString wide(path);
  const HRESULT hr = GetFileVersionText(wide, file, size, product, size);
  return {hr, file, product};
}

TEST(FileVersion, ModulesWithAVersionEntry) {
  const Versions library = VersionsOf(MARVEK_VERSIONED_LIBRARY);
  EXPECT_EQ(library.result, S_OK);
  EXPECT_EQ(library.file, u"1.2.3.0");
  EXPECT_EQ(library.product, u"1.2.3.0");

  const Versions program = VersionsOf(MARVEK_VERSIONED_PROGRAM);
  EXPECT_EQ(program.result, S_OK);
  EXPECT_EQ(program.file, u"65535.65535.65535.0");

  // A library the build made: the project's version.
  const Versions quantix = VersionsOf(MARVEK_QUANTIX_LIBRARY);
  EXPECT_EQ(quantix.result, S_OK);
  EXPECT_EQ(CString(quantix.file.c_str()), CString(MARVEK_FILE_VERSION_QUAD));
  EXPECT_EQ(quantix.product, quantix.file);

  // The field program carries the same entry.
  const Versions marvek = VersionsOf(MARVEK_FIELD_PROGRAM);
  EXPECT_EQ(marvek.result, S_OK);
  EXPECT_EQ(CString(marvek.file.c_str()), CString(MARVEK_FILE_VERSION_QUAD));
}

TEST(FileVersion, StrippedLibraryAndItsCutCopy) {
  const fs::path seeds = marvek::testing::SourceDir() / "fuzz" / "corpus" / "healthlog_elf_version";
  const Versions library = VersionsOf((seeds / "library.so").string());
  EXPECT_EQ(library.result, S_OK);
  EXPECT_EQ(library.file, u"2.7.11.0");
  // Cut inside its section table: no entry, and no numbers in its name.
  EXPECT_EQ(VersionsOf((seeds / "cut.so").string()).result, MakeHResult(0x80070714));
}

TEST(FileVersion, SixteenCharactersDoNotHoldTheLargestNumbers) {
  // 19 characters with the zero: the product version fails and the file version is not written.
  const Versions program = VersionsOf(MARVEK_VERSIONED_PROGRAM, 16);
  EXPECT_EQ(program.result, E_INVALIDARG);
  EXPECT_EQ(program.product, u"");
  EXPECT_EQ(program.file, u"");
  EXPECT_EQ(VersionsOf(MARVEK_VERSIONED_PROGRAM, 20).result, S_OK);
  EXPECT_EQ(VersionsOf(MARVEK_VERSIONED_PROGRAM, 19).result, E_INVALIDARG);
}

TEST(FileVersion, SystemLibraryByItsRealName) {
  for (const char* candidate : {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1",
                                "/lib/aarch64-linux-gnu/libz.so.1", "/usr/lib/libz.so.1"}) {
    std::error_code error;
    const fs::path real = fs::canonical(candidate, error);
    if (error) continue;
    const std::string name = real.filename().string();  // libz.so.1.2.13
    std::string expected = name.substr(name.find(".so.") + 4);
    for (std::size_t dots = std::count(expected.begin(), expected.end(), '.'); dots < 3; ++dots) expected += ".0";
    const Versions z = VersionsOf(candidate);
    EXPECT_EQ(z.result, S_OK) << real;
    EXPECT_EQ(CString(z.file.c_str()), CString(expected)) << real;
    return;
  }
  GTEST_SKIP() << "no libz.so.1 on this system";
}

TEST(FileVersion, FilesWithoutVersionAndMissingPaths) {
  const fs::path folder = marvek::testing::MakeTempSubdir("versions");
  const fs::path text = marvek::testing::WriteFile(folder / "notes.txt", "no version here\n");
  const fs::path unnumbered = marvek::testing::WriteFile(folder / "libplain.so", "\x7f" "ELF");
  const fs::path pipe = folder / "libpipe.so.1";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    fs::path path;
    HRESULT result;
  };
  for (const Case& c : {Case{text, MakeHResult(0x80070714)}, Case{unnumbered, MakeHResult(0x80070714)},
                        Case{folder, MakeHResult(0x80070714)}, Case{pipe, MakeHResult(0x80070714)}, Case{folder / "gone.so", MakeHResult(0x80070002)},
                        Case{folder / "gone" / "libx.so", MakeHResult(0x80070003)},
                        Case{text / "libx.so", MakeHResult(0x80070003)}}) {
    const Versions v = VersionsOf(c.path.string());
    EXPECT_EQ(v.result, c.result) << c.path;
    EXPECT_EQ(v.file, u"") << c.path;
  }
}

TEST(FileVersion, QuadFormatting) {
  char16_t buffer[32] = u"untouched";
  EXPECT_EQ(FormatVersionQuad(0x00010002, 0x00030004, 32, buffer), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"1.2.3.4");
  EXPECT_EQ(FormatVersionQuad(0x00050000, 0, 32, buffer), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"5.0.0.0");
  // 23 characters and the zero.
  EXPECT_EQ(FormatVersionQuad(0xFFFFFFFF, 0xFFFFFFFF, 23, buffer), E_INVALIDARG);
  EXPECT_EQ(std::u16string(buffer), u"5.0.0.0");
  EXPECT_EQ(FormatVersionQuad(0xFFFFFFFF, 0xFFFFFFFF, 24, buffer), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"65535.65535.65535.65535");
  EXPECT_EQ(FormatVersionQuad(0xFFFFFFFF, 0xFFFFFFFF, 16, buffer), E_INVALIDARG);
  // Size 0 writes nothing.
  EXPECT_EQ(FormatVersionQuad(0x00010002, 0x00030004, 0, nullptr), S_OK);
}

TEST(LongPath, CanonicalFormOfAnExistingPath) {
  const fs::path folder = marvek::testing::MakeTempSubdir("long path");
  const fs::path deep = folder / std::string(200, 'd');
  fs::create_directories(deep);
  const fs::path real = fs::canonical(deep);
  fs::create_directory_symlink(deep, folder / "short");

  char16_t buffer[260] = u"kept";
  const CString dotted((folder / "short" / ".." / "short").string());
  ASSERT_EQ(GetLongPath(dotted, buffer, 260), S_OK);
  EXPECT_EQ(CString(buffer), CString(real.string()));

  // Backslashes are read as separators.
  CString backslashed((folder / "short").string());
  backslashed.Replace(u'/', u'\\');
  ASSERT_EQ(GetLongPath(backslashed, buffer, 260), S_OK);
  EXPECT_EQ(CString(buffer), CString(real.string()));

  // Too small a buffer fails and keeps the caller's text.
  const std::size_t length = real.string().size();
  char16_t small[260] = u"kept";
  EXPECT_EQ(GetLongPath(dotted, small, length), E_INVALIDARG);
  EXPECT_EQ(std::u16string(small), u"kept");
  EXPECT_EQ(GetLongPath(dotted, small, length + 1), S_OK);

  EXPECT_EQ(GetLongPath(CString((folder / "gone").string()), small, 260), MakeHResult(0x80070002));
  EXPECT_EQ(GetLongPath(CString((folder / "gone" / "deeper").string()), small, 260), MakeHResult(0x80070003));
}

}  // namespace
}  // namespace marvek::healthlog
