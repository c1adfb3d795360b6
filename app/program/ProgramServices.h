#pragma once
// The field program's assembly above every library of app/: the objects that answer the hooks of
// the lower layers from the subsystems above them, made before the shell's start-up and kept
// until the program ends.
//
// - ProgramDocumentServices: the document's services of the program: the shell's part, the
//   site's projection (the one CHdwProjection, which GetSiteProjection returns) with the import
//   of a site's calibration job file, the design surfaces and the program's map.
// - ProgramAssembly: those services, given to the shell's start-up through its options, and the
//   export menu's services (the memory-card exports and the work order's finishing step) in
//   place of the menus' stand-ins, the design selection (ProgramMenuServices), and the map's hooks
//   for the work order, the site settings and the alignment screens; the start-up's services with
//   the basic-mode map screen (CFSBasicModeDlg) in place of the shell's plain screen, and the mode
//   dialogs' services whose exit choice is the running program's shut-down menu; the instruments'
//   hooks (ProgramInstrumentHooks, ProgramInstruments.h) as the shell's, the GNSS operation's
//   settings hooks for start-up and its site queries.
//
// User-interface thread only.

#include <functional>
#include <memory>

#include "app/coordsys/services/TsFaceChange.h"
#include "common/values/RefCount.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/services/AppBackends.h"

class CAlignment;
class CFSDialog;
class CFSOffsets;
class CalibrationJobDocumentServices;
struct TSOBSERVATION;
class CDesignElevationSource;
class CHdwProjection;
class CMapAlignmentHooks;
class CMapDocumentServices;
class CMapSiteHooks;
class CMapWorkOrderHooks;
class ExportMenuServices;
class GeoidFileChooser;
namespace marvek {
class AlignmentHooks;
class ChangeModeServices;
class SurfaceDocumentServices;
class WizardSiteDialogServices;
}
namespace marvek::road {
class RoadBarsInstaller;
}
namespace marvek::roadstake {
class SharedSelectionLifetime;
}
namespace marvek::sitedata {
class WorkReportHooks;
}
namespace marvek::fieldwork {
class CheckPlaneServices;
class FieldWorkMenuServices;
}  // namespace marvek::fieldwork

namespace marvek {
class DialupProvider;
}
namespace marvek::comms {
class DialupConnectionProvider;
class EmailMenuServices;
class OutputMenuServices;
class SyncMenuServices;
}
namespace marvek::stakeout {
class StakeoutMenuServices;
}
namespace marvek::compute {
class ComputeServices;
}
class ScopedSurfaceOffsetDialog;
namespace marvek::coordsys {
class GeoDataFolderSource;
}
namespace marvek::modes {
class ModeDialogServices;
}
namespace marvek::settings {
class SettingsHooks;
class SiteHooks;
class WorkOrderHooks;
}
namespace marvek::shell {
class ShellHooks;
class StartupServices;
struct StartupOptions;
}
class GnssSiteQueries;

namespace marvek::program {

class ProgramGnssAnswers;
class ProgramInstrumentHooks;
class ProgramRoad;
class ProgramSettingsHooks;
class ProgramTsAnswers;

class ProgramDocumentServices : public shell::ShellDocumentServices {
 public:
  // Makes the site's projection (side 0, height mode 0, the program's database "wgs84.csd").
  ProgramDocumentServices();
  ~ProgramDocumentServices() override;
  ProgramDocumentServices(const ProgramDocumentServices&) = delete;
  ProgramDocumentServices& operator=(const ProgramDocumentServices&) = delete;

  // ---- coordinate system: the site's projection ----
  CHdwProjection* SiteProjection() override;
  // No coordinate system: records and transformer released, side 0, height mode 0.
  void ResetProjection() override;
  bool IsProjectionDefined() override;
  bool OpenSiteProjection(const CSProProjectionRecord& description) override;
  void SetProjectionGridFileFolder(const CString& folder) override;
  // A site's calibration job file, found when the site opens, imported into the site projection.
  bool ImportSiteCalibration(CFSDocument& document, const CString& path) override;

  // ---- lines ----
  // The pickers' test: the edge from the line's last vertex to the position crosses another.
  bool IsSelfIntersectingEdge(CPolyRecord& line, const CLocation& position) override;
  // The volume edit-data screen's delete-data menu.
  bool RunDeleteDataMenu(bool lines) override;
  // The numbered menu under its title and prompt; the chosen item's number, 0 when left.
  int RunMenuDialog(unsigned titleId, unsigned promptId, const std::vector<CString>& items) override;
  // The map dialog that defines a boundary, inner boundary or break line from tapped job points.
  bool DefineSurfaceLine(int kind, const CString& name) override;
  // The value fields look point names up in the open site's points.
  void SetParserPointDatabase(CPointDatabase* points) override;
  // The help-text dialog without its Cancel key, its OK key labelled by `okTextId`.
  void ShowHelpText(int titleId, const CString& text, int okTextId) override;
  // The shell's format settings page of the site.
  void RunFormatSettingsDialog() override;
  // ---- GNSS: the position service ----
  void BeginGpsUpdatePause() override;
  void EndGpsUpdatePause() override;
  bool IsGpsSimulationRunning() override;
  void StopPositionService() override;
  bool GpsDeliversGridPositions() override;
  void ResetDisplayPrecisions() override;

