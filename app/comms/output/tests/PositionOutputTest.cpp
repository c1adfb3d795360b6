// The position output over a socat pseudo-terminal pair: the angles and grid records byte for
// byte, a distance of nothing writing nothing, the level warning holding every record back
// without touching the port, and the port opened with the site's settings.

#include "app/comms/output/PositionOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/comms/output/SerialPort.h"
#include "app/comms/output/tests/SerialPeers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/shell/services/FSApp.h"

namespace {

using marvek::testing::ReadFromPeer;
using marvek::testing::SocatPtyPair;

// The socat pair is mapped to this port. The next number, 13, serves as a port that cannot be
// opened.
constexpr int kPort = 12;

class PositionOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSiteSettings();
    std::string problem;
    // Started in a statement of its own, so that the reason for a failure is filled in before the
    // macro uses it.
    const bool started = pair.Start(kPort, problem);
    MARVEK_REQUIRE_PEER(started, problem);
    gSite.ComPortOutput.Port = kPort;
    gSite.ComPortOutput.BaudRate = 9600;
  }
  void TearDown() override {
    // Runs before the pair member is destroyed, so the port is closed while its terminal still
    // exists.
    CloseOutputPort();
    ResetSiteSettings();
  }
  // The writer takes radians and prints degrees: 10 degrees go in as about 0.1745 and come out as
  // 10.0000.
  static double Degrees(double d) { return d * kPi / 180.0; }
  SocatPtyPair pair;
};

TEST_F(PositionOutputTest, TheRecordsReachThePortByteForByte) {
  EXPECT_EQ(GetOutputPortNumber(), -1);
  ASSERT_TRUE(OutputAnglesToPort(Degrees(10.0), Degrees(20.0), 12.3456));
  EXPECT_EQ(GetOutputPortNumber(), kPort) << "the writer opened the port";
  EXPECT_EQ(GetOutputPort().GetBaudRate(), 9600);
  const std::string angles = "0\r\n7=10.0000\r\n8=20.0000\r\n9=12.345600\r\n>";
  // Exactly the expected number of bytes is read, so a surplus byte would turn up at the start of
  // the grid record below and fail that comparison.
  EXPECT_EQ(ReadFromPeer(pair.Peer(), angles.size()), angles);

  // The first argument, 1000.5, is written second under 38, and the second, 2000.25, first under
  // 37.
  ASSERT_TRUE(OutputGridPositionToPort(1000.5, 2000.25, 10.0));
  const std::string grid = "0\r\n37=2000.250000\r\n38=1000.500000\r\n39=10.000000\r\n>";
  EXPECT_EQ(ReadFromPeer(pair.Peer(), grid.size()), grid) << "north first";
}

// NaN compares false with every number, so a check for distance <= 0 alone would let it through.
// The call still succeeds and still opens the port.
TEST_F(PositionOutputTest, ADistanceOfNothingWritesNothing) {
  for (double distance : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_TRUE(OutputAnglesToPort(Degrees(10.0), Degrees(20.0), distance)) << distance;
  EXPECT_EQ(GetOutputPortNumber(), kPort);
  // Silence is the expected result, so the wait is cut to 100 ms instead of the default two
  // seconds.
  EXPECT_EQ(ReadFromPeer(pair.Peer(), 1, 100), "");
}

TEST_F(PositionOutputTest, TheLevelWarningHoldsRecordsBackWithoutOpeningThePort) {
  CFSApp app;
  app.m_levelWarning = true;
  EXPECT_TRUE(IsOutputSuppressed());
  EXPECT_FALSE(OutputAnglesToPort(Degrees(10.0), Degrees(20.0), 5.0));
  EXPECT_FALSE(OutputGridPositionToPort(1.0, 2.0, 3.0));
  // Still -1, so the warning is checked before the port is opened; clearing the flag is enough for
  // the next record to open it and go out.
  EXPECT_EQ(GetOutputPortNumber(), -1);
  app.m_levelWarning = false;
  EXPECT_TRUE(OutputGridPositionToPort(1.0, 2.0, 3.0));
  EXPECT_FALSE(ReadFromPeer(pair.Peer(), 1).empty());
}

TEST_F(PositionOutputTest, OpeningAndClosingThePort) {
  EXPECT_TRUE(CloseOutputPort()) << "nothing to close";
  gSite.ComPortOutput.BaudRate = 0;  // keeps the port's own rate
  const int before = GetOutputPort().GetBaudRate();
  ASSERT_TRUE(OpenOutputPort());
  EXPECT_EQ(GetOutputPort().GetBaudRate(), before);
  EXPECT_EQ(GetOutputPortNumber(), kPort);
  // A changed port setting has no effect while a port is open: the call succeeds and COM12 stays.
  // The port must be closed first for the new number to count.
  gSite.ComPortOutput.Port = kPort + 1;
  EXPECT_TRUE(OpenOutputPort()) << "open already";
  EXPECT_EQ(GetOutputPortNumber(), kPort);
  EXPECT_TRUE(CloseOutputPort());
  EXPECT_EQ(GetOutputPortNumber(), -1);
  marvek::testing::ScopedPortMapping missing(kPort + 1, (marvek::testing::TempDir() / "no-such-tty").string());
  EXPECT_FALSE(OpenOutputPort()) << "COM13 is not there";
  // A record whose port cannot be opened is reported as false, the same result as one held back by
  // the level warning.
  EXPECT_FALSE(OutputAnglesToPort(Degrees(1.0), Degrees(2.0), 3.0));
}

}  // namespace
