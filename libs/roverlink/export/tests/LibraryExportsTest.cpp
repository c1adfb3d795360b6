// The library's own exports and the edge cases of the rtk family.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "libs/roverlink/Antennas.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/RoverlinkApp.h"
#include "libs/roverlink/RtkDevice.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/export/ExportSupport.h"
#include "libs/roverlink/export/tests/ExportTestSupport.h"
#include "platform/core/Sync.h"

namespace {

TEST(RoverlinkLibrary, StartAndEndFillAndEmptyTheAntennaListAndSetTheMask) {
  RoverlinkApp().m_elevationMask = 3;
  rtkInitializeDLL();
  EXPECT_EQ(RoverlinkApp().m_elevationMask, 10);
  ASSERT_FALSE(AntennaList().empty());  // the built-in manual antenna at least
  rtkSetElevationMask(0, 25);
  EXPECT_EQ(RoverlinkApp().m_elevationMask, 10);  // flag 0 leaves the mask
  rtkSetElevationMask(1, 25);
  EXPECT_EQ(RoverlinkApp().m_elevationMask, 25);
  rtkCleanupDLL();
  EXPECT_TRUE(AntennaList().empty());
}

TEST(RoverlinkLibrary, FixedAnswersAndTheNoWindowHooks) {
  EXPECT_EQ(rtkGetNumBrands(), 1);
  EXPECT_EQ(rtkGetNumModels(), 5);
  int message = 0;
  EXPECT_EQ(rtkProcessDLLMessage(&message), 0);
  rtkProcessDLLIdle();
  rtkForceCloseCom();
}

TEST(RoverlinkLibrary, SbasSatellitesByNumber) {
  const struct {
    int satellite;
    int result;
    int system;
  } table[] = {{122, 1, 0}, {134, 1, 0}, {135, 1, 0}, {138, 1, 0}, {120, 1, 1}, {124, 1, 1}, {126, 1, 1},
               {131, 1, 1}, {129, 1, 2}, {137, 1, 2}, {127, 1, 3}, {128, 1, 3}, {133, 0, -5}, {0, 0, -5}};
  for (const auto& row : table) {
    int system = -5;
    EXPECT_EQ(rtkGetWAASMode(row.satellite, &system), row.result) << row.satellite;
    EXPECT_EQ(system, row.system) << row.satellite;  // left alone for other numbers
  }
}

TEST(RoverlinkLibrary, ReferencesAreAddedAndRemoved) {
  auto* connection = new CMemoryConnection();
  connection->AddRef();
  EXPECT_EQ(rtkUseObject(Handle(connection)), 1);
  EXPECT_EQ(connection->GetRefCount(), 2);
  EXPECT_EQ(rtkUnUseObject(Handle(connection)), 1);
  EXPECT_EQ(connection->GetRefCount(), 1);
  EXPECT_EQ(rtkUnUseObject(Handle(connection)), 1);  // destroys it
}

TEST(RoverlinkLibrary, TextsAreCutToTheBufferWithATerminator) {
  const struct {
    const char16_t* text;
    int capacity;
    std::u16string expected;
  } table[] = {{u"abc", 8, u"abc"}, {u"abcdefg", 8, u"abcdefg"}, {u"abcdefgh", 8, u"abcdefg"},
               {u"abcdefghijk", 8, u"abcdefg"}, {u"", 8, u""}, {u"abc", 1, u""}};
  for (const auto& row : table) {
    char16_t buffer[12];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    roverlink::CopyOut(buffer, row.capacity, CString(row.text));
    EXPECT_EQ(std::u16string(buffer), row.expected) << row.capacity;
    EXPECT_EQ(buffer[row.capacity], u'#');  // nothing past the capacity
  }
}

// ---- connections -----------------------------------------------------------------------------

TEST(RoverlinkConnections, SettingsAreCopiedOnlyIntoABufferWithRoomForTheTerminator) {
  auto* connection = new CMemoryConnection(kRtkTcpIp);
  connection->AddRef();
  const std::u16string settings = connection->GetSettings().str();  // "Type=6"
  const int length = static_cast<int>(settings.size());
  char16_t buffer[32];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(rtkGetConnectionSettings(Handle(connection), buffer, length), 0);
  EXPECT_EQ(buffer[0], u'#');
  EXPECT_EQ(rtkGetConnectionSettings(Handle(connection), buffer, length + 1), 1);
  EXPECT_EQ(std::u16string(buffer), settings);
  connection->Release();
}

TEST(RoverlinkConnections, ComConnectionFromItsRecordAndRefusedSettings) {
  RTK_COMSETTINGS settings{38400, 0, 5, 1};
  void* connection = rtkCreateComConnection(&settings);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(rtkIsConnectionOfType(connection, kRtkCom), 1);
  RTK_COMSETTINGS back{};
  ASSERT_EQ(rtkGetComSettings(connection, &back), 1);
  EXPECT_EQ(back.baudRate, 38400);
  EXPECT_EQ(back.port, 5);
  EXPECT_EQ(back.usingNmea, 1);
  EXPECT_EQ(rtkGetComSettings(connection, nullptr), 0);
  rtkUnUseObject(connection);

  RTK_COMSETTINGS refused{38400, 0, 0, 0};  // no port
  EXPECT_EQ(rtkCreateComConnection(&refused), nullptr);
  EXPECT_EQ(rtkCreateConnection(nullptr, u"Type=99"), nullptr);
}

TEST(RoverlinkConnections, OpenUsesTypesAndCorrectionFormat) {
  auto* connection = new CMemoryConnection(kRtkTcpIp);
  connection->AddRef();
  void* h = Handle(connection);
  EXPECT_EQ(rtkOpenConnection(h), 1);
  EXPECT_EQ(rtkOpenConnection(h), 1);
  EXPECT_EQ(rtkCloseConnection(h), 1);
  EXPECT_TRUE(connection->IsOpen());
  EXPECT_EQ(rtkCloseConnection(h), 1);
  EXPECT_FALSE(connection->IsOpen());
  EXPECT_EQ(rtkIsConnectionOfType(h, kRtkTcpIp), 1);
  EXPECT_EQ(rtkIsConnectionOfType(h, kRtkCom), 0);
  EXPECT_EQ(rtkSetCorrectionsType(h, kRtkRtcm30), 1);
  EXPECT_EQ(rtkGetCorrectionsType(h), kRtkRtcm30);
  connection->lastError = kRtkConnNoSuchStream;
  EXPECT_EQ(rtkGetLastConnectionError(h), kRtkConnNoSuchStream);
  connection->Release();
}

// ---- receivers -------------------------------------------------------------------------------

TEST_F(ExportsTest, ConnectToReceiverRefusesBrandsAndCancelledCallsWithoutTouchingTheConnection) {
  marvek::Event cancelled(marvek::EventReset::Manual, marvek::EventState::Signaled);
  const struct {
    int brand;
    HANDLE cancel;
  } table[] = {{1, nullptr}, {0, cancelled.Handle()}, {2, cancelled.Handle()}};
  for (const auto& row : table) {
    EXPECT_EQ(rtkConnectToReceiver(row.brand, 0, Handle(connection_), row.cancel), nullptr) << row.brand;
    EXPECT_EQ(connection_->GetRefCount(), 1);
    EXPECT_EQ(connection_->deviceOpens, 0);
    EXPECT_TRUE(simulator_->Received().empty());
  }
  EXPECT_EQ(rtkConnectToReceiver(0, 7, Handle(connection_), nullptr), nullptr);  // no such type
  EXPECT_EQ(connection_->GetRefCount(), 1);
}

TEST_F(ExportsTest, NmeaReceiverOnASilentConnectionIsDestroyedAndTheConnectionDetached) {
  auto* silent = new CMemoryConnection(kRtkCom);
  silent->AddRef();
  {
    ClockDriver driver(clock_, 250);
    EXPECT_EQ(rtkConnectToReceiver(0, 3, Handle(silent), nullptr), nullptr);
  }
  EXPECT_EQ(silent->GetRefCount(), 1);  // the receiver's reference went with it
  EXPECT_FALSE(silent->IsOpen());
  EXPECT_EQ(silent->GetOwner(), nullptr);
  silent->Release();
}

TEST_F(ExportsTest, ReceiverThroughTheExports) {
  ConnectReceiver();
  EXPECT_EQ(connection_->GetRefCount(), 2);  // the receiver holds it
  EXPECT_EQ(rtkGetDeviceConnection(receiver_), Handle(connection_));
  EXPECT_EQ(connection_->GetRefCount(), 2);  // borrowed
  EXPECT_EQ(rtkSupportsRtkBaseMode(receiver_), 1);
  EXPECT_EQ(rtkIsManualEntryMode(receiver_), 0);
  EXPECT_EQ(rtkIsUsingNMEA(receiver_), 0);
  EXPECT_EQ(rtkHasVersion3Firmware(receiver_), 1);

  RTK_RECEIVERINFO info{};
  ASSERT_EQ(rtkGetReceiverInfo(receiver_, &info), 1);
  EXPECT_EQ(std::u16string(info.firmware), u"00340");
  char16_t serial[kRtkReceiverInfoCapacity];
  char16_t firmware[kRtkReceiverInfoCapacity];
  char16_t model[kRtkReceiverInfoCapacity];
  ASSERT_EQ(CFRtkGetReceiverInfo(receiver_, serial, firmware, model), 1);
  EXPECT_EQ(std::u16string(serial), std::u16string(info.serialNumber));
  EXPECT_EQ(std::u16string(firmware), u"00340");
  EXPECT_EQ(std::u16string(model), std::u16string(info.modelName));

  int period = 0;
  EXPECT_EQ(rtkGetPositionDataRate(receiver_, &period), 1);
  EXPECT_GT(period, 0);
  EXPECT_EQ(rtkGetPositionDataRate(receiver_, nullptr), 0);

  RTK_POSITION position{};
  ASSERT_EQ(rtkReturnGpsPosition(receiver_, &position), 1);  // one poll
  RTK_FLATPOSITION flat{};
  char16_t text[kRtkPositionTextCapacity] = {u'#'};
  ASSERT_EQ(CFRtkReturnGpsPosition(receiver_, &flat, text), 1);
  EXPECT_EQ(flat.latitude, position.latitude);
  EXPECT_EQ(flat.longitude, position.longitude);
  EXPECT_EQ(flat.height, position.height);
  EXPECT_EQ(flat.gpsWeek, position.gpsWeek);
  EXPECT_EQ(flat.solutionType, position.solutionType);
  EXPECT_EQ(flat.satelliteCount, position.satelliteCount);
  EXPECT_EQ(text[0], u'\0');

  RTK_RECEIVERSTATUS status{};
  ASSERT_EQ(rtkReturnReceiverStatus(receiver_, &status), 1);
  RTK_FLATSTATUS flatStatus{};
  ASSERT_EQ(CFRtkReturnReceiverStatus(receiver_, &flatStatus), 1);
  EXPECT_EQ(flatStatus.satelliteCount, status.satelliteCount);
  EXPECT_EQ(flatStatus.gpsWeek, status.gpsWeek);
  EXPECT_EQ(flatStatus.value104, status.unused104);
  EXPECT_EQ(flatStatus.solutionType, status.solutionType);
  EXPECT_EQ(flatStatus.linkState, status.linkState);
  EXPECT_EQ(flatStatus.statusValue, status.statusValue);
  EXPECT_EQ(flatStatus.statusReal, status.statusReal);
  EXPECT_EQ(flatStatus.interval, status.interval);

  roverlink::FromHandle<CRtkReceiver>(receiver_)->lastError = 31;
  EXPECT_EQ(rtkGetLastError(receiver_), 31);
  EXPECT_EQ(CFRtkGetLastReceiverError(receiver_), 31);
}

TEST_F(ExportsTest, FlatStartOfBackgroundUpdatesAsksForPositionStatusAndSatellites) {
  ConnectReceiver();
  ASSERT_EQ(CFRtkStartAsyncUpdate(receiver_), 1);
  EXPECT_EQ(roverlink::FromHandle<CCorvane>(receiver_)->AsyncFlags(), 7);
  EXPECT_EQ(CFRtkIsAsyncUpdateRunning(receiver_), 1);
  EXPECT_EQ(CFRtkStopAsyncUpdate(receiver_), 1);
  EXPECT_EQ(rtkIsAsyncUpdateRunning(receiver_), 0);
}

TEST_F(ExportsTest, SatelliteListInTwoSteps) {
  std::vector<canned::Sat> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back({i + 1, 20 * i, 10 + i, 30.0 + i});
  simulator_->SetReply(0x16, 0x17, canned::SatellitesText(twelve));
  simulator_->SetSubReply(0x16, 1, 0x17, canned::SatellitesBinary(twelve));
  ConnectReceiver();
  RTK_SATINFO list{};
  ASSERT_EQ(rtkReturnSatInfo(receiver_, &list), 1);
  int count = 0;
  int used = -1;
  int usedRtk = -1;
  ASSERT_EQ(CFRtkReturnSatInfo(receiver_, &count, &used, &usedRtk), 1);
  ASSERT_EQ(count, 12);
  EXPECT_EQ(used, list.usedCount);
  EXPECT_EQ(usedRtk, list.usedRtkCount);
  RTK_FLATSATELLITE entry{};
  ASSERT_EQ(CFRtkReturnSatInfoItem(nullptr, 11, &entry), 1);
  EXPECT_EQ(entry.prn, list.entries[11].prn);
  EXPECT_EQ(entry.azimuth, list.entries[11].azimuth);
  EXPECT_EQ(entry.elevation, list.entries[11].elevation);
  EXPECT_EQ(entry.snr, list.entries[11].snr);
  EXPECT_EQ(entry.present, list.entries[11].present);
  EXPECT_EQ(CFRtkReturnSatInfoItem(nullptr, 12, &entry), 0);
  EXPECT_EQ(CFRtkReturnSatInfoItem(nullptr, -1, &entry), 0);
}

// A refill holds the flat list for its whole exchange with the receiver: a reader that asks
// meanwhile waits and then reads the new list, never a list half replaced.
TEST_F(ExportsTest, AReaderOfTheFlatSatelliteListWaitsForARefillUnderWay) {
  const auto install = [&](int firstPrn) {
    std::vector<canned::Sat> sats;
    for (int i = 0; i < 12; ++i) sats.push_back({firstPrn + i, 20 * i, 10 + i, 30.0 + i});
    simulator_->SetReply(0x16, 0x17, canned::SatellitesText(sats));
    simulator_->SetSubReply(0x16, 1, 0x17, canned::SatellitesBinary(sats));
  };
  install(1);
  ConnectReceiver();
  int count = 0;
  ASSERT_EQ(CFRtkReturnSatInfo(receiver_, &count, nullptr, nullptr), 1);

  install(13);
  std::promise<void> requested;
  std::promise<void> answer;
  std::shared_future<void> answered = answer.get_future().share();
  bool held = false;
  const auto simulate = connection_->onWrite;
  connection_->onWrite = [&, simulate](const uint8_t* frame, int length) {
    if (!held && length > 2 && frame[2] == 0x16) {  // the satellite request: hold the answer back
      held = true;
      requested.set_value();
      answered.wait();
    }
    simulate(frame, length);
  };
  std::thread refill([&] { CFRtkReturnSatInfo(receiver_, &count, nullptr, nullptr); });
  requested.get_future().wait();
  std::atomic<bool> reading{false};
  RTK_FLATSATELLITE entry{};
  int found = -1;
  std::thread reader([&] {
    reading = true;
    found = CFRtkReturnSatInfoItem(nullptr, 0, &entry);
  });
  while (!reading) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  answer.set_value();
  refill.join();
  reader.join();
  connection_->onWrite = simulate;
  EXPECT_EQ(found, 1);
  EXPECT_EQ(entry.prn, 13);
}

TEST_F(ExportsTest, AntennaLookUpThroughTheFlatFamily) {
  rtkInitializeDLL();
  ConnectReceiver();
  RTK_ANTENNA record{};
  ASSERT_EQ(rtkFindAntennaFromName(receiver_, u"Manual", &record), 1);
  RTK_FLATANTENNA flat{};
  char16_t method[kRtkMethodNameCapacity] = {u'#'};
  ASSERT_EQ(CFRtkGetAntennaParameters(receiver_, u"Manual", method, &flat), 1);
  EXPECT_EQ(flat.antennaType, record.antennaType);
  EXPECT_EQ(flat.methodIndex, record.methodIndex);
  EXPECT_EQ(flat.verticalOffset, record.verticalOffset);
  EXPECT_EQ(flat.mountOffset, record.mountOffset);
  EXPECT_EQ(std::u16string(method), std::u16string(record.methodName));
  EXPECT_EQ(CFRtkReceiverSetRover(receiver_, 0, u"Manual"), 1);
  EXPECT_EQ(CFRtkReceiverSetRover(receiver_, 0, u"No such antenna"), 0);
  EXPECT_EQ(CFRtkGetAntennaParameters(receiver_, u"No such antenna", method, &flat), 0);
  rtkCleanupDLL();
}

// ---- radios ----------------------------------------------------------------------------------

TEST_F(ExportsTest, RadioInformationAndTheDeviceConnectionBorrowed) {
  simulator_->SetSubReply(0x77, 0x30, 0x77, canned::RadioText("ID,WLQ 900 radio;2,x;V,3.21,b"));
  void* radio = rtkConnectToRadio(Handle(connection_), 0, 0);
  ASSERT_NE(radio, nullptr);
  const int references = connection_->GetRefCount();
  EXPECT_EQ(rtkGetDeviceConnection(radio), Handle(connection_));
  EXPECT_EQ(connection_->GetRefCount(), references);

  RTK_RADIOINFO info;
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_EQ(rtkGetRadioInfo(radio, &info), 1);
  EXPECT_EQ(info.corvaneRadio, 1);
  EXPECT_EQ(info.internalRadio, 0);
  EXPECT_EQ(info.secondFlag, 0);
  EXPECT_EQ(info.modelCode, 1);
  EXPECT_EQ(std::u16string(info.name), u"WLQ 900 radio");
  EXPECT_EQ(info.brenlowRadio, 0);

  int flags[5] = {-1, -1, -1, -1, -1};
  char16_t name[kRtkRadioNameCapacity];
  ASSERT_EQ(CFRtkGetRadioInfo(radio, &flags[0], &flags[1], &flags[2], &flags[3], &flags[4], name), 1);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[3], 1);
  EXPECT_EQ(flags[4], 0);
  EXPECT_EQ(std::u16string(name), u"WLQ 900 radio");

