// A new design from the measured surface on a temporary site: its terrain model holds the site's
// points, the site's lines become "linework.dxf" (read back by ezdxf), the memory-card saver
// writes the same surface, and a failed file step leaves no design, report entry or temporary.

#include "app/compute/volumes/MeasuredDesign.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/exports/MemoryCardSaver.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/compute/volumes/tests/MapTapSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/sitewizards/DesignOptions.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ui::DialogDriver;

// Runs the whole path from the measured surface to a new design folder with scripted dialogs, then
// looks at the files, the report and the temporary folders left behind. The fixture swaps in its
// own document services and report hooks, opens a temporary site with nine surface points and a
// closed boundary, and puts the earlier hooks back at the end. Most tests count the run folders
// before and after, so folders that were there already do not matter. The merge tests build on the
// same fixture and add a level design surface around the points.
class Services : public SurfaceDocumentServices {
 public:
  explicit Services(const fs::path& root) : m_root(root) {}
  CString GetDataRootFolder() override { return PathToCString(m_root) + u"/"; }

 private:
  fs::path m_root;
};

class Report : public sitedata::WorkReportHooks {
 public:
  CString ReportPath() override { return PathToCString(path); }
  // The name is fixed and shared by the tests, so the fixture removes the file before each one; a
  // file found later was written by that test.
  fs::path path = marvek::testing::TempDir() / "measured-design-report.txt";
};

// The run folders this process left in the temporary folder.
int RunFoldersLeft() {
  int count = 0;
  // The process id in the prefix keeps the folders of test processes running at the same time out
  // of the count.
  const std::string prefix = "marvek-design-" + std::to_string(::getpid()) + "-";
  // rfind with start position 0 can match only at the beginning, so this is a starts-with test.
  for (const auto& entry : fs::directory_iterator(NativePath(GetTempFolder())))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) ++count;
  return count;
}

class MeasuredDesignTest : public marvek::testing::DialogTest {
 protected:
  // Members are initialised in the order they are declared: root, then services and report, then
  // the two saved pointers. The hooks are therefore complete objects when they are installed.
  MeasuredDesignTest()
      : root(marvek::testing::MakeTempSubdir("measured-design")), services(root),
        m_previousServices(SetDocumentServices(&services)), m_previousReport(sitedata::SetWorkReportHooks(&report)) {
    ui::RegisterStandardControls();
    fs::create_directories(root / "North" / "Designs" / "Ground");
    fs::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    fs::remove(report.path);
    document = std::make_unique<CFSDocument>();
    EXPECT_TRUE(document->OpenSite(CString(u"North"), CString(u"Ground"), CString(), CString(u"Day1"), false));
    int32_t layer = -1;
    document->GetSurfaceLayerId(true, layer);
    // A 3 x 3 grid of surface points; its corners form the closed boundary.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        points[i][j] = document->AddPoint(layer, CLocation(10.0 * i, 10.0 * j, 100 + i + 0.5 * j), CString(), CString());
    // The corners are joined in ring order, (0, 0), (20, 0), (20, 20), (0, 20), because a
    // different order would make the outline cross itself.
    CPolyRecord* boundary = document->NewLine(kLinesBoundary);
    for (auto [i, j] : {std::pair{0, 0}, {2, 0}, {2, 2}, {0, 2}}) AppendPointToLine(points[i][j], boundary, *document);
    CloseLine(boundary);
  }
  ~MeasuredDesignTest() override {
    document->DeleteContents();
    document.reset();
    // The earlier hooks return after the document is gone and before the members they replace are
    // destroyed, so no pointer to a dead fixture stays installed.
    sitedata::SetWorkReportHooks(m_previousReport);
    SetDocumentServices(m_previousServices);
  }
  // The introduction, the options (the site's lines), the name.
  void ScriptUpToTheName(const char16_t* name, const std::function<void()>& beforeOk = {}) {
    driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); });
    driver.Then([](DialogDriver& d) {
      d.Tap(CFSNewDesignOptionsDlg::kSecondBox);
      ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
    });
    // Both values are captured by copy because the step runs after this method has returned.
    // Whatever beforeOk itself refers to must live until then.
    driver.Then([name, beforeOk](DialogDriver& d) {
      ::SetWindowText(d.Control(1103), name);
      // Runs with the name typed but not yet confirmed, so a fault switched on here reaches the
      // file work after the name and not the earlier dialogs.
      if (beforeOk) beforeOk();
      ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
    });
  }

  fs::path root;
  Services services;
  Report report;
  std::unique_ptr<CFSDocument> document;
  CPointRecord* points[3][3] = {};

 private:
  DocumentServices* m_previousServices;
  sitedata::WorkReportHooks* m_previousReport;
};

