#pragma once
// A request or reply of the receiver's binary packet protocol. The packet is kept without the
// link's STX and ETX: byte 0 status, byte 1 type, byte 2 data length, data from byte 3, then
// the checksum. Requests are built in place and the reply overwrites them; decoders read the
// reply in place and never beyond its data length (a field the reply does not hold fails the
// decode with kMsgBadReply).
//
// Each request comes as Build... (the packet only) and a sending form that exchanges it.

#include <cstdint>

#include "platform/core/CString.h"

class CRs232Device;
struct RTK_SATINFO;
struct RTK_RECEIVERSTATUS;
struct RTK_BASELIST;

// Error values of a message.
enum : int32_t {
  kMsgNoReply = 1,
  kMsgBadReply = 7,
  kMsgEnableRefused = 13,
  kMsgDisableRefused = 14,
};

constexpr int kModelCount = 27;        // model codes 0..26 of the table
constexpr int kUnknownModel = 27;
constexpr uint32_t kMsgTimeoutMs = 3000;

// The table name of a model code (8 characters, space padded), or "Unknown Model".
const char16_t* ModelName(int code);
// The model code of an 8-character name compared exactly, or -1.
int ModelCodeFromName(const CString& name);

// The position-and-status reply (0x31), decoded.
struct CorvanePositionReply {
  double latitude = 0;   // radians
  double longitude = 0;  // radians
  double height = 0;     // metres, ellipsoidal
  bool earthCentred = false;
  double x = 0, y = 0, z = 0;  // the reply's reals when earthCentred
  uint32_t gpsMilliseconds = 0;
  int16_t gpsWeek = 0;
  double pdop = 0, hdop = 0, vdop = 0;
  double horizontalPrecision = 0;
  double verticalPrecision = 0;
  double correctionAge = 0;  // seconds; 0 without a solution
  int32_t solutionType = 0;
  int32_t usedSatellites = 0;  // list entries matched in the caller's satellite list
  bool roving = false;         // status byte bit 3
};

// The mode query with sub-code 3, decoded.
struct CorvaneModeTests {
  bool testA = false;         // data 2 & 0x0C
  bool baseInfo = false;      // data 2 bit 5 and data 4 bit 3
  bool testC = false;         // data 3 bit 5
  int32_t satelliteCount = 0; // data 6
};

// The base-station reply (0x35) heard by a rover.
struct CorvaneBaseReply {
  uint8_t flags = 0;
  CString code;  // 8 characters, trimmed
  CString name;  // 50 characters (or the station field's 16), trimmed
  double x = 0, y = 0, z = 0;
  double latitude = 0, longitude = 0, height = 0;
  double antennaHeight = 0;
  bool hasType = false;  // the type byte lies within the reply
  uint8_t type = 0;
};

// The base-station record reply (0x44).
struct CorvaneBaseRecord {
  CString name;
  double latitude = 0, longitude = 0;  // radians
  double height = 0;
};

// Parameters of the satellite correction service (Arvelo sub-command 0).
struct CorvaneArveloParams {
  uint8_t p = 0;
  uint8_t q = 0;
  uint32_t value32 = 0;
  uint16_t value16 = 0;
};

// A position of the correction service: three reals and three values, held as u, v, w
// (the wire carries v, u, w).
struct CorvaneArveloPosition {
  double x = 0, y = 0, z = 0;
  int32_t u = 0, v = 0, w = 0;
  bool valid = false;
};

// The engine status record of the correction service (sub-command 6).
struct CorvaneArveloEngine {
  bool running = false;
  uint8_t b2 = 0;
  uint16_t w3 = 0;
  uint8_t b5 = 0, b6 = 0;
  uint16_t w7 = 0;
  uint8_t b9 = 0, b10 = 0, b11 = 0;
  float f12 = 0, f16 = 0;
  uint8_t b20 = 0, b21 = 0;
  bool flag22 = false, flag23 = false;
  uint8_t b24 = 0;
  bool valid = false;
};

// A device address and name of the receiver's Bluetooth.
struct CorvaneBtDevice {
  uint8_t address[6] = {};
  uint8_t extra = 0;
  CString name;  // at most 40 characters
};

// Port settings text of a 0x6E reply.
struct CorvanePortSettings {
  int port = 0;  // the number plus 1
  int baudRate = 0;
  int parity = 0;  // 0 N, 1 O, 2 E
  bool flowControl = false;
};