  // Null radio: the record is cleared all the same.
  std::memset(&info, 0x5A, sizeof info);
  EXPECT_EQ(rtkGetRadioInfo(nullptr, &info), 0);
  EXPECT_EQ(info.corvaneRadio, 0);
  EXPECT_EQ(info.name[0], u'\0');
  EXPECT_EQ(rtkGetRadioInfo(radio, nullptr), 0);
  rtkUnUseObject(radio);
}

TEST_F(ExportsTest, RadioVersionIsCutToItsBuffer) {
  const std::string longVersion(150, '7');
  simulator_->SetSubReply(0x77, 0x30, 0x77, canned::RadioText("ID,WLQ 900 radio;2,x;V," + longVersion + ",b"));
  void* radio = rtkConnectToRadio(Handle(connection_), 0, 0);
  ASSERT_NE(radio, nullptr);
  char16_t buffer[kRtkRadioNameCapacity + 4];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  ASSERT_EQ(rtkGetCorvaneRadioVersion(radio, buffer), 1);
  EXPECT_EQ(std::u16string(buffer), std::u16string(kRtkRadioNameCapacity - 1, u'7'));
  EXPECT_EQ(buffer[kRtkRadioNameCapacity], u'#');
  rtkUnUseObject(radio);
}

TEST_F(ExportsTest, RadioBaseModesAndTheirFlatList) {
  void* radio = rtkConnectToRadio(Handle(connection_), 0, 0);
  ASSERT_NE(radio, nullptr);
  char16_t names[kRtkRadioBaseModeSlots * kRtkRadioBaseModeCapacity];
  std::fill(std::begin(names), std::end(names), u'#');
  EXPECT_EQ(rtkGetRadioBaseModes(radio, names, nullptr), 0);  // no count pointer
  EXPECT_EQ(names[0], u'#');
  int count = -1;
  ASSERT_EQ(rtkGetRadioBaseModes(radio, names, &count), 1);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::u16string(names + 2 * kRtkRadioBaseModeCapacity), u"GM3@19200");

  int flatCount = -1;
  ASSERT_EQ(CFRtkGetRadioBaseModesCount(radio, &flatCount), 1);
  EXPECT_EQ(flatCount, 3);
  char16_t name[kRtkRadioBaseModeCapacity];
  ASSERT_EQ(CFRtkGetRadioBaseModeInfo(2, name), 1);
  EXPECT_EQ(std::u16string(name), u"GM3@19200");
  EXPECT_EQ(CFRtkGetRadioBaseModeInfo(3, name), 0);
  rtkUnUseObject(radio);

  // A radio that has no base-mode query leaves the count at 0.
  void* generic = rtkConnectToRadio(Handle(connection_), 1, 0);
  ASSERT_NE(generic, nullptr);
  count = -1;
  EXPECT_EQ(rtkGetRadioBaseModes(generic, names, &count), 0);
  EXPECT_EQ(count, 0);
  flatCount = -1;
  EXPECT_EQ(CFRtkGetRadioBaseModesCount(generic, &flatCount), 0);
  EXPECT_EQ(flatCount, 0);
  EXPECT_EQ(CFRtkGetRadioBaseModeInfo(0, name), 0);  // the failed refill emptied the list
  rtkUnUseObject(generic);
}

