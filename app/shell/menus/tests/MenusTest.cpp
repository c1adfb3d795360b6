// The main menu and the function menus, driven by digit keys and taps against recording
// stand-ins: items, guards and the order of what they call; screenshots of every menu.

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/about/AboutBox.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/shell/menus/MainMenuDlg.h"
#include "app/shell/menus/tests/RecordingMenuServices.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/startup/Startup.h"
#include "app/dialogs/tests/SiteDialogTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace marvek::shell::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using Op = MenuOperation;
using ui::DialogDriver;

// Lets a test switch the total station connection on and off; the menus ask for it through the
// installed shell hooks.
class TsHooks : public ShellHooks {
 public:
  bool HasTsConnection() override { return tsConnected; }
  bool tsConnected = false;
};

class MenusTest : public marvek::testing::SiteDialogTest {
 protected:
  MenusTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    // The runner and the settings are global, so both start from a known state. Device type 0
    // makes the main menu's item 6 open the GPS set-up unless a test changes it.
    FunctionRunner().Reset();
    gAllSites.General.LastUsedDeviceType = 0;
  }
  ~MenusTest() override {
    // Emptied in the destructor's body, while the services, hooks and program declared after the
    // document still exist.
    document.DeleteContents();
    FunctionRunner().Reset();
  }

  void OpenWorkOrder() {
    MakeFolders({"Road/Work Orders/Job1", "Road/Designs/Top"});
    marvek::testing::WriteFile(root / "Road/Site.ini", "[Units]\r\n");
    // A failed ASSERT leaves only this helper, not the test that called it; the test would go on
    // without a work order.
    ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), u"Job1", false));
    ASSERT_TRUE(document.IsWorkOrderOpen());
  }
  // Steps: keys (a digit, VK_RETURN, VK_ESCAPE...) each pressed on the dialog active then.
  void Keys(std::initializer_list<UINT> keys) {
    // One step per key, so a key that opens a dialog is followed by a key for that new dialog.
    // Steps only wait here and are carried out once RunDialog is running.
    for (UINT key : keys) driver.Then([key](DialogDriver& d) { d.Press(key); });
  }
  void Then(DialogDriver::Step step) { driver.Then(std::move(step)); }
  template <class Menu>
  static Menu* Active(DialogDriver& d) {
    return dynamic_cast<Menu*>(CWnd::FromHandle(d.Dialog()));
  }
  static int ItemCount(DialogDriver& d) {
    auto* menu = Active<CFSAutoMenuDlg>(d);
    return menu ? static_cast<int>(menu->Items().size()) : -1;
  }
  static std::string Title(DialogDriver& d) {
    auto* dialog = Active<CFSDialog>(d);
    return dialog ? dialog->GetWindowTextString().ToUtf8() : std::string("<none>");
  }
  static std::string Text(unsigned id) { return LoadResString(id).ToUtf8(); }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const CString& text : driver.messageBoxTexts()) texts.push_back(text.ToUtf8());
    return texts;
  }
  void Shot(DialogDriver& d, const std::string& name) {
    // Lets outstanding painting finish before the picture is taken.
    d.Pump();
    // Without the environment variable the pictures go to the test's temporary folder.
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / name));
  }

  CFSDocument document;
  RecordingMenuServices services;
  TsHooks hooks;
  // Declared after the hooks it refers to, so it is destroyed before them; in the same way the
  // program follows the startup services it is built with.
  ScopedShellHooks installHooks{hooks};
  StartupServices startup;
  CFSProgram program{startup, StartupOptions{}};
};

// ---- main menu ---------------------------------------------------------------------------------------

