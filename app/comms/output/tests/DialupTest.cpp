// The dial-up layer over a scripted backend: the phone book's names, the active connections and
// which records hang up, the stored log-ins, the bounded hang-up of a stuck link, the status
// dialog's state table, and the foundation's dialling (DialRasEntry, EnsureInternetConnection)
// through the installed provider: the log-in stored back, 691 without the retry question, a retry
// that dials again.

#include "app/comms/output/Dialup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/comms/output/DialupDialogs.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/InternetConnection.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::DialParams;
using marvek::ui::DialogDriver;
namespace comms = marvek::comms;

// A backend whose phone book, links and dial outcomes the test sets.
class ScriptedBackend : public comms::DialupBackend {
 public:
  struct Link {
    int handle;
    CString entry;
    int state;
  };
  ScriptedBackend() : m_previous(comms::SetDialupBackend(this)) {}
  ~ScriptedBackend() override { comms::SetDialupBackend(m_previous); }

  bool ListEntries(std::vector<CString>& names) override {
    names.insert(names.end(), entries.begin(), entries.end());
    return true;
  }
  bool ListConnections(std::vector<comms::ActiveDialup>& connections) override {
    for (const Link& link : links) connections.push_back({link.handle, link.entry});
    return true;
  }
  bool GetState(int handle, int& state) override {
    for (const Link& link : links)
      if (link.handle == handle) {
        state = link.state;
        return true;
      }
    return false;
  }
  // Each dial takes the next outcome: the events posted to the window, or the synchronous answer.
  int Dial(const DialParams& params, HWND notify, int& handle) override {
    dialled.push_back(params);
    handle = nextHandle++;
    links.push_back({handle, params.entryName, comms::kDialOpeningPort});
    const auto outcome = outcomes.empty() ? Outcome{} : outcomes.front();
    if (!outcomes.empty()) outcomes.erase(outcomes.begin());
    links.back().state = outcome.answer == 0 ? comms::kDialConnected : comms::kDialDisconnected;
    if (notify != nullptr)
      for (const auto& [state, error] : outcome.events)
        ::PostMessage(notify, comms::DialEventMessage(), static_cast<WPARAM>(state), error);
    return outcome.answer;
  }
  bool HangUp(int handle) override {
    hungUp.push_back(handle);
    if (!stuck) Forget(handle);
    return true;
  }
  void ForceEnd(int handle) override {
    forced.push_back(handle);
    Forget(handle);
  }
  void Forget(int handle) {
    for (auto it = links.begin(); it != links.end(); ++it)
      if (it->handle == handle) {
        links.erase(it);
        return;
      }
  }

  struct Outcome {
    int answer = 0;
    std::vector<std::pair<int, int>> events{{comms::kDialConnected, 0}};
  };
  std::vector<CString> entries;
  std::vector<Link> links;
  std::vector<Outcome> outcomes;
  std::vector<DialParams> dialled;
  std::vector<int> hungUp, forced;
  bool stuck = false;
  int nextHandle = 100;

 private:
  comms::DialupBackend* m_previous;
};

class DialupTest : public marvek::testing::DialogTest {
 protected:
  DialupTest() : m_checkAddress(InternetCheckAddress()), m_previousProvider(marvek::SetDialupProvider(&provider)) {
    clock.SetAdvanceOnUiThreadWaits(true);
    backend.entries = {u"Office", u"`Hidden", u"Site"};
  }
  ~DialupTest() override {
    marvek::SetDialupProvider(m_previousProvider);
    SetInternetCheckAddress(m_checkAddress);
    for (const char16_t* entry : {u"Office", u"Site"})
      marvek::SettingsKey::Delete(marvek::SettingsHive::kCurrentUser, std::u16string(u"SOFTWARE\\Marvek\\Dialup\\") + entry);
  }
  ScriptedBackend backend;
  comms::DialupConnectionProvider provider;

 private:
  CString m_checkAddress;
  marvek::DialupProvider* m_previousProvider;
};

TEST_F(DialupTest, ThePhoneBookLeavesBackQuotedNamesOut) {
  backend.entries.push_back(u"a/b");
  std::vector<CString> names;
  comms::ListPhonebookEntries(names);
  EXPECT_EQ(names, (std::vector<CString>{u"Office", u"Site"}));
  EXPECT_TRUE(comms::PhonebookEntryExists(u"office"));
  EXPECT_FALSE(comms::PhonebookEntryExists(u"`Hidden"));
  EXPECT_FALSE(comms::PhonebookEntryExists(u"a/b"));
  CString created = u"x";
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(comms::CreatePhonebookEntry(nullptr, created));
  EXPECT_TRUE(created.IsEmpty());
  EXPECT_EQ(driver.messageBoxTexts(), std::vector<CString>{LoadResString(15493)});
}

