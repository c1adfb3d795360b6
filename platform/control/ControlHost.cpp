/*
 * Hosts one control and plays its container: the host drives the control through its OLE
 * interfaces, and the control calls back into a separate site object. Attach gives the control the
 * site, then connects the same object as property, event and view sink; recorded calls go through
 * Note into the host's list. The site points back at the host without owning it, and the host's
 * destructor cuts that pointer once the control is released. Rectangles, ambient values and
 * prepared answers live in the host, and the site reads them at the time of the call.
 */
#include "platform/control/ControlHost.h"

#include <string>

#include "platform/com/Activation.h"

namespace marvek::control {

// The site the host gives its control. It outlives the host while the control holds it; the host
// cuts the link when it goes, after which the site answers as an empty container.
class HostSite : public IOleClientSite,
                 public IOleInPlaceSite,
                 public IOleControlSite,
                 public IDispatch,
                 public IPropertyNotifySink,
                 public IAdviseSink {
 public:
  explicit HostSite(ControlHost* host) : m_host(host) {}
  // Each interface is a different base of this object with its own address, so the cast must name
  // the exact base before the pointer becomes void*.
  void* InterfaceFor(REFIID riid) {
    if (riid == IOleClientSite::iid) return static_cast<IOleClientSite*>(this);
    if (riid == IOleInPlaceSite::iid || riid == IOleWindow::iid) return static_cast<IOleInPlaceSite*>(this);
    if (riid == IOleControlSite::iid) return static_cast<IOleControlSite*>(this);
    if (riid == IDispatch::iid) return static_cast<IDispatch*>(this);
    // The control's event interface has no type here; its calls arrive through IDispatch::Invoke.
    // Answering its id is what lets the control's Advise accept this site as an event sink.
    if (m_host && m_host->eventsInterface != IID_NULL && riid == m_host->eventsInterface)
      return static_cast<IDispatch*>(this);
    if (riid == IPropertyNotifySink::iid) return static_cast<IPropertyNotifySink*>(this);
    if (riid == IAdviseSink::iid) return static_cast<IAdviseSink*>(this);
    return nullptr;
  }
  void Cut() { m_host = nullptr; }

  // IOleClientSite
  HRESULT SaveObject() override { return Note("SaveObject"), S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
  HRESULT ShowObject() override { return Note("ShowObject"), S_OK; }
  HRESULT OnShowWindow(BOOL show) override { return Note("OnShowWindow " + std::to_string(show)), S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = m_host ? m_host->m_window : nullptr;
    return *window ? S_OK : E_FAIL;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT CanInPlaceActivate() override { return m_host ? S_OK : S_FALSE; }
  HRESULT OnInPlaceActivate() override { return Note("OnInPlaceActivate"), S_OK; }
  HRESULT OnUIActivate() override { return Note("OnUIActivate"), S_OK; }
  HRESULT GetWindowContext(RECT* position, RECT* clip) override {
    if (!position || !clip || !m_host) return E_POINTER;
    *position = m_host->m_position;
    *clip = m_host->m_clip;
    return S_OK;
  }
  HRESULT Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT OnUIDeactivate(BOOL) override { return Note("OnUIDeactivate"), S_OK; }
  HRESULT OnInPlaceDeactivate() override { return Note("OnInPlaceDeactivate"), S_OK; }
  HRESULT DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT DeactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT OnPosRectChange(const RECT* position) override {
    if (!position) return E_POINTER;
    Note("OnPosRectChange");
    // Calls back into the control (SetObjectRects) while its own call is still running. The clip
    // rectangle stays as it was.
    if (m_host) m_host->Move(*position, m_host->m_clip);
    return S_OK;
  }

  // IOleControlSite
  HRESULT OnControlInfoChanged() override { return Note("OnControlInfoChanged"), S_OK; }
  HRESULT LockInPlaceActive(BOOL) override { return S_OK; }
  HRESULT GetExtendedControl(IDispatch**) override { return E_NOTIMPL; }
  HRESULT TransformCoords(POINT*, void*, DWORD) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG* message, DWORD modifiers) override {
    if (!message) return E_POINTER;
    Note("TranslateAccelerator " + std::to_string(message->message) + " " + std::to_string(modifiers));
    // Without a host the key counts as not used.
    return m_host ? m_host->keyAnswer : S_FALSE;
  }
  HRESULT OnFocus(BOOL gotFocus) override { return Note("OnFocus " + std::to_string(gotFocus)), S_OK; }
  HRESULT ShowPropertyFrame() override {
    Note("ShowPropertyFrame");
    return m_host ? m_host->propertyFrameAnswer : E_NOTIMPL;
  }

  // IDispatch: the ambient properties.
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  // Property gets are the ambient properties; methods are the control's events.
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    if (!m_host) return DISP_E_MEMBERNOTFOUND;
    // Tested before the property-get flag, so a call that carries both flags is taken as an event.
    if (flags & DISPATCH_METHOD) {
      Note("Event " + std::to_string(id));
      // Undoes the last-first order of DISPPARAMS: with 2 arguments, arguments[0] comes from
      // rgvarg[1] and arguments[1] from rgvarg[0].
      std::vector<VARIANT> arguments(params ? params->cArgs : 0);
      for (std::size_t i = 0; i < arguments.size(); ++i) {
        VariantInit(&arguments[i]);
        VariantCopy(&arguments[i], &params->rgvarg[arguments.size() - 1 - i]);
      }
      // Stored before the handler runs, so onEvent finds this event's arguments at the back of the
      // list.
      m_host->eventArguments.push_back(std::move(arguments));
      if (m_host->onEvent) m_host->onEvent(id);
      return S_OK;
    }
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    VARIANT value;
    // Ambient initializes `value` even when the id is unknown.
    const HRESULT hr = m_host->Ambient(id, &value);
    if (FAILED(hr)) return hr;
    // A null `result` still tells the caller whether the property exists.
    if (result) {
      VariantInit(result);
      VariantCopy(result, &value);
    }
    VariantClear(&value);
    return S_OK;
  }

  // IPropertyNotifySink
  HRESULT OnChanged(DISPID id) override { return Note("OnChanged " + std::to_string(id)), S_OK; }
  HRESULT OnRequestEdit(DISPID id) override {
    Note("OnRequestEdit " + std::to_string(id));
    // With -501 in refusedEdits, a control asking before a back colour change gets S_FALSE, which
    // RequestEdit turns into false.
    return m_host && m_host->refusedEdits.count(id) ? S_FALSE : S_OK;
  }

  // IAdviseSink
  void OnDataChange(FORMATETC*, STGMEDIUM*) override { Note("OnDataChange"); }
  void OnViewChange(DWORD, LONG) override { Note("OnViewChange"); }
  void OnRename(IMoniker*) override {}
  void OnSave() override { Note("OnSave"); }
  void OnClose() override { Note("OnClose"); }

 private:
  void Note(std::string call) {
    if (m_host) m_host->Record(std::move(call));
  }
  ControlHost* m_host;
};

ControlHost::ControlHost() {
  // Fills one slot of the ambient table with its starting value. The back colour 0x80000005 has
  // the high byte 0x80, so OleTranslateColor reads it as system colour 5.
  auto set = [&](DISPID id, VARTYPE type, auto assign) {
    VARIANT& value = m_ambients[id];
    VariantInit(&value);
    value.vt = type;
    assign(value);
  };
  set(DISPID_AMBIENT_BACKCOLOR, VT_I4, [](VARIANT& v) { v.lVal = static_cast<LONG>(0x80000005); });
  set(DISPID_AMBIENT_LOCALEID, VT_I4, [](VARIANT& v) { v.lVal = 0x0409; });
  set(DISPID_AMBIENT_USERMODE, VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; });
  set(DISPID_AMBIENT_PALETTE, VT_I4, [](VARIANT& v) { v.lVal = 0; });
  IUnknown* site = nullptr;
  // The new object arrives with one reference, which m_site takes over on the next line.
  com::CreateComObject<HostSite>(nullptr, IUnknown::iid, reinterpret_cast<void**>(&site), this);
  m_site = com::ComPtr<IUnknown>::Attach(site);
  IOleClientSite* clientSite = nullptr;
  if (site && SUCCEEDED(site->QueryInterface(IOleClientSite::iid, reinterpret_cast<void**>(&clientSite)))) {
    // The cast back to HostSite holds because InterfaceFor answers this id with the object's own
    // IOleClientSite base. m_siteObject owns nothing: m_site keeps the object alive, so the
    // reference from the query can go.
    m_siteObject = static_cast<HostSite*>(clientSite);
    clientSite->Release();
  }
}

