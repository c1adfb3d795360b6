#pragma once
// The total-station library's interface: the functions the field program calls.
//
// C linkage for every name; the second form of TsSearchAsync is a C++ overload. Handles are
// numbers from the library's tables: a null, foreign or destroyed handle answers false, 0, null
// or an empty text (TsGetConnectionType leaves its output). Outputs are pointers; a null output
// answers false. A text result is copied as UTF-16 into the caller's buffer of `capacity` units
// (cut to capacity - 1 and terminated) and the call returns the text's full length. Text inputs
// are zero-terminated UTF-16. Angles are radians, distances metres, times milliseconds. Each
// failure sets the connection's last error (docs/STATIONLINK.md tables the codes); success leaves
// it. Data changes are posted as message 0x8401 (code in the low word of wParam) to the windows
// registered with TsRegisterDataChangedNotification.

#include <cstddef>
#include <cstdint>

#include "platform/core/Sync.h"
#include "platform/core/Time.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/WinDef.h"

#define TS_API extern "C" __attribute__((visibility("default")))

typedef struct TsConnectionHandle__* TS_HCONNECTION;
typedef struct TsOperationHandle__* TS_HOPERATION;

typedef int TS_CAPABILITIES;    // capability numbers, docs/STATIONLINK.md
typedef int EDMMODE;            // 0 standard, 1 tracking, 2 repeated standard
typedef int PRISM_MODE;         // 0 passive, else active
typedef int SERVOMODE;          // 1 on
typedef int STARTUPMODE;
typedef int TURNTYPE;           // 0 HA-, 1 HA+, 2 VA-, 3 VA+
typedef int TSKNOBMODE;
typedef int TS_KRXMEASURERATE;
typedef int TS_KRXUPDATERATE;
typedef int RESTARTTYPE;
typedef int CONNECTIONTYPE;     // 0 not known, 1 serial cable, 2 radio, 3 Bluetooth, 4 other

// The radio network list: current network, ten network numbers, count (0 to 10).
struct RADIONETWORKLIST {
  std::int32_t currentNetwork;
  std::int32_t networks[10];
  std::int32_t count;
};
static_assert(sizeof(RADIONETWORKLIST) == 48);
static_assert(offsetof(RADIONETWORKLIST, networks) == 4 && offsetof(RADIONETWORKLIST, count) == 44);

// A 64-bit time (seconds since 1970 UTC) at a 4-byte boundary, as the record places some of them:
// read and write such a field by value, never through a reference or pointer to std::int64_t.
typedef std::int64_t TS_TIME64 __attribute__((aligned(4)));

// One observation of the measure-up record: reduced horizontal angle, zenith angle (radians) and
// slope distance (metres).
struct TS_OBSERVATION {
  double horizontal, zenith, slope;
};
static_assert(sizeof(TS_OBSERVATION) == 24);

