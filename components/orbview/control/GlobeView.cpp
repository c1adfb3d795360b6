/*
 * Implements the globe control on top of Globe, which holds most of the properties and does the
 * drawing. A property setter stores its value, marks in Globe what has to be renewed (palette, pen
 * or whole picture) and in many cases asks for a repaint. Late-bound callers reach the same
 * getters and setters through the member table and its handler templates. Window messages go
 * through OnMessage to the input handler, whose events return through the event source to the
 * connected sinks. The tables for dispatch, type information and the property map share one set of
 * member ids, so a change to an id must be made in all of them.
 */
#include "components/orbview/control/GlobeView.h"

#include <cstdint>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/control/StandardFont.h"
#include "platform/control/StandardPicture.h"
#include "platform/control/Streams.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace marvek::orbview {
namespace {

// Any nonzero value counts as true, so a caller passing 1 instead of VARIANT_TRUE (-1) is
// understood too.
bool LowWord(VARIANT_BOOL v) { return (static_cast<std::uint16_t>(v) & 0xFFFFu) != 0; }
// True must be -1, all bits set: in languages whose Not works bitwise, Not 1 would be -2 and still
// true.
VARIANT_BOOL AsBool(bool b) { return b ? VARIANT_BOOL(-1) : VARIANT_BOOL(0); }

// A handle as the interfaces' 32-bit long carries it.
LONG HandleAsLong(const void* handle) { return static_cast<LONG>(reinterpret_cast<std::intptr_t>(handle)); }

// The system cursor of a MousePointer value; 0 for a value without one.
std::uintptr_t CursorResource(LONG pointer) {
  // The numbers are the ordinals of the system cursors. Icon (4) shares the arrow and SizeAll (15)
  // shares the cursor of Size (5). Custom (99) would give 0, but put_MousePointer does not look it
  // up here.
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

// The input handler keeps references to the Globe and to the event source, so both must be
// constructed before it. Members are constructed in the order of their declaration in the class,
// whatever the order of this list.
CGlobeView::CGlobeView()
    : m_globe(std::make_unique<Globe>()),
      m_eventSource(
          [this] {
            DispatchGlobeEvents::Sinks sinks;
            // Each sink was asked for the event interface when it connected: a dispatch interface.
            for (const com::ComPtr<IUnknown>& sink : m_events.Sinks()) {
              IDispatch* dispatch = static_cast<IDispatch*>(sink.Get());
              // Attach takes over a reference without adding one, so it is added first. Each sink
              // then stays alive while the event runs, even if it disconnects in its handler.
              dispatch->AddRef();
              sinks.push_back(com::ComPtr<IDispatch>::Attach(dispatch));
            }
            return sinks;
          },
          [this](bool take) { RequestFocus(take); }),
      m_input(*m_globe, m_eventSource) {
  SetConnectionPoints({&m_events, &m_notify});
  // BeginLoad does not set defaults, so a control that is loaded starts from the values set here.
  ResetDefaults();
  m_globe->onPaint = [this] { m_eventSource.Paint(); };
}

CGlobeView::~CGlobeView() {
  // The window's last messages still reach this control.
  if (HWND window = ControlWindow()) DestroyWindow(window);
  // The font and icon slots are raw pointers that own one reference each, taken in PutObject.
  if (m_font) m_font->Release();
  if (m_mouseIcon) m_mouseIcon->Release();
}

// Finds the pointer for an interface id and adds no reference itself; null means that the
// interface is not offered. The control's and the persistence interfaces are looked up through the
// base classes' own functions.
void* CGlobeView::InterfaceFor(REFIID iid) {
  // One pointer answers all three ids, because IGlobeView2 extends IGlobeView, which extends
  // IDispatch, so their vtables begin alike.
  if (iid == IGlobeView::iid || iid == IDispatch::iid || iid == IGlobeView2::iid) return static_cast<IGlobeView2*>(this);
  if (void* control = ControlInterfaceFor(iid)) return control;
  if (void* persist = PersistInterfaceFor(iid)) return persist;
  if (iid == ISupportErrorInfo::iid) return static_cast<ISupportErrorInfo*>(this);
  if (iid == IConnectionPointContainer::iid) return static_cast<IConnectionPointContainer*>(this);
  if (iid == IProvideClassInfo::iid || iid == IProvideClassInfo2::iid) return static_cast<IProvideClassInfo2*>(this);
  return nullptr;
}

// Only the first interface is reported as giving rich error information; IGlobeView2 gets S_FALSE.
HRESULT CGlobeView::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IGlobeView::iid ? S_OK : S_FALSE; }

// A control is initialised once, either as new or by loading. Whichever comes second, and any
// repeat, gets E_UNEXPECTED and changes nothing.
HRESULT CGlobeView::BeginInitNew() {
  if (m_initialised) return E_UNEXPECTED;
  ResetDefaults();
  m_initialised = true;
  return S_OK;
}

// The flag is set as loading begins, so a BeginInitNew that follows is refused and cannot
// overwrite loaded values with defaults.
HRESULT CGlobeView::BeginLoad() {
  if (m_initialised) return E_UNEXPECTED;
  m_initialised = true;
  return S_OK;
}

// Colours are in 0x00BBGGRR order: 0xFF0000 is blue water, 0x00FF00 green land, 0xFFFFFF a white
// grid, 0xFF00FF magenta state borders and 0x0000FF red national borders.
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

// Setters do not draw; they report a changed view through the base class.
void CGlobeView::RequestRepaint() { FireViewChange(); }

// Expands to several statements ending in a return, so it has to be the whole body of a getter
// whose parameter is named out. The value is evaluated only after the null check.
#define ORBVIEW_GET(value) \
  if (!out) return E_POINTER; \
  *out = (value);          \
  return S_OK

HRESULT CGlobeView::put_BackColor(OLE_COLOR clr) {
  m_globe->properties.backColor = clr;
  // The flag is raised before the repaint is requested, so a drawing that follows at once already
  // sees it.
  m_globe->paletteChanged = true;
  RequestRepaint();
  return S_OK;
}
HRESULT CGlobeView::get_BackColor(OLE_COLOR* out) { ORBVIEW_GET(m_globe->properties.backColor); }
// Only stores the style. It matters when the window is created and when the container's back
// colour changes, where a transparent globe takes over that colour.
HRESULT CGlobeView::put_BackStyle(LONG style) {
  if (style < 0 || style > 1) return E_INVALIDARG;
  m_backStyle = style;
  return S_OK;
}
HRESULT CGlobeView::get_BackStyle(LONG* out) {
  *out = m_backStyle;
  return S_OK;
}
// Marks the pen as changed but requests no repaint, as put_ForeColor does: the new pen is for what
// is drawn from now on.
HRESULT CGlobeView::put_DrawWidth(LONG width) {
  m_globe->properties.drawWidth = width;
  m_globe->penChanged = true;
  return S_OK;
}
HRESULT CGlobeView::get_DrawWidth(LONG* out) { ORBVIEW_GET(m_globe->properties.drawWidth); }

// Shared setter for the font and the mouse icon. The property-change sinks are asked first, and a
// refusal returns S_FALSE with the slot untouched. After the exchange the control is marked as
// modified, and the sinks, the view and the data clients are told, in that order, so all of them
// find the new object in place. A null value empties the slot.
HRESULT CGlobeView::PutObject(DISPID id, IDispatch*& slot, IDispatch* value) {
  if (!control::RequestEdit(m_notify, id)) return S_FALSE;
  // The new reference is taken before the old one is released: if the same object is put again and
  // the slot holds its last reference, releasing first would destroy it.
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
  SetDirty(true);
  control::Changed(m_notify, id);
  RequestRepaint();
  SendOnDataChange();
  return S_OK;
}
// An empty slot is a success with a null result. Otherwise the caller receives a reference of its
// own and must release it.
HRESULT CGlobeView::GetObject(IDispatch* slot, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = slot;
  if (slot) slot->AddRef();
  return S_OK;
}
// Keeps the caller's own font object, so later changes to that object affect the control's font as
// well.
HRESULT CGlobeView::putref_Font(IDispatch* font) { return PutObject(-512, m_font, font); }
HRESULT CGlobeView::put_Font(IDispatch* font) {
  // A copy of the font; what is not a font is stored as given.
  com::ComPtr<IFont> original, copy;
  com::ComPtr<IDispatch> clone;
  // Each step runs only if the one before succeeded; if any fails, clone stays null and the given
  // object is stored instead.
  if (font && SUCCEEDED(font->QueryInterface(IFont::iid, original.PutVoid())) && SUCCEEDED(original->Clone(copy.Put())))
    copy->QueryInterface(IDispatch::iid, clone.PutVoid());
  // PutObject adds its own reference, so the copy survives the release of the local pointers on
  // return.
  return PutObject(-512, m_font, clone ? clone.Get() : font);
}
HRESULT CGlobeView::get_Font(IDispatch** out) { return GetObject(m_font, out); }
HRESULT CGlobeView::put_ForeColor(OLE_COLOR clr) {
  m_globe->properties.foreColor = clr;
  m_globe->penChanged = true;
  return S_OK;
}
HRESULT CGlobeView::get_ForeColor(OLE_COLOR* out) { ORBVIEW_GET(m_globe->properties.foreColor); }
// Does not disable the window itself; the flag is read at each message, and the input handler then
// suppresses the events.
HRESULT CGlobeView::put_Enabled(VARIANT_BOOL v) {
  m_enabled = LowWord(v);
  return S_OK;
}
HRESULT CGlobeView::get_Enabled(VARIANT_BOOL* out) {
  *out = AsBool(m_enabled);
  return S_OK;
}
// Windows handles have only 32 significant bits, also in 64-bit processes, so the narrowing loses
// nothing; a 64-bit client gets the handle back by sign extension.
HRESULT CGlobeView::get_Window(LONG* out) { ORBVIEW_GET(HandleAsLong(ControlWindow())); }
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
// Any value but 0 or 1 is refused. The choice also decides between a plain and a sunken border,
// which is fixed when the window is created.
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
  // Accepts 0 to 15 and 99; 16, for example, is refused before anything is stored, so the old
  // pointer and cursor remain.
  if ((pointer < 0 || pointer > 15) && pointer != orbCustom) return E_INVALIDARG;
  m_mousePointer = pointer;
  if (pointer != orbCustom) {
    // With a null module the ordinal names a system cursor. Such cursors are shared, so the one
    // replaced needs no destroying.
    m_cursor = LoadCursor(nullptr, reinterpret_cast<LPCWSTR>(CursorResource(pointer)));
    return S_OK;
  }
  // The custom pointer is MouseIcon's picture; without one the cursor stays as it was.
  com::ComPtr<IPicture> picture;
  OLE_HANDLE handle = 0;
  if (m_mouseIcon && SUCCEEDED(m_mouseIcon->QueryInterface(IPicture::iid, picture.PutVoid())) &&
      SUCCEEDED(picture->get_Handle(&handle)) && handle)
    m_cursor = reinterpret_cast<HCURSOR>(handle);
  return S_OK;
}
HRESULT CGlobeView::get_MousePointer(LONG* out) {
  *out = m_mousePointer;
  return S_OK;
}
// Shares the caller's picture object, while put_MouseIcon tries to store an independent one.
HRESULT CGlobeView::putref_MouseIcon(IDispatch* icon) { return PutObject(-522, m_mouseIcon, icon); }
HRESULT CGlobeView::put_MouseIcon(IDispatch* icon) {
  // A copy of the picture, made by saving it and loading the bytes into a new one; what cannot be
  // copied so is stored as given.
  com::ComPtr<IPersistStream> original, copy;
  com::ComPtr<IStream> stream;
  com::ComPtr<IDispatch> copied;
  // The copy needs four things in turn: a picture that can be saved, a memory stream, a successful
  // save and an empty picture to load into. FALSE in Save leaves the original's modified state
  // alone.
  if (icon && SUCCEEDED(icon->QueryInterface(IPersistStream::iid, original.PutVoid())) &&
      SUCCEEDED(control::CreateMemoryStream(stream.Put())) && SUCCEEDED(original->Save(stream.Get(), FALSE)) &&
      SUCCEEDED(control::CreateStandardPicture(IPersistStream::iid, copy.PutVoid()))) {
    LARGE_INTEGER start{};
    // Saving leaves the stream position behind the last byte, so without going back to the start
    // the load would find no data.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(copy->Load(stream.Get()))) copy->QueryInterface(IDispatch::iid, copied.PutVoid());
  }
  return PutObject(-522, m_mouseIcon, copied ? copied.Get() : icon);
}
HRESULT CGlobeView::get_MouseIcon(IDispatch** out) { return GetObject(m_mouseIcon, out); }

