/*
 * Checks the installation-wide settings by loading small INI texts from a temporary folder,
 * calling setters, and comparing three places: the global gAllSites, the keys in the file and the
 * calls that reach a recording hook object. The settings, the open file and the hook pointer are
 * process-wide, so the fixture installs its hooks and resets the variables before a case, then
 * closes the file and removes the hooks after it. Cases that prove persistence close the file,
 * reset the variables and load again, so that a value found afterwards comes from disk and not
 * from memory. Injected file operations count or fail the renames that put new file content in
 * place. The last two tests stand outside the fixture and set up and tidy away what they use
 * themselves.
 */
#include "app/foundation/settings/AllSitesSettings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SettingsTable.h"
#include "app/foundation/values/Location.h"
#include "common/files/IniFile.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::FaultInjectingFileOps;
using marvek::FileOps;
using marvek::testing::ReadFile;
using marvek::testing::TempDir;
using marvek::testing::WriteFile;

CString Text(const fs::path& path) { return CString(path.string()); }

// Records what the setters hand to other subsystems.
class RecordingHooks : public marvek::settings::SettingsHooks {
 public:
  // The getters answer from the public fields below, so a case poses as another document or height
  // slot by assigning a field. The setters only record: telling this object a distance unit does
  // not change what DocumentDistanceUnit returns.
  bool IsSiteOpen() override { return siteOpen; }
  int DocumentDistanceUnit() override { return documentUnit; }
  void SetDocumentDistanceUnit(int u) override { Note("distance unit", u); }
  void SetDocumentAngleUnit(int u) override { Note("angle unit", u); }
  void SetDocumentAzimuthOrigin(int o) override { Note("azimuth origin", o); }
  void SetCurrentStationFormat(int f) override { Note("station format", f); }
  int CurrentHeightSlot() override { return slot; }
  void ApplyRoverAntennaHeight(double h) override { Note("antenna height", h); }
  void SetTargetHeight(double h) override { Note("target height", h); }
  void SetInstrumentHeight(double h) override { Note("instrument height", h); }
  void SetManualShotEdmMode(int m) override { Note("manual edm mode", m); }
  CString DefaultBatteryTypeName() override { return u"Li-Ion"; }
  // The separating space is recorded even when the name is empty, which is why the
  // fresh-installation case looks for "select target " with a trailing space.
  void SelectTargetType(const CString& name) override { calls.push_back("select target " + name.ToUtf8()); }
  void PauseAutoDetect() override { calls.push_back("pause"); }
  void ResumeAutoDetect() override { calls.push_back("resume"); }
  // The code becomes part of the recorded text, so code 5 with value 1 is found as "notify 5 1".
  void BroadcastNotify(int code, int value) override { Note("notify " + std::to_string(code), value); }

  // Formats through a stream with its default precision, so 1.8 is recorded as "1.8" and 1.55 as
  // "1.55", not with the six decimals of std::to_string. Expected strings must use that short
  // form.
  template <class T>
  void Note(const std::string& what, T value) {
    std::ostringstream s;
    s << what << " " << value;
    calls.push_back(s.str());
  }
  // Matches a whole recorded string and says nothing of order or repetition. Cases that depend on
  // those compare the calls vector itself.
  bool Called(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  bool siteOpen = false;
  int documentUnit = 0;
  // A case sets this to the height slot in use, such as 0 or 9 in SetterSideEffects. The setter
  // for the height of a slot that is not in use stores its value without calling a hook.
  int slot = -1;
  std::vector<std::string> calls;
};

struct AllSites : ::testing::Test {
  // The hooks go in before a case loads anything, because loading already calls them:
  // FreshInstallationWritesTheGoldenFile finds "manual edm mode 0" straight after its load.
  void SetUp() override {
    marvek::settings::SetSettingsHooks(&hooks);
    ResetAllSitesSettings();
  }
  // The hooks object is a member of the fixture and dies with it, so the global pointer has to be
  // cleared here. Closing the file lets the next case open its own.
  void TearDown() override {
    CloseAllSitesFile();
    marvek::settings::SetSettingsHooks(nullptr);
  }
  // Replaces the whole file and then loads it. It neither closes a file that is open nor resets
  // the variables, so cases that call it in a loop do both themselves between rounds.
  bool Load(const std::string& content) {
    WriteFile(path, content);
    return LoadAllSitesSettings(Text(path));
  }
  // Asks the INI object instead of gAllSites, so it shows what a setter handed to the file. The
  // fallback text separates an absent key from one stored with an empty value, which is the form a
  // null number takes.
  CString Stored(const char16_t* section, const char16_t* key) {
    return AllSitesIniFile().GetString(section, key, u"<missing>");
  }

