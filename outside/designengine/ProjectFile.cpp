/*
 * Turns an engine context into the bytes of a project file and back: a fixed-size header with a
 * tag, a version and sizing words, then an XML body. ProjectIo::Write has a ProjectWriter walk the
 * context into an XML tree; ProjectIo::Read checks the header, parses the body and hands the tree
 * to a ProjectReader. The reader fills the context in a set order, from sizes and settings to
 * layers, records, alignments, shapes and roads, since later parts are checked against earlier
 * ones. Its methods share one result that keeps the first fault, and a fault can leave the context
 * partly filled.
 */
#include "outside/designengine/ProjectFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

#include "outside/designengine/Alignments.h"
#include "outside/sarnic/Chain.h"

namespace marvek::designengine {

namespace {

constexpr char kTag[] = "MARVEK ENGINE PROJECT";
// Written twice, in the header's tag and as the root element's `version`. The reader accepts only
// an exact match in both places.
constexpr int kVersion = 1;
// Bytes the tag field takes up. The tag text is 23 characters long at version 1, so 41 zero bytes
// follow it, and the sizing words start right after the field.
constexpr std::size_t kTagSize = 64;

// The header's first text: the tag and the version.
std::string TagText() {
  std::string tag(kTag);
  tag += ' ';
  tag += std::to_string(kVersion);
  return tag;
}
// Record slots a file may declare per byte of its own: deleted records leave gaps, but a file
// cannot make the reader allocate more than this many times its size.
constexpr std::size_t kSlotsPerByte = 8;

using sarnic::Chain;
using sarnic::Node;
using sarnic::Segment;

// ---- writing -----------------------------------------------------------------------------------

std::string Number(double value) {
  // to_chars without a precision gives the shortest text that reads back as the same double (0.1
  // stays "0.1") and ignores the locale. ChainNodes depends on this when it compares the ends of
  // neighbouring elements exactly. The longest such text has 24 characters, so the buffer holds
  // it.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// Joins values with single spaces and none at the ends, which is the form Split takes apart again.
// An empty container gives an empty text, and Split turns that back into no values.
template <class Values>
std::string Numbers(const Values& values) {
  std::string text;
  for (const auto& v : values) {
    if (!text.empty()) text += ' ';
    // `v` is a const reference, and is_floating_point is false for reference types, so the type
    // must be decayed first. Without that, doubles would go through to_string and keep just six
    // decimals.
    if constexpr (std::is_floating_point_v<std::decay_t<decltype(v)>>)
      text += Number(v);
    else
      text += std::to_string(v);
  }
  return text;
}

void Set(pugi::xml_node node, const char* name, const std::string& value) { node.append_attribute(name) = value.c_str(); }
void Set(pugi::xml_node node, const char* name, double value) { Set(node, name, Number(value)); }
void Set(pugi::xml_node node, const char* name, int value) { node.append_attribute(name) = value; }

// A point as LandXML writes it: northing, easting, and the elevation when there is one.
void PointText(pugi::xml_node parent, const char* name, double x, double y, double z = kEngineNull) {
  // Northing comes first, so y is written before x, and ProjectReader::Point swaps them back. An
  // elevation equal to the engine's null is left out, and a text of two numbers reads back as that
  // null.
  std::string text = Number(y) + " " + Number(x);
  if (z != kEngineNull) text += " " + Number(z);
  parent.append_child(name).text() = text.c_str();
}

}  // namespace

// Builds the XML tree from a context it holds by reference, so the context must outlive the
// writer. Bytes drives the other methods, which each append to the node they are given. Plain
// records and alignments go through the same attribute and geometry methods, so the reader can
// read both with its one Record method.
class ProjectWriter {
 public:
  explicit ProjectWriter(const Context& c) : m_c(c) {}
  std::string Bytes();

