// The machine-control set-ups: the robotic flow's firmware rule over the radio and its abandon
// question, and the Borrel hand-over (the record's fields at their offsets, the start-up mode,
// the released connection) with its refusals.

#include "app/totalstation/TsMachineSetup.h"

#include <gmock/gmock.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "app/totalstation/TsStationSetup.h"
#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "libs/stationlink/export/Stationlink.h"

namespace {

using ::testing::ElementsAre;
using tstest::Text;

// What the instrument was told; it outlives the instrument, which the hand-over deletes.
struct Told {
  // Value-initialised, so the bytes a test does not set start at zero.
  SCRATCHPADDATA record{};
  // By default the instrument agrees to everything; a case turns one flag off to make that single
  // step refuse.
  bool recordRead = true, recordWritten = false, writeAccepted = true, startupAccepted = true;
  std::vector<int> startupModes, restarts;
  int stationWrites = 0;
};

// Answers the set-up's questions from fields and writes what it is told into the shared Told,
// which can still be read once the hand-over has destroyed this object.
class MachineInstrument : public tstest::RecordingInstrument {
 public:
  // A newer instrument differs in two ways: the base is built with 3 instead of 0, and capability
  // 11 is on. RunMachineControlSetup sends such an instrument to the Borrel flow and the other
  // kind to the robotic one.
  MachineInstrument(Told* told, bool newer) : RecordingInstrument(newer ? 3 : 0), m_told(*told) {
    capabilities[11] = newer;
  }
  bool IsBluetoothLink() override { return bluetooth; }
  CString GetFirmwareVersion() override { return firmware; }
  CString GetRadioFirmwareVersion() override { return radioFirmware; }
  bool GetScratchpadData(SCRATCHPADDATA* record) override {
    if (!m_told.recordRead) return false;
    *record = m_told.record;
    return true;
  }
  bool SendScratchpadData(SCRATCHPADDATA* record) override {
    // A refused write returns before anything is stored, so the record and recordWritten stay as
    // they were.
    if (!m_told.writeAccepted) return false;
    m_told.record = *record;
    m_told.recordWritten = true;
    return true;
  }
  bool SetStartupMode(int mode) override {
    m_told.startupModes.push_back(mode);
    return m_told.startupAccepted;
  }
  bool FlashRestart(int type) override {
    m_told.restarts.push_back(type);
    return true;
  }
  bool bluetooth = false;
  // Both defaults lie one step above the versions refused over the radio, so tests that are not
  // about firmware pass the check.
  CString firmware = u"437-03.08", radioFirmware = u"418-08.01";