  // The initialiser names the file without creating it. The fresh-installation case relies on
  // that, since it expects the load to succeed and to write the file itself.
  fs::path path = marvek::testing::MakeTempSubdir("all-sites") / "AllSites.ini";  // no file of an earlier case
  RecordingHooks hooks;
};

// Loading a path with no file counts as a first start: the load succeeds, fills gAllSites with
// defaults and writes them out. The final comparison covers the full text, so a change of key
// order, decimals or line ends shows up as well as a changed default.
TEST_F(AllSites, FreshInstallationWritesTheGoldenFile) {
  ASSERT_TRUE(LoadAllSitesSettings(Text(path)));
  EXPECT_TRUE(IsFirstStart());
  // The value -1 goes together with IsFirstStart being true; once a file gives DefaultDistance=1,
  // as in LoadRules, IsFirstStart is false.
  EXPECT_EQ(gAllSites.Units.DefaultDistance, -1);
  // With no earlier session on record, the shutdown counts as proper, so a first start is not
  // mistaken for a restart after a crash.
  EXPECT_TRUE(gAllSites.General.DidAppShutDownProperly);
  EXPECT_DOUBLE_EQ(gAllSites.TotalStation.HorzSetupTol, 0.1);
  EXPECT_DOUBLE_EQ(gAllSites.TotalStation.VertSetupTol, 0.1);
  EXPECT_TRUE(gAllSites.Output.RawData);
  EXPECT_TRUE(gAllSites.TotalStation.IsCustomPPM);
  EXPECT_FALSE(gAllSites.TotalStation.AutoRetrievePressure);
  EXPECT_EQ(gAllSites.Stakeout.DefaultVertStakingMethod, 999);
  EXPECT_TRUE(IsNullValue(gAllSites.Stakeout.HorzTolerance));
  EXPECT_DOUBLE_EQ(gAllSites.TotalStation.Temperature, 22.222222);
  // This is the name RecordingHooks gives from DefaultBatteryTypeName, so the expectation must
  // change together with that method.
  EXPECT_EQ(gAllSites.TsExBatteryTypes.SelectedType, CString(u"Li-Ion"));
  EXPECT_TRUE(hooks.Called("select target "));
  EXPECT_TRUE(hooks.Called("manual edm mode 0"));
  const std::string golden =
      ReadFile(marvek::testing::SourceDir() / "app/foundation/settings/tests/data/AllSites-fresh.ini");
  // Stops the case when the expected text is empty, so that the comparison below has something
  // real to compare with.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(ReadFile(path), golden);
}

// The load hands the stored flag to gAllSites and at once stores 0 in its place. A session that
// ends without MarkCleanShutdown therefore leaves 0 for the next start: stored 1 reads as true
// here, and the second load, with no mark in between, reads as false.
TEST_F(AllSites, CleanShutdownAndCrash) {
  ASSERT_TRUE(Load("[General]\r\nDidAppShutDownProperly=1\r\n"));
  EXPECT_TRUE(gAllSites.General.DidAppShutDownProperly);
  EXPECT_EQ(Stored(u"General", u"DidAppShutDownProperly"), CString(u"0"));
  // The program dies: the next start finds 0.
  CloseAllSitesFile();
  ResetAllSitesSettings();
  ASSERT_TRUE(LoadAllSitesSettings(Text(path)));
  EXPECT_FALSE(gAllSites.General.DidAppShutDownProperly);
  EXPECT_TRUE(MarkCleanShutdown());
  // MarkCleanShutdown also closes the file. The next check therefore reads the bytes on disk, and
  // ReopenAllSitesFile is needed before anything more can be stored.
  EXPECT_FALSE(AllSitesIniFile().IsOpen());
  EXPECT_NE(ReadFile(path).find("DidAppShutDownProperly=1\r\n"), std::string::npos);
  EXPECT_TRUE(ReopenAllSitesFile());
}

// One file mixes values that are taken as they are, values the loader overrides and keys that are
// absent, so the checks below show which rule applies to which key. The text has bare line feeds,
// whereas other cases load CR LF.
TEST_F(AllSites, LoadRules) {
  ASSERT_TRUE(Load(
      "[Units]\nDefaultDistance=1\nDefaultAngle=1\nDefaultPressure=5\n"
      "[Output]\nRawData=0\n"
      "[TotalStation]\nPrismType=16\nCustomPPM=0\n"
      "[TsSetup]\nValid=0\nStationLocX=100\nStationLocY=200\nStationName=S1\n"
      "[VRS]\nNumOfServers=3\nServer0=a\nServer1=\nServer2=c\n"
      "[CellPhones]\nBasePhoneNumber=" + std::string(60, '5') + "\nRoverDialCommand=ATDT\n"
      "[General]\nLastBasicMode=2\n"));
  EXPECT_FALSE(IsFirstStart());
  EXPECT_TRUE(hooks.Called("distance unit 1"));
  EXPECT_TRUE(hooks.Called("angle unit 1"));
  EXPECT_TRUE(hooks.Called("azimuth origin 0"));
  EXPECT_TRUE(hooks.Called("station format 2"));
  // DefaultDistance=1 selects feet and the tolerance is kept in metres: 0.1 ft times 0.3048 is
  // 0.03048. The fresh installation, with no unit chosen, has 0.1 instead.
  EXPECT_DOUBLE_EQ(gAllSites.TotalStation.HorzSetupTol, 0.03048);
  // DefaultAngle=1 selects gons, with 200 gon to pi radians, so 0.0015 gon is about 2.356e-5 rad.
  EXPECT_NEAR(gAllSites.TotalStation.AngleOffsetSetupTol, 0.0015 * 3.141592653589793 / 200, 1e-15);
  // Missing unit codes are written for foot units; a present one is kept.
  EXPECT_EQ(gAllSites.Units.DefaultPressure, 5);
  EXPECT_EQ(gAllSites.Units.DefaultTemperature, 1);
  EXPECT_EQ(Stored(u"Units", u"DefaultTemperature"), CString(u"1"));
  EXPECT_EQ(Stored(u"Units", u"DefaultPressure"), CString(u"5"));
  // The file says 0, yet the loaded value is true; CustomPPM=0 is overridden in the same way
  // below.
  EXPECT_TRUE(gAllSites.Output.RawData);
  // The stored 16 is not accepted and falls back to 0.
  EXPECT_EQ(gAllSites.TotalStation.PrismType, 0);
  EXPECT_TRUE(gAllSites.TotalStation.IsCustomPPM);
  // With Valid=0 the rest of the section is not taken over, so the coordinates 100 and 200 and the
  // name S1 in the file leave null and empty values in memory.
  EXPECT_FALSE(gAllSites.TsSetup.Valid);
  EXPECT_TRUE(IsNullValue(gAllSites.TsSetup.StationLocX));
  EXPECT_TRUE(gAllSites.TsSetup.StationName.IsEmpty());
  CStringArray servers;
  GetVrsServers(servers);
  // NumOfServers is 3, but the empty Server1 is dropped and the list closes up: Server2 arrives at
  // index 1.
  ASSERT_EQ(servers.GetSize(), 2);
  EXPECT_EQ(servers[0], CString(u"a"));
  EXPECT_EQ(servers[1], CString(u"c"));
  // The file holds 60 digits and the loader keeps the first 49. SetBaseCellPhone cuts at the same
  // length, as ListsAndRecords shows.
  EXPECT_EQ(gAllSites.BaseCellPhone.phoneNumber, CString(u'5', 49));
  // The section has no init command or baud rate, so those take the defaults ATZ and 19200 while
  // the dial command that is present is kept.
  EXPECT_EQ(gAllSites.BaseCellPhone.initCommand, CString(u"ATZ"));
  EXPECT_EQ(gAllSites.RoverCellPhone.dialCommand, CString(u"ATDT"));
  EXPECT_EQ(gAllSites.RoverCellPhone.baudRate, 19200);
  EXPECT_EQ(gAllSites.General.LastBasicMode, -1);
}

// Valid=1 lets the section through, and GetTsSetupInfo then returns true and fills its five
// arguments. The text has no StationLocZ, which shows that a missing height reads as null rather
// than 0 and does not spoil the set-up.
TEST_F(AllSites, ValidSetupLoads) {
  ASSERT_TRUE(Load("[TsSetup]\nValid=1\nStationLocX=100\nStationLocY=200\nBacksightLocX=1\nBacksightLocY=2\n"
                   "StationName=S1\nAdjustHA=0.1234567891\n"));
  CLocation station, backsight;
  CString stationName, backsightName, serial;
  EXPECT_TRUE(GetTsSetupInfo(station, backsight, stationName, backsightName, serial));
  EXPECT_EQ(station.x, 100);
  EXPECT_EQ(stationName, CString(u"S1"));
  EXPECT_TRUE(IsNullValue(station.z));
  EXPECT_DOUBLE_EQ(gAllSites.TsSetup.AdjustHA, 0.1234567891);
}

// SetSetting finds the key from the variable it is given, so callers pass the member of gAllSites
// itself and not a copy. The number of decimals belongs to the key: AdjustHA is stored with ten
// and SlopePercentRadioTolerance with three.
TEST_F(AllSites, SettersWriteTheirKeysWithTheirDecimals) {
  ASSERT_TRUE(Load(""));
  EXPECT_TRUE(SetSetting(gAllSites.GPS.UsePellum, true));
  EXPECT_TRUE(SetSetting(gAllSites.TsSetup.AdjustHA, 0.5));
  EXPECT_TRUE(SetSetting(gAllSites.Display.SlopePercentRadioTolerance, 2.0));
  EXPECT_TRUE(SetSetting(gAllSites.Stakeout.HorzTolerance, kNullValue));
  EXPECT_TRUE(SetSetting(gAllSites.Operator.Name, CString(u"Ana")));
  EXPECT_TRUE(SetSetting(gAllSites.VersionCheck.ShowWarning, false));
  EXPECT_TRUE(SetSetting(gAllSites.Units.DefaultAngle, 1));
  EXPECT_EQ(Stored(u"GPS", u"UsePellum"), CString(u"1"));
  EXPECT_EQ(Stored(u"TsSetup", u"AdjustHA"), CString(u"0.5000000000"));
  EXPECT_EQ(Stored(u"Display", u"SlopePercentRadioTolerance"), CString(u"2.000"));
  // A null number is stored as a key with an empty value. The key exists, otherwise Stored would
  // answer "<missing>".
  EXPECT_EQ(Stored(u"Stakeout", u"HorzTolerance"), CString(u""));
  EXPECT_EQ(Stored(u"Operator", u"Name"), CString(u"Ana"));
  EXPECT_EQ(Stored(u"VersionCheck", u"ShowWarning"), CString(u"0"));
  // A local variable belongs to no key, so SetSetting refuses it and returns false.
  int notAKey = 0;
  EXPECT_FALSE(SetSetting(notAKey, 1));
  // A null double reads back as null.
  ResetAllSitesSettings();
  // The variables were reset before this, so Ana and the null tolerance below can only have come
  // from the file.
  CloseAllSitesFile();
  ASSERT_TRUE(LoadAllSitesSettings(Text(path)));
  EXPECT_TRUE(IsNullValue(gAllSites.Stakeout.HorzTolerance));
  EXPECT_EQ(gAllSites.TsSetup.AdjustHA, 0);  // not read: the set-up is not valid
  EXPECT_EQ(gAllSites.Operator.Name, CString(u"Ana"));
}

// The caster's password of the last correction stream and the instrument's PIN are kept
// scrambled (the expected forms by Python: each byte rotated left by two bits, as hex): the stream
// text keeps an empty password entry in its place, and memory holds the text the receiver library
// takes. An earlier version's plain values move out when the file is read.
TEST_F(AllSites, TheCasterPasswordAndThePinAreKeptScrambled) {
  // A semicolon within the password is written twice. The entry therefore runs on over ";;1" up to
  // the next single semicolon, which is why the stored stream further down goes straight from
  // "Pwd=;" to "Stream=MOUNT".
  const CString stream = u"Type=1;Server=caster.example;Port=2101;User=rover;Pwd=caster pw;;1;Stream=MOUNT";
  // An empty file text marks the round in which the setters supply the values. The other round
  // starts from plain values, calls no setter and expects the load alone to convert them.
  struct Case {
    const char* what;
    std::string file;
  } const cases[] = {
      {"set by the program", ""},
      {"an earlier version's plain values",
       "[TotalStation]\r\nBluetoothDevicePin=4321\r\n[VRS]\r\nLastStreamSettings="
       "Type=1;Server=caster.example;Port=2101;User=rover;Pwd=caster pw;;1;Stream=MOUNT\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAllSitesSettings();
    ASSERT_TRUE(Load(c.file));
    if (c.file.empty()) {
      ASSERT_TRUE(SetSetting(gAllSites.VRS.LastStreamSettings, stream));
      ASSERT_TRUE(SetSetting(gAllSites.TotalStation.BluetoothDevicePin, CString(u"4321")));
    }
    EXPECT_EQ(gAllSites.VRS.LastStreamSettings, stream);
    EXPECT_EQ(gAllSites.TotalStation.BluetoothDevicePin, CString(u"4321"));
    // Reads the bytes on disk instead of asking the INI object, since the point is what the file
    // itself reveals. The checks just above found the complete values in memory at the same
    // moment.
    const std::string text = marvek::testing::ReadFile(path);
    EXPECT_EQ(text.find("caster pw"), std::string::npos) << text;
    // The equals sign limits the search to a stored value, so the same digits within some other
    // text do not count.
    EXPECT_EQ(text.find("=4321"), std::string::npos) << text;
    EXPECT_EQ(Stored(u"VRS", u"LastStreamPasswordScrambled"), CString(u"8D178DA978B138B1F19423"));
    EXPECT_EQ(Stored(u"VRS", u"LastStreamSettings"),
              CString(u"Type=1;Server=caster.example;Port=2101;User=rover;Pwd=;Stream=MOUNT"));
    EXPECT_EQ(Stored(u"TotalStation", u"BluetoothDevicePinScrambled"), CString(u"D0CCC8C4"));
    CloseAllSitesFile();
    ResetAllSitesSettings();
    ASSERT_TRUE(LoadAllSitesSettings(Text(path)));
    // This load starts from the scrambled keys, so the full stream shows that the password was put
    // back into its empty entry.
    EXPECT_EQ(gAllSites.VRS.LastStreamSettings, stream);
    EXPECT_EQ(gAllSites.TotalStation.BluetoothDevicePin, CString(u"4321"));
    CloseAllSitesFile();
  }
}

// A SIM PIN in a modem's init command is kept out of the command text the file holds: the file
// keeps the command with an empty PIN and, beside it, the whole command scrambled (the expected
// form by Python: each byte rotated left by two bits, as hex); memory holds the command the modem
// takes. An earlier version's plain command moves out when the file is read.
TEST_F(AllSites, TheModemsSimPinIsKeptScrambled) {
  const CString command = u"AT+CPIN=\"2468\";+CFUN=1";
  struct Case {
    const char* what;
    std::string file;
  } const cases[] = {
      {"set by the program", ""},
      {"an earlier version's plain command", "[CellPhones]\r\nRoverInitCommand=AT+CPIN=\"2468\";+CFUN=1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAllSitesSettings();
    ASSERT_TRUE(Load(c.file));
    if (c.file.empty()) {
      // SetRoverCellPhone takes the whole record, so the case copies the current one and changes a
      // single field; the other fields go back as they were.
      CellPhoneSettings rover = gAllSites.RoverCellPhone;
      rover.initCommand = command;
      ASSERT_TRUE(SetRoverCellPhone(rover));
    }
    EXPECT_EQ(gAllSites.RoverCellPhone.initCommand, command);
    const std::string text = marvek::testing::ReadFile(path);
    EXPECT_EQ(text.find("2468"), std::string::npos) << text;
    // The quotation marks go along with the digits, and what follows the PIN stays readable:
    // AT+CPIN="2468";+CFUN=1 becomes AT+CPIN=;+CFUN=1.
    EXPECT_EQ(Stored(u"CellPhones", u"RoverInitCommand"), CString(u"AT+CPIN=;+CFUN=1"));
    EXPECT_EQ(Stored(u"CellPhones", u"RoverInitCommandScrambled"),
              CString(u"0551AC0D412539F488C8D0D8E088ECAC0D195539F4C4"));
    CloseAllSitesFile();
    ResetAllSitesSettings();
    ASSERT_TRUE(LoadAllSitesSettings(Text(path)));
    EXPECT_EQ(gAllSites.RoverCellPhone.initCommand, command);
    // A command without a PIN leaves nothing scrambled behind.
    CellPhoneSettings plain = gAllSites.RoverCellPhone;
    plain.initCommand = u"AT&F";
    ASSERT_TRUE(SetRoverCellPhone(plain));
    EXPECT_EQ(Stored(u"CellPhones", u"RoverInitCommand"), CString(u"AT&F"));
    // The expected value is empty and not "<missing>": the key stays in the file and its old
    // content is cleared.
    EXPECT_EQ(Stored(u"CellPhones", u"RoverInitCommandScrambled"), CString());
    CloseAllSitesFile();
  }
}

// A rewrite of the file ends in a rename, so the number of renames tells how often it was written.
// The comparison respects case: storing North over North writes nothing, while north over North
// writes once.
TEST_F(AllSites, EqualStringWritesNothing) {
  ASSERT_TRUE(Load("[General]\r\nLastOpenSite=North\r\n"));
  FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  EXPECT_TRUE(SetSetting(gAllSites.General.LastOpenSite, CString(u"North")));
  EXPECT_EQ(ops.CallCount(FileOps::Call::kRename), 0);
  EXPECT_TRUE(SetSetting(gAllSites.General.LastOpenSite, CString(u"north")));
  EXPECT_EQ(ops.CallCount(FileOps::Call::kRename), 1);
}

// Choosing the unit already in force still stores the defaults that go with it, but the document
// is told only of a change. The foot values are kept in metres: 0.1 ft is 0.030480, 2 ft is
// 0.609600 and 15 ft is 4.572000.
TEST_F(AllSites, DistanceUnitSetsTheUnitDefaultsEvenWhenUnchanged) {
  ASSERT_TRUE(Load("[Units]\nDefaultDistance=1\n"));
  // Loading DefaultDistance=1 has already recorded "distance unit 1". Without this the check two
  // lines down would find that earlier call.
  hooks.calls.clear();
  EXPECT_TRUE(SetDefaultDistance(1));
  EXPECT_FALSE(hooks.Called("distance unit 1"));  // unchanged: the document is not told
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* text;
  } cases[] = {
      {u"GPS", u"HorzAccuracy", u"0.030480"},
      {u"GPS", u"LowAccuracyRTKHorzAccuracy", u"0.500000"},
      {u"GPS", u"DefaultVertDistInterval", u"4.572000"},
      {u"GPS", u"WAASVertAccuracy", u"3.000000"},
      {u"Grade", u"DefaultLowTolerance", u"0.030480"},
      {u"Thickness", u"DefaultHighTolerance", u"0.030480"},
      {u"Calibration", u"LocGpsHorzTolerance", u"0.300000"},
      {u"TotalStation", u"VertSetupTol", u"0.030480"},
      {u"Stakeout", u"DualStakeLateralOffset", u"0.609600"},
      {u"Units", u"DefaultTemperature", u"1"},
      {u"Units", u"DefaultPressure", u"2"},
      {u"Units", u"DefaultGridCoord", u"1"},
      {u"Units", u"DefaultAzimuth", u"0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Stored(c.section, c.key), CString(c.text)) << CString(c.key);
  EXPECT_TRUE(SetDefaultDistance(0));
  EXPECT_TRUE(hooks.Called("distance unit 0"));
  EXPECT_EQ(Stored(u"Units", u"DefaultDistance"), CString(u"0"));
  EXPECT_EQ(Stored(u"GPS", u"DefaultHorzDistInterval"), CString(u"5.000000"));
  EXPECT_EQ(Stored(u"Units", u"DefaultPressure"), CString(u"1"));
  // While a site is open the document keeps its own unit, so changing the installation default
  // from 0 to 2 makes no call.
  hooks.siteOpen = true;
  hooks.calls.clear();
  EXPECT_TRUE(SetDefaultDistance(2));
  EXPECT_FALSE(hooks.Called("distance unit 2"));
  // Unit 2 is the US survey foot, 1200/3937 m. A tenth of it differs from 0.03048 by only about
  // 6e-8, so the tolerance has to be this tight to tell units 1 and 2 apart.
  EXPECT_NEAR(gAllSites.GPS.HorzAccuracy, 0.1 * 1200.0 / 3937.0, 1e-12);
}

TEST_F(AllSites, SetterSideEffects) {
  ASSERT_TRUE(Load(""));
  hooks.calls.clear();
  hooks.slot = 0;  // GNSS driving
  // In slot 0 the driving height goes on to the antenna while the walking height is just stored.
  // In slot 9 the same holds for the DR target height and the walking height of the total station,
  // so four setters make two calls.
  SetGpsDrivingHeight(1.8);
  SetGpsWalkingHeight(2.0);
  hooks.slot = 9;
  SetDRTargetHeight(0.1);
  SetTsWalkingHeight(1.5);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"antenna height 1.8", "target height 0.1"}));
  EXPECT_EQ(Stored(u"GPS", u"DrivingHeight"), CString(u"1.800000"));
  EXPECT_EQ(Stored(u"TotalStation", u"WalkingHeight"), CString(u"1.500000"));

  hooks.calls.clear();
  // Setting 0 here reaches no hook. The step to 1 pauses detection, broadcasts and then resumes,
  // and comparing the whole vector fixes that order.
  EXPECT_TRUE(SetLastUsedDeviceType(0));
  EXPECT_TRUE(hooks.calls.empty());
  EXPECT_TRUE(SetLastUsedDeviceType(1));
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"pause", "notify 5 1", "resume"}));
  EXPECT_EQ(Stored(u"General", u"LastUsedDeviceType"), CString(u"1"));

  EXPECT_TRUE(SetLastOpenWO(u"Trench"));
  // This name is accepted with true but not remembered, so the last real work order, Trench,
  // remains.
  EXPECT_TRUE(SetLastOpenWO(u"basic mode internal wo"));
  EXPECT_EQ(gAllSites.General.LastOpenWO, CString(u"Trench"));

  hooks.calls.clear();
  EXPECT_TRUE(SetInstrumentHeight(1.55));
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"instrument height 1.55"}));
  EXPECT_EQ(Stored(u"TsSetup", u"InstrumentHeight"), CString(u"1.550000"));

  EXPECT_TRUE(SetSlopePercentRadioMethod(2, true));
  // Method 2 stores a tolerance of -1, which SlopeWithinPercentRadioTolerance treats as no limit;
  // see the first row of SlopeTolerance.
  EXPECT_EQ(Stored(u"Display", u"SlopePercentRadioTolerance"), CString(u"-1.000"));
  EXPECT_TRUE(SetDefaultStationFormat(0));
  EXPECT_TRUE(hooks.Called("station format 0"));
}

