// The wizard driven through its pages: Next and Back with jumps by template id, pages that refuse
// to be left or entered, Finish committing every page that was shown, Cancel, the keys of the
// pages, and a page whose window cannot be made.

#include "app/ui/dialogs/Wizard.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/MainWindow.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;

// The wizard's frame and four pages, each with one edit.
constexpr char kLayoutRecords[] =
    "dialog\t423\t-\t0x80C80000\t0\t0\t318\t214\t0\n"
    "end\n"
    "dialog\t901\t-\t0x80C80000\t0\t0\t318\t214\t0\n"
    "control\t101\tEdit\t0x10810080\t10\t10\t120\t18\t0\n"
    "end\n"
    "dialog\t902\t-\t0x80C80000\t0\t0\t318\t214\t0\n"
    "control\t101\tEdit\t0x10810080\t10\t10\t120\t18\t0\n"
    "end\n"
    "dialog\t903\t-\t0x80C80000\t0\t0\t318\t214\t0\n"
    "control\t101\tEdit\t0x10810080\t10\t10\t120\t18\t0\n"
    "end\n"
    "dialog\t904\t-\t0x80C80000\t0\t0\t318\t214\t0\n"
    "control\t101\tEdit\t0x10810080\t10\t10\t120\t18\t0\n"
    "end\n";

// A page that writes each call it gets from the wizard into a log shared by all pages, so a test
// can check the order of calls across pages. The tests set loads, saves and nextId to make a page
// refuse or jump. The overrides for hiding and OK only log and do not call the base class, so a
// commit has no other effect on the page.
class Page : public CFSDialog {
 public:
  Page(UINT id, std::vector<std::string>& log) : CFSDialog(id), m_log(log) {}
  // Derived from the template id: 902 becomes p2.
  std::string Name() const { return "p" + std::to_string(m_templateId - 900); }
  // The sign in the log tells the direction of entry, plus for forward and minus for back.
  bool LoadData(bool forward) override {
    m_log.push_back(Name() + (forward ? " load+" : " load-"));
    return loads;
  }
  bool SaveData() override {
    m_log.push_back(Name() + " save");
    return saves;
  }
  // A page that jumps has to save itself before it names its target, and returns -1 when the save
  // is refused, which keeps the wizard on the page. With nextId at 0 the base class decides.
  int GetNextPageId() override { return nextId != 0 ? (SaveData() ? nextId : -1) : CFSDialog::GetNextPageId(); }
  void OnPageHidden() override { m_log.push_back(Name() + " hidden"); }
  void OnOK() override { m_log.push_back(Name() + " ok"); }

  bool loads = true;
  bool saves = true;
  int nextId = 0;

 private:
  std::vector<std::string>& m_log;
};

class WizardTest : public marvek::testing::DialogTest {
 protected:
  // The layouts must be installed before a dialog is opened, since the pages find their controls
  // there by template id. The fixture owns them and hands over only a raw pointer, so m_layouts
  // has to live as long as the dialogs.
  WizardTest() : m_layouts(marvek::testing::LanguageFileOf(kLayoutRecords)) {
    SetDialogResources(m_layouts.get());
    for (UINT id = 901; id <= 904; ++id) {
      pages.push_back(std::make_unique<Page>(id, log));
      // The order of these calls is the list order that Next, Back and Finish go by.
      wizard.AddPage(pages.back().get());
    }
  }
  // Runs before the members are destroyed, so the wizard, its pages and the layouts still exist
  // while the window system is reset.
  ~WizardTest() override { ResetWindowSystem(); }

  // Counts from 1, to match the names p1 to p4.
  Page& page(int n) { return *pages[static_cast<std::size_t>(n - 1)]; }
  std::string Current() const {
    // The cast holds because the fixture adds nothing but Page objects to this wizard.
    auto* p = static_cast<Page*>(wizard.GetCurrentPage());
    return p ? p->Name() : "none";
  }
  // Runs the wizard: `steps` is played once the first page shows; the log starts there.
  INT_PTR Run(std::function<void()> steps) {
    // Queued before the dialog starts, because RunDialog does not return until the wizard closes.
    // The steps must therefore end it themselves, by OnCancel or Finish.
    driver.Then([&, steps](DialogDriver&) {
      log.clear();
      steps();
    });
    return RunDialog(wizard);
  }

  // Declared before pages, so it is destroyed after the objects that refer to it.
  std::vector<std::string> log;
  CFSWizard wizard;
  std::vector<std::unique_ptr<Page>> pages;

 private:
  std::shared_ptr<const LanguageFile> m_layouts;
};

