// The extension modules: loading from a folder with the log's lines, the sample module as the
// program's peer (the text of its initialisation record, its events, refusals and callbacks), the
// offer order over modules and registrations, unregistering during a delivery, and the callbacks
// with their edge cases.

#include "app/shell/extensions/ExtensionModules.h"

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/foundation/values/MeasuredPosition.h"
#include "app/shell/extensions/ExtensionApi.h"
#include "app/shell/extensions/ExtensionEvents.h"
#include "app/shell/services/AppBackends.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/tests/ShellTestDoubles.h"
#include "app/sitedata/report/StakeReport.h"
#include "app/ui/Sounds.h"
#include "common/values/NullValue.h"
#include "platform/core/HandleTable.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/core/system/Sound.h"
#include "platform/testing/UiTest.h"

namespace marvek::shell::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace fs = std::filesystem;

// The hooks with the map's pop-up message recorded.
class PopupHooks : public RecordingShellHooks {
 public:
  void ShowMapPopupMessage(const CString& text, int timeoutMs, std::function<void()> action) override {
    popup = text;
    popupTimeout = timeoutMs;
    popupAction = std::move(action);
    ++popupsShown;
  }
  void ClearMapPopupMessage() override {
    popup.Empty();
    ++popupsCleared;
  }
  CString popup;
  int popupTimeout = 0;
  std::function<void()> popupAction;
  int popupsShown = 0;
  int popupsCleared = 0;
};

class FakeStakeReport : public marvek::sitedata::StakeReportSource {
 public:
  CLocation DesignPosition() const override { return design; }
  CLocation MeasuredPosition() const override { return measured; }
  SYSTEMTIME MeasurementTime() const override { return time; }
  CString GetPointName() const override { return u"S1"; }
  CString GetPointCode() const override { return CString(); }
  bool HasAlignment() const override { return alignment; }
  CString AlignmentName() const override { return CString(); }
  double DesignStation() const override { return kNullValue; }
  double DesignOffset() const override { return kNullValue; }
  bool GetStationOffset(double& station, double& offset) const override {
    station = alignment ? 120.5 : kNullValue;
    offset = alignment ? -2.25 : kNullValue;
    return alignment;
  }
  void GetLineStationOffset(double& station, double& offset) const override {
    station = lineStation;
    offset = lineOffset;
  }
  bool IsWithinHorzTolerance() const override { return within; }
  CString GetMarkText() const override { return CString(); }

  CLocation design{100.0, 200.0, 10.0};
  CLocation measured{103.0, 204.0, 10.25};
  SYSTEMTIME time{2026, 12, 5, 18, 7, 30, 15, 250};
  bool alignment = false;
  double lineStation = kNullValue;
  double lineOffset = kNullValue;
  bool within = true;
};

class ExtensionTest : public marvek::testing::DialogTest {
 protected:
  ExtensionTest() {
    auto sink = std::make_unique<RecordingSoundSink>();
    sounds = sink.get();
    m_previousSink = SetSoundSink(std::move(sink));
    ui::LoadAppSounds();
    InitializeExtensionApi();
    ExtensionModuleList().OpenLog(CString(folder.string() + "/"));
  }
  ~ExtensionTest() override {
    DestroyExtensionModules();
    InitializeAPI_Internal(nullptr);
    SetSoundSink(std::move(m_previousSink));
  }

  // Puts a module of the build beside the others of the test: the sample from the program's
  // folder, the test modules from their own.
  void Install(const std::string& name) {
    const fs::path programFolder = ProgramFolder();
    fs::path source = programFolder / (name + ".so");
    if (!fs::exists(source)) source = programFolder / "extension-test-modules" / (name + ".so");
    if (!fs::exists(source)) source = programFolder / "examples" / (name + ".so");
    ASSERT_TRUE(fs::exists(source)) << source;
    fs::copy_file(source, folder / (name + ".so"));
  }
  void Load() { ExtensionModuleList().LoadModules(CString(folder.string() + "/")); }

