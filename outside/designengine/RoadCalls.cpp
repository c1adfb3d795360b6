// The engine's calls on stations, profiles, roads and roadways, project variables and settings.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "outside/designengine/Alignments.h"
#include "outside/designengine/CallSupport.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"
#include "outside/designengine/Network.h"
#include "outside/designengine/ProjectFile.h"
#include "platform/core/files/File.h"

using namespace marvek::designengine;
using namespace marvek::designengine::calls;

namespace {

constexpr std::size_t kShortName = kRoadNameMax + 1;  // 17-byte name buffers
constexpr std::size_t kDescriptionBuffer = kRoadDescriptionMax + 1;

// Runs `work` with the geometry of a horizontal alignment of the current context.
template <class Work>
int WithGeometry(int alignment, Work&& work) {
  // The shared pointer is a local of this lambda, so `work` may use the geometry reference until
  // it returns but must not keep it. `work` must return a Result, because both returns of the
  // lambda have to deduce the same type. An alignment that yields no geometry ends the call with
  // its own result before `work` checks any argument.
  return InContext([&](Context& c) {
    std::shared_ptr<const AlignmentGeometry> geometry;
    if (Result r = c.HorizontalGeometry(alignment, geometry); r != Result::Ok) return r;
    return work(c, *geometry);
  });
}

const Road* RoadAt(const Context& c, int road) {
  // Roads are numbered from 0, and an out-of-range number gives null, which the calls below turn
  // into NotFound. The pointer leads into the context's own list, so it is used within one call
  // and not stored.
  return road >= 0 && static_cast<std::size_t>(road) < c.Roads().size() ? &c.Roads()[road] : nullptr;
}

const Roadway* RoadwayAt(const Context& c, int road, int roadway) {
  const Road* r = RoadAt(c, road);
  if (r == nullptr || roadway < 0 || static_cast<std::size_t>(roadway) >= r->roadways.size()) return nullptr;
  return &r->roadways[roadway];
}

// A length that converts: not NaN and not the engine's null (infinities are lengths too).
bool IsLength(double value) { return !std::isnan(value) && value != kEngineNull; }

std::optional<std::string_view> ShortText(const char* text) { return Text(text, kNameScan); }

}  // namespace

// ---- stations ----------------------------------------------------------------------------------

int GM_LengthToStationHal(double length, int alignment, double* station, int* zone) {
  return WithGeometry(alignment, [&](Context&, const AlignmentGeometry& g) {
    if (!IsLength(length)) return Result::Argument;
    double s = 0;
    int z = 0;
    g.zones.ToStation(length, s, z);
    Put(station, s);
    Put(zone, z);
    return Result::Ok;
  });
}

int GM_StationToLengthHal(double station, int zone, int alignment, double* length) {
  return WithGeometry(alignment, [&](Context&, const AlignmentGeometry& g) {
    double l = 0;
    // The value is checked before the conversion runs, and `length` is written after both succeed,
    // so a refused station leaves the caller's variable as it was.
    if (!IsLength(station) || !g.zones.ToLength(station, zone, l)) return Result::Argument;
    Put(length, l);
    return Result::Ok;
  });
}

int GM_GetNumberEquations(int alignment, int* count) {
  return InContext([&](Context& c) {
    // The count comes straight from the stored alignment, so no geometry has to be built for it,
    // unlike the call that reads a single equation.
    const StoredAlignment* a = c.GetAlignment(AlignmentStore::Horizontal, alignment);
    if (a == nullptr) return Result::NotFound;
    Put(count, static_cast<int>(a->equations.size()));
    return Result::Ok;
  });
}

