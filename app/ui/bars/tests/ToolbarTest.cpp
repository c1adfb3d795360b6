// Bars and their items: layout by alignment, painting through the buffer, taps and the button
// flash on the test clock, font fitting, the value item's texts and the icon buttons' cells.

#include "app/ui/bars/Toolbar.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "app/foundation/files/IconHandle.h"
#include "app/ui/bars/tests/ToolbarTestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Display.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/WinGdi.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ToolbarTest : public marvek::testing::UiTest {
 protected:
  marvek::testing::ScopedLanguageFile texts;
  BarHost host;
  CFSToolbar bar;

  void Tap(int x, int y) {
    InjectTap(x, y);
    PumpPending();
  }
};

CRect Rect(const CFSToolbarItem& item) { return CRect(item.m_rect); }

TEST_F(ToolbarTest, ItemsAreLaidOutByAlignment) {
  BlockItem rightmostA(30), rightmostB(20), right(40), left(300), centredA(10), centredB(10);
  left.m_clipToSpace = TRUE;
  bar.AddItem(&rightmostA, 3);
  bar.AddItem(&left, 0);
  bar.AddItem(&centredA, 1);
  bar.AddItem(&right, 2);
  bar.AddItem(&rightmostB, 3);
  bar.AddItem(&centredB, 1);
  host.Place(bar);
  ASSERT_TRUE(bar.GetSafeHwnd());
  bar.Layout();
  EXPECT_EQ(Rect(rightmostA), CRect(289, 1, 319, 26));
  EXPECT_EQ(Rect(rightmostB), CRect(268, 1, 288, 26));  // ends one pixel left of the first
  EXPECT_EQ(Rect(right), CRect(227, 1, 267, 26));       // left of both rightmost items
  EXPECT_EQ(Rect(left), CRect(0, 1, 226, 26));          // narrowed to the space before them
  EXPECT_EQ(Rect(centredA), CRect(149, 1, 159, 26));    // 160 - 22 / 2
  EXPECT_EQ(Rect(centredB), CRect(160, 1, 170, 26));
  // A bar with its line at the bottom starts its items at the top.
  bar.m_lineAtBottom = TRUE;
  bar.Layout();
  EXPECT_EQ(Rect(rightmostA), CRect(289, 0, 319, 25));
}

// A title centred in the bar moves left of a wide button at the right that reaches into the
// middle, so that the button is never drawn over it; one that fits stays centred.
TEST_F(ToolbarTest, ACentredItemKeepsLeftOfAWideItemAtTheRight) {
  struct Case {
    int rightWidth;
    CRect centred;
  };
  const Case cases[] = {{150, CRect(81, 1, 168, 26)}, {60, CRect(116, 1, 203, 26)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rightWidth);
    CFSToolbar titleBar;
    BlockItem left(30), title(87), button(c.rightWidth);
    titleBar.AddItem(&left, 0);
    titleBar.AddItem(&title, 1);
    titleBar.AddItem(&button, 2);
    host.Place(titleBar);
    ASSERT_TRUE(titleBar.GetSafeHwnd());
    titleBar.Layout();
    EXPECT_EQ(Rect(button), CRect(319 - c.rightWidth, 1, 319, 26));
    EXPECT_EQ(Rect(title), c.centred);
    EXPECT_EQ(Rect(left), CRect(0, 1, 30, 26));
    titleBar.DestroyWindow();
  }
}

