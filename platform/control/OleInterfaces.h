/*
 * Declares the COM interfaces through which a control and its container talk, as abstract structs
 * that each carry their identifier in `iid`. The container implements the site interfaces and the
 * control the object, view, data and activation ones, so calls run both ways. Usually the
 * container gives the control a site with SetClientSite and then calls DoVerb, and the control
 * asks that site for leave and for its rectangles before it shows a window. The order of the
 * virtual methods is the order of the vtable slots, so moving or inserting one breaks callers
 * built against the old order.
 */
#pragma once
// The interfaces between a windowed control and its container, with their identifiers: the
// client, in-place and control sites, the control's object, in-place, view, data and quick
// activation interfaces. Members the framework does not serve answer E_NOTIMPL where it
// implements them.

#include "platform/control/Colors.h"
#include "platform/control/ControlInterfaces.h"
#include "platform/ui/WinUser.h"

// The codes from 0x80000000 up have the severity bit set and so are failures to FAILED().
inline constexpr HRESULT OLE_E_NOCONNECTION = MakeHResult(0x80040004);
inline constexpr HRESULT OLE_E_NOT_INPLACEACTIVE = MakeHResult(0x80040010);
// A success code: SUCCEEDED() is true for it, so a caller has to compare the value to learn that
// the verb was not known. OLEOBJ_E_NOVERBS has the same low bits, 0x0180, but with the failure
// bit.
inline constexpr HRESULT OLEOBJ_S_INVALIDVERB = 0x00040180;
inline constexpr HRESULT OLEOBJ_E_NOVERBS = MakeHResult(0x80040180);
// Also a success code: the object leaves the answer, such as its verbs or its user type name, to
// be read from the registry.
inline constexpr HRESULT OLE_S_USEREG = 0x00040000;
inline constexpr HRESULT DV_E_FORMATETC = MakeHResult(0x80040064);
inline constexpr HRESULT DV_E_DVASPECT = MakeHResult(0x8004006B);

// Verbs.
inline constexpr LONG OLEIVERB_PRIMARY = 0;
// Negative numbers are the predefined verbs; by OLE's convention the verbs an object defines
// itself count up from 0.
inline constexpr LONG OLEIVERB_SHOW = -1;
inline constexpr LONG OLEIVERB_OPEN = -2;
inline constexpr LONG OLEIVERB_HIDE = -3;
// UI activation goes further than OLEIVERB_INPLACEACTIVATE: the control also becomes the active
// one and takes the focus, where in-place activation just gives it its window.
inline constexpr LONG OLEIVERB_UIACTIVATE = -4;
inline constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
inline constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;
inline constexpr LONG OLEIVERB_PROPERTIES = -7;

// Aspects are single bits, so a mask can name several: opaque and transparent together are 16 + 32
// = 48. SetAdvise takes such a mask as `aspects`.
inline constexpr DWORD DVASPECT_CONTENT = 1;
inline constexpr DWORD DVASPECT_OPAQUE = 16;
inline constexpr DWORD DVASPECT_TRANSPARENT = 32;
// The values for GetUserType's `form`; they are plain numbers and not bits to combine.
inline constexpr DWORD USERCLASSTYPE_FULL = 1;
inline constexpr DWORD USERCLASSTYPE_SHORT = 2;
inline constexpr DWORD USERCLASSTYPE_APPNAME = 3;
inline constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
inline constexpr DWORD OLECLOSE_NOSAVE = 1;
// Bits for GetViewStatus: an opaque view with a solid background answers 1 + 2 = 3.
inline constexpr DWORD VIEWSTATUS_OPAQUE = 1;
inline constexpr DWORD VIEWSTATUS_SOLIDBKGND = 2;

// The modifier keys a control passes to its site with a key message.
inline constexpr DWORD KEYMOD_SHIFT = 1;
// The modifiers are bits to be ORed: Shift with Control is 1 + 2 = 3.
inline constexpr DWORD KEYMOD_CONTROL = 2;
inline constexpr DWORD KEYMOD_ALT = 4;

// Ambient properties a container offers through its site's IDispatch.
inline constexpr DISPID DISPID_AMBIENT_BACKCOLOR = -701;
inline constexpr DISPID DISPID_AMBIENT_LOCALEID = -705;
inline constexpr DISPID DISPID_AMBIENT_USERMODE = -709;
inline constexpr DISPID DISPID_AMBIENT_PALETTE = -726;
// OnAmbientPropertyChange's "any of them may have changed".
inline constexpr DISPID DISPID_UNKNOWN_AMBIENTS = -1;

// By OLE's convention an extent is in HIMETRIC, hundredths of a millimetre, and not in pixels:
// 2540 is one inch, which is 96 pixels at 96 dpi.
struct SIZEL {
  LONG cx = 0;
  LONG cy = 0;
};
using RECTL = RECT;

