// The plane checks: the first entry asks for the plane, a cancelled plane leaves the check
// unentered, the values published for a position with and without elevation, the settings modes'
// pops, and the registration of the modes.

#include "app/fieldwork/CheckPlaneModes.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/planes/Plane.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/framework/ModeHost.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "app/fieldwork/tests/FieldWorkTestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"

namespace marvek::fieldwork::testing {
namespace {

using namespace marvek::modes;
using ::testing::ElementsAre;

// The plane dialogs answered as the case says; the GNSS service runs when asked.
class FakeServices : public CheckPlaneServices {
 public:
  bool HasPositionSource() override { return source; }
  // Confirming puts elevation 100 into the plane the caller handed over; cancelling leaves that
  // plane as it came, so the result shows whether the answer was used.
  bool EditLevelPlane(FSLevelPlane& plane) override {
    // Logs 0 for the level plane and 1 for the sloping one, the same numbers RunCheckPlaneSettings
    // takes as its second argument, so the list gives both kind and order of the dialogs opened.
    edited.push_back(0);
    if (confirm) plane.SetElevation(100.0);
    return confirm;
  }
  bool EditSlopingPlane(FSSlopingPlane&) override {
    edited.push_back(1);
    return confirm;
  }
  bool IsGpsPositionServiceRunning() override { return gpsRunning; }
  bool source = true, confirm = true, gpsRunning = false;
  std::vector<int> edited;
};

// A mode that ended as the case says.
class EndedMode : public CFSBlankMode {
 public:
  // Sets the outcome directly, so a case can hand Enter a finished mode without running a dialog.
  explicit EndedMode(bool cancelled) { m_cancelled = cancelled; }
  int GetModeId() override { return 4111; }
};

class CheckPlaneModesTest : public marvek::testing::DialogTest {
 protected:
  // m_previous is declared last, so services is already built when its address is installed here;
  // moving the field up would install a fake that does not exist yet.
  CheckPlaneModesTest() : m_previous(SetCheckPlaneServices(&services)) {
    // The work order's settings come from a file in the running case's own folder, which is where
    // StorePlane's plane goes.
    EXPECT_TRUE(LoadWorkOrderSettings(PathToCString(marvek::testing::WriteFile(folder / "WorkOrder.ini", ""))));
    mode.m_host = host.Table();
  }
  ~CheckPlaneModesTest() override {
    // The mode leaves first, while its host table, the fake services and the settings are still in
    // place.
    mode.Exit();
    CloseWorkOrderSettings();
    ResetWorkOrderSettings();
    SetCheckPlaneServices(m_previous);
    // The remembered value bars and the popup message outlive the mode object, so both are cleared
    // for the next case.
    CFSFieldWorkMode::SetRememberedValueBars(-1, -1);
    ClearMapPopupMessage();
  }
  // Saves a level plane whose effective height is elevation plus offset: 100.0 and 0.05 check as
  // 100.05. A failed save ends this helper but not the calling test, since ASSERT returns from the
  // function it stands in.
  void StorePlane(double elevation, double offset) {
    FSLevelPlane plane;
    plane.SetElevation(elevation);
    plane.GetOffsets().SetValue(offset);
    ASSERT_TRUE(plane.SaveToWorkOrder());
  }

  // First of the fields, because the constructor body already writes into it; the name of the
  // running test keeps the cases apart.
  const std::filesystem::path folder =
      marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  FakeServices services;
  PostingHost host;
  // Declared after services and host, so it is destroyed before the two objects it works with.
  CFSCheckLevelPlaneMode mode;

