#pragma once
// A container for one control in a window of ours: it makes the control (by ProgID, or takes one
// made otherwise), gives it a client site with the in-place, control-site and ambient sides,
// activates it at a rectangle, forwards focus and keys, and records what the control calls of it,
// in order, as short texts ("OnInPlaceActivate", "OnFocus 1", "TranslateAccelerator 256 2",
// "OnChanged -501", ...).
//
// Ambient properties: -701 back colour, -705 locale, -709 user mode, -726 palette (none here);
// `SetAmbient` changes one and tells the control.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/control/OleInterfaces.h"

namespace marvek::control {

class HostSite;

class ControlHost {
 public:
  ControlHost();
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;
  ~ControlHost();  // deactivates and closes the control and lets it go

  // Makes the control of `progId` (CLSIDFromProgID, CoCreateInstance), starts it new
  // (IPersistStreamInit::InitNew where it has it) and hosts it.
  HRESULT Create(const char16_t* progId, HWND window, const RECT& position);
  // Hosts a control made otherwise (started already), connecting the site and the change sink.
  HRESULT Attach(IUnknown* control, HWND window, const RECT& position);

  // In-place activation (with UI activation when `ui`) at the host's rectangle.
  HRESULT Activate(bool ui = false);
  HRESULT Deactivate();
  HRESULT DoVerb(LONG verb);
  // New position and clip rectangles for the control (SetObjectRects).
  HRESULT Move(const RECT& position, const RECT& clip);
  HRESULT Move(const RECT& position) { return Move(position, position); }
  // The key through the control's IOleInPlaceActiveObject: S_OK when the control used it.
  HRESULT TranslateKey(UINT message, WPARAM key);
  // Gives the focus to the control's window.
  void Focus();

  void SetAmbient(DISPID id, const VARIANT& value);
  void SetUserMode(bool userMode);

  IUnknown* Control() const { return m_control.Get(); }
  template <class Interface>
  com::ComPtr<Interface> As() const {
    com::ComPtr<Interface> result;
    if (m_control) m_control->QueryInterface(Interface::iid, result.PutVoid());
    return result;
  }
  HWND ControlWindow() const;
  HWND Window() const { return m_window; }
  const RECT& Position() const { return m_position; }

  // What the control called, oldest first; `TakeCalls` empties the record.
  const std::vector<std::string>& Calls() const { return m_calls; }
  std::vector<std::string> TakeCalls();

  // Answers the site gives: to the control's keys (TranslateAccelerator), to ShowPropertyFrame,
  // and S_FALSE to OnRequestEdit for the properties in `refusedEdits`.
  HRESULT keyAnswer = S_FALSE;
  HRESULT propertyFrameAnswer = S_OK;
  std::set<DISPID> refusedEdits;
  // The control's event interface the site listens on (connected at Attach when set); each
  // event is recorded as "Event <dispid>" with its arguments in `eventArguments`.
  IID eventsInterface{};
  std::vector<std::vector<VARIANT>> eventArguments;  // first argument first; owned copies
  // Called at each event after it is recorded, as a container's handler runs.
  std::function<void(DISPID)> onEvent;

 private:
  friend class HostSite;
  void Record(std::string call) { m_calls.push_back(std::move(call)); }
  HRESULT Ambient(DISPID id, VARIANT* value) const;
  void Release();

  com::ComPtr<IUnknown> m_site;  // the site object's identity
  HostSite* m_siteObject = nullptr;
  com::ComPtr<IUnknown> m_control;
  com::ComPtr<IOleObject> m_oleObject;
  HWND m_window = nullptr;
  RECT m_position{};
  RECT m_clip{};
  DWORD m_notifyCookie = 0;
  DWORD m_eventsCookie = 0;
  std::map<DISPID, VARIANT> m_ambients;
  std::vector<std::string> m_calls;
};

}  // namespace marvek::control
