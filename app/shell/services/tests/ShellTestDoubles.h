/*
 * Stands in for the shell's collaborators so a test can steer what they answer and check what they
 * were asked. Tests set public fields before the shell runs; overrides return those fields or
 * fixed numbers, and many append a line to one shared text log. The two detectors write to that
 * same log, so it keeps the order of calls across detectors and hooks. Power events take another
 * route: a test queues them, and they reach listeners when the program polls.
 */
#pragma once
// Test doubles of the shell's neighbours: the hooks (detectors, total station, GNSS, map) that
// record what the shell asks of them, and a power provider whose events come at its next poll.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/services/ShellHooks.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/core/system/Power.h"

namespace marvek::shell::testing {

// Puts the profile's data root and the copy published to other threads back as they were: the
// cases of a test program share its profile.
class ScopedDataRoot {
 public:
  // Both values are read before the test body can change either, so an instance has to be created
  // ahead of the first change.
  ScopedDataRoot() : m_profile(ReadProfileDataRoot()), m_published(PublishedDataRootFolder()) {}
  ~ScopedDataRoot() {
    WriteProfileDataRoot(m_profile);
    PublishDataRootFolder(m_published);
  }
  // A copy would restore the same state a second time, at the end of its own scope.
  ScopedDataRoot(const ScopedDataRoot&) = delete;
  ScopedDataRoot& operator=(const ScopedDataRoot&) = delete;

 private:
  CString m_profile, m_published;
};

class RecordingDetector : public AutoDetector {
 public:
  RecordingDetector(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void Pause() override { m_log.push_back(m_name + " pause"); }
  void Resume() override { m_log.push_back(m_name + " resume"); }
  void WaitUntilIdle() override { m_log.push_back(m_name + " wait"); }

 private:
  // Held by reference: the log has to outlive the detector.
  std::vector<std::string>& m_log;
  std::string m_name;
};

class RecordingShellHooks : public ShellHooks {
 public:
  AutoDetector* GpsDetector() override { return &gps; }
  AutoDetector* TsDetector() override { return &ts; }

