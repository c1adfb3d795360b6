#include "components/quantix/objects/Converters.h"

#include <functional>
#include <vector>

#include "components/quantix/strings/LocalizedStrings.h"

#include "platform/com/ComObject.h"

namespace quantix {

namespace {

// A new object of the same class holding a copy of `source`'s engine, asked for `Interface`.
template <class Object, class Interface>
HRESULT CloneOf(Object& source, Interface** ppi) {
  if (!ppi) return E_POINTER;
  *ppi = nullptr;
  auto* copy = new (std::nothrow) marvek::com::ComObject<Object>(nullptr);
  if (!copy) return E_OUTOFMEMORY;
  IUnknown* inner = copy->InnerUnknown();
  inner->AddRef();
  HRESULT hr = S_OK;
  try {
    source.Locked([&](auto& engine) {
      copy->Locked([&](auto& target) {
        target = engine;
        return 0;
      });
      return 0;
    });
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
  if (SUCCEEDED(hr)) hr = inner->QueryInterface(Interface::iid, reinterpret_cast<void**>(ppi));
  inner->Release();
  return hr;
}

// One localized string and the engine setter it goes to.
struct LocalizedSetting {
  UINT id;
  std::function<HRESULT(const OLECHAR*)> apply;
};

// The angle kinds' regional settings: the engine's reset, then each string of `settings` in the
// locale's language through its setter. A missing string or language ends with 0x81130001 (what
// was set stays), but for a missing degree sign, which becomes U+00B0.
HRESULT LoadAngleStrings(AngleEngine& engine, LCID locale, const std::vector<LocalizedSetting>& settings) {
  HRESULT hr = engine.LoadRegionalSettings(locale);
  if (FAILED(hr)) return hr;
  for (const LocalizedSetting& setting : settings) {
    BSTR text = nullptr;
    const HRESULT found = LoadLocalizedString(setting.id, locale, &text);
    if (found == kStringNotFound && setting.id == 104) {
      if (FAILED(hr = engine.put_DegreesSymbol(u"\u00B0"))) return hr;
      continue;
    }
    if (found == kStringNotFound || found == kLanguageNotFound) return kRegionalSymbolsMissing;
    if (FAILED(found)) return found;
    hr = setting.apply(text);
    SysFreeString(text);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// The angle and azimuth objects' strings: quadrant letters, unit symbols, degree, minute and second
// symbols.
std::vector<LocalizedSetting> AngleStrings(AngleEngine& e) {
  return {{108, [&e](const OLECHAR* t) { return e.put_NorthSymbol(t); }},
          {109, [&e](const OLECHAR* t) { return e.put_SouthSymbol(t); }},
          {110, [&e](const OLECHAR* t) { return e.put_EastSymbol(t); }},
          {111, [&e](const OLECHAR* t) { return e.put_WestSymbol(t); }},
          {107, [&e](const OLECHAR* t) { return e.put_UnitSymbols(t); }},
          {104, [&e](const OLECHAR* t) { return e.put_DegreesSymbol(t); }},
          {105, [&e](const OLECHAR* t) { return e.put_MinutesSymbol(t); }},
          {106, [&e](const OLECHAR* t) { return e.put_SecondsSymbol(t); }}};
}

// The latitude and longitude objects' strings: unit symbols, the three symbols, then the
// hemisphere symbols `positive` and `negative`.
std::vector<LocalizedSetting> HemisphereStrings(HemisphereEngine& e, UINT positive, UINT negative) {
  return {{107, [&e](const OLECHAR* t) { return e.put_UnitSymbols(t); }},
          {104, [&e](const OLECHAR* t) { return e.put_DegreesSymbol(t); }},
          {105, [&e](const OLECHAR* t) { return e.put_MinutesSymbol(t); }},
          {106, [&e](const OLECHAR* t) { return e.put_SecondsSymbol(t); }},
          {positive, [&e](const OLECHAR* t) { return e.put_PositiveHemisphereSymbol(t); }},
          {negative, [&e](const OLECHAR* t) { return e.put_NegativeHemisphereSymbol(t); }}};
}

}  // namespace

// ---- RealConverter ---------------------------------------------------------------------------

void* RealConverter::InterfaceFor(REFIID iid) {
  if (iid == IRealConverter::iid) return static_cast<IRealConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(this);
  return nullptr;
}

HRESULT RealConverter::Format(double value, BSTR* text) {
  return Locked([&](auto& e) { return e.Format(value, text); });
}

HRESULT RealConverter::Parse(BSTR text, double* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) { return e.Parse(text, value, success); });
}

HRESULT RealConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return e.LoadRegionalSettings(static_cast<LCID>(localeId)); });
}

HRESULT RealConverter::get_DecimalPlaces(LONG* value) {
  return Locked([&](auto& e) { return e.get_DecimalPlaces(value); });
}

HRESULT RealConverter::put_DecimalPlaces(LONG value) {
  return Locked([&](auto& e) { return e.put_DecimalPlaces(value); });
}

HRESULT RealConverter::get_LeadingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_LeadingZeros(value); });
}

HRESULT RealConverter::put_LeadingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_LeadingZeros(value); });
}

HRESULT RealConverter::get_TrailingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_TrailingZeros(value); });
}

HRESULT RealConverter::put_TrailingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_TrailingZeros(value); });
}

HRESULT RealConverter::get_GroupingSize(LONG* value) {
  return Locked([&](auto& e) { return e.get_GroupingSize(value); });
}

HRESULT RealConverter::put_GroupingSize(LONG value) {
  return Locked([&](auto& e) { return e.put_GroupingSize(value); });
}

HRESULT RealConverter::get_RealFormat(LONG* value) {
  return Locked([&](auto& e) { return e.get_RealFormat(value); });
}

HRESULT RealConverter::put_RealFormat(LONG value) {
  return Locked([&](auto& e) { return e.put_RealFormat(value); });
}

HRESULT RealConverter::get_PositivePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositivePrefix(value); });
}

HRESULT RealConverter::put_PositivePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositivePrefix(value); });
}

HRESULT RealConverter::get_NegativePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativePrefix(value); });
}

HRESULT RealConverter::put_NegativePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativePrefix(value); });
}

HRESULT RealConverter::get_PositiveSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSuffix(value); });
}

HRESULT RealConverter::put_PositiveSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSuffix(value); });
}

HRESULT RealConverter::get_NegativeSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSuffix(value); });
}

HRESULT RealConverter::put_NegativeSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSuffix(value); });
}

HRESULT RealConverter::get_DecimalSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DecimalSeparator(value); });
}

HRESULT RealConverter::put_DecimalSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_DecimalSeparator(value); });
}

HRESULT RealConverter::get_GroupingSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_GroupingSeparator(value); });
}

HRESULT RealConverter::put_GroupingSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_GroupingSeparator(value); });
}

HRESULT RealConverter::get_NegativeSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSign(value); });
}

HRESULT RealConverter::put_NegativeSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSign(value); });
}

HRESULT RealConverter::get_PositiveSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSign(value); });
}

HRESULT RealConverter::put_PositiveSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSign(value); });
}

HRESULT RealConverter::get_LenientParsing(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_LenientParsing(value); });
}

HRESULT RealConverter::put_LenientParsing(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_LenientParsing(value); });
}

HRESULT RealConverter::get_ParseScientific(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_ParseScientific(value); });
}

HRESULT RealConverter::put_ParseScientific(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_ParseScientific(value); });
}

HRESULT RealConverter::Clone(IRealConverter** ppi) { return CloneOf<RealConverter>(*this, ppi); }

RealConverter* RealConverter::GetThis() { return this; }

HRESULT RealConverter::ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) {
    VariantInit(value);
    value->vt = VT_R8;
    return e.Parse(text, &value->dblVal, success);
  });
}

HRESULT CreateRealConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<RealConverter>(outer, riid, object);
}

// ---- IntegerConverter ------------------------------------------------------------------------