  // The log's lines from the module's name on (the time of day before it varies).
  std::vector<std::string> Log() const {
    std::ifstream in(folder / "MRVExtModLog.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line without CR LF: " << line;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t bracket = line.find(" [");
      lines.push_back(bracket == std::string::npos ? line : line.substr(bracket + 1));
    }
    return lines;
  }

  // The notification sounds played, as slots of the application's sounds.
  std::vector<int> Played() const {
    std::vector<int> slots;
    for (const RecordingSoundSink::Call& call : sounds->calls) {
      if (call.kind != RecordingSoundSink::Call::Play) continue;
      int found = -1;
      for (int slot = 0; slot < ui::kAppSoundCount && found < 0; ++slot) {
        const ::SoundClip* clip = ui::AppSound(slot);
        if (clip->size == static_cast<int>(call.clip->bytes().size()) &&
            std::memcmp(clip->data.get(), call.clip->bytes().data(), call.clip->bytes().size()) == 0)
          found = slot;
      }
      slots.push_back(found);
    }
    return slots;
  }

  static MRV_STOREPOINTDATA Point(const CString& name, const CString& code, std::uint32_t attributes) {
    MRV_STOREPOINTDATA data = NewStorePointData();
    SetExtensionText(data.name, name);
    SetExtensionText(data.code, code);
    data.attributes = attributes;
    return data;
  }

  fs::path folder = marvek::testing::MakeTempSubdir("program");
  ShellAppServices appServices;
  ScopedAppServices m_installedServices{appServices};
  PopupHooks hooks;
  ScopedShellHooks m_installedHooks{hooks};
  CFSApp app;
  RecordingSoundSink* sounds = nullptr;
  MEASURED_POSITION position;

 private:
  std::unique_ptr<SoundSink> m_previousSink;
};

// ---- loading ----------------------------------------------------------------------------------------

TEST_F(ExtensionTest, WithoutModulesEveryEventPassesAndTheLogHoldsOnlyTheManagersLines) {
  Load();
  EXPECT_TRUE(ExtensionModuleList().Modules().empty());
  for (MRV_EVENTTYPE type = 0; type <= 6; ++type) EXPECT_TRUE(FireExtensionEvent(type, nullptr)) << type;
  DestroyExtensionModules();
  EXPECT_THAT(Log(), ElementsAre("[Marvek] Info: Initialized Extension Module Manager.",
                                 "[Marvek] Info: Destroyed Extension Module Manager."));
}

TEST_F(ExtensionTest, ModulesThatFailToLoadAreLoggedAndLeftOut) {
  struct Case {
    const char* module;
    const char* line;
  };
  const Case cases[] = {
      {"MRVE_OldApi", "[MRVE_OldApi] Error: Module unloaded because it used an unsupported API version of 000000FF."},
      {"MRVE_Declines", "[MRVE_Declines] Error: Module unloaded because 'MRVE_Intialize' returned FALSE."},
      {"MRVE_NoEntry", "[Marvek] Error: 'MRVE_Intialize' function not exported in module 'MRVE_NoEntry'.  Module unloaded."},
      {"MRVE_Broken", "[Marvek] Error: Unable to load extension module 'MRVE_Broken'."},
  };
  for (const Case& c : cases) {
    if (std::string(c.module) == "MRVE_Broken") {
      std::ofstream(folder / "MRVE_Broken.so") << "not a library";
    } else {
      Install(c.module);
    }
  }
  fs::create_directory(folder / "MRVE_Folder.so");  // folders are no modules
  Load();
  EXPECT_TRUE(ExtensionModuleList().Modules().empty());
  const std::vector<std::string> log = Log();
  for (const Case& c : cases) EXPECT_THAT(log, Contains(c.line));
  EXPECT_EQ(log.size(), 1 + std::size(cases));
}

