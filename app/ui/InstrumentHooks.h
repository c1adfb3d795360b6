#pragma once
// What the toolkit asks of the GNSS and total-station subsystems: the status items of the
// soft-key bar, the antenna or target height of the height bar, the total-station event handler
// list and the test keys of the base dialog. Each subsystem answers
// its part; the application installs one object that forwards to them. The defaults are quiet:
// no receiver, no total station, no simulation.
//
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/foundation/util/DefaultRan.h"
#include "platform/core/CString.h"

class CFSHardwareStatusItem;
class TSConnection;

namespace marvek::ui {

// Receives every total-station event: (connection, event, value, the context registered).
using TsHandler = void (*)(TSConnection* connection, int event, std::intptr_t value, void* context);

class InstrumentHooks {
 public:
  InstrumentHooks();
  virtual ~InstrumentHooks();
  InstrumentHooks(const InstrumentHooks&) = delete;
  InstrumentHooks& operator=(const InstrumentHooks&) = delete;

  // ---- soft-key bar ----
  // The status items of the receiver and of the total station (the key bar owns them). The
  // defaults are plain hardware status items (battery and frame only).
  virtual std::unique_ptr<CFSHardwareStatusItem> MakeGpsStatusItem();
  virtual std::unique_ptr<CFSHardwareStatusItem> MakeTsStatusItem();

  // ---- height bar ----
  // The bitmap of the current antenna or target height kind (0: none).
  virtual unsigned GetHeightBitmapId(bool selected) {
    NoteDefaultRan("InstrumentHooks::GetHeightBitmapId");
    (void)selected;
    return 0;
  }
  // The current antenna or target height in metres.
  virtual double GetCurrentAntennaHeight() {
    NoteDefaultRan("InstrumentHooks::GetCurrentAntennaHeight");
    return 0.0;
  }

  // ---- total-station events ----
  // The default keeps the list itself: appends the pair; removes the first equal pair; calls
  // every entry in registration order.
  virtual void RegisterTsHandler(TsHandler handler, void* context);
  virtual void UnregisterTsHandler(TsHandler handler, void* context);
  virtual void FireTsEvent(TSConnection* connection, int event, std::intptr_t value);
  virtual bool HasTsConnection() {
    NoteDefaultRan("InstrumentHooks::HasTsConnection");
    return false;
  }

  // ---- test keys of the base dialog (simulated positions) ----
  // Ctrl+S with a total station: one measurement into a scratch observation, discarded.
  virtual void TakeScratchTsMeasurement() { NoteDefaultRan("InstrumentHooks::TakeScratchTsMeasurement"); }
  // Ctrl+S without one: the simulated GNSS solution level.
  virtual int GetSimulatedSolutionLevel() {
    NoteDefaultRan("InstrumentHooks::GetSimulatedSolutionLevel");
    return 0;
  }
  virtual void SetSimulatedSolutionLevel(int level) {
    NoteDefaultRan("InstrumentHooks::SetSimulatedSolutionLevel");
    (void)level;
  }
  // Ctrl+P: the simulated horizontal and vertical precisions in metres.
  virtual double GetSimulatedHorizontalPrecision() {
    NoteDefaultRan("InstrumentHooks::GetSimulatedHorizontalPrecision");
    return 0.0;
  }
  virtual void SetSimulatedPrecisions(double horizontal, double vertical) {
    NoteDefaultRan("InstrumentHooks::SetSimulatedPrecisions");
    (void)horizontal;
    (void)vertical;
  }

  // ---- GNSS position updates ----
  // Position updates are paused (BeginGpsUpdatePause): message boxes then show no status item.
  virtual bool AreGpsUpdatesPaused() {
    NoteDefaultRan("InstrumentHooks::AreGpsUpdatesPaused");
    return false;
  }

  // ---- status item ----
  // The receiver's small modal status dialog showing one text (the battery tap).
  virtual void ShowSimpleStatus(const CString& text) {
    NoteDefaultRan("InstrumentHooks::ShowSimpleStatus");
    (void)text;
  }

 private:
  std::vector<std::pair<TsHandler, void*>> m_tsHandlers;
};

// The hooks in use; never null.
InstrumentHooks& InstrumentHooksInUse();
// Installs hooks (not owned); null restores the defaults. Returns the previous ones (null when
// the defaults were in use).
InstrumentHooks* SetInstrumentHooks(InstrumentHooks* hooks);

}  // namespace marvek::ui