  // ---- design surfaces ----
  bool LoadSurfaceModel(const CString& modelPath, int slot) override;
  bool GetSurfaceOutline(int slot, CArrayFixed<CTriVertex>& outline) override;
  bool GetSurfaceCorners(int slot, CTriVertex& lowest, CTriVertex& highest) override;
  const CTinFile* SurfaceModel(int slot) override;
  void CopyDesignSurfaceToSecond() override;
  void CloseSurface(int slot) override;
  double DesignSurfaceElevationAt(double x, double y) override;
  double SubgradeElevationAt(double x, double y, bool withOffset) override;
  double SubgradeHeightAbove(const CLocation& point) override;
  bool BuildContours(int slot) override;
  CDxfFile* GetContours(int slot) override;
  bool PrepareContourSet(int slot, CContourSet& contours) override;
  bool LoadSurfaceDrawing(CFSDocument& document, const CString& path) override;
  bool ConvertSurfaceDrawing(CDxfFile& drawing, const CString& modelPath) override;
  bool WriteMeasurementsToDxf(CFSDocument& document, CDxfFile& drawing, bool withPoints) override;
  bool SaveMeasuredDataDxf(CFSDocument& document) override;
  double GradeSurfaceOffset() override;

  // ---- the program's map ----
  void ZoomMapToSite() override;
  void ApplyMapAxisDirections() override;
  void SetCoverageSurfaceKind(int kind) override;
  void ClearDesignBackgroundLayers() override;
  void RedrawMap() override;
  void RefreshCoverageMap() override;
  void SetDesignLayerVisible(const CString& layer, bool visible) override;
  bool BuildRoadMapLayers() override;
  void RemoveMapObject(CRecord& record) override;
  bool GetMapViewRect(Extents2D& box, int choice) override;
  double PixelsToWorldDistance(int pixels) override;
  uint32_t PickableObjectKinds() override;
  CPointRecord* MapHitTest(const CLocation& position, double tolerance, uint32_t kinds, bool& stop) override;

  // ---- the road design: the open design's road project (ProgramRoad.h) ----
  bool LoadRoad(const CString& designFolder, bool& loaded) override;
  void CloseRoad() override;
  CVexlibRoad* CurrentRoad() override;
  bool DesignFolderHasRoadFile(const CString& designFolder) override;
  bool HasRoadCrossSections() override;
  void SetRoadStationInterval(double interval) override;
  double RoadDesignElevationAt(const CLocation& point) override;

  // ---- total station: the manager's station set-up ----
  void ClearTsStation() override;

  SurfaceDocumentServices& Surfaces() { return *m_surfaces; }
  ProgramRoad& Road() { return *m_road; }

 private:
  std::unique_ptr<CHdwProjection> m_projection;
  std::unique_ptr<SurfaceDocumentServices> m_surfaces;
  std::unique_ptr<CMapDocumentServices> m_map;
  std::unique_ptr<CalibrationJobDocumentServices> m_calibrationJobs;
  std::unique_ptr<ProgramRoad> m_road;
};

// The menu operations answered by the subsystems above the export menus: the design selection of
// the open work order (field function 15, both options on).
class ProgramMenuServices : public shell::ChainedMenuServices {
 public:
  int Run(shell::MenuOperation operation, CWnd* parent, int argument = 0) override;
  // The current total station's reflectorless capability and its station point.
  bool TsIsDRCapable() override;
  bool TsStationPointValid() override;
  bool GpsUpdatesRunning() override;
  // The GNSS modem device, and whether the internet settings may change while it is open.
  bool GnssModemOpen() override;
  bool InternetSettingsAllowed() override;
  // The open road project's roads and its selected road's name.
  int RoadCount() override;
  CString CurrentRoadName() override;
};

class ProgramAssembly {
 public:
  // Installs the export menu's services and the site wizards over the services in use, the
  // geoid file dialog as the calibration import's chooser, and the modes' bars and blank modes
  // with the work-order and design change work, and the map's hooks.
  ProgramAssembly();
  // Puts the services, the chooser and the hooks back.
  ~ProgramAssembly();
  ProgramAssembly(const ProgramAssembly&) = delete;
  ProgramAssembly& operator=(const ProgramAssembly&) = delete;

  // The start-up installs the program's document services and settings hooks; the settings hooks
  // are in force from the assembly's construction too, so that the program's parts answer the
  // settings setters also before and after start-up.
  void Apply(shell::StartupOptions& options);
  ProgramDocumentServices& DocumentServices() { return *m_documentServices; }
  ProgramInstrumentHooks& InstrumentHooks() { return *m_instrumentHooks; }
  ProgramSettingsHooks& SettingsHooks() { return *m_settingsHooks; }
  ProgramGnssAnswers& GnssAnswers() { return *m_gnssAnswers; }
  // What the program's start-up and main loop ask of the subsystems above the shell.
  shell::StartupServices& StartupServices() { return *m_startupServices; }

