/*
 * Exercises connections through a public interface of settings text, open and close counting, line
 * reading, NMEA output and correction detection, mostly against an in-memory connection whose
 * input is fed in advance and whose output is read back as text. The fixture installs a fake
 * serial port and a test clock, so no hardware is needed and timeouts run on simulated time. Tests
 * that wait start a clock driver, which moves that clock while the call under test blocks. Objects
 * are reference counted, and the two creation helpers wrap them in a unique_ptr that gives back
 * one reference.
 */
#include "libs/roverlink/Connection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "libs/roverlink/ConnectionKinds.h"
#include "libs/roverlink/Rtcm2Codec.h"
#include "libs/roverlink/StreamBuffer.h"
#include "libs/roverlink/tests/ForeignStreams.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"
#include "platform/core/Sync.h"
#include "platform/testing/TestSupport.h"

namespace {

// Stands for a missing coordinate or height. The GGA cases below pass it to show that a position
// with such a value writes nothing.
constexpr double kNull = -9.99e27;

// A serial port that does nothing but remember its settings.
class FakeSerialPort : public IRtkSerialPort {
 public:
  void SetPortNumber(int n) override { port = n; }
  int GetPortNumber() override { return port; }
  void SetBaudRate(int r) override { rate = r; }
  int GetBaudRate() override { return rate; }
  void SetParity(int p) override { parity = p; }
  int GetParity() override { return parity; }
  void SetPlainLine() override {}
  bool Open(bool) override { return true; }
  bool Close() override { return true; }
  bool IsOpen() override { return true; }
  bool Purge() override { return true; }
  int GetBytesWaiting() override { return 0; }
  // Sets the count to zero before reporting failure, so a caller that looks at the count after a
  // failed read does not use an uninitialised value.
  bool Read(uint8_t*, int, int* count) override {
    *count = 0;
    return false;
  }
  bool PollByte(uint8_t*) override { return false; }
  bool Write(const uint8_t*, int, bool) override { return true; }
  bool WaitEvent(void*) override { return false; }
  void AbortWaitEvent() override {}
  bool SetBreak() override { return true; }
  bool ClearBreak() override { return true; }
  bool IsBoundToBluetooth() override { return false; }
  bool AttachBluetoothDevice(uint64_t, bool) override { return true; }
  bool ReconnectBluetooth() override { return true; }
  int port = 0, rate = 9600, parity = 0;
};

std::unique_ptr<IRtkSerialPort> MakeFakePort() { return std::make_unique<FakeSerialPort>(); }

// Gives back one reference where the default deleter would destroy the object outright. Other
// holders, such as a receiver connection that refers to this one, therefore keep it alive.
struct Released {
  void operator()(CRtkConnection* c) const {
    if (c != nullptr) c->Release();
  }
};
using ConnectionPtr = std::unique_ptr<CRtkConnection, Released>;

// Adds no reference of its own: the object comes from the factory with a count of 1, which the
// pointer takes over. A null result from refused settings simply gives an empty pointer.
ConnectionPtr Create(const char16_t* settings) { return ConnectionPtr(CreateConnection(nullptr, CString(settings))); }

// For objects built directly with new, which start at a count of 0, unlike those from the factory.
// AddRef brings the count to 1, matching the single Release in the deleter; without it that
// Release would have no reference to give back.
template <class T, class... Args>
std::unique_ptr<T, Released> Make(Args&&... args) {
  T* c = new T(std::forward<Args>(args)...);
  c->AddRef();
  return std::unique_ptr<T, Released>(c);
}

std::vector<uint8_t> Packet(uint8_t type, const std::vector<uint8_t>& data) {
  return CReceiverSimulator::Frame(type, data);
}

// Builds one continuous RTCM 2 byte stream from a list of message types. Every message has the
// same station and the same two data words, so the types alone tell the streams apart.
std::vector<uint8_t> Rtcm2Stream(const std::vector<int>& types) {
  std::vector<uint8_t> out;
  uint32_t last = 0;
  for (int type : types) {
    Rtcm2Message m;
    m.messageType = type;
    m.stationNumber = 17;
    m.wordCount = 2;
    // An RTCM 2 word has 30 bits, 24 of data above 6 of parity. The shift by 6 puts the data in
    // place and leaves the parity bits zero for the encoder to work out.
    m.dataWords[0] = 0x123456u << 6;
    m.dataWords[1] = 0x654321u << 6;
    // Parity in RTCM 2 also depends on the end of the word before. The last word of one message is
    // therefore handed to the next; starting each message from 0 could break the parity where two
    // messages meet.
    m.lastWord = last;
    // Room for 33 words of 5 bytes, since each byte carries 6 of a word's 30 bits, and one byte
    // more: 166 in all.
    uint8_t bytes[5 * 33 + 1];
    const int n = EncodeRtcm2Message(m, bytes);
    last = m.lastWord;
    out.insert(out.end(), bytes, bytes + n);
  }
  return out;
}

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSerialPortFactory(&MakeFakePort); }
  // The factory and the probe are process-wide hooks, so they are cleared here even if a test has
  // failed, and do not leak into the next test.
  void TearDown() override {
    SetSerialPortFactory(nullptr);
    SetBluetoothStackProbe(nullptr);
  }
  // Must be declared before the scoped clock below. Members are destroyed in reverse order, so the
  // clock outlives the object that refers to it.
  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
};

