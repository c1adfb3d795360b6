// The polyline-segment calls over the chains of Chain.h.

#include "outside/sarnic/Sarnic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <numbers>

#include "outside/sarnic/Chain.h"

using namespace marvek::sarnic;

namespace {

// The answer of an insert: the new node's number, or 0 with the limit flag.
int Inserted(const Chain& chain, Status status, int* limited) {
  // The flag is written on success too, so callers needn't clear it. Appended nodes go to the end,
  // so the node count is the new node's number, counted from 1.
  if (limited != nullptr) *limited = status == Status::Limit ? 1 : 0;
  return status == Status::Ok ? static_cast<int>(chain.Nodes().size()) : 0;
}

// An unknown handle also answers 0, but with the flag cleared, which tells it apart from a full
// chain.
int RefusedInsert(int* limited) {
  if (limited != nullptr) *limited = 0;
  return 0;
}

double Azimuth(double dx, double dy) {
  double azimuth = std::atan2(dx, dy) * 180.0 / std::numbers::pi;
  // Brings the range of atan2 to 0 up to 360: due west comes out as -90 and becomes 270.
  if (azimuth < 0) azimuth += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360, which is reported as 0.
  return azimuth >= 360.0 ? 0.0 : azimuth;
}

}  // namespace

int SRNC_InsertNodeSarnic(int sarnic, int /*first*/, int /*kind*/, double x, double y, int* limited) {
  auto lock = Lock();
  Chain* chain = FindChain(sarnic);
  return chain ? Inserted(*chain, chain->AppendPoint(x, y, kNull), limited) : RefusedInsert(limited);
}

int SRNC_InsertPointSarnic(int sarnic, int first, double x, double y, int kind, int /*code*/, int /*value1*/,
                           int /*value2*/, int /*value3*/, int /*value4*/, int* limited) {
  // No lock is taken here because the called function takes it, and locking the same mutex twice
  // in one thread would not work.
  return SRNC_InsertNodeSarnic(sarnic, first, kind, x, y, limited);
}

int SRNC_InsertArcSarnic(int /*reserved*/, int sarnic, int /*first*/, double centreX, double centreY, double endX,
                         double endY, int turn, int /*code*/, int /*value1*/, int /*value2*/, int /*value3*/,
                         int /*value4*/, int /*value5*/, int* limited) {
  auto lock = Lock();
  Chain* chain = FindChain(sarnic);
  return chain ? Inserted(*chain, chain->AppendArc(centreX, centreY, endX, endY, turn), limited) : RefusedInsert(limited);
}

int SRNC_FormSegmentSarnic(int sarnic, int /*first*/, int kind, int turn, int /*reserved*/, double piX, double piY,
                           double startRadius, double endRadius, double length, int* limited) {
  auto lock = Lock();
  // Forming replaces the last segment and adds no node, so the limit flag is cleared in every
  // case.
  if (limited != nullptr) *limited = 0;
  Chain* chain = FindChain(sarnic);
  // Only kind 4 can be formed, the number SRNC_GetSegmentSarnic reports for a spiral.
  if (chain == nullptr || kind != 4) return 1;
  return chain->FormSpiral(turn, piX, piY, startRadius, endRadius, length) == Status::Ok ? 0 : 1;
}

int SRNC_AzimuthRateOfSarnic(int sarnic, int /*first*/, int node, double* azimuth, double* curvature) {
  auto lock = Lock();
  Chain* chain = FindChain(sarnic);
  if (chain == nullptr || chain->Nodes().size() < 2) return 1;
  const auto count = static_cast<int>(chain->Nodes().size());
  // Nodes are counted from 1, and -1 stands for the last node looking back along the chain.
  if (node != -1 && (node < 1 || node > count)) return 1;
  const bool end = node == -1 || node == count;
  // Leaving node k is the start of segment k + 1; the last node has only its arriving segment.
  const std::size_t segment = end ? count - 1 : static_cast<std::size_t>(node);
  // With four nodes, node 2 is read at the start of segment 2, while node 4 and -1 are both read
  // at the end of segment 3.
  const Place place = chain->OnSegment(segment, end ? chain->Nodes()[segment].length : 0.0);
  const double forward = Azimuth(place.dx, place.dy);
  // For -1 the direction is reversed: a chain arriving at azimuth 90 reports 270.
  if (azimuth != nullptr) *azimuth = node == -1 ? std::fmod(forward + 180.0, 360.0) : forward;
  if (curvature != nullptr) *curvature = place.curvature;
  return 0;
}