TEST_F(ExtensionTest, AModuleWithoutDestroyIsLoggedAndUnloadedAllTheSame) {
  Install("MRVE_NoDestroy");
  Load();
  ASSERT_EQ(ExtensionModuleList().Modules().size(), 1u);
  DestroyExtensionModules();
  EXPECT_THAT(Log(), ElementsAre("[Marvek] Info: Initialized Extension Module Manager.",
                                 "[MRVE_NoDestroy] Info: Started",
                                 "[MRVE_NoDestroy] Info: Module successfully loaded and initialized.",
                                 "[Marvek] Error: 'MRVE_Destroy' function not exported in module 'MRVE_NoDestroy'.",
                                 "[MRVE_NoDestroy] Info: Module successfully unloaded.",
                                 "[Marvek] Info: Destroyed Extension Module Manager."));
}

// ---- the sample module --------------------------------------------------------------------------

TEST_F(ExtensionTest, TheSampleModuleReadsTheLanguageTakesEventsAndRefusesOne) {
  Install("MRVE_Sample");
  Load();
  ASSERT_EQ(ExtensionModuleList().Modules().size(), 1u);
  const CExtModule& sample = *ExtensionModuleList().Modules()[0];
  EXPECT_EQ(sample.Name(), CString(u"MRVE_Sample"));
  EXPECT_EQ(sample.RegistrationCount(MRV_EVENT_STOREPOINT), 1);
  EXPECT_THAT(Log(), ElementsAre("[Marvek] Info: Initialized Extension Module Manager.",
                                 "[MRVE_Sample] Info: Sample module started, language English",
                                 "[MRVE_Sample] Info: Module successfully loaded and initialized."));

  // A point it lets through: marked in its first attribute string, with the store-point sound.
  ExtensionHandle attributes(position.szAttributes, MRV_HANDLE_ATTRIBUTES);
  MRV_STOREPOINTDATA point = Point(u"P1", u"EDGE", attributes.get());
  EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_STOREPOINT, &point));
  EXPECT_EQ(CString(position.szAttributes[0]), CString(u"Checked by the sample module"));
  EXPECT_THAT(Played(), ElementsAre(0));  // the store-point sound, in the first slot
  // One it refuses.
  MRV_STOREPOINTDATA refused = Point(u"P2", u"NOSTORE", attributes.get());
  EXPECT_FALSE(FireExtensionEvent(MRV_EVENT_STOREPOINT, &refused));
  EXPECT_THAT(Log(), Contains("[MRVE_Sample] Info: Store point P2 code NOSTORE"));

  // It asks before a measuring screen opens, with both detectors paused until idle meanwhile.
  driver.AnswerMessageBoxes({IDNO, IDYES});
  MRV_MEASUREDLGDATA dialog = NewMeasureDialogData(true);
  EXPECT_FALSE(FireExtensionEvent(MRV_EVENT_MEASUREDLGOPEN, &dialog));
  EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_MEASUREDLGOPEN, &dialog));
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(CString(u"Open the measuring screen?"),
                                                    CString(u"Open the measuring screen?")));
  EXPECT_THAT(hooks.log, ElementsAre("gps pause", "gps wait", "ts pause", "ts wait", "gps resume", "ts resume",
                                     "gps pause", "gps wait", "ts pause", "ts wait", "gps resume", "ts resume"));

  // A coarse position raises its warning on the map once; a fine one clears it.
  clock.Advance(12345);
  MRV_POSITIONDATA coarse = NewPositionData();
  coarse.horizontalPrecision = 0.2;
  EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_POSITION, &coarse));
  EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_POSITION, &coarse));
  EXPECT_EQ(hooks.popup, CString(u"Position coarser than 5 cm"));
  EXPECT_EQ(hooks.popupTimeout, 3000);
  EXPECT_EQ(hooks.popupsShown, 1);
  MRV_POSITIONDATA fine = NewPositionData();
  fine.horizontalPrecision = 0.01;
  EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_POSITION, &fine));
  EXPECT_EQ(hooks.popupsCleared, 1);

  // The staked point: the report read through the callback, the verdict in attribute 2.
  FakeStakeReport report;
  report.within = false;
  ExtensionHandle reportHandle(&report, MRV_HANDLE_STAKEREPORT);
  MRV_STAKEDATA stake{reportHandle.get(), attributes.get()};
  EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_STORESTAKE, &stake));
  EXPECT_EQ(CString(position.szAttributes[1]), CString(u"Out of tolerance"));
  EXPECT_THAT(Log(), Contains("[MRVE_Sample] Info: Staked point out of tolerance; first attribute 'Checked by the "
                              "sample module'"));

  // At the end it unregisters everything and says goodbye.
  DestroyExtensionModules();
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_THAT(std::vector<std::string>(log.end() - 3, log.end()),
              ElementsAre("[MRVE_Sample] Info: Sample module stopped", "[MRVE_Sample] Info: Module successfully unloaded.",
                          "[Marvek] Info: Destroyed Extension Module Manager."));
  EXPECT_THAT(log, Not(Contains(HasSubstr("not currently registered"))));
}

