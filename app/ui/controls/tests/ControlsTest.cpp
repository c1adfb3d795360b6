// The toolkit's controls on a test clock and the test font: the scroll control's auto-repeat, the
// resizable static, the tabs, the owner-drawn buttons, the static bitmaps and the status item's
// battery.

#include <gmock/gmock.h>

#include <fstream>

#include "app/foundation/util/AppBasics.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/SharedImages.h"
#include "app/ui/bars/StatusItem.h"
#include "app/ui/bars/tests/ToolbarTestSupport.h"
#include "app/ui/controls/BaseControls.h"
#include "app/ui/controls/ScrollControl.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "app/ui/controls/ZtBitmap.h"
#include "common/files/CodePageTable.h"
#include "platform/core/system/Power.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinGdi.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;

// A top-level window that records the private messages it receives and the commands.
class Host : public BarHost {
 public:
  // Owner-drawn buttons get their WM_DRAWITEM through the parent, so the host passes it back to
  // the button object; a window with no permanent CButton is left undrawn, though the message
  // still counts as handled. Messages from WM_USER up are recorded and then still go to the base
  // class.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DRAWITEM) {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (auto* button = dynamic_cast<CButton*>(CWnd::FromHandlePermanent(item->hwndItem))) button->DrawItem(item);
      return TRUE;
    }
    if (message >= WM_USER) received.push_back(message);
    return BarHost::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> received;
};

// Each test's controls are locals of the test body, so they are gone before `host`, their parent,
// is destroyed with the fixture.
class ControlsTest : public marvek::testing::UiTest {
 protected:
  ControlsTest() { RegisterStandardControls(); }

