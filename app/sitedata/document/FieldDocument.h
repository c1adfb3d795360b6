#pragma once
// The program's one document: the job-file document with the open site (its point lists, drawings
// and folder readers, CFSSiteData), its design and second (sub-grade) design, and the work order
// with its job file, record file and settings. It opens
// and closes them in a fixed order, collects the points of the site's lists and of the job by
// kind, hands out free point names and stores the staked twins of design points.
//
// What it needs of other subsystems goes through `marvek::DocumentServices`.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/foundation/values/Location.h"
#include "app/foundation/values/NamedLocation.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/document/DrawingFiles.h"
#include "app/sitedata/document/PointNames.h"
#include "app/sitedata/document/SiteData.h"
#include "app/sitedata/jobfile/JobFileDoc.h"
#include "app/sitedata/report/RecordFile.h"
#include "platform/core/Collections.h"

class CContourSet;
class CDesignFileObject;
class CHdwProjection;
class CPolyRecord;
class CSProProjectionRecord;
class CVexlibRoad;
class Extents2D;
struct CTriVertex;
template <class TYPE>
class CArrayFixed;

// Point kinds of CollectPoints beside the site lists' (kPoints... of SiteData.h): the job's
// points on the five layers the document makes by name.
enum : uint32_t {
  kPointsSurface = 0x008,
  kPointsSurvey = 0x010,
  kPointsStaked = 0x020,
  kPointsStakeDesign = 0x040,
  kPointsCatchPoints = 0x400,
  kPointsJob = 0x478,
  kPointsFileLists = 0xFFFFFB87u,  // every bit but the job's (-1145)
  kPointsAll = 0xFFFFFFFFu,
};

// Texts of the field document.
enum : unsigned {
  IDS_LOADING_JOB = 5316,
  IDS_OPENING_SITE = 5319,
  IDS_OPENING_WORK_ORDER = 5321,
  IDS_OPENING_DESIGN = 5322,
  IDS_OPENING_SECOND_DESIGN = 5323,
  IDS_JOB_OLDER_VERSION = 5331,
  IDS_JOB_NEWER_VERSION = 5332,
  IDS_SITE_STATUS = 5335,
  IDS_RECORD_FILE_NOT_OPENED = 5336,
  IDS_JOB_NOT_WRITABLE = 5337,
  IDS_JOB_STORE_FAILED = 5338,
  IDS_STAKED_NAME_TOO_LONG = 5360,
  IDS_STAKED_POINT_NOT_STORED = 63000,
  IDS_DESIGN_FOLDER_MISSING = 6479,
  IDS_SECOND_DESIGN_FOLDER_MISSING = 6480,
  IDS_ROAD_NOT_OPENED = 6815,
  IDS_DESIGN_FILE_NOT_CREATED = 6167,
  IDS_DESIGN_FILE_WRITTEN = 6168,
  IDS_DESIGN_FILE_NOT_WRITTEN = 6169,
  IDS_COPYING_SITE_FILES = 6165,
  IDS_SITE_FILE_NOT_COPIED = 5709,
  IDS_SITE_FILES_TITLE = 6641,
  IDS_SITE_FILES_COPIED = 6918,
  IDS_SITE_FILES_OK = 5035,
};

// The files that a new site takes over: three required ones (each copied when given) and, with
// `useOptional`, a fourth, the settings file and a sixth.
struct SiteFilesToCopy {
  CString first, second, third;
  CString fourth, settings, sixth;
  bool useOptional = false;
};

// The main-window message posted once a site with its work order is open.
inline constexpr unsigned kMessageSiteOpened = 32781;

using CPointArray = CArray<CPointRecord*, CPointRecord*>;
using CLineArray = CArray<CPolyRecord*, CPolyRecord*>;

// Line kinds: the name of the layer a line lies on (any case) makes its kind; combined into masks.
enum : uint32_t {
  kLinesBoundary = 1,       // "Boundary"
  kLinesInnerBoundary = 2,  // "Boundary_Inner"
  kLinesSurvey = 4,         // "Survey"
  kLinesBreaklines = 8,     // "Breaklines"
  kLinesAll = 0xFFFFFFFFu,  // the four kinds
};
// Closed filter of the line collections.
enum : int { kClosedLines = 1, kOpenLines = 2, kOpenOrClosedLines = 3 };

