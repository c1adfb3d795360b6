#pragma once
// What the function runner and the menus ask of parts of the program not built yet: the
// dialogs, modes, wizards and flows of the later subsystems, and the few answers the menus need
// from them. Every operation goes through one replaceable object; the defaults tell the operator
// that the function is not available yet (a message box) and log the operation, and report a
// failure or a cancel (0), so that a guard stands in as failed. The queries answer what holds
// while nothing is built: no road, no GNSS updates, no reflectorless instrument, no station.
//
// User-interface thread only.

#include "app/foundation/util/DefaultRan.h"
#include "platform/core/CString.h"
#include "platform/core/PlatformNames.h"  // CWnd

namespace marvek::shell {

// The operations, each of the part that will own it.
enum class MenuOperation : int {
  // field functions (runner)
  StakeoutPoint,
  StakeoutLine,
  SelectSideSlopeType,  // the answer is the choice: 1 alignment side slope, else point side slope
  AlignmentSideSlope,
  PointSideSlope,
  StakeoutSurface,
  StakeoutPlane,
  StakeoutRoadway,  // the argument is the stake mode (0, 1 or 2)
  MeasureCheckGrade,
  MeasureCheckThickness,
  MeasureSurface,
  MeasureObject,
  DisplayCutFill,
  SelectDesign,
  EnterLineName,      // the argument is the naming kind; nonzero: a name was entered
  DefineSurfaceLine,  // the argument is the line kind
  VolumeEdit,
  DistanceAndArea,
  DeleteLines,
  CreatePoints,
  ReviewDesignFeatures,
  StockpileScan,
  ProfileScan,
  PointMonitoring,
  ClearLastMeasureEntry,
  BlockMapPosition,  // the map's current position null and its position updates blocked
  UnblockMapPosition,
  RedrawMap,
  // main menu
  ShowLog,
  ShowSurface,
  ChooseTestInstrument,
  TsSetupMenu,
  GpsSetupMenu,
  // work orders
  SaveMeasuredDataToDxf,
  UpdateWorkOrderRecord,
  // stakeout and measuring
  StartTsStationSetup,  // nonzero: the station is set up
  EnsureDesignSurface,  // nonzero: a surface or a road is there
  EnsureSecondSurface,  // nonzero: the second design's surface model is there
  EditStakeoutPoints,
  SelectRoad,
  PrepareTsForScanning,  // nonzero: ready
  SetGnssMeasureMethod,  // the argument is the method
  ResetTsEdmMode,
  KeyInRoad,
  // settings
  TsSetupTolerances,  // IDOK: go on to the distance corrections
  DistanceCorrections,
  SerialPositionOutput,
  RadioBaudRate,
  StakePlacement,
  StakeGradeMarking,
  CatchPointMarks,
  GradeTolerances,
  TsAutoAim,
  FeatureMarks,
  // export and import
  CreateDesignFromMeasuredData,
  ZoomToExtents,
  ExportPointsToCsv,       // nonzero: exported
  MemoryCardDesignSave,    // nonzero: saved
  MemoryCardDesignCopySave,
  ExportMachineConfiguration,  // nonzero: exported
  ChooseSyncWorkOrder,         // nonzero: chosen
  ChooseSyncDesign,
  ChooseSyncFolder,
  SyncFolder,
  CloudSettings,
  SendEmail,
  EmailInbox,
  EmailSettings,
  // settings menus and set-up guards
  ApplyGridDirectionToMap,
  InternetConnectionSettings,
  ModemConnectionSettings,
  InternetBaseSettings,
  VrsSettings,  // the argument is 1 with the modem's marker file
  GpsPrecisionSettings,
  CalibrationSettings,  // the argument is the title: 7305 installation-wide, 7304 the site's
  LocationGpsSettings,
  CorrectionFormatSettings,
  GpsPositionCheckSettings,
  SetUpRoverRadioKind1,
  SetUpRoverRadio,
  Count
};

// The operation's name for logs and tests ("StakeoutPoint").
const char* MenuOperationName(MenuOperation operation);

class MenuServices {
 public:
  virtual ~MenuServices();