ControlHost::~ControlHost() {
  // The control goes first, while the site is still linked, so the calls it makes while closing
  // are still recorded. Cutting then protects a site that the control keeps beyond the host's
  // life.
  Release();
  if (m_siteObject) m_siteObject->Cut();
  for (auto& [id, value] : m_ambients) VariantClear(&value);
  for (auto& arguments : eventArguments)
    for (auto& argument : arguments) VariantClear(&argument);
}

// Parts from the control in order: close, take the site away, disconnect the sinks, drop the
// references. Does nothing much on an empty host, so Attach and the destructor can both call it.
void ControlHost::Release() {
  if (m_oleObject) {
    m_oleObject->Close(OLECLOSE_NOSAVE);
    m_oleObject->SetClientSite(nullptr);
  }
  auto unadvise = [&](const IID& iid, DWORD& cookie) {
    // Advise never gives cookie 0, so 0 stands for not connected.
    if (!cookie) return;
    // As goes through m_control, so the sinks must be disconnected before that pointer is cleared
    // below.
    com::ComPtr<IConnectionPointContainer> points = As<IConnectionPointContainer>();
    com::ComPtr<IConnectionPoint> point;
    if (points && SUCCEEDED(points->FindConnectionPoint(iid, point.Put()))) point->Unadvise(cookie);
    cookie = 0;
  };
  unadvise(IPropertyNotifySink::iid, m_notifyCookie);
  // The point is looked up again by id, so eventsInterface must keep the value it had at Attach
  // until the control is released.
  unadvise(eventsInterface, m_eventsCookie);
  if (auto view = As<IViewObject>()) view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
  m_oleObject = nullptr;
  m_control = nullptr;
}

