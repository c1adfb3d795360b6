#include "components/orbview/control/GlobeView.h"

#include <cstdint>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/ui/WinUser.h"

namespace marvek::orbview {
namespace {

bool LowWord(VARIANT_BOOL v) { return (static_cast<std::uint16_t>(v) & 0xFFFFu) != 0; }
VARIANT_BOOL AsBool(bool b) { return b ? VARIANT_BOOL(-1) : VARIANT_BOOL(0); }

// A handle as the interfaces' 32-bit long carries it.
LONG HandleAsLong(const void* handle) { return static_cast<LONG>(reinterpret_cast<std::intptr_t>(handle)); }

// The system cursor of a MousePointer value; 0 for a value without one.
std::uintptr_t CursorResource(LONG pointer) {
  switch (pointer) {
    case 0: case 1: case 4: return 32512;  // arrow
    case 2: return 32515;                  // cross
    case 3: return 32513;                  // I-beam
    case 5: case 15: return 32646;         // four-way size arrow
    case 6: return 32643;
    case 7: return 32645;
    case 8: return 32642;
    case 9: return 32644;
    case 10: return 32516;                 // up arrow
    case 11: return 32514;                 // hourglass
    case 12: return 32648;                 // slashed circle
    case 13: return 32650;                 // arrow with hourglass
    case 14: return 32651;                 // arrow with question mark
    default: return 0;
  }
}

}  // namespace

CGlobeView::CGlobeView() : m_globe(std::make_unique<Globe>()) { ResetDefaults(); }

CGlobeView::~CGlobeView() {
  if (m_font) m_font->Release();
  if (m_mouseIcon) m_mouseIcon->Release();
}

void* CGlobeView::InterfaceFor(REFIID iid) {
  if (iid == IGlobeView::iid || iid == IDispatch::iid || iid == IGlobeView2::iid) return static_cast<IGlobeView2*>(this);
  return nullptr;
}

void CGlobeView::ResetDefaults() {
  GlobeProperties& p = m_globe->properties;
  m_tabStop = m_borderVisible = m_enabled = true;
  p.centralLatitude = p.centralLongitude = 0.0;
  p.zoomFactor = 1.0;
  m_backStyle = orbOpaque;
  p.drawWidth = 1;
  p.appearance3D = true;
  p.backColor = p.foreColor = 0;
  m_mousePointer = orbDefault;
  p.waterColor = 0xFF0000;
  p.landColor = 0x00FF00;
  p.gridColor = 0xFFFFFF;
  p.stateBorderColor = 0xFF00FF;
  p.nationalBorderColor = 0x0000FF;
  p.alignment = orbLeftJustify;
}

void CGlobeView::RequestRepaint() {
  if (m_window) InvalidateRect(m_window, nullptr, TRUE);
}

#define ORBVIEW_GET(value) \
  if (!out) return E_POINTER; \
  *out = (value);          \
  return S_OK

HRESULT CGlobeView::put_BackColor(OLE_COLOR clr) {
  m_globe->properties.backColor = clr;
  m_globe->paletteChanged = true;
  RequestRepaint();
  return S_OK;
}
HRESULT CGlobeView::get_BackColor(OLE_COLOR* out) { ORBVIEW_GET(m_globe->properties.backColor); }
HRESULT CGlobeView::put_BackStyle(LONG style) {
  if (style < 0 || style > 1) return E_INVALIDARG;
  m_backStyle = style;
  return S_OK;
}
HRESULT CGlobeView::get_BackStyle(LONG* out) {
  *out = m_backStyle;
  return S_OK;
}
HRESULT CGlobeView::put_DrawWidth(LONG width) {
  m_globe->properties.drawWidth = width;
  m_globe->penChanged = true;
  return S_OK;
}
HRESULT CGlobeView::get_DrawWidth(LONG* out) { ORBVIEW_GET(m_globe->properties.drawWidth); }

HRESULT CGlobeView::PutObject(IDispatch*& slot, IDispatch* value) {
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
  RequestRepaint();
  return S_OK;
}
HRESULT CGlobeView::GetObject(IDispatch* slot, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = slot;
  if (slot) slot->AddRef();
  return S_OK;
}
HRESULT CGlobeView::putref_Font(IDispatch* font) { return PutObject(m_font, font); }
HRESULT CGlobeView::put_Font(IDispatch* font) { return PutObject(m_font, font); }
HRESULT CGlobeView::get_Font(IDispatch** out) { return GetObject(m_font, out); }
HRESULT CGlobeView::put_ForeColor(OLE_COLOR clr) {
  m_globe->properties.foreColor = clr;
  m_globe->penChanged = true;
  return S_OK;
}
HRESULT CGlobeView::get_ForeColor(OLE_COLOR* out) { ORBVIEW_GET(m_globe->properties.foreColor); }
HRESULT CGlobeView::put_Enabled(VARIANT_BOOL v) {
  m_enabled = LowWord(v);
  return S_OK;
}
HRESULT CGlobeView::get_Enabled(VARIANT_BOOL* out) {
  *out = AsBool(m_enabled);
  return S_OK;
}
HRESULT CGlobeView::get_Window(LONG* out) { ORBVIEW_GET(HandleAsLong(m_window)); }
HRESULT CGlobeView::put_TabStop(VARIANT_BOOL v) {
  m_tabStop = LowWord(v);
  return S_OK;
}
HRESULT CGlobeView::get_TabStop(VARIANT_BOOL* out) {
  *out = AsBool(m_tabStop);
  return S_OK;
}
HRESULT CGlobeView::put_BorderVisible(VARIANT_BOOL v) {
  m_borderVisible = LowWord(v);
  return S_OK;
}
HRESULT CGlobeView::get_BorderVisible(VARIANT_BOOL* out) {
  *out = AsBool(m_borderVisible);
  return S_OK;
}
HRESULT CGlobeView::put_Appearance(LONG appearance) {
  if (appearance < 0 || appearance > 1) return E_INVALIDARG;
  m_globe->properties.appearance3D = appearance == orb3D;
  return S_OK;
}
HRESULT CGlobeView::get_Appearance(LONG* out) {
  *out = m_globe->properties.appearance3D ? orb3D : orbFlat;
  return S_OK;
}
HRESULT CGlobeView::put_MousePointer(LONG pointer) {
  if ((pointer < 0 || pointer > 15) && pointer != orbCustom) return E_INVALIDARG;
  m_mousePointer = pointer;
  // A custom pointer without a picture keeps the cursor it had.
  if (pointer != orbCustom)
    m_cursor = LoadCursor(nullptr, reinterpret_cast<LPCWSTR>(CursorResource(pointer)));
  return S_OK;
}
HRESULT CGlobeView::get_MousePointer(LONG* out) {
  *out = m_mousePointer;
  return S_OK;
}
HRESULT CGlobeView::putref_MouseIcon(IDispatch* icon) { return PutObject(m_mouseIcon, icon); }
HRESULT CGlobeView::put_MouseIcon(IDispatch* icon) { return PutObject(m_mouseIcon, icon); }
HRESULT CGlobeView::get_MouseIcon(IDispatch** out) { return GetObject(m_mouseIcon, out); }

#define ORBVIEW_VIEW_PROPERTY(Name, field, store)      \
  HRESULT CGlobeView::get_##Name(double* pVal) {       \
    *pVal = m_globe->properties.field;                 \
    return S_OK;                                       \
  }                                                    \
  HRESULT CGlobeView::put_##Name(double newVal) {      \
    m_globe->properties.field = (store);               \
    m_globe->rebuild = true;                           \
    RequestRepaint();                                  \
    return S_OK;                                       \
  }
