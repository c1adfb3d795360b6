/*
 * Holds the settings of the open site and keeps the document, the installation and the site's file
 * in step with them. MakeKeys ties the variables to their keys, and SiteTable builds that table
 * once. LoadSiteSettings closes the last site, resets, opens the file and lets the table load in
 * order, while loaders with special rules set units in the document or move secrets to the
 * installation. Later changes go through SetSiteSetting, which finds the key by the variable's
 * address, stores the value and writes it. Heights left null fall back to the installation's.
 */
#include "app/foundation/settings/SiteSettings.h"

#include <filesystem>
#include <initializer_list>
#include <vector>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/ConnectionSettingsText.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SettingsSecrets.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SettingsTable.h"
#include "app/foundation/settings/SiteGnssSettings.h"
#include "app/foundation/settings/SiteLists.h"
#include "app/foundation/util/HookSlot.h"
#include "app/foundation/util/TextLayout.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Crc16.h"
#include "app/foundation/values/Units.h"
#include "common/files/IniFile.h"
#include "common/text/ModemCommands.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

SiteSettings gSite;

namespace marvek::settings {

SiteHooks::~SiteHooks() = default;

// Runs when the hooks in use don't override it, and falls back to the program's own code page.
int SiteHooks::ApplicationCodePage() {
  NoteDefaultRan("SiteHooks::ApplicationCodePage");
  return static_cast<int>(ProgramCodePage());
}

namespace {
HookSlot<SiteHooks>& Slot() {
  // Built on the first call, so hooks can be asked for or installed even from the start-up code of
  // another source file, before the globals here are constructed.
  static HookSlot<SiteHooks> slot;
  return slot;
}
}  // namespace

SiteHooks& SiteHooksInUse() { return Slot().InUse(); }

SiteHooks* SetSiteHooks(SiteHooks* hooks) { return Slot().Install(hooks); }

}  // namespace marvek::settings

using namespace marvek::settings;

