#pragma once
// What the field document asks of the rest of the program while it opens and closes a site, its
// designs and a work order: the GNSS position service, the coordinate projection, the
// total-station manager, the shell, the map, the road, the point parser, the design surfaces,
// the calibration import and the dialogs that the site readers need. Each subsystem answers its
// part; the application installs one object that forwards to them. The defaults answer
// "nothing there": no simulation, no road, no grid positions, no surface or calibration loaded.
//
// Everything is called on the user-interface thread.

#include <cstdint>
#include <vector>

#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"

class CContourSet;
class CDxfFile;
class CFSDocument;
class CHdwProjection;
class CPointDatabase;
class CPointRecord;
class CPolyRecord;
class CRecord;
class Extents2D;
class CSProProjectionRecord;
class CTinFile;
class CVexlibRoad;
struct CTriVertex;
template <class TYPE>
class CArrayFixed;

namespace marvek {

class DocumentServices {
 public:
  virtual ~DocumentServices();

  // ---- GNSS ----
  virtual void BeginGpsUpdatePause() { NoteDefaultRan("DocumentServices::BeginGpsUpdatePause"); }
  virtual void EndGpsUpdatePause() { NoteDefaultRan("DocumentServices::EndGpsUpdatePause"); }
  // The position service runs and its positions come from one of its simulations.
  virtual bool IsGpsSimulationRunning() {
    NoteDefaultRan("DocumentServices::IsGpsSimulationRunning");
    return false;
  }
  virtual void StopPositionService() { NoteDefaultRan("DocumentServices::StopPositionService"); }
  // The receiver delivers grid positions itself.
  virtual bool GpsDeliversGridPositions() {
    NoteDefaultRan("DocumentServices::GpsDeliversGridPositions");
    return false;
  }
  virtual void ResetDisplayPrecisions() { NoteDefaultRan("DocumentServices::ResetDisplayPrecisions"); }

  // ---- coordinate system ----
  // The site's projection: every grid and geodetic conversion goes through it. Null until the
  // coordinate-system subsystem provides one.
  virtual CHdwProjection* SiteProjection() {
    NoteDefaultRan("DocumentServices::SiteProjection");
    return nullptr;
  }
  // Resets the site's projection to no coordinate system.
  virtual void ResetProjection() { NoteDefaultRan("DocumentServices::ResetProjection"); }
  virtual bool IsProjectionDefined() {
    NoteDefaultRan("DocumentServices::IsProjectionDefined");
    return false;
  }
  // Brings a coordinate-system description (a site calibration) into force on the site's
  // projection; false when it cannot be (the caller then resets the projection).
  virtual bool OpenSiteProjection(const CSProProjectionRecord& description) {
    NoteDefaultRan("DocumentServices::OpenSiteProjection");
    (void)description;
    return false;
  }
  // Makes the site's projection look for its grid files in `folder`.
  virtual void SetProjectionGridFileFolder(const CString& folder) {
    NoteDefaultRan("DocumentServices::SetProjectionGridFileFolder");
    (void)folder;
  }

  // ---- total station ----
  // Clears the station (null position, empty name) and the backsight.
  virtual void ClearTsStation() { NoteDefaultRan("DocumentServices::ClearTsStation"); }

  // ---- shell ----
  virtual void PauseDetectors() { NoteDefaultRan("DocumentServices::PauseDetectors"); }
  virtual void ResumeDetectors() { NoteDefaultRan("DocumentServices::ResumeDetectors"); }
  virtual void ClearWorkOrderLists() { NoteDefaultRan("DocumentServices::ClearWorkOrderLists"); }
  virtual void PostMainWindowMessage(unsigned message) {
    NoteDefaultRan("DocumentServices::PostMainWindowMessage");
    (void)message;
  }
  // The data root under which sites live, ending with a separator.
  virtual CString GetDataRootFolder() {
    NoteDefaultRan("DocumentServices::GetDataRootFolder");
    return CString();
  }