TEST_F(ExtensionTest, TheInitialisationTextAnswersOnlyDuringTheInitialisation) {
  CString text(u"English");
  std::uint32_t handle = ProcessHandleTable().Add(const_cast<char16_t*>(text.GetString()), MRV_HANDLE_TEXT);
  char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(MRV_GetInitText(handle, buffer, 4), 1);
  EXPECT_EQ(CString(buffer), CString(u"Eng"));
  EXPECT_EQ(MRV_GetInitText(handle, buffer, 0), 0);
  EXPECT_EQ(MRV_GetInitText(handle, nullptr, 4), 0);
  ProcessHandleTable().Remove(handle, MRV_HANDLE_TEXT);
  buffer[0] = u'x';
  EXPECT_EQ(MRV_GetInitText(handle, buffer, 4), 0);  // after the call
  EXPECT_EQ(buffer[0], u'x');
}

TEST_F(ExtensionTest, TwoModulesAreAskedInLoadOrderAndARefusalHidesTheEventFromTheSecond) {
  Install("MRVE_Second");
  Install("MRVE_Sample");  // found first: "MRVE_Sa..." before "MRVE_Se..."
  Load();
  ASSERT_EQ(ExtensionModuleList().Modules().size(), 2u);
  ExtensionHandle attributes(position.szAttributes, MRV_HANDLE_ATTRIBUTES);
  struct Case {
    const char16_t* name;
    const char16_t* code;
    bool stored;
    bool secondSaw;
  };
  const Case cases[] = {
      {u"A", u"", true, true},
      {u"C", u"NOSTORE", false, false},  // refused by the first
      {u"B", u"", false, true},          // refused by the second
  };
  for (const Case& c : cases) {
    MRV_STOREPOINTDATA point = Point(c.name, c.code, attributes.get());
    EXPECT_EQ(FireExtensionEvent(MRV_EVENT_STOREPOINT, &point), c.stored) << CString(c.name).ToUtf8();
    const std::vector<std::string> log = Log();
    const std::string saw = "[MRVE_Second] Info: Second saw " + CString(c.name).ToUtf8();
    EXPECT_EQ(std::find(log.begin(), log.end(), saw) != log.end(), c.secondSaw) << saw;
    if (c.secondSaw) {
      EXPECT_EQ(log[log.size() - 2], "[MRVE_Sample] Info: Store point " + CString(c.name).ToUtf8() + " code ");
      EXPECT_EQ(log.back(), saw);
    }
  }
}

// ---- registrations in one module ----------------------------------------------------------------

struct Calls {
  std::vector<std::string> names;
  std::vector<int> refusing;
};

class RegistryTest : public ExtensionTest {
 protected:
  RegistryTest() {
    module = ExtensionModuleList().Append(std::make_unique<CExtModule>(&ExtensionModuleList(), u"/x/MRVE_InProcess.so"));
  }

