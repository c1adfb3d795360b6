// The GNSS internet link: whether the internet settings may change while a modem is open, over
// its conditions; the connection check with a recording dial-up layer and loopback check
// addresses (up at once, up after dialling, the settings tried once more, silence without
// messages, the hang-up); the internet connection settings dialog; the stored datum offset.

#include "app/gnss/InternetLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <string>
#include <thread>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/InternetConnection.h"
#include "app/gnss/GnssAnswers.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/Clock.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"

namespace {

// A loopback port that something listens on (`listening`) or nothing does.
class LoopbackPort {
 public:
  explicit LoopbackPort(bool listening) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
    // tells which. A fixed number could already be in use by another process.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Once the socket listens, the system completes connections from the queue by itself, so the
    // port can be reached though nobody accepts. Closing the bound socket instead leaves a number
    // where a connection is refused at once, without a wait for a timeout.
    if (listening) {
      ::listen(m_fd, 4);
    } else {
      ::close(m_fd);
      // Keeps the destructor from closing the number a second time, when it may already belong to
      // another descriptor.
      m_fd = -1;
    }
  }
  ~LoopbackPort() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int Port() const { return m_port; }
  int Fd() const { return m_fd; }
  CString Url() const { return CString::FromUtf8("http://127.0.0.1:" + std::to_string(m_port) + "/"); }

 private:
  int m_fd = -1;
  int m_port = 0;
};

class RecordingDialup : public marvek::DialupProvider {
 public:
  // The one entry this layer knows is "office", in upper or lower case.
  bool IsEntryKnown(const CString& entry) override { return entry.CompareNoCase(u"office") == 0; }
  bool FindActiveConnection() override { return active; }
  // Every dial succeeds at once, says so in the result and in connected, and is recorded by the
  // entry's name.
  bool DialWithStatus(const marvek::DialParams& params, int& error, bool& connected) override {
    dialled.push_back(params.entryName.ToUtf8());
    error = 0;
    connected = true;
    return true;
  }
  void HangUp() override { ++hangUps; }
  // What FindActiveConnection answers. A dial does not set it, so only a test that wants a
  // connection to be up already changes it.
  bool active = false;
  std::vector<std::string> dialled;
  int hangUps = 0;
};

class InternetLinkTest : public marvek::testing::DialogTest {
 protected:
  InternetLinkTest() {
    ResetAllSitesSettings();
    m_previousDialup = marvek::SetDialupProvider(&dialup);
    m_previousCheck = InternetCheckAddress();
    // The check address is a closed loopback port, so each test starts without a connection,
    // whatever network the machine has, until it sets an address that answers.
    SetInternetCheckAddress(closed.Url());
  }
  ~InternetLinkTest() override {
    // The hang-up comes first, while the recording layer is still installed: the module remembers
    // a connection it dialled, and a test that left one would otherwise pass it on to the next
    // test and to another layer.
    marvek::gnss::HangUpInternetConnection();
    marvek::gnss::SetInternetWorkEnabled(false);
    marvek::gnss::SetGnssModemDevice(nullptr);
    marvek::gnss::SetRoverCorrectionConnection(nullptr);
    SetInternetCheckAddress(m_previousCheck);
    marvek::SetDialupProvider(m_previousDialup);
    ResetAllSitesSettings();
  }

  RecordingDialup dialup;
  LoopbackPort closed{false};
  // Set by EnsureInternetConnection: true when the call itself had to open the connection, which
  // the caller then has to hang up.
  bool openedHere = false;
  // Names under .invalid are reserved and do not resolve, so this host cannot be reached on any
  // network.
  static constexpr const char16_t* kOffline = u"offline.invalid";

 private:
  marvek::DialupProvider* m_previousDialup = nullptr;
  CString m_previousCheck;
};

// A modem on a loopback port: every command line is answered "OK", a dial "CONNECT".
class LoopbackModem {
 public:
  LoopbackModem() : m_port(true) {
    // Started in the body, when the port and the stop flag are already built, as the thread uses
    // both from its first step.
    m_thread = std::thread([this] { Serve(); });
  }
  ~LoopbackModem() {
    // The loop looks at the flag at least every 5 ms, when its poll runs out, so the join is
    // short. It has to come before the members are destroyed, which the thread still uses.
    m_stop = true;
    m_thread.join();
  }
  int Port() const { return m_port.Port(); }