  // ---- map ----
  virtual void ZoomMapToSite() { NoteDefaultRan("DocumentServices::ZoomMapToSite"); }
  virtual void ApplyMapAxisDirections() { NoteDefaultRan("DocumentServices::ApplyMapAxisDirections"); }
  virtual void SetCoverageSurfaceKind(int kind) {
    NoteDefaultRan("DocumentServices::SetCoverageSurfaceKind");
    (void)kind;
  }
  virtual void ClearDesignBackgroundLayers() { NoteDefaultRan("DocumentServices::ClearDesignBackgroundLayers"); }
  virtual void RedrawMap() { NoteDefaultRan("DocumentServices::RedrawMap"); }
  virtual void RefreshCoverageMap() { NoteDefaultRan("DocumentServices::RefreshCoverageMap"); }
  // The hidden flag of a layer in the map's own drawings (the document sets it in the design
  // drawings itself).
  virtual void SetDesignLayerVisible(const CString& layer, bool visible) {
    NoteDefaultRan("DocumentServices::SetDesignLayerVisible");
    (void)layer;
    (void)visible;
  }
  // The world rectangle of the plan view (`choice` passed on to the map); false without a map.
  virtual bool GetMapViewRect(Extents2D& box, int choice) {
    NoteDefaultRan("DocumentServices::GetMapViewRect");
    (void)box;
    (void)choice;
    return false;
  }
  // The world length of a distance in pixels on the plan view.
  virtual double PixelsToWorldDistance(int pixels) {
    NoteDefaultRan("DocumentServices::PixelsToWorldDistance");
    return static_cast<double>(pixels);
  }
  // The map object kinds that the display options let the operator pick.
  virtual uint32_t PickableObjectKinds() {
    NoteDefaultRan("DocumentServices::PickableObjectKinds");
    return 0;
  }
  // The point record of the nearest map object of `kinds` within `tolerance` of the position, or
  // null; `stop` tells that the search must end without a result.
  virtual CPointRecord* MapHitTest(const CLocation& position, double tolerance, uint32_t kinds, bool& stop) {
    NoteDefaultRan("DocumentServices::MapHitTest");
    (void)position;
    (void)tolerance;
    (void)kinds;
    stop = false;
    return nullptr;
  }
  // Takes the map object of a record out of the document's map-object list and deletes it, so
  // that the map builds it again.
  virtual void RemoveMapObject(CRecord& record) {
    NoteDefaultRan("DocumentServices::RemoveMapObject");
    (void)record;
  }

  // ---- survey lines ----
  // The numbered menu dialog: a title and a prompt by text number and the item texts; the chosen
  // item's number (1-based), 0 when cancelled.
  virtual int RunMenuDialog(unsigned titleId, unsigned promptId, const std::vector<CString>& items) {
    NoteDefaultRan("DocumentServices::RunMenuDialog");
    (void)titleId;
    (void)promptId;
    (void)items;
    return 0;
  }
  // The map dialog that defines a surface line of a kind by picking points; true when a line was
  // defined.
  virtual bool DefineSurfaceLine(int kind, const CString& name) {
    NoteDefaultRan("DocumentServices::DefineSurfaceLine");
    (void)kind;
    (void)name;
    return false;
  }
  // True when the edge from the line's last vertex to the position crosses another of its edges.
  virtual bool IsSelfIntersectingEdge(CPolyRecord& line, const CLocation& position) {
    NoteDefaultRan("DocumentServices::IsSelfIntersectingEdge");
    (void)line;
    (void)position;
    return false;
  }
  // The delete-data menu (`lines`: with line editing); false when the operator leaves it.
  virtual bool RunDeleteDataMenu(bool lines) {
    NoteDefaultRan("DocumentServices::RunDeleteDataMenu");
    (void)lines;
    return false;
  }

