// Projections typed on the coordinate-system sheet against PROJ: the parameters projinfo prints
// for a few EPSG systems, typed into new systems on WGS 84 in the settings' units, built into a
// system block, loaded by the transformer and converted over a grid of points, agree with cct
// on the same projection to 0.1 mm.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditZone.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "outside/transformer/Transformer.h"
#include "platform/com/Activation.h"
#include "platform/testing/TestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;
namespace fs = std::filesystem;

// The cases are written in degrees, while the converters' SetValue and the transformer's Convert
// are given radians.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kUsSurveyFeetPerMetre = 3937.0 / 1200.0;

// One projection stated twice: as the values typed on the page and as the string handed to cct. A
// change to one side has to be made to the other, or the results part although the conversion is
// right.
struct ProjectionCase {
  const char* name;
  int32_t typeCode;
  // The page's values in the kind's field order: angles in degrees, lengths in metres.
  std::vector<std::pair<ZoneField, double>> values;
  const char* proj;  // the projection as projinfo prints it, without its ellipsoid
  double latitude, longitude;  // the centre of the points
  // The test steps by half of this, so 2 gives offsets of -2, -1, 0, 1 and 2 degrees in both
  // directions, 25 points in all.
  double span = 2;              // degrees either side of it
};

const ProjectionCase kCases[] = {
    {"transverse Mercator (EPSG:32633)", 2062,
     {{ZoneField::kCentralLatitude, 0}, {ZoneField::kCentralLongitude, 15}, {ZoneField::kFalseNorthing, 0},
      {ZoneField::kFalseEasting, 500000}, {ZoneField::kScaleFactor, 0.9996}},
     "+proj=utm +zone=33", 48, 15},
    {"Lambert two-parallel (EPSG:2154)", 2066,
     {{ZoneField::kCentralLatitude, 46.5}, {ZoneField::kCentralLongitude, 3}, {ZoneField::kFalseNorthing, 6600000},
      {ZoneField::kFalseEasting, 700000}, {ZoneField::kNorthernParallel, 49}, {ZoneField::kSouthernParallel, 44}},
     "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000", 46.5, 3},
    {"oblique stereographic (EPSG:28992)", 2068,
     {{ZoneField::kCentralLatitude, 52.1561605555556}, {ZoneField::kCentralLongitude, 5.38763888888889},
      {ZoneField::kFalseNorthing, 463000}, {ZoneField::kFalseEasting, 155000}, {ZoneField::kScaleFactor, 0.9999079}},
     "+proj=sterea +lat_0=52.1561605555556 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000", 52.2, 5.4},
    {"Cassini (EPSG:3068)", 2050,
     {{ZoneField::kCentralLatitude, 52.4186482777778}, {ZoneField::kCentralLongitude, 13.6272036666667},
      {ZoneField::kFalseNorthing, 10000}, {ZoneField::kFalseEasting, 40000}, {ZoneField::kScaleFactor, 1}},
     "+proj=cass +lat_0=52.4186482777778 +lon_0=13.6272036666667 +x_0=40000 +y_0=10000", 52.4, 13.6,
     // Cassini's series serve a narrow area: two degrees off the meridian they part by millimetres.
     1},
};

class EditProjectionPeerTest : public EditorTest {
 protected:
  // The records go in before BuildRecordWrappers, and the datum is tied to its ellipsoid by
  // pointer. The distance unit and the latitude layout are read here, before a test changes them,
  // so that the destructor can put them back.
  EditProjectionPeerTest() {
    document.database = std::make_unique<tKartlibDatabase>();
    auto* wgs84 = new tEllipsoidRecord(tWString(u"World Geodetic System 1984"), tString("WGS84"), true, 1, 6378137.0,
                                       298.257223563);
    document.database->AddRecord(wgs84);
    datum = new tNoDatumConversionRecord(tWString(u"WGS 1984"), tString("WGS84"), true, 1);
    datum->ellipsoid.record = wgs84;
    document.database->AddRecord(datum);
    group = new tZoneGroupRecord(tWString(u"Peer"), tString("PEER"), false, -1);
    document.database->AddRecord(group);
    document.csibVersion = 10.3;
    document.openMode = 1;
    document.BuildRecordWrappers();
    CKARTDBAppManager& settings = GetAppManager();
    distanceUnit_ = settings.DistanceConverter().GetUnits();
    latLongLayout_ = settings.LatitudeConverter().GetLayout();
  }
  ~EditProjectionPeerTest() override {
    GetAppManager().SetDistanceUnits(distanceUnit_, false);
    GetAppManager().SetLatLongFormat(latLongLayout_, false);
  }

