// The projection page of every kind: each value at, just inside and just outside its limits and
// empty, told with its limits in the value's own form on the value's field; which of several bad
// values is told first; the read-only page; the positive directions alone; a new system of each
// kind from Next to Finish, saved through the database component and opened again; a sheet
// accepted unedited, twice, leaving the record as it was; and what enables Apply.

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <optional>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/EditorRecordEditor.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditZone.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "csys/geodetic/base/Stream.h"
#include "platform/testing/TestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using marvek::ui::DialogDriver;
using F = ZoneField;
namespace fs = std::filesystem;

// Latitudes, longitudes and angles are held in radians in this test, so their limits are fractions
// and multiples of pi.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = kPi / 2;
constexpr int kProjectionPage = 2;
// The tries leave the projection page for this one: switching to it makes the projection page
// check its values, and the active index then tells whether it let go.
constexpr int kShiftGridPage = 3;

// The way a field's value is written. It decides the converter for typing and for messages, the
// step round a limit and the tolerance of the comparison.
enum class Shown { kLatitude, kLongitude, kAngle, kLength, kHeight, kFactor };

// The Ferro constant is written as a longitude. Rotation and azimuth fall to the default and are
// plain angles.
Shown ShownAs(ZoneField field) {
  switch (field) {
    case F::kCentralLatitude:
    case F::kNorthernParallel:
    case F::kSouthernParallel:
    case F::kPointOneLatitude:
    case F::kPointTwoLatitude: return Shown::kLatitude;
    case F::kCentralLongitude:
    case F::kPointOneLongitude:
    case F::kPointTwoLongitude:
    case F::kFerroConstant: return Shown::kLongitude;
    case F::kFalseNorthing:
    case F::kFalseEasting: return Shown::kLength;
    case F::kHeightAboveEllipsoid:
    case F::kHeightAboveGeoid: return Shown::kHeight;
    case F::kScaleFactor: return Shown::kFactor;
    default: return Shown::kAngle;
  }
}

// The converter keeps the value it was given, so a call with one of the settings' own converters
// changes its state; its layout, units and decimals are left alone.
CString Through(tRealConverter& converter, double value) {
  converter.SetValue(value);
  tWString text;
  converter.Format(text);
  return CString(text.GetString());
}

// The text a user types for a value, in the program's settings.
CString Typed(ZoneField field, double value) {
  CKARTDBAppManager& settings = GetAppManager();
  switch (ShownAs(field)) {
    case Shown::kLatitude: return Through(settings.LatitudeConverter(), value);
    case Shown::kLongitude: return Through(settings.LongitudeConverter(), value);
    case Shown::kAngle: {
      // What is typed for an angle goes through a converter made for it, while Limit uses the
      // settings' angle converter: the typed text and the text in a message need not look alike.
      tAngleConverter signedAngle = SignedAngleConverter(8);
      return Through(signedAngle, value);
    }
    case Shown::kLength: return Through(settings.DistanceConverter(), value);
    case Shown::kHeight: return Through(settings.HeightConverter(), value);
    case Shown::kFactor: break;
  }
  CString text;
  // Twelve significant digits keep the small steps round a limit: 1.95 less one step is typed as
  // 1.949999, not rounded to 1.95.
  text.Format(u"%.12g", value);
  return text;
}

// A limit as the message shows it: through the converter of the value's kind, else "%lf" ("%lg"
// for a forbidden value).
CString Limit(ZoneField field, double value, bool forbidden) {
  // Differs from Typed for angles and factors. A factor limit of 0.05 reads "0.050000" in a
  // message, though a user would type 0.05.
  CKARTDBAppManager& settings = GetAppManager();
  switch (ShownAs(field)) {
    case Shown::kLatitude: return Through(settings.LatitudeConverter(), value);
    case Shown::kLongitude: return Through(settings.LongitudeConverter(), value);
    case Shown::kAngle: return Through(settings.AngleConverter(), value);
    case Shown::kLength: return Through(settings.DistanceConverter(), value);
    case Shown::kHeight: return Through(settings.HeightConverter(), value);
    case Shown::kFactor: break;
  }
  CString text;
  text.Format(forbidden ? u"%lg" : u"%lf", value);
  return text;
}

CString Text(unsigned id) {
  CString text;
  text.LoadString(id);
  return text;
}

CString Message(unsigned id, const CString& a, const CString& b = CString()) {
  CString text;
  // A text with a single insertion, such as the one for an excluded value, uses the first
  // argument; the second is then an empty string that Format passes over.
  text.Format(Text(id).GetString(), a.GetString(), b.GetString());
  return text;
}

// Good values of every field.
double Good(ZoneField field) {
  // The values lie inside the limits of every kind listed in Kinds and keep its other rules: the
  // northern parallel 0.8 is above the southern 0.6, and the central latitude is not 0. Within one
  // page no two are equal, so a value written to the wrong field shows up.
  switch (field) {
    case F::kCentralLatitude: return 0.5;
    case F::kCentralLongitude: return 0.2;
    case F::kFalseNorthing: return 1000.0;
    case F::kFalseEasting: return 500000.0;
    case F::kScaleFactor: return 0.9996;
    case F::kNorthernParallel: return 0.8;
    case F::kSouthernParallel: return 0.6;
    case F::kHeightAboveEllipsoid: return 100.0;
    case F::kHeightAboveGeoid: return 50.0;
    case F::kRotation: return 0.1;
    case F::kAzimuth: return 0.3;
    case F::kPointOneLatitude: return 0.4;
    case F::kPointOneLongitude: return 0.1;
    case F::kPointTwoLatitude: return 0.6;
    case F::kPointTwoLongitude: return 0.3;
    case F::kFerroConstant: return kDefaultFerroConstant;
    default: return 0.0;
  }
}

// A value's limits on a kind's page.
struct Range {
  ZoneField field;
  // Both ends belong to the range: a value equal to a limit is accepted unless another rule of the
  // kind forbids it.
  double low, high;
};

// Ranges that several kinds share. A kind that is narrower, like the double stereographic with its
// scale of 0.75 to 1.25, spells out its own.
const Range kR1{F::kCentralLatitude, -kHalfPi, kHalfPi};
const Range kR2{F::kCentralLongitude, -kPi, kPi};
const Range kR3{F::kFalseNorthing, -20000000.0, 20000000.0};
const Range kR4{F::kFalseEasting, -30000000.0, 30000000.0};
const Range kR5{F::kScaleFactor, 0.05, 1.95};

struct KindRanges {
  // Kinds are told apart by address, so this has to point at the object in zone_kinds and not at a
  // copy.
  const ZoneKind* kind;
  std::vector<Range> ranges;
};

