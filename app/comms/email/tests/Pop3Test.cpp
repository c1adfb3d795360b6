// The POP3 client against a scripted mailbox of the test on loopback: pages in both orders, the
// header rules, sizes, log-in texts refused before anything is sent, TLS demanded, a refused
// log-in, whole messages with zip and other attachments, a cancel and a silent server.

#include "app/comms/email/Pop3.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "app/comms/email/tests/MailTestSupport.h"
#include "app/foundation/files/ZipArchive.h"
#include "platform/core/Clock.h"
#include "common/text/MimeText.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/ScopedEnv.h"

namespace {

using namespace marvek::comms;
using marvek::comms::testing::LoopbackListener;
using marvek::comms::testing::PeerLines;
using marvek::comms::testing::PostRecorder;
using marvek::comms::testing::SendRaw;

// A mailbox of `messages` (number 1 first) served to one connection at a time.
class ScriptedPop3 {
 public:
  // The messages are moved in before the thread exists. Serve() reads them without a lock, so
  // nothing may change them once Start() has been called.
  explicit ScriptedPop3(std::vector<std::string> messages) : m_messages(std::move(messages)) {}
  // Joins before any member goes away: the thread still uses the messages and the line list, and
  // destroying a std::thread that is joinable would end the process.
  ~ScriptedPop3() { Stop(); }
  // STLS is not among the capabilities, so a client of this server has no way to move to TLS.
  // Tests set this and the fields below before Start(), since the server thread reads them
  // unguarded.
  std::string capabilities = "+OK\r\nUSER\r\nTOP\r\n.\r\n";
  std::string userReply = "+OK\r\n";
  // When set, RETR is answered with its +OK line and nothing more, while the connection stays
  // open. The client then sees silence instead of a closed connection.
  bool silentAfterRetr = false;
  int acceptMs = 5000;

  void Start() {
    m_thread = std::thread([this] { Serve(); });
  }
  // Waits for Serve() to return by itself; nothing here interrupts it. It can be called again at
  // no cost, because a joined thread is no longer joinable.
  void Stop() {
    if (m_thread.joinable()) m_thread.join();
  }
  int Port() const { return m_listener.Port(); }
  // Joining first is what makes the list readable without a lock. The call therefore blocks until
  // the dialogue is over, and a test ends its client's session before it asks.
  std::vector<std::string> Lines() {
    Stop();
    return m_lines;
  }
  // True when some received line begins with the prefix, so "USER" also finds "USER ana". Like
  // Lines(), it waits for the server thread to end.
  bool Received(const std::string& prefix) {
    for (const std::string& line : Lines())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }

 private:
  // Handles a single connection and returns; a second client would find nobody accepting. It ends
  // when no connection comes within acceptMs, when no further line arrives, or after QUIT.
  void Serve() {
    const int fd = m_listener.Accept(acceptMs);
    if (fd < 0) return;
    SendRaw(fd, "+OK ready\r\n");
    PeerLines in(fd);
    std::string line;
    while (in.Next(line, 20000)) {
      m_lines.push_back(line);
      // Without a space, find gives npos and substr takes the whole line, so "CAPA" is its own
      // verb; "TOP 25 1" gives "TOP".
      const std::string verb = line.substr(0, line.find(' '));
      // Reads the first argument: for "TOP 25 1" atoi starts behind the space and stops at the
      // next one, giving 25. A line without an argument gives 0, which is no message number.
      const int number = verb.size() < line.size() ? std::atoi(line.c_str() + verb.size() + 1) : 0;
      // Guards every m_messages[number - 1] below. LIST, TOP, RETR and DELE with a number outside
      // the mailbox, or with none, fall through to the -ERR reply at the end of the chain.
      const bool known = number >= 1 && number <= static_cast<int>(m_messages.size());
      if (verb == "CAPA") SendRaw(fd, capabilities);
      else if (verb == "USER") SendRaw(fd, userReply);
      else if (verb == "PASS") SendRaw(fd, "+OK logged in\r\n");
      else if (verb == "STAT") SendRaw(fd, "+OK " + std::to_string(m_messages.size()) + " 0\r\n");
      else if (verb == "LIST" && known)
        SendRaw(fd, "+OK " + std::to_string(number) + " " + std::to_string(m_messages[number - 1].size()) + "\r\n");
      else if (verb == "TOP" && known) {
        // The header is sent up to and including its empty line, and the count of body lines in
        // the command is ignored. Each message must therefore hold an empty line, as the position
        // of "\r\n\r\n" is used unchecked.
        const std::string& m = m_messages[number - 1];
        SendRaw(fd, "+OK\r\n" + m.substr(0, m.find("\r\n\r\n") + 4) + ".\r\n");
      } else if (verb == "RETR" && known) {
        SendRaw(fd, "+OK\r\n");
        // Goes back to reading, so the connection stays open and a later command of the client is
        // still recorded.
        if (silentAfterRetr) continue;
        // The message goes out as it stands, with the closing period added. It must end in a line
        // end, so that the period gets a line of its own, and must have no line that begins with a
        // period, because none is doubled here.
        SendRaw(fd, m_messages[number - 1] + ".\r\n");
      } else if (verb == "DELE" && known) SendRaw(fd, "+OK deleted\r\n");
      else if (verb == "QUIT") {
        SendRaw(fd, "+OK bye\r\n");
        break;
      } else SendRaw(fd, "-ERR\r\n");
    }
    ::close(fd);
  }