  // ---- road ----
  // Loads the road of a design folder; true also when there is none. `loaded`: a road is open.
  virtual bool LoadRoad(const CString& designFolder, bool& loaded) {
    NoteDefaultRan("DocumentServices::LoadRoad");
    (void)designFolder;
    loaded = false;
    return true;
  }
  virtual void CloseRoad() { NoteDefaultRan("DocumentServices::CloseRoad"); }
  // The road that LoadRoad opened; null when none is open.
  virtual CVexlibRoad* CurrentRoad() {
    NoteDefaultRan("DocumentServices::CurrentRoad");
    return nullptr;
  }
  // True when the map objects of every item of the road were built.
  virtual bool BuildRoadMapLayers() {
    NoteDefaultRan("DocumentServices::BuildRoadMapLayers");
    return true;
  }
  virtual bool DesignFolderHasRoadFile(const CString& designFolder) {
    NoteDefaultRan("DocumentServices::DesignFolderHasRoadFile");
    (void)designFolder;
    return false;
  }
  virtual bool HasRoadCrossSections() {
    NoteDefaultRan("DocumentServices::HasRoadCrossSections");
    return false;
  }
  // The station interval of the roading alignment.
  virtual void SetRoadStationInterval(double interval) {
    NoteDefaultRan("DocumentServices::SetRoadStationInterval");
    (void)interval;
  }

  // The current road's own design elevation at the point (x, y); null where it has none.
  virtual double RoadDesignElevationAt(const CLocation& point) {
    NoteDefaultRan("DocumentServices::RoadDesignElevationAt");
    (void)point;
    return kNullValue;
  }

  // The vertical offset of the work order's grade surface offsets.
  virtual double GradeSurfaceOffset() {
    NoteDefaultRan("DocumentServices::GradeSurfaceOffset");
    return 0.0;
  }
  // Loads the drawing beside a new work-order job into the job as surface points and lines;
  // false (the job left as it was) when the drawing is missing or cannot be read.
  virtual bool LoadSurfaceDrawing(CFSDocument& document, const CString& path) {
    NoteDefaultRan("DocumentServices::LoadSurfaceDrawing");
    (void)document;
    (void)path;
    return false;
  }

  // ---- the point parser of the user interface ----
  virtual void SetParserPointDatabase(CPointDatabase* points) {
    NoteDefaultRan("DocumentServices::SetParserPointDatabase");
    (void)points;
  }

