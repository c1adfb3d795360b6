// Sending through SMTP: a scripted server of the test drives every state and failure of the
// dialogue; the spool's layout, header texts and dates; a real server (Debian's aiosmtpd) in clear
// and with STARTTLS receives a message that Python's email package reads back.

#include "app/comms/email/Smtp.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "app/comms/email/EmailNotify.h"
#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/tests/MailTestSupport.h"
#include "app/foundation/files/ZipArchive.h"
#include "common/text/MimeText.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/TimeZone.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/ScopedEnv.h"

namespace {

using namespace marvek::comms;
using marvek::comms::testing::LoopbackListener;
using marvek::comms::testing::PeerLines;
using marvek::comms::testing::PostRecorder;
using marvek::comms::testing::SendRaw;

// A server that answers each command by its verb from a table and keeps the lines it received.
class ScriptedSmtp {
 public:
  // Most keys are the verb of a command. "greeting", "login user", "login password" and "." stand
  // for points of the dialogue that have no verb. Tests change entries before Start(), because the
  // server thread reads the table without a lock.
  std::map<std::string, std::string> replies = {
      {"greeting", "220 mail.example.com ESMTP\r\n"},
      {"EHLO", "250-mail.example.com\r\n250 AUTH LOGIN PLAIN\r\n"},
      {"HELO", "250 mail.example.com\r\n"},
      {"STARTTLS", "454 TLS not available\r\n"},
      {"AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"},
      {"login user", "334 UGFzc3dvcmQ6\r\n"},
      {"login password", "235 2.7.0 Accepted\r\n"},
      {"AUTH PLAIN", "235 2.7.0 Accepted\r\n"},
      {"MAIL", "250 OK\r\n"},
      {"RCPT", "250 OK\r\n"},
      {"DATA", "354 Go ahead\r\n"},
      {".", "250 Queued\r\n"},
      {"QUIT", "221 Bye\r\n"},
  };

