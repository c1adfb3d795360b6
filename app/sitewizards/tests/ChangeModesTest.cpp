// The work of the three change modes entered through the mode controller with a recording host:
// the requests they post, the wait text, the pauses of the auto-detect threads (also when the
// work throws), the work order's settings carried over and the working alignment and road item
// kept across the reopening.

#include "app/sitewizards/ChangeModes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/framework/BaseMode.h"
#include "app/modes/framework/BlankModes.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeDialogs.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/sitewizards/BasicModeWorkOrder.h"
#include "app/sitewizards/tests/WizardTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace marvek::modes;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr char kBasic[] = "Basic Mode Internal WO";
using Posted = std::vector<std::pair<std::intptr_t, std::intptr_t>>;

// A host table that records the mode messages posted through its entry 14.
struct RecordingHost {
  Posted posted;

  // Static because the table holds plain function pointers; the host argument brings the object
  // back. Other messages are answered with 1 as well but not recorded, so an expected list such as
  // {kModeCodeRequestSwitch, 4097} holds mode traffic alone.
  static std::intptr_t Post(std::intptr_t message, std::intptr_t code, std::intptr_t argument, void* host) {
    if (message == kModeMessage) static_cast<RecordingHost*>(host)->posted.emplace_back(code, argument);
    return 1;
  }
  static std::intptr_t Quiet(std::intptr_t, std::intptr_t, std::intptr_t, void*) { return 0; }
  // The table points back at this object, which must therefore outlive a controller built with it.
  // Quiet has to be filled in first and Post set afterwards; the other way round fill would
  // overwrite Post and no request would be recorded.
  ModeHostCallbacks Table() {
    ModeHostCallbacks table;
    table.host = this;
    table.entries.fill(&Quiet);
    table.entries[kHostPostMessage] = &Post;
    return table;
  }
};

class ControllerHost : public ModeControllerHost {
 public:
  int GetFirstModeId() override { return 4097; }
  int GetDefaultModeId() override { return 4097; }
  bool EndModes(int) override { return true; }
  void CancelModes() override {}
  void SetLayoutEnabled(bool) override {}
  void Layout(int, bool) override {}
  void EndDialog(int) override {}
};

class MeasureMode : public CFSBaseMode {
 public:
  int GetModeId() override { return 4097; }
  CFSModeToolBar* CreateToolbar() override { return new CFSModeToolBar(1); }
};

// Constructing the object installs it and destroying it puts the earlier hooks back, so objects of
// this kind must be nested: the last one made goes first. FakeChangeServices and ThrowingSwitch
// follow the same scheme.
class RecordingHooks : public marvek::settings::SettingsHooks {
 public:
  RecordingHooks() : m_previous(marvek::settings::SetSettingsHooks(this)) {}
  ~RecordingHooks() override { marvek::settings::SetSettingsHooks(m_previous); }
  void PauseAutoDetect() override { log.push_back("pause"); }
  void ResumeAutoDetect() override { log.push_back("resume"); }
  std::vector<std::string> log;

 private:
  SettingsHooks* m_previous;
};

// Writes into a list it does not own, which must outlive the dialog. The wait text gets into the
// same list when the dialog is made, so the order of text and cursor changes can be checked in one
// go.
class RecordingWait : public ModeWaitDialog {
 public:
  explicit RecordingWait(std::vector<std::string>* log) : m_log(log) {}
  void BeginWaitCursor() override { m_log->push_back("cursor on"); }
  void EndWaitCursor() override { m_log->push_back("cursor off"); }

 private:
  std::vector<std::string>* m_log;
};

// The working alignment, the road and the design selection.
class FakeChangeServices : public marvek::ChangeModeServices {
 public:
  FakeChangeServices() : m_previous(marvek::SetChangeModeServices(this)) {}
  ~FakeChangeServices() override { marvek::SetChangeModeServices(m_previous); }
  ZtRefPtr<CAlignment> GetWorkingAlignment() override {
    calls.push_back("GetWorkingAlignment");
    if (throwOnAlignment) throw std::runtime_error("alignment");
    return alignment;
  }
  // Compares the object, not its content: the same pointer gives "kept". Null passed while no
  // alignment is set also counts as kept.
  void SetWorkingAlignment(CAlignment* a) override {
    calls.push_back(a == alignment.Get() ? "SetWorkingAlignment kept" : "SetWorkingAlignment other");
  }
  bool IsRoadLoaded() override { return roadLoaded; }
  bool GetRoadItem(int& item) override {
    item = roadItem;
    return true;
  }
  void SetRoadItem(int item) override { calls.push_back("SetRoadItem " + std::to_string(item)); }
  void ChangeWorkOrderDesign(int a, int b, int c) override {
    calls.push_back("ChangeWorkOrderDesign " + std::to_string(a) + std::to_string(b) + std::to_string(c));
    if (throwOnDesign) throw std::runtime_error("design");
  }

