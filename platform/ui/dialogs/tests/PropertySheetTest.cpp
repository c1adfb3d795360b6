// Property sheets and wizards: pages made when first shown, the leave check, OK and Cancel over
// the pages made, the wizard's buttons and their moves.

#include <gmock/gmock.h>

#include <algorithm>

#include "platform/core/app/AppServices.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/dialogs/tests/DialogTestSupport.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;

constexpr int kValue = 100;

// The width is a parameter because the repaint test needs pages as wide as the sheet; the height
// is the same for every page.
DialogTemplate PageTemplate(const char16_t* caption, int width) {
  DialogTemplate t;
  t.caption = caption;
  t.width = width;
  t.height = 80;
  t.Add(kValue, u"Edit", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 10, 10, 80, 20);
  return t;
}

// A page whose value must be a number from 1 to 9, logging what the sheet asks of it.
class LoggingPage : public CPropertyPage {
 public:
  // The log is held by reference and shared by the pages of a sheet, which puts the calls on
  // different pages in one order. It has to outlive the pages.
  LoggingPage(std::string name, std::vector<std::string>& log, int width = 200)
      : CPropertyPage(PageTemplate(u"page", width)), name_(std::move(name)), log_(log) {}
  // Starts within the range, so a page nobody types into passes its check.
  int value = 1;
  // The answers given to Back and Next: 0 lets the wizard move to the neighbouring page, -1 keeps
  // it where it is.
  LRESULT back = 0;
  LRESULT next = 0;
  DWORD buttonsOnActive = 0;  // the wizard buttons the page sets when it becomes active (0: none)