ORBVIEW_VIEW_PROPERTY(CentralLatitude, centralLatitude, newVal)
ORBVIEW_VIEW_PROPERTY(CentralLongitude, centralLongitude, newVal)
ORBVIEW_VIEW_PROPERTY(ZoomFactor, zoomFactor, newVal < 0.1 ? 0.1 : newVal)

#define ORBVIEW_COLOUR_PROPERTY(Name, field)             \
  HRESULT CGlobeView::get_##Name(OLE_COLOR* pVal) {      \
    *pVal = m_globe->properties.field;                   \
    return S_OK;                                         \
  }                                                      \
  HRESULT CGlobeView::put_##Name(OLE_COLOR newVal) {     \
    m_globe->properties.field = newVal;                  \
    m_globe->paletteChanged = true;                      \
    RequestRepaint();                                    \
    return S_OK;                                         \
  }
ORBVIEW_COLOUR_PROPERTY(WaterColor, waterColor)
ORBVIEW_COLOUR_PROPERTY(LandColor, landColor)
ORBVIEW_COLOUR_PROPERTY(GridColor, gridColor)
ORBVIEW_COLOUR_PROPERTY(NationalBorderColor, nationalBorderColor)
ORBVIEW_COLOUR_PROPERTY(StateBorderColor, stateBorderColor)

#define ORBVIEW_SHOW_PROPERTY(Name, field)              \
  HRESULT CGlobeView::get_##Name(LONG* out) {           \
    ORBVIEW_GET(m_globe->properties.field ? 1 : 0);     \
  }                                                     \
  HRESULT CGlobeView::put_##Name(LONG newVal) {         \
    m_globe->properties.field = newVal != 0;            \
    m_globe->rebuild = true;                            \
    RequestRepaint();                                   \
    return S_OK;                                        \
  }
