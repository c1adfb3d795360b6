// The start-up of the field program, headless with the stand-ins and a dialog driver: each
// failure exit, a first run through the data-root dialog and the format settings, a second
// process raising the first, and the grid files moved with Yes and with No.

#include "app/shell/startup/Startup.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/extensions/ExtensionModules.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/services/AppBackends.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/services/tests/ShellTestDoubles.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/startup/Splash.h"
#include "app/shell/startup/StartupLog.h"
#include "app/sitedata/document/DocumentFiles.h"
#include "app/sitedata/document/DocumentServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace marvek::shell::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Stand-ins whose format settings can be cancelled, and a program that counts the operator and
// main-loop screens instead of showing them.
class TestStartupServices : public StartupServices {
 public:
  bool RunFormatSettings() override {
    ++formatSettings;
    return confirmFormat ? StartupServices::RunFormatSettings() : false;
  }
  bool confirmFormat = true;
  int formatSettings = 0, operators = 0, mainLoops = 0;
  std::function<void()> duringMainLoop;
};

class CountingProgram : public CFSProgram {
 public:
  CountingProgram(TestStartupServices& services, StartupOptions options)
      : CFSProgram(services, std::move(options)), m_counts(services) {}
  void ChooseOperator() override { ++m_counts.operators; }
  void RunMainLoop() override {
    ++m_counts.mainLoops;
    if (m_counts.duringMainLoop) m_counts.duringMainLoop();
  }

 private:
  TestStartupServices& m_counts;
};

CString Native(const fs::path& path) { return CString::FromUtf8(path.string()); }

class StartupTest : public marvek::testing::DialogTest {
 protected:
  StartupTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ClearStartupLog();
    ResetAllSitesSettings();
    options.programPath = fs::path(MARVEK_PROGRAM);
  }
  ~StartupTest() override { ResetAllSitesSettings(); }

  // Answers the data-root dialog with `typed` and Enter.
  void TypeDataRoot(const CString& typed) {
    driver.Then([typed](ui::DialogDriver& d) {
      ::SetWindowText(d.Control(2486), typed.GetString());
      d.Press(VK_RETURN);
    });
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const CString& text : driver.messageBoxTexts()) texts.push_back(text.ToUtf8());
    return texts;
  }
  static std::string Text(unsigned id) { return LoadResString(id).ToUtf8(); }

  marvek::shell::testing::ScopedDataRoot dataRoot;
  const fs::path temp = marvek::testing::MakeTempSubdir("startup");
  TestStartupServices services;
  StartupOptions options;
};

TEST_F(StartupTest, FirstRunChoosesTheDataRootThenShowsTheHelpAndTheFormatSettings) {
  // The splash (topmost) is gone before each screen that start-up shows.
  const auto noSplash = [this](const char* screen) {
    driver.Then([screen](ui::DialogDriver&) { EXPECT_EQ(SplashDialog().m_hWnd, nullptr) << screen; });
  };
  noSplash("data root");
  TypeDataRoot(Native(temp / "Jobs"));
  noSplash("first-run help");
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the first-run help: Next
  noSplash("units and formats");
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the units and formats: OK
  driver.AnswerMessageBoxes({IDYES, IDOK, IDOK});               // make the folder; 5118; 6502
  CountingProgram program(services, options);
  EXPECT_TRUE(program.InitInstance());
  EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
  const CString root = Native(temp / "Jobs") + u"/Marvek Data/";
  EXPECT_TRUE(program.IsFirstRun());
  EXPECT_EQ(program.App().GetDataRootFolder(), root);
  EXPECT_EQ(ReadProfileDataRoot(), root);
  EXPECT_EQ(services.formatSettings, 1);
  EXPECT_EQ(services.operators, 1);
  EXPECT_EQ(services.mainLoops, 1);
  EXPECT_FALSE(IsFirstStart());  // metres are set: the next start is no first run
  EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("does not exist"), Text(5118), HasSubstr("total-station library")));
  EXPECT_EQ(GetMainWindowHandle(), reinterpret_cast<MainWindowHandle>(program.Frame()->m_hWnd));
  EXPECT_THAT(StartupLogLines(), Contains("Cloudlink: not built, its load fails"));
  program.ExitInstance();

  // The next start finds the data root in the profile and the settings written: no questions.
  ResetAllSitesSettings();
  driver.AnswerMessageBoxes({IDOK});  // 6502 only
  CountingProgram again(services, options);
  EXPECT_TRUE(again.InitInstance());
  EXPECT_FALSE(again.IsFirstRun());
  EXPECT_EQ(again.App().GetDataRootFolder(), root);
  EXPECT_EQ(services.formatSettings, 1);
}

