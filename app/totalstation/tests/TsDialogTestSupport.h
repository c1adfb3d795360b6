/*
 * Lets a dialog be tested against an instrument whose answers are fields and whose received
 * commands are lines of text. A test calls Connect, sets the instrument's fields, queues its steps
 * on the driver and runs the dialog; the dialog's calls reach the instrument through the manager
 * and are compared afterwards. Since the lines stand in the order of the calls, a test can check
 * the sequence as well as the content. The manager, the settings and the type lists are global, so
 * the fixture resets them both before and after each test. Fields that a dialog reads while it is
 * constructed must be set before that.
 */
#pragma once
// What the tests of the instrument's settings dialogs share: an instrument that records what it
// is told and answers as scripted, made current in the manager, under the headless dialogs with
// their boxes recorded (and answered from the script), and the settings and manager put back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Units.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsTargets.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace tstest {

// An operation that runs until it is cancelled.
class EndlessOperation : public CFSTsOperation {
 public:
  // Returns at once instead of blocking, so a caller that waits for this operation cannot hang a
  // test.
  bool Wait() override { return false; }
  bool IsFinished() override { return cancelled; }
  bool Cancel() override {
    cancelled = true;
    return true;
  }
  // Stays false after Cancel too: a cancelled operation counts as finished but not as successful.
  bool IsFinishedSuccessfully() override { return false; }
  bool cancelled = false;
};

// A real (not simulated) instrument of kind 0 (older) or 3 (newer) that logs its commands.
class RecordingInstrument : public TSDebugConnection {
 public:
  explicit RecordingInstrument(int kind = 0) : TSDebugConnection(kind, true, true) {}
  bool IsSimulated() override { return false; }
  // An entry in the map decides in either direction, so a test can take a capability away
  // (`capabilities[12] = false`) or add one (`capabilities[26] = true`). A number without an entry
  // gets the base class's answer for the kind.
  bool IsDeviceCapable(int capability) override {
    auto it = capabilities.find(capability);
    return it != capabilities.end() ? it->second : TSDebugConnection::IsDeviceCapable(capability);
  }
  bool IsRadioLink() override { return radioLink; }
  int GetLastError() override { return lastError; }
  CString GetLastErrorText() override { return u"The instrument refused it."; }
  bool SetSignalVolume(int volume) override { return Log("volume " + std::to_string(volume)); }
  bool SetReticleIlluminationLevel(int level) override { return Log("reticle " + std::to_string(level)); }
  bool SetInstrumentRadioSettings(int channel, int network) override {
    // Logged even when the scripted answer is a refusal, so a test can tell refused settings from
    // settings that were not sent. SetTargetId works the same way.
    Log("radio " + std::to_string(channel) + " " + std::to_string(network));
    return radioAccepted;
  }
  bool SetPPM(int ppm) override { return Log("ppm " + std::to_string(ppm)); }
  double GetPressure() override { return pressureMbar; }
  bool SetSearchRange(double minimum, double maximum, double stdDev) override {
    // Kept as numbers in a list of their own; a search range adds no line to `commands`.
    ranges.push_back({minimum, maximum, stdDev});
    return true;
  }
  bool SetExternalBatteryLimit(int first, int second, int third) override {
    return Log("battery " + std::to_string(first) + " " + std::to_string(second) + " " + std::to_string(third));
  }
  bool GetInstrumentID(CString& id) override {
    // Reading succeeds even when the id is empty, which is how an instrument without a name looks
    // to a dialog.
    id = instrumentId;
    return true;
  }
  bool SetInstrumentID(const CString& id) override {
    // The name itself is kept here, and the log only gets the bare word "id" to mark its place
    // among the other commands.
    writtenId = id;
    return Log("id");
  }
  TsOperationPtr StartLevelingData() override {
    leveling = new EndlessOperation;
    // A handle stays here besides the one returned. A second call replaces both members, so
    // `leveling` refers to the latest operation only.
    levelingHeld = TsOperationPtr(leveling);
    return levelingHeld;
  }
  double GetCurrentTrunnion() override { return trunnion; }
  double GetCurrentSighting() override { return sighting; }
  bool EnableCompensator() override {
    Log("compensator on");
    // With compensatorSwitches false the base class is not called at all, so the attempt is in the
    // log but the switching fails.
    return compensatorSwitches && TSDebugConnection::EnableCompensator();
  }
  bool SetServoMode(bool on) override {
    // Logged first and then passed on, so the answer is the base class's, unlike the setters that
    // only log and report success.
    Log(std::string("servo ") + (on ? "on" : "off"));
    return TSDebugConnection::SetServoMode(on);
  }
  bool SetLaserPointerState(bool on) override {
    Log(std::string("laser ") + (on ? "on" : "off"));
    return TSDebugConnection::SetLaserPointerState(on);
  }
  bool SetVistrelMode(int mode) override {
    Log("vistrel " + std::to_string(mode));
    return TSDebugConnection::SetVistrelMode(mode);
  }
  bool SetTargetId(int id, int mode) override {
    Log("target " + std::to_string(id) + " " + std::to_string(mode));
    return targetAccepted;
  }
  bool SetKRXMeasureMode(int mode) override { return Log("measure mode " + std::to_string(mode)); }
  bool SetKRXUpdateRate(int rate) override { return Log("update rate " + std::to_string(rate)); }
  bool ScanTrackerChannel(int& channel) override {
    ++scans;
    // Counts the call first, then fails until the scripted one is reached. With scansUntilAnswer =
    // 3, calls 1 and 2 return false and leave `channel` untouched, and call 3 delivers
    // scannedChannel; the default of 1 answers the first call.
    if (scans < scansUntilAnswer || scansUntilAnswer < 0) return false;
    channel = scannedChannel;
    return true;
  }
  bool RegisterDataChangedNotification(CWnd*) override { return Log("register"); }
  bool UnRegisterDataChangeNotification(CWnd*) override { return Log("unregister"); }

