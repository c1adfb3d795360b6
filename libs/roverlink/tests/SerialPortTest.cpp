#include "libs/roverlink/SerialPort.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sys/ioctl.h>
#include <vector>
#include <string>
#include <thread>

#include "libs/roverlink/ConnectionKinds.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "platform/core/Clock.h"
#include "platform/core/serial/SerialDevice.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A pseudo-terminal: the port under test opens its slave side, the test talks on the master.
class Pty {
 public:
  Pty() {
    char name[128] = {};
    EXPECT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    path_ = name;
  }
  ~Pty() {
    ::close(master_);
    ::close(slave_);
  }
  const std::string& Path() const { return path_; }
  int Slave() const { return slave_; }
  void Send(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  std::string Receive(size_t count) {
    std::string text;
    while (text.size() < count) {
      char buffer[256];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  termios Attributes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

// Maps "COM<number>" to the pty through the settings store, as an installation would.
void MapPort(int number, const std::string& path) {
  auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
  ASSERT_TRUE(key.has_value());
  ASSERT_TRUE(key->SetString(marvek::Utf8ToUtf16("COM" + std::to_string(number)), marvek::Utf8ToUtf16(path)));
}

// A line whose bytes arrive at given times of the test clock. Its waits move that clock
// themselves, a millisecond at a time, so time passes exactly as far as the port waits.
class ScriptedLine : public ISerialLine {
 public:
  explicit ScriptedLine(marvek::TestClock* clock = nullptr) : clock_(clock) {}
  void Arrive(uint64_t atMs, const std::string& bytes) { script_.push_back({atMs, bytes}); }
  bool Open(int, bool, int*) override { return open_ = true; }
  bool Close() override {
    open_ = false;
    return true;
  }
  bool IsOpen() override { return open_; }
  bool Apply(const marvek::SerialSettings& s) override {
    applied = s;
    return true;
  }
  int BytesWaiting() override {
    Release();
    return static_cast<int>(ready_.size());
  }
  Wait WaitReadable(int timeoutMs) override {
    const uint64_t deadline = Now() + static_cast<uint64_t>(timeoutMs);
    for (;;) {
      Release();
      if (!ready_.empty()) return Wait::kReadable;
      if (Now() >= deadline || clock_ == nullptr) return Wait::kTimedOut;
      clock_->Advance(1);
    }
  }
  void CancelWait() override {}
  int Read(uint8_t* buffer, int length) override {
    Release();
    int n = 0;
    while (n < length && !ready_.empty()) {
      buffer[n++] = static_cast<uint8_t>(ready_.front());
      ready_.pop_front();
    }
    return n;
  }
  int Write(const uint8_t* bytes, int length, int) override {
    written.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    return length;
  }
  bool PurgeInput() override { return true; }
  bool SetBreak() override { return ++breaks, true; }
  bool ClearBreak() override { return true; }

  marvek::SerialSettings applied;
  std::string written;
  int breaks = 0;

 private:
  uint64_t Now() { return marvek::CurrentClock().MonotonicMs(); }
  void Release() {
    while (!script_.empty() && script_.front().first <= Now()) {
      for (char c : script_.front().second) ready_.push_back(c);
      script_.pop_front();
    }
  }
  marvek::TestClock* clock_;
  bool open_ = false;
  std::deque<std::pair<uint64_t, std::string>> script_;
  std::deque<char> ready_;
};

class SerialPortTest : public ::testing::Test {
 protected:
  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
};

TEST(SerialPortNames, ShortAndDeviceNamespaceForms) {
  CSerialPort port(NewSystemSerialLine());
  port.SetPortNumber(9);
  EXPECT_EQ(port.GetPortName(), CString(u"COM9:"));
  port.SetPortNumber(10);
  EXPECT_EQ(port.GetPortName(), CString(u"\\\\.\\COM10"));
  EXPECT_EQ(marvek::SerialPortPath(3), "/dev/ttyS2");
}

TEST(SerialLineSettings, MappingOfTheWindowsCodes) {
  struct Case { int parity; uint8_t byteSize; uint8_t flow; int bits; bool parenb, cmspar, crtscts, ixon; };
  const Case cases[] = {
      {0, 0, 0, 8, false, false, false, false},
      {2, 0, 0, 7, true, false, false, false},   // automatic byte size: 7 with parity
      {3, 8, 0, 8, true, true, false, false},    // mark
      {4, 0, 0, 7, true, true, false, false},    // space
      {1, 0, 6, 7, true, false, true, true},     // flow 6: CTS/RTS and XON/XOFF, DTR simply on
  };
  for (const Case& c : cases) {
    CSerialPort port(std::make_unique<ScriptedLine>());
    port.SetParity(c.parity);
    port.SetByteSize(c.byteSize);
    port.SetFlowControl(c.flow);
    const marvek::SerialSettings s = port.LineSettings();
    EXPECT_EQ(s.byteSize, c.bits);
    EXPECT_FALSE(s.dsrDtr);
    termios t{};
    ASSERT_TRUE(marvek::ComputeTermios(s, termios{}, &t));
    EXPECT_EQ((t.c_cflag & CSIZE) == CS7, c.bits == 7);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parenb);
    EXPECT_EQ((t.c_cflag & CMSPAR) != 0, c.cmspar);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.crtscts);
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.ixon);
  }
  termios t{};
  marvek::SerialSettings bad;
  bad.baudRate = 12345;
  EXPECT_FALSE(marvek::ComputeTermios(bad, termios{}, &t));
}

TEST_F(SerialPortTest, PtyCarriesSettingsAndData) {
  Pty pty;
  MapPort(4, pty.Path());
  ClockDriver driver(clock_, 10);
  CSerialPort port(NewSystemSerialLine());
  port.SetPortNumber(4);
  port.SetBaudRate(115200);
  port.SetFlowControl(6);
  ASSERT_TRUE(port.Open());
  const termios t = pty.Attributes();
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
  EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));

  pty.Send("hello");
  uint8_t buffer[8];
  int count = 0;
  ASSERT_TRUE(port.Read(buffer, 5, &count, nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(count)), "hello");

  EXPECT_FALSE(port.WriteText(CString(std::u16string(201, u'x'))));
  ASSERT_TRUE(port.WriteText(CString(u"ping\r\n")));
  EXPECT_EQ(pty.Receive(6), "ping\r\n");

  // A second open of the same device fails, also for root.
  marvek::SerialDevice second;
  int error = 0;
  EXPECT_FALSE(second.Open(pty.Path(), false, &error));
  EXPECT_TRUE(port.Close());
  EXPECT_FALSE(port.Close());
}

