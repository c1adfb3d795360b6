// The road creation wizard, headless over the engine: a new road without a profile stored with
// its roadway and the engine's settings, the pages' checks (no elements, a name without
// elements, the vertical alignment's ends against the horizontal one's, names the save page
// refuses, a road name in use, Next while a cell is edited), the questions on cancelling, an
// existing road getting a profile; screenshots of the pages and both views.

#include <gtest/gtest.h>

#include <cstdlib>
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/road/HalEntryList.h"
#include "app/road/tests/AlignmentTestSupport.h"
#include "app/ui/bars/KeyBar.h"
#include "app/road/RoadCreationWizard.h"
#include "app/road/ValEntryList.h"
#include "app/road/VexlibRoad.h"
#include "app/ui/dialogs/NameExchange.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;

namespace {

using marvek::road::testing::Element;
using marvek::road::testing::Shot;

// Drives the wizard's modal dialogs with steps queued before RunDialog starts. Each Then works on
// the dialog showing at that moment, and AnswerMessageBoxes covers the box raised by the step
// before it, so the queue has to follow the pages: horizontal, vertical, save, with a view dialog
// in between where one is opened. Afterwards the tests read the outcome back from the engine with
// GM_ calls and compare the message texts the driver kept. The engine context belongs to the
// fixture, while the road source, the azimuth unit and g_road are globals it puts back.
constexpr int kRoadName = 1000;

// Not owned. It stays null except in the test of an existing road, which points it at a local
// CVexlibRoad.
CVexlibRoad* g_road = nullptr;
// Installed once by the fixture's constructor; a test changes what it returns by setting g_road.
CVexlibRoad* TestRoad() { return g_road; }



// Null when another kind of dialog is showing, such as a view or the save page, so a null check
// also tells which step the wizard has reached. The horizontal and vertical pages share this
// class; IsHorizontal tells them apart.
CFSRoadAlignmentEditDlg* ShownPage(DialogDriver& d) {
  return dynamic_cast<CFSRoadAlignmentEditDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
}

// The engine's fourth and fifth coordinate-geometry settings.
std::pair<int, int> CogoSettings() {
  double first = 0;
  int s[7] = {};
  GM_GetCogoSettings(&first, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6]);
  // The double counts as the first setting, so s[0] is the second and s[2] and s[3] are the fourth
  // and fifth.
  return {s[2], s[3]};
}

class RoadCreationWizardTest : public marvek::testing::DialogTest {
 protected:
  // SetAlignmentRoadSource hands back the source it replaces, which is kept for the destructor.
  // The context is checked with EXPECT because GoogleTest's fatal assertions cannot be used in a
  // constructor.
  RoadCreationWizardTest() : m_azimuth(gSite.Units.Azimuth), m_source(SetAlignmentRoadSource(&TestRoad)) {
    EXPECT_TRUE(m_context.Create(5000));
  }
  // Runs even when a test stopped at a failed ASSERT, so g_road cannot keep pointing at a road
  // that was local to that test. The members are destroyed after this body, so the globals are
  // restored while the engine context still exists.
  ~RoadCreationWizardTest() override {
    g_road = nullptr;
    SetAlignmentRoadSource(m_source);
    gSite.Units.Azimuth = m_azimuth;
  }
  void Answer(int result) { driver.AnswerMessageBoxes({result}); }
  // Gives an empty string when no box has been shown, since back() on an empty list is undefined.
  CString LastBox() const { return driver.messageBoxTexts().empty() ? CString() : driver.messageBoxTexts().back(); }
  static CString Text(int id) { return LoadResString(static_cast<unsigned>(id)); }
  // The resource text must hold exactly one string placeholder, which value fills.
  static CString Formatted(int id, const char16_t* value) {
    CString text;
    text.Format(Text(id), value);
    return text;
  }

  CEngineContext m_context;
  marvek::testing::FakeMapHooks m_mapHooks;

 private:
  int m_azimuth;
  AlignmentRoadSource m_source;
};

