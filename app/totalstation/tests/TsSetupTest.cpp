// The station set-up computations: the shot list, the orientation reference and its residuals,
// and the resection from shots generated from a true station and circle rotation.

#include "app/totalstation/TsSetup.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Angles.h"

namespace {

// Feeds the set-up helpers with shots computed from a known station and circle rotation, so that
// expected results follow from the geometry. PointsAround places the targets, ShotOf turns them
// into readings, and AddShot collects them in a helper, which then computes the station, the
// orientation and the residuals. A second solver written here works on the same shots and has to
// reach the same station. Noise comes from seeded generators, so a failing case can be repeated.
const CLocation kTrueStation(1000, 2000, 100);
// A reading is pi / 2 less the direction less this rotation: a target due north would read -0.7,
// which normalises to about 5.583.
constexpr double kRotation = 0.7;  // the circle's zero, turned from north

// The shot of `point` from the true station, its angles and distance disturbed by the given
// noise (radians, metres).
TSOBSERVATION ShotOf(const CLocation& point, double angleNoise = 0, double distanceNoise = 0) {
  TSOBSERVATION shot;
  double direction = kNullValue;
  Inverse2D(point, kTrueStation, direction);
  shot.dHorzAngle = NormalizeAngle(kHalfPi - direction - kRotation + angleNoise);
  shot.dHorzDist = Distance2D(point, kTrueStation) + distanceNoise;
  // A target without a height gets a vertical distance of 0, so that null does not enter the slope
  // distance.
  shot.dVertDist = IsValidValue(point.z) ? point.z - kTrueStation.z : 0;
  shot.dSlopeDist = std::hypot(shot.dHorzDist, shot.dVertDist);
  shot.dVertAngle = kHalfPi;
  return shot;
}

// Points round the station at the given math directions and distances.
std::vector<CLocation> PointsAround(const std::vector<double>& directions, const std::vector<double>& distances) {
  std::vector<CLocation> points;
  // Distances are used in turn when there are fewer of them than directions: four directions with
  // {60, 110} get 60, 110, 60, 110. The height argument cycles through 0, 1.5 and 3, so the
  // targets are not all level.
  for (std::size_t i = 0; i < directions.size(); ++i)
    points.push_back(PolarPoint3D(directions[i], distances[i % distances.size()], 1.5 * static_cast<double>(i % 3),
                                  kTrueStation));
  return points;
}

CString Name(std::size_t i) { return CString::FromUtf8("P" + std::to_string(i)); }

// The station a resection finds from shots of `points` with seeded noise (3 seconds, 2 mm); the
// null point when it finds none.
CLocation NoisyResection(const std::vector<CLocation>& points, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  // Three seconds of arc are about 1.45e-5 radians, or 1.5 mm across a sight of 100 m. The method
  // behind normal_distribution is left to the library, so a seed need not give the same noise
  // everywhere; the tests therefore bound the error instead of expecting exact coordinates.
  std::normal_distribution<double> angle(0, 3.0 / 3600 * kPi / 180), distance(0, 0.002);
  CResectionHelper helper;
  for (std::size_t i = 0; i < points.size(); ++i)
    helper.AddShot(Name(i), CString(), points[i], ShotOf(points[i], angle(random), distance(random)), 0);
  // The station is read only after a successful computation, so a failure leaves this null point
  // as the result.
  CLocation station(kNullValue, kNullValue, kNullValue);
  if (helper.ComputeStation()) helper.GetStation(station);
  return station;
}

TEST(TsSetup, ShotsStayInObservedDirectionOrderAndAReplacementKeepsIt) {
  CBackSightHelper helper;
  helper.SetStation(kTrueStation);
  const auto points = PointsAround({0.3, 2.0, 1.0, 4.0}, {50});
  for (std::size_t i = 0; i < points.size(); ++i) helper.AddShot(Name(i), CString(), points[i], ShotOf(points[i]), 0);
  auto names = [&] {
    std::vector<std::string> list;
    for (int i = 0; i < helper.ShotCount(); ++i) list.push_back(helper.GetShotName(i).ToUtf8());
    return list;
  };
  // This copy is taken before P2 is shot again, to compare the order afterwards.
  const std::vector<std::string> ordered = names();
  for (int i = 1; i < helper.ShotCount(); ++i)
    EXPECT_LE(helper.Shot(i - 1)->observedDirection, helper.Shot(i)->observedDirection);
  EXPECT_EQ(helper.OrientationReferenceName(), CString(u"P0")) << "the first shot orients";
  // The correction is signed: NormalizeAngle(-0.7) is about 5.583, and taking off a full turn
  // gives -0.7 again. Code that compares corrections has to normalise both sides first.
  EXPECT_NEAR(helper.OrientationCorrection(), NormalizeAngle(-kRotation) - kTwoPi, 1e-12);
  // Shots are matched by name, so a second P2 takes the place of the first and the count stays at
  // 4.
  helper.AddShot(CString(u"P2"), CString(), points[2], ShotOf(points[2]), 0);
  EXPECT_EQ(names(), ordered) << "a replacement keeps the order";
  EXPECT_EQ(helper.ShotCount(), 4);
  EXPECT_EQ(helper.OrientationReferenceName(), CString(u"P0")) << "later shots leave the reference";
  helper.RemoveLastShot();
  EXPECT_EQ(helper.ShotCount(), 3);
}

TEST(TsSetup, MeanOrientationResidualWithTwoAndThreeShots) {
  const auto points = PointsAround({0.3, 1.5, 3.0}, {60});
  const double offsets[] = {0, 0.0004, -0.0006};  // observation errors of the second and third
  for (std::size_t count : {2u, 3u}) {
    SCOPED_TRACE(count);
    CBackSightHelper helper;
    helper.SetStation(kTrueStation);
    for (std::size_t i = 0; i < count; ++i)
      helper.AddShot(Name(i), CString(), points[i], ShotOf(points[i], offsets[i]), 0);
    ASSERT_TRUE(helper.ComputeOrientationResults());
    double mean = 0, rmsHd = 0, rmsDz = 0;
    helper.GetResidualSummary(mean, rmsHd, rmsDz);
    // P0 scores best (no error of its own): the residuals are the others' errors.
    EXPECT_EQ(helper.OrientationReferenceName(), CString(u"P0"));
    // The divisor is 2 in both cases: with two shots 0.0004 / 2 = 0.0002, with three (0.0004 +
    // 0.0006) / 2 = 0.0005. The errors enter by size, as their signed sum would partly cancel.
    EXPECT_NEAR(mean, count == 2 ? 0.0004 / 2 : (0.0004 + 0.0006) / 2, 1e-9);
    EXPECT_NEAR(rmsHd, 0, 1e-9);
    double orientation = 0, hd = 0, dz = 0;
    helper.GetResidualMaxima(orientation, hd, dz);
    // The largest residual may carry a sign, here that of the third shot's -0.0006, so its size is
    // compared.
    EXPECT_NEAR(std::fabs(orientation), count == 2 ? 0.0004 : 0.0006, 1e-9);
  }
}

TEST(TsSetup, AHeightMarkHasOnlyAHeightResidual) {
  CBackSightHelper helper;
  helper.SetStation(kTrueStation);
  helper.SetInstrumentHeight(1.5);
  const CLocation mark(kNullValue, kNullValue, 104);
  TSOBSERVATION shot;
  shot.dHorzAngle = 1.0;
  shot.dHorzDist = 30;
  shot.dVertDist = 2.6;
  shot.dSlopeDist = 30.1;
  helper.AddShot(CString(u"BM"), CString(), mark, shot, 0.2);
  EXPECT_TRUE(helper.IsShotElevationOnly(0));
  // Without a plan position the mark has no direction, although the shot itself has a horizontal
  // angle of 1.0.
  EXPECT_TRUE(IsNullValue(helper.Shot(0)->observedDirection));
  double orientation = 0, hd = 0, dz = 0;
  ASSERT_TRUE(helper.GetShotResiduals(CString(u"BM"), orientation, hd, dz));
  // The known rise above the instrument is 104 - 100 - 1.5 = 2.5. The measured one, less the
  // target height 0.2, is 2.4, which leaves a residual of 0.1.
  EXPECT_NEAR(dz, std::fabs(104 - 100 - 1.5 - (2.6 - 0.2)), 1e-12);
  EXPECT_TRUE(IsNullValue(hd));
  EXPECT_TRUE(IsNullValue(orientation)) << "the reference itself";
  double e = 0, n = 0, z = 0;
  ASSERT_TRUE(helper.GetShotCoordinateResiduals(CString(u"BM"), e, n, z));
  EXPECT_TRUE(IsNullValue(e));
}

TEST(TsSetup, NoiseFreeResections) {
  for (std::size_t count : {3u, 5u, 20u}) {
    SCOPED_TRACE(count);
    std::vector<double> directions;
    // The step of 6.0 / count spreads the targets without letting the last meet the first: three
    // lie at 0.2, 2.2 and 4.2, and the last of twenty at 5.9, short of a full turn.
    for (std::size_t i = 0; i < count; ++i) directions.push_back(0.2 + 6.0 * static_cast<double>(i) / count);
    const auto points = PointsAround(directions, {40, 150, 90, 260});
    CResectionHelper helper;
    for (std::size_t i = 0; i < points.size(); ++i) helper.AddShot(Name(i), CString(), points[i], ShotOf(points[i]), 0);
    ASSERT_TRUE(helper.HasEnoughShots());
    ASSERT_TRUE(helper.ComputeStation());
    CLocation station;
    helper.GetStation(station);
    EXPECT_NEAR(station.x, kTrueStation.x, 1e-6);
    EXPECT_NEAR(station.y, kTrueStation.y, 1e-6);
    EXPECT_NEAR(station.z, kTrueStation.z, 1e-9);
    ASSERT_TRUE(helper.ComputeOrientationResults());
    // Normalising both sides makes corrections equal that differ by whole turns.
    EXPECT_NEAR(NormalizeAngle(helper.OrientationCorrection()), NormalizeAngle(-kRotation), 1e-9);
    ASSERT_TRUE(helper.ComputeCoordinateResults());
    double e = 0, n = 0, z = 0;
    helper.GetCoordinateMaxima(e, n, z);
    EXPECT_LT(e, 1e-6);
    EXPECT_LT(n, 1e-6);
  }
}

TEST(TsSetup, TargetsEitherSideOfTheCirclesZeroAndNoisyShots) {
  // Directions straddling the circle's zero (readings near 0 and near 2 pi).
  const double zero = kHalfPi - kRotation;
  // The reading is `zero` less the direction, so the first target reads 0.3 and the second 2 pi -
  // 0.2, about 6.083. They stand only 0.5 apart, and a plain difference of the readings would be
  // wrong by a full turn.
  const auto points = PointsAround({zero - 0.3, zero + 0.2, zero + 2.5, zero - 2.0, zero + 1.2}, {80, 120, 60});
  EXPECT_LT(Distance2D(NoisyResection(points, 7), kTrueStation), 0.01);
}

TEST(TsSetup, TwoPrismsOnOneLineOfSightPlusAThird) {
  // Prisms on one line of sight: their observed directions differ by noise only, so consecutive
  // computed and observed differences may fall either side of 0.
  const std::vector<CLocation> points = {PolarPoint3D(1.0, 50, 0, kTrueStation), PolarPoint3D(1.0, 90, 0, kTrueStation),
                                         PolarPoint3D(2.6, 70, 0, kTrueStation)};
  // Twenty seeds vary the noise so that the order of the two prisms in line is not left to a
  // single draw.
  for (std::uint64_t seed = 1; seed <= 20; ++seed)
    EXPECT_LT(Distance2D(NoisyResection(points, seed), kTrueStation), 0.01) << "seed " << seed;
}

// An independent weighted least-squares solution of the same rows: distance residuals weighted
// 10000, the differences of consecutive directions (in observed order) weighted by 1 / s^2 with s
// 15 seconds of arc or atan(0.01 / the shorter distance), solved by Gauss-Newton with a numeric
// Jacobian from `start`.
CLocation IndependentResection(const CResectionHelper& helper, CLocation start) {
  std::vector<const CResectionShot*> shots;
  // The pointers lead into the helper's own list, which must not change while they are in use. Its
  // order is the observed one, which the direction rows below rely on.
  for (int i = 0; i < helper.ShotCount(); ++i) shots.push_back(helper.Shot(i));
  // Fills one distance row for each shot and one direction row for each neighbouring pair, with no
  // row from the last back to the first: three shots give 3 + 2 = 5 rows for the two unknowns.
  auto residuals = [&](double x, double y, std::vector<double>& r, std::vector<double>& w) {
    r.clear();
    w.clear();
    const CLocation at(x, y);
    for (const CResectionShot* shot : shots) {
      r.push_back(shot->horizontalDistance - Distance2D(at, shot->point));
      // This equals 1 / 0.01^2, the weight of a distance with a standard deviation of 1 cm.
      w.push_back(10000);
    }
    for (std::size_t k = 1; k < shots.size(); ++k) {
      const CResectionShot& p = *shots[k - 1];
      const CResectionShot& q = *shots[k];
      const double dp = Distance2D(at, p.point), dq = Distance2D(at, q.point);
      const double sigma = dp >= 121.92 && dq >= 121.92 ? 15.0 / 3600 * kPi / 180 : std::atan(0.01 / std::min(dp, dq));
      double tp = 0, tq = 0;
      Inverse2D(p.point, at, tp);
      Inverse2D(q.point, at, tq);
      // Computed less observed turn, both as clockwise angles. Each turn is normalised on its own,
      // so the difference may be nearly a full turn off: 0.01 - 6.27 = -6.26 is brought to about
      // 0.023 by the loops below.
      double m = NormalizeAngle((kHalfPi - tq) - (kHalfPi - tp)) -
                 NormalizeAngle((kHalfPi - q.observedDirection) - (kHalfPi - p.observedDirection));
      while (m > kPi) m -= kTwoPi;
      while (m <= -kPi) m += kTwoPi;
      r.push_back(m);
      w.push_back(1 / (sigma * sigma));
    }
  };
  double x = start.x, y = start.y;
  for (int iteration = 0; iteration < 50; ++iteration) {
    std::vector<double> r, w, rx, ry, unused;
    residuals(x, y, r, w);
    const double h = 1e-6;
    // The weights depend on the position too, but those of the shifted positions are thrown away.
    // The step thus treats the weights as constant and takes derivatives of the residuals only.
    residuals(x + h, y, rx, unused);
    residuals(x, y + h, ry, unused);
    // The sums form the symmetric 2 x 2 normal matrix (a b; b c) and the right-hand side (gx, gy).
    double a = 0, b = 0, c = 0, gx = 0, gy = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
      const double jx = (rx[i] - r[i]) / h, jy = (ry[i] - r[i]) / h;
      a += w[i] * jx * jx;
      b += w[i] * jx * jy;
      c += w[i] * jy * jy;
      gx += w[i] * jx * r[i];
      gy += w[i] * jy * r[i];
    }
    // Cramer's rule for the two unknowns; the minus signs below make the step go against the
    // gradient. The determinant is 0 when the rows fix the position along one line only.
    const double det = a * c - b * b;
    const double dx = -(c * gx - b * gy) / det, dy = -(a * gy - b * gx) / det;
    x += dx;
    y += dy;
    // Ends once both steps are below 1e-10; otherwise the position reached after 50 rounds is
    // returned.
    if (std::fabs(dx) < 1e-10 && std::fabs(dy) < 1e-10) break;
  }
  return CLocation(x, y);
}

