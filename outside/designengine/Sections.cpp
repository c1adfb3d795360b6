// Design cross-sections of roads (GM_GetXDesign) and the roads' cross-section lines.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/designengine/Alignments.h"
#include "outside/designengine/CallSupport.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"
#include "outside/sarnic/Chain.h"

using namespace marvek::designengine;
using namespace marvek::designengine::calls;
using marvek::sarnic::Chain;

namespace {

// Cuts design cross-sections through the open road and keeps the sorted list of lengths at which
// it has section lines. For a section, BuildSection places the station on the road's alignment,
// RoadwayNodes works out each roadway's nodes from its profile and templates, and the joined
// result becomes a polyline owned by the section. The node queries depend on the source list
// stored beside that polyline. Both halves use the road set by GM_OpenXsections, so it must be
// called first.
constexpr double kLineSlack = 0.0001;

// A node of a section before it becomes a polyline node.
struct SectionNode {
  double offset = 0, elevation = 0;
  std::string label;
  int key = 0, flags = 0;
  // Copied in node order into the section's source list, from which GM_GetSitIndexXdesign answers.
  SectionSource source;
};

// A key that names one node of one shape slot while one template is in force.
int NodeKey(int roadway, int templateId, int side, int slot, std::size_t index) {
  // Folds the five numbers in byte by byte, so equal input gives an equal key on each rebuild. The
  // template's id is used, not its index, so adding or deleting another template leaves the key
  // alone.
  std::uint32_t h = 2166136261u;
  for (std::uint32_t v : {static_cast<std::uint32_t>(roadway), static_cast<std::uint32_t>(templateId),
                          static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(slot),
                          static_cast<std::uint32_t>(index)})
    for (int b = 0; b < 4; ++b) h = (h ^ ((v >> (8 * b)) & 0xFF)) * 16777619u;
  // Dropping the top bit keeps the key from being negative, and setting the lowest keeps it from
  // being 0.
  return static_cast<int>(h & 0x7FFFFFFF) | 1;
}

// The points of a template slot's shape, interpolated toward the next template's by `t`.
struct SlotPoints {
  // Not owned: it points into the context's shape and is meant for use within one section build.
  const marvek::sarnic::Chain* shape = nullptr;  // of the template in force: labels and flags
  std::vector<std::array<double, 2>> points;
};

SlotPoints Interpolated(Context& c, const RoadTemplate& inForce, const RoadTemplate* next, double t, int side, int slot) {
  SlotPoints out;
  const TemplateSlot& a = inForce.sides[side][slot];
  // An unused slot or a shape that is not found gives an empty result, which the caller reads as
  // nothing on this side.
  const Shape* first = a.used ? c.GetShape(a.group, a.shape) : nullptr;
  if (first == nullptr) return out;
  out.shape = first->chain.get();
  const Shape* second = nullptr;
  if (next != nullptr) {
    const TemplateSlot& b = next->sides[side][slot];
    second = b.used ? c.GetShape(b.group, b.shape) : nullptr;
  }
  const auto& from = first->chain->Nodes();
  for (std::size_t i = 0; i < from.size(); ++i) {
    double x = from[i].x, y = from[i].y;
    // Points are paired by index. Where the next shape is missing or has fewer points, the point
    // stays as the template in force has it. At t = 0.25, an x of 4 heading for 8 becomes 5.
    if (second != nullptr && i < second->chain->Nodes().size()) {
      const auto& to = second->chain->Nodes()[i];
      x += t * (to.x - x);
      y += t * (to.y - y);
    }
    out.points.push_back({x, y});
  }
  return out;
}

// The nodes one roadway adds, left to right, with its centre's offset.
Result RoadwayNodes(Context& c, int road, int roadwayIndex, double roadLength, const marvek::sarnic::Place& at, double& centre, double& elevation, int& inForceIndex,
                    std::vector<SectionNode>& nodes) {
  const Roadway& w = c.Roads()[road].roadways[roadwayIndex];
  std::shared_ptr<const AlignmentGeometry> own;
  if (Result r = c.HorizontalGeometry(w.alignment, own); r != Result::Ok) return r;
  // Where the section crosses the roadway's own alignment: across from the road's place (on the
  // road's own alignment, the place itself).
  double length = roadLength;
  centre = 0;
  // A roadway on the road's own alignment is centred at 0 and keeps the road's length.
  if (w.alignment != c.Roads()[road].alignment) {
    const auto foot = own->FootOf(at.x, at.y);
    if (!foot) return Result::Ok;  // the section does not reach this roadway
    // The foot's offset is that of the road's place as seen from the roadway's alignment. The
    // section looks the other way, so 6 becomes -6.
    centre = -foot->offset;
    // From here on `length` is measured on the roadway's own alignment, and both the profile and
    // the templates are looked up by it.
    length = own->chain.StartStation() + foot->along;
  }
  const StoredAlignment* profile = c.GetAlignment(AlignmentStore::Vertical, w.vertical);
  const LineData* line = profile != nullptr ? c.GetPolyline(profile->record) : nullptr;
  if (line == nullptr) return Result::NotFound;
  const auto grade = ProfileAt(*line, length);
  if (!grade) return Result::Argument;
  elevation = grade->elevation;
  inForceIndex = -1;
  // A roadway without templates still reports its centre and elevation, but adds no nodes.
  if (w.templates.empty()) return Result::Ok;
  // The template in force (the first before every template) and the next one.
  const auto& t = w.templates;
  // With templates at 0, 100 and 200 and a length of 150, `beyond` is the one at 200 and the one
  // in force is index 1. The slack lets a template take effect at its own length in spite of
  // rounding.
  auto beyond = std::upper_bound(t.begin(), t.end(), length + kTemplateSlack,
                                 [](double l, const RoadTemplate& item) { return l < item.length; });
  const std::size_t inForce = beyond == t.begin() ? 0 : static_cast<std::size_t>(beyond - t.begin()) - 1;
  inForceIndex = static_cast<int>(inForce);
  // Ahead of the first template its shapes are used unchanged, since there is nothing to
  // interpolate from; past the last one `next` is null for the same effect.
  const RoadTemplate* next = inForce + 1 < t.size() && length > t[inForce].length ? &t[inForce + 1] : nullptr;
  // For 150 between 100 and 200 the share is 0.5. The divisor is not 0, because SaveTemplate does
  // not store the same length twice.
  const double share = next != nullptr ? std::clamp((length - t[inForce].length) / (next->length - t[inForce].length), 0.0, 1.0) : 0.0;

  std::vector<SectionNode> sides[2];
  bool hasRoad[2] = {false, false};
  for (int side = 0; side < 2; ++side) {
    const SlotPoints surface = Interpolated(c, t[inForce], next, share, side, 0);
    // Without a surface in slot 0 there is no edge to attach a tie to, so the whole side is
    // skipped.
    if (surface.points.empty()) continue;
    hasRoad[side] = true;
    // Shapes are drawn outward from the centre, so the left side is mirrored. With the centre at
    // -6, a shape x of 3.5 lands at -9.5 on the left and -2.5 on the right.
    const double sign = side == 0 ? -1 : 1;
    auto add = [&](const SlotPoints& shape, int slot, std::size_t i, double dx, double dy) {
      SectionNode n;
      n.offset = centre + sign * (shape.points[i][0] + dx);
      n.elevation = elevation + shape.points[i][1] + dy;
      const auto& source = shape.shape->Nodes()[i];
      n.label = source.label;
      n.flags = source.flags;
      n.key = NodeKey(roadwayIndex, t[inForce].id, side, slot, i);
      n.source = {road, roadwayIndex, static_cast<int>(inForce), side, slot};
      sides[side].push_back(std::move(n));
    };
    for (std::size_t i = 0; i < surface.points.size(); ++i) add(surface, 0, i, 0, 0);
    int tieSlot = 1;
    SlotPoints tie = Interpolated(c, t[inForce], next, share, side, 1);
    // Slot 2 is only a fallback, tried when slot 1 has no points on this side.
    if (tie.points.empty()) {
      tieSlot = 2;
      tie = Interpolated(c, t[inForce], next, share, side, 2);
    }
    // The tie is shifted so that its first point falls on the surface's last one, and that point
    // is left out to avoid a double. A surface ending at (4, -0.1) and a tie from (0, 0) to (2,
    // -1) give a node at (6, -1.1).
    const auto& end = surface.points.back();
    for (std::size_t i = 1; i < tie.points.size(); ++i)
      add(tie, tieSlot, i, end[0] - tie.points[0][0], end[1] - tie.points[0][1]);
  }
  if (!hasRoad[0] && !hasRoad[1]) return Result::Ok;
  // Left to right: the left side outward in, the centre once (the right road shape's), the right.
  for (std::size_t i = sides[0].size(); i-- > (hasRoad[1] ? 1 : 0);) nodes.push_back(sides[0][i]);
  // The right side already runs outward from the centre, so its order stands.
  for (const SectionNode& n : sides[1]) nodes.push_back(n);
  return Result::Ok;
}

Result BuildSection(Context& c, double station, int zone, DesignSection& section, double out[4], int outs[6]) {
  const int road = c.OpenRoad();
  if (road < 0 || static_cast<std::size_t>(road) >= c.Roads().size()) return Result::NotFound;
  std::shared_ptr<const AlignmentGeometry> geometry;
  if (Result r = c.HorizontalGeometry(c.Roads()[road].alignment, geometry); r != Result::Ok) return r;
  double length = 0;
  // The same station can occur in more than one zone, so the zone decides which length is meant.
  if (!IsSetValue(station) || !geometry->zones.ToLength(station, zone, length)) return Result::Argument;
  const double along = length - geometry->chain.StartStation();
  // A length just outside the alignment through rounding is let in, and the clamp below brings it
  // back onto the chain before At is asked.
  if (along < -kLineSlack || along > geometry->chain.Length() + kLineSlack) return Result::Argument;
  const auto at = geometry->chain.At(std::clamp(along, 0.0, geometry->chain.Length()));
  struct Part {
    double centre;
    std::vector<SectionNode> nodes;
  };
  std::vector<Part> parts;
  double firstElevation = kEngineNull;
  int firstTemplate = -1;
  for (std::size_t w = 0; w < c.Roads()[road].roadways.size(); ++w) {
    Part part;
    double elevation = 0;
    int inForce = -1;
    if (Result r = RoadwayNodes(c, road, static_cast<int>(w), length, at, part.centre, elevation, inForce, part.nodes);
        r != Result::Ok)
      return r;
    // The elevation and template handed back are those of roadway 0 in stored order, not of the
    // leftmost one after the sort. The template stays -1 if that roadway has none in force.
    if (w == 0) firstElevation = elevation, firstTemplate = inForce;
    if (!part.nodes.empty()) parts.push_back(std::move(part));
  }
  // Roadways are put left to right as whole parts, by centre. Being stable, the sort leaves
  // roadways with the same centre in their stored order.
  std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.centre < b.centre; });
  auto chain = std::make_unique<Chain>();
  chain->SetNodeLimit(c.GetLimits().third);
  std::vector<SectionSource> sources;
  for (const Part& part : parts) {
    for (const SectionNode& n : part.nodes) {
      // The offset becomes the polyline's x and the elevation its y; z is left unset.
      if (Result r = FromStatus(chain->AppendPoint(n.offset, n.elevation, kEngineNull)); r != Result::Ok) return r;
      marvek::sarnic::Node& made = chain->MutableNode(chain->Nodes().size() - 1);
      made.key = n.key;
      made.flags = n.flags;
      made.label = n.label;
      // One source goes in for each point appended, so source k belongs to node k + 1.
      sources.push_back(n.source);
    }
  }
  // The old polyline is dropped only once all nodes are built, so an error up to here leaves the
  // section's earlier result in place. After this its old handle must not be used.
  if (section.polyline != 0) c.DeleteSarnic(section.polyline);
  const int nodes = static_cast<int>(chain->Nodes().size());
  section.polyline = c.NewSarnic(std::move(chain));
  if (section.polyline == 0) return Result::Limit;
  section.sources = std::move(sources);
  out[0] = at.x;
  out[1] = at.y;
  out[2] = firstElevation;
  // An angle in radians from the x axis: travel along (1, 0) gives atan2(-1, 0), which is -pi/2.
  out[3] = std::atan2(-at.dx, at.dy);  // the normal to the right of travel: (dy, -dx)
  outs[0] = static_cast<int>(c.Roads()[road].roadways.size());
  // One gap lies between each two neighbouring parts, so three roadways with nodes give 2 and a
  // single one gives 0. The roadway count before it also includes those that added no nodes.
  outs[1] = static_cast<int>(parts.size()) > 1 ? static_cast<int>(parts.size()) - 1 : 0;
  outs[2] = road;
  outs[3] = firstTemplate;
  outs[4] = nodes;
  outs[5] = section.polyline;
  return Result::Ok;
}

}  // namespace