// Goes through three calls: a complete set-up, one at practically the same place, and one with an
// incomplete backsight. The backsight has no height, which is stored as an empty value and does
// not make the set-up invalid.
TEST_F(AllSites, StationSetup) {
  ASSERT_TRUE(Load(""));
  const CLocation station(100, 200, 10);
  const CLocation backsight(150, 250);
  EXPECT_TRUE(SetTsSetupInfo(station, backsight, u"S1", u"B1", u"SN9"));
  EXPECT_EQ(Stored(u"TsSetup", u"Valid"), CString(u"1"));
  EXPECT_EQ(Stored(u"TsSetup", u"StationLocX"), CString(u"100.000000"));
  EXPECT_EQ(Stored(u"TsSetup", u"BacksightLocZ"), CString(u""));
  EXPECT_EQ(Stored(u"TsSetup", u"TsSerialNumber"), CString(u"SN9"));
  {
    FaultInjectingFileOps ops;
    marvek::ScopedFileOps scope(ops);
    // A shift of 0.00001 counts as the same position. The call returns true but writes nothing and
    // ignores the new names, so StationName stays S1.
    EXPECT_TRUE(SetTsSetupInfo(CLocation(100.00001, 200, 10), backsight, u"other", u"names", u"SN9"));
    EXPECT_EQ(ops.CallCount(FileOps::Call::kRename), 0);
    EXPECT_EQ(gAllSites.TsSetup.StationName, CString(u"S1"));
  }
  // A null backsight coordinate makes the set-up invalid. The file gets Valid=0 and keeps its old
  // name S1, while memory already has S2, and GetTsSetupInfo returns false from then on.
  EXPECT_TRUE(SetTsSetupInfo(station, CLocation(150, kNullValue), u"S2", u"B2", u"SN9"));
  EXPECT_EQ(Stored(u"TsSetup", u"Valid"), CString(u"0"));
  EXPECT_EQ(Stored(u"TsSetup", u"StationName"), CString(u"S1"));
  EXPECT_EQ(gAllSites.TsSetup.StationName, CString(u"S2"));
  CLocation s, b;
  CString sn, bn, serial;
  EXPECT_FALSE(GetTsSetupInfo(s, b, sn, bn, serial));
}

