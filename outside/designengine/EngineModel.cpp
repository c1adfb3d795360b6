/*
 * Keeps the project data of an engine context in memory (layers, numbered records, names, terrain
 * networks, selections, alignment stores) and the process-wide table of contexts. Callers refer to
 * records by integers: a record number is its position in m_records plus one, and a point also has
 * a number of its own, resolved through m_pointRecords. Records are created through CheckNewRecord
 * and then AddRecord, and deleted through Kill, which also clears names, selection entries and
 * alignments that refer to them. DtmLink builds a layer's network and fills the point-to-network
 * maps that the lookups read. Engine hands out contexts by handle; its methods other than Lock do
 * not take the mutex themselves, so the caller holds it around them.
 */
#include "outside/designengine/EngineModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "outside/designengine/Network.h"
#include "outside/designengine/Surfaces.h"
#include "outside/sarnic/Chain.h"
#include "platform/core/HandleTable.h"

namespace marvek::designengine {

// kEngineNull is an ordinary finite number used to mean "no value", so a finiteness test alone
// would let it through as a coordinate.
bool IsSetValue(double value) { return std::isfinite(value) && value != kEngineNull; }

namespace {

// The size is counted in bytes, not characters. An embedded null character is refused because the
// name would end there when read as a C string.
bool ValidLayerName(std::string_view name) {
  return !name.empty() && name.size() <= kLayerNameMax && name.find('\0') == std::string_view::npos;
}

}  // namespace

// Layer 0 is there from the start and DeleteLayer refuses it, so a context has at least one layer
// for records to go on.
Context::Context() {
  m_layers.push_back(std::make_unique<Layer>());
  m_layers[0]->name = "0";
}

namespace {
// The tag is given on each Add, Get and Remove, which keeps network handles apart from the context
// handles that live in the same process table.
constexpr std::uint32_t kNetworkKind = 0x44450002;
}  // namespace

// Networks and chains are registered in process-wide tables that outlive the context, so both have
// to be taken out here; the handle table would otherwise keep pointers to freed networks.
Context::~Context() {
  for (std::size_t slot = 0; slot < m_networks.size(); ++slot) DropNetwork(slot);
  auto lock = sarnic::Lock();
  for (int handle : m_sarnics) sarnic::DeleteChain(handle);
}

Result Context::SetLimits(int points, int others, int third) {
  // Points and others need room for at least one object, while the third limit may be 0. The
  // shared ceiling bounds all three.
  auto inRange = [](int value, int floor) { return value >= floor && value <= kObjectCeiling; };
  if (!inRange(points, 1) || !inRange(others, 1) || !inRange(third, 0)) return Result::Argument;
  // A limit can't go below what is already in use. Library objects and section lines count towards
  // the second and third limits, although they are not records.
  if (points < m_livePoints || others < m_liveOthers + LibraryObjects() || third < SectionLineCount())
    return Result::Limit;
  auto lock = sarnic::Lock();
  // The third limit also caps the nodes of each chain. The chains are tested before a single one
  // is changed, so a refusal leaves the old limits in force everywhere.
  for (int handle : m_sarnics)
    if (sarnic::FindChain(handle)->Nodes().size() > static_cast<std::size_t>(third)) return Result::Limit;
  for (int handle : m_sarnics) sarnic::FindChain(handle)->SetNodeLimit(third);
  m_limits = {points, others, third};
  return Result::Ok;
}

// Only unit code 1 counts as metres; other codes take the stored foot length, which is a setting
// and not a constant here.
double Context::MetresPerUnit() const { return m_units.units == 1 ? 1.0 : m_units.metresPerFoot; }

// ---- layers ----------------------------------------------------------------------------------

Result Context::NewLayer(std::string_view name, const std::array<int, 7>& attributes, int& index) {
  // On success the index is the first empty slot from 1 up, so the index of a deleted layer is
  // used again: with layers 0, 1 and 3 present, the new one becomes 2. The output is left alone on
  // failure.
  if (!ValidLayerName(name)) return Result::Argument;
  int found;
  if (FindLayer(name, found) == Result::Ok) return Result::Exists;
  std::size_t slot = 1;
  while (slot < m_layers.size() && m_layers[slot]) ++slot;
  // Slots run from 0 to kMaxLayers - 1, and layer 0 takes one of them.
  if (slot >= static_cast<std::size_t>(kMaxLayers)) return Result::Limit;
  if (slot == m_layers.size()) m_layers.emplace_back();
  m_layers[slot] = std::make_unique<Layer>(Layer{std::string(name), attributes});
  index = static_cast<int>(slot);
  return Result::Ok;
}

// The comparison is exact, so names that differ only in case are different layers. Empty slots
// left by deleted layers are skipped.
Result Context::FindLayer(std::string_view name, int& index) const {
  for (std::size_t i = 0; i < m_layers.size(); ++i) {
    if (m_layers[i] && m_layers[i]->name == name) {
      index = static_cast<int>(i);
      return Result::Ok;
    }
  }
  return Result::NotFound;
}

// Null means either an index out of range or a slot whose layer was deleted; the other methods use
// this as their test that a layer exists.
const Layer* Context::GetLayer(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_layers.size()) return nullptr;
  return m_layers[index].get();
}