 private:
  void RecordAttributes(pugi::xml_node node, int id, const Record& r);
  void PlanGeometry(pugi::xml_node node, const LineData& line);
  void ChainGeometry(pugi::xml_node geometry, const sarnic::Chain& chain);
  void ProfileGeometry(pugi::xml_node node, const LineData& line);
  void Record(pugi::xml_node records, int id, const Record& r);
  const Context& m_c;
};

// Inside the class the plain name Record finds the method, so the type has to be written with its
// namespace.
void ProjectWriter::RecordAttributes(pugi::xml_node node, int id, const designengine::Record& r) {
  Set(node, "id", id);
  Set(node, "layer", r.layer);
  Set(node, "code", r.code);
  Set(node, "flags", r.flags);
  // A nameless record gets no `name` attribute, and the reader takes a missing one as an empty
  // name.
  if (!m_c.Name(id).empty()) Set(node, "name", std::string(m_c.Name(id)));
  // The header's first value is not written here. The reader takes it from the `kind` attribute,
  // which the callers of this method must add for a polyline.
  if (r.kind == RecordKind::Polyline) {
    Set(node, "headerStart", r.line->header.start);
    Set(node, "headerSecond", r.line->header.second);
  }
}

void ProjectWriter::PlanGeometry(pugi::xml_node node, const LineData& line) {
  pugi::xml_node geometry = node.append_child("CoordGeom");
  if (!line.chain) {
    Set(geometry, "source", std::string("vertices"));
    // Each pair of neighbouring vertices makes one Line, so 4 vertices give 3 elements. The inner
    // vertices appear twice, as one End and the next Start, and the reader refuses the geometry
    // unless both are equal.
    for (std::size_t i = 1; i < line.vertices.size(); ++i) {
      pugi::xml_node element = geometry.append_child("Line");
      PointText(element, "Start", line.vertices[i - 1][0], line.vertices[i - 1][1]);
      PointText(element, "End", line.vertices[i][0], line.vertices[i][1]);
    }
    return;
  }
  // The vertices are not written beside a chain, because the reader makes them again from the
  // chain's nodes.
  Set(geometry, "source", std::string("chain"));
  ChainGeometry(geometry, *line.chain);
}

void ProjectWriter::ChainGeometry(pugi::xml_node geometry, const sarnic::Chain& chain) {
  const auto& nodes = chain.Nodes();
  // An empty chain leaves the element without children or stations. RestoreChain asks for
  // `staStart` only when there are nodes, so this reads back as an empty chain.
  if (nodes.empty()) return;
  auto identity = [](pugi::xml_node node, const Node& n, const char* key, const char* flags, const char* label) {
    Set(node, key, n.key);
    // Flags of 0 and empty labels are left out to match what the reader assumes when they are
    // missing. The key is written even when it is 0, since a missing key would be replaced by the
    // node's place in the chain.
    if (n.flags != 0) Set(node, flags, n.flags);
    if (!n.label.empty()) Set(node, label, n.label);
  };
  Set(geometry, "staStart", chain.StartStation());
  // The elements below carry the station of the node they leave, so the last node's station would
  // otherwise be lost. The first node likewise has no element arriving at it, so its key, flags
  // and label go on the geometry.
  Set(geometry, "staEnd", nodes.back().station);
  identity(geometry, nodes.front(), "startKey", "startFlags", "startLabel");
  // One node makes no segment, so its position is written as a Start directly under the geometry,
  // a form ChainNodes treats separately.
  if (nodes.size() == 1) PointText(geometry, "Start", nodes[0].x, nodes[0].y, nodes[0].z);
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const Node& a = nodes[i - 1];
    const Node& b = nodes[i];
    const char* kind = b.arriving == Segment::Arc ? "Curve" : b.arriving == Segment::Spiral ? "Spiral" : "Line";
    pugi::xml_node element = geometry.append_child(kind);
    Set(element, "staStart", a.station);
    // An element describes the segment arriving at node b: the length, turn, centre and curvatures
    // are b's, while the station is a's. Three nodes give two elements, the first with the station
    // of node 0 and the length held by node 1.
    Set(element, "length", b.length);
    identity(element, b, "key", "flags", "label");
    if (b.arriving != Segment::Line) Set(element, "rot", std::string(b.turn > 0 ? "cw" : "ccw"));
    // Derived from the start point and the centre. The reader rebuilds the arc from Center and
    // `rot` and does not look at this value.
    if (b.arriving == Segment::Arc) Set(element, "radius", std::hypot(a.x - b.cx, a.y - b.cy));
    if (b.arriving == Segment::Spiral) {
      // A curvature of 0.125 gives a radius of 8, and one of 0 gives "INF" instead of a division
      // by zero. The radii are not read back; the curvatures written below are, so nothing is lost
      // by the inversion.
      auto radius = [](double k) { return k > 0 ? Number(1 / k) : std::string("INF"); };
      Set(element, "radiusStart", radius(b.k1));
      Set(element, "radiusEnd", radius(b.k2));
      Set(element, "curvatureStart", b.k1);
      Set(element, "curvatureEnd", b.k2);
      Set(element, "dirStart", b.azimuth);
      Set(element, "spiType", std::string("clothoid"));
    }
    PointText(element, "Start", a.x, a.y, a.z);
    if (b.arriving == Segment::Arc) PointText(element, "Center", b.cx, b.cy);
    PointText(element, "End", b.x, b.y, b.z);
  }
}

void ProjectWriter::ProfileGeometry(pugi::xml_node node, const LineData& line) {
  // `curves` runs parallel to `vertices`, so it needs an entry for each vertex, even those without
  // a curve. The element's name is what carries the curve code, and the reader sets the code from
  // it.
  for (std::size_t i = 0; i < line.vertices.size(); ++i) {
    const Curve& curve = line.curves[i];
    const char* kind = curve.code == kCurveByLength ? "ParaCurve" : curve.code == kCurveByRadius ? "CircCurve" : "PVI";
    pugi::xml_node point = node.append_child(kind);
    if (curve.code != kNoCurve) {
      // Repeats the first parameter under a telling name. The reader takes the curve from
      // `parameters` alone, so a change to this attribute by itself has no effect on reading.
      Set(point, curve.code == kCurveByLength ? "length" : "radius", curve.parameters[0]);
      Set(point, "parameters", Numbers(curve.parameters));
    }
    // The two values keep their stored order here, unlike PointText, which puts y before x.
    point.text() = (Number(line.vertices[i][0]) + " " + Number(line.vertices[i][1])).c_str();
  }
}

void ProjectWriter::Record(pugi::xml_node records, int id, const designengine::Record& r) {
  switch (r.kind) {
    case RecordKind::Point: {
      pugi::xml_node point = records.append_child("Point");
      RecordAttributes(point, id, r);
      Set(point, "number", r.number);
      // Stored as x, y, z, not northing first, and with three numbers every time: a missing
      // elevation is written as the engine's null value itself. The reader requires all three but
      // tests only x and y for being set.
      Set(point, "coordinates", Numbers(std::array<double, 3>{r.x, r.y, r.z}));
      break;
    }
    case RecordKind::Set: {
      pugi::xml_node set = records.append_child("Set");
      RecordAttributes(set, id, r);
      Set(set, "smooth", r.line->smooth);
      // Members are record numbers, not point numbers, which is why the reader checks them against
      // the record slots.
      Set(set, "members", Numbers(r.line->members));
      break;
    }
    case RecordKind::Polyline: {
      pugi::xml_node polyline = records.append_child("Polyline");
      RecordAttributes(polyline, id, r);
      Set(polyline, "kind", static_cast<int>(r.line->lineKind));
      if (r.line->lineKind == LineKind::Plan)
        PlanGeometry(polyline, *r.line);
      else
        ProfileGeometry(polyline, *r.line);
      break;
    }
  }
}

std::string ProjectWriter::Bytes() {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("EngineProject");
  Set(root, "version", kVersion);
  // Counts all slots, including those of deleted records, because the ids written below are slot
  // numbers. With 10 slots and 3 deleted this is 10 although 7 records follow. The reader sizes
  // its tables from this and the next count before it reads a record.
  Set(root, "records", m_c.RecordCount());
  Set(root, "pointNumbers", static_cast<int>(m_c.m_pointRecords.size()));
  Set(root, "nextAlignment", m_c.m_nextAlignment);

  const Units& u = m_c.m_units;
  pugi::xml_node units = root.append_child("Units");
  Set(units, "units", u.units);
  Set(units, "second", u.second);
  Set(units, "third", u.third);
  Set(units, "linear", u.metresPerFoot);
  Set(units, "secondFactor", u.secondFactor);
  Set(units, "thirdFactor", u.thirdFactor);

  pugi::xml_node link = root.append_child("LinkSettings");
  Set(link, "doubles", Numbers(m_c.m_link.doubles));
  Set(link, "integers", Numbers(m_c.m_link.integers));
  // The texts have no index of their own: their order in the file is their place, so empty ones
  // must be written too.
  for (const std::string& text : m_c.m_link.texts) Set(link.append_child("Text"), "value", text);

  pugi::xml_node cogo = root.append_child("CogoSettings");
  Set(cogo, "first", m_c.m_cogo.first);
  Set(cogo, "values", Numbers(m_c.m_cogo.values));

  pugi::xml_node variables = root.append_child("ProjectVariables");
  for (const auto& [name, variable] : m_c.m_variables) {
    pugi::xml_node v = variables.append_child("Variable");
    Set(v, "name", name);
    Set(v, "type", variable.type);
    Set(v, "value", variable.value);
  }

  pugi::xml_node layers = root.append_child("Layers");
  for (std::size_t i = 0; i < m_c.m_layers.size(); ++i) {
    // Unused layer numbers are skipped, and `index` keeps the numbers of the rest. The rising
    // order of this loop matters, since the reader refuses an index at or below one it has already
    // read.
    if (!m_c.m_layers[i]) continue;
    pugi::xml_node layer = layers.append_child("Layer");
    Set(layer, "index", static_cast<int>(i));
    Set(layer, "name", m_c.m_layers[i]->name);
    Set(layer, "attributes", Numbers(m_c.m_layers[i]->attributes));
  }

  // Records that are alignments are written as their alignments, the others as records.
  std::set<int> aligned;
  // Collects the records of both stores so that the loop below passes over them. Written in both
  // places, such a record would find its slot already live on reading, and the whole file would be
  // refused.
  for (const auto* store : {&m_c.m_horizontal, &m_c.m_vertical})
    for (const auto& [index, entry] : *store) aligned.insert(entry.record);
  pugi::xml_node records = root.append_child("Records");
  for (int id = 1; id <= m_c.RecordCount(); ++id) {
    const designengine::Record* r = m_c.GetRecord(id);
    if (r != nullptr && aligned.count(id) == 0) Record(records, id, *r);
  }

  pugi::xml_node alignments = root.append_child("Alignments");
  for (const auto& [index, entry] : m_c.m_horizontal) {
    const designengine::Record& r = *m_c.GetRecord(entry.record);
    pugi::xml_node alignment = alignments.append_child("Alignment");
    Set(alignment, "handle", index);
    // The start belongs to the stored alignment and is separate from the `staStart` on its
    // CoordGeom, which is the chain's own start station. The reader restores each from its own
    // element.
    Set(alignment, "staStart", entry.start);
    RecordAttributes(alignment, entry.record, r);
    Set(alignment, "kind", 0);
    PlanGeometry(alignment, *r.line);
    const StationZones zones(entry.equations);
    for (std::size_t j = 0; j < entry.equations.size(); ++j) {
      pugi::xml_node equation = alignment.append_child("StaEquation");
      Set(equation, "staBack", entry.equations[j].back);
      Set(equation, "staAhead", entry.equations[j].ahead);
      // Worked out from the whole list of equations. The reader takes only `staBack` and
      // `staAhead`.
      Set(equation, "staInternal", zones.EquationLength(j));
    }
  }
  pugi::xml_node profiles = root.append_child("Profiles");
  for (const auto& [index, entry] : m_c.m_vertical) {
    const designengine::Record& r = *m_c.GetRecord(entry.record);
    pugi::xml_node profile = profiles.append_child("Profile").append_child("ProfAlign");
    Set(profile, "handle", index);
    RecordAttributes(profile, entry.record, r);
    // The reader refuses a profile whose kind is not exactly 1, and its Record method also picks
    // ProfileGeometry by this value.
    Set(profile, "kind", 1);
    ProfileGeometry(profile, *r.line);
  }

  pugi::xml_node roads = root.append_child("Roads");
  for (const Road& road : m_c.m_roads) {
    pugi::xml_node node = roads.append_child("Road");
    Set(node, "name", road.name);
    Set(node, "description", road.description);
    Set(node, "alignment", road.alignment);
    for (const Roadway& roadway : road.roadways) {
      pugi::xml_node w = node.append_child("Roadway");
      Set(w, "name", roadway.name);
      Set(w, "alignment", roadway.alignment);
      Set(w, "vertical", roadway.vertical);
      Set(w, "nextTemplate", roadway.nextTemplate);
      for (const RoadTemplate& t : roadway.templates) {
        pugi::xml_node node = w.append_child("Template");
        Set(node, "length", t.length);
        Set(node, "name", t.name);
        Set(node, "number", t.id);
        for (int side = 0; side < 2; ++side)
          for (int slot = 0; slot < kSlots; ++slot) {
            const TemplateSlot& used = t.sides[side][slot];
            // Only used slots are written, each with its side and slot number, and the reader
            // leaves the others in their default state.
            if (!used.used) continue;
            pugi::xml_node n = node.append_child("Slot");
            Set(n, "side", side);
            Set(n, "slot", slot);
            Set(n, "group", used.group);
            Set(n, "shape", used.shape);
            Set(n, "values", Numbers(used.values));
            Set(n, "t1", used.t1);
            Set(n, "t2", used.t2);
            Set(n, "transitions", Numbers(used.transitions));
          }
      }
    }
    for (const RoadSurface& surface : road.surfaces) {
      pugi::xml_node s = node.append_child("Surface");
      Set(s, "layer", surface.layer);
      Set(s, "k", surface.k);
    }
    for (double length : road.sectionLines) Set(node.append_child("CrossSectionLine"), "length", length);
  }

  const SectionSettings& x = m_c.m_sectionSettings;
  pugi::xml_node settings = root.append_child("CrossSectionSettings");
  Set(settings, "first", x.first);
  Set(settings, "left", x.left);
  Set(settings, "right", x.right);
  Set(settings, "values", Numbers(std::array<int, 3>{x.fourth, x.fifth, x.sixth}));
  pugi::xml_node groups = root.append_child("ShapeGroups");
  for (const ShapeGroup& g : m_c.m_shapeGroups) {
    pugi::xml_node group = groups.append_child("ShapeGroup");
    Set(group, "type", g.type);
    Set(group, "name", g.name);
    // The length of the list, dead shapes included, so that the numbers of the live ones keep
    // their place. Five shapes of which 1 and 4 are live give shapes="5" and two Shape elements.
    Set(group, "shapes", static_cast<int>(g.shapes.size()));
    for (std::size_t i = 0; i < g.shapes.size(); ++i) {
      const Shape& shape = g.shapes[i];
      if (!shape.live) continue;
      pugi::xml_node n = group.append_child("Shape");
      Set(n, "number", static_cast<int>(i));
      Set(n, "headerValue", shape.headerValue);
      Set(n, "header", Numbers(shape.header));
      Set(n, "value", shape.value);
      Set(n, "name", shape.name);
      pugi::xml_node geometry = n.append_child("CoordGeom");
      Set(geometry, "source", std::string("chain"));
      ChainGeometry(geometry, *shape.chain);
    }
  }

  std::ostringstream body;
  document.save(body, " ", pugi::format_default, pugi::encoding_utf8);

  // The header: the tag and version, then the sizing words.
  std::string bytes(kProjectHeaderSize, '\0');
  const std::string tag = TagText();
  // The string was made full of zero bytes, so what follows the tag in its field is already zero,
  // as ProjectIo::Read demands.
  std::memcpy(bytes.data(), tag.data(), tag.size());
  // The larger of the limit and the count in use, so the word is never below the number of section
  // lines the context holds.
  const int third = std::max(m_c.m_limits.third, m_c.SectionLineCount());
  const int others = m_c.m_liveOthers + m_c.LibraryObjects();
  const std::uint32_t words[5] = {0, static_cast<std::uint32_t>(m_c.m_livePoints), static_cast<std::uint32_t>(others),
                                  0, static_cast<std::uint32_t>(third)};
  // Writes each word lowest byte first by shifting, so the result does not depend on the machine's
  // byte order. 300 becomes 2C 01 00 00 in hex, and the live point count, word 1, lands at bytes
  // 68 to 71. The header must reach at least byte 84 for all five. ProjectIo::Read does not take
  // anything from these words.
  for (int w = 0; w < 5; ++w)
    for (int b = 0; b < 4; ++b) bytes[kTagSize + 4 * w + b] = static_cast<char>((words[w] >> (8 * b)) & 0xFF);
  return bytes + body.str();
}

namespace {

// ---- reading -----------------------------------------------------------------------------------

template <class T, class Parse>
std::vector<T> Split(std::string_view text, std::size_t most, Parse&& parse, bool& ok) {
  // `ok` reports just one fault, too many values; a bad number is recorded by the parser itself.
  // The count is tested before each parse, so with `most` at 3 the text "1 2 3 4" stops before the
  // 4. Two spaces in a row or one at either end produce an empty piece, which Double and Int
  // refuse.
  std::vector<T> values;
  if (text.empty()) return values;
  std::size_t from = 0;
  while (ok) {
    if (values.size() >= most) {
      ok = false;
      break;
    }
    const std::size_t space = text.find(' ', from);
    values.push_back(parse(text.substr(from, space == std::string_view::npos ? std::string_view::npos : space - from)));
    if (space == std::string_view::npos) break;
    from = space + 1;
  }
  return values;
}

}  // namespace

// Reads the body's elements into a context; the first fault found stops the reading (`m_result`).
class ProjectReader {
 public:
  // `size` is the byte count of the whole file. It serves as a ceiling for lists whose length has
  // no other limit, since a file cannot hold more entries than bytes. The context, the counter and
  // the callback are kept as references and must outlive the reader.
  ProjectReader(Context& c, int& skipped, const std::function<void(int)>& report, std::size_t size)
      : m_c(c), m_skipped(skipped), m_report(report), m_size(size) {}
  Result Read(const pugi::xml_node& root);