// A status box centred in a key bar moves right of a wide key at the left that reaches into the
// middle ("Measure again"), as far as the key at the right leaves room; without room the right
// side wins.
TEST_F(ToolbarTest, ACentredItemKeepsRightOfAWideKeyAtTheLeft) {
  struct Case {
    int leftWidth, rightWidth;
    CRect centred;
  };
  const Case cases[] = {
      {30, 60, CRect(116, 1, 203, 26)},    // room in the middle: centred
      {130, 60, CRect(131, 1, 218, 26)},   // one pixel after the key at the left
      {130, 150, CRect(81, 1, 168, 26)},   // no room: left of the key at the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leftWidth);
    CFSToolbar keyBar;
    BlockItem key(c.leftWidth), status(87), done(c.rightWidth);
    keyBar.AddItem(&key, 0);
    keyBar.AddItem(&status, 1);
    keyBar.AddItem(&done, 3);
    host.Place(keyBar);
    ASSERT_TRUE(keyBar.GetSafeHwnd());
    keyBar.Layout();
    EXPECT_EQ(Rect(key), CRect(0, 1, c.leftWidth, 26));
    EXPECT_EQ(Rect(status), c.centred);
    keyBar.DestroyWindow();
  }
}

TEST_F(ToolbarTest, AVerticalBarTransposesAndDoesNotNarrow) {
  BlockItem first(30), second(300), third(40);
  second.m_clipToSpace = TRUE;
  bar.m_vertical = TRUE;
  EXPECT_EQ(bar.GetItemsExtent(), 0);  // no items: nothing to measure
  bar.AddItem(&first, 0);
  bar.AddItem(&second, 0);
  bar.AddItem(&third, 3);
  host.Place(bar, RECT{0, 0, 320, 240});
  EXPECT_EQ(Rect(first), CRect(1, 0, 26, 30));
  EXPECT_EQ(Rect(second), CRect(1, 31, 26, 331));
  EXPECT_EQ(Rect(third), CRect(1, 279, 26, 319));
  EXPECT_EQ(bar.GetItemsExtent(), 319);
}

TEST_F(ToolbarTest, ABarWithoutItemsPaintsBackgroundAndSeparator) {
  struct Case {
    BOOL lineAtBottom;
    int lineY;
  } cases[] = {{FALSE, 0}, {TRUE, 25}};
  for (const Case& c : cases) {
    CFSToolbar plain;
    plain.m_lineAtBottom = c.lineAtBottom;
    plain.m_background = RGB(0, 255, 0);
    host.Place(plain);
    EXPECT_EQ(GetScreenPixel(0, c.lineY), RGB(0, 0, 0)) << c.lineAtBottom;
    EXPECT_EQ(GetScreenPixel(318, c.lineY), RGB(0, 0, 0)) << c.lineAtBottom;
    EXPECT_EQ(GetScreenPixel(160, 12), RGB(0, 255, 0)) << c.lineAtBottom;
    plain.DestroyWindow();
  }
}

TEST_F(ToolbarTest, TheLastOverlappingItemTakesTheTapAtItsOwnCoordinates) {
  BlockItem under(100), over(60);
  bar.AddItem(&under, 0);
  bar.AddItem(&over, 0);
  host.Place(bar);
  over.m_rect = RECT{50, 1, 110, 26};  // overlaps the first item
  Tap(70, 10);
  EXPECT_THAT(under.taps, IsEmpty());
  ASSERT_EQ(over.taps.size(), 1u);
  EXPECT_EQ(CPoint(over.taps[0]), CPoint(20, 9));
  Tap(10, 10);
  ASSERT_EQ(under.taps.size(), 1u);
  EXPECT_EQ(CPoint(under.taps[0]), CPoint(10, 9));
}

TEST_F(ToolbarTest, ItemTimersAreTimersOfTheBar) {
  BlockItem a(10), b(10);
  bar.AddItem(&a, 0);
  bar.AddItem(&b, 0);
  host.Place(bar);
  bar.StartItemTimer(7, 100);
  clock.Advance(100);
  PumpPending();
  EXPECT_THAT(a.timers, ElementsAre(7u));
  EXPECT_THAT(b.timers, ElementsAre(7u));
  bar.StopItemTimer(7);
  clock.Advance(300);
  PumpPending();
  EXPECT_EQ(a.timers.size(), 1u);
}

