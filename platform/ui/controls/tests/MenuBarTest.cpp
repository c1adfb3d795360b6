// The menu bar of a top-level window with its title bar: where they lie, their menus opened by
// pointer and keyboard (Alt, F10, marked letters, Left and Right between open menus), what the
// owner hears, and accelerator tables.

#include <gmock/gmock.h>

#include "platform/testing/TestSupport.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/tests/DialogTestSupport.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::marvek::testing::SourceDir;

enum Command { kOpen = 101, kSave = 102, kExit = 103, kCut = 201, kCopy = 202, kAbout = 301 };

// A frame with the bar "&File | &Edit | &Help" (Save greyed) that logs what the menus tell it.
class BarFrame : public CWnd {
 public:
  std::vector<std::string> log;

  using CWnd::Create;
  bool Create() {
    bar = ::CreateMenu();
    file = ::CreatePopupMenu();
    ::AppendMenu(file, MF_STRING, kOpen, u"&Open");
    ::AppendMenu(file, MF_STRING | MF_GRAYED, kSave, u"&Save");
    ::AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(file, MF_STRING, kExit, u"E&xit");
    edit = ::CreatePopupMenu();
    ::AppendMenu(edit, MF_STRING, kCut, u"Cu&t");
    ::AppendMenu(edit, MF_STRING, kCopy, u"&Copy");
    help = ::CreatePopupMenu();
    ::AppendMenu(help, MF_STRING, kAbout, u"&About");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), u"&Edit");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), u"&Help");
    if (!CreateEx(0, RecordingClass(), u"Survey", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 260, 160, nullptr, bar))
      return false;
    ShowWindow(SW_SHOW);
    return true;
  }
  std::string Name(HMENU menu) const {
    return menu == bar ? "bar" : menu == file ? "file" : menu == edit ? "edit" : menu == help ? "help" : "?";
  }

  HMENU bar = nullptr, file = nullptr, edit = nullptr, help = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_ENTERMENULOOP: log.push_back("enter"); break;
      case WM_EXITMENULOOP: log.push_back("exit"); break;
      case WM_INITMENU: log.push_back("init " + Name(reinterpret_cast<HMENU>(wParam))); break;
      case WM_INITMENUPOPUP:
        log.push_back("popup " + Name(reinterpret_cast<HMENU>(wParam)) + " " + std::to_string(LOWORD(lParam)));
        break;
      case WM_MENUSELECT:
        log.push_back(HIWORD(wParam) == 0xFFFF ? std::string("closed")
                                               : "select " + std::to_string(LOWORD(wParam)) + " " +
                                                     std::to_string(HIWORD(wParam)));
        break;
      case WM_COMMAND:
        log.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return 0;
      default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class MenuBarTest : public UiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.Create());
    PumpPending();
    frame.log.clear();
  }
  // The centre of bar item `position` on the screen.
  POINT ItemCentre(int position) const {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(frame.m_hWnd, frame.bar, static_cast<UINT>(position), &r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void PressKey(UINT key) {
    InjectKey(key, true);
    InjectKey(key, false);
  }

  BarFrame frame;
  DialogDriver driver;
};

constexpr UINT kPopupSelected = MF_POPUP | MF_HILITE;

TEST_F(MenuBarTest, TheTitleBarAndTheMenuBarLieBetweenTheBorderAndTheClientArea) {
  RECT window{}, client{};
  frame.GetWindowRect(&window);
  frame.GetClientRect(&client);
  POINT origin{0, 0};
  frame.ClientToScreen(&origin);
  const int barHeight = GetSystemMetrics(SM_CYMENU), captionHeight = GetSystemMetrics(SM_CYCAPTION);
  const int border = origin.x - window.left;  // the frame's lines, the same on every side
  EXPECT_EQ(border, 2);
  EXPECT_EQ(origin.y, window.top + border + captionHeight + barHeight);
  EXPECT_EQ(client.bottom, 160 - 2 * border - captionHeight - barHeight);
  const auto hit = [&](int x, int y) { return frame.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
  EXPECT_EQ(hit(window.left + 50, window.top + 5), HTCAPTION);
  EXPECT_EQ(hit(window.left + 50, window.top + border + captionHeight + 3), HTMENU);
  EXPECT_EQ(hit(origin.x + 5, origin.y + 5), HTCLIENT);
  // The items lie left to right on the bar, and its title shows the window's text on the active
  // caption colour.
  RECT file{}, edit{};
  GetMenuItemRect(frame.m_hWnd, frame.bar, 0, &file);
  GetMenuItemRect(frame.m_hWnd, frame.bar, 1, &edit);
  EXPECT_EQ(file.left, window.left + border);
  EXPECT_EQ(edit.left, file.right);
  EXPECT_EQ(file.bottom - file.top, barHeight);
  EXPECT_EQ(GetScreenPixel(window.right - 30, window.top + 5), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(GetScreenPixel(window.right - 5, file.top + 3), GetSysColor(COLOR_MENU));

  // Without a menu the client area moves up to the title bar.
  HMENU bar = ::GetMenu(frame.m_hWnd);
  EXPECT_EQ(bar, frame.bar);
  EXPECT_TRUE(::SetMenu(frame.m_hWnd, nullptr));
  origin = POINT{0, 0};
  frame.ClientToScreen(&origin);
  EXPECT_EQ(origin.y, window.top + border + captionHeight);
  EXPECT_TRUE(::SetMenu(frame.m_hWnd, bar));
}

// A frame's title bar ends in a close box: pressed, it shows sunken; released over it, the
// window is told to close (WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE); released elsewhere, nothing.
// Dialogs, without a sizing frame, have none.
TEST_F(MenuBarTest, TheCloseBoxClosesTheFrameOnAReleaseOverIt) {
  RECT window{};
  frame.GetWindowRect(&window);
  const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
  const POINT box{window.right - 2 - captionHeight / 2, window.top + 2 + captionHeight / 2};
  EXPECT_EQ(frame.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(box.x, box.y)), HTCLOSE);
  EXPECT_EQ(frame.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(box.x - captionHeight, box.y)), HTCAPTION);
  RecordingWnd dialog("dialog", frame.log);
  ASSERT_TRUE(dialog.CreateTop(300, 10, 120, 80, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU));
  RECT dialogWindow{};
  dialog.GetWindowRect(&dialogWindow);
  EXPECT_EQ(dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(dialogWindow.right - 8, dialogWindow.top + 8)), HTCAPTION);
  const COLORREF raised = GetScreenPixel(box.x - 7, box.y);
  // Pressed, then released beside it: it springs back and the frame stays.
  InjectMouseButton(MouseButton::Left, true, box.x, box.y);
  PumpPending();
  EXPECT_NE(GetScreenPixel(box.x - 7, box.y), raised);  // its left edge dark now
  InjectMouseButton(MouseButton::Left, false, box.x - 40, box.y + 60);
  PumpPending();
  EXPECT_EQ(GetScreenPixel(box.x - 7, box.y), raised);
  EXPECT_TRUE(::IsWindow(frame.m_hWnd));
  // Pressed and released over it: closed.
  InjectTap(box.x, box.y);
  PumpPending();
  EXPECT_FALSE(::IsWindow(frame.m_hWnd));
}