TEST_F(MenusTest, MainMenuKeysAndTheShutDownMenu) {
  std::string title;
  std::string about;
  Then([&](DialogDriver& d) {
    title = Title(d);
    d.Press(VK_RETURN);  // the about box; the menu stays
  });
  Then([&](DialogDriver& d) {
    // Records a marker text if another dialog is active, which the check of the title below would
    // then print.
    about = Active<CFSAboutBoxDlg>(d) ? Title(d) : std::string("<not the about box>");
    d.Press(VK_ESCAPE);
  });
  Keys({VK_F7});
  Then([](DialogDriver& d) {  // the title bar's log button
    RECT bar{};
    ::GetClientRect(d.Control(1000), &bar);
    // Ten pixels inside the right edge of the title bar, where the log button is. It sends the
    // same command as F7, hence the second ShowLog.
    d.TapAt(d.Control(1000), bar.right - 10, bar.bottom / 2);
  });
  Then([](DialogDriver& d) {
    ui::InjectKey(VK_CONTROL, true);
    ui::InjectKeyPress('T');
    // Pumped while Ctrl is still down: the menu looks at the state of Ctrl when it handles T.
    d.Pump();
    ui::InjectKey(VK_CONTROL, false);
  });
  Keys({'2', '3'});  // no work order: asked, and No opens nothing
  // One answer for each of items 2 and 3. Both ask for a work order before opening their menu, so
  // no further dialog needs closing.
  driver.AnswerMessageBoxes({IDNO, IDNO});
  // The first Escape opens the shut-down menu and the second cancels it. The dialog stays open,
  // which is why the next line can press Escape on it again.
  Keys({VK_ESCAPE, VK_ESCAPE});  // the shut-down menu, cancelled: the menu stays
  Keys({VK_ESCAPE, '2'});        // exit
  CMainMenuDlg menu(program);
  EXPECT_EQ(RunDialog(menu), IDCANCEL);
  EXPECT_TRUE(menu.m_exit);
  EXPECT_EQ(title, Text(5206));
  EXPECT_NE(about.find("Corvane Marvek"), std::string::npos) << about;
  // One ShowLog from F7 and one from the tap; the two refused items leave no trace here.
  EXPECT_THAT(services.calls, ElementsAre("ShowLog 0", "ShowLog 0", "ChooseTestInstrument 0"));
  EXPECT_THAT(Boxes(), ElementsAre(Text(5024), Text(5024)));
}

TEST_F(MenusTest, MainMenuItemsOpenTheirMenus) {
  OpenWorkOrder();
  std::vector<std::string> opened;
  auto record = [&](DialogDriver& d) {
    opened.push_back(Title(d));
    d.Press(VK_ESCAPE);
  };
  std::string title;
  Then([&](DialogDriver& d) {
    title = Title(d);
    // Item 1 is tapped by its control id, the others use digit keys, so both ways into RunItem are
    // covered.
    d.Tap(2455);  // work orders
  });
  Then(record);
  // Each key opens one menu on top of the main menu, and the recording step closes it again before
  // the next key.
  for (UINT key : {'2', '3', '4', '5'}) {
    Keys({key});
    Then(record);
  }
  // Item 6 only calls the services and opens no dialog, so the Escape already goes to the main
  // menu; 2 then chooses exit.
  Keys({'6', VK_ESCAPE, '2'});
  CMainMenuDlg menu(program);
  RunDialog(menu);
  // The expected title is the language text with its %s replaced by the name of the open work
  // order.
  EXPECT_EQ(title, LoadResString(5669).ToUtf8().replace(LoadResString(5669).ToUtf8().find("%s"), 2, "Job1"));
  EXPECT_THAT(opened, ElementsAre(Text(5674), Text(5672), Text(5671), Text(5775) + " - 1 / 2", Text(5673)));
  // Only the computations of item 5 block the map position, and the block is gone before item 6
  // runs.
  EXPECT_THAT(services.calls, ElementsAre("BlockMapPosition 0", "UnblockMapPosition 0", "GpsSetupMenu 0"));
}

TEST_F(MenusTest, InstrumentSetUpFollowsTheLastUsedDevice) {
  struct Case {
    int device;
    bool gpsUpdates, ts;
    const char* menu;
    int deviceAfter;
  } cases[] = {
      {1, true, false, "TsSetupMenu 0", 1},   // even while GNSS updates run
      {0, false, false, "GpsSetupMenu 0", 0},
      {1, false, false, "TsSetupMenu 0", 1},
  };
  for (const Case& c : cases) {
    services.calls.clear();
    gAllSites.General.LastUsedDeviceType = c.device;
    services.gpsUpdates = c.gpsUpdates;
    hooks.tsConnected = c.ts;
    // Queued for every case, since each one opens a main menu of its own and has to exit it.
    Keys({'6', VK_ESCAPE, '2'});
    CMainMenuDlg menu(program);
    RunDialog(menu);
    EXPECT_THAT(services.calls, ElementsAre(c.menu));
    EXPECT_EQ(gAllSites.General.LastUsedDeviceType, c.deviceAfter);
  }
}

