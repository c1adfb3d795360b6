// The globe's input: sequences of window messages and the events they give, in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "components/orbview/control/GlobeInput.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Wnd.h"

namespace marvek::orbview {
namespace {

// Sends window messages to a real window and compares the events that follow with an expected
// list, in full and in order. InputWindow hands each message to GlobeInput, which finds the place
// on the Globe and calls the Recorder, and the Recorder writes one line of text per call. The
// shift state comes from this variable and not from the keyboard: a case sets it before sending,
// and TestShift reads it when the input asks.
short g_shift = 0;
short TestShift() { return g_shift; }

class Recorder : public GlobeEvents {
 public:
  std::vector<std::string> seen;
  void Click() override { seen.push_back("Click"); }
  void DblClick() override { seen.push_back("DblClick"); }
  void KeyDown(short& code, short shift) override { seen.push_back("KeyDown " + std::to_string(code) + " " + std::to_string(shift)); }
  void KeyPress(short& ascii) override { seen.push_back("KeyPress " + std::to_string(ascii)); }
  void KeyUp(short& code, short shift) override { seen.push_back("KeyUp " + std::to_string(code) + " " + std::to_string(shift)); }
  void MouseDown(short b, short s, double lat, double lon) override { Mouse("MouseDown", b, s, lat, lon); }
  void MouseMove(short b, short s, double lat, double lon) override { Mouse("MouseMove", b, s, lat, lon); }
  void MouseUp(short b, short s, double lat, double lon) override { Mouse("MouseUp", b, s, lat, lon); }
  void RequestFocus(bool take) override { seen.push_back(take ? "Focus" : "Unfocus"); }

