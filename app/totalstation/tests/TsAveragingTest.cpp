// The averaged measurement, headless on the test clock against a scripted instrument that reads
// each face as a real one would: the means and sigmas of the readings, angles around north,
// a sigma on its tolerance, the sets changed during a run, cancels (during a reading, during a
// face change), an unreadable reading, the machine target without Tenacor, the servo-off aiming,
// the report; the keyed-in run without a real instrument; and the unattended runs of point
// monitoring (no dialogs, the page's status line and running flag, one retry, the rehearsal).

#include "app/totalstation/TsAveraging.h"

#include <gmock/gmock.h>

#include <cmath>
#include <deque>
#include <functional>

#include "app/coordsys/services/TsFaceChange.h"
#include "app/foundation/values/Angles.h"
#include "app/totalstation/TsFaceSource.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsMeasureWithSearch.h"
#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "app/ui/MonitoringStatus.h"
#include "app/ui/controls/ItemTextBox.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

// A reading as face 1 sees it.
struct Reading {
  // Angles are in radians. The face-2 values are derived from these when the shot is fetched, so a
  // script lists the same direction the same way for both faces.
  double ha, va, sd;
  // False makes the fetch of the shot fail although the measurement itself finished.
  bool readable = true;
};

// A measurement that takes its time from the test clock: it's finished once the clock reaches the
// end time, or at once when cancelled.
class Operation : public CFSTsOperation {
 public:
  Operation(std::uint64_t endsAt, std::function<void()> onPoll) : m_endsAt(endsAt), m_onPoll(std::move(onPoll)) {}
  bool Wait() override { return true; }
  bool IsFinished() override {
    // The callback runs before the state is looked at, and again on each poll, so a test can act
    // in the middle of a reading.
    if (m_onPoll) m_onPoll();
    return m_cancelled || marvek::CurrentClock().MonotonicMs() >= m_endsAt;
  }
  bool Cancel() override {
    m_cancelled = true;
    return true;
  }
  // A cancelled operation answers without polling; otherwise this check runs the callback once
  // more.
  bool IsFinishedSuccessfully() override { return !m_cancelled && IsFinished(); }

 private:
  // A point on the monotonic clock, not a duration.
  std::uint64_t m_endsAt;
  std::function<void()> m_onPoll;
  bool m_cancelled = false;
};

// Plays back a queue of readings. Starting a measurement takes the next reading from the queue,
// fetching the shot turns it into what the current face would read, and the log keeps the order of
// turns and readings.
class AveragingInstrument : public tstest::RecordingInstrument {
 public:
  AveragingInstrument() : RecordingInstrument(3) {}
  bool Flip(bool) override {
    face2 = !face2;
    Log(face2 ? "to face 2" : "to face 1");
    // Called after the face has changed, so the callback sees the new face and can tell the turn
    // to face 2 from the turn back.
    if (onFlip) onFlip();
    return true;
  }
  bool MeasureAngles(double& ha, double& va) override {
    ha = 0;
    // The vertical angle tells the face: 1.5 lies below π and means face 1, 2π - 1.5 (about 4.783)
    // lies above it and means face 2.
    va = face2 ? kTwoPi - 1.5 : 1.5;
    return true;
  }
  TsOperationPtr TakeMeasurementAsync(int) override {
    // An exhausted script gives an empty operation, so a run that asks for more readings than
    // planned can't go on unnoticed.
    if (readings.empty()) return {};
    current = readings.front();
    // The reading is used up when it starts, so a cancelled or unreadable one is gone too, and a
    // repeat takes the next in the queue.
    readings.pop_front();
    Log(face2 ? "read face 2" : "read face 1");
    // The exchange empties onRead, which ties the callback to this one reading; later readings run
    // without it unless a test sets it again.
    const std::function<void()> poll = onRead ? std::exchange(onRead, nullptr) : nullptr;
    return TsOperationPtr(new Operation(marvek::CurrentClock().MonotonicMs() + 1000, poll));
  }
  bool GetLastShot(double& ha, double& va, double& sd, SYSTEMTIME& time, DWORD& flags) override {
    // The output values stay untouched on failure.
    if (!current.readable) return false;
    // Face 2 sees the same point half a turn round: 1.0 becomes about 4.142, and fmod keeps the
    // result within one turn, so 4.0 becomes about 0.858. The vertical angle is mirrored, 1.5 to
    // about 4.783.
    ha = face2 ? std::fmod(current.ha + kPi, kTwoPi) : current.ha;
    va = face2 ? kTwoPi - current.va : current.va;
    sd = current.sd;
    GetSystemTime(&time);
    flags = 0;
    return true;
  }
  std::deque<Reading> readings;
  Reading current{};
  bool face2 = false;
  std::function<void()> onRead;  // polled while the next reading runs
  std::function<void()> onFlip;
};

