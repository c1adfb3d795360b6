// The send wizard headless: the attachment page's summary, menu and choosers, the text limit, a
// recipient with a blank refused on its page, a send through Debian's aiosmtpd that keeps the
// recipient, and a refused send that runs the set-up wizard and comes back with the same message.

#include "app/comms/email/EmailSendWizard.h"

#include <gtest/gtest.h>

#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/EmailSetupWizard.h"
#include "app/comms/email/SiteAttachments.h"
#include "app/comms/email/tests/MailTestSupport.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/InternetConnection.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace {

using namespace marvek::comms;
using marvek::ui::DialogDriver;

// Ids of the list boxes inside the site and design choosers, which the steps use to select a row
// directly.
constexpr int kSiteListOfTheChooser = 1799, kDesignListOfTheChooser = 2457;

// A site "Quarry" with the work order "WO7" under a data root of the test, the user-defined
// servers as the account's provider and an internet check answered on loopback.
class EmailSendWizardTest : public marvek::testing::DialogTest {
 protected:
  // The provider list is filled before the settings are loaded, since a stored account refers to
  // its provider by name. The account's log-in and sender are set last, after the load that would
  // otherwise decide them.
  void SetUp() override {
    ini = marvek::testing::MakeTempSubdir("send-wizard") / "AllSites.ini";
    marvek::testing::WriteFile(ini, "");
    ResetEmailProviders();
    InitEmailProviders();
    ResetAllSitesSettings();
    ASSERT_TRUE(LoadAllSitesSettings(CString::FromUtf8(ini.string())));
    previousCheck = InternetCheckAddress();
    SetInternetCheckAddress(CString::FromUtf8("http://127.0.0.1:" + std::to_string(internet.Port()) + "/"));
    root = marvek::testing::MakeTempSubdir("send-wizard-root");
    marvek::testing::WriteFile(root / "Quarry/Site.ini", "[Site]\r\nName=Quarry\r\n");
    marvek::testing::WriteFile(root / "Quarry/Work Orders/WO7/WorkOrder.ini", "[WorkOrder]\r\n");
    previousRoot = marvek::PublishedDataRootFolder();
    marvek::PublishDataRootFolder(CString::FromUtf8(root.string() + "/"));
    // The document services get the same root, with the same closing slash, as the published data
    // root, so the choosers and the attachments see the same site.
    documents = std::make_unique<marvek::testing::RecordingDocumentServices>(CString::FromUtf8(root.string() + "/"));
    gEmail.pop = {u"ana", u"s3cret", true};
    gEmail.from = ZtEmailAddress::FromText(u"ana@example.com");
  }
  // The document services go first, while the root they were built on is still published; the
  // remaining steps put back what SetUp replaced.
  void TearDown() override {
    documents.reset();
    marvek::PublishDataRootFolder(previousRoot);
    SetInternetCheckAddress(previousCheck);
    gEmail.provider = nullptr;
    CloseAllSitesFile();
    ResetEmailProviders();
  }
  // The user-defined servers, SMTP on the loopback port.
  void UseServer(int port) {
    ZtRefPtr<ZtEmailProvider> provider = FindEmailProvider(LoadResString(kTextProviderUserDefined));
    // The POP endpoint is there for the set-up wizard, whose POP3 page the refused send passes
    // with Return alone.
    provider->servers.pop = ServerEndpoint{u"127.0.0.1", 110};
    provider->servers.smtp = ServerEndpoint{u"127.0.0.1", port};
    gEmail.provider = provider;
  }
  static ZtRefPtr<ZtEmail> Message(const char16_t* to) {
    ZtRefPtr<ZtEmail> message(new ZtEmail);
    message->m_to = ZtEmailAddress::FromText(to);
    message->SetSubject(u"WO7");
    return message;
  }
  // Builds the text expected on the attachment page: the formatted line, an empty line, then text
  // 15530. Texts with fewer placeholders ignore the spare arguments, so Summary(15296, u"Quarry")
  // fills in one name and Summary(15293) none.
  static CString Summary(unsigned text, const char16_t* first = u"", const char16_t* second = u"") {
    CString summary;
    summary.Format(LoadResString(text).GetString(), first, second);
    return summary + u"\n\n" + LoadResString(15530);
  }