 private:
  void Serve() {
    const int listener = m_port.Fd();
    int peer = -1;
    std::string line;
    while (!m_stop) {
      // One descriptor is watched at a time: the listener until a peer has come, then that peer
      // alone. A second connection is therefore never accepted or answered.
      pollfd fd{peer < 0 ? listener : peer, POLLIN, 0};
      if (::poll(&fd, 1, 5) <= 0) continue;
      if (peer < 0) {
        peer = ::accept(listener, nullptr, nullptr);
        continue;
      }
      char c = 0;
      // A read of 0 bytes means that the peer has closed; the loop ends and the thread waits for
      // nothing more than the join.
      if (::read(peer, &c, 1) != 1) break;
      // A command ends with a carriage return. Bytes are gathered until then, so a command that
      // arrives in pieces still gets one answer.
      if (c != '\r') {
        line += c;
        continue;
      }
      // The dial command is searched for anywhere in the line, so characters before it do no harm:
      // a line with "ATD5551234" is answered "CONNECT 9600", one with "ATZ" is answered "OK".
      const std::string answer = line.find("ATD") != std::string::npos ? "CONNECT 9600\r\n" : "OK\r\n";
      line.clear();
      (void)!::write(peer, answer.data(), answer.size());
    }
    if (peer >= 0) ::close(peer);
  }

  LoopbackPort m_port;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

TEST_F(InternetLinkTest, TheInternetSettingsMayChangeUnlessTheModemCarriesTheRoversCorrections) {
  LoopbackModem peer;
  // The modem talks in real time.
  marvek::ScopedClock real(marvek::SystemClock());
  rtkInitializeDLL();
  void* modemLink = rtkCreateTcpIpConnection(u"127.0.0.1", peer.Port());
  // The peer serves the first connection to arrive, so the modem's link is made first. This one is
  // only a connection other than the modem's, over which the rover's corrections may run.
  void* otherLink = rtkCreateTcpIpConnection(u"127.0.0.1", peer.Port());
  // An empty modem record (the interface holds it opaque): zeroed storage larger than it.
  alignas(8) unsigned char settings[8192] = {};
  void* modem = rtkConnectToPhone(modemLink, reinterpret_cast<const RTK_PHONESETTINGS*>(settings));
  ASSERT_NE(modem, nullptr);
  // The modem stays in command mode here (idle): a call in progress is the one refusal not
  // reached without a dial-up peer of its own.
  struct Case {
    const char* name;
    // roverOnModem chooses the connection the rover's corrections use: the modem's own or
    // otherLink.
    bool work, modemOpen, dialupUp, roverOnModem;
    bool allowed;
  };
  // Internet work and an open modem are both required: the first two cases are refused although a
  // dial-up connection is up. With both given, one of three conditions is enough: a dial-up
  // connection, corrections over another connection, or an idle modem.
  for (const Case c : {Case{"no internet work", false, true, true, false, false},
                       Case{"no modem", true, false, true, false, false},
                       Case{"a dial-up connection up", true, true, true, true, true},
                       Case{"the rover's corrections elsewhere", true, true, false, false, true},
                       Case{"the modem idle", true, true, false, true, true}}) {
    marvek::gnss::SetInternetWorkEnabled(c.work);
    marvek::gnss::SetGnssModemDevice(c.modemOpen ? modem : nullptr);
    dialup.active = c.dialupUp;
    // The rover is given the very connection the modem reports as its own, so the link can see
    // that both use the same one.
    marvek::gnss::SetRoverCorrectionConnection(c.roverOnModem ? rtkGetDeviceConnection(modem) : otherLink);
    EXPECT_EQ(marvek::gnss::InternetSettingsAllowed(), c.allowed) << c.name;
  }
  // The link lets go of the modem and the connection before they are released. The modem goes
  // before the link it was built on, and the library is shut down when no object is left.
  marvek::gnss::SetGnssModemDevice(nullptr);
  marvek::gnss::SetRoverCorrectionConnection(nullptr);
  rtkUnUseObject(modem);
  rtkUnUseObject(otherLink);
  rtkUnUseObject(modemLink);
  rtkCleanupDLL();
}

TEST_F(InternetLinkTest, AReachableCheckAddressNeedsNoDialling) {
  LoopbackPort server(true);
  SetInternetCheckAddress(server.Url());
  gAllSites.VRS.DefaultDialupConnection = u"office";
  // The host itself cannot be reached, so the check address alone decides. The last three
  // arguments, as the tests here use them, say whether the settings may be offered, whether
  // dialling is allowed and whether messages may be shown.
  EXPECT_TRUE(marvek::gnss::EnsureInternetConnection(kOffline, openedHere, true, true, false));
  EXPECT_FALSE(openedHere);
  EXPECT_TRUE(dialup.dialled.empty());
  EXPECT_FALSE(marvek::gnss::HangUpInternetConnection());  // nothing was dialled here
}

TEST_F(InternetLinkTest, TheConfiguredEntryIsDialledAndHungUpAgain) {
  gAllSites.VRS.DefaultDialupConnection = u"office";
  // The check address is still the closed port, so the success comes from the dial alone.
  EXPECT_TRUE(marvek::gnss::EnsureInternetConnection(kOffline, openedHere, true, true, false));
  EXPECT_TRUE(openedHere);
  EXPECT_THAT(dialup.dialled, ::testing::ElementsAre("office"));
  EXPECT_TRUE(marvek::gnss::HangUpInternetConnection());
  EXPECT_EQ(dialup.hangUps, 1);
  // The first hang-up also cleared the note of a dialled connection, so a second one has nothing
  // to do and the dial-up layer is not called again.
  EXPECT_FALSE(marvek::gnss::HangUpInternetConnection());
  EXPECT_EQ(dialup.hangUps, 1);
  // Dialling not allowed: no connection.
  EXPECT_FALSE(marvek::gnss::EnsureInternetConnection(kOffline, openedHere, true, false, false));
  // The count is still that of the first call: the refused one did not reach the dial-up layer.
  EXPECT_EQ(dialup.dialled.size(), 1u);
}

TEST_F(InternetLinkTest, WithoutAConnectionTheSettingsAreOfferedAndTriedOnceMore) {
  // No entry is configured after the reset, so the first try fails and the message offers the
  // settings. OK opens their dialog, Enter stores "office", and the call then dials that new entry
  // before it returns.
  driver.AnswerMessageBoxes({IDOK});  // 6239: edit the settings
  driver.Then([](marvek::ui::DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) /
                             "internet-connection-settings.png"));
    ::SetWindowText(d.Control(2842), u"office");
    d.Press(VK_RETURN);
  });
  EXPECT_TRUE(marvek::gnss::EnsureInternetConnection(kOffline, openedHere, true, true, true));
  EXPECT_TRUE(openedHere);
  // A single box: the second try succeeds and says nothing.
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(6239));
  EXPECT_EQ(gAllSites.VRS.DefaultDialupConnection, CString(u"office"));
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
}