// Texts of the survey lines.
enum : unsigned {
  IDS_SURFACE_BOUNDARY_TITLE = 5254,
  IDS_SURFACE_BOUNDARY_PROMPT = 5255,
  IDS_DEFINE_BOUNDARY = 5262,
  IDS_NO_BOUNDARY = 5263,
  IDS_CLOSE_OPEN_BOUNDARIES = 5352,
  IDS_MEASURED_DATA_EXPORTED = 5355,
  IDS_GO_ON_WITHOUT_BOUNDARY = 6171,
};

class CFSDocument : public CJobFileDoc, public CFSSiteData, public CUnitContext {
 public:
  CFSDocument();
  ~CFSDocument() override;

  // ---- names and folders ----
  CString GetSiteName() const { return m_siteName; }
  CString GetDesignName() const { return m_designName; }
  CString GetSecondDesignName() const { return m_secondDesignName; }
  CString GetWorkOrderName() const override { return m_workOrderName; }
  bool IsSiteOpen() const override { return !m_siteName.IsEmpty(); }
  bool IsDesignOpen() const override { return !m_designName.IsEmpty(); }
  bool IsWorkOrderOpen() const { return !m_workOrderName.IsEmpty(); }
  CString GetSiteFolder() const;
  CString GetCurrentSiteFolder() const override { return GetSiteFolder(); }
  CString GetCurrentDesignFolder() const override;
  CString GetDataRootFolder() const override;
  CString GetSecondDesignFolder() const;
  CString GetWorkOrderFolder() const;
  // With a work order: its "Output" folder, else empty.
  CString GetOutputFolder() const;
  // With a work order: the work report in its output folder, else empty.
  CString GetReportPath() const;
  // Creates the site's "Work Orders" folder and the work order's; true only when the work
  // order's folder was created now.
  bool CreateWorkOrderFolder(const CString& site, const CString& workOrder);
  // Creates the site's folders and copies the files into the site folder under their own names,
  // keeping their times; a copy onto the open "Site.ini" closes the site settings and loads them
  // again from the copy. The operator is shown what was copied (text 6918), or the destination
  // that failed (text 5709, then false).
  bool CopyFilesToSite(const CString& site, const SiteFilesToCopy& files);

  // ---- opening and closing ----
  bool OpenSite(const CString& site, const CString& design, const CString& secondDesign, const CString& workOrder,
                bool keepStation);
  bool OpenSiteFolder(bool keepStation, const CString& site);
  bool OpenDesign(const CString& name);
  bool OpenSecondDesign(const CString& name);
  bool OpenWorkOrder(const CString& name);
  // Opens (or creates) the work order's "internal.fsj". False leaves the work order without job
  // records: the operator is told, and every store into the job is refused and told again.
  bool OpenInternalJob() override;
  void CloseWorkOrder();
  void CloseDesign();
  void CloseSecondDesign();
  void CloseSite();
  // Closes the work order, the designs and the site, in that order.
  void DeleteContents() override;
  // A new document with the installation's units.
  bool OnNewDocument();
  // True while a work order is open whose job could not be opened.
  bool IsJobMissing() const { return m_jobMissing; }
  bool IsRoadDesign() const { return m_roadDesign; }
  // A road of the design is open (GetCurrentRoad answers it).
  bool IsRoadLoaded() const { return m_roadLoaded; }
  CFSMeasurementFile& GetRecordFile() { return m_recordFile; }
  const CString& GetNotesText() const { return m_notes; }
  // Reads the work order's notes file line by line into the notes text, each line ended with
  // CR LF (UTF-16LE files by unit, others as multibyte text); false when it does not open.
  bool ReadNotesFile(const CString& path) override;
  bool IsWorkOrderNoteEmpty() const override { return m_notes.IsEmpty(); }