  marvek::comms::testing::LoopbackListener internet;
  CString previousCheck, previousRoot;
  std::filesystem::path ini, root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> documents;  // the site lists' data root
};

// Each queued step acts on whatever page, menu or chooser is showing when its turn comes, so the
// order of the Then calls is the path through the wizard. A step too many or too few would shift
// all the later ones onto the wrong window.
TEST_F(EmailSendWizardTest, TheAttachmentPageHoldsOneItemOfSiteData) {
  ZtRefPtr<ZtEmail> message = Message(u"office@example.org");
  message->AddAttachment(ZtRefPtr<ZtAttachment>(new CFSWorkOrderAttachment(u"Quarry", u"WO7")));
  std::vector<CString> summaries;
  // Notes the summary as shown at that moment; the checks after the run compare the four notes by
  // position.
  const auto note = [&summaries](DialogDriver& d) { summaries.push_back(d.Text(kAttachmentSummary)); };
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([&](DialogDriver& d) {
    note(d);
    d.Tap(kChooseAttachmentButton);
  });
  driver.Then([](DialogDriver& d) { d.Press('3'); });          // a whole site: its chooser
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });    // cancelled: the menu again
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });    // the menu cancelled: nothing changes
  driver.Then([&](DialogDriver& d) {
    note(d);
    d.Tap(kChooseAttachmentButton);
  });
  driver.Then([](DialogDriver& d) { d.Press('3'); });
  // LB_SETCURSEL changes the selection without notifying the dialog, so the choice has to be taken
  // from the list when Return is pressed.
  driver.Then([](DialogDriver& d) {
    ::SendMessage(d.Control(kSiteListOfTheChooser), LB_SETCURSEL, 0, 0);  // the site Quarry
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    note(d);
    d.Tap(kRemoveAttachmentButton);
    // The tap has to be handled before the summary is read again, or the note would still show the
    // removed site.
    d.Pump();
    note(d);
    d.Press(VK_ESCAPE);  // back to the message
  });
  // Escape on the first page ends the wizard, which gives the IDCANCEL expected below.
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  CFSEmailSendWizard wizard;
  wizard.SetEmail(message);
  EXPECT_EQ(RunDialog(wizard), IDCANCEL);
  // The four notes are the work order at the start, the same after the cancelled menu, the whole
  // site after choosing it, and nothing after Remove. The size is asserted first because the lines
  // below index into the list.
  ASSERT_EQ(summaries.size(), 4u);
  EXPECT_EQ(summaries[0], Summary(15294, u"WO7", u"Quarry"));
  EXPECT_EQ(summaries[1], summaries[0]);
  EXPECT_EQ(summaries[2], Summary(15296, u"Quarry"));
  EXPECT_EQ(summaries[3], Summary(15293));
  // The attachment page changes the message itself: the removal stays in force although the wizard
  // ended with a cancel.
  EXPECT_TRUE(message->Attachments().IsEmpty());
}