 private:
  Told& m_told;
};

class TsMachineSetupTest : public tstest::SettingsDialogTest {
 protected:
  // The wizards installed are lambdas that capture locals of the test body by reference, so they
  // must not stay installed for the next test.
  ~TsMachineSetupTest() override { SetTsMachineWizards({}); }
  MachineInstrument* Make(bool newer) {
    auto* made = tstest::MakeCurrentInstrument<MachineInstrument>(&told, newer);
    return made;
  }
  // Gives the hand-over its orientation: a station and a backsight 100 apart in the second
  // coordinate only. The differing values 1000, 5000 and 5100 let the offset checks tell the
  // coordinates apart.
  void Orient() {
    CTsManager::SetStationPoint(CLocation(1000, 5000, 100), u"ST");
    CTsManager::SetBacksightPoint(CLocation(1000, 5100, 100), u"RP");
  }
  Told told;
};

// The limits are strict: a version equal to 437-03.07 or 418-08.00 is still refused, and one of
// the two being too old is enough.
TEST_F(TsMachineSetupTest, OverTheRadioTheRoboticFlowNeedsNewerFirmware) {
  int wizards = 0;
  // The count is at least 1 after the increment, so this wizard accepts on every run and also
  // tells how often it ran.
  SetTsMachineWizards({.roboticForMachine = [&] { return ++wizards > 0; }});
  struct Case {
    const char* what;
    bool radio;
    const char16_t *firmware, *radioFirmware;
    bool accepted;
  } const cases[] = {
      {"radio, instrument exactly 437-03.07", true, u"437-03.07", u"418-08.01", false},
      {"radio, radio exactly 418-08.00", true, u"437-03.08", u"418-08.00", false},
      {"radio, both newer", true, u"437-03.08", u"418-08.01", true},
      {"cable, old firmware", false, u"437-03.07", u"418-08.00", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTsManager::Reset();
    app.Clear();
    MachineInstrument* instrument = Make(false);
    // The cable case carries both refused versions at once, so the kind of link alone makes it
    // pass.
    instrument->radioLink = c.radio;
    instrument->firmware = c.firmware;
    instrument->radioFirmware = c.radioFirmware;
    wizards = 0;
    EXPECT_EQ(RunRoboticMachineSetup(), c.accepted);
    // A refusal must come before the wizard opens, hence zero runs in the refused cases.
    EXPECT_EQ(wizards, c.accepted ? 1 : 0);
    if (!c.accepted) { EXPECT_THAT(Texts(), ElementsAre(Text(5942))); }
  }
}

TEST_F(TsMachineSetupTest, ACancelledWizardAsksAndNoStartsAgain) {
  Make(false);
  int wizards = 0;
  // The first run returns false, a cancel, and the second returns true; with No to the question
  // the flow has to come round exactly once more.
  SetTsMachineWizards({.roboticForMachine = [&] { return ++wizards == 2; }});
  app.Answer(IDNO);  // 6092: not abandoned
  EXPECT_TRUE(RunRoboticMachineSetup());
  EXPECT_EQ(wizards, 2);
  // From here the wizard cancels every time, so only the Yes answer lets the set-up return.
  SetTsMachineWizards({.roboticForMachine = [&] { return false; }});
  app.Clear();
  app.Answer(IDYES);
  EXPECT_FALSE(RunRoboticMachineSetup());
  EXPECT_THAT(Texts(), ElementsAre(Text(6092)));
}

// Follows one complete hand-over: settings and points go into the record, the record to the
// instrument, then the start-up mode is set and the connection released. Each setting has its own
// value, so a swapped pair of fields would show.
TEST_F(TsMachineSetupTest, TheBorrelHandOverWritesTheRecordAndReleasesTheInstrument) {
  gAllSites.TotalStation.IsCustomPPM = true;
  gAllSites.TotalStation.CustomPPM = 12;
  gAllSites.TotalStation.Temperature = 21.5;
  gAllSites.TotalStation.Pressure = 1001.0;
  gSite.TotalStation.ScaleFactor = 0.9996;
  MachineInstrument* instrument = Make(true);
  instrument->bluetooth = true;
  told.record.platformPresent = 1;  // a block the instrument holds stays
  Orient();
  // Starts as true so that the later false can only come from the wizard having been called with
  // it.
  bool alternativeAsked = true;
  // The wizard fills the caller's array through the reference; its four values must reach offsets
  // 208, 216, 224 and 232 in the same order.
  SetTsMachineWizards({.borrel = [&](bool alternative, double (&window)[4]) {
    alternativeAsked = alternative;
    const double values[4] = {0.2, 0.1, 0.3, 0.4};
    for (int i = 0; i < 4; ++i) window[i] = values[i];
    return true;
  }});
  app.Answer(IDOK);  // 7073
  EXPECT_TRUE(RunBorrelMachineSetup());
  EXPECT_FALSE(alternativeAsked) << "no capability 36";
  ASSERT_TRUE(told.recordWritten);
  // The record is checked as raw bytes because its layout is what the instrument receives; checks
  // by field name would still pass if a field moved.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&told.record);
  const auto at = [bytes](std::size_t offset) {
    double value = 0;
    // Copying the bytes out avoids reading a double through a pointer of another type.
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
  };
  // The second coordinate comes before the first: 5000 at offset 56, then 1000 at 64.
  EXPECT_EQ(at(56), 5000.0);
  EXPECT_EQ(at(64), 1000.0);
  EXPECT_EQ(at(128), 5100.0);
  EXPECT_EQ(at(176), 12.0);
  EXPECT_DOUBLE_EQ(at(184), 0.9996);
  EXPECT_EQ(at(192), 21.5);
  EXPECT_EQ(at(200), 1001.0);
  EXPECT_EQ(at(208), 0.2);
  EXPECT_EQ(at(216), 0.1);
  EXPECT_EQ(at(224), 0.3);
  EXPECT_EQ(at(232), 0.4);
  EXPECT_EQ(bytes[248], 1) << "valid";
  EXPECT_EQ(bytes[480], 1);
  EXPECT_EQ(CString(told.record.stationName), CString(u"ST"));
  // Start-up mode 2 is set once and no restart is sent with it.
  EXPECT_THAT(told.startupModes, ElementsAre(2));
  EXPECT_TRUE(told.restarts.empty());
  // The instrument is deleted by now, so its pointer must not be used; the checks read only told.
  EXPECT_EQ(CTsManager::CurrentConnection(), nullptr) << "released";
  EXPECT_THAT(Texts(), ElementsAre(Text(7073), Text(7076)));
}

TEST_F(TsMachineSetupTest, TheBorrelHandOversRefusals) {
  struct Case {
    const char* what;
    bool read, write, startup;
    std::vector<unsigned> texts;
  } const cases[] = {
      {"a record that cannot be read is not written over", false, true, true, {}},
      {"a refused write", true, false, true, {7071}},
      {"a refused start-up mode", true, true, false, {7073, 7075}},
  };
  // This wizard accepts without touching the window, so each refusal below comes from the
  // instrument.
  SetTsMachineWizards({.borrel = [](bool, double (&)[4]) { return true; }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTsManager::Reset();
    app.Clear();
    // Assigned in place, because each instrument keeps a reference to this very member.
    told = Told{};
    told.recordRead = c.read;
    told.writeAccepted = c.write;
    told.startupAccepted = c.startup;
    Make(true);
    Orient();
    app.Answer(IDOK);
    EXPECT_FALSE(RunBorrelMachineSetup());
    std::vector<CString> texts = Texts();
    if (!c.read) {
      EXPECT_FALSE(told.recordWritten);
      // The text here is the instrument's own, so only the count is checked and the table's empty
      // list is passed over.
      ASSERT_EQ(texts.size(), 1u) << "the instrument's error";
      continue;
    }
    std::vector<CString> expected;
    for (unsigned id : c.texts) expected.push_back(Text(id));
    EXPECT_EQ(texts, expected);
    // After a refused write or start-up mode the connection must stay, unlike after a completed
    // hand-over.
    EXPECT_NE(CTsManager::CurrentConnection(), nullptr) << "kept";
  }
}

TEST_F(TsMachineSetupTest, TheMachineControlSetUpByPlatform) {
  int robotic = 0, borrel = 0;
  SetTsMachineWizards({.roboticForMachine = [&] { return ++robotic > 0; },
                       .borrel = [&](bool, double (&)[4]) { return ++borrel < 0; }});
  EXPECT_FALSE(RunMachineControlSetup()) << "no instrument";
  Make(false);
  EXPECT_TRUE(RunMachineControlSetup());
  EXPECT_EQ(robotic, 1);
  CTsManager::Reset();
  // With the newer instrument the same call must reach the Borrel wizard instead.
  Make(true);
  app.Answer(IDYES);  // 6092: abandoned
  EXPECT_FALSE(RunMachineControlSetup());
  EXPECT_EQ(borrel, 1);
}

// No wizards are installed here, so a real dialog opens and Escape cancels it.
TEST_F(TsMachineSetupTest, WithoutReplacementsTheRoboticOperationsWizardsRun) {
  Make(false);
  bool shown = false;
  // Queued before the set-up is started, since that call does not return until the dialog has
  // closed.
  driver.Then([&](marvek::ui::DialogDriver& d) {
    shown = d.Dialog() != nullptr;
    d.Press(VK_ESCAPE);
  });
  app.Answer(IDYES);  // 6092: abandoned
  EXPECT_FALSE(RunRoboticMachineSetup());
  EXPECT_TRUE(shown);
  EXPECT_THAT(Texts(), ElementsAre(Text(6092)));
  // Errors the driver collected while the dialog ran fail the test only when they are passed on
  // here.
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
}

}  // namespace
