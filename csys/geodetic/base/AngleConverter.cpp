#include "csys/geodetic/base/AngleConverter.h"

#include <cmath>

#include "csys/geodetic/base/AngleMath.h"
#include "csys/geodetic/base/ConverterFormat.h"
#include "csys/geodetic/base/NullValue.h"
#include "csys/geodetic/base/NumberText.h"

namespace {

constexpr double kMinutesToDegrees = 0.016666666666666666;
constexpr double kSecondsToDegrees = 0.0002777777777777778;

bool ShowsNonZeroDigit(const tWString& text) {
  for (uint32_t i = 0; i < text.GetLength(); ++i) {
    if (text.GetAt(i) >= u'1' && text.GetAt(i) <= u'9') return true;
  }
  return false;
}

uint32_t CountOccurrences(const tWString& text, const tWString& what) {
  uint32_t count = 0;
  for (uint32_t at = text.FindString(what, 0); at < text.GetLength(); at = text.FindString(what, at + what.GetLength())) {
    ++count;
  }
  return count;
}

bool HasDigit(const tWString& text) {
  for (uint32_t i = 0; i < text.GetLength(); ++i) {
    if (IsAsciiDigit(text.GetAt(i))) return true;
  }
  return false;
}

char16_t FirstUpper(const tWString& text) {
  return text.ToUpper().GetAt(0);
}

// The narrow forms of every notation go through the ANSI code page.
using WideParse = tConvertResult (tAngleConverter::*)(const tWString&);
using WideFormat = tWString& (tAngleConverter::*)(tWString&);

tConvertResult ParseNarrow(tAngleConverter& converter, WideParse parse, const tString& text) {
  return (converter.*parse)(tWString(text));
}

tString& FormatNarrow(tAngleConverter& converter, WideFormat format, tString& out) {
  tWString wide;
  (converter.*format)(wide);
  out = wide.ToAnsi();
  return out;
}

}  // namespace

tAngleConverter::tAngleConverter(double radians) : tRealConverter(radians) {}

tConverter* tAngleConverter::IsKindOf(uint32_t code) {
  if (tConverter* self = AnswerKind(code, kType)) return self;
  return tRealConverter::IsKindOf(code);
}

tConverter* tAngleConverter::Clone() const {
  return new tAngleConverter(*this);
}

void tAngleConverter::SetOrientation(tZoneOrientation orientation) {
  orientation_ = orientation;
}

tZoneOrientation& tAngleConverter::GetOrientation(tZoneOrientation& out) const {
  out = orientation_;
  return out;
}

void tAngleConverter::SetUnits(int32_t unit) {
  unit_ = unit;
  if (unit == kLatitude || unit == kLongitude) SetSignMode(0);
}

// ---- dispatch ----------------------------------------------------------------------------------

tWString& tAngleConverter::Format(tWString& out) {
  switch (unit_) {
    case kDegrees:
    case kLatitude:
    case kLongitude:
      return FormatDMS(out);
    case kGons:
      return FormatGons(out);
    case kAzimuth:
      return FormatAzimuth(out);
    case kBearing:
      return FormatBearing(out);
    case kArcSeconds:
      return FormatArcSeconds(out);
    case kMils:
      return FormatMils(out);
    case kRadians:
      return tRealConverter::Format(out);
    default:
      out = tWString();
      return out;
  }
}

tConvertResult tAngleConverter::Parse(const tWString& text) {
  if (unit_ == kRadians) return tRealConverter::Parse(text);
  if (plainAngle_) {
    switch (unit_) {
      case kGons:
        return ParseGons(text);
      case kArcSeconds:
        return ParseArcSeconds(text);
      case kMils:
        return ParseMils(text);
      default:
        return ParseDMS(text);
    }
  }
  switch (unit_) {
    case kDegrees:
    case kGons:
    case kBearing:
    case kMils:
      return ParseBearing(text);
    case kLatitude:
      return ParseLatitude(text);
    case kLongitude:
      return ParseLongitude(text);
    case kAzimuth:
      return ParseAzimuth(text);
    case kArcSeconds:
      return ParseArcSeconds(text);
    default:
      return tConvertResult();
  }
}