TEST_F(SerialPortTest, ReadTimeOuts) {
  struct Case { const char* name; std::vector<std::pair<uint64_t, std::string>> script; bool ok; std::string got; };
  const Case cases[] = {
      {"all at once", {{0, "abcde"}}, true, "abcde"},
      {"line goes quiet", {{0, "ab"}, {3000, "cde"}}, true, "ab"},
      {"gaps within the interval", {{0, "a"}, {500, "b"}, {900, "cde"}}, true, "abcde"},
      {"no first byte", {{1500, "abcde"}}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto line = std::make_unique<ScriptedLine>(&clock_);
    const uint64_t start = clock_.MonotonicMs();
    for (const auto& [at, bytes] : c.script) line->Arrive(start + at, bytes);
    CSerialPort port(std::move(line));
    ASSERT_TRUE(port.Line().Open(1, false, nullptr));
    uint8_t buffer[8] = {};
    int count = -1;
    EXPECT_EQ(port.Read(buffer, 5, &count, nullptr), c.ok);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(std::max(count, 0))), c.got);
    if (!c.ok) {
      EXPECT_GE(clock_.MonotonicMs() - start, 1010u);
    }
  }
}

TEST_F(SerialPortTest, ReadOnlyBluetoothPortRefusesWrites) {
  struct Stack : IBluetoothPortStack {
    bool CreatePort(uint64_t, bool, int* number, CString* name) override {
      *number = 12;
      *name = CString(u"BTCOM12");
      return true;
    }
    bool ConnectPort(const CString&, uint64_t, bool) override { return true; }
    bool ReleasePort(int) override { return ++released, true; }
    int released = 0;
  };
  static std::shared_ptr<Stack> stack;
  stack = std::make_shared<Stack>();
  SetBluetoothPortStackProvider([]() -> std::shared_ptr<IBluetoothPortStack> { return stack; });
  ClockDriver driver(clock_, 100);
  {
    CBluetoothOrSerialPort port(std::make_unique<ScriptedLine>());
    ASSERT_TRUE(port.AttachBluetoothDevice(0x0011223344556677ULL, true));
    EXPECT_EQ(port.GetPortNumber(), 12);
    ASSERT_TRUE(static_cast<IRtkSerialPort&>(port).Open(true));
    const uint8_t byte = 1;
    EXPECT_FALSE(static_cast<IRtkSerialPort&>(port).Write(&byte, 1, true));
    EXPECT_FALSE(port.DetachBluetoothDevice());  // not while open
    EXPECT_TRUE(port.CSerialPort::Close());
  }
  EXPECT_EQ(stack->released, 1);  // the destructor detached the port
  SetBluetoothPortStackProvider(nullptr);
  CBluetoothOrSerialPort unbound(std::make_unique<ScriptedLine>());
  EXPECT_FALSE(unbound.AttachBluetoothDevice(5, false));
}

