#pragma once
// The exported interface of the receiver library (libroverlink.so): the rtk functions over
// opaque handles and the flat CFRtk functions that pass plain values instead of records.
//
// Handles are object addresses. A function marked "+1" hands the caller one reference, which the
// caller ends with rtkUnUseObject. Texts are UTF-16 and zero-terminated; a text written into a
// caller's buffer is cut to the buffer's capacity given below (the terminator included). Cancel
// events are event handles of the platform core (CreateEvent), or null.

#include <cstddef>
#include <cstdint>

#define RTK_API extern "C" __attribute__((visibility("default")))

using RTK_HRECEIVER = void*;

struct RTK_POSITION;
struct RTK_RECEIVERSTATUS;
struct RTK_SATINFO;
struct RTK_BASELIST;
struct RTK_COMSETTINGS;
struct RTK_CONNECTIONSTATUS;
struct RTK_PHONESETTINGS;
struct RTK_RADIOCHANNELS;
struct RTK_BLUETOOTHDEVICES;
struct RTK_SURVEYINFO;
struct RTK_BTDEVICELIST;
struct RTK_NTRIPSETTINGS;
struct RTK_STREAMINFO;
struct RTK_INTERNETSETTINGS;
struct RTK_NTRIPCASTERSETTINGS;
struct RTK_ZORLSTATUS;
struct RTK_ARVELOSV;

// Capacities (UTF-16 units, terminator included) of the caller's text buffers.
constexpr int kRtkBaseNameCapacity = 100;         // base name of a base heard by a rover
constexpr int kRtkBaseDescriptionCapacity = 100;  // base code of a base heard by a rover
constexpr int kRtkRadioNameCapacity = 100;        // radio name and radio version
constexpr int kRtkReceiverInfoCapacity = 100;     // each text of the receiver information
constexpr int kRtkPositionTextCapacity = 208;     // the position record's text
constexpr int kRtkMethodNameCapacity = 120;       // an antenna's measurement method name
constexpr int kRtkBluetoothNameCapacity = 52;     // a Bluetooth device's name
constexpr int kRtkRadioBaseModeCapacity = 30;     // one slot of the radio base-mode names
constexpr int kRtkRadioBaseModeSlots = 10;
constexpr int kRtkPhoneNumberCapacity = 50;
constexpr int kRtkPhoneCommandCapacity = 200;
constexpr int kRtkNtripServerCapacity = 100;
constexpr int kRtkNtripUserCapacity = 50;
constexpr int kRtkNtripPasswordCapacity = 50;
constexpr int kRtkNtripStreamCapacity = 100;  // also a stream name of the source table

// The antenna record the field program and the library exchange.
struct RTK_ANTENNA {
  char16_t text1[20];
  char16_t text2[50];
  char16_t methodName[120];
  int32_t antennaType;
  int32_t methodIndex;
  int32_t flag;
  double measuredHeight;    // metres; null when unset
  double horizontalOffset;  // of the method (radius from the mark to the antenna axis)
  double verticalOffset;    // of the method
  char16_t characterCode[10];
  int32_t listedType;
  double mountOffset;
  int32_t heightError;      // 16, 18 or 19 after a failed height computation
};
static_assert(offsetof(RTK_ANTENNA, antennaType) == 380 && offsetof(RTK_ANTENNA, measuredHeight) == 392);
static_assert(offsetof(RTK_ANTENNA, characterCode) == 416 && offsetof(RTK_ANTENNA, mountOffset) == 440);
static_assert(sizeof(RTK_ANTENNA) == 456);

// The receiver's information record (rtkGetReceiverInfo copies it whole).
struct RTK_RECEIVERINFO {
  char16_t serialNumber[kRtkReceiverInfoCapacity];
  char16_t firmware[kRtkReceiverInfoCapacity];  // five digits, "00340" for version 3.40
  char16_t modelName[kRtkReceiverInfoCapacity];
};
static_assert(sizeof(RTK_RECEIVERINFO) == 600 && offsetof(RTK_RECEIVERINFO, firmware) == 200);

// The rover set-up (rtkReceiverSetRoverMode, rtkGetSpecifiedBase).
struct RTK_ROVERSETUP {
  RTK_ANTENNA antenna;
  int32_t baseIndex;    // -1 for any base
  int32_t antennaOnly;  // nonzero: only tell the receiver its antenna
};

// The base set-up (rtkReceiverSetBaseMode).
struct RTK_BASESETUP {
  char16_t name[100];
  char16_t description[200];
  double latitude;   // radians
  double longitude;  // radians
  double height;     // metres
  RTK_ANTENNA antenna;
  int32_t transmitOffsetMs;  // 0, 350, 500 or 700
  int32_t baseCount;         // bases sharing the radio channel
  int32_t baseIndex;         // this base among them
  int32_t pellum;            // nonzero: Pellum corrections instead of CMR+
};

// A base position measured or heard (rtkReceiverGetAutoPosForBase,
// rtkGetBasePositionFromRoverNoUI).
struct RTK_BASEPOSITION {
  double latitude;   // radians
  double longitude;  // radians
  double height;     // metres, of the ground mark
  int32_t elevationMask;
  RTK_ANTENNA antenna;
};

