#pragma once
// The engine layer of every converter whose value is a quantity exchanged in one base unit
// (metres, square metres, metres per second, radians) and shown in a chosen display unit: a
// table of N units or the caller's custom unit, the conversion through the base unit, and the
// unit symbol that formatting appends and parsing reads. The number itself goes through the
// embedded `Number` engine, whose settings this layer exposes as its own.

#include <vector>

#include "components/quantix/engine/RealEngine.h"

namespace quantix {

class UnitConverterBase : public DoubleConverterBase {
 public:
  explicit UnitConverterBase(int unitCount);
  UnitConverterBase(const UnitConverterBase& other) : UnitConverterBase(other.UnitCount()) { *this = other; }
  // Copies the lenient flag, the locale, the number settings, the unit state and every symbol.
  UnitConverterBase& operator=(const UnitConverterBase& other);

  HRESULT put_LenientParsing(VARIANT_BOOL value) override;
  // Lenient parsing on, the locale stored, unit 0 without symbol shown, every table symbol
  // empty, then the number settings of the locale; the custom unit stays.
  HRESULT LoadRegionalSettings(LCID locale) override;
  HRESULT ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) override;
  HRESULT FormatTo(double value, TextBuilder& builder) override;

  // The number settings, forwarded to `Number` with its checks.
  HRESULT get_RealFormat(LONG* value) { return m_number.get_RealFormat(value); }
  HRESULT put_RealFormat(LONG value) { return m_number.put_RealFormat(value); }
  HRESULT get_ParseScientific(VARIANT_BOOL* value);
  HRESULT put_ParseScientific(VARIANT_BOOL value);
  HRESULT get_GroupingSize(LONG* value) { return m_number.get_GroupingSize(value); }
  HRESULT put_GroupingSize(LONG value) { return m_number.put_GroupingSize(value); }
  HRESULT get_TrailingZeros(LONG* value) { return m_number.get_TrailingZeros(value); }
  HRESULT put_TrailingZeros(LONG value) { return m_number.put_TrailingZeros(value); }
  HRESULT get_LeadingZeros(LONG* value) { return m_number.get_LeadingZeros(value); }
  HRESULT put_LeadingZeros(LONG value) { return m_number.put_LeadingZeros(value); }
  HRESULT get_GroupingSeparator(BSTR* value) { return m_number.get_GroupingSeparator(value); }
  HRESULT put_GroupingSeparator(const OLECHAR* value) { return m_number.put_GroupingSeparator(value); }
  HRESULT get_DecimalSeparator(BSTR* value) { return m_number.get_DecimalSeparator(value); }
  HRESULT put_DecimalSeparator(const OLECHAR* value) { return m_number.put_DecimalSeparator(value); }
  HRESULT get_NegativeSuffix(BSTR* value) { return m_number.get_NegativeSuffix(value); }
  HRESULT put_NegativeSuffix(const OLECHAR* value) { return m_number.put_NegativeSuffix(value); }
  HRESULT get_PositiveSuffix(BSTR* value) { return m_number.get_PositiveSuffix(value); }
  HRESULT put_PositiveSuffix(const OLECHAR* value) { return m_number.put_PositiveSuffix(value); }
  HRESULT get_NegativePrefix(BSTR* value) { return m_number.get_NegativePrefix(value); }
  HRESULT put_NegativePrefix(const OLECHAR* value) { return m_number.put_NegativePrefix(value); }
  HRESULT get_PositivePrefix(BSTR* value) { return m_number.get_PositivePrefix(value); }
  HRESULT put_PositivePrefix(const OLECHAR* value) { return m_number.put_PositivePrefix(value); }
  HRESULT get_DecimalPlaces(LONG* value) { return m_number.get_DecimalPlaces(value); }
  HRESULT put_DecimalPlaces(LONG value) { return m_number.put_DecimalPlaces(value); }
  HRESULT get_NegativeSign(BSTR* value) { return m_number.get_NegativeSign(value); }
  HRESULT get_PositiveSign(BSTR* value) { return m_number.get_PositiveSign(value); }
  HRESULT put_NegativeSign(const OLECHAR* value) { return m_number.put_NegativeSign(value); }
  HRESULT put_PositiveSign(const OLECHAR* value) { return m_number.put_PositiveSign(value); }

  // The unit state; getters write through the out pointer without testing it.
  HRESULT get_Unit(LONG* unit);
  // E_INVALIDARG outside -1 (the custom unit) to N-1.
  HRESULT put_Unit(LONG unit);
  HRESULT get_UnitShown(VARIANT_BOOL* value);
  HRESULT put_UnitShown(VARIANT_BOOL value);
  HRESULT get_UnitSpaced(VARIANT_BOOL* value);
  HRESULT put_UnitSpaced(VARIANT_BOOL value);
  HRESULT get_UnitSymbol(BSTR* symbol);
  HRESULT get_UnitSymbols(BSTR* symbols);
  HRESULT put_UnitSymbols(const OLECHAR* symbols);
  HRESULT get_CustomUnitSymbol(BSTR* symbol);
  HRESULT put_CustomUnitSymbol(const OLECHAR* symbol);
  HRESULT get_CustomUnitConversionFactor(double* factor);
  // E_INVALIDARG for 0 and NaN.
  HRESULT put_CustomUnitConversionFactor(double factor);

  // The optional unit symbol after a parsed number, and the value in the base unit. A value that
  // the conversion takes past the double range is refused like a number that overflows.
  virtual HRESULT ParseUnitSymbol(TextScanner& scanner, double number, double* value, VARIANT_BOOL* success);
  // Through the base unit: division by the source unit's factors first, then multiplication by
  // the target's, one factor at a time. E_INVALIDARG, `result` unwritten, for a value that is not
  // finite or a unit outside the table.
  virtual HRESULT Convert(LONG fromUnit, double value, LONG toUnit, double* result);

  // The same operations under the names other callers know them by.
  HRESULT ReadUnitSymbol(TextScanner& scanner, double number, double* value, VARIANT_BOOL* success) {
    return ParseUnitSymbol(scanner, number, value, success);
  }
  HRESULT ParseValue(TextScanner& scanner, double* value, VARIANT_BOOL* success) {
    return ParseFrom(scanner, value, success);
  }
  HRESULT FormatValue(double value, TextBuilder& builder) { return FormatTo(value, builder); }

  int UnitCount() const { return static_cast<int>(m_unitSymbols.size()); }
  RealEngine& Number() { return m_number; }

 protected:
  // Each table unit's factors, in display units per base unit; a chain applies several in turn.
  // Row 0 is the base unit and takes no arithmetic.
  virtual const std::vector<std::vector<double>>& Factors() const = 0;

  RealEngine m_number;
  LONG m_unit = 0;
  VARIANT_BOOL m_unitSpaced = VARIANT_FALSE;
  VARIANT_BOOL m_unitShown = VARIANT_FALSE;
  std::vector<OwnedString> m_unitSymbols;
  OwnedString m_customUnitSymbol;
  double m_customUnitConversionFactor = 1.0;
};

// What a unit-bearing converter object does for LoadRegionalSettings: the engine's reset and
// number settings, then the localized symbol list `stringId` of the locale's language. A language
// without a table gives 0x81130001 with the engine reset and every symbol empty.
HRESULT LoadUnitRegionalSettings(UnitConverterBase& engine, LCID locale, UINT stringId);

inline constexpr HRESULT kRegionalSymbolsMissing = MakeHResult(0x81130001);

using UnitConverterCore = UnitConverterBase;
using ConverterCore = ConverterBase;
using ParseCursor = TextScanner;

}  // namespace quantix