tConvertResult tAngleConverter::StoreParsed(double radians) {
  if (SetValue(radians) != 0) return tConvertResult(tConvertResult::kNumberTooLarge);
  return tConvertResult();
}

// ---- degrees, minutes and seconds -----------------------------------------------------------------

tWString& tAngleConverter::FormatDMS(tWString& out) {
  return FormatDMSValue(RadiansToDegrees(GetValue()), out);
}

tWString& tAngleConverter::FormatDMSValue(double x, tWString& out) {
  tConverterFormat* format = GetFormat();
  if (x == kGeodeticNull) {
    out = format->GetNullText();
    return out;
  }
  const int32_t layout = GetLayout() == kDegreesDecimalMinutes || GetLayout() == kDecimalDegrees ? GetLayout() : 0;
  const double a = std::fabs(x);
  double d = a;
  double m = 0.0;
  double s = 0.0;
  if (layout != kDecimalDegrees) {
    d = std::floor(a);
    m = (a - d) * 60.0;
    if (layout == kDegreesMinutesSeconds) {
      s = (m - std::floor(m)) * 60.0;
      m = std::floor(m);
      if (RoundForDisplay(s) >= 60.0) {
        m += 1.0;
        s -= 60.0;
      }
    }
    if (RoundForDisplay(m) >= 60.0) {
      d += 1.0;
      m -= 60.0;
    }
  }

  // Each part is printed by a plain converter over the same format: fixed-point, unsigned.
  tRealConverter part(0.0);
  part.SetFormat(format);
  part.SetNotation(0);
  part.SetSignMode(2);
  part.SetWidth(0);
  part.SetFixedDecimals(GetFixedDecimals());
  const auto takeOwnDecimals = [&](bool own) {
    part.SetDecimals(own ? GetDecimals() : 0);
    part.SetRounding(own ? GetRounding() : 0);
  };

  part.SetMinimumIntegerDigits(GetMinimumIntegerDigits());
  takeOwnDecimals(layout == kDecimalDegrees);
  tWString text = part.FormatNumber(d);
  text += format->GetDegreeSymbol();
  if (layout != kDecimalDegrees) {
    part.SetMinimumIntegerDigits(twoDigitMinutes_ ? 2 : 1);
    takeOwnDecimals(layout == kDegreesDecimalMinutes);
    text += part.FormatNumber(m);
    text += format->GetMinutesSymbol();
    if (layout == kDegreesMinutesSeconds) {
      takeOwnDecimals(true);
      text += part.FormatNumber(s);
      text += format->GetSecondsSymbol();
    }
  }

  char16_t negativeCharacter = 0;
  char16_t positiveCharacter = 0;
  if (unit_ == kDegrees) {
    negativeCharacter = format->GetNegativeSign().GetAt(0);
    positiveCharacter = format->GetPositiveSign().GetAt(0);
  } else if (unit_ == kLatitude) {
    negativeCharacter = format->GetSouthLetter().GetAt(0);
    positiveCharacter = format->GetNorthLetter().GetAt(0);
  } else if (unit_ == kLongitude) {
    negativeCharacter = format->GetWestLetter().GetAt(0);
    positiveCharacter = format->GetEastLetter().GetAt(0);
  }
  const bool negative = x < 0 && ShowsNonZeroDigit(text);
  char16_t sign = 0;
  if (GetSignMode() == 0) {
    sign = negative ? negativeCharacter : positiveCharacter;
  } else if (GetSignMode() == 1) {
    sign = negative ? negativeCharacter : char16_t{0};
  }
  const int64_t pad = int64_t{GetWidth()} - text.GetLength() - (sign != 0 ? 1 : 0);
  const tWString zeros = pad > 0 ? tWString(u'0', static_cast<uint32_t>(pad)) : tWString();

  out = tWString();
  if (unit_ == kDegrees) {
    out += sign;
    out += zeros;
    out += text;
  } else {
    out += zeros;
    out += text;
    out += sign;  // the hemisphere letter follows the value
  }
  return out;
}

