#pragma once
// What the mode framework asks of the GNSS operation: pausing the receiver and instrument
// auto-detection while modes change, the position handler list for modes that take position
// events, and whether GNSS site work may start. The default is quiet; the application installs the GNSS operation's answer.
//
// User-interface thread only.

#include <cstdint>
#include "app/foundation/util/DefaultRan.h"

namespace marvek::modes {

// A position event: the position record, the new position, a value and the changed flag, then
// the user value the handler was registered with.
using ModePositionCallback = void (*)(const void* record, const void* position, std::intptr_t value,
                                      std::uint8_t changed, void* user);

class ModeGnss {
 public:
  virtual ~ModeGnss() = default;
  // With `wait` false the detection threads are not waited for.
  virtual void PauseAutoDetect(bool wait) {
    NoteDefaultRan("ModeGnss::PauseAutoDetect");
    (void)wait;
  }
  virtual void ResumeAutoDetect() { NoteDefaultRan("ModeGnss::ResumeAutoDetect"); }
  // Appends to the position handler list; Unregister removes the first equal pair.
  virtual void RegisterGpsHandler(ModePositionCallback callback, void* user) {
    NoteDefaultRan("ModeGnss::RegisterGpsHandler");
    (void)callback;
    (void)user;
  }
  virtual void UnregisterGpsHandler(ModePositionCallback callback, void* user) {
    NoteDefaultRan("ModeGnss::UnregisterGpsHandler");
    (void)callback;
    (void)user;
  }
  // Calls the handler once with the current position, when there is one, as a position event
  // that changed: a mode shown anew computes from where the instrument already is.
  virtual void SendCurrentPosition(ModePositionCallback callback, void* user) {
    (void)callback;
    (void)user;
  }
  // GNSS work on the site may start now (the site set-up menu's receiver item).
  virtual bool CanStartGpsSiteWork() {
    NoteDefaultRan("ModeGnss::CanStartGpsSiteWork");
    return false;
  }
};

// The GNSS operation in force; never null.
ModeGnss& ModeGnssInUse();
// Installs one (not owned); null restores the quiet default. Returns the previous one.
ModeGnss* SetModeGnss(ModeGnss* gnss);

}  // namespace marvek::modes
