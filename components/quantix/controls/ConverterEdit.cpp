#include "components/quantix/controls/ConverterEdit.h"

#include <new>

#include "components/quantix/objects/Converters.h"
#include "components/quantix/objects/Interfaces.h"

namespace quantix {

using marvek::com::DispatchCall;
using marvek::com::DispatchMember;
using marvek::com::DispatchTable;
using marvek::control::PropertyMap;
using marvek::control::PropertyMapEntry;

const std::vector<EditKind>& EditKinds() {
  static const std::vector<EditKind> kinds = {
      {u"AngleEdit", MakeGuid("CEAD7381-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E7980792-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95DC-2384-4EA1-90EB-1B4709A19310"), CreateAngleConverter, IAngleConverter::iid, false},
      {u"AreaEdit", MakeGuid("CEAD7382-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E7980793-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95DD-2384-4EA1-90EB-1B4709A19310"), CreateAreaConverter, IAreaConverter::iid, false},
      {u"AzimuthEdit", MakeGuid("CEAD7383-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E7980794-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95DE-2384-4EA1-90EB-1B4709A19310"), CreateAzimuthConverter, IAzimuthConverter::iid, false},
      {u"DateTimeEdit", MakeGuid("CEAD7384-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E7980795-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95DF-2384-4EA1-90EB-1B4709A19310"), CreateDateTimeConverter, IDateTimeConverter::iid, false},
      {u"DurationEdit", MakeGuid("CEAD7385-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E7980796-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95E0-2384-4EA1-90EB-1B4709A19310"), CreateDurationConverter, IDurationConverter::iid, false},
      {u"LatitudeEdit", MakeGuid("CEAD7380-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("BE078029-185D-4858-8B8E-E2A301CF3C8A"),
       MakeGuid("589F6ACB-F384-4BDD-BAA8-5BDE5589B1F1"), CreateLatitudeConverter, ILatitudeConverter::iid, false},
      {u"LengthEdit", MakeGuid("CEAD7389-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E798079A-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95E4-2384-4EA1-90EB-1B4709A19310"), CreateLengthConverter, ILengthConverter::iid, false},
      {u"LongitudeEdit", MakeGuid("68094AC9-15AF-4904-B472-422BF207122F"), MakeGuid("E7980791-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95DB-2384-4EA1-90EB-1B4709A19310"), CreateLongitudeConverter, ILongitudeConverter::iid, true},
      {u"RealEdit", MakeGuid("CEAD738A-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E798079B-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95E5-2384-4EA1-90EB-1B4709A19310"), CreateRealConverter, IRealConverter::iid, false},
      {u"SpeedEdit", MakeGuid("CEAD738B-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E798079C-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95E6-2384-4EA1-90EB-1B4709A19310"), CreateSpeedConverter, ISpeedConverter::iid, false},
      {u"StationingEdit", MakeGuid("CEAD738C-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E798079D-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95E7-2384-4EA1-90EB-1B4709A19310"), CreateStationingConverter, IStationingConverter::iid, false},
  };
  return kinds;
}

const EditKind* FindEditKind(const CLSID& clsid) {
  for (const EditKind& kind : EditKinds()) {
    if (kind.clsid == clsid) return &kind;
  }
  return nullptr;
}

ConverterEdit::ConverterEdit(const EditKind& kind) : m_kind(kind) { SetConnectionPoints({&m_notify}); }

ConverterEdit::~ConverterEdit() {
  if (m_converter) m_converter->Release();
  if (m_font) m_font->Release();
  SysFreeString(m_caption);
}

void* ConverterEdit::InterfaceFor(REFIID riid) {
  if (riid == m_kind.dualIid || riid == IDispatch::iid) return static_cast<IConverterEdit*>(this);
  if (riid == IConnectionPointContainer::iid) return static_cast<IConnectionPointContainer*>(this);
  if (riid == ISupportErrorInfo::iid) return static_cast<ISupportErrorInfo*>(this);
  if (riid == ISpecifyPropertyPages::iid) return static_cast<ISpecifyPropertyPages*>(this);
  if (void* persist = PersistInterfaceFor(riid)) {
    return riid == IPersistPropertyBag::iid ? nullptr : persist;  // the family keeps no property bags
  }
  if (riid == m_kind.converterIid && m_converter) {
    // The converter's interface, from the aggregated object; its reference goes to the caller,
    // and ComObject adds one more, so one is taken back here.
    void* converter = nullptr;
    if (FAILED(m_converter->QueryInterface(riid, &converter)) || !converter) return nullptr;
    static_cast<IUnknown*>(converter)->Release();
    return converter;
  }
  return nullptr;
}

HRESULT ConverterEdit::GetPages(CAUUID* pages) { return marvek::control::PropertyPagesOf(Map(), pages); }

HRESULT ConverterEdit::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == m_kind.dualIid || riid == m_kind.converterIid ? S_OK : S_FALSE;
}

namespace {

LONG FromVariantBool(VARIANT_BOOL value) { return static_cast<LONG>(value); }  // sign-extended
VARIANT_BOOL ToVariantBool(LONG value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

template <class T>
HRESULT Out(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

HRESULT ConverterEdit::put_BackColor(OLE_COLOR value) {
  return Change(DISPID_BACKCOLOR, [&] { m_backColor = value; });
}
HRESULT ConverterEdit::get_BackColor(OLE_COLOR* value) { return Out(value, m_backColor); }
HRESULT ConverterEdit::put_ForeColor(OLE_COLOR value) {
  return Change(DISPID_FORECOLOR, [&] { m_foreColor = value; });
}
HRESULT ConverterEdit::get_ForeColor(OLE_COLOR* value) { return Out(value, m_foreColor); }
HRESULT ConverterEdit::put_Enabled(VARIANT_BOOL value) {
  return Change(DISPID_ENABLED, [&] { m_enabled = FromVariantBool(value); });
}
HRESULT ConverterEdit::get_Enabled(VARIANT_BOOL* value) { return Out(value, ToVariantBool(m_enabled)); }
HRESULT ConverterEdit::put_BorderVisible(VARIANT_BOOL value) {
  return Change(DISPID_BORDERVISIBLE, [&] { m_borderVisible = FromVariantBool(value); });
}
HRESULT ConverterEdit::get_BorderVisible(VARIANT_BOOL* value) { return Out(value, ToVariantBool(m_borderVisible)); }
HRESULT ConverterEdit::put_Valid(VARIANT_BOOL value) {
  return Change(DISPID_VALID, [&] { m_valid = FromVariantBool(value); });
}
HRESULT ConverterEdit::get_Valid(VARIANT_BOOL* value) { return Out(value, ToVariantBool(m_valid)); }

HRESULT ConverterEdit::put_Caption(BSTR value) {
  BSTR copy = nullptr;
  if (value) {
    copy = SysAllocStringLen(value, SysStringLen(value));
    if (!copy) return E_OUTOFMEMORY;
  }
  const HRESULT hr = Change(DISPID_CAPTION, [&] {
    SysFreeString(m_caption);
    m_caption = std::exchange(copy, nullptr);
  });
  SysFreeString(copy);  // refused: the copy is not kept
  return hr;
}
HRESULT ConverterEdit::get_Caption(BSTR* value) {
  if (!value) return E_POINTER;
  *value = m_caption ? SysAllocStringLen(m_caption, SysStringLen(m_caption)) : nullptr;
  return m_caption && !*value ? E_OUTOFMEMORY : S_OK;
}

void ConverterEdit::StoreFont(IFontDisp* font) {
  if (font) font->AddRef();
  if (m_font) m_font->Release();
  m_font = font;
}

HRESULT ConverterEdit::putref_Font(IFontDisp* value) {
  return Change(DISPID_FONT, [&] { StoreFont(value); });
}

HRESULT ConverterEdit::put_Font(IFontDisp* value) {
  // A clone of the given font; a null or non-font argument leaves no font.
  marvek::com::ComPtr<IFontDisp> clone;
  marvek::com::ComPtr<IFont> font, copy;
  if (value && SUCCEEDED(value->QueryInterface(IFont::iid, font.PutVoid())) && SUCCEEDED(font->Clone(copy.Put()))) {
    copy->QueryInterface(IFontDisp::iid, clone.PutVoid());
  }
  return Change(DISPID_FONT, [&] { StoreFont(clone.Get()); });
}

HRESULT ConverterEdit::get_Font(IFontDisp** value) {
  if (!value) return E_POINTER;
  *value = m_font;
  if (m_font) m_font->AddRef();
  return S_OK;
}

namespace {

ConverterEdit* Edit(void* self) { return static_cast<ConverterEdit*>(self); }

template <HRESULT (ConverterEdit::*Getter)(OLE_COLOR*), HRESULT (ConverterEdit::*Setter)(OLE_COLOR)>
HRESULT ColourProperty(void* self, DispatchCall& call) {
  if (call.Kind() == DISPATCH_PROPERTYPUT) return (Edit(self)->*Setter)(static_cast<OLE_COLOR>(call.PutValue().lVal));
  OLE_COLOR value = 0;
  (Edit(self)->*Getter)(&value);
  call.Result().vt = VT_I4;
  call.Result().lVal = static_cast<LONG>(value);
  return S_OK;
}

template <HRESULT (ConverterEdit::*Getter)(VARIANT_BOOL*), HRESULT (ConverterEdit::*Setter)(VARIANT_BOOL)>
HRESULT BoolProperty(void* self, DispatchCall& call) {
  if (call.Kind() == DISPATCH_PROPERTYPUT) return (Edit(self)->*Setter)(call.PutValue().boolVal);
  VARIANT_BOOL value = 0;
  (Edit(self)->*Getter)(&value);
  call.Result().vt = VT_BOOL;
  call.Result().boolVal = value;
  return S_OK;
}

}  // namespace

const DispatchTable& ConverterEdit::DispatchTableFor() const {
  constexpr WORD kGetPut = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;
  static const DispatchMember members[] = {
      {.name = u"BackColor", .id = DISPID_BACKCOLOR, .kinds = kGetPut, .result = VT_I4,
       .call = ColourProperty<&ConverterEdit::get_BackColor, &ConverterEdit::put_BackColor>},
      {.name = u"Font", .id = DISPID_FONT, .kinds = kGetPut, .result = VT_DISPATCH,
       .call = [](void* self, DispatchCall& call) {
         if (call.Kind() == DISPATCH_PROPERTYPUT) {
           IDispatch* given = call.PutValue().pdispVal;
           marvek::com::ComPtr<IFontDisp> font;
           if (given) given->QueryInterface(IFontDisp::iid, font.PutVoid());
           return Edit(self)->put_Font(font.Get());
         }
         IFontDisp* font = nullptr;
         Edit(self)->get_Font(&font);
         call.Result().vt = VT_DISPATCH;
         call.Result().pdispVal = font;
         return S_OK;
       }},
      {.name = u"ForeColor", .id = DISPID_FORECOLOR, .kinds = kGetPut, .result = VT_I4,
       .call = ColourProperty<&ConverterEdit::get_ForeColor, &ConverterEdit::put_ForeColor>},
      {.name = u"Enabled", .id = DISPID_ENABLED, .kinds = kGetPut, .result = VT_BOOL,
       .call = BoolProperty<&ConverterEdit::get_Enabled, &ConverterEdit::put_Enabled>},
      {.name = u"Caption", .id = DISPID_CAPTION, .kinds = kGetPut, .result = VT_BSTR,
       .call = [](void* self, DispatchCall& call) {
         if (call.Kind() == DISPATCH_PROPERTYPUT) return Edit(self)->put_Caption(call.PutValue().bstrVal);
         call.Result().vt = VT_BSTR;
         return Edit(self)->get_Caption(&call.Result().bstrVal);
       }},
      {.name = u"BorderVisible", .id = DISPID_BORDERVISIBLE, .kinds = kGetPut, .result = VT_BOOL,
       .call = BoolProperty<&ConverterEdit::get_BorderVisible, &ConverterEdit::put_BorderVisible>},
      {.name = u"Valid", .id = DISPID_VALID, .kinds = kGetPut, .result = VT_BOOL,
       .call = BoolProperty<&ConverterEdit::get_Valid, &ConverterEdit::put_Valid>},
  };
  static const DispatchTable table{members};
  return table;
}

const PropertyMap& ConverterEdit::Map() const {
  static const PropertyMapEntry cx{.name = u"_cx",
                                   .getRaw = [](void* self) { return Edit(self)->extentWidth; },
                                   .setRaw = [](void* self, DWORD value) { Edit(self)->extentWidth = value; }};
  static const PropertyMapEntry cy{.name = u"_cy",
                                   .getRaw = [](void* self) { return Edit(self)->extentHeight; },
                                   .setRaw = [](void* self, DWORD value) { Edit(self)->extentHeight = value; }};
  static const PropertyMapEntry back{.name = u"BackColor", .id = DISPID_BACKCOLOR, .page = &CLSID_StockColorPage};
  static const PropertyMapEntry border{.name = u"BorderVisible", .id = DISPID_BORDERVISIBLE};
  static const PropertyMapEntry caption{.name = u"Caption", .id = DISPID_CAPTION};
  static const PropertyMapEntry enabled{.name = u"Enabled", .id = DISPID_ENABLED};
  static const PropertyMapEntry font{
      .name = u"Font", .id = DISPID_FONT, .objectClass = &CLSID_StdFont, .page = &CLSID_StockFontPage};
  static const PropertyMapEntry fore{.name = u"ForeColor", .id = DISPID_FORECOLOR, .page = &CLSID_StockColorPage};
  static const PropertyMapEntry valid{.name = u"Valid", .id = DISPID_VALID};
  static const PropertyMapEntry usual[] = {cx, cy, back, border, caption, enabled, font, fore, valid};
  static const PropertyMapEntry fontLast[] = {cx, cy, back, border, caption, enabled, fore, valid, font};
  static const PropertyMap usualMap{usual, 0x0300};
  static const PropertyMap fontLastMap{fontLast, 0x0300};
  return m_kind.fontLast ? fontLastMap : usualMap;
}

HRESULT CreateConverterEdit(const EditKind& kind, IUnknown* outer, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer && riid != IUnknown::iid) return CLASS_E_NOAGGREGATION;
  auto* edit = new (std::nothrow) marvek::com::ComObject<ConverterEdit>(outer, kind);
  if (!edit) return E_OUTOFMEMORY;
  IUnknown* inner = edit->InnerUnknown();
  inner->AddRef();  // held while the converter is made, so nothing it does can end the control
  HRESULT hr = kind.createConverter(outer ? outer : inner, IUnknown::iid, reinterpret_cast<void**>(&edit->m_converter));
  if (SUCCEEDED(hr)) hr = inner->QueryInterface(riid, object);
  inner->Release();  // the last reference when anything failed: the control and its converter go
  return hr;
}

}  // namespace quantix
