#include "libs/roverlink/CorvaneRules.h"

#include <iterator>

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

void BuildAntennaCommand(CCorvaneMessage& m, const CString& characterCode) {
  m.SetType(0x1B);
  m.AppendText(characterCode);
  m.AppendSpaces(8);
}

// ---- base and rover set-up commands --------------------------------------------------------------

namespace {

// A configuration file (0x64) with one record of `type`.
void StartFileRecord(CCorvaneMessage& m, uint8_t type, uint8_t length) {
  m.SetType(0x64);
  m.AppendZeros(5);
  m.AppendByte(1);
  m.AppendByte(0);
  m.AppendByte(type);
  m.AppendByte(length);
}

}  // namespace

bool FirmwareHasMultipleBases(const CString& firmware) {
  return firmware.Compare(u"00100") < 0 || firmware.Compare(u"00340") >= 0;
}

void BuildBaseSettings(CCorvaneMessage& m, const CorvaneBaseSettings& in) {
  const bool multiple = FirmwareHasMultipleBases(in.firmware);
  uint8_t flags = in.format == 2 || in.format == 8 ? 1 : 0;
  if (in.page1Byte8Bit5) flags |= 2;
  if (in.glonassSupported) flags |= 4;
  if (in.pellum) flags |= 0x10;
  m.SetType(0x52);
  m.AppendByte(0);
  m.AppendByte(flags);
  m.AppendByte(static_cast<uint8_t>(multiple && in.baseCount > 1 ? in.baseIndex : 29));
  m.AppendByte(in.correctionClass == 2 ? 3 : 1);
  m.AppendFloat(static_cast<float>(in.antennaHeight));
  m.AppendZeros(8);
  m.AppendByte(static_cast<uint8_t>(in.antennaNumber));
  if (multiple) {
    m.AppendByte(static_cast<uint8_t>(in.transmitOffsetMs / 50));
    m.AppendByte(static_cast<uint8_t>(in.baseCount));
    m.AppendByte(static_cast<uint8_t>(in.baseIndex));
  } else {
    m.AppendByte(0);
  }
}

void BuildBasePosition(CCorvaneMessage& m, const CString& name, const CString& description, double latitude,
                       double longitude, double height) {
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  m.SetType(0x42);
  m.AppendByte(1);
  m.AppendByte(29);
  m.AppendNameField(name);
  m.AppendStationField(name, description);
  m.AppendByte(0);
  m.AppendDouble(latitude * kDegrees);
  m.AppendDouble(longitude * kDegrees);
  m.AppendDouble(height);
}

void BuildRoverBaseSelection(CCorvaneMessage& m, int baseIndex, int antennaNumber) {
  m.SetType(0x52);
  m.AppendByte(1);
  m.AppendByte(baseIndex == -1 ? 0 : 6);
  m.AppendByte(0);
  m.AppendByte(2);
  m.AppendByte(1);
  m.AppendByte(static_cast<uint8_t>(antennaNumber));
  m.AppendByte(static_cast<uint8_t>(baseIndex));
  m.AppendByte(0);
}

void BuildCorrectionSource(CCorvaneMessage& m, int sourcePort) {
  m.SetType(0x52);
  for (uint8_t b : {2, 0, 2}) m.AppendByte(b);
  m.AppendByte(static_cast<uint8_t>(sourcePort));
  for (uint8_t b : {0, 0, 0, 1, 0}) m.AppendByte(b);
}

int RtcmRoverCode(int correctionClass) { return correctionClass == 1 ? 4 : correctionClass == 2 ? 5 : 0; }

void BuildRtcmRover(CCorvaneMessage& m, int code) {
  m.SetType(0x4E);
  m.AppendByte(1);
  m.AppendByte(static_cast<uint8_t>(code));
  m.AppendByte(1);
  m.AppendByte(5);
  m.AppendU16(9999);
}

void BuildRtcmRoverSource(CCorvaneMessage& m, int code, int sourcePort) {
  m.SetType(0x4E);
  m.AppendByte(2);
  m.AppendByte(static_cast<uint8_t>(code));
  m.AppendByte(2);
  m.AppendByte(static_cast<uint8_t>(sourcePort));
  m.AppendZeros(5);
}

bool BuildRtcmBase(CCorvaneMessage& m, int format, double height) {
  static const uint8_t kCodes[] = {5, 7, 9, 13};
  if (format < 4 || format > 7) return false;
  m.SetType(0x4E);
  m.AppendByte(0);
  m.AppendByte(kCodes[format - 4]);
  m.AppendU16(29);
  m.AppendZeros(5);
  m.AppendDouble(height);
  m.AppendZeros(2);
  return true;
}

void BuildRecord40File(CCorvaneMessage& m, bool networkSolution) {
  StartFileRecord(m, 40, 6);
  m.AppendU16(networkSolution ? 0 : 5000);
  m.AppendByte(0);
  m.AppendByte(networkSolution ? 0 : 1);
  m.AppendZeros(2);
}

void BuildAutoBaseFile(CCorvaneMessage& m, bool on) {
  StartFileRecord(m, 38, 10);
  m.AppendByte(1);
  m.AppendByte(on ? 1 : 0);
  m.AppendZeros(8);
}

void BuildMotionFile(CCorvaneMessage& m, bool isStatic) {
  StartFileRecord(m, 10, 1);
  m.AppendByte(isStatic ? 1 : 0);
}

// ---- satellite correction services ---------------------------------------------------------------

const char16_t* ArveloSatelliteName(int code) {
  static const char16_t* const kNames[] = {u"AMSC-W", u"AMSC-C", u"AMSC-E", u"AMSAT",
                                           u"AFSAT",  u"EASAT",  u"APSAT",  u"OPTUS"};
  if (code >= 0 && code < static_cast<int>(std::size(kNames))) return kNames[code];
  if (code == 100) return u"CUSTOM";
  if (code == 110) return u"AUTO-SELECT";
  return u"???";
}

int PrecisionReceiverKind(int modelCode) {
  static const struct {
    int model, kind;
  } kKinds[] = {{2, 26},  {3, 30},  {5, 31},  {9, 34},  {10, 38}, {11, 39}, {12, 42},
                {13, 44}, {14, 58}, {15, 59}, {16, 56}, {17, 54}, {18, 55}, {19, 41},
                {20, 50}, {21, 64}, {22, 69}, {23, 72}, {24, 71}, {25, 51}, {26, 107}};
  for (const auto& k : kKinds)
    if (k.model == modelCode) return k.kind;
  return 0;
}

void BuildArveloStatusOutput(CCorvaneMessage& m, int port, int rateCode) {
  FileHeader(m);
  OutputRecord(m, port, rateCode, 1, 39);
}
