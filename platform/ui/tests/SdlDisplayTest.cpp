// The desktop display on SDL's dummy video driver: events put on SDL's own queue go through
// the display's event feed to the windows as the kernel's messages (both buttons with the Shift
// and Ctrl state, moves with a button held, double clicks, the wheel, typed text, Alt as the
// system key, dropped files, the desktop's lock keys, the window closed); the window's title
// follows the active window, and the cursor asked of the desktop follows the kernel's.

#include <SDL.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Sync.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/ProgramDisplay.h"
#include "platform/ui/Display.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Images.h"
#include "platform/ui/KernelState.h"
#include "platform/ui/MenuBarFrame.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace marvek::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// What SeeProc saw, in order of arrival. It is global because a window procedure is a plain
// function with no access to the fixture; the fixture empties it at both ends of a test, and tests
// empty it again between steps.
std::vector<std::string> g_seen;

// Lower-case digits without a prefix: 0xC0000001 gives "c0000001". The cast makes the argument
// match %llx whatever the width of the pointer type.
std::string Hex(std::uintptr_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

// "NAME wParam lParam" (hexadecimal) of the input messages; a drop as its files and point.
LRESULT SeeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Stays null for messages not listed, so creation, painting and focus changes leave no line and
  // the tests can compare the whole log exactly.
  const char* name = nullptr;
  switch (message) {
    case WM_KEYDOWN: name = "KEYDOWN"; break;
    case WM_KEYUP: name = "KEYUP"; break;
    case WM_SYSKEYDOWN: name = "SYSKEYDOWN"; break;
    case WM_SYSKEYUP: name = "SYSKEYUP"; break;
    case WM_CHAR: name = "CHAR"; break;
    case WM_SYSCHAR: name = "SYSCHAR"; break;
    case WM_LBUTTONDOWN: name = "LDOWN"; break;
    case WM_LBUTTONUP: name = "LUP"; break;
    case WM_LBUTTONDBLCLK: name = "LDBL"; break;
    case WM_RBUTTONDOWN: name = "RDOWN"; break;
    case WM_RBUTTONUP: name = "RUP"; break;
    case WM_MOUSEMOVE: name = "MOVE"; break;
    case WM_MOUSEWHEEL: name = "WHEEL"; break;
    case WM_CONTEXTMENU: name = "CONTEXTMENU"; break;
    case WM_COMMAND: name = "COMMAND"; break;
    case WM_ENTERMENULOOP: name = "ENTERMENULOOP"; break;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      std::string seen = "DROP";
      // The index 0xFFFFFFFF asks for the number of files instead of a name.
      const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        // The length asked for with a null buffer leaves out the terminator, hence the extra unit;
        // the second call returns the units copied without it, and the resize cuts it off again.
        // "/data/a b.kdb" is 13 units, read into 14 and cut back to 13.
        std::u16string file(DragQueryFile(drop, i, nullptr, 0) + 1, u'\0');
        file.resize(DragQueryFile(drop, i, file.data(), static_cast<UINT>(file.size())));
        seen += " " + Utf16ToUtf8(file);
      }
      POINT at{};
      DragQueryPoint(drop, &at);
      // The handle may not be used after this, so the names and the point are read first.
      DragFinish(drop);
      g_seen.push_back(seen + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
      return 0;
    }
    default: break;
  }
  // Logged before the default handling, so a message stands ahead of those it causes: the
  // CONTEXTMENU that follows a right button's release, or the ENTERMENULOOP that follows Alt.
  if (name) g_seen.push_back(std::string(name) + " " + Hex(wParam) + " " + Hex(static_cast<std::uintptr_t>(lParam)));
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The event's own modifier field stays zero. A test that wants Shift, Ctrl or Alt held has to send
// that key's press first and its release afterwards.
SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  return e;
}
// SDL's click count is left at zero, so a double click expected by a test has to be worked out
// from the presses themselves.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// The buttons are SDL's mask, such as SDL_BUTTON_LMASK, not the MK_ values that the window's
// message will carry.
SDL_Event Motion(int x, int y, Uint32 buttons) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = buttons;
  return e;
}
// A positive turn is away from the user. On a flipped wheel the sign means the opposite, so 2
// flipped is expected to arrive as two notches towards the user.
SDL_Event Wheel(int turn, int x, int y, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = turn;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  return e;
}
// The text is copied into the event's fixed array, and a longer one would be cut to fit, so the
// tests keep each piece short.
SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}
SDL_Event Simple(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}
// Copies of the event share the one pointer, so an event made here may be fed once and no more.
SDL_Event DroppedFile(const char* path) {
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  e.drop.file = SDL_strdup(path);  // the display frees it, as SDL's own
  return e;
}
SDL_Event Focus(Uint8 gainedOrLost) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = gainedOrLost;
  return e;
}