  bool HasTsConnection() override { return tsConnected; }
  // The event is stored before the callback runs, so the callback already finds it at the end of
  // events. The callback receives the event number but not the value.
  void FireTsEvent(int event, std::intptr_t value) override {
    events.push_back({event, value});
    if (onEvent) onEvent(event);
  }
  int TsConnectionType() override { return connectionType; }
  bool TsIsNerixInstrument() override { return nerix; }
  // Only capability 24 follows externalBatteries; a query for 23, for example, is false whatever
  // the field holds.
  bool TsIsDeviceCapable(int capability) override { return capability == 24 && externalBatteries; }
  // The five state queries return different numbers, 71 to 75, so a result shows which query it
  // came from.
  std::intptr_t TsLaserPointerState() override { return 71; }
  std::intptr_t TsIsTargetLocked() override { return 72; }
  std::intptr_t TsPrismSignal() override { return 73; }
  std::intptr_t TsServoMode() override { return 74; }
  std::intptr_t TsIsTrackerOutOfRange() override { return 75; }
  bool TsCompensatorOn() override { return compensatorOn; }
  void TsDisableCompensator() override { log.push_back("disable compensator"); }
  void TsFlashRestart() override { log.push_back("restart"); }
  std::intptr_t TsOnPowerOffEvent() override {
    // Stamped with the current clock, one entry per power call, so logTimes runs parallel to the
    // power lines of the log and not to the whole log.
    logTimes.push_back(CurrentClock().MonotonicMs());
    log.push_back("ts power off");
    return 40;
  }
  std::intptr_t TsOnPowerOnEvent() override {
    logTimes.push_back(CurrentClock().MonotonicMs());
    log.push_back("ts power on");
    return 41;
  }
  double TsCurrentSlopeDistance() override { return slopeDistance; }
  bool TsReadLastShot(double& h, double& v, double& sd) override {
    h = 1.0;
    v = 1.5;
    sd = 12.5;
    return true;
  }
  void TsUnregisterDataChangeNotification(HWND) override { log.push_back("unregister notification"); }
  TsStartupState TsStartup() override { return startup; }
  // Changes the state that TsStartup returns, so a later start-up query sees the question as
  // already asked.
  void SetTsBatteryTypeAsked() override { startup.batteryTypeAsked = true; }
  void RunTsConnectionFlow(TSConnection* found) override {
    log.push_back(found ? "connection flow of a found connection" : "connection flow");
  }
  void ShowTsLevelDialog() override { log.push_back("level dialog"); }
  void ShowTsRadioChannelDialog() override { log.push_back("radio channel dialog"); }
  void ShowTsSelectExBatteryDialog(bool startUp) override {
    log.push_back(startUp ? "battery dialog at start-up" : "battery dialog");
  }
  void OutputAnglesToPort(double h, double v, double sd) override {
    // std::to_string writes six decimals, so an angle of 1.5 appears as "1.500000" in the expected
    // text.
    log.push_back("output " + std::to_string(h) + " " + std::to_string(v) + " " + std::to_string(sd));
  }
  bool IsPointMonitoringRunning() override { return monitoring; }
  // Holds a single registration; a second call replaces the first.
  void AddGpsHandler(GpsHandler handler, void* context) override {
    gpsHandler = handler;
    gpsContext = context;
  }
  void RemoveGpsHandler(GpsHandler handler, void* context) override {
    // Both handler and context must match the stored pair, otherwise the registration stays. The
    // context is kept after removal, so a null gpsHandler is the sign that nothing is registered.
    if (handler == gpsHandler && context == gpsContext) gpsHandler = nullptr;
  }
  bool StartGpsRoverSession(bool reconnectOnly, int flag, void* receiver) override {
    // The bool prints as 1 or 0: reconnectOnly true, flag 2 and a null receiver give "rover
    // session 1 2 none".
    log.push_back("rover session " + std::to_string(reconnectOnly) + " " + std::to_string(flag) + " " +
                  (receiver ? "receiver" : "none"));
    return roverStarts;
  }
  CString SelectMemoryCard() override { return memoryCard; }
  bool RunMapIdle() override {
    ++mapIdles;
    // Keeps reporting work until the test clears the field, so a loop that runs until the map is
    // idle needs that change from outside.
    return mapHasWork;
  }
  void ShowVersionWarning(int kind, const CString& name, const CString& version, const CString& required) override {
    log.push_back("version warning " + std::to_string(kind) + " " + name.ToUtf8() + " " + version.ToUtf8() + " " +
                  required.ToUtf8());
  }

  std::vector<std::string> log;
  std::vector<std::uint64_t> logTimes;  // when the instrument was told of power events
  // Both detectors are bound to the log member above, which is declared first and therefore
  // destroyed after them.
  RecordingDetector gps{log, "gps"};
  RecordingDetector ts{log, "ts"};
  struct Event {
    int event;
    std::intptr_t value;
    // Lets a test compare the whole events vector with an expected list.
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> events;
  std::function<void(int)> onEvent;
  bool tsConnected = true;
  int connectionType = 0;
  bool nerix = false;
  bool externalBatteries = false;
  bool compensatorOn = true;
  double slopeDistance = kNullValue;
  TsStartupState startup;
  bool monitoring = false;
  bool roverStarts = true;
  GpsHandler gpsHandler = nullptr;
  void* gpsContext = nullptr;
  int mapIdles = 0;
  CString memoryCard;
  bool mapHasWork = false;
};

// A provider whose power events wait for the program's next poll, as a sleep of the machine is
// noticed only then.
class PollingPowerProvider : public ManualPowerProvider {
 public:
  void Poll() override {
    ++polls;
    // The event is copied and removed before it fires, so a handler that polls again does not get
    // it twice. An event queued by a handler is delivered in this same poll, because the loop
    // tests the queue again.
    while (!pending.empty()) {
      const PowerEvent event = pending.front();
      pending.pop_front();
      Fire(event);
    }
  }
  std::deque<PowerEvent> pending;
  int polls = 0;
};

}  // namespace marvek::shell::testing
