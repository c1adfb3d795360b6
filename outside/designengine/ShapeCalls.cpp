// The engine's calls on the shape library, templates' shapes and polyline edits.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "outside/designengine/Alignments.h"
#include "outside/designengine/CallSupport.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"
#include "outside/designengine/TemplateFile.h"
#include "outside/sarnic/Chain.h"
#include "platform/core/files/File.h"

using namespace marvek::designengine;
using namespace marvek::designengine::calls;
using marvek::sarnic::Chain;

namespace {

// The size CopyOut is given for a caller's name buffer: the longest accepted name and one
// character more. Callers that ask for a name must provide this much room.
constexpr std::size_t kShortName = kRoadNameMax + 1;
// The room a caller must provide for a node label in GM_SarnicNodeLabel.
constexpr std::size_t kLabelBuffer = 257;

// Gives no value both for unreadable text and for a name over kRoadNameMax. An empty name passes,
// so a caller that needs one has to test for it, as GM_NewShapeGroup does. The view does not own
// its characters and must be turned into a string before it is stored.
std::optional<std::string_view> ShapeName(const char* name) {
  const auto text = Text(name, kNameScan);
  if (!text || text->size() > kRoadNameMax) return std::nullopt;
  return text;
}

// A copy of a polyline of the current context for the library.
Result CopyOfPolyline(Context& c, int polyline, std::shared_ptr<const Chain>& copy) {
  // The lock covers both the lookup and the copy, since the pointer from GetSarnic is still being
  // read while the copy is made.
  auto lock = marvek::sarnic::Lock();
  const Chain* chain = c.GetSarnic(polyline);
  if (chain == nullptr) return Result::NotFound;
  copy = std::make_shared<const Chain>(*chain);
  return Result::Ok;
}

// Fills every field the library stores for a shape and marks it live. The one check comes first,
// so a refused header value leaves the shape as it was.
Result Fill(Shape& shape, double headerValue, const std::array<int, kShapeHeaderValues>& header, int kept,
            std::string_view name, std::shared_ptr<const Chain> chain) {
  if (!std::isfinite(headerValue)) return Result::Argument;
  shape.live = true;
  shape.chain = std::move(chain);
  shape.headerValue = headerValue;
  shape.header = header;
  shape.value = kept;
  shape.name = std::string(name);
  return Result::Ok;
}

// Taking h as a reference to a fixed-length array lets callers pass their separate output pointers
// as one braced list, whose order must match Shape::header.
void PutHeader(const Shape& s, double* headerValue, int* const (&h)[kShapeHeaderValues], int* kept, char* name) {
  Put(headerValue, s.headerValue);
  for (int i = 0; i < kShapeHeaderValues; ++i) Put(h[i], s.header[i]);
  Put(kept, s.value);
  if (name != nullptr) CopyOut(s.name, name, kShortName);
}

// Checks the slot's address, finds the template and passes the slot itself to the work, so what
// the work writes lands directly in the template. The ranges are tested before the lookup because
// side and slot index the arrays unchecked afterwards.
template <class Work>
int WithSlot(int road, int roadway, int b, int index, int side, int slot, Work&& work) {
  return InContext([&](Context& c) {
    if (b != 0 || side < 0 || side > 1 || slot < 0 || slot >= kSlots) return Result::Argument;
    RoadTemplate* t = c.GetTemplate(road, roadway, index);
    return t == nullptr ? Result::NotFound : work(c, t->sides[side][slot]);
  });
}

}  // namespace

// ---- shape groups and shapes --------------------------------------------------------------------

int GM_GetNumberShapeGroups(int* count) {
  return InContext([&](Context& c) {
    Put(count, static_cast<int>(c.ShapeGroups().size()));
    return Result::Ok;
  });
}

int GM_GetShapeGroup(int group, int* type, int* shapes, char* name) {
  return InContext([&](Context& c) {
    // Groups count from 0, unlike records and polyline nodes. The sign is tested before the cast,
    // which would turn -1 into a huge index.
    if (group < 0 || static_cast<std::size_t>(group) >= c.ShapeGroups().size()) return Result::NotFound;
    const ShapeGroup& g = c.ShapeGroups()[group];
    Put(type, g.type);
    Put(shapes, static_cast<int>(g.shapes.size()));
    if (name != nullptr) CopyOut(g.name, name, kShortName);
    return Result::Ok;
  });
}

