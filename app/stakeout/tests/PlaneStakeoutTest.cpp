// Plane stakeout with instrument doubles and the work order's planes: the level plane's cut/fill
// with its offset, the offset shown without an elevation, the kind chosen and defined before the
// start (a cancelled definition asks for the kind again), and a store without station or offset.

#include "app/stakeout/PlaneStakeout.h"

#include <gmock/gmock.h>

#include <memory>

#include "app/foundation/util/AppBasics.h"
#include "app/geometry/planes/Plane.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "common/values/NullValue.h"
#include "platform/testing/UiTest.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The kind choices and the definitions answered in turn; a level plane defined at 100.0 with
// an offset of 0.1.
class PlaneServices : public FakeStakeoutServices {
 public:
  // An empty list answers -1, which stands for a cancelled choice. The count goes up first, so
  // cancelled choices are counted too.
  int SelectPlaneType(CWnd*) override {
    ++kindChoices;
    if (kinds.empty()) return -1;
    const int kind = kinds.front();
    kinds.erase(kinds.begin());
    return kind;
  }
  bool DefinePlane(FSPlane& plane, CWnd*) override {
    // Noted before the answer is looked at, so a cancelled definition also appears in the list.
    definitions.push_back(plane.GetPlaneType());
    // Each call uses up one answer, and with none left the definition counts as cancelled.
    const bool ok = !answers.empty() && answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    if (!ok) return false;
    // Only a level plane takes an elevation; other kinds get just the offset.
    if (auto* level = dynamic_cast<FSLevelPlane*>(&plane)) level->SetElevation(100.0);
    plane.GetOffsets().SetValue(0.1);
    return plane.SaveToWorkOrder();
  }
  std::vector<int> kinds;
  std::vector<bool> answers;
  std::vector<int> definitions;
  int kindChoices = 0;
};

class PlaneStakeoutTest : public marvek::testing::DialogTest {
 protected:
  PlaneStakeoutTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    UseWorkedCaseStakeSettings();
  }
  ~PlaneStakeoutTest() override {
    // The mode is left while the site, the services and the host it works with still exist, and
    // before its settings are reset.
    mode.Exit();
    ResetAllSitesSettings();
  }
  bool Start() {
    // The host has to be set first. The chain then stops at the first step that fails, and the
    // kind choice and the definition are asked for before the mode is entered.
    mode.m_host = host.Table();
    return mode.Create() && mode.CanStart() && mode.Enter(nullptr);
  }
  void Position(const CLocation& at) {
    // The mode gets the addresses of this local and of the caller's position, which are valid only
    // for the length of the call.
    const std::int32_t record = 1;
    mode.OnPosition(&record, &at, 0, 1);
  }

  OpenSite site;
  PlaneServices services;
  FakeMenus menus;
  PostingHost host;
  // Declared last and so destroyed first, ahead of the host and services it uses.
  CFSStakeoutPlaneMode mode;
};

TEST_F(PlaneStakeoutTest, AnUndefinedKindIsDefinedFirstAndACancelAsksForTheKindAgain) {
  ASSERT_TRUE(site.opened);
  services.kinds = {kLevelPlane, kLevelPlane};
  // The first definition is cancelled, which leads back to the kind choice; the second one
  // succeeds. That makes two choices and two definitions.
  services.answers = {false, true};
  ASSERT_TRUE(Start());
  EXPECT_EQ(services.kindChoices, 2);
  EXPECT_THAT(services.definitions, ElementsAre(kLevelPlane, kLevelPlane));
  ASSERT_NE(mode.Plane(), nullptr);
  EXPECT_EQ(mode.Plane()->GetPlaneType(), kLevelPlane);

  // Both kinds have been used up by now, so this second mode gets -1 from the choice and must not
  // start.
  CFSStakeoutPlaneMode cancelled;
  cancelled.m_host = host.Table();
  ASSERT_TRUE(cancelled.Create());
  EXPECT_FALSE(cancelled.CanStart()) << "the kind choice cancelled";
}

TEST_F(PlaneStakeoutTest, ALevelPlanesCutFillCountsItsOffsetWhichShowsWithoutElevation) {
  services.kinds = {kLevelPlane};
  services.answers = {true};
  ASSERT_TRUE(Start());
  Position(CLocation(1035.0, 5065.0, 100.5));
  EXPECT_NEAR(mode.Values().GetCutFill(), 0.4, 1e-9) << "100.5 - (100.0 + 0.1)";
  EXPECT_NEAR(mode.Values().GetDesignElevation(), 100.1, 1e-9);
  // Without an elevation there is no cut/fill to work out, but the plane's offset does not depend
  // on the position and is still shown.
  Position(CLocation(1035.0, 5065.0, kNullValue));
  EXPECT_FALSE(IsValidValue(mode.Values().GetCutFill()));
  EXPECT_NEAR(mode.Values().GetVerticalOffset(), 0.1, 1e-9);
  EXPECT_TRUE(mode.Values().GetVerticalOffsetFlag());
}

TEST_F(PlaneStakeoutTest, AStoreRecordsThePlaneStakeAndAnIncompletePositionIsRefused) {
  services.kinds = {kLevelPlane};
  services.answers = {true};
  ASSERT_TRUE(Start());
  // A store measures through the services, so this position is the one that counts, and no
  // position is fed to the mode beforehand.
  services.position = CLocation(1035.0, 5065.0, 100.5);
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  EXPECT_TRUE(mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0));
  // Shows that the queued key was really used, which means that the store did open a dialog.
  EXPECT_TRUE(driver.finished());
  EXPECT_NE(site.document->FindPoint(kPointsAll, CString(u"StakeDesign1")), nullptr);
  EXPECT_THAT(site.RecordFile(), HasSubstr(LoadResString(5141).ToUtf8()));

  services.position = CLocation(1035.0, 5065.0, kNullValue);
  driver.AnswerMessageBoxes({IDOK});
  mode.OnModeCommand(CFSStakeoutMode::kCommandStore, 0);
  // Asserted rather than expected, because the next line reads the first entry.
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(5666));
}

}  // namespace
}  // namespace marvek::stakeout::testing
