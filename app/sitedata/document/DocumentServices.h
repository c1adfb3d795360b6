#pragma once
// What the field document asks of the rest of the program while it opens and closes a site, its
// designs and a work order: the GNSS position service, the coordinate projection, the
// total-station manager, the shell, the map, the road, the point parser and the readers of the
// site's files. Each subsystem answers its part; the application installs one object that
// forwards to them. The defaults answer "nothing there": no simulation, no road, no grid
// positions, every reader succeeding without reading anything.
//
// Everything is called on the user-interface thread.

#include <cstdint>

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

class CFSDocument;
class CPointDatabase;
class CPointRecord;

namespace marvek {

class DocumentServices {
 public:
  virtual ~DocumentServices();

  // ---- GNSS ----
  virtual void BeginGpsUpdatePause() {}
  virtual void EndGpsUpdatePause() {}
  // The position service runs and its positions come from one of its simulations.
  virtual bool IsGpsSimulationRunning() { return false; }
  virtual void StopPositionService() {}
  // The receiver delivers grid positions itself.
  virtual bool GpsDeliversGridPositions() { return false; }
  virtual void ResetDisplayPrecisions() {}

  // ---- coordinate system ----
  virtual void ResetProjection() {}
  virtual bool IsProjectionDefined() { return false; }

  // ---- total station ----
  // Clears the station (null position, empty name) and the backsight.
  virtual void ClearTsStation() {}

  // ---- shell ----
  virtual void PauseDetectors() {}
  virtual void ResumeDetectors() {}
  virtual void ClearWorkOrderLists() {}
  virtual void PostMainWindowMessage(unsigned message) { (void)message; }
  // The data root under which sites live, ending with a separator.
  virtual CString GetDataRootFolder() { return CString(); }

  // ---- map ----
  virtual void ZoomMapToSite() {}
  virtual void ApplyMapAxisDirections() {}
  virtual void SetCoverageSurfaceKind(int kind) { (void)kind; }
  virtual void ClearDesignBackgroundLayers() {}
  virtual void RedrawMap() {}
  // The hidden flag of a layer in every design drawing.
  virtual void SetDesignLayerVisible(const CString& layer, bool visible) {
    (void)layer;
    (void)visible;
  }

  // ---- road ----
  // Loads the road of a design folder; true also when there is none. `loaded`: a road is open.
  virtual bool LoadRoad(const CString& designFolder, bool& loaded) {
    (void)designFolder;
    loaded = false;
    return true;
  }
  virtual void CloseRoad() {}
  // True when the map objects of every item of the road were built.
  virtual bool BuildRoadMapLayers() { return true; }
  virtual bool DesignFolderHasRoadFile(const CString& designFolder) {
    (void)designFolder;
    return false;
  }
  virtual bool HasRoadCrossSections() { return false; }
  // The station interval of the roading alignment.
  virtual void SetRoadStationInterval(double interval) { (void)interval; }

  // The vertical offset of the work order's grade surface offsets.
  virtual double GradeSurfaceOffset() { return 0.0; }
  // Loads the drawing beside a new work-order job into the job as surface points and lines; a
  // missing or unreadable drawing leaves the job empty.
  virtual void LoadSurfaceDrawing(CFSDocument& document, const CString& path) {
    (void)document;
    (void)path;
  }

  // ---- the point parser of the user interface ----
  virtual void SetParserPointDatabase(CPointDatabase* points) { (void)points; }

  // ---- the site's files ----
  // Reads the site folder (settings, point files, drawings, calibration). False fails the open.
  virtual bool ReadSiteFolder(CFSDocument& document, const CString& siteFolder) {
    (void)document;
    (void)siteFolder;
    return true;
  }
  virtual void LoadCodeList(CFSDocument& document) { (void)document; }
  // Saves a modified code list and empties it.
  virtual void CloseCodeList(CFSDocument& document) { (void)document; }
  // Deletes the control and reference points and the site drawings.
  virtual void CloseSiteFiles(CFSDocument& document) { (void)document; }
  // Reads the surface files and the drawings of a design folder. `surfaceRead` false: the
  // surface files failed (the design is dropped); the drawings failing fails the design.
  virtual bool ReadDesignFiles(CFSDocument& document, const CString& designFolder, bool& surfaceRead,
                               bool& surfaceLoaded) {
    (void)document;
    (void)designFolder;
    surfaceRead = true;
    surfaceLoaded = false;
    return true;
  }
  // Deletes the design's contours, drawings, stake-out and design-drawing points, clears its
  // surface model and evaluator and the working plane.
  virtual void CloseDesignFiles(CFSDocument& document) { (void)document; }
  // Reads the second design's surface files, or copies the design's surface when it is the same.
  virtual bool ReadSecondDesignFiles(CFSDocument& document, const CString& designFolder, bool sameAsDesign) {
    (void)document;
    (void)designFolder;
    (void)sameAsDesign;
    return true;
  }
  virtual void CloseSecondDesignFiles(CFSDocument& document) { (void)document; }
  // Reads the work-order folder: its notes file and its job (the document's OpenInternalJob).
  virtual void ReadWorkOrderFolder(CFSDocument& document, const CString& workOrderFolder);
  // False when the operator declined renaming points of the same name at other places.
  virtual bool ResolveDuplicatePointNames(CFSDocument& document) {
    (void)document;
    return true;
  }
  // Appends the points of the site's four point lists that the mask selects, in the order
  // control, stake-out, design-drawing, reference.
  virtual void CollectSitePoints(uint32_t mask, CArray<CPointRecord*, CPointRecord*>& out) {
    (void)mask;
    (void)out;
  }
  // Clears the staked mark of every control, stake-out and design-drawing point.
  virtual void ClearStakedMarks() {}
};

// The services in use; never null.
DocumentServices& DocumentServicesInUse();
// Installs services (not owned); null restores the defaults. Returns the previous ones.
DocumentServices* SetDocumentServices(DocumentServices* services);

}  // namespace marvek