  // ---- points ----
  // The id of the layer of that name (any case), the layer made when missing and `create`.
  bool FindOrAddLayer(const CString& name, int32_t& id, bool create);
  void CollectPoints(uint32_t mask, CPointArray& out);
  // The first collected point of that name, ignoring case; null for an empty name.
  CPointRecord* FindPoint(uint32_t mask, const CString& name);
  bool GetSurveyLayerId(bool create, int32_t& id) { return CachedLayerId(kSurveyLayer, create, id); }
  bool GetSurfaceLayerId(bool create, int32_t& id) { return CachedLayerId(kSurfaceLayer, create, id); }
  bool GetStakedLayerId(bool create, int32_t& id) { return CachedLayerId(kStakedLayer, create, id); }
  bool GetStakeDesignLayerId(bool create, int32_t& id) { return CachedLayerId(kStakeDesignLayer, create, id); }
  bool GetCatchPointsLayerId(bool create, int32_t& id) { return CachedLayerId(kCatchPointsLayer, create, id); }
  CPointRecord* CreatePointRecord(int32_t layerId, const CLocation& position, const CString& name, const CString& code,
                                  bool keepName);
  CPointRecord* AddPoint(int32_t layerId, const CLocation& position, const CString& name, const CString& code);
  CPointRecord* AddMeasuredPoint(int32_t layerId, const CLocation& position, const CString& name, const CString& code,
                                 const CLocation& values, int32_t flags);
  CPointRecord* CreatePointRecordAt(const CLocation& position, const CString& name, const CString& code);
  CString NextPointName(const CString& name) override;
  // Whether point names may hold letters (the site is made so and stays so); otherwise digits only.
  bool HasAlphanumericPointNames() const { return true; }
  CString GetUniquePointName(const CString& proposed, const CPointArray* list);
  void RebuildNameIndex() override;
  // The staked twin "~name" of the design point, moved when it exists. False, with a message
  // (the name too long, no work order open, the point refused), when nothing was stored.
  bool StoreStakedPoint(CPointRecord& designPoint, const CLocation& staked, const CLocation& values);
  void LinkStakedPoints() override;
  CPointRecord* MakePointObject() override;
  CPointRecord* NewPointRecord(const CString& name, const CString& code, const CLocation& position) override {
    return CJobFileDoc::NewPointRecord(name, code, position);
  }
  CPointRecord* FindJobPoint(const CString& name) override { return GetPointDatabase().FindPoint(name); }
  // Takes the job point of the given point's name out of the job and deletes it, with the lines
  // of the four kinds that use it and have fewer than three vertices; the longer lines through
  // it lose the vertex and are committed. False when the job has no point of that name.
  bool DeleteJobPoint(CPointRecord* point) override;

  // ---- survey lines, boundaries and break lines ----
  // Empties `out`, then appends the lines (in store order) whose kind is in `mask` and whose
  // closed state passes `filter` (kClosedLines, kOpenLines, both). Lines of kind 0 never.
  void CollectLines(uint32_t mask, int filter, CLineArray& out);
  // The kind of a line by its layer's name; 0 for null, another layer or an unknown layer id.
  uint32_t GetLineKind(const CPolyRecord* line);
  // The first line of the kinds whose name equals `name` (any case), open or closed.
  CPolyRecord* FindLine(uint32_t mask, const CString& name);
  // The first "Boundary" line; null and false when there is none.
  bool GetBoundaryLine(CPolyRecord*& line);
  // The layer id of a single kind, the layer made when missing; false for other kinds.
  bool GetLineKindLayerId(uint32_t kind, int32_t& id);
  // A new empty line on the layer of a single kind (not stored); null for other kinds.
  CPolyRecord* NewLine(uint32_t kind);
  // Asks, when the open "Boundary" and "Boundary_Inner" lines may be closed (text 5352); a line
  // whose closing edge would cross itself sends the operator to the delete-data menu first.
  // False for No, or when the operator leaves that menu.
  bool CloseOpenBoundaries();
  // Without a "Boundary" line and with more than two "Surface" points: a menu to define the
  // boundary now (the define-surface-line dialog) or to go on. False when cancelled.
  bool AskForSurfaceBoundary();
  // As AskForSurfaceBoundary; its second item sets `goOnWithout` (go on without a boundary).
  bool AskForSurfaceBoundaryEx(bool& goOnWithout);
  // The "Surface" job points plus the vertices of the lines of the kinds in `mask`.
  int CountSurfaceVertices(uint32_t mask);
  // Writes out the pending commits, then removes the line from the store and the job file (the
  // caller owns it again).
  bool RemoveLineRecord(CPolyRecord* line);
  // `name` when no line of the four kinds carries it (empty stays empty), else NextLineName.
  CString UniqueLineName(const CString& name);

