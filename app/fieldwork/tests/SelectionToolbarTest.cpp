// The selection toolbars: the entries offered (never another toolbar's, the station entry only
// with a station alignment, the second-surface entries only with a second design, the last always),
// the popup under the button, the item kinds, and values reaching the shown entry on the
// user-interface thread, also when set on a worker thread.

#include "app/fieldwork/SelectionToolbar.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "app/fieldwork/FieldWorkValues.h"
#include "app/fieldwork/tests/FieldWorkTestSupport.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/framework/ModeMessage.h"
#include "platform/core/Thread.h"
#include "platform/ui/UiKernel.h"

namespace marvek::fieldwork::testing {
namespace {

using ::testing::ElementsAre;
using ui::PumpPending;
using ui::SetTestFontMode;

// Lets a test switch the second design on with a flag instead of loading one. As a template it
// serves both toolbar classes.
template <class Base>
class Toolbar : public Base {
 public:
  bool secondDesign = false;

 protected:
  bool HasSecondDesign() override { return secondDesign; }
};
using TestToolbar = Toolbar<CFSSelectionToolbar>;
using TestModeToolbar = Toolbar<CFSModeSelectionToolbar>;

class SelectionToolbarTest : public FieldWorkTest {
 protected:
  // The tolerances are global. The old ones are copied in the initializer list, before the body
  // changes them, and the destructor writes them back.
  SelectionToolbarTest() : m_grade(gWorkOrder.Grade) {
    gWorkOrder.Grade.HighTolerance = 0.03;
    gWorkOrder.Grade.LowTolerance = 0.03;
    // Both toolbars get the same group, through which each can tell which entry the other shows.
    for (CFSSelectionToolbar* bar : group) bar->Attach(&values, &group);
  }
  ~SelectionToolbarTest() override { gWorkOrder.Grade = m_grade; }

  // The queue is emptied after creation, so the messages of the new window do not mix with those a
  // test checks later.
  void Create(CFSSelectionToolbar& bar, int top, UINT id) {
    ASSERT_TRUE(bar.Create(nullptr, u"Selection", WS_CHILD | WS_VISIBLE, CRect(0, top, 318, top + 26), &host, id));
    PumpPending();
  }
  void CreateBoth() {
    Create(first, 150, 810);
    Create(second, 180, 811);
  }
  // An alignment 100 m long running north, with station 12 and offset 1.5. Having one is the
  // condition for offering entry 2.
  void GiveStationAlignment() {
    ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
    line->SetFromPoints({CLocation(0, 0), CLocation(0, 100)});
    values.SetStationOffset(line, 12, 1.5);
  }
  // Only for entries whose bar is a CFSCutFillBar, as 3 to 8 are here. For another entry the cast
  // would give null and be dereferenced.
  CFSCutFillBar& CutFill(CFSSelectionToolbar& bar, int entry) {
    return *dynamic_cast<CFSCutFillBar*>(bar.GetEntryBar(entry));
  }
  // The first command a window command or mode message posted to the host carries; 0 for none.
  std::pair<UINT, WPARAM> PostedToHost() {
    MSG msg{};
    std::pair<UINT, WPARAM> found{0, 0};
    // Runs until the queue is empty even after a match, so nothing is left for the next call.
    // Matching messages are taken out without being dispatched, all others are delivered as usual.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.hwnd == host.GetSafeHwnd() && (msg.message == WM_COMMAND || msg.message == modes::kModeMessage)) {
        if (!found.first) found = {msg.message, msg.wParam};
      } else {
        ::DispatchMessage(&msg);
      }
    }
    return found;
  }

  CFieldWorkValues values;  // outlives the toolbars
  TestToolbar first, second;
  CFSSelectionToolbar::Group group{&first, &second};

 private:
  decltype(gWorkOrder.Grade) m_grade;
};

