#pragma once
// The model behind the design-model engine's C calls: one `Context` holds the limits, units and
// link settings, the layers, the records (points, sets, polylines) and the stores of named
// alignments. The C functions of DesignEngine.h are thin wrappers over it; the meanings of the
// numbers are written there.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marvek::sarnic {
class Chain;
}

namespace marvek::designengine {

struct Network;
struct Isopach;

// Result codes, the numbers the C calls answer (0 is success).
enum class Result : int {
  Ok = 0,
  NoContext = 1,   // no current context
  Argument = 2,    // an argument out of its range, a null pointer, a text too long
  NotFound = 3,    // no such context, layer, record or alignment
  Limit = 4,       // an object limit stopped a creation
  Exists = 5,      // the name is taken
  Unsupported = 6,  // the call has nothing to work on here
  Format = 7,       // a project file that is not one, or damaged
  File = 8          // a project file that could not be read or written
};

inline constexpr double kEngineNull = -9.99e29;
inline constexpr int kObjectCeiling = 100'000'000;
inline constexpr int kDefaultObjectLimit = 10'000;
inline constexpr int kDefaultNodeLimit = 100'000;
inline constexpr std::size_t kLayerNameMax = 16;
inline constexpr std::size_t kRecordNameMax = 80;
inline constexpr int kMaxLayers = 4096;

enum class RecordKind : int { Point = 1, Set = 2, Polyline = 3 };
inline constexpr int kPointFlag = 0x200;
// Marks a caller puts on records (GM_SetRecInfo), read back among the flags.
inline constexpr int kMarkA = 64, kMarkB = 128;

enum class LineKind : int { Plan = 0, Vertical = 1 };
inline constexpr int kCurveParameters = 7;

// True for a coordinate the engine can hold: finite and not the engine's null.
bool IsSetValue(double value);

struct LineData;
// The curve of grade point `index` (0-based) as it takes effect: a curve whose half-length
// reaches into a neighbouring curve or past a neighbouring grade point is shortened, both curves
// in proportion, until they meet; its first parameter then tells the shortened length or radius.
// Curves at the first and last grade point read as given.
struct Curve;
Curve FittedCurve(const LineData& line, std::size_t index);
// Half the length (along the stations) of grade point `index`'s curve as it takes effect; 0
// without one.
double FittedHalfLength(const LineData& line, std::size_t index);
// A vertical alignment drawn in the plane of station (x) and elevation (y): its grade points,
// each curve replaced by 16 chords of its parabola.
std::vector<std::array<double, 2>> ProfilePoints(const LineData& line);

struct Limits {
  int points = kDefaultObjectLimit;
  int others = kDefaultObjectLimit;
  int third = kDefaultNodeLimit;  // the most nodes of one engine polyline
};

struct Units {
  int units = 1;  // 1 metres, 0 feet
  int second = 0, third = 0;
  double metresPerFoot = 0.3048;
  double secondFactor = 1.0, thirdFactor = 1.0;
};

inline constexpr int kLinkDoubles = 3, kLinkIntegers = 11, kLinkTexts = 4;
inline constexpr std::size_t kLinkTextSize = 256;
struct LinkSettings {
  std::array<double, kLinkDoubles> doubles{0.001, 0.0, 0.0};
  std::array<int, kLinkIntegers> integers{};
  std::array<std::string, kLinkTexts> texts;
};

struct Layer {
  std::string name;
  std::array<int, 7> attributes{};
};

// The curve of a vertical alignment's grade point: type 1 none, 3 a parabola given by its length
// (first parameter), 5 a curve given by its radius (first parameter; its length is the radius
// times the change of grade). The other six parameters are kept as given.
inline constexpr int kNoCurve = 1, kCurveByLength = 3, kCurveByRadius = 5;
struct Curve {
  int code = kNoCurve;
  std::array<double, kCurveParameters> parameters{};
};

struct PolylineHeader {
  int kind = 0;
  double start = 0.0;
  double second = 0.0;
};

struct LineData {
  std::vector<int> members;                    // set: point records, in order
  int smooth = 0;                              // set: smooth flag
  LineKind lineKind = LineKind::Plan;          // polyline
  std::vector<std::array<double, 2>> vertices; // polyline: x/y or station/elevation
  std::vector<Curve> curves;                   // polyline: one per vertex
  PolylineHeader header;
  std::shared_ptr<const sarnic::Chain> chain;  // polyline made from an engine polyline
};

struct Record {
  RecordKind kind = RecordKind::Point;
  bool live = false;
  int layer = 0;
  int code = 0;
  int flags = 0;
  double x = 0, y = 0, z = 0;  // point
  int number = 0;              // point number
  std::unique_ptr<LineData> line;
};

struct RecordInfo {
  int kind = 0, layer = 0, code = 0, flags = 0, count = 0, smooth = 0, lineKind = 0, number = 0;
};

// A station equation of a horizontal alignment: the station it ends the zone before at (back) and
// the station the zone after starts at (ahead).
struct StationEquation {
  double back = 0.0, ahead = 0.0;
};

struct AlignmentGeometry;

struct StoredAlignment {
  int record = 0;
  double start = 0.0;
  std::vector<StationEquation> equations;  // horizontal alignments only
  // Built on first need from the record (Alignments.h); rebuilt once any record changed.
  std::shared_ptr<const AlignmentGeometry> geometry;
  std::uint64_t geometryRevision = 0;
};

inline constexpr std::size_t kRoadNameMax = 16, kRoadDescriptionMax = 80, kVariableNameMax = 16,
                             kVariableValueMax = 16;

// A template of a roadway: where it starts to be in force (a length of the roadway's alignment),
// its name and a number of its own, kept for its life.
// A shape of a template side's slot: a shape of the library and the values kept with it.
inline constexpr int kSlots = 3;            // 0 the road surface, 1 and 2 the ties
inline constexpr int kSlotValues = 14;      // given with the shape, kept as given
inline constexpr int kTransitionValues = 15;  // integers of a slot's transition, after two doubles
struct TemplateSlot {
  bool used = false;
  int group = -1, shape = -1;
  std::array<int, kSlotValues> values{};
  double t1 = 0, t2 = 0;
  std::array<int, kTransitionValues> transitions{};
};

struct RoadTemplate {
  double length = 0;
  std::string name;
  int id = 0;
  std::array<std::array<TemplateSlot, kSlots>, 2> sides{};  // left, right
};

// The shape library: groups of named shapes, each a polyline in its hinge's frame (first point
// (0, 0), x outward, y up) with nine header values (the third its type: 0 road surface, 1 and 2
// ties) and a few values of its own, kept as given. Shapes are numbered from 0 in their group in
// order of saving; a deleted shape's number is not reused.
inline constexpr int kShapeHeaderValues = 9;
struct Shape {
  bool live = false;
  std::shared_ptr<const sarnic::Chain> chain;
  double headerValue = 0;
  std::array<int, kShapeHeaderValues> header{};
  int value = 1;
  std::string name;
};
struct ShapeGroup {
  int type = 0;
  std::string name;
  std::vector<Shape> shapes;
};

// Where a node of a design cross-section came from.
struct SectionSource {
  int road = -1, roadway = -1, templateIndex = -1, side = -1, slot = -1;
};
// A design cross-section (GM_GetXDesign): its polyline of nodes (x offset, y elevation) and the
// source of each node.
struct DesignSection {
  int polyline = 0;
  std::vector<SectionSource> sources;
};

// Settings of new cross-section lines, kept as given: an integer, two widths and three integers.
struct SectionSettings {
  int first = 0;
  double left = 50.0, right = 50.0;
  int fourth = 0, fifth = 0, sixth = 0;
};
inline constexpr double kTemplateSlack = 0.0001;  // templates this close lie at one place

struct Roadway {
  std::string name;
  int alignment = -1;  // horizontal
  int vertical = -1;   // -1 for none
  std::vector<RoadTemplate> templates;  // in rising lengths
  int nextTemplate = 1;
};

// A layer whose terrain model a road is designed against, and its flag as kept.
struct RoadSurface {
  std::string layer;
  int k = 0;
};

struct Road {
  std::string name, description;
  int alignment = -1;
  std::vector<Roadway> roadways;
  std::vector<RoadSurface> surfaces;
  std::vector<double> sectionLines;  // lengths of its cross-section lines, rising
};

inline constexpr int kTextVariable = 3;
struct ProjectVariable {
  int type = kTextVariable;
  std::string value;
};

inline constexpr int kCogoIntegers = 7;
struct CogoSettings {
  double first = 0.0;
  std::array<int, kCogoIntegers> values{};
};

enum class AlignmentStore { Horizontal, Vertical };

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Limits: points bounds the live point records, others every other live record, third the
  // nodes of each engine polyline.
  const Limits& GetLimits() const { return m_limits; }
  Result SetLimits(int points, int others, int third);
  int LivePoints() const { return m_livePoints; }
  int LiveOthers() const { return m_liveOthers; }