namespace {

// References and not copies: SetSiteSetting finds a key by the address of its variable, so the
// code below has to work on the global objects themselves.
auto& S = gSite;
auto& A = gAllSites;

constexpr char16_t kBaseStation[] = u"BaseStation";
constexpr char16_t kFromRover[] = u"BaseStationFromRover";
constexpr char16_t kReceiver[] = u"Receiver";
constexpr char16_t kConnection[] = u"ConnectionChoice";
constexpr char16_t kAntennaType[] = u"AntennaType";
constexpr char16_t kBaseAntenna[] = u"BaseAntenna";
constexpr char16_t kUnits[] = u"Units";
constexpr char16_t kDisplay[] = u"Display";
constexpr char16_t kGps[] = u"GPS";
constexpr char16_t kTotalStation[] = u"TotalStation";
constexpr char16_t kCellPhones[] = u"CellPhones";
constexpr char16_t kMisc[] = u"Misc";
constexpr char16_t kPointName[] = u"PointName";
constexpr char16_t kComPort[] = u"ComPortOutput";
constexpr char16_t kArvelo[] = u"Arvelo";
constexpr char16_t kLastRover[] = u"LastRoverSetup";
constexpr char16_t kMoveBase[] = u"MoveBase";
constexpr char16_t kCalibration[] = u"Calibration";
constexpr char16_t kStaticMode[] = u"StaticMode";
constexpr char16_t kAveraging[] = u"AveragingMode";
constexpr char16_t kScanning[] = u"Scanning";
constexpr char16_t kMonitoring[] = u"AutomatedMeasurements";
constexpr char16_t kZorl[] = u"ZORL";
constexpr char16_t kExport[] = u"ExportData";
constexpr char16_t kSystem[] = u"System";
constexpr char16_t kCodePage[] = u"CodePage";

constexpr int kCodePageMismatchText = 6107;
constexpr int kWindowsLatinCodePage = 1252;
constexpr int kCorrectionMethods = 13;  // methods 0 to 12
// Half a turn is 200 gon or pi radians, so 100 gon becomes pi / 2.
constexpr double kGonToRadians = kPi / 200.0;

// ---- loaders with rules of their own --------------------------------------------------------------

// A block whose values are read only when its flag read true; otherwise they keep their reset
// values (null positions, zero deviations).
void LoadIf(bool flag, CIniFile& ini, const KeyDef& key) {
  // The flag is tested when each value's turn comes, so its key must stand before the guarded ones
  // in the table. With HasLLH false, a Latitude in the file is ignored and the variable gets its
  // table default.
  if (flag)
    SettingsTable::LoadKey(ini, key);
  else
    SettingsTable::ResetKey(key);
}
void LoadIfBaseLLH(CIniFile& ini, const KeyDef& key) { LoadIf(S.BaseStation.HasLLH, ini, key); }
void LoadIfBaseNEZ(CIniFile& ini, const KeyDef& key) { LoadIf(S.BaseStation.HasNEZ, ini, key); }
void LoadIfFromRoverLLH(CIniFile& ini, const KeyDef& key) { LoadIf(S.BaseStationFromRover.HasLLH, ini, key); }
void LoadIfSeedingPosition(CIniFile& ini, const KeyDef& key) { LoadIf(S.Arvelo.HasLastPosForSeeding, ini, key); }
void LoadIfOwnCalType(CIniFile& ini, const KeyDef& key) { LoadIf(S.Calibration.LocGpsToleranceSet, ini, key); }

// Without tolerances of its own the site leaves them null: the installation's apply.
void LoadOwnTolerance(CIniFile& ini, const KeyDef& key) {
  // With the flag set, a missing key still gives the table's default, 0.3 horizontally and 0.5
  // vertically, because LoadKey starts from the value Reset put there. Without the flag null
  // replaces that default, where LoadIf would have kept it.
  if (S.Calibration.LocGpsToleranceSet)
    SettingsTable::LoadKey(ini, key);
  else
    *static_cast<double*>(key.variable) = kNullValue;
}

// The rover's connection becomes the installation's.
void LoadRoverConnection(CIniFile& ini, const KeyDef& key) {
  // The key's default is IsWirelessRover itself, so a site without the key hands the installation
  // its own value back, and a site with one changes the installation.
  SettingsTable::LoadKey(ini, key);
  SetSetting(A.GPS.IsWirelessRover, S.ConnectionChoice.Rover);
}

void LoadDistanceUnit(CIniFile& ini, const KeyDef& key) {
  // SetProjectDistanceUnits passes the unit to the document at once, so LoadContourInterval,
  // further down the table, already finds the site's unit there. It writes the key too, so a file
  // without one receives it during the load.
  SettingsTable::LoadKey(ini, key);
  SetProjectDistanceUnits(S.Units.Distance);
}

void LoadAngleUnit(CIniFile& ini, const KeyDef& key) {
  // LoadAngleTolerance relies on this having run, since it picks its fallback by the document's
  // angle unit.
  SettingsTable::LoadKey(ini, key);
  SetProjectAngleUnits(S.Units.Angle);
}

void LoadStationFormat(CIniFile& ini, const KeyDef& key) {
  SettingsTable::LoadKey(ini, key);
  Hooks().SetCurrentStationFormat(S.Units.StationFormat);
}

void LoadAzimuth(CIniFile& ini, const KeyDef& key) {
  SettingsTable::LoadKey(ini, key);
  SetSiteAzimuth(S.Units.Azimuth);
}

void LoadIsXNorthing(CIniFile& ini, const KeyDef& key) {
  // Must be set before LoadKey, which takes the variable's value as the default, and after
  // GridDirection has been loaded. Direction 3 without a stored key gives true, direction 1 gives
  // false, and a stored key beats both.
  S.Units.IsXNorthing = S.Units.GridDirection == 3;
  SettingsTable::LoadKey(ini, key);
}

// Missing or empty: 1 m in a metre site, otherwise 2 of the document's distance unit.
void LoadContourInterval(CIniFile& ini, const KeyDef& key) {
  double& interval = S.Misc.ContourDistInterval;
  // Null replaces the table's 2.0 before the read, so that null afterwards means the key was
  // missing or empty; a stored interval returns early. The interval is kept in metres, so with
  // international feet as the unit the fallback of 2 would become 0.6096.
  interval = kNullValue;
  SettingsTable::LoadKey(ini, key);
  if (!IsNullValue(interval)) return;
  const int unit = Hooks().DocumentDistanceUnit();
  interval = unit == 0 ? 1.0 : LengthUnitToMetres(2.0, unit);
}

// Missing or empty: 5 seconds in a degree site, 0.0015 gon otherwise.
void LoadAngleTolerance(CIniFile& ini, const KeyDef& key) {
  double& tolerance = S.AveragingMode.AngleTolerance;
  SettingsTable::LoadKey(ini, key);
  // The table's default is null, so null here means missing or empty. The two fallbacks are nearly
  // the same angle: 5 seconds are about 2.42e-5 rad, and 0.0015 gon are about 2.36e-5 rad. The
  // 0.0005 packs degrees, minutes and seconds as d.mmss.
  if (!IsNullValue(tolerance)) return;
  tolerance = SiteHooksInUse().DocumentAngleUnit() == 0 ? DmsToRadians(0.0005) : 0.0015 * kGonToRadians;
}

// A secret a site's file still holds moves to the owner-only installation file when the
// installation has none; the site's file loses it once the installation holds one (a site folder
// travels and is copied between sites).
void MoveSecretToInstallation(CIniFile& ini, const char16_t* section, const char16_t* key, CString& installation) {
  CString value;
  if (!ini.Lookup(section, key, value)) return;
  // Storing comes before deleting, so a failed write loses nothing. An empty value, or an
  // installation that already holds a secret, skips the store and goes straight to the delete.
  if (!value.IsEmpty() && installation.IsEmpty() && !SetSetting(installation, value))
    return;  // kept in the site's file until the installation's can be written
  ini.DeleteKey(section, key);
}

// Older sites kept the instrument's Bluetooth device; the installation takes it when it has none.
void MigrateBluetoothDevice(CIniFile& ini, const KeyDef&) {
  // The device text is copied and also stays in the site's file, while the PIN is moved out of it.
  // Neither replaces a value the installation already has.
  if (A.TotalStation.BluetoothDeviceInfo.IsEmpty())
    SetSetting(A.TotalStation.BluetoothDeviceInfo, ini.GetString(kTotalStation, u"BluetoothDeviceInfo", CString()));
  MoveSecretToInstallation(ini, kTotalStation, kPlainPinKey, A.TotalStation.BluetoothDevicePin);
}

// The key of the site whose "Site.ini" is at `path`: its folder's name.
CString SiteKeyOf(const CString& path) {
  // For a path ending in "North/Site.ini" the name handed to SitePasswordKey is "North"; the
  // folders above it play no part.
  return SitePasswordKey(CString::FromUtf8(std::filesystem::path(path.ToUtf8()).parent_path().filename().string()));
}

bool StoreSitePassword(const CString& site, const CString& password) {
  // Scrambles the password itself, so callers pass it plain. It returns false when the
  // installation's file isn't open, and LoadZorlPassword then keeps the text it would otherwise
  // delete.
  CIniFile& all = AllSitesIniFile();
  return all.IsOpen() && WriteCStringIfChanged(all, kSitePasswordsSection, site, ScramblePassword(password));
}

// Each site has a data-link password of its own, kept scrambled in the owner-only installation
// file under the site's key; the one of the site being opened is the one in force. A password the
// site's file still holds (an older site, one received) becomes the site's and leaves the file;
// the single installation password of an earlier version goes to the first site opened without
// one of its own.
void LoadZorlPassword(CIniFile& ini, const KeyDef&) {
  CIniFile& all = AllSitesIniFile();
  const CString site = SiteKeyOf(ini.GetPath());
  CString own;
  // A text in the site's file is first stored under the site's entry and deleted only once that
  // has succeeded. An empty text is deleted without storing, so an entry the installation already
  // has for this site survives.
  if (ini.Lookup(kZorl, u"Password", own)) {
    if (own.IsEmpty() || StoreSitePassword(site, own)) ini.DeleteKey(kZorl, u"Password");
  }
  CString earlier;
  // Comes after the step above: a password just taken from the site's file has its entry by now,
  // and the earlier one can't replace it.
  if (all.IsOpen() && all.Lookup(kZorl, u"Password", earlier)) {
    if (earlier.IsEmpty() || all.HasKey(kSitePasswordsSection, site) || StoreSitePassword(site, earlier))
      all.DeleteKey(kZorl, u"Password");
  }
  // The stored entry is scrambled and wins when there is one. Otherwise the site's text is
  // preferred to the earlier password; both are plain, so neither goes through UnscramblePassword.
  CString stored;
  if (all.IsOpen() && all.Lookup(kSitePasswordsSection, site, stored))
    A.ZORL.Password = UnscramblePassword(stored);
  else
    A.ZORL.Password = !own.IsEmpty() ? own : earlier;  // not stored yet: what the files still hold
}

// The installation takes an older site's last stream when it has none; the caster password
// leaves the site's text either way (the installation's own stream is the one in use).
void MigrateLastStream(CIniFile& ini, const KeyDef&) {
  const CString stream = ini.GetString(u"VRS", u"LastStreamSettings", CString());
  if (stream.IsEmpty()) return;
  // If the installation can't be written, the move ends here with the site's text and its password
  // untouched. If it already has a stream, the site's isn't copied and only the password is taken
  // out.
  if (A.VRS.LastStreamSettings.IsEmpty() && !SetSetting(A.VRS.LastStreamSettings, stream)) return;
  ConnectionEntries entries = ReadConnectionSettings(stream);
  // Once the password has been removed, later loads stop here and don't rewrite the text.
  if (ConnectionSetting(entries, kStreamPasswordKey).IsEmpty()) return;
  RemoveConnectionSetting(entries, kStreamPasswordKey);
  ini.WriteString(u"VRS", u"LastStreamSettings", WriteConnectionSettings(entries));
}

// The site's modems start from the installation's phone numbers. The secret arguments of an init
// command (a SIM PIN) are the installation's, which the site's file never holds: an older site's
// move to the installation when it has none, and leave the site's file once it holds one.
void LoadSiteCellPhones(CIniFile& ini, const KeyDef&) {
  // The numbers must be in place before LoadCellPhoneSettings reads the records; assigned
  // afterwards, they would overwrite the site's own.
  S.BaseCellPhone.phoneNumber = A.BaseCellPhone.phoneNumber;
  S.RoverCellPhone.phoneNumber = A.RoverCellPhone.phoneNumber;
  // Holds references and not copies, so what setInstallation changes in the installation's record
  // can be seen through installation straight away. The second HasModemSecrets test in the loop
  // depends on that.
  const struct {
    const char16_t* prefix;
    CellPhoneSettings& site;
    const CellPhoneSettings& installation;
    bool (*setInstallation)(const CellPhoneSettings&);
  } modems[] = {{u"Base", S.BaseCellPhone, A.BaseCellPhone, SetBaseCellPhone},
                {u"Rover", S.RoverCellPhone, A.RoverCellPhone, SetRoverCellPhone}};
  for (const auto& modem : modems) {
    LoadCellPhoneSettings(ini, modem.prefix, modem.site);
    // A copy, because site.initCommand is replaced further down while the text from the file is
    // still needed.
    const CString stored = modem.site.initCommand;
    if (HasModemSecrets(stored)) {
      if (!HasModemSecrets(modem.installation.initCommand)) {
        // Starts from the installation's whole record and changes the init command alone, so its
        // number, baud rate and other commands stay as they are.
        CellPhoneSettings moved = modem.installation;
        moved.initCommand = stored;
        modem.setInstallation(moved);
      }
      // Asked again after the attempt above: the site's file drops its secrets only if the
      // installation really holds some now. Otherwise they stay in the file for the next load to
      // try again.
      if (HasModemSecrets(modem.installation.initCommand))
        ini.WriteString(kCellPhones, CString(modem.prefix) + u"InitCommand", WithoutModemSecrets(stored));
    }
    // The command in memory is put together from two sources: the site's text stripped of secrets,
    // and the secrets of the installation, or those of the site's own text while the installation
    // has none.
    const CString& secrets = HasModemSecrets(modem.installation.initCommand) ? modem.installation.initCommand : stored;
    modem.site.initCommand = WithModemSecretsOf(WithoutModemSecrets(stored), secrets);
    modem.site = FitCellPhoneFields(modem.site);
  }
}

void LoadCorrectionMethod(CIniFile& ini, const KeyDef& key) {
  SettingsTable::LoadKey(ini, key);
  // Methods run from 0 to 12, so 12 stays and 13 becomes 0. Only the variable is corrected here;
  // the number in the file is left alone.
  if (S.LastRoverSetup.CorrectionMethod >= kCorrectionMethods) S.LastRoverSetup.CorrectionMethod = 0;
}

void LoadMonitoringList(CIniFile& ini, const KeyDef&) { LoadSiteMonitoringPoints(ini); }
void LoadCalibrationList(CIniFile& ini, const KeyDef&) { LoadSiteCalibrationPoints(ini); }

// ---- the key table, in the order of loading -------------------------------------------------------

std::vector<KeyDef> MakeKeys() {
  // Marks a coordinate or height as not set, where 0 would pass for a real value. GetSlotHeight
  // takes a null site height as the sign to use the installation's.
  constexpr double null = kNullValue;
  auto& B = S.BaseStation;
  auto& F = S.BaseStationFromRover;
  auto& R = S.Receiver;
  auto& U = S.Units;
  auto& D = S.Display;
  auto& G = S.GPS;
  auto& T = S.TotalStation;
  auto& V = S.Arvelo;
  auto& M = S.MoveBase;
  auto& C = S.Calibration;
  auto& N = S.Scanning;
  auto& W = S.AutomatedMeasurements;
  auto& Z = S.ZORL;
  // The order carries meaning. Flags such as HasLLH and LocGpsToleranceSet stand before the values
  // they guard, GridDirection before IsXNorthing, the units before ContourDistInterval and
  // AngleTolerance, and CoordsAreNorthEast before ExportCoordsAreNorthEast, which takes it as
  // default. An entry moved above the one it depends on would load against a value not read yet.
  // Keys marked kNoSetter are read but refused by SetTyped, and custom keys with a null variable
  // are there for their loaders alone.
  return {
      // GNSS set-up
      StringKey(kBaseStation, u"Name", B.Name),
      StringKey(kBaseStation, u"PointName", B.PointName),
      StringKey(kBaseStation, u"PointCode", B.PointCode),
      BoolKey(kBaseStation, u"AtUnknownLocation", B.AtUnknownLocation, false),
      BoolKey(kBaseStation, u"HasLLH", B.HasLLH, false),
      WithLoader(DoubleKey(kBaseStation, u"Latitude", B.Latitude, null, 12), LoadIfBaseLLH),
      WithLoader(DoubleKey(kBaseStation, u"Longitude", B.Longitude, null, 12), LoadIfBaseLLH),
      WithLoader(DoubleKey(kBaseStation, u"Height", B.Height, null, 8), LoadIfBaseLLH),
      BoolKey(kBaseStation, u"HasNEZ", B.HasNEZ, false),
      WithLoader(DoubleKey(kBaseStation, u"Northing", B.Northing, null), LoadIfBaseNEZ),
      WithLoader(DoubleKey(kBaseStation, u"Easting", B.Easting, null), LoadIfBaseNEZ),
      WithLoader(DoubleKey(kBaseStation, u"Elevation", B.Elevation, null), LoadIfBaseNEZ),

      StringKey(kFromRover, u"BaseStationName", F.BaseStationName),
      DoubleKey(kFromRover, u"BaseAntennaHeight", F.BaseAntennaHeight, 0),
      BoolKey(kFromRover, u"HasLLH", F.HasLLH, false),
      WithLoader(DoubleKey(kFromRover, u"BaseLatitude", F.BaseLatitude, null, 12), LoadIfFromRoverLLH),
      WithLoader(DoubleKey(kFromRover, u"BaseLongitude", F.BaseLongitude, null, 12), LoadIfFromRoverLLH),
      WithLoader(DoubleKey(kFromRover, u"BaseHeight", F.BaseHeight, null, 8), LoadIfFromRoverLLH),

      IntKey(kReceiver, u"ReceiverPort", R.ReceiverPort, 0, kNoSetter),
      WithFlags(StringKey(kReceiver, u"BluetoothDeviceInfo", R.BluetoothDeviceInfo), kNoSetter),
      BoolKey(kReceiver, u"RoverIsNMEA", R.RoverIsNMEA, false, kNoSetter),
      WithFlags(StringKey(kReceiver, u"BaseBluetoothDeviceInfo", R.BaseBluetoothDeviceInfo), kNoSetter),
      BoolKey(kReceiver, u"RadioIs900MHz", R.RadioIs900MHz, false),
      UIntKey(kReceiver, u"RadioFrequency", R.RadioFrequency, 0),
      IntKey(kReceiver, u"RadioNetwork", R.RadioNetwork, 1),
      IntKey(kReceiver, u"RadioChannel", R.RadioChannel, 0),
      IntKey(kReceiver, u"RadioMode", R.RadioMode, 1),
      BoolKey(kReceiver, u"AutoConnectRover", R.AutoConnectRover, false),
      WithFlags(StringKey(kReceiver, u"ReceiverType", R.ReceiverType), kNoSetter),
      WithFlags(StringKey(kReceiver, u"ReceiverFirmware", R.ReceiverFirmware), kNoSetter),
      StringKey(kReceiver, u"RadioType", R.RadioType),
      BoolKey(kReceiver, u"ThirdPartyRadio", R.ThirdPartyRadio, false),
      StringKey(kReceiver, u"RoverBluetoothRadioInfo", R.RoverBluetoothRadioInfo),
      StringKey(kReceiver, u"BaseBluetoothRadioInfo", R.BaseBluetoothRadioInfo),
      BoolKey(kReceiver, u"BrenlowRadio", R.BrenlowRadio, false),
      IntKey(kReceiver, u"Repeaters", R.Repeaters, 0),
      IntKey(kReceiver, u"NumOfBases", R.NumOfBases, 1),
      IntKey(kReceiver, u"IndexOfBase", R.IndexOfBase, 1),

      IntKey(kConnection, u"Base", S.ConnectionChoice.Base, 1, kNoSetter),
      WithLoader(DefaultFrom(IntKey(kConnection, u"Rover", S.ConnectionChoice.Rover, 1, kNoSetter),
                             A.GPS.IsWirelessRover),
                 LoadRoverConnection),
      BoolKey(kConnection, u"IgnoreNoDeviceFound", S.ConnectionChoice.IgnoreNoDeviceFound, false),

      IntKey(kAntennaType, u"Base", S.AntennaType.Base, -1),
      IntKey(kAntennaType, u"Rover", S.AntennaType.Rover, -1),
      IntKey(kAntennaType, u"BaseAntennaTypeIndex", S.AntennaType.BaseAntennaTypeIndex, 10),
      IntKey(kBaseAntenna, u"BaseAntMeasureTo", S.BaseAntenna.BaseAntMeasureTo, 0),
      DoubleKey(kBaseAntenna, u"BaseAntMeasuredHeight", S.BaseAntenna.BaseAntMeasuredHeight, 0),

      // Units: the document takes them.
      WithLoader(DefaultFrom(UIntKey(kUnits, u"Distance", U.Distance, 0), A.Units.DefaultDistance), LoadDistanceUnit),
      WithLoader(DefaultFrom(UIntKey(kUnits, u"Angle", U.Angle, 0), A.Units.DefaultAngle), LoadAngleUnit),
      DefaultFrom(BoolKey(kDisplay, u"CoordsAreNorthEast", D.CoordsAreNorthEast, true),
                  A.Display.DefaultCoordsAreNorthEast),
      WithLoader(DefaultFrom(IntKey(kUnits, u"StationFormat", U.StationFormat, 2), A.Units.DefaultStationFormat),
                 LoadStationFormat),
      DefaultFrom(IntKey(kUnits, u"Temperature", U.Temperature, 0), A.Units.DefaultTemperature),
      DefaultFrom(IntKey(kUnits, u"Pressure", U.Pressure, 1), A.Units.DefaultPressure),
      IntKey(kUnits, u"GridDirection", U.GridDirection, 1),
      WithLoader(IntKey(kUnits, u"Azimuth", U.Azimuth, 0), LoadAzimuth),
      WithLoader(BoolKey(kUnits, u"IsXNorthing", U.IsXNorthing, false), LoadIsXNorthing),

      BoolKey(u"Warnings", u"WrongPROUnits", S.Warnings.WrongPROUnits, true),

      BoolKey(kDisplay, u"PointLineNames", D.PointLineNames, false),
      BoolKey(kDisplay, u"PointDescs", D.PointDescs, false),
      BoolKey(kDisplay, u"DrawContours", D.DrawContours, true),
      BoolKey(kDisplay, u"DrawBackground", D.DrawBackground, true),
      BoolKey(kDisplay, u"DrawForeground", D.DrawForeground, true),
      BoolKey(kDisplay, u"DrawControlPts", D.DrawControlPts, true),
      BoolKey(kDisplay, u"DrawStakeoutPts", D.DrawStakeoutPts, true),
      BoolKey(kDisplay, u"DrawSurfaceData", D.DrawSurfaceData, true),
      BoolKey(kDisplay, u"DrawSurveyData", D.DrawSurveyData, true),
      BoolKey(kDisplay, u"DrawCoverage", D.DrawCoverage, true),
      BoolKey(kDisplay, u"PointCutFills", D.PointCutFills, false),
      BoolKey(kDisplay, u"PointElevations", D.PointElevations, false),
      BoolKey(kDisplay, u"DrawRoadway", D.DrawRoadway, true),
      BoolKey(kDisplay, u"DrawRoadwayXSectionLines", D.DrawRoadwayXSectionLines, false),
      BoolKey(kDisplay, u"DrawGuideArrow", D.DrawGuideArrow, true),
      BoolKey(kDisplay, u"DrawStakeoutFlags", D.DrawStakeoutFlags, true),

      DoubleKey(kGps, u"WalkingHeight", G.WalkingHeight, null),
      DoubleKey(kGps, u"StandingHeight", G.StandingHeight, null),
      DoubleKey(kGps, u"DrivingHeight", G.DrivingHeight, null),
      DoubleKey(kGps, u"StaticHeight", G.StaticHeight, null),
      DoubleKey(kTotalStation, u"WalkingHeight", T.WalkingHeight, null),
      DoubleKey(kTotalStation, u"StandingHeight", T.StandingHeight, null),
      DoubleKey(kTotalStation, u"DrivingHeight", T.DrivingHeight, null),
      DoubleKey(kTotalStation, u"AveragingHeight", T.AveragingHeight, null),
      DoubleKey(kTotalStation, u"DRTargetHeight", T.DRTargetHeight, null),
      DoubleKey(kMisc, u"TopOfStakePoleHeight", S.Misc.TopOfStakePoleHeight, null),
      IntKey(kGps, u"StaticModeAntMeasureTo", G.StaticModeAntMeasureTo, 0),
      WithLoader(DoubleKey(kMisc, u"ContourDistInterval", S.Misc.ContourDistInterval, 2.0), LoadContourInterval),
      StringKey(kPointName, u"ControlPoint", S.PointName.ControlPoint, u"Control1"),
      StringKey(kPointName, u"StakeoutPoint", S.PointName.StakeoutPoint, u"StkPt1"),
      StringKey(kPointName, u"ReferencePoint", S.PointName.ReferencePoint, u"Ref1"),
      DoubleKey(kGps, u"DefaultCoverageSize", G.DefaultCoverageSize, null),
      DoubleKey(kGps, u"DefaultHorzDistInterval", G.DefaultHorzDistInterval, null),
      DoubleKey(kGps, u"DefaultVertDistInterval", G.DefaultVertDistInterval, null),
      BoolKey(kGps, u"UseGpsPositionCheck", G.UseGpsPositionCheck, true, kNotLoaded),

      CustomKey(kTotalStation, u"BluetoothDeviceInfo", nullptr, MigrateBluetoothDevice),

      BoolKey(kTotalStation, u"ApplyCnRCorrection", T.ApplyCnRCorrection, true),
      BoolKey(kTotalStation, u"ApplyMSLCorrection", T.ApplyMSLCorrection, false),
      BoolKey(kTotalStation, u"ApplyScaleFactor", T.ApplyScaleFactor, false),
      DoubleKey(kTotalStation, u"ScaleFactor", T.ScaleFactor, 1.0),
      BoolKey(kTotalStation, u"CorrecitonOptionsSet", T.CorrecitonOptionsSet, false),

      CustomKey(u"VRS", u"LastStreamSettings", nullptr, MigrateLastStream),
      CustomKey(kCellPhones, u"", &S.BaseCellPhone, LoadSiteCellPhones),

      BoolKey(kComPort, u"EnableOutput", S.ComPortOutput.EnableOutput, false),
      IntKey(kComPort, u"Mode", S.ComPortOutput.Mode, 0),
      IntKey(kComPort, u"Port", S.ComPortOutput.Port, 2),
      IntKey(kComPort, u"BaudRate", S.ComPortOutput.BaudRate, 38400),
      IntKey(kComPort, u"Format", S.ComPortOutput.Format, 0),

      IntKey(kArvelo, u"BenchTime", V.BenchTime, 1),
      DoubleKey(kArvelo, u"BenchOffsetX", V.BenchOffsetX, 0),
      DoubleKey(kArvelo, u"BenchOffsetY", V.BenchOffsetY, 0),
      DoubleKey(kArvelo, u"BenchOffsetZ", V.BenchOffsetZ, 0),
      DoubleKey(kArvelo, u"OffsetSigmaN", V.OffsetSigmaN, 0),
      DoubleKey(kArvelo, u"OffsetSigmaE", V.OffsetSigmaE, 0),
      DoubleKey(kArvelo, u"OffsetSigmaU", V.OffsetSigmaU, 0),
      IntKey(kArvelo, u"MeasureMethod", V.MeasureMethod, 0),
      DoubleKey(kArvelo, u"BenchOffsetLat", V.BenchOffsetLat, 0, 20),
      DoubleKey(kArvelo, u"BenchOffsetLng", V.BenchOffsetLng, 0, 20),
      DoubleKey(kArvelo, u"BenchOffsetHt", V.BenchOffsetHt, 0),

      WithLoader(IntKey(kLastRover, u"CorrectionMethod", S.LastRoverSetup.CorrectionMethod, 0), LoadCorrectionMethod),
      StringKey(kLastRover, u"ConnectionInfo", S.LastRoverSetup.ConnectionInfo),
      StringKey(kLastRover, u"CorrectionsConnectionInfo", S.LastRoverSetup.CorrectionsConnectionInfo),
      StringKey(kLastRover, u"SerialNum", S.LastRoverSetup.SerialNum),

      BoolKey(kArvelo, u"HasLastPosForSeeding", V.HasLastPosForSeeding, false),
      WithLoader(DoubleKey(kArvelo, u"LastPosLatitude", V.LastPosLatitude, null, 12), LoadIfSeedingPosition),
      WithLoader(DoubleKey(kArvelo, u"LastPosLongitude", V.LastPosLongitude, null, 12), LoadIfSeedingPosition),
      WithLoader(DoubleKey(kArvelo, u"LastPosHeight", V.LastPosHeight, null, 8), LoadIfSeedingPosition),
      WithLoader(DoubleKey(kArvelo, u"LastPosSigmaN", V.LastPosSigmaN, 0, 8), LoadIfSeedingPosition),
      WithLoader(DoubleKey(kArvelo, u"LastPosSigmaE", V.LastPosSigmaE, 0, 8), LoadIfSeedingPosition),
      WithLoader(DoubleKey(kArvelo, u"LastPosSigmaU", V.LastPosSigmaU, 0, 8), LoadIfSeedingPosition),

      DoubleKey(kMoveBase, u"Latitude", M.Latitude, null, 12),
      DoubleKey(kMoveBase, u"Longitude", M.Longitude, null, 12),
      DoubleKey(kMoveBase, u"Height", M.Height, null, 8),
      StringKey(kMoveBase, u"PointName", M.PointName),
      StringKey(kMoveBase, u"PointCode", M.PointCode),
      BoolKey(kMoveBase, u"IsInterrupted", M.IsInterrupted, false),
      BoolKey(kMoveBase, u"NeedToSaveBasePoint", M.NeedToSaveBasePoint, false),

      BoolKey(kCalibration, u"AskedRecalibration", C.AskedRecalibration, false),
      StringKey(kCalibration, u"GeoidFileName", C.GeoidFileName),
      BoolKey(kCalibration, u"LocGpsToleranceSet", C.LocGpsToleranceSet, false, kWriteAsInt),
      WithLoader(DoubleKey(kCalibration, u"LocGpsHorzTolerance", C.LocGpsHorzTolerance, 0.3), LoadOwnTolerance),
      WithLoader(DoubleKey(kCalibration, u"LocGpsVertTolerance", C.LocGpsVertTolerance, 0.5), LoadOwnTolerance),
      WithLoader(IntKey(kCalibration, u"LocGpsCalType", C.LocGpsCalType, 0), LoadIfOwnCalType),

      BoolKey(kStaticMode, u"UseSecond", S.StaticMode.UseSecond, true),
      UIntKey(kStaticMode, u"Time", S.StaticMode.Time, 15),
      DoubleKey(kStaticMode, u"HorzAccuracy", S.StaticMode.HorzAccuracy, 0.025),
      DoubleKey(kStaticMode, u"VertAccuracy", S.StaticMode.VertAccuracy, 0.025),

      IntKey(kAveraging, u"NumOfSets", S.AveragingMode.NumOfSets, 3),
      BoolKey(kAveraging, u"TurnOnTenacor", S.AveragingMode.TurnOnTenacor, true),
      WithLoader(DoubleKey(kAveraging, u"AngleTolerance", S.AveragingMode.AngleTolerance, null), LoadAngleTolerance),
      DoubleKey(kAveraging, u"DistanceTolerance", S.AveragingMode.DistanceTolerance, 0.025),

      DoubleKey(kScanning, u"HInterval", N.HInterval, 0.1),
      DoubleKey(kScanning, u"VInterval", N.VInterval, 0.1),
      DoubleKey(kScanning, u"StationInterval", N.StationInterval, 0.1),
      DoubleKey(kScanning, u"StationTolerance", N.StationTolerance, 0.1),
      DefaultFrom(DoubleKey(kScanning, u"MinDistance", N.MinDistance, 2), A.TotalStation.DRMinDistance),
      DefaultFrom(DoubleKey(kScanning, u"MaxDistance", N.MaxDistance, 200), A.TotalStation.DRMaxDistance),
      IntKey(kScanning, u"Timeout", N.Timeout, 1),

      CustomKey(kMonitoring, u"PointList", nullptr, LoadMonitoringList),
      IntKey(kMonitoring, u"NumOfPoints", W.NumOfPoints, 0),
      DoubleKey(kMonitoring, u"HTolerance", W.HTolerance, 0.025),
      DoubleKey(kMonitoring, u"VTolerance", W.VTolerance, 0.025),
      IntKey(kMonitoring, u"TimeInterval", W.TimeInterval, 30),
      IntKey(kMonitoring, u"TimeUnit", W.TimeUnit, 0),
      BoolKey(kMonitoring, u"UseEmail", W.UseEmail, false),
      BoolKey(kMonitoring, u"UseAveragingMode", W.UseAveragingMode, false),
      IntKey(kMonitoring, u"EmailProgressTimeInterval", W.EmailProgressTimeInterval, 60),
      IntKey(kMonitoring, u"EmailProgressTimeUnit", W.EmailProgressTimeUnit, 1),
      BoolKey(kMonitoring, u"EmailProgress", W.EmailProgress, false),
      IntKey(kMonitoring, u"ErrorReportingOption", W.ErrorReportingOption, 0),

      IntKey(kZorl, u"CID", Z.CID, 2),
      StringKey(kZorl, u"APN", Z.APN),
      StringKey(kZorl, u"Username", Z.Username),
      CustomKey(kZorl, u"Password", nullptr, LoadZorlPassword),
      IntKey(kZorl, u"NtripCaster", Z.NtripCaster, 1),
      IntKey(kZorl, u"NtripCasterPort", Z.NtripCasterPort, 8000),
      StringKey(kZorl, u"NtripCasterMountPoint", Z.NtripCasterMountPoint),
      BoolKey(kZorl, u"RadioTransmit", Z.RadioTransmit, true),
      BoolKey(kZorl, u"UseReceiverSettings", Z.UseReceiverSettings, true),
      IntKey(kZorl, u"CMRType", Z.CMRType, 1, kNoSetter),
      IntKey(kZorl, u"RTCMType", Z.RTCMType, 1, kNoSetter),

      StringKey(kExport, u"OutputOrder", S.ExportData.OutputOrder, u"PNEHC"),
      DefaultFrom(BoolKey(kExport, u"ExportCoordsAreNorthEast", S.ExportData.ExportCoordsAreNorthEast, true),
                  D.CoordsAreNorthEast),

      CustomKey(u"CalibrationPointList", u"", nullptr, LoadCalibrationList),
  };
}

template <class T>
bool SetTyped(T& variable, const T& value) {
  // The variable's address stands in for section and key, so callers name a member of gSite and no
  // text. A variable outside the table, a custom key or a kNoSetter key gives false with nothing
  // changed.
  const KeyDef* key = SiteTable().Find(&variable);
  if (!key || key->type == KeyType::kCustom || (key->flags & kNoSetter)) return false;
  // Stored before the write, because WriteKey reads the value from the variable. If the write
  // fails, the new value stays in memory and false is returned.
  variable = value;
  return SettingsTable::WriteKey(SiteIniFile(), *key);
}

// ATZ resets a modem to its stored profile, &D0 makes it ignore the DTR line, S0=1 lets it answer
// on the first ring, and DT dials by tone. The record is built here because ResetKey skips custom
// keys.
CellPhoneSettings FreshCellPhone() {
  CellPhoneSettings record;
  record.initCommand = u"ATZ";
  record.answerCommand = u"AT&D0S0=1";
  record.dialCommand = u"AT&D0DT";
  record.baudRate = 19200;
  return record;
}

// The code page under which the site's files were written: the application's for a new file,
// 0 for the default 1252; a site written under another one is reported.
void CheckCodePage(CIniFile& ini, bool existed) {
  const int application = SiteHooksInUse().ApplicationCodePage();
  if (!existed) {
    ini.WriteInt(kSystem, kCodePage, application);
    return;
  }
  // An existing file without the key counts as written under the default, so it gets 0 and no
  // message.
  if (!ini.HasKey(kSystem, kCodePage)) {
    ini.WriteInt(kSystem, kCodePage, 0);
    return;
  }
  const int stored = ini.GetInt(kSystem, kCodePage, 0);
  // A new file made under 1252 holds 1252 at first and turns to 0 at its next load; from then on
  // it passes silently under whatever code page the application has. A file holding 1251 and
  // opened under 1250 brings up the message at each load, as its number isn't changed.
  if (stored == kWindowsLatinCodePage)
    ini.WriteInt(kSystem, kCodePage, 0);
  else if (stored != 0 && stored != application)
    ShowMessageById(kCodePageMismatchText, MB_ICONERROR);
}

// Heights by slot: the site's and the installation's variable.
struct SlotHeight {
  // Both are references so that SetSiteHeight can pass them on to setters that need the variable
  // itself.
  double& site;
  double& installation;
};

SlotHeight HeightOfSlot(int slot) {
  auto& G = S.GPS;
  auto& T = S.TotalStation;
  auto& AG = A.GPS;
  auto& AT = A.TotalStation;
  switch (slot) {
    case 0: return {G.DrivingHeight, AG.DrivingHeight};
    case 1: return {G.WalkingHeight, AG.WalkingHeight};
    case 2: return {G.StandingHeight, AG.StandingHeight};
    case 3: return {G.StaticHeight, AG.StaticHeight};
    case 4: return {T.StandingHeight, AT.StandingHeight};
    case 5: return {T.WalkingHeight, AT.WalkingHeight};
    case 6: return {T.DrivingHeight, AT.DrivingHeight};
    case 7: return {T.AveragingHeight, AT.AveragingHeight};
    // Slots 8 and 9 share this height. A slot outside 0 to 9 would also end up here, which is why
    // GetSlotHeight tests the range first.
    default: return {T.DRTargetHeight, AT.DRTargetHeight};
  }
}

// Heights of slots 0 to 3 are applied to the rover's antenna, those from 4 on to the total
// station's target.
constexpr int kFirstTsSlot = 4;

// Stores and writes the site's height of `slots`; applies the effective height to the current
// measurement when one of them is in use, and makes the height the installation's as well. A
// null height is not handed on: the installation's value stays the fall-back of every site.
bool SetSiteHeight(std::initializer_list<int> slots, double height) {
  // Only the first slot is looked up, so slots passed together must share the same pair of
  // variables, as 8 and 9 do; the others serve the comparison with the current slot. The list must
  // not be empty.
  const int first = *slots.begin();
  const SlotHeight h = HeightOfSlot(first);
  // Comes before the loop so that GetSlotHeight finds the new value there. Clearing a site height
  // of 1.80 with null while the installation has 2.00 applies 2.00 to the current measurement.
  const bool written = SetSiteSetting(h.site, height);
  const int current = Hooks().CurrentHeightSlot();
  for (int slot : slots) {
    if (slot != current) continue;
    if (slot < kFirstTsSlot)
      Hooks().ApplyRoverAntennaHeight(GetSlotHeight(slot));
    else
      Hooks().SetTargetHeight(GetSlotHeight(slot));
    break;
  }
  if (!IsNullValue(height)) SetSetting(h.installation, height);
  return written;
}

// kNone covers the display switches missing from the list in SetSiteDisplayFlag, such as
// PointDescs: they are stored and written without a redraw.
enum class Redraw { kNone, kWholeMap, kPlanViews };

}  // namespace

