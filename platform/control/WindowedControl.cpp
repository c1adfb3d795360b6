#include "platform/control/WindowedControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/com/Shell.h"
#include "platform/control/PropertyFrame.h"
#include "platform/core/settings/Registry.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::control {

// ---- binding new windows to their owners ---------------------------------------------------------

// Where the messages of one window go: the owner's map, then the fallback procedure.
struct WindowRoute {
  MessageMapOwner* owner = nullptr;
  int map = 0;
  WNDPROC fallback = nullptr;        // null: DefWindowProc
  WindowedControl* control = nullptr;  // the control window's control (map 0)
  ContainedWindow* contained = nullptr;
};

namespace {

constexpr const char16_t* kRouteProperty = u"MarvekControlRoute";

// The windows being made, one per thread at a time, taken by the start procedure at the first
// message of the new window.
struct CreationList {
  std::mutex lock;
  std::vector<std::pair<std::thread::id, WindowRoute*>> entries;
};
CreationList& Creations() {
  static CreationList list;
  return list;
}

void PushCreation(WindowRoute* route) {
  std::lock_guard guard(Creations().lock);
  Creations().entries.emplace_back(std::this_thread::get_id(), route);
}

WindowRoute* TakeCreation() {
  std::lock_guard guard(Creations().lock);
  auto& entries = Creations().entries;
  const auto self = std::this_thread::get_id();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->first == self) {
      WindowRoute* route = it->second;
      entries.erase(std::next(it).base());
      return route;
    }
  }
  return nullptr;
}

// Removes the entry when no first message took it (the window could not be made); true then.
bool DropCreation(WindowRoute* route) {
  std::lock_guard guard(Creations().lock);
  auto& entries = Creations().entries;
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.second == route; });
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

LRESULT RoutedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* route = static_cast<WindowRoute*>(GetProp(window, kRouteProperty));
  if (!route) return DefWindowProc(window, message, wParam, lParam);
  if (route->control) return route->control->RouteControlMessage(window, message, wParam, lParam);
  LRESULT result = 0;
  if (message != WM_NCDESTROY && route->owner->OnMessage(window, message, wParam, lParam, result, route->map))
    return result;
  result = route->fallback ? CallWindowProc(route->fallback, window, message, wParam, lParam)
                           : DefWindowProc(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC)) == &RoutedProc && route->fallback)
      SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(route->fallback));
    RemoveProp(window, kRouteProperty);
    if (route->contained) route->contained->Destroy();
    route->owner->OnFinalMessage(window, route->map);
  }
  return result;
}

// The first procedure of every window of the framework's classes: binds the window to the owner
// this thread is making it for, then routes the message.
LRESULT StartProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRoute* route = TakeCreation();
  if (!route) return DefWindowProc(window, message, wParam, lParam);
  SetProp(window, kRouteProperty, route);
  SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RoutedProc));
  return RoutedProc(window, message, wParam, lParam);
}

std::mutex& WindowClassLock() {
  static std::mutex lock;
  return lock;
}

bool EnsureControlClass(const std::u16string& name) {
  WNDCLASS existing{};
  if (GetClassInfo(nullptr, name.c_str(), &existing)) return true;
  std::lock_guard guard(WindowClassLock());
  if (GetClassInfo(nullptr, name.c_str(), &existing)) return true;  // made by another thread meanwhile
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = &StartProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name.c_str();
  return RegisterClass(&wc) != 0;
}

std::u16string ReadRegistryText(const std::u16string& key, const char16_t* value) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != 0) return {};
  DWORD type = 0;
  DWORD size = 0;
  std::u16string text;
  if (RegQueryValueExW(opened, value, nullptr, &type, nullptr, &size) == 0 && (type == REG_SZ || type == REG_EXPAND_SZ) &&
      size >= sizeof(char16_t)) {
    text.resize(size / sizeof(char16_t));
    if (RegQueryValueExW(opened, value, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != 0) text.clear();
    while (!text.empty() && text.back() == 0) text.pop_back();
  }
  RegCloseKey(opened);
  return text;
}