TEST_F(ExportsTest, RadioChannelsInTwoSteps) {
  void* radio = rtkConnectToRadio(Handle(connection_), 0, 0);
  ASSERT_NE(radio, nullptr);
  RTK_RADIOCHANNELS channels{};
  int current = -1;
  ASSERT_EQ(rtkGetRadioChannels(radio, &channels, &current), 1);
  int count = -1;
  int flatCurrent = -1;
  ASSERT_EQ(CFRtkGetRadioChannelCount(radio, &count, &flatCurrent), 1);
  EXPECT_EQ(count, channels.count);
  EXPECT_EQ(flatCurrent, current);
  ASSERT_GT(count, 0);
  int number = -1;
  int frequency = -1;
  int usable = -1;
  ASSERT_EQ(CFRtkGetRadioChannelInfo(count - 1, &number, &frequency, &usable), 1);
  EXPECT_EQ(number, channels.channels[count - 1].number);
  EXPECT_EQ(frequency, channels.channels[count - 1].frequency);
  EXPECT_EQ(usable, channels.channels[count - 1].usable);
  EXPECT_EQ(CFRtkGetRadioChannelInfo(count, &number, &frequency, &usable), 0);
  rtkUnUseObject(radio);
}

// ---- records ---------------------------------------------------------------------------------

