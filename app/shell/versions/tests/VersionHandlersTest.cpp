// The version handlers: the receiver's and its radio's against the receiver library's scripted
// receiver and radio behind pseudo-terminals (the firmware and radio texts parsed from real
// replies), the total station's and its radio's through a double of the shell hooks, and the
// application's handler list behind the version warning.

#include "app/shell/versions/VersionHandlers.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/versions/VersionWarning.h"
#include "libs/roverlink/export/Roverlink.h"
#include "libs/roverlink/tests/CannedReplies.h"
#include "libs/roverlink/tests/PtyReceiver.h"
#include "platform/core/Time.h"
#include "platform/testing/LanguageTexts.h"

namespace {

using marvek::shell::ScopedShellHooks;
using marvek::shell::ShellHooks;
using ::testing::ElementsAre;

// The two ports differ because the radio's simulator runs beside the receiver's.
constexpr int kReceiverPort = 17;
constexpr int kRadioPort = 18;

// The instruments as the shell hooks name them: a receiver and its radio by handle, a total
// station by what its driver answers.
class InstrumentHooks : public ShellHooks {
 public:
  bool IsGpsReceiverConnected() override { return receiver != nullptr; }
  bool IsGpsReceiverReady() override { return ready; }
  void* CurrentGpsReceiver() override { return receiver; }
  void* CurrentCorrectionRadio() override { return radio; }

  bool HasTsConnection() override { return tsConnected; }
  bool TsIsLinkLost() override { return linkLost; }
  bool TsIsDeviceCapable(int capability) override {
    for (int held : capabilities)
      if (held == capability) return true;
    return false;
  }
  bool TsIsSimulatedConnection() override { return simulated; }
  CString TsGetInstrumentName() override { return instrumentName; }
  CString TsGetFirmwareVersion() override { return firmware; }
  CString TsGetSerialNumber() override { return serialNumber; }
  CString TsGetRadioFirmwareVersion() override { return radioFirmware; }
  // An unanswered query leaves `answer` alone, so a test can see that the handler falls back to
  // its own default.
  bool TsIsRemoteRadioTolby(bool& answer) override {
    if (!tolbyAnswered) return false;
    answer = tolby;
    return true;
  }
  bool TsGetServiceTime(int year, int month, int day, int& first, int& second, int& third, long& number) override {
    // The date is noted before the answer is decided, so it is recorded for an unanswered query
    // too.
    askedDate = {year, month, day};
    if (!serviceAnswered) return false;
    first = 2027;
    second = 3;
    third = 14;
    number = 412;
    return true;
  }
  // Takes the place of the dialog: each warning is kept as one line of kind, name, version and
  // required version, parted by blanks.
  void ShowVersionWarning(int kind, const CString& name, const CString& version, const CString& required) override {
    warnings.push_back(std::to_string(kind) + " " + name.ToUtf8() + " " + version.ToUtf8() + " " + required.ToUtf8());
  }

  // A null handle means nothing is connected, which is how each test starts.
  void* receiver = nullptr;
  void* radio = nullptr;
  bool ready = true;
  bool tsConnected = false;
  bool linkLost = false;
  std::vector<int> capabilities;
  bool simulated = false;
  CString instrumentName, firmware, serialNumber, radioFirmware;
  bool tolbyAnswered = false, tolby = false;
  bool serviceAnswered = false;
  std::vector<int> askedDate;
  std::vector<std::string> warnings;
};

struct VersionInfo {
  bool fits;
  CString name, version, required;
};

VersionInfo Ask(CVersionHandler& handler) {
  // The marker text shows whether a handler wrote to a parameter at all; an emptied text and one
  // left alone would otherwise look the same.
  VersionInfo info{false, u"(untouched)", u"(untouched)", u"(untouched)"};
  info.fits = handler.GetVersionInfo(info.name, info.version, info.required);
  return info;
}

// A table row's expected answer: fits, name, version, required.
template <class Row>
void ExpectInfo(const VersionInfo& info, const Row& row) {
  // Works with any row type that has these four members, so each test can put its own inputs
  // beside them.
  EXPECT_EQ(info.fits, row.fits);
  EXPECT_EQ(info.name, row.name);
  EXPECT_EQ(info.version, row.version);
  EXPECT_EQ(info.required, row.required);
}

// Gives each property as "name=value" in the order it was added, so the tests check the order as
// well. `result`, when given, receives what GetProperties returned.
std::vector<std::string> Properties(CVersionHandler& handler, bool* result = nullptr) {
  CArray<CSystemProperty> properties;
  const bool added = handler.GetProperties(properties);
  if (result) *result = added;
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < properties.GetSize(); ++i)
    out.push_back(properties[i].name.ToUtf8() + "=" + properties[i].value.ToUtf8());
  return out;
}