HRESULT ControlHost::Create(const char16_t* progId, HWND window, const RECT& position) {
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(progId, &clsid);
  if (FAILED(hr)) return hr;
  com::ComPtr<IUnknown> control;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::iid, control.PutVoid());
  if (FAILED(hr)) return hr;
  com::ComPtr<IPersistStreamInit> persist;
  // A control without this interface is hosted without the InitNew step; a failing InitNew ends
  // the creation before anything is attached.
  if (SUCCEEDED(control->QueryInterface(IPersistStreamInit::iid, persist.PutVoid()))) {
    hr = persist->InitNew();
    if (FAILED(hr)) return hr;
  }
  return Attach(control.Get(), window, position);
}

HRESULT ControlHost::Attach(IUnknown* control, HWND window, const RECT& position) {
  if (!control) return E_POINTER;
  // The previous control goes first, so a control refused below for lacking IOleObject leaves the
  // host empty.
  Release();
  com::ComPtr<IOleObject> oleObject;
  HRESULT hr = control->QueryInterface(IOleObject::iid, oleObject.PutVoid());
  if (FAILED(hr)) return hr;
  control->AddRef();
  m_control = com::ComPtr<IUnknown>::Attach(control);
  m_oleObject = oleObject;
  m_window = window;
  // The clip starts as the whole position rectangle; Move can narrow it later.
  m_position = m_clip = position;
  com::ComPtr<IOleClientSite> clientSite;
  m_site->QueryInterface(IOleClientSite::iid, clientSite.PutVoid());
  // The site comes before the sinks and any activation, so the control can already read its
  // ambient properties through it.
  hr = m_oleObject->SetClientSite(clientSite.Get());
  if (FAILED(hr)) return hr;
  com::ComPtr<IConnectionPointContainer> points = As<IConnectionPointContainer>();
  com::ComPtr<IConnectionPoint> point;
  // Connecting is optional: a control without connection points, or without this one, is still
  // hosted and the cookie stays 0.
  if (points && SUCCEEDED(points->FindConnectionPoint(IPropertyNotifySink::iid, point.Put())))
    point->Advise(m_site.Get(), &m_notifyCookie);
  // eventsInterface is read only here for connecting, so setting it after Attach connects nothing.
  if (points && eventsInterface != IID_NULL && SUCCEEDED(points->FindConnectionPoint(eventsInterface, point.Put())))
    point->Advise(m_site.Get(), &m_eventsCookie);
  com::ComPtr<IAdviseSink> viewSink;
  m_site->QueryInterface(IAdviseSink::iid, viewSink.PutVoid());
  if (auto view = As<IViewObject>()) view->SetAdvise(DVASPECT_CONTENT, 0, viewSink.Get());
  return S_OK;
}

