/*
 * Checks the settings of a single site and how they depend on the installation's settings, the
 * open document and the program's hooks. A case usually opens an installation file first, then
 * loads a site file, and compares gSite, gAllSites, both files and what FakeProgram recorded. The
 * order matters, because opening a site takes defaults from the installation and may move values
 * into it, such as secrets, modem PINs and heights. Reloading after a reset shows what the file
 * really holds. Later cases cover the GNSS set-up, whose position blocks count only when their
 * flags say so.
 */
#include "app/foundation/settings/SiteSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SiteGnssSettings.h"
#include "app/foundation/settings/SiteLists.h"
#include "app/foundation/values/Location.h"
#include "common/files/CodePageTable.h"
#include "common/files/IniFile.h"
#include "common/values/NullValue.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;

constexpr double kPi = 3.14159265358979323846;

// The open document, the map, the instrument and the receiver as the site settings see them.
class FakeProgram : public marvek::settings::SettingsHooks, public marvek::settings::SiteHooks {
 public:
  // SettingsHooks
  int DocumentDistanceUnit() override { return distanceUnit; }
  // Unlike a plain recorder, this object behaves as the document: a unit set here is the one
  // DocumentDistanceUnit returns afterwards, which is what GetProjectDistanceUnits is compared
  // with.
  void SetDocumentDistanceUnit(int u) override { distanceUnit = u; }
  void SetDocumentAngleUnit(int u) override { angleUnit = u; }
  void SetDocumentAzimuthOrigin(int o) override { azimuthOrigin = o; }
  void SetCurrentStationFormat(int f) override { stationFormat = f; }
  int CurrentHeightSlot() override { return slot; }
  // Keeps the heights in order of arrival, so a case can see repeated calls as well as the last
  // value.
  void ApplyRoverAntennaHeight(double h) override { antennaHeights.push_back(h); }
  void SetTargetHeight(double h) override { targetHeights.push_back(h); }
  // SiteHooks
  int DocumentAngleUnit() override { return angleUnit; }
  void RewriteDocumentInformation() override { ++informationRewrites; }
  // Notes the value of DrawContours at the moment of the redraw. A record of "map 0" therefore
  // proves that the setting had changed before the map was drawn again.
  void RedrawWholeMap() override { redraws.push_back("map " + std::to_string(gSite.Display.DrawContours)); }
  void RepaintPlanViews() override { redraws.push_back("plan views"); }
  bool IsReflectorlessActive() override { return reflectorless; }
  int ApplicationCodePage() override { return codePage; }
  // Reads from the INI file it is handed, with 2 as the fallback. Since lightbarMode starts at -1,
  // finding 2 after a load shows that the loader made this call.
  void LoadLightbarDefaults(CIniFile& ini) override { lightbarMode = ini.GetInt(u"LightbarDefaults", u"DISPLAYMODE", 2); }

  // The azimuth origin and station format start at -1, a value the cases do not expect, so 0 or 2
  // afterwards must have come from a call.
  int distanceUnit = 0, angleUnit = 0, azimuthOrigin = -1, stationFormat = -1;
  int slot = -1;
  bool reflectorless = false;
  int codePage = 1252;
  int informationRewrites = 0;
  int lightbarMode = -1;
  std::vector<double> antennaHeights, targetHeights;
  std::vector<std::string> redraws;
};

class Site : public ::testing::Test {
 protected:
  // One object serves both hook interfaces, so calls made through either see the same document.
  // The site and the installation get separate new folders, and neither file exists until a case
  // writes or loads it.
  void SetUp() override {
    marvek::settings::SetSettingsHooks(&program);
    marvek::settings::SetSiteHooks(&program);
    ResetAllSitesSettings();
    folder = marvek::testing::MakeTempSubdir("site");
    path = folder / "Site.ini";
    allSitesPath = marvek::testing::MakeTempSubdir("installation") / "AllSites.ini";
  }
  // The site closes before the installation, because closing it can still change an installation
  // setting, as PositionCheck shows. The hooks go last, while the program member they point to is
  // still alive.
  void TearDown() override {
    CloseSiteSettings();
    CloseAllSitesFile();
    marvek::settings::SetSiteHooks(nullptr);
    marvek::settings::SetSettingsHooks(nullptr);
  }
  // The installation as its first-start dialogs leave it: metres, degrees.
  void OpenInstallation(const std::string& text = "[Units]\r\nDefaultDistance=0\r\nDefaultAngle=0\r\n") {
    // The default text already names both units, so the installation does not look like a first
    // start and a new site can take its units from it.
    WriteFile(allSitesPath, text);
    ASSERT_TRUE(LoadAllSitesSettings(CString(allSitesPath.string())));
  }
  bool Load(const std::string& text) {
    WriteFile(path, text);
    return LoadFresh();
  }
  // Loads whatever is at the path. When no file is there, the load creates it with defaults, which
  // FreshSiteGolden depends on.
  bool LoadFresh() { return LoadSiteSettings(CString(path.string())); }
  // The reset between closing and loading wipes gSite, so values found afterwards were read from
  // the file.
  bool Reload() {
    CloseSiteSettings();
    ResetSiteSettings();
    return LoadFresh();
  }
  std::string File() const { return ReadFile(path); }
  std::string AllSitesFile() const { return ReadFile(allSitesPath); }
  // The line end is part of the search, so "Latitude=" matches only an empty value. The start is
  // not anchored: "Distance=2" would also match a longer key that ends in the same letters.
  static bool Has(const std::string& text, const std::string& line) {
    return text.find(line + "\r\n") != std::string::npos;
  }

  FakeProgram program;
  marvek::RecordingAppServices app;
  // Declared after app and therefore destroyed before it, so the services are never left pointing
  // at a dead object.
  marvek::ScopedAppServices useApp{app};
  fs::path folder, path, allSitesPath;
};

