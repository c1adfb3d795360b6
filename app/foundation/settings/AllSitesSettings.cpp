#include "app/foundation/settings/AllSitesSettings.h"

#include <cmath>

#include "app/foundation/settings/AccountSettings.h"
#include "app/foundation/settings/BasicModeWorkOrder.h"
#include "app/foundation/settings/ConnectionSettingsText.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SettingsSecrets.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SettingsTable.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Crc16.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/Units.h"
#include "common/files/IniFile.h"
#include "common/text/ModemCommands.h"
#include "platform/core/settings/Registry.h"

AllSitesSettings gAllSites;

namespace {

using namespace marvek::settings;

AllSitesSettings& S = gAllSites;

constexpr char16_t kGeneral[] = u"General";
constexpr char16_t kUnits[] = u"Units";
constexpr char16_t kDisplay[] = u"Display";
constexpr char16_t kOutput[] = u"Output";
constexpr char16_t kGrade[] = u"Grade";
constexpr char16_t kThickness[] = u"Thickness";
constexpr char16_t kGps[] = u"GPS";
constexpr char16_t kCalibration[] = u"Calibration";
constexpr char16_t kVrs[] = u"VRS";
constexpr char16_t kCellPhones[] = u"CellPhones";
constexpr char16_t kTotalStation[] = u"TotalStation";
constexpr char16_t kTsSetup[] = u"TsSetup";
constexpr char16_t kBatteries[] = u"TsExBatteryTypes";
constexpr char16_t kTargets[] = u"TsCustomTargetTypes";
constexpr char16_t kStakeout[] = u"Stakeout";
constexpr char16_t kBrenlow[] = u"BrenlowRadio";

constexpr int kMaxPrismType = 15;
constexpr double kGonToRadians = kPi / 200.0;

// Height slots of the receiver and the instrument.
enum HeightSlot : int {
  kGpsDriving = 0, kGpsWalking = 1, kGpsStanding = 2, kGpsStatic = 3,
  kTsStanding = 4, kTsWalking = 5, kTsDriving = 6, kTsAveraging = 7, kTsReflectorless1 = 8, kTsReflectorless2 = 9,
};

bool g_firstStart = false;
CString g_path;

double UnitLength(int unit) { return LengthUnitToMetres(1.0, unit); }

// ---- loaders with rules of their own --------------------------------------------------------------

void LoadShutDownFlag(CIniFile& ini, const KeyDef& key) {
  SettingsTable::LoadKey(ini, key);
  ini.WriteBool(kGeneral, key.key, false);
}

// After the two units: the document takes them, and the set-up tolerances get their defaults.
void LoadAngleUnit(CIniFile& ini, const KeyDef& key) {
  SettingsTable::LoadKey(ini, key);
  const int distance = S.Units.DefaultDistance;
  g_firstStart = distance == -1;
  Hooks().SetDocumentDistanceUnit(distance);
  Hooks().SetDocumentAngleUnit(S.Units.DefaultAngle);
  const double tolerance = distance == 0 ? 0.025 : 0.1 * UnitLength(distance);
  S.TotalStation.HorzSetupTol = tolerance;
  S.TotalStation.VertSetupTol = tolerance;
  S.TotalStation.AngleOffsetSetupTol = S.Units.DefaultAngle == 0 ? DmsToRadians(0.0005) : 0.0015 * kGonToRadians;
}

void LoadStationFormat(CIniFile& ini, const KeyDef& key) {
  SettingsTable::LoadKey(ini, key);
  Hooks().SetCurrentStationFormat(S.Units.DefaultStationFormat);
}

// A missing unit code is written through its setter with the value for the distance unit.
template <int Metres, int Other>
void LoadUnitCode(CIniFile& ini, const KeyDef& key) {
  if (ini.HasKey(key.section, key.key))
    SettingsTable::LoadKey(ini, key);
  else
    SetSetting(*static_cast<int*>(key.variable), S.Units.DefaultDistance != 0 ? Other : Metres);
}

void LoadAzimuth(CIniFile& ini, const KeyDef& key) {
  LoadUnitCode<0, 0>(ini, key);
  Hooks().SetDocumentAzimuthOrigin(S.Units.DefaultAzimuth);
}

void LoadCustomPpmFlag(CIniFile& ini, const KeyDef& key) {
  if (ini.HasKey(key.section, key.key))
    SettingsTable::LoadKey(ini, key);
  else
    S.TotalStation.IsCustomPPM = S.TotalStation.CustomPPM >= 0;
}

void LoadIfSetupValid(CIniFile& ini, const KeyDef& key) {
  if (S.TsSetup.Valid) SettingsTable::LoadKey(ini, key);
}

void LoadCellPhones(CIniFile& ini, const KeyDef&) {
  LoadCellPhoneSettings(ini, u"Base", S.BaseCellPhone);
  LoadInitCommandSecrets(ini, u"Base", S.BaseCellPhone);
  LoadCellPhoneSettings(ini, u"Rover", S.RoverCellPhone);
  LoadInitCommandSecrets(ini, u"Rover", S.RoverCellPhone);
}

void LoadServers(CIniFile& ini, const KeyDef& key) {
  SettingsTable::LoadKey(ini, key);
  S.VRS.servers.RemoveAll();
  for (int i = 0; i < S.VRS.NumOfServers; ++i) {
    CString name;
    name.Format(u"Server%d", i);
    const CString server = ini.GetString(kVrs, name, CString());
    if (!server.IsEmpty()) S.VRS.servers.Add(server);
  }
}

// The instrument's PIN is kept scrambled; an older file's plain PIN moves to the scrambled key
// (unless that key is there already) and leaves the file.
void LoadBluetoothPin(CIniFile& ini, const KeyDef& key) {
  SettingsTable::LoadKey(ini, key);
  CString plain;
  if (!ini.Lookup(kTotalStation, kPlainPinKey, plain)) return;
  if (!ini.HasKey(kTotalStation, kScrambledPinKey)) {
    S.TotalStation.BluetoothDevicePin = plain;
    if (!SettingsTable::WriteKey(ini, key)) return;  // kept as it was until the file can be written
  }
  ini.DeleteKey(kTotalStation, kPlainPinKey);
}

// The last correction stream: the settings text the receiver library takes, with the caster's
// password, in memory; in the file the text with an empty password entry (in its place) and the
// password scrambled beside it.
bool WriteLastStream(CIniFile& ini, const KeyDef&) {
  const CString& text = S.VRS.LastStreamSettings;
  ConnectionEntries entries = ReadConnectionSettings(text);
  const CString password = ConnectionSetting(entries, kStreamPasswordKey);
  // The password first: a text still holding one is moved again at the next start.
  bool stored = true;
  if (!password.IsEmpty() || ini.HasKey(kVrs, kScrambledStreamPasswordKey))
    stored = WriteCStringIfChanged(ini, kVrs, kScrambledStreamPasswordKey, ScramblePassword(password));
  if (password.IsEmpty()) return stored && WriteCStringIfChanged(ini, kVrs, u"LastStreamSettings", text);
  for (auto& [name, value] : entries)
    if (name == kStreamPasswordKey) value.Empty();
  return stored && WriteCStringIfChanged(ini, kVrs, u"LastStreamSettings", WriteConnectionSettings(entries));
}

void LoadLastStream(CIniFile& ini, const KeyDef& key) {
  SettingsTable::LoadKey(ini, key);
  CString& text = S.VRS.LastStreamSettings;
  ConnectionEntries entries = ReadConnectionSettings(text);
  CString scrambled;
  if (ini.Lookup(kVrs, kScrambledStreamPasswordKey, scrambled)) {
    const CString password = UnscramblePassword(scrambled);
    if (!password.IsEmpty() || !ConnectionSetting(entries, kStreamPasswordKey).IsEmpty()) {
      PutConnectionSetting(entries, kStreamPasswordKey, password);
      text = WriteConnectionSettings(entries);
    }
  }
  // An older file's password in the text moves out of it.
  if (!ConnectionSetting(ReadConnectionSettings(ini.GetString(kVrs, u"LastStreamSettings", CString())),
                         kStreamPasswordKey)
           .IsEmpty())
    WriteLastStream(ini, key);
}

void LoadBatteryType(CIniFile& ini, const KeyDef& key) {
  SettingsTable::LoadKey(ini, key);
  if (S.TsExBatteryTypes.SelectedType.IsEmpty()) S.TsExBatteryTypes.SelectedType = Hooks().DefaultBatteryTypeName();
}

void LoadTargetType(CIniFile& ini, const KeyDef& key) {
  SettingsTable::LoadKey(ini, key);
  Hooks().LoadBatteryTypes(ini);
  Hooks().LoadTargetTypes(ini);
  Hooks().SelectTargetType(S.TsCustomTargetTypes.SelectedType);
}

// ---- the key table, in the order of loading -------------------------------------------------------

std::vector<KeyDef> MakeKeys() {
  auto& U = S.Units;
  auto& D = S.Display;
  auto& O = S.Output;
  auto& G = S.GPS;
  auto& C = S.Calibration;
  auto& T = S.TotalStation;
  auto& Z = S.TsSetup;
  auto& K = S.Stakeout;
  auto& N = S.General;
  const double null = kNullValue;
  return {
      WithLoader(BoolKey(kGeneral, u"DidAppShutDownProperly", N.DidAppShutDownProperly, true), LoadShutDownFlag),
      UIntKey(kUnits, u"DefaultDistance", U.DefaultDistance, -1),
      WithLoader(UIntKey(kUnits, u"DefaultAngle", U.DefaultAngle, 0), LoadAngleUnit),

      DoubleKey(kGrade, u"DefaultHighTolerance", S.Grade.DefaultHighTolerance, 0),
      DoubleKey(kGrade, u"DefaultLowTolerance", S.Grade.DefaultLowTolerance, 0),
      DoubleKey(kThickness, u"DefaultHighTolerance", S.Thickness.DefaultHighTolerance, 0),
      DoubleKey(kThickness, u"DefaultLowTolerance", S.Thickness.DefaultLowTolerance, 0),

      DoubleKey(kGps, u"DefaultCoverageSize", G.DefaultCoverageSize, 0),
      DoubleKey(kGps, u"HorzAccuracy", G.HorzAccuracy, 0),
      DoubleKey(kGps, u"VertAccuracy", G.VertAccuracy, 0),
      DoubleKey(kGps, u"DefaultHorzDistInterval", G.DefaultHorzDistInterval, 0),
      DoubleKey(kGps, u"DefaultVertDistInterval", G.DefaultVertDistInterval, 0),
      DoubleKey(kGps, u"WalkingHeight", G.WalkingHeight, 0),
      DoubleKey(kGps, u"StandingHeight", G.StandingHeight, 0),
      DoubleKey(kGps, u"DrivingHeight", G.DrivingHeight, 0),
      DoubleKey(kGps, u"StaticHeight", G.StaticHeight, 0),
      BoolKey(kGps, u"UsePellum", G.UsePellum, false),
      DoubleKey(kGps, u"LowAccuracyRTKHorzAccuracy", G.LowAccuracyRTKHorzAccuracy, 0.5),
      DoubleKey(kGps, u"LowAccuracyRTKVertAccuracy", G.LowAccuracyRTKVertAccuracy, 0.75),
      BoolKey(kGps, u"UseLowAccuracyCriteria", G.UseLowAccuracyCriteria, false),
      DoubleKey(kGps, u"ArveloHorzAccuracy", G.ArveloHorzAccuracy, 0.5),
      DoubleKey(kGps, u"ArveloVertAccuracy", G.ArveloVertAccuracy, 0.75),
      DoubleKey(kGps, u"WAASHorzAccuracy", G.WAASHorzAccuracy, 0.5),
      DoubleKey(kGps, u"WAASVertAccuracy", G.WAASVertAccuracy, 0.75),
      DoubleKey(kGps, u"LocationGpsHorzAccuracy", G.LocationGpsHorzAccuracy, 0.5),
      DoubleKey(kGps, u"LocationGpsVertAccuracy", G.LocationGpsVertAccuracy, 0.75),
      BoolKey(kGps, u"ActivateGpsPositionCheck", G.ActivateGpsPositionCheck, false),

      DoubleKey(kTotalStation, u"WalkingHeight", T.WalkingHeight, 0),
      DoubleKey(kTotalStation, u"StandingHeight", T.StandingHeight, 0),
      DoubleKey(kTotalStation, u"DrivingHeight", T.DrivingHeight, 0),
      DoubleKey(kTotalStation, u"AveragingHeight", T.AveragingHeight, 0),
      DoubleKey(kTotalStation, u"DRTargetHeight", T.DRTargetHeight, 0),
      DoubleKey(kTotalStation, u"HorzSetupTol", T.HorzSetupTol, 0),
      DoubleKey(kTotalStation, u"VertSetupTol", T.VertSetupTol, 0),
      DoubleKey(kTotalStation, u"AngleOffsetSetupTol", T.AngleOffsetSetupTol, 0),
      BoolKey(kTotalStation, u"TurnIn3d", T.TurnIn3d, false),
      DoubleKey(kTotalStation, u"Pressure", T.Pressure, 762),
      DoubleKey(kTotalStation, u"Temperature", T.Temperature, 22.222222),
      IntKey(kTotalStation, u"CustomPPM", T.CustomPPM, 0),
      IntKey(kTotalStation, u"CalculatedPPM", T.CalculatedPPM, 0),
      WithLoader(BoolKey(kTotalStation, u"IsCustomPPM", T.IsCustomPPM, false), LoadCustomPpmFlag),
      BoolKey(kTotalStation, u"ShowAtmosphericCorrectionsOnStartup", T.ShowAtmosphericCorrectionsOnStartup, true),
      BoolKey(kTotalStation, u"AutoRetrievePressure", T.AutoRetrievePressure, false),
      DoubleKey(kTotalStation, u"HorzSearchRange", T.HorzSearchRange, 30),
      DoubleKey(kTotalStation, u"VertSearchRange", T.VertSearchRange, 15),
      IntKey(kTotalStation, u"PrismType", T.PrismType, 1),
      IntKey(kTotalStation, u"PrismMode", T.PrismMode, 0),
      BoolKey(kTotalStation, u"UsingTiltablePrism", T.UsingTiltablePrism, false),
      IntKey(kTotalStation, u"PrismId", T.PrismId, 1),
      DoubleKey(kTotalStation, u"CustomPrismConstant1", T.CustomPrismConstant1, 0.002),
      IntKey(kTotalStation, u"TsRadioChannel", T.TsRadioChannel, 1),
      IntKey(kTotalStation, u"StationAddress", T.StationAddress, 1),
      StringKey(kTotalStation, u"BluetoothDeviceInfo", T.BluetoothDeviceInfo),
      WithLoader(WithFlags(StringKey(kTotalStation, kScrambledPinKey, T.BluetoothDevicePin), kScrambled),
                 LoadBluetoothPin),
      UIntKey(kTotalStation, u"ManualShotEdmMode", T.ManualShotEdmMode, 0),
      UIntKey(kTotalStation, u"StandingShotEdmMode", T.StandingShotEdmMode, 1),
      UIntKey(kTotalStation, u"WalkingShotEdmMode", T.WalkingShotEdmMode, 1),
      UIntKey(kTotalStation, u"VehicleShotEdmMode", T.VehicleShotEdmMode, 1),
      UIntKey(kTotalStation, u"DRSingleShotEdmMode", T.DRSingleShotEdmMode, 1),
      BoolKey(kTotalStation, u"DREnableWeakSignal", T.DREnableWeakSignal, true),
      DoubleKey(kTotalStation, u"DRMinDistance", T.DRMinDistance, 2),
      DoubleKey(kTotalStation, u"DRMaxDistance", T.DRMaxDistance, 200),
      DoubleKey(kTotalStation, u"DRStandardDeviation", T.DRStandardDeviation, 0.003),
      IntKey(kTotalStation, u"VistrelState", T.VistrelState, 0),
      BoolKey(kTotalStation, u"InternalRadio", T.InternalRadio, false),
      BoolKey(kTotalStation, u"WasKRX", T.WasKRX, false),
      IntKey(kTotalStation, u"SignalVolume", T.SignalVolume, 0),
      IntKey(kTotalStation, u"ReticleIllumination", T.ReticleIllumination, 0),

      IntKey(kStakeout, u"IntervalMode", K.IntervalMode, 0),
      DoubleKey(kStakeout, u"DefaultRoadStationInterval", K.DefaultRoadStationInterval, null, 10),
      DoubleKey(kStakeout, u"DefaultLineStationInterval", K.DefaultLineStationInterval, null, 10),
      DoubleKey(kStakeout, u"HorzTolerance", K.HorzTolerance, null),
      IntKey(kStakeout, u"DefaultVertStakingMethod", K.DefaultVertStakingMethod, 999),
      IntKey(kStakeout, u"DefaultAutoAdvanceOption", K.DefaultAutoAdvanceOption, 1),
      DoubleKey(kStakeout, u"DefaultMinWorkingStakeLength", K.DefaultMinWorkingStakeLength, null),
      DoubleKey(kStakeout, u"DefaultMinStakeMarkHeight", K.DefaultMinStakeMarkHeight, null),
      DoubleKey(kStakeout, u"DefaultMinTopOfStakeSpacing", K.DefaultMinTopOfStakeSpacing, null),
      DoubleKey(kStakeout, u"DefaultCutFillInterval", K.DefaultCutFillInterval, null),
      IntKey(kStakeout, u"CatchPointMethod", K.CatchPointMethod, 0),
      DoubleKey(kStakeout, u"CutBatterRailWidth", K.CutBatterRailWidth, 1.5),
      DoubleKey(kStakeout, u"CutBatterRailInnerStakeOffset", K.CutBatterRailInnerStakeOffset, 1.5),
      DoubleKey(kStakeout, u"FillBatterRailWidth", K.FillBatterRailWidth, 1.5),
      DoubleKey(kStakeout, u"FillBatterRailInnerStakeOffset", K.FillBatterRailInnerStakeOffset, 1.5),
      DoubleKey(kStakeout, u"TravelerLength", K.TravelerLength, 1),
      IntKey(kStakeout, u"TravelerLengthType", K.TravelerLengthType, 1),
      DoubleKey(kStakeout, u"DualStakeLateralOffset", K.DualStakeLateralOffset, 1),
      DoubleKey(kStakeout, u"DualStakeVerticalOffsetToNail", K.DualStakeVerticalOffsetToNail, 0),
      DoubleKey(kStakeout, u"SingleStakeVerticalOffsetToNail", K.SingleStakeVerticalOffsetToNail, 0),

      IntKey(kDisplay, u"SlopeInputMethod", D.SlopeInputMethod, 0),
      IntKey(kDisplay, u"VertDistInputMethod", D.VertDistInputMethod, 1),
      DoubleKey(kDisplay, u"SlopePercentRadioTolerance", D.SlopePercentRadioTolerance, 0, 3),
      IntKey(kDisplay, u"SlopePercentRadioToleranceType", D.SlopePercentRadioToleranceType, 3),
      IntKey(kDisplay, u"SlopePercentRadioMethod", D.SlopePercentRadioMethod, 1),
      BoolKey(kDisplay, u"DefaultCoordsAreNorthEast", D.DefaultCoordsAreNorthEast, true),

      WithLoader(IntKey(kUnits, u"DefaultStationFormat", U.DefaultStationFormat, 2), LoadStationFormat),
      WithLoader(IntKey(kUnits, u"DefaultTemperature", U.DefaultTemperature, 0), LoadUnitCode<0, 1>),
      WithLoader(IntKey(kUnits, u"DefaultPressure", U.DefaultPressure, 1), LoadUnitCode<1, 2>),
      WithLoader(IntKey(kUnits, u"DefaultGridCoord", U.DefaultGridCoord, 1), LoadUnitCode<1, 1>),
      WithLoader(IntKey(kUnits, u"DefaultAzimuth", U.DefaultAzimuth, 0), LoadAzimuth),
      IntKey(kUnits, u"FeetDisplayPrecision", U.FeetDisplayPrecision, 3),

      DoubleKey(kCalibration, u"HorzTolerance", C.HorzTolerance, 0),
      DoubleKey(kCalibration, u"VertTolerance", C.VertTolerance, 0),
      IntKey(kCalibration, u"NumPtTiltPlane", C.NumPtTiltPlane, 5),
      BoolKey(kCalibration, u"FixedScale", C.FixedScale, false),
      DoubleKey(kCalibration, u"LocGpsHorzTolerance", C.LocGpsHorzTolerance, 0.3),
      DoubleKey(kCalibration, u"LocGpsVertTolerance", C.LocGpsVertTolerance, 0.5),
      IntKey(kCalibration, u"LocGpsCalType", C.LocGpsCalType, 0),

      BoolKey(kOutput, u"DxfMeasurements", O.DxfMeasurements, false),
      BoolKey(kOutput, u"3dFaces", O.ThreeDFaces, false),
      IntKey(kOutput, u"DxfOutputPrecision", O.DxfOutputPrecision, 3),
      BoolKey(kOutput, u"RawData", O.RawData, true, kNotLoaded),

      StringKey(u"Operator", u"Name", S.Operator.Name),

      IntKey(kGeneral, u"LastUsedDeviceType", N.LastUsedDeviceType, 0),
      StringKey(kGeneral, u"LastOpenSite", N.LastOpenSite),
      StringKey(kGeneral, u"LastOpenWO", N.LastOpenWO),
      StringKey(kGeneral, u"LastOpenBasicWO", N.LastOpenBasicWO),
      IntKey(kGeneral, u"LastBasicMode", N.LastBasicMode, -1, kNotLoaded),
      StringKey(kGeneral, u"LastImportFolder", N.LastImportFolder),
      IntKey(kGeneral, u"ThirdPartyRadioBaudRate", N.ThirdPartyRadioBaudRate, 38400),
      IntKey(kGeneral, u"LastUsedComPort", N.LastUsedComPort, 0),
      IntKey(kGeneral, u"LastUsedComPortBT", N.LastUsedComPortBT, 0),
      DoubleKey(kGeneral, u"EarthRadius", N.EarthRadius, 6370000),
      IntKey(kGeneral, u"TargetLostScanTime", N.TargetLostScanTime, 3000),

      IntKey(kBrenlow, u"Protocol", S.BrenlowRadio.Protocol, 6),
      IntKey(kBrenlow, u"LinkSpeed", S.BrenlowRadio.LinkSpeed, 3),

      CustomKey(kCellPhones, u"", &S.BaseCellPhone, LoadCellPhones),

      BoolKey(kTsSetup, u"Valid", Z.Valid, false),
      WithLoader(DoubleKey(kTsSetup, u"StationLocX", Z.StationLocX, null), LoadIfSetupValid),
      WithLoader(DoubleKey(kTsSetup, u"StationLocY", Z.StationLocY, null), LoadIfSetupValid),
      WithLoader(DoubleKey(kTsSetup, u"StationLocZ", Z.StationLocZ, null), LoadIfSetupValid),
      WithLoader(DoubleKey(kTsSetup, u"BacksightLocX", Z.BacksightLocX, null), LoadIfSetupValid),
      WithLoader(DoubleKey(kTsSetup, u"BacksightLocY", Z.BacksightLocY, null), LoadIfSetupValid),
      WithLoader(DoubleKey(kTsSetup, u"BacksightLocZ", Z.BacksightLocZ, null), LoadIfSetupValid),
      WithLoader(StringKey(kTsSetup, u"StationName", Z.StationName), LoadIfSetupValid),
      WithLoader(StringKey(kTsSetup, u"BacksightName", Z.BacksightName), LoadIfSetupValid),
      WithLoader(DoubleKey(kTsSetup, u"InstrumentHeight", Z.InstrumentHeight, 0), LoadIfSetupValid),
      WithLoader(BoolKey(kTsSetup, u"UsedSlopeHeight", Z.UsedSlopeHeight, false), LoadIfSetupValid),
      WithLoader(StringKey(kTsSetup, u"SiteName", Z.SiteName), LoadIfSetupValid),
      WithLoader(DoubleKey(kTsSetup, u"AdjustHA", Z.AdjustHA, 0, 10), LoadIfSetupValid),
      WithLoader(StringKey(kTsSetup, u"TsSerialNumber", Z.TsSerialNumber), LoadIfSetupValid),

      UIntKey(kGps, u"IsWirelessRover", G.IsWirelessRover, 1),

      StringKey(kVrs, u"DefaultDialupConnection", S.VRS.DefaultDialupConnection),
      WithLoader(IntKey(kVrs, u"NumOfServers", S.VRS.NumOfServers, 0), LoadServers),
      WithWriter(WithLoader(StringKey(kVrs, u"LastStreamSettings", S.VRS.LastStreamSettings), LoadLastStream),
                 WriteLastStream),

      BoolKey(kBatteries, u"SelectExBatteryAtStartUp", S.TsExBatteryTypes.SelectExBatteryAtStartUp, true),
      WithLoader(StringKey(kBatteries, u"SelectedType", S.TsExBatteryTypes.SelectedType), LoadBatteryType),
      WithLoader(StringKey(kTargets, u"SelectedType", S.TsCustomTargetTypes.SelectedType), LoadTargetType),

      BoolKey(u"VersionCheck", u"ShowWarning", S.VersionCheck.ShowWarning, true, kWriteAsInt),
      IntKey(u"PointSelectionList", u"SortColumn", S.PointSelectionList.SortColumn, 1),
      BoolKey(u"PointSelectionList", u"SortAscending", S.PointSelectionList.SortAscending, true),
      IntKey(u"LineSelectionList", u"SortColumn", S.LineSelectionList.SortColumn, 0),
      BoolKey(u"LineSelectionList", u"SortAscending", S.LineSelectionList.SortAscending, true),
  };
}

template <class T>
bool SetTyped(T& variable, const T& value) {
  variable = value;
  const KeyDef* key = AllSitesTable().Find(&variable);
  return key && SettingsTable::WriteKey(AllSitesIniFile(), *key);
}

void ResetCellPhone(CellPhoneSettings& record) { record = CellPhoneSettings(); }

// A setter of a height that also goes to the receiver or the instrument when its slot is in use.
bool SetHeight(double& variable, double height, std::initializer_list<int> slots, bool receiver) {
  const bool written = SetSetting(variable, height);
  const int current = Hooks().CurrentHeightSlot();
  for (int slot : slots) {
    if (slot != current) continue;
    if (receiver)
      Hooks().ApplyRoverAntennaHeight(height);
    else
      Hooks().SetTargetHeight(height);
    break;
  }
  return written;
}

}  // namespace