// The internet session (rtkStartPPP).
struct RTK_INTERNETSETTINGS {
  char16_t apn[100];
  char16_t user[100];
  char16_t password[100];
  int32_t context;  // sent as at most 2
};
static_assert(sizeof(RTK_INTERNETSETTINGS) == 604);

// A caster connection through which a base sends its corrections (rtkSetNtripCaster).
struct RTK_NTRIPCASTERSETTINGS {
  int32_t keepText;  // nonzero: keep the caster text the receiver has
  int32_t caster;    // 1 to 3
  char16_t text[100];
  int32_t cmrOutput;   // 1 CMR+, 2 Pellum, other none
  int32_t rtcmOutput;  // 1 RTCM 3
};
static_assert(sizeof(RTK_NTRIPCASTERSETTINGS) == 216);

// The modem status (rtkGetZorlStatus): the receiver's five status values in order.
struct RTK_ZORLSTATUS {
  int32_t values[5];
};
static_assert(sizeof(RTK_ZORLSTATUS) == 20);

// A base heard by a rover (rtkCorvaneGetBaseInfoFromRover, in part rtkGetBaseStationInfo).
struct RTK_BASEINFO {
  int32_t valid;
  int32_t cartesian;  // x, y and z hold the base's earth-centred position
  double x, y, z;
  char16_t name[100];
  uint8_t flags;  // the first data byte of the base-information reply
  double latitude;   // radians
  double longitude;  // radians
  double height;     // metres, of the ground mark
  RTK_ANTENNA antenna;
};
// The radio information record (rtkGetRadioInfo).
struct RTK_RADIOINFO {
  int32_t corvaneRadio;   // 1 for the maker's radio
  int32_t internalRadio;  // the maker's radio is the receiver's internal radio
  int32_t secondFlag;
  int32_t modelCode;
  char16_t name[kRtkRadioNameCapacity];
  int32_t brenlowRadio;  // 1 for a Brenlow radio
};
static_assert(sizeof(RTK_RADIOINFO) == 220 && offsetof(RTK_RADIOINFO, name) == 16);
static_assert(offsetof(RTK_RADIOINFO, brenlowRadio) == 216);

// The engine status of the satellite correction service (rtkGetArveloEngineStatus), field by
// field as the receiver reports it; the numbers name the reply's data bytes.
struct RTK_ARVELOENGINE {
  uint8_t engineRunning;  // 1 when the engine runs
  uint8_t value2;         // 3 also when the engine waits for its subscription
  uint16_t value3;
  uint8_t value5, value6;
  uint16_t value7;
  uint8_t value9, value10, value11;
  float single12, single16;
  uint8_t value20, value21;
  uint8_t flag22, flag23;  // 1 or 0
  uint8_t value24;
  uint8_t valid;  // 1 when read
};
static_assert(sizeof(RTK_ARVELOENGINE) == 28);

// The last known position of the satellite correction service (rtkGetArveloLastKnownPosition);
// `valid` stays 0 when the receiver knows none.
struct RTK_ARVELOPOSITION {
  double x, y, z;
  int32_t u, v, w;
  int32_t valid;
};
static_assert(sizeof(RTK_ARVELOPOSITION) == 40);

// The flat position record (CFRtkReturnGpsPosition and the base positions).
struct RTK_FLATPOSITION {
  double latitude, longitude, height;
  double hdop, vdop, pdop;
  double horizontalPrecision, verticalPrecision;
  float sigmaNorth, sigmaEast, sigmaUp;
  int32_t satelliteCount, satelliteCount2;
  int32_t gpsMilliseconds, gpsWeek;
  int32_t serviceState;
  int32_t solutionType;
  int32_t unused100;  // not written
  double spare;
  double speed;
  int32_t operationMode, arveloMode;
  int32_t elevationMask;
  int32_t usedSatellites;
};
static_assert(sizeof(RTK_FLATPOSITION) == 136);

// The flat receiver status (CFRtkReturnReceiverStatus).
struct RTK_FLATSTATUS {
  double latitude, longitude, height;
  double hdop, vdop, pdop;
  double horizontalPrecision, verticalPrecision;
  float sigmaNorth, sigmaEast, sigmaUp;
  int32_t satelliteCount, satelliteCount2;
  int32_t gpsMilliseconds, gpsWeek;
  int32_t value104;  // the status record's word at offset 104
  int32_t solutionType;
  int32_t linkState;
  int32_t statusValue;
  int32_t unused108;
  double statusReal;
  int32_t statusFlag;
  int32_t unused124;
  double interval;
  int32_t statusFlag2;
  int32_t unused140;
};
static_assert(sizeof(RTK_FLATSTATUS) == 144);