// The key messages' lParam: down once, or up (previous state and transition bits), with the
// context bit while Alt is held, and the mark of a key whose text comes on its own.
constexpr std::uintptr_t kDown = 0x1;
// Bits 31 and 30 over a repeat count of 1. With the context bit added, as when a letter comes up
// under Alt, the value is 0xE0000001.
constexpr std::uintptr_t kUp = 0xC0000001u;
constexpr std::uintptr_t kAlt = 0x20000000u;
constexpr std::uintptr_t kText = detail::kKeyWithoutText;
constexpr std::uintptr_t kTakenAway = detail::kKeyTakenAway;

// Builds an expected line in the form SeeProc writes, so that what was seen and what was expected
// are compared as text.
std::string See(const char* name, std::uintptr_t wParam, std::uintptr_t lParam) {
  return std::string(name) + " " + Hex(wParam) + " " + Hex(lParam);
}
// Packs x into the low word and y into the high one, as mouse messages do: At(40, 30) is 0x1E0028.
std::uintptr_t At(int x, int y) { return static_cast<std::uintptr_t>(MAKELPARAM(x, y)); }

// Runs a test against a desktop display on SDL's dummy driver and puts back what it changed: the
// environment variable, the screen placement and the current display. The constructor prepares the
// driver and the window class, but the display and its window exist only after Start, because some
// tests need other options and one opens its display by another way.
class SdlDisplayTest : public marvek::testing::UiTest {
 protected:
  SdlDisplayTest() : m_placementBefore(GetScreenPlacement()) {
    // SDL reads its video driver when it starts: the dummy one needs no desktop.
    if (const char* before = std::getenv("SDL_VIDEODRIVER")) m_driverBefore = before;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    g_seen.clear();
    WNDCLASS wc{};
    // Without this style the second press of a double click would arrive as a plain LDOWN and no
    // LDBL would be seen.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = SeeProc;
    wc.lpszClassName = u"SdlDisplaySee";
    RegisterClass(&wc);
  }
  ~SdlDisplayTest() override {
    // The window goes while its display is still the current one. Then the earlier display is made
    // current before this one is destroyed, so the current display never points to a freed object.
    if (window) DestroyWindow(window);
    // Null when Start failed or was not called. In that case m_displayBefore was never filled in
    // either, and setting it would leave the kernel without the display it had.
    if (display) {
      SetDisplay(m_displayBefore);
      display.reset();
    }
    // A variable that was not set is removed again rather than left empty, which is why the
    // earlier value is kept as an optional.
    if (m_driverBefore) setenv("SDL_VIDEODRIVER", m_driverBefore->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    SetScreenPlacement(m_placementBefore);
    g_seen.clear();
  }

  // The display with the desktop programs' input (else the keypad's) at `scale`, and a window
  // over the whole screen that takes the input; false when SDL cannot start here.
  bool Start(bool desktopInput, int scale = 1) {
    DesktopOptions options;
    options.scale = scale;
    options.desktopInput = desktopInput;
    std::string error;
    display = CreateDesktopDisplay(options, error);
    // Nothing has been made current yet, so a failure needs no undoing; the reason is kept for the
    // skip message.
    if (!display) {
      m_whyNot = error;
      return false;
    }
    // Has to be read before the new display replaces it.
    m_displayBefore = CurrentDisplay();
    SetDisplay(display.get());
    // Made after SetDisplay so that the width and height are those of the new display's screen. A
    // popup without a frame at 0,0 has client coordinates equal to the screen's, so the points in
    // the tests need no conversion.
    window = CreateWindowEx(0, u"SdlDisplaySee", u"", WS_POPUP | WS_VISIBLE, 0, 0, ScreenWidth(), ScreenHeight(),
                            nullptr, nullptr, nullptr, nullptr);
    // Keys go to the window with the focus, and the messages caused by creating and focusing it
    // are handled here before a test feeds its own.
    SetFocus(window);
    PumpPending();
    return true;
  }
  const std::string& whyNot() const { return m_whyNot; }

  // Puts the events on SDL's queue and lets the display feed them to the kernel, as a loop's wait
  // for input does.
  void Deliver(const std::vector<SDL_Event>& events) {
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on an error. The assertion leaves just this function: the test is marked failed but
    // goes on.
    for (SDL_Event e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    // The wake event is never set and the timeout is zero, so the call takes what is queued and
    // returns at once instead of blocking.
    display->WaitForInput(m_wake.Handle(), 0);
  }
  // Delivers the events and handles what they caused.
  void Feed(const std::vector<SDL_Event>& events) {
    // For use outside a modal loop. Inside one, a step calls Deliver alone and leaves the handling
    // to the loop that is running.
    Deliver(events);
    PumpPending();
  }

  DesktopShown Shown() const {
    DesktopShown shown;
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value; on failure
    // the caller gets a default DesktopShown.
    EXPECT_TRUE(GetDesktopShown(*display, shown));
    return shown;
  }

  std::unique_ptr<Display> display;
  HWND window = nullptr;

 private:
  Event m_wake{EventReset::Manual};
  std::optional<std::string> m_driverBefore;
  ScreenPlacement m_placementBefore;
  Display* m_displayBefore = nullptr;
  std::string m_whyNot;
};

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test's
// own body. The variable arguments let the scale be left out.
#define START_OR_SKIP(...)                                                      \
  if (!Start(__VA_ARGS__)) GTEST_SKIP() << "SDL cannot start here: " << whyNot()

TEST_F(SdlDisplayTest, DesktopEventsReachTheWindowAsTheKernelsMessages) {
  START_OR_SKIP(true);
  struct Case {
    const char* what;
    std::vector<SDL_Event> in;
    std::vector<std::string> out;
  };
  // Built after the start, since the context menu's line holds the window's handle. Two flipped
  // notches are -240, which is 0xFF10 in 16 bits and 0xFF100000 once shifted; the cast to 16 bits
  // keeps the sign from filling the bits above. Ctrl and Shift come twice, as the general key and
  // then as the left or right one. Text arrives in UTF-16 units, so U+1F600 makes two characters,
  // 0xD83D and 0xDE00.
  const Case cases[] = {
      {"right press and release",
       {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 40, 30), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 40, 30)},
       {See("RDOWN", MK_RBUTTON, At(40, 30)), See("RUP", 0, At(40, 30)),
        See("CONTEXTMENU", reinterpret_cast<std::uintptr_t>(window), At(40, 30))}},
      {"ctrl+click",
       {Key(SDL_KEYDOWN, SDLK_LCTRL), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20), Key(SDL_KEYUP, SDLK_LCTRL)},
       {See("KEYDOWN", VK_CONTROL, kDown), See("KEYDOWN", VK_LCONTROL, kDown | kText),
        See("LDOWN", MK_LBUTTON | MK_CONTROL, At(10, 20)), See("LUP", MK_CONTROL, At(10, 20)),
        See("KEYUP", VK_CONTROL, kUp), See("KEYUP", VK_LCONTROL, kUp | kText)}},
      {"shift+click",
       {Key(SDL_KEYDOWN, SDLK_RSHIFT), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 60), Key(SDL_KEYUP, SDLK_RSHIFT)},
       {See("KEYDOWN", VK_SHIFT, kDown), See("KEYDOWN", VK_RSHIFT, kDown | kText),
        See("LDOWN", MK_LBUTTON | MK_SHIFT, At(100, 60)), See("LUP", MK_SHIFT, At(100, 60)),
        See("KEYUP", VK_SHIFT, kUp), See("KEYUP", VK_RSHIFT, kUp | kText)}},
      {"drag with the left button",
       {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10), Motion(30, 25, SDL_BUTTON_LMASK),
        Motion(50, 40, SDL_BUTTON_LMASK), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 40)},
       {See("LDOWN", MK_LBUTTON, At(10, 10)), See("MOVE", MK_LBUTTON, At(30, 25)),
        See("MOVE", MK_LBUTTON, At(50, 40)), See("LUP", 0, At(50, 40))}},
      {"the middle button and the side ones: no clicks",
       {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 40, 30), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 40, 30),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 40, 30), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 40, 30)},
       {}},
      {"double click",
       {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 70, 70), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 70, 70),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 70, 70), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 70, 70)},
       {See("LDOWN", MK_LBUTTON, At(70, 70)), See("LUP", 0, At(70, 70)), See("LDBL", MK_LBUTTON, At(70, 70)),
        See("LUP", 0, At(70, 70))}},
      {"wheel, a notch away and two towards the user on a flipped wheel",
       {Wheel(1, 60, 50), Wheel(2, 61, 51, true)},
       {See("WHEEL", static_cast<std::uintptr_t>(WHEEL_DELTA) << 16, At(60, 50)),
        See("WHEEL", static_cast<std::uintptr_t>(static_cast<std::uint16_t>(-2 * WHEEL_DELTA)) << 16, At(61, 51))}},
      {"typed text: the key types nothing itself, the text comes as characters",
       {Key(SDL_KEYDOWN, SDLK_e), Text("é€"), Key(SDL_KEYUP, SDLK_e), Text("\U0001F600")},
       {See("KEYDOWN", 'E', kDown | kText), See("CHAR", 0xE9, 1), See("CHAR", 0x20AC, 1),
        See("KEYUP", 'E', kUp | kText), See("CHAR", 0xD83D, 1), See("CHAR", 0xDE00, 1)}},
      {"enter still makes its character",
       {Key(SDL_KEYDOWN, SDLK_RETURN), Key(SDL_KEYUP, SDLK_RETURN)},
       {See("KEYDOWN", VK_RETURN, kDown | kText), See("CHAR", '\r', kDown | kText),
        See("KEYUP", VK_RETURN, kUp | kText)}},
      {"alt alone",
       {Key(SDL_KEYDOWN, SDLK_LALT), Key(SDL_KEYUP, SDLK_LALT)},
       {See("SYSKEYDOWN", VK_MENU, kDown | kAlt | kText), See("SYSKEYUP", VK_MENU, kUp | kText)}},
      {"alt+f: system keys, the text of the letter dropped",
       {Key(SDL_KEYDOWN, SDLK_LALT), Key(SDL_KEYDOWN, SDLK_f), Text("f"), Key(SDL_KEYUP, SDLK_f),
        Key(SDL_KEYUP, SDLK_LALT)},
       {See("SYSKEYDOWN", VK_MENU, kDown | kAlt | kText), See("SYSKEYDOWN", 'F', kDown | kAlt | kText),
        See("SYSKEYUP", 'F', kUp | kAlt | kText), See("SYSKEYUP", VK_MENU, kUp | kText)}},
      {"ctrl+alt+q: ordinary keys, the text kept",
       {Key(SDL_KEYDOWN, SDLK_LCTRL), Key(SDL_KEYDOWN, SDLK_LALT), Key(SDL_KEYDOWN, SDLK_q), Text("@"),
        Key(SDL_KEYUP, SDLK_q), Key(SDL_KEYUP, SDLK_LALT), Key(SDL_KEYUP, SDLK_LCTRL)},
       {See("KEYDOWN", VK_CONTROL, kDown), See("KEYDOWN", VK_LCONTROL, kDown | kText),
        See("KEYDOWN", VK_MENU, kDown | kText), See("KEYDOWN", 'Q', kDown | kText), See("CHAR", '@', 1),
        See("KEYUP", 'Q', kUp | kText), See("KEYUP", VK_MENU, kUp | kText), See("KEYUP", VK_CONTROL, kUp),
        See("KEYUP", VK_LCONTROL, kUp | kText)}},
      {"the right alt (AltGr) only types",
       {Key(SDL_KEYDOWN, SDLK_RALT), Text("@"), Key(SDL_KEYUP, SDLK_RALT)},
       {See("CHAR", '@', 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen.clear();
    Feed(c.in);
    // Compares the whole log in order, so an extra message fails a case as much as a missing one;
    // that is what gives the middle button's empty list its meaning.
    EXPECT_THAT(g_seen, ElementsAreArray(c.out));
    // The next case's first press is no double click of this one's.
    clock.Advance(1000);
  }
}

// The desktop's Alt and a letter a menu bar item marks open that item's menu, whose loop goes on
// taking the desktop's keys: Right opens the next item's, Down and Enter choose its command.
TEST_F(SdlDisplayTest, AltAndAMarkedLetterFromTheDesktopOpenTheItemsMenu) {
  START_OR_SKIP(true);
  HMENU bar = CreateMenu(), file = CreatePopupMenu(), edit = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 101, u"&Open");
  AppendMenu(edit, MF_STRING, 201, u"&Copy");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), u"&Edit");
  // Made with the logging class and shown on top, so it becomes the active window and receives the
  // keys in place of the fixture's window.
  HWND frame = CreateWindowEx(0, u"SdlDisplaySee", u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              bar, nullptr, nullptr);
  PumpPending();
  DialogDriver driver;
  std::vector<HMENU> shown;
  // The steps are queued before the keys are fed because Feed does not return until the menu loop
  // ends; they run from within that loop. This one expects the File menu to be open and moves
  // right.
  driver.Then([&](DialogDriver&) {
    shown.push_back(OpenMenu());
    Deliver({Key(SDL_KEYDOWN, SDLK_RIGHT), Key(SDL_KEYUP, SDLK_RIGHT)});
  });
  // By now the Edit menu should be open. Down marks its first item and Enter chooses it, which
  // ends the loop and lets Feed return.
  driver.Then([&](DialogDriver&) {
    shown.push_back(OpenMenu());
    Deliver({Key(SDL_KEYDOWN, SDLK_DOWN), Key(SDL_KEYUP, SDLK_DOWN), Key(SDL_KEYDOWN, SDLK_RETURN),
             Key(SDL_KEYUP, SDLK_RETURN)});
  });
  g_seen.clear();
  Feed({Key(SDL_KEYDOWN, SDLK_LALT), Key(SDL_KEYDOWN, SDLK_f), Text("f"), Key(SDL_KEYUP, SDLK_f),
        Key(SDL_KEYUP, SDLK_LALT)});
  // Two different handles in this order show both that the letter opened File and that Right went
  // on to Edit.
  EXPECT_THAT(shown, ElementsAre(file, edit));
  EXPECT_THAT(driver.errors(), IsEmpty());
  EXPECT_EQ(OpenMenu(), nullptr);
  // The frame saw Alt go down, the menus' loop begin, Enter come up after the menus closed and the
  // command chosen; the rest went to the menus.
  EXPECT_THAT(g_seen, ElementsAre(See("SYSKEYDOWN", VK_MENU, kDown | kAlt | kText), "ENTERMENULOOP 0 0",
                                  See("KEYUP", VK_RETURN, kUp | kText), See("COMMAND", 201, 0)));
  DestroyWindow(frame);
}

