#include "libs/roverlink/Corvane.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>
#include <string>

#include "libs/roverlink/TraceLog.h"
#include "libs/roverlink/tests/CannedReplies.h"
#include "libs/roverlink/tests/CorvaneFixture.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"
#include "platform/core/Clock.h"
#include "platform/testing/TestSupport.h"

namespace {

using canned::Bytes;

// The receiver fixture under this file's own name: a driver on the scripted connection, not yet
// opened.
class CorvaneDriverTest : public CorvaneFixture {};

TEST_F(CorvaneDriverTest, ReceiversOfEveryGroupOpen) {
  const struct {
    const char* model;
    int code;
    const char16_t* name;
    const char16_t* serial;
  } table[] = {{"G140    ", 0, u"Corvane G140", u"01234567"},     {"HX30    ", 4, u"Corvane HX30", u"01234567"},
               {"G220 II ", 21, u"Corvane G220 II", u"4501234567"}, {"K3-GNSS ", 20, u"Corvane K3-GNSS", u"4501234567"},
               {"KVN612  ", 26, u"Corvane KVN612", u"4501234567"}};
  for (const auto& row : table) {
    canned::InstallAll(*simulator_, row.model, "00340");
    receiver_ = new CCorvane();
    receiver_->SetConnection(connection_);
    ASSERT_TRUE(receiver_->Open(nullptr)) << row.model;
    EXPECT_EQ(receiver_->GetModelCode(), row.code);
    EXPECT_EQ(receiver_->ModelName(), CString(row.name));
    EXPECT_EQ(receiver_->SerialNumber(), CString(row.serial));
    EXPECT_EQ(receiver_->Firmware(), CString(u"00340"));
    EXPECT_EQ(receiver_->GpsUtcOffset(), 18);
    EXPECT_EQ(receiver_->LibraryPortNumber(), 2);
    EXPECT_EQ(receiver_->GetPositionDataRate(), 100);  // class 4
    EXPECT_TRUE(receiver_->Version3());
    EXPECT_TRUE(receiver_->SupportsGlonass());
    EXPECT_EQ(receiver_->UseCount(), 0);
    EXPECT_FALSE(connection_->IsOpen());
  }
}

TEST_F(CorvaneDriverTest, PagesAsThePagesSay) {
  canned::InstallAll(*simulator_);
  Bytes p0 = canned::Page0();
  p0[48] &= 0x7F;  // no extended pages
  simulator_->SetReply(0x4A, 0x4B, p0);
  ASSERT_TRUE(receiver_->Open(nullptr));
  int pageRequests = 0;
  for (const auto& p : simulator_->Received())
    if (p.type == 0x4A) ++pageRequests;
  EXPECT_EQ(pageRequests, 2);  // the library port's own request and page 0
  EXPECT_FALSE(receiver_->SupportsGlonass());
  EXPECT_EQ(receiver_->GetPositionDataRate(), 200);  // class 3

  simulator_->SetSubReply(0x4A, 1, 0x4B, {});  // page 1 without data: its byte 1 reads 0
  p0[48] |= 0x80;
  simulator_->SetReply(0x4A, 0x4B, p0);
  receiver_ = new CCorvane();
  receiver_->SetConnection(connection_);
  ASSERT_TRUE(receiver_->Open(nullptr));
  EXPECT_FALSE(receiver_->DoesReceiverSupportOption(5));
}

// The memory figures come from the page-0 reply held since open; the size field depends on the
// model.
TEST_F(CorvaneDriverTest, MemoryUsedFromTheOptionsReplyHeldSinceOpen) {
  int64_t used = -1;
  EXPECT_EQ(receiver_->GetMemoryUsed(&used), 0);  // not opened: no options reply held
  EXPECT_EQ(used, 0);
  const struct {
    const char* model;
    uint8_t free;
    int64_t used;
  } table[] = {
      {"G140    ", 25, int64_t{1536} * 1024},   // 2048 KB from the 16-bit field
      {"KVN610  ", 25, int64_t{50688} * 1024},  // 67584 KB from the 32-bit field
      {"KVN610  ", 0, int64_t{67584} * 1024},   {"KVN610  ", 100, 0},
      {"KVN610  ", 33, 46368031},               // rounded to whole bytes
      {"KVN610  ", 150, 0},                     // a free share above 100 % counts nothing as used
  };
  for (const auto& row : table) {
    SCOPED_TRACE(testing::Message() << row.model << int(row.free));
    canned::InstallAll(*simulator_, row.model, "00340");
    Bytes page0 = canned::Page0();
    const Bytes size = {0x00, 0x01, 0x08, 0x00};  // 32-bit 67584 at 27, 16-bit 2048 at 29
    std::copy(size.begin(), size.end(), page0.begin() + 27);
    page0[31] = row.free;
    simulator_->SetReply(0x4A, 0x4B, page0);
    receiver_ = new CCorvane();
    receiver_->SetConnection(connection_);
    ASSERT_TRUE(receiver_->Open(nullptr));
    used = -1;
    EXPECT_EQ(receiver_->GetMemoryUsed(&used), row.free);
    EXPECT_EQ(used, row.used);
  }
}

TEST_F(CorvaneDriverTest, OpenFailures) {
  canned::InstallAll(*simulator_, "g140    ");  // lower case: no model
  EXPECT_FALSE(receiver_->Open(nullptr));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 0);