const SettingsTable& AllSitesTable() {
  static const SettingsTable table(AllSitesIniFile(), MakeKeys());
  return table;
}

void ResetAllSitesSettings() {
  AllSitesTable().Reset();
  ResetCellPhone(S.BaseCellPhone);
  ResetCellPhone(S.RoverCellPhone);
  S.VRS.servers.RemoveAll();
  S.ZORL.Password.Empty();
  S.PointSelectionList.name.Empty();
  g_firstStart = false;
}

bool LoadAllSitesSettings(const CString& path) {
  CIniFile& ini = AllSitesIniFile();
  g_path = path;
  if (!ini.Open(false, path)) return false;
  AllSitesTable().Load();
  LoadCloudSettings(ini);
  LoadEmailSettings(ini);
  LoadInternetCheckAddress(ini);
  if (S.TotalStation.PrismType > kMaxPrismType) S.TotalStation.PrismType = 0;
  Hooks().SetManualShotEdmMode(S.TotalStation.ManualShotEdmMode);
  return true;
}

void CloseAllSitesFile() { AllSitesIniFile().Close(); }

bool IsAllSitesSettingsOpen() { return AllSitesIniFile().IsOpen(); }

bool ReopenAllSitesFile() {
  CIniFile& ini = AllSitesIniFile();
  return ini.IsOpen() || (!g_path.IsEmpty() && ini.Open(false, g_path));
}

