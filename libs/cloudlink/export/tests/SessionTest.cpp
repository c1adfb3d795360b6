// Log-in, log-off and the file operations against the tests' own web file service.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "libs/cloudlink/export/Cloudlink.h"
#include "libs/cloudlink/tests/FileService.h"
#include "platform/core/Clock.h"

namespace cloudlink::testing {
namespace {

// Set-up only starts the service. Log-in is left to the tests, because some of them examine log-in
// itself or expect that nothing at all was sent.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    CLOUDLINK_REQUIRE_SERVICE(m_service);
    m_session = m_service.Session();
  }
  void LogIn() {
    // A failed ASSERT in a helper only leaves the helper, so the test body would go on without a
    // ticket and its later checks would fail as well.
    ASSERT_EQ(vlt_login(&m_session, &m_result, u"alice", u"Site Works", u"pa ss&#=word"), 0);
    m_service.Requests();
  }
  nlohmann::json LastQuery() {
    const nlohmann::json requests = m_service.Requests();
    // An empty log gives a null value here, because back() on an empty list is not allowed.
    return requests.empty() ? nlohmann::json() : requests.back()["query"];
  }
  static std::string ReadBack(const std::filesystem::path& path) { return marvek::testing::ReadFile(path); }

  FileService m_service;
  VLT_SESSION m_session{};
  VLT_RESULT m_result = FileService::Result();
};

TEST_F(Session, LogInKeepsTheTicketAndSendsThePasswordIntact) {
  ASSERT_EQ(vlt_login(&m_session, &m_result, u"alice", u"Site Works", u"pa ss&#=word"), 0);
  EXPECT_EQ(Narrow(m_session.ticket), "TICKET-1");
  EXPECT_EQ(m_result.success, 1);
  const nlohmann::json query = LastQuery();
  // The password contains a space, '&', '#' and '='. Sent unescaped, these would end the value
  // early or start another parameter.
  EXPECT_EQ(query["password"], "pa ss&#=word");
  EXPECT_EQ(query["orgname"], "Site Works");
  EXPECT_EQ(query["clienttype"], "vltmobilelib");
}

TEST_F(Session, RefusedLogInCopiesTheServiceError) {
  // The old ticket is filled with letters so that the check below proves a refused log-in clears
  // it.
  std::fill(std::begin(m_session.ticket), std::end(m_session.ticket), u'x');
  EXPECT_EQ(vlt_login(&m_session, &m_result, u"alice", u"Site Works", u"wrong"), -1);
  EXPECT_EQ(m_session.ticket[0], 0);
  // success is 1 although the log-in was refused: the service did answer. Whether the operation
  // worked is told by the return value, here -1.
  EXPECT_EQ(m_result.success, 1);
  EXPECT_EQ(Narrow(m_result.errorId), "LoginFailed");
  EXPECT_EQ(Narrow(m_result.message), "The user name or the password is wrong");
  // The same refusal as a 404 page: not answered, the error fields copied by the transport.
  m_service.Script(404, "{\"errorid\": \"NoService\", \"reason\": \"gone\",\n}");
  EXPECT_EQ(vlt_login(&m_session, &m_result, u"alice", u"Site Works", u"pa ss&#=word"), -1);
  EXPECT_EQ(m_result.success, 0);
  EXPECT_EQ(Narrow(m_result.errorId), "NoService");
  EXPECT_EQ(Narrow(m_result.message), "gone");
}

TEST_F(Session, WrongRecordSizesSendNothing) {
  // The wrong sizes go into copies, so each call has one bad record beside a good one and the
  // fixture's own records stay usable.
  VLT_SESSION session = m_session;
  session.size = 263;
  VLT_RESULT result = m_result;
  EXPECT_EQ(vlt_login(&session, &m_result, u"alice", u"Site Works", u"pa ss&#=word"), -3);
  EXPECT_EQ(vlt_noop(&session, &m_result), -3);
  result.size = 595;
  EXPECT_EQ(vlt_noop(&m_session, &result), -3);
  EXPECT_EQ(vlt_getfile(&session, &m_result, u"x", u"FS-1", u"a"), -3);
  EXPECT_TRUE(m_service.Requests().empty());
}

