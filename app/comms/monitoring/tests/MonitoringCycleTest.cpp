// The monitoring cycle on the status page: points judged against the tolerances, failed points,
// a stop while the instrument turns, a restart continuing the numbering, the waits between
// cycles, the status reports, the battery and link mails, and the work report read back.

#include <gmock/gmock.h>

#include <filesystem>
#include <chrono>
#include <memory>
#include <thread>

#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/tests/MailTestSupport.h"
#include "app/comms/monitoring/tests/MonitoringTestSupport.h"
#include "app/foundation/util/InternetConnection.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/coordsys/services/TsFaceChange.h"
#include "app/totalstation/TsAveraging.h"
#include "app/totalstation/TsFaceSource.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "app/sitedata/report/WorkReport.h"
#include "platform/core/system/Power.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"

namespace {

using namespace marvek::comms;
using namespace marvek::comms::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const CLocation kStation(1000, 2000, 100);

// The work report of the tests, in a folder of their own.
class TempWorkReport : public marvek::sitedata::WorkReportHooks {
 public:
  TempWorkReport() : m_path(marvek::testing::MakeTempSubdir("monitoring-report") / "Report.txt") {
    std::filesystem::remove(m_path);
    m_previous = marvek::sitedata::SetWorkReportHooks(this);
  }
  ~TempWorkReport() override { marvek::sitedata::SetWorkReportHooks(m_previous); }
  CString ReportPath() override { return CString::FromUtf8(m_path.string()); }
  std::string Text() const { return std::filesystem::exists(m_path) ? marvek::testing::ReadFile(m_path) : std::string(); }

 private:
  std::filesystem::path m_path;
  marvek::sitedata::WorkReportHooks* m_previous = nullptr;
};

class MonitoringCycle : public marvek::testing::DialogTest {
 protected:
  MonitoringCycle() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
    ResetMonitoringFlags();
    gAllSites.TotalStation.PrismType = 5;
    gAllSites.TotalStation.CustomPrismConstant1 = 0;
    gEmail.to = {u"office", u"example.org"};
    auto& m = gSite.AutomatedMeasurements;
    m.HTolerance = 0.025;
    m.VTolerance = 0.025;
    m.TimeInterval = 0;
    m.UseEmail = true;
    previousPower = marvek::SetPowerProvider(std::unique_ptr<marvek::PowerProvider>(power = new marvek::ManualPowerProvider));
    power->status.acLineStatus = 1;
    power->status.batteryLifePercent = 90;
  }
  ~MonitoringCycle() override {
    page.reset();
    CTsManager::Reset();
    marvek::SetPowerProvider(std::move(previousPower));
    ResetSiteSettings();
    ResetAllSitesSettings();
    ResetMonitoringFlags();
    CStringArray none;
    SetMonitoringPointNames(none);
  }

  TargetInstrument* Connect() {
    auto* instrument = new TargetInstrument;
    CTsManager::AddConnection(instrument);
    CTsManager::SetCurrentConnection(instrument);
    SetUpStation();
    return instrument;
  }
  // The station at kStation oriented to north, instrument and target heights 0.
  static void SetUpStation() {
    CTsManager::SetStationPoint(kStation, CString(u"S"));
    CTsManager::SetBacksightPoint(CLocation(1000, 2500, 100), CString(u"B"));
    CTsManager::SetInstrumentHeight(0);
    CTsManager::SetTargetHeight(0);
  }
  // Points named P1, P2, ... at the positions.
  void MakePoints(std::initializer_list<CLocation> positions) {
    CStringArray names;
    for (const CLocation& at : positions) {
      auto point = std::make_unique<CPointRecord>();
      CString name;
      name.Format(u"P%d", static_cast<int>(records.size()) + 1);
      point->SetPointName(name);
      point->SetPosition(at.x, at.y, at.z);
      names.Add(name);
      pointers.push_back(point.get());
      records.push_back(std::move(point));
    }
    SetMonitoringPointNames(names);
  }
  // The page made and shown: monitoring starts.
  CFSPointMonitoringStatusDlg& Show() {
    page = std::make_unique<CFSPointMonitoringStatusDlg>(&pointers);
    EXPECT_TRUE(page->CreateModeless(kMonitoringStatusTemplate));
    return *page;
  }
  bool Serve(std::function<bool()> done) { return ServeUntil(clock, std::move(done)); }
  bool StopAfterCycles(int cycles) {
    const bool reached = Serve([&] { return page->CycleNumber() > cycles; });
    page->OnStop();
    return Serve([&] { return page->WorkerEnded(); }) && reached;
  }
  CString Cell(int row, int column) { return page->List().GetItemText(row, column); }
  static CString Text(unsigned id) { return LoadResString(id); }
  static CString Format1(unsigned id, const CString& a) {
    CString text;
    text.Format(id, a);
    return text;
  }