int GM_NewShapeGroup(int type, const char* name, int* group, int* value) {
  return InContext([&](Context& c) {
    const auto text = ShapeName(name);
    if (!text || text->empty()) return Result::Argument;
    // Names must be unique because GM_RDImportTemplate finds groups by name alone. A duplicate is
    // reported as Exists even when the library is also full.
    for (const ShapeGroup& g : c.ShapeGroups())
      if (g.name == *text) return Result::Exists;
    if (c.ShapeGroups().size() >= static_cast<std::size_t>(kMaxLayers)) return Result::Limit;
    c.ShapeGroups().push_back(ShapeGroup{type, std::string(*text), {}});
    // The new group is the last one, so with three groups already present it gets number 3.
    Put(group, static_cast<int>(c.ShapeGroups().size()) - 1);
    Put(value, 0);
    return Result::Ok;
  });
}

int GM_GetNumberShapes(int group, int* count) {
  return InContext([&](Context& c) {
    if (group < 0 || static_cast<std::size_t>(group) >= c.ShapeGroups().size()) return Result::NotFound;
    // Counts deleted shapes too, since GM_DeleteShape leaves their entries in place. A caller
    // walking from 0 to count - 1 must expect NotFound for some of them.
    Put(count, static_cast<int>(c.ShapeGroups()[group].shapes.size()));
    return Result::Ok;
  });
}

int GM_GetShapeHeader(int group, int shape, double* headerValue, int* h1, int* h2, int* h3, int* h4, int* h5, int* h6,
                      int* h7, int* h8, int* h9, int* style, int* polylineValue, int* value, int* kept, char* name) {
  return InContext([&](Context& c) {
    const Shape* s = c.GetShape(group, shape);
    if (s == nullptr) return Result::NotFound;
    PutHeader(*s, headerValue, {h1, h2, h3, h4, h5, h6, h7, h8, h9}, kept, name);
    // These three outputs are fixed values and do not come from the stored shape.
    Put(style, 12);
    Put(polylineValue, 0);
    Put(value, 0);
    return Result::Ok;
  });
}

// Replaces the whole content of an existing polyline with the shape's chain and hands out the
// header. Every check comes before the assignment, so a failing call changes neither the polyline
// nor the outputs.
int GM_GetShape(int group, int shape, int polyline, double* headerValue, int* h1, int* h2, int* h3, int* h4, int* h5,
                int* h6, int* h7, int* h8, int* h9, int* kept, char* name) {
  return InContext([&](Context& c) {
    const Shape* s = c.GetShape(group, shape);
    if (s == nullptr) return Result::NotFound;
    // Taken before the polyline is looked up and held to the end, because the chain behind the
    // pointer is both read and overwritten.
    auto lock = marvek::sarnic::Lock();
    Chain* into = c.GetSarnic(polyline);
    if (into == nullptr) return Result::NotFound;
    // The polyline's own limit is read before the assignment and put back after it, so the
    // library's chain cannot impose the limit it was saved with.
    const int limit = into->NodeLimit();
    // The max keeps a negative limit from becoming a huge unsigned number, which would let any
    // shape through. With a limit of 4, a shape of 5 nodes is refused.
    if (s->chain->Nodes().size() > static_cast<std::size_t>(std::max(0, limit))) return Result::Limit;
    *into = *s->chain;
    into->SetNodeLimit(limit);
    PutHeader(*s, headerValue, {h1, h2, h3, h4, h5, h6, h7, h8, h9}, kept, name);
    return Result::Ok;
  });
}