  LoopbackListener m_listener;
  std::thread m_thread;
  std::vector<std::string> m_messages;
  // Written by the server thread alone, and read only after the join in Lines().
  std::vector<std::string> m_lines;
};

// Message i carries its number in sender, subject and text, so a test can tell from any header
// which message it was given. A count of 0 gives an empty mailbox, for which STAT answers "+OK 0
// 0".
std::vector<std::string> Mailbox(int count) {
  std::vector<std::string> messages;
  for (int i = 1; i <= count; ++i)
    messages.push_back("From: \"Sender " + std::to_string(i) + "\" <s@example.com>\r\nSubject: Message " +
                       std::to_string(i) + "\r\nDate: Mon, 3 Mar 2025 10:00:00 -0500\r\n\r\nText " +
                       std::to_string(i) + "\r\n");
  return messages;
}

class Pop3 : public ::testing::Test {
 protected:
  // Points the client at a server on this machine with one shared set of defaults. The provider is
  // reference-counted, so the local pointer may go out of scope when this returns. It has to run
  // before Connect().
  void Configure(ZtPop3Client& client, int port, bool fromMessage1 = false,
                 const EmailAccount& login = EmailAccount{u"ana", u"s3cret", true}) {
    ZtRefPtr<ZtEmailProvider> provider(new ZtEmailProvider);
    provider->servers.pop = ServerEndpoint{u"127.0.0.1", port};
    provider->listFromMessage1 = fromMessage1;
    client.Configure(provider, login);
    // The tests look for unpacked and kept attachments in this same folder.
    client.SetWorkFolder(folder);
  }
  marvek::testing::ScopedLanguageFile texts;
  PostRecorder recorder;
  std::filesystem::path folder = marvek::testing::MakeTempSubdir("pop3");
};

// The rows expect pages of ten messages, the range's own length being left as it is. Only the
// first position and the order of listing vary.
TEST_F(Pop3, PagesComeNewestFirstUnlessListedFromMessageOne) {
  struct Case {
    int messages, first;
    bool fromMessage1;
    int firstShown, lastShown;
  };
  // With 25 messages and newest first, position p is message 25 - p + 1: position 1 starts at 25
  // and ends at 16, position 21 starts at 5 and the page is cut short at 1. Counted from message
  // 1, position 21 is message 21 and the page stops at 25. The last row is the empty mailbox.
  const Case cases[] = {{25, 1, false, 25, 16}, {25, 1, true, 1, 10}, {25, 21, false, 5, 1},
                        {25, 21, true, 21, 25}, {0, 1, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + (c.fromMessage1 ? " from 1" : " newest first"));
    ScriptedPop3 server(Mailbox(c.messages));
    server.Start();
    ZtPop3Client client;
    Configure(client, server.Port(), c.fromMessage1);
    ASSERT_TRUE(client.Connect());
    ZtMailListRange range;
    range.first = c.first;
    bool completed = false;
    const auto nodes = client.ListHeaders(recorder.Window(), nullptr, range, completed);
    // A null result stands for a listing that failed, as in the test of the refused user name. An
    // empty mailbox must give a list that exists and holds nothing.
    ASSERT_TRUE(nodes);
    EXPECT_TRUE(completed);
    // The client fills in the total itself; STAT is the only reply of the script that carries the
    // count.
    EXPECT_EQ(range.total, c.messages);
    if (c.messages == 0) {
      EXPECT_TRUE(nodes->empty());
      // Sends QUIT so that the server thread leaves its loop; the server's destructor waits for
      // it.
      client.Quit();
      continue;
    }
    ASSERT_FALSE(nodes->empty());
    EXPECT_EQ(nodes->front().number, c.firstShown);
    EXPECT_EQ(nodes->back().number, c.lastShown);
    // The quotes around the sender's name in the header are gone, while the address keeps its
    // angle brackets.
    EXPECT_EQ(nodes->front().from, CString(CString::FromUtf8("Sender " + std::to_string(c.firstShown) + " <s@example.com>")));
    EXPECT_EQ(nodes->front().subject, CString(CString::FromUtf8("Message " + std::to_string(c.firstShown))));
    EXPECT_EQ(nodes->front().date, CString(u"Mon, 3 Mar 2025 10:00:00"));
    // Has to come before Received(), which waits for the server thread, and that thread keeps
    // reading until QUIT arrives.
    client.Quit();
    // The header was fetched with TOP and one body line, for example "TOP 25 1" in the first row,
    // so no whole message was loaded for the list.
    EXPECT_TRUE(server.Received("TOP " + std::to_string(c.firstShown) + " 1"));
  }
}

TEST(Pop3Texts, HeaderRulesAndSizes) {
  marvek::testing::ScopedLanguageFile texts;
  ZtMailHeaderNode node;
  // Field names match in any case, as "FROM" and "subject" show. An encoded word is decoded even
  // inside quotes, and the quotes are dropped.
  ZtPop3Client::ParseHeaderLine(u"FROM: \"=?utf-8?B?Q2Fmw6k=?=\" <c@example.com>", node);
  EXPECT_EQ(node.from, CString(u"Caf\u00E9 <c@example.com>"));
  ZtPop3Client::ParseHeaderLine(u"subject: =?iso-8859-1?Q?caf=E9?=", node);
  EXPECT_EQ(node.subject, CString(u"caf\u00E9"));
  // A zone offset with a plus sign stays in the shown date, while the same date with a minus
  // offset, parsed next, loses it. Both forms are pinned here, so a change to one must leave the
  // other alone.
  ZtPop3Client::ParseHeaderLine(u"Date: Mon, 3 Mar 2025 10:00:00 +0100", node);
  EXPECT_EQ(node.date, CString(u"Mon, 3 Mar 2025 10:00:00 +0100"));
  ZtPop3Client::ParseHeaderLine(u"Date: Mon, 3 Mar 2025 10:00:00 -0500", node);
  EXPECT_EQ(node.date, CString(u"Mon, 3 Mar 2025 10:00:00"));
  struct Case {
    int bytes;
    const char16_t* text;
  };
  // 1000 is still shown in bytes, so the switch to KB comes later than that. 1500 becomes 2 KB,
  // where cutting off the fraction would give 1.
  for (const Case& c : {Case{999, u"999 bytes"}, Case{1000, u"1000 bytes"}, Case{1500, u"2 KB"}})
    EXPECT_EQ(ZtPop3Client::FormatMessageSize(c.bytes), CString(c.text));
}

// A line end inside a log-in text would let the rest of it reach the server as a command of its
// own, here "DELE 1". Each text is tried once as the user name and once as the password.
TEST_F(Pop3, LogInTextsWithControlCharactersAreRefusedBeforeAnythingIsSent) {
  for (const char16_t* bad : {u"a\r\nDELE 1", u"a\nb", u"a\tb"}) {
    ScriptedPop3 server(Mailbox(1));
    // When no connection comes, Lines() below has to wait until Accept gives up. Three texts then
    // cost about 0.9 seconds instead of 15.
    server.acceptMs = 300;
    server.Start();
    for (const EmailAccount& login : {EmailAccount{bad, u"pw", true}, EmailAccount{u"ana", bad, true}}) {
      ZtPop3Client client;
      Configure(client, server.Port(), false, login);
      EXPECT_FALSE(client.Connect(recorder.Window()));
    }
    EXPECT_TRUE(server.Lines().empty()) << "nothing reached the server";
  }
  const auto& posts = recorder.Pump();
  // Pump() gives all posts since the recorder was made, so the last one belongs to the last
  // refused log-in. The operator reads the same text as after a refusal by the server.
  ASSERT_FALSE(posts.empty());
  EXPECT_EQ(posts.back().message, kMsgReceiveError);
  EXPECT_EQ(posts.back().names.at(0), CString(u"The mail server refused the user name or the password."));
}

TEST_F(Pop3, AnAccountThatRequiresTlsNeverSendsItsLogInInClear) {
  ScriptedPop3 server(Mailbox(1));
  server.Start();
  ZtPop3Client client;
  Configure(client, server.Port());
  // The script offers no STLS, so the demand cannot be met. Connect() itself must fail then,
  // before a user name or password goes over the open connection.
  client.SetRequireTls(true);
  EXPECT_FALSE(client.Connect());
  EXPECT_FALSE(server.Received("USER"));
  EXPECT_FALSE(server.Received("PASS"));
}

TEST_F(Pop3, ARefusedUserNameEndsTheListing) {
  ScriptedPop3 server(Mailbox(3));
  server.userReply = "-ERR no such user\r\n";
  server.Start();
  ZtPop3Client client;
  Configure(client, server.Port());
  // Connect() succeeds although USER will be refused: the refusal shows only in ListHeaders(),
  // which returns null.
  ASSERT_TRUE(client.Connect());
  ZtMailListRange range;
  bool completed = false;
  EXPECT_FALSE(client.ListHeaders(recorder.Window(), nullptr, range, completed));
  client.Quit();
  // Once USER is refused the dialogue stops, so the password is not sent at all.
  EXPECT_FALSE(server.Received("PASS"));
  EXPECT_EQ(recorder.Pump().back().names.at(0), CString(u"The mail server refused the user name or the password."));
}

// Builds a two-part message: a short text, then the attachment in base64. A zip and a text file
// get the same application/octet-stream type, so the type cannot tell the client which one to
// unpack. It ends in a line end and has no line that begins with a period, as the scripted RETR
// needs.
std::string WithAttachment(const std::string& name, const std::string& base64) {
  return "From: s@example.com\r\nSubject: data\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
         "Content-Type: text/plain\r\n\r\nSee the file.\r\n--b\r\nContent-Type: application/octet-stream\r\n"
         "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" +
         name + "\"\r\n\r\n" + base64 + "\r\n\r\n--b--\r\n";
}

TEST_F(Pop3, AWholeMessageUnpacksAZipAndKeepsAnyOtherFile) {
  const std::string zip = marvek::comms::testing::ZipOfOneFile(folder, "Points.csv", "1,2,3\r\n");
  ASSERT_FALSE(zip.empty());
  ScriptedPop3 server({WithAttachment("Site.zip", Base64Encode(zip)),
                       WithAttachment("notes.txt", Base64Encode("just text"))});
  server.Start();
  ZtPop3Client client;
  Configure(client, server.Port());
  ASSERT_TRUE(client.Connect());
  // Both flags start at the opposite of what the first call must give, so a client that leaves one
  // untouched fails the test. The second call then has to turn kept back to true.
  bool ok = false, kept = true;
  client.RetrieveMessage(1, recorder.Window(), nullptr, folder / "m1.txt", false, false, 500, ok, kept);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(kept);
  client.RetrieveMessage(2, recorder.Window(), nullptr, folder / "m2.txt", false, false, 500, ok, kept);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(kept);
  client.Quit();
  // The pointers lead into the recorder's own list, so they are used up before Pump() is called
  // again.
  std::vector<const marvek::comms::testing::PostRecorder::Post*> lists;
  for (const auto& post : recorder.Pump())
    if (post.message == kMsgAttachmentUnpacked || post.message == kMsgAttachmentKept) lists.push_back(&post);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->message, kMsgAttachmentUnpacked);
  EXPECT_EQ(lists[0]->names, (std::vector<CString>{u"Points.csv"}));
  EXPECT_EQ(lists[1]->message, kMsgAttachmentKept);
  EXPECT_EQ(lists[1]->names, (std::vector<CString>{u"notes.txt"}));
  EXPECT_EQ(marvek::testing::ReadFile(folder / "Points.csv"), "1,2,3\r\n");
  EXPECT_EQ(marvek::testing::ReadFile(folder / "notes.txt"), "just text");
  // Neither the message file nor the zip it carried is left behind: only the files for the
  // operator remain in the folder.
  EXPECT_FALSE(std::filesystem::exists(folder / "m1.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Site.zip"));
}

