#pragma once
// The installation's settings ("AllSites.ini"): units and display, data output, grade and
// thickness tolerances, GNSS positioning and calibration, correction servers, the two dial-up
// modems, the total station and its last set-up, stake-out defaults, the radio, the general state
// remembered between runs and the sort orders of the point and line lists.
//
// Every subsystem reads the variables of `gAllSites` directly; it changes one only through a
// setter: `SetSetting(variable, value)` for a plain key, or the named setter where a key does
// more (passes the value on to the receiver, the instrument or the document). Lengths are metres,
// angles radians.

#include <cstdint>

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
class CIniFile;
struct CLocation;

namespace marvek::settings {
class SettingsTable;
}

// A dial-up modem of a base or a rover, with the field sizes of its record (terminator included).
struct CellPhoneSettings {
  static constexpr int kPhoneNumberSize = 50;
  static constexpr int kCommandSize = 200;
  std::uint32_t reserved = 0;
  CString phoneNumber;
  CString initCommand;
  CString answerCommand;
  CString dialCommand;
  int baudRate = 0;
};

struct AllSitesSettings {
  struct {
    int DefaultDistance;  // -1 until the first start chose units; 0 m, 1 ft, 2 US ft
    int DefaultAngle;
    int DefaultStationFormat;
    int DefaultTemperature;
    int DefaultPressure;
    int DefaultGridCoord;
    int DefaultAzimuth;
    int FeetDisplayPrecision;
  } Units;
  struct {
    int SlopeInputMethod;
    int VertDistInputMethod;
    double SlopePercentRadioTolerance;
    int SlopePercentRadioToleranceType;
    int SlopePercentRadioMethod;
    bool DefaultCoordsAreNorthEast;
  } Display;
  struct {
    bool DxfMeasurements;
    bool ThreeDFaces;  // key "3dFaces"
    int DxfOutputPrecision;
    bool RawData;
  } Output;
  struct Tolerances {
    double DefaultHighTolerance;
    double DefaultLowTolerance;
  } Grade, Thickness;
  struct {
    double DefaultCoverageSize;
    double HorzAccuracy, VertAccuracy;
    double DefaultHorzDistInterval, DefaultVertDistInterval;
    double WalkingHeight, StandingHeight, DrivingHeight, StaticHeight;
    bool UsePellum;
    double LowAccuracyRTKHorzAccuracy, LowAccuracyRTKVertAccuracy;
    bool UseLowAccuracyCriteria;
    double ArveloHorzAccuracy, ArveloVertAccuracy;
    double WAASHorzAccuracy, WAASVertAccuracy;
    double LocationGpsHorzAccuracy, LocationGpsVertAccuracy;
    bool ActivateGpsPositionCheck;
    int IsWirelessRover;
  } GPS;
  struct {
    double HorzTolerance, VertTolerance;
    int NumPtTiltPlane;
    bool FixedScale;
    double LocGpsHorzTolerance, LocGpsVertTolerance;
    int LocGpsCalType;
  } Calibration;
  struct {
    CString DefaultDialupConnection;
    int NumOfServers;
    // The receiver library's settings text of the last correction stream, with the caster's
    // password; the file keeps the password scrambled beside a text without it.
    CString LastStreamSettings;
    CStringArray servers;  // "Server0" ... in memory, empty entries closed up
  } VRS;
  struct {
    // The open site's cell-modem data-link password (SetSiteZorlPassword, SiteSettings.h). Each
    // site's is kept scrambled in the owner-only installation file under the site's name, never
    // in the site's own file, which travels with the site folder; an older site's moves there
    // when the site opens.
    CString Password;
  } ZORL;
  CellPhoneSettings BaseCellPhone, RoverCellPhone;
  struct {
    double WalkingHeight, StandingHeight, DrivingHeight, AveragingHeight, DRTargetHeight;
    double HorzSetupTol, VertSetupTol, AngleOffsetSetupTol;
    bool TurnIn3d;
    double Pressure, Temperature;
    int CustomPPM, CalculatedPPM;
    bool IsCustomPPM;
    bool ShowAtmosphericCorrectionsOnStartup;
    bool AutoRetrievePressure;
    double HorzSearchRange, VertSearchRange;
    int PrismType, PrismMode;
    bool UsingTiltablePrism;
    int PrismId;
    double CustomPrismConstant1;
    int TsRadioChannel, StationAddress;
    CString BluetoothDeviceInfo, BluetoothDevicePin;
    int ManualShotEdmMode, StandingShotEdmMode, WalkingShotEdmMode, VehicleShotEdmMode, DRSingleShotEdmMode;
    bool DREnableWeakSignal;
    double DRMinDistance, DRMaxDistance, DRStandardDeviation;
    int VistrelState;
    bool InternalRadio, WasKRX;
    int SignalVolume, ReticleIllumination;
  } TotalStation;
  struct {
    bool Valid;
    double StationLocX, StationLocY, StationLocZ;
    double BacksightLocX, BacksightLocY, BacksightLocZ;
    CString StationName, BacksightName;
    double InstrumentHeight;
    bool UsedSlopeHeight;
    CString SiteName;
    double AdjustHA;
    CString TsSerialNumber;
  } TsSetup;
  struct {
    bool SelectExBatteryAtStartUp;
    CString SelectedType;
  } TsExBatteryTypes;
  struct {
    CString SelectedType;
  } TsCustomTargetTypes;
  struct {
    int IntervalMode;
    double DefaultRoadStationInterval, DefaultLineStationInterval;
    double HorzTolerance;
    int DefaultVertStakingMethod;
    int DefaultAutoAdvanceOption;
    double DefaultMinWorkingStakeLength, DefaultMinStakeMarkHeight, DefaultMinTopOfStakeSpacing;
    double DefaultCutFillInterval;
    int CatchPointMethod;
    double CutBatterRailWidth, CutBatterRailInnerStakeOffset, FillBatterRailWidth, FillBatterRailInnerStakeOffset;
    double TravelerLength;
    int TravelerLengthType;
    double DualStakeLateralOffset;
    double DualStakeVerticalOffsetToNail, SingleStakeVerticalOffsetToNail;
  } Stakeout;
  struct {
    int Protocol;
    int LinkSpeed;
  } BrenlowRadio;
  struct {
    bool DidAppShutDownProperly;  // as read at start: whether the previous run ended cleanly
    int LastUsedDeviceType;
    CString LastOpenSite, LastOpenWO, LastOpenBasicWO;
    int LastBasicMode;
    CString LastImportFolder;
    int ThirdPartyRadioBaudRate;
    int LastUsedComPort, LastUsedComPortBT;
    double EarthRadius;
    int TargetLostScanTime;
  } General;
  struct {
    CString Name;
  } Operator;
  struct {
    bool ShowWarning;
  } VersionCheck;
  struct {
    CString name;  // not stored
    int SortColumn;
    bool SortAscending;
  } PointSelectionList;
  struct {
    int SortColumn;
    bool SortAscending;
  } LineSelectionList;
};