struct FORMATETC {
  WORD cfFormat = 0;
  void* ptd = nullptr;
  DWORD dwAspect = DVASPECT_CONTENT;
  // -1 asks for the whole of the data and not for one page or part.
  LONG lindex = -1;
  // A mask of the storage kinds the caller accepts. The default 0 names none, so a request has to
  // set it.
  DWORD tymed = 0;
};
struct STGMEDIUM {
  DWORD tymed = 0;
  void* handle = nullptr;
  // Decides who frees the medium under OLE's rules: when null, the receiver frees the handle
  // according to `tymed`; otherwise the receiver releases this object, which does it.
  IUnknown* pUnkForRelease = nullptr;
};
// These types are only declared, which is enough for pointers to them in the signatures below;
// nothing can be called through them.
struct IEnumSTATDATA;  // not served
struct IEnumFORMATETC;  // not served
struct IEnumOLEVERB;    // not served
struct IOleContainer;   // not served
struct IMoniker;        // not served

// The notifications return nothing, so a sink has no way to report a failure to the sender.
struct IAdviseSink : IUnknown {
  static constexpr IID iid = MakeGuid("0000010F-0000-0000-C000-000000000046");
  virtual void OnDataChange(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual void OnViewChange(DWORD aspect, LONG index) = 0;
  virtual void OnRename(IMoniker* moniker) = 0;
  virtual void OnSave() = 0;
  virtual void OnClose() = 0;

 protected:
  // Protected and not virtual, so `delete` through an interface pointer does not compile and the
  // lifetime stays with AddRef and Release. The other interfaces here do the same.
  ~IAdviseSink() = default;
};

struct IOleClientSite : IUnknown {
  static constexpr IID iid = MakeGuid("00000118-0000-0000-C000-000000000046");
  virtual HRESULT SaveObject() = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) = 0;
  virtual HRESULT GetContainer(IOleContainer** container) = 0;
  virtual HRESULT ShowObject() = 0;
  virtual HRESULT OnShowWindow(BOOL show) = 0;
  virtual HRESULT RequestNewObjectLayout() = 0;

 protected:
  ~IOleClientSite() = default;
};

// Base of the in-place interfaces on both sides. It is inherited without `virtual`, so a class
// with both IOleInPlaceObject and IOleInPlaceActiveObject holds two IOleWindow parts and must cast
// through one of them to reach IOleWindow or IUnknown.
struct IOleWindow : IUnknown {
  static constexpr IID iid = MakeGuid("00000114-0000-0000-C000-000000000046");
  virtual HRESULT GetWindow(HWND* window) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL enter) = 0;

 protected:
  ~IOleWindow() = default;
};

// The container's side of in-place activation. GetWindowContext gives the position and clip
// rectangles in the container window's client coordinates (no frame or document window here).
struct IOleInPlaceSite : IOleWindow {
  static constexpr IID iid = MakeGuid("00000119-0000-0000-C000-000000000046");
  // S_FALSE is the refusal here, and it passes SUCCEEDED(), so the result has to be compared with
  // S_OK.
  virtual HRESULT CanInPlaceActivate() = 0;
  // Activation runs from CanInPlaceActivate over OnInPlaceActivate to OnUIActivate, and leaving
  // runs back through OnUIDeactivate to OnInPlaceDeactivate, so that the container can pair its
  // own setup and teardown.
  virtual HRESULT OnInPlaceActivate() = 0;
  virtual HRESULT OnUIActivate() = 0;
  virtual HRESULT GetWindowContext(RECT* position, RECT* clip) = 0;
  virtual HRESULT Scroll(SIZE extent) = 0;
  virtual HRESULT OnUIDeactivate(BOOL undoable) = 0;
  virtual HRESULT OnInPlaceDeactivate() = 0;
  virtual HRESULT DiscardUndoState() = 0;
  virtual HRESULT DeactivateAndUndo() = 0;
  // A request from the control: the container decides on the rectangle and answers through
  // IOleInPlaceObject::SetObjectRects.
  virtual HRESULT OnPosRectChange(const RECT* position) = 0;

 protected:
  ~IOleInPlaceSite() = default;
};

