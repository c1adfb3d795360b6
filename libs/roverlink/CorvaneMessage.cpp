#include "libs/roverlink/CorvaneMessage.h"

#include <cstring>

#include "libs/roverlink/ByteOrder.h"
#include "libs/roverlink/Rs232Device.h"

namespace {

constexpr const char16_t* kModelNames[kModelCount] = {
    u"G140    ", u"G150    ", u"G210    ", u"G220    ", u"HX30    ", u"K3      ", u"K4      ",
    u"KVN230  ", u"KVN240  ", u"KVN210  ", u"KVN610  ", u"KVN640  ", u"KVN310  ", u"K4-2    ",
    u"KVN211  ", u"KVN611  ", u"KVN311  ", u"KVN241  ", u"KVN641  ", u"KVN411  ", u"K3-GNSS ",
    u"G220 II ", u"G210 II ", u"KVN642  ", u"K4-3    ", u"K2      ", u"KVN612  ",
};

bool IsWordChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

}  // namespace

const char16_t* ModelName(int code) {
  return (code >= 0 && code < kModelCount) ? kModelNames[code] : u"Unknown Model";
}

int ModelCodeFromName(const CString& name) {
  for (int code = 0; code < kModelCount; ++code)
    if (name == CString(kModelNames[code])) return code;
  return -1;
}

CCorvaneMessage::CCorvaneMessage(CRs232Device* owner) : link(owner) {
  std::memset(packet, 0, sizeof packet);
}

// ---- building ----------------------------------------------------------------------------------

void CCorvaneMessage::SetType(uint8_t type) {
  length = 0;
  packet[1] = type;
}

void CCorvaneMessage::AppendByte(uint8_t byte) {
  // The packet holds 255 data bytes and the checksum; further bytes are dropped.
  if (length == 255) return;
  packet[3 + length] = byte;
  ++length;
}

void CCorvaneMessage::AppendBytes(const void* bytes, int count) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  for (int i = 0; i < (count & 0xFF); ++i) AppendByte(p[i]);
}

void CCorvaneMessage::AppendZeros(int count) {
  for (int i = 0; i < count; ++i) AppendByte(0);
}

void CCorvaneMessage::AppendSpaces(int count) {
  for (int i = 0; i < count; ++i) AppendByte(0x20);
}

void CCorvaneMessage::AppendText(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) AppendByte(static_cast<uint8_t>(text[i] & 0xFF));
}

void CCorvaneMessage::AppendField(const CString& text, int width) {
  const int n = text.GetLength() < width ? text.GetLength() : width;
  AppendText(text.Left(n));
  AppendSpaces(width - n);
}

void CCorvaneMessage::AppendU16(uint16_t value) {
  uint8_t b[2];
  CopyBigEndian(b, &value, 2);
  AppendBytes(b, 2);
}

void CCorvaneMessage::AppendU32(uint32_t value) {
  uint8_t b[4];
  CopyBigEndian(b, &value, 4);
  AppendBytes(b, 4);
}

void CCorvaneMessage::AppendFloat(float value) {
  uint8_t b[4];
  CopyBigEndian(b, &value, 4);
  AppendBytes(b, 4);
}

void CCorvaneMessage::AppendDouble(double value) {
  uint8_t b[8];
  CopyBigEndian(b, &value, 8);
  AppendBytes(b, 8);
}

CString CCorvaneMessage::CleanText(const CString& text, int maximum) {
  CString clean = text.Left(text.GetLength() < maximum ? text.GetLength() : maximum);
  for (int i = 0; i < clean.GetLength(); ++i)
    if (!IsWordChar(clean[i])) clean.SetAt(i, u'_');
  return clean;
}

void CCorvaneMessage::AppendNameField(const CString& name) { AppendField(CleanText(name, 8), 8); }

void CCorvaneMessage::AppendStationField(const CString& first, const CString& second) {
  const int start = length;
  AppendByte(0x40);
  AppendByte(0x41);
  AppendField(CleanText(first, 16), 20);
  AppendByte(0x42);
  AppendField(CleanText(second, 16), 16);
  const uint8_t tail[] = {0x44, 0x4B, 0x43, 0x40};
  AppendBytes(tail, 4);
  AppendSpaces(50 - (length - start));
}

void CCorvaneMessage::Finish() {
  packet[0] = 0;
  packet[2] = length;
  uint32_t sum = 0;
  for (int i = 0; i < length + 3; ++i) sum += packet[i];
  packet[3 + length] = static_cast<uint8_t>(sum);
}

// ---- sending -----------------------------------------------------------------------------------

bool CCorvaneMessage::Send() { return link != nullptr && link->SendCommand(*this, true); }

bool CCorvaneMessage::SendNoWait() { return link != nullptr && link->SendCommand(*this, false); }

bool CCorvaneMessage::Request(uint8_t replyType, uint32_t timeoutMs) {
  return link != nullptr && link->Exchange(*this, replyType, timeoutMs, 1);
}

// ---- reading -----------------------------------------------------------------------------------

bool CCorvaneMessage::Fail() {
  error = kMsgBadReply;
  return false;
}

bool CCorvaneMessage::ReadU8(int offset, uint8_t* value) {
  if (!Holds(offset, 1)) return Fail();
  *value = Data()[offset];
  return true;
}

bool CCorvaneMessage::ReadU16(int offset, uint16_t* value) {
  if (!Holds(offset, 2)) return Fail();
  CopyBigEndian(value, Data() + offset, 2);
  return true;
}

bool CCorvaneMessage::ReadU32(int offset, uint32_t* value) {
  if (!Holds(offset, 4)) return Fail();
  CopyBigEndian(value, Data() + offset, 4);
  return true;
}

bool CCorvaneMessage::ReadFloat(int offset, float* value) {
  if (!Holds(offset, 4)) return Fail();
  CopyBigEndian(value, Data() + offset, 4);
  return true;
}

bool CCorvaneMessage::ReadDouble(int offset, double* value) {
  if (!Holds(offset, 8)) return Fail();
  CopyBigEndian(value, Data() + offset, 8);
  return true;
}

CString CCorvaneMessage::TextAt(int offset, int count) const {
  CString text;
  for (int i = offset; i < offset + count && i < DataLength(); ++i)
    if (i >= 0) text += static_cast<char16_t>(Data()[i]);
  return text;
}

// ---- identity ----------------------------------------------------------------------------------

bool CCorvaneMessage::QueryIdentity() {
  int32_t none = -1;
  std::memcpy(extra, &none, sizeof none);
  SetType(0x06);
  if (!Request(0x07)) return false;
  if (!Holds(8, 8)) return Fail();
  const int32_t code = ModelCodeFromName(TextAt(8, 8));
  std::memcpy(extra, &code, sizeof code);
  if (code < 0) return Fail();
  return true;
}

int32_t CCorvaneMessage::ModelCode() const {
  int32_t code;
  std::memcpy(&code, extra, sizeof code);
  return code;
}

CString CCorvaneMessage::FirmwareText() const { return Holds(16, 5) ? TextAt(16, 5) : CString(); }

int CCorvaneMessage::FirmwareNumber() const {
  int value = 0;
  for (int i = 16; i < 21 && Holds(i, 1); ++i) {
    const uint8_t c = Data()[i];
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

CString CCorvaneMessage::SerialNumber() const {
  const int code = ModelCode();
  const bool shortForm = code < 0 || code == 0 || code == 1 || code == 4 || code >= kModelCount;
  const int offset = shortForm ? 0 : 45;
  const int count = shortForm ? 8 : 10;
  return Holds(offset, count) ? TextAt(offset, count) : CString();
}
