// The sheet and page base: page states, validation when a page is left, writing on OK and
// Finish, the focus after a refused Finish, read-only sheets and the wizard's buttons.

#include <gmock/gmock.h>

#include <map>
#include <string>

#include "csys/editor/sheets/KartdbPropertySheet.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/ui/controls/Controls.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;

// Runs the sheet as a real modal dialog over small logging pages and checks what it asks of them.
// A test adds its pages, queues steps on a DialogDriver and then calls DoModal, which returns when
// a step ends the sheet, so the steps have to be queued first. Steps run in order while the sheet
// is up and copy what they see into locals. The pages of a sheet append to one shared log, so its
// order shows how validation and writing interleave across them; the checks after DoModal compare
// it along with the driver's errors.
constexpr int kValue = 100;

DialogTemplate SmallPage() {
  DialogTemplate t;
  t.caption = u"Page";
  t.width = 240;
  t.height = 90;
  t.Add(kValue, u"Edit", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 10, 10, 100, 20);
  // A second tab stop, so a test can move the focus off the edit before a check fails.
  t.Add(kValue + 1, u"Button", WS_VISIBLE | WS_TABSTOP, 10, 40, 80, 22, u"Other");
  return t;
}

// A page whose value passes its check while `valid` holds; what the sheet asks is logged.
class TestPage : public CKARTDBPropertyPage {
 public:
  // The log is held by reference and shared between pages, so it has to outlive them; the tests
  // declare it first for that reason.
  TestPage(const char* name, CKARTDBPropertySheet& sheet_, std::vector<std::string>& log)
      : CKARTDBPropertyPage(SmallPage(), &sheet_), name_(name), log_(log) {}
  bool valid = true;

  void ApplyToRecord() override { log_.push_back(name_ + " apply"); }
  int ValidatePage() override {
    log_.push_back(name_ + " validate");
    // Names the edit as the failed control, which is where the focus is expected after a refusal.
    // The 0 returned below then keeps the sheet on this page.
    if (!valid) ShowFieldError(kValue, 0);
    return valid;
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// A copy of a page's three flags, taken inside a step because they change as the sheet moves on.
struct PageState {
  int created, onPath, leavingBack;
  bool operator==(const PageState&) const = default;
};
PageState StateOf(const CKARTDBPropertyPage& page) { return {page.created, page.onPath, page.leavingBack}; }

class PropertySheetBaseTest : public EditorTest {};

TEST_F(PropertySheetBaseTest, PageStatesFollowInitialisationActivationAndBack) {
  std::vector<std::string> log;
  CKARTDBPropertySheet sheet(0, nullptr, false, nullptr);
  sheet.SetWizardMode();
  TestPage a("a", sheet, log), b("b", sheet, log);
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  const PageState constructed = StateOf(a);
  PageState aShown{}, bShown{}, bAfterBack{}, aAfterBack{};
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          aShown = StateOf(a);
          d.Tap(ID_WIZNEXT);
        })
      .Then([&](DialogDriver& d) {
        bShown = StateOf(b);
        // Were Back to validate, b would now refuse and stay active, and the next step would find
        // it still on the path.
        b.valid = false;  // Back does not ask
        d.Tap(ID_WIZBACK);
      })
      .Then([&](DialogDriver& d) {
        bAfterBack = StateOf(b);
        aAfterBack = StateOf(a);
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(constructed, (PageState{0, 0, 0}));
  EXPECT_EQ(aShown, (PageState{1, 1, 0}));
  EXPECT_EQ(bShown, (PageState{1, 1, 0}));
  // Going back takes b off the path but leaves it created: 1, 1, 0 becomes 1, 0, 0.
  EXPECT_EQ(bAfterBack, (PageState{1, 0, 0})) << "the leave check clears leavingBack";
  EXPECT_EQ(aAfterBack, (PageState{1, 1, 0}));
  EXPECT_THAT(log, ElementsAre("a validate")) << "only Next asks the page to check itself";
}

struct Buttons {
  bool back, next, finish;  // enabled
  bool operator==(const Buttons&) const = default;
};

TEST_F(PropertySheetBaseTest, WizardButtonsByPageCountAndPosition) {
  struct Case {
    int pages;
    std::vector<Buttons> perPage;  // Next pressed after each
  };
  // Back is off on the first page, Next is off on the last, and Finish is on only there. A single
  // page is both first and last, so it has Finish alone.
  const Case cases[] = {
      {1, {{false, false, true}}},
      {2, {{false, true, false}, {true, false, true}}},
      {3, {{false, true, false}, {true, true, false}, {true, false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    std::vector<std::string> log;
    CKARTDBPropertySheet sheet(0, nullptr, false, nullptr);
    sheet.SetWizardMode();
    std::vector<std::unique_ptr<TestPage>> pages;
    for (int i = 0; i < c.pages; ++i) {
      pages.push_back(std::make_unique<TestPage>("p", sheet, log));
      sheet.AddPage(pages.back().get());
    }
    std::vector<Buttons> seen;
    std::vector<bool> allShown;
    DialogDriver driver;
    for (int i = 0; i < c.pages; ++i)
      driver.Then([&](DialogDriver& d) {
        seen.push_back({d.Enabled(ID_WIZBACK), d.Enabled(ID_WIZNEXT), d.Enabled(ID_WIZFINISH)});
        // Buttons that do not apply are disabled, not hidden, so all three stay visible on every
        // page.
        allShown.push_back(d.Visible(ID_WIZBACK) && d.Visible(ID_WIZNEXT) && d.Visible(ID_WIZFINISH));
        // The round on the last page taps a disabled Next. That has to leave the sheet open, since
        // the step queued after the loop still needs it for Finish.
        d.Tap(ID_WIZNEXT);
      });
    driver.Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(seen, c.perPage);
    EXPECT_EQ(allShown, std::vector<bool>(static_cast<std::size_t>(c.pages), true));
  }
}

TEST_F(PropertySheetBaseTest, ARefusedFinishPutsTheFocusBackIntoTheFailedControl) {
  std::vector<std::string> log;
  CKARTDBPropertySheet sheet(0, nullptr, false, nullptr);
  sheet.SetWizardMode();
  TestPage a("a", sheet, log);
  a.valid = false;
  sheet.AddPage(&a);
  int focusAfterRefusal = 0;
  DialogDriver driver;
  // Moves the focus off the edit first; otherwise the final check could pass just because the
  // focus had never left it.
  driver.Then([](DialogDriver& d) { d.Focus(kValue + 1); })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); })
      .Then([&](DialogDriver& d) {
        focusAfterRefusal = d.FocusId();
        a.valid = true;
        d.Tap(ID_WIZFINISH);
      });
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(focusAfterRefusal, kValue);
  // The refused Finish validates and writes nothing; the second one validates again and then
  // writes once.
  EXPECT_THAT(log, ElementsAre("a validate", "a validate", "a apply"));
}

TEST_F(PropertySheetBaseTest, OkWritesThePagesOnThePathOncePerPageMade) {
  std::vector<std::string> log;
  CKARTDBPropertySheet sheet(0, nullptr, false, nullptr);
  TestPage a("a", sheet, log), b("b", sheet, log), c("c", sheet, log);
  for (TestPage* p : {&a, &b, &c}) sheet.AddPage(p);
  DialogDriver driver;
  // Index 1 is b, so the switch leaves a and validates it; OK then validates b, the page showing.
  driver.Then([&](DialogDriver&) { sheet.SetActivePage(1); }).Then([](DialogDriver& d) { d.Tap(IDOK); });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // Two pages were made and both are on the path, so OK runs two rounds of two writes, four in
  // all. An ApplyToRecord override must therefore give the same result when it runs twice.
  EXPECT_THAT(driver.errors(), ElementsAre());
  // The third page was never shown: never asked, never written.
  EXPECT_THAT(log, ElementsAre("a validate", "b validate", "a apply", "b apply", "a apply", "b apply"));
}

TEST_F(PropertySheetBaseTest, AWizardWritesOnlyThePagesOnThePathAtFinish) {
  std::vector<std::string> log;
  CKARTDBPropertySheet sheet(0, nullptr, false, nullptr);
  sheet.SetWizardMode();
  TestPage a("a", sheet, log), b("b", sheet, log), c("c", sheet, log);
  for (TestPage* p : {&a, &b, &c}) sheet.AddPage(p);
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZBACK); })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZBACK); })
      .Then([&](DialogDriver&) { sheet.SetWizardButtons(PSWIZB_NEXT | PSWIZB_FINISH); })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // b and c were both shown, but going back took them off the path, so neither is written. The two
  // Back steps log nothing, and the second "a validate" comes from Finish.
  EXPECT_THAT(log, ElementsAre("a validate", "b validate", "a validate", "a apply"));
}