// Appends a copy of the polyline to the group as a new shape and returns its index. The shape is
// completed in a local first, so a failure at any step leaves the library unchanged.
int GM_SaveShape(double headerValue, int group, int polyline, int h1, int h2, int h3, int h4, int h5, int h6, int h7,
                 int h8, int h9, int kept, const char* name, int* shape, int* error) {
  // Set to 1 before any work, so every way of failing leaves it at 1; only a result of 0 clears
  // it.
  Put(error, 1);
  const int result = InContext([&](Context& c) {
    if (group < 0 || static_cast<std::size_t>(group) >= c.ShapeGroups().size()) return Result::NotFound;
    const auto text = ShapeName(name);
    if (!text) return Result::Argument;
    std::shared_ptr<const Chain> copy;
    if (Result r = CopyOfPolyline(c, polyline, copy); r != Result::Ok) return r;
    auto& shapes = c.ShapeGroups()[group].shapes;
    // A new shape raises the number of library objects, so room is checked here; GM_EditShape
    // replaces a live shape and has no need to.
    if (!c.RoomForLibraryObject()) return Result::Limit;
    Shape made;
    if (Result r = Fill(made, headerValue, {h1, h2, h3, h4, h5, h6, h7, h8, h9}, kept, *text, copy); r != Result::Ok)
      return r;
    shapes.push_back(std::move(made));
    // Deleted entries still hold their places, so indexes are not reused: in a group of four
    // entries with one deleted, the new shape gets 4.
    Put(shape, static_cast<int>(shapes.size()) - 1);
    return Result::Ok;
  });
  if (result == 0) Put(error, 0);
  return result;
}

// Replaces a shape under its old index, so template slots that refer to it show the new content
// from then on.
int GM_EditShape(double headerValue, int group, int shape, int polyline, int h1, int h2, int h3, int h4, int h5, int h6,
                 int h7, int h8, int h9, int kept, const char* name, int* error) {
  Put(error, 1);
  const int result = InContext([&](Context& c) {
    // GetShape does not return deleted shapes, so an edit cannot bring one back.
    Shape* s = c.GetShape(group, shape);
    if (s == nullptr) return Result::NotFound;
    const auto text = ShapeName(name);
    if (!text) return Result::Argument;
    std::shared_ptr<const Chain> copy;
    if (Result r = CopyOfPolyline(c, polyline, copy); r != Result::Ok) return r;
    // Built beside the old shape and moved over it only when complete, so a refused edit keeps the
    // old one whole.
    Shape edited;
    if (Result r = Fill(edited, headerValue, {h1, h2, h3, h4, h5, h6, h7, h8, h9}, kept, *text, copy); r != Result::Ok)
      return r;
    *s = std::move(edited);
    return Result::Ok;
  });
  if (result == 0) Put(error, 0);
  return result;
}

int GM_DeleteShape(int group, int shape) {
  return InContext([&](Context& c) {
    // The entry is reset and not erased, because template slots refer to shapes by index and
    // erasing would shift every later shape in the group. This relies on a default Shape not being
    // live.
    Shape* s = c.GetShape(group, shape);
    if (s == nullptr) return Result::NotFound;
    *s = Shape{};
    return Result::Ok;
  });
}

// ---- templates' shapes -------------------------------------------------------------------------

int GM_GetShapeinTemplate(int road, int roadway, int b, int index, int side, int slot, double* d1, double* d2,
                          double* d3, int* group, int* shape, int* v1, int* v2, int* v3, int* v4, int* v5, int* v6,
                          int* v7, int* v8, int* v9, int* v10, int* v11, int* v12, int* v13, int* v14, int* v15) {
  return WithSlot(road, roadway, b, index, side, slot, [&](Context& c, TemplateSlot& s) {
    // A slot keeps its group and shape numbers when the shape is deleted, so a used slot can point
    // at nothing; the lookup turns that into NotFound.
    if (!s.used || c.GetShape(s.group, s.shape) == nullptr) return Result::NotFound;
    Put(d1, 0.0);
    Put(d2, 0.0);
    Put(d3, 0.0);
    Put(group, s.group);
    Put(shape, s.shape);
    // Gathers the separate pointers so that they pair with the slot's values by position. The last
    // output, v15, has no stored value behind it and gets 0.
    int* const outs[kSlotValues] = {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14};
    for (int i = 0; i < kSlotValues; ++i) Put(outs[i], s.values[i]);
    Put(v15, 0);
    return Result::Ok;
  });
}

