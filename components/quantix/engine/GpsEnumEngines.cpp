/*
 * Converts between week counts with seconds and DATE values by plain day arithmetic, and between
 * long values and texts by searching a list. The date half keeps one piece of state, the start
 * date: it picks the cycle in one direction and opens the accepted window in the other. The list
 * half keeps values unique when entries are added, so lookups can stop at the first hit, while
 * list order decides which text a parse tries first. Unusable dates and texts come back as S_OK
 * with a FALSE success flag.
 */
#include "components/quantix/engine/GpsEnumEngines.h"

#include <cmath>
#include <limits>
#include <new>

#include "components/quantix/engine/TextBuffers.h"
#include "components/quantix/engine/TextScanner.h"

namespace quantix {

namespace {

constexpr double kGpsEpoch = 29226.0;  // 6 January 1980
constexpr double kSecondsPerWeek = 604800.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kCycleDays = 7168.0;   // 1024 weeks
constexpr double kWindowDays = 71680.0;  // 10 cycles
// Exclusive, and the same span as kWindowDays: 10240 weeks * 7 = 71680 days.
constexpr double kWeekLimit = 10240.0;

}  // namespace

HRESULT GpsDateTimeEngine::get_StartDate(double* value) {
  *value = m_startDate;
  return S_OK;
}

HRESULT GpsDateTimeEngine::put_StartDate(double value) {
  m_startDate = value;
  return S_OK;
}

HRESULT GpsDateTimeEngine::ConvertGPSToDate(LONG weeks, double seconds, double* date, VARIANT_BOOL* success) {
  *success = VARIANT_FALSE;
  if (!std::isfinite(seconds)) {
    *date = 0.0;
    return S_OK;
  }
  // In double precision: a huge Seconds or Weeks only gives a week count out of range.
  double week = weeks;
  // The floor makes negative seconds borrow a week: week 5 with -1 second becomes week 4 with
  // 604799. Exactly 604800 is left unfolded, which gives the same date.
  if (seconds > kSecondsPerWeek || seconds < 0) {
    const double k = std::floor(seconds / kSecondsPerWeek);
    week += k;
    seconds -= k * kSecondsPerWeek;
  }
  double result = kGpsEpoch + week * 7 + seconds / kSecondsPerDay;
  // Tested after folding, so week 0 with -1 second is refused as week -1.
  if (week < 0 || week >= kWeekLimit) {
    *date = result;
    return S_OK;
  }
  int cycles = 0;
  // With a start date of 36526, week 0 begins at 29226 and needs two cycles: 36394 is still too
  // early, 43562 is not. The cap ends the loop for a start date that is out of reach.
  while (result < m_startDate && cycles < 50) {
    result += kCycleDays;
    ++cycles;
  }
  *date = result;
  // Fifty cycles that did not reach the start date are no answer.
  *success = result >= m_startDate ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT GpsDateTimeEngine::ConvertDateToGPS(double date, LONG* weeks, double* seconds, VARIANT_BOOL* success) {
  *weeks = 0;
  *seconds = 0.0;
  *success = VARIANT_FALSE;
  const double span = date - m_startDate;
  if (!(span >= 0 && span < kWindowDays)) return S_OK;  // NaN in either fails too
  const double a = date - kGpsEpoch;
  // Floor, not truncation, keeps the seconds non-negative before the epoch: 29225 gives week -1
  // and 518400 seconds. After it, 29240.5 gives week 2 and 43200 seconds.
  const double week = std::floor(a / 7);
  if (!(week >= std::numeric_limits<LONG>::min() && week <= std::numeric_limits<LONG>::max())) return S_OK;
  *weeks = static_cast<LONG>(week);
  *seconds = (a - week * 7) * kSecondsPerDay;
  *success = VARIANT_TRUE;
  return S_OK;
}

HRESULT EnumEngine::FormatTo(LONG value, TextBuilder& builder) {
  for (const auto& [v, text] : m_entries) {
    if (v == value) {
      builder.Append(std::u16string_view(text));
      return builder.Failed() ? E_OUTOFMEMORY : S_OK;
    }
  }
  return E_INVALIDARG;
}

HRESULT EnumEngine::ParseFrom(TextScanner& scanner, LONG* value, VARIANT_BOOL* success) {
  *success = VARIANT_FALSE;
  // Candidates are only peeked at, so a failed one leaves the cursor in place for the next, and a
  // parse without a match moves nothing.
  for (const auto& [v, text] : m_entries) {
    std::size_t i = 0;
    while (i < text.size() && scanner.PeekAt(i) != u'\0' && scanner.CharsEqual(scanner.PeekAt(i), text[i])) ++i;
    if (i < text.size()) continue;
    std::size_t rest = i;
    while (scanner.PeekAt(rest) == u' ') ++rest;
    // Text left over rejects the entry, so an entry "on" does not hide a later "on time".
    if (scanner.PeekAt(rest) != u'\0') continue;
    scanner.Advance(rest);
    *value = v;
    *success = VARIANT_TRUE;
    return S_OK;
  }
  return S_OK;
}

HRESULT EnumEngine::Add(LONG value, const OLECHAR* text) {
  if (!text) return E_INVALIDARG;
  try {
    // Copied before the old entry is erased, so running out of memory here leaves the table as it
    // was. An erased entry also leaves room for the new one, so that append needs no reallocation.
    std::u16string copy(text);
    std::erase_if(m_entries, [value](const auto& entry) { return entry.first == value; });
    m_entries.emplace_back(value, std::move(copy));
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT EnumEngine::Remove(LONG value) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->first == value) {
      m_entries.erase(it);
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

HRESULT EnumEngine::get_EnumStrings(VARIANT* strings) {
  VariantInit(strings);
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(m_entries.size()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(m_entries.size()); ++i) {
    BSTR text = SysAllocStringLen(m_entries[i].second.data(), static_cast<UINT>(m_entries[i].second.size()));
    // SafeArrayPutElement stores its own copy of the string, so the local one is freed on every
    // pass, whether or not the call succeeded.
    const HRESULT hr = text ? SafeArrayPutElement(array, &i, text) : E_OUTOFMEMORY;
    SysFreeString(text);
    if (FAILED(hr)) {
      SafeArrayDestroy(array);
      return hr;
    }
  }
  // The VARIANT stays VT_EMPTY until the array is complete, so a failure hands the caller nothing
  // to release.
  strings->vt = VT_ARRAY | VT_BSTR;
  strings->parray = array;
  return S_OK;
}

HRESULT EnumEngine::get_EnumValues(VARIANT* values) {
  VariantInit(values);
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(m_entries.size()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(m_entries.size()); ++i) {
    if (HRESULT hr = SafeArrayPutElement(array, &i, &m_entries[i].first); FAILED(hr)) {
      SafeArrayDestroy(array);
      return hr;
    }
  }
  values->vt = VT_ARRAY | VT_I4;
  values->parray = array;
  return S_OK;
}

}  // namespace quantix