// The title bar shows the window's small icon (else its big one) at its left, the title after it.
TEST_F(MenuBarTest, TheTitleBarShowsTheWindowsIcon) {
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP red = ::CreateCompatibleBitmap(screen, 16, 16);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(memory, red);
  RECT all{0, 0, 16, 16};
  HBRUSH brush = ::CreateSolidBrush(RGB(255, 0, 0));
  ::FillRect(memory, &all, brush);
  ::DeleteObject(brush);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  HICON icon = CreateIconFromBitmap(red, RGB(0, 0, 0));
  ::DeleteObject(red);
  ASSERT_NE(icon, nullptr);
  RECT window{};
  frame.GetWindowRect(&window);
  const int middle = window.top + 2 + GetSystemMetrics(SM_CYCAPTION) / 2;
  EXPECT_EQ(GetScreenPixel(window.left + 4, middle), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(frame.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
  PumpPending();
  EXPECT_EQ(GetScreenPixel(window.left + 4, middle), RGB(255, 0, 0));
  EXPECT_EQ(reinterpret_cast<HICON>(frame.SendMessage(WM_GETICON, ICON_BIG, 0)), icon);
  EXPECT_EQ(frame.SendMessage(WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(reinterpret_cast<HICON>(frame.SendMessage(WM_SETICON, ICON_BIG, 0)), icon);
  PumpPending();
  EXPECT_EQ(GetScreenPixel(window.left + 4, middle), GetSysColor(COLOR_ACTIVECAPTION));
  ::DestroyIcon(icon);
}

TEST_F(MenuBarTest, APressOnAnItemOpensItsMenuAndTheChoiceIsPosted) {
  HMENU shown = nullptr;
  driver.Then([&](DialogDriver& d) {
    shown = OpenMenu();
    EXPECT_TRUE(d.TapMenuItem(1));  // Copy
  });
  const POINT edit = ItemCentre(1);
  InjectTap(edit.x, edit.y);
  PumpPending();
  EXPECT_EQ(shown, frame.edit);
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  EXPECT_TRUE(driver.errors().empty());
  EXPECT_THAT(frame.log, ElementsAre("enter", "init bar", "select 1 " + std::to_string(kPopupSelected), "popup edit 1",
                                     "select 202 128", "closed", "exit", "command 202 0"));
}

TEST_F(MenuBarTest, PointerAndPressesMoveBetweenTheMenusOfTheBar) {
  std::vector<HMENU> shown;
  const POINT file = ItemCentre(0), edit = ItemCentre(1), help = ItemCentre(2);
  driver.Then([&](DialogDriver&) {
    shown.push_back(OpenMenu());
    InjectMouseMove(help.x, help.y);  // pointing at Help opens it instead
  });
  driver.Then([&](DialogDriver&) {
    shown.push_back(OpenMenu());
    InjectTap(edit.x, edit.y);  // so does a press on Edit
  });
  driver.Then([&](DialogDriver&) {
    shown.push_back(OpenMenu());
    InjectTap(edit.x, edit.y);  // and a press on Edit again closes it
  });
  InjectTap(file.x, file.y);
  PumpPending();
  EXPECT_THAT(shown, ElementsAre(frame.file, frame.help, frame.edit));
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  EXPECT_TRUE(driver.errors().empty());
  EXPECT_EQ(frame.log.back(), "exit");  // nothing chosen

  // A press outside the menus leaves them.
  driver.Then([&](DialogDriver&) { InjectTap(200, 200); });
  frame.log.clear();
  InjectTap(file.x, file.y);
  PumpPending();
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  EXPECT_EQ(frame.log.back(), "exit");
}

TEST_F(MenuBarTest, TheKeyboardWalksTheBarAndItsMenus) {
  using Script = std::function<void()>;
  const auto press = [](UINT key) {
    InjectKey(key, true);
    InjectKey(key, false);
  };
  struct Case {
    const char* name;
    Script start;
    std::vector<std::function<void(DialogDriver&)>> steps;
    std::vector<HMENU BarFrame::*> shown;  // the menu open at each step (null member: none)
    std::string last;                      // the last note the frame got
  } cases[] = {
      // Alt alone selects File; Right, then Down opens Edit; Left opens File; Down Enter: Open.
      {"alt, arrows", [&] { press(VK_MENU); },
       {[&](DialogDriver&) { press(VK_RIGHT), press(VK_DOWN); }, [&](DialogDriver&) { press(VK_LEFT); },
        [&](DialogDriver&) { press(VK_DOWN), press(VK_RETURN); }},
       {nullptr, &BarFrame::edit, &BarFrame::file},
       "command 101 0"},
      // F10 selects the bar; Esc leaves it.
      {"f10, escape", [&] { press(VK_F10); }, {[&](DialogDriver&) { press(VK_ESCAPE); }}, {nullptr}, "exit"},
      // Alt+E opens Edit; Esc goes back to the bar, Esc again leaves.
      {"alt+e, escape twice", [&] { InjectKey(VK_MENU, true), press('E'), InjectKey(VK_MENU, false); },
       {[&](DialogDriver&) { press(VK_ESCAPE); }, [&](DialogDriver&) { press(VK_ESCAPE); }},
       {&BarFrame::edit, nullptr},
       "exit"},
      // Alt+F opens File; its marked letter x chooses Exit; Right wraps from Help to File.
      {"alt+f, x", [&] { InjectKey(VK_MENU, true), press('F'), InjectKey(VK_MENU, false); },
       {[&](DialogDriver&) { press('X'); }},
       {&BarFrame::file},
       "command 103 0"},
      {"f10, h, right, x", [&] { press(VK_F10); },
       {[&](DialogDriver&) { press('H'); }, [&](DialogDriver&) { press(VK_RIGHT); },
        [&](DialogDriver&) { press('X'); }},
       {nullptr, &BarFrame::help, &BarFrame::file},
       "command 103 0"},
      // The greyed Save is not chosen by its letter; Alt closes the menu.
      {"alt+f, s, alt", [&] { InjectKey(VK_MENU, true), press('F'), InjectKey(VK_MENU, false); },
       {[&](DialogDriver&) { press('S'); }, [&](DialogDriver&) { press(VK_MENU); }},
       {&BarFrame::file, &BarFrame::file},
       "exit"},
  };
  for (const Case& c : cases) {
    std::vector<HMENU> shown;
    for (const auto& step : c.steps)
      driver.Then([&shown, step](DialogDriver& d) {
        shown.push_back(OpenMenu());
        step(d);
      });
    frame.log.clear();
    c.start();
    PumpPending();
    std::vector<HMENU> expected;
    for (HMENU BarFrame::*member : c.shown) expected.push_back(member ? frame.*member : nullptr);
    EXPECT_THAT(shown, ElementsAreArray(expected)) << c.name;
    EXPECT_TRUE(driver.errors().empty()) << c.name;
    EXPECT_EQ(OpenMenuWindow(), nullptr) << c.name;
    ASSERT_FALSE(frame.log.empty()) << c.name;
    EXPECT_EQ(frame.log.back(), c.last) << c.name;
  }
  // The bar is back to normal: a plain key goes to the window.
  frame.log.clear();
  press('A');
  PumpPending();
  EXPECT_TRUE(frame.log.empty());
}

// Alt and the keys pressed while it is held come as system keys: the bar takes Alt and the
// letters its items mark, Alt+F4 closes the frame; other keys, and those with Ctrl and Alt held,
// reach the focused edit, and a letter with Alt types nothing there.
TEST_F(MenuBarTest, AltsKeysAreTheSystemsAndOtherKeysReachTheFocusedEdit) {
  RegisterStandardControls();
  HWND edit = ::CreateWindowEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, frame.m_hWnd, nullptr, nullptr,
                               nullptr);
  ::SetFocus(edit);
  PumpPending();
  std::vector<HMENU> shown;
  const auto look = [&](DialogDriver&) {
    shown.push_back(OpenMenu());
    PressKey(VK_ESCAPE), PressKey(VK_ESCAPE);
  };
  driver.Then(look);
  frame.log.clear();
  PressKey(VK_MENU);
  PumpPending();
  EXPECT_THAT(shown, ElementsAre(nullptr)) << "the bar selected, no menu open";
  EXPECT_THAT(frame.log, ElementsAre("enter", "init bar", "select 0 " + std::to_string(kPopupSelected), "closed",
                                     "exit"));
  driver.Then(look);
  InjectKey(VK_MENU, true), PressKey('E'), InjectKey(VK_MENU, false);
  PumpPending();
  EXPECT_THAT(shown, ElementsAre(nullptr, frame.edit));
  EXPECT_TRUE(driver.errors().empty());

  frame.log.clear();
  PressKey('A');
  InjectKey(VK_MENU, true), PressKey('Q'), InjectKey(VK_MENU, false);  // no item marks Q
  InjectKey(VK_CONTROL, true), InjectKey(VK_MENU, true);
  InjectKeyWithoutText('F', true), InjectKeyWithoutText('F', false);
  InjectKey(VK_MENU, false), InjectKey(VK_CONTROL, false);
  PumpPending();
  EXPECT_EQ(GetWindowTextLength(edit), 1);
  EXPECT_THAT(frame.log, ::testing::Not(::testing::Contains("enter"))) << "no menu loop";

  InjectKey(VK_MENU, true), PressKey(VK_F4), InjectKey(VK_MENU, false);
  PumpPending();
  EXPECT_FALSE(::IsWindow(frame.m_hWnd));
}

TEST_F(MenuBarTest, TheOwnerHearsOfTheBarItemsAndOfTheMenusItems) {
  driver.Then([&](DialogDriver&) { PressKey(VK_RIGHT), PressKey(VK_DOWN); });
  driver.Then([&](DialogDriver&) { PressKey(VK_DOWN), PressKey(VK_ESCAPE); });
  driver.Then([&](DialogDriver&) { PressKey(VK_ESCAPE); });
  PressKey(VK_F10);
  PumpPending();
  const std::string popupSelected = std::to_string(kPopupSelected);
  // Back on the bar after Esc, its item is told again (the prompt of the menu's item goes).
  EXPECT_THAT(frame.log, ElementsAre("enter", "init bar", "select 0 " + popupSelected, "select 1 " + popupSelected,
                                     "popup edit 1", "select 201 128", "select 1 " + popupSelected, "closed", "exit"));
}

TEST_F(MenuBarTest, APictureOfTheFrameWithAMenuOfTheBarOpen) {
  bool matched = false;
  driver.Then([&](DialogDriver&) {
    PressKey(VK_DOWN);
    PumpPending();
    RECT window{}, menu{};
    frame.GetWindowRect(&window);
    ::GetWindowRect(OpenMenuWindow(), &menu);
    EXPECT_LT(menu.bottom, window.bottom);  // the whole menu lies inside the picture of the frame
    matched = MatchesPicture(frame.m_hWnd, SourceDir() / "platform/ui/controls/tests/data/menu-bar-open.png");
    PressKey(VK_ESCAPE), PressKey(VK_ESCAPE);
  });
  InjectKey(VK_MENU, true), PressKey('F'), InjectKey(VK_MENU, false);
  PumpPending();
  EXPECT_TRUE(matched);
}

TEST_F(MenuBarTest, AcceleratorsSendTheirCommandsUnlessTheMenuGreysThem) {
  const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'O', kOpen},
                           {FVIRTKEY | FCONTROL, 'S', kSave},
                           {FVIRTKEY | FSHIFT, VK_DELETE, kCut},
                           {0, u'?', kAbout},
                           {FVIRTKEY | FALT, VK_BACK, kCopy}};
  HACCEL table = CreateAcceleratorTable(entries, 5);
  ASSERT_NE(table, nullptr);
  // Each key is read through a loop so that the key state follows it.
  const auto translate = [&](std::vector<UINT> held, UINT key, UINT message = WM_KEYDOWN) {
    for (UINT h : held) InjectKey(h, true);
    PumpPending();
    MSG msg{frame.m_hWnd, message, key, 1, 0, {}};
    const int taken = TranslateAccelerator(frame.m_hWnd, table, &msg);
    for (UINT h : held) InjectKey(h, false);
    PumpPending();
    return taken;
  };
  struct Case {
    const char* name;
    std::vector<UINT> held;
    UINT key;
    UINT message;
    int taken;
    std::vector<std::string> log;
  } cases[] = {
      {"ctrl+o", {VK_CONTROL}, 'O', WM_KEYDOWN, 1, {"init bar", "popup file 0", "command 101 1"}},
      {"ctrl+s greyed", {VK_CONTROL}, 'S', WM_KEYDOWN, 1, {"init bar", "popup file 0"}},
      {"o alone", {}, 'O', WM_KEYDOWN, 0, {}},
      {"ctrl+shift+o", {VK_CONTROL, VK_SHIFT}, 'O', WM_KEYDOWN, 0, {}},
      {"shift+delete", {VK_SHIFT}, VK_DELETE, WM_KEYDOWN, 1, {"init bar", "popup edit 1", "command 201 1"}},
      {"character", {}, u'?', WM_CHAR, 1, {"init bar", "popup help 2", "command 301 1"}},
      {"character as a key", {}, u'?', WM_KEYDOWN, 0, {}},
  };
  for (const Case& c : cases) {
    frame.log.clear();
    EXPECT_EQ(translate(c.held, c.key, c.message), c.taken) << c.name;
    EXPECT_EQ(frame.log, c.log) << c.name;
  }
  // A key with Alt held comes as a system key (the state set here: Alt let go would open the bar).
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_MENU] = 0x80;
  SetKeyboardState(keys);
  frame.log.clear();
  MSG withAlt{frame.m_hWnd, WM_SYSKEYDOWN, VK_BACK, 0x20000001, 0, {}};
  EXPECT_EQ(TranslateAccelerator(frame.m_hWnd, table, &withAlt), 1);
  EXPECT_THAT(frame.log, ElementsAre("init bar", "popup edit 1", "command 202 1"));
  keys[VK_MENU] = 0;
  SetKeyboardState(keys);
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  MSG msg{frame.m_hWnd, WM_KEYDOWN, 'O', 1, 0, {}};
  EXPECT_EQ(TranslateAccelerator(frame.m_hWnd, table, &msg), 0);
}