int GM_SaveShapeinTemplate(int /*value1*/, int /*value2*/, int /*value3*/, int road, int roadway, int b, int index,
                           int side, int slot, int group, int shape, int v1, int v2, int v3, int v4, int v5, int v6,
                           int v7, int v8, int v9, int v10, int v11, int v12, int v13, int v14, int* out) {
  return WithSlot(road, roadway, b, index, side, slot, [&](Context& c, TemplateSlot& s) {
    // Checked before the slot is written, so a bad shape number leaves the previous link in place.
    if (c.GetShape(group, shape) == nullptr) return Result::NotFound;
    s.used = true;
    s.group = group;
    s.shape = shape;
    // Only the link and these values are replaced; t1, t2 and the transitions of a slot that was
    // already used carry over.
    s.values = {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14};
    Put(out, 0);
    return Result::Ok;
  });
}

int GM_GetSITTrans(int road, int roadway, int b, int index, int side, int slot, double* t1, double* t2, int* t3,
                   int* t4, int* t5, int* t6, int* t7, int* t8, int* t9, int* t10, int* t11, int* t12, int* t13,
                   int* t14, int* t15, int* t16, int* t17) {
  return WithSlot(road, roadway, b, index, side, slot, [&](Context&, TemplateSlot& s) {
    // Being used is enough here: the transitions can still be read after the slot's shape was
    // deleted, when GM_GetShapeinTemplate already gives NotFound.
    if (!s.used) return Result::NotFound;
    Put(t1, s.t1);
    Put(t2, s.t2);
    int* const outs[kTransitionValues] = {t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17};
    for (int i = 0; i < kTransitionValues; ++i) Put(outs[i], s.transitions[i]);
    return Result::Ok;
  });
}

int GM_EditSITTrans(double t1, double t2, int road, int roadway, int b, int index, int side, int slot, int t3, int t4,
                    int t5, int t6, int t7, int t8, int t9, int t10, int t11, int t12, int t13, int t14, int t15,
                    int t16, int t17) {
  return WithSlot(road, roadway, b, index, side, slot, [&](Context&, TemplateSlot& s) {
    // A slot must first be filled by GM_SaveShapeinTemplate or an import before its transitions
    // can be edited.
    if (!s.used) return Result::NotFound;
    // Both numbers are tested before either is stored, so the slot is never left half changed.
    if (!std::isfinite(t1) || !std::isfinite(t2)) return Result::Argument;
    s.t1 = t1;
    s.t2 = t2;
    s.transitions = {t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17};
    return Result::Ok;
  });
}

// ---- polyline edits ----------------------------------------------------------------------------

namespace {

// Runs the work on a polyline with the lock held from the lookup until the work returns. The work
// must not keep the chain, or references into it, beyond that.
template <class Work>
int WithChain(int handle, Work&& work) {
  return InContext([&](Context& c) {
    auto lock = marvek::sarnic::Lock();
    Chain* chain = c.GetSarnic(handle);
    return chain == nullptr ? Result::NotFound : work(*chain);
  });
}

}  // namespace

int GM_GetSarnicNode(int sarnic, int key, int* node) {
  return WithChain(sarnic, [&](Chain& chain) {
    const auto found = chain.NodeOfKey(key);
    if (!found) return Result::NotFound;
    // The chain counts nodes from 0 and callers count from 1, so index 0 is returned as node 1.
    Put(node, static_cast<int>(*found) + 1);
    return Result::Ok;
  });
}

int GM_SarnicNodeLabel(int sarnic, int node, int* key, int* flags, char* label) {
  return WithChain(sarnic, [&](Chain& chain) {
    if (node < 1 || static_cast<std::size_t>(node) > chain.Nodes().size()) return Result::NotFound;
    const marvek::sarnic::Node& n = chain.Nodes()[node - 1];
    Put(key, n.key);
    Put(flags, n.flags);
    // The label is cut to 256 characters, one less than the buffer size given to CopyOut. A label
    // of 300 characters loses its last 44.
    if (label != nullptr) CopyOut(n.label.substr(0, kLabelBuffer - 1), label, kLabelBuffer);
    return Result::Ok;
  });
}

