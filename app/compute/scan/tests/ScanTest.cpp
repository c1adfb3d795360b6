// The scans headless on the test clock: the measuring screen's worker against an instrument that
// casts its shots onto analytic faces - runs, pauses, resumes, stale shots, remeasured cells, a
// missing instrument - the settings page, the helpers, and the wizards' checks.

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/compute/scan/ScanWizards.h"
#include "app/compute/scan/SurfaceScan.h"
#include "app/compute/scan/tests/ScanTestSupport.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/grids/MapGridTable.h"
#include "app/modes/map/MapCtrl.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ui::DialogDriver;

// Gives each test its own site in a temporary folder, an open document and a simulated instrument,
// so a scan runs through the real screen, worker and document code. The stockpile and profile
// definitions live outside the fixture and are reset before and after each test. The worker's
// waits go by the test clock, which tests move through RunUntil, so no test sits out a real shot
// time.
class ScanTest : public marvek::testing::DialogTest {
 protected:
  ScanTest() : root(marvek::testing::MakeTempSubdir("scans")) {
    ui::RegisterStandardControls();
    fs::create_directories(root / "North" / "Designs" / "Pad");
    fs::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    EXPECT_TRUE(document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false));
    // The scanning range and the instrument's stored search range both start as 2 to 100. Entering
    // a screen therefore has no new range to send unless a test changes one of the pairs.
    gSite.Scanning.MinDistance = 2;
    gSite.Scanning.MaxDistance = 100;
    gSite.Scanning.Timeout = 7;
    gAllSites.TotalStation.DRMinDistance = 2;
    gAllSites.TotalStation.DRMaxDistance = 100;
    ResetStockpileScan();
    ResetProfileScan();
  }
  ~ScanTest() override {
    // The definitions outlive the fixture, so they are emptied while the document is still open.
    // The document then goes before the services it was opened with.
    ResetStockpileScan();
    ResetProfileScan();
    document->DeleteContents();
    document.reset();
    services.reset();
  }

  // A stockpile grid over the vertical plane y = 20 in front of the instrument: 10 m wide, 4 m
  // high, cells of 5 by 2 (3 columns, 3 rows).
  void BuildStockpileGrid(double along = 5.0, double up = 2.0) {
    StockpileScanDefinition& scan = GetStockpileScan();
    scan.corners[0] = NamedLocation(CLocation(-5, 20, 0), u"A", CString());
    scan.corners[1] = NamedLocation(CLocation(5, 20, 0), u"B", CString());
    scan.corners[2] = NamedLocation(CLocation(0, 20, 4), u"C", CString());
    scan.corners[3] = NamedLocation(CLocation(0, 20, 0), u"D", CString());
    scan.firstName = u"S1";
    scan.code = u"PILE";
    scan.hInterval = along;
    scan.vInterval = up;
    MapGridCorners corners;
    corners.Set(scan.corners[0], scan.corners[1], scan.corners[2], scan.corners[3]);
    // A failed assertion only returns from this helper: the test is marked as failed, but its body
    // goes on with whatever grid there is.
    ASSERT_TRUE(scan.grid->Build(corners, instrument.position, along, up));
  }

  // Pumps the screen and moves the clock past the worker's waits until `done`.
  template <typename Done>
  void RunUntil(DialogDriver& d, Done done) {
    // The worker blocks on two things, and each turn serves both: Pump runs the steps it has asked
    // of this thread, and the clock moves on only when a timed wait is pending. Without the
    // pumping, a worker asking to store a point would wait until the cap. The cap of 200000 turns
    // ends a hung run, and the last check then reports it as a failure.
    for (int step = 0; step < 200000 && !done(); ++step) {
      d.Pump();
      if (clock.WaitForTimedWaiters(1, 1)) clock.Advance(100);
    }
    EXPECT_TRUE(done());
  }
  // The same key pauses, resumes, measures marked cells and finishes, so the command it carries at
  // the moment tells which state the screen shows.
  static UINT OkCommand(CFSSurfaceScanMapDlg& screen) { return screen.GetKeyBar()->m_pOkKey->m_commandId; }
  static CString OkText(CFSSurfaceScanMapDlg& screen) { return screen.GetKeyBar()->m_pOkKey->m_text; }
  // The message is sent and not posted, so the handler has returned before the next line of the
  // test looks at the keys.
  static void Command(CFSSurfaceScanMapDlg& screen, UINT command) {
    ::SendMessage(screen.GetSafeHwnd(), WM_COMMAND, command, 0);
  }
  // The shot the instrument's ray to the cell's target gives.
  CLocation ExpectedHit(CMapGridTable& grid, int cell) {
    CLocation target, hit;
    EXPECT_TRUE(grid.GetCellWorldPoint(cell, target));
    EXPECT_TRUE(instrument.face.Hit(instrument.position, target, hit));
    return hit;
  }
  // Both parts are needed: a pause clears the running flag at once while the worker may still be
  // busy with its shot, and the keys show the idle state only after the worker has been joined.
  bool WorkerDone(CFSSurfaceScanMapDlg& screen) { return !screen.IsRunning() && !screen.HasWorker(); }

  fs::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
  RayCastInstrument instrument;
  // Holds a reference to the instrument above, so it must stay declared after it; members are
  // destroyed in reverse order, and the instrument is then uninstalled while it still exists.
  ScopedScanInstrument installed{instrument};
};