void* IntegerConverter::InterfaceFor(REFIID iid) {
  return iid == IIntegerConverter::iid ? static_cast<IIntegerConverter*>(this) : nullptr;
}

HRESULT IntegerConverter::Format(LONG value, BSTR* text) {
  return Locked([&](auto& e) { return e.Format(value, text); });
}

HRESULT IntegerConverter::Parse(BSTR text, LONG* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) { return e.Parse(text, value, success); });
}

HRESULT IntegerConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return e.LoadRegionalSettings(static_cast<LCID>(localeId)); });
}

HRESULT IntegerConverter::get_LeadingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_LeadingZeros(value); });
}

HRESULT IntegerConverter::put_LeadingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_LeadingZeros(value); });
}

HRESULT IntegerConverter::get_GroupingSize(LONG* value) {
  return Locked([&](auto& e) { return e.get_GroupingSize(value); });
}

HRESULT IntegerConverter::put_GroupingSize(LONG value) {
  return Locked([&](auto& e) { return e.put_GroupingSize(value); });
}

HRESULT IntegerConverter::get_PositivePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositivePrefix(value); });
}

HRESULT IntegerConverter::put_PositivePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositivePrefix(value); });
}

HRESULT IntegerConverter::get_NegativePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativePrefix(value); });
}

HRESULT IntegerConverter::put_NegativePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativePrefix(value); });
}

HRESULT IntegerConverter::get_PositiveSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSuffix(value); });
}

HRESULT IntegerConverter::put_PositiveSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSuffix(value); });
}

HRESULT IntegerConverter::get_NegativeSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSuffix(value); });
}

HRESULT IntegerConverter::put_NegativeSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSuffix(value); });
}

HRESULT IntegerConverter::get_GroupingSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_GroupingSeparator(value); });
}

HRESULT IntegerConverter::put_GroupingSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_GroupingSeparator(value); });
}

HRESULT IntegerConverter::get_NegativeSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSign(value); });
}

HRESULT IntegerConverter::put_NegativeSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSign(value); });
}

HRESULT IntegerConverter::get_PositiveSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSign(value); });
}

HRESULT IntegerConverter::put_PositiveSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSign(value); });
}

HRESULT IntegerConverter::get_LenientParsing(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_LenientParsing(value); });
}

HRESULT IntegerConverter::put_LenientParsing(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_LenientParsing(value); });
}

HRESULT IntegerConverter::Clone(IIntegerConverter** ppi) { return CloneOf<IntegerConverter>(*this, ppi); }

IntegerConverter* IntegerConverter::GetThis() { return this; }

HRESULT IntegerConverter::ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) {
    VariantInit(value);
    value->vt = VT_I4;
    return e.Parse(text, &value->lVal, success);
  });
}

HRESULT CreateIntegerConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<IntegerConverter>(outer, riid, object);
}

// ---- LengthConverter -------------------------------------------------------------------------

void* LengthConverter::InterfaceFor(REFIID iid) {
  if (iid == ILengthConverter::iid) return static_cast<ILengthConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(this);
  return nullptr;
}

HRESULT LengthConverter::Format(double Meters, BSTR* Text) {
  return Locked([&](auto& e) { return e.Format(Meters, Text); });
}

HRESULT LengthConverter::Parse(BSTR Text, double* Meters, VARIANT_BOOL* Success) {
  return Locked([&](auto& e) { return e.Parse(Text, Meters, Success); });
}

HRESULT LengthConverter::get_DecimalPlaces(LONG* value) {
  return Locked([&](auto& e) { return e.get_DecimalPlaces(value); });
}

HRESULT LengthConverter::put_DecimalPlaces(LONG value) {
  return Locked([&](auto& e) { return e.put_DecimalPlaces(value); });
}

HRESULT LengthConverter::get_PositivePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositivePrefix(value); });
}

HRESULT LengthConverter::put_PositivePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositivePrefix(value); });
}

HRESULT LengthConverter::get_NegativePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativePrefix(value); });
}

HRESULT LengthConverter::put_NegativePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativePrefix(value); });
}

HRESULT LengthConverter::get_PositiveSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSuffix(value); });
}

HRESULT LengthConverter::put_PositiveSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSuffix(value); });
}

HRESULT LengthConverter::get_NegativeSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSuffix(value); });
}

HRESULT LengthConverter::put_NegativeSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSuffix(value); });
}

HRESULT LengthConverter::get_DecimalSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DecimalSeparator(value); });
}

HRESULT LengthConverter::put_DecimalSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_DecimalSeparator(value); });
}

HRESULT LengthConverter::get_GroupingSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_GroupingSeparator(value); });
}

HRESULT LengthConverter::put_GroupingSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_GroupingSeparator(value); });
}

HRESULT LengthConverter::get_LeadingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_LeadingZeros(value); });
}

HRESULT LengthConverter::put_LeadingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_LeadingZeros(value); });
}

HRESULT LengthConverter::get_TrailingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_TrailingZeros(value); });
}

HRESULT LengthConverter::put_TrailingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_TrailingZeros(value); });
}

HRESULT LengthConverter::get_GroupingSize(LONG* value) {
  return Locked([&](auto& e) { return e.get_GroupingSize(value); });
}

HRESULT LengthConverter::put_GroupingSize(LONG value) {
  return Locked([&](auto& e) { return e.put_GroupingSize(value); });
}

HRESULT LengthConverter::get_Unit(LONG* value) {
  return Locked([&](auto& e) { return e.get_Unit(value); });
}

HRESULT LengthConverter::put_Unit(LONG value) {
  return Locked([&](auto& e) { return e.put_Unit(value); });
}

HRESULT LengthConverter::get_UnitShown(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitShown(value); });
}

HRESULT LengthConverter::put_UnitShown(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitShown(value); });
}

HRESULT LengthConverter::get_UnitSpaced(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitSpaced(value); });
}

HRESULT LengthConverter::put_UnitSpaced(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitSpaced(value); });
}

HRESULT LengthConverter::get_UnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbol(value); });
}

HRESULT LengthConverter::get_UnitSymbols(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbols(value); });
}

HRESULT LengthConverter::put_UnitSymbols(BSTR value) {
  return Locked([&](auto& e) { return e.put_UnitSymbols(value); });
}

HRESULT LengthConverter::Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) {
  return Locked([&](auto& e) { return e.Convert(FromUnit, FromValue, ToUnit, ToValue); });
}

HRESULT LengthConverter::get_CustomUnitConversionFactor(double* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitConversionFactor(value); });
}

HRESULT LengthConverter::put_CustomUnitConversionFactor(double value) {
  return Locked([&](auto& e) { return e.put_CustomUnitConversionFactor(value); });
}

HRESULT LengthConverter::get_CustomUnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitSymbol(value); });
}

HRESULT LengthConverter::put_CustomUnitSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_CustomUnitSymbol(value); });
}

HRESULT LengthConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return LoadUnitRegionalSettings(e, static_cast<LCID>(localeId), 102); });
}

HRESULT LengthConverter::get_NegativeSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSign(value); });
}

HRESULT LengthConverter::put_NegativeSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSign(value); });
}

HRESULT LengthConverter::get_PositiveSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSign(value); });
}

HRESULT LengthConverter::put_PositiveSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSign(value); });
}

HRESULT LengthConverter::get_LenientParsing(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_LenientParsing(value); });
}

HRESULT LengthConverter::put_LenientParsing(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_LenientParsing(value); });
}

HRESULT LengthConverter::Clone(ILengthConverter** ppi) { return CloneOf<LengthConverter>(*this, ppi); }

HRESULT LengthConverter::get_RealFormat(LONG* value) {
  return Locked([&](auto& e) { return e.get_RealFormat(value); });
}

HRESULT LengthConverter::put_RealFormat(LONG value) {
  return Locked([&](auto& e) { return e.put_RealFormat(value); });
}

HRESULT LengthConverter::get_ParseScientific(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_ParseScientific(value); });
}