  // A static control of the host, bound to `control`.
  void Bind(CWnd& control, RECT r, const char16_t* text = u"") {
    // The window is created and given its font before `control` takes it over, so
    // PreSubclassWindow runs on a window that already has a font and a text.
    HWND hwnd = ::CreateWindowEx(0, u"Static", text, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, host.GetSafeHwnd(), nullptr, nullptr, nullptr);
    ::SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(control.SubclassWindow(hwnd));
    PumpPending();
  }
  // Injects one half of a click at the centre of `window`, in screen coordinates. The caller pairs
  // a press with a release and can let time pass between the two.
  void Press(HWND window, bool down) {
    RECT r{};
    ::GetWindowRect(window, &r);
    InjectMouseButton(MouseButton::Left, down, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PumpPending();
  }
  int Released() const {
    return static_cast<int>(std::count(host.received.begin(), host.received.end(), kMsgSpinReleased));
  }

  marvek::testing::ScopedLanguageFile texts;
  Host host;
};

// ---- scroll control ----

TEST_F(ControlsTest, AShortTapStepsOnceOnReleaseAndTellsTheDialog) {
  // With this off, the clock moves only through the Advance calls, so the button is held for
  // exactly 100 ms. That is shorter than the 125 ms ticks of the next test: the value stays 50
  // while the button is down and becomes 51 on release.
  clock.SetAdvanceOnUiThreadWaits(false);
  CFSScrollControl control;
  control.m_value = 50;
  Bind(control, RECT{10, 10, 150, 40});
  Press(control.m_right, true);
  EXPECT_EQ(control.m_value, 50);
  clock.Advance(100);
  PumpPending();
  Press(control.m_right, false);
  EXPECT_EQ(control.m_value, 51);
  EXPECT_EQ(Released(), 1);
  // A press and release with no time between them also step once, here from 51 back to 50.
  Press(control.m_left, true);
  Press(control.m_left, false);
  EXPECT_EQ(control.m_value, 50);
  EXPECT_EQ(Released(), 2);
}

TEST_F(ControlsTest, HoldingStepsFasterAndLandsOnTheMaximum) {
  clock.SetAdvanceOnUiThreadWaits(false);
  CFSScrollControl control;
  Bind(control, RECT{10, 10, 150, 40});
  Press(control.m_right, true);
  std::vector<double> values;
  // 28 ticks of 125 ms, with values[i] read after tick i + 1. Ten steps of 1 reach 10, ten of 5
  // reach 60 and four of 10 reach 100 at values[23]; the last four ticks must leave it there.
  for (int tick = 0; tick < 28; ++tick) {
    clock.Advance(125);
    PumpPending();
    values.push_back(control.m_value);
  }
  EXPECT_EQ(values[9], 10);   // ten steps of 1
  EXPECT_EQ(values[10], 15);  // then steps of 5
  EXPECT_EQ(values[19], 60);
  EXPECT_EQ(values[20], 70);  // then steps of 10
  EXPECT_EQ(values[23], 100);
  EXPECT_EQ(values[27], 100);  // exactly on the maximum, never past it
  Press(control.m_right, false);
  EXPECT_EQ(control.m_value, 100);  // the release's own step is refused
  EXPECT_EQ(Released(), 1);
}

// The control has no window here, so setting a value and formatting its text must work without
// one. A value outside 0 to 100 is refused, while 100 itself is accepted. The sizes sit on the
// edges of the font bands: up to 40 high gives 12 points, 41 to 50 gives 16, and 51 gives 22.
TEST_F(ControlsTest, ScrollValuesOutsideTheRangeAreRefused) {
  CFSScrollControl control;
  EXPECT_FALSE(control.SetValue(-1));
  EXPECT_FALSE(control.SetValue(100.5));
  EXPECT_TRUE(control.SetValue(100));
  EXPECT_EQ(control.ValueText(), CString(u"100 %"));
  struct Size {
    int height, points;
  } sizes[] = {{40, 12}, {41, 16}, {45, 16}, {50, 16}, {51, 22}};
  for (const Size& s : sizes) EXPECT_EQ(CFSScrollControl::ValueFontPoints(s.height), s.points) << s.height;
}

// ---- resizable static ----

TEST_F(ControlsTest, ResizableStaticMakesLineEndsWholeAndShrinksLongLines) {
  CResizableStatic label;
  Bind(label, RECT{0, 0, 100, 40});
  label.SetText(u"one\ntwo");
  EXPECT_EQ(label.GetText(), CString(u"one\r\ntwo"));
  // A line end that is already whole must not gain a second carriage return.
  label.SetText(u"one\r\ntwo");
  EXPECT_EQ(label.GetText(), CString(u"one\r\ntwo"));
  EXPECT_EQ(label.FittedFont(), nullptr);  // fits as it is
  label.SetText(u"a single line much wider than the label");
  ASSERT_NE(label.FittedFont(), nullptr);
  CClientDC dc(&label);
  // The text is measured in the font that the label chose for itself, so the check does not depend
  // on which height that was. The font is selected out again because the label owns it.
  CFont* before = dc.SelectObject(label.FittedFont());
  EXPECT_LT(dc.GetTextExtent(label.GetText()).cx, 100);
  dc.SelectObject(before);
  // A text that fits at no height ends at a height of 1.
  label.SetText(CString(u'W', 300));
  LOGFONT lf{};
  label.FittedFont()->GetLogFont(&lf);
  // LOGFONT heights are negative when they mean character height, so only the size is compared.
  EXPECT_EQ(std::abs(lf.lfHeight), 1);
}

TEST_F(ControlsTest, ResizableStaticTakesHeightTwelveAtOnceWithCodePage950) {
  std::ofstream(marvek::testing::TempDir() / "cp950.txt") << "0x41,0x0041,\n";
  ASSERT_TRUE(LoadProgramCodePageTable(marvek::testing::TempDir(), u"950"));
  CResizableStatic label;
  Bind(label, RECT{0, 0, 60, 20});
  label.SetText(u"a line wider than the label");
  // The table is program-wide, so it is reset before the first ASSERT that could leave the test
  // early. SetText has already chosen the font by then, and the reset does not disturb the checks.
  ResetCodePageTable(ProgramCodePageTable());
  ASSERT_NE(label.FittedFont(), nullptr);
  LOGFONT lf{};
  label.FittedFont()->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfWeight, 100);
}

// ---- buttons and tabs ----