const SettingsTable& SiteTable() {
  // Built at the first call and kept until the program ends. Its keys hold addresses inside gSite
  // and gAllSites, so they follow those objects and not a copy.
  static const SettingsTable table(SiteIniFile(), MakeKeys());
  return table;
}

void ResetSiteSettings() {
  // The table resets the keys with plain defaults; the modem records, the validity flag and the
  // lists aren't covered by it and follow by hand. All this must be done before the table loads,
  // or values of the last site would serve as defaults for keys the new file lacks.
  SiteTable().Reset();
  S.BaseCellPhone = FreshCellPhone();
  S.RoverCellPhone = FreshCellPhone();
  gSiteCalibrationValid = false;
  ClearSiteLists();
}

bool LoadSiteSettings(const CString& path) {
  CIniFile& ini = SiteIniFile();
  // Asked before Open and the writes below, after which the file may exist even if it is new.
  // CheckCodePage needs the earlier answer.
  const bool existed = FileExists(path);
  // The last site is closed before the reset, because closing still writes to that site's file and
  // restores the installation's criteria.
  if (ini.IsOpen()) CloseSiteSettings();
  ResetSiteSettings();
  // On failure the settings stay at their defaults and not at those of the previous site.
  if (!ini.Open(false, path)) return false;
  SiteTable().Load();
  SiteHooksInUse().LoadLightbarDefaults(ini);

  // A file without these keys receives the values in use.
  ini.WriteUInt(kUnits, u"Distance", static_cast<unsigned>(GetProjectDistanceUnits()));
  // What is written is the unit the document reports. The INI file writes only when the text
  // differs, so a file that already has these values isn't changed by them.
  ini.WriteUInt(kUnits, u"Angle", static_cast<unsigned>(GetProjectAngleUnits()));
  ini.WriteBool(kDisplay, u"CoordsAreNorthEast", S.Display.CoordsAreNorthEast);
  ini.WriteInt(kUnits, u"StationFormat", S.Units.StationFormat);
  CheckCodePage(ini, existed);
  return true;
}

