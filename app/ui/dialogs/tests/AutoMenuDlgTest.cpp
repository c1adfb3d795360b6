// Numbered menus driven by digit keys and taps: separators, disabled items, the two-page menu and
// picking from a list five entries at a time.

#include "app/ui/dialogs/AutoMenuDlg.h"

#include <gmock/gmock.h>

#include <cstdlib>

#include "app/foundation/util/AppBasics.h"
#include "platform/core/system/Power.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;

// Each test queues steps on the driver and then runs the menu modally; the steps act while the
// menu is open, and the results are checked after it has closed. The fixture also swaps in a power
// provider that reports mains power, so the state of the machine running the tests plays no part.
class AutoMenuDlgTest : public marvek::testing::DialogTest {
 protected:
  AutoMenuDlgTest() {
    auto power = std::make_unique<ManualPowerProvider>();
    power->status.acLineStatus = 1;
    // SetPowerProvider hands back the provider it replaces; the fixture owns that one until its
    // destructor installs it again.
    m_powerBefore = SetPowerProvider(std::move(power));
  }
  ~AutoMenuDlgTest() override { SetPowerProvider(std::move(m_powerBefore)); }

  // The numbered menu shown now.
  static CFSAutoMenuDlg& Shown(DialogDriver& d) {
    // Works just while a numbered menu is the dialog on top: the cast result is dereferenced
    // without a check.
    return *dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
  }
  static std::vector<int> Numbers(const CFSAutoMenuDlg& menu) {
    std::vector<int> numbers;
    for (const auto& item : menu.Items()) numbers.push_back(item.number);
    return numbers;
  }
  // The index counts from 0 over all entries, separators included, so it differs from the number
  // painted on the item. In the first test index 3 is "Stake point", whose number is also 3 only
  // because one separator comes before it.
  static void TapItem(DialogDriver& d, int index) {
    const RECT r = Shown(d).Items()[static_cast<std::size_t>(index)].rect;
    d.TapAt(d.Dialog(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

 private:
  std::unique_ptr<PowerProvider> m_powerBefore;
};

TEST_F(AutoMenuDlgTest, DigitsAndTapsChooseEnabledItemsOnly) {
  CFSAutoMenuDlg menu;
  menu.SetTitleText(u"Measure");
  // The last argument is the value GetChosenValue reports, independent of the item's number:
  // "Stake point" has number 3 and value 13.
  menu.AddItem(u"Topo point", true, nullptr, 11);
  // The text BLANK makes a separator, listed with number -1. The disabled item after it still uses
  // up number 2.
  menu.AddItem(u"BLANK", true);
  menu.AddItem(u"Check shot", false, nullptr, 12);
  menu.AddItem(u"Stake point", true, nullptr, 13);
  EXPECT_THAT(Numbers(menu), ElementsAre(1, -1, 2, 3));  // separators take no number
  std::uint64_t before = 0;
  // None of these three keys may close the menu; the following step would otherwise find no menu
  // to examine.
  driver.Then([](DialogDriver& d) {
          d.Press('2');  // disabled
          d.Press('9');  // no such item
          d.Press('0');  // numbers start at 1
        })
      .Then([&](DialogDriver& d) {
        EXPECT_TRUE(::IsWindowVisible(d.Dialog()));
        EXPECT_EQ(Shown(d).GetSelection(), -1);
        // Taken right before the tap, so the difference checked below is just the time the menu
        // spends between the choice and closing.
        before = clock.MonotonicMs();
        TapItem(d, 3);
      });
  EXPECT_EQ(RunDialog(menu), IDOK);
  EXPECT_EQ(clock.MonotonicMs() - before, 75u);  // the chosen item flashed
  EXPECT_EQ(menu.GetChosenValue(), 13);
  EXPECT_EQ(menu.TakeSelection(), 3);
  // Taking the selection clears it, so a second call reports no choice.
  EXPECT_EQ(menu.TakeSelection(), -1);

  CFSAutoMenuDlg again;
  again.AddItem(u"Topo point", true);
  driver.Then([](DialogDriver& d) { d.Press('1'); });
  EXPECT_EQ(RunDialog(again), IDOK);
  EXPECT_EQ(again.TakeSelection(), 1);
}

TEST_F(AutoMenuDlgTest, SevenItemsMakeTwoPagesTurnedByTheOkKey) {
  CFSExpandableAutoMenuDlg menu;
  menu.SetTitleText(u"Stakeout");
  // One more than a page holds: six items go on the first page and the seventh starts the second,
  // where numbering begins at 1 again.
  for (int i = 1; i <= 7; ++i) {
    CString text;
    text.Format(u"Item %d", i);
    menu.AddItem(text, true);
  }
  struct Seen {
    CString title, okText;
    std::vector<int> numbers;
  };
  std::vector<Seen> seen;
  // Copies title, key text and numbers at the moment of the call, since each page turn changes
  // them and the checks come after the dialog has closed.
  auto note = [&](DialogDriver& d) {
    CFSAutoMenuDlg& shown = Shown(d);
    seen.push_back({shown.GetWindowTextString(), shown.GetKeyBar()->m_okKey.m_text, Numbers(shown)});
  };
  driver.Then([&](DialogDriver& d) {
          note(d);
          d.Press(VK_RETURN);  // the OK key turns the page
        })
      .Then([&](DialogDriver& d) {
        note(d);
        d.Press(VK_RETURN);  // and back
      })
      .Then([&](DialogDriver& d) {
        note(d);
        // A third turn leads to page 2 again, so the digit 1 that follows means the seventh item
        // and not the first: 6 + 1 = 7.
        d.Press(VK_RETURN);
      })
      .Then([](DialogDriver& d) { d.Press('1'); });
  EXPECT_EQ(RunDialog(menu), IDOK);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].title, CString(u"Stakeout - 1 / 2"));
  EXPECT_EQ(seen[0].okText, LoadResString(6444));
  EXPECT_THAT(seen[0].numbers, ElementsAre(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(seen[1].title, CString(u"Stakeout - 2 / 2"));
  EXPECT_EQ(seen[1].okText, LoadResString(5032));
  EXPECT_THAT(seen[1].numbers, ElementsAre(1));
  EXPECT_EQ(seen[2].title, CString(u"Stakeout - 1 / 2"));
  EXPECT_EQ(menu.TakeSelection(), 7);  // the seventh item, number 1 of page 2
}

// PickFromList returns an index from 0, while the digits count from 1 on each page of five. Item 0
// goes back a page and item 6 goes forward; 6 appears only when more strings follow.
TEST_F(AutoMenuDlgTest, PickingFromListsOfFiveAndSixStrings) {
  CStringArray five, six;
  for (const char16_t* name : {u"PT1", u"PT2", u"PT3", u"PT4", u"PT5"}) {
    five.Add(name);
    six.Add(name);
  }
  six.Add(u"PT6");
  std::vector<std::vector<int>> pages;
  std::vector<CString> texts;
  auto note = [&](DialogDriver& d) {
    pages.push_back(Numbers(Shown(d)));
    // The last entry tells whether the page ends with a string or with the item leading to the
    // next page.
    texts.push_back(Shown(d).Items().back().text);
  };
  driver.Then([&](DialogDriver& d) {
    note(d);
    d.Press('0');  // back five: disabled on the first page
  });
  // Queued as a separate step: it can choose PT5 only if the 0 before it left the menu open. Digit
  // 5 gives index 4.
  driver.Then([](DialogDriver& d) { d.Press('5'); });
  EXPECT_EQ(PickFromList(5035, five), 4);
  EXPECT_THAT(pages.back(), ElementsAre(0, 1, 2, 3, 4, 5));  // no "next" item
  EXPECT_EQ(texts.back(), CString(u"PT5"));

  driver.Then([&](DialogDriver& d) {
          note(d);
          // Turns the page instead of choosing; the 1 pressed on the second page then gives index
          // 5 + 0 = 5.
          d.Press('6');
        })
      .Then([&](DialogDriver& d) {
        note(d);
        d.Press('1');
      });
  EXPECT_EQ(PickFromList(5035, six), 5);
  // One page noted in the run with five strings and two in the run with six.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_THAT(pages[1], ElementsAre(0, 1, 2, 3, 4, 5, 6));
  EXPECT_EQ(texts[1], LoadResString(5031));
  EXPECT_THAT(pages[2], ElementsAre(0, 1));  // the sixth string alone
  EXPECT_EQ(texts[2], CString(u"PT6"));

  // No step is queued for the empty list, so the call has to return without waiting for a key.
  EXPECT_EQ(PickFromList(5035, CStringArray()), -1);
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(PickFromList(5035, five), -1);
}

TEST_F(AutoMenuDlgTest, ItemTextsAreReplacedByPosition) {
  CFSAutoMenuDlg menu;
  menu.AddItem(u"One", false);
  // Positions count from 1 here, unlike the index into Items(). Setting a text also enables the
  // item, which was added disabled; a position past the end changes nothing.
  menu.SetItemText(1, u"First");
  menu.SetItemText(2, u"Nothing");  // no second item
  ASSERT_EQ(menu.Items().size(), 1u);
  EXPECT_EQ(menu.Items()[0].text, CString(u"First"));
  EXPECT_TRUE(menu.Items()[0].enabled);
  std::vector<CFSCorvaneMenuItem> items;
  AddMenuItem(items, u"A", true);
  AddMenuItem(items, u"B", false);
  // Replaces the whole list and numbers it afresh, so the item "First" is gone and the disabled
  // "B" still gets number 2.
  menu.SetItems(items);
  EXPECT_THAT(Numbers(menu), ElementsAre(1, 2));
  ClearMenuItems(items);
  EXPECT_TRUE(items.empty());
}

// A long prompt leaves less room: the items close up so that every one shows whole above the
// soft keys, as the work-order menu's four lines of site and designs with its five items need.
TEST_F(AutoMenuDlgTest, EveryItemShowsWholeUnderALongPrompt) {
  SetTestFontMode(false);  // the program's own font, in which the menu overflowed
  for (const int lines : {1, 4, 6}) {
    SCOPED_TRACE(lines);
    CString prompt(u"Site: (none)");
    // Starts at 1 because the first line is already in the prompt: for 4 lines it adds three.
    for (int i = 1; i < lines; ++i) prompt += u"\nSecond design: (none)";
    CFSAutoMenuDlg menu;
    menu.SetTitleText(u"Work orders");
    menu.SetPrompt(prompt);
    for (const char16_t* item : {u"New work order", u"Open work order", u"Choose designs",
                                 u"Save measured data as DXF", u"Export and import"})
      menu.AddItem(item, true);
    RECT area{}, last{};
    driver.Then([&](DialogDriver& d) {
      // Both rectangles are copied while the menu is open and laid out; the comparison follows
      // once it has closed.
      area = Shown(d).m_itemArea;
      last = Shown(d).Items().back().rect;
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(menu), IDCANCEL);
    EXPECT_LE(last.bottom, area.bottom);
    // Without a lower limit, items squeezed to nothing would also pass the check above.
    EXPECT_GE(last.bottom - last.top, 16) << "still a button";
  }
}

TEST_F(AutoMenuDlgTest, NumberedMenuScreenshot) {
  SetTestFontMode(false);  // the picture is for people
  CFSAutoMenuDlg menu;
  menu.SetTitleText(u"Measure");
  menu.SetPrompt(u"Choose how to measure the point:");
  menu.AddItem(u"Topo point", true);
  menu.AddItem(u"Check shot", true);
  // A separator and a disabled item are included so that the picture shows each kind of entry.
  menu.AddItem(u"BLANK", true);
  menu.AddItem(u"Offset point", false);
  menu.AddItem(u"Stake point", true);
  driver.Then([](DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    // The picture goes to the directory named by the environment variable, or to the test's
    // temporary directory when it is not set. It is taken inside the step because the menu must
    // still be open.
    const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "numbered-menu.png";
    EXPECT_TRUE(d.Screenshot(path));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(menu), IDCANCEL);
}

}  // namespace
}  // namespace marvek::ui::testing

namespace marvek::ui::testing {
namespace {

// Return, Esc and a tap inside the window all end the popup with IDOK, so a caller cannot tell
// them apart. In particular, Esc does not give IDCANCEL here.
TEST_F(AutoMenuDlgTest, AWarningPopupFitsItsPromptAndClosesOnAnyKeyOrTap) {
  struct Case {
    std::function<void(DialogDriver&)> close;
  } cases[] = {{[](DialogDriver& d) { d.Press(VK_RETURN); }},
               {[](DialogDriver& d) { d.Press(VK_ESCAPE); }},
               {[](DialogDriver& d) { d.TapAt(d.Dialog(), 5, 5); }}};
  for (const Case& c : cases) {
    CFSWarningPopupDlg popup;
    popup.SetPrompt(u"Battery low");
    CRect window;
    // A fresh driver per round holds just that round's step, and the popup is run through DoModal
    // directly.
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
      ::GetWindowRect(d.Dialog(), &window);
      // Passes both when the popup has no key bar at all and when it has a hidden one.
      EXPECT_EQ(d.Control(kKeyBarId) ? ::IsWindowVisible(d.Control(kKeyBarId)) : FALSE, FALSE);
      c.close(d);
    });
    EXPECT_EQ(popup.DoModal(), IDOK);
    EXPECT_LT(window.Width(), 320);  // sized to the prompt, not the screen
    // The middle of a 320-pixel screen is 160; the 2 pixels allow for rounding of odd widths.
    EXPECT_NEAR((window.left + window.right) / 2, 160, 2);
  }
}

TEST_F(AutoMenuDlgTest, TheNumberKeyHelpChoosesByDigitAndCancelsBelowItsLine) {
  // Passing true makes the popup start with an entry of its own, text 5096, so the added "Zoom"
  // becomes number 2.
  CFSNumKeyHelpPopup help(true);
  help.AddItem(u"Zoom", true);
  driver.Then([](DialogDriver& d) { d.Press('2'); });
  EXPECT_EQ(RunDialog(help), IDOK);
  EXPECT_EQ(help.TakeSelection(), 2);
  ASSERT_EQ(help.Items().size(), 2u);
  EXPECT_EQ(help.Items()[0].text, LoadResString(5096));

  CFSNumKeyHelpPopup cancel(false);
  cancel.AddItem(u"Zoom", true);
  driver.Then([&](DialogDriver& d) {
    RECT client{};
    ::GetClientRect(d.Dialog(), &client);
    ASSERT_GT(cancel.CancelLine(), 0);
    // Five pixels under the cancel line is outside the items, and a tap there closes the popup as
    // a cancel. The line is read inside the step, while the popup is open.
    d.TapAt(d.Dialog(), client.right / 2, cancel.CancelLine() + 5);
  });
  EXPECT_EQ(RunDialog(cancel), IDCANCEL);
}

}  // namespace
}  // namespace marvek::ui::testing