Result Context::RenameLayer(int index, std::string_view name) {
  if (GetLayer(index) == nullptr) return Result::NotFound;
  if (!ValidLayerName(name)) return Result::Argument;
  int found;
  // Finding the layer itself is no clash, so renaming a layer to the name it already has succeeds.
  if (FindLayer(name, found) == Result::Ok && found != index) return Result::Exists;
  m_layers[index]->name = std::string(name);
  return Result::Ok;
}

// Removes the records with this code only; the layer stays. Finding none is still Ok.
Result Context::DeleteObjectsOnLayer(int code, int index) {
  if (GetLayer(index) == nullptr) return Result::NotFound;
  for (std::size_t i = 0; i < m_records.size(); ++i) {
    const Record& r = m_records[i];
    if (r.live && r.layer == index && r.code == code) Kill(static_cast<int>(i + 1));
  }
  return Result::Ok;
}

Result Context::DeleteLayer(int index) {
  if (GetLayer(index) == nullptr) return Result::NotFound;
  // Layer 0 must remain, as NewLayer starts looking for free slots at 1 and would not make it
  // again.
  if (index == 0) return Result::Argument;
  // The records, network and isopach have to go along with the layer. The slot can be given to a
  // new layer later, which would otherwise inherit them through the index.
  for (std::size_t i = 0; i < m_records.size(); ++i)
    if (m_records[i].live && m_records[i].layer == index) Kill(static_cast<int>(i + 1));
  for (std::size_t slot = 0; slot < m_networks.size(); ++slot)
    if (m_networks[slot] && m_networks[slot]->layer == index) DropNetwork(slot);
  m_isopachs.erase(index);
  // The slot is emptied and not erased from the vector, so the indices of later layers, which
  // records store, do not shift.
  m_layers[index].reset();
  return Result::Ok;
}

// ---- records ---------------------------------------------------------------------------------

Result Context::CheckNewRecord(int layer, RecordKind kind) const {
  // Every record-making method calls this before AddRecord, which makes no checks of its own.
  if (GetLayer(layer) == nullptr) return Result::NotFound;
  // Dead records keep their place, so this bounds the records ever made in the project and not the
  // live ones; it keeps the next record number within an int.
  if (m_records.size() >= static_cast<std::size_t>(INT32_MAX - 1)) return Result::Limit;
  if (kind == RecordKind::Point ? m_livePoints >= m_limits.points : m_liveOthers >= m_limits.others)
    return Result::Limit;
  return Result::Ok;
}

// Takes a place at the end and returns the record number; places of dead records are not filled
// again. Points are also numbered among themselves: adding a point, a polyline and a point gives
// records 1, 2 and 3, with the two points numbered 1 and 2 and m_pointRecords holding {1, 3}.
int Context::AddRecord(Record record) {
  record.live = true;
  if (record.kind == RecordKind::Point) {
    m_pointRecords.push_back(static_cast<int>(m_records.size() + 1));
    record.number = static_cast<int>(m_pointRecords.size());
    record.flags |= kPointFlag;
    ++m_livePoints;
  } else {
    ++m_liveOthers;
  }
  m_records.push_back(std::move(record));
  return static_cast<int>(m_records.size());
}

// The record must be live, or the counts would drop twice for one object. Its entry stays in
// m_records with live cleared, so the numbers of other records hold. A Record pointer from
// GetRecord still points at the entry afterwards, but its line data is gone.
void Context::Kill(int record) {
  Record& r = m_records[record - 1];
  if (r.kind == RecordKind::Point) {
    // Zero marks the point number as deleted; the number is not given to another point.
    m_pointRecords[r.number - 1] = 0;
    --m_livePoints;
  } else {
    --m_liveOthers;
  }
  r.live = false;
  r.line.reset();
  Changed();
  // A selection is sized lazily by Selection(), so it may be shorter than this record number and
  // then has nothing to clear.
  for (auto& [set, members] : m_selections)
    if (static_cast<std::size_t>(record) <= members.size()) members[record - 1] = 0;
  m_names.erase(record);
  // An alignment entry refers to its polyline by record number, so entries for a deleted polyline
  // are removed from both stores.
  for (auto* store : {&m_horizontal, &m_vertical})
    std::erase_if(*store, [record](const auto& entry) { return entry.second.record == record; });
}

// Record numbers start at 1, so 0 is free to mean "none". Dead records give null just as numbers
// out of range do.
const Record* Context::GetRecord(int record) const {
  if (record < 1 || static_cast<std::size_t>(record) > m_records.size()) return nullptr;
  const Record& r = m_records[record - 1];
  return r.live ? &r : nullptr;
}

// Casting const away is allowed because this overload is called on a non-const context, so the
// record itself isn't const.
Record* Context::GetRecord(int record) {
  return const_cast<Record*>(static_cast<const Context*>(this)->GetRecord(record));
}

const Record* Context::GetPoint(int record) const {
  const Record* r = GetRecord(record);
  return r != nullptr && r->kind == RecordKind::Point ? r : nullptr;
}