// The operator's Cancel on the cancel dialog showing now.
void PressCancelOnTheCancelDialog() { ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }

// Each test starts from two sets of two faces, thus four readings, with the servo on and
// tolerances of 0.001 for angles and 0.01 for distances. The averaging results are global, so they
// are cleared before and after.
class AveragingTest : public tstest::SettingsDialogTest {
 protected:
  AveragingTest() {
    ResetTsAveraging();
    // Face changes find their instrument through this source; it must lead to the scripted one,
    // and the destructor puts the former source back.
    previousFace = marvek::coordsys::SetTsFaceInstrumentSource(&CurrentConnectionAsFaceInstrument);
    gAllSites.TotalStation.PrismType = 4;  // no constant, no tilt correction
    gSite.AveragingMode.NumOfSets = 2;
    gSite.AveragingMode.TurnOnTenacor = true;
    gSite.AveragingMode.AngleTolerance = 0.001;
    gSite.AveragingMode.DistanceTolerance = 0.01;
    station = tstest::MakeCurrentInstrument<AveragingInstrument>();
    station->SetServoMode(true);
  }
  ~AveragingTest() override {
    marvek::coordsys::SetTsFaceInstrumentSource(previousFace);
    ResetTsAveraging();
  }
  // Accepts the report (and records what it showed).
  void AcceptReport() {
    // Queue this before the run: the report appears while the measuring call is still busy, and
    // the call goes on once the report is closed.
    driver.Then([this](Driver& d) {
      auto* report = dynamic_cast<CFSReportTextDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      // A failed assertion leaves only this step, not the whole test.
      ASSERT_NE(report, nullptr);
      reportTitle = report->m_caption;
      for (const auto& group : report->Box().Groups()) {
        // Each group's label comes before those of its items; the expected lists rely on this flat
        // order.
        reportLines.push_back(group->m_label);
        for (const CTextItem& item : group->m_items) reportLines.push_back(item.m_label);
      }
      d.Press(VK_RETURN);
    });
  }
  bool Run(TSOBSERVATION& observation) {
    int sound = 0;
    const bool taken = TakeAveragedTsShot(observation, sound);
    // Errors met by the dialog driver don't stop a run, so they are turned into test failures
    // here.
    for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
    return taken;
  }
  AveragingInstrument* station = nullptr;
  marvek::coordsys::TsFaceInstrumentSource previousFace = nullptr;
  CString reportTitle;
  std::vector<CString> reportLines;
};

