/*
 * Checks the radio and receiver classes without hardware. The radio tests run over an in-memory
 * connection, first bare, to watch reference counts, owner and written bytes, then with a
 * simulator on it that answers sub-commands with prepared replies and records the packets it
 * receives. Connecting identifies the radio, so a test that installs another identification reply
 * has to connect again for it to count. The receiver tests use a subclass that counts openings,
 * closings and faults of its port, first from one thread and then from four.
 */
#include "libs/roverlink/RtkDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/RtkReceiver.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/tests/CannedReplies.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"
#include "platform/core/Clock.h"

namespace {

using canned::Bytes;

TEST(RtkDevice, SetConnectionHoldsOneReferenceAndOwnsTheConnection) {
  auto* first = new CMemoryConnection();
  auto* second = new CMemoryConnection();
  // The test's own reference keeps both objects alive after the radio lets go, so their counts can
  // still be read: 1 means only the test holds it, 2 that the radio does too.
  first->AddRef();
  second->AddRef();
  {
    ZtRefPtr<CRtkGenericRadio> radio(new CRtkGenericRadio());
    ASSERT_TRUE(radio->SetConnection(first));
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(first->GetOwner(), radio.Get());
    ASSERT_TRUE(radio->SetConnection(first));  // already held: nothing changes
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(first->GetOwner(), radio.Get());
    ASSERT_TRUE(radio->SetConnection(second));
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(first->GetOwner(), nullptr);
    EXPECT_EQ(second->GetOwner(), radio.Get());
    EXPECT_EQ(radio->GetConnection(), second);  // borrowed
    EXPECT_EQ(second->GetRefCount(), 2);
  }
  EXPECT_EQ(second->GetRefCount(), 1);  // destruction detaches
  EXPECT_EQ(second->GetOwner(), nullptr);
  first->Release();
  second->Release();
}

TEST(RtkDevice, GenericRadioAnswers) {
  auto* connection = new CMemoryConnection();
  connection->AddRef();
  CRtkRadio* radio = ConnectToRadio(connection, true, false);
  ASSERT_NE(radio, nullptr);
  EXPECT_TRUE(radio->Use());
  EXPECT_TRUE(radio->UnUse());
  // A generic radio has no channel control. Both channel calls fail without writing a byte, which
  // the check on Written() below confirms.
  EXPECT_FALSE(radio->SetChannel(3));
  int channel = 0, frequency = 0;
  EXPECT_FALSE(radio->GetChannel(&channel, &frequency));
  EXPECT_FALSE(radio->IsCorvaneRadio());
  EXPECT_FALSE(radio->IsBrenlowRadio());
  EXPECT_TRUE(connection->Written().empty());  // nothing is sent
  EXPECT_EQ(ConnectToRadio(nullptr, true, false), nullptr);
  // No Brenlow factory here: the library's start (or another test) may have registered one.
  RegisterBrenlowRadioFactory(nullptr);
  // The two flags pick the kind of radio. True, false gave the generic one above; false, true asks
  // for a Brenlow radio, which needs a registered factory.
  EXPECT_EQ(ConnectToRadio(connection, false, true), nullptr);
  radio->Release();
  connection->Release();
}

// ---- the maker's radio against the scripted receiver -------------------------------------------

class CorvaneRadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = new CMemoryConnection(kRtkCom);
    connection_->AddRef();
    simulator_ = std::make_unique<CReceiverSimulator>(*connection_);
    canned::InstallAll(*simulator_);
  }
  // The order matters: the radio holds the connection and the simulator was built on a reference
  // to it, so both go before the test gives up its own reference.
  void TearDown() override {
    radio_ = nullptr;
    simulator_.reset();
    connection_->Release();
  }
  // Returns false and leaves radio_ null when the radio can't be identified. The cast is unchecked
  // and relies on two false flags giving a CRtkCorvaneRadio.
  bool Connect() {
    radio_ = nullptr;
    CRtkRadio* radio = ConnectToRadio(connection_, false, false);
    if (radio == nullptr) return false;
    radio_ = static_cast<CRtkCorvaneRadio*>(radio);
    radio->Release();  // the ZtRefPtr holds it
    return true;
  }
  // Sub-commands of the 0x77 packets received since `from`.
  std::vector<uint8_t> SubsSince(size_t from) {
    std::vector<uint8_t> subs;
    const auto all = simulator_->Received();
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].type == 0x77 && !all[i].data.empty()) subs.push_back(all[i].data[0]);
    return subs;
  }
  // Serves as a mark: taken before an operation and handed to SubsSince, it limits the result to
  // what that operation sent.
  size_t Count() { return simulator_->Received().size(); }
  // Runs `op` on its own thread and moves the clock on in small steps once the receiver has got
  // `packets` packets, so that the radio's pause after the last of them passes.
  bool RunPausing(const std::function<bool()>& op, size_t packets) {
    std::atomic<bool> done{false};
    // A plain bool is enough, because the worker writes it before join() and it is read only
    // after.
    bool result = false;
    std::thread worker([&] {
      result = op();
      done = true;
    });
    while (!done) {
      // Holding the clock back until then keeps earlier time from counting towards the minimum
      // pause the tests check. An operation that gives up before sending that many packets still
      // sets done, so the loop ends.
      if (Count() >= packets) clock_.Advance(100);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    return result;
  }

  // Must stand before scoped_, which is built from it. Members are destroyed in reverse order, so
  // the clock also outlives scoped_.
  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  CMemoryConnection* connection_ = nullptr;
  std::unique_ptr<CReceiverSimulator> simulator_;
  ZtRefPtr<CRtkCorvaneRadio> radio_;
};