TEST_F(Pop3, ACancelOrASilentServerEndsTheFetch) {
  for (const bool cancelIt : {true, false}) {
    SCOPED_TRACE(cancelIt ? "cancel" : "silence");
    marvek::TestClock clock;
    // Puts the test's clock in place of the real one, for the worker's waits too. Ten minutes of
    // silence then pass in a moment, but only while the test moves the clock on.
    marvek::ScopedClock scoped(clock);
    ScriptedPop3 server(Mailbox(1));
    server.silentAfterRetr = true;
    server.Start();
    // Manual reset keeps the event set once it is signalled, so each later check by the client
    // sees the cancel as well.
    marvek::Event cancel(marvek::EventReset::Manual);
    bool ok = true, kept = false;
    std::atomic<bool> done{false};
    std::atomic<int> connected{0};  // 1 connected, -1 not
    HWND window = recorder.Window();
    // The client blocks in its waits, so it runs on a thread of its own while this one advances
    // the clock.
    std::thread worker([&] {
      {
        ZtPop3Client client;
        Configure(client, server.Port());
        connected = client.Connect() ? 1 : -1;
        if (connected == 1)
          client.RetrieveMessage(1, window, cancel.Handle(), folder / "m.txt", false, false, 100, ok, kept);
      }
      // Set only after the inner block has destroyed the client, so the clock keeps moving while
      // the client closes down too.
      done = true;
    });
    // The log-in on small steps of the clock, so that a loaded machine's slow replies are not
    // taken for a silent server; then the fetch on the case's steps.
    std::uint64_t elapsed = 0;
    marvek::comms::testing::AdvanceWhile(clock, [&] { return connected.load() == 0; }, elapsed, 60000, 10);
    ASSERT_EQ(connected.load(), 1);
    // Starts the count afresh, so that the bounds checked below measure the fetch without the
    // log-in.
    elapsed = 0;
    // The limit of 700000 ms lies beyond the ten minutes the client waits. Steps of 5000 reach
    // 600000 after 120 rounds. The cancel case takes steps of 50, so its event is set after 20 of
    // them, at 1000 ms.
    marvek::comms::testing::AdvanceWhile(clock, [&] { return !done.load(); }, elapsed, 700000, cancelIt ? 50 : 5000,
                                         [&](std::uint64_t passed) {
                                           if (cancelIt && passed >= 1000) cancel.Set();
                                         });
    // ok is a plain bool written by the worker; the join is what makes it readable here.
    worker.join();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(folder / "m.txt")) << "no cut message file";
    const auto& posts = recorder.Pump();
    ASSERT_FALSE(posts.empty());
    // A cancel ends with the message that sending also uses, carrying the cancelled code, and not
    // with a receive error. Staying under 5000 ms shows that the fetch did not sit out the silence
    // limit.
    if (cancelIt) {
      EXPECT_EQ(posts.back().message, kMsgSendFinished);
      EXPECT_EQ(posts.back().first, kEmailCancelled);
      EXPECT_LT(elapsed, 5000u);
    } else {
      EXPECT_EQ(posts.back().message, kMsgReceiveError);
      EXPECT_EQ(posts.back().names.at(0), CString(u"The mail server has sent nothing for 10 minutes."));
      EXPECT_GE(elapsed, 600000u);
    }
  }
}

}  // namespace