int GM_InitXsection(int* xsection) {
  return InContext([&](Context& c) {
    if (xsection == nullptr) return Result::Argument;
    *xsection = c.NewSection();
    return Result::Ok;
  });
}

int GM_FreeXsection(int xsection) {
  return InContext([&](Context& c) { return c.FreeSection(xsection); });
}

int GM_GetXDesign(double station, int xsection, int zone, int value1, int value2, double* x, double* y,
                  double* elevation, double* direction, int* roadways, int* tieFlag, int* gaps, int* road,
                  int* templateIndex, int* nodes, int* v11, int* v12, int* v13, int* polyline, int* v15, int* v16,
                  int* v17) {
  return InContext([&](Context& c) {
    if (value1 != 1 || value2 != 0) return Result::Argument;
    DesignSection* section = c.GetSection(xsection);
    if (section == nullptr) return Result::NotFound;
    double out[4] = {};
    int outs[6] = {};
    // Held over the whole build, which reads the shapes' chains and both deletes and makes a
    // polyline.
    auto lock = marvek::sarnic::Lock();
    if (Result r = BuildSection(c, station, zone, *section, out, outs); r != Result::Ok) return r;
    Put(x, out[0]);
    Put(y, out[1]);
    Put(elevation, out[2]);
    Put(direction, out[3]);
    Put(roadways, outs[0]);
    Put(tieFlag, 1);
    Put(gaps, outs[1]);
    Put(road, outs[2]);
    Put(templateIndex, outs[3]);
    Put(nodes, outs[4]);
    for (int* zero : {v11, v12, v13, v15, v16, v17}) Put(zero, 0);
    Put(polyline, outs[5]);
    return Result::Ok;
  });
}