// ---- helpers ----

TEST_F(ScanTest, RangeEndsCountAsInside) {
  gSite.Scanning.MinDistance = 2.5;
  gSite.Scanning.MaxDistance = 80;
  const struct {
    double distance;
    bool inside;
  } cases[] = {{2.5, true}, {80, true}, {40, true}, {2.4999, false}, {80.0001, false}, {std::nan(""), false}};
  for (const auto& c : cases) EXPECT_EQ(IsWithinScanRange(c.distance), c.inside) << c.distance;
}

// 300 points at 2000 ms are 600 s, already whole minutes, and 20 points are 40 s, below the limit
// where minutes begin. 25 points at 8000 ms are 200 s and go up to 240. The switch lies at exactly
// 60 s: 30 points stay at 60, while 31 points make 62 s and become 120.
TEST_F(ScanTest, EstimatesRoundUpToSecondsThenMinutes) {
  EXPECT_EQ(EstimateScanSeconds(300, true), 600);
  EXPECT_EQ(EstimateScanSeconds(20, true), 40);
  EXPECT_EQ(EstimateScanSeconds(25, false), 240);  // 200 s up to four minutes
  EXPECT_EQ(ScanDurationSeconds(1, 1), 1);
  EXPECT_EQ(ScanDurationSeconds(0, 2000), 0);
  EXPECT_EQ(ScanDurationSeconds(30, 2000), 60);
  EXPECT_EQ(ScanDurationSeconds(31, 2000), 120);
}

// The order of the checks matters. Without a connection the other two flags count for nothing, and
// an older instrument keeps 7 s even when it reports the capability; only a newer one is told
// apart by it.
TEST_F(ScanTest, TimeoutFloorByInstrument) {
  const struct {
    bool connected, newer, capability27;
    int floor;
  } cases[] = {{false, true, true, 7}, {true, false, true, 7}, {true, true, true, 2}, {true, true, false, 1}};
  for (const auto& c : cases) {
    instrument.connected = c.connected;
    instrument.newer = c.newer;
    instrument.capability27 = c.capability27;
    EXPECT_EQ(ScanTimeoutFloor(), c.floor);
  }
}

// A twentieth of 0.1 is 0.005 and a twentieth of 0.01 is 0.0005, both raised to 0.01. A tolerance
// of 1.0 gives 0.05, which is above the minimum and stays.
TEST_F(ScanTest, RepeatThresholdIsATwentiethOfTheToleranceAtLeastOneCentimetre) {
  EXPECT_DOUBLE_EQ(CFSProfileScanMapDlg::RepeatThreshold(0.1), 0.01);
  EXPECT_DOUBLE_EQ(CFSProfileScanMapDlg::RepeatThreshold(1.0), 0.05);
  EXPECT_DOUBLE_EQ(CFSProfileScanMapDlg::RepeatThreshold(0.01), 0.01);
}

// ---- the measuring screen ----