// A text of the program's language file; a test fails when it has none.
std::string Text(unsigned id) {
  // Without this check a missing text would be empty on both sides of a comparison and the test
  // would pass for nothing.
  const std::string text = LoadResString(id).ToUtf8();
  EXPECT_FALSE(text.empty()) << id;
  return text;
}

// The settings are global, so they are reset before and after each test to keep one test's values
// out of the next.
class VersionHandlersTest : public ::testing::Test {
 protected:
  VersionHandlersTest() {
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  ~VersionHandlersTest() override {
    ResetSiteSettings();
    ResetAllSitesSettings();
  }

  marvek::testing::ScopedLanguageFile texts;
  InstrumentHooks hooks;
  // Declared after `hooks`, which it refers to, so it is built later and destroyed earlier than
  // the object it installs.
  ScopedShellHooks installed{hooks};
};

// ---- names and firmware texts ------------------------------------------------------------------------

TEST_F(VersionHandlersTest, ModelNamesByCodeAndByRadioName) {
  using marvek::shell::GpsRadioModelName;
  using marvek::shell::GpsReceiverModelName;
  // Codes 2 and 26 are the two ends of the table, 1 and 27 the first codes outside it. Code 13
  // would catch a name inserted or lost in the middle.
  const struct {
    int code;
    const char16_t* name;
  } receivers[] = {{2, u"G210"}, {6, u"Corvane K4"}, {13, u"K4 Model 2"}, {26, u"KVN612"},
                   {1, u"Unknown"}, {27, u"Unknown"}, {-1, u"Unknown"}};
  for (const auto& row : receivers) EXPECT_EQ(GpsReceiverModelName(row.code), row.name) << row.code;
  // Names in mixed case must match; a blank inside the name or an empty name must not.
  const struct {
    const char16_t* radioName;
    const char16_t* model;
  } radios[] = {{u"RQ900", u"Fernlink 900"}, {u"fernlink900", u"Fernlink 900"}, {u"Rq450", u"Fernlink 450"},
                {u"FERNLINK450", u"Fernlink 450"}, {u"BoldranIII", u"BOLDRAN 3"}, {u"wlq900", u"WLQ900"},
                {u"WLQ 900", u"Unknown"}, {u"", u"Unknown"}};
  for (const auto& row : radios) EXPECT_EQ(GpsRadioModelName(row.radioName), row.model) << CString(row.radioName).ToUtf8();
}

// With "4.05" the two slices overlap, "4.0" and "05", and still give 4 and 5. "abcde" holds no
// digits, so both numbers are zero and the version is empty, as for "00000".
TEST_F(VersionHandlersTest, FirmwareTextsAsVersions) {
  const struct {
    const char16_t* firmware;
    const char16_t* version;
  } rows[] = {{u"00340", u"3.40"}, {u" 4.05", u"4.05"}, {u"4.05", u"4.05"}, {u"00411", u"4.11"},
              {u"00095", u"0.95"}, {u"00000", u""}, {u"", u""}, {u"abcde", u""}};
  for (const auto& row : rows)
    EXPECT_EQ(marvek::shell::GpsFirmwareVersion(row.firmware), row.version) << CString(row.firmware).ToUtf8();
}

// ---- the receiver, scripted ----------------------------------------------------------------------------

class ScriptedReceiverTest : public VersionHandlersTest {
 protected:
  // The simulator and its canned replies are in place before any test connects. If the port cannot
  // be started, the assertion keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(pty.Start(kReceiverPort));
    canned::InstallAll(pty.Simulator());
    rtkInitializeDLL();
  }
  void TearDown() override {
    // The hooks forget the handles before they are released, and both objects are released before
    // the library is cleaned up.
    hooks.receiver = hooks.radio = nullptr;
    if (radio) rtkUnUseObject(radio);
    if (receiver) rtkUnUseObject(receiver);
    rtkCleanupDLL();
  }
  // Connects the receiver the simulator plays with this identity.
  void Connect(const std::string& model, const std::string& firmware) {
    // May be called repeatedly in one test: the new identity is set first, then the old receiver
    // is released and a fresh connection made, so the row's model and firmware are the ones read.
    pty.Simulator().SetIdentity(model, firmware);
    if (receiver) rtkUnUseObject(receiver);
    void* connection = ComConnection(kReceiverPort);
    receiver = rtkConnectToReceiver(0, 0, connection, nullptr);
    rtkUnUseObject(connection);  // the receiver holds its own reference
    ASSERT_NE(receiver, nullptr) << "error " << rtkGetLastError(receiver);
    // Reached only after a successful connection, so the handlers are not pointed at a null
    // receiver as if it were connected.
    hooks.receiver = receiver;
  }
  // A connection to COM `port` with one reference for the caller.
  static void* ComConnection(int port) {
    // The caller owns the returned reference and has to release it once the receiver or radio
    // holds its own.
    RTK_COMSETTINGS settings{};
    settings.port = port;
    settings.baudRate = 38400;
    void* connection = rtkCreateComConnection(&settings);
    EXPECT_NE(connection, nullptr);
    return connection;
  }
  // The maker's radio the second simulator plays with this identification reply.
  void ConnectRadio(const std::string& identification) {
    // The second simulator is started once and kept for the whole test; later calls replace just
    // its identification reply and connect anew.
    if (!radioPty) {
      radioPty = std::make_unique<PtyReceiver>();
      ASSERT_TRUE(radioPty->Start(kRadioPort));
      canned::InstallAll(radioPty->Simulator());
    }
    radioPty->Simulator().SetSubReply(0x77, 0x30, 0x77, canned::RadioText(identification));
    if (radio) rtkUnUseObject(radio);
    void* connection = ComConnection(kRadioPort);
    radio = rtkConnectToRadio(connection, 0, 0);
    rtkUnUseObject(connection);
    ASSERT_NE(radio, nullptr);
    hooks.radio = radio;
  }

