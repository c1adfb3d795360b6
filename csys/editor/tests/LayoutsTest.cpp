// The layouts of the editor's dialogs and pages as they are drawn: every control shown lies
// inside its dialog, and a control that starts inside a group box ends inside its frame, so no
// frame line runs through an edit or a list.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"

namespace kartdb_editor_test {
namespace {

using LayoutsTest = EditorTest;

bool IsGroupBox(const marvek::DialogControl& c) {
  std::string name = c.className;
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return name == "BUTTON" && (c.style & 0xF) == BS_GROUPBOX;
}

bool StartsIn(const marvek::DialogControl& c, const marvek::DialogControl& group) {
  return c.x >= group.x && c.x < group.x + group.width && c.y >= group.y && c.y < group.y + group.height;
}

TEST_F(LayoutsTest, EveryShownControlStaysInsideItsDialogAndItsGroupBox) {
  const auto file = marvek::CurrentLanguageFile();
  ASSERT_NE(file, nullptr);
  ASSERT_FALSE(file->dialogs().empty());
  // The frame's line is drawn on the group box's last row and column.
  constexpr int kFrame = 2;
  for (const marvek::DialogLayout& dialog : file->dialogs()) {
    std::vector<const marvek::DialogControl*> shown;
    for (const marvek::DialogControl& c : dialog.controls)
      if (c.style & WS_VISIBLE) shown.push_back(&c);
    for (const marvek::DialogControl* c : shown) {
      const std::string what = "dialog " + std::to_string(dialog.id) + " " + dialog.name + ", control " +
                               std::to_string(c->id) + " at " + std::to_string(c->x) + "," + std::to_string(c->y);
      EXPECT_TRUE(c->x >= 0 && c->y >= 0 && c->x + c->width <= dialog.width && c->y + c->height <= dialog.height)
          << what << " leaves the dialog";
      for (const marvek::DialogControl* group : shown)
        if (group != c && IsGroupBox(*group) && StartsIn(*c, *group)) {
          EXPECT_TRUE(c->x + c->width <= group->x + group->width - kFrame &&
                      c->y + c->height <= group->y + group->height - kFrame)
              << what << " runs over the frame of the group box at " << group->x << "," << group->y;
        }
    }
  }
}

}  // namespace
}  // namespace kartdb_editor_test
