#pragma once
// The ports of a binary-protocol receiver as connections: a CRtkCorvanePortConnection carries
// its bytes through the receiver's pass-through to a device on another port of the receiver
// (a radio, a phone, a device the receiver's Bluetooth connected), so that a device object can
// sit on it as on any serial line.

#include <cstdint>

#include "libs/roverlink/ConnectionKinds.h"

class CCorvane;

class CRtkCorvanePortConnection : public CRtkReceiverConnection {
 public:
  // Holds a reference on `receiver` for its life.
  CRtkCorvanePortConnection(CCorvane* receiver, int port);
  ~CRtkCorvanePortConnection() override;

  CString GetSettings() override;
  bool ApplySettings(const CString& settings) override;
  int GetKind() override { return kRtkReceiverPort; }
  bool WaitForByte(HANDLE cancel, uint8_t* byte) override;
  int GetBytesWaiting() override;
  bool OpenDevice() override;
  bool CloseDevice() override;
  bool Read(uint8_t* buffer, int length, int* count) override;
  bool ReadLine(CString* text) override;
  bool Write(const uint8_t* bytes, int length) override;

  CCorvane* Receiver() const { return receiver_; }
  int Port() const { return port_; }
  int Parity() const { return parity_; }
  void SetParity(int parity) { parity_ = parity; }

  bool isCellPhone = false;  // the port carries a phone: it gets flow control
  uint8_t rfChannel = 0;     // Bluetooth channel of a device the receiver connected

 private:
  CCorvane* receiver_;  // counted
  int port_;
  int parity_ = 0;
};

// The list of devices the receiver's Bluetooth found (rtkReceiverScanForBtDevices).
struct RTK_BTDEVICELIST {
  static constexpr int kMaxDevices = 50;
  struct Entry {
    uint32_t addressLow;   // the address's first four bytes
    uint16_t addressHigh;  // its last two
    char16_t name[52];
  } devices[kMaxDevices];
  int32_t count;
};
static_assert(sizeof(RTK_BTDEVICELIST::Entry) == 112 && sizeof(RTK_BTDEVICELIST) == 5604);

// Registers the factory of settings type 2 (a port of the receiver given to the factory).
void RegisterCorvanePortConnectionKind();