void CloseSiteSettings() {
  ClearSiteLists();
  // Needs the file still open, because it writes the key of the check. If the check was off, it
  // also gives the installation back the criteria saved in memory, which would be lost when the
  // program ends.
  SetSiteGpsPositionCheck(true);
  SiteIniFile().Close();
}

bool SetSiteZorlPassword(const CString& password) {
  // The password is in force at once, even when it can't be stored. Without an open site there is
  // no folder to name the entry after, and the result is false.
  A.ZORL.Password = password;
  CIniFile& site = SiteIniFile();
  return site.IsOpen() && StoreSitePassword(SiteKeyOf(site.GetPath()), password);
}

bool SetSiteSetting(bool& variable, bool value) { return SetTyped(variable, value); }
bool SetSiteSetting(int& variable, int value) { return SetTyped(variable, value); }
bool SetSiteSetting(double& variable, double value) { return SetTyped(variable, value); }
bool SetSiteSetting(CString& variable, const CString& value) { return SetTyped(variable, value); }

int GetProjectDistanceUnits() { return Hooks().DocumentDistanceUnit(); }
int GetProjectAngleUnits() { return SiteHooksInUse().DocumentAngleUnit(); }

bool SetProjectDistanceUnits(int unit) {
  S.Units.Distance = unit;
  // The document must have the unit before the last line, which asks it through
  // GetProjectDistanceUnits and doesn't use the argument. The file thus records what the document
  // really uses.
  Hooks().SetDocumentDistanceUnit(unit);
  SiteHooksInUse().RewriteDocumentInformation();
  return SiteIniFile().WriteUInt(kUnits, u"Distance", static_cast<unsigned>(GetProjectDistanceUnits()));
}