// Turns a point number into a record number, or 0 when the number was never given or the point has
// been deleted.
int Context::PointRecordOfNumber(int number) const {
  if (number < 1 || static_cast<std::size_t>(number) > m_pointRecords.size()) return 0;
  return m_pointRecords[number - 1];
}

Result Context::NewPoint(int layer, int code, double x, double y, double z, int& record) {
  // The elevation is tested only for being finite, so kEngineNull is accepted as z and stands for
  // a point without an elevation, while x and y must be real values.
  if (!IsSetValue(x) || !IsSetValue(y) || !(std::isfinite(z))) return Result::Argument;
  if (Result r = CheckNewRecord(layer, RecordKind::Point); r != Result::Ok) return r;
  Record point;
  point.kind = RecordKind::Point;
  point.layer = layer;
  point.code = code;
  point.x = x, point.y = y, point.z = z;
  record = AddRecord(std::move(point));
  return Result::Ok;
}

Result Context::MovePoint(int record, double x, double y, double z) {
  if (!IsSetValue(x) || !IsSetValue(y) || !(std::isfinite(z))) return Result::Argument;
  Record* r = GetRecord(record);
  if (r == nullptr || r->kind != RecordKind::Point) return Result::NotFound;
  r->x = x, r->y = y, r->z = z;
  return Result::Ok;
}

Result Context::NewSet(int layer, int code, const int* points, int count, int& record) {
  if (points == nullptr || count < 2) return Result::Argument;
  // All members are checked before the set is made, so a bad number leaves nothing behind. The
  // same point may appear more than once.
  for (int i = 0; i < count; ++i)
    if (GetPoint(points[i]) == nullptr) return Result::NotFound;
  if (Result r = CheckNewRecord(layer, RecordKind::Set); r != Result::Ok) return r;
  Record set;
  set.kind = RecordKind::Set;
  set.layer = layer;
  set.code = code;
  set.line = std::make_unique<LineData>();
  set.line->members.assign(points, points + count);
  record = AddRecord(std::move(set));
  return Result::Ok;
}

namespace {

// Stations of a vertical polyline rise strictly from one control point to the next.
bool StationsRise(const std::vector<std::array<double, 2>>& vertices) {
  // The negated test also refuses equal stations. Grade divides by the station difference, so this
  // rule is what keeps that divisor above zero.
  for (std::size_t i = 1; i < vertices.size(); ++i)
    if (!(vertices[i][0] > vertices[i - 1][0])) return false;
  return true;
}

bool ValidVertex(double a, double b) { return IsSetValue(a) && IsSetValue(b); }

}  // namespace

Result Context::NewPolyline(int layer, LineKind kind, const double* pairs, int count, int& record) {
  if (pairs == nullptr || count < 2) return Result::Argument;
  auto line = std::make_unique<LineData>();
  line->lineKind = kind;
  line->header.kind = static_cast<int>(kind);
  for (int i = 0; i < count; ++i) {
    if (!ValidVertex(pairs[2 * i], pairs[2 * i + 1])) return Result::Argument;
    line->vertices.push_back({pairs[2 * i], pairs[2 * i + 1]});
  }
  // Only vertical lines hold station and elevation pairs; a plan line holds x and y and may run in
  // either direction.
  if (kind == LineKind::Vertical && !StationsRise(line->vertices)) return Result::Argument;
  // Curves run parallel to the vertices, one for each, and start out as "no curve". Methods that
  // add vertices must keep the two the same length, since HalfLength indexes curves by vertex.
  line->curves.resize(line->vertices.size());
  return AddPolyline(layer, std::move(line), record);
}

Result Context::AddPolyline(int layer, std::unique_ptr<LineData> line, int& record) {
  if (Result r = CheckNewRecord(layer, RecordKind::Polyline); r != Result::Ok) return r;
  Record polyline;
  polyline.kind = RecordKind::Polyline;
  polyline.layer = layer;
  polyline.line = std::move(line);
  record = AddRecord(std::move(polyline));
  return Result::Ok;
}

LineData* Context::GetPolyline(int record) {
  Record* r = GetRecord(record);
  return r != nullptr && r->kind == RecordKind::Polyline ? r->line.get() : nullptr;
}

Result Context::InsertVertex(int record, int index, double a, double b) {
  LineData* line = GetPolyline(record);
  if (line == nullptr) return Result::NotFound;
  // The index is 1-based and names the place the new vertex takes: for three vertices, 1 puts it
  // first and 4 appends it.
  if (index < 1 || static_cast<std::size_t>(index) > line->vertices.size() + 1 || !ValidVertex(a, b))
    return Result::Argument;
  // The change is tried on a copy, so a vertical line whose stations would no longer rise is
  // refused without being altered.
  auto vertices = line->vertices;
  vertices.insert(vertices.begin() + (index - 1), {a, b});
  if (line->lineKind == LineKind::Vertical && !StationsRise(vertices)) return Result::Argument;
  line->vertices = std::move(vertices);
  line->curves.insert(line->curves.begin() + (index - 1), Curve{});
  Changed();
  return Result::Ok;
}