  // A handler that records its name and answers 0 when it is listed as refusing.
  template <int N>
  static std::int32_t Handler(MRV_EVENTTYPE, void*, void* context) {
    auto* self = static_cast<RegistryTest*>(context);
    self->calls.push_back(N);
    if (self->onCall[N]) self->onCall[N]();
    return std::find(self->refusing.begin(), self->refusing.end(), N) == self->refusing.end() ? 1 : 0;
  }
  std::uint32_t Register(int n, MRV_EVENTTYPE type = MRV_EVENT_STOREPOINT) {
    static constexpr MRV_EVENTHANDLER kHandlers[] = {&Handler<0>, &Handler<1>, &Handler<2>, &Handler<3>};
    return ExtensionCallbacks().RegisterEvent(module->Handle(), type, kHandlers[n], this);
  }
  int NotRegisteredLines() const {
    int count = 0;
    for (const std::string& line : Log())
      count += line == "[Marvek] Error: Event unregistered that is not currently registered." ? 1 : 0;
    return count;
  }

  CExtModule* module = nullptr;
  std::vector<int> calls;
  std::vector<int> refusing;
  std::function<void()> onCall[4];
};

TEST_F(RegistryTest, TheNewestRegistrationIsAskedFirstAndARefusalStopsTheOffer) {
  Register(0);
  Register(1);
  EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_STOREPOINT, nullptr));
  EXPECT_THAT(calls, ElementsAre(1, 0));
  calls.clear();
  refusing = {1};
  EXPECT_FALSE(FireExtensionEvent(MRV_EVENT_STOREPOINT, nullptr));
  EXPECT_THAT(calls, ElementsAre(1));
  calls.clear();
  EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_POSITION, nullptr));  // nobody listens to that type
  EXPECT_THAT(calls, IsEmpty());
}

TEST_F(RegistryTest, UnregisteringOneOfTwoLeavesTheOtherAndASecondTimeIsRefused) {
  for (int dropped : {0, 1}) {
    SCOPED_TRACE(dropped);
    const std::uint32_t handles[] = {Register(0), Register(1)};
    calls.clear();
    EXPECT_EQ(ExtensionCallbacks().UnregisterEvent(handles[dropped]), 1);
    EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_STOREPOINT, nullptr));
    EXPECT_THAT(calls, ElementsAre(1 - dropped));
    const int before = NotRegisteredLines();
    EXPECT_EQ(ExtensionCallbacks().UnregisterEvent(handles[dropped]), 0);
    EXPECT_EQ(NotRegisteredLines(), before + 1);
    EXPECT_EQ(ExtensionCallbacks().UnregisterEvent(handles[1 - dropped]), 1);
    EXPECT_EQ(module->RegistrationCount(MRV_EVENT_STOREPOINT), 0);
  }
  EXPECT_EQ(ExtensionCallbacks().UnregisterEvent(0), 0);  // a null handle: nothing logged
  EXPECT_EQ(NotRegisteredLines(), 2);
  EXPECT_EQ(ExtensionCallbacks().RegisterEvent(0, MRV_EVENT_STOREPOINT, &Handler<0>, this), 0u);
  EXPECT_EQ(ExtensionCallbacks().RegisterEvent(module->Handle(), MRV_EVENT_STOREPOINT, nullptr, this), 0u);
}