bool SetProjectAngleUnits(int unit) {
  S.Units.Angle = unit;
  // Follows the same order as the distance unit, since the angle key is also written from what the
  // document reports.
  Hooks().SetDocumentAngleUnit(unit);
  SiteHooksInUse().RewriteDocumentInformation();
  return SiteIniFile().WriteUInt(kUnits, u"Angle", static_cast<unsigned>(GetProjectAngleUnits()));
}

bool SetSiteStationFormat(int format) {
  const bool written = SetSiteSetting(S.Units.StationFormat, format);
  Hooks().SetCurrentStationFormat(format);
  return written;
}

bool SetSiteAzimuth(int origin) {
  // Assigned ahead of SetSiteSetting so that gSite already holds the new origin when the
  // document's information is rewritten; the last line then writes the key.
  S.Units.Azimuth = origin;
  Hooks().SetDocumentAzimuthOrigin(origin);
  SiteHooksInUse().RewriteDocumentInformation();
  return SetSiteSetting(S.Units.Azimuth, origin);
}

bool ClearWrongPROUnits() { return SetSiteSetting(S.Warnings.WrongPROUnits, false); }

bool SetSiteDisplayFlag(bool& variable, bool on) {
  auto& D = S.Display;
  struct Switch {
    const bool* variable;
    Redraw redraw;
  } const switches[] = {
      {&D.DrawContours, Redraw::kWholeMap},   {&D.DrawBackground, Redraw::kWholeMap},
      {&D.DrawForeground, Redraw::kWholeMap}, {&D.DrawControlPts, Redraw::kWholeMap},
      {&D.DrawStakeoutPts, Redraw::kWholeMap}, {&D.DrawSurfaceData, Redraw::kWholeMap},
      {&D.DrawSurveyData, Redraw::kWholeMap}, {&D.DrawCoverage, Redraw::kPlanViews},
      {&D.DrawRoadway, Redraw::kPlanViews},   {&D.DrawRoadwayXSectionLines, Redraw::kPlanViews},
      {&D.DrawGuideArrow, Redraw::kPlanViews}, {&D.DrawStakeoutFlags, Redraw::kPlanViews},
  };
  const KeyDef* key = SiteTable().Find(&variable);
  // Refuses a bool from another section, such as RadioTransmit, before anything is changed or
  // redrawn. The sections are compared as text and not by pointer.
  if (!key || CString(key->section) != kDisplay) return false;
  Redraw redraw = Redraw::kNone;
  for (const Switch& s : switches)
    if (s.variable == &variable) redraw = s.redraw;
  // The redraw sees the new value; the key is written after it.
  variable = on;
  if (redraw == Redraw::kWholeMap) SiteHooksInUse().RedrawWholeMap();
  if (redraw == Redraw::kPlanViews) SiteHooksInUse().RepaintPlanViews();
  return SetSiteSetting(variable, on);
}

