/*
 * RoboticInstrument writes the commands it gets into a log as short text lines and answers them
 * from flags that the test sets. Where later calls depend on the outcome, it passes the command on
 * to TSDebugConnection, so the angles set by SetPosition are the ones MeasureAngles reads. Turns,
 * streams and searches return a ControlledOperation, which the test reaches through `last` or
 * `search`. RoboticDialogTest makes this instrument the current one; a test connects first, then
 * sets the flags, clears `commands` if its preparation was logged, and runs the dialog.
 */
#pragma once
// What the tests of the robotic dialogs share: an instrument that records its turns, searches,
// collimation steps and switches, with operations the test ends or that end at once, over the
// recording instrument of the settings dialogs' tests.

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/foundation/values/Angles.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsRoboticState.h"
#include "app/totalstation/tests/TsDialogTestSupport.h"

namespace tstest {

// One degree in radians: multiply to pass degrees to the instrument, divide to read them back.
inline constexpr double kDeg = kPi / 180.0;

// An operation the test finishes (or that is finished at once); `poll` runs at each IsFinished.
class ControlledOperation : public CFSTsOperation {
 public:
  // Does not block: an operation still running gives false at once.
  bool Wait() override { return finished; }
  bool IsFinished() override {
    // Runs before the flags are read, so a poll that finishes or cancels the operation takes
    // effect in this same call.
    if (poll) poll();
    return finished || cancelled;
  }
  bool Cancel() override {
    cancelled = true;
    return true;
  }
  // A cancelled operation counts as finished but not as successful, even if `finished` was set
  // too.
  bool IsFinishedSuccessfully() override { return finished && !cancelled; }
  bool finished = false, cancelled = false;
  std::function<void()> poll;
};

// Whole degrees keep the log lines exact to compare: 0.698 rad is written "40". The null value is
// tested first, as it would otherwise be written as a number.
inline std::string Degrees(double radians) {
  if (radians == kTsNull) return "null";
  return std::to_string(static_cast<long>(std::lround(radians / kDeg)));
}

// The log line is written before the answer is decided, so a refused command is found in the log
// as well.
class RoboticInstrument : public RecordingInstrument {
 public:
  explicit RoboticInstrument(int kind = 0) : RecordingInstrument(kind) {}