bool MarkCleanShutdown() {
  const bool written = AllSitesIniFile().WriteBool(kGeneral, u"DidAppShutDownProperly", true);
  AllSitesIniFile().Close();
  return written;
}

bool IsFirstStart() { return S.Units.DefaultDistance == -1; }

bool SetSetting(bool& variable, bool value) { return SetTyped(variable, value); }
bool SetSetting(int& variable, int value) { return SetTyped(variable, value); }
bool SetSetting(double& variable, double value) { return SetTyped(variable, value); }
bool SetSetting(CString& variable, const CString& value) { return SetTyped(variable, value); }

bool SetDefaultDistance(int unit) {
  bool written = true;
  if (S.Units.DefaultDistance != unit) {
    S.Units.DefaultDistance = unit;
    if (!Hooks().IsSiteOpen()) Hooks().SetDocumentDistanceUnit(unit);
    written = SetSetting(S.Units.DefaultDistance, unit);
  }
  ApplyDistanceUnitDefaults(unit);
  return written;
}

bool SetDefaultAngle(int unit) {
  const bool written = SetSetting(S.Units.DefaultAngle, unit);
  if (!Hooks().IsSiteOpen()) Hooks().SetDocumentAngleUnit(unit);
  return written;
}

bool SetDefaultStationFormat(int format) {
  const bool written = SetSetting(S.Units.DefaultStationFormat, format);
  Hooks().SetCurrentStationFormat(format);
  return written;
}

