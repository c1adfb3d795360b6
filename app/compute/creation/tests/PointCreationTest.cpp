// The point-creation screen: the run's result, the bars and their toggle, the store sequence
// (successive names, failed saves, undo of names stored twice), the elevation choice row by row,
// the free point pick and the centres of design arcs.

#include <gmock/gmock.h>

#include <cerrno>
#include <functional>
#include <sstream>

#include "app/compute/ComputeServices.h"
#include "app/compute/creation/tests/CreationTestSupport.h"
#include "app/compute/points/PointLists.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/foundation/values/Units.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/core/files/FileOps.h"

namespace marvek::compute::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::DialogDriver;

// Item numbers passed to AnswerMenu. The test of the disabled design item presses the same entries
// as the keys '1' and '3', so a reordered menu affects both forms.
constexpr int kDesignMenuItem = 1, kKeyedMenuItem = 2, kNoneMenuItem = 3;

// Returns the icon ids in bar order, so that a whole bar compares with one literal list and a
// swapped, added or dropped icon shows up as a difference.
std::vector<UINT> BarIcons(const CFSLeftMapBar& bar) {
  std::vector<UINT> icons;
  for (const CFSModeIconButton* icon : bar.Icons()) icons.push_back(icon->m_iconId);
  return icons;
}

TEST_F(PointCreationTest, TheRunEndsWithOkOnlyWhenAPointWasStored) {
  ASSERT_TRUE(opened);
  struct Case {
    bool keyOne;
    INT_PTR result;
    std::vector<std::string> stored;
  };
  // The rows share one document, so their order matters: the cancelled run must come first and
  // find the list empty. After K1 is stored, a later row expecting an empty list would fail.
  const Case cases[] = {{false, IDCANCEL, {}}, {true, IDOK, {"K1"}}};
  for (const Case& c : cases) {
    CFSPointCreationModeDlgs dialog;
    bool backInStart = false;
    // Steps are queued before the modal run starts and are used up one by one as dialogs wait for
    // input. The queue must therefore match the dialogs in number and order.
    driver.Then([&](DialogDriver&) { Post(dialog, kModeCodeRequestSwitch, 4144); });
    // With a keyed point, the cancel queued below answers the second key-in dialog. Without one it
    // answers the first, so this step may be queued only where a point is typed.
    if (c.keyOne) {
      driver.Then([](DialogDriver& d) {
        ::SetWindowText(d.Control(kPointNameEdit), u"K1");
        ::SetWindowText(d.Control(kFirstCoordinateEdit), u"100");
        ::SetWindowText(d.Control(kSecondCoordinateEdit), u"100");
        ::SetWindowText(d.Control(kElevationEdit), u"5");
        PressOk(d);
      });
    }
    AnswerCancel();  // the key-in dialog again: cancelled, back to the start mode
    driver.Then([&](DialogDriver& d) {
      backInStart = Current<CFSPointCreationInitialMode>(dialog) != nullptr;
      PressCancel(d);
    });
    EXPECT_EQ(RunDialog(dialog), c.result);
    EXPECT_TRUE(backInStart);
    EXPECT_EQ(StakeoutNames(), c.stored);
  }
  // An ASSERT, because the two reads below index entry 0. Both rows have run by now, and the
  // single point is K1 from the second.
  ASSERT_EQ(document->GetStakeoutPoints().GetSize(), 1);
  EXPECT_TRUE(StakeoutPosition(0).IsValid3D());
  EXPECT_DOUBLE_EQ(StakeoutPosition(0).z, 5.0);
}