 private:
  CheckPlaneServices* m_previous;
};

TEST_F(CheckPlaneModesTest, TheFirstEntryAsksForThePlaneEvenWithOneStored) {
  StorePlane(100.0, 0.0);
  ASSERT_TRUE(mode.Create());
  // A null argument means no mode has just ended. Enter still returns true here, although all it
  // has done is ask the host for the settings mode.
  EXPECT_TRUE(mode.Enter(nullptr));
  // The pushed id is the one EndedMode reports, which is why an EndedMode can play the settings
  // mode coming back in the other cases.
  EXPECT_THAT(host.posted, ElementsAre(std::pair<std::intptr_t, std::intptr_t>{kModeCodePush, 4111}));
  // The stored plane is not taken up until the settings mode has come back accepted.
  EXPECT_EQ(mode.GetPlane(), nullptr);
  EXPECT_EQ(mode.GetHiddenValueBars(), CFSCheckPlaneMode::kHiddenBars);
}

TEST_F(CheckPlaneModesTest, ACancelledPlaneLeavesTheCheckUnentered) {
  ASSERT_TRUE(mode.Create());
  EndedMode cancelled(true);
  EXPECT_FALSE(mode.Enter(&cancelled));
  EndedMode accepted(false);
  // Stored between the two entries, so the accepted one has to read the work order at that moment.
  // A level plane gives 100.0 + 0.05 = 100.05 at (3, 4) as anywhere else.
  StorePlane(100.0, 0.05);
  EXPECT_TRUE(mode.Enter(&accepted));
  ASSERT_NE(mode.GetPlane(), nullptr);
  EXPECT_DOUBLE_EQ(mode.GetPlaneElevation(CLocation(3, 4)), 100.05);
}

TEST_F(CheckPlaneModesTest, APositionWithoutElevationShowsNothingButThePlanesOffset) {
  StorePlane(100.0, 0.05);
  ASSERT_TRUE(mode.Create());
  EndedMode accepted(false);
  ASSERT_TRUE(mode.Enter(&accepted));
  const CLocation full(1, 2, 100.2);
  mode.OnPosition(nullptr, &full, 0, 1);
  CFieldWorkValues& values = mode.Values();
  // Measured less design: 100.2 - (100.0 + 0.05) = 0.15, positive above the plane. The tolerance
  // absorbs the rounding of the binary fractions.
  EXPECT_NEAR(values.GetCutFill(), 0.15, 1e-9);
  EXPECT_NEAR(values.GetDesignElevation(), 100.05, 1e-9);
  EXPECT_DOUBLE_EQ(values.GetMeasuredElevation(), 100.2);
  EXPECT_DOUBLE_EQ(values.GetVerticalOffset(), 0.05);
  // Two coordinates leave the elevation null. It follows a full position on the same mode, so
  // values left over from that one would show up in the checks below.
  const CLocation flat(1, 2);
  mode.OnPosition(nullptr, &flat, 0, 1);
  EXPECT_TRUE(IsNullValue(values.GetCutFill()));
  EXPECT_TRUE(IsNullValue(values.GetDesignElevation()));
  EXPECT_TRUE(IsNullValue(values.GetMeasuredElevation()));
  EXPECT_DOUBLE_EQ(values.GetVerticalOffset(), 0.05) << "the offset still shows";
}

TEST_F(CheckPlaneModesTest, NoPositionWhileTheGnssServiceRunsTellsTheOperator) {
  ASSERT_TRUE(mode.Create());
  RecordingAppServices app;
  // Declared after the recorder it installs, so the recorder is still there when the scope ends.
  ScopedAppServices useApp(app);
  services.gpsRunning = true;
  // Both coordinates are null, and the mode has been created but not entered, so the warning has
  // to come without an accepted plane.
  const CLocation none(kNullValue, kNullValue);
  mode.OnPosition(nullptr, &none, 0, 1);
  EXPECT_THAT(app.sounds(), ElementsAre(6));
  EXPECT_FALSE(GetMapPopupText().IsEmpty());
  EXPECT_TRUE(IsNullValue(mode.Values().GetVerticalOffset()));
}

TEST_F(CheckPlaneModesTest, TheSettingsModesPopWithTheDialogsAnswer) {
  EndedMode blank(false);
  EXPECT_EQ(RunCheckPlaneSettings(blank, 0).argument, kModeResultAccepted);
  services.confirm = false;
  EXPECT_EQ(RunCheckPlaneSettings(blank, 1).argument, kModeResultCancelled);
  // With no position source the answer is cancelled even though the dialog would now confirm.
  services.source = false;
  services.confirm = true;
  EXPECT_EQ(RunCheckPlaneSettings(blank, 0).argument, kModeResultCancelled) << "no position source";
  // Two entries for three runs: the last one was turned down before a dialog opened.
  EXPECT_THAT(services.edited, ElementsAre(0, 1));
  blank.Exit();
}

TEST_F(CheckPlaneModesTest, TheModesAreRegisteredAndRemoved) {
  // Starts from a known state, whatever an earlier case left registered.
  RemoveFieldWorkModes();
  EXPECT_FALSE(IsModeRegistered(4101));
  RegisterFieldWorkModes();
  EXPECT_TRUE(IsModeRegistered(4101));
  EXPECT_TRUE(IsModeRegistered(4102));
  // The factory's key and the id the made mode reports must agree, or a push by id would bring up
  // another mode.
  EXPECT_EQ(MakeMode(4101)->GetModeId(), 4101);
  RemoveFieldWorkModes();
  EXPECT_FALSE(IsModeRegistered(4102));
}

// Field work's modes registered for one case.
struct RegisteredFieldWorkModes {
  RegisteredFieldWorkModes() { RegisterFieldWorkModes(); }
  // Undoes the registration also when a failed ASSERT leaves the test early.
  ~RegisteredFieldWorkModes() { RemoveFieldWorkModes(); }
};

TEST_F(CheckPlaneModesTest, LevelPlaneCheckScreenshot) {
  marvek::ui::SetTestFontMode(false);
  marvek::testing::FakeMapHooks mapHooks;
  RegisteredFieldWorkModes registered;
  StorePlane(100.0, 0.05);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const std::filesystem::path out = dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
  // The host makes its first mode from this id, so the registration above must come first; being
  // declared later, the dialog is also gone before the modes are removed.
  ModeHostDlg dialog(CFSCheckLevelPlaneMode::kModeId);
  EndedMode answered(false);  // the plane's settings mode, answered
  // Steps are queued before RunDialog and run while the dialog is open, so what they capture by
  // reference must live until RunDialog returns.
  driver.Then([&](ui::DialogDriver&) {
    auto* check = dynamic_cast<CFSCheckLevelPlaneMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(check, nullptr) << "the plane check did not start";
    // Plays the return of the settings mode; without it the check has no plane and the lines below
    // would have nothing to measure against.
    ASSERT_TRUE(check->Enter(&answered));
    ASSERT_NE(check->GetPlane(), nullptr);
    const CLocation at(1035.0, 5065.0, 100.23);
    GetGlobalMap().UpdateCurrentPosition(at, true, 0.0);
    check->OnPosition(nullptr, &at, 0, 1);
    // The plane lies at 100.05, so the shown value is 100.23 - 100.05 = 0.18.
    EXPECT_NEAR(check->Values().GetCutFill(), at.z - check->GetPlaneElevation(at), 1e-9);
    dialog.Layout(1, true);
  });
  driver.Then([&](ui::DialogDriver& d) {
    d.Pump();
    EXPECT_TRUE(d.Screenshot(out / "check-level-plane.png"));
    // Closes the dialog; without it RunDialog would not return.
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  // The global map outlives the case, so its position goes back to null and the font mode back to
  // the tests' own.
  GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
  marvek::ui::SetTestFontMode(true);
}

}  // namespace
}  // namespace marvek::fieldwork::testing