class CCorvaneMessage {
 public:
  explicit CCorvaneMessage(CRs232Device* link);

  // ---- building ----
  void SetType(uint8_t type);
  uint8_t Type() const { return packet[1]; }
  void AppendByte(uint8_t byte);
  void AppendBytes(const void* bytes, int count);  // count taken modulo 256
  void AppendZeros(int count);
  void AppendSpaces(int count);
  void AppendText(const CString& text);  // one low byte per character
  // The text cut to `width` characters, padded with spaces to `width`.
  void AppendField(const CString& text, int width);
  void AppendU16(uint16_t value);
  void AppendU32(uint32_t value);
  void AppendFloat(float value);
  void AppendDouble(double value);
  // The text cut to `maximum` characters with every character that is neither a letter, a
  // digit nor '_' replaced by '_'.
  static CString CleanText(const CString& text, int maximum);
  // A name cleaned to 8 characters in a field of 8.
  void AppendNameField(const CString& name);
  // "@A", first cleaned to 16 in a field of 20, "B", second cleaned to 16 in 16, "DKC@", spaces
  // up to 50 bytes.
  void AppendStationField(const CString& first, const CString& second);
  // Sets status 0, the length byte and the checksum after the data.
  void Finish();

  // ---- sending ----
  bool Send();                                          // waits for the acknowledgement
  bool SendNoWait();
  bool Request(uint8_t replyType, uint32_t timeoutMs = kMsgTimeoutMs);

  // ---- reading the reply ----
  int DataLength() const { return packet[2]; }
  const uint8_t* Data() const { return packet + 3; }
  uint8_t* Data() { return packet + 3; }
  uint8_t Status() const { return packet[0]; }
  // True when the reply's data holds `width` bytes at `offset`.
  bool Holds(int offset, int width) const { return offset >= 0 && width >= 0 && offset + width <= DataLength(); }
  // Bounded reads: false (and kMsgBadReply) when the field lies beyond the data.
  bool ReadU8(int offset, uint8_t* value);
  bool ReadU16(int offset, uint16_t* value);
  bool ReadU32(int offset, uint32_t* value);
  bool ReadFloat(int offset, float* value);
  bool ReadDouble(int offset, double* value);
  // The byte, 0 when the reply does not hold it.
  uint8_t ByteOr0(int offset) const { return Holds(offset, 1) ? Data()[offset] : 0; }
  // The characters of the held part of data [offset, offset + count).
  CString TextAt(int offset, int count) const;
  // All the reply's data as text.
  CString DataText() const { return TextAt(0, DataLength()); }

  // ---- identity (0x06 -> 0x07) ----
  // On success the model code is in `extra` (-1 and failure when the name matches no model).
  bool QueryIdentity();
  int32_t ModelCode() const;
  CString FirmwareText() const;
  int FirmwareNumber() const;
  // Data 0-7 for models 0, 1, 4 and unknown ones, else data 45-54; empty when not held.
  CString SerialNumber() const;

  // ---- position and status (0x30 -> 0x31) ----
  void BuildPositionRequest(uint8_t selector = 2);
  bool RequestPosition(uint8_t selector = 2);
  bool PositionValid() const { return extra[0] != 0; }
  // Fills `out`; marks the used satellites of `satellites` (may be null).
  bool DecodePosition(CorvanePositionReply* out, RTK_SATINFO* satellites);

  // ---- status (0x08 -> 0x09) ----
  void BuildStatusRequest();
  bool RequestStatus();
  bool IsRoving() const { return (Status() & 0x08) != 0; }
  // satelliteCount, statusValue and statusReal.
  bool DecodeStatus(RTK_RECEIVERSTATUS* status);

  // ---- mode query (0x32 -> 0x33) ----
  void BuildModeQuery(uint8_t subCode);
  bool RequestMode(uint8_t subCode);
  bool DecodeBaseModeActive(bool* active);      // sub-code 2
  bool DecodeModeTests(CorvaneModeTests* tests);  // sub-code 3
  bool DecodeBaseList(RTK_BASELIST* list);       // sub-code 8

  // ---- base station (0x34 -> 0x35) and base record (0x43 -> 0x44) ----
  void BuildBaseStationRequest();
  bool RequestBaseStation();
  bool DecodeBaseStation(CorvaneBaseReply* base);
  void BuildBaseRecordRequest();
  bool RequestBaseRecord();
  bool DecodeBaseRecord(CorvaneBaseRecord* base);