TEST_F(PointCreationTest, TheToggleIconSwapsBarsOneAndTwoAndTheChoiceOutlivesTheRun) {
  ASSERT_TRUE(opened);
  std::vector<std::vector<UINT>> shown;
  {
    CFSPointCreationModeDlgs dialog;
    // Each call appends two lists, the bar at index 0 and then the one at index 1, so three calls
    // give the six lists compared at the end. The lambda returns void because a failing ASSERT
    // leaves it with a plain return.
    auto record = [&] {
      auto* mode = Current<CFSPointCreationBaseMode>(dialog);
      ASSERT_NE(mode, nullptr);
      ASSERT_EQ(mode->LeftBars().size(), 2u);
      shown.push_back(BarIcons(*static_cast<CFSLeftMapBar*>(mode->LeftBars()[0])));
      shown.push_back(BarIcons(*static_cast<CFSLeftMapBar*>(mode->LeftBars()[1])));
    };
    driver.Then([&](DialogDriver&) {
      record();
      dialog.SendModeMessage(CFSPointCreationBaseMode::kCommandToggleBars, 4123);
      record();
      dialog.SendModeMessage(CFSPointCreationBaseMode::kCommandToggleBars, 4123);
      record();
      // The toggle runs 1, 2, 1 across the three records, and this last one, left unrecorded,
      // moves it to 2. That makes the remembered choice differ from the bar the first run opened
      // with.
      dialog.SendModeMessage(CFSPointCreationBaseMode::kCommandToggleBars, 4123);
    });
    driver.Then([](DialogDriver& d) { PressCancel(d); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  // Read after the block has destroyed the dialog, so the value has to be kept outside it.
  EXPECT_EQ(OpBarSelection(), 2);
  {
    CFSPointCreationModeDlgs dialog;
    driver.Then([&](DialogDriver& d) {
      auto* mode = Current<CFSPointCreationBaseMode>(dialog);
      ASSERT_NE(mode, nullptr);
      // Compares the address with this new dialog's own bar 2, which shows that the remembered
      // selection was applied to a freshly built mode.
      EXPECT_EQ(mode->CurrentOpBar(), &mode->Bar2()) << "the next run opens with bar 2";
      PressCancel(d);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  // Bars 1 and 2 take turns at index 0, while bar 3 stays at index 1 whichever of them is shown.
  // That is why bar3 is each second entry of the expected sequence.
  const std::vector<UINT> bar1 = {348, 14361, 14359, 14360, 14364}, bar2 = {348, 14358, 14353, kDeleteCreatedIcon, 14356},
                          bar3 = {14362, 14365, 14357, 14355};
  EXPECT_THAT(shown, ElementsAre(bar1, bar3, bar2, bar3, bar1, bar3));
}

TEST_F(PointCreationTest, StoredLocationsTakeSuccessiveFreeNamesStartingWithTheTypedOne) {
  ASSERT_TRUE(opened);
  // P2 is taken beforehand, so the three locations typed from P1 get P1, P3 and P4: the occupied
  // name is skipped, and the existing point keeps its place at the front of the list.
  marvek::testing::RecordingDocumentServices::AddListPoint(document->GetStakeoutPoints(), u"P2", {1, 1, 1});
  CFSPointCreationModeDlgs dialog;
  bool stored = false;
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSPointCreationBaseMode>(dialog);
    ASSERT_NE(mode, nullptr);
    // The middle location has no elevation and is stored all the same. It becomes P3 at list index
    // 2, behind the existing P2 and the new P1, which is where the missing z is checked below.
    stored = mode->StoreCreatedPoints({{10, 20, 1}, {30, 40, kNullValue}, {50, 60, 3}});
    PressCancel(d);
  });
  // The name dialog opens from inside StoreCreatedPoints, while the step above is still running.
  // Its answer is therefore queued after that step, yet is used before the step reaches
  // PressCancel.
  AnswerName(u"P1");
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(stored);
  EXPECT_THAT(StakeoutNames(), ElementsAre("P2", "P1", "P3", "P4"));
  EXPECT_FALSE(IsValidValue(StakeoutPosition(2).z));
  EXPECT_THAT(UndoNames(), IsEmpty()) << "the plain sequence keeps no undo names";
  // The proposal for the next point moves on past the last stored name: P4 gives P5.
  EXPECT_EQ(gSite.PointName.StakeoutPoint, CString(u"P5"));
}

TEST_F(PointCreationTest, UndoRemovesOnlyTheNewestPointOfANameStoredTwiceAndKeepsItWhenTheSaveFails) {
  ASSERT_TRUE(opened);
  // A is in the list before the run and so has no undo name. It must survive all four undo calls,
  // the one with an empty undo list included.
  marvek::testing::RecordingDocumentServices::AddListPoint(document->GetStakeoutPoints(), u"A", {9, 9, 9});
  CFSPointCreationModeDlgs dialog;
  std::vector<std::vector<std::string>> listAfter, namesAfter;
  std::vector<CString> taken;
  bool undoEnabledAtEnd = true;
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSPointCreationBaseMode>(dialog);
    ASSERT_NE(mode, nullptr);
    StoreOptions asTyped;
    // Without unique names both locations take the typed T, so the name alone can't tell them
    // apart. Their x values 1 and 2 do, and they show which of the two an undo removed.
    asTyped.uniqueNames = false;
    asTyped.undoNames = true;
    asTyped.listToDialog = false;
    ASSERT_TRUE(mode->StoreCreatedPoints({{1, 1, 1}, {2, 2, 2}}, asTyped));
    EXPECT_THAT(StakeoutNames(), ElementsAre("A", "T", "T"));
    EXPECT_THAT(UndoNames(), ElementsAre("T", "T"));
    // Undoes once, then notes the returned name, the list and the undo names. The same index in
    // the three vectors thus describes the same step, which is how the expectations after the run
    // line up.
    auto step = [&] {
      taken.push_back(mode->UndoLastCreatedPoint());
      listAfter.push_back(StakeoutNames());
      namesAfter.push_back(UndoNames());
    };
    step();  // the second T only
    {
      // The first write is made to fail with ENOSPC, the errno for a full disk. The replacement
      // file operations last until this block closes, so the next undo can save again; without the
      // block, that one would fail as well.
      marvek::FaultInjectingFileOps faults;
      faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
      marvek::ScopedFileOps use(faults);
      step();  // cannot be saved: point and name kept
    }
    // The list is back to A and one T after the failed save. Index 1 holding x = 1 shows that the
    // earlier undo took the newer T, stored at x = 2, and that the failed one lost nothing.
    ASSERT_EQ(document->GetStakeoutPoints().GetSize(), 2);
    EXPECT_DOUBLE_EQ(StakeoutPosition(1).x, 1.0) << "the first point stays";
    step();  // the first T
    step();  // nothing left
    undoEnabledAtEnd = mode->UndoButton()->m_enabled != FALSE;
    PressCancel(d);
  });
  AnswerName(u"T");
  driver.AnswerMessageBoxes({IDOK, IDOK});
  EXPECT_EQ(RunDialog(dialog), IDOK) << "points were created, even though they were undone";
  // An empty name reports that nothing was undone. It comes back both for the failed save in
  // second place and for the exhausted undo list in fourth.
  EXPECT_THAT(taken, ElementsAre(CString(u"T"), CString(), CString(u"T"), CString()));
  EXPECT_THAT(listAfter, ElementsAre(ElementsAre("A", "T"), ElementsAre("A", "T"), ElementsAre("A"), ElementsAre("A")));
  EXPECT_THAT(namesAfter, ElementsAre(ElementsAre("T"), ElementsAre("T"), IsEmpty(), IsEmpty()));
  EXPECT_FALSE(undoEnabledAtEnd);
}

TEST_F(PointCreationTest, AFailedSaveCreatesNothingAndLeavesNoUndoName) {
  ASSERT_TRUE(opened);
  CFSPointCreationModeDlgs dialog;
  // Starts as true, the opposite of the expected value, so a step that did not run can't pass for
  // a failed save. Other flags in these tests are preset in the same way.
  bool stored = true;
  marvek::FaultInjectingFileOps faults;
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSPointCreationBaseMode>(dialog);
    ASSERT_NE(mode, nullptr);
    StoreOptions options;
    options.undoNames = true;
    faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
    marvek::ScopedFileOps use(faults);
    stored = mode->StoreCreatedPoints({{1, 1, 1}, {2, 2, 2}}, options);
    PressCancel(d);
  });
  // The name is asked before the save is tried, so an answer is needed although no point results.
  // As nothing was created, the run ends with IDCANCEL.
  AnswerName(u"F1");
  driver.AnswerMessageBoxes({IDOK, IDOK});
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_FALSE(stored);
  EXPECT_THAT(StakeoutNames(), IsEmpty());
  EXPECT_THAT(UndoNames(), IsEmpty());
}