HRESULT LengthConverter::put_ParseScientific(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_ParseScientific(value); });
}

LengthConverter* LengthConverter::GetThis() { return this; }

HRESULT LengthConverter::ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) {
    VariantInit(value);
    value->vt = VT_R8;
    return e.Parse(text, &value->dblVal, success);
  });
}

HRESULT CreateLengthConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<LengthConverter>(outer, riid, object);
}

// ---- SpeedConverter ------------------------------------------------------------------------------

void* SpeedConverter::InterfaceFor(REFIID iid) {
  if (iid == ISpeedConverter::iid) return static_cast<ISpeedConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(this);
  return nullptr;
}

HRESULT SpeedConverter::Format(double MetersPerSecond, BSTR* Text) {
  return Locked([&](auto& e) { return e.Format(MetersPerSecond, Text); });
}

HRESULT SpeedConverter::Parse(BSTR Text, double* MetersPerSecond, VARIANT_BOOL* Success) {
  return Locked([&](auto& e) { return e.Parse(Text, MetersPerSecond, Success); });
}

HRESULT SpeedConverter::get_DecimalPlaces(LONG* value) {
  return Locked([&](auto& e) { return e.get_DecimalPlaces(value); });
}

HRESULT SpeedConverter::put_DecimalPlaces(LONG value) {
  return Locked([&](auto& e) { return e.put_DecimalPlaces(value); });
}

HRESULT SpeedConverter::get_PositivePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositivePrefix(value); });
}

HRESULT SpeedConverter::put_PositivePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositivePrefix(value); });
}

HRESULT SpeedConverter::get_NegativePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativePrefix(value); });
}

HRESULT SpeedConverter::put_NegativePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativePrefix(value); });
}

HRESULT SpeedConverter::get_PositiveSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSuffix(value); });
}

HRESULT SpeedConverter::put_PositiveSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSuffix(value); });
}

HRESULT SpeedConverter::get_NegativeSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSuffix(value); });
}

HRESULT SpeedConverter::put_NegativeSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSuffix(value); });
}

HRESULT SpeedConverter::get_DecimalSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DecimalSeparator(value); });
}

HRESULT SpeedConverter::put_DecimalSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_DecimalSeparator(value); });
}

HRESULT SpeedConverter::get_GroupingSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_GroupingSeparator(value); });
}

HRESULT SpeedConverter::put_GroupingSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_GroupingSeparator(value); });
}

HRESULT SpeedConverter::get_LeadingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_LeadingZeros(value); });
}

HRESULT SpeedConverter::put_LeadingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_LeadingZeros(value); });
}

HRESULT SpeedConverter::get_TrailingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_TrailingZeros(value); });
}

HRESULT SpeedConverter::put_TrailingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_TrailingZeros(value); });
}

HRESULT SpeedConverter::get_GroupingSize(LONG* value) {
  return Locked([&](auto& e) { return e.get_GroupingSize(value); });
}

HRESULT SpeedConverter::put_GroupingSize(LONG value) {
  return Locked([&](auto& e) { return e.put_GroupingSize(value); });
}

HRESULT SpeedConverter::get_Unit(LONG* value) {
  return Locked([&](auto& e) { return e.get_Unit(value); });
}

HRESULT SpeedConverter::put_Unit(LONG value) {
  return Locked([&](auto& e) { return e.put_Unit(value); });
}

HRESULT SpeedConverter::get_UnitShown(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitShown(value); });
}

HRESULT SpeedConverter::put_UnitShown(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitShown(value); });
}

HRESULT SpeedConverter::get_UnitSpaced(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitSpaced(value); });
}

HRESULT SpeedConverter::put_UnitSpaced(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitSpaced(value); });
}

HRESULT SpeedConverter::get_UnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbol(value); });
}

HRESULT SpeedConverter::get_UnitSymbols(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbols(value); });
}

HRESULT SpeedConverter::put_UnitSymbols(BSTR value) {
  return Locked([&](auto& e) { return e.put_UnitSymbols(value); });
}

HRESULT SpeedConverter::Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) {
  return Locked([&](auto& e) { return e.Convert(FromUnit, FromValue, ToUnit, ToValue); });
}

HRESULT SpeedConverter::get_CustomUnitConversionFactor(double* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitConversionFactor(value); });
}

HRESULT SpeedConverter::put_CustomUnitConversionFactor(double value) {
  return Locked([&](auto& e) { return e.put_CustomUnitConversionFactor(value); });
}

HRESULT SpeedConverter::get_CustomUnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitSymbol(value); });
}

HRESULT SpeedConverter::put_CustomUnitSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_CustomUnitSymbol(value); });
}

HRESULT SpeedConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return LoadUnitRegionalSettings(e, static_cast<LCID>(localeId), 113); });
}

HRESULT SpeedConverter::get_NegativeSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSign(value); });
}

HRESULT SpeedConverter::put_NegativeSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSign(value); });
}

HRESULT SpeedConverter::get_PositiveSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSign(value); });
}

HRESULT SpeedConverter::put_PositiveSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSign(value); });
}

HRESULT SpeedConverter::get_LenientParsing(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_LenientParsing(value); });
}

HRESULT SpeedConverter::put_LenientParsing(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_LenientParsing(value); });
}

HRESULT SpeedConverter::Clone(ISpeedConverter** ppi) { return CloneOf<SpeedConverter>(*this, ppi); }

HRESULT SpeedConverter::get_RealFormat(LONG* value) {
  return Locked([&](auto& e) { return e.get_RealFormat(value); });
}

HRESULT SpeedConverter::put_RealFormat(LONG value) {
  return Locked([&](auto& e) { return e.put_RealFormat(value); });
}

HRESULT SpeedConverter::get_ParseScientific(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_ParseScientific(value); });
}

HRESULT SpeedConverter::put_ParseScientific(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_ParseScientific(value); });
}

SpeedConverter* SpeedConverter::GetThis() { return this; }

HRESULT SpeedConverter::ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) {
    VariantInit(value);
    value->vt = VT_R8;
    return e.Parse(text, &value->dblVal, success);
  });
}

HRESULT CreateSpeedConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<SpeedConverter>(outer, riid, object);
}

// ---- StationingConverter -------------------------------------------------------------------------

void* StationingConverter::InterfaceFor(REFIID iid) {
  if (iid == IStationingConverter::iid) return static_cast<IStationingConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(this);
  return nullptr;
}

HRESULT StationingConverter::Parse(BSTR Text, double* Length, VARIANT_BOOL* Success) {
  return Locked([&](auto& e) { return e.Parse(Text, Length, Success); });
}

HRESULT StationingConverter::Format(double Length, BSTR* Text) {
  return Locked([&](auto& e) { return e.Format(Length, Text); });
}

HRESULT StationingConverter::get_DecimalPlaces(LONG* value) {
  return Locked([&](auto& e) { return e.get_DecimalPlaces(value); });
}

HRESULT StationingConverter::put_DecimalPlaces(LONG value) {
  return Locked([&](auto& e) { return e.put_DecimalPlaces(value); });
}

HRESULT StationingConverter::get_PositivePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositivePrefix(value); });
}

HRESULT StationingConverter::put_PositivePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositivePrefix(value); });
}

HRESULT StationingConverter::get_NegativePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativePrefix(value); });
}

HRESULT StationingConverter::put_NegativePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativePrefix(value); });
}

HRESULT StationingConverter::get_PositiveSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSuffix(value); });
}

HRESULT StationingConverter::put_PositiveSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSuffix(value); });
}

HRESULT StationingConverter::get_NegativeSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSuffix(value); });
}

HRESULT StationingConverter::put_NegativeSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSuffix(value); });
}

HRESULT StationingConverter::get_DecimalSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DecimalSeparator(value); });
}

HRESULT StationingConverter::put_DecimalSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_DecimalSeparator(value); });
}

HRESULT StationingConverter::get_LeadingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_LeadingZeros(value); });
}

