// The generic entry points that dispatch on the kind number.

#include <cmath>

#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/parse/QuantityLanguage.h"

using namespace metrica;
namespace quantity = metrica::quantity;

namespace {

// The type part of a two-part code: its type bits, or its selector bits when those are zero.
int TypePart(int code) { return (code & 0xFF00) ? (code & 0xFF00) : (code & 0x3F0000); }
// The angle-unit part of a two-part code: its unit bits, or its selector bits when those are zero.
int AngleUnitPart(int code) { return (code & 0x1F) ? (code & 0x1F) : (code & 0x3F0000); }

// The type part of a horizontal or coordinate code for parsing: code AND NOT 0xFF, or the
// selector bits when that is zero.
int HorizontalType(int code) { return (code & ~0xFF) ? (code & ~0xFF) : (code & 0x3F0000); }
// The unit part of a two-part code for parsing: code AND 0xFF, or the selector bits.
int ParseUnitPart(int code) { return (code & 0xFF) ? (code & 0xFF) : (code & 0x3F0000); }
// The type of a coordinate code: code AND NOT 0xFF, or 0x100 (local) when that is zero.
int CoordinateType(int code) { return (code & ~0xFF) ? (code & ~0xFF) : 0x100; }

}  // namespace

int UNITS_FormatUnit(int kind, int fromCode, double value, double value2, int flags, int toCode, int precision,
                     char* buffer, int bufferSize, int userData) {
  switch (kind) {
    case UNITS_KIND_DOUBLE:
      return UNITS_FormatDouble(value, IncrementOf(precision), 1, precision, 0, 0, 0, buffer, bufferSize);
    case UNITS_KIND_ANGULAR:
      return UNITS_FormatAngular(fromCode, value, value2, flags, toCode, precision, buffer, bufferSize, userData);
    case UNITS_KIND_HORIZONTAL:
      return UNITS_FormatHorizontal(TypePart(fromCode), AngleUnitPart(fromCode), value, flags, TypePart(toCode),
                                    AngleUnitPart(toCode), precision, buffer, bufferSize, userData);
    case UNITS_KIND_AZIMUTH:
      return UNITS_FormatAzimuth(TypePart(fromCode), AngleUnitPart(fromCode), value, value2, flags, TypePart(toCode),
                                 AngleUnitPart(toCode), precision, buffer, bufferSize, userData);
    case UNITS_KIND_VERTICAL:
      return UNITS_FormatVertical(TypePart(fromCode), AngleUnitPart(fromCode), value, value2, flags,
                                  TypePart(toCode), AngleUnitPart(toCode), precision, buffer, bufferSize, userData);
    case UNITS_KIND_COORDINATE:
      return UNITS_FormatCoordinate(CoordinateType(fromCode), ParseUnitPart(fromCode), value, value2, flags,
                                    CoordinateType(toCode), ParseUnitPart(toCode), precision, buffer, bufferSize,
                                    userData);
    case UNITS_KIND_LINEAR:
      return UNITS_FormatLinear(fromCode, value, value2, flags, toCode, precision, buffer, bufferSize, userData);
    case UNITS_KIND_AREA:
      return UNITS_FormatArea(fromCode, value, flags, toCode, precision, buffer, bufferSize, userData);
    case UNITS_KIND_VOLUME:
      return UNITS_FormatVolume(fromCode, value, flags, toCode, precision, buffer, bufferSize, userData);
    case UNITS_KIND_PRESSURE:
      return UNITS_FormatPressure(fromCode, value, flags, toCode, precision, buffer, bufferSize, userData);
    case UNITS_KIND_TEMPERATURE:
      return UNITS_FormatTemperature(fromCode, value, flags, toCode, precision, buffer, bufferSize, userData);
    default:
      return 0;
  }
}

int UNITS_ParseUnit(int kind, int fromCode, int setting, const char* text, int toCode, double* value, int* flags,
                    intptr_t extra) {
  int more = 0;
  int ok = 0;
  switch (kind) {
    case UNITS_KIND_DOUBLE:
      return UNITS_ParseDouble(text, value);
    case UNITS_KIND_ANGULAR:
      return UNITS_ParseAngular(fromCode, setting, text, toCode, value, flags);
    case UNITS_KIND_HORIZONTAL:
      ok = UNITS_ParseHorizontal(HorizontalType(fromCode), ParseUnitPart(fromCode), setting, text,
                                 HorizontalType(toCode), ParseUnitPart(toCode), value, flags, &more);
      break;
    case UNITS_KIND_LINEAR:
      return UNITS_ParseLinear(fromCode, setting, text, toCode, value, flags, reinterpret_cast<int*>(extra));
    case UNITS_KIND_VERTICAL:
      ok = UNITS_ParseVertical(fromCode & ~0xFF, ParseUnitPart(fromCode), setting, text, -1, kNull, toCode & ~0xFF,
                               ParseUnitPart(toCode), value, flags, &more);
      break;
    case UNITS_KIND_COORDINATE:
      ok = UNITS_ParseCoordinate(CoordinateType(fromCode), ParseUnitPart(fromCode), text, CoordinateType(toCode),
                                 ParseUnitPart(toCode), value, flags, &more);
      break;
    case UNITS_KIND_STATION:
      return UNITS_ParseStation(fromCode, -1, text, toCode, value, nullptr, flags);
    case UNITS_KIND_AZIMUTH:
      ok = UNITS_ParseAzimuth(fromCode & ~0xFF, ParseUnitPart(fromCode), text, toCode & ~0xFF, ParseUnitPart(toCode),
                              value, flags, &more);
      break;
    case UNITS_KIND_AREA:
    case UNITS_KIND_VOLUME:
    case UNITS_KIND_PRESSURE:
    case UNITS_KIND_TEMPERATURE:
      return quantity::ParseFrontEnd(kind, fromCode, text, toCode, value, flags);
    default:
      if (value) *value = kNull;
      return 0;
  }
  if (ok && flags) *flags |= more;
  return ok;
}