// The instrument's set-up and measure-up record, exchanged whole (5488 bytes, little-endian;
// names are zero-terminated UTF-16). docs/STATIONLINK.md maps it; the bytes not named here are
// kept as they stand.
struct SCRATCHPADDATA {
  std::int32_t versionMajor, versionMinor, versionBuild;  // 0, 4, 8
  std::uint8_t reserved12[6];
  char16_t stationName[19];                               // 18
  double stationNorth, stationEast, stationElevation;     // 56, 64, 72
  double instrumentHeight;                                // 80
  double haAdjust;                                        // 88
  char16_t referenceName[16];                             // 96
  double referenceNorth, referenceEast, referenceElevation;  // 128, 136, 144
  double referenceCircle, referenceVertical, referenceSlope;  // 152, 160, 168
  double ppm, scaleFactor, temperature, pressure;         // 176, 184, 192, 200
  double searchWindow[4];                                 // 208
  std::int32_t zero240;                                   // 240
  std::uint8_t reserved244[4];
  std::uint8_t valid;                                     // 248
  std::uint8_t atmospherePresent;                         // 249
  std::uint8_t powerManagement;                           // 250: keeps the start-up modes 2 and 3
  std::uint8_t reserved251[5];
  // The platform block: nine observations (platform points 1 to 7, side-shift points 1 and 2).
  std::int32_t platformFormat;                            // 256
  std::uint8_t reserved260[4];
  TS_OBSERVATION platform[9];                             // 264
  std::uint8_t platformPresent;                           // 480
  std::uint8_t reserved481[7];
  // The mold block: its name and five observations.
  std::int32_t moldFormat;                                // 488
  char16_t moldName[16];                                  // 492
  std::uint8_t reserved524[4];
  TS_OBSERVATION mold[5];                                 // 528
  std::uint8_t moldPresent;                               // 648
  std::uint8_t reserved649[7];
  // The calibration block: when it was measured and six observations.
  std::int32_t calibrationFormat;                         // 656
  TS_TIME64 calibrationTime;                              // 660
  std::uint8_t reserved668[4];
  TS_OBSERVATION calibration[6];                          // 672
  std::uint8_t calibrationPresent;                        // 816
  std::uint8_t reserved817[7];
  // Sections of other programs: their present flags and times.
  TS_TIME64 section4Time;                                 // 824
  std::uint8_t reserved832[144];
  std::uint8_t section4Present;                           // 976
  std::uint8_t reserved977[7];
  TS_TIME64 section5Time;                                 // 984
  std::uint8_t reserved992[144];
  std::uint8_t section5Present;                           // 1136
  std::uint8_t reserved1137[3];
  TS_TIME64 section6Time;                                 // 1140
  std::uint8_t section6Present;                           // 1148
  std::uint8_t reserved1149[3];
  TS_TIME64 section7Time;                                 // 1152
  std::uint8_t reserved1160[224];
  std::uint8_t section7Present;                           // 1384
  std::uint8_t rest[5488 - 1385];
};
static_assert(sizeof(SCRATCHPADDATA) == 5488);
static_assert(offsetof(SCRATCHPADDATA, versionMinor) == 4 && offsetof(SCRATCHPADDATA, versionBuild) == 8);
static_assert(offsetof(SCRATCHPADDATA, stationName) == 18 && offsetof(SCRATCHPADDATA, stationNorth) == 56);
static_assert(offsetof(SCRATCHPADDATA, stationEast) == 64 && offsetof(SCRATCHPADDATA, stationElevation) == 72);
static_assert(offsetof(SCRATCHPADDATA, instrumentHeight) == 80 && offsetof(SCRATCHPADDATA, haAdjust) == 88);
static_assert(offsetof(SCRATCHPADDATA, referenceName) == 96 && offsetof(SCRATCHPADDATA, referenceNorth) == 128);
static_assert(offsetof(SCRATCHPADDATA, referenceEast) == 136 && offsetof(SCRATCHPADDATA, referenceElevation) == 144);
static_assert(offsetof(SCRATCHPADDATA, referenceCircle) == 152 && offsetof(SCRATCHPADDATA, referenceSlope) == 168);
static_assert(offsetof(SCRATCHPADDATA, ppm) == 176 && offsetof(SCRATCHPADDATA, scaleFactor) == 184);
static_assert(offsetof(SCRATCHPADDATA, temperature) == 192 && offsetof(SCRATCHPADDATA, pressure) == 200);
static_assert(offsetof(SCRATCHPADDATA, searchWindow) == 208 && offsetof(SCRATCHPADDATA, zero240) == 240);
static_assert(offsetof(SCRATCHPADDATA, valid) == 248 && offsetof(SCRATCHPADDATA, atmospherePresent) == 249);
static_assert(offsetof(SCRATCHPADDATA, powerManagement) == 250);
static_assert(offsetof(SCRATCHPADDATA, platformFormat) == 256 && offsetof(SCRATCHPADDATA, platform) == 264);
static_assert(offsetof(SCRATCHPADDATA, platformPresent) == 480);
static_assert(offsetof(SCRATCHPADDATA, moldFormat) == 488 && offsetof(SCRATCHPADDATA, moldName) == 492);
static_assert(offsetof(SCRATCHPADDATA, mold) == 528 && offsetof(SCRATCHPADDATA, moldPresent) == 648);
static_assert(offsetof(SCRATCHPADDATA, calibrationFormat) == 656 && offsetof(SCRATCHPADDATA, calibrationTime) == 660);
static_assert(offsetof(SCRATCHPADDATA, calibration) == 672 && offsetof(SCRATCHPADDATA, calibrationPresent) == 816);
static_assert(offsetof(SCRATCHPADDATA, section4Time) == 824 && offsetof(SCRATCHPADDATA, section4Present) == 976);
static_assert(offsetof(SCRATCHPADDATA, section5Time) == 984 && offsetof(SCRATCHPADDATA, section5Present) == 1136);
static_assert(offsetof(SCRATCHPADDATA, section6Time) == 1140 && offsetof(SCRATCHPADDATA, section6Present) == 1148);
static_assert(offsetof(SCRATCHPADDATA, section7Time) == 1152 && offsetof(SCRATCHPADDATA, section7Present) == 1384);