// The expected fields of each page with their limits. An empty list is an expectation too: such a
// page must show no value fields. The polar stereographic has no central latitude here, as its
// origin is the pole.
const std::vector<KindRanges>& Kinds() {
  using namespace zone_kinds;
  const std::vector<Range> standard{kR1, kR2, kR3, kR4, kR5};
  const std::vector<Range> conic{kR1, kR2, kR3, kR4, {F::kNorthernParallel, -kHalfPi, kHalfPi},
                                 {F::kSouthernParallel, -kHalfPi, kHalfPi}};
  // Built on the first call and kept, so callers may hold references to its entries; the two lists
  // above are copied into it.
  static const std::vector<KindRanges> kinds{
      {&kTransverseMercator, standard},
      {&kCassini, standard},
      {&kMercator, standard},
      {&kObliqueStereographic, standard},
      {&kObliqueConformalCylindrical, standard},
      {&kLambertOneParallel, standard},
      {&kDoubleStereographic, {kR1, kR2, kR3, kR4, {F::kScaleFactor, 0.75, 1.25}}},
      {&kPolarStereographic, {kR2, kR3, kR4, kR5}},
      {&kPlane,
       {kR1, kR2, kR3, kR4, kR5, {F::kHeightAboveEllipsoid, -10000.0, 10000.0}, {F::kHeightAboveGeoid, -10000.0, 10000.0},
        {F::kRotation, -2 * kPi, 2 * kPi}}},
      {&kLambertTwoParallel, conic},
      {&kAlbers, conic},
      {&kObliqueMercatorAngle, {kR1, kR2, kR3, kR4, kR5, {F::kAzimuth, -2 * kPi, 2 * kPi}}},
      {&kObliqueMercatorTwoPoints,
       {kR1, kR3, kR4, kR5, {F::kPointOneLatitude, -kHalfPi, kHalfPi}, {F::kPointTwoLatitude, -kHalfPi, kHalfPi},
        {F::kPointOneLongitude, -kPi, kPi}, {F::kPointTwoLongitude, -kPi, kPi}}},
      {&kKrovak, {{F::kFerroConstant, -kPi, kPi}}},
      {&kLatLong, {}},
      {&kNZMapGrid, {}},
      {&kRDStereographic, {}},
      {&kHungarian, {}},
      {&kDenmark, {}},
  };
  return kinds;
}

// One try on the page: values typed over the good ones (none: the field left empty), then the
// page left; what it should say (0: nothing, it is left) and on which field.
struct Try {
  std::string name;
  // A field not named here gets its good value, and one paired with nullopt is left blank.
  std::vector<std::pair<ZoneField, std::optional<double>>> values;
  // Empty when the page should accept the values and be left.
  CString message;
  // Stays kCount when no message is expected; the focus is then not looked at.
  ZoneField on = F::kCount;
};

// A value just outside a limit, and just inside: a tenth of a millimetre, a millionth of a factor
// or about a fifth of an arc second.
double Step(ZoneField field) {
  switch (ShownAs(field)) {
    case Shown::kLength:
    case Shown::kHeight: return 1e-4;
    case Shown::kFactor: return 1e-6;
    // In radians: 1e-6 is about 0.2 arc seconds, which the eight decimals of a second in the typed
    // text show easily.
    default: return 1e-6;
  }
}

// Makes the tries at both limits, one step inside and ten steps outside for each range, changing
// one field at a time. The good values in the other fields decide where the order of two parallels
// interferes.
std::vector<Try> TriesOf(const KindRanges& kind) {
  std::vector<Try> tries;
  // The parallels' order: the first above the second, else too low between the second and pi/2.
  auto parallelsOrder = [](double second) {
    // The message quotes the southern parallel as the lower limit of the northern one. With 0.6
    // typed in the south the limits told are 0.6 and pi/2, not the field's own.
    return Message(kTextTooLow, Limit(F::kNorthernParallel, second, false), Limit(F::kNorthernParallel, kHalfPi, false));
  };
  const bool conic = kind.kind == &zone_kinds::kLambertTwoParallel || kind.kind == &zone_kinds::kAlbers;
  for (const Range& r : kind.ranges) {
    const std::string name = marvek::Utf16ToUtf8(ZoneFieldName(r.field));
    const CString tooLow = Message(kTextTooLow, Limit(r.field, r.low, false), Limit(r.field, r.high, false));
    const CString tooHigh = Message(kTextTooHigh, Limit(r.field, r.low, false), Limit(r.field, r.high, false));
    const double step = Step(r.field);
    Try atLow{name + " at its lower limit", {{r.field, r.low}}, CString(), F::kCount};
    Try atHigh{name + " at its upper limit", {{r.field, r.high}}, CString(), F::kCount};
    // A northern parallel of -pi/2 is within its range but below the southern 0.6, so the order
    // rule refuses it on the northern field.
    if (conic && r.field == F::kNorthernParallel) atLow.message = parallelsOrder(Good(F::kSouthernParallel)), atLow.on = r.field;
    // A southern parallel of pi/2 is within its range too, yet the good northern 0.8 is now below
    // it. The complaint lands on the northern field, and both limits in it read pi/2.
    if (conic && r.field == F::kSouthernParallel) atHigh.message = parallelsOrder(r.high), atHigh.on = F::kNorthernParallel;
    tries.push_back(atLow);
    tries.push_back(atHigh);
    // Left out for the northern parallel of a conic, since one step above -pi/2 is still below the
    // southern one and would be refused again.
    if (!(conic && r.field == F::kNorthernParallel))
      tries.push_back({name + " just above its lower limit", {{r.field, r.low + step}}, CString(), F::kCount});
    // Left out for the southern parallel of a conic, since one step below pi/2 is still above the
    // northern 0.8.
    if (!(conic && r.field == F::kSouthernParallel))
      tries.push_back({name + " just below its upper limit", {{r.field, r.high - step}}, CString(), F::kCount});
    // Ten steps are a millimetre for a length and about two arc seconds for an angle. For the
    // conics these tries expect the field's own limits, not the order message, so the range is
    // checked before the order.
    tries.push_back({name + " below its lower limit", {{r.field, r.low - 10 * step}}, tooLow, r.field});
    tries.push_back({name + " above its upper limit", {{r.field, r.high + 10 * step}}, tooHigh, r.field});
    const Shown shown = ShownAs(r.field);
    // Blank text is tried for lengths and heights here; these fields answer it with the text for
    // empty entries.
    if (shown == Shown::kLength || shown == Shown::kHeight)
      tries.push_back({name + " empty", {{r.field, std::nullopt}}, Text(kTextNullEntries), r.field});
  }
  return tries;
}

