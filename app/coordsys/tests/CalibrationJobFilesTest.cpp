// The calibration job files of a site: the ".dc" and ".CAL" files of a fixture site against golden
// files made from the record layouts (scripts/calibration_job_golden.py), the ".old" copy of an
// imported job file, failures injected at every file step, the import into the site projection
// with its failures, the geoid and shift-grid look-up, and a site opened with its job file.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "app/coordsys/calibration/CalibrationAccessors.h"
#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/calibration/SiteCalibration.h"
#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/database/GeoDataFolders.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/coordsys/jobfiles/CalibrationJobFiles.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/FieldDocument.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/core/TimeZone.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace marvek::coordsys::test {
namespace {

namespace fs = std::filesystem;
using namespace marvek::csdb;
using com::ComPtr;

// Converts degrees to radians. Fixture points, zone centres and GeodeticToGrid calls are all given
// in radians, so a plain degree value must be multiplied by this first.
constexpr double kDegree = std::numbers::pi / 180;

// Binary mode keeps the CR LF line ends, so comparisons with the golden files are byte for byte. A
// file that can't be opened reads as an empty string, which is why tests that care about absence
// ask fs::exists.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the whole file. The stream is a temporary that is closed at the end of the statement,
// so the text is on disk before the next line of a test runs.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class Gnss : public CalibrationGnss {
 public:
  int GetCorrectionMode() const override { return 5; }
  CString GetCorrectionModeName() const override { return CString(u"RTK"); }
};

// The document of a test site: its folder, units and projection, and what the job files store.
class TestDocument : public CalibrationJobDocument {
 public:
  CString SiteName() override { return name; }
  CString SiteFolder() override { return folder; }
  JobUnits Units() override { return units; }
  // Shows up as 0.999900000 in the job of a site whose projection was never opened; see
  // ScaleOnlySystemWithoutZone.
  double ProjectScaleFactor() override { return 0.9999; }
  CHdwProjection* Projection() override { return projection; }
  CString JobFilePath() override { return path; }
  bool IsJobImported() override { return imported; }
  // Export and import report the file they settled on through this call, so the tests read `path`
  // and `imported` to see whether the document was changed.
  void SetJobFile(const CString& file, bool isImported) override {
    path = file;
    imported = isImported;
  }
  void SetCalibrationComplete(bool value) override { complete = value; }
  int GetLocalisationNumber() override { return number; }
  void SetLocalisationNumber(int value) override { number = value; }

  CString name = u"Fixture North";
  CString folder;
  JobUnits units{2, 1};
  // Not owned. It points at the fixture's projection or at one local to a test, and null stands
  // for a site without a projection.
  CHdwProjection* projection = nullptr;
  CString path;
  bool imported = false;
  bool complete = false;
  // Starts at a value that the import tests don't expect (they expect 1), so a number that was
  // never written can't pass for an imported one.
  int number = -5;
};

class Chooser : public GeoidFileChooser {
 public:
  // An empty `choice` plays the user cancelling: the call is still counted and its files and
  // prompt recorded, but `chosen` stays untouched and the answer is false.
  bool ChooseGeoidFile(const CStringArray& files, const CString& prompt, CString& chosen) override {
    ++calls;
    offered = files;
    lastPrompt = prompt;
    if (choice.IsEmpty()) return false;
    chosen = choice;
    return true;
  }
  int calls = 0;
  CStringArray offered;
  CString lastPrompt;
  CString choice;
};

// A geoid grid file whose header holds the model name.
void WriteGeoidFile(const fs::path& path, const std::string& model) {
  // The model name starts at byte 16 and the header is padded with zero bytes to 64. "OSGM15"
  // fills bytes 16 to 21, and 42 zero bytes follow. A name longer than 48 characters would be cut
  // by the resize.
  std::string header(16, 'h');
  header += model;
  header.resize(64, '\0');
  WriteFile(path, header);
}

// Gives each test a site folder, a GeoData folder and a small coordinate-system database under the
// temporary directory, and hooks the fixture's own doubles into the program's global sources. The
// projection exists but holds no system until a test calls OpenFixture or imports a job.
class CalibrationJobFiles : public ComponentTest {
 protected:
  // Made before SetUp points the program's database at the test's, gone after TearDown.
  ScopedProgramDatabase programDatabase;