 private:
  bool Fail(Result result = Result::Format) {
    // Keeps the first fault, so later ones that merely follow from it do not hide its kind. The
    // result is false every time, which lets a bool method record the fault and leave in one
    // statement.
    if (m_result == Result::Ok) m_result = result;
    return false;
  }
  bool Good() const { return m_result == Result::Ok; }
  void Skip() {
    ++m_skipped;
    if (m_report) m_report(1);
  }
  // Children of `node` that are none of `known` are skipped and reported.
  void SkipUnknown(const pugi::xml_node& node, std::initializer_list<const char*> known);

  std::string_view Text(const pugi::xml_node& node, const char* name, bool required = true);
  double Double(std::string_view text);
  double Double(const pugi::xml_node& node, const char* name) { return Double(Text(node, name)); }
  int Int(std::string_view text, long long lowest = std::numeric_limits<int>::min(),
          long long highest = std::numeric_limits<int>::max());
  int Int(const pugi::xml_node& node, const char* name, long long lowest = std::numeric_limits<int>::min(),
          long long highest = std::numeric_limits<int>::max()) {
    return Int(Text(node, name), lowest, highest);
  }
  // Numbers separated by single spaces; at most `most` of them.
  std::vector<double> Doubles(std::string_view text, std::size_t most);
  std::vector<int> Ints(std::string_view text, std::size_t most);
  // A point's text: northing, easting and, when `withElevation`, an optional elevation.
  bool Point(const pugi::xml_node& node, double& x, double& y, double& z);