tConvertResult tAngleConverter::ParseDMS(const tWString& text) {
  const tWString& separator = GetFormat()->GetDecimalSeparator();
  tWString rest = text.Strip(2, u' ', 1);
  if (IsNullText(rest)) {
    SetValue(kGeodeticNull);
    return tConvertResult();
  }
  const tConvertResult invalid(tConvertResult::kInvalidAngle);
  if (CountOccurrences(rest, separator) >= 2) return invalid;

  const bool negative = TakeSign(rest) != 0;
  tWString degrees = TakeNumber(rest).ReplaceAll(separator, u'.');
  if (degrees.IsEmpty() || !HasDigit(degrees)) return invalid;
  tWString minutes;
  tWString seconds;
  if (!rest.IsEmpty()) {
    if (TakeLeadingNonDigits(rest).GetLength() > 1) return invalid;
    minutes = TakeNumber(rest).ReplaceAll(separator, u'.');
    if (!rest.IsEmpty()) {
      if (TakeLeadingNonDigits(rest).GetLength() > 1) return invalid;
      seconds = TakeNumber(rest).ReplaceAll(separator, u'.');
      if (rest.GetLength() > 1) return invalid;
    }
  }

  const uint32_t point = degrees.FindChar(u'.', 0);
  const int32_t layout = GetLayout() == kDegreesDecimalMinutes || GetLayout() == kDecimalDegrees ? GetLayout() : 0;
  if (point < degrees.GetLength()) {
    if (!minutes.IsEmpty() || !seconds.IsEmpty()) return tConvertResult(tConvertResult::kInvalidDecimalAngle);
    if (layout != kDecimalDegrees) {
      // Decimal-styled input: the digits after the point hold minutes (and seconds).
      const tWString f = degrees.Mid(point + 1);
      degrees = degrees.Mid(0, point);
      const auto withRest = [&f](uint32_t from) {
        return f.GetLength() > from ? tWString(u".") + f.Mid(from) : tWString();
      };
      if (layout == kDegreesDecimalMinutes) {
        if (f.GetLength() == 1 && f.GetAt(0) != u'0') return tConvertResult(tConvertResult::kDecimalMinutesDigits);
        minutes = f.Mid(0, 2) + withRest(2);
      } else {
        if (f.GetLength() == 3 || (f.GetLength() == 1 && f.GetAt(0) != u'0')) {
          return tConvertResult(tConvertResult::kDecimalSecondsDigits);
        }
        minutes = f.Mid(0, 2);
        seconds = f.Mid(2, 2) + withRest(4);
      }
    }
  }

  double parts[3] = {0.0, 0.0, 0.0};
  const tWString* texts[3] = {&degrees, &minutes, &seconds};
  for (int i = 0; i < 3; ++i) {
    if (texts[i]->IsEmpty()) continue;
    if (geodetic_number::ScanDouble(*texts[i], parts[i]) == 0) return invalid;
  }
  double v = parts[0] + parts[1] * kMinutesToDegrees + parts[2] * kSecondsToDegrees;
  if (negative) v = -v;
  return StoreParsed(v * 0.017453292519943295);
}

// ---- arc seconds, gons and mils -------------------------------------------------------------------

tConvertResult tAngleConverter::ParseScaled(const tWString& text, double factor) {
  double x = 0.0;
  const int32_t code = ParseNumber(text, x);
  if (code != tConvertResult::kOk) return tConvertResult(code);
  return StoreParsed(x == kGeodeticNull ? x : x * factor);
}

tWString& tAngleConverter::FormatArcSeconds(tWString& out) {
  out = FormatNumber(RadiansToArcSeconds(GetValue()));
  return out;
}

tConvertResult tAngleConverter::ParseArcSeconds(const tWString& text) {
  return ParseScaled(text, ArcSecondsToRadians(1.0));
}

tWString& tAngleConverter::FormatGons(tWString& out) {
  out = FormatNumber(RadiansToGons(GetValue()));
  return out;
}