TEST_F(RoadCreationWizardTest, ANewRoadWithoutProfileIsStoredWithItsRoadwayAndTheEnginesSettings) {
  // Both passes store into the same engine context, so each needs its own road and alignment name;
  // a second "North" would be refused as a name in use.
  for (int azimuth : {0, 1}) {
    SCOPED_TRACE(azimuth);
    gSite.Units.Azimuth = azimuth;
    const std::u16string name = azimuth == 0 ? u"North" : u"South";
    CFSRoadCreationWizard wizard;
    driver
        .Then([&](DialogDriver& d) {
          CFSRoadAlignmentEditDlg* page = ShownPage(d);
          ASSERT_NE(page, nullptr);
          auto& list = static_cast<CFSRoadHALEntryListCtrl&>(page->List());
          list.AppendElement(Element(kRowLine, {45.0, 100.0}));
          list.AppendElement(Element(kRowEntrySpiral, {kNullValue, 1, 100.0, 30.0}));
          // The new row's index is kept because the two Propagate calls below work from that row.
          const int arc = list.AppendElement(Element(kRowArc, {kNullValue, 1, 200.0, 60.0}));
          list.Propagate(arc, 2);
          list.Propagate(arc, 3);
          d.Focus(kViewAlignmentButton);  // (from the name field the focus would move on to the station)
          list.SetFocus();
          list.MoveToCell(list.GetRowCount() - 1, 0);  // the empty row's kind marked
          // Lets the queued messages through before the mark is checked.
          d.Pump();
          EXPECT_TRUE(list.IsMarked(list.GetRowCount() - 1, 0));
          ::SendMessage(page->GetSafeHwnd(), WM_COMMAND, kCmdAlignmentChanged, 0);
          EXPECT_EQ(d.Text(kEndStationControl), Text(7405) + u" " + FormatStation(190));
          ::SetWindowText(d.Control(kAlignmentNameControl), (name + u"H").c_str());
          if (azimuth == 0) { EXPECT_TRUE(d.Screenshot(Shot("road-wizard-horizontal.png"))); }
          d.Tap(kViewAlignmentButton);
        })
        .Then([&](DialogDriver& d) {
          auto* view = dynamic_cast<CFSViewRoadAlignmentDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
          ASSERT_NE(view, nullptr);
          // Only a lower bound, as the number of chords is not fixed here; the plan control must
          // then hold exactly as many objects as the view.
          EXPECT_GT(view->Objects().GetSize(), 4) << "the chords of the line, spiral and arc and their key points";
          d.Pump();
          EXPECT_EQ(view->GetPlanControl().GetObjects().GetSize(), view->Objects().GetSize());
          if (azimuth == 0) { EXPECT_TRUE(d.Screenshot(Shot("road-alignment-view-plan.png"))); }
          // Closes only the view. The horizontal page is current again, and the next step's Enter
          // moves on from it.
          d.Press(VK_ESCAPE);
        })
        .Then([](DialogDriver& d) { d.Press(VK_RETURN); })
        .Then([&](DialogDriver& d) {
          ASSERT_NE(ShownPage(d), nullptr);
          EXPECT_FALSE(ShownPage(d)->IsHorizontal());
          EXPECT_DOUBLE_EQ(GetStartStation(ShownPage(d)->List()), 0) << "the horizontal start";
          if (azimuth == 0) { EXPECT_TRUE(d.Screenshot(Shot("road-wizard-vertical.png"))); }
          d.Press(VK_RETURN);  // no name, no elements: no profile
        })
        .Then([&](DialogDriver& d) {
          EXPECT_EQ(d.Text(2834), CString((name + u"H").c_str()));
          // Without a profile this control shows a resource text; with one it shows the profile's
          // name, as the next test sees with "RV".
          EXPECT_EQ(d.Text(2835), Text(15419));
          d.Focus(kRoadName);
          d.Type(name);
          if (azimuth == 0) { EXPECT_TRUE(d.Screenshot(Shot("road-wizard-save.png"))); }
          d.Press(VK_RETURN);
        });
    ASSERT_EQ(RunDialog(wizard), IDOK);
    EXPECT_EQ(driver.messageBoxTexts().size(), 0u);
    ASSERT_GE(wizard.m_roadIndex, 0);
    int road = -1, found = 0;
    ASSERT_EQ(GM_FindNameRoad(CString(name.c_str()).ToUtf8().c_str(), &road, &found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(road, wizard.m_roadIndex);
    // The vertical index starts at 0, unlike the horizontal one, so the -1 expected below can only
    // have been written by the engine.
    int horizontal = -1, vertical = 0, v1 = 0, v2 = 0, v3 = 0;
    // Room for a name of 16 characters and its terminator, the same limit the save page enforces.
    char roadway[17] = {};
    ASSERT_EQ(GM_GetRoadway(road, 0, &horizontal, &vertical, &v1, &v2, &v3, roadway), 0);
    EXPECT_EQ(vertical, -1);
    EXPECT_EQ(CString::FromUtf8(roadway), CString(name.c_str()));
    // The fourth setting follows the azimuth unit, 0 giving 1 and 1 giving 2; the fifth is 1 in
    // both passes.
    EXPECT_EQ(CogoSettings(), std::make_pair(azimuth == 0 ? 1 : 2, 1));
  }
}

TEST_F(RoadCreationWizardTest, ThePagesRefuseWhatTheRoadCannotTake) {
  // "Taken" exists before the wizard runs, on an alignment of its own.
  const int alignment = marvek::designengine::testing::SaveAlignment("TakenH", 0, 0, 90, 0, {{0, 0, 1, 100}});
  int taken = -1, roadways = -1;
  ASSERT_EQ(GM_SaveRoad("Taken", "", alignment, &taken, &roadways), 0);
  CFSRoadCreationWizard wizard;
  // A lambda, so the list is looked up when a step runs and not when the steps are queued.
  auto vertical = [&]() -> CFSRoadVALEntryListCtrl& {
    return static_cast<CFSRoadVALEntryListCtrl&>(wizard.VerticalPage().List());
  };
  driver
      .Then([](DialogDriver& d) {
        d.Focus(kAlignmentNameControl);
        d.Type(u"RH");
        d.Press(VK_RETURN);
      })
      .AnswerMessageBoxes({IDOK})  // no elements
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(LastBox(), Text(15407));
        CFSRoadAlignmentEditDlg* page = ShownPage(d);
        ASSERT_NE(page, nullptr);
        page->List().AppendElement(Element(kRowLine, {90.0, 200.0}));
        page->List().SetFocus();
        page->List().MoveToCell(0, 1);  // the start station's editor
        ASSERT_NE(page->List().GetEditor(), nullptr);
        // This only fills the editor; the station is not committed yet. Once Next commits it, the
        // 200 long line runs from 100 to 300, the two stations the profile's ends are checked
        // against below.
        page->List().GetEditor()->SetWindowText(u"100");
        ::PostMessage(d.Dialog(), WM_COMMAND, kCmdNext, 0);  // the Next key: the edit is committed first
      })
      .Then([&](DialogDriver& d) {
        ASSERT_NE(ShownPage(d), nullptr);
        EXPECT_FALSE(ShownPage(d)->IsHorizontal()) << "moved on after the commit";
        EXPECT_DOUBLE_EQ(wizard.GetHorizontalStartStation(), 100);
        EXPECT_DOUBLE_EQ(GetStartStation(vertical()), 100) << "the vertical list starts there";
        d.Focus(kAlignmentNameControl);
        d.Type(u"RV");
        d.Press(VK_RETURN);
      })
      .AnswerMessageBoxes({IDOK})  // a name without elements
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(LastBox(), Text(15408));
        // Both ends are wrong at first, and the start is reported first. 99.994 is 0.006 away from
        // 100 and refused, while 99.996 further down is 0.004 away and passes, so the tolerance
        // lies between the two.
        SetStartStation(vertical(), 99.994);
        vertical().Row(0)->SetElevation(10);
        // Row 0 is already there as the profile's start, so only the end point is appended and
        // becomes row 1. 300.006 is 0.006 past the horizontal end.
        vertical().AppendElement(Element(kRowPoint, {300.006, 12.0}));
        d.Press(VK_RETURN);
      })
      .AnswerMessageBoxes({IDOK})
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(LastBox(), Formatted(15411, FormatStation(100).GetString()));
        SetStartStation(vertical(), 99.996);
        d.Press(VK_RETURN);
      })
      .AnswerMessageBoxes({IDOK})
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(LastBox(), Formatted(15412, FormatStation(300).GetString()));
        // Now 0.004 past 300, within the tolerance, so the Enter after the view is closed reaches
        // the save page.
        vertical().Row(1)->SetStation(300.004);
        d.Tap(kViewAlignmentButton);
      })
      .Then([](DialogDriver& d) {
        auto* view = dynamic_cast<CFSViewRoadAlignmentDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
        ASSERT_NE(view, nullptr);
        d.Pump();
        EXPECT_TRUE(d.Screenshot(Shot("road-alignment-view-profile.png")));
        d.Press(VK_ESCAPE);
      })
      .Then([](DialogDriver& d) { d.Press(VK_RETURN); })
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Text(2835), CString(u"RV"));
        ::SetWindowText(d.Control(kRoadName), u"ABCDEFGHIJKLMNOPQ");  // 17 characters
        d.Press(VK_RETURN);
      })
      .AnswerMessageBoxes({IDOK})
      .Then([&](DialogDriver& d) {
        // Looks only for the limit in the message, as 17 characters are one too many; the whole
        // text is added to the output on failure.
        EXPECT_EQ(LastBox().Find(u"16") >= 0, true) << LastBox().ToUtf8();
        ::SetWindowText(d.Control(kRoadName), u"Road#1");
        d.Press(VK_RETURN);
      })
      .AnswerMessageBoxes({IDOK})
      .Then([&](DialogDriver& d) {
        CString allowed;
        allowed.Format(Text(15274), AllowedNameCharsText().GetString());
        // The "#" is what the name is refused for, and the message lists the characters that are
        // allowed.
        EXPECT_EQ(LastBox(), allowed);
        ::SetWindowText(d.Control(kRoadName), u"Taken");
        d.Press(VK_RETURN);
      })
      .AnswerMessageBoxes({IDOK})
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(LastBox(), Formatted(15421, u"Taken"));
        ::SetWindowText(d.Control(kRoadName), u"Free");
        d.Press(VK_RETURN);
      });
  ASSERT_EQ(RunDialog(wizard), IDOK);
  // Shows that no queued step was left over, which would happen if a page had accepted something
  // too early and the wizard had closed.
  EXPECT_TRUE(driver.finished());
  int road = -1, found = 0, horizontal = -1, profile = -1, v1 = 0, v2 = 0, v3 = 0;
  char roadway[17] = {};
  ASSERT_EQ(GM_FindNameRoad("Free", &road, &found), 0);
  ASSERT_EQ(found, 1);
  ASSERT_EQ(GM_GetRoadway(road, 0, &horizontal, &profile, &v1, &v2, &v3, roadway), 0);
  // Looked up by name, apart from the roadway, so equal indexes show that the road really points
  // at the profile "RV".
  int keyed = -1;
  ASSERT_EQ(GM_GetValIndex("RV", &keyed), 0);
  EXPECT_EQ(profile, keyed);
}