// ---- work orders -------------------------------------------------------------------------------------

TEST_F(MenusTest, WorkOrderMenuGuardsAndTheExportMenuClosingIt) {
  std::string prompt;
  Then([&](DialogDriver& d) {
    prompt = Active<CFSAutoMenuDlg>(d)->m_prompt.ToUtf8();
    // Refused with message 5058, which the answer queued below confirms; the work order menu stays
    // open.
    d.Press('3');  // designs: no work order
  });
  Keys({'5'});       // export and import
  Keys({'5'});       // cloud synchronisation: it closes the export menu and this one
  Then([&](DialogDriver& d) {
    EXPECT_FALSE(Active<CFSAutoMenuDlg>(d)->Items()[0].enabled) << "no work order: item 1 disabled";
    // No Escape is queued after this. Item 4 runs the synchronisation, and the cloud, export and
    // work order menus then close one after another.
    d.Press('4');
  });
  driver.AnswerMessageBoxes({IDOK});
  FSWorkOrderMenuDlg menu;
  EXPECT_EQ(RunDialog(menu), IDCANCEL);
  EXPECT_EQ(prompt, "Site: (none)\nWork order: (none)\nDesign: (none)\nSecond design: (none)");
  EXPECT_THAT(Boxes(), ElementsAre(Text(5058)));
  EXPECT_THAT(services.calls, ElementsAre("SyncFolder 4"));

  services.calls.clear();
  // The same menu again with a work order open: the prompt now names site and job, and item 3 goes
  // through to SelectDesign instead of the message.
  OpenWorkOrder();
  Then([&](DialogDriver& d) {
    prompt = Active<CFSAutoMenuDlg>(d)->m_prompt.ToUtf8();
    d.Press('4');  // measured data to DXF, asked
  });
  // The yes answers the question of item 4; the save is recorded only after it.
  driver.AnswerMessageBoxes({IDYES});
  Keys({'3', VK_ESCAPE});
  FSWorkOrderMenuDlg again;
  RunDialog(again);
  EXPECT_EQ(prompt, "Site: Road\nWork order: Job1\nDesign: (none)\nSecond design: (none)");
  EXPECT_THAT(services.calls, ElementsAre("SaveMeasuredDataToDxf 0", "RedrawMap 0", "SelectDesign 1"));
}

// ---- measure and scanning ----------------------------------------------------------------------------

TEST_F(MenusTest, MeasureMenuItemsGuardsAndScanning) {
  int items = 0;
  Then([&](DialogDriver& d) {
    items = ItemCount(d);
    d.Press('1');
  });
  // The No leaves nothing in the recorded calls; only item 1 shows up there.
  Keys({'5'});  // needs a work order: asked, No
  driver.AnswerMessageBoxes({IDNO});
  Keys({VK_ESCAPE});
  {
    CFSMeasureMenuDlg menu;
    RunDialog(menu);
  }
  EXPECT_EQ(items, 5);
  EXPECT_THAT(services.calls, ElementsAre("ClearLastMeasureEntry 0", "MeasureCheckGrade 0"));

  // A total station: the scanning item; the station guard stops item 2.
  services.calls.clear();
  // The connection adds a sixth item, the scanning menu, which the step below counts.
  hooks.tsConnected = true;
  Then([&](DialogDriver& d) {
    items = ItemCount(d);
    // The station set-up has no answer set and returns 0, so item 2 stops after asking for it and
    // measures nothing.
    d.Press('2');
  });
  Keys({'6'});
  Keys({'1'});  // no reflectorless measuring
  driver.AnswerMessageBoxes({IDOK});
  // The first Escape closes the scanning menu, the second the measure menu.
  Keys({VK_ESCAPE, VK_ESCAPE});
  {
    CFSMeasureMenuDlg menu;
    RunDialog(menu);
  }
  EXPECT_EQ(items, 6);
  EXPECT_THAT(Boxes().back(), Text(15474));
  // ResetTsEdmMode is the last call although no scan took place.
  EXPECT_THAT(services.calls, ElementsAre("StartTsStationSetup 0", "ResetTsEdmMode 0"));
}