  RecordedMails mails;
  TempWorkReport report;
  marvek::ManualPowerProvider* power = nullptr;
  std::unique_ptr<marvek::PowerProvider> previousPower;
  std::vector<std::unique_ptr<CPointRecord>> records;
  std::vector<CPointRecord*> pointers;
  std::unique_ptr<CFSPointMonitoringStatusDlg> page;
};

TEST_F(MonitoringCycle, EachMeasurementIsJudgedByBothTolerancesAsTheListAndMailsShow) {
  struct Case {
    const char* name;
    CLocation measured, reference;
    int option;
    bool within;
  };
  const CLocation r(1000, 2100, 50);
  const Case cases[] = {
      {"on the spot", r, r, 0, true},
      {"exactly at both tolerances", CLocation(1000.25, 2100, 50.25), r, 0, true},
      {"just past the horizontal one", CLocation(1000.2501, 2100, 50), r, 0, false},
      {"just past the vertical one", CLocation(1000, 2100, 49.7499), r, 1, false},
      {"a reference without elevation", CLocation(1000, 2100, 50), CLocation(1000, 2100, kNullValue), 1, false},
  };
  gSite.AutomatedMeasurements.HTolerance = 0.25;  // exact in binary, as the differences are
  gSite.AutomatedMeasurements.VTolerance = 0.25;
  MakePoints({r});
  Show();  // no instrument: the worker ends at once
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mails.Clear();
    gSite.AutomatedMeasurements.ErrorReportingOption = c.option;
    page->EvaluatePoint(c.measured, 0, 3, u"P1", c.reference);
    EXPECT_EQ(Cell(0, 1), Text(c.within ? 8068 : 8069));
    EXPECT_EQ(mails.Mails().size(), c.within ? 0u : 1u);
  }
}

TEST_F(MonitoringCycle, ThreePointsOverTwoCyclesWithOneFailingTheFirstTime) {
  TargetInstrument* instrument = Connect();
  const CLocation a(1010, 2010, 101), b(990, 2020, 99), c(1005, 1990, 100);
  MakePoints({a, b, c});
  const CLocation moved(b.x + 0.1, b.y, b.z);
  instrument->Aim({a, moved, CLocation(kNullValue, kNullValue, kNullValue), a, b, c});
  instrument->onTurn = [&] {
    if (instrument->turns.load() == 7) page->OnStop();  // the third cycle's first turn
  };
  Show();
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  EXPECT_EQ(page->CycleNumber(), 2);
  CString cycle2;
  cycle2.Format(8071, 2);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(Cell(row, 1), Text(8068)) << row;
    EXPECT_EQ(Cell(row, 2), cycle2) << row;
  }
  const auto texts = mails.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_THAT(texts[0].ToUtf8(), HasSubstr("P2"));
  EXPECT_EQ(texts[1], Format1(8111, u"P3"));
  EXPECT_EQ(mails.Mails()[1].subject, Text(8077));
  EXPECT_EQ(mails.Mails()[1].to, CString(u"office@example.org"));
  const std::string written = report.Text();
  EXPECT_THAT(written, HasSubstr(Text(8066).ToUtf8())) << "the failed point reported";
  EXPECT_THAT(written, HasSubstr(Text(5687).ToUtf8())) << "the moved point reported";
  EXPECT_EQ(page->StatusText(), Text(8099));
  EXPECT_EQ(page->Phase(), MonitoringPhase::Stopped);
}