// Edge cases of single kinds.
struct KindTry {
  const ZoneKind* kind;
  Try attempt;
};

std::vector<KindTry> EdgeTries() {
  using namespace zone_kinds;
  // Parallels of 30 and -30 degrees lie evenly about the equator, where the cone of a conic
  // projection opens into a cylinder and its constant is 0. Both conic kinds must therefore refuse
  // the pair, although the values are in range and in order.
  const double thirty = kPi / 6;
  // Where two values are bad, the message and the field belong to the one checked first. An
  // azimuth of 7.0 is beyond 2 pi, about 6.28, and a scale of 3.0 is beyond 1.95, but the scale
  // alone is told. Reordering the page's checks breaks these tries.
  return {
      {&kTransverseMercator, {"scale 1.95", {{F::kScaleFactor, 1.95}}, CString(), F::kCount}},
      {&kTransverseMercator,
       {"scale 1.96", {{F::kScaleFactor, 1.96}}, Message(kTextTooHigh, u"0.050000", u"1.950000"), F::kScaleFactor}},
      {&kTransverseMercator,
       {"latitude and longitude good, false northing empty",
        {{F::kFalseNorthing, std::nullopt}, {F::kFalseEasting, std::nullopt}},
        Text(kTextNullEntries),
        F::kFalseNorthing}},
      {&kLambertOneParallel,
       {"latitude 0", {{F::kCentralLatitude, 0.0}}, Message(kTextExcluded, Limit(F::kCentralLatitude, 0.0, true)),
        F::kCentralLatitude}},
      {&kLambertTwoParallel,
       {"parallels equal",
        {{F::kNorthernParallel, 0.6}},
        Message(kTextTooLow, Limit(F::kNorthernParallel, 0.6, false), Limit(F::kNorthernParallel, kHalfPi, false)),
        F::kNorthernParallel}},
      {&kLambertTwoParallel,
       {"parallels 30 and -30 degrees",
        {{F::kNorthernParallel, thirty}, {F::kSouthernParallel, -thirty}},
        Message(kTextExcluded, Limit(F::kNorthernParallel, thirty, true)),
        F::kNorthernParallel}},
      {&kAlbers,
       {"parallels 30 and -30 degrees",
        {{F::kNorthernParallel, thirty}, {F::kSouthernParallel, -thirty}},
        Message(kTextExcluded, Limit(F::kNorthernParallel, thirty, true)),
        F::kNorthernParallel}},
      {&kPolarStereographic,
       {"false easting 40000000 m",
        {{F::kFalseEasting, 40000000.0}},
        Message(kTextTooHigh, Limit(F::kFalseEasting, -30000000.0, false), Limit(F::kFalseEasting, 30000000.0, false)),
        F::kFalseEasting}},
      {&kPolarStereographic,
       {"scale 2", {{F::kScaleFactor, 2.0}}, Message(kTextTooHigh, u"0.050000", u"1.950000"), F::kScaleFactor}},
      {&kDoubleStereographic,
       {"scale 0.7", {{F::kScaleFactor, 0.7}}, Message(kTextTooLow, u"0.750000", u"1.250000"), F::kScaleFactor}},
      // Several bad values: the one checked first is told.
      {&kObliqueMercatorAngle,
       {"azimuth and scale bad: the scale first", {{F::kAzimuth, 7.0}, {F::kScaleFactor, 3.0}},
        Message(kTextTooHigh, u"0.050000", u"1.950000"), F::kScaleFactor}},
      {&kObliqueMercatorTwoPoints,
       {"a point's latitude and the false easting bad: the easting first",
        {{F::kPointOneLatitude, 2.0}, {F::kFalseEasting, 40000000.0}},
        Message(kTextTooHigh, Limit(F::kFalseEasting, -30000000.0, false), Limit(F::kFalseEasting, 30000000.0, false)),
        F::kFalseEasting}},
      {&kObliqueMercatorTwoPoints,
       {"a point's longitude and the other's latitude bad: the latitude first",
        {{F::kPointOneLongitude, 4.0}, {F::kPointTwoLatitude, 2.0}},
        Message(kTextTooHigh, Limit(F::kPointTwoLatitude, -kHalfPi, false), Limit(F::kPointTwoLatitude, kHalfPi, false)),
        F::kPointTwoLatitude}},
      {&kPlane,
       {"rotation and height above the geoid bad: the height first", {{F::kRotation, 7.0}, {F::kHeightAboveGeoid, 20000.0}},
        Message(kTextTooHigh, Limit(F::kHeightAboveGeoid, -10000.0, false), Limit(F::kHeightAboveGeoid, 10000.0, false)),
        F::kHeightAboveGeoid}},
      {&kPlane,
       {"height and scale bad: the scale first", {{F::kHeightAboveEllipsoid, 20000.0}, {F::kScaleFactor, 0.0}},
        Message(kTextTooLow, u"0.050000", u"1.950000"), F::kScaleFactor}},
      {&kLambertTwoParallel,
       {"a parallel and the false easting bad: the easting first",
        {{F::kNorthernParallel, 2.0}, {F::kFalseEasting, 40000000.0}},
        Message(kTextTooHigh, Limit(F::kFalseEasting, -30000000.0, false), Limit(F::kFalseEasting, 30000000.0, false)),
        F::kFalseEasting}},
  };
}