TEST_F(ScanTest, AStockpileRunStoresTheRaysHitsOnAPlaneAndAParaboloid) {
  for (double bow : {0.0, 0.01}) {
    SCOPED_TRACE(bow);
    ResetStockpileScan();
    instrument.face = ScanFace{21.0, bow, 2.0};
    BuildStockpileGrid();
    CFSStockpileScanMapDlg screen;
    // The grid belongs to the scan definition and not to the screen, so it can still be read after
    // the dialog has closed.
    CMapGridTable& grid = GetStockpileScan().grid.operator*();
    UINT keyWhileRunning = 0;
    driver
        .Then([&](DialogDriver& d) {
          // Read before the first pumping of this step: the screen starts its run on entering, so
          // the key must already offer the pause.
          keyWhileRunning = OkCommand(screen);
          RunUntil(d, [&] { return WorkerDone(screen); });
        })
        .Then([&](DialogDriver&) { screen.EndDialog(IDCANCEL); })
        .AnswerMessageBoxes({IDOK});
    RunDialog(screen);
    EXPECT_EQ(keyWhileRunning, kCmdScanPause);
    EXPECT_TRUE(screen.IsFinished());
    EXPECT_EQ(grid.GetMeasuredCount(), 9);
    ASSERT_FALSE(driver.messageBoxTexts().empty());
    EXPECT_THAT(driver.messageBoxTexts().back().ToUtf8(), HasSubstr("9 points"));
    for (int cell = 0; cell < grid.GetCellCount(); ++cell) {
      CPointRecord* point = screen.GetCellPoint(cell);
      ASSERT_NE(point, nullptr) << cell;
      const CLocation hit = ExpectedHit(grid, cell);
      const CLocation stored = point->GetPosition();
      EXPECT_NEAR(stored.x, hit.x, 1e-9);
      EXPECT_NEAR(stored.y, hit.y, 1e-9);
      EXPECT_NEAR(stored.z, hit.z, 1e-9);
      // GetName gives the scan's code here; the point's own name comes from GetPointName.
      EXPECT_EQ(CString(point->GetName()), CString(u"PILE"));
    }
  }
}

// Pauses at the start, notes the idle keys, then resumes the same grid to its end. The clear-marks
// button has to stay hidden while paused and appear once the grid is finished.
TEST_F(ScanTest, FinishedKeysAndPausedKeys) {
  BuildStockpileGrid();
  CFSStockpileScanMapDlg screen;
  UINT pausedOk = 0, pausedCancel = 0;
  CString pausedOkText, pausedCancelText, finishedText;
  // Each flag starts as the opposite of what is expected, so a step that did not run cannot pass
  // for a right answer.
  bool cancelShown = false, settingsShown = false, clearShownWhilePaused = true;
  driver
      .Then([&](DialogDriver& d) {
        Command(screen, kCmdScanPause);
        RunUntil(d, [&] { return WorkerDone(screen); });
        pausedOk = OkCommand(screen);
        pausedOkText = OkText(screen);
        pausedCancel = screen.GetKeyBar()->m_pCancelKey->m_commandId;
        pausedCancelText = screen.GetKeyBar()->m_pCancelKey->m_text;
        cancelShown = screen.GetKeyBar()->IsCancelKeyShown() != FALSE;
        settingsShown = screen.GetScanTitleBar().IsSettingsShown();
        clearShownWhilePaused = screen.GetScanTitleBar().IsSecondShown();
        Command(screen, kCmdScanResume);
        RunUntil(d, [&] { return WorkerDone(screen); });
        finishedText = OkText(screen);
      })
      .Then([&](DialogDriver&) { screen.EndDialog(IDCANCEL); })
      .AnswerMessageBoxes({IDOK});
  RunDialog(screen);
  EXPECT_FALSE(screen.IsFinished() && pausedOk != kCmdScanResume);
  EXPECT_EQ(pausedOk, kCmdScanResume);
  EXPECT_EQ(pausedOkText, CString(u"Resume"));
  EXPECT_EQ(pausedCancel, kCmdWizardBack);
  EXPECT_EQ(pausedCancelText, CString(u"Cancel"));
  EXPECT_TRUE(cancelShown);
  EXPECT_TRUE(settingsShown);
  EXPECT_FALSE(clearShownWhilePaused);
  EXPECT_TRUE(screen.IsFinished());
  EXPECT_EQ(OkCommand(screen), kCmdWizardFinish);
  EXPECT_EQ(finishedText, CString(u"Finish"));
  EXPECT_TRUE(screen.GetScanTitleBar().IsSecondShown());
}