TEST_F(MonitoringCycle, AStopDuringTheTurnPutsTheRowBackAndARestartGoesOnCounting) {
  TargetInstrument* instrument = Connect();
  const CLocation a(1010, 2010, 101);
  MakePoints({a});
  gSite.AutomatedMeasurements.TimeInterval = 60;  // a wait no clock jump of the test passes over
  instrument->Aim({a, a});
  const auto waitingAfter = [&](int cycle) {
    return Serve([&] { return page->Phase() == MonitoringPhase::Waiting && page->CycleNumber() == cycle; });
  };
  Show();
  ASSERT_TRUE(waitingAfter(1));
  page->OnStop();
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  const CString status = Cell(0, 1), cycle = Cell(0, 2);
  EXPECT_EQ(status, Text(8068));
  // The next turn is stopped: the row and the count are put back.
  instrument->onTurn = [&] { page->OnStop(); };
  page->OnStart();
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  EXPECT_EQ(page->CycleNumber(), 1);
  EXPECT_EQ(Cell(0, 1), status);
  EXPECT_EQ(Cell(0, 2), cycle);
  // Started again, the numbering goes on.
  instrument->onTurn = nullptr;
  page->OnStart();
  ASSERT_TRUE(waitingAfter(2));
  CString cycle2;
  cycle2.Format(8071, 2);
  EXPECT_EQ(Cell(0, 2), cycle2);
  page->OnStop();
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
}

TEST_F(MonitoringCycle, TheSimulatedInstrumentFindsEveryPointInPlace) {
  TargetInstrument* instrument = Connect();
  instrument->simulated = true;
  MakePoints({CLocation(1010, 2010, 101), CLocation(990, 2020, 99)});
  Show();
  ASSERT_TRUE(StopAfterCycles(1));
  EXPECT_EQ(Cell(0, 1), Text(8068));
  EXPECT_EQ(Cell(1, 1), Text(8068));
  EXPECT_TRUE(mails.Mails().empty());
}

TEST_F(MonitoringCycle, WithoutPointsOrIntervalTheCyclesStillWait) {
  Connect();
  Show();
  const std::uint64_t start = clock.MonotonicMs();
  ASSERT_TRUE(Serve([&] { return page->CycleNumber() >= 4; }));
  page->OnStop();
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  EXPECT_GE(clock.MonotonicMs() - start, 1500u) << "a slice between the empty cycles";
}

// With averaging on, the point is measured by the installed averaged measurement, which reports
// on the page; a result outside its limits counts as moved. Without one, a single shot measures
// and no earlier averaging result is consulted.
TEST_F(MonitoringCycle, AveragingOutsideItsLimitsCountsAsMoved) {
  struct Case {
    const char* name;
    bool installed;
    unsigned status;
  };
  const Case cases[] = {{"averaged outside its limits", true, 8069}, {"no averaged measurement installed", false, 8068}};
  gSite.AutomatedMeasurements.UseAveragingMode = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    records.clear();
    pointers.clear();
    TargetInstrument* instrument = Connect();
    const CLocation a(1010, 2010, 101);
    MakePoints({a});
    instrument->Aim({a});
    gSite.AutomatedMeasurements.TimeInterval = 60;
    TsAveraging().withinTolerance = false;  // what an earlier averaging left
    CString shown;
    MonitoringAveraging averaging;
    if (c.installed)
      averaging.measure = [&](TSOBSERVATION& observation, marvek::ui::MonitoringStatus& status) {
        status.SetMonitoringStatusText(u"Averaging 1 of 3");
        shown = u"Averaging 1 of 3";
        TsAveraging().withinTolerance = false;
        return TakeMonitoringTsShot(observation) && status.IsMonitoringRunning();
      };
    const MonitoringAveraging previous = SetMonitoringAveraging(averaging);
    Show();
    ASSERT_TRUE(Serve([&] { return page->Phase() == MonitoringPhase::Waiting; }));
    page->OnStop();
    ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
    SetMonitoringAveraging(previous);
    EXPECT_EQ(Cell(0, 1), Text(c.status));
    EXPECT_EQ(!shown.IsEmpty(), c.installed);
    page.reset();
  }
  ResetTsAveraging();
}

