#pragma once
// The base of the windowed controls: the control's object, in-place, view, data and quick
// activation interfaces over one window that exists only while the control is active in place.
//
// A control derives from `WindowedControl` beside its dispatch interface and the framework's other
// mixins, answers the interfaces of `ControlInterfaceFor` in its InterfaceFor, and hides what it
// needs of the hooks: its message maps (`OnMessage`), its drawing (`OnDraw`), its key handling
// (`OnTranslateAccelerator`) and its reaction to ambient changes (`OnAmbientChanged`).
//
// The window is made, as a child of the in-place site's window at the position rectangle, only
// when the control is activated; a control can be made and used on a thread without windows.
// Its window class is "ATL:" and eight hexadecimal digits of the control's class identifier; a
// start procedure binds the new window to the control that made it on this thread (a list of
// windows being made, keyed by thread, under one lock) and then routes its messages to map 0.

#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/control/OleInterfaces.h"
#include "platform/control/PropertyMap.h"

namespace marvek::control {

// What receives the messages of a control's windows: map 0 is the control's own window, other
// numbers the windows it contains. True when the message was handled (then `result` is its
// result); false lets the next step see it.
class MessageMapOwner {
 public:
  virtual bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, int map) = 0;
  // After the last message of the window of map `map`.
  virtual void OnFinalMessage(HWND, int) {}

 protected:
  ~MessageMapOwner() = default;
};

// A child window a control contains, of a superclass of a system class (for "Edit" the class
// "ATL:Edit" in the platform's module): its messages go to the owner's map first, and every
// message the map leaves goes to the system class's own procedure.
class ContainedWindow {
 public:
  ContainedWindow(const char16_t* systemClass, MessageMapOwner& owner, int map);
  ContainedWindow(const ContainedWindow&) = delete;
  ContainedWindow& operator=(const ContainedWindow&) = delete;
  ~ContainedWindow();  // destroys the window when it still exists

  // Null when the system class is unknown, its superclass cannot be registered or the window
  // cannot be made.
  HWND Create(HWND parent, const RECT& rect, const char16_t* text, DWORD style, DWORD exStyle = 0);
  void Destroy();
  HWND Window() const { return m_window; }
  // The system class's procedure, for the messages the map leaves.
  LRESULT CallSuper(UINT message, WPARAM wParam, LPARAM lParam);

  // The superclass's name ("ATL:" and the system class).
  const std::u16string& ClassName() const { return m_className; }

 private:
  friend struct WindowRoute;
  std::u16string m_systemClass;
  std::u16string m_className;
  MessageMapOwner& m_owner;
  int m_map;
  WNDPROC m_super = nullptr;
  HWND m_window = nullptr;
  void* m_route = nullptr;
};

// The text of a class identifier in the registry's form, "{XXXXXXXX-...}".
std::u16string ClassIdText(const CLSID& clsid);
// The control window class of a control class: "ATL:" and the identifier's first eight digits.
std::u16string ControlWindowClassName(const CLSID& clsid);