// The build puts no extension module beside the program: the sample module is built into
// bin/examples/, so a run from the build's folder changes no point a user stores.
TEST_F(StartupTest, ARunFromTheBuildsFolderLoadsNoExtensionModule) {
  TypeDataRoot(Native(temp / "Jobs"));
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the units and formats: OK
  driver.AnswerMessageBoxes({IDYES, IDOK, IDOK});
  std::vector<std::string> loaded{"(the main loop did not run)"};
  services.duringMainLoop = [&] {
    loaded.clear();
    for (const auto& module : ExtensionModuleList().Modules()) loaded.push_back(module->Name().ToUtf8());
  };
  CountingProgram program(services, options);
  EXPECT_TRUE(program.InitInstance());
  EXPECT_THAT(loaded, IsEmpty());
  EXPECT_TRUE(std::filesystem::exists(marvek::ProgramFolder() / "examples" / "MRVE_Sample.so"));
  program.ExitInstance();
}

TEST_F(StartupTest, TheProgramsSettingsHooksServeFromStartUpToTheExit) {
  TypeDataRoot(Native(temp / "Jobs"));
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the units and formats: OK
  driver.AnswerMessageBoxes({IDYES, IDOK, IDOK});
  ShellSettingsHooks programs;
  options.settingsHooks = &programs;
  settings::SettingsHooks* before = &settings::Hooks();
  settings::SettingsHooks* during = nullptr;
  services.duringMainLoop = [&] { during = &settings::Hooks(); };
  CountingProgram program(services, options);
  EXPECT_TRUE(program.InitInstance());
  EXPECT_EQ(during, &programs);
  program.ExitInstance();
  EXPECT_EQ(&settings::Hooks(), before);
}

// Detectors that count their stops.
class StopCountingDetector : public AutoDetector {
 public:
  void Pause() override {}
  void Resume() override {}
  void WaitUntilIdle() override {}
  void Stop() override { ++stops; }
  int stops = 0;
};

class DetectorHooks : public ShellHooks {
 public:
  AutoDetector* GpsDetector() override { return &gps; }
  AutoDetector* TsDetector() override { return &ts; }
  StopCountingDetector gps, ts;
};

TEST_F(StartupTest, TheDetectorsStopAtTheEndHoweverTheMainLoopEnded) {
  TypeDataRoot(Native(temp / "Jobs"));
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the units and formats: OK
  driver.AnswerMessageBoxes({IDYES, IDOK, IDOK});
  DetectorHooks hooks;
  ScopedShellHooks useHooks(hooks);
  CountingProgram program(services, options);  // its main loop ends without the exit function
  EXPECT_TRUE(program.InitInstance());
  EXPECT_EQ(hooks.gps.stops, 0);
  program.ExitInstance();
  EXPECT_EQ(hooks.gps.stops, 1);
  EXPECT_EQ(hooks.ts.stops, 1);
}

TEST_F(StartupTest, ASettingsFileWithoutUnitsIsAFirstRunWhateverTheSettingsHeldBefore) {
  const fs::path root = temp / "Data" / "Marvek Data";
  fs::create_directories(root);
  std::ofstream(root / "AllSites.ini") << "[General]\r\n";
  WriteProfileDataRoot(Native(root) + u"/");
  SetDefaultDistance(0);  // what a process held before it read the file
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the first-run help: Next
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the units and formats: OK
  driver.AnswerMessageBoxes({IDOK, IDOK});                       // 5118; 6502
  CountingProgram program(services, options);
  EXPECT_TRUE(program.InitInstance());
  EXPECT_TRUE(program.IsFirstRun());
  EXPECT_EQ(services.formatSettings, 1);
  program.ExitInstance();
  std::ifstream in(root / "AllSites.ini");
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("DefaultDistance=0"), std::string::npos);
}