 private:
  std::unique_ptr<ProgramDocumentServices> m_documentServices;
  std::unique_ptr<ExportMenuServices> m_exportMenus;
  std::unique_ptr<ProgramMenuServices> m_programMenus;
  // The position output's options dialog (the settings menu's serial position output).
  std::unique_ptr<comms::OutputMenuServices> m_outputMenus;
  // The e-mail menu's send wizard, inbox and set-up wizard.
  std::unique_ptr<comms::EmailMenuServices> m_emailMenus;
  // The sync menu's pickers and synchronisation runs, and the cloud settings dialog.
  std::unique_ptr<comms::SyncMenuServices> m_syncMenus;
  // Field work's settings dialogs (the settings menu's grade tolerances).
  std::unique_ptr<fieldwork::FieldWorkMenuServices> m_fieldWorkMenus;
  // The stake settings dialogs of the stakeout settings menu, and whether they were chosen yet.
  std::unique_ptr<stakeout::StakeoutMenuServices> m_stakeoutMenus;
  // The point lists, the coordinate entry and the control-point editor of the computations.
  std::unique_ptr<compute::ComputeServices> m_compute;
  // The work order's grade offset question of the measuring context.
  std::unique_ptr<ScopedSurfaceOffsetDialog> m_surfaceOffsetDialog;
  // The GNSS operation's answers, the site dialogs' among them under the wizards.
  std::unique_ptr<ProgramGnssAnswers> m_gnssAnswers;
  std::unique_ptr<marvek::WizardSiteDialogServices> m_wizards;
  GeoidFileChooser* m_previousGeoidChooser = nullptr;
  std::unique_ptr<CMapWorkOrderHooks> m_workOrderHooks;
  std::unique_ptr<CMapSiteHooks> m_siteHooks;
  std::unique_ptr<CMapAlignmentHooks> m_alignmentHooks;
  std::unique_ptr<shell::StartupServices> m_startupServices;
  std::unique_ptr<modes::ModeDialogServices> m_modeDialogServices;
  modes::ModeDialogServices* m_previousModeDialogServices = nullptr;
  settings::WorkOrderHooks* m_previousWorkOrderHooks = nullptr;
  settings::SiteHooks* m_previousSiteHooks = nullptr;
  AlignmentHooks* m_previousAlignmentHooks = nullptr;
  std::unique_ptr<coordsys::GeoDataFolderSource> m_geoDataFolders;
  coordsys::GeoDataFolderSource* m_previousGeoDataFolders = nullptr;
  // The face change's source of the current total station before the assembly's.
  coordsys::TsFaceInstrumentSource m_previousFaceSource = nullptr;
  // The observation reduction's corrections before the total station's.
  void (*m_previousCorrection)(TSOBSERVATION&) = nullptr;
  // The total-station connection's check of the position output's port before the assembly's.
  bool (*m_previousOutputPortCheck)() = nullptr;
  // The dial-up connections of the internet connection check.
  std::unique_ptr<comms::DialupConnectionProvider> m_dialup;
  DialupProvider* m_previousDialup = nullptr;
  // The plane checks' plane definitions (the design flows) and the services before them.
  std::unique_ptr<fieldwork::CheckPlaneServices> m_checkPlanes;
  fieldwork::CheckPlaneServices* m_previousCheckPlanes = nullptr;
  // The grade check's surface offset page before the assembly's.
  std::function<std::unique_ptr<CFSDialog>(CFSOffsets&, CWnd*)> m_previousGradeOffsetPages;
  // The measured-data export's working alignment before field work's.
  ZtRefPtr<CAlignment> (*m_previousWorkingAlignmentSource)() = nullptr;
  std::unique_ptr<CDesignElevationSource> m_designElevations;
  const CDesignElevationSource* m_previousDesignElevations = nullptr;
  std::unique_ptr<sitedata::WorkReportHooks> m_workReport;
  sitedata::WorkReportHooks* m_previousWorkReport = nullptr;
  std::unique_ptr<ChangeModeServices> m_changeModeServices;
  ChangeModeServices* m_previousChangeModeServices = nullptr;
  // The instruments' hooks (the shell's and the toolkit's), the settings setters' hooks with the
  // GNSS part, and the GNSS state's questions to the open document.
  std::unique_ptr<ProgramInstrumentHooks> m_instrumentHooks;
  shell::ShellHooks* m_previousShellHooks = nullptr;
  std::unique_ptr<ProgramSettingsHooks> m_settingsHooks;
  settings::SettingsHooks* m_previousSettingsHooks = nullptr;
  std::unique_ptr<GnssSiteQueries> m_gnssSiteQueries;
  GnssSiteQueries* m_previousGnssSiteQueries = nullptr;
  // The total station's answers to GNSS operation and the station picker.
  std::unique_ptr<ProgramTsAnswers> m_tsAnswers;
  // The road design's edit bars in the mode bar catalogue.
  std::unique_ptr<road::RoadBarsInstaller> m_roadBars;
  // The road feature selection that road stakeout shares with its selection modes.
  std::unique_ptr<roadstake::SharedSelectionLifetime> m_roadFeatureSelection;
};

}  // namespace marvek::program