ORBVIEW_SHOW_PROPERTY(ShowRivers, showRivers)
ORBVIEW_SHOW_PROPERTY(ShowNationalBorders, showNationalBorders)
ORBVIEW_SHOW_PROPERTY(ShowStateBorders, showStateBorders)

HRESULT CGlobeView::DrawGeodesicLine(double lat1, double lon1, double lat2, double lon2) {
  m_globe->DrawGeodesicLine(lat1, lon1, lat2, lon2);
  return S_OK;
}
HRESULT CGlobeView::DrawMeridianLine(double lat1, double lon1, double lat2) {
  m_globe->DrawMeridianLine(lat1, lon1, lat2);
  return S_OK;
}
HRESULT CGlobeView::DrawParallelLine(double lat1, double lon1, double lon2) {
  m_globe->DrawParallelLine(lat1, lon1, lon2);
  return S_OK;
}
HRESULT CGlobeView::DrawAreaRectangle(double lat1, double lon1, double lat2, double lon2) {
  m_globe->DrawAreaRectangle(lat1, lon1, lat2, lon2);
  return S_OK;
}
HRESULT CGlobeView::Repaint() {
  RequestRepaint();
  return S_OK;
}
HRESULT CGlobeView::ZoomToAreaRectangle(double lat1, double lon1, double lat2, double lon2) {
  const bool before = m_globe->rebuild;
  m_globe->rebuild = false;
  m_globe->ZoomToAreaRectangle(lat1, lon1, lat2, lon2);
  if (m_globe->rebuild) RequestRepaint();
  m_globe->rebuild = m_globe->rebuild || before;
  return S_OK;
}
HRESULT CGlobeView::get_hDC(LONG* pVal) {
  *pVal = HandleAsLong(m_globe->PaintDC());
  return S_OK;
}
HRESULT CGlobeView::DrawText(BSTR text, double latitude, double longitude) {
  m_globe->DrawText(text ? std::u16string(text, SysStringLen(text)) : std::u16string(), latitude, longitude);
  return S_OK;
}
HRESULT CGlobeView::get_Alignment(LONG* pVal) {
  *pVal = m_globe->properties.alignment;
  return S_OK;
}
HRESULT CGlobeView::put_Alignment(LONG newVal) {
  if (newVal < 0 || newVal > 2) return E_INVALIDARG;
  m_globe->properties.alignment = newVal;
  return S_OK;
}

// ---- IDispatch by member id ----------------------------------------------------------------------

namespace {

CGlobeView* Self(void* object) { return static_cast<CGlobeView*>(object); }

template <class T, HRESULT (CGlobeView::*Get)(T*)>
HRESULT GetHandler(void* object, com::DispatchCall& call) {
  T value{};
  const HRESULT hr = (Self(object)->*Get)(&value);
  if (SUCCEEDED(hr)) {
    VARIANT& r = call.Result();
    if constexpr (std::is_same_v<T, double>) {
      r.vt = VT_R8;
      r.dblVal = value;
    } else if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
      r.vt = VT_BOOL;
      r.boolVal = value;
    } else if constexpr (std::is_same_v<T, IDispatch*>) {
      r.vt = VT_DISPATCH;
      r.pdispVal = value;
    } else {
      r.vt = VT_I4;
      r.lVal = static_cast<LONG>(value);
    }
  }
  return hr;
}

template <class T, HRESULT (CGlobeView::*Get)(T*), HRESULT (CGlobeView::*Put)(T)>
HRESULT PropertyHandler(void* object, com::DispatchCall& call) {
  if (call.Kind() == DISPATCH_PROPERTYGET) return GetHandler<T, Get>(object, call);
  const VARIANT& v = call.PutValue();
  if constexpr (std::is_same_v<T, double>) {
    return (Self(object)->*Put)(v.dblVal);
  } else if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
    return (Self(object)->*Put)(v.boolVal);
  } else if constexpr (std::is_same_v<T, IDispatch*>) {
    return (Self(object)->*Put)(v.pdispVal);
  } else {
    return (Self(object)->*Put)(static_cast<T>(v.lVal));
  }
}

constexpr WORD kGetPut = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;