// Alt let go as the desktop takes the keyboard away (Alt+Tab to another of its windows: SDL lets
// the held keys go before it tells of the focus lost) selects no menu bar; Alt pressed and let go
// in the window does.
TEST_F(SdlDisplayTest, AltLetGoAsTheDesktopTakesTheKeyboardSelectsNoMenuBar) {
  START_OR_SKIP(true);
  HMENU bar = CreateMenu(), file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 101, u"&Open");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
  HWND frame = CreateWindowEx(0, u"SdlDisplaySee", u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              bar, nullptr, nullptr);
  PumpPending();
  g_seen.clear();
  // Fed as one batch, so the loss of the keyboard is already known when the window handles Alt's
  // release. The release then carries kTakenAway, and the exact list below shows that no menu loop
  // follows.
  Feed({Key(SDL_KEYDOWN, SDLK_LALT), Key(SDL_KEYUP, SDLK_LALT), Focus(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_THAT(g_seen, ElementsAre(See("SYSKEYDOWN", VK_MENU, kDown | kAlt | kText),
                                  See("SYSKEYUP", VK_MENU, kUp | kTakenAway)));
  DialogDriver driver;
  // Stays false if no menu loop begins and the step never runs, so the check below covers that
  // too.
  bool selected = false;
  driver.Then([&](DialogDriver&) {
    selected = OpenMenu() == nullptr;  // the bar under the keyboard, no menu open
    // Escape leaves the menu bar; the loop would otherwise go on waiting and Feed would not come
    // back.
    Deliver({Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYUP, SDLK_ESCAPE)});
  });
  g_seen.clear();
  Feed({Key(SDL_KEYDOWN, SDLK_LALT), Key(SDL_KEYUP, SDLK_LALT)});
  EXPECT_TRUE(selected);
  EXPECT_THAT(g_seen, ::testing::Contains("ENTERMENULOOP 0 0"));
  EXPECT_THAT(driver.errors(), IsEmpty());
  DestroyWindow(frame);
}

TEST_F(SdlDisplayTest, TheKeypadsKeyboardTypesByItsKeysAndTakesNoTextNorWheel) {
  // Without the desktop's input the keys make their own characters, so their messages lack the
  // kText mark, while the typed "x" and the wheel leave no line. At a scale of 2 the press at
  // 81,41 lands on 40,20, the halves rounded down.
  START_OR_SKIP(false, 2);
  Feed({Key(SDL_KEYDOWN, SDLK_a), Key(SDL_KEYUP, SDLK_a), Text("x"), Wheel(1, 20, 20),
        Key(SDL_KEYDOWN, SDLK_KP_5), Key(SDL_KEYUP, SDLK_KP_5),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 81, 41), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 81, 41)});
  EXPECT_THAT(g_seen, ElementsAre(See("KEYDOWN", 'A', kDown), See("CHAR", 'a', kDown), See("KEYUP", 'A', kUp),
                                  See("KEYDOWN", VK_NUMPAD0 + 5, kDown), See("CHAR", '5', kDown),
                                  See("KEYUP", VK_NUMPAD0 + 5, kUp), See("LDOWN", MK_LBUTTON, At(40, 20)),
                                  See("LUP", 0, At(40, 20))))
      << "the window's pixels halved onto the screen's";
}