// The total station's own unattended averaging, run by the worker: a real instrument's point
// measured in two sets on both faces and its average made on the user-interface thread, the
// simulated instrument's rehearsal; both within their limits.
TEST_F(MonitoringCycle, TheTotalStationsAveragingMeasuresThePoint) {
  struct Case {
    const char* name;
    bool simulated;
  };
  const Case cases[] = {{"a real instrument", false}, {"the simulated instrument", true}};
  gSite.AutomatedMeasurements.UseAveragingMode = true;
  gSite.AveragingMode.NumOfSets = 2;
  gSite.AveragingMode.TurnOnTenacor = true;
  gSite.AveragingMode.AngleTolerance = 0.001;
  gSite.AveragingMode.DistanceTolerance = 0.01;
  gSite.AutomatedMeasurements.TimeInterval = 60;
  const auto previousFace = marvek::coordsys::SetTsFaceInstrumentSource(&CurrentConnectionAsFaceInstrument);
  const MonitoringAveraging previous =
      SetMonitoringAveraging({.measure = &TakeMonitoringAveragedShot, .rehearse = &RehearseMonitoringAveraging});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    ResetTsAveraging();
    records.clear();
    pointers.clear();
    TargetInstrument* instrument = Connect();
    instrument->simulated = c.simulated;
    const CLocation a(1010, 2010, 101);
    MakePoints({a});
    instrument->Aim({a, a, a, a});
    TsAveraging().withinTolerance = false;  // what an earlier averaging left
    Show();
    ASSERT_TRUE(Serve([&] { return page->Phase() == MonitoringPhase::Waiting; }));
    page->OnStop();
    ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
    EXPECT_EQ(Cell(0, 1), Text(8068));
    EXPECT_EQ(TsRepeatedShots().size(), 4u) << "two sets on both faces";
    EXPECT_TRUE(TsAveraging().withinTolerance);
    page.reset();
  }
  SetMonitoringAveraging(previous);
  marvek::coordsys::SetTsFaceInstrumentSource(previousFace);
  ResetTsAveraging();
}

// A cycle against the library's simulated robotic instrument behind a pseudo-terminal, the test
// clock moved along by real time: the worker turns the instrument to the point and measures the
// prism standing there, within the tolerances.
TEST_F(MonitoringCycle, TheSimulatedRoboticInstrumentMeasuresThePrismOnThePoint) {
  clock.SetAdvanceOnUiThreadWaits(false);
  marvek::comms::testing::ClockTicker ticker(clock, 4);
  auto instrument = tstest::StartInstrumentAndLibrary("profile 3\nprism 1 passive 10 10 1\n");
  ASSERT_NE(instrument, nullptr);
  TSConnection* connection = CTsManager::AutoConnectLibraries(tstest::kPort, nullptr, false);
  ASSERT_NE(connection, nullptr);
  CTsManager::AddConnection(connection);
  CTsManager::SetCurrentConnection(connection);
  SetUpStation();
  const CLocation a(1010, 2010, 101);
  MakePoints({a});
  gSite.AutomatedMeasurements.TimeInterval = 60;
  Show();
  const auto served = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 6000 && !done(); ++i) {
      MSG msg;
      while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  };
  ASSERT_TRUE(served([&] { return page->Phase() == MonitoringPhase::Waiting; }));
  page->OnStop();
  ASSERT_TRUE(served([&] { return page->WorkerEnded(); }));
  EXPECT_EQ(instrument->Sent("TURNTO"), 1) << "turned to the point";
  EXPECT_EQ(instrument->Sent("MEAS"), 1) << "and measured it";
  EXPECT_EQ(Cell(0, 1), Text(8068)) << Cell(0, 3).ToUtf8() << " " << Cell(0, 4).ToUtf8() << " " << Cell(0, 5).ToUtf8();
  page.reset();
  CTsManager::Reset();
}

