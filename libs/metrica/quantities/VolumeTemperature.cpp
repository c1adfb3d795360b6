// Areas (kind 9, base square metres), volumes (kind 10, base litres) and temperatures (kind 12,
// base degrees Celsius). Foot-based areas and volumes follow the project foot of the lengths.

#include <cmath>
#include <cstdio>

#include "libs/metrica/core/Conversions.h"
#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/quantities/Simple.h"

namespace metrica {
namespace {
// Holds the arithmetic that takes areas, volumes and temperatures to and from their base units,
// and the public UNITS_ calls that hand these quantities to ConvertSimple and FormatSimple. The
// unit functions come in pairs, one into the base and one out of it, and a changed factor must be
// changed in both. Foot-based pairs ask for the foot again at each call instead of keeping it, so
// folding it into a constant would cut them off from a later change of the foot.
double F() { return UNITS_ConvertLinear(8, 1.0, 1); }
double Cube(double x) { return x * x * x; }
}  // namespace

double SquareKilometresToBase(double x) { return x * 1e6; }
double BaseToSquareKilometres(double m) { return m * 1e-6; }
double SquareDecimetresToBase(double x) { return x * 0.01; }
double BaseToSquareDecimetres(double m) { return m * 100; }
double SquareCentimetresToBase(double x) { return x * 0.0001; }
double BaseToSquareCentimetres(double m) { return m * 10000; }
double SquareMillimetresToBase(double x) { return x * 1e-6; }
double BaseToSquareMillimetres(double m) { return m * 1e6; }
double HectaresToBase(double x) { return x * 10000; }
double BaseToHectares(double m) { return m * 0.0001; }
// The foot enters squared: with a foot of 0.3048, 10 square feet become 10 * 0.3048 * 0.3048 =
// 0.9290304 square metres.
double SquareFeetToBase(double x) { return x * F() * F(); }
double BaseToSquareFeet(double m) { return m / (F() * F()); }
double SquareInchesToBase(double x) { return x * (F() / 12) * (F() / 12); }
double BaseToSquareInches(double m) { return m / ((F() / 12) * (F() / 12)); }
double SquareYardsToBase(double x) { return x * (3 * F()) * (3 * F()); }
double BaseToSquareYards(double m) { return m / ((3 * F()) * (3 * F())); }
// The 5280 feet of a mile are squared along with the foot. One square mile taken through here and
// BaseToAcres gives 5280 * 5280 / 43560 = 640 acres whatever the foot is, since it cancels out.
double SquareMilesToBase(double x) { return x * (5280 * F()) * (5280 * F()); }
double BaseToSquareMiles(double m) { return m / ((5280 * F()) * (5280 * F())); }
double AcresToBase(double x) { return x * 43560 * F() * F(); }
// The last factor is 1 / 43560, the inverse of the square feet per acre used in AcresToBase.
double BaseToAcres(double m) { return m / (F() * F()) * 2.295684113865932e-05; }

double CubicMetresToLitres(double x) { return x * 1000; }
double LitresToCubicMetres(double l) { return l * 0.001; }
double CubicMillimetresToLitres(double x) { return x * 0.000001; }
double LitresToCubicMillimetres(double l) { return l * 1000000; }
double CubicCentimetresToLitres(double x) { return x * 0.001; }
double LitresToCubicCentimetres(double l) { return l * 1000; }
double CubicKilometresToLitres(double x) { return x * 1e12; }
double LitresToCubicKilometres(double l) { return l * 1e-12; }
// Cube(F()) yields cubic metres and the 1000 brings them to litres. A foot of 0.3048 gives
// 28.316846592 litres.
double CubicFeetToLitres(double x) { return Cube(F()) * x * 1000; }
double LitresToCubicFeet(double l) { return l * 0.001 / Cube(F()); }
// The small factor is 1 / 1728, the cubic feet in a cubic inch; the way back multiplies by 1728.
double CubicInchesToLitres(double x) { return Cube(F()) * (x * 0.0005787037037037037) * 1000; }
double LitresToCubicInches(double l) { return l * 0.001 / Cube(F()) * 1728; }
double CubicYardsToLitres(double x) { return Cube(F()) * (x * 27) * 1000; }
double LitresToCubicYards(double l) { return l * 0.001 / Cube(F()) * 0.037037037037037035; }
double CubicMilesToLitres(double x) { return Cube(F()) * Cube(5280.0) * x * 1000; }
double LitresToCubicMiles(double l) { return l * 0.001 / Cube(F()) / Cube(5280.0); }
// 4.356e7 joins two steps: 43560 cubic feet per acre-foot and 1000 litres per cubic metre.
double AcreFeetToLitres(double x) { return Cube(F()) * x * 4.356e7; }
double LitresToAcreFeet(double l) { return l * 0.001 / Cube(F()) * 2.295684113865932e-05; }

double KelvinToCelsius(double x) { return x - 273.15; }
double CelsiusToKelvin(double c) { return c + 273.15; }
// The offset comes off before scaling here and goes on after scaling in the inverse: 212 gives 180
// * 5/9 = 100, and 100 * 1.8 + 32 gives 212 again.
double FahrenheitToCelsius(double x) { return (x - 32) * 0.5555555555555556; }
double CelsiusToFahrenheit(double c) { return c * 1.8 + 32; }

}  // namespace metrica