TEST_F(Session, LogOffAnsweredWithAnEmptyObjectIsDone) {
  LogIn();
  EXPECT_EQ(vlt_logoff(&m_session, &m_result), 0);
  // Logging off leaves the ticket text in the session record. The service no longer accepts it, as
  // the failing noop below shows.
  EXPECT_EQ(Narrow(m_session.ticket), "TICKET-1");
  EXPECT_EQ(vlt_noop(&m_session, &m_result), -1);
}

TEST_F(Session, NoopNeedsSuccessAndAStatusOf200) {
  LogIn();
  EXPECT_EQ(vlt_noop(&m_session, &m_result), 0);
  // The body claims success but the status is 500, so the reply counts as not answered and success
  // becomes 0.
  m_service.Script(500, "{\n \"success\": \"true\"\n}");
  EXPECT_EQ(vlt_noop(&m_session, &m_result), -1);
  EXPECT_EQ(m_result.success, 0);
  // Here the status is fine but the word is not "true". The call still fails, yet success is 1,
  // and the error id is empty because the reply named no error.
  m_service.Script(200, "{\n \"success\": \"yes\"\n}");
  EXPECT_EQ(vlt_noop(&m_session, &m_result), -1);
  EXPECT_EQ(m_result.success, 1);
  EXPECT_EQ(m_result.errorId[0], 0);
}

TEST_F(Session, ReplyOverTheLimitFailsInsteadOfBeingCut) {
  LogIn();
  // One byte more than 64 MB. The raw command is used because Script has no parameter for a size.
  m_service.Command({{"cmd", "script"}, {"status", 200}, {"mode", "big"}, {"size", 64 * 1024 * 1024 + 1}});
  EXPECT_EQ(vlt_noop(&m_session, &m_result), -1);
  m_service.Command({{"cmd", "script"}, {"status", 200}, {"mode", "big"}, {"size", 5 * 1024 * 1024}});
  // This call returns -1 just as the oversized one did, so the return value cannot tell them
  // apart. The success of 1 checked next shows that the 5 MB reply was received.
  EXPECT_EQ(vlt_noop(&m_session, &m_result), -1);
  EXPECT_EQ(m_result.success, 1) << "a reply longer than 4 MB is read whole";
}

TEST_F(Session, RenameSendsFlagsAsWordsAndTheOptionalSpace) {
  LogIn();
  m_service.Put("FS-1", "a.txt", "A");
  // The null target space means the file stays in its own space; the parameter is then left out of
  // the query altogether.
  EXPECT_EQ(vlt_ren(&m_session, &m_result, u"FS-1", u"a.txt", nullptr, u"b.txt", 1, 0), 0);
  nlohmann::json query = LastQuery();
  EXPECT_EQ(query["replace"], "true");
  EXPECT_EQ(query["merge"], "false");
  EXPECT_FALSE(query.contains("newfilespaceid"));
  EXPECT_EQ(vlt_copy(&m_session, &m_result, u"FS-1", u"b.txt", u"FS-2", u"c.txt", 0, 1), 0);
  query = LastQuery();
  EXPECT_EQ(query["newfilespaceid"], "FS-2");
  EXPECT_EQ(m_service.Get("FS-2", "c.txt"), "A");
  // Get returns no value for a path the service does not have, so this shows the old name is gone
  // after the rename.
  EXPECT_FALSE(m_service.Get("FS-1", "a.txt"));
}

TEST_F(Session, UpdateDateTimeSendsModifyBeforeCreate) {
  LogIn();
  m_service.Put("FS-1", "a.txt", "A");
  EXPECT_EQ(vlt_updatedatetime(&m_session, &m_result, u"FS-1", u"a.txt", u"2026-12-01-08:00:00.000",
                               u"2026-11-30-07:00:00.000"),
            0);
  // The parsed query is looked up by key and does not show the order sent, so the raw path is
  // searched instead.
  const std::string path = m_service.Requests().back()["path"];
  EXPECT_LT(path.find("&modifyTime="), path.find("&createTime="));
  // Needed beside the check above: find returns npos, the largest value, for a missing text, so
  // the comparison would also pass without any createTime.
  EXPECT_NE(path.find("&createTime="), std::string::npos);
}

