// Feeds arbitrary text to the geodetic converters. The first bytes choose the converter and its
// settings, the rest is the text (narrow, through the ANSI code page). A parse either succeeds
// with a value in range (or null) or fails and leaves the value as it was; what was parsed must
// format without trouble.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "csys/geodetic/base/AngleConverter.h"
#include "csys/geodetic/base/LengthConverter.h"
#include "csys/geodetic/base/String.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Exercise(tRealConverter& converter, tNumberConverter& number, const tString& text) {
  const double before = converter.GetValue();
  const tConvertResult result = number.ParseAnsi(text);
  if (result.GetCode() != 0) {
    Check(converter.GetValue() == before);
    Check(!result.GetText().IsEmpty());
  } else {
    Check(converter.IsNull() || std::fabs(converter.GetValue()) <= 1e101);
  }
  tString shown;
  number.FormatAnsi(shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 4096) return 0;
  marvek::fuzz::Reached();
  const uint8_t kind = data[0];
  const uint8_t unit = data[1];
  const uint8_t settings = data[2];
  const tString text(reinterpret_cast<const char*>(data + 3), static_cast<uint32_t>(size - 3));
  switch (kind % 3) {
    case 0: {
      tRealConverter converter(1.0);
      converter.SetDecimals(settings % 8 == 7 ? 10000 : settings % 8);
      converter.SetNotation((settings >> 3) & 1);
      converter.SetRounding((settings >> 4) & 3);
      converter.SetGrouping((settings >> 6) & 1);
      Exercise(converter, converter, text);
      tLongConverter integer(3);
      integer.ParseAnsi(text);
      tString shown;
      integer.FormatAnsi(shown);
      break;
    }
    case 1: {
      tLengthConverter converter(1.0);
      converter.SetUnits(unit % 14);
      converter.SetShowUnit(settings & 1);
      converter.SetBlankBeforeUnit((settings >> 1) & 1);
      Exercise(converter, converter, text);
      break;
    }
    default: {
      tAngleConverter converter(0.5);
      converter.SetUnits(unit % 10);
      converter.SetLayout(settings % 3);
      converter.SetPlainAngle((settings >> 2) & 1);
      converter.SetQuadrantBearings((settings >> 3) & 1);
      converter.SetOrientation(tZoneOrientation(1 + ((settings >> 4) % 3), 2, 0, 0));
      converter.SetDecimals((settings >> 6) + 1);
      Exercise(converter, converter, text);
      break;
    }
  }
  return 0;
}