  // ---- satellites (0x16 -> 0x17) ----
  void BuildSatelliteRequest(bool binary);
  bool RequestSatellites(bool binary);
  // At most 50 entries are filled; further satellites are dropped.
  bool DecodeSatellites(RTK_SATINFO* list);

  // ---- satellite enable states (0x54 -> 0x55) ----
  bool RequestEnableStates(bool option);
  bool IsSvEnabled(int satellite) const;
  bool EnableSv(int satellite, bool option);
  bool DisableSv(int satellite, bool option);
  void EnableAllSv(bool option);
  void EnableGlonassSvs(bool option);
  void DisableGlonassSvs(bool option);

  // ---- single requests ----
  bool RequestGpsUtcOffset();                       // 0x14 -> 0x15
  bool DecodeGpsUtcOffset(int* seconds);
  bool RequestPanelImage();                         // 0x82 -> 0x82
  bool DecodePanelImage(uint8_t image[160], uint8_t* status);
  void BuildRecordRead(uint8_t record);             // 0x65 -> 0x64
  bool RequestRecord(uint8_t record);
  bool DecodeAutoBaseFlag(bool* on);                // record 38
  bool DecodeRecord23(uint8_t bytes[4]);            // record 23
  void BuildPrecisionThresholds(uint8_t selector, double horizontal, double vertical);  // 0x71
  bool SendPrecisionThresholds(uint8_t selector, double horizontal, double vertical);

  // ---- radio commands through the receiver (0x77) ----
  void BuildRadio(uint8_t sub, const uint8_t* args = nullptr, int count = 0);
  // Exchanges a radio command and checks the echo (0x50 for 0x30); a 0xA1 refusal of 0x28 is
  // traced. Error 7 on a wrong echo.
  bool RequestRadio(uint8_t sub, const uint8_t* args = nullptr, int count = 0, uint32_t timeoutMs = kMsgTimeoutMs);
  bool SendRadioNoWait(uint8_t sub);
  bool DecodeRadioChannel(int* current, uint32_t* frequency, int* count, int* usable);  // 0x0D
  bool DecodeRadioFrequency(uint32_t* frequency, int* usable);                         // 0x0F
  bool DecodeRadioValue(int* value);                                                   // 0x26, 0x35
  bool DecodeRadioCanTransmit(bool* can);                                               // 0x2E
  bool DecodeRadioBaseModes(bool modes[7]);                                             // 0x2E
  bool DecodeRadioMode(int* mode, int* value);                                          // 0x28
  bool DecodeRadioIdentification(CString* text);                                       // 0x30
  bool DecodeRadioVersion(CString* text);                                               // 0x30
  bool RequestRadioPortSettings();                                                       // 0x6F -> 0x6E
  // The settings text; `withPort` reads the driver's form (port number and flow letter).
  bool DecodePortSettings(CorvanePortSettings* settings, bool withPort);

  // ---- SBAS (0xA3) ----
  bool SwitchSbas(bool on);
  bool QuerySbas(int* state);
  bool SelectSbasSatellite(uint8_t prn);

  // ---- satellite correction service (0xAD) ----
  bool RequestArveloParams(CorvaneArveloParams* params);
  void BuildArveloSwitch(bool on, const CorvaneArveloParams& params);
  bool SwitchArvelo(bool on);  // asks the parameters first
  bool RequestArveloState(int* state);  // sub-command 4
  bool DecodeArveloEngineState(bool* running, int* value, int* v3, int* v4);
  bool RequestArveloEngine(CorvaneArveloEngine* engine);  // 6
  void BuildArveloPosition(uint8_t sub, const CorvaneArveloPosition& position);  // 10, 12
  bool SendArveloPosition(uint8_t sub, const CorvaneArveloPosition& position);
  bool SendArveloSwitch(uint8_t sub, bool on);  // 14, 16
  bool RequestArveloLastPosition(CorvaneArveloPosition* position);  // 22
  bool RequestArveloFlags(bool* first, bool* second);  // 26