HRESULT StationingConverter::put_LeadingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_LeadingZeros(value); });
}

HRESULT StationingConverter::get_TrailingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_TrailingZeros(value); });
}

HRESULT StationingConverter::put_TrailingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_TrailingZeros(value); });
}

HRESULT StationingConverter::get_Unit(LONG* value) {
  return Locked([&](auto& e) { return e.get_Unit(value); });
}

HRESULT StationingConverter::put_Unit(LONG value) {
  return Locked([&](auto& e) { return e.put_Unit(value); });
}

HRESULT StationingConverter::get_UnitShown(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitShown(value); });
}

HRESULT StationingConverter::put_UnitShown(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitShown(value); });
}

HRESULT StationingConverter::get_UnitSpaced(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitSpaced(value); });
}

HRESULT StationingConverter::put_UnitSpaced(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitSpaced(value); });
}

HRESULT StationingConverter::get_UnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbol(value); });
}

HRESULT StationingConverter::get_UnitSymbols(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbols(value); });
}

HRESULT StationingConverter::put_UnitSymbols(BSTR value) {
  return Locked([&](auto& e) { return e.put_UnitSymbols(value); });
}

HRESULT StationingConverter::Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) {
  return Locked([&](auto& e) { return e.Convert(FromUnit, FromValue, ToUnit, ToValue); });
}

HRESULT StationingConverter::get_CustomUnitConversionFactor(double* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitConversionFactor(value); });
}

HRESULT StationingConverter::put_CustomUnitConversionFactor(double value) {
  return Locked([&](auto& e) { return e.put_CustomUnitConversionFactor(value); });
}

HRESULT StationingConverter::get_CustomUnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitSymbol(value); });
}

HRESULT StationingConverter::put_CustomUnitSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_CustomUnitSymbol(value); });
}

HRESULT StationingConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return LoadUnitRegionalSettings(e, static_cast<LCID>(localeId), 102); });
}

HRESULT StationingConverter::get_NegativeSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSign(value); });
}

HRESULT StationingConverter::put_NegativeSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSign(value); });
}

HRESULT StationingConverter::get_PositiveSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSign(value); });
}

HRESULT StationingConverter::put_PositiveSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSign(value); });
}

HRESULT StationingConverter::get_LenientParsing(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_LenientParsing(value); });
}

HRESULT StationingConverter::put_LenientParsing(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_LenientParsing(value); });
}

HRESULT StationingConverter::put_OutputFormat(LONG value) {
  return Locked([&](auto& e) { return e.put_OutputFormat(value); });
}

HRESULT StationingConverter::get_OutputFormat(LONG* value) {
  return Locked([&](auto& e) { return e.get_OutputFormat(value); });
}

HRESULT StationingConverter::Clone(IStationingConverter** ppi) { return CloneOf<StationingConverter>(*this, ppi); }

StationingConverter* StationingConverter::GetThis() { return this; }

HRESULT StationingConverter::ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) {
    VariantInit(value);
    value->vt = VT_R8;
    return e.Parse(text, &value->dblVal, success);
  });
}

HRESULT StationingConverter::get_GroupingSize(LONG* value) {
  return Locked([&](auto& e) { return e.get_GroupingSize(value); });
}
HRESULT StationingConverter::put_GroupingSize(LONG value) {
  return Locked([&](auto& e) { return e.put_GroupingSize(value); });
}
HRESULT StationingConverter::get_GroupingSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_GroupingSeparator(value); });
}
HRESULT StationingConverter::put_GroupingSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_GroupingSeparator(value); });
}

HRESULT CreateStationingConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<StationingConverter>(outer, riid, object);
}

// ---- AngleConverter ------------------------------------------------------------------------------

void* AngleConverter::InterfaceFor(REFIID iid) {
  if (iid == IAngleConverter::iid) return static_cast<IAngleConverter*>(this);
  if (iid == IAngleConverterBase::iid) return static_cast<IAngleConverterBase*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(static_cast<IAngleConverterBase*>(this));
  return nullptr;
}

HRESULT AngleConverter::Format(double Radians, BSTR* Text) {
  return Locked([&](auto& e) { return e.Format(Radians, Text); });
}

HRESULT AngleConverter::Parse(BSTR Text, double* Radians, VARIANT_BOOL* Success) {
  return Locked([&](auto& e) { return e.Parse(Text, Radians, Success); });
}

HRESULT AngleConverter::get_DecimalPlaces(LONG* value) {
  return Locked([&](auto& e) { return e.get_DecimalPlaces(value); });
}

HRESULT AngleConverter::put_DecimalPlaces(LONG value) {
  return Locked([&](auto& e) { return e.put_DecimalPlaces(value); });
}

HRESULT AngleConverter::get_PositivePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositivePrefix(value); });
}

HRESULT AngleConverter::put_PositivePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositivePrefix(value); });
}

HRESULT AngleConverter::get_NegativePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativePrefix(value); });
}

HRESULT AngleConverter::put_NegativePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativePrefix(value); });
}

HRESULT AngleConverter::get_PositiveSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSuffix(value); });
}

HRESULT AngleConverter::put_PositiveSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSuffix(value); });
}

HRESULT AngleConverter::get_NegativeSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSuffix(value); });
}

HRESULT AngleConverter::put_NegativeSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSuffix(value); });
}

HRESULT AngleConverter::get_DecimalSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DecimalSeparator(value); });
}

HRESULT AngleConverter::put_DecimalSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_DecimalSeparator(value); });
}

HRESULT AngleConverter::get_GroupingSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_GroupingSeparator(value); });
}

HRESULT AngleConverter::put_GroupingSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_GroupingSeparator(value); });
}

HRESULT AngleConverter::get_LeadingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_LeadingZeros(value); });
}

HRESULT AngleConverter::put_LeadingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_LeadingZeros(value); });
}

HRESULT AngleConverter::get_TrailingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_TrailingZeros(value); });
}

HRESULT AngleConverter::put_TrailingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_TrailingZeros(value); });
}

HRESULT AngleConverter::get_GroupingSize(LONG* value) {
  return Locked([&](auto& e) { return e.get_GroupingSize(value); });
}

HRESULT AngleConverter::put_GroupingSize(LONG) {
  // Angles are never grouped: the put is taken and changes nothing.
  return Locked([&](auto&) { return kAngleReserved; });
}

HRESULT AngleConverter::get_Unit(LONG* value) {
  return Locked([&](auto& e) { return e.get_Unit(value); });
}

HRESULT AngleConverter::put_Unit(LONG value) {
  return Locked([&](auto& e) { return e.put_Unit(value); });
}

HRESULT AngleConverter::get_UnitShown(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitShown(value); });
}

HRESULT AngleConverter::put_UnitShown(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitShown(value); });
}

HRESULT AngleConverter::get_UnitSpaced(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitSpaced(value); });
}

HRESULT AngleConverter::put_UnitSpaced(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitSpaced(value); });
}

HRESULT AngleConverter::get_UnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbol(value); });
}

HRESULT AngleConverter::get_UnitSymbols(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbols(value); });
}

HRESULT AngleConverter::put_UnitSymbols(BSTR value) {
  return Locked([&](auto& e) { return e.put_UnitSymbols(value); });
}

HRESULT AngleConverter::Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) {
  return Locked([&](auto& e) { return e.Convert(FromUnit, FromValue, ToUnit, ToValue); });
}

HRESULT AngleConverter::get_CustomUnitConversionFactor(double* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitConversionFactor(value); });
}

HRESULT AngleConverter::put_CustomUnitConversionFactor(double value) {
  return Locked([&](auto& e) { return e.put_CustomUnitConversionFactor(value); });
}

HRESULT AngleConverter::get_CustomUnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitSymbol(value); });
}

HRESULT AngleConverter::put_CustomUnitSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_CustomUnitSymbol(value); });
}

HRESULT AngleConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return LoadAngleStrings(e, static_cast<LCID>(localeId), AngleStrings(e)); });
}