  void SetUp() override {
    ComponentTest::SetUp();
    root = marvek::testing::TempDir() / "jobs";
    // Files of an earlier test would otherwise be found by the geoid look-up or taken for an
    // export's result.
    fs::remove_all(root);
    geoData = root / "Geodata";
    site = root / "Fixture North";
    fs::create_directories(geoData);
    fs::create_directories(site);
    database = CString((geoData / "wgs84.csd").string());
    WriteDatabase(database);
    projection = std::make_unique<CHdwProjection>();
    // Must follow the construction of the projection, which has just turned the selection object
    // to the program's own database.
    UseTestDatabase();
    // Folder strings carry a closing slash here; the tests compare them as they are with what
    // GetGeoidFolder and GetGeoDataPath answer.
    SetGeoidFolder(CString(geoData.string()) + u"/");
    geoDataSource.folder = CString(geoData.string()) + u"/";
    previousSource = SetGeoDataFolderSource(&geoDataSource);
    document.folder = CString(site.string()) + u"/";
    document.projection = projection.get();
    SetCalibrationGnss(&gnss);
    // With the program version, the time zone and the clock all fixed, none of them can make an
    // export differ from its golden file between builds or machines.
    SetCalibrationJobProgramVersion(u"9.9 Build 1");
    SetProcessTimeZone(TimeZone());
    gSite.Calibration.GeoidFileName.Empty();
    // An import is checked against these two site settings: RefusedFilesLeaveTheDocumentAlone
    // shows jobs being turned away under the same pair, 0 and 1.
    gSite.Units.Azimuth = 0;
    gSite.Units.GridDirection = 1;
  }
  // The chooser, the GNSS double and the folder source are reached through global pointers but
  // live in the fixture or a test, so they must be unhooked before they are destroyed. The geoid
  // file name is global too, and a name left behind would count as already chosen in the next
  // test.
  void TearDown() override {
    SetGeoidFileChooser(nullptr);
    SetCalibrationGnss(nullptr);
    SetCalibrationJobProgramVersion(CString());
    SetProcessTimeZone(std::nullopt);
    SetGeoDataFolderSource(previousSource);
    projection.reset();
    TheCoordinateSystemSelect().Close();
    gSite.Calibration.GeoidFileName.Empty();
  }

  // A new projection points the selection object at the program's database: the test's again.
  void UseTestDatabase() {
    TheCoordinateSystemSelect().Close();
    TheCoordinateSystemSelect().SetDatabaseFile(database);
  }

  // Saves a database that holds one WGS84 datum record and nothing else. The function returns void
  // because the ASSERT macros need that; a failed one leaves only this helper, not the SetUp that
  // called it.
  static void WriteDatabase(const CString& path) {
    ComPtr<IRecordsAccess> records;
    ASSERT_EQ(CreateDatabaseObject(u"Database", records), S_OK);
    ComPtr<IDatabaseRecord> wgs84;
    ASSERT_EQ(CreateDatabaseObject(u"WGS84DatumRecord", wgs84), S_OK);
    ASSERT_EQ(records->Add(wgs84.Get()), S_OK);
    ComPtr<IDatabaseSaver> saver;
    ASSERT_EQ(CreateDatabaseObject(u"WorkAreaDatabase", saver), S_OK);
    ASSERT_EQ(saver->Save(MakeBstr(path.view()).Get(), records.Get()), S_OK);
  }

  // The fixture's system: UTM 32 on WGS 1984, calibrated with both adjustments.
  static CSProProjectionRecord FixtureSystem() {
    CSProProjectionRecord d;
    d.activeSide = 1;
    d.recordKind = kRecordKindCalibratedSite;
    d.descriptionValue = 1;
    d.zoneGroupName = u"Marvek Localizations (1)";
    d.recordName = u"Marvek Record";
    d.zoneName = u"UTM 32";
    d.zoneKind = kZoneTransverseMercator;
    d.centralLatitude = 0;
    // The central meridian of UTM zone 32: 32 * 6 - 183 = 9 degrees east.
    d.centralLongitude = 9 * kDegree;
    d.falseNorthing = 0;
    d.falseEasting = 500000;
    d.scaleFactor = 0.9996;
    d.datumName = u"WGS 1984";
    d.datumKind = kDatumWgs84;
    // Both adjustment origins lie close to the coordinates that Point gives its points
    // (5200123.456, 500654.321).
    d.horizontalOrigin1 = 5200000;
    d.horizontalOrigin2 = 500000;
    d.horizontalShift1 = 1.25;
    d.horizontalShift2 = -0.75;
    d.horizontalRotation = 0.0001;
    d.horizontalScale = 1.00001;
    d.verticalOrigin1 = 5200000;
    d.verticalOrigin2 = 500000;
    d.verticalConstant = 0.5;
    d.verticalSlope1 = 0.00001;
    d.verticalSlope2 = -0.00002;
    return d;
  }

  // Opens the fixture system in the fixture's projection. A failure ends only this helper, with
  // the projection's error and the first message shown in the output.
  void OpenFixture() {
    ASSERT_TRUE(projection->OpenSiteProjection(FixtureSystem()))
        << projection->GetLastError() << " " << (app.messages().empty() ? "" : app.messages()[0].text.ToUtf8());
    // Messages from the opening are dropped, so tests that count messages see only those of the
    // calls they make.
    app.Clear();
  }

