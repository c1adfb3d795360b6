// The select modes over a real job and design drawing: what a tap on lines picks, the typed name,
// reversing the working alignment taken from the measure mode, the OK key of the two line modes,
// the point pick and a road design without roads.

#include "app/fieldwork/SelectModes.h"

#include <gmock/gmock.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/fieldwork/WorkingAlignment.h"
#include "app/gnss/PositionService.h"
#include "app/fieldwork/tests/FieldWorkTestSupport.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/PositionService.h"
#include "app/modes/framework/BlankModes.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/modes/pickers/PickLists.h"
#include "app/modes/pickers/PickSource.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/view/MapObjects.h"
#include "app/view/ViewTransform.h"
#include "app/sitedata/document/DrawingFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/core/files/Paths.h"

namespace marvek::fieldwork::testing {
namespace {

using namespace marvek::modes;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;

using RootServices = marvek::testing::WideViewRootServices;

// A mode that ended as the case says, with the id of the mode left.
class LeftMode : public CFSBlankMode {
 public:
  // Stands in for the mode left before when it is passed to Enter. The flag is inherited, so it is
  // assigned in the body and not in the initializer list.
  explicit LeftMode(int id, bool cancelled = false) : m_id(id) { m_cancelled = cancelled; }
  int GetModeId() override { return m_id; }

 private:
  int m_id;
};

// A job with survey lines and a design drawing of named polylines, the plan showing -10 to 50.
class SelectModesTest : public marvek::testing::DialogTest {
 protected:
  // Much of what is set here is global: display settings, drawing files, the plan view and the
  // mode bars. TearDown puts back what later tests would otherwise inherit, apart from the view.
  void SetUp() override {
    ASSERT_TRUE(doc.CreateJob(PathToCString(marvek::testing::MakeTempSubdir("select-modes") / "internal.fsj")));
    ASSERT_TRUE(doc.FindOrAddLayer(CString(u"Survey"), layer, true));
    gSite.Display.DrawSurveyData = gSite.Display.DrawSurfaceData = true;
    gSite.Display.DrawForeground = true;
    m_drawingFilesBefore = marvek::SetDrawingFiles(&m_files);
    CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
    view.SetMirrorX(false);
    view.SetMirrorY(false);
    // 300 pixels over 60 m: the 24-pixel tolerance is 4.8 m.
    view.SetWindow(-10.0, 50.0, -10.0, 50.0, false, RECT{0, 0, 300, 300});
    RegisterModeBars();
  }
  // The drawings are deleted while m_files is still installed. The previous drawing files must be
  // back before the fixture goes, because m_files is a member and the global pointer to it would
  // dangle.
  void TearDown() override {
    UnregisterModeBars();
    CFSSiteData::DeleteDrawings(doc.GetDesignDrawings());
    marvek::SetDrawingFiles(m_drawingFilesBefore);
    gSite.Display = m_display;
    SetCurrentAlignment(nullptr);
  }

  // Points are numbered from 1 after the line, so Kerb gets Kerb1 and Kerb2. Only x and y of the
  // vertices are used, and each point lies at elevation 10.
  CPolyRecord* Line(const char16_t* name, const std::vector<CLocation>& vertices) {
    CPolyRecord* line = doc.NewLine(kLinesSurvey);
    line->SetName(name);
    int n = 0;
    for (const CLocation& p : vertices) {
      CString pointName;
      pointName.Format(u"%s%d", name, ++n);
      EXPECT_TRUE(AppendPointToLine(doc.AddPoint(layer, CLocation(p.x, p.y, 10.0), pointName, CString()), line, doc));
    }
    return line;
  }
  // The first call creates the one drawing, later calls return it, so the polylines of a test all
  // end up in the same file. TearDown deletes it.
  CDxfFile& Drawing() {
    if (doc.GetDesignDrawings().GetSize() == 0) doc.GetDesignDrawings().Add(new CDxfFile);
    return *doc.GetDesignDrawings()[0];
  }
  // The vertices, name and layer are set before the move, since the pointer is empty once the
  // model space has taken the line.
  void Polyline(const char16_t* name, std::vector<CLocation> vertices) {
    auto line = std::make_unique<CDxfPLine>();
    line->SetVertices(vertices);
    line->SetName(name);
    line->SetLayer(Drawing().FindOrAddLayer(CString(u"DESIGN")));
    Drawing().ModelSpace().AddEntity(std::move(line));
  }
  // A missing line gives an empty name, so a test can compare names without checking for null
  // first.
  static CString NameOf(const CPolyAlignment* alignment) {
    CString name;
    if (alignment) alignment->GetName(name);
    return name;
  }
  // Enters the mode as if no other mode had been left. A failed ASSERT here ends only this helper,
  // not the test that called it.
  template <class Mode>
  void Start(Mode& mode) {
    mode.m_host = host.Table();
    ASSERT_TRUE(mode.Create());
    ASSERT_TRUE(mode.Enter(nullptr));
  }