TEST_F(CorvaneRadioTest, IdentificationAndModelCodes) {
  const struct {
    const char* text;
    int model;
  } table[] = {{"ID,WLQ 900 radio", 1}, {"ID,radio 900", 1}, {"ID,MXR77E", 2}, {"ID,TX 450", 0}};
  // Each row needs a fresh connect. The last row's reply stays installed, and the version check
  // further down relies on it.
  for (const auto& row : table) {
    simulator_->SetSubReply(0x77, 0x30, 0x77, canned::RadioText(row.text));
    ASSERT_TRUE(Connect()) << row.text;
    EXPECT_EQ(radio_->modelCode, row.model) << row.text;
    EXPECT_FALSE(radio_->IsInternalRadio());
  }
  EXPECT_EQ(connection_->IsOpen(), false);  // the use ended
  const size_t before = Count();
  // With true, sub-command 0x25 follows 0x30, and the radio then counts as internal, which a plain
  // connect left false.
  ASSERT_TRUE(radio_->Identify(true));
  EXPECT_EQ(SubsSince(before), (Bytes{0x30, 0x25}));
  EXPECT_TRUE(radio_->IsInternalRadio());
  CString version;
  EXPECT_FALSE(radio_->GetVersion(&version));  // "ID,TX 450" has no third field
  // Fields are split at semicolons, giving "ID,TX 450", "2,x" and "V,3.21,b". The version is the
  // part between the commas of the third.
  simulator_->SetSubReply(0x77, 0x30, 0x77, canned::RadioText("ID,TX 450;2,x;V,3.21,b"));
  ASSERT_TRUE(radio_->GetVersion(&version));
  EXPECT_EQ(version, CString(u"3.21"));

  // The second byte of a reply has to repeat the sub-command, here 0x30. With 0x51 in its place
  // identification fails, and the connect with it.
  simulator_->SetSubReply(0x77, 0x30, 0x77, {0, 0x51, 'x'});  // wrong echo
  EXPECT_FALSE(Connect());
}