// The status line to the open map: a repeated text (in any case) is not sent again, and the
// stopped text goes as the map's own stopped text.
class TitleRecorder : public CWnd {
 public:
  std::vector<CString> titles;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMsgMonitoringTitle) {
      titles.push_back(*reinterpret_cast<const CString*>(wParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(MonitoringCycle, TheStatusLineGoesToTheMapOnceAndTheStoppedTextAsTheMapsOwn) {
  Show();
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  TitleRecorder map;
  ASSERT_TRUE(map.CreateEx(0, u"STATIC", u"", 0, 0, 0, 0, 0, nullptr, 0));
  page->SetMapView(&map);
  page->SetStatusText(u"Cycle 3: turning to P1");
  page->SetStatusText(u"CYCLE 3: TURNING TO P1");
  page->SetStatusText(Text(8097));
  page->SetStatusText(Text(8099));
  page->SetMapView(nullptr);
  page->SetStatusText(u"Cycle 4");
  EXPECT_EQ(map.titles, (std::vector<CString>{u"Cycle 3: turning to P1", Text(8097), Text(8098)}));
  EXPECT_EQ(page->StatusText(), CString(u"Cycle 4"));
  map.DestroyWindow();
}

TEST_F(MonitoringCycle, NoTotalStationEndsTheRunAtOnce) {
  MakePoints({CLocation(1010, 2010, 101)});
  Show();
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  EXPECT_EQ(page->CycleNumber(), 0);
  EXPECT_EQ(Cell(0, 1), Text(5206));
  EXPECT_EQ(page->StatusText(), Text(8099));
}

TEST_F(MonitoringCycle, TheLowBatteryMailGoesOutOncePerRunAndNeverForAnUnknownLevel) {
  struct Case {
    const char* name;
    int percent;
    bool mailed;
  };
  const Case cases[] = {{"19 %", 19, true}, {"unknown", 255, false}, {"20 %", 20, false}};
  Show();
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMonitoringFlags();
    mails.Clear();
    power->status.acLineStatus = 0;
    power->status.batteryLifePercent = static_cast<std::uint8_t>(c.percent);
    page->CheckControllerBattery();
    page->CheckControllerBattery();
    EXPECT_EQ(mails.Texts(), c.mailed ? std::vector<CString>{Text(8100)} : std::vector<CString>{});
  }
}

TEST_F(MonitoringCycle, ALostLinkAndItsReturnAreMailedInPairs) {
  Show();
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  TargetInstrument* instrument = Connect();
  page->CheckInstrumentLink();
  instrument->SetLinkLost(true);
  page->CheckInstrumentLink();
  page->CheckInstrumentLink();
  instrument->SetLinkLost(false);
  page->CheckInstrumentLink();
  page->CheckInstrumentLink();
  EXPECT_THAT(mails.Texts(), ElementsAre(Text(8101), Text(6038)));
}

TEST_F(MonitoringCycle, StatusReportsGoOutWhenMoreThanTheirIntervalHasPassed) {
  TargetInstrument* instrument = Connect();
  const CLocation a(1010, 2010, 101);
  MakePoints({a});
  auto& m = gSite.AutomatedMeasurements;
  m.EmailProgress = true;
  m.EmailProgressTimeInterval = 0;  // a report before every point
  instrument->Aim({a, a, a});
  Show();
  ASSERT_TRUE(StopAfterCycles(2));
  int reports = 0;
  for (const auto& mail : mails.Mails()) reports += mail.subject == Text(8102) ? 1 : 0;
  EXPECT_GE(reports, 2);
}

TEST_F(MonitoringCycle, ACycleLongerThanTheIntervalIsFollowedAtOnce) {
  TargetInstrument* instrument = Connect();
  // 31 points of over 2 s each: the first cycle outlasts its minute.
  std::vector<CLocation> at;
  for (int i = 0; i < 31; ++i) at.push_back(CLocation(1010 + i, 2010, 101));
  CStringArray names;
  for (std::size_t i = 0; i < at.size(); ++i) {
    auto point = std::make_unique<CPointRecord>();
    CString name;
    name.Format(u"P%d", static_cast<int>(i) + 1);
    point->SetPointName(name);
    point->SetPosition(at[i].x, at[i].y, at[i].z);
    names.Add(name);
    pointers.push_back(point.get());
    records.push_back(std::move(point));
    instrument->Aim({at[i]});
  }
  SetMonitoringPointNames(names);
  gSite.AutomatedMeasurements.TimeInterval = 1;
  instrument->Aim({at[0]});
  bool waited = false;
  Show();
  ASSERT_TRUE(Serve([&] {
    waited = waited || page->Phase() == MonitoringPhase::Waiting;
    return instrument->turns.load() >= 32;
  }));
  page->OnStop();
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  EXPECT_FALSE(waited);
}

TEST_F(MonitoringCycle, CtrlMAsksForTheTestMailsWhichTheWaitSends) {
  TargetInstrument* instrument = Connect();
  const CLocation a(1010, 2010, 101);
  MakePoints({a});
  gSite.AutomatedMeasurements.TimeInterval = 60;
  gSite.AutomatedMeasurements.UseEmail = false;  // the test mails go regardless
  instrument->Aim({a});
  Show();
  ASSERT_TRUE(Serve([&] { return page->Phase() == MonitoringPhase::Waiting; }));
  EXPECT_TRUE(mails.Mails().empty());
  marvek::ui::InjectKey(VK_CONTROL, true);
  marvek::ui::PumpPending();
  page->OnKey(77, 1, 0);
  marvek::ui::InjectKey(VK_CONTROL, false);
  marvek::ui::PumpPending();
  ASSERT_TRUE(Serve([&] { return mails.Mails().size() >= 5; }));
  page->OnStop();
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  const auto texts = mails.Texts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], Text(5834) + u"\n" + Text(5835) + u"\n" + Text(8095) + u"\n" + Text(8100) + u"\n" +
                          Text(8101) + u"\n" + Text(6038));
  EXPECT_EQ(texts[1], Format1(8111, u"failed_point"));
  EXPECT_EQ(mails.Mails()[2].subject, Text(8102));
  EXPECT_THAT(texts[3].ToUtf8(), HasSubstr("fake_point"));
  EXPECT_THAT(texts[4].ToUtf8(), HasSubstr("fake_point"));
}

}  // namespace