// Entry 9 is missing from the first list and entry 4 from the second, because the other toolbar
// shows them. Entries 2, 7 and 8 are missing from both, as there is no station alignment and no
// second design.
TEST_F(SelectionToolbarTest, TwoToolbarsNeverOfferEachOthersEntry) {
  CreateBoth();
  first.ShowEntry(4);
  second.ShowEntry(9);
  EXPECT_THAT(first.GetMenuEntries(), ElementsAre(0, 1, 3, 4, 5, 6, 10, 11));
  EXPECT_THAT(second.GetMenuEntries(), ElementsAre(0, 1, 3, 5, 6, 9, 10, 11));
  // Entry 4 is taken by the first toolbar, so the second falls back to 0. That in turn makes 0
  // unavailable to the first, which then gets 1.
  second.ShowEntry(4);
  EXPECT_EQ(second.GetCurrentEntry(), 0) << "the first free entry";
  EXPECT_EQ(second.GetCurrentBar(), second.GetEntryBar(0));
  first.ShowEntry(0);
  EXPECT_EQ(first.GetCurrentEntry(), 1);
}

TEST_F(SelectionToolbarTest, TheStationAndSecondSurfaceEntriesNeedTheirData) {
  EXPECT_THAT(first.GetMenuEntries(), ElementsAre(0, 1, 3, 4, 5, 6, 9, 10, 11)) << "the other shows nothing yet";
  GiveStationAlignment();
  first.secondDesign = true;
  EXPECT_THAT(first.GetMenuEntries(), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
  // Bit n of the mask leaves out entry n, so 1 << 3 removes entry 3 alone.
  first.SetExtraExclusionMask(1 << 3);
  EXPECT_THAT(first.GetMenuEntries(), ElementsAre(0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11));
  CreateBoth();
  first.ShowEntry(11);
  EXPECT_NE(first.GetCurrentEntry(), 11) << "the last entry is an action, never shown";
}

TEST_F(SelectionToolbarTest, EntryTextsComeFromTheirNumbers) {
  CString expected;
  expected.Format(u"%s 2, %s/%s 1-2", LoadResString(15204), LoadResString(12007), LoadResString(12008));
  EXPECT_EQ(CFSSelectionToolbar::GetEntryText(8), expected);
  EXPECT_EQ(CFSSelectionToolbar::GetEntryText(11), LoadResString(15206));
  const bool northEast = gSite.Display.CoordsAreNorthEast;
  for (bool setting : {false, true}) {
    // The setting swaps the first two texts: 15207 leads when it is false, 15208 when it is true.
    // It is global, so the old value is put back after the loop.
    gSite.Display.CoordsAreNorthEast = setting;
    expected.Format(u"%s, %s, %s", LoadResString(setting ? 15208 : 15207), LoadResString(setting ? 15207 : 15208),
                    LoadResString(15209));
    EXPECT_EQ(CFSSelectionToolbar::GetEntryText(10), expected) << setting;
  }
  gSite.Display.CoordsAreNorthEast = northEast;
}

TEST_F(SelectionToolbarTest, ThePopupShowsTheChosenEntryAndTheLastPostsItsCommand) {
  CreateBoth();
  first.ShowEntry(3);
  second.ShowEntry(4);
  // first offers 0, 1, 3, 5, 6, 9, 10, 11: the sixth item is entry 9, the last the action.
  driver.Then([](ui::DialogDriver& d) { d.TapMenuItem(5); });
  first.OnButton();
  EXPECT_EQ(first.GetCurrentEntry(), 9);
  // The menu still has the same eight items, since a toolbar's own entry stays on offer. Index 7
  // is therefore entry 11, which posts its command and leaves entry 9 showing.
  driver.Then([](ui::DialogDriver& d) { d.TapMenuItem(7); });
  first.OnButton();
  EXPECT_EQ(first.GetCurrentEntry(), 9);
  EXPECT_EQ(PostedToHost(), (std::pair<UINT, WPARAM>{WM_COMMAND, 13909}));
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  first.OnButton();
  EXPECT_EQ(first.GetCurrentEntry(), 9) << "nothing chosen";
  EXPECT_TRUE(driver.finished());
}

// The same action that posts WM_COMMAND from the plain toolbar posts a mode message from this one.
TEST_F(SelectionToolbarTest, TheModeToolbarReportsTheLastEntryAsTheModeMessage) {
  TestModeToolbar mode;
  ASSERT_TRUE(mode.Create(nullptr, u"Selection", WS_CHILD | WS_VISIBLE, CRect(0, 150, 318, 176), &host, 812));
  PumpPending();
  mode.OnLastEntry();
  EXPECT_EQ(PostedToHost(), (std::pair<UINT, WPARAM>{modes::kModeMessage, modes::kModeCodeSelection}));
  first.OnLastEntry();
  EXPECT_EQ(PostedToHost(), (std::pair<UINT, WPARAM>{0, 0})) << "first has no window";
}

TEST_F(SelectionToolbarTest, ItemKindsChangeOnlyTheirEntries) {
  // Each pair is the item kind and the display kind, so entry 5 at index 2 has kind 3 and display
  // kind 4.
  const int before[][2] = {{2, 2}, {2, 0}, {3, 4}, {2, 1}, {5, 0}, {5, 4}};  // entries 3 to 8
  for (int entry = 3; entry <= 8; ++entry) {
    EXPECT_EQ(CutFill(first, entry).m_cutFillItem.GetKind(), before[entry - 3][0]) << entry;
    EXPECT_EQ(CutFill(first, entry).GetDisplayKind(), before[entry - 3][1]) << entry;
  }
  EXPECT_EQ(first.GetOwnCutFillBar().GetDisplayKind(), 3);
  // Reaches entries 3 to 6. Entries 7 and 8 keep their kind 5.
  first.SetCutFillItemKind(4);
  for (int entry = 3; entry <= 8; ++entry)
    EXPECT_EQ(CutFill(first, entry).m_cutFillItem.GetKind(), entry <= 6 ? 4 : 5) << entry;
  // Changes the display kind of entry 5 from 4 to 3, while entry 4 keeps its 0.
  first.SetSecondSurfaceItemKind();
  EXPECT_EQ(CutFill(first, 5).GetDisplayKind(), 3);
  EXPECT_EQ(CutFill(first, 4).GetDisplayKind(), 0);
}

// The arguments are single bits, each for one event. With entry 1 shown, 2 is accepted and the
// bits of entries not shown are refused.
TEST_F(SelectionToolbarTest, OnlyTheShownEntryAcceptsItsEvents) {
  CreateBoth();
  first.ShowEntry(1);
  EXPECT_TRUE(first.IsBarActive(2));
  EXPECT_FALSE(first.IsBarActive(4));
  EXPECT_FALSE(first.IsBarActive(8));
  EXPECT_TRUE(first.IsBarActive(512)) << "always";
  EXPECT_FALSE(first.IsBarActive(4096)) << "the spare values' bar has no window";
  EXPECT_FALSE(first.IsBarActive(1024));
}

// One row of the table below: the entry to show, the setter that raises its event, and the three
// numbers its bar must then hold.
struct ValueCase {
  int entry;
  std::function<void(CFieldWorkValues&)> set;
  double cutFill, elevation, offset;
};

TEST_F(SelectionToolbarTest, EachEventFillsItsEntryFromTheValues) {
  GiveStationAlignment();
  first.secondDesign = true;
  CreateBoth();
  second.ShowEntry(10);
  // Stored before any tested entry is shown. The setters in the table later raise the event that
  // brings these values into the bar.
  values.SetCutFill(0.1);
  values.SetReferenceCutFill(0.2);
  values.SetVerticalOffset(0.05, true);
  // The order matters: entries 7 and 8 show the thickness 0.3 as cut/fill, next to the elevations
  // 100 and 99.7 that the first two rows stored. Entry 5 takes the reference cut/fill 0.2 instead
  // of 0.1, and entries 3 and 6 show no offset.
  const ValueCase cases[] = {
      {4, [](CFieldWorkValues& v) { v.SetDesignElevation(100); }, 0.1, 100, 0.05},
      {5, [](CFieldWorkValues& v) { v.SetReferenceSurfaceElevation(99.7); }, 0.2, 99.7, 0.05},
      {3, [](CFieldWorkValues& v) { v.SetMeasuredElevation(100.1); }, 0.1, 100.1, kNullValue},
      {6, [](CFieldWorkValues& v) { v.SetComparisonElevation(0.25); }, 0.1, 0.25, kNullValue},
      {7, [](CFieldWorkValues& v) { v.SetDesignThickness(0.3); }, 0.3, 100, 0.05},
      {8, [](CFieldWorkValues& v) { v.SetDesignThickness(0.3); }, 0.3, 99.7, 0.05},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.entry);
    first.ShowEntry(c.entry);
    ASSERT_EQ(first.GetCurrentEntry(), c.entry);
    CFSCutFillBar& bar = CutFill(first, c.entry);
    EXPECT_TRUE(IsNullValue(bar.m_cutFillItem.GetValue())) << "nothing shown before its event";
    c.set(values);
    PumpPending();
    EXPECT_EQ(bar.m_cutFillItem.GetValue(), c.cutFill);
    EXPECT_EQ(bar.m_gradeItem.m_value, c.elevation);
    EXPECT_EQ(bar.m_gradeItem.m_offset, c.offset);
  }
  first.ShowEntry(2);
  values.SetStationOffset(values.GetStationAlignment(), 40, -2);
  PumpPending();
  auto* station = dynamic_cast<CFSStationOffsetBar*>(first.GetEntryBar(2));
  EXPECT_THAT(station->m_offset.GetText().ToUtf8(), ::testing::EndsWith("-2.000"));

  first.ShowEntry(0);
  auto* go = dynamic_cast<CFSGoBar*>(first.GetEntryBar(0));
  EXPECT_EQ(go->TextItem().GetText(), CString());
  // Without the flag the bar shows the straight distance, 10 from (0, 0) to (0, 10).
  values.SetNavigation(CLocation(0, 0), CLocation(0, 10));
  PumpPending();
  EXPECT_EQ(go->TextItem().GetText(), LoadResString(5043) + u" " + FormatDistance(10));
  // With the flag the bar shows the two differences, not the distance of 5: first 4 in y, then 3
  // in x.
  values.SetNavigation(true, CLocation(0, 0), CLocation(3, 4));
  PumpPending();
  CString grid;
  grid.Format(u"%s  %s", CString(LoadResString(7130) + u": " + FormatDistance(4)),
              CString(LoadResString(7131) + u": " + FormatDistance(3)));
  EXPECT_EQ(go->TextItem().GetText(), grid);
}

