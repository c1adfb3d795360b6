// The flat exports: each forwards to an rtk export and passes the fields of its records as
// plain values. Lists come in two steps, a count function that refills the library's list and
// an item function per index; each list kind has its own buffer and lock, so a concurrent
// refill never tears an entry that is being read.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

#include "libs/roverlink/BluetoothStacks.h"
#include "libs/roverlink/CellPhone.h"
#include "libs/roverlink/CorvanePorts.h"
#include "libs/roverlink/NtripConnection.h"
#include "libs/roverlink/RtkBaseRecords.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/export/ExportSupport.h"
#include "libs/roverlink/export/Roverlink.h"

using namespace roverlink;

namespace {

// One cached list together with the lock that guards it. The data starts zeroed, so item calls
// made before the first count call find a count of 0.
template <class T>
struct FlatList {
  // This mutex is not recursive, and the count functions hold it while their rtk export runs.
  // Nothing reached from that export may use the same flat list, or the thread would wait for
  // itself.
  std::mutex lock;
  T data{};
};

// This accessor and those below each hold one list for the whole process, built on first use. A
// list is not tied to a receiver or radio: a count call for a second device replaces the entries
// of the first, and item calls then read the new ones.
FlatList<RTK_BLUETOOTHDEVICES>& ControllerDevices() {
  static FlatList<RTK_BLUETOOTHDEVICES> list;
  return list;
}

// count is kept apart from channels.count: it is the capped limit for the item function, while the
// record keeps the number the rtk export wrote.
struct ChannelList {
  RTK_RADIOCHANNELS channels;
  int count;
};
FlatList<ChannelList>& RadioChannels() {
  static FlatList<ChannelList> list;
  return list;
}

// names has the layout rtkGetRadioBaseModes writes: equal slots in one block, with name i at i *
// kRtkRadioBaseModeCapacity.
struct BaseModeNames {
  char16_t names[kRtkRadioBaseModeSlots * kRtkRadioBaseModeCapacity];
  int count;
};
FlatList<BaseModeNames>& RadioBaseModes() {
  static FlatList<BaseModeNames> list;
  return list;
}

// Devices found by a receiver's scan. They are kept apart from ControllerDevices, so one kind of
// scan leaves the results of the other alone.
FlatList<RTK_BTDEVICELIST>& ReceiverDevices() {
  static FlatList<RTK_BTDEVICELIST> list;
  return list;
}

FlatList<RTK_SATINFO>& Satellites() {
  static FlatList<RTK_SATINFO> list;
  return list;
}

FlatList<RTK_BASELIST>& Bases() {
  static FlatList<RTK_BASELIST> list;
  return list;
}

// The phone settings record of the flat texts.
RTK_PHONESETTINGS PhoneSettings(const char16_t* number, const char16_t* initCommand,
                                const char16_t* autoAnswerCommand, const char16_t* dialCommand, int baudRate) {
  // Starts from zeros, so a field not set below has a defined value. Each text is cut to its field
  // less one unit for the terminator.
  RTK_PHONESETTINGS settings{};
  CopyOut(settings.phoneNumber, kRtkPhoneNumberCapacity, CString(number));
  CopyOut(settings.initCommand, kRtkPhoneCommandCapacity, CString(initCommand));
  CopyOut(settings.autoAnswerCommand, kRtkPhoneCommandCapacity, CString(autoAnswerCommand));
  CopyOut(settings.dialCommand, kRtkPhoneCommandCapacity, CString(dialCommand));
  settings.baudRate = baudRate;
  return settings;
}

RTK_NTRIPSETTINGS NtripSettings(const char16_t* server, int port, const char16_t* user, const char16_t* password,
                                const char16_t* stream) {
  // Shared by the connect and the set export, so both cut texts at the same lengths. A text that
  // is too long is shortened without an error: a field of 64 units would keep 63.
  RTK_NTRIPSETTINGS settings{};
  CopyOut(settings.server, kRtkNtripServerCapacity, CString(server));
  settings.port = port;
  CopyOut(settings.user, kRtkNtripUserCapacity, CString(user));
  CopyOut(settings.password, kRtkNtripPasswordCapacity, CString(password));
  CopyOut(settings.stream, kRtkNtripStreamCapacity, CString(stream));
  return settings;
}

// The fields the position and the status records share, latitude to the GPS week.
template <class Record, class Flat>
void FlattenSolution(const Record& p, Flat* f) {
  // A template because the position and status records are separate types with the same field
  // names. A field added here must exist in RTK_POSITION and RTK_RECEIVERSTATUS and in both flat
  // records.
  f->latitude = p.latitude;
  f->longitude = p.longitude;
  f->height = p.height;
  f->hdop = p.hdop;
  f->vdop = p.vdop;
  f->pdop = p.pdop;
  f->horizontalPrecision = p.horizontalPrecision;
  f->verticalPrecision = p.verticalPrecision;
  f->sigmaNorth = p.sigmaNorth;
  f->sigmaEast = p.sigmaEast;
  f->sigmaUp = p.sigmaUp;
  f->satelliteCount = p.satelliteCount;
  f->satelliteCount2 = p.satelliteCount2;
  f->gpsMilliseconds = p.gpsMilliseconds;
  f->gpsWeek = p.gpsWeek;
}

// Adds the fields that only the position record has. Its text is not part of the flat record;
// CFRtkReturnGpsPosition hands that out through a separate buffer.
void Flatten(const RTK_POSITION& p, RTK_FLATPOSITION* f) {
  FlattenSolution(p, f);
  f->serviceState = p.serviceState;
  f->solutionType = p.solutionType;
  f->spare = p.spare;
  f->speed = p.speed;
  f->operationMode = p.operationMode;
  f->arveloMode = p.arveloMode;
  f->elevationMask = p.elevationMask;
  f->usedSatellites = p.usedSatellites;
}

void Flatten(const RTK_RECEIVERSTATUS& s, RTK_FLATSTATUS* f) {
  FlattenSolution(s, f);
  // The flat record exposes this field under a different name, with the value unchanged.
  f->value104 = s.unused104;
  f->solutionType = s.solutionType;
  f->linkState = s.linkState;
  f->statusValue = s.statusValue;
  f->statusReal = s.statusReal;
  f->statusFlag = s.statusFlag;
  f->interval = s.interval;
  f->statusFlag2 = s.statusFlag2;
}

// A base position carries the position, its height and the elevation mask; the other fields of
// the flat record stay zero.
void Flatten(const RTK_BASEPOSITION& b, RTK_FLATPOSITION* f) {
  *f = RTK_FLATPOSITION{};
  // The record belongs to the caller and may hold an earlier position, so it is cleared before
  // these four fields are set. FlattenSolution does not fit here, as it expects the precision and
  // satellite fields too.
  f->latitude = b.latitude;
  f->longitude = b.longitude;
  f->height = b.height;
  f->elevationMask = b.elevationMask;
}

}  // namespace

