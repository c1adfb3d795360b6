#include "app/program/ProgramServices.h"

#include "app/comms/output/Dialup.h"
#include "app/compute/ComputeServices.h"
#include "app/compute/volumes/VolumeModes.h"
#include "app/comms/email/EmailMenuServices.h"
#include "app/comms/output/OutputMenuServices.h"
#include "app/comms/sync/SyncMenuServices.h"
#include "app/stakeout/StakeoutMenuServices.h"
#include "app/stakeout/SurfaceOffsetDlg.h"
#include "app/comms/output/PositionLogger.h"
#include "app/comms/output/PositionOutput.h"
#include "app/comms/sync/VLTHTTPClient.h"
#include "app/road/KeyinRoadModes.h"
#include "app/road/RoadEditBars.h"
#include "app/roadstake/FeatureSelection.h"
#include "app/roadstake/RoadFeatureOrTieMode.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/SelectRoadDlg.h"
#include "app/coordsys/database/GeoDataFolders.h"
#include "app/coordsys/dialogs/CalibrationSettingsDlg.h"
#include "app/coordsys/dialogs/GeoidFileSelection.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/coordsys/jobfiles/CalibrationJobFiles.h"
#include "app/fieldwork/setup/InstrumentSetupMenus.h"
#include "app/fieldwork/CheckDlgs.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/fieldwork/CheckPlaneModes.h"
#include "app/fieldwork/FieldWorkMenus.h"
#include "app/fieldwork/LaserDisplays.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/exports/ExportMenus.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/planes/Offsets.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/Detectors.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/GnssSettingsDlgs.h"
#include "app/gnss/GpsStatusItem.h"
#include "app/gnss/InternetLink.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/MethodSwitch.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/PrecisionDlg.h"
#include "app/gnss/RoverRadio.h"
#include "app/modes/framework/BlankModes.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeDialogServices.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/map/DxfDrawer.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/map/MapServices.h"
#include "app/modes/pickers/SurfaceLinePickers.h"
#include "app/comms/email/EmailProviders.h"
#include "app/program/ProgramInstruments.h"
#include "app/program/ProgramRoad.h"
#include "app/road/VexlibRoad.h"
#include "app/program/ProgramTotalStation.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/settings/FormatSettings.h"
#include "app/shell/startup/Startup.h"
#include "app/shell/startup/StartupLog.h"
#include "app/dialogs/WorkOrders.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/surfaces/MeasuredDataExport.h"
#include "app/sitewizards/DesignFlowHooks.h"
#include "app/sitewizards/PlaneDesigns.h"
#include "app/sitewizards/ChangeModes.h"
#include "app/sitewizards/DesignSelection.h"
#include "app/sitewizards/WizardServices.h"
#include "app/totalstation/TsConstLibConnection.h"
#include "app/totalstation/TsFaceSource.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMethodPreparation.h"
#include "app/totalstation/TsReduction.h"
#include "app/totalstation/TsSettingsDlgs.h"
#include "app/totalstation/TsSimulatedChoice.h"
#include "app/totalstation/TsStationSetup.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/system/Module.h"