  void Start() {
    m_thread = std::thread([this] { Serve(); });
  }
  // The thread uses the table and the lists of this object, so it has to end before they are
  // destroyed.
  ~ScriptedSmtp() {
    if (m_thread.joinable()) m_thread.join();
  }
  int Port() const { return m_listener.Port(); }
  // Waits for the dialogue to end and only then reads the list, which needs no lock for that
  // reason. Body lines are not in it, so Received() looks at commands alone.
  std::vector<std::string> Lines() {
    if (m_thread.joinable()) m_thread.join();
    return m_lines;
  }
  bool Received(const std::string& prefix) {
    for (const std::string& line : Lines())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // Lines() is called for its join. The text is as it came over the wire, with doubled periods
  // still doubled and without the closing period.
  std::string Data() {
    Lines();
    return m_data;
  }

 private:
  // Plays one connection to its end. The greeting goes out before anything is read, as SMTP has
  // the server speak first.
  void Serve() {
    const int fd = m_listener.Accept();
    if (fd < 0) return;
    PeerLines in(fd);
    SendRaw(fd, replies["greeting"]);
    std::string line;
    int loginStep = 0;
    while (in.Next(line)) {
      m_lines.push_back(line);
      std::string verb = line.substr(0, line.find(' '));
      // AUTH needs its second word as well: the search for a space starts behind "AUTH ", so "AUTH
      // PLAIN" with its data is cut to "AUTH PLAIN", and "AUTH LOGIN" stays whole.
      if (verb == "AUTH") verb = line.substr(0, line.find(' ', 5));
      // The two lines after AUTH LOGIN are base64 texts and no commands, so their place decides
      // which reply they get, not their content.
      if (loginStep == 1) verb = "login user";
      if (loginStep == 2) verb = "login password";
      if (verb.rfind("MAIL", 0) == 0) verb = "MAIL";
      if (verb.rfind("RCPT", 0) == 0) verb = "RCPT";
      // Follows the log-in: AUTH LOGIN moves the step from 0 to 1, the user name from 1 to 2, and
      // the password sets it back to 0. All other commands leave it at 0.
      loginStep = verb == "AUTH LOGIN" || loginStep == 1 ? loginStep + 1 : 0;
      // The count comes first because operator[] would add an empty entry for an unknown verb.
      const std::string reply = replies.count(verb) ? replies[verb] : "500 Unknown\r\n";
      // A refused AUTH LOGIN is not followed by a user name. Without this reset the next command,
      // such as AUTH PLAIN, would be taken for one.
      if (verb == "AUTH LOGIN" && reply.rfind("334", 0) != 0) loginStep = 0;
      SendRaw(fd, reply);
      // Only a 354 reply opens the body. After any other reply the next line is again read as a
      // command.
      if (verb == "DATA" && reply.rfind("354", 0) == 0) {
        while (in.Next(line) && line != ".") m_data += line + "\r\n";
        // The closing period is put into the list by hand, because the loop above has swallowed
        // it.
        m_lines.push_back(".");
        SendRaw(fd, replies["."]);
      }
      if (verb == "QUIT") break;
    }
    ::close(fd);
  }

  LoopbackListener m_listener;
  std::thread m_thread;
  std::vector<std::string> m_lines;
  std::string m_data;
};

class SmtpSend : public ::testing::Test {
 protected:
  // The text has a line that is only a period, which SMTP would read as the end of the message if
  // it were sent unchanged.
  SmtpSend() {
    message = new ZtEmail;
    message->m_to = ZtEmailAddress::FromText(u"office@example.org");
    message->m_strSubject = u"Work order 12";
    message->m_strText = u"Points of today.\r\n.\r\nEnd.";
  }
  // Runs one whole send against the server and returns its result code. The server's replies must
  // be set before this call, since it starts the server thread.
  int Send(ScriptedSmtp& server, bool useAuthentication = true, bool requireTls = false) {
    server.Start();
    ZtSmtpSession session;
    session.Send(message, recorder.Window(), nullptr, ZtEmailLogin{u"ana", u"s3cret", true}, u"Ana", useAuthentication,
                 u"127.0.0.1", server.Port(), ZtEmailAddress::FromText(u"ana@example.com"), requireTls);
    state = session.State();
    return session.Result();
  }
  marvek::testing::ScopedLanguageFile texts;
  PostRecorder recorder;
  ZtRefPtr<ZtEmail> message;
  int state = 0;
};

TEST_F(SmtpSend, TheDialogueRunsThroughEveryState) {
  ScriptedSmtp server;
  // A hyphen after the code marks a line that is continued. The client has to read on to "220
  // ready" before it speaks, or every later reply would be off by one.
  server.replies["greeting"] = "220-mail.example.com first line\r\n220 ready\r\n";
  EXPECT_EQ(Send(server), kSmtpSent);
  const std::vector<std::string> lines = server.Lines();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "EHLO 127.0.0.1");
  EXPECT_EQ(lines[1], "AUTH LOGIN");
  // AUTH LOGIN sends the user name and the password each on a line of its own, in base64.
  EXPECT_EQ(lines[2], Base64Encode("ana"));
  EXPECT_EQ(lines[3], Base64Encode("s3cret"));
  EXPECT_EQ(lines[4], "MAIL FROM:<ana@example.com>");
  EXPECT_EQ(lines[5], "RCPT TO:<office@example.org>");
  EXPECT_EQ(lines[6], "DATA");
  EXPECT_EQ(lines.back(), "QUIT");
  const std::string data = server.Data();
  EXPECT_NE(data.find("Subject: Work order 12\r\n"), std::string::npos);
  EXPECT_NE(data.find("\r\n..\r\n"), std::string::npos) << "a lone period is doubled on the wire";
  std::vector<int> stages;
  // Several progress posts can come for one stage, so a repeated stage is dropped and only the
  // order of the stages is compared.
  for (const auto& post : recorder.Pump())
    if (post.message == kMsgSendProgress && (stages.empty() || stages.back() != post.first)) stages.push_back(post.first);
  EXPECT_EQ(stages, (std::vector<int>{kSmtpStageZip, kSmtpStageGreeting, kSmtpStageData, kSmtpStageEndOfData,
                                      kSmtpStageQuit}));
  ASSERT_FALSE(recorder.Pump().empty());
  EXPECT_EQ(recorder.Pump().back().message, kMsgSendFinished);
  EXPECT_EQ(recorder.Pump().back().first, kSmtpSent);
  // The spool file is deleted after a send that succeeded.
  EXPECT_FALSE(std::filesystem::exists(GetEmailFolder() / kSpoolFileName));
}

TEST_F(SmtpSend, FailuresMapToTheirCodes) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> replies;
    bool useAuthentication;
    int code;
    std::vector<const char*> sent;     // lines the server must have received
    std::vector<const char*> notSent;  // line beginnings it must not have received
  };
  // Each row changes only the replies that it names. The code depends on the step as well as on
  // the reply: 553 gives 1005 for both MAIL and RCPT, while 550 for RCPT gives 1001. A refused
  // EHLO falls back to HELO and sends without a log-in, although one is wanted, whereas an EHLO
  // that succeeds without an AUTH line ends in 1006.
  const Case cases[] = {
      {"EHLO refused: HELO, no log-in", {{"EHLO", "500 No\r\n"}}, true, kSmtpSent, {"HELO 127.0.0.1"}, {"AUTH"}},
      {"CRAM-MD5 only", {{"EHLO", "250-x\r\n250 AUTH CRAM-MD5\r\n"}}, true, 1002, {}, {"AUTH", "MAIL"}},
      {"no AUTH line", {{"EHLO", "250-x\r\n250 SIZE 1000\r\n"}}, true, 1006, {}, {"AUTH", "MAIL"}},
      {"no AUTH line, no log-in wanted", {{"EHLO", "250-x\r\n250 SIZE 1000\r\n"}}, false, kSmtpSent, {}, {"AUTH"}},
      {"LOGIN refused, then PLAIN", {{"AUTH LOGIN", "504 No\r\n"}}, true, kSmtpSent, {"AUTH PLAIN "}, {}},
      {"MAIL FROM 553", {{"MAIL", "553 No\r\n"}}, true, 1005, {}, {"RCPT"}},
      {"RCPT TO 553", {{"RCPT", "553 No\r\n"}}, true, 1005, {}, {"DATA"}},
      {"RCPT TO 550", {{"RCPT", "550 No\r\n"}}, true, 1001, {}, {"DATA"}},
      {"RCPT TO 505", {{"RCPT", "505 No\r\n"}}, true, 1006, {}, {"DATA"}},
      {"421 after the greeting", {{"EHLO", "421 Closing\r\n"}, {"HELO", "421 Closing\r\n"}}, true, 1006, {}, {"MAIL"}},
      {"421 during the log-in", {{"EHLO", "250-x\r\n250 AUTH LOGIN\r\n"}, {"AUTH LOGIN", "421 Closing\r\n"}}, true,
       1002, {}, {"MAIL"}},
      {"no greeting 220", {{"greeting", "554 Go away\r\n"}}, true, 1000, {}, {"EHLO"}},
      {"STARTTLS refused", {{"EHLO", "250-x\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n"}}, true, 1006, {"STARTTLS"},
       {"AUTH", "MAIL"}},
      {"end of data refused for size", {{".", "552 Too big\r\n"}}, true, 1004, {}, {"QUIT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSmtp server;
    for (const auto& [verb, reply] : c.replies) server.replies[verb] = reply;
    EXPECT_EQ(Send(server, c.useAuthentication), c.code);
    for (const char* line : c.sent) EXPECT_TRUE(server.Received(line)) << line;
    // The lines not sent matter as much as the code: after a refusal the dialogue must not have
    // gone on to the next step.
    for (const char* line : c.notSent) EXPECT_FALSE(server.Received(line)) << line;
  }
}

TEST_F(SmtpSend, AnAccountThatRequiresTlsSendsNothingOverAPlainConnection) {
  // The first reply offers log-in but no STARTTLS, and the second refuses EHLO. The fallback to
  // HELO, which is taken without the TLS demand, must not happen here.
  for (const char* ehlo : {"250-x\r\n250 AUTH LOGIN PLAIN\r\n", "500 No\r\n"}) {
    ScriptedSmtp server;
    server.replies["EHLO"] = ehlo;
    EXPECT_EQ(Send(server, true, true), 1006) << ehlo;
    EXPECT_EQ(server.Lines().size(), 1u) << "only EHLO";
  }
}

TEST_F(SmtpSend, AnAddressWithALineEndIsRefusedBeforeItIsSent) {
  // The address is put together from its two parts directly, so the line end is certain to reach
  // the session. Sent as it stands, it would add a second recipient.
  message->m_to = ZtEmailAddress{u"a", u"b.com\r\nRCPT TO:<c@d.com>"};
  ScriptedSmtp server;
  EXPECT_EQ(Send(server), 1005);
  EXPECT_FALSE(server.Received("RCPT"));
}

TEST_F(SmtpSend, ASilentServerGivesNoGreetingAfterTenSeconds) {
  // The ten seconds are counted on the test's clock, so the test need not wait for them.
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  LoopbackListener listener;
  int result = 0;
  std::atomic<bool> done{false};
  std::thread sender([&] {
    ZtSmtpSession session;
    session.Send(message, nullptr, nullptr, ZtEmailLogin{u"ana", u"pw", true}, u"", true, u"127.0.0.1",
                 listener.Port(), ZtEmailAddress::FromText(u"ana@example.com"));
    result = session.Result();
    done = true;
  });
  // The connection is accepted before the clock moves, so the time counted afterwards belongs to
  // the wait for the greeting. Nothing is ever sent on it.
  const int peer = listener.Accept();
  std::uint64_t elapsed = 0;
  marvek::comms::testing::AdvanceWhile(clock, [&] { return !done.load(); }, elapsed, 20000, 50);
  sender.join();
  ::close(peer);
  EXPECT_EQ(result, kSmtpNoGreeting);
  // The upper limit of 20000 ms leaves room for a late end, and this bound catches a wait that
  // gives up too early.
  EXPECT_GE(elapsed, 10000u);
}

// A cancel while the greeting is awaited ends the send at once, as cancelled, long before the
// greeting's ten seconds are up.
TEST_F(SmtpSend, ACancelEndsTheWaitForTheGreeting) {
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  LoopbackListener listener;
  marvek::Event cancel(marvek::EventReset::Manual);
  int result = 0;
  std::atomic<bool> done{false};
  std::thread sender([&] {
    ZtSmtpSession session;
    session.Send(message, nullptr, cancel.Handle(), ZtEmailLogin{u"ana", u"pw", true}, u"", true, u"127.0.0.1",
                 listener.Port(), ZtEmailAddress::FromText(u"ana@example.com"));
    result = session.Result();
    done = true;
  });
  // The session is connected from here on and gets no greeting, so the cancel at 1000 ms meets it
  // while it waits.
  const int peer = listener.Accept();
  std::uint64_t elapsed = 0;
  marvek::comms::testing::AdvanceWhile(clock, [&] { return !done.load(); }, elapsed, 20000, 50,
                                       [&](std::uint64_t at) {
                                         // Called again on each step after the first second, which
                                         // changes nothing because a manual event stays set.
                                         if (at >= 1000) cancel.Set();
                                       });
  sender.join();
  ::close(peer);
  EXPECT_EQ(result, kEmailCancelled);
  EXPECT_LT(elapsed, 10000u);
}

TEST(SmtpTexts, HeaderTextsAndFailureCodes) {
  // Plain ASCII text passes through unchanged; only text that needs it becomes an encoded word.
  EXPECT_EQ(EncodeHeaderText(u"Work order 12"), CString(u"Work order 12"));
  const CString accented = EncodeHeaderText(u"Caf\u00E9");
  EXPECT_EQ(accented.Left(10), CString(u"=?utf-8?B?"));
  EXPECT_EQ(accented.Right(2), CString(u"?="));
  // The line end disappears into the encoded word, so "Bcc:" cannot become a header line of its
  // own. Decoding gives back the full text, which shows that nothing was cut out to get there.
  const CString injected = EncodeHeaderText(u"a\r\nBcc: x@y.z");
  EXPECT_LT(injected.FindOneOf(u"\r\n"), 0);
  CString decoded;
  ASSERT_TRUE(DecodeHeaderText(injected, decoded));
  EXPECT_EQ(decoded, CString(u"a\r\nBcc: x@y.z"));
  struct Case {
    int state;
    const char16_t* reply;
    int code;
  };
  // Pairs that differ in one value show what decides: 550 gives 1005 in state 4 but 1001 in state
  // 5, and an empty reply gives 1000 in state 0 but 1006 in state 1.
  const Case cases[] = {{0, u"", 1000},       {3, u"454 x", 1001},   {3, u"535 x", 1002}, {4, u"550 x", 1005},
                        {5, u"550 x", 1001},  {5, u"451 x", 1003},   {6, u"552 x", 1004}, {5, u"553 x", 1005},
                        {5, u"554 x", 1001},  {7, u"421 x", 1006},   {1, u"", 1006}};
  for (const Case& c : cases) EXPECT_EQ(MapSmtpFailure(c.state, c.reply), c.code) << c.state << " " << CString(c.reply).ToUtf8();
}

TEST(SmtpTexts, TheDateHasEnglishMonthsAndTheWholeOffset) {
  // The clock counts units of 100 nanoseconds from 1601. The first number is the start of 2025,
  // and 45 days of 86400 seconds lead to 15 February. The LL suffix keeps the product in 64 bits.
  marvek::TestClock clock(133801632000000000 + 45LL * 86400 * 10000000);  // 2025-02-15 00:00 UTC
  marvek::ScopedClock scoped(clock);
  struct Case {
    const char* rule;
    const char16_t* date;
  };
  // POSIX rules write the offset with its sign turned round: "IST-5:30" lies east of Greenwich and
  // gives +0530. With 9:30 to the west, midnight UTC is still 14:30 on the day before. The last
  // rule has summer time, which is not in force in February.
  const Case cases[] = {{"UTC0", u"15 Feb 2025 00:00:00 +0000"},
                        {"IST-5:30", u"15 Feb 2025 05:30:00 +0530"},
                        {"<-0930>9:30", u"14 Feb 2025 14:30:00 -0930"},
                        {"CET-1CEST,M3.5.0,M10.5.0/3", u"15 Feb 2025 01:00:00 +0100"}};
  for (const Case& c : cases) {
    marvek::SetProcessTimeZone(marvek::TimeZone::FromPosix(c.rule));
    EXPECT_EQ(FormatMailDate(), CString(c.date)) << c.rule;
  }
  // Takes the zone set for the test away again, so later tests do not inherit it.
  marvek::SetProcessTimeZone(std::nullopt);
}

}  // namespace

