// Static splitters: the panes' layout by column widths, a hidden column, the active pane, the bar
// dragged, and the panes' messages passed on to the frame.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Splitter.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;

class Frame : public CWnd {
 public:
  std::vector<std::string> log;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) log.push_back("command " + std::to_string(LOWORD(wParam)));
    if (message == WM_NOTIFY) log.push_back("notify " + std::to_string(reinterpret_cast<NMHDR*>(lParam)->code));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A pane that counts the notifications offered to its own object.
class Pane : public CWnd {
 public:
  int offered = 0;
  BOOL OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) override {
    ++offered;
    return FALSE;
  }
};

class SplitterTest : public UiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.CreateEx(0, RecordingClass(), u"Frame", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr));
    ASSERT_TRUE(splitter.CreateStatic(&frame, 1, 2));
    for (int column = 0; column < 2; ++column) {
      ASSERT_TRUE(splitter.CreateView(0, column, panes[column], SIZE{140, 200}, [&](CWnd* parent, const RECT& r, UINT id) {
        return panes[column].CreateEx(0, RecordingClass(), u"", WS_CHILD | WS_VISIBLE, r, parent, id);
      }));
    }
    splitter.RecalcLayout();
    PumpPending();
  }
  // A pane's place in the splitter.
  RECT Place(int column) {
    RECT r{};
    panes[column].GetWindowRect(&r);
    splitter.ScreenToClient(&r);
    return r;
  }

  Frame frame;
  CSplitterWndEx splitter;
  Pane panes[2];
};

TEST_F(SplitterTest, ColumnsTakeTheirIdealWidthsAndTheLastOneTheRest) {
  EXPECT_EQ(splitter.GetPane(0, 0), &panes[0]);
  EXPECT_EQ(splitter.GetPane(0, 1), &panes[1]);
  EXPECT_EQ(splitter.GetPane(0, 2), nullptr);
  EXPECT_EQ(panes[1].GetDlgCtrlID(), splitter.IdFromRowCol(0, 1));
  EXPECT_EQ(splitter.IdFromRowCol(0, 1), 0xE901);
  EXPECT_EQ(Place(0).right, 140);
  EXPECT_EQ(Place(1).left, 140 + CSplitterWnd::kBarWidth);
  EXPECT_EQ(Place(1).right, 300);
  EXPECT_EQ(Place(1).bottom, 200);
  int current = 0, minimum = 0;
  splitter.GetColumnInfo(1, current, minimum);
  EXPECT_EQ(current, 154);

  // The last column keeps its minimum: the first gives way.
  splitter.SetColumnInfo(0, 250, 10);
  splitter.SetColumnInfo(1, 150, 120);
  splitter.RecalcLayout();
  EXPECT_EQ(Place(1).right - Place(1).left, 120);
  EXPECT_EQ(Place(0).right, 300 - 120 - CSplitterWnd::kBarWidth);

  // A resize of the frame lays the panes out again.
  splitter.SetColumnInfo(0, 100, 10);
  splitter.SetWindowPos(nullptr, 0, 0, 260, 180, SWP_NOMOVE | SWP_NOZORDER);
  PumpPending();
  EXPECT_EQ(Place(1).right, 260);
  EXPECT_EQ(Place(1).bottom, 180);
}

TEST_F(SplitterTest, AHiddenColumnLeavesTheFirstAllTheWidthUntilShownAgain) {
  splitter.SetActivePane(0, 1);
  splitter.HideColumn(0);  // never the first
  EXPECT_EQ(splitter.GetColumnCount(), 2);
  splitter.HideColumn(1);
  splitter.RecalcLayout();
  EXPECT_EQ(splitter.GetColumnCount(), 1);
  EXPECT_FALSE(panes[1].IsWindowVisible());
  EXPECT_EQ(Place(0).right, 300);
  EXPECT_EQ(splitter.GetActivePane(), &panes[0]) << "the hidden pane was active";
  int current = -1, minimum = -1;
  splitter.GetColumnInfo(1, current, minimum);
  EXPECT_EQ(current, 0);
  EXPECT_FALSE(splitter.CanActivateNext());
  panes[1].ShowWindow(SW_SHOW);  // shown by someone else
  splitter.HideColumn(1);
  EXPECT_FALSE(panes[1].IsWindowVisible());

  splitter.ShowColumn();
  splitter.RecalcLayout();
  EXPECT_EQ(splitter.GetColumnCount(), 2);
  EXPECT_TRUE(panes[1].IsWindowVisible());
  EXPECT_EQ(Place(0).right, 140);
}

TEST_F(SplitterTest, TheNextAndPreviousPaneCommandsMoveTheFocus) {
  splitter.SetActivePane(0, 0);
  EXPECT_EQ(CWnd::GetFocus(), &panes[0]);
  splitter.SendMessage(WM_COMMAND, ID_NEXT_PANE, 0);
  EXPECT_EQ(CWnd::GetFocus(), &panes[1]);
  int row = -1, column = -1;
  EXPECT_EQ(splitter.GetActivePane(&row, &column), &panes[1]);
  EXPECT_EQ(column, 1);
  splitter.SendMessage(WM_COMMAND, ID_NEXT_PANE, 0);
  EXPECT_EQ(CWnd::GetFocus(), &panes[0]) << "round again";
  splitter.SendMessage(WM_COMMAND, ID_PREV_PANE, 0);
  EXPECT_EQ(CWnd::GetFocus(), &panes[1]);
  frame.SetFocus();
  splitter.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), &panes[1]) << "the splitter's focus goes to its active pane";

  // Other commands and the panes' notifications reach the frame.
  panes[0].GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(32771, 0), 0);
  NMHDR header{panes[0].GetSafeHwnd(), static_cast<UINT_PTR>(splitter.IdFromRowCol(0, 0)), 7};
  splitter.SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  EXPECT_THAT(frame.log, ElementsAre("command 32771", "notify 7"));
  EXPECT_EQ(panes[0].offered, 1) << "offered to the pane once, by the frame";
}

// Drags the bar of the first column from `from` (splitter coordinates) by `dx`.
void Drag(CWnd& splitter, POINT from, int dx) {
  splitter.ClientToScreen(&from);
  InjectMouseMove(from.x, from.y);
  PumpPending();
  InjectMouseButton(MouseButton::Left, true, from.x, from.y);
  PumpPending();
  InjectMouseMove(from.x + dx, from.y);
  PumpPending();
  InjectMouseButton(MouseButton::Left, false, from.x + dx, from.y);
  PumpPending();
}

TEST_F(SplitterTest, DraggingTheBarSharesTheWidthAnew) {
  Drag(splitter, {140 + CSplitterWnd::kBarWidth / 2, 100}, 60);
  EXPECT_EQ(Place(0).right, 200);
  EXPECT_EQ(Place(1).left, 200 + CSplitterWnd::kBarWidth);
  // Dragged past the frame's edge, the second column keeps its minimum.
  splitter.SetColumnInfo(1, 0, 30);
  Drag(splitter, {200 + CSplitterWnd::kBarWidth / 2, 100}, 200);
  EXPECT_EQ(Place(1).right - Place(1).left, 30);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SplitterTest, OverTheBarTheCursorSaysItSizesTheColumns) {
  POINT bar{140 + CSplitterWnd::kBarWidth / 2, 100};
  splitter.ClientToScreen(&bar);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  InjectMouseMove(bar.x, bar.y);
  PumpPending();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
}

}  // namespace
}  // namespace marvek::ui::testing