  // ---- the receiver's Bluetooth (0xA4) ----
  bool BtScan(uint8_t port, uint8_t seconds, int* count);
  bool BtDevice(uint8_t index, CorvaneBtDevice* device);
  bool BtConnect(uint8_t channel, const uint8_t address[6], int* port);
  bool BtDisconnect(uint8_t port);
  bool BtPorts(uint8_t* ports, int capacity, int* count);
  bool BtPortCheck(uint8_t port, bool check);
  bool BtSendText(const CString& text);
  bool BtPair(const uint8_t address[6], uint8_t* result);
  bool BtClearRegistration();
  bool BtRegister(uint8_t port, uint8_t channel, const uint8_t address[6]);
  bool BtConnected(uint8_t port, CorvaneBtDevice* device);

  // ---- the receiver's modem (0xAB, 0xC5) ----
  bool ModemSetText(uint8_t sub, const CString& text);  // 0x04, 0x08, 0x0A
  bool ModemStartSession();
  bool ModemStopSession();
  bool ModemSessionState(int* state);
  bool ModemSetValue16(int value);                      // 0x16
  bool ModemSetCaster(const CString& host, uint16_t port, const CString& a, const CString& b, const CString& c);
  bool ModemNtripClient(bool start);
  bool ModemStreamName(uint16_t index, CString* name);
  bool ModemStreamCount(int* count);
  bool ModemCasterPort(uint8_t entry, int* port);
  bool ModemCasterKind(uint8_t entry, uint8_t kind);    // 0x72
  bool ModemCasterEntry(uint8_t entry, const CString& text);
  bool ModemStatus(uint8_t status[5]);                  // 0xC5 [0]
  bool ModemLinkThreshold(int* value);                  // 0xC5 [3]
  bool ModemSignal(int* value);                         // 0xC5 [6]

  // ---- pass-through (0x85) ----
  void BuildPassThrough(uint8_t from, uint8_t to, uint8_t action, const uint8_t* payload = nullptr, int count = 0);

  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  uint8_t packet[512];
  int32_t error = kMsgNoReply;
  CRs232Device* link;
  uint8_t length = 0;
  uint8_t extra[4] = {};

 private:
  bool Fail();  // error 7, false
  bool CheckRadioEcho(uint8_t sub);
  bool ExchangeBt(uint8_t answer, uint32_t timeoutMs);
  bool ExchangeEcho(uint8_t type, uint8_t sub);
};

// The options request and reply of one page (0x4A -> 0x4B).
class COptionsBaseMsg {
 public:
  explicit COptionsBaseMsg(CRs232Device* link) : message(link) {}
  virtual ~COptionsBaseMsg() = default;
  // Sends the request for this class's page; the valid flag tells whether it succeeded.
  virtual bool Request() = 0;

  bool IsOptionsReply() const { return message.Type() == 0x4B; }
  // Byte k of the reply data, 0 when the reply is not an options reply or does not hold it.
  uint8_t Byte(int k) const { return IsOptionsReply() ? message.ByteOr0(k) : 0; }
  bool Bit(int k, int bit) const { return valid && ((Byte(k) >> bit) & 1) != 0; }
  bool Holds(int k) const { return IsOptionsReply() && message.Holds(k, 1); }

  CCorvaneMessage message;
  bool valid = false;

 protected:
  bool RequestPage(uint8_t page);
};

class COptionsMsg : public COptionsBaseMsg {
 public:
  using COptionsBaseMsg::COptionsBaseMsg;
  bool Request() override { return RequestPage(0); }
  // Memory in kilobytes (16-bit at data 29 for models 0 and 1, else 32-bit at 27); 0 when the
  // reply does not hold it.
  uint32_t MemorySize(int model) const;
  int MemoryFree() const { return Byte(31); }
  double MemoryUsedBytes(int model) const;
};

class CExtOptionsPage1Msg : public COptionsBaseMsg {
 public:
  using COptionsBaseMsg::COptionsBaseMsg;
  bool Request() override { return RequestPage(1); }
  bool OptionBit4() const { return IsOptionsReply() && (Byte(28) & 0x10) != 0; }
  bool OptionBit5() const { return IsOptionsReply() && (Byte(28) & 0x20) != 0; }
};

class CExtOptionsPage2Msg : public COptionsBaseMsg {
 public:
  using COptionsBaseMsg::COptionsBaseMsg;
  bool Request() override { return RequestPage(2); }
  // 1..5 from data 43 when data 2 is non-zero, else 0.
  int RateClass() const;
};
