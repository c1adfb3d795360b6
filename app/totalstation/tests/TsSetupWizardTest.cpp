// What the set-up kinds share: the tolerance test of the residuals, the set-up shot without a
// locked target, the station cleared while the wizard runs and put back after an abandon, and the
// records of a finished set-up.

#include "app/totalstation/TsSetupWizard.h"

#include <gmock/gmock.h>

#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/GpsTime.h"
#include "app/foundation/values/Angles.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsHeightDlgs.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsSetup.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "common/values/NullValue.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;

// Checks the steps shared by the set-up kinds against CTsManager, whose station and backsight are
// global and are therefore reset before and after each test. Message boxes are answered from the
// recording services, and the running wizard is handled by a step queued before DoModal. The last
// test follows shots from the wizard's AddShot through the helper's orientation and use flags into
// the records made by BuildStationData, which must come after both are set.
class TsSetupWizardTest : public marvek::testing::DialogTest {
 protected:
  TsSetupWizardTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    auto& ts = gAllSites.TotalStation;
    ts.AngleOffsetSetupTol = 0.001;
    // The horizontal and vertical limits differ so that a mix-up shows: a vertical residual of
    // 0.0299 passes, while a horizontal 0.03 fails.
    ts.HorzSetupTol = 0.025;
    ts.VertSetupTol = 0.03;
  }
  ~TsSetupWizardTest() override {
    SetTsManagerHooks({});
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(TsSetupWizardTest, ResidualsAgainstTheSetUpTolerances) {
  const double null = kNullValue;
  // The limits themselves are out, the sign does not matter, and a null residual passes. A
  // horizontal-only check still tests the angle and the plan distance, as 0.002 and 0.03 fail
  // there.
  const struct {
    bool horizontalOnly;
    double angle, horizontal, vertical;
    bool within;
  } cases[] = {
      {false, 0.0009, 0.0249, 0.0299, true},  {false, 0.001, 0, 0, false},    {false, -0.001, 0, 0, false},
      {false, 0, 0.025, 0, false},            {false, 0, -0.025, 0, false},   {false, 0, 0, 0.03, false},
      {false, null, 0.01, 0.01, true},        {false, null, null, null, true}, {true, null, null, null, true},
      {true, 0.002, null, null, false},       {true, 0, 0.03, null, false},    {true, 0, null, 0.01, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsWithinSetupTolerances(c.horizontalOnly, c.angle, c.horizontal, c.vertical), c.within)
        << c.horizontalOnly << " " << c.angle << " " << c.horizontal << " " << c.vertical;
}

TEST_F(TsSetupWizardTest, NoSetUpShotWithTheServoOnAndNoTargetLocked) {
  int shots = 0;
  SetTsManagerHooks({.manualShotDialog = [&](TSOBSERVATION&, const CString&) { return ++shots > 0; }});
  auto* instrument = tstest::MakeCurrentInstrument<TSDebugConnection>(3, true, false);  // no lock
  ASSERT_TRUE(instrument->SetServoMode(true));
  int searches = 0;
  // Setting the hooks returns the ones that were in place. They are taken out, given the search
  // counter and put back, so that the shot counter set above stays active.
  TsManagerHooks hooks = SetTsManagerHooks({});
  hooks.targetSearch = [&] { ++searches; };
  SetTsManagerHooks(hooks);
  for (int answer : {IDOK, IDCANCEL}) {
    // Clearing drops the prompt of the round before, so exactly one message is expected in each
    // round.
    app.Clear();
    app.Answer(answer);
    TSOBSERVATION shot;
    EXPECT_FALSE(TakeSetupShot(shot));
    EXPECT_THAT(tstest::MessageTexts(app), ElementsAre(LoadResString(5821)));
  }
  EXPECT_EQ(searches, 1) << "OK opens the search";
  EXPECT_EQ(shots, 0) << "never measured";
  // With the servo off the missing lock no longer stands in the way, and the shot hook is called
  // for the first time.
  instrument->SetServoMode(false);
  TSOBSERVATION shot;
  EXPECT_TRUE(TakeSetupShot(shot));
  EXPECT_EQ(shots, 1);
}

// A wizard of one page whose step the test gives.
class OnePageWizard : public CFSTsSetupWizard {
 public:
  // The page is a member and is complete before the constructor's body runs, so its address can be
  // handed over here; it lives as long as the wizard.
  OnePageWizard() : CFSTsSetupWizard(new CBackSightHelper, 1.5) { AddPage(&page); }
  CTsStandingHeightDlg page;
};

TEST_F(TsSetupWizardTest, TheStationIsClearedWhileTheWizardRunsAndComesBackAfterAnAbandon) {
  tstest::MakeCurrentInstrument<TSDebugConnection>(3, true, true);
  const CLocation station(10, 20, 5), backsight(10, 120, 5);
  // There must be an oriented station beforehand, otherwise the checks after the wizard would have
  // nothing to find again.
  ASSERT_TRUE(CTsManager::ApplyStationSetup(station, CString(u"S"), false, kNullValue, CString(u"B"), backsight));
  OnePageWizard wizard;
  bool orientedWhileRunning = true;
  driver.Then([&](marvek::ui::DialogDriver& d) {
    // This has to be read inside the running dialog, because the earlier station is back by the
    // time DoModal returns.
    orientedWhileRunning = CTsManager::IsStationOriented();
    // These points overwrite the manager's state as a half-made set-up would, so the later checks
    // for S and for y = 120 can hold only if the old values are put back.
    CTsManager::SetStationPoint(CLocation(500, 500, 0), CString(u"N"));
    CTsManager::SetBacksightPoint(CLocation(600, 500, 0), CString(u"M"));
    // The flag is set before Escape, so that the wizard ends as abandoned.
    wizard.m_abandon = true;
    d.Press(VK_ESCAPE);
  });
  wizard.DoModal();
  EXPECT_FALSE(orientedWhileRunning);
  EXPECT_TRUE(CTsManager::IsStationOriented());
  EXPECT_EQ(CTsManager::StationName(), u"S") << "the previous station after the abandon";
  EXPECT_EQ(CTsManager::Backsight().y, 120);

  // None oriented before: none after a wizard that ends without one.
  CTsManager::ClearStationSetup();
  OnePageWizard second;
  driver.Then([&](marvek::ui::DialogDriver& d) {
    // Nothing was oriented before this wizard, so the point N must be gone afterwards instead of
    // remaining as a station without orientation.
    CTsManager::SetStationPoint(CLocation(500, 500, 0), CString(u"N"));
    d.Press(VK_ESCAPE);
  });
  second.DoModal();
  EXPECT_FALSE(CTsManager::HasStation());
}

TEST_F(TsSetupWizardTest, TheRecordsOfAFinishedSetUp) {
  auto* helper = new CBackSightHelper;
  CFSTsSetupWizard wizard(helper, 1.5);
  helper->SetStation(CLocation(0, 0, 10));
  SYSTEMTIME utc{};
  utc.wYear = 2026;
  utc.wMonth = 12;
  utc.wDay = 20;
  utc.wHour = 11;
  utc.wMinute = 52;
  utc.wSecond = 30;
  const auto shot = [&utc](double ha, double hd, bool anglesOnly) {
    TSOBSERVATION o;
    o.stShotTime = utc;
    o.dwShotFlags = 7;
    o.dHorzAngle = ha;
    o.dVertAngle = kHalfPi;
    o.dHorzDist = hd;
    o.dVertDist = 0;
    o.dSlopeDist = anglesOnly ? kNullValue : hd;
    o.bAnglesOnly = anglesOnly ? 1 : 0;
    return o;
  };
  // The circle is turned by 0.2: the backsight due north reads 0.2, P1 due east 0.2 + pi / 2, and
  // A1 due west 0.2 + 3 pi / 2.
  wizard.AddShot(CLocation(0, 100, 10), CString(u"BS"), CString(), shot(0.2, 100, false));
  wizard.AddShot(CLocation(100, 0, 10), CString(u"P1"), CString(), shot(0.2 + kHalfPi, 100, false));
  wizard.AddShot(CLocation(-100, 0, 10), CString(u"A1"), CString(), shot(0.2 + 3 * kHalfPi, kNullValue, true));
  // The value is the backsight's own reading. The records carry angles reduced by it, so BS
  // becomes 0, P1 pi / 2 and A1 3 pi / 2.
  helper->SetOrientationReference(0.2, CString(u"BS"));
  // P1 loses only its horizontal use, which is why its record has no known x further down but
  // keeps its known height of 10.
  ASSERT_TRUE(helper->SetShotUse(CString(u"P1"), true, false, true));
  wizard.BuildStationData();
  const auto& records = wizard.StationData();
  // The test must stop here on a wrong count, since front() and back() below need records to
  // exist.
  ASSERT_EQ(records.size(), 3u);
  std::vector<CString> names;
  for (const auto& record : records) {
    names.push_back(record.name);
    const double reading = record.position.tsObservation.dHorzAngle;
    EXPECT_GE(reading, 0);
    EXPECT_LT(reading, 2 * kPi);
    EXPECT_EQ(record.recordType, LoadResString(7077));
    // Each record's time and date are its shot's, in local time, as the record file writes them.
    const SYSTEMTIME local = SystemTimeToLocal(utc);
    EXPECT_EQ(record.position.stTime.wYear, local.wYear) << record.name;
    EXPECT_EQ(record.position.stTime.wDay, local.wDay) << record.name;
    EXPECT_EQ(record.position.stTime.wHour, local.wHour) << record.name;
    EXPECT_EQ(record.position.stTime.wMinute, 52) << record.name;
    EXPECT_EQ(record.position.dwFlags, 7u) << record.name;
  }
  // The helper's shots (in observed-direction order) last first, the backsight held back to the end.
  std::vector<CString> expected;
  // The expected order is read from the helper instead of being written out, so the test depends
  // on the rule and not on how these directions happen to sort.
  for (int i = helper->ShotCount() - 1; i >= 0; --i)
    if (helper->GetShotName(i) != u"BS") expected.push_back(helper->GetShotName(i));
  expected.push_back(u"BS");
  EXPECT_EQ(names, expected);
  // A name that is not found yields the first record, so the checks that follow would then compare
  // the wrong one; the comparison of the names above reports such a case first.
  const auto byName = [&](const char16_t* name) -> const CFSTsStationData& {
    for (const auto& record : records)
      if (record.name == name) return record;
    return records.front();
  };
  EXPECT_EQ(byName(u"A1").label, LoadResString(7064));
  EXPECT_EQ(byName(u"P1").label, LoadResString(7063));
  EXPECT_EQ(records.back().label, LoadResString(7079));
  EXPECT_NEAR(byName(u"P1").position.tsObservation.dHorzAngle, kHalfPi, 1e-12) << "reduced by the orientation";
  EXPECT_NEAR(byName(u"A1").position.tsObservation.dHorzAngle, 3 * kHalfPi, 1e-12);
  EXPECT_NEAR(byName(u"BS").position.tsObservation.dHorzAngle, 0, 1e-12);
  EXPECT_TRUE(IsNullValue(byName(u"A1").known.x)) << "angles only: no locations";
  EXPECT_TRUE(IsNullValue(byName(u"P1").known.x)) << "not used horizontally";
  EXPECT_EQ(byName(u"P1").known.z, 10);
  EXPECT_EQ(byName(u"BS").known.y, 100);
}

}  // namespace