TEST_F(CorvaneRadioTest, Channels) {
  ASSERT_TRUE(Connect());
  RTK_RADIOCHANNELS channels;
  int current = -1;
  ASSERT_TRUE(radio_->GetChannels(&channels, &current));
  EXPECT_EQ(current, 3);
  EXPECT_EQ(channels.count, 5);
  EXPECT_EQ(channels.channels[4].number, 4);
  EXPECT_EQ(channels.channels[4].frequency, 4500001);
  EXPECT_EQ(channels.channels[4].usable, 1);

  // The radio now reports 120 channels, but the list stops at 100. That makes 101 packets: one for
  // the current channel and the count, and one for each entry kept.
  simulator_->SetSubReply(0x77, 0x0D, 0x77, canned::RadioChannel(3, 120));
  const size_t before = Count();
  ASSERT_TRUE(radio_->GetChannels(&channels, &current));
  EXPECT_EQ(channels.count, 100);
  EXPECT_EQ(SubsSince(before).size(), 101u);

  int channel = 0, frequency = 0;
  ASSERT_TRUE(radio_->GetChannel(&channel, &frequency));
  EXPECT_EQ(channel, 3);
  EXPECT_EQ(frequency, 4500003);
  const uint64_t start = clock_.MonotonicMs();
  EXPECT_TRUE(RunPausing([this] { return radio_->SetChannel(3); }, Count() + 2));  // read back 3
  EXPECT_GE(clock_.MonotonicMs() - start, 1000u);
  // The prepared reply reads back 3 whatever was set, so 4 has to fail. Nothing moves the clock
  // here, so the failure must also come without the pause.
  EXPECT_FALSE(radio_->SetChannel(4));  // read back differs

  // Only the query for a single entry fails now. The count, 100 after the previous call, has to
  // drop to 0 so that no stale list remains.
  simulator_->SetSubReply(0x77, 0x0F, 0x77, {0, 0x0E, 0, 0, 0, 0, 0});  // failed echo
  EXPECT_FALSE(radio_->GetChannels(&channels, &current));
  EXPECT_EQ(channels.count, 0);
}

TEST_F(CorvaneRadioTest, NetworkNumber) {
  ASSERT_TRUE(Connect());  // identification begins with "WLQ"
  // For a WLQ radio, 0x34 sets the number and 0x35 reads it back at once. The reply is 9 whatever
  // was set, so 9 succeeds and 8 fails.
  size_t before = Count();
  EXPECT_TRUE(radio_->SetNetworkNumber(9));
  EXPECT_EQ(SubsSince(before), (Bytes{0x34, 0x35}));
  EXPECT_FALSE(radio_->SetNetworkNumber(8));  // reads back 9

  simulator_->SetSubReply(0x77, 0x30, 0x77, canned::RadioText("ID,TX 900"));
  ASSERT_TRUE(Connect());
  before = Count();
  const uint64_t start = clock_.MonotonicMs();
  // Other radios get a 0x09 after the setting and then a pause before the read-back. The clock
  // must therefore start after two packets; waiting for the third would never end.
  EXPECT_TRUE(RunPausing([this] { return radio_->SetNetworkNumber(9); }, before + 2));
  EXPECT_EQ(SubsSince(before), (Bytes{0x34, 0x09, 0x35}));
  EXPECT_GE(clock_.MonotonicMs() - start, 2000u);
  int number = 0;
  ASSERT_TRUE(radio_->GetNetworkNumber(&number));
  EXPECT_EQ(number, 9);
}

