#pragma once
// What the monitoring tests share: an instrument whose shots land where the test puts each
// target, an oriented station, a recording mail sender, and a loop that serves the worker's
// messages and moves the test clock on once the worker sleeps.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "app/comms/monitoring/MonitoringState.h"
#include "app/comms/monitoring/MonitoringStatusDlg.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "platform/core/Clock.h"
#include "platform/ui/WinUser.h"

namespace marvek::comms::testing {

// An operation that has ended at once, with success or not.
class EndedOperation : public CFSTsOperation {
 public:
  explicit EndedOperation(bool success) : m_success(success) {}
  bool Wait() override { return m_success; }
  bool IsFinished() override { return true; }
  bool Cancel() override { return true; }
  bool IsFinishedSuccessfully() override { return m_success; }

 private:
  bool m_success;
};

// A robotic instrument (not simulated) whose next shot sees the next position of `targets`
// (a null position: the shot fails). Turns are counted; `onTurn` runs on the turning thread.
class TargetInstrument : public TSDebugConnection {
 public:
  TargetInstrument() : TSDebugConnection(3, true, true) {}
  bool IsSimulated() override { return simulated; }
  TsOperationPtr TakeMeasurementAsync(int mode) override {
    (void)mode;
    std::lock_guard lock(mutex);
    if (targets.empty()) return TsOperationPtr(new EndedOperation(false));
    const CLocation target = targets.front();
    targets.pop_front();
    double h = 0, z = 0, sd = 0;
    if (!IsValidValue(target.x) || !PointToTsObservation(target, h, z, sd)) return TsOperationPtr(new EndedOperation(false));
    SetSimulatedShot(h, z, sd);
    return TsOperationPtr(new EndedOperation(true));
  }
  bool SetPosition(double ha, double va) override {
    ++turns;
    if (onTurn) onTurn();
    return TSDebugConnection::SetPosition(ha, va);
  }
  bool GetBatteryLevel(bool& external, int& level) override {
    if (!batteryAnswers) return false;
    external = batteryExternal;
    level = batteryLevel;
    return true;
  }
  bool IsDeviceCapable(int capability) override {
    return capability == 6 ? remoteRadio : TSDebugConnection::IsDeviceCapable(capability);
  }
  bool IsRemoteRadioTolby(bool& answer) override {
    answer = remoteRadio;
    return true;
  }
  CString GetRadioFirmwareVersion() override { return radioFirmware; }
  void Aim(std::initializer_list<CLocation> positions) {
    std::lock_guard lock(mutex);
    targets.insert(targets.end(), positions);
  }

  std::mutex mutex;
  std::deque<CLocation> targets;
  std::atomic<int> turns{0};
  std::function<void()> onTurn;
  bool simulated = false;
  bool batteryAnswers = true, batteryExternal = false;
  int batteryLevel = 80;
  bool remoteRadio = false;
  CString radioFirmware;
};

// The mails the run sent (subject and text), answered with `succeeds`.
class RecordedMails {
 public:
  RecordedMails() {
    m_previous = SetMonitoringMailSender([this](MonitoringSendRun&, const ZtRefPtr<ZtEmail>& message) {
      std::lock_guard lock(m_mutex);
      m_mails.push_back({message->m_strSubject, message->m_strText, message->m_to.Joined()});
      return succeeds.load();
    });
  }
  ~RecordedMails() { SetMonitoringMailSender(std::move(m_previous)); }
  struct Mail {
    CString subject, text, to;
  };
  std::vector<Mail> Mails() {
    std::lock_guard lock(m_mutex);
    return m_mails;
  }
  std::vector<CString> Texts() {
    std::vector<CString> texts;
    for (const Mail& mail : Mails()) texts.push_back(mail.text);
    return texts;
  }
  void Clear() {
    std::lock_guard lock(m_mutex);
    m_mails.clear();
  }
  std::atomic<bool> succeeds{true};

 private:
  MonitoringMailSender m_previous;
  std::mutex m_mutex;
  std::vector<Mail> m_mails;
};

// Serves the messages the worker sends and, whenever a worker sleeps on the clock, moves the
// clock on by `step` ms, until `done` holds (or about a minute of real time has passed).
template <class Done>
bool ServeUntil(marvek::TestClock& clock, Done done, std::uint64_t step = 500) {
  // Bounded by real time, not by rounds: with a sleeper always on the clock the rounds pass in
  // microseconds, and a worker slowed by a loaded machine would be given up on at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    if (done()) return true;
    if (clock.WaitForTimedWaiters(1, 10)) clock.Advance(step);
  }
  return done();
}

}  // namespace marvek::comms::testing