// ---- plain forwarders ----
RTK_API void CFRtkInitializeDLL() { rtkInitializeDLL(); }
// From here to the next heading each export passes its arguments and any result through unchanged.
// Null handles, ranges and error values are therefore treated as the rtk export it calls treats
// them.
RTK_API void CFRtkCleanupDLL() { rtkCleanupDLL(); }
RTK_API int CFRtkUseObject(void* object) { return rtkUseObject(object); }
// Despite the plural name, one handle is passed on per call.
RTK_API int CFRtkUnUseObjects(void* object) { return rtkUnUseObject(object); }
RTK_API void* CFRtkGetDeviceConnection(void* device) { return rtkGetDeviceConnection(device); }
RTK_API int CFRtkDoesReceiverSupportOption(RTK_HRECEIVER receiver, int option) {
  return rtkDoesReceiverSupportOption(receiver, option);
}
RTK_API int CFRtkReceiverHasNewBaseInfo(RTK_HRECEIVER receiver) { return rtkReceiverHasNewBaseInfo(receiver); }
RTK_API int CFRtkOpenConnection(void* connection) { return rtkOpenConnection(connection); }
RTK_API int CFRtkCloseConnection(void* connection) { return rtkCloseConnection(connection); }
RTK_API int CFRtkPauseDataStream(void* connection) { return rtkPauseDataStream(connection); }
RTK_API int CFRtkResumeDataStream(void* connection) { return rtkResumeDataStream(connection); }
RTK_API int CFRtkEndNonRadioConnection(void* connection) { return rtkEndNonRadioConnection(connection); }
RTK_API int CFRtkSetCorrectionsType(void* connection, int format) { return rtkSetCorrectionsType(connection, format); }
RTK_API int CFRtkGetCorrectionsType(void* connection) { return rtkGetCorrectionsType(connection); }
RTK_API int CFRtkIsRTCMDGPS(void* connection) { return rtkIsRTCMDGPS(connection); }
RTK_API int CFRtkSetRoverIncomingCorrectionStream(RTK_HRECEIVER receiver, void* connection) {
  return rtkSetRoverIncomingCorrectionStream(receiver, connection);
}
RTK_API int CFRtkGetRoverIncomingCorrectionStream(RTK_HRECEIVER receiver, void** connection) {
  return rtkGetRoverIncomingCorrectionStream(receiver, connection);
}
RTK_API int CFRtkSetBaseOutgoingCorrectionStream(RTK_HRECEIVER receiver, void* connection, int format) {
  return rtkSetBaseOutgoingCorrectionStream(receiver, connection, format);
}
RTK_API void* CFRtkConnectToRadio(void* connection, int generic, int brenlow) {
  return rtkConnectToRadio(connection, generic, brenlow);
}
RTK_API int CFRtkSetCurrentRadioNetworkNumber(void* radio, int number) {
  return rtkSetCurrentRadioNetworkNumber(radio, number);
}
RTK_API int CFRtkGetCurrentRadioNetworkNumber(void* radio, int* number) {
  return rtkGetCurrentRadioNetworkNumber(radio, number);
}
RTK_API int CFRtkSetCurrentRadioChannel(void* radio, int channel) { return rtkSetCurrentRadioChannel(radio, channel); }
RTK_API int CFRtkGetCurrentRadioChannel(void* radio, int* channel, int* frequency) {
  return rtkGetCurrentRadioChannel(radio, channel, frequency);
}
RTK_API int CFRtkGetCurrentRadioBaseMode(void* radio, int* mode) { return rtkGetCurrentRadioBaseMode(radio, mode); }
RTK_API int CFRtkSetCurrentRadioBaseMode(void* radio, int mode) { return rtkSetCurrentRadioBaseMode(radio, mode); }
RTK_API int CFRtkCorvaneRadioCanTransmit(void* radio) { return rtkCorvaneRadioCanTransmit(radio); }
// There is no size argument: the buffer must hold kRtkRadioNameCapacity units, the bound that
// rtkGetCorvaneRadioVersion copies to.
RTK_API int CFRtkGetCorvaneRadioVersion(void* radio, char16_t* version) {
  return rtkGetCorvaneRadioVersion(radio, version);
}
RTK_API int CFRtkSetPhoneToAutoAnswer(void* phone) { return rtkSetPhoneToAutoAnswer(phone); }
RTK_API int CFRtkIsPhoneInCommandMode(void* phone) { return rtkIsPhoneInCommandMode(phone); }
RTK_API int CFRtkIsPhoneConnected(void* phone) { return rtkIsPhoneConnected(phone); }
RTK_API int CFRtkSetPhoneToCommandMode(void* phone) { return rtkSetPhoneToCommandMode(phone); }
RTK_API int CFRtkIsBTSupportedByController() { return rtkIsBTSupportedByController(); }
RTK_API int CFRtkIsBTEnabledOnController() { return rtkIsBTEnabledOnController(); }
RTK_API int CFRtkEnableBTOnController(int on) { return rtkEnableBTOnController(on); }
RTK_API int CFRtkCorvaneHasInternalRadio(RTK_HRECEIVER receiver) { return rtkCorvaneHasInternalRadio(receiver); }
RTK_API int CFRtkGetReceiverMode(RTK_HRECEIVER receiver) { return rtkGetReceiverMode(receiver); }
RTK_API int CFRtkSupportsGlonass(RTK_HRECEIVER receiver) { return rtkSupportsGlonass(receiver); }
RTK_API int CFRtkStopAsyncUpdate(RTK_HRECEIVER receiver) { return rtkStopAsyncUpdate(receiver); }
RTK_API int CFRtkIsAsyncUpdateRunning(RTK_HRECEIVER receiver) { return rtkIsAsyncUpdateRunning(receiver); }
// Here the names on the two sides differ by more than the prefix: this one calls
// rtkGetReceiverModel. In the same way CFRtkGetLastReceiverError calls rtkGetLastError and
// CFRtkGetRtcmAge calls rtkGetRtkRtcmAge.
RTK_API int CFRtkCorvaneGetReceiverModel(RTK_HRECEIVER receiver) { return rtkGetReceiverModel(receiver); }
RTK_API int CFRtkGetLastReceiverError(RTK_HRECEIVER receiver) { return rtkGetLastError(receiver); }
RTK_API int CFRtkGetLastConnectionError(void* connection) { return rtkGetLastConnectionError(connection); }
RTK_API int CFRtkSetShouldBeRoving(RTK_HRECEIVER receiver, int flag) { return rtkSetShouldBeRoving(receiver, flag); }
RTK_API int CFRtkTurnOffOutputOnAllPorts(RTK_HRECEIVER receiver) { return rtkTurnOffOutputOnAllPorts(receiver); }
RTK_API int CFRtkTurnOffCMRInputOnAllPorts(RTK_HRECEIVER receiver) { return rtkTurnOffCMRInputOnAllPorts(receiver); }
RTK_API int CFRtkTurnOffRTCMInputOnAllPorts(RTK_HRECEIVER receiver) { return rtkTurnOffRTCMInputOnAllPorts(receiver); }
RTK_API int CFRtkPowerOffReceiver(RTK_HRECEIVER receiver) { return rtkPowerOffReceiver(receiver); }
RTK_API int CFRtkGetRtcmAge(RTK_HRECEIVER receiver, double* age) { return rtkGetRtkRtcmAge(receiver, age); }
RTK_API int CFRtkEnableGlonassSvs(RTK_HRECEIVER receiver, int on) { return rtkEnableGlonassSvs(receiver, on); }
RTK_API int CFRtkSetReceiverRadioPortBaudRate(RTK_HRECEIVER receiver, void* connection, int baudRate) {
  return rtkSetReceiverRadioPortBaudRate(receiver, connection, baudRate);
}
// In this export and the next, keepRegistration comes before the receiver, in the order of the rtk
// exports.
RTK_API void* CFRtkReceiverConnectToBtDevice(int keepRegistration, RTK_HRECEIVER receiver, const uint8_t* address,
                                             const char16_t* passkey) {
  return rtkReceiverConnectToBtDevice(keepRegistration, receiver, address, passkey);
}
RTK_API void* CFRtkCheckReceiverConnectedBTPortsForRadio(int keepRegistration, RTK_HRECEIVER receiver) {
  return rtkCheckReceiverConnectedBTPortsForRadio(keepRegistration, receiver);
}
RTK_API int CFRtkSetBrenlowRadioMode(void* radio, int flag, int x, int y) {
  return rtkSetBrenlowRadioMode(radio, flag, x, y);
}
RTK_API int CFRtkSetBrenlowSensitivity(void* radio, int value, int save) {
  return rtkSetBrenlowSensitivity(radio, value, save);
}

