#pragma once
// The road object over the design-model engine: one road project (".pro") of a design folder
// read into an engine context of its own, and the road of it that is selected. Lengths and
// offsets are metres along the selected road's horizontal alignment; stations and zones are the
// engine's, under its station equations. Numbers cross to the engine in the road's units (the road
// unit code, set when the project opens). User-interface thread, but for cross-sections, which any
// thread may fetch (only the user-interface thread uses and fills the four-entry cache).

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadXSection.h"
#include "platform/core/CString.h"

class CVxPolyline;
class CVxSarnic;
class Extents2D;

// Texts of the road object's messages.
inline constexpr int kRoadTextOpening = 5322, kRoadTextNoRoad = 6542, kRoadTextUnknownUnits = 6543,
                     kRoadTextWrongUnits = 6832, kRoadTextNoElements = 7124, kRoadTextTooManyNodes = 6535,
                     kRoadTextSectionsTitle = 5277, kRoadTextSectionsMessage = 6520;
// A selected road's alignment polyline may have at most this many nodes.
inline constexpr int kMaximumAlignmentNodes = 10000;

// Sets the engine's project units from the document's distance unit (0 metres, 1 international
// feet, 2 US survey feet; any other value metres), before a keyed-in road is saved.
void SetEngineProjectUnits(int distanceUnit);
// The road's units are the document's distance unit (always for the road code 0).
bool RoadUnitsMatchDocument();
// The folder holds a road project ("*.pro").
bool FolderHasRoadProject(const CString& folder);
// Writes the engine's current project as "<folder><name>.pro", the folder made when missing, the
// project marked as the program's with the design's name; false when the engine does not write it.
bool WriteRoadProjectAs(const CString& folder, const CString& name);
// The message for the error a design-geometry object kept after a failed edit.
CString GetEngineEditErrorText(const CVxSarnic& holder);
CString GetEngineEditErrorText(const CVxPolyline& holder);
CString GetEngineEditErrorText(int status);

// The engine limits a road project asks for, from its sizing words W1, W2 and W4 (little-endian
// 32-bit words at bytes 68, 72 and 80): max(W1 + 1, W2 + W4 + 1), W2 and W4. False for a file
// shorter than its header, and for words below 0 or past what the engine can hold.
struct RoadProjectLimits {
  int first = 0, second = 0, third = 0;
};
bool ReadRoadProjectLimits(const CString& path, RoadProjectLimits& limits);

// What a cross-section of the road is loaded from.
struct RoadSectionRequest {
  int alignment = -1;
  bool hasTerrainModel = false;
  double station = 0;  // the engine's station, road units
  int zone = 0;
  double direction = 0;  // the direction of positive offsets (rad)
};

class CVexlibRoad : public CRoadEngine {
 public:
  // Makes the cross-section of a request; null when it cannot be loaded.
  using SectionFactory = std::function<ZtRefPtr<CRoadXSection>(const CVexlibRoad&, const RoadSectionRequest&)>;
  // The factory every road uses; returns the one set before (null: the road has no sections).
  static SectionFactory SetSectionFactory(SectionFactory factory);

  CVexlibRoad() = default;
  CVexlibRoad(const CVexlibRoad&) = delete;
  CVexlibRoad& operator=(const CVexlibRoad&) = delete;
  // Drops the selection, the path and the cache; the project stays open (Close closes it).
  ~CVexlibRoad() override;

  // Opens the first road project of the folder; false (with a message for a project without road
  // or of unknown units) when it cannot. A project with one road has it selected.
  bool Open(const CString& folder);
  void Close();
  // Writes the project in place (asNew false) or as the current site's design `name`; false when
  // the engine does not write it.
  bool Write(bool asNew, const CString* name);
  bool IsOpen() const { return m_context != 0; }
  const CString& GetPath() const { return m_path; }

  void CreateCrossSectionLines();
  void CreateCrossSectionLineAt(double length);
  void DeleteCrossSectionAt(double length);
  void DeleteAllCrossSections();