namespace {

using namespace marvek::comms;
using namespace marvek::comms::testing;

// The status report's battery lines by what the instrument and the controller answer.
TEST_F(MonitoringCycle, StatusReportsTellBothBatteries) {
  struct Case {
    const char* name;
    std::function<void(TargetInstrument&, marvek::ManualPowerProvider&)> setup;
    CString instrument, controller;
  };
  const std::vector<Case> cases = {
      {"levels of both", [](TargetInstrument& i, marvek::ManualPowerProvider& p) {
         i.batteryLevel = 64;
         p.status.acLineStatus = 0;
         p.status.batteryLifePercent = 41;
       }, u"64%", u"41%"},
      {"the controller on mains power", [](TargetInstrument&, marvek::ManualPowerProvider& p) {
         p.status.acLineStatus = 1;
         p.status.batteryLifePercent = 41;
       }, u"80%", LoadResString(5400)},
      {"the controller's level unknown", [](TargetInstrument&, marvek::ManualPowerProvider& p) {
         p.status.acLineStatus = 0;
         p.status.batteryLifePercent = 255;
       }, u"80%", LoadResString(5400)},
      {"the instrument on external power", [](TargetInstrument& i, marvek::ManualPowerProvider&) {
         i.batteryExternal = true;
       }, LoadResString(15223), LoadResString(5400)},
      {"no answer from the instrument", [](TargetInstrument& i, marvek::ManualPowerProvider&) {
         i.batteryAnswers = false;
       }, LoadResString(15223), LoadResString(5400)},
      {"behind the old remote radio", [](TargetInstrument& i, marvek::ManualPowerProvider&) {
         i.remoteRadio = true;
         i.SetRemote(true);
         i.radioFirmware = u"626-08.00";
       }, LoadResString(5206), LoadResString(5400)},
      {"behind a newer remote radio", [](TargetInstrument& i, marvek::ManualPowerProvider&) {
         i.remoteRadio = true;
         i.SetRemote(true);
         i.radioFirmware = u"626-08.01";
       }, u"80%", LoadResString(5400)},
  };
  Show();  // no points, no instrument yet: the worker ends at once
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    TargetInstrument* instrument = Connect();
    power->status = marvek::PowerStatus{};
    power->status.acLineStatus = 1;
    c.setup(*instrument, *power);
    mails.Clear();
    page->SendStatusReport();
    ASSERT_EQ(mails.Mails().size(), 1u);
    EXPECT_EQ(mails.Mails()[0].subject, LoadResString(8102));
    EXPECT_EQ(mails.Mails()[0].text, Format1(8103, c.instrument) + Format1(8104, c.controller))
        << "an empty list gives the two battery lines alone";
  }
  CTsManager::Reset();
  mails.Clear();
  page->SendStatusReport();
  EXPECT_TRUE(mails.Mails().empty()) << "no report without an instrument";
}

