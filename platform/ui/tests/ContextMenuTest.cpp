// Context-menu requests: a right click asks the window under it, at the point in screen
// coordinates, and a child that offers no menu leaves the request to its parent.

#include <gmock/gmock.h>

#include <vector>

#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/Wnd.h"

namespace marvek::ui {
namespace {

using ::testing::ElementsAre;

struct Request {
  HWND from;
  POINT point;
};
std::vector<Request> g_requests;

// Returning 0 ends the request here. wParam names the window that was clicked, which may be a
// child; lParam packs the screen point, and the two macros read it as signed values.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU) {
    g_requests.push_back({reinterpret_cast<HWND>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class ContextMenuTest : public marvek::testing::UiTest {};

TEST_F(ContextMenuTest, ARightClickAsksTheWindowUnderItAndAChildLeavesItToItsParent) {
  g_requests.clear();
  WNDCLASS wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = u"ContextMenuParent";
  RegisterClass(&wc);
  // The child's class has only the default procedure, which passes the request up to the parent.
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"ContextMenuChild";
  RegisterClass(&wc);
  HWND parent = CreateWindowEx(0, u"ContextMenuParent", u"", WS_POPUP | WS_VISIBLE, 20, 10, 200, 150, nullptr, nullptr,
                               nullptr, nullptr);
  HWND child = CreateWindowEx(0, u"ContextMenuChild", u"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, nullptr,
                              nullptr, nullptr);
  // The child lies at 10, 10 inside a parent at 20, 10, so it covers 30 to 80 across and 20 to 70
  // down on the screen. The point 45, 35 is inside it.
  InjectMouseButton(MouseButton::Right, true, 45, 35);
  InjectMouseButton(MouseButton::Right, false, 45, 35);
  PumpPending();
  ASSERT_EQ(g_requests.size(), 1u);
  // ParentProc received the request, yet it still names the child.
  EXPECT_EQ(g_requests[0].from, child);
  EXPECT_EQ(g_requests[0].point.x, 45);
  EXPECT_EQ(g_requests[0].point.y, 35);
  // This point is inside the parent but outside the child.
  InjectMouseButton(MouseButton::Right, true, 150, 100);
  InjectMouseButton(MouseButton::Right, false, 150, 100);
  PumpPending();
  ASSERT_EQ(g_requests.size(), 2u);
  EXPECT_EQ(g_requests[1].from, parent);
  DestroyWindow(parent);
}

}  // namespace
}  // namespace marvek::ui