  PtyReceiver pty;
  std::unique_ptr<PtyReceiver> radioPty;
  // Each handle, when not null, carries one reference, given back on reconnecting or in TearDown.
  RTK_HRECEIVER receiver = nullptr;
  void* radio = nullptr;
};

TEST_F(ScriptedReceiverTest, ReceiverFirmwareAgainstItsModelsMinimum) {
  // The rows follow the handler's exits: an equal version, an older one, an older one below 1.0,
  // no version, and an unlisted model. The name is still untouched only in the last row, because
  // the model is settled before the firmware is read.
  const struct {
    const char* model;  // the identity reply's eight characters
    const char* firmware;
    bool fits;
    const char16_t* name;
    const char16_t* version;
    const char16_t* required;
  } rows[] = {
      {"KVN610  ", " 4.05", true, u"KVN610", u"4.05", u"4.05"},    // a blank first: still 4.05
      {"KVN612  ", " 4.05", false, u"KVN612", u"4.05", u"4.11"},   // older than its model needs
      {"KVN610  ", "00095", true, u"KVN610", u"0.95", u"4.05"},    // below 1.0: another numbering
      {"KVN610  ", "00000", true, u"KVN610", u"", u""},            // no version, no warning
      {"G140    ", "00340", true, u"(untouched)", u"", u""},       // a model the program does not know
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.model) + "/" + row.firmware);
    Connect(row.model, row.firmware);
    CGPSVersionHandler handler;
    ExpectInfo(Ask(handler), row);
  }
}

// Goes through the application instead of the handler alone: 4.05 is below the 4.11 a KVN612
// needs, so exactly one warning must arrive.
TEST_F(ScriptedReceiverTest, TheApplicationWarnsOfAnOldReceiverWithTheVersionItNeeds) {
  Connect("KVN612  ", " 4.05");
  CFSApp app;
  gAllSites.VersionCheck.ShowWarning = true;
  app.ShowVersionWarnings(2);
  EXPECT_THAT(hooks.warnings, ElementsAre("2 KVN612 4.05 4.11"));
  // Looks only for the version number, since the rest of the text depends on the language file.
  EXPECT_NE(marvek::shell::BuildVersionWarning(2, u"4.11").Find(u"4.11"), -1);

  hooks.warnings.clear();
  // The receiver is as old as before; only the setting has changed, so the missing warning must
  // come from it.
  gAllSites.VersionCheck.ShowWarning = false;
  app.ShowVersionWarnings(2);
  EXPECT_TRUE(hooks.warnings.empty());
}