  ZtRefPtr<CAlignment> alignment;
  bool roadLoaded = false;
  int roadItem = 0;
  bool throwOnAlignment = false, throwOnDesign = false;
  std::vector<std::string> calls;

 private:
  ChangeModeServices* m_previous;
};

class ThrowingSwitch : public marvek::BasicModeServices {
 public:
  ThrowingSwitch() : m_previous(marvek::SetBasicModeServices(this)) {}
  ~ThrowingSwitch() override { marvek::SetBasicModeServices(m_previous); }
  bool SwitchOperator() override { throw std::runtime_error("operator"); }

 private:
  BasicModeServices* m_previous;
};

class ChangeModesTest : public marvek::testing::WizardTest {
 protected:
  // The site settings are global and outlast a test, so the last open site and work order are
  // emptied here and again in the destructor; a test then sets just the ones it needs.
  ChangeModesTest() {
    RegisterFrameworkModes();
    marvek::InstallChangeModeWork();
    // The maker runs when a mode asks for its wait dialog and notes the text id before the dialog
    // exists; the earlier maker is kept for the destructor to put back. The lambda holds this, so
    // it must not stay installed beyond the fixture.
    m_maker = SetWaitDialogMaker([this](unsigned textId, int) {
      waits.push_back("text " + std::to_string(textId));
      return std::make_unique<RecordingWait>(&waits);
    });
    gAllSites.General.LastOpenSite.Empty();
    gAllSites.General.LastOpenBasicWO.Empty();
    services.userMode = 1;
  }
  ~ChangeModesTest() override {
    // The controller has to go first. Members are destroyed in reverse order of declaration, so
    // hooks, change and waits would otherwise be gone before it, and the mode work and mode
    // registrations would be removed under a mode it may still hold.
    controller.reset();
    SetWaitDialogMaker(std::move(m_maker));
    marvek::RemoveChangeModeWork();
    for (int id : {4110, 4111, 4112, 4113, 4114, 4134}) UnregisterMode(id);
    gAllSites.General.LastOpenSite.Empty();
    gAllSites.General.LastOpenBasicWO.Empty();
  }

  // Sites Road (with its internal work order and the work order Job) and Pit.
  void MakeSites() {
    // The offsets differ, 1.5 in the internal work order and 7 in Job, so a test can tell from a
    // WorkOrder.ini whose settings it carries. Pit gets no internal work order.
    MakeFolders({"Pit/Work Orders", "Pit/Designs", "Road/Designs", "Road/Work Orders/Job"});
    WriteFile(root / "Pit/Site.ini", "[Units]\r\n");
    WriteFile(root / "Road/Site.ini", "[Units]\r\n");
    fs::create_directories(Basic("Road"));
    WriteFile(Basic("Road") / "WorkOrder.ini", "[Offsets]\r\nHorzOffset=1.5\r\n");
    WriteFile(root / "Road/Work Orders/Job/WorkOrder.ini", "[Offsets]\r\nHorzOffset=7\r\n");
  }
  fs::path Basic(const char* site) const { return root / site / "Work Orders" / kBasic; }

  // Enters the mode through the controller (from the measuring mode) and answers what it posted.
  Posted Enter(int modeId) {
    // A second call in the same test builds the new controller before the assignment destroys the
    // old one. What entering the measuring mode posted is cleared, so the result holds only what
    // followed the switch; it is a copy and stays valid after the next call.
    controller = std::make_unique<CFSModeController>(&controllerHost, host.Table());
    controller->EnterFirstMode();
    host.posted.clear();
    controller->OnMessage(kModeCodeSwitch, modeId);
    return host.posted;
  }

  ScopedModeRegistration measure{4097, [](int) { return std::make_unique<MeasureMode>(); }};
  RecordingHost host;
  ControllerHost controllerHost;
  std::unique_ptr<CFSModeController> controller;
  RecordingHooks hooks;
  FakeChangeServices change;
  std::vector<std::string> waits;