TEST_F(StartupTest, FailureExitsEndStartUp) {
  {  // the data-root dialog cancelled
    driver.Then([](ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
    CountingProgram program(services, options);
    EXPECT_FALSE(program.InitInstance());
    EXPECT_EQ(services.operators, 0);
  }
  {  // the first run's format settings not confirmed
    services.confirmFormat = false;
    TypeDataRoot(Native(temp / "Other"));
    driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });
    driver.AnswerMessageBoxes({IDYES});
    CountingProgram program(services, options);
    EXPECT_FALSE(program.InitInstance());
    EXPECT_EQ(services.formatSettings, 1);
    EXPECT_EQ(services.operators, 0);
  }
  {  // another field program runs: text 5029
    InstanceGuard::Outcome outcome;
    auto other = InstanceGuard::Acquire("Stavelo is Running", [] {}, outcome, options.guard);
    ASSERT_TRUE(other);
    driver.AnswerMessageBoxes({IDOK});
    CountingProgram program(services, options);
    EXPECT_FALSE(program.InitInstance());
    EXPECT_EQ(Boxes().back(), Text(5029));
  }
  {  // no language file beside the program
    StartupOptions elsewhere = options;
    fs::create_directories(temp / "bin");
    elsewhere.programPath = temp / "bin" / "Marvek";
    driver.AnswerMessageBoxes({IDOK});
    CountingProgram program(services, elsewhere);
    EXPECT_FALSE(program.InitInstance());
    EXPECT_EQ(Boxes().back(), "A required file, 'Marvek_PC.ltk', is missing.  Please reinstall the application.");
  }
  EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
}

TEST_F(StartupTest, ALanguageFileOfAnotherVersionStopsBeforeTheMainLoop) {
  // The program's folder holds the debug file (read for the texts) and a "Marvek_PC.ltk" of
  // another version, which the version check reads.
  const fs::path bin = temp / "bin";
  fs::create_directories(bin);
  std::ifstream built(fs::path(MARVEK_PROGRAM).parent_path() / "Marvek_PC.ltk", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(built)), {});
  std::ofstream(bin / "Marvek_Debug.ltk", std::ios::binary) << text;
  const std::size_t version = text.find("\nversion\t");
  ASSERT_NE(version, std::string::npos);
  text.replace(version, text.find('\n', version + 1) - version, "\nversion\t0.0 Build 9999");
  std::ofstream(bin / "Marvek_PC.ltk", std::ios::binary) << text;
  fs::create_directories(temp / "Data" / "Marvek Data");
  WriteProfileDataRoot(Native(temp / "Data" / "Marvek Data") + u"/");

  StartupOptions old = options;
  old.programPath = bin / "Marvek";
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the first run's help
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the units and formats: OK
  driver.AnswerMessageBoxes({IDOK, IDOK, IDOK});                 // 5118, 6502, 110
  CountingProgram program(services, old);
  EXPECT_FALSE(program.InitInstance());
  EXPECT_EQ(services.operators, 1);  // every other step ran
  EXPECT_EQ(services.mainLoops, 0);
  EXPECT_EQ(Boxes().back(), Text(110));
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
}

TEST_F(StartupTest, ASecondProcessRaisesTheFirstAndStops) {
  // This instance runs its main loop while the program is started once more.
  fs::create_directories(temp / "Data" / "Marvek Data");
  std::ofstream(temp / "Data" / "Marvek Data" / "AllSites.ini") << "[Units]\r\nDefaultDistance=0\r\n";  // no first run
  WriteProfileDataRoot(Native(temp / "Data" / "Marvek Data") + u"/");
  int secondExit = -2;
  services.duringMainLoop = [&] {
    std::thread second([&] {
      marvek::testing::ChildProcess child(MARVEK_PROGRAM, {"--headless"});
      secondExit = child.Finish();
    });
    // The request comes through the instance guard's thread and the main window's queue.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (secondExit == -2 && std::chrono::steady_clock::now() < guard) {
      ui::PumpPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    second.join();
    ui::PumpPending();
  };
  driver.AnswerMessageBoxes({IDOK});  // 6502
  CountingProgram program(services, options);
  EXPECT_TRUE(program.InitInstance());
  EXPECT_EQ(secondExit, 1);
  EXPECT_EQ(program.RaiseRequests(), 1);
}