namespace marvek::program {

ProgramDocumentServices::ProgramDocumentServices()
    : m_projection(std::make_unique<CHdwProjection>()),
      m_surfaces(std::make_unique<SurfaceDocumentServices>()),
      m_map(std::make_unique<CMapDocumentServices>()),
      m_calibrationJobs(std::make_unique<CalibrationJobDocumentServices>()),
      m_road(std::make_unique<ProgramRoad>()) {}

ProgramDocumentServices::~ProgramDocumentServices() = default;

// ---- coordinate system ----------------------------------------------------------------------------

CHdwProjection* ProgramDocumentServices::SiteProjection() { return m_projection.get(); }

void ProgramDocumentServices::ResetProjection() {
  m_projection->Reset();
  m_projection->SetSide(0);
  m_projection->SetHeightMode(0);
}

bool ProgramDocumentServices::IsProjectionDefined() { return m_projection->IsDefined(); }

bool ProgramDocumentServices::OpenSiteProjection(const CSProProjectionRecord& description) {
  return m_projection->OpenSiteProjection(description);
}

void ProgramDocumentServices::SetProjectionGridFileFolder(const CString& folder) {
  m_projection->SetGridFileFolder(folder);
}

bool ProgramDocumentServices::ImportSiteCalibration(CFSDocument& document, const CString& path) {
  return m_calibrationJobs->ImportSiteCalibration(document, path);
}

// ---- lines ---------------------------------------------------------------------------------------

bool ProgramDocumentServices::IsSelfIntersectingEdge(CPolyRecord& line, const CLocation& position) {
  return ::IsSelfIntersectingEdge(line, position);
}

bool ProgramDocumentServices::RunDeleteDataMenu(bool lines) { return compute::RunDeleteDataMenu(lines); }

int ProgramDocumentServices::RunMenuDialog(unsigned titleId, unsigned promptId, const std::vector<CString>& items) {
  CFSAutoMenuDlg menu;
  menu.SetTitleText(LoadResString(titleId));
  menu.SetPrompt(LoadResString(promptId));
  for (const CString& item : items) menu.AddItem(item, true);
  return menu.DoModal() == IDOK ? menu.GetSelection() : 0;
}

bool ProgramDocumentServices::DefineSurfaceLine(int kind, const CString& name) {
  CFSDefineSurfaceLineDlg dialog(kind, name);
  return dialog.DoModal() == 1;
}

void ProgramDocumentServices::SetParserPointDatabase(CPointDatabase* points) { marvek::SetParserPointDatabase(points); }

namespace {
// The help text with the OK key alone, labelled by the caller's text.
class NoticeTextDlg : public CFSHelpTextDlg {
 public:
  explicit NoticeTextDlg(int okTextId) : m_okTextId(okTextId) {}
  BOOL OnInitDialog() override {
    const BOOL result = CFSHelpTextDlg::OnInitDialog();
    if (CKeyBar* keys = GetKeyBar()) {
      keys->HideCancelKey();
      CKeyBar::SetOkKeyText(keys, LoadResString(static_cast<UINT>(m_okTextId)), true);
    }
    return result;
  }