class WindowedControl : public IOleObject,
                        public IOleInPlaceObjectWindowless,
                        public IOleInPlaceActiveObject,
                        public IOleControl,
                        public IViewObjectEx,
                        public IQuickActivate,
                        public IDataObject,
                        public MessageMapOwner {
 public:
  // The interfaces of the base, for the control's InterfaceFor.
  void* ControlInterfaceFor(REFIID riid);

  // ---- IOleObject
  HRESULT SetClientSite(IOleClientSite* site) override;
  HRESULT GetClientSite(IOleClientSite** site) override;
  HRESULT SetHostNames(const OLECHAR*, const OLECHAR*) override { return S_OK; }
  HRESULT Close(DWORD saveOption) override;
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT InitFromData(void*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, void**) override { return E_NOTIMPL; }
  // Primary: the properties in design mode, else in-place and UI activation; show, in-place and
  // UI activation; hide; properties (the site's frame, else the stock one); open and
  // discard-undo-state do nothing. Others E_NOTIMPL.
  HRESULT DoVerb(LONG verb, MSG* message, IOleClientSite* site, LONG index, HWND parent,
                 const RECT* position) override;
  HRESULT EnumVerbs(IEnumOLEVERB**) override { return OLE_S_USEREG; }
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID* clsid) override;
  // The class's name from the registry (its CLSID key's default value); the application name
  // from its ProgID key.
  HRESULT GetUserType(DWORD form, LPOLESTR* name) override;
  HRESULT SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT Advise(IAdviseSink* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  // The class's MiscStatus key: the aspect's subkey, else its default value; 0 without one.
  HRESULT GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT SetColorScheme(void*) override { return E_NOTIMPL; }

  // ---- IOleWindow, IOleInPlaceObject(Windowless)
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT InPlaceDeactivate() override;
  HRESULT UIDeactivate() override;
  HRESULT SetObjectRects(const RECT* position, const RECT* clip) override;
  HRESULT ReactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return E_NOTIMPL; }
  HRESULT GetDropTarget(void**) override { return E_NOTIMPL; }

  // ---- IOleInPlaceActiveObject
  HRESULT TranslateAccelerator(MSG* message) override;
  HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT ResizeBorder(const RECT*, void*, BOOL) override { return S_OK; }
  HRESULT EnableModeless(BOOL) override { return S_OK; }

  // ---- IOleControl
  HRESULT GetControlInfo(void*) override { return E_NOTIMPL; }
  HRESULT OnMnemonic(MSG*) override { return E_NOTIMPL; }
  HRESULT OnAmbientPropertyChange(DISPID id) override;
  HRESULT FreezeEvents(BOOL freeze) override;

  // ---- IViewObjectEx
  HRESULT Draw(DWORD aspect, LONG index, void* aspectInfo, void* targetDevice, HDC targetDc, HDC dc,
               const RECTL* bounds, const RECTL* windowBounds, BOOL (*cont)(ULONG_PTR), ULONG_PTR) override;
  HRESULT GetColorSet(DWORD, LONG, void*, void*, HDC, void**) override { return E_NOTIMPL; }
  HRESULT Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  HRESULT GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  HRESULT GetExtent(DWORD aspect, LONG index, void* targetDevice, SIZEL* size) override;
  HRESULT GetRect(DWORD, RECTL*) override { return E_NOTIMPL; }
  HRESULT GetViewStatus(DWORD* status) override;
  HRESULT QueryHitPoint(DWORD, const RECT*, POINT, LONG, DWORD*) override { return E_NOTIMPL; }
  HRESULT QueryHitRect(DWORD, const RECT*, const RECT*, LONG, DWORD*) override { return E_NOTIMPL; }
  HRESULT GetNaturalExtent(DWORD, LONG, void*, HDC, void*, SIZEL*) override { return E_NOTIMPL; }

  // ---- IQuickActivate: the site, the view sink, the property-change and event sinks connected
  // to the control's points, in one call.
  HRESULT QuickActivate(QACONTAINER* container, QACONTROL* control) override;
  HRESULT SetContentExtent(SIZEL* size) override;
  HRESULT GetContentExtent(SIZEL* size) override;

  // ---- IDataObject: no formats of its own; the data-advise holder.
  HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* cookie) override;
  HRESULT DUnadvise(DWORD cookie) override;
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

  // ---- for the control
  HWND ControlWindow() const { return m_window; }
  bool InPlaceActive() const { return m_inPlaceActive; }
  bool UIActive() const { return m_uiActive; }
  const RECT& Position() const { return m_position; }
  // The container's ambient UserMode (true without a site or without the ambient).
  bool UserMode() const { return m_userMode; }
  bool EventsFrozen() const { return m_freeze > 0; }
  // An ambient property through the site's IDispatch; DISP_E_MEMBERNOTFOUND without it.
  HRESULT GetAmbient(DISPID id, VARIANT* value) const;
  IOleClientSite* Site() const { return m_site.Get(); }
  // Tells the site's control side that the control got or lost the focus.
  void TellSiteFocus(bool gotFocus);
  // A key message passed to the site's control side with the modifier keys held; S_FALSE
  // without a site.
  HRESULT PassKeyToSite(MSG* message);
  // In-place activation at `position` in `parent` (the site's window and rectangle when absent),
  // then UI activation when `uiActivate`.
  HRESULT ActivateInPlace(bool uiActivate, HWND parent = nullptr, const RECT* position = nullptr);
  // Repaints the window, or tells the view sink when there is none.
  void FireViewChange();
  // Tells every data-advise sink.
  void SendOnDataChange();

  SIZEL extentHimetric{2540, 2540};  // the extent in HIMETRIC (0.01 mm)

 protected:
  WindowedControl() = default;
  virtual ~WindowedControl();

  virtual const CLSID& ControlClassId() const = 0;
  // The control's default source interface, connected by quick activation; null: none.
  virtual const IID* EventsInterface() const { return nullptr; }
  // The window's styles at creation.
  virtual DWORD ControlWindowStyle() const { return WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
  virtual DWORD ControlWindowExStyle() const { return 0; }
  // The control's message maps; handled messages are not seen by the base's steps.
  bool OnMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, int) override { return false; }
  // Draws the control into `dc` within `bounds`: through the view object and at WM_PAINT.
  virtual void OnDraw(HDC, const RECT&) {}
  virtual DWORD ViewStatus() const { return VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND; }
  // A key message from the container while the control is active: by default passed to the site.
  virtual HRESULT OnTranslateAccelerator(MSG* message) { return PassKeyToSite(message); }
  // After an ambient property changed (DISPID_UNKNOWN_AMBIENTS: any of them).
  virtual void OnAmbientChanged(DISPID) {}
  // The properties verb when the site shows no frame of its own: the stock frame over the
  // control's pages; E_NOTIMPL where there is none.
  virtual HRESULT ShowStockPropertyFrame(HWND parent);
  // After the window is made (true) or before it goes (false).
  virtual void OnWindowChanged(bool) {}
  // The stock frame over `map`'s pages of `object`, captioned with the class's short user type.
  HRESULT ShowFrameOver(HWND parent, IDispatch* object, const PropertyMap& map);

 private:
  IUnknown* Identity() { return static_cast<IOleObject*>(this); }
  HRESULT ShowProperties();
  bool MakeWindow(HWND parent, const RECT& position);
  bool BaseStep(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void ReadUserMode();

 public:
  // The window procedure's entry for map 0 (the control window).
  LRESULT RouteControlMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ForgetWindow(HWND window);

 private:
  com::ComPtr<IOleClientSite> m_site;
  com::ComPtr<IOleInPlaceSite> m_inPlaceSite;
  com::ComPtr<IAdviseSink> m_viewSink;
  DWORD m_viewAspects = 0;
  struct Advised {
    DWORD cookie;
    com::ComPtr<IAdviseSink> sink;
  };
  HRESULT AddSink(std::vector<Advised>& sinks, IAdviseSink* sink, DWORD* cookie);
  HRESULT RemoveSink(std::vector<Advised>& sinks, DWORD cookie);
  std::vector<Advised> m_oleAdvise;
  std::vector<Advised> m_dataAdvise;
  DWORD m_nextCookie = 1;
  HWND m_window = nullptr;
  RECT m_position{};
  bool m_inPlaceActive = false;
  bool m_uiActive = false;
  bool m_userMode = true;
  int m_freeze = 0;
};

}  // namespace marvek::control
