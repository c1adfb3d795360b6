/*
 * Three kinds of plane give the design elevation at a point and a point's height over it, and keep
 * themselves in the work order's settings file, in a section called after the plane.
 * CreateWorkingPlane makes the kind asked for and hands it out only if its load succeeds. The
 * sloping and three-point planes both come down to three points passed to a shared elevation
 * function, while the level plane adds an offset to a single height. Each plane saves and loads
 * its own offset record along with its geometry.
 */
#include "app/geometry/planes/Plane.h"

#include <cmath>

#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/planes/PlaneElevation.h"
#include "common/files/IniFile.h"

using marvek::geometry::PlaneElevationFromPoints;

namespace {

enum : unsigned {
  IDS_OFFSET_KIND_VERTICAL = 5756,
  IDS_OFFSET_KIND_PERPENDICULAR = 6279,
  IDS_LEVEL_PLANE_DESCRIPTION = 6345,
  IDS_SLOPING_PLANE_DESCRIPTION = 6346,
  IDS_THREE_POINT_PLANE_DESCRIPTION = 6348,
  IDS_LEVEL_PLANE = 6350,
  IDS_SLOPING_PLANE = 6351,
  IDS_THREE_POINT_PLANE = 6352,
};

// Rise and run of a grade keyed in one of the two notations that take them; older files keep
// them beside the grade, and every save removes them.
constexpr char16_t kGradeRise[] = u"SlopingPlaneGradeRise";
constexpr char16_t kGradeRun[] = u"SlopingPlaneGradeRun";

// Null while no work order is open. Loads and saves ask for it first and answer false before they
// change the plane.
CIniFile* OpenWorkOrder() {
  CIniFile& ini = WorkOrderIniFile();
  return ini.IsOpen() ? &ini : nullptr;
}

CString OffsetKindText(int type) {
  return LoadResString(type == 1 ? IDS_OFFSET_KIND_PERPENDICULAR : IDS_OFFSET_KIND_VERTICAL);
}

// Reads and writes the x, y and z keys <prefix>"_X", "_Y", "_Z" of a point.
CLocation ReadPoint(CIniFile& ini, const CString& section, const CString& prefix) {
  // A missing coordinate becomes null instead of 0, which lets the loads tell an incomplete plane
  // from one through the origin.
  return CLocation(ini.GetDouble(section, prefix + u"_X", kNullValue), ini.GetDouble(section, prefix + u"_Y", kNullValue),
                   ini.GetDouble(section, prefix + u"_Z", kNullValue));
}

bool WritePoint(CIniFile& ini, const CString& section, const CString& prefix, const CLocation& p) {
  bool ok = ini.WriteDouble(6, p.x, section, prefix + u"_X");
  // The write comes before `&& ok`, here and in the saves below, so one failed key does not stop
  // the rest from being written.
  ok = ini.WriteDouble(6, p.y, section, prefix + u"_Y") && ok;
  return ini.WriteDouble(6, p.z, section, prefix + u"_Z") && ok;
}

}  // namespace

// A record cleared by Reset holds null; counting it as 0 gives the plane itself instead of a null
// elevation.
double FSPlane::OwnOffset() const {
  const double value = GetOffsets().GetValue();
  return IsValidValue(value) ? value : 0.0;
}

// ---- level plane ---------------------------------------------------------------------------------

CString FSLevelPlane::GetDisplayName() const { return LoadResString(IDS_LEVEL_PLANE); }

// The offset comes from the caller and its type is ignored. A plane at 50 with offset 0.25 gives
// 50.25, and with a null offset 50.
double FSLevelPlane::GetElevationAt(const CLocation&, int, double offset) const {
  if (!IsValidValue(m_elevation)) return kNullValue;
  return m_elevation + (IsValidValue(offset) ? offset : 0.0);
}

// Positive above the plane: a point at 51 over the plane at 50 with offset 0.25 gives 0.75. A
// missing height on either side gives null.
double FSLevelPlane::GetVerticalDistance(const CLocation& point) const {
  const double elevation = GetElevationAt(point, OwnOffsetType(), OwnOffset());
  if (!IsValidValue(point.z) || !IsValidValue(elevation)) return kNullValue;
  return point.z - elevation;
}