LPOLESTR CopyToTaskMemory(const std::u16string& text) {
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (!copy) return nullptr;
  std::copy(text.begin(), text.end(), copy);
  copy[text.size()] = 0;
  return copy;
}

bool IsWithin(HWND window, HWND candidate) { return candidate && (candidate == window || IsChild(window, candidate)); }

}  // namespace

std::u16string ClassIdText(const CLSID& clsid) {
  char16_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return text;
}

std::u16string ControlWindowClassName(const CLSID& clsid) {
  char name[16];
  std::snprintf(name, sizeof name, "ATL:%8.8X", static_cast<unsigned>(clsid.Data1));
  return std::u16string(name, name + std::strlen(name));
}

// ---- contained windows ---------------------------------------------------------------------------

ContainedWindow::ContainedWindow(const char16_t* systemClass, MessageMapOwner& owner, int map)
    : m_systemClass(systemClass), m_className(u"ATL:" + m_systemClass), m_owner(owner), m_map(map) {}

ContainedWindow::~ContainedWindow() {
  if (m_window && IsWindow(m_window)) DestroyWindow(m_window);
  delete static_cast<WindowRoute*>(m_route);
}

void ContainedWindow::Destroy() { m_window = nullptr; }

HWND ContainedWindow::Create(HWND parent, const RECT& rect, const char16_t* text, DWORD style, DWORD exStyle) {
  // The system's own classes exist in every process of the window system.
  ui::RegisterStandardControls();
  WNDCLASS system{};
  if (!GetClassInfo(nullptr, m_systemClass.c_str(), &system)) return nullptr;
  m_super = system.lpfnWndProc;
  WNDCLASS own{};
  if (!GetClassInfo(nullptr, m_className.c_str(), &own)) {
    std::lock_guard guard(WindowClassLock());
    if (!GetClassInfo(nullptr, m_className.c_str(), &own)) {
      WNDCLASS super = system;
      super.lpszClassName = m_className.c_str();
      super.style &= ~CS_GLOBALCLASS;
      super.lpfnWndProc = &StartProc;
      if (!RegisterClass(&super)) return nullptr;
    }
  }
  if (m_window && IsWindow(m_window)) DestroyWindow(m_window);
  auto* route = static_cast<WindowRoute*>(m_route);
  if (!route) m_route = route = new WindowRoute;
  *route = WindowRoute{.owner = &m_owner, .map = m_map, .fallback = m_super, .contained = this};
  PushCreation(route);
  const HWND made = CreateWindowEx(exStyle, m_className.c_str(), text, style ? style : WS_CHILD | WS_VISIBLE, rect.left,
                                   rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                   reinterpret_cast<HMENU>(this), nullptr, nullptr);
  DropCreation(route);
  m_window = made;
  return made;
}

LRESULT ContainedWindow::CallSuper(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_super ? CallWindowProc(m_super, m_window, message, wParam, lParam)
                 : DefWindowProc(m_window, message, wParam, lParam);
}

// ---- the control ---------------------------------------------------------------------------------

WindowedControl::~WindowedControl() {
  // The derived control is gone: the window's last messages go to the default procedure.
  if (m_window && IsWindow(m_window)) {
    delete static_cast<WindowRoute*>(RemoveProp(m_window, kRouteProperty));
    DestroyWindow(m_window);
  }
}

void* WindowedControl::ControlInterfaceFor(REFIID riid) {
  if (riid == IOleObject::iid) return static_cast<IOleObject*>(this);
  if (riid == IOleInPlaceObjectWindowless::iid || riid == IOleInPlaceObject::iid || riid == IOleWindow::iid)
    return static_cast<IOleInPlaceObjectWindowless*>(this);
  if (riid == IOleInPlaceActiveObject::iid) return static_cast<IOleInPlaceActiveObject*>(this);
  if (riid == IOleControl::iid) return static_cast<IOleControl*>(this);
  if (riid == IViewObjectEx::iid || riid == IViewObject2::iid || riid == IViewObject::iid)
    return static_cast<IViewObjectEx*>(this);
  if (riid == IQuickActivate::iid) return static_cast<IQuickActivate*>(this);
  if (riid == IDataObject::iid) return static_cast<IDataObject*>(this);
  return nullptr;
}