// Provides a resource directory with two shift files, fixed display settings and a document with a
// datum, a geoid and a group. AddZone adds systems with good values, and ControlOf and Fill
// connect a page's field list with its edit controls.
class EditProjectionTest : public EditorTest {
 protected:
  EditProjectionTest()
      : resources(marvek::testing::MakeTempSubdir("projection-pages")),
        before_(GetAppManager().GetResourceDirectory()) {
    // The old directory was read in the initialiser list, before this line replaces it.
    GetAppManager().SetResourceDirectory(CString(marvek::Utf8ToUtf16(resources.string()).c_str()));
    // The program's display settings: latitudes and longitudes in degrees, minutes and seconds to
    // eight decimals, angles in decimal degrees, lengths in metres, plain numbers to 15 decimals.
    CKARTDBAppManager& settings = GetAppManager();
    // Each restorer captures the present layout, units and decimals by value, so it has to be made
    // before the settings below are changed. The converters belong to the application manager and
    // outlast the fixture.
    for (tAngleConverter* angle : {&settings.LatitudeConverter(), &settings.LongitudeConverter(), &settings.AngleConverter()})
      restore_.push_back([angle, layout = angle->GetLayout(), units = angle->GetUnits(), decimals = angle->GetDecimals()] {
        angle->SetLayout(layout);
        angle->SetUnits(units);
        angle->SetDecimals(decimals);
      });
    for (tLengthConverter* length : {&settings.DistanceConverter(), &settings.HeightConverter()})
      restore_.push_back([length, units = length->GetUnits(), decimals = length->GetDecimals()] {
        length->SetUnits(units);
        length->SetDecimals(decimals);
      });
    restore_.push_back([number = &settings.FirstRealConverter(), decimals = settings.FirstRealConverter().GetDecimals()] {
      number->SetDecimals(decimals);
    });
    settings.LatitudeConverter().SetLayout(tAngleConverter::kDegreesMinutesSeconds);
    settings.LatitudeConverter().SetUnits(tAngleConverter::kLatitude);
    // Eight decimals of an arc second are about 5e-14 radians, so text and back stays well inside
    // the 1e-10 the tests allow.
    settings.LatitudeConverter().SetDecimals(8);
    settings.LongitudeConverter().SetLayout(tAngleConverter::kDegreesMinutesSeconds);
    settings.LongitudeConverter().SetUnits(tAngleConverter::kLongitude);
    settings.LongitudeConverter().SetDecimals(8);
    settings.AngleConverter().SetLayout(tAngleConverter::kDecimalDegrees);
    settings.AngleConverter().SetUnits(tAngleConverter::kDegrees);
    settings.AngleConverter().SetDecimals(10);
    for (tLengthConverter* length : {&settings.DistanceConverter(), &settings.HeightConverter()}) {
      length->SetUnits(0);
      // Six decimals of a metre round by at most half a micrometre, within the 1e-6 allowed for
      // lengths and heights.
      length->SetDecimals(6);
    }
    settings.FirstRealConverter().SetDecimals(15);
    // A single letter is content enough: the tests pick these files by name.
    for (const char* name : {"OSTN_N.PGF", "OSTN_E.PGF"}) marvek::testing::WriteFile(resources / name, "x");
    document.database = std::make_unique<tKartlibDatabase>();
    auto* ellipsoid = new tEllipsoidRecord(tWString(u"International"), tString("INTL"), false, -1, 6378388.0, 297.0);
    document.database->AddRecord(ellipsoid);
    datum = new tMolodenskyRecord(tWString(u"ED50"), tString("ED50"), false, -1);
    datum->ellipsoid.record = ellipsoid;
    document.database->AddRecord(datum);
    // The one geoid in the document. The test of new systems expects a finished system to carry it
    // without any step choosing it.
    geoid = new tGeoidGridRecord(tWString(u"EGM96 (Global)"), tString("EGM96"), false, -1);
    document.database->AddRecord(geoid);
    group = new tZoneGroupRecord(tWString(u"Systems"), tString("SYSTEMS"), false, -1);
    document.database->AddRecord(group);
    document.openMode = 1;
    // Comes after the last AddRecord, so that the group has its wrapper when a test takes the
    // first one from zoneGroupWrappers.
    document.BuildRecordWrappers();
  }
  ~EditProjectionTest() override {
    CKARTDBAppManager& settings = GetAppManager();
    settings.SetResourceDirectory(before_);
    // Each restorer writes to a different converter, so the order in which they run does not
    // matter.
    for (const auto& restore : restore_) restore();
  }

  // A system of the kind on the datum and geoid, its values good.
  tProjectionZoneRecord* AddZone(const ZoneKind& kind) {
    // The geographic kind has no component type of its own.
    auto* made = &kind == &zone_kinds::kLatLong ? new tLatLongZoneRecord
                                                : static_cast<tProjectionZoneRecord*>(MakeZoneOfType(kind.typeCode));
    // The counter goes up here and is read again for the export name, so this line has to stay
    // ahead of the next.
    made->name = tWString(marvek::Utf8ToUtf16("System " + std::to_string(++count_)).c_str());
    made->exportName = tString(("SYS" + std::to_string(count_)).c_str());
    made->zoneGroup.record = group;
    made->datum.record = datum;
    made->geoid.record = geoid;
    // Sets all the number fields, also those the kind does not show on its page; a field without a
    // good value of its own gets 0.
    for (std::size_t i = 0; i < static_cast<std::size_t>(F::kDoubleCount); ++i) made->SetValue(F(i), Good(F(i)));
    // The polar stereographic's latitude of origin is its pole.
    if (&kind == &zone_kinds::kPolarStereographic) made->SetValue(F::kCentralLatitude, kHalfPi);
    // The file names are set whatever the kind, as the values are. They match the files the
    // fixture wrote to the resource directory.
    made->SetText(F::kNorthShiftGridFile, tWString(u"OSTN_N.PGF"));
    made->SetText(F::kEastShiftGridFile, tWString(u"OSTN_E.PGF"));
    document.database->AddRecord(made);
    // Gives the new zone its wrapper. WrapperOf has to be called after this, as the tests do when
    // they construct the sheet.
    document.BuildRecordWrappers();
    return made;
  }
  CKARTDBZoneRecord& WrapperOf(tKartlibDatabaseRecord* record) {
    return static_cast<CKARTDBZoneRecord&>(*document.WrapperOf(record));
  }
  // The field's edit on the page (0: the page has none).
  static int ControlOf(const CEditProjection& page, ZoneField field) {
    // Relies on the page numbering its edits from kFirstValue in the order of its field list.
    for (std::size_t i = 0; i < page.fields.size(); ++i)
      if (page.fields[i] == field) return CEditProjection::kFirstValue + static_cast<int>(i);
    return 0;
  }
  // Types the good values with the try's over them.
  static void Fill(DialogDriver& d, const CEditProjection& page,
                   const std::vector<std::pair<ZoneField, std::optional<double>>>& values) {
    // Types into every field, not just those of the try, so nothing from the try before remains.
    for (ZoneField field : page.fields) {
      std::optional<double> value = Good(field);
      for (const auto& [over, typed] : values)
        if (over == field) value = typed;
      ::SetWindowText(d.Control(ControlOf(page, field)), value ? Typed(field, *value).GetString() : u"");
    }
  }

  fs::path resources;
  CKARTDBDoc2 document;
  tMolodenskyRecord* datum = nullptr;
  tGeoidGridRecord* geoid = nullptr;
  tZoneGroupRecord* group = nullptr;

 private:
  CString before_;
  // Filled by the constructor and run by the destructor.
  std::vector<std::function<void()>> restore_;
  int count_ = 0;
};

// What one try led to. The driver's steps fill it while the sheet is open, and the test compares
// it after the sheet has closed, when a failure can be reported under the name of the try.
struct Seen {
  bool left = false;
  CString message;
  int focus = 0;
};

