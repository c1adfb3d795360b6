// Pressures (kind 11, base pascal).

#include "libs/metrica/core/Conversions.h"
#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/quantities/Simple.h"

namespace metrica {

// The factors of each pair are reciprocals, so a value sent to pascal and back returns up to
// rounding: 1 becomes 133.322368421 Pa, and times 0.0075006 that is 1 again. Change both factors
// together.
double MercuryMillimetresToPascal(double x) { return x * 133.322368421; }
double PascalToMercuryMillimetres(double p) { return p * 0.007500616827044659; }
double MercuryInchesToPascal(double x) { return x * 3386.388333333; }
double PascalToMercuryInches(double p) { return p * 0.0002952998597818123; }
double HectopascalToPascal(double x) { return x * 100; }
double PascalToHectopascal(double p) { return p * 0.01; }
double BarToPascal(double x) { return x * 100000; }
double PascalToBar(double p) { return p * 0.00001; }
double AtmospheresToPascal(double x) { return x * 101325; }
double PascalToAtmospheres(double p) { return p * 9.869232667160129e-06; }
double PsiToPascal(double x) { return x * 6894.757293168; }
double PascalToPsi(double p) { return p * 0.00014503773773021683; }
// This factor agrees with the psi one: 144 × 47.88025898 gives 6894.757.
double PsfToPascal(double x) { return x * 47.88025898; }
double PascalToPsf(double p) { return p * 0.020885434233296623; }

}  // namespace metrica

using namespace metrica;

namespace {
const Quantity& Pressures() { return *QuantityOf(UNITS_KIND_PRESSURE); }
}  // namespace

// A code that Validate rejects or an unset value comes back as kNull, not as a number.
double UNITS_ConvertPressure(int fromCode, double value, int toCode) {
  return ConvertSimple(Pressures(), fromCode, value, toCode);
}
// Both shortcuts pin one side to code 6, pascal, and fail with kNull like the general conversion.
double UNITS_ToPascals(int code, double value) { return ConvertSimple(Pressures(), code, value, 6); }
double UNITS_FromPascals(int code, double value) { return ConvertSimple(Pressures(), 6, value, code); }

// No range guard is passed, so a large pressure is still formatted as a number. Precision 98
// reaches the callbacks only for an as-per-project target.
int UNITS_FormatPressure(int fromCode, double value, int flags, int toCode, int precision, char* buffer,
                         int bufferSize, int userData) {
  return FormatSimple(Pressures(), nullptr, DefaultPrecision::kAsPerProject, fromCode, value, flags, toCode,
                      precision, buffer, bufferSize, userData);
}