tConvertResult tAngleConverter::ParseGons(const tWString& text) {
  return ParseScaled(text, GonsToRadians(1.0));
}

tWString& tAngleConverter::FormatMils(tWString& out) {
  out = FormatNumber(RadiansToMils(GetValue()));
  return out;
}

tConvertResult tAngleConverter::ParseMils(const tWString& text) {
  return ParseScaled(text, MilsToRadians(1.0));
}

// ---- latitude and longitude ---------------------------------------------------------------------

tConvertResult tAngleConverter::ParseHemisphere(const tWString& text, const tWString& negativeLetter,
                                                const tWString& positiveLetter) {
  tWString rest = text.Strip(2, u' ', 1);
  if (IsNullText(rest)) {
    SetValue(kGeodeticNull);
    return tConvertResult();
  }
  rest = rest.ToUpper();
  const tWString negativeUpper = negativeLetter.ToUpper();
  const tWString positiveUpper = positiveLetter.ToUpper();
  const char16_t letter = negativeUpper.GetAt(0);
  const bool negative = letter != 0 && (rest.GetAt(0) == letter || rest.GetAt(rest.GetLength() - 1) == letter);
  rest = rest.Strip(2, positiveUpper, 1).Strip(2, negativeUpper, 1);

  tAngleConverter plain(*this);
  plain.unit_ = kDegrees;
  plain.plainAngle_ = 1;
  const tConvertResult result = plain.Parse(rest);
  if (result.GetCode() != tConvertResult::kOk) return result;
  if (plain.IsNull()) return tConvertResult();  // only a letter: the value stays
  return StoreParsed(negative ? -plain.GetValue() : plain.GetValue());
}

tConvertResult tAngleConverter::ParseLatitude(const tWString& text) {
  tConverterFormat* format = GetFormat();
  return ParseHemisphere(text, format->GetSouthLetter(), format->GetNorthLetter());
}

tConvertResult tAngleConverter::ParseLongitude(const tWString& text) {
  tConverterFormat* format = GetFormat();
  return ParseHemisphere(text, format->GetWestLetter(), format->GetEastLetter());
}

tWString& tAngleConverter::FormatLatitude(tWString& out) {
  return FormatDMS(out);
}

tWString& tAngleConverter::FormatLongitude(tWString& out) {
  return FormatDMS(out);
}

// ---- azimuths and bearings ----------------------------------------------------------------------

tWString& tAngleConverter::FormatAzimuth(tWString& out) {
  const double azimuth = orientation_.ConvertAzimuth(GetValue());
  SetValue(azimuth);
  FormatDMS(out);
  SetValue(orientation_.ConvertAzimuth(azimuth));
  return out;
}

tConvertResult tAngleConverter::ParseAzimuth(const tWString& text) {
  const tConvertResult result = ParseDMS(text);
  if (result.GetCode() == tConvertResult::kOk) SetValue(orientation_.ConvertAzimuth(GetValue()));
  return result;
}

tWString& tAngleConverter::FormatBearing(tWString& out) {
  if (!quadrantBearings_) return FormatAzimuth(out);
  tConverterFormat* format = GetFormat();
  if (IsNull()) {
    out = format->GetNullText();
    return out;
  }
  const double b = RadiansToDegrees(WrapAngleTwoPi(GetValue()));
  // The quadrant follows the direction as it is shown, so 359.9999 shown as 360 is north-west.
  double c = b;
  tRealConverter plain(0.0);
  plain.SetFormat(format);
  if (plain.ParseNumber(FormatNumber(b), c) != tConvertResult::kOk || c == kGeodeticNull) c = b;
  const bool north = (c >= 0 && c <= 90) || (c >= 270 && c <= 360);
  const bool south = c > 90 && c < 270;
  const bool east = c >= 0 && c <= 180;
  const bool west = c > 180 && c <= 360;

  const tWString* first = nullptr;
  const tWString* second = nullptr;
  double shown = 0.0;
  if (north && east) {
    first = &format->GetNorthLetter(), second = &format->GetEastLetter(), shown = b;
  } else if (north && west) {
    first = &format->GetNorthLetter(), second = &format->GetWestLetter(), shown = 360.0 - b;
  } else if (south && east) {
    first = &format->GetSouthLetter(), second = &format->GetEastLetter(), shown = 180.0 - b;
  } else if (south && west) {
    first = &format->GetSouthLetter(), second = &format->GetWestLetter(), shown = b - 180.0;
  } else {
    out = format->GetNullText();
    return out;
  }
  tWString angle;
  FormatDMSValue(shown, angle);
  out = *first + angle + *second;
  return out;
}

