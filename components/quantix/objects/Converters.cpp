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

}  // namespace quantix