TEST_F(EmailSendWizardTest, ADesignChosenAfterAWorkOrderReplacesIt) {
  // An empty folder under Designs is enough for the design to be listed, so no design files are
  // written.
  std::filesystem::create_directories(root / "Quarry/Designs/Plan");
  ZtRefPtr<ZtEmail> message = Message(u"office@example.org");
  message->AddAttachment(ZtRefPtr<ZtAttachment>(new CFSWorkOrderAttachment(u"Quarry", u"WO7")));
  CString summary;
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([](DialogDriver& d) { d.Tap(kChooseAttachmentButton); });
  driver.Then([](DialogDriver& d) { d.Press('2'); });  // a design: no site open, so a site first
  driver.Then([](DialogDriver& d) {
    ::SendMessage(d.Control(kSiteListOfTheChooser), LB_SETCURSEL, 0, 0);
    d.Press(VK_RETURN);
  });
  // The design chooser follows the site chooser within the same menu choice; row 0 is Plan, the
  // only design of Quarry.
  driver.Then([](DialogDriver& d) {
    ::SendMessage(d.Control(kDesignListOfTheChooser), LB_SETCURSEL, 0, 0);
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    summary = d.Text(kAttachmentSummary);
    d.Press(VK_ESCAPE);
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  CFSEmailSendWizard wizard;
  wizard.SetEmail(message);
  EXPECT_EQ(RunDialog(wizard), IDCANCEL);
  EXPECT_EQ(summary, Summary(15295, u"Plan", u"Quarry"));
  // A message carries one item of site data at a time, so the design takes the work order's place:
  // the count stays at 1 and the type is the design's.
  ASSERT_EQ(message->Attachments().GetSize(), 1);
  EXPECT_NE(dynamic_cast<CFSDesignAttachment*>(message->Attachments()[0]), nullptr);
}

TEST_F(EmailSendWizardTest, ANewMessageWithoutAWorkOrderHasNothingAttached) {
  ZtRefPtr<ZtEmail> message = MakeNewEmail();
  EXPECT_TRUE(message->Attachments().IsEmpty());
  // The page is never run as a dialog here; after SetEmail its Summary can be asked for directly.
  CFSEmailSendAttachmentDlg page;
  page.SetEmail(message);
  EXPECT_EQ(page.Summary(), Summary(15293));
  CString subject;
  // The subject is text 15300 with the site's name filled in, and without an open site the name is
  // an empty string.
  subject.Format(LoadResString(15300).GetString(), u"");
  EXPECT_EQ(message->m_strSubject, subject) << "no site open: an empty name";
}

TEST_F(EmailSendWizardTest, TheTextStopsAtThe4999thCharacter) {
  ZtRefPtr<ZtEmail> message = Message(u"office@example.org");
  int length = 0;
  driver.Then([&](DialogDriver& d) {
    d.Focus(kSendTextEdit);
    // One character more than the field takes: 5000 are typed and 4999 must remain, the value the
    // test's name gives for kMaxMessageTextLength.
    d.Type(std::u16string(5000, u'x'));
    d.Pump();
    length = d.Text(kSendTextEdit).GetLength();
    d.Press(VK_RETURN);
  });
  // The first Escape leads from the attachment page back to the message, the second closes the
  // wizard.
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  CFSEmailSendWizard wizard;
  wizard.SetEmail(message);
  EXPECT_EQ(RunDialog(wizard), IDCANCEL);
  EXPECT_EQ(length, kMaxMessageTextLength);
  // Leaving the message page with Return has already written the text into the message, so it is
  // there even though the wizard was cancelled afterwards.
  EXPECT_EQ(message->m_strText.GetLength(), kMaxMessageTextLength);
}

TEST_F(EmailSendWizardTest, ARecipientWithABlankKeepsTheMessagePageWithTheAddressMessage) {
  ZtRefPtr<ZtEmail> message = Message(u"office@example.org");
  CString shown;
  driver.Then([](DialogDriver& d) {
    // A text typed before the address in the same field.
    ::SetWindowText(d.Control(kSendToEdit), u"The field day on the demo site.office@example.org");
    d.Press(VK_RETURN);
  });
  // The answer is queued between the two steps because the message box comes up while the Return
  // of the first one is being handled.
  driver.AnswerMessageBoxes({IDOK});
  // This step finds the recipient field again only because the refused Return left the wizard on
  // the message page.
  driver.Then([&](DialogDriver& d) {
    shown = d.Text(kSendToEdit);
    d.Press(VK_ESCAPE);
  });
  CFSEmailSendWizard wizard;
  wizard.SetEmail(message);
  EXPECT_EQ(RunDialog(wizard), IDCANCEL);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts().front(), LoadResString(15279));
  EXPECT_EQ(shown, CString(u"The field day on the demo site.office@example.org")) << "the page stays as typed";
  // The refused text was never written to the message, which still holds the recipient it was
  // opened with.
  EXPECT_EQ(message->m_to.Joined(), CString(u"office@example.org"));
}

TEST_F(EmailSendWizardTest, ASentMessageKeepsItsRecipientForTheNextOne) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("aiosmtpd"), "Debian's python3-aiosmtpd is not installed");
  marvek::ScopedClock realTime(marvek::SystemClock());  // the server answers in real time
  const auto received = marvek::testing::MakeTempSubdir("send-wizard-mail") / "received.eml";
  marvek::testing::ChildProcess server("/usr/bin/python3",
                                       {"-c", marvek::comms::testing::kAiosmtpd, received.string()});
  UseServer(std::atoi(server.ReadLine().c_str()));
  // No message is handed to SendEmailWithWizard, so the wizard opens on a new one and the
  // recipient is all that has to be typed.
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(kSendToEdit), u"office@example.org");
    d.Press(VK_RETURN);
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // Finish
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_TRUE(SendEmailWithWizard(nullptr, nullptr));
  ASSERT_FALSE(driver.messageBoxTexts().empty());
  EXPECT_EQ(driver.messageBoxTexts().back(), CString(u"The message was sent."));
  EXPECT_TRUE(std::filesystem::exists(received));
  // The recipient is kept in two places: the next new message starts with it, and the settings
  // file on disk already holds it without the file having been closed.
  EXPECT_EQ(MakeNewEmail()->m_to.Joined(), CString(u"office@example.org"));
  EXPECT_NE(marvek::testing::ReadFile(ini).find("EmailToAddress=office@example.org"), std::string::npos);
}