TEST(RoverlinkRecords, FlatRecordsAndTheRadioInformationAtTheirOffsets) {
  const struct {
    const char* field;
    size_t offset;
    size_t expected;
  } table[] = {
      {"RADIOINFO.corvaneRadio", offsetof(RTK_RADIOINFO, corvaneRadio), 0},
      {"RADIOINFO.internalRadio", offsetof(RTK_RADIOINFO, internalRadio), 4},
      {"RADIOINFO.secondFlag", offsetof(RTK_RADIOINFO, secondFlag), 8},
      {"RADIOINFO.modelCode", offsetof(RTK_RADIOINFO, modelCode), 12},
      {"RADIOINFO.name", offsetof(RTK_RADIOINFO, name), 16},
      {"RADIOINFO.brenlowRadio", offsetof(RTK_RADIOINFO, brenlowRadio), 216},
      {"RADIOINFO size", sizeof(RTK_RADIOINFO), 220},
      {"POS.latitude", offsetof(RTK_FLATPOSITION, latitude), 0},
      {"POS.height", offsetof(RTK_FLATPOSITION, height), 16},
      {"POS.hdop", offsetof(RTK_FLATPOSITION, hdop), 24},
      {"POS.pdop", offsetof(RTK_FLATPOSITION, pdop), 40},
      {"POS.horizontalPrecision", offsetof(RTK_FLATPOSITION, horizontalPrecision), 48},
      {"POS.verticalPrecision", offsetof(RTK_FLATPOSITION, verticalPrecision), 56},
      {"POS.sigmaNorth", offsetof(RTK_FLATPOSITION, sigmaNorth), 64},
      {"POS.sigmaUp", offsetof(RTK_FLATPOSITION, sigmaUp), 72},
      {"POS.satelliteCount", offsetof(RTK_FLATPOSITION, satelliteCount), 76},
      {"POS.satelliteCount2", offsetof(RTK_FLATPOSITION, satelliteCount2), 80},
      {"POS.gpsMilliseconds", offsetof(RTK_FLATPOSITION, gpsMilliseconds), 84},
      {"POS.gpsWeek", offsetof(RTK_FLATPOSITION, gpsWeek), 88},
      {"POS.serviceState", offsetof(RTK_FLATPOSITION, serviceState), 92},
      {"POS.solutionType", offsetof(RTK_FLATPOSITION, solutionType), 96},
      {"POS.spare", offsetof(RTK_FLATPOSITION, spare), 104},
      {"POS.speed", offsetof(RTK_FLATPOSITION, speed), 112},
      {"POS.operationMode", offsetof(RTK_FLATPOSITION, operationMode), 120},
      {"POS.arveloMode", offsetof(RTK_FLATPOSITION, arveloMode), 124},
      {"POS.elevationMask", offsetof(RTK_FLATPOSITION, elevationMask), 128},
      {"POS.usedSatellites", offsetof(RTK_FLATPOSITION, usedSatellites), 132},
      {"STATUS.sigmaUp", offsetof(RTK_FLATSTATUS, sigmaUp), 72},
      {"STATUS.satelliteCount", offsetof(RTK_FLATSTATUS, satelliteCount), 76},
      {"STATUS.gpsWeek", offsetof(RTK_FLATSTATUS, gpsWeek), 88},
      {"STATUS.value104", offsetof(RTK_FLATSTATUS, value104), 92},
      {"STATUS.solutionType", offsetof(RTK_FLATSTATUS, solutionType), 96},
      {"STATUS.linkState", offsetof(RTK_FLATSTATUS, linkState), 100},
      {"STATUS.statusValue", offsetof(RTK_FLATSTATUS, statusValue), 104},
      {"STATUS.statusReal", offsetof(RTK_FLATSTATUS, statusReal), 112},
      {"STATUS.statusFlag", offsetof(RTK_FLATSTATUS, statusFlag), 120},
      {"STATUS.interval", offsetof(RTK_FLATSTATUS, interval), 128},
      {"STATUS.statusFlag2", offsetof(RTK_FLATSTATUS, statusFlag2), 136},
      {"ANTENNA.antennaType", offsetof(RTK_FLATANTENNA, antennaType), 0},
      {"ANTENNA.methodIndex", offsetof(RTK_FLATANTENNA, methodIndex), 4},
      {"ANTENNA.flag", offsetof(RTK_FLATANTENNA, flag), 8},
      {"ANTENNA.measuredHeight", offsetof(RTK_FLATANTENNA, measuredHeight), 16},
      {"ANTENNA.horizontalOffset", offsetof(RTK_FLATANTENNA, horizontalOffset), 24},
      {"ANTENNA.verticalOffset", offsetof(RTK_FLATANTENNA, verticalOffset), 32},
      {"ANTENNA.listedType", offsetof(RTK_FLATANTENNA, listedType), 40},
      {"ANTENNA.mountOffset", offsetof(RTK_FLATANTENNA, mountOffset), 48},
      {"ANTENNA.heightError", offsetof(RTK_FLATANTENNA, heightError), 56},
      {"SAT.prn", offsetof(RTK_FLATSATELLITE, prn), 0},
      {"SAT.azimuth", offsetof(RTK_FLATSATELLITE, azimuth), 8},
      {"SAT.elevation", offsetof(RTK_FLATSATELLITE, elevation), 16},
      {"SAT.snr", offsetof(RTK_FLATSATELLITE, snr), 24},
      {"SAT.used", offsetof(RTK_FLATSATELLITE, used), 32},
      {"SAT.usedRtk", offsetof(RTK_FLATSATELLITE, usedRtk), 36},
      {"SAT.present", offsetof(RTK_FLATSATELLITE, present), 40},
      {"BASE.latitude", offsetof(RTK_FLATBASE, latitude), 0},
      {"BASE.longitude", offsetof(RTK_FLATBASE, longitude), 8},
      {"BASE.height", offsetof(RTK_FLATBASE, height), 16},
      {"BASE.flags", offsetof(RTK_FLATBASE, flags), 24},
      {"BASE size", sizeof(RTK_FLATBASE), 32},
      {"POS size", sizeof(RTK_FLATPOSITION), 136},
      {"STATUS size", sizeof(RTK_FLATSTATUS), 144},
      {"ANTENNA size", sizeof(RTK_FLATANTENNA), 64},
      {"SAT size", sizeof(RTK_FLATSATELLITE), 48},
      {"ENGINE.engineRunning", offsetof(RTK_ARVELOENGINE, engineRunning), 0},
      {"ENGINE.value2", offsetof(RTK_ARVELOENGINE, value2), 1},
      {"ENGINE.value3", offsetof(RTK_ARVELOENGINE, value3), 2},
      {"ENGINE.value5", offsetof(RTK_ARVELOENGINE, value5), 4},
      {"ENGINE.value6", offsetof(RTK_ARVELOENGINE, value6), 5},
      {"ENGINE.value7", offsetof(RTK_ARVELOENGINE, value7), 6},
      {"ENGINE.value9", offsetof(RTK_ARVELOENGINE, value9), 8},
      {"ENGINE.value11", offsetof(RTK_ARVELOENGINE, value11), 10},
      {"ENGINE.single12", offsetof(RTK_ARVELOENGINE, single12), 12},
      {"ENGINE.single16", offsetof(RTK_ARVELOENGINE, single16), 16},
      {"ENGINE.value20", offsetof(RTK_ARVELOENGINE, value20), 20},
      {"ENGINE.value21", offsetof(RTK_ARVELOENGINE, value21), 21},
      {"ENGINE.flag22", offsetof(RTK_ARVELOENGINE, flag22), 22},
      {"ENGINE.flag23", offsetof(RTK_ARVELOENGINE, flag23), 23},
      {"ENGINE.value24", offsetof(RTK_ARVELOENGINE, value24), 24},
      {"ENGINE.valid", offsetof(RTK_ARVELOENGINE, valid), 25},
      {"ENGINE size", sizeof(RTK_ARVELOENGINE), 28},
      {"LASTPOS.x", offsetof(RTK_ARVELOPOSITION, x), 0},
      {"LASTPOS.y", offsetof(RTK_ARVELOPOSITION, y), 8},
      {"LASTPOS.z", offsetof(RTK_ARVELOPOSITION, z), 16},
      {"LASTPOS.u", offsetof(RTK_ARVELOPOSITION, u), 24},
      {"LASTPOS.v", offsetof(RTK_ARVELOPOSITION, v), 28},
      {"LASTPOS.w", offsetof(RTK_ARVELOPOSITION, w), 32},
      {"LASTPOS.valid", offsetof(RTK_ARVELOPOSITION, valid), 36},
      {"LASTPOS size", sizeof(RTK_ARVELOPOSITION), 40},
  };
  for (const auto& row : table) EXPECT_EQ(row.offset, row.expected) << row.field;
}

}  // namespace

