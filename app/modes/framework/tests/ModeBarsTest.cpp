// Mode items, mode bars and the mode key bar, headless on the test clock and the test font.

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Location.h"
#include "app/modes/framework/EditBars.h"
#include "app/modes/framework/LeftIconBars.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/ui/AppNotify.h"
#include "app/ui/InstrumentHooks.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"
#include "platform/ui/UiKernel.h"

namespace {

using namespace marvek::modes;
using namespace marvek::ui;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// A top-level window standing in for the mode dialog: keeps every mode message and command.
class DialogStandIn : public CWnd {
 public:
  // A borderless popup at the screen origin, so client and screen coordinates agree; the title
  // test reads screen pixels by bar coordinates on that basis.
  DialogStandIn() { CreateEx(0, nullptr, u"dialog", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr); }
  ~DialogStandIn() override {
    if (GetSafeHwnd()) DestroyWindow();
  }
  // Each bar becomes a child at r; the default is a 26-pixel strip along the top. Pending messages
  // run before returning, so callers can read item rectangles or tap right away.
  void Place(CWnd& bar, RECT r = RECT{0, 0, 320, 26}) {
    bar.Create(nullptr, u"bar", WS_CHILD | WS_VISIBLE, r, this, 100);
    PumpPending();
  }
  std::vector<std::pair<unsigned, LPARAM>> modeMessages;
  std::vector<WPARAM> commands;