TEST_F(InternetLinkTest, WithoutAConnectionTheOperatorIsToldOrNothingIsShown) {
  EXPECT_FALSE(marvek::gnss::EnsureInternetConnection(kOffline, openedHere, true, true, false));  // silent
  EXPECT_TRUE(driver.messageBoxTexts().empty());
  driver.AnswerMessageBoxes({IDOK});
  // With the settings not on offer the operator only gets message 6238. With them on offer it is
  // 6239, and cancelling it ends the call without a second try.
  EXPECT_FALSE(marvek::gnss::EnsureInternetConnection(kOffline, openedHere, false, true, true));
  driver.AnswerMessageBoxes({IDCANCEL});
  EXPECT_FALSE(marvek::gnss::EnsureInternetConnection(kOffline, openedHere, true, true, true));
  EXPECT_THAT(driver.messageBoxTexts(), ::testing::ElementsAre(LoadResString(6238), LoadResString(6239)));
  EXPECT_TRUE(dialup.dialled.empty());
}

TEST_F(InternetLinkTest, TheSettingsRefuseAnEntryTheDialupLayerDoesNotKnow) {
  gAllSites.VRS.DefaultDialupConnection = u"office";
  CFSInternetConnectionSettingsDlg dialog(nullptr);
  // The recording layer does not know "home", so Enter brings message 7481 and the dialog stays
  // open. The check button then meets the closed address and brings 7483. Escape leaves the stored
  // entry as it was.
  driver.Then([](marvek::ui::DialogDriver& d) {
    EXPECT_EQ(d.Text(2842).ToUtf8(), "office");
    ::SetWindowText(d.Control(2842), u"home");
    d.Press(VK_RETURN);
  });
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([](marvek::ui::DialogDriver& d) {
    d.Tap(CFSInternetConnectionSettingsDlg::kCheckButton);  // the check: nothing answers
  });
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(gAllSites.VRS.DefaultDialupConnection, CString(u"office"));
  EXPECT_THAT(driver.messageBoxTexts(), ::testing::ElementsAre(LoadResString(7481), LoadResString(7483)));
}