  // ---- the design drawings: queries and picking ----
  // Entities are in the drawings' (project) units; positions from the map are metres and are
  // converted to project units before they are compared with entities. `choice` is the map's
  // view choice, passed on to it.
  // The first entity of the kind over the design drawings whose name is not empty and equals
  // `name` (any case).
  CDxfEntity* FindDesignEntityByName(int kind, const CString& name);
  // Appends every entity of the kind (the array is not emptied); true when any was found.
  bool CollectDesignEntities(int kind, CDrawingEntityArray& out);
  // The polylines, then the arcs; true when either kind was found.
  bool HasDesignLines(CDrawingEntityArray& out);
  // As CollectDesignEntities and HasDesignLines, limited to entities whose extents meet the
  // map's view rectangle.
  bool CollectVisibleDesignEntities(int choice, int kind, CDrawingEntityArray& out);
  bool CollectVisibleDesignLines(CDrawingEntityArray& out, int choice);
  // The first polyline, arc or circle in view that the position hits within the tolerance.
  bool PickDesignEntityAt(const CLocation& position, DrawingPick& pick, double tolerance);
  // The first arc in view that the position (metres) hits within the tolerance (metres): a design
  // arc, else an arc segment of a design polyline, as an arc in drawing units; false for none.
  bool FindDesignArcAt(const CLocation& position, double tolerance, CDxfArc& arc);
  // Empties `out`, then appends every polyline in view, then every arc in view, that the
  // position hits within the tolerance; true when any did.
  bool PickDesignLines(int choice, const CLocation& position, CDrawingEntityArray& out, double tolerance);
  // The map object, drawing entity or drawing vertex nearest the position (metres), by the
  // chosen sources in that order; a tolerance of -1 is the map's default pick distance. The
  // result (also in `out`) has a null position and empty name and code when nothing was picked.
  NamedLocation PickNearestObject(NamedLocation& out, int choice, const CLocation& position, bool pickObjects,
                                  bool pickEntities, bool pickVertices, uint32_t objectKinds, double tolerance);
  // Shows or hides every layer of exactly that name (case counts) in the design drawings, and
  // has the map do so in its own drawings.
  void SetDesignLayerVisible(const CString& layer, bool visible);

  // ---- design surfaces, elevations and contours (the slots answer through the services) ----
  // The record store's design elevation: GetDesignElevationAt at (x, y).
  double GetDesignElevationAt(double x, double y) override;
  // The height of the point (x, y, z) above the sub-grade surface, square to it in the thickness
  // record's mode 1; null without a sub-grade model or where it does not answer.
  double GetSubgradeHeightAbove(const CLocation& point);
  // Traces a slot's contours anew; false without a model or when it cannot be triangulated.
  bool BuildContours(SurfaceSlot slot);
  // Rebuilds the contours of the design (`design`) or of the sub-grade slot; a selection of the
  // sub-grade contours is dropped before and given the new ones after.
  bool RebuildContours(bool design);
  // The selected drawing when one is, else the design's contours (null when none).
  CDxfFile* GetActiveContours();
  // Feeds `contours` with the sub-grade model while a drawing is selected (`slotKind` 0), else
  // with the design model (`slotKind` 1); false without that model or when it cannot be fed.
  bool PrepareContourSet(int& slotKind, CContourSet& contours);
  // Metres to project units; -999 as elevation when x, y or z is not valid.
  CLocation MetresToDesignPoint(const CLocation& point) const;
  // Loads a drawing's survey data into the job: points on "Surface", break lines, inner
  // boundaries and the outer boundary; false when the drawing is missing or cannot be read.
  bool LoadSurfaceDrawing(const CString& path);