// ---- forwarders that fix or convert arguments ----
RTK_API RTK_HRECEIVER CFRtkConnectToReceiver(void* connection) {
  // The flat caller supplies only the connection; the two zeros and the null are fixed. Code that
  // needs other values has to call rtkConnectToReceiver itself.
  return rtkConnectToReceiver(0, 0, connection, nullptr);
}

// The second argument is fixed at 7 for flat callers; another value can be given only through
// rtkStartAsyncUpdate.
RTK_API int CFRtkStartAsyncUpdate(RTK_HRECEIVER receiver) { return rtkStartAsyncUpdate(receiver, 7); }

// Passes a null cancel argument, so a flat caller hands over nothing through which the dialling
// could be cancelled.
RTK_API int CFRtkDialPhone(void* phone, int* callStatus) { return rtkDialPhone(phone, nullptr, callStatus); }

// The flag starts at 0, so detection does not begin from a value left in *found, as it can in
// rtkIsStreamingCorrections. *found is written only on success, while the rtk export also writes
// it after a detection that failed.
RTK_API int CFRtkIsStreamCorrections(void* connection, int* found) {
  int flag = 0;
  const int result = rtkIsStreamingCorrections(connection, &flag, nullptr);
  if (result != 0 && found != nullptr) *found = flag;
  return result;
}