 private:
  WaitDialogMaker m_maker;
};

// ---- the three modes, their requests and their pauses --------------------------------------------

TEST_F(ChangeModesTest, OpeningTheInitialWorkOrderSwitchesToMeasuringOrFails) {
  MakeSites();
  gAllSites.General.LastOpenSite = u"Road";
  driver.AnswerMessageBoxes({IDOK});  // what was opened
  EXPECT_EQ(Enter(4113), (Posted{{kModeCodeRequestSwitch, 4097}}));
  EXPECT_THAT(waits, ElementsAre("text 5316"));
  EXPECT_THAT(hooks.log, ElementsAre("pause", "resume"));
  EXPECT_EQ(document.GetWorkOrderName(), CString(kBasic));
  EXPECT_EQ(driver.messageBoxTexts().size(), 1u) << "announced";
}

TEST_F(ChangeModesTest, AStartThatFailsPostsTheFailureWithoutSwitch) {
  services.userMode = 2;  // no sites, and the standard mode: nothing opens
  EXPECT_EQ(Enter(4113), (Posted{{kModeCodeCancelModes, 0}}));
  EXPECT_THAT(waits, IsEmpty());
  EXPECT_THAT(hooks.log, ElementsAre("pause", "resume"));
  hooks.log.clear();
  EXPECT_EQ(Enter(4110), (Posted{{kModeCodeCancelModes, 0}}));
  EXPECT_THAT(hooks.log, ElementsAre("pause", "resume"));
}

TEST_F(ChangeModesTest, ChangingTheDesignRunsTheSelectionWithoutTheWaitCursorAndPops) {
  EXPECT_EQ(Enter(4114), (Posted{{kModeCodeRequestPop, kModeResultAccepted}}));
  // The wait dialog is made first, then its cursor goes off and comes back on, in that order.
  // Nothing else may get into this list, so a second wait dialog would fail the check.
  EXPECT_THAT(waits, ElementsAre("text 5316", "cursor off", "cursor on"));
  EXPECT_THAT(change.calls, ElementsAre("ChangeWorkOrderDesign 001"));
  EXPECT_THAT(hooks.log, ElementsAre("pause", "resume"));
}

TEST_F(ChangeModesTest, EveryPauseIsResumedWhenTheWorkThrows) {
  MakeSites();
  struct Case {
    int mode;
    const char* why;
  };
  // The case 4113 must stay last: it deletes both sites, while the two before it need Road to
  // open.
  for (const Case& c : {Case{4114, "design"}, Case{4110, "alignment"}, Case{4113, "operator"}}) {
    SCOPED_TRACE(c.mode);
    hooks.log.clear();
    change.throwOnDesign = c.mode == 4114;
    change.throwOnAlignment = c.mode == 4110;
    std::unique_ptr<ThrowingSwitch> operators;
    if (c.mode == 4113) {
      // No site left: the operator dialog is asked for, and throws.
      fs::remove_all(root / "Road");
      fs::remove_all(root / "Pit");
      operators = std::make_unique<ThrowingSwitch>();
      driver.AnswerMessageBoxes({IDOK});
    } else {
      // The last open site and the open one must be the same: the work-order change fetches the
      // alignment, where its case throws, when it returns to the same site, but not when it goes
      // to another one.
      gAllSites.General.LastOpenSite = u"Road";
      ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), CString(kBasic), false));
    }
    EXPECT_THROW(Enter(c.mode), std::runtime_error);
    EXPECT_THAT(hooks.log, ElementsAre("pause", "resume"));
  }
}

// ---- the work-order change ----------------------------------------------------------------------------