  TsOperationPtr JoystickTurn(int h, int v, int third) override {
    Log("rate " + std::to_string(h) + " " + std::to_string(v) + " " + std::to_string(third));
    return Next();
  }
  // Logs the goal only. Unlike SetPosition it leaves the angles alone, so MeasureAngles still
  // gives the old ones afterwards.
  TsOperationPtr TurnToAsync(double ha, double va) override {
    Log("turn " + Degrees(ha) + " " + Degrees(va));
    return Next();
  }
  bool SetPosition(double ha, double va) override {
    Log("position " + Degrees(ha) + " " + Degrees(va));
    // A refused turn does not reach the base class, so the angles stay as they were.
    return turnAccepted && TSDebugConnection::SetPosition(ha, va);
  }
  bool MeasureAngles(double& ha, double& va) override {
    // Counts the failed readings too; those leave `ha` and `va` untouched.
    ++measures;
    if (!anglesReadable) return false;
    return TSDebugConnection::MeasureAngles(ha, va);
  }
  bool Flip(bool) override {
    Log("flip");
    double ha = 0, va = 0;
    TSDebugConnection::MeasureAngles(ha, va);
    // The other face: half a turn horizontally and 360 degrees less the vertical angle, so 10/270
    // becomes 190/90. The base versions are called so that a flip adds no "position" line and does
    // not count as a reading.
    TSDebugConnection::SetPosition(NormalizeAngle(ha + kPi), kTwoPi - va);
    return true;
  }
  bool GetLastShot(double& ha, double& va, double& sd, SYSTEMTIME& time, DWORD& flags) override {
    if (!hasShot) return false;
    return TSDebugConnection::GetLastShot(ha, va, sd, time, flags);
  }
  bool SetSearchWindow(double left, double right, double upper, double lower) override {
    Log("window " + Degrees(left) + " " + Degrees(right) + " " + Degrees(upper) + " " + Degrees(lower));
    return windowAccepted;
  }
  TsOperationPtr SearchAroundAsync(double ha, double va, bool, DWORD limit) override {
    Log("search " + Degrees(ha) + " " + Degrees(va) + " " + std::to_string(limit));
    // An empty pointer stands for a search that could not start; `search` then still points to the
    // one before, if there was one.
    if (!searchStarts) return {};
    search = new ControlledOperation;
    search->finished = searchEndsAtOnce;
    search->poll = searchPoll;
    searchHeld = TsOperationPtr(search);
    return searchHeld;
  }
  // Independent of `locked`: a search that finds its target does not set the lock by itself.
  bool SearchWasTargetFound(TsOperationPtr) override { return searchFinds; }
  bool IsTargetLocked() override { return locked; }
  bool SetDRMode(bool dr, bool knob, bool laserToo) override {
    Log(std::string("dr ") + (dr ? "on" : "off"));
    return drAccepted && TSDebugConnection::SetDRMode(dr, knob, laserToo);
  }
  bool SetEDMMode(int mode, bool flag, bool force) override {
    Log("edm " + std::to_string(mode));
    return TSDebugConnection::SetEDMMode(mode, flag, force);
  }
  TsOperationPtr StartAngleTracking() override {
    Log("angle stream");
    return streamsStart ? Next() : TsOperationPtr();
  }
  TsOperationPtr StartTrackingMeasurements() override {
    Log("tracking stream");
    return streamsStart ? Next() : TsOperationPtr();
  }
  TsOperationPtr TakeMeasurementAsync(int mode) override {
    // Runs before the shot is logged, so commands given by the hook stand ahead of the "shot"
    // line.
    if (shotHook) shotHook();
    Log("shot " + std::to_string(mode));
    return {};
  }
  CString GetRadioFirmwareVersion() override { return radioFirmware; }
  bool IsRemoteRadioTolby(bool& answer) override {
    answer = tolbyRadio;
    return true;
  }
  bool GetBatteryLevel(bool& external, int& level) override {
    external = externalPower;
    level = batteryLevel;
    return true;
  }
  bool GetPrismSignal() override { return prismSignal; }
  // Collimation.
  bool StartCollimation(int type) override { return Log("start " + std::to_string(type)) && startAccepted; }
  bool MeasureCollimationC1() override {
    Log("c1");
    // Both pointings count down the same number: with 2, the first two fail and the third
    // succeeds, whichever kind they are.
    return pointingsFail-- <= 0;
  }
  bool MeasureCollimationC2() override {
    Log("c2");
    return pointingsFail-- <= 0;
  }
  bool FinishCollimation(double& first, double& second, double& third) override {
    Log("finish");
    // The results are handed over even when the finish is refused.
    first = results[0];
    second = results[1];
    third = results[2];
    return finishAccepted;
  }
  bool StoreCollimationResults() override { return Log("store") && storeAccepted; }
  bool CancelCollimationProcess() override { return Log("cancel collimation"); }
  double GetCollimationErrorH() override { return old[0]; }
  double GetCollimationErrorV() override { return old[1]; }
  double GetTiltAxisError() override { return old[2]; }
  double GetTrackerCollimationErrorH() override { return old[3]; }
  double GetTrackerCollimationErrorV() override { return old[4]; }
  CString GetLastErrorText() override { return errorText; }
  bool GetCompensatorStatus(bool& on, bool ask) override {
    Log("compensator?");
    // Compared before it is counted down: 0 switches at the first question, 1 at the second, while
    // -1 only moves further from 0. The switch precedes the reading, so the same question already
    // sees it.
    if (compensatorAnswers-- == 0) TSDebugConnection::EnableCompensator();
    return TSDebugConnection::GetCompensatorStatus(on, ask);
  }

  // The next operation: finished at once unless `operationsRun`.
  TsOperationPtr Next() {
    // `last` is a plain pointer that `lastHeld` keeps alive, until the next operation takes its
    // place.
    last = new ControlledOperation;
    last->finished = !operationsRun;
    lastHeld = TsOperationPtr(last);
    return lastHeld;
  }
  // The commands logged that begin with `prefix`.
  std::vector<std::string> Logged(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : commands)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  bool operationsRun = true;
  bool anglesReadable = true, turnAccepted = true, windowAccepted = true, hasShot = true, locked = false;
  bool searchStarts = true, searchEndsAtOnce = true, searchFinds = true, drAccepted = true, streamsStart = true;
  bool tolbyRadio = false, externalPower = false, prismSignal = false;
  int batteryLevel = 80;
  CString radioFirmware = u"418-09.00";
  std::function<void()> searchPoll;
  std::function<void()> shotHook;
  int measures = 0;
  ControlledOperation* last = nullptr;
  TsOperationPtr lastHeld;
  ControlledOperation* search = nullptr;
  TsOperationPtr searchHeld;  // kept, so that tests read it after the search let it go
  // Collimation.
  bool startAccepted = true, finishAccepted = true, storeAccepted = true;
  int pointingsFail = 0;
  int compensatorAnswers = -1;  // the compensator goes on at that question (-1: as it is)
  double results[3] = {0.0002, -0.0001, 0.0003};
  // In the order of the getters: horizontal, vertical, tilt axis, then the tracker's horizontal
  // and vertical.
  double old[5] = {0.0001, 0.0002, 0.0003, 0.0004, 0.0005};
  CString errorText;
};

class RoboticDialogTest : public SettingsDialogTest {
 protected:
  RoboticDialogTest() { ResetRoboticState(); }
  ~RoboticDialogTest() override { ResetRoboticState(); }
  RoboticInstrument* ConnectRobotic(int kind = 0) {
    robotic = MakeCurrentInstrument<RoboticInstrument>(kind);
    // The base fixture's pointer is set as well, so that its helpers and the test work on the same
    // instrument.
    instrument = robotic;
    return robotic;
  }
  RoboticInstrument* robotic = nullptr;
};

}  // namespace tstest
