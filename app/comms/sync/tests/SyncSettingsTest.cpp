// The cloud sync settings: the device configuration file (read back by xmllint and Python's
// parser, its name read from one line only, never replaced, a failed write leaving no file), the
// settings dialog's OK rules and the device-name dialog headless; the sync workers with scripted
// thread procedures: the progress dialog's texts and bar, the cycling, a refused log-in retried
// through the settings dialog, a cancel, a failure without a status.

#include "app/comms/sync/SyncSettings.h"
#include "app/comms/sync/SyncWorker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/Sync.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

namespace fs = std::filesystem;
using marvek::comms::CFSVLTDeviceNameDlg;
using marvek::comms::CFSVLTSettingsDlg;
using marvek::ui::DialogDriver;

// The fixture keeps the settings file inside the data root and the sync files beside it, so a test
// can replace either without touching the other. Settings, data root and open file are reached
// through free functions, which is why each test sets them up afresh and clears them afterwards.
class SyncSettingsTest : public marvek::testing::DialogTest {
 protected:
  // The folder must exist before Load writes AllSites.ini into it, and the data root is published
  // before the settings are read.
  void SetUp() override {
    storage = marvek::testing::MakeTempSubdir("sync-settings") / "Storage";
    dataRoot = storage / "Site Data";
    fs::create_directories(dataRoot);
    marvek::PublishDataRootFolder(CString::FromUtf8(dataRoot.string() + "/"));
    // Password and workgroup are left out on purpose of the cases below: the settings dialog's
    // first OK is refused for the missing password, and a workgroup typed there counts as the
    // first one configured.
    Load("[VLT]\r\nVLTOrganization=Site Works\r\nVLTUserName=alice\r\n");
  }
  void TearDown() override {
    CloseAllSitesFile();
    ResetAllSitesSettings();
    marvek::PublishDataRootFolder(CString());
  }
  // Closes the current settings file before rewriting it, then drops the loaded values so that
  // nothing from the earlier text survives. Tests may call it again midway to restart from other
  // contents. A failing ASSERT here ends this helper, not the test that called it.
  void Load(const std::string& text) {
    CloseAllSitesFile();
    marvek::testing::WriteFile(dataRoot / "AllSites.ini", text);
    ResetAllSitesSettings();
    ASSERT_TRUE(LoadAllSitesSettings(CString::FromUtf8((dataRoot / "AllSites.ini").string())));
  }
  // Both sync files live under the parent of the published data root: with the root at
  // Storage/Site Data, they are in Storage/CorvaneSync.
  fs::path Config() const { return storage / "CorvaneSync" / "SyncConfig.xml"; }
  // The tests fill this file with arbitrary text, since they look only at whether it is deleted or
  // kept.
  fs::path State() const { return storage / "CorvaneSync" / "VLTSync.xml"; }
  static void SetText(DialogDriver& d, int id, const char16_t* text) { ::SetWindowText(d.Control(id), text); }

  fs::path storage, dataRoot;
};

