// The window tree: geometry, focus and key routing, mouse input, invalidation and paint order.

#include <algorithm>
#include <initializer_list>

#include "platform/ui/WinGdi.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace marvek::ui::testing {
namespace {

using Windows = UiTest;

std::vector<std::string> Only(const std::vector<std::string>& log, const std::vector<std::string>& kinds) {
  std::vector<std::string> out;
  for (const auto& s : log)
    for (const auto& k : kinds)
      if (s.find(":" + k) != std::string::npos) {
        out.push_back(s);
        break;
      }
  return out;
}

TEST_F(Windows, GeometryOfChildrenAndBordersMapsBetweenCoordinates) {
  std::vector<std::string> log;
  RecordingWnd top("top", log), child("child", log);
  ASSERT_TRUE(top.CreateTop(10, 20, 200, 100, WS_POPUP | WS_VISIBLE | WS_BORDER));
  ASSERT_TRUE(child.CreateChild(top, 5, 30, 40, 50, 20, WS_CHILD | WS_VISIBLE | WS_BORDER));
  CRect r;
  top.GetClientRect(&r);
  EXPECT_EQ(r, CRect(0, 0, 198, 98)) << "a border takes one pixel on each side";
  child.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(41, 61, 91, 81)) << "child at (30, 40) of the parent's client area, which starts at (11, 21)";
  POINT p{0, 0};
  child.ClientToScreen(&p);
  EXPECT_EQ(CPoint(p), CPoint(42, 62));
  top.ScreenToClient(&p);
  EXPECT_EQ(CPoint(p), CPoint(31, 41));
  EXPECT_EQ(child.GetDlgCtrlID(), 5);
  EXPECT_EQ(top.GetDlgItem(5), &child);
  EXPECT_EQ(child.GetParent(), &top);
  EXPECT_TRUE(top.IsChild(&child));
  EXPECT_EQ(WindowFromPoint(POINT{50, 70}), child.m_hWnd);
  EXPECT_EQ(WindowFromPoint(POINT{15, 25}), top.m_hWnd);
  child.MoveWindow(0, 0, 10, 10);
  auto moves = Only(log, {"SIZE", "MOVED"});
  EXPECT_NE(std::find(moves.begin(), moves.end(), "child:MOVED"), moves.end());
  child.ShowWindow(SW_HIDE);
  EXPECT_FALSE(child.IsWindowVisible());
  EXPECT_EQ(WindowFromPoint(POINT{50, 70}), top.m_hWnd);
}

TEST_F(Windows, TopmostPopupsStayAboveAndEnumerationFollowsZOrder) {
  std::vector<std::string> log;
  RecordingWnd a("a", log), b("b", log), tip("tip", log);
  ASSERT_TRUE(a.CreateTop(0, 0, 100, 100));
  ASSERT_TRUE(tip.CreateEx(WS_EX_TOPMOST, RecordingClass(), u"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr));
  ASSERT_TRUE(b.CreateTop(0, 0, 100, 100));
  std::vector<HWND> order;
  EnumWindows(
      [](HWND h, LPARAM lp) {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&order));
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], tip.m_hWnd);
  EXPECT_EQ(order[1], b.m_hWnd);
  EXPECT_EQ(order[2], a.m_hWnd);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), tip.m_hWnd);
  a.SetActiveWindow();
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), a.m_hWnd) << "activation brings a window to the top";
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), tip.m_hWnd);
}

