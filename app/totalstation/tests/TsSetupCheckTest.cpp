// The check of a set-up on a known point: the differences of a shot and of a direction, an
// elevation-only point checked vertically only, the tolerances (equal passes), the circle reset
// over one degree (exactly one offers none) and a refused reset.

#include "app/totalstation/TsSetupCheck.h"

#include <gmock/gmock.h>

#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/app/RecordingAppServices.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A kind 1 instrument that keeps its circles, or refuses them.
class CircleInstrument : public tstest::CircleInstrument {
 public:
  // Fixes the kind at 1, so that MakeCurrentInstrument can build it without arguments.
  CircleInstrument() : tstest::CircleInstrument(1) {}
};

class TsSetupCheckTest : public ::testing::Test {
 protected:
  TsSetupCheckTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    gAllSites.TotalStation.HorzSetupTol = 0.025;
    gAllSites.TotalStation.VertSetupTol = 0.03;
    instrument = tstest::MakeCurrentInstrument<CircleInstrument>();
    // The backsight lies due north of the station, so a point at (100, 0) is due east with an
    // azimuth of 90 degrees.
    CTsManager::SetStationPoint(CLocation(0, 0, 10), CString(u"S"));
    CTsManager::SetBacksightPoint(CLocation(0, 100, 10), CString(u"B"));
  }
  ~TsSetupCheckTest() override {
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  std::vector<CString> Texts() const { return tstest::MessageTexts(app); }

  CircleInstrument* instrument = nullptr;
  marvek::RecordingAppServices app;
  // Declared after app, so it is installed once app exists and removed before app is destroyed.
  marvek::ScopedAppServices use{app};
};

TEST_F(TsSetupCheckTest, TheDifferencesOfAShotAndOfADirection) {
  const TsSetupCheckResult r = CompareCheckShot(CLocation(100, 0, 12), CLocation(99.99, 0.02, 12.01));
  EXPECT_NEAR(r.distance, 100 - std::hypot(99.99, 0.02), 1e-12);
  EXPECT_NEAR(r.angle, std::atan2(0.02, 99.99), 1e-12);
  // The shot is 0.01 short in east and 0.02 over in north, yet both differences come out positive:
  // they are sizes, not signed offsets.
  EXPECT_NEAR(r.dE, 0.01, 1e-9);
  EXPECT_NEAR(r.dN, 0.02, 1e-9);
  EXPECT_NEAR(r.dZ, 0.01, 1e-9);
  EXPECT_NEAR(std::fabs(r.vertical), 0.01, 1e-9);

  // Null east and north mark a point with only an elevation. The shot's own position (30, 40) then
  // plays no part, and just the height is compared.
  const TsSetupCheckResult heightOnly = CompareCheckShot(CLocation(kNullValue, kNullValue, 12), CLocation(30, 40, 12.02));
  EXPECT_TRUE(IsNullValue(heightOnly.distance)) << "an elevation-only point: vertically only";
  EXPECT_TRUE(IsNullValue(heightOnly.angle));
  EXPECT_TRUE(IsNullValue(heightOnly.dE));
  EXPECT_NEAR(std::fabs(heightOnly.vertical), 0.02, 1e-9);
  EXPECT_NEAR(heightOnly.dZ, 0.02, 1e-9);

  const TsSetupCheckResult direction = CompareCheckDirection(CLocation(100, 0, 12), 0.5);
  EXPECT_NEAR(direction.angle, 0.5, 1e-12);
  EXPECT_TRUE(IsNullValue(direction.distance)) << "angles only";
  EXPECT_TRUE(IsNullValue(direction.vertical));
  // A difference of 2 pi - 0.25 is reported as 0.25, so a shot slightly to the other side does not
  // look like nearly a full turn.
  EXPECT_NEAR(CompareCheckDirection(CLocation(100, 0), 2 * kPi - 0.25).angle, 0.25, 1e-12) << "the short way round";
}

TEST_F(TsSetupCheckTest, TheJudgementAgainstTheTolerances) {
  const CLocation point(100, 0, 12);
  TsSetupCheckResult r;
  r.distance = 0.025;  // equal: passes
  // Negative and exactly at the 0.03 limit: the vertical difference is judged by its size.
  r.vertical = -0.03;
  r.angle = 0.001;
  // False means the point is kept, true that the operator wants another one.
  EXPECT_FALSE(EvaluateSetupCheck(CString(u"CP"), point, r, 1.0));
  ASSERT_EQ(Texts().size(), 1u);
  // Only the beginning is compared, because the shown message has values filled in where the
  // resource text still has placeholders.
  EXPECT_EQ(Texts()[0].Left(20), LoadResString(5909).Left(20));

  app.Clear();
  r.distance = 0.0251;
  app.Answer(IDYES);
  EXPECT_TRUE(EvaluateSetupCheck(CString(u"CP"), point, r, 1.0)) << "over the tolerance: another point";
  EXPECT_EQ(Texts()[0].Left(20), LoadResString(5907).Left(20));
  EXPECT_THAT(instrument->circles, IsEmpty());
}

TEST_F(TsSetupCheckTest, TheCircleResetOverOneDegree) {
  const CLocation point(100, 0, 12);
  TsSetupCheckResult r;
  r.angle = 0.017453292519943295;  // exactly one degree: no reset offered
  EXPECT_FALSE(EvaluateSetupCheck(CString(u"CP"), point, r, 1.0));
  EXPECT_EQ(Texts()[0].Left(20), LoadResString(5909).Left(20));

  app.Clear();
  // 0.02 rad is about 1.15 degrees, so the reset is offered. Yes here resets the circle and still
  // returns false, unlike the Yes to message 5907 above.
  r.angle = 0.02;
  app.Answer(IDYES);
  EXPECT_FALSE(EvaluateSetupCheck(CString(u"CP"), point, r, 1.25));
  ASSERT_EQ(instrument->circles.size(), 1u);
  EXPECT_NEAR(instrument->circles[0].first, kHalfPi, 1e-12) << "the point due east reads its azimuth";
  EXPECT_EQ(instrument->circles[0].second, 1.25) << "at the measured reading";

  app.Clear();
  // The reset is tried again but the instrument declines, so a second message and a sound follow
  // the question.
  instrument->accepts = false;
  app.Answer(IDYES);
  EvaluateSetupCheck(CString(u"CP"), point, r, 1.25);
  EXPECT_THAT(Texts(), ElementsAre(::testing::_, CString(u"refused"))) << "a refused reset is said";
  EXPECT_THAT(app.sounds(), ElementsAre(0));
}

}  // namespace