int GM_GetStationEquation(int alignment, int index, double* back, double* ahead, double* length) {
  return WithGeometry(alignment, [&](Context& c, const AlignmentGeometry& g) {
    // The pointer is used without a null test because the geometry of the same alignment number
    // has already been obtained. The index then serves both the stored equations and the zones, so
    // the two must stay in the same order.
    const auto& equations = c.GetAlignment(AlignmentStore::Horizontal, alignment)->equations;
    if (index < 0 || static_cast<std::size_t>(index) >= equations.size()) return Result::NotFound;
    Put(back, equations[index].back);
    Put(ahead, equations[index].ahead);
    Put(length, g.zones.EquationLength(index));
    return Result::Ok;
  });
}

int GM_LocatePointSarnicHal(double x, double y, int alignment, double* offset, double* station, int* zone) {
  return WithGeometry(alignment, [&](Context&, const AlignmentGeometry& g) {
    if (!IsSetValue(x) || !IsSetValue(y)) return Result::Argument;
    const auto foot = g.FootOf(x, y);
    if (!foot) return Result::Argument;
    double s = 0;
    int z = 0;
    // The foot's distance runs from the start of the chain, while the zones convert lengths that
    // include the start station. With a start of 1000 and a foot 250 along, 1250 is converted;
    // passing 250 would give the wrong station.
    g.zones.ToStation(g.chain.StartStation() + foot->along, s, z);
    Put(offset, foot->offset);
    Put(station, s);
    Put(zone, z);
    return Result::Ok;
  });
}

int GM_ComputeGradeVal(int record, double length, int* index, double* elevation, double* grade) {
  return InContext([&](Context& c) {
    const LineData* line = c.GetPolyline(record);
    if (line == nullptr) return Result::NotFound;
    if (line->lineKind != LineKind::Vertical || !IsLength(length)) return Result::Argument;
    // A length with no place on the profile is still a successful call: the elevation is then the
    // engine's null, the grade 0 and the index 0. Found positions are reported from 1, so `from`
    // of 2 gives 3, and 0 stays free to mean nothing was found.
    const auto at = ProfileAt(*line, length);
    Put(elevation, at ? at->elevation : kEngineNull);
    Put(grade, at ? at->grade : 0.0);
    Put(index, at ? static_cast<int>(at->from) + 1 : 0);
    return Result::Ok;
  });
}

// ---- roads and roadways ------------------------------------------------------------------------

int GM_GetNumberRoad(int* count) {
  return InContext([&](Context& c) {
    Put(count, static_cast<int>(c.Roads().size()));
    return Result::Ok;
  });
}

int GM_GetRoad(int road, char* name, char* description, int* alignment, int* roadways, int* value1, int* value2,
               int* value3) {
  return InContext([&](Context& c) {
    const Road* r = RoadAt(c, road);
    if (r == nullptr) return Result::NotFound;
    if (name != nullptr) CopyOut(r->name, name, kShortName);
    if (description != nullptr) CopyOut(r->description, description, kDescriptionBuffer);
    Put(alignment, r->alignment);
    Put(roadways, static_cast<int>(r->roadways.size()));
    Put(value1, 0);
    Put(value2, 0);
    Put(value3, 0);
    return Result::Ok;
  });
}

int GM_FindNameRoad(const char* name, int* road, int* found) {
  return InContext([&](Context& c) {
    const auto text = ShortText(name);
    if (!text) return Result::Argument;
    int index = -1;
    // The loop stops at the first match, so the lowest index wins among equal names, and the
    // comparison is exact, including case. An unknown name is no error: the call returns Ok with
    // road -1 and found 0.
    for (std::size_t i = 0; i < c.Roads().size() && index < 0; ++i)
      if (c.Roads()[i].name == *text) index = static_cast<int>(i);
    Put(road, index);
    Put(found, index >= 0 ? 1 : 0);
    return Result::Ok;
  });
}

int GM_SaveRoad(const char* name, const char* description, int alignment, int* road, int* roadways) {
  return InContext([&](Context& c) {
    const auto text = ShortText(name);
    // A null description is taken as an empty one, whereas the name goes through the usual text
    // check. Both are checked before the context is changed.
    const auto about = description == nullptr ? std::optional<std::string_view>("") : Text(description, kNameScan);
    if (!text || !about) return Result::Argument;
    int index = -1;
    if (Result r = c.SaveRoad(*text, *about, alignment, index); r != Result::Ok) return r;
    Put(road, index);
    Put(roadways, 0);
    return Result::Ok;
  });
}

