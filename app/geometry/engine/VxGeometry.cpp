/*
 * Builds horizontal and vertical alignments in the engine and reads them back as vertices or DXF
 * polylines. Horizontally, points, curves and spirals are computed from a given start and then
 * added in order to a CVxSarnic, which saves them through an engine record. Vertically,
 * CVxPolyline collects nodes, MakeRecord turns them into a record, and a temporary sarnic made
 * from that record supplies the vertices. Members hold metres and are converted at the engine
 * calls. Where a failure sets a status, it does so on the object whose step failed, so a caller
 * has to look at the part as well as its container.
 */
#include "app/geometry/engine/VxGeometry.h"

#include <cmath>
#include <numbers>

#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/engine/EngineContext.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/sarnic/Sarnic.h"
#include "outside/ternix/Ternix.h"

namespace {

constexpr int kFixedCode = 22;

// Both nulls count, because unset points, curves and spirals hold the engine's null while other
// values carry the program's; NaN and infinities are refused with them.
bool IsNull(double value) { return !std::isfinite(value) || value == kNullValue || value == kEngineNullValue; }

// fmod keeps the sign of its argument, hence the added full turn: -90 gives 270 and 450 gives 90.
double Reduced(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

// Works in whatever unit the caller uses, as long as coordinates and distance share it: CVxCurve
// passes metres, the others engine lengths.
bool Traverse(double x, double y, double azimuth, double distance, double& outX, double& outY) {
  return GEO_TraversePolar(&x, &y, &azimuth, &distance, &outX, &outY) == 0;
}

int FirstNode(int sarnic) {
  int first = 0, last = 0, count = 0;
  GM_SarnicHead(sarnic, &first, &last, &count);
  return first;
}

// The status after a failed segment insert: 1 when the node limit stopped it, else 3.
int InsertStatus(int limited) { return limited == 1 ? 1 : 3; }

int CurrentLayer() {
  char name[17] = {};
  int layer = 0;
  if (GM_GetCurrentLayer(name) != 0 || GM_GetLayerIndex(name, &layer) != 0) return 0;
  return layer;
}

double EngineRadius(double radius) { return radius == 0 ? 0 : MetresToEngineLength(radius); }

}  // namespace

// ---- points ------------------------------------------------------------------------------------

CVxPoint::CVxPoint() : m_x(kEngineNullValue), m_y(kEngineNullValue), m_z(kEngineNullValue) {}
CVxPoint::CVxPoint(double x, double y) : m_x(x), m_y(y), m_z(kEngineNullValue) {}

bool CVxPoint::IsValid() const { return m_x != kEngineNullValue && m_y != kEngineNullValue; }

void CVxPoint::Assign(const CVxPoint& other) {
  m_status = other.m_status;
  m_x = other.m_x, m_y = other.m_y, m_z = other.m_z;
  m_name = other.m_name;
}

bool CVxPoint::InsertIntoSarnic(int sarnic) {
  int limited = 0;
  // The insert calls of this library answer non-zero for success, the reverse of the GM_ calls.
  if (SRNC_InsertNodeSarnic(sarnic, FirstNode(sarnic), 1, MetresToEngineLength(m_x), MetresToEngineLength(m_y),
                            &limited) != 0)
    return true;
  m_status = InsertStatus(limited);
  return false;
}

bool CVxPoint::InsertLineEndIntoSarnic(int sarnic) {
  int limited = 0;
  if (SRNC_InsertPointSarnic(sarnic, FirstNode(sarnic), MetresToEngineLength(m_x), MetresToEngineLength(m_y), 1,
                             kFixedCode, 0, 0, 0, 0, &limited) != 0)
    return true;
  m_status = InsertStatus(limited);
  return false;
}

bool CVxPoint::TraverseLine(const CVxPoint& start, double azimuth, double length) {
  if (IsNull(azimuth) || IsNull(length) || length < 0) return false;
  double x = 0, y = 0;
  if (!Traverse(MetresToEngineLength(start.m_x), MetresToEngineLength(start.m_y), azimuth,
                MetresToEngineLength(length), x, y))
    return false;
  // `start` may be this point itself, because its coordinates are read before m_x and m_y are
  // written.
  m_x = EngineLengthToMetres(x), m_y = EngineLengthToMetres(y);
  return true;
}

// ---- curves ------------------------------------------------------------------------------------

CVxCurve::CVxCurve() : m_radius(kEngineNullValue), m_length(kEngineNullValue) {}

// Everything is worked out in locals and stored after both traverses succeed, so a failure keeps
// the earlier curve. `turn` scales the angles and so has to be +1 or -1.
bool CVxCurve::Compute(const CVxPoint& start, int turn, double azimuth, double radius, double length) {
  if (IsNull(azimuth) || IsNull(radius) || IsNull(length) || radius <= 0 || length < 0 || turn == 0) return false;
  const double toCentre = Reduced(azimuth + turn * 90.0);
  double cx = 0, cy = 0, ex = 0, ey = 0;
  if (!Traverse(start.m_x, start.m_y, toCentre, radius, cx, cy)) return false;
  // The azimuth from the centre back to the start is toCentre + 180; the arc's angle is added to
  // it in the direction of the turn. Heading 0 with turn +1, radius 100 and length 157.08:
  // toCentre is 90, the arc turns about 90, and the sum of about 360 reduces to about 0, so the
  // end lies due north of the centre.
  const double toEnd = Reduced(length / radius * 180.0 / std::numbers::pi * turn + toCentre + 180.0);
  if (!Traverse(cx, cy, toEnd, radius, ex, ey)) return false;
  m_start.Assign(start);
  m_radius = radius, m_turn = turn, m_length = length;
  m_centre = CVxPoint(cx, cy);
  m_end = CVxPoint(ex, ey);
  return true;
}

bool CVxCurve::InsertIntoSarnic(int sarnic) {
  if (sarnic == 0 || m_radius == kEngineNullValue || m_turn == 0) return false;
  int limited = 0;
  if (SRNC_InsertArcSarnic(0, sarnic, FirstNode(sarnic), MetresToEngineLength(m_centre.m_x),
                           MetresToEngineLength(m_centre.m_y), MetresToEngineLength(m_end.m_x),
                           MetresToEngineLength(m_end.m_y), m_turn, kFixedCode, 0, 0, 0, 0, 0, &limited) != 0)
    return true;
  m_status = InsertStatus(limited);
  return false;
}

// ---- spirals -----------------------------------------------------------------------------------

CVxSpiral::CVxSpiral()
    : m_length(kEngineNullValue), m_startRadius(kEngineNullValue), m_endRadius(kEngineNullValue),
      m_fourth(kEngineNullValue) {}

bool CVxSpiral::Compute(const CVxPoint& start, int turn, double azimuth, double startRadius, double endRadius,
                        double length) {
  if ((startRadius <= 0 && endRadius <= 0) || length < 0 || turn == 0) return false;
  // The parameters are stored before the engine is asked and the points after it has answered, so
  // when a first Compute fails there the points stay invalid and InsertIntoSarnic refuses the
  // spiral.
  m_length = length, m_turn = turn, m_startRadius = startRadius, m_endRadius = endRadius;
  const double r1 = EngineRadius(startRadius), r2 = EngineRadius(endRadius), l = MetresToEngineLength(length);
  double deflection = 0, x = 0, y = 0, tangent1 = 0, tangent2 = 0, parameter = 0, chord = 0;
  if (GEO_ParametersOfSpiral(0, &r1, &r2, &l, &deflection, &x, &y, &tangent1, &tangent2, &parameter, &chord) != 0)
    return false;
  // tangent1 must be the tangent at the start. From a curve to a straight the two change places:
  // radius 100 to 0 over 60 m has about 20.2 m at the start and 40.2 m at the end.
  if (startRadius != 0 && endRadius == 0) std::swap(tangent1, tangent2);
  double px = 0, py = 0, ex = 0, ey = 0;
  const double sx = MetresToEngineLength(start.m_x), sy = MetresToEngineLength(start.m_y);
  if (!Traverse(sx, sy, azimuth, tangent1, px, py) || !Traverse(px, py, azimuth + turn * deflection, tangent2, ex, ey))
    return false;
  m_intersection = CVxPoint(EngineLengthToMetres(px), EngineLengthToMetres(py));
  m_end = CVxPoint(EngineLengthToMetres(ex), EngineLengthToMetres(ey));
  return true;
}

bool CVxSpiral::InsertIntoSarnic(int sarnic) {
  if (m_length == kEngineNullValue || m_startRadius == kEngineNullValue || m_endRadius == kEngineNullValue ||
      !m_intersection.IsValid() || !m_end.IsValid())
    return false;
  const int first = FirstNode(sarnic);
  int limited = 0;
  // The end point goes in first as a line, and the next call shapes that segment into a spiral.
  // Success is tested in opposite ways: the insert fails with 0, the forming call with anything
  // else.
  if (SRNC_InsertPointSarnic(sarnic, first, MetresToEngineLength(m_end.m_x), MetresToEngineLength(m_end.m_y), 1,
                             kFixedCode, 0, 0, 0, 0, &limited) == 0) {
    m_status = InsertStatus(limited);
    return false;
  }
  if (SRNC_FormSegmentSarnic(sarnic, first, 4, m_turn, 0, MetresToEngineLength(m_intersection.m_x),
                             MetresToEngineLength(m_intersection.m_y), EngineRadius(m_startRadius),
                             EngineRadius(m_endRadius), MetresToEngineLength(m_length), &limited) != 0) {
    m_status = InsertStatus(limited);
    return false;
  }
  return true;
}

// ---- vertical polylines ------------------------------------------------------------------------

CVxPlineNode::CVxPlineNode(double station, double elevation, CVxSarnic* owner, int kind,
                           const std::array<double, 7>& parameters)
    : m_station(station), m_elevation(elevation), m_owner(owner), m_kind(kind), m_parameters(parameters) {}

int CVxPlineNode::CurveCode() const { return m_kind == 8 ? 5 : m_kind == 9 ? 3 : 0; }

namespace {

// The curve's parameters as the engine takes them: its length or radius in engine units.
std::array<double, 7> EngineParameters(const CVxPlineNode& node) {
  // A copy, so the node keeps metres and can be sent to the engine again; the other six parameters
  // pass unconverted.
  std::array<double, 7> p = node.m_parameters;
  if (node.CurveCode() != 0) p[0] = MetresToEngineLength(p[0]);
  return p;
}

}  // namespace

bool CVxPlineNode::AddToRecord(int record) {
  int kind = 0, layer = 0, code = 0, flags = 0, count = 0, smooth = 0, lineKind = 0, number = 0;
  if (GM_ValidRec(record, 0) != 0) {
    m_status = 4;
    return false;
  }
  if (GM_GetRecInfo(record, &kind, &layer, &code, &flags, &count, &smooth, &lineKind, &number) != 0) {
    m_status = 5;
    return false;
  }
  // The engine numbers grade points from 1, so in a record of 3 the new one is number 4, and its
  // curve is set on that same number.
  if (GM_PlineAddCp(MetresToEngineLength(m_station), MetresToEngineLength(m_elevation), record, count + 1) != 0) {
    m_status = 3;
    return false;
  }
  if (!HasCurve()) return true;
  const auto p = EngineParameters(*this);
  if (GM_PlineAddCurveCp(record, count + 1, CurveCode(), p.data()) != 0) {
    m_status = 3;
    return false;
  }
  return true;
}

bool CVxPlineNode::MoveInRecord(int record, int index) {
  const auto p = EngineParameters(*this);
  if (GM_PlineMoveCp(MetresToEngineLength(m_station), MetresToEngineLength(m_elevation), record, index + 1) != 0 ||
      GM_PlineAddCurveCp(record, index + 1, CurveCode(), p.data()) != 0) {
    m_status = 3;
    return false;
  }
  return true;
}

CVxPolyline::~CVxPolyline() {
  // The record belongs to this object until SaveAsVerticalAlignment has handed it to an alignment.
  if (m_record != -1 && !m_saved) GM_DeleteRecs(1, &m_record);
}

void CVxPolyline::AddNode(CVxPlineNode* node) { m_nodes.emplace_back(node); }

bool CVxPolyline::MakeRecord() {
  // The record is made once: nodes added afterwards do not reach it.
  if (m_record != -1) return true;
  const std::size_t n = m_nodes.size();
  if (n < 2 || (n == 2 && m_nodes[1]->m_kind != 7)) {
    m_status = 12;
    return false;
  }
  // The creation call takes the first two or three nodes as plain points. Of five nodes, 0 to 2 go
  // in here, 1 and 2 then receive their curves through MoveInRecord, and 3 and 4 are appended.
  const std::size_t first = n == 2 ? 2 : 3;
  std::vector<double> pairs;
  for (std::size_t i = 0; i < first; ++i)
    pairs.insert(pairs.end(), {MetresToEngineLength(m_nodes[i]->m_station), MetresToEngineLength(m_nodes[i]->m_elevation)});
  int record = 0;
  if (GM_NewPlineRec(CurrentLayer(), 1, static_cast<int>(first), pairs.data(), &record) != 0) {
    m_status = 2;
    return false;
  }
  // Stored before the curves are set, so that the destructor deletes the record if a later node
  // fails.
  m_record = record;
  if (n >= 3)
    for (int i = 1; i <= 2; ++i)
      if (m_nodes[i]->m_kind != 7 && !m_nodes[i]->MoveInRecord(m_record, i)) return false;
  for (std::size_t i = first; i < n; ++i)
    if (!m_nodes[i]->AddToRecord(m_record)) return false;
  return true;
}

bool CVxPolyline::SetStartStation(double station) {
  int kind = 0;
  double start = 0, second = 0;
  // The kind and the second value are read first because the setter takes them along with the
  // start. The record has to exist already.
  if (GM_PlineGetHeader(m_record, &kind, &start, &second) != 0 ||
      GM_PlineSetHeader(m_record, kind, MetresToEngineLength(station), second) != 0) {
    m_status = 11;
    return false;
  }
  return true;
}

bool CVxPolyline::ToDxfPolylines(CPtrArray& entities) {
  if (!MakeRecord()) return false;
  ZtRefPtr<CVxSarnic> sarnic(new CVxSarnic);
  return sarnic->FromRecord(m_record) && sarnic->ToDxfPolyline(entities);
}

bool CVxPolyline::ToVertices(std::vector<std::array<double, 4>>& vertices) {
  if (!MakeRecord()) return false;
  ZtRefPtr<CVxSarnic> sarnic(new CVxSarnic);
  return sarnic->FromRecord(m_record) && sarnic->ToVertices(vertices);
}

// MakeRecord has to run first; nothing here creates the record.
bool CVxPolyline::SaveAsVerticalAlignment(const CString& name, bool replace) {
  char engineName[kEngineNameSize];
  ToEngineName(name, engineName);
  if (GM_PutRecName(m_record, kEngineNameSize, engineName) != 0) {
    m_status = 10;
    return false;
  }
  int alignment = 0, old = 0, first = 0, count = 0;
  // An alignment that is not found or not readable is saved as new, even when replacing was asked
  // for.
  if (replace && GM_GetValIndex(engineName, &alignment) == 0 && GM_GetVal(alignment, &old, &first, &count) == 0) {
    if (GM_EditVal(alignment, m_record) != 0) {
      m_status = 10;
      return false;
    }
    // The old record goes only after the alignment has taken the new one, and not at all when both
    // are the same, as on a second save of this polyline.
    if (old != m_record) GM_DeleteRecs(1, &old);
  } else if (GM_SaveVal(m_record, &alignment) != 0) {
    m_status = 10;
    return false;
  }
  m_saved = true;
  return true;
}

bool CVxPolyline::CheckCurve(int index, double value) {
  int code = 0;
  double p[7] = {};
  if (GM_PlineGetCurveCp(m_record, index + 1, &code, p) != 0) return false;
  // Codes other than 3 and 5 pass unchecked. With a value of 200 a reading of 200.0005 passes and
  // 199.998 does not.
  return !((code == 5 || code == 3) && std::fabs(EngineLengthToMetres(p[0]) - value) > 0.001);
}

// ---- engine polylines ----------------------------------------------------------------------------

CVxSarnic::~CVxSarnic() { Delete(); }

// Overwrites the handle, so an earlier sarnic has to be released first; Ensure calls this without
// one, and BuildFromVertices after Delete.
bool CVxSarnic::Create() {
  int handle = 0;
  if (GM_NewSarnic(&handle) != 0 || handle == 0) {
    m_status = 2;
    return false;
  }
  m_handle = handle;
  return true;
}

void CVxSarnic::Delete() {
  if (m_handle != 0) GM_DeleteSarnic(m_handle);
  m_handle = 0;
}

bool CVxSarnic::Ensure() { return m_handle != 0 || Create(); }

// The sarnic is created when the first part is added. A refused insert leaves its status on the
// part, a refused creation on this object.
bool CVxSarnic::AddPoint(CVxPoint& point) { return Ensure() && point.InsertIntoSarnic(m_handle); }
bool CVxSarnic::AddLine(CVxPoint& end) { return Ensure() && end.InsertLineEndIntoSarnic(m_handle); }
bool CVxSarnic::AddCurve(CVxCurve& curve) { return Ensure() && curve.InsertIntoSarnic(m_handle); }
bool CVxSarnic::AddSpiral(CVxSpiral& spiral) { return Ensure() && spiral.InsertIntoSarnic(m_handle); }

bool CVxSarnic::GetFirstPoint(double& x, double& y, double& z) {
  const int first = FirstNode(m_handle);
  double ex = 0, ey = 0, ez = 0;
  if (first == 0 || GM_SarnicNode(m_handle, first, &ex, &ey, &ez, nullptr, nullptr, nullptr) != 0) return false;
  x = EngineLengthToMetres(ex), y = EngineLengthToMetres(ey), z = EngineLengthToMetres(ez);
  return true;
}

bool CVxSarnic::IsStationValid(double station) {
  double along = kEngineNullValue;
  if (GM_StationSarnic(MetresToEngineLength(station), m_handle, &along) != 0 || along == kEngineNullValue) {
    m_status = 11;
    return false;
  }
  return true;
}

bool CVxSarnic::FromRecord(int record) {
  if (GM_ValidRec(record, 0) != 0) {
    m_status = 4;
    return false;
  }
  // The check comes before Delete, so an invalid record leaves the present sarnic in place; a
  // failure below leaves none.
  Delete();
  int handle = 0;
  if (GM_ComputeSarnicRec(record, 1, 0.0, nullptr, nullptr, &handle) != 0 || handle == 0) {
    m_status = 2;
    return false;
  }
  m_handle = handle;
  m_record = record;
  return true;
}

bool CVxSarnic::BuildFromVertices(CArrayFixed<CTriVertex>& vertices) {
  if (vertices.GetSize() < 2) return false;
  // Copies, because Add would otherwise receive a reference into the array it may be growing.
  const CTriVertex first = vertices[0];
  const CTriVertex last = vertices[vertices.GetSize() - 1];
  // Three distinct corners become four vertices and so three lines. The comparison is exact, and
  // it is the caller's own array that grows.
  if (last.x != first.x || last.y != first.y || last.z != first.z) vertices.Add(first);
  Delete();
  if (!Create()) return false;
  for (int i = 1; i < vertices.GetSize(); ++i) {
    const CTriVertex& a = vertices[i - 1];
    const CTriVertex& b = vertices[i];
    if (GM_AddLine2Sarnic(m_handle, 0, 0, MetresToEngineLength(a.x), MetresToEngineLength(a.y),
                          MetresToEngineLength(a.z), MetresToEngineLength(b.x), MetresToEngineLength(b.y),
                          MetresToEngineLength(b.z)) != 0) {
      m_status = 3;
      return false;
    }
  }
  int closed = 0;
  return GM_IsSarnicClosed(m_handle, &closed) == 0 && closed != 0;
}

bool CVxSarnic::ContainsPoint(double x, double y) {
  if (m_handle == 0) return false;
  int where = -1;
  return GM_PointInSarnic(m_handle, MetresToEngineLength(x), MetresToEngineLength(y), &where) == 0 && where >= 0;
}

double CVxSarnic::GetEndAzimuth() {
  if (m_handle == 0) return kNullValue;
  double azimuth = 0, curvature = 0;
  if (SRNC_AzimuthRateOfSarnic(m_handle, FirstNode(m_handle), -1, &azimuth, &curvature) != 0) return kNullValue;
  // The azimuth comes back pointing against the direction of travel, so half a turn is added: 350
  // becomes 530, which reduces to 170.
  return Reduced(azimuth + 180.0);
}

namespace {

// The nodes of a copy of the sarnic, linearised first when asked; x, y, z and station in metres.
bool NodesOfCopy(int handle, bool linearise, std::vector<std::array<double, 4>>& nodes) {
  int copy = 0;
  if (GM_CopySarnic(handle, &copy) != 0) return false;
  static const int kTolerances[8] = {0, 0, 1, 30, 30, 30, 30, 30};
  // Linearising replaces arcs and spirals, so it is done on the copy and the sarnic keeps them.
  bool ok = !linearise || GM_LinearizeSarnic(kTolerances, 100, copy) == 0;
  int first = 0, last = 0, count = 0;
  ok = ok && GM_SarnicHead(copy, &first, &last, &count) == 0;
  for (int node = first; ok && node != 0;) {
    double x = 0, y = 0, z = 0, station = 0;
    int kind = 0, next = 0;
    ok = GM_SarnicNode(copy, node, &x, &y, &z, &station, &kind, &next) == 0;
    // Rows are added as they are read, so after a false answer `nodes` may hold part of the line;
    // rows already there are kept.
    nodes.push_back({EngineLengthToMetres(x), EngineLengthToMetres(y), EngineLengthToMetres(z),
                     EngineLengthToMetres(station)});
    node = next;
  }
  GM_DeleteSarnic(copy);
  return ok;
}

}  // namespace

bool CVxSarnic::ToDxfPolyline(CPtrArray& entities) {
  int nodes = 0;
  if (GM_GetHeaderSarnic(m_handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &nodes, nullptr, nullptr,
                         nullptr, nullptr) != 0 ||
      nodes < 2) {
    m_status = 6;
    return false;
  }
  std::vector<std::array<double, 4>> points;
  if (!NodesOfCopy(m_handle, true, points)) return false;
  auto* line = new CDxfPLine;
  line->SetColour(7);
  for (const auto& p : points) line->AddVertex(p[0], p[1], p[2], 0.0);
  entities.Add(line);
  return true;
}

bool CVxSarnic::ToVertices(std::vector<std::array<double, 4>>& vertices) {
  return NodesOfCopy(m_handle, false, vertices);
}

bool CVxSarnic::ToLinearVertices(std::vector<std::array<double, 4>>& vertices) {
  return NodesOfCopy(m_handle, true, vertices);
}

bool CVxSarnic::SetStartStation(double station) {
  if (IsNull(station) || station < kValidLimit) {
    m_status = 11;
    return false;
  }
  // Only remembered here; SaveAsHorizontalAlignment converts and uses it.
  m_startStation = station;
  return true;
}

bool CVxSarnic::SaveAsHorizontalAlignment(const CString& name, bool replace) {
  char engineName[kEngineNameSize];
  ToEngineName(name, engineName);
  const int layer = CurrentLayer();
  int alignment = 0, state = 0, value = 0, oldRecord = 0;
  double start = 0;
  char shortName[17] = {};
  // Replacing needs both the name and its data to be found; otherwise a new alignment is saved,
  // and a failure then gives status 7 instead of 9.
  const bool replacing = replace && GM_GetHalIndex(engineName, &alignment) == 0 &&
                         GM_GetHal(alignment, &start, &state, &value, &oldRecord, shortName) == 0;
  const int failure = replacing ? 9 : 7;
  int record = 0;
  if (GM_SarnicToRec(m_handle, 0, 0, 0, replacing ? value : 0, replacing ? 1 : 0, 3, 0, layer, 0, 0, &record) != 0) {
    m_status = failure;
    return false;
  }
  GM_PutRecName(record, kEngineNameSize, engineName);
  double sarnicStart = 0;
  GM_GetHeaderSarnic(m_handle, &sarnicStart, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
  // The header's start is already in engine units while m_startStation is in metres: in a project
  // in feet, 1000 becomes about 3280.84.
  if (IsValidValue(m_startStation)) sarnicStart = MetresToEngineLength(m_startStation);
  const int result = replacing ? GM_EditHal(alignment, record, sarnicStart) : GM_SaveHal(record, sarnicStart, &alignment);
  if (result != 0) {
    m_status = failure;
    return false;
  }
  m_record = record;
  return true;
}