CString FSLevelPlane::GetDescription() const {
  CString text;
  text.FormatMessage(LoadResString(IDS_LEVEL_PLANE_DESCRIPTION), GetDisplayName(), FormatElevation(m_elevation, true),
                     FormatElevation(OwnOffset(), true));
  return text;
}

bool FSLevelPlane::SaveToWorkOrder() {
  CIniFile* ini = OpenWorkOrder();
  if (!ini) return false;
  const bool ok = ini->WriteDouble(6, m_elevation, GetName(), u"PlaneElevation");
  return GetOffsets().Save(GetName()) && ok;
}

bool FSLevelPlane::LoadFromWorkOrder() {
  CIniFile* ini = OpenWorkOrder();
  if (!ini) return false;
  m_elevation = ini->GetDouble(GetName(), u"PlaneElevation", kNullValue);
  // The offsets are loaded even if the elevation is missing, but the result depends on the
  // elevation alone.
  LoadOffsets();
  return IsValidValue(m_elevation);
}

// ---- sloping plane -------------------------------------------------------------------------------

CString FSSlopingPlane::GetDisplayName() const { return LoadResString(IDS_SLOPING_PLANE); }

double FSSlopingPlane::Elevation(const CLocation& point) const {
  // The direction is in radians counterclockwise from the x axis, as x takes the cosine and y the
  // sine.
  const double ux = std::cos(direction), uy = std::sin(direction);
  // Without an origin height the three points get null heights, instead of a null with a slope
  // added that would no longer be recognised as null.
  const bool height = IsValidValue(origin.z);
  // The points are rebuilt from the current fields at every call, each one unit from the origin,
  // so the slopes are plain ratios: 0.02 is 2 %, although the stored key speaks of percent. With
  // origin (0, 0, 100), direction 0, grade 0.02 and left cross slope -0.03, the points are (1, 0,
  // 100.02) and (0, 1, 99.97), and (10, 5) lies at 100 + 0.20 - 0.15 = 100.05.
  aheadPoint = CLocation(origin.x + ux, origin.y + uy, height ? origin.z + grade : kNullValue);
  leftPoint = CLocation(origin.x - uy, origin.y + ux, height ? origin.z + leftCrossSlope : kNullValue);
  rightPoint = CLocation(origin.x + uy, origin.y - ux, height ? origin.z + rightCrossSlope : kNullValue);
  // The surface is two half planes that meet along the direction line. Whatever is not reported as
  // right of it takes the left cross slope.
  const CLocation& side = SideOfLine(origin, aheadPoint, point) == kSideRight ? rightPoint : leftPoint;
  return PlaneElevationFromPoints(point, origin, aheadPoint, side, OwnOffsetType(), OwnOffset());
}

// The type and offset passed in are not used: a sloping plane always applies its own offset
// record.
double FSSlopingPlane::GetElevationAt(const CLocation& point, int, double) const { return Elevation(point); }

double FSSlopingPlane::GetVerticalDistance(const CLocation& point) const {
  const double elevation = Elevation(point);
  if (!IsValidValue(elevation)) return kNullValue;
  return point.z - elevation;
}

CString FSSlopingPlane::GetDescription() const {
  const CString directionText = slopeDisplayUnits == 0 ? FormatAzimuth(direction) : FormatQuadrantBearing(direction);
  CString text;
  text.FormatMessage(LoadResString(IDS_SLOPING_PLANE_DESCRIPTION), GetDisplayName(), m_originName, directionText,
                     FormatSlopeValue(grade, 2, false), FormatSlopeValue(leftCrossSlope, 2, false),
                     FormatSlopeValue(rightCrossSlope, 2, false), FormatElevation(OwnOffset(), false),
                     OffsetKindText(OwnOffsetType()));
  return text;
}

