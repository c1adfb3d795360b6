#pragma once
// The data radios of the second radio brand: commanded with short checksummed frames over the
// connection that later carries the corrections, after the "+++" escape into command mode and
// at 9600 baud.

#include <cstdint>
#include <vector>

#include "libs/roverlink/RtkDevice.h"

// The frame of a command: 0x01, the command bytes, 255 minus their sum.
std::vector<uint8_t> BrenlowFrame(const std::vector<uint8_t>& command);
// A reply of four bytes is valid when byte 3 is 255 minus the sum of bytes 1 and 2.
bool BrenlowReplyValid(const uint8_t reply[4]);

class CRtkBrenlowRadio : public CRtkRadio {
 public:
  static constexpr int kCommandRate = 9600;

  CRtkBrenlowRadio() = default;
  ~CRtkBrenlowRadio() override;

  // The device's connection, which also becomes the command link.
  bool SetConnection(CRtkConnection* connection) override;
  bool Use() override;
  bool UnUse() override;
  bool IsCorvaneRadio() override { return false; }
  bool IsBrenlowRadio() override { return true; }
  bool SetChannel(int channel) override;
  // Fills the channel only.
  bool GetChannel(int* channel, int* frequency) override;

  // Enters and leaves command mode (creation checks the radio this way).
  bool Connect();
  // The three commands of a mode change; after success the radio stays in command mode for the
  // save that follows.
  bool SetMode(bool flag, int x, int y);
  bool Save();
  // rtkSetBrenlowRadioMode: the mode change, then the save, whose result counts.
  bool SetModeAndSave(bool flag, int x, int y);
  // No answer to the sensitivity command nor to the save that follows it counts as success.
  bool SetSensitivity(int value, bool save);
  // One command frame and its reply; false without a valid reply within `timeoutMs` after the
  // 2000 ms the radio is given to answer.
  bool ExchangeCommand(const std::vector<uint8_t>& command, uint32_t timeoutMs, uint8_t reply[4]);

 private:
  struct Step {
    bool ok = false;
    bool leave = true;     // leave command mode afterwards
    uint8_t leaveFlag = 0;
  };
  // Runs `commands` inside one command sequence.
  template <typename Commands>
  bool Sequence(Commands commands);
  // Closes the device, sets `rate` and opens it again.
  void Reopen(int rate);

  CRtkConnection* link_ = nullptr;  // counted
};

// rtkConnectToRadio's Brenlow branch: a radio on `connection` that answered, counted, or null.
CRtkRadio* CreateBrenlowRadio(CRtkConnection* connection);