// A Bluetooth device: two address words and its name (52 UTF-16 units, terminated).
struct TS_BLUETOOTHDEVICE {
  std::uint32_t address[2];
  char16_t name[52];
};
static_assert(sizeof(TS_BLUETOOTHDEVICE) == 112);
struct TS_BLUETOOTHDEVICES {
  TS_BLUETOOTHDEVICE devices[50];
  std::uint32_t count;
};
static_assert(sizeof(TS_BLUETOOTHDEVICES) == 5604);

// Accuracy figures; older instruments answer with `valid` 0.
struct EDMACCURACY {
  std::int32_t valid;
  std::int32_t reserved;
  double constant;  // metres
  double ppm;       // parts per million
};
static_assert(sizeof(EDMACCURACY) == 24 && offsetof(EDMACCURACY, constant) == 8);
struct ANGLEACCURACY {
  std::int32_t valid;
  std::int32_t reserved;
  double sigma;  // radians
};
static_assert(sizeof(ANGLEACCURACY) == 16 && offsetof(ANGLEACCURACY, sigma) == 8);

// The station record, passed by value. Names are 64-unit UTF-16 buffers (terminated); numbers
// are the null value -9.99e27 where not known.
struct CStationDatabase {
  char16_t stationName[64];
  double stationEast, stationNorth, stationElevation;
  char16_t backsightName[64];
  double backsightEast, backsightNorth, backsightElevation;
  double backsightCircle;  // radians
  double instrumentHeight;
  double backsightDistance;
  double scaleFactor;
};
static_assert(sizeof(CStationDatabase) == 336);
static_assert(offsetof(CStationDatabase, stationEast) == 128 && offsetof(CStationDatabase, backsightName) == 152);
static_assert(offsetof(CStationDatabase, backsightEast) == 280 && offsetof(CStationDatabase, scaleFactor) == 328);

// --- Library and drivers ---
TS_API bool TsInitializeDLL(HWND window, int radioChannel, int stationAddress, int serialPort, bool flag1, bool flag2,
                            bool radio, bool startNewerDriver);
TS_API void TsDestroyDLL(void);
TS_API bool TsInitializeNerixDriver(int radioChannel, int radioNetwork, int serialPort, bool radioPort, bool btPort,
                                    bool defaultLink);
TS_API bool TsDestroyNerixDriver(void);
TS_API bool TsIsBTSupportedByController(void);
TS_API bool TsIsBTEnabledOnController(void);
TS_API bool TsScanForBluetoothDevices(TS_BLUETOOTHDEVICES* devices, HANDLE cancelEvent);
TS_API bool TsActivateBtDevice(const TS_BLUETOOTHDEVICE* device, void** port);
TS_API bool TsAuthenticateBtDevice(const TS_BLUETOOTHDEVICE* device, const char16_t* pin);
TS_API bool TsDeactivateBtDevice(const TS_BLUETOOTHDEVICE* device, void* port);

