// Line stakeout with instrument doubles over fixture lines (straight, bent, closed): in/out and
// ahead/back at a station against hand-computed values, the nearest point in line staking and
// the nearer end beyond the ends, the extensions drawn, the +/- keys, the stores of both ways with
// their record lines, and the station choices cancelled.

#include "app/stakeout/LineStakeout.h"

#include <gmock/gmock.h>

#include <memory>

#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/stakeout/StakeoutMenuServices.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/modes/map/GlobalMap.h"
#include "app/view/MapObjects.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "common/values/NullValue.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;
using namespace marvek::modes;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using Posted = std::pair<std::intptr_t, std::intptr_t>;

// The line is updated after its points and interval are set. An interval of 0 is allowed and means
// that there is nothing to step by.
ZtRefPtr<CAlignment> Line(const std::vector<CLocation>& points, double interval) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromPoints(points);
  line->SetStakingInterval(interval);
  line->Update();
  return ZtRefPtr<CAlignment>(line.Get());
}

const std::vector<CLocation> kStraight{{0, 0, 100}, {100, 0, 100}};
// East for 50, then north for 50. Stations run along the line, so station 70 is 20 up the second
// leg, at (50, 20).
const std::vector<CLocation> kBent{{0, 0, 100}, {50, 0, 100}, {50, 50, 100}};

class LineStakeoutTest : public marvek::testing::DialogTest {
 protected:
  LineStakeoutTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    UseWorkedCaseStakeSettings();
  }
  // Exits the mode even when a test has already done so, so a second Exit must do no harm. The map
  // target and the settings are global and are put back for the next test.
  ~LineStakeoutTest() override {
    if (mode) mode->Exit();
    ClearMapTargetPosition();
    ResetAllSitesSettings();
  }
  // The mode entered on the line, staking at stations (with the answer given) or to the line.
  bool Enter(const std::vector<CLocation>& points, double interval, bool stations,
             FakeStakeoutServices::StationAnswer answer = {30.0, 0.0}) {
    gAllSites.Stakeout.IntervalMode = stations ? 0 : 1;
    services.line = Line(points, interval);
    if (stations) services.stationAnswers = {answer};
    mode = std::make_unique<CFSStakeoutLineMode>();
    mode->m_host = host.Table();
    if (!mode->Create()) return false;
    const bool entered = mode->Enter(nullptr);
    // A message box up to this point fails the test, which shows its text instead of a bare false.
    for (const auto& t : driver.messageBoxTexts()) ADD_FAILURE() << t.ToUtf8();
    return entered;
  }
  // The record only has to be there for the call. Both pointers are to objects that end with this
  // function.
  void Position(const CLocation& at) {
    const std::int32_t record = 1;
    mode->OnPosition(&record, &at, 0, 1);
  }

  OpenSite site;
  FakeStakeoutServices services;
  FakeMenus menus;
  PostingHost host;
  // Declared last and so destroyed first, while the host, menus and services it works with still
  // exist.
  std::unique_ptr<CFSStakeoutLineMode> mode;
};

TEST_F(LineStakeoutTest, AtAStationInOutAndAheadBackFollowTheLinesDirectionThere) {
  ASSERT_TRUE(site.opened);
  // In/out is positive to the right of the line's direction and ahead/back positive forward, both
  // measured from the stake. With station 30 and offset 2 the stake is at (30, -2), so (32, -1) is
  // 1 to the left and 2 ahead: -1 and 2. On the bent line the direction at station 70 is north
  // from (50, 20), so (53, 18) is 3 to the right and 2 back.
  struct Case {
    const char* what;
    const std::vector<CLocation>* line;
    double station, offset;
    CLocation position;
    double inOut, aheadBack;
  } const cases[] = {
      {"straight, behind and left", &kStraight, 30.0, 0.0, {25.0, 3.0, 100.0}, -3.0, -5.0},
      {"straight, ahead and right", &kStraight, 30.0, 0.0, {35.0, -2.0, 100.0}, 2.0, 5.0},
      {"straight, on the offset stake", &kStraight, 30.0, 2.0, {30.0, -2.0, 100.0}, 0.0, 0.0},
      {"straight, beside the offset stake", &kStraight, 30.0, 2.0, {32.0, -1.0, 100.0}, -1.0, 2.0},
      {"bent, on the second leg", &kBent, 70.0, 0.0, {53.0, 18.0, 100.0}, 3.0, -2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Enter(*c.line, 10.0, true, {c.station, c.offset}));
    EXPECT_FALSE(mode->IsLineStaking());
    Position(c.position);
    EXPECT_NEAR(mode->Values().GetInOut(), c.inOut, 1e-6);
    EXPECT_NEAR(mode->Values().GetAheadBack(), c.aheadBack, 1e-6);
    EXPECT_NEAR(mode->Values().GetCutFill(), 0.0, 1e-6);
    mode->Exit();
  }
}

