// The library's own watch of a correction connection: it holds the connection, reads it by its
// correction format and reports new base information once.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "libs/roverlink/export/StreamWatch.h"
#include "libs/roverlink/export/tests/ExportTestSupport.h"

namespace {

// Waits (bounded) for the watch to raise the new-base-information flag; true when it did.
bool AwaitNewBaseInformation(marvek::TestClock& clock) {
  for (int i = 0; i < 2000; ++i) {
    clock.Advance(50);
    if (rtkReceiverHasNewBaseInfo(nullptr) == 1) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Waits (bounded) until the watch has read everything fed to `connection`.
void AwaitDrained(marvek::TestClock& clock, CMemoryConnection& connection) {
  for (int i = 0; i < 2000 && connection.GetBytesWaiting() > 0; ++i) {
    clock.Advance(50);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class StreamWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = new CMemoryConnection(kRtkTcpIp);
    connection_->AddRef();
    connection_->correctionsType = kRtkCmrPlus;
    rtkReceiverHasNewBaseInfo(nullptr);  // starts clear
  }
  void TearDown() override {
    rtkSetRoverIncomingCorrectionStream(nullptr, nullptr);
    if (connection_ != nullptr) connection_->Release();
  }

  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  CMemoryConnection* connection_ = nullptr;
};

TEST_F(StreamWatchTest, WatchHoldsAReferenceAndAnOpenUseUntilStopped) {
  ASSERT_EQ(rtkSetRoverIncomingCorrectionStream(nullptr, Handle(connection_)), 1);
  EXPECT_EQ(connection_->GetRefCount(), 2);
  EXPECT_TRUE(connection_->IsOpen());
  void* watched = nullptr;
  ASSERT_EQ(rtkGetRoverIncomingCorrectionStream(nullptr, &watched), 1);
  EXPECT_EQ(watched, Handle(connection_));
  EXPECT_EQ(connection_->GetRefCount(), 2);  // handed out borrowed

  // The caller may let go: the watch keeps the connection alive.
  CMemoryConnection* kept = connection_;
  kept->AddRef();
  connection_->Release();
  connection_ = nullptr;
  kept->Feed(CReceiverSimulator::Frame(0x99, {5, 0, 1, 0x08}));
  EXPECT_TRUE(AwaitNewBaseInformation(clock_));

  ASSERT_EQ(rtkSetRoverIncomingCorrectionStream(nullptr, nullptr), 1);
  EXPECT_FALSE(kept->IsOpen());
  EXPECT_EQ(kept->GetRefCount(), 1);
  ASSERT_EQ(rtkGetRoverIncomingCorrectionStream(nullptr, &watched), 1);
  EXPECT_EQ(watched, nullptr);
  kept->Release();
}

TEST_F(StreamWatchTest, NewBaseInformationIsReportedOnce) {
  ASSERT_EQ(rtkSetRoverIncomingCorrectionStream(nullptr, Handle(connection_)), 1);
  connection_->Feed(CReceiverSimulator::Frame(0x99, {5, 0, 1, 0x08}));
  ASSERT_TRUE(AwaitNewBaseInformation(clock_));
  EXPECT_EQ(rtkReceiverHasNewBaseInfo(nullptr), 0);
  EXPECT_EQ(CFRtkReceiverHasNewBaseInfo(nullptr), 0);
}

TEST_F(StreamWatchTest, NoticesWithoutNewBaseInformationAndOtherFormatsRaiseNothing) {
  const struct {
    int format;
    std::vector<uint8_t> data;
  } table[] = {
      {kRtkCmrPlus, {5, 0, 1, 0x00}},  // bit 3 clear
      {kRtkCmrPlus, {5, 0, 2, 0x08}},  // record byte 2 not 1
      {kRtkCmrPlus, {4, 0, 1, 0x08}},  // not a base notice
      {kRtkRtcm30, {5, 0, 1, 0x08}},   // the format decides: no receiver packets here
      {kRtkUnknownCorrections, {5, 0, 1, 0x08}},
  };
  for (const auto& row : table) {
    connection_->correctionsType = row.format;
    ASSERT_EQ(rtkSetRoverIncomingCorrectionStream(nullptr, Handle(connection_)), 1);
    connection_->Feed(CReceiverSimulator::Frame(0x99, row.data));
    AwaitDrained(clock_, *connection_);
    ASSERT_EQ(rtkSetRoverIncomingCorrectionStream(nullptr, nullptr), 1);  // joins the thread
    EXPECT_EQ(rtkReceiverHasNewBaseInfo(nullptr), 0) << row.format << " " << int(row.data[3]);
  }
}

TEST_F(StreamWatchTest, ReplacingTheWatchReleasesTheFirstConnection) {
  auto* second = new CMemoryConnection(kRtkTcpIp);
  second->AddRef();
  ASSERT_EQ(rtkSetRoverIncomingCorrectionStream(nullptr, Handle(connection_)), 1);
  ASSERT_EQ(CFRtkSetRoverIncomingCorrectionStream(nullptr, Handle(second)), 1);
  EXPECT_EQ(connection_->GetRefCount(), 1);
  EXPECT_FALSE(connection_->IsOpen());
  EXPECT_EQ(second->GetRefCount(), 2);
  void* watched = nullptr;
  ASSERT_EQ(CFRtkGetRoverIncomingCorrectionStream(nullptr, &watched), 1);
  EXPECT_EQ(watched, Handle(second));
  rtkSetRoverIncomingCorrectionStream(nullptr, nullptr);
  second->Release();
}

TEST_F(StreamWatchTest, AConnectionThatCannotOpenIsWatchedWithoutClosingAnotherUse) {
  connection_->failOpen = true;
  ASSERT_EQ(rtkSetRoverIncomingCorrectionStream(nullptr, Handle(connection_)), 1);
  connection_->failOpen = false;
  ASSERT_TRUE(connection_->Open());  // the caller's own use
  rtkSetRoverIncomingCorrectionStream(nullptr, nullptr);
  EXPECT_TRUE(connection_->IsOpen());  // stopping the watch left the caller's use alone
  connection_->Close();
}

}  // namespace
