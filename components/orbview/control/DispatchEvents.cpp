/*
 * Sends the globe's events to the connected sinks by packing each one's values into VARIANTs and
 * invoking its member id. The event methods are thin: mouse events go through Mouse to Fire, key
 * events through Key, and focus requests skip the sinks and go to the callback. The sink list is
 * fetched anew for each event, so a sink that connects or leaves between two events is respected.
 */
#include "components/orbview/control/DispatchEvents.h"

#include <algorithm>

namespace marvek::orbview {
namespace {

constexpr LCID kUserDefaultLocale = 0x0400;

VARIANT Short(short v) {
  VARIANT a{};
  a.vt = VT_I2;
  a.iVal = v;
  return a;
}

// The VARIANT holds only the address, so the short must outlive each Invoke that uses it.
VARIANT ShortRef(short* v) {
  VARIANT a{};
  a.vt = VT_I2 | VT_BYREF;
  a.piVal = v;
  return a;
}

VARIANT Double(double v) {
  VARIANT a{};
  a.vt = VT_R8;
  a.dblVal = v;
  return a;
}

}  // namespace

// Takes the vector by value because it reverses it in place: {button, shift, latitude, longitude}
// goes out as {longitude, latitude, shift, button}.
void DispatchGlobeEvents::Fire(DISPID id, std::vector<VARIANT> arguments) {
  std::reverse(arguments.begin(), arguments.end());
  for (const com::ComPtr<IDispatch>& sink : m_sinks()) {
    if (!sink) continue;
    DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    sink->Invoke(id, IID_NULL, kUserDefaultLocale, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  }
}

void DispatchGlobeEvents::Mouse(DISPID id, short button, short shift, double latitude, double longitude) {
  Fire(id, {Short(button), Short(shift), Double(latitude), Double(longitude)});
}

// A null shift means an event with one argument, as for KeyPress.
void DispatchGlobeEvents::Key(DISPID id, short& keyCode, const short* shift) {
  // Each sink gets the control's value: what one writes back is not passed on, nor used.
  short code = keyCode;
  std::vector<VARIANT> arguments = {ShortRef(&code)};
  if (shift) arguments.push_back(Short(*shift));
  std::reverse(arguments.begin(), arguments.end());
  for (const com::ComPtr<IDispatch>& sink : m_sinks()) {
    if (!sink) continue;
    // The by-reference argument points at code, so this undoes what the previous sink wrote.
    code = keyCode;
    DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    sink->Invoke(id, IID_NULL, kUserDefaultLocale, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  }
}

void DispatchGlobeEvents::Click() { Fire(kEventClick, {}); }
void DispatchGlobeEvents::DblClick() { Fire(kEventDblClick, {}); }
void DispatchGlobeEvents::KeyDown(short& keyCode, short shift) { Key(kEventKeyDown, keyCode, &shift); }
void DispatchGlobeEvents::KeyPress(short& keyAscii) { Key(kEventKeyPress, keyAscii, nullptr); }
void DispatchGlobeEvents::KeyUp(short& keyCode, short shift) { Key(kEventKeyUp, keyCode, &shift); }
void DispatchGlobeEvents::MouseDown(short b, short s, double lat, double lon) { Mouse(kEventMouseDown, b, s, lat, lon); }
void DispatchGlobeEvents::MouseMove(short b, short s, double lat, double lon) { Mouse(kEventMouseMove, b, s, lat, lon); }
void DispatchGlobeEvents::MouseUp(short b, short s, double lat, double lon) { Mouse(kEventMouseUp, b, s, lat, lon); }
void DispatchGlobeEvents::RequestFocus(bool take) {
  if (m_focus) m_focus(take);
}
void DispatchGlobeEvents::Paint() { Fire(kEventPaint, {}); }

}  // namespace marvek::orbview
