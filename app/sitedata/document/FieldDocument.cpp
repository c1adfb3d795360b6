/*
 * Opens and closes a site with its design, second design and work order, and keeps the names and
 * loaded flags that tell what is open. OpenSite takes the steps in that order, and the later ones
 * refuse to run without an open site. DeleteContents closes the work order first and the site
 * last. Folder paths are built from the stored names, so a name is set before its folder is asked
 * for and emptied again on closing. Surfaces, roads, the map and positioning are reached through
 * Svc(), while the flags here record what those services have loaded.
 */
#include "app/sitedata/document/FieldDocument.h"

#include <filesystem>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Extents2D.h"
#include "app/segments/DesignFileObject.h"
#include "app/segments/TriVertex.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/sitedata/records/Layers.h"
#include "common/files/WindowsFile.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/core/lang/LanguageFile.h"

namespace {

// Not owned. The constructor sets it and the destructor clears it, so it is null while no document
// exists.
CFSDocument* g_document = nullptr;

constexpr int kWarningSound = 6;
// Marks a cached layer id that has still to be looked up.
constexpr int kNotLookedUp = -2;

marvek::DocumentServices& Svc() { return marvek::DocumentServicesInUse(); }

// Replaces the detail text of the open loading status.
void StatusDetail(unsigned textId) { SetLoadStatusDetail(CString(marvek::LoadResText(textId))); }

// A file that exists and that nobody may write (the read-only attribute of other systems).
bool IsReadOnlyFile(const CString& path) {
  // With the error code passed in, a failed query does not throw. The file then counts as
  // writable, and opening it decides.
  std::error_code error;
  const auto status = std::filesystem::status(marvek::NativePath(path), error);
  if (error) return false;
  using std::filesystem::perms;
  // True only when no write bit is set at all: mode 0444 is read-only, 0644 is not. Whether this
  // process itself may write is not tested.
  return (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

void ShowFormatted(unsigned textId, const CString& argument, unsigned type) {
  CString text;
  text.Format(textId, argument);
  ::ShowMessage(text, type);
}

}  // namespace

CFSDocument* GetDocument() { return g_document; }

CHdwProjection* GetSiteProjection() { return g_document != nullptr ? Svc().SiteProjection() : nullptr; }

// The road service is asked only while a document exists and has a road loaded; otherwise the
// result is null.
CVexlibRoad* GetCurrentRoad() {
  return g_document != nullptr && g_document->IsRoadLoaded() ? Svc().CurrentRoad() : nullptr;
}

// The document created last becomes the one that GetDocument returns.
CFSDocument::CFSDocument() {
  ResetLayerCache();
  g_document = this;
}

CFSDocument::~CFSDocument() {
  // A newer document may have taken the place already; its pointer must stay.
  if (g_document == this) g_document = nullptr;
  m_nameIndex.clear();
  // The unit context is a pointer to this object, so it has to be dropped before the object is
  // gone.
  if (&GetCurrentUnitContext() == this) SetCurrentUnitContext(nullptr);
  DeleteContents();
}

// ---------------------------------------------------------------------------------------------
// Names and folders

CString CFSDocument::GetFeatureCodeFolder() { return Svc().GetDataRootFolder(); }

CString CFSDocument::GetDataRootFolder() const { return Svc().GetDataRootFolder(); }

// ---------------------------------------------------------------------------------------------
// What the site readers ask of the neighbours

CLocation CFSDocument::DesignPointToMetres(const CLocation& position) { return Svc().DesignPointToMetres(position); }
bool CFSDocument::CreateDesignForStakeout() { return Svc().CreateDesignForStakeout(*this); }
void CFSDocument::RunFormatSettingsDialog() { Svc().RunFormatSettingsDialog(); }
bool CFSDocument::ImportSiteCalibration(const CString& path) { return Svc().ImportSiteCalibration(*this, path); }

bool CFSDocument::ConvertSurfaceDrawing(CDxfFile& drawing, const CString& modelPath) {
  return Svc().ConvertSurfaceDrawing(drawing, modelPath);
}

bool CFSDocument::SaveMeasuredDataDxf() { return Svc().SaveMeasuredDataDxf(*this); }

bool CFSDocument::WriteMeasurementsToDxf(CDxfFile& drawing, bool withPoints) {
  return Svc().WriteMeasurementsToDxf(*this, drawing, withPoints);
}

bool CFSDocument::FinishWorkOrderWithExport() {
  // The export comes first: when it fails, nothing is closed and the work order stays open. After
  // a success the site itself remains open.
  if (!SaveMeasuredDataDxf()) return false;
  CloseWorkOrder();
  CloseSecondDesign();
  CloseDesign();
  PlayNotifySound(6);
  ShowMessageById(IDS_MEASURED_DATA_EXPORTED, MB_OK);
  return true;
}

// The flag takes the result of the latest load, so a failed load also clears the flag of a surface
// loaded earlier in that slot.
bool CFSDocument::LoadSurfaceModel(const CString& modelPath, SurfaceSlot slot) {
  const int index = slot == SurfaceSlot::kDesign ? 0 : 1;
  m_surfaceLoaded[index] = Svc().LoadSurfaceModel(modelPath, index);
  return m_surfaceLoaded[index];
}

bool CFSDocument::JobHasData() const {
  // The database getters are not const; the cast serves reading only.
  auto& self = const_cast<CFSDocument&>(*this);
  if (self.GetPointDatabase().GetCount() > 0) return true;
  // Lines of the kinds "Boundary_Inner", "Survey" and "Breaklines" (their layers' names).
  CRecordDatabase& records = self.GetRecordDatabase();
  for (RecordIterator it = records.GetHeadPosition(kRecordLine); it.HasNext();) {
    CString layer;
    // A line whose layer name cannot be found does not count as data.
    if (!self.GetLayerDatabase().GetLayerName(records.GetNext(it)->GetLayerId(), layer)) continue;
    for (const char16_t* kind : {u"Boundary_Inner", u"Survey", u"Breaklines"}) {
      // Case does not matter: a line on the layer "SURVEY" is enough.
      if (layer.CompareNoCase(kind) == 0) return true;
    }
  }
  return false;
}

CString CFSDocument::GetSiteFolder() const { return m_siteName.IsEmpty() ? CString() : ::GetSiteFolder(m_siteName); }

// Only the site name is checked here, so OpenDesign sets m_designName before it asks for the
// folder.
CString CFSDocument::GetCurrentDesignFolder() const {
  return m_siteName.IsEmpty() ? CString() : ::GetDesignFolder(m_siteName, m_designName);
}

CString CFSDocument::GetSecondDesignFolder() const {
  return m_siteName.IsEmpty() ? CString() : ::GetDesignFolder(m_siteName, m_secondDesignName);
}

CString CFSDocument::GetWorkOrderFolder() const {
  if (m_siteName.IsEmpty() || m_workOrderName.IsEmpty()) return CString();
  return ::GetWorkOrderFolder(m_siteName, m_workOrderName);
}

CString CFSDocument::GetOutputFolder() const {
  return m_workOrderName.IsEmpty() ? CString() : GetWorkOrderFolder() + u"Output/";
}

// For a work order "Job1" the path ends in "Output/Job1-Report.txt".
CString CFSDocument::GetReportPath() const {
  return m_workOrderName.IsEmpty() ? CString() : GetOutputFolder() + m_workOrderName + u"-Report.txt";
}

bool CFSDocument::CreateWorkOrderFolder(const CString& site, const CString& workOrder) {
  if (site.IsEmpty() || workOrder.IsEmpty()) return false;
  const CString orders = GetWorkOrdersFolder(site);
  const CString folder = ::GetWorkOrderFolder(site, workOrder);
  // An existing work order is never taken over; the caller gets false and the folder is left as it
  // was.
  if (FolderExists(folder)) return false;
  // The site's "Work Orders" folder is made only when missing (making an existing folder fails).
  if (!FolderExists(orders) && !CreateFolderTree(orders)) return false;
  return CreateFolderTree(folder) && FolderExists(folder);
}

// ---------------------------------------------------------------------------------------------
// Opening

bool CFSDocument::OnNewDocument() {
  DeleteContents();
  Init();
  const int distance = gAllSites.Units.DefaultDistance;
  // A default distance of -1 is turned into unit 0; other values are passed on unchanged.
  SetUnits(distance == -1 ? 0 : distance, gAllSites.Units.DefaultAngle, gAllSites.Units.DefaultAzimuth);
  SetCurrentUnitContext(this);
  return true;
}

// There is a single way out, so the position update pause and the loading status are ended on
// success and on failure alike.
bool CFSDocument::OpenSite(const CString& site, const CString& design, const CString& secondDesign,
                           const CString& workOrder, bool keepStation) {
  marvek::DocumentServices& svc = Svc();
  svc.BeginGpsUpdatePause();
  BeginLoadStatus(CString(), IDS_OPENING_SITE);
  bool result = false;
  if (OpenSiteFolder(keepStation, site)) {
    // A design that fails does not stop the site from opening. OpenDesign can fail after a surface
    // or some drawings have been read, and CloseDesign removes those remains.
    if (!OpenDesign(design)) CloseDesign();
    if (!OpenSecondDesign(secondDesign)) CloseSecondDesign();
    // An empty work order name passes here. A work order that fails, or duplicate names left
    // unresolved, gives up the whole site below.
    if (OpenWorkOrder(workOrder) && ResolveDuplicatePointNames()) {
      svc.ZoomMapToSite();
      RebuildNameIndex();
      svc.PostMainWindowMessage(kMessageSiteOpened);
      result = true;
    } else {
      DeleteContents();
    }
  }
  EndLoadStatus();
  svc.EndGpsUpdatePause();
  return result;
}

bool CFSDocument::OpenSiteFolder(bool keepStation, const CString& site) {
  if (site.IsEmpty()) return false;
  marvek::DocumentServices& svc = Svc();
  // Has to be tested before OnNewDocument, which empties m_siteName. Reopening the same site, in
  // whatever case it is written, lets a running simulation go on.
  if (site.CompareNoCase(m_siteName) != 0 && svc.IsGpsSimulationRunning()) svc.StopPositionService();
  if (!OnNewDocument()) return false;
  svc.ResetProjection();
  // Set only after OnNewDocument has closed the previous site, and needed by GetSiteFolder just
  // below.
  m_siteName = site;
  CString siteStatus;
  siteStatus.LoadString(IDS_SITE_STATUS);
  BeginLoadStatus(siteStatus);
  m_siteCalibration = false;
  const CString folder = GetSiteFolder();
  if (ReadSiteFolder(folder)) {
    LoadCodeList();
    CreateFolderTree(folder + u"Designs/");
    CreateFolderTree(folder + u"Work Orders/");
    if (!keepStation) svc.ClearTsStation();
    // The parser holds a pointer into this document until CloseSite takes it back with null.
    svc.SetParserPointDatabase(&GetPointDatabase());
    EndLoadStatus();
    return true;
  }
  marvek::DoWaitCursor(-1);
  // Empties the name set above and removes whatever was read before the failure.
  CloseSite();
  EndLoadStatus();
  return false;
}

bool CFSDocument::OpenDesign(const CString& name) {
  if (!IsSiteOpen()) return false;
  marvek::DocumentServices& svc = Svc();
  m_roadDesign = false;
  // A design that is already open is not read again; only the road flag is found anew from its
  // folder. The comparison must come before CloseDesign, which empties the name.
  if (!name.IsEmpty() && name.CompareNoCase(m_designName) == 0) {
    m_roadDesign = svc.DesignFolderHasRoadFile(GetCurrentDesignFolder());
    return true;
  }
  CloseDesign();
  // No name means no design, which counts as success once the old one is closed.
  if (name.IsEmpty()) return true;
  m_designName = name;
  StatusDetail(IDS_OPENING_DESIGN);
  const CString folder = GetCurrentDesignFolder();
  if (!FolderExists(folder)) {
    m_designName.Empty();
    ShowFormatted(IDS_DESIGN_FOLDER_MISSING, name, MB_OK | MB_ICONERROR);
    return true;  // the site stays open without design
  }
  if (!ReadDesignSurfaceFiles(folder, SurfaceSlot::kDesign)) {
    m_designName.Empty();
    return false;
  }
  if (!ReadDesignDrawings(folder)) return false;
  // A road is looked for only when the folder gave no surface. LoadRoad may succeed with `loaded`
  // false, and the design then stays open without a road.
  if (!IsSurfaceLoaded(SurfaceSlot::kDesign)) {
    bool loaded = false;
    if (!svc.LoadRoad(folder, loaded)) {
      m_designName.Empty();
      return false;
    }
    m_roadLoaded = loaded;
    if (loaded) m_roadDesign = true;
  }
  // A loaded road that cannot be put on the map counts as a failed design; OpenSite then closes
  // the road through CloseDesign.
  if (m_roadLoaded && !svc.BuildRoadMapLayers()) {
    m_designName.Empty();
    ShowMessageById(IDS_ROAD_NOT_OPENED, MB_OK | MB_ICONERROR);
    return false;
  }
  RebuildNameIndex();
  return true;
}

bool CFSDocument::OpenSecondDesign(const CString& name) {
  if (!IsSiteOpen()) return false;
  // Always closed first, so asking for the same second design again reloads it, unlike in
  // OpenDesign.
  CloseSecondDesign();
  if (name.IsEmpty()) return true;
  m_secondDesignName = name;
  StatusDetail(IDS_OPENING_SECOND_DESIGN);
  const CString folder = GetSecondDesignFolder();
  if (!FolderExists(folder)) {
    m_secondDesignName.Empty();
    ShowFormatted(IDS_SECOND_DESIGN_FOLDER_MISSING, name, MB_OK | MB_ICONERROR);
    return true;
  }
  // Relies on the first design having been opened before this one.
  if (name.CompareNoCase(m_designName) == 0) {
    // The same design: its surface is shared by copy.
    Svc().CopyDesignSurfaceToSecond();
    // The flag is copied too: a design that has only a road leaves both slots marked as not
    // loaded.
    m_surfaceLoaded[1] = m_surfaceLoaded[0];
    return true;
  }
  if (!ReadDesignSurfaceFiles(folder, SurfaceSlot::kSecondDesign)) {
    m_secondDesignName.Empty();
    return false;
  }
  return true;
}

bool CFSDocument::OpenWorkOrder(const CString& name) {
  if (!IsSiteOpen()) return false;
  marvek::DocumentServices& svc = Svc();
  // CloseWorkOrder empties the name, so the new name can be stored only after it.
  CloseWorkOrder();
  Init();
  m_workOrderName = name;
  if (name.IsEmpty()) return true;  // a site without work order
  StatusDetail(IDS_OPENING_WORK_ORDER);
  const CString folder = GetWorkOrderFolder();
  // A job that does not open leaves the work order without job records; it still opens.
  ReadWorkOrderFolder(folder);
  // Read before the steps below, which take the layer lists from these settings.
  LoadWorkOrderSettings(folder + u"WorkOrder.ini");
  CreateFolderTree(GetOutputFolder());
  // The record file is required: without it the work order is closed again, and OpenSite then
  // closes the site as well.
  if (!m_recordFile.OpenForAppend(GetOutputFolder() + name + u"-Record.txt")) {
    PlayNotifySound(kWarningSound);
    ShowMessageById(IDS_RECORD_FILE_NOT_OPENED, MB_OK | MB_ICONERROR);
    CloseWorkOrder();
    return false;
  }
  svc.ResetDisplayPrecisions();
  // The hidden layers are handled first, so a layer named in both lists ends up visible.
  for (int i = 0; i < gWorkOrder.invisibleLayers.GetSize(); ++i) {
    SetDesignLayerVisible(gWorkOrder.invisibleLayers[i], false);
  }
  for (int i = 0; i < gWorkOrder.visibleLayers.GetSize(); ++i) {
    SetDesignLayerVisible(gWorkOrder.visibleLayers[i], true);
  }
  svc.ApplyMapAxisDirections();
  CFSPointRecord::UpdateAllDesignElevations(*this, false);
  if (m_roadLoaded) svc.SetRoadStationInterval(gAllSites.Stakeout.DefaultRoadStationInterval);
  // Ends the pause begun by CloseWorkOrder, and comes last, when the job, settings and record file
  // are ready.
  svc.ResumeDetectors();
  return true;
}

// Opens the job file of the work order or creates it when missing, then reads its info and
// records. Each failure is reported through TellJobMissing, after the file has been closed if it
// was open.
bool CFSDocument::OpenInternalJob() {
  const CString path = GetWorkOrderFolder() + u"internal.fsj";
  BeginLoadStatus(GetFileNamePart(path), IDS_LOADING_JOB);
  // Ends the loading status on every return below.
  struct StatusEnd {
    ~StatusEnd() { EndLoadStatus(); }
  } statusEnd;
  CJobFile& file = GetJobFile();
  bool isNew = false;
  if (FileExists(path)) {
    if (IsReadOnlyFile(path) || !file.Open(path)) {
      TellJobMissing(IDS_JOB_NOT_WRITABLE);
      return false;
    }
    // Only the exact version is accepted; older and newer jobs are closed unread, each with its
    // own message.
    if (file.GetVersion() != kJobVersion) {
      const bool newer = file.GetVersion() > kJobVersion;
      file.Close();
      TellJobMissing(newer ? IDS_JOB_NEWER_VERSION : IDS_JOB_OLDER_VERSION);
      return false;
    }
  } else {
    if (!file.Create(path)) {
      TellJobMissing(IDS_JOB_NOT_WRITABLE);
      return false;
    }
    isNew = true;
  }
  // The site's units win over those stored in the job.
  const int distance = CJobFileDoc::GetDistanceUnit(), angle = CJobFileDoc::GetAngleUnit(), azimuth = GetAzimuthSetting();
  const bool infoRead = ReadJobInfo();
  SetUnits(distance, angle, azimuth);
  // The records are not tried when the job info could not be read.
  if (!infoRead || !LoadRecords(file, false)) {
    file.Close();
    TellJobMissing(IDS_JOB_NOT_WRITABLE);
    return false;
  }
  if (file.GetVersion() >= 4) {
    JobInfo info;
    file.GetInfo(info);
    GetLayerDatabase().SetCurrentLayer(info.GetLayerId(), false);
  }
  // Only a job created just now takes in this drawing, so opening the work order again does not
  // load it a second time.
  if (isNew) LoadSurfaceDrawing(GetWorkOrderFolder() + u"internal.dxf");
  SaveJobInfo();
  return true;
}

void CFSDocument::TellJobMissing(unsigned textId) {
  // Stays set until CloseWorkOrder clears it.
  m_jobMissing = true;
  PlayNotifySound(kWarningSound);
  ShowFormatted(textId, m_workOrderName, MB_OK | MB_ICONERROR);
}

void CFSDocument::NoteFailedWrite(CRecord& record) {
  CJobFileDoc::NoteFailedWrite(record);
  // The base class has handled the record by now; the message needs a work order to name.
  if (!IsWorkOrderOpen()) return;
  PlayNotifySound(kWarningSound);
  ShowFormatted(IDS_JOB_STORE_FAILED, m_workOrderName, MB_OK | MB_ICONERROR);
}

void CFSDocument::ShowMessage(unsigned textId, const CString& text) {
  // The boxes about a damaged job file say so in their title.
  const bool damage = textId == IDS_JOB_END_MENDED || textId == IDS_JOB_DAMAGE_MENDED || textId == IDS_JOB_DAMAGED ||
                      textId == IDS_JOB_DAMAGED_NO_STORE;
  const CString title = damage ? CString(marvek::LoadResText(IDS_JOB_DAMAGE_TITLE)) : CString();
  marvek::Services().ShowMessage(marvek::MessageRequest{text, title, MB_OK | MB_ICONERROR, {}, {}});
}

// ---------------------------------------------------------------------------------------------
// Closing

void CFSDocument::DeleteContents() {
  // The work order goes first because closing it still visits the stakeout, design drawing and
  // control points that the later steps delete.
  CloseWorkOrder();
  CloseDesign();
  CloseSecondDesign();
  CloseSite();
}

void CFSDocument::ResetLayerCache() {
  for (int32_t& id : m_layerIds) id = kNotLookedUp;
}

void CFSDocument::CloseWorkOrder() {
  // Done even when no work order is open, so no layer id from earlier records is kept.
  ResetLayerCache();
  // The flag stops a second entry if one of the calls below leads back here while the name is
  // still set.
  if (m_workOrderName.IsEmpty() || m_closingWorkOrder) return;
  m_closingWorkOrder = true;
  marvek::DocumentServices& svc = Svc();
  svc.PauseDetectors();
  svc.ClearWorkOrderLists();
  // Waiting commits have to be written before the job file is closed.
  FlushCommitQueue();
  CloseWorkOrderSettings();
  GetJobFile().Close();
  m_recordFile.Close();
  m_workOrderName.Empty();
  m_notes.Empty();
  svc.SetCoverageSurfaceKind(0);
  // These points belong to the site and the design and outlive the work order, so their links to
  // staked points are cut before the job's contents are deleted. Points of another type are passed
  // over.
  for (CPointList* list : {&GetControlPoints(), &GetStakeoutPoints(), &GetDesignDrawingPoints()}) {
    for (INT_PTR i = 0; i < list->GetSize(); ++i) {
      if (auto* point = dynamic_cast<CFSPointRecord*>((*list)[i])) point->SetStakedPoint(nullptr);
    }
  }
  CJobFileDoc::DeleteContents();
  m_jobMissing = false;
  m_closingWorkOrder = false;
}

// Runs in full even when no design name is set: OpenDesign empties the name on several failures,
// and what it had loaded by then must still be removed.
void CFSDocument::CloseDesign() {
  marvek::DocumentServices& svc = Svc();
  svc.ClearDesignBackgroundLayers();
  if (m_roadLoaded) svc.CloseRoad();
  m_roadLoaded = false;
  DeleteDrawings(GetDesignDrawings());
  DeletePoints(GetStakeoutPoints());
  DeletePoints(GetDesignDrawingPoints());
  svc.CloseSurface(0);
  m_surfaceLoaded[0] = false;
  m_designName.Empty();
}

// Like CloseDesign it does not test the name, so it also clears a surface left by a failed
// OpenSecondDesign.
void CFSDocument::CloseSecondDesign() {
  Svc().CloseSurface(1);
  m_surfaceLoaded[1] = false;
  m_secondDesignName.Empty();
}

void CFSDocument::CloseSite() {
  if (m_siteName.IsEmpty()) return;
  marvek::DocumentServices& svc = Svc();
  CloseSiteSettings();
  DeletePoints(GetControlPoints());
  DeletePoints(GetReferencePoints());
  DeleteDrawings(GetSiteDrawings());
  svc.DropCalibrationDrawing();
  // The list must be saved before it is emptied, and while the site name is still set.
  if (IsCodeListModified()) SaveCodeList();
  GetCodeList().RemoveAll();
  SetCodeListModified(false);
  ControlFilePath().Empty();
  StakeoutFilePath().Empty();
  CalibrationJobFilePath().Empty();
  svc.SetParserPointDatabase(nullptr);
  m_nameIndex.clear();
  // Emptied near the end because GetSiteFolder gives an empty path without it, and the test at the
  // top would end a repeated call early.
  m_siteName.Empty();
  m_siteCalibration = false;
}

// ---------------------------------------------------------------------------------------------
// State

bool CFSDocument::HasProjection() {
  // Either condition is enough: a receiver that delivers grid positions needs no projection
  // defined here.
  return Svc().GpsDeliversGridPositions() || Svc().IsProjectionDefined();
}

bool CFSDocument::HasSiteCalibration() { return Svc().GpsDeliversGridPositions() || m_siteCalibration; }

bool CFSDocument::HasRoadCrossSections() { return m_roadLoaded && Svc().HasRoadCrossSections(); }

double CFSDocument::GetVerticalOffset() const {
  if (!m_roadLoaded) return Svc().GradeSurfaceOffset();
  const double subgrade = gWorkOrder.Roadway.Subgrade;
  // With a subgrade of 0.5 the result is 0.5 for direction 0 and -0.5 for any other direction. The
  // test for zero keeps a negative zero from being returned.
  return subgrade != 0.0 && gWorkOrder.Roadway.OffsetDirection != 0 ? -subgrade : subgrade;
}

// Only the address is kept and compared; the object is not owned. RebuildContours therefore clears
// the selection before rebuilding and sets it again afterwards. The map is redrawn only on a real
// change while contours are shown.
void CFSDocument::SetSelectedObject(const void* object) {
  if (object == m_selected) return;
  m_selected = object;
  if (gSite.Display.DrawContours) Svc().RedrawMap();
}

void CFSDocument::UpdateDesignValues() {
  // The elevations are updated before the coverage map is refreshed.
  CFSPointRecord::UpdateAllDesignElevations(*this, true);
  Svc().RefreshCoverageMap();
}

// The slot is 0 for the design and 1 for the second design, and indexes the flags unchecked. A
// slot that is not loaded gives false without asking the service.
bool CFSDocument::SurfaceOutline(int slot, CArrayFixed<CTriVertex>& outline) {
  return m_surfaceLoaded[slot] && Svc().GetSurfaceOutline(slot, outline);
}

bool CFSDocument::GetDesignSurfaceOutline(CArrayFixed<CTriVertex>& outline) { return SurfaceOutline(0, outline); }
bool CFSDocument::GetSecondSurfaceOutline(CArrayFixed<CTriVertex>& outline) { return SurfaceOutline(1, outline); }

bool CFSDocument::AddSurfaceExtents(int slot, Extents2D& box) {
  CTriVertex lowest, highest;
  // On false the box is left as it was, so a caller can gather several extents in one box and
  // ignore an absent surface.
  if (!m_surfaceLoaded[slot] || !Svc().GetSurfaceCorners(slot, lowest, highest)) return false;
  box.AddPoint(lowest.x, lowest.y);
  box.AddPoint(highest.x, highest.y);
  return true;
}

bool CFSDocument::AddDesignSurfaceExtents(Extents2D& box) { return AddSurfaceExtents(0, box); }
bool CFSDocument::AddSecondSurfaceExtents(Extents2D& box) { return AddSurfaceExtents(1, box); }

// ---------------------------------------------------------------------------------------------
// Designs and the coordinate system of the site

bool CFSDocument::ExportSiteDesign(const CString& path, CDesignFileObject& design) {
  // The design replaces an existing file only when it is written whole and on the disk.
  RDXFile file;
  // Nothing has been written when this fails, so there is nothing to discard.
  if (!file.OpenText(path, WindowsFile::kWrite | WindowsFile::kReplace)) {
    ShowFormatted(IDS_DESIGN_FILE_NOT_CREATED, path, MB_OK | MB_ICONERROR);
    return false;
  }
  file.header.designName = GetDesignName();
  const bool written = design.WriteDesignFile(file);
  // After a failed write the file is discarded and Close is skipped, which leaves `closed` false.
  // A good write followed by a failed close ends in the same message.
  if (!written) file.Discard();
  // The last buffered lines reach the disk only here: a full disk shows at the close.
  const bool closed = written && file.Close();
  if (!written || !closed) {
    ShowMessageById(IDS_DESIGN_FILE_NOT_WRITTEN, MB_OK | MB_ICONERROR);
    return false;
  }
  ShowMessageById(IDS_DESIGN_FILE_WRITTEN, MB_OK | MB_ICONINFORMATION);
  return true;
}

bool CFSDocument::ApplySiteCalibration(const CSProProjectionRecord& calibration) {
  marvek::DocumentServices& svc = Svc();
  if (svc.OpenSiteProjection(calibration)) return true;
  // A calibration that does not open leaves the projection reset, not the previous one in force.
  // The flag m_siteCalibration is not changed here in either case.
  svc.ResetProjection();
  return false;
}
