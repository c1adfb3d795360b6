/*
 * Drives the Brenlow radio class against a scripted peer held in memory and checks the exact
 * command bytes, line speeds and waits. What the radio writes reaches FakeRadio through the
 * connection's onWrite hook; FakeRadio records it and feeds the scripted replies back into the
 * same connection. Tests alter the reply table between operations, then compare the recorded
 * commands with the expected sequence. Time comes from a test clock moved on by a driver, so waits
 * of several seconds can be measured in clock time.
 */
#include "libs/roverlink/BrenlowRadio.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libs/roverlink/tests/MemoryConnection.h"
#include "platform/core/Clock.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A radio on the far side of an in-memory connection: it answers each command frame with the
// reply scripted for its command code (none when there is no script) and remembers the
// commands with the line speed they arrived at.
class FakeRadio {
 public:
  explicit FakeRadio(CMemoryConnection& c) : c_(c) {
    // The hook keeps a raw `this`, so the destructor has to clear it: a later write on the
    // connection would otherwise call into a destroyed object.
    c_.onWrite = [this](const uint8_t* bytes, int length) { OnWrite(bytes, length); };
    // By default a command is accepted: the reply code is the command code plus 0x80 (0x22 gives
    // 0xA2) and the value is 0.
    for (const auto& [code, first] : std::map<uint8_t, uint8_t>{
             {0x22, 0xA2}, {0x1D, 0x9D}, {0x03, 0x83}, {0x1E, 0x9E}, {0x29, 0xA9}, {0x05, 0x85}, {0x07, 0x87}})
      replies[code] = {Reply(first, 0)};
    replies[0x04] = {Reply(0x84, 5)};
  }
  ~FakeRadio() { c_.onWrite = nullptr; }

  // The last byte is the complement of the low byte of a + b, the leading 0 left out. Reply(0x84,
  // 5) sums to 0x89 and ends in 0x76.
  static Bytes Reply(uint8_t a, uint8_t b) { return {0, a, b, static_cast<uint8_t>(255 - ((a + b) & 0xFF))}; }

  std::map<uint8_t, std::vector<Bytes>> replies;  // each reply is one answer; several are sent in order
  std::vector<Bytes> commands;
  std::vector<int> rates;
  std::vector<std::string> escapes;

 private:
  void OnWrite(const uint8_t* bytes, int length) {
    // A command frame has at least a start byte 0x01, a code and a checksum. Anything else, such
    // as "+++", is kept as an escape and gets no reply.
    if (length < 3 || bytes[0] != 0x01) {
      escapes.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
      return;
    }
    // Start byte and checksum are dropped, so 01 03 05 F7 is recorded as {03, 05}.
    const Bytes command(bytes + 1, bytes + length - 1);
    commands.push_back(command);
    rates.push_back(c_.GetBaudRate());
    const auto it = replies.find(command[0]);
    if (it == replies.end()) return;
    for (const Bytes& r : it->second) c_.Feed(r);
  }

  CMemoryConnection& c_;
};

class BrenlowRadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = new CMemoryConnection(kRtkCom);
    connection_->AddRef();
    // Makes the connection remember the rate it is given; the rate test reads 38400 back and
    // depends on it.
    connection_->keepRate = true;
    fake_ = std::make_unique<FakeRadio>(*connection_);
    radio_ = new CRtkBrenlowRadio();
    radio_->SetConnection(connection_);
    driver_ = std::make_unique<ClockDriver>(clock_, 50);
  }
  void TearDown() override {
    // The order matters: the radio goes while its connection still exists, and the fake unhooks
    // itself from the connection before the fixture gives up its reference.
    driver_.reset();
    radio_ = nullptr;
    fake_.reset();
    connection_->Release();
  }
  // The command codes sent, each with its argument when it has one.
  std::vector<Bytes> Commands() const { return fake_->commands; }

  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  CMemoryConnection* connection_ = nullptr;
  std::unique_ptr<FakeRadio> fake_;
  ZtRefPtr<CRtkBrenlowRadio> radio_;
  std::unique_ptr<ClockDriver> driver_;
};