HRESULT AngleConverter::get_NegativeSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSign(value); });
}

HRESULT AngleConverter::put_NegativeSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSign(value); });
}

HRESULT AngleConverter::get_PositiveSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSign(value); });
}

HRESULT AngleConverter::put_PositiveSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSign(value); });
}

HRESULT AngleConverter::get_LenientParsing(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_LenientParsing(value); });
}

HRESULT AngleConverter::put_LenientParsing(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_LenientParsing(value); });
}

HRESULT AngleConverter::get_DegreesFormat(LONG* value) {
  return Locked([&](auto& e) { return e.get_DegreesFormat(value); });
}

HRESULT AngleConverter::put_DegreesFormat(LONG value) {
  return Locked([&](auto& e) { return e.put_DegreesFormat(value); });
}

HRESULT AngleConverter::get_DegreesSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DegreesSymbol(value); });
}

HRESULT AngleConverter::put_DegreesSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_DegreesSymbol(value); });
}

HRESULT AngleConverter::get_MinutesSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_MinutesSymbol(value); });
}

HRESULT AngleConverter::put_MinutesSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_MinutesSymbol(value); });
}

HRESULT AngleConverter::get_SecondsSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_SecondsSymbol(value); });
}

HRESULT AngleConverter::put_SecondsSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_SecondsSymbol(value); });
}

HRESULT AngleConverter::get_QuadrantBearing(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_QuadrantBearing(value); });
}

HRESULT AngleConverter::put_QuadrantBearing(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_QuadrantBearing(value); });
}

HRESULT AngleConverter::Clone(IAngleConverter** ppi) { return CloneOf<AngleConverter>(*this, ppi); }

HRESULT AngleConverter::get_NorthSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NorthSymbol(value); });
}

HRESULT AngleConverter::put_NorthSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_NorthSymbol(value); });
}

HRESULT AngleConverter::get_SouthSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_SouthSymbol(value); });
}

HRESULT AngleConverter::put_SouthSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_SouthSymbol(value); });
}

HRESULT AngleConverter::get_WestSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_WestSymbol(value); });
}

HRESULT AngleConverter::put_WestSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_WestSymbol(value); });
}

HRESULT AngleConverter::get_EastSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_EastSymbol(value); });
}

HRESULT AngleConverter::put_EastSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_EastSymbol(value); });
}

AngleConverter* AngleConverter::GetThis() { return this; }

HRESULT AngleConverter::ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) {
    VariantInit(value);
    value->vt = VT_R8;
    return e.Parse(text, &value->dblVal, success);
  });
}

HRESULT CreateAngleConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<AngleConverter>(outer, riid, object);
}

// ---- AzimuthConverter ----------------------------------------------------------------------------

void* AzimuthConverter::InterfaceFor(REFIID iid) {
  if (iid == IAzimuthConverter::iid) return static_cast<IAzimuthConverter*>(this);
  if (iid == IAngleConverterBase::iid) return static_cast<IAngleConverterBase*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(static_cast<IAngleConverterBase*>(this));
  return nullptr;
}

HRESULT AzimuthConverter::Format(double Radians, BSTR* Text) {
  return Locked([&](auto& e) { return e.Format(Radians, Text); });
}

HRESULT AzimuthConverter::Parse(BSTR Text, double* Radians, VARIANT_BOOL* Success) {
  return Locked([&](auto& e) { return e.Parse(Text, Radians, Success); });
}

HRESULT AzimuthConverter::get_DecimalPlaces(LONG* value) {
  return Locked([&](auto& e) { return e.get_DecimalPlaces(value); });
}

HRESULT AzimuthConverter::put_DecimalPlaces(LONG value) {
  return Locked([&](auto& e) { return e.put_DecimalPlaces(value); });
}

HRESULT AzimuthConverter::get_PositivePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositivePrefix(value); });
}

HRESULT AzimuthConverter::put_PositivePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositivePrefix(value); });
}

HRESULT AzimuthConverter::get_NegativePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativePrefix(value); });
}

HRESULT AzimuthConverter::put_NegativePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativePrefix(value); });
}

HRESULT AzimuthConverter::get_PositiveSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSuffix(value); });
}

HRESULT AzimuthConverter::put_PositiveSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSuffix(value); });
}

HRESULT AzimuthConverter::get_NegativeSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSuffix(value); });
}

HRESULT AzimuthConverter::put_NegativeSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSuffix(value); });
}

HRESULT AzimuthConverter::get_DecimalSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DecimalSeparator(value); });
}

HRESULT AzimuthConverter::put_DecimalSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_DecimalSeparator(value); });
}

HRESULT AzimuthConverter::get_GroupingSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_GroupingSeparator(value); });
}

HRESULT AzimuthConverter::put_GroupingSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_GroupingSeparator(value); });
}

HRESULT AzimuthConverter::get_LeadingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_LeadingZeros(value); });
}

HRESULT AzimuthConverter::put_LeadingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_LeadingZeros(value); });
}

HRESULT AzimuthConverter::get_TrailingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_TrailingZeros(value); });
}

HRESULT AzimuthConverter::put_TrailingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_TrailingZeros(value); });
}

HRESULT AzimuthConverter::get_GroupingSize(LONG* value) {
  return Locked([&](auto& e) { return e.get_GroupingSize(value); });
}

HRESULT AzimuthConverter::put_GroupingSize(LONG) {
  // Angles are never grouped: the put is taken and changes nothing.
  return Locked([&](auto&) { return kAngleReserved; });
}

HRESULT AzimuthConverter::get_Unit(LONG* value) {
  return Locked([&](auto& e) { return e.get_Unit(value); });
}

HRESULT AzimuthConverter::put_Unit(LONG value) {
  return Locked([&](auto& e) { return e.put_Unit(value); });
}

HRESULT AzimuthConverter::get_UnitShown(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitShown(value); });
}

HRESULT AzimuthConverter::put_UnitShown(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitShown(value); });
}

HRESULT AzimuthConverter::get_UnitSpaced(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitSpaced(value); });
}

HRESULT AzimuthConverter::put_UnitSpaced(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitSpaced(value); });
}

HRESULT AzimuthConverter::get_UnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbol(value); });
}

HRESULT AzimuthConverter::get_UnitSymbols(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbols(value); });
}

HRESULT AzimuthConverter::put_UnitSymbols(BSTR value) {
  return Locked([&](auto& e) { return e.put_UnitSymbols(value); });
}

HRESULT AzimuthConverter::Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) {
  return Locked([&](auto& e) { return e.Convert(FromUnit, FromValue, ToUnit, ToValue); });
}

HRESULT AzimuthConverter::get_CustomUnitConversionFactor(double* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitConversionFactor(value); });
}

HRESULT AzimuthConverter::put_CustomUnitConversionFactor(double value) {
  return Locked([&](auto& e) { return e.put_CustomUnitConversionFactor(value); });
}

HRESULT AzimuthConverter::get_CustomUnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitSymbol(value); });
}

HRESULT AzimuthConverter::put_CustomUnitSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_CustomUnitSymbol(value); });
}

HRESULT AzimuthConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return LoadAngleStrings(e, static_cast<LCID>(localeId), AngleStrings(e)); });
}

HRESULT AzimuthConverter::get_NegativeSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSign(value); });
}

HRESULT AzimuthConverter::put_NegativeSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSign(value); });
}

HRESULT AzimuthConverter::get_PositiveSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSign(value); });
}

HRESULT AzimuthConverter::put_PositiveSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSign(value); });
}

HRESULT AzimuthConverter::get_LenientParsing(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_LenientParsing(value); });
}

HRESULT AzimuthConverter::put_LenientParsing(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_LenientParsing(value); });
}

HRESULT AzimuthConverter::get_DegreesFormat(LONG* value) {
  return Locked([&](auto& e) { return e.get_DegreesFormat(value); });
}