TEST_F(ConnectionTest, FactoryAndSettingsText) {
  // A kind of 0 means that the factory must return no connection. The settings read back are the
  // complete form: the first accepted text leaves out parity and NMEA use, and both come back as
  // 0.
  struct Case { const char16_t* in; int kind; const char16_t* out; };
  const Case cases[] = {
      {u"Type=3;Port=0;BaudRate=9600", 0, nullptr},
      {u"Type=3;Port=4;BaudRate=38400", kRtkCom, u"Type=3;Port=4;BaudRate=38400;Parity=0;UsingNMEA=0"},
      {u"Type=3;Port=7;BaudRate=115200;Parity=2;UsingNMEA=1", kRtkCom,
       u"Type=3;Port=7;BaudRate=115200;Parity=2;UsingNMEA=1"},
      {u"Type=3;Port=4", 0, nullptr},
      {u"Type=4;BtAddress=123456789012;IsNMEA=1", kRtkBluetooth, u"Type=4;BtAddress=123456789012;IsNMEA=1"},
      {u"Type=4;BtAddress=0", 0, nullptr},
      {u"Type=6;Server=a;Port=1", 0, nullptr},  // TCP/IP is made by its export only
      {u"Type=5", 0, nullptr},
      {u"Port=4;BaudRate=9600", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.in).ToUtf8());
    ConnectionPtr connection = Create(c.in);
    if (c.kind == 0) {
      EXPECT_EQ(connection, nullptr);
      continue;
    }
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->GetKind(), c.kind);
    EXPECT_EQ(connection->GetRefCount(), 1);
    EXPECT_EQ(connection->GetSettings(), CString(c.out));
  }
}

TEST_F(ConnectionTest, BluetoothKindFollowsTheStack) {
  ConnectionPtr socketKind = Create(u"Type=4;BtAddress=5");
  ASSERT_NE(socketKind, nullptr);
  EXPECT_FALSE(socketKind->UsesBluetoothPort());
  // From here on the stack probe answers true. The same settings text as above now yields a
  // connection that works through a Bluetooth port, yet both count as Bluetooth.
  SetBluetoothStackProbe([] { return true; });
  ConnectionPtr portKind = Create(u"Type=4;BtAddress=5");
  ASSERT_NE(portKind, nullptr);
  EXPECT_TRUE(portKind->UsesBluetoothPort());
  EXPECT_TRUE(portKind->IsBluetooth() && socketKind->IsBluetooth());
}

