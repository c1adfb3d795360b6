#include "components/quantix/objects/Converters.h"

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

}  // namespace quantix