bool FSSlopingPlane::SaveToWorkOrder() {
  CIniFile* ini = OpenWorkOrder();
  if (!ini) return false;
  const CString section = GetName();
  bool ok = WritePoint(*ini, section, u"SlopingPlaneOrigin", origin);
  ok = WritePoint(*ini, section, u"SlopingPlaneTarget", target) && ok;
  ok = ini->WriteString(section, u"SlopingPlaneOriginName", m_originName) && ok;
  ok = ini->WriteDouble(6, direction, section, u"SlopingPlaneDirectionAzimuth") && ok;
  ok = ini->WriteDouble(6, grade, section, u"SlopingPlaneGradePercent") && ok;
  // The grade just written already includes any rise and run. Were the two keys to stay, the next
  // load could compute the grade from them again and override a newer one.
  ok = ini->DeleteKey(section, kGradeRise) && ok;
  ok = ini->DeleteKey(section, kGradeRun) && ok;
  ok = ini->WriteDouble(6, leftCrossSlope, section, u"SlopingPlaneLeftCrossSlope") && ok;
  ok = ini->WriteDouble(6, rightCrossSlope, section, u"SlopingPlaneRightCrossSlope") && ok;
  ok = ini->WriteInt(section, u"SlopingPlaneSlopeDisplayUnits", slopeDisplayUnits) && ok;
  ok = ini->WriteInt(section, u"SlopingPlaneGradeDisplayUnits", gradeDisplayUnits) && ok;
  return GetOffsets().Save(section) && ok;
}

bool FSSlopingPlane::LoadFromWorkOrder() {
  CIniFile* ini = OpenWorkOrder();
  if (!ini) return false;
  const CString section = GetName();
  origin = ReadPoint(*ini, section, u"SlopingPlaneOrigin");
  m_originName = ini->GetString(section, u"SlopingPlaneOriginName", CString());
  target = ReadPoint(*ini, section, u"SlopingPlaneTarget");
  // Without a stored direction the plane faces along positive y.
  direction = ini->GetDouble(section, u"SlopingPlaneDirectionAzimuth", kHalfPi);
  grade = ini->GetDouble(section, u"SlopingPlaneGradePercent", 0.0);
  const double rise = ini->GetDouble(section, kGradeRise, kNullValue);
  const double run = ini->GetDouble(section, kGradeRun, kNullValue);
  leftCrossSlope = ini->GetDouble(section, u"SlopingPlaneLeftCrossSlope", 0.0);
  rightCrossSlope = ini->GetDouble(section, u"SlopingPlaneRightCrossSlope", 0.0);
  slopeDisplayUnits = ini->GetInt(section, u"SlopingPlaneSlopeDisplayUnits", 0);
  gradeDisplayUnits = ini->GetInt(section, u"SlopingPlaneGradeDisplayUnits", 1);
  const bool riseAndRun = gradeDisplayUnits == 2 || gradeDisplayUnits == 3;
  // A stored rise and run take precedence over the stored grade in display units 2 and 3: rise 1
  // and run 4 give 0.25. A run close to zero cannot be divided by, so the stored grade stays.
  if (riseAndRun && IsValidValue(rise) && IsValidValue(run) && std::fabs(run) >= kCoincidenceTolerance)
    grade = rise / run;
  LoadOffsets();
  return origin.IsValid();
}

// ---- three-point plane ---------------------------------------------------------------------------

CString FSThreePointPlane::GetDisplayName() const { return LoadResString(IDS_THREE_POINT_PLANE); }

// Evaluates with the caller's type and offset, whereas the vertical distance below uses the
// plane's own.
double FSThreePointPlane::GetElevationAt(const CLocation& point, int offsetType, double offset) const {
  return PlaneElevationFromPoints(point, a, b, c, offsetType, offset);
}

double FSThreePointPlane::GetVerticalDistance(const CLocation& point) const {
  return marvek::geometry::PlaneVerticalDistanceFromPoints(point, a, b, c, OwnOffsetType(), OwnOffset());
}