// Generates the getter and setter of one view property; store is an expression on newVal, which
// lets a property limit its value. Each setter marks the picture for rebuilding, since a new
// centre or zoom moves everything in it.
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
// Latitude and longitude are stored as given. The zoom factor has a floor of 0.1, so 0.05, 0 and
// negative values all become 0.1, while 2.5 stays 2.5.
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
  // The drawing methods hand their coordinates straight to Globe. They request no repaint and
  // return S_OK whatever Globe does.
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
// Requests a repaint without setting a rebuild, palette or pen flag.
HRESULT CGlobeView::Repaint() {
  RequestRepaint();
  return S_OK;
}
// Uses Globe's rebuild flag to learn whether the zoom changed the view: the flag is cleared, the
// zoom runs, and only a flag raised again leads to a repaint. The earlier value is then merged
// back. If a rebuild was already pending and the zoom changes nothing, no repaint is requested,
// but the flag ends as true and the pending rebuild is not lost.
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
  // The length comes from the BSTR itself, so embedded zero characters are kept. A null BSTR is a
  // valid empty string.
  m_globe->DrawText(text ? std::u16string(text, SysStringLen(text)) : std::u16string(), latitude, longitude);
  return S_OK;
}
HRESULT CGlobeView::get_Alignment(LONG* pVal) {
  *pVal = m_globe->properties.alignment;
  return S_OK;
}
// Accepts the three alignments 0 to 2 and requests no repaint.
HRESULT CGlobeView::put_Alignment(LONG newVal) {
  if (newVal < 0 || newVal > 2) return E_INVALIDARG;
  m_globe->properties.alignment = newVal;
  return S_OK;
}

