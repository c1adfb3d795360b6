#pragma once
// What the total-station tests share: a simulated instrument behind a pseudo-terminal mapped to
// "COM7", the library started on it through the binding (or, for a cable link, directly), one
// connection to it that the manager holds as its current one, the test clock, and the settings
// and manager put back after each test.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Units.h"
#include "app/shell/services/ShellHooks.h"
#include "app/totalstation/TsConstLibConnection.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "libs/stationlink/export/Stationlink.h"
#include "libs/stationlink/tests/LinkTestSupport.h"
#include "libs/stationlink/tests/PtyInstrument.h"
#include "platform/core/Clock.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/UiTest.h"

namespace tstest {

inline constexpr int kPort = 7;

using stationlink::DriveClockUntilDone;
using stationlink::WaitUntil;

// The library's simulated instrument of `scene` started behind "COM7" and the library started on
// it through the binding (whose start asks for a radio link), held by the manager; null, with
// the failure reported, when either does not start.
inline std::unique_ptr<stationlink::PtyInstrument> StartInstrumentAndLibrary(const std::string& scene) {
  std::string error;
  auto instrument = std::make_unique<stationlink::PtyInstrument>(scene, &error);
  EXPECT_TRUE(error.empty()) << error;
  if (!error.empty() || !instrument->Start(kPort)) return nullptr;
  gAllSites.General.LastUsedComPort = kPort;
  auto* library = new TSConstLibrary;
  const bool started = library->Initialize();
  EXPECT_TRUE(started);
  CTsManager::AddLibrary(library);
  return started ? std::move(instrument) : nullptr;
}

// The library's simulated instrument of `scene` started behind "COM7" into `instrument`, the
// library started directly on that cable port and the connection it finds there current in the
// manager; null, with the failure reported, when none is found.
inline TSConnection* ConnectOverCable(std::unique_ptr<stationlink::PtyInstrument>& instrument, const std::string& scene) {
  std::string error;
  instrument = std::make_unique<stationlink::PtyInstrument>(scene, &error);
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_TRUE(instrument->Start(kPort));
  gAllSites.General.LastUsedComPort = kPort;
  EXPECT_TRUE(TsInitializeDLL(nullptr, 1, 1, kPort, false, false, false, false));
  CTsManager::AddLibrary(new TSConstLibrary);
  TSConnection* connection = CTsManager::AutoConnectLibraries(kPort, nullptr, false);
  EXPECT_NE(connection, nullptr);
  if (!connection) return nullptr;
  CTsManager::AddConnection(connection);
  CTsManager::SetCurrentConnection(connection);
  return connection;
}

// Moves a test clock along, 4 ms each real millisecond, on a thread of its own from Start until
// Stop (or its end), so that the dialogs' waits on the user-interface thread and the library's
// alike (the clock set not to advance on the user-interface thread's waits).
class ClockMover {
 public:
  explicit ClockMover(marvek::TestClock& clock) : m_clock(clock) {}
  ~ClockMover() { Stop(); }
  ClockMover(const ClockMover&) = delete;
  ClockMover& operator=(const ClockMover&) = delete;
  void Start() {
    if (m_running.exchange(true)) return;
    m_thread = std::thread([this] {
      while (m_running) {
        m_clock.Advance(4);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void Stop() {
    m_running = false;
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  marvek::TestClock& m_clock;
  std::atomic<bool> m_running{false};
  std::thread m_thread;
};

// A dialog test against the library's simulated instrument on its cable port, on the test clock
// that a thread of the test moves, the boxes recorded (and answered from `app`'s script): the
// manager and the settings put back before and after.
class SimulatedInstrumentDialogTest : public marvek::testing::DialogTest {
 protected:
  SimulatedInstrumentDialogTest() {
    clock.SetAdvanceOnUiThreadWaits(false);  // the mover thread moves it
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  ~SimulatedInstrumentDialogTest() override {
    mover.Stop();
    CTsManager::Reset();
    instrument.reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  // The instrument of `scene` connected and current, the clock moving from then on.
  TSConnection* Connect(const std::string& scene) {
    TSConnection* connection = ConnectOverCable(instrument, scene);
    mover.Start();
    return connection;
  }

  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
  ClockMover mover{clock};
  std::unique_ptr<stationlink::PtyInstrument> instrument;
};

// A simulated instrument of type T, added to the manager and made current.
template <class T = TSDebugConnection, class... Args>
T* MakeCurrentInstrument(Args... args) {
  auto* connection = new T(args...);
  CTsManager::AddConnection(connection);
  CTsManager::SetCurrentConnection(connection);
  return connection;
}

// A simulated instrument of `kind` that keeps the circles it is given (reading, at) and refuses
// the next `refusals` of them (always while `accepts` is false).
class CircleInstrument : public TSDebugConnection {
 public:
  explicit CircleInstrument(int kind = 3) : TSDebugConnection(kind, true, true) {}
  bool SetCircle(double reading, double at) override {
    circles.push_back({reading, at});
    return accepts && refusals-- <= 0;
  }
  CString GetLastErrorText() override { return u"refused"; }
  bool accepts = true;
  int refusals = 0;
  std::vector<std::pair<double, double>> circles;
};

// The texts of the boxes shown, in order.
inline std::vector<CString> MessageTexts(const marvek::RecordingAppServices& app) {
  std::vector<CString> texts;
  for (const auto& message : app.messages()) texts.push_back(message.text);
  return texts;
}

// The site's grid direction (1 usual axes, 2 both reversed, 3 x, 4 y; others as 1).
class GridDirection : public CUnitContext {
 public:
  explicit GridDirection(int direction) : m_direction(direction) {}
  int GetGridDirection() const override { return m_direction; }

 private:
  int m_direction;
};

class InstrumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  void TearDown() override {
    CTsManager::Reset();
    instrument.reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }

  // A fresh instrument of `scene` and a connection to it, current in the manager. Over a radio
  // link the library starts through the binding (whose start asks for one); over a cable it
  // starts directly.
  TSConstLibConnection* Connect(const std::string& scene, bool radio = true) {
    CTsManager::Reset();
    instrument.reset();
    std::string error;
    instrument = std::make_unique<stationlink::PtyInstrument>(scene, &error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_TRUE(instrument->Start(kPort));
    gAllSites.General.LastUsedComPort = kPort;
    auto* library = new TSConstLibrary;
    if (radio)
      EXPECT_TRUE(library->Initialize());
    else
      EXPECT_TRUE(TsInitializeDLL(nullptr, 1, 1, kPort, false, false, false, false));
    CTsManager::AddLibrary(library);
    TSConnection* connection = CTsManager::AutoConnectLibraries(kPort, nullptr, false);
    EXPECT_NE(connection, nullptr);
    CTsManager::AddConnection(connection);
    CTsManager::SetCurrentConnection(connection);
    return static_cast<TSConstLibConnection*>(connection);
  }

  stationlink::CTsSimulator& Sim() { return instrument->Simulator(); }
  long Sent(const std::string& command) const { return instrument->Sent(command); }
  std::vector<std::string> Requests() const { return instrument->Requests(); }

  marvek::testing::ScopedLanguageFile texts;
  marvek::TestClock clock;
  marvek::ScopedClock scopedClock{clock};
  std::unique_ptr<stationlink::PtyInstrument> instrument;
};

// The shell's position output, recorded: the grid points and the readings handed to it.
class RecordedPositionOutput : public marvek::shell::ShellHooks {
 public:
  void OutputGridPositionToPort(double north, double east, double elevation) override {
    grids.push_back({north, east, elevation});
  }
  void OutputAnglesToPort(double horizontal, double vertical, double distance) override {
    angles.push_back({horizontal, vertical, distance});
  }
  std::vector<std::vector<double>> grids, angles;
};

}  // namespace tstest