  Units& GetUnits() { return m_units; }
  // Metres per project unit.
  double MetresPerUnit() const;
  LinkSettings& GetLinkSettings() { return m_link; }

  // Layers by index; index 0, named "0", always exists and is the current layer.
  Result NewLayer(std::string_view name, const std::array<int, 7>& attributes, int& index);
  Result FindLayer(std::string_view name, int& index) const;
  Result RenameLayer(int index, std::string_view name);
  Result DeleteLayer(int index);
  Result DeleteObjectsOnLayer(int code, int index);
  const Layer* GetLayer(int index) const;
  const std::string& CurrentLayerName() const { return m_layers[0]->name; }

  // Records, numbered from 1 and never reused.
  Result NewPoint(int layer, int code, double x, double y, double z, int& record);
  Result MovePoint(int record, double x, double y, double z);
  Result NewSet(int layer, int code, const int* points, int count, int& record);
  Result NewPolyline(int layer, LineKind kind, const double* pairs, int count, int& record);
  Result DeleteRecords(const int* records, int count);

  const Record* GetRecord(int record) const;
  Record* GetRecord(int record);
  const Record* GetPoint(int record) const;
  RecordInfo Info(const Record& record) const;
  int PointRecordOfNumber(int number) const;

  Result SetName(int record, std::string_view name);
  std::string_view Name(int record) const;