TEST_F(AllSites, ListsAndRecords) {
  ASSERT_TRUE(Load(""));
  CStringArray servers;
  servers.Add(u"caster-a");
  servers.Add(u"caster-b");
  EXPECT_TRUE(SetVrsServers(servers));
  EXPECT_EQ(Stored(u"VRS", u"NumOfServers"), CString(u"2"));
  EXPECT_EQ(Stored(u"VRS", u"Server1"), CString(u"caster-b"));
  CellPhoneSettings base;
  // Seventy digits are cut to 49 before they are stored, so the variable and the key agree.
  base.phoneNumber = CString(u'1', 70);
  base.initCommand = u"ATZ";
  base.answerCommand = u"ATA";
  base.dialCommand = u"ATD";
  base.baudRate = 9600;
  EXPECT_TRUE(SetBaseCellPhone(base));
  EXPECT_EQ(gAllSites.BaseCellPhone.phoneNumber, CString(u'1', 49));
  EXPECT_EQ(Stored(u"CellPhones", u"BasePhoneNumber"), CString(u'1', 49));
  EXPECT_EQ(Stored(u"CellPhones", u"BaseBaudRate"), CString(u"9600"));
  EXPECT_TRUE(SetPointSelectionSort(u"P1", 3, false));
  EXPECT_EQ(Stored(u"PointSelectionList", u"SortColumn"), CString(u"3"));
  EXPECT_EQ(Stored(u"PointSelectionList", u"SortAscending"), CString(u"0"));
  EXPECT_EQ(gAllSites.PointSelectionList.name, CString(u"P1"));
  EXPECT_TRUE(SetLineSelectionSort(2, true));
  EXPECT_EQ(Stored(u"LineSelectionList", u"SortColumn"), CString(u"2"));
}

