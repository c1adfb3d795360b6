#include "libs/roverlink/CorvaneRules.h"

#include "libs/roverlink/CorvaneMessage.h"

char ModelGroup(int model) {
  switch (model) {
    case 3: case 6: case 8: case 11: case 13: case 17: case 18: case 21: case 23: case 24: case 25:
      return 'A';
    case 2: case 5: case 7: case 20: case 22:
      return 'B';
    case 4:
      return '4';
    case 9: case 10: case 12: case 14: case 15: case 16: case 19: case 26:
      return 'C';
    default:
      return 0;
  }
}

int ModelClass(int model) { return ModelGroup(model) == 'A' ? 2 : 4; }

int RatePeriodMs(int rateCode) {
  switch (rateCode) {
    case 1: return 100;
    case 2: return 200;
    case 3: return 1000;
    case 11: return 500;
    default: return 50;
  }
}

bool FirmwareAtLeast(const CString& firmware, const CString& version, int model) {
  if (firmware.IsEmpty() || firmware.Compare(version) >= 0) return true;
  if (firmware.Compare(u"00100") >= 0) return false;
  const bool ownRule = model == 2 || model == 3 || (model >= 5 && model <= 8);
  return !ownRule || version.Compare(u"00300") < 0;
}

namespace {

bool Bit(const COptionsBaseMsg* page, int k, int bit) { return page != nullptr && page->Bit(k, bit); }
int Byte(const COptionsBaseMsg* page, int k) { return page != nullptr && page->valid ? page->Byte(k) : 0; }

bool FirmwareBetween100And400(const CString& firmware) {
  return firmware.Compare(u"00100") > 0 && firmware.Compare(u"00400") < 0;
}

}  // namespace

bool SupportsOption(const CorvaneOptionPages& p, int option) {
  switch (option) {
    case 0: return Bit(p.page0, 45, 4);
    case 1: return Bit(p.page0, 48, 4);
    case 2: return !Bit(p.page0, 42, 5);
    case 3: return !Bit(p.page0, 42, 6);
    case 4: return Bit(p.page1, 14, 0);
    case 5:
    case 6:
      return Bit(p.page0, 48, 7) && Byte(p.page2, 2) != 0 && Byte(p.page2, 56) == option - 4;
    case 7: return Bit(p.page0, 21, 2);
    case 8: return Bit(p.page0, 42, 0);
    case 9: return p.page0 != nullptr && p.page0->IsOptionsReply() && p.page0->MemorySize(p.model) > 0;
    case 10:
      return !FirmwareBetween100And400(p.firmware) && Bit(p.page1, 28, 4) && !Bit(p.page1, 13, 0);
    case 11:
      return !FirmwareBetween100And400(p.firmware) && Bit(p.page1, 28, 5) && !Bit(p.page1, 14, 7);
    case 12: return Bit(p.page1, 9, 3);
    default: return false;
  }
}

int RateCodeAtOpen(const CorvaneOptionPages& p) {
  int cls = 3;
  if (Bit(p.page0, 48, 7)) {
    cls = Byte(p.page2, 43);
    if (cls > 4) cls = 4;
  }
  if (!FirmwareAtLeast(p.firmware, CString(u"00330"), p.model) && cls > 3) cls = 3;
  switch (cls) {
    case 1: return 3;
    case 2: return 11;
    case 3: return 2;
    case 4: return 1;
    default: return 13;
  }
}

int LibraryPort(const COptionsMsg& page0) {
  return page0.valid && page0.Holds(6) ? page0.Byte(6) : -1;
}

namespace {

bool IsIdChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

}  // namespace

bool CheckValidSiteId(const CString& text) {
  if (text.IsEmpty() || text == u"????" || text.GetLength() > 16) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (!IsIdChar(text[i])) return false;
  return true;
}

CString MakeValidSiteId(const CString& text) {
  CString id = text.Left(text.GetLength() < 16 ? text.GetLength() : 16);
  for (int i = 0; i < id.GetLength(); ++i)
    if (!IsIdChar(id[i])) id.SetAt(i, u'_');
  return id;
}

// ---- command packets ---------------------------------------------------------------------------

void BuildPortCommand(CCorvaneMessage& m, int port, int action, int protocol, int setting, int option, bool pellum) {
  m.SetType(0x49);
  m.AppendByte(static_cast<uint8_t>(port));
  m.AppendByte(static_cast<uint8_t>(action));
  m.AppendByte(static_cast<uint8_t>(protocol));
  m.AppendU16(static_cast<uint16_t>(setting));
  m.AppendByte(static_cast<uint8_t>(option));
  if (pellum) m.AppendByte(1);
}

void BuildGeneralControls(CCorvaneMessage& m, int periodMs, int elevationMask) {
  m.SetType(0x4F);
  m.AppendU16(static_cast<uint16_t>(periodMs));
  m.AppendByte(static_cast<uint8_t>(elevationMask));
  const uint8_t fixed[] = {1, 112, 250, 8, 0};
  m.AppendBytes(fixed, 5);
  m.AppendDouble(0.0);
}

void BuildTrackingCommand(CCorvaneMessage& m, const CorvaneTrackingInputs& in) {
  const bool on = in.glonassSupported && in.glonassOn;
  uint8_t flags = 0;
  if (in.correctionClass == 2) {
    const bool older = in.firmware.Compare(u"00100") < 0 || in.firmware.Compare(u"00226") >= 0;
    flags = (in.page1Byte9Bit5 && older) ? 0x04 : 0x0E;
  }
  if (in.page1Byte8Bit5) flags += 0x40;
  if (on) flags += 0x80;
  m.SetType(0x53);
  m.AppendByte(flags);
  m.AppendByte(in.glonassSupported && on ? 3 : 0);
  m.AppendByte(0);
}

namespace {

void OutputRecord(CCorvaneMessage& m, int port, int rate, int mode, int record) {
  m.AppendByte(7);
  m.AppendByte(5);
  m.AppendByte(10);
  m.AppendByte(static_cast<uint8_t>(port - 1));
  m.AppendByte(static_cast<uint8_t>(rate));
  m.AppendByte(static_cast<uint8_t>(mode));
  m.AppendByte(static_cast<uint8_t>(record));
}

void FileHeader(CCorvaneMessage& m) {
  m.SetType(0x64);
  m.AppendZeros(5);
  m.AppendByte(1);
  m.AppendByte(0);
}

}  // namespace

void BuildOutputSettings(CCorvaneMessage& m, int port, bool version3, int rateCode) {
  FileHeader(m);
  if (version3) {
    for (int record : {1, 2, 9, 12}) OutputRecord(m, port, rateCode, 1, record);
    OutputRecord(m, port, 4, 2, 34);
  } else {
    OutputRecord(m, port, 4, 2, 14);
  }
}

void BuildPortOutputOff(CCorvaneMessage& m, int port) {
  FileHeader(m);
  OutputRecord(m, port, 0, 1, 0);
}

void BuildPortSettings(CCorvaneMessage& m, int port, int baudRate, int parity, bool flowControl) {
  m.SetType(0x48);
  m.AppendByte(static_cast<uint8_t>(port));
  m.AppendU32(static_cast<uint32_t>(baudRate));
  m.AppendByte(8);
  m.AppendByte(static_cast<uint8_t>(parity));
  m.AppendByte(1);
  m.AppendByte(flowControl ? 3 : 0);
  m.AppendByte(0);
}

void BuildPowerOff(CCorvaneMessage& m) {
  m.SetType(0x5A);
  m.AppendZeros(9);
}