bool SetDefaultAzimuth(int origin) {
  const bool written = SetSetting(S.Units.DefaultAzimuth, origin);
  if (!Hooks().IsSiteOpen()) Hooks().SetDocumentAzimuthOrigin(origin);
  return written;
}

void ApplyDistanceUnitDefaults(int unit) {
  struct Length {
    double& variable;
    double metres;
    double units;
  };
  auto& G = S.GPS;
  auto& C = S.Calibration;
  const Length lengths[] = {
      {G.HorzAccuracy, 0.025, 0.1},
      {G.VertAccuracy, 0.025, 0.1},
      {G.LowAccuracyRTKHorzAccuracy, 0.5, 1.6404199475065615},
      {G.LowAccuracyRTKVertAccuracy, 0.75, 2.460629921259842},
      {C.HorzTolerance, 0.025, 0.1},
      {C.VertTolerance, 0.025, 0.1},
      {C.LocGpsHorzTolerance, 0.3, 0.9842519685039368},
      {C.LocGpsVertTolerance, 0.5, 1.6404199475065615},
      {G.DefaultHorzDistInterval, 5, 15},
      {G.DefaultVertDistInterval, 0.2, 15},
      {G.DefaultCoverageSize, 10, 30},
      {S.Grade.DefaultHighTolerance, 0.03, 0.1},
      {S.Grade.DefaultLowTolerance, 0.03, 0.1},
      {S.Thickness.DefaultHighTolerance, 0.03, 0.1},
      {S.Thickness.DefaultLowTolerance, 0.03, 0.1},
      {S.TotalStation.HorzSetupTol, 0.025, 0.1},
      {S.TotalStation.VertSetupTol, 0.025, 0.1},
      {S.Stakeout.DualStakeLateralOffset, 1, 2},
      {G.ArveloHorzAccuracy, 0.3, 0.9842519685039368},
      {G.ArveloVertAccuracy, 0.3, 0.9842519685039368},
      {G.WAASHorzAccuracy, 3, 9.842519685039369},
      {G.WAASVertAccuracy, 3, 9.842519685039369},
      {G.LocationGpsHorzAccuracy, 0.5, 1.6404199475065615},
      {G.LocationGpsVertAccuracy, 0.75, 2.460629921259842},
  };
  const double unitLength = UnitLength(unit);
  for (const Length& l : lengths) SetSetting(l.variable, unit == 0 ? l.metres : l.units * unitLength);
  const bool metres = unit == 0;
  SetSetting(S.Units.DefaultTemperature, metres ? 0 : 1);
  SetSetting(S.Units.DefaultPressure, metres ? 1 : 2);
  SetSetting(S.Units.DefaultGridCoord, 1);
  SetSetting(S.Units.DefaultAzimuth, 0);
}