  // Declared first, so the services exist before the document is constructed and are destroyed
  // after it.
  RootServices services{marvek::testing::MakeTempSubdir("select-root")};
  marvek::testing::FakeMapHooks hooks;
  CFSDocument doc;
  int32_t layer = -1;
  PostingHost host;

 private:
  marvek::DxfDrawingFiles m_files;
  marvek::DrawingFiles* m_drawingFilesBefore = nullptr;
  // Copied when the fixture is constructed, which is before SetUp switches the display flags.
  decltype(gSite.Display) m_display = gSite.Display;
};

TEST_F(SelectModesTest, ATapTakesOneHitAtOnceThenTheNearestVertexThenTheNearestLine) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char16_t*, std::vector<CLocation>>> design, job;
    CLocation tap;
    const char16_t* picked;
    int dxfType;
  };
  // In the third case the tap lies 0.1 m from both lines and about 0.22 m from the end of each,
  // and the design line is expected. In the fourth the vertices are about 10 m away, beyond the
  // 4.8 m tolerance, so the line distances decide: 0.1 m to Wall against 0.5 m to Kerb.
  const Case cases[] = {
      {"one job line", {}, {{u"Kerb", {{0, 0}, {20, 0}}}}, {10, 0.3}, u"Kerb", kAlignmentFromLine},
      {"one design line", {{u"North", {{0, 10}, {20, 10}}}}, {}, {10, 10.3}, u"North", kAlignmentFromDxfPolyline},
      {"a design and a job line: the vertex decides",
       {{u"North", {{0, 0.2}, {20, 0.2}}}},
       {{u"Kerb", {{0, 0}, {20, 0}}}},
       {19.8, 0.1},
       u"North",
       kAlignmentFromDxfPolyline},
      {"two job lines: the nearer",
       {},
       {{u"Kerb", {{0, 0}, {20, 0}}}, {u"Wall", {{0, 0.6}, {20, 0.6}}}},
       {10, 0.5},
       u"Wall",
       kAlignmentFromLine},
  };
  // Each case far from the others.
  double shift = 0.0;
  // The lines of earlier cases stay in the job and the drawing. Moving each case 200 m further
  // east keeps them far outside the tolerance of the current tap.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shift += 200.0;
    auto at = [&](CLocation p) { return CLocation(p.x + shift, p.y); };
    for (const auto& [name, vertices] : c.design) {
      std::vector<CLocation> shifted;
      for (const CLocation& p : vertices) shifted.push_back(at(p));
      Polyline(name, shifted);
    }
    for (const auto& [name, vertices] : c.job) {
      std::vector<CLocation> shifted;
      for (const CLocation& p : vertices) shifted.push_back(at(p));
      Line(name, shifted);
    }
    CFSSelectNonNullLineMode mode;
    Start(mode);
    mode.SelectLineAt(at(c.tap));
    EXPECT_EQ(NameOf(mode.GetCurrentLine()), c.picked);
    ASSERT_NE(mode.GetCurrentLine(), nullptr);
    // The name alone would not tell a job line from a design line, the type does.
    EXPECT_EQ(mode.GetCurrentLine()->GetDxfType(), c.dxfType);
    // A tapped line is held as the mode's own alignment, unlike the working alignment, which the
    // mode takes over as the same object.
    EXPECT_TRUE(mode.IsOwnCopy());
    EXPECT_TRUE(mode.KeyBar()->IsOkKeyShown());
    EXPECT_EQ(mode.LineNameBox()->GetText(), c.picked);
    mode.Exit();
  }
}