// ---- IDispatch by member id ----------------------------------------------------------------------

namespace {

// The cast from void* adjusts nothing, so the pointer must have been made from a CGlobeView*. One
// made from a base class could point to another place within the object.
CGlobeView* Self(void* object) { return static_cast<CGlobeView*>(object); }

// Adapts a getter to the table's call signature. The getter is a template argument, so each
// property has its own function, and the VARIANT type follows from T at compile time.
template <class T, HRESULT (CGlobeView::*Get)(T*)>
HRESULT GetHandler(void* object, com::DispatchCall& call) {
  T value{};
  const HRESULT hr = (Self(object)->*Get)(&value);
  // The result is written only on success; a failed getter leaves it alone and its HRESULT is
  // passed on.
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
      // The reference that the getter added moves into the result, so whoever clears that VARIANT
      // releases it.
      r.pdispVal = value;
    } else {
      // LONG and OLE_COLOR both travel as VT_I4. The system colour 0x80000005 appears as
      // -2147483643, and the cast in PropertyHandler restores the same bits.
      r.vt = VT_I4;
      r.lVal = static_cast<LONG>(value);
    }
  }
  return hr;
}

// Serves both directions of a property: a get goes to GetHandler, and every other kind of call is
// taken as a put. The put reads the union member that belongs to T without looking at vt, so the
// value must already have been converted to the type given in the table.
template <class T, HRESULT (CGlobeView::*Get)(T*), HRESULT (CGlobeView::*Put)(T)>
HRESULT PropertyHandler(void* object, com::DispatchCall& call) {
  if (call.Kind() == DISPATCH_PROPERTYGET) return GetHandler<T, Get>(object, call);
  const VARIANT& v = call.PutValue();
  if constexpr (std::is_same_v<T, double>) {
    return (Self(object)->*Put)(v.dblVal);
  } else if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
    return (Self(object)->*Put)(v.boolVal);
  } else if constexpr (std::is_same_v<T, IDispatch*>) {
    // For Font and MouseIcon this is the put_ method, so setting them by member id stores a copy
    // where possible, not the caller's object.
    return (Self(object)->*Put)(v.pdispVal);
  } else {
    return (Self(object)->*Put)(static_cast<T>(v.lVal));
  }
}