TEST_F(ScriptedReceiverTest, ReceiverSerialNumberOnceReady) {
  Connect("KVN610  ", "00340");
  CGPSVersionHandler handler;
  bool added = false;
  EXPECT_THAT(Properties(handler, &added), ElementsAre(Text(15218) + "=4501234567"));
  EXPECT_TRUE(added);
  // The receiver stays connected and just stops being ready, which must be enough to drop the
  // property.
  hooks.ready = false;
  EXPECT_THAT(Properties(handler, &added), ElementsAre());
  EXPECT_FALSE(added);
}

TEST_F(ScriptedReceiverTest, NothingConnectedNothingReported) {
  CGPSVersionHandler receiverHandler;
  CGPSRadioVersionHandler radioHandler;
  for (CVersionHandler* handler : {static_cast<CVersionHandler*>(&receiverHandler),
                                   static_cast<CVersionHandler*>(&radioHandler)}) {
    const VersionInfo info = Ask(*handler);
    // Not judged means acceptable: the answer is true and both versions are emptied, while the
    // name is left as it was.
    EXPECT_TRUE(info.fits);
    EXPECT_EQ(info.name, u"(untouched)");
    EXPECT_TRUE(info.version.IsEmpty());
    EXPECT_TRUE(info.required.IsEmpty());
    EXPECT_THAT(Properties(*handler), ElementsAre());
  }
  // A radio without a receiver is not asked either.
  ConnectRadio("ID,WLQ900;2,x;V,1.10,b");
  // The radio is there and would report 1.10, so the empty version shows that the missing receiver
  // stops the handler first.
  EXPECT_TRUE(Ask(radioHandler).version.IsEmpty());
}

// ---- the receiver's radio, scripted -----------------------------------------------------------------

TEST_F(ScriptedReceiverTest, RadioFirmwareAgainstItsModelsMinimum) {
  // Needed even though the radio is under test, because the radio handler gives up when there is
  // no receiver.
  Connect("KVN610  ", "00340");
  // 1.10 is older than 1.22 by its second part, 10 against 22; 3.21 is newer than 2.72 by its
  // first. The unlisted radio keeps its version but has an empty minimum, which any version meets.
  const struct {
    const char* identification;
    bool fits;
    const char16_t* name;
    const char16_t* version;
    const char16_t* required;
  } rows[] = {
      {"ID,WLQ900;2,x;V,1.10,b", false, u"WLQ900", u"1.10", u"1.22"},
      {"ID,FERNLINK900;2,x;V,3.21,b", true, u"Fernlink 900", u"3.21", u"2.72"},
      {"ID,XR5 radio;2,x;V,3.21,b", true, u"Unknown", u"3.21", u""},  // no minimum: never warned
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.identification);
    ConnectRadio(row.identification);
    CGPSRadioVersionHandler handler;
    ExpectInfo(Ask(handler), row);
  }
}

TEST_F(ScriptedReceiverTest, RadioTypeWithItsChannelOrNetwork) {
  Connect("KVN610  ", "00340");
  CGPSRadioVersionHandler handler;
  // A name with "900" is a network radio; the canned network number is 9.
  ConnectRadio("ID,WLQ900;2,x;V,1.22,b");
  // Text 15213 is the second radio kind, model code 1, so the handler asks for the network number
  // and adds no channel.
  EXPECT_THAT(Properties(handler), ElementsAre(Text(15211) + "=" + Text(15213), Text(15221) + "=9"));
  // Any other is a channel radio: channel 3 at 4 500 003 Hz.
  ConnectRadio("ID,RQ450;2,x;V,1.28,b");
  // Text 15212 is the first kind, model code 0, which has a channel and a frequency and no network
  // number.
  EXPECT_THAT(Properties(handler),
              ElementsAre(Text(15211) + "=" + Text(15212), Text(15222) + "=3", Text(5538) + "=4.50000"));
  // Even the radio type, otherwise added for any radio that answers, is gone while the receiver is
  // not ready.
  hooks.ready = false;
  EXPECT_THAT(Properties(handler), ElementsAre());
}