namespace {

// What Python's email package reads in the message: the subject (and how many), Bcc, the date's
// offset, the text part decoded, each attachment's name and whether its zip tests good.
constexpr const char* kReadMessage = R"(
import email, email.utils, io, sys, zipfile
from email import policy
m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=policy.default)
print('SUBJECTS', len(m.get_all('subject')))
print('SUBJECT', repr(str(m['subject'])))
print('BCC', m['bcc'])
print('OFFSET', email.utils.parsedate_to_datetime(m['date']).utcoffset())
parts = list(m.iter_parts())
print('TEXT', repr(parts[0].get_payload(decode=True).decode('utf-7')))
for p in parts[1:]:
    print('ZIP', p.get_filename(), zipfile.ZipFile(io.BytesIO(p.get_payload(decode=True))).testzip())
)";

TEST(SmtpServer, AMessageWithAZipArrivesWhole) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("aiosmtpd"), "Debian's python3-aiosmtpd is not installed");
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("openssl").empty(), "openssl is needed for the STARTTLS case");
  marvek::testing::ScopedLanguageFile texts;
  const auto folder = marvek::testing::MakeTempSubdir("aiosmtpd");
  ASSERT_TRUE(marvek::comms::testing::MakeTestCertificates(folder));
  marvek::testing::ScopedEnv caFile("SSL_CERT_FILE", (folder / "ca.pem").c_str());
  struct Case {
    bool tls;
    const char16_t* subject;
    const char* zone;
    const char* subjectSeen;
    const char* offset;
  };
  // The second subject tries to bring in a Bcc header. The reader must find one subject that
  // contains the line end, shown escaped by Python's repr, and no Bcc. The zones check the date's
  // offset on the way.
  const Case cases[] = {{false, u"Caf\u00E9 report", "UTC0", "'Café report'", "OFFSET 0:00:00"},
                        {true, u"a\r\nBcc: x@y.z", "IST-5:30", "'a\\r\\nBcc: x@y.z'", "OFFSET 5:30:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tls ? "STARTTLS" : "in clear");
    const auto received = folder / (c.tls ? "tls.eml" : "clear.eml");
    std::vector<std::string> arguments = {"-c", marvek::comms::testing::kAiosmtpd, received.string()};
    if (c.tls) {
      arguments.push_back((folder / "server.pem").string());
      arguments.push_back((folder / "server.key").string());
    }
    marvek::testing::ChildProcess server("/usr/bin/python3", arguments);
    // The server's first output line is its port. Reading it also waits until the server has one,
    // and a line that is no number gives 0, which the assertion stops.
    const int port = std::atoi(server.ReadLine().c_str());
    ASSERT_GT(port, 0);
    marvek::SetProcessTimeZone(marvek::TimeZone::FromPosix(c.zone));

    const auto zipPath = GetEmailFolder() / "Site.zip";
    marvek::testing::WriteFile(folder / "Points.csv", "1,100.0,200.0,10.0\r\n");
    ZipHandle* zip = ZipCreate(CString::FromUtf8(zipPath.string()));
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(ZipAdd(zip, u"Points.csv", CString::FromUtf8((folder / "Points.csv").string())), kZipOk);
    ASSERT_EQ(ZipClose(zip), kZipOk);
    ZtRefPtr<ZtAttachment> attachment(new ZtAttachment);
    attachment->m_strPath = CString::FromUtf8(zipPath.string());
    attachment->m_strName = u"Site.zip";
    ZtRefPtr<ZtEmail> message(new ZtEmail);
    message->m_to = ZtEmailAddress::FromText(u"office@example.org");
    message->m_strSubject = c.subject;
    // The lone period must arrive as a single one: doubled by the sender and restored by the
    // receiving server.
    message->m_strText = u"First line\r\n.\r\nLast line";
    message->AddAttachment(attachment);
    ZtSmtpSession session;
    EXPECT_TRUE(session.Send(message, nullptr, nullptr, ZtEmailLogin{u"ana", u"s3cret", true}, u"Ana Field", true,
                             u"localhost", port, ZtEmailAddress::FromText(u"ana@example.com")));
    EXPECT_EQ(session.Result(), kSmtpSent);
    marvek::SetProcessTimeZone(std::nullopt);

    int status = 0;
    // The quoted EOF keeps the shell from changing anything in the script, whose quotes would
    // otherwise clash with the command's own. The path of the received file is its only argument.
    const std::string read = marvek::testing::RunCommand(
        "/usr/bin/python3 -c \"$(cat <<'EOF'\n" + std::string(kReadMessage) + "\nEOF\n)\" '" + received.string() + "'",
        status);
    ASSERT_EQ(status, 0) << read;
    EXPECT_NE(read.find("SUBJECTS 1"), std::string::npos) << read;
    EXPECT_NE(read.find(std::string("SUBJECT ") + c.subjectSeen), std::string::npos) << read;
    EXPECT_NE(read.find("BCC None"), std::string::npos) << read;
    EXPECT_NE(read.find(c.offset), std::string::npos) << read;
    // The client adds a line with the attachment's name to the text part.
    EXPECT_NE(read.find("Attached file: Site.zip"), std::string::npos) << read;
    EXPECT_NE(read.find("First line\\r\\n.\\r\\nLast line"), std::string::npos) << read;
    // testzip() gives None when every entry passes its checksum, so the zip survived the base64
    // transfer.
    EXPECT_NE(read.find("ZIP Site.zip None"), std::string::npos) << read;
    EXPECT_EQ(read.find("s3cret"), std::string::npos);
  }
}