bool SetDrawContours(bool on) { return SetSiteDisplayFlag(S.Display.DrawContours, on); }

// The numbers in this group are the slots of HeightOfSlot, so each must match the height its
// setter names, or another height's key would be written.
bool SetSiteGpsDrivingHeight(double h) { return SetSiteHeight({0}, h); }
bool SetSiteGpsWalkingHeight(double h) { return SetSiteHeight({1}, h); }
bool SetSiteGpsStandingHeight(double h) { return SetSiteHeight({2}, h); }
bool SetSiteGpsStaticHeight(double h) { return SetSiteHeight({3}, h); }
bool SetSiteTsStandingHeight(double h) { return SetSiteHeight({4}, h); }
bool SetSiteTsWalkingHeight(double h) { return SetSiteHeight({5}, h); }
bool SetSiteTsDrivingHeight(double h) { return SetSiteHeight({6}, h); }
bool SetSiteTsAveragingHeight(double h) { return SetSiteHeight({7}, h); }
bool SetSiteDRTargetHeight(double h) { return SetSiteHeight({8, 9}, h); }

double GetSlotHeight(int slot) {
  if (slot < 0 || slot > 9) return kNullValue;
  const SlotHeight h = HeightOfSlot(slot);
  // A site height of 1.80 beats an installation height of 2.00, and a null one gives 2.00. The
  // result is still null when neither is set.
  return IsNullValue(h.site) ? h.installation : h.site;
}