// The flat antenna record (CFRtkGetAntennaParameters).
struct RTK_FLATANTENNA {
  int32_t antennaType;
  int32_t methodIndex;
  int32_t flag;
  int32_t unused12;
  double measuredHeight;
  double horizontalOffset;
  double verticalOffset;
  int32_t listedType;
  int32_t unused44;
  double mountOffset;
  int32_t heightError;
  int32_t unused60;
};
static_assert(sizeof(RTK_FLATANTENNA) == 64);

// The flat satellite entry (CFRtkReturnSatInfoItem).
struct RTK_FLATSATELLITE {
  int32_t prn;
  int32_t unused4;
  double azimuth, elevation, snr;
  int32_t used, usedRtk, present;
  int32_t unused44;
};
static_assert(sizeof(RTK_FLATSATELLITE) == 48);

// The flat base record (CFRtkCorvaneGetBaseInfoFromRover).
struct RTK_FLATBASE {
  double latitude, longitude, height;
  int32_t flags;
  int32_t unused28;
};
static_assert(sizeof(RTK_FLATBASE) == 32);

// ---- library ----
RTK_API void rtkInitializeDLL();
RTK_API void rtkCleanupDLL();
RTK_API int rtkProcessDLLMessage(void* message);
RTK_API void rtkProcessDLLIdle();
RTK_API int rtkGetNumBrands();
RTK_API int rtkGetNumModels();
RTK_API int rtkGetWAASMode(int satellite, int* system);
RTK_API void rtkSetElevationMask(int set, int degrees);
RTK_API void rtkForceCloseCom();
RTK_API int rtkUseObject(void* object);
RTK_API int rtkUnUseObject(void* object);
// The host's display of the library's messages to the operator (such as why a receiver was
// refused). Called on the thread of the library call that raised the message, with a text that
// is valid during the call only. Null removes it; every message also goes to the trace.
using RTK_MESSAGECALLBACK = void (*)(const char16_t* text);
RTK_API void rtkSetMessageCallback(RTK_MESSAGECALLBACK callback);

// ---- connections ----
RTK_API void* rtkCreateConnection(RTK_HRECEIVER receiver, const char16_t* settings);
RTK_API void* rtkCreateComConnection(const RTK_COMSETTINGS* settings);
RTK_API void* rtkCreateTcpIpConnection(const char16_t* host, int port);
RTK_API void* rtkCreateBtConnection(const uint64_t* address, int flag);
RTK_API void* rtkConnectToNtripServer(const RTK_NTRIPSETTINGS* settings);
RTK_API int rtkGetNtripSettings(void* connection, RTK_NTRIPSETTINGS* settings);
RTK_API int rtkSetNtripSettings(void* connection, const RTK_NTRIPSETTINGS* settings);
RTK_API int rtkGetNtripStreamCount(void* connection, int* count);
// `name`: kRtkNtripStreamCapacity units.
RTK_API int rtkGetNtripStreamName(void* connection, int index, char16_t* name);
RTK_API int rtkGetNtripStreamInfo(void* connection, const char16_t* name, RTK_STREAMINFO* info);
// 1 when the caster's Basic authorisation can carry the user name and password as typed: no
// character above U+00FF and no ":" in the user name (null texts count as empty).
RTK_API int rtkNtripCredentialsSendable(const char16_t* user, const char16_t* password);
RTK_API int rtkGetConnectionSettings(void* connection, char16_t* buffer, int size);
RTK_API int rtkGetComSettings(void* connection, RTK_COMSETTINGS* settings);
RTK_API int rtkOpenConnection(void* connection);
RTK_API int rtkCloseConnection(void* connection);
RTK_API int rtkIsConnectionOfType(void* connection, int kind);
RTK_API int rtkGetConnectionStatus(void* connection, RTK_CONNECTIONSTATUS* status);
RTK_API int rtkGetLastConnectionError(void* connection);
RTK_API int rtkPauseDataStream(void* connection);
RTK_API int rtkResumeDataStream(void* connection);
RTK_API int rtkSetCorrectionsType(void* connection, int format);
RTK_API int rtkGetCorrectionsType(void* connection);
RTK_API int rtkIsRTCMDGPS(void* connection);
RTK_API int rtkIsStreamingCorrections(void* connection, int* found, void* cancel);
RTK_API int rtkInitializeNonRadioConnection(void* connection, double latitude, double longitude, double height,
                                            double hdop, int satellites, int retry);
RTK_API int rtkEndNonRadioConnection(void* connection);
RTK_API void* rtkGetDeviceConnection(void* device);

// ---- Bluetooth on the controller ----
RTK_API int rtkIsBTSupportedByController();
RTK_API int rtkIsBTEnabledOnController();
RTK_API int rtkEnableBTOnController(int on);
RTK_API int rtkScanForBluetoothDevices(RTK_BLUETOOTHDEVICES* devices, void* cancel);
RTK_API int rtkConnectToBtDevice(void* connection);