// What a container offers a control beyond in-place activation.
struct IOleControlSite : IUnknown {
  static constexpr IID iid = MakeGuid("B196B289-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT OnControlInfoChanged() = 0;
  // Locks nest, so each call with TRUE needs its own call with FALSE.
  virtual HRESULT LockInPlaceActive(BOOL lock) = 0;
  virtual HRESULT GetExtendedControl(IDispatch** control) = 0;
  virtual HRESULT TransformCoords(POINT* himetric, void* container, DWORD flags) = 0;
  // A key message the control does not keep; `modifiers` of KEYMOD_*. S_OK: the container used it.
  virtual HRESULT TranslateAccelerator(MSG* message, DWORD modifiers) = 0;
  virtual HRESULT OnFocus(BOOL gotFocus) = 0;
  virtual HRESULT ShowPropertyFrame() = 0;

 protected:
  ~IOleControlSite() = default;
};

struct IOleObject : IUnknown {
  static constexpr IID iid = MakeGuid("00000112-0000-0000-C000-000000000046");
  // The site stays in use after the call, so a control that keeps it holds a reference; null takes
  // the site away, which also breaks the reference cycle between the two sides.
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  // By COM's rule the returned pointer carries a reference that the caller releases.
  virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
  virtual HRESULT SetHostNames(const OLECHAR* application, const OLECHAR* object) = 0;
  virtual HRESULT Close(DWORD saveOption) = 0;
  virtual HRESULT SetMoniker(DWORD which, IMoniker* moniker) = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) = 0;
  virtual HRESULT InitFromData(void* data, BOOL creation, DWORD reserved) = 0;
  virtual HRESULT GetClipboardData(DWORD reserved, void** data) = 0;
  // `parent` and `position` (in the parent's client coordinates) are where the container wants
  // the control's window.
  virtual HRESULT DoVerb(LONG verb, MSG* message, IOleClientSite* site, LONG index, HWND parent,
                         const RECT* position) = 0;
  virtual HRESULT EnumVerbs(IEnumOLEVERB** verbs) = 0;
  virtual HRESULT Update() = 0;
  virtual HRESULT IsUpToDate() = 0;
  virtual HRESULT GetUserClassID(CLSID* clsid) = 0;
  // The string is allocated with the COM task allocator, and the caller frees it with
  // CoTaskMemFree.
  virtual HRESULT GetUserType(DWORD form, LPOLESTR* name) = 0;
  virtual HRESULT SetExtent(DWORD aspect, SIZEL* size) = 0;
  virtual HRESULT GetExtent(DWORD aspect, SIZEL* size) = 0;
  // The cookie is the only handle on this connection; the caller keeps it for Unadvise.
  virtual HRESULT Advise(IAdviseSink* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
  virtual HRESULT EnumAdvise(IEnumSTATDATA** advises) = 0;
  virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;
  virtual HRESULT SetColorScheme(void* palette) = 0;

 protected:
  ~IOleObject() = default;
};

struct IOleInPlaceObject : IOleWindow {
  static constexpr IID iid = MakeGuid("00000113-0000-0000-C000-000000000046");
  // Removes the in-place window, and with it any UI activation; UIDeactivate ends just the latter
  // and leaves the control in place.
  virtual HRESULT InPlaceDeactivate() = 0;
  virtual HRESULT UIDeactivate() = 0;
  // Both rectangles in the container window's client coordinates; E_POINTER for a missing one.
  virtual HRESULT SetObjectRects(const RECT* position, const RECT* clip) = 0;
  virtual HRESULT ReactivateAndUndo() = 0;

 protected:
  ~IOleInPlaceObject() = default;
};

// Windowless controls take their messages through OnWindowMessage; ours always have a window.
struct IOleInPlaceObjectWindowless : IOleInPlaceObject {
  static constexpr IID iid = MakeGuid("1C2056CC-5EF4-101B-8BC8-00AA003E3B29");
  virtual HRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
  virtual HRESULT GetDropTarget(void** target) = 0;

 protected:
  ~IOleInPlaceObjectWindowless() = default;
};

// The container's message loop offers keys here first. What the control does not want it can pass
// back through IOleControlSite::TranslateAccelerator, which has the same name but also takes the
// modifiers.
struct IOleInPlaceActiveObject : IOleWindow {
  static constexpr IID iid = MakeGuid("00000117-0000-0000-C000-000000000046");
  // S_OK: the control used the key; S_FALSE: the container goes on with it.
  virtual HRESULT TranslateAccelerator(MSG* message) = 0;
  virtual HRESULT OnFrameWindowActivate(BOOL activate) = 0;
  virtual HRESULT OnDocWindowActivate(BOOL activate) = 0;
  virtual HRESULT ResizeBorder(const RECT* border, void* frame, BOOL frameWindow) = 0;
  virtual HRESULT EnableModeless(BOOL enable) = 0;