TEST(TsSetup, TheAdjustmentAgreesWithAnIndependentLeastSquaresSolution) {
  for (std::size_t count : {3u, 5u, 20u}) {
    SCOPED_TRACE(count);
    std::vector<double> directions;
    for (std::size_t i = 0; i < count; ++i) directions.push_back(0.2 + 6.0 * static_cast<double>(i) / count);
    const auto points = PointsAround(directions, {40, 150, 90, 260});
    std::mt19937_64 random(count);
    std::normal_distribution<double> angle(0, 3.0 / 3600 * kPi / 180), distance(0, 0.002);
    CResectionHelper helper;
    for (std::size_t i = 0; i < points.size(); ++i)
      helper.AddShot(Name(i), CString(), points[i], ShotOf(points[i], angle(random), distance(random)), 0);
    ASSERT_TRUE(helper.ComputeStation());
    CLocation station;
    helper.GetStation(station);
    // From a start half a metre off, so that it finds its own optimum.
    const CLocation independent = IndependentResection(helper, CLocation(station.x + 0.5, station.y - 0.3));
    EXPECT_LT(Distance2D(station, independent), 1e-5) << "0.01 mm";
    EXPECT_LT(Distance2D(station, kTrueStation), 0.01);
  }
}

TEST(TsSetup, DirectionRowsWeightedBySightLength) {
  // The first constant is 15 / 3600 * pi / 180, rounded by less than the 1e-9 allowed below; the
  // second is about 1e-4.
  const double fifteenSeconds = 7.2722e-5, centimetreAt100 = std::atan(0.01 / 100);
  // The shorter sight decides, whichever comes first. The fixed 15 seconds need both sights to be
  // at least 121.92, that length included; at 121.91 the result is about 8.2e-5 however long the
  // other sight is.
  const struct {
    double first, second, sigma;
  } cases[] = {
      {150, 100, centimetreAt100},
      {100, 150, centimetreAt100},
      {150, 150, fifteenSeconds},
      {121.92, 121.92, fifteenSeconds},
      {121.91, 500, std::atan(0.01 / 121.91)},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ResectionDirectionSigma(c.first, c.second), c.sigma, 1e-9) << c.first << " m and " << c.second << " m";
}

