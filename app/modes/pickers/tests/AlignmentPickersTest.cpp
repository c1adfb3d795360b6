// The alignment picker over a real job and the line-segment dialog over a fake pick source, driven
// by stylus taps on the plan.

#include "app/modes/pickers/AlignmentPickers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/modes/pickers/PickLists.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/core/files/Paths.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;

using RootServices = marvek::testing::WideViewRootServices;

// The fixture gives a test a new job with a Survey layer, puts the display and stakeout settings
// into a known state and turns world positions into stylus taps on the plan. A test queues its
// steps on the driver and then calls RunDialog, which returns once a step has closed the dialog.
// When a step opens another dialog, the next queued step runs inside that one, so the Then calls
// must follow the order in which the dialogs open. The settings are globals that outlive a test;
// the private members hold their earlier values for TearDown.
class AlignmentPickersTest : public marvek::testing::DialogTest {
 protected:
  // A failed ASSERT here skips the test body, which could do nothing without the job and its
  // layer; TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(doc.CreateJob(marvek::PathToCString(marvek::testing::MakeTempSubdir("align-pick") / "internal.fsj")));
    ASSERT_TRUE(doc.FindOrAddLayer(CString(u"Survey"), layer, true));
    gSite.Display.DrawSurveyData = gSite.Display.DrawSurfaceData = true;
    // The tests that read a staking interval back expect this 5.0.
    gAllSites.Stakeout.DefaultLineStationInterval = 5.0;
  }
  void TearDown() override {
    // The drawings are released while the handler in m_files is still installed; the line after it
    // takes that handler away.
    CFSSiteData::DeleteDrawings(doc.GetDesignDrawings());
    // Null unless DesignDrawing was called, so tests without a design drawing leave the installed
    // handler alone. The old one must be back before m_files is destroyed with the fixture, or the
    // global would point at a dead object.
    if (m_drawingFilesBefore) marvek::SetDrawingFiles(m_drawingFilesBefore);
    gSite.Display.DrawForeground = m_foregroundShown;
    gSite.Display.DrawSurveyData = m_surveyShown;
    gSite.Display.DrawSurfaceData = m_surfaceShown;
    gAllSites.Stakeout.DefaultLineStationInterval = m_interval;
    // The whole group is put back at once, which covers the offsets and the start station that one
    // of the tests writes.
    gWorkOrder.Stakeout = m_stakeout;
  }

  // Points are stored at elevation 10 whatever the test is about. A refused point is reported with
  // EXPECT, since ASSERT cannot be used in a function that returns a value.
  CPointRecord* Point(const char16_t* name, double x, double y) {
    CPointRecord* point = doc.AddPoint(layer, CLocation(x, y, 10.0), CString(name), CString(u""));
    EXPECT_NE(point, nullptr);
    return point;
  }
  // A stored survey line through new points at the positions.
  CPolyRecord* Line(const char16_t* name, std::initializer_list<CLocation> vertices) {
    // The line belongs to the document. Its points are numbered after it, so "Kerb" with two
    // vertices creates Kerb1 and Kerb2; two lines of the same name in one test would ask for the
    // same point names. Only x and y of the given positions are used.
    CPolyRecord* line = doc.NewLine(kLinesSurvey);
    line->SetName(name);
    int n = 0;
    for (const CLocation& p : vertices) {
      CString pointName;
      pointName.Format(u"%s%d", name, ++n);
      EXPECT_TRUE(AppendPointToLine(Point(pointName, p.x, p.y), line, doc));
    }
    return line;
  }

  // A stylus tap on the plan at a world position; the plan shows -10 to 50 on both axes.
  void TapMap(DialogDriver& d, double x, double y) {
    // The view is set afresh for each tap, so a tap does not depend on how the dialog or an
    // earlier tap left the zoom. Mirroring is switched off first because the pixel is worked out
    // from this same view.
    CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
    view.SetMirrorX(false);
    view.SetMirrorY(false);
    Extents2D box;
    box.Set(50.0, -10.0, -10.0, 50.0);
    GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
    // Moves the test clock on, so that successive taps are apart in time.
    clock.Advance(1000);
    // The pixel has whole coordinates, so the position the dialog gets back can differ slightly
    // from x and y; tests should tap well within a tolerance, not at its edge.
    const POINT pixel = view.WorldToScreen(x, y);
    d.TapAt(d.Control(CFSMapDlg::kPlanControlId), pixel.x, pixel.y);
    d.Pump();
  }

  // A design drawing of the document with named polylines, shown on the map.
  CDxfFile& DesignDrawing() {
    // Only the first call swaps the handler. A second swap would save &m_files itself as the
    // earlier one and TearDown would then reinstall it.
    if (!m_drawingFilesBefore) m_drawingFilesBefore = marvek::SetDrawingFiles(&m_files);
    gSite.Display.DrawForeground = true;
    auto* drawing = new CDxfFile;
    // The document's list holds the bare pointer from here on, and TearDown releases it; the
    // returned reference is good until then.
    doc.GetDesignDrawings().Add(drawing);
    return *drawing;
  }
  static void AddPolyline(CDxfFile& drawing, const char16_t* name, std::vector<CLocation> vertices) {
    auto line = std::make_unique<CDxfPLine>();
    line->SetVertices(vertices);
    line->SetName(name);
    // The layer is looked up by name and added when missing, so the polylines of a drawing share
    // one DESIGN layer.
    line->SetLayer(drawing.FindOrAddLayer(CString(u"DESIGN")));
    drawing.ModelSpace().AddEntity(std::move(line));
  }

  // No alignment gives an empty name, which lets a test record "nothing chosen" in the same list
  // as the names of chosen lines.
  static CString NameOf(const CPolyAlignment* alignment) {
    CString name;
    if (alignment) alignment->GetName(name);
    return name;
  }

  // Declared ahead of the document, so the services and the map hooks are built before it and
  // destroyed after it.
  RootServices services{marvek::testing::MakeTempSubdir("align-root")};
  marvek::testing::FakeMapHooks hooks;
  CFSDocument doc;
  int32_t layer = -1;

 private:
  marvek::DxfDrawingFiles m_files;
  marvek::DrawingFiles* m_drawingFilesBefore = nullptr;
  // These initializers run when the fixture is constructed, before SetUp changes the settings;
  // assigning them in SetUp after its changes would save the wrong values.
  bool m_foregroundShown = gSite.Display.DrawForeground;
  bool m_surveyShown = gSite.Display.DrawSurveyData;
  bool m_surfaceShown = gSite.Display.DrawSurfaceData;
  double m_interval = gAllSites.Stakeout.DefaultLineStationInterval;
  decltype(gWorkOrder.Stakeout) m_stakeout = gWorkOrder.Stakeout;
};