// --- Connections ---
TS_API TS_HCONNECTION TsAutoConnect(bool flag, int serialPort, bool flag2, HANDLE cancelEvent, bool newerPlatform);
TS_API bool TsCloseConnection(TS_HCONNECTION connection);
TS_API void TsDestroyConnection(TS_HCONNECTION connection);
TS_API void TsReconnect(TS_HCONNECTION connection);
TS_API bool TsResumeConnection(TS_HCONNECTION connection);
TS_API void TsOnPowerOffEvent(TS_HCONNECTION connection);
TS_API void TsOnPowerOnEvent(TS_HCONNECTION connection, bool flag);
TS_API int TsGetLastError(TS_HCONNECTION connection);
TS_API bool TsIsDeviceCapable(TS_HCONNECTION connection, TS_CAPABILITIES capability);
TS_API void TsGetConnectionType(TS_HCONNECTION connection, CONNECTIONTYPE* type);
TS_API bool TsRegisterDataChangedNotification(TS_HCONNECTION connection, HWND window, std::int32_t message);
TS_API bool TsUnRegisterDataChangeNotification(TS_HCONNECTION connection, HWND window, std::int32_t message);
TS_API bool TsInitializeInstrument(TS_HCONNECTION connection, int radioChannel, int stationAddress);
TS_API bool TsPowerOffInstrument(TS_HCONNECTION connection, bool kind);
TS_API bool TsFlashRestart(TS_HCONNECTION connection, RESTARTTYPE type);

// --- Data store and identification ---
TS_API bool TsIsTargetLocked(TS_HCONNECTION connection);
TS_API int TsGetTargetLockStatus(TS_HCONNECTION connection);
TS_API bool TsGetLastAngles(TS_HCONNECTION connection, double* ha, double* va);
TS_API bool TsGetLastShot(TS_HCONNECTION connection, double* ha, double* va, double* sd, SYSTEMTIME* time, DWORD* flags);
TS_API bool TsGetCurrentSD(TS_HCONNECTION connection, double* sd);
TS_API bool TsGetCurrentSighting(TS_HCONNECTION connection, double* tilt);
TS_API bool TsGetCurrentTrunnion(TS_HCONNECTION connection, double* tilt);
TS_API bool TsGetPrismSignal(TS_HCONNECTION connection);
TS_API bool TsGetWeakSignalModeEnabled(TS_HCONNECTION connection, bool* on);
TS_API int TsGetSerialNumber(TS_HCONNECTION connection, char16_t* buffer, int capacity);
TS_API int TsGetInstrumentName(TS_HCONNECTION connection, char16_t* buffer, int capacity);
TS_API int TsGetFirmwareVersion(TS_HCONNECTION connection, char16_t* buffer, int capacity);
TS_API int TsGetRadioFirmwareVersion(TS_HCONNECTION connection, char16_t* buffer, int capacity);
TS_API int TsGetInstrumentBtName(TS_HCONNECTION connection, char16_t* buffer, int capacity);
TS_API bool TsGetInstrumentID(TS_HCONNECTION connection, char16_t* buffer, int capacity);
TS_API bool TsSetInstrumentID(TS_HCONNECTION connection, const char16_t* id);
TS_API bool TsGetBatteryLevel(TS_HCONNECTION connection, bool* external, int* level);
TS_API double TsGetPressure(TS_HCONNECTION connection);
TS_API bool TsIsServiceWarningReceived(TS_HCONNECTION connection, bool* received);
TS_API bool TsGetServiceTime(TS_HCONNECTION connection, int a, int b, int c, int* first, int* second, int* third,
                             std::int32_t* time);
TS_API bool TsIsInternalRadioTolby(TS_HCONNECTION connection, bool* answer);
TS_API bool TsIsRemoteRadioTolby(TS_HCONNECTION connection, bool* answer);
TS_API bool TsGetEDMAccuracy(TS_HCONNECTION connection, EDMACCURACY* accuracy);
TS_API bool TsGetAngleAccuracy(TS_HCONNECTION connection, ANGLEACCURACY* accuracy);
TS_API double TsCalculatePPM(TS_HCONNECTION connection, double temperature, double pressure);

