/*
 * Runs an engine's ParseFrom or FormatTo on a whole BSTR: two templates supply the scanner or
 * builder, call the engine, and turn a failed allocation into E_OUTOFMEMORY. The double and long
 * converters are thin wrappers over them.
 */
#include "components/quantix/engine/ConverterBase.h"

#include <new>

#include "components/quantix/engine/TextBuffers.h"
#include "components/quantix/engine/TextScanner.h"
#include "platform/core/WinErrors.h"
#include "platform/core/locale/LocaleInfo.h"

namespace quantix {

namespace {

// Both results are cleared first, so a null text, a mismatch or an error leaves 0 and false; a
// mismatch still returns S_OK.
template <typename Value, typename Engine>
HRESULT ParseWhole(Engine& engine, BSTR text, Value* value, VARIANT_BOOL* success) {
  *value = 0;
  *success = VARIANT_FALSE;
  if (!text) return S_OK;
  try {
    TextScanner scanner(text, engine.Locale());
    scanner.SkipSpaces();
    Value parsed = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    const HRESULT hr = engine.ParseFrom(scanner, &parsed, &ok);
    if (FAILED(hr)) return hr;
    if (ok) {
      scanner.SkipSpaces();
      // Text left over after trailing spaces counts as a mismatch, even though the engine itself
      // matched a beginning, such as the 12 in 12 x.
      if (scanner.AtEnd()) {
        *value = parsed;
        *success = VARIANT_TRUE;
      }
    }
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

template <typename Value, typename Engine>
HRESULT FormatWhole(Engine& engine, Value value, BSTR* text) {
  *text = nullptr;
  try {
    TextBuilder builder;
    const HRESULT hr = engine.FormatTo(value, builder);
    if (FAILED(hr)) return hr;
    return builder.TakeBSTR(text);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace

HRESULT ConverterBase::put_LenientParsing(VARIANT_BOOL value) {
  m_lenientParsing = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT ConverterBase::get_LenientParsing(VARIANT_BOOL* value) {
  *value = m_lenientParsing;
  return S_OK;
}

HRESULT ConverterBase::LoadRegionalSettings(LCID locale) {
  m_locale = locale;
  // A reset also switches lenient parsing back on, whatever was set before.
  m_lenientParsing = VARIANT_TRUE;
  return S_OK;
}

HRESULT ConverterBase::LoadLocaleString(LCID locale, LCTYPE item, OwnedString* target) {
  // The first call asks for the length, which includes the closing null. The buffer takes that
  // null and loses it again in the resize: a one-character separator has size 2. The target
  // changes only on success.
  const int size = GetLocaleInfoW(locale, item, nullptr, 0);
  if (size <= 0) return HRESULT_FROM_WIN32(GetLastError());
  try {
    std::u16string text(static_cast<std::size_t>(size), u'\0');
    if (GetLocaleInfoW(locale, item, text.data(), size) <= 0) return HRESULT_FROM_WIN32(GetLastError());
    text.resize(static_cast<std::size_t>(size - 1));
    *target = std::move(text);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT DoubleConverterBase::Parse(BSTR text, double* value, VARIANT_BOOL* success) {
  return ParseWhole(*this, text, value, success);
}

HRESULT DoubleConverterBase::Format(double value, BSTR* text) { return FormatWhole(*this, value, text); }

HRESULT LongConverterBase::Parse(BSTR text, LONG* value, VARIANT_BOOL* success) {
  return ParseWhole(*this, text, value, success);
}

HRESULT LongConverterBase::Format(LONG value, BSTR* text) { return FormatWhole(*this, value, text); }

}  // namespace quantix