// ---------------------------------------------------------------------------------------------
// The line-segment dialog

TEST_F(AlignmentPickersTest, TappingTheFirstPointAfterThreeClosesTheLineAtOnce) {
  // A, B and C are at least 20 m apart and the fake source finds a point within 2.4 m, so a tap
  // can reach one of them at most. The tap at (0.5, 0.5) is about 0.7 m from A, while (30, 30) is
  // some 14 m from C, the nearest.
  marvek::testing::FakePickSource source;
  source.AddJobPoint(u"A", CLocation(0, 0));
  source.AddJobPoint(u"B", CLocation(20, 0));
  source.AddJobPoint(u"C", CLocation(20, 20));
  CFSDefineLineSegDlg dialog(nullptr, &source);
  std::vector<std::size_t> counts;
  // Starts as true so that the EXPECT_FALSE below also shows that the step ran.
  bool removeBefore = true;
  driver.Then([&](DialogDriver& d) {
    removeBefore = dialog.IsRemoveLastEnabled();
    TapMap(d, 0.5, 0.5);
    TapMap(d, 30, 30);  // nothing to snap to
    // One point: the tap at (30, 30) added nothing.
    counts.push_back(dialog.GetPoints().size());
    TapMap(d, 20, 0.5);
    TapMap(d, 19.5, 20);
    TapMap(d, 20, 0);  // already in the line
    // Still three: the second tap on B neither adds it again nor closes the line, which only the
    // first point does.
    counts.push_back(dialog.GetPoints().size());
    TapMap(d, 0, 0);  // the first again: asked, Yes
  });
  driver.AnswerMessageBoxes({IDYES});
  // No step presses OK; the Yes to the question is what ends the dialog.
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_FALSE(removeBefore);
  EXPECT_THAT(counts, ElementsAre(1u, 3u));
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(6700)));
  EXPECT_TRUE(dialog.GetPoints().empty()) << "the points go with the window";
  ASSERT_NE(dialog.GetAlignment(), nullptr);
  ASSERT_NE(dialog.GetAlignment()->GetLine(), nullptr);
  // A, B, C and A again make the four vertices.
  EXPECT_EQ(dialog.GetAlignment()->GetLine()->GetVertexCount(), 4) << "the first point repeated";
  EXPECT_TRUE(dialog.GetAlignment()->IsClosed());
  EXPECT_EQ(dialog.GetAlignment()->GetStakingInterval(), 5.0);
}

