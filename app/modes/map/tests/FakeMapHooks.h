/*
 * Stands in for the program's map hooks while a test runs. Constructing the object makes it the
 * installed CMapHooks, and destroying it puts back the earlier one. Code under test then reads its
 * answers from public fields, while its requests are counted, appended to vectors or kept as the
 * last value. Replay and EDM calls also change the state that later queries return.
 * DispatchPosition runs the other way, pushing a position from the test into the registered
 * callbacks.
 */
#pragma once
// A double of what the map control and the map dialog ask of the instruments, the shell and the
// design: answers set by the test, calls recorded. Installed for the life of the object.

#include <functional>
#include <vector>

#include "app/modes/map/MapHooks.h"
#include "platform/core/CString.h"

namespace marvek::testing {

class FakeMapHooks : public CMapHooks {
 public:
  FakeMapHooks() : m_previous(SetMapHooks(this)) {}
  // Nested fakes must end in reverse order of construction: if the outer one went first, the inner
  // one would later reinstall a pointer to a destroyed object.
  ~FakeMapHooks() override { SetMapHooks(m_previous); }
  FakeMapHooks(const FakeMapHooks&) = delete;
  FakeMapHooks& operator=(const FakeMapHooks&) = delete;

  bool HasTsConnection() override { return tsConnected; }
  bool IsTsSimulated() override { return tsSimulated; }
  void SetTsSimulatorPosition(const CLocation& position) override { tsPositions.push_back(position); }
  bool IsTsReplayRunning() override { return tsReplayRunning; }
  void StopTsReplay() override {
    tsReplayRunning = false;
    ++tsReplayStops;
  }
  bool ChooseTsRecording(CString& recording) override {
    ++recordingChoices;
    // An empty chosenRecording plays the cancelled choice: the attempt is still counted, and the
    // caller's string is left untouched.
    if (chosenRecording.IsEmpty()) return false;
    recording = chosenRecording;
    return true;
  }
  void StartTsReplay(const CString& recording, unsigned intervalMs) override {
    tsReplayRunning = true;
    replayedRecording = recording;
    replayInterval = intervalMs;
  }
  int GetEdmMode() override { return edmMode; }
  void SetEdmMode(int mode) override {
    edmMode = mode;
    // Only calls are logged here; a test that assigns edmMode directly leaves no entry.
    edmModes.push_back(mode);
  }
  bool IsServoCapable() override { return servo; }
  bool IsPointMonitoringRunning() override { return monitoring; }
  bool IsGpsSimulated() override { return gpsSimulated; }
  void SetSimulatedGpsPosition(const CLocation& position) override { gpsPositions.push_back(position); }
  void ToggleGpsReplay() override { gpsReplayRunning = !gpsReplayRunning; }
  double GetCurrentAntennaHeight() override { return antennaHeight; }
  void RegisterGpsHandler(MapPositionCallback callback, void* user) override {
    handlers.push_back({callback, user});
  }
  void UnregisterGpsHandler(MapPositionCallback callback, void* user) override {
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
      if (it->callback == callback && it->user == user) {
        // One matching registration goes per call, so a pair registered twice needs two calls.
        // Returning at once matters, as erase invalidates the iterator.
        handlers.erase(it);
        return;
      }
  }
  void ShowLog() override { ++logsShown; }
  bool AreTestFunctionsEnabled() override { return testFunctions; }
  double GetDesignElevationAt(const CLocation& point) override {
    // Calling an empty std::function would throw, so an unset one answers kNullValue.
    return designElevation ? designElevation(point) : kNullValue;
  }
  bool HasRoad() override { return road; }
  bool HasRoadCrossSections() override { return road; }
  void GetDesignDrawings(std::vector<CDxfFile*>& out) override { out = drawings; }
  bool GetSurfaceElevationRange(double& low, double& high) override {
    low = surfaceLow;
    high = surfaceHigh;
    // Both outputs are written even on failure. The defaults 1.0 and 0.0 give false, meaning no
    // range; 5.0 and 5.0 give true, a flat surface.
    return surfaceLow <= surfaceHigh;
  }
  double GetDefaultContourInterval() override { return 1.0; }
  bool BuildContours(double interval) override {
    builtContours.push_back(interval);
    return true;
  }
  bool RunCoverageSizeDialog() override {
    ++coverageSizeDialogs;
    return coverageSizeAnswer;
  }
  bool RunGradeTolerancesDialog() override {
    ++gradeToleranceDialogs;
    return gradeTolerancesAnswer;
  }
  bool RunContourSettingsDialog(double& interval, double minimum) override {
    ++contourDialogs;
    (void)interval;
    // The interval stays as passed in, so an accepted dialog means an unchanged interval.
    contourMinimum = minimum;
    return contourAnswer;
  }

  // Hands a position to every registered handler, as the position dispatcher does, with its fix
  // kind as the status value (0: the position unset).
  void DispatchPosition(const CLocation& position, std::intptr_t fixKind = 0) {
    // Iterating over a copy lets a callback register or unregister without invalidating the loop.
    // A handler removed during the dispatch is still called this once, so its user pointer must
    // outlive the dispatch.
    const auto copy = handlers;
    for (const Handler& h : copy) h.callback(nullptr, &position, fixKind, 1, h.user);
  }

  struct Handler {
    MapPositionCallback callback;
    void* user;
  };

  bool tsConnected = false;
  bool tsSimulated = false;
  bool tsReplayRunning = false;
  int tsReplayStops = 0;
  int recordingChoices = 0;
  CString chosenRecording;
  CString replayedRecording;
  unsigned replayInterval = 0;
  int edmMode = 0;
  std::vector<int> edmModes;
  bool servo = false;
  bool monitoring = false;
  bool gpsSimulated = false;
  bool gpsReplayRunning = false;
  double antennaHeight = 0.0;
  std::vector<CLocation> tsPositions;
  std::vector<CLocation> gpsPositions;
  std::vector<Handler> handlers;
  int logsShown = 0;
  bool testFunctions = false;
  std::function<double(const CLocation&)> designElevation;
  bool road = false;
  // Not owned: the test keeps these drawings alive.
  std::vector<CDxfFile*> drawings;
  double surfaceLow = 1.0;
  double surfaceHigh = 0.0;
  std::vector<double> builtContours;
  int coverageSizeDialogs = 0;
  bool coverageSizeAnswer = true;
  int gradeToleranceDialogs = 0;
  bool gradeTolerancesAnswer = true;
  int contourDialogs = 0;
  bool contourAnswer = false;
  double contourMinimum = 0;

 private:
  // Declared last, so the fields above are already initialised when the constructor installs this
  // object.
  CMapHooks* m_previous;
};

}  // namespace marvek::testing
