#pragma once
// A binary-protocol receiver driver on an in-memory connection with a scripted receiver behind
// it, on the test clock; tests open it against the canned replies and read back what it sent.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/tests/CannedReplies.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"
#include "platform/core/Clock.h"

class CorvaneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = new CMemoryConnection(kRtkCom);
    connection_->AddRef();
    simulator_ = std::make_unique<CReceiverSimulator>(*connection_);
    receiver_ = new CCorvane();
    receiver_->SetConnection(connection_);
  }
  void TearDown() override {
    if (receiver_) receiver_->StopAsyncUpdate();
    receiver_ = nullptr;
    simulator_.reset();
    connection_->Release();
  }
  // A fresh receiver opened against the canned replies, adjusted by `adjust` before the open.
  void Open(const std::string& firmware = "00340", const std::string& model = "KVN610  ",
            const std::function<void()>& adjust = {}) {
    canned::InstallAll(*simulator_, model, firmware);
    if (adjust) adjust();
    receiver_ = new CCorvane();
    receiver_->SetConnection(connection_);
    ASSERT_TRUE(receiver_->Open(nullptr));
    mark_ = simulator_->Received().size();
  }
  // Packets sent since the last open.
  std::vector<CReceiverSimulator::Packet> Sent() {
    const auto all = simulator_->Received();
    return std::vector<CReceiverSimulator::Packet>(all.begin() + static_cast<long>(mark_), all.end());
  }
  // The data of the packets of `type` sent since the last open (with `first` as first byte).
  std::vector<canned::Bytes> Sent(uint8_t type, int first = -1) {
    std::vector<canned::Bytes> out;
    for (const auto& p : Sent())
      if (p.type == type && (first < 0 || (!p.data.empty() && p.data[0] == first))) out.push_back(p.data);
    return out;
  }

  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  CMemoryConnection* connection_ = nullptr;
  std::unique_ptr<CReceiverSimulator> simulator_;
  ZtRefPtr<CCorvane> receiver_;
  size_t mark_ = 0;
};