TEST_F(EmailSendWizardTest, ARefusedSendRunsTheSetUpAndComesBackWithTheSameMessage) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("aiosmtpd"), "Debian's python3-aiosmtpd is not installed");
  marvek::ScopedClock realTime(marvek::SystemClock());
  const auto received = marvek::testing::MakeTempSubdir("send-wizard-refused") / "received.eml";
  marvek::testing::ChildProcess server("/usr/bin/python3",
                                       {"-c", marvek::comms::testing::kAiosmtpd, received.string()});
  UseServer(std::atoi(server.ReadLine().c_str()));
  // The same recipient that the test server refuses elsewhere, with a text of its own so that the
  // message can be recognised when the wizard returns.
  ZtRefPtr<ZtEmail> message = Message(u"refused@example.org");
  message->m_strText = u"Levels of the north bench.";
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // Finish: the send is refused
  // Answers the box that reports the refusal, which stands between the end of the send and the
  // set-up wizard.
  driver.AnswerMessageBoxes({IDOK});
  bool setupShown = false;
  // The provider list exists on the first page of the set-up wizard, so finding it proves which
  // wizard is showing.
  driver.Then([&](DialogDriver& d) {
    setupShown = d.Control(kProviderList) != nullptr;
    d.Press(VK_RETURN);
  });
  // Together with the Return above these pass through the whole set-up. Page 5, the separate SMTP
  // log-in, is passed over because the provider's SMTP server has none here.
  for (int i = 0; i < 5; ++i) driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // pages 2, 3, 4, 6, 7
  CString to, text;
  // After the set-up's Finish the send wizard opens again on its message page; Escape there gives
  // up, hence the false result.
  driver.Then([&](DialogDriver& d) {
    to = d.Text(kSendToEdit);
    text = d.Text(kSendTextEdit);
    d.Press(VK_ESCAPE);
  });
  EXPECT_FALSE(SendEmailWithWizard(nullptr, message));
  EXPECT_TRUE(setupShown);
  EXPECT_EQ(to, CString(u"refused@example.org"));
  EXPECT_EQ(text, CString(u"Levels of the north bench."));
  EXPECT_FALSE(std::filesystem::exists(received));
}

TEST_F(EmailSendWizardTest, SendWizardScreenshot) {
  // The font mode is shared by the whole process, so it is switched back at the end for the tests
  // that follow.
  marvek::ui::SetTestFontMode(false);  // the pictures are for people
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  // Without the environment variable the pictures go to the temporary folder, so the steps and
  // their checks run either way.
  const auto folder = dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
  ZtRefPtr<ZtEmail> message = Message(u"office@example.org");
  message->m_strText = u"The as-built points of WO7.";
  message->AddAttachment(ZtRefPtr<ZtAttachment>(new CFSWorkOrderAttachment(u"Quarry", u"WO7")));
  driver.Then([&](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(folder / "email-send-message.png"));
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(folder / "email-send-attachment.png"));
    d.Tap(kChooseAttachmentButton);
  });
  // An open menu counts as a step of its own. Three Escapes are therefore needed from here: for
  // the menu, the attachment page and the message page.
  driver.Then([&](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(folder / "email-send-attachment-menu.png"));
    d.Press(VK_ESCAPE);
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  CFSEmailSendWizard wizard;
  wizard.SetEmail(message);
  EXPECT_EQ(RunDialog(wizard), IDCANCEL);
  marvek::ui::SetTestFontMode(true);
}

}  // namespace
