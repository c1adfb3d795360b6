// The picture dialogs, headless: one picture centred at its own size behind a "Close" key, and a
// series stepped by OK with its key texts.

#include "app/stakeout/DiagramDlgs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::ui::DialogDriver;

class DiagramDlgTest : public marvek::testing::DialogTest {};

// The picture control's place in the dialog's client area.
RECT PictureRect(HWND dialog) {
  RECT r{};
  ::GetWindowRect(::GetDlgItem(dialog, CFSDiagramDlg::kPictureControl), &r);
  // GetWindowRect answers in screen coordinates and ScreenToClient converts one point at a time,
  // so both corners go through it.
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::ScreenToClient(dialog, &corners[0]);
  ::ScreenToClient(dialog, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

TEST_F(DiagramDlgTest, APictureIsCentredAtItsOwnSizeAndOnlyCloseLeaves) {
  CFSDiagramDlg dialog;
  dialog.SetPicture(14209);
  dialog.SetCaptionById(6817);
  EXPECT_FALSE(dialog.GetKeyBar()->IsOkKeyShown());
  EXPECT_EQ(dialog.GetKeyBar()->m_pCancelKey->m_text, LoadResString(5027));
  driver.Then([](DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "diagram.png"));
    RECT window{};
    ::GetWindowRect(d.Dialog(), &window);
    const RECT picture = PictureRect(d.Dialog());
    EXPECT_EQ(picture.right - picture.left, 240);  // the grade marks picture
    EXPECT_EQ(picture.bottom - picture.top, 150);
    // The centre is worked out from the window's whole size while the picture's place is in client
    // coordinates, so the check holds only as long as the dialog has no frame or title bar that
    // takes room from the client area.
    EXPECT_EQ(picture.left, ((window.right - window.left) - 240) / 2);
    EXPECT_EQ(picture.top, ((window.bottom - window.top) - 150) / 2);
    d.Press(VK_RETURN);  // no OK key: nothing happens
  });
  // A step of its own after the OK press: it can reach the dialog only if Return left it open.
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

TEST_F(DiagramDlgTest, OkStepsThroughTheSeriesAndWrapsToTheFirst) {
  // The key shows text 5032 on the last picture of a series and 6444 on the others; a single
  // picture keeps 6444. With two pictures, the first OK shows the last one (5032) and the second
  // wraps to the first (6444).
  struct Case {
    std::vector<UINT> pictures;
    // After each OK: the picture shown and the OK key's text.
    std::vector<std::pair<UINT, UINT>> steps;
  } const cases[] = {
      {{14520}, {{14520, 6444}, {14520, 6444}}},
      {{14520, 14521}, {{14521, 5032}, {14520, 6444}, {14521, 5032}}},
      {{14524, 14525, 14209}, {{14525, 6444}, {14209, 5032}, {14524, 6444}}},
  };
  for (const Case& c : cases) {
    CFSDiagramGroupDlg dialog;
    dialog.SetPicture(c.pictures[0]);
    dialog.SetCaptionById(36);
    // Starts at 1 because SetPicture has already placed the first picture.
    for (std::size_t i = 1; i < c.pictures.size(); ++i) dialog.AddPicture(c.pictures[i], 37);
    EXPECT_EQ(dialog.GetKeyBar()->m_pOkKey->m_text, LoadResString(6444));
    for (const auto& [picture, okText] : c.steps) {
      // The picture and text are copied into the step, since it runs inside RunDialog, after this
      // loop's variables are gone.
      driver.Then([&, picture = picture, okText = okText](DialogDriver& d) {
        d.Press(VK_RETURN);
        d.Pump();
        EXPECT_EQ(dialog.PictureId(), picture);
        EXPECT_EQ(dialog.GetKeyBar()->m_pOkKey->m_text, LoadResString(okText));
      });
    }
    // OK wraps round and never ends the series, so Escape has to close it.
    driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
}

}  // namespace