bool SetSlopePercentRadioMethod(int method, bool clearTolerance) {
  bool written = true;
  if (clearTolerance) written = SetSetting(S.Display.SlopePercentRadioTolerance, -1.0);
  return SetSetting(S.Display.SlopePercentRadioMethod, method) && written;
}

bool SlopeWithinPercentRadioTolerance(double slope) {
  const double tolerance = S.Display.SlopePercentRadioTolerance;
  if (tolerance < 0) return true;
  const double magnitude = std::fabs(slope);
  if (magnitude < tolerance) return true;
  return std::floor((magnitude - tolerance) * 10000 + 0.5) == 0;
}

bool SetGpsWalkingHeight(double h) { return SetHeight(S.GPS.WalkingHeight, h, {kGpsWalking}, true); }
bool SetGpsStandingHeight(double h) { return SetHeight(S.GPS.StandingHeight, h, {kGpsStanding}, true); }
bool SetGpsDrivingHeight(double h) { return SetHeight(S.GPS.DrivingHeight, h, {kGpsDriving}, true); }
bool SetGpsStaticHeight(double h) { return SetHeight(S.GPS.StaticHeight, h, {kGpsStatic}, true); }
bool SetTsWalkingHeight(double h) { return SetHeight(S.TotalStation.WalkingHeight, h, {kTsWalking}, false); }
bool SetTsStandingHeight(double h) { return SetHeight(S.TotalStation.StandingHeight, h, {kTsStanding}, false); }
bool SetTsDrivingHeight(double h) { return SetHeight(S.TotalStation.DrivingHeight, h, {kTsDriving}, false); }
bool SetTsAveragingHeight(double h) { return SetHeight(S.TotalStation.AveragingHeight, h, {kTsAveraging}, false); }
bool SetDRTargetHeight(double h) {
  return SetHeight(S.TotalStation.DRTargetHeight, h, {kTsReflectorless1, kTsReflectorless2}, false);
}

