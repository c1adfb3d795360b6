/*
 * Writes a duration, held as a double number of days, as a row of unit fields by a mask, and reads
 * such text back. put_CustomMask checks the mask and builds the unit tables that FormatTo and
 * FitsLargestField work from, while both text directions cut the mask again with ReadDurationMask.
 * The digits themselves are left to the inner number engine, whose settings FormatTo changes for
 * each field and then puts back, so calls on one engine must not overlap. Units are indexed from
 * weeks (0) down to milliseconds (5), and much of the code relies on a higher index meaning a
 * smaller unit.
 */
#include "components/quantix/engine/DurationEngine.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "components/quantix/engine/NumberRules.h"
#include "components/quantix/engine/TextBuffers.h"
#include "components/quantix/engine/TextScanner.h"
#include "platform/core/locale/LocaleInfo.h"

namespace quantix {

namespace {

// These four tables share one index, so their order must change together.
constexpr char16_t kUnitLetters[DurationEngine::kUnits] = {u'w', u'd', u'h', u'm', u's', u'n'};
constexpr double kUnitsPerDay[DurationEngine::kUnits] = {1.0 / 7, 1, 24, 1440, 86400, 86400000};
constexpr double kDaysPerUnit[DurationEngine::kUnits] = {7, 1, 1.0 / 24, 1.0 / 1440, 1.0 / 86400, 1.0 / 86400000};
// Whole numbers, so the ratio of two entries is exact: 604800 / 10080 = 60 seconds in a minute,
// and 604800 / 168 = 3600 in an hour when minutes are not shown.
constexpr long long kPerWeek[DurationEngine::kUnits] = {1, 7, 168, 10080, 604800, 604800000};

// Gives -1 for a character that is no unit letter. Capitals are not units, so H in a mask is a
// literal.
int UnitOf(char16_t c) {
  for (int u = 0; u < DurationEngine::kUnits; ++u) {
    if (kUnitLetters[u] == c) return u;
  }
  return -1;
}

struct DurationElement {
  enum Kind { kUnit, kQuoted, kLiteral } kind;
  int unit = -1;
  int count = 0;
  std::u16string text;
};

// "hh:mm" becomes hours with count 2, the literal ":" and minutes with count 2. Inside quotes a
// doubled quote stands for one, and an unclosed quote runs to the end of the mask.
std::vector<DurationElement> ReadDurationMask(const std::u16string& mask) {
  std::vector<DurationElement> elements;
  for (std::size_t i = 0; i < mask.size();) {
    const char16_t c = mask[i];
    if (c == u'\'') {
      DurationElement quoted{DurationElement::kQuoted};
      ++i;
      while (i < mask.size()) {
        if (mask[i] == u'\'') {
          if (i + 1 < mask.size() && mask[i + 1] == u'\'') {
            quoted.text.push_back(u'\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        quoted.text.push_back(mask[i++]);
      }
      elements.push_back(std::move(quoted));
      continue;
    }
    if (const int unit = UnitOf(c); unit >= 0) {
      int count = 0;
      while (i < mask.size() && mask[i] == c) {
        ++count;
        ++i;
      }
      elements.push_back({DurationElement::kUnit, unit, count, {}});
      continue;
    }
    elements.push_back({DurationElement::kLiteral, -1, 1, std::u16string(1, c)});
    ++i;
  }
  return elements;
}

// Rounds to n decimals for x of zero or more: 1.237 with n = 2 has the remainder 0.007 of a step
// of 0.01 and becomes 1.24. A negative n rounds to tens, hundreds and so on.
double RoundHalfUp(double x, long n) {
  const double step = std::pow(10.0, static_cast<double>(-n));
  // An extreme n makes the step zero or infinite; the value is then returned unrounded.
  if (step == 0 || !std::isfinite(step)) return x;
  const double r = std::fmod(x, step);
  return r < step / 2 ? x - r : x - r + step;
}

// The digits of a whole field in the double range (a field past it counts as past any budget).
int DigitCount(double field) {
  // A zero field costs nothing of the digit budget in FormatTo.
  if (!(field > 0)) return 0;
  if (!std::isfinite(field)) return std::numeric_limits<int>::max();
  return static_cast<int>(std::floor(std::log10(field))) + 1;
}

}  // namespace

DurationEngine::DurationEngine() {
  m_number.put_DecimalPlaces(0);
  m_number.put_ParseScientific(VARIANT_FALSE);
}

HRESULT DurationEngine::put_LenientParsing(VARIANT_BOOL value) {
  // The flag is kept in both engines, because this one chooses how a text is split and the inner
  // one reads the numbers in it.
  m_lenientParsing = value;
  return m_number.put_LenientParsing(value);
}

HRESULT DurationEngine::put_TrimZeroFields(VARIANT_BOOL value) {
  m_trimZeroFields = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT DurationEngine::get_TrimZeroFields(VARIANT_BOOL* value) {
  *value = m_trimZeroFields;
  return S_OK;
}

HRESULT DurationEngine::put_CustomMask(const OLECHAR* value) {
  // Clearing the mask leaves the unit tables as they were; FormatTo and ParseFrom test the mask
  // before anything else.
  if (!value) {
    m_customMask.reset();
    return S_OK;
  }
  try {
    // Checked on a copy: a refused mask leaves the mask and its tables as they were.
    bool present[kUnits] = {};
    int digits[kUnits] = {1, 1, 1, 1, 1, 1};
    int last = -1;
    OwnedString texts[kUnits];
    for (const DurationElement& e : ReadDurationMask(value)) {
      if (e.kind == DurationElement::kUnit) {
        // Units must run from large to small without repeats: "hh:mm" passes, "mm:hh" and "hh hh"
        // do not.
        if (last >= e.unit) return E_INVALIDARG;  // the unit or a smaller one came already
        present[e.unit] = true;
        digits[e.unit] = e.count;
        last = e.unit;
      } else if (e.kind == DurationElement::kQuoted && last >= 0 && !texts[last]) {
        texts[last] = e.text;
      }
    }
    // A stored mask thus has at least one unit, which FormatTo needs for m_lastUnit and ParseFrom
    // for tokens[0].
    if (last < 0) return E_INVALIDARG;
    // The copy that may run out of memory comes before any table changes, so the mask and its
    // tables stay in step.
    m_customMask = std::u16string(value);
    for (int u = 0; u < kUnits; ++u) {
      m_unitPresent[u] = present[u];
      m_unitDigits[u] = digits[u];
      m_unitTexts[u] = std::move(texts[u]);
    }
    m_lastUnit = last;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT DurationEngine::LoadRegionalSettings(LCID locale) {
  HRESULT hr = ConverterBase::LoadRegionalSettings(locale);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = m_number.LoadRegionalSettings(locale))) return hr;
  return LoadLocaleString(locale, LOCALE_STIME, &m_timeSeparator);
}

bool DurationEngine::FitsLargestField(double days) const {
  for (int u = 0; u < kUnits; ++u)
    if (m_unitPresent[u]) return std::isfinite(days * kUnitsPerDay[u]);
  return true;
}

HRESULT DurationEngine::FormatTo(double duration, TextBuilder& builder) {
  if (!m_customMask) return S_OK;
  if (!std::isfinite(duration)) {
    std::feclearexcept(FE_ALL_EXCEPT);
    return E_INVALIDARG;
  }
  // The sign is written once in front, and the rest works on the magnitude, as RoundHalfUp and
  // DigitCount need.
  if (duration < 0) {
    builder.Append(Raw(m_number.NegativePrefixText()));
    duration = -duration;
  }
  // Kept here because the loop over the mask overwrites them.
  LONG decimals = 0, trailing = 0, leading = 1;
  m_number.get_DecimalPlaces(&decimals);
  m_number.get_TrailingZeros(&trailing);
  m_number.get_LeadingZeros(&leading);
  // The largest field shown must itself be a double: a duration of some 1e308 days has no
  // number of milliseconds.
  if (!FitsLargestField(duration)) {
    std::feclearexcept(FE_ALL_EXCEPT);
    return E_INVALIDARG;
  }
  // The fields under a budget of fifteen significant digits, the last one rounded.
  double fields[kUnits] = {};
  double remaining = duration;
  // A double carries about fifteen significant decimal digits. Each larger field uses up its own:
  // 123 days and 12 hours leave ten for the decimals of the last field.
  long budget = 15;
  for (int u = 0; u < kUnits; ++u) {
    if (!m_unitPresent[u]) continue;
    const double x = remaining * kUnitsPerDay[u];
    if (u == m_lastUnit) {
      // A setting of -1 gives the last field all the decimals the budget has left; any other
      // setting is capped by the budget.
      fields[u] = RoundHalfUp(x, decimals == -1 ? budget : std::min<long>(decimals, budget));
      break;
    }
    fields[u] = std::floor(x);
    budget -= DigitCount(fields[u]);
    // The rest is turned back into days, so each unit starts from the same measure.
    remaining = (x - fields[u]) / kUnitsPerDay[u];
  }
  // Carry from the smallest field up: 60 seconds make a minute when minutes are shown.
  for (int u = m_lastUnit; u > 0; --u) {
    if (!m_unitPresent[u]) continue;
    int larger = u - 1;
    while (larger >= 0 && !m_unitPresent[larger]) --larger;
    // The largest shown field has nowhere to carry to and may grow past its usual limit, as 25
    // hours does when days are not shown.
    if (larger < 0) break;
    if (fields[u] >= static_cast<double>(kPerWeek[u] / kPerWeek[larger])) {
      fields[larger] += 1;
      fields[u] = 0;
    }
  }
  bool hidden[kUnits] = {};
  if (m_trimZeroFields) {
    // Hides zero fields up to the first nonzero one. The loop stops before the last unit, so a
    // zero duration still shows a number.
    for (int u = 0; u < m_lastUnit && (!m_unitPresent[u] || fields[u] == 0); ++u) hidden[u] = true;
  }
  // Starts true so that quoted text in front of the first unit is written.
  bool lastWritten = true;
  HRESULT result = S_OK;
  for (const DurationElement& e : ReadDurationMask(*m_customMask)) {
    if (e.kind == DurationElement::kUnit) {
      lastWritten = !hidden[e.unit];
      if (!lastWritten) continue;
      const bool last = e.unit == m_lastUnit;
      m_number.put_LeadingZeros(e.count);
      m_number.put_DecimalPlaces(last ? decimals : 0);
      m_number.put_TrailingZeros(last ? trailing : 0);
      // The first error is remembered and the loop goes on, so the inner engine's settings are
      // restored below in every case.
      if (HRESULT hr = m_number.FormatTo(fields[e.unit], builder); FAILED(hr) && SUCCEEDED(result)) result = hr;
    } else if (e.kind == DurationElement::kQuoted) {
      // Quoted text belongs to the unit before it and is hidden with it; unquoted literals are
      // written regardless.
      if (lastWritten) builder.Append(std::u16string_view(e.text));
    } else {
      builder.Append(std::u16string_view(e.text));
    }
  }
  m_number.put_LeadingZeros(leading);
  m_number.put_DecimalPlaces(decimals);
  m_number.put_TrailingZeros(trailing);
  if (builder.Failed() && SUCCEEDED(result)) result = E_OUTOFMEMORY;
  return result;
}

HRESULT DurationEngine::ParseFrom(TextScanner& scanner, double* duration, VARIANT_BOOL* success) {
  *success = VARIANT_FALSE;
  if (!m_customMask) return S_OK;
  const OwnedString& prefix = m_number.NegativePrefixText();
  // The sign is taken here for the whole duration, so the fields after it are read as unsigned.
  const bool negative = prefix && !prefix->empty() && scanner.MatchString(prefix);
  const std::vector<DurationElement> mask = ReadDurationMask(*m_customMask);
  auto read = [&](double* value) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    bool decimal = false;
    m_number.ParseUnsigned(scanner, value, &ok, &decimal);
    return ok != VARIANT_FALSE;
  };
  double sum = 0;
  if (!m_lenientParsing) {
    // Strict: each unit needs a number and each other character must match. Numbers are not held
    // to a unit's usual limit, so 90 minutes count as 0.0625 days.
    for (const DurationElement& e : mask) {
      if (e.kind == DurationElement::kUnit) {
        double v = 0;
        if (!read(&v)) return S_OK;
        sum += v * kDaysPerUnit[e.unit];
      } else {
        for (char16_t c : e.text) {
          if (!scanner.MatchChar(c)) return S_OK;
        }
      }
    }
  } else {
    struct Value {
      double number;
      int unit;  // -1: placed by position
    };
    std::vector<Value> values;
    bool positional = false;
    scanner.SkipSpaces();
    // Lenient: the text is a run of numbers, each followed by a unit symbol, a separator or
    // nothing. An empty rest leaves no values, and the sum of 0 counts as success here.
    while (!scanner.AtEnd()) {
      double v = 0;
      if (!read(&v)) return S_OK;
      scanner.SkipSpaces();
      // Slots 0 to 5 are the unit symbols and 6 to 11 the quoted texts of the mask, so slot % 6 is
      // the unit; 12 stands for no symbol and 13 is the time separator.
      const OLECHAR* keywords[14];
      for (int u = 0; u < kUnits; ++u) {
        keywords[u] = Raw(m_unitSymbols[u]);
        keywords[kUnits + u] = Raw(m_unitTexts[u]);
      }
      keywords[12] = nullptr;  // no symbol
      keywords[13] = Raw(m_timeSeparator);
      bool flags[14];
      long lengths[14];
      if (!scanner.MatchKeywords(keywords, flags, lengths, 14, 0)) return S_OK;
      scanner.SkipSpaces();
      // -2 means no symbol yet and -1 an ambiguous one; once ambiguous it stays so.
      int unit = -2;
      for (int k = 0; k < 12; ++k) {
        if (!flags[k]) continue;
        const int u = k % kUnits;
        unit = unit == -2 || unit == u ? u : -1;  // symbols of two units: by position
      }
      // One number without a clear symbol makes the whole text positional: the units found for the
      // other numbers are then replaced as well.
      if (flags[12] || flags[13] || unit < 0) {
        unit = -1;
        positional = true;
      }
      values.push_back({v, unit});
    }
    if (positional) {
      std::vector<int> tokens;
      for (const DurationElement& e : mask) {
        if (e.kind == DurationElement::kUnit) {
          tokens.push_back(e.unit);
        } else if (e.kind == DurationElement::kLiteral && e.text != u" ") {
          return S_OK;  // only unit tokens, blanks and quoted texts place values
        }
      }
      const std::size_t n = values.size(), k = tokens.size();
      for (std::size_t i = 0; i < n; ++i) {
        long unit = 0;
        // Values line up with the mask from the right: "5:30" under "hh:mm:ss" is minutes and
        // seconds. With more values than units, the extra ones in front take larger units, so
        // "1:5:30" under "mm:ss" starts with an hour; going beyond weeks is refused.
        if (k >= n) {
          unit = tokens[k - n + i];
        } else if (i >= n - k) {
          unit = tokens[i - (n - k)];
        } else {
          unit = static_cast<long>(tokens[0]) - static_cast<long>(n - k - i);  // one unit larger a value
          if (unit < 0) return S_OK;
        }
        values[i].unit = static_cast<int>(unit);
      }
    }
    for (std::size_t i = 1; i < values.size(); ++i) {
      if (values[i].unit <= values[i - 1].unit) return S_OK;  // units must decrease in size
    }
    for (const Value& v : values) sum += v.number * kDaysPerUnit[v.unit];
  }
  if (!std::isfinite(sum) || !FitsLargestField(sum)) {
    std::feclearexcept(FE_ALL_EXCEPT);
    return S_OK;  // a sum past the double range, or one that Format could not show, is refused
  }
  *duration = negative ? -sum : sum;
  *success = VARIANT_TRUE;
  return S_OK;
}

// Rounds down at each step, so a negative duration has its sign in the weeks alone: -1 day is -1
// week and 6 days.
HRESULT DurationEngine::ConvertFromDuration(double duration, LONG* weeks, LONG* days, LONG* hours, LONG* minutes,
                                            LONG* seconds, LONG* milliseconds) {
  if (!std::isfinite(duration)) return E_INVALIDARG;
  const double w = std::floor(duration / 7);
  // Tested before the cast, since converting a double outside the integer's range is undefined.
  if (!(w >= std::numeric_limits<LONG>::min() && w <= std::numeric_limits<LONG>::max())) return E_INVALIDARG;
  double r = duration - w * 7;
  long f[6];
  f[0] = static_cast<long>(w);
  f[1] = static_cast<long>(std::floor(r));
  r = (r - f[1]) * 24;
  f[2] = static_cast<long>(std::floor(r));
  r = (r - f[2]) * 60;
  f[3] = static_cast<long>(std::floor(r));
  r = (r - f[3]) * 60;
  f[4] = static_cast<long>(std::floor(r));
  r = (r - f[4]) * 1000;
  // The milliseconds are rounded, not cut, and can therefore reach 1000.
  f[5] = static_cast<long>(std::floor(r + 0.5));
  // A rounding to a whole second carries upward, as Format's does.
  const long limits[6] = {0, 7, 24, 60, 60, 1000};
  // Stops at the first field within its limit. 59.9996 seconds gives 1000 ms, then 60 seconds, and
  // ends as one more minute with both at 0.
  for (int i = 5; i > 0 && f[i] >= limits[i]; --i) {
    f[i] -= limits[i];
    f[i - 1] += 1;
  }
  *weeks = static_cast<LONG>(f[0]);
  *days = static_cast<LONG>(f[1]);
  *hours = static_cast<LONG>(f[2]);
  *minutes = static_cast<LONG>(f[3]);
  *seconds = static_cast<LONG>(f[4]);
  *milliseconds = static_cast<LONG>(f[5]);
  return S_OK;
}

// A plain sum in days with no range check: negative parts and parts past their usual limit are
// accepted. The double constants keep the arithmetic out of integer division and overflow.
HRESULT DurationEngine::ConvertToDuration(LONG weeks, LONG days, LONG hours, LONG minutes, LONG seconds,
                                          LONG milliseconds, double* duration) {
  *duration = weeks * 7.0 + days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0 + milliseconds / 86400000.0;
  return S_OK;
}

}  // namespace quantix