 private:
  int m_okTextId;
};
}  // namespace

void ProgramDocumentServices::ShowHelpText(int titleId, const CString& text, int okTextId) {
  NoticeTextDlg dialog(okTextId);
  dialog.m_caption = LoadResString(static_cast<UINT>(titleId));
  dialog.m_text = text;
  dialog.DoModal();
}

void ProgramDocumentServices::RunFormatSettingsDialog() {
  shell::CFSFormatSettings page(nullptr, false);
  page.DoModal();
}
// ---- GNSS -----------------------------------------------------------------------------------------

void ProgramDocumentServices::BeginGpsUpdatePause() { ::BeginGpsUpdatePause(); }
void ProgramDocumentServices::EndGpsUpdatePause() { ::EndGpsUpdatePause(); }
bool ProgramDocumentServices::IsGpsSimulationRunning() { return IsGpsPositionServiceRunning() && IsGpsSimulationActive(); }
void ProgramDocumentServices::StopPositionService() { ::StopPositionService(); }
bool ProgramDocumentServices::GpsDeliversGridPositions() { return ::GpsDeliversGridPositions(); }
void ProgramDocumentServices::ResetDisplayPrecisions() { ::ResetDisplayPrecisions(); }

// ---- design surfaces ------------------------------------------------------------------------------

bool ProgramDocumentServices::LoadSurfaceModel(const CString& modelPath, int slot) {
  return m_surfaces->LoadSurfaceModel(modelPath, slot);
}
bool ProgramDocumentServices::GetSurfaceOutline(int slot, CArrayFixed<CTriVertex>& outline) {
  return m_surfaces->GetSurfaceOutline(slot, outline);
}
bool ProgramDocumentServices::GetSurfaceCorners(int slot, CTriVertex& lowest, CTriVertex& highest) {
  return m_surfaces->GetSurfaceCorners(slot, lowest, highest);
}
const CTinFile* ProgramDocumentServices::SurfaceModel(int slot) { return m_surfaces->SurfaceModel(slot); }
void ProgramDocumentServices::CopyDesignSurfaceToSecond() { m_surfaces->CopyDesignSurfaceToSecond(); }
void ProgramDocumentServices::CloseSurface(int slot) { m_surfaces->CloseSurface(slot); }
double ProgramDocumentServices::DesignSurfaceElevationAt(double x, double y) {
  return m_surfaces->DesignSurfaceElevationAt(x, y);
}
double ProgramDocumentServices::SubgradeElevationAt(double x, double y, bool withOffset) {
  return m_surfaces->SubgradeElevationAt(x, y, withOffset);
}
double ProgramDocumentServices::SubgradeHeightAbove(const CLocation& point) {
  return m_surfaces->SubgradeHeightAbove(point);
}
bool ProgramDocumentServices::BuildContours(int slot) { return m_surfaces->BuildContours(slot); }
CDxfFile* ProgramDocumentServices::GetContours(int slot) { return m_surfaces->GetContours(slot); }
bool ProgramDocumentServices::PrepareContourSet(int slot, CContourSet& contours) {
  return m_surfaces->PrepareContourSet(slot, contours);
}
bool ProgramDocumentServices::LoadSurfaceDrawing(CFSDocument& document, const CString& path) {
  return m_surfaces->LoadSurfaceDrawing(document, path);
}
bool ProgramDocumentServices::ConvertSurfaceDrawing(CDxfFile& drawing, const CString& modelPath) {
  return m_surfaces->ConvertSurfaceDrawing(drawing, modelPath);
}
bool ProgramDocumentServices::WriteMeasurementsToDxf(CFSDocument& document, CDxfFile& drawing, bool withPoints) {
  return m_surfaces->WriteMeasurementsToDxf(document, drawing, withPoints);
}
bool ProgramDocumentServices::SaveMeasuredDataDxf(CFSDocument& document) {
  return m_surfaces->SaveMeasuredDataDxf(document);
}
double ProgramDocumentServices::GradeSurfaceOffset() { return m_surfaces->GradeSurfaceOffset(); }

void ProgramDocumentServices::ZoomMapToSite() { m_map->ZoomMapToSite(); }
void ProgramDocumentServices::ApplyMapAxisDirections() { m_map->ApplyMapAxisDirections(); }
void ProgramDocumentServices::SetCoverageSurfaceKind(int kind) { m_map->SetCoverageSurfaceKind(kind); }
void ProgramDocumentServices::ClearDesignBackgroundLayers() { m_map->ClearDesignBackgroundLayers(); }
void ProgramDocumentServices::RedrawMap() { m_map->RedrawMap(); }
void ProgramDocumentServices::RefreshCoverageMap() { m_map->RefreshCoverageMap(); }
void ProgramDocumentServices::SetDesignLayerVisible(const CString& layer, bool visible) {
  m_map->SetDesignLayerVisible(layer, visible);
}
bool ProgramDocumentServices::BuildRoadMapLayers() { return m_map->BuildRoadMapLayers(); }
void ProgramDocumentServices::RemoveMapObject(CRecord& record) { m_map->RemoveMapObject(record); }
bool ProgramDocumentServices::GetMapViewRect(Extents2D& box, int choice) { return m_map->GetMapViewRect(box, choice); }
double ProgramDocumentServices::PixelsToWorldDistance(int pixels) { return m_map->PixelsToWorldDistance(pixels); }
uint32_t ProgramDocumentServices::PickableObjectKinds() { return m_map->PickableObjectKinds(); }
CPointRecord* ProgramDocumentServices::MapHitTest(const CLocation& position, double tolerance, uint32_t kinds,
                                                  bool& stop) {
  return m_map->MapHitTest(position, tolerance, kinds, stop);
}

// ---- the road design ------------------------------------------------------------------------------

bool ProgramDocumentServices::LoadRoad(const CString& designFolder, bool& loaded) {
  return m_road->Load(designFolder, loaded);
}
void ProgramDocumentServices::CloseRoad() { m_road->Close(); }
CVexlibRoad* ProgramDocumentServices::CurrentRoad() { return m_road->Current(); }
bool ProgramDocumentServices::DesignFolderHasRoadFile(const CString& designFolder) {
  return FolderHasRoadProject(designFolder);
}
bool ProgramDocumentServices::HasRoadCrossSections() { return m_road->HasCrossSections(); }
void ProgramDocumentServices::SetRoadStationInterval(double interval) { m_road->SetStationInterval(interval); }
double ProgramDocumentServices::RoadDesignElevationAt(const CLocation& point) {
  return m_road->DesignElevationAt(point);
}

// ---- the menus ------------------------------------------------------------------------------------

namespace {

// The argument of the site's calibration tolerances (the installation's is 7305).
constexpr int kSiteCalibrationSettingsTitle = 7304;

// A settings dialog run modally: 1 after OK.
template <class Dialog>
int RunSettingsDialog(CWnd* parent) {
  Dialog dialog(parent);
  return dialog.DoModal() == IDOK ? 1 : 0;
}

}  // namespace

int ProgramMenuServices::Run(shell::MenuOperation operation, CWnd* parent, int argument) {
  using Op = shell::MenuOperation;
  switch (operation) {
    case Op::SelectDesign: return SelectDesign(parent, true, true) ? 1 : 0;
    case Op::EnsureDesignSurface: return EnsureDesignSurface(parent) ? 1 : 0;
    case Op::EnsureSecondSurface: return EnsureSecondSurface(parent) ? 1 : 0;
    // The road list of the loaded road design and the main menu's log viewer.
    case Op::SelectRoad: return ::SelectRoad() ? 1 : 0;
    case Op::ShowLog: ShowLogDlg(parent); return 1;
    case Op::ShowSurface: DesignFlowHooksInUse().ShowSurface(parent); return 1;
    // The roadway stakeout dialog of the stake kind (field function 6 and the road-stakeout menu).
    case Op::StakeoutRoadway: {
      CFSStakeoutRoadwayDlg dialog(parent);
      dialog.SetStakeKind(argument);
      return dialog.DoModal() == IDOK ? 1 : 0;
    }
    // The key-in road function's map dialog, from its initial mode.
    case Op::KeyInRoad: {
      FSKeyinRoadModeDlgs dialog;
      return dialog.DoModal() == IDOK ? 1 : 0;
    }
    // The computations' frame over the map: the map's position unset and its updates blocked.
    case Op::BlockMapPosition: GetGlobalMap().BlockPositionUpdates(); return 1;
    case Op::UnblockMapPosition: GetGlobalMap().UnblockPositionUpdates(); return 1;
    // The measuring entry the measure mode keeps between functions.
    case Op::ClearLastMeasureEntry: gnss::ClearLastMeasureEntry(); return 1;
    // The GNSS precision criteria.
    case Op::GpsPrecisionSettings: return RunSettingsDialog<CFSGPSPrecisionDlg>(parent);
    // The GNSS settings and the correction radio's baud rate.
    case Op::LocationGpsSettings: return RunSettingsDialog<CFSLocationGpsSettingDlg>(parent);
    case Op::GpsPositionCheckSettings: return RunSettingsDialog<CFSGPSPositionCheckSettingsDlg>(parent);
    case Op::CorrectionFormatSettings: return RunSettingsDialog<CPellumControlDlg>(parent);
    case Op::RadioBaudRate: return RunSettingsDialog<CFSRadioBaudRateDlg>(parent);
    case Op::InternetConnectionSettings: return RunSettingsDialog<CFSInternetConnectionSettingsDlg>(parent);
    case Op::InternetBaseSettings: return RunSettingsDialog<CFSInternetBaseSettingsDlg>(parent);
    case Op::ModemConnectionSettings: return RunSettingsDialog<CFSPPPConfigDlg>(parent);
    case Op::VrsSettings: {
      CFSVrsConnectionSettingsDlg dialog(parent);
      // With the modem's marker file the dialog carries the modem's own name.
      if (argument == 1) dialog.SetTitleText(u"WBX630 rover/VRS Settings");
      return dialog.DoModal() == IDOK ? 1 : 0;
    }
    // The rover's correction radio.
    case Op::SetUpRoverRadioKind1: return gnss::SetUpRoverRadioKind1(GnssReceiver(), 0, 0, GnssRadioConnection()) ? 1 : 0;
    case Op::SetUpRoverRadio: return gnss::SetUpRoverRadio(GnssReceiver(), 0, 0, GnssRadioConnection()) ? 1 : 0;
    // The total station's settings.
    case Op::TsSetupTolerances: {
      CFSTsSetupTolerancesDlg dialog(parent);
      return static_cast<int>(dialog.DoModal());
    }
    case Op::DistanceCorrections: {
      CFSDistanceCorrectionOptsDlg dialog(parent);
      return static_cast<int>(dialog.DoModal());
    }
    case Op::TsAutoAim: {
      CFSTsAutoAimOptionsDlg dialog(parent);
      return static_cast<int>(dialog.DoModal());
    }
    // The work-order menu's axis change: the open work order's record names its site's designs
    // again.
    case Op::UpdateWorkOrderRecord: {
      CFSDocument* document = GetDocument();
      if (!document || document->GetWorkOrderName().IsEmpty()) return 0;
      SetWorkOrderDesignFolders(document->GetSiteName(), document->GetWorkOrderName(), document->GetDesignName(),
                                document->GetSecondDesignName());
      return 1;
    }
    // The scanning menu's Cancel: the instrument's EDM mode back to single shots.
    case Op::ResetTsEdmMode: {
      TSConnection* connection = CTsManager::CurrentConnection();
      return connection && connection->SetEDMMode(0, false, false) ? 1 : 0;
    }
    // The calibration tolerances: the installation's (text 7305) or the site's (7304).
    case Op::CalibrationSettings: {
      CFSCalibrationSettingsDlg dialog(argument == kSiteCalibrationSettingsTitle, parent);
      return dialog.DoModal() == IDOK ? 1 : 0;
    }
    // The field functions' station guard (its flags 1, 1, 0).
    case Op::StartTsStationSetup: return StartTsStationSetup(1, true, false, CString()) ? 1 : 0;
    // The scanning menu's measuring method and its instrument preparation.
    case Op::SetGnssMeasureMethod: ::SetGnssMeasureMethod(argument); return 1;
    case Op::PrepareTsForScanning: return ::PrepareTsForScanning() ? 1 : 0;
    // The main menu's instrument set-up menus.
    case Op::TsSetupMenu: fieldwork::OpenTsSetupMenu(parent); return 1;
    case Op::GpsSetupMenu: fieldwork::OpenGpsSetupMenu(parent); return 1;
    // The main menu's simulated total station (Ctrl+T).
    case Op::ChooseTestInstrument: return ChooseSimulatedInstrument() ? 1 : 0;
    // The global map's redraw, its zoom to everything it shows and its axis directions.
    case Op::RedrawMap: ::RedrawMap(); return 1;
    case Op::ZoomToExtents:
      GetGlobalMap().ZoomViewToBox(0, nullptr, kPlanView);
      ::RedrawMap();
      return 1;
    case Op::ApplyGridDirectionToMap: GetGlobalMap().ApplyAxisMirrors(); return 1;
    default: return ChainedMenuServices::Run(operation, parent, argument);
  }
}

bool ProgramMenuServices::TsIsDRCapable() {
  TSConnection* connection = CTsManager::CurrentConnection();
  return connection && connection->IsDRCapable();
}

bool ProgramMenuServices::TsStationPointValid() { return CTsManager::HasStation(); }

// ---- total station --------------------------------------------------------------------------------

void ProgramDocumentServices::ClearTsStation() { CTsManager::ClearStationSetup(); }
bool ProgramMenuServices::GnssModemOpen() { return gnss::GnssModemDevice() != nullptr; }
bool ProgramMenuServices::InternetSettingsAllowed() { return gnss::InternetSettingsAllowed(); }
bool ProgramMenuServices::GpsUpdatesRunning() { return ::GpsUpdatesRunning(); }
int ProgramMenuServices::RoadCount() {
  const CVexlibRoad* road = GetCurrentRoad();
  return road ? road->GetRoadCount() : 0;
}
CString ProgramMenuServices::CurrentRoadName() {
  const CVexlibRoad* road = GetCurrentRoad();
  return road ? road->GetSelectedRoadName() : CString();
}

// ---- the assembly ---------------------------------------------------------------------------------

namespace {

// The plane checks ask for a position source in the acquisition's check form and define their
// planes through the design flows.
class ProgramCheckPlaneServices : public fieldwork::CheckPlaneServices {
 public:
  bool HasPositionSource() override {
    MEASURED_POSITION measured{};
    CLocation grid;
    return gnss::AcquirePosition(measured, grid, nullptr, false, false, false);
  }
  bool EditLevelPlane(FSLevelPlane& plane) override { return DefineLevelPlane(&plane); }
  bool EditSlopingPlane(FSSlopingPlane& plane) override { return DefineSlopingPlane(&plane); }
};

// The grade check's surface offset page: the work order's offset question's texts.
constexpr unsigned kGradeOffsetPageTitle = 6180, kGradeOffsetPageLabel = 5663;

}  // namespace

namespace {

// The detectors of the program's instrument hooks, GNSS first.
std::vector<gnss::CAutoDetectThread*> Detectors() {
  std::vector<gnss::CAutoDetectThread*> detectors;
  shell::ShellHooks& hooks = shell::ShellHooksInUse();
  for (shell::AutoDetector* detector : {hooks.GpsDetector(), hooks.TsDetector()})
    if (auto* thread = dynamic_cast<gnss::CAutoDetectThread*>(detector)) detectors.push_back(thread);
  return detectors;
}

// The web file-service library loaded by name from the program's folder and held until the exit;
// the global map's resources, the DXF heaps and the map pop-up's text at start-up and exit; the
// basic-mode map screen in place of the shell's plain screen.
class ProgramStartupServices : public shell::StartupServices {
 public:
  bool LoadCloudlink() override {
    std::string error;
    m_cloudlink = Module::Load("cloudlink.dll", {}, &error);
    shell::LogStartup(m_cloudlink ? "Cloudlink: loaded " + m_cloudlink.path() : "Cloudlink: its load fails: " + error);
    // The web file-service clients bind their exports from this load.
    comms::SetCloudlinkModule(m_cloudlink ? &m_cloudlink : nullptr);
    return m_cloudlink.IsLoaded();
  }
  void UnloadCloudlink() override {
    comms::SetCloudlinkModule(nullptr);
    if (m_cloudlink) shell::LogStartup("Cloudlink: unloaded");
    m_cloudlink = Module();
  }
  // The e-mail providers: the presets, and the registry as the account settings' finder.
  void InitEmailProviders() override {
    comms::InitEmailProviders();
    shell::LogStartup("e-mail providers: " + std::to_string(comms::EmailProviderCount()) + " presets");
  }
  void CreateMapResources() override { GetGlobalMap().Initialize(); }
  void CreateDxfHeaps() override { ::CreateDxfHeaps(); }
  void InitMapPopupText() override { LoadTargetLostText(); }
  void FreeMapResources() override { GetGlobalMap().Shutdown(); }
  void FreeDxfHeaps() override { ::FreeDxfHeaps(); }
  // The serial position output's port, held open from its first record to the exit.
  void CloseSerialPositionOutput() override { CloseOutputPort(); }
  // The position stream, which start-up asks for when its marker file lies beside the program.
  void StartPositionLogger() override { ::StartPositionLogger(GetExeFolder() + u"Enablexyz3d.txt"); }
  void StopPositionLogger() override { ::StopPositionLogger(); }
  // The total-station library's binding, started and at the end stopped by the manager.
  bool LoadTotalStationLibrary() override { return CTsManager::LoadLibraries(); }
  void ReleaseTotalStationLibraries() override { CTsManager::UnloadLibraries(); }
  // The GNSS state: the connection-settings block made and the state record marked ready; the
  // shared key images of soft keys and message boxes loaded once.
  void PrepareGnssState() override {
    CreateGnssConnectionState();
    MarkGnssStateReady();
  }
  void FreeGnssConnectionState() override { ::FreeGnssConnectionState(); }
  void LoadGnssImages() override { gnss::LoadGnssImages(); }
  // The controller's Bluetooth asked once; the detectors held and started.
  void CheckBluetoothSupport() override { IsBluetoothSupported(); }
  void HoldDetectors() override {
    for (gnss::CAutoDetectThread* detector : Detectors()) gnss::HoldDetector(*detector);
  }
  void StartDetectorThreads() override {
    for (gnss::CAutoDetectThread* detector : Detectors()) detector->Start();
  }
  bool RunBasicModeScreen(bool& exit) override {
    CFSBasicModeDlg screen;
    screen.DoModal();
    exit = screen.m_exitChoice;
    return true;
  }