TEST_F(AllSites, SlopeTolerance) {
  struct Case {
    double tolerance;
    double slope;
    bool within;
  } cases[] = {
      {-1, 5, true}, {0.1, 0.05, true}, {0.1, -0.05, true}, {0.1, 0.10004, true}, {0.1, 0.1001, false}, {0, 0.2, false},
  };
  for (const auto& c : cases) {
    gAllSites.Display.SlopePercentRadioTolerance = c.tolerance;
    EXPECT_EQ(SlopeWithinPercentRadioTolerance(c.slope), c.within) << c.tolerance << " " << c.slope;
  }
}

TEST_F(AllSites, FailedWriteIsReportedAndTheFileKept) {
  ASSERT_TRUE(Load("[GPS]\r\nUsePellum=0\r\n"));
  const std::string before = ReadFile(path);
  FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  // Fails the first rename, the step that would replace the old file. The setter then returns
  // false, the file keeps its bytes and the variable keeps the new value, so memory and disk
  // differ until a later write succeeds.
  ops.FailNth(FileOps::Call::kRename, 1, EIO);
  EXPECT_FALSE(SetSetting(gAllSites.GPS.UsePellum, true));
  EXPECT_TRUE(gAllSites.GPS.UsePellum);
  EXPECT_EQ(ReadFile(path), before);
}

