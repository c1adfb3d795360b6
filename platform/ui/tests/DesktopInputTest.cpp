// The desktop programs' input: keys whose text comes on its own make no printable character
// (the text comes as characters), while Enter and Ctrl's still do; the wheel goes to the focus
// window, and a child that does not scroll by it leaves it to its parent; lists scroll by it.

#include <gmock/gmock.h>

#include <vector>

#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/Dialog.h"

namespace marvek::ui {
namespace {

using ::testing::ElementsAre;

std::vector<WPARAM> g_chars;
std::vector<int> g_wheel;

LRESULT NoteProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR) g_chars.push_back(wParam);
  if (message == WM_MOUSEWHEEL) g_wheel.push_back(GET_WHEEL_DELTA_WPARAM(wParam));
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class DesktopInputTest : public marvek::testing::UiTest {
 protected:
  DesktopInputTest() {
    g_chars.clear();
    g_wheel.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = NoteProc;
    wc.lpszClassName = u"DesktopInputNote";
    RegisterClass(&wc);
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"DesktopInputPlain";
    RegisterClass(&wc);
    parent = CreateWindowEx(0, u"DesktopInputNote", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                            nullptr, nullptr);
    child = CreateWindowEx(0, u"DesktopInputPlain", u"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, nullptr,
                           nullptr, nullptr);
  }
  ~DesktopInputTest() override { DestroyWindow(parent); }
  HWND parent = nullptr;
  HWND child = nullptr;
};

TEST_F(DesktopInputTest, KeysWithoutTextMakeOnlyTheirControlCharacters) {
  SetFocus(parent);
  for (UINT key : {static_cast<UINT>('A'), static_cast<UINT>(VK_SPACE), static_cast<UINT>(VK_RETURN)}) {
    InjectKeyWithoutText(key, true);
    InjectKeyWithoutText(key, false);
  }
  InjectChar(u'\u00e9');  // the text as the desktop's input gives it
  InjectKey(VK_CONTROL, true);
  InjectKeyWithoutText('C', true);
  InjectKeyWithoutText('C', false);
  InjectKey(VK_CONTROL, false);
  InjectKeyPress('B');  // the keypad's keyboard still types
  PumpPending();
  EXPECT_THAT(g_chars, ElementsAre(u'\r', u'\u00e9', 3, u'b'));
}

TEST_F(DesktopInputTest, TheWheelGoesToTheFocusAndOnToTheParent) {
  SetFocus(child);
  InjectMouseWheel(2 * WHEEL_DELTA, 30, 30);
  InjectMouseWheel(-WHEEL_DELTA, 30, 30);
  PumpPending();
  EXPECT_THAT(g_wheel, ElementsAre(2 * WHEEL_DELTA, -WHEEL_DELTA));
}

TEST_F(DesktopInputTest, ListsScrollByTheWheel) {
  CDialog dialog;
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.width = 320;
  t.height = 240;
  dialog.CreateIndirect(t, nullptr);
  for (DWORD mode : {LVS_REPORT | LVS_NOCOLUMNHEADER, LVS_LIST}) {
    CListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | mode, RECT{0, 0, 200, 100}, &dialog, 1);
    list.InsertColumn(0, u"Name", LVCFMT_LEFT, 150);
    for (int i = 0; i < 200; ++i) list.InsertItem(i, u"Item");
    list.SetFocus();
    InjectMouseWheel(-WHEEL_DELTA, 20, 20);
    PumpPending();
    if (mode == LVS_LIST) EXPECT_GT(list.GetTopIndex(), 0) << "a column on";
    else EXPECT_EQ(list.GetTopIndex(), 3) << "three lines a notch";
    InjectMouseWheel(WHEEL_DELTA, 20, 20);
    PumpPending();
    EXPECT_EQ(list.GetTopIndex(), 0);
    list.DestroyWindow();
  }
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace marvek::ui

namespace marvek::ui {
namespace {

// The cursor follows the window under the pointer: its class's cursor over its client area
// (its parent asked first), the arrow over a frame, nothing while a window holds the capture.
TEST_F(DesktopInputTest, TheWindowUnderThePointerSetsTheCursor) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.lpszClassName = u"DesktopInputText";
  RegisterClass(&wc);
  HWND text = CreateWindowEx(0, u"DesktopInputText", u"", WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, parent, nullptr,
                             nullptr, nullptr);
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  InjectMouseMove(30, 30);  // a window whose class has no cursor: left as it is
  PumpPending();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
  InjectMouseMove(120, 30);
  PumpPending();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
  // The controls' classes: an edit's I-beam, a list's arrow.
  RegisterStandardControls();
  HWND edit = CreateWindowEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 10, 80, 50, 20, parent, nullptr, nullptr, nullptr);
  HWND box = CreateWindowEx(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE, 70, 80, 50, 40, parent, nullptr, nullptr, nullptr);
  InjectMouseMove(90, 90);
  PumpPending();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  InjectMouseMove(20, 85);
  PumpPending();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
  DestroyWindow(edit);
  DestroyWindow(box);
  SetCapture(child);
  SetCursor(LoadCursor(nullptr, IDC_CROSS));
  InjectMouseMove(125, 35);
  PumpPending();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_CROSS)) << "the capture's holder sets its own";
  ReleaseCapture();
  DestroyWindow(text);
}

}  // namespace
}  // namespace marvek::ui