  BOOL OnInitDialog() override {
    log_.push_back(name_ + " init");
    return CPropertyPage::OnInitDialog();
  }
  BOOL OnSetActive() override {
    log_.push_back(name_ + " active");
    // Sent to the parent, which is the sheet, while the page is becoming active, so the buttons
    // change as part of the page change itself.
    if (buttonsOnActive) ::SendMessage(::GetParent(m_hWnd), PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttonsOnActive));
    return TRUE;
  }
  BOOL OnKillActive() override {
    // The base does the exchange and the range check first, because the log entry depends on the
    // outcome: 42 gives "a kept", 4 gives "a left".
    const BOOL ok = CPropertyPage::OnKillActive();
    log_.push_back(name_ + (ok ? " left" : " kept"));
    return ok;
  }
  void OnOK() override { log_.push_back(name_ + " ok"); }
  void OnCancel() override { log_.push_back(name_ + " cancel"); }
  LRESULT OnWizardBack() override { return back; }
  LRESULT OnWizardNext() override { return next; }
  void DoDataExchange(CDataExchange* dx) override {
    // The order matters when the page is saved: DDX_Text fills value from the box and the range
    // check then tests it. The other way round, the previous number would be tested.
    DDX_Text(dx, kValue, value);
    DDV_MinMaxInt(dx, value, 1, 9);
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class PropertySheetTest : public DialogTest {
 protected:
  RecordingAppServices services;
  // Has to follow services, so that it is destroyed first.
  ScopedAppServices scoped{services};
};

// Selects the whole text (0 to -1) before typing, so the new number replaces the old one.
// Otherwise typing "4" with the caret after "42" would give "424".
void TypeValue(DialogDriver& d, const char16_t* text) {
  d.Focus(kValue);
  ::SendMessage(d.Control(kValue), EM_SETSEL, 0, -1);
  d.Type(text);
}

// The first move to page b is refused because of 42 and shows the one box counted below; the
// second succeeds with 4. OK then checks the active page b and calls OnOK on a and b. Page c is
// never shown, so it logs nothing at all.
TEST_F(PropertySheetTest, PagesAreMadeWhenShownAndOkAppliesEveryMadePage) {
  std::vector<std::string> log;
  LoggingPage a("a", log), b("b", log), c("c", log);
  CPropertySheet sheet(CString(u"Sheet"));
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  sheet.AddPage(&c);
  DialogDriver driver;
  int tabs = 0;
  driver
      .Then([&](DialogDriver& d) {
        // The tab control has a tab for each added page from the start, although only the first
        // page has been made by now.
        tabs = sheet.GetTabControl()->GetItemCount();
        TypeValue(d, u"42");  // out of range: the tab change is refused
      })
      .Then([&](DialogDriver&) { sheet.SetActivePage(1); })
      .Then([&](DialogDriver& d) { TypeValue(d, u"4"); })
      .Then([&](DialogDriver&) { sheet.SetActivePage(1); })
      .Then([](DialogDriver& d) { d.Tap(IDOK); });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(tabs, 3);
  EXPECT_EQ(a.value, 4);
  EXPECT_THAT(log, ElementsAre("a init", "a active", "a kept", "a left", "b init", "b active", "b left", "a ok", "b ok"));
  ASSERT_EQ(services.messages().size(), 1u);
  EXPECT_FALSE(a.m_hWnd) << "the pages' windows end with the sheet";
}

TEST_F(PropertySheetTest, ACancelPressedWhileThePageIsMadeEndsTheSheet) {
  std::vector<std::string> log;
  DialogDriver driver;  // no step: the press made during initialisation ends the sheet
  struct PressingPage : LoggingPage {
    using LoggingPage::LoggingPage;
    BOOL OnInitDialog() override {
      // Logs "p init" before the press. The expected log then has "p active" ahead of "p cancel",
      // so the page still becomes active before the sheet closes.
      LoggingPage::OnInitDialog();
      GetParentSheet()->PressButton(PSBTN_CANCEL);
      return TRUE;
    }
  } pressing("p", log);
  CPropertySheet early(CString(u"Early"));
  early.AddPage(&pressing);
  EXPECT_EQ(early.DoModal(), IDCANCEL);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_THAT(log, ElementsAre("p init", "p active", "p cancel"));
}

struct WizardButtons {
  bool backEnabled, nextEnabled, nextShown, finishEnabled, finishShown;
  // Compares all five members, so one EXPECT_EQ covers the whole state of the buttons.
  bool operator==(const WizardButtons&) const = default;
};

WizardButtons ReadButtons(DialogDriver& d) {
  // Filled by position, so the order has to match the members of WizardButtons.
  return {d.Enabled(ID_WIZBACK), d.Enabled(ID_WIZNEXT), d.Visible(ID_WIZNEXT), d.Enabled(ID_WIZFINISH),
          d.Visible(ID_WIZFINISH)};
}

TEST_F(PropertySheetTest, WizardButtonsFollowTheFlagsWithAndWithoutTheFinishHeader) {
  struct Case {
    const char* name;
    DWORD header;
    DWORD flags;
    WizardButtons expected;
  };
  // Without the header flag, Finish and Next share one place: either finish flag hides Next. With
  // PSH_WIZARDHASFINISH both stay visible and the flags only enable them. So Back with Finish
  // gives nextShown false in the second row and true in the last.
  const Case cases[] = {
      {"next only", 0, PSWIZB_NEXT, {false, true, true, false, false}},
      {"finish replaces next", 0, PSWIZB_BACK | PSWIZB_FINISH, {true, false, false, true, true}},
      {"disabled finish replaces next", 0, PSWIZB_DISABLEDFINISH, {false, false, false, false, true}},
      {"finish kept beside next", PSH_WIZARDHASFINISH, PSWIZB_NEXT, {false, true, true, false, true}},
      {"finish enabled beside next", PSH_WIZARDHASFINISH, PSWIZB_BACK | PSWIZB_FINISH, {true, false, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    LoggingPage a("a", log);
    CPropertySheet sheet(CString(u"Wizard"));
    sheet.SetWizardMode();
    // Added with |= so that the flags already in the header, such as any set by wizard mode, are
    // kept.
    sheet.m_psh.dwFlags |= c.header;
    sheet.AddPage(&a);
    WizardButtons seen{};
    DialogDriver driver;
    driver.Then([&](DialogDriver&) { sheet.SetWizardButtons(c.flags); })
        .Then([&](DialogDriver& d) {
          seen = ReadButtons(d);
          d.Tap(IDCANCEL);
        });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(seen, c.expected);
  }
}

// The recorded indexes read as a path. Next moves from a to b (1), is then refused by b (1), and
// moves on to c once allowed (2). Back returns to b (1), and Finish with 0 in the box stays there
// (1). With 7 it ends the wizard.
TEST_F(PropertySheetTest, WizardMovesByTheAnswersOfBackAndNextAndFinishesThroughTheCheck) {
  std::vector<std::string> log;
  LoggingPage a("a", log), b("b", log), c("c", log);
  b.next = -1;  // b keeps the user until told otherwise
  CPropertySheet sheet(CString(u"Wizard"));
  sheet.SetWizardMode();
  sheet.m_psh.dwFlags |= PSH_WIZARDHASFINISH;
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  sheet.AddPage(&c);
  std::vector<int> pages;
  DialogDriver driver;
  auto page = [&](DialogDriver&) { pages.push_back(sheet.GetActiveIndex()); };
  driver.Then([&](DialogDriver& d) {
          // These pages leave buttonsOnActive at 0 and so set no buttons themselves; this one call
          // enables the three buttons for the whole run.
          sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_FINISH);
          d.Tap(ID_WIZNEXT);
        })
      .Then(page)
      .Then([&](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then(page)
      .Then([&](DialogDriver& d) {
        b.next = 0;
        d.Tap(ID_WIZNEXT);
      })
      .Then(page)
      .Then([&](DialogDriver& d) { d.Tap(ID_WIZBACK); })
      .Then(page)
      .Then([&](DialogDriver& d) {
        TypeValue(d, u"0");  // refused by the check: Finish stays on the page
        d.Tap(ID_WIZFINISH);
      })
      .Then(page)
      .Then([&](DialogDriver& d) {
        TypeValue(d, u"7");
        d.Tap(ID_WIZFINISH);
      });
  // A finished wizard returns the id of its Finish button, not IDOK.
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_THAT(pages, ElementsAre(1, 1, 2, 1, 1));
  EXPECT_EQ(b.value, 7);
}

// The pixels of a window's whole area on the screen, row by row.
std::vector<COLORREF> WindowPixels(HWND hwnd) {
  // Read from the screen and not from the window, so anything painted over the window shows up in
  // the result.
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  std::vector<COLORREF> pixels;
  // The right and bottom edges are exclusive: a button of 84 by 22 pixels gives 1848 values.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) pixels.push_back(GetScreenPixel(x, y));
  return pixels;
}

// A page that sets the buttons as it becomes active: the sheet repaints the place the old page
// leaves together with the buttons that came and went, and its background erased over all of that
// must not cover Cancel, which stays where it was.
TEST_F(PropertySheetTest, AWizardPageChangeLeavesEveryButtonOfTheSheetDrawn) {
  // The pages are 420 wide and would not fit the 320 pixels the screen is set back to afterwards.
  SetScreenSize(640, 480);
  // A destructor restores the size because a failed ASSERT below returns from the test early and
  // would skip a plain call at the end.
  struct Restore {
    ~Restore() { SetScreenSize(320, 240); }
  } restore;
  // Shared by both passes and never cleared, so only its last entry is checked.
  std::vector<std::string> log;
  for (const bool hasFinish : {false, true}) {
    SCOPED_TRACE(hasFinish ? "with the Finish header" : "Finish in Next's place");
    LoggingPage a("a", log, 420), b("b", log, 420);  // as wide as the sheet
    b.buttonsOnActive = PSWIZB_BACK | PSWIZB_FINISH;
    CPropertySheet sheet(CString(u"Wizard"));
    sheet.SetWizardMode();
    if (hasFinish) sheet.m_psh.dwFlags |= PSH_WIZARDHASFINISH;
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    using Pictures = std::vector<std::pair<int, std::vector<COLORREF>>>;
    Pictures shown, redrawn;
    // Hidden buttons are left out, and Cancel is read first, which is why shown.front() is
    // expected to be Cancel.
    auto read = [](DialogDriver& d, Pictures& into) {
      for (const int id : {IDCANCEL, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH})
        if (d.Visible(id)) into.push_back({id, WindowPixels(d.Control(id))});
    };
    DialogDriver driver;
    driver.Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
        .Then([&](DialogDriver& d) {
          // Taken before the forced redraw, while the screen still shows what the page change
          // left. RDW_UPDATENOW paints before RedrawWindow returns, so the second reading sees the
          // finished picture.
          read(d, shown);
          ::RedrawWindow(d.Dialog(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
          read(d, redrawn);
          d.Tap(IDCANCEL);
        });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(log.back(), "b cancel") << "Cancel was there to press";
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().first, IDCANCEL);
    // Two equally blank pictures would match each other, so Cancel must also have some pixel that
    // differs from the button face colour.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_TRUE(std::any_of(shown.front().second.begin(), shown.front().second.end(),
                            [face](COLORREF c) { return c != face; }))
        << "Cancel's frame and label are on the screen";
    // The loop indexes both lists together, so their sizes have to agree first.
    ASSERT_EQ(shown.size(), redrawn.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
      EXPECT_TRUE(shown[i].second == redrawn[i].second) << "button " << shown[i].first << " as a full redraw draws it";
  }
}

}  // namespace
}  // namespace marvek::ui::testing