TEST_F(AveragingTest, MeansAndSigmasAreThoseOfTheReadings) {
  // Taken in the order face 1, face 2, face 1, face 2. The means are 1.0002, 1.5001 and 50.001,
  // which are right only if the face-2 readings are brought back to face 1 before they are
  // averaged.
  const std::vector<Reading> readings = {{1.0000, 1.50, 50.000}, {1.0006, 1.5004, 50.004},
                                         {0.9998, 1.4998, 49.998}, {1.0004, 1.5002, 50.002}};
  station->readings.assign(readings.begin(), readings.end());
  AcceptReport();
  TSOBSERVATION observation;
  ASSERT_TRUE(Run(observation));
  double ha = 0, va = 0, sd = 0;
  for (const Reading& r : readings) {
    ha += r.ha / 4;
    va += r.va / 4;
    sd += r.sd / 4;
  }
  EXPECT_NEAR(observation.dHorzAngle, ha, 1e-12);
  EXPECT_NEAR(observation.dVertAngle, va, 1e-12);
  EXPECT_NEAR(observation.dSlopeDist, sd, 1e-9);
  double sha = 0, sva = 0, ssd = 0;
  for (const Reading& r : readings) {
    // The sum of squares is divided by the count, not by the count less one. For the horizontal
    // angle the deviations are -0.0002, 0.0004, -0.0004 and 0.0002, which gives a sigma of about
    // 0.00032, within the tolerance of 0.001.
    sha += (r.ha - ha) * (r.ha - ha) / 4;
    sva += (r.va - va) * (r.va - va) / 4;
    ssd += (r.sd - sd) * (r.sd - sd) / 4;
  }
  EXPECT_NEAR(TsAveraging().sigmaHa, std::sqrt(sha), 1e-12);
  EXPECT_NEAR(TsAveraging().sigmaVa, std::sqrt(sva), 1e-12);
  EXPECT_NEAR(TsAveraging().sigmaSd, std::sqrt(ssd), 1e-9);
  EXPECT_TRUE(TsAveraging().withinTolerance);
  EXPECT_GT(TsAveraging().horizontalPrecision, 0);
  EXPECT_THAT(station->commands, Contains("read face 2"));
  EXPECT_FALSE(station->face2) << "back on face 1";
  EXPECT_EQ(reportTitle, Text(8053));
  EXPECT_THAT(reportLines, ElementsAre(Text(15485), Text(15486), Text(6018), Text(6019), Text(7409),
                                       Text(17480) + u":", Text(6018), Text(6019), Text(7409), Text(15487),
                                       Text(15488)));
}

// Readings made by hand, reduced as a face-1 shot.
std::vector<TsRepShotData> Readings(std::initializer_list<Reading> readings) {
  // Only the raw values are filled in, and the list goes straight to ComputeAverage, so the
  // arithmetic is tested without an instrument or dialogs.
  std::vector<TsRepShotData> list;
  for (const Reading& r : readings) {
    TsRepShotData data;
    data.observation.dRawHorzAngle = r.ha;
    data.observation.dRawVertAngle = r.va;
    data.observation.dRawSlopeDist = r.sd;
    list.push_back(data);
  }
  return list;
}

TEST_F(AveragingTest, AnglesAroundNorthAverageToNorth) {
  // The plain mean of 359.9 and 0.1 degrees would be 180, the opposite direction. Around north
  // both deviate by 0.1 degrees, which is also the expected sigma.
  auto list = Readings({{359.9 * kPi / 180, 1.5, 10}, {0.1 * kPi / 180, 1.5, 10}});
  TSOBSERVATION observation;
  ASSERT_TRUE(ComputeAverage(list, observation, true));
  // The result may lie just above 0 or just below 2π; remainder brings both close to 0.
  EXPECT_NEAR(std::remainder(observation.dHorzAngle, kTwoPi), 0.0, 1e-12);
  EXPECT_NEAR(TsAveraging().sigmaHa, 0.1 * kPi / 180, 1e-12);
}

TEST_F(AveragingTest, ASigmaOnItsToleranceIsWithin) {
  // The deviations are +t and -t, their squares average to t * t, and the root gives t again
  // without rounding, so the test can compare for equality and sit exactly on the limit.
  const double t = 1.0 / 1024;  // exact in binary: the sigma is exactly t
  gSite.AveragingMode.AngleTolerance = t;
  auto list = Readings({{1.0 + t, 1.5, 10}, {1.0 - t, 1.5, 10}});
  TSOBSERVATION observation;
  ASSERT_TRUE(ComputeAverage(list, observation, true));
  EXPECT_EQ(TsAveraging().sigmaHa, t);
  EXPECT_TRUE(TsAveraging().withinTolerance);
  // The tolerance is read at each computation. Exceeding it lowers the flag only; the average
  // itself still succeeds.
  gSite.AveragingMode.AngleTolerance = t / 2;
  ASSERT_TRUE(ComputeAverage(list, observation, true));
  EXPECT_FALSE(TsAveraging().withinTolerance);
}

TEST_F(AveragingTest, SetsChangedDuringARunApplyFromTheNextSet) {
  gSite.AveragingMode.NumOfSets = 3;
  // Enough for all three sets, so the run ends early because of the changed setting and not for
  // want of readings.
  station->readings.assign(6, Reading{1.0, 1.5, 20});
  // Fires while the first reading runs. The set under way is still finished on both faces, which
  // leaves two readings instead of six.
  station->onRead = [] { gSite.AveragingMode.NumOfSets = 1; };
  AcceptReport();
  TSOBSERVATION observation;
  ASSERT_TRUE(Run(observation));
  EXPECT_EQ(TsRepeatedShots().size(), 2u);
}

