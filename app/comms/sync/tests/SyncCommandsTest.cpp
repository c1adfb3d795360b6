// The synchronisation commands end to end through the shell's sync menu and the sync menu
// services, against the tests' own file service over the real libcloudlink.so: each item's scope
// synchronised with the site reopened as it was; the analysis cancelled (no choices); the choices cancelled (nothing sent, no report);
// a refused log-in given up; the settings dialog first when the password is not kept; a dial-up
// line a picker dialled kept after a cancel and hung up after a choice; the GNSS updates paused
// once around every command.

#include "app/comms/sync/SyncCommands.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "app/comms/email/tests/MailTestSupport.h"
#include "app/comms/sync/SyncMenuServices.h"
#include "app/comms/sync/SyncSettings.h"
#include "app/comms/sync/SyncWorker.h"
#include "app/comms/sync/VLTHTTPClient.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/InternetConnection.h"
#include "app/gnss/InternetLink.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "libs/cloudlink/tests/FileService.h"
#include "platform/core/Clock.h"
#include "platform/core/files/Paths.h"
#include "platform/core/system/Module.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

namespace fs = std::filesystem;
using cloudlink::testing::FileService;
using marvek::ui::DialogDriver;

// The program's testing marker beside the test program names the service; the lock keeps two
// such tests from seeing each other's marker.
class CloudServerMarker {
 public:
  explicit CloudServerMarker(int port)
      : m_fd(::open(marvek::ProgramFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
        m_path(marvek::ProgramFolder() / "EnableVLTTesting.txt") {
    // If the folder could not be opened, the marker is still written, but without the lock.
    if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    marvek::testing::WriteFile(m_path, "127.0.0.1:" + std::to_string(port) + "\r\n");
  }
  // The marker goes before the descriptor is closed. Closing releases the lock, and in the
  // opposite order the next holder's fresh marker could be the one removed.
  ~CloudServerMarker() {
    std::error_code ignored;
    fs::remove(m_path, ignored);
    if (m_fd >= 0) ::close(m_fd);
  }
  // A copy would remove the marker and close the same descriptor a second time.
  CloudServerMarker(const CloudServerMarker&) = delete;
  CloudServerMarker& operator=(const CloudServerMarker&) = delete;

 private:
  int m_fd;
  fs::path m_path;
};

// A line that connects at once and keeps a record: the entry names dialled in order, and the
// number of times it was hung up.
class RecordingDialup : public marvek::DialupProvider {
 public:
  // One entry is known, in either case of letters; UseDialup sets that same name as the default
  // connection.
  bool IsEntryKnown(const CString& entry) override { return entry.CompareNoCase(u"office") == 0; }
  bool DialWithStatus(const marvek::DialParams& params, int& error, bool& connected) override {
    dialled.push_back(params.entryName.ToUtf8());
    error = 0;
    connected = true;
    return true;
  }
  void HangUp() override { ++hangUps; }
  std::vector<std::string> dialled;
  int hangUps = 0;
};

// Gives each test a running file service, a site opened from a temporary folder and a check
// address that answers, so no line is dialled unless UseDialup is called.
class SyncCommandsTest : public marvek::testing::DialogTest {
 protected:
  void SetUp() override {
    CLOUDLINK_REQUIRE_SERVICE(service);
    std::string error;
    module = marvek::Module::Load(CLOUDLINK_LIBRARY_PATH, {}, &error);
    ASSERT_TRUE(module.IsLoaded()) << error;
    // A pointer to the fixture's member is handed out here, so TearDown has to withdraw it before
    // the module is destroyed.
    marvek::comms::SetCloudlinkModule(&module);
    // The marker needs the service's port and has to be in place before a command looks for its
    // server.
    marker = std::make_unique<CloudServerMarker>(service.Port());
    fileSpace = service.Command({{"cmd", "add-space"}, {"shortname", "CorvaneSynchronizerData"}})["fileSpaceId"];
    // The workers talk to the service in real time: a test clock running ahead on the waits of
    // the user-interface thread would cut their transfers short.
    realTime = std::make_unique<marvek::ScopedClock>(marvek::SystemClock());
    storage = marvek::testing::MakeTempSubdir("sync-commands") / "Storage";
    root = storage / "Site Data";
    for (const char* folder : {"Quarry/Work Orders/WO1", "Quarry/Designs/Plan", "Quarry/Designs/Grade"})
      fs::create_directories(root / folder);
    marvek::testing::WriteFile(root / "Quarry/Site.ini", "[Units]\r\n");
    const CString rootText = CString::FromUtf8(root.string() + "/");
    marvek::PublishDataRootFolder(rootText);
    documents = std::make_unique<marvek::testing::RecordingDocumentServices>(rootText);
    // The file is written before the settings are loaded from it. It holds no password; that is
    // set in memory afterwards, with a space and characters that have a meaning in web addresses,
    // so the log-in works only if they are encoded properly.
    marvek::testing::WriteFile(root / "AllSites.ini",
                               "[VLT]\r\nVLTOrganization=Site Works\r\nVLTUserName=alice\r\nVLTDeviceName=Rover 1\r\n");
    ResetAllSitesSettings();
    ASSERT_TRUE(LoadAllSitesSettings(CString::FromUtf8((root / "AllSites.ini").string())));
    GetCloudSettings()->password = u"pa ss&#=word";
    ASSERT_TRUE(marvek::comms::WriteSyncConfig(u"Rover 1"));
    // The former address is kept for TearDown. The local listener answers in its place, so the
    // commands find a connection without reaching outside the machine.
    previousCheck = InternetCheckAddress();
    SetInternetCheckAddress(CString::FromUtf8("http://127.0.0.1:" + std::to_string(internet.Port()) + "/"));
    document = std::make_unique<CFSDocument>();
    ASSERT_TRUE(document->OpenSite(u"Quarry", u"Plan", u"Grade", u"WO1", false));
    // Four files that exist on the service alone, one for each scope: the open work order, another
    // work order, the open design and another site. Each one's text is its own path.
    for (const char* path : {"Quarry/Work Orders/WO1/wo.txt", "Quarry/Work Orders/WO2/other.txt",
                             "Quarry/Designs/Plan/plan.txt", "Other/o.txt"})
      service.Put(fileSpace, std::string("Rover 1/Site Data/") + path, path);
    // Calls recorded while the site was being opened are dropped, so that the pauses counted later
    // belong to the commands.
    documents->calls.clear();
  }
  void TearDown() override {
    // The line is hung up while the test's provider is still installed; only then does the former
    // provider return.
    marvek::gnss::HangUpInternetConnection();
    // A flag decides this, since the former provider may itself be null and null could not tell
    // whether one was replaced.
    if (dialupInstalled) marvek::SetDialupProvider(previousDialup);
    // The document goes before the services it was opened with.
    document.reset();
    documents.reset();
    SetInternetCheckAddress(previousCheck);
    CloseAllSitesFile();
    ResetAllSitesSettings();
    marvek::PublishDataRootFolder(CString());
    marvek::comms::SetCloudlinkModule(nullptr);
    marker.reset();
    realTime.reset();
  }

  // The sync menu, its item, and the steps of what it opens.
  void RunMenuItem(UINT item) {
    // Queues the key and nothing more; the menu opens in RunMenu, so the steps for what the item
    // opens have to be queued in between.
    driver.Then([item](DialogDriver& d) { d.Press(item); });
  }
  // Picks a name in the picker that is open.
  void Pick(const char16_t* name) {
    driver.Then([name](DialogDriver& d) {
      const HWND list = d.Control(d.FocusId());
      // The search starts at -1, the top of the list, and wants the whole text, so "WO1" would not
      // stop at "WO10". A missing name gives a negative result, which the next line reports.
      const LRESULT row = ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
      EXPECT_GE(row, 0) << "listed";
      ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      d.Press(VK_RETURN);
    });
  }
  void AcceptChoicesAndReport() {
    // One step for each of the two dialogs, in the order they open. The titles are appended, so a
    // test that runs several commands finds one entry per run.
    driver.Then([this](DialogDriver& d) {
      choicesTitles.push_back(Title(d));
      d.Press(VK_RETURN);
    });
    driver.Then([this](DialogDriver& d) {
      reportTitles.push_back(Title(d));
      d.Press(VK_RETURN);
    });
  }
  void RunMenu() {
    marvek::shell::CFSSyncVLTMenuDlg menu;
    RunDialog(menu);
    // A dialog that never opened leaves its step unplayed, and this is where that shows.
    EXPECT_TRUE(driver.finished());
  }
  static CString Title(DialogDriver& d) {
    auto* dialog = dynamic_cast<CFSDialog*>(CWnd::FromHandle(d.Dialog()));
    // A window that is not a CFSDialog gives an empty title, which then fails the comparison in
    // the test.
    return dialog ? dialog->GetWindowTextString() : CString();
  }
  bool OnDevice(const char* path) const { return fs::exists(root / path); }
  // Site, work order and both designs in one text: taken before a command and compared after it,
  // it shows whether the site was reopened as it was.
  std::string DocumentNames() const {
    return (document->GetSiteName() + u"|" + document->GetWorkOrderName() + u"|" + document->GetDesignName() + u"|" +
            document->GetSecondDesignName())
        .ToUtf8();
  }
  // The GNSS pauses of the commands: never ended before begun, and all ended.
  void ExpectPausesBalanced(int commands) {
    // Nested pauses count once. Begin, Begin, End, End gives outer 1, while Begin, End, Begin, End
    // gives 2.
    int depth = 0, outer = 0;
    for (const std::string& call : documents->calls) {
      // The depth rises only on a Begin, because the second half of the condition is skipped for
      // other calls; outer rises when the depth was 0 before.
      if (call == "BeginGpsUpdatePause" && depth++ == 0) ++outer;
      if (call == "EndGpsUpdatePause") {
        ASSERT_GT(depth, 0);
        --depth;
      }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(outer, commands);
    // Emptied so that the next command in the same test is counted from zero.
    documents->calls.clear();
  }
  // The provider and the check address are replaced together: with a check that still answered,
  // the commands would have no reason to dial. TearDown restores both.
  void UseDialup() {
    previousDialup = marvek::SetDialupProvider(&dialup);
    dialupInstalled = true;
    SetInternetCheckAddress(u"http://127.0.0.1:1/");  // nothing answers: the line is dialled
    gAllSites.VRS.DefaultDialupConnection = u"office";
  }
  int Uploads() {
    int count = 0;
    for (const auto& request : service.Requests())
      if (request["path"].get<std::string>().find("putfile") != std::string::npos &&
          request.dump().find("Config.xml") == std::string::npos)
        ++count;
    return count;  // the device's "Config.xml" is not one of the files
  }

  FileService service;
  std::unique_ptr<marvek::ScopedClock> realTime;
  marvek::Module module;
  std::unique_ptr<CloudServerMarker> marker;
  std::string fileSpace;
  fs::path storage, root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> documents;
  std::unique_ptr<CFSDocument> document;
  marvek::comms::testing::LoopbackListener internet;
  CString previousCheck;
  marvek::comms::SyncMenuServices menus;
  // Installed by its address, so it must remain in place until TearDown has put the former
  // provider back.
  RecordingDialup dialup;
  marvek::DialupProvider* previousDialup = nullptr;
  bool dialupInstalled = false;
  std::vector<CString> choicesTitles, reportTitles;
};

TEST_F(SyncCommandsTest, EachMenuItemSynchronisesItsScopeAndReopensTheSite) {
  const std::string before = DocumentNames();
  // With an empty work order the comparison of names would say nothing about the work order being
  // reopened.
  ASSERT_FALSE(document->GetWorkOrderName().IsEmpty());
  struct Case {
    UINT item;
    const char16_t* pick;  // null: no picker
    std::vector<const char*> arrived, notYet;
  };
  // The cases build on one another, since files that have arrived stay on the device. Item 1
  // brings the work order's file, item 2 the design's, item 3 the other site's, and item 4,
  // without a picker, what is left: the file of WO2. The notYet lists name files that no case so
  // far has covered.
  const Case cases[] = {
      {'1', u"WO1", {"Quarry/Work Orders/WO1/wo.txt"}, {"Quarry/Work Orders/WO2/other.txt", "Quarry/Designs/Plan/plan.txt"}},
      {'2', u"Plan", {"Quarry/Designs/Plan/plan.txt"}, {"Quarry/Work Orders/WO2/other.txt", "Other/o.txt"}},
      {'3', u"Other", {"Other/o.txt"}, {"Quarry/Work Orders/WO2/other.txt"}},
      {'4', nullptr, {"Quarry/Work Orders/WO2/other.txt"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("item ") + static_cast<char>(c.item));
    RunMenuItem(c.item);
    if (c.pick) Pick(c.pick);
    AcceptChoicesAndReport();
    RunMenu();
    for (const char* path : c.arrived) EXPECT_TRUE(OnDevice(path)) << path;
    for (const char* path : c.notYet) EXPECT_FALSE(OnDevice(path)) << path;
    EXPECT_EQ(DocumentNames(), before);
    EXPECT_TRUE(IsAllSitesSettingsOpen());
    // A picker has a pause of its own, ended before the synchronisation begins its own, so items 1
    // to 3 count two and item 4 counts one.
    ExpectPausesBalanced(c.pick ? 2 : 1);  // the picker and the synchronisation
  }
  CString title;
  title.FormatMessage(44000u, CString(u"Rover 1"));
  EXPECT_EQ(choicesTitles, std::vector<CString>(4, title));
  EXPECT_EQ(reportTitles, std::vector<CString>(4, LoadResString(87)));
}

TEST_F(SyncCommandsTest, CancelsAndRefusalsTransferNothingAndReopenTheSite) {
  const std::string before = DocumentNames();
  // A file that is on the device alone gives the run something to upload; without it, "nothing
  // sent" would hold whatever the command did.
  marvek::testing::WriteFile(root / "Quarry/Work Orders/WO1/new.txt", "new");
  struct Case {
    const char* what;
    bool keepPassword;
    const char* password;
    std::vector<int> steps;  // the keys pressed on the dialogs that open after item 4
    int boxes;               // message boxes answered
  };
  // Escape is the single key in each case, but it lands on different dialogs: the choices in the
  // first case, the settings in the other two. The refused log-in first shows a message box, which
  // needs its own answer.
  const Case cases[] = {
      {"the choices cancelled", true, "pa ss&#=word", {VK_ESCAPE}, 0},
      {"a refused log-in given up", true, "wrong", {VK_ESCAPE}, 1},
      {"the password not kept: the settings first, cancelled", false, "pa ss&#=word", {VK_ESCAPE}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetCloudSettings()->savePassword = c.keepPassword;
    GetCloudSettings()->password = CString::FromUtf8(c.password);
    std::vector<UINT> titles;
    RunMenuItem('4');
    if (c.boxes) driver.AnswerMessageBoxes(std::vector<int>(static_cast<std::size_t>(c.boxes), IDOK));
    for (int key : c.steps)
      driver.Then([&titles, key](DialogDriver& d) {
        auto* dialog = dynamic_cast<CFSDialog*>(CWnd::FromHandle(d.Dialog()));
        // Template ids are collected, not captions, and 0 stands for a window of another kind.
        titles.push_back(dialog ? dialog->GetTemplateId() : 0);
        d.Press(static_cast<UINT>(key));
      });
    service.Requests();
    RunMenu();
    EXPECT_EQ(Uploads(), 0) << "nothing sent";
    EXPECT_FALSE(OnDevice("Quarry/Work Orders/WO1/wo.txt")) << "nothing received";
    EXPECT_EQ(DocumentNames(), before);
    EXPECT_TRUE(IsAllSitesSettingsOpen());
    ExpectPausesBalanced(1);
    // 20788 is expected when the command got as far as the choices, the settings template when the
    // password was refused or not kept.
    const UINT expected = c.boxes || !c.keepPassword ? marvek::comms::CFSVLTSettingsDlg::kTemplateId : 20788u;
    EXPECT_EQ(titles, std::vector<UINT>{expected});
  }
  // The next test should find the setting as it was at the start of this one.
  GetCloudSettings()->savePassword = true;
}

TEST_F(SyncCommandsTest, ACancelledAnalysisShowsNoChoicesAndReopensTheSite) {
  const std::string before = DocumentNames();
  // The analysis's log-in is held by the service until the operator's Cancel has been seen.
  service.Command({{"cmd", "script"}, {"mode", "hold"}});
  // Atomic because the helper thread sets it; the test thread reads it after the join.
  std::atomic<bool> cancelled{false};
  // RunMenu keeps the test's own thread busy with the dialogs, so the operator's Cancel has to
  // come from a second one.
  std::thread operatorHand([&] {
    // After 30 seconds without a cancelled dialog the loop gives up, the log-in is released and
    // the check on the flag fails, so the test ends instead of hanging.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < guard) {
      HWND progress = nullptr;
      ::EnumWindows(
          [](HWND window, LPARAM found) -> BOOL {
            // The progress dialog is recognised by its type among the top-level windows. The
            // permanent lookup finds existing window objects without creating temporary ones on
            // this thread. Returning TRUE continues the search and FALSE ends it.
            if (!dynamic_cast<marvek::comms::CFSVLTSyncCancelDlg*>(CWnd::FromHandlePermanent(window))) return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&progress));
      auto* dialog = progress ? dynamic_cast<CCancelDialog*>(CWnd::FromHandlePermanent(progress)) : nullptr;
      // Posted, not sent, so this thread does not wait for the dialog's thread. The message is
      // repeated on each pass until the dialog reports the cancel.
      if (dialog && !cancelled) ::PostMessage(progress, WM_COMMAND, IDCANCEL, 0);
      if (dialog && dialog->IsCancelled()) {
        cancelled = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the cancel event set after the flag
    // Reached after a timeout as well, since a log-in still held would keep the command waiting.
    service.Command({{"cmd", "release"}});
  });
  RunMenuItem('4');  // no step for a choices dialog: none may open
  RunMenu();
  // The thread uses locals of this test, and destroying it unjoined would end the program.
  operatorHand.join();
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(OnDevice("Quarry/Work Orders/WO1/wo.txt")) << "nothing received";
  EXPECT_EQ(DocumentNames(), before);
  EXPECT_TRUE(IsAllSitesSettingsOpen());
  ExpectPausesBalanced(1);
}

TEST_F(SyncCommandsTest, APickersLineIsKeptAfterACancelAndHungUpAfterAChoice) {
  UseDialup();
  RunMenuItem('1');
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });  // the picker cancelled
  RunMenu();
  // The first command dials once for its picker, and that line is not hung up after the Escape.
  EXPECT_EQ(dialup.dialled.size(), 1u);
  EXPECT_EQ(dialup.hangUps, 0) << "the line stays up after a cancelled choice";
  ExpectPausesBalanced(1);

  // Starts at -1, which no count of hang-ups can equal, so an unplayed step is noticed.
  int hangUpsAtTheChoices = -1;
  RunMenuItem('1');
  Pick(u"WO1");
  driver.Then([&](DialogDriver& d) {
    // Read while the choices are open, when the picker's line has been dropped and the
    // synchronisation's line is still in use.
    hangUpsAtTheChoices = dialup.hangUps;
    d.Press(VK_ESCAPE);  // the choices cancelled
  });
  RunMenu();
  EXPECT_EQ(hangUpsAtTheChoices, 1) << "hung up after the choice, before the synchronisation dialled";
  // The check address still does not answer, so the second picker dials although the first line
  // was left up, and the synchronisation dials again after the hang-up. That makes one, two, three
  // lines, and two hang-ups: one after the pick and one at the end of the command.
  EXPECT_EQ(dialup.dialled.size(), 3u) << "the picker's line, the next picker's, the synchronisation's";
  EXPECT_EQ(dialup.hangUps, 2);
  ExpectPausesBalanced(2);
}

}  // namespace