tConvertResult tAngleConverter::ParseBearing(const tWString& text) {
  const tWString rest = text.Strip(2, u' ', 1).ToUpper();
  if (IsNullText(rest)) {
    SetValue(kGeodeticNull);
    return tConvertResult();
  }
  tConverterFormat* format = GetFormat();
  const char16_t letters[4] = {FirstUpper(format->GetNorthLetter()), FirstUpper(format->GetSouthLetter()),
                               FirstUpper(format->GetEastLetter()), FirstUpper(format->GetWestLetter())};
  const auto isLetter = [&letters](char16_t c) {
    for (char16_t letter : letters) {
      if (letter != 0 && c == letter) return true;
    }
    return false;
  };
  if (isLetter(rest.GetAt(0)) || isLetter(rest.GetAt(rest.GetLength() - 1))) return ParseQuadrantBearing(rest);
  if (unit_ == kGons) return ParseGons(rest);
  if (unit_ == kMils) return ParseMils(rest);
  return ParseAzimuth(rest);
}

tConvertResult tAngleConverter::ParseQuadrantBearing(const tWString& text) {
  const tConvertResult invalid(tConvertResult::kInvalidAngle);
  const tWString upper = text.ToUpper();
  const uint32_t length = upper.GetLength();
  if (length <= 2) return invalid;
  tConverterFormat* format = GetFormat();
  const auto present = [&upper, length](const tWString& letterText) {
    const char16_t letter = FirstUpper(letterText);
    return letter != 0 && (upper.GetAt(0) == letter || upper.GetAt(1) == letter ||
                           upper.GetAt(length - 1) == letter || upper.GetAt(length - 2) == letter);
  };
  const bool north = present(format->GetNorthLetter());
  const bool south = !north && present(format->GetSouthLetter());
  const bool east = present(format->GetEastLetter());
  const bool west = !east && present(format->GetWestLetter());
  if (!(north || south) || !(east || west)) return invalid;

  const tWString letters = (format->GetNorthLetter() + format->GetSouthLetter() + format->GetEastLetter() +
                            format->GetWestLetter()).ToUpper();
  const double previous = GetValue();
  const tConvertResult result = ParseDMS(upper.Strip(4, letters, 1));
  if (result.GetCode() != tConvertResult::kOk) {
    SetValue(previous);
    return result;
  }
  if (IsNull()) return tConvertResult();
  const double theta = RadiansToDegrees(GetValue());
  double azimuth = theta;
  if (north && west) {
    azimuth = 360.0 - theta;
  } else if (south && east) {
    azimuth = 180.0 - theta;
  } else if (south && west) {
    azimuth = 180.0 + theta;
  }
  return StoreParsed(DegreesToRadians(azimuth));
}

// ---- narrow forms ---------------------------------------------------------------------------------

tConvertResult tAngleConverter::ParseDMSText(const tString& text) { return ParseDMSAnsi(text); }
tString& tAngleConverter::FormatDMSText(tString& out) { return FormatDMSAnsi(out); }
tString& tAngleConverter::FormatDMSValueText(double degrees, tString& out) { return FormatDMSValueAnsi(degrees, out); }
tConvertResult tAngleConverter::ParseDMSAnsi(const tString& text) {
  return ParseNarrow(*this, &tAngleConverter::ParseDMS, text);
}
tString& tAngleConverter::FormatDMSAnsi(tString& out) {
  return FormatNarrow(*this, &tAngleConverter::FormatDMS, out);
}
tString& tAngleConverter::FormatDMSValueAnsi(double degrees, tString& out) {
  tWString wide;
  FormatDMSValue(degrees, wide);
  out = wide.ToAnsi();
  return out;
}