// The instrument already holds a shot stamped 77 when the screen opens, and its first shot repeats
// it. The worker has to take that as an old result: cell 0 is marked as failed without a point,
// and the run goes on to cell 1.
TEST_F(ScanTest, AShotWithTheLastShotsStampStoresNoPoint) {
  BuildStockpileGrid();
  instrument.SetLastShot(77);
  instrument.staleShots = 1;
  CFSStockpileScanMapDlg screen;
  CMapGridTable& grid = *GetStockpileScan().grid;
  driver.Then([&](DialogDriver& d) { RunUntil(d, [&] { return WorkerDone(screen); }); })
      .Then([&](DialogDriver&) { screen.EndDialog(IDCANCEL); })
      .AnswerMessageBoxes({IDOK});
  RunDialog(screen);
  EXPECT_EQ(screen.GetCellPoint(0), nullptr);
  EXPECT_TRUE(grid.IsFailed(0));
  EXPECT_NE(screen.GetCellPoint(1), nullptr);
}

// An older instrument needs a wait between turning and shooting. The worker must look at the
// running flag again after that wait, or a pause given during it would still cost a shot. The run
// stays unfinished, so no completion box needs an answer.
TEST_F(ScanTest, PausingDuringAnOlderInstrumentsWaitTakesNoShot) {
  BuildStockpileGrid();
  instrument.newer = false;
  CFSStockpileScanMapDlg screen;
  // Starts at -1 so that the 0 expected later can only come from the step itself.
  int shotsBefore = -1;
  driver
      .Then([&](DialogDriver& d) {
        // The worker waits after its first turn: pause it there.
        RunUntil(d, [&] { return instrument.turns.load() == 1 && clock.WaitForTimedWaiters(1, 1); });
        shotsBefore = instrument.shots;
        Command(screen, kCmdScanPause);
        RunUntil(d, [&] { return WorkerDone(screen); });
      })
      .Then([&](DialogDriver&) { screen.EndDialog(IDCANCEL); });
  RunDialog(screen);
  EXPECT_EQ(shotsBefore, 0);
  EXPECT_EQ(instrument.shots, 0);
  EXPECT_EQ(GetStockpileScan().grid->GetMeasuredCount(), 0);
  EXPECT_EQ(OkCommand(screen), kCmdScanResume);
}

TEST_F(ScanTest, WithoutAReadyInstrumentTheRunPausesAndSaysWhy) {
  // Each row breaks a different condition: no connection, a connection whose link is lost, and a
  // connected instrument that fails to prepare.
  const struct {
    bool connected, linkLost, prepares;
  } cases[] = {{false, false, true}, {true, true, true}, {true, false, false}};
  for (const auto& c : cases) {
    ResetStockpileScan();
    BuildStockpileGrid();
    instrument.connected = c.connected;
    instrument.linkLost = c.linkLost;
    instrument.prepares = c.prepares;
    CFSStockpileScanMapDlg screen;
    driver.Then([&](DialogDriver& d) { RunUntil(d, [&] { return WorkerDone(screen); }); })
        .Then([&](DialogDriver&) { screen.EndDialog(IDCANCEL); })
        .AnswerMessageBoxes({IDOK});
    RunDialog(screen);
    EXPECT_EQ(GetStockpileScan().grid->GetMeasuredCount(), 0);
    // The refusal counts as a pause, so the operator can try again with the same key once the
    // instrument is ready.
    EXPECT_EQ(OkCommand(screen), kCmdScanResume);
    EXPECT_FALSE(screen.IsFinished());
  }
  // The driver keeps its message texts across the three runs, so one refusal from each run is
  // expected here.
  EXPECT_THAT(driver.messageBoxTexts(),
              ElementsAre(CString(u"No robotic total station is ready for scanning."),
                          CString(u"No robotic total station is ready for scanning."),
                          CString(u"No robotic total station is ready for scanning.")));
}