TEST_F(MonitoringCycle, MovedPointAlertsInBothFormsWithAndWithoutAveraging) {
  Show();
  ASSERT_TRUE(Serve([&] { return page->WorkerEnded(); }));
  const CString d1 = FormatDistance(0.012), d2 = FormatDistance(-0.034), h = FormatHeight(0.056);
  struct Case {
    const char* name;
    bool northEast, averaging, distances;
    CString text;
  };
  CString eastNorth, northEast, distances;
  eastNorth.Format(8110, u"P7", d1, d2, h);
  northEast.Format(8108, u"P7", d2, d1, h);
  distances.Format(8109, u"P7", d1, d2, h);
  const Case cases[] = {
      {"east first", false, false, false, eastNorth},
      {"north first", true, false, false, northEast},
      {"distances", false, false, true, distances},
      {"east first with averaging", false, true, false, eastNorth + FormatAveragingSummary()},
      {"distances with averaging", false, true, true, distances + FormatAveragingSummary()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSite.Display.CoordsAreNorthEast = c.northEast;
    gSite.AutomatedMeasurements.UseAveragingMode = c.averaging;
    mails.Clear();
    if (c.distances)
      page->SendMovedPointDistancesEmail(u"P7", 0.012, -0.034, 0.056);
    else
      page->SendMovedPointEmail(u"P7", 0.012, -0.034, 0.056);
    ASSERT_EQ(mails.Texts().size(), 1u);
    EXPECT_EQ(mails.Texts()[0], c.text);
    EXPECT_EQ(mails.Mails()[0].subject, LoadResString(8077));
  }
  gSite.Display.CoordsAreNorthEast = false;
  TsAveraging().withinTolerance = true;
  CString summary = LoadResString(8105);
  CString details;
  details.Format(8107, FormatAngle(TsAveraging().sigmaHa, -1), FormatAngle(TsAveraging().sigmaVa, -1),
                 FormatLength(TsAveraging().sigmaSd), FormatDistance(TsAveraging().horizontalPrecision),
                 FormatHeight(TsAveraging().verticalPrecision));
  EXPECT_EQ(FormatAveragingSummary(), summary + details);
  ResetTsAveraging();
}

}  // namespace