extern AllSitesSettings gAllSites;

// The interval-confirmation mark: raised when the coverage grid size is edited (the default
// horizontal recording interval then follows it), cleared when the recording intervals are
// confirmed. Program-wide, user-interface thread.
bool IntervalFollowsGrid();
void SetIntervalFollowsGrid(bool raised);

// The line station interval when neither a line nor the setting gives one: 25 project units when
// the site's distances are in feet, else 10 m (in metres).
double GetDefaultLineStationInterval();

// The key table of "AllSites.ini".
const marvek::settings::SettingsTable& AllSitesTable();

// Puts every default back (the program's load does it before reading the file).
void ResetAllSitesSettings();
// Opens "AllSites.ini" (created when missing) and reads every key; marks the run as not yet
// ended cleanly. Without a file the settings keep their defaults. False when it cannot be opened.
bool LoadAllSitesSettings(const CString& path);
void CloseAllSitesFile();
// "AllSites.ini" is open (loaded and not closed since).
bool IsAllSitesSettingsOpen();
bool ReopenAllSitesFile();
// Writes "DidAppShutDownProperly" 1 and closes the file.
bool MarkCleanShutdown();
// The file held no units yet: the first-start dialogs run.
bool IsFirstStart();

// The setter of a plain key: stores the value and writes the key. False when the variable is no
// key of the table or the write failed (the variable keeps the new value).
bool SetSetting(bool& variable, bool value);
bool SetSetting(int& variable, int value);
bool SetSetting(double& variable, double value);
bool SetSetting(CString& variable, const CString& value);