Result Context::MoveVertex(int record, int index, double a, double b) {
  LineData* line = GetPolyline(record);
  if (line == nullptr) return Result::NotFound;
  if (index < 1 || static_cast<std::size_t>(index) > line->vertices.size() || !ValidVertex(a, b))
    return Result::Argument;
  auto vertices = line->vertices;
  // The curve at this vertex is kept. Its fitted length follows the new position, since it is
  // worked out afresh whenever it is asked for.
  vertices[index - 1] = {a, b};
  if (line->lineKind == LineKind::Vertical && !StationsRise(vertices)) return Result::Argument;
  line->vertices = std::move(vertices);
  Changed();
  return Result::Ok;
}

Result Context::SetCurve(int record, int index, const Curve& curve) {
  LineData* line = GetPolyline(record);
  if (line == nullptr) return Result::NotFound;
  if (line->lineKind != LineKind::Vertical) return Result::Argument;
  if (index < 1 || static_cast<std::size_t>(index) > line->vertices.size()) return Result::Argument;
  if (curve.code != 0 && curve.code != kNoCurve && curve.code != kCurveByLength && curve.code != kCurveByRadius)
    return Result::Argument;
  // Both codes for "no curve" are stored as a default Curve, which drops whatever parameters came
  // with them.
  Curve kept = curve;
  if (kept.code == 0 || kept.code == kNoCurve) {
    kept = Curve{};
  } else {
    for (double p : kept.parameters)
      if (!std::isfinite(p)) return Result::Argument;
    // The first parameter is the length or the radius, depending on the code, and must be above
    // zero. A curve may be set at an end vertex, where HalfLength treats it as absent while the
    // vertex has only one neighbour.
    if (!(kept.parameters[0] > 0)) return Result::Argument;
  }
  line->curves[index - 1] = kept;
  Changed();
  return Result::Ok;
}

namespace {

// Rise over run of the segment that starts at vertex `from`, which must not be the last one.
double Grade(const LineData& line, std::size_t from) {
  const auto& a = line.vertices[from];
  const auto& b = line.vertices[from + 1];
  return (b[1] - a[1]) / (b[0] - a[0]);
}

// The half-length (along the stations) of `curve` at grade point i; 0 without one.
double HalfLength(const LineData& line, std::size_t i, const Curve& curve) {
  // End vertices have a grade on one side only, so a curve there has no length. This also keeps
  // the calls to Grade below in range.
  if (i == 0 || i + 1 >= line.vertices.size()) return 0;
  if (curve.code == kCurveByLength) return curve.parameters[0] / 2;
  // The curve is a parabola whose length is radius times change of grade: a radius of 1000 between
  // grades +0.02 and -0.03 gives 1000 * 0.05 = 50, so half is 25.
  if (curve.code == kCurveByRadius) return curve.parameters[0] * std::fabs(Grade(line, i) - Grade(line, i - 1)) / 2;
  return 0;
}

double HalfLength(const LineData& line, std::size_t i) { return HalfLength(line, i, line.curves[i]); }

}  // namespace

Curve FittedCurve(const LineData& line, std::size_t i) {
  Curve curve = line.curves[i];
  const double half = HalfLength(line, i);
  // Past this line i has a neighbour on both sides, because HalfLength is 0 at the ends; the
  // accesses at i - 1 and i + 1 rely on it.
  if (half <= 0) return curve;
  double fitted = half;
  // The neighbours count with their stored half-lengths, not their fitted ones, so the result
  // doesn't depend on the order in which vertices are fitted.
  const double before = half + HalfLength(line, i - 1), gapBefore = line.vertices[i][0] - line.vertices[i - 1][0];
  const double after = half + HalfLength(line, i + 1), gapAfter = line.vertices[i + 1][0] - line.vertices[i][0];
  if (before > gapBefore) fitted = std::min(fitted, half * gapBefore / before);
  if (after > gapAfter) fitted = std::min(fitted, half * gapAfter / after);
  // Turns the half-length back into the parameter the code expects, a length or a radius. The
  // division is sound because a radius curve with equal grades has half-length 0 and has already
  // returned.
  if (fitted < half)
    curve.parameters[0] = curve.code == kCurveByLength
                              ? 2 * fitted
                              : 2 * fitted / std::fabs(Grade(line, i) - Grade(line, i - 1));
  return curve;
}

double FittedHalfLength(const LineData& line, std::size_t i) { return HalfLength(line, i, FittedCurve(line, i)); }

// Turns a vertical line into plain station and elevation points, with each curve replaced by 17
// points on its parabola. The grade point itself is not on the curve, so it is left out there. Two
// curves that meet can give the shared point twice.
std::vector<std::array<double, 2>> ProfilePoints(const LineData& line) {
  std::vector<std::array<double, 2>> points;
  for (std::size_t i = 0; i < line.vertices.size(); ++i) {
    const Curve curve = FittedCurve(line, i);
    const double half = HalfLength(line, i, curve);
    if (half <= 0) {
      points.push_back(line.vertices[i]);
      continue;
    }
    const double g1 = Grade(line, i - 1), g2 = Grade(line, i);
    // The curve starts half its length before the grade point, on the incoming grade. For a grade
    // point at station 100 and elevation 10 with half 20 and grades +0.02 and -0.03, it runs from
    // (80, 9.6) to (120, 9.4).
    const double startStation = line.vertices[i][0] - half, startElevation = line.vertices[i][1] - g1 * half;
    constexpr int kChords = 16;
    for (int k = 0; k <= kChords; ++k) {
      const double u = 2 * half * k / kChords;
      // The grade changes evenly from g1 to g2 over the length 2 * half. In the example above, the
      // middle at u = 20 gives 9.6 + 0.4 - 0.05 * 400 / 80 = 9.75, a quarter below the grade
      // point.
      points.push_back({startStation + u, startElevation + g1 * u + (g2 - g1) * u * u / (4 * half)});
    }
  }
  return points;
}