HRESULT ControlHost::Activate(bool ui) { return DoVerb(ui ? OLEIVERB_UIACTIVATE : OLEIVERB_INPLACEACTIVATE); }

HRESULT ControlHost::DoVerb(LONG verb) {
  // No control is hosted yet, or it has been released.
  if (!m_oleObject) return E_UNEXPECTED;
  com::ComPtr<IOleClientSite> clientSite;
  m_site->QueryInterface(IOleClientSite::iid, clientSite.PutVoid());
  return m_oleObject->DoVerb(verb, nullptr, clientSite.Get(), 0, m_window, &m_position);
}

HRESULT ControlHost::Deactivate() {
  auto inPlace = As<IOleInPlaceObject>();
  return inPlace ? inPlace->InPlaceDeactivate() : E_UNEXPECTED;
}

HRESULT ControlHost::Move(const RECT& position, const RECT& clip) {
  // Stored before the control is told, so a GetWindowContext call made from inside SetObjectRects
  // already gets the new rectangles.
  m_position = position;
  m_clip = clip;
  auto inPlace = As<IOleInPlaceObject>();
  return inPlace ? inPlace->SetObjectRects(&m_position, &m_clip) : E_UNEXPECTED;
}

HRESULT ControlHost::TranslateKey(UINT message, WPARAM key) {
  auto active = As<IOleInPlaceActiveObject>();
  if (!active) return E_UNEXPECTED;
  // The key is handed straight to the control without passing through the message queue; the
  // fields not set here stay zero.
  MSG msg{};
  msg.hwnd = GetFocus();
  msg.message = message;
  msg.wParam = key;
  return active->TranslateAccelerator(&msg);
}

void ControlHost::Focus() {
  if (HWND window = ControlWindow()) SetFocus(window);
}

HWND ControlHost::ControlWindow() const {
  HWND window = nullptr;
  // The result is not checked: a failing GetWindow that leaves the variable alone gives null, as
  // does a control with no in-place side.
  if (auto inPlace = As<IOleInPlaceObject>()) inPlace->GetWindow(&window);
  return window;
}

void ControlHost::SetAmbient(DISPID id, const VARIANT& value) {
  // A new id gets an empty slot here, which VariantClear accepts, so ambients beyond the four
  // starting ones can be added.
  VARIANT& slot = m_ambients[id];
  VariantClear(&slot);
  VariantCopy(&slot, &value);
  // Told last, because a control may answer the notice by reading the property back through the
  // site.
  if (auto control = As<IOleControl>()) control->OnAmbientPropertyChange(id);
}

void ControlHost::SetUserMode(bool userMode) {
  VARIANT mode;
  VariantInit(&mode);
  mode.vt = VT_BOOL;
  mode.boolVal = userMode ? VARIANT_TRUE : VARIANT_FALSE;
  SetAmbient(DISPID_AMBIENT_USERMODE, mode);
}

HRESULT ControlHost::Ambient(DISPID id, VARIANT* value) const {
  VariantInit(value);
  // Looks up without the index operator, which would add an empty entry for an unknown id.
  auto it = m_ambients.find(id);
  if (it == m_ambients.end()) return DISP_E_MEMBERNOTFOUND;
  return VariantCopy(value, &it->second);
}

std::vector<std::string> ControlHost::TakeCalls() {
  std::vector<std::string> calls;
  // The swap leaves m_calls empty, so the next call returns just what was recorded since.
  calls.swap(m_calls);
  return calls;
}

}  // namespace marvek::control