  bool Log(const std::string& line) {
    // The result is true in every case, so that a setter can log and report acceptance in one
    // statement.
    commands.push_back(line);
    return true;
  }

  std::map<int, bool> capabilities;
  bool radioLink = false, radioAccepted = true, compensatorSwitches = true, targetAccepted = true;
  int scans = 0, scansUntilAnswer = 1, scannedChannel = 0;  // scansUntilAnswer < 0: never answers
  int lastError = 0;
  double pressureMbar = 1013.0;
  double trunnion = 0.0, sighting = 0.0;
  CString instrumentId, writtenId;
  struct Range {
    double minimum, maximum, stdDev;
  };
  std::vector<Range> ranges;
  std::vector<std::string> commands;
  EndlessOperation* leveling = nullptr;
  TsOperationPtr levelingHeld;  // kept, so that tests read it after the dialog let it go
};

class SettingsDialogTest : public marvek::testing::DialogTest {
 protected:
  SettingsDialogTest() {
    // Waits on the UI thread move the test clock forward, so a dialog that waits for seconds does
    // not hold up the test run.
    clock.SetAdvanceOnUiThreadWaits(true);
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
    ResetTargetAndBatteryTypes();
  }
  ~SettingsDialogTest() override {
    // A destructor's body runs before the members are destroyed, so the manager is reset while the
    // recording services are still in place.
    CTsManager::Reset();
    ResetTargetAndBatteryTypes();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  RecordingInstrument* Connect(int kind = 0) {
    // The kind goes to the instrument's constructor. A later CTsManager::Reset does not clear
    // `instrument`, so call Connect again before using the pointer after one.
    instrument = MakeCurrentInstrument<RecordingInstrument>(kind);
    return instrument;
  }
  std::vector<CString> Texts() const { return MessageTexts(app); }
  // Writes the dialog's picture where the screenshot script collects them (else a scratch folder).
  static void Screenshot(marvek::ui::DialogDriver& d, const char* name) {
    // When the variable is unset the picture goes to the temporary folder, so the tests also run
    // without the script. A variable that is set but empty gives a path relative to the working
    // directory.
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name));
  }

  RecordingInstrument* instrument = nullptr;
  // Must be declared before `use`, which is built from it. Members are destroyed in reverse order,
  // so the scope ends before the services it refers to.
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

// A project that shows angles in gons.
class GonsProject : public CUnitContext {
 public:
  int GetAngleUnit() const override { return 1; }
};

// A text of the language file.
inline CString Text(unsigned id) { return LoadResString(id); }

}  // namespace tstest
