/*
 * Turns radians into angle text and reads angle text back. Formatting splits the magnitude into
 * degrees, minutes and seconds, rounds the last part, carries, folds into a quadrant if asked, and
 * writes the parts through the shared number formatter m_number. Its settings and positive affixes
 * are changed for the call and put back at the end, so the steps between must not return early.
 * Parsing reads sign, letters and parts in written order, then leaves the unit symbol to the base
 * class. Radians, grads, mils and custom units are handled as plain numbers.
 */
#include "components/quantix/engine/AngleEngine.h"

#include <cmath>
#include <new>

#include "components/quantix/engine/NumberRules.h"
#include "components/quantix/engine/TextBuffers.h"
#include "components/quantix/engine/TextScanner.h"
#include "components/quantix/engine/UnitConstants.h"

namespace quantix {

namespace {

// The number of integer digits of x: 0 for 0, -1 for 0.05.
int Digits(double x) { return x == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 1; }

// x rounded to n decimals, halves upwards.
double RoundHalfUp(double x, int n) {
  const double step = std::pow(10.0, -n);
  // An extreme n underflows the step to 0, for which fmod gives NaN, or overflows it to infinity,
  // which would turn x into 0.
  if (step == 0 || !std::isfinite(step)) return x;
  // Needs x >= 0, so callers pass magnitudes: a negative remainder would be cut off towards zero.
  // 2.5 at n = 0 leaves 0.5, not less than half a step, so the result is 3.
  const double rem = std::fmod(x, step);
  const double t = x - rem;
  return step / 2 > rem ? t : t + step;
}

// Whether minutes or seconds count as a full 60. The tolerance catches rounding results a hair
// below, such as 59.99999999999999.
bool Carries(double x) { return x + 1e-11 > 60; }

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

AngleEngine::AngleEngine() : UnitConverterBase(kUnits) {
  m_unit = qtxDegrees;
  // The order follows qtxAngleUnits, since FormatTo indexes the symbols by m_unit; the rows of
  // Factors keep the same order.
  put_UnitSymbols(u"rad\ndeg\ngra\nmil\nmin\nsec");
  m_number.put_GroupingSeparator(u"\t");
  m_number.put_GroupingSize(0);
}

const std::vector<std::vector<double>>& AngleEngine::Factors() const {
  // Built on the first call, then shared. Row i holds how many of unit i make one radian, so
  // radians have 1.
  static const std::vector<std::vector<double>> factors = [] {
    const UnitConstants& c = Constants();
    return std::vector<std::vector<double>>{{1},
                                            {c.degreesPerRadian},
                                            {c.gradsPerRadian},
                                            {c.milsPerRadian},
                                            {c.arcMinutesPerRadian},
                                            {c.arcSecondsPerRadian}};
  }();
  return factors;
}

HRESULT AngleEngine::get_DegreesFormat(LONG* value) {
  *value = m_degreesFormat;
  return S_OK;
}

HRESULT AngleEngine::put_DegreesFormat(LONG value) {
  if (value < qtxDecimalDegrees || value > qtxDecimalSeconds) return E_INVALIDARG;
  m_degreesFormat = value;
  return S_OK;
}

HRESULT AngleEngine::put_QuadrantBearing(VARIANT_BOOL value) {
  m_quadrantBearing = value;
  return S_OK;
}

HRESULT AngleEngine::get_QuadrantBearing(VARIANT_BOOL* value) {
  *value = m_quadrantBearing;
  return S_OK;
}

HRESULT AngleEngine::LoadRegionalSettings(LCID locale) {
  // The base reset comes first so that the angle settings below override it.
  HRESULT hr = UnitConverterBase::LoadRegionalSettings(locale);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = m_number.put_GroupingSeparator(u"\t"))) return hr;
  if (FAILED(hr = m_number.put_GroupingSize(0))) return hr;
  m_unit = qtxDegrees;
  m_degreesFormat = qtxDecimalSeconds;
  if (FAILED(hr = put_DegreesSymbol(u" "))) return hr;
  if (FAILED(hr = put_MinutesSymbol(u" "))) return hr;
  return put_SecondsSymbol(u" ");
}

