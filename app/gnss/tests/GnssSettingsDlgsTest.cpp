// The GNSS settings dialogs, headless: the stored values shown, the operator's stored on OK and
// nothing on Cancel, a value out of range refused; a screenshot of each at 320 x 240.

#include "app/gnss/GnssSettingsDlgs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/InternetLink.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"

namespace {

// The dialogs work on the program-wide gAllSites and gSite, so both are reset around each test and
// given start values that differ from what the cases enter; a stored value can then be told from a
// refused or cancelled one. Steps for the operator are queued on the driver before RunDialog,
// which plays them while the dialog is open and returns once it has closed.
class GnssSettingsDlgsTest : public marvek::testing::DialogTest {
 protected:
  GnssSettingsDlgsTest() {
    ResetAllSitesSettings();
    ResetSiteSettings();
    ResetGnssState();
    gAllSites.GPS.LocationGpsHorzAccuracy = 3.0;
    gAllSites.GPS.LocationGpsVertAccuracy = 5.0;
    gAllSites.GPS.UsePellum = false;
    gAllSites.General.ThirdPartyRadioBaudRate = 9600;
    gSite.GPS.UseGpsPositionCheck = true;
    gSite.RoverCellPhone.phoneNumber = u"5551234";
    gSite.RoverCellPhone.baudRate = 9600;
  }
  ~GnssSettingsDlgsTest() override {
    ResetGnssState();
    ResetSiteSettings();
    ResetAllSitesSettings();
  }
};

// One dialog: the control the operator changes, what it shows first, the operator's text, a text
// refused (empty: none), and what is stored.
struct SettingsCase {
  // Names the trace and the screenshot file.
  const char* name;
  // A factory rather than a dialog, as each run needs a new one that reads the settings afresh.
  std::function<std::unique_ptr<CDialog>()> make;
  int control;
  const char* shown;  // the edit's text, or "1"/"0" for a check box
  const char16_t* entered;  // null: the check box is toggled
  const char16_t* refused;
  // Both checks read the global settings when they are called, so they tell something only after
  // RunDialog has returned. They are not each other's opposite: a third value fails both.
  std::function<bool()> stored;    // the operator's value is the stored one
  std::function<bool()> unchanged; // the stored value is the one of the start
};

std::vector<SettingsCase> Cases() {
  // The position check stores two things: clearing the box also turns on UseLowAccuracyCriteria.
  // The refused rate 12345 lies between the accepted 9600 and 38400, so it is turned down for not
  // being one of the known rates, not for its size.
  return {
      {"location-grade accuracy", [] { return std::make_unique<CFSLocationGpsSettingDlg>(); }, 2834, "3.000 m", u"2.5",
       u"0", [] { return gAllSites.GPS.LocationGpsHorzAccuracy == 2.5; },
       [] { return gAllSites.GPS.LocationGpsHorzAccuracy == 3.0; }},
      {"position check", [] { return std::make_unique<CFSGPSPositionCheckSettingsDlg>(); }, 2837, "1", nullptr,
       nullptr, [] { return !gSite.GPS.UseGpsPositionCheck && gAllSites.GPS.UseLowAccuracyCriteria; },
       [] { return gSite.GPS.UseGpsPositionCheck; }},
      {"correction format", [] { return std::make_unique<CPellumControlDlg>(); }, 2838, "0", nullptr, nullptr,
       [] { return gAllSites.GPS.UsePellum; }, [] { return !gAllSites.GPS.UsePellum; }},
      {"radio baud rate", [] { return std::make_unique<CFSRadioBaudRateDlg>(); }, 2840, "9600", u"38400", u"12345",
       [] { return gAllSites.General.ThirdPartyRadioBaudRate == 38400; },
       [] { return gAllSites.General.ThirdPartyRadioBaudRate == 9600; }},
      {"modem", [] { return std::make_unique<CFSPPPConfigDlg>(); }, 2857, "5551234", u"5559876",
       u"012345678901234567890123456789012345678901234567890",  // 51 digits: over the 49 of the field
       [] { return gSite.RoverCellPhone.phoneNumber == CString(u"5559876"); },
       [] { return gSite.RoverCellPhone.phoneNumber == CString(u"5551234"); }},
  };
}

// Changes the case's control as the operator would.
void Change(marvek::ui::DialogDriver& d, const SettingsCase& c, const char16_t* text) {
  // The new text replaces the old one with its unit, so "3.000 m" becomes a bare "2.5". A null
  // text means a check box, so a case without a refused text must be skipped, not passed in here.
  if (text)
    ::SetWindowText(d.Control(c.control), text);
  else
    d.Tap(c.control);
}

TEST_F(GnssSettingsDlgsTest, OkStoresTheOperatorsValueAndCancelNothing) {
  for (const SettingsCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Cancel runs first, on the start value: after the accepted run the setting would hold the
    // entered value and the unchanged check would fail. The second dialog then also proves that
    // nothing of the cancelled entry is shown again.
    std::unique_ptr<CDialog> cancelled = c.make();
    driver.Then([&c](marvek::ui::DialogDriver& d) {
      Change(d, c, c.entered);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(*cancelled), IDCANCEL);
    EXPECT_TRUE(c.unchanged());

    std::unique_ptr<CDialog> accepted = c.make();
    driver.Then([&c](marvek::ui::DialogDriver& d) {
      if (c.entered)
        EXPECT_EQ(d.Text(c.control).ToUtf8(), c.shown);
      else
        EXPECT_EQ(d.Check(c.control), c.shown[0] == '1' ? BST_CHECKED : BST_UNCHECKED);
      std::string file = std::string("gnss-settings-") + c.name + ".png";
      // "location-grade accuracy" gives gnss-settings-location-grade-accuracy.png. The picture is
      // taken before the change, so it shows the dialog as it opens.
      std::replace(file.begin(), file.end(), ' ', '-');
      const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
      EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / file));
      Change(d, c, c.entered);
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(*accepted), IDOK);
    EXPECT_TRUE(c.stored());
  }
  // What the driver noted while playing the steps becomes a test failure only here.
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
}

TEST_F(GnssSettingsDlgsTest, AValueOutOfRangeIsRefused) {
  // Counts the cases that were run, to be matched with the message boxes at the end: exactly one
  // for each refused text.
  int refusals = 0;
  for (const SettingsCase& c : Cases()) {
    if (!c.refused) continue;
    SCOPED_TRACE(c.name);
    ++refusals;
    std::unique_ptr<CDialog> dialog = c.make();
    // Enter brings up a message box and leaves the dialog open; the box is answered, and Escape
    // then closes the dialog. Had the value been accepted, the result would be IDOK.
    driver.Then([&c](marvek::ui::DialogDriver& d) {
      Change(d, c, c.refused);
      d.Press(VK_RETURN);
    });
    driver.AnswerMessageBoxes({IDOK});
    driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(*dialog), IDCANCEL);
    EXPECT_TRUE(c.unchanged());
  }
  EXPECT_EQ(driver.messageBoxTexts().size(), static_cast<size_t>(refusals));
}