TEST_F(SdlDisplayTest, FilesDroppedTogetherComeAsOneDropAtThePointer) {
  START_OR_SKIP(true);
  // The window has to ask for dropped files before it is sent any.
  DragAcceptFiles(window, TRUE);
  SDL_Window* shown = SDL_GetWindowFromID(1);
  // SDL numbers its windows upwards as they are made, so in a process that has already opened
  // others this one's number may be higher than 1.
  for (Uint32 id = 1; !shown && id < 64; ++id) shown = SDL_GetWindowFromID(id);
  ASSERT_NE(shown, nullptr);
  // SDL's drop events carry no position, so the point of the drop is where the pointer was last
  // put.
  SDL_WarpMouseInWindow(shown, 120, 80);  // the pointer's move comes first
  // The files between begin and complete are gathered into one message; the one sent after them,
  // outside such a pair, makes a drop of its own. A space and a letter outside ASCII check that
  // paths come through whole.
  Feed({Simple(SDL_DROPBEGIN), DroppedFile("/data/a b.kdb"), DroppedFile("/data/é.kdb"), Simple(SDL_DROPCOMPLETE),
        DroppedFile("/data/alone.kdb")});
  EXPECT_THAT(g_seen, ElementsAre(See("MOVE", 0, At(120, 80)), "DROP /data/a b.kdb /data/é.kdb at 120,80",
                                  "DROP /data/alone.kdb at 120,80"));
  g_seen.clear();
  Feed({Simple(SDL_DROPBEGIN), Simple(SDL_DROPCOMPLETE)});
  EXPECT_THAT(g_seen, IsEmpty()) << "a drop of no files";
}