TEST_F(ConnectionTest, IsKindAnswersOwnKindAndTheWildcard) {
  ConnectionPtr com = Create(u"Type=3;Port=4;BaudRate=38400");
  auto tcp = Make<CRtkTcpIpConnection>(CString(u"127.0.0.1"), 1);
  auto receiverPort = Make<CMemoryConnection>(kRtkReceiverPort);
  // Kind 5 is the wildcard that every connection answers to, besides its own number. The COM
  // connection thus says yes to 3 and 5 and no to the other six values. The factory test shows
  // that 5 is not a kind that can be created.
  for (int kind = 0; kind <= 7; ++kind) {
    EXPECT_EQ(com->IsKind(kind), kind == 3 || kind == 5) << kind;
    EXPECT_EQ(tcp->IsKind(kind), kind == 6 || kind == 5) << kind;
    EXPECT_EQ(receiverPort->IsKind(kind), kind == 2 || kind == 5) << kind;
  }
  EXPECT_EQ(tcp->GetSettings(), CString(u"Type=6;Server=127.0.0.1;Port=1"));
  // A server without a port is not enough for TCP/IP; the next line passes both and is accepted.
  EXPECT_FALSE(tcp->ApplySettings(CString(u"Type=6;Server=x")));
  EXPECT_TRUE(tcp->ApplySettings(CString(u"Type=6;Server=x;Port=2")));
}

struct RecordingOwner : IRtkConnectionOwner {
  void OnConnectionOpened(CRtkConnection*) override { ++opened; }
  void OnConnectionClosed(CRtkConnection*) override { ++closed; }
  std::atomic<int> opened{0}, closed{0};
};

TEST_F(ConnectionTest, OpenCountingTellsTheOwnerOncePerPhysicalOpen) {
  auto c = Make<CMemoryConnection>();
  RecordingOwner owner;
  c->SetOwner(&owner);
  // A close without a matching open fails, and by the counts checked further down it reaches
  // neither the owner nor the device.
  EXPECT_FALSE(c->Close());
  ASSERT_TRUE(c->Open());
  ASSERT_TRUE(c->Open());
  c->Feed("abc");
  uint8_t buffer[8];
  int count = 0;
  ASSERT_TRUE(c->Read(buffer, 8, &count));
  // The first of two closes takes the open count from 2 to 1. The device stays open, so the 3
  // bytes read are still counted; the second close reaches 0, closes the device and resets the
  // byte count.
  EXPECT_TRUE(c->Close());
  RTK_CONNECTIONSTATUS status{};
  ASSERT_TRUE(c->GetStatus(&status));
  EXPECT_EQ(status.open, 1);
  EXPECT_EQ(status.bytesRead, 3);
  EXPECT_TRUE(c->Close());
  ASSERT_TRUE(c->GetStatus(&status));
  EXPECT_EQ(status.open, 0);
  EXPECT_EQ(status.bytesRead, 0);
  EXPECT_EQ(owner.opened, 1);
  EXPECT_EQ(owner.closed, 1);
  EXPECT_EQ(c->deviceOpens, 1);
  EXPECT_EQ(c->deviceCloses, 1);

  // A failed device open must leave the connection closed and the owner uninformed, so its count
  // stays at 1 from the earlier open.
  c->failOpen = true;
  EXPECT_FALSE(c->Open());
  EXPECT_FALSE(c->IsOpen());
  EXPECT_EQ(owner.opened, 1);
}