TEST_F(Site, FreshSiteGolden) {
  OpenInstallation();
  ASSERT_TRUE(LoadFresh());
  const std::string golden =
      ReadFile(marvek::testing::SourceDir() / "app/foundation/settings/tests/data/Site-fresh.ini");
  ASSERT_FALSE(golden.empty());
  // Compares the entire text, so a changed default, key order, number of decimals or line end
  // fails here first.
  EXPECT_EQ(File(), golden);
  EXPECT_TRUE(app.messages().empty());

  // Every key has its default.
  const auto& S = gSite;
  EXPECT_EQ(S.PointName.ControlPoint, CString(u"Control1"));
  EXPECT_EQ(S.PointName.StakeoutPoint, CString(u"StkPt1"));
  EXPECT_EQ(S.PointName.ReferencePoint, CString(u"Ref1"));
  EXPECT_EQ(S.ExportData.OutputOrder, CString(u"PNEHC"));
  EXPECT_TRUE(S.ExportData.ExportCoordsAreNorthEast);
  EXPECT_EQ(S.Units.GridDirection, 1);
  EXPECT_FALSE(S.Units.IsXNorthing);
  EXPECT_TRUE(S.Warnings.WrongPROUnits);
  EXPECT_TRUE(S.Display.DrawContours);
  EXPECT_FALSE(S.Display.DrawRoadwayXSectionLines);
  // The site's own heights start as null, not 0, because null is what makes GetSlotHeight fall
  // back to the installation; see HeightsFallBackToTheInstallation.
  EXPECT_TRUE(IsNullValue(S.GPS.WalkingHeight));
  EXPECT_TRUE(IsNullValue(S.TotalStation.DRTargetHeight));
  EXPECT_TRUE(IsNullValue(S.GPS.DefaultHorzDistInterval));
  EXPECT_TRUE(S.GPS.UseGpsPositionCheck);
  EXPECT_TRUE(S.TotalStation.ApplyCnRCorrection);
  EXPECT_EQ(S.TotalStation.ScaleFactor, 1.0);
  EXPECT_FALSE(S.TotalStation.CorrecitonOptionsSet);
  EXPECT_EQ(S.ComPortOutput.Port, 2);
  EXPECT_EQ(S.ComPortOutput.BaudRate, 38400);
  EXPECT_TRUE(IsNullValue(S.Calibration.LocGpsHorzTolerance));
  EXPECT_EQ(S.AveragingMode.NumOfSets, 3);
  EXPECT_EQ(S.AveragingMode.DistanceTolerance, 0.025);
  EXPECT_EQ(S.Scanning.MinDistance, 2.0);
  EXPECT_EQ(S.Scanning.MaxDistance, 200.0);
  EXPECT_EQ(S.AutomatedMeasurements.TimeInterval, 30);
  EXPECT_EQ(S.AutomatedMeasurements.EmailProgressTimeUnit, 1);
  EXPECT_EQ(S.Receiver.RadioNetwork, 1);
  EXPECT_EQ(S.Receiver.NumOfBases, 1);
  EXPECT_EQ(S.AntennaType.Base, -1);
  EXPECT_EQ(S.AntennaType.BaseAntennaTypeIndex, 10);
  EXPECT_EQ(S.StaticMode.Time, 15);
  EXPECT_EQ(S.ZORL.CID, 2);
  EXPECT_EQ(S.ZORL.NtripCasterPort, 8000);
  EXPECT_TRUE(S.ZORL.RadioTransmit);
  EXPECT_EQ(S.BaseCellPhone.initCommand, CString(u"ATZ"));
  EXPECT_EQ(S.RoverCellPhone.baudRate, 19200);
  EXPECT_TRUE(IsNullValue(S.BaseStation.Latitude));
  EXPECT_TRUE(IsNullValue(S.MoveBase.Height));
  EXPECT_EQ(program.stationFormat, 2);
  EXPECT_EQ(program.azimuthOrigin, 0);
  EXPECT_EQ(program.lightbarMode, 2);

  // The next load finds a site written under the default code page.
  ASSERT_TRUE(Reload());
  EXPECT_TRUE(Has(File(), "CodePage=0"));
}

TEST_F(Site, ComputedDefaults) {
  // Five seconds of arc in radians: 5/3600 of a degree times pi/180, about 2.424e-5. It is the
  // default for degrees, while a site in gons gets 0.0015 gon, about 2.356e-5.
  const double fiveSeconds = 5.0 / 3600.0 * kPi / 180.0;
  const double gonTolerance = 0.0015 * kPi / 200.0;
  // Each row gives a few keys and the defaults worked out from them. An empty contour interval
  // counts as missing. The interval is 2 units of length, 0.6096 for feet and 2 x 1200/3937 for
  // survey feet, or 1.0 for metres. GridDirection=3 turns IsXNorthing on, and the export order
  // follows CoordsAreNorthEast. A key that is present wins over the computed value.
  struct Case {
    const char* file;
    double contour;
    double angleTolerance;
    bool isXNorthing;
    bool exportNorthEast;
  } const cases[] = {
      {"", 1.0, fiveSeconds, false, true},
      {"[Misc]\r\nContourDistInterval=\r\n", 1.0, fiveSeconds, false, true},
      {"[Misc]\r\nContourDistInterval=3.5\r\n", 3.5, fiveSeconds, false, true},
      {"[Units]\r\nDistance=1\r\n", 0.6096, fiveSeconds, false, true},
      {"[Units]\r\nDistance=2\r\n", 0.6096012192024385, fiveSeconds, false, true},
      {"[Units]\r\nAngle=1\r\n", 1.0, gonTolerance, false, true},
      {"[Units]\r\nAngle=1\r\n[AveragingMode]\r\nAngleTolerance=0.001\r\n", 1.0, 0.001, false, true},
      {"[Units]\r\nGridDirection=3\r\n", 1.0, fiveSeconds, true, true},
      {"[Units]\r\nGridDirection=3\r\nIsXNorthing=0\r\n", 1.0, fiveSeconds, false, true},
      {"[Units]\r\nGridDirection=2\r\n", 1.0, fiveSeconds, false, true},
      {"[Display]\r\nCoordsAreNorthEast=0\r\n", 1.0, fiveSeconds, false, false},
      {"[Display]\r\nCoordsAreNorthEast=0\r\n[ExportData]\r\nExportCoordsAreNorthEast=1\r\n", 1.0, fiveSeconds,
       false, true},
  };
  // Opened once for the whole table; the rounds replace only the site's file.
  OpenInstallation();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(Load(c.file));
    EXPECT_DOUBLE_EQ(gSite.Misc.ContourDistInterval, c.contour);
    EXPECT_DOUBLE_EQ(gSite.AveragingMode.AngleTolerance, c.angleTolerance);
    EXPECT_EQ(gSite.Units.IsXNorthing, c.isXNorthing);
    EXPECT_EQ(gSite.ExportData.ExportCoordsAreNorthEast, c.exportNorthEast);
    CloseSiteSettings();
  }
}