  // ---- design surfaces, calibration and the dialogs the site readers need ----
  // Project units (design drawing) to metres; an elevation of 0 or -999 becomes null
  // (::DesignPointToMetres without the keep flag).
  virtual CLocation DesignPointToMetres(const CLocation& position);
  // Loads a terrain-model file into the design's (0) or the second design's (1) surface with its
  // outline and builds the slot's evaluator; false when it does not load.
  virtual bool LoadSurfaceModel(const CString& modelPath, int slot) {
    NoteDefaultRan("DocumentServices::LoadSurfaceModel");
    (void)modelPath;
    (void)slot;
    return false;
  }
  // Converts a surface drawing into a terrain-model file.
  virtual bool ConvertSurfaceDrawing(CDxfFile& drawing, const CString& modelPath) {
    NoteDefaultRan("DocumentServices::ConvertSurfaceDrawing");
    (void)drawing;
    (void)modelPath;
    return false;
  }
  // Adds the document's measured lines, and with `withPoints` first its job points, to a
  // drawing; false when the drawing did not take all of them.
  virtual bool WriteMeasurementsToDxf(CFSDocument& document, CDxfFile& drawing, bool withPoints) {
    NoteDefaultRan("DocumentServices::WriteMeasurementsToDxf");
    (void)document;
    (void)drawing;
    (void)withPoints;
    return false;
  }
  // Writes the open work order's measured-data drawing; false when nothing was written.
  virtual bool SaveMeasuredDataDxf(CFSDocument& document) {
    NoteDefaultRan("DocumentServices::SaveMeasuredDataDxf");
    (void)document;
    return false;
  }
  // The outline of the terrain model of the design's (0) or the second design's (1) slot; false
  // when the slot holds none.
  virtual bool GetSurfaceOutline(int slot, CArrayFixed<CTriVertex>& outline) {
    NoteDefaultRan("DocumentServices::GetSurfaceOutline");
    (void)slot;
    (void)outline;
    return false;
  }
  // The terrain model of a slot (the services keep it); null when the slot holds none.
  virtual const CTinFile* SurfaceModel(int slot) {
    NoteDefaultRan("DocumentServices::SurfaceModel");
    (void)slot;
    return nullptr;
  }
  // The lowest and the highest corner of a slot's terrain model; false when the slot holds none.
  virtual bool GetSurfaceCorners(int slot, CTriVertex& lowest, CTriVertex& highest) {
    NoteDefaultRan("DocumentServices::GetSurfaceCorners");
    (void)slot;
    (void)lowest;
    (void)highest;
    return false;
  }
  // Copies the design's surface model into the second design's slot (the same design twice).
  virtual void CopyDesignSurfaceToSecond() { NoteDefaultRan("DocumentServices::CopyDesignSurfaceToSecond"); }
  // The design slot's surface elevation under (x, y) raised by the work order's grade offset;
  // null where the surface does not answer or none is loaded.
  virtual double DesignSurfaceElevationAt(double x, double y) {
    NoteDefaultRan("DocumentServices::DesignSurfaceElevationAt");
    (void)x;
    (void)y;
    return kNullValue;
  }
  // The second design's (sub-grade) surface elevation under (x, y), raised by the work order's
  // desired thickness when `withOffset`; null where it does not answer.
  virtual double SubgradeElevationAt(double x, double y, bool withOffset) {
    NoteDefaultRan("DocumentServices::SubgradeElevationAt");
    (void)x;
    (void)y;
    (void)withOffset;
    return kNullValue;
  }
  // The height of the point above the sub-grade surface (square to it in the thickness
  // record's mode 1); null where it does not answer.
  virtual double SubgradeHeightAbove(const CLocation& point) {
    NoteDefaultRan("DocumentServices::SubgradeHeightAbove");
    (void)point;
    return kNullValue;
  }
  // Traces a slot's contours anew (the old drawing deleted first); false without a model or
  // when the model cannot be fed to the contour set.
  virtual bool BuildContours(int slot) {
    NoteDefaultRan("DocumentServices::BuildContours");
    (void)slot;
    return false;
  }
  // A slot's contour drawing (the slot keeps it); null when there is none.
  virtual CDxfFile* GetContours(int slot) {
    NoteDefaultRan("DocumentServices::GetContours");
    (void)slot;
    return nullptr;
  }
  // Feeds the caller's contour set with a slot's triangles; false without a model or when the
  // model cannot be fed.
  virtual bool PrepareContourSet(int slot, CContourSet& contours) {
    NoteDefaultRan("DocumentServices::PrepareContourSet");
    (void)slot;
    (void)contours;
    return false;
  }
  // Deletes a slot's contours and clears its model and evaluator (the design's slot: also the
  // working plane).
  virtual void CloseSurface(int slot) {
    NoteDefaultRan("DocumentServices::CloseSurface");
    (void)slot;
  }
  virtual bool ImportSiteCalibration(CFSDocument& document, const CString& path) {
    NoteDefaultRan("DocumentServices::ImportSiteCalibration");
    (void)document;
    (void)path;
    return false;
  }
  // Drops the map's calibration drawing, when there is one.
  virtual void DropCalibrationDrawing() { NoteDefaultRan("DocumentServices::DropCalibrationDrawing"); }
  // The new-design dialog for stake-out points; false when cancelled or a step failed.
  virtual bool CreateDesignForStakeout(CFSDocument& document) {
    NoteDefaultRan("DocumentServices::CreateDesignForStakeout");
    (void)document;
    return false;
  }
  // The format settings dialog of a new site.
  virtual void RunFormatSettingsDialog() { NoteDefaultRan("DocumentServices::RunFormatSettingsDialog"); }
  // The help-text dialog: a title and a scrolling text, no Cancel key, the OK key labelled by
  // text `okTextId`.
  virtual void ShowHelpText(int titleId, const CString& text, int okTextId) {
    NoteDefaultRan("DocumentServices::ShowHelpText");
    (void)titleId;
    (void)text;
    (void)okTextId;
  }
};

// The services in use; never null.
DocumentServices& DocumentServicesInUse();
// Installs services (not owned); null restores the defaults. Returns the previous ones.
DocumentServices* SetDocumentServices(DocumentServices* services);

}  // namespace marvek