TEST_F(EditProjectionTest, EveryKindsValuesAreCheckedAgainstTheirLimitsAndWritten) {
  for (const KindRanges& kind : Kinds()) {
    // All the tries of a kind run in one sheet, one after the other, so each has to end on the
    // projection page ready for the next.
    std::vector<Try> tries = TriesOf(kind);
    for (const KindTry& edge : EdgeTries())
      if (edge.kind == kind.kind) tries.push_back(edge.attempt);
    tProjectionZoneRecord* zone = AddZone(*kind.kind);
    SCOPED_TRACE(marvek::Utf16ToUtf8(zone->GetProgID().GetString()));
    // Values the page writes in the end, none of them the record's.
    for (const Range& r : kind.ranges) zone->SetValue(r.field, 1e308);
    // Drops the boxes of the kind before, because the count of boxes below starts at 0 again.
    services.Clear();
    CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
    const CEditProjection* page = sheet.ProjectionPage();
    ASSERT_NE(page, nullptr);
    // Sized in advance: the steps write by index and must not make the vector move.
    std::vector<Seen> seen(tries.size());
    std::size_t boxes = 0;
    DialogDriver driver;
    driver.Then([&](DialogDriver&) { sheet.SetActivePage(kProjectionPage); });
    // The steps run later, inside DoModal, when this loop is over. The index is therefore captured
    // by value, and the rest by reference to variables that outlive the call.
    for (std::size_t i = 0; i < tries.size(); ++i) {
      driver
          .Then([&, i](DialogDriver& d) {
            Fill(d, *page, tries[i].values);
            // Trying to leave the page is what sets off the checks; a refused value keeps the
            // projection page active.
            sheet.SetActivePage(kShiftGridPage);
          })
          .Then([&, i](DialogDriver& d) {
            // Read in a step after the switch, once the page has either let go or shown its box
            // and set the focus.
            seen[i].left = sheet.GetActiveIndex() == kShiftGridPage;
            const std::vector<CString> shown = BoxTexts();
            // The list of boxes grows over the whole sheet. Without the comparison, a try that
            // shows no box would be given the message of an earlier one.
            if (shown.size() > boxes) seen[i].message = shown.back();
            boxes = shown.size();
            seen[i].focus = d.FocusId();
            // After a refusal the projection page is still the active one, so there is nothing to
            // go back to.
            if (seen[i].left) sheet.SetActivePage(kProjectionPage);
          });
    }
    // The last try may have left bad values behind; the good ones replace them so that OK can
    // close the sheet and write the record.
    driver.Then([&](DialogDriver& d) {
      Fill(d, *page, {});
      d.Tap(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(driver.errors(), ElementsAre());
    for (std::size_t i = 0; i < tries.size(); ++i) {
      SCOPED_TRACE(tries[i].name);
      const bool refused = !tries[i].message.IsEmpty();
      EXPECT_EQ(seen[i].left, !refused);
      EXPECT_EQ(seen[i].message, tries[i].message);
      // An accepted try ends on another page, where the focus says nothing about the value.
      if (refused) { EXPECT_EQ(seen[i].focus, ControlOf(*page, tries[i].on)); }
    }
    // The record's values were set to 1e308 before the sheet opened, so a field the page failed to
    // write is far from its good value.
    for (ZoneField field : page->fields) {
      // Looser for metres than for radians and factors, in line with the decimals the text
      // carries.
      const double tolerance = ShownAs(field) == Shown::kLength || ShownAs(field) == Shown::kHeight ? 1e-6 : 1e-10;
      EXPECT_NEAR(zone->Value(field), Good(field), tolerance) << static_cast<int>(field);
    }
    // The page holds the kind's values and nothing else.
    std::vector<ZoneField> ranged;
    for (const Range& r : kind.ranges) ranged.push_back(r.field);
    // The order of the fields is left open, but a missing, extra or repeated one fails.
    EXPECT_THAT(page->fields, ::testing::UnorderedElementsAreArray(ranged));
  }
}

// Every kind with a page here: the value kinds and the United Kingdom grid.
std::vector<const ZoneKind*> PagedKinds() {
  std::vector<const ZoneKind*> kinds;
  for (const KindRanges& kind : Kinds()) kinds.push_back(kind.kind);
  // Kept out of Kinds because its page is about shift files and it has no entry of limits there.
  kinds.push_back(&zone_kinds::kUKNationalGrid);
  return kinds;
}

// The record as the database stores it.
std::vector<uint8_t> Bytes(const tKartlibDatabaseRecord& record) {
  tDynamicMemoryOutputStream stream(512);
  record.Write(stream);
  // The bytes are copied into the vector, since the stream and its buffer end with this function.
  return {stream.GetBuffer(), stream.GetBuffer() + stream.GetLength()};
}

// The projection page shown now.
CEditProjection* PageOf(DialogDriver& d) {
  // Works back from the title control to its parent window and from there to the page object. If
  // the title is missing, or the window is not this kind of page, the result is null and the
  // caller has to check it.
  HWND title = d.Control(CEditProjection::kTitle);
  return title ? dynamic_cast<CEditProjection*>(CWnd::FromHandle(::GetParent(title))) : nullptr;
}

// The settings of all the kinds together. One page has only some of them, so a test using the list
// skips the ids it cannot find.
constexpr int kSettingControls[] = {CEditProjection::kSouthAzimuth,    CEditProjection::kNorthPositive,
                                    CEditProjection::kSouthPositive,   CEditProjection::kEastPositive,
                                    CEditProjection::kWestPositive,    CEditProjection::kNorthPole,
                                    CEditProjection::kSouthPole,       CEditProjection::kAzimuthAtCentre,
                                    CEditProjection::kAzimuthAtEquator, CEditProjection::kOriginAtEquator,
                                    CEditProjection::kOriginAtCentre,  CEditProjection::kRectify,
                                    CEditProjection::kJutland,         CEditProjection::kZeeland,
                                    CEditProjection::kBornholm,        CEditProjection::kNorthShiftFile,
                                    CEditProjection::kEastShiftFile};

// A read-only sheet: every control of the page disabled, and OK leaves the record as it was.
TEST_F(EditProjectionTest, AReadOnlyPageHasEveryControlDisabled) {
  for (const ZoneKind* kind : PagedKinds()) {
    tProjectionZoneRecord* zone = AddZone(*kind);
    SCOPED_TRACE(marvek::Utf16ToUtf8(zone->GetProgID().GetString()));
    const std::vector<uint8_t> before = Bytes(*zone);
    CEditZoneSheet sheet(&document, WrapperOf(zone), true, false);
    // Collects the ids instead of checking each one at once, so a failure lists all the controls
    // that were left enabled.
    std::vector<int> enabled;
    int controls = 0;
    DialogDriver driver;
    driver.Then([&](DialogDriver&) { sheet.SetActivePage(kProjectionPage); })
        .Then([&](DialogDriver& d) {
          std::vector<int> ids(std::begin(kSettingControls), std::end(kSettingControls));
          for (std::size_t i = 0; i < sheet.ProjectionPage()->fields.size(); ++i)
            ids.push_back(CEditProjection::kFirstValue + static_cast<int>(i));
          for (int id : ids) {
            // A control that belongs to another kind's page is not counted.
            if (!d.Control(id)) continue;
            ++controls;
            if (d.Enabled(id)) enabled.push_back(id);
          }
          d.Tap(IDOK);
        });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_THAT(enabled, ElementsAre());
    // Guards the check above against passing on nothing: the south azimuth and the four directions
    // must have been found, even on a page without values.
    EXPECT_GE(controls, 5) << "the common controls at least";
    EXPECT_EQ(Bytes(*zone), before);
  }
}

// The south azimuth and the positive directions alone, nothing else edited, reach the record.
TEST_F(EditProjectionTest, TheDirectionsAloneChangeTheSystemsGridParameters) {
  for (const ZoneKind* kind : PagedKinds()) {
    tProjectionZoneRecord* zone = AddZone(*kind);
    SCOPED_TRACE(marvek::Utf16ToUtf8(zone->GetProgID().GetString()));
    CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
    DialogDriver driver;
    driver.Then([&](DialogDriver&) { sheet.SetActivePage(kProjectionPage); })
        .Then([](DialogDriver& d) {
          // BM_CLICK acts like a press of the mouse, so the button changes its state and its
          // parent is notified, which setting the check mark alone would not do.
          for (int id : {CEditProjection::kSouthAzimuth, CEditProjection::kSouthPositive, CEditProjection::kWestPositive})
            ::SendMessage(d.Control(id), BM_CLICK, 0, 0);
          d.Tap(IDOK);
        });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_THAT(BoxTexts(), ElementsAre());
    EXPECT_TRUE(zone->grid.IsSouthAzimuth());
    EXPECT_TRUE(zone->grid.IsSouthPositive());
    EXPECT_TRUE(zone->grid.IsWestPositive());
    // Compared exactly, without a tolerance: a value nobody edited must not be replaced by its
    // rounded text read back.
    for (ZoneField field : sheet.ProjectionPage()->fields) EXPECT_EQ(zone->Value(field), Good(field));
  }
}

// A new system of every kind the New command offers walks from Next to Finish and is added with
// the values typed; a new transverse Mercator system shows every value empty but its scale, a new
// Krovak system the Ferro constant 17°40'. Cancel on the last page adds nothing.
TEST_F(EditProjectionTest, ANewSystemOfEveryKindWalksFromNextToFinish) {
  // Comes before the wizards run, as making a system of each offered kind is the purpose of the
  // loop below.
  RegisterGridComponent();
  CEditorRecordEditor editor(&document);
  RecordEditor* before = SetRecordEditor(&editor);
  // Puts the former editor back however the test ends, also when an ASSERT returns early. It is
  // declared after the editor and so destroyed before it, which leaves no pointer to an editor
  // that is gone.
  struct Restore {
    RecordEditor* editor;
    ~Restore() { SetRecordEditor(editor); }
  } restore{before};
  auto* groupWrapper = static_cast<CKARTDBZoneGroupRecord*>(document.zoneGroupWrappers[0]);
  std::vector<const tKartlibDatabaseRecord*> added;
  int number = 0;
  for (const auto& [command, title] : NewCoordinateSystemCommands()) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(title.GetString()));
    // The cancelled and the finished walk use the same name: the first must leave no record, so
    // the name is still free for the second.
    const std::string name = "New " + std::to_string(++number);
    constexpr unsigned kGridProjectionTitle = 43680 + 20;  // the projections' titles in the kinds' table order
    if (title == Text(kGridProjectionTitle)) continue;     // it needs a grid: the grid pages' own test
    for (bool finish : {false, true}) {
      services.Clear();
      // Taken before each walk, so the check is one record more after Finish and none more after
      // Cancel.
      const uint32_t records = document.database->GetRecordCount();
      std::vector<CString> shown;
      std::vector<ZoneField> fields;
      DialogDriver driver;
      driver
          .Then([&](DialogDriver& d) {
            ::SetWindowText(d.Control(CEditZone::kName), marvek::Utf8ToUtf16(name).c_str());
            ::SetWindowText(d.Control(CEditZone::kExportName), marvek::Utf8ToUtf16(name).c_str());
            d.Tap(ID_WIZNEXT);
          })
          .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
          .Then([&](DialogDriver& d) {
            // Two presses of Next lead from the names past the second page to the projection page.
            // If another page is shown, Cancel closes the wizard, and the finished walk then fails
            // because no record was made.
            CEditProjection* page = PageOf(d);
            if (!page) return d.Tap(IDCANCEL);
            // Copied out for the checks below, because the page is used only while the wizard is
            // open.
            fields = page->fields;
            // The texts are read before Fill replaces them; they show what a new system starts
            // with.
            for (std::size_t i = 0; i < fields.size(); ++i) shown.push_back(d.Text(CEditProjection::kFirstValue + static_cast<int>(i)));
            Fill(d, *page, {});
            for (int list : {CEditProjection::kNorthShiftFile, CEditProjection::kEastShiftFile})
              if (d.Control(list))
                ::SendMessage(d.Control(list), LB_SETCURSEL,
                              kartdb_editor::ListRowBeginningWith(d.Control(list), CString(list == CEditProjection::kNorthShiftFile ? u"OSTN_N" : u"OSTN_E")), 0);
            d.Tap(ID_WIZNEXT);
          })
          .Then([finish](DialogDriver& d) { d.Tap(finish ? ID_WIZFINISH : IDCANCEL); });
      // Opens the wizard, runs the queued steps and returns the wrapper of the new record.
      CKARTDBRecord* made = document.NewCoordinateSystem(groupWrapper, command);
      EXPECT_THAT(driver.errors(), ElementsAre());
      EXPECT_THAT(BoxTexts(), ElementsAre());
      if (!finish) {
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(document.database->GetRecordCount(), records);
        continue;
      }
      ASSERT_NE(made, nullptr);
      added.push_back(made->record);
      EXPECT_EQ(document.database->GetRecordCount(), records + 1);
      // Null if the command made a record that is no projection system, which would leave the
      // checks below nothing to read.
      const auto* zone = dynamic_cast<const tProjectionZoneRecord*>(made->record);
      ASSERT_NE(zone, nullptr);
      EXPECT_EQ(made->GetDisplayName(), tWString(marvek::Utf8ToUtf16(name).c_str()));
      EXPECT_EQ(zone->zoneGroup.record, group);
      // No step picked a geoid, so this one was supplied by the new system itself.
      EXPECT_EQ(zone->geoid.record, geoid);
      for (ZoneField field : fields) {
        const double tolerance = ShownAs(field) == Shown::kLength || ShownAs(field) == Shown::kHeight ? 1e-6 : 1e-10;
        EXPECT_NEAR(zone->Value(field), Good(field), tolerance) << static_cast<int>(field);
      }
      if (&zone->Kind() == &zone_kinds::kTransverseMercator) {
        // Four blank values and the scale, which comes last in the page's order for this kind.
        ASSERT_EQ(shown.size(), 5u);
        EXPECT_THAT(std::vector<CString>(shown.begin(), shown.begin() + 4), ElementsAre(u"", u"", u"", u""));
        EXPECT_EQ(shown[4], Typed(F::kScaleFactor, 1.0));
      }
      if (&zone->Kind() == &zone_kinds::kKrovak) {
        EXPECT_THAT(shown, ElementsAre(Typed(F::kFerroConstant, kDefaultFerroConstant)));
        // Looks for the degrees and the minutes separately, so the check does not depend on the
        // signs written between them.
        EXPECT_NE(shown.at(0).Find(u"17"), -1);
        EXPECT_NE(shown.at(0).Find(u"40"), -1);
      }
      if (&zone->Kind() == &zone_kinds::kUKNationalGrid) {
        EXPECT_EQ(zone->Text(F::kNorthShiftGridFile), tWString(u"OSTN_N.PGF"));
        EXPECT_EQ(zone->Text(F::kEastShiftGridFile), tWString(u"OSTN_E.PGF"));
      }
    }
  }
  // One finished system for each command apart from the one skipped for needing a grid. A kind
  // added to the commands changes this number.
  EXPECT_EQ(added.size(), 19u);
  // Saved through the database component and opened again, every new system is as it was made.
  RegisterComponent();
  const CString file((resources / "systems.csd").u16string().c_str());
  ASSERT_TRUE(document.OnSaveDocument(file));
  // A second document, so the comparison reads what the file holds and not the objects still in
  // memory.
  CKARTDBDoc2 reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(file));
  // The reopened records are different objects, so they are matched by name, and the numbering
  // above made the names unique.
  for (const tKartlibDatabaseRecord* record : added) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(record->name.GetString()));
    const tKartlibDatabaseRecord* found = nullptr;
    const auto& zones = reopened.database->GetZones();
    for (uint32_t i = 0; i < zones.GetCount(); ++i)
      if (zones[i]->name == record->name) found = zones[i];
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->IsEquivalent(*record, false, true));
  }
}