TEST_F(SelectionToolbarTest, AValueSetOnAWorkerThreadReachesTheShownEntryOnceTheQueueIsPumped) {
  CreateBoth();
  first.ShowEntry(1);
  auto* aheadBack = dynamic_cast<CFSAheadBackInOutBar*>(first.GetEntryBar(1));
  const CString none = aheadBack->m_first.GetText();
  {
    // Joined before the check, so the value is certainly set. The unchanged text then shows that
    // the update waits in the queue of the user-interface thread.
    marvek::Thread worker("values", [this] { values.SetAheadBackInOut(-2.5, 1); });
    worker.Join();
  }
  EXPECT_EQ(aheadBack->m_first.GetText(), none) << "nothing is shown from the worker thread";
  PumpPending();
  CString expected;
  // The value is -2.5, but the text shows 2.5 without the sign, with the wording of resource 5032.
  expected.Format(LoadResString(5613), LoadResString(5032), FormatDistance(2.5));
  EXPECT_EQ(aheadBack->m_first.GetText(), expected);
}

// Two selection toolbars under a map-sized blank, one screenshot per cut/fill colour.
TEST_F(SelectionToolbarTest, SelectionToolbarsScreenshot) {
  SetTestFontMode(false);
  GiveStationAlignment();
  CreateBoth();
  first.ShowEntry(4);
  second.ShowEntry(1);
  values.SetAheadBackInOut(3.25, -0.4);
  values.SetVerticalOffset(0.05, true);
  // Both tolerances are 0.03: 0.01 lies within them, 0.12 is above, -0.2 is below, and the null
  // value stands for no cut/fill.
  const struct {
    const char* name;
    double cutFill;
  } colours[] = {{"green", 0.01}, {"red", 0.12}, {"blue", -0.2}, {"white", kNullValue}};
  // Without the variable the pictures go to the temporary test folder.
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  for (const auto& colour : colours) {
    SCOPED_TRACE(colour.name);
    values.SetCutFill(colour.cutFill);
    // Set after the cut/fill, because the design elevation is the event that fills entry 4 and the
    // bar then takes the cut/fill stored just before.
    values.SetDesignElevation(101.25);
    PumpPending();
    const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) /
                      (std::string("selection-toolbars-") + colour.name + ".png");
    EXPECT_TRUE(driver.Screenshot(path));
  }
}

}  // namespace
}  // namespace marvek::fieldwork::testing