// ---- receivers ----
RTK_API RTK_HRECEIVER rtkConnectToReceiver(int brand, int type, void* connection, void* cancel);
RTK_API int rtkGetReceiverModel(RTK_HRECEIVER receiver);
RTK_API int rtkGetReceiverInfo(RTK_HRECEIVER receiver, RTK_RECEIVERINFO* info);
RTK_API int rtkDoesReceiverSupportOption(RTK_HRECEIVER receiver, int option);
RTK_API int rtkIsManualEntryMode(RTK_HRECEIVER receiver);
RTK_API int rtkSupportsRtkBaseMode(RTK_HRECEIVER receiver);
RTK_API int rtkGetLastError(RTK_HRECEIVER receiver);
RTK_API void rtkGetAntennaParameters(RTK_HRECEIVER receiver, RTK_ANTENNA* antenna);
RTK_API int rtkFindAntennaFromName(RTK_HRECEIVER receiver, const char16_t* name, RTK_ANTENNA* antenna);
RTK_API int rtkSetRoverAntenna(RTK_HRECEIVER receiver, const RTK_ANTENNA* antenna);
RTK_API int rtkSetReceiverAntenna(RTK_HRECEIVER receiver, const RTK_ANTENNA* antenna);
RTK_API int rtkReceiverSetBaseMode(RTK_HRECEIVER receiver, const RTK_BASESETUP* base);
RTK_API int rtkReceiverSetRoverMode(RTK_HRECEIVER receiver, const RTK_ROVERSETUP* rover);
RTK_API int rtkReceiverGetAutoPosForBase(RTK_HRECEIVER receiver, int samples, RTK_ANTENNA* antenna,
                                         RTK_BASEPOSITION* position);
// `name`: kRtkBaseNameCapacity units; `description`: kRtkBaseDescriptionCapacity units.
RTK_API int rtkGetBasePositionFromRoverNoUI(RTK_HRECEIVER receiver, RTK_BASEPOSITION* position, char16_t* name,
                                            char16_t* description);
RTK_API int rtkCorvaneGetBaseInfoFromRover(RTK_HRECEIVER receiver, RTK_BASEINFO* info);
RTK_API int rtkGetReceiverMode(RTK_HRECEIVER receiver);
RTK_API int rtkReturnGpsPosition(RTK_HRECEIVER receiver, RTK_POSITION* position);
RTK_API int rtkReturnReceiverStatus(RTK_HRECEIVER receiver, RTK_RECEIVERSTATUS* status);
RTK_API int rtkReturnSatInfo(RTK_HRECEIVER receiver, RTK_SATINFO* satellites);
RTK_API int rtkEnableAllSv(RTK_HRECEIVER receiver);
RTK_API int rtkEnableSv(RTK_HRECEIVER receiver, int satellite);
RTK_API int rtkDisableSv(RTK_HRECEIVER receiver, int satellite);
RTK_API int rtkSupportsGlonass(RTK_HRECEIVER receiver);
RTK_API int rtkEnableGlonassSvs(RTK_HRECEIVER receiver, int on);
RTK_API int rtkAreGlonassSvsEnabled(RTK_HRECEIVER receiver);
RTK_API int rtkTrackingGlonass(RTK_HRECEIVER receiver, int on);
RTK_API int rtkChangeElevationMask(RTK_HRECEIVER receiver, int degrees);
RTK_API int rtkCheckValidSiteId(RTK_HRECEIVER receiver, const char16_t* text);
RTK_API int rtkCheckValidDescription(RTK_HRECEIVER receiver, const char16_t* text);
RTK_API int rtkIsAsyncUpdateRunning(RTK_HRECEIVER receiver);
RTK_API int rtkStartAsyncUpdate(RTK_HRECEIVER receiver, int flags);
RTK_API int rtkStopAsyncUpdate(RTK_HRECEIVER receiver);
RTK_API void rtkPauseStatusThread(RTK_HRECEIVER receiver);
RTK_API void rtkResumeStatusThread(RTK_HRECEIVER receiver);
RTK_API int rtkCorvaneHasInternalRadio(RTK_HRECEIVER receiver);
RTK_API int rtkGetPositionDataRate(RTK_HRECEIVER receiver, int* periodMs);
RTK_API int rtkStartStaticMode(RTK_HRECEIVER receiver);
RTK_API int rtkStartRovingMode(RTK_HRECEIVER receiver);
RTK_API int rtkReceiverHasNewBaseInfo(RTK_HRECEIVER receiver);
// Tells the receiver whether it should rove; nothing is sent. While set, a receiver found
// reporting a static solution by the background updates is switched back to roving.
RTK_API int rtkSetShouldBeRoving(RTK_HRECEIVER receiver, int flag);
// The rover's base selection again with the antenna of `rover` and any base.
RTK_API int rtkRestartRoverRtkEngine(RTK_HRECEIVER receiver, const RTK_ROVERSETUP* rover);
RTK_API int rtkSetReceiverMotion(RTK_HRECEIVER receiver, int moving);
RTK_API int rtkSetRTCMDGPSRover(RTK_HRECEIVER receiver);
RTK_API int rtkGetRtkRtcmAge(RTK_HRECEIVER receiver, double* age);
RTK_API int rtkHasVersion3Firmware(RTK_HRECEIVER receiver);
RTK_API int rtkSetAutoBaseFlag(RTK_HRECEIVER receiver, int flag);
RTK_API int rtkGetAutoBaseFlag(RTK_HRECEIVER receiver, int* flag);
RTK_API int rtkGetBaseStationInfo(RTK_HRECEIVER receiver, RTK_BASEINFO* info);
RTK_API int rtkGetMultipleBaseList(RTK_HRECEIVER receiver, RTK_BASELIST* list);
RTK_API int rtkGetSpecifiedBase(RTK_HRECEIVER receiver, const RTK_ROVERSETUP* rover, int index);
RTK_API int rtkStartSurvey(RTK_HRECEIVER receiver, const RTK_SURVEYINFO* survey);
RTK_API int rtkEndSurvey(RTK_HRECEIVER receiver);
RTK_API int rtkPowerOffReceiver(RTK_HRECEIVER receiver);
RTK_API int rtkCorvaneGetSoftPanelImage(RTK_HRECEIVER receiver, uint8_t* image, uint8_t* status);
RTK_API int rtkCorvaneSendSoftPanelButtonPress(RTK_HRECEIVER receiver, int key);
RTK_API void rtkSetReceiverOutputTo1Hz(RTK_HRECEIVER receiver);
RTK_API void rtkRestoreReceiverOutputRate(RTK_HRECEIVER receiver);
RTK_API int rtkSupportsWAAS(RTK_HRECEIVER receiver);
RTK_API int rtkSupportsArvelo(RTK_HRECEIVER receiver);
// SBAS and the satellite correction service.
RTK_API int rtkEnableWAAS(RTK_HRECEIVER receiver, int on);
RTK_API int rtkIsWAASEnabled(RTK_HRECEIVER receiver);
RTK_API int rtkGetArveloSv(RTK_HRECEIVER receiver, RTK_ARVELOSV* record);
RTK_API int rtkSetArveloDatumOffset(RTK_HRECEIVER receiver, double x, double y, double z, double u, double v,
                                    double w);
