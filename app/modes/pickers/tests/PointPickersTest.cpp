/*
 * Runs the point, control-point and line pickers over the global map, using a FakePickSource in
 * place of a real job. Steps tap the plan, type names or open the list, then compare the picker's
 * choice with its edit box, its OK key and the map's target or drawn objects. TapMap resets the
 * plan view before it taps, so world positions in the steps do not depend on earlier zooming or
 * centring. Map state is read inside a step, while the dialog that set it is still open.
 */
#include "app/modes/pickers/PointPickers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapServices.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::FakePickSource;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;

using RootServices = marvek::testing::DataRootServices;

// The control-point picker with an action that counts.
class CountingCtrlPtDlg : public CFSSelectCtrlPtDlg {
 public:
  using CFSSelectCtrlPtDlg::CFSSelectCtrlPtDlg;
  void OnActionKey() override { ++actions; }
  int actions = 0;
};

bool OkKeyShown(CFSDialog& dialog) {
  // A dialog without a key bar counts as not showing the key.
  CKeyBar* keys = dialog.GetKeyBar();
  return keys && keys->IsOkKeyShown();
}

class PointPickersTest : public marvek::testing::DialogTest {
 protected:
  PointPickersTest() : root(marvek::testing::MakeTempSubdir("pickers-root")), services(root) {
    p1 = source.AddJobPoint(u"CP1", CLocation(10.0, 10.0, 5.0));
    p2 = source.AddJobPoint(u"CP2", CLocation(40.0, 10.0, 6.0));
  }

  // A stylus tap on the plan control at a world position, a second after anything before it;
  // the plan shows -10 to 50 on both axes.
  void TapMap(DialogDriver& d, double x, double y) {
    CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
    view.SetMirrorX(false);
    view.SetMirrorY(false);
    Extents2D box;
    box.Set(50.0, -10.0, -10.0, 50.0);
    // The zoom has to come before WorldToScreen, since the pixel is worked out from the view as it
    // then stands.
    GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
    clock.Advance(1000);
    const POINT pixel = view.WorldToScreen(x, y);
    d.TapAt(d.Control(CFSMapDlg::kPlanControlId), pixel.x, pixel.y);
    d.Pump();
  }

  // Runs the dialog with the steps and answers what it ended with.
  INT_PTR Run(CFSDialog& dialog, std::vector<DialogDriver::Step> steps) {
    for (auto& step : steps) driver.Then(std::move(step));
    return RunDialog(dialog);
  }

  // Members are built in the order they are declared, and services takes root in its constructor,
  // so root has to stay above it.
  fs::path root;
  RootServices services;
  marvek::testing::FakeMapHooks hooks;
  FakePickSource source;
  CFSPointRecord* p1;
  CFSPointRecord* p2;
};

// ---------------------------------------------------------------------------------------------
// Point picker