TEST_F(RoadCreationWizardTest, OnlyTheHorizontalPageAsksBeforeTheWizardIsCancelled) {
  CFSRoadCreationWizard wizard;
  driver
      .Then([](DialogDriver& d) {
        ShownPage(d)->List().AppendElement(Element(kRowLine, {90.0, 50.0}));
        d.Focus(kAlignmentNameControl);
        d.Type(u"CH");
        d.Press(VK_RETURN);
      })
      .Then([](DialogDriver& d) {
        ASSERT_FALSE(ShownPage(d)->IsHorizontal());
        // Escape means Back here but Cancel on the horizontal page, so no answer is queued for
        // this press; a box would upset the steps that follow.
        d.Press(VK_ESCAPE);  // the vertical page's Back
      })
      .Then([](DialogDriver& d) {
        ASSERT_TRUE(ShownPage(d)->IsHorizontal()) << "back without a question";
        d.Press(VK_ESCAPE);
      })
      .AnswerMessageBoxes({IDNO})
      .Then([](DialogDriver& d) {
        ASSERT_NE(ShownPage(d), nullptr) << "No stays";
        d.Press(VK_ESCAPE);
      })
      .AnswerMessageBoxes({IDYES});
  EXPECT_EQ(RunDialog(wizard), IDCANCEL);
  // One box for No and one for Yes, both from the horizontal page; going back from the vertical
  // page added none.
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts()[0], Text(15406));
  int index = -1;
  // The lookup returns 0 on success, so any other value means that the engine has no alignment of
  // this name, although the horizontal page was left with Next.
  EXPECT_NE(GM_GetHalIndex("CH", &index), 0) << "nothing saved before Finish";
}

