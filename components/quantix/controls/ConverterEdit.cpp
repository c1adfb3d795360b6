/*
 * Implements a family of in-place edit controls, each one a row of a static table that supplies
 * its identifiers, its converter's creator and the calls into that converter. Creation builds the
 * control first and then aggregates the converter into it, so a converter interface can be asked
 * for on the control itself. Property writes, whether they come through the vtable or the dispatch
 * table, pass through Change. When the window is created the caption is parsed and formatted once,
 * and the same round trip runs on the field's text when it loses the focus. Type information and
 * class entries are derived from the same rows.
 */
#include "components/quantix/controls/ConverterEdit.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <utility>

#include "components/quantix/objects/Converters.h"
#include "components/quantix/objects/Interfaces.h"
#include "platform/ui/WinGdi.h"

namespace quantix {

using marvek::com::DispatchCall;
using marvek::com::DispatchMember;
using marvek::com::DispatchTable;
using marvek::control::PropertyMap;
using marvek::control::PropertyMapEntry;

namespace {

// Captureless lambdas turn into plain function pointers, one set per converter interface. A cast
// from void* adjusts nothing, so the pointer passed in must be exactly what QueryInterface
// returned for that same Converter's iid.
template <class Converter>
ConverterCalls CallsOf() {
  return {
      [](void* c, LONG locale) { return static_cast<Converter*>(c)->LoadRegionalSettings(locale); },
      [](void* c, BSTR text, double* value, VARIANT_BOOL* success) {
        return static_cast<Converter*>(c)->Parse(text, value, success);
      },
      [](void* c, double value, BSTR* text) { return static_cast<Converter*>(c)->Format(value, text); },
  };
}

}  // namespace

// Row order matters: IndexOf turns a row's position into an index for the type data, the short
// names and the creators. Each name must end in the four letters "Edit", because other code cuts
// the last four characters off.
const std::vector<EditKind>& EditKinds() {
  // Built on the first call and not changed afterwards, so references and pointers to rows stay
  // good; every control keeps one in m_kind.
  static const std::vector<EditKind> kinds = {
      {u"AngleEdit", MakeGuid("CEAD7381-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E7980792-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95DC-2384-4EA1-90EB-1B4709A19310"), CreateAngleConverter, IAngleConverter::iid, false, CallsOf<IAngleConverter>(), 124},
      {u"AreaEdit", MakeGuid("CEAD7382-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E7980793-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95DD-2384-4EA1-90EB-1B4709A19310"), CreateAreaConverter, IAreaConverter::iid, false, CallsOf<IAreaConverter>(), 129},
      {u"AzimuthEdit", MakeGuid("CEAD7383-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E7980794-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95DE-2384-4EA1-90EB-1B4709A19310"), CreateAzimuthConverter, IAzimuthConverter::iid, false, CallsOf<IAzimuthConverter>(), 127},
      {u"DateTimeEdit", MakeGuid("CEAD7384-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E7980795-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95DF-2384-4EA1-90EB-1B4709A19310"), CreateDateTimeConverter, IDateTimeConverter::iid, false, CallsOf<IDateTimeConverter>(), 148},
      {u"DurationEdit", MakeGuid("CEAD7385-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E7980796-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95E0-2384-4EA1-90EB-1B4709A19310"), CreateDurationConverter, IDurationConverter::iid, false, CallsOf<IDurationConverter>(), 140},
      {u"LatitudeEdit", MakeGuid("CEAD7380-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("BE078029-185D-4858-8B8E-E2A301CF3C8A"),
       MakeGuid("589F6ACB-F384-4BDD-BAA8-5BDE5589B1F1"), CreateLatitudeConverter, ILatitudeConverter::iid, false, CallsOf<ILatitudeConverter>(), 122},
      {u"LengthEdit", MakeGuid("CEAD7389-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E798079A-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95E4-2384-4EA1-90EB-1B4709A19310"), CreateLengthConverter, ILengthConverter::iid, false, CallsOf<ILengthConverter>(), 138},
      {u"LongitudeEdit", MakeGuid("68094AC9-15AF-4904-B472-422BF207122F"), MakeGuid("E7980791-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95DB-2384-4EA1-90EB-1B4709A19310"), CreateLongitudeConverter, ILongitudeConverter::iid, true, CallsOf<ILongitudeConverter>(), 123},
      {u"RealEdit", MakeGuid("CEAD738A-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E798079B-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95E5-2384-4EA1-90EB-1B4709A19310"), CreateRealConverter, IRealConverter::iid, false, CallsOf<IRealConverter>(), 142},
      {u"SpeedEdit", MakeGuid("CEAD738B-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E798079C-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95E6-2384-4EA1-90EB-1B4709A19310"), CreateSpeedConverter, ISpeedConverter::iid, false, CallsOf<ISpeedConverter>(), 144},
      {u"StationingEdit", MakeGuid("CEAD738C-D62C-4CB5-BEB9-3DD00FF5227E"), MakeGuid("E798079D-3B29-450A-8D00-D0B02A843611"),
       MakeGuid("75BA95E7-2384-4EA1-90EB-1B4709A19310"), CreateStationingConverter, IStationingConverter::iid, false, CallsOf<IStationingConverter>(), 146},
  };
  return kinds;
}

// Gives a pointer into the static table, which IndexOf relies on for its pointer arithmetic, or
// null for an unknown class.
const EditKind* FindEditKind(const CLSID& clsid) {
  for (const EditKind& kind : EditKinds()) {
    if (kind.clsid == clsid) return &kind;
  }
  return nullptr;
}

ConverterEdit::ConverterEdit(const EditKind& kind) : m_kind(kind) {
  SetConnectionPoints({&m_notify});
  // HIMETRIC units are 0.01 mm, 2540 to the inch, so a new control is 2 x 2 inches: 5080 / 2540 =
  // 2.
  extentHimetric = SIZEL{5080, 5080};
}

ConverterEdit::~ConverterEdit() {
  // The window's last messages still reach this control's maps.
  if (HWND window = ControlWindow()) DestroyWindow(window);
  // The brush and the converter must outlast the window. While it is being destroyed the field can
  // still lose the focus, which parses through m_converter, or ask for its colours, which returns
  // m_brush.
  if (m_brush) DeleteObject(m_brush);
  if (m_converter) m_converter->Release();
  if (m_font) m_font->Release();
  SysFreeString(m_caption);
}

// Returns a bare pointer and leaves the counting to ComObject. Each cast picks the base whose
// vtable matches riid, since a void* made from the wrong base would call the wrong methods. The
// dual and converter identifiers differ by kind, so they are compared with m_kind.
void* ConverterEdit::InterfaceFor(REFIID riid) {
  if (riid == m_kind.dualIid || riid == IDispatch::iid) return static_cast<IConverterEdit*>(this);
  if (void* control = ControlInterfaceFor(riid)) return control;
  if (riid == IPersistStreamInit::iid || riid == IPersist::iid || riid == IPersistStorage::iid)
    return PersistInterfaceFor(riid);  // the family keeps no property bags
  if (riid == ISupportErrorInfo::iid) return static_cast<ISupportErrorInfo*>(this);
  if (riid == IConnectionPointContainer::iid) return static_cast<IConnectionPointContainer*>(this);
  if (riid == ISpecifyPropertyPages::iid) return static_cast<ISpecifyPropertyPages*>(this);
  if (riid == IProvideClassInfo::iid || riid == IProvideClassInfo2::iid) return static_cast<IProvideClassInfo2*>(this);
  // m_converter is still null while the converter is being created, so a query for its interface
  // during that time ends in the null at the bottom.
  if (riid == m_kind.converterIid && m_converter) {
    // The converter's interface, from the aggregated object; its reference goes to the caller,
    // and ComObject adds one more, so one is taken back here.
    void* converter = nullptr;
    if (FAILED(m_converter->QueryInterface(riid, &converter)) || !converter) return nullptr;
    // An aggregated interface counts on the control's controlling unknown, so this lowers the
    // control's count and not the converter's own.
    static_cast<IUnknown*>(converter)->Release();
    return converter;
  }
  return nullptr;
}

// The pages are those named by `.page` in Map(); BackColor and ForeColor name the same one.
HRESULT ConverterEdit::GetPages(CAUUID* pages) { return marvek::control::PropertyPagesOf(Map(), pages); }

// Rich error information is claimed for the two interfaces that vary by kind; any other identifier
// gets S_FALSE, which is an answer and not a failure.
HRESULT ConverterEdit::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == m_kind.dualIid || riid == m_kind.converterIid ? S_OK : S_FALSE;
}

namespace {

// VARIANT_TRUE is -1, so a flag set by a caller holds -1, while the fields' own starting value for
// true is 1. Test these fields for nonzero and do not compare them with 1.
LONG FromVariantBool(VARIANT_BOOL value) { return static_cast<LONG>(value); }  // sign-extended
// Brings both forms of true back to one: 1 and -1 each give VARIANT_TRUE.
VARIANT_BOOL ToVariantBool(LONG value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Shared body of the simple getters; a null target is refused before anything is written.
template <class T>
HRESULT Out(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

HRESULT ConverterEdit::put_BackColor(OLE_COLOR value) {
  return Change(DISPID_BACKCOLOR, [&] {
    m_backColor = value;
    // The repaint makes the field send WM_CTLCOLOREDIT, where OnCtlColorEdit sees that the colour
    // no longer matches its brush and makes a new one.
    if (EditWindow()) InvalidateRect(EditWindow(), nullptr, TRUE);
  });
}
HRESULT ConverterEdit::get_BackColor(OLE_COLOR* value) { return Out(value, m_backColor); }
HRESULT ConverterEdit::put_ForeColor(OLE_COLOR value) {
  return Change(DISPID_FORECOLOR, [&] {
    m_foreColor = value;
    if (EditWindow()) InvalidateRect(EditWindow(), nullptr, TRUE);
  });
}
HRESULT ConverterEdit::get_ForeColor(OLE_COLOR* value) { return Out(value, m_foreColor); }
HRESULT ConverterEdit::put_Enabled(VARIANT_BOOL value) {
  return Change(DISPID_ENABLED, [&] { m_enabled = FromVariantBool(value); });
}
HRESULT ConverterEdit::get_Enabled(VARIANT_BOOL* value) { return Out(value, ToVariantBool(m_enabled)); }
HRESULT ConverterEdit::put_BorderVisible(VARIANT_BOOL value) {
  // The flag takes effect in OnCreate, which reads it to choose the field's WS_BORDER style.
  return Change(DISPID_BORDERVISIBLE, [&] { m_borderVisible = FromVariantBool(value); });
}
HRESULT ConverterEdit::get_BorderVisible(VARIANT_BOOL* value) { return Out(value, ToVariantBool(m_borderVisible)); }
HRESULT ConverterEdit::put_Valid(VARIANT_BOOL value) {
  // This is the path for outside callers. OnCreate and OnEditKillFocus write m_valid directly, so
  // their verdicts neither ask the sinks nor mark the control dirty.
  return Change(DISPID_VALID, [&] { m_valid = FromVariantBool(value); });
}
HRESULT ConverterEdit::get_Valid(VARIANT_BOOL* value) { return Out(value, ToVariantBool(m_valid)); }

HRESULT ConverterEdit::put_Caption(BSTR value) {
  BSTR copy = nullptr;
  if (value) {
    // Copying by stored length keeps embedded nulls. The copy is made before the sinks are asked,
    // so running out of memory leaves the old caption in place with no notification sent. A null
    // value stays null and clears the caption.
    copy = SysAllocStringLen(value, SysStringLen(value));
    if (!copy) return E_OUTOFMEMORY;
  }
  const HRESULT hr = Change(DISPID_CAPTION, [&] {
    SysFreeString(m_caption);
    // Ownership moves to the field and `copy` becomes null, so the SysFreeString after Change does
    // nothing when the caption was accepted.
    m_caption = std::exchange(copy, nullptr);
  });
  SysFreeString(copy);  // refused: the copy is not kept
  return hr;
}
// The caller owns the returned string. A missing caption is a null string with S_OK; E_OUTOFMEMORY
// is returned just when there was a caption and copying it failed.
HRESULT ConverterEdit::get_Caption(BSTR* value) {
  if (!value) return E_POINTER;
  *value = m_caption ? SysAllocStringLen(m_caption, SysStringLen(m_caption)) : nullptr;
  return m_caption && !*value ? E_OUTOFMEMORY : S_OK;
}

void ConverterEdit::StoreFont(IFontDisp* font) {
  // The new font is referenced before the old one is released; in the other order, storing the
  // font already held could destroy it.
  if (font) font->AddRef();
  if (m_font) m_font->Release();
  m_font = font;
}

// Keeps the caller's own font object, so later changes to that object are shared, unlike put_Font,
// which stores a clone.
HRESULT ConverterEdit::putref_Font(IFontDisp* value) {
  return Change(DISPID_FONT, [&] { StoreFont(value); });
}

HRESULT ConverterEdit::put_Font(IFontDisp* value) {
  // A clone of the given font; a null or non-font argument leaves no font.
  marvek::com::ComPtr<IFontDisp> clone;
  marvek::com::ComPtr<IFont> font, copy;
  // IFontDisp has no Clone, so the font is cloned through IFont and the copy is then asked for
  // IFontDisp. If any step fails, `clone` stays null.
  if (value && SUCCEEDED(value->QueryInterface(IFont::iid, font.PutVoid())) && SUCCEEDED(font->Clone(copy.Put()))) {
    copy->QueryInterface(IFontDisp::iid, clone.PutVoid());
  }
  // StoreFont takes its own reference, and `clone` gives up its one on return, also when a sink
  // refused the change.
  return Change(DISPID_FONT, [&] { StoreFont(clone.Get()); });
}

HRESULT ConverterEdit::get_Font(IFontDisp** value) {
  if (!value) return E_POINTER;
  *value = m_font;
  // The caller receives a reference of its own and must release it; with no font set, the result
  // is null and S_OK.
  if (m_font) m_font->AddRef();
  return S_OK;
}

namespace {

// The pointer must have been a ConverterEdit* when it became void*. With several base classes, a
// pointer to one of them could have a different address, and this cast would not correct it.
ConverterEdit* Edit(void* self) { return static_cast<ConverterEdit*>(self); }

// One dispatch handler per getter and setter pair, fixed at compile time. Automation carries the
// colour as a signed VT_I4, so 0x80000005 travels as -2147483643 and the casts keep its bits both
// ways. lVal is read without looking at vt, so the argument must already be of that type.
template <HRESULT (ConverterEdit::*Getter)(OLE_COLOR*), HRESULT (ConverterEdit::*Setter)(OLE_COLOR)>
HRESULT ColourProperty(void* self, DispatchCall& call) {
  if (call.Kind() == DISPATCH_PROPERTYPUT) return (Edit(self)->*Setter)(static_cast<OLE_COLOR>(call.PutValue().lVal));
  OLE_COLOR value = 0;
  (Edit(self)->*Getter)(&value);
  call.Result().vt = VT_I4;
  call.Result().lVal = static_cast<LONG>(value);
  return S_OK;
}

// The same pattern for flags: the value stays a VARIANT_BOOL here, and the conversion to and from
// LONG is left to the getter and setter.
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

// One static table serves all kinds, as their properties are identical. TypesOfKinds keeps its
// address for the dual interface's type information, so an added member shows up there too.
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
           // The argument arrives as a plain IDispatch. If it is null or not a font, `font` stays
           // null and put_Font then clears the font.
           if (given) given->QueryInterface(IFontDisp::iid, font.PutVoid());
           return Edit(self)->put_Font(font.Get());
         }
         IFontDisp* font = nullptr;
         Edit(self)->get_Font(&font);
         call.Result().vt = VT_DISPATCH;
         // The reference taken by get_Font passes to the result variant, whose receiver releases
         // it.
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
         // get_Caption writes the string on failure as well, as null, so the VT_BSTR result set
         // above is well formed either way.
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
  // The extent has no dispatch identifier; it is read and written raw, past Change, and the DWORD
  // casts keep the bits of the LONG.
  static const PropertyMapEntry cx{.name = u"_cx",
                                   .getRaw = [](void* self) { return static_cast<DWORD>(Edit(self)->extentHimetric.cx); },
                                   .setRaw = [](void* self, DWORD value) { Edit(self)->extentHimetric.cx = static_cast<LONG>(value); }};
  static const PropertyMapEntry cy{.name = u"_cy",
                                   .getRaw = [](void* self) { return static_cast<DWORD>(Edit(self)->extentHimetric.cy); },
                                   .setRaw = [](void* self, DWORD value) { Edit(self)->extentHimetric.cy = static_cast<LONG>(value); }};
  static const PropertyMapEntry back{.name = u"BackColor", .id = DISPID_BACKCOLOR, .page = &CLSID_StockColorPage};
  static const PropertyMapEntry border{.name = u"BorderVisible", .id = DISPID_BORDERVISIBLE};
  static const PropertyMapEntry caption{.name = u"Caption", .id = DISPID_CAPTION};
  static const PropertyMapEntry enabled{.name = u"Enabled", .id = DISPID_ENABLED};
  // The font is an object and not a simple value, so its entry also names the class to create when
  // it is loaded.
  static const PropertyMapEntry font{
      .name = u"Font", .id = DISPID_FONT, .objectClass = &CLSID_StdFont, .page = &CLSID_StockFontPage};
  static const PropertyMapEntry fore{.name = u"ForeColor", .id = DISPID_FORECOLOR, .page = &CLSID_StockColorPage};
  static const PropertyMapEntry valid{.name = u"Valid", .id = DISPID_VALID};
  // Both arrays hold the same nine entries and differ in the place of `font`, so order counts. A
  // new property must be added to both. The entries are copied here, so they have to be defined
  // above.
  static const PropertyMapEntry usual[] = {cx, cy, back, border, caption, enabled, font, fore, valid};
  static const PropertyMapEntry fontLast[] = {cx, cy, back, border, caption, enabled, fore, valid, font};
  static const PropertyMap usualMap{usual, 0x0300};
  static const PropertyMap fontLastMap{fontLast, 0x0300};
  return m_kind.fontLast ? fontLastMap : usualMap;
}

// ---- type information ---------------------------------------------------------------------------

namespace {

// The type descriptions point at the strings and at each other inside the same object. Short
// strings may keep their text within the object itself, so a filled KindTypes must not be copied
// or moved.
struct KindTypes {
  std::u16string dualName, dualHelp, eventsName, className, classHelp;
  marvek::com::InterfaceTypeInfo dual, events;
  marvek::com::ImplementedInterface implemented[2];
  marvek::com::CoclassTypeInfo coclass;
};

// Built once for every kind: the dual interface over the control's table (version 3.0), the empty
// event interface, and the class naming the event interface its default source.
const std::vector<KindTypes>& TypesOfKinds(const DispatchTable& table) {
  // `table` is used on the first call alone; later calls return the finished data whatever they
  // pass. DispatchTableFor always gives the same static table, so the stored address stays right.
  static const std::vector<KindTypes> types = [&] {
    // The vector gets its full size before any address is taken. Growing it step by step would
    // move the elements and leave their inner pointers dangling; returning it hands over the
    // buffer, so the elements stay where they are.
    std::vector<KindTypes> all(EditKinds().size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      const EditKind& kind = EditKinds()[i];
      KindTypes& t = all[i];
      const std::u16string name = kind.name;
      t.dualName = u"I" + name;
      t.dualHelp = t.dualName + u" Interface";
      t.eventsName = u"_I" + name + u"Events";
      t.className = name;
      // For "AreaEdit" the names are "IAreaEdit", "IAreaEdit Interface", "_IAreaEditEvents" and
      // "AreaEdit"; dropping the last four letters gives "Area Edit Control".
      t.classHelp = name.substr(0, name.size() - 4) + u" Edit Control";
      t.dual = {.iid = kind.dualIid, .name = t.dualName.c_str(), .table = &table, .major = 3, .minor = 0,
                .help = t.dualHelp.c_str()};
      t.events = {.iid = kind.eventsIid, .name = t.eventsName.c_str(), .major = 3, .minor = 0};
      t.implemented[0] = {&t.dual, IMPLTYPEFLAG_FDEFAULT};
      // Both entries are defaults without a conflict: one is the default interface the class
      // implements, the other the default one it calls out on.
      t.implemented[1] = {&t.events, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE};
      t.coclass = {.clsid = kind.clsid, .name = t.className.c_str(), .interfaces = t.implemented, .major = 3,
                   .minor = 0, .help = t.classHelp.c_str()};
    }
    return all;
  }();
  return types;
}

// The kind's entry in the table (a copy of a kind finds its original by the class identifier).
std::size_t IndexOf(const EditKind& kind) {
  const EditKind* known = FindEditKind(kind.clsid);
  // The distance from the first row is the index: AzimuthEdit, the third row, gives 2. A class not
  // in the table gives 0, the row of AngleEdit.
  return known ? static_cast<std::size_t>(known - EditKinds().data()) : 0;
}

const KindTypes& TypesOf(const EditKind& kind, const DispatchTable& table) { return TypesOfKinds(table)[IndexOf(kind)]; }

}  // namespace

const marvek::com::InterfaceTypeInfo& ConverterEdit::TypeInfoFor() const {
  return TypesOf(m_kind, DispatchTableFor()).dual;
}

const marvek::com::CoclassTypeInfo& ConverterEdit::ClassTypeInfoFor() const {
  return TypesOf(m_kind, DispatchTableFor()).coclass;
}

// ---- the window ---------------------------------------------------------------------------------

namespace {

// The field's colours set in `dc`; the background colour.
COLORREF ApplyEditColors(HDC dc, OLE_COLOR fore, OLE_COLOR back) {
  COLORREF text = 0;
  // System colour values such as 0x80000005 are looked up at this point, so the DC receives the
  // RGB value in force now.
  if (FAILED(OleTranslateColor(fore, nullptr, &text))) text = GetSysColor(COLOR_WINDOWTEXT);
  SetTextColor(dc, text);
  COLORREF background = 0;
  if (FAILED(OleTranslateColor(back, nullptr, &background))) background = GetSysColor(COLOR_WINDOW);
  SetBkColor(dc, background);
  return background;
}

// IsChild is false for the window itself, hence the separate comparison. A null candidate, when no
// window of this thread gets the focus, counts as outside.
bool IsWithin(HWND window, HWND candidate) { return candidate && (candidate == window || IsChild(window, candidate)); }

}  // namespace

int IsArrowKeyDown(const MSG* message, int*, BOOL* handled) {
  if (!message || message->message != WM_KEYDOWN) return 0;
  // The four arrow codes are consecutive, from VK_LEFT (0x25) through up and right to VK_DOWN
  // (0x28), so one range test covers them.
  if (message->wParam < VK_LEFT || message->wParam > VK_DOWN) return 0;
  if (handled) *handled = TRUE;
  return 1;
}

BOOL MoveToRectSize(const RECT& rect, HWND window) {
  // Just the size of `rect` is used: {10, 20, 110, 45} gives a 100 x 25 window at (0, 0) of its
  // parent. The caller may therefore pass a rectangle in the container's coordinates.
  return SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                      SWP_NOACTIVATE | SWP_NOZORDER);
}

// The caller owns the brush and must delete it; the DC has its colours set as a side effect.
HBRUSH MakeColorBrush(HDC dc, OLE_COLOR fore, OLE_COLOR back) { return CreateSolidBrush(ApplyEditColors(dc, fore, back)); }

void* ConverterEdit::ConverterInterface() {
  void* converter = nullptr;
  // The query goes to the converter's own IUnknown and so does not come back through InterfaceFor.
  // The result is the exact pointer type that the functions in m_kind.calls expect.
  if (!m_converter || FAILED(m_converter->QueryInterface(m_kind.converterIid, &converter))) return nullptr;
  return converter;
}

bool ConverterEdit::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result, int map) {
  // Map 1 is the number given to m_edit, so these are the field's messages; the rest belong to the
  // control's own window. Returning true means `result` is the final answer, false lets normal
  // handling go on.
  if (map == 1) {
    if (message == WM_KILLFOCUS) OnEditKillFocus(reinterpret_cast<HWND>(wParam));
    return false;  // the system field does its own work as well
  }
  switch (message) {
    case WM_SETFOCUS:
      OnSetFocus();
      return false;
    // An edit field sends this to its parent, which is why it arrives in the control's map and not
    // in map 1.
    case WM_CTLCOLOREDIT:
      result = reinterpret_cast<LRESULT>(OnCtlColorEdit(reinterpret_cast<HDC>(wParam)));
      return true;
    case WM_CREATE:
      result = OnCreate(window);
      return true;
    default:
      return false;
  }
}

LRESULT ConverterEdit::OnCreate(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // GetWindowRect gives screen coordinates, while the field is placed relative to its parent, so
  // the rectangle is moved to the origin.
  rect = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  const DWORD style = WS_CHILD | WS_VISIBLE | (m_borderVisible ? WS_BORDER : 0);
  void* converter = ConverterInterface();
  // Answering WM_CREATE with -1 makes Windows destroy the new window, so creating the control's
  // window fails.
  if (!converter) return -1;
  const ConverterCalls& calls = m_kind.calls;
  // This must come before the caption is parsed and formatted below, as both depend on the
  // converter's settings.
  if (FAILED(calls.loadRegionalSettings(converter, 1024))) {
    static_cast<IUnknown*>(converter)->Release();
    return -1;
  }
  // The starting text in the converter's own form, or none; silently, as no user changed it.
  if (m_caption) {
    double value = 0;
    VARIANT_BOOL success = VARIANT_FALSE;
    const HRESULT parsed = calls.parse(converter, m_caption, &value, &success);
    SysFreeString(m_caption);
    m_caption = nullptr;
    BSTR formatted = nullptr;
    // The call can succeed while the text is still rejected, so both the HRESULT and `success` are
    // checked. If parsing or formatting fails, m_caption stays null and the field starts empty.
    if (SUCCEEDED(parsed) && success == VARIANT_TRUE && SUCCEEDED(calls.format(converter, value, &formatted))) {
      m_caption = formatted;
    } else {
      SysFreeString(formatted);
    }
  }
  m_edit.Create(window, rect, m_caption, style);
  // Set whatever became of the caption, so the control counts as valid until the field first loses
  // the focus.
  m_valid = 1;
  static_cast<IUnknown*>(converter)->Release();
  return 0;
}

void ConverterEdit::OnEditKillFocus(HWND focusGoesTo) {
  char16_t text[260] = {};
  // At most 259 characters and the terminator are copied, and that is the text that gets parsed.
  GetWindowText(EditWindow(), text, 260);
  void* converter = ConverterInterface();
  double value = 0;
  VARIANT_BOOL success = VARIANT_FALSE;
  BSTR given = SysAllocString(text);
  if (!converter || FAILED(m_kind.calls.parse(converter, given, &value, &success))) {
    m_valid = 0;
  } else {
    // Three outcomes: a failed call or a rejected text leaves the typed text standing with m_valid
    // 0, an accepted text is rewritten, and an accepted text that cannot be formatted stays as
    // typed but valid.
    m_valid = success == VARIANT_TRUE ? 1 : 0;
    BSTR formatted = nullptr;
    if (m_valid && SUCCEEDED(m_kind.calls.format(converter, value, &formatted)))
      SetWindowText(EditWindow(), formatted ? formatted : u"");
    SysFreeString(formatted);
  }
  SysFreeString(given);
  if (converter) static_cast<IUnknown*>(converter)->Release();
  // Focus moving between the control's own windows is not reported; the site hears of it when the
  // focus goes elsewhere or to no window.
  if (InPlaceActive() && !IsWithin(ControlWindow(), focusGoesTo)) TellSiteFocus(false);
}

void ConverterEdit::OnSetFocus() {
  if (!InPlaceActive()) return;
  // Activation comes first and may itself move the focus into the field. The focus is therefore
  // read again below, and SetFocus is called just when no child has it yet.
  if (!UIActive()) ActivateInPlace(true);
  if (EditWindow() && !IsChild(ControlWindow(), GetFocus())) SetFocus(EditWindow());
}

HBRUSH ConverterEdit::OnCtlColorEdit(HDC dc) {
  if (m_brush && m_brushFore == m_foreColor && m_brushBack == m_backColor) {
    // The field asks on each paint with a DC that does not remember earlier colours, so they are
    // set again even when the brush is reused.
    ApplyEditColors(dc, m_foreColor, m_backColor);
    return m_brush;
  }
  // The old brush goes before its replacement is made, so at most one exists. If making the new
  // one fails, m_brush is null and the next request tries again.
  if (m_brush) DeleteObject(m_brush);
  m_brush = MakeColorBrush(dc, m_foreColor, m_backColor);
  m_brushFore = m_foreColor;
  m_brushBack = m_backColor;
  ++m_brushesMade;
  return m_brush;
}

HRESULT ConverterEdit::SetObjectRects(const RECT* position, const RECT* clip) {
  if (!position || !clip) return E_POINTER;
  if (HWND window = ControlWindow()) {
    // A clip that cuts the rectangle becomes the window's region, in its own coordinates.
    RECT shown{std::max(position->left, clip->left), std::max(position->top, clip->top),
               std::min(position->right, clip->right), std::min(position->bottom, clip->bottom)};
    // Example: position {10, 10, 110, 40} and clip {0, 0, 60, 100} give shown {10, 10, 60, 40},
    // which is not whole, so the region becomes {0, 0, 50, 30}. With full cover or no overlap, any
    // earlier region is removed.
    const bool meets = shown.left < shown.right && shown.top < shown.bottom;
    const bool whole = meets && shown.left == position->left && shown.top == position->top &&
                       shown.right == position->right && shown.bottom == position->bottom;
    if (meets && !whole) {
      // After a successful call the system owns the region, so it must not be deleted here.
      SetWindowRgn(window,
                   CreateRectRgn(shown.left - position->left, shown.top - position->top, shown.right - position->left,
                                 shown.bottom - position->top),
                   TRUE);
    } else {
      SetWindowRgn(window, nullptr, TRUE);
    }
  }
  const HRESULT hr = WindowedControl::SetObjectRects(position, clip);
  // Runs after the base class has placed the control's window, and whatever it returned, so the
  // field goes on covering the control.
  if (EditWindow()) SizeEditToRect(*position, EditWindow());
  return hr;
}

HRESULT ConverterEdit::OnTranslateAccelerator(MSG* message) {
  BOOL handled = FALSE;
  int unused = 0;
  // Arrow keys are tested before the site sees the message, otherwise a container could use them
  // to move between its own controls. S_FALSE lets the message go on to the field.
  if (PreTranslateEditKey(message, &unused, &handled)) return S_FALSE;  // the field keeps the arrows
  return PassKeyToSite(message);
}

// ---- creation -----------------------------------------------------------------------------------

namespace {

// An InstanceCreator has no parameter for a kind, so the row number is built into the function:
// each index gives a separate creator.
template <std::size_t Index>
HRESULT CreateEditAt(IUnknown* outer, REFIID riid, void** object) {
  return CreateConverterEdit(EditKinds()[Index], outer, riid, object);
}

template <std::size_t... Index>
constexpr std::array<InstanceCreator, sizeof...(Index)> EditCreators(std::index_sequence<Index...>) {
  // Expands to CreateEditAt<0>, CreateEditAt<1> and so on, so a creator's place in the array
  // equals its row.
  return {&CreateEditAt<Index>...};
}

}  // namespace

ClassEntry EditControlEntry(const EditKind& kind) {
  // The 11 must equal the number of rows in EditKinds(): creators is indexed by row, and an added
  // row needs a higher count here.
  static constexpr auto creators = EditCreators(std::make_index_sequence<11>());
  // Holds the names without "Edit", so "AngleEdit" becomes "Angle". The vector is static because
  // the entry returned below carries a pointer into its strings.
  static const std::vector<std::u16string> kindNames = [] {
    std::vector<std::u16string> names;
    for (const EditKind& k : EditKinds()) names.emplace_back(k.name, std::char_traits<char16_t>::length(k.name) - 4);
    return names;
  }();
  const std::size_t index = IndexOf(kind);
  return ClassEntry{kind.clsid, kindNames[index].c_str(), creators[index], kind.toolboxBitmap};
}

HRESULT CreateConverterEdit(const EditKind& kind, IUnknown* outer, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // While aggregating, the outer object needs the control's own IUnknown, so a request for another
  // interface is refused before anything is created.
  if (outer && riid != IUnknown::iid) return CLASS_E_NOAGGREGATION;
  auto* edit = new (std::nothrow) marvek::com::ComObject<ConverterEdit>(outer, kind);
  if (!edit) return E_OUTOFMEMORY;
  IUnknown* inner = edit->InnerUnknown();
  inner->AddRef();  // held while the converter is made, so nothing it does can end the control
  // In nested aggregation the converter must answer to the outermost object, so `outer` is passed
  // on when there is one. COM requires IUnknown to be requested here, and that pointer is the one
  // kept in m_converter.
  HRESULT hr = kind.createConverter(outer ? outer : inner, IUnknown::iid, reinterpret_cast<void**>(&edit->m_converter));
  // On success this takes the caller's reference, which keeps the control alive once the temporary
  // one is released.
  if (SUCCEEDED(hr)) hr = inner->QueryInterface(riid, object);
  inner->Release();  // the last reference when anything failed: the control and its converter go
  return hr;
}

}  // namespace quantix