TEST_F(RegistryTest, AHandlerUnregisteringItselfAndTheNextDuringADeliveryIsSkippedPastThem) {
  const std::uint32_t oldest = Register(0);
  const std::uint32_t middle = Register(1);
  const std::uint32_t newest = Register(2);
  onCall[2] = [&] {
    EXPECT_EQ(ExtensionCallbacks().UnregisterEvent(newest), 1);
    EXPECT_EQ(ExtensionCallbacks().UnregisterEvent(middle), 1);
    EXPECT_EQ(ExtensionCallbacks().UnregisterEvent(middle), 0);  // already counts as unregistered
    EXPECT_EQ(module->RegistrationCount(MRV_EVENT_STOREPOINT), 1);
  };
  EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_STOREPOINT, nullptr));
  EXPECT_THAT(calls, ElementsAre(2, 0));
  calls.clear();
  EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_STOREPOINT, nullptr));
  EXPECT_THAT(calls, ElementsAre(0));
  EXPECT_EQ(NotRegisteredLines(), 1);
  EXPECT_EQ(ExtensionCallbacks().UnregisterEvent(oldest), 1);
}

TEST_F(RegistryTest, RegistrationsMadeDuringADeliveryWaitForTheNextEvent) {
  Register(0);
  onCall[0] = [&] {
    onCall[0] = nullptr;
    Register(1);
    // A nested event sees the new registration; the links dropped meanwhile wait for the outer one.
    calls.push_back(-1);
    EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_STOREPOINT, nullptr));
  };
  EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_STOREPOINT, nullptr));
  EXPECT_THAT(calls, ElementsAre(0, -1, 1, 0));
}

TEST_F(RegistryTest, EveryTypeValueHasItsOwnChain) {
  Register(0, 0x10000);  // a type beyond 16 bits is not the store-point event
  Register(1, MRV_EVENT_STOREPOINT);
  EXPECT_TRUE(FireExtensionEvent(MRV_EVENT_STOREPOINT, nullptr));
  EXPECT_THAT(calls, ElementsAre(1));
  calls.clear();
  EXPECT_TRUE(FireExtensionEvent(0x10000, nullptr));
  EXPECT_THAT(calls, ElementsAre(0));
}

// ---- callbacks ------------------------------------------------------------------------------------

TEST_F(ExtensionTest, AttributeStringsAreCutToTheirFieldAndTheBuffer) {
  ExtensionHandle block(position.szAttributes, MRV_HANDLE_ATTRIBUTES);
  const MRV_CALLBACKS& api = ExtensionCallbacks();
  const std::u16string sixty(60, u'a');
  EXPECT_EQ(api.SetAttributeString(block.get(), 9, sixty.c_str()), 1);
  EXPECT_EQ(std::u16string(position.szAttributes[8]), std::u16string(49, u'a'));

  EXPECT_EQ(api.SetAttributeString(block.get(), 1, u"abcdefghijklmnop"), 1);
  char16_t buffer[12];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(api.GetAttributeString(block.get(), 1, buffer, 10), 1);
  EXPECT_EQ(std::u16string(buffer), u"abcdefghi");
  EXPECT_EQ(buffer[10], u'#');  // nothing beyond the size given

  const MEASURED_POSITION before = position;
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  struct Refused {
    std::uint32_t block;
    std::uint32_t index;
    const char16_t* text;
    char16_t* buffer;
    std::uint32_t size;
  };
  const Refused refused[] = {
      {block.get(), 0, u"x", buffer, 10}, {block.get(), 10, u"x", buffer, 10},
      {0, 1, u"x", buffer, 10},           {block.get() + 1, 1, u"x", buffer, 10},
      {block.get(), 1, nullptr, nullptr, 0},
  };
  for (const Refused& r : refused) {
    EXPECT_EQ(api.SetAttributeString(r.block, r.index, r.text), 0) << r.index;
    EXPECT_EQ(api.GetAttributeString(r.block, r.index, r.buffer, r.size), 0) << r.index;
  }
  EXPECT_EQ(api.GetAttributeString(block.get(), 1, buffer, 0), 0);
  EXPECT_EQ(std::memcmp(before.szAttributes, position.szAttributes, sizeof(position.szAttributes)), 0);
  EXPECT_EQ(buffer[0], u'#');
}