TEST_F(AveragingTest, CancelDuringTheFirstFaceTwoReadingKeepsTheFaceOneReading) {
  // The second reading differs on purpose: had it been kept, the mean angle would be 1.1 and not
  // 1.0.
  station->readings = {{1.0, 1.5, 20}, {1.2, 1.6, 22}};
  station->onFlip = [this] {
    // Armed by the turn to face 2, so the cancel arrives while that reading is polled and not
    // during the turn.
    if (station->face2) station->onRead = [] { PressCancelOnTheCancelDialog(); };
  };
  app.Answer(IDYES);  // 8040: average what was measured
  AcceptReport();
  TSOBSERVATION observation;
  ASSERT_TRUE(Run(observation));
  EXPECT_THAT(Texts(), ElementsAre(Text(8040)));
  EXPECT_FALSE(station->face2) << "turned back to face 1";
  ASSERT_EQ(TsRepeatedShots().size(), 1u);
  EXPECT_NEAR(observation.dHorzAngle, 1.0, 1e-12);
  // A single reading has no deviation from its own mean, so the sigmas are zero rather than
  // missing.
  EXPECT_EQ(TsAveraging().sigmaHa, 0);
  EXPECT_EQ(TsAveraging().sigmaVa, 0);
  EXPECT_EQ(TsAveraging().sigmaSd, 0);
}

TEST_F(AveragingTest, CancelDuringAFaceChangeEndsWithoutTheQuestion) {
  station->readings = {{1.0, 1.5, 20}, {1.0, 1.5, 20}};
  station->onFlip = [this] {
    // Pressed on the turn to face 2 only; the turn back to face 1 that follows must not cancel
    // again. Here one good reading exists too, yet the run ends without offering to average it.
    if (station->face2) PressCancelOnTheCancelDialog();
  };
  TSOBSERVATION observation;
  EXPECT_FALSE(Run(observation));
  EXPECT_THAT(Texts(), Not(Contains(Text(8040))));
  EXPECT_FALSE(station->face2) << "turned back";
}

TEST_F(AveragingTest, AnUnreadableReadingAsksToMeasureAgain) {
  // Five readings for four places: the first can't be read and is replaced by the next, so the
  // script comes out even.
  station->readings = {{1.0, 1.5, 20, false}, {1.0, 1.5, 20}, {1.0, 1.5, 20}, {1.0, 1.5, 20}, {1.0, 1.5, 20}};
  app.Answer(IDYES);  // measure again
  AcceptReport();
  TSOBSERVATION observation;
  ASSERT_TRUE(Run(observation));
  EXPECT_THAT(Texts(), ElementsAre(Text(5974)));
  for (const TsRepShotData& reading : TsRepeatedShots()) EXPECT_TRUE(IsValidValue(reading.observation.dHorzAngle));
}

TEST_F(AveragingTest, TheMachineTargetWithoutTenacorAsksForTheSettings) {
  gAllSites.TotalStation.PrismType = 11;
  gSite.AveragingMode.TurnOnTenacor = false;
  bool settingsShown = false;
  driver.Then([&](Driver& d) {
    // The settings dialog is recognised by one of its controls. Escape leaves it without a change,
    // and the measurement then fails before a reading is taken.
    settingsShown = d.Control(2811) != nullptr;
    d.Press(VK_ESCAPE);
  });
  TSOBSERVATION observation;
  EXPECT_FALSE(Run(observation));
  EXPECT_TRUE(settingsShown);
  EXPECT_THAT(Texts(), ElementsAre(Text(15430)));
}