int GM_GetSitIndexXdesign(int xsection, int polyline, int node, int* road, int* roadway, int* b, int* templateIndex,
                          int* side, int* slot) {
  return InContext([&](Context& c) {
    const DesignSection* section = c.GetSection(xsection);
    // The polyline must be the one the section holds now. A handle from before the last
    // GM_GetXDesign is refused, since the sources have been replaced with it.
    if (section == nullptr || section->polyline != polyline) return Result::NotFound;
    if (node < 1 || static_cast<std::size_t>(node) > section->sources.size()) return Result::NotFound;
    const SectionSource& s = section->sources[node - 1];
    Put(road, s.road);
    Put(roadway, s.roadway);
    Put(b, 0);
    Put(templateIndex, s.templateIndex);
    Put(side, s.side);
    Put(slot, s.slot);
    return Result::Ok;
  });
}

// ---- cross-section lines -----------------------------------------------------------------------

namespace {

// Runs `work` on the road whose lines are open and its alignment's geometry.
template <class Work>
int WithOpenRoad(Work&& work) {
  return InContext([&](Context& c) {
    Road* road = c.GetRoad(c.OpenRoad());
    if (road == nullptr) return Result::NotFound;
    // Kept in this scope so that the geometry stays alive for as long as `work` holds the
    // reference to it.
    std::shared_ptr<const AlignmentGeometry> geometry;
    if (Result r = c.HorizontalGeometry(road->alignment, geometry); r != Result::Ok) return r;
    return work(c, *road, *geometry);
  });
}

// Adds a line at `length` unless one lies within the slack; its index.
Result AddLine(Context& c, Road& road, double length, int& index) {
  auto& lines = road.sectionLines;
  // The list must stay sorted for this search. With a line at 100, a request for 100.00005 finds
  // it and returns its index without adding.
  auto at = std::lower_bound(lines.begin(), lines.end(), length - kLineSlack);
  if (at == lines.end() || *at > length + kLineSlack) {
    // The limit is checked only when a line is really to be added, so asking for an existing one
    // succeeds even when the list is full.
    if (c.SectionLineCount() >= c.GetLimits().third) return Result::Limit;
    at = lines.insert(at, length);
  }
  index = static_cast<int>(at - lines.begin());
  return Result::Ok;
}

// The length of a station in the first (or last) zone that holds it.
bool LengthOfStation(const StationZones& zones, double station, bool last, double& length) {
  // Zones are numbered from 1. With three of them the order tried is 1, 2, 3, or 3, 2, 1 when
  // `last` is set.
  for (int k = 0; k < zones.Count(); ++k)
    if (zones.ToLength(station, last ? zones.Count() - k : k + 1, length)) return true;
  return false;
}

}  // namespace