TEST_F(MenusTest, ScanningNeedsATotalStationAndAValidStation) {
  // Without a total station the item ends in message 5935 and no service is called, not even when
  // the menu closes.
  Keys({'3'});
  driver.AnswerMessageBoxes({IDOK});
  Keys({VK_ESCAPE});
  {
    CFSScanningMenuDlg menu;
    RunDialog(menu);
  }
  EXPECT_THAT(Boxes(), ElementsAre(Text(5935)));
  EXPECT_THAT(services.calls, IsEmpty());

  hooks.tsConnected = true;
  services.reflectorless = true;
  services.answers[Op::StartTsStationSetup] = 1;
  services.answers[Op::PrepareTsForScanning] = 1;
  // The set-up itself answers 1, but the station point is still invalid, so the item ends without
  // a scan.
  Keys({'3'});  // an invalid station point: nothing runs
  Then([this](DialogDriver& d) {
    // Made valid only now, between two items of one open menu: the menu has to ask again for each
    // item. Item 1 then gets through to the stockpile scan.
    services.stationValid = true;
    d.Press('1');
  });
  Keys({VK_ESCAPE});
  CFSScanningMenuDlg menu;
  RunDialog(menu);
  EXPECT_THAT(services.calls,
              ElementsAre("StartTsStationSetup 0", "SetGnssMeasureMethod 6", "StartTsStationSetup 0",
                          "PrepareTsForScanning 0", "StockpileScan 0", "ResetTsEdmMode 0"));
}

// ---- stakeout ----------------------------------------------------------------------------------------

TEST_F(MenusTest, StakeoutItemFiveBecomesTheRoadOnceARoadIsLoaded) {
  std::vector<std::string> texts;
  services.placementUnset = true;
  // StakePlacement returns 0 here, which counts as not confirmed, so no StakeoutPoint appears in
  // the calls.
  Keys({'1'});  // the stake placement is not set and its dialog not confirmed: nothing
  Then([&](DialogDriver& d) {
    // Index 4 is item 5. Its text is read once before and once after the road is loaded.
    texts.push_back(Active<CFSAutoMenuDlg>(d)->Items()[4].text.ToUtf8());
    services.placementUnset = false;
    services.answers[Op::EnsureDesignSurface] = 1;
    // Asking for a design surface loads a road as a side effect, as the real operation may. That
    // makes item 5 open the road menu instead of a surface stakeout.
    services.actions[Op::EnsureDesignSurface] = [this] { services.roads = 1; };
    d.Press('5');
  });
  int roadItems = 0;
  Then([&](DialogDriver& d) {  // the road stakeout menu
    roadItems = ItemCount(d);
    d.Press(VK_ESCAPE);
  });
  Then([&](DialogDriver& d) {
    texts.push_back(Active<CFSAutoMenuDlg>(d)->Items()[4].text.ToUtf8());
    d.Press(VK_ESCAPE);
  });
  FSStakeoutMenuDlg menu;
  RunDialog(menu);
  EXPECT_THAT(texts, ElementsAre(Text(5619), Text(6567)));
  EXPECT_EQ(roadItems, 3);
  // Item 5 runs in the same menu after its settings are marked as filled, so StakePlacement
  // appears only once, from item 1.
  EXPECT_THAT(services.calls, ElementsAre("StakePlacement 0", "EnsureDesignSurface 0"));

  // With a road loaded item 5 skips the station and stake settings guards.
  services.calls.clear();
  services.answers.clear();
  services.actions.clear();
  // Keys are only queued here, so the answer and the unset placement below still take effect. Item
  // 5 goes straight to the surface check and the road menu, while item 1 is stopped by
  // StakePlacement again.
  Keys({'5', VK_ESCAPE, '1', VK_ESCAPE});
  services.answers[Op::EnsureDesignSurface] = 1;
  services.placementUnset = true;
  FSStakeoutMenuDlg withRoad;
  RunDialog(withRoad);
  EXPECT_THAT(services.calls, ElementsAre("EnsureDesignSurface 0", "StakePlacement 0"));
}