Result Context::DeleteRecords(const int* records, int count) {
  if (records == nullptr || count < 1) return Result::Argument;
  // The whole list is checked first, so one unknown number means nothing is deleted.
  for (int i = 0; i < count; ++i)
    if (GetRecord(records[i]) == nullptr) return Result::NotFound;
  for (int i = 0; i < count; ++i)
    if (GetRecord(records[i]) != nullptr) Kill(records[i]);  // a number given twice goes once
  return Result::Ok;
}

// Fills only the fields that suit the kind; the rest keep the defaults of RecordInfo. The record
// must be live, as sets and polylines read their line data.
RecordInfo Context::Info(const Record& record) const {
  RecordInfo info;
  info.kind = static_cast<int>(record.kind);
  info.layer = record.layer;
  info.code = record.code;
  info.flags = record.flags;
  switch (record.kind) {
    case RecordKind::Point:
      info.count = 1;
      info.number = record.number;
      break;
    case RecordKind::Set:
      info.count = static_cast<int>(record.line->members.size());
      info.smooth = record.line->smooth;
      break;
    case RecordKind::Polyline:
      info.count = static_cast<int>(record.line->vertices.size());
      info.lineKind = static_cast<int>(record.line->lineKind);
      break;
  }
  return info;
}

Result Context::SetName(int record, std::string_view name) {
  if (GetRecord(record) == nullptr) return Result::NotFound;
  if (name.size() > kRecordNameMax || name.find('\0') != std::string_view::npos) return Result::Argument;
  // An empty name removes the entry, so m_names holds no empty strings and Name() returns an empty
  // view for an unnamed record.
  if (name.empty())
    m_names.erase(record);
  else
    m_names[record] = std::string(name);
  return Result::Ok;
}

// The view points into the stored string, so it must not be kept past a rename or the deletion of
// the record.
std::string_view Context::Name(int record) const {
  auto it = m_names.find(record);
  return it == m_names.end() ? std::string_view() : std::string_view(it->second);
}

// ---- engine polylines ------------------------------------------------------------------------

int Context::NewSarnic(std::unique_ptr<sarnic::Chain> chain) {
  // The limit is set before the chain is handed over, so it holds from the first edit. Handle 0
  // means the chain could not be registered, and it is then not listed.
  chain->SetNodeLimit(m_limits.third);
  const int handle = sarnic::NewChain(std::move(chain));
  if (handle != 0) m_sarnics.push_back(handle);
  return handle;
}

sarnic::Chain* Context::GetSarnic(int handle) const {
  // Chain handles are shared by the process, so this looks in the context's own list first; a
  // handle that belongs to another context gives null.
  if (handle == 0 || std::find(m_sarnics.begin(), m_sarnics.end(), handle) == m_sarnics.end()) return nullptr;
  return sarnic::FindChain(handle);
}

Result Context::DeleteSarnic(int handle) {
  auto it = std::find(m_sarnics.begin(), m_sarnics.end(), handle);
  if (handle == 0 || it == m_sarnics.end()) return Result::NotFound;
  m_sarnics.erase(it);
  sarnic::DeleteChain(handle);
  return Result::Ok;
}

// Stores a chain as a plan polyline, either as a new record or in place of an existing one.
// Replacing keeps the record number, layer and name, and the layer argument is then not used.
Result Context::SarnicToRecord(const sarnic::Chain& chain, int layer, int replace, int& record) {
  if (chain.Nodes().size() < 2) return Result::Argument;
  auto line = std::make_unique<LineData>();
  line->lineKind = LineKind::Plan;
  line->header.start = chain.StartStation();
  for (const sarnic::Node& node : chain.Nodes()) line->vertices.push_back({node.x, node.y});
  line->curves.resize(line->vertices.size());
  // The record keeps its own copy, so later edits to the live chain, or its deletion, don't reach
  // the stored polyline.
  line->chain = std::make_shared<const sarnic::Chain>(chain);
  if (replace > 0) {
    Record* old = GetRecord(replace);
    if (old == nullptr || old->kind != RecordKind::Polyline || old->line->lineKind != LineKind::Plan)
      return Result::NotFound;
    old->line = std::move(line);
    record = replace;
    Changed();
    return Result::Ok;
  }
  return AddPolyline(layer, std::move(line), record);
}

// ---- terrain-model networks -------------------------------------------------------------------