// ---- IOleObject

HRESULT WindowedControl::SetClientSite(IOleClientSite* site) {
  m_site = nullptr;
  m_inPlaceSite = nullptr;
  if (site) {
    site->AddRef();
    m_site = com::ComPtr<IOleClientSite>::Attach(site);
  }
  ReadUserMode();
  return S_OK;
}

HRESULT WindowedControl::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = m_site.Get();
  if (*site) (*site)->AddRef();
  return S_OK;
}

HRESULT WindowedControl::Close(DWORD) {
  InPlaceDeactivate();
  for (auto& advised : std::vector<Advised>(m_oleAdvise)) advised.sink->OnClose();
  m_inPlaceSite = nullptr;
  return S_OK;
}

HRESULT WindowedControl::DoVerb(LONG verb, MSG*, IOleClientSite* site, LONG, HWND parent, const RECT* position) {
  if (site && site != m_site.Get()) SetClientSite(site);
  switch (verb) {
    case OLEIVERB_PRIMARY:
      if (!m_userMode) return ShowProperties();
      return ActivateInPlace(true, parent, position);
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
      return ActivateInPlace(true, parent, position);
    case OLEIVERB_INPLACEACTIVATE:
      return ActivateInPlace(false, parent, position);
    case OLEIVERB_HIDE:
      UIDeactivate();
      if (m_window) ShowWindow(m_window, SW_HIDE);
      return S_OK;
    case OLEIVERB_PROPERTIES:
      return ShowProperties();
    case OLEIVERB_OPEN:
    case OLEIVERB_DISCARDUNDOSTATE:
      return S_OK;
    default:
      return E_NOTIMPL;
  }
}

HRESULT WindowedControl::ShowProperties() {
  com::ComPtr<IOleControlSite> controlSite;
  if (m_site && SUCCEEDED(m_site->QueryInterface(IOleControlSite::iid, controlSite.PutVoid())) &&
      controlSite->ShowPropertyFrame() == S_OK)
    return S_OK;
  HWND parent = nullptr;
  com::ComPtr<IOleInPlaceSite> inPlace;
  if (m_site && SUCCEEDED(m_site->QueryInterface(IOleInPlaceSite::iid, inPlace.PutVoid()))) inPlace->GetWindow(&parent);
  return ShowStockPropertyFrame(parent);
}

HRESULT WindowedControl::ShowStockPropertyFrame(HWND) { return E_NOTIMPL; }

HRESULT WindowedControl::ShowFrameOver(HWND parent, IDispatch* object, const PropertyMap& map) {
  LPOLESTR type = nullptr;
  std::u16string caption;
  if (SUCCEEDED(GetUserType(USERCLASSTYPE_SHORT, &type)) && type) caption = type;
  CoTaskMemFree(type);
  return control::ShowStockPropertyFrame(parent, object, map, caption) < 0 ? E_FAIL : S_OK;
}

HRESULT WindowedControl::GetUserClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = ControlClassId();
  return S_OK;
}