RTK_API int rtkEnableArvelo(RTK_HRECEIVER receiver, int on);
RTK_API int rtkIsArveloEnabled(RTK_HRECEIVER receiver);
RTK_API int rtkSetArveloSeedingPosition(RTK_HRECEIVER receiver, double x, double y, double z, double u, double v,
                                        double w);
RTK_API int rtkSetArveloAutoSeeding(RTK_HRECEIVER receiver, int on);
RTK_API int rtkSetArveloDynamicSeeding(RTK_HRECEIVER receiver, int on);
RTK_API int rtkSetReceiverPrecisionThresholds(RTK_HRECEIVER receiver, double horizontal, double vertical);
RTK_API int rtkStartArveloWDRP(RTK_HRECEIVER receiver);
RTK_API int rtkGetArveloEngineStatus(RTK_HRECEIVER receiver, RTK_ARVELOENGINE* engine);
RTK_API int rtkGetArveloLastKnownPosition(RTK_HRECEIVER receiver, RTK_ARVELOPOSITION* position);
// Option tests of the receiver.
RTK_API int rtkSupportsDGPSInput(RTK_HRECEIVER receiver);
RTK_API int rtkSupportsRTCMInput(RTK_HRECEIVER receiver);
RTK_API int rtkNoStaticCMROutputEnabled(RTK_HRECEIVER receiver);
// The receiver's percentage of free memory; `usedBytes` receives the memory in use.
RTK_API int rtkGetMemoryUsed(RTK_HRECEIVER receiver, int64_t* usedBytes);
RTK_API int rtkIsUsingNMEA(RTK_HRECEIVER receiver);
RTK_API int rtkIsUsingGGK(RTK_HRECEIVER receiver);
RTK_API int rtkHasGGAGGK(RTK_HRECEIVER receiver);
RTK_API int rtkIsReceivingNMEAData(RTK_HRECEIVER receiver, int timeoutMs, void* cancel);
RTK_API int rtkTurnOffOutputOnAllPorts(RTK_HRECEIVER receiver);
RTK_API int rtkTurnOffCMRInputOnAllPorts(RTK_HRECEIVER receiver);
RTK_API int rtkTurnOffRTCMInputOnAllPorts(RTK_HRECEIVER receiver);
// The receiver's ports: `mode` 3 asks for the port of a phone; `port` receives the port number.
RTK_API void* rtkGetFirstReceiverConnection(RTK_HRECEIVER receiver, int mode, int* port);
RTK_API void* rtkGetNextReceiverConnection(RTK_HRECEIVER receiver, int* port);
RTK_API void* rtkGetInternalRadio(RTK_HRECEIVER receiver);
// `connection`: a connection through a port of the receiver.
RTK_API int rtkSetReceiverRadioPortBaudRate(RTK_HRECEIVER receiver, void* connection, int baudRate);
RTK_API int rtkReceiverScanForBtDevices(RTK_HRECEIVER receiver, RTK_BTDEVICELIST* devices, void* argument);
// `address`: the device's six address bytes; `passkey`: its passkey text.
RTK_API void* rtkReceiverConnectToBtDevice(int keepRegistration, RTK_HRECEIVER receiver, const uint8_t* address,
                                           const char16_t* passkey);