int GM_EditRoad(int road, int alignment, const char* /*roadway*/, char* /*buffer*/) {
  // Just the road and alignment numbers take part; the two text parameters are neither read nor
  // written.
  return InContext([&](Context& c) { return c.EditRoad(road, alignment); });
}

int GM_GetRoadway(int road, int roadway, int* alignment, int* vertical, int* value1, int* value2, int* value3,
                  char* name) {
  return InContext([&](Context& c) {
    const Roadway* w = RoadwayAt(c, road, roadway);
    if (w == nullptr) return Result::NotFound;
    Put(alignment, w->alignment);
    Put(vertical, w->vertical);
    Put(value1, 0);
    Put(value2, 0);
    Put(value3, 0);
    if (name != nullptr) CopyOut(w->name, name, kShortName);
    return Result::Ok;
  });
}

int GM_SaveRoadway(int road, int roadway, int alignment, int vertical, const char* name, int* out) {
  return InContext([&](Context& c) {
    // A null name means an empty one here, so a caller can save a roadway without naming it. `out`
    // receives the index after the save has succeeded and is left alone otherwise.
    const auto text = name == nullptr ? std::optional<std::string_view>("") : ShortText(name);
    if (!text) return Result::Argument;
    int index = -1;
    if (Result r = c.SaveRoadway(road, roadway, alignment, vertical, *text, index); r != Result::Ok) return r;
    Put(out, index);
    return Result::Ok;
  });
}

int GM_LocateStationRoadway(double station, int road, int roadway, int zone, double* length, double* value) {
  return InContext([&](Context& c) {
    const Roadway* w = RoadwayAt(c, road, roadway);
    if (w == nullptr) return Result::NotFound;
    std::shared_ptr<const AlignmentGeometry> geometry;
    // The station is read on the roadway's own alignment, which is stored apart from the road's,
    // so the same station can give different lengths on two roadways of one road.
    if (Result r = c.HorizontalGeometry(w->alignment, geometry); r != Result::Ok) return r;
    double l = 0;
    if (!IsLength(station) || !geometry->zones.ToLength(station, zone, l)) return Result::Argument;
    Put(length, l);
    Put(value, 0.0);
    return Result::Ok;
  });
}

int GM_GetNumberSurfaces(int road, int* count) {
  return InContext([&](Context& c) {
    const Road* r = RoadAt(c, road);
    if (r == nullptr) return Result::NotFound;
    Put(count, static_cast<int>(r->surfaces.size()));
    return Result::Ok;
  });
}

int GM_GetSurface(int road, int index, int* value, int* surface, int* k, int* value1, int* value2, char* layer) {
  return InContext([&](Context& c) {
    const Road* r = RoadAt(c, road);
    if (r == nullptr || index < 0 || static_cast<std::size_t>(index) >= r->surfaces.size()) return Result::NotFound;
    const RoadSurface& s = r->surfaces[index];
    int layerIndex = -1;
    // The surface stores its layer by name, so the name is looked up again on each call. FindLayer
    // has to run first because it fills `layerIndex`. If the layer is not found or has no network,
    // the surface handle is reported as 0 and the call still succeeds.
    const Network* network = c.FindLayer(s.layer, layerIndex) == Result::Ok ? c.NetworkOfLayer(layerIndex) : nullptr;
    Put(value, 0);
    Put(surface, network != nullptr ? network->handle : 0);
    Put(k, s.k);
    Put(value1, 0);
    Put(value2, 0);
    if (layer != nullptr) CopyOut(s.layer, layer, kShortName);
    return Result::Ok;
  });
}