TEST_F(SyncSettingsTest, TheConfigurationFileIsXmlAndItsNameReadsBack) {
  ASSERT_TRUE(marvek::comms::WriteSyncConfig(u"Rover 1"));
  const std::string text = marvek::testing::ReadFile(Config());
  // The declaration is 21 characters and its CR LF two more, hence 23. Comparing the prefix also
  // shows that no byte order mark comes before it.
  EXPECT_EQ(text.substr(0, 23), "<?xml version=\"1.0\"?>\r\n");
  EXPECT_NE(text.find("\t\t\t<ID>3f1e0a52-6c9d-4e28-a1f3-5b07c4e6d2a9</ID>\r\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
  // The path goes through a shell, so it is quoted against spaces in the temporary folder's name.
  const std::string quoted = "'" + Config().string() + "'";
  const bool xmllint = fs::exists("/usr/bin/xmllint");
  MARVEK_REQUIRE_PEER(xmllint, "xmllint (libxml2-utils) is not installed");
  EXPECT_EQ(std::system(("/usr/bin/xmllint --noout " + quoted + " 2>/dev/null").c_str()), 0);
  // Python's sys.exit turns False into exit code 0 and True into 1, so 0 means the name matched. A
  // missing DeviceName element raises an exception, which also ends in a nonzero code.
  EXPECT_EQ(std::system(("/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as E; "
                         "sys.exit(E.parse(sys.argv[1]).getroot().find('DeviceName').text != 'Rover 1')\" " +
                         quoted)
                            .c_str()),
            0);
  CString name;
  EXPECT_TRUE(marvek::comms::ReadSyncConfigDeviceName(name));
  EXPECT_EQ(name, CString(u"Rover 1"));
  EXPECT_FALSE(marvek::comms::WriteSyncConfig(u"Other")) << "an existing file is never replaced";
  // The refused write must leave the first file byte for byte, not merely leave some file there.
  EXPECT_EQ(marvek::testing::ReadFile(Config()), text);

  struct Case {
    const char* content;
    bool found;
    const char16_t* name;
  };
  // The first row shows that the name is taken with its surrounding blanks. In the second, the
  // closing tag is on the next line, so no name is found, not even the part before the line break.
  for (const Case& c : {Case{"<DeviceName> Pad 2 </DeviceName>\r\n", true, u" Pad 2 "},
                        Case{"\t<DeviceName>Pad\r\n</DeviceName>\r\n", false, u""},
                        Case{"<DeviceConfig>\r\n</DeviceConfig>\r\n", false, u""}}) {
    marvek::testing::WriteFile(Config(), c.content);
    // Starting from a non-empty value shows that a file without a usable name clears the variable.
    // A missing file behaves differently, as the last check shows.
    CString read = u"before";
    EXPECT_EQ(marvek::comms::ReadSyncConfigDeviceName(read), c.found) << c.content;
    EXPECT_EQ(read, CString(c.name)) << c.content;
  }
  fs::remove(Config());
  CString kept = u"kept";
  EXPECT_FALSE(marvek::comms::ReadSyncConfigDeviceName(kept));
  EXPECT_EQ(kept, CString(u"kept")) << "a missing file leaves the name";
}

TEST_F(SyncSettingsTest, AFailedWriteLeavesNoFileAndTheNextOneWrites) {
  {
    // The inner block limits the injected fault: the first write call fails with a full disk, and
    // the normal file operations are back before the retry below. The fault object is declared
    // first so that it outlives the installer that refers to it.
    marvek::FaultInjectingFileOps faults;
    marvek::ScopedFileOps installed(faults);
    faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, false, 40);
    EXPECT_FALSE(marvek::comms::WriteSyncConfig(u"Rover 1"));
  }
  // A partial file would do lasting harm: since an existing configuration is not replaced, the
  // next write would be refused and the device would stay without a name.
  EXPECT_FALSE(fs::exists(Config()));
  // fs::is_empty throws for a missing path, so this also relies on the folder having been created
  // by the failed attempt.
  EXPECT_TRUE(fs::is_empty(Config().parent_path())) << "no temporary file left";
  EXPECT_TRUE(marvek::comms::WriteSyncConfig(u"Rover 1"));
  CString name;
  EXPECT_TRUE(marvek::comms::ReadSyncConfigDeviceName(name));
  EXPECT_EQ(name, CString(u"Rover 1"));
}

TEST_F(SyncSettingsTest, TheSettingsDialogsOkRules) {
  ASSERT_TRUE(marvek::comms::WriteSyncConfig(u"Rover 1"));
  CFSVLTSettingsDlg dialog;
  // Style and label are copied out by the first step because the controls exist only while the
  // dialog is open. The checks follow after it has closed.
  LONG passwordStyle = 0;
  CString label;
  // The steps are queued before RunDialog and played while it runs. Each of the first two OKs is
  // refused with a message box, answered by one IDOK, and the dialog stays open for the next step.
  driver.AnswerMessageBoxes({IDOK, IDOK})
      .Then([&](DialogDriver& d) {
        passwordStyle = ::GetWindowLong(d.Control(CFSVLTSettingsDlg::kPasswordEdit), GWL_STYLE);
        label = d.Text(CFSVLTSettingsDlg::kDeviceLabel);
        EXPECT_EQ(d.Text(CFSVLTSettingsDlg::kOrganisationEdit), CString(u"Site Works"));
        d.Press(VK_RETURN);  // no password: 63
      })
      .Then([&](DialogDriver& d) {
        SetText(d, CFSVLTSettingsDlg::kPasswordEdit, u"pw");
        SetText(d, CFSVLTSettingsDlg::kWorkgroupEdit, u"/a/b");
        d.Press(VK_RETURN);  // not one name: 5789
      })
      .Then([&](DialogDriver& d) {
        // Surrounding blanks are dropped, so this is stored as "Site Works 2". The plain workgroup
        // name below is stored with a leading slash, as "/Jobs".
        SetText(d, CFSVLTSettingsDlg::kOrganisationEdit, u"  Site Works 2 ");
        SetText(d, CFSVLTSettingsDlg::kWorkgroupEdit, u"Jobs");
        d.Press(VK_RETURN);
      });
  // The state file is put in place before the dialog runs, so that its absence afterwards can be
  // put down to the accepted change.
  marvek::testing::WriteFile(State(), "old state");
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_NE(passwordStyle & ES_PASSWORD, 0) << "the password is masked";
  EXPECT_EQ(label, LoadResString(120) + u"Rover 1");
  // ASSERT rather than EXPECT, because the next lines index into the list.
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(63));
  EXPECT_EQ(driver.messageBoxTexts()[1], LoadResString(5789));
  // The workgroup changed while none was configured: the state goes without a question.
  EXPECT_FALSE(fs::exists(State()));
  ZtRefPtr<ZtVLTSettings> stored = GetCloudSettings();
  EXPECT_EQ(stored->organization, CString(u"Site Works 2"));
  EXPECT_EQ(stored->workgroup, CString(u"/Jobs"));
  EXPECT_EQ(stored->GetDeviceName(), CString(u"Rover 1"));
  EXPECT_EQ(stored->password, CString(u"pw"));
  EXPECT_TRUE(stored->workgroupGiven);

  // Configured now: another change asks first, and No puts the old folder back.
  marvek::testing::WriteFile(State(), "kept state");
  CFSVLTSettingsDlg again;
  CString restored;
  // The single answer belongs to the question about the changed workgroup. After No the dialog is
  // still open with "/Jobs" in the field, so the second step has to close it with Escape.
  driver.AnswerMessageBoxes({IDNO})
      .Then([&](DialogDriver& d) {
        SetText(d, CFSVLTSettingsDlg::kWorkgroupEdit, u"Quarry");
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) {
        restored = d.Text(CFSVLTSettingsDlg::kWorkgroupEdit);
        d.Press(VK_ESCAPE);
      });
  EXPECT_EQ(RunDialog(again), IDCANCEL);
  EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(113));
  EXPECT_EQ(restored, CString(u"/Jobs"));
  // No must spare the state file as well as the folder: the state belongs to the workgroup still
  // in use.
  EXPECT_EQ(marvek::testing::ReadFile(State()), "kept state");

  // The edited settings over the shared server and port.
  ZtRefPtr<ZtVLTSettings> edited = again.GetSettings();
  // Even after Cancel the dialog hands out a full settings object, in which the server address and
  // port agree with the stored ones.
  EXPECT_EQ(edited->serverAddress, stored->serverAddress);
  EXPECT_EQ(edited->serverPort, stored->serverPort);
  EXPECT_EQ(edited->userName, CString(u"alice"));
}