TEST_F(ExtensionTest, StakeReportInformationComesFromTheReport) {
  FakeStakeReport report;
  ExtensionHandle handle(&report, MRV_HANDLE_STAKEREPORT);
  const MRV_CALLBACKS& api = ExtensionCallbacks();

  MRV_STAKEREPORTINFO info;
  std::memset(&info, 0xAB, sizeof(info));
  info.size = 127;
  const MRV_STAKEREPORTINFO untouched = info;
  EXPECT_EQ(api.GetStakeReportInfo(handle.get(), &info), 0);
  EXPECT_EQ(std::memcmp(&info, &untouched, sizeof(info)), 0);
  info.size = 128;
  EXPECT_EQ(api.GetStakeReportInfo(0, &info), 0);
  EXPECT_EQ(api.GetStakeReportInfo(handle.get(), nullptr), 0);

  report.lineStation = 35.0;
  report.lineOffset = 1.5;
  EXPECT_EQ(api.GetStakeReportInfo(handle.get(), &info), 1);
  EXPECT_EQ(info.designX, 100.0);
  EXPECT_EQ(info.measuredZ, 10.25);
  EXPECT_DOUBLE_EQ(info.verticalDifference, 0.25);
  EXPECT_DOUBLE_EQ(info.horizontalDistance, 5.0);
  EXPECT_EQ(std::memcmp(info.values, &report.time, sizeof(info.values)), 0);
  EXPECT_EQ(info.lineStation, 35.0);
  EXPECT_EQ(info.lineOffset, 1.5);
  EXPECT_EQ(info.station, kNullValue);  // no alignment
  EXPECT_EQ(info.offset, kNullValue);
  EXPECT_EQ(info.withinTolerance, 1);
  EXPECT_EQ(info.unused1, 0xABABABABu);  // left as the caller set them
  EXPECT_EQ(info.unused2, 0xABABABABu);

  report.alignment = true;
  report.within = false;
  report.measured = CLocation(kNullValue, kNullValue, kNullValue);
  EXPECT_EQ(api.GetStakeReportInfo(handle.get(), &info), 1);
  EXPECT_EQ(info.station, 120.5);
  EXPECT_EQ(info.offset, -2.25);
  EXPECT_EQ(info.withinTolerance, 0);
  EXPECT_EQ(info.verticalDifference, kNullValue);
  EXPECT_EQ(info.horizontalDistance, kNullValue);  // no distance to an unset position
}

TEST_F(ExtensionTest, PopupMessagesShowWithATimeOutAndClear) {
  const MRV_CALLBACKS& api = ExtensionCallbacks();
  clock.Advance(5000);
  EXPECT_EQ(api.ShowPopupMessage(u"Hello", 0, nullptr), 0u);
  EXPECT_EQ(api.ShowPopupMessage(u"", 1000, nullptr), 0u);
  EXPECT_EQ(api.ShowPopupMessage(nullptr, 1000, nullptr), 0u);
  EXPECT_EQ(hooks.popupsShown, 0);
  static int actions = 0;
  EXPECT_EQ(api.ShowPopupMessage(u"Hello", -1, [] { ++actions; }), GetTickCount());
  EXPECT_EQ(hooks.popup, CString(u"Hello"));
  EXPECT_EQ(hooks.popupTimeout, -1);
  ASSERT_TRUE(hooks.popupAction);
  hooks.popupAction();
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(api.ClearPopupMessage(), 1);
  EXPECT_TRUE(hooks.popup.IsEmpty());
}

TEST_F(ExtensionTest, ProgramSoundsMapToTheNotificationSounds) {
  RecordingAppServices recording;
  ScopedAppServices installed(recording);
  for (int sound = -1; sound <= 7; ++sound) ExtensionCallbacks().PlayProgramSound(sound);
  EXPECT_THAT(recording.sounds(), ElementsAre(3, 1, 2, 0, 5, 6, 8));
}