  void Settings(const pugi::xml_node& root);
  void Layers(const pugi::xml_node& layers);
  bool Record(const pugi::xml_node& node, RecordKind kind);
  bool RecordCommon(const pugi::xml_node& node, designengine::Record& r, int& id);
  bool ChainNodes(const pugi::xml_node& geometry, bool chained, std::vector<sarnic::Node>& nodes);
  bool RestoreChain(const pugi::xml_node& geometry, std::vector<sarnic::Node> nodes,
                    std::shared_ptr<const sarnic::Chain>& out);
  bool PlanGeometry(const pugi::xml_node& node, LineData& line);
  void ShapesAndSettings(const pugi::xml_node& root);
  bool ProfileGeometry(const pugi::xml_node& node, LineData& line);
  bool Place(int id, designengine::Record r);
  void Alignments(const pugi::xml_node& alignments, const pugi::xml_node& profiles);
  void Roads(const pugi::xml_node& roads);
  void Check();

  Context& m_c;
  int& m_skipped;
  const std::function<void(int)>& m_report;
  std::size_t m_size;
  Result m_result = Result::Ok;
  // Upper bounds for record ids and point numbers. Read must set both and size the tables to match
  // before any record is read, because Record and Place index the tables on the strength of these
  // bounds.
  int m_slots = 0, m_pointNumbers = 0;
  int m_lastId = 0;  // the record read last
};

void ProjectReader::SkipUnknown(const pugi::xml_node& node, std::initializer_list<const char*> known) {
  for (const pugi::xml_node& child : node.children()) {
    // Comments and loose text between elements do not count as skipped.
    if (child.type() != pugi::node_element) continue;
    const bool isKnown = std::any_of(known.begin(), known.end(), [&](const char* k) { return std::strcmp(child.name(), k) == 0; });
    if (!isKnown) Skip();
  }
}

std::string_view ProjectReader::Text(const pugi::xml_node& node, const char* name, bool required) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) {
    // A missing optional attribute looks the same to the caller as an empty one. The view returned
    // otherwise points into the parsed document, so text that is to be kept must be copied into a
    // string.
    if (required) Fail();
    return {};
  }
  return attribute.value();
}

double ProjectReader::Double(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: "12m", " 12" and "+12" all fail. from_chars does accept
  // "inf" and "nan", which is why finiteness is tested as well. Callers get 0 on a fault and must
  // look at Good before relying on the value.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    Fail();
    return 0;
  }
  return value;
}

int ProjectReader::Int(std::string_view text, long long lowest, long long highest) {
  // Parsed in a wider type than the result, so that 3000000000 is seen to be above the highest int
  // and refused instead of wrapping. On a fault the result is 0, which may lie outside the range
  // asked for.
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
    Fail();
    return 0;
  }
  return static_cast<int>(value);
}

std::vector<double> ProjectReader::Doubles(std::string_view text, std::size_t most) {
  bool ok = true;
  auto values = Split<double>(text, most, [this](std::string_view t) { return Double(t); }, ok);
  if (!ok) Fail();
  return values;
}

std::vector<int> ProjectReader::Ints(std::string_view text, std::size_t most) {
  bool ok = true;
  auto values = Split<int>(text, most, [this](std::string_view t) { return Int(t); }, ok);
  if (!ok) Fail();
  return values;
}

bool ProjectReader::Point(const pugi::xml_node& node, double& x, double& y, double& z) {
  if (!node) return Fail();
  const auto values = Doubles(node.text().get(), 3);
  if (!Good() || values.size() < 2) return Fail();
  // Northing is the first number, hence y. This undoes the order PointText writes.
  y = values[0], x = values[1];
  z = values.size() == 3 ? values[2] : kEngineNull;
  return IsSetValue(x) && IsSetValue(y) ? true : Fail();
}