// Back follows the list, not the history: after a jump from page 1 to page 3 it shows page 2,
// which had not been visited. A back page id overrides that. At either end of the list, or when
// the target id belongs to no page, the wizard stays where it is.
TEST_F(WizardTest, NextAndBackWalkThePagesAndJumpByTemplateId) {
  struct Step {
    const char* action;  // "next" or "back"
    const char* shown;   // the current page afterwards
  };
  struct Case {
    const char* name;
    int jumpFrom, jumpTo;  // page 1..4 whose next page id names another page's template; 0 none
    int backFrom, backTo;  // page whose back page id names another page's template; 0 none
    std::vector<Step> steps;
  } cases[] = {
      {"in order", 0, 0, 0, 0, {{"next", "p2"}, {"next", "p3"}, {"next", "p4"}, {"next", "p4"}, {"back", "p3"}}},
      {"back on the first page stays", 0, 0, 0, 0, {{"back", "p1"}, {"next", "p2"}, {"back", "p1"}, {"back", "p1"}}},
      {"a jump skips pages; back goes to the one before in the list", 1, 3, 0, 0,
       {{"next", "p3"}, {"back", "p2"}, {"back", "p1"}}},
      {"a back page id is followed", 1, 4, 4, 1, {{"next", "p4"}, {"back", "p1"}}},
      {"a jump to a page that is not there stays", 2, 9, 0, 0, {{"next", "p2"}, {"next", "p2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own wizard and pages, so jump settings and windows from one case cannot
    // reach the next.
    CFSWizard w;
    std::vector<std::unique_ptr<Page>> ps;
    for (UINT id = 901; id <= 904; ++id) {
      ps.push_back(std::make_unique<Page>(id, log));
      w.AddPage(ps.back().get());
    }
    // Page numbers count from 1 and the vector from 0; the template id is 900 plus the page
    // number. A jump to 9 thus asks for 909, which no page has.
    if (c.jumpFrom) ps[c.jumpFrom - 1]->nextId = 900 + c.jumpTo;
    if (c.backFrom) ps[c.backFrom - 1]->m_backPageId = 900 + c.backTo;
    DialogDriver local;
    local.Then([&](DialogDriver&) {
      for (const Step& s : c.steps) {
        if (std::string(s.action) == "next")
          w.Next();
        else
          w.Back();
        auto* current = static_cast<Page*>(w.GetCurrentPage());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->Name(), s.shown) << s.action;
        EXPECT_TRUE(::IsWindowVisible(current->GetSafeHwnd()));
        // A page that has not been shown may have no window yet, so only existing windows are
        // checked.
        for (auto& p : ps)
          if (p.get() != current && p->GetSafeHwnd()) {
            EXPECT_FALSE(::IsWindowVisible(p->GetSafeHwnd())) << p->Name();
          }
      }
      w.OnCancel();
    });
    EXPECT_EQ(w.DoModal(), IDCANCEL);
    EXPECT_TRUE(local.errors().empty());
  }
}

TEST_F(WizardTest, LeavingForwardSavesLeavingBackDoesNotAndEveryShowLoads) {
  EXPECT_EQ(Run([&] {
              wizard.Next();
              wizard.Back();
              wizard.OnCancel();
            }),
            IDCANCEL);
  // The page being left is hidden before the next one loads. The step back has no "p2 save", so
  // going back does not save the page being left.
  EXPECT_THAT(log, ElementsAre("p1 save", "p1 hidden", "p2 load+", "p2 hidden", "p1 load-"));
}

// The two refusals come at different points. A failed save stops the wizard before page 2 is
// hidden; a failed load comes after that, which is why page 2 can be current and yet have been
// hidden.
TEST_F(WizardTest, PagesThatRefuseKeepTheWizardWhereItIs) {
  page(2).saves = false;
  page(3).loads = false;
  EXPECT_EQ(Run([&] {
              wizard.Next();
              EXPECT_EQ(Current(), "p2");
              wizard.Next();  // page 2's data does not save
              EXPECT_EQ(Current(), "p2");
              page(2).saves = true;
              wizard.Next();  // page 3 refuses to load: page 2 stays current but was hidden
              EXPECT_EQ(Current(), "p2");
              EXPECT_FALSE(::IsWindowVisible(page(3).GetSafeHwnd()));
              wizard.OnCancel();
            }),
            IDCANCEL);
}

TEST_F(WizardTest, FinishCommitsEveryShownPageInListOrder) {
  // The walk is page 1, 3, 4, back to 3, then 4 again, so Finish is called on page 4.
  page(1).nextId = 903;  // page 2 is never shown
  EXPECT_EQ(Run([&] {
              wizard.Next();
              wizard.Next();
              wizard.Back();  // page 4 was shown and left by Back: it is committed too
              wizard.Next();
              // Drops the entries of the walk, leaving only what Finish does.
              log.clear();
              wizard.Finish();
            }),
            IDOK);
  // Finish saves and hides the current page first, then calls OnOK on the shown pages in list
  // order. There is no "p2 ok", because page 2 was skipped.
  EXPECT_THAT(log, ElementsAre("p4 save", "p4 hidden", "p1 ok", "p3 ok", "p4 ok"));
  EXPECT_EQ(page(2).GetSafeHwnd(), nullptr);
  for (int n : {1, 3, 4}) EXPECT_EQ(page(n).GetSafeHwnd(), nullptr) << "page windows go with the wizard's";
}

TEST_F(WizardTest, ARefusedFinishStaysAndCancelCommitsNothing) {
  page(1).saves = false;
  EXPECT_EQ(Run([&] {
              wizard.Finish();
              EXPECT_EQ(Current(), "p1");
              EXPECT_TRUE(::IsWindowVisible(page(1).GetSafeHwnd()));
              wizard.OnCancel();
            }),
            IDCANCEL);
  // The single entry shows that the refused save stopped Finish before the page was hidden and
  // before OnOK was called, and that Cancel added no call of its own.
  EXPECT_THAT(log, ElementsAre("p1 save"));
}

TEST_F(WizardTest, ThePagesSoftKeysDriveTheWizard) {
  // Enter on a page is Next, Esc on a later page is Back, Esc on the first page cancels.
  driver.Then([&](DialogDriver& d) {
          EXPECT_EQ(Current(), "p1");
          ::PostMessage(page(1).GetSafeHwnd(), WM_COMMAND, page(1).GetKeyBar()->m_pOkKey->m_commandId, 0);
          // The message was only posted, so it has to be pumped through before the next step looks
          // at the current page.
          d.Pump();
        })
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(Current(), "p2");
        ::PostMessage(page(2).GetSafeHwnd(), kMsgDialogKey, VK_ESCAPE, 0);
        d.Pump();
      })
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(Current(), "p1");
        ::PostMessage(page(1).GetSafeHwnd(), kMsgDialogKey, VK_ESCAPE, 0);
        d.Pump();
      });
  // Ends through the third step, where Esc on page 1 cancels. The dialog is run without the Run
  // helper, so the log also holds the first load.
  EXPECT_EQ(RunDialog(wizard), IDCANCEL);
  // The OK key of a page must move the wizard on without reaching the page's own OnOK, which is
  // kept for Finish.
  EXPECT_THAT(log, ::testing::Not(::testing::Contains("p1 ok")));
}