int SRNC_PointInSarnic(int sarnic, int /*first*/, double x, double y) {
  auto lock = Lock();
  const Chain* chain = FindChain(sarnic);
  // -2 means that no answer is possible, kept apart from the -1 that Locate gives for outside.
  if (chain == nullptr || !chain->IsClosed() || !std::isfinite(x) || !std::isfinite(y)) return -2;
  return chain->Locate(x, y);
}

int SRNC_GetSegmentSarnic(int sarnic, int node, SRNC_Segment* segment) {
  auto lock = Lock();
  const Chain* chain = FindChain(sarnic);
  if (chain == nullptr || segment == nullptr) return 1;
  const auto& nodes = chain->Nodes();
  // `node` names the segment leaving it, so the last node is refused.
  if (node < 1 || static_cast<std::size_t>(node) >= nodes.size()) return 1;
  const Node& a = nodes[node - 1];
  const Node& b = nodes[node];
  SRNC_Segment out{};
  out.startX = a.x, out.startY = a.y, out.endX = b.x, out.endY = b.y;
  out.length = b.length;
  // Curvature 0 is reported as radius 0, the same convention FormSpiral reads.
  auto radius = [](double curvature) { return curvature > 0 ? 1 / curvature : 0.0; };
  switch (b.arriving) {
    case Segment::Arc:
      out.kind = 3;
      out.turn = b.turn;
      out.startRadius = out.endRadius = std::hypot(a.x - b.cx, a.y - b.cy);
      break;
    case Segment::Spiral:
      out.kind = 4;
      out.turn = b.turn;
      out.startRadius = radius(b.k1);
      out.endRadius = radius(b.k2);
      break;
    default:
      // A line of no length is reported as kind 1, any other as kind 2.
      out.kind = b.length > 0 ? 2 : 1;
      break;
  }
  *segment = out;
  return 0;
}

int SRNC_InsertSegmentSarnic(int sarnic, int node, const void* record, const char* name, int /*value*/) {
  auto lock = Lock();
  Chain* chain = FindChain(sarnic);
  if (chain == nullptr || record == nullptr) return 0;
  const auto* bytes = static_cast<const unsigned char*>(record);
  auto number = [bytes](std::size_t at) {
    double v;
    // The record is an untyped block, so values are copied out bytewise; that needs no alignment.
    std::memcpy(&v, bytes + at, sizeof v);
    return v;
  };
  std::int32_t flagBits;
  std::memcpy(&flagBits, bytes + 16, sizeof flagBits);
  std::string label;
  if (name != nullptr) {
    // Searching 257 bytes admits a name of 256 bytes and its terminator; a longer one is refused,
    // not cut.
    const void* end = std::memchr(name, 0, 257);
    if (end == nullptr) return 0;
    label.assign(name, static_cast<const char*>(end));
  }
  const double sx = number(56), sy = number(64), ex = number(104), ey = number(112);
  const auto count = static_cast<int>(chain->Nodes().size());
  // Node 0 is accepted exactly when the chain is empty; otherwise the node must exist.
  if (node < 0 || node > count || (node == 0) != (count == 0)) return 0;
  // Work is done on a copy, so a refusal after the first point was added leaves the real chain
  // unchanged.
  Chain edited = *chain;
  if (count == 0) {
    if (edited.AppendPoint(sx, sy, kNull) != Status::Ok) return 0;
    node = 1;
  }
  const Node& from = edited.Nodes()[node - 1];
  // The record's start must coincide with the node it is attached to.
  if (!(std::hypot(from.x - sx, from.y - sy) <= 1e-6)) return 0;
  // The low five bits of the record's flags land in bits 10 to 14 of the node's: 3 becomes 3072.
  if (edited.InsertAfter(static_cast<std::size_t>(node - 1), ex, ey, std::move(label), (flagBits & 0x1F) << 10) !=
      Status::Ok)
    return 0;
  *chain = std::move(edited);
  return node + 1;
}

int SRNC_CopySarnic(int source, int target) {
  auto lock = Lock();
  const Chain* from = FindChain(source);
  Chain* to = FindChain(target);
  if (from == nullptr || to == nullptr) return 1;
  if (from == to) return 0;
  const int limit = to->NodeLimit();
  // The target's own limit decides, and it is checked before anything is overwritten.
  if (from->Nodes().size() > static_cast<std::size_t>(std::max(0, limit))) return 1;
  *to = *from;
  // The assignment also brought over the source's limit, so the target's is put back.
  to->SetNodeLimit(limit);
  return 0;
}