TEST_F(PointPickersTest, ATapChoosesThePointTheMapFindsAndATapOnNothingClears) {
  CFSSelectPointDlg dialog(-1, nullptr, &source);
  bool okShown = true;
  CLocation target;
  const INT_PTR result = Run(dialog, {
      [&](DialogDriver& d) {
        okShown = OkKeyShown(dialog);
        // The tap is about 1.1 units from CP1 and about 29 from CP2.
        TapMap(d, 11.0, 10.5);
        // Taken while the dialog is open, because closing it clears the target. The expected value
        // is the point's own position, 10 and 10, not the tapped 11 and 10.5.
        target = GetGlobalMap().GetTargetPosition();
        EXPECT_EQ(dialog.GetSelectBar().m_editBox.GetText(), u"CP1");
        EXPECT_TRUE(OkKeyShown(dialog));
        // About 21 units from both points, too far for the map to find either, so the earlier
        // choice is dropped and the OK key goes with it.
        TapMap(d, 25.0, 25.0);
        EXPECT_EQ(dialog.GetSelectedPoint(), nullptr);
        EXPECT_FALSE(OkKeyShown(dialog));
        d.Press(VK_RETURN);  // no point: the dialog stays
      },
      [&](DialogDriver& d) {
        TapMap(d, 40.5, 9.0);
        d.Press(VK_RETURN);
      },
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(okShown) << "nothing chosen when it opens";
  EXPECT_EQ(target.x, 10.0);
  EXPECT_EQ(target.y, 10.0);
  EXPECT_EQ(dialog.GetSelectedPoint(), p2);
  EXPECT_FALSE(GetGlobalMap().GetTargetPosition().IsValid()) << "the target goes with the dialog";
}

TEST_F(PointPickersTest, ATypedNameChoosesThePointLetterCaseAsideAndCentresIt) {
  CFSSelectPointDlg dialog(-1, nullptr, &source);
  CLocation centre;
  const INT_PTR result = Run(dialog, {
      [&](DialogDriver& d) {
        dialog.GetSelectBar().m_editBox.SetText(u"cp2");
        // Stands for finishing the entry: SetText just fills the box, and this call looks the name
        // up and makes the choice.
        EXPECT_TRUE(dialog.GetSelectBar().ApplyTypedName());
        const CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
        // The middle of the visible window must be CP2's position. TapMap is not used in this
        // test, as it would reset the view and hide the centring.
        centre = CLocation((view.GetWindowMinX() + view.GetWindowMaxX()) / 2.0,
                           (view.GetWindowMinY() + view.GetWindowMaxY()) / 2.0);
        d.Press(VK_RETURN);
      },
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.GetSelectedPoint(), p2);
  EXPECT_NEAR(centre.x, 40.0, 1e-6);
  EXPECT_NEAR(centre.y, 10.0, 1e-6);
}

TEST_F(PointPickersTest, WhilePanningATapOnNothingKeepsTheChoice) {
  CFSSelectPointDlg dialog(-1, nullptr, &source);
  dialog.SetSelectedPoint(p1);
  Run(dialog, {
      [&](DialogDriver& d) {
        EXPECT_EQ(dialog.GetSelectBar().m_editBox.GetText(), u"CP1") << "a preselected point shows";
        // In pan mode a tap that finds nothing must not clear. The tap goes to the same empty
        // place that clears the choice in the first test.
        dialog.GetActiveControl()->OnPanMode();
        ASSERT_TRUE(dialog.GetActiveControl()->IsPanMode());
        TapMap(d, 25.0, 25.0);
        EXPECT_EQ(dialog.GetSelectedPoint(), p1);
        d.Press(VK_ESCAPE);
      },
  });
}

TEST_F(PointPickersTest, TheListOffersWhatTheMapShowsExceptToTheControlPointPicker) {
  source.pickableKinds = 0x07E;  // the display options hide control points
  source.listAnswers = {p2};
  CFSSelectPointDlg plain(-1, nullptr, &source);
  Run(plain, {
      [&](DialogDriver& d) {
        // SendMessage returns after the command has been handled, so the list's answer is already
        // the picker's choice when Enter is pressed.
        plain.SendMessage(WM_COMMAND, CFSSelectPointBar::kCmdList, 0);
        d.Press(VK_RETURN);
      },
  });
  EXPECT_EQ(plain.GetSelectedPoint(), p2);

  CountingCtrlPtDlg control(nullptr, &source);
  Run(control, {
      [&](DialogDriver& d) {
        control.SendMessage(WM_COMMAND, CFSSelectPointBar::kCmdList, 0);
        control.SendMessage(WM_COMMAND, CFSSelectCtrlPtDlg::kCmdAction, 0);
        d.Press(VK_ESCAPE);
      },
  });
  // The plain picker passes on the kinds the source reports as pickable. The control-point picker
  // asks for 0x181 although pickableKinds is still 0x07E, so hidden control points can still be
  // listed.
  EXPECT_THAT(source.listKinds, ElementsAre(0x07Eu, 0x181u));
  EXPECT_THAT(source.listTitles, ElementsAre(7335u, 7335u));
  EXPECT_EQ(control.actions, 1);
}

TEST_F(PointPickersTest, TheAlignmentScreensPickAPointThroughTheMapsHooks) {
  // The hooks take no source argument, so the picker they open uses the one set for the whole
  // program. The former source is put back at the end, before the fixture's own source is
  // destroyed.
  marvek::modes::CPickSource* before = marvek::modes::SetPickSource(&source);
  CMapAlignmentHooks alignmentHooks;
  CLocation picked;
  driver.Then([&](DialogDriver& d) {
    // FromHandlePermanent finds the existing window object for the handle and creates no temporary
    // one, so the cast shows that the hooks really opened a point picker. A failed assertion
    // leaves just this lambda, and the test still reaches the line that restores the source.
    auto* picker = dynamic_cast<CFSSelectPointDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(picker, nullptr);
    TapMap(d, 39.0, 11.0);
    d.Press(VK_RETURN);
  });
  EXPECT_TRUE(alignmentHooks.PickPoint(0x15E, picked));
  EXPECT_EQ(picked.x, 40.0);
  // The height arrives too, so the whole location of CP2 is handed over. A cancelled picker
  // returns false instead.
  EXPECT_EQ(picked.z, 6.0);
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_FALSE(alignmentHooks.PickPoint(0x15E, picked));
  marvek::modes::SetPickSource(before);
}

// ---------------------------------------------------------------------------------------------
// Line picker

TEST_F(PointPickersTest, UnnamedLinesAreListedByNumberAndTheChoiceIsDrawnRed) {
  std::vector<std::unique_ptr<CPolyRecord>> owned;
  CFSSelectPolyRecDlg::LineArray lines;
  for (const char16_t* name : {u"", u"Kerb", u""}) {
    owned.push_back(std::make_unique<CPolyRecord>());
    if (*name) owned.back()->SetName(name);
    owned.back()->AppendPosition(CLocation(0.0, 0.0));
    owned.back()->AppendPosition(CLocation(10.0, 0.0));
    // Three positions make two segments, which is why two red objects are expected for one chosen
    // line.
    owned.back()->AppendPosition(CLocation(10.0, 10.0));
    lines.Add(owned.back().get());
  }
  CFSSelectPolyRecDlg dialog(&lines, nullptr, &source);
  std::vector<CString> listed;
  int redLines = 0;
  const INT_PTR result = Run(dialog, {
      [&](DialogDriver&) {
        EXPECT_FALSE(OkKeyShown(dialog));
        // This call does not return until the list dialog has closed. The second step therefore
        // runs inside it, and the third runs in the picker again.
        dialog.SendMessage(WM_COMMAND, CFSSelectPointBar::kCmdList, 0);
      },
      [&](DialogDriver& d) {  // in the list's own loop
        auto* list = dynamic_cast<CFSListSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->m_entries.GetSize(); ++i) listed.push_back(list->m_entries[i]);
        ::SendMessage(d.Control(1081), LB_SETCURSEL, 2, 0);
        d.Press(VK_RETURN);
      },
      [&](DialogDriver& d) {
        const CMapObjectList& objects = dialog.GetPlanControl().GetObjects();
        // Both conditions count: 255 is pure red in a COLORREF, and the object must also be
        // flagged as selected.
        for (std::intptr_t i = 0; i < objects.GetSize(); ++i)
          if (objects[i]->color == 255u && objects[i]->selected) ++redLines;
        EXPECT_TRUE(OkKeyShown(dialog));
        d.Press(VK_RETURN);
      },
  });
  EXPECT_EQ(result, IDOK);
  CString first, second;
  first.Format(marvek::LoadResText(6306).c_str(), 1);
  // Numbers run over the unnamed lines alone: the third entry is unnamed number 2, not 3.
  second.Format(marvek::LoadResText(6306).c_str(), 2);
  EXPECT_THAT(listed, ElementsAre(first, u"Kerb", second));
  // Compared by pointer, because the first and third lines are both unnamed and a name could not
  // tell them apart.
  EXPECT_EQ(dialog.GetSelectedLine(), owned[2].get());
  EXPECT_EQ(redLines, 2);
}

TEST_F(PointPickersTest, ALineIsChosenByTapOrTypedNameAndATapOnNothingClears) {
  std::vector<std::unique_ptr<CPolyRecord>> owned;
  CFSSelectPolyRecDlg::LineArray lines;
  for (const char16_t* name : {u"Kerb", u"Fence"}) {
    owned.push_back(std::make_unique<CPolyRecord>());
    owned.back()->SetName(name);
    // The record has already been added, so the size is 1 for Kerb, which lies at y 0, and 2 for
    // Fence at y 20.
    const double y = owned.size() == 1 ? 0.0 : 20.0;
    owned.back()->AppendPosition(CLocation(0.0, y));
    owned.back()->AppendPosition(CLocation(10.0, y));
    lines.Add(owned.back().get());
  }
  CFSSelectPolyRecDlg dialog(&lines, nullptr, &source);
  Run(dialog, {
      [&](DialogDriver& d) {
        // One unit from Fence and 19 from Kerb. The later tap at (45, 30) is about 36 units from
        // the nearest end, so it finds no line.
        TapMap(d, 9.0, 19.0);
        EXPECT_EQ(dialog.GetSelectedLine(), owned[1].get());
        EXPECT_EQ(dialog.GetSelectBar().m_editBox.GetText(), u"Fence");
        TapMap(d, 45.0, 30.0);
        EXPECT_EQ(dialog.GetSelectedLine(), nullptr);
        dialog.GetSelectBar().m_editBox.SetText(u"KERB");
        EXPECT_TRUE(dialog.GetSelectBar().ApplyTypedName());
        EXPECT_EQ(dialog.GetSelectedLine(), owned[0].get());
        dialog.GetSelectBar().m_editBox.SetText(u"Wall");
        // A name that no line carries is reported as not applied.
        EXPECT_FALSE(dialog.GetSelectBar().ApplyTypedName());
        d.Press(VK_ESCAPE);
      },
  });
}

}  // namespace