  // Vertical and plan polylines: 1-based control point indices.
  Result InsertVertex(int record, int index, double a, double b);
  Result MoveVertex(int record, int index, double a, double b);
  Result SetCurve(int record, int index, const Curve& curve);
  LineData* GetPolyline(int record);

  // Engine polylines ("sarnics") of this context, by their handles; destroyed with it.
  int NewSarnic(std::unique_ptr<sarnic::Chain> chain);
  sarnic::Chain* GetSarnic(int handle) const;
  Result DeleteSarnic(int handle);
  // A polyline record of an engine polyline; `replace` > 0 rewrites that record in place.
  Result SarnicToRecord(const sarnic::Chain& chain, int layer, int replace, int& record);

  // Terrain-model networks, one per layer (Network.h); linking a layer again rebuilds its network
  // under the same handle. A point's links are those of the network it was last linked into.
  Result DtmLink(int layer, int& handle);
  const Network* NetworkByHandle(int handle) const;
  const Network* NetworkOfLayer(int layer) const;
  const Network* NetworkOfPoint(int number, int& local) const;
  Result SetPointRef(int number, int ref);
  Result GetPointRef(int number, int& ref) const;

  // The layer GM_DtmLink linked last (0 until one is): searches and views cover it.
  int LinkedLast() const { return m_linkedLast; }
  void SetLinkedLast(int layer) { m_linkedLast = layer; }

  // Isopachs (Surfaces.h), at most one per layer, gone with their layer or context.
  void SetIsopach(int layer, std::unique_ptr<Isopach> isopach);
  const Isopach* IsopachOf(int layer) const;
  int LastIsopachLayer() const { return m_lastIsopach; }
  // The layer at `index`, made under a name of its own when missing; -1 makes a new layer.
  Result LayerAt(int index, int& made);

  // Record marks, read among the flags.
  Result SetMark(int record, int mark);
  void ClearMarks(int marks);

  // Selection sets of record numbers: set 0, the main selection, always exists; others are made
  // and freed by the caller. A set is a byte per record (record n at n - 1).
  int NewSelection();
  Result FreeSelection(int set);
  std::vector<std::uint8_t>* Selection(int set);

  // For the linker: the number of records made so far, and a point put into a set after its
  // member at `position` (0-based).
  int RecordCount() const { return static_cast<int>(m_records.size()); }
  Result InsertSetMember(int set, int position, int point);

  // The stores of named alignments.
  Result SaveAlignment(AlignmentStore store, int record, double start, int& index);
  Result EditAlignment(AlignmentStore store, int index, int record, double start);
  Result FindAlignment(AlignmentStore store, std::string_view name, int& index) const;
  const StoredAlignment* GetAlignment(AlignmentStore store, int index) const;
  const std::map<int, StoredAlignment>& Alignments(AlignmentStore store) const { return Store(store); }
  // Station equations of a horizontal alignment, replacing its old ones: lengths where they lie
  // rise strictly (each back above the ahead before it) and the first lies at or after the start.
  Result SetStationEquations(int index, std::vector<StationEquation> equations);
  // The geometry of a horizontal alignment (its polyline, an index of its segments and its
  // station zones), built on first need.
  Result HorizontalGeometry(int index, std::shared_ptr<const AlignmentGeometry>& geometry);

  // Roads of the project (Roads.cpp).
  const std::vector<Road>& Roads() const { return m_roads; }
  Result SaveRoad(std::string_view name, std::string_view description, int alignment, int& road);
  Result EditRoad(int road, int alignment);
  Result SaveRoadway(int road, int roadway, int alignment, int vertical, std::string_view name, int& index);
  Result AddRoadSurface(int road, std::string_view layer, int k);
  Roadway* GetRoadway(int road, int roadway);
  // A template at `length` (replacing the name of one within kTemplateSlack of it); `index`
  // receives its place in the roadway's rising lengths.
  Result SaveTemplate(int road, int roadway, double length, std::string_view name, int& index);
  Result DeleteTemplate(int road, int roadway, int index);