TEST_F(GnssSettingsDlgsTest, TheCorrectionLinkMenuOpensEachLinkDialog) {
  struct Item {
    char key;
    int control;  // a control of its dialog
  };
  // A dialog is known by one of its controls: 2840, 2857 and 2838 are those of the radio, modem
  // and correction-format cases above.
  for (const Item item :
       {Item{'1', 2840}, Item{'2', 2842}, Item{'3', 2867}, Item{'4', 2857}, Item{'5', 2849}, Item{'6', 2838}}) {
    bool shown = false;
    // The first step runs in the menu and the second in the dialog it opens. Digit keys have the
    // codes of their characters, so '1' can be pressed as it is.
    driver.Then([&](marvek::ui::DialogDriver& d) { d.Press(item.key); });
    driver.Then([&](marvek::ui::DialogDriver& d) {
      shown = d.Control(item.control) != nullptr;
      d.Press(VK_ESCAPE);
    });
    // The menu answers true once a dialog was opened, even a cancelled one, and false when it is
    // left with Escape itself.
    EXPECT_TRUE(marvek::gnss::RunCorrectionLinkMenu(nullptr));
    EXPECT_TRUE(shown) << item.key;
  }
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_FALSE(marvek::gnss::RunCorrectionLinkMenu(nullptr));
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
}

}  // namespace
