#pragma once
// The date/time engine: an OLE automation DATE (days since 30 December 1899; for a negative
// DATE the time of day is the fraction's absolute value) as text by a mask ("dd/MM/yy hh:mm:ss
// tt") and back, and split into calendar fields or combined from them.

#include "components/quantix/engine/ConverterBase.h"

namespace quantix {

enum qtxDateTimeMasks : LONG {
  qtxCustomDateTimeMask = -1,
  qtxShortDateMask = 0,
  qtxLongDateMask = 1,
  qtxTimeMask = 2,
};

inline constexpr double kFirstDate = -657434.0;  // 1 January 100
inline constexpr double kLastDate = 2958465.0;   // 31 December 9999

class DateTimeEngine : public DoubleConverterBase {
 public:
  DateTimeEngine();

  HRESULT LoadRegionalSettings(LCID locale) override;
  HRESULT FormatTo(double date, TextBuilder& builder) override;
  HRESULT ParseFrom(TextScanner& scanner, double* date, VARIANT_BOOL* success) override;

  // Null or empty: E_INVALIDARG.
  HRESULT put_DateSeparator(const OLECHAR* value) { return PutNonEmptyString(value, &m_dateSeparator); }
  HRESULT get_DateSeparator(BSTR* value) { return StringToBSTR(m_dateSeparator, value); }
  HRESULT put_TimeSeparator(const OLECHAR* value) { return PutNonEmptyString(value, &m_timeSeparator); }
  HRESULT get_TimeSeparator(BSTR* value) { return StringToBSTR(m_timeSeparator, value); }
  // Also the active mask while the mask is the custom one.
  HRESULT put_CustomMask(const OLECHAR* value);
  HRESULT get_CustomMask(BSTR* value) { return StringToBSTR(m_customMask, value); }
  HRESULT get_TimeMask(BSTR* value) { return StringToBSTR(m_timeMask, value); }
  HRESULT get_ShortDateMask(BSTR* value) { return StringToBSTR(m_shortDateMask, value); }
  HRESULT get_LongDateMask(BSTR* value) { return StringToBSTR(m_longDateMask, value); }
  // -1 to 2; the active mask becomes a copy of the chosen one.
  HRESULT put_Mask(LONG value);
  HRESULT get_Mask(LONG* value);
  HRESULT put_AMSymbol(const OLECHAR* value) { return PutString(value, &m_amSymbol); }
  HRESULT get_AMSymbol(BSTR* value) { return StringToBSTR(m_amSymbol, value); }
  HRESULT put_PMSymbol(const OLECHAR* value) { return PutString(value, &m_pmSymbol); }
  HRESULT get_PMSymbol(BSTR* value) { return StringToBSTR(m_pmSymbol, value); }
  // Name lists: one name a line, Sunday and January first.
  HRESULT put_FullDayNames(const OLECHAR* value) { return SplitLines(value, m_fullDayNames, 0, 6); }
  HRESULT get_FullDayNames(BSTR* value) { return JoinLines(m_fullDayNames, 0, 6, value); }
  HRESULT put_AbbrevDayNames(const OLECHAR* value) { return SplitLines(value, m_abbrevDayNames, 0, 6); }
  HRESULT get_AbbrevDayNames(BSTR* value) { return JoinLines(m_abbrevDayNames, 0, 6, value); }
  HRESULT put_FullMonthNames(const OLECHAR* value) { return SplitLines(value, m_fullMonthNames, 0, 11); }
  HRESULT get_FullMonthNames(BSTR* value) { return JoinLines(m_fullMonthNames, 0, 11, value); }
  HRESULT put_AbbrevMonthNames(const OLECHAR* value) { return SplitLines(value, m_abbrevMonthNames, 0, 11); }
  HRESULT get_AbbrevMonthNames(BSTR* value) { return JoinLines(m_abbrevMonthNames, 0, 11, value); }
  // 199 to 9999.
  HRESULT put_TwoDigitYearMax(LONG value);
  HRESULT get_TwoDigitYearMax(LONG* value);
  // Finite and within the DATE range.
  HRESULT put_DefaultDateTime(double value);
  HRESULT get_DefaultDateTime(double* value);
  // The calendar fields (day of week 1 = Sunday) of a DATE, rounded to the millisecond; a
  // negative DATE within half a millisecond of midnight is midnight of the day it ends. E_INVALIDARG
  // outside the DATE range, whose first and last days count with all their times.
  HRESULT ConvertFromDate(double date, LONG* dayOfWeek, LONG* year, LONG* month, LONG* dayOfMonth, LONG* hour,
                          LONG* minute, LONG* second, LONG* millisecond);
  HRESULT ConvertToDate(LONG year, LONG month, LONG dayOfMonth, LONG hour, LONG minute, LONG second,
                        LONG millisecond, double* date);
  HRESULT SetActiveMask(const OLECHAR* value) { return PutString(value, &m_activeMask); }
  HRESULT GetActiveMask(BSTR* value) { return StringToBSTR(m_activeMask, value); }
  HRESULT put_TimeMask(const OLECHAR* value) { return PutString(value, &m_timeMask); }
  HRESULT put_ShortDateMask(const OLECHAR* value) { return PutString(value, &m_shortDateMask); }
  HRESULT put_LongDateMask(const OLECHAR* value) { return PutString(value, &m_longDateMask); }
  HRESULT get_OutputJulianDays(VARIANT_BOOL* value);
  HRESULT put_OutputJulianDays(VARIANT_BOOL value);
  HRESULT get_ParseJulianDays(VARIANT_BOOL* value);
  HRESULT put_ParseJulianDays(VARIANT_BOOL value);

 private:
  HRESULT SelectMask();

  OwnedString m_dateSeparator = u"/";
  OwnedString m_timeSeparator = u":";
  LONG m_mask = qtxCustomDateTimeMask;
  OwnedString m_activeMask = u"dd/MM/yy hh:mm:ss tt";
  OwnedString m_customMask = u"dd/MM/yy hh:mm:ss tt";
  OwnedString m_shortDateMask = u"dd/MM/yy";
  OwnedString m_longDateMask = u"dddd,dd MMMM yyyy";
  OwnedString m_timeMask = u"hh:mm:ss tt";
  OwnedString m_amSymbol = u"AM";
  OwnedString m_pmSymbol = u"PM";
  OwnedString m_fullDayNames[7];
  OwnedString m_abbrevDayNames[7];
  OwnedString m_fullMonthNames[12];
  OwnedString m_abbrevMonthNames[12];
  VARIANT_BOOL m_parseJulianDays = VARIANT_FALSE;
  VARIANT_BOOL m_outputJulianDays = VARIANT_FALSE;
  double m_defaultDateTime = 1797.0;  // 1 December 1904
  LONG m_twoDigitYearMax = 2079;
};

}  // namespace quantix