TEST_F(ToolbarTest, ATappedButtonFlashesForAWhileThenPostsItsCommand) {
  clock.SetAdvanceOnUiThreadWaits(false);
  BlockButton button(42);
  bar.AddItem(&button, 0);
  host.Place(bar);
  ASSERT_EQ(GetScreenPixel(5, 10), RGB(0, 0, 0));
  const auto start = clock.MonotonicMs();
  std::atomic<COLORREF> duringFlash{0};
  std::thread mover([&] {
    EXPECT_TRUE(TestClock::WaitForBlockedThreads(1));
    duringFlash = GetScreenPixel(5, 10);
    clock.Advance(150);
  });
  Tap(5, 10);
  mover.join();
  EXPECT_EQ(duringFlash.load(), RGB(255, 255, 255));  // inverted while the flash waits
  EXPECT_EQ(clock.MonotonicMs() - start, 150u);
  PumpPending();
  EXPECT_EQ(GetScreenPixel(5, 10), RGB(0, 0, 0));
  EXPECT_THAT(host.commands, ElementsAre(42u));
}

TEST_F(ToolbarTest, ButtonsThatDoNotReactNeitherFlashNorPost) {
  struct Case {
    const char* what;
    UINT command;
    bool enabled;
    bool barActive;
    bool drawn;
  } cases[] = {
      {"indicator", kCmdIndicator, true, true, true},
      {"no command", 0, true, true, true},
      {"disabled", 42, false, true, false},
      {"no command on an inactive bar", 0, true, false, true},
  };
  for (const Case& c : cases) {
    CFSToolbar plain;
    BlockButton button(c.command);
    if (!c.enabled) button.Disable();
    plain.SetActive(c.barActive ? TRUE : FALSE);
    plain.AddItem(&button, 0);
    host.Place(plain);
    EXPECT_EQ(GetScreenPixel(5, 10) == RGB(0, 0, 0), c.drawn) << c.what;
    const auto start = clock.MonotonicMs();
    Tap(5, 10);
    PumpPending();
    EXPECT_EQ(clock.MonotonicMs(), start) << c.what << ": no flash";
    plain.DestroyWindow();
  }
  EXPECT_THAT(host.commands, IsEmpty());
  // A button with a command is not drawn while its bar is inactive.
  BlockButton button(42);
  bar.SetActive(FALSE);
  bar.AddItem(&button, 0);
  host.Place(bar);
  EXPECT_EQ(GetScreenPixel(5, 10), RGB(255, 255, 255));
  bar.SetActive(TRUE);
  PumpPending();
  EXPECT_EQ(GetScreenPixel(5, 10), RGB(0, 0, 0));
}

TEST_F(ToolbarTest, AHeightButtonPostsByThePartTapped) {
  CFSHeightButton button(20542);
  button.SetText(u"1.50", FALSE);
  bar.AddItem(&button, 0);
  host.Place(bar);
  SIZE image{};
  button.GetImageSize(&image);
  ASSERT_GT(image.cx, 0) << "the height bitmap is in the language file";
  ASSERT_GT(button.m_rect.right, image.cx + 3) << button.m_rect.left;
  Tap(image.cx - 1, 10);
  clock.Advance(1000);  // two taps, not a double click
  Tap(image.cx + 3, 10);
  PumpPending();
  EXPECT_THAT(host.commands, ElementsAre(kCmdHeightKind, kCmdHeightValue));
}

