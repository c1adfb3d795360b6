#include "libs/roverlink/CorvaneMessage.h"

#include <cstring>

#include "libs/roverlink/Rs232Device.h"
#include "platform/core/CString.h"

namespace {

constexpr const char16_t* kModelNames[kModelCount] = {
    u"G140    ", u"G150    ", u"G210    ", u"G220    ", u"HX30    ", u"K3      ", u"K4      ",
    u"KVN230  ", u"KVN240  ", u"KVN210  ", u"KVN610  ", u"KVN640  ", u"KVN310  ", u"K4-2    ",
    u"KVN211  ", u"KVN611  ", u"KVN311  ", u"KVN241  ", u"KVN641  ", u"KVN411  ", u"K3-GNSS ",
    u"G220 II ", u"G210 II ", u"KVN642  ", u"K4-3    ", u"K2      ", u"KVN612  ",
};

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

void CCorvaneMessage::SetType(uint8_t type) {
  length = 0;
  packet[1] = type;
}

void CCorvaneMessage::AppendByte(uint8_t byte) {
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

void CCorvaneMessage::Finish() {
  packet[0] = 0;
  packet[2] = length;
  uint32_t sum = 0;
  for (int i = 0; i < length + 3; ++i) sum += packet[i];
  packet[3 + length] = static_cast<uint8_t>(sum);
}

bool CCorvaneMessage::QueryIdentity() {
  int32_t none = -1;
  std::memcpy(extra, &none, sizeof none);
  SetType(0x06);
  if (link == nullptr || !link->Exchange(*this, 0x07, 3000, 1)) return false;
  CString name;
  for (int i = 8; i < 16; ++i) name += static_cast<char16_t>(Data()[i]);
  const int32_t code = ModelCodeFromName(name);
  std::memcpy(extra, &code, sizeof code);
  if (code < 0) {
    error = kMsgBadReply;
    return false;
  }
  return true;
}

int32_t CCorvaneMessage::ModelCode() const {
  int32_t code;
  std::memcpy(&code, extra, sizeof code);
  return code;
}

CString CCorvaneMessage::FirmwareText() const {
  CString text;
  for (int i = 16; i < 21; ++i) text += static_cast<char16_t>(Data()[i]);
  return text;
}

int CCorvaneMessage::FirmwareNumber() const {
  int value = 0;
  for (int i = 16; i < 21; ++i) {
    const uint8_t c = Data()[i];
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}