namespace {

using namespace marvek::comms;
using namespace marvek::comms::testing;

// The page goes while its worker waits for the next cycle, and while it turns the instrument:
// the worker is stopped and waited for first (the sanitizers see nothing freed under it).
TEST_F(MonitoringCycle, ThePageGoingStopsItsWorkerFirst) {
  TargetInstrument* instrument = Connect();
  const CLocation a(1010, 2010, 101);
  MakePoints({a});
  gSite.AutomatedMeasurements.TimeInterval = 60;
  instrument->Aim({a, a});
  Show();
  ASSERT_TRUE(Serve([&] { return page->Phase() == MonitoringPhase::Waiting; }));
  EXPECT_TRUE(IsPointMonitoringActive());
  page.reset();
  EXPECT_FALSE(IsPointMonitoringActive());

  std::atomic<bool> turning{false}, going{false};
  instrument->onTurn = [&] {
    turning = true;
    for (int i = 0; i < 5000 && !going; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  Show();
  ASSERT_TRUE(Serve([&] { return turning.load(); }));
  going = true;
  page.reset();
  EXPECT_FALSE(IsPointMonitoringActive());
}

}  // namespace

namespace {

using namespace marvek::comms;
using namespace marvek::comms::testing;

// A run whose alert goes to Debian's aiosmtpd: the moved point's mail arrives and the indicator
// stays hidden; a recipient the server refuses shows it.
TEST_F(MonitoringCycle, AlertsReachTheMailServerAndARefusalShowsTheIndicator) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("aiosmtpd"), "Debian's python3-aiosmtpd is not installed");
  SetMonitoringMailSender(nullptr);  // the real unattended send
  LoopbackListener internet;
  const CString previousCheck = InternetCheckAddress();
  SetInternetCheckAddress(CString::FromUtf8("http://127.0.0.1:" + std::to_string(internet.Port()) + "/"));
  const auto received = marvek::testing::MakeTempSubdir("monitoring-mail") / "received.eml";
  std::filesystem::remove(received);
  marvek::testing::ChildProcess server("/usr/bin/python3", {"-c", kAiosmtpd, received.string()});
  ZtRefPtr<ZtEmailProvider> provider(new ZtEmailProvider);
  provider->servers.smtp = ServerEndpoint{u"127.0.0.1", std::atoi(server.ReadLine().c_str())};
  provider->servers.smtpRequiresAuth = provider->servers.smtpUsesPopAuth = true;
  gEmail.provider = provider;
  gEmail.pop = {u"ana", u"s3cret", true};
  gEmail.from = ZtEmailAddress::FromText(u"ana@example.com");
  gEmail.requireTls = false;  // aiosmtpd here speaks in clear
  marvek::ScopedClock realTime(marvek::SystemClock());

  TargetInstrument* instrument = Connect();
  const CLocation a(1010, 2010, 101);
  MakePoints({a});
  gSite.AutomatedMeasurements.TimeInterval = 60;
  instrument->Aim({CLocation(a.x + 0.2, a.y, a.z)});
  Show();
  ASSERT_TRUE(ServeUntil(clock, [&] { return page->Phase() == MonitoringPhase::Waiting; }));
  ASSERT_TRUE(std::filesystem::exists(received));
  const std::string mail = marvek::testing::ReadFile(received);
  EXPECT_THAT(mail, HasSubstr("office@example.org"));
  EXPECT_THAT(mail, HasSubstr("P1"));
  EXPECT_FALSE(page->StatusTitleBar().IsMailFailedIndicatorShown());
  // While the worker waits, an instrument warning is mailed from the user-interface thread.
  gEmail.to = {u"refused", u"example.org"};
  EXPECT_FALSE(page->SendMonitoringEmail(u"text", CString()));
  EXPECT_TRUE(page->StatusTitleBar().IsMailFailedIndicatorShown());
  gEmail.to = {u"office", u"example.org"};
  EXPECT_TRUE(page->SendMonitoringEmail(u"text", CString()));
  EXPECT_FALSE(page->StatusTitleBar().IsMailFailedIndicatorShown()) << "the next success hides it";
  page->OnStop();
  ASSERT_TRUE(ServeUntil(clock, [&] { return page->WorkerEnded(); }));
  SetInternetCheckAddress(previousCheck);
  gEmail.provider = nullptr;
}

}  // namespace
