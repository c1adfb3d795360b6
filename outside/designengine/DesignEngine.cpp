// The C calls of the design-model engine over the model of EngineModel.h.

#include "outside/designengine/DesignEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "outside/designengine/Alignments.h"
#include "outside/designengine/CallSupport.h"
#include "outside/designengine/EngineModel.h"

using namespace marvek::designengine;
using namespace marvek::designengine::calls;

namespace {

// Turns plain C arguments into calls on the current context and returns each outcome as an integer
// code. Work on a project runs as a lambda through InContext, which takes the engine's lock and
// answers NoContext when no context is current. Creating, destroying and selecting a context take
// the lock themselves, because they must work without a current one. The functions here check
// out-pointers, reserved values and text lengths, leave the model's own rules to Context, and
// write wanted values through Put, which skips null pointers. Both coordinate readers share one
// helper, which takes the scale as a parameter.
Result PointXyz(const Context& context, int record, double scale, double* x, double* y, double* z) {
  const Record* point = context.GetPoint(record);
  if (point == nullptr) return Result::NotFound;
  Put(x, point->x * scale);
  Put(y, point->y * scale);
  // The null elevation is a marker, not a height, so it must bypass the scale: multiplied by
  // 0.3048 it would no longer compare equal to kEngineNull and would read as a real elevation.
  Put(z, point->z == kEngineNull ? kEngineNull : point->z * scale);
  return Result::Ok;
}

}  // namespace

// ---- contexts ----------------------------------------------------------------------------------

int GM_ContextCreate(int* context) {
  // Create receives a reference, so the pointer has to be checked before it is dereferenced; a
  // refused call never reaches the lock.
  if (context == nullptr) return Code(Result::Argument);
  auto lock = Engine::Lock();
  return Code(Engine::Create(*context));
}

int GM_ContextDestroy(int context) {
  auto lock = Engine::Lock();
  return Code(Engine::Destroy(context));
}

// Selecting a context is the way back after the current one was destroyed, so this cannot go
// through InContext, which would fail in just that state.
int GM_SetTransactionContext(int context, void* /*holder*/) {
  auto lock = Engine::Lock();
  return Code(Engine::MakeCurrent(context));
}

int GM_GetMaxObjects(int* points, int* others, int* third) {
  return InContext([&](Context& c) {
    Put(points, c.GetLimits().points);
    Put(others, c.GetLimits().others);
    Put(third, c.GetLimits().third);
    return Result::Ok;
  });
}

int GM_SetMaxObjects(int reserved, int points, int others, int third) {
  // A non-zero reserved value is refused before SetLimits runs, so the old limits stay in force.
  return InContext([&](Context& c) { return reserved != 0 ? Result::Argument : c.SetLimits(points, others, third); });
}

// ---- units and link settings ------------------------------------------------------------------

int GM_GetProjectUnits(int* units, int* second, int* third) {
  return InContext([&](Context& c) {
    Put(units, c.GetUnits().units);
    Put(second, c.GetUnits().second);
    Put(third, c.GetUnits().third);
    return Result::Ok;
  });
}

int GM_SetProjectUnits(int units, const int* second, const int* third) {
  return InContext([&](Context& c) {
    // The check comes before the first write, so a refused call leaves the three values as they
    // were. Only the setting changes here: coordinates already stored are not converted.
    if (units != 0 && units != 1) return Result::Argument;
    Units& u = c.GetUnits();
    u.units = units;
    if (second != nullptr) u.second = *second;
    if (third != nullptr) u.third = *third;
    return Result::Ok;
  });
}

int GM_GetConversionFactors(int set, double* linear, double* second, double* third) {
  return InContext([&](Context& c) {
    // Factor set 0 is the only one held; another number is refused rather than answered with the
    // factors of set 0.
    if (set != 0) return Result::Argument;
    Put(linear, c.GetUnits().metresPerFoot);
    Put(second, c.GetUnits().secondFactor);
    Put(third, c.GetUnits().thirdFactor);
    return Result::Ok;
  });
}

int GM_SetConversionFactors(int set, double linear, double second, double third) {
  return InContext([&](Context& c) {
    // The linear factor must be finite and above zero because it scales lengths to metres. The
    // other two need only be finite, so zero and negative values pass. All three are tested before
    // any is stored.
    if (set != 0 || !std::isfinite(linear) || !(linear > 0) || !std::isfinite(second) || !std::isfinite(third))
      return Result::Argument;
    Units& u = c.GetUnits();
    u.metresPerFoot = linear;
    u.secondFactor = second;
    u.thirdFactor = third;
    return Result::Ok;
  });
}

