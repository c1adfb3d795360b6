// The ellipsoid dialog and the seven-parameter page against PROJ: ellipsoids of proj.db typed in
// by their axis and inverse flattening, and a seed seven-parameter transformation turned round
// on the page, applied by cct beside cct's inverse of the original.

#include <gmock/gmock.h>

#include <cmath>
#include <iomanip>
#include <regex>
#include <sstream>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/KindWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditDatum.h"
#include "csys/editor/records/EditEllipsoid.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;
namespace fs = std::filesystem;

// Radians to arc seconds, 180 * 3600 / pi. The page's rotations are in radians while cct takes
// them in arc seconds, so 1e-5 rad is passed as about 2.06.
constexpr double kArcSecondsPerRadian = 206264.80624709636;

// Selects the whole text of the box first (0 to -1), so that the typed text takes the place of the
// old value instead of being added to it.
void Replace(DialogDriver& d, int id, const std::u16string& text) {
  d.Focus(id);
  ::SendMessage(d.Control(id), EM_SETSEL, 0, -1);
  d.Type(text);
}

class EditRecordsPeerTest : public EditorTest {};

TEST_F(EditRecordsPeerTest, EllipsoidsOfProjDbTypedInGiveItsMinorAxisAndEccentricity) {
  const std::string projinfo = marvek::testing::FindProgram("projinfo");
  MARVEK_REQUIRE_PEER(!projinfo.empty(), "projinfo (PROJ) is not installed");
  CKARTDBDoc document;
  document.database = std::make_unique<tKartlibDatabase>();
  document.BuildRecordWrappers();
  for (int code : {7019, 7030, 7004, 7022, 7001, 7024}) {
    SCOPED_TRACE(code);
    int status = -1;
    const std::string wkt = marvek::testing::RunCommand(
        projinfo + " -k ellipsoid -o WKT2:2019 --single-line EPSG:" + std::to_string(code), status);
    std::smatch m;
    // The three groups are the name, the semi-major axis and the inverse flattening. The match
    // points into wkt, so wkt has to live as long as m is read.
    ASSERT_TRUE(std::regex_search(wkt, m, std::regex(R"re(ELLIPSOID\["([^"]*)",([0-9.]+),([0-9.]+))re"))) << wkt;
    const double a = std::stod(m[2]), rf = std::stod(m[3]);
    // Typed over another ellipsoid's values, as a user edits a copy.
    CKARTDBEllipsoidRecord wrapper(
        new tEllipsoidRecord(tWString(u"Typed"), tString("TYPED"), false, -1, 6378388.0, 297.0), 0x10000000, true);
    CEditEllipsoid dialog(&document, wrapper, false);
    DialogDriver driver;
    // The digits go in just as projinfo printed them, with no conversion to double and back. The
    // focus moves to the name after each number because the dialog takes up a value when its box
    // is left.
    driver.Then([&](DialogDriver& d) { Replace(d, CEditEllipsoid::kSemiMajor, marvek::Utf8ToUtf16(m[2].str())); })
        .Then([](DialogDriver& d) { d.Focus(CEditEllipsoid::kName); })
        .Then([&](DialogDriver& d) { Replace(d, CEditEllipsoid::kFlattening, marvek::Utf8ToUtf16(m[3].str())); })
        .Then([](DialogDriver& d) { d.Focus(CEditEllipsoid::kName); })  // leaving 1/f gives b and e
        .Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
    dialog.DoModal();
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_THAT(BoxTexts(), ElementsAre());
    const double f = 1 / rf;
    // The minor axis is b = a(1 - f). The values the dialog starts from, 6378388 and 297, would
    // give 6356911.946.
    EXPECT_NEAR(dialog.semiMinor, a * (1 - f), 1e-6) << m[1];
    // This is the first eccentricity itself, not its square: for 1/f = 297 it is about 0.08199.
    EXPECT_NEAR(dialog.eccentricity, std::sqrt(2 * f - f * f), 1e-12) << m[1];
  }
}

TEST_F(EditRecordsPeerTest, ASeedSevenParameterTransformationTurnedRoundIsCctsInverse) {
  const std::string cct = marvek::testing::FindProgram("cct");
  MARVEK_REQUIRE_PEER(!cct.empty(), "cct (PROJ) is not installed");
  const fs::path seed = marvek::testing::BinaryDir() / "bin" / "template.cst";
  if (!fs::exists(seed)) GTEST_SKIP() << "no seed database at " << seed;
  RegisterComponent();
  CKARTDBDoc2 document;
  document.csibVersion = 10.3;
  ASSERT_TRUE(document.OnOpenDocument(CString(marvek::Utf8ToUtf16(seed.string()).c_str())));
  // A seed transformation with three rotations and a scale.
  const tSevenParameterRecord* datum = nullptr;
  const tValueDynamicArray datums = document.database->GetDatums();
  for (uint32_t i = 0; i < datums.GetCount() && !datum; ++i) {
    const auto* seven = dynamic_cast<const tSevenParameterRecord*>(datums[i]);
    // The scale is a factor, so 1 means no change. With all three rotations and the scale in play,
    // a wrong sign or a missed term on one axis can show in the transformed points.
    if (seven && seven->rotation.x != 0 && seven->rotation.y != 0 && seven->rotation.z != 0 && seven->scale != 1)
      datum = seven;
  }
  ASSERT_NE(datum, nullptr);
  // Arc seconds at 8 decimals: the rotations shown to 5e-14 radians.
  tAngleConverter& angles = GetAppManager().AngleConverter();
  // The angle unit belongs to the application and not to this document, so it is kept here and put
  // back once the sheet has closed.
  const int32_t unitBefore = angles.GetUnits();
  GetAppManager().SetAngleUnits(6, false);
  auto& wrapper = static_cast<CKARTDBDatumMethodRecord&>(*document.WrapperOf(datum));
  CEditDatumSheet sheet(&document, wrapper, false);
  auto* page = dynamic_cast<CEditSevenParameters*>(sheet.GetPage(0));
  ASSERT_NE(page, nullptr);
  // Each array holds three shifts, then three rotations in radians at 3 to 5, then the scale
  // factor at 6.
  double original[7] = {}, turned[7] = {}, back[7] = {};
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          std::copy(std::begin(page->values), std::end(page->values), original);
          // Taps the direction that is not chosen now, so the test works whichever way the seed
          // record opens.
          d.Tap(page->fromWgs84 ? CEditSevenParameters::kToWgs84 : CEditSevenParameters::kFromWgs84);
        })
      .Then([&](DialogDriver& d) {
        std::copy(std::begin(page->values), std::end(page->values), turned);
        d.Tap(page->fromWgs84 ? CEditSevenParameters::kToWgs84 : CEditSevenParameters::kFromWgs84);
      })
      .Then([&](DialogDriver& d) {
        std::copy(std::begin(page->values), std::end(page->values), back);
        d.Tap(IDCANCEL);
      });
  sheet.DoModal();
  GetAppManager().SetAngleUnits(unitBefore, false);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // The shown values changed at the first turn, so the second turns them round again: the
  // original comes back to rounding.
  for (int i = 0; i < 7; ++i)
    EXPECT_NEAR(back[i], original[i], i < 3 ? 1e-9 : 1e-15) << i << ": " << std::setprecision(17) << back[i];

  // Geocentric points over the ellipsoid, lat 30 to 60, lon -10 to 30, heights 0 and 2000 m.
  const fs::path folder = marvek::testing::MakeTempSubdir("seven-parameter-peer");
  std::string points;
  std::vector<std::array<double, 3>> input;
  for (int lat = 30; lat <= 60; lat += 10)
    for (int lon = -10; lon <= 30; lon += 10)
      for (double h : {0.0, 2000.0}) {
        const double a = 6378137.0, e2 = 0.00669438, p = lat * M_PI / 180, l = lon * M_PI / 180;
        // Radius of curvature in the prime vertical; at latitude 30 it is about 6383481 m. The
        // rounded e2 does no harm, since both cct runs get the same points.
        const double n = a / std::sqrt(1 - e2 * std::sin(p) * std::sin(p));
        input.push_back({(n + h) * std::cos(p) * std::cos(l), (n + h) * std::cos(p) * std::sin(l),
                         (n * (1 - e2) + h) * std::sin(p)});
        char line[120];
        // The fourth column is the time cct expects, and it is read back below as t.
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f 0\n", input.back()[0], input.back()[1], input.back()[2]);
        points += line;
      }
  const fs::path file = marvek::testing::WriteFile(folder / "points.txt", points);
  // Runs the points through cct with seven page values, forward or, with -I, inverse. Shifts pass
  // unchanged, and the scale factor becomes parts per million: 1.0000025 gives 2.5. The convention
  // fixes the sign of the rotations, and +exact uses the full rotation matrix in place of the
  // small-angle one.
  auto helmert = [&](const double* v, bool inverse) {
    char args[400];
    std::snprintf(args, sizeof args,
                  " -d 6 %s+proj=helmert +x=%.17g +y=%.17g +z=%.17g +rx=%.17g +ry=%.17g +rz=%.17g +s=%.17g "
                  "+convention=coordinate_frame +exact ",
                  inverse ? "-I " : "", v[0], v[1], v[2], v[3] * kArcSecondsPerRadian, v[4] * kArcSecondsPerRadian,
                  v[5] * kArcSecondsPerRadian, (v[6] - 1) * 1e6);
    int status = -1;
    const std::string out = marvek::testing::RunCommand(cct + args + file.string(), status);
    // An EXPECT, because ASSERT cannot be used in a lambda that returns a value. The size checks
    // below stop the test if points are lacking.
    EXPECT_EQ(status, 0) << out;
    std::vector<std::array<double, 3>> result;
    std::istringstream lines(out);
    double x, y, z, t;
    while (lines >> x >> y >> z >> t) result.push_back({x, y, z});
    return result;
  };
  // Merely negating the seven values would not pass: with a rotation of 1e-5 rad, a 100 m shift
  // left unrotated is already off by 1 mm, ten times the tolerance of 1e-4 m.
  const auto byTurned = helmert(turned, false), byInverse = helmert(original, true);
  ASSERT_EQ(byTurned.size(), input.size());
  ASSERT_EQ(byInverse.size(), input.size());
  for (std::size_t i = 0; i < input.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(byTurned[i][k], byInverse[i][k], 1e-4) << i << " " << k;
}

}  // namespace
}  // namespace kartdb_editor_test