TEST_F(ToolbarTest, FittingShrinksOneUnitAtATimeAndStopsAtNine) {
  struct Case {
    int baseHeight;
    const char16_t* text;
    int boxWidth;
    int fitted;
  } cases[] = {
      {-20, u"ABCDEFGHIJ", 60, -13},  // 10 characters of N/2 pixels: fits at 13
      {-20, u"ABCDEFGHIJ", 200, -20},  // fits as it is
      {-20, u"A much longer text than the box holds", 60, -9},  // never fits: stops at 9
      {-9, u"A much longer text than the box holds", 60, -9},   // 9 or less never shrinks
      {20, u"ABCDEFGHIJ", 60, 13},  // cell heights shrink toward zero as well
  };
  BlockItem holder(10);
  bar.AddItem(&holder, 0);
  host.Place(bar);
  for (const Case& c : cases) {
    CFont base;
    base.CreateFont(c.baseHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
    CFSTextItem item(300);
    item.m_bar = &bar;
    item.m_font = item.m_baseFont = &base;
    CClientDC dc(&bar);
    item.FitFont(&dc, c.text, c.boxWidth, 26);
    EXPECT_EQ(item.m_fittedHeight, c.fitted) << CString(c.text).ToUtf8();
    LOGFONT lf{};
    item.m_font->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, c.fitted);
    // The same text and box again keep the fitted font: no second font is made.
    CFont* fitted = item.m_fittedFont.get();
    item.FitFont(&dc, c.text, c.boxWidth, 26);
    EXPECT_EQ(item.m_fittedFont.get(), fitted);
    item.ResetFittedFont();
  }
}

TEST_F(ToolbarTest, AnAutoFitTitleIsDrawnSmallerInsteadOfClipped) {
  CFSTextItem title(320);
  title.m_autoFit = TRUE;
  bar.AddItem(&title, 0);
  host.Place(bar);
  title.SetText(u"Short");
  PumpPending();
  EXPECT_EQ(title.m_fittedHeight, -11);  // the default font, unchanged
  title.SetText(CString(u'W', 70));
  PumpPending();
  EXPECT_EQ(title.m_fittedHeight, -9);
  EXPECT_EQ(GetScreenPixel(2 + 69 * 4 + 1, 12), RGB(0, 0, 0));  // the last character is on the bar
}

// A prompt beside the bar's buttons too long for one line even in the smallest fitted font: cut
// off on one line, whole on two when the item wraps.
TEST_F(ToolbarTest, AWrappingPromptTooLongForOneLineShowsWholeOnTwo) {
  const CString prompt(u"Tap lines or arcs: the segment under the tap is taken.");
  struct Case {
    bool wrap;
    std::size_t lines;
    bool cut;
  } cases[] = {{false, 1, true}, {true, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrap);
    CFSToolbar prompts;
    prompts.m_height = 25;
    CFSTextItem text(150);
    text.m_autoFit = TRUE;
    text.m_wrap = c.wrap;
    prompts.AddItem(&text, 0);
    host.Place(prompts);
    StartTextFitCheck();
    TakeCutTexts();
    text.SetText(prompt);
    PumpPending();
    const bool cut = !TakeCutTexts().empty();
    StopTextFitCheck();
    const std::vector<std::u16string> lines = ScreenTextLines();
    std::u16string read;
    for (const std::u16string& line : lines) read += (read.empty() ? u"" : u" ") + line;
    EXPECT_EQ(lines.size(), c.lines);
    EXPECT_EQ(read, std::u16string(prompt.GetString()));
    EXPECT_EQ(cut, c.cut);
    prompts.DestroyWindow();
  }
}

TEST_F(ToolbarTest, ValueItemsShowTheirLabelAndNoValueAsDashes) {
  CFSValueItem empty(CString(), 100), cut(u"Cut", 100);
  EXPECT_EQ(empty.GetText(), CString(u" ---"));
  EXPECT_EQ(cut.GetText(), CString(u"Cut: ---"));
  cut.SetValue(u"0.125");
  EXPECT_EQ(cut.GetText(), CString(u"Cut: 0.125"));
  cut.SetLabel(u"Fill");
  EXPECT_EQ(cut.GetText(), CString(u"Fill: ---"));
}