 protected:
  ~IOleInPlaceActiveObject() = default;
};

struct IOleControl : IUnknown {
  static constexpr IID iid = MakeGuid("B196B288-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT GetControlInfo(void* info) = 0;
  virtual HRESULT OnMnemonic(MSG* message) = 0;
  virtual HRESULT OnAmbientPropertyChange(DISPID id) = 0;
  // Freezes nest like locks: events resume when each TRUE has been matched by a FALSE.
  virtual HRESULT FreezeEvents(BOOL freeze) = 0;

 protected:
  ~IOleControl() = default;
};

struct IViewObject : IUnknown {
  static constexpr IID iid = MakeGuid("0000010D-0000-0000-C000-000000000046");
  // Draws the control into `dc` within `bounds` (the device's coordinates).
  virtual HRESULT Draw(DWORD aspect, LONG index, void* aspectInfo, void* targetDevice, HDC targetDc, HDC dc,
                       const RECTL* bounds, const RECTL* windowBounds, BOOL (*cont)(ULONG_PTR),
                       ULONG_PTR contArgument) = 0;
  virtual HRESULT GetColorSet(DWORD aspect, LONG index, void* aspectInfo, void* targetDevice, HDC targetDc,
                              void** colors) = 0;
  virtual HRESULT Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* cookie) = 0;
  virtual HRESULT Unfreeze(DWORD cookie) = 0;
  // Holds a single sink, unlike DAdvise with its cookies: a further call replaces the sink, and
  // null removes it.
  virtual HRESULT SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) = 0;
  virtual HRESULT GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) = 0;

 protected:
  ~IViewObject() = default;
};

struct IViewObject2 : IViewObject {
  static constexpr IID iid = MakeGuid("00000127-0000-0000-C000-000000000046");
  // IOleObject has a GetExtent with other parameters, so a class with both interfaces must
  // override both.
  virtual HRESULT GetExtent(DWORD aspect, LONG index, void* targetDevice, SIZEL* size) = 0;

 protected:
  ~IViewObject2() = default;
};

struct IViewObjectEx : IViewObject2 {
  static constexpr IID iid = MakeGuid("3AF24292-0C96-11CE-A0CF-00AA00600AB8");
  virtual HRESULT GetRect(DWORD aspect, RECTL* rect) = 0;
  // VIEWSTATUS_* flags.
  virtual HRESULT GetViewStatus(DWORD* status) = 0;
  // The hit result comes back in `hit`; the HRESULT only says whether the question could be
  // answered.
  virtual HRESULT QueryHitPoint(DWORD aspect, const RECT* bounds, POINT point, LONG closeHint, DWORD* hit) = 0;
  virtual HRESULT QueryHitRect(DWORD aspect, const RECT* bounds, const RECT* rect, LONG closeHint,
                               DWORD* hit) = 0;
  virtual HRESULT GetNaturalExtent(DWORD aspect, LONG index, void* targetDevice, HDC targetDc, void* info,
                                   SIZEL* size) = 0;

 protected:
  ~IViewObjectEx() = default;
};

struct IDataObject : IUnknown {
  static constexpr IID iid = MakeGuid("0000010E-0000-0000-C000-000000000046");
  virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
  // Writes into a medium the caller has supplied, whereas GetData hands over one that the caller
  // must free.
  virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
  virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) = 0;
  // The sink hears OnDataChange until DUnadvise of the cookie (never 0).
  virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* cookie) = 0;
  virtual HRESULT DUnadvise(DWORD cookie) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** advises) = 0;

 protected:
  ~IDataObject() = default;
};

// What a container hands a control in one call instead of several.
struct QACONTAINER {
  // Set by the initializer so that the receiver can check the size of the struct. Clearing the
  // struct with memset would wipe it, along with the other defaults.
  ULONG cbSize = sizeof(QACONTAINER);
  // The interface pointers are lent for the call; a control that keeps one adds its own reference.
  IOleClientSite* pClientSite = nullptr;
  IAdviseSink* pAdviseSink = nullptr;
  IPropertyNotifySink* pPropertyNotifySink = nullptr;
  IUnknown* pUnkEventSink = nullptr;
  DWORD dwAmbientFlags = 0;
  OLE_COLOR colorFore = 0;
  OLE_COLOR colorBack = 0;
  IUnknown* pFont = nullptr;
  LCID lcid = 0;
};
struct QACONTROL {
  ULONG cbSize = sizeof(QACONTROL);
  DWORD dwMiscStatus = 0;
  DWORD dwViewStatus = 0;
  // Cookies for the sinks connected during the call; the container needs them to disconnect later.
  DWORD dwEventCookie = 0;
  DWORD dwPropNotifyCookie = 0;
  DWORD dwPointerActivationPolicy = 0;
};

struct IQuickActivate : IUnknown {
  static constexpr IID iid = MakeGuid("CF51ED10-62FE-11CF-BF86-00A0C9034836");
  virtual HRESULT QuickActivate(QACONTAINER* container, QACONTROL* control) = 0;
  virtual HRESULT SetContentExtent(SIZEL* size) = 0;
  virtual HRESULT GetContentExtent(SIZEL* size) = 0;

 protected:
  ~IQuickActivate() = default;
};
