// The prompt of a lost link: its message, Reconnect (4) and Cancel (5), and the close when the
// link comes back while it shows.

#include "app/totalstation/TsConnectionLostDlg.h"

#include <gmock/gmock.h>

#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsManagerHooks.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

class TsConnectionLostDlgTest : public marvek::testing::DialogTest {};

TEST_F(TsConnectionLostDlgTest, ReconnectCancelAndTheLinkComingBack) {
  const struct {
    unsigned key;
    int result;
  } cases[] = {{VK_RETURN, CTSConnectionLostDlg::kReconnect}, {VK_ESCAPE, CTSConnectionLostDlg::kGiveUp}};
  for (const auto& c : cases) {
    CString shown;
    driver.Then([&](marvek::ui::DialogDriver& d) {
      ASSERT_NE(CTSConnectionLostDlg::Showing(), nullptr);
      shown = d.Text(2543);
      d.Press(c.key);
    });
    EXPECT_EQ(RunTsConnectionLostDialog(5992), c.result);
    EXPECT_EQ(shown, LoadResString(5992));
    EXPECT_EQ(CTSConnectionLostDlg::Showing(), nullptr);
  }
  driver.Then([](marvek::ui::DialogDriver&) { CloseTsConnectionLostDialog(); });
  EXPECT_EQ(RunTsConnectionLostDialog(5991), CTSConnectionLostDlg::kGiveUp) << "the link came back";
  CloseTsConnectionLostDialog();  // none showing: nothing
}

}  // namespace