TEST_F(PropertySheetBaseTest, AReadOnlySheetNeverChecksNorWritesAndSaysSoInItsTitle) {
  std::vector<std::string> log;
  CKARTDBPropertySheet sheet(0, nullptr, nullptr, true);
  sheet.SetTitle(CString(u"Ellipsoid"));
  TestPage a("a", sheet, log), b("b", sheet, log);
  // Both pages would refuse if asked, so reaching the second page and closing with OK already
  // shows that no check ran.
  a.valid = b.valid = false;
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  CString title;
  // Starts as true so that the check below fails if the step never runs.
  bool hasCloseBox = true;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          title = CWnd::FromHandle(d.Dialog())->GetWindowText();
          hasCloseBox = (::GetWindowLong(d.Dialog(), GWL_STYLE) & WS_SYSMENU) != 0;
          sheet.SetActivePage(1);
        })
      .Then([](DialogDriver& d) { d.Tap(IDOK); });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(title, u"Ellipsoid    [Read Only]");
  EXPECT_FALSE(hasCloseBox);
  EXPECT_THAT(log, ElementsAre());
}

TEST_F(PropertySheetBaseTest, FirstAndLastPage) {
  std::vector<std::string> log;
  CKARTDBPropertySheet sheet(0, nullptr, false, nullptr);
  // An empty sheet answers null for both ends, so callers have to test the result. Neither call
  // needs the dialog to be open.
  EXPECT_EQ(sheet.GetFirstPage(), nullptr);
  EXPECT_EQ(sheet.GetLastPage(), nullptr);
  TestPage a("a", sheet, log), b("b", sheet, log);
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  EXPECT_EQ(sheet.GetFirstPage(), &a);
  EXPECT_EQ(sheet.GetLastPage(), &b);
}

}  // namespace
}  // namespace kartdb_editor_test