// Setters that do more than store and write.
bool SetDefaultDistance(int unit);
bool SetDefaultAngle(int unit);
bool SetDefaultStationFormat(int format);
bool SetDefaultAzimuth(int origin);
void ApplyDistanceUnitDefaults(int unit);
bool SetSlopePercentRadioMethod(int method, bool clearTolerance);
bool SlopeWithinPercentRadioTolerance(double slope);
bool SetGpsWalkingHeight(double height);
bool SetGpsStandingHeight(double height);
bool SetGpsDrivingHeight(double height);
bool SetGpsStaticHeight(double height);
bool SetTsWalkingHeight(double height);
bool SetTsStandingHeight(double height);
bool SetTsDrivingHeight(double height);
bool SetTsAveragingHeight(double height);
bool SetDRTargetHeight(double height);
bool SetInstrumentHeight(double height);
bool SetLastUsedDeviceType(int type);
bool SetLastOpenWO(const CString& name);
// The work order the basic mode uses ("LastOpenBasicWO"), or empty.
bool SetLastOpenBasicWorkOrder(const CString& name);
bool GetTsSetupInfo(CLocation& station, CLocation& backsight, CString& stationName, CString& backsightName,
                    CString& serialNumber);
bool SetTsSetupInfo(const CLocation& station, const CLocation& backsight, const CString& stationName,
                    const CString& backsightName, const CString& serialNumber);
bool SetVrsServers(const CStringArray& servers);
void GetVrsServers(CStringArray& servers);
// A modem record's keys in a settings file, read over the fresh record (the init command as the
// file holds it) and written. The init command's secret arguments (a SIM PIN,
// common/text/ModemCommands.h) never stand in the file's command text: the installation's file
// keeps the whole command scrambled beside it (kScrambledBeside), a site's file leaves them out.
enum class ModemSecrets { kScrambledBeside, kLeftOut };
void LoadCellPhoneSettings(CIniFile& ini, const CString& prefix, CellPhoneSettings& record);
bool SaveCellPhoneSettings(CIniFile& ini, const CString& prefix, const CellPhoneSettings& record, ModemSecrets secrets);
// The init command as it was stored under `prefix` with its secrets: the file's command with its
// empty secret arguments filled from the scrambled whole command beside it. An older file's
// secret in the command text moves out of it.
void LoadInitCommandSecrets(CIniFile& ini, const CString& prefix, CellPhoneSettings& record);
// The record with its strings cut to their fields (the terminator keeps one place).
CellPhoneSettings FitCellPhoneFields(const CellPhoneSettings& record);
bool SetBaseCellPhone(const CellPhoneSettings& record);
bool SetRoverCellPhone(const CellPhoneSettings& record);
bool SetPointSelectionSort(const CString& name, int column, bool ascending);
bool SetLineSelectionSort(int column, bool ascending);
CString GetBluetoothDeviceInfoSetting();
CString GetBluetoothDevicePinSetting();
// The instrument radio's channel and network address in the user's registry
// ("SOFTWARE\Corvane\RadioLinkLayerSettings", values "HopPattern" and "Key"); the key must exist.
bool WriteRadioLinkRegistry(unsigned channel, unsigned networkAddress);