// North starts at (10, 10) and East at (10, 10.05). A tap on that spot is 0 and 0.05 m from the
// two vertices, too close together to choose by, so the mode asks with a list.
TEST_F(SelectModesTest, DesignLinesTheVertexCannotTellApartAreListedAndACancelKeepsTheLine) {
  Line(u"Kerb", {{0, 40}, {20, 40}});
  Polyline(u"North", {{10, 10}, {30, 10}});
  Polyline(u"East", {{10, 10.05}, {30, 30}});
  CFSSelectLineMode mode;
  Start(mode);
  // Picks a line first, so that there is one for the cancelled list to keep. The design lines are
  // more than 20 m from this tap.
  mode.SelectLineAt(CLocation(10, 40.2));
  ASSERT_EQ(NameOf(mode.GetCurrentLine()), u"Kerb");
  std::vector<CString> rows;
  // Queued before the tap, because the menu opens and closes within SelectLineAt.
  driver.Then([&](DialogDriver& d) {
    auto* menu = dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(menu, nullptr);
    for (const auto& item : menu->Items()) rows.push_back(item.text);
    d.Press(VK_ESCAPE);
  });
  mode.SelectLineAt(CLocation(10, 10));
  EXPECT_TRUE(driver.finished());
  ASSERT_EQ(rows.size(), 3u) << "the page's back item and the two design lines";
  // Row 0 is the back item, so the design lines start at row 1.
  EXPECT_EQ(rows[1], LoadResString(6330));
  EXPECT_EQ(NameOf(mode.GetCurrentLine()), u"Kerb") << "a cancelled list keeps the line";
  // The line is kept but the key is not: OK is hidden after the cancelled list even though a line
  // is current.
  EXPECT_FALSE(mode.KeyBar()->IsOkKeyShown());
  mode.Exit();
}

// The same taps go to both modes, so the only difference left is whether OK is offered when no
// line is selected.
TEST_F(SelectModesTest, AnEmptyTapReleasesTheLineAndOkIsOfferedOnlyWithoutTheRequirement) {
  Line(u"Kerb", {{0, 0}, {20, 0}});
  CFSSelectLineMode optional;
  CFSSelectNonNullLineMode required;
  Start(optional);
  Start(required);
  EXPECT_TRUE(optional.KeyBar()->IsOkKeyShown());
  EXPECT_FALSE(required.KeyBar()->IsOkKeyShown());
  for (CFSSelectLineMode* mode : {static_cast<CFSSelectLineMode*>(&optional), static_cast<CFSSelectLineMode*>(&required)}) {
    mode->SelectLineAt(CLocation(10, 0.2));
    EXPECT_TRUE(mode->KeyBar()->IsOkKeyShown());
    // The nearest point of Kerb is its end at (20, 0), almost 45 m away, so this tap hits nothing
    // and clears the line and the name box.
    mode->SelectLineAt(CLocation(40, 40));
    EXPECT_EQ(mode->GetCurrentLine(), nullptr);
    EXPECT_TRUE(mode->LineNameBox()->GetText().IsEmpty());
  }
  EXPECT_TRUE(optional.KeyBar()->IsOkKeyShown());
  EXPECT_FALSE(required.KeyBar()->IsOkKeyShown());
  // Drops whatever the earlier steps posted, so that the checks below see only the answers to OK.
  host.posted.clear();
  required.OnModeCommand(kModeCodeOk, 0);
  EXPECT_TRUE(host.posted.empty()) << "no OK without a line where one is required";
  optional.OnModeCommand(kModeCodeOk, 0);
  // The second number tells how the mode ended: 1 for OK here, 2 where a test cancels.
  EXPECT_THAT(host.posted, ElementsAre(std::pair<std::intptr_t, std::intptr_t>{kModeCodeRequestPop, 1}));
  optional.Exit();
  required.Exit();
}