TEST_F(ConnectionTest, ConcurrentOpenAndCloseWhileTheDeviceOpens) {
  auto c = Make<CMemoryConnection>();
  std::mutex gate;
  // Held from the start, so whichever thread gets to open the device blocks in the hook below
  // until the test lets go.
  std::unique_lock<std::mutex> hold(gate);
  c->onOpenDevice = [&gate] { std::lock_guard<std::mutex> wait(gate); };

  // An owner that calls back into the connection from its notifications.
  struct ReentrantOwner : IRtkConnectionOwner {
    void OnConnectionOpened(CRtkConnection* c) override {
      ++opened;
      RTK_CONNECTIONSTATUS s{};
      // These calls need the connection's state while it is still delivering the notification. A
      // connection that could not be re-entered at this point would hang the test.
      c->GetStatus(&s);
      c->IsOpen();
    }
    void OnConnectionClosed(CRtkConnection* c) override {
      ++closed;
      c->GetBytesRead();
    }
    std::atomic<int> opened{0}, closed{0};
  } owner;
  c->SetOwner(&owner);

  std::vector<std::thread> users;
  for (int i = 0; i < 6; ++i) users.emplace_back([&c] { EXPECT_TRUE(c->Open()); });
  // While the first open is blocked in the device, status queries still answer.
  RTK_CONNECTIONSTATUS status{};
  EXPECT_TRUE(c->GetStatus(&status));
  EXPECT_EQ(status.open, 0);
  // Has to come before the joins: the threads cannot finish while the gate is held, and joining
  // them first would deadlock.
  hold.unlock();
  for (auto& t : users) t.join();
  EXPECT_EQ(c->deviceOpens, 1);
  users.clear();
  // Six opens are matched by six closes, in whatever order the threads run. Every close succeeds,
  // but one alone brings the count to zero and closes the device.
  for (int i = 0; i < 6; ++i) users.emplace_back([&c] { EXPECT_TRUE(c->Close()); });
  for (auto& t : users) t.join();
  EXPECT_FALSE(c->IsOpen());
  EXPECT_EQ(c->deviceCloses, 1);
  EXPECT_EQ(owner.opened, 1);
  EXPECT_EQ(owner.closed, 1);
}

TEST_F(ConnectionTest, CommandSentencesCarryTheirChecksums) {
  auto c = Make<CMemoryConnection>();
  ASSERT_TRUE(c->SendReferenceDistance(1480.0));
  ASSERT_TRUE(c->EndCorrectionLink());
  ASSERT_TRUE(c->ResumeDataStream());
  // The two hex digits are the XOR of the characters between $ and *. For the second sentence,
  // "PQWN,CMD," gives 52 and going on through "HANGUP" gives 57.
  EXPECT_EQ(c->Written(),
            "$PQWN,CMD,REF,DIST,1480.000000*2A\r\n"
            "$PQWN,CMD,HANGUP*57\r\n"
            "$PQWN,CMD,DATA,ON*6F\r\n");
}

TEST_F(ConnectionTest, GgaSentences) {
  struct Case { double lat, lon, height, hdop; int sats, solution; const char* expected; };
  // Angles go in as radians and come out as degrees and minutes: -0.5 rad is 28.64788976 degrees
  // south, that is 28 degrees and 38.87338539 minutes. Solution 2 is written as quality 1 and
  // solution 5 as quality 4. The height is rounded to millimetres, so 123.4567 becomes 123.457.
  // The last two cases still succeed, but nothing is sent.
  const Case cases[] = {
      {-0.5, 2.0, 123.4567, 1.2, 8, 2,
       "$GPGGA,000000.00,2838.87338539,S,11435.49354157,E,1,08,1.2,123.457,M,0.000,M,,*4B\r\n"},
      {0.0, -0.1, -5.0, 0.9, 12, 5,
       "$GPGGA,000000.00,0000.00000000,N,00543.77467708,W,4,12,0.9,-5.000,M,0.000,M,,*61\r\n"},
      {kNull, 1.0, 1.0, 1.0, 5, 4, ""},
      {0.1, 0.1, kNull, 1.0, 5, 4, ""},
  };
  for (const Case& c : cases) {
    auto connection = Make<CMemoryConnection>();
    EXPECT_TRUE(connection->SendRoverPosition(c.lat, c.lon, c.height, c.hdop, c.sats, c.solution));
    EXPECT_EQ(connection->Written(), c.expected);
  }
}

