/*
 * Stands in for the subsystems around a document by installing itself as the current
 * DocumentServices when built and putting the former one back when destroyed. A test fills the
 * public fields with the answers it wants, runs document code, then compares the call log. Actions
 * are logged, while most plain queries just return their field, so that reading a value does not
 * disturb the expected sequence. Objects behind the pointer fields are not owned here and must
 * outlive their use.
 */
#pragma once
// A double of the document's services: records each call by name in order and answers from
// settable results.

#include <string>
#include <vector>

#include "app/foundation/files/PathHelpers.h"
#include "app/segments/TriVertex.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"

namespace marvek::testing {

class RecordingDocumentServices : public DocumentServices {
 public:
  // The former services are kept for the destructor, so nested instances have to be destroyed in
  // reverse order of creation.
  explicit RecordingDocumentServices(const CString& dataRoot) : m_root(dataRoot) { m_previous = SetDocumentServices(this); }
  ~RecordingDocumentServices() override { SetDocumentServices(m_previous); }

  // Entries are only ever added, so a test interested in later calls has to clear the log itself
  // first.
  std::vector<std::string> calls;
  // roadLoads is the result of LoadRoad, and roadPresent says whether a road was there to load.
  // The defaults describe a site without a road: the call succeeds but reports nothing loaded.
  bool surfaceLoaded = false, roadLoads = true, roadPresent = false, simulation = false;
  CPointDatabase* parserPoints = nullptr;
  CString helpText;
  // What the coordinate-system, road and surface subsystems would hand out.
  CHdwProjection* projection = nullptr;
  CVexlibRoad* road = nullptr;
  bool projectionOpens = false;
  CTriVertexArray outline;  // of either slot
  CTriVertex lowest, highest;
  // What the road and the surface slots would answer at any position.
  double roadElevation = kNullValue, surfaceElevation = kNullValue, subgradeElevation = kNullValue;

  // A point of one of the document's site lists (the document owns it).
  static CPointRecord* AddListPoint(CPointList& list, const char16_t* name, const CLocation& position) {
    // The list owns the record from Add on; the returned pointer is for reading or changing it and
    // must not be deleted by the caller.
    auto* point = new CFSPointRecord;
    point->SetPointName(name);
    point->SetPosition(position.x, position.y, position.z);
    list.Add(point);
    return point;
  }

