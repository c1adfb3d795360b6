#pragma once
// The globe's mouse and keyboard handling: window messages become the control's events, every
// position given as latitude and longitude of the picture on screen (10.0 and 10.0 off the
// globe). Positions are read as signed 16-bit values, so a captured move left of or above the
// window is the place under the pointer, not one near 65535 pixels away.

#include <string>

#include "components/orbview/globe/Globe.h"
#include "platform/ui/WinUser.h"

namespace marvek::orbview {

// Where the events go: the control's event source, or a test's recorder.
class GlobeEvents {
 public:
  virtual ~GlobeEvents() = default;
  virtual void Click() = 0;
  virtual void DblClick() = 0;
  virtual void KeyDown(short& keyCode, short shift) = 0;
  virtual void KeyPress(short& keyAscii) = 0;
  virtual void KeyUp(short& keyCode, short shift) = 0;
  virtual void MouseDown(short button, short shift, double latitude, double longitude) = 0;
  virtual void MouseMove(short button, short shift, double latitude, double longitude) = 0;
  virtual void MouseUp(short button, short shift, double latitude, double longitude) = 0;
  // The control's focus request: take the focus, or give it back to the container.
  virtual void RequestFocus(bool take) = 0;
};

// The properties the handling reads, as they are at the message.
struct InputState {
  bool enabled = true;
  bool tabStop = true;
  HCURSOR cursor = nullptr;  // none until MousePointer is put
};

// Shift 1, Ctrl 2, Alt 4, added, as the keyboard is at the event.
short ShiftState();

class GlobeInput {
 public:
  GlobeInput(const Globe& globe, GlobeEvents& events) : m_globe(globe), m_events(events) {}

  // Handles one message of the control's window; false leaves it to default processing.
  bool Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const InputState& state, LRESULT& result);

  // The keyboard's shift state; ShiftState() unless a test sets it.
  short (*shiftState)() = &ShiftState;

 private:
  void Position(LPARAM lParam, double& latitude, double& longitude) const;
  void ButtonDown(HWND window, short button, LPARAM lParam);
  void ButtonUp(HWND window, short button, LPARAM lParam);
  void DoubleClick(HWND window, short button);

  const Globe& m_globe;
  GlobeEvents& m_events;
  unsigned m_held = 0;
  unsigned m_doubleClicked = 0;
};

}  // namespace marvek::orbview
