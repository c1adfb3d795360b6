// The inbox: its page texts and expected sizes, and the pages of 25 messages served by Debian's
// dovecot with the page buttons, the first page and a new page size stored and used.

#include "app/comms/email/EmailInbox.h"

#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/EmailSetupWizard.h"
#include "app/comms/email/tests/MailTestSupport.h"
#include "app/foundation/settings/AccountSettings.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/InternetConnection.h"
#include "common/text/MimeText.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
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
    if (rootPublished) marvek::PublishDataRootFolder(previousRoot);
    gEmail.provider = nullptr;
    CloseAllSitesFile();
  }
  static bool HaveDovecot() {
    return std::filesystem::exists("/usr/sbin/dovecot") && std::filesystem::exists("/usr/lib/dovecot/pop3");
  }
  // A data folder of the test's own, published while the test runs.
  std::filesystem::path UseDataRoot(const char* name) {
    const auto root = marvek::testing::MakeTempSubdir(name);
    previousRoot = marvek::PublishedDataRootFolder();
    rootPublished = true;
    marvek::PublishDataRootFolder(CString::FromUtf8(root.string() + "/"));
    return root;
  }
  CString previousRoot;
  bool rootPublished = false;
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
  // The page button's pixels on the bar as shown: (grey or coloured, other than the white ground).
  static std::pair<int, int> Shown(CFSEmailPageBar& bar, const CFSToolbarItem& button) {
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetDC(bar.GetSafeHwnd());
    int grey = 0, other = 0;
    for (int y = button.m_rect.top; y < button.m_rect.bottom; ++y)
      for (int x = button.m_rect.left; x < button.m_rect.right; ++x) {
        const COLORREF pixel = ::GetPixel(dc, x, y);
        if (pixel == RGB(160, 160, 160)) ++grey;
        else if (pixel != RGB(255, 255, 255) && pixel != CLR_INVALID) ++other;
      }
    ::ReleaseDC(bar.GetSafeHwnd(), dc);
    return {grey, other};
  }
  std::filesystem::path path;
};

TEST_F(InboxTest, TwentyFiveMessagesTenAPage) {
  MARVEK_REQUIRE_PEER(HaveDovecot(), "Debian's dovecot-pop3d is not installed");
  marvek::ScopedClock realTime(marvek::SystemClock());  // the server answers in real time
  marvek::comms::testing::Dovecot server(Mailbox(25), std::filesystem::path());
  ASSERT_TRUE(server.Listening()) << server.Log();
  UseServer(server.Port());
  CFSEmailListDlg inbox;
  ASSERT_EQ(RunEmailJob(inbox, &ListEmailJob), 4) << server.Log();
  std::vector<Seen> seen;
  CString firstSubject;
  std::pair<int, int> previousShown, nextShown;
  driver.Then([&](DialogDriver& d) {
    seen.push_back(Look(inbox));
    // On the first page the previous-page button shows greyed, the next-page one as it is.
    previousShown = Shown(inbox.PageBar(), inbox.PageBar().m_previous);
    nextShown = Shown(inbox.PageBar(), inbox.PageBar().m_next);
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
  EXPECT_GT(previousShown.first, 0);
  EXPECT_EQ(previousShown.second, 0);
  EXPECT_GT(nextShown.second, 0);
  const auto expect = [&](std::size_t i, const char16_t* page, bool previous, bool next, int rows) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].page, CString(page));
    EXPECT_EQ(seen[i].previous, previous);
    EXPECT_EQ(seen[i].next, next);
    EXPECT_EQ(seen[i].rows, rows);
  };
  // The title "Inbox" before the page's range.
  expect(0, u"Inbox 1-10", false, true, 10);
  expect(1, u"Inbox 11-20", true, true, 10);
  expect(2, u"Inbox 21-25", true, false, 5);
  expect(3, u"Inbox 1-10", false, true, 10);
  expect(4, u"Inbox 1-5", false, true, 5);
  EXPECT_EQ(gEmail.numberOfMessages, 5);
  EXPECT_NE(marvek::testing::ReadFile(path).find("NumberOfMessages=5"), std::string::npos);
}