// One row: what the mode is asked, how the dialogs that open are answered, and what comes out.
struct ElevationRow {
  // More than a label: the loop below compares the start of this text, and the rows beginning with
  // "the design" and "keyed: asked" get extra steps. Rewording either of them changes what the row
  // does.
  const char* what;
  CLocation location;
  // True for a store that may ask for the keyed elevation. False stands for a further point of the
  // same batch, which takes over the value keyed before.
  bool promptKeyed;
  std::vector<std::function<void(PointCreationTest&)>> answers;
  bool result;
  double z;
  // Expected choice after the row, in the order method, keyed elevation, chosen. Method 0 is none,
  // 1 is keyed and 2 is the design.
  PointElevationChoice after;
};

// The rows form a sequence, since the choice lives outside the mode and carries over. The 13 keyed
// in the fifth row is what the sixth uses without asking, and what the cancelled seventh must
// leave untouched.
TEST_F(PointCreationTest, TheElevationChoiceRowByRow) {
  ASSERT_TRUE(opened);
  LoadDesignSurface(50.0);
  OffsetHooks offset;
  auto menu = [](int item) { return [item](PointCreationTest& t) { t.AnswerMenu(item); }; };
  // Captures just the pointer, which is sound for the string literals passed here because they
  // last as long as the program. A temporary buffer would be gone by the time the answer runs.
  auto keyed = [](const char16_t* text) { return [text](PointCreationTest& t) { t.AnswerElevation(text); }; };
  auto cancel = [](PointCreationTest& t) { t.AnswerCancel(); };
  const CLocation plan{10, 20, kNullValue};
  const std::vector<ElevationRow> rows = {
      {"first store: the menu; none", plan, true, {menu(kNoneMenuItem)}, true, kNullValue, {0, kNullValue, true}},
      {"none again: nothing asked", plan, true, {}, true, kNullValue, {0, kNullValue, true}},
      {"a full position keeps its elevation", {1, 2, 7}, true, {}, true, 7, {0, kNullValue, true}},
      {"the design method, offset confirmed", plan, true, {}, true, 50, {2, kNullValue, true}},
      {"keyed: asked each store", plan, true, {keyed(u"13")}, true, 13, {1, 13, true}},
      {"keyed, later point of the batch: not asked", plan, false, {}, true, 13, {1, 13, true}},
      {"keyed entry cancelled: nothing", plan, true, {cancel}, false, kNullValue, {1, 13, true}},
  };
  CFSPointCreationModeDlgs dialog;
  std::vector<std::string> failures;
  std::vector<CString> prefills;
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSPointCreationBaseMode>(dialog);
    ASSERT_NE(mode, nullptr);
    for (const ElevationRow& row : rows) {
      // Once a method has been chosen, a store no longer opens the menu, so switching to the
      // design has to go through the determine dialog. The row's own call then finds the method
      // set and takes 50 from the surface.
      if (std::string(row.what).rfind("the design", 0) == 0) {
        AnswerMenu(kDesignMenuItem);
        ASSERT_TRUE(mode->RunDetermineElevationDialog(false, true));
      }
      if (std::string(row.what).rfind("keyed: asked", 0) == 0) {
        // Picking the keyed method asks for a value at once, here 12.5. The store that follows
        // asks again with 12.5 filled in, and the step queued next reads that text before
        // replacing it with 13.
        AnswerMenu(kKeyedMenuItem);
        AnswerElevation(u"12.5");
        ASSERT_TRUE(mode->RunDetermineElevationDialog(false, true));
        driver.Then([&](DialogDriver& e) {
          prefills.push_back(e.Text(kEnterElevationEdit));
          ::SetWindowText(e.Control(kEnterElevationEdit), u"13");
          PressOk(e);
        });
      } else {
        for (const auto& answer : row.answers) answer(*this);
      }
      CLocation location = row.location;
      const bool result = mode->ResolvePointElevation(location, row.promptKeyed, false);
      const PointElevationChoice& choice = ThePointElevationChoice();
      // A missing elevation is tested with IsValidValue and a present one with ==. Exact
      // comparison holds because 7, 13 and 50 are passed through without arithmetic that rounds.
      const bool zOk = IsValidValue(row.z) ? location.z == row.z : !IsValidValue(location.z);
      const bool keyedOk = IsValidValue(row.after.keyedElevation) ? choice.keyedElevation == row.after.keyedElevation
                                                                   : !IsValidValue(choice.keyedElevation);
      // The elevation counts only where the row expects success. Failing rows are collected by
      // label, so one mismatch doesn't hide the rows after it.
      if (result != row.result || (row.result && !zOk) || choice.method != row.after.method || !keyedOk ||
          choice.chosen != row.after.chosen)
        failures.push_back(row.what);
    }
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(failures, IsEmpty());
  EXPECT_EQ(offset.asked, 1);
  ASSERT_EQ(prefills.size(), 1u);
  // Compares the beginning of the text, which leaves open how many decimals the field shows.
  EXPECT_THAT(prefills[0].ToUtf8(), ::testing::StartsWith("12.5")) << "the last keyed value comes back";
}