namespace {

TEST_F(Pop3, DovecotListsPreviewsRetrievesAndDeletes) {
  MARVEK_REQUIRE_PEER(std::filesystem::exists("/usr/sbin/dovecot") &&
                          std::filesystem::exists("/usr/lib/dovecot/pop3"),
                      "Debian's dovecot-pop3d is not installed");
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("openssl").empty(), "openssl is needed for the STLS case");
  // The messages: a zip attachment, a plain file, and an attachment whose headers come after
  // line 300 of the body.
  const std::string zip = marvek::comms::testing::ZipOfOneFile(folder, "Design.dxf", "0\r\nEOF\r\n");
  ASSERT_FALSE(zip.empty());
  std::string longText;
  // 400 lines of text push the third message's attachment headers far down the body, so a preview
  // that stopped after a few hundred lines would miss the file's name.
  for (int i = 0; i < 400; ++i) longText += "line " + std::to_string(i) + "\r\n";
  const std::vector<std::string> messages = {
      WithAttachment("Site.zip", Base64Encode(zip)),
      WithAttachment("notes.txt", Base64Encode("just text")),
      "From: s@example.com\r\nSubject: long\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
      "Content-Type: text/plain\r\n\r\n" + longText + "--b\r\nContent-Type: application/zip\r\nContent-Disposition: attachment; filename=\"late.zip\"\r\n"
      "\r\nUEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==\r\n\r\n--b--\r\n"};
  const auto certificates = marvek::testing::MakeTempSubdir("dovecot-certificates");
  ASSERT_TRUE(marvek::comms::testing::MakeTestCertificates(certificates));
  // OpenSSL takes its trusted roots from this variable, so the certificate made for the test is
  // accepted while the variable is set.
  marvek::testing::ScopedEnv caFile("SSL_CERT_FILE", (certificates / "ca.pem").c_str());
  for (const bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "STLS" : "in clear");
    marvek::comms::testing::Dovecot server(messages, tls ? certificates : std::filesystem::path());
    ASSERT_TRUE(server.Listening()) << server.Log();
    // The recorder keeps the posts of both rounds. The count before this round marks where its own
    // begin.
    const std::size_t postsBefore = recorder.Pump().size();
    ZtPop3Client client;
    ZtRefPtr<ZtEmailProvider> provider(new ZtEmailProvider);
    provider->servers.pop = ServerEndpoint{u"localhost", server.Port()};
    client.Configure(provider, EmailAccount{u"ana", u"s3cret", true});
    client.SetWorkFolder(folder);
    client.SetRequireTls(tls);
    ASSERT_TRUE(client.Connect(recorder.Window())) << server.Log();
    ZtMailListRange range;
    bool completed = false;
    const auto nodes = client.ListHeaders(recorder.Window(), nullptr, range, completed);
    ASSERT_TRUE(nodes) << server.Log();
    EXPECT_TRUE(completed);
    ASSERT_EQ(nodes->size(), 3u);
    EXPECT_EQ(nodes->front().number, 3);
    EXPECT_EQ(nodes->front().subject, CString(u"long"));