TEST_F(AveragingTest, WithTheServoOffEachReadingIsAimedByHand) {
  gSite.AveragingMode.TurnOnTenacor = false;
  gSite.AveragingMode.NumOfSets = 1;
  station->readings.assign(2, Reading{1.0, 1.5, 20});
  std::vector<CString> aimed;
  // The replacement holds a reference to a local list, so the former aiming must be put back
  // before the test returns. That is why the run below is checked with an expectation, which goes
  // on after a failure.
  const TsManualAiming previous = SetTsManualAiming([&](const CString& text, const CString& detail) {
    aimed.push_back(text);
    aimed.push_back(detail);
    return true;
  });
  AcceptReport();
  TSOBSERVATION observation;
  EXPECT_TRUE(Run(observation));
  SetTsManualAiming(previous);
  CString face1, face2;
  face1.Format(Text(8055), 1, 1);
  face2.Format(Text(8056), 1, 1);
  // Each reading asks once, face 1 first, with the set number and the number of sets in the
  // detail.
  EXPECT_THAT(aimed, ElementsAre(Text(8037), face1, Text(8037), face2));
  EXPECT_THAT(station->commands, Contains("servo off"));
}

TEST_F(AveragingTest, TheDefaultAimingAsksAndCancelStops) {
  gSite.AveragingMode.TurnOnTenacor = false;
  station->readings.assign(2, Reading{1.0, 1.5, 20});
  // The default aiming asks through a message box. Its text continues with the detail, hence the
  // comparison of the beginning only, and the single message shows that no second reading was
  // asked for.
  app.Answer(IDCANCEL);
  TSOBSERVATION observation;
  EXPECT_FALSE(Run(observation));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_THAT(Texts()[0].ToUtf8(), ::testing::StartsWith(Text(8037).ToUtf8()));
}

TEST_F(AveragingTest, ReportScreenshot) {
  station->readings = {{1.0, 1.5, 50}, {1.0004, 1.5002, 50.003}, {0.9999, 1.4999, 49.999}, {1.0, 1.5, 50.001}};
  driver.Then([](Driver& d) {
    Screenshot(d, "ts-averaging-report.png");
    // The report has to be closed after the picture is taken, or the run wouldn't return.
    d.Press(VK_RETURN);
  });
  TSOBSERVATION observation;
  EXPECT_TRUE(Run(observation));
}

TEST_F(AveragingTest, WithoutARealInstrumentTheShotsAreKeyedIn) {
  // Takes away the current instrument, so station must not be used from here on.
  CTsManager::Reset();
  gSite.AveragingMode.NumOfSets = 1;
  TsManagerHooks hooks;
  int shots = 0;
  hooks.manualShotDialog = [&](TSOBSERVATION& o, const CString&) {
    // The counter rises on this line, so the first call sees 0 here but 1 on the next line. The
    // first shot is 1.0 and 1.5; the second is the same direction from face 2, 1.0 + π and 2π -
    // 1.5, and both must reduce to the same angles.
    o.dRawHorzAngle = shots++ == 0 ? 1.0 : 1.0 + kPi;
    o.dRawVertAngle = shots == 1 ? 1.5 : kTwoPi - 1.5;
    o.dRawSlopeDist = 30;
    return true;
  };
  const TsManagerHooks previous = SetTsManagerHooks(hooks);
  AcceptReport();
  TSOBSERVATION observation;
  int sound = 0;
  EXPECT_TRUE(RunTsAveragedMeasurement(observation, sound));
  // The hook refers to locals of this test and must be taken out before they go.
  SetTsManagerHooks(previous);
  EXPECT_EQ(shots, 2);
  EXPECT_NEAR(observation.dHorzAngle, 1.0, 1e-12);
  EXPECT_NEAR(observation.dVertAngle, 1.5, 1e-12);
  EXPECT_EQ(sound, 1);
}