TEST_F(PointCreationTest, TheMenuComesBackWithoutTheDesignItemWhereTheDesignCannotAnswer) {
  ASSERT_TRUE(opened);
  LoadDesignSurface(50.0);
  OffsetHooks offset;
  CFSPointCreationModeDlgs dialog;
  std::vector<bool> designEnabled;
  bool cancelledKept = false, firstCancelled = true, refusedOffsetKeptMenu = false;
  CLocation outside{500, 500, kNullValue}, inside{1, 1, kNullValue};
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSPointCreationBaseMode>(dialog);
    ASSERT_NE(mode, nullptr);
    // A cancelled first menu chooses nothing.
    AnswerCancel();
    // The left side of && runs first, so the choice is inspected after the cancelled menu has
    // closed.
    firstCancelled = !mode->ResolvePointElevation(inside, true, false) && !ThePointElevationChoice().chosen;
    // A refused offset edit keeps the menu open; the second try confirms it.
    offset.confirm = false;
    // This answer meets a refused offset edit, so the menu is still there for the step queued
    // next. That step allows the edit and presses item 1 again, which accounts for the two offset
    // requests counted at the end.
    AnswerMenu(kDesignMenuItem);
    driver.Then([&](DialogDriver& e) {
      refusedOffsetKeptMenu = dynamic_cast<CFSPointCreationDetermineElevDlg*>(CWnd::FromHandle(e.Dialog())) != nullptr;
      offset.confirm = true;
      e.Press('1');
    });
    ASSERT_TRUE(mode->ResolvePointElevation(inside, true, false));
    // Outside the design the design method is impossible: the menu again, item 1 disabled.
    services->surfaceElevation = kNullValue;
    driver.Then([&](DialogDriver& e) {
      auto* menu = dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandle(e.Dialog()));
      ASSERT_NE(menu, nullptr);
      // The three items of this menu give false, true, true. The determine menu further down adds
      // one more true for its first item, making up the four values expected.
      for (const auto& item : menu->Items()) designEnabled.push_back(item.enabled != 0);
      e.Press('1');  // disabled: nothing happens
      e.Press('3');
    });
    EXPECT_TRUE(mode->ResolvePointElevation(outside, true, false));
    // The determine button offers the design item again while a design is loaded; cancel keeps
    // the choice.
    driver.Then([&](DialogDriver& e) {
      auto* menu = dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandle(e.Dialog()));
      ASSERT_NE(menu, nullptr);
      // The surface still gives no elevation at this point, yet the item is enabled, since this
      // menu isn't tied to a position that the design failed to answer.
      designEnabled.push_back(menu->Items()[0].enabled != 0);
      PressCancel(e);
    });
    dialog.SendModeMessage(CFSPointCreationBaseMode::kCommandDetermineElevation, 0);
    cancelledKept = ThePointElevationChoice().method == PointElevationChoice::kNone && ThePointElevationChoice().chosen;
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_TRUE(firstCancelled);
  EXPECT_TRUE(refusedOffsetKeptMenu);
  EXPECT_DOUBLE_EQ(inside.z, 50.0);
  EXPECT_FALSE(IsValidValue(outside.z));
  EXPECT_THAT(designEnabled, ElementsAre(false, true, true, true));
  EXPECT_TRUE(cancelledKept);
  EXPECT_EQ(offset.asked, 2);
}