HRESULT WindowedControl::GetUserType(DWORD form, LPOLESTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  const std::u16string key = u"CLSID\\" + ClassIdText(ControlClassId());
  std::u16string text;
  if (form == USERCLASSTYPE_APPNAME) {
    const std::u16string progId = ReadRegistryText(key + u"\\ProgID", nullptr);
    if (!progId.empty()) text = ReadRegistryText(progId, nullptr);
  }
  if (text.empty()) text = ReadRegistryText(key, nullptr);
  if (text.empty()) return REGDB_E_CLASSNOTREG;
  *name = CopyToTaskMemory(text);
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT WindowedControl::SetExtent(DWORD aspect, SIZEL* size) {
  if (!size) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  extentHimetric = *size;
  return S_OK;
}

HRESULT WindowedControl::GetExtent(DWORD aspect, SIZEL* size) {
  if (!size) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  *size = extentHimetric;
  return S_OK;
}

HRESULT WindowedControl::AddSink(std::vector<Advised>& sinks, IAdviseSink* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  sink->AddRef();
  sinks.push_back({m_nextCookie, com::ComPtr<IAdviseSink>::Attach(sink)});
  *cookie = m_nextCookie++;
  return S_OK;
}

HRESULT WindowedControl::RemoveSink(std::vector<Advised>& sinks, DWORD cookie) {
  auto it = std::find_if(sinks.begin(), sinks.end(), [&](const Advised& a) { return a.cookie == cookie; });
  if (it == sinks.end()) return OLE_E_NOCONNECTION;
  sinks.erase(it);
  return S_OK;
}

HRESULT WindowedControl::Advise(IAdviseSink* sink, DWORD* cookie) { return AddSink(m_oleAdvise, sink, cookie); }
HRESULT WindowedControl::Unadvise(DWORD cookie) { return RemoveSink(m_oleAdvise, cookie); }

HRESULT WindowedControl::GetMiscStatus(DWORD aspect, DWORD* status) {
  if (!status) return E_POINTER;
  *status = 0;
  const std::u16string key = u"CLSID\\" + ClassIdText(ControlClassId()) + u"\\MiscStatus";
  std::u16string text = ReadRegistryText(key + u"\\" + std::u16string(1, static_cast<char16_t>(u'0' + aspect % 10)), nullptr);
  if (text.empty()) text = ReadRegistryText(key, nullptr);
  DWORD value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + static_cast<DWORD>(c - u'0');
  }
  *status = value;
  return S_OK;
}

// ---- in-place activation

HRESULT WindowedControl::ActivateInPlace(bool uiActivate, HWND parent, const RECT* position) {
  if (!m_site) return E_UNEXPECTED;
  if (!m_inPlaceActive) {
    if (!m_inPlaceSite && FAILED(m_site->QueryInterface(IOleInPlaceSite::iid, m_inPlaceSite.PutVoid())))
      return E_FAIL;
    if (m_inPlaceSite->CanInPlaceActivate() != S_OK) return E_FAIL;
    m_inPlaceSite->OnInPlaceActivate();
    m_inPlaceActive = true;
    HWND container = parent;
    if (!container) m_inPlaceSite->GetWindow(&container);
    RECT where{};
    RECT clip{};
    m_inPlaceSite->GetWindowContext(&where, &clip);
    if (position) where = *position;
    m_position = where;
    // A window that cannot be made leaves the control active and showing nothing.
    if (MakeWindow(container, where)) OnWindowChanged(true);
    m_site->ShowObject();
  } else if (m_window && !IsWindowVisible(m_window)) {
    ShowWindow(m_window, SW_SHOW);
  }
  if (uiActivate && !m_uiActive) {
    m_uiActive = true;
    m_inPlaceSite->OnUIActivate();
    if (m_window && !IsWithin(m_window, GetFocus())) SetFocus(m_window);
  }
  return S_OK;
}

bool WindowedControl::MakeWindow(HWND parent, const RECT& position) {
  const std::u16string name = ControlWindowClassName(ControlClassId());
  if (!EnsureControlClass(name)) return false;
  auto* route = new WindowRoute{.owner = this, .map = 0, .control = this};
  PushCreation(route);
  const HWND made = CreateWindowEx(ControlWindowExStyle(), name.c_str(), nullptr, ControlWindowStyle(), position.left,
                                   position.top, position.right - position.left, position.bottom - position.top,
                                   parent, nullptr, nullptr, nullptr);
  // A route the window never took is ours to free; a taken one goes with the window.
  if (DropCreation(route)) delete route;
  return made != nullptr;
}

HRESULT WindowedControl::InPlaceDeactivate() {
  if (!m_inPlaceActive) return S_OK;
  UIDeactivate();
  m_inPlaceActive = false;
  if (m_window) {
    OnWindowChanged(false);
    DestroyWindow(m_window);
  }
  if (m_inPlaceSite) m_inPlaceSite->OnInPlaceDeactivate();
  return S_OK;
}

HRESULT WindowedControl::UIDeactivate() {
  if (!m_uiActive) return S_OK;
  m_uiActive = false;
  if (m_inPlaceSite) m_inPlaceSite->OnUIDeactivate(FALSE);
  return S_OK;
}

