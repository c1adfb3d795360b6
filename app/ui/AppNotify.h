#pragma once
// The application's notify handlers: bars and status items register a callback with a context
// and receive every application event the program broadcasts, as (event, data, context).
//
// Events: 0 power status changed (data: the power status record), 1 and 2 GNSS auto-detection
// paused and resumed, 3 and 4 total-station auto-detection paused and resumed, 5 last used device
// type changed (data: the type), 6 antenna or target height changed.
//
// User-interface thread only. A handler may register or unregister during a broadcast: entries
// added then are not called by it, entries removed then are not called any more.

#include <cstdint>

namespace marvek::ui {

enum AppEvent : unsigned {
  kAppEventPowerStatus = 0,
  kAppEventGpsDetectPaused = 1,
  kAppEventGpsDetectResumed = 2,
  kAppEventTsDetectPaused = 3,
  kAppEventTsDetectResumed = 4,
  kAppEventDeviceType = 5,
  kAppEventHeightChanged = 6,
};

using AppNotifyCallback = void (*)(unsigned event, void* data, void* context);

// Appends the pair (the same pair may be registered more than once).
void RegisterNotify(AppNotifyCallback callback, void* context);
// Removes the first entry whose callback and context both match; nothing when none does.
void UnregisterNotify(AppNotifyCallback callback, void* context);
// Calls every entry in registration order.
void BroadcastNotify(unsigned event, void* data);
// An event whose data is a number (event 5: the device type).
inline void BroadcastNotify(unsigned event, std::intptr_t value) {
  BroadcastNotify(event, reinterpret_cast<void*>(value));
}
// The number of registered entries.
int NotifyHandlerCount();

}  // namespace marvek::ui