TEST(BrenlowFrames, FrameAndReplyChecks) {
  // The start byte is not part of the checksum: 0x03 + 0x05 = 0x08, and 0xFF - 0x08 = 0xF7.
  EXPECT_EQ(BrenlowFrame({0x03, 0x05}), (Bytes{0x01, 0x03, 0x05, 0xF7}));
  EXPECT_EQ(BrenlowFrame({0x04}), (Bytes{0x01, 0x04, 0xFB}));
  const struct {
    Bytes reply;
    bool valid;
  } table[] = {
      {{0x00, 0x83, 0x00, 0x7C}, true},
      {{0x00, 0x83, 0x00, 0x7D}, false},
      {{0x00, 0x04, 0x02, 0xF9}, true},  // a checksum of 0x80 or more
      {{0xFF, 0xFF, 0xFF, 0x01}, true},  // the sum wraps
      {{0x00, 0x00, 0x00, 0x00}, false},
  };
  // Byte 0 of a reply does not count either. In the wrapping row 0xFF + 0xFF leaves 0xFE, whose
  // complement is the final 0x01; all zeros fail because the complement of 0 is 0xFF.
  for (const auto& row : table) EXPECT_EQ(BrenlowReplyValid(row.reply.data()), row.valid);
}

TEST_F(BrenlowRadioTest, ReadingGoesOnPastAnInvalidReply) {
  // 0x84 + 0x02 = 0x86 needs the checksum 0x79, so the reply ending in 0x7D is skipped and the
  // next one read. The command list below holds 0x04 once: the request is not repeated.
  fake_->replies[0x04] = {{0x00, 0x84, 0x02, 0x7D}, FakeRadio::Reply(0x84, 2)};
  int channel = -1;
  ASSERT_TRUE(radio_->GetChannel(&channel, nullptr));
  EXPECT_EQ(channel, 2);
  EXPECT_EQ(fake_->escapes, (std::vector<std::string>{"+++"}));
  EXPECT_EQ(Commands(), (std::vector<Bytes>{{0x22, 0x00}, {0x04}, {0x1D, 0x00}}));

  fake_->replies[0x04] = {FakeRadio::Reply(0x84, 16)};  // no channel 16
  EXPECT_FALSE(radio_->GetChannel(&channel, nullptr));
  // A well-formed reply with a channel out of range fails the call and leaves the caller's
  // variable as it was.
  EXPECT_EQ(channel, 2);
}

TEST_F(BrenlowRadioTest, SequenceRunsAt9600AndRestoresTheRate) {
  connection_->SetBaudRate(38400);
  // Marks the end of the log so far, so that only the lines written by SetChannel are compared.
  const size_t start = connection_->LineLog().size();
  const uint64_t before = clock_.MonotonicMs();
  ASSERT_TRUE(radio_->SetChannel(5));
  // 1250 + 1500 before the escape's answer, then 2350 for each of four exchanges
  EXPECT_GE(clock_.MonotonicMs() - before, 2750u + 4 * 2350u);
  EXPECT_EQ(Commands(), (std::vector<Bytes>{{0x22, 0x00}, {0x03, 0x05}, {0x1E}, {0x1D, 0x00}}));
  // The first command still goes out at the old rate; the line moves to 9600 after it and the
  // other three follow there.
  EXPECT_EQ(fake_->rates, (std::vector<int>{38400, 9600, 9600, 9600}));
  const auto log = connection_->LineLog();
  // Each rate change falls between a close and the next open, and the old rate is put back at the
  // end.
  EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(start), log.end()),
            (std::vector<std::string>{"open", "close", "baud 9600", "open", "close", "baud 38400", "open", "close"}));
  EXPECT_EQ(connection_->GetBaudRate(), 38400);

  // At 9600 already: nothing is reopened.
  connection_->SetBaudRate(9600);
  const size_t again = connection_->LineLog().size();
  ASSERT_TRUE(radio_->Connect());
  EXPECT_EQ(connection_->LineLog().size() - again, 2u);  // open, close
}