  void BeginGpsUpdatePause() override { calls.push_back("BeginGpsUpdatePause"); }
  void EndGpsUpdatePause() override { calls.push_back("EndGpsUpdatePause"); }
  bool IsGpsSimulationRunning() override { return simulation; }
  void StopPositionService() override { calls.push_back("StopPositionService"); }
  void ResetDisplayPrecisions() override { calls.push_back("ResetDisplayPrecisions"); }
  void ResetProjection() override { calls.push_back("ResetProjection"); }
  CHdwProjection* SiteProjection() override { return projection; }
  // The result does not depend on the projection field, so a test that needs both an opened and an
  // available projection sets both.
  bool OpenSiteProjection(const CSProProjectionRecord&) override {
    calls.push_back("OpenSiteProjection");
    return projectionOpens;
  }
  CVexlibRoad* CurrentRoad() override { return road; }
  double RoadDesignElevationAt(const CLocation&) override { return roadElevation; }
  double DesignSurfaceElevationAt(double, double) override { return surfaceElevation; }
  double SubgradeElevationAt(double, double, bool withOffset) override {
    // The offset shows only in the log text; the elevation returned is the same either way.
    calls.push_back(withOffset ? "SubgradeElevationAt with offset" : "SubgradeElevationAt");
    return subgradeElevation;
  }
  bool GetSurfaceOutline(int slot, CArrayFixed<CTriVertex>& out) override {
    calls.push_back("GetSurfaceOutline " + std::to_string(slot));
    // Vertices are appended without clearing out, so whatever the caller already had in it stays
    // in front.
    for (INT_PTR i = 0; i < outline.GetSize(); ++i) out.Add(outline[i]);
    // Succeeds even when outline is empty, which lets a test present a surface without an outline.
    return true;
  }
  bool GetSurfaceCorners(int slot, CTriVertex& low, CTriVertex& high) override {
    calls.push_back("GetSurfaceCorners " + std::to_string(slot));
    low = lowest;
    high = highest;
    return true;
  }
  void ClearTsStation() override { calls.push_back("ClearTsStation"); }
  void PauseDetectors() override { calls.push_back("PauseDetectors"); }
  void ResumeDetectors() override { calls.push_back("ResumeDetectors"); }
  void ClearWorkOrderLists() override { calls.push_back("ClearWorkOrderLists"); }
  void PostMainWindowMessage(unsigned message) override { calls.push_back("PostMainWindowMessage " + std::to_string(message)); }
  CString GetDataRootFolder() override { return m_root; }
  void ZoomMapToSite() override { calls.push_back("ZoomMapToSite"); }
  void ApplyMapAxisDirections() override { calls.push_back("ApplyMapAxisDirections"); }
  void SetCoverageSurfaceKind(int kind) override { calls.push_back("SetCoverageSurfaceKind " + std::to_string(kind)); }
  void ClearDesignBackgroundLayers() override { calls.push_back("ClearDesignBackgroundLayers"); }
  void RedrawMap() override { calls.push_back("RedrawMap"); }
  void RefreshCoverageMap() override { calls.push_back("RefreshCoverageMap"); }
  void SetDesignLayerVisible(const CString& layer, bool visible) override {
    // Name and state go into one entry, such as "SetDesignLayerVisible Kerbs on", so the order of
    // switching can be checked too.
    calls.push_back("SetDesignLayerVisible " + layer.ToUtf8() + (visible ? " on" : " off"));
  }
  bool LoadRoad(const CString&, bool& loaded) override {
    calls.push_back("LoadRoad");
    // Reports a road only when the load itself succeeds, so roadPresent has no effect while
    // roadLoads is false.
    loaded = roadLoads && roadPresent;
    return roadLoads;
  }
  void CloseRoad() override { calls.push_back("CloseRoad"); }
  bool BuildRoadMapLayers() override {
    calls.push_back("BuildRoadMapLayers");
    return true;
  }
  void SetRoadStationInterval(double) override { calls.push_back("SetRoadStationInterval"); }
  void SetParserPointDatabase(CPointDatabase* points) override {
    // Detaching with null has its own entry, so a test can check that the database was let go, and
    // when.
    calls.push_back(points != nullptr ? "SetParserPointDatabase" : "SetParserPointDatabase null");
    parserPoints = points;
  }
  bool LoadSurfaceModel(const CString&, int slot) override {
    calls.push_back("LoadSurfaceModel " + std::to_string(slot));
    // One answer serves every slot; the slot number in the log tells the loads apart.
    return surfaceLoaded;
  }
  void CopyDesignSurfaceToSecond() override { calls.push_back("CopyDesignSurfaceToSecond"); }
  void CloseSurface(int slot) override { calls.push_back("CloseSurface " + std::to_string(slot)); }
  void DropCalibrationDrawing() override { calls.push_back("DropCalibrationDrawing"); }
  void ShowHelpText(int titleId, const CString& text, int) override {
    calls.push_back("ShowHelpText " + std::to_string(titleId));
    // Holds the latest text only, while the log keeps the title of each call.
    helpText = text;
  }
  bool LoadSurfaceDrawing(CFSDocument&, const CString& path) override {
    // Logs the file name without its folder, so expected entries do not depend on where the test
    // data lies.
    calls.push_back("LoadSurfaceDrawing " + GetFileNamePart(path).ToUtf8());
    return false;
  }

 private:
  CString m_root;
  DocumentServices* m_previous;
};

}  // namespace marvek::testing
