#pragma once
// Two converters without a number layout: the GPS date/time engine (a week number and seconds of
// the week from 6 January 1980 to a DATE and back, week numbers in cycles of 1024 resolved
// against a start date) and the enum engine (values to texts of a table the caller fills).

#include <utility>
#include <vector>

#include "components/quantix/engine/ConverterBase.h"

namespace quantix {

class GpsDateTimeEngine : public ConverterBase {
 public:
  // Seconds outside a week fold into the week count; weeks 0 to 10239 are accepted, and a date
  // before StartDate gains cycles of 7168 days, at most fifty. Success FALSE for weeks outside
  // the range (the DATE still written), for fifty cycles that do not reach StartDate, and for a
  // Seconds that is not finite (DATE 0). Always S_OK.
  HRESULT ConvertGPSToDate(LONG weeks, double seconds, double* date, VARIANT_BOOL* success);
  // A DATE from StartDate to 10 cycles after it as the full week count from the GPS epoch and the
  // seconds of that week; anything else (NaN, a week count past a long) gives 0, 0 and FALSE.
  HRESULT ConvertDateToGPS(double date, LONG* weeks, double* seconds, VARIANT_BOOL* success);
  HRESULT get_StartDate(double* value);
  HRESULT put_StartDate(double value);

 private:
  double m_startDate = 0.0;
};

class EnumEngine : public LongConverterBase {
 public:
  // The entry's text; E_INVALIDARG for a value no entry has.
  HRESULT FormatTo(LONG value, TextBuilder& builder) override;
  // The first entry whose text stands at the cursor (ignoring case by the locale's rules) with
  // only blanks after it.
  HRESULT ParseFrom(TextScanner& scanner, LONG* value, VARIANT_BOOL* success) override;
  // Adds the entry, at the end; one of the same value goes first. E_INVALIDARG for a null text.
  HRESULT Add(LONG value, const OLECHAR* text);
  // E_INVALIDARG when no entry has the value.
  HRESULT Remove(LONG value);
  // Zero-based one-dimensional arrays of the texts (VT_BSTR) and values (VT_I4), in list order.
  HRESULT get_EnumStrings(VARIANT* strings);
  HRESULT get_EnumValues(VARIANT* values);

 private:
  std::vector<std::pair<LONG, std::u16string>> m_entries;
};

}  // namespace quantix