int GM_DeleteLineSarnic(int sarnic, int line, int node, int value) {
  return WithChain(sarnic, [&](Chain& chain) {
    if (value != 0 || node < 2 || line != node - 1 || static_cast<std::size_t>(node) > chain.Nodes().size())
      return Result::Argument;
    return chain.DeleteNode(static_cast<std::size_t>(node - 1)) == marvek::sarnic::Status::Ok ? Result::Ok
                                                                                               : Result::Argument;
  });
}

int GM_PutHeaderSarnic(int sarnic, int a, int b, int style, int value, int c, int d) {
  return WithChain(sarnic, [&](Chain& chain) {
    // The six values go in as one header in argument order; c is one of them here, not the
    // context.
    chain.SetHeader({a, b, style, value, c, d});
    return Result::Ok;
  });
}

// Accepts any values and stores nothing, so its result depends only on InContext.
int GM_SetCurrPoly(int /*sarnic*/, int /*value*/) {
  return InContext([](Context&) { return Result::Ok; });
}

// Like GM_SetCurrPoly, this changes no state.
int GM_SetCurrXsection(int /*xsection*/, int /*value1*/, int /*value2*/) {
  return InContext([](Context&) { return Result::Ok; });
}

namespace {

// The mitred offset of the nodes (by index into `nodes`) `kept`, `distance` right of travel.
std::vector<std::array<double, 2>> Mitred(const std::vector<marvek::sarnic::Node>& nodes,
                                          const std::vector<std::size_t>& kept, double distance) {
  // The unit direction turned a quarter turn clockwise: travel along +y gives (1, 0), which is to
  // the right. Two nodes at the same place give (0, 0) instead of a division by zero, and at an
  // inner node the normal of the other line then decides alone.
  auto normal = [&](std::size_t a, std::size_t b) {
    const double dx = nodes[b].x - nodes[a].x, dy = nodes[b].y - nodes[a].y, l = std::hypot(dx, dy);
    return l > 0 ? std::array<double, 2>{dy / l, -dx / l} : std::array<double, 2>{0, 0};
  };
  std::vector<std::array<double, 2>> out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const auto& p = nodes[kept[i]];
    std::array<double, 2> n;
    // The two ends have only one line each, so they move straight out along its normal. This needs
    // at least two kept nodes, which the caller ensures.
    if (i == 0) {
      n = normal(kept[0], kept[1]);
    } else if (i + 1 == kept.size()) {
      n = normal(kept[i - 1], kept[i]);
    } else {
      const auto a = normal(kept[i - 1], kept[i]), b = normal(kept[i], kept[i + 1]);
      // One plus the cosine of the turn. For travel north and then east the normals are (1, 0) and
      // (0, -1), so along is 1 and n is (1, -1); a distance of 2 moves the corner by (2, -2),
      // where both offset lines meet.
      const double along = 1 + a[0] * b[0] + a[1] * b[1];
      // Where the two offset lines meet; a reversal (along 0) keeps the first's normal.
      n = along > 1e-12 ? std::array<double, 2>{(a[0] + b[0]) / along, (a[1] + b[1]) / along} : a;
    }
    out.push_back({p.x + distance * n[0], p.y + distance * n[1]});
  }
  return out;
}

}  // namespace

