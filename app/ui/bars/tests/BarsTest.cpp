// The soft-key bar, the title bars and the status item on a test clock and the test font.

#include <gmock/gmock.h>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/ui/AppNotify.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/MainWindow.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/bars/StatusItem.h"
#include "app/ui/bars/TitleBars.h"
#include "app/ui/bars/tests/ToolbarTestSupport.h"
#include "platform/core/system/Power.h"
#include "platform/testing/UiTest.h"

namespace marvek::ui::testing {
namespace {

// Gives every test the same start: running on battery at 80 percent with device type 0. Both
// settings are process-wide, so the destructor puts the former provider back and resets the device
// type for the next test.
class BarsTest : public marvek::testing::UiTest {
 protected:
  BarsTest() {
    auto power = std::make_unique<ManualPowerProvider>();
    power->status.acLineStatus = 0;
    power->status.batteryLifePercent = 80;
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. It
    // stays usable while this provider is installed, that is until the destructor puts the former
    // one back.
    m_power = power.get();
    m_powerBefore = SetPowerProvider(std::move(power));
    gAllSites.General.LastUsedDeviceType = 0;
  }
  ~BarsTest() override {
    // The host window goes first, while the test's power provider is still installed.
    host.DestroyWindow();
    SetPowerProvider(std::move(m_powerBefore));
    gAllSites.General.LastUsedDeviceType = 0;
  }

  static CRect Rect(const CFSToolbarItem& item) { return CRect(item.m_rect); }
  // Whether the bar has painting left to do.
  static bool NeedsPaint(const CWnd& bar) { return ::GetUpdateRect(bar.GetSafeHwnd(), nullptr, FALSE) != FALSE; }