TEST_F(CorvaneRadioTest, BaseModeShift) {
  ASSERT_TRUE(Connect());
  int mode = 0;
  // No query yet: entry 3 is not offered, so values above 2 shift by one.
  ASSERT_TRUE(radio_->GetCurrentBaseMode(&mode));
  EXPECT_EQ(mode, 4);  // the radio says 5
  ASSERT_TRUE(radio_->SetCurrentBaseMode(4));
  EXPECT_EQ(simulator_->Received().back().data, (Bytes{0x27, 5}));
  // Values up to 2 lie below the missing entry and go out unchanged, while 4 above went out as 5.
  ASSERT_TRUE(radio_->SetCurrentBaseMode(2));
  EXPECT_EQ(simulator_->Received().back().data, (Bytes{0x27, 2}));

  std::vector<CString> names;
  ASSERT_TRUE(radio_->GetBaseModes(&names));
  EXPECT_EQ(names, (std::vector<CString>{CString(u"Vela@4800"), CString(u"Vela@9600"), CString(u"GM3@19200")}));
  // This answer does offer entry 3, so the shift ends: the radio's 5 is now reported as 5, and 4
  // is sent as 4. Entry 3 has no usable name and is listed as ERROR.
  simulator_->SetSubReply(0x77, 0x2E, 0x77, canned::RadioModes({3, 5}));
  ASSERT_TRUE(radio_->GetBaseModes(&names));
  EXPECT_EQ(names, (std::vector<CString>{CString(u"ERROR"), CString(u"GM3@9600")}));
  ASSERT_TRUE(radio_->GetCurrentBaseMode(&mode));
  EXPECT_EQ(mode, 5);
  ASSERT_TRUE(radio_->SetCurrentBaseMode(4));
  EXPECT_EQ(simulator_->Received().back().data, (Bytes{0x27, 4}));

  bool can = false;
  ASSERT_TRUE(radio_->CanTransmit(&can));
  EXPECT_TRUE(can);  // mode byte 3
}

TEST_F(CorvaneRadioTest, RadioMode) {
  ASSERT_TRUE(Connect());
  size_t before = Count();
  // The current state is read with 0x28 first, and 0x29 follows only when something differs.
  EXPECT_TRUE(radio_->SetRadioMode(true, 1));  // already mode 3, value 1: nothing to set
  EXPECT_EQ(SubsSince(before), (Bytes{0x28}));
  before = Count();
  EXPECT_TRUE(radio_->SetRadioMode(false, -4));  // value counts as 0
  EXPECT_EQ(SubsSince(before), (Bytes{0x28, 0x29}));
  EXPECT_EQ(simulator_->Received().back().data, (Bytes{0x29, 0, 0}));

  // Once the radio counts as internal, a mode change is followed by 0x24 and 0x25.
  ASSERT_TRUE(radio_->Identify(true));
  before = Count();
  EXPECT_TRUE(radio_->SetRadioMode(false, 2));
  EXPECT_EQ(SubsSince(before), (Bytes{0x28, 0x29, 0x24, 0x25}));

  // A failed write ends the sequence, so 0x24 and 0x25 must not follow.
  simulator_->SetSubReply(0x77, 0x29, 0x77, {0, 0x2A});  // failed echo
  before = Count();
  EXPECT_FALSE(radio_->SetRadioMode(false, 2));
  EXPECT_EQ(SubsSince(before), (Bytes{0x28, 0x29}));
}

// ---- the receiver base -------------------------------------------------------------------------

class CountingReceiver : public CRtkReceiver {
 public:
  // Opening an open port is a fault. The flag is set even when failOpen makes the call report
  // failure, so a test has to clear it by hand before the next try.
  bool OpenPort() override {
    if (open) ++faults;
    open = true;
    ++opens;
    return !failOpen;
  }
  // Closing is a fault while a thread is still between Use() and UnUse(), or when the port isn't
  // open.
  bool ClosePort() override {
    if (users > 0 || !open) ++faults;
    open = false;
    ++closes;
    return true;
  }
  std::atomic<bool> open{false};
  std::atomic<bool> failOpen{false};
  std::atomic<int> users{0};
  std::atomic<int> opens{0}, closes{0}, faults{0};
};