RTK_API void* rtkCheckReceiverConnectedBTPortsForRadio(int keepRegistration, RTK_HRECEIVER receiver);
// The receiver's internet client.
RTK_API int rtkStartPPP(RTK_HRECEIVER receiver, const RTK_INTERNETSETTINGS* settings);
RTK_API int rtkStopPPP(RTK_HRECEIVER receiver);
RTK_API int rtkStartNtripClient(RTK_HRECEIVER receiver, const RTK_NTRIPSETTINGS* settings, int settingsOnly);
RTK_API int rtkStopNtripClient(RTK_HRECEIVER receiver);
RTK_API int rtkSetNtripCaster(RTK_HRECEIVER receiver, const RTK_NTRIPCASTERSETTINGS* settings);
RTK_API int rtkGetZorlStatus(RTK_HRECEIVER receiver, RTK_ZORLSTATUS* status);
RTK_API int rtkGetZorlLinkQualityThreshold(RTK_HRECEIVER receiver, int* value);
RTK_API int rtkGetZorlRSSI(RTK_HRECEIVER receiver, int* value);
RTK_API int rtkGetZorlNtripStreamCount(RTK_HRECEIVER receiver, int* count);
// `name`: kRtkNtripStreamCapacity units.
RTK_API int rtkGetZorlNtripStreamName(RTK_HRECEIVER receiver, int index, char16_t* name, RTK_STREAMINFO* info);
RTK_API int rtkGetZorlNtripCasterPort(RTK_HRECEIVER receiver, int caster, int* port);
// With a null receiver: the library's own watch of a correction connection.
RTK_API int rtkSetRoverIncomingCorrectionStream(RTK_HRECEIVER receiver, void* connection);
RTK_API int rtkGetRoverIncomingCorrectionStream(RTK_HRECEIVER receiver, void** connection);
RTK_API int rtkSetBaseOutgoingCorrectionStream(RTK_HRECEIVER receiver, void* connection, int format);

// ---- radios ----
RTK_API void* rtkConnectToRadio(void* connection, int generic, int brenlow);
RTK_API int rtkGetRadioInfo(void* radio, RTK_RADIOINFO* info);
RTK_API int rtkGetRadioChannels(void* radio, RTK_RADIOCHANNELS* channels, int* current);
RTK_API int rtkSetCurrentRadioChannel(void* radio, int channel);
RTK_API int rtkGetCurrentRadioChannel(void* radio, int* channel, int* frequency);
RTK_API int rtkSetCurrentRadioNetworkNumber(void* radio, int number);
RTK_API int rtkGetCurrentRadioNetworkNumber(void* radio, int* number);
RTK_API int rtkGetCurrentRadioBaseMode(void* radio, int* mode);
RTK_API int rtkSetCurrentRadioBaseMode(void* radio, int mode);
// `names`: kRtkRadioBaseModeSlots slots of kRtkRadioBaseModeCapacity units.
RTK_API int rtkGetRadioBaseModes(void* radio, char16_t* names, int* count);
RTK_API int rtkSetRadioMode(void* radio, int transmit, int mode);
RTK_API int rtkCorvaneRadioCanTransmit(void* radio);
// `version`: kRtkRadioNameCapacity units.
RTK_API int rtkGetCorvaneRadioVersion(void* radio, char16_t* version);
RTK_API int rtkSetBrenlowRadioMode(void* radio, int flag, int x, int y);
RTK_API int rtkSetBrenlowSensitivity(void* radio, int value, int save);

// ---- phones ----
RTK_API void* rtkConnectToPhone(void* connection, const RTK_PHONESETTINGS* settings);
RTK_API int rtkGetPhoneSettings(void* phone, RTK_PHONESETTINGS* settings);
RTK_API int rtkSetPhoneSettings(void* phone, const RTK_PHONESETTINGS* settings);
RTK_API int rtkDialPhone(void* phone, void* cancel, int* callStatus);
RTK_API int rtkHangUpPhone(void* phone);
RTK_API int rtkSetPhoneToAutoAnswer(void* phone);
RTK_API int rtkIsPhoneConnected(void* phone);
RTK_API int rtkIsPhoneInCommandMode(void* phone);
RTK_API int rtkSetPhoneToCommandMode(void* phone);
RTK_API int rtkSetPhoneToOnlineMode(void* phone);
RTK_API int rtkGetPhoneStatus(void* phone, int* status);