TEST_F(LineStakeoutTest, LineStakingTargetsTheNearestPointAndBeyondTheEndsTheNearerEnd) {
  ASSERT_TRUE(Enter(kStraight, 10.0, false));
  EXPECT_TRUE(mode->IsLineStaking());
  Position(CLocation(40.0, 5.0, 100.3));
  EXPECT_NEAR(mode->StakePoint().x, 40.0, 1e-6);
  EXPECT_NEAR(mode->StakePoint().y, 0.0, 1e-6);
  // The position's elevation less the line's: 100.3 - 100 = 0.3.
  EXPECT_NEAR(mode->Values().GetCutFill(), 0.3, 1e-6);
  EXPECT_NEAR(mode->PositionStation(), 40.0, 1e-6);
  // There is no station to be ahead of or behind, so the value is null and not 0, which would read
  // as being exactly there.
  EXPECT_FALSE(IsValidValue(mode->Values().GetAheadBack()));
  struct Case {
    CLocation position;
    double targetX;
  } const beyond[] = {{{120.0, 3.0, 100.0}, 100.0}, {{-10.0, 1.0, 100.0}, 0.0}};
  for (const Case& c : beyond) {
    SCOPED_TRACE(c.targetX);
    Position(c.position);
    // Past an end there is no point beside the position, so the stake point and the in/out are
    // null, yet the map's target still leads to the nearer end: x = 120 goes to 100 and x = -10 to
    // 0.
    EXPECT_FALSE(mode->StakePoint().IsValid());
    EXPECT_NEAR(GetGlobalMap().GetTargetPosition().x, c.targetX, 1e-6);
    EXPECT_FALSE(IsValidValue(mode->Values().GetInOut()));
  }
}

TEST_F(LineStakeoutTest, AStationBeyondTheEndDrawsTheExtension) {
  ASSERT_TRUE(Enter(kStraight, 10.0, true, {120.0, 0.0}));
  mode->OnPublishPlanObjects();
  int lines = 0;
  // The list holds other kinds of objects too; the cast gives null for those and only the lines
  // are counted.
  for (int i = 0; i < mode->MapObjects().GetSize(); ++i)
    if (dynamic_cast<CMapLineObj*>(mode->MapObjects()[i])) ++lines;
  EXPECT_EQ(lines, 2) << "end to the station point, then to the target";
}

// From station 30 the keys give 40, then 30 and 20; both minus keys step. Without an interval or
// in line staking the key is still reported as handled, so it is not passed on, but the station
// does not move.
TEST_F(LineStakeoutTest, PlusAndMinusStepOnlyAtStationsWithAnInterval) {
  ASSERT_TRUE(Enter(kStraight, 10.0, true));
  EXPECT_TRUE(mode->OnSoftKeyChar(VK_ADD));
  EXPECT_NEAR(mode->StakeStation(), 40.0, 1e-6);
  EXPECT_TRUE(mode->OnSoftKeyChar(VK_SUBTRACT));
  EXPECT_TRUE(mode->OnSoftKeyChar(VK_OEM_MINUS));
  EXPECT_NEAR(mode->StakeStation(), 20.0, 1e-6);
  mode->Exit();

  ASSERT_TRUE(Enter(kStraight, 0.0, true));
  EXPECT_TRUE(mode->OnSoftKeyChar(VK_ADD));
  EXPECT_NEAR(mode->StakeStation(), 30.0, 1e-9) << "no interval";
  mode->Exit();

  ASSERT_TRUE(Enter(kStraight, 10.0, false));
  const double before = mode->StakeStation();
  EXPECT_TRUE(mode->OnSoftKeyChar(VK_ADD)) << "handled without effect in line staking";
  EXPECT_EQ(mode->StakeStation(), before);
}

