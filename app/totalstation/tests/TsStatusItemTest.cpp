// The total-station status item on a key bar against a recording robotic instrument: the state
// bits and the search mark's blink, the battery rule of remote radios, the taps on the battery, a
// busy item, a lost link and the icon.

#include "app/totalstation/TsStatusItem.h"

#include <gmock/gmock.h>

#include "app/totalstation/TsControlPanel.h"
#include "app/totalstation/tests/TsRoboticTestSupport.h"
#include "app/ui/InstrumentHooks.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

// Stands in for the application's instrument hooks. It hands the key bar a real CFSTSStatusItem,
// answers the connection question from the real manager, and keeps each simple status text in
// `statuses`, where a test can read what a tap reported.
class TsItemHooks : public marvek::ui::InstrumentHooks {
 public:
  std::unique_ptr<CFSHardwareStatusItem> MakeTsStatusItem() override { return std::make_unique<CFSTSStatusItem>(); }
  bool HasTsConnection() override { return CTsManager::HasCurrentConnection(); }
  void ShowSimpleStatus(const CString& text) override { statuses.push_back(text); }
  std::vector<CString> statuses;
};

class StatusItemTest : public tstest::RoboticDialogTest {
 protected:
  // The hooks are installed here, before WithItem builds a dialog, because the key bar gets its
  // item through them.
  StatusItemTest() {
    previous = marvek::ui::SetInstrumentHooks(&hooks);
    gAllSites.General.LastUsedDeviceType = 1;
  }
  // Runs before the `hooks` member is destroyed, so the global pointer doesn't outlive the object
  // it refers to.
  ~StatusItemTest() override { marvek::ui::SetInstrumentHooks(previous); }
  // Runs a dialog whose key bar shows the item; `step` gets it.
  void WithItem(const std::function<void(CFSTSStatusItem&, Driver&)>& step) {
    CFSDialog dialog(20618);
    // The step is queued before RunDialog, runs while the dialog is up and closes it with Escape.
    // The item belongs to that dialog, so `step` must not keep the reference.
    driver.Then([&](Driver& d) {
      auto* item = dynamic_cast<CFSTSStatusItem*>(dialog.GetKeyBar()->ShownStatusItem());
      ASSERT_NE(item, nullptr) << "the key bar shows the total station's item";
      step(*item, d);
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
  }
  TsItemHooks hooks;
  marvek::ui::InstrumentHooks* previous = nullptr;
};

TEST_F(StatusItemTest, StateBitsFollowTheInstrumentAndTheSearchMarkBlinks) {
  ConnectRobotic(0);
  WithItem([&](CFSTSStatusItem& item, Driver&) {
    struct Case {
      const char* name;
      bool laser, servo, locked, prism;
      std::uint16_t state;
    };
    // Idle is 0x01 alone; the other states share 0x02 and add bits of their own. Locked is 0x02 +
    // 0x08 = 0x0A, and with the laser's 0x20 it becomes 0x2A. Servo without a lock is the search,
    // 0x02 + 0x40 = 0x42.
    const Case cases[] = {
        {"idle", false, false, false, false, 0x01},    {"laser", true, false, false, false, 0x22},
        {"locked", false, true, true, false, 0x0A},    {"searching", false, true, false, false, 0x42},
        {"prism", false, false, false, true, 0x06},    {"servo, locked, laser", true, true, true, false, 0x2A},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The qualified calls bypass virtual dispatch, so the base class's setters run whatever the
      // type of `robotic` overrides.
      robotic->TSDebugConnection::SetServoMode(c.servo);
      robotic->TSDebugConnection::SetLaserPointerState(c.laser);
      robotic->locked = c.locked;
      robotic->prismSignal = c.prism;
      item.UpdateState();
      EXPECT_EQ(item.m_state, c.state);
      EXPECT_EQ(item.m_blinkRunning, (c.state & 0x40) != 0);
    }
    // Servo on without a lock brings the search state back, since the last case of the table ended
    // locked and not blinking.
    robotic->TSDebugConnection::SetServoMode(true);
    robotic->locked = false;
    marvek::ui::InstrumentHooksInUse().FireTsEvent(robotic, kTsEventServoMode, 1);
    item.UpdateState();
    // The phase is compared with its value just before the tick, so the test needs no assumption
    // about which phase the blink starts in.
    const bool phase = item.m_blinkPhase;
    item.OnTimer(CFSTSStatusItem::kSearchBlinkTimer);
    EXPECT_NE(item.m_blinkPhase, phase);
  });
}

TEST_F(StatusItemTest, ARemoteRadioHidesTheBatteryUpToItsFirmware) {
  ConnectRobotic(1);
  robotic->capabilities[6] = true;
  robotic->radioLink = true;
  robotic->tolbyRadio = true;
  CTsManager::SetRadioLink(true);
  WithItem([&](CFSTSStatusItem& item, Driver&) {
    struct Case {
      const char16_t* firmware;
      bool shown;
    };
    // The limit is inclusive: 08.00 still hides the battery and 08.01 is the first to show it.
    for (const Case& c : {Case{u"418-08.00", false}, Case{u"418-07.99", false}, Case{u"418-08.01", true}}) {
      robotic->radioFirmware = c.firmware;
      EXPECT_EQ(item.BatteryShown(*robotic), c.shown) << CString(c.firmware).ToUtf8();
    }
    // The same firmware that hid the battery above now shows it, so the rule depends on the kind
    // of radio as well as on the version.
    robotic->tolbyRadio = false;
    robotic->radioFirmware = u"418-08.00";
    EXPECT_TRUE(item.BatteryShown(*robotic)) << "another radio";
  });
}

TEST_F(StatusItemTest, TapsOnTheBatteryABusyItemALostLinkAndTheIcon) {
  ConnectRobotic(0);
  WithItem([&](CFSTSStatusItem& item, Driver& d) {
    const int width = item.m_rect.right - item.m_rect.left;
    // Points are relative to the item's own left edge; this one lies 5 pixels inside its right
    // edge, on the battery.
    POINT battery{width - 5, 5};
    item.OnLButtonDown(&battery);
    robotic->externalPower = true;
    item.OnLButtonDown(&battery);
    // Both taps fill the same text 6075, first with the charge level and then, on external power,
    // with text 15223 in its place.
    CString level, external;
    level.Format(Text(6075), u"80%");
    external.Format(Text(6075), Text(15223).GetString());
    EXPECT_THAT(hooks.statuses, ElementsAre(level, external));
    POINT between{30, 5};
    item.OnLButtonDown(&between);
    EXPECT_EQ(hooks.statuses.size(), 2u) << "left of the battery: nothing";

    POINT icon{10, 5};
    item.m_busy = true;
    item.OnLButtonDown(&icon);
    EXPECT_THAT(Texts(), ElementsAre(Text(6059)));
    item.m_busy = false;

    robotic->SetLinkLost(true);
    // The answer is scripted before the tap, because the tap itself asks the question.
    app.Answer(IDNO);
    item.OnLButtonDown(&icon);
    // Texts() accumulates, so the two are the busy message from above and this question.
    EXPECT_EQ(Texts().size(), 2u) << "the reconnect question, and no panel after No";
    robotic->SetLinkLost(false);

    SetControlPanelOpen(true);
    item.OnLButtonDown(&icon);  // a panel is open already: nothing
    SetControlPanelOpen(false);
    bool panel = false;
    // Queued before the tap that opens the panel. Finding the angle display proves which dialog
    // opened, and Escape closes it so that the tap can return.
    driver.Then([&](Driver& inner) {
      panel = inner.Control(CFSTSControlPanelDlg::kAngleDisplay) != nullptr;
      inner.Press(VK_ESCAPE);
    });
    item.OnLButtonDown(&icon);
    EXPECT_TRUE(panel);
    (void)d;
  });
}

}  // namespace
