/*
 * Menus and the function runner reach the rest of the program through one current MenuServices
 * object, found by MenuServicesInUse. A global pointer names the installed object, and while it is
 * null a built-in default answers instead. The default logs each operation, shows a message for
 * most of them and returns 0. Chained services put themselves in front of whatever was installed
 * and pass on what they do not override, so they have to be taken out in the reverse order of
 * their creation.
 */
#include "app/shell/menus/MenuServices.h"

#include <string>

#include "app/foundation/util/DefaultRan.h"
#include "app/shell/startup/StartupLog.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/app/AppServices.h"

namespace marvek::shell {
namespace {

constexpr int kNotAvailableText = 5124;

// Indexed by the value of MenuOperation, so the order must follow the enum exactly. The
// static_assert below compares only the counts; two swapped names would still compile and log the
// wrong operation.
const char* const kNames[] = {
      "StakeoutPoint",
      "StakeoutLine",
      "SelectSideSlopeType",
      "AlignmentSideSlope",
      "PointSideSlope",
      "StakeoutSurface",
      "StakeoutPlane",
      "StakeoutRoadway",
      "MeasureCheckGrade",
      "MeasureCheckThickness",
      "MeasureSurface",
      "MeasureObject",
      "DisplayCutFill",
      "SelectDesign",
      "EnterLineName",
      "DefineSurfaceLine",
      "VolumeEdit",
      "DistanceAndArea",
      "DeleteLines",
      "CreatePoints",
      "ReviewDesignFeatures",
      "StockpileScan",
      "ProfileScan",
      "PointMonitoring",
      "ClearLastMeasureEntry",
      "BlockMapPosition",
      "UnblockMapPosition",
      "RedrawMap",
      "ShowLog",
      "ShowSurface",
      "ChooseTestInstrument",
      "TsSetupMenu",
      "GpsSetupMenu",
      "SaveMeasuredDataToDxf",
      "UpdateWorkOrderRecord",
      "StartTsStationSetup",
      "EnsureDesignSurface",
      "EnsureSecondSurface",
      "EditStakeoutPoints",
      "SelectRoad",
      "PrepareTsForScanning",
      "SetGnssMeasureMethod",
      "ResetTsEdmMode",
      "KeyInRoad",
      "TsSetupTolerances",
      "DistanceCorrections",
      "SerialPositionOutput",
      "RadioBaudRate",
      "StakePlacement",
      "StakeGradeMarking",
      "CatchPointMarks",
      "GradeTolerances",
      "TsAutoAim",
      "FeatureMarks",
      "CreateDesignFromMeasuredData",
      "ZoomToExtents",
      "ExportPointsToCsv",
      "MemoryCardDesignSave",
      "MemoryCardDesignCopySave",
      "ExportMachineConfiguration",
      "ChooseSyncWorkOrder",
      "ChooseSyncDesign",
      "ChooseSyncFolder",
      "SyncFolder",
      "CloudSettings",
      "SendEmail",
      "EmailInbox",
      "EmailSettings",
      "ApplyGridDirectionToMap",
      "InternetConnectionSettings",
      "ModemConnectionSettings",
      "InternetBaseSettings",
      "VrsSettings",
      "GpsPrecisionSettings",
      "CalibrationSettings",
      "LocationGpsSettings",
      "CorrectionFormatSettings",
      "GpsPositionCheckSettings",
      "SetUpRoverRadioKind1",
      "SetUpRoverRadio"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(MenuOperation::Count));

MenuServices* g_installed = nullptr;

}  // namespace

// Count itself and values outside the enum give "?" instead of reading past the table.
const char* MenuOperationName(MenuOperation operation) {
  const int index = static_cast<int>(operation);
  return index >= 0 && index < static_cast<int>(MenuOperation::Count) ? kNames[index] : "?";
}

MenuServices::~MenuServices() = default;

int MenuServices::Run(MenuOperation operation, CWnd* parent, int argument) {
  NoteDefaultRan("MenuServices::Run");
  (void)parent;
  // Running StakeoutRoadway with argument 1 logs "not built yet: StakeoutRoadway (1)". The log
  // line is written for the silent operations below as well.
  LogStartup(std::string("not built yet: ") + MenuOperationName(operation) + " (" + std::to_string(argument) + ")");
  // The map's position block and the redraw belong to the map; nothing to tell the operator.
  if (operation != MenuOperation::BlockMapPosition && operation != MenuOperation::UnblockMapPosition &&
      operation != MenuOperation::RedrawMap && operation != MenuOperation::ClearLastMeasureEntry &&
      operation != MenuOperation::ApplyGridDirectionToMap)
    ShowMessageById(kNotAvailableText, MB_OK);
  return 0;
}

bool MenuServices::RoadLoaded() {
  NoteDefaultRan("MenuServices::RoadLoaded");
  return GetCurrentRoad() != nullptr;
}

// m_previous is declared before m_next and so is set first, which m_next relies on. m_previous may
// be null and is kept that way for the destructor; in that case m_next is a default object of its
// own.
ChainedMenuServices::ChainedMenuServices()
    : m_previous(SetMenuServices(this)), m_next(m_previous != nullptr ? m_previous : new MenuServices()) {}

ChainedMenuServices::~ChainedMenuServices() {
  // Puts back what was installed at construction, null included. If chained objects were destroyed
  // out of order, this could reinstall one that is already gone.
  SetMenuServices(m_previous);
  // The two differ only when the constructor made its own default; services installed by others
  // are never deleted here.
  if (m_next != m_previous) delete m_next;
}

int ChainedMenuServices::Run(MenuOperation operation, CWnd* parent, int argument) {
  return m_next->Run(operation, parent, argument);
}

MenuServices& MenuServicesInUse() {
  // Created at the first call and kept until the program ends, so the returned reference stays
  // valid whenever nothing is installed.
  static MenuServices defaults;
  return g_installed ? *g_installed : defaults;
}

MenuServices* SetMenuServices(MenuServices* services) {
  MenuServices* previous = g_installed;
  g_installed = services;
  // May be null, meaning the defaults were in use; passing that value back later restores them.
  return previous;
}

}  // namespace marvek::shell