// --- Settings of the instrument ---
TS_API bool TsSetEDMMode(TS_HCONNECTION connection, EDMMODE mode, bool flag);
TS_API bool TsSetDRMode(TS_HCONNECTION connection, bool dr, int targetId, PRISM_MODE prismMode);
TS_API bool TsGetDRMode(TS_HCONNECTION connection, bool* dr);
TS_API bool TsSetKnobMode(TS_HCONNECTION connection, TSKNOBMODE mode);
TS_API bool TsSetLaserPointerState(TS_HCONNECTION connection, bool on);
TS_API bool TsGetLaserPointerState(TS_HCONNECTION connection);
TS_API bool TsSetVistrelMode(TS_HCONNECTION connection, int mode);
TS_API int TsGetVistrelMode(TS_HCONNECTION connection);
TS_API bool TsSetServoMode(TS_HCONNECTION connection, SERVOMODE mode, PRISM_MODE prismMode);
TS_API bool TsGetServoMode(TS_HCONNECTION connection, SERVOMODE* mode);
TS_API bool TsSetWeakSignalModeEnabled(TS_HCONNECTION connection, bool on);
TS_API bool TsSetSignalVolume(TS_HCONNECTION connection, int volume);
TS_API bool TsGetSignalVolume(TS_HCONNECTION connection, int* volume);
TS_API bool TsSetReticleIlluminationLevel(TS_HCONNECTION connection, int level);
TS_API bool TsSetPPM(TS_HCONNECTION connection, int ppm);
TS_API bool TsSetStandardDeviation(TS_HCONNECTION connection, double limit);
TS_API bool TsSetSearchRange(TS_HCONNECTION connection, double minimum, double maximum);
TS_API bool TsSetSearchWindow(TS_HCONNECTION connection, double left, double right, double upper, double lower);
TS_API bool TsGetSearchWindow(TS_HCONNECTION connection, double* left, double* right, double* upper, double* lower);
TS_API bool TsSetTargetId(TS_HCONNECTION connection, int id, PRISM_MODE prismMode);
TS_API bool TsSetTargetLostScanTime(TS_HCONNECTION connection, int ms);
TS_API bool TsSetTrackerLimitedRange(TS_HCONNECTION connection, double metres);
TS_API double TsGetTrackerLimitedRange(TS_HCONNECTION connection);
TS_API bool TsIsTrackerOutOfLimitedRange(TS_HCONNECTION connection);
TS_API bool TsSetStartupMode(TS_HCONNECTION connection, STARTUPMODE mode);
TS_API bool TsGetStartupMode(TS_HCONNECTION connection, STARTUPMODE* mode);
TS_API bool TsSetStandbyTimeout(TS_HCONNECTION connection, int timeout);
TS_API bool TsSetKRXMeasureMode(TS_HCONNECTION connection, TS_KRXMEASURERATE mode);
TS_API bool TsGetKRXMeasureMode(TS_HCONNECTION connection, TS_KRXMEASURERATE* mode);
TS_API bool TsSetKRXUpdateRate(TS_HCONNECTION connection, TS_KRXUPDATERATE rate);
TS_API bool TsGetKRXUpdateRate(TS_HCONNECTION connection, TS_KRXUPDATERATE* rate);
TS_API bool TsSetExternalBatteryLimit(TS_HCONNECTION connection, int first, int second, int third);
TS_API bool TsSetInstrumentRadioSettings(TS_HCONNECTION connection, int radioChannel, int stationAddress);
TS_API bool TsTurnOnInternalRadio(TS_HCONNECTION connection);
TS_API bool TsScanTrackerChannel(TS_HCONNECTION connection, int* channel);
TS_API bool TsSetCircle(TS_HCONNECTION connection, double ha, double va);
TS_API bool TsSetCurrentHAAdjust(TS_HCONNECTION connection, double adjust);
TS_API double TsGetCurrentHAAdjust(TS_HCONNECTION connection);
TS_API bool TsInitializeCompensator(TS_HCONNECTION connection);
TS_API bool TsDisableCompensator(TS_HCONNECTION connection);
TS_API bool TsGetCompensatorStatus(TS_HCONNECTION connection, int* status);
TS_API bool TsWriteStationInfo(TS_HCONNECTION connection, CStationDatabase record);
TS_API bool TsGetScratchpadData(TS_HCONNECTION connection, SCRATCHPADDATA* record);
TS_API bool TsSendScratchpadData(TS_HCONNECTION connection, const SCRATCHPADDATA* record);
TS_API bool TsGetRadioNetworkList(TS_HCONNECTION connection, RADIONETWORKLIST* list);
TS_API bool TsSetRadioNetworkList(TS_HCONNECTION connection, const RADIONETWORKLIST* list);

