#pragma once
// A double of the document's services: records each call by name in order, answers from
// settable results and holds the site's point lists (control, stake-out, design-drawing,
// reference), which it owns.

#include <string>
#include <vector>

#include "app/foundation/files/PathHelpers.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"

namespace marvek::testing {

class RecordingDocumentServices : public DocumentServices {
 public:
  explicit RecordingDocumentServices(const CString& dataRoot) : m_root(dataRoot) { m_previous = SetDocumentServices(this); }
  ~RecordingDocumentServices() override {
    SetDocumentServices(m_previous);
    for (CPointArray* list : {&control, &stakeout, &drawing, &reference}) {
      for (int i = 0; i < list->GetSize(); ++i) delete (*list)[i];
    }
  }

  std::vector<std::string> calls;
  bool siteReads = true, surfaceReads = true, surfaceLoaded = false, drawingsRead = true, roadLoads = true,
       roadPresent = false, duplicatesResolved = true, simulation = false;
  CPointDatabase* parserPoints = nullptr;
  CPointArray control, stakeout, drawing, reference;

  // A point of a site list, owned by the double.
  CPointRecord* AddListPoint(CPointArray& list, const char16_t* name, const CLocation& position) {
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
  void SetDesignLayerVisible(const CString& layer, bool visible) override {
    calls.push_back("SetDesignLayerVisible " + layer.ToUtf8() + (visible ? " on" : " off"));
  }
  bool LoadRoad(const CString&, bool& loaded) override {
    calls.push_back("LoadRoad");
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
    calls.push_back(points != nullptr ? "SetParserPointDatabase" : "SetParserPointDatabase null");
    parserPoints = points;
  }
  bool ReadSiteFolder(CFSDocument&, const CString&) override {
    calls.push_back("ReadSiteFolder");
    return siteReads;
  }
  void LoadCodeList(CFSDocument&) override { calls.push_back("LoadCodeList"); }
  void CloseCodeList(CFSDocument&) override { calls.push_back("CloseCodeList"); }
  void CloseSiteFiles(CFSDocument&) override { calls.push_back("CloseSiteFiles"); }
  bool ReadDesignFiles(CFSDocument&, const CString&, bool& surfaceRead, bool& loaded) override {
    calls.push_back("ReadDesignFiles");
    surfaceRead = surfaceReads;
    loaded = surfaceLoaded;
    return drawingsRead;
  }
  void CloseDesignFiles(CFSDocument&) override { calls.push_back("CloseDesignFiles"); }
  bool ReadSecondDesignFiles(CFSDocument&, const CString&, bool same) override {
    calls.push_back(same ? "ReadSecondDesignFiles same" : "ReadSecondDesignFiles");
    return true;
  }
  void CloseSecondDesignFiles(CFSDocument&) override { calls.push_back("CloseSecondDesignFiles"); }
  void ReadWorkOrderFolder(CFSDocument& document, const CString& folder) override {
    calls.push_back("ReadWorkOrderFolder");
    DocumentServices::ReadWorkOrderFolder(document, folder);
  }
  bool ResolveDuplicatePointNames(CFSDocument&) override {
    calls.push_back("ResolveDuplicatePointNames");
    return duplicatesResolved;
  }
  void CollectSitePoints(uint32_t mask, CPointArray& out) override {
    if ((mask & kCollectControl) != 0) out.Append(control);
    if ((mask & kCollectStakeout) != 0) out.Append(stakeout);
    if ((mask & kCollectDesignDrawing) != 0) out.Append(drawing);
    if ((mask & kCollectReference) != 0) out.Append(reference);
  }
  void ClearStakedMarks() override { calls.push_back("ClearStakedMarks"); }
  void LoadSurfaceDrawing(CFSDocument&, const CString& path) override {
    calls.push_back("LoadSurfaceDrawing " + GetFileNamePart(path).ToUtf8());
  }

 private:
  CString m_root;
  DocumentServices* m_previous;
};

}  // namespace marvek::testing