tConvertResult tAngleConverter::ParseArcSecondsText(const tString& text) { return ParseArcSecondsAnsi(text); }
tString& tAngleConverter::FormatArcSecondsText(tString& out) { return FormatArcSecondsAnsi(out); }
tConvertResult tAngleConverter::ParseArcSecondsAnsi(const tString& text) {
  return ParseNarrow(*this, &tAngleConverter::ParseArcSeconds, text);
}
tString& tAngleConverter::FormatArcSecondsAnsi(tString& out) {
  return FormatNarrow(*this, &tAngleConverter::FormatArcSeconds, out);
}

tConvertResult tAngleConverter::ParseGonsText(const tString& text) { return ParseGonsAnsi(text); }
tString& tAngleConverter::FormatGonsText(tString& out) { return FormatGonsAnsi(out); }
tConvertResult tAngleConverter::ParseGonsAnsi(const tString& text) {
  return ParseNarrow(*this, &tAngleConverter::ParseGons, text);
}
tString& tAngleConverter::FormatGonsAnsi(tString& out) { return FormatNarrow(*this, &tAngleConverter::FormatGons, out); }

tConvertResult tAngleConverter::ParseMilsText(const tString& text) { return ParseMilsAnsi(text); }
tString& tAngleConverter::FormatMilsText(tString& out) { return FormatMilsAnsi(out); }
tConvertResult tAngleConverter::ParseMilsAnsi(const tString& text) {
  return ParseNarrow(*this, &tAngleConverter::ParseMils, text);
}
tString& tAngleConverter::FormatMilsAnsi(tString& out) { return FormatNarrow(*this, &tAngleConverter::FormatMils, out); }

tConvertResult tAngleConverter::ParseLatitudeText(const tString& text) { return ParseLatitudeAnsi(text); }
tString& tAngleConverter::FormatLatitudeText(tString& out) { return FormatLatitudeAnsi(out); }
tConvertResult tAngleConverter::ParseLatitudeAnsi(const tString& text) {
  return ParseNarrow(*this, &tAngleConverter::ParseLatitude, text);
}
tString& tAngleConverter::FormatLatitudeAnsi(tString& out) {
  return FormatNarrow(*this, &tAngleConverter::FormatLatitude, out);
}

tConvertResult tAngleConverter::ParseLongitudeText(const tString& text) { return ParseLongitudeAnsi(text); }
tString& tAngleConverter::FormatLongitudeText(tString& out) { return FormatLongitudeAnsi(out); }
tConvertResult tAngleConverter::ParseLongitudeAnsi(const tString& text) {
  return ParseNarrow(*this, &tAngleConverter::ParseLongitude, text);
}
tString& tAngleConverter::FormatLongitudeAnsi(tString& out) {
  return FormatNarrow(*this, &tAngleConverter::FormatLongitude, out);
}

tConvertResult tAngleConverter::ParseAzimuthText(const tString& text) { return ParseAzimuthAnsi(text); }
tString& tAngleConverter::FormatAzimuthText(tString& out) { return FormatAzimuthAnsi(out); }
tConvertResult tAngleConverter::ParseAzimuthAnsi(const tString& text) {
  return ParseNarrow(*this, &tAngleConverter::ParseAzimuth, text);
}
tString& tAngleConverter::FormatAzimuthAnsi(tString& out) {
  return FormatNarrow(*this, &tAngleConverter::FormatAzimuth, out);
}

tConvertResult tAngleConverter::ParseBearingText(const tString& text) { return ParseBearingAnsi(text); }
tString& tAngleConverter::FormatBearingText(tString& out) { return FormatBearingAnsi(out); }
tConvertResult tAngleConverter::ParseBearingAnsi(const tString& text) {
  return ParseNarrow(*this, &tAngleConverter::ParseBearing, text);
}
tString& tAngleConverter::FormatBearingAnsi(tString& out) {
  return FormatNarrow(*this, &tAngleConverter::FormatBearing, out);
}