TEST_F(SerialPortTest, ComConnectionExchangesLinesWithAPeer) {
  Pty pty;
  MapPort(7, pty.Path());
  ClockDriver driver(clock_, 10);
  CRtkConnection* connection = CreateConnection(nullptr, CString(u"Type=3;Port=7;BaudRate=38400"));
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(connection->Open());
  ASSERT_TRUE(connection->WriteText(CString(u"$PQWN,HELLO"), true));
  EXPECT_EQ(pty.Receive(13), "$PQWN,HELLO\r\n");
  pty.Send("$GPGGA,1\r\n");
  CString line;
  ASSERT_TRUE(connection->ReadLine(&line));
  EXPECT_EQ(line, CString(u"$GPGGA,1"));
  EXPECT_TRUE(connection->Close());
  connection->Release();
}

// The device's settings, modem-line and break calls, seen and answered by the test: the pty
// below takes the data, this takes what a pty ignores (speed changes, BREAK) or lacks (DSR).
class RecordingControl : public marvek::SerialControl {
 public:
  int SetAttributes(int fd, const termios& attributes) override {
    std::lock_guard<std::mutex> g(lock_);
    speeds.push_back(cfgetospeed(&attributes));
    return SerialControl::SetAttributes(fd, attributes);
  }
  int ModemLines(int, unsigned long request, int* lines) override {
    std::lock_guard<std::mutex> g(lock_);
    if (request == TIOCMBIS) {
      raised |= *lines;
      return 0;
    }
    if (request != TIOCMGET) return -1;
    ++dsrReads;
    *lines = raised | (dsrReads > dsrLowReads ? TIOCM_DSR : 0);
    return 0;
  }
  int Break(int, bool on) override {
    std::lock_guard<std::mutex> g(lock_);
    breaks += on ? "on;" : "off;";
    return 0;
  }

  std::vector<speed_t> speeds;
  int raised = 0;
  int dsrReads = 0;
  int dsrLowReads = 0;  // DSR reads low this many times, then high
  std::string breaks;

 private:
  std::mutex lock_;
};

// Runs `work` on a thread of its own and moves the clock `stepMs` at a time while it waits,
// giving the woken thread a moment after each step (the clock cannot tell when it has run).
template <class Work>
void RunSteppingClock(marvek::TestClock& clock, uint64_t stepMs, Work work) {
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    work();
    finished = true;
  });
  while (!finished) {
    if (marvek::TestClock::WaitForBlockedThreads(1, 20)) clock.Advance(stepMs);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  worker.join();
}

