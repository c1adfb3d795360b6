// Azimuths and bearings (kind 6, base north azimuth in degrees) in 21 reckonings.
//
// Angles left and right and deflections left and right, which the reckonings leave open, are
// paired as follows (from a north azimuth a): angle left a + 180, angle right 180 - a, deflection
// left a, deflection right -a. Each map's inverse undoes it exactly, so a value typed in one of
// these reckonings and asked for in the same one comes back unchanged; the azimuth language uses
// the same pairing.

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "libs/metrica/core/Conversions.h"
#include "libs/metrica/core/Quantity.h"

namespace metrica {

// type -> north azimuth, north azimuth -> type (degrees).
double CartesianToNorth(double x) { return 90 - x; }
double NorthToCartesian(double a) { return 90 - a; }
double SouthToNorth(double x) { return x + 180; }
double NorthToSouth(double a) { return a + 180; }
double EastToNorth(double x) { return x + 90; }
// Results of these maps are not reduced to one turn: a north azimuth of 10 gives -80 here, which
// UNITS_FormatAzimuth turns into 280 for azimuth types.
double NorthToEast(double a) { return a - 90; }
double Negate(double x) { return -x; }
// Like Negate its own inverse: 30 gives 150, and 150 gives 30.
double HalfTurnMinus(double x) { return 180 - x; }
double AngleLeftToNorth(double x) { return x - 180; }
double NorthToAngleLeft(double a) { return a + 180; }
double Quadrant2ToNorth(double x) { return x + 90; }
double NorthToQuadrant2(double a) { return a - 90; }
double Quadrant3ToNorth(double x) { return x + 180; }
double NorthToQuadrant3(double a) { return a - 180; }
double Quadrant4ToNorth(double x) { return x + 270; }
double NorthToQuadrant4(double a) { return a - 270; }

}  // namespace metrica

using namespace metrica;

namespace {

const Quantity& Azimuths() { return *QuantityOf(UNITS_KIND_AZIMUTH); }

// Yields 0 to 360 with both ends possible: -10 gives 350, while 720 stops at 360. The formatter
// later shows such a full turn as zero.
double OneTurn(double degrees) {
  while (degrees > 360) degrees -= 360;
  while (degrees < 0) degrees += 360;
  return degrees;
}

char Exchange(char eastWest) { return eastWest == 'E' ? 'W' : 'E'; }

}  // namespace

double UNITS_ConvertAzimuth(int fromType, int fromUnit, double value, int toType, int toUnit) {
  const Quantity& q = Azimuths();
  const Quantity& angles = *QuantityOf(UNITS_KIND_ANGULAR);
  int from = Validate(q, fromType), to = Validate(q, toType);
  if (!from || !to || !Validate(angles, fromUnit) || !Validate(angles, toUnit)) return kNull;
  // Tested after validation but before the unset check, so equal codes hand back even an unset
  // value unchanged.
  if (fromType == toType && fromUnit == toUnit) return value;
  if (IsUnset(value)) return kNull;
  double d = UNITS_ConvertAngular(fromUnit, value, 2);
  if (d == kNull) return kNull;
  // The type maps take and give degrees. With CartesianToNorth on the way in and NorthToEast on
  // the way out, 30 becomes north 60 and then -30.
  double north = q.table[from].toBase(d);
  if (IsUnset(north)) return kNull;
  double r = q.table[to].fromBase(north);
  if (IsUnset(r)) return kNull;
  return UNITS_ConvertAngular(2, r, toUnit);
}

