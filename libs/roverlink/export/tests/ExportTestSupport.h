#pragma once
// A scripted binary-protocol receiver behind an in-memory connection on the test clock, reached
// through the exports only.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libs/roverlink/export/Roverlink.h"
#include "libs/roverlink/tests/CannedReplies.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"
#include "platform/core/Clock.h"

// The handle of an object, as the exports hand it out.
inline void* Handle(CRtkObject* object) { return object; }

class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = new CMemoryConnection(kRtkCom);
    connection_->AddRef();
    simulator_ = std::make_unique<CReceiverSimulator>(*connection_);
    canned::InstallAll(*simulator_);
  }
  void TearDown() override {
    if (receiver_ != nullptr) {
      rtkStopAsyncUpdate(receiver_);
      rtkUnUseObject(receiver_);
    }
    simulator_.reset();
    connection_->Release();
  }
  // A packet-protocol receiver on the scripted connection, through rtkConnectToReceiver.
  void ConnectReceiver() {
    receiver_ = rtkConnectToReceiver(0, 0, Handle(connection_), nullptr);
    ASSERT_NE(receiver_, nullptr);
  }

  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  CMemoryConnection* connection_ = nullptr;
  std::unique_ptr<CReceiverSimulator> simulator_;
  RTK_HRECEIVER receiver_ = nullptr;
};