// The top-level windows of the test, top first (windows other tests left are not looked at).
std::vector<HWND> TopLevelOrder(std::initializer_list<const CWnd*> windows) {
  std::vector<HWND> all, order;
  EnumWindows(
      [](HWND h, LPARAM lp) {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  for (HWND h : all)
    if (std::any_of(windows.begin(), windows.end(), [h](const CWnd* w) { return w->m_hWnd == h; })) order.push_back(h);
  return order;
}

// An owner brought to the top takes the windows it owns (and theirs) up with it, in their order:
// an owned window is never hidden beneath its owner, and repaints what it now shows.
TEST_F(Windows, AnOwnerComingToTheTopTakesItsOwnedWindowsAboveIt) {
  std::vector<std::string> log;
  RecordingWnd owner("owner", log), first("first", log), second("second", log), grandchild("grandchild", log),
      other("other", log);
  ASSERT_TRUE(owner.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(first.CreateTop(10, 10, 100, 100, WS_POPUP | WS_VISIBLE, owner.m_hWnd));
  ASSERT_TRUE(second.CreateTop(20, 20, 100, 100, WS_POPUP | WS_VISIBLE, owner.m_hWnd));
  ASSERT_TRUE(grandchild.CreateTop(30, 30, 50, 50, WS_POPUP | WS_VISIBLE, second.m_hWnd));
  ASSERT_TRUE(other.CreateTop(0, 0, 320, 240));
  PumpPending();
  log.clear();
  owner.SetActiveWindow();
  PumpPending();
  EXPECT_EQ(TopLevelOrder({&owner, &first, &second, &grandchild, &other}), (std::vector<HWND>{grandchild.m_hWnd, second.m_hWnd, first.m_hWnd, owner.m_hWnd,
                                                other.m_hWnd}));
  EXPECT_EQ(WindowFromPoint(POINT{40, 40}), grandchild.m_hWnd);
  const auto paints = Only(log, {"PAINT"});
  for (const char* shown : {"grandchild:PAINT", "second:PAINT", "first:PAINT", "owner:PAINT"})
    EXPECT_NE(std::find(paints.begin(), paints.end(), shown), paints.end()) << shown;
  // A window sent to the bottom goes below the others its owner owns, not below the owner.
  ::SetWindowPos(second.m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(TopLevelOrder({&owner, &first, &second, &grandchild, &other}), (std::vector<HWND>{grandchild.m_hWnd, first.m_hWnd, second.m_hWnd, owner.m_hWnd,
                                                other.m_hWnd}));
}

// A modal dialog whose owner is a window of the frame's (a blank background the frame owns), and
// a box of the frame's closed while it runs, as a wait box opened when the dialog started and
// closed from inside its loop: the frame, still enabled, does not take the activation and the
// top from the dialog; the activation goes to the topmost enabled window of the box's owner's
// windows, the dialog, which the keys then reach.
TEST_F(Windows, ABoxOfTheFrameClosedUnderAModalDialogLeavesTheDialogOnTopAndActive) {
  std::vector<std::string> log;
  RecordingWnd frame("frame", log), background("background", log), dialog("dialog", log), box("box", log);
  ASSERT_TRUE(frame.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(background.CreateTop(0, 0, 320, 240, WS_POPUP | WS_VISIBLE, frame.m_hWnd));
  ASSERT_TRUE(dialog.CreateTop(0, 0, 320, 240, WS_POPUP, background.m_hWnd));
  ASSERT_TRUE(box.CreateTop(60, 60, 200, 100, WS_POPUP | WS_VISIBLE, frame.m_hWnd));
  bool checked = false;
  dialog.hook = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_USER + 1) {
      EXPECT_TRUE(frame.IsWindowEnabled());
      box.SetActiveWindow();  // the box's last word, then it goes
      box.DestroyWindow();
      EXPECT_EQ(CWnd::GetActiveWindow(), &dialog);
      EXPECT_EQ(TopLevelOrder({&frame, &background, &dialog}), (std::vector<HWND>{dialog.m_hWnd, background.m_hWnd, frame.m_hWnd}));
      EXPECT_EQ(WindowFromPoint(POINT{160, 120}), dialog.m_hWnd);
      log.clear();
      InjectKeyPress('2');
      dialog.PostMessage(WM_USER + 2);
      checked = true;
      return true;
    }
    if (m == WM_USER + 2) {
      EndDialog(dialog.m_hWnd, IDOK);
      return true;
    }
    return false;
  };
  dialog.PostMessage(WM_USER + 1);
  BeginModal(dialog.m_hWnd);
  EXPECT_EQ(DoModalWindow(dialog.m_hWnd), IDOK);
  EXPECT_TRUE(checked);
  const auto keys = Only(log, {"KEYDOWN"});
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front().substr(0, keys.front().find(':')), "dialog") << "the dialog takes the key";
}

TEST_F(Windows, KeysGoToTheFocusWindowWithCharactersAndShiftState) {
  std::vector<std::string> log;
  RecordingWnd top("top", log), e1("e1", log), e2("e2", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(e1.CreateChild(top, 1, 0, 0, 50, 20));
  ASSERT_TRUE(e2.CreateChild(top, 2, 0, 30, 50, 20));
  PumpPending();
  e1.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), &e1);
  log.clear();
  InjectKeyPress('A');
  PumpPending();
  InjectKey(VK_SHIFT, true);
  InjectKeyPress('B');
  InjectKey(VK_SHIFT, false);
  PumpPending();
  e2.SetFocus();
  InjectKeyPress(VK_RETURN);
  InjectKeyPress(VK_F1);
  PumpPending();
  EXPECT_EQ(Only(log, {"KEYDOWN", "CHAR", "KILLFOCUS", "SETFOCUS"}),
            (std::vector<std::string>{"e1:KEYDOWN:65", "e1:CHAR:a", "e1:KEYDOWN:16", "e1:KEYDOWN:66", "e1:CHAR:B",
                                      "e1:KILLFOCUS", "e2:SETFOCUS", "e2:KEYDOWN:13", "e2:CHAR:\r", "e2:KEYDOWN:112"}));
}

TEST_F(Windows, KeyStateFollowsTheMessagesReadAndAsyncStateRemembersPresses) {
  std::vector<std::string> log;
  RecordingWnd top("top", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 100, 100));
  bool controlDownAtK = false;
  top.hook = [&](UINT m, WPARAM w, LPARAM, LRESULT&) {
    if (m == WM_KEYDOWN && w == 'K') controlDownAtK = GetKeyState(VK_CONTROL) < 0;
    return false;
  };
  PumpPending();
  InjectKey(VK_CONTROL, true);
  InjectKeyPress('K');
  InjectKey(VK_CONTROL, false);
  EXPECT_TRUE(GetKeyState(VK_CONTROL) >= 0) << "not read yet";
  PumpPending();
  EXPECT_TRUE(controlDownAtK);
  EXPECT_TRUE(GetKeyState(VK_CONTROL) >= 0);
  EXPECT_EQ(GetAsyncKeyState('K') & 1, 1) << "pressed since the last query";
  EXPECT_EQ(GetAsyncKeyState('K') & 1, 0) << "the query clears it";
  EXPECT_EQ(GetAsyncKeyState('K') & 0x8000, 0);
}

