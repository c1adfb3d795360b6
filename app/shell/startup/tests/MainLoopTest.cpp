// The main loop, the operator and the exit, headless with the program's dialogs driven by a
// dialog driver: the exit sequence and the releases after it in order, the power-off exits, the
// operator list read from another ".lst" file and written only when changed, a rename that only
// changes letter case, and a change to a basic mode.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/services/tests/ShellTestDoubles.h"
#include "app/shell/startup/Startup.h"
#include "app/shell/startup/StartupLog.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace marvek::shell::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

using Calls = std::vector<std::string>;

class RecordingDetector : public AutoDetector {
 public:
  RecordingDetector(Calls& calls, std::string name) : m_calls(calls), m_name(std::move(name)) {}
  void Pause() override {}
  void Resume() override {}
  void WaitUntilIdle() override {}
  void Stop() override { m_calls.push_back("stop " + m_name + " detector"); }

 private:
  Calls& m_calls;
  std::string m_name;
};

// The instruments as a test sets them up, recording what the shell asks them to do.
class RecordingHooks : public ShellHooks {
 public:
  explicit RecordingHooks(Calls& calls) : m_calls(calls) {}
  AutoDetector* GpsDetector() override { return &m_gps; }
  AutoDetector* TsDetector() override { return &m_ts; }
  bool HasTsConnection() override { return tsConnected; }
  bool TsIsNerixInstrument() override { return false; }
  void TsPowerOffInstrument(int option) override {
    m_calls.push_back("power off total station " + std::to_string(option));
  }
  void TsCloseConnection() override { m_calls.push_back("close total station"); }
  void TsForgetConnection() override {
    m_calls.push_back("forget total station");
    tsConnected = false;
  }
  void DisconnectGpsReceiver(bool powerOff) override {
    m_calls.push_back(powerOff ? "disconnect receiver, power off" : "disconnect receiver");
  }
  void SetMeasurementMode(int mode) override { m_calls.push_back("measuring mode " + std::to_string(mode)); }
  bool GpsRoverFlag() override { return roverFlag; }
  bool IsGpsReceiverConnected() override { return receiverConnected; }
  bool GetCurrentGpsPosition(double& latitude, double& longitude, double& height, double& sigmaNorth,
                             double& sigmaEast, double& sigmaUp) override {
    if (!receiverConnected) return false;
    latitude = 0.9, longitude = 0.2, height = 100.0, sigmaNorth = 0.01, sigmaEast = 0.02, sigmaUp = 0.03;
    return true;
  }

  bool tsConnected = false;
  bool receiverConnected = false;
  bool roverFlag = false;

 private:
  Calls& m_calls;
  RecordingDetector m_gps{m_calls, "GNSS"};
  RecordingDetector m_ts{m_calls, "total-station"};
};

class RecordingServices : public StartupServices {
 public:
  explicit RecordingServices(Calls& calls) : m_calls(calls) {}
  void StopPositionLogger() override { m_calls.push_back("stop position logger"); }
  void ReleaseTotalStationLibraries() override { m_calls.push_back("release total-station libraries"); }
  void FreeGnssConnectionState() override { m_calls.push_back("free GNSS state"); }
  void DestroyExtensionModules() override {
    m_calls.push_back("destroy extension modules");
    StartupServices::DestroyExtensionModules();
  }
  void CloseSerialPositionOutput() override { m_calls.push_back("close serial position output"); }
  void FreeMapResources() override { m_calls.push_back("free map resources"); }
  void FreeDxfHeaps() override { m_calls.push_back("free DXF heaps"); }
  void UnloadCloudlink() override { m_calls.push_back("unload Cloudlink"); }
  // With a basic-mode screen of its own, the screen ends the program at once.
  bool RunBasicModeScreen(bool& exit) override {
    if (!basicModeScreen) return StartupServices::RunBasicModeScreen(exit);
    m_calls.push_back("basic-mode screen");
    CurrentProgram()->ExitProgram(false, 0);
    exit = true;
    return true;
  }

  bool basicModeScreen = false;

 private:
  Calls& m_calls;
};