// The four reals come by pointer and are dereferenced here for a call that takes them by value.
// All four must be present: a single null gives 0 before the connection handle is looked at.
RTK_API int CFRtkInitializeNonRadioConnection(void* connection, const double* latitude, const double* longitude,
                                              const double* height, const double* hdop, int satellites, int retry) {
  if (latitude == nullptr || longitude == nullptr || height == nullptr || hdop == nullptr) return 0;
  return rtkInitializeNonRadioConnection(connection, *latitude, *longitude, *height, *hdop, satellites, retry);
}

RTK_API void* CFRtkCreateComConnection(int port, int baudRate, int parity) {
  RTK_COMSETTINGS settings{};
  settings.port = port;
  settings.baudRate = baudRate;
  settings.parity = parity;
  // Flat callers cannot ask for NMEA: this 0 becomes a cleared UsingNMEA setting in
  // rtkCreateComConnection.
  settings.usingNmea = 0;
  return rtkCreateComConnection(&settings);
}

RTK_API void* CFRtkConnectToPhone(void* connection, const char16_t* number, const char16_t* initCommand,
                                  const char16_t* autoAnswerCommand, const char16_t* dialCommand, int baudRate) {
  const RTK_PHONESETTINGS settings = PhoneSettings(number, initCommand, autoAnswerCommand, dialCommand, baudRate);
  return rtkConnectToPhone(connection, &settings);
}

// Unpacks the record into the caller's variables. There are no size arguments, so number must hold
// kRtkPhoneNumberCapacity units and each command buffer kRtkPhoneCommandCapacity. Null outputs are
// skipped, which lets a caller ask for some of the fields, and nothing is written on failure.
RTK_API int CFRtkGetPhoneSettings(void* phone, char16_t* number, char16_t* initCommand, char16_t* autoAnswerCommand,
                                  char16_t* dialCommand, int* baudRate) {
  RTK_PHONESETTINGS settings{};
  if (!rtkGetPhoneSettings(phone, &settings)) return 0;
  // The form of CopyOut that takes a field size stops reading at the end of the record's field,
  // even when the text fills it without a terminator.
  CopyOut(number, kRtkPhoneNumberCapacity, settings.phoneNumber, kRtkPhoneNumberCapacity);
  CopyOut(initCommand, kRtkPhoneCommandCapacity, settings.initCommand, kRtkPhoneCommandCapacity);
  CopyOut(autoAnswerCommand, kRtkPhoneCommandCapacity, settings.autoAnswerCommand, kRtkPhoneCommandCapacity);
  CopyOut(dialCommand, kRtkPhoneCommandCapacity, settings.dialCommand, kRtkPhoneCommandCapacity);
  if (baudRate != nullptr) *baudRate = settings.baudRate;
  return 1;
}

// Sends the record as a whole. To change one field, a caller reads all five with
// CFRtkGetPhoneSettings and passes the other four back.
RTK_API int CFRtkSetPhoneSettings(void* phone, const char16_t* number, const char16_t* initCommand,
                                  const char16_t* autoAnswerCommand, const char16_t* dialCommand, int baudRate) {
  const RTK_PHONESETTINGS settings = PhoneSettings(number, initCommand, autoAnswerCommand, dialCommand, baudRate);
  return rtkSetPhoneSettings(phone, &settings);
}