int GM_GetUnits(int* units) {
  return InContext([&](Context&) {
    // The answer is fixed, but the call still goes through InContext and so fails when no context
    // is current.
    Put(units, 1);
    return Result::Ok;
  });
}

int GM_GetLinkSettings(double* d1, double* d2, double* d3, int* i1, int* i2, int* i3, int* i4, int* i5, int* i6,
                       int* i7, int* i8, int* i9, int* i10, int* i11, char* t1, char* t2, char* t3, char* t4) {
  return InContext([&](Context& c) {
    const LinkSettings& link = c.GetLinkSettings();
    // These arrays give the separate arguments an index, in the order of the stored settings.
    // Their sizes (3, 11 and 4) must match kLinkDoubles, kLinkIntegers and kLinkTexts, or the
    // loops below would run past their ends.
    double* doubles[] = {d1, d2, d3};
    int* integers[] = {i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11};
    char* texts[] = {t1, t2, t3, t4};
    for (int i = 0; i < kLinkDoubles; ++i) Put(doubles[i], link.doubles[i]);
    for (int i = 0; i < kLinkIntegers; ++i) Put(integers[i], link.integers[i]);
    // Each wanted buffer must have room for kLinkTextSize bytes, since no size comes from the
    // caller. A text taken by GM_SetLinkSettings had its terminating zero within that size, so it
    // fits here.
    for (int i = 0; i < kLinkTexts; ++i)
      if (texts[i] != nullptr) CopyOut(link.texts[i], texts[i], kLinkTextSize);
    return Result::Ok;
  });
}

int GM_SetLinkSettings(double d1, double d2, double d3, int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8,
                       int i9, int i10, int i11, const char* t1, const char* t2, const char* t3, const char* t4) {
  return InContext([&](Context& c) {
    // The new settings are gathered in a local object and replace the old ones in one step at the
    // end. A bad number or an overlong text therefore leaves all the old settings in place, even
    // when it is the last argument.
    LinkSettings link;
    link.doubles = {d1, d2, d3};
    link.integers = {i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11};
    const char* texts[] = {t1, t2, t3, t4};
    for (double d : link.doubles)
      if (!std::isfinite(d)) return Result::Argument;
    for (int i = 0; i < kLinkTexts; ++i) {
      // A null text is no error: its entry keeps the value of a fresh LinkSettings, so the earlier
      // text is not preserved.
      if (texts[i] == nullptr) continue;
      auto text = Text(texts[i], kLinkTextSize);
      if (!text) return Result::Argument;
      // The view points into the caller's memory, which may change after the call, so the settings
      // need their own copy.
      link.texts[i] = std::string(*text);
    }
    c.GetLinkSettings() = std::move(link);
    return Result::Ok;
  });
}

// ---- layers ------------------------------------------------------------------------------------

int GM_NewLayer(int attribute1, int attribute2, int value3, int value4, int value5, int value6, int value7,
                const char* name, int* layer) {
  return InContext([&](Context& c) {
    // The scan stops at kNameScan bytes, so a missing terminator cannot make it run on. Names of
    // up to 256 bytes get through to the context, which applies the real length rule; longer ones
    // are refused here.
    auto text = Text(name, kNameScan);
    if (!text || layer == nullptr) return Result::Argument;
    return c.NewLayer(*text, {attribute1, attribute2, value3, value4, value5, value6, value7}, *layer);
  });
}

int GM_GetLayerIndex(const char* name, int* layer) {
  return InContext([&](Context& c) {
    auto text = Text(name, kNameScan);
    if (!text || layer == nullptr) return Result::Argument;
    return c.FindLayer(*text, *layer);
  });
}

int GM_SetLayerName(int layer, const char* name) {
  return InContext([&](Context& c) {
    auto text = Text(name, kNameScan);
    return text ? c.RenameLayer(layer, *text) : Result::Argument;
  });
}

int GM_DeleteObjectsOnLayer(int code, int layer) {
  // Both arguments are integers, so swapping code and layer would still compile and delete the
  // wrong records.
  return InContext([&](Context& c) { return c.DeleteObjectsOnLayer(code, layer); });
}