void Context::DropNetwork(std::size_t slot) {
  Network* network = m_networks[slot].get();
  if (network == nullptr) return;
  // An entry is cleared only if it still names this slot; a point that another network has claimed
  // since keeps its newer link.
  for (int number : network->points)
    if (m_pointNetwork[number - 1] == static_cast<int>(slot) + 1) m_pointNetwork[number - 1] = 0;
  // The handle goes before the object is freed, so the process table doesn't hold a dangling
  // pointer.
  ProcessHandleTable().Remove(static_cast<std::uint32_t>(network->handle), kNetworkKind);
  m_networks[slot].reset();
}

// Builds or refreshes the network of a layer and returns its handle. There is at most one network
// for a layer. When linking fails, the previous network, its handle and the point maps are left as
// they were.
Result Context::DtmLink(int layer, int& handle) {
  if (GetLayer(layer) == nullptr) return Result::NotFound;
  std::size_t slot = 0;
  while (slot < m_networks.size() && !(m_networks[slot] && m_networks[slot]->layer == layer)) ++slot;
  // Linking is deterministic: a layer whose source has not changed since it was linked keeps
  // its network (a volume links the same layers several times).
  auto source = std::make_unique<const LinkSource>(SourceOf(std::as_const(*this), layer));
  const bool unchanged = slot < m_networks.size() && m_networks[slot]->source && *m_networks[slot]->source == *source;
  auto network = std::make_unique<Network>();
  network->layer = layer;
  if (unchanged) {
    // The same network under the same handle.
  } else if (Result r = LinkLayer(*this, layer, *network, std::move(source)); r != Result::Ok) {
    return r;
  } else if (slot < m_networks.size()) {
    // Linked again: the network keeps its object, so its handle stays.
    Network& old = *m_networks[slot];
    // Points of the old network may be missing from the new one, so their links are cleared before
    // the list is overwritten.
    for (int number : old.points) m_pointNetwork[number - 1] = 0;
    // The handle must be copied first, because the move below overwrites the whole object, handle
    // included. The table points at the object's address, which the move leaves the same.
    network->handle = old.handle;
    old = std::move(*network);
  } else {
    slot = 0;
    while (slot < m_networks.size() && m_networks[slot]) ++slot;
    if (slot == m_networks.size()) m_networks.emplace_back();
    // Registering before the move into m_networks is fine, since moving a unique_ptr doesn't
    // change the address of the network.
    const std::uint32_t h = ProcessHandleTable().Add(network.get(), kNetworkKind);
    if (h == 0) return Result::Limit;
    network->handle = static_cast<int>(h);
    m_networks[slot] = std::move(network);
  }
  const Network& made = *m_networks[slot];
  // The maps are indexed by point number minus one. m_pointNetwork holds slot plus one, with 0 for
  // none, so a point in slot 0 is stored as 1; m_pointLocal holds the point's index within the
  // network.
  m_pointNetwork.resize(m_pointRecords.size(), 0);
  m_pointLocal.resize(m_pointRecords.size(), -1);
  for (std::size_t local = 0; local < made.points.size(); ++local) {
    m_pointNetwork[made.points[local] - 1] = static_cast<int>(slot) + 1;
    m_pointLocal[made.points[local] - 1] = static_cast<int>(local);
  }
  handle = made.handle;
  return Result::Ok;
}

const Network* Context::NetworkByHandle(int handle) const {
  auto* network = static_cast<const Network*>(ProcessHandleTable().Get(static_cast<std::uint32_t>(handle), kNetworkKind));
  if (network == nullptr) return nullptr;
  // The table covers the whole process, so a handle can be valid and still belong to another
  // context; only a network owned here is returned.
  for (const auto& own : m_networks)
    if (own.get() == network) return network;
  return nullptr;
}

const Network* Context::NetworkOfLayer(int layer) const {
  for (const auto& network : m_networks)
    if (network && network->layer == layer) return network.get();
  return nullptr;
}

const Network* Context::NetworkOfPoint(int number, int& local) const {
  if (number < 1 || static_cast<std::size_t>(number) > m_pointNetwork.size()) return nullptr;
  const int slot = m_pointNetwork[number - 1];
  // The local index is written only when a network is found, so the caller must test the result
  // before using it.
  if (slot == 0) return nullptr;
  local = m_pointLocal[number - 1];
  return m_networks[slot - 1].get();
}

Result Context::SetPointRef(int number, int ref) {
  const int record = PointRecordOfNumber(number);
  if (record == 0) return Result::NotFound;
  // References are stored only once one is set, and the vector then grows to cover the existing
  // points. GetPointRef gives 0 for numbers beyond its end.
  if (m_pointRefs.size() < m_pointRecords.size()) m_pointRefs.resize(m_pointRecords.size(), 0);
  m_pointRefs[number - 1] = ref;
  return Result::Ok;
}

Result Context::GetPointRef(int number, int& ref) const {
  if (PointRecordOfNumber(number) == 0) return Result::NotFound;
  ref = static_cast<std::size_t>(number) <= m_pointRefs.size() ? m_pointRefs[number - 1] : 0;
  return Result::Ok;
}