TEST_F(ConnectionTest, GgaSentencesReadByGpsdecode) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("gpsdecode").empty(), "gpsdecode (gpsd-clients) is not installed");
  struct Fix { double lat, lon, height; };
  const std::vector<Fix> fixes = {{-0.5, 2.0, 123.457}, {0.7, -1.3, 12.5}, {0.01, 0.02, -3.25}, {0.2, 0.3, 0}};
  auto c = Make<CMemoryConnection>();
  for (const Fix& f : fixes) {
    ASSERT_TRUE(c->SendRoverPosition(f.lat, f.lon, f.height, 1.0, 9, 5));
    // Gives each fix its own second in the GGA time field. With equal times gpsd would take the
    // sentences for one cycle and merge them.
    clock_.Advance(1000);
  }
  const auto in = marvek::testing::WriteFile(marvek::testing::TempDir() / "gga.nmea", c->Written());
  const auto out = marvek::testing::TempDir() / "gga.json";
  ASSERT_EQ(std::system(("gpsdecode -j < '" + in.string() + "' > '" + out.string() + "'").c_str()), 0);
  std::ifstream reports(out);
  std::vector<nlohmann::json> tpv;
  for (std::string line; std::getline(reports, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j.value("class", "") == "TPV") tpv.push_back(j);
  }
  ASSERT_FALSE(tpv.empty());
  // gpsd closes a cycle when the time moves on, so its reports may start at the second fix.
  size_t index = 0;
  // Finds the fix that the first report belongs to by comparing latitudes, which differ between
  // all four fixes. From there reports and fixes are compared in step.
  while (index < fixes.size() && std::fabs(tpv[0]["lat"].get<double>() - fixes[index].lat * 180 / M_PI) > 1e-8)
    ++index;
  ASSERT_LT(index, fixes.size());
  for (const auto& j : tpv) {
    ASSERT_LT(index, fixes.size());
    const Fix& f = fixes[index++];
    // The sentence carries minutes to 8 decimals, about 1.7e-10 degrees, so the tolerance of 1e-8
    // degrees leaves room for rounding but not for a wrong conversion.
    EXPECT_NEAR(j["lat"].get<double>(), f.lat * 180 / M_PI, 1e-8);
    EXPECT_NEAR(j["lon"].get<double>(), f.lon * 180 / M_PI, 1e-8);
    EXPECT_NEAR(j["altHAE"].get<double>(), f.height, 1e-3);
    EXPECT_EQ(j["mode"].get<int>(), 3);
  }
  // Allows for reports that gpsd holds back at the start or the end: of 4 fixes at least 2 must
  // come through.
  EXPECT_GE(tpv.size(), fixes.size() - 2);
}

TEST_F(ConnectionTest, ReadLineEndings) {
  struct Case { std::string stream; std::vector<std::string> lines; };
  const Case cases[] = {
      {"abc\r\ndef\r\n", {"abc", "def"}},
      {"abc\ndef\n", {"abc", "def"}},          // bare LF keeps the character before it
      {"abc\r\n\r\nx\n", {"abc", "", "x"}},   // CR LF right after a line end: an empty line
      {"a\rb\n", {"a"}},                       // a CR ends the line; the byte after it is dropped
  };
  // ReadLine measures its timeout on the test clock, so something has to move that clock while the
  // call blocks. The last part of the test depends on it.
  ClockDriver driver(clock_, 10);
  for (const Case& c : cases) {
    auto connection = Make<CMemoryConnection>();
    connection->Feed(c.stream);
    for (const std::string& expected : c.lines) {
      CString line;
      ASSERT_TRUE(connection->ReadLine(&line)) << expected;
      EXPECT_EQ(line.ToUtf8(), expected);
    }
  }
  auto empty = Make<CMemoryConnection>();
  CString line;
  const uint64_t before = clock_.MonotonicMs();
  EXPECT_FALSE(empty->ReadLine(&line));
  // With no input the call gives up, but not before 2000 ms of test time have passed.
  EXPECT_GE(clock_.MonotonicMs() - before, 2000u);
}