// Without a device name, OK in the settings dialog leads on to the device-name dialog. If a
// configuration file without a name already exists, the typed name cannot be written, since
// existing files are not replaced. The user then gets message 65 and can only cancel.
TEST_F(SyncSettingsTest, ANewDeviceIsNamedAndAFileWithoutANameIsADeadEnd) {
  struct Case {
    const char* what;
    const char* existing;  // the configuration file before (null: none)
    int result;
    const char* storedName;
  };
  for (const Case& c : {Case{"no file: the name typed is written", nullptr, IDOK, "Rover 7"},
                        Case{"a file without the name: 65", "<DeviceConfig/>\r\n", IDCANCEL, ""}}) {
    SCOPED_TRACE(c.what);
    // Reloading for each case keeps the name stored by the first one from reaching the second,
    // where an empty name is expected.
    Load("[VLT]\r\nVLTOrganization=Site Works\r\nVLTUserName=alice\r\nVLTPassword=x\r\n");
    // Removing an absent file just returns false, so this works whether or not an earlier case
    // left one.
    fs::remove(Config());
    if (c.existing) marvek::testing::WriteFile(Config(), c.existing);
    marvek::testing::WriteFile(State(), "state");
    CFSVLTSettingsDlg dialog;
    driver.AnswerMessageBoxes({IDOK})
        .Then([&](DialogDriver& d) {
          SetText(d, CFSVLTSettingsDlg::kPasswordEdit, u"pw");
          d.Press(VK_RETURN);
        })
        .Then([&](DialogDriver& d) {  // the device-name dialog
          SetText(d, CFSVLTDeviceNameDlg::kNameEdit, u"  Rover 7  ");
          d.Press(VK_RETURN);
        });
    // In the dead end the settings dialog is still open after message 65, so an extra step must
    // close it. In the other case it has already closed with IDOK.
    if (c.result == IDCANCEL) driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), c.result);
    EXPECT_FALSE(fs::exists(State())) << "a device named anew starts afresh";
    EXPECT_EQ(GetCloudSettings()->GetDeviceName().ToUtf8(), c.storedName);
    if (c.result == IDOK) {
      CString name;
      ASSERT_TRUE(marvek::comms::ReadSyncConfigDeviceName(name));
      EXPECT_EQ(name, CString(u"Rover 7"));
    } else {
      EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(65));
      // The nameless file must come through unchanged, although a new name was typed.
      EXPECT_EQ(marvek::testing::ReadFile(Config()), c.existing);
    }
  }
}