#define ORBVIEW_MEMBER(Name, memid, vt, T) \
  {.name = u## #Name, .id = memid, .kinds = kGetPut, .result = vt, \
   .call = &PropertyHandler<T, &CGlobeView::get_##Name, &CGlobeView::put_##Name>}
#define ORBVIEW_READ_ONLY(Name, memid, vt, T) \
  {.name = u## #Name, .id = memid, .kinds = DISPATCH_PROPERTYGET, .result = vt, \
   .call = &GetHandler<T, &CGlobeView::get_##Name>}

const com::DispatchMember kMembers[] = {
    ORBVIEW_MEMBER(BackColor, -501, VT_I4, OLE_COLOR),
    ORBVIEW_MEMBER(BackStyle, -502, VT_I4, LONG),
    ORBVIEW_MEMBER(DrawWidth, -509, VT_I4, LONG),
    ORBVIEW_MEMBER(Font, -512, VT_DISPATCH, IDispatch*),
    ORBVIEW_MEMBER(ForeColor, -513, VT_I4, OLE_COLOR),
    ORBVIEW_MEMBER(Enabled, -514, VT_BOOL, VARIANT_BOOL),
    ORBVIEW_READ_ONLY(Window, -515, VT_I4, LONG),
    ORBVIEW_MEMBER(TabStop, -516, VT_BOOL, VARIANT_BOOL),
    ORBVIEW_MEMBER(BorderVisible, -519, VT_BOOL, VARIANT_BOOL),
    ORBVIEW_MEMBER(Appearance, -520, VT_I4, LONG),
    ORBVIEW_MEMBER(MousePointer, -521, VT_I4, LONG),
    ORBVIEW_MEMBER(MouseIcon, -522, VT_DISPATCH, IDispatch*),
    ORBVIEW_MEMBER(CentralLatitude, 1, VT_R8, double),
    ORBVIEW_MEMBER(CentralLongitude, 2, VT_R8, double),
    ORBVIEW_MEMBER(ZoomFactor, 3, VT_R8, double),
    ORBVIEW_MEMBER(WaterColor, 4, VT_I4, OLE_COLOR),
    ORBVIEW_MEMBER(LandColor, 5, VT_I4, OLE_COLOR),
    ORBVIEW_MEMBER(GridColor, 6, VT_I4, OLE_COLOR),
    {.name = u"DrawGeodesicLine", .id = 7, .parameters = {VT_R8, VT_R8, VT_R8, VT_R8},
     .call = [](void* o, com::DispatchCall& c) {
       return Self(o)->DrawGeodesicLine(c.Double(0), c.Double(1), c.Double(2), c.Double(3));
     }},
    {.name = u"DrawMeridianLine", .id = 8, .parameters = {VT_R8, VT_R8, VT_R8},
     .call = [](void* o, com::DispatchCall& c) { return Self(o)->DrawMeridianLine(c.Double(0), c.Double(1), c.Double(2)); }},
    {.name = u"DrawParallelLine", .id = 9, .parameters = {VT_R8, VT_R8, VT_R8},
     .call = [](void* o, com::DispatchCall& c) { return Self(o)->DrawParallelLine(c.Double(0), c.Double(1), c.Double(2)); }},
    {.name = u"DrawAreaRectangle", .id = 10, .parameters = {VT_R8, VT_R8, VT_R8, VT_R8},
     .call = [](void* o, com::DispatchCall& c) {
       return Self(o)->DrawAreaRectangle(c.Double(0), c.Double(1), c.Double(2), c.Double(3));
     }},
    {.name = u"Repaint", .id = 11, .call = [](void* o, com::DispatchCall&) { return Self(o)->Repaint(); }},
    {.name = u"ZoomToAreaRectangle", .id = 12, .parameters = {VT_R8, VT_R8, VT_R8, VT_R8},
     .call = [](void* o, com::DispatchCall& c) {
       return Self(o)->ZoomToAreaRectangle(c.Double(0), c.Double(1), c.Double(2), c.Double(3));
     }},
    ORBVIEW_READ_ONLY(hDC, 13, VT_I4, LONG),
    {.name = u"DrawText", .id = 14, .parameters = {VT_BSTR, VT_R8, VT_R8},
     .call = [](void* o, com::DispatchCall& c) { return Self(o)->DrawText(c.Bstr(0), c.Double(1), c.Double(2)); }},
    ORBVIEW_MEMBER(Alignment, 15, VT_I4, LONG),
    ORBVIEW_MEMBER(NationalBorderColor, 16, VT_I4, OLE_COLOR),
    ORBVIEW_MEMBER(StateBorderColor, 17, VT_I4, OLE_COLOR),
    ORBVIEW_MEMBER(ShowRivers, 18, VT_I4, LONG),
    ORBVIEW_MEMBER(ShowNationalBorders, 19, VT_I4, LONG),
    ORBVIEW_MEMBER(ShowStateBorders, 20, VT_I4, LONG),
};
const com::DispatchTable kTable{kMembers};

}  // namespace

const com::DispatchTable& CGlobeView::DispatchTableFor() const { return kTable; }

HRESULT CreateGlobeView(IUnknown* outer, REFIID riid, void** object) {
  return com::CreateComObject<CGlobeView>(outer, riid, object);
}

}  // namespace marvek::orbview