// Every page written twice over an unedited sheet leaves the record as it was.
TEST_F(EditProjectionTest, ASheetAcceptedUneditedTwiceLeavesTheRecordAsItWas) {
  for (const ZoneKind* kind : PagedKinds()) {
    tProjectionZoneRecord* zone = AddZone(*kind);
    SCOPED_TRACE(marvek::Utf16ToUtf8(zone->GetProgID().GetString()));
    // This flag and the next are set so that a page which failed to load them would clear them on
    // OK and change the bytes.
    zone->grid.SetSouthPositive(1);
    zone->SetInteger(F::kRectified, 1);
    // Taken after the two settings above, which belong to the state that has to survive.
    const std::vector<uint8_t> before = Bytes(*zone);
    // The second sheet starts from what the first one wrote, so a change that appears only after a
    // write and a fresh load is caught as well.
    for (int round = 0; round < 2; ++round) {
      CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
      DialogDriver driver;
      // The sheet opens on page 0, so the steps start at 1. Visiting a page creates its controls,
      // and OK then has every page to write from.
      for (int page = 1; page < sheet.GetPageCount(); ++page)
        driver.Then([&sheet, page](DialogDriver&) { sheet.SetActivePage(page); });
      driver.Then([](DialogDriver& d) { d.Tap(IDOK); });
      EXPECT_EQ(sheet.DoModal(), IDOK);
      EXPECT_THAT(driver.errors(), ElementsAre());
      EXPECT_EQ(Bytes(*zone), before) << "round " << round;
    }
    EXPECT_THAT(BoxTexts(), ElementsAre());
  }
}

