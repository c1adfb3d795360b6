// The number formatter that every quantity shares.

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "libs/metrica/core/Quantity.h"

using namespace metrica;

namespace {

// A printf into the 128-byte work text, or into a larger buffer when the number needs more.
class WorkText {
 public:
  const char* Print(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    int needed = std::vsnprintf(fixed_, sizeof fixed_, format, args);
    va_end(args);
    text_ = fixed_;
    // The text, a forced point and the terminator must fit.
    if (needed + 2 > static_cast<int>(sizeof fixed_)) {
      large_ = std::make_unique<char[]>(needed + 2);
      va_start(args, format);
      std::vsnprintf(large_.get(), needed + 1, format, args);
      va_end(args);
      text_ = large_.get();
    }
    return text_;
  }
  // Room for one more character (the forced point) is always there.
  char* Text() { return text_; }

 private:
  char fixed_[128];
  std::unique_ptr<char[]> large_;
  char* text_ = fixed_;
};

}  // namespace

int UNITS_FormatDouble(double value, double increment, int width, int decimals, int keepZeros, int forcePoint,
                       int roundMode, char* buffer, int bufferSize) {
  double sign = 1, x = value;
  if (value < 0) {
    sign = -1;
    x = -value;
  }
  int printWidth = decimals > 0 ? width + decimals + 1 : width;
  WorkText work;
  if (increment != 0 && x > increment) {
    double n;
    double f = std::modf(x / increment, &n);
    switch (roundMode) {
      case 0: if (f + 0.0001 >= 0.5) n += 1; break;
      case 1: if (f > 0.0001) n += 1; break;
      case 2: if (f + 0.0001 >= 1) n += 1; break;
      default: break;
    }
    double y = sign * n * increment;
    if (decimals > 0)
      work.Print("%0*.*f", printWidth, decimals, y);
    else
      work.Print("%0*.0f", printWidth, y);
    char* text = work.Text();
    char* point = std::strchr(text, '.');
    if (forcePoint && !point) {
      std::strcat(text, ".");
      point = std::strchr(text, '.');
    }
    if (!keepZeros && point) {
      std::size_t length = std::strlen(text);
      while (length > 1 && text[length - 1] == '0') text[--length] = '\0';
      if (length > 1 && text[length - 1] == '.' && !forcePoint) text[--length] = '\0';
    }
  } else {
    work.Print("%0*.*f", printWidth, decimals, sign * x);
  }
  return CopyShortened(work.Text(), buffer, bufferSize);
}
