// Every export that takes a handle answers a null, released or foreign handle with 0 (or null)
// and does nothing; the two last-error functions answer their own codes. A handle of another
// kind of object is refused by the exports of the kinds it is not.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "libs/roverlink/BluetoothStacks.h"
#include "libs/roverlink/CellPhone.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneInternet.h"
#include "libs/roverlink/CorvanePorts.h"
#include "libs/roverlink/NtripConnection.h"
#include "libs/roverlink/RtkBaseRecords.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/export/Roverlink.h"

namespace {

// Keeps one table of export calls and runs it against handle values that must be refused. The four
// tests supply the values: null, the handles of two released objects, addresses and numbers that
// belong to no object, and live handles of the wrong kind. The first three go through the shared
// table function, which calls the rows in order and compares the answer and the shared output
// variables after each call. The last test picks its own calls, because a live handle is refused
// by some exports and accepted by others. A Row holds the call as text, the call itself and the
// answer it must give.
struct Row {
  const char* name;
  // Calls that answer an int and calls that answer a handle share this one signature, so a null
  // handle and a 0 compare alike.
  std::function<intptr_t()> call;
  // Rows made by the two macros keep this 0. Only the four last-error rows at the end of the table
  // give their own value, 56 or 4.
  intptr_t expected = 0;
};

// The text of the call becomes the row's name, which is printed on failure and also searched by
// the loop below. Commas inside the call's own parentheses do not split the macro argument. The
// lambda captures by reference, so a call sees the outputs as the loop has just reset them, and a
// row must not outlive the function that builds it. The C-style cast accepts both integer and
// pointer results.
#define ROW(call) Row{#call, [&]() -> intptr_t { return (intptr_t)(call); }}
// For exports that return nothing. The fixed 0 meets the default expectation, so such a row proves
// only that the call returns and leaves the checked outputs alone.
#define VOID_ROW(call) Row{#call, [&]() -> intptr_t { call; return 0; }}

// Calls every export that takes a handle with `n` and checks that each answers as for null.
void ExpectEveryHandleExportRefuses(void* const n) {
  // -7 marks an output as untouched. Starting from 0 would not do, because an export that wrote 0
  // would look the same as one that wrote nothing.
  int out = -7;
  int out2 = -7;
  int out3 = -7;
  double real = -7.0;
  void* handle = nullptr;
  uint8_t image[160] = {};
  uint8_t status = 0;
  // Shared by all rows with a text output. Calls with several texts get offsets into it, such as
  // text, text + 100 and text + 200, so the buffer has to stay large enough for the furthest
  // slice. Only the first unit is compared afterwards.
  char16_t text[400] = {u'x'};
  char16_t names[kRtkRadioBaseModeSlots * kRtkRadioBaseModeCapacity] = {u'x'};
  // The static records start zeroed, take no stack space and keep their contents between calls of
  // this function. They are arguments only: none of them is compared after a call.
  static RTK_ANTENNA antenna;
  static RTK_BASESETUP base;
  static RTK_ROVERSETUP rover;
  static RTK_BASEPOSITION basePosition;
  static RTK_BASEINFO baseInfo;
  static RTK_POSITION position;
  static RTK_RECEIVERSTATUS receiverStatus;
  static RTK_SATINFO satellites;
  static RTK_BASELIST baseList;
  static RTK_COMSETTINGS com;
  static RTK_CONNECTIONSTATUS connectionStatus;
  static RTK_PHONESETTINGS phone;
  static RTK_RADIOCHANNELS channels;
  static RTK_NTRIPSETTINGS ntrip;
  static RTK_STREAMINFO stream;
  static RTK_INTERNETSETTINGS internet;
  static RTK_NTRIPCASTERSETTINGS caster;
  static RTK_ZORLSTATUS zorl;
  alignas(8) static unsigned char arveloBytes[128];  // the record's layout is the driver's
  auto* arvelo = reinterpret_cast<RTK_ARVELOSV*>(arveloBytes);
  static RTK_RECEIVERINFO receiverInfo;
  static RTK_SURVEYINFO survey;
  static RTK_BTDEVICELIST receiverDevices;
  const uint8_t address[6] = {1, 2, 3, 4, 5, 6};
  RTK_FLATPOSITION flatPosition{};
  RTK_FLATSTATUS flatStatus{};
  RTK_FLATANTENNA flatAntenna{};
  RTK_FLATBASE flatBase{};
  // Used in two ways: whole, as the three values for setting a base, and by element, where triple,
  // triple + 1 and triple + 2 are passed as separate pointers.
  const double triple[3] = {0.1, 0.2, 3.0};
  // Zeroed here and not reset between rows, as with lastPosition and memory. If one row changes
  // any of them, the checks of the rows after it fail too, so the first name reported is the one
  // to look at.
  RTK_ARVELOENGINE engine{};
  RTK_ARVELOPOSITION lastPosition{};
  int64_t memory = -7;

  // Building the table calls nothing; the exports run one by one in the loop below. A new export
  // that takes a handle needs a row here, since nothing else adds it.
  const std::vector<Row> rows = {
      ROW(rtkUseObject(n)), ROW(rtkUnUseObject(n)),
      ROW(rtkGetConnectionSettings(n, text, 400)), ROW(rtkGetComSettings(n, &com)), ROW(rtkOpenConnection(n)),
      ROW(rtkCloseConnection(n)), ROW(rtkIsConnectionOfType(n, kRtkAnyKind)),
      ROW(rtkGetConnectionStatus(n, &connectionStatus)), ROW(rtkPauseDataStream(n)), ROW(rtkResumeDataStream(n)),
      ROW(rtkSetCorrectionsType(n, 1)), ROW(rtkGetCorrectionsType(n)), ROW(rtkIsRTCMDGPS(n)),
      ROW(rtkIsStreamingCorrections(n, &out, nullptr)),
      ROW(rtkInitializeNonRadioConnection(n, 0.1, 0.2, 3.0, 1.0, 5, 0)), ROW(rtkEndNonRadioConnection(n)),
      ROW(rtkGetDeviceConnection(n)), ROW(rtkConnectToBtDevice(n)),
      ROW(rtkConnectToReceiver(0, 0, n, nullptr)), ROW(rtkGetReceiverModel(n)), ROW(rtkGetReceiverInfo(n, &receiverInfo)),
      ROW(rtkDoesReceiverSupportOption(n, 1)), ROW(rtkIsManualEntryMode(n)), ROW(rtkSupportsRtkBaseMode(n)),
      VOID_ROW(rtkGetAntennaParameters(n, &antenna)), ROW(rtkFindAntennaFromName(n, u"Manual", &antenna)),
      ROW(rtkSetRoverAntenna(n, &antenna)), ROW(rtkSetReceiverAntenna(n, &antenna)),
      ROW(rtkReceiverSetBaseMode(n, &base)), ROW(rtkReceiverSetRoverMode(n, &rover)),
      ROW(rtkReceiverGetAutoPosForBase(n, 5, &antenna, &basePosition)),
      ROW(rtkGetBasePositionFromRoverNoUI(n, &basePosition, text, text + 200)),
      ROW(rtkCorvaneGetBaseInfoFromRover(n, &baseInfo)), ROW(rtkGetReceiverMode(n)),
      ROW(rtkReturnGpsPosition(n, &position)), ROW(rtkReturnReceiverStatus(n, &receiverStatus)),
      ROW(rtkReturnSatInfo(n, &satellites)), ROW(rtkSupportsGlonass(n)), ROW(rtkTrackingGlonass(n, 1)),
      ROW(rtkChangeElevationMask(n, 15)), ROW(rtkIsAsyncUpdateRunning(n)), ROW(rtkStartAsyncUpdate(n, 7)),
      ROW(rtkStopAsyncUpdate(n)), VOID_ROW(rtkPauseStatusThread(n)), VOID_ROW(rtkResumeStatusThread(n)),
      ROW(rtkCorvaneHasInternalRadio(n)), ROW(rtkGetPositionDataRate(n, &out)),
      ROW(rtkRestartRoverRtkEngine(n, &rover)), ROW(rtkSetReceiverMotion(n, 1)), ROW(rtkSetRTCMDGPSRover(n)),
      ROW(rtkGetRtkRtcmAge(n, &real)), ROW(rtkHasVersion3Firmware(n)), ROW(rtkSetAutoBaseFlag(n, 1)),
      ROW(rtkGetAutoBaseFlag(n, &out)), ROW(rtkGetBaseStationInfo(n, &baseInfo)),
      ROW(rtkGetMultipleBaseList(n, &baseList)), ROW(rtkGetSpecifiedBase(n, &rover, 0)),
      ROW(rtkPowerOffReceiver(n)), ROW(rtkCorvaneGetSoftPanelImage(n, image, &status)),
      ROW(rtkCorvaneSendSoftPanelButtonPress(n, 3)), VOID_ROW(rtkSetReceiverOutputTo1Hz(n)),
      VOID_ROW(rtkRestoreReceiverOutputRate(n)), ROW(rtkSupportsWAAS(n)), ROW(rtkSupportsArvelo(n)),
      ROW(rtkEnableWAAS(n, 1)), ROW(rtkIsWAASEnabled(n)), ROW(rtkGetArveloSv(n, arvelo)),
      ROW(rtkSetArveloDatumOffset(n, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0)),
      ROW(rtkEnableArvelo(n, 1)), ROW(rtkIsArveloEnabled(n)),
      ROW(rtkSetArveloSeedingPosition(n, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0)), ROW(rtkSetArveloAutoSeeding(n, 1)),
      ROW(rtkSetArveloDynamicSeeding(n, 1)), ROW(rtkSetReceiverPrecisionThresholds(n, 0.02, 0.03)),
      ROW(rtkStartArveloWDRP(n)), ROW(rtkGetArveloEngineStatus(n, &engine)),
      ROW(rtkGetArveloLastKnownPosition(n, &lastPosition)), ROW(rtkSupportsDGPSInput(n)),
      ROW(rtkSupportsRTCMInput(n)), ROW(rtkNoStaticCMROutputEnabled(n)), ROW(rtkGetMemoryUsed(n, &memory)),
      ROW(rtkSetShouldBeRoving(n, 1)), ROW(CFRtkSetShouldBeRoving(n, 1)), ROW(rtkSetBaseOutgoingCorrectionStream(n, nullptr, 2)),
      ROW(CFRtkSetBaseOutgoingCorrectionStream(n, nullptr, 2)),
      ROW(rtkIsUsingNMEA(n)), ROW(rtkIsUsingGGK(n)), ROW(rtkHasGGAGGK(n)), ROW(rtkIsReceivingNMEAData(n, 1000, nullptr)),
      ROW(rtkTurnOffOutputOnAllPorts(n)), ROW(rtkTurnOffCMRInputOnAllPorts(n)),
      ROW(rtkTurnOffRTCMInputOnAllPorts(n)),
      ROW(rtkConnectToRadio(n, 1, 0)), ROW(rtkGetRadioChannels(n, &channels, &out)),
      ROW(rtkSetCurrentRadioChannel(n, 2)), ROW(rtkGetCurrentRadioChannel(n, &out, &out2)),
      ROW(rtkSetCurrentRadioNetworkNumber(n, 2)), ROW(rtkGetCurrentRadioNetworkNumber(n, &out)),
      ROW(rtkGetCurrentRadioBaseMode(n, &out)), ROW(rtkSetCurrentRadioBaseMode(n, 1)),
      ROW(rtkGetRadioBaseModes(n, names, &out)), ROW(rtkSetRadioMode(n, 1, 1)), ROW(rtkCorvaneRadioCanTransmit(n)),
      ROW(rtkGetCorvaneRadioVersion(n, text)),
      ROW(rtkConnectToPhone(n, &phone)), ROW(rtkGetPhoneSettings(n, &phone)), ROW(rtkSetPhoneSettings(n, &phone)),
      ROW(rtkDialPhone(n, nullptr, &out)), ROW(rtkHangUpPhone(n)), ROW(rtkSetPhoneToAutoAnswer(n)),
      ROW(rtkIsPhoneConnected(n)), ROW(rtkIsPhoneInCommandMode(n)), ROW(rtkSetPhoneToCommandMode(n)),
      ROW(rtkSetPhoneToOnlineMode(n)), ROW(rtkGetPhoneStatus(n, &out)),
      ROW(rtkEnableAllSv(n)), ROW(rtkEnableSv(n, 5)), ROW(rtkDisableSv(n, 5)), ROW(rtkEnableGlonassSvs(n, 1)),
      ROW(rtkAreGlonassSvsEnabled(n)), ROW(rtkCheckValidSiteId(n, u"BASE")), ROW(rtkCheckValidDescription(n, u"Mark")),
      ROW(rtkStartStaticMode(n)), ROW(rtkStartRovingMode(n)), ROW(rtkStartSurvey(n, &survey)), ROW(rtkEndSurvey(n)),
      ROW(rtkGetFirstReceiverConnection(n, 0, &out)), ROW(rtkGetNextReceiverConnection(n, &out)),
      ROW(rtkGetInternalRadio(n)), ROW(rtkSetReceiverRadioPortBaudRate(n, n, 38400)),
      ROW(rtkReceiverScanForBtDevices(n, &receiverDevices, nullptr)),
      ROW(rtkReceiverConnectToBtDevice(1, n, address, u"0000")), ROW(rtkCheckReceiverConnectedBTPortsForRadio(1, n)),
      ROW(rtkSetBrenlowRadioMode(n, 1, 2, 3)), ROW(rtkSetBrenlowSensitivity(n, 2, 1)),
      ROW(rtkGetNtripSettings(n, &ntrip)), ROW(rtkSetNtripSettings(n, &ntrip)), ROW(rtkGetNtripStreamCount(n, &out)),
      ROW(rtkGetNtripStreamName(n, 0, text)), ROW(rtkGetNtripStreamInfo(n, u"RTCM3", &stream)),
      ROW(rtkConnectToNtripServer(nullptr)),
      ROW(rtkStartPPP(n, &internet)), ROW(rtkStopPPP(n)), ROW(rtkStartNtripClient(n, &ntrip, 0)),
      ROW(rtkStopNtripClient(n)), ROW(rtkSetNtripCaster(n, &caster)), ROW(rtkGetZorlStatus(n, &zorl)),
      ROW(rtkGetZorlLinkQualityThreshold(n, &out)), ROW(rtkGetZorlRSSI(n, &out)), ROW(rtkGetZorlNtripStreamCount(n, &out)),
      ROW(rtkGetZorlNtripStreamName(n, 0, text, &stream)), ROW(rtkGetZorlNtripCasterPort(n, 1, &out)),
      // The flat family.
      ROW(CFRtkUseObject(n)), ROW(CFRtkUnUseObjects(n)), ROW(CFRtkGetDeviceConnection(n)),
      ROW(CFRtkDoesReceiverSupportOption(n, 1)), ROW(CFRtkOpenConnection(n)), ROW(CFRtkCloseConnection(n)),
      ROW(CFRtkPauseDataStream(n)), ROW(CFRtkResumeDataStream(n)), ROW(CFRtkEndNonRadioConnection(n)),
      ROW(CFRtkSetCorrectionsType(n, 1)), ROW(CFRtkGetCorrectionsType(n)), ROW(CFRtkIsRTCMDGPS(n)),
      ROW(CFRtkConnectToRadio(n, 1, 0)), ROW(CFRtkSetCurrentRadioNetworkNumber(n, 1)),
      ROW(CFRtkGetCurrentRadioNetworkNumber(n, &out)), ROW(CFRtkSetCurrentRadioChannel(n, 1)),
      ROW(CFRtkGetCurrentRadioChannel(n, &out, &out2)), ROW(CFRtkGetCurrentRadioBaseMode(n, &out)),
      ROW(CFRtkSetCurrentRadioBaseMode(n, 1)), ROW(CFRtkCorvaneRadioCanTransmit(n)),
      ROW(CFRtkGetCorvaneRadioVersion(n, text)), ROW(CFRtkSetPhoneToAutoAnswer(n)),
      ROW(CFRtkIsPhoneInCommandMode(n)), ROW(CFRtkIsPhoneConnected(n)), ROW(CFRtkSetPhoneToCommandMode(n)),
      ROW(CFRtkCorvaneHasInternalRadio(n)), ROW(CFRtkGetReceiverMode(n)), ROW(CFRtkSupportsGlonass(n)),
      ROW(CFRtkStopAsyncUpdate(n)), ROW(CFRtkIsAsyncUpdateRunning(n)), ROW(CFRtkCorvaneGetReceiverModel(n)),
      ROW(CFRtkTurnOffOutputOnAllPorts(n)), ROW(CFRtkTurnOffCMRInputOnAllPorts(n)),
      ROW(CFRtkTurnOffRTCMInputOnAllPorts(n)), ROW(CFRtkPowerOffReceiver(n)), ROW(CFRtkGetRtcmAge(n, &real)),
      ROW(CFRtkConnectToReceiver(n)), ROW(CFRtkStartAsyncUpdate(n)), ROW(CFRtkDialPhone(n, &out)),
      ROW(CFRtkIsStreamCorrections(n, &out)),
      ROW(CFRtkInitializeNonRadioConnection(n, triple, triple + 1, triple + 2, triple, 5, 0)),
      ROW(CFRtkConnectToPhone(n, u"1", u"AT", u"ATS0=1", u"ATD", 9600)),
      ROW(CFRtkGetPhoneSettings(n, text, text + 50, text + 100, text + 150, &out)),
      ROW(CFRtkSetPhoneSettings(n, u"1", u"AT", u"ATS0=1", u"ATD", 9600)), ROW(CFRtkGetPhoneStatus(n, &out)),
      ROW(CFRtkGetConnectionStatus(n, &out, &out2, &out3)), ROW(CFRtkGetReceiverInfo(n, text, text + 100, text + 200)),
      ROW(CFRtkGetRadioInfo(n, &out, &out2, &out3, &out, &out2, text)),
      ROW(CFRtkReturnGpsPosition(n, &flatPosition, text)), ROW(CFRtkReturnReceiverStatus(n, &flatStatus)),
      ROW(CFRtkCorvaneGetBaseInfoFromRover(n, &out, &flatBase, text)),
      ROW(CFRtkGetAntennaParameters(n, u"Manual", text, &flatAntenna)),
      ROW(CFRtkReceiverSetBase(n, triple, u"BASE", u"Mark", u"Manual")), ROW(CFRtkReceiverSetRover(n, 0, u"Manual")),
      ROW(CFRtkReceiverGetAutoPosForBase(n, 5, u"Manual", &flatPosition)),
      ROW(CFRtkGetBasePosFromRover(n, &flatPosition, text, text + 200)),
      ROW(CFRtkGetRadioChannelCount(n, &out, &out2)), ROW(CFRtkGetRadioBaseModesCount(n, &out)),
      ROW(CFRtkReturnSatInfo(n, &out, &out2, &out3)), ROW(CFRtkGetMultipleBaseList(n, &out, &out2)),
      ROW(CFRtkEnableGlonassSvs(n, 1)), ROW(CFRtkReceiverConnectToBtDevice(1, n, address, u"0000")),
      ROW(CFRtkCheckReceiverConnectedBTPortsForRadio(1, n)), ROW(CFRtkSetBrenlowRadioMode(n, 1, 2, 3)),
      ROW(CFRtkSetBrenlowSensitivity(n, 2, 1)), ROW(CFRtkReceiverScanForBtDevices(n, &out, nullptr)),
      ROW(CFRtkSetReceiverRadioPortBaudRate(n, n, 38400)),
      ROW(CFRtkGetNtripSettings(n, text, &out, text + 100, text + 150, text + 200)),
      ROW(CFRtkSetNtripSettings(n, u"caster", 2101, u"user", u"secret", u"RTCM3")),
      ROW(CFRtkGetNtripStreamCount(n, &out)), ROW(CFRtkGetNtripStreamName(n, 0, text)),
      // The last-error functions answer codes of their own.
      Row{"rtkGetLastError", [&] { return (intptr_t)rtkGetLastError(n); }, 56},
      Row{"CFRtkGetLastReceiverError", [&] { return (intptr_t)CFRtkGetLastReceiverError(n); }, 56},
      Row{"rtkGetLastConnectionError", [&] { return (intptr_t)rtkGetLastConnectionError(n); }, 4},
      Row{"CFRtkGetLastConnectionError", [&] { return (intptr_t)CFRtkGetLastConnectionError(n); }, 4},
  };
  for (const Row& row : rows) {
    // The rows share these variables and some may set out to 0 even when they refuse. Without the
    // reset, the row after such a one would fail for a value it did not write.
    out = out2 = out3 = -7;
    real = -7.0;
    // One unit is enough: even an empty string written to the start of the buffer would replace
    // the x with a terminator.
    text[0] = u'x';
    // EXPECT rather than ASSERT, so a wrong answer is reported with its call and the remaining
    // rows still run.
    EXPECT_EQ(row.call(), row.expected) << row.name;
    // Outputs are left alone, except the counts and the current channel that are set to 0 first.
    const std::string name = row.name;
    // The search is by substring in the text of the call, so one word covers both families:
    // "MultipleBaseList" matches rtkGetMultipleBaseList and CFRtkGetMultipleBaseList. "BaseModes"
    // with its final s leaves out rtkGetCurrentRadioBaseMode, whose output must stay -7. Renaming
    // an export can therefore change which check it gets.
    const bool zeroesFirst = name.find("RadioChannel") != std::string::npos || name.find("BaseModes") != std::string::npos ||
                             name.find("MultipleBaseList") != std::string::npos;
    if (!zeroesFirst) {
      EXPECT_EQ(out, -7) << row.name;
    }
    // Exact comparison is right here, as -7.0 is stored and read back without arithmetic.
    EXPECT_EQ(real, -7.0) << row.name;
    EXPECT_EQ(memory, -7) << row.name;
    EXPECT_EQ(engine.valid, 0) << row.name;
    EXPECT_EQ(lastPosition.valid, 0) << row.name;
    EXPECT_EQ(text[0], u'x') << row.name;
  }
  (void)handle;
}

TEST(RoverlinkNullHandles, EveryHandleExportAnswersNullWithZero) { ExpectEveryHandleExportRefuses(nullptr); }

TEST(RoverlinkNullHandles, ReleasedHandlesAnswerAsNull) {
  RTK_NTRIPSETTINGS settings{};
  CopyToTextField(settings.server, 100, CString(u"127.0.0.1"));
  settings.port = 2101;
  // Both objects are created before the body first runs, so the first released handle is tried
  // while the second object is still alive. One is a connection and the other a device.
  for (void* handle : {rtkCreateTcpIpConnection(u"127.0.0.1", 2101), rtkConnectToNtripServer(&settings)}) {
    // A null here would only repeat the null test and pass without having tried a released handle.
    ASSERT_NE(handle, nullptr);
    // The same export gives two answers for the same value: 1 here, while the object lives, and 0
    // in the table right after.
    ASSERT_EQ(rtkUnUseObject(handle), 1);  // the last reference: the object is gone
    ExpectEveryHandleExportRefuses(handle);
  }
}

TEST(RoverlinkNullHandles, ForeignValuesAnswerAsNull) {
  // Readable memory filled with a nonzero pattern. It must live until the loop ends, so that the
  // address stays valid while the exports are given it.
  std::vector<uint64_t> junk(64, 0x0123456789ABCDEFull);  // memory that holds no object
  int onTheStack = 0;
  // The first two values point to real memory without an object, one on the heap and one on the
  // stack. The last two are plain numbers, so an export has to refuse them without reading what
  // they point to. The long constant needs a 64-bit uintptr_t; in a narrower one the braces would
  // make it a compile error.
  for (void* handle : {static_cast<void*>(junk.data()), static_cast<void*>(&onTheStack),
                       reinterpret_cast<void*>(uintptr_t{0x7F3A5C0DE000}), reinterpret_cast<void*>(uintptr_t{1})}) {
    ExpectEveryHandleExportRefuses(handle);
  }
}

TEST(RoverlinkNullHandles, HandlesOfAnotherKindAreRefused) {
  void* tcp = rtkCreateTcpIpConnection(u"127.0.0.1", 2101);
  RTK_NTRIPSETTINGS settings{};
  CopyToTextField(settings.server, 100, CString(u"127.0.0.1"));
  settings.port = 2101;
  // Yields a device, not a connection. The connection inside it has a handle of its own, fetched
  // further down.
  void* ntripDevice = rtkConnectToNtripServer(&settings);
  ASSERT_NE(tcp, nullptr);
  ASSERT_NE(ntripDevice, nullptr);
  RTK_NTRIPSETTINGS ntrip{};
  RTK_PHONESETTINGS phone{};
  RTK_POSITION position{};
  RTK_COMSETTINGS com{};
  int out = -7, out2 = -7;
  // A connection is no receiver, phone, radio or device, and no NTRIP or COM connection.
  EXPECT_EQ(rtkGetReceiverModel(tcp), 0);
  EXPECT_EQ(rtkReturnGpsPosition(tcp, &position), 0);
  EXPECT_EQ(rtkGetPhoneSettings(tcp, &phone), 0);
  EXPECT_EQ(rtkGetCurrentRadioChannel(tcp, &out, &out2), 0);
  // This export answers with a handle, so its refusal is null instead of 0.
  EXPECT_EQ(rtkGetDeviceConnection(tcp), nullptr);
  EXPECT_EQ(rtkGetNtripSettings(tcp, &ntrip), 0);
  EXPECT_EQ(rtkGetComSettings(tcp, &com), 0);
  // A device is no connection.
  EXPECT_EQ(rtkGetNtripSettings(ntripDevice, &ntrip), 0);
  // Even the wildcard kind does not admit a device, while the same question about tcp is answered
  // with 1 below.
  EXPECT_EQ(rtkIsConnectionOfType(ntripDevice, kRtkAnyKind), 0);
  EXPECT_EQ(rtkGetLastConnectionError(ntripDevice), kRtkConnNullConnection);
  EXPECT_EQ(out, -7);
  // Each is still what it is.
  EXPECT_EQ(rtkIsConnectionOfType(tcp, kRtkAnyKind), 1);
  // The NTRIP export that refused the device accepts the connection obtained from it. The test
  // does not release this handle and uses it only while the device is still held.
  void* connection = rtkGetDeviceConnection(ntripDevice);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(rtkGetNtripSettings(connection, &ntrip), 1);
  // The record started zeroed, so 2101 can only have come through the call: from settings.port
  // into the device's connection and back out.
  EXPECT_EQ(ntrip.port, 2101);
  rtkUnUseObject(ntripDevice);
  rtkUnUseObject(tcp);
}

}  // namespace