int GM_OpenXsections(int alignment, int road, int* out) {
  return InContext([&](Context& c) {
    Road* r = c.GetRoad(road);
    if (r == nullptr) return Result::NotFound;
    // The caller names the alignment as well, and it must be the one the road lies on now, which
    // EditRoad can have changed.
    if (r->alignment != alignment) return Result::Argument;
    c.SetOpenRoad(road);
    Put(out, 0);
    return Result::Ok;
  });
}

int GM_CloseXsections(void) {
  return InContext([&](Context& c) {
    // With -1 no road is open, and BuildSection answers NotFound until one is opened again.
    c.SetOpenRoad(-1);
    return Result::Ok;
  });
}

int GM_NumberXsections(int* count) {
  return WithOpenRoad([&](Context&, Road& road, const AlignmentGeometry&) {
    Put(count, static_cast<int>(road.sectionLines.size()));
    return Result::Ok;
  });
}

int GM_FindXsection(double station, int zone, int mode, double* found, double* length, int* foundZone, int* value,
                    int* index) {
  return WithOpenRoad([&](Context&, Road& road, const AlignmentGeometry& g) {
    // Mode 2 wants a line at the station, 4 the first at or after it, 5 the first after it. With
    // lines at 0, 50 and 100, station length 50 gives 50, 50 and 100, while 60 gives NotFound, 100
    // and 100.
    if (mode != 2 && mode != 4 && mode != 5) return Result::Argument;
    double from = 0;
    if (std::isnan(station) || !g.zones.ToLength(station, zone, from)) return Result::Argument;
    const auto& lines = road.sectionLines;
    std::size_t i = 0;
    if (mode == 5)
      i = static_cast<std::size_t>(std::upper_bound(lines.begin(), lines.end(), from + kLineSlack) - lines.begin());
    else
      i = static_cast<std::size_t>(std::lower_bound(lines.begin(), lines.end(), from - kLineSlack) - lines.begin());
    if (i >= lines.size() || (mode == 2 && lines[i] > from + kLineSlack)) return Result::NotFound;
    double s = 0;
    int z = 0;
    // The station and zone handed back are those of the line found, which in modes 4 and 5 may lie
    // in a later zone than the one asked for.
    g.zones.ToStation(lines[i], s, z);
    Put(found, s);
    Put(length, lines[i]);
    Put(foundZone, z);
    Put(value, 0);
    Put(index, static_cast<int>(i));
    return Result::Ok;
  });
}