HRESULT AngleEngine::FormatTo(double radians, TextBuilder& builder) {
  if (m_unit != qtxDegrees && m_unit != qtxArcMinutes && m_unit != qtxArcSeconds) {
    return UnitConverterBase::FormatTo(radians, builder);
  }
  if (m_degreesFormat < qtxDecimalDegrees || m_degreesFormat > qtxDecimalSeconds) return E_UNEXPECTED;
  // Nothing of the layout is computed on a value that is not finite.
  if (!std::isfinite(radians)) return E_INVALIDARG;
  const UnitConstants& k = Constants();
  // The layouts work on the magnitude. The sign is dropped below when the rounded parts are zero,
  // so -0.001 at two decimals becomes a positive zero.
  bool negative = radians < 0;
  LONG decimals = -1, grouping = 0, leading = 1, trailing = 0;
  m_number.get_DecimalPlaces(&decimals);
  m_number.get_GroupingSize(&grouping);
  m_number.get_LeadingZeros(&leading);
  m_number.get_TrailingZeros(&trailing);
  // The engine writes the sign itself: the number writes go without positive affixes.
  OwnedString positivePrefix, positiveSuffix;
  // Exchanged with empty strings; the texts wait here for the prefix and suffix below, until the
  // second swap at the end returns them.
  m_number.SwapPositiveAffixes(positivePrefix, positiveSuffix);
  // A setting of -1 means as many decimals as the precision allows. The limits count down from
  // about 15 significant digits: 45.123 degrees has two integer digits, so at most 13 decimals.
  auto places = [&](int limit) { return decimals == -1 ? limit : std::min<int>(decimals, limit); };
  HRESULT first = S_OK;
  auto write = [&](double v, LONG dp, LONG group, LONG lead, LONG trail) {
    m_number.put_DecimalPlaces(dp);
    m_number.put_GroupingSize(group);
    m_number.put_LeadingZeros(lead);
    m_number.put_TrailingZeros(trail);
    // After a failed write the later numbers are skipped, but the flow goes on so that m_number's
    // settings are still restored.
    if (SUCCEEDED(first)) {
      if (HRESULT hr = m_number.FormatTo(v, builder); FAILED(hr)) first = hr;
    }
  };
  // Call only once negative is final: it reads the flag at the time of the call.
  auto prefix = [&] { builder.Append(Raw(negative ? m_number.NegativePrefixText() : positivePrefix)); };

  if (m_unit == qtxDegrees) {
    const double x = std::fabs(radians * k.degreesPerRadian);
    double w = 0, m = 0, s = 0;
    if (m_degreesFormat == qtxDecimalDegrees) {
      w = RoundHalfUp(x, places(15 - Digits(x)));
      if (w == 0) negative = false;
    } else if (m_degreesFormat == qtxDecimalMinutes) {
      w = std::floor(x);
      // Minutes get two decimals fewer than degrees because the fraction has been multiplied by
      // 60; seconds lose two more.
      m = RoundHalfUp((x - w) * 60, places(13 - Digits(w)));
      if (Carries(m)) {
        w += 1;
        m = 0;
      }
      if (w == 0 && m == 0) negative = false;
    } else {
      w = std::floor(x);
      m = std::floor((x - w) * 60);
      s = RoundHalfUp(((x - w) * 60 - m) * 60, places(11 - Digits(w)));
      // Seconds carry before minutes, since that carry can bring the minutes to 60: 12.99999 at no
      // decimals is 12, 59 and 60, then 12, 60 and 0, then 13, 0 and 0.
      if (Carries(s)) {
        m += 1;
        s = 0;
      }
      if (Carries(m)) {
        w += 1;
        m = 0;
      }
      if (w == 0 && m == 0 && s == 0) negative = false;
    }
    bool east = true;
    if (m_quadrantBearing) {
      // A carry can have brought the degrees to 360, and the quadrant tests need a value below
      // that.
      if (w < 0 || w >= 360) w = std::fmod(w, 360);
      bool north = w < 90 || w >= 270;
      // Exactly 90 degrees counts as north in this layout, giving N 90 E, while the other two give
      // S 90 E. One second more is south.
      if (m_degreesFormat == qtxDecimalSeconds) north = (w <= 90 || w >= 270) && !(w == 90 && (m != 0 || s != 0));
      east = w < 180;
      // South-east and north-west fold about 180 and 360 degrees, taking minutes and seconds
      // with them.
      auto fold = [&](double whole, double less) {
        if (m_degreesFormat == qtxDecimalDegrees || (m == 0 && s == 0)) {
          w = whole - w;
          return;
        }
        // The minutes borrow one degree and the seconds one minute: 135 20 30 becomes 179 - 135 =
        // 44, 59 - 20 = 39 and 60 - 30 = 30.
        w = less - w;
        if (m_degreesFormat == qtxDecimalMinutes) {
          m = 60 - m;
          return;
        }
        m = 59 - m;
        s = 60 - s;
        if (s == 60) {
          s = 0;
          m += 1;
        }
        if (m == 60) {
          m = 0;
          w += 1;
        }
      };
      if (!north && east) {
        fold(180, 179);
      } else if (!north && !east) {
        w -= 180;
      } else if (north && !east) {
        fold(360, 359);
      }
      // A negative angle mirrors about the north-south line: -135 has folded to S 45 E and becomes
      // S 45 W, the same direction as 225.
      if (negative) {
        east = !east;
        negative = false;
      }
      builder.Append(Raw(north ? m_northSymbol : m_southSymbol));
    }
    prefix();
    if (m_degreesFormat == qtxDecimalDegrees) {
      write(w, decimals, grouping, leading, trailing);
      builder.Append(Raw(m_degreesSymbol));
    } else if (m_degreesFormat == qtxDecimalMinutes) {
      // Only the first part takes the caller's grouping and leading zeros, and only the last takes
      // the decimals and trailing zeros.
      write(w, 0, grouping, leading, 0);
      builder.Append(Raw(m_degreesSymbol));
      write(m, decimals, 0, 2, trailing);
      builder.Append(Raw(m_minutesSymbol));
    } else {
      write(w, 0, grouping, leading, 0);
      builder.Append(Raw(m_degreesSymbol));
      write(m, 0, 0, 2, 0);
      builder.Append(Raw(m_minutesSymbol));
      write(s, decimals, 0, 2, trailing);
      builder.Append(Raw(m_secondsSymbol));
    }
    if (m_quadrantBearing) builder.Append(Raw(east ? m_eastSymbol : m_westSymbol));
  } else if (m_unit == qtxArcMinutes) {
    const double x = std::fabs(radians * k.arcMinutesPerRadian);
    if (m_degreesFormat != qtxDecimalSeconds) {
      const double v = RoundHalfUp(x, places(15 - Digits(x)));
      if (v == 0) negative = false;
      prefix();
      write(v, decimals, grouping, leading, trailing);
      builder.Append(Raw(m_minutesSymbol));
    } else {
      double m = std::floor(x);
      double s = RoundHalfUp((x - m) * 60, places(13 - Digits(m)));
      // The same tolerance as the other layouts: a rounding to 59.99999999999999 is 60.
      if (Carries(s)) {
        m += 1;
        s = 0;
      }
      if (m == 0 && s == 0) negative = false;
      prefix();
      write(m, 0, grouping, leading, 0);
      builder.Append(Raw(m_minutesSymbol));
      write(s, decimals, 0, 2, trailing);
      builder.Append(Raw(m_secondsSymbol));
    }
  } else {
    const double x = std::fabs(radians * k.arcSecondsPerRadian);
    const double v = RoundHalfUp(x, places(15 - Digits(x)));
    if (v == 0) negative = false;
    prefix();
    write(v, decimals, grouping, leading, trailing);
    builder.Append(Raw(m_secondsSymbol));
  }
  builder.Append(Raw(negative ? m_number.NegativeSuffixText() : positiveSuffix));
  m_number.put_DecimalPlaces(decimals);
  m_number.put_GroupingSize(grouping);
  m_number.put_LeadingZeros(leading);
  m_number.put_TrailingZeros(trailing);
  m_number.SwapPositiveAffixes(positivePrefix, positiveSuffix);
  if (m_unitShown) {
    if (m_unitSpaced) builder.Append(u' ');
    builder.Append(Raw(m_unit == -1 ? m_customUnitSymbol : m_unitSymbols[static_cast<std::size_t>(m_unit)]));
  }
  if (builder.Failed() && SUCCEEDED(first)) first = E_OUTOFMEMORY;
  return first;
}