Result Context::InsertSetMember(int set, int position, int point) {
  Record* r = GetRecord(set);
  if (r == nullptr || r->kind != RecordKind::Set) return Result::NotFound;
  if (GetPoint(point) == nullptr) return Result::NotFound;
  auto& members = r->line->members;
  if (position < 0 || static_cast<std::size_t>(position) >= members.size()) return Result::Argument;
  // The position is 0-based and names the member the point goes after: position 0 with point 9
  // turns {5, 8} into {5, 9, 8}. Nothing can be put before the first member this way.
  members.insert(members.begin() + position + 1, point);
  return Result::Ok;
}

// ---- isopachs, marks and selections ----------------------------------------------------------

void Context::SetIsopach(int layer, std::unique_ptr<Isopach> isopach) {
  // Replaces an earlier isopach of the layer and frees it; the layer becomes the most recent one.
  m_isopachs[layer] = std::move(isopach);
  m_lastIsopach = layer;
}

const Isopach* Context::IsopachOf(int layer) const {
  auto found = m_isopachs.find(layer);
  return found == m_isopachs.end() ? nullptr : found->second.get();
}

Result Context::LayerAt(int index, int& made) {
  // An index of -1 asks for a new layer in the first free slot. A layer that exists is returned as
  // it is, and an empty slot gets a layer made at exactly that index.
  if (index >= kMaxLayers || index < -1) return Result::Argument;
  if (index >= 0 && GetLayer(index) != nullptr) {
    made = index;
    return Result::Ok;
  }
  // A name of its own: "ISOPACH <n>", the first number not taken.
  std::string name;
  int found = 0;
  // The loop ends because there are finitely many layers to take names.
  for (int n = 1;; ++n) {
    name = "ISOPACH " + std::to_string(n);
    if (FindLayer(name, found) != Result::Ok) break;
  }
  if (index < 0) return NewLayer(name, {}, made);
  // Slots skipped by the growth are null, which reads as "no layer": with 2 layers and index 5,
  // slots 2 to 4 stay free for NewLayer.
  if (static_cast<std::size_t>(index) >= m_layers.size()) m_layers.resize(index + 1);
  m_layers[index] = std::make_unique<Layer>(Layer{name, {}});
  made = index;
  return Result::Ok;
}

Result Context::SetMark(int record, int mark) {
  Record* r = GetRecord(record);
  if (r == nullptr) return Result::NotFound;
  // One mark is set for each call, and marks already on the record stay.
  if (mark != kMarkA && mark != kMarkB) return Result::Argument;
  r->flags |= mark;
  return Result::Ok;
}

void Context::ClearMarks(int marks) {
  // Clears the given bits on every record, dead ones too; flags outside `marks` are kept.
  for (Record& r : m_records) r.flags &= ~marks;
}

int Context::NewSelection() {
  const int set = m_nextSelection++;
  // Indexing creates the empty entry. It is given its size when Selection() is first called.
  m_selections[set];
  return set;
}

Result Context::FreeSelection(int set) {
  // Selection 0 is the standing one that TakeProject sets up again, so it can't be freed.
  if (set == 0) return Result::Argument;
  return m_selections.erase(set) == 1 ? Result::Ok : Result::NotFound;
}

std::vector<std::uint8_t>* Context::Selection(int set) {
  auto found = m_selections.find(set);
  if (found == m_selections.end()) return nullptr;
  // One byte for each record, at record number minus one. Growing here picks up records added
  // since the last call, as not selected. The pointer is good until the selection is freed or the
  // project replaced.
  found->second.resize(m_records.size(), 0);
  return &found->second;
}

// ---- alignment stores ------------------------------------------------------------------------

Result Context::CheckAlignmentRecord(AlignmentStore store, int record, int except) const {
  // Alignments are found by name, so the polyline must have one, and it must be unique within its
  // store; the two stores may share a name. The entry at `except` is passed over, so an entry
  // being edited doesn't clash with itself.
  const Record* r = GetRecord(record);
  if (r == nullptr || r->kind != RecordKind::Polyline) return Result::NotFound;
  const LineKind wanted = store == AlignmentStore::Horizontal ? LineKind::Plan : LineKind::Vertical;
  if (r->line->lineKind != wanted) return Result::Argument;
  const std::string_view name = Name(record);
  if (name.empty()) return Result::Argument;
  for (const auto& [index, entry] : Store(store))
    if (index != except && Name(entry.record) == name) return Result::Exists;
  return Result::Ok;
}

Result Context::SaveAlignment(AlignmentStore store, int record, double start, int& index) {
  if (!IsSetValue(start)) return Result::Argument;
  if (Result r = CheckAlignmentRecord(store, record, -1); r != Result::Ok) return r;
  // Both stores draw on one counter, so an index is not used in both, and indices of removed
  // entries are not given out again.
  index = m_nextAlignment++;
  Store(store)[index] = {record, start, {}, nullptr, 0};
  Changed();
  return Result::Ok;
}

Result Context::EditAlignment(AlignmentStore store, int index, int record, double start) {
  auto& entries = Store(store);
  auto it = entries.find(index);
  if (it == entries.end()) return Result::NotFound;
  if (!IsSetValue(start)) return Result::Argument;
  if (Result r = CheckAlignmentRecord(store, record, index); r != Result::Ok) return r;
  // Only the record and start station change; the other fields of the entry are kept.
  it->second.record = record;
  it->second.start = start;
  Changed();
  return Result::Ok;
}