TEST_F(ConnectionTest, DetectCorrectionsRecognisesFormats) {
  // The return value and the found flag are separate answers. Junk gives true with nothing found,
  // meaning that detection ran to its end, while an HTTP reply gives false.
  struct Case { const char* name; std::vector<uint8_t> stream; bool result; bool found; int type; bool dgps; };
  std::vector<uint8_t> cmr;
  for (int i = 0; i < 3; ++i) {
    const auto p = Packet(0x93, {1, 2, 3, static_cast<uint8_t>(i)});
    cmr.insert(cmr.end(), p.begin(), p.end());
  }
  std::vector<uint8_t> http = {'H', 'T', 'T', 'P', '/', '1', '.', '1', ' ', '2', '0', '0', '\r', '\n'};
  const Case cases[] = {
      {"cmr", cmr, true, true, kRtkCmr, false},
      {"cmr+", Packet(0x94, {1}), true, true, kRtkCmrPlus, false},
      {"pellum", Packet(0x98, {1}), true, true, kRtkPellum, false},
      {"dgps", Rtcm2Stream({1, 9, 9, 1}), true, true, kRtkRtcm21, true},
      {"rtk", Rtcm2Stream({1, 18, 19, 3}), true, true, kRtkRtcm21, false},
      {"http", http, false, false, kRtkUnknownCorrections, false},
      {"junk", std::vector<uint8_t>(3000, 0x11), true, false, kRtkUnknownCorrections, false},
  };
  ClockDriver driver(clock_, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto connection = Make<CMemoryConnection>();
    connection->Feed(c.stream);
    // Starts as true, so the cases that expect false prove that the call writes the flag itself.
    bool found = true;
    EXPECT_EQ(connection->DetectCorrections(&found, nullptr), c.result);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(connection->correctionsType, c.type);
    EXPECT_EQ(connection->rtcmDgps, c.dgps);
    // The connection was never opened by the test. Detection opens it for its own use and has to
    // close it again on every outcome, including failure.
    EXPECT_FALSE(connection->IsOpen());
  }
}

// Kilobytes of other data ahead of the corrections keep the detection neither from reading on at
// full speed nor from finding the RTCM 2 behind them; RTCM 3 frames ahead are a format of their
// own and are recognised as such.
TEST_F(ConnectionTest, DetectCorrectionsFindsRtcm2AfterKilobytesOfOtherData) {
  using namespace roverlink_test;
  ClockDriver driver(clock_, 50);
  for (const ForeignCase& c : kForeignCases) {
    SCOPED_TRACE(c.name);
    const bool rtcm3 = c.kind == Foreign::kRtcm3;
    // The foreign bytes come first and the four RTCM 2 messages follow directly, so the decoder
    // has to find its place in the middle of a stream.
    std::vector<uint8_t> stream = ForeignBytes(c.kind, 8192);
    const std::vector<uint8_t> rtcm2 = Rtcm2Stream({1, 9, 9, 1});
    stream.insert(stream.end(), rtcm2.begin(), rtcm2.end());
    auto connection = Make<CMemoryConnection>();
    connection->Feed(stream);
    bool found = false;
    EXPECT_TRUE(connection->DetectCorrections(&found, nullptr));
    EXPECT_TRUE(found);
    EXPECT_EQ(connection->correctionsType, rtcm3 ? kRtkRtcm30 : kRtkRtcm21);
    EXPECT_EQ(connection->rtcmDgps, !rtcm3);
  }
}

TEST_F(ConnectionTest, DetectCorrectionsStopsWhenAnRtcm2StreamFallsSilent) {
  // One RTCM 2 message, then nothing: without a bound the detection would wait forever.
  auto connection = Make<CMemoryConnection>();
  connection->Feed(Rtcm2Stream({1}));
  ClockDriver driver(clock_, 50);
  bool found = true;
  const uint64_t before = clock_.MonotonicMs();
  EXPECT_TRUE(connection->DetectCorrections(&found, nullptr));
  EXPECT_FALSE(found);
  // A single type 1 message does not settle the format. Detection goes on listening for at least
  // 8000 ms of test time, then returns true with nothing found.
  EXPECT_GE(clock_.MonotonicMs() - before, 8000u);
}

TEST_F(ConnectionTest, DetectCorrectionsEndsOnCancel) {
  auto connection = Make<CMemoryConnection>();
  // Manual reset and already signalled, so the cancel is pending before detection begins. No clock
  // driver runs in this test; the call has to end because of the event and not through a timeout.
  HANDLE cancel = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  bool found = true;
  EXPECT_FALSE(connection->DetectCorrections(&found, cancel));
  EXPECT_FALSE(found);
  CloseHandle(cancel);
}