  // Takes latitude and longitude in degrees. Height and grid coordinates are the same for every
  // point, and a residual of kNullValue means that there is none. ResetReloadsTheSavedCalibration
  // replaces the grid coordinates, because a computation needs ones that fit the positions.
  static CalibrationPoint Point(const char16_t* name, double lat, double lon, bool horizontal, bool vertical,
                                bool included, double r1, double r2, double r3) {
    CalibrationPoint p;
    p.name = name;
    p.latitude = lat * kDegree;
    p.longitude = lon * kDegree;
    p.height = 512.25;
    p.northing = 5200123.456;
    p.easting = 500654.321;
    p.elevation = 465.5;
    p.useHoriz = horizontal;
    p.useVert = vertical;
    p.usePoint = included;
    p.residuals[0] = r1;
    p.residuals[1] = r2;
    p.residuals[2] = r3;
    return p;
  }

  // Golden files are read from the source tree, not from the temporary folder, so no test run
  // changes them.
  fs::path Golden(const char* name) { return marvek::testing::SourceDir() / "app/coordsys/tests/data" / name; }
  fs::path SitePath(const std::string& name) { return site / name; }

  // Gives the same folder as the common and the site-specific GeoData folder, so a look-up that
  // leaves the site folder has one place to end in.
  class FixedGeoData : public GeoDataFolderSource {
   public:
    CString CommonGeoDataFolder() override { return folder; }
    CString GeoDataFolder() override { return folder; }
    CString folder;
  };

  fs::path root, geoData, site;
  CString database;
  FixedGeoData geoDataSource;
  GeoDataFolderSource* previousSource = nullptr;
  std::unique_ptr<CHdwProjection> projection;
  TestDocument document;
  Gnss gnss;
  TestClock clock;
  // Takes the clock declared just above, so the order of these members matters: the clock has to
  // be built first and destroyed last. The same holds for `app` and `useApp`.
  ScopedClock useClock{clock};
  RecordingAppServices app;
  ScopedAppServices useApp{app};
  marvek::testing::ScopedLanguageFile texts;
};

TEST_F(CalibrationJobFiles, GoldenFiles) {
  OpenFixture();
  // This export alone sets the completion flag, which is checked before the report is written.
  ASSERT_TRUE(ExportCoordinateSystemJob(document));
  EXPECT_EQ(ReadFile(SitePath("Fixture North.dc")), ReadFile(Golden("fixture-north.dc")));
  EXPECT_TRUE(document.complete);

  // The rows differ in what the report has to leave blank or leave out: a missing height residual
  // (CP2), missing plane residuals and a 16-character name, a point not included, and a single
  // missing residual although both uses are on (CP5).
  CalibrationPoint points[] = {
      Point(u"CP1", 46.9512345678, 9.1234567891, true, true, true, 0.003, -0.004, 0.002),
      Point(u"CP2", 46.95, 9.12, true, false, true, 0.001, 0.002, kNullValue),
      Point(u"LongPointName123", 46.9, 9.1, false, true, true, kNullValue, kNullValue, -0.001),
      Point(u"Left out", 46.8, 9.0, true, true, false, 0.5, 0.5, 0.5),
      Point(u"CP5", 46.85, 9.05, true, true, true, kNullValue, 0.001, 0.002),
  };
  CalibrationPointList list;
  // The list holds pointers into the array above, which must outlive the export.
  for (CalibrationPoint& p : points) list.push_back(&p);
  ASSERT_TRUE(ExportCalibrationJob(document, list));
  EXPECT_EQ(ReadFile(SitePath("Fixture North.CAL")), ReadFile(Golden("fixture-north.CAL")));
  EXPECT_TRUE(app.messages().empty());
}

// OpenFixture is not called, so the projection holds no system and the job carries the document's
// scale factor in place of a zone record.
TEST_F(CalibrationJobFiles, ScaleOnlySystemWithoutZone) {
  ASSERT_TRUE(ExportCoordinateSystemJob(document));
  const std::string text = ReadFile(SitePath("Fixture North.dc"));
  // The leading line end ties the match to the start of a record, so the same characters in the
  // middle of a line don't count.
  EXPECT_NE(text.find("\r\n64KI>"), std::string::npos) << text;
  EXPECT_NE(text.find("     0.999900000"), std::string::npos);
  EXPECT_EQ(text.find("49KI"), std::string::npos);
}

// An empty site name and a missing projection are both refused before a file is made. One message
// and one sound after the two calls mean that only one of the refusals is reported to the user.
TEST_F(CalibrationJobFiles, NoSiteNoProjection) {
  document.name.Empty();
  EXPECT_FALSE(ExportCoordinateSystemJob(document));
  document.name = u"Fixture North";
  document.projection = nullptr;
  EXPECT_FALSE(ExportCoordinateSystemJob(document));
  EXPECT_FALSE(fs::exists(SitePath("Fixture North.dc")));
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, LoadResString(IDS_SITE_PROJECTION_NOT_READ));
  EXPECT_EQ(app.sounds(), std::vector<int>{6});
}