Result Context::FindAlignment(AlignmentStore store, std::string_view name, int& index) const {
  if (name.empty()) return Result::Argument;
  for (const auto& [i, entry] : Store(store)) {
    if (Name(entry.record) == name) {
      index = i;
      return Result::Ok;
    }
  }
  return Result::NotFound;
}

const StoredAlignment* Context::GetAlignment(AlignmentStore store, int index) const {
  auto it = Store(store).find(index);
  return it == Store(store).end() ? nullptr : &it->second;
}

// Moves the project of `loaded` into this context. The object itself stays, so its handle remains
// valid, and its limits and chains are kept. What is derived or tied to the session, such as
// networks, isopachs and selections, is dropped and not taken over.
void Context::TakeProject(Context& loaded) {
  // DropNetwork reads m_pointNetwork, so it has to run before the maps are cleared.
  for (std::size_t slot = 0; slot < m_networks.size(); ++slot) DropNetwork(slot);
  m_networks.clear();
  m_pointNetwork.clear();
  m_pointLocal.clear();
  m_pointRefs.clear();
  m_isopachs.clear();
  m_lastIsopach = -1;
  m_linkedLast = 0;
  m_selections = {{0, {}}};
  m_nextSelection = 1;
  m_units = loaded.m_units;
  m_link = loaded.m_link;
  m_layers = std::move(loaded.m_layers);
  m_records = std::move(loaded.m_records);
  m_pointRecords = std::move(loaded.m_pointRecords);
  m_names = std::move(loaded.m_names);
  m_horizontal = std::move(loaded.m_horizontal);
  m_vertical = std::move(loaded.m_vertical);
  m_nextAlignment = loaded.m_nextAlignment;
  m_livePoints = loaded.m_livePoints;
  m_liveOthers = loaded.m_liveOthers;
  m_roads = std::move(loaded.m_roads);
  m_shapeGroups = std::move(loaded.m_shapeGroups);
  m_sectionSettings = loaded.m_sectionSettings;
  m_openRoad = -1;
  m_variables = std::move(loaded.m_variables);
  m_cogo = loaded.m_cogo;
  Changed();
  // The source is left without even layer 0, so it is fit only for destruction. Its counts are
  // zeroed to match its emptied records.
  loaded.m_layers.clear();
  loaded.m_livePoints = loaded.m_liveOthers = 0;
}

void Context::CloseProject() {
  // A fresh context brings its own layer 0, so taking it over gives an empty but usable project.
  // Units, link and cogo settings are copied in first so that they outlast the closed project.
  Context empty;
  empty.m_units = m_units;
  empty.m_link = m_link;
  empty.m_cogo = m_cogo;
  TakeProject(empty);
}

// ---- the process's contexts ------------------------------------------------------------------

namespace {

constexpr std::uint32_t kContextKind = 0x44450001;

// Contexts are owned here, while the handle table holds plain pointers to them. A current handle
// of 0 means that no context is current.
struct Contexts {
  std::mutex mutex;
  std::unordered_map<std::uint32_t, std::unique_ptr<Context>> owned;
  std::uint32_t current = 0;
};

Contexts& TheContexts() {
  static Contexts* contexts = new Contexts;  // never destroyed, as the handle table
  return *contexts;
}

Context* Find(std::uint32_t handle) {
  return static_cast<Context*>(ProcessHandleTable().Get(handle, kContextKind));
}

}  // namespace

// The lock is held for as long as the returned object lives. The mutex is not recursive, so a
// thread that already holds it must not call this again.
std::unique_lock<std::mutex> Engine::Lock() { return std::unique_lock(TheContexts().mutex); }

Result Engine::Create(int& handle) {
  auto context = std::make_unique<Context>();
  // The table gets the address before ownership moves into the map, which leaves the address
  // unchanged. If no handle can be had, the new context is freed on return and the current one
  // stays.
  const std::uint32_t h = ProcessHandleTable().Add(context.get(), kContextKind);
  if (h == 0) return Result::Limit;
  TheContexts().owned[h] = std::move(context);
  TheContexts().current = h;
  handle = static_cast<int>(h);
  return Result::Ok;
}

Result Engine::Destroy(int handle) {
  const auto h = static_cast<std::uint32_t>(handle);
  // The handle is taken out of the table before the context is destroyed, so a lookup can't reach
  // a dead object. An unknown handle stops here with nothing changed.
  if (ProcessHandleTable().Remove(h, kContextKind) == nullptr) return Result::NotFound;
  TheContexts().owned.erase(h);
  if (TheContexts().current == h) TheContexts().current = 0;
  return Result::Ok;
}

Result Engine::MakeCurrent(int handle) {
  const auto h = static_cast<std::uint32_t>(handle);
  // The handle is checked first, so a bad one leaves the current context in place.
  if (Find(h) == nullptr) return Result::NotFound;
  TheContexts().current = h;
  return Result::Ok;
}

Context* Engine::Current() { return Find(TheContexts().current); }

int Engine::CurrentHandle() { return static_cast<int>(TheContexts().current); }

}  // namespace marvek::designengine