class ContentButton : public CCustomButton {
 public:
  void DrawContent(LPDRAWITEMSTRUCT item, const RECT& rect) override {
    (void)item;
    // The rectangle is kept for comparison, and the black fill gives the focus frame a background
    // on which its dots can be told apart.
    contents.push_back(CRect(rect));
    ::FillRect(item->hDC, &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  }
  std::vector<CRect> contents;
};

TEST_F(ControlsTest, CustomButtonsMoveTheirContentWhenPressedAndFrameTheFocus) {
  ContentButton button;
  ASSERT_TRUE(button.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{10, 10, 70, 40}, &host, 5));
  PumpPending();
  CClientDC dc(&button);
  struct Case {
    UINT state;
    CRect content;
    bool focusFrame;
  } cases[] = {
      {0, CRect(3, 3, 57, 27), false},
      {ODS_SELECTED, CRect(4, 4, 58, 28), false},
      {ODS_FOCUS, CRect(3, 3, 57, 27), true},
  };
  for (const Case& c : cases) {
    // The button's own painting also reaches DrawContent, through the host's WM_DRAWITEM, so
    // earlier entries are dropped to leave just the one from the direct call below.
    button.contents.clear();
    DRAWITEMSTRUCT item{};
    item.hwndItem = button.GetSafeHwnd();
    item.hDC = dc.GetSafeHdc();
    item.rcItem = RECT{0, 0, 60, 30};
    item.itemState = c.state;
    // DrawItem is called directly with a made-up state, so no real focus or press is needed. The
    // 60 x 30 item leaves 3 pixels on each side for the content, (3, 3, 57, 27), and the pressed
    // state moves that by one pixel right and down.
    button.DrawItem(&item);
    ASSERT_EQ(button.contents.size(), 1u);
    EXPECT_EQ(button.contents[0], c.content) << c.state;
    // The focus frame is dotted one pixel inside the content, over its black fill.
    EXPECT_EQ(dc.GetPixel(c.content.left + 1, c.content.top + 1) != RGB(0, 0, 0), c.focusFrame) << c.state;
  }
}

TEST_F(ControlsTest, TheSelectedTabIsWhiteWithItsTextLower) {
  CBaseTabCtrl tabs;
  HWND hwnd = ::CreateWindowEx(0, WC_TABCONTROL, u"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 60, host.GetSafeHwnd(),
                               nullptr, nullptr, nullptr);
  ASSERT_TRUE(tabs.SubclassWindow(hwnd));
  EXPECT_TRUE(tabs.GetStyle() & TCS_OWNERDRAWFIXED);
  tabs.InsertItem(0, u"AB");
  tabs.InsertItem(1, u"AB");
  tabs.SetCurSel(0);
  tabs.CreateTabFonts();
  CClientDC dc(&tabs);
  // Draws one tab into a rectangle of the test's choosing, so both tabs have the same size and
  // differ only in being selected or not.
  auto draw = [&](int index, RECT r) {
    DRAWITEMSTRUCT item{};
    item.itemID = static_cast<UINT>(index);
    item.hwndItem = hwnd;
    item.hDC = dc.GetSafeHdc();
    item.rcItem = r;
    tabs.DrawItem(&item);
  };
  draw(0, RECT{0, 0, 60, 24});
  draw(1, RECT{100, 0, 160, 24});
  EXPECT_EQ(dc.GetPixel(5, 24), RGB(255, 255, 255));  // selected: white to its bottom
  EXPECT_LT(GetRValue(dc.GetPixel(105, 24)), 255);      // the other: shaded toward its bottom
  // Finds the first row from the top with a pure black pixel, looking 5 pixels in from either side
  // to keep clear of the tab's edges; -1 when there is none.
  auto firstInk = [&](int left) {
    for (int y = 0; y < 26; ++y)
      for (int x = left + 5; x < left + 55; ++x)
        if (dc.GetPixel(x, y) == RGB(0, 0, 0)) return y;
    return -1;
  };
  // Both tabs carry the same text, so the one-row difference comes from the selection alone. If
  // neither text were found, this would compare -1 with 0 and fail.
  EXPECT_EQ(firstInk(0), firstInk(100) + 1);
}

// ---- static bitmaps ----