constexpr WORD kGetPut = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;

// Builds the member's name and both method names from one word, so that word must match the get_
// and put_ methods exactly. T must be the type these methods use, and vt its VARIANT counterpart.
#define ORBVIEW_MEMBER(Name, memid, vt, T, helpText) \
  {.name = u## #Name, .id = memid, .kinds = kGetPut, .result = vt, \
   .call = &PropertyHandler<T, &CGlobeView::get_##Name, &CGlobeView::put_##Name>, .help = helpText}
// Has no setter: only the get kind is declared, and the call goes directly to GetHandler.
#define ORBVIEW_READ_ONLY(Name, memid, vt, T, helpText) \
  {.name = u## #Name, .id = memid, .kinds = DISPATCH_PROPERTYGET, .result = vt, \
   .call = &GetHandler<T, &CGlobeView::get_##Name>, .help = helpText}

// The negative ids are the standard ones for stock properties, such as -501 for BackColor; the
// control's own members count up from 1. Clients may have ids compiled in, so an existing one must
// keep its meaning and new members need unused numbers.
const com::DispatchMember kMembers[] = {
    ORBVIEW_MEMBER(BackColor, -501, VT_I4, OLE_COLOR, u"Returns/sets the background color of the globe."),
    ORBVIEW_MEMBER(BackStyle, -502, VT_I4, LONG,
                   u"Returns/sets whether the background of the globe is transparent or opaque."),
    ORBVIEW_MEMBER(DrawWidth, -509, VT_I4, LONG,
                   u"Returns/sets the line width used for drawing graphics on the globe."),
    ORBVIEW_MEMBER(Font, -512, VT_DISPATCH, IDispatch*, u"Returns/sets the font used for drawing text on the globe."),
    ORBVIEW_MEMBER(ForeColor, -513, VT_I4, OLE_COLOR,
                   u"Returns/sets the foreground color used to draw text and graphics on the globe."),
    ORBVIEW_MEMBER(Enabled, -514, VT_BOOL, VARIANT_BOOL,
                   u"Returns/sets a flag that determines whether the globe can respond to user-generated events."),
    ORBVIEW_READ_ONLY(Window, -515, VT_I4, LONG, u"Returns a handle (from Microsoft Windows) to the globe's window."),
    ORBVIEW_MEMBER(TabStop, -516, VT_BOOL, VARIANT_BOOL,
                   u"Returns/sets a value indicating whether a user can use the TAB key to give the focus to the globe."),
    ORBVIEW_MEMBER(BorderVisible, -519, VT_BOOL, VARIANT_BOOL,
                   u"Returns/sets a flag that determines whether the globe border is visible."),
    ORBVIEW_MEMBER(Appearance, -520, VT_I4, LONG,
                   u"Returns/sets whether or not the globe is painted at run time with 3-D effects."),
    ORBVIEW_MEMBER(MousePointer, -521, VT_I4, LONG,
                   u"Returns/sets the type of mouse pointer displayed when over the globe."),
    ORBVIEW_MEMBER(MouseIcon, -522, VT_DISPATCH, IDispatch*, u"Returns/set a custom mouse icon."),
    ORBVIEW_MEMBER(CentralLatitude, 1, VT_R8, double,
                   u"Returns/sets the latitude position in radians where the globe is centered."),
    ORBVIEW_MEMBER(CentralLongitude, 2, VT_R8, double,
                   u"Returns/sets the longitude position in radians where the globe is centered."),
    ORBVIEW_MEMBER(ZoomFactor, 3, VT_R8, double, u"Returns/sets the zoom factor scale of the globe projection."),
    ORBVIEW_MEMBER(WaterColor, 4, VT_I4, OLE_COLOR, u"Returns/sets the water color used on the globe."),
    ORBVIEW_MEMBER(LandColor, 5, VT_I4, OLE_COLOR, u"Returns/sets the land color used on the globe."),
    ORBVIEW_MEMBER(GridColor, 6, VT_I4, OLE_COLOR,
                   u"Returns/sets the color of the parallel and meridian grid lines used on the globe."),
    {.name = u"DrawGeodesicLine", .id = 7, .parameters = {VT_R8, VT_R8, VT_R8, VT_R8},
     .call = [](void* o, com::DispatchCall& c) {
       // Arguments are indexed in their declared order, 0 being Latitude1, although IDispatch
       // delivers them reversed. The lambda captures nothing and receives the control as a void
       // pointer.
       return Self(o)->DrawGeodesicLine(c.Double(0), c.Double(1), c.Double(2), c.Double(3));
     },
     .help = u"Draws a geodesic line between two geographic positions.",
     .parameterNames = {u"Latitude1", u"Longitude1", u"Latitude2", u"Longitude2"}},
    {.name = u"DrawMeridianLine", .id = 8, .parameters = {VT_R8, VT_R8, VT_R8},
     .call = [](void* o, com::DispatchCall& c) { return Self(o)->DrawMeridianLine(c.Double(0), c.Double(1), c.Double(2)); },
     .help = u"Draws a meridian line between two geographic positions.",
     .parameterNames = {u"Latitude1", u"Longitude1", u"Latitude2"}},
    {.name = u"DrawParallelLine", .id = 9, .parameters = {VT_R8, VT_R8, VT_R8},
     .call = [](void* o, com::DispatchCall& c) { return Self(o)->DrawParallelLine(c.Double(0), c.Double(1), c.Double(2)); },
     .help = u"Draws a parallel line between two geographic positions.",
     .parameterNames = {u"Latitude1", u"Longitude1", u"Longitude2"}},
    {.name = u"DrawAreaRectangle", .id = 10, .parameters = {VT_R8, VT_R8, VT_R8, VT_R8},
     .call = [](void* o, com::DispatchCall& c) {
       return Self(o)->DrawAreaRectangle(c.Double(0), c.Double(1), c.Double(2), c.Double(3));
     },
     .help = u"Draws a rectangle enclosing an area on the globe using a pen with the current foreground color and draw width.",
     .parameterNames = {u"Latitude1", u"Longitude1", u"Latitude2", u"Longitude2"}},
    {.name = u"Repaint", .id = 11, .call = [](void* o, com::DispatchCall&) { return Self(o)->Repaint(); },
     .help = u"Forces the globe to be repainted."},
    {.name = u"ZoomToAreaRectangle", .id = 12, .parameters = {VT_R8, VT_R8, VT_R8, VT_R8},
     .call = [](void* o, com::DispatchCall& c) {
       return Self(o)->ZoomToAreaRectangle(c.Double(0), c.Double(1), c.Double(2), c.Double(3));
     },
     .help = u"Adjusts the zoom factor and center of the globe so that the given area rectangle takes full view in the window.",
     .parameterNames = {u"Latitude1", u"Longitude1", u"Latitude2", u"Longitude2"}},
    ORBVIEW_READ_ONLY(hDC, 13, VT_I4, LONG,
                   u"Returns a handle (from Microsoft Windows) to the globe's device context."),
    {.name = u"DrawText", .id = 14, .parameters = {VT_BSTR, VT_R8, VT_R8},
     .call = [](void* o, com::DispatchCall& c) { return Self(o)->DrawText(c.Bstr(0), c.Double(1), c.Double(2)); },
     .help = u"Draws the specified text on the globe.",
     .parameterNames = {u"Text", u"Latitude", u"Longitude"}},
    ORBVIEW_MEMBER(Alignment, 15, VT_I4, LONG, u"Returns/sets the alignment of text on the globe."),
    ORBVIEW_MEMBER(NationalBorderColor, 16, VT_I4, OLE_COLOR, u"property NationalBorderColor"),
    ORBVIEW_MEMBER(StateBorderColor, 17, VT_I4, OLE_COLOR, u"property StateBorderColor"),
    ORBVIEW_MEMBER(ShowRivers, 18, VT_I4, LONG, u"property ShowRivers"),
    ORBVIEW_MEMBER(ShowNationalBorders, 19, VT_I4, LONG, u"property ShowNationalBorders"),
    ORBVIEW_MEMBER(ShowStateBorders, 20, VT_I4, LONG, u"property ShowStateBorders"),
};
// Built from kMembers and therefore defined after it: objects at this level are initialised in the
// order of their definition.
const com::DispatchTable kTable{kMembers};

}  // namespace

// The type information of both interfaces refers to this same table, so late-bound clients see one
// set of members whichever interface they name.
const com::DispatchTable& CGlobeView::DispatchTableFor() const { return kTable; }

// The static is built at the first call and lives until the program ends, so its address can be
// handed out and stored in the class's interface list.
const com::InterfaceTypeInfo& CGlobeView::TypeInfoFor() {
  static const com::InterfaceTypeInfo type{.iid = IGlobeView2::iid, .name = u"IGlobeView2", .table = &kTable,
                                           .major = 1, .minor = 0, .help = u"IGlobeView2 Interface"};
  return type;
}

// Describes the class with IGlobeView as its default interface, the event interface as its default
// source, meaning one that the control calls and clients implement, and IGlobeView2 as an
// additional interface. All the parts are static because the returned description refers to them.
const com::CoclassTypeInfo& CGlobeView::ClassTypeInfoFor() {
  static const com::InterfaceTypeInfo first{.iid = IGlobeView::iid, .name = u"IGlobeView", .table = &kTable,
                                            .major = 1, .minor = 0, .help = u"IGlobeView Interface"};
  static const com::InterfaceTypeInfo events{.iid = DIID_DGlobeEvents, .name = u"DGlobeEvents", .major = 1,
                                             .minor = 0, .help = u"DGlobeEvents Interface"};
  static const com::ImplementedInterface interfaces[] = {
      {&first, IMPLTYPEFLAG_FDEFAULT},
      {&events, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
      {&TypeInfoFor(), 0},
  };
  static const com::CoclassTypeInfo type{.clsid = CLSID_GlobeView, .name = u"GlobeView", .interfaces = interfaces,
                                         .major = 1, .minor = 0, .help = u"GlobeView Class"};
  return type;
}

// Lists properties by name and id, with the object class and property page where one applies. The
// ids have to agree with those in kMembers. Window and hDC are absent, being handles of the
// running control.
const control::PropertyMap& CGlobeView::Map() {
  static const control::PropertyMapEntry entries[] = {
      {.name = u"BackColor", .id = -501, .page = &CLSID_StockColorPage},
      {.name = u"BackStyle", .id = -502},
      {.name = u"DrawWidth", .id = -509},
      {.name = u"Font", .id = -512, .objectClass = &CLSID_StdFont, .page = &CLSID_StockFontPage},
      {.name = u"ForeColor", .id = -513, .page = &CLSID_StockColorPage},
      {.name = u"Enabled", .id = -514},
      {.name = u"TabStop", .id = -516},
      {.name = u"BorderVisible", .id = -519},
      {.name = u"Appearance", .id = -520},
      {.name = u"MousePointer", .id = -521},
      {.name = u"MouseIcon", .id = -522, .objectClass = &CLSID_StdPicture, .page = &CLSID_StockPicturePage},
      {.name = u"CentralLatitude", .id = 1},
      {.name = u"CentralLongitude", .id = 2},
      {.name = u"ZoomFactor", .id = 3},
      {.name = u"WaterColor", .id = 4, .page = &CLSID_StockColorPage},
      {.name = u"LandColor", .id = 5, .page = &CLSID_StockColorPage},
      {.name = u"GridColor", .id = 6, .page = &CLSID_StockColorPage},
      {.name = u"Alignment", .id = 15},
  };
  static const control::PropertyMap map{entries, 0x0900};
  return map;
}

// ---- the window ------------------------------------------------------------------------------------

DWORD CGlobeView::ControlWindowStyle() const {
  // The border is read when the window is made: plain when flat, a sunken edge in 3-D.
  const bool plain = m_borderVisible && !m_globe->properties.appearance3D;
  // Adds to the base class's style, so the bits it needs are kept.
  return WindowedControl::ControlWindowStyle() | (plain ? WS_BORDER : 0);
}

// Complements ControlWindowStyle, so at most one border appears: visible and flat gives WS_BORDER,
// visible and 3-D gives WS_EX_CLIENTEDGE, and hidden gives neither.
DWORD CGlobeView::ControlWindowExStyle() const {
  return m_borderVisible && m_globe->properties.appearance3D ? WS_EX_CLIENTEDGE : 0;
}

// Handles only message map 0; for others it returns false at once, which leaves the message
// unhandled.
bool CGlobeView::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, int map) {
  if (map != 0) return false;
  switch (message) {
    case WM_CREATE: {
      // A transparent globe takes the container's back colour, silently.
      OLE_COLOR ambient = 0;
      // Writes the property directly instead of calling put_BackColor, so no view change is
      // reported while the window is still being created. Returning false lets creation continue
      // as usual.
      if (m_backStyle == orbTransparent && AmbientBackColor(ambient)) m_globe->properties.backColor = ambient;
      return false;
    }
    case WM_ERASEBKGND:
      result = 1;  // the paint covers the whole window
      return true;
    default: {
      // The state is copied for each message. If an event handler changes Enabled or TabStop, the
      // change takes effect from the next message.
      const InputState state{.enabled = m_enabled, .tabStop = m_tabStop, .cursor = m_cursor};
      return m_input.Handle(window, message, wParam, lParam, state, result);
    }
  }
}

// The font is asked for at each drawing, so a change inside the font object is picked up. Without
// a usable font Globe receives null. The handle belongs to the font object, which stock keeps
// alive until the drawing is done; it must not be deleted here.
void CGlobeView::OnDraw(HDC dc, const RECT& bounds) {
  HFONT font = nullptr;
  com::ComPtr<IFont> stock;
  if (m_font && SUCCEEDED(m_font->QueryInterface(IFont::iid, stock.PutVoid()))) stock->get_hFont(&font);
  m_globe->font = font;
  m_globe->Draw(dc, bounds);
}

void CGlobeView::OnWindowChanged(bool made) {
  // The device context is released while Globe still knows its window, because Windows needs the
  // window handle to release it; only then is the handle cleared.
  if (!made) m_globe->ReleaseWindowDC();
  m_globe->window = made ? ControlWindow() : nullptr;
}

void CGlobeView::OnAmbientChanged(DISPID id) {
  // The platform has no palettes: a palette change (-726, -1) has nothing to realise.
  if (id != DISPID_AMBIENT_BACKCOLOR || m_backStyle != orbTransparent) return;
  OLE_COLOR ambient = 0;
  // Unlike at window creation, the setter is used here, so the palette is marked and a repaint is
  // requested.
  if (AmbientBackColor(ambient)) put_BackColor(ambient);
}

// Only a VT_I4 value is accepted. In any other case colour keeps its old value and the result is
// false, so callers must test the result before using it.
bool CGlobeView::AmbientBackColor(OLE_COLOR& colour) const {
  VARIANT ambient;
  const bool read = SUCCEEDED(GetAmbient(DISPID_AMBIENT_BACKCOLOR, &ambient)) && ambient.vt == VT_I4;
  if (read) colour = static_cast<OLE_COLOR>(ambient.lVal);
  VariantClear(&ambient);
  return read;
}

void CGlobeView::RequestFocus(bool take) {
  HWND window = ControlWindow();
  if (!window) return;
  if (take) {
    // Activation can itself move the focus here, so the focus is checked afterwards and set only
    // if it is still elsewhere.
    if (!UIActive()) ActivateInPlace(true);
    if (GetFocus() != window) SetFocus(window);
  } else if (HWND parent = ::GetParent(window); parent && !IsChild(parent, GetFocus())) {
    SetFocus(parent);
  }
}

// Creates the control and returns the requested interface; outer is the controlling object when
// the control is aggregated, and null otherwise.
HRESULT CreateGlobeView(IUnknown* outer, REFIID riid, void** object) {
  return com::CreateComObject<CGlobeView>(outer, riid, object);
}

}  // namespace marvek::orbview
