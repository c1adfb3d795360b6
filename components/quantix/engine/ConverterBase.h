#pragma once
// The engine class family under every converter object: `ConverterBase` (the lenient-parsing flag
// and the locale), and the value-typed bases `DoubleConverterBase` and `LongConverterBase` with
// their text entry points. An engine is not synchronised: its converter object locks around it.

#include "components/quantix/engine/StringProperties.h"
#include "platform/com/Automation.h"
#include "platform/core/locale/LocaleTypes.h"

namespace quantix {

class TextBuilder;
class TextScanner;

class ConverterBase {
 public:
  virtual ~ConverterBase() = default;

  virtual HRESULT put_LenientParsing(VARIANT_BOOL value);
  // Writes through `value` without testing it (callers pass a valid pointer).
  virtual HRESULT get_LenientParsing(VARIANT_BOOL* value);
  // Stores the locale and switches lenient parsing on; every engine's own override calls it first.
  virtual HRESULT LoadRegionalSettings(LCID locale);
  // Replaces `target` with the locale's item; on failure the target stays and the platform's
  // error comes back as an HRESULT.
  virtual HRESULT LoadLocaleString(LCID locale, LCTYPE item, OwnedString* target);

  VARIANT_BOOL LenientParsing() const { return m_lenientParsing; }
  LCID Locale() const { return m_locale; }

 protected:
  VARIANT_BOOL m_lenientParsing = VARIANT_FALSE;
  LCID m_locale = 0;
};

// Values held as doubles. `Parse` accepts a text only as a whole (blanks before and after
// allowed); bad text gives success FALSE, a value of 0 and S_OK.
class DoubleConverterBase : public ConverterBase {
 public:
  virtual HRESULT Parse(BSTR text, double* value, VARIANT_BOOL* success);
  // A null text with the error when formatting fails.
  virtual HRESULT Format(double value, BSTR* text);
  virtual HRESULT ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) = 0;
  virtual HRESULT FormatTo(double value, TextBuilder& builder) = 0;
};

// Values held as 32-bit signed integers; the same rules.
class LongConverterBase : public ConverterBase {
 public:
  virtual HRESULT Parse(BSTR text, LONG* value, VARIANT_BOOL* success);
  virtual HRESULT Format(LONG value, BSTR* text);
  virtual HRESULT ParseFrom(TextScanner& scanner, LONG* value, VARIANT_BOOL* success) = 0;
  virtual HRESULT FormatTo(LONG value, TextBuilder& builder) = 0;
};

}  // namespace quantix