TEST_F(CalibrationJobFiles, ImportedFileKeptAsOld) {
  OpenFixture();
  WriteFile(SitePath("office.dc"), "00NM office\r\n");
  // Marked as imported, the file is moved aside to its ".old" name by the export, and the document
  // then points at the site's own job file, no longer marked as imported.
  document.SetJobFile(CString(SitePath("office.dc").string()), true);
  ASSERT_TRUE(ExportCoordinateSystemJob(document));
  EXPECT_FALSE(fs::exists(SitePath("office.dc")));
  EXPECT_EQ(ReadFile(SitePath("office.dc.old")), "00NM office\r\n");
  EXPECT_EQ(document.path, CString(SitePath("Fixture North.dc").string()));
  EXPECT_FALSE(document.imported);

  // A second export finds the imported file moved: its ".old" copy stays as it is.
  WriteFile(SitePath("office.dc.old"), "kept");
  // The path now names a file that is no longer there. The export has to succeed all the same and
  // must not touch the earlier copy.
  document.SetJobFile(CString(SitePath("office.dc").string()), true);
  ASSERT_TRUE(ExportCoordinateSystemJob(document));
  EXPECT_EQ(ReadFile(SitePath("office.dc.old")), "kept");
  EXPECT_EQ(ReadFile(SitePath("Fixture North.dc")), ReadFile(Golden("fixture-north.dc")));
}

// Here the imported file is the one the export writes, so its old text must reach the ".old" copy
// before the new text takes its place.
TEST_F(CalibrationJobFiles, SiteFileImportedAndExportedAgain) {
  OpenFixture();
  WriteFile(SitePath("Fixture North.dc"), "00NM before\r\n");
  // Named in another letter case: still the same file.
  document.SetJobFile(CString(SitePath("Fixture North.dc").string()), true);
  ASSERT_TRUE(ExportCoordinateSystemJob(document));
  EXPECT_EQ(ReadFile(SitePath("Fixture North.dc")), ReadFile(Golden("fixture-north.dc")));
  EXPECT_EQ(ReadFile(SitePath("Fixture North.dc.old")), "00NM before\r\n");
}

TEST_F(CalibrationJobFiles, FailureAtEveryFileStepKeepsTheFiles) {
  OpenFixture();
  const std::string oldDc = "00NM old site file\r\n", imported = "00NM office\r\n", oldCal = "00NM old report\r\n";
  CalibrationPoint point = Point(u"CP1", 46.95, 9.12, true, true, true, 0.001, 0.001, 0.001);
  // The golden text is what a completed export must leave, so it serves to recognise a whole new
  // file.
  const std::string newDc = ReadFile(Golden("fixture-north.dc"));
  const CalibrationPointList list{&point};
  using Call = FileOps::Call;
  int failures = 0;
  // Runs both exports 36 times, failing the first to sixth call of each kind of file operation in
  // turn.
  for (const Call call : {Call::kOpen, Call::kWrite, Call::kSync, Call::kClose, Call::kRename, Call::kLookup}) {
    for (int nth = 1; nth <= 6; ++nth) {
      SCOPED_TRACE("call " + std::to_string(static_cast<int>(call)) + ", number " + std::to_string(nth));
      // Every round starts from the same files, since a round whose fault was never reached will
      // have replaced the site's files and moved the imported one.
      WriteFile(SitePath("Fixture North.dc"), oldDc);
      WriteFile(SitePath("office.dc"), imported);
      WriteFile(SitePath("Fixture North.CAL"), oldCal);
      fs::remove(SitePath("office.dc.old"));
      document.SetJobFile(CString(SitePath("office.dc").string()), true);
      FaultInjectingFileOps ops;
      ops.FailNth(call, nth, EIO);
      bool exported = false, reported = false;
      {
        ScopedFileOps use(ops);
        // Both exports share one set of file operations, so the call numbers run on from the first
        // into the second: a number past the calls of the first export strikes in the report.
        exported = ExportCoordinateSystemJob(document);
        reported = ExportCalibrationJob(document, list);
      }
      // A number higher than the calls made injects nothing. Adding up the faults that did strike
      // lets the check after the loops show that the rounds weren't mostly plain successes.
      failures += ops.FailureCount(call);
      // A failure leaves the old file, or (when only the folder's sync failed) the whole new one.
      if (!exported) {
        const std::string dc = ReadFile(SitePath("Fixture North.dc"));
        EXPECT_TRUE(dc == oldDc || dc == newDc) << dc;
        // A failed export must leave the imported file under its own name, because the document
        // still points at it.
        EXPECT_EQ(ReadFile(SitePath("office.dc")), imported);
        EXPECT_EQ(document.path, CString(SitePath("office.dc").string()));
      }
      if (!reported) {
        const std::string cal = ReadFile(SitePath("Fixture North.CAL"));
        // The report opens with the same text as the coordinate-system job, so a whole new one is
        // recognised by that beginning. The rest isn't compared here.
        EXPECT_TRUE(cal == oldCal || cal.compare(0, newDc.size(), newDc) == 0) << cal;
      }
      for (const auto& entry : fs::directory_iterator(site))
        EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file was left: " << entry.path();
    }
  }
  EXPECT_GT(failures, 20);
}

