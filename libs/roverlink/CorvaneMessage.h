#pragma once
// A request or reply of the receiver's binary packet protocol. The packet is kept without the
// link's STX and ETX: byte 0 status, byte 1 type, byte 2 data length, data from byte 3, then
// the checksum. Requests are built in place and the reply overwrites them.

#include <cstdint>

class CString;
class CRs232Device;

// Error values of a message.
enum : int32_t {
  kMsgNoReply = 1,
  kMsgBadReply = 7,
  kMsgEnableRefused = 13,
  kMsgDisableRefused = 14,
};

constexpr int kModelCount = 27;        // model codes 0..26 of the table
constexpr int kUnknownModel = 27;

// The table name of a model code (8 characters, space padded), or "Unknown Model".
const char16_t* ModelName(int code);
// The model code of an 8-character name compared exactly, or -1.
int ModelCodeFromName(const CString& name);

class CCorvaneMessage {
 public:
  explicit CCorvaneMessage(CRs232Device* link);

  void SetType(uint8_t type);
  uint8_t Type() const { return packet[1]; }
  void AppendByte(uint8_t byte);
  void AppendBytes(const void* bytes, int count);  // count taken modulo 256
  void AppendZeros(int count);
  void AppendSpaces(int count);
  void AppendText(const CString& text);  // one low byte per character
  // Sets status 0, the length byte and the checksum after the data.
  void Finish();

  int DataLength() const { return packet[2]; }
  const uint8_t* Data() const { return packet + 3; }
  uint8_t* Data() { return packet + 3; }
  uint8_t Status() const { return packet[0]; }

  // The identity request (0x06, reply 0x07, 3000 ms). On success the model code is in `extra`
  // (-1 and failure when the name matches no model), the firmware in the accessors below.
  bool QueryIdentity();
  int32_t ModelCode() const;
  CString FirmwareText() const;
  int FirmwareNumber() const;

  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  uint8_t packet[512];
  int32_t error = kMsgNoReply;
  CRs232Device* link;
  uint8_t length = 0;
  uint8_t extra[4] = {};
};