// `wanted` appears in `calls` in its order, other calls between allowed.
::testing::AssertionResult InOrder(const Calls& calls, const Calls& wanted) {
  std::size_t next = 0;
  for (const std::string& call : calls)
    if (next < wanted.size() && call == wanted[next]) ++next;
  if (next == wanted.size()) return ::testing::AssertionSuccess();
  std::string all;
  for (const std::string& call : calls) all += "\n  " + call;
  return ::testing::AssertionFailure() << "\"" << wanted[next] << "\" missing in order among:" << all;
}

int CountLines(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

CString Native(const fs::path& path) { return CString::FromUtf8(path.string()); }

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The items of the numbered menu open now.
int CountMenuItems(ui::DialogDriver& d) {
  auto* menu = dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandle(d.Dialog()));
  return menu ? static_cast<int>(menu->Items().size()) : -1;
}

constexpr int kOperatorName = 1103;
constexpr int kFirstModeButton = 1033;

class MainLoopTest : public marvek::testing::DialogTest {
 protected:
  MainLoopTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ClearStartupLog();
    ResetAllSitesSettings();
    options.programPath = fs::path(MARVEK_PROGRAM);
    root = temp / "Data" / "Marvek Data";
    fs::create_directories(root);
    std::ofstream(root / "AllSites.ini", std::ios::binary) << "[Units]\r\nDefaultDistance=0\r\n";
    WriteProfileDataRoot(Native(root) + u"/");
  }
  ~MainLoopTest() override { ResetAllSitesSettings(); }

  // The operator dialog answered with a name and, unless -1, a mode.
  void Operator(const char16_t* name, int mode = -1) {
    driver.Then([name, mode](ui::DialogDriver& d) {
      ::SetWindowText(d.Control(kOperatorName), name);
      if (mode >= 0) d.Tap(kFirstModeButton + mode);
      d.Press(VK_RETURN);
    });
  }
  void Press(UINT key) {
    driver.Then([key](ui::DialogDriver& d) { d.Press(key); });
  }
  // Runs the program from start-up to its end.
  bool Run() {
    CFSProgram program(services, options);
    const bool ran = program.InitInstance();
    EXPECT_FALSE(program.Frame() && program.Frame()->m_hWnd) << "the exit sequence closes the main window";
    program.ExitInstance();
    for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
    EXPECT_TRUE(driver.finished());
    return ran;
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const CString& text : driver.messageBoxTexts()) texts.push_back(text.ToUtf8());
    return texts;
  }

  marvek::shell::testing::ScopedDataRoot dataRoot;
  const fs::path temp = marvek::testing::MakeTempSubdir("main-loop");
  fs::path root;
  Calls calls;
  RecordingHooks hooks{calls};
  ScopedShellHooks installHooks{hooks};
  RecordingServices services{calls};
  StartupOptions options;
};

TEST_F(MainLoopTest, ExitRunsTheExitSequenceThenTheReleasesInOrder) {
  // No "Operators.lst": the list comes from crew.lst. Ann keeps her mode, so the list is not
  // changed and nothing is written.
  std::ofstream(root / "crew.lst", std::ios::binary) << "Ann;2\r\nBob;0\r\n";
  int listed = -1;
  driver.AnswerMessageBoxes({IDOK});  // the total-station library
  driver.Then([&](ui::DialogDriver& d) {
    listed = static_cast<int>(::SendMessage(d.Control(kOperatorName), CB_GETCOUNT, 0, 0));
    ::SetWindowText(d.Control(kOperatorName), u"Ann");
    d.Press(VK_RETURN);
  });
  Press(VK_ESCAPE);  // the main menu: the shut-down menu
  Press('2');        // exit without powering anything off
  EXPECT_TRUE(Run());
  EXPECT_EQ(listed, 2);
  EXPECT_THAT(calls, ElementsAre("stop GNSS detector", "stop total-station detector", "disconnect receiver",
                                 "release total-station libraries",
                                 // ExitInstance: the detectors stopped again, whatever ended the loop
                                 "stop GNSS detector", "stop total-station detector", "disconnect receiver",
                                 "release total-station libraries", "free GNSS state",
                                 "destroy extension modules", "close serial position output", "free map resources",
                                 "free DXF heaps", "unload Cloudlink"));
  EXPECT_FALSE(fs::exists(root / "Operators.lst"));
  EXPECT_THAT(Read(root / "AllSites.ini"), HasSubstr("DidAppShutDownProperly=1"));
  EXPECT_EQ(CString(gAllSites.Operator.Name), u"Ann");
}

