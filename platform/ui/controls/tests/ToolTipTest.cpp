// Tool tips: shown after the hover delay over a tool, hidden by a press or a move off the tools.

#include <gmock/gmock.h>

#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/dialogs/DialogDriver.h"
#include "platform/ui/dialogs/tests/DialogTestSupport.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;

constexpr int kTool = 100, kOther = 101;

// A dialog whose first button has a tip; it relays its messages as its owner does.
class TipDialog : public CDialog {
 public:
  explicit TipDialog(DWORD style) : CDialog([] {
    DialogTemplate t;
    t.width = 300;
    t.height = 120;
    t.Add(kTool, u"Button", WS_VISIBLE | WS_TABSTOP, 10, 10, 100, 24, u"Tool");
    t.Add(kOther, u"Button", WS_VISIBLE | WS_TABSTOP, 150, 10, 100, 24, u"Other");
    t.Add(IDCANCEL, u"Button", WS_VISIBLE | WS_TABSTOP, 150, 80, 100, 24, u"Cancel");
    return t;
  }()), style_(style) {}
  BOOL OnInitDialog() override {
    tips.Create(this, style_);
    tips.AddTool(GetDlgItem(kTool), u"Shows the tool");
    return CDialog::OnInitDialog();
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    tips.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
  }
  CToolTipCtrl tips;

 private:
  DWORD style_;
};

void MoveOver(DialogDriver& d, int id) {
  RECT r{};
  ::GetWindowRect(d.Control(id), &r);
  InjectMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST_F(DialogTest, ATipShowsAfterTheHoverDelayAndGoesWithTheNextMoveOrPress) {
  TipDialog dialog(TTS_ALWAYSTIP);
  std::vector<CString> shown;
  DialogDriver driver;
  auto look = [&](DialogDriver&) { shown.push_back(dialog.tips.GetShownText()); };
  auto rest = [&](DialogDriver&) { clock.Advance(CToolTipCtrl::kDefaultDelayMs + 10); };
  driver.Then([](DialogDriver& d) { MoveOver(d, kTool); })
      .Then(look)  // not before the hover delay
      .Then(rest)
      .Then(look)
      .Then([](DialogDriver& d) { MoveOver(d, kOther); })
      .Then(rest)
      .Then(look)
      .Then([](DialogDriver& d) { MoveOver(d, kTool); })
      .Then(rest)
      .Then(look)
      .Then([](DialogDriver&) { InjectKeyPress(VK_SHIFT); })
      .Then(look)
      .Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_THAT(shown, ElementsAre(u"", u"Shows the tool", u"", u"Shows the tool", u""));
}

}  // namespace
}  // namespace marvek::ui::testing