HRESULT AngleEngine::ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) {
  double number = 0;
  if (HRESULT hr = ParseAngleNumber(scanner, &number, success); FAILED(hr)) return hr;
  if (!*success) return S_OK;
  return ParseUnitSymbol(scanner, number, value, success);
}

HRESULT AngleEngine::ParseAngleNumber(TextScanner& scanner, double* value, VARIANT_BOOL* success) {
  *success = VARIANT_FALSE;
  if (m_unit != qtxDegrees && m_unit != qtxArcMinutes && m_unit != qtxArcSeconds) {
    m_number.put_LenientParsing(m_lenientParsing);
    return m_number.ParseFrom(scanner, value, success);
  }
  const bool lenient = m_lenientParsing != VARIANT_FALSE;
  const Affixes signs = m_number.Signs();
  auto matchSymbol = [&](const OwnedString& symbol) {
    const OLECHAR* keywords[2] = {Raw(symbol), u" "};
    bool flags[2];
    long lengths[2];
    return scanner.MatchKeywords(keywords, flags, lengths, 2, 0);
  };
  auto readNumber = [&](double* number, bool* sawDecimal) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    m_number.ParseUnsigned(scanner, number, &ok, sawDecimal);
    return ok != VARIANT_FALSE;
  };
  // Lenient reading steps over one unknown character after the degrees, such as the star in 45*30.
  // ASCII letters stay, as they may begin a unit symbol or a hemisphere letter.
  auto lenientSkip = [&](bool symbolMatched) {
    if (!symbolMatched && lenient && !scanner.AtEnd() && !IsAsciiLetter(scanner.Peek())) scanner.MatchChar(scanner.Peek());
  };

  // 1. Sign prefix, or a north or south letter.
  bool before[kPrefixKeywords];
  MatchPrefixes(scanner, signs, before);
  bool north = false, south = false;
  bool any = false;
  for (bool flag : before) any = any || flag;
  // A letter is looked for only when no sign was read; the sign is then tried again behind it, and
  // that second result is what DecideSign sees.
  if (before[kNoPrefixKeyword] || !any) {
    north = scanner.MatchText(m_northSymbol);
    south = scanner.MatchText(m_southSymbol);
    MatchPrefixes(scanner, signs, before);
  }
  // 2, 3.
  scanner.SkipSpaces();
  double v = 0;
  bool sawDecimal = false;
  if (!readNumber(&v, &sawDecimal)) return S_OK;
  double degrees = 0, minutes = 0, seconds = 0, result = 0;
  if (m_unit == qtxDegrees) {
    if (m_degreesFormat == qtxDecimalDegrees) {
      lenientSkip(matchSymbol(m_degreesSymbol));
      degrees = v;
    } else if (m_degreesFormat == qtxDecimalMinutes) {
      // A decimal point packs the minutes into the decimals, in lenient reading only: 45.30 is 45
      // degrees 30 minutes, and 45.75 is refused because its minutes reach 60.
      if (sawDecimal) {
        if (!lenient) return S_OK;
        degrees = std::floor(v);
        minutes = (v - degrees) * 100;
        if (minutes >= 60) return S_OK;
      } else {
        lenientSkip(matchSymbol(m_degreesSymbol));
        degrees = v;
        double m = 0;
        bool decimal = false;
        if (readNumber(&m, &decimal)) {
          matchSymbol(m_minutesSymbol);
          minutes = m;
        }
      }
    } else if (m_degreesFormat == qtxDecimalSeconds) {
      if (sawDecimal) {
        if (!lenient) return S_OK;
        degrees = std::floor(v);
        const double f = (v - degrees) * 100;
        // The small addition makes up for binary fractions: 45.3 leaves 29.9999999999997, which
        // would floor to 29 minutes and about 100 seconds and be refused.
        minutes = std::floor(f + 1e-10);
        if (minutes >= 60) return S_OK;
        seconds = (f - minutes) * 100;
        if (seconds >= 60) return S_OK;
      } else {
        lenientSkip(matchSymbol(m_degreesSymbol));
        degrees = v;
        double m = 0;
        bool decimal = false;
        if (readNumber(&m, &decimal)) {
          // Only the last part may have a fraction, so 45 30.5 does not match in this layout.
          if (decimal) return S_OK;
          matchSymbol(m_minutesSymbol);
          minutes = m;
          double sec = 0;
          if (readNumber(&sec, &decimal)) {
            matchSymbol(m_secondsSymbol);
            seconds = sec;
          }
        }
      }
    } else {
      return E_UNEXPECTED;
    }
    result = seconds / (60.0 * 60.0) + minutes / 60 + degrees;
  } else if (m_unit == qtxArcMinutes) {
    if (m_degreesFormat < qtxDecimalDegrees) return E_UNEXPECTED;
    if (m_degreesFormat <= qtxDecimalMinutes) {
      const OLECHAR* keywords[3] = {Raw(m_minutesSymbol), u" ", nullptr};
      bool flags[3];
      long lengths[3];
      scanner.MatchKeywords(keywords, flags, lengths, 3, 0);
      result = v;
    } else if (m_degreesFormat == qtxDecimalSeconds) {
      if (sawDecimal) {
        if (!lenient) return S_OK;
        minutes = std::floor(v);
        seconds = std::floor((v - minutes) * 100);
        if (seconds >= 60) return S_OK;
      } else {
        matchSymbol(m_minutesSymbol);
        minutes = v;
        double sec = 0;
        bool decimal = false;
        if (readNumber(&sec, &decimal)) {
          matchSymbol(m_secondsSymbol);
          seconds = sec;
        }
      }
      result = seconds / 60 + minutes;
    } else {
      return E_UNEXPECTED;
    }
  } else {
    matchSymbol(m_secondsSymbol);
    result = v;
  }
  // 7. East or west after a north or south letter.
  bool west = false, east = false;
  // Without a first letter, E and W are left in the scanner, where HemisphereEngine reads them as
  // a longitude's symbol.
  if (north || south) {
    west = scanner.MatchText(m_westSymbol);
    east = scanner.MatchText(m_eastSymbol);
  }
  // 8, 9. Suffix and sign.
  bool negative = false;
  if (!DecideSign(scanner, signs, before, &negative)) return S_OK;
  // 10. A whole quadrant bearing in degrees below 90.
  if ((north || south) && (west || east)) {
    if (m_unit != qtxDegrees) return E_UNEXPECTED;
    if (result >= 90) return S_OK;
    if (north && west) {
      result = (90 - result) + 270;
    } else if (north && east) {
    } else if (south && west) {
      result = result + 180;
    } else {
      result = (90 - result) + 90;
    }
    negative = false;
  }
  *value = negative ? -result : result;
  *success = VARIANT_TRUE;
  return S_OK;
}

}  // namespace quantix
