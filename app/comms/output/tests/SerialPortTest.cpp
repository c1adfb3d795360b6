// The field program's serial port: the line settings each setter applies (seen through the
// platform's line calls), the two forms of the device name, the close of a closed port, and the
// records and bytes that cross a socat pseudo-terminal pair.

#include "app/comms/output/SerialPort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/comms/output/tests/SerialPeers.h"
#include "platform/core/WinErrors.h"
#include "platform/core/serial/SerialDevice.h"

namespace {

using marvek::testing::PtyPeer;
using marvek::testing::ReadFromPeer;
using marvek::testing::ScopedPortMapping;
using marvek::testing::SocatPtyPair;
using marvek::testing::WriteToPeer;

// A one-digit port, so its device name takes the short form COM9:. The test of the names opens
// port 10 to see the longer form.
constexpr int kPort = 9;

// The system's line calls, each settings write kept.
class RecordingControl : public marvek::SerialControl {
 public:
  int SetAttributes(int fd, const termios& attributes) override {
    // Kept before the call goes on to the system, so a write is counted even when the system
    // refuses it.
    written.push_back(attributes);
    return SerialControl::SetAttributes(fd, attributes);
  }
  std::vector<termios> written;
};

// Gives each test a pseudo-terminal standing in for port 9 and a port that writes its settings
// through the recording control. The control is declared before the port because the port is built
// with it. The destructor closes the port while the peer still exists, whatever state the test
// left it in.
class SerialPortSettingsTest : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingControl> control = std::make_shared<RecordingControl>();
  PtyPeer peer{kPort};
  CFSSerialPort port{control};
  ~SerialPortSettingsTest() override { port.Close(); }
};

// The steps run in order on one open port, so each expected row carries what the earlier steps
// left. With automatic data bits the size follows the parity: parity on gives CS7 and parity off
// CS8. A given 8 holds until 0 brings the automatic choice back, which is why "automatic bits
// again" expects CS7 while even parity is still on.
TEST_F(SerialPortSettingsTest, EachSetterAppliesTheLineSettings) {
  ASSERT_TRUE(peer.Ready());
  struct Step {
    const char* what;
    void (*change)(CFSSerialPort&);
    speed_t speed;
    // The bits expected in each group after masking, where 0 means that the whole group must be
    // clear.
    tcflag_t size, parity, stopBits, hardware, software;
  } const steps[] = {
      {"opened with the defaults", [](CFSSerialPort&) {}, B4800, CS8, 0, 0, 0, 0},
      {"odd parity: 7 bits", [](CFSSerialPort& p) { p.SetParity(1); }, B4800, CS7, PARENB | PARODD, 0, 0, 0},
      {"even parity", [](CFSSerialPort& p) { p.SetParity(2); }, B4800, CS7, PARENB, 0, 0, 0},
      {"8 bits given", [](CFSSerialPort& p) { p.SetDataBits(8); }, B4800, CS8, PARENB, 0, 0, 0},
      {"automatic bits again", [](CFSSerialPort& p) { p.SetDataBits(0); }, B4800, CS7, PARENB, 0, 0, 0},
      {"no parity: 8 bits", [](CFSSerialPort& p) { p.SetParity(0); }, B4800, CS8, 0, 0, 0, 0},
      {"two stop bits", [](CFSSerialPort& p) { p.SetStopBits(2); }, B4800, CS8, 0, CSTOPB, 0, 0},
      {"CTS/RTS", [](CFSSerialPort& p) { p.SetFlowControl(2); }, B4800, CS8, 0, CSTOPB, CRTSCTS, 0},
      {"XON/XOFF", [](CFSSerialPort& p) { p.SetFlowControl(4); }, B4800, CS8, 0, CSTOPB, 0, IXON | IXOFF},
      {"rate 0 keeps the rate", [](CFSSerialPort& p) { p.SetBaudRate(0); }, B4800, CS8, 0, CSTOPB, 0, IXON | IXOFF},
      {"19200", [](CFSSerialPort& p) { p.SetBaudRate(19200); }, B19200, CS8, 0, CSTOPB, 0, IXON | IXOFF},
  };
  // No port number or setting is given before this, so the first row checks the values the port
  // starts with.
  ASSERT_TRUE(port.Open());
  for (const Step& step : steps) {
    // Counted before the change, so that a setter writing twice, or not at all, is noticed. Even a
    // rate of 0 must write once, with the old speed in it.
    const std::size_t before = control->written.size();
    step.change(port);
    ASSERT_FALSE(control->written.empty()) << step.what;
    // The first step changes nothing; the write it looks at is the one made by Open, so it is left
    // out of the count.
    if (&step != steps) { EXPECT_EQ(control->written.size(), before + 1) << step.what << ": applied once"; }
    const termios& t = control->written.back();
    EXPECT_EQ(cfgetospeed(&t), step.speed) << step.what;
    EXPECT_EQ(t.c_cflag & CSIZE, step.size) << step.what;
    // Both parity bits are compared together: even parity must show PARENB with PARODD clear, not
    // just PARENB set.
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD), step.parity) << step.what;
    EXPECT_EQ(t.c_cflag & CSTOPB, step.stopBits) << step.what;
    EXPECT_EQ(t.c_cflag & CRTSCTS, step.hardware) << step.what;
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), step.software) << step.what;
  }
}

