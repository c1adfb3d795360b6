// A screenshot of each instrument, target and height dialog at 320 x 240, with an older instrument
// connected (the newer instrument's settings with a newer one), collected by scripts/screenshots.

#include <functional>
#include <memory>

#include "app/totalstation/TsAtmosphereDlg.h"
#include "app/totalstation/TsExBatteryDlg.h"
#include "app/totalstation/TsHeightDlgs.h"
#include "app/totalstation/TsInstrumentSettingsDlg.h"
#include "app/totalstation/TsLevelDlg.h"
#include "app/totalstation/TsManualShot.h"
#include "app/totalstation/TsNetworkList.h"
#include "app/totalstation/TsRadioChannelDlg.h"
#include "app/totalstation/TsSelectRMTDlg.h"
#include "app/totalstation/TsSettingsDlgs.h"
#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "common/files/IniFile.h"
#include "platform/ui/WinUser.h"

namespace {

using Driver = marvek::ui::DialogDriver;

// The observation and the network list are members because two of the table's factories build
// their dialogs from them, so both outlast each dialog that is shown.
class TsDialogScreenshotTest : public tstest::SettingsDialogTest {
 protected:
  TsDialogScreenshotTest() {
    // The base constructor has just reset the battery types, so they are loaded again here, from
    // an ini object that has read no file.
    CIniFile none;
    LoadBatteryTypes(none);
    // The base constructor resets the installation's settings first, so values set in this body
    // are the ones the dialogs find.
    gAllSites.TotalStation.HorzSetupTol = gAllSites.TotalStation.VertSetupTol = 0.025;
    gAllSites.TotalStation.PrismType = 0;  // the standard prism, which may be tiltable
  }
  TSOBSERVATION observation;
  CRadioNetworkList networks;
};

TEST_F(TsDialogScreenshotTest, EveryDialogScreenshot) {
  // The table holds a factory instead of a finished dialog, so that each dialog is constructed
  // only after its own instrument is connected. A dialog that reads the manager or the settings in
  // its constructor would otherwise see the state before the loop.
  struct Case {
    const char* file;
    int kind;
    std::function<std::unique_ptr<CDialog>()> make;
  };
  // Kind 3 marks the entries shown with a newer instrument and 0 those with an older one. To add a
  // dialog, add a row with a file name of its own, since two rows with one name would write to the
  // same path.
  const Case cases[] = {
      {"ts-level.png", 0, [] { return std::make_unique<CFSTSLevelDlg>(); }},
      {"ts-atmosphere.png", 0, [] { return std::make_unique<CFSTSAtmosphereCorrectionsDlg>(); }},
      {"ts-enter-horizontal-angle.png", 0, [] { return std::make_unique<CFSEnterHADlg>(); }},
      {"ts-radio-channel.png", 0, [] { return std::make_unique<CFSTRadioChannelDlg>(); }},
      {"ts-external-battery.png", 0, [] { return std::make_unique<CFSTsSelectExBatteryTypeDlg>(); }},
      {"ts-instrument-settings.png", 0, [] { return std::make_unique<CFSTSInstrumentSettingsDlg>(); }},
      {"ts-instrument-settings-newer.png", 3, [] { return std::make_unique<CFSTSInstrumentSettingsForNerixDlg>(); }},
      {"ts-reflectorless.png", 0, [] { return std::make_unique<CFSTsDRSettings>(); }},
      {"ts-setup-tolerances.png", 0, [] { return std::make_unique<CFSTsSetupTolerancesDlg>(); }},
      {"ts-aiming.png", 0, [] { return std::make_unique<CFSTsAutoAimOptionsDlg>(); }},
      {"ts-distance-corrections.png", 0, [] { return std::make_unique<CFSDistanceCorrectionOptsDlg>(); }},
      {"ts-averaging.png", 0, [] { return std::make_unique<CFSTsAveragingSettingsDlg>(); }},
      {"ts-target.png", 0, [] { return std::make_unique<CFSTsSelectRMTDlg>(); }},
      {"ts-manual-shot.png", 0, [this] { return std::make_unique<CTsManualShot>(observation); }},
      {"ts-network-list.png", 3, [] { return std::make_unique<CFSNetworkRadioListDlg>(); }},
      {"ts-network-entry.png", 3, [this] { return std::make_unique<CFSEditRadioNetListEntryDlg>(networks, nullptr); }},
      {"ts-standing-height.png", 0, [] { return std::make_unique<CTsStandingHeightDlg>(); }},
      {"ts-walking-height.png", 0, [] { return std::make_unique<CTsWalkingHeightDlg>(); }},
      {"ts-vehicle-height.png", 0, [] { return std::make_unique<CTsVehicleHeightDlg>(); }},
      {"ts-averaging-height.png", 0, [] { return std::make_unique<CTsAveragingHeightDlg>(); }},
      {"ts-instrument-height-kind.png", 0, [] { return std::make_unique<CFSTsInstrumentHeight>(); }},
      {"ts-station-elevation.png", 0, [] { return std::make_unique<CFSTsEnterInstrumentElev>(); }},
      {"ts-setup-point-info.png", 3, [] { return std::make_unique<CFSTsSetupPtInfoDlg>(u"STN1", u"PEG"); }},
  };
  for (const Case& c : cases) {
    // All the dialogs share one test, so the trace names the picture whose case failed.
    SCOPED_TRACE(c.file);
    // Drops the instrument of the previous case before this one is connected, so that no dialog
    // starts with a connection left over from the row before.
    CTsManager::Reset();
    Connect(c.kind);
    std::unique_ptr<CDialog> dialog = c.make();
    // The step is queued before RunDialog because RunDialog returns only when the dialog has
    // closed. Capturing the case by reference works because the step runs within this same pass of
    // the loop.
    driver.Then([&](Driver& d) {
      Screenshot(d, c.file);
      // Escape ends the dialog once its picture is taken. Without it RunDialog would have nothing
      // to make it return.
      d.Press(VK_ESCAPE);
    });
    RunDialog(*dialog);
  }
}

}  // namespace