// Three runs over one grid: the whole grid, then cell 0 alone with a good shot, then cell 0 again
// with an empty one. The good shot replaces the point and removes the old one; the empty shot must
// leave the replacement in place.
TEST_F(ScanTest, RemeasuredCellsReplaceTheirPointsAndKeepThemWhenTheNewShotGivesNothing) {
  BuildStockpileGrid();
  CFSStockpileScanMapDlg screen;
  CMapGridTable& grid = *GetStockpileScan().grid;
  CPointRecord* first = nullptr;
  CPointRecord* second = nullptr;
  CString firstName;
  UINT okAfterMark = 0, okMarkedWhileRunning = 0;
  Extents2D cell0 = {};
  driver
      .Then([&](DialogDriver& d) {
        RunUntil(d, [&] { return WorkerDone(screen); });
        first = screen.GetCellPoint(0);
        // The name is copied now because the record leaves the document when the cell is measured
        // again, and its name could not be read from it afterwards.
        firstName = first ? CString(first->GetPointName()) : CString();
        cell0 = grid.GetCellBox(0);
        // Pulled in by 0.1 on all four sides so that the selection marks cell 0 only and does not
        // touch the neighbours along its edges. The message carries a pointer to this local box,
        // which works because sending returns only after the box has been handled.
        Extents2D inside;
        inside.Set(cell0.top - 0.1, cell0.bottom + 0.1, cell0.left + 0.1, cell0.right - 0.1);
        ::SendMessage(screen.GetSafeHwnd(), kMsgRegionSelected, reinterpret_cast<WPARAM>(&inside), 0);
        okAfterMark = OkCommand(screen);
        Command(screen, kCmdScanMarked);
        okMarkedWhileRunning = 0;
        RunUntil(d, [&] { return WorkerDone(screen); });
        second = screen.GetCellPoint(0);
        // Again, with a shot that gives nothing.
        ::SendMessage(screen.GetSafeHwnd(), kMsgRegionSelected, reinterpret_cast<WPARAM>(&inside), 0);
        // Set while no worker exists, so it is the first shot of the next run that comes back
        // empty.
        instrument.emptyShots = 1;
        Command(screen, kCmdScanMarked);
        RunUntil(d, [&] { return WorkerDone(screen); });
      })
      .Then([&](DialogDriver&) { screen.EndDialog(IDCANCEL); })
      .AnswerMessageBoxes({IDOK, IDOK, IDOK});
  RunDialog(screen);
  (void)okMarkedWhileRunning;
  EXPECT_EQ(okAfterMark, kCmdScanMarked);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // The old point left the document; the new one and then its keeper stay.
  EXPECT_EQ(document->FindPoint(0xFFFFFFFFu, firstName), nullptr);
  // Measured again without a result, the cell still answers with the point of the second run, and
  // the count stays at 9.
  EXPECT_EQ(screen.GetCellPoint(0), second);
  EXPECT_EQ(document->FindPoint(0xFFFFFFFFu, CString(second->GetPointName())), second);
  EXPECT_EQ(grid.GetMeasuredCount(), 9);
}

// Marked cells normally turn the key into the command that measures them. During a run that would
// take away the only key that pauses, so the mark must leave it alone.
TEST_F(ScanTest, MarkingWhileRunningLeavesThePauseKey) {
  BuildStockpileGrid();
  instrument.newer = false;
  CFSStockpileScanMapDlg screen;
  UINT okAfterMark = 0;
  driver
      .Then([&](DialogDriver& d) {
        RunUntil(d, [&] { return instrument.turns.load() >= 1; });
        // Cell 4 is the middle of the 3 by 3 grid. The full box may touch its neighbours, which
        // does not matter here as only the key is checked. The run cannot end meanwhile, because
        // the worker needs this thread for its steps.
        Extents2D box = GetStockpileScan().grid->GetCellBox(4);
        ::SendMessage(screen.GetSafeHwnd(), kMsgRegionSelected, reinterpret_cast<WPARAM>(&box), 0);
        okAfterMark = OkCommand(screen);
        Command(screen, kCmdScanPause);
        RunUntil(d, [&] { return WorkerDone(screen); });
      })
      .Then([&](DialogDriver&) { screen.EndDialog(IDCANCEL); });
  RunDialog(screen);
  EXPECT_EQ(okAfterMark, kCmdScanPause);
}