RTK_API int CFRtkGetPhoneStatus(void* phone, int* status) { return rtkGetPhoneStatus(phone, status); }

RTK_API void* CFRtkConnectToNtripServer(const char16_t* server, int port, const char16_t* user, const char16_t* password,
                                        const char16_t* stream) {
  const RTK_NTRIPSETTINGS settings = NtripSettings(server, port, user, password, stream);
  return rtkConnectToNtripServer(&settings);
}

// Follows the pattern of CFRtkGetPhoneSettings: null outputs are skipped, and on failure all of
// them stay untouched. Each text buffer must hold the capacity named in its CopyOut call.
RTK_API int CFRtkGetNtripSettings(void* connection, char16_t* server, int* port, char16_t* user, char16_t* password,
                                  char16_t* stream) {
  RTK_NTRIPSETTINGS settings{};
  if (!rtkGetNtripSettings(connection, &settings)) return 0;
  CopyOut(server, kRtkNtripServerCapacity, settings.server, kRtkNtripServerCapacity);
  if (port != nullptr) *port = settings.port;
  CopyOut(user, kRtkNtripUserCapacity, settings.user, kRtkNtripUserCapacity);
  CopyOut(password, kRtkNtripPasswordCapacity, settings.password, kRtkNtripPasswordCapacity);
  CopyOut(stream, kRtkNtripStreamCapacity, settings.stream, kRtkNtripStreamCapacity);
  return 1;
}

// Replaces all five values together; there is no mark for leaving one as it is.
RTK_API int CFRtkSetNtripSettings(void* connection, const char16_t* server, int port, const char16_t* user,
                                  const char16_t* password, const char16_t* stream) {
  const RTK_NTRIPSETTINGS settings = NtripSettings(server, port, user, password, stream);
  return rtkSetNtripSettings(connection, &settings);
}

RTK_API int CFRtkGetNtripStreamCount(void* connection, int* count) { return rtkGetNtripStreamCount(connection, count); }
// The name buffer must hold kRtkNtripStreamCapacity units, the bound used by
// rtkGetNtripStreamName.
RTK_API int CFRtkGetNtripStreamName(void* connection, int index, char16_t* name) {
  return rtkGetNtripStreamName(connection, index, name);
}

// The three outputs are filled from a single status call, and each may be null. On failure they
// keep the caller's values.
RTK_API int CFRtkGetConnectionStatus(void* connection, int* open, int* paused, int* bytesRead) {
  RTK_CONNECTIONSTATUS status{};
  if (!rtkGetConnectionStatus(connection, &status)) return 0;
  if (open != nullptr) *open = status.open;
  if (paused != nullptr) *paused = status.paused;
  if (bytesRead != nullptr) *bytesRead = status.bytesRead;
  return 1;
}

// The three texts share one capacity, so each buffer that is not null must hold
// kRtkReceiverInfoCapacity units.
RTK_API int CFRtkGetReceiverInfo(RTK_HRECEIVER receiver, char16_t* serialNumber, char16_t* firmware,
                                 char16_t* modelName) {
  RTK_RECEIVERINFO info{};
  if (!rtkGetReceiverInfo(receiver, &info)) return 0;
  CopyOut(serialNumber, kRtkReceiverInfoCapacity, info.serialNumber, kRtkReceiverInfoCapacity);
  CopyOut(firmware, kRtkReceiverInfoCapacity, info.firmware, kRtkReceiverInfoCapacity);
  CopyOut(modelName, kRtkReceiverInfoCapacity, info.modelName, kRtkReceiverInfoCapacity);
  return 1;
}

// A bad handle returns 0 and leaves the outputs untouched, because the clearing done by
// rtkGetRadioInfo reaches only the local record. A result of 1 does not mean that the make is
// known: both make flags can be 0.
RTK_API int CFRtkGetRadioInfo(void* radio, int* corvaneRadio, int* internalRadio, int* secondFlag, int* modelCode,
                              int* brenlowRadio, char16_t* name) {
  RTK_RADIOINFO info{};
  if (!rtkGetRadioInfo(radio, &info)) return 0;
  if (corvaneRadio != nullptr) *corvaneRadio = info.corvaneRadio;
  if (internalRadio != nullptr) *internalRadio = info.internalRadio;
  if (secondFlag != nullptr) *secondFlag = info.secondFlag;
  if (modelCode != nullptr) *modelCode = info.modelCode;
  if (brenlowRadio != nullptr) *brenlowRadio = info.brenlowRadio;
  CopyOut(name, kRtkRadioNameCapacity, info.name, kRtkRadioNameCapacity);
  return 1;
}

// position is required, while text may be null. The reading goes into a local record first, so a
// failed call leaves the caller's position as it was.
RTK_API int CFRtkReturnGpsPosition(RTK_HRECEIVER receiver, RTK_FLATPOSITION* position, char16_t* text) {
  if (position == nullptr) return 0;
  RTK_POSITION record{};
  if (!rtkReturnGpsPosition(receiver, &record)) return 0;
  Flatten(record, position);
  // The record's field and the caller's buffer have separate sizes: kRtkPositionTextLength bounds
  // the read and kRtkPositionTextCapacity bounds the write.
  CopyOut(text, kRtkPositionTextCapacity, record.text, kRtkPositionTextLength);
  return 1;
}