TEST_F(Site, UnitsComeFromTheInstallationAndGoToTheDocument) {
  // These values differ from what a site has without them, so finding them in gSite shows that
  // they came from the installation. They must also reach the document and be written to the
  // site's own file.
  OpenInstallation(
      "[Units]\r\nDefaultDistance=2\r\nDefaultAngle=1\r\nDefaultStationFormat=1\r\nDefaultTemperature=1\r\n"
      "DefaultPressure=2\r\n[Display]\r\nDefaultCoordsAreNorthEast=0\r\n");
  ASSERT_TRUE(LoadFresh());
  EXPECT_EQ(gSite.Units.Distance, 2);
  EXPECT_EQ(gSite.Units.Angle, 1);
  EXPECT_EQ(gSite.Units.StationFormat, 1);
  EXPECT_EQ(gSite.Units.Temperature, 1);
  EXPECT_EQ(gSite.Units.Pressure, 2);
  EXPECT_FALSE(gSite.Display.CoordsAreNorthEast);
  EXPECT_EQ(GetProjectDistanceUnits(), 2);
  EXPECT_EQ(GetProjectAngleUnits(), 1);
  EXPECT_EQ(program.stationFormat, 1);
  EXPECT_GE(program.informationRewrites, 3);  // distance, angle and azimuth
  const std::string text = File();
  EXPECT_TRUE(Has(text, "Distance=2")) << text;
  EXPECT_TRUE(Has(text, "Angle=1")) << text;
  EXPECT_TRUE(Has(text, "StationFormat=1")) << text;
  EXPECT_TRUE(Has(text, "CoordsAreNorthEast=0")) << text;

  // The site's own units govern the next load whatever the installation says.
  ASSERT_TRUE(SetProjectDistanceUnits(0));
  ASSERT_TRUE(Reload());
  EXPECT_EQ(GetProjectDistanceUnits(), 0);
  // The interval follows the site's unit 0. Had the installation's unit 2 been used, it would be
  // about 0.6096.
  EXPECT_DOUBLE_EQ(gSite.Misc.ContourDistInterval, 1.0);
}

TEST_F(Site, FileThatCannotBeOpenedResetsAndReports) {
  OpenInstallation();
  // Fills a plain setting, a height and both lists first, so that leftovers of this site would be
  // noticed after the failed load.
  ASSERT_TRUE(Load("[PointName]\r\nControlPoint=C17\r\n[GPS]\r\nWalkingHeight=1.5\r\n"
                   "[CalibrationPointList]\r\nNumOfPoints=1\r\nPointName0=A\r\n"
                   "[AutomatedMeasurements]\r\nPointList=M1,M2\r\n"));
  EXPECT_EQ(gSite.PointName.ControlPoint, CString(u"C17"));
  CloseSiteSettings();

  const fs::path blocked = folder / "blocked.ini";
  fs::create_directories(blocked);  // a folder in the file's place cannot be opened as the file
  EXPECT_FALSE(LoadSiteSettings(CString(blocked.string())));
  // A failed load must not leave the previous site in force: no file is open, and the settings and
  // both lists are back at their defaults.
  EXPECT_FALSE(SiteIniFile().IsOpen());
  EXPECT_EQ(gSite.PointName.ControlPoint, CString(u"Control1"));
  EXPECT_TRUE(IsNullValue(gSite.GPS.WalkingHeight));
  std::vector<CalibrationPoint> points;
  GetSiteCalibrationPoints(points);
  EXPECT_TRUE(points.empty());
  CStringArray names;
  GetSiteMonitoringPoints(names);
  EXPECT_EQ(names.GetSize(), 0);
  // Setters change only the variables while no site file is open.
  EXPECT_FALSE(SetControlPointName(u"C18"));
  EXPECT_EQ(GetControlPointNameSetting(), CString(u"C18"));
}

TEST_F(Site, CodePageCheck) {
  // A new file gets the application's code page. An existing file with no entry, or with 1252,
  // ends up with 0, whatever the application uses. Another page is kept: 932 under 932 passes
  // silently, while 1250 under 1252 stays in the file and is reported.
  struct Case {
    std::optional<std::string> file;  // none: no file yet
    int applicationCodePage;
    const char* stored;               // "CodePage=..." afterwards
    bool reported;
  } const cases[] = {
      {std::nullopt, 1252, "CodePage=1252", false},
      {std::nullopt, 932, "CodePage=932", false},
      {"[Units]\r\nDistance=0\r\n", 1252, "CodePage=0", false},
      {"[System]\r\nCodePage=1252\r\n", 1252, "CodePage=0", false},
      {"[System]\r\nCodePage=1252\r\n", 932, "CodePage=0", false},
      {"[System]\r\nCodePage=0\r\n", 932, "CodePage=0", false},
      {"[System]\r\nCodePage=932\r\n", 932, "CodePage=932", false},
      {"[System]\r\nCodePage=1250\r\n", 1252, "CodePage=1250", true},
  };
  OpenInstallation();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file.value_or("<no file>")) + " under " + std::to_string(c.applicationCodePage));
    // The rows without a file need the path to be empty, and the previous round has left a file
    // there.
    fs::remove(path);
    if (c.file) WriteFile(path, *c.file);
    program.codePage = c.applicationCodePage;
    // Drops the messages of earlier rounds, so the count below belongs to this load alone.
    app.Clear();
    ASSERT_TRUE(LoadFresh());  // a mismatch is reported, and the site is used all the same
    EXPECT_TRUE(Has(File(), c.stored)) << File();
    ASSERT_EQ(app.messages().size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(app.messages()[0].type, MB_ICONERROR);
    }
    CloseSiteSettings();
  }
}

// Without the program's hooks the application's code page is the language file's, whose table
// start-up loads: 1252 before a table is loaded, then the table's number (it answered 1252
// whatever the language).
TEST(SiteHooksDefault, TheApplicationsCodePageIsThatOfTheLoadedTable) {
  // The table is global to the process, so a copy is taken here and put back at the end for the
  // tests that follow.
  const CodePageTable saved = marvek::ProgramCodePageTable();
  ResetCodePageTable(marvek::ProgramCodePageTable());
  // Uses the base class directly, so the answer comes from its own ApplicationCodePage and not
  // from an override such as FakeProgram's.
  marvek::settings::SiteHooks hooks;
  EXPECT_EQ(hooks.ApplicationCodePage(), 1252);
  const fs::path folder = marvek::testing::MakeTempSubdir("codepage");
  // Puts the 1252 table under the file name for 1251. The expected 1251 therefore reflects the
  // page that was asked for and not the mappings in the file.
  fs::copy_file(marvek::testing::SourceDir() / "resources/codepages/cp1252.txt", folder / "cp1251.txt");
  ASSERT_TRUE(marvek::LoadProgramCodePageTable(folder, u"1251"));
  EXPECT_EQ(hooks.ApplicationCodePage(), 1251);
  marvek::ProgramCodePageTable() = saved;
}