int GM_GetDtmInfo(int layer, int* model, int* points, int* value) {
  return InContext([&](Context& c) {
    if (c.GetLayer(layer) == nullptr) return Result::NotFound;
    const Network* network = c.NetworkOfLayer(layer);
    // A network without points counts as no model, so model and points are both 0 then. The call
    // fails with NotFound for a missing layer, not for a layer that lacks a model.
    const bool linked = network != nullptr && !network->points.empty();
    Put(model, linked ? 1 : 0);
    Put(points, linked ? static_cast<int>(network->points.size()) : 0);
    Put(value, 0);
    return Result::Ok;
  });
}

// ---- project variables and settings -----------------------------------------------------------

int GM_AddStringProjVar(const char* name, int size, const char* value) {
  return InContext([&](Context& c) {
    // The size bounds the scan of both the name and the value. It is tested before the casts
    // because -1 would turn into a huge unsigned number and leave the scans practically unbounded.
    if (size < 1) return Result::Argument;
    const auto key = Text(name, static_cast<std::size_t>(size));
    const auto text = Text(value, static_cast<std::size_t>(size));
    if (!key || !text || key->empty() || key->size() > kVariableNameMax || text->size() > kVariableValueMax)
      return Result::Argument;
    // Saving under an existing name replaces the earlier value and type; no duplicate is kept.
    c.Variables()[std::string(*key)] = ProjectVariable{kTextVariable, std::string(*text)};
    return Result::Ok;
  });
}

int GM_GetStringProjVar(const char* name, int size, int* type, char* value) {
  return InContext([&](Context& c) {
    if (size < 1) return Result::Argument;
    const auto key = Text(name, static_cast<std::size_t>(size));
    if (!key) return Result::Argument;
    auto found = c.Variables().find(std::string(*key));
    if (found == c.Variables().end()) return Result::NotFound;
    // One size serves as the scan limit of the name and the capacity of the value buffer. The copy
    // comes before the type is written, so when CopyOut reports failure the caller gets Argument
    // and `type` is untouched.
    if (value != nullptr && !CopyOut(found->second.value, value, static_cast<std::size_t>(size))) return Result::Argument;
    Put(type, found->second.type);
    return Result::Ok;
  });
}

int GM_GetCogoSettings(double* first, int* s2, int* s3, int* s4, int* s5, int* s6, int* s7, int* s8) {
  return InContext([&](Context& c) {
    const CogoSettings& cogo = c.Cogo();
    Put(first, cogo.first);
    // The order of this array ties parameters to stored values: s2 is values[0] and s8 is
    // values[6]. GM_SetCogoSettings fills them in the same order, so a change to one needs the
    // same change in the other.
    int* outs[kCogoIntegers] = {s2, s3, s4, s5, s6, s7, s8};
    for (int i = 0; i < kCogoIntegers; ++i) Put(outs[i], cogo.values[i]);
    return Result::Ok;
  });
}

int GM_SetCogoSettings(double first, int s2, int s3, int s4, int s5, int s6, int s7, int s8) {
  return InContext([&](Context& c) {
    // The floating-point setting must be finite; the seven integers are stored as given. All eight
    // are replaced together, so a caller changing one has to pass the current values of the rest.
    if (!std::isfinite(first)) return Result::Argument;
    c.Cogo() = CogoSettings{first, {s2, s3, s4, s5, s6, s7, s8}};
    return Result::Ok;
  });
}

// ---- project files -----------------------------------------------------------------------------

namespace {

constexpr std::size_t kPathScan = 4096;

struct Callbacks {
  GM_ErrorCallback first = nullptr, second = nullptr, third = nullptr;
};
Callbacks& TheCallbacks() {
  static Callbacks callbacks;  // held under the engine's lock
  return callbacks;
}

}  // namespace

int Mk7RegisterCallbacksError(int /*value1*/, int /*value2*/, GM_ErrorCallback first, GM_ErrorCallback second,
                              GM_ErrorCallback third) {
  // The lock is taken here because this call does not go through InContext, and the callbacks
  // belong to the whole process rather than to one context. Each registration replaces all three,
  // so passing null removes an earlier one.
  auto lock = Engine::Lock();
  TheCallbacks() = {first, second, third};
  return 0;
}