  // ---- the measured data of the work order as a drawing (the surface services build it) ----
  // The work order's "Output/<name>-Measure.dxf" of its points, lines and, with "3dFaces", the
  // measured terrain model; false when the operator stopped at a question, the engine context or
  // the points and lines failed, or the file was not written (the work order stays open).
  bool SaveMeasuredDataDxf();
  // The job's points (with `withPoints`) and lines on the export layers of a drawing.
  bool WriteMeasurementsToDxf(CDxfFile& drawing, bool withPoints);
  bool FillDxfDrawing(CDxfFile& drawing, bool withPoints) { return WriteMeasurementsToDxf(drawing, withPoints); }
  // The work-order menu's finishing step: the measured data saved, then the work order, the
  // second design and the design closed, warning sound and text 5355. False when the save failed.
  bool FinishWorkOrderWithExport();

  // ---- what the site readers ask of the neighbours ----
  CLocation DesignPointToMetres(const CLocation& position) override;
  bool CreateDesignForStakeout() override;
  void RunFormatSettingsDialog() override;
  bool ImportSiteCalibration(const CString& path) override;
  bool ConvertSurfaceDrawing(CDxfFile& drawing, const CString& modelPath) override;
  bool LoadSurfaceModel(const CString& modelPath, SurfaceSlot slot) override;
  bool JobHasData() const override;
  bool HasDesignSurface() const override { return m_roadLoaded || m_surfaceLoaded[0]; }
  bool HasSecondSurfaceModel() const override { return m_surfaceLoaded[1]; }
  bool IsSurfaceLoaded(SurfaceSlot slot) const { return m_surfaceLoaded[slot == SurfaceSlot::kDesign ? 0 : 1]; }
  CString GetDefaultFirstPointName() override { return CString(u"100"); }
  // The feature-code libraries lie in the data root.
  CString GetFeatureCodeFolder() override;

  // ---- designs and the coordinate system of the site ----
  // Writes a design into a site-design file at `path` and tells the operator how it went: written
  // (text 6168), not written (6169; a write or the final flush failed) or the file cannot be made
  // (6167 with the path). True when the file was written completely.
  bool ExportSiteDesign(const CString& path, CDesignFileObject& design);
  // Brings a site calibration into force on the site's projection; when it cannot be, the
  // projection is reset to no coordinate system and the answer is false.
  bool ApplySiteCalibration(const CSProProjectionRecord& calibration);
  // The outline of the terrain model of the design or of the second design; false while that
  // slot holds no model.
  bool GetDesignSurfaceOutline(CArrayFixed<CTriVertex>& outline);
  bool GetSecondSurfaceOutline(CArrayFixed<CTriVertex>& outline);
  // Adds the lowest and the highest corner of that terrain model to `box`; false (box unchanged)
  // while the slot holds no model.
  bool AddDesignSurfaceExtents(Extents2D& box);
  bool AddSecondSurfaceExtents(Extents2D& box);

  // ---- state ----
  bool HasProjection();
  bool HasSiteCalibration();
  void SetSiteCalibration(bool loaded) { m_siteCalibration = loaded; }
  bool HasRoadCrossSections();
  double GetVerticalOffset() const;
  void SetSelectedObject(const void* object);
  // Has every job point store the design elevation at its position (under a wait dialog), then
  // rebuilds the coverage map; after the design surface or the road changed.
  void UpdateDesignValues();
  const void* GetSelectedObject() const { return m_selected; }

  // ---- the job's store failures and the messages of a load ----
  void NoteFailedWrite(CRecord& record) override;
  void ShowMessage(unsigned textId, const CString& text) override;

  // ---- units of the open document ----
  int GetDistanceUnit() const override { return CJobFileDoc::GetDistanceUnit(); }
  int GetAngleUnit() const override { return CJobFileDoc::GetAngleUnit(); }
  int GetAzimuthOrigin() const override { return GetAzimuthSetting(); }