RTK_API int CFRtkReturnReceiverStatus(RTK_HRECEIVER receiver, RTK_FLATSTATUS* status) {
  if (status == nullptr) return 0;
  RTK_RECEIVERSTATUS record{};
  if (!rtkReturnReceiverStatus(receiver, &record)) return 0;
  Flatten(record, status);
  return 1;
}

// A result of 1 means that the query succeeded, not that a base is known; *valid tells that. When
// it is 0, base and name keep whatever the caller had in them, so valid must be read first.
RTK_API int CFRtkCorvaneGetBaseInfoFromRover(RTK_HRECEIVER receiver, int* valid, RTK_FLATBASE* base, char16_t* name) {
  RTK_BASEINFO info{};
  if (!rtkCorvaneGetBaseInfoFromRover(receiver, &info)) return 0;
  if (valid != nullptr) *valid = info.valid;
  if (info.valid != 0) {
    if (base != nullptr) {
      base->latitude = info.latitude;
      base->longitude = info.longitude;
      base->height = info.height;
      base->flags = info.flags;
    }
    CopyOut(name, kRtkBaseNameCapacity, info.name, kRtkBaseNameCapacity);
  }
  return 1;
}

// Finds the antenna by name and splits the record: the numbers go to the flat record and the
// method name to its own buffer of kRtkMethodNameCapacity units. Either output may be null.
RTK_API int CFRtkGetAntennaParameters(RTK_HRECEIVER receiver, const char16_t* antennaName, char16_t* methodName,
                                      RTK_FLATANTENNA* antenna) {
  RTK_ANTENNA record{};
  if (!rtkFindAntennaFromName(receiver, antennaName, &record)) return 0;
  if (antenna != nullptr) {
    antenna->antennaType = record.antennaType;
    antenna->methodIndex = record.methodIndex;
    antenna->flag = record.flag;
    antenna->measuredHeight = record.measuredHeight;
    antenna->horizontalOffset = record.horizontalOffset;
    antenna->verticalOffset = record.verticalOffset;
    antenna->listedType = record.listedType;
    antenna->mountOffset = record.mountOffset;
    antenna->heightError = record.heightError;
  }
  CopyOut(methodName, kRtkMethodNameCapacity, record.methodName, kRtkMethodNameCapacity);
  return 1;
}

RTK_API int CFRtkReceiverSetBase(RTK_HRECEIVER receiver, const double* position, const char16_t* stationName,
                                 const char16_t* description, const char16_t* antennaName) {
  // position points to three doubles in a row: latitude, longitude, height.
  if (position == nullptr) return 0;
  RTK_BASESETUP base{};
  // The look-up writes straight into the set-up record and comes before the mode change, so an
  // antenna that cannot be found ends the call with the receiver's mode not yet touched.
  if (!rtkFindAntennaFromName(receiver, antennaName, &base.antenna)) return 0;
  // std::size takes the length in units from the array field itself, so the cut follows the record
  // if the field changes size.
  CopyOut(base.name, static_cast<int>(std::size(base.name)), CString(stationName));
  CopyOut(base.description, static_cast<int>(std::size(base.description)), CString(description));
  base.latitude = position[0];
  base.longitude = position[1];
  base.height = position[2];
  return rtkReceiverSetBaseMode(receiver, &base);
}

// Only looks the antenna up: the flat family has no rover set-up of its own.
RTK_API int CFRtkReceiverSetRover(RTK_HRECEIVER receiver, int, const char16_t* antennaName) {
  // Only the result of the look-up matters; the record is there because the call needs a place to
  // write and is dropped on return.
  RTK_ANTENNA record{};
  return rtkFindAntennaFromName(receiver, antennaName, &record);
}

// Two steps that must both succeed: the name is resolved to an antenna record, which the position
// call then takes along with samples. A null position only drops the output; the sampling call is
// still made.
RTK_API int CFRtkReceiverGetAutoPosForBase(RTK_HRECEIVER receiver, int samples, const char16_t* antennaName,
                                           RTK_FLATPOSITION* position) {
  RTK_ANTENNA antenna{};
  if (!rtkFindAntennaFromName(receiver, antennaName, &antenna)) return 0;
  RTK_BASEPOSITION record{};
  if (!rtkReceiverGetAutoPosForBase(receiver, samples, &antenna, &record)) return 0;
  if (position != nullptr) Flatten(record, position);
  return 1;
}

RTK_API int CFRtkGetBasePosFromRover(RTK_HRECEIVER receiver, RTK_FLATPOSITION* position, char16_t* name,
                                     char16_t* description) {
  RTK_BASEPOSITION record{};
  // name and description go straight to the rtk export, so its rules for buffer size and null
  // apply. Only the position passes through a local record.
  if (!rtkGetBasePositionFromRoverNoUI(receiver, &record, name, description)) return 0;
  if (position != nullptr) Flatten(record, position);
  return 1;
}