int GM_ReadProject(const char* path, int* out) {
  return InContext([&](Context& c) {
    const auto file = Text(path, kPathScan);
    if (!file || file->empty()) return Result::Argument;
    std::string bytes;
    if (!marvek::ReadWholeFile(std::filesystem::path(std::string(*file)), bytes)) return Result::File;
    // The file is read into a separate context, and the current one takes it over after the read
    // has succeeded. A damaged or oversized file therefore leaves the open project as it was. The
    // limits are copied first because the reader checks the file's counts against them.
    Context loaded;
    const Limits& limits = c.GetLimits();
    if (Result r = loaded.SetLimits(limits.points, limits.others, limits.third); r != Result::Ok) return r;
    const GM_ErrorCallback report = TheCallbacks().second;
    int skipped = 0;
    // Without a registered callback, unknown elements are still skipped and counted, and the
    // caller learns their number from `out`.
    const Result r = ProjectIo::Read(bytes, loaded, skipped, [report](int code) {
      if (report != nullptr) report(code);
    });
    if (r != Result::Ok) return r;
    c.TakeProject(loaded);
    Put(out, skipped);
    return Result::Ok;
  });
}

int GM_WriteProject(int reserved, const char* path, int* out) {
  return InContext([&](Context& c) {
    const auto file = Text(path, kPathScan);
    if (reserved != 0 || !file || file->empty()) return Result::Argument;
    // The whole project is turned into bytes before the file is touched, so nothing on disk
    // changes while it is being built.
    const std::string bytes = ProjectIo::Write(c);
    const bool written = marvek::ReplaceFileAtomicallyWith(std::filesystem::path(std::string(*file)),
                                                           [&](marvek::File& f) { return f.Write(bytes); });
    if (!written) return Result::File;
    // The size is capped to fit an int: 3000000000 bytes are reported as 2147483647 rather than as
    // a negative number.
    Put(out, static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX)));
    return Result::Ok;
  });
}

int GM_CloseProject(void) {
  return InContext([&](Context& c) {
    c.CloseProject();
    return Result::Ok;
  });
}

// ---- templates ---------------------------------------------------------------------------------

namespace {

// Runs `work` on a roadway of the current context (`b` must be 0).
template <class Work>
int WithRoadway(int road, int roadway, int b, Work&& work) {
  return InContext([&](Context& c) {
    // `b` is tested before the lookup, so a nonzero value gives Argument even when the roadway
    // does not exist.
    if (b != 0) return Result::Argument;
    Roadway* w = c.GetRoadway(road, roadway);
    return w == nullptr ? Result::NotFound : work(c, *w);
  });
}

// The length of a station on a roadway's alignment.
Result RoadwayLength(Context& c, const Roadway& w, double station, int zone, double& length) {
  std::shared_ptr<const AlignmentGeometry> geometry;
  if (Result r = c.HorizontalGeometry(w.alignment, geometry); r != Result::Ok) return r;
  // A failed conversion gives Argument, and `length` must not be used then; the template calls
  // below return at once in that case.
  return IsLength(station) && geometry->zones.ToLength(station, zone, length) ? Result::Ok : Result::Argument;
}

constexpr int kAtOrBefore = 0, kInForce = 1, kAt = 2, kAfter = 5;

}  // namespace

int GM_GetNumberTemplates(int road, int roadway, int b, int* count) {
  return WithRoadway(road, roadway, b, [&](Context&, Roadway& w) {
    Put(count, static_cast<int>(w.templates.size()));
    return Result::Ok;
  });
}