bool SetInstrumentHeight(double height) {
  Hooks().SetInstrumentHeight(height);
  if (S.TsSetup.InstrumentHeight == height) return true;
  return SetSetting(S.TsSetup.InstrumentHeight, height);
}

bool SetLastUsedDeviceType(int type) {
  if (S.General.LastUsedDeviceType == type) return true;
  Hooks().PauseAutoDetect();
  S.General.LastUsedDeviceType = type;
  Hooks().BroadcastNotify(5, type);
  const bool written = SetSetting(S.General.LastUsedDeviceType, type);
  Hooks().ResumeAutoDetect();
  return written;
}

bool SetLastOpenWO(const CString& name) {
  if (IsBasicModeWorkOrderName(name)) return true;
  return SetSetting(S.General.LastOpenWO, name);
}

bool SetLastOpenBasicWorkOrder(const CString& name) { return SetSetting(S.General.LastOpenBasicWO, name); }

bool GetTsSetupInfo(CLocation& station, CLocation& backsight, CString& stationName, CString& backsightName,
                    CString& serialNumber) {
  const auto& Z = S.TsSetup;
  station = CLocation(Z.StationLocX, Z.StationLocY, Z.StationLocZ);
  backsight = CLocation(Z.BacksightLocX, Z.BacksightLocY, Z.BacksightLocZ);
  stationName = Z.StationName;
  backsightName = Z.BacksightName;
  serialNumber = Z.TsSerialNumber;
  return station.IsValid() && backsight.IsValid();
}