TEST(SmtpCompose, AMessageWithoutAttachmentsHoldsTheTextPartOnly) {
  marvek::testing::ScopedLanguageFile texts;
  ZtRefPtr<ZtEmail> message(new ZtEmail);
  message->m_to = ZtEmailAddress::FromText(u"office@example.org");
  message->m_strText = u"Hello";
  ZtMimeMessageFile writer;
  // An empty sender name gives a From line with the bare address, as the comparison with the start
  // of the spool shows.
  writer.Open(u"", u"ana@example.com");
  ASSERT_TRUE(writer.Compose(message, nullptr, nullptr));
  const std::string spool = marvek::testing::ReadFile(writer.SpoolPath());
  EXPECT_EQ(spool.rfind("From: ana@example.com\r\nTo: office@example.org\r\nDate: ", 0), 0u) << spool;
  EXPECT_NE(spool.find("Content-Disposition: inline\r\n\r\nHello\r\n"), std::string::npos) << spool;
  EXPECT_EQ(spool.find("application/x-zip-compressed"), std::string::npos);
  // The closing boundary is written even when the text is the only part.
  EXPECT_NE(spool.find("--_80053735944800MarvekEMAIL--\r\n"), std::string::npos);
  std::filesystem::remove(writer.SpoolPath());
}