TEST_F(Session, NamesArriveIntactWhateverTheyHold) {
  LogIn();
  // Besides the query separators, the name has a two-byte UTF-8 letter and a line break followed
  // by what looks like a header. Unescaped, the line break would end the request line.
  const std::string name = "Work Orders/a&b#c=d\xC3\xA9\r\nHost: x.txt";
  EXPECT_EQ(vlt_mkdir(&m_session, &m_result, u"FS-1", Wide(name).c_str(), 1), 0);
  const nlohmann::json query = LastQuery();
  EXPECT_EQ(query["path"], name);
  EXPECT_EQ(query["force"], "true");
  EXPECT_EQ(vlt_del(&m_session, &m_result, u"FS-1", Wide(name).c_str()), 0);
}

TEST_F(Session, PutFileSendsTheLastPartAsUpfileInQuotes) {
  LogIn();
  const std::filesystem::path local = marvek::testing::WriteFile(marvek::testing::TempDir() / "up" / "Job 1.dc", "body");
  EXPECT_EQ(vlt_putfile(&m_session, &m_result, u"FS-1", u"Jobs/Job 1.dc", Wide(local.string()).c_str(), 0, nullptr,
                        u"2026-12-01-08:00:00.000"),
            0);
  const nlohmann::json request = m_service.Requests().back();
  // Only the last part of the local path is sent, not its folders, and the quotes belong to the
  // value.
  EXPECT_EQ(request["query"]["upfile"], "\"Job 1.dc\"");
  // In the raw path %22 is the quote and %20 the space. The text also fixes the order: the ticket
  // comes directly after upfile.
  EXPECT_NE(request["path"].get<std::string>().find("upfile=%22Job%201.dc%22&ticket="), std::string::npos);
  // The create time was passed as null, so its parameter is absent, while the upload itself still
  // succeeds.
  EXPECT_FALSE(request["query"].contains("createtime"));
  EXPECT_EQ(m_service.Get("FS-1", "Jobs/Job 1.dc"), "body");
  EXPECT_EQ(m_result.success, 1);
}

TEST_F(Session, PutFileOfAMissingFileConnectsNowhere) {
  LogIn();
  // A local file that cannot be read gives -4, unlike the -1 of a failed exchange, and it is found
  // out before any request is made.
  EXPECT_EQ(vlt_putfile(&m_session, &m_result, u"FS-1", u"Jobs", u"/nonexistent/x.dc", 0, nullptr, nullptr), -4);
  EXPECT_TRUE(m_service.Requests().empty());
}

TEST_F(Session, RefusedUploadLeavesTheServiceError) {
  LogIn();
  const std::filesystem::path local = marvek::testing::WriteFile(marvek::testing::TempDir() / "a.txt", "new");
  m_service.Put("FS-1", "Jobs/a.txt", "old");
  EXPECT_EQ(vlt_putfile(&m_session, &m_result, u"FS-1", u"Jobs/a.txt", Wide(local.string()).c_str(), 0, nullptr, nullptr),
            -1);
  EXPECT_EQ(Narrow(m_result.errorId), "Exists");
  // Unlike a refused log-in, which leaves success at 1, a refused upload leaves it at 0. The error
  // id is filled in either way.
  EXPECT_EQ(m_result.success, 0);
}