bool SetTsSetupInfo(const CLocation& station, const CLocation& backsight, const CString& stationName,
                    const CString& backsightName, const CString& serialNumber) {
  auto& Z = S.TsSetup;
  if (LocationsEqual(station, CLocation(Z.StationLocX, Z.StationLocY, Z.StationLocZ)) &&
      LocationsEqual(backsight, CLocation(Z.BacksightLocX, Z.BacksightLocY, Z.BacksightLocZ)) &&
      serialNumber == Z.TsSerialNumber)
    return true;
  Z.StationLocX = station.x;
  Z.StationLocY = station.y;
  Z.StationLocZ = station.z;
  Z.BacksightLocX = backsight.x;
  Z.BacksightLocY = backsight.y;
  Z.BacksightLocZ = backsight.z;
  Z.StationName = stationName;
  Z.BacksightName = backsightName;
  Z.TsSerialNumber = serialNumber;
  if (!station.IsValid() || !backsight.IsValid()) return SetSetting(Z.Valid, false);
  bool ok = true;
  for (double* v : {&Z.StationLocX, &Z.StationLocY, &Z.StationLocZ, &Z.BacksightLocX, &Z.BacksightLocY,
                    &Z.BacksightLocZ})
    ok = SetSetting(*v, *v) && ok;
  for (CString* v : {&Z.StationName, &Z.BacksightName, &Z.TsSerialNumber}) ok = SetSetting(*v, CString(*v)) && ok;
  return SetSetting(Z.Valid, true) && ok;
}

bool SetVrsServers(const CStringArray& servers) {
  S.VRS.servers.RemoveAll();
  bool ok = SetSetting(S.VRS.NumOfServers, static_cast<int>(servers.GetSize()));
  for (INT_PTR i = 0; i < servers.GetSize(); ++i) {
    CString key;
    key.Format(u"Server%d", static_cast<int>(i));
    ok = WriteCStringIfChanged(AllSitesIniFile(), kVrs, key, servers[i]) && ok;
    S.VRS.servers.Add(servers[i]);
  }
  return ok;
}

void GetVrsServers(CStringArray& servers) {
  servers.RemoveAll();
  for (INT_PTR i = 0; i < S.VRS.servers.GetSize(); ++i) servers.Add(S.VRS.servers[i]);
}

namespace {

// Strings longer than their record field are cut to fit (the terminator keeps one place).
CString FitField(const CString& text, int size) { return text.GetLength() < size ? text : text.Left(size - 1); }

}  // namespace

void LoadCellPhoneSettings(CIniFile& ini, const CString& prefix, CellPhoneSettings& record) {
  record.reserved = 0;
  record.initCommand = u"ATZ";
  record.answerCommand = u"AT&D0S0=1";
  record.dialCommand = u"AT&D0DT";
  record.baudRate = 19200;
  const int phone = CellPhoneSettings::kPhoneNumberSize;
  const int command = CellPhoneSettings::kCommandSize;
  record.phoneNumber = FitField(ini.GetString(kCellPhones, prefix + u"PhoneNumber", record.phoneNumber), phone);
  record.initCommand = FitField(ini.GetString(kCellPhones, prefix + u"InitCommand", record.initCommand), command);
  record.answerCommand =
      FitField(ini.GetString(kCellPhones, prefix + u"AnswerCommand", record.answerCommand), command);
  record.dialCommand = FitField(ini.GetString(kCellPhones, prefix + u"DialCommand", record.dialCommand), command);
  record.baudRate = ini.GetInt(kCellPhones, prefix + u"BaudRate", record.baudRate);
}