// Loads the same site text against two installations. The first lacks the device, PIN and stream
// and takes them from the site; the second has its own and keeps them.
TEST_F(Site, MigrationsIntoTheInstallation) {
  const std::string site =
      "[TotalStation]\r\nBluetoothDeviceInfo=TS-7\r\nBluetoothDevicePin=1234\r\n"
      "[VRS]\r\nLastStreamSettings=caster:2101\r\n[ConnectionChoice]\r\nRover=0\r\n";
  // The installation without them takes the site's.
  OpenInstallation("[Units]\r\nDefaultDistance=0\r\n[GPS]\r\nIsWirelessRover=1\r\n");
  ASSERT_TRUE(Load(site));
  EXPECT_EQ(gAllSites.TotalStation.BluetoothDeviceInfo, CString(u"TS-7"));
  EXPECT_EQ(gAllSites.TotalStation.BluetoothDevicePin, CString(u"1234"));
  EXPECT_EQ(gAllSites.VRS.LastStreamSettings, CString(u"caster:2101"));
  // The installation said 1 and the site's connection choice says 0; the site's choice wins and is
  // written to the installation's file as well.
  EXPECT_EQ(gAllSites.GPS.IsWirelessRover, 0);
  EXPECT_EQ(gSite.ConnectionChoice.Rover, 0);
  std::string all = AllSitesFile();
  EXPECT_TRUE(Has(all, "BluetoothDeviceInfo=TS-7")) << all;
  EXPECT_TRUE(Has(all, "LastStreamSettings=caster:2101")) << all;
  EXPECT_TRUE(Has(all, "IsWirelessRover=0")) << all;
  // Both files are closed before the second round, which overwrites them with new text.
  CloseSiteSettings();
  CloseAllSitesFile();

  // An installation that has its own keeps them; the site's PIN goes all the same.
  OpenInstallation(
      "[TotalStation]\r\nBluetoothDeviceInfo=Mine\r\nBluetoothDevicePin=9\r\n[VRS]\r\nLastStreamSettings=own\r\n");
  ASSERT_TRUE(Load(site));
  EXPECT_EQ(gAllSites.TotalStation.BluetoothDeviceInfo, CString(u"Mine"));
  EXPECT_EQ(gAllSites.TotalStation.BluetoothDevicePin, CString(u"9"));
  EXPECT_EQ(gAllSites.VRS.LastStreamSettings, CString(u"own"));
  EXPECT_EQ(File().find("BluetoothDevicePin"), std::string::npos) << File();
}