TEST_F(MenusTest, RoadStakeoutMenuOffersTheRoadChoiceForSeveralRoads) {
  services.gradeMarkingUnset = true;  // asked for by items 1 and 3, not by item 2
  // One road gives three items and an empty prompt; two roads add the road choice as a fourth item
  // and name the current road. Items 1 and 2 behave alike in both rounds.
  for (int roads : {1, 2}) {
    services.roads = roads;
    services.roadName = u"North";
    services.calls.clear();
    int items = 0;
    std::string prompt;
    Then([&](DialogDriver& d) {
      items = ItemCount(d);
      prompt = Active<CFSAutoMenuDlg>(d)->m_prompt.ToUtf8();
      d.Press('1');
    });
    Keys({'2', VK_ESCAPE});
    CFSRoadStakeoutSubMenuDlg menu;
    RunDialog(menu);
    EXPECT_EQ(items, roads == 1 ? 3 : 4);
    EXPECT_EQ(prompt, roads == 1 ? "" : "Road: North");
    // Item 1 stops at the unconfirmed grade marking. Item 2 does not ask for it and starts the
    // roadway stakeout with stake mode 1.
    EXPECT_THAT(services.calls, ElementsAre("StakeGradeMarking 0", "StakeoutRoadway 1"));
  }
}

// ---- computations, settings, export ------------------------------------------------------------------

TEST_F(MenusTest, ComputationsNeedAWorkOrderAndBlockTheMapPosition) {
  Keys({'3', VK_ESCAPE});
  // Refused before anything else happens: the map position is not even blocked, which the empty
  // list of calls proves.
  driver.AnswerMessageBoxes({IDNO});
  {
    FSCogoMenuDlg menu;
    RunDialog(menu);
  }
  EXPECT_THAT(services.calls, IsEmpty());
  OpenWorkOrder();
  // Each function is blocked and released on its own; the block does not last while the menu
  // merely waits for the next item.
  Keys({'3', '5', VK_ESCAPE});
  FSCogoMenuDlg menu;
  RunDialog(menu);
  EXPECT_THAT(services.calls, ElementsAre("BlockMapPosition 0", "DistanceAndArea 0", "UnblockMapPosition 0",
                                          "BlockMapPosition 0", "KeyInRoad 0", "UnblockMapPosition 0"));
}

TEST_F(MenusTest, SettingsMenuPagesAndTheStakeoutSettings) {
  std::vector<std::string> opened;
  auto record = [&](DialogDriver& d) {
    opened.push_back(Title(d));
    d.Press(VK_ESCAPE);
  };
  // Keys and recording steps alternate from here on: every dialog that opens is noted and closed
  // before the next item is pressed.
  Keys({'1'});  // the units and formats
  Then(record);
  // Message 5058 stops this item, so it adds no title to the recorded ones.
  Keys({'4'});  // tolerances need a work order
  driver.AnswerMessageBoxes({IDOK});
  Keys({'5'});
  Then([](DialogDriver& d) {  // the stakeout settings: Ctrl+T, the slope display
    ui::InjectKey(VK_CONTROL, true);
    ui::InjectKeyPress('T');
    d.Pump();
    ui::InjectKey(VK_CONTROL, false);
  });
  Then(record);
  // Still in the stakeout settings, where 6 is the feature marks; the Escape returns to the
  // settings menu. The next 6 therefore means a different item.
  Keys({'6', VK_ESCAPE});
  Keys({'6'});  // the DXF output options
  Then(record);
  // Enter turns the page and the digits count from its top, so 1 and 2 reach items 7 and 8.
  Keys({VK_RETURN, '1', '2', VK_ESCAPE});  // page 2: items 7 and 8
  CFSSettingsMenuDlg menu;
  RunDialog(menu);
  EXPECT_THAT(opened, ElementsAre(Text(5115), Text(5159), Text(5119)));
  EXPECT_THAT(Boxes(), ElementsAre(Text(5058)));
  EXPECT_THAT(services.calls, ElementsAre("FeatureMarks 0", "SerialPositionOutput 0", "RadioBaudRate 0"));
}