TEST_F(MainLoopTest, AChangedListIsWrittenToOperatorsLst) {
  std::ofstream(root / "crew.lst", std::ios::binary) << "Ann;2\r\nBob;0\r\n";
  driver.AnswerMessageBoxes({IDOK});
  Operator(u"Bob", 2);  // Bob in the standard mode now
  Press(VK_ESCAPE);
  Press('2');
  EXPECT_TRUE(Run());
  EXPECT_EQ(Read(root / "Operators.lst"), "Ann;2\r\nBob;2\r\n");
  EXPECT_EQ(Read(root / "crew.lst"), "Ann;2\r\nBob;0\r\n");
}

TEST_F(MainLoopTest, PowerOffExitsAreOfferedForWhatIsConnected) {
  {  // a total station: items 3 and 4; the fourth powers it off with option 1
    hooks.tsConnected = true;
    driver.AnswerMessageBoxes({IDOK});
    Operator(u"Ann");
    Press(VK_ESCAPE);
    int items = 0;
    driver.Then([&](ui::DialogDriver& d) {
      items = CountMenuItems(d);
      d.Press('4');
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(items, 4);
    EXPECT_TRUE(InOrder(calls, {"power off total station 1", "close total station", "stop GNSS detector",
                                "disconnect receiver"}));
  }
  calls.clear();
  {  // a receiver with a position and no total station: item 5 in third place; the seeded
     // correction service keeps the position
    hooks.tsConnected = false;
    hooks.receiverConnected = true;
    hooks.roverFlag = true;
    driver.AnswerMessageBoxes({IDOK, IDOK});  // the total-station library; 6588
    Operator(u"Ann");
    Press(VK_ESCAPE);
    int items = 0;
    driver.Then([&](ui::DialogDriver& d) {
      items = CountMenuItems(d);
      d.Press('3');
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(items, 3);
    EXPECT_EQ(Boxes().back(), LoadResString(6588).ToUtf8());
    EXPECT_THAT(calls, Contains("disconnect receiver, power off"));
    EXPECT_THAT(calls, Not(Contains("close total station")));
  }
}

TEST_F(MainLoopTest, ACaseOnlyRenameIsNoChangeAndABasicModeDropsTheTotalStation) {
  std::ofstream(root / "AllSites.ini", std::ios::binary)
      << "[General]\r\nLastUsedDeviceType=1\r\n[Units]\r\nDefaultDistance=0\r\n";
  hooks.tsConnected = true;
  driver.AnswerMessageBoxes({IDOK});
  Operator(u"Ann", 2);
  // The main menu: the shut-down menu, change of operator to "ANN" in the same mode: nothing
  // changes and the main menu stays.
  Press(VK_ESCAPE);
  Press('1');
  Operator(u"ANN");
  // Again, now to a basic mode: the total station goes and the basic-mode screen comes next.
  Press(VK_ESCAPE);
  Press('1');
  Operator(u"Ann", 0);
  Press(VK_ESCAPE);  // the basic-mode screen
  Press('2');
  EXPECT_TRUE(Run());
  EXPECT_THAT(StartupLogLines(), Contains("basic-mode map: not built, a plain screen stands in"));
  EXPECT_TRUE(
      InOrder(calls, {"close total station", "forget total station", "measuring mode 0", "stop GNSS detector"}));
  EXPECT_EQ(gAllSites.General.LastUsedDeviceType, 0);
  EXPECT_EQ(CString(gAllSites.Operator.Name), u"Ann");
  EXPECT_EQ(CountLines(StartupLogLines(), "basic-mode map: not built, a plain screen stands in"), 1);
}

TEST_F(MainLoopTest, TheServicesBasicModeScreenTakesThePlainScreensPlace) {
  services.basicModeScreen = true;
  driver.AnswerMessageBoxes({IDOK});
  Operator(u"Ann", 0);
  EXPECT_TRUE(Run());
  EXPECT_THAT(StartupLogLines(), Not(Contains("basic-mode map: not built, a plain screen stands in")));
  EXPECT_TRUE(InOrder(calls, {"basic-mode screen", "stop GNSS detector", "unload Cloudlink"}));
  EXPECT_EQ(CountLines(calls, "basic-mode screen"), 1);
}

}  // namespace
}  // namespace marvek::shell::testing