  // Runs an operation over `parent` (may be null). The default shows that it is not available
  // yet, logs it and answers 0.
  virtual int Run(MenuOperation operation, CWnd* parent, int argument = 0);

  // ---- answers ----
  // A road design with a current road is loaded, and how many roads it holds.
  virtual bool RoadLoaded();
  virtual int RoadCount() {
    NoteDefaultRan("MenuServices::RoadCount");
    return RoadLoaded() ? 1 : 0;
  }
  virtual CString CurrentRoadName() {
    NoteDefaultRan("MenuServices::CurrentRoadName");
    return CString();
  }
  // GNSS position updates run.
  virtual bool GpsUpdatesRunning() {
    NoteDefaultRan("MenuServices::GpsUpdatesRunning");
    return false;
  }
  // The connected total station measures without a prism.
  virtual bool TsIsDRCapable() {
    NoteDefaultRan("MenuServices::TsIsDRCapable");
    return false;
  }
  // The instrument's station point is a valid location.
  virtual bool TsStationPointValid() {
    NoteDefaultRan("MenuServices::TsStationPointValid");
    return false;
  }
  // The design folder the last memory-card save wrote.
  virtual CString SavedDesignFolder() {
    NoteDefaultRan("MenuServices::SavedDesignFolder");
    return CString();
  }
  // The stake placement and the grade marking settings have not been filled yet.
  virtual bool StakePlacementSettingsUnset() {
    NoteDefaultRan("MenuServices::StakePlacementSettingsUnset");
    return false;
  }
  virtual bool StakeGradeMarkingUnset() {
    NoteDefaultRan("MenuServices::StakeGradeMarkingUnset");
    return false;
  }
  // A GNSS modem device is open, and its internet settings may be changed now.
  virtual bool GnssModemOpen() {
    NoteDefaultRan("MenuServices::GnssModemOpen");
    return false;
  }
  virtual bool InternetSettingsAllowed() {
    NoteDefaultRan("MenuServices::InternetSettingsAllowed");
    return true;
  }
};

// Services put in front of the ones in use: installed by the constructor, taken out by the
// destructor; every operation and answer they do not override goes to the services before them
// (the defaults when none were installed).
class ChainedMenuServices : public MenuServices {
 public:
  ChainedMenuServices();
  ~ChainedMenuServices() override;
  ChainedMenuServices(const ChainedMenuServices&) = delete;
  ChainedMenuServices& operator=(const ChainedMenuServices&) = delete;

  int Run(MenuOperation operation, CWnd* parent, int argument = 0) override;
  bool RoadLoaded() override { return m_next->RoadLoaded(); }
  int RoadCount() override { return m_next->RoadCount(); }
  CString CurrentRoadName() override { return m_next->CurrentRoadName(); }
  bool GpsUpdatesRunning() override { return m_next->GpsUpdatesRunning(); }
  bool TsIsDRCapable() override { return m_next->TsIsDRCapable(); }
  bool TsStationPointValid() override { return m_next->TsStationPointValid(); }
  CString SavedDesignFolder() override { return m_next->SavedDesignFolder(); }
  bool StakePlacementSettingsUnset() override { return m_next->StakePlacementSettingsUnset(); }
  bool StakeGradeMarkingUnset() override { return m_next->StakeGradeMarkingUnset(); }
  bool GnssModemOpen() override { return m_next->GnssModemOpen(); }
  bool InternetSettingsAllowed() override { return m_next->InternetSettingsAllowed(); }

 private:
  MenuServices* m_previous;
  MenuServices* m_next;
};

// The services in use; never null.
MenuServices& MenuServicesInUse();
// Installs services (not owned); null restores the defaults. Returns the previous ones.
MenuServices* SetMenuServices(MenuServices* services);

}  // namespace marvek::shell