CString FSThreePointPlane::GetDescription() const {
  auto length = [](double v) { return FormatLength(v, true); };
  CString text;
  text.FormatMessage(LoadResString(IDS_THREE_POINT_PLANE_DESCRIPTION), GetDisplayName(), length(a.x), length(a.y),
                     length(a.z), length(b.x), length(b.y), length(b.z), length(c.x), length(c.y), length(c.z),
                     length(OwnOffset()), OffsetKindText(OwnOffsetType()));
  return text;
}

bool FSThreePointPlane::SaveToWorkOrder() {
  CIniFile* ini = OpenWorkOrder();
  if (!ini) return false;
  const CString section = GetName();
  bool ok = WritePoint(*ini, section, u"ThreePointPlanePointA", a);
  ok = WritePoint(*ini, section, u"ThreePointPlanePointB", b) && ok;
  ok = WritePoint(*ini, section, u"ThreePointPlanePointC", c) && ok;
  return GetOffsets().Save(section) && ok;
}

bool FSThreePointPlane::LoadFromWorkOrder() {
  CIniFile* ini = OpenWorkOrder();
  if (!ini) return false;
  const CString section = GetName();
  a = ReadPoint(*ini, section, u"ThreePointPlanePointA");
  b = ReadPoint(*ini, section, u"ThreePointPlanePointB");
  c = ReadPoint(*ini, section, u"ThreePointPlanePointC");
  LoadOffsets();
  // Points on one line leave the elevation undefined: such a plane is not complete.
  return a.IsValid() && b.IsValid() && c.IsValid() && !marvek::geometry::ArePlanePointsCollinear(a, b, c);
}

// Turns the three points into an origin, a direction and a grade. Both checks come before the
// first assignment, so on false the target plane is unchanged; on true its origin name, target
// point and display units still keep their earlier values.
bool FSThreePointPlane::ToSlopingPlane(FSSlopingPlane& sloping) const {
  if (!a.IsValid3D() || !b.IsValid3D() || !c.IsValid3D()) return false;
  // The points as they are evaluated; (C - A) x (B - A) is the normal PlaneUpwardNormal gives
  // for V1 = A, V2 = B, V3 = C up to its sign, which both make upward.
  const marvek::geometry::PlanePoints p = marvek::geometry::ShiftCoincidentPoints(a, b, c);
  CLocation n;
  if (!marvek::geometry::PlaneUpwardNormal(p, n)) return false;
  const double d = std::hypot(n.x, n.y);
  sloping.origin = p.v1;
  // A horizontal plane has no direction of steepest descent: it keeps direction 0 and grade 0.
  sloping.direction = d > 0.0 ? std::atan2(n.y, n.x) : 0.0;
  // The horizontal part of an upward normal points downhill, so the grade is negative, and the
  // normal's length cancels out. For A (0, 0, 10), B (10, 0, 9) and C (0, 10, 10) the normal runs
  // along (0.1, 0, 1), which gives direction 0 and grade -0.1.
  sloping.grade = d > 0.0 ? -d / n.z : 0.0;
  // Square to the steepest descent a plane is level, so both halves need cross slope 0 to form one
  // flat surface.
  sloping.leftCrossSlope = 0.0;
  sloping.rightCrossSlope = 0.0;
  sloping.GetOffsets().SetType(OwnOffsetType());
  // Copies the stored value and not OwnOffset, so an offset that is null stays null instead of
  // turning into 0.
  sloping.GetOffsets().SetValue(GetOffsets().GetValue());
  return true;
}

// ---- the working plane ---------------------------------------------------------------------------

std::unique_ptr<FSPlane> CreateWorkingPlane(int planeType) {
  std::unique_ptr<FSPlane> plane;
  switch (planeType) {
    case kLevelPlane: plane = std::make_unique<FSLevelPlane>(); break;
    case kSlopingPlane: plane = std::make_unique<FSSlopingPlane>(); break;
    case kThreePointPlane: plane = std::make_unique<FSThreePointPlane>(); break;
    default: return nullptr;
  }
  // An incomplete plane, a closed work order and an unknown type all give the caller null, so a
  // plane that is returned has been loaded.
  if (!plane->LoadFromWorkOrder()) return nullptr;
  return plane;
}
