#pragma once
// The globe's events as calls of its event interface (DGlobeEvents) on every connected sink: an
// IDispatch call by member id, the arguments in reverse order, no named arguments, the
// user-default locale and the method-call flag; the sink's result is ignored, and a value a sink
// writes into a by-reference argument is not used.

#include <functional>
#include <vector>

#include "components/orbview/control/GlobeInput.h"
#include "platform/com/Automation.h"
#include "platform/com/ComObject.h"

namespace marvek::orbview {

// Member ids of DGlobeEvents.
enum GlobeEventId : DISPID {
  kEventClick = -600,
  kEventDblClick = -601,
  kEventKeyDown = -602,
  kEventKeyPress = -603,
  kEventKeyUp = -604,
  kEventMouseDown = 1,
  kEventMouseMove = 2,
  kEventMouseUp = 3,
  kEventPaint = 4,
};

class DispatchGlobeEvents : public GlobeEvents {
 public:
  // `sinks` gives the connected sinks at the time of each event, each held while the event runs
  // (a sink may disconnect from inside its handler); `focus` serves the focus requests.
  using Sinks = std::vector<com::ComPtr<IDispatch>>;
  DispatchGlobeEvents(std::function<Sinks()> sinks, std::function<void(bool)> focus)
      : m_sinks(std::move(sinks)), m_focus(std::move(focus)) {}

  void Click() override;
  void DblClick() override;
  void KeyDown(short& keyCode, short shift) override;
  void KeyPress(short& keyAscii) override;
  void KeyUp(short& keyCode, short shift) override;
  void MouseDown(short button, short shift, double latitude, double longitude) override;
  void MouseMove(short button, short shift, double latitude, double longitude) override;
  void MouseUp(short button, short shift, double latitude, double longitude) override;
  void RequestFocus(bool take) override;
  void Paint();

 private:
  // Calls `id` on every sink with `arguments` in their natural order.
  void Fire(DISPID id, std::vector<VARIANT> arguments);
  void Mouse(DISPID id, short button, short shift, double latitude, double longitude);
  void Key(DISPID id, short& keyCode, const short* shift);

  std::function<Sinks()> m_sinks;
  std::function<void(bool)> m_focus;
};

}  // namespace marvek::orbview