 private:
  // Three decimals tell the places apart and hide rounding noise: asin(0.6) = 0.6435... is written
  // as 0.644. A place off the globe shows as 10.000 10.000.
  void Mouse(const char* what, short b, short s, double lat, double lon) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %d %d %.3f %.3f", what, b, s, lat, lon);
    seen.push_back(text);
  }
};

class InputWindow : public CWnd {
 public:
  InputWindow(const Globe& globe, Recorder& recorder) : input(globe, recorder) { input.shiftState = &TestShift; }
  GlobeInput input;
  InputState state;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = 0;
    // A handled message ends here with the result GlobeInput chose; the others go on to CWnd for
    // the default treatment.
    if (input.Handle(m_hWnd, message, wParam, lParam, state, result)) return result;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// x and y are packed into lParam, 16 bits each, so -20 travels as 0xFFEC and must be read back as
// a signed number. Key messages leave both at 0.
struct Message {
  UINT id;
  WPARAM wParam;
  int x, y;
};

constexpr UINT kMiddleDown = 0x0207;

using OrbviewInput = marvek::testing::UiTest;

TEST_F(OrbviewInput, MessagesBecomeEvents) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"OrbviewInputWindow";
  RegisterClass(&wc);
  struct Case {
    const char* what;
    bool enabled, tabStop;
    short shift;
    double zoom;
    std::vector<Message> messages;
    // The numbers in a mouse line are the button, the shift state and the place. MouseDown and
    // MouseUp name one button (1 left, 2 right, 4 middle), MouseMove the sum of those held: 1 + 2
    // = 3 with both, then 2 once the left is up. At zoom 1 the radius is 50 around (100, 50), so
    // (0, 0) and (250, 50) are off the globe.
    std::vector<std::string> events;
  } const cases[] = {
      {"click", true, true, 0, 1, {{WM_LBUTTONDOWN, 0, 100, 50}, {WM_LBUTTONUP, 0, 100, 50}},
       {"MouseDown 1 0 0.000 0.000", "MouseUp 1 0 0.000 0.000", "Click", "Focus"}},
      {"double click", true, true, 0, 1,
       {{WM_LBUTTONDOWN, 0, 100, 50}, {WM_LBUTTONUP, 0, 100, 50}, {WM_LBUTTONDBLCLK, 0, 100, 50}, {WM_LBUTTONUP, 0, 100, 50}},
       {"MouseDown 1 0 0.000 0.000", "MouseUp 1 0 0.000 0.000", "Click", "Focus", "DblClick", "MouseUp 1 0 0.000 0.000",
        "Focus"}},
      {"right click", true, true, 0, 1, {{WM_RBUTTONDOWN, 0, 100, 50}, {WM_RBUTTONUP, 0, 100, 50}},
       {"MouseDown 2 0 0.000 0.000", "MouseUp 2 0 0.000 0.000", "Click"}},
      {"both buttons held", true, true, 0, 1,
       {{WM_LBUTTONDOWN, 0, 100, 50}, {WM_RBUTTONDOWN, 0, 100, 50}, {WM_MOUSEMOVE, 0, 100, 50}, {WM_LBUTTONUP, 0, 100, 50},
        {WM_MOUSEMOVE, 0, 100, 50}},
       {"MouseDown 1 0 0.000 0.000", "MouseDown 2 0 0.000 0.000", "MouseMove 3 0 0.000 0.000",
        "MouseUp 1 0 0.000 0.000", "Click", "Focus", "MouseMove 2 0 0.000 0.000"}},
      {"middle button", true, true, 0, 1, {{kMiddleDown, 0, 100, 50}}, {"MouseDown 4 0 0.000 0.000"}},
      {"disabled", false, true, 0, 1,
       {{WM_LBUTTONDOWN, 0, 100, 50}, {WM_LBUTTONUP, 0, 100, 50}, {WM_KEYDOWN, 'A', 0, 0}}, {"Focus"}},
      {"release outside", true, true, 0, 1, {{WM_LBUTTONDOWN, 0, 100, 50}, {WM_LBUTTONUP, 0, 250, 50}},
       {"MouseDown 1 0 0.000 0.000", "MouseUp 1 0 10.000 10.000", "Focus"}},
      {"tab stops", true, true, 0, 1, {{WM_KEYDOWN, VK_TAB, 0, 0}, {WM_CHAR, VK_TAB, 0, 0}, {WM_KEYUP, VK_TAB, 0, 0}},
       {"Unfocus"}},
      {"ctrl+tab", true, true, 2, 1, {{WM_KEYDOWN, VK_TAB, 0, 0}, {WM_CHAR, VK_TAB, 0, 0}, {WM_KEYUP, VK_TAB, 0, 0}},
       {"KeyDown 9 2", "KeyPress 9", "KeyUp 9 2"}},
      {"tab without TabStop", true, false, 0, 1,
       {{WM_KEYDOWN, VK_TAB, 0, 0}, {WM_CHAR, VK_TAB, 0, 0}, {WM_KEYUP, VK_TAB, 0, 0}},
       {"KeyDown 9 0", "KeyPress 9", "KeyUp 9 0"}},
      {"shift and ctrl", true, true, 3, 1, {{WM_KEYDOWN, 'A', 0, 0}, {WM_CHAR, 'a', 0, 0}}, {"KeyDown 65 3", "KeyPress 97"}},
      {"alt+a, as system keys", true, true, 4, 1, {{WM_SYSKEYDOWN, 'A', 0, 0}, {WM_SYSKEYUP, 'A', 0, 0}},
       {"KeyDown 65 4", "KeyUp 65 4"}},
      {"a corner is off the globe", true, true, 0, 1, {{WM_MOUSEMOVE, 0, 0, 0}}, {"MouseMove 0 0 10.000 10.000"}},
      // Zoom 4: radius 200 around (100, 50). A captured move 20 pixels left of the window is a
      // place on the globe, 0.6 of the radius west of the centre.
      {"captured move left of the window", true, true, 0, 4,
       {{WM_LBUTTONDOWN, 0, 100, 50}, {WM_MOUSEMOVE, 0, -20, 50}},
       {"MouseDown 1 0 0.000 0.000", "MouseMove 1 0 0.000 -0.644"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Globe globe;
    // The view is set by hand because this window never draws the globe. Its size must equal the
    // window's, or (100, 50) would no longer be latitude 0, longitude 0.
    globe.Raster().SetView(ViewState::Build(200, 100, 0.0, 0.0, c.zoom));
    Recorder recorder;
    InputWindow window(globe, recorder);
    window.state.enabled = c.enabled;
    window.state.tabStop = c.tabStop;
    g_shift = c.shift;
    ASSERT_TRUE(window.CreateEx(0, u"OrbviewInputWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    SetFocus(window.m_hWnd);
    // SendMessage returns after the window has dealt with the message, so the events are complete
    // at the comparison. It makes no WM_CHAR out of a WM_KEYDOWN, which is why the table lists
    // both.
    for (const Message& m : c.messages)
      SendMessage(window.m_hWnd, m.id, m.wParam, MAKELPARAM(m.x, m.y));
    EXPECT_EQ(recorder.seen, c.events);
    // Holds for the two cases that press the left button first and end in a move with a button
    // still down. The corner case has no press and is left out.
    if (c.messages.back().id == WM_MOUSEMOVE && c.messages.front().id == WM_LBUTTONDOWN) {
      EXPECT_EQ(GetCapture(), window.m_hWnd);
    }  // captured until the last button goes up
    window.DestroyWindow();
  }
  g_shift = 0;
}

TEST_F(OrbviewInput, CaptureEndsWithTheLastButtonAndTheCursorIsSet) {
  Globe globe;
  globe.Raster().SetView(ViewState::Build(200, 100, 0.0, 0.0, 1.0));
  Recorder recorder;
  InputWindow window(globe, recorder);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"OrbviewInputWindow";
  RegisterClass(&wc);
  ASSERT_TRUE(window.CreateEx(0, u"OrbviewInputWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  SendMessage(window.m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(100, 50));
  SendMessage(window.m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(100, 50));
  // The right button is still down after this, so the capture has to stay; without it a release
  // outside the window would go unseen.
  SendMessage(window.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 50));
  EXPECT_EQ(GetCapture(), window.m_hWnd);
  SendMessage(window.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(100, 50));
  EXPECT_EQ(GetCapture(), nullptr);
  // WM_SETCURSOR counts as handled; the chosen cursor is set for the window's own message.
  const HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
  window.state.cursor = cross;
  EXPECT_EQ(SendMessage(window.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(window.m_hWnd), HTCLIENT), TRUE);
  // SetCursor returns the cursor it replaces, so this reads the one set by the message above and
  // clears it at once.
  EXPECT_EQ(SetCursor(nullptr), cross);
  window.DestroyWindow();
}

}  // namespace
}  // namespace marvek::orbview
