#pragma once
// The duration engine: a length of time in days (a DATE-typed double) as text of unit fields
// (weeks, days, hours, minutes, seconds, milliseconds) by a duration mask ("w'w'd'd'h'h'm'm'
// s's'n'ms'"), and back; each field written and read by the embedded number engine.

#include "components/quantix/engine/RealEngine.h"

namespace quantix {

class DurationEngine : public DoubleConverterBase {
 public:
  static constexpr int kUnits = 6;  // weeks, days, hours, minutes, seconds, milliseconds
  DurationEngine();

  // Stores the 16-bit value as given (any non-zero is lenient) and passes it to the number.
  HRESULT put_LenientParsing(VARIANT_BOOL value) override;
  HRESULT LoadRegionalSettings(LCID locale) override;
  HRESULT FormatTo(double duration, TextBuilder& builder) override;
  HRESULT ParseFrom(TextScanner& scanner, double* duration, VARIANT_BOOL* success) override;

  HRESULT get_RealFormat(LONG* value) { return m_number.get_RealFormat(value); }
  HRESULT put_RealFormat(LONG value) { return m_number.put_RealFormat(value); }
  HRESULT get_ParseScientific(VARIANT_BOOL* value) { return m_number.get_ParseScientific(value); }
  HRESULT put_ParseScientific(VARIANT_BOOL value) { return m_number.put_ParseScientific(value); }
  HRESULT get_DecimalSeparator(BSTR* value) { return m_number.get_DecimalSeparator(value); }
  HRESULT put_DecimalSeparator(const OLECHAR* value) { return m_number.put_DecimalSeparator(value); }
  HRESULT get_GroupingSeparator(BSTR* value) { return m_number.get_GroupingSeparator(value); }
  HRESULT put_GroupingSeparator(const OLECHAR* value) { return m_number.put_GroupingSeparator(value); }
  HRESULT get_TrailingZeros(LONG* value) { return m_number.get_TrailingZeros(value); }
  HRESULT put_TrailingZeros(LONG value) { return m_number.put_TrailingZeros(value); }
  HRESULT get_GroupingSize(LONG* value) { return m_number.get_GroupingSize(value); }
  HRESULT put_GroupingSize(LONG value) { return m_number.put_GroupingSize(value); }
  HRESULT get_NegativePrefix(BSTR* value) { return m_number.get_NegativePrefix(value); }
  HRESULT put_NegativePrefix(const OLECHAR* value) { return m_number.put_NegativePrefix(value); }
  HRESULT get_DecimalPlaces(LONG* value) { return m_number.get_DecimalPlaces(value); }
  HRESULT put_DecimalPlaces(LONG value) { return m_number.put_DecimalPlaces(value); }
  // A mask needs a unit token, and its units in strictly decreasing size, each once; a refused
  // mask (E_INVALIDARG) changes nothing.
  HRESULT put_CustomMask(const OLECHAR* value);
  HRESULT get_CustomMask(BSTR* value) { return StringToBSTR(m_customMask, value); }
  HRESULT put_UnitSymbols(const OLECHAR* value) { return SplitLines(value, m_unitSymbols, 0, kUnits - 1); }
  HRESULT get_UnitSymbols(BSTR* value) { return JoinLines(m_unitSymbols, 0, kUnits - 1, value); }
  HRESULT put_TrimZeroFields(VARIANT_BOOL value);
  HRESULT get_TrimZeroFields(VARIANT_BOOL* value);
  // Whole fields, the milliseconds rounded (a rounding to 1000 carries upward); negative
  // durations give negative weeks. E_INVALIDARG, nothing written, for a duration that is not
  // finite or whose weeks do not fit a long.
  HRESULT ConvertFromDuration(double duration, LONG* weeks, LONG* days, LONG* hours, LONG* minutes, LONG* seconds,
                              LONG* milliseconds);
  HRESULT ConvertToDuration(LONG weeks, LONG days, LONG hours, LONG minutes, LONG seconds, LONG milliseconds,
                            double* duration);
  const OwnedString& TimeSeparator() const { return m_timeSeparator; }

 private:
  // Whether the duration (days, either sign) in the mask's largest unit is a finite number.
  bool FitsLargestField(double days) const;

  RealEngine m_number;
  OwnedString m_customMask = u"w'w'd'd'h'h'm'm's's'n'ms'";
  bool m_unitPresent[kUnits] = {true, true, true, true, true, true};
  int m_unitDigits[kUnits] = {1, 1, 1, 1, 1, 1};
  int m_lastUnit = 5;
  VARIANT_BOOL m_trimZeroFields = VARIANT_FALSE;
  OwnedString m_unitSymbols[kUnits] = {u"w", u"d", u"h", u"m", u"s", u"ms"};
  OwnedString m_unitTexts[kUnits] = {u"w", u"d", u"h", u"m", u"s", u"ms"};
  OwnedString m_timeSeparator = u":";
};

}  // namespace quantix
