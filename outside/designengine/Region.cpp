// Boundaries of layers and outlines of records.

#include "outside/designengine/Region.h"

#include "outside/designengine/EngineModel.h"

namespace marvek::designengine {

namespace {

// The list must hold at least one vertex, since front and back are read unchecked. The tolerance
// is an absolute distance: a gap of 3e-7 by 4e-7 measures 5e-7 and closes the ring, while a gap of
// 2e-6 does not.
bool Closes(const std::vector<std::array<double, 2>>& vertices) {
  const auto& first = vertices.front();
  const auto& last = vertices.back();
  return std::hypot(first[0] - last[0], first[1] - last[1]) <= 1e-6;
}

}  // namespace

std::optional<Outline> BoundaryOf(const Context& context, int layer) {
  // Record numbers start at 1 and the count is itself a valid number. The lowest-numbered matching
  // record wins when a layer has several.
  for (int r = 1; r <= context.RecordCount(); ++r) {
    const Record* record = context.GetRecord(r);
    if (record == nullptr || record->layer != layer || record->kind != RecordKind::Polyline) continue;
    const LineData& line = *record->line;
    if (line.lineKind != LineKind::Plan || line.chain || line.vertices.size() < 4) continue;
    if (!Closes(line.vertices)) continue;
    return Outline(line.vertices);
  }
  return std::nullopt;
}

std::optional<Outline> OutlineOfRecord(const Context& context, int record) {
  const Record* r = context.GetRecord(record);
  if (r == nullptr || r->kind != RecordKind::Polyline || r->line->lineKind != LineKind::Plan) return std::nullopt;
  std::vector<std::array<double, 2>> ring = r->line->vertices;
  if (ring.size() < 3) return std::nullopt;
  // An open triangle grows here from three vertices to four. A list A, B, A is closed already,
  // stays at three and is refused by the next check.
  if (!Closes(ring)) ring.push_back(ring.front());
  if (ring.size() < 4) return std::nullopt;
  return Outline(ring);
}

}  // namespace marvek::designengine