void ProjectReader::Settings(const pugi::xml_node& root) {
  const pugi::xml_node units = root.child("Units");
  const pugi::xml_node link = root.child("LinkSettings");
  const pugi::xml_node cogo = root.child("CogoSettings");
  if (!units || !link || !cogo) {
    Fail();
    return;
  }
  Units& u = m_c.m_units;
  u.units = Int(units, "units", 0, 1);
  u.second = Int(units, "second");
  u.third = Int(units, "third");
  u.metresPerFoot = Double(units, "linear");
  u.secondFactor = Double(units, "secondFactor");
  u.thirdFactor = Double(units, "thirdFactor");
  if (!(u.metresPerFoot > 0)) Fail();
  const auto doubles = Doubles(Text(link, "doubles"), kLinkDoubles);
  const auto integers = Ints(Text(link, "integers"), kLinkIntegers);
  // Doubles and Ints only guard against too many values, so the exact counts are tested here. A
  // shorter list would leave the remaining settings at what the context held before.
  if (!Good() || doubles.size() != kLinkDoubles || integers.size() != kLinkIntegers) {
    Fail();
    return;
  }
  std::copy(doubles.begin(), doubles.end(), m_c.m_link.doubles.begin());
  std::copy(integers.begin(), integers.end(), m_c.m_link.integers.begin());
  std::size_t t = 0;
  for (const pugi::xml_node& text : link.children("Text")) {
    const std::string_view value = Text(text, "value");
    // The count is tested before the text is stored, so an extra Text element cannot write past
    // the array. Too few are caught after the loop.
    if (t >= kLinkTexts || value.size() >= kLinkTextSize) {
      Fail();
      return;
    }
    m_c.m_link.texts[t++] = std::string(value);
  }
  if (t != kLinkTexts) Fail();
  SkipUnknown(link, {"Text"});
  m_c.m_cogo.first = Double(cogo, "first");
  const auto values = Ints(Text(cogo, "values"), kCogoIntegers);
  if (!Good() || values.size() != kCogoIntegers) {
    Fail();
    return;
  }
  std::copy(values.begin(), values.end(), m_c.m_cogo.values.begin());

  // Without a ProjectVariables element pugixml gives an empty node with no children, so the
  // project has no variables and this is not a fault.
  for (const pugi::xml_node& v : root.child("ProjectVariables").children()) {
    if (std::strcmp(v.name(), "Variable") != 0) {
      Skip();
      continue;
    }
    const std::string_view name = Text(v, "name"), value = Text(v, "value");
    const int type = Int(v, "type");
    // The name must be new: a second variable of the same name is a fault and does not replace the
    // first.
    if (!Good() || name.empty() || name.size() > kVariableNameMax || value.size() > kVariableValueMax ||
        m_c.m_variables.count(std::string(name)) != 0) {
      Fail();
      return;
    }
    m_c.m_variables[std::string(name)] = ProjectVariable{type, std::string(value)};
  }
}

void ProjectReader::Layers(const pugi::xml_node& layers) {
  m_c.m_layers.clear();
  // Views into the parsed document, which outlives this call, so the names need not be copied.
  std::set<std::string_view> names;
  for (const pugi::xml_node& node : layers.children()) {
    if (std::strcmp(node.name(), "Layer") != 0) {
      Skip();
      continue;
    }
    const int index = Int(node, "index", 0, kMaxLayers - 1);
    const std::string_view name = Text(node, "name");
    const auto attributes = Ints(Text(node, "attributes"), 7);
    // The insert both tests the name for a repeat and notes it for the layers to come. The last
    // test makes the indices rise: after layers 0 and 3 the list has 4 entries, so the next index
    // must be 4 or more, and entries 1 and 2 stay null.
    if (!Good() || attributes.size() != 7 || name.empty() || name.size() > kLayerNameMax ||
        !names.insert(name).second || static_cast<std::size_t>(index) < m_c.m_layers.size()) {
      Fail();
      return;
    }
    m_c.m_layers.resize(index + 1);
    auto layer = std::make_unique<Layer>();
    layer->name = std::string(name);
    std::copy(attributes.begin(), attributes.end(), layer->attributes.begin());
    m_c.m_layers[index] = std::move(layer);
  }
  // Layer 0 must be in the file. The empty test guards the access to the first entry.
  if (m_c.m_layers.empty() || !m_c.m_layers[0]) Fail();
}

bool ProjectReader::RecordCommon(const pugi::xml_node& node, designengine::Record& r, int& id) {
  id = Int(node, "id", 1, m_slots);
  r.layer = Int(node, "layer", 0, kMaxLayers - 1);
  r.code = Int(node, "code");
  r.flags = Int(node, "flags");
  if (!Good()) return false;
  // Relies on the layers having been read and on the id being within the slots, which Int has just
  // checked. A slot is marked live by Place, so a live one here means that the id occurs twice in
  // the file.
  if (m_c.GetLayer(r.layer) == nullptr || m_c.m_records[id - 1].live) return Fail();
  const std::string_view name = Text(node, "name", false);
  if (name.size() > kRecordNameMax) return Fail();
  if (!name.empty()) m_c.m_names[id] = std::string(name);
  // Lets the `store` function in Alignments learn which slot Record has filled, since Record
  // returns only success or failure.
  m_lastId = id;
  return true;
}

bool ProjectReader::ChainNodes(const pugi::xml_node& geometry, bool chained, std::vector<Node>& nodes) {
  const std::size_t most = static_cast<std::size_t>(std::max(0, m_c.m_limits.third));
  auto identity = [&](const pugi::xml_node& element, Node& n, const char* key, const char* flags, const char* label) {
    if (!chained) return;
    // A chain written without keys numbers its nodes in order.
    const std::string_view k = Text(element, key, false);
    // The new node has not been added yet, so its number is the count plus one: the start node
    // gets 1 and the node at the end of the first element gets 2. A key that is present may not be
    // negative.
    n.key = k.empty() ? static_cast<int>(nodes.size()) + 1 : Int(k, 0);
    const std::string_view f = Text(element, flags, false), l = Text(element, label, false);
    n.flags = f.empty() ? 0 : Int(f);
    if (l.size() > 256) Fail();
    n.label = std::string(l);
  };
  for (const pugi::xml_node& element : geometry.children()) {
    const bool arc = std::strcmp(element.name(), "Curve") == 0, spiral = std::strcmp(element.name(), "Spiral") == 0;
    if (!arc && !spiral && std::strcmp(element.name(), "Line") != 0) {
      // A Start directly under the geometry belongs to the form with one node, handled after the
      // loop, so it is not reported as unknown.
      if (std::strcmp(element.name(), "Start") != 0) Skip();
      continue;
    }
    if ((arc || spiral) && !chained) return Fail();
    // Stops a long list early, while the exact limit is tested after the loop. With a limit of 3,
    // a fourth node is still added and then refused below, and a further element would end the
    // reading here. Both report Limit, not Format.
    if (nodes.size() >= most + 1) return Fail(Result::Limit);
    Node start, end;
    if (!Point(element.child("Start"), start.x, start.y, start.z) || !Point(element.child("End"), end.x, end.y, end.z))
      return false;
    // The first element supplies two nodes, its start and its end, and later ones only their end.
    // Every later start must equal the node before it exactly, elevation included.
    if (nodes.empty()) {
      identity(geometry, start, "startKey", "startFlags", "startLabel");
      nodes.push_back(start);
    } else if (start.x != nodes.back().x || start.y != nodes.back().y || start.z != nodes.back().z) {
      return Fail();  // elements must follow on from each other
    }
    end.arriving = arc ? Segment::Arc : spiral ? Segment::Spiral : Segment::Line;
    identity(element, end, "key", "flags", "label");
    if (chained) {
      // The station belongs to the node the element leaves, which is already in the list, and the
      // length to the node it arrives at. The last node's station comes from `staEnd` after the
      // loop.
      nodes.back().station = Double(element, "staStart");
      end.length = Double(element, "length");
      if (arc || spiral) {
        const std::string_view rot = Text(element, "rot");
        if (rot != "cw" && rot != "ccw") return Fail();
        end.turn = rot == "cw" ? 1 : -1;
      }
      if (arc) {
        double z = 0;
        // The centre has no elevation to keep, so `z` only receives the value Point must put
        // somewhere.
        if (!Point(element.child("Center"), end.cx, end.cy, z)) return false;
      }
      if (spiral) {
        end.k1 = Double(element, "curvatureStart");
        end.k2 = Double(element, "curvatureEnd");
        end.azimuth = Double(element, "dirStart");
      }
    } else {
      end.length = std::hypot(end.x - nodes.back().x, end.y - nodes.back().y);
    }
    if (!Good()) return false;
    nodes.push_back(end);
  }
  // A chain of one node: its start alone.
  if (nodes.empty() && geometry.child("Start")) {
    Node only;
    if (!Point(geometry.child("Start"), only.x, only.y, only.z)) return false;
    identity(geometry, only, "startKey", "startFlags", "startLabel");
    nodes.push_back(only);
  }
  if (nodes.size() > most) return Fail(Result::Limit);
  if (chained && !nodes.empty()) nodes.back().station = Double(geometry, "staEnd");
  return Good();
}