TEST_F(AlignmentPickersTest, ALineNeedsTwoPointsAndRemoveAndClearTakeThemBack) {
  marvek::testing::FakePickSource source;
  source.AddJobPoint(u"A", CLocation(0, 0));
  source.AddJobPoint(u"B", CLocation(20, 0));
  CFSDefineLineSegDlg dialog(nullptr, &source);
  std::vector<std::size_t> counts;
  driver.Then([&](DialogDriver& d) {
    TapMap(d, 0, 0);
    // With a single point Return brings up message 6838 and leaves the dialog open, so the next
    // step goes on with A still in the line.
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    TapMap(d, 20, 0);
    dialog.SendMessage(WM_COMMAND, CFSDefineLineSegDlg::kCmdRemoveLast, 0);
    // A and B were in the line and B is taken back, which leaves 1. Remove stays enabled until the
    // line is empty.
    counts.push_back(dialog.GetPoints().size());
    EXPECT_TRUE(dialog.IsRemoveLastEnabled());
    dialog.SendMessage(WM_COMMAND, CFSDefineLineSegDlg::kCmdClear, 0);
    counts.push_back(dialog.GetPoints().size());
    EXPECT_FALSE(dialog.IsRemoveLastEnabled());
    d.Press(VK_ESCAPE);
  });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(6838)));
  EXPECT_THAT(counts, ElementsAre(1u, 0u));
  EXPECT_EQ(dialog.GetAlignment(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The alignment picker

TEST_F(AlignmentPickersTest, ATapTakesTheJobLineAndATapOnNothingClearsIt) {
  // The lines lie 30 m apart and are tapped half a metre off, so each tap can only mean one of
  // them. The tap at (40, 15) is 25 m from the nearest end of either.
  Line(u"Kerb", {{0, 0}, {20, 0}});
  Line(u"Wall", {{0, 30}, {20, 30}});
  CFSSelectAlignmentDlg dialog;
  std::vector<CString> names, boxes;
  driver.Then([&](DialogDriver& d) {
    TapMap(d, 10, 0.5);
    names.push_back(NameOf(dialog.GetAlignment()));
    boxes.push_back(dialog.GetSelectBar().m_editBox.GetText());
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_FALSE(dialog.GetAlignment()->GetStakeVertices()) << "tangent points off while picking";
    TapMap(d, 10, 29.5);
    names.push_back(NameOf(dialog.GetAlignment()));
    TapMap(d, 40, 15);
    names.push_back(NameOf(dialog.GetAlignment()));
    // The name box follows the choice: it showed Kerb after the first tap and is empty again once
    // the tap on nothing has dropped Wall.
    boxes.push_back(dialog.GetSelectBar().m_editBox.GetText());
    d.Press(VK_RETURN);  // no line: 5644
  });
  // The refused Return keeps the picker open, so a step of its own has to close it.
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(names, ElementsAre(u"Kerb", u"Wall", u""));
  EXPECT_THAT(boxes, ElementsAre(u"Kerb", u""));
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5644)));
}