TEST_F(SdlDisplayTest, TheDesktopsLocksAreTakenWhenTheWindowGetsTheKeyboardAndItsCloseEndsTheProgram) {
  START_OR_SKIP(true);
  const SDL_Keymod before = SDL_GetModState();
  // Num Lock is left out on purpose: finding it off below shows that the state was copied lock by
  // lock.
  SDL_SetModState(static_cast<SDL_Keymod>(KMOD_CAPS | KMOD_SCROLL));
  Feed({Focus(SDL_WINDOWEVENT_FOCUS_GAINED)});
  // SDL's modifier state belongs to the whole process, so it is put back as soon as the focus
  // event has been handled.
  SDL_SetModState(before);
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // The low bit of a key's entry is its toggle, which for a lock key means on; the high bit would
  // mean that it is held down.
  EXPECT_EQ(keys[VK_CAPITAL] & 1, 1);
  EXPECT_EQ(keys[VK_NUMLOCK] & 1, 0);
  EXPECT_EQ(keys[VK_SCROLL] & 1, 1);
  // Turns the two locks off again in the kernel's own keyboard state, which SDL's restored state
  // does not reach.
  keys[VK_CAPITAL] = keys[VK_SCROLL] = 0;
  SetKeyboardState(keys);

  // Checked first, so that the quit found below can only have come from the SDL event.
  EXPECT_FALSE(IsQuitPosted());
  Feed({Simple(SDL_QUIT)});
  // The quit is taken out of the queue, not just looked at, so it is not left for whatever pumps
  // messages next.
  MSG quit{};
  EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(SdlDisplayTest, TheTitleIsTheActiveWindowsText) {
  START_OR_SKIP(true);
  // The fixture's window is active but its text is empty, so the title still has its starting
  // value.
  EXPECT_EQ(Shown().title, "Marvek") << "no active window with a text yet";
  HWND frame = CreateWindowEx(0, u"SdlDisplaySee", u"Sites \u2013 Kartdb", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                              200, 150, nullptr, nullptr, nullptr, nullptr);
  PumpPending();
  EXPECT_EQ(Shown().title, "Sites – Kartdb");
  // The active window stays the same here: a change of its text alone has to reach the title.
  SetWindowText(frame, u"Datums \u2013 Kartdb");
  PumpPending();
  EXPECT_EQ(Shown().title, "Datums – Kartdb");
  // Owned by the frame, so that closing it makes the frame active again and brings the frame's
  // text back.
  HWND box = CreateWindowEx(0, u"SdlDisplaySee", u"Save changes?", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 100,
                            60, frame, nullptr, nullptr, nullptr);
  PumpPending();
  EXPECT_EQ(Shown().title, "Save changes?");
  DestroyWindow(box);
  PumpPending();
  EXPECT_EQ(Shown().title, "Datums – Kartdb") << "back to the frame";
  SetActiveWindow(window);
  PumpPending();
  EXPECT_EQ(Shown().title, "Datums – Kartdb") << "a window without a text leaves the title";
  DestroyWindow(frame);
}

// Each program's window starts under the program's own name.
TEST_F(SdlDisplayTest, AProgramsWindowCarriesItsName) {
  // Start is not called, as ProgramDisplay makes the display itself. The last name equals the
  // title seen without any name given, so it is the first two that show the name being used.
  for (const char* name : {"Healthlog", "KartdbEdit", "Marvek"}) {
    SCOPED_TRACE(name);
    ProgramDisplayOptions options;
    options.desktopInput = true;
    ProgramDisplay program;
    std::string error;
    ASSERT_TRUE(program.Open(options, name, error)) << error;
    DesktopShown shown;
    if (!GetDesktopShown(*CurrentDisplay(), shown)) GTEST_SKIP() << "SDL cannot start here";
    EXPECT_EQ(shown.title, name);
    // Closed within the loop so that the next name gets a window of its own.
    program.Close();
  }
}

TEST_F(SdlDisplayTest, TheCursorAskedOfTheDesktopFollowsTheKernels) {
  START_OR_SKIP(true);
  const std::pair<LPCWSTR, SDL_SystemCursor> system[] = {
      {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},        {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},
      {IDC_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW}, {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},
      {IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE},      {IDC_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},
      {IDC_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE},  {IDC_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW},
      {IDC_SIZEALL, SDL_SYSTEM_CURSOR_SIZEALL},    {IDC_NO, SDL_SYSTEM_CURSOR_NO},
      {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},          {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},
  };
  for (const auto& [cursor, sdl] : system) {
    // Back to the arrow first, so that each of the other shapes has to cause a change; one that
    // was ignored would leave the arrow showing and fail.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    SetCursor(LoadCursor(nullptr, cursor));
    EXPECT_EQ(Shown().cursor.system, sdl) << reinterpret_cast<std::uintptr_t>(cursor);
  }
  // An icon as a cursor (a drag's picture): a colour cursor of its pixels, hot at its centre.
  HDC screen = GetDC(nullptr);
  // Width and height differ so that a mix-up of the two would show: the centre of 16 by 12 is 8,6.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 12);
  ReleaseDC(nullptr, screen);
  HICON icon = CreateIconFromBitmap(bitmap, RGB(255, 0, 255));
  DeleteObject(bitmap);
  ASSERT_NE(icon, nullptr);
  SetCursor(icon);
  const DesktopShown::Cursor picture = Shown().cursor;
  // A value of -1 means that the cursor is not one of SDL's system shapes.
  EXPECT_EQ(picture.system, -1);
  EXPECT_EQ(picture.width, 16);
  EXPECT_EQ(picture.height, 12);
  EXPECT_EQ(picture.hotX, 8);
  EXPECT_EQ(picture.hotY, 6);
  // The pointer over a window whose class has a cursor: the kernel sets it, the desktop shows it.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.lpszClassName = u"SdlDisplayText";
  RegisterClass(&wc);
  // Covers 100 to 150 across and 100 to 120 down, so the move to 110,105 falls on this child and
  // not on the window behind it.
  HWND text = CreateWindowEx(0, u"SdlDisplayText", u"", WS_CHILD | WS_VISIBLE, 100, 100, 50, 20, window, nullptr,
                             nullptr, nullptr);
  Feed({Motion(110, 105, 0)});
  EXPECT_EQ(Shown().cursor.system, SDL_SYSTEM_CURSOR_IBEAM);
  DestroyWindow(text);
  // The icon is still the current cursor's source until something else is set, so the arrow
  // replaces it before it is destroyed.
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  DestroyIcon(icon);
}

}  // namespace
}  // namespace marvek::ui