  // The shape library (Shapes.cpp).
  std::vector<ShapeGroup>& ShapeGroups() { return m_shapeGroups; }
  Shape* GetShape(int group, int shape);
  // Shapes and templates count toward the second limit, with the records other than points.
  int LibraryObjects() const;
  bool RoomForLibraryObject() const { return m_liveOthers + LibraryObjects() < m_limits.others; }
  RoadTemplate* GetTemplate(int road, int roadway, int index);

  // Design cross-sections by their handles, and the road whose cross-sections are open.
  int NewSection();
  DesignSection* GetSection(int handle);
  Result FreeSection(int handle);
  int OpenRoad() const { return m_openRoad; }
  void SetOpenRoad(int road) { m_openRoad = road; }
  SectionSettings& GetSectionSettings() { return m_sectionSettings; }

  // Template files opened by GM_RDOpen: for reading their bytes, for writing their path.
  struct TemplateFile {
    bool writing = false;
    std::string path, bytes;
  };
  int OpenTemplateFile(TemplateFile file);
  TemplateFile* GetTemplateFile(int handle);
  Result CloseTemplateFile(int handle);
  // The number of cross-section lines of every road (they count toward the third limit).
  int SectionLineCount() const;
  Road* GetRoad(int road) { return road >= 0 && static_cast<std::size_t>(road) < m_roads.size() ? &m_roads[road] : nullptr; }

  std::map<std::string, ProjectVariable>& Variables() { return m_variables; }
  CogoSettings& Cogo() { return m_cogo; }

  // Replaces this context's project (records, layers, stores, roads, variables, units and
  // settings) by `loaded`'s; networks, isopachs and selections go, limits and engine polylines
  // stay. `loaded` is left empty.
  void TakeProject(Context& loaded);
  // Empties the project; limits, units and settings stay.
  void CloseProject();
  // The project file's writer and reader (ProjectFile.cpp).
  friend class ProjectWriter;
  friend class ProjectReader;

 private:
  void Changed() { ++m_revision; }
  Result CheckNewRecord(int layer, RecordKind kind) const;
  int AddRecord(Record record);
  Result AddPolyline(int layer, std::unique_ptr<LineData> line, int& record);
  void Kill(int record);
  Result CheckAlignmentRecord(AlignmentStore store, int record, int except) const;
  std::map<int, StoredAlignment>& Store(AlignmentStore store) {
    return store == AlignmentStore::Horizontal ? m_horizontal : m_vertical;
  }
  const std::map<int, StoredAlignment>& Store(AlignmentStore store) const {
    return store == AlignmentStore::Horizontal ? m_horizontal : m_vertical;
  }

  Limits m_limits;
  Units m_units;
  LinkSettings m_link;
  std::vector<std::unique_ptr<Layer>> m_layers;  // null where deleted
  std::vector<Record> m_records;                 // record n at n - 1
  std::vector<int> m_pointRecords;               // point number n at n - 1, 0 once deleted
  std::unordered_map<int, std::string> m_names;
  std::map<int, StoredAlignment> m_horizontal, m_vertical;
  int m_nextAlignment = 0;
  int m_livePoints = 0, m_liveOthers = 0;
  std::vector<int> m_sarnics;
  std::vector<std::unique_ptr<Network>> m_networks;  // null where a layer's network went
  std::vector<int> m_pointNetwork;                   // point number n at n - 1: network slot + 1, or 0
  std::vector<int> m_pointLocal;                     // point number n at n - 1: its index in that network
  std::vector<int> m_pointRefs;                      // point number n at n - 1: its reference
  void DropNetwork(std::size_t slot);
  int m_linkedLast = 0;
  int m_lastIsopach = -1;
  std::map<int, std::unique_ptr<Isopach>> m_isopachs;  // by layer
  std::map<int, std::vector<std::uint8_t>> m_selections{{0, {}}};
  int m_nextSelection = 1;
  std::vector<Road> m_roads;
  std::map<std::string, ProjectVariable> m_variables;
  CogoSettings m_cogo;
  std::uint64_t m_revision = 1;  // rises with every change of a record or alignment
  std::vector<ShapeGroup> m_shapeGroups;
  std::map<int, DesignSection> m_sections;
  int m_nextSection = 1;
  int m_openRoad = -1;
  SectionSettings m_sectionSettings;
  std::map<int, TemplateFile> m_templateFiles;
  int m_nextTemplateFile = 1;
};

// The process's contexts; every call works in the current one. All access holds `Lock()`.
class Engine {
 public:
  static std::unique_lock<std::mutex> Lock();
  static Result Create(int& handle);
  static Result Destroy(int handle);
  static Result MakeCurrent(int handle);
  static Context* Current();
  static int CurrentHandle();
};

}  // namespace marvek::designengine