TEST_F(MeasuredDesignTest, TheNewDesignHoldsTheSitesSurfaceAndItsLinework) {
  const int foldersBefore = RunFoldersLeft();
  ScriptUpToTheName(u"Measured");
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_TRUE(CreateDesignFromMeasuredSurface());
  EXPECT_THAT(driver.messageBoxTexts().back().ToUtf8(), HasSubstr("has been made"));
  const fs::path folder = root / "North" / "Designs" / "Measured";
  ASSERT_TRUE(fs::exists(folder / "Measured.gxr"));
  ASSERT_TRUE(fs::exists(folder / "linework.dxf"));
  EXPECT_FALSE(fs::exists(folder / "foreground.dxf"));
  CTinFile model;
  ASSERT_TRUE(model.Load(folder / "Measured.gxr", gSite.Units.IsXNorthing));
  // The boundary runs along points of the 3 x 3 grid, so it adds no vertices: 3 x 3 = 9.
  EXPECT_EQ(model.Header().vertices.count, 9u) << "the site's nine points";
  EXPECT_THAT(marvek::testing::ReadFile(report.path), HasSubstr("Measured"));
  EXPECT_EQ(RunFoldersLeft(), foldersBefore);

  // The memory-card saver writes the same surface.
  const fs::path card = marvek::testing::TempDir() / "card-surface.gxr";
  MemoryCardSaverHooks hooks;
  ASSERT_TRUE(hooks.SaveDesignSurfaceFile(PathToCString(card)));
  // Compares the bytes, so both writers must produce the same header and the same vertex order,
  // not just an equal surface.
  EXPECT_EQ(marvek::testing::ReadFile(card), marvek::testing::ReadFile(folder / "Measured.gxr"));

  // The checks that need no Python module stand above this line, so they have run already when
  // ezdxf is missing.
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  int status = -1;
  const std::string output = marvek::testing::RunCommand(
      "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
      "print(len([e for e in d.modelspace() if e.dxftype() in ('LWPOLYLINE','POLYLINE','LINE')]))\" '" +
          (folder / "linework.dxf").string() + "'",
      status);
  // Asserted before the conversion below, since std::stoi throws when the output is an error text
  // and not a number.
  ASSERT_EQ(status, 0) << output;
  EXPECT_GE(std::stoi(output), 1) << "the boundary line";
}

TEST_F(MeasuredDesignTest, AFailedCopyLeavesNoDesignReportEntryOrTemporary) {
  const int foldersBefore = RunFoldersLeft();
  FaultInjectingFileOps faults;
  // Held by pointer so that the faults start inside the name step and not here. It is declared
  // after the fault object it refers to and so is destroyed first.
  std::unique_ptr<ScopedFileOps> use;
  ScriptUpToTheName(u"Failed", [&] {
    // The first write after the name fails with a full disk, before a design can be complete.
    faults.FailNth(FileOps::Call::kWrite, 1, ENOSPC, true);
    use = std::make_unique<ScopedFileOps>(faults);
  });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(CreateDesignFromMeasuredSurface());
  // Ends the faults before the folders and the report are examined.
  use.reset();
  EXPECT_THAT(driver.messageBoxTexts().back().ToUtf8(), HasSubstr("could not be moved or copied"));
  EXPECT_FALSE(fs::exists(root / "North" / "Designs" / "Failed"));
  EXPECT_FALSE(fs::exists(report.path));
  EXPECT_EQ(RunFoldersLeft(), foldersBefore);
}