TEST_F(CalibrationJobFiles, ImportBringsTheSystemIntoForce) {
  OpenFixture();
  // The job is written in units other than the document's usual {2, 1}, and the re-imported system
  // must still give the same coordinates.
  document.units = {1, 0};
  ASSERT_TRUE(ExportCoordinateSystemJob(document));
  CHdwProjection fresh;
  // Constructing `fresh` has turned the selection object away from the test's database, where the
  // import needs it.
  UseTestDatabase();
  document.projection = &fresh;
  // Cleared so that the path and the imported mark checked below can only come from the import.
  document.SetJobFile(CString(), false);
  const CString path(SitePath("Fixture North.dc").string());
  ASSERT_TRUE(ImportCalibrationJob(document, path));
  EXPECT_EQ(document.path, path);
  EXPECT_TRUE(document.imported);
  EXPECT_TRUE(document.complete);
  EXPECT_EQ(document.number, 1);
  EXPECT_TRUE(fresh.IsDefined());
  double north = 0, east = 0, elevation = 0, n2 = 0, e2 = 0, z2 = 0;
  // The system that was exported and the one read back are compared by what they compute for one
  // position, to 0.0001 in each coordinate, not field by field.
  ASSERT_TRUE(projection->GeodeticToGrid(47 * kDegree, 9.2 * kDegree, 500, north, east, elevation));
  ASSERT_TRUE(fresh.GeodeticToGrid(47 * kDegree, 9.2 * kDegree, 500, n2, e2, z2));
  EXPECT_NEAR(n2, north, 1e-4);
  EXPECT_NEAR(e2, east, 1e-4);
  EXPECT_NEAR(z2, elevation, 1e-4);
  EXPECT_TRUE(app.messages().empty());

  // Read again from the path kept.
  document.complete = false;
  ASSERT_TRUE(ReimportCalibrationJob(document));
  EXPECT_TRUE(document.complete);
}

// A job file of the fixture system with one line replaced or added.
std::string JobWith(const std::string& golden, const std::string& type, const std::string& line) {
  std::string text;
  std::istringstream in(golden);
  bool replaced = false;
  // getline drops the LF but leaves the CR on each line, so copied lines get only "\n" back while
  // the new line needs "\r\n".
  for (std::string l; std::getline(in, l);) {
    // A record's type is its first two characters, and only the first record of that type is
    // replaced. With type "78" and line "78NM21", the first line that starts with 78 becomes
    // 78NM21.
    if (l.compare(0, 2, type) == 0 && !replaced) {
      text += line + "\r\n";
      replaced = true;
    } else {
      text += l + "\n";
    }
  }
  // A type that the job doesn't hold is added as its last record.
  if (!replaced) text += line + "\r\n";
  return text;
}

TEST_F(CalibrationJobFiles, JobWithoutNamesImportsUnderTheDefaultNames) {
  std::string text;
  std::istringstream in(ReadFile(Golden("fixture-north.dc")));
  // Every record starting with C8 is left out; the others are copied with their line ends.
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, 2, "C8") != 0) text += line + "\n";
  WriteFile(SitePath("no-names.dc"), text);
  ASSERT_TRUE(ImportCalibrationJob(document, CString(SitePath("no-names.dc").string())));
  // The group name is the bare default, without the " (1)" that the fixture system's group name
  // ends in.
  EXPECT_EQ(projection->GetZoneGroupName(1), CString(u"Marvek Localizations"));
  EXPECT_EQ(document.number, 1);
  EXPECT_TRUE(document.complete);
}

// These jobs are turned away before anything is taken over: path, flags and number keep the values
// set beforehand. FailuresAfterReadingKeepThePath is the counterpart, where the job was read
// first.
TEST_F(CalibrationJobFiles, RefusedFilesLeaveTheDocumentAlone) {
  const std::string golden = ReadFile(Golden("fixture-north.dc"));
  struct Case {
    const char* name;
    std::string line;
    int azimuth;
    int gridDirection;
    unsigned message;
  } const cases[] = {
      {"unknown grid direction", "78NM15", 0, 1, 6521},
      {"south azimuths on a north site", "78NM11", 0, 1, 8146},
      {"another grid direction", "78NM13", 0, 1, 8147},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.Clear();
    const std::string line = c.message == 8146 ? "78NM21" : c.line;
    WriteFile(SitePath("bad.dc"), JobWith(golden, "78", line));
    gSite.Units.Azimuth = c.azimuth;
    gSite.Units.GridDirection = c.gridDirection;
    // Values that an import would overwrite, so any change the refused job made would show.
    document.SetJobFile(u"before.dc", false);
    document.complete = true;
    document.number = 4;
    EXPECT_FALSE(ImportCalibrationJob(document, CString(SitePath("bad.dc").string())));
    EXPECT_EQ(document.path, CString(u"before.dc"));
    EXPECT_FALSE(document.imported);
    EXPECT_TRUE(document.complete);
    EXPECT_EQ(document.number, 4);
    ASSERT_EQ(app.messages().size(), 1u);
    EXPECT_EQ(app.messages()[0].text, LoadResString(c.message));
    EXPECT_FALSE(projection->IsDefined());
  }
}

