// The measure of an antenna height, headless: the height keyed in is the dialog's after OK,
// nothing after Cancel; a screenshot at 320 x 240. The antenna heights of the GNSS methods: OK
// stores the method's height, handed to the receiver's side only while its slot is the current
// one; Cancel stores nothing; a height out of range is refused; the current method's dialog.

#include "app/gnss/AntennaHeightDlg.h"

#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/tests/GnssSettingsScope.h"
#include "app/ui/AppNotify.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using AntennaHeightDlgTest = marvek::testing::DialogTest;

TEST_F(AntennaHeightDlgTest, TheHeightKeyedInIsTakenOnOk) {
  CFSMeasureAntennaHeightDlg dialog;
  driver.Then([](marvek::ui::DialogDriver& d) {
    ::SetWindowText(d.Control(2132), u"1.852");
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "antenna-height.png"));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_NEAR(dialog.m_height, 1.852, 1e-9);

  CFSMeasureAntennaHeightDlg cancelled;
  driver.Then([](marvek::ui::DialogDriver& d) {
    ::SetWindowText(d.Control(2132), u"2");
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(cancelled), IDCANCEL);
  EXPECT_EQ(cancelled.m_height, kNullValue);
}

class MethodHeightDlgTest : public marvek::testing::DialogTest {
 protected:
  marvek::gnss::GnssSettingsHooks hooks;
  GnssSettingsScope scope{hooks};
};

// Each method's dialog with its slot and the site's height it stores.
struct MethodDialog {
  const char* name;
  int method;
  std::function<std::unique_ptr<CFSAntennaHeightDlg>()> make;
  double* siteHeight;
};
std::vector<MethodDialog> MethodDialogs() {
  return {
      {"standing", 0, [] { return std::make_unique<CStandingHeightDlg>(); }, &gSite.GPS.StandingHeight},
      {"walking", 1, [] { return std::make_unique<CWalkingHeightDlg>(); }, &gSite.GPS.WalkingHeight},
      {"vehicle", 2, [] { return std::make_unique<CVehicleHeightDlg>(); }, &gSite.GPS.DrivingHeight},
  };
}

TEST_F(MethodHeightDlgTest, OkStoresTheMethodsHeightAppliedOnlyWhileItsSlotIsCurrent) {
  for (const MethodDialog& m : MethodDialogs()) {
    SCOPED_TRACE(m.name);
    *m.siteHeight = 1.25;
    SetMeasurementMode(m.method == 0 ? 1 : 0);  // another method's slot
    std::unique_ptr<CFSAntennaHeightDlg> other = m.make();
    driver.Then([&](marvek::ui::DialogDriver& d) {
      EXPECT_EQ(d.Text(2132).ToUtf8(), "1.250 m");
      ::SetWindowText(d.Control(2132), u"1.6");
      d.Press(VK_RETURN);
    });
    scope.notified.clear();
    EXPECT_EQ(RunDialog(*other), IDOK);
    EXPECT_DOUBLE_EQ(*m.siteHeight, 1.6);
    EXPECT_TRUE(scope.notified.empty());  // not the slot in use: nothing for the receiver

    SetMeasurementMode(m.method);
    scope.notified.clear();
    std::unique_ptr<CFSAntennaHeightDlg> current = m.make();
    driver.Then([](marvek::ui::DialogDriver& d) {
      ::SetWindowText(d.Control(2132), u"1.8");
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(*current), IDOK);
    EXPECT_DOUBLE_EQ(*m.siteHeight, 1.8);
    ASSERT_EQ(scope.notified.size(), 1u);
    EXPECT_EQ(scope.notified[0].first, 6u);  // the rover antenna height applied
    EXPECT_DOUBLE_EQ(GetCurrentAntennaHeight(), 1.8);
  }
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
}

TEST_F(MethodHeightDlgTest, CancelStoresNothingAndAHeightOutOfRangeIsRefused) {
  gSite.GPS.WalkingHeight = 1.25;
  CWalkingHeightDlg cancelled;
  driver.Then([](marvek::ui::DialogDriver& d) {
    ::SetWindowText(d.Control(2132), u"1.6");
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(cancelled), IDCANCEL);
  EXPECT_DOUBLE_EQ(gSite.GPS.WalkingHeight, 1.25);

  for (const char16_t* bad : {u"9", u"-0.5"}) {
    CWalkingHeightDlg refused;
    driver.Then([bad](marvek::ui::DialogDriver& d) {
      ::SetWindowText(d.Control(2132), bad);
      d.Press(VK_RETURN);
    });
    driver.AnswerMessageBoxes({IDOK});
    driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(refused), IDCANCEL);
    EXPECT_DOUBLE_EQ(gSite.GPS.WalkingHeight, 1.25);
  }
  EXPECT_EQ(driver.messageBoxTexts().size(), 2u);
}

TEST_F(MethodHeightDlgTest, TheCurrentMethodsDialogIsEdited) {
  SetMeasurementMode(2);
  driver.Then([](marvek::ui::DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "vehicle-antenna-height.png"));
    ::SetWindowText(d.Control(2132), u"2.4");
    d.Press(VK_RETURN);
  });
  EXPECT_TRUE(EditAntennaHeight());
  EXPECT_DOUBLE_EQ(gSite.GPS.DrivingHeight, 2.4);
  SetMeasurementMode(6);  // a total-station method: not a GNSS antenna
  EXPECT_FALSE(EditAntennaHeight());
}

}  // namespace
