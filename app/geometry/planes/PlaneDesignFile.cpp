// The plane design file: a text file for machine-control systems, lines ended with CR LF,
// numbers as "%f" writes them (six decimals).
//
//   Corvane Surface Design
//   V02.00
//   <design name>
//   CONSTANT ELEVATION | DUAL SLOPE 1
//   level plane:   elevation (without the offset), "0"
//   sloping plane: origin y, origin x, origin z, the direction as an azimuth of the site in packed
//                  DDD.MMSS, the grade, left and right cross slopes as angles in degrees
//                  (atan(slope) * 180 / 3.141592), "0"
//
// A three-point plane is written as its equivalent sloping plane. The offset is never written.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/FieldParser.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/planes/Plane.h"
#include "common/files/WindowsFile.h"

namespace {

constexpr char16_t kFileType[] = u"Corvane Surface Design";
constexpr char16_t kFileVersion[] = u"V02.00";
constexpr char16_t kConstantElevation[] = u"CONSTANT ELEVATION";
constexpr char16_t kDualSlope[] = u"DUAL SLOPE 1";
// The value of pi the files are written with; readers of the file expect it.
constexpr double kFilePi = 3.141592;
// Text of the origin name of a sloping plane read from a file.
constexpr unsigned IDS_DESIGN_FILE_ORIGIN = 6347;

void WriteNumber(RDXFile& file, double value) {
  char text[512];
  std::snprintf(text, sizeof text, "%f", value);
  // A value that rounds to zero is written as zero, never with a minus sign.
  if (std::strcmp(text, "-0.000000") == 0) std::strcpy(text, "0.000000");
  file.WriteRawLine(text);
}

void WriteHeader(RDXFile& file, const char16_t* kind) {
  file.WriteLine(kFileType);
  file.WriteLine(kFileVersion);
  file.WriteLine(file.header.designName);
  file.WriteLine(kind);
}

double SlopeToFileAngle(double slope) { return std::atan(slope) * 180.0 / kFilePi; }
double FileAngleToSlope(double degrees) { return std::tan(degrees * kFilePi / 180.0); }

// The direction as the site's azimuth in packed DMS, its seconds kept to what "%f" holds.
double DirectionToFileAzimuth(double direction) {
  const double packed = RoundDms(DirectionToAzimuthDms(direction), 2);
  return packed >= 360.0 ? 0.0 : packed;
}

bool WriteSlopingLines(RDXFile& file, const FSSlopingPlane& plane) {
  if (!plane.origin.IsValid3D()) return false;
  WriteHeader(file, kDualSlope);
  WriteNumber(file, plane.origin.y);
  WriteNumber(file, plane.origin.x);
  WriteNumber(file, plane.origin.z);
  WriteNumber(file, DirectionToFileAzimuth(plane.direction));
  WriteNumber(file, SlopeToFileAngle(plane.grade));
  WriteNumber(file, SlopeToFileAngle(plane.leftCrossSlope));
  WriteNumber(file, SlopeToFileAngle(plane.rightCrossSlope));
  file.WriteLine(u"0");
  return !file.WriteFailed();
}

// Reads the header into the file's header members and answers whether the kind line is `kind`.
bool ReadHeader(RDXFile& file, const char16_t* kind) {
  CString line;
  if (!file.ReadString(file.header.type) || !file.ReadString(file.header.version) ||
      !file.ReadString(file.header.designName) || !file.ReadString(line))
    return false;
  line.Trim();
  return line == kind;
}

bool ReadNumbers(RDXFile& file, double* values, int count) {
  for (int i = 0; i < count; ++i) {
    CString line;
    if (!file.ReadString(line) || !ParseNumberC(line, values[i])) return false;
  }
  return true;
}

// The sloping plane of a "DUAL SLOPE 1" file, with the writer's conversions undone.
bool ReadSlopingValues(RDXFile& file, FSSlopingPlane& plane) {
  double v[7];
  if (!ReadHeader(file, kDualSlope) || !ReadNumbers(file, v, 7)) return false;
  plane.origin = CLocation(v[1], v[0], v[2]);
  plane.direction = AzimuthDmsToDirection(v[3]);
  plane.grade = FileAngleToSlope(v[4]);
  plane.gradeDisplayUnits = 1;
  plane.leftCrossSlope = FileAngleToSlope(v[5]);
  plane.rightCrossSlope = FileAngleToSlope(v[6]);
  plane.SetOriginName(LoadResString(IDS_DESIGN_FILE_ORIGIN));
  return true;
}

}  // namespace

bool FSLevelPlane::WriteDesignFile(RDXFile& file) {
  if (!file.IsOpen() || !IsValidValue(m_elevation)) return false;
  WriteHeader(file, kConstantElevation);
  WriteNumber(file, m_elevation);
  file.WriteLine(u"0");
  return !file.WriteFailed();
}

bool FSLevelPlane::ReadDesignFile(RDXFile& file) {
  if (!file.IsOpen()) return false;
  LoadOffsets();
  double elevation = 0.0;
  if (!ReadHeader(file, kConstantElevation) || !ReadNumbers(file, &elevation, 1)) return false;
  m_elevation = elevation;
  return true;
}

bool FSSlopingPlane::WriteDesignFile(RDXFile& file) {
  return file.IsOpen() && WriteSlopingLines(file, *this);
}

bool FSSlopingPlane::ReadDesignFile(RDXFile& file) {
  if (!file.IsOpen()) return false;
  LoadOffsets();
  FSSlopingPlane read;
  if (!ReadSlopingValues(file, read)) return false;
  origin = read.origin;
  direction = read.direction;
  grade = read.grade;
  gradeDisplayUnits = read.gradeDisplayUnits;
  leftCrossSlope = read.leftCrossSlope;
  rightCrossSlope = read.rightCrossSlope;
  SetOriginName(read.GetOriginName());
  return true;
}

bool FSThreePointPlane::WriteDesignFile(RDXFile& file) {
  FSSlopingPlane sloping;
  return file.IsOpen() && ToSlopingPlane(sloping) && WriteSlopingLines(file, sloping);
}

bool FSThreePointPlane::ReadDesignFile(RDXFile& file) {
  if (!file.IsOpen()) return false;
  LoadOffsets();
  FSSlopingPlane read;
  if (!ReadSlopingValues(file, read)) return false;
  // One plane rises on one side of the centre line as it falls on the other.
  if (std::fabs(read.leftCrossSlope + read.rightCrossSlope) > 1e-6) return false;
  const CLocation& o = read.origin;
  const double ux = std::cos(read.direction), uy = std::sin(read.direction);
  a = o;
  b = CLocation(o.x + ux, o.y + uy, o.z + read.grade);
  c = CLocation(o.x - uy, o.y + ux, o.z + read.leftCrossSlope);
  return true;
}