// Apply shows whether the sheet holds a change: a value typed, a shift file or an oblique
// Mercator setting chosen make one; opening the sheet, the common controls, the pole and the area
// radios do not.
TEST_F(EditProjectionTest, AChangeOfAValueOrSettingEnablesApply) {
  struct Case {
    const char* name;
    const ZoneKind* kind;
    int control;  // 0: a value typed into the first field
    // Tells the steps how to act on the control: a button is clicked, a list gets a selection and
    // this notification. For a typed value the edit sends it by itself.
    UINT code;
    bool changes;
  };
  using P = CEditProjection;
  const Case cases[] = {
      {"a value typed", &zone_kinds::kTransverseMercator, 0, EN_CHANGE, true},
      {"south azimuth", &zone_kinds::kTransverseMercator, P::kSouthAzimuth, BN_CLICKED, false},
      {"south positive", &zone_kinds::kTransverseMercator, P::kSouthPositive, BN_CLICKED, false},
      {"west positive", &zone_kinds::kCassini, P::kWestPositive, BN_CLICKED, false},
      {"the south pole", &zone_kinds::kPolarStereographic, P::kSouthPole, BN_CLICKED, false},
      {"Zeeland", &zone_kinds::kDenmark, P::kZeeland, BN_CLICKED, false},
      {"azimuth at the centre", &zone_kinds::kObliqueMercatorAngle, P::kAzimuthAtCentre, BN_CLICKED, true},
      {"origin at the centre", &zone_kinds::kObliqueMercatorTwoPoints, P::kOriginAtCentre, BN_CLICKED, true},
      {"rectify", &zone_kinds::kObliqueMercatorAngle, P::kRectify, BN_CLICKED, true},
      {"a north shift file", &zone_kinds::kUKNationalGrid, P::kNorthShiftFile, LBN_SELCHANGE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tProjectionZoneRecord* zone = AddZone(*c.kind);
    CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
    // The first two start as the opposite of what is expected, so a step that did not run cannot
    // pass for a disabled button.
    bool atStart = true, onThePage = true, afterwards = false;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
            atStart = d.Enabled(ID_APPLY_NOW);
            sheet.SetActivePage(kProjectionPage);
          })
        .Then([&](DialogDriver& d) {
          // Looked at again after the page is shown, because filling its controls must not count
          // as an edit.
          onThePage = d.Enabled(ID_APPLY_NOW);
          if (!c.control) {
            d.Focus(CEditProjection::kFirstValue);
            d.Type(u"1");
          } else if (c.code == BN_CLICKED) {
            ::SendMessage(d.Control(c.control), BM_CLICK, 0, 0);
          } else {
            // LB_SETCURSEL moves the selection without notifying the parent, so the selection
            // message a user's click would cause is sent by hand.
            HWND list = d.Control(c.control);
            ::SendMessage(list, LB_SETCURSEL, 0, 0);
            ::SendMessage(::GetParent(list), WM_COMMAND, MAKEWPARAM(c.control, c.code), reinterpret_cast<LPARAM>(list));
          }
        })
        .Then([&](DialogDriver& d) {
          // Read in the next step, after the sheet has had the chance to update the button.
          afterwards = d.Enabled(ID_APPLY_NOW);
          d.Tap(IDCANCEL);
        });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_FALSE(atStart);
    EXPECT_FALSE(onThePage);
    EXPECT_EQ(afterwards, c.changes);
  }
}