TEST_F(ConnectionTest, StartCorrectionLinkWithoutRetryMakesOneAttempt) {
  auto connection = Make<CMemoryConnection>();
  ClockDriver driver(clock_, 50);
  const uint64_t before = clock_.MonotonicMs();
  EXPECT_FALSE(connection->StartCorrectionLink(0.5, 0.2, 10.0, 1.0, 7, false));
  EXPECT_EQ(connection->lastError, kRtkConnNoCorrections);
  const std::string written = connection->Written();
  EXPECT_EQ(written.find("$GPGGA"), written.rfind("$GPGGA"));  // exactly one GGA
  EXPECT_NE(written.find("$PQWN,CMD,REF,DIST,1480.000000*2A"), std::string::npos);
  // The attempt takes at least 5000 + 13000 = 18000 ms of test time before it gives up, with one
  // pass through the waits because retry is off.
  EXPECT_GE(clock_.MonotonicMs() - before, 5000u + 13000u);
  EXPECT_FALSE(connection->IsOpen());
}

TEST_F(ConnectionTest, StartCorrectionLinkSucceedsWhenCorrectionsCome) {
  auto connection = Make<CMemoryConnection>();
  // The CMR+ packet is queued before the link starts, so detection meets it at once. The EVENTS
  // sentence checked below is sent on this successful path.
  connection->Feed(Packet(0x94, {7}));
  ClockDriver driver(clock_, 50);
  EXPECT_TRUE(connection->StartCorrectionLink(0.5, 0.2, 10.0, 1.0, 7, true));
  EXPECT_NE(connection->Written().find("$PQWN,CMD,EVENTS*4D\r\n"), std::string::npos);
}

TEST_F(ConnectionTest, DetectionOnReferenceCaptures) {
  MARVEK_REQUIRE_TESTDATA();
  struct Case { const char* file; int type; bool dgps; };
  const Case cases[] = {{"rtcm3.2.log", kRtkRtcm30, false}, {"naujoks-rtcm2.log", kRtkRtcm21, true}};
  ClockDriver driver(clock_, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto connection = Make<CMemoryConnection>();
    connection->Feed(marvek::testing::ReadFile(marvek::testing::TestDataDir() / "gnss" / c.file));
    bool found = false;
    EXPECT_TRUE(connection->DetectCorrections(&found, nullptr));
    EXPECT_TRUE(found);
    EXPECT_EQ(connection->correctionsType, c.type);
    EXPECT_EQ(connection->rtcmDgps, c.dgps);
  }
}

TEST_F(ConnectionTest, ReceiverConnectionPassesToTheReceiversConnection) {
  auto receiverLink = Make<CMemoryConnection>();
  // The device functions do nothing, so reading and writing can work only by passing through to
  // the receiver's connection.
  struct PortConnection : CRtkReceiverConnection {
    using CRtkReceiverConnection::CRtkReceiverConnection;
    int GetKind() override { return kRtkReceiverPort; }
    bool OpenDevice() override { return true; }
    bool CloseDevice() override { return true; }
  };
  auto port = Make<PortConnection>(receiverLink.get());
  // The port holds a reference of its own to the receiver's connection; the reset at the end of
  // the test gives it back.
  EXPECT_EQ(receiverLink->GetRefCount(), 2);
  receiverLink->Feed("$GPGGA\r\n");
  CString line;
  ASSERT_TRUE(port->ReadLine(&line));
  EXPECT_EQ(line, CString(u"$GPGGA"));
  // The line comes back without its ending, but the byte count includes it: 6 characters plus CR
  // and LF make 8.
  EXPECT_EQ(port->GetBytesRead(), 8);
  ASSERT_TRUE(port->WriteText(CString(u"hi"), true));
  EXPECT_EQ(receiverLink->Written(), "hi\r\n");
  EXPECT_EQ(port->GetBaudRate(), 38400);
  port.reset();
  EXPECT_EQ(receiverLink->GetRefCount(), 1);
}

}  // namespace