HRESULT WindowedControl::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = m_window;
  return m_window ? S_OK : E_FAIL;
}

HRESULT WindowedControl::SetObjectRects(const RECT* position, const RECT* clip) {
  if (!position || !clip) return E_POINTER;
  m_position = *position;
  if (m_window)
    SetWindowPos(m_window, nullptr, position->left, position->top, position->right - position->left,
                 position->bottom - position->top, SWP_NOZORDER | SWP_NOACTIVATE);
  return S_OK;
}

// ---- keys, ambients, focus

HRESULT WindowedControl::TranslateAccelerator(MSG* message) {
  if (!message) return E_POINTER;
  return OnTranslateAccelerator(message);
}

HRESULT WindowedControl::PassKeyToSite(MSG* message) {
  com::ComPtr<IOleControlSite> controlSite;
  if (!m_site || FAILED(m_site->QueryInterface(IOleControlSite::iid, controlSite.PutVoid()))) return S_FALSE;
  DWORD modifiers = 0;
  if (GetKeyState(VK_SHIFT) < 0) modifiers |= KEYMOD_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) modifiers |= KEYMOD_CONTROL;
  if (GetKeyState(VK_MENU) < 0) modifiers |= KEYMOD_ALT;
  return controlSite->TranslateAccelerator(message, modifiers) == S_OK ? S_OK : S_FALSE;
}

void WindowedControl::TellSiteFocus(bool gotFocus) {
  com::ComPtr<IOleControlSite> controlSite;
  if (m_site && SUCCEEDED(m_site->QueryInterface(IOleControlSite::iid, controlSite.PutVoid())))
    controlSite->OnFocus(gotFocus ? TRUE : FALSE);
}

HRESULT WindowedControl::GetAmbient(DISPID id, VARIANT* value) const {
  if (!value) return E_POINTER;
  VariantInit(value);
  com::ComPtr<IDispatch> ambients;
  if (!m_site || FAILED(m_site->QueryInterface(IDispatch::iid, ambients.PutVoid()))) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{};
  return ambients->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, value, nullptr, nullptr);
}

void WindowedControl::ReadUserMode() {
  VARIANT mode;
  m_userMode = true;
  if (SUCCEEDED(GetAmbient(DISPID_AMBIENT_USERMODE, &mode)) && mode.vt == VT_BOOL) m_userMode = mode.boolVal != 0;
  VariantClear(&mode);
}

HRESULT WindowedControl::OnAmbientPropertyChange(DISPID id) {
  if (id == DISPID_AMBIENT_USERMODE || id == DISPID_UNKNOWN_AMBIENTS) ReadUserMode();
  OnAmbientChanged(id);
  return S_OK;
}

HRESULT WindowedControl::FreezeEvents(BOOL freeze) {
  if (freeze) {
    ++m_freeze;
  } else if (m_freeze > 0) {
    --m_freeze;
  }
  return S_OK;
}

// ---- view

HRESULT WindowedControl::Draw(DWORD aspect, LONG, void*, void*, HDC, HDC dc, const RECTL* bounds, const RECTL*,
                              BOOL (*)(ULONG_PTR), ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_OPAQUE && aspect != DVASPECT_TRANSPARENT) return DV_E_DVASPECT;
  if (!dc || !bounds) return E_INVALIDARG;
  OnDraw(dc, *bounds);
  return S_OK;
}

HRESULT WindowedControl::SetAdvise(DWORD aspects, DWORD, IAdviseSink* sink) {
  m_viewSink = nullptr;
  if (sink) {
    sink->AddRef();
    m_viewSink = com::ComPtr<IAdviseSink>::Attach(sink);
  }
  m_viewAspects = aspects;
  return S_OK;
}

HRESULT WindowedControl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects) *aspects = m_viewAspects;
  if (flags) *flags = 0;
  if (sink) {
    *sink = m_viewSink.Get();
    if (*sink) (*sink)->AddRef();
  }
  return S_OK;
}

HRESULT WindowedControl::GetExtent(DWORD aspect, LONG, void*, SIZEL* size) { return GetExtent(aspect, size); }