namespace {

TEST(RoverlinkNmeaExports, ReceivingNmeaDataNeedsTheReaderAndArrivingLines) {
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  ClockDriver driver(clock, 100);
  auto* connection = new CMemoryConnection(kRtkCom);
  connection->AddRef();
  RTK_HRECEIVER receiver = rtkConnectToReceiver(0, 4, Handle(connection), nullptr);  // kind 4 does not wait
  ASSERT_NE(receiver, nullptr);
  EXPECT_EQ(rtkIsUsingNMEA(receiver), 1);
  EXPECT_EQ(rtkIsReceivingNMEAData(receiver, 1000, nullptr), 0);  // no reader running

  ASSERT_EQ(rtkStartAsyncUpdate(receiver, 7), 1);  // holds a use: the reader runs
  marvek::Event cancel(marvek::EventReset::Manual, marvek::EventState::Signaled);
  EXPECT_EQ(rtkIsReceivingNMEAData(receiver, 60000, cancel.Handle()), 0);  // cancelled, nothing came
  connection->Feed("$GPGGA,120000.00,4730.0000,N,00815.0000,E,4,09,0.9,450.1,M,48.0,M,1.0,0000*7C\r\n");
  EXPECT_EQ(rtkIsReceivingNMEAData(receiver, 60000, nullptr), 1);
  EXPECT_EQ(rtkStopAsyncUpdate(receiver), 1);
  EXPECT_EQ(rtkUnUseObject(receiver), 1);
  EXPECT_EQ(connection->GetRefCount(), 1);
  connection->Release();
}

// The NMEA receiver takes no commands: SBAS reads as on and the datum offset as accepted, while
// switching SBAS and the service state are refused.
TEST(RoverlinkNmeaExports, SatelliteServicesAnswerTheReceiversFixedValues) {
  auto* connection = new CMemoryConnection(kRtkCom);
  connection->AddRef();
  RTK_HRECEIVER receiver = rtkConnectToReceiver(0, 4, Handle(connection), nullptr);
  ASSERT_NE(receiver, nullptr);
  alignas(8) unsigned char arveloBytes[128] = {};
  auto* arvelo = reinterpret_cast<RTK_ARVELOSV*>(arveloBytes);
  struct Case {
    const char* name;
    int result;
    int expected;
  } cases[] = {
      {"IsWAASEnabled", rtkIsWAASEnabled(receiver), 1},
      {"SetArveloDatumOffset", rtkSetArveloDatumOffset(receiver, 1.0, 2.0, 3.0, 0.5, 0.25, 0.125), 1},
      {"EnableWAAS on", rtkEnableWAAS(receiver, 1), 0},
      {"EnableWAAS off", rtkEnableWAAS(receiver, 0), 0},
      {"GetArveloSv", rtkGetArveloSv(receiver, arvelo), 0},
      {"GetArveloSv without a record", rtkGetArveloSv(receiver, nullptr), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
  EXPECT_EQ(rtkUnUseObject(receiver), 1);
  EXPECT_EQ(connection->GetRefCount(), 1);
  connection->Release();
}

}  // namespace