namespace {

// The init command without its secret arguments, and with kScrambledBeside the whole command
// scrambled beside it (written first: a command text still holding a secret is moved again at
// the next start).
bool WriteInitCommand(CIniFile& ini, const CString& prefix, const CString& command, ModemSecrets secrets) {
  const CString without = WithoutModemSecrets(command);
  const CString scrambledKey = prefix + kScrambledInitCommandKey;
  bool ok = true;
  if (secrets == ModemSecrets::kScrambledBeside && (HasModemSecrets(command) || ini.HasKey(kCellPhones, scrambledKey)))
    ok = WriteCStringIfChanged(ini, kCellPhones, scrambledKey,
                               HasModemSecrets(command) ? ScramblePassword(command) : CString());
  return ok && WriteCStringIfChanged(ini, kCellPhones, prefix + u"InitCommand", without);
}

}  // namespace

void LoadInitCommandSecrets(CIniFile& ini, const CString& prefix, CellPhoneSettings& record) {
  const CString stored = record.initCommand;
  CString scrambled;
  if (ini.Lookup(kCellPhones, prefix + kScrambledInitCommandKey, scrambled))
    record.initCommand =
        FitField(WithModemSecretsOf(stored, UnscramblePassword(scrambled)), CellPhoneSettings::kCommandSize);
  if (HasModemSecrets(stored)) WriteInitCommand(ini, prefix, record.initCommand, ModemSecrets::kScrambledBeside);
}

bool SaveCellPhoneSettings(CIniFile& ini, const CString& prefix, const CellPhoneSettings& record, ModemSecrets secrets) {
  bool ok = WriteCStringIfChanged(ini, kCellPhones, prefix + u"PhoneNumber", record.phoneNumber);
  ok = WriteInitCommand(ini, prefix, record.initCommand, secrets) && ok;
  ok = WriteCStringIfChanged(ini, kCellPhones, prefix + u"AnswerCommand", record.answerCommand) && ok;
  ok = WriteCStringIfChanged(ini, kCellPhones, prefix + u"DialCommand", record.dialCommand) && ok;
  return ini.WriteInt(kCellPhones, prefix + u"BaudRate", record.baudRate) && ok;
}

namespace {

bool SetCellPhone(CellPhoneSettings& target, const CString& prefix, const CellPhoneSettings& record) {
  target = FitCellPhoneFields(record);
  return SaveCellPhoneSettings(AllSitesIniFile(), prefix, target, ModemSecrets::kScrambledBeside);
}

}  // namespace

CellPhoneSettings FitCellPhoneFields(const CellPhoneSettings& record) {
  CellPhoneSettings fitted = record;
  fitted.phoneNumber = FitField(record.phoneNumber, CellPhoneSettings::kPhoneNumberSize);
  fitted.initCommand = FitField(record.initCommand, CellPhoneSettings::kCommandSize);
  fitted.answerCommand = FitField(record.answerCommand, CellPhoneSettings::kCommandSize);
  fitted.dialCommand = FitField(record.dialCommand, CellPhoneSettings::kCommandSize);
  return fitted;
}

bool SetBaseCellPhone(const CellPhoneSettings& record) { return SetCellPhone(S.BaseCellPhone, u"Base", record); }
bool SetRoverCellPhone(const CellPhoneSettings& record) { return SetCellPhone(S.RoverCellPhone, u"Rover", record); }

bool SetPointSelectionSort(const CString& name, int column, bool ascending) {
  S.PointSelectionList.name = name;
  const bool a = SetSetting(S.PointSelectionList.SortColumn, column);
  return SetSetting(S.PointSelectionList.SortAscending, ascending) && a;
}

bool SetLineSelectionSort(int column, bool ascending) {
  const bool a = SetSetting(S.LineSelectionList.SortColumn, column);
  return SetSetting(S.LineSelectionList.SortAscending, ascending) && a;
}

CString GetBluetoothDeviceInfoSetting() { return S.TotalStation.BluetoothDeviceInfo; }
CString GetBluetoothDevicePinSetting() { return S.TotalStation.BluetoothDevicePin; }

bool WriteRadioLinkRegistry(unsigned channel, unsigned networkAddress) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Corvane\\RadioLinkLayerSettings", 0, KEY_WRITE, &key) !=
      ERROR_SUCCESS)
    return false;
  const DWORD hop = channel;
  const DWORD address = networkAddress;
  const bool ok =
      RegSetValueExW(key, u"HopPattern", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hop), sizeof(hop)) ==
          ERROR_SUCCESS &&
      RegSetValueExW(key, u"Key", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&address), sizeof(address)) ==
          ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

namespace {
bool g_intervalFollowsGrid = false;
}  // namespace

double GetDefaultLineStationInterval() {
  const int unit = GetCurrentUnitContext().GetDistanceUnit();
  return unit == 1 || unit == 2 ? LengthUnitToMetres(25.0, unit) : 10.0;
}

bool IntervalFollowsGrid() { return g_intervalFollowsGrid; }
void SetIntervalFollowsGrid(bool raised) { g_intervalFollowsGrid = raised; }