// Closes the screen in the middle of a run without waiting for the worker. The worker may be
// waiting for this very thread at that moment, so leaving has to end that wait before joining, or
// both would block for good.
TEST_F(ScanTest, LeavingTheScreenStopsAndJoinsTheWorker) {
  BuildStockpileGrid();
  auto screen = std::make_unique<CFSStockpileScanMapDlg>();
  driver.Then([&](DialogDriver& d) {
    RunUntil(d, [&] { return instrument.turns.load() >= 1; });
    screen->EndDialog(IDCANCEL);
  });
  RunDialog(*screen);
  EXPECT_FALSE(screen->HasWorker());
  screen.reset();
}

namespace {
// Stands for a user who works in feet; the log is expected to follow the current unit context.
class FeetUnits final : public CUnitContext {
 public:
  int GetDistanceUnit() const override { return 1; }
};
}  // namespace

TEST_F(ScanTest, WithTheLogMarkerEveryShotIsLoggedInFeet) {
  const fs::path marker = ProgramFolder() / "EnableSurfaceScanLog.txt";
  std::ofstream(marker) << "";
  // The marker lies in the program's folder and not in the test's temporary one, so it would
  // switch logging on for later tests. The destructor removes it even when an assertion leaves the
  // test early.
  struct RemoveMarker {
    fs::path path;
    ~RemoveMarker() {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  } removeMarker{marker};
  // Leftover text from an earlier log: the exact comparison at the end fails if the run appends to
  // the file instead of starting it anew.
  std::ofstream(root / "scanxyz.new") << "old content\r\n";
  BuildStockpileGrid();
  instrument.emptyShots = 1;  // the first shot gives nothing: logged as unset, then 0
  FeetUnits feet;
  // The replacement context is a local object, so the previous one is remembered and put back
  // before the test returns.
  const CUnitContext* before = &GetCurrentUnitContext();
  SetCurrentUnitContext(&feet);
  CFSStockpileScanMapDlg screen;
  CMapGridTable& grid = *GetStockpileScan().grid;
  std::string expected;
  driver
      .Then([&](DialogDriver& d) {
        RunUntil(d, [&] { return WorkerDone(screen); });
        // One line a shot: the empty one as unset and 0, the others in feet.
        const double f = 3.280839895013123;
        // The list of shots is read only after the worker has been joined, as the worker causes
        // its entries. A coordinate of 20 m is written as 65.616798, while the unset value of an
        // empty shot is written as it is, without conversion.
        for (const ScanShot& shot : instrument.taken) {
          char line[128];
          if (shot.valid)
            std::snprintf(line, sizeof line, "%f,%f,%f\r\n", shot.position.x * f, shot.position.y * f,
                          shot.position.z * f);
          else
            std::snprintf(line, sizeof line, "%f,%f,%f\r\n", kNullValue, kNullValue, 0.0);
          expected += line;
        }
        screen.OnPageHidden();
      })
      .Then([&](DialogDriver&) { screen.EndDialog(IDCANCEL); })
      .AnswerMessageBoxes({IDOK});
  RunDialog(screen);
  SetCurrentUnitContext(before);
  // Nine cells need at least one shot each; the empty first shot is in the list as well and has
  // its own line in the log.
  EXPECT_GE(instrument.taken.size(), 9u);
  EXPECT_FALSE(instrument.taken.front().valid);
  EXPECT_EQ(marvek::testing::ReadFile(root / "scanxyz.new"), expected);
  (void)grid;
}

// ---- the settings page ----

TEST_F(ScanTest, SettingsRefuseAMaximumNotAboveTheMinimumAndShowTheFloor) {
  gSite.Scanning.Timeout = 3;
  CFSScanningSettingsDlg settings;
  settings.SetTimeoutFloor(7);
  CString timeoutShown;
  driver
      .Then([&](DialogDriver& d) {
        timeoutShown = d.Text(CFSScanningSettingsDlg::kTimeoutEdit);
        ::SetWindowText(d.Control(CFSScanningSettingsDlg::kMinimumEdit), u"50");
        ::SetWindowText(d.Control(CFSScanningSettingsDlg::kMaximumEdit), u"50");
        ::SendMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
      })
      .Then([&](DialogDriver& d) {
        ::SetWindowText(d.Control(CFSScanningSettingsDlg::kMaximumEdit), u"60");
        ::SendMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
      })
      .AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunDialog(settings), IDOK);
  EXPECT_EQ(timeoutShown, CString(u"7"));
  EXPECT_THAT(driver.messageBoxTexts(),
              ElementsAre(CString(u"The maximum distance must be greater than the minimum distance.")));
  EXPECT_DOUBLE_EQ(gSite.Scanning.MinDistance, 50);
  EXPECT_DOUBLE_EQ(gSite.Scanning.MaxDistance, 60);
  EXPECT_EQ(gSite.Scanning.Timeout, 7);
}