// No step is queued to close the wizard, so DoModal can return only because the failed page ends
// it.
TEST_F(WizardTest, APageWhoseWindowCannotBeMadeEndsTheWizard) {
  Page missing(999, log);  // no layout of that number
  CFSWizard w;
  w.AddPage(&missing);
  EXPECT_EQ(w.DoModal(), IDCANCEL);
}

TEST_F(WizardTest, PagesLieOverTheMainWindow) {
  CWnd main;
  marvek::ui::RegisterStandardControls();  // done by the first dialog, and this test may run alone
  // Asserted before the window is registered as the main window, so a failure here leaves no
  // global to undo.
  ASSERT_TRUE(main.CreateEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 240), nullptr, 0));
  SetMainWindow(main.GetSafeHwnd());
  EXPECT_EQ(Run([&] {
              CRect r, m;
              page(1).GetWindowRect(&r);
              main.GetWindowRect(&m);
              // Both rectangles are in screen coordinates, so equality covers position as well as
              // size.
              EXPECT_EQ(r, m);
              wizard.OnCancel();
            }),
            IDCANCEL);
  // Clears the global handle before main is destroyed at the end of the test.
  SetMainWindow(nullptr);
}

TEST_F(WizardTest, WizardPageScreenshot) {
  // Set before the wizard opens, so the page is laid out and drawn with this setting from the
  // start.
  SetTestFontMode(false);
  page(2).SetTitle(u"Wizard page");
  EXPECT_EQ(Run([&] {
              wizard.Next();
              // Lets pending messages, painting among them, be handled before the picture is
              // taken.
              driver.Pump();
              const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
              // Without the environment variable the picture goes to the test's temporary
              // directory, so the test needs no setup.
              const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "wizard-page.png";
              CRect r;
              page(2).GetWindowRect(&r);
              EXPECT_EQ(r.Width(), 320);
              EXPECT_EQ(r.Height(), 240);
              EXPECT_TRUE(driver.Screenshot(path));
              wizard.OnCancel();
            }),
            IDCANCEL);
}

}  // namespace
}  // namespace marvek::ui::testing