TEST_F(MeasuredDesignTest, CancellingTheNameLeavesNothingAndASiteWithoutPointsOnlyTellsSo) {
  const int foldersBefore = RunFoldersLeft();
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); });
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); });
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); });
  EXPECT_FALSE(CreateDesignFromMeasuredSurface());
  EXPECT_EQ(RunFoldersLeft(), foldersBefore);
  EXPECT_FALSE(fs::exists(report.path));

  // The second half reopens the same site under a new, empty work order, so the nine points of
  // Day1 are gone.
  document->DeleteContents();
  fs::create_directories(root / "North" / "Work Orders" / "Day2");
  ASSERT_TRUE(document->OpenSite(CString(u"North"), CString(u"Ground"), CString(), CString(u"Day2"), false));
  CString shown;
  driver.Then([&](DialogDriver& d) {
    shown = d.Text(1136);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  // One scripted step is enough: the call ends after its first dialog, with no options or name
  // asked.
  EXPECT_FALSE(CreateDesignFromMeasuredSurface());
  EXPECT_THAT(shown.ToUtf8(), HasSubstr("no surface points"));
}

// ---- merging into the design ----

class MergeIntoDesignTest : public MeasuredDesignTest {
 protected:
  MergeIntoDesignTest() {
    // A level design at 90 m over -20 .. 60 m, around the site's 0 .. 20 m of surface points.
    const fs::path design = root / "North" / "Designs" / "Ground" / "Ground.gxr";
    // Nine nodes each way in 10 m steps from -20 reach -20 + 8 x 10 = 60, which gives 81 vertices.
    EXPECT_TRUE(WriteTinFile(design, tin_test::GridSurface({9, 9, -20, -20, 10, 10, 90, 0, 0}),
                             TinStoredOrder(gSite.Units.IsXNorthing)));
    EXPECT_TRUE(document->LoadSurfaceModel(PathToCString(design), SurfaceSlot::kDesign));
  }
  // Taps the site's boundary in the pile dialog open now, then OK.
  static void TapPileAndOk(DialogDriver& d) {
    // The middle of the boundary's side from (20, 0) to (20, 20).
    TapPlan(d, 20, 10);
    d.Press(VK_RETURN);
  }
};

TEST_F(MergeIntoDesignTest, TheMergedSurfaceIsTheDesignOutsideThePileAndTheMeasuredSurfaceInside) {
  const KeptPlanView keptView;
  const fs::path path = marvek::testing::TempDir() / "merged.gxr";
  // A file left by an earlier run could otherwise be loaded in place of the one under test.
  fs::remove(path);
  std::string prompt;
  driver.Then([&](DialogDriver& d) {
    // If the window is not a CFSDialog the prompt stays empty, and the comparison after the merge
    // fails.
    if (auto* dialog = dynamic_cast<CFSDialog*>(CWnd::FromHandle(d.Dialog()))) prompt = dialog->m_caption.ToUtf8();
    TapPileAndOk(d);
  });
  ASSERT_TRUE(MergeMeasuredIntoDesign(*document, PathToCString(path)));
  EXPECT_EQ(prompt, "Tap the piles to merge into the design, then OK.");
  CTinFile model;
  ASSERT_TRUE(model.Load(path, gSite.Units.IsXNorthing));
  const TinFileHeader& h = model.Header();
  int inside = 0, outside = 0;
  // Vertices are numbered from 1, so the loop includes the count itself.
  for (int i = 1; i <= h.vertices.count; ++i) {
    CLocation v;
    ASSERT_TRUE(model.GetVertex(i, v));
    // The file's coordinates are relative to a centre kept in the header; adding it gives site
    // coordinates.
    const double x = v.x + h.centreFirst, y = v.y + h.centreSecond;
    // Vertices within half a metre of the pile's edge fall in neither branch, because the seam
    // belongs to both surfaces. A vertex at (20, 10) is skipped, while (20, 30) counts as outside.
    if (x > 0.5 && x < 19.5 && y > 0.5 && y < 19.5) {
      ++inside;
      EXPECT_GE(v.z, 100.0) << x << " " << y << ": the measured surface inside the pile";
    } else if (x < -0.5 || x > 20.5 || y < -0.5 || y > 20.5) {
      ++outside;
      EXPECT_DOUBLE_EQ(v.z, 90.0) << x << " " << y << ": the design outside";
    }
  }
  // The design's node at (10, 10) has to be gone, leaving the measured point there at 100 + 1 +
  // 0.5 = 101.5 m.
  EXPECT_EQ(inside, 1) << "the site's middle point, and no design vertex";
  // Of the design's 81 nodes, nine lie on or in the 0 .. 20 m square, so 72 are left outside and
  // the limit leaves some room.
  EXPECT_GE(outside, 60) << "the design's vertices around the pile";
}

TEST_F(MergeIntoDesignTest, CancellingThePilesMakesNoDesign) {
  const int foldersBefore = RunFoldersLeft();
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); });  // the introduction
  bool mergeOffered = false;
  driver.Then([&](DialogDriver& d) {
    // Read before the tap, while the box is as the dialog first shows it.
    mergeOffered = d.Enabled(CFSNewDesignOptionsDlg::kFirstBox);
    d.Tap(CFSNewDesignOptionsDlg::kFirstBox);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); });  // the piles
  EXPECT_FALSE(CreateDesignFromMeasuredSurface());
  EXPECT_TRUE(mergeOffered) << "a site with a design surface is offered the merge";
  EXPECT_EQ(RunFoldersLeft(), foldersBefore);
  EXPECT_FALSE(fs::exists(report.path));
  std::vector<std::string> designs;
  for (const auto& entry : fs::directory_iterator(root / "North" / "Designs")) designs.push_back(entry.path().filename().string());
  EXPECT_THAT(designs, ::testing::ElementsAre("Ground")) << "only the design that was there";
}

TEST(LineworkCandidates, SurfaceAndAvoidDrawingsAreNeverLinework) {
  const fs::path folder = marvek::testing::MakeTempSubdir("linework-candidates");
  for (const char* name : {"plan.dxf", "Pad.SURFACE.dxf", "kerb.Avoid.DXF", "notes.txt", "road.DXF"})
    std::ofstream(folder / name) << "0\nEOF\n";
  CStringArray candidates;
  FindLineworkCandidates(PathToCString(folder) + u"/", candidates);
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < candidates.GetSize(); ++i) names.push_back(NativePath(candidates[i]).filename().string());
  // The two marked drawings are left out whatever the case of their marker, and road.DXF shows
  // that the extension is matched without case too. The order of the finds is not fixed.
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("plan.dxf", "road.DXF"));
}

}  // namespace
}  // namespace marvek::compute::testing