TEST_F(ControlsTest, ClickableRegionsFlashAndPostTheirCommands) {
  CClickableBitmap picture;
  // The pictures and regions are set before the window exists; Bind then attaches the window to a
  // control that is already filled.
  picture.SetBitmap(20543);
  picture.SetPressedBitmap(20543);
  picture.SetSelectedBitmap(20543);
  // The two regions overlap and the first match wins. The point (5, 5) lies in both and meets
  // command 0, while (15, 15) lies only in the second and posts 77.
  picture.AddRegion(RECT{0, 0, 10, 10}, 0);
  picture.AddRegion(RECT{0, 0, 20, 20}, 77);
  Bind(picture, RECT{0, 0, 24, 22});
  const auto start = clock.MonotonicMs();
  POINT p{5, 5};
  ::ClientToScreen(picture.GetSafeHwnd(), &p);
  InjectTap(p.x, p.y);  // the first region holding the point has command 0: nothing
  PumpPending();
  EXPECT_EQ(clock.MonotonicMs(), start);
  EXPECT_TRUE(host.commands.empty());
  clock.Advance(1000);
  p = POINT{15, 15};
  ::ClientToScreen(picture.GetSafeHwnd(), &p);
  InjectTap(p.x, p.y);
  PumpPending();
  // 1000 ms come from the Advance above, and 75 ms pass while the pressed picture is shown. The
  // tap on command 0 added no time, so it did not flash.
  EXPECT_EQ(clock.MonotonicMs(), start + 1000 + 75);
  EXPECT_THAT(host.commands, ElementsAre(77u));
  picture.SelectRegion(77);
  // A second call for the same command must leave the region selected, so this is not a toggle.
  picture.SelectRegion(77);
  EXPECT_TRUE(picture.Regions()[1].selected);
  EXPECT_EQ(picture.GetBitmapWidth(), 24);
}

// The default box is worked out when the text is added: 10 + 100 gives a right of 110 and 20 + 100
// a bottom of 120. No window is needed for that.
TEST_F(ControlsTest, PositionedTextsDefaultToAHundredPixelBox) {
  CCustomStaticBitmap picture;
  picture.AddText(u"Cut", 10, 20, -1, -1, 0);
  picture.AddText(u"Fill", 10, 20, 50, 60, 3);
  ASSERT_EQ(picture.Texts().size(), 2u);
  EXPECT_EQ(picture.Texts()[0].right, 110);
  EXPECT_EQ(picture.Texts()[0].bottom, 120);
  EXPECT_EQ(picture.Texts()[1].right, 50);
}

// ---- the status item's battery ----

class StatusHooks : public InstrumentHooks {
 public:
  void ShowSimpleStatus(const CString& text) override { shown.push_back(text); }
  std::vector<CString> shown;
};

TEST_F(ControlsTest, TheBatteryTapShowsTheLevelOrExternalPower) {
  marvek::testing::ScopedLanguageFile own("5400\tMains\n5401\tLevel: %s\n");
  StatusHooks hooks;
  InstrumentHooks* before = SetInstrumentHooks(&hooks);
  auto power = std::make_unique<ManualPowerProvider>();
  // Ownership moves to the program with the next statement; `manual` only borrows the provider and
  // is valid until the earlier one is put back at the end.
  ManualPowerProvider* manual = power.get();
  auto powerBefore = SetPowerProvider(std::move(power));
  CFSToolbar bar;
  CFSHardwareStatusItem item;
  bar.AddItem(&item, 0);
  host.Place(bar);
  struct Case {
    BYTE ac;
    BYTE percent;
    const char16_t* text;
  } cases[] = {{0, 37, u"Level: 37%"}, {1, 80, u"Level: Mains"}, {0, 255, u"Level: Mains"}};
  for (const Case& c : cases) {
    manual->status.acLineStatus = c.ac;
    manual->status.batteryLifePercent = c.percent;
    POINT battery{};
    item.GetBatteryPos(&battery, FALSE);
    POINT left{1, 5};
    EXPECT_FALSE(item.OnBatteryTap(&left));  // left of the battery picture: not this item's
    item.GetBatteryPos(&battery, FALSE);
    // GetBatteryPos answers in the coordinates of m_rect, whereas a tap is given relative to the
    // item, so the item's left edge is subtracted.
    POINT on{battery.x - item.m_rect.left, 5};
    EXPECT_TRUE(item.OnBatteryTap(&on));
    ASSERT_FALSE(hooks.shown.empty());
    EXPECT_EQ(hooks.shown.back(), CString(c.text));
  }
  // One text per case: the taps left of the battery showed nothing.
  EXPECT_EQ(hooks.shown.size(), 3u);
  bar.DestroyWindow();
  SetPowerProvider(std::move(powerBefore));
  SetInstrumentHooks(before);
}