    bool ok = false, cleared = true, kept = true;
    CString text, attachment;
    client.DownloadMessage(3, recorder.Window(), nullptr, folder / "preview.txt", false, false, ok, text, attachment, cleared);
    EXPECT_TRUE(ok);
    EXPECT_EQ(attachment, CString(u"late.zip"));
    EXPECT_EQ(text.Left(8), CString(u"line 0\r\n"));

    client.RetrieveMessage(1, recorder.Window(), nullptr, folder / "m1.txt", false, false, 2000, ok, kept);
    EXPECT_TRUE(ok);
    EXPECT_EQ(marvek::testing::ReadFile(folder / "Design.dxf"), "0\r\nEOF\r\n");
    client.RetrieveMessage(2, recorder.Window(), nullptr, folder / "m2.txt", false, false, 2000, ok, kept);
    EXPECT_TRUE(kept);
    EXPECT_EQ(marvek::testing::ReadFile(folder / "notes.txt"), "just text");
    // POP3 removes a deleted message when the session quits. The next round starts its own server
    // with the same three messages, so it still finds message 1.
    EXPECT_TRUE(client.DeleteMessage(1));
    client.Quit();
    std::vector<UINT> lists;
    const auto& posts = recorder.Pump();
    for (std::size_t i = postsBefore; i < posts.size(); ++i)
      if (posts[i].message == kMsgAttachmentUnpacked || posts[i].message == kMsgAttachmentKept)
        lists.push_back(posts[i].message);
    EXPECT_EQ(lists, (std::vector<UINT>{kMsgAttachmentUnpacked, kMsgAttachmentKept}));
    if (tls) { EXPECT_NE(server.Log().find("TLS"), std::string::npos) << server.Log(); }
    // Without this the second round could pass on files the first one left.
    std::filesystem::remove(folder / "Design.dxf");
    std::filesystem::remove(folder / "notes.txt");
  }
}

}  // namespace
