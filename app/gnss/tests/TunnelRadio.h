#pragma once
// The maker's correction radio behind port 4 of the simulated receiver (the pass-through of
// Roverlink's receiver simulator): it identifies itself, stays on channel 3 in receive mode 1 and
// network 9 whatever is set, and records every radio command it hears.

#include <cstdint>
#include <mutex>
#include <vector>

#include "libs/roverlink/tests/CannedReplies.h"
#include "libs/roverlink/tests/ReceiverSimulator.h"

class TunnelRadio {
 public:
  // Puts the radio behind the simulator's pass-through.
  void Install(CReceiverSimulator& simulator) {
    simulator.SetTunnelDevice([this](const std::vector<uint8_t>& payload) { return Answer(payload); });
  }
  // The radio commands (sub-codes of packet 0x77) heard so far, in order.
  std::vector<int> Commands() {
    std::lock_guard<std::mutex> hold(m_lock);
    return std::vector<int>(m_commands.begin(), m_commands.end());
  }
  bool Heard(int sub) {
    const std::vector<int> commands = Commands();
    for (int c : commands)
      if (c == sub) return true;
    return false;
  }

 private:
  std::vector<uint8_t> Answer(const std::vector<uint8_t>& payload) {
    if (payload.size() < 5 || payload[0] != 0x02 || payload[2] != 0x77) return {};
    const uint8_t sub = payload[4];
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_commands.push_back(sub);
    }
    switch (sub) {
      case 0x30: return CReceiverSimulator::Frame(0x77, canned::RadioText("ID,WLQ 900 radio;2,x;V,3.21,b"));
      case 0x0D: return CReceiverSimulator::Frame(0x77, canned::RadioChannel());
      case 0x28: return CReceiverSimulator::Frame(0x77, {0, 0x28, 0, 1});
      case 0x35: return CReceiverSimulator::Frame(0x77, canned::RadioValue(0x35, 9));
      default: return CReceiverSimulator::Frame(0x77, {0, sub});
    }
  }

  std::mutex m_lock;
  std::vector<uint8_t> m_commands;
};