// The inputs probe both sides of the length limit: 201 characters are refused and exactly 200
// accepted. Between them come a name of blanks only and one with a slash, each with its own
// message and the dialog left open.
TEST_F(SyncSettingsTest, TheDeviceNameDialogRefusesWhatCannotNameTheDevice) {
  CFSVLTDeviceNameDlg dialog;
  CString proposed;
  driver.AnswerMessageBoxes({IDOK, IDOK, IDOK})
      .Then([&](DialogDriver& d) {
        // The proposal has to be read before the next line overwrites it.
        proposed = d.Text(CFSVLTDeviceNameDlg::kNameEdit);
        SetText(d, CFSVLTDeviceNameDlg::kNameEdit, std::u16string(201, u'n').c_str());
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) {
        SetText(d, CFSVLTDeviceNameDlg::kNameEdit, u"   ");
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) {
        SetText(d, CFSVLTDeviceNameDlg::kNameEdit, u"a/b");
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) {
        SetText(d, CFSVLTDeviceNameDlg::kNameEdit, std::u16string(200, u'n').c_str());
        d.Press(VK_RETURN);
      });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(proposed, CFSVLTDeviceNameDlg::DefaultName());
  EXPECT_LE(proposed.GetLength(), 200);
  ASSERT_EQ(driver.messageBoxTexts().size(), 3u);
  CString tooLong;
  // The limit is passed to the message as text, so this expectation must change together with the
  // dialog's limit.
  tooLong.FormatMessage(15498u, CString(u"200"));
  EXPECT_EQ(driver.messageBoxTexts()[0], tooLong);
  EXPECT_EQ(driver.messageBoxTexts()[1], LoadResString(62));
  EXPECT_EQ(driver.messageBoxTexts()[2], LoadResString(5789));
  EXPECT_EQ(dialog.m_name.GetLength(), 200);
}