TEST_F(DialupTest, AFoundConnectionIsLeftUpAndADialledOneIsHungUpWithItsRecord) {
  backend.links = {{1, u".Hidden", comms::kDialConnected},
                   {2, u"`Quoted", comms::kDialConnected},
                   {3, u"Dropped", comms::kDialAuthenticating},
                   {4, u"Office", comms::kDialConnected}};
  {
    comms::DialupConnection found;
    ASSERT_TRUE(comms::FindActiveConnection(found));
    EXPECT_EQ(found.handle, 4);
    EXPECT_EQ(found.entryName, CString(u"Office"));
    EXPECT_FALSE(found.owned);
  }
  EXPECT_TRUE(backend.hungUp.empty()) << "a found connection stays up";
  int dialledHandle = 0;
  {
    comms::DialupConnection dialled;
    DialParams params;
    params.entryName = u"Site";
    EXPECT_TRUE(comms::DialEntry(params, nullptr, dialled));
    EXPECT_TRUE(dialled.owned);
    dialledHandle = dialled.handle;
  }
  EXPECT_EQ(backend.hungUp, std::vector<int>{dialledHandle});
  EXPECT_EQ(comms::GetConnectionState(dialledHandle), comms::kDialDisconnected);
  EXPECT_EQ(comms::GetConnectionState(0), comms::kDialDisconnected);
}

TEST_F(DialupTest, TheLogInIsStoredWithThePasswordScrambled) {
  DialParams stored;
  stored.userName = u"ann";
  stored.password = u"s3cret";
  stored.domain = u"SITE";
  ASSERT_TRUE(comms::SetEntryDialParams(u"Office", stored, false));
  auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\Dialup\\Office");
  ASSERT_TRUE(key);
  EXPECT_NE(key->GetString(u"Password").value_or(u""), u"s3cret") << "never in clear";
  DialParams read;
  bool passwordFound = false;
  ASSERT_TRUE(comms::GetEntryDialParams(u"Office", read, passwordFound));
  EXPECT_TRUE(passwordFound);
  EXPECT_EQ(read.entryName, CString(u"Office"));
  EXPECT_EQ(read.userName, CString(u"ann"));
  EXPECT_EQ(read.password, CString(u"s3cret"));
  EXPECT_EQ(read.domain, CString(u"SITE"));
  ASSERT_TRUE(comms::SetEntryDialParams(u"Office", stored, true));
  ASSERT_TRUE(comms::GetEntryDialParams(u"Office", read, passwordFound));
  EXPECT_FALSE(passwordFound);
  EXPECT_TRUE(read.password.IsEmpty());
  EXPECT_FALSE(comms::GetEntryDialParams(u"Nowhere", read, passwordFound)) << "no such entry";
  EXPECT_FALSE(comms::SetEntryDialParams(u"..\\Other", stored, false)) << "a name that is no plain name";
}

TEST_F(DialupTest, AStuckHangUpEndsTheLinkAfterTenSeconds) {
  for (bool stuck : {false, true}) {
    SCOPED_TRACE(stuck ? "stuck" : "ends");
    backend.stuck = stuck;
    comms::DialupConnection connection;
    DialParams params;
    params.entryName = u"Office";
    ASSERT_TRUE(comms::DialEntry(params, nullptr, connection));
    const int handle = connection.handle;
    const std::uint32_t start = GetTickCountSafe();
    EXPECT_EQ(comms::HangUp(connection), !stuck);
    EXPECT_EQ(connection.handle, 0);
    const std::uint32_t waited = GetTickCountSafe() - start;
    if (stuck) {
      EXPECT_GE(waited, 10000u);
      EXPECT_LT(waited, 10200u);
      EXPECT_EQ(backend.forced, std::vector<int>{handle});
    } else {
      EXPECT_LT(waited, 100u);
      EXPECT_TRUE(backend.forced.empty());
    }
    EXPECT_EQ(comms::GetConnectionState(handle), comms::kDialDisconnected);
  }
}