std::string WithAttachment(const std::string& subject, const std::string& name, const std::string& base64) {
  return "From: s@example.com\r\nSubject: " + subject + "\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
         "--b\r\nContent-Type: text/plain\r\n\r\nSee the file.\r\n--b\r\n"
         "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
         "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n" + base64 + "\r\n\r\n--b--\r\n";
}

// Three messages: site data zipped, a plain file, and text alone. Each is read, the first two
// fetched; with "DeleteEmail" on the first is deleted after its question, the second kept.
TEST_F(InboxTest, ReadingAndFetchingMoveTheSiteDataAndAskToDelete) {
  MARVEK_REQUIRE_PEER(HaveDovecot(), "Debian's dovecot-pop3d is not installed");
  marvek::ScopedClock realTime(marvek::SystemClock());
  const auto root = UseDataRoot("inbox-root");
  const std::string zip = marvek::comms::testing::ZipOfOneFile(root.parent_path(), "Quarry/Points.csv", "1,2,3\r\n");
  ASSERT_FALSE(zip.empty());
  marvek::comms::testing::Dovecot server(
      {WithAttachment("site data", "Site.zip", Base64Encode(zip)), WithAttachment("a note", "notes.txt", Base64Encode("just text")),
       "From: s@example.com\r\nSubject: hello\r\n\r\nNo file today.\r\n"},
      std::filesystem::path());
  ASSERT_TRUE(server.Listening()) << server.Log();
  UseServer(server.Port());
  gEmail.deleteEmail = true;
  CFSEmailListDlg inbox;
  ASSERT_EQ(RunEmailJob(inbox, &ListEmailJob), 4) << server.Log();
  std::vector<bool> fetchOffered;
  std::vector<int> rows;
  CString summaryCaption;
  const auto select = [&](int row) {
    inbox.List().SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    inbox.List().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  };
  const auto offered = [&](DialogDriver& d) {
    CFSDialog* dialog = dynamic_cast<CFSDialog*>(CWnd::FromHandle(d.Dialog()));
    fetchOffered.push_back(dialog && dialog->GetKeyBar() && dialog->GetKeyBar()->IsOkKeyShown());
  };
  driver.Then([&](DialogDriver& d) {
    rows.push_back(static_cast<int>(inbox.List().Headers().size()));
    select(0);
    d.Press(VK_RETURN);  // read the site data's message
  });
  driver.Then([&](DialogDriver& d) {
    offered(d);
    d.Press(VK_RETURN);  // fetch it
  });
  driver.Then([&](DialogDriver& d) {
    summaryCaption = d.Text(0);
    if (auto* summary = dynamic_cast<CFSDialog*>(CWnd::FromHandle(d.Dialog()))) summaryCaption = summary->m_caption;
    d.Press(VK_RETURN);  // the summary; then the delete question
  });
  driver.Then([&](DialogDriver& d) {
    rows.push_back(static_cast<int>(inbox.List().Headers().size()));
    select(0);
    d.Press(VK_RETURN);  // read the note's message
  });
  driver.Then([&](DialogDriver& d) {
    offered(d);
    d.Press(VK_RETURN);  // fetch: the file told, then the other delete question
  });
  driver.Then([&](DialogDriver& d) {
    rows.push_back(static_cast<int>(inbox.List().Headers().size()));
    select(1);
    d.Press(VK_RETURN);  // the message without a file
  });
  driver.Then([&](DialogDriver& d) {
    offered(d);
    d.Press(VK_ESCAPE);
  });
  driver.Then([&](DialogDriver& d) { d.Press(VK_ESCAPE); });
  driver.AnswerMessageBoxes({IDYES, IDOK, IDNO});
  RunDialog(inbox);
  EXPECT_EQ(rows, (std::vector<int>{3, 2, 2}));
  EXPECT_EQ(fetchOffered, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(summaryCaption, LoadResString(15240));
  EXPECT_EQ(marvek::testing::ReadFile(root / "Quarry/Points.csv"), "1,2,3\r\n");
  EXPECT_EQ(marvek::testing::ReadFile(root / "notes.txt"), "just text");
  ASSERT_EQ(driver.messageBoxTexts().size(), 3u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(15286));
  EXPECT_EQ(driver.messageBoxTexts()[2], LoadResString(15285));
}

TEST_F(InboxTest, WithoutDeleteEmailNoQuestionIsAsked) {
  MARVEK_REQUIRE_PEER(HaveDovecot(), "Debian's dovecot-pop3d is not installed");
  marvek::ScopedClock realTime(marvek::SystemClock());
  const auto root = UseDataRoot("inbox-root-kept");
  marvek::comms::testing::Dovecot server({WithAttachment("a note", "notes.txt", Base64Encode("just text"))},
                                         std::filesystem::path());
  ASSERT_TRUE(server.Listening()) << server.Log();
  UseServer(server.Port());
  gEmail.deleteEmail = false;
  CFSEmailListDlg inbox;
  ASSERT_EQ(RunEmailJob(inbox, &ListEmailJob), 4) << server.Log();
  driver.Then([&](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([&](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([&](DialogDriver& d) { d.Press(VK_ESCAPE); });
  driver.AnswerMessageBoxes({IDOK});
  RunDialog(inbox);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u) << "only the saved file is told";
  CString told;
  told.Format(15236, u"notes.txt", marvek::PublishedDataRootFolder());
  EXPECT_EQ(driver.messageBoxTexts()[0], told);
  EXPECT_EQ(inbox.List().Headers().size(), 1u);
}

// Ctrl+S keeps the message as it came in the data folder without unpacking it; Ctrl+L reads it
// back from there, and a fetch from that reading unpacks the stored file, which stays.
TEST_F(InboxTest, TheStoredMessageOfCtrlSAndCtrlL) {
  MARVEK_REQUIRE_PEER(HaveDovecot(), "Debian's dovecot-pop3d is not installed");
  marvek::ScopedClock realTime(marvek::SystemClock());
  const auto root = UseDataRoot("inbox-root-stored");
  const std::string zip = marvek::comms::testing::ZipOfOneFile(root.parent_path(), "Quarry/Stored.csv", "4,5,6\r\n");
  marvek::comms::testing::Dovecot server({WithAttachment("site data", "Site.zip", Base64Encode(zip))},
                                         std::filesystem::path());
  ASSERT_TRUE(server.Listening()) << server.Log();
  UseServer(server.Port());
  gEmail.deleteEmail = true;  // never asked while storing or reading the stored message
  CFSEmailListDlg inbox;
  ASSERT_EQ(RunEmailJob(inbox, &ListEmailJob), 4) << server.Log();
  bool storedWritten = false, unpackedBySave = true;
  CString title;
  driver.Then([&](DialogDriver&) {
    marvek::ui::InjectKey(VK_CONTROL, true);
    marvek::ui::PumpPending();
    inbox.OnKey('S', 1, 0);
    storedWritten = std::filesystem::exists(root / "MarvekEmail.msg");
    unpackedBySave = std::filesystem::exists(root / "Quarry/Stored.csv");
    inbox.OnKey('L', 1, 0);
    marvek::ui::InjectKey(VK_CONTROL, false);
    marvek::ui::PumpPending();
  });
  driver.Then([&](DialogDriver& d) {
    if (auto* message = dynamic_cast<CFSDialog*>(CWnd::FromHandle(d.Dialog()))) title = message->m_caption;
    d.Press(VK_RETURN);  // fetch from the stored message
  });
  driver.Then([&](DialogDriver& d) { d.Press(VK_RETURN); });  // the summary
  driver.Then([&](DialogDriver& d) { d.Press(VK_ESCAPE); });
  RunDialog(inbox);
  EXPECT_TRUE(storedWritten);
  EXPECT_FALSE(unpackedBySave);
  EXPECT_EQ(title, CString(kStoredMessageName));
  EXPECT_EQ(marvek::testing::ReadFile(root / "Quarry/Stored.csv"), "4,5,6\r\n");
  EXPECT_TRUE(std::filesystem::exists(root / "MarvekEmail.msg")) << "the stored file stays";
  EXPECT_TRUE(driver.messageBoxTexts().empty());
}

TEST_F(InboxTest, InboxScreenshot) {
  MARVEK_REQUIRE_PEER(HaveDovecot(), "Debian's dovecot-pop3d is not installed");
  marvek::ui::SetTestFontMode(false);  // the pictures are for people
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const auto folder = dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
  marvek::ScopedClock realTime(marvek::SystemClock());
  marvek::comms::testing::Dovecot server(
      {WithAttachment("Quarry design", "Site.zip", Base64Encode("PK")), WithAttachment("Day 1 points", "points.csv",
                                                                                     Base64Encode("1,2,3")),
       "From: office@example.org\r\nSubject: Tomorrow\r\n\r\nWe start at seven.\r\n"},
      std::filesystem::path());
  ASSERT_TRUE(server.Listening()) << server.Log();
  UseServer(server.Port());
  CFSEmailListDlg inbox;
  ASSERT_EQ(RunEmailJob(inbox, &ListEmailJob), 4) << server.Log();
  driver.Then([&](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(folder / "email-inbox.png"));
    CFSEmailCancelDlg progress;
    progress.CreateById(13000, kTextFetchingStart, true, 0, 100);
    progress.SetProgress(40);
    EXPECT_TRUE(d.Screenshot(folder / "email-receive-progress.png"));
    progress.DestroyWindow();
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(folder / "email-message.png"));
    d.Press(VK_ESCAPE);
  });
  driver.Then([&](DialogDriver& d) { d.Press(VK_ESCAPE); });
  RunDialog(inbox);
  marvek::ui::SetTestFontMode(true);
}

// A server that refuses the user name: the listing fails, its error is shown and the e-mail
// set-up is offered (cancelled here, so the run ends without an inbox).
TEST_F(InboxTest, ARefusedListingOffersTheSetUp) {
  marvek::ScopedClock realTime(marvek::SystemClock());
  marvek::comms::testing::LoopbackListener internet, pop;
  const CString previousCheck = InternetCheckAddress();
  SetInternetCheckAddress(CString::FromUtf8("http://127.0.0.1:" + std::to_string(internet.Port()) + "/"));
  std::vector<std::string> lines;
  std::thread server([&] {
    const int fd = pop.Accept();
    if (fd < 0) return;
    marvek::comms::testing::SendRaw(fd, "+OK ready\r\n");
    marvek::comms::testing::PeerLines in(fd);
    std::string line;
    while (in.Next(line, 20000)) {
      lines.push_back(line);
      if (line == "CAPA") marvek::comms::testing::SendRaw(fd, "+OK\r\nUSER\r\n.\r\n");
      else if (line.rfind("USER", 0) == 0) marvek::comms::testing::SendRaw(fd, "-ERR no such user\r\n");
      else if (line == "QUIT") {
        marvek::comms::testing::SendRaw(fd, "+OK\r\n");
        break;
      } else marvek::comms::testing::SendRaw(fd, "-ERR\r\n");
    }
    ::close(fd);
  });
  UseServer(pop.Port());
  bool setupShown = false;
  driver.Then([&](DialogDriver& d) {
    setupShown = d.Control(kProviderList) != nullptr;
    d.Press(VK_ESCAPE);
  });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(ReceiveEmail(nullptr));
  server.join();
  EXPECT_TRUE(setupShown);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(kTextLoginRefused));
  SetInternetCheckAddress(previousCheck);
}

// One message served to `connections` connections in turn; `special` sees every line first and
// answers it itself when it returns true. A TOP of the message serves it whole.
void ServeOneMessage(marvek::comms::testing::LoopbackListener& pop, int connections,
                     const std::function<bool(const std::string& line, int fd)>& special,
                     const std::string& message = "From: s@example.com\r\nSubject: one\r\n\r\nText\r\n") {
  using marvek::comms::testing::SendRaw;
  for (int connection = 0; connection < connections; ++connection) {
    const int fd = pop.Accept();
    if (fd < 0) return;
    SendRaw(fd, "+OK ready\r\n");
    marvek::comms::testing::PeerLines in(fd);
    std::string line;
    while (in.Next(line, 20000)) {
      if (special(line, fd)) continue;
      if (line == "CAPA") SendRaw(fd, "+OK\r\nUSER\r\nTOP\r\n.\r\n");
      else if (line.rfind("USER", 0) == 0 || line.rfind("PASS", 0) == 0) SendRaw(fd, "+OK\r\n");
      else if (line == "STAT" || line.rfind("LIST", 0) == 0) SendRaw(fd, "+OK 1 40\r\n");
      else if (line.rfind("TOP 1 ", 0) == 0) SendRaw(fd, "+OK\r\n" + message + ".\r\n");
      else if (line == "QUIT") {
        SendRaw(fd, "+OK\r\n");
        break;
      } else SendRaw(fd, "-ERR\r\n");
    }
    ::close(fd);
  }
}

// While the inbox is open the session is kept alive: a NOOP once the 4 minutes have passed.
TEST_F(InboxTest, TheSessionIsKeptAliveEveryFourMinutes) {
  // Time runs paced by real time: moved to every wait's deadline it would run out the mail
  // client's time-outs before the server had answered.
  clock.SetAdvanceOnUiThreadWaits(false);
  marvek::comms::testing::ClockTicker ticker(clock);
  marvek::comms::testing::LoopbackListener pop;
  std::mutex mutex;
  std::vector<std::uint64_t> noopsAt;
  std::jthread server([&] {
    ServeOneMessage(pop, 1, [&](const std::string& line, int fd) {
      if (line != "NOOP") return false;
      std::lock_guard lock(mutex);
      noopsAt.push_back(clock.MonotonicMs());
      marvek::comms::testing::SendRaw(fd, "+OK\r\n");
      return true;
    });
  });
  UseServer(pop.Port());
  std::uint64_t openedAt = 0;
  {
    CFSEmailListDlg inbox;
    ASSERT_EQ(RunEmailJob(inbox, &ListEmailJob), 4);
    openedAt = clock.MonotonicMs();
    driver.Then([&](DialogDriver& d) {
      clock.Advance(kKeepAliveMs);
      d.Pump();
      // Up to 20 s of real time for the keep-alive to reach the server on a loaded machine.
      for (int i = 0; i < 4000; ++i) {
        {
          std::lock_guard lock(mutex);
          if (!noopsAt.empty()) break;
        }
        d.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      d.Press(VK_ESCAPE);
    });
    RunDialog(inbox);
  }
  server.join();
  std::lock_guard lock(mutex);
  ASSERT_FALSE(noopsAt.empty());
  EXPECT_GE(noopsAt.front() - openedAt, kKeepAliveMs);
}

// A fetch shares the session with the keep-alive: while the message comes in, no NOOP goes even
// when the keep-alive falls due, and the next one comes a whole interval after the fetch.
TEST_F(InboxTest, NoKeepAliveGoesWhileAMessageIsFetched) {
  clock.SetAdvanceOnUiThreadWaits(false);
  marvek::comms::testing::ClockTicker ticker(clock);
  UseDataRoot("inbox-root-fetch");
  gEmail.deleteEmail = false;
  const std::string message = WithAttachment("a note", "notes.txt", Base64Encode("just text"));
  marvek::comms::testing::LoopbackListener pop;
  std::mutex mutex;
  std::vector<std::uint64_t> noopsAt;
  bool sentDuringFetch = false;
  std::uint64_t fetchEndedAt = 0;
  std::jthread server([&] {
    ServeOneMessage(
        pop, 1,
        [&](const std::string& line, int fd) {
          using marvek::comms::testing::SendRaw;
          if (line == "NOOP") {
            std::lock_guard lock(mutex);
            noopsAt.push_back(clock.MonotonicMs());
            SendRaw(fd, "+OK\r\n");
            return true;
          }
          if (line != "RETR 1") return false;
          SendRaw(fd, "+OK\r\n" + message);
          // The message's end held back while the keep-alive falls due; anything the client
          // sends meanwhile arrives within a moment.
          clock.Advance(kKeepAliveMs + 5000);
          pollfd waiting{fd, POLLIN, 0};
          const bool sent = ::poll(&waiting, 1, 300) > 0;
          {
            std::lock_guard lock(mutex);
            sentDuringFetch = sent;
            fetchEndedAt = clock.MonotonicMs();
          }
          SendRaw(fd, ".\r\n");
          return true;
        },
        message);
  });
  UseServer(pop.Port());
  {
    CFSEmailListDlg inbox;
    ASSERT_EQ(RunEmailJob(inbox, &ListEmailJob), 4);
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // read
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // fetch; the saved file is told
    driver.Then([&](DialogDriver& d) {
      clock.Advance(kKeepAliveMs);
      for (int i = 0; i < 4000; ++i) {  // up to 20 s of real time on a loaded machine
        {
          std::lock_guard lock(mutex);
          if (!noopsAt.empty()) break;
        }
        d.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      d.Press(VK_ESCAPE);
    });
    driver.AnswerMessageBoxes({IDOK});
    RunDialog(inbox);
  }
  server.join();
  std::lock_guard lock(mutex);
  EXPECT_FALSE(sentDuringFetch) << "nothing sent while the message came in";
  ASSERT_FALSE(noopsAt.empty()) << "the session kept alive again after the fetch";
  EXPECT_GE(noopsAt.front(), fetchEndedAt + kKeepAliveMs);
  EXPECT_EQ(driver.messageBoxTexts().size(), 1u) << "the saved file told";
}

// Cancelling while a message is read: the server falls silent after the preview's status; the
// cancel dialog's Cancel ends the job, the cancel is told and the list is read again.
TEST_F(InboxTest, ACancelledReadIsToldAndTheListReloaded) {
  marvek::ScopedClock realTime(marvek::SystemClock());
  marvek::comms::testing::LoopbackListener pop;
  std::atomic<int> listings{0};
  std::thread server([&] {
    ServeOneMessage(pop, 2, [&](const std::string& line, int fd) {
      if (line == "STAT") ++listings;  // answered as usual
      if (line.rfind("TOP", 0) != 0 || line == "TOP 1 1") return false;
      marvek::comms::testing::SendRaw(fd, "+OK\r\n");  // and nothing more: the operator cancels
      for (int i = 0; i < 1000; ++i) {  // up to 20 s for the wait dialog on a loaded machine
        if (HWND wait = ::FindWindow(nullptr, LoadResString(13000).GetString())) {
          ::PostMessage(wait, WM_COMMAND, IDCANCEL, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      return true;
    });
  });
  UseServer(pop.Port());
  {
    CFSEmailListDlg inbox;
    ASSERT_EQ(RunEmailJob(inbox, &ListEmailJob), 4);
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // read: cancelled, then the list again
    driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
    driver.AnswerMessageBoxes({IDOK});
    RunDialog(inbox);
  }
  server.join();
  EXPECT_EQ(listings.load(), 2) << "the list read again";
  EXPECT_EQ(driver.messageBoxTexts(), std::vector<CString>{LoadResString(43020)}) << "the cancel told once";
}

// No POP3 server yet: the set-up wizard runs, and its Finish starts the receive run again, which
// lists the mailbox it names.
TEST_F(InboxTest, TheSetUpsFinishStartsTheRunAgain) {
  marvek::ScopedClock realTime(marvek::SystemClock());
  ResetEmailProviders();
  InitEmailProviders();
  marvek::comms::testing::LoopbackListener internet, pop;
  const CString previousCheck = InternetCheckAddress();
  SetInternetCheckAddress(CString::FromUtf8("http://127.0.0.1:" + std::to_string(internet.Port()) + "/"));
  std::thread server([&] { ServeOneMessage(pop, 1, [](const std::string&, int) { return false; }); });
  gEmail.provider = FindEmailProvider(LoadResString(kTextProviderUserDefined));
  gEmail.provider->servers.pop = ServerEndpoint{CString(), 110};
  const auto text = [](DialogDriver& d, int id, const CString& value) { ::SetWindowText(d.Control(id), value.GetString()); };
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the user's own servers
  driver.Then([&](DialogDriver& d) {
    text(d, kServerEdit, u"127.0.0.1");
    text(d, kPortEdit, CString::FromUtf8(std::to_string(pop.Port())));
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    text(d, kLoginUserNameEdit, u"ana");
    text(d, kLoginPasswordEdit, u"s3cret");
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    text(d, kServerEdit, u"smtp.site.test");
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    text(d, kFromAddressEdit, u"ana@site.test");
    d.Press(VK_RETURN);
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // Finish
  int rows = -1;
  driver.Then([&](DialogDriver& d) {
    if (auto* inbox = dynamic_cast<CFSEmailListDlg*>(CWnd::FromHandle(d.Dialog())))
      rows = static_cast<int>(inbox->List().Headers().size());
    d.Press(VK_ESCAPE);
  });
  EXPECT_TRUE(ReceiveEmail(nullptr));
  server.join();
  EXPECT_EQ(rows, 1) << "the inbox of the new account";
  SetInternetCheckAddress(previousCheck);
  ResetEmailProviders();
}

}  // namespace