TEST_F(MenuBarTest, SubMenusOpenBesideTheirItemAndCloseBackToIt) {
  // Edit gets "&Insert" with a sub-menu of two items at its end.
  HMENU insert = ::CreatePopupMenu();
  ::AppendMenu(insert, MF_STRING, 211, u"&Point");
  ::AppendMenu(insert, MF_STRING, 212, u"&Line");
  ::AppendMenu(frame.edit, MF_POPUP, reinterpret_cast<UINT_PTR>(insert), u"&Insert");
  std::vector<HMENU> shown;
  const auto look = [&shown](DialogDriver&) { shown.push_back(OpenMenu()); };
  struct Case {
    const char* name;
    std::vector<std::function<void()>> keys;  // after Alt+E, each in a step of its own
    std::vector<HMENU BarFrame::*> shown;
    std::string last;
  } cases[] = {
      // Up to Insert, Right opens it on its first item, Left closes it, Right again, Down, Enter:
      // Line.
      {"right, left",
       {[&] { PressKey(VK_UP), PressKey(VK_RIGHT); }, [&] { PressKey(VK_LEFT); }, [&] { PressKey(VK_RIGHT); },
        [&] { PressKey(VK_DOWN), PressKey(VK_RETURN); }},
       {&BarFrame::edit, nullptr, &BarFrame::edit, nullptr},
       "command 212 0"},
      // Its marked letter opens it, the sub-menu's chooses; Esc in it goes back to Edit only.
      {"letters", {[&] { PressKey('I'); }, [&] { PressKey(VK_ESCAPE); }, [&] { PressKey('I'); },
                   [&] { PressKey('P'); }},
       {&BarFrame::edit, nullptr, &BarFrame::edit, nullptr},
       "command 211 0"},
  };
  for (const Case& c : cases) {
    shown.clear();
    for (const auto& key : c.keys)
      driver.Then([&, key](DialogDriver& d) {
        look(d);
        key();
      });
    frame.log.clear();
    InjectKey(VK_MENU, true), PressKey('E'), InjectKey(VK_MENU, false);
    PumpPending();
    std::vector<HMENU> expected;
    for (HMENU BarFrame::*member : c.shown) expected.push_back(member ? frame.*member : insert);
    EXPECT_THAT(shown, ElementsAreArray(expected)) << c.name;
    EXPECT_TRUE(driver.errors().empty()) << c.name;
    EXPECT_EQ(OpenMenuWindow(), nullptr) << c.name;
    EXPECT_EQ(frame.log.back(), c.last) << c.name;
  }
  // The owner sets the sub-menu's items first: it hears of it with its position in Edit.
  EXPECT_NE(std::find(frame.log.begin(), frame.log.end(), "popup ? 2"), frame.log.end());

  // A pop-up menu's sub-menu returns its command from TrackPopupMenu; a press outside every menu
  // ends them all.
  driver.Then([&](DialogDriver&) { PressKey(VK_UP), PressKey(VK_RETURN); }).Then([&](DialogDriver&) {
    PressKey(VK_RETURN);
  });
  EXPECT_EQ(::TrackPopupMenu(frame.edit, TPM_RETURNCMD, 40, 40, 0, frame.m_hWnd, nullptr), 211);
  driver.Then([&](DialogDriver&) { PressKey(VK_UP), PressKey(VK_RIGHT); }).Then([&](DialogDriver&) {
    InjectTap(250, 200);
  });
  EXPECT_EQ(::TrackPopupMenu(frame.edit, TPM_RETURNCMD, 40, 40, 0, frame.m_hWnd, nullptr), 0);
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  EXPECT_TRUE(driver.errors().empty());
}