class InternetBaseSettingsTest : public marvek::testing::DialogTest {
 protected:
  // The password is kept in gAllSites and the other values in gSite, so both have to be reset and
  // filled, and the tests look at both.
  InternetBaseSettingsTest() {
    ResetSiteSettings();
    ResetAllSitesSettings();
    gSite.ZORL.APN = u"apn.example";
    gSite.ZORL.Username = u"ann";
    gAllSites.ZORL.Password = u"secret";
    gSite.ZORL.NtripCaster = 1;
    gSite.ZORL.NtripCasterPort = 2101;
    gSite.ZORL.NtripCasterMountPoint = u"RTCM3";
  }
  ~InternetBaseSettingsTest() override {
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
};

TEST_F(InternetBaseSettingsTest, TheStoredValuesAreShownAndTheOperatorsStoredOnOk) {
  CFSInternetBaseSettingsDlg dialog;
  driver.Then([](marvek::ui::DialogDriver& d) {
    EXPECT_EQ(d.Text(2845).ToUtf8(), "apn.example");
    EXPECT_EQ(d.Text(2853).ToUtf8(), "2101");
    EXPECT_NE(::GetWindowLong(d.Control(2849), GWL_STYLE) & ES_PASSWORD, 0);  // typed masked
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) /
                             "internet-base-settings.png"));
    ::SetWindowText(d.Control(2847), u"bob");
    ::SetWindowText(d.Control(2849), u"n\u00e9w");  // Latin-1: the caster can receive it
    ::SetWindowText(d.Control(2855), u"CMR");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(gSite.ZORL.Username, CString(u"bob"));
  EXPECT_EQ(gAllSites.ZORL.Password, CString(u"n\u00e9w"));
  EXPECT_EQ(gSite.ZORL.NtripCasterMountPoint, CString(u"CMR"));

  // The cancelled dialog comes second, so it has to leave "bob", stored by the first one, not the
  // fixture's "ann".
  CFSInternetBaseSettingsDlg cancelled;
  driver.Then([](marvek::ui::DialogDriver& d) {
    ::SetWindowText(d.Control(2847), u"eve");
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(cancelled), IDCANCEL);
  EXPECT_EQ(gSite.ZORL.Username, CString(u"bob"));
}

TEST_F(InternetBaseSettingsTest, CredentialsTheCasterCannotReceiveAndABadPortAreRefused) {
  struct Case {
    const char* name;
    int control;
    const char16_t* text;
    // 0: a message has to appear, but its number is not checked.
    unsigned message;
  };
  // NTRIP sends user and password as HTTP basic authentication, joined by a colon. A user "ann:x"
  // with the password "secret" would arrive as user "ann" with the password "x:secret". The euro
  // sign, U+20AC, has no Latin-1 byte, while the U+00E9 accepted above has one.
  for (const Case c : {Case{"a user with a colon", 2847, u"ann:x", 7493},
                       Case{"a password above U+00FF", 2849, u"pass\u20ac", 7493},
                       Case{"port 0", 2853, u"0", 0}}) {
    SCOPED_TRACE(c.name);
    CFSInternetBaseSettingsDlg dialog;
    driver.Then([c](marvek::ui::DialogDriver& d) {
      ::SetWindowText(d.Control(c.control), c.text);
      d.Press(VK_RETURN);
    });
    // The refused dialog stays open behind its message, so a further step has to close it;
    // otherwise RunDialog would not return.
    driver.AnswerMessageBoxes({IDOK});
    driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    ASSERT_FALSE(driver.messageBoxTexts().empty());
    if (c.message != 0) { EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(c.message)); }
    // All three values are checked in every case, so a refusal may not store the fields that were
    // in order either.
    EXPECT_EQ(gSite.ZORL.Username, CString(u"ann"));
    EXPECT_EQ(gAllSites.ZORL.Password, CString(u"secret"));
    EXPECT_EQ(gSite.ZORL.NtripCasterPort, 2101);
  }
}

class VrsSettingsTest : public marvek::testing::DialogTest {
 protected:
  VrsSettingsTest() {
    ResetAllSitesSettings();
    // The stream is one text of Key=value fields divided by semicolons. A semicolon inside a value
    // is doubled, so "se;;cret" stands for the password "se;cret" that the dialog shows.
    gAllSites.VRS.LastStreamSettings = u"Type=1;Reopen=1;Server=caster.example;Port=2101;User=ann;Pwd=se;;cret;Stream=RTCM3";
  }
  ~VrsSettingsTest() override { ResetAllSitesSettings(); }
};