// The icons of the program's icon buttons, drawn on a memory DC: the icon stays inside the cell's
// frame (the frame whole, nothing drawn around the cell) and its picture is centred in the cell.
TEST_F(ToolbarTest, IconButtonsShowTheirIconWholeAndCentredInTheirCell) {
  struct Case {
    const char* what;
    UINT icon;
  } cases[] = {
      {"map: switch bars", 348},          {"map: zoom to extents", 227},
      {"map: zoom window", 20019},        {"map: centre on position", 20613},
      {"map: pan", 14031},                {"map: zoom in", 20017},
      {"map: zoom out", 20018},           {"map: display options", 20022},
      {"field work: collapse", 20615},    {"volume: compute", 31987},
      {"volume: break line", 41516},      {"volume: outer boundary", 41517},
      {"volume: volume boundary", 41518}, {"volume: delete points", 41523},
      {"volume: delete lines", 41524},    {"volume: contours", 41525},
      {"compute: distance", 31980},       {"compute: area", 31981},
      {"compute: volume", 31982},         {"compute: total distance", 31983},
      {"compute: angle", 31984},          {"compute: thickness", 31985},
      {"compute: down and out", 31986},   {"creation: offset points", 14361},
      {"creation: station offset", 14359}, {"creation: mid points", 14360},
      {"creation: subdivide", 14364},     {"creation: intersection", 14358},
      {"creation: deflection", 14353},    {"creation: delete points", 41400},
      {"creation: free pick", 14356},     {"creation: arc centre", 14362},
      {"creation: direction", 14365},     {"creation: key in", 14357},
      {"creation: end points", 14355},    {"key-in road: create", 14477},
      {"key-in road: templates", 14479},  {"key-in road: station offset", 14363},
      {"key-in road: deflection", 20627},
  };
  constexpr int kCanvas = 64, kX = 16, kY = 16;
  constexpr COLORREF kGround = RGB(255, 0, 255);
  CClientDC screen(&host);
  for (const Case& c : cases) {
    CFSIconButton button(c.icon, 42);
    ASSERT_NE(button.m_icon->Handle(), nullptr) << c.what << ": icon " << c.icon << " is in the language file";
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&screen, kCanvas, kCanvas);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap* before = memory.SelectObject(&canvas);
    memory.FillSolidRect(0, 0, kCanvas, kCanvas, kGround);
    button.DrawImage(&memory, kX, kY);
    int outside = 0;
    for (int y = 0; y < kCanvas; ++y)
      for (int x = 0; x < kCanvas; ++x) {
        const bool inCell = x >= kX && x < kX + IconCell::kWidth && y >= kY && y < kY + IconCell::kHeight;
        outside += !inCell && memory.GetPixel(x, y) != kGround;
      }
    const IconCell cell = ReadIconCell([&](int x, int y) { return memory.GetPixel(x, y); }, kX, kY);
    memory.SelectObject(before);
    EXPECT_EQ(outside, 0) << c.what << ": pixels drawn around the cell";
    EXPECT_EQ(cell.frameCovered, 0) << c.what << ": frame pixels drawn over";
    ASSERT_FALSE(cell.Empty()) << c.what << ": nothing drawn in the cell";
    EXPECT_LE(std::abs(cell.TwiceOffX(kX)), 1) << c.what << ": " << cell.left << ".." << cell.right;
    EXPECT_LE(std::abs(cell.TwiceOffY(kY)), 1) << c.what << ": " << cell.top << ".." << cell.bottom;
  }
}

TEST_F(ToolbarTest, ItemFramesReachOnlyTheItemsPresent) {
  BlockItem before(10), after(10);
  bar.AddItem(&before, 0);
  bar.SetItemFrames(TRUE, RGB(0, 0, 255));
  bar.AddItem(&after, 0);
  EXPECT_TRUE(before.m_frame);
  EXPECT_EQ(before.m_frameColour, RGB(0, 0, 255));
  EXPECT_FALSE(after.m_frame);
  EXPECT_TRUE(bar.ContainsItem(&after));
  bar.RemoveItem(&before);
  EXPECT_FALSE(bar.ContainsItem(&before));
  bar.RemoveAllItems();
  EXPECT_TRUE(bar.Items().empty());
}

}  // namespace
}  // namespace marvek::ui::testing
