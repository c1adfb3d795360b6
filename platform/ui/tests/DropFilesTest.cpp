// Files dropped from the desktop: the window under the point that accepts files, or its nearest
// parent that does, gets WM_DROPFILES with the files and the point; a script drops them too.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/testing/UiTest.h"
#include "platform/ui/Display.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui {
namespace {

using ::testing::ElementsAre;

// Drops files at fixed screen points and checks which window gets them and what it reads.
// InjectDropFiles or a script's drop step names the point, PumpPending lets the message arrive,
// and TakerProc copies the drop into the global g_received, which the tests then inspect. The
// fixture's parent and child share that procedure, so the recorded handle tells which of them was
// chosen.
struct Received {
  HWND window;
  std::vector<std::u16string> files;
  POINT point;
};
std::vector<Received> g_received;

LRESULT TakerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DROPFILES) return DefWindowProc(hwnd, message, wParam, lParam);
  auto drop = reinterpret_cast<HDROP>(wParam);
  Received got{hwnd, {}, {}};
  // The index 0xFFFFFFFF asks for the number of files, not for a path.
  const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // Without a buffer the call returns the length without the terminator, hence the one unit
    // more; the resize then drops it. "/tmp/a.csd" has 10 units, so the buffer gets 11 and the
    // string keeps 10.
    std::u16string file(DragQueryFile(drop, i, nullptr, 0) + 1, u'\0');
    file.resize(DragQueryFile(drop, i, file.data(), static_cast<UINT>(file.size())));
    got.files.push_back(file);
  }
  DragQueryPoint(drop, &got.point);
  // Ends the handle's life, so paths and point must be read before it.
  DragFinish(drop);
  g_received.push_back(got);
  return 0;
}

class DropFilesTest : public marvek::testing::UiTest {
 protected:
  DropFilesTest() {
    // The list is global, so an earlier test's drops would spoil the counts.
    g_received.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = TakerProc;
    wc.lpszClassName = u"DropFilesTaker";
    RegisterClass(&wc);
    parent = CreateWindowEx(0, u"DropFilesTaker", u"", WS_POPUP | WS_VISIBLE, 20, 10, 200, 150, nullptr, nullptr,
                            nullptr, nullptr);
    // Relative to the parent at (20, 10), so its corner is at (30, 20) on the screen and the point
    // (45, 35) lies in both windows.
    child = CreateWindowEx(0, u"DropFilesTaker", u"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, nullptr, nullptr,
                           nullptr);
  }
  ~DropFilesTest() override { DestroyWindow(parent); }

  HWND parent = nullptr;
  HWND child = nullptr;
};

TEST_F(DropFilesTest, TheNearestWindowThatAcceptsFilesGetsThemWithThePoint) {
  EXPECT_FALSE(InjectDropFiles(45, 35, {"/tmp/a.csd"})) << "no window accepts files yet";
  DragAcceptFiles(parent, TRUE);
  EXPECT_TRUE(GetWindowLongPtr(parent, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  ASSERT_TRUE(InjectDropFiles(45, 35, {"/tmp/a.csd", "/tmp/b c.csd"}));
  PumpPending();
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].window, parent) << "the child accepts none: its parent takes them";
  EXPECT_THAT(g_received[0].files, ElementsAre(u"/tmp/a.csd", u"/tmp/b c.csd"));
  // The point is in the receiver's client coordinates: 45 - 20 = 25 and 35 - 10 = 25.
  EXPECT_EQ(g_received[0].point.x, 25);
  EXPECT_EQ(g_received[0].point.y, 25);
  DragAcceptFiles(child, TRUE);
  ASSERT_TRUE(InjectDropFiles(45, 35, {"/tmp/a.csd"}));
  PumpPending();
  ASSERT_EQ(g_received.size(), 2u);
  EXPECT_EQ(g_received[1].window, child);
  // Now measured from the child: 45 - 30 = 15.
  EXPECT_EQ(g_received[1].point.x, 15);
  // Both must refuse, since a child that refuses passes the drop to its parent.
  DragAcceptFiles(child, FALSE);
  DragAcceptFiles(parent, FALSE);
  EXPECT_FALSE(InjectDropFiles(45, 35, {"/tmp/a.csd"}));
  EXPECT_FALSE(InjectDropFiles(45, 35, {})) << "nothing to drop";
}

TEST_F(DropFilesTest, AFinishedOrUnknownDropAnswersNothingAndAPathIsCutToItsBuffer) {
  HDROP kept = nullptr;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_DROPFILES) {
      // Keeps the handle without DragFinish, so that the test can query it later. A lambda used as
      // a window procedure can't capture, so the window's user data carries it.
      SetWindowLongPtr(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
      return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
  };
  wc.lpszClassName = u"DropFilesKeeper";
  RegisterClass(&wc);
  HWND keeper = CreateWindowEx(WS_EX_ACCEPTFILES, u"DropFilesKeeper", u"", WS_POPUP | WS_VISIBLE, 250, 10, 50, 50,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(InjectDropFiles(260, 20, {"/data/kartdb.csd"}));
  PumpPending();
  kept = reinterpret_cast<HDROP>(GetWindowLongPtr(keeper, GWLP_USERDATA));
  ASSERT_NE(kept, nullptr);
  // Room for five characters and the terminator, so the path is cut to "/data".
  char16_t small[6] = {};
  EXPECT_EQ(DragQueryFile(kept, 0, small, 6), 5u);
  EXPECT_EQ(std::u16string(small), u"/data");
  EXPECT_EQ(DragQueryFile(kept, 1, small, 6), 0u) << "no second file";
  DragFinish(kept);
  EXPECT_EQ(DragQueryFile(kept, 0xFFFFFFFFu, nullptr, 0), 0u);
  POINT p{};
  EXPECT_FALSE(DragQueryPoint(kept, &p));
  DestroyWindow(keeper);
}

TEST_F(DropFilesTest, AScriptDropsAFileWithBlanksInItsPath) {
  DragAcceptFiles(parent, TRUE);
  std::vector<ScriptStep> steps;
  std::string error;
  // The path runs to the line's end, so its blank doesn't split it into two files.
  ASSERT_TRUE(ParseInputScript("drop 45 35 /tmp/my data/x.csd\n", steps, error)) << error;
  ASSERT_EQ(steps.size(), 1u);
  ScriptRunner runner;
  EXPECT_TRUE(RunInputScript(steps, runner));
  PumpPending();
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_THAT(g_received[0].files, ElementsAre(u"/tmp/my data/x.csd"));
  for (const char* bad : {"drop 45 35\n", "drop x 35 /tmp/a\n", "drop\n"})
    EXPECT_FALSE(ParseInputScript(bad, steps, error)) << bad;
  // Parses well but fails when run: the parent ends before column 220 and row 160.
  ASSERT_TRUE(ParseInputScript("drop 300 230 /tmp/a\n", steps, error));
  ScriptRunner missed;
  EXPECT_FALSE(RunInputScript(steps, missed)) << "no window takes files there";
}

}  // namespace
}  // namespace marvek::ui