HRESULT WindowedControl::GetViewStatus(DWORD* status) {
  if (!status) return E_POINTER;
  *status = ViewStatus();
  return S_OK;
}

void WindowedControl::FireViewChange() {
  if (m_window) {
    InvalidateRect(m_window, nullptr, TRUE);
  } else if (m_viewSink) {
    m_viewSink->OnViewChange(DVASPECT_CONTENT, -1);
  }
}

// ---- quick activation

HRESULT WindowedControl::QuickActivate(QACONTAINER* container, QACONTROL* control) {
  if (!container || !control) return E_POINTER;
  if (container->cbSize < sizeof(QACONTAINER) || control->cbSize < sizeof(QACONTROL)) return E_INVALIDARG;
  SetClientSite(container->pClientSite);
  if (container->pAdviseSink) SetAdvise(DVASPECT_CONTENT, 0, container->pAdviseSink);
  *control = QACONTROL{};
  GetMiscStatus(DVASPECT_CONTENT, &control->dwMiscStatus);
  control->dwViewStatus = ViewStatus();
  com::ComPtr<IConnectionPointContainer> points;
  if (SUCCEEDED(Identity()->QueryInterface(IConnectionPointContainer::iid, points.PutVoid()))) {
    com::ComPtr<IConnectionPoint> point;
    if (container->pPropertyNotifySink &&
        SUCCEEDED(points->FindConnectionPoint(IPropertyNotifySink::iid, point.Put())))
      point->Advise(container->pPropertyNotifySink, &control->dwPropNotifyCookie);
    if (container->pUnkEventSink && EventsInterface() &&
        SUCCEEDED(points->FindConnectionPoint(*EventsInterface(), point.Put())))
      point->Advise(container->pUnkEventSink, &control->dwEventCookie);
  }
  return S_OK;
}

HRESULT WindowedControl::SetContentExtent(SIZEL* size) { return SetExtent(DVASPECT_CONTENT, size); }
HRESULT WindowedControl::GetContentExtent(SIZEL* size) { return GetExtent(DVASPECT_CONTENT, size); }

// ---- data advise

HRESULT WindowedControl::DAdvise(FORMATETC*, DWORD, IAdviseSink* sink, DWORD* cookie) {
  return AddSink(m_dataAdvise, sink, cookie);
}

HRESULT WindowedControl::DUnadvise(DWORD cookie) { return RemoveSink(m_dataAdvise, cookie); }

void WindowedControl::SendOnDataChange() {
  FORMATETC format{};
  STGMEDIUM medium{};
  for (auto& advised : std::vector<Advised>(m_dataAdvise)) advised.sink->OnDataChange(&format, &medium);
}

// ---- the window's messages

LRESULT WindowedControl::RouteControlMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_window) m_window = window;
  LRESULT result = 0;
  if (message != WM_NCDESTROY && OnMessage(window, message, wParam, lParam, result, 0)) return result;
  if (message != WM_NCDESTROY && BaseStep(window, message, wParam, lParam, result)) return result;
  result = DefWindowProc(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    delete static_cast<WindowRoute*>(RemoveProp(window, kRouteProperty));
    ForgetWindow(window);
    OnFinalMessage(window, 0);
  }
  return result;
}

void WindowedControl::ForgetWindow(HWND window) {
  if (m_window == window) m_window = nullptr;
}

bool WindowedControl::BaseStep(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      RECT client{};
      GetClientRect(window, &client);
      OnDraw(dc, client);
      EndPaint(window, &paint);
      result = 0;
      return true;
    }
    case WM_SETFOCUS:
      if (m_inPlaceActive) {
        ActivateInPlace(true);
        TellSiteFocus(true);
      }
      return false;
    case WM_KILLFOCUS:
      // The window getting the focus: the site hears only of a focus that leaves the control.
      if (m_inPlaceActive && !IsWithin(window, reinterpret_cast<HWND>(wParam))) TellSiteFocus(false);
      return false;
    case WM_MOUSEACTIVATE:
      if (m_userMode) ActivateInPlace(true);
      return false;
    default:
      return false;
  }
}

}  // namespace marvek::control
