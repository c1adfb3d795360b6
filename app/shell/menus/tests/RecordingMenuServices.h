/*
 * A test builds one of these to stand in as the menu services, sets its public fields, runs menu
 * code and then reads the recorded calls. Construction installs the double and destruction puts
 * the former services back, so nested doubles must end in reverse order.
 */
#pragma once
// A double of the menus' services: records every operation with its argument ("StakeoutPoint 0")
// and answers from a table (0 when not set); an action may run when an operation is called.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/shell/menus/MenuServices.h"

namespace marvek::shell::testing {

class RecordingMenuServices : public MenuServices {
 public:
  RecordingMenuServices() { m_previous = SetMenuServices(this); }
  ~RecordingMenuServices() override { SetMenuServices(m_previous); }

  int Run(MenuOperation operation, CWnd* parent, int argument) override {
    (void)parent;
    // The call is recorded before its action runs, so calls made from inside an action follow it
    // in the list.
    calls.push_back(std::string(MenuOperationName(operation)) + " " + std::to_string(argument));
    if (auto action = actions.find(operation); action != actions.end()) action->second();
    // Looked up after the action, so an action can still set the answer this same call returns.
    auto answer = answers.find(operation);
    return answer == answers.end() ? 0 : answer->second;
  }
  // Derived from the count so the two cannot disagree: roads = 2 means loaded, 0 means not.
  bool RoadLoaded() override { return roads > 0; }
  int RoadCount() override { return roads; }
  CString CurrentRoadName() override { return roadName; }
  bool GpsUpdatesRunning() override { return gpsUpdates; }
  bool TsIsDRCapable() override { return reflectorless; }
  bool TsStationPointValid() override { return stationValid; }
  bool StakePlacementSettingsUnset() override { return placementUnset; }
  bool StakeGradeMarkingUnset() override { return gradeMarkingUnset; }
  bool GnssModemOpen() override { return modemOpen; }
  bool InternetSettingsAllowed() override { return internetAllowed; }

  std::vector<std::string> calls;
  std::map<MenuOperation, int> answers;
  std::map<MenuOperation, std::function<void()>> actions;
  int roads = 0;
  CString roadName;
  bool gpsUpdates = false, reflectorless = false, stationValid = false;
  bool placementUnset = false, gradeMarkingUnset = false, modemOpen = false, internetAllowed = true;

 private:
  MenuServices* m_previous = nullptr;
};

}  // namespace marvek::shell::testing