// Text that is no value stops the page with the text of the value's kind on its field, and the
// record keeps its values.
TEST_F(EditProjectionTest, TextThatIsNoValueIsToldByTheValuesKind) {
  // The expected text follows the kind of value: a latitude, a longitude and a rotation each have
  // their own, while the heights, lengths and scale tried here share one.
  const std::pair<const ZoneKind*, std::vector<std::pair<ZoneField, unsigned>>> cases[] = {
      {&zone_kinds::kPlane,
       {{F::kCentralLatitude, kTextEnterLatitude},
        {F::kCentralLongitude, kTextEnterLongitude},
        {F::kHeightAboveEllipsoid, kTextEnterValue},
        {F::kRotation, kTextEnterNumber},
        {F::kFalseEasting, kTextEnterValue},
        {F::kScaleFactor, kTextEnterValue}}},
      {&zone_kinds::kKrovak, {{F::kFerroConstant, kTextEnterLongitude}}},
  };
  for (const auto& [kind, fields] : cases) {
    tProjectionZoneRecord* zone = AddZone(*kind);
    SCOPED_TRACE(marvek::Utf16ToUtf8(zone->GetProgID().GetString()));
    const std::vector<uint8_t> before = Bytes(*zone);
    services.Clear();
    CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
    std::vector<int> focus, pages;
    DialogDriver driver;
    driver.Then([&](DialogDriver&) { sheet.SetActivePage(kProjectionPage); });
    for (const auto& [field, text] : fields) {
      // A structured binding is copied to a plain variable that the lambda can capture by value;
      // the step runs after the loop has ended.
      const ZoneField typed = field;
      driver
          .Then([&, typed](DialogDriver& d) {
            // Good values everywhere first, so the one bad text is the only reason for the page to
            // refuse.
            Fill(d, *sheet.ProjectionPage(), {});
            ::SetWindowText(d.Control(ControlOf(*sheet.ProjectionPage(), typed)), u"abc");
            sheet.SetActivePage(kShiftGridPage);
          })
          .Then([&](DialogDriver& d) {
            focus.push_back(d.FocusId());
            pages.push_back(sheet.GetActiveIndex());
            // Goes back only if the page wrongly let go, so one failure does not spoil the tries
            // that follow.
            if (sheet.GetActiveIndex() != kProjectionPage) sheet.SetActivePage(kProjectionPage);
          });
    }
    driver.Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(driver.errors(), ElementsAre());
    std::vector<CString> texts;
    std::vector<int> controls;
    for (const auto& [field, text] : fields) {
      texts.push_back(Text(text));
      controls.push_back(ControlOf(*sheet.ProjectionPage(), field));
    }
    // One box for each field, in the order tried: an extra message fails here as surely as a
    // missing one.
    EXPECT_THAT(BoxTexts(), ElementsAreArray(texts));
    EXPECT_THAT(focus, ElementsAreArray(controls));
    EXPECT_THAT(pages, ::testing::Each(kProjectionPage));
    // The sheet was cancelled after several refused attempts to leave, and none of them may have
    // written part of the page.
    EXPECT_EQ(Bytes(*zone), before);
  }
}

// A United Kingdom grid system in a resource directory without any "*.pgf" file: 257 with the
// directory, and no sheet opens; with one (any letter case) its sheet opens.
TEST_F(EditProjectionTest, AUnitedKingdomGridSystemNeedsShiftFilesBeforeItsSheetOpens) {
  CEditorRecordEditor editor(&document);
  RecordEditor* before = SetRecordEditor(&editor);
  struct Restore {
    RecordEditor* editor;
    ~Restore() { SetRecordEditor(editor); }
  } restore{before};
  tProjectionZoneRecord* zone = AddZone(zone_kinds::kUKNationalGrid);
  const fs::path empty = marvek::testing::MakeTempSubdir("no-shift-files");
  // The right stem with another extension, to show that the extension is what counts.
  marvek::testing::WriteFile(empty / "OSTN_N.TXT", "x");
  const CString folder(marvek::Utf8ToUtf16(empty.string()).c_str());
  // Set after AddZone, replacing the fixture's directory with its two shift files; the fixture's
  // destructor restores the one from before the test.
  GetAppManager().SetResourceDirectory(folder);
  {
    DialogDriver driver;  // no step: a sheet that opened would wait for one
    EXPECT_EQ(WrapperOf(zone).EditProperties(true, nullptr), kIdCancel);
    EXPECT_THAT(driver.errors(), ElementsAre());
  }
  // The message carries the directory in place of %1, so the expected text is built the same way.
  CString text = Text(257);
  text.Replace(u"%1", folder.GetString());
  EXPECT_THAT(BoxTexts(), ElementsAre(text));
  services.Clear();
  // The same directory now has a matching file in lower case, and nothing else has changed between
  // the two calls.
  marvek::testing::WriteFile(empty / "ostn_n.pgf", "x");
  DialogDriver driver;
  // EditProperties returns kIdCancel both when no sheet opens and when an open one is cancelled,
  // so this flag is what tells the two apart.
  bool opened = false;
  driver.Then([&](DialogDriver& d) {
    opened = d.Control(CEditZone::kName) != nullptr;
    d.Tap(IDCANCEL);
  });
  EXPECT_EQ(WrapperOf(zone).EditProperties(true, nullptr), kIdCancel);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace kartdb_editor_test
