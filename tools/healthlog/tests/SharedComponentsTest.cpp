// The shared components section over fixture hives and the set's own servers, and the report
// driver and run that tie the sections together.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "platform/com/Activation.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"
#include "tools/healthlog/ReportCatalogue.h"
#include "tools/healthlog/ReportWorker.h"
#include "tools/healthlog/tests/ComponentFixture.h"
#include "tools/healthlog/tests/RecordingProgress.h"

namespace marvek::healthlog {
namespace {

namespace fs = std::filesystem;
using testing::RecordingProgress;

constexpr char16_t kHeading[] = u"\r\nShared Components\r\n================\r\n";
// The empty u literal turns the macro's adjacent string literal into UTF-16 by concatenation, so
// it can be compared with the report's text.
constexpr char16_t kVersionQuad[] = u"" MARVEK_FILE_VERSION_QUAD;

CString NotInstalledRow(const char16_t* title) { return CString(title) + u"\r\n is not installed\r\n\r\n"; }

// The text of one row: from its title to the next row's title (or the end).
CString RowOf(const CString& text, const char16_t* title, const char16_t* nextTitle) {
  // The line end belongs to the search, so a title that is only the beginning of a longer one is
  // not taken for it. A missing title gives an empty string, which then fails the comparison. With
  // a null or absent next title the row runs to the end of the text.
  const int start = text.Find(CString(title) + u"\r\n");
  if (start < 0) return CString();
  const int end = nextTitle ? text.Find(CString(nextTitle) + u"\r\n", start + 1) : text.GetLength();
  return text.Mid(start, (end < 0 ? text.GetLength() : end) - start);
}

class SharedComponents : public testing::ComponentFixture {
 protected:
  void SetUp() override {
    ComponentFixture::SetUp();
    SetText(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\Share", u"SharedFilesLocation", (m_root / "common").u16string());
  }
  // Each call builds a new worker, so a run starts without anything an earlier worker recorded.
  // `none` is declared before the worker so that it outlives it.
  CString Section(bool detailed, ReportProgress* progress = nullptr, bool* cancelledOut = nullptr) {
    RecordingProgress none;
    CReportWorker worker(detailed ? ReportKind::kDetailed : ReportKind::kStandard, progress ? progress : &none);
    bool cancelled = false;
    CString text = worker.SharedComponents(cancelled);
    if (cancelledOut) *cancelledOut = cancelled;
    return text;
  }
  // Registration runs as a separate process. The status starts at -1, which does not count as a
  // normal exit, and the program's output becomes the failure message. A failed ASSERT leaves just
  // this helper; the calling test goes on.
  void RegisterLibrary(const char* path) {
    int status = -1;
    const std::string out = marvek::testing::RunCommand(std::string(MARVEK_COM_REGISTER) + " '" + path + "'", status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  }
  // The ProgIDs registered in the hive that begin with `prefix`.
  static std::set<std::u16string> RegisteredProgIds(const std::u16string& prefix) {
    std::set<std::u16string> found;
    HKEY classes = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"", 0, KEY_READ, &classes), ERROR_SUCCESS);
    char16_t name[512];
    // The size is set again on each turn because the call overwrites it with the length of the
    // returned name. A name with another dot after the prefix is left out: for the prefix
    // Corvane.Core.Geodetic. a key Corvane.Core.Geodetic.X counts and Corvane.Core.Geodetic.X.1
    // does not.
    for (DWORD i = 0;; ++i) {
      DWORD size = 512;
      if (RegEnumKeyExW(classes, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      const std::u16string key(name, size);
      if (key.starts_with(prefix) && key.find(u'.', prefix.size()) == std::u16string::npos) found.insert(key);
    }
    RegCloseKey(classes);
    return found;
  }
  static std::set<std::u16string> RowProgIds(const char16_t* const* list) {
    std::set<std::u16string> ids;
    for (; *list; ++list) ids.insert(*list);
    return ids;
  }
  // The database component's first class served by a file of version `version`.
  void InstallDatabase(const std::string& version) {
    // Version 2.10 is a copy of a prepared library; the other versions are files named for theirs.
    // The class id stays the same, so a later call points the same class at a new file, and
    // m_database keeps the path for tests that direct other classes to it.
    m_database = version == "2.10" ? Copy(testing::kVersion210Library, "csdb/libcsdb.so")
                                   : NamedVersion("csdb/libcsdb.so." + version);
    Install(kDatabase[0], Clsid(80), m_database);
  }
  CString m_database;
};

TEST_F(SharedComponents, NothingInstalled) {
  // The whole section is compared, so this test also fixes the order of the rows and shows that a
  // row with nothing found is still printed.
  CString expected = kHeading;
  for (const ComponentRow* row : {&kFirstConverterRow, &kConverterRow, &kJobImportRow, &kGridEmbeddingRow,
                                  &kFirstGeodeticRow, &kGeodeticRow, &kFirstDatabaseRow, &kDatabaseRow,
                                  &kCalibrationRow, &kProjectionGridRow})
    expected += NotInstalledRow(row->title);
  // The partner title is followed by four separate results, which is why the last text repeats the
  // line four times under one title.
  expected += NotInstalledRow(kSystemFileTitle) + NotInstalledRow(kSecondSystemFileRow.title) +
              NotInstalledRow(kSystemReportRow.title) + NotInstalledRow(u"DC File Shell Extension") +
              NotInstalledRow(u"W7Z File Shell Extension") + NotInstalledRow(kGlobeRow.title) +
              NotInstalledRow(u"Coordinate System Selection Dialogs (KDV v2.x)") +
              NotInstalledRow(u"Coordinate System Selection Dialogs (KDV v2.4 and later)") +
              NotInstalledRow(u"Kartdb Manager (v2.x)") + NotInstalledRow(kAddWizardRow.title) +
              NotInstalledRow(kDeviceManager.name) + u"Ferrant\r\n is not installed\r\n\r\n" + kPartnerCommsTitle +
              u"\r\n is not installed\r\n\r\n is not installed\r\n\r\n is not installed\r\n\r\n is not installed\r\n\r\n";
  EXPECT_EQ(Section(false), expected);
}

// From database version 2.4 on, rows 9 and 11 report classes served by the database's file
// differently. 2.3 and 2.4 stand on the two sides of that limit; 2.10 shows that the parts are
// compared as whole numbers, since read as a decimal fraction it would be below 2.4.
TEST_F(SharedComponents, RowsNineAndElevenByTheDatabaseVersion) {
  const CString oldFiles = Versioned("files/libsystemfile.so");
  // These two classes are registered without a server, because each turn of the loop directs them
  // to the database file of that turn.
  Install(kPointPairProgId, Clsid(81), CString());
  Install(kSystemFileProgId, Clsid(82), CString());
  Install(u"Corvane.SystemFile.OldDocument", Clsid(83), oldFiles);
  struct Case {
    const char* version;
    bool twoClasses;
  };
  for (const Case& c : {Case{"2.3", false}, Case{"2.4", true}, Case{"2.10", true}}) {
    SCOPED_TRACE(c.version);
    InstallDatabase(c.version);
    // The point-pair and file classes are served by the database component's file.
    SetClassesText(u"CLSID\\" + FormatGuid(Clsid(81)) + u"\\InProcServer32", u"", m_database);
    SetClassesText(u"CLSID\\" + FormatGuid(Clsid(82)) + u"\\InProcServer32", u"", m_database);
    const CString version = c.version == std::string("2.10") ? CString(u"2.10.7.0")
                            : c.version == std::string("2.4") ? CString(u"2.4.0.0")
                                                               : CString(u"2.3.0.0");
    const CString detailed = Section(true);
    const CString pointPairLine = u" " + CString(kPointPairProgId) + u" = " + FormatGuid(Clsid(81)) + u"\r\n";
    const CString fileLine = u" " + CString(kSystemFileProgId) + u" = " + FormatGuid(Clsid(82)) + u"\r\n";
    if (c.twoClasses) {
      EXPECT_EQ(RowOf(detailed, kCalibrationRow.title, kProjectionGridRow.title),
                CString(kCalibrationRow.title) + u"\r\n" +
                    u" Corvane.Calibration.Calculator\r\n   is not registered\r\n" +
                    u" Corvane.Calibration.Solution\r\n   is not registered\r\n" +
                    u" Corvane.Calibration.Residuals\r\n   is not registered\r\n" + u" " + kPointPairProgId +
                    u" Redirected to " + m_database + u"\r\n\r\n");
      EXPECT_EQ(RowOf(detailed, kSystemFileTitle, kSecondSystemFileRow.title),
                CString(kSystemFileTitle) + u"\r\n " + kSystemFileProgId + u" Redirected to " + m_database + u"\r\n" +
                    VersionLine(oldFiles) + u" Corvane.SystemFile.OldDocument = " + FormatGuid(Clsid(83)) +
                    u"\r\n\r\n");
      // The standard report has neither the redirect line nor the class ids; the version of
      // OldDocument's file is what remains.
      EXPECT_EQ(RowOf(Section(false), kSystemFileTitle, kSecondSystemFileRow.title),
                CString(kSystemFileTitle) + u"\r\n" + VersionLine(oldFiles) + u"\r\n");
    } else {
      // Below 2.4 the classes are the rows' own: here served by the database's file.
      EXPECT_NE(RowOf(detailed, kCalibrationRow.title, kProjectionGridRow.title)
                    .Find(VersionLine(m_database, version) + pointPairLine),
                -1);
      // OldDocument is still registered but absent from the row: below 2.4 the row reports the
      // file class alone, here with the database file's version 2.3.0.0.
      EXPECT_EQ(RowOf(detailed, kSystemFileTitle, kSecondSystemFileRow.title),
                CString(kSystemFileTitle) + u"\r\n" + VersionLine(m_database, version) + fileLine + u"\r\n");
    }
  }
}

// Row 7 is at 2.10 but no class of row 8 is registered, so row 11 must not treat the file class as
// redirected. The version line of the class's own file proves it, as the standard report shows
// nothing for a redirected class.
TEST_F(SharedComponents, AVersionOfAnEarlierRowDoesNotCountWithoutADatabaseServer) {
  Install(kFirstDatabase[0], Clsid(84), Copy(testing::kVersion210Library, "old/libcsdb.so"));  // row 7 records 2.10
  const CString files = Versioned("files/libsystemfile.so");
  Install(kSystemFileProgId, Clsid(82), files);
  EXPECT_EQ(RowOf(Section(false), kSystemFileTitle, kSecondSystemFileRow.title),
            CString(kSystemFileTitle) + u"\r\n" + VersionLine(files) + u"\r\n");
}

TEST_F(SharedComponents, CancelDuringRowTwoEndsTheSection) {
  Install(kConverters[0], Clsid(85), Versioned("quantix/libquantix.so"));
  RecordingProgress progress(1);
  bool cancelled = false;
  // Cancelling keeps the text gathered so far: row 1 is complete, row 2 has its title and an empty
  // line, and no later row is begun.
  EXPECT_EQ(Section(true, &progress, &cancelled),
            kHeading + NotInstalledRow(kFirstConverterRow.title) + kConverterRow.title + u"\r\n\r\n");
  EXPECT_TRUE(cancelled);
}

TEST_F(SharedComponents, TheStandInsOfRowsSixAndEight) {
  RegisterLibrary(MARVEK_TRANSFORMER_LIBRARY);
  RegisterLibrary(MARVEK_CSDB_LIBRARY);
  // Each row names exactly the classes its stand-in registers.
  EXPECT_EQ(RowProgIds(kGeodetic), RegisteredProgIds(u"Corvane.Core.Geodetic."));
  // The sets must agree in both directions: a class added to the library but not to the row fails
  // just as one missing from the library does.
  EXPECT_EQ(RowProgIds(kDatabase), RegisteredProgIds(u"Corvane.CoordinateSystemDatabase."));

  const CString text = Section(true);
  for (const auto& [row, library, next] :
       {std::tuple{&kGeodeticRow, MARVEK_TRANSFORMER_LIBRARY, kFirstDatabaseRow.title},
        std::tuple{&kDatabaseRow, MARVEK_CSDB_LIBRARY, kCalibrationRow.title}}) {
    CString expected = CString(row->title) + u"\r\n" + VersionLine(CString(fs::canonical(library).string()), kVersionQuad);
    for (const char16_t* const* id = row->progIds; *id; ++id) {
      CLSID clsid{};
      // The class ids are read back from the registration, not written here. The ASSERT stops the
      // test before an all-zero id could get into the expected text.
      ASSERT_EQ(CLSIDFromProgID(*id, &clsid), S_OK);
      expected += u" " + CString(*id) + u" = " + FormatGuid(clsid) + u"\r\n";
    }
    EXPECT_EQ(RowOf(text, row->title, next), expected + u"\r\n");
  }
  // The stand-ins carry the project's version, below 2.4: row 11 checks the file class alone.
  EXPECT_EQ(RowOf(text, kSystemFileTitle, kSecondSystemFileRow.title), NotInstalledRow(kSystemFileTitle));
}

TEST_F(SharedComponents, TheConvertersAndTheGlobe) {
  RegisterLibrary(MARVEK_QUANTIX_LIBRARY);
  RegisterLibrary(MARVEK_ORBVIEW_LIBRARY);
  const CString text = Section(true);
  for (const auto& [row, library, next] : {std::tuple{&kConverterRow, MARVEK_QUANTIX_LIBRARY, kJobImportRow.title},
                                           std::tuple{&kGlobeRow, MARVEK_ORBVIEW_LIBRARY, u"Coordinate System Selection Dialogs (KDV v2.x)"}}) {
    CString expected = CString(row->title) + u"\r\n" + VersionLine(CString(fs::canonical(library).string()), kVersionQuad);
    for (const char16_t* const* id = row->progIds; *id; ++id) {
      CLSID clsid{};
      ASSERT_EQ(CLSIDFromProgID(*id, &clsid), S_OK) << CString(*id).ToUtf8();
      expected += u" " + CString(*id) + u" = " + FormatGuid(clsid) + u"\r\n";
    }
    EXPECT_EQ(RowOf(text, row->title, next), expected + u"\r\n");
  }
  // Every instance was released: the libraries go.
  CoFreeUnusedLibraries();
  // RTLD_NOLOAD gives a handle just for a library that is already in the process and loads
  // nothing. A null result therefore means that the library was unloaded; an instance still held
  // would have kept it in.
  for (const char* library : {MARVEK_QUANTIX_LIBRARY, MARVEK_ORBVIEW_LIBRARY})
    EXPECT_EQ(dlopen(library, RTLD_NOW | RTLD_NOLOAD), nullptr) << library;
}

// The build records its programs as an installation does (ComRegister --program): the products
// section finds the report program in its recorded folder, with its version and App Path.
TEST_F(SharedComponents, AProgramRecordedByTheRegistrationIsAnInstalledProduct) {
  int status = -1;
  const std::string out = marvek::testing::RunCommand(
      std::string(MARVEK_COM_REGISTER) + " --program '" + MARVEK_HEALTHLOG_PROGRAM + "'", status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  const fs::path program = fs::canonical(MARVEK_HEALTHLOG_PROGRAM);
  const CString folder(program.parent_path().string() + "/");
  RecordingProgress none;
  CReportWorker worker(ReportKind::kStandard, &none);
  bool cancelled = false;
  const CString text = worker.Products(cancelled);
  // The row is cut out between the report program's title and the design converter's, so that
  // another product that is not installed does not fail the check.
  const int start = text.Find(kCatalogue.reportProgram.title);
  ASSERT_GE(start, 0) << text.ToUtf8();
  const CString row = text.Mid(start, text.Find(kCatalogue.designConverter.title, start) - start);
  EXPECT_EQ(row.Find(u"is not installed"), -1) << row.ToUtf8();
  EXPECT_NE(row.Find(CString(program.string())), -1) << row.ToUtf8();
  EXPECT_NE(row.Find(u" App Path = \"" + folder + u"\""), -1) << row.ToUtf8();
}

}  // namespace
}  // namespace marvek::healthlog