int GM_DeleteLayer(int layer) {
  return InContext([&](Context& c) { return c.DeleteLayer(layer); });
}

int GM_GetCurrentLayer(char* name) {
  return InContext([&](Context& c) {
    // The caller's buffer must hold kLayerNameMax + 1 bytes, the longest name and its terminating
    // zero. A null buffer makes CopyOut fail and so gives Argument.
    return CopyOut(c.CurrentLayerName(), name, kLayerNameMax + 1) ? Result::Ok : Result::Argument;
  });
}

// ---- records -----------------------------------------------------------------------------------

int GM_NewPtRec(double x, double y, double z, int layer, int code, int reserved, int* record, int* pointNumber) {
  return InContext([&](Context& c) {
    // The record pointer is required, unlike pointNumber, and is tested before anything is made:
    // otherwise a point could be created whose number the caller never learns.
    if (reserved != 0 || record == nullptr) return Result::Argument;
    int made;
    Result r = c.NewPoint(layer, code, x, y, z, made);
    if (r != Result::Ok) return r;
    *record = made;
    // The lookup needs no null test, since the point was made just above under the same lock.
    Put(pointNumber, c.GetRecord(made)->number);
    return Result::Ok;
  });
}

int GM_PutPtRec(double x, double y, double z, int layer, int code, int reserved1, int reserved2, int mode,
                int* record, int* pointNumber) {
  // Creation is passed on before InContext is entered, because GM_NewPtRec takes the lock itself.
  // Mode 1 with a non-zero reserved2 falls through and is refused below, where only mode 0 is
  // accepted.
  if (mode == 1 && reserved2 == 0) return GM_NewPtRec(x, y, z, layer, code, reserved1, record, pointNumber);
  return InContext([&](Context& c) {
    // In mode 0 the record pointer is an input, naming the point to move, so it must not be null.
    // The layer and code arguments are ignored.
    if (mode != 0 || reserved1 != 0 || reserved2 != 0 || record == nullptr) return Result::Argument;
    Result r = c.MovePoint(*record, x, y, z);
    if (r == Result::Ok) Put(pointNumber, c.GetRecord(*record)->number);
    return r;
  });
}

int GM_GetPtXyz(int record, double* x, double* y, double* z) {
  return InContext([&](Context& c) { return PointXyz(c, record, 1.0, x, y, z); });
}

int GM_GetPtXyzMetric(int record, double* x, double* y, double* z) {
  // In a context in feet with a factor of 0.3048, a stored x of 100 reads as 30.48.
  return InContext([&](Context& c) { return PointXyz(c, record, c.MetresPerUnit(), x, y, z); });
}

int GM_NewSetRec(int layer, int code, int count, const int* points, int* set) {
  // Only the out-pointer is tested here; the count and the list of points go to NewSet as given.
  return InContext([&](Context& c) { return set == nullptr ? Result::Argument : c.NewSet(layer, code, points, count, *set); });
}

int GM_PutSetSmoothFlag(int set, int flag) {
  return InContext([&](Context& c) {
    Record* r = c.GetRecord(set);
    // The kind is tested before the line data is touched, so a point or a polyline answers
    // NotFound just as a missing record does. The flag itself is stored unchecked.
    if (r == nullptr || r->kind != RecordKind::Set) return Result::NotFound;
    r->line->smooth = flag;
    return Result::Ok;
  });
}

int GM_NewPlineRec(int layer, int kind, int count, const double* pairs, int* record) {
  return InContext([&](Context& c) {
    // The number is cast to LineKind below, so values other than 0 and 1 must be stopped first.
    if ((kind != 0 && kind != 1) || record == nullptr) return Result::Argument;
    return c.NewPolyline(layer, static_cast<LineKind>(kind), pairs, count, *record);
  });
}

int GM_PlineAddCp(double station, double elevation, int record, int index) {
  // The context takes record and index first, the reverse of the C argument order.
  return InContext([&](Context& c) { return c.InsertVertex(record, index, station, elevation); });
}

int GM_PlineMoveCp(double station, double elevation, int record, int index) {
  return InContext([&](Context& c) { return c.MoveVertex(record, index, station, elevation); });
}