TEST_F(ChangeModesTest, TheSameSiteWithoutALastBasicWorkOrderKeepsTheInternalSettingsWhole) {
  MakeSites();
  gAllSites.General.LastOpenSite = u"Road";
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), CString(kBasic), false));
  // The work order open is the internal one: its file would be copied onto itself.
  const std::string before = ReadFile(Basic("Road") / "WorkOrder.ini");
  change.alignment = new CPolyAlignment();
  change.roadLoaded = true;
  change.roadItem = 5;
  EXPECT_EQ(Enter(4110), (Posted{{kModeCodeRequestSwitch, 4097}}));
  EXPECT_EQ(ReadFile(Basic("Road") / "WorkOrder.ini"), before) << "not emptied, byte for byte";
  EXPECT_THAT(ReadFile(Basic("Road") / "WorkOrder.ini"), HasSubstr("HorzOffset=1.5"));
  // The alignment is fetched first and given back afterwards, then the road item follows: the 5
  // read from the fake comes back as SetRoadItem 5. The item is there only because a road is
  // loaded.
  EXPECT_THAT(change.calls, ElementsAre("GetWorkingAlignment", "SetWorkingAlignment kept", "SetRoadItem 5"));
  // The fake's own pointer accounts for the 1. A count of 2 after the mode has done its work would
  // mean that somebody still holds the alignment fetched before the reopening.
  EXPECT_EQ(change.alignment->GetRefCount(), 1) << "the held reference is given up";
  EXPECT_THAT(waits, ElementsAre("text 5316"));
  EXPECT_EQ(document.GetWorkOrderName(), CString(kBasic));
  EXPECT_THAT(driver.messageBoxTexts(), IsEmpty()) << "not announced";
}

TEST_F(ChangeModesTest, TheSameSiteWithALastBasicWorkOrderCarriesTheInternalSettingsOntoIt) {
  MakeSites();
  gAllSites.General.LastOpenSite = u"Road";
  gAllSites.General.LastOpenBasicWO = u"Job";
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), CString(kBasic), false));
  change.alignment = new CPolyAlignment();
  EXPECT_EQ(Enter(4110), (Posted{{kModeCodeRequestSwitch, 4097}}));
  // MakeSites wrote 7 here, so 1.5 can only have come from the internal work order that was open
  // when the mode was entered.
  EXPECT_THAT(ReadFile(root / "Road/Work Orders/Job/WorkOrder.ini"), HasSubstr("HorzOffset=1.5"));
  EXPECT_EQ(document.GetWorkOrderName(), CString(u"Job")) << "the last basic work order reopened";
  EXPECT_THAT(change.calls, ElementsAre("GetWorkingAlignment", "SetWorkingAlignment kept"))
      << "the alignment survives; no road, no item";
}

// The work record closed on its own work order while the site has no internal work order yet:
// the internal one is made and takes the record's settings.
TEST_F(ChangeModesTest, TheSameSiteWithoutAnInternalWorkOrderYetMakesItWithTheSettingsOfTheOneOpen) {
  MakeSites();
  fs::remove_all(Basic("Road"));
  gAllSites.General.LastOpenSite = u"Road";
  // LastOpenBasicWO stays empty although Job is open, so the mode goes to the internal work order,
  // finds none and makes it; the 7 of Job lands in the new WorkOrder.ini.
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), u"Job", false));
  EXPECT_EQ(Enter(4110), (Posted{{kModeCodeRequestSwitch, 4097}}));
  EXPECT_EQ(document.GetWorkOrderName(), CString(kBasic));
  EXPECT_THAT(ReadFile(Basic("Road") / "WorkOrder.ini"), HasSubstr("HorzOffset=7")) << "the record's settings";
}

TEST_F(ChangeModesTest, AnotherSiteClearsTheLastBasicWorkOrderAndKeepsNoAlignment) {
  MakeSites();
  fs::remove_all(Basic("Road"));
  gAllSites.General.LastOpenSite = u"Road";
  gAllSites.General.LastOpenBasicWO = u"Job";
  MakeFolders({"Pit/Work Orders/Other"});
  // The open site is Pit and the last one Road, and this mismatch decides the case: Job exists in
  // Road and is recorded as the last basic work order, yet it is passed over and the record
  // emptied.
  ASSERT_TRUE(document.OpenSite(u"Pit", CString(), CString(), u"Other", false));
  change.alignment = new CPolyAlignment();
  EXPECT_EQ(Enter(4110), (Posted{{kModeCodeRequestSwitch, 4097}}));
  EXPECT_THAT(change.calls, IsEmpty()) << "nothing carried over";
  EXPECT_EQ(document.GetSiteName(), CString(u"Road"));
  EXPECT_EQ(document.GetWorkOrderName(), CString(kBasic)) << "a fresh start in the last site";
  EXPECT_TRUE(gAllSites.General.LastOpenBasicWO.IsEmpty());
  EXPECT_TRUE(fs::is_directory(Basic("Road")));
}

}  // namespace