TEST_F(VrsSettingsTest, TheStoredStreamIsShownAndTheOperatorsStoredInItsOwnForm) {
  CFSVrsConnectionSettingsDlg dialog(nullptr);
  dialog.SetTitleText(u"Rover stream");
  driver.Then([](marvek::ui::DialogDriver& d) {
    EXPECT_EQ(d.Text(2867).ToUtf8(), "caster.example");
    EXPECT_EQ(d.Text(2869).ToUtf8(), "2101");
    EXPECT_EQ(d.Text(2873).ToUtf8(), "se;cret");
    EXPECT_NE(::GetWindowLong(d.Control(2873), GWL_STYLE) & ES_PASSWORD, 0);  // typed masked
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "vrs-settings.png"));
    ::SetWindowText(d.Control(2871), u"bob");
    ::SetWindowText(d.Control(2875), u"CMR;X");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // Only the user and the stream have changed. Type and Reopen come back in their places, the
  // password is doubled again, and "CMR;X" is written "CMR;;X", as a single semicolon would end
  // the value after "CMR".
  EXPECT_EQ(gAllSites.VRS.LastStreamSettings.ToUtf8(),
            "Type=1;Reopen=1;Server=caster.example;Port=2101;User=bob;Pwd=se;;cret;Stream=CMR;;X");

  CFSVrsConnectionSettingsDlg cancelled(nullptr);
  driver.Then([](marvek::ui::DialogDriver& d) {
    ::SetWindowText(d.Control(2871), u"eve");
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(cancelled), IDCANCEL);
  EXPECT_THAT(gAllSites.VRS.LastStreamSettings.ToUtf8(), ::testing::HasSubstr("User=bob"));
}

TEST_F(VrsSettingsTest, AUserWithAColonAPasswordAboveLatin1AndNoCasterAreRefused) {
  // The whole text is compared afterwards, so a refusal has to leave every field alone, not just
  // the one that was changed.
  const CString stored = gAllSites.VRS.LastStreamSettings;
  struct Case {
    const char* name;
    int control;
    const char16_t* text;
    unsigned message;
  };
  // U+0141 lies above U+00FF and cannot be sent as Latin-1. A caster of one blank counts as none,
  // and 70000 is over 65535, the highest TCP port.
  for (const Case c : {Case{"a user with a colon", 2871, u"ann:x", 7493},
                       Case{"a password above U+00FF", 2873, u"pass\u0141", 7493}, Case{"no caster", 2867, u" ", 7511},
                       Case{"port 70000", 2869, u"70000", 0}}) {
    SCOPED_TRACE(c.name);
    CFSVrsConnectionSettingsDlg dialog(nullptr);
    driver.Then([c](marvek::ui::DialogDriver& d) {
      ::SetWindowText(d.Control(c.control), c.text);
      d.Press(VK_RETURN);
    });
    driver.AnswerMessageBoxes({IDOK});
    driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    ASSERT_FALSE(driver.messageBoxTexts().empty());
    if (c.message != 0) { EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(c.message)); }
    EXPECT_EQ(gAllSites.VRS.LastStreamSettings, stored);
  }
}

class DatumOffsetTest : public marvek::testing::DialogTest {
 protected:
  DatumOffsetTest() {
    ResetSiteSettings();
    gSite.Arvelo.BenchOffsetX = 0.125;
    gSite.Arvelo.BenchOffsetY = -0.25;
    gSite.Arvelo.BenchOffsetZ = 0.5;
  }
  ~DatumOffsetTest() override { ResetSiteSettings(); }
};

TEST_F(DatumOffsetTest, YesKeepsTheStoredOffsetAndNoClearsIt) {
  driver.AnswerMessageBoxes({IDYES});
  marvek::gnss::ReviewStoredDatumOffset();
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_THAT(driver.messageBoxTexts()[0].ToUtf8(), ::testing::HasSubstr("0.125 m"));
  EXPECT_EQ(gSite.Arvelo.BenchOffsetX, 0.125);
  // Yes kept the offset, so the second call asks again. No sets the values to null rather than to
  // 0, which would still be a valid offset.
  driver.AnswerMessageBoxes({IDNO});
  marvek::gnss::ReviewStoredDatumOffset();
  EXPECT_FALSE(IsValidValue(gSite.Arvelo.BenchOffsetX));
  EXPECT_FALSE(IsValidValue(gSite.Arvelo.BenchOffsetZ));
  // No answer is queued for this call, and the count of two shows that no box came up.
  marvek::gnss::ReviewStoredDatumOffset();  // none stored now: nothing asked
  EXPECT_EQ(driver.messageBoxTexts().size(), 2u);
}

}  // namespace