int GM_PlineGetCp(int record, int index, double* station, double* elevation) {
  return InContext([&](Context& c) {
    LineData* line = c.GetPolyline(record);
    if (line == nullptr) return Result::NotFound;
    // Indexes count from 1: with three vertices, 1 to 3 read entries 0 to 2, and 0 and 4 are
    // refused. Testing for less than 1 first keeps a negative index from becoming a huge unsigned
    // one. The kind is not tested, so a kind 0 polyline gives its x and y.
    if (index < 1 || static_cast<std::size_t>(index) > line->vertices.size()) return Result::Argument;
    Put(station, line->vertices[index - 1][0]);
    Put(elevation, line->vertices[index - 1][1]);
    return Result::Ok;
  });
}

int GM_PlineAddCurveCp(int record, int index, int code, const double* parameters) {
  return InContext([&](Context& c) {
    Curve curve;
    curve.code = code;
    // Without a curve the parameters are not read and may be null. For any other code, even one
    // SetCurve may refuse, kCurveParameters doubles are read from the caller's array.
    if (code != 0 && code != kNoCurve) {
      if (parameters == nullptr) return Result::Argument;
      std::copy(parameters, parameters + kCurveParameters, curve.parameters.begin());
    }
    return c.SetCurve(record, index, curve);
  });
}

int GM_PlineGetCurveCp(int record, int index, int* code, double* parameters) {
  return InContext([&](Context& c) {
    LineData* line = c.GetPolyline(record);
    if (line == nullptr) return Result::NotFound;
    // Only vertical polylines have curves to read, and the index is held against the curve list,
    // not the vertices.
    if (line->lineKind != LineKind::Vertical || index < 1 || static_cast<std::size_t>(index) > line->curves.size())
      return Result::Argument;
    // This is the curve as it takes effect, which may be shorter than the one given to
    // GM_PlineAddCurveCp. Writing the answer back would make the shortened values the stored ones.
    const Curve curve = FittedCurve(*line, static_cast<std::size_t>(index - 1));
    Put(code, curve.code);
    if (parameters != nullptr) std::copy(curve.parameters.begin(), curve.parameters.end(), parameters);
    return Result::Ok;
  });
}

int GM_PlineGetHeader(int record, int* kind, double* start, double* second) {
  return InContext([&](Context& c) {
    LineData* line = c.GetPolyline(record);
    if (line == nullptr) return Result::NotFound;
    Put(kind, line->header.kind);
    Put(start, line->header.start);
    Put(second, line->header.second);
    return Result::Ok;
  });
}

int GM_PlineSetHeader(int record, int kind, double start, double second) {
  return InContext([&](Context& c) {
    LineData* line = c.GetPolyline(record);
    if (line == nullptr) return Result::NotFound;
    // The kind serves only as a check against the polyline's own and cannot change it. Both values
    // are tested before either is written.
    if (kind != line->header.kind || !IsSetValue(start) || !IsSetValue(second)) return Result::Argument;
    line->header.start = start;
    line->header.second = second;
    return Result::Ok;
  });
}

int GM_ValidRec(int record, int mode) {
  return InContext([&](Context& c) {
    const Record* r = c.GetRecord(record);
    // A missing record answers NotFound whatever the mode. For a live one, mode 1 refuses points
    // and lets sets and polylines pass, and a mode other than 0 or 1 gives Argument.
    if (r == nullptr) return Result::NotFound;
    if (mode == 1 && r->kind == RecordKind::Point) return Result::Argument;
    return mode == 0 || mode == 1 ? Result::Ok : Result::Argument;
  });
}

int GM_GetRecInfo(int record, int* kind, int* layer, int* code, int* flags, int* count, int* smooth, int* lineKind,
                  int* pointNumber) {
  return InContext([&](Context& c) {
    const Record* r = c.GetRecord(record);
    if (r == nullptr) return Result::NotFound;
    const RecordInfo info = c.Info(*r);
    Put(kind, info.kind);
    Put(layer, info.layer);
    Put(code, info.code);
    Put(flags, info.flags);
    Put(count, info.count);
    Put(smooth, info.smooth);
    Put(lineKind, info.lineKind);
    Put(pointNumber, info.number);
    return Result::Ok;
  });
}

int GM_PutRecName(int record, int size, const char* name) {
  return InContext([&](Context& c) {
    // A negative size would turn into a huge unsigned one and let the scan run far past the
    // caller's buffer. The terminating zero must lie within size: with size 5, ABCD is accepted
    // and ABCDE is refused.
    if (size < 1) return Result::Argument;
    auto text = Text(name, static_cast<std::size_t>(size));
    return text ? c.SetName(record, *text) : Result::Argument;
  });
}

