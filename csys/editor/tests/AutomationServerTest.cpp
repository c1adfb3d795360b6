// The built KartdbEdit as the local automation server of the editor's class, driven across
// processes as the selection server drives it: EditFile and EditFileAndWait start it with
// "/Automation", which opens the file in its window (its input script starting then); closing
// the window ends the caller's wait; a second caller meets the running edit and its unsaved
// changes stay; a killed editor releases the wait; a client that lets go or dies leaves the editor
// to end. No editor process is left after a test.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "csys/database/AppManager.h"
#include "csys/database/KartdbAutomation.h"
#include "csys/editor/program/EditorAutomation.h"
#include "csys/editor/program/KartdbApp.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/com/Activation.h"
#include "platform/core/Sync.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::MakeTempSubdir;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;

constexpr const char16_t* kMutexName = u"kartdb-automation-server-test";

bool Running(pid_t pid) { return ::kill(pid, 0) == 0; }

// Real time, for another process to get somewhere: true once `done` holds, false after 60 s.
template <typename Condition>
bool Eventually(Condition done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// The editor's class registered as its interactive start registers it, its program a wrapper
// that starts KartdbEdit headless with the test's script and notes each process started.
class AutomationServerTest : public ::testing::Test {
 protected:
  AutomationServerTest()
      : folder(MakeTempSubdir("kartdb-automation")), bin(fs::path(MARVEK_KARTDB_EDIT).parent_path()) {
    kartdb_editor_test::RegisterComponent();
    // The editors read the program's settings: their windows open full screen, where the scripts tap.
    kartdb_editor_test::ForgetFrameLayout();
    shots = marvek::testing::BinaryDir() / "kartdb-automation-screenshots";
    fs::create_directories(shots);
    fs::create_directories(folder / "geodata");
    wrapper = WriteFile(folder / "editor.sh",
                        "#!/bin/sh\n"
                        "echo $$ >> " + Quote(folder / "pids") + "\n"
                        "cd " + Quote(bin) + " || exit 9\n" +
                        "exec " + Quote(MARVEK_KARTDB_EDIT) + " \"$@\" --headless --script " + Quote(folder / "script.txt") +
                             " --screenshots " + Quote(shots) + " >> " + Quote(folder / "log") + " 2>&1\n");
    ::chmod(wrapper.c_str(), 0700);
    EXPECT_TRUE(kartdb_editor::RegisterEditorClass(CString(marvek::Utf8ToUtf16(wrapper.string()).c_str())));
    // A resource directory of its own: the window opens on its lists, not on the options.
    GetAppManager().SetResourceDirectory(CString(marvek::Utf8ToUtf16((folder / "geodata").string()).c_str()));
    database = folder / "edited.cst";
    fs::copy_file(bin / "template.cst", database);
    path = marvek::Utf8ToUtf16(database.string());
  }
  ~AutomationServerTest() override {
    for (pid_t pid : Editors()) {
      EXPECT_TRUE(Eventually([pid] { return !Running(pid); })) << "the editor " << pid << " still runs";
      if (Running(pid)) ::kill(pid, SIGKILL);
    }
    kartdb_editor_test::ForgetFrameLayout();  // the editors kept theirs
    const std::string log = ReadFile(folder / "log");
    EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
    if (HasFailure()) std::fprintf(stderr, "editor's output:\n%s\n", log.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID\\{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}");
    for (const char16_t* key : {u"Corvane.KARTDB.1", u"Corvane.KARTDBEditor", u"Corvane.KARTDBEditor.2"})
      RegDeleteTreeW(HKEY_CLASSES_ROOT, key);
    if (mutex) CloseHandle(mutex);
  }

  void Script(const std::string& text) { WriteFile(folder / "script.txt", text); }
  std::vector<pid_t> Editors() const {
    std::vector<pid_t> pids;
    std::istringstream in(ReadFile(folder / "pids"));
    for (pid_t pid = 0; in >> pid;) pids.push_back(pid);
    return pids;
  }
  // The editor's input script has come to its "signal WORD" step.
  bool Signalled(const std::string& word) {
    return Eventually([&] { return ReadFile(folder / "log").find("signal " + word + "\n") != std::string::npos; });
  }
  // The selection server's side: a document object of its own asks the editor.
  static HRESULT EditFile(const std::u16string& file) {
    auto* client = new CKARTDBDocAutomation;
    HRESULT hr = S_OK;
    try {
      hr = client->EditFile(file.c_str());
    } catch (const marvek::com::DispatchException& failure) {
      hr = failure.scode;
    }
    client->Release();
    return hr;
  }
  static HRESULT EditFileAndWait(const std::u16string& file, const char16_t* mutexName = kMutexName) {
    auto* client = new CKARTDBDocAutomation;
    HRESULT hr = S_OK;
    try {
      hr = client->EditFileAndWait(file.c_str(), mutexName, u"Field program");
    } catch (const marvek::com::DispatchException& failure) {
      hr = failure.scode;
    }
    client->Release();
    return hr;
  }
  void MakeMutex() {
    mutex = CreateMutexW(nullptr, FALSE, kMutexName);  // the caller's, not owned
    ASSERT_NE(mutex, nullptr);
  }

  fs::path folder, bin, shots, wrapper, database;
  std::u16string path;
  HANDLE mutex = nullptr;
};

TEST_F(AutomationServerTest, EditFileAndWaitOpensTheFileInTheEditorsWindowAndWaitsUntilItCloses) {
  MakeMutex();
  Script("screenshot automation-edit\n"
         "tap 18 30\n"  // the File menu: its Exit returns to the caller
         "screenshot automation-exit-item\n"
         "key ESC\n"
         "signal shown\n"
         "tap 973 721\n");  // Close
  EXPECT_EQ(EditFileAndWait(path), static_cast<HRESULT>(WAIT_OBJECT_0));
  ASSERT_EQ(Editors().size(), 1u);
  for (const char* name : {"automation-edit", "automation-exit-item"})
    EXPECT_TRUE(fs::exists(shots / (std::string(name) + ".png"))) << name;
  EXPECT_EQ(ReadFile(database), ReadFile(bin / "template.cst")) << "nothing changed, nothing saved";
}

TEST_F(AutomationServerTest, ASecondCallerMeetsTheRunningEditWhoseUnsavedChangesStay) {
  MakeMutex();
  const fs::path cue = folder / "go";
  Script("tap 242 721\n"  // Duplicate the first ellipsoid
         "text Automation copy\n"
         "key ENTER\n"
         "signal changed\n"
         "await " + cue.string() + "\n"
         "screenshot automation-second-caller\n"
         "tap 973 721\n"  // Exit: the change is saved
         "key ENTER\n");
  std::future<HRESULT> first = std::async(std::launch::async, [this] { return EditFileAndWait(path); });
  ASSERT_TRUE(Signalled("changed"));
  const fs::path other = folder / "other.cst";
  fs::copy_file(bin / "template.cst", other);
  const std::u16string otherPath = marvek::Utf8ToUtf16(other.string());
  HANDLE otherMutex = CreateMutexW(nullptr, FALSE, u"kartdb-automation-second");
  EXPECT_EQ(EditFileAndWait(otherPath, u"kartdb-automation-second"), STG_E_INUSE);
  EXPECT_EQ(EditFile(otherPath), S_OK) << "the selection server's EditFile answers 0 whatever the editor says";
  CloseHandle(otherMutex);
  WriteFile(cue, "");
  EXPECT_EQ(first.get(), static_cast<HRESULT>(WAIT_OBJECT_0));
  EXPECT_EQ(Editors().size(), 1u) << "one editor served both";
  EXPECT_NE(ReadFile(database), ReadFile(bin / "template.cst")) << "the first edit's change was kept and saved";
  EXPECT_EQ(ReadFile(other), ReadFile(bin / "template.cst"));
}

TEST_F(AutomationServerTest, AKilledEditorReleasesTheWait) {
  MakeMutex();
  Script("signal shown\n"
         "await " + (folder / "never").string() + "\n");
  std::future<HRESULT> waiting = std::async(std::launch::async, [this] { return EditFileAndWait(path); });
  ASSERT_TRUE(Signalled("shown"));
  ASSERT_EQ(Editors().size(), 1u);
  ::kill(Editors()[0], SIGKILL);
  EXPECT_EQ(waiting.get(), static_cast<HRESULT>(WAIT_ABANDONED_0));
}

TEST_F(AutomationServerTest, EditFileReturnsAtOnceAndTheEditorEndsWhenItsWindowCloses) {
  Script("signal shown\n"
         "tap 973 721\n");
  EXPECT_EQ(EditFile(path), S_OK);
  ASSERT_EQ(Editors().size(), 1u);
  EXPECT_TRUE(Signalled("shown"));
}

TEST_F(AutomationServerTest, AClientThatDiesHoldingTheEditorLeavesItToEnd) {
  Script("");
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t client = ::fork();
  ASSERT_GE(client, 0);
  if (client == 0) {
    ::close(pipeFds[0]);
    IDispatch* object = nullptr;
    const char made = CoCreateInstance(CEditorAutomation::kClsid, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                                       reinterpret_cast<void**>(&object)) == S_OK;
    (void)!::write(pipeFds[1], &made, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reaper{client};
  char made = 0;
  ASSERT_EQ(::read(pipeFds[0], &made, 1), 1);
  ::close(pipeFds[0]);
  EXPECT_EQ(made, 1);
  ASSERT_EQ(Editors().size(), 1u);
  EXPECT_TRUE(Running(Editors()[0])) << "it serves the client";
  // The client dies holding the object: the editor lets it go and ends (the fixture sees it end).
}

}  // namespace