// ---- free point pick ----

class FreePickTest : public PointCreationTest {
 protected:
  // The source member is declared before m_previous, so it exists when its address is handed over
  // here. The destructor puts the former source back before this one is destroyed, so no dangling
  // pointer stays installed.
  FreePickTest() : m_previous(modes::SetPickSource(&source)) {}
  ~FreePickTest() override { modes::SetPickSource(m_previous); }
  marvek::testing::FakePickSource source;

 private:
  modes::CPickSource* m_previous;
};

TEST_F(FreePickTest, OnePickGoesThroughTheSinglePointDialogSeveralThroughTheNameDialog) {
  ASSERT_TRUE(opened);
  source.AddJobPoint(u"J1", {100, 200, 33});
  // The method is set in advance, so no elevation menu opens during the run. None of the queued
  // steps would answer it.
  ThePointElevationChoice() = {PointElevationChoice::kNone, kNullValue, true};
  CFSPointCreationModeDlgs dialog;
  CString firstField, secondField;
  bool okAfterUndo = true, okWithPicks = false;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSFreePointPickMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    auto* mode = Current<CFSFreePointPickMode>(dialog);
    ASSERT_NE(mode, nullptr);
    Tap(dialog, {100, 200});  // the job point: its elevation goes with method 0
    okWithPicks = mode->KeyBar()->IsOkKeyShown() != FALSE;
    Post(dialog, kModeCodeOk);
  });
  driver.Then([&](DialogDriver& d) {  // the single-point dialog
    firstField = d.Text(kFirstCoordinateEdit);
    secondField = d.Text(kSecondCoordinateEdit);
    ::SetWindowText(d.Control(kPointNameEdit), u"F1");
    PressOk(d);
  });
  driver.Then([&](DialogDriver&) {
    auto* mode = Current<CFSFreePointPickMode>(dialog);
    ASSERT_NE(mode, nullptr);
    // After the undo, (10, 10) and (20, 20) remain and become G1 and G2. With F1 at index 0, the
    // point at index 2 is G2, whose x is 20.
    for (CLocation at : {CLocation{10, 10}, CLocation{20, 20}, CLocation{30, 30}}) Tap(dialog, at);
    mode->UndoLast();  // only the last pick goes
    EXPECT_EQ(mode->Picker().GetPicks().size(), 2u);
    Post(dialog, kModeCodeOk);
  });
  AnswerName(u"G1");
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSFreePointPickMode>(dialog);
    ASSERT_NE(mode, nullptr);
    Tap(dialog, {5, 5});
    mode->UndoLast();
    // True if OK, undo or reset is still on offer, so the single EXPECT_FALSE covers all three.
    okAfterUndo = mode->KeyBar()->IsOkKeyShown() != FALSE || mode->UndoButton()->m_enabled || mode->ResetButton()->m_enabled;
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(okWithPicks);
  EXPECT_FALSE(okAfterUndo);
  // The tap was at x = 100, y = 200. With north shown first, the first field holds the y value
  // 200, otherwise the x value 100.
  EXPECT_THAT(firstField.ToUtf8(), ::testing::StartsWith(gSite.Display.CoordsAreNorthEast ? "200" : "100"));
  EXPECT_THAT(secondField.ToUtf8(), ::testing::StartsWith(gSite.Display.CoordsAreNorthEast ? "100" : "200"));
  EXPECT_THAT(StakeoutNames(), ElementsAre("F1", "G1", "G2"));
  EXPECT_FALSE(IsValidValue(StakeoutPosition(0).z)) << "method 0 strips the picked point's elevation";
  EXPECT_DOUBLE_EQ(StakeoutPosition(2).x, 20.0);
  EXPECT_THAT(UndoNames(), IsEmpty()) << "the free pick's exit empties the undo list";
}