TEST_F(DialupTest, TheStatusDialogFollowsTheDialsStates) {
  struct Case {
    int state;
    int text;
  } const cases[] = {{comms::kDialOpeningPort, 6246},
                     {comms::kDialConnectingDevice, 6247},
                     {comms::kDialAuthenticating, 6248},
                     {comms::kDialAuthenticated, 6249},
                     {comms::kDialDisconnected, 6250}};
  CDialupConnectStatusDlg status;
  ASSERT_TRUE(status.CreateById(6240, 6241, false));
  EXPECT_EQ(status.GetMessageText(), LoadResString(6241));
  for (const Case& c : cases) {
    status.SendMessage(comms::DialEventMessage(), static_cast<WPARAM>(c.state), 0);
    EXPECT_EQ(status.GetMessageText(), LoadResString(c.text)) << c.state;
  }
  status.SendMessage(comms::DialEventMessage(), 7, 0);  // a state without a text
  EXPECT_EQ(status.GetMessageText(), LoadResString(6250));
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  marvek::ui::PumpPending();
  EXPECT_TRUE(marvek::ui::SaveScreenPng((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) /
                                        "dialup-status.png"));
  // The connected state destroys the dialog by itself.
  status.SendMessage(comms::DialEventMessage(), comms::kDialConnected, 0);
  EXPECT_FALSE(::IsWindow(status.GetSafeHwnd()));
  EXPECT_TRUE(status.m_connected);
  EXPECT_EQ(status.m_error, 0);

  // An error closes it, keeping the error.
  CDialupConnectStatusDlg failing;
  ASSERT_TRUE(failing.CreateById(6240, 6241, false));
  failing.SendMessage(comms::DialEventMessage(), comms::kDialAuthenticating, kDialupAuthenticationFailed);
  bool closed = false;
  for (int i = 0; i < 20 && !closed; ++i) closed = failing.CheckCancel();
  EXPECT_TRUE(closed);
  EXPECT_EQ(failing.m_error, kDialupAuthenticationFailed);
  EXPECT_FALSE(failing.m_connected);
  if (::IsWindow(failing.GetSafeHwnd())) failing.DestroyWindow();
}

TEST_F(DialupTest, TheLogInAskedIsStoredBackAndDialled) {
  CFSRasLoginDlg* shown = nullptr;
  driver.Then([&](DialogDriver& d) {
    shown = dynamic_cast<CFSRasLoginDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "dialup-login.png"));
    ::SetWindowText(d.Control(2559), u"bob");
    ::SetWindowText(d.Control(2560), u"pa55");
    ::SetWindowText(d.Control(2561), u"FIELD");
    d.Press(VK_RETURN);
  });
  bool connected = false;
  EXPECT_TRUE(DialRasEntry(u"Site", true, connected, false, true));
  EXPECT_TRUE(connected);
  EXPECT_NE(shown, nullptr);
  ASSERT_EQ(backend.dialled.size(), 1u);
  EXPECT_EQ(backend.dialled[0].userName, CString(u"bob"));
  DialParams stored;
  bool passwordFound = false;
  ASSERT_TRUE(comms::GetEntryDialParams(u"Site", stored, passwordFound));
  EXPECT_EQ(stored.userName, CString(u"bob"));
  EXPECT_EQ(stored.password, CString(u"pa55"));
  EXPECT_EQ(stored.domain, CString(u"FIELD"));
  EXPECT_TRUE(driver.finished());
}

TEST_F(DialupTest, AFailedAuthenticationIsNeverRetried) {
  backend.outcomes = {{0, {{comms::kDialAuthenticating, 0}, {comms::kDialAuthenticating, kDialupAuthenticationFailed}}}};
  bool connected = true;
  EXPECT_FALSE(DialRasEntry(u"Office", false, connected, true, false));
  EXPECT_FALSE(connected);
  EXPECT_EQ(backend.dialled.size(), 1u);
  EXPECT_TRUE(driver.messageBoxTexts().empty()) << "no retry question";
  EXPECT_EQ(backend.hungUp.size(), 1u);
}

TEST_F(DialupTest, ARetryAnsweredYesDialsAgain) {
  backend.outcomes = {{0, {{comms::kDialConnectingDevice, 678}}}, {}};
  driver.AnswerMessageBoxes({IDYES});
  bool connected = false;
  EXPECT_TRUE(DialRasEntry(u"Office", false, connected, true, false));
  EXPECT_TRUE(connected);
  EXPECT_EQ(backend.dialled.size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts(), std::vector<CString>{LoadResString(6242)});
  EXPECT_EQ(provider.Connection().handle, backend.nextHandle - 1) << "the second dial is held";
  EXPECT_TRUE(provider.Connection().owned);
}

TEST_F(DialupTest, TheInternetCheckDialsThroughTheInstalledProvider) {
  // Nothing answers on the closed port: the check finds no connection and dials the entry.
  SetInternetCheckAddress(u"http://127.0.0.1:1/");
  bool inUse = false, dialledNow = false;
  EXPECT_TRUE(EnsureInternetConnection({u"127.0.0.1", 1}, inUse, dialledNow, u"office", true, false, true));
  EXPECT_TRUE(dialledNow);
  EXPECT_TRUE(inUse);
  ASSERT_EQ(backend.dialled.size(), 1u);
  EXPECT_EQ(backend.dialled[0].entryName, CString(u"office"));
  EXPECT_FALSE(EnsureInternetConnection({u"127.0.0.1", 1}, inUse, dialledNow, u"Nowhere", true, false, true));
}

}  // namespace