class GridFileTest : public StartupTest {
 protected:
  GridFileTest() {
    root = temp / "Data" / "Sites";
    geodata = temp / "Data" / "Corvane GeoData";
    fs::create_directories(root);
    fs::create_directories(geodata);
    Write(root / "moved.dgf", "datum grid");
    Write(root / "same.ggf", "geoid A");
    Write(geodata / "same.ggf", "geoid A");
    fs::last_write_time(geodata / "same.ggf", fs::last_write_time(root / "same.ggf"));
    WriteDiffering();
  }
  void WriteDiffering() {
    Write(root / "differs.ggf", "geoid new");
    Write(geodata / "differs.ggf", "geoid old");
    fs::last_write_time(geodata / "differs.ggf", fs::last_write_time(root / "differs.ggf") - std::chrono::hours(24));
  }
  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path root, geodata;
};

TEST_F(GridFileTest, GridFilesMoveToTheGeoDataFolderAndADifferentOneIsAskedAbout) {
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    CountingProgram program(services, options);
    program.App().SetDataRootFolder(Native(root) + u"/");
    driver.AnswerMessageBoxes({IDOK, answer});
    program.MoveGridFilesToGeoData();
    EXPECT_THAT(Boxes().back(), HasSubstr("differs.ggf"));
    EXPECT_FALSE(fs::exists(root / "moved.dgf"));
    EXPECT_EQ(Read(geodata / "moved.dgf"), "datum grid");
    EXPECT_FALSE(fs::exists(root / "same.ggf"));  // the same size and time: not asked, deleted
    EXPECT_EQ(Read(geodata / "same.ggf"), "geoid A");
    EXPECT_FALSE(fs::exists(root / "differs.ggf"));  // No deletes the data folder's copy
    EXPECT_EQ(Read(geodata / "differs.ggf"), answer == IDYES ? "geoid new" : "geoid old");
    // Set up again for the other answer.
    Write(root / "moved.dgf", "datum grid");
    fs::remove(geodata / "moved.dgf");
    Write(root / "same.ggf", "geoid A");
    fs::last_write_time(geodata / "same.ggf", fs::last_write_time(root / "same.ggf"));
    WriteDiffering();
  }
  EXPECT_TRUE(driver.errors().empty());
}

// "Yes, replace" whose data-folder file cannot be deleted: the geodata folder keeps the new file
// (the old one is gone), the data folder's stays, and the user is told which.
TEST_F(GridFileTest, AReplacedGridFileWhoseSourceCannotBeDeletedStaysReplacedAndIsNamed) {
  fs::remove(root / "moved.dgf");
  fs::remove(root / "same.ggf");
  CountingProgram program(services, options);
  program.App().SetDataRootFolder(Native(root) + u"/");
  driver.AnswerMessageBoxes({IDOK, IDYES, IDOK});
  marvek::FaultInjectingFileOps ops;
  {
    marvek::ScopedFileOps scope(ops);
    ops.FailNth(marvek::FileOps::Call::kUnlink, 1, EACCES, true);
    program.MoveGridFilesToGeoData();
  }
  EXPECT_EQ(Read(geodata / "differs.ggf"), "geoid new");
  EXPECT_EQ(Read(root / "differs.ggf"), "geoid new");
  ASSERT_GE(Boxes().size(), 3u);
  EXPECT_THAT(Boxes().back(), HasSubstr("differs.ggf"));
  EXPECT_THAT(Boxes().back(), HasSubstr("could not be deleted"));
}

TEST_F(GridFileTest, AGeoidFileLeftInTheDataRootMakesItTheProjectionsGridFolder) {
  struct GridFolderServices : ShellDocumentServices {
    void SetProjectionGridFileFolder(const CString& folder) override { folders.push_back(folder); }
    std::vector<CString> folders;
  } recording;
  DocumentServices* previous = SetDocumentServices(&recording);
  CountingProgram program(services, options);
  program.App().SetDataRootFolder(Native(root) + u"/");
  program.UseGridFilesLeftInDataRoot();
  EXPECT_THAT(recording.folders, ElementsAre(Native(root) + u"/"));
  EXPECT_EQ(GetGridFileFolder(), Native(root) + u"/");
  // Only datum grids left: nothing changes.
  SetGridFileFolder(CString());
  for (const char* name : {"same.ggf", "differs.ggf"}) fs::remove(root / name);
  program.UseGridFilesLeftInDataRoot();
  EXPECT_EQ(recording.folders.size(), 1u);
  EXPECT_TRUE(GetGridFileFolder().IsEmpty());
  SetDocumentServices(previous);
}

}  // namespace
}  // namespace marvek::shell::testing