// ---- the flat family ----
RTK_API void CFRtkInitializeDLL();
RTK_API void CFRtkCleanupDLL();
RTK_API int CFRtkUseObject(void* object);
RTK_API int CFRtkUnUseObjects(void* object);
RTK_API void* CFRtkGetDeviceConnection(void* device);
RTK_API int CFRtkDoesReceiverSupportOption(RTK_HRECEIVER receiver, int option);
RTK_API int CFRtkReceiverHasNewBaseInfo(RTK_HRECEIVER receiver);
RTK_API int CFRtkOpenConnection(void* connection);
RTK_API int CFRtkCloseConnection(void* connection);
RTK_API int CFRtkPauseDataStream(void* connection);
RTK_API int CFRtkResumeDataStream(void* connection);
RTK_API int CFRtkEndNonRadioConnection(void* connection);
RTK_API int CFRtkSetCorrectionsType(void* connection, int format);
RTK_API int CFRtkGetCorrectionsType(void* connection);
RTK_API int CFRtkIsRTCMDGPS(void* connection);
RTK_API int CFRtkSetRoverIncomingCorrectionStream(RTK_HRECEIVER receiver, void* connection);
RTK_API int CFRtkGetRoverIncomingCorrectionStream(RTK_HRECEIVER receiver, void** connection);
RTK_API int CFRtkSetBaseOutgoingCorrectionStream(RTK_HRECEIVER receiver, void* connection, int format);
RTK_API void* CFRtkConnectToRadio(void* connection, int generic, int brenlow);
RTK_API int CFRtkSetCurrentRadioNetworkNumber(void* radio, int number);
RTK_API int CFRtkGetCurrentRadioNetworkNumber(void* radio, int* number);
RTK_API int CFRtkSetCurrentRadioChannel(void* radio, int channel);
RTK_API int CFRtkGetCurrentRadioChannel(void* radio, int* channel, int* frequency);
RTK_API int CFRtkGetCurrentRadioBaseMode(void* radio, int* mode);
RTK_API int CFRtkSetCurrentRadioBaseMode(void* radio, int mode);
RTK_API int CFRtkCorvaneRadioCanTransmit(void* radio);
RTK_API int CFRtkGetCorvaneRadioVersion(void* radio, char16_t* version);
RTK_API int CFRtkSetPhoneToAutoAnswer(void* phone);
RTK_API int CFRtkIsPhoneInCommandMode(void* phone);
RTK_API int CFRtkIsPhoneConnected(void* phone);
RTK_API int CFRtkSetPhoneToCommandMode(void* phone);
RTK_API int CFRtkIsBTSupportedByController();
RTK_API int CFRtkIsBTEnabledOnController();
RTK_API int CFRtkEnableBTOnController(int on);
RTK_API int CFRtkCorvaneHasInternalRadio(RTK_HRECEIVER receiver);
RTK_API int CFRtkGetReceiverMode(RTK_HRECEIVER receiver);
RTK_API int CFRtkSupportsGlonass(RTK_HRECEIVER receiver);
RTK_API int CFRtkStopAsyncUpdate(RTK_HRECEIVER receiver);
RTK_API int CFRtkIsAsyncUpdateRunning(RTK_HRECEIVER receiver);
RTK_API int CFRtkCorvaneGetReceiverModel(RTK_HRECEIVER receiver);
RTK_API int CFRtkGetLastReceiverError(RTK_HRECEIVER receiver);
RTK_API int CFRtkGetLastConnectionError(void* connection);
RTK_API int CFRtkSetShouldBeRoving(RTK_HRECEIVER receiver, int flag);
RTK_API int CFRtkTurnOffOutputOnAllPorts(RTK_HRECEIVER receiver);
RTK_API int CFRtkTurnOffCMRInputOnAllPorts(RTK_HRECEIVER receiver);
RTK_API int CFRtkTurnOffRTCMInputOnAllPorts(RTK_HRECEIVER receiver);
RTK_API int CFRtkPowerOffReceiver(RTK_HRECEIVER receiver);
RTK_API int CFRtkGetRtcmAge(RTK_HRECEIVER receiver, double* age);
RTK_API int CFRtkEnableGlonassSvs(RTK_HRECEIVER receiver, int on);
RTK_API int CFRtkSetReceiverRadioPortBaudRate(RTK_HRECEIVER receiver, void* connection, int baudRate);
RTK_API void* CFRtkReceiverConnectToBtDevice(int keepRegistration, RTK_HRECEIVER receiver, const uint8_t* address,
                                             const char16_t* passkey);
RTK_API void* CFRtkCheckReceiverConnectedBTPortsForRadio(int keepRegistration, RTK_HRECEIVER receiver);
RTK_API int CFRtkSetBrenlowRadioMode(void* radio, int flag, int x, int y);
RTK_API int CFRtkSetBrenlowSensitivity(void* radio, int value, int save);

RTK_API RTK_HRECEIVER CFRtkConnectToReceiver(void* connection);
RTK_API int CFRtkStartAsyncUpdate(RTK_HRECEIVER receiver);
RTK_API int CFRtkDialPhone(void* phone, int* callStatus);
RTK_API int CFRtkIsStreamCorrections(void* connection, int* found);
RTK_API int CFRtkInitializeNonRadioConnection(void* connection, const double* latitude, const double* longitude,
                                              const double* height, const double* hdop, int satellites, int retry);
RTK_API void* CFRtkCreateComConnection(int port, int baudRate, int parity);
RTK_API void* CFRtkConnectToPhone(void* connection, const char16_t* number, const char16_t* initCommand,
                                  const char16_t* autoAnswerCommand, const char16_t* dialCommand, int baudRate);