// Makes a new polyline beside an existing one, to the right for a positive distance and to the
// left for a negative one. Nodes whose lines would run backwards in the offset are dropped until
// none is left or only two nodes remain. The source is not changed.
int GM_OffsetSarnic(int sarnic, double distance, int* offset) {
  return InContext([&](Context& c) {
    if (offset == nullptr || !std::isfinite(distance)) return Result::Argument;
    auto lock = marvek::sarnic::Lock();
    const Chain* chain = c.GetSarnic(sarnic);
    if (chain == nullptr) return Result::NotFound;
    const auto& nodes = chain->Nodes();
    if (nodes.size() < 2) return Result::Argument;
    std::vector<std::size_t> kept(nodes.size());
    for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = i;
    std::vector<std::array<double, 2>> points = Mitred(nodes, kept, distance);
    // Each pass that finds a fold removes one node, so the loop ends. It stops at two nodes, the
    // fewest Mitred can work with.
    for (bool folded = true; folded && kept.size() > 2;) {
      folded = false;
      for (std::size_t j = 0; j + 1 < kept.size(); ++j) {
        const auto& a = nodes[kept[j]];
        const auto& b = nodes[kept[j + 1]];
        // Negative when the offset line runs against its original. For nodes (0,0), (0,10),
        // (1,10), (1,0) and distance 2, the middle line goes from (2,8) to (-1,8) while the
        // original goes +1 in x, which gives -3.
        const double along = (points[j + 1][0] - points[j][0]) * (b.x - a.x) + (points[j + 1][1] - points[j][1]) * (b.y - a.y);
        if (along >= 0) continue;
        // Drops the far node of the folded line, or the near one when the far node is the last.
        // With more than two nodes kept, both ends of the polyline therefore survive.
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(j + 2 < kept.size() ? j + 1 : j));
        // Removing a node changes the normals at its neighbours, so the points are computed anew
        // and the search starts again from the first line.
        points = Mitred(nodes, kept, distance);
        folded = true;
        break;
      }
    }
    auto made = std::make_unique<Chain>();
    // The limit comes from the context, not from the source polyline.
    made->SetNodeLimit(c.GetLimits().third);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      // Height is taken unchanged from the source node that kept[i] names. On a failure the
      // unfinished chain is freed with its unique_ptr and no handle is given out.
      if (Result r = FromStatus(made->AppendPoint(points[i][0], points[i][1], nodes[kept[i]].z)); r != Result::Ok) return r;
      // One node is appended per pass, so index i is the node just added; it takes over key, flags
      // and label so that it can still be found by its source's key.
      marvek::sarnic::Node& n = made->MutableNode(i);
      n.key = nodes[kept[i]].key;
      n.flags = nodes[kept[i]].flags;
      n.label = nodes[kept[i]].label;
    }
    const int handle = c.NewSarnic(std::move(made));
    // NewSarnic returns 0 when it gives no handle; *offset is then left alone.
    if (handle == 0) return Result::Limit;
    *offset = handle;
    return Result::Ok;
  });
}

// ---- template files ----------------------------------------------------------------------------

namespace {

// 64 MiB, or 67,108,864 bytes, the largest template file that is read into memory.
constexpr std::size_t kMostTemplateFile = 64u << 20;

}  // namespace

// Mode 0 reads the whole file at once, so later checks and imports work on those bytes and do not
// see changes on disk. Mode 1 only remembers the path; the disk is first touched by
// GM_RDExportTemplate.
int GM_RDOpen(int mode, const char* path, int* file) {
  return InContext([&](Context& c) {
    const auto text = Text(path, 4096);
    if ((mode != 0 && mode != 1) || !text || text->empty() || file == nullptr) return Result::Argument;
    Context::TemplateFile opened{mode == 1, std::string(*text), {}};
    if (!opened.writing) {
      std::error_code error;
      // The overload with an error code reports a missing file without throwing. The size is
      // tested before reading, so an oversized file is not loaded.
      const auto size = std::filesystem::file_size(opened.path, error);
      if (error || size > kMostTemplateFile || !marvek::ReadWholeFile(opened.path, opened.bytes)) return Result::File;
    }
    *file = c.OpenTemplateFile(std::move(opened));
    return Result::Ok;
  });
}

int GM_RDWriteInit(int file, int /*value*/) {
  return InContext([&](Context& c) {
    const Context::TemplateFile* f = c.GetTemplateFile(file);
    if (f == nullptr) return Result::NotFound;
    // Nothing needs preparing; the call only confirms that the handle was opened for writing.
    return f->writing ? Result::Ok : Result::Argument;
  });
}