using namespace metrica;

namespace {
// The kind must be known to QuantityOf, because its result is dereferenced at once.
const Quantity& Area() { return *QuantityOf(UNITS_KIND_AREA); }
const Quantity& Volume() { return *QuantityOf(UNITS_KIND_VOLUME); }
const Quantity& Temperature() { return *QuantityOf(UNITS_KIND_TEMPERATURE); }
// The guards are passed on by address; at namespace scope they have static storage, so the pointer
// outlives the call.
constexpr RangeGuard kAreaGuard{1, 1e11};
constexpr RangeGuard kVolumeGuard{1, 1e20};
constexpr RangeGuard kTemperatureGuard{1, 500000};
}  // namespace

double UNITS_ConvertArea(int fromUnit, double value, int toUnit) { return ConvertSimple(Area(), fromUnit, value, toUnit); }
double UNITS_ToSquareMeters(int unit, double value) { return ConvertSimple(Area(), unit, value, 1); }
double UNITS_FromSquareMeters(int unit, double value) { return ConvertSimple(Area(), 1, value, unit); }

// Areas pass kAlways for the default precision, while volumes and temperatures pass kAsPerProject.
int UNITS_FormatArea(int fromUnit, double value, int flags, int toUnit, int precision, char* buffer, int bufferSize,
                     int userData) {
  return FormatSimple(Area(), &kAreaGuard, DefaultPrecision::kAlways, fromUnit, value, flags, toUnit, precision,
                      buffer, bufferSize, userData);
}

double UNITS_ConvertVolume(int fromCode, double value, int toCode) {
  return ConvertSimple(Volume(), fromCode, value, toCode);
}
// Cubic metres are code 2 here, since the volume base is the litre; the matching area and
// temperature calls use 1.
double UNITS_ToCubicMeters(int code, double value) { return ConvertSimple(Volume(), code, value, 2); }
double UNITS_FromCubicMeters(int code, double value) { return ConvertSimple(Volume(), 2, value, code); }
int UNITS_FormatVolume(int fromCode, double value, int flags, int toCode, int precision, char* buffer,
                       int bufferSize, int userData) {
  return FormatSimple(Volume(), &kVolumeGuard, DefaultPrecision::kAsPerProject, fromCode, value, flags, toCode,
                      precision, buffer, bufferSize, userData);
}

double UNITS_ConvertTemperature(int fromCode, double value, int toCode) {
  return ConvertSimple(Temperature(), fromCode, value, toCode);
}
double UNITS_ToCelcius(int code, double value) { return ConvertSimple(Temperature(), code, value, 1); }
double UNITS_FromCelcius(int code, double value) { return ConvertSimple(Temperature(), 1, value, code); }
int UNITS_FormatTemperature(int fromCode, double value, int flags, int toCode, int precision, char* buffer,
                            int bufferSize, int userData) {
  return FormatSimple(Temperature(), &kTemperatureGuard, DefaultPrecision::kAsPerProject, fromCode, value, flags,
                      toCode, precision, buffer, bufferSize, userData);
}
