#pragma once
// What the total-station tests share: a simulated instrument behind a pseudo-terminal mapped to
// "COM7", the library started on it through the binding (or, for a cable link, directly), one
// connection to it that the manager holds as its current one, the test clock, and the settings
// and manager put back after each test.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/totalstation/TsConstLibConnection.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "libs/stationlink/export/Stationlink.h"
#include "libs/stationlink/tests/PtyInstrument.h"
#include "platform/core/Clock.h"
#include "platform/testing/LanguageTexts.h"

namespace tstest {

inline constexpr int kPort = 7;

// Waits in real time (at most 10 s) until `done` holds.
inline bool WaitUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Runs `call` on a thread of its own and moves the clock 20 ms every real millisecond until it
// returns (at most 20 s of real time).
inline void DriveClockUntilDone(marvek::TestClock& clock, const std::function<void()>& call) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    call();
    done = true;
  });
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < guard) {
    clock.Advance(20);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
}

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

}  // namespace tstest