// Collects the template's filled slots and replaces the file in one step. A second export through
// the same handle therefore replaces the first and does not add to it.
int GM_RDExportTemplate(int file, int road, int roadway, int b, int index) {
  return InContext([&](Context& c) {
    const Context::TemplateFile* f = c.GetTemplateFile(file);
    if (f == nullptr) return Result::NotFound;
    if (!f->writing || b != 0) return Result::Argument;
    const RoadTemplate* t = c.GetTemplate(road, roadway, index);
    if (t == nullptr) return Result::NotFound;
    TemplateFileData data;
    data.name = t->name;
    for (int side = 0; side < 2; ++side)
      for (int slot = 0; slot < kSlots; ++slot) {
        const TemplateSlot& s = t->sides[side][slot];
        const Shape* shape = s.used ? c.GetShape(s.group, s.shape) : nullptr;
        // Slots whose shape was deleted are left out of the file without an error.
        if (shape == nullptr) continue;
        // The lookup of the shape has already proved that the group number is in range.
        const ShapeGroup& group = c.ShapeGroups()[s.group];
        // The group's name and type go along because its number means something only in this
        // context; the import finds the group again by name.
        data.slots.push_back(TemplateFileSlot{side, slot, s, group.name, group.type, *shape});
      }
    const std::string bytes = WriteTemplateFile(data);
    const bool written =
        marvek::ReplaceFileAtomicallyWith(std::filesystem::path(f->path), [&](marvek::File& out) { return out.Write(bytes); });
    return written ? Result::Ok : Result::File;
  });
}

int GM_RDCheckImport(int file, int /*value*/) {
  return InContext([&](Context& c) {
    const Context::TemplateFile* f = c.GetTemplateFile(file);
    if (f == nullptr) return Result::NotFound;
    TemplateFileData data;
    // Reads into data that is then dropped, under the same limit the import uses. A handle opened
    // for writing gives Format here but Argument in GM_RDImportTemplate.
    if (f->writing || !ReadTemplateFile(f->bytes, c.GetLimits().third, data)) return Result::Format;
    return Result::Ok;
  });
}

// Fills slots of an existing template from a file. Shapes are appended as new entries each time,
// so importing the same file twice leaves two copies in the library, with the slots linked to the
// later ones.
int GM_RDImportTemplate(double length, int file, int road, int roadway, int b, int number) {
  return InContext([&](Context& c) {
    const Context::TemplateFile* f = c.GetTemplateFile(file);
    if (f == nullptr) return Result::NotFound;
    if (f->writing || b != 0) return Result::Argument;
    Roadway* w = c.GetRoadway(road, roadway);
    if (w == nullptr) return Result::NotFound;
    // The number alone does not pick a template; the length must agree too, within kTemplateSlack.
    auto t = std::find_if(w->templates.begin(), w->templates.end(), [&](const RoadTemplate& item) {
      return item.id == number && std::fabs(item.length - length) <= kTemplateSlack;
    });
    if (t == w->templates.end()) return Result::NotFound;
    TemplateFileData data;
    if (!ReadTemplateFile(f->bytes, c.GetLimits().third, data)) return Result::Format;
    // Room for every shape, and every group found or free to make, before anything changes.
    if (c.LiveOthers() + c.LibraryObjects() + static_cast<int>(data.slots.size()) > c.GetLimits().others)
      return Result::Limit;
    for (const TemplateFileSlot& s : data.slots) {
      auto& groups = c.ShapeGroups();
      // A group found by name keeps its own type; the type in the file is used only when the group
      // has to be made.
      auto group = std::find_if(groups.begin(), groups.end(), [&](const ShapeGroup& g) { return g.name == s.group; });
      if (group == groups.end()) {
        groups.push_back(ShapeGroup{s.groupType, s.group, {}});
        // push_back may move the groups and invalidate the iterator, so it is taken again from the
        // end.
        group = groups.end() - 1;
      }
      group->shapes.push_back(s.shape);
      // Carries over the slot's values and transitions from the file, while the group and shape
      // numbers are replaced by the ones they have here.
      TemplateSlot linked = s.values;
      linked.used = true;
      linked.group = static_cast<int>(group - groups.begin());
      linked.shape = static_cast<int>(group->shapes.size()) - 1;
      // Only slots named in the file are overwritten; the template's other slots keep what they
      // had.
      t->sides[s.side][s.slot] = linked;
    }
    return Result::Ok;
  });
}

int GM_RDClose(int file) {
  // Nothing is left to write at this point, since each export completes its file itself.
  return InContext([&](Context& c) { return c.CloseTemplateFile(file); });
}