bool ProjectReader::RestoreChain(const pugi::xml_node& geometry, std::vector<Node> nodes,
                                 std::shared_ptr<const Chain>& out) {
  auto chain = std::make_shared<Chain>();
  // Set before Restore, so that the limit applies to the nodes being restored. `out` is changed
  // only on success.
  chain->SetNodeLimit(m_c.m_limits.third);
  if (!nodes.empty()) {
    const double start = Double(geometry, "staStart");
    if (!Good()) return false;
    const sarnic::Status status = chain->Restore(std::move(nodes), start);
    if (status != sarnic::Status::Ok) return Fail(status == sarnic::Status::Limit ? Result::Limit : Result::Format);
  }
  out = std::move(chain);
  return true;
}

bool ProjectReader::PlanGeometry(const pugi::xml_node& node, LineData& line) {
  const pugi::xml_node geometry = node.child("CoordGeom");
  if (!geometry) return Fail();
  const std::string_view source = Text(geometry, "source");
  if (source != "vertices" && source != "chain") return Fail();
  const bool chained = source == "chain";
  std::vector<Node> nodes;
  if (!ChainNodes(geometry, chained, nodes)) return false;
  // Plan lines need at least two nodes, so chains with one node or none are accepted only for
  // shapes, which call ChainNodes directly.
  if (nodes.size() < 2) return Fail();
  // Must run before the nodes are moved into the chain below. The curves are then sized to match,
  // because a curve is expected for each vertex.
  for (const Node& n : nodes) line.vertices.push_back({n.x, n.y});
  line.curves.resize(line.vertices.size());
  // A line from plain vertices keeps a null chain, which is what makes the writer choose the
  // "vertices" form when it is saved again.
  return !chained || RestoreChain(geometry, std::move(nodes), line.chain);
}

bool ProjectReader::ProfileGeometry(const pugi::xml_node& node, LineData& line) {
  for (const pugi::xml_node& point : node.children()) {
    const bool parabola = std::strcmp(point.name(), "ParaCurve") == 0, circle = std::strcmp(point.name(), "CircCurve") == 0;
    if (!parabola && !circle && std::strcmp(point.name(), "PVI") != 0) {
      Skip();
      continue;
    }
    if (line.vertices.size() >= m_size) return Fail();
    const auto values = Doubles(point.text().get(), 2);
    if (!Good() || values.size() != 2 || !IsSetValue(values[0]) || !IsSetValue(values[1])) return Fail();
    // The first value must rise strictly from vertex to vertex, so two vertices at the same value
    // are refused as well as a step back.
    if (!line.vertices.empty() && !(values[0] > line.vertices.back()[0])) return Fail();
    Curve curve;
    if (parabola || circle) {
      const auto parameters = Doubles(Text(point, "parameters"), kCurveParameters);
      // The first parameter is the curve's length or radius and must be above zero.
      if (!Good() || parameters.size() != kCurveParameters || !(parameters[0] > 0)) return Fail();
      curve.code = parabola ? kCurveByLength : kCurveByRadius;
      std::copy(parameters.begin(), parameters.end(), curve.parameters.begin());
    }
    line.vertices.push_back({values[0], values[1]});
    line.curves.push_back(curve);
  }
  return line.vertices.size() >= 2 ? true : Fail();
}

bool ProjectReader::Place(int id, designengine::Record r) {
  // Points and other records have separate limits, and the kind picks which pair is compared. The
  // test comes before the count goes up, so a limit of 100 admits the hundredth record and refuses
  // the next.
  if (r.kind == RecordKind::Point ? m_c.m_livePoints >= m_c.m_limits.points : m_c.m_liveOthers >= m_c.m_limits.others)
    return Fail(Result::Limit);
  r.live = true;
  if (r.kind == RecordKind::Point) {
    ++m_c.m_livePoints;
    // Point numbers start at 1, so number 5 is kept in entry 4. Record has already checked that
    // the number is in range and not taken.
    m_c.m_pointRecords[r.number - 1] = id;
  } else {
    ++m_c.m_liveOthers;
  }
  m_c.m_records[id - 1] = std::move(r);
  return true;
}

bool ProjectReader::Record(const pugi::xml_node& node, RecordKind kind) {
  designengine::Record r;
  r.kind = kind;
  int id = 0;
  if (!RecordCommon(node, r, id)) return false;
  if (kind == RecordKind::Point) {
    r.number = Int(node, "number", 1, m_pointNumbers);
    const auto xyz = Doubles(Text(node, "coordinates"), 3);
    // A zero entry in the number table means the number is free, so two points cannot share one.
    // Good is tested first because a failed number reads as 0 and would index before the table's
    // start.
    if (!Good() || xyz.size() != 3 || !IsSetValue(xyz[0]) || !IsSetValue(xyz[1]) || (r.flags & kPointFlag) == 0 ||
        m_c.m_pointRecords[r.number - 1] != 0)
      return Fail();
    r.x = xyz[0], r.y = xyz[1], r.z = xyz[2];
    return Place(id, std::move(r));
  }
  r.line = std::make_unique<LineData>();
  if (kind == RecordKind::Set) {
    r.line->smooth = Int(node, "smooth");
    r.line->members = Ints(Text(node, "members"), m_size);
    if (!Good() || r.line->members.size() < 2) return Fail();
    // Only the range is tested, because a set may name a record that comes later in the file and
    // whose slot is still empty.
    for (int member : r.line->members)
      if (member < 1 || member > m_slots) return Fail();
    return Place(id, std::move(r));
  }
  const int lineKind = Int(node, "kind", 0, 1);
  r.line->lineKind = static_cast<LineKind>(lineKind);
  r.line->header = {lineKind, Double(node, "headerStart"), Double(node, "headerSecond")};
  if (!Good()) return false;
  // The record is placed only when its geometry was read in full, so a faulty line never becomes a
  // live record.
  const bool made = r.line->lineKind == LineKind::Plan ? PlanGeometry(node, *r.line) : ProfileGeometry(node, *r.line);
  return made && Place(id, std::move(r));
}