TEST_F(AlignmentPickersTest, DesignLinesThatCannotBeToldApartAreOfferedInAMenu) {
  CDxfFile& drawing = DesignDrawing();
  // The two lines start 5 cm apart, so a tap at (10, 10) finds both and the picker has to ask.
  AddPolyline(drawing, u"North", {{10, 10}, {30, 10}});
  AddPolyline(drawing, u"East", {{10, 10.05}, {30, 30}});
  CFSSelectAlignmentDlg dialog;
  std::vector<CString> rows;
  CString chosen;
  driver.Then([&](DialogDriver& d) {
    // TapMap returns only after the menu has closed, because the menu runs its own loop inside the
    // tap. The second queued step cancels this first menu and the third answers the one opened by
    // the next tap.
    TapMap(d, 10, 10);  // the menu: cancelled
    EXPECT_EQ(dialog.GetAlignment(), nullptr);
    TapMap(d, 10, 10);
    chosen = NameOf(dialog.GetAlignment());
    d.Press(VK_ESCAPE);
  });
  driver.Then([&](DialogDriver& d) {
    auto* menu = dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(menu, nullptr);
    for (const auto& item : menu->Items()) rows.push_back(item.text);
    d.Press(VK_ESCAPE);
  });
  // Both rows carry the same text, so only their position tells the lines apart; the second is
  // East, the one added second.
  driver.Then([](DialogDriver& d) { d.Press('2'); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  ASSERT_EQ(rows.size(), 3u) << "the page's back item and the two lines";
  EXPECT_EQ(rows[1], LoadResString(6330));
  EXPECT_EQ(rows[2], LoadResString(6330));
  EXPECT_EQ(chosen, u"East");
}

TEST_F(AlignmentPickersTest, TheListOffersDesignLinesAndNamedJobLines) {
  CDxfFile& drawing = DesignDrawing();
  AddPolyline(drawing, u"North", {{10, 10}, {30, 10}});
  // A design line without a name, which must not appear among the rows.
  AddPolyline(drawing, u"", {{10, 20}, {30, 20}});
  Line(u"Kerb", {{0, 0}, {20, 0}});
  CFSSelectAlignmentDlg dialog;
  std::vector<std::pair<CString, CString>> rows;
  driver.Then([&](DialogDriver& d) {
    // Returns when the list has closed, so the Escape after it goes to the picker and not to the
    // list.
    dialog.SendMessage(WM_COMMAND, CFSSelectAlignBar::kCmdList, 0);
    d.Press(VK_ESCAPE);
  });
  driver.Then([&](DialogDriver& d) {
    auto* list = dynamic_cast<CFSLineSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(list, nullptr);
    std::vector<LineItemData*> items;
    list->m_list.GetAllItems(items);
    // The texts are copied because the checks run after the list dialog, and its items with it,
    // has closed.
    for (const LineItemData* item : items) rows.emplace_back(item->name, item->kind);
    list->m_list.SelectByNameAndKind(u"Kerb", LoadResString(7014));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(rows, ::testing::UnorderedElementsAre(std::make_pair(CString(u"North"), LoadResString(5498)),
                                                    std::make_pair(CString(u"Kerb"), LoadResString(7014))));
  // The line chosen in the list is taken at once and is still the picker's alignment after Escape.
  EXPECT_EQ(NameOf(dialog.GetAlignment()), u"Kerb");
  EXPECT_TRUE(dialog.IsChanged());
}

TEST_F(AlignmentPickersTest, ATypedNameNeedsALineAndReverseTwiceRestores) {
  // The ends differ in both x and y, so a reversed line shows in either coordinate: the start goes
  // from (0, 0) to (20, 10) and back.
  Line(u"Kerb", {{0, 0}, {20, 0}, {20, 10}});
  CFSSelectAlignmentDlg dialog;
  CLocation start, reversed, back;
  driver.Then([&](DialogDriver& d) {
    CString text(u"Fence");
    // No line is called Fence: the box rejects the text and shows message 5675 with the name in
    // it.
    EXPECT_FALSE(dialog.GetSelectBar().m_editBox.Validate(text, u"", TRUE));
    d.Pump();
  });
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([&](DialogDriver& d) {
    // Typed in capitals on purpose: the name is matched without regard to case.
    dialog.GetSelectBar().m_editBox.SetText(u"KERB");
    ASSERT_TRUE(dialog.GetSelectBar().ApplyTypedName());
    dialog.GetAlignment()->GetStartPoint(start);
    dialog.SendMessage(WM_COMMAND, CFSSelectAlignBar::kCmdReverse, 0);
    dialog.GetAlignment()->GetStartPoint(reversed);
    dialog.SendMessage(WM_COMMAND, CFSSelectAlignBar::kCmdReverse, 0);
    dialog.GetAlignment()->GetStartPoint(back);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  CString refused;
  refused.Format(marvek::LoadResText(5675).c_str(), u"Fence");
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(refused));
  EXPECT_EQ(start.x, 0.0);
  EXPECT_EQ(reversed.x, 20.0);
  EXPECT_EQ(reversed.y, 10.0);
  EXPECT_EQ(back.x, start.x);
  EXPECT_EQ(back.y, start.y);
}

TEST_F(AlignmentPickersTest, AnUnchangedLineWithAChosenSourceTakesTheRememberedOffsets) {
  CPolyRecord* line = Line(u"Kerb", {{0, 0}, {20, 0}});
  // Values unlike the usual zeros, so the checks can tell that they were carried over into the
  // alignment.
  gWorkOrder.Stakeout.HorzOffset = 1.5;
  gWorkOrder.Stakeout.VertOffset = -0.25;
  gWorkOrder.Stakeout.StartStation = 100.0;
  ZtRefPtr<CPolyAlignment> alignment = CFSSelectAlignmentDlg::FromLine(*line);
  // This mark is what separates this test from the next one; together with an unchanged line it
  // lets Return close the picker without asking.
  alignment->SetElevOptionsChosen(true);
  CFSSelectAlignmentDlg dialog(nullptr, true);
  dialog.m_askOnlyWhenChanged = true;
  dialog.SetAlignment(alignment.Get());
  // One step is enough. Had the question come up, nothing queued would answer it.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(dialog), IDOK) << "neither the question nor the options";
  // The picker works on the object it was given, so the offsets arrive in the caller's own
  // alignment.
  EXPECT_EQ(dialog.GetAlignment(), alignment.Get());
  EXPECT_EQ(alignment->GetHorizontalOffset(), 1.5);
  EXPECT_EQ(alignment->GetVerticalOffset(), -0.25);
  EXPECT_EQ(alignment->GetStartStation(), 100.0);
  EXPECT_EQ(alignment->GetStakingInterval(), 5.0);
}

TEST_F(AlignmentPickersTest, AnUnchangedLineWithoutAChosenSourceIsAsked) {
  CPolyRecord* line = Line(u"Kerb", {{0, 0}, {20, 0}});
  // The source of the elevations is not marked as chosen here, so Return opens the question
  // although the line is unchanged.
  ZtRefPtr<CPolyAlignment> alignment = CFSSelectAlignmentDlg::FromLine(*line);
  CFSSelectAlignmentDlg dialog;
  dialog.m_askOnlyWhenChanged = true;
  dialog.SetAlignment(alignment.Get());
  bool asked = false;
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([&](DialogDriver& d) {  // in the question's loop
    asked = dynamic_cast<CFSDetermineElevDlg*>(CWnd::FromHandlePermanent(d.Dialog())) != nullptr;
    d.Press(VK_ESCAPE);
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL) << "a cancelled question keeps the picker open";
  EXPECT_TRUE(asked);
  // The picker counts as changed after the cancelled question, even though no other line was
  // taken.
  EXPECT_TRUE(dialog.IsChanged());
}

// The question of the line's design elevation is titled with its caption, "Lines: design
// elevation" (a menu given no title text of its own kept an empty title bar).
TEST_F(AlignmentPickersTest, TheElevationQuestionIsTitledForTheLine) {
  CPolyRecord* line = Line(u"Kerb", {{0, 0}, {20, 0}});
  ZtRefPtr<CPolyAlignment> alignment = CFSSelectAlignmentDlg::FromLine(*line);
  CFSSelectAlignmentDlg dialog;
  dialog.SetAlignment(alignment.Get());
  CString title;
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([&](DialogDriver& d) {
    if (auto* question = dynamic_cast<CFSDetermineElevDlg*>(CWnd::FromHandlePermanent(d.Dialog())))
      title = question->GetWindowTextString();
    d.Press(VK_ESCAPE);
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  CString expected;
  expected.Format(marvek::LoadResText(15075).c_str(), LoadResString(5151).GetString());
  EXPECT_EQ(title, expected);
  // Guards the comparison above, which two empty texts would also pass.
  EXPECT_FALSE(title.IsEmpty());
}

// A working alignment without a line (a work order's that none was chosen for) is no choice: the
// OK key asks for a line, as with none at all.
TEST_F(AlignmentPickersTest, AWorkingAlignmentWithoutALineIsNoChoice) {
  ZtRefPtr<CPolyAlignment> empty(new CPolyAlignment);
  CFSSelectAlignmentDlg dialog(nullptr, true);
  dialog.SetAlignment(empty.Get());
  // Holds before the dialog has even been opened: SetAlignment itself turns an alignment without a
  // line into none.
  EXPECT_EQ(dialog.GetAlignment(), nullptr);
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5644)));
}

TEST_F(AlignmentPickersTest, AlignmentPickerScreenshots) {
  // The pictures are drawn with the test font mode off.
  marvek::ui::SetTestFontMode(false);
  Line(u"Kerb", {{0, 0}, {20, 0}, {30, 15}});
  Line(u"Wall", {{0, 30}, {20, 30}});
  // With the variable set the pictures go to that folder; otherwise they land in the test's
  // temporary one. The test only checks that they could be written, not what they show.
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const fs::path out = dir ? fs::path(dir) : marvek::testing::TempDir();
  CFSSelectAlignmentDlg dialog;
  driver.Then([&](DialogDriver& d) {
    TapMap(d, 10, 0.5);
    EXPECT_TRUE(d.Screenshot(out / "alignment-picker.png"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);

  marvek::testing::FakePickSource source;
  source.AddJobPoint(u"A", CLocation(0, 0));
  source.AddJobPoint(u"B", CLocation(20, 0));
  source.AddJobPoint(u"C", CLocation(30, 15));
  CFSDefineLineSegDlg define(nullptr, &source);
  driver.Then([&](DialogDriver& d) {
    TapMap(d, 0, 0);
    TapMap(d, 20, 0);
    TapMap(d, 30, 15);
    EXPECT_TRUE(d.Screenshot(out / "line-segment-picker.png"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(define), IDCANCEL);
}

}  // namespace