int GM_GetXSettings(int* first, double* left, double* right, int* fourth, int* fifth, int* sixth) {
  return InContext([&](Context& c) {
    const SectionSettings& s = c.GetSectionSettings();
    Put(first, s.first);
    Put(left, s.left);
    Put(right, s.right);
    Put(fourth, s.fourth);
    Put(fifth, s.fifth);
    Put(sixth, s.sixth);
    return Result::Ok;
  });
}

int GM_CreateXlinesAtHalPts(double start, double end, double /*left*/, double /*right*/, int /*value*/, int record,
                            int /*value2*/) {
  return WithOpenRoad([&](Context& c, Road& road, const AlignmentGeometry& g) {
    // The record must be that of the open road's alignment, so lines cannot be added on the
    // strength of another alignment's record.
    if (c.GetAlignment(AlignmentStore::Horizontal, road.alignment)->record != record) return Result::Argument;
    double last = 0;
    if (!IsSetValue(start) || !LengthOfStation(g.zones, end, true, last)) return Result::Argument;
    // Key points: the ends of the alignment's elements.
    int index = 0;
    // AddLine skips nodes that already have a line, so a repeated call adds nothing new. If the
    // limit is reached on the way, the lines added before it remain.
    for (const auto& node : g.chain.Nodes())
      if (node.station >= start - kLineSlack && node.station <= last + kLineSlack)
        if (Result r = AddLine(c, road, node.station, index); r != Result::Ok) return r;
    return Result::Ok;
  });
}

int GM_CreateXlineAtStation(double station, double /*left*/, double /*right*/, int /*value*/, int record,
                            int /*value2*/, int* out) {
  return WithOpenRoad([&](Context& c, Road& road, const AlignmentGeometry& g) {
    if (c.GetAlignment(AlignmentStore::Horizontal, road.alignment)->record != record) return Result::Argument;
    double length = 0;
    // No zone is given, so the first one that holds the station decides.
    if (!IsSetValue(station) || !LengthOfStation(g.zones, station, false, length)) return Result::Argument;
    int index = 0;
    if (Result r = AddLine(c, road, length, index); r != Result::Ok) return r;
    // The index, counted from 0, may be that of a line that was there before. It shifts when a
    // line is added or deleted ahead of it.
    Put(out, index);
    return Result::Ok;
  });
}

int GM_DeleteXsection(double station, int zone, int /*value1*/, int /*value2*/) {
  return WithOpenRoad([&](Context&, Road& road, const AlignmentGeometry& g) {
    double length = 0;
    if (std::isnan(station) || !g.zones.ToLength(station, zone, length)) return Result::Argument;
    auto& lines = road.sectionLines;
    auto at = std::lower_bound(lines.begin(), lines.end(), length - kLineSlack);
    // lower_bound gives the first line not below the range, which may lie far beyond it; without
    // the upper check the next line along would be deleted instead.
    if (at == lines.end() || *at > length + kLineSlack) return Result::NotFound;
    lines.erase(at);
    return Result::Ok;
  });
}
