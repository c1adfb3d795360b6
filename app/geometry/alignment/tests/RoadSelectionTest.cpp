/*
 * Follows the choice of a road through two entries: EnsureRoadSelected, which asks when no road is
 * current, and SelectRoad, which shows the list also when one is. Both work through hooks that
 * list the roads, run the choice and rebuild the cross-section layer; the hooks here log their
 * calls, so the tests can compare the exact sequence. A choice made in the hook sets the fake
 * design's current road, whose name then appears in the work report. The fixture opens a site in a
 * temporary folder, and tests that change the global display flag restore it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/alignment/tests/StubRoadEngine.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "platform/core/files/Paths.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

namespace fs = std::filesystem;

// A road design of several roads, one of them current once chosen.
class ChoosableRoad : public marvek::testing::StubRoadEngine {
 public:
  // Negative means that no road is chosen. Other values count from 0, so index 2 has the name
  // "Ramp 3".
  int current = -1;

  double GetEndStation() const override { return 100.0; }
  // Without a current road the index is left as the last road listed: it means nothing then.
  bool GetCurrentRoadIndex(int& index) const override {
    index = current >= 0 ? current : 2;
    return current >= 0;
  }
  bool GetRoadName(int index, CString& name) const override {
    name.Format(u"Ramp %d", index + 1);
    return true;
  }
  CString GetCurrentRoadName() const override {
    CString name;
    GetRoadName(current, name);
    // GetRoadName makes "Ramp 0" of index -1, so without a current road that text is dropped for
    // an empty name.
    return current >= 0 ? name : CString();
  }
};

// The road selection and the map as the layers above would answer.
class SelectionHooks : public marvek::AlignmentHooks {
 public:
  // Keeps the hooks it replaces, so that the destructor can put them back.
  explicit SelectionHooks(ChoosableRoad& road) : m_road(road) { m_before = marvek::SetAlignmentHooks(this); }
  ~SelectionHooks() override { marvek::SetAlignmentHooks(m_before); }

  bool FillRoadSelection(CCancelDialog& progress) override {
    calls.push_back("fill");
    // The text is stored while the dialog is at hand, because the tests look at it after the call
    // has returned.
    progressMessage = progress.GetMessageText();
    return fills;
  }
  // Logs before deciding, so a cancelled list shows up in calls too. A negative choice is the
  // cancel and leaves the current road alone.
  bool RunRoadSelection(int preselected) override {
    calls.push_back("run " + std::to_string(preselected));
    if (choice < 0) return false;
    m_road.current = choice;
    return true;
  }
  bool RebuildCrossSectionLayer() override {
    calls.push_back("cross-sections");
    return crossSectionsBuilt;
  }

  bool fills = true;
  bool crossSectionsBuilt = true;
  int choice = -1;
  std::vector<std::string> calls;
  CString progressMessage;

 private:
  ChoosableRoad& m_road;
  marvek::AlignmentHooks* m_before;
};

class CrossSectionServices : public marvek::testing::RecordingDocumentServices {
 public:
  using RecordingDocumentServices::RecordingDocumentServices;
  // Independent of the display flag in gSite: the tests expect a rebuild only where this answer
  // and the flag are both true.
  bool HasRoadCrossSections() override { return crossSections; }
  bool crossSections = false;
};

class ReportFile : public marvek::sitedata::WorkReportHooks {
 public:
  CString ReportPath() override { return path; }
  CString path;
};

// Binary mode keeps line ends as written. A file that does not exist gives an empty string, so no
// report and an empty report look the same to the tests.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A data root with the site "North", its design "Pad" and the work order "Day1".
class RoadSelectionTest : public marvek::testing::DialogTest {
 protected:
  RoadSelectionTest() {
    fs::create_directories(site / "Designs" / "Pad");
    fs::create_directories(site / "Work Orders" / "Day1");
    // The temporary stream closes at the end of the statement, so Site.ini is complete on disk
    // before a test opens the site.
    std::ofstream(site / "Site.ini") << "[Units]\r\n";
    report.path = CString((root / "Day1-Report.txt").u16string().c_str());
    marvek::sitedata::SetWorkReportHooks(&report);
    m_roadBefore = SetCurrentRoadEngine(&road);
  }
  // Runs before the members are destroyed, so the engine and the report hooks are taken out while
  // road and report still exist.
  ~RoadSelectionTest() override {
    SetCurrentRoadEngine(m_roadBefore);
    marvek::sitedata::SetWorkReportHooks(nullptr);
  }

  bool OpenRoadDesign(bool withRoad) {
    // Set before opening, so that whatever OpenSite asks the services gets the wanted answer.
    services.roadPresent = withRoad;
    return document.OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false);
  }

  // The order of the members matters: site and services are built from root, and hooks takes a
  // reference to road. Destruction goes the other way, so hooks is gone before road.
  fs::path root = marvek::testing::MakeTempSubdir("road-selection");
  fs::path site = root / "North";
  CrossSectionServices services{marvek::PathToCString(root) + u"/"};
  CFSDocument document;
  ChoosableRoad road;
  SelectionHooks hooks{road};
  ReportFile report;

 private:
  CRoadEngine* m_roadBefore;
};

TEST_F(RoadSelectionTest, WithoutARoadDesignThereIsNothingToChoose) {
  ASSERT_TRUE(OpenRoadDesign(false));
  // The fake engine is installed here as well, so the refusal comes from the design having no
  // road, before a hook is called.
  EXPECT_FALSE(EnsureRoadSelected());
  EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(RoadSelectionTest, ACurrentRoadIsKeptWithoutAsking) {
  ASSERT_TRUE(OpenRoadDesign(true));
  road.current = 1;
  EXPECT_TRUE(EnsureRoadSelected());
  EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(RoadSelectionTest, RoadsThatCannotBeListedAreReported) {
  ASSERT_TRUE(OpenRoadDesign(true));
  hooks.fills = false;
  // Queued beforehand, because the message box opens and is answered inside EnsureRoadSelected.
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(EnsureRoadSelected());
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"fill"}));
  EXPECT_EQ(hooks.progressMessage, CString(marvek::LoadResText(6526).c_str()));
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], CString(marvek::LoadResText(6788).c_str()));
}

TEST_F(RoadSelectionTest, ACancelledChoiceChangesNothing) {
  ASSERT_TRUE(OpenRoadDesign(true));
  EXPECT_FALSE(EnsureRoadSelected());
  // The road sets the index to 2 while answering false, yet -1 is expected as preselection: the
  // index counts only when the call succeeds.
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"fill", "run -1"}));
  EXPECT_EQ(road.current, -1);
  EXPECT_TRUE(ReadBytes(root / "Day1-Report.txt").empty());
}

TEST_F(RoadSelectionTest, AChosenRoadRebuildsTheCrossSectionsAndIsReported) {
  ASSERT_TRUE(OpenRoadDesign(true));
  const bool shownBefore = gSite.Display.DrawRoadwayXSectionLines;
  gSite.Display.DrawRoadwayXSectionLines = true;
  for (bool crossSections : {false, true}) {
    SCOPED_TRACE(crossSections ? "with cross-sections" : "without");
    services.crossSections = crossSections;
    // A road left over from the first pass would end the second at once without a hook call, so
    // the choice is undone for each pass.
    road.current = -1;
    hooks.calls.clear();
    hooks.choice = 2;
    EXPECT_TRUE(EnsureRoadSelected());
    std::vector<std::string> expected{"fill", "run -1"};
    if (crossSections) expected.push_back("cross-sections");
    EXPECT_EQ(hooks.calls, expected);
  }
  const std::string text = ReadBytes(root / "Day1-Report.txt");
  EXPECT_NE(text.find("Road chosen"), std::string::npos) << text;
  EXPECT_NE(text.find("Pad"), std::string::npos) << text;
  // Choice 2 counts from 0, hence "Ramp 3". The report is read after both passes, so a single
  // entry is enough to satisfy these checks.
  EXPECT_NE(text.find("Ramp 3"), std::string::npos) << text;
  gSite.Display.DrawRoadwayXSectionLines = shownBefore;
}

// The road list from the menu: shown also with a road current (marked), the cross-sections only
// while they are shown, a layer that cannot be built switching them off, a cancel answering true.
TEST_F(RoadSelectionTest, TheMenusRoadListMarksTheCurrentRoadAndSwitchesOffCrossSectionsThatFail) {
  ASSERT_TRUE(OpenRoadDesign(true));
  services.crossSections = true;
  const bool shownBefore = gSite.Display.DrawRoadwayXSectionLines;
  struct Case {
    const char* name;
    bool shown;
    bool builds;
    int choice;
    bool chosen;
    std::vector<std::string> calls;
    bool shownAfter;
  };
  // In the second case the road stays chosen although the layer fails: current becomes 2 and just
  // the display flag goes off. In the third no rebuild is asked for, so builds has no effect. The
  // cancel leaves road 1 and the flag as they were.
  const Case cases[] = {
      {"shown and built", true, true, 0, true, {"fill", "run 1", "cross-sections"}, true},
      {"shown, not built: switched off", true, false, 2, true, {"fill", "run 1", "cross-sections"}, false},
      {"not shown", false, true, 2, true, {"fill", "run 1"}, false},
      {"cancelled", true, true, -1, false, {"fill", "run 1"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    road.current = 1;
    hooks.calls.clear();
    hooks.choice = c.choice;
    hooks.crossSectionsBuilt = c.builds;
    gSite.Display.DrawRoadwayXSectionLines = c.shown;
    // Starts as the opposite of the expected answer, so a SelectRoad that never wrote it would
    // fail. The return value cannot tell a choice from a cancel, as it is true for both.
    bool chosen = !c.chosen;
    EXPECT_TRUE(SelectRoad(&chosen));
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(hooks.calls, c.calls);
    EXPECT_EQ(gSite.Display.DrawRoadwayXSectionLines, c.shownAfter);
    EXPECT_EQ(road.current, c.chosen ? c.choice : 1);
  }
  gSite.Display.DrawRoadwayXSectionLines = shownBefore;
}

}  // namespace