// Upper and lower case do not matter, so "kerb" matches the job line Kerb and the design line
// KERB. The type shows that the job line was taken.
TEST_F(SelectModesTest, ATypedNameFindsTheJobLineBeforeTheDesignLine) {
  Line(u"Kerb", {{0, 0}, {20, 0}});
  Polyline(u"KERB", {{0, 20}, {20, 20}});
  Polyline(u"North", {{0, 30}, {20, 30}});
  CFSSelectLineMode mode;
  Start(mode);
  EXPECT_TRUE(mode.SelectLineByName(u"kerb"));
  ASSERT_NE(mode.GetCurrentLine(), nullptr);
  EXPECT_EQ(mode.GetCurrentLine()->GetDxfType(), kAlignmentFromLine);
  EXPECT_TRUE(mode.SelectLineByName(u"north"));
  EXPECT_EQ(mode.GetCurrentLine()->GetDxfType(), kAlignmentFromDxfPolyline);
  EXPECT_FALSE(mode.SelectLineByName(u"Fence"));
  EXPECT_EQ(NameOf(mode.GetCurrentLine()), u"North") << "nothing found changes nothing";
  mode.Exit();
}

TEST_F(SelectModesTest, TheListOffersTheNamedLinesWithTheCurrentOnePreselected) {
  Line(u"Kerb", {{0, 0}, {20, 0}});
  Polyline(u"North", {{0, 30}, {20, 30}});
  CFSSelectNonNullLineMode mode;
  Start(mode);
  CString preselected;
  std::vector<CString> names;
  // The list is opened twice and each opening uses up one step. This one collects the names and
  // picks Kerb, the next reads the preselection and cancels.
  driver.Then([&](DialogDriver& d) {
    auto* list = dynamic_cast<CFSLineSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(list, nullptr);
    std::vector<LineItemData*> items;
    list->m_list.GetAllItems(items);
    for (const LineItemData* item : items) names.push_back(item->name);
    // The kind is given along with the name because a job line and a design line may share a name.
    list->m_list.SelectByNameAndKind(u"Kerb", LoadResString(7014));
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    auto* list = dynamic_cast<CFSLineSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(list, nullptr);
    preselected = list->m_list.GetPreselectedName();
    d.Press(VK_ESCAPE);
  });
  mode.OnModeCommand(12931, 0);
  EXPECT_EQ(NameOf(mode.GetCurrentLine()), u"Kerb");
  EXPECT_EQ(mode.GetCurrentLine()->GetDxfType(), kAlignmentFromLine);
  EXPECT_TRUE(mode.KeyBar()->IsOkKeyShown());
  mode.OnModeCommand(12931, 0);  // cancelled: the line stays
  EXPECT_TRUE(driver.finished());
  // The order of the rows is left open, only the names count.
  EXPECT_THAT(names, ::testing::UnorderedElementsAre(u"Kerb", u"North"));
  EXPECT_EQ(preselected, u"Kerb");
  EXPECT_EQ(NameOf(mode.GetCurrentLine()), u"Kerb");
  mode.Exit();
}

