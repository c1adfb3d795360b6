// The program's instrument answers while the assembly lives: the shell's and the toolkit's hooks
// reach the GNSS operation's height slot, and the settings hooks that start-up installs take a
// height change of the slot in use to the receiver's side (notification 6).

#include "app/program/ProgramInstruments.h"

#include <gmock/gmock.h>

#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/program/ProgramServices.h"
#include "app/shell/startup/Startup.h"
#include "app/ui/AppNotify.h"

namespace {

using marvek::program::ProgramAssembly;

class ProgramInstrumentsTest : public ::testing::Test {
 protected:
  ProgramInstrumentsTest() {
    ResetGnssState();
    ResetMeasuringMethods();
    ResetSiteSettings();
    ResetAllSitesSettings();
    marvek::ui::RegisterNotify(&RecordNotify, this);
  }
  ~ProgramInstrumentsTest() override {
    marvek::ui::UnregisterNotify(&RecordNotify, this);
    ResetMeasuringMethods();
    ResetGnssState();
    ResetSiteSettings();
    ResetAllSitesSettings();
  }
  static void RecordNotify(unsigned event, void*, void* context) {
    static_cast<ProgramInstrumentsTest*>(context)->notified.push_back(event);
  }
  std::vector<unsigned> notified;
};

TEST_F(ProgramInstrumentsTest, TheShellsHooksAnswerTheHeightSlotWhileTheAssemblyLives) {
  marvek::shell::ShellHooks* before = &marvek::shell::ShellHooksInUse();
  marvek::ui::InstrumentHooks* toolkitBefore = &marvek::ui::InstrumentHooksInUse();
  {
    ProgramAssembly assembly;
    EXPECT_EQ(&marvek::shell::ShellHooksInUse(), &assembly.InstrumentHooks());
    EXPECT_EQ(&marvek::ui::InstrumentHooksInUse(), &assembly.InstrumentHooks());
    gSite.GPS.WalkingHeight = 1.25;
    marvek::shell::ShellHooksInUse().SetMeasurementMode(1);  // walking: slot 1
    EXPECT_EQ(CurrentHeightSlot(), 1);
    marvek::ui::InstrumentHooks& hooks = marvek::ui::InstrumentHooksInUse();
    EXPECT_EQ(hooks.GetHeightBitmapId(false), 20550u);
    EXPECT_EQ(hooks.GetCurrentAntennaHeight(), 1.25);
  }
  EXPECT_EQ(&marvek::shell::ShellHooksInUse(), before);
  EXPECT_EQ(&marvek::ui::InstrumentHooksInUse(), toolkitBefore);
}

TEST_F(ProgramInstrumentsTest, AHeightChangeOfTheSlotInUseReachesTheGnssOperationThroughStartUpsSettingsHooks) {
  ProgramAssembly assembly;
  marvek::shell::StartupOptions options;
  assembly.Apply(options);
  ASSERT_EQ(options.settingsHooks, &assembly.SettingsHooks());
  // As start-up installs them.
  marvek::settings::SettingsHooks* previous = marvek::settings::SetSettingsHooks(options.settingsHooks);
  SetMeasurementMode(1);
  EXPECT_EQ(marvek::settings::Hooks().CurrentHeightSlot(), 1);
  notified.clear();
  SetSiteGpsStandingHeight(1.9);  // not the slot in use
  EXPECT_TRUE(notified.empty());
  SetSiteGpsWalkingHeight(1.4);
  EXPECT_THAT(notified, ::testing::ElementsAre(6u));
  marvek::settings::SetSettingsHooks(previous);
}

}  // namespace