TEST_F(SerialPortTest, SpeedBreakAndDsrThroughTheDeviceCalls) {
  Pty pty;
  MapPort(5, pty.Path());
  auto control = std::make_shared<RecordingControl>();
  CSerialPort port(NewSystemSerialLine(control));
  port.SetPortNumber(5);
  port.SetBaudRate(9600);
  {
    ClockDriver driver(clock_, 10);
    ASSERT_TRUE(port.Open());
  }
  port.SetBaudRate(115200);
  ASSERT_GE(control->speeds.size(), 2u);
  EXPECT_EQ(control->speeds.front(), static_cast<speed_t>(B9600));
  EXPECT_EQ(control->speeds.back(), static_cast<speed_t>(B115200));
  EXPECT_EQ(control->raised, TIOCM_DTR | TIOCM_RTS);  // DTR and RTS simply on

  // The break state goes to the device as it is asked.
  ASSERT_TRUE(port.SetBreak());
  ASSERT_TRUE(port.ClearBreak());
  EXPECT_EQ(control->breaks, "on;off;");

  // With the DSR/DTR handshake, output waits while DSR is low.
  port.SetFlowControl(1);
  control->dsrLowReads = 25;
  uint64_t start = clock_.MonotonicMs();
  RunSteppingClock(clock_, 1, [&] { EXPECT_TRUE(port.WriteBuffer(reinterpret_cast<const uint8_t*>("abc"), 3)); });
  EXPECT_GE(clock_.MonotonicMs() - start, 25u);
  EXPECT_EQ(pty.Receive(3), "abc");
  EXPECT_GT(control->dsrReads, 25);
  // DSR that stays low: nothing goes out and the write fails once its time is up.
  control->dsrLowReads = 1 << 30;
  start = clock_.MonotonicMs();
  RunSteppingClock(clock_, 100, [&] { EXPECT_FALSE(port.WriteBuffer(reinterpret_cast<const uint8_t*>("xyz"), 3)); });
  EXPECT_GE(clock_.MonotonicMs() - start, 5000u);
  // Without the handshake DSR is not looked at.
  port.SetFlowControl(0);
  const int reads = control->dsrReads;
  ASSERT_TRUE(port.WriteBuffer(reinterpret_cast<const uint8_t*>("ok"), 2));
  EXPECT_EQ(pty.Receive(2), "ok");
  EXPECT_EQ(control->dsrReads, reads);
  ClockDriver driver(clock_, 10);
  EXPECT_TRUE(port.Close());
}

// A port lets its line settle a second before and a second after the open and half a second
// after the close; while lines need no settling (pseudo-terminals in tests), or when its own
// line is a pseudo-terminal, it waits for none.
TEST_F(SerialPortTest, OpenAndCloseLetTheLineSettleUnlessTheLineIsReadyAtOnce) {
  Pty pty;
  MapPort(6, pty.Path());
  struct Case {
    const char* name;
    bool settle;
    bool onPty;
  };
  for (const Case& c : {Case{"a line that settles", true, false}, Case{"no settling", false, false},
                        Case{"a pseudo-terminal's line", true, true}}) {
    SCOPED_TRACE(c.name);
    const bool previous = marvek::SetSerialLinesSettle(c.settle);
    CBluetoothOrSerialPort port(c.onPty ? NewSystemSerialLine() : std::make_unique<ScriptedLine>());
    port.SetPortNumber(6);
    uint64_t start = clock_.MonotonicMs();
    RunSteppingClock(clock_, 10, [&] { EXPECT_TRUE(port.Open()); });
    const uint64_t opening = clock_.MonotonicMs() - start;
    start = clock_.MonotonicMs();
    RunSteppingClock(clock_, 10, [&] { EXPECT_TRUE(port.CSerialPort::Close()); });
    const uint64_t closing = clock_.MonotonicMs() - start;
    marvek::SetSerialLinesSettle(previous);
    if (c.settle && !c.onPty) {
      EXPECT_GE(opening, 2000u);
      EXPECT_GE(closing, 500u);
    } else {
      EXPECT_LT(opening, 1000u);
      EXPECT_LT(closing, 500u);
    }
  }
  EXPECT_TRUE(marvek::SerialLinesSettle());  // the programs' setting
}

// A pseudo-terminal's device is known as one through a link; other devices, files and missing
// paths are not.
TEST_F(SerialPortTest, PseudoTerminalPathsAreKnown) {
  Pty pty;
  const fs::path folder = marvek::testing::MakeTempSubdir("pty-links");
  const fs::path link = folder / "station";
  fs::create_symlink(pty.Path(), link);
  marvek::testing::WriteFile(folder / "plain", "x");
  EXPECT_TRUE(marvek::IsPseudoTerminalPath(pty.Path()));
  EXPECT_TRUE(marvek::IsPseudoTerminalPath(link.string()));
  for (const std::string& path : {std::string("/dev/null"), (folder / "plain").string(), (folder / "none").string()})
    EXPECT_FALSE(marvek::IsPseudoTerminalPath(path)) << path;
}

}  // namespace