  marvek::testing::ScopedLanguageFile texts;
  BarHost host;
  ManualPowerProvider* m_power;
  std::unique_ptr<PowerProvider> m_powerBefore;
};

TEST_F(BarsTest, AKeyBarShowsCancelLeftOkRightAndTheStatusItemBetween) {
  CKeyBar bar;
  host.Place(bar, RECT{0, 214, 320, 240});
  EXPECT_EQ(bar.m_cancelKey.m_text, CString(u"Cancel"));
  EXPECT_EQ(bar.m_okKey.m_text, LoadResString(5035));
  EXPECT_TRUE(bar.m_okKey.m_textFirst);
  EXPECT_EQ(bar.m_cancelKey.m_commandId, UINT{IDCANCEL});
  EXPECT_EQ(bar.m_okKey.m_commandId, UINT{IDOK});
  EXPECT_EQ(Rect(bar.m_cancelKey).left, 0);
  EXPECT_EQ(Rect(bar.m_okKey).right, 319);
  // Device type 0, set by the fixture, is what selects the GPS item; a later test selects the
  // other one with 1.
  ASSERT_EQ(bar.ShownStatusItem(), bar.m_gpsStatus.get());
  const CRect status = Rect(*bar.m_gpsStatus);
  EXPECT_EQ(status.Width(), 89);  // on battery
  // An item 89 wide cannot be centred exactly in 320 whole pixels: from 115 to 204 the halved sum
  // is 159, from 116 to 205 it is 160. Hence the tolerance of 1.
  EXPECT_NEAR((status.left + status.right) / 2, 160, 1);
}

TEST_F(BarsTest, KeysHiddenBeforeTheWindowExistsAreAbsentUntilShown) {
  CKeyBar bar;
  // Called while the bar has no window, so the wish has to be remembered and applied when Place
  // creates it.
  bar.HideOkKey();
  host.Place(bar, RECT{0, 214, 320, 240});
  EXPECT_FALSE(bar.ContainsItem(&bar.m_okKey));
  EXPECT_TRUE(bar.ContainsItem(&bar.m_cancelKey));
  bar.ShowOkKey();
  EXPECT_TRUE(bar.ContainsItem(&bar.m_okKey));
  EXPECT_EQ(Rect(bar.m_okKey).right, 319);
  // Hiding a key twice changes nothing the second time and does not repaint.
  bar.HideCancelKey();
  EXPECT_TRUE(NeedsPaint(bar));
  // Paints what the first hiding invalidated. Without this the update region would still be there,
  // and the next check could not tell whether the second call added anything.
  PumpPending();
  bar.HideCancelKey();
  EXPECT_FALSE(NeedsPaint(bar));
  EXPECT_FALSE(bar.ContainsItem(&bar.m_cancelKey));
}

TEST_F(BarsTest, TheStatusItemFollowsTheLastUsedDeviceType) {
  // Must be set before the bar is placed, so that the bar starts with the other status item and
  // the later event has something to swap.
  gAllSites.General.LastUsedDeviceType = 1;
  CKeyBar bar;
  host.Place(bar, RECT{0, 214, 320, 240});
  EXPECT_EQ(bar.ShownStatusItem(), bar.m_tsStatus.get());
  EXPECT_TRUE(bar.ContainsItem(bar.m_tsStatus.get()));
  // The device type changes while the bar is up: the item hears event 5 and the bar swaps.
  gAllSites.General.LastUsedDeviceType = 0;
  // The global is changed first and the event sent after it, so a handler that reads the setting
  // during the broadcast sees the new type.
  BroadcastNotify(kAppEventDeviceType, std::intptr_t{0});
  EXPECT_EQ(bar.ShownStatusItem(), bar.m_gpsStatus.get());
  EXPECT_TRUE(bar.ContainsItem(bar.m_gpsStatus.get()));
  EXPECT_FALSE(bar.ContainsItem(bar.m_tsStatus.get()));
  EXPECT_EQ(NotifyHandlerCount(), 1);  // only the shown item listens
  bar.DestroyWindow();
  // A handler left behind by the destroyed bar would still be counted here.
  EXPECT_EQ(NotifyHandlerCount(), 0);
}

TEST_F(BarsTest, MainsPowerMakesTheStatusItemNineWider) {
  CKeyBar bar;
  host.Place(bar, RECT{0, 214, 320, 240});
  CFSHardwareStatusItem& item = *bar.m_gpsStatus;
  EXPECT_EQ(Rect(item).Width(), 89);
  // Only this copy says mains; the installed provider still reports battery. The growth from 89 to
  // 98 therefore has to come from the status passed with the event.
  PowerStatus mains = m_power->status;
  mains.acLineStatus = 1;
  BroadcastNotify(kAppEventPowerStatus, &mains);
  EXPECT_EQ(Rect(item).Width(), 98);
  POINT battery{};
  item.GetBatteryPos(&battery, FALSE);
  EXPECT_EQ(battery.x, item.m_rect.right - 21);
}

TEST_F(BarsTest, TheDefaultTitleStretchesToTheNextItemOrAcrossTheBar) {
  BlockItem button(30);  // items outlive the bar that shows them
  CFSDefaultTitleBar bar;
  host.Place(bar);
  EXPECT_EQ(Rect(bar.m_titleItem), CRect(0, 0, 320, 25));
  // A pixel well to the right of the bar's start checks that the stretched title is also painted
  // over its width, not just given a wide rectangle.
  EXPECT_EQ(GetScreenPixel(200, 5), ::GetSysColor(COLOR_ACTIVECAPTION));
  bar.AddItem(&button, 3);
  // The title gives up width only to the next item, so its right edge must now meet the button's
  // left edge with no gap.
  bar.Layout();
  EXPECT_EQ(Rect(bar.m_titleItem).right, Rect(button).left);
  // Seventy wide letters cannot fit beside the button, which forces the title to fit its text by
  // height.
  bar.SetTitleText(CString(u'W', 70));
  PumpPending();
  EXPECT_EQ(bar.m_titleItem.m_fittedHeight, -9);  // shrunk to fit instead of clipped
}

TEST_F(BarsTest, MapTitleBarsPlaceTheirTextBesideTheMapButton) {
  // The flag is the only difference between the two bars; the one made with true aligns its text
  // to the right, ending one pixel before the map button.
  CFSMapTitleBar left(false), right(true);
  host.Place(left);
  host.Place(right, RECT{0, 30, 320, 56});
  const CRect button = Rect(left.m_mapButton);
  EXPECT_EQ(button.right, 319);
  EXPECT_EQ(Rect(left.m_textItem).left, 0);
  EXPECT_EQ(Rect(right.m_textItem).right, Rect(right.m_mapButton).left - 1);
  EXPECT_TRUE(right.m_textItem.m_rightAlign);
  left.RemoveMapButton();
  EXPECT_FALSE(left.ContainsItem(&left.m_mapButton));
  // With the button gone the text may take the bar's 320 pixels less one, so its right edge is
  // 319.
  left.SetFullWidthText(u"Site plan");
  EXPECT_EQ(Rect(left.m_textItem), CRect(0, 0, 319, 25));  // the whole width less the last pixel
}

// Stands in for the instrument; the public height can be changed during a test to see whether a
// bar asks again.
class HeightHooks : public InstrumentHooks {
 public:
  unsigned GetHeightBitmapId(bool) override { return 20542; }
  double GetCurrentAntennaHeight() override { return height; }
  double height = 1.8;
};

TEST_F(BarsTest, TheHeightBarShowsTheCurrentHeightAndRefreshesOnEventSix) {
  HeightHooks hooks;
  // The previous hooks are restored only after the inner block has destroyed the bar, so the bar
  // cannot outlive the hooks it reads from.
  InstrumentHooks* before = SetInstrumentHooks(&hooks);
  {
    CFSHeightBar bar;
    host.Place(bar);
    EXPECT_EQ(bar.m_heightButton.m_text, FormatHeight(1.8, true));
    hooks.height = 2.25;
    // The event carries no height, so the new text proves that the bar fetched 2.25 from the hooks
    // itself.
    BroadcastNotify(kAppEventHeightChanged, nullptr);
    EXPECT_EQ(bar.m_heightButton.m_text, FormatHeight(2.25, true));
    EXPECT_EQ(Rect(bar.m_heightButton).left, 0);
    bar.DestroyWindow();
    EXPECT_EQ(NotifyHandlerCount(), 0);
  }
  SetInstrumentHooks(before);
}

TEST_F(BarsTest, DraggingATitleBarMovesTheMainWindowAndItsOwnedWindows) {
  CWnd main, owned, other;
  ASSERT_TRUE(main.CreateEx(0, nullptr, u"main", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr));
  // Naming main as the parent of a popup makes this an owned window, which the drag must carry
  // along. The third window has no owner and must stay where it is.
  ASSERT_TRUE(owned.CreateEx(0, nullptr, u"owned", WS_POPUP | WS_VISIBLE, 10, 40, 100, 100, main.GetSafeHwnd(), nullptr));
  ASSERT_TRUE(other.CreateEx(0, nullptr, u"other", WS_POPUP | WS_VISIBLE, 200, 40, 50, 50, nullptr, nullptr));
  SetMainWindow(main.GetSafeHwnd());
  CFSTitleBar bar;
  bar.Create(nullptr, u"TitleBar", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 26}, &owned, 1000);
  PumpPending();
  // The bar covers x 10 to 110 and y 40 to 66 on the screen, because its parent stands at (10,
  // 40); the press at (20, 50) is inside it.
  InjectMouseButton(MouseButton::Left, true, 20, 50);
  InjectMouseMove(22, 50);  // the first move only records where the drag is
  // The distance counts from the recorded (22, 50), not from the press: (30, 55) is 8 right and 5
  // down, so main goes from (0, 0) to (8, 5) and owned from (10, 40) to (18, 45).
  InjectMouseMove(30, 55);
  PumpPending();
  CRect r;
  main.GetWindowRect(&r);
  EXPECT_EQ(r.TopLeft(), CPoint(8, 5));
  owned.GetWindowRect(&r);
  EXPECT_EQ(r.TopLeft(), CPoint(18, 45));
  other.GetWindowRect(&r);
  EXPECT_EQ(r.TopLeft(), CPoint(200, 40));
  // Releasing outside the bar ends the drag: the next press starts over.
  InjectMouseButton(MouseButton::Left, false, 300, 200);
  PumpPending();
  // The release lands outside the bar, so a capture still held would show that the bar missed it.
  EXPECT_EQ(::GetCapture(), nullptr);
  // The windows are locals about to go, so the global must not keep main's handle.
  SetMainWindow(nullptr);
}

}  // namespace
}  // namespace marvek::ui::testing