 protected:
  // Paints plain white and answers TRUE, so pixels outside the bars have a known colour.
  BOOL OnEraseBkgnd(CDC* dc) override {
    RECT client{};
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    return TRUE;
  }
  // Mode messages are recorded and end here. Commands are recorded and still go on to the base
  // class, so a test can tell which of the two ways a tap was reported.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kModeMessage) {
      modeMessages.emplace_back(static_cast<unsigned>(wParam), lParam);
      return 0;
    }
    if (message == WM_COMMAND) commands.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Taps an item at a point given relative to its top-left corner (the centre when x is -1).
void TapItem(const CFSToolbar& bar, const CFSToolbarItem& item, int x = -1) {
  // Item rectangles are in the bar's client coordinates, while the tap is injected in screen
  // coordinates. Only x can be chosen; y is the middle of the item.
  POINT p{x < 0 ? (item.m_rect.left + item.m_rect.right) / 2 : item.m_rect.left + x,
          (item.m_rect.top + item.m_rect.bottom) / 2};
  ::ClientToScreen(bar.GetSafeHwnd(), &p);
  InjectTap(p.x, p.y);
  // The tap is handled inside this pump, so the dialog's records are complete when the helper
  // returns.
  PumpPending();
}

// The dialog is a fixture member, so it outlives the bars that test bodies create as its children.
// The language file is declared before it and goes after it.
class ModeBarsTest : public marvek::testing::UiTest {
 protected:
  marvek::testing::ScopedLanguageFile texts;
  DialogStandIn dialog;
};

// One kind of item with the message its tap must post. make puts the item into the bar's
// m_modeItems, which owns it, and returns a plain pointer for AddItem and for the tap.
struct ItemCase {
  const char* name;
  std::function<CFSToolbarItem*(CFSModeToolBar&)> make;
  int tapX;  // -1: the item's centre
  unsigned code;
  LPARAM argument;
};

// The height button appears twice because one item answers with two codes, depending on where it
// is tapped. The other kinds are tapped once, at their centre.
const ItemCase kItemCases[] = {
    {"bitmap button", [](CFSModeToolBar& bar) { return AddModeBitmapButton(bar.m_modeItems, 20543, 20490, 7); }, -1,
     20490, 7},
    {"icon button", [](CFSModeToolBar& bar) {
       auto* button = AddModeIconButton(bar.m_modeItems);
       // The icon button's m_value comes back as the message argument, here 3, beside the fixed
       // code for icon buttons.
       button->m_value = 3;
       return button;
     },
     -1, kModeCodeIconButton, 3},
    {"key button",
     [](CFSModeToolBar& bar) {
       // The message code is the first constructor argument here, whereas AddModeBitmapButton
       // above takes it after the bitmap id.
       bar.m_modeItems.push_back(std::make_unique<CFSModeKeyButton>(20491, 20539, 5));
       return bar.m_modeItems.back().get();
     },
     -1, 20491, 5},
    {"text button",
     [](CFSModeToolBar& bar) {
       bar.m_modeItems.push_back(std::make_unique<CFSModeTextButtonItem>(u"Go"));
       // The list hands back the general item type, so the cast is needed to reach m_argument,
       // which the constructor call did not set.
       static_cast<CFSModeTextButtonItem*>(bar.m_modeItems.back().get())->m_argument = 4;
       return bar.m_modeItems.back().get();
     },
     -1, kModeCodeTextButton, 4},
    {"height button, bitmap part",
     [](CFSModeToolBar& bar) {
       // Tapped 2 pixels from its left edge, the button reports the height kind. The next case
       // builds the same button and taps at 40, past the bitmap, to get the height value code.
       auto* button = AddModeHeightButton(bar.m_modeItems, 20542);
       button->SetText(u"1.800 m", FALSE);
       button->m_argument = 6;
       return button;
     },
     2, kCmdHeightKind, 6},
    {"height button, value part",
     [](CFSModeToolBar& bar) {
       auto* button = AddModeHeightButton(bar.m_modeItems, 20542);
       button->SetText(u"1.800 m", FALSE);
       button->m_argument = 6;
       return button;
     },
     40, kCmdHeightValue, 6},
};

TEST_F(ModeBarsTest, ATapOnAModeItemPostsOneModeMessageToTheDialogDirectlyOrThroughACompoundBar) {
  for (bool inCompound : {false, true}) {
    for (const ItemCase& c : kItemCases) {
      SCOPED_TRACE(std::string(c.name) + (inCompound ? " in a compound bar" : ""));
      // Fresh bars for each case. Both are declared before the compound bar, so they outlive it
      // while it refers to them.
      CFSModeToolBar other(2);
      CFSModeToolBar bar(1);
      CFSToolbarItem* item = c.make(bar);
      bar.AddItem(item, 0);
      CFSModeCompoundToolbar compound;
      if (inCompound) {
        compound.AddBar(&other);
        compound.AddBar(&bar);
        // Brings up the bar under test, the second one added; the other is there so that the
        // compound bar has a choice to make.
        compound.ShowBar(1);
        dialog.Place(compound);
      } else {
        dialog.Place(bar);
      }
      // Drops whatever arrived while the bar was being created, so that the checks below see the
      // tap alone.
      dialog.modeMessages.clear();
      dialog.commands.clear();
      TapItem(bar, *item, c.tapX);
      // Exactly one message must arrive: a tap reported on both press and release would fail here,
      // as would a message repeated by the compound bar.
      EXPECT_THAT(dialog.modeMessages, ElementsAre(Pair(c.code, c.argument)));
      EXPECT_THAT(dialog.commands, IsEmpty());
      compound.DestroyWindow();
    }
  }
}

// Left alone, both keys post a pop request whose argument tells OK from cancel. Once a key has its
// own command, it posts that code with argument 0, and the other key keeps its default.
TEST_F(ModeBarsTest, TheModeKeysPopTheModeByDefaultAndPostTheirOwnCommandsOnceSet) {
  struct Case {
    const char* name;
    UINT okCommand, cancelCommand;  // 0: left at the default
    bool okKey;
    unsigned code;
    LPARAM argument;
  };
  const Case cases[] = {
      {"default cancel", 0, 0, false, kModeCodeRequestPop, kModeResultCancelled},
      {"default OK", 0, 0, true, kModeCodeRequestPop, kModeResultAccepted},
      {"OK set to end", kModeCodeEnd, 0, true, kModeCodeEnd, 0},
      {"cancel set to cancel modes", 0, kModeCodeCancelModes, false, kModeCodeCancelModes, 0},
      {"OK set, cancel untouched", kModeCodeEnd, 0, false, kModeCodeRequestPop, kModeResultCancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFSModeKeyBar bar;
    // Zero means the setter is not called at all, so the constructor's default is what gets
    // tested.
    if (c.okCommand) bar.SetOkKeyCommand(c.okCommand);
    if (c.cancelCommand) bar.SetCancelKeyCommand(c.cancelCommand);
    dialog.Place(bar, RECT{0, 214, 320, 240});
    // The bar carries its own mode OK key in place of the general m_okKey, which must stay out of
    // the item list.
    EXPECT_TRUE(bar.ContainsItem(&bar.m_modeOkKey));
    EXPECT_FALSE(bar.ContainsItem(&bar.m_okKey));
    dialog.modeMessages.clear();
    // The cast makes the conditional yield a reference to the common item type, so the key itself
    // is tapped and not a copy.
    TapItem(bar, c.okKey ? static_cast<CFSToolbarItem&>(bar.m_modeOkKey) : bar.m_modeCancelKey);
    EXPECT_THAT(dialog.modeMessages, ElementsAre(Pair(c.code, c.argument)));
    EXPECT_THAT(dialog.commands, IsEmpty());
    bar.HideOkKey();
    EXPECT_FALSE(bar.ContainsItem(&bar.m_modeOkKey));
  }
}

// A text item that notes the font and box it is drawn with.
class NotingTextItem : public CFSTextItem {
 public:
  // Both font pointers start out the same. The pane may swap m_font while it draws, and Draw below
  // notes the font in force at that moment.
  NotingTextItem(const CString& text, CFont* font) : CFSTextItem(100) {
    m_text = text;
    m_font = m_baseFont = font;
  }
  // Notes the state before the base class draws, because the pane's changes to font and fitting
  // are temporary and cannot be seen afterwards.
  void Draw(CDC* dc) override {
    LOGFONT lf{};
    m_font->GetLogFont(&lf);
    drawnHeight = lf.lfHeight;
    drawnLeft = m_rect.left;
    drawnTop = m_rect.top;
    fittingWhileDrawn = m_autoFit;
    CFSTextItem::Draw(dc);
  }
  // Starts at 0, which matches none of the negative font heights expected, so a child that was not
  // drawn fails the test. fittingWhileDrawn starts at TRUE for the same reason.
  LONG drawnHeight = 0;
  int drawnLeft = -1, drawnTop = -1;
  BOOL fittingWhileDrawn = TRUE;
};

TEST_F(ModeBarsTest, AVerticalPaneDrawsItsChildrenInTheSmallestFontLinedUpAtTheRight) {
  CFont large, middle, small;
  // A negative height asks for a character height, so -10 is the smallest of the three. It goes to
  // the middle child, so taking the first or last child's font would show up.
  large.CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Test");
  middle.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Test");
  small.CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Test");
  for (BOOL uniform : {TRUE, FALSE}) {
    SCOPED_TRACE(uniform ? "uniform" : "each in its own font");
    NotingTextItem first(u"Cut 0.25", &large), second(u"Fill 12.125", &small), third(u"Ht", &middle);
    CFSModeToolBar bar(1);
    bar.m_height = 60;
    CFSModeVerticalTextItemPane* pane = AddModeVerticalPane(bar.m_modeItems);
    // Set before the children are added, since AddChild is expected to leave them right-aligned,
    // as the check after the loop shows.
    pane->m_rightAlign = TRUE;
    pane->m_uniform = uniform;
    // The children are locals declared before the bar, so they outlive the pane that points to
    // them.
    for (NotingTextItem* child : {&first, &second, &third}) pane->AddChild(child);
    EXPECT_TRUE(first.m_autoFit && first.m_rightAlign);
    bar.AddItem(pane, 0);
    dialog.Place(bar, RECT{0, 0, 320, 60});
    // Forces any outstanding paint now, so the notes taken in Draw are there to compare.
    bar.UpdateWindow();
    const RECT box = pane->m_rect;
    // Widest text measured in each child's own font.
    CClientDC dc(&bar);
    int widest = 0;
    for (NotingTextItem* child : {&first, &second, &third}) {
      SIZE size{};
      child->MeasureText(&dc, child->m_text, &size);
      widest = std::max<int>(widest, size.cx);
    }
    // Whole-pixel rows: a box 60 high gives slices of 20, with rows starting 0, 20 and 40 below
    // its top. Any remainder of the division stays under the last row.
    const int slice = (box.bottom - box.top) / 3;
    const LONG heights[] = {-16, -10, -12};
    int row = 0;
    for (NotingTextItem* child : {&first, &second, &third}) {
      EXPECT_EQ(child->drawnTop, box.top + row * slice);
      if (uniform) {
        EXPECT_EQ(child->drawnHeight, -10);
        // All children share one left edge, set by the widest text. With box.right at 200 and a
        // widest text of 60, each starts at 139, however short its own text is.
        EXPECT_EQ(child->drawnLeft, box.right - widest - 1);
        // Fitting is off during the uniform draw, so a child cannot change the common font again.
        // The check after the branches shows it is back on once drawing is over.
        EXPECT_FALSE(child->fittingWhileDrawn);
      } else {
        EXPECT_EQ(child->drawnHeight, heights[row]);
        // Without the common font there is no shared column either: each child gets the pane's
        // full box from its left edge.
        EXPECT_EQ(child->drawnLeft, box.left);
      }
      EXPECT_TRUE(child->m_autoFit);
      ++row;
    }
    bar.DestroyWindow();
  }
}

// Supplies a height the test can change and counts how often it is asked for. The count tells a
// fresh reading from text that merely stayed the same.
class HeightHooks : public InstrumentHooks {
 public:
  unsigned GetHeightBitmapId(bool) override { return 20542; }
  double GetCurrentAntennaHeight() override {
    ++asked;
    return height;
  }
  double height = 1.8;
  int asked = 0;
};

TEST_F(ModeBarsTest, TheModeHeightBarShowsTheHeightAtCreationAndOnEventSixOnlyWhileItsWindowLives) {
  HeightHooks hooks;
  // The previous hooks are kept and put back after the inner scope, so the bar is gone before the
  // local hooks stop being the installed ones.
  InstrumentHooks* before = SetInstrumentHooks(&hooks);
  {
    CFSModeHeightBar bar(7);
    // Construction alone must not ask the instrument; the first reading belongs to window
    // creation.
    EXPECT_EQ(hooks.asked, 0);
    dialog.Place(bar);
    EXPECT_EQ(hooks.asked, 1);
    EXPECT_EQ(bar.m_heightButton->m_text, FormatHeight(1.8, true));
    EXPECT_EQ(bar.m_heightButton->m_rect.left, 0);
    hooks.height = 2.25;
    // An unrelated event, sent after the height has changed: the count must stay at 1, which shows
    // the bar picks out its own event.
    BroadcastNotify(kAppEventDeviceType, nullptr);
    EXPECT_EQ(hooks.asked, 1);
    BroadcastNotify(kAppEventHeightChanged, nullptr);
    EXPECT_EQ(hooks.asked, 2);
    EXPECT_EQ(bar.m_heightButton->m_text, FormatHeight(2.25, true));
    bar.DestroyWindow();
    // The bar object is still alive here and only its window is gone, so the unchanged count shows
    // that destroying the window ended the subscription.
    BroadcastNotify(kAppEventHeightChanged, nullptr);
    EXPECT_EQ(hooks.asked, 2);
    EXPECT_EQ(NotifyHandlerCount(), 0);
  }
  SetInstrumentHooks(before);
}

TEST_F(ModeBarsTest, TitleTextShowsOnBarsWithATitleItemAndChangesNothingOnThePlainBar) {
  {
    // This bar has no title item, so setting a title must leave the picture as it was. One pixel
    // row near the middle of the 26-pixel bar is compared before and after.
    CFSTitleBar plain;
    dialog.Place(plain);
    plain.UpdateWindow();
    std::vector<COLORREF> pixels;
    for (int x = 0; x < 320; ++x) pixels.push_back(GetScreenPixel(x, 12));
    plain.SetTitleText(u"Stake point");
    PumpPending();
    // ASSERT stops at the first differing pixel instead of reporting up to 320 failures.
    for (int x = 0; x < 320; ++x) ASSERT_EQ(GetScreenPixel(x, 12), pixels[x]) << "x " << x;
  }
  CFSModeMapTitleBar map(3);
  CFSModeHeightBar height(4);
  CFSDefaultTitleBar plainTitle;
  CFSMapTitleBar toolkitMap;
  // The mode bars hold their title item through a pointer, the toolkit bars as a member, hence the
  // mix of plain members and addresses.
  const std::pair<CFSTitleBar*, CFSTextItem*> bars[] = {
      {&map, map.m_titleItem}, {&height, height.m_titleItem}, {&plainTitle, &plainTitle.m_titleItem},
      {&toolkitMap, &toolkitMap.m_textItem}};
  for (const auto& [bar, item] : bars) {
    dialog.Place(*bar);
    bar->SetTitleText(u"Stake point");
    EXPECT_EQ(item->GetText(), CString(u"Stake point"));
    bar->DestroyWindow();
  }
}

TEST_F(ModeBarsTest, ModeBarsScreenshot) {
  SetTestFontMode(false);  // the picture is for people: the program's faces
  HeightHooks hooks;
  InstrumentHooks* before = SetInstrumentHooks(&hooks);
  {
    CFSModeHeightBar height(4);
    height.SetTitleText(u"Stake point PT12");
    CFSModeMapTitleBar map(3);
    map.SetTitleText(u"Select line");
    CFSModeToolBar tools(5);
    AddModeBitmapButton(tools.m_modeItems, 20543, 20490, 0);
    // back() is the button just added, so this has to come before anything else is put into
    // m_modeItems.
    tools.AddItem(tools.m_modeItems.back().get(), 0);
    // Both texts are owned by the bar's item list but are not passed to AddItem; they appear only
    // as children of the pane.
    CFSTextItem* cut = AddModeTextItem(tools.m_modeItems, 80);
    CFSTextItem* fill = AddModeTextItem(tools.m_modeItems, 80);
    cut->m_text = u"Cut 0.250";
    fill->m_text = u"Elev 102.125";
    CFSModeVerticalTextItemPane* pane = AddModeVerticalPane(tools.m_modeItems);
    pane->m_rightAlign = TRUE;
    pane->AddChild(cut);
    pane->AddChild(fill);
    // Matches the 40-pixel strip given to Place below, which leaves 20 pixels for each of the two
    // text rows.
    tools.m_height = 40;
    tools.AddItem(pane, 3);
    CFSModeKeyBar keys;
    dialog.Place(height, RECT{0, 0, 320, 26});
    dialog.Place(map, RECT{0, 60, 320, 86});
    dialog.Place(tools, RECT{0, 120, 320, 160});
    dialog.Place(keys, RECT{0, 214, 320, 240});
    // Painting has to be finished before the screen is saved, hence the update and the pump.
    dialog.UpdateWindow();
    PumpPending();
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "mode-bars.png";
    // The test checks that a file was written, not what it shows; judging the picture is left to
    // people.
    EXPECT_TRUE(SaveScreenPng(path));
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  SetInstrumentHooks(before);
}

// Three states are followed: the caption given at construction, a replacement set later, and the
// caption coming back after other items took the bar over.
TEST_F(ModeBarsTest, ACaptionBarKeepsItsCaptionAndPutsItsItemBackAloneWhenItWasRemoved) {
  for (bool withButton : {false, true}) {
    SCOPED_TRACE(withButton ? "with button" : "caption only");
    CFSModeToolBarForCaptionOnlyBase bar(12, u"Compute area", withButton);
    EXPECT_EQ(bar.GetToolbarId(), 12);
    EXPECT_TRUE(bar.m_captionItem->m_autoFit);
    EXPECT_EQ(bar.m_captionItem->m_width, 320);
    if (withButton)
      EXPECT_THAT(bar.Items(), ElementsAre(bar.m_button, bar.m_captionItem));
    else
      EXPECT_THAT(bar.Items(), ElementsAre(bar.m_captionItem));
    dialog.Place(bar);
    EXPECT_EQ(bar.m_captionItem->GetText(), CString(u"Compute area"));

    bar.SetCaption(u"Tap the first point");
    EXPECT_EQ(bar.m_captionItem->GetText(), CString(u"Tap the first point"));
    // SetCaption with the caption item still on the bar changes its text only. Adding the item
    // again would raise the count.
    EXPECT_EQ(bar.Items().size(), withButton ? 2u : 1u);
    bar.RestoreCaption();
    EXPECT_EQ(bar.m_captionItem->GetText(), CString(u"Compute area"));

    // A derived bar showed other items instead; the caption comes back alone.
    CFSBlankItem blank(10);
    // The blank item is declared after the bar and dies before it. By then SetCaption has emptied
    // the bar, so no pointer to it is left in the item list.
    bar.RemoveAllItems();
    bar.AddItem(&blank, 0);
    bar.SetCaption(u"Tap the second point");
    EXPECT_THAT(bar.Items(), ElementsAre(bar.m_captionItem));
    EXPECT_EQ(bar.m_captionItem->GetText(), CString(u"Tap the second point"));
    // SetCaption does not touch the kept caption, which is why RestoreCaption can bring back the
    // constructor's text after any number of changes.
    EXPECT_EQ(bar.KeptCaption(), CString(u"Compute area"));
    bar.DestroyWindow();
  }

  // The plain button posts its window command, not a mode message.
  CFSModeToolBarForCaptionOnlyBase bar(12, u"Compute area", true);
  dialog.Place(bar);
  dialog.modeMessages.clear();
  dialog.commands.clear();
  TapItem(bar, *bar.m_button);
  // The recorded value is the whole wParam of the command, not just its low word.
  EXPECT_THAT(dialog.commands, ElementsAre(kModeCodeCaptionButton));
  EXPECT_THAT(dialog.modeMessages, IsEmpty());
}

TEST_F(ModeBarsTest, LeftIconBarScreenshot) {
  SetTestFontMode(false);
  // The first and third buttons share 20615 and differ in the value that follows it. The first two
  // reach the bar through the set by RefreshButton, the third directly by AddIcon.
  CFSModeIconButton first(kModeCodeIconButton, 20615, 1, 0), second(kModeCodeIconButton, 20616, 2, 0),
      third(kModeCodeIconButton, 20615, 3, 0);
  CFSModeIconButtonSet set;
  for (CFSModeIconButton* button : {&first, &second, &third}) set.Add(button);
  CFSModeIconButtonLeftMapBar bar;
  bar.SetIconButtonSet(&set);
  bar.RefreshButton(20615);
  bar.RefreshButton(20616);
  bar.AddIcon(&third);
  bar.SelectModeIcon(2);
  CFSModeToolBarForCaptionOnlyBase title(16, u"Compute area", true);
  CFSModeKeyBar keys;
  dialog.Place(title, RECT{0, 0, 320, 26});
  // A 30-pixel column filling the space between the title strip, which ends at 26, and the key
  // bar, which starts at 214.
  dialog.Place(bar, RECT{0, 26, 30, 214});
  dialog.Place(keys, RECT{0, 214, 320, 240});
  dialog.UpdateWindow();
  PumpPending();
  // The icons must stand one below the other in the order they were put on the bar.
  EXPECT_TRUE(first.m_rect.top < second.m_rect.top && second.m_rect.top < third.m_rect.top);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "mode-left-icon-bar.png";
  EXPECT_TRUE(SaveScreenPng(path));
}

// A box that takes digits only.
class DigitsBox : public CFSEditBox {
 public:
  DigitsBox(const CString& label, int width) : CFSEditBox(label, width) {}
  // Accepts "12" and refuses "x", "1.5" and empty text. The two-box test relies on this to make a
  // box keep its editor open.
  BOOL Validate(CString& text, LPCWSTR, BOOL) override {
    if (text.IsEmpty()) return FALSE;
    for (int i = 0; i < text.GetLength(); ++i)
      if (text[i] < u'0' || text[i] > u'9') return FALSE;
    return TRUE;
  }
};

class TwoDigitsBar : public CFSModeToolbarWith2EditBoxes {
 public:
  // The base class receives the addresses of boxes that are not constructed yet, so it may only
  // store them. Placing them waits for the constructor body, when both exist.
  TwoDigitsBar()
      : CFSModeToolbarWith2EditBoxes(u"Rise/run", &m_first, &m_second), m_first(u"Rise", 60),
        m_second(u"Run", SecondBoxWidth()) {
    PlaceEditBoxes();
  }
  // The boxes are members of this class and are destroyed before the base class destructor runs,
  // so the base must let go of them here.
  ~TwoDigitsBar() override { ReleaseBoxes(); }
  DigitsBox m_first;
  DigitsBox m_second;
};

// Opens the box's editor on `text`.
void EditWith(CFSEditBox& box, const char16_t* text) {
  box.SetText(text);
  box.BeginEdit(kBeginEditWithValue);
  // An ASSERT in a helper leaves the helper only; the calling test records the failure and goes
  // on.
  ASSERT_TRUE(box.IsEditing());
}

TEST_F(ModeBarsTest, APromptBarShowsItsPromptAsALabelAndPassesItsOperationsToItsBox) {
  TwoDigitsBar bar;
  EXPECT_EQ(bar.GetToolbarId(), 39);
  EXPECT_EQ(bar.m_promptItem->m_width, 320);
  EXPECT_TRUE(bar.m_promptItem->m_autoFit);
  EXPECT_EQ(bar.m_promptItem->GetText(), CString(u"Rise/run: "));
  // The second box comes before the first in the item list, although the first is the one
  // GetEditBox answers.
  EXPECT_THAT(bar.Items(), ElementsAre(bar.m_promptItem, &bar.m_second, &bar.m_first));
  EXPECT_EQ(bar.m_second.m_valueWidth, 80);
  EXPECT_EQ(bar.GetEditBox(), &bar.m_first);
  EXPECT_EQ(bar.GetSecondBox(), &bar.m_second);

  bar.SetPrompt(u"Slope");
  // SetPrompt adds a bare colon, whereas the constructor's label ends in a colon and a space.
  EXPECT_EQ(bar.m_promptItem->GetText(), CString(u"Slope:"));
  bar.SetEditText(u"12");
  EXPECT_EQ(bar.GetToolbarEditText(), CString(u"12"));
  EXPECT_EQ(bar.m_first.GetText(), CString(u"12"));
  // Enabling and editing the text act on the first box alone; ShowEditBoxes below switches both.
  bar.SetEditEnabled(FALSE);
  EXPECT_FALSE(bar.m_first.m_enabled);
  EXPECT_TRUE(bar.m_second.m_enabled);
  bar.SetEditEnabled(TRUE);
  bar.ShowEditBoxes(FALSE);
  EXPECT_FALSE(bar.m_first.m_enabled);
  EXPECT_FALSE(bar.m_second.m_enabled);
  bar.ShowEditBoxes(TRUE);
  EXPECT_TRUE(bar.m_first.m_enabled && bar.m_second.m_enabled);

  CFSModeToolBarWithStationEdit empty(41, CString(), 90);
  // An empty prompt stays empty and gets no colon.
  EXPECT_EQ(empty.m_promptItem->GetText(), CString());
}

// EndEdit tries both boxes but answers for the second. With "x" and "2" the first box keeps its
// editor open, the second is taken, and the result is still TRUE.
TEST_F(ModeBarsTest, TheTwoBoxBarEndsTheSecondBoxOnlyWhileItIsEnabledAndAnswersItsResult) {
  struct Case {
    const char* name;
    const char16_t* first;
    const char16_t* second;  // null: the second box is not being edited
    bool secondEnabled;
    BOOL result;
    bool firstStillEditing;
    bool secondStillEditing;
  };
  const Case cases[] = {
      {"both taken", u"1", u"2", true, TRUE, false, false},
      {"second refused", u"1", u"x", true, FALSE, false, true},
      {"first refused, second answers", u"x", u"2", true, TRUE, true, false},
      {"second disabled, left untouched", u"1", u"x", false, TRUE, false, true},
      {"second disabled and idle", u"1", nullptr, false, TRUE, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoDigitsBar bar;
    dialog.Place(bar);
    EditWith(bar.m_first, c.first);
    if (c.second) EditWith(bar.m_second, c.second);
    // Set after the editors are open, so that a box can be disabled and in the middle of an edit
    // at once. EndEdit must then leave it alone and answer TRUE.
    bar.m_second.m_enabled = c.secondEnabled ? 1 : 0;
    EXPECT_EQ(bar.EndEdit(TRUE), c.result);
    EXPECT_EQ(bar.m_first.IsEditing(), c.firstStillEditing);
    EXPECT_EQ(bar.m_second.IsEditing(), c.secondStillEditing);
  }
}

// A straight alignment along x from station 0, stations written with a "+" before the last
// three digits of whole metres.
class LineAlignment : public CStationBoxAlignment {
 public:
  bool ParseStation(const CString&, double&) const override { return false; }
  // 1250 is split into 1 and 250 and written "1+250"; station 0 gives "0+000". Fractions of a
  // metre are cut off.
  CString FormatStation(double station) const override {
    CString text;
    text.Format(u"%d+%03d", static_cast<int>(station) / 1000, static_cast<int>(station) % 1000);
    return text;
  }
  // Station 0 lies at (100, 50), far from the point (7, 8) that the test keeps, so it is clear
  // which of the two a box took.
  void PointAtStation(double station, CLocation& point) const override { point = CLocation(100.0 + station, 50.0); }
  double GetEndStation() const override { return 5000.0; }
};

// Runs the same checks on both station bars. The steps build on each other: no point, then the
// alignment's point, then a kept point.
template <class Bar>
void CheckStationBar(Bar& bar, CFSStationEditBox& box) {
  EXPECT_EQ(bar.GetStation(), 0.0);
  EXPECT_FALSE(box.GetLocation().IsValid());
  EXPECT_THAT(bar.Items(), ElementsAre(bar.m_promptItem, &box));

  // No point kept: the box takes the alignment's point at its station.
  ZtRefPtr<LineAlignment> alignment(new LineAlignment);
  bar.SetAlignment(alignment.Get());
  EXPECT_EQ(box.GetAlignment(), alignment.Get());
  EXPECT_EQ(box.GetLocation().x, 100.0);
  EXPECT_EQ(box.GetLocation().y, 50.0);

  bar.SetPositionAndStation(CLocation(7.0, 8.0), 1250.0);
  // The kept point is (7, 8) although the alignment puts station 1250 at (1350, 50): position and
  // station are stored as given.
  EXPECT_EQ(bar.GetStation(), 1250.0);
  EXPECT_EQ(box.GetText(), CString(u"1+250"));
  EXPECT_EQ(box.GetLocation().x, 7.0);

  // A kept point stays when another alignment comes.
  ZtRefPtr<LineAlignment> other(new LineAlignment);
  // Had the box asked the new alignment, it would now be at (1350, 50).
  bar.SetAlignment(other.Get());
  EXPECT_EQ(box.GetLocation().x, 7.0);
  EXPECT_EQ(box.GetLocation().y, 8.0);
}

TEST_F(ModeBarsTest, StationBarsStartAtStationZeroWithoutAPointAndShowStationsAsTheirAlignmentWritesThem) {
  {
    SCOPED_TRACE("station bar");
    CFSModeToolBarWithStationEdit bar(41, u"Station", 90);
    EXPECT_EQ(bar.GetToolbarId(), 41);
    CheckStationBar(bar, bar.m_stationBox);
  }
  {
    SCOPED_TRACE("template station bar");
    // This bar takes no id, and its toolbar id is 40; the station bar above reports the id it was
    // given. Here the checks also run with a window in place.
    CFSModeToolBarWithTemplateStationEdit bar(u"Station", 90);
    EXPECT_EQ(bar.GetToolbarId(), 40);
    dialog.Place(bar);
    CheckStationBar(bar, bar.m_stationBox);
  }
}

TEST_F(ModeBarsTest, EditBarsScreenshot) {
  SetTestFontMode(false);
  TwoDigitsBar two;
  two.SetEditText(u"2");
  two.m_second.SetText(u"100");
  CFSModeToolBarWithTemplateStationEdit station(u"Station", 90);
  ZtRefPtr<LineAlignment> alignment(new LineAlignment);
  // The alignment comes first, so that the station set next can be written in its "1+250" form.
  // The third bar shows a box without an alignment.
  station.SetAlignment(alignment.Get());
  station.SetPositionAndStation(CLocation(1.0, 2.0), 1250.0);
  CFSModeToolBarWithStationEdit plain(41, u"Start station", 90);
  CFSModeKeyBar keys;
  dialog.Place(two, RECT{0, 0, 320, 26});
  dialog.Place(station, RECT{0, 60, 320, 86});
  dialog.Place(plain, RECT{0, 120, 320, 146});
  dialog.Place(keys, RECT{0, 214, 320, 240});
  dialog.UpdateWindow();
  PumpPending();
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "mode-edit-bars.png";
  EXPECT_TRUE(SaveScreenPng(path));
}

}  // namespace