// Secrets a site's file still holds (the folder travels and is copied between sites) move into
// the owner-only installation file when the site opens, and none stays in the site's file. The
// data link's password of the site being opened is the one in force; the PIN moves only into
// an installation without one.
TEST_F(Site, SecretsMoveOutOfTheSiteFileWhenItOpens) {
  // The rows show that PIN and password follow different rules. With 9 and old in the
  // installation, a site holding 1234 and new gives 9 and new: the PIN yields to the one present,
  // the password replaces it. An empty password in the site does not erase old.
  struct Case {
    const char* what;
    const char* installation;
    const char* site;
    const char* pin;       // the installation's afterwards
    const char* password;  // the installation's afterwards
  } const cases[] = {
      {"an installation without them", "", "[TotalStation]\r\nBluetoothDevicePin=1234\r\n[ZORL]\r\nAPN=apn\r\nPassword=p@ss word\r\n",
       "1234", "p@ss word"},
      {"an installation with its own", "[TotalStation]\r\nBluetoothDevicePin=9\r\n[ZORL]\r\nPassword=old\r\n",
       "[TotalStation]\r\nBluetoothDevicePin=1234\r\n[ZORL]\r\nAPN=apn\r\nPassword=new\r\n", "9", "new"},
      {"a site that has none", "[TotalStation]\r\nBluetoothDevicePin=9\r\n[ZORL]\r\nPassword=old\r\n",
       "[ZORL]\r\nAPN=apn\r\n", "9", "old"},
      {"empty values in the site", "[ZORL]\r\nPassword=old\r\n", "[TotalStation]\r\nBluetoothDevicePin=\r\n[ZORL]\r\nPassword=\r\n",
       "", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAllSitesSettings();
    OpenInstallation(std::string("[Units]\r\nDefaultDistance=0\r\nDefaultAngle=0\r\n") + c.installation);
    ASSERT_TRUE(Load(c.site));
    const std::string site = File();
    // Looks for the key names, so even an empty key left in the site's file would fail.
    EXPECT_EQ(site.find("BluetoothDevicePin"), std::string::npos) << site;
    EXPECT_EQ(site.find("Password"), std::string::npos) << site;
    EXPECT_EQ(gAllSites.TotalStation.BluetoothDevicePin, CString(c.pin));
    EXPECT_EQ(gAllSites.ZORL.Password, CString(c.password));
    // What was moved is in the installation's file, which only its owner may read, scrambled:
    // neither the PIN nor the password is there as typed.
    const std::string all = AllSitesFile();
    // Skipped for an empty PIN, because the search text would shrink to "=" and a line end and
    // match any key without a value. The password is not empty in any row, so its check needs no
    // such guard.
    if (*c.pin) { EXPECT_EQ(all.find(std::string("=") + c.pin + "\r"), std::string::npos) << all; }
    EXPECT_EQ(all.find(std::string("=") + c.password + "\r"), std::string::npos) << all;
    CloseSiteSettings();
    CloseAllSitesFile();
    ResetAllSitesSettings();
    ASSERT_TRUE(LoadAllSitesSettings(CString(allSitesPath.string())));
    EXPECT_EQ(gAllSites.TotalStation.BluetoothDevicePin, CString(c.pin));
    // The password is checked only after the site is open, because it depends on the site; the PIN
    // belongs to the installation and is there as soon as that is loaded.
    ASSERT_TRUE(LoadSiteSettings(CString(path.string())));
    EXPECT_EQ(gAllSites.ZORL.Password, CString(c.password));
    EXPECT_EQ(fs::status(allSitesPath).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    CloseSiteSettings();
    CloseAllSitesFile();
  }
  ResetAllSitesSettings();
}

// A modem's SIM PIN belongs to the installation (the controller's modem): a site's file never
// holds it. An older site's PIN moves into an installation without one and leaves the site's
// file; the site's command takes the installation's PIN for the commands it shares with it.
TEST_F(Site, AModemsSimPinIsTheInstallationsAndLeavesTheSiteFile) {
  // In the first row the installation takes over the site's whole command, not just its PIN, in
  // place of ATZ. In the second it keeps 9999, and the site's command becomes
  // AT+CPIN=9999;+CFUN=1: the site's own text with the installation's PIN.
  struct Case {
    const char* what;
    const char* installation;  // the installation's rover init command
    const char* site;          // the site's
    const char16_t* inForce;   // the site's command afterwards
    const char16_t* kept;      // the installation's command afterwards
  } const cases[] = {
      {"an installation without one", "ATZ", "AT+CPIN=1234;+CFUN=1", u"AT+CPIN=1234;+CFUN=1", u"AT+CPIN=1234;+CFUN=1"},
      {"an installation with its own", "AT+CPIN=9999", "AT+CPIN=1234;+CFUN=1", u"AT+CPIN=9999;+CFUN=1",
       u"AT+CPIN=9999"},
      {"a site of this version", "AT+CPIN=9999", "AT+CPIN=;+CFUN=1", u"AT+CPIN=9999;+CFUN=1", u"AT+CPIN=9999"},
      {"a site without a PIN command", "AT+CPIN=9999", "AT&F", u"AT&F", u"AT+CPIN=9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAllSitesSettings();
    OpenInstallation(std::string("[Units]\r\nDefaultDistance=0\r\nDefaultAngle=0\r\n[CellPhones]\r\nRoverInitCommand=") +
                     c.installation + "\r\n");
    ASSERT_TRUE(Load(std::string("[CellPhones]\r\nRoverInitCommand=") + c.site + "\r\n"));
    EXPECT_EQ(gSite.RoverCellPhone.initCommand, CString(c.inForce));
    EXPECT_EQ(gAllSites.RoverCellPhone.initCommand, CString(c.kept));
    // Looks for both PINs in both files, so a PIN left behind in the site and one written plainly
    // to the installation are caught alike.
    for (const std::string& file : {File(), AllSitesFile()})
      for (const char* pin : {"1234", "9999"}) EXPECT_EQ(file.find(pin), std::string::npos) << file;
    CloseSiteSettings();
    CloseAllSitesFile();
    // Memory still holds the full commands, so it is reset before the reload. The expectations
    // below then show that the PIN is put back from what the files hold.
    ResetAllSitesSettings();
    ASSERT_TRUE(LoadAllSitesSettings(CString(allSitesPath.string())));
    ASSERT_TRUE(LoadSiteSettings(CString(path.string())));
    EXPECT_EQ(gSite.RoverCellPhone.initCommand, CString(c.inForce));
    EXPECT_EQ(gAllSites.RoverCellPhone.initCommand, CString(c.kept));
    CloseSiteSettings();
    CloseAllSitesFile();
  }
  ResetAllSitesSettings();
}

// Each site keeps a data-link password of its own: opening A, then B, then A again puts A's in
// force, also for a site whose own file still held its password (an older site) and one with
// none; no site's file holds one afterwards, and the installation's only scrambled.
TEST_F(Site, EachSiteKeepsItsOwnDataLinkPassword) {
  OpenInstallation();
  const fs::path root = marvek::testing::MakeTempSubdir("sites");
  for (const char* name : {"North", "South"}) fs::create_directories(root / name);
  // Gives the path of a site's file in the form LoadSiteSettings takes. The steps go by folder
  // name, which is what sets these sites apart.
  auto site = [&](const char* name) { return CString((root / name / "Site.ini").string()); };
  WriteFile(root / "Older" / "Site.ini", "[ZORL]\r\nAPN=older.apn\r\nUsername=o\r\nPassword=older-secret\r\n");
  ASSERT_TRUE(LoadSiteSettings(site("North")));
  EXPECT_EQ(gAllSites.ZORL.Password, CString());
  ASSERT_TRUE(SetSiteZorlPassword(CString(u"north-secret")));
  // Opens South while North is still open. North's password has to leave gAllSites at this point,
  // or South would appear to have it.
  ASSERT_TRUE(LoadSiteSettings(site("South")));
  EXPECT_EQ(gAllSites.ZORL.Password, CString()) << "South has none of its own";
  ASSERT_TRUE(SetSiteZorlPassword(CString(u"south s\u00e9cret")));
  // Older comes up twice on purpose. The first visit finds its password in the site's own file and
  // moves it out; the second can find it only in what the installation has kept for that site. The
  // accented letter shows that a password beyond ASCII survives as well.
  struct Step {
    const char* site;
    const char16_t* password;
  } const steps[] = {{"North", u"north-secret"}, {"Older", u"older-secret"}, {"South", u"south s\u00e9cret"},
                     {"North", u"north-secret"}, {"Older", u"older-secret"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.site);
    ASSERT_TRUE(LoadSiteSettings(site(step.site)));
    EXPECT_EQ(gAllSites.ZORL.Password, CString(step.password));
  }
  // A new start reads the same.
  CloseSiteSettings();
  CloseAllSitesFile();
  ResetAllSitesSettings();
  ASSERT_TRUE(LoadAllSitesSettings(CString(allSitesPath.string())));
  ASSERT_TRUE(LoadSiteSettings(site("South")));
  EXPECT_EQ(gAllSites.ZORL.Password, CString(u"south s\u00e9cret"));
  const std::string all = AllSitesFile();
  for (const char* name : {"North", "South", "Older"}) {
    const std::string text = ReadFile(root / name / "Site.ini");
    EXPECT_EQ(text.find("secret"), std::string::npos) << name << ": " << text;
  }
  EXPECT_EQ(all.find("secret"), std::string::npos) << all;
  // The move takes out the password and leaves the neighbouring keys of the section in place.
  EXPECT_NE(ReadFile(root / "Older" / "Site.ini").find("APN=older.apn"), std::string::npos);
}

// An installation of an earlier version kept one data-link password for every site: the first
// site opened without one of its own takes it, and the installation's plain copy goes.
TEST_F(Site, TheOneEarlierPasswordGoesToTheFirstSiteOpened) {
  OpenInstallation("[Units]\r\nDefaultDistance=0\r\nDefaultAngle=0\r\n[ZORL]\r\nPassword=earlier-secret\r\n");
  const fs::path root = marvek::testing::MakeTempSubdir("sites");
  for (const char* name : {"First", "Second"}) fs::create_directories(root / name);
  ASSERT_TRUE(LoadSiteSettings(CString((root / "First" / "Site.ini").string())));
  EXPECT_EQ(gAllSites.ZORL.Password, CString(u"earlier-secret"));
  ASSERT_TRUE(LoadSiteSettings(CString((root / "Second" / "Site.ini").string())));
  // The earlier password is handed over once. Second opens without one even though First has just
  // used it.
  EXPECT_EQ(gAllSites.ZORL.Password, CString());
  // Going back to First shows that the password was stored for that site and did not simply stay
  // in memory.
  ASSERT_TRUE(LoadSiteSettings(CString((root / "First" / "Site.ini").string())));
  EXPECT_EQ(gAllSites.ZORL.Password, CString(u"earlier-secret"));
  EXPECT_EQ(AllSitesFile().find("earlier-secret"), std::string::npos) << AllSitesFile();
}

TEST_F(Site, HeightsFallBackToTheInstallation) {
  OpenInstallation("[Units]\r\nDefaultDistance=0\r\n[GPS]\r\nWalkingHeight=1.8\r\nDrivingHeight=2.4\r\n"
                   "[TotalStation]\r\nStandingHeight=1.6\r\nDRTargetHeight=0\r\n");
  ASSERT_TRUE(LoadFresh());
  // Slot 1 is the GPS walking height and slot 0 the driving height. The site has neither, so both
  // come from the installation. The current target height does the same with the standing height,
  // since the reflectorless mode is off.
  EXPECT_DOUBLE_EQ(GetSlotHeight(1), 1.8);
  EXPECT_DOUBLE_EQ(GetSlotHeight(0), 2.4);
  EXPECT_DOUBLE_EQ(GetCurrentTargetHeight(), 1.6);

  program.slot = 1;
  // The setter writes the height to the site and to the installation, and slot 1 being in use
  // sends it on to the antenna.
  ASSERT_TRUE(SetSiteGpsWalkingHeight(2.0));
  EXPECT_DOUBLE_EQ(GetSlotHeight(1), 2.0);
  EXPECT_EQ(program.antennaHeights, std::vector<double>{2.0});
  EXPECT_TRUE(Has(File(), "WalkingHeight=2.000000"));
  EXPECT_TRUE(Has(AllSitesFile(), "WalkingHeight=2.000000"));

  // A height cleared on the site falls back, and the installation keeps its value for every site.
  program.slot = 0;
  ASSERT_TRUE(SetSiteGpsDrivingHeight(3.0));
  // Clearing the height sends 3.0 again: the site's value is now null, so the height in force is
  // the installation's, which the call before had set to 3.0. The null itself is not passed on to
  // the installation.
  ASSERT_TRUE(SetSiteGpsDrivingHeight(kNullValue));
  EXPECT_EQ(program.antennaHeights, (std::vector<double>{2.0, 3.0, 3.0}));
  EXPECT_DOUBLE_EQ(gAllSites.GPS.DrivingHeight, 3.0);

  // The reflectorless height serves both reflectorless slots and the current target height.
  program.reflectorless = true;
  program.slot = 9;
  // With the reflectorless mode on, the current target height is DRTargetHeight, and slot 9 being
  // in use passes it to the instrument.
  ASSERT_TRUE(SetCurrentTargetHeight(0.25));
  EXPECT_DOUBLE_EQ(gSite.TotalStation.DRTargetHeight, 0.25);
  EXPECT_DOUBLE_EQ(GetCurrentTargetHeight(), 0.25);
  EXPECT_EQ(program.targetHeights, std::vector<double>{0.25});
  program.reflectorless = false;
  // With the mode off the same call changes StandingHeight instead. The slot is still 9, so the
  // instrument is not told.
  ASSERT_TRUE(SetCurrentTargetHeight(1.7));
  EXPECT_DOUBLE_EQ(gSite.TotalStation.StandingHeight, 1.7);
  EXPECT_EQ(program.targetHeights.size(), 1u);  // slot 4 is not in use
  EXPECT_TRUE(IsNullValue(GetSlotHeight(10)));
}

TEST_F(Site, LoadModifySaveRoundTrip) {
  OpenInstallation();
  // Starts from a file with a few values of its own, to show that the many setters below leave
  // them alone: StakeoutPoint is still S4 after the final reload.
  ASSERT_TRUE(Load("[PointName]\r\nStakeoutPoint=S4\r\n[Scanning]\r\nMinDistance=1.25\r\n"
                   "[AutomatedMeasurements]\r\nPointList=M1,M2,M3\r\nNumOfPoints=3\r\n"));
  EXPECT_EQ(gSite.PointName.StakeoutPoint, CString(u"S4"));
  EXPECT_EQ(gSite.Scanning.MinDistance, 1.25);
  CStringArray names;
  GetSiteMonitoringPoints(names);
  ASSERT_EQ(names.GetSize(), 3);
  EXPECT_EQ(names[2], CString(u"M3"));

  EXPECT_TRUE(SetCorrectionOptionsSet());
  EXPECT_TRUE(SetAskedRecalibration());
  EXPECT_TRUE(ClearWrongPROUnits());
  // Setting the horizontal tolerance also stores LocGpsToleranceSet=1. The vertical one is not set
  // here and reads 0.5 after the reload.
  EXPECT_TRUE(SetSiteLocGpsHorzTolerance(0.2));
  EXPECT_TRUE(SetSiteSetting(gSite.Calibration.LocGpsCalType, 2));
  EXPECT_TRUE(SetSiteSetting(gSite.ZORL.APN, CString(u"apn word")));
  EXPECT_TRUE(SetSiteSetting(gSite.ZORL.RadioTransmit, false));
  EXPECT_TRUE(SetSiteSetting(gSite.Arvelo.BenchTime, 5));
  EXPECT_TRUE(SetDrawContours(false));
  EXPECT_TRUE(SetSiteDisplayFlag(gSite.Display.DrawGuideArrow, false));
  EXPECT_TRUE(SetSiteDisplayFlag(gSite.Display.PointDescs, true));
  // Three display calls lead to two redraws. The contours need the whole map, and the 0 shows that
  // the flag had changed before it was redrawn.
  EXPECT_EQ(program.redraws, (std::vector<std::string>{"map 0", "plan views"}));
  // SetSiteDisplayFlag accepts members of the Display group and refuses a flag from another group
  // with false.
  EXPECT_FALSE(SetSiteDisplayFlag(gSite.Warnings.WrongPROUnits, true));
  // Keys only the file sets are refused.
  EXPECT_FALSE(SetSiteSetting(gSite.Receiver.ReceiverType, CString(u"R10")));
  EXPECT_FALSE(SetSiteSetting(gSite.ZORL.CMRType, 3));
  const std::string text = File();
  // The key in the file has exactly this spelling. Sites already on disk are read by it, so the
  // text here must match the stored key letter for letter.
  EXPECT_TRUE(Has(text, "CorrecitonOptionsSet=1")) << text;
  EXPECT_TRUE(Has(text, "LocGpsToleranceSet=1")) << text;
  // A refused setter must not add its key to the file either.
  EXPECT_EQ(text.find("ReceiverType"), std::string::npos);

  ASSERT_TRUE(Reload());
  EXPECT_TRUE(gSite.TotalStation.CorrecitonOptionsSet);
  EXPECT_TRUE(gSite.Calibration.AskedRecalibration);
  EXPECT_FALSE(gSite.Warnings.WrongPROUnits);
  EXPECT_DOUBLE_EQ(gSite.Calibration.LocGpsHorzTolerance, 0.2);
  EXPECT_DOUBLE_EQ(gSite.Calibration.LocGpsVertTolerance, 0.5);
  EXPECT_EQ(gSite.Calibration.LocGpsCalType, 2);
  EXPECT_EQ(gSite.ZORL.APN, CString(u"apn word"));
  EXPECT_FALSE(gSite.ZORL.RadioTransmit);
  EXPECT_EQ(gSite.Arvelo.BenchTime, 5);
  EXPECT_FALSE(gSite.Display.DrawContours);
  EXPECT_FALSE(gSite.Display.DrawGuideArrow);
  EXPECT_TRUE(gSite.Display.PointDescs);
  EXPECT_EQ(gSite.PointName.StakeoutPoint, CString(u"S4"));
  // Its owner alone may read the file.
  EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(Site, CalibrationListThroughTheSiteFile) {
  OpenInstallation();
  // The second point has only a name, yet NumOfPoints=2 keeps it in the list with null
  // coordinates. A missing UseHoriz0 reads as true beside the explicit UsePoint0=0.
  ASSERT_TRUE(Load("[CalibrationPointList]\r\nCalibrationValid=1\r\nNumOfPoints=2\r\n"
                   "PointName0=A\r\nNorthing0=100\r\nEasting0=200\r\nElevation0=10\r\nLatitude0=0.7\r\n"
                   "Longitude0=-1.4\r\nHeight0=50\r\nUsePoint0=0\r\nPointName1=B\r\n"));
  EXPECT_TRUE(gSiteCalibrationValid);
  std::vector<CalibrationPoint> points;
  GetSiteCalibrationPoints(points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_FALSE(points[0].usePoint);
  EXPECT_TRUE(points[0].useHoriz);
  EXPECT_DOUBLE_EQ(points[0].latitude, 0.7);
  // A point whose coordinates are missing can never calibrate on latitude 0 / longitude 0.
  EXPECT_TRUE(IsNullValue(points[1].latitude));
  EXPECT_TRUE(IsNullValue(points[1].northing));
  CloseSiteSettings();
  // Closing the site empties the list. The vector still had two points from before, so finding it
  // empty also shows that the getter replaces its content instead of adding to it.
  GetSiteCalibrationPoints(points);
  EXPECT_TRUE(points.empty());
}

// ---- GNSS set-up ---------------------------------------------------------------------------------

TEST_F(Site, GuardedBlocksAndRanges) {
  // A coordinate in the file counts only when the flag of its block is 1: Latitude=0.5 under
  // HasLLH=0 reads as null. The correction method has an upper limit, so 12 is kept while 13 falls
  // back to 0.
  struct Case {
    const char* file;
    bool baseLatitudeSet, baseNorthingSet, fromRoverSet, seedingSet;
    int correctionMethod;
  } const cases[] = {
      {"[BaseStation]\r\nHasLLH=0\r\nLatitude=0.5\r\nHasNEZ=0\r\nNorthing=10\r\n"
       "[LastRoverSetup]\r\nCorrectionMethod=12\r\n",
       false, false, false, false, 12},
      {"[BaseStation]\r\nHasLLH=1\r\nLatitude=0.5\r\nHasNEZ=1\r\nNorthing=10\r\n"
       "[BaseStationFromRover]\r\nHasLLH=1\r\nBaseLatitude=0.5\r\n"
       "[Arvelo]\r\nHasLastPosForSeeding=1\r\nLastPosLatitude=0.5\r\n[LastRoverSetup]\r\nCorrectionMethod=13\r\n",
       true, true, true, true, 0},
      {"[BaseStationFromRover]\r\nHasLLH=0\r\nBaseLatitude=0.5\r\n"
       "[Arvelo]\r\nHasLastPosForSeeding=0\r\nLastPosLatitude=0.5\r\nLastPosSigmaN=0.3\r\n",
       false, false, false, false, 0},
  };
  OpenInstallation();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(Load(c.file));
    EXPECT_EQ(!IsNullValue(gSite.BaseStation.Latitude), c.baseLatitudeSet);
    EXPECT_EQ(!IsNullValue(gSite.BaseStation.Northing), c.baseNorthingSet);
    EXPECT_EQ(!IsNullValue(gSite.BaseStationFromRover.BaseLatitude), c.fromRoverSet);
    EXPECT_EQ(!IsNullValue(gSite.Arvelo.LastPosLatitude), c.seedingSet);
    // Holds even for the row that stores LastPosSigmaN=0.3, because HasLastPosForSeeding is 0
    // there and the sigmas are skipped together with the position.
    EXPECT_EQ(gSite.Arvelo.LastPosSigmaN, 0.0);
    EXPECT_EQ(gSite.LastRoverSetup.CorrectionMethod, c.correctionMethod);
    CloseSiteSettings();
  }
}

TEST_F(Site, PositionBlocksWriteTheirFlags) {
  OpenInstallation();
  ASSERT_TRUE(LoadFresh());
  ASSERT_TRUE(SetSiteBaseStationLLH(CLocation(0.75, -1.5, 312.25)));
  // The x of a CLocation is the easting and y the northing, so 5000 and 7000 appear in that sense
  // in the file, although the setter's name begins with the northing.
  ASSERT_TRUE(SetSiteBaseStationNEZ(CLocation(5000.0, 7000.0, 12.5)));
  std::string text = File();
  EXPECT_TRUE(Has(text, "HasLLH=1")) << text;
  EXPECT_TRUE(Has(text, "Latitude=0.750000000000")) << text;
  EXPECT_TRUE(Has(text, "Height=312.25000000")) << text;
  EXPECT_TRUE(Has(text, "Northing=7000.000000")) << text;
  EXPECT_TRUE(Has(text, "Easting=5000.000000")) << text;
  ASSERT_TRUE(Reload());
  EXPECT_DOUBLE_EQ(gSite.BaseStation.Longitude, -1.5);
  EXPECT_DOUBLE_EQ(gSite.BaseStation.Northing, 7000.0);

  // One missing coordinate voids the whole block: the latitude 0.75 is dropped too, the flag
  // becomes 0 and the values are stored empty. Half a position could otherwise be taken for a real
  // one.
  ASSERT_TRUE(SetSiteBaseStationLLH(CLocation(0.75, kNullValue, 312.25)));
  EXPECT_TRUE(IsNullValue(gSite.BaseStation.Latitude));
  // Without a position the sigmas have no meaning, so 0.1, 0.2 and 0.3 are stored as zeros rather
  // than kept.
  ASSERT_TRUE(SetSiteLastSeedingPosition(CLocation(kNullValue, kNullValue, kNullValue), 0.1, 0.2, 0.3));
  text = File();
  // Including the section line shows that the flag is the first key of [BaseStation] and not one
  // of the same name in another section.
  EXPECT_TRUE(Has(text, "[BaseStation]\r\nHasLLH=0")) << text;
  EXPECT_TRUE(Has(text, "Latitude=")) << text;
  EXPECT_TRUE(Has(text, "Longitude=")) << text;
  EXPECT_TRUE(Has(text, "HasLastPosForSeeding=0")) << text;
  EXPECT_TRUE(Has(text, "LastPosHeight=")) << text;
  EXPECT_TRUE(Has(text, "LastPosSigmaN=0.00000000")) << text;
  EXPECT_TRUE(Has(text, "LastPosSigmaU=0.00000000")) << text;
  ASSERT_TRUE(Reload());
  EXPECT_TRUE(IsNullValue(gSite.BaseStation.Height));
  // The two flags are independent: voiding the latitude block leaves the grid coordinates set
  // earlier valid.
  EXPECT_FALSE(gSite.BaseStation.HasLLH);
  EXPECT_TRUE(gSite.BaseStation.HasNEZ);

  ASSERT_TRUE(SetSiteLastSeedingPosition(CLocation(0.1, 0.2, 30.0), 0.01, 0.02, 0.03));
  ASSERT_TRUE(SetSiteBaseFromRoverLLH(CLocation(0.3, 0.4, 5.0)));
  ASSERT_TRUE(Reload());
  EXPECT_DOUBLE_EQ(gSite.Arvelo.LastPosSigmaE, 0.02);
  EXPECT_DOUBLE_EQ(gSite.Arvelo.LastPosHeight, 30.0);
  EXPECT_DOUBLE_EQ(gSite.BaseStationFromRover.BaseHeight, 5.0);
}

TEST_F(Site, GroupSettersWriteInTheirOrder) {
  OpenInstallation();
  ASSERT_TRUE(LoadFresh());
  // The three sigmas are passed as N, E, U but written as E, N, U, so 0.2 comes first in the file.
  // Using different numbers makes a swap visible.
  ASSERT_TRUE(SetSiteArveloBenching(1, 2, 3, 0.1, 0.2, 0.3, 1e-9, 2e-9, 0.5, 4));
  ASSERT_TRUE(SetSiteMoveBase(CLocation(0.5, 0.6, 70.0), u"B2", u"BASE"));
  const std::string text = File();
  // The offsets in latitude and longitude have twenty decimals because they are tiny: with the six
  // decimals of the other offsets, 1e-9 would be stored as zero.
  EXPECT_NE(text.find("[Arvelo]\r\nBenchOffsetX=1.000000\r\nBenchOffsetY=2.000000\r\nBenchOffsetZ=3.000000\r\n"
                      "OffsetSigmaE=0.200000\r\nOffsetSigmaN=0.100000\r\nOffsetSigmaU=0.300000\r\nMeasureMethod=4\r\n"
                      "BenchOffsetLat=0.00000000100000000000\r\nBenchOffsetLng=0.00000000200000000000\r\n"
                      "BenchOffsetHt=0.500000\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[MoveBase]\r\nLatitude=0.500000000000\r\nLongitude=0.600000000000\r\nHeight=70.00000000\r\n"
                      "PointName=B2\r\nPointCode=BASE\r\n"),
            std::string::npos)
      << text;

  // Texts of the last rover set-up are written only when they differ.
  ASSERT_TRUE(SetSiteLastRoverText(gSite.LastRoverSetup.SerialNum, u"SN1"));
  const auto written = fs::last_write_time(path);
  // Moves the file's time back by an hour, so that a rewrite would show even where file times are
  // coarse. The equal text below must leave this time untouched.
  fs::last_write_time(path, written - std::chrono::hours(1));
  ASSERT_TRUE(SetSiteLastRoverText(gSite.LastRoverSetup.SerialNum, u"SN1"));
  EXPECT_EQ(fs::last_write_time(path), written - std::chrono::hours(1));
  // The setter serves the texts of LastRoverSetup and refuses a variable from another group.
  EXPECT_FALSE(SetSiteLastRoverText(gSite.ZORL.APN, u"x"));
}

// A modem field comes from the site's file if the key is there, then from the installation, then
// from the default. Here the dial command is the site's, the phone number 555-1 the installation's
// and ATZ the default.
TEST_F(Site, SiteModemsFollowTheInstallation) {
  OpenInstallation("[Units]\r\nDefaultDistance=0\r\n[CellPhones]\r\nBasePhoneNumber=555-1\r\n");
  ASSERT_TRUE(Load("[CellPhones]\r\nBaseDialCommand=ATDT\r\nRoverBaudRate=9600\r\n"));
  EXPECT_EQ(gSite.BaseCellPhone.phoneNumber, CString(u"555-1"));
  EXPECT_EQ(gSite.BaseCellPhone.dialCommand, CString(u"ATDT"));
  EXPECT_EQ(gSite.BaseCellPhone.initCommand, CString(u"ATZ"));
  EXPECT_EQ(gSite.RoverCellPhone.baudRate, 9600);

  CellPhoneSettings rover = gSite.RoverCellPhone;
  rover.phoneNumber = u"777";
  // The false selects the rover's modem. The whole record goes to the installation too, which is
  // why the baud rate 9600, until now known only to the site, appears there as well.
  ASSERT_TRUE(SetSiteCellPhone(false, rover));
  EXPECT_TRUE(Has(File(), "RoverPhoneNumber=777"));
  EXPECT_TRUE(Has(AllSitesFile(), "RoverPhoneNumber=777"));
  EXPECT_EQ(gAllSites.RoverCellPhone.baudRate, 9600);
}

TEST_F(Site, PositionCheck) {
  OpenInstallation();
  ASSERT_TRUE(Load("[GPS]\r\nUseGpsPositionCheck=0\r\n"));
  EXPECT_TRUE(gSite.GPS.UseGpsPositionCheck);  // every load starts with the check on

  ASSERT_FALSE(gAllSites.GPS.UseLowAccuracyCriteria);
  // Switching the check off turns the low-accuracy criteria on and remembers what they were, so
  // that switching it on again can give the old value back.
  SetSiteGpsPositionCheck(false);
  EXPECT_TRUE(gAllSites.GPS.UseLowAccuracyCriteria);
  SetSiteGpsPositionCheck(false);  // switched off twice: the value to give back is still false
  SetSiteGpsPositionCheck(true);
  EXPECT_FALSE(gAllSites.GPS.UseLowAccuracyCriteria);
  EXPECT_TRUE(Has(File(), "UseGpsPositionCheck=1"));

  // A choice made while the check is on is not undone by closing the site.
  SetSetting(gAllSites.GPS.UseLowAccuracyCriteria, true);
  // The check is on at this point, so there is no remembered value to give back and the user's own
  // true survives the closing.
  CloseSiteSettings();
  EXPECT_TRUE(gAllSites.GPS.UseLowAccuracyCriteria);

  // Closing switches the check back on.
  SetSetting(gAllSites.GPS.UseLowAccuracyCriteria, false);
  ASSERT_TRUE(LoadFresh());
  SetSiteGpsPositionCheck(false);
  // Closes with the check still off. The closing itself must restore the criteria to false and
  // switch the check on, so that one site's exception does not carry over to the next.
  CloseSiteSettings();
  EXPECT_FALSE(gAllSites.GPS.UseLowAccuracyCriteria);
  EXPECT_TRUE(gSite.GPS.UseGpsPositionCheck);
}

}  // namespace