// ---- the centre of a design arc ----

TEST(ArcRadiusText, TwoDecimalsRightAlignedInSixteenCharactersOrDashes) {
  struct Case {
    double radius;
    const char* text;
  };
  // 150.00 has six characters and gets ten blanks, and 37.456 rounds to 37.46 with eleven. The
  // 13-digit value fills the sixteen exactly. With 15 digits the text would need eighteen, so it
  // is cut after the decimal point.
  const Case cases[] = {{0.0, "---"}, {150.0, "          150.00"}, {37.456, "           37.46"},
                        {1234567890123.0, "1234567890123.00"}, {123456789012345.0, "123456789012345."}};
  for (const Case& c : cases) EXPECT_EQ(FormatArcRadius(c.radius).ToUtf8(), c.text) << c.radius;
}

TEST_F(PointCreationTest, ArcCentresOfAFeetDesignMatchEzdxfsAndAreStoredWithUndo) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  ASSERT_TRUE(opened);
  // One foot is exactly 0.3048 m. Tap points and centres from the rows are scaled by it, while the
  // radius in row[4] is compared as it stands.
  constexpr double kFoot = 0.3048;
  std::vector<std::vector<double>> rows;
  ASSERT_TRUE(LoadArcDesign(rows));
  ASSERT_EQ(rows.size(), 5u);
  ThePointElevationChoice() = {PointElevationChoice::kKeyed, 4.0, true};

  CFSPointCreationModeDlgs dialog;
  std::vector<std::string> misses;
  std::vector<CString> radiusTexts;
  bool missKeptArc = false;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSCreateRadiusMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    auto* mode = Current<CFSCreateRadiusMode>(dialog);
    ASSERT_NE(mode, nullptr);
    radiusTexts.push_back(mode->RadiusText());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& row = rows[i];
      Tap(dialog, {row[0] * kFoot, row[1] * kFoot});  // a second arc replaces the first
      const CLocation& centre = mode->Centre();
      if (std::abs(centre.x - row[2] * kFoot) > 1e-9 || std::abs(centre.y - row[3] * kFoot) > 1e-9 ||
          std::abs(mode->Radius() - row[4]) > 1e-9)
        misses.push_back("arc " + std::to_string(i));
    }
    radiusTexts.push_back(mode->RadiusText());
    // A tap that finds no arc must leave the last arc and the OK key in place, because the OK
    // posted below stores the centre of that arc.
    Tap(dialog, {-5000, -5000});  // no arc there
    missKeptArc = mode->HoldsArc() && mode->KeyBar()->IsOkKeyShown();
    Post(dialog, kModeCodeOk);
  });
  // The keyed method asks at each store, even with 4 already set, and it does so before the name
  // dialog. The two answers have to stay in this order.
  AnswerElevation(u"4");
  AnswerName(u"C1");
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSCreateRadiusMode>(dialog);
    ASSERT_NE(mode, nullptr);
    EXPECT_FALSE(mode->HoldsArc());
    EXPECT_TRUE(mode->UndoButton()->m_enabled);
    EXPECT_THAT(UndoNames(), ElementsAre("C1"));
    // Goes through the command message and not a direct call, so the route from the screen to the
    // undo is covered too. The run still returns IDOK because a point had been created.
    dialog.SendModeMessage(CFSPointCreationBaseMode::kCommandUndo, 0);
    EXPECT_THAT(StakeoutNames(), IsEmpty());
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(misses, IsEmpty());
  EXPECT_TRUE(missKeptArc);
  ASSERT_EQ(radiusTexts.size(), 2u);
  EXPECT_EQ(radiusTexts[0].ToUtf8().find("---") != std::string::npos, true);
  // Ten blanks and 166.48 make up the sixteen-character field. It is searched for within the text,
  // so other wording around it doesn't matter.
  EXPECT_NE(radiusTexts[1].ToUtf8().find("          166.48"), std::string::npos) << radiusTexts[1].ToUtf8();
}

TEST_F(PointCreationTest, TheFieldFunctionsCreatePointsItemOpensTheScreen) {
  ASSERT_TRUE(opened);
  ComputeServices services;
  bool screen = false;
  driver.Then([&](DialogDriver& d) {
    screen = dynamic_cast<CFSPointCreationModeDlgs*>(CWnd::FromHandle(d.Dialog())) != nullptr;
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(shell::MenuServicesInUse().Run(shell::MenuOperation::CreatePoints, nullptr), IDCANCEL);
  EXPECT_TRUE(screen);
}

TEST_F(PointCreationTest, Screenshot) {
  ASSERT_TRUE(opened);
  CFSPointCreationModeDlgs dialog;
  driver.Then([&](DialogDriver& d) {
    // An EXPECT, so that a picture that differs doesn't stop the step before PressCancel ends the
    // modal dialog.
    EXPECT_TRUE(MatchesPicture(d.Dialog(), marvek::testing::SourceDir() / "app/compute/creation/tests/data/point-creation.png"));
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

}  // namespace
}  // namespace marvek::compute::testing
