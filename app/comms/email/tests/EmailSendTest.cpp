// Sending a prepared message: the texts of each stage and result, a work order sent through
// Debian's aiosmtpd with the progress dialog, and an unattended send that the monitoring run
// stops.

#include "app/comms/email/EmailSend.h"

#include <gtest/gtest.h>

#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/SiteAttachments.h"
#include "app/comms/email/tests/MailTestSupport.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/InternetConnection.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::comms;

// Titles are shared while each code has a message of its own: codes 2 and 7 both give title 5277,
// and 8, 9 and the three codes from 1000 up give 7379. Code 42 stands for a code without texts,
// for which both ids must come back as 0.
TEST(SendStatus, EveryCodeHasItsTextsAndOthersNone) {
  struct Case {
    int code;
    unsigned title, message;
  };
  const Case cases[] = {{1, 7380, 7381},     {2, 5277, 7370},     {7, 5277, 7375}, {8, 7379, 7376},
                        {9, 7379, 7377},     {1000, 7379, 31},    {1001, 7379, 32}, {1006, 7379, 15266},
                        {42, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SendStatusTextsOf(c.code).title, c.title) << c.code;
    EXPECT_EQ(SendStatusTextsOf(c.code).message, c.message) << c.code;
  }
}

// The account of the tests: the user "ana" kept, the SMTP server on loopback, an internet check
// answered by a listener of the test.
class EmailSend : public marvek::testing::DialogTest {
 protected:
  // The reset comes before the load so that nothing from an earlier test remains, and the account
  // fields are set after it, because loading the settings fills gEmail too and would otherwise
  // decide their values.
  void SetUp() override {
    const auto ini = marvek::testing::MakeTempSubdir("send") / "AllSites.ini";
    marvek::testing::WriteFile(ini, "");
    ResetAllSitesSettings();
    ASSERT_TRUE(LoadAllSitesSettings(CString::FromUtf8(ini.string())));
    // The internet check address and the data root are process-wide, so the old values are kept
    // here and put back in TearDown.
    previousCheck = InternetCheckAddress();
    SetInternetCheckAddress(CString::FromUtf8("http://127.0.0.1:" + std::to_string(internet.Port()) + "/"));
    gEmail.pop = {u"ana", u"s3cret", true};
    gEmail.from = ZtEmailAddress::FromText(u"ana@example.com");
    root = marvek::testing::MakeTempSubdir("send-root");
    marvek::testing::WriteFile(root / "Quarry/Site.ini", "[Site]\r\nName=Quarry\r\n");
    marvek::testing::WriteFile(root / "Quarry/Work Orders/WO7/WorkOrder.ini", "[WorkOrder]\r\n");
    previousRoot = marvek::PublishedDataRootFolder();
    marvek::PublishDataRootFolder(CString::FromUtf8(root.string() + "/"));
  }
  void TearDown() override {
    marvek::PublishDataRootFolder(previousRoot);
    SetInternetCheckAddress(previousCheck);
    gEmail.provider = nullptr;
    CloseAllSitesFile();
  }
  // Only the SMTP endpoint is filled in, which is the one a send needs. The port is passed in
  // because each test learns it at run time, from its child process or its listener.
  void UseServer(int port) {
    ZtRefPtr<ZtEmailProvider> provider(new ZtEmailProvider);
    provider->servers.smtp = ServerEndpoint{u"127.0.0.1", port};
    gEmail.provider = provider;
  }
  // The attachment names a site and a work order rather than files. The two names match the
  // folders that SetUp writes under the published data root.
  ZtRefPtr<ZtEmail> WorkOrderMessage() {
    ZtRefPtr<ZtEmail> message(new ZtEmail);
    message->m_to = ZtEmailAddress::FromText(u"office@example.org");
    message->m_strSubject = u"WO7";
    message->AddAttachment(ZtRefPtr<ZtAttachment>(new CFSWorkOrderAttachment(u"Quarry", u"WO7")));
    return message;
  }
  marvek::comms::testing::LoopbackListener internet;
  CString previousCheck, previousRoot;
  std::filesystem::path root;
};

