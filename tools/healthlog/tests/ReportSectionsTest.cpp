/*
 * Calls the report's section methods and product checks one at a time and compares what they
 * return with text built here from the same inputs. ReportSections gives each test a private hive,
 * a temporary folder and UTC as the local time; Products builds on it by making that folder the
 * program files folder, with a Corvane folder inside. Programs with a version are copies of one
 * test library, those without are files of a few bytes. Cancelled runs use a RecordingProgress
 * built with 2, and the tests pin how much text has been written by the time the section stops.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/com/Shell.h"
#include "platform/core/TimeZone.h"
#include "platform/testing/TestSupport.h"
#include "tools/healthlog/FileChecks.h"
#include "tools/healthlog/Products.h"
#include "tools/healthlog/ReportWorker.h"
#include "tools/healthlog/tests/HealthlogTestSupport.h"
#include "tools/healthlog/tests/RecordingProgress.h"

namespace marvek::healthlog {
namespace {

namespace fs = std::filesystem;
using testing::RecordingProgress;

constexpr const char16_t* kDate = testing::kFixtureDate;
constexpr char16_t kLibraryVersion[] = u"1.2.3.0";  // the versioned test library's
const auto Touch = testing::TouchFixture;
const auto WriteFile = testing::WriteFixtureFile;
// A program or library of a known version ("1.2 Build 3").
void CopyVersioned(const fs::path& path) {
  // The copy may replace an earlier file, and Touch comes last because writing the file would give
  // it a new time; the rows are expected to show kDate.
  fs::create_directories(path.parent_path());
  fs::copy_file(MARVEK_VERSIONED_LIBRARY, path, fs::copy_options::overwrite_existing);
  Touch(path);
}
std::uintmax_t VersionedSize() { return fs::file_size(MARVEK_VERSIONED_LIBRARY); }

// Builds a row as the section should print it. The widths are minimums: "libc.so.6" has 9
// characters and gets 11 spaces plus the 2 between columns, while a name over 20 characters is
// printed whole and shifts the rest. The size is a long long, so files beyond 2 GB keep their
// value.
CString SystemRow(const char16_t* name, const char16_t* version, long long size) {
  CString row;
  row.Format(u"%-20s  %-14s  %-18s  %lld\r\n", name, version, kDate, size);
  return row;
}

class ReportSections : public testing::PrivateHiveTest {
 protected:
  // The base goes first because it sets up the hive. The time zone and the special folders belong
  // to the whole process, so TearDown resets both, also for the tests of derived classes that set
  // folders.
  void SetUp() override {
    PrivateHiveTest::SetUp();
    SetProcessTimeZone(TimeZone::FromPosix("UTC0"));
    m_root = marvek::testing::MakeTempSubdir("sections");
  }
  void TearDown() override {
    SetProcessTimeZone(std::nullopt);
    com::ResetSpecialFolderPaths();
    PrivateHiveTest::TearDown();
  }
  // The worker's system folder is given with its trailing slash, as SystemLibraryFolder() returns
  // it.
  CString Folder(const fs::path& path) const { return CString(path.string() + "/"); }
  fs::path m_root;
};

constexpr char16_t kSystemHeading[] =
    u"System DLLs\r\n==================\r\n\r\nFile                  Version         Date (DD/MM/YYYY)    Size\r\n";

TEST_F(ReportSections, SystemLibraries) {
  // libm is made before libc, so the expected order cannot come from the order of creation. The
  // text file must appear in neither report, and libz.so.1.2.13 in the detailed one alone.
  const fs::path lib = m_root / "lib";
  CopyVersioned(lib / "libm.so.6");
  CopyVersioned(lib / "libc.so.6");
  WriteFile(lib / "libz.so.1.2.13", 7);  // not a library: no version
  fs::create_symlink("libz.so.1.2.13", lib / "libz.so.1");
  Touch(lib / "libz.so.1");
  WriteFile(lib / "notes.txt", 3);
  const std::u16string longName = u"lib" + std::u16string(58, u'q') + u".so";  // 64 characters
  WriteFile(lib / CString(longName.c_str()).ToUtf8(), 1);
  const long long versioned = static_cast<long long>(VersionedSize());
  // file_size follows the link, so the row of libz.so.1 shows the 7 bytes of its target and not
  // the length of the link itself. If the link were not a symbolic link, the 0 would make the
  // comparison fail.
  const long long linkSize = static_cast<long long>(fs::symlink_status(lib / "libz.so.1").type() ==
                                                            fs::file_type::symlink
                                                        ? fs::file_size(lib / "libz.so.1")
                                                        : 0);

  // Standard: the set's libraries in their order, a missing one passed over.
  RecordingProgress progress;
  CReportWorker standard(ReportKind::kStandard, &progress);
  standard.SetSystemFolder(Folder(lib));
  bool cancelled = false;
  EXPECT_EQ(standard.SystemDlls(cancelled), kSystemHeading + SystemRow(u"libc.so.6", kLibraryVersion, versioned) +
                                                SystemRow(u"libm.so.6", kLibraryVersion, versioned) +
                                                SystemRow(u"libz.so.1", u"", linkSize));
  // The name goes to the progress as well as into the row, and the first one announced is the
  // first library of the set.
  EXPECT_EQ(progress.details.front(), std::make_pair(1000, CString(u"libc.so.6")));

  // Detailed: every shared library in the folder's order; a long name pushes its row right.
  CReportWorker detailed(ReportKind::kDetailed);
  detailed.SetSystemFolder(Folder(lib));
  // The order is by name: "libq..." sorts between libm and libz, and "libz.so.1" before the longer
  // name that begins with it. The link and its target are separate entries, so both get a row.
  EXPECT_EQ(detailed.SystemDlls(cancelled),
            kSystemHeading + SystemRow(u"libc.so.6", kLibraryVersion, versioned) +
                SystemRow(u"libm.so.6", kLibraryVersion, versioned) + SystemRow(longName.c_str(), u"", 1) +
                SystemRow(u"libz.so.1", u"", linkSize) + SystemRow(u"libz.so.1.2.13", u"", 7));

  // Cancel: rows stop at the file being examined, and no later pattern lists any.
  RecordingProgress cancelling(2);
  CReportWorker cancelledRun(ReportKind::kStandard, &cancelling);
  cancelledRun.SetSystemFolder(Folder(lib));
  // libm was already announced when the cancel was seen, but its row is left out; libc's row,
  // finished before, stays.
  EXPECT_EQ(cancelledRun.SystemDlls(cancelled), kSystemHeading + SystemRow(u"libc.so.6", kLibraryVersion, versioned));
  EXPECT_TRUE(cancelled);
  // Three names against one row: a name is announced before the cancel is looked at, so even the
  // pattern after the cancelled one announces its file.
  EXPECT_EQ(cancelling.details.size(), 3u);  // libc, libm (cancelled), libz (cancelled at once)

  // No system folder: the failure line alone.
  detailed.SetSystemFolder(u"");
  // The column titles are missing too, since they come after the folder is known. The flag is
  // still true from the cancelled run, and the failure line is written all the same.
  EXPECT_EQ(detailed.SystemDlls(cancelled), u"System DLLs\r\n==================\r\n\r\nFailed to find Windows System Directory\r\n");
}

TEST_F(ReportSections, ALargeLibraryShowsItsWholeSize) {
  const fs::path big = m_root / "lib" / "libhuge.so.1";
  WriteFile(big, 0);
  // 3221225472 is 3 GiB, above 2147483647, the largest signed 32-bit number; a size cut to 32 bits
  // would print as -1073741824. Resizing an empty file avoids writing the data where the file
  // system supports holes. Touch must follow, because resizing changes the file's time.
  fs::resize_file(big, 3221225472ull);
  Touch(big);
  CReportWorker worker(ReportKind::kDetailed);
  worker.SetSystemFolder(Folder(m_root / "lib"));
  bool cancelled = false;
  EXPECT_EQ(worker.SystemDlls(cancelled), kSystemHeading + SystemRow(u"libhuge.so.1", u"", 3221225472ll));
}

TEST_F(ReportSections, TheSystemLibraryFolderHoldsTheCLibrary) {
  // Looks at the real computer, not at the fixture. An empty answer ends the test here, since the
  // last check would otherwise look for libc.so.6 in the current directory.
  const CString folder = SystemLibraryFolder();
  ASSERT_FALSE(folder.IsEmpty());
  EXPECT_EQ(folder.Right(1), u"/");
  EXPECT_TRUE(fs::exists(folder.ToUtf8() + "libc.so.6")) << folder.ToUtf8();
}

TEST_F(ReportSections, CommonFiles) {
  constexpr char16_t kHeading[] = u"\r\nCorvane Common Files\r\n====================\r\n";
  // An empty path stands for a folder that cannot be found; the section then gives its heading and
  // one failure line.
  com::SetSpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON, "");
  CReportWorker worker(ReportKind::kDetailed);
  bool cancelled = false;
  EXPECT_EQ(worker.CommonFiles(cancelled), CString(kHeading) + u" Failed to find location of Corvane Common Files\r\n");

  com::SetSpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON, m_root.string());
  WriteFile(m_root / "Corvane" / "a.dat", 1);
  WriteFile(m_root / "Corvane" / "b.dat", 2);
  RecordingProgress progress;
  CReportWorker listing(ReportKind::kDetailed, &progress);
  // Taken before the expected text is built, because ListFolderFiles reports to the same progress
  // object; the first recorded detail is therefore the section's own.
  const CString whole = listing.CommonFiles(cancelled);
  EXPECT_EQ(whole, kHeading + ListFolderFiles(Folder(m_root / "Corvane"), progress, cancelled, true));
  EXPECT_EQ(progress.details.front().first, kStatusListedFile);

  // Cancel returns the heading and what was listed so far.
  RecordingProgress cancelling(2);
  CReportWorker cancelledRun(ReportKind::kDetailed, &cancelling);
  // The two names sort a.dat, b.dat, and the cancel falls between them. The text is searched
  // rather than compared, so the layout of the lines is left to the check above.
  const CString part = cancelledRun.CommonFiles(cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_NE(part.ToUtf8().find("a.dat"), std::string::npos);
  EXPECT_EQ(part.ToUtf8().find("b.dat"), std::string::npos);
}

class Products : public ReportSections {
 protected:
  // The base must run first, since it creates m_root. The Corvane folder exists but is empty, so a
  // product is absent until a test adds its files or registry entries.
  void SetUp() override {
    ReportSections::SetUp();
    com::SetSpecialFolderPath(CSIDL_PROGRAM_FILES, m_root.string());
    m_base = m_root / "Corvane";
    fs::create_directories(m_base);
  }
  // Registers a program as Windows does: the key's default value, the one with the empty name,
  // holds the program's full path, and "Path" holds its folder. The file itself is not created, so
  // a test can register a program that is not there.
  void SetAppPath(const char16_t* program, const fs::path& path, const fs::path& folder) {
    const std::u16string key = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + std::u16string(program);
    SetText(HKEY_LOCAL_MACHINE, key.c_str(), u"", CString(path.string()).GetString());
    SetText(HKEY_LOCAL_MACHINE, key.c_str(), u"Path", CString(folder.string()).GetString());
  }
  // For files made by CopyVersioned, where both versions passed on are the same.
  CString VersionLines(const fs::path& path) const {
    return FormatVersionLine(CString(path.string()), kLibraryVersion, kLibraryVersion);
  }
  fs::path m_base;
};

TEST_F(Products, AppPathRows) {
  // Registered, but the program was deleted.
  SetAppPath(u"Marvek", m_root / "gone" / "Marvek", m_root / "gone");
  // The title is passed in with its own line end, which is why "is not installed" starts a new
  // line here. The default place is empty as well, so neither way finds the program.
  EXPECT_EQ(CheckAppPathProduct(u"Marvek", CString((m_base / "Marvek/Marvek").string()), u"Marvek\r\n"),
            u"Marvek\r\n is not installed\r\n\r\n");
  // Not registered, found at its default place: no App Path line.
  CopyVersioned(m_base / "Kartdb" / "KartdbEdit");
  EXPECT_EQ(CheckAppPathProduct(u"KartdbEdit", CString((m_base / "Kartdb/KartdbEdit").string()), u"Editor\r\n"),
            u"Editor\r\n" + VersionLines(m_base / "Kartdb" / "KartdbEdit") + u"\r\n");
  // Registered and there.
  SetAppPath(u"KartdbEdit", m_base / "Kartdb" / "KartdbEdit", m_base / "Kartdb");
  // The default path leads nowhere, so the row can only come from the registration, and the App
  // Path line appears with it.
  EXPECT_EQ(CheckAppPathProduct(u"KartdbEdit", u"/nowhere", u""),
            VersionLines(m_base / "Kartdb" / "KartdbEdit") + u" App Path = \"" + CString((m_base / "Kartdb").string()) +
                u"\"\r\n\r\n");
  // A file without a version counts as absent.
  WriteFile(m_base / "Plain", 4);
  // A null program name leaves just the default path to try. The file exists, yet without a
  // version it reads as not installed.
  EXPECT_EQ(CheckAppPathProduct(nullptr, CString((m_base / "Plain").string()), u""), u" is not installed\r\n\r\n");
}

TEST_F(Products, VersionKeyAndLinkRows) {
  const VersionKeyProduct& d = kCatalogue.machineOffice;
  EXPECT_EQ(CheckVersionKeyProduct(), CString(d.title) + u" is not installed\r\n");
  SetText(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\Machine Office", u"CurrentVersion", u"4.2.0.1");
  // The recorded version alone is not enough; a program has to be found too.
  EXPECT_EQ(CheckVersionKeyProduct(), CString(d.title) + u" is not installed\r\n");
  // The program's version cannot be read: the recorded version stands in, from the second name.
  WriteFile(m_base / "MO" / "MachineOfficeViewer", 4);
  SetAppPath(u"MachineOfficeViewer", m_base / "MO" / "MachineOfficeViewer", m_base / "MO");
  EXPECT_EQ(CheckVersionKeyProduct(), CString(d.title) +
                                          FormatVersionLine(CString((m_base / "MO/MachineOfficeViewer").string()),
                                                            u"4.2.0.1", u"4.2.0.1") +
                                          u" App Path = \"" + CString((m_base / "MO").string()) + u"\"\r\n");

  const ProgramAndLinkProduct& c = kCatalogue.dataTransfer;
  // Without the program there is one line for the whole product and the link's title does not
  // appear. Once the program is found, the link gets its own title and its own result, as the next
  // check shows.
  EXPECT_EQ(CheckProgramAndLinkProduct(), CString(c.title) + u" is not installed\r\n\r\n");
  CopyVersioned(m_base / "DT" / "DataTransfer");
  SetAppPath(u"DataTransfer", m_base / "DT" / "DataTransfer", m_base / "DT");
  EXPECT_EQ(CheckProgramAndLinkProduct(), CString(c.title) + VersionLines(m_base / "DT" / "DataTransfer") +
                                              u" App Path = \"" + CString((m_base / "DT").string()) + u"\"\r\n" +
                                              c.linkTitle + u" is not installed\r\n\r\n");

  const CadAddInProduct& b = kCatalogue.cadAddIn;
  EXPECT_EQ(CheckCadAddInProduct(), CString(b.title) + u" is not installed\r\n\r\n");
  // The host is registered but its file is never made: the add-in is found below the host's
  // folder, and it is the add-in's version that is shown. The row has no App Path line.
  SetAppPath(u"CadHost", m_root / "cad" / "CadHost", m_root / "cad");
  CopyVersioned(m_root / "cad" / "Support" / "Corvane" / "CorvaneCadTools");
  EXPECT_EQ(CheckCadAddInProduct(),
            CString(b.title) + VersionLines(m_root / "cad/Support/Corvane/CorvaneCadTools") + u"\r\n");
}

TEST_F(Products, InstallationFoldersAndTheFilesListing) {
  const InstallFolderProduct& e = kCatalogue.reportProgram;
  CopyVersioned(m_base / "Healthlog 1" / "Healthlog");
  CopyVersioned(m_base / "Healthlog 2" / "Healthlog");
  // Folder 2 is recorded although folder 1 sorts first, so the expected row proves that the
  // recorded folder leads and the other one follows it.
  SetText(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\Healthlog", u"Last Full System directory",
          CString((m_base / "Healthlog 2").string()).GetString());
  RecordingProgress progress;
  CReportWorker worker(ReportKind::kDetailed, &progress);
  bool cancelled = false;
  const std::string text = worker.Products(cancelled).ToUtf8();
  const std::string row = (CString(e.title) + VersionLines(m_base / "Healthlog 2" / "Healthlog") + u"\r\n" +
                           VersionLines(m_base / "Healthlog 1" / "Healthlog") + u"\r\n")
                              .ToUtf8();
  EXPECT_NE(text.find(row), std::string::npos) << text;
  // The first place where the path occurs must also be the last one before the files part. Folder
  // 2 is reached both by its record and by its name, and this shows that it gets one row, not two.
  EXPECT_EQ(text.find((m_base / "Healthlog 2" / "Healthlog").string()),
            text.rfind((m_base / "Healthlog 2" / "Healthlog").string(), text.find("Corvane Files")));
  const std::size_t files = text.find("\r\nCorvane Files\r\n=============\r\n");
  ASSERT_NE(files, std::string::npos);
  // Both folders are listed in the files part, the recorded one first (and within the base).
  const std::string listed2 = "[" + (m_base / "Healthlog 2").string() + "/]";
  const std::string listed1 = "[" + (m_base / "Healthlog 1").string() + "/]";
  // The search starts at the files heading, so a path in the product rows above cannot satisfy it.
  EXPECT_NE(text.find(listed1, files), std::string::npos);
  EXPECT_NE(text.find(listed2, files), std::string::npos);
  EXPECT_EQ(progress.details.front().first, kStatusOtherFile);
  EXPECT_NE(text.find(CString(kCatalogue.partnerHeading).ToUtf8()), std::string::npos);
}

TEST_F(Products, NoProgramFilesFolder) {
  com::SetSpecialFolderPath(CSIDL_PROGRAM_FILES, "");
  CReportWorker worker(ReportKind::kStandard);
  bool cancelled = false;
  // The section ends at the failure line: no product is checked and the partner heading is not
  // written.
  EXPECT_EQ(worker.Products(cancelled),
            u"\r\nCorvane Products\r\n================\r\n Failed to find location of Corvane Program Files\r\n");
}

TEST_F(Products, StandardSectionInCatalogueOrder) {
  CReportWorker worker(ReportKind::kStandard);
  bool cancelled = false;
  // Nothing is installed, so each product leaves its title and one line, which makes the order
  // visible. Machine Office ends with a single line break where the others add an empty line, and
  // the partner heading follows it directly. The standard kind has no files part.
  const CString text = worker.Products(cancelled);
  CString expected = u"\r\nCorvane Products\r\n================\r\n";
  const ReportCatalogue& c = kCatalogue;
  for (const AppPathProduct* p : {&c.fieldProgram, &c.coordinateEditor, &c.officeProgram})
    expected += CString(p->title) + u" is not installed\r\n\r\n";
  expected += CString(c.reportProgram.title) + u" is not installed\r\n\r\n";
  expected += CString(c.designConverter.title) + u" is not installed\r\n\r\n";
  expected += CString(c.cadAddIn.title) + u" is not installed\r\n\r\n";
  expected += CString(c.dataTransfer.title) + u" is not installed\r\n\r\n";
  expected += CString(c.machineOffice.title) + u" is not installed\r\n";
  expected += c.partnerHeading;
  expected += CString(c.partnerOffice.title) + u" is not installed\r\n\r\n";
  EXPECT_EQ(text, expected);
}

TEST_F(ReportSections, RegistryDump) {
  constexpr char16_t kKey[] = u"Software\\Corvane";
  // Ten bytes show the layout: two lower-case hex digits and a space for each, the last one
  // included.
  const BYTE ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0xff};
  SetValue(HKEY_LOCAL_MACHINE, kKey, u"Ten", REG_BINARY, ten, sizeof ten);
  SetValue(HKEY_LOCAL_MACHINE, kKey, u"Empty", REG_BINARY, nullptr, 0);
  // With all bits set the value prints in both forms, 0xffffffff and, read as signed, -1.
  const DWORD all = 0xFFFFFFFFu;
  SetValue(HKEY_LOCAL_MACHINE, kKey, u"All", REG_DWORD, &all, sizeof all);
  SetText(HKEY_LOCAL_MACHINE, kKey, u"", u"default");
  // The literal adds its own terminator, so sizeof covers five characters, a, 0, b, 0, 0: the
  // double zero that ends a REG_MULTI_SZ.
  const char16_t multi[] = u"a\0b\0";
  SetValue(HKEY_LOCAL_MACHINE, kKey, u"Multi", REG_MULTI_SZ, multi, sizeof multi);
  const std::uint64_t quad = 5;
  SetValue(HKEY_LOCAL_MACHINE, kKey, u"Quad", REG_QWORD, &quad, sizeof quad);
  SetText(HKEY_LOCAL_MACHINE, kKey, u"EmailPassword", u"hunter2");
  // A number under such a name is hidden as well, so the name decides and not the type.
  const DWORD one = 1;
  SetValue(HKEY_LOCAL_MACHINE, kKey, u"SavePwd", REG_DWORD, &one, sizeof one);
  SetText(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\Bare", u"x", u"y");
  HKEY bare = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\Bare", 0, KEY_ALL_ACCESS, &bare), ERROR_SUCCESS);
  // Writing a value created the key; deleting it leaves a key without values, which must still
  // show its header.
  RegDeleteValueW(bare, u"x");
  RegCloseKey(bare);
  // 1,025 bytes do not fit the dump's buffer: the key's listing ends with the error line.
  SetText(HKEY_CURRENT_USER, u"Software\\Corvane\\Long", u"Big", std::u16string(512, u'z'));
  // The child must not appear: the error ends the listing of Long before its subkeys are visited.
  SetText(HKEY_CURRENT_USER, u"Software\\Corvane\\Long\\Child", u"Never", u"listed");

  CReportWorker worker(ReportKind::kDetailed);
  bool cancelled = false;
  const CString missing =
      u" ERROR: Cannot open registry key: \"Software\\Halvard\\%s\"\r\n  - Win32 Error = \"0x80070002 The system "
      u"cannot find the file specified.\"\r\n";
  CString office, link;
  // Nothing was created below Halvard, so opening these keys fails. Each message is expected twice
  // in a row, and the dump carries on after it. The code 0x80070002 is Win32 error 2 as an
  // HRESULT.
  office.Format(missing, u"Control Office");
  link.Format(missing, u"Machine Link");
  // Values are expected in the order they were set, and a key's values come before its subkeys.
  // HKCU\Software\Corvane was created only on the way to Long, so it shows a bare header.
  const CString expected =
      CString(u"\r\nRegistry Dump\r\n=============\r\n") +
      u"\r\n[HKLM\\Software\\Corvane]\r\n"
      u" \"Ten\" = BINARY:\r\n00 01 02 03 04 05 06 07 08 ff \r\n\r\n"
      u" \"Empty\" = BINARY:\r\n\r\n"
      u" \"All\" = DWORD:0xffffffff (-1)\r\n"
      u" \"@\" = \"default\"\r\n"
      u" \"Multi\" = cannot display, value type - 7\r\n"
      u" \"Quad\" = cannot display, value type - 11\r\n"
      u" \"EmailPassword\" = (hidden)\r\n"
      u" \"SavePwd\" = (hidden)\r\n"
      u"\r\n[HKLM\\Software\\Corvane\\Bare]\r\n"
      u"\r\n[HKCU\\Software\\Corvane]\r\n"
      u"\r\n[HKCU\\Software\\Corvane\\Long]\r\n"
      u" ERROR: Cannot enumerate registry key: \"Software\\Corvane\\Long\"\r\n  - Win32 Error = \"0x800700ea More data "
      u"is available.\"\r\n" +
      office + office + link + link;
  EXPECT_EQ(worker.RegistryDump(cancelled), expected);
  // Keys that cannot be opened or listed are not a cancel; the flag stays false.
  EXPECT_FALSE(cancelled);
  // Dumps once more and searches the whole text, so the hidden value may not turn up in any other
  // line either.
  EXPECT_EQ(worker.RegistryDump(cancelled).ToUtf8().find("hunter2"), std::string::npos);
}

TEST_F(ReportSections, RegistryDumpCancelledBetweenKeys) {
  // Each entry pins one stop: Two is the rest of the key in progress, B the next sibling and Four
  // the other root. None of them may appear, nor may the messages for the missing keys.
  SetText(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\A", u"One", u"1");
  SetText(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\A", u"Two", u"2");
  SetText(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\B", u"Three", u"3");
  SetText(HKEY_CURRENT_USER, u"Software\\Corvane", u"Four", u"4");
  // Cancelled while the first key is shown: the next key still gives its header and first value.
  RecordingProgress progress(2);
  CReportWorker worker(ReportKind::kDetailed, &progress);
  bool cancelled = false;
  EXPECT_EQ(worker.RegistryDump(cancelled), u"\r\nRegistry Dump\r\n=============\r\n"
                                            u"\r\n[HKLM\\Software\\Corvane]\r\n"
                                            u"\r\n[HKLM\\Software\\Corvane\\A]\r\n \"One\" = \"1\"\r\n");
  EXPECT_TRUE(cancelled);
}

}  // namespace
}  // namespace marvek::healthlog
