#pragma once
// The settings of one site ("Site.ini" in the site's folder): its units and map display, the
// measurement heights last used on it, the names offered for the next points, the total-station
// distance corrections, the calibration's tolerances, averaging, scanning and point monitoring,
// the export column order, and the GNSS equipment set up on it (SiteGnssSettings.h has those
// setters). The calibration and monitoring point lists are in SiteLists.h.
//
// Subsystems read `gSite` directly and change a key through `SetSiteSetting` or a named setter,
// which writes at once while the file is open (and only changes the variable while no site is
// open). Many values fall back to, or migrate into, the installation's "AllSites.ini".
// Lengths are metres, angles and geodetic coordinates radians.

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/DefaultRan.h"
#include "platform/core/CString.h"

class CIniFile;

namespace marvek::settings {
class SettingsTable;
}

struct SiteSettings {
  // ---- GNSS set-up ----
  struct {
    CString Name, PointName, PointCode;
    bool AtUnknownLocation;
    bool HasLLH;
    double Latitude, Longitude, Height;
    bool HasNEZ;
    double Northing, Easting, Elevation;
  } BaseStation;
  struct {
    CString BaseStationName;
    double BaseAntennaHeight;
    bool HasLLH;
    double BaseLatitude, BaseLongitude, BaseHeight;
  } BaseStationFromRover;
  struct {
    int ReceiverPort;
    CString BluetoothDeviceInfo;
    bool RoverIsNMEA;
    CString BaseBluetoothDeviceInfo;
    bool RadioIs900MHz;
    int RadioFrequency;
    int RadioNetwork, RadioChannel, RadioMode;
    bool AutoConnectRover;
    CString ReceiverType, ReceiverFirmware, RadioType;
    bool ThirdPartyRadio;
    CString RoverBluetoothRadioInfo, BaseBluetoothRadioInfo;
    bool BrenlowRadio;
    int Repeaters, NumOfBases, IndexOfBase;
  } Receiver;
  struct {
    int Base, Rover;
    bool IgnoreNoDeviceFound;
  } ConnectionChoice;
  struct {
    int Base, Rover, BaseAntennaTypeIndex;
  } AntennaType;
  struct {
    int BaseAntMeasureTo;
    double BaseAntMeasuredHeight;
  } BaseAntenna;
  CellPhoneSettings BaseCellPhone, RoverCellPhone;
  struct {
    int BenchTime;
    double BenchOffsetX, BenchOffsetY, BenchOffsetZ;
    double OffsetSigmaN, OffsetSigmaE, OffsetSigmaU;
    int MeasureMethod;
    double BenchOffsetLat, BenchOffsetLng, BenchOffsetHt;
    bool HasLastPosForSeeding;
    double LastPosLatitude, LastPosLongitude, LastPosHeight;
    double LastPosSigmaN, LastPosSigmaE, LastPosSigmaU;
  } Arvelo;
  struct {
    int CorrectionMethod;  // 0 to 12
    CString ConnectionInfo, CorrectionsConnectionInfo, SerialNum;
  } LastRoverSetup;
  struct {
    double Latitude, Longitude, Height;
    CString PointName, PointCode;
    bool IsInterrupted, NeedToSaveBasePoint;
  } MoveBase;
  struct {
    bool UseSecond;
    int Time;
    double HorzAccuracy, VertAccuracy;
  } StaticMode;
  struct {
    int CID;
    CString APN, Username;  // the data link's password is the installation's (gAllSites.ZORL)
    int NtripCaster, NtripCasterPort;
    CString NtripCasterMountPoint;
    bool RadioTransmit, UseReceiverSettings;
    int CMRType, RTCMType;
  } ZORL;

  // ---- the site ----
  struct {
    int Distance, Angle;  // also the document's units
    int StationFormat, Temperature, Pressure, GridDirection, Azimuth;
    bool IsXNorthing;
  } Units;
  struct {
    bool WrongPROUnits;
  } Warnings;
  struct {
    bool CoordsAreNorthEast;
    bool PointLineNames, PointDescs;
    bool DrawContours, DrawBackground, DrawForeground, DrawControlPts, DrawStakeoutPts, DrawSurfaceData,
        DrawSurveyData, DrawCoverage;
    bool PointCutFills, PointElevations;
    bool DrawRoadway, DrawRoadwayXSectionLines, DrawGuideArrow, DrawStakeoutFlags;
  } Display;
  struct {
    double WalkingHeight, StandingHeight, DrivingHeight, StaticHeight;
    int StaticModeAntMeasureTo;
    double DefaultCoverageSize, DefaultHorzDistInterval, DefaultVertDistInterval;
    bool UseGpsPositionCheck;  // written, never read: every load starts with the check on
  } GPS;
  struct {
    double WalkingHeight, StandingHeight, DrivingHeight, AveragingHeight, DRTargetHeight;
    bool ApplyCnRCorrection, ApplyMSLCorrection, ApplyScaleFactor;
    double ScaleFactor;
    bool CorrecitonOptionsSet;  // the key's spelling is the file's
  } TotalStation;
  struct {
    double TopOfStakePoleHeight;
    double ContourDistInterval;
  } Misc;
  struct {
    CString ControlPoint, StakeoutPoint, ReferencePoint;
  } PointName;
  struct {
    bool EnableOutput;
    int Mode, Port, BaudRate, Format;
  } ComPortOutput;
  struct {
    bool AskedRecalibration;
    CString GeoidFileName;
    bool LocGpsToleranceSet;
    double LocGpsHorzTolerance, LocGpsVertTolerance;  // null: the installation's tolerance applies
    int LocGpsCalType;
  } Calibration;
  struct {
    int NumOfSets;
    bool TurnOnTenacor;
    double AngleTolerance;
    double DistanceTolerance;
  } AveragingMode;
  struct {
    double HInterval, VInterval, StationInterval, StationTolerance;
    double MinDistance, MaxDistance;
    int Timeout;
  } Scanning;
  struct {
    int NumOfPoints;
    double HTolerance, VTolerance;
    int TimeInterval, TimeUnit;
    bool UseEmail, UseAveragingMode;
    int EmailProgressTimeInterval, EmailProgressTimeUnit;
    bool EmailProgress;
    int ErrorReportingOption;
  } AutomatedMeasurements;
  struct {
    CString OutputOrder;
    bool ExportCoordsAreNorthEast;
  } ExportData;
};