// The search before the averaged shot: found, not found (another try wanted), cancelled; a
// locked target is searched for only when asked.
TEST_F(AveragingTest, TheMeasurementWithSearchSearchesThenAverages) {
  gSite.AveragingMode.NumOfSets = 1;
  // The first two flags set up the instrument and the request, the next two are what the search
  // hook reports. Another try is wanted only after a search that failed without being cancelled.
  struct Case {
    const char* what;
    bool locked, search, searchFinds, searchCancelled;
    int searches;
    bool taken, found, retry;
  } const cases[] = {
      {"found", false, false, true, false, 1, true, true, false},
      {"not found", false, false, false, false, 1, false, false, true},
      {"cancelled", false, true, false, true, 1, false, false, false},
      {"locked, not asked to search", true, false, false, false, 0, true, true, false},
      {"locked, asked to search", true, true, true, false, 1, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetTsAveraging();
    // This capability is what tells the measurement that the target is already locked.
    station->capabilities[3] = c.locked;
    station->readings.assign(2, Reading{1.0, 1.5, 20});
    int searches = 0;
    TsManagerHooks hooks;
    hooks.searchAndLock = [&](bool& cancelled) {
      ++searches;
      cancelled = c.searchCancelled;
      return c.searchFinds;
    };
    const TsManagerHooks previous = SetTsManagerHooks(hooks);
    // A report step is queued only where a report will come; a step left waiting would upset the
    // next case.
    if (c.taken) AcceptReport();
    TSOBSERVATION shot;
    // Both start as the opposite of what is expected, so an output that isn't written fails the
    // case.
    bool found = !c.found, retry = !c.retry;
    EXPECT_EQ(TsMeasureWithSearch(shot, c.search, found, retry, false, nullptr), c.taken);
    SetTsManagerHooks(previous);
    EXPECT_EQ(searches, c.searches);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(retry, c.retry);
    // One set takes exactly the two readings loaded above: the queue is empty after a shot and
    // still full if the search stopped it.
    EXPECT_EQ(station->readings.empty(), c.taken) << "readings taken only after a found target";
    if (c.taken) { EXPECT_NEAR(shot.dHorzAngle, 1.0, 1e-12); }
    for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  }
}

TEST_F(AveragingTest, TheMeasurementWithSearchNeedsAnInstrument) {
  CTsManager::Reset();
  TSOBSERVATION shot;
  // Both start as true, so the false results must have been written by the call.
  bool found = true, retry = true;
  EXPECT_FALSE(TsMeasureWithSearch(shot, true, found, retry, false, nullptr));
  EXPECT_FALSE(found);
  EXPECT_FALSE(retry);
}

// The monitoring page as the unattended averaging sees it: its status lines, a running flag that
// drops when a chosen line is shown, and the user-interface thread the test itself stands on.
class RecordingPage : public marvek::ui::MonitoringStatus {
 public:
  void SetMonitoringStatusText(const CString& text) override {
    texts.push_back(text);
    // Dropping the flag while the line is being shown places the stop at an exact point of the
    // run, without timing.
    if (!stopAt.IsEmpty() && text == stopAt) running = false;
  }
  bool IsMonitoringRunning() override { return running; }
  // The work runs at once in the caller, so its effects are in place when the call returns.
  void RunOnUserInterfaceThread(const std::function<void()>& work) override { work(); }
  std::vector<CString> texts;
  CString stopAt;
  bool running = true;
};

// The expected status line: SetLine(8039, 1, 2) is the face-2 line for set 1 of 2.
CString SetLine(unsigned id, int set, int count) {
  CString text;
  text.Format(Text(id), set, count);
  return text;
}

TEST_F(AveragingTest, TheMonitoringRunAveragesSilentlyWithItsStatusOnThePage) {
  const std::vector<Reading> readings = {{1.0000, 1.50, 50.000}, {1.0006, 1.5004, 50.004},
                                         {0.9998, 1.4998, 49.998}, {1.0004, 1.5002, 50.002}};
  station->readings.assign(readings.begin(), readings.end());
  TsAveraging().withinTolerance = false;  // what an earlier run left
  RecordingPage page;
  TSOBSERVATION observation;
  ASSERT_TRUE(TakeMonitoringAveragedShot(observation, page));
  EXPECT_NEAR(observation.dHorzAngle, 1.0002, 1e-12);
  EXPECT_NEAR(observation.dSlopeDist, 50.001, 1e-9);
  EXPECT_TRUE(TsAveraging().withinTolerance);
  EXPECT_EQ(TsRepeatedShots().size(), 4u);
  EXPECT_FALSE(station->face2) << "back on face 1";
  EXPECT_TRUE(Texts().empty()) << "no message";
  EXPECT_TRUE(driver.errors().empty());
  const CString turning = Text(5947);
  // Each reading shows its own line and then a turn, so two sets give eight lines, the last being
  // the return to face 1.
  EXPECT_THAT(page.texts, ElementsAre(SetLine(8038, 1, 2), turning, SetLine(8039, 1, 2), turning, SetLine(8038, 2, 2),
                                      turning, SetLine(8039, 2, 2), turning));
}

// How an unattended run ends: a stop turns the instrument back to face 1 and ends it; a failed
// reading is taken once more after a second, and a second failure of it fails the point instead
// of holding the monitoring on it.
TEST_F(AveragingTest, TheMonitoringRunStopsAndRetriesWithoutQuestions) {
  gSite.AveragingMode.NumOfSets = 1;
  struct Case {
    const char* name;
    std::vector<Reading> readings;
    unsigned stopAtLine;  // 0: the monitoring runs on
    bool taken;
    // Readings still held after the run: a stop or a failure keeps those already taken, and a new
    // run starts with an empty list, as the case expecting 0 after one that kept 1 shows.
    std::size_t kept;
  };
  const Case cases[] = {
      {"stopped while face 2 is read", {{1.0, 1.5, 20}, {1.0, 1.5, 20}}, 8039, false, 1},
      {"stopped before the first reading", {{1.0, 1.5, 20}, {1.0, 1.5, 20}}, 8038, false, 0},
      {"an unreadable reading taken again", {{1.0, 1.5, 20, false}, {1.0, 1.5, 20}, {1.0, 1.5, 20}}, 0, true, 2},
      {"a reading unreadable twice", {{1.0, 1.5, 20}, {1.0, 1.5, 20, false}, {1.0, 1.5, 20, false}}, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    station->readings.assign(c.readings.begin(), c.readings.end());
    // The cases share one instrument, so each starts it on face 1, whatever the case before did.
    station->face2 = false;
    RecordingPage page;
    if (c.stopAtLine != 0) page.stopAt = SetLine(c.stopAtLine, 1, 1);
    // A stop shows first on the reading's own line: the shot polls the flag while it runs.
    if (c.stopAtLine == 8038) page.running = false;
    TSOBSERVATION observation;
    EXPECT_EQ(TakeMonitoringAveragedShot(observation, page), c.taken);
    EXPECT_EQ(TsRepeatedShots().size(), c.kept);
    EXPECT_FALSE(station->face2) << "back on face 1";
    EXPECT_TRUE(Texts().empty()) << "no question";
  }
}

TEST_F(AveragingTest, TheMonitoringRunPutsTheServoBackAsItWas) {
  gSite.AveragingMode.TurnOnTenacor = false;
  gSite.AveragingMode.NumOfSets = 1;
  station->readings.assign(2, Reading{1.0, 1.5, 20});
  RecordingPage page;
  TSOBSERVATION observation;
  ASSERT_TRUE(TakeMonitoringAveragedShot(observation, page));
  const auto off = std::find(station->commands.begin(), station->commands.end(), "servo off");
  ASSERT_NE(off, station->commands.end()) << "measured with the servo off";
  // The search starts from the switch-off, so a switch-on logged earlier, such as in the fixture's
  // setup, doesn't count.
  EXPECT_NE(std::find(off, station->commands.end(), "servo on"), station->commands.end()) << "and on again after";
  EXPECT_TRUE(station->IsServoOn());
}

// The rehearsal on the simulated instrument: readings that carry only their time average to a
// result within its limits (nothing in them scatters), and the run ends.
TEST_F(AveragingTest, TheRehearsalsReadingsCarryOnlyTheirTime) {
  TsAveraging().withinTolerance = false;
  RecordingPage page;
  TSOBSERVATION observation;
  // No readings are scripted here, so the four that follow don't come from the instrument's queue.
  RehearseMonitoringAveraging(observation, page);
  ASSERT_EQ(TsRepeatedShots().size(), 4u);
  for (const TsRepShotData& reading : TsRepeatedShots()) EXPECT_FALSE(IsValidValue(reading.observation.dHorzAngle));
  EXPECT_TRUE(TsAveraging().withinTolerance);
  // With no values to scatter there is no sigma, and a missing sigma must not count as being over
  // the tolerance; the flag, set to false above, has to come back as true.
  EXPECT_FALSE(IsValidValue(TsAveraging().sigmaHa));
  EXPECT_EQ(page.texts.front(), SetLine(8038, 1, 2));
  EXPECT_FALSE(station->face2) << "each set turned back to face 1";
}

}  // namespace