TEST_F(Session, GetFileWritesTheBodyWhateverTheStatus) {
  LogIn();
  m_service.Put("FS-1", "a.txt", "content\xC3\xA9");
  const std::filesystem::path local = marvek::testing::TempDir() / "a.txt";
  EXPECT_EQ(vlt_getfile(&m_session, &m_result, Wide(local.string()).c_str(), u"FS-1", u"a.txt"), 0);
  EXPECT_EQ(ReadBack(local), "content\xC3\xA9");
  const VLT_RESULT before = m_result;
  // A missing remote file still returns 0. The service's error page replaces the earlier content
  // of the local file, and the result record is not touched, so neither the return value nor the
  // record tells the caller.
  EXPECT_EQ(vlt_getfile(&m_session, &m_result, Wide(local.string()).c_str(), u"FS-1", u"missing.txt"), 0);
  EXPECT_NE(ReadBack(local).find("NotFound"), std::string::npos);
  EXPECT_EQ(std::memcmp(&before, &m_result, sizeof m_result), 0);
  const std::string nowhere = (marvek::testing::TempDir() / "missing-folder" / "a.txt").string();
  // The target folder does not exist, so the local file cannot be created, which is reported as
  // -4.
  EXPECT_EQ(vlt_getfile(&m_session, &m_result, Wide(nowhere).c_str(), u"FS-1", u"a.txt"), -4);
}