// Resting the pointer on a sub-menu's item opens it after a moment; the pointer going on to
// another item of the menu it hangs from closes it, that item highlighted.
TEST_F(MenuBarTest, SubMenusOpenWhenThePointerRestsOnTheirItem) {
  HMENU insert = ::CreatePopupMenu();
  ::AppendMenu(insert, MF_STRING, 211, u"&Point");
  ::AppendMenu(frame.edit, MF_POPUP, reinterpret_cast<UINT_PTR>(insert), u"&Insert");
  // The pointer onto item `position` of the open menu `menu`, `fromLeft` pixels into it.
  const auto pointAt = [](HMENU menu, int position, int fromLeft) {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &r));
    InjectMouseMove(r.left + fromLeft, (r.top + r.bottom) / 2);
  };
  std::vector<HMENU> shown;
  driver.Then([&](DialogDriver&) { pointAt(frame.edit, 2, 20); })
      .Then([&](DialogDriver&) {
        shown.push_back(OpenMenu());  // not yet
        clock.Advance(399);
      })
      .Then([&](DialogDriver&) {
        shown.push_back(OpenMenu());
        clock.Advance(1);
      })
      .Then([&](DialogDriver&) {
        shown.push_back(OpenMenu());  // open now
        pointAt(frame.edit, 0, 20);   // onto Edit's Cut: Insert closes
      })
      .Then([&](DialogDriver&) {
        pointAt(frame.edit, 0, 2);  // resting on Cut opens nothing
        clock.Advance(1000);
      })
      .Then([&](DialogDriver&) {
        shown.push_back(OpenMenu());
        PressKey(VK_RETURN);
      });
  InjectTap(ItemCentre(1).x, ItemCentre(1).y);
  PumpPending();
  EXPECT_THAT(shown, ElementsAre(frame.edit, frame.edit, insert, frame.edit));
  EXPECT_TRUE(driver.errors().empty());
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  EXPECT_EQ(frame.log.back(), "command 201 0");  // Cut, highlighted when the sub-menu closed
  EXPECT_NE(std::find(frame.log.begin(), frame.log.end(), "popup ? 2"), frame.log.end());
}

TEST_F(MenuBarTest, TheMenuGoesWithItsWindow) {
  HMENU bar = frame.bar, file = frame.file;
  frame.DestroyWindow();
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(file));
}

}  // namespace
}  // namespace marvek::ui::testing