TEST_F(MenusTest, ExportMenusAskForTheirGuardsAndReportSuccess) {
  OpenWorkOrder();
  // A nonzero answer means the export succeeded, and only then is its message shown; each of the
  // two operations accounts for one box.
  services.answers[Op::ExportPointsToCsv] = 1;
  services.answers[Op::ExportMachineConfiguration] = 1;
  Keys({'3'});  // points to CSV: 8133
  Keys({'2', '3', VK_ESCAPE});  // machine control: the configuration file, 6405
  Keys({'4', '1', VK_ESCAPE});  // e-mail: send
  // ChooseSyncFolder has no answer set and returns 0, so SyncFolder is not called. The menus close
  // all the same, and no Escape is needed.
  Keys({'5', '3'});             // cloud: a folder, none chosen: both menus close
  driver.AnswerMessageBoxes({IDOK, IDOK});
  CFSExportImportDataMenuDlg menu;
  EXPECT_EQ(RunDialog(menu), IDCANCEL);
  // Tells the menu that opened this one to close as well.
  EXPECT_TRUE(menu.m_closeParent);
  EXPECT_THAT(Boxes(), ElementsAre(Text(8133), Text(6405)));
  EXPECT_THAT(services.calls, ElementsAre("ExportPointsToCsv 0", "ExportMachineConfiguration 0", "SendEmail 0",
                                          "ChooseSyncFolder 0"));
}

// ---- screenshots -------------------------------------------------------------------------------------

TEST_F(MenusTest, MenusScreenshot) {
  ui::SetTestFontMode(false);
  // Two roads and a connected total station bring up the items that appear only then, so the
  // pictures show the fuller menus.
  services.roads = 2;
  services.roadName = u"North";
  hooks.tsConnected = true;
  auto shoot = [this](CDialog& dialog, const std::string& name) {
    Then([this, name](DialogDriver& d) {
      Shot(d, name);
      d.Press(VK_ESCAPE);
    });
    // Escape ends the other menus directly, but here it opens the shut-down menu, which needs one
    // more key.
    if (auto* main = dynamic_cast<CMainMenuDlg*>(&dialog)) {
      Keys({'2'});  // the exit menu's exit
      (void)main;
    }
    RunDialog(dialog);
  };
  {
    // In a block of its own, so that its window is destroyed before the other menus are shown.
    CMainMenuDlg menu(program);
    shoot(menu, "main-menu.png");
  }
  FSWorkOrderMenuDlg workOrders;
  shoot(workOrders, "menu-work-orders.png");
  CFSMeasureMenuDlg measure;
  shoot(measure, "menu-measure.png");
  FSStakeoutMenuDlg stakeout;
  shoot(stakeout, "menu-stakeout.png");
  CFSRoadStakeoutSubMenuDlg roads;
  shoot(roads, "menu-road-stakeout.png");
  CFSScanningMenuDlg scanning;
  shoot(scanning, "menu-scanning.png");
  FSCogoMenuDlg cogo;
  shoot(cogo, "menu-compute.png");
  CFSSettingsMenuDlg settings;
  shoot(settings, "menu-settings.png");
  CFSStakeoutMenuDlg stakeSettings;
  shoot(stakeSettings, "menu-stakeout-settings.png");
  CFSExportImportDataMenuDlg exportImport;
  shoot(exportImport, "menu-export-import.png");
  CFSExportToDorvikMenuDlg machine;
  shoot(machine, "menu-machine-control.png");
  CFSSyncVLTMenuDlg sync;
  shoot(sync, "menu-cloud.png");
  CFSEmailMenuDlg email;
  shoot(email, "menu-email.png");
}

}  // namespace
}  // namespace marvek::shell::testing