TEST_F(BrenlowRadioTest, ModeChangeAndSave) {
  // The third argument travels with 0x05 and the second with 0x07; true is sent as 0x29 0x00,
  // false as 0x29 0x02.
  ASSERT_TRUE(radio_->SetModeAndSave(true, 7, 3));
  // A mode change that succeeded stays in command mode for the save.
  EXPECT_EQ(Commands(), (std::vector<Bytes>{{0x22, 0x00}, {0x05, 3}, {0x29, 0x00}, {0x07, 7},
                                            {0x22, 0x00}, {0x1E}, {0x1D, 0x00}}));
  fake_->commands.clear();
  // The answer is valid but its value is not 0, which counts as a refusal: 0x07 is not sent, yet
  // 0x1D still ends command mode.
  fake_->replies[0x29] = {FakeRadio::Reply(0xA9, 1)};  // refused
  EXPECT_FALSE(radio_->SetMode(false, 7, 3));
  EXPECT_EQ(Commands(), (std::vector<Bytes>{{0x22, 0x00}, {0x05, 3}, {0x29, 0x02}, {0x1D, 0x00}}));
  fake_->commands.clear();
  fake_->replies.erase(0x1E);
  EXPECT_FALSE(radio_->SetModeAndSave(true, 7, 3));  // the save decides
}

// Without an answer to 0x29 the radio is sent 0x1E even when no save was asked for, and then only
// an answer other than 0 makes the call fail. The argument of 0x1D is 0 with saveFlag set and 1
// without it.
TEST_F(BrenlowRadioTest, Sensitivity) {
  const struct {
    const char* name;
    std::vector<Bytes> sensitivity;  // answers to 0x29
    std::vector<Bytes> save;         // answers to 0x1E
    bool saveFlag;
    bool ok;
    std::vector<Bytes> commands;
  } table[] = {
      {"confirmed", {FakeRadio::Reply(0xA9, 0)}, {FakeRadio::Reply(0x9E, 0)}, false, true,
       {{0x22, 0x00}, {0x29, 4}, {0x1D, 0x01}}},
      {"confirmed and saved", {FakeRadio::Reply(0xA9, 0)}, {FakeRadio::Reply(0x9E, 0)}, true, true,
       {{0x22, 0x00}, {0x29, 4}, {0x1E}, {0x1D, 0x00}}},
      {"refused", {FakeRadio::Reply(0xA9, 3)}, {}, true, false, {{0x22, 0x00}, {0x29, 4}, {0x1D, 0x00}}},
      {"no answers", {}, {}, false, true, {{0x22, 0x00}, {0x29, 4}, {0x1E}, {0x1D, 0x01}}},
      {"save answers", {}, {FakeRadio::Reply(0x9E, 0)}, false, true, {{0x22, 0x00}, {0x29, 4}, {0x1E}, {0x1D, 0x01}}},
      {"save answers otherwise", {}, {FakeRadio::Reply(0x9E, 1)}, false, false,
       {{0x22, 0x00}, {0x29, 4}, {0x1E}, {0x1D, 0x01}}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    fake_->commands.clear();
    // Both scripts are replaced for each row because the rows share one fake; an empty list means
    // silence.
    fake_->replies[0x29] = row.sensitivity;
    fake_->replies[0x1E] = row.save;
    EXPECT_EQ(radio_->SetSensitivity(4, row.saveFlag), row.ok);
    EXPECT_EQ(Commands(), row.commands);
  }
}

TEST_F(BrenlowRadioTest, CreationChecksTheRadio) {
  CRtkRadio* radio = CreateBrenlowRadio(connection_);
  ASSERT_NE(radio, nullptr);
  EXPECT_TRUE(radio->IsBrenlowRadio());
  EXPECT_FALSE(radio->IsCorvaneRadio());
  radio->Release();

  RegisterBrenlowRadioFactory(CreateBrenlowRadio);
  fake_->replies.erase(0x1D);  // never leaves command mode
  // The factory's check needs an answer to 0x1D. EXPECT carries on after a failure, so the
  // process-wide factory is reset below in either case.
  EXPECT_EQ(ConnectToRadio(connection_, false, true), nullptr);
  RegisterBrenlowRadioFactory(nullptr);  // as the process began
}

}  // namespace