  bool GetExtents(Extents2D& box) const;
  // The road's design elevation under the point; null where it has none.
  double GetDesignElevation(const CLocation& point) const;
  // The alignment's point at the length, its elevation from the first roadway's profile and the
  // direction of positive offsets; false (outputs untouched, or null for a null length) off it.
  bool GetLocationAtLength(double length, CLocation& location, double& direction) const;
  bool GetLengthOffset(const CLocation& point, double& length, double& offset) const;
  bool GetOffsetFromAlignment(const CLocation& point, int alignment, double& offset) const;
  // The plan polyline (chords within 0.030) of the selected road's alignment (index -1 or the
  // selected one) or of another road; the caller's to keep. `subgrade`: dashed when the work
  // order's sub-grade depth is not 0 (a cross-section's request).
  bool GetAlignmentEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities, int roadIndex,
                            bool subgrade = false) const;
  // Per roadway of every cross-section: a circle (radius 0.2) at each node of its main chain
  // without ties and a line from its first node to its last; the caller's to keep. False, with
  // none kept, without a selected road or when the operator cancels the progress (`showProgress`).
  bool GetCrossSectionEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities, bool showProgress) const;
  ZtRefPtr<CRoadXSection> GetSectionAtLength(double length) const;
  ZtRefPtr<CRoadXSection> GetSectionAt(double station, int zone) const;

  bool LengthToStation(double length, double& station, int& zone) const;
  bool StationToLength(double station, int zone, double& length) const;
  bool LengthToStationOrNull(double length, double& station, int& zone) const;
  bool StationToLengthOrNull(double station, int zone, double& length) const;
  double GetEndLength() const { return m_selection.endLength; }
  double GetAlignmentStart() const;
  int GetRoadCount() const;
  void UnselectRoad();
  bool SelectRoad(int roadIndex);
  bool GetRoadIndex(int& index) const;
  int GetRoadwayCount() const { return m_selection.roadwayCount; }
  bool GetProfileHandle(int& handle, int roadway) const;
  const CString& GetAlignmentName() const { return m_selection.alignmentName; }
  const CString& GetSelectedRoadName() const { return m_selection.roadName; }
  void GetAlignmentNodes(std::vector<CKeyPoint>& nodes) const;
  int GetCrossSectionCount() const;
  bool IsStartFromCrossSections() const { return m_selection.startFromSections; }
  bool AreTemplateStartsLocated() const { return m_selection.templatesLocated; }
  int GetEngineContext() const { return m_context; }
  int GetAlignmentPolyline() const { return m_selection.polyline != 0 ? m_selection.polyline : -1; }
  int FindTemplateNear(double& length, CString& name, double tolerance) const;
  int GetTemplateCount() const;
  bool GetTemplate(int index, double& length, CString& name) const;
  bool GetPreviousTemplate(double length, double& found, CString& name) const;
  bool GetNextTemplate(double length, double& found, CString& name) const;
  bool GetStationEquation(int index, double* back, double* ahead) const;
  bool IsWrittenByProgram() const;
  bool IsSelected() const { return m_selection.polyline != 0; }

  // ---- the road alignment's questions ----
  double GetStartStation() const override { return m_selection.startLength; }
  double GetEndStation() const override { return m_selection.endLength; }
  bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset) const override {
    return GetLengthOffset(point, station, offset);
  }
  bool PointAtStation(double station, CLocation& point, double& direction) const override {
    return GetLocationAtLength(station, point, direction);
  }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double station) const override;
  bool HasStationEquations() const override { return GetEquationCount() > 0; }
  int GetEquationCount() const override;
  bool GetEquation(int index, double& back, double& ahead) const override {
    return GetStationEquation(index, &back, &ahead);
  }
  bool InternalToZoneStation(double station, double& zoneStation, int& zone) const override {
    return LengthToStation(station, zoneStation, zone);
  }
  bool ZoneToInternalStation(double zoneStation, int zone, double& station) const override {
    return StationToLength(zoneStation, zone, station);
  }
  void GetHorizontalEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities) const override;
  void GetKeyPoints(std::vector<CKeyPoint>& keyPoints) const override { GetAlignmentNodes(keyPoints); }
  bool GetCurrentRoadIndex(int& index) const override { return GetRoadIndex(index); }
  bool GetRoadName(int index, CString& name) const override;
  CString GetCurrentRoadName() const override { return m_selection.roadName; }
  double GetHorizontalStartStation() const override { return GetAlignmentStart(); }
  bool GetAlignmentHandle(int& handle) const override;
  double GetStartLength() const override { return m_selection.startLength; }
  void ClearCrossSectionCache() override;

 private:
  struct Selection {
    int roadIndex = 0;
    int alignment = 0;
    int roadwayCount = 0;
    bool hasTerrainModel = false;
    int surface = 0;
    int polyline = 0;  // engine polyline, 0 when no road is selected
    double startLength = 0, endLength = 0;  // metres
    CString alignmentName, roadName;
    bool startFromSections = true, templatesLocated = true;
  };
  struct CacheEntry {
    ZtRefPtr<CRoadXSection> section;
    double station = 0;
    int zone = 0;
  };

  // Fills `selection` for the road; false (and the reason's text in `message`, 0 for none).
  bool LoadSelection(Selection& selection, int roadIndex, int& message) const;
  static void EmptySelection(Selection& selection);
  bool FindStationRange(Selection& selection, bool locateTemplates);
  void DropProject();

  mutable std::array<CacheEntry, 4> m_cache;
  int m_context = 0;
  CString m_path;
  Selection m_selection;
};

// Installs the road design's road objects for design folders (CreateRoadForProject) for the
// object's life; the factory before comes back with its end.
class RoadProjectFactoryInstaller {
 public:
  RoadProjectFactoryInstaller();
  ~RoadProjectFactoryInstaller();
  RoadProjectFactoryInstaller(const RoadProjectFactoryInstaller&) = delete;
  RoadProjectFactoryInstaller& operator=(const RoadProjectFactoryInstaller&) = delete;

 private:
  RoadProjectFactory m_previous;
};