TEST_F(LineStakeoutTest, AStationStoreKeepsTheChosenStationAndACancelledChoiceKeepsIt) {
  gAllSites.Stakeout.DefaultAutoAdvanceOption = 0;
  ASSERT_TRUE(Enter(kStraight, 10.0, true));
  // Measured 0.01 past the stake, so that a store which took over the measured station would show
  // as 30.01 in the check below.
  services.position = CLocation(30.01, 0.0, 100.2);
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the report
  EXPECT_TRUE(mode->OnModeCommand(CFSStakeoutMode::kCommandStore, 0));
  EXPECT_TRUE(driver.finished());
  // One choice on entry and one after the store. The second finds no answer and is cancelled, so
  // station 30 stays.
  EXPECT_EQ(services.stationDefaults.size(), 2u) << "the station choice opened again after the store";
  EXPECT_NEAR(mode->StakeStation(), 30.0, 1e-9);
  const std::string record = site.RecordFile();
  EXPECT_THAT(record, HasSubstr(LoadResString(19170).ToUtf8()));
  EXPECT_NE(site.document->FindPoint(kPointsAll, CString(u"StakeDesign1")), nullptr);
}

TEST_F(LineStakeoutTest, ALineStoreRecordsTheMeasuredStationAndAnAdvanceSteps) {
  ASSERT_TRUE(Enter(kStraight, 10.0, false));
  services.position = CLocation(44.0, 1.5, 100.2);
  // In line staking the stake point comes from the last position, so one has to arrive before the
  // store.
  Position(services.position);
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  mode->OnModeCommand(CFSStakeoutMode::kCommandStore, 0);
  EXPECT_TRUE(driver.finished());
  EXPECT_THAT(site.RecordFile(), HasSubstr(LoadResString(5620).ToUtf8()));
  mode->Exit();

  // Set before the mode is entered again. With the option at 1 the store at station 30 moves on by
  // the interval to 40 instead of asking for a station.
  gAllSites.Stakeout.DefaultAutoAdvanceOption = 1;
  ASSERT_TRUE(Enter(kStraight, 10.0, true));
  services.position = CLocation(30.0, 0.0, 100.2);
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  mode->OnModeCommand(CFSStakeoutMode::kCommandStore, 0);
  EXPECT_NEAR(mode->StakeStation(), 40.0, 1e-6);
}

// Four stores with one mode, each relying on the prompt box as the one before left it: checked
// asks again, unchecked goes on with the next name by itself.
TEST_F(LineStakeoutTest, AMeasuredPointIsStoredWithItsNameCodeAndStation) {
  ASSERT_TRUE(Enter(kStraight, 10.0, false));
  MEASURED_POSITION measured;
  InitMeasuredPosition(measured);
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(CFSSurveyPointCode::kNameEdit), u"P7");
    ::SendMessage(d.Control(CFSSurveyPointCode::kPromptAgainBox), BM_SETCHECK, BST_CHECKED, 0);  // asked again
    d.Press(VK_RETURN);
  });
  mode->StoreMeasuredPoint(measured, CLocation(42.0, 2.0, 100.1));
  EXPECT_TRUE(driver.finished());
  CPointRecord* point = site.document->FindPoint(kPointsAll, CString(u"P7"));
  ASSERT_NE(point, nullptr);
  EXPECT_DOUBLE_EQ(point->GetPosition().x, 42.0);
  EXPECT_THAT(site.RecordFile(), HasSubstr("P7"));

  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  // Read before the store, as this is the name the point would have got; finding no point under it
  // proves that the cancel stored nothing.
  const CString unused = site.document->NextPointName(CString());
  mode->StoreMeasuredPoint(measured, CLocation(43.0, 2.0, 100.1));
  EXPECT_TRUE(driver.finished()) << "the name and code asked again";
  EXPECT_EQ(site.document->FindPoint(kPointsAll, unused), nullptr) << "cancelled: nothing stored";
  EXPECT_THAT(site.RecordFile(), Not(HasSubstr("43.000"))) << "cancelled: nothing recorded";

  driver.Then([](DialogDriver& d) {  // from now on the next name and the last code
    ::SendMessage(d.Control(CFSSurveyPointCode::kPromptAgainBox), BM_SETCHECK, BST_UNCHECKED, 0);
    d.Press(VK_RETURN);
  });
  mode->StoreMeasuredPoint(measured, CLocation(43.0, 2.0, 100.1));
  site.document->GetRecordFile().Close();  // the record file lost under the program
  // Read only now, because the store above has used up a name. The next store opens no prompt, so
  // the only answer queued is for the message box.
  const CString next = site.document->NextPointName(CString());
  driver.AnswerMessageBoxes({IDOK});
  mode->StoreMeasuredPoint(measured, CLocation(44.0, 2.0, 100.1));
  // The point is kept even though its record line cannot be written, and the user is told once.
  EXPECT_NE(site.document->FindPoint(kPointsAll, next), nullptr) << next.ToUtf8();
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u) << "a point whose record line is lost is told";
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(63001));
}