// The range 5 to 60 differs from the stored 2 to 100, so entering sends it to the instrument.
// Leaving must restore both the stored settings and the instrument itself, or later measurements
// would keep the limits of the scan.
TEST_F(ScanTest, TheRangeGoesToTheInstrumentOnEnteringAndBackOnLeaving) {
  BuildStockpileGrid();
  gSite.Scanning.MinDistance = 5;
  gSite.Scanning.MaxDistance = 60;
  CFSStockpileScanMapDlg screen;
  double minimumWhileScanning = 0, maximumWhileScanning = 0;
  driver
      .Then([&](DialogDriver& d) {
        minimumWhileScanning = gAllSites.TotalStation.DRMinDistance;
        maximumWhileScanning = gAllSites.TotalStation.DRMaxDistance;
        RunUntil(d, [&] { return WorkerDone(screen); });
        // The screen runs here as a dialog of its own and not as a wizard page, so the test calls
        // the step for leaving the page itself.
        screen.OnPageHidden();
      })
      .Then([&](DialogDriver&) { screen.EndDialog(IDCANCEL); })
      .AnswerMessageBoxes({IDOK});
  RunDialog(screen);
  EXPECT_EQ(minimumWhileScanning, 5);
  EXPECT_EQ(maximumWhileScanning, 60);
  EXPECT_EQ(gAllSites.TotalStation.DRMinDistance, 2);
  EXPECT_EQ(gAllSites.TotalStation.DRMaxDistance, 100);
  EXPECT_EQ(instrument.rangeMinimum, 2);
  EXPECT_EQ(instrument.rangeMaximum, 100);
}

// ---- the profile scan ----

TEST_F(ScanTest, AProfileRunConvergesOnTheStationsAndMakesAColumnLineWithAFreeName) {
  instrument.face = ScanFace{21.0, 0.0, 0.0};
  // A survey line already named as the second column would be.
  CPolyRecord* existing = document->NewLine(kLinesSurvey);
  existing->SetName(u"P2");
  std::int32_t layer = -1;
  document->GetSurveyLayerId(true, layer);
  AppendPointToLine(document->AddPoint(layer, CLocation(50, 50, 0), u"E1", CString()), existing, *document);
  AppendPointToLine(document->AddPoint(layer, CLocation(51, 50, 0), u"E2", CString()), existing, *document);

  ProfileScanDefinition& scan = GetProfileScan();
  scan.topPoint = NamedLocation(CLocation(0, 20, 4), u"TOP", CString());
  ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
  alignment->SetFromTwoPoints(CLocation(-5, 20, 0), CLocation(5, 20, 0));
  alignment->Update();
  scan.alignment = alignment;
  scan.lineName = u"P1";
  scan.stationInterval = 5;
  scan.vInterval = 2;
  scan.stationTolerance = 0.1;
  ASSERT_TRUE(scan.grid->BuildAlongAlignment(ZtRefPtr<CAlignment>(alignment.Get()), scan.topPoint,
                                             instrument.position, 5, 2));
  CFSProfileScanMapDlg screen;
  CMapGridTable& grid = *scan.grid;
  driver.Then([&](DialogDriver& d) { RunUntil(d, [&] { return WorkerDone(screen); }); })
      .Then([&](DialogDriver&) { screen.EndDialog(IDCANCEL); })
      .AnswerMessageBoxes({IDOK});
  RunDialog(screen);
  EXPECT_TRUE(screen.IsFinished());
  EXPECT_GT(grid.GetMeasuredCount(), 0);
  for (int cell = 0; cell < grid.GetCellCount(); ++cell) {
    CPointRecord* point = screen.GetCellPoint(cell);
    // A cell may end without a point, so only cells that kept one are checked, and the count above
    // asks merely for more than none.
    if (!point) continue;
    CLocation target;
    ASSERT_TRUE(grid.GetCellWorldPoint(cell, target));
    double cellStation = 0, station = 0, offset = 0;
    // Target and point are projected onto the same alignment and compared by station only; their
    // offsets differ because the face lies behind it.
    ASSERT_TRUE(alignment->StationOffsetOfPoint(target, cellStation, offset, true));
    ASSERT_TRUE(alignment->StationOffsetOfPoint(point->GetPosition(), station, offset, true));
    EXPECT_LT(std::fabs(station - cellStation), 0.1) << cell;
    EXPECT_NEAR(point->GetPosition().y, 21.0, 1e-9);
  }
  EXPECT_EQ(screen.ColumnLineName(0), CString(u"P1"));
  // The second column would be P2, but that name belongs to the survey line made above, so the
  // numbering moves on to P3. The existing line must keep its two vertices and not receive the
  // column's points.
  EXPECT_EQ(screen.ColumnLineName(1), CString(u"P3"));
  EXPECT_EQ(document->FindLine(kLinesSurvey, u"P2"), existing);
  EXPECT_EQ(existing->GetVertexCount(), 2);
  CPolyRecord* first = document->FindLine(kLinesSurvey, u"P1");
  ASSERT_NE(first, nullptr);
  std::vector<int> cells;
  grid.GetMeasuredCellsOfColumn(0, cells);
  // The first column's line has one vertex for each measured cell of that column.
  EXPECT_EQ(first->GetVertexCount(), static_cast<int>(cells.size()));
}