// The cases are the two ends of each band: 76 to 100, 51 to 75, 26 to 50, 6 to 25 and 0 to 5. On
// mains the percentage does not matter: 3 % gives the mains picture, and the same 3 % without
// mains gives the lowest band.
TEST_F(ControlsTest, BatteryPicturesByPercentBand) {
  struct Case {
    int percent;
    unsigned bitmap;
  } cases[] = {{100, 20600}, {76, 20600}, {75, 20548}, {51, 20548}, {50, 20546}, {26, 20546},
               {25, 20547}, {6, 20547},   {5, 20549},  {0, 20549}};
  for (const Case& c : cases) EXPECT_EQ(GetBatteryBitmap(c.percent), SharedBitmap(c.bitmap)) << c.percent;
  PowerStatus mains;
  mains.acLineStatus = 1;
  mains.batteryLifePercent = 3;
  EXPECT_EQ(GetPowerBitmap(mains), SharedBitmap(20599));
  mains.acLineStatus = 0;
  EXPECT_EQ(GetPowerBitmap(mains), SharedBitmap(20549));
  BITMAP bm{};
  // The checks above compare pointers only, so this one makes sure that a picture was really
  // loaded.
  ASSERT_TRUE(SharedBitmap(20599)->GetSafeHandle());
  SharedBitmap(20599)->GetBitmap(&bm);
  EXPECT_GT(bm.bmWidth, 0);
}

}  // namespace
}  // namespace marvek::ui::testing

namespace marvek::ui::testing {
namespace {

TEST_F(ControlsTest, BoldStaticsAndSmallIcons) {
  CStaticBold bold;
  Bind(bold, RECT{0, 0, 100, 20}, u"Note");
  LOGFONT lf{};
  GetWindowFont(&bold)->GetLogFont(&lf);
  EXPECT_EQ(lf.lfWeight, 700);

  CSmallIcon icon;
  Bind(icon, RECT{0, 30, 40, 70});
  // Window positions are used as screen positions, so the host's client area has to start at the
  // screen's origin. The control covers (0, 30) to (40, 70): (2, 32) is near its corner and (20,
  // 50) is its centre.
  EXPECT_EQ(GetScreenPixel(2, 32), ::GetSysColor(COLOR_BTNFACE));  // no icon: the face colour only
  HICON shown = LoadBundleIcon(*texts.file(), 310);
  ASSERT_NE(shown, nullptr);
  icon.SetIcon(shown);
  // SetIcon only asks for a repaint; the icon reaches the screen when the pending messages run.
  PumpPending();
  EXPECT_EQ(icon.GetIcon(), shown);
  EXPECT_NE(GetScreenPixel(20, 50), ::GetSysColor(COLOR_BTNFACE));  // drawn in the middle
  ::DestroyIcon(shown);
}

TEST_F(ControlsTest, DiagramBitmapsSitOnePixelRight) {
  CDiagramStaticBitmap diagram;
  diagram.SetBitmap(20543);
  Bind(diagram, RECT{0, 0, 30, 30});
  const int w = diagram.GetBitmapWidth(), h = diagram.GetBitmapHeight();
  // With an empty picture the loops below would compare nothing and the test would pass.
  ASSERT_GT(w, 0);
  CBitmap picture;
  ASSERT_TRUE(AttachResourceBitmap(&picture, 20543));
  CClientDC screen(&diagram);
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  CBitmap* before = memory.SelectObject(&picture);
  // Counts the pixels where the screen at x + 1 differs from the picture at x. The bound on x + 1
  // keeps the reads inside the 30-pixel window.
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w && x + 1 < 30; ++x) differing += GetScreenPixel(x + 1, y) != memory.GetPixel(x, y);
  memory.SelectObject(before);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace marvek::ui::testing