  // The text the user types for a value of the field in the settings' current units.
  static std::u16string Typed(ZoneField field, double value, bool feet) {
    CKARTDBAppManager& settings = GetAppManager();
    tWString text;
    switch (field) {
      case ZoneField::kCentralLatitude:
      case ZoneField::kNorthernParallel:
      case ZoneField::kSouthernParallel:
        // The converter is loaded with the value and then writes it in its current layout, so the
        // text depends on the settings the test made before calling TypeSystem.
        settings.LatitudeConverter().SetValue(value * kRadiansPerDegree);
        settings.LatitudeConverter().Format(text);
        return text.GetString();
      case ZoneField::kCentralLongitude:
        settings.LongitudeConverter().SetValue(value * kRadiansPerDegree);
        settings.LongitudeConverter().Format(text);
        return text.GetString();
      case ZoneField::kFalseNorthing:
      case ZoneField::kFalseEasting: {
        char digits[64];
        // Ten decimals keep the rounding of the typed length far below the 0.1 mm the results are
        // compared to, in feet as in metres.
        std::snprintf(digits, sizeof digits, "%.10f", feet ? value * kUsSurveyFeetPerMetre : value);
        return marvek::Utf8ToUtf16(digits);
      }
      default: {
        char digits[64];
        // Of the fields in the cases, the scale factor alone comes here; ten significant digits
        // hold 0.9999079 in full.
        std::snprintf(digits, sizeof digits, "%.10g", value);
        return marvek::Utf8ToUtf16(digits);
      }
    }
  }

  // A new system of the kind typed on its sheet's projection page and accepted.
  tProjectionZoneRecord* TypeSystem(const ProjectionCase& c, bool feet) {
    auto* zone = static_cast<tProjectionZoneRecord*>(MakeZoneOfType(c.typeCode));
    // The counter runs on through both rounds of units, so a kind typed a second time gets a new
    // name in the same database.
    const std::string exportName = "PEER" + std::to_string(++systems_);
    zone->name = tWString(marvek::Utf8ToUtf16(exportName).c_str());
    zone->exportName = tString(exportName.c_str());
    zone->zoneGroup.record = group;
    zone->datum.record = datum;
    document.database->AddRecord(zone);
    // The wrappers are built again because the new zone has none yet; WrapperOf below looks up the
    // one made here.
    document.BuildRecordWrappers();
    auto& wrapper = static_cast<CKARTDBZoneRecord&>(*document.WrapperOf(zone));
    CEditZoneSheet sheet(&document, wrapper, false, false);
    // A field's position in this list is also the offset of its edit control from kFirstValue,
    // which is how the driver finds where to type.
    const std::vector<ZoneField> fields = sheet.ProjectionPage()->fields;
    DialogDriver driver;
    // The steps are queued here and run while DoModal is open. The page is activated in a step of
    // its own, before the next one looks for its controls.
    driver.Then([&](DialogDriver&) { sheet.SetActivePage(2); })
        .Then([&](DialogDriver& d) {
          for (const auto& [field, value] : c.values) {
            const auto at = std::find(fields.begin(), fields.end(), field);
            // A missing field is recorded and passed over instead of ending the step, so OK is
            // still pressed and the modal sheet does not stay open.
            if (at == fields.end()) {
              ADD_FAILURE() << "no field " << static_cast<int>(field) << " on the page";
              continue;
            }
            ::SetWindowText(d.Control(CEditProjection::kFirstValue + static_cast<int>(at - fields.begin())),
                            Typed(field, value, feet).c_str());
          }
          d.Tap(IDOK);
        });
    const int result = sheet.DoModal();
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_THAT(BoxTexts(), ElementsAre());
    // Null tells the caller that the page refused the values; the message boxes checked above then
    // show which text it gave.
    return result == IDOK ? zone : nullptr;
  }

  CKARTDBDoc2 document;
  tNoDatumConversionRecord* datum = nullptr;
  tZoneGroupRecord* group = nullptr;