TEST_F(RoadCreationWizardTest, ARoadWithoutProfileGetsOneAndKeepsItsAlignment) {
  const int alignment = marvek::designengine::testing::SaveAlignment("BareH", 0, 0, 90, 0, {{0, 0, 1, 300}});
  int road = -1, roadways = -1, roadway = -1;
  ASSERT_EQ(GM_SaveRoad("Bare", "", alignment, &road, &roadways), 0);
  // The -1 after the alignment leaves the roadway without a profile, the same value the first test
  // reads back for a road stored without one.
  ASSERT_EQ(GM_SaveRoadway(road, -1, alignment, -1, "Bare", &roadway), 0);
  const CString design = CString::FromUtf8(marvek::testing::MakeTempSubdir("bare_road").string() + "/Bare/");
  ASSERT_TRUE(WriteRoadProjectAs(design, u"Bare"));
  CVexlibRoad opened;
  ASSERT_TRUE(opened.Open(design));
  // From here the wizard gets this road through TestRoad. The pointer is to a local, so it has to
  // be cleared before the road is closed.
  g_road = &opened;
  // Read from the opened road before the wizard runs, to be compared with the roadway's horizontal
  // index at the end.
  int before = -1;
  ASSERT_TRUE(opened.GetAlignmentHandle(before));
  CFSRoadCreationWizard wizard;
  // Selects the existing road. The wizard then shows its alignment and road names in disabled
  // fields, and only the profile's name can be typed.
  wizard.m_roadIndex = 0;
  driver
      .Then([](DialogDriver& d) {
        EXPECT_FALSE(d.Enabled(kAlignmentNameControl));
        EXPECT_EQ(d.Text(kAlignmentNameControl), CString(u"BareH"));
        d.Press(VK_RETURN);
      })
      .Then([](DialogDriver& d) {
        EXPECT_TRUE(d.Enabled(kAlignmentNameControl)) << "a road without profile may get one";
        CFSRoadAlignmentEditDlg* page = ShownPage(d);
        ASSERT_NE(page, nullptr);
        page->List().Row(0)->SetElevation(10);
        // Ends at 300, the length of the alignment saved above, so the check of the vertical ends
        // passes without a box.
        page->List().AppendElement(Element(kRowPoint, {300.0, 12.0}));
        d.Focus(kAlignmentNameControl);
        d.Type(u"BareV");
        d.Press(VK_RETURN);
      })
      .Then([](DialogDriver& d) {
        EXPECT_FALSE(d.Enabled(kRoadName));
        EXPECT_EQ(d.Text(kRoadName), CString(u"Bare"));
        d.Press(VK_RETURN);
      });
  ASSERT_EQ(RunDialog(wizard), IDOK);
  EXPECT_EQ(driver.messageBoxTexts().size(), 0u);
  EXPECT_EQ(wizard.m_roadIndex, 0);
  int horizontal = -1, profile = -1, v1 = 0, v2 = 0, v3 = 0, keyed = -1;
  char name[17] = {};
  ASSERT_EQ(GM_GetRoadway(0, 0, &horizontal, &profile, &v1, &v2, &v3, name), 0);
  ASSERT_EQ(GM_GetValIndex("BareV", &keyed), 0);
  EXPECT_EQ(profile, keyed);
  EXPECT_EQ(horizontal, before) << "the alignment replaced in place: the road not re-pointed";
  int count = 0;
  GM_GetNumberRoad(&count);
  // Still one road: the profile went into the existing road and no second one was added.
  EXPECT_EQ(count, 1);
  // Cleared before Close, so the source cannot hand out a closed road.
  g_road = nullptr;
  opened.Close();
}

