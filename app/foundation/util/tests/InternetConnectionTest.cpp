/*
 * Tests the internet check and its dial-up fallback without leaving the machine: a small loopback
 * server plays the reachable side, a port just closed the unreachable one, and a scripted provider
 * stands in for the dialler and counts what is asked of it. The Internet fixture installs that
 * provider and points the check address at a closed port, so each of its tests starts offline and
 * switches on what it needs. Some tests install a local provider over the fixture's. TearDown sets
 * the provider back to null, the state the last test expects.
 */
#include "app/foundation/util/InternetConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

namespace {

// A TCP socket bound to 127.0.0.1 at a port the system picks; the port in `port`.
int BindLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Zeroing leaves sin_port at 0, which makes bind choose a free port; getsockname then reads back
  // which one it was.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// A one-connection HTTP server on 127.0.0.1 at a port the system picks.
class TinyHttpServer {
 public:
  TinyHttpServer() {
    fd_ = BindLoopback(port_);
    // Listening starts before the thread does, so a client that connects before accept runs waits
    // in the backlog instead of being refused.
    listen(fd_, 4);
    thread_ = std::thread([this] {
      const int client = accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      const char reply[] = "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n";
      (void)!write(client, reply, sizeof reply - 1);
      close(client);
    });
  }
  ~TinyHttpServer() {
    // Wakes a thread still blocked in accept, which then returns a negative value and ends it.
    // Without this, join would hang in a test where no client ever connected.
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  int port() const { return port_; }
  CString Url() const { return CString(("http://127.0.0.1:" + std::to_string(port_) + "/").c_str()); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// A port that nothing listens on: bound, then closed again.
int ClosedPort() {
  int port = 0;
  close(BindLoopback(port));
  return port;
}

class ScriptedDialup : public marvek::DialupProvider {
 public:
  std::vector<int> errors;  // one per dial with the status dialog
  bool known = true, active = false, loginAccepted = true, retryAnswer = true;
  int dials = 0, syncDials = 0, logins = 0, retries = 0, hangUps = 0;
  // The one known entry is "office", matched in any case; clearing `known` hides that too.
  bool IsEntryKnown(const CString& entry) override { return known && entry.CompareNoCase(u"office") == 0; }
  bool FindActiveConnection() override { return active; }
  bool AskLogin(marvek::DialParams&) override {
    ++logins;
    return loginAccepted;
  }
  int DialSynchronous(const marvek::DialParams&) override {
    ++syncDials;
    // Repeats the first scripted error on each call; only DialWithStatus steps through the list.
    return errors.empty() ? 0 : errors.front();
  }
  bool DialWithStatus(const marvek::DialParams&, int& error, bool& connected) override {
    // `dials` indexes the script before it is incremented, and a dial past the end succeeds: with
    // {678} the first dial gives 678, the second 0.
    error = dials < static_cast<int>(errors.size()) ? errors[dials] : 0;
    connected = error == 0;
    ++dials;
    return true;
  }
  bool AskRetry() override {
    ++retries;
    return retryAnswer;
  }
  void HangUp() override { ++hangUps; }
};

class Internet : public ::testing::Test {
 protected:
  void SetUp() override {
    marvek::SetDialupProvider(&dialup);
    SetInternetCheckAddress(CString(("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/").c_str()));
  }
  void TearDown() override { marvek::SetDialupProvider(nullptr); }
  ServerAddress Offline() const { return ServerAddress{u"127.0.0.1", ClosedPort()}; }
  ScriptedDialup dialup;
  bool inUse = false, dialled = false;
};

TEST_F(Internet, ServerAddressText) {
  EXPECT_EQ(ServerAddressText({u"mail.example", 80}), CString(u"mail.example"));
  EXPECT_EQ(ServerAddressText({u"mail.example", 8080}), CString(u"mail.example:8080"));
  EXPECT_EQ(ServerAddressText({u"", 8080}), CString());
}

// A default that can answer: a web host on port 80 whose name is not one of those kept never to
// resolve or only to resolve locally.
TEST(InternetCheckDefault, IsAPublicWebHostOnPort80) {
  const std::string url = DefaultInternetCheckAddress().ToUtf8();
  ASSERT_EQ(url.rfind("http://", 0), 0u) << url;
  // Without a slash after the scheme, find gives npos, and npos - 7 is still long enough for
  // substr to run to the end.
  const std::string authority = url.substr(7, url.find('/', 7) - 7);
  const std::size_t colon = authority.find(':');
  const std::string host = authority.substr(0, colon);
  if (colon != std::string::npos) { EXPECT_EQ(authority.substr(colon + 1), "80") << url; }
  const std::size_t dot = host.rfind('.');
  ASSERT_NE(dot, std::string::npos) << url;
  const std::string top = host.substr(dot + 1);
  for (const char* local : {"invalid", "test", "localhost", "local", "example", "internal", "arpa", "onion"})
    EXPECT_NE(top, local) << url;
  EXPECT_EQ(host.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-"), std::string::npos) << "a name: " << url;
  EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(top[0]))) << "no address literal: " << url;
}

TEST_F(Internet, CheckAgainstALocalServerAndAClosedPort) {
  TinyHttpServer server;
  EXPECT_TRUE(CheckInternetConnection(server.Url()));
  // The check address is still the closed port from SetUp.
  EXPECT_FALSE(CheckInternetConnection(InternetCheckAddress()));
}

TEST_F(Internet, WorkingNetworkNeedsNoDial) {
  TinyHttpServer server;
  SetInternetCheckAddress(server.Url());
  dialup.active = true;
  // The server asked for is unreachable; the check address answering is enough.
  EXPECT_TRUE(EnsureInternetConnection(Offline(), inUse, dialled, u"office", false, true, false));
  EXPECT_TRUE(inUse);
  EXPECT_FALSE(dialled);
  EXPECT_EQ(dialup.dials + dialup.logins, 0);
}

TEST_F(Internet, ReachableServerAloneIsEnough) {
  TinyHttpServer server;
  // The reverse case: the check address is closed and only the requested server answers.
  EXPECT_TRUE(EnsureInternetConnection({u"127.0.0.1", server.port()}, inUse, dialled, u"", false, false, false));
  EXPECT_FALSE(inUse);
}

TEST_F(Internet, NoEntryOrUnknownEntryFailsWithoutDialling) {
  EXPECT_FALSE(EnsureInternetConnection(Offline(), inUse, dialled, u"", true, false, false));
  EXPECT_FALSE(EnsureInternetConnection(Offline(), inUse, dialled, u"home", true, false, false));
  EXPECT_EQ(dialup.dials + dialup.syncDials, 0);
  // With an empty script the dial succeeds, while both addresses stay closed, so the true result
  // rests on the dial alone.
  EXPECT_TRUE(EnsureInternetConnection(Offline(), inUse, dialled, u"OFFICE", true, false, true));  // any case
  EXPECT_TRUE(dialled);
  EXPECT_TRUE(inUse);
}

TEST_F(Internet, RetryLogicOfTheDialler) {
  struct Case {
    std::vector<int> errors;
    bool offerRetry, answer;
    bool result;
    int dials, retries;
  } const cases[] = {
      {{0}, true, true, true, 1, 0},
      {{678, 0}, true, true, true, 2, 1},
      {{678}, true, false, false, 1, 1},
      {{kDialupAuthenticationFailed}, true, true, false, 1, 0},  // never offered after 691
      {{678}, false, true, false, 1, 0},
  };
  for (const Case& c : cases) {
    // A fresh provider per case starts the counters and the script at zero. For {678, 0} the first
    // dial fails, the retry is accepted and the second dial connects: two dials, one retry.
    ScriptedDialup d;
    d.errors = c.errors;
    d.retryAnswer = c.answer;
    marvek::SetDialupProvider(&d);
    // Starts as true so that a failed dial has to clear it.
    bool connected = true;
    EXPECT_EQ(DialRasEntry(u"office", false, connected, c.offerRetry, false), c.result);
    EXPECT_EQ(connected, c.result);
    EXPECT_EQ(d.dials, c.dials);
    EXPECT_EQ(d.retries, c.retries);
  }
  ScriptedDialup cancel;
  // Refusing the login dialog must end the call before anything is dialled.
  cancel.loginAccepted = false;
  marvek::SetDialupProvider(&cancel);
  bool connected = false;
  EXPECT_FALSE(DialRasEntry(u"office", true, connected, true, false));
  EXPECT_EQ(cancel.dials, 0);
}

TEST_F(Internet, ShowWaitTriesWithoutThenWithTheLoginDialog) {
  // The first dial uses up the authentication error; the login dialog then leads to a second dial,
  // which gets 0.
  dialup.errors = {kDialupAuthenticationFailed, 0};
  EXPECT_TRUE(EnsureInternetConnection(Offline(), inUse, dialled, u"office", true, true, false));
  EXPECT_EQ(dialup.dials, 2);
  EXPECT_EQ(dialup.logins, 1);
  // Without the wait dialog a failed dial is not followed by a second one.
  ScriptedDialup once;
  // The same script would connect on a second dial, so a stray one would turn the result true.
  once.errors = {kDialupAuthenticationFailed, 0};
  marvek::SetDialupProvider(&once);
  EXPECT_FALSE(EnsureInternetConnection(Offline(), inUse, dialled, u"office", true, false, false));
  EXPECT_EQ(once.dials, 1);
  EXPECT_EQ(once.logins, 0);
}

// Runs outside the fixture, so no scripted provider is installed and even "office" is unknown.
TEST(InternetDefault, LinuxHasNoDialler) {
  bool connected = true;
  EXPECT_FALSE(DialRasEntry(u"office", false, connected, true, false));
  EXPECT_FALSE(connected);
  EXPECT_FALSE(marvek::Dialup().IsEntryKnown(u"office"));
}

}  // namespace