TEST(TsSetup, MisclosureIsTheShortWayRound) {
  // The misclosure is the turn from the first angle to the second less the turn from the third to
  // the fourth: -1e-7 - 1e-7 = -2e-7. Normalising the small negative turn alone would give almost
  // 2 pi, so the result has to be brought back to the short way.
  EXPECT_NEAR(AngleMisclosure(1.0, 1.0 - 1e-7, 2.0, 2.0 + 1e-7), -2e-7, 1e-12);
  EXPECT_NEAR(AngleMisclosure(1.0, 1.0 + 1e-7, 2.0, 2.0 - 1e-7), 2e-7, 1e-12);
  // The second turn passes through north: 0.2 - 6.2 = -6 normalises to about 0.283, which leaves
  // about 0.017.
  EXPECT_NEAR(AngleMisclosure(0.1, 0.4, 6.2, 0.2), 0.3 - NormalizeAngle(0.2 - 6.2), 1e-12);
}

TEST(TsSetup, TheCalibrationListSeesTheHelper) {
  ResetAllSitesSettings();
  gAllSites.TotalStation.HorzSetupTol = gAllSites.TotalStation.VertSetupTol = 0.025;
  gAllSites.TotalStation.AngleOffsetSetupTol = 0.0001;
  const auto points = PointsAround({0.3, 1.5, 3.0, 4.4}, {60, 110});
  auto* helper = new CResectionHelper;
  CTsSetupCalibration setup(helper);
  // The shots are added after `setup` was built and are still counted below, so it reads the
  // helper itself and not a copy taken at construction.
  for (std::size_t i = 0; i < points.size(); ++i) helper->AddShot(Name(i), CString(), points[i], ShotOf(points[i]), 0);
  EXPECT_EQ(setup.ObservationCount(), 4);
  ASSERT_TRUE(setup.HasEnoughObservations());
  ASSERT_TRUE(setup.ComputeStation());
  EXPECT_LT(Distance2D(setup.GetStationPosition(), kTrueStation), 1e-6);
  setup.ComputeHorizontal();
  setup.ComputeVertical();
  double combined[3] = {}, further[3] = {};
  setup.GetCombinedResults(combined);
  setup.GetCombinedFurtherResults(further);
  EXPECT_LT(std::fabs(combined[0]), 1e-9);
  EXPECT_LT(further[0], 1e-6);
  EXPECT_TRUE(setup.WithinTolerance(true, combined[0], combined[1], combined[2]));
  // A residual equal to its tolerance is already out.
  EXPECT_FALSE(setup.WithinTolerance(false, 0, gAllSites.TotalStation.HorzSetupTol, 0));
  // Null residuals have nothing to compare and count as within.
  EXPECT_TRUE(setup.WithinTolerance(true, kNullValue, kNullValue, kNullValue));
  EXPECT_TRUE(setup.SetObservationUse(CString(u"P1"), false, false, false));
  EXPECT_FALSE(helper->IsShotUsed(1) && helper->GetShotName(1) == CString(u"P1"));
  // An unknown name is reported by the return value.
  EXPECT_FALSE(setup.SetObservationUse(CString(u"none"), true, true, true));
  setup.SetReference(kNullValue, CString(u"P0"));
  EXPECT_TRUE(setup.ReferenceName().IsEmpty()) << "a null value clears the reference";
  ResetAllSitesSettings();
}

TEST(TsSetup, AResectionWithoutAnApproximationFails) {
  // Two shots whose distances do not reach across their base (|x| > 1).
  const CLocation a(0, 0, 0), b(100, 0, 0);
  // Each distance is 30 and the base is 100, so the two circles do not meet: the law of cosines
  // would need a cosine of 100^2 / (2 * 30 * 100), about 1.67.
  CResectionHelper helper;
  TSOBSERVATION shot;
  shot.dHorzAngle = 0.1;
  shot.dHorzDist = 30;
  shot.dVertDist = 0;
  shot.dSlopeDist = 30;
  helper.AddShot(CString(u"A"), CString(), a, shot, 0);
  shot.dHorzAngle = 0.5;
  helper.AddShot(CString(u"B"), CString(), b, shot, 0);
  // Two shots are enough by count; whether they can meet is found out only by ComputeStation().
  EXPECT_TRUE(helper.HasEnoughShots());
  EXPECT_FALSE(helper.ComputeStation());
  CResectionHelper one;
  one.AddShot(CString(u"A"), CString(), a, shot, 0);
  EXPECT_FALSE(one.HasEnoughShots());
}

}  // namespace
