/*
 * Formats and parses quantities by way of a base unit. FormatTo converts the base value to the
 * current unit, lets m_number write it and appends the symbol; ParseFrom goes the other way, with
 * m_number reading the number and ParseUnitSymbol settling the unit and converting back. Both rely
 * on Convert, whose factor rows come from the derived class. A unit number indexes the factor rows
 * and the symbol slots alike, with -1 for the custom unit, so the two tables must agree in size
 * and order.
 */
#include "components/quantix/engine/UnitConverterBase.h"

#include <cfenv>
#include <cmath>
#include <new>

#include "components/quantix/engine/NumberRules.h"
#include "components/quantix/engine/TextBuffers.h"
#include "components/quantix/engine/TextScanner.h"
#include "components/quantix/strings/LocalizedStrings.h"

namespace quantix {

UnitConverterBase::UnitConverterBase(int unitCount) : m_unitSymbols(static_cast<std::size_t>(unitCount)) {
  m_number.put_ParseScientific(VARIANT_FALSE);
}

// The copy constructor also runs through here, so a new field must be added to this list to be
// copied at all. The symbol vector is replaced whole, slot count included, while Factors stays
// that of the target's class; both sides should therefore have the same unit table.
UnitConverterBase& UnitConverterBase::operator=(const UnitConverterBase& other) {
  if (this == &other) return *this;
  m_lenientParsing = other.m_lenientParsing;
  m_locale = other.m_locale;
  m_number = other.m_number;
  m_unit = other.m_unit;
  m_unitSpaced = other.m_unitSpaced;
  m_unitShown = other.m_unitShown;
  m_unitSymbols = other.m_unitSymbols;
  m_customUnitSymbol = other.m_customUnitSymbol;
  m_customUnitConversionFactor = other.m_customUnitConversionFactor;
  return *this;
}

HRESULT UnitConverterBase::put_LenientParsing(VARIANT_BOOL value) {
  // The flag is kept twice: this layer's copy decides how the unit symbol is read, the number
  // engine's how the number is. They must change together.
  ConverterBase::put_LenientParsing(value);
  return m_number.put_LenientParsing(value);
}

HRESULT UnitConverterBase::get_ParseScientific(VARIANT_BOOL* value) {
  *value = m_number.ParseScientific();
  return S_OK;
}

HRESULT UnitConverterBase::put_ParseScientific(VARIANT_BOOL value) { return m_number.put_ParseScientific(value); }

HRESULT UnitConverterBase::LoadRegionalSettings(LCID locale) {
  ConverterBase::LoadRegionalSettings(locale);
  m_unit = 0;
  m_unitSpaced = VARIANT_FALSE;
  m_unitShown = VARIANT_FALSE;
  // A null list turns the slots into empty strings, so symbols of the previous locale do not
  // survive.
  if (HRESULT hr = put_UnitSymbols(nullptr); FAILED(hr)) return hr;
  return m_number.LoadRegionalSettings(locale);
}

HRESULT UnitConverterBase::get_Unit(LONG* unit) {
  *unit = m_unit;
  return S_OK;
}

HRESULT UnitConverterBase::put_Unit(LONG unit) {
  // The symbol lookups index with m_unit unchecked and count on this range test.
  if (unit < -1 || unit >= UnitCount()) return E_INVALIDARG;
  m_unit = unit;
  return S_OK;
}

HRESULT UnitConverterBase::get_UnitShown(VARIANT_BOOL* value) {
  *value = m_unitShown;
  return S_OK;
}

HRESULT UnitConverterBase::put_UnitShown(VARIANT_BOOL value) {
  // Any nonzero input is stored as VARIANT_TRUE, so the getter returns one of the two standard
  // values.
  m_unitShown = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT UnitConverterBase::get_UnitSpaced(VARIANT_BOOL* value) {
  *value = m_unitSpaced;
  return S_OK;
}

HRESULT UnitConverterBase::put_UnitSpaced(VARIANT_BOOL value) {
  m_unitSpaced = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT UnitConverterBase::get_UnitSymbol(BSTR* symbol) {
  if (m_unit == -1) return get_CustomUnitSymbol(symbol);
  return StringToBSTR(m_unitSymbols[static_cast<std::size_t>(m_unit)], symbol);
}

HRESULT UnitConverterBase::get_UnitSymbols(BSTR* symbols) {
  return JoinLines(m_unitSymbols.data(), 0, UnitCount() - 1, symbols);
}

HRESULT UnitConverterBase::put_UnitSymbols(const OLECHAR* symbols) {
  return SplitLines(symbols, m_unitSymbols.data(), 0, UnitCount() - 1);
}

HRESULT UnitConverterBase::get_CustomUnitSymbol(BSTR* symbol) { return StringToBSTR(m_customUnitSymbol, symbol); }

HRESULT UnitConverterBase::put_CustomUnitSymbol(const OLECHAR* symbol) { return PutString(symbol, &m_customUnitSymbol); }

HRESULT UnitConverterBase::get_CustomUnitConversionFactor(double* factor) {
  *factor = m_customUnitConversionFactor;
  return S_OK;
}

HRESULT UnitConverterBase::put_CustomUnitConversionFactor(double factor) {
  // Convert divides by this factor when the custom unit is the source, so zero cannot be allowed.
  if (factor == 0 || std::isnan(factor)) return E_INVALIDARG;
  m_customUnitConversionFactor = factor;
  return S_OK;
}

HRESULT UnitConverterBase::Convert(LONG fromUnit, double value, LONG toUnit, double* result) {
  if (!std::isfinite(value)) {
    std::feclearexcept(FE_ALL_EXCEPT);
    return E_INVALIDARG;
  }
  const std::vector<std::vector<double>>& factors = Factors();
  const LONG count = static_cast<LONG>(factors.size());
  if (fromUnit < -1 || fromUnit >= count) return E_INVALIDARG;
  if (fromUnit == -1) {
    // With a custom factor of 2, 10 custom units become 10 / 2 = 5 base units; a target row
    // holding the single factor 4 then gives 5 * 4 = 20.
    value /= m_customUnitConversionFactor;
  } else if (fromUnit > 0) {
    for (double f : factors[static_cast<std::size_t>(fromUnit)]) value /= f;
  }
  // `result` is written after this last check, so a refused unit leaves it as it was. The
  // converted value is not tested for overflow here; ParseUnitSymbol does that for itself.
  if (toUnit < -1 || toUnit >= count) return E_INVALIDARG;
  if (toUnit == -1) {
    value *= m_customUnitConversionFactor;
  } else if (toUnit > 0) {
    for (double f : factors[static_cast<std::size_t>(toUnit)]) value *= f;
  }
  *result = value;
  return S_OK;
}

HRESULT UnitConverterBase::FormatTo(double value, TextBuilder& builder) {
  double display = 0;
  // Converting comes before any append, so a value that is not finite is refused with the builder
  // untouched.
  if (HRESULT hr = Convert(0, value, m_unit, &display); FAILED(hr)) return hr;
  if (HRESULT hr = m_number.FormatTo(display, builder); FAILED(hr)) return hr;
  if (m_unitShown) {
    if (m_unitSpaced) builder.Append(u' ');
    builder.Append(Raw(m_unit == -1 ? m_customUnitSymbol : m_unitSymbols[static_cast<std::size_t>(m_unit)]));
  }
  return builder.Failed() ? E_OUTOFMEMORY : S_OK;
}

HRESULT UnitConverterBase::ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) {
  double number = 0;
  if (HRESULT hr = m_number.ParseFrom(scanner, &number, success); FAILED(hr)) return hr;
  // Text that does not parse is no error: the call returns S_OK and `success` carries the answer.
  if (!*success) return S_OK;
  return ParseUnitSymbol(scanner, number, value, success);
}

HRESULT UnitConverterBase::ParseUnitSymbol(TextScanner& scanner, double number, double* value,
                                           VARIANT_BOOL* success) {
  *success = VARIANT_FALSE;
  // Without a symbol in the text the number counts as being in the current unit. A symbol that is
  // found applies to this one value; m_unit itself does not change.
  LONG unit = m_unit;
  if (m_lenientParsing) {
    scanner.SkipSpaces();
    // The table symbols and, last, the custom one, followed together.
    std::vector<const OLECHAR*> candidates;
    for (const OwnedString& symbol : m_unitSymbols) candidates.push_back(Raw(symbol));
    candidates.push_back(Raw(m_customUnitSymbol));
    std::vector<std::size_t> matched(candidates.size(), 0);
    std::size_t length = 0;
    for (;; ++length) {
      const char16_t c = scanner.PeekAt(length);
      if (c == u'\0') break;
      bool advanced = false;
      for (std::size_t k = 0; k < candidates.size(); ++k) {
        const OLECHAR* s = candidates[k];
        // A candidate stays in the race while it has matched every character so far. With symbols
        // "m" and "mm", "mm" gives length 2 and picks "mm"; "mx" gives length 1, picks "m" and
        // leaves the "x" for the caller.
        if (s && matched[k] == length && s[length] != u'\0' && scanner.CharsEqual(s[length], c)) {
          ++matched[k];
          advanced = true;
        }
      }
      if (!advanced) break;
    }
    auto complete = [&](std::size_t k) {
      return length >= 1 && matched[k] == length && candidates[k] && candidates[k][length] == u'\0';
    };
    const std::size_t custom = candidates.size() - 1;
    // -2 means no symbol was found, since -1 already names the custom unit.
    LONG found = -2;
    // The custom symbol wins over an equal table symbol, and among equal table symbols the lowest
    // index wins. Symbols that differ just in case count as equal.
    if (complete(custom)) {
      found = -1;
    } else {
      for (std::size_t k = 0; k < custom; ++k) {
        if (complete(k)) {
          found = static_cast<LONG>(k);
          break;
        }
      }
    }
    if (found != -2) {
      scanner.Advance(length);
      unit = found;
    }
  } else if (m_unitShown) {
    if (m_unitSpaced && !scanner.MatchChar(u' ')) return S_OK;
    const OwnedString& symbol = m_unit == -1 ? m_customUnitSymbol : m_unitSymbols[static_cast<std::size_t>(m_unit)];
    if (!scanner.MatchString(symbol)) return S_OK;
  }
  double base = 0;
  if (HRESULT hr = Convert(unit, number, 0, &base); FAILED(hr)) return hr;
  // Dividing by a factor below 1 can overflow: 1e307 at 0.0005 per base unit would be 2e310,
  // beyond the largest double of about 1.8e308.
  if (!std::isfinite(base)) {
    std::feclearexcept(FE_ALL_EXCEPT);
    return S_OK;  // past the double range: refused, as an overflowing number is
  }
  *value = base;
  *success = VARIANT_TRUE;
  return S_OK;
}

HRESULT LoadUnitRegionalSettings(UnitConverterBase& engine, LCID locale, UINT stringId) {
  // The reset must come first because it empties the symbols; run after the list was stored, it
  // would wipe them.
  if (HRESULT hr = engine.LoadRegionalSettings(locale); FAILED(hr)) return hr;
  BSTR list = nullptr;
  const HRESULT found = LoadLocalizedString(stringId, locale, &list);
  if (FAILED(found)) return found == kLanguageNotFound ? kRegionalSymbolsMissing : found;
  // The result is held until the list is freed, so the BSTR is released whether or not the symbols
  // could be stored. A list with fewer lines than units leaves the remaining symbols empty.
  const HRESULT hr = engine.put_UnitSymbols(list);
  SysFreeString(list);
  return hr;
}

}  // namespace quantix