// --- Display ---
TS_API bool TsClearDisplay(TS_HCONNECTION connection);
TS_API bool TsUpdateDisplay(TS_HCONNECTION connection);
TS_API bool TsDrawStringOnDisplay(TS_HCONNECTION connection, int x, int y, const char16_t* text);
TS_API bool TsDrawBitmapOnDisplay(TS_HCONNECTION connection, int x, int y, int width, int height, const BYTE* bits);

// --- Collimation ---
TS_API bool TsGetCurrentCollimationErrorH(TS_HCONNECTION connection, double* error);
TS_API bool TsGetCurrentCollimationErrorV(TS_HCONNECTION connection, double* error);
TS_API bool TsGetCurrentTiltAxisError(TS_HCONNECTION connection, double* error);
TS_API bool TsGetTrackerCollimationErrorH(TS_HCONNECTION connection, double* error);
TS_API bool TsGetTrackerCollimationErrorV(TS_HCONNECTION connection, double* error);
TS_API bool TsWriteNewCollimationError(TS_HCONNECTION connection, double horizontal, double vertical);
TS_API bool TsWriteNewTiltAxisError(TS_HCONNECTION connection, double error);
TS_API bool TsStartCollimation(TS_HCONNECTION connection, int type);
TS_API bool TsMeasureCollimationC1(TS_HCONNECTION connection);
TS_API bool TsMeasureCollimationC2(TS_HCONNECTION connection);
TS_API bool TsFinishCollimation(TS_HCONNECTION connection, double* first, double* second, double* third);
TS_API bool TsStoreCollimationResults(TS_HCONNECTION connection);
TS_API bool TsCancelCollimationProcess(TS_HCONNECTION connection);

// --- Measuring, turning, searching ---
TS_API bool TsMeasureAngles(TS_HCONNECTION connection, double* ha, double* va);
TS_API bool TsTurn(TS_HCONNECTION connection, TURNTYPE type, double angle, bool flag);
TS_API bool TsSetPosition(TS_HCONNECTION connection, double ha, double va, bool wait);
TS_API bool TsFlip(TS_HCONNECTION connection, bool flag);
TS_API bool TsSearch(TS_HCONNECTION connection, double ha, double va, bool flag, bool* found, DWORD timeLimit);

// --- Asynchronous operations ---
TS_API TS_HOPERATION TsTakeMeasurementAsync(TS_HCONNECTION connection, EDMMODE mode);
TS_API TS_HOPERATION TsStartTrackingMode(TS_HCONNECTION connection, bool flag1, bool flag2);
TS_API TS_HOPERATION TsStartRepeatedStdMode(TS_HCONNECTION connection);
TS_API TS_HOPERATION TsStartAngleTrackingMode(TS_HCONNECTION connection);
TS_API TS_HOPERATION TsStartLevelingData(TS_HCONNECTION connection);
TS_API TS_HOPERATION TsStartKRXSyncMode(TS_HCONNECTION connection, int number, bool flag, const char16_t* device);
TS_API TS_HOPERATION TsTurnToAsync(TS_HCONNECTION connection, double ha, double va);
TS_API TS_HOPERATION TsJoystickTurn(TS_HCONNECTION connection, int horizontalRate, int verticalRate, int third);
TS_API TS_HOPERATION TsSearchAsync(TS_HCONNECTION connection);
__attribute__((visibility("default"))) TS_HOPERATION TsSearchAsync(TS_HCONNECTION connection, double ha, double va,
                                                                   bool flag, DWORD timeLimit);
TS_API bool TsSearchWasTargetFound(TS_HOPERATION operation, bool* found);
TS_API bool TsIsOperationFinished(TS_HOPERATION operation);
TS_API bool TsIsOperationFinishedSuccessfully(TS_HOPERATION operation);
TS_API bool TsWaitForOperationFinish(TS_HCONNECTION connection, TS_HOPERATION operation);
TS_API bool TsCancelOperation(TS_HCONNECTION connection, TS_HOPERATION operation);
TS_API bool TsDestroyOperation(TS_HOPERATION operation);