TEST_F(Session, BrokenDownloadKeepsTheOldFile) {
  LogIn();
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("download");
  const std::filesystem::path local = marvek::testing::WriteFile(folder / "a.txt", "old");
  // The service sends 5000 bytes and then breaks off. Writing straight into the target would have
  // lost the old content by then.
  m_service.Script(200, std::string(5000, 'n'), "break");
  EXPECT_EQ(vlt_getfile(&m_session, &m_result, Wide(local.string()).c_str(), u"FS-1", u"a.txt"), -1);
  EXPECT_EQ(ReadBack(local), "old");
  // Exactly one entry may remain in the folder, so a partial file left beside the old one fails
  // the test.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(Session, StalledDownloadEndsAfter300SecondsOfTheClock) {
  LogIn();
  marvek::TestClock clock;
  // Installed before the thread starts, so that the download measures its whole wait with the test
  // clock.
  marvek::ScopedClock installed(clock);
  const std::filesystem::path local = marvek::testing::TempDir() / "stall.txt";
  m_service.Script(200, "part", "stall");
  // 1 stands for "still running"; the thread replaces it with the return value when the call ends.
  std::atomic<int> rc{1};
  std::thread download([&] { rc = vlt_getfile(&m_session, &m_result, Wide(local.string()).c_str(), u"FS-1", u"a"); });
  // Wait (real time) until the service has the request, then move the clock past the limit.
  for (int i = 0; i < 200 && m_service.Requests().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // 299 seconds is just under the limit. The real pause that follows gives the download time to
  // look at the clock and, wrongly, to give up.
  clock.Advance(299 * 1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(rc.load(), 1) << "ended before the limit";
  // Now 301 seconds have passed on the test clock. The loop below allows up to 6 seconds of real
  // time (300 times 20 ms) for the download to end.
  clock.Advance(2 * 1000);
  for (int i = 0; i < 300 && rc.load() == 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Sent before the join, so that the service does not keep holding the reply while the test waits
  // for the thread.
  m_service.Command({{"cmd", "release"}});
  download.join();
  EXPECT_EQ(rc.load(), -1);
  EXPECT_FALSE(std::filesystem::exists(local));
}

// A listener that accepts and closes every connection at once, counting them.
class Closer {
 public:
  Closer() {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the zeroed address is 0, so the system picks a free one, and getsockname below
    // reads back which.
    bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_fd, 16);
    socklen_t length = sizeof address;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
      for (;;) {
        const int client = accept(m_fd, nullptr, nullptr);
        // accept fails once the destructor shuts the socket down, which ends the loop. The flag
        // also ends it if a connection arrives at that moment, before it is counted.
        if (client < 0 || m_stop) break;
        ++m_accepted;
        close(client);
      }
    });
  }
  ~Closer() {
    m_stop = true;
    // Shutting down wakes the thread blocked in accept. The descriptor is closed only after the
    // join, so the thread cannot use a number that has already been given to something else.
    shutdown(m_fd, SHUT_RDWR);
    m_thread.join();
    close(m_fd);
  }
  int Port() const { return m_port; }
  int Accepted() const { return m_accepted; }

 private:
  int m_fd = -1;
  int m_port = 0;
  std::atomic<int> m_accepted{0};
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

TEST(Transport, GivesFiveTriesThenReportsLibcurlsCode) {
  Closer closer;
  VLT_SESSION session{};
  session.size = sizeof session;
  session.timeout = 5000;
  const std::u16string server = Wide("127.0.0.1:" + std::to_string(closer.Port()));
  // Copies no terminating zero; the session was zeroed when it was made, and that ends the text.
  std::copy(server.begin(), server.end(), session.server);
  VLT_RESULT result = FileService::Result();
  EXPECT_EQ(vlt_noop(&session, &result), -1);
  EXPECT_EQ(closer.Accepted(), 5);
  // rfind with position 0 only matches at the start, so this is a test for the prefix.
  EXPECT_EQ(Narrow(result.message).rfind("Error ", 0), 0u) << Narrow(result.message);
  EXPECT_EQ(result.success, 0);
}

TEST(Transport, FileTransfersThatReachNoServiceFailAndCreateNothing) {
  Closer closer;
  VLT_SESSION session{};
  session.size = sizeof session;
  const std::u16string server = Wide("127.0.0.1:" + std::to_string(closer.Port()));
  std::copy(server.begin(), server.end(), session.server);
  VLT_RESULT result = FileService::Result();
  const std::filesystem::path local = marvek::testing::TempDir() / "never.txt";
  EXPECT_EQ(vlt_getfile(&session, &result, Wide(local.string()).c_str(), u"FS-1", u"a.txt"), -1);
  EXPECT_FALSE(std::filesystem::exists(local));
  const std::filesystem::path upload = marvek::testing::WriteFile(marvek::testing::TempDir() / "up.txt", "x");
  EXPECT_EQ(vlt_putfile(&session, &result, u"FS-1", u"", Wide(upload.string()).c_str(), 1, nullptr, nullptr), -1);
  // One connection from the download and one from the upload. The noop in the test above makes
  // five for a single call.
  EXPECT_EQ(closer.Accepted(), 2) << "file transfers make one try each";
}

TEST(Transport, ServerTextThatIsNoHostIsRefused) {
  VLT_SESSION session{};
  session.size = sizeof session;
  // The 15 characters are the whole text without its terminator, which the zeroed record supplies.
  // The slash and the question mark are what make it more than a host.
  std::copy_n(u"evil.invalid/x?", 15, session.server);
  VLT_RESULT result = FileService::Result();
  EXPECT_EQ(vlt_noop(&session, &result), -1);
  // 3 is libcurl's code for a malformed URL, so the text was refused as an address and no
  // connection was tried.
  EXPECT_EQ(Narrow(result.message), "Error 3");
}

// One row of the certificate test: the suffix of the test's name, the certificate the service
// presents, and the CA file the client is given to check it with.
struct TrustCase {
  const char* name;
  const char* certificate;
  const char* caFile;
};

class Trust : public ::testing::TestWithParam<TrustCase> {};

TEST_P(Trust, CertificateThatFailsIsAFailedSend) {
  FileService service(GetParam().certificate);
  CLOUDLINK_REQUIRE_SERVICE(service);
  // Has to come after the service is made, because its constructor points the same variable at its
  // own CA.
  setenv("SSL_CERT_FILE", (service.Certificates() / GetParam().caFile).c_str(), 1);  // the service restores it
  VLT_SESSION session = service.Session();
  VLT_RESULT result = FileService::Result();
  EXPECT_EQ(vlt_login(&session, &result, u"alice", u"Site Works", u"pa ss&#=word"), -1);
  EXPECT_EQ(Narrow(result.message).rfind("Error ", 0), 0u);
  EXPECT_EQ(session.ticket[0], 0);
  // The connection fails while the certificate is checked, before any HTTP request is sent, so the
  // password does not reach the service.
  EXPECT_TRUE(service.Requests().empty());
}

// Each row has one thing wrong: first a certificate for another name from the known CA, then the
// usual certificate checked against a CA that did not sign it.
INSTANTIATE_TEST_SUITE_P(Certificates, Trust,
                         ::testing::Values(TrustCase{"AnotherName", "other", "ca.pem"},
                                           TrustCase{"UnknownAuthority", "server", "stranger-ca.pem"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cloudlink::testing