TEST(RtkReceiver, AntennaHeight) {
  ZtRefPtr<CountingReceiver> receiver(new CountingReceiver());
  // The height is sqrt(h*h - r*r) + v: for 2.0, 0.1 and 0.05 that is sqrt(4 - 0.01) + 0.05. A null
  // r means no slant, giving 2.05. An r longer than h has no root and yields error 16, while r =
  // -2.0 just reaches 0.
  const struct {
    double h, r, v;
    double expected;
    int error;
  } table[] = {
      {2.0, 0.1, 0.05, std::sqrt(3.99) + 0.05, 0},
      {2.0, kRtkNull, 0.05, 2.05, 0},
      {2.0, 2.5, 0.05, kRtkNull, 16},
      {2.0, -2.0, 0.0, 0.0, 0},
      {kRtkNull, 0.1, 0.05, kRtkNull, 18},
      {2.0, 0.1, kRtkNull, kRtkNull, 19},
  };
  for (const auto& row : table) {
    RTK_ANTENNA a;
    InitAntennaRecord(&a);
    a.measuredHeight = row.h;
    a.horizontalOffset = row.r;
    a.verticalOffset = row.v;
    EXPECT_DOUBLE_EQ(receiver->GetAntennaHeight(&a), row.expected) << row.h << " " << row.r << " " << row.v;
    EXPECT_EQ(a.heightError, row.error);
    EXPECT_EQ(HasValidAntennaHeight(receiver.Get(), &a), row.error == 0);
  }
  EXPECT_EQ(receiver->GetMeasureMethodName(0, 1), CString(u"Slant measure mark"));
  EXPECT_EQ(receiver->GetMeasureMethodName(0, 7), CString(u"Bottom of mount"));
  EXPECT_TRUE(receiver->GetMeasureMethodName(0, 2).IsEmpty());

  RTK_ANTENNA rover;
  InitAntennaRecord(&rover);
  EXPECT_FALSE(receiver->SetRoverAntenna(rover));  // no height
  rover.measuredHeight = 1.8;
  ASSERT_TRUE(receiver->SetRoverAntenna(rover));
  RTK_ANTENNA out;
  InitAntennaRecord(&out);
  ASSERT_TRUE(receiver->GetRoverAntenna(&out));
  EXPECT_DOUBLE_EQ(out.measuredHeight, 1.8);
}

TEST(RtkReceiver, UseCountOpensAndClosesThePort) {
  ZtRefPtr<CountingReceiver> receiver(new CountingReceiver());
  receiver->failOpen = true;
  EXPECT_FALSE(receiver->Use());
  // A failed opening must not leave a use behind, or the next Use() would skip opening the port.
  EXPECT_EQ(receiver->UseCount(), 0);
  receiver->open = false;
  receiver->failOpen = false;
  ASSERT_TRUE(receiver->Use());
  ASSERT_TRUE(receiver->Use());
  EXPECT_EQ(receiver->opens, 2);  // the failed open and the first use
  EXPECT_TRUE(receiver->UnUse());
  EXPECT_TRUE(receiver->open);
  EXPECT_TRUE(receiver->UnUse());
  EXPECT_FALSE(receiver->open);
  EXPECT_TRUE(receiver->UnUse());  // not below 0
  EXPECT_EQ(receiver->UseCount(), 0);
  {
    // The guard takes a use when built and gives it back at the end of the block, which closes the
    // port again.
    CRtkUse use(receiver.Get());
    EXPECT_TRUE(use.Ok());
    EXPECT_TRUE(receiver->open);
  }
  EXPECT_FALSE(receiver->open);
  EXPECT_EQ(receiver->GetLastReceiverError(), 0);
}

TEST(RtkReceiver, UsesFromFourThreads) {
  ZtRefPtr<CountingReceiver> receiver(new CountingReceiver());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&receiver] {
      for (int i = 0; i < 2000; ++i) {
        // On failure this leaves only the lambda, so one thread stops while the others run on.
        ASSERT_TRUE(receiver->Use());
        ++receiver->users;
        if (!receiver->open) ++receiver->faults;  // a user must see the port open
        --receiver->users;
        receiver->UnUse();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(receiver->faults, 0);
  // How far the threads overlap is up to the scheduler, so the number of openings may lie anywhere
  // from 1 to 8000 and only the balance can be checked.
  EXPECT_EQ(receiver->opens, receiver->closes);  // one close per busy period
  EXPECT_FALSE(receiver->open);
  EXPECT_GE(receiver->opens, 1);
}

}  // namespace