 private:
  enum CachedLayer { kSurfaceLayer, kSurveyLayer, kStakedLayer, kStakeDesignLayer, kCatchPointsLayer, kLayerCount };
  bool CachedLayerId(CachedLayer which, bool create, int32_t& id);
  bool IsJobLayerInMask(uint32_t mask, int32_t layer);
  bool AskForBoundary(bool& goOnWithout, bool offerGoOn);
  void ResetLayerCache();
  void TellJobMissing(unsigned textId);
  bool SurfaceOutline(int slot, CArrayFixed<CTriVertex>& outline);
  bool AddSurfaceExtents(int slot, Extents2D& box);

  CString m_siteName, m_designName, m_secondDesignName, m_workOrderName, m_notes;
  int32_t m_layerIds[kLayerCount];
  CFSMeasurementFile m_recordFile;
  bool m_roadDesign = false;
  bool m_roadLoaded = false;
  bool m_jobMissing = false;
  bool m_siteCalibration = false;
  bool m_closingWorkOrder = false;
  bool m_surfaceLoaded[2] = {false, false};
  const void* m_selected = nullptr;
  PointNames m_nameIndex;  // the names of the control, stake-out, drawing and reference points
};

// The program's one document (null before it is made and after it is gone).
CFSDocument* GetDocument();
// The projection of the document's site; null without a document or while no coordinate-system
// subsystem provides one.
CHdwProjection* GetSiteProjection();
// The road open in the document's design; null when none is.
CVexlibRoad* GetCurrentRoad();

// Adds a job point as the line's new last vertex (nothing when it is a vertex already). A line
// that reaches two vertices is stored; a longer stored line gets the record of its new segment
// and its map object is dropped so that the map builds it again. False for a null line or point
// and for a failed write (the vertex stays appended, the map object kept).
bool AppendPointToLine(CPointRecord* point, CPolyRecord* line, CFSDocument& document);
// Appends the line's first vertex as its last one and commits the line when it has more than
// one vertex and is not closed; false when nothing was to close or the commit failed.
bool CloseLine(CPolyRecord* line);
// The vertices of a line in order; a last one that is the first point record again is left out.
void GetLineVertices(const CPolyRecord* line, CPointArray& out);
// The next line name after `name` (empty: the document's first point name) that no line of the
// four kinds carries: a name ending in a letter tries "1" appended first; else its trailing
// number counts up, the text cut so that the name stays within 16 characters.
CString NextLineName(CFSDocument& document, const CString& name);
// The name without its trailing digits.
CString StripTrailingDigits(const CString& name);

// The drawing vertex nearest the position (same units) over polylines and arcs (arcs through a
// temporary polyline; other kinds skipped): `index` is its entity's index in `entities`. False
// when the search ends ambiguous: the best distance below 0.1 while another entity's vertex lies
// within 0.5 of it. An empty list gives true with nothing reported.
bool FindNearestLineworkVertex(const CLocation& position, const CDrawingEntityArray& entities, int& index,
                               CLocation& vertex);

// Design elevation under the point's x and y: the loaded road's own answer, else the design
// surface's elevation raised by the work order's grade offset; null when nothing answers.
double GetDesignElevationAt(const CLocation& point, CFSDocument& document);
// The sub-grade surface's elevation under the point's x and y, raised by the work order's desired
// thickness when `withOffset`; null when nothing answers.
double GetSubgradeElevationAt(const CLocation& point, CFSDocument& document, bool withOffset);
// A design file's point (project units) in metres; unless `keepElevation`, an elevation of 0, of
// -999 or that is not valid becomes null (design files mark a missing elevation so).
CLocation DesignPointToMetres(const CLocation& point, bool keepElevation);

// The program-wide count of design-model work under way (contour tracing, road and volume work):
// raised around such work and lowered again on every way out of it.
void IncrementEngineBusyCount();
void DecrementEngineBusyCount();
int GetEngineBusyCount();

// Whether a layer name or id lookup makes the layer when it is missing.
bool GetLayerIdByName(const CString& name, int32_t& id, bool create);