TEST_F(SyncSettingsTest, SettingsDialogScreenshots) {
  marvek::ui::SetTestFontMode(false);  // the pictures are for people
  // Without the environment variable the pictures go to the temporary folder, so the test runs the
  // same way on any machine.
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const fs::path folder = dir ? fs::path(dir) : marvek::testing::TempDir();
  // With a named device on file, the settings picture shows a filled device label.
  ASSERT_TRUE(marvek::comms::WriteSyncConfig(u"Rover 1"));
  CFSVLTSettingsDlg settings;
  driver.Then([&](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(folder / "cloud-settings.png"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(settings), IDCANCEL);
  CFSVLTDeviceNameDlg naming;
  naming.m_name = u"Rover 1";
  driver.Then([&](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(folder / "cloud-device-name.png"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(naming), IDCANCEL);
  // The progress of a run's transfers.
  marvek::comms::CFSVLTSyncCancelDlg progress;
  ASSERT_TRUE(progress.CreateById(13000, 15527, true, 0, 100));
  ::SendMessage(progress.GetSafeHwnd(), marvek::comms::kMsgSyncRange, 0, 5);
  // Position 2 in a range of 5 puts the bar at 40 percent. Ownership passes with the message:
  // release() gives up the pointer and the window frees the record.
  auto record = std::make_unique<marvek::comms::SYNC_PROGRESS>(marvek::comms::SYNC_PROGRESS{6, 2, 2, 5, u"plan.dxf"});
  ::SendMessage(progress.GetSafeHwnd(), marvek::comms::kMsgSyncProgress, 0, reinterpret_cast<LPARAM>(record.release()));
  // Lets the window paint before the screen is captured.
  progress.PumpWaitingMessages();
  EXPECT_TRUE(marvek::ui::SaveScreenPng(folder / "cloud-sync-progress.png"));
  progress.DestroyWindow();
  // The font mode outlasts this test, so it is put back for the ones that follow.
  marvek::ui::SetTestFontMode(true);
}

// ---- the workers and the progress dialog ---------------------------------------------------------

using marvek::comms::CFSVLTSyncCancelDlg;
using marvek::comms::SYNC_PROGRESS;

TEST_F(SyncSettingsTest, ProgressTextsByCode) {
  struct Case {
    int code;
    unsigned heading;
    CString detail;
  };
  // Builds the expected text from the same resources the code uses, so rewording a string does not
  // break the test, while a changed resource number or argument order does.
  auto format = [](unsigned id, auto... args) {
    CString text;
    text.FormatMessage(id, args...);
    return text;
  };
  // The same record is used for each code, so the rows show which fields a text takes and in what
  // order: code 6 takes 2, 5 and the name, code 10 the name first. A heading of 0 stands for a
  // code that has no texts.
  const Case cases[] = {
      {2, 58, LoadResString(7416)},
      {3, 7417, format(7418u, CString(u"Quarry"))},
      {4, 7417, format(7419u, CString(u"Quarry"))},
      {5, 7420, LoadResString(7421)},
      {6, 60, format(15522u, CString(u"2"), CString(u"5"), CString(u"Quarry"))},
      {7, 60, format(15523u, CString(u"2"), CString(u"5"), CString(u"Quarry"))},
      {8, 60, format(42531u, CString(u"2"), CString(u"5"), CString(u"Quarry"))},
      {9, 55, LoadResString(15526)},
      {10, 7422, format(59u, CString(u"Quarry"), CString(u"2"), CString(u"5"))},
      {11, 15516, LoadResString(15517)},
      {12, 15518, LoadResString(15519)},
      {13, 7417, LoadResString(15515)},
      {14, 60, LoadResString(42530)},
      {15, 106, LoadResString(107)},
      {0, 0, CString()},
      {1, 0, CString()},
      {16, 0, CString()},
  };
  for (const Case& c : cases) {
    SYNC_PROGRESS record{c.code, 0, 2, 5, u"Quarry"};
    CString heading, detail;
    marvek::comms::GetSyncProgressTexts(record, heading, detail);
    EXPECT_EQ(heading, c.heading ? LoadResString(c.heading) : CString()) << c.code;
    EXPECT_EQ(detail, c.detail) << c.code;
    // If a string resource were missing, the expected and the actual text would both be empty and
    // still compare equal. This check catches that.
    EXPECT_FALSE(detail.IsEmpty() && c.heading) << c.code;
  }
  // With an empty text, code 4 switches to a fixed string instead of formatting 7419 around
  // nothing.
  SYNC_PROGRESS reading{4, 0, 0, 0, CString()};
  CString heading, detail;
  marvek::comms::GetSyncProgressTexts(reading, heading, detail);
  EXPECT_EQ(detail, LoadResString(105)) << "code 4 without a text";
}

TEST_F(SyncSettingsTest, TheProgressDialogFollowsTheEnginesMessages) {
  CFSVLTSyncCancelDlg dialog;
  ASSERT_TRUE(dialog.CreateById(13000, 15527, true, 0, 100));
  const HWND window = dialog.GetSafeHwnd();
  ::SendMessage(window, marvek::comms::kMsgSyncRange, 0, 4);
  // SendMessage returns after the window has handled the message, so the percentage can be read at
  // once. With a range of 4, position 1 gives 25 and position 3 gives 75.
  for (int position = 1; position <= 4; ++position) {
    auto record = std::make_unique<SYNC_PROGRESS>(SYNC_PROGRESS{6, position, position, 4, u"f.dxf"});
    ::SendMessage(window, marvek::comms::kMsgSyncProgress, 0, reinterpret_cast<LPARAM>(record.release()));
    EXPECT_EQ(dialog.GetLastPercent(), position * 25);
  }
  EXPECT_EQ(dialog.Heading(), LoadResString(60));
  // A code without texts clears both and still moves the bar.
  ::SendMessage(window, marvek::comms::kMsgSyncRange, 0, 100);
  // The range is now 100, so position 30 reads directly as 30 percent.
  auto unknown = std::make_unique<SYNC_PROGRESS>(SYNC_PROGRESS{16, 30, 0, 0, u"x"});
  ::SendMessage(window, marvek::comms::kMsgSyncProgress, 0, reinterpret_cast<LPARAM>(unknown.release()));
  EXPECT_EQ(dialog.Heading(), CString());
  EXPECT_EQ(dialog.GetMessageText(), CString());
  EXPECT_EQ(dialog.GetLastPercent(), 30);
  // The position message moves the bar too, here with a code of -1 and no text.
  auto position = std::make_unique<SYNC_PROGRESS>(SYNC_PROGRESS{-1, 70, 0, 0, CString()});
  ::SendMessage(window, marvek::comms::kMsgSyncPosition, 0, reinterpret_cast<LPARAM>(position.release()));
  EXPECT_EQ(dialog.GetLastPercent(), 70);
  dialog.DestroyWindow();
}

// Adds what a worker run needs: a cancel event and a private copy of the settings, which a run may
// change without altering the shared ones.
class SyncWorkerTest : public SyncSettingsTest {
 protected:
  void SetUp() override {
    SyncSettingsTest::SetUp();
    // A manual-reset event, initially unsignalled. Once set it stays set for all waiters, so a
    // test that reuses it must reset it.
    cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Copied after the base SetUp, which loads the settings this takes.
    runSettings = *GetCloudSettings();
  }
  void TearDown() override {
    CloseHandle(cancel);
    SyncSettingsTest::TearDown();
  }
  // The context points at the fixture's settings and event, so it must not outlive the test. The
  // progress window is not set here; a test calling RunSyncWorker directly fills it in.
  SYNC_RUN_CONTEXT Context() { return SYNC_RUN_CONTEXT(nullptr, &runSettings, nullptr, cancel, nullptr, CString(), nullptr); }

  HANDLE cancel = nullptr;
  ZtVLTSettings runSettings;
};

TEST_F(SyncWorkerTest, AWorkerEndingAtOnceLeavesTheCyclingValue) {
  clock.SetAdvanceOnUiThreadWaits(false);  // the worker ends before the clock reaches a second
  for (bool cycle : {true, false}) {
    // The function returns a reference to a value that outlives the dialogs, so it is set again
    // for each round. With cycling on, 40 must survive a worker too short for a tick; with it off,
    // the run leaves 0.
    marvek::comms::SyncCyclingValue() = 40;
    CFSVLTSyncCancelDlg dialog;
    ASSERT_TRUE(dialog.CreateById(13000, 15527, true, 0, 100));
    dialog.m_cycle = cycle;
    SYNC_RUN_CONTEXT context = Context();
    context.progressWindow = dialog.GetSafeHwnd();
    const int exitCode = marvek::comms::RunSyncWorker(
        [](SYNC_RUN_CONTEXT& c) {
          // Posted, not sent: the record may still be in the queue when the worker returns.
          // RunSyncWorker has to handle it before returning, or the bar would not show 55 percent
          // below.
          auto record = std::make_unique<SYNC_PROGRESS>(SYNC_PROGRESS{12, 55, 0, 0, CString()});
          marvek::comms::PostSyncProgress(c.progressWindow, marvek::comms::kMsgSyncProgress, std::move(record));
          return 0;
        },
        dialog, context, cancel);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(marvek::comms::SyncCyclingValue(), cycle ? 40 : 0);
    EXPECT_EQ(dialog.GetLastPercent(), 55) << "the last posts are handled before the return";
    dialog.DestroyWindow();
  }
}

// Status 1001 with a nonzero exit code counts as a refused log-in: a message, then the settings
// dialog. OK there starts another run, here as bob; Escape after the second refusal ends the step
// with false.
TEST_F(SyncWorkerTest, ARefusedLogInOpensTheSettingsAndTriesAgain) {
  int runs = 0;
  std::vector<CString> userNames;
  // Counts the runs and notes the user name each one was given. It refuses each time, so the loop
  // ends only when the dialog is cancelled.
  const auto refused = [&](SYNC_RUN_CONTEXT& c) {
    ++runs;
    userNames.push_back(c.settings->userName);
    c.status = 1001;
    return 1;
  };
  driver.AnswerMessageBoxes({IDOK, IDOK})
      .Then([&](DialogDriver& d) {  // the settings dialog, the first time
        SetText(d, CFSVLTSettingsDlg::kUserNameEdit, u"bob");
        SetText(d, CFSVLTSettingsDlg::kPasswordEdit, u"pw");
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) { d.Press(VK_ESCAPE); });  // and the second
  // Without a named device, OK in the settings dialog would open the device-name dialog, and the
  // queued Escape would land there instead.
  ASSERT_TRUE(marvek::comms::WriteSyncConfig(u"Rover 1"));
  CFSVLTSyncCancelDlg dialog;
  SYNC_RUN_CONTEXT context = Context();
  EXPECT_FALSE(marvek::comms::RunSyncStep(cancel, context, refused, runSettings, dialog));
  dialog.DestroyWindow();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(userNames, (std::vector<CString>{u"alice", u"bob"})) << "the second run has the dialog's settings";
  EXPECT_TRUE(IsAllSitesSettingsOpen()) << "the settings file is left open as the step found it";
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(42533));
  // Shows that no queued step was left over, so both settings dialogs did open.
  EXPECT_TRUE(driver.finished());
}

TEST_F(SyncWorkerTest, CancelsFailuresAndSuccess) {
  clock.SetAdvanceOnUiThreadWaits(true);
  struct Case {
    const char* what;
    bool cancelFirst;
    int status, exitCode;
    bool result;
    std::vector<unsigned> boxes;
  };
  // The first row has the same status and exit code as a refused log-in, but after a cancel it
  // brings neither message nor dialog. The second shows that exit code 0 wins over the cancel. Of
  // the plain failures, only the one with status -1 brings a message, 108.
  const Case cases[] = {
      {"cancelled, then failed with a refused log-in", true, 1001, 1, false, {}},
      {"cancelled, but it succeeded", true, 1, 0, true, {}},
      {"failed without a status", false, -1, 1, false, {108}},
      {"failed with another status", false, 1, 1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case may have left the event signalled, which would make the next run look
    // cancelled from the start.
    ResetEvent(cancel);
    // The driver's list of texts grows through the whole test, so each case looks only at the
    // entries added after this point.
    const std::size_t boxesBefore = driver.messageBoxTexts().size();
    if (!c.boxes.empty()) driver.AnswerMessageBoxes({IDOK});
    const auto proc = [&](SYNC_RUN_CONTEXT& context) {
      if (c.cancelFirst) {
        // The operator's Cancel, then the engine's reaction to the event.
        ::PostMessage(context.progressWindow, WM_COMMAND, IDCANCEL, 0);
        // The worker goes on once the dialog has turned the posted Cancel into the event. There is
        // no timeout, so a Cancel that does not set the event shows up as a hang.
        WaitForSingleObject(context.event, INFINITE);
      }
      context.status = c.status;
      return c.exitCode;
    };
    CFSVLTSyncCancelDlg dialog;
    SYNC_RUN_CONTEXT context = Context();
    EXPECT_EQ(marvek::comms::RunSyncStep(cancel, context, proc, runSettings, dialog), c.result);
    dialog.DestroyWindow();
    std::vector<unsigned> boxes;
    // Texts other than 108 are recorded as 0, so an unexpected message box makes the comparison
    // fail instead of being passed over.
    for (std::size_t i = boxesBefore; i < driver.messageBoxTexts().size(); ++i)
      boxes.push_back(driver.messageBoxTexts()[i] == LoadResString(108) ? 108u : 0u);
    EXPECT_EQ(boxes, c.boxes);
  }
}

}  // namespace