// The fixture opens no file by itself, so the setter has nowhere to write: it returns false but
// still changes the variable. A load from a folder that does not exist fails too and leaves
// DefaultDistance at -1.
TEST_F(AllSites, WithoutAFileSettersChangeOnlyTheVariables) {
  EXPECT_FALSE(SetSetting(gAllSites.GPS.UsePellum, true));
  EXPECT_TRUE(gAllSites.GPS.UsePellum);
  EXPECT_FALSE(LoadAllSitesSettings(Text(TempDir() / "no" / "such" / "AllSites.ini")));
  EXPECT_EQ(gAllSites.Units.DefaultDistance, -1);
}

TEST(InstallationSettingsStore, Suggestions) {
  RecordingHooks hooks;
  marvek::settings::SetSettingsHooks(&hooks);
  EXPECT_DOUBLE_EQ(SuggestedPlacementTolerance(), 0.025);
  EXPECT_DOUBLE_EQ(SuggestedStationInterval(), 10);
  hooks.documentUnit = 1;
  EXPECT_DOUBLE_EQ(SuggestedPlacementTolerance(), 0.03048);
  EXPECT_DOUBLE_EQ(SuggestedMinWorkingStakeLength(), 0.9144);
  EXPECT_DOUBLE_EQ(SuggestedStakeMarkSpacing(), 0.1524);
  EXPECT_DOUBLE_EQ(SuggestedCutFillInterval(), 0.3048);
  EXPECT_DOUBLE_EQ(SuggestedStationInterval(), 7.62);
  marvek::settings::SetSettingsHooks(nullptr);
}

// Both functions return false until their file is open. Section and key names are matched without
// regard to case, so K in a removes k from [A] and leaves j alone. The INI objects are shared by
// the process, so the test closes them itself.
TEST(InstallationSettingsStore, WorkOrderKeyDeletionAndSitePath) {
  CString path;
  EXPECT_FALSE(GetSiteIniPath(path));
  EXPECT_FALSE(DeleteWorkOrderIniKey(u"k", u"A"));
  const auto file = WriteFile(TempDir() / "WorkOrder.ini", "[A]\r\nk=1\r\nj=2\r\n");
  ASSERT_TRUE(WorkOrderIniFile().Open(false, Text(file)));
  EXPECT_TRUE(DeleteWorkOrderIniKey(u"K", u"a"));
  EXPECT_EQ(ReadFile(file), "[A]\r\nj=2\r\n");
  WorkOrderIniFile().Close();
  const auto site = WriteFile(TempDir() / "Site.ini", "");
  ASSERT_TRUE(SiteIniFile().Open(false, Text(site)));
  EXPECT_TRUE(GetSiteIniPath(path));
  EXPECT_EQ(path, Text(site));
  SiteIniFile().Close();
}

}  // namespace