 private:
  int32_t distanceUnit_ = 0;
  int32_t latLongLayout_ = 0;
  int systems_ = 0;
};

TEST_F(EditProjectionPeerTest, TypedProjectionsConvertAsCctDoes) {
  const std::string cct = marvek::testing::FindProgram("cct");
  MARVEK_REQUIRE_PEER(!cct.empty(), "cct (PROJ) is not installed");
  RegisterComponent();
  RegisterServer(u"Corvane.Core.Geodetic.CoordinateTransformer", MARVEK_TRANSFORMER_LIBRARY);
  const fs::path folder = marvek::testing::MakeTempSubdir("projection-peer");
  for (bool feet : {false, true}) {
    // Decimal degrees and metres, then degrees, minutes and seconds and US survey feet, each
    // with the layout's most decimals.
    GetAppManager().SetDistanceUnits(feet ? 7 : 0, false);
    GetAppManager().SetLatLongFormat(feet ? 0 : 2, false);
    for (const ProjectionCase& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (feet ? " in US survey feet" : " in metres"));
      tProjectionZoneRecord* zone = TypeSystem(c, feet);
      ASSERT_NE(zone, nullptr) << "the sheet was not accepted";
      marvek::com::Variant block;
      ASSERT_EQ(document.BuildSystemBlock(zone, datum, nullptr, 1e308, nullptr, true, &block), S_OK);
      marvek::com::ComPtr<marvek::transformer::ICoordinateTransformer> transformer;
      ASSERT_EQ(CreateComponentObject(u"Corvane.Core.Geodetic.CoordinateTransformer",
                                      marvek::transformer::ICoordinateTransformer::iid, transformer.PutVoid()),
                S_OK);
      marvek::com::Variant loaded;
      // Starting at -1 keeps a status that Load did not write from passing as 0.
      LONG status = -1;
      ASSERT_EQ(transformer->Load(block, &loaded, &status), S_OK);
      ASSERT_EQ(status, 0);
      // Points round the centre, converted by cct on the same projection.
      std::vector<std::pair<double, double>> points;
      std::string input;
      // Half the span is 1 or 0.5, which binary floating point holds exactly, so the sums do not
      // drift and the last offset is reached.
      for (double dLat = -c.span; dLat <= c.span; dLat += c.span / 2)
        for (double dLon = -c.span; dLon <= c.span; dLon += c.span / 2) {
          points.emplace_back(c.latitude + dLat, c.longitude + dLon);
          char line[80];
          // cct reads longitude before latitude, then height and time. Twelve decimals of a degree
          // are about a tenth of a micrometre on the ground.
          std::snprintf(line, sizeof line, "%.12f %.12f 0 0\n", points.back().second, points.back().first);
          input += line;
        }
      const fs::path in = marvek::testing::WriteFile(folder / "points.txt", input);
      int exitCode = -1;
      // The ellipsoid is added here because the cases leave it out, and -d 6 prints micrometres,
      // well below the tolerance.
      const std::string out =
          marvek::testing::RunCommand(cct + " -d 6 " + c.proj + " +ellps=WGS84 " + in.string(), exitCode);
      ASSERT_EQ(exitCode, 0) << out;
      std::istringstream lines(out);
      std::size_t i = 0;
      double easting = 0, northing = 0, z = 0, t = 0;
      // The loop ends early if cct prints too few lines or something that is not a number; the
      // count compared after it turns that into a failure that shows the output.
      for (; i < points.size() && lines >> easting >> northing >> z >> t; ++i) {
        double north = 0, east = 0, height = 0;
        LONG converted = 1;
        const auto [lat, lon] = points[i];
        // Here latitude comes first and north is returned before east, the reverse of cct's order.
        // The results are compared in metres in both rounds, so false origins typed in feet must
        // have been turned back into metres.
        ASSERT_EQ(transformer->Convert(1, lat * kRadiansPerDegree, lon * kRadiansPerDegree, 0.0, 8, &north, &east,
                                       &height, &converted),
                  S_OK);
        EXPECT_NEAR(north, northing, 1e-4) << lat << " " << lon;
        EXPECT_NEAR(east, easting, 1e-4) << lat << " " << lon;
      }
      EXPECT_EQ(i, points.size()) << out;
    }
  }
}

}  // namespace
}  // namespace kartdb_editor_test