extern SiteSettings gSite;

namespace marvek::settings {

// What the site settings reach in the document, the map, the instrument and the application.
// The defaults answer "no document", "no total station", code page 1252.
class SiteHooks {
 public:
  virtual ~SiteHooks();
  // The document's angle unit (0 degrees, otherwise gons); its distance unit and the setters of
  // both are SettingsHooks'.
  virtual int DocumentAngleUnit() {
    NoteDefaultRan("SiteHooks::DocumentAngleUnit");
    return 0;
  }
  // Rewrites the document's information block in its job file when the job file is open.
  virtual void RewriteDocumentInformation() { NoteDefaultRan("SiteHooks::RewriteDocumentInformation"); }
  virtual void RedrawWholeMap() { NoteDefaultRan("SiteHooks::RedrawWholeMap"); }
  virtual void RepaintPlanViews() { NoteDefaultRan("SiteHooks::RepaintPlanViews"); }
  // A total station is connected and measures without a prism.
  virtual bool IsReflectorlessActive() {
    NoteDefaultRan("SiteHooks::IsReflectorlessActive");
    return false;
  }
  // The application's ANSI code page: the code page of the language file, whose table start-up
  // loads (1252 before it is loaded).
  virtual int ApplicationCodePage();
  // The cut/fill display reads its "LightbarDefaults" of the site file into the document.
  virtual void LoadLightbarDefaults(CIniFile&) { NoteDefaultRan("SiteHooks::LoadLightbarDefaults"); }
};

SiteHooks& SiteHooksInUse();
// Installs hooks (not owned); null restores the defaults. Returns the previous ones.
SiteHooks* SetSiteHooks(SiteHooks* hooks);

}  // namespace marvek::settings

const marvek::settings::SettingsTable& SiteTable();

// Puts every default back into the variables (program start and every load).
void ResetSiteSettings();
// Opens "Site.ini" at `path` (created when missing) and reads it. When it cannot be opened every
// setting goes back to its default and false is returned, so that the caller can refuse the site:
// the previous site's values never govern another one.
bool LoadSiteSettings(const CString& path);
// Empties the calibration list, switches the GNSS position check back on and closes the file.
void CloseSiteSettings();

// The open site's data-link password (gAllSites.ZORL.Password), kept for that site alone in the
// installation's file; false when no site is open or the file refused it.
bool SetSiteZorlPassword(const CString& password);

// The setter of a plain key; false when the variable is no settable key of the table or nothing
// was written.
bool SetSiteSetting(bool& variable, bool value);
bool SetSiteSetting(int& variable, int value);
bool SetSiteSetting(double& variable, double value);
bool SetSiteSetting(CString& variable, const CString& value);

// Units: the document's units; 0 without a document.
int GetProjectDistanceUnits();
int GetProjectAngleUnits();
bool SetProjectDistanceUnits(int unit);
bool SetProjectAngleUnits(int unit);
bool SetSiteStationFormat(int format);
bool SetSiteAzimuth(int origin);
// The user declined the road project's unit warning: clears "WrongPROUnits".
bool ClearWrongPROUnits();
// A map layer or label switch of "Display": stores, redraws what the switch shows, then writes.
bool SetSiteDisplayFlag(bool& variable, bool on);
bool SetDrawContours(bool on);

// Measurement heights. Each applies the height to the current measurement when its slot is in
// use and makes it the installation's height too.
bool SetSiteGpsWalkingHeight(double height);
bool SetSiteGpsStandingHeight(double height);
bool SetSiteGpsDrivingHeight(double height);
bool SetSiteGpsStaticHeight(double height);
bool SetSiteTsWalkingHeight(double height);
bool SetSiteTsStandingHeight(double height);
bool SetSiteTsDrivingHeight(double height);
bool SetSiteTsAveragingHeight(double height);
bool SetSiteDRTargetHeight(double height);
// The height of a slot (0-9): the site's, or the installation's when the site has none.
double GetSlotHeight(int slot);
// The reflectorless height while the instrument measures without a prism, else the standing one.
double GetCurrentTargetHeight();
bool SetCurrentTargetHeight(double height);

bool SetControlPointName(const CString& name);
CString GetControlPointNameSetting();

// Setters that take no value.
bool SetCorrectionOptionsSet();
bool SetAskedRecalibration();
// Also marks the site as having its own tolerances ("LocGpsToleranceSet" 1).
bool SetSiteLocGpsHorzTolerance(double tolerance);