// Slots 8 and 4 must stay in step with SetCurrentTargetHeight, which chooses between the setters
// of the same two slots; otherwise a height just set would not be the one read back.
double GetCurrentTargetHeight() { return GetSlotHeight(SiteHooksInUse().IsReflectorlessActive() ? 8 : 4); }

bool SetCurrentTargetHeight(double height) {
  return SiteHooksInUse().IsReflectorlessActive() ? SetSiteDRTargetHeight(height) : SetSiteTsStandingHeight(height);
}

bool SetControlPointName(const CString& name) { return SetSiteSetting(S.PointName.ControlPoint, name); }
CString GetControlPointNameSetting() { return S.PointName.ControlPoint; }

bool SetCorrectionOptionsSet() { return SetSiteSetting(S.TotalStation.CorrecitonOptionsSet, true); }
bool SetAskedRecalibration() { return SetSiteSetting(S.Calibration.AskedRecalibration, true); }

bool SetSiteLocGpsHorzTolerance(double tolerance) {
  // The flag makes the tolerance count, as LoadOwnTolerance ignores the stored number while
  // LocGpsToleranceSet is false. Once it is set, the next load also takes the vertical tolerance
  // and the calibration type from the file, or the table's 0.5 and 0 where the keys are missing.
  // The flag is set even when the first write failed.
  const bool written = SetSiteSetting(S.Calibration.LocGpsHorzTolerance, tolerance);
  return SetSiteSetting(S.Calibration.LocGpsToleranceSet, true) && written;
}