 private:
  Module m_cloudlink;
};

// The application's exit choice is the running program's shut-down menu (which pauses the
// detectors while it shows); without a program the screen closes.
class ProgramModeDialogServices : public modes::ModeDialogServices {
 public:
  // The side panel's beeps are the active field-work mode's laser bar.
  void MuteSidePanelBeeps() override {
    modes::ModeDialogServices::MuteSidePanelBeeps();
    fieldwork::MuteActiveLaserBar();
  }
  void ResetSidePanelBeepMute() override {
    modes::ModeDialogServices::ResetSidePanelBeepMute();
    fieldwork::UnmuteActiveLaserBar();
  }
  bool ConfirmApplicationExit(bool& exitChoice) override {
    shell::CFSProgram* program = shell::CurrentProgram();
    return program ? program->ShutDownMenu(exitChoice) : true;
  }
};

// The map's work-order hooks, the grade and thickness offsets read from each work order that
// opens, the document's point count (a work order without a state holds measured data when its
// job has points), and the work order's working alignment as the program's current one.
class ProgramWorkOrderHooks : public CMapWorkOrderHooks {
 public:
  void LoadWorkOrderObjects(CIniFile& file) override {
    CutFillModeTolerances().LoadWorkOrderCutFillMode(file);
    geometry::LoadWorkOrderOffsets();
  }
  long DocumentPointCount() override {
    CFSDocument* document = GetDocument();
    return document ? document->GetPointDatabase().GetCount() : 0;
  }
  bool LoadWorkingAlignment(CIniFile& file) override { return fieldwork::LoadWorkingAlignment(file); }
  void SaveWorkingAlignment(CIniFile& file, bool clear, bool) override {
    fieldwork::SaveWorkingAlignment(clear ? nullptr : fieldwork::GetWorkingAlignment().Get(), file);
  }
};

// The map's site hooks, the field document's angle unit and job information (rewritten in the open
// work order's job file when a unit changes), the cut/fill display's site defaults read from each
// site that opens, and the current instrument's reflectorless mode.
class ProgramSiteHooks : public CMapSiteHooks {
 public:
  int DocumentAngleUnit() override {
    const CFSDocument* document = GetDocument();
    return document ? document->GetAngleUnit() : 0;
  }
  void RewriteDocumentInformation() override {
    if (CFSDocument* document = GetDocument()) document->SaveJobInfo();
  }
  void LoadLightbarDefaults(CIniFile& file) override { CutFillModeTolerances().LoadSiteCutFillMode(file); }
  // The current instrument measures in its reflectorless (DR) mode.
  bool IsReflectorlessActive() override {
    TSConnection* connection = CTsManager::CurrentConnection();
    return connection && connection->GetDRMode();
  }
};

// The change modes' working alignment is field work's; the road's item is the road of the
// design's project chosen as current, kept across the work order's reopening.
class ProgramChangeModeServices : public ChangeModeServices {
 public:
  ZtRefPtr<CAlignment> GetWorkingAlignment() override { return fieldwork::GetWorkingAlignment(); }
  void SetWorkingAlignment(CAlignment* alignment) override {
    if (alignment) fieldwork::SetWorkingAlignment(alignment);
  }
  bool GetRoadItem(int& item) override {
    const CVexlibRoad* road = GetCurrentRoad();
    return road != nullptr && road->GetRoadIndex(item);
  }
  void SetRoadItem(int item) override {
    CVexlibRoad* road = GetCurrentRoad();
    int current = -1;
    if (road && !(road->GetRoadIndex(current) && current == item)) road->SelectRoad(item);
  }
};

// The shell's geodata folders: the one beside the data root, which start-up fills with the grid
// files, serves the geoid chooser and the calibration job files too.
class ShellGeoDataFolders : public coordsys::GeoDataFolderSource {
 public:
  CString CommonGeoDataFolder() override { return ::GetCommonGeoDataFolder(); }
  CString GeoDataFolder() override { return ::GetGeoDataFolder(); }
};

// The alignments' design elevations (elevation type 2) from the document's design surface.
class DesignSurfaceElevations : public CDesignElevationSource {
 public:
  double DesignElevationAt(double x, double y) const override {
    return DocumentServicesInUse().DesignSurfaceElevationAt(x, y);
  }
};

// The work report of the open work order.
class DocumentWorkReport : public sitedata::WorkReportHooks {
 public:
  CString ReportPath() override { return GetDocument() ? GetDocument()->GetReportPath() : CString(); }
};

}  // namespace

ProgramAssembly::ProgramAssembly()
    : m_documentServices(std::make_unique<ProgramDocumentServices>()),
      m_exportMenus(std::make_unique<ExportMenuServices>()),
      m_programMenus(std::make_unique<ProgramMenuServices>()),
      m_outputMenus(std::make_unique<comms::OutputMenuServices>()),
      m_emailMenus(std::make_unique<comms::EmailMenuServices>()),
      m_syncMenus(std::make_unique<comms::SyncMenuServices>()),
      m_fieldWorkMenus(std::make_unique<fieldwork::FieldWorkMenuServices>()),
      m_stakeoutMenus(std::make_unique<stakeout::StakeoutMenuServices>()),
      m_compute(std::make_unique<compute::ComputeServices>()),
      m_surfaceOffsetDialog(std::make_unique<ScopedSurfaceOffsetDialog>()),
      m_gnssAnswers(std::make_unique<ProgramGnssAnswers>()),
      m_wizards(std::make_unique<WizardSiteDialogServices>()),
      m_previousGeoidChooser(SetGeoidFileChooser(&TheGeoidFileDialogChooser())),
      m_workOrderHooks(std::make_unique<ProgramWorkOrderHooks>()),
      m_siteHooks(std::make_unique<ProgramSiteHooks>()),
      m_alignmentHooks(std::make_unique<roadstake::RoadStakeAlignmentHooks>()),
      m_startupServices(std::make_unique<ProgramStartupServices>()),
      m_modeDialogServices(std::make_unique<ProgramModeDialogServices>()),
      m_previousModeDialogServices(modes::SetModeDialogServices(m_modeDialogServices.get())),
      m_previousWorkOrderHooks(settings::SetWorkOrderHooks(m_workOrderHooks.get())),
      m_previousSiteHooks(settings::SetSiteHooks(m_siteHooks.get())),
      m_previousAlignmentHooks(SetAlignmentHooks(m_alignmentHooks.get())),
      m_geoDataFolders(std::make_unique<ShellGeoDataFolders>()),
      m_previousGeoDataFolders(coordsys::SetGeoDataFolderSource(m_geoDataFolders.get())),
      m_designElevations(std::make_unique<DesignSurfaceElevations>()),
      m_previousDesignElevations(SetDesignElevationSource(m_designElevations.get())),
      m_workReport(std::make_unique<DocumentWorkReport>()),
      m_previousWorkReport(sitedata::SetWorkReportHooks(m_workReport.get())),
      m_changeModeServices(std::make_unique<ProgramChangeModeServices>()),
      m_previousChangeModeServices(SetChangeModeServices(m_changeModeServices.get())),
      m_instrumentHooks(std::make_unique<ProgramInstrumentHooks>()),
      m_previousShellHooks(shell::SetShellHooks(m_instrumentHooks.get())),
      m_settingsHooks(std::make_unique<ProgramSettingsHooks>()),
      m_previousSettingsHooks(settings::SetSettingsHooks(m_settingsHooks.get())),
      m_gnssSiteQueries(std::make_unique<GnssSiteQueries>()),
      m_previousGnssSiteQueries(SetGnssSiteQueries(m_gnssSiteQueries.get())),
      m_tsAnswers(std::make_unique<ProgramTsAnswers>()) {
  NoteAssemblyInForce(true);
  modes::RegisterFrameworkModes();
  modes::RegisterModeBars();
  m_roadBars = std::make_unique<road::RoadBarsInstaller>();
  InstallChangeModeWork();
  fieldwork::RegisterFieldWorkModes();
  stakeout::RegisterStakeoutModes();
  road::RegisterKeyinRoadModes();
  m_roadFeatureSelection = std::make_unique<roadstake::SharedSelectionLifetime>();
  roadstake::RegisterRoadStakeModes();
  m_previousFaceSource = coordsys::SetTsFaceInstrumentSource(&CurrentConnectionAsFaceInstrument);
  m_previousCorrection = SetObservationCorrection(&ApplyTsObservationCorrections);
  // A connected instrument opens the position output's port for good.
  m_previousOutputPortCheck = SetSerialOutputPortCheck(&OpenOutputPort);
  // The internet connection check dials through the dial-up layer (pppd's peers as the phone book).
  m_dialup = std::make_unique<comms::DialupConnectionProvider>();
  m_previousDialup = SetDialupProvider(m_dialup.get());
  m_checkPlanes = std::make_unique<ProgramCheckPlaneServices>();
  m_previousCheckPlanes = fieldwork::SetCheckPlaneServices(m_checkPlanes.get());
  // The measured-data export reads field work's working alignment.
  m_previousWorkingAlignmentSource = SetWorkingAlignmentSource(&fieldwork::GetWorkingAlignment);
  // The grade check's settings begin with stakeout's surface offset page.
  m_previousGradeOffsetPages = fieldwork::SetGradeOffsetPageFactory([](CFSOffsets& offsets, CWnd* parent) {
    auto page = std::make_unique<FSDefineSurfaceOffsetDlg>(parent, &offsets, false);
    page->SetTitle(LoadResString(kGradeOffsetPageTitle));
    page->SetLabel(LoadResString(kGradeOffsetPageLabel));
    return std::unique_ptr<CFSDialog>(std::move(page));
  });
}

ProgramAssembly::~ProgramAssembly() {
  NoteAssemblyInForce(false);
  fieldwork::SetGradeOffsetPageFactory(std::move(m_previousGradeOffsetPages));
  fieldwork::SetCheckPlaneServices(m_previousCheckPlanes);
  SetWorkingAlignmentSource(m_previousWorkingAlignmentSource);
  SetDialupProvider(m_previousDialup);
  SetSerialOutputPortCheck(m_previousOutputPortCheck);
  SetObservationCorrection(m_previousCorrection);
  coordsys::SetTsFaceInstrumentSource(m_previousFaceSource);
  SetGnssSiteQueries(m_previousGnssSiteQueries);
  shell::SetShellHooks(m_previousShellHooks);
  settings::SetSettingsHooks(m_previousSettingsHooks);
  roadstake::RemoveRoadStakeModes();
  road::RemoveKeyinRoadModes();
  stakeout::RemoveStakeoutModes();
  fieldwork::RemoveFieldWorkModes();
  RemoveChangeModeWork();
  m_roadBars.reset();
  modes::UnregisterModeBars();
  SetChangeModeServices(m_previousChangeModeServices);
  sitedata::SetWorkReportHooks(m_previousWorkReport);
  SetDesignElevationSource(m_previousDesignElevations);
  coordsys::SetGeoDataFolderSource(m_previousGeoDataFolders);
  SetAlignmentHooks(m_previousAlignmentHooks);
  modes::SetModeDialogServices(m_previousModeDialogServices);
  settings::SetSiteHooks(m_previousSiteHooks);
  settings::SetWorkOrderHooks(m_previousWorkOrderHooks);
  SetGeoidFileChooser(m_previousGeoidChooser);
}

void ProgramAssembly::Apply(shell::StartupOptions& options) {
  options.documentServices = m_documentServices.get();
  options.settingsHooks = m_settingsHooks.get();
}

}  // namespace marvek::program