int GM_GetRecName(int record, int size, char* name) {
  return InContext([&](Context& c) {
    // The record is looked up first so that a missing one is told apart from a buffer that is too
    // small. A four-byte name needs a size of at least 5.
    if (c.GetRecord(record) == nullptr) return Result::NotFound;
    return size > 0 && CopyOut(c.Name(record), name, static_cast<std::size_t>(size)) ? Result::Ok : Result::Argument;
  });
}

int GM_DeleteRecs(int count, const int* records) {
  return InContext([&](Context& c) { return c.DeleteRecords(records, count); });
}

// ---- alignment stores --------------------------------------------------------------------------

int GM_SaveHal(int record, double start, int* alignment) {
  return InContext([&](Context& c) {
    // The out-pointer is tested before saving, so no alignment is stored whose handle the caller
    // cannot receive.
    return alignment == nullptr ? Result::Argument : c.SaveAlignment(AlignmentStore::Horizontal, record, start, *alignment);
  });
}

int GM_EditHal(int alignment, int record, double start) {
  return InContext([&](Context& c) { return c.EditAlignment(AlignmentStore::Horizontal, alignment, record, start); });
}

int GM_GetHalIndex(const char* name, int* alignment) {
  return InContext([&](Context& c) {
    auto text = Text(name, kNameScan);
    if (!text || alignment == nullptr) return Result::Argument;
    return c.FindAlignment(AlignmentStore::Horizontal, *text, *alignment);
  });
}

int GM_GetHal(int alignment, double* start, int* state, int* value, int* record, char* name) {
  return InContext([&](Context& c) {
    const StoredAlignment* entry = c.GetAlignment(AlignmentStore::Horizontal, alignment);
    if (entry == nullptr) return Result::NotFound;
    std::shared_ptr<const AlignmentGeometry> geometry;
    // The geometry is fetched before the first out-value is written, so a failure here leaves the
    // caller's variables untouched. It is needed only for its length, which decides the state: 0
    // above zero length, else 1.
    if (Result r = c.HorizontalGeometry(alignment, geometry); r != Result::Ok) return r;
    Put(start, entry->start);
    Put(state, geometry->chain.Length() > 0 ? 0 : 1);
    Put(value, alignment);
    Put(record, entry->record);
    // The name is cut by bytes to kLayerNameMax, so with its terminator it fits the fixed buffer
    // and the result of CopyOut can be ignored. A record name can be longer; GM_GetRecName gives
    // it whole.
    if (name != nullptr) CopyOut(c.Name(entry->record).substr(0, kLayerNameMax), name, kLayerNameMax + 1);
    return Result::Ok;
  });
}

int GM_SaveVal(int record, int* alignment) {
  return InContext([&](Context& c) {
    // A vertical alignment has no start station of its own in this interface, so the shared store
    // call gets 0.0.
    return alignment == nullptr ? Result::Argument : c.SaveAlignment(AlignmentStore::Vertical, record, 0.0, *alignment);
  });
}

int GM_EditVal(int alignment, int record) {
  return InContext([&](Context& c) { return c.EditAlignment(AlignmentStore::Vertical, alignment, record, 0.0); });
}

int GM_GetValIndex(const char* name, int* alignment) {
  return InContext([&](Context& c) {
    auto text = Text(name, kNameScan);
    if (!text || alignment == nullptr) return Result::Argument;
    // Horizontal and vertical alignments are separate stores, so the same name can stand in both
    // and the store given here decides which one is found.
    return c.FindAlignment(AlignmentStore::Vertical, *text, *alignment);
  });
}

int GM_GetVal(int alignment, int* record, int* first, int* count) {
  return InContext([&](Context& c) {
    const StoredAlignment* entry = c.GetAlignment(AlignmentStore::Vertical, alignment);
    if (entry == nullptr) return Result::NotFound;
    Put(record, entry->record);
    Put(first, 1);
    // The entry's record must still be a live polyline here. Deleting a record also removes the
    // alignment that names it, and that rule keeps this lookup valid. With first fixed at 1, the
    // values 1 to count are the indexes GM_PlineGetCp accepts.
    Put(count, static_cast<int>(c.GetPolyline(entry->record)->vertices.size()));
    return Result::Ok;
  });
}
