// The inbox: its page texts and expected sizes, and the pages of 25 messages served by Debian's
// dovecot with the page buttons, the first page and a new page size stored and used.

#include "app/comms/email/EmailInbox.h"

#include <gmock/gmock.h>

#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/EmailSetupWizard.h"
#include "app/comms/email/tests/MailTestSupport.h"
#include "app/foundation/settings/AccountSettings.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace {

using namespace marvek::comms;
using marvek::ui::DialogDriver;

TEST(InboxTexts, PageTextsAndExpectedSizes) {
  struct Page {
    int first, last;
    const char16_t* text;
  };
  for (const Page& p : {Page{1, 1, u"1"}, Page{1, 9, u"   1-9"}, Page{11, 20, u" 11-20"}, Page{21, 25, u" 21-25"},
                        Page{101, 110, u"101-110"}, Page{25, 25, u"25"}})
    EXPECT_EQ(FormatInboxPageText(p.first, p.last), CString(p.text)) << p.first << "-" << p.last;
  marvek::testing::ScopedLanguageFile texts;
  struct Size {
    CString text;
    std::uint32_t bytes;
  };
  for (const Size& s : {Size{u"312 " + LoadResString(kTextBytes), 312}, Size{u"45 " + LoadResString(kTextKilobytes), 45000},
                        Size{u"", 0}})
    EXPECT_EQ(ExpectedMessageSize(s.text), s.bytes) << s.text.ToUtf8();
}

class InboxTest : public marvek::testing::DialogTest {
 protected:
  void SetUp() override {
    marvek::ui::RegisterStandardControls();
    path = marvek::testing::MakeTempSubdir("inbox") / "AllSites.ini";
    marvek::testing::WriteFile(path, "");
    ResetAllSitesSettings();
    ASSERT_TRUE(LoadAllSitesSettings(CString::FromUtf8(path.string())));
  }
  void TearDown() override {
    gEmail.provider = nullptr;
    CloseAllSitesFile();
  }
  static std::vector<std::string> Mailbox(int count) {
    std::vector<std::string> messages;
    for (int i = 1; i <= count; ++i)
      messages.push_back("From: s" + std::to_string(i) + "@example.com\r\nSubject: Message " + std::to_string(i) +
                         "\r\nDate: Mon, 3 Mar 2025 10:00:00 -0500\r\n\r\nText " + std::to_string(i) + "\r\n");
    return messages;
  }
  void UseServer(int port) {
    ZtRefPtr<ZtEmailProvider> provider(new ZtEmailProvider);
    provider->servers.pop = ServerEndpoint{u"127.0.0.1", port};
    provider->listFromMessage1 = true;
    gEmail.provider = provider;
    gEmail.pop = {u"ana", u"s3cret", true};
  }
  struct Seen {
    CString page;
    bool previous, next;
    int rows;
  };
  static Seen Look(CFSEmailListDlg& inbox) {
    return {inbox.PageBar().m_pageText.GetText(), inbox.PageBar().m_previous.m_enabled != FALSE,
            inbox.PageBar().m_next.m_enabled != FALSE, static_cast<int>(inbox.List().Headers().size())};
  }
  std::filesystem::path path;
};

TEST_F(InboxTest, TwentyFiveMessagesTenAPage) {
  MARVEK_REQUIRE_PEER(std::filesystem::exists("/usr/sbin/dovecot") && std::filesystem::exists("/usr/lib/dovecot/pop3"),
                      "Debian's dovecot-pop3d is not installed");
  marvek::ScopedClock realTime(marvek::SystemClock());  // the server answers in real time
  marvek::comms::testing::Dovecot server(Mailbox(25), std::filesystem::path());
  ASSERT_TRUE(server.Listening()) << server.Log();
  UseServer(server.Port());
  CFSEmailListDlg inbox;
  ASSERT_EQ(RunEmailJob(inbox, &ListEmailJob), 4) << server.Log();
  std::vector<Seen> seen;
  CString firstSubject;
  driver.Then([&](DialogDriver& d) {
    seen.push_back(Look(inbox));
    firstSubject = inbox.List().Headers().front().subject;
    ::SendMessage(d.Dialog(), WM_COMMAND, kCmdNextPage, 0);
    seen.push_back(Look(inbox));
    ::SendMessage(d.Dialog(), WM_COMMAND, kCmdNextPage, 0);
    seen.push_back(Look(inbox));
    d.Press(VK_HOME);
  });
  driver.Then([&](DialogDriver& d) {
    seen.push_back(Look(inbox));
    d.Press(VK_F2);  // the inbox settings: 5 a page
  });
  driver.Then([&](DialogDriver& d) {
    ::SetWindowText(d.Control(kInboxCountEdit), u"5");
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    seen.push_back(Look(inbox));
    d.Press(VK_ESCAPE);
  });
  RunDialog(inbox);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(firstSubject, CString(u"Message 1"));
  const auto expect = [&](std::size_t i, const char16_t* page, bool previous, bool next, int rows) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].page, CString(page));
    EXPECT_EQ(seen[i].previous, previous);
    EXPECT_EQ(seen[i].next, next);
    EXPECT_EQ(seen[i].rows, rows);
  };
  expect(0, u"  1-10", false, true, 10);
  expect(1, u" 11-20", true, true, 10);
  expect(2, u" 21-25", true, false, 5);
  expect(3, u"  1-10", false, true, 10);
  expect(4, u"   1-5", false, true, 5);
  EXPECT_EQ(gEmail.numberOfMessages, 5);
  EXPECT_NE(marvek::testing::ReadFile(path).find("NumberOfMessages=5"), std::string::npos);
}

}  // namespace