// On a closed port the setters only store their values and no line call is made. Open then applies
// them all in a single write.
TEST_F(SerialPortSettingsTest, AClosedPortStoresItsSettingsAndAnOpenOneIsLeftAsItIs) {
  ASSERT_TRUE(peer.Ready());
  port.SetPortNumber(kPort);
  port.SetBaudRate(9600);
  port.SetParity(2);
  EXPECT_TRUE(control->written.empty());
  ASSERT_TRUE(port.Open());
  ASSERT_EQ(control->written.size(), 1u);
  EXPECT_EQ(cfgetospeed(&control->written[0]), B9600);
  // No data bits were given; the 7 comes from the even parity set while the port was closed.
  EXPECT_EQ(control->written[0].c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
  EXPECT_TRUE(port.Open());
  EXPECT_EQ(control->written.size(), 1u) << "a second Open changes nothing";
}

// Takes one port object through opens, closes and failures in turn, so each part relies on the
// port being closed at the end of the part before it.
TEST_F(SerialPortSettingsTest, DeviceNamesCloseAndFailedOpens) {
  ASSERT_TRUE(peer.Ready());
  port.SetPortNumber(kPort);
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(port.GetDeviceName(), CString(u"COM9:"));
  EXPECT_TRUE(port.Close());
  // The name belongs to the open device: it is empty once the port is closed, and a second Close,
  // which reports false, leaves it empty.
  EXPECT_TRUE(port.GetDeviceName().IsEmpty());
  EXPECT_FALSE(port.Close()) << "a closed port";
  EXPECT_TRUE(port.GetDeviceName().IsEmpty());
  EXPECT_FALSE(port.Write(CString(u"x")));
  std::uint8_t byte = 0;
  EXPECT_FALSE(port.ReadByte(byte));

  PtyPeer tenth(10);
  ASSERT_TRUE(tenth.Ready());
  port.SetPortNumber(10);
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(port.GetDeviceName(), CString(u"\\\\.\\COM10"));
  EXPECT_TRUE(port.Close());

  // A port that is not there: the system's text for the error it leaves.
  ScopedPortMapping missing(11, (marvek::testing::TempDir() / "no-such-tty").string());
  port.SetPortNumber(11);
  // The mapping sends port 11 to a path that does not exist, so the open fails and the port stays
  // closed.
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.IsOpen());
  // Read after the call to IsOpen, which must therefore leave the last error as Open set it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetLastErrorText(), CString(u"No such file or directory"));
  // A port another program holds.
  port.SetPortNumber(kPort);
  // A second port object takes the device first. The open through the fixture's port must then be
  // refused as access denied, not as a missing file.
  CFSSerialPort holder;
  holder.SetPortNumber(kPort);
  ASSERT_TRUE(holder.Open());
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  holder.Close();
  SetLastError(12345);
  // An unknown code is shown as its decimal digits, so the operator still sees something to
  // report.
  EXPECT_EQ(GetLastErrorText(), CString(u"12345")) << "a code without a text";
}

// ---- over a socat pair ------------------------------------------------------------------------

class SocatSerialTest : public ::testing::Test {
 protected:
  // The pair has to run before the port is opened, since its terminal is the device that Open
  // looks for.
  void SetUp() override {
    std::string problem;
    const bool started = pair.Start(kPort, problem);
    MARVEK_REQUIRE_PEER(started, problem);
    port.SetPortNumber(kPort);
    port.SetBaudRate(38400);
    ASSERT_TRUE(port.Open());
  }
  // Runs before the members are destroyed, so the port is closed while the pair is still there.
  void TearDown() override { port.Close(); }
  SocatPtyPair pair;
  CFSSerialPort port;
};

// 200 characters is the longest record accepted. A longer one is refused whole, not cut to length.
TEST_F(SocatSerialTest, ARecordOf200CharactersGoesAndOneOf201DoesNot) {
  const std::string longest(200, 'a');
  EXPECT_TRUE(port.Write(CString::FromUtf8(longest)));
  EXPECT_EQ(ReadFromPeer(pair.Peer(), 200), longest);
  EXPECT_FALSE(port.Write(CString::FromUtf8(std::string(201, 'b'))));
  EXPECT_FALSE(port.Write(CString(u"\u20AC")));  // no byte for it
  // A marker sent after the refused texts. Bytes arrive in order, so reading it first at the peer
  // proves that no part of the 201 characters or of the euro sign was sent.
  EXPECT_TRUE(port.Write(CString(u">")));
  EXPECT_EQ(ReadFromPeer(pair.Peer(), 1), ">") << "nothing of the refused texts went out";
}

TEST_F(SocatSerialTest, BytesAreReadOneByOneAndThePurgeDropsThem) {
  std::uint8_t byte = 0;
  // With nothing waiting the read reports false, which the loop below relies on to try again.
  EXPECT_FALSE(port.ReadByte(byte)) << "nothing waiting";
  ASSERT_TRUE(WriteToPeer(pair.Peer(), "AB"));
  for (char expected : {'A', 'B'}) {
    bool read = false;
    // The bytes pass through another process and may come late, so a failed read is repeated up to
    // 200 times before the test gives up.
    for (int attempt = 0; attempt < 200 && !read; ++attempt) read = port.ReadByte(byte);
    ASSERT_TRUE(read);
    EXPECT_EQ(byte, static_cast<std::uint8_t>(expected));
  }
  ASSERT_TRUE(WriteToPeer(pair.Peer(), "xyz"));
  // Gives the three bytes time to arrive. Without the wait they could come in after the purge, and
  // the last read would find one.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(port.PurgeInput());
  EXPECT_FALSE(port.ReadByte(byte));
}

}  // namespace