TEST_F(SelectModesTest, ReversingTheWorkingAlignmentFromTheMeasureModeReversesACopy) {
  const auto folder = marvek::testing::MakeTempSubdir("select-working");
  // An empty settings file in a folder of its own keeps the test independent of other work orders.
  // The settings are closed and reset at the end.
  ASSERT_TRUE(LoadWorkOrderSettings(PathToCString(marvek::testing::WriteFile(folder / "WorkOrder.ini", ""))));
  ZtRefPtr<CPolyAlignment> working(new CPolyAlignment);
  working->SetFromTwoPoints(CLocation(0, 0, 1), CLocation(20, 0, 2));
  working->Update();
  ASSERT_TRUE(SetWorkingAlignment(working.Get()));
  CFSSelectNonNullLineMode mode;
  mode.m_host = host.Table();
  ASSERT_TRUE(mode.Create());
  LeftMode measure(4097);
  // Entering from mode 4097, not cancelled, is what brings in the working alignment. Start passes
  // no mode left, so it is not used here.
  ASSERT_TRUE(mode.Enter(&measure));
  // Compares pointers: the mode holds the working alignment itself, which is why reversing it in
  // place would change it for other users.
  EXPECT_EQ(mode.GetCurrentLine(), working.Get());
  EXPECT_FALSE(mode.IsOwnCopy());
  EXPECT_TRUE(mode.KeyBar()->IsOkKeyShown());
  // The first reversal must make a copy, whose start moves from x = 0 to x = 20. The second
  // reverses that copy in place and returns the start to 0, while a fresh copy of the working
  // alignment would give 20 again.
  mode.OnModeCommand(20498, 0);
  ASSERT_NE(mode.GetCurrentLine(), working.Get());
  CLocation start, workingStart;
  mode.GetCurrentLine()->GetStartPoint(start);
  working->GetStartPoint(workingStart);
  EXPECT_DOUBLE_EQ(start.x, 20.0);
  EXPECT_DOUBLE_EQ(workingStart.x, 0.0) << "the working alignment is unchanged";
  mode.OnModeCommand(20498, 0);
  mode.GetCurrentLine()->GetStartPoint(start);
  EXPECT_DOUBLE_EQ(start.x, 0.0) << "the copy is reversed again, not copied again";
  mode.Exit();
  measure.Exit();
  SetWorkingAlignment(nullptr);
  ::SetCurrentAlignment(nullptr);  // the cleared working alignment leaves an empty line current
  CloseWorkOrderSettings();
  ResetWorkOrderSettings();
}

TEST_F(SelectModesTest, APointPickShowsTheOkKeyAndAGreenMarkAndCancelClearsIt) {
  marvek::testing::FakePickSource source;
  // The source is a local object, so the previous one is put back at the end, before the global
  // pointer could outlive it.
  CPickSource* before = SetPickSource(&source);
  source.AddJobPoint(u"P7", CLocation(12, 14, 10));
  CFSSelectPointMode mode;
  Start(mode);
  EXPECT_FALSE(mode.KeyBar()->IsOkKeyShown());
  // About 0.14 m from P7. The command carries the address of this location, so it has to live
  // until the call returns.
  CLocation tap(12.1, 14.1);
  mode.OnModeCommand(kModeCodeTap, reinterpret_cast<std::intptr_t>(&tap));
  EXPECT_EQ(mode.GetPick().name, u"P7");
  EXPECT_TRUE(mode.KeyBar()->IsOkKeyShown());
  ASSERT_EQ(mode.MapObjects().GetSize(), 1);
  auto* mark = dynamic_cast<CMapPointObj*>(mode.MapObjects()[0]);
  ASSERT_NE(mark, nullptr);
  host.posted.clear();
  mode.OnModeCommand(kModeCodeCancel, 0);
  EXPECT_TRUE(mode.GetPick().name.IsEmpty());
  EXPECT_THAT(host.posted, ElementsAre(std::pair<std::intptr_t, std::intptr_t>{kModeCodeRequestPop, 2}));
  mode.Exit();
  SetPickSource(before);
}

// Both road modes behave alike here: entering shows one message box and posts the switch to mode
// 4097. They differ in the toolbar, which only the offset mode has.
TEST_F(SelectModesTest, ARoadDesignWithoutRoadsHandsOverToTheMeasureMode) {
  for (int id : {CFSSelectRoadMode::kModeId, CFSSelectRoadForOffsetMode::kModeId}) {
    std::unique_ptr<CFSSelectRoadMode> mode;
    if (id == CFSSelectRoadMode::kModeId)
      mode = std::make_unique<CFSSelectRoadMode>();
    else
      mode = std::make_unique<CFSSelectRoadForOffsetMode>();
    host.posted.clear();
    // Queued before Start, because the box appears while the mode is entered.
    driver.AnswerMessageBoxes({IDOK});
    Start(*mode);
    EXPECT_EQ(mode->GetModeId(), id);
    EXPECT_THAT(host.posted, ElementsAre(std::pair<std::intptr_t, std::intptr_t>{kModeCodeSwitch, 4097}));
    EXPECT_NE(mode->RoadBar(), nullptr);
    EXPECT_EQ(mode->Toolbar() != nullptr, id == CFSSelectRoadForOffsetMode::kModeId);
    mode->Exit();
  }
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(7338), LoadResString(7338)));
}