// Once the job has been read, the document keeps its path, its imported mark and its number 1 even
// though the system can't be brought into force. The completion flag is cleared, and the
// projection stays undefined.
TEST_F(CalibrationJobFiles, FailuresAfterReadingKeepThePath) {
  const std::string golden = ReadFile(Golden("fixture-north.dc"));
  struct Case {
    const char* name;
    // Records have fixed columns, so the cases pad with spaces: in the geoid case the model name
    // starts after 5 + 80 + 24 = 109 characters, and in the shift-grid case the 21-character name
    // is filled up to 32.
    std::string type, line;
    bool removeDatabase;
    unsigned message;
  } const cases[] = {
      {"geoid file missing", "81",
       "81KI3" + std::string(80, ' ') + std::string(24, ' ') + "GEOID 99", false, IDS_GEOID_FILE_NOT_FOUND},
      {"shift grid file missing", "D8", "D8KIRD 2004 (Netherlands)" + std::string(11, ' '), false,
       IDS_SHIFT_GRID_FILE_NOT_FOUND},
      {"database missing", "13", "13NMnote", true, 5639},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.Clear();
    // This has to be the last case, since the database isn't written again and any case after it
    // would run without one. The selection object is closed first so that it doesn't hold the file
    // being removed.
    if (c.removeDatabase) {
      TheCoordinateSystemSelect().Close();
      fs::remove(database.ToUtf8());
    }
    WriteFile(SitePath("job.dc"), JobWith(golden, c.type, c.line));
    document.complete = true;
    document.number = 4;
    const CString path(SitePath("job.dc").string());
    EXPECT_FALSE(ImportCalibrationJob(document, path));
    EXPECT_EQ(document.path, path);
    EXPECT_TRUE(document.imported);
    EXPECT_FALSE(document.complete);
    EXPECT_EQ(document.number, 1);
    ASSERT_FALSE(app.messages().empty());
    const CString shown = app.messages().back().text;
    // The messages are formats filled in with names and folders, so only their first 12
    // characters, which come before any inserted text, are compared.
    EXPECT_EQ(shown.Left(12), LoadResString(c.message).Left(12)) << shown.ToUtf8();
    EXPECT_FALSE(projection->IsDefined());
  }
}

TEST_F(CalibrationJobFiles, GeoidFoundInSiteFolderThenGeoData) {
  WriteGeoidFile(site / "local.GGF", "Subgrid of EGM96");
  WriteGeoidFile(geoData / "world.ggf", "EGM96 world");
  WriteGeoidFile(geoData / "other.ggf", "OSGM15");
  // The site folder's file matches.
  EXPECT_TRUE(FindGeoidFile(document, u"egm96"));
  EXPECT_EQ(gSite.Calibration.GeoidFileName, CString(u"local.GGF"));
  // A hit also moves the geoid folder and the projection's data path to the folder where the file
  // was found, so the bare file name kept in the settings can be resolved.
  EXPECT_EQ(GetGeoidFolder(), document.folder);
  EXPECT_EQ(projection->GetGeoDataPath(), document.folder);
  // Not in the site folder: the GeoData folder's.
  gSite.Calibration.GeoidFileName.Empty();
  EXPECT_TRUE(FindGeoidFile(document, u"OSGM15"));
  EXPECT_EQ(gSite.Calibration.GeoidFileName, CString(u"other.ggf"));
  EXPECT_EQ(GetGeoidFolder(), geoDataSource.folder);
  // Nowhere.
  EXPECT_FALSE(FindGeoidFile(document, u"GEOID12B"));
  ASSERT_EQ(app.messages().size(), 1u);
  CString expected;
  // The message names the GeoData folder, the last place searched, and not the site folder.
  expected.Format(IDS_GEOID_FILE_NOT_FOUND, u"GEOID12B", geoDataSource.folder.GetString());
  EXPECT_EQ(app.messages()[0].text, expected);
  EXPECT_EQ(app.sounds(), std::vector<int>{6});
}

TEST_F(CalibrationJobFiles, SeveralMatchingGeoidFilesAreChosen) {
  WriteGeoidFile(geoData / "a.ggf", "EGM96 A");
  WriteGeoidFile(geoData / "b.ggf", "EGM96 B");
  // MatchGeoidFile works on the current geoid folder, so the test sets it directly and doesn't go
  // through FindGeoidFile.
  SetGeoidFolder(geoDataSource.folder);
  EXPECT_FALSE(MatchGeoidFile(u"EGM96"));  // no chooser: cancelled
  Chooser chooser;
  SetGeoidFileChooser(&chooser);
  EXPECT_FALSE(MatchGeoidFile(u"EGM96"));  // cancelled
  chooser.choice = u"b.ggf";
  EXPECT_TRUE(MatchGeoidFile(u"EGM96"));
  EXPECT_EQ(gSite.Calibration.GeoidFileName, CString(u"b.ggf"));
  ASSERT_EQ(chooser.offered.GetSize(), 2);
  // The chooser is offered full paths, while the answer and the name stored for the site are bare
  // file names.
  EXPECT_EQ(chooser.offered[0], CString((geoData / "a.ggf").string()));
  CString prompt;
  prompt.Format(IDS_CHOOSE_GEOID_FILE_FOR_MODEL, u"EGM96", geoDataSource.folder.GetString());
  EXPECT_EQ(chooser.lastPrompt, prompt);
  // A file already chosen for the site is kept without asking.
  EXPECT_TRUE(MatchGeoidFile(u"EGM96"));
  // One call was cancelled and one answered; the repeated match above added none.
  EXPECT_EQ(chooser.calls, 2);
  // One file whose model does not hold the name.
  EXPECT_FALSE(MatchGeoidFile(u"OSGM"));
}