int GM_GetHeaderTemplate(int road, int roadway, int b, int index, double* length, int* number, int* left,
                         int* right, char* name) {
  return WithRoadway(road, roadway, b, [&](Context& c, Roadway& w) {
    if (index < 0 || static_cast<std::size_t>(index) >= w.templates.size()) return Result::NotFound;
    const RoadTemplate& t = w.templates[index];
    Put(length, t.length);
    Put(number, t.id);
    // Slots whose shape was deleted read as empty.
    auto used = [&](int side) {
      // The count is taken against the shapes that exist now, so deleting a shape lowers it
      // without the template being edited. Side 0 is reported as left and side 1 as right.
      return static_cast<int>(std::count_if(t.sides[side].begin(), t.sides[side].end(), [&](const TemplateSlot& s) {
        return s.used && c.GetShape(s.group, s.shape) != nullptr;
      }));
    };
    Put(left, used(0));
    Put(right, used(1));
    if (name != nullptr) CopyOut(t.name, name, kShortName);
    return Result::Ok;
  });
}

int GM_FindTemplate(double station, int road, int roadway, int b, int mode, int zone, int* index, int* found) {
  return WithRoadway(road, roadway, b, [&](Context& c, Roadway& w) {
    // Modes outside the four, such as 3 or 4, are refused here. Without this test they would pass
    // through the switch with -1 and look like a template that was not found.
    if (mode != kAtOrBefore && mode != kInForce && mode != kAt && mode != kAfter) return Result::Argument;
    double length = 0;
    if (Result r = RoadwayLength(c, w, station, zone, length); r != Result::Ok) return r;
    const auto& t = w.templates;
    // The first template beyond the length (past the slack), and the one before it.
    const auto beyond = std::upper_bound(t.begin(), t.end(), length + kTemplateSlack,
                                         [](double l, const RoadTemplate& item) { return l < item.length; });
    int at = -1;
    const int before = static_cast<int>(beyond - t.begin()) - 1;
    switch (mode) {
      case kAtOrBefore: at = before; break;
      // Ahead of the first template, that first one is used: with templates at 10 and 50 and a
      // length of 5, this gives 0 where kAtOrBefore gives -1. An empty list gives -1.
      case kInForce: at = before >= 0 ? before : (t.empty() ? -1 : 0); break;
      // The search has already ruled out templates past the length plus the slack, so testing the
      // lower side is enough. With templates at 0 and 100, a length of 100 gives 1 and a length of
      // 60 gives -1.
      case kAt: at = before >= 0 && t[before].length >= length - kTemplateSlack ? before : -1; break;
      case kAfter: at = beyond == t.end() ? -1 : static_cast<int>(beyond - t.begin()); break;
    }
    Put(index, at);
    Put(found, at >= 0 ? 1 : 0);
    return Result::Ok;
  });
}

int GM_SaveTemplate(double station, int road, int roadway, int b, int zone, const char* name, int* index, int* out) {
  return WithRoadway(road, roadway, b, [&](Context& c, Roadway& w) {
    const auto text = name == nullptr ? std::optional<std::string_view>("") : ShortText(name);
    if (!text) return Result::Argument;
    double length = 0;
    // Templates are placed by length along the alignment, not by station, so the station is
    // converted before anything is saved. A station that does not convert leaves the roadway's
    // templates unchanged.
    if (Result r = RoadwayLength(c, w, station, zone, length); r != Result::Ok) return r;
    int made = -1;
    if (Result r = c.SaveTemplate(road, roadway, length, *text, made); r != Result::Ok) return r;
    Put(index, made);
    Put(out, 0);
    return Result::Ok;
  });
}

int GM_DeleteTemplate(int road, const void* /*reserved*/, int b, int index, int* out) {
  return InContext([&](Context& c) {
    // This call does not go through WithRoadway, since it takes no roadway number, so it repeats
    // the test of `b` itself.
    if (b != 0) return Result::Argument;
    // Templates of the road's first roadway, the one the program's template calls name.
    if (Result r = c.DeleteTemplate(road, 0, index); r != Result::Ok) return r;
    Put(out, 0);
    return Result::Ok;
  });
}