TEST(SmtpCompose, ACancelWhileAnAttachmentIsEncodedStopsWithinAChunk) {
  marvek::testing::ScopedLanguageFile texts;
  const auto folder = marvek::testing::MakeTempSubdir("smtp-cancel");
  const auto big = marvek::testing::WriteFile(folder / "Big.zip", std::string(2 * 1024 * 1024, 'z'));
  ZtRefPtr<ZtAttachment> attachment(new ZtAttachment);
  attachment->m_strPath = CString::FromUtf8(big.string());
  attachment->m_strName = u"Big.zip";
  ZtRefPtr<ZtEmail> message(new ZtEmail);
  message->m_to = ZtEmailAddress::FromText(u"office@example.org");
  message->AddAttachment(attachment);
  marvek::Event cancel(marvek::EventReset::Manual);
  // Set before Send() begins, so the first check made while the message is put together already
  // sees it.
  cancel.Set();
  PostRecorder recorder;
  ZtSmtpSession session;
  // The message is written to the spool before any connection is made, so port 1 does not have to
  // answer: the send ends earlier.
  EXPECT_FALSE(session.Send(message, recorder.Window(), cancel.Handle(), ZtEmailLogin{}, u"", false, u"127.0.0.1", 1,
                            ZtEmailAddress::FromText(u"ana@example.com")));
  const auto& posts = recorder.Pump();
  ASSERT_FALSE(posts.empty());
  EXPECT_EQ(posts.back().message, kMsgSendFinished);
  EXPECT_EQ(posts.back().first, kEmailCancelled);
  const std::string spool = marvek::testing::ReadFile(GetEmailFolder() / kSpoolFileName);
  // Must hold before the subtraction below, which means nothing when the name is not found.
  EXPECT_NE(spool.find("filename=\"Big.zip\""), std::string::npos);
  // The attachment's headers are written but its content is not: 2 MB in base64, or even one
  // sizeable chunk of it, would go far beyond 200 characters.
  EXPECT_LT(spool.size() - spool.find("filename=\"Big.zip\""), 200u) << "no chunk after the cancel";
  EXPECT_TRUE(std::filesystem::exists(GetEmailFolder())) << "the working folder stays";
  // After a cancel the spool file is still there, unlike after a finished send, so the test
  // removes it itself.
  std::filesystem::remove(GetEmailFolder() / kSpoolFileName);
}

}  // namespace
