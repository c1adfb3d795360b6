#pragma once
// The fixture of the export tests that talk to the simulated instrument: the library started on
// the instrument's port (a pseudo-terminal, or loopback TCP when the parameter is true), one
// connection to it, the test clock, and the instrument's transcript of requests.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libs/stationlink/TsOperation.h"
#include "libs/stationlink/export/Library.h"
#include "libs/stationlink/export/Stationlink.h"
#include "libs/stationlink/sim/SimServer.h"
#include "libs/stationlink/sim/Simulator.h"
#include "libs/stationlink/sim/tests/SimClient.h"
#include "libs/stationlink/tests/LinkTestSupport.h"
#include "libs/stationlink/tests/PtyInstrument.h"
#include "platform/core/Clock.h"

namespace stationlink {

inline std::string LinkName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tcp" : "Pty"; }

class InstrumentTest : public ::testing::TestWithParam<bool> {
 public:
  static constexpr int kPort = 7;

  void TearDown() override {
    TsDestroyDLL();
    m_server.reset();
    m_sim.reset();
    EXPECT_EQ(CTsOperation::LiveCount(), 0) << "every operation ended and given back";
  }

  // A fresh instrument of `scene`, the library started on its port and a connection to it.
  TS_HCONNECTION Connect(const std::string& scene) {
    m_server.reset();  // the previous instrument's server stops before its instrument goes
    m_sim = std::make_unique<CTsSimulator>(SceneOf(scene));
    m_server = std::make_unique<CTsSimServer>(*m_sim);
    if (GetParam()) {
      EXPECT_TRUE(m_server->StartTcp());
      MapPort(kPort, "tcp:127.0.0.1:" + std::to_string(m_server->TcpPort()));
    } else {
      EXPECT_TRUE(m_server->StartPty());
      MapPort(kPort, m_server->PtyPath());
    }
    EXPECT_TRUE(TsInitializeDLL(nullptr, 1, 1, kPort, false, false, false, false));
    TS_HCONNECTION c = TsAutoConnect(false, kPort, false, nullptr, false);
    EXPECT_NE(c, nullptr);
    return c;
  }

  // Moves the clock one step, then asks the instrument something: the instrument moves to the
  // clock's time before it answers, so everything it sent until then has been handled.
  void Step(TS_HCONNECTION c, std::uint64_t ms) {
    m_clock.Advance(ms);
    ASSERT_TRUE(Ask(c, "TILT", {}));
  }

  // The requests the instrument received, without their numbers ("SET,PPM,12"), oldest first.
  std::vector<std::string> Requests() const { return PtyInstrument::RequestsOf(*m_sim); }

  // How many requests start with `command`.
  long Sent(const std::string& command) const { return PtyInstrument::SentOf(*m_sim, command); }

  marvek::TestClock m_clock;
  marvek::ScopedClock m_scoped{m_clock};
  std::unique_ptr<CTsSimulator> m_sim;
  std::unique_ptr<CTsSimServer> m_server;
};

}  // namespace stationlink