  canned::InstallAll(*simulator_, "KVN610  ", "");
  EXPECT_FALSE(receiver_->Open(nullptr));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 31);

  canned::InstallAll(*simulator_);
  simulator_->SetSubReply(0x4A, 1, 0x4C, canned::Page1());  // page 1 never answered
  {
    // The clock moves only once page 1 has been asked for, so only that request times out.
    std::atomic<bool> done{false};
    bool opened = true;
    std::thread worker([&] {
      opened = receiver_->Open(nullptr);
      done = true;
    });
    auto asked = [this] {
      for (const auto& p : simulator_->Received())
        if (p.type == 0x4A && p.data == Bytes{1}) return true;
      return false;
    };
    while (!done) {
      if (asked()) clock_.Advance(500);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_FALSE(opened);
  }
  EXPECT_EQ(receiver_->GetLastReceiverError(), 1);

  connection_->failOpen = true;
  EXPECT_FALSE(receiver_->Open(nullptr));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 3);
}

TEST_F(CorvaneDriverTest, DestructionWarnsOfLeftUses) {
  canned::InstallAll(*simulator_);
  const auto path = marvek::testing::TempDir() / "driver-trace.txt";
  ASSERT_TRUE(TraceOpen(CString(path.string().c_str())));
  ASSERT_TRUE(receiver_->Use());
  ASSERT_TRUE(receiver_->Use());
  EXPECT_TRUE(connection_->IsOpen());
  receiver_ = nullptr;
  EXPECT_FALSE(connection_->IsOpen());
  TraceClose();
  EXPECT_NE(marvek::testing::ReadFile(path).find("Someone left 2 lock counts on the communications port..."),
            std::string::npos);
}

}  // namespace

namespace {

class CorvaneCommandsTest : public CorvaneDriverTest {
 protected:
  void SetUp() override {
    CorvaneDriverTest::SetUp();
    canned::InstallAll(*simulator_);
    ASSERT_TRUE(receiver_->Open(nullptr));
    ASSERT_TRUE(receiver_->Use());
    mark_ = simulator_->Received().size();
  }
  void TearDown() override {
    receiver_->UnUse();
    CorvaneDriverTest::TearDown();
  }
};

TEST_F(CorvaneCommandsTest, OneHertzAndRestoreOnlyOnce) {
  ASSERT_TRUE(receiver_->SetOutputTo1Hz());
  EXPECT_EQ(Sent().size(), 3u);  // port off, general controls, output settings
  EXPECT_EQ(Sent()[1].data[1], 232);  // 1000 ms
  EXPECT_EQ(receiver_->GetPositionDataRate(), 1000);
  ASSERT_TRUE(receiver_->SetOutputTo1Hz());
  EXPECT_EQ(Sent().size(), 3u);
  ASSERT_TRUE(receiver_->RestoreOutputRate());
  ASSERT_TRUE(receiver_->RestoreOutputRate());
  EXPECT_EQ(Sent().size(), 6u);
  EXPECT_EQ(receiver_->GetPositionDataRate(), 100);
}

TEST_F(CorvaneCommandsTest, PortSwitchOffs) {
  ASSERT_TRUE(receiver_->TurnOffCMRInputOnAllPorts());  // 3 ports and the internal radio's
  ASSERT_EQ(Sent().size(), 4u);
  EXPECT_EQ(Sent()[3].data, (Bytes{4, 0, 23, 0, 1, 1}));
  mark_ = simulator_->Received().size();
  ASSERT_TRUE(receiver_->TurnOffOutputOnAllPorts());
  ASSERT_EQ(Sent().size(), 3u);
  EXPECT_EQ(Sent()[2].data, (Bytes{3, 2, 22, 0, 1, 0}));
  mark_ = simulator_->Received().size();
  ASSERT_TRUE(receiver_->TurnOffRTCMInputOnAllPorts());
  ASSERT_EQ(Sent().size(), 5u);  // four ports, then the tracking command
  EXPECT_EQ(Sent()[4].type, 0x53);
}

TEST_F(CorvaneCommandsTest, MotionRecordAndMode) {
  simulator_->SetReply(0x65, 0x64, canned::Record(1));
  ASSERT_TRUE(receiver_->SetMotionRecord(true));  // already static: nothing written
  ASSERT_EQ(Sent().size(), 1u);
  ASSERT_TRUE(receiver_->SetMotionRecord(false));
  ASSERT_EQ(Sent().size(), 3u);
  EXPECT_EQ(Sent()[2].data, (Bytes{0, 0, 0, 0, 0, 1, 0, 23, 4, 5, 1, 7, 0}));
  EXPECT_EQ(receiver_->GetReceiverMode(), 2);  // test A of sub-code 3
  simulator_->SetSubReply(0x32, 3, 0x33, canned::Mode3(0, 0, 0));
  EXPECT_EQ(receiver_->GetReceiverMode(), 1);  // sub-code 2 says base mode 3
  simulator_->SetSubReply(0x32, 2, 0x33, canned::Mode2(4));
  EXPECT_EQ(receiver_->GetReceiverMode(), 3);
  ASSERT_TRUE(receiver_->ChangeElevationMask(15));
  EXPECT_EQ(receiver_->ElevationMask(), 15);
  EXPECT_EQ(Sent().back().data[2], 15);
}

}  // namespace