HRESULT AzimuthConverter::put_DegreesFormat(LONG value) {
  return Locked([&](auto& e) { return e.put_DegreesFormat(value); });
}

HRESULT AzimuthConverter::get_DegreesSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DegreesSymbol(value); });
}

HRESULT AzimuthConverter::put_DegreesSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_DegreesSymbol(value); });
}

HRESULT AzimuthConverter::get_MinutesSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_MinutesSymbol(value); });
}

HRESULT AzimuthConverter::put_MinutesSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_MinutesSymbol(value); });
}

HRESULT AzimuthConverter::get_SecondsSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_SecondsSymbol(value); });
}

HRESULT AzimuthConverter::put_SecondsSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_SecondsSymbol(value); });
}

HRESULT AzimuthConverter::get_IsSouthAzimuth(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_IsSouthAzimuth(value); });
}

HRESULT AzimuthConverter::put_IsSouthAzimuth(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_IsSouthAzimuth(value); });
}

HRESULT AzimuthConverter::get_QuadrantBearing(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_QuadrantBearing(value); });
}

HRESULT AzimuthConverter::put_QuadrantBearing(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_QuadrantBearing(value); });
}

HRESULT AzimuthConverter::get_NorthSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NorthSymbol(value); });
}

HRESULT AzimuthConverter::put_NorthSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_NorthSymbol(value); });
}

HRESULT AzimuthConverter::get_SouthSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_SouthSymbol(value); });
}

HRESULT AzimuthConverter::put_SouthSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_SouthSymbol(value); });
}

HRESULT AzimuthConverter::get_WestSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_WestSymbol(value); });
}

HRESULT AzimuthConverter::put_WestSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_WestSymbol(value); });
}

HRESULT AzimuthConverter::get_EastSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_EastSymbol(value); });
}

HRESULT AzimuthConverter::put_EastSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_EastSymbol(value); });
}

HRESULT AzimuthConverter::Clone(IAzimuthConverter** ppi) { return CloneOf<AzimuthConverter>(*this, ppi); }

AzimuthConverter* AzimuthConverter::GetThis() { return this; }

HRESULT AzimuthConverter::ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) {
    VariantInit(value);
    value->vt = VT_R8;
    return e.Parse(text, &value->dblVal, success);
  });
}

HRESULT CreateAzimuthConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<AzimuthConverter>(outer, riid, object);
}

// ---- LatitudeConverter ---------------------------------------------------------------------------

void* LatitudeConverter::InterfaceFor(REFIID iid) {
  if (iid == ILatitudeConverter::iid) return static_cast<ILatitudeConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(static_cast<IAngleConverterBase*>(this));
  if (iid == IAngleConverterBase::iid) return static_cast<IAngleConverterBase*>(this);
  return nullptr;
}

HRESULT LatitudeConverter::Format(double Radians, BSTR* Text) {
  return Locked([&](auto& e) { return e.Format(Radians, Text); });
}

HRESULT LatitudeConverter::Parse(BSTR Text, double* Radians, VARIANT_BOOL* Success) {
  return Locked([&](auto& e) { return e.Parse(Text, Radians, Success); });
}

HRESULT LatitudeConverter::get_DecimalPlaces(LONG* value) {
  return Locked([&](auto& e) { return e.get_DecimalPlaces(value); });
}

HRESULT LatitudeConverter::put_DecimalPlaces(LONG value) {
  return Locked([&](auto& e) { return e.put_DecimalPlaces(value); });
}

HRESULT LatitudeConverter::get_PositivePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositivePrefix(value); });
}

HRESULT LatitudeConverter::put_PositivePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositivePrefix(value); });
}

HRESULT LatitudeConverter::get_NegativePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativePrefix(value); });
}

HRESULT LatitudeConverter::put_NegativePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativePrefix(value); });
}

HRESULT LatitudeConverter::get_PositiveSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSuffix(value); });
}

HRESULT LatitudeConverter::put_PositiveSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSuffix(value); });
}

HRESULT LatitudeConverter::get_NegativeSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSuffix(value); });
}

HRESULT LatitudeConverter::put_NegativeSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSuffix(value); });
}

HRESULT LatitudeConverter::get_DecimalSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DecimalSeparator(value); });
}

HRESULT LatitudeConverter::put_DecimalSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_DecimalSeparator(value); });
}

HRESULT LatitudeConverter::get_GroupingSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_GroupingSeparator(value); });
}

HRESULT LatitudeConverter::put_GroupingSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_GroupingSeparator(value); });
}

HRESULT LatitudeConverter::get_LeadingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_LeadingZeros(value); });
}

HRESULT LatitudeConverter::put_LeadingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_LeadingZeros(value); });
}

HRESULT LatitudeConverter::get_TrailingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_TrailingZeros(value); });
}

HRESULT LatitudeConverter::put_TrailingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_TrailingZeros(value); });
}

HRESULT LatitudeConverter::get_GroupingSize(LONG* value) {
  return Locked([&](auto& e) { return e.get_GroupingSize(value); });
}

HRESULT LatitudeConverter::put_GroupingSize(LONG) {
  // Angles are never grouped: the put is taken and changes nothing.
  return Locked([&](auto&) { return kAngleReserved; });
}

HRESULT LatitudeConverter::get_Unit(LONG* value) {
  return Locked([&](auto& e) { return e.get_Unit(value); });
}

HRESULT LatitudeConverter::put_Unit(LONG value) {
  return Locked([&](auto& e) { return e.put_Unit(value); });
}

HRESULT LatitudeConverter::get_UnitShown(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitShown(value); });
}

HRESULT LatitudeConverter::put_UnitShown(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitShown(value); });
}

HRESULT LatitudeConverter::get_UnitSpaced(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitSpaced(value); });
}

HRESULT LatitudeConverter::put_UnitSpaced(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitSpaced(value); });
}

HRESULT LatitudeConverter::get_UnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbol(value); });
}

HRESULT LatitudeConverter::get_UnitSymbols(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbols(value); });
}

HRESULT LatitudeConverter::put_UnitSymbols(BSTR value) {
  return Locked([&](auto& e) { return e.put_UnitSymbols(value); });
}

HRESULT LatitudeConverter::Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) {
  return Locked([&](auto& e) { return e.Convert(FromUnit, FromValue, ToUnit, ToValue); });
}

HRESULT LatitudeConverter::get_CustomUnitConversionFactor(double* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitConversionFactor(value); });
}

HRESULT LatitudeConverter::put_CustomUnitConversionFactor(double value) {
  return Locked([&](auto& e) { return e.put_CustomUnitConversionFactor(value); });
}

HRESULT LatitudeConverter::get_CustomUnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitSymbol(value); });
}

HRESULT LatitudeConverter::put_CustomUnitSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_CustomUnitSymbol(value); });
}

HRESULT LatitudeConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return LoadAngleStrings(e, static_cast<LCID>(localeId), HemisphereStrings(e, 108, 109)); });
}

HRESULT LatitudeConverter::get_NegativeSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSign(value); });
}

HRESULT LatitudeConverter::put_NegativeSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSign(value); });
}

HRESULT LatitudeConverter::get_PositiveSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSign(value); });
}

HRESULT LatitudeConverter::put_PositiveSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSign(value); });
}

HRESULT LatitudeConverter::get_LenientParsing(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_LenientParsing(value); });
}

HRESULT LatitudeConverter::put_LenientParsing(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_LenientParsing(value); });
}

HRESULT LatitudeConverter::get_DegreesFormat(LONG* value) {
  return Locked([&](auto& e) { return e.get_DegreesFormat(value); });
}

HRESULT LatitudeConverter::put_DegreesFormat(LONG value) {
  return Locked([&](auto& e) { return e.put_DegreesFormat(value); });
}

HRESULT LatitudeConverter::get_DegreesSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DegreesSymbol(value); });
}

HRESULT LatitudeConverter::put_DegreesSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_DegreesSymbol(value); });
}