// ---- the total station and its radio ---------------------------------------------------------------

TEST_F(VersionHandlersTest, TotalStationModelByItsCapabilities) {
  hooks.tsConnected = true;
  hooks.instrumentName = u"Station 7";
  // "C8.0" against "C8.1" is settled by 0 and 1 in the second part, "R10.3" against "R11.0"
  // already by 10 and 11. The row with 11 and 6 checks that 11 decides. The 437 and 463 rows hold
  // the same capability and differ by firmware alone, which picks their minimum.
  const struct {
    std::vector<int> capabilities;
    const char16_t* firmware;
    bool fits;
    const char16_t* required;
  } rows[] = {
      {{11, 35}, u"C8.0", false, u"C8.1"},            // newer platform, construction
      {{11, 35}, u"C8.1", true, u"C8.1"},
      {{11}, u"R10.3", false, u"R11.0"},              // newer platform, survey
      {{11, 6}, u"R11.2", true, u"R11.0"},
      {{6}, u"437-03.09", true, u"437-03.08"},        // "KRX " by its firmware
      {{6}, u"437-03.07", false, u"437-03.08"},
      {{6}, u"463-03.07", false, u"463-03.08"},       // "KRX"
      {{}, u"437-03.08", true, u"437-03.08"},         // the older instruments
      {{}, u"", false, u"437-03.08"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(CString(row.firmware).ToUtf8());
    hooks.capabilities = row.capabilities;
    hooks.firmware = row.firmware;
    CTSVersionHandler handler;
    const VersionInfo info = Ask(handler);
    EXPECT_EQ(info.fits, row.fits);
    // The same in each row: the model that picks the minimum does not replace the instrument's
    // name.
    EXPECT_EQ(info.name, u"Station 7");
    EXPECT_EQ(info.version, row.firmware);
    EXPECT_EQ(info.required, row.required);
  }
}

TEST_F(VersionHandlersTest, TotalStationNotJudgedWithoutALinkOrWhenSimulated) {
  hooks.instrumentName = u"Station 7";
  // Far older than any total station needs, so each true answer below comes from not being judged
  // and not from a good version.
  hooks.firmware = u"1.0";
  CTSVersionHandler handler;
  VersionInfo info = Ask(handler);  // no connection
  EXPECT_TRUE(info.fits);
  EXPECT_EQ(info.name, u"(untouched)");
  EXPECT_TRUE(info.version.IsEmpty() && info.required.IsEmpty());

  // The station still counts as connected; the lost link alone must stop the handler.
  hooks.tsConnected = hooks.linkLost = true;
  info = Ask(handler);
  EXPECT_TRUE(info.fits);
  EXPECT_TRUE(info.version.IsEmpty() && info.required.IsEmpty());

  hooks.linkLost = false;
  // The name is now reported, unlike in the two cases before, and both versions are the same text.
  hooks.simulated = true;
  info = Ask(handler);
  EXPECT_TRUE(info.fits);
  EXPECT_EQ(info.name, u"Station 7");
  EXPECT_EQ(info.version, LoadResString(5206));
  EXPECT_EQ(info.required, LoadResString(5206));

  CFSApp app;  // a simulated instrument is never warned of
  gAllSites.VersionCheck.ShowWarning = true;
  app.ShowVersionWarnings(3);
  EXPECT_TRUE(hooks.warnings.empty());
  // Turning the simulation off with the same firmware brings the warning, so it was the simulation
  // that held it back. With no capabilities set, the minimum is 437-03.08.
  hooks.simulated = false;
  app.ShowVersionWarnings(3);
  EXPECT_THAT(hooks.warnings, ElementsAre("3 Station 7 1.0 437-03.08"));
}

TEST_F(VersionHandlersTest, TotalStationSerialNumberAndServiceTime) {
  hooks.tsConnected = true;
  CTSVersionHandler handler;
  // Starts as true so that the handler's false is seen to be written.
  bool added = true;
  EXPECT_THAT(Properties(handler, &added), ElementsAre());
  EXPECT_FALSE(added);

  hooks.serialNumber = u"S-20417";
  // Holds the service capability while the double refuses the query, so only the serial number
  // remains and the result is still true.
  hooks.capabilities = {31};
  EXPECT_THAT(Properties(handler, &added), ElementsAre(Text(15218) + "=S-20417"));  // the query unanswered
  EXPECT_TRUE(added);

  hooks.serviceAnswered = true;
  SYSTEMTIME today{};
  GetLocalTime(&today);
  // The double's 2027, 3 and 14 must come out with the year last. The serial number comes first
  // because the handler adds it before the service values.
  EXPECT_THAT(Properties(handler, &added),
              ElementsAre(Text(15218) + "=S-20417", Text(15216) + "=3/14/2027", Text(15217) + "=412"));
  EXPECT_THAT(hooks.askedDate, ElementsAre(today.wYear, today.wMonth, today.wDay));

  hooks.serialNumber.Empty();
  // The double would still answer, but without capability 31 the handler does not ask; with no
  // serial number either, nothing is added and the result is false.
  hooks.capabilities = {};
  EXPECT_THAT(Properties(handler, &added), ElementsAre());  // no service capability: not asked
  EXPECT_FALSE(added);
}

TEST_F(VersionHandlersTest, TotalStationRadioByItsRemoteRadio) {
  CTSRadioVersionHandler handler;
  // Older than either minimum, so an empty version here means that the missing connection was
  // noticed before the firmware was read.
  hooks.radioFirmware = u"418-06.03";
  EXPECT_TRUE(Ask(handler).version.IsEmpty());  // no connection

  hooks.tsConnected = true;
  // In the fifth row the double holds true but does not answer, so the plain name must be kept:
  // 418-06.04 fits its minimum and would be too old for 418-08.02. In the fourth, 41809 against
  // 41808 settles it in the first part.
  const struct {
    bool answered, tolby;
    std::vector<int> capabilities;
    const char16_t* firmware;
    bool fits;
    const char16_t* name;
    const char16_t* required;
  } rows[] = {
      {false, false, {}, u"418-06.03", false, u"Sorvan", u"418-06.04"},
      {true, false, {}, u"418-06.04", true, u"Sorvan", u"418-06.04"},
      {true, true, {}, u"418-08.01", false, u"Sorvan 2.4Ghz", u"418-08.02"},
      {true, true, {}, u"418-09.00", true, u"Sorvan 2.4Ghz", u"418-08.02"},
      {false, true, {}, u"418-06.04", true, u"Sorvan", u"418-06.04"},  // the query failed
      {true, true, {11}, u"1.0", true, u"(untouched)", u""},           // newer platform: no such radio
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(CString(row.firmware).ToUtf8());
    hooks.tolbyAnswered = row.answered;
    hooks.tolby = row.tolby;
    hooks.capabilities = row.capabilities;
    hooks.radioFirmware = row.firmware;
    const VersionInfo info = Ask(handler);
    EXPECT_EQ(info.fits, row.fits);
    EXPECT_EQ(info.name, row.name);
    EXPECT_EQ(info.required, row.required);
    // The one row with a capability is the one not judged, so its version must be empty although
    // the double has a firmware text.
    EXPECT_EQ(info.version, row.capabilities.empty() ? CString(row.firmware) : CString());
  }
}

// ---- the application's list ----------------------------------------------------------------------

TEST_F(VersionHandlersTest, TheApplicationHoldsOneHandlerOfEachKind) {
  CFSApp app;
  // Kind 1 is left out on purpose: the application has no handler for it, as checked after the
  // loop.
  for (int kind : {0, 2, 3, 4, 5}) {
    CVersionHandler* handler = app.FindVersionHandler(kind);
    ASSERT_NE(handler, nullptr) << kind;
    EXPECT_EQ(handler->GetKind(), kind);
  }
  EXPECT_EQ(app.FindVersionHandler(1), nullptr);
  // Looks at the class as well, since a matching kind number does not prove which handler is
  // behind it.
  EXPECT_NE(dynamic_cast<CGPSVersionHandler*>(app.FindVersionHandler(2)), nullptr);
  EXPECT_NE(dynamic_cast<CTSRadioVersionHandler*>(app.FindVersionHandler(5)), nullptr);

  // A handler added later takes the place of its kind's.
  auto replacement = std::make_unique<COSVersionHandler>();
  // Taken before the move, which leaves `replacement` empty; the application owns the handler from
  // then on, and the pointer serves only for comparing.
  CVersionHandler* added = replacement.get();
  app.AddVersionHandler(std::move(replacement));
  EXPECT_EQ(app.FindVersionHandler(0), added);
}

}  // namespace