// ---- two-step lists ----
RTK_API int CFRtkScanForBluetoothDevices(int* count, void* cancel) {
  // count is required here, unlike in the receiver's scan below. It is set to 0 before the work
  // starts, so a failed scan leaves 0 in it.
  if (count == nullptr) return 0;
  *count = 0;
  auto& list = ControllerDevices();
  // Held for the whole scan, because the scan writes directly into the shared list. Item calls
  // from other threads wait until it has ended.
  std::lock_guard<std::mutex> guard(list.lock);
  // Wipes the previous results first, so devices from an earlier scan cannot be read after a
  // failed one.
  std::memset(&list.data, 0, sizeof(list.data));
  if (!rtkScanForBluetoothDevices(&list.data, cancel)) return 0;
  *count = list.data.count;
  return 1;
}

// An index outside the list is not reported as an error: the result is 1 with a zero address and
// an empty name. Callers must go by the count. The receiver's item function returns 0 in the same
// case.
RTK_API int CFRtkScanForBluetoothDevicesItem(int index, int* addressLow, int* addressHigh, char16_t* name) {
  if (addressLow == nullptr || addressHigh == nullptr || name == nullptr) return 0;
  auto& list = ControllerDevices();
  std::lock_guard<std::mutex> guard(list.lock);
  // The count is stored just as the scan set it, so the size of the array has to be tested here as
  // well.
  if (index < 0 || index >= list.data.count || index >= kRtkMaxBluetoothDevices) {
    *addressLow = 0;
    *addressHigh = 0;
    name[0] = u'\0';
    return 1;
  }
  // The 64-bit address leaves as two 32-bit halves: 0x001122334455 gives a low half of 0x22334455
  // and a high half of 0x0011. A low half with its top bit set arrives as a negative int, so it
  // must go through an unsigned 32-bit type before the halves are joined.
  const auto& device = list.data.devices[index];
  *addressLow = static_cast<int>(static_cast<uint32_t>(device.address));
  *addressHigh = static_cast<int>(static_cast<uint32_t>(device.address >> 32));
  // The stored name and the caller's buffer have separate sizes, so the read and the write are
  // bounded separately.
  CopyOut(name, kRtkBluetoothNameCapacity, device.name, kRtkBluetoothNameField);
  return 1;
}

// Scans into a local record and stores it only on success. A failed scan thus keeps the earlier
// list readable and leaves *count as it was, unlike CFRtkScanForBluetoothDevices.
RTK_API int CFRtkReceiverScanForBtDevices(RTK_HRECEIVER receiver, int* count, void* argument) {
  auto& list = ReceiverDevices();
  std::lock_guard<std::mutex> guard(list.lock);
  RTK_BTDEVICELIST fresh{};
  if (!rtkReceiverScanForBtDevices(receiver, &fresh, argument)) return 0;
  // Bounds the count before it becomes the item function's limit: -1 turns into 0, and anything
  // above kMaxDevices into kMaxDevices. The item function relies on this and makes no test of the
  // array size.
  fresh.count = std::clamp(fresh.count, 0, RTK_BTDEVICELIST::kMaxDevices);
  list.data = fresh;
  if (count != nullptr) *count = fresh.count;
  return 1;
}

RTK_API int CFRtkReceiverScanForBtDevicesItem(int index, int* addressLow, int* addressHigh, char16_t* name) {
  if (addressLow == nullptr || addressHigh == nullptr || name == nullptr) return 0;
  auto& list = ReceiverDevices();
  std::lock_guard<std::mutex> guard(list.lock);
  // An index outside the list gives 0 and leaves the outputs as they were.
  if (index < 0 || index >= list.data.count) return 0;
  // This record already holds the address in two halves, so no shifting is needed, unlike in the
  // controller's list.
  const auto& device = list.data.devices[index];
  *addressLow = static_cast<int>(device.addressLow);
  *addressHigh = device.addressHigh;
  CopyOut(name, kRtkBluetoothNameCapacity, device.name, kRtkBluetoothNameCapacity);
  return 1;
}

// count may be null but current may not: rtkGetRadioChannels refuses a null current, and the call
// then fails with an empty list.
RTK_API int CFRtkGetRadioChannelCount(void* radio, int* count, int* current) {
  if (count != nullptr) *count = 0;
  auto& list = RadioChannels();
  std::lock_guard<std::mutex> guard(list.lock);
  // Emptied before the refill, so after a failure the item function rejects each index even if old
  // channels are still in the array.
  list.data.count = 0;
  if (!rtkGetRadioChannels(radio, &list.data.channels, current)) return 0;
  // Caps the item function's limit at 100: a record that reports 120 channels would be listed as
  // 100.
  list.data.count = std::min(list.data.channels.count, 100);
  if (count != nullptr) *count = list.data.count;
  return 1;
}