// In line staking the interval and station entries are left out altogether, while the vertical
// offset without a design surface stays in the list, disabled.
TEST_F(LineStakeoutTest, TheOptionMenuListsTheIntervalAndStationOnlyAtStations) {
  struct Case {
    bool stations;
    std::vector<std::string> texts;
  } const cases[] = {
      {true, {"Number keys choose a tool:", "Stakeout settings", "Choose the alignment", "Vertical design offset",
              "Line options", "Staking interval", "Choose the station"}},
      {false, {"Number keys choose a tool:", "Stakeout settings", "Choose the alignment", "Vertical design offset",
               "Line options"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stations);
    ASSERT_TRUE(Enter(kStraight, 10.0, c.stations));
    std::vector<CFSCorvaneMenuItem> items;
    // The menu argument carries the address of the vector that the mode fills.
    mode->OnOptionMenu(reinterpret_cast<std::intptr_t>(&items));
    std::vector<std::string> texts;
    for (const auto& item : items) texts.push_back(item.text.ToUtf8());
    EXPECT_EQ(texts, c.texts);
    EXPECT_FALSE(items[3].enabled) << "no design surface";
    mode->Exit();
  }
}

// The mode is built by hand at first because the fixture's Enter would queue a station answer. A
// refused entry asks the host to pop the mode with the cancelled result and must not post a store.
// Exit is still called after the failed entry.
TEST_F(LineStakeoutTest, ACancelledStationChoicePostsTheStoreFromKeyThreeAndPopsOnEntry) {
  services.line = Line(kStraight, 10.0);
  gAllSites.Stakeout.IntervalMode = 0;
  mode = std::make_unique<CFSStakeoutLineMode>();
  mode->m_host = host.Table();
  ASSERT_TRUE(mode->Create());
  EXPECT_FALSE(mode->Enter(nullptr)) << "no station chosen";
  EXPECT_THAT(host.posted, Contains(Posted{kModeCodeRequestPop, kModeResultCancelled}));
  EXPECT_THAT(host.posted, ::testing::Not(Contains(Posted{CFSStakeoutMode::kCommandStore, 0})));
  mode->Exit();

  // Emptied so that the checks see only what the next keys post.
  host.posted.clear();
  ASSERT_TRUE(Enter(kStraight, 10.0, true));
  // The key does not store at once: it posts the store command to the host, so the station is
  // unchanged when the call returns.
  EXPECT_TRUE(mode->OnSoftKeyChar('3'));
  EXPECT_THAT(host.posted, Contains(Posted{CFSStakeoutMode::kCommandStore, 0}));
  EXPECT_NEAR(mode->StakeStation(), 30.0, 1e-9);

  host.posted.clear();
  // The entry used the only station answer, so the choice opened by this key is cancelled.
  EXPECT_TRUE(mode->OnSoftKeyChar('7'));
  EXPECT_NEAR(mode->StakeStation(), 30.0, 1e-9) << "a cancelled choice keeps the station";
}

}  // namespace
}  // namespace marvek::stakeout::testing

namespace marvek::stakeout::testing {
namespace {

// Needs no fixture, as making a mode neither creates nor enters it. Each id has to yield a mode
// that reports the same id, which catches two modes registered under each other's numbers.
TEST(StakeoutModeRegistry, TheAssemblysRegistrationMakesEachStakeoutMode) {
  RegisterStakeoutModes();
  for (int id : {4175, 4176, 4177, 4178, 4179}) {
    SCOPED_TRACE(id);
    const std::unique_ptr<CFSBaseMode> made = modes::MakeMode(id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetModeId(), id);
  }
  // The registry is shared by the whole program, so the modes are taken out again and do not reach
  // other tests.
  RemoveStakeoutModes();
  EXPECT_FALSE(modes::IsModeRegistered(4177));
}

}  // namespace
}  // namespace marvek::stakeout::testing
