#pragma once
// Formatting shared by the simple quantities (volume, pressure, temperature): convert, take the
// decimals (asking the callbacks only for an as-per-project target), number, prefix and suffix.

namespace metrica {

struct Quantity;

// Range guard of a quantity: the value, converted to `unit`, must not be above `limit` in
// magnitude; otherwise the source value is written with "%.3g" and the format fails.
struct RangeGuard {
  int unit;
  double limit;
};

// How a quantity asks for its default precision (98): only for an as-per-project target code,
// handing the callbacks the validated unit (volume, pressure, temperature), or always, handing
// them the target code as given (area).
enum class DefaultPrecision { kAsPerProject, kAlways };

double ConvertSimple(const Quantity& q, int fromCode, double value, int toCode);

int FormatSimple(const Quantity& q, const RangeGuard* guard, DefaultPrecision asking, int fromCode, double value,
                 int flags, int toCode, int precision, char* buffer, int bufferSize, int userData);

// Writes `value` with "%.3g", shortened to the buffer. Returns 0: the text stands for a failure.
int WriteOutOfRange(double value, char* buffer, int bufferSize);

}  // namespace metrica