void ProjectReader::Alignments(const pugi::xml_node& alignments, const pugi::xml_node& profiles) {
  auto store = [&](const pugi::xml_node& node, AlignmentStore which) -> StoredAlignment* {
    // Handles must lie below the next one to be given out, so that a new alignment cannot meet a
    // stored one. With a next handle of 0, every alignment in the file is refused.
    const int handle = Int(node, "handle", 0, m_c.m_nextAlignment - 1);
    const RecordKind kind = RecordKind::Polyline;
    if (!Good()) return nullptr;
    // Both stores share one run of handles, so a profile may not reuse the handle of a horizontal
    // alignment either.
    if (m_c.GetAlignment(AlignmentStore::Horizontal, handle) != nullptr ||
        m_c.GetAlignment(AlignmentStore::Vertical, handle) != nullptr) {
      Fail();
      return nullptr;
    }
    if (!Record(node, kind)) return nullptr;
    // The number must be taken right after Record. The check below works on a record already in
    // its slot, so the store entry is made last, when nothing can fail any more.
    const int record = m_lastId;
    const double start = which == AlignmentStore::Horizontal ? Double(node, "staStart") : 0.0;
    if (!Good()) return nullptr;
    if (m_c.CheckAlignmentRecord(which, record, -1) != Result::Ok) {
      Fail();
      return nullptr;
    }
    StoredAlignment& entry = m_c.Store(which)[handle];
    entry.record = record;
    entry.start = start;
    return &entry;
  };
  for (const pugi::xml_node& node : alignments.children()) {
    if (std::strcmp(node.name(), "Alignment") != 0) {
      Skip();
      continue;
    }
    StoredAlignment* entry = store(node, AlignmentStore::Horizontal);
    if (entry == nullptr) return;
    for (const pugi::xml_node& equation : node.children("StaEquation")) {
      if (entry->equations.size() >= m_size) {
        Fail();
        return;
      }
      entry->equations.push_back({Double(equation, "staBack"), Double(equation, "staAhead")});
    }
    // Tests the equations against the alignment's start, which `store` has already put in the
    // entry.
    if (!Good() || !StationZones::Valid(entry->start, entry->equations)) {
      Fail();
      return;
    }
    SkipUnknown(node, {"CoordGeom", "StaEquation"});
  }
  for (const pugi::xml_node& profile : profiles.children()) {
    const pugi::xml_node node = profile.child("ProfAlign");
    if (std::strcmp(profile.name(), "Profile") != 0 || !node) {
      Skip();
      continue;
    }
    // The kind is compared as text before `store` runs, since `store` would let Record read a plan
    // line under this element. A missing kind gives an empty text and fails too.
    if (Text(node, "kind", false) != "1" || store(node, AlignmentStore::Vertical) == nullptr) {
      Fail();
      return;
    }
  }
}

void ProjectReader::Roads(const pugi::xml_node& roads) {
  for (const pugi::xml_node& node : roads.children()) {
    if (std::strcmp(node.name(), "Road") != 0) {
      Skip();
      continue;
    }
    if (m_c.m_roads.size() >= m_size) {
      Fail();
      return;
    }
    Road road;
    road.name = Text(node, "name");
    road.description = Text(node, "description");
    road.alignment = Int(node, "alignment");
    // The fault is only recorded here and the road's children are still read; the test after them
    // keeps a faulty road out of the context.
    if (road.name.empty() || road.name.size() > kRoadNameMax || road.description.size() > kRoadDescriptionMax ||
        std::any_of(m_c.m_roads.begin(), m_c.m_roads.end(), [&](const Road& r) { return r.name == road.name; }))
      Fail();
    for (const pugi::xml_node& child : node.children()) {
      if (std::strcmp(child.name(), "Roadway") == 0) {
        // A roadway without templates may leave out the number its next template takes.
        const std::string_view next = Text(child, "nextTemplate", false);
        Roadway w{std::string(Text(child, "name")), Int(child, "alignment"), Int(child, "vertical"), {},
                  next.empty() ? 1 : Int(next, 1)};
        if (w.name.size() > kRoadNameMax) Fail();
        for (const pugi::xml_node& t : child.children()) {
          if (std::strcmp(t.name(), "Template") != 0) {
            Skip();
            continue;
          }
          // Records the fault and leaves a method without a result in one statement; the cast to
          // void is needed because Fail returns a bool.
          if (w.templates.size() >= m_size) return Fail(), void();
          // Template numbers must lie below the roadway's next one: with a next number of 4, the
          // values 1 to 3 are allowed, and with 1 no template can be present.
          RoadTemplate made{Double(t, "length"), std::string(Text(t, "name")), Int(t, "number", 1, w.nextTemplate - 1), {}};
          for (const pugi::xml_node& n : t.children()) {
            if (std::strcmp(n.name(), "Slot") != 0) {
              Skip();
              continue;
            }
            // On a fault Int gives 0, and the condition below tests Good before the slot is looked
            // up. A second Slot for the same side and place is refused there.
            const int side = Int(n, "side", 0, 1), slot = Int(n, "slot", 0, kSlots - 1);
            TemplateSlot used;
            used.used = true;
            used.group = Int(n, "group");
            used.shape = Int(n, "shape");
            used.t1 = Double(n, "t1");
            used.t2 = Double(n, "t2");
            const auto values = Ints(Text(n, "values"), kSlotValues);
            const auto transitions = Ints(Text(n, "transitions"), kTransitionValues);
            if (!Good() || values.size() != kSlotValues || transitions.size() != kTransitionValues ||
                made.sides[side][slot].used)
              return Fail(), void();
            std::copy(values.begin(), values.end(), used.values.begin());
            std::copy(transitions.begin(), transitions.end(), used.transitions.begin());
            made.sides[side][slot] = used;
          }
          // Each template must lie more than kTemplateSlack beyond the one before it, so equal
          // lengths and steps as small as the slack are refused.
          if (made.name.size() > kRoadNameMax ||
              (!w.templates.empty() && !(made.length > w.templates.back().length + kTemplateSlack)))
            Fail();
          w.templates.push_back(std::move(made));
        }
        road.roadways.push_back(std::move(w));
      } else if (std::strcmp(child.name(), "CrossSectionLine") == 0) {
        if (road.sectionLines.size() >= m_size) return Fail(), void();
        const double length = Double(child, "length");
        // Section lines must rise strictly, so no length can occur twice. The line is added even
        // after a fault, which does no harm because the road is then dropped.
        if (!road.sectionLines.empty() && !(length > road.sectionLines.back())) Fail();
        road.sectionLines.push_back(length);
      } else if (std::strcmp(child.name(), "Surface") == 0) {
        RoadSurface s{std::string(Text(child, "layer")), Int(child, "k")};
        if (s.layer.empty() || s.layer.size() > kLayerNameMax) Fail();
        road.surfaces.push_back(std::move(s));
      } else {
        Skip();
      }
    }
    if (!Good()) return;
    m_c.m_roads.push_back(std::move(road));
  }
}

