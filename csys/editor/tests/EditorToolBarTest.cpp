// The editor's toolbar 128 as its language file carries it: the buttons and pictures, and each
// command's prompt and tip.

#include <gtest/gtest.h>

#include <vector>

#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/ui/controls/ToolBar.h"

namespace kartdb_editor_test {
namespace {

using EditorToolBarTest = EditorTest;

TEST_F(EditorToolBarTest, ToolbarOneHundredTwentyEightHasItsButtonsPicturesAndTexts) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 100}, nullptr, 0));
  CToolBarEx bar;
  ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY));
  ASSERT_TRUE(bar.LoadToolBar(128));
  std::vector<UINT> ids;
  for (int i = 0; i < bar.GetCount(); ++i) ids.push_back(bar.GetItemID(i));
  EXPECT_EQ(ids, (std::vector<UINT>{57600, 57601, 57603, 0, 57634, 57637, 0, 32778, 32771, 32777}));
  for (UINT id : ids) {
    if (id == 0) continue;
    CString text;
    ASSERT_TRUE(text.LoadString(id)) << id;
    const int newline = text.Find(u'\n');
    EXPECT_GT(newline, 0) << id << ": a prompt";
    EXPECT_LT(newline, text.GetLength() - 1) << id << ": a tip";
  }
}

}  // namespace
}  // namespace kartdb_editor_test