// Two east-running roads, "Main" at y = 0 and "Ramp" at y = 20.
class TwoRoads : public CRoadProject {
 public:
  // Installs itself as the current project for its lifetime and puts the previous one back, so it
  // has to be destroyed before an earlier project goes.
  TwoRoads() : m_before(SetCurrentRoadProject(this)) {}
  ~TwoRoads() override { SetCurrentRoadProject(m_before); }
  int GetRoadCount() const override { return 2; }
  bool OpenRoad(int index) override {
    open = index;
    return index == 0 || index == 1;
  }
  void CloseRoad() override { open = -1; }
  bool GetOpenRoadIndex(int& index) const override {
    index = open;
    return open >= 0;
  }
  bool GetRoadName(int index, CString& name) const override {
    name = index == 0 ? u"Main" : u"Ramp";
    return index == 0 || index == 1;
  }
  // The handle is the index plus one: 1 for Main and 2 for Ramp. With no road open it is 0 and the
  // call returns false.
  bool GetAlignmentHandle(std::uintptr_t& handle) const override {
    handle = static_cast<std::uintptr_t>(open + 1);
    return open >= 0;
  }
  bool GetStationOffset(const CLocation&, double&, double&) const override { return false; }
  // The height in the plan follows from the index, 20.0 * index, so road 0 runs along y = 0 and
  // road 1 along y = 20, both 40 m long.
  void GetPlanEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities, int index) override {
    auto line = std::make_unique<CDxfPLine>();
    line->AddVertex(0.0, 20.0 * index, 0.0, 0.0);
    line->AddVertex(40.0, 20.0 * index, 0.0, 0.0);
    entities.push_back(std::move(line));
  }
  double GetStartStation() const override { return 0.0; }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double) const override { return nullptr; }
  int GetLastErrorTextId() const override { return 0; }

  // The index of the open road, -1 for none. It is public so that a test can set the road open
  // before the mode starts.
  int open = 0;

 private:
  CRoadProject* m_before;
};

// Both passes start with road 0 open and select road 1. OK leaves road 1 open and posts 1, cancel
// posts 2 and road 0 is open again.
TEST_F(SelectModesTest, AConfirmedRoadEndsWithOkAndACancelReopensTheRoadOpenBefore) {
  TwoRoads roads;
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm);
    roads.open = 0;
    CFSSelectRoadMode mode;
    // Cleared before Start, so that a hand-over posted on entering would be noticed.
    host.posted.clear();
    Start(mode);
    ASSERT_TRUE(host.posted.empty()) << "the roads are loaded: no hand-over to the measure mode";
    EXPECT_EQ(mode.GetSelectedRoad(), 0) << "the open road is selected";
    ASSERT_TRUE(mode.Component().SelectRoadIndex(1));
    mode.OnModeCommand(confirm ? kModeCodeOk : kModeCodeCancel, 0);
    EXPECT_THAT(host.posted, ElementsAre(std::pair<std::intptr_t, std::intptr_t>{kModeCodeRequestPop, confirm ? 1 : 2}));
    EXPECT_EQ(roads.open, confirm ? 1 : 0);
    mode.Exit();
  }
}

TEST_F(SelectModesTest, TheModesAreRegisteredAndRemoved) {
  RegisterSelectAndNavigateModes();
  for (int id : {4103, 4104, 4106, 4107, 4109}) {
    std::unique_ptr<CFSBaseMode> mode = MakeMode(id);
    ASSERT_NE(mode, nullptr) << id;
    EXPECT_EQ(mode->GetModeId(), id);
  }
  // The registrations are global and are taken out again. One id stands for the group in the check
  // that follows.
  RemoveSelectAndNavigateModes();
  EXPECT_FALSE(IsModeRegistered(4106));
}

}  // namespace
}  // namespace marvek::fieldwork::testing