TEST_F(ExtensionTest, MessageBoxesTakeTheButtonSetFromTheLowBitsAndLogLinesNeedAModule) {
  driver.AnswerMessageBoxes({IDOK, IDYES});
  EXPECT_EQ(ExtensionCallbacks().ShowMessageBox(u"First", u"Module", 0x20, nullptr, nullptr), IDOK);
  EXPECT_EQ(ExtensionCallbacks().ShowMessageBox(u"Second", nullptr, 0x24, u"", u""), IDYES);
  EXPECT_EQ(ExtensionCallbacks().ShowMessageBox(nullptr, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(CString(u"First"), CString(u"Second")));

  ExtensionCallbacks().WriteLog(0, u"Info", u"lost");
  CExtModule* module =
      ExtensionModuleList().Append(std::make_unique<CExtModule>(&ExtensionModuleList(), u"/x/MRVE_Writer.so"));
  ExtensionCallbacks().WriteLog(module->Handle(), u"Warning", u"%s kept as it is");
  ExtensionCallbacks().WriteLog(module->Handle(), nullptr, u"lost");
  EXPECT_THAT(Log(), ElementsAre("[Marvek] Info: Initialized Extension Module Manager.",
                                 "[MRVE_Writer] Warning: %s kept as it is"));
}

// ---- event records ----------------------------------------------------------------------------------

TEST(ExtensionEvents, RecordsStartZeroedWithTheirSizeAndUnsetValues) {
  const MRV_STOREPOINTDATA point = NewStorePointData();
  EXPECT_EQ(point.size, 232u);
  EXPECT_EQ(point.unused1 | point.unused2 | point.unused3 | point.unused4 | point.attributes | point.fifthValue, 0u);
  EXPECT_EQ(point.name[0], u'\0');
  for (double value : {point.x, point.latitude, point.horizontalPrecision, point.station, point.designElevation,
                       point.subgradeDifference})
    EXPECT_EQ(value, kNullValue);
  const MRV_POSITIONDATA position = NewPositionData();
  EXPECT_EQ(position.size, 96u);
  EXPECT_EQ(position.unused1, 0u);
  EXPECT_THAT(std::vector<std::uint8_t>(std::begin(position.unused2), std::end(position.unused2)),
              ::testing::Each(0));
  EXPECT_EQ(NewMeasureStateData(4, 7, true).methodCode, 3);
  EXPECT_EQ(NewMeasureStateData(4, 7, true).measureKind, 0);
  EXPECT_EQ(NewMeasureStateData(4, 3, true).measureKind, 3);
  EXPECT_EQ(NewMeasureDialogData(false).size, 8u);
}

TEST(ExtensionEvents, MeasuringMethodsGiveTheirCodes) {
  const int codes[] = {0, 1, 2, 0, 3, 4, 5, 5, 6, 7, 0};
  for (int method = 0; method <= 10; ++method) EXPECT_EQ(ExtensionMethodCode(method), codes[method]) << method;
  EXPECT_EQ(ExtensionMethodCode(-1), 0);
}

TEST(ExtensionEvents, NamesAndCodesAreCutTo15CharactersAndClosingValuesCopied) {
  char16_t field[16];
  std::fill(std::begin(field), std::end(field), u'#');
  SetExtensionText(field, u"ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(std::u16string(field), u"ABCDEFGHIJKLMNO");
  SetExtensionText(field, u"P7");
  EXPECT_EQ(std::u16string(field), u"P7");

  MEASURED_POSITION position;
  position.stTime = SYSTEMTIME{2026, 12, 5, 18, 7, 30, 15, 250};
  position.dwFlags = 0x12345678;
  MRV_STOREPOINTDATA data = NewStorePointData();
  SetClosingValues(data, position);
  EXPECT_EQ(std::memcmp(data.values, &position.stTime, 16), 0);
  EXPECT_EQ(data.fifthValue, 0x12345678u);
  position.rtkPosition.tickCount = 987654;
  EXPECT_EQ(PositionRecordTick(position.rtkPosition), 987654u);
}

}  // namespace
}  // namespace marvek::shell::testing
