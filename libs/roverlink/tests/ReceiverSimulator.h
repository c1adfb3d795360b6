#pragma once
// The scripted packet-protocol receiver (libs/roverlink/sim/Simulator.h) on the far side of an
// in-memory connection: what the library writes reaches the simulator at once, and what the
// simulator answers is fed back before the write returns.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "libs/roverlink/sim/Simulator.h"
#include "libs/roverlink/tests/MemoryConnection.h"

class CReceiverSimulator : public roverlink::CRtkSimulator {
 public:
  explicit CReceiverSimulator(CMemoryConnection& connection) : c_(connection) {
    c_.onWrite = [this](const uint8_t* bytes, int length) {
      Receive(bytes, static_cast<size_t>(length));
      Flush();
    };
    c_.onBreak = [this] {
      Break();
      Flush();
    };
  }
  ~CReceiverSimulator() {
    c_.onWrite = nullptr;
    c_.onBreak = nullptr;
  }

  // Framing of a packet as the receiver sends it.
  static std::vector<uint8_t> Frame(uint8_t type, const std::vector<uint8_t>& data, uint8_t status = 0) {
    return roverlink::FramePacket(type, data, status);
  }
  // Sends an unsolicited packet.
  void Stream(uint8_t type, const std::vector<uint8_t>& data) {
    CRtkSimulator::Stream(type, data);
    Flush();
  }
  // Sends the replies held back by Fault::Delay.
  void ReleaseDelayed() {
    CRtkSimulator::ReleaseDelayed();
    Flush();
  }

 private:
  // Taking the output and feeding it are one step: a reply flushed by the library's thread and a
  // packet streamed by another would otherwise reach the connection in the wrong order.
  void Flush() {
    std::lock_guard<std::mutex> hold(flush_);
    const std::vector<uint8_t> out = TakeOutput();
    if (!out.empty()) c_.Feed(out);
  }

  CMemoryConnection& c_;
  std::mutex flush_;
};