// ---- the wizard's pages ----

TEST_F(ScanTest, TheStockpileWizardWantsFourCornersAndIntervalsItCanMeasure) {
  ScanPickers pickers;
  const CLocation corners[4] = {{-5, 20, 0}, {5, 20, 0}, {0, 20, 4}, {0, 20, 0}};
  int picked = 0;
  // Stands in for picking on the map and hands out the four corners in the order of the picks,
  // whichever corner was asked for.
  pickers.pickPoint = [&](CWnd*, UINT, NamedLocation& point) {
    point = NamedLocation(corners[picked % 4], CString(), CString());
    ++picked;
    return true;
  };
  CFSStockpileScanWizard wizard(pickers);
  CString pageAfterCorners;
  auto command = [](DialogDriver& d, UINT id) { ::SendMessage(d.Dialog(), WM_COMMAND, id, 0); };
  driver
      .Then([&](DialogDriver& d) {
        // Only two corners are picked before Enter, so the page refuses and stays; the next step
        // picks the other two on the same page.
        command(d, 1074);
        command(d, 1076);
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) {
        command(d, 1075);
        command(d, 1077);
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) { d.Press(VK_RETURN); })  // the settings as they are
      .Then([&](DialogDriver& d) {
        ::SetWindowText(d.Control(CFSStockpileScanParamsDlg::kHIntervalEdit), u"0");
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) {
        ::SetWindowText(d.Control(CFSStockpileScanParamsDlg::kHIntervalEdit), u"0.001");
        ::SetWindowText(d.Control(CFSStockpileScanParamsDlg::kVIntervalEdit), u"0.001");
        // Over 10 m by 4 m, intervals of 0.001 give 10001 columns and 4001 rows, about 40 million
        // cells against the limit of 100,000. The size must be worked out from the intervals
        // alone, before a grid is built.
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) { d.Press(VK_ESCAPE); })
      .Then([&](DialogDriver& d) { d.Press(VK_ESCAPE); })
      .Then([&](DialogDriver& d) { d.Press(VK_ESCAPE); })
      .AnswerMessageBoxes({IDOK, IDOK, IDOK});
  RunDialog(wizard);
  ASSERT_EQ(driver.messageBoxTexts().size(), 3u);
  EXPECT_EQ(driver.messageBoxTexts()[0], CString(u"Please define all four corners."));
  EXPECT_EQ(driver.messageBoxTexts()[1], CString(u"The intervals must be greater than 0."));
  EXPECT_THAT(driver.messageBoxTexts()[2].ToUtf8(), HasSubstr("more than 100,000"));
  // The grid was not built from the refused intervals.
  EXPECT_EQ(GetStockpileScan().grid->GetCellCount(), 0);
  // The second pick, made with command 1076, is the only one with x = 5, so finding it here shows
  // that this command fills the second corner.
  EXPECT_EQ(GetStockpileScan().corners[1].location.x, 5);
}

}  // namespace
}  // namespace marvek::compute::testing