HRESULT LatitudeConverter::get_MinutesSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_MinutesSymbol(value); });
}

HRESULT LatitudeConverter::put_MinutesSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_MinutesSymbol(value); });
}

HRESULT LatitudeConverter::get_SecondsSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_SecondsSymbol(value); });
}

HRESULT LatitudeConverter::put_SecondsSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_SecondsSymbol(value); });
}

HRESULT LatitudeConverter::get_IsSouthLatitude(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_AssumeNegativeHemisphere(value); });
}

HRESULT LatitudeConverter::put_IsSouthLatitude(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_AssumeNegativeHemisphere(value); });
}

HRESULT LatitudeConverter::get_NorthSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveHemisphereSymbol(value); });
}

HRESULT LatitudeConverter::put_NorthSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveHemisphereSymbol(value); });
}

HRESULT LatitudeConverter::get_SouthSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeHemisphereSymbol(value); });
}

HRESULT LatitudeConverter::put_SouthSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeHemisphereSymbol(value); });
}

HRESULT LatitudeConverter::get_UsePrefix(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UsePrefix(value); });
}

HRESULT LatitudeConverter::put_UsePrefix(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UsePrefix(value); });
}

HRESULT LatitudeConverter::Clone(ILatitudeConverter** ppi) { return CloneOf<LatitudeConverter>(*this, ppi); }

LatitudeConverter* LatitudeConverter::GetThis() { return this; }

HRESULT LatitudeConverter::ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) {
    VariantInit(value);
    value->vt = VT_R8;
    return e.Parse(text, &value->dblVal, success);
  });
}

HRESULT CreateLatitudeConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<LatitudeConverter>(outer, riid, object);
}

// ---- LongitudeConverter --------------------------------------------------------------------------

void* LongitudeConverter::InterfaceFor(REFIID iid) {
  if (iid == ILongitudeConverter::iid) return static_cast<ILongitudeConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(static_cast<IAngleConverterBase*>(this));
  if (iid == IAngleConverterBase::iid) return static_cast<IAngleConverterBase*>(this);
  return nullptr;
}

HRESULT LongitudeConverter::Format(double Radians, BSTR* Text) {
  return Locked([&](auto& e) { return e.Format(Radians, Text); });
}

HRESULT LongitudeConverter::Parse(BSTR Text, double* Radians, VARIANT_BOOL* Success) {
  return Locked([&](auto& e) { return e.Parse(Text, Radians, Success); });
}

HRESULT LongitudeConverter::get_DecimalPlaces(LONG* value) {
  return Locked([&](auto& e) { return e.get_DecimalPlaces(value); });
}

HRESULT LongitudeConverter::put_DecimalPlaces(LONG value) {
  return Locked([&](auto& e) { return e.put_DecimalPlaces(value); });
}

HRESULT LongitudeConverter::get_PositivePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositivePrefix(value); });
}

HRESULT LongitudeConverter::put_PositivePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositivePrefix(value); });
}

HRESULT LongitudeConverter::get_NegativePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativePrefix(value); });
}

HRESULT LongitudeConverter::put_NegativePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativePrefix(value); });
}

HRESULT LongitudeConverter::get_PositiveSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSuffix(value); });
}

HRESULT LongitudeConverter::put_PositiveSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSuffix(value); });
}

HRESULT LongitudeConverter::get_NegativeSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSuffix(value); });
}

HRESULT LongitudeConverter::put_NegativeSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSuffix(value); });
}

HRESULT LongitudeConverter::get_DecimalSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DecimalSeparator(value); });
}

HRESULT LongitudeConverter::put_DecimalSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_DecimalSeparator(value); });
}

HRESULT LongitudeConverter::get_GroupingSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_GroupingSeparator(value); });
}

HRESULT LongitudeConverter::put_GroupingSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_GroupingSeparator(value); });
}

HRESULT LongitudeConverter::get_LeadingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_LeadingZeros(value); });
}

HRESULT LongitudeConverter::put_LeadingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_LeadingZeros(value); });
}

HRESULT LongitudeConverter::get_TrailingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_TrailingZeros(value); });
}

HRESULT LongitudeConverter::put_TrailingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_TrailingZeros(value); });
}

HRESULT LongitudeConverter::get_GroupingSize(LONG* value) {
  return Locked([&](auto& e) { return e.get_GroupingSize(value); });
}

HRESULT LongitudeConverter::put_GroupingSize(LONG) {
  // Angles are never grouped: the put is taken and changes nothing.
  return Locked([&](auto&) { return kAngleReserved; });
}

HRESULT LongitudeConverter::get_Unit(LONG* value) {
  return Locked([&](auto& e) { return e.get_Unit(value); });
}

HRESULT LongitudeConverter::put_Unit(LONG value) {
  return Locked([&](auto& e) { return e.put_Unit(value); });
}

HRESULT LongitudeConverter::get_UnitShown(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitShown(value); });
}

HRESULT LongitudeConverter::put_UnitShown(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitShown(value); });
}

HRESULT LongitudeConverter::get_UnitSpaced(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitSpaced(value); });
}

HRESULT LongitudeConverter::put_UnitSpaced(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitSpaced(value); });
}

HRESULT LongitudeConverter::get_UnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbol(value); });
}

HRESULT LongitudeConverter::get_UnitSymbols(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbols(value); });
}

HRESULT LongitudeConverter::put_UnitSymbols(BSTR value) {
  return Locked([&](auto& e) { return e.put_UnitSymbols(value); });
}

HRESULT LongitudeConverter::Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) {
  return Locked([&](auto& e) { return e.Convert(FromUnit, FromValue, ToUnit, ToValue); });
}

HRESULT LongitudeConverter::get_CustomUnitConversionFactor(double* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitConversionFactor(value); });
}

HRESULT LongitudeConverter::put_CustomUnitConversionFactor(double value) {
  return Locked([&](auto& e) { return e.put_CustomUnitConversionFactor(value); });
}

HRESULT LongitudeConverter::get_CustomUnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitSymbol(value); });
}

HRESULT LongitudeConverter::put_CustomUnitSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_CustomUnitSymbol(value); });
}

HRESULT LongitudeConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return LoadAngleStrings(e, static_cast<LCID>(localeId), HemisphereStrings(e, 110, 111)); });
}

HRESULT LongitudeConverter::get_NegativeSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSign(value); });
}

HRESULT LongitudeConverter::put_NegativeSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSign(value); });
}

HRESULT LongitudeConverter::get_PositiveSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSign(value); });
}

HRESULT LongitudeConverter::put_PositiveSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSign(value); });
}

HRESULT LongitudeConverter::get_LenientParsing(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_LenientParsing(value); });
}

HRESULT LongitudeConverter::put_LenientParsing(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_LenientParsing(value); });
}

HRESULT LongitudeConverter::get_DegreesFormat(LONG* value) {
  return Locked([&](auto& e) { return e.get_DegreesFormat(value); });
}

HRESULT LongitudeConverter::put_DegreesFormat(LONG value) {
  return Locked([&](auto& e) { return e.put_DegreesFormat(value); });
}

HRESULT LongitudeConverter::get_DegreesSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DegreesSymbol(value); });
}

HRESULT LongitudeConverter::put_DegreesSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_DegreesSymbol(value); });
}

HRESULT LongitudeConverter::get_MinutesSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_MinutesSymbol(value); });
}

HRESULT LongitudeConverter::put_MinutesSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_MinutesSymbol(value); });
}

HRESULT LongitudeConverter::get_SecondsSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_SecondsSymbol(value); });
}

HRESULT LongitudeConverter::put_SecondsSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_SecondsSymbol(value); });
}

HRESULT LongitudeConverter::get_IsWestLongitude(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_AssumeNegativeHemisphere(value); });
}

HRESULT LongitudeConverter::put_IsWestLongitude(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_AssumeNegativeHemisphere(value); });
}

HRESULT LongitudeConverter::get_EastSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveHemisphereSymbol(value); });
}