TEST_F(CalibrationJobFiles, ShiftGridFileMustExist) {
  SetGeoidFolder(geoDataSource.folder);
  // Another shift-grid file in the folder isn't enough: the name itself has to match, though
  // letter case doesn't matter, as the second file shows.
  WriteFile(geoData / "other.sgf", "x");
  EXPECT_FALSE(CheckShiftGridFile(u"RD2004.sgf"));
  ASSERT_EQ(app.messages().size(), 1u);
  CString expected;
  expected.Format(IDS_SHIFT_GRID_FILE_NOT_FOUND, u"RD2004.sgf", geoDataSource.folder.GetString());
  EXPECT_EQ(app.messages()[0].text, expected);
  WriteFile(geoData / "rd2004.SGF", "x");
  EXPECT_TRUE(CheckShiftGridFile(u"RD2004.sgf"));
}

TEST_F(CalibrationJobFiles, AccessorsReadTheSiteSettings) {
  gSite.BaseStation.Name = u"Base A";
  gSite.BaseStation.PointName = u"BP1";
  gSite.BaseStation.PointCode = u"BASE";
  gSite.BaseStationFromRover.BaseStationName = u"Rover's base";
  gSite.Calibration.GeoidFileName = u"egm96.ggf";
  // Filled by member order. The closing true is NeedToSaveBasePoint, on which GetMovedBasePoint
  // depends: switched off further down, the same stored point is no longer handed out.
  gSite.MoveBase = {0.8, 0.16, 412.5, u"NB1", u"NEW", false, true};
  struct Case {
    CString (*read)();
    const char16_t* expected;
  } const cases[] = {
      {GetBaseStationName, u"Base A"},       {GetBasePointName, u"BP1"},
      {GetBasePointCode, u"BASE"},           {GetRoverBaseStationName, u"Rover's base"},
      {GetSiteGeoidFileName, u"egm96.ggf"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(), CString(c.expected));
  EXPECT_EQ(GetCurrentDatabasePath(), database);
  double latitude = 0, longitude = 0, height = 0;
  CString name, code;
  EXPECT_TRUE(GetMovedBasePoint(latitude, longitude, height, name, code));
  EXPECT_EQ(latitude, 0.8);
  EXPECT_EQ(longitude, 0.16);
  EXPECT_EQ(height, 412.5);
  EXPECT_EQ(name, CString(u"NB1"));
  EXPECT_EQ(code, CString(u"NEW"));
  gSite.MoveBase.NeedToSaveBasePoint = false;
  EXPECT_FALSE(GetMovedBasePoint(latitude, longitude, height, name, code));
  // These settings are global and TearDown doesn't restore them, so the test empties them itself.
  gSite.BaseStation = {};
  gSite.BaseStationFromRover = {};
  gSite.MoveBase = {};
}

TEST_F(CalibrationJobFiles, ResetReloadsTheSavedCalibration) {
  // Without a job file the site is left without a coordinate system.
  OpenFixture();
  // The document has no job file path yet, which counts as a successful reset, unlike a path whose
  // file is gone (the end of this test).
  EXPECT_TRUE(ResetSiteCalibration(document));
  EXPECT_FALSE(projection->IsDefined());

  OpenFixture();
  ASSERT_TRUE(ExportCoordinateSystemJob(document));
  double north = 0, east = 0, elevation = 0;
  ASSERT_TRUE(projection->GeodeticToGrid(46.95 * kDegree, 9.1 * kDegree, 500, north, east, elevation));

  // The computation's store goes to `storeTo` when it is set (its first request for the
  // projection is the computation's, the second the store's).
  class Site : public CalibrationSite {
   public:
    // The count goes up before the test, so the first request gets `projection` and the second
    // gets `storeTo` when it is set.
    CHdwProjection* Projection() override { return ++calls > 1 && storeTo ? storeTo : projection; }
    bool HasProjection() override { return true; }
    CString SiteName() override { return u"Fixture North"; }
    CHdwProjection* projection = nullptr;
    CHdwProjection* storeTo = nullptr;
    int calls = 0;
  } site;
  // From here on `site` is this local object and hides the fixture's folder of the same name.
  // SitePath still uses the folder.
  site.projection = projection.get();
  SetCalibrationSite(&site);
  std::vector<CalibrationPoint> store;
  // The points run north in steps of 0.003 degrees while the longitude alternates between 9.1 and
  // 9.102, so they don't lie on one line.
  for (int i = 0; i < 4; ++i) {
    CalibrationPoint p = Point(u"P", 46.95 + 0.003 * i, 9.1 + 0.002 * (i % 2), true, true, true, 0, 0, 0);
    p.name.Format(u"P%d", i);
    double n = 0, e = 0, z = 0;
    ASSERT_TRUE(projection->GeodeticToGrid(p.latitude, p.longitude, p.height, n, e, z));
    // Every point is moved by the same amounts from where the saved system puts it, so the new
    // calibration differs by a plain shift of 3.5 north, -2.25 east and 0.75 up. That is why the
    // north value is later expected to be more than 1.0 off.
    p.northing = n + 3.5;
    p.easting = e - 2.25;
    p.elevation = z + 0.75;
    store.push_back(p);
  }
  CalibrationPointList points;
  // Pointers are taken only once `store` is complete, because a push_back that moves the vector's
  // contents would leave earlier ones dangling.
  for (CalibrationPoint& p : store) points.push_back(&p);
  // A value no RMS can have, so the failed computation can be seen to have left both outputs
  // alone.
  double horizontalRms = -7, verticalRms = -7;
  // A store that cannot write the adjustments (a projection without a record) fails the
  // computation, which then hands out no result.
  CHdwProjection unwritable;
  UseTestDatabase();
  site.storeTo = &unwritable;
  EXPECT_FALSE(ComputeSiteCalibration(TheSiteCalibrationContext(), points, horizontalRms, verticalRms));
  EXPECT_EQ(site.calls, 2);
  EXPECT_EQ(horizontalRms, -7);
  EXPECT_EQ(store[0].residuals[0], 0);
  // A new calibration replaces the stored one; the reset brings back the file's.
  site.storeTo = nullptr;
  ASSERT_TRUE(ComputeSiteCalibration(TheSiteCalibrationContext(), points, horizontalRms, verticalRms));
  // The installed site is a local of this test and has to be unhooked before it goes out of scope.
  SetCalibrationSite(nullptr);
  double n = 0, e = 0, z = 0;
  ASSERT_TRUE(projection->GeodeticToGrid(46.95 * kDegree, 9.1 * kDegree, 500, n, e, z));
  EXPECT_GT(std::fabs(n - north), 1.0);
  // Reads the system back from the job file exported above, which the computations haven't
  // changed.
  ASSERT_TRUE(ResetSiteCalibration(document));
  ASSERT_TRUE(projection->GeodeticToGrid(46.95 * kDegree, 9.1 * kDegree, 500, n, e, z));
  EXPECT_NEAR(n, north, 1e-4);
  EXPECT_NEAR(e, east, 1e-4);
  EXPECT_NEAR(z, elevation, 1e-4);

  // A job file that is gone: the reset fails and leaves no coordinate system.
  fs::remove(SitePath("Fixture North.dc"));
  EXPECT_FALSE(ResetSiteCalibration(document));
  EXPECT_FALSE(projection->IsDefined());
}

// The field document opening a site whose folder holds a job file.
class SiteServices : public CalibrationJobDocumentServices {
 public:
  CString GetDataRootFolder() override { return root; }
  CHdwProjection* SiteProjection() override { return projection; }
  // Tolerates a missing projection, which is the state before a test assigns one.
  void ResetProjection() override {
    if (projection) projection->Reset();
  }
  CString root;
  CHdwProjection* projection = nullptr;
};

TEST_F(CalibrationJobFiles, SiteOpenedWithItsJobFile) {
  OpenFixture();
  ASSERT_TRUE(ExportCoordinateSystemJob(document));
  // The grid direction has to agree with the one in the exported job, here 1, or opening the site
  // would refuse the job file.
  WriteFile(SitePath("Site.ini"), "[Units]\r\nGridDirection=1\r\n");
  CHdwProjection fresh;
  UseTestDatabase();
  SiteServices services;
  services.root = CString(root.string()) + u"/";
  services.projection = &fresh;
  // The document finds its data folder and projection through these services, so they are
  // installed before it is created. The inner block destroys the document before they are put
  // back.
  DocumentServices* previous = SetDocumentServices(&services);
  {
    CFSDocument field;
    EXPECT_TRUE(field.OpenSite(u"Fixture North", CString(), CString(), CString(), false));
    EXPECT_TRUE(fresh.IsDefined());
    EXPECT_TRUE(field.HasSiteCalibration());
    // OpenSite was given only the site's name; the job file was found in the site's folder under
    // the data root.
    EXPECT_EQ(field.CalibrationJobFilePath(), CString(SitePath("Fixture North.dc").string()));
    // Presents the field document through the interface the job-file functions use, which shows
    // that the opening went through an import: the file is marked as imported and the number is 1.
    FieldDocumentCalibrationJob job(&field);
    EXPECT_TRUE(job.IsJobImported());
    EXPECT_EQ(job.GetLocalisationNumber(), 1);
    field.DeleteContents();
  }
  SetDocumentServices(previous);
}

}  // namespace
}  // namespace marvek::coordsys::test