// A lock key's press toggles it; the whole state can be read and set (a display telling of the
// locks already on at the start).
TEST_F(Windows, LockKeysToggleAndTheKeyboardStateCanBeSet) {
  std::vector<std::string> log;
  RecordingWnd top("top", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 100, 100));
  PumpPending();
  EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 0);
  BYTE state[256] = {};
  ASSERT_TRUE(GetKeyboardState(state));
  state[VK_NUMLOCK] |= 0x01;
  ASSERT_TRUE(SetKeyboardState(state));
  EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 1);
  EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 0x8000, 0) << "on, not held";
  InjectKeyPress(VK_NUMLOCK);
  InjectKeyPress(VK_CAPITAL);
  PumpPending();
  EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  BYTE after[256] = {};
  ASSERT_TRUE(GetKeyboardState(after));
  EXPECT_EQ(after[VK_CAPITAL] & 0x01, 1);
  EXPECT_FALSE(GetKeyboardState(nullptr));
}

TEST_F(Windows, TapsGoToTheWindowUnderThePointAndDoubleTapsNeedTheClassStyle) {
  std::vector<std::string> log;
  RecordingWnd top("top", log), child("child", log), off("off", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(child.CreateChild(top, 1, 100, 100, 50, 50));
  ASSERT_TRUE(off.CreateChild(top, 2, 200, 100, 50, 50));
  off.EnableWindow(FALSE);
  PumpPending();
  log.clear();
  InjectTap(110, 120);
  clock.Advance(100);
  InjectTap(111, 121);  // within time and distance: a double tap
  clock.Advance(600);
  InjectTap(111, 121);  // too late: a plain tap
  InjectTap(210, 110);  // on a disabled child: the parent takes it
  PumpPending();
  EXPECT_EQ(Only(log, {"LDOWN", "LUP", "LDBL"}),
            (std::vector<std::string>{"child:LDOWN", "child:LUP", "child:LDBL", "child:LUP", "child:LDOWN",
                                      "child:LUP", "top:LDOWN", "top:LUP"}));
  // Inside a disabled window (a modal window's owner) nothing takes a tap: a disabled child's
  // children leave it to that child's parent, a disabled top-level window's are not told.
  RecordingWnd inner("inner", log);
  ASSERT_TRUE(inner.CreateChild(off, 3, 10, 10, 20, 20));
  top.EnableWindow(FALSE);
  log.clear();
  InjectTap(215, 115);
  InjectTap(110, 120);
  PumpPending();
  EXPECT_EQ(Only(log, {"LDOWN", "LUP"}), std::vector<std::string>{});
  top.EnableWindow(TRUE);
  log.clear();
  InjectTap(215, 115);
  PumpPending();
  EXPECT_EQ(Only(log, {"LDOWN", "LUP"}), (std::vector<std::string>{"top:LDOWN", "top:LUP"}));
  // The capture window takes the mouse wherever it goes.
  log.clear();
  child.SetCapture();
  InjectMouseMove(5, 5);
  PumpPending();
  EXPECT_EQ(Only(log, {"MOVE"}), (std::vector<std::string>{"child:MOVE"}));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
}

// A child that answers the hit test with HTTRANSPARENT lets taps through to the sibling
// beneath it where one is, else to its parent; other children are not reached through it.
TEST_F(Windows, TransparentHitTestPassesTapsToTheWindowBeneath) {
  std::vector<std::string> log;
  RecordingWnd top("top", log), cover("cover", log), under("under", log), beside("beside", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(cover.CreateChild(top, 1, 100, 100, 100, 60));  // first child: on top
  ASSERT_TRUE(under.CreateChild(top, 2, 110, 110, 40, 20));
  ASSERT_TRUE(beside.CreateChild(top, 3, 205, 100, 40, 20));
  cover.hook = [](UINT m, WPARAM, LPARAM, LRESULT& result) {
    if (m != WM_NCHITTEST) return false;
    result = HTTRANSPARENT;
    return true;
  };
  PumpPending();
  log.clear();
  struct Case {
    POINT at;
    const char* taker;
  };
  for (const Case& c : {Case{{120, 115}, "under"}, Case{{180, 150}, "top"}, Case{{210, 105}, "beside"}}) {
    SCOPED_TRACE(c.taker);
    log.clear();
    InjectTap(c.at.x, c.at.y);
    PumpPending();
    EXPECT_EQ(Only(log, {"LDOWN", "LUP"}),
              (std::vector<std::string>{std::string(c.taker) + ":LDOWN", std::string(c.taker) + ":LUP"}));
  }
  EXPECT_EQ(ChildWindowFromPoint(top.m_hWnd, POINT{120, 115}), cover.m_hWnd) << "no hit test there";
}

TEST_F(Windows, PressActivatesItsTopLevelWindowButADisabledOwnerDropsIt) {
  std::vector<std::string> log;
  RecordingWnd owner("owner", log), popup("popup", log);
  ASSERT_TRUE(owner.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(popup.CreateTop(100, 100, 50, 50, WS_POPUP | WS_VISIBLE, owner.m_hWnd));
  EXPECT_EQ(CWnd::GetActiveWindow(), &popup);
  InjectTap(10, 10);
  PumpPending();
  EXPECT_EQ(CWnd::GetActiveWindow(), &owner);
  popup.SetActiveWindow();
  owner.EnableWindow(FALSE);
  log.clear();
  InjectTap(10, 10);
  PumpPending();
  EXPECT_TRUE(Only(log, {"LDOWN"}).empty());
  EXPECT_EQ(CWnd::GetActiveWindow(), &popup);
}

TEST_F(Windows, FocusLeavesHiddenDisabledAndDestroyedWindows) {
  std::vector<std::string> log;
  RecordingWnd top("top", log), a("a", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(a.CreateChild(top, 1, 0, 0, 10, 10));
  a.SetFocus();
  a.ShowWindow(SW_HIDE);
  EXPECT_EQ(GetFocus(), nullptr);
  a.ShowWindow(SW_SHOW);
  a.SetFocus();
  a.EnableWindow(FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  a.EnableWindow(TRUE);
  a.SetFocus();
  a.DestroyWindow();
  EXPECT_EQ(GetFocus(), top.m_hWnd) << "a destroyed child hands the focus to its parent";
}

TEST_F(Windows, TabOrderSkipsHiddenDisabledAndNonTabStopControlsAndWraps) {
  std::vector<std::string> log;
  RecordingWnd dlg("dlg", log), a("a", log), b("b", log), c("c", log), d("d", log);
  ASSERT_TRUE(dlg.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(a.CreateChild(dlg, 1, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP));
  ASSERT_TRUE(b.CreateChild(dlg, 2, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED));
  ASSERT_TRUE(c.CreateChild(dlg, 3, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE));
  ASSERT_TRUE(d.CreateChild(dlg, 4, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP));
  EXPECT_EQ(GetNextDlgTabItem(dlg.m_hWnd, a.m_hWnd, FALSE), d.m_hWnd);
  EXPECT_EQ(GetNextDlgTabItem(dlg.m_hWnd, d.m_hWnd, FALSE), a.m_hWnd);
  EXPECT_EQ(GetNextDlgTabItem(dlg.m_hWnd, a.m_hWnd, TRUE), d.m_hWnd);
  // The group of a runs to the control before d; arrows move within it, skipping the disabled b.
  EXPECT_EQ(GetNextDlgGroupItem(dlg.m_hWnd, a.m_hWnd, FALSE), c.m_hWnd);
  EXPECT_EQ(GetNextDlgGroupItem(dlg.m_hWnd, c.m_hWnd, FALSE), a.m_hWnd);
  EXPECT_EQ(GetNextDlgGroupItem(dlg.m_hWnd, d.m_hWnd, FALSE), d.m_hWnd);
}

TEST_F(Windows, InvalidationPaintsParentsBeforeChildrenAndOnlyOnce) {
  std::vector<std::string> log;
  RecordingWnd top("top", log), first("first", log), second("second", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(first.CreateChild(top, 1, 10, 10, 50, 50));
  ASSERT_TRUE(second.CreateChild(top, 2, 40, 40, 50, 50));
  PumpPending();
  log.clear();
  top.Invalidate();
  PumpPending();
  // Children created later lie lower and paint earlier; the parent paints first of all.
  EXPECT_EQ(Only(log, {"PAINT", "ERASE"}),
            (std::vector<std::string>{"top:PAINT", "top:ERASE", "second:PAINT", "second:ERASE", "first:PAINT",
                                      "first:ERASE"}));
  log.clear();
  PumpPending();
  EXPECT_TRUE(log.empty()) << "painted windows are valid";

  // A parent that clips its children repaints alone; an invalid part outside a child leaves it.
  top.ModifyStyle(0, WS_CLIPCHILDREN);
  CRect corner(300, 200, 310, 210);
  top.InvalidateRect(&corner, FALSE);
  top.Invalidate(FALSE);
  PumpPending();
  EXPECT_EQ(Only(log, {"PAINT"}), (std::vector<std::string>{"top:PAINT"}));
  log.clear();
  first.Invalidate(FALSE);
  first.UpdateWindow();
  EXPECT_EQ(Only(log, {"PAINT"}), (std::vector<std::string>{"first:PAINT"})) << "UpdateWindow paints at once";
}

TEST_F(Windows, RedrawOffStopsPaintingUntilTurnedBackOn) {
  std::vector<std::string> log;
  RecordingWnd top("top", log), list("list", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(list.CreateChild(top, 1, 0, 0, 100, 100));
  PumpPending();
  log.clear();
  list.SendMessage(WM_SETREDRAW, FALSE);
  list.Invalidate();
  PumpPending();
  EXPECT_TRUE(Only(log, {"PAINT"}).empty());
  list.SendMessage(WM_SETREDRAW, TRUE);
  EXPECT_TRUE(Only(log, {"PAINT"}).empty()) << "turning drawing on paints nothing by itself";
  list.Invalidate();
  PumpPending();
  EXPECT_EQ(Only(log, {"PAINT"}), (std::vector<std::string>{"list:PAINT"}));
}

TEST_F(Windows, HidingAWindowRepaintsWhatItCovered) {
  std::vector<std::string> log;
  RecordingWnd back("back", log), front("front", log);
  ASSERT_TRUE(back.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(front.CreateTop(10, 10, 50, 50));
  PumpPending();
  EXPECT_EQ(GetScreenPixel(20, 20), RGB(255, 255, 255));
  log.clear();
  RECT paint{};
  back.hook = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(back.m_hWnd, &ps);
    paint = ps.rcPaint;
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    RECT all{0, 0, 320, 240};
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    EndPaint(back.m_hWnd, &ps);
    return true;
  };
  front.ShowWindow(SW_HIDE);
  PumpPending();
  EXPECT_EQ(Only(log, {"PAINT"}), (std::vector<std::string>{"back:PAINT"}));
  EXPECT_EQ(CRect(paint), CRect(10, 10, 60, 60)) << "only the uncovered part is invalid";
  EXPECT_EQ(GetScreenPixel(20, 20), RGB(128, 128, 128));
  EXPECT_EQ(GetScreenPixel(100, 100), RGB(255, 255, 255)) << "painting is clipped to the update area";
}

// The update area is one rectangle: two parts invalidated on either side of a child make the
// parent erase the child's place as well, so the child repaints though neither part touched it.
TEST_F(Windows, AChildInsideTheParentsUpdateRectangleRepaintsAfterTheErase) {
  std::vector<std::string> log;
  RecordingWnd back("back", log), middle("middle", log);
  ASSERT_TRUE(back.CreateTop(0, 0, 200, 100));
  ASSERT_TRUE(middle.CreateChild(back, 1, 80, 10, 40, 20));
  middle.hook = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(middle.m_hWnd, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 40, 20};
    FillRect(dc, &all, red);
    DeleteObject(red);
    EndPaint(middle.m_hWnd, &ps);
    return true;
  };
  PumpPending();
  ASSERT_EQ(GetScreenPixel(100, 20), RGB(255, 0, 0));
  log.clear();
  const RECT left{0, 0, 20, 40}, right{180, 0, 200, 40};
  InvalidateRect(back.m_hWnd, &left, TRUE);
  InvalidateRect(back.m_hWnd, &right, TRUE);
  PumpPending();
  EXPECT_EQ(Only(log, {"PAINT"}), (std::vector<std::string>{"back:PAINT", "middle:PAINT"}));
  EXPECT_EQ(GetScreenPixel(100, 20), RGB(255, 0, 0)) << "the child is drawn over the erased background";
}

TEST_F(Windows, DestroyingAParentDestroysChildrenAndOwnedWindows) {
  std::vector<std::string> log;
  RecordingWnd top("top", log), child("child", log), owned("owned", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(child.CreateChild(top, 1, 0, 0, 10, 10));
  ASSERT_TRUE(owned.CreateTop(0, 0, 10, 10, WS_POPUP, top.m_hWnd));
  top.SetTimer(1, 10);
  top.DestroyWindow();
  EXPECT_EQ(Only(log, {"DESTROY", "NCDESTROY"}),
            (std::vector<std::string>{"owned:DESTROY", "owned:NCDESTROY", "top:DESTROY", "child:DESTROY",
                                      "child:NCDESTROY", "top:NCDESTROY"}));
  EXPECT_EQ(top.m_hWnd, nullptr);
  EXPECT_EQ(child.m_hWnd, nullptr);
  clock.Advance(100);
  EXPECT_EQ(PumpPending(), 0u) << "its timers went with it";
}

}  // namespace
}  // namespace marvek::ui::testing

namespace marvek::ui::testing {
namespace {

// A window region cuts what the window shows and where the mouse finds it; the window's
// parent shows and takes the mouse where the region leaves it.
TEST_F(Windows, AWindowRegionCutsPaintingAndHitTests) {
  std::vector<std::string> log;
  RecordingWnd back("back", log), child("child", log);
  ASSERT_TRUE(back.CreateTop(0, 0, 200, 100));
  ASSERT_TRUE(child.CreateChild(back, 1, 10, 10, 60, 40, WS_VISIBLE));
  child.hook = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(child.m_hWnd, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 60, 40};
    FillRect(dc, &all, red);
    DeleteObject(red);
    EndPaint(child.m_hWnd, &ps);
    return true;
  };
  HRGN query = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(child.m_hWnd, query), 0) << "no region yet";
  ASSERT_NE(SetWindowRgn(child.m_hWnd, CreateRectRgn(0, 0, 30, 40), TRUE), 0);
  PumpPending();

  struct Row {
    POINT at;
    COLORREF shown;
    HWND hit;
  };
  const Row rows[] = {
      {{15, 20}, RGB(255, 0, 0), child.m_hWnd},  // inside the region
      {{50, 20}, RGB(255, 255, 255), back.m_hWnd},  // inside the window, outside its region
      {{39, 49}, RGB(255, 0, 0), child.m_hWnd},  // the region's last pixel
      {{40, 20}, RGB(255, 255, 255), back.m_hWnd},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GetScreenPixel(row.at.x, row.at.y), row.shown) << row.at.x << "," << row.at.y;
    EXPECT_EQ(WindowFromPoint(row.at), row.hit) << row.at.x << "," << row.at.y;
  }
  EXPECT_EQ(GetWindowRgn(child.m_hWnd, query), SIMPLEREGION);
  RECT box{};
  GetRgnBox(query, &box);
  EXPECT_EQ(CRect(box), CRect(0, 0, 30, 40));

  ASSERT_NE(SetWindowRgn(child.m_hWnd, nullptr, TRUE), 0);
  PumpPending();
  EXPECT_EQ(GetScreenPixel(50, 20), RGB(255, 0, 0)) << "the whole window again";
  EXPECT_EQ(WindowFromPoint(POINT{50, 20}), child.m_hWnd);
  EXPECT_EQ(GetWindowRgn(child.m_hWnd, query), 0);
  DeleteObject(query);
}

}  // namespace
}  // namespace marvek::ui::testing