// Buffers: kRtkPhoneNumberCapacity units for the number, kRtkPhoneCommandCapacity for the commands.
RTK_API int CFRtkGetPhoneSettings(void* phone, char16_t* number, char16_t* initCommand, char16_t* autoAnswerCommand,
                                  char16_t* dialCommand, int* baudRate);
RTK_API int CFRtkSetPhoneSettings(void* phone, const char16_t* number, const char16_t* initCommand,
                                  const char16_t* autoAnswerCommand, const char16_t* dialCommand, int baudRate);
RTK_API int CFRtkGetPhoneStatus(void* phone, int* status);
RTK_API void* CFRtkConnectToNtripServer(const char16_t* server, int port, const char16_t* user, const char16_t* password,
                                        const char16_t* stream);
// Buffers of kRtkNtripServerCapacity, kRtkNtripUserCapacity, kRtkNtripPasswordCapacity and
// kRtkNtripStreamCapacity units.
RTK_API int CFRtkGetNtripSettings(void* connection, char16_t* server, int* port, char16_t* user, char16_t* password,
                                  char16_t* stream);
RTK_API int CFRtkSetNtripSettings(void* connection, const char16_t* server, int port, const char16_t* user,
                                  const char16_t* password, const char16_t* stream);
RTK_API int CFRtkGetNtripStreamCount(void* connection, int* count);
RTK_API int CFRtkGetNtripStreamName(void* connection, int index, char16_t* name);
RTK_API int CFRtkGetConnectionStatus(void* connection, int* open, int* paused, int* bytesRead);
// Buffers of kRtkReceiverInfoCapacity units.
RTK_API int CFRtkGetReceiverInfo(RTK_HRECEIVER receiver, char16_t* serialNumber, char16_t* firmware,
                                 char16_t* modelName);
// `name`: kRtkRadioNameCapacity units.
RTK_API int CFRtkGetRadioInfo(void* radio, int* corvaneRadio, int* internalRadio, int* secondFlag, int* modelCode,
                              int* brenlowRadio, char16_t* name);
// `text`: kRtkPositionTextCapacity units.
RTK_API int CFRtkReturnGpsPosition(RTK_HRECEIVER receiver, RTK_FLATPOSITION* position, char16_t* text);
RTK_API int CFRtkReturnReceiverStatus(RTK_HRECEIVER receiver, RTK_FLATSTATUS* status);
// `name`: kRtkBaseNameCapacity units.
RTK_API int CFRtkCorvaneGetBaseInfoFromRover(RTK_HRECEIVER receiver, int* valid, RTK_FLATBASE* base, char16_t* name);
// `methodName`: kRtkMethodNameCapacity units.
RTK_API int CFRtkGetAntennaParameters(RTK_HRECEIVER receiver, const char16_t* antennaName, char16_t* methodName,
                                      RTK_FLATANTENNA* antenna);
RTK_API int CFRtkReceiverSetBase(RTK_HRECEIVER receiver, const double* position, const char16_t* stationName,
                                 const char16_t* description, const char16_t* antennaName);
RTK_API int CFRtkReceiverSetRover(RTK_HRECEIVER receiver, int value, const char16_t* antennaName);
RTK_API int CFRtkReceiverGetAutoPosForBase(RTK_HRECEIVER receiver, int samples, const char16_t* antennaName,
                                           RTK_FLATPOSITION* position);
RTK_API int CFRtkGetBasePosFromRover(RTK_HRECEIVER receiver, RTK_FLATPOSITION* position, char16_t* name,
                                     char16_t* description);

// Two-step lists: the count function refills the library's list, the item function reads entry
// `index` of the last fill.
RTK_API int CFRtkScanForBluetoothDevices(int* count, void* cancel);
RTK_API int CFRtkScanForBluetoothDevicesItem(int index, int* addressLow, int* addressHigh, char16_t* name);
RTK_API int CFRtkReceiverScanForBtDevices(RTK_HRECEIVER receiver, int* count, void* argument);
RTK_API int CFRtkReceiverScanForBtDevicesItem(int index, int* addressLow, int* addressHigh, char16_t* name);
RTK_API int CFRtkGetRadioChannelCount(void* radio, int* count, int* current);
RTK_API int CFRtkGetRadioChannelInfo(int index, int* number, int* frequency, int* usable);
RTK_API int CFRtkGetRadioBaseModesCount(void* radio, int* count);
RTK_API int CFRtkGetRadioBaseModeInfo(int index, char16_t* name);
RTK_API int CFRtkReturnSatInfo(RTK_HRECEIVER receiver, int* count, int* usedCount, int* usedRtkCount);
RTK_API int CFRtkReturnSatInfoItem(void* unused, int index, RTK_FLATSATELLITE* entry);
RTK_API int CFRtkGetMultipleBaseList(RTK_HRECEIVER receiver, int* count, int* second);
RTK_API int CFRtkGetMultipleBaseListItem(int index, int* identifier, int* second, int* value);