void ProjectReader::ShapesAndSettings(const pugi::xml_node& root) {
  const pugi::xml_node settings = root.child("CrossSectionSettings");
  // These settings may be missing, and the context then keeps the ones it has. Once the element is
  // there, all of its values are required.
  if (settings) {
    SectionSettings& x = m_c.m_sectionSettings;
    x.first = Int(settings, "first");
    x.left = Double(settings, "left");
    x.right = Double(settings, "right");
    const auto values = Ints(Text(settings, "values"), 3);
    if (!Good() || values.size() != 3) return Fail(), void();
    x.fourth = values[0], x.fifth = values[1], x.sixth = values[2];
  }
  for (const pugi::xml_node& node : root.child("ShapeGroups").children()) {
    if (std::strcmp(node.name(), "ShapeGroup") != 0) {
      Skip();
      continue;
    }
    if (m_c.m_shapeGroups.size() >= static_cast<std::size_t>(kMaxLayers)) return Fail(), void();
    ShapeGroup group{Int(node, "type"), std::string(Text(node, "name")), {}};
    // Bounded by the file's size because the list is allocated from this count before any shape
    // has been read.
    const int count = Int(node, "shapes", 0, static_cast<long long>(m_size));
    if (!Good() || group.name.empty() || group.name.size() > kRoadNameMax) return Fail(), void();
    for (const ShapeGroup& g : m_c.m_shapeGroups)
      if (g.name == group.name) return Fail(), void();
    group.shapes.resize(count);
    for (const pugi::xml_node& n : node.children()) {
      if (std::strcmp(n.name(), "Shape") != 0) {
        Skip();
        continue;
      }
      const int number = Int(n, "number", 0, count - 1);
      // With a count of 0 the highest number allowed is -1, so any Shape fails in Int, and Good
      // stops it before the empty list is indexed.
      if (!Good() || group.shapes[number].live) return Fail(), void();
      Shape& shape = group.shapes[number];
      shape.headerValue = Double(n, "headerValue");
      shape.value = Int(n, "value");
      shape.name = std::string(Text(n, "name"));
      const auto header = Ints(Text(n, "header"), kShapeHeaderValues);
      const pugi::xml_node geometry = n.child("CoordGeom");
      if (!Good() || header.size() != kShapeHeaderValues || shape.name.size() > kRoadNameMax || !geometry ||
          Text(geometry, "source") != "chain")
        return Fail(), void();
      std::copy(header.begin(), header.end(), shape.header.begin());
      std::vector<Node> nodes;
      // Both calls record their own fault, so a plain return is enough. The shape becomes live
      // only after them, and the group joins the context only after its last shape.
      if (!ChainNodes(geometry, true, nodes) || !RestoreChain(geometry, std::move(nodes), shape.chain)) return;
      shape.live = true;
    }
    m_c.m_shapeGroups.push_back(std::move(group));
  }
}

Result ProjectReader::Read(const pugi::xml_node& root) {
  if (Int(root, "version") != kVersion) return Fail(), m_result;
  // Slots for records and point numbers, bounded by the file's size before anything is allocated.
  const long long most = static_cast<long long>(std::min<std::size_t>(m_size * kSlotsPerByte + 1024, kObjectCeiling));
  // The bound keeps a short file from claiming huge tables: 1000 bytes allow at most 1000 * 8 +
  // 1024 = 9024 slots, or kObjectCeiling when that is lower. There may be no more point numbers
  // than record slots.
  m_slots = Int(root, "records", 0, most);
  m_pointNumbers = Int(root, "pointNumbers", 0, m_slots);
  m_c.m_nextAlignment = Int(root, "nextAlignment", 0, most);
  if (!Good()) return m_result;
  Settings(root);
  if (!Good()) return m_result;
  Layers(root.child("Layers"));
  if (!Good()) return m_result;
  // Records are stored by id and not by their order in the file, so the tables need their full
  // size first. A slot the file does not fill stays dead, and a 0 in the number table marks a free
  // number.
  m_c.m_records.resize(m_slots);
  m_c.m_pointRecords.assign(m_pointNumbers, 0);
  for (const pugi::xml_node& node : root.child("Records").children()) {
    // Polyline is also the answer for an unknown name, so the next test must compare the name once
    // more before the element is read as one.
    const RecordKind kind = std::strcmp(node.name(), "Point") == 0 ? RecordKind::Point
                            : std::strcmp(node.name(), "Set") == 0 ? RecordKind::Set
                                                                  : RecordKind::Polyline;
    if (kind == RecordKind::Polyline && std::strcmp(node.name(), "Polyline") != 0) {
      Skip();
      continue;
    }
    if (!Record(node, kind)) return m_result;
  }
  // Alignments' records come after the others in the file, under their own numbers.
  Alignments(root.child("Alignments"), root.child("Profiles"));
  if (!Good()) return m_result;
  ShapesAndSettings(root);
  if (!Good()) return m_result;
  Roads(root.child("Roads"));
  if (!Good()) return m_result;
  // Place compared the records alone with the limit. The roads' and shapes' share is known only
  // now that everything is read, so the sum is tested again here.
  if (m_c.m_liveOthers + m_c.LibraryObjects() > m_c.m_limits.others || m_c.SectionLineCount() > m_c.m_limits.third)
    return Fail(Result::Limit), m_result;
  SkipUnknown(root, {"Units", "LinkSettings", "CogoSettings", "ProjectVariables", "Layers", "Records", "Alignments",
                     "Profiles", "Roads", "CrossSectionSettings", "ShapeGroups"});
  return m_result;
}

std::string ProjectIo::Write(const Context& context) { return ProjectWriter(context).Bytes(); }

// `into` is filled as the reading goes on and is not put back after a fault, so a caller should
// pass a fresh context and drop it unless the result is Ok. `skipped` ends as the number of
// unknown elements passed over, and `report` may be empty.
Result ProjectIo::Read(std::string_view bytes, Context& into, int& skipped, const std::function<void(int)>& report) {
  skipped = 0;
  const std::string tag = TagText();
  if (bytes.size() < kProjectHeaderSize || bytes.compare(0, tag.size(), tag) != 0) return Result::Format;
  // The rest of the tag field must be zero. This also tells versions apart: a tag ending in 10
  // begins with the text for version 1, but its next byte is '0' and not a zero byte.
  for (std::size_t i = tag.size(); i < kTagSize; ++i)
    if (bytes[i] != '\0') return Result::Format;
  pugi::xml_document document;
  const std::string_view body = bytes.substr(kProjectHeaderSize);
  // Whitespace conversion is turned off for attributes, so a tab or newline inside a value is not
  // changed into a space and Split does not take it for a separator.
  const pugi::xml_parse_result parsed =
      document.load_buffer(body.data(), body.size(), pugi::parse_default & ~pugi::parse_wconv_attribute, pugi::encoding_utf8);
  const pugi::xml_node root = document.child("EngineProject");
  // The default flags leave declarations and comments out of the tree, so these may stand before
  // the root, but a second element beside it is refused.
  if (!parsed || !root || document.first_child() != root || root.next_sibling()) return Result::Format;
  return ProjectReader(into, skipped, report, bytes.size()).Read(root);
}

}  // namespace marvek::designengine