TEST_F(RoadCreationWizardTest, SavesRefusedAtTheEnginesLimitKeepTheWizardOnItsPage) {
  // The records that fill the engine, newest last, kept so that release can make room again in
  // exact amounts.
  std::vector<int> filler;
  auto fill = [&] {
    // Polylines count toward the limit of the objects alignments are saved as.
    const double pairs[] = {0, 0, 1, 1};
    // Normally ends at the first record the engine refuses, when no room is left; the count only
    // keeps the loop finite.
    for (int i = 0; i < 200000; ++i) {
      int record = 0;
      if (GM_NewPlineRec(0, 0, 2, pairs, &record) != 0) return;
      filler.push_back(record);
    }
  };
  auto release = [&](std::size_t count) {
    // Deletes from the back and stops early when nothing is left, so a count that is too large
    // does no harm.
    for (; count > 0 && !filler.empty(); --count) {
      GM_DeleteRecs(1, &filler.back());
      filler.pop_back();
    }
  };
  CFSRoadCreationWizard wizard;
  driver
      .Then([](DialogDriver& d) {
        ShownPage(d)->List().AppendElement(Element(kRowLine, {90.0, 100.0}));
        d.Focus(kAlignmentNameControl);
        d.Type(u"FH");
        d.Press(VK_RETURN);
      })
      .Then([](DialogDriver& d) {
        CFSRoadAlignmentEditDlg* page = ShownPage(d);
        page->List().Row(0)->SetElevation(10);
        page->List().AppendElement(Element(kRowPoint, {100.0, 11.0}));
        d.Focus(kAlignmentNameControl);
        d.Type(u"FV");
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) {
        d.Focus(kRoadName);
        d.Type(u"Full");
        // Filled only now, right before Enter, so the first save the wizard tries is the one
        // refused.
        fill();
        d.Press(VK_RETURN);
      })
      .AnswerMessageBoxes({IDOK})
      .Then([&](DialogDriver& d) {
        // Only the beginning is compared, as the message may go on after the resource text.
        EXPECT_TRUE(LastBox().ToUtf8().starts_with(Text(15422).ToUtf8())) << LastBox().ToUtf8();
        EXPECT_EQ(d.Text(kRoadName), CString(u"Full")) << "still the save page";
        release(1);  // room for the horizontal alignment only
        d.Press(VK_RETURN);
      })
      .AnswerMessageBoxes({IDOK})
      .Then([&](DialogDriver& d) {
        // The one freed place went to the horizontal alignment, so this time the profile is
        // refused, with a different message.
        EXPECT_TRUE(LastBox().ToUtf8().starts_with(Text(15423).ToUtf8())) << LastBox().ToUtf8();
        // The size is passed by value, so it does not shrink with the vector while release empties
        // it.
        release(filler.size());
        d.Press(VK_RETURN);  // the horizontal alignment saved before is replaced, not saved twice
      });
  EXPECT_EQ(RunDialog(wizard), IDOK);
  // One box for each refused save; the third Enter went through without any.
  EXPECT_EQ(driver.messageBoxTexts().size(), 2u);
  int road = -1, found = 0;
  ASSERT_EQ(GM_FindNameRoad("Full", &road, &found), 0);
  EXPECT_EQ(found, 1);
  int horizontal = -1, profile = -1, v1 = 0, v2 = 0, v3 = 0, keyed = -1;
  char name[17] = {};
  ASSERT_EQ(GM_GetRoadway(road, 0, &horizontal, &profile, &v1, &v2, &v3, name), 0);
  ASSERT_EQ(GM_GetHalIndex("FH", &keyed), 0);
  // The road must point at the alignment that "FH" names now, after it was saved once before the
  // refusal and again at the end.
  EXPECT_EQ(horizontal, keyed);
}

}  // namespace