TEST_F(EmailSend, AWorkOrderGoesOutWithTheProgressDialog) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("aiosmtpd"), "Debian's python3-aiosmtpd is not installed");
  marvek::ScopedClock realTime(marvek::SystemClock());  // the server answers in real time
  const auto received = marvek::testing::MakeTempSubdir("send-mail") / "received.eml";
  marvek::testing::ChildProcess server("/usr/bin/python3",
                                       {"-c", marvek::comms::testing::kAiosmtpd, received.string()});
  // The script's first output line is the port it listens on, so this read has to come before the
  // send.
  UseServer(std::atoi(server.ReadLine().c_str()));
  driver.AnswerMessageBoxes({IDOK});
  // Starting from true makes the later EXPECT_FALSE prove that SendEmail wrote the flag itself.
  bool cancelled = true;
  EXPECT_TRUE(SendEmail(WorkOrderMessage(), cancelled));
  EXPECT_FALSE(cancelled);
  // An ASSERT rather than an EXPECT, because back() on an empty list is undefined.
  ASSERT_FALSE(driver.messageBoxTexts().empty());
  EXPECT_EQ(driver.messageBoxTexts().back(), CString(u"The message was sent."));
  int status = 0;
  // The script takes the last MIME part of the received message, prints its file name, then
  // decodes it and lists it as a zip archive. A missing file or a part that is no archive raises
  // in Python, which gives a non-zero status and fails the assertion on it.
  const std::string listing = marvek::testing::RunCommand(
      "/usr/bin/python3 -c \"import email, io, sys, zipfile; m = email.message_from_bytes(open(sys.argv[1], 'rb')"
      ".read()); p = list(m.walk())[-1]; print(p.get_filename()); "
      "print(zipfile.ZipFile(io.BytesIO(p.get_payload(decode=True))).namelist())\" '" + received.string() + "'",
      status);
  ASSERT_EQ(status, 0) << listing;
  EXPECT_NE(listing.find("MarvekAttachment.scz"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Quarry/Work Orders/WO7/WorkOrder.ini"), std::string::npos) << listing;
  // The site's own Site.ini has to travel along although the attachment names only the work order.
  EXPECT_NE(listing.find("Quarry/Site.ini"), std::string::npos) << listing;
}

TEST_F(EmailSend, ARefusedRecipientIsShownAndNotCancelled) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("aiosmtpd"), "Debian's python3-aiosmtpd is not installed");
  marvek::ScopedClock realTime(marvek::SystemClock());
  const auto received = marvek::testing::MakeTempSubdir("send-refused") / "received.eml";
  marvek::testing::ChildProcess server("/usr/bin/python3",
                                       {"-c", marvek::comms::testing::kAiosmtpd, received.string()});
  UseServer(std::atoi(server.ReadLine().c_str()));
  ZtRefPtr<ZtEmail> message = WorkOrderMessage();
  // The test server turns this recipient down, while everything else in the message stays as in
  // the successful send.
  message->m_to = ZtEmailAddress::FromText(u"refused@example.org");
  driver.AnswerMessageBoxes({IDOK});
  bool cancelled = true;
  EXPECT_FALSE(SendEmail(message, cancelled));
  // A refusal must stay distinct from a cancel: SendEmail returns false in both of its meanings,
  // and only this flag tells the caller which one happened.
  EXPECT_FALSE(cancelled);
  ASSERT_FALSE(driver.messageBoxTexts().empty());
  EXPECT_EQ(driver.messageBoxTexts().back(), CString(u"The mail server refused the message."));
  EXPECT_FALSE(std::filesystem::exists(received));
}

// A monitoring run that reports itself as stopped from the first query on, while its window still
// receives the messages the send posts.
class StoppedRun : public MonitoringSendRun {
 public:
  explicit StoppedRun(HWND window) : m_window(window) {}
  HWND Window() override { return m_window; }
  bool Running() override { return false; }

 private:
  HWND m_window;
};

TEST_F(EmailSend, AnUnattendedSendStopsWithTheMonitoringRun) {
  marvek::ScopedClock realTime(marvek::SystemClock());
  // A server that greets and then says nothing: only the stop ends the send.
  marvek::comms::testing::LoopbackListener silent;
  UseServer(silent.Port());
  marvek::comms::testing::PostRecorder recorder;
  StoppedRun run(recorder.Window());
  EXPECT_FALSE(SendEmailUnattended(run, WorkOrderMessage()));
  // Other posts may arrive as well, so the loop looks for one finished message that carries the
  // cancelled code instead of expecting an exact sequence.
  bool cancelledPosted = false;
  for (const auto& post : recorder.Pump())
    cancelledPosted = cancelledPosted || (post.message == kMsgSendFinished && post.first == kEmailCancelled);
  EXPECT_TRUE(cancelledPosted);
}

}  // namespace