HRESULT LongitudeConverter::put_EastSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveHemisphereSymbol(value); });
}

HRESULT LongitudeConverter::get_WestSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeHemisphereSymbol(value); });
}

HRESULT LongitudeConverter::put_WestSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeHemisphereSymbol(value); });
}

HRESULT LongitudeConverter::get_UsePrefix(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UsePrefix(value); });
}

HRESULT LongitudeConverter::put_UsePrefix(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UsePrefix(value); });
}

HRESULT LongitudeConverter::Clone(ILongitudeConverter** ppi) { return CloneOf<LongitudeConverter>(*this, ppi); }

LongitudeConverter* LongitudeConverter::GetThis() { return this; }

HRESULT LongitudeConverter::ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) {
    VariantInit(value);
    value->vt = VT_R8;
    return e.Parse(text, &value->dblVal, success);
  });
}

HRESULT CreateLongitudeConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<LongitudeConverter>(outer, riid, object);
}

// ---- AreaConverter -------------------------------------------------------------------------------

void* AreaConverter::InterfaceFor(REFIID iid) {
  if (iid == IAreaConverter::iid) return static_cast<IAreaConverter*>(this);
  if (iid == IDoubleConverter::iid) return static_cast<IDoubleConverter*>(this);
  return nullptr;
}

HRESULT AreaConverter::Format(double SquareMeters, BSTR* Text) {
  return Locked([&](auto& e) { return e.Format(SquareMeters, Text); });
}

HRESULT AreaConverter::Parse(BSTR Text, double* SquareMeters, VARIANT_BOOL* Success) {
  return Locked([&](auto& e) { return e.Parse(Text, SquareMeters, Success); });
}

HRESULT AreaConverter::get_DecimalPlaces(LONG* value) {
  return Locked([&](auto& e) { return e.get_DecimalPlaces(value); });
}

HRESULT AreaConverter::put_DecimalPlaces(LONG value) {
  return Locked([&](auto& e) { return e.put_DecimalPlaces(value); });
}

HRESULT AreaConverter::get_PositivePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositivePrefix(value); });
}

HRESULT AreaConverter::put_PositivePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositivePrefix(value); });
}

HRESULT AreaConverter::get_NegativePrefix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativePrefix(value); });
}

HRESULT AreaConverter::put_NegativePrefix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativePrefix(value); });
}

HRESULT AreaConverter::get_PositiveSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSuffix(value); });
}

HRESULT AreaConverter::put_PositiveSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSuffix(value); });
}

HRESULT AreaConverter::get_NegativeSuffix(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSuffix(value); });
}

HRESULT AreaConverter::put_NegativeSuffix(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSuffix(value); });
}

HRESULT AreaConverter::get_DecimalSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_DecimalSeparator(value); });
}

HRESULT AreaConverter::put_DecimalSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_DecimalSeparator(value); });
}

HRESULT AreaConverter::get_GroupingSeparator(BSTR* value) {
  return Locked([&](auto& e) { return e.get_GroupingSeparator(value); });
}

HRESULT AreaConverter::put_GroupingSeparator(BSTR value) {
  return Locked([&](auto& e) { return e.put_GroupingSeparator(value); });
}

HRESULT AreaConverter::get_LeadingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_LeadingZeros(value); });
}

HRESULT AreaConverter::put_LeadingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_LeadingZeros(value); });
}

HRESULT AreaConverter::get_TrailingZeros(LONG* value) {
  return Locked([&](auto& e) { return e.get_TrailingZeros(value); });
}

HRESULT AreaConverter::put_TrailingZeros(LONG value) {
  return Locked([&](auto& e) { return e.put_TrailingZeros(value); });
}

HRESULT AreaConverter::get_GroupingSize(LONG* value) {
  return Locked([&](auto& e) { return e.get_GroupingSize(value); });
}

HRESULT AreaConverter::put_GroupingSize(LONG value) {
  return Locked([&](auto& e) { return e.put_GroupingSize(value); });
}

HRESULT AreaConverter::get_Unit(LONG* value) {
  return Locked([&](auto& e) { return e.get_Unit(value); });
}

HRESULT AreaConverter::put_Unit(LONG value) {
  return Locked([&](auto& e) { return e.put_Unit(value); });
}

HRESULT AreaConverter::get_UnitShown(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitShown(value); });
}

HRESULT AreaConverter::put_UnitShown(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitShown(value); });
}

HRESULT AreaConverter::get_UnitSpaced(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_UnitSpaced(value); });
}

HRESULT AreaConverter::put_UnitSpaced(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_UnitSpaced(value); });
}

HRESULT AreaConverter::get_UnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbol(value); });
}

HRESULT AreaConverter::get_UnitSymbols(BSTR* value) {
  return Locked([&](auto& e) { return e.get_UnitSymbols(value); });
}

HRESULT AreaConverter::put_UnitSymbols(BSTR value) {
  return Locked([&](auto& e) { return e.put_UnitSymbols(value); });
}

HRESULT AreaConverter::Convert(LONG FromUnit, double FromValue, LONG ToUnit, double* ToValue) {
  return Locked([&](auto& e) { return e.Convert(FromUnit, FromValue, ToUnit, ToValue); });
}

HRESULT AreaConverter::get_CustomUnitConversionFactor(double* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitConversionFactor(value); });
}

HRESULT AreaConverter::put_CustomUnitConversionFactor(double value) {
  return Locked([&](auto& e) { return e.put_CustomUnitConversionFactor(value); });
}

HRESULT AreaConverter::get_CustomUnitSymbol(BSTR* value) {
  return Locked([&](auto& e) { return e.get_CustomUnitSymbol(value); });
}

HRESULT AreaConverter::put_CustomUnitSymbol(BSTR value) {
  return Locked([&](auto& e) { return e.put_CustomUnitSymbol(value); });
}

HRESULT AreaConverter::LoadRegionalSettings(LONG localeId) {
  return Locked([&](auto& e) { return LoadUnitRegionalSettings(e, static_cast<LCID>(localeId), 112); });
}

HRESULT AreaConverter::get_NegativeSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_NegativeSign(value); });
}

HRESULT AreaConverter::put_NegativeSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_NegativeSign(value); });
}

HRESULT AreaConverter::get_PositiveSign(BSTR* value) {
  return Locked([&](auto& e) { return e.get_PositiveSign(value); });
}

HRESULT AreaConverter::put_PositiveSign(BSTR value) {
  return Locked([&](auto& e) { return e.put_PositiveSign(value); });
}

HRESULT AreaConverter::get_LenientParsing(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_LenientParsing(value); });
}

HRESULT AreaConverter::put_LenientParsing(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_LenientParsing(value); });
}

HRESULT AreaConverter::Clone(IAreaConverter** ppi) { return CloneOf<AreaConverter>(*this, ppi); }

HRESULT AreaConverter::get_RealFormat(LONG* value) {
  return Locked([&](auto& e) { return e.get_RealFormat(value); });
}

HRESULT AreaConverter::put_RealFormat(LONG value) {
  return Locked([&](auto& e) { return e.put_RealFormat(value); });
}

HRESULT AreaConverter::get_ParseScientific(VARIANT_BOOL* value) {
  return Locked([&](auto& e) { return e.get_ParseScientific(value); });
}

HRESULT AreaConverter::put_ParseScientific(VARIANT_BOOL value) {
  return Locked([&](auto& e) { return e.put_ParseScientific(value); });
}

AreaConverter* AreaConverter::GetThis() { return this; }

HRESULT AreaConverter::ParseToVariant(BSTR text, VARIANT* value, VARIANT_BOOL* success) {
  return Locked([&](auto& e) {
    VariantInit(value);
    value->vt = VT_R8;
    return e.Parse(text, &value->dblVal, success);
  });
}

HRESULT CreateAreaConverter(IUnknown* outer, REFIID riid, void** object) {
  return marvek::com::CreateComObject<AreaConverter>(outer, riid, object);
}

}  // namespace quantix