// Takes no radio handle and reads the channels fetched last. index is the position in the list,
// counted from 0; the channel's own number comes back in number.
RTK_API int CFRtkGetRadioChannelInfo(int index, int* number, int* frequency, int* usable) {
  auto& list = RadioChannels();
  std::lock_guard<std::mutex> guard(list.lock);
  if (index < 0 || index >= list.data.count) return 0;
  const auto& channel = list.data.channels.channels[index];
  if (number != nullptr) *number = channel.number;
  if (frequency != nullptr) *frequency = channel.frequency;
  if (usable != nullptr) *usable = channel.usable;
  return 1;
}

RTK_API int CFRtkGetRadioBaseModesCount(void* radio, int* count) {
  if (count != nullptr) *count = 0;
  auto& list = RadioBaseModes();
  std::lock_guard<std::mutex> guard(list.lock);
  // Clears the names and the count together. The count stays 0 until the export has succeeded, so
  // a failure leaves an empty list.
  std::memset(&list.data, 0, sizeof(list.data));
  int n = 0;
  if (!rtkGetRadioBaseModes(radio, list.data.names, &n)) return 0;
  // rtkGetRadioBaseModes has already limited n to the slots in the block, so it can serve as the
  // index limit without another cap.
  list.data.count = n;
  if (count != nullptr) *count = n;
  return 1;
}

RTK_API int CFRtkGetRadioBaseModeInfo(int index, char16_t* name) {
  auto& list = RadioBaseModes();
  std::lock_guard<std::mutex> guard(list.lock);
  if (index < 0 || index >= list.data.count || name == nullptr) return 0;
  // Finds the slot by the same arithmetic that wrote it, and the capacity as field size keeps the
  // read within that slot.
  CopyOut(name, kRtkRadioBaseModeCapacity, list.data.names + index * kRtkRadioBaseModeCapacity,
          kRtkRadioBaseModeCapacity);
  return 1;
}

// Fills a local record and stores it only on success, so a failed call keeps the previous
// satellites readable and leaves the outputs alone.
RTK_API int CFRtkReturnSatInfo(RTK_HRECEIVER receiver, int* count, int* usedCount, int* usedRtkCount) {
  auto& list = Satellites();
  std::lock_guard<std::mutex> guard(list.lock);
  RTK_SATINFO fresh{};
  if (!rtkReturnSatInfo(receiver, &fresh)) return 0;
  // Only count is bounded, because it limits the index in the item function. usedCount and
  // usedRtkCount are handed out as reported and index nothing here.
  fresh.count = std::clamp(fresh.count, 0, kRtkMaxSatellites);
  list.data = fresh;
  if (count != nullptr) *count = fresh.count;
  if (usedCount != nullptr) *usedCount = fresh.usedCount;
  if (usedRtkCount != nullptr) *usedRtkCount = fresh.usedRtkCount;
  return 1;
}

// The first argument plays no part in the look-up: entries come from the last successful
// CFRtkReturnSatInfo, whichever receiver that was for.
RTK_API int CFRtkReturnSatInfoItem(void*, int index, RTK_FLATSATELLITE* entry) {
  auto& list = Satellites();
  std::lock_guard<std::mutex> guard(list.lock);
  if (index < 0 || index >= list.data.count || entry == nullptr) return 0;
  // This reference points into the shared list and holds steady only under the guard, so the
  // fields are copied out before the function returns.
  const RTK_SATENTRY& s = list.data.entries[index];
  entry->prn = s.prn;
  entry->azimuth = s.azimuth;
  entry->elevation = s.elevation;
  entry->snr = s.snr;
  entry->used = s.used;
  entry->usedRtk = s.usedRtk;
  entry->present = s.present;
  return 1;
}

// On failure this list is emptied and *count is 0, so old bases cannot be read afterwards. The
// satellite list, by contrast, keeps its earlier entries.
RTK_API int CFRtkGetMultipleBaseList(RTK_HRECEIVER receiver, int* count, int* second) {
  if (count != nullptr) *count = 0;
  auto& list = Bases();
  std::lock_guard<std::mutex> guard(list.lock);
  RTK_BASELIST fresh{};
  if (!rtkGetMultipleBaseList(receiver, &fresh)) {
    list.data.count = 0;
    return 0;
  }
  // Keeps the count within 0 to 10 before it is stored as the item function's only upper limit: a
  // reported 12 becomes 10. count2 is handed out as it came.
  fresh.count = std::clamp(fresh.count, 0, 10);
  list.data = fresh;
  if (count != nullptr) *count = fresh.count;
  if (second != nullptr) *second = fresh.count2;
  return 1;
}

// Reads the list of the last CFRtkGetMultipleBaseList call. Each output may be null, and an index
// outside the list gives 0 with nothing written.
RTK_API int CFRtkGetMultipleBaseListItem(int index, int* identifier, int* second, int* value) {
  auto& list = Bases();
  std::lock_guard<std::mutex> guard(list.lock);
  if (index < 0 || index >= list.data.count) return 0;
  const auto& entry = list.data.entries[index];
  if (identifier != nullptr) *identifier = entry.identifier;
  if (second != nullptr) *second = entry.second;
  if (value != nullptr) *value = entry.value;
  return 1;
}