// Returns 0 on failure and leaves the buffer as it was, without emptying it. The number is worked
// out in degrees first and changes to toUnit only when it is written.
int UNITS_FormatAzimuth(int fromType, int fromUnit, double value, double value2, int flags, int toType, int toUnit,
                        int precision, char* buffer, int bufferSize, int userData) {
  const Quantity& q = Azimuths();
  int from = Validate(q, fromType), to = Validate(q, toType);
  if (!from || !to || !Validate(*QuantityOf(UNITS_KIND_ANGULAR), fromUnit)) return 0;
  if (!buffer || bufferSize <= 0 || value == kNull) return 0;
  if (flags == -1) flags = 0x20701000;
  double v = UNITS_ConvertAzimuth(fromType, fromUnit, value, toType, 2);
  if (v == kNull) return 0;

  // Back to the n << 8 form in which the type codes are compared below.
  const int type = to << 8;
  const bool azimuth = type >= 0x300 && type <= 0x500;
  const bool bearing = type == 0x200 || (type >= 0x600 && type <= 0x900);
  char l1 = 0, l2 = 0;
  if (azimuth) {
    // Flag 0x40 suppresses the letters of azimuths only; bearings keep theirs.
    if (!(flags & 0x40)) {
      l1 = "NSE"[(type >> 8) - 3];
      l2 = 'A';
    }
    v = OneTurn(v);
  } else if (bearing) {
    // The quadrant is read from the north azimuth, whichever bearing type is wanted: 200 becomes S
    // 20 W and 100 becomes S 80 E. On the borders, 90 is N 90 E, 180 is S 0 W and 270 is S 90 W.
    double n = OneTurn(q.table[to].toBase(v));
    if (n > 270) {
      l1 = 'N', l2 = 'W', v = 360 - n;
    } else if (n >= 180) {
      l1 = 'S', l2 = 'W', v = n - 180;
    } else if (n > 90) {
      l1 = 'S', l2 = 'E', v = 180 - n;
    } else {
      l1 = 'N', l2 = 'E', v = n;
    }
    // Changing both letters reverses the direction along the same line: S 20 W becomes N 20 E.
    // With both flags set the second line has the last word, so the result begins with S.
    if ((flags & 0x8000000) && l1 == 'S') l1 = 'N', l2 = Exchange(l2);
    if ((flags & 0x10000000) && l1 == 'N') l1 = 'S', l2 = Exchange(l2);
  }

  char number[128];
  if (!UNITS_FormatAngular(2, v, value2, flags & ~0x30, toUnit, precision, number, sizeof number, userData))
    return 0;
  const char* shown = number;
  struct Turn {
    const char* full;
    double perDegree;
    const char* rightAngle;
  };
  static const Turn kTurns[] = {{"360", 1, "90"}, {"360", 1, "90"}, {"400", 400.0 / 360, "100"},
                                {"6400", 6400.0 / 360, "1600"}};
  int unitNumber = Validate(*QuantityOf(UNITS_KIND_ANGULAR), toUnit);
  if (unitNumber >= 1 && unitNumber <= 4) {
    const Turn& turn = kTurns[unitNumber - 1];
    std::size_t n = std::strlen(turn.full);
    double inUnit = v * turn.perDegree, whole = 360 * turn.perDegree;
    // Moves the start to the last zero of the full turn: "360.00" is shown as "0.00". The window
    // of one unit keeps out larger numbers that merely begin with the same digits, such as 3605.
    if (strncasecmp(number, turn.full, n) == 0 && inUnit > whole - 1 && inUnit < whole + 1) shown = number + n - 1;
    // A right angle is written from north, so S 90 E becomes N 90 E, even where flag 0x10000000
    // had chosen S. Testing the text also catches angles that only round to 90.
    if (type == 0x200 && l1 == 'S' && strncasecmp(number, turn.rightAngle, std::strlen(turn.rightAngle)) == 0)
      l1 = 'N';
  }

  char text[128 + 8];
  // The default flags leave these bits 0: a bearing then reads N45E, and an azimuth is a bare
  // number without its letters.
  const int arrangement = flags & 0x70000;
  if (!l1) {
    std::snprintf(text, sizeof text, "%s", shown);
  } else if (arrangement == 0x10000 && !azimuth) {
    std::snprintf(text, sizeof text, "%c %s %c", l1, shown, l2);
  } else if (arrangement == 0x10000 || arrangement == 0x20000) {
    std::snprintf(text, sizeof text, "%c%c%s", l1, l2, shown);
  } else if (arrangement == 0x30000) {
    std::snprintf(text, sizeof text, "%c%c %s", l1, l2, shown);
  } else if (arrangement == 0x40000) {
    std::snprintf(text, sizeof text, "%s%c%c", shown, l1, l2);
  } else if (arrangement == 0x50000) {
    std::snprintf(text, sizeof text, "%s %c%c", shown, l1, l2);
  } else if (azimuth) {
    std::snprintf(text, sizeof text, "%s", shown);
  } else {
    std::snprintf(text, sizeof text, "%c%s%c", l1, shown, l2);
  }
  char prefix[kTextSize], suffix[kTextSize];
  // The letters belong to the number, so the type's prefix and suffix go outside them.
  Affixes(q, q.table[to], toType, flags, userData, prefix, suffix);
  return Compose(prefix, text, suffix, buffer, bufferSize);
}
