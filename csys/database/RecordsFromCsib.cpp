/*
 * Turns a CSIB block, once loaded into a slot of the geodetic library, into database records and
 * hands back the key of the record that stands for it. CreateRecordsFromCSIB loads the block, lets
 * Builder read the slot and build one record of the wanted kind, then passes it to
 * AddOrReuseRecord, which finds a stored twin or adds a clone. What a record refers to (ellipsoid,
 * datum, geoid, zone group, zone) is not added along the way: it must already be in the database,
 * or the build stops with the code for the missing part. ResultOf turns those small codes into
 * result values per kind.
 */
#include "csys/database/RecordsFromCsib.h"

#include <cctype>
#include <memory>
#include <string>
#include <typeinfo>

#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/database/RangeCheck.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneRecord.h"
#include "csys/geodetic/csib/CSIB.h"
#include "csys/geodetic/lib/Adjustments.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "platform/core/Ansi.h"

namespace csib_records {

namespace {

// Stands for "no number" throughout, including "no constant separation". It is tested with plain
// == and !=, so it has to be passed on unchanged and never calculated with.
constexpr double kNull = 1e308;
using Record = std::unique_ptr<tKartlibDatabaseRecord>;

// The values from 1 upwards pick the row of kTable in ResultOf (row = code - 1), so a new or moved
// code needs the table and its bounds test changed too.
enum Code : int { kDone = 0, kCannotLoad = 1, kNoName = 2, kNoEllipsoid = 3, kNoDatum = 4, kNoGeoid = 5,
                  kNoZoneGroup = 6, kNoZone = 7, kInvalid = 8, kClash = 9 };

// ---- the library's view of the loaded block ---------------------------------------------------

double Number(void* address) { return address ? *static_cast<const double*>(address) : kNull; }
// A missing byte gives -1, which equals neither 0 nor 1. The flag tests in MakeZone therefore read
// as "not set", and a missing form code ends in kInvalid.
int Byte(void* address) { return address ? *static_cast<const uint8_t*>(address) : -1; }
// A null address becomes an empty text, so the callers need no check of their own.
tWString Text(void* address) {
  return address ? tWString(marvek::AnsiToUtf16(static_cast<const char*>(address)).c_str()) : tWString();
}
// The library hands out addresses without a type. These three suit parameters that are doubles;
// bytes and texts in the same slot are read through Byte and Text instead.
double Projection(int16_t slot, int16_t n) { return Number(GeodeticLibGetProjectionParameter(slot, n)); }
double DatumParameter(int16_t slot, int16_t n) { return Number(GeodeticLibGetDatumParameter(slot, n)); }
double GeoidParameter(int16_t slot, int16_t n) { return Number(GeodeticLibGetGeoidParameter(slot, n)); }

// Null names become empty strings here. Building still succeeds, and AddOrReuseRecord later
// refuses the record with kNoName.
template <class R>
void SetNames(R& record, const char* exportName, const char16_t* name) {
  record.exportName = tString(exportName ? exportName : "");
  record.name = tWString(name ? name : u"");
}

// Equivalence for reuse and references; an ellipsoid also when it gives the same two axes.
bool Equivalent(const tKartlibDatabaseRecord& stored, const tKartlibDatabaseRecord& made, bool compareGeoid) {
  if (stored.IsEquivalent(made, true, compareGeoid)) return true;
  const auto* a = dynamic_cast<const tEllipsoidRecord*>(&stored);
  const auto* b = dynamic_cast<const tEllipsoidRecord*>(&made);
  // Compares the derived semi-minor axis rather than the stored definition, so an ellipsoid stored
  // by another definition kind can match one that Ellipsoid() built from two axes. The comparison
  // is exact, without tolerance.
  return a && b && typeid(*a) == typeid(*b) && a->semiMajorAxis == b->semiMajorAxis &&
         EllipsoidSemiMinorAxis(*a) == EllipsoidSemiMinorAxis(*b);
}

// Codes outside the accepted ranges are skipped, leaving whatever a new tAziParameters holds for
// that setting.
tAziParameters GridSettingsFromCSIB(int16_t slot) {
  // Index is the library's unit code, value is the database's. The two orders differ from 3 on:
  // library 3 becomes 7, 4 becomes 2, 8 becomes 6 and 9 becomes 8. Entry 0 is a filler that the
  // range tests below keep out of reach.
  constexpr int32_t kUnits[14] = {-1, 0, 1, 7, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12};
  tAziParameters grid;
  const int horizontal = GeodeticLibGetHorizontalUnit(slot), vertical = GeodeticLibGetVerticalUnit(slot);
  if (horizontal >= 1 && horizontal <= 13) grid.SetHorizontalUnits(kUnits[horizontal]);
  if (vertical >= 1 && vertical <= 13) grid.SetVerticalUnits(kUnits[vertical]);
  const int direction = GeodeticLibGetDirectionCode(slot);
  if (direction >= 1 && direction <= 4) grid.SetDirectionCode(direction);
  // For this setting and the two axes only code 2 changes the default; other codes need no call.
  if (GeodeticLibGetAzimuthReference(slot) == 2) grid.SetSouthAzimuth(1);
  if (GeodeticLibGetNorthSouthAxis(slot) == 2) grid.SetSouthPositive(1);
  if (GeodeticLibGetEastWestAxis(slot) == 2) grid.SetWestPositive(1);
  const int orientation = GeodeticLibGetOrientationCode(slot);
  if (orientation >= 1 && orientation <= 3) grid.SetOrientationCode(orientation);
  return grid;
}

// ---- the kinds ----------------------------------------------------------------------------------

struct Builder {
  // Slot of the loaded block. It belongs to the tCSIB copy in CreateRecordsFromCSIB, so a Builder
  // must not be used after that copy has ended.
  int16_t slot;
  tKartlibDatabase& database;
  // When set, Resolve accepts a stored record only under the same export name. The lookups of zone
  // groups and of a site's zone compare the export name either way.
  bool strictNames;

  int Ellipsoid(Record& out) {
    const double a = GeodeticLibGetSemiMajorAxis(slot), b = GeodeticLibGetSemiMinorAxis(slot);
    // Checked before anything is built, so a bad pair of axes leaves out empty.
    if (!ValidateEllipsoid(a, b).IsValid()) return kInvalid;
    auto ellipsoid = std::make_unique<tEllipsoidRecord>();
    SetNames(*ellipsoid, GeodeticLibGetEllipsoidName(slot), GeodeticLibGetEllipsoidWideName(slot));
    ellipsoid->semiMajorAxis = a;
    ellipsoid->definitionKind = 2;  // the semi-minor axis
    ellipsoid->definitionValue = b;
    // A sphere has equal axes and would divide by zero, so it is stored as 0. Otherwise, with a =
    // 6378137 and b = 6356752.3142, the difference is 21384.6858 and the result about 298.257.
    ellipsoid->inverseFlattening = a == b ? 0.0 : a / (a - b);
    out = std::move(ellipsoid);
    return kDone;
  }

  // The stored record equivalent to what `make` builds: by export name first, then (without
  // strict names) under any name; `code` when there is none.
  template <class Make>
  int Resolve(Make make, const tValueDynamicArray& candidates, int code, bool compareGeoid,
              tKartlibDatabaseRecord*& found) {
    // A result of kDone with found still null is possible: it means that make succeeded without
    // building a record, as for a block without a geoid. Callers must therefore accept a null
    // pointer.
    found = nullptr;
    Record made;
    const int built = make(made);
    if (built != kDone) return built;
    if (!made) return kDone;
    // Both loops stop at the first hit, so database order decides between several equivalent
    // records.
    for (uint32_t i = 0; i < candidates.GetCount() && !found; ++i)
      if (candidates[i]->exportName == made->exportName && Equivalent(*candidates[i], *made, compareGeoid))
        found = candidates[i];
    if (found) return kDone;
    if (strictNames || candidates.GetCount() == 0) return code;
    // Second pass without the name: a block whose datum is called differently but has equivalent
    // values still finds the stored one.
    for (uint32_t i = 0; i < candidates.GetCount() && !found; ++i)
      if (Equivalent(*candidates[i], *made, compareGeoid)) found = candidates[i];
    return found ? kDone : code;
  }

  // Needs a stored ellipsoid before it looks at the conversion. Conversions that change nothing on
  // WGS 84 are all built as tNoDatumConversionRecord, whichever type the block used, so that they
  // match the stored no-conversion datum.
  int Datum(Record& out) {
    tKartlibDatabaseRecord* ellipsoid = nullptr;
    int code = Resolve([this](Record& r) { return Ellipsoid(r); }, database.GetEllipsoids(), kNoEllipsoid, true,
                       ellipsoid);
    if (code != kDone) return code;
    // Compared exactly: an ellipsoid with a differently rounded semi-minor axis does not count,
    // and its zero shifts are then kept as a real conversion record.
    const bool onWgs84 = GeodeticLibGetSemiMajorAxis(slot) == 6378137.0 &&
                         GeodeticLibGetSemiMinorAxis(slot) == 6356752.3142;
    std::unique_ptr<tDatumConversionRecord> datum;
    switch (GeodeticLibGetDatumType(slot)) {
      case 0:
        datum = std::make_unique<tNoDatumConversionRecord>();
        break;
      case 1: {
        const double dx = DatumParameter(slot, 0), dy = DatumParameter(slot, 1), dz = DatumParameter(slot, 2);
        // A missing parameter reads as kNull and not as 0, so an incomplete set does not pass for
        // a zero shift.
        if (onWgs84 && dx == 0 && dy == 0 && dz == 0) {
          datum = std::make_unique<tNoDatumConversionRecord>();
          break;
        }
        auto m = std::make_unique<tMolodenskyRecord>();
        m->fromWgs84 = 0;  // the library's shifts go towards WGS 84
        m->translation = tPoint3D(dx, dy, dz);
        if (!CheckMolodensky(*m).IsValid()) return kInvalid;
        datum = std::move(m);
        break;
      }
      case 2: {
        const tWString file = Text(GeodeticLibGetDatumParameter(slot, 16));
        std::string lower = marvek::Utf16ToUtf8(std::u16string_view(file.GetString(), file.GetLength()));
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which the bytes of non-ASCII UTF-8 characters can be where char is signed.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (onWgs84 && lower == "wgs84.mrp") {
          datum = std::make_unique<tNoDatumConversionRecord>();
          break;
        }
        auto r = std::make_unique<tMultipleRegressionRecord>();
        // Keeps the name as the block spells it; the lower-case form serves the comparison alone.
        r->parametersFileName = file;
        datum = std::move(r);
        break;
      }
      case 3: {
        double v[7];
        for (int16_t i = 0; i < 7; ++i) v[i] = DatumParameter(slot, i);
        // The identity has six zeros and a scale of exactly 1, as the scale is stored as a factor
        // and not as a difference from 1.
        if (onWgs84 && v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0 && v[4] == 0 && v[5] == 0 && v[6] == 1) {
          datum = std::make_unique<tNoDatumConversionRecord>();
          break;
        }
        auto s = std::make_unique<tSevenParameterRecord>();
        s->fromWgs84 = 0;
        s->translation = tPoint3D(v[0], v[1], v[2]);
        s->rotation = tPoint3D(v[3], v[4], v[5]);
        s->scale = v[6];
        if (!CheckSevenParameter(*s).IsValid()) return kInvalid;
        datum = std::move(s);
        break;
      }
      case 4: {
        auto g = std::make_unique<tDatumGridRecord>();
        g->latitudeGridFileName = Text(GeodeticLibGetDatumParameter(slot, 1));
        g->longitudeGridFileName = Text(GeodeticLibGetDatumParameter(slot, 2));
        datum = std::move(g);
        break;
      }
      default:
        return kInvalid;
    }
    SetNames(*datum, GeodeticLibGetDatumName(slot), GeodeticLibGetDatumWideName(slot));
    // Points at the ellipsoid stored in the database. The one built for the comparison was
    // destroyed when Resolve returned.
    datum->ellipsoid.record = ellipsoid;
    out = std::move(datum);
    return kDone;
  }

  // There are three outcomes under kDone: a record in out, a constant separation with out empty,
  // or neither when the block has no geoid. Callers have to tell them apart by looking at both
  // results.
  int Geoid(Record& out, double& separation) {
    separation = kNull;
    switch (GeodeticLibGetGeoidType(slot)) {
      case 0:
        return kDone;
      case 1: {
        auto grid = std::make_unique<tGeoidGridRecord>();
        grid->gridFileName = Text(GeodeticLibGetGeoidParameter(slot, 1));
        out = std::move(grid);
        break;
      }
      case 2: {
        auto plane = std::make_unique<tSiteCalibrationGeoidRecord>();
        plane->origin = tPoint3D(GeoidParameter(slot, 0), GeoidParameter(slot, 1), GeoidParameter(slot, 2));
        plane->translationZ = GeoidParameter(slot, 3);
        plane->rotationX = GeoidParameter(slot, 4);
        plane->rotationY = GeoidParameter(slot, 5);
        plane->scale = GeoidParameter(slot, 6);
        if (!CheckSiteCalibrationGeoid(*plane).IsValid()) return kInvalid;
        out = std::move(plane);
        break;
      }
      // A constant separation is a plain number, not a database record, so it leaves before the
      // names are set; out is still null here and must not be dereferenced.
      case 3:
        separation = GeoidParameter(slot, 1);
        return kDone;
      default:
        return kInvalid;
    }
    // Reached from the grid and plane cases alone, both of which have filled out.
    SetNames(*out, GeodeticLibGetGeoidName(slot), GeodeticLibGetGeoidWideName(slot));
    return kDone;
  }

  int ZoneGroup(Record& out) {
    auto group = std::make_unique<tZoneGroupRecord>();
    SetNames(*group, GeodeticLibGetZoneGroupName(slot), GeodeticLibGetZoneGroupWideName(slot));
    group->parameters = GridSettingsFromCSIB(slot);
    out = std::move(group);
    return kDone;
  }

  int ResolveDatum(tKartlibDatabaseRecord*& datum) {
    return Resolve([this](Record& r) { return Datum(r); }, database.GetDatums(), kNoDatum, true, datum);
  }

  int ResolveGeoid(tKartlibDatabaseRecord*& geoid, double& separation) {
    // Set here as well as in Geoid(), so the caller gets a defined value whatever path is taken.
    separation = kNull;
    return Resolve(
        [this, &separation](Record& r) {
          const int code = Geoid(r, separation);
          if (code == kDone && separation != kNull) r.reset();  // a separation: nothing to find
          return code;
        },
        database.GetGeoids(), kNoGeoid, true, geoid);
  }

  int ResolveZoneGroup(tKartlibDatabaseRecord*& group) {
    // Matches by export name alone. Different grid settings do not prevent a match, and a zone
    // carries its own settings in v.grid anyway.
    group = nullptr;
    Record made;
    const int code = ZoneGroup(made);
    if (code != kDone) return code;
    const tValueDynamicArray groups = database.GetZoneGroups();
    for (uint32_t i = 0; i < groups.GetCount(); ++i)
      if (groups[i]->exportName == made->exportName) {
        group = groups[i];
        return kDone;
      }
    return kNoZoneGroup;
  }

  // Resolves datum, geoid and zone group in that order and stops at the first failure, so a block
  // that lacks both datum and geoid reports kNoDatum.
  int Zone(Record& out) {
    ZoneCommonValues v;
    v.exportName = tString(GeodeticLibGetZoneName(slot));
    v.name = tWString(GeodeticLibGetZoneWideName(slot));
    int code = ResolveDatum(v.datum);
    if (code == kDone) code = ResolveGeoid(v.geoid, v.constantSeparation);
    if (code == kDone) code = ResolveZoneGroup(v.zoneGroup);
    if (code != kDone) return code;
    v.grid = GridSettingsFromCSIB(slot);
    double south = 0, west = 0, north = 0, east = 0;
    GeodeticLibGetAreaLimits(slot, &south, &west, &north, &east);
    // Four zeros mean that no area is given. One non-zero limit is enough to make it an area: 0,
    // 0, 0, 10 is taken and then range-checked.
    if (south != 0 || west != 0 || north != 0 || east != 0) {
      v.hasArea = 1;
      v.southLatitude = south;
      v.westLongitude = west;
      v.northLatitude = north;
      v.eastLongitude = east;
      if (!CheckAreaOfValidity(south, north, west, east).IsValid()) return kInvalid;
    }
    return MakeZone(v, out);
  }

  // Maps the library's projection type to a zone class. Parameter numbers are the library's, while
  // the argument order is that of each constructor and check; the two often differ, so compare
  // both when changing a case.
  int MakeZone(const ZoneCommonValues& v, Record& out) {
    const int16_t s = slot;
    const double p0 = Projection(s, 0), p1 = Projection(s, 1), p2 = Projection(s, 2), p3 = Projection(s, 3),
                 p4 = Projection(s, 4);
    // The check and the new zone are both evaluated before this body runs, so the zone exists even
    // when the check fails. Taking ownership first makes sure it is freed on that path, and out is
    // filled only after success.
    auto checked = [&out](const RangeCheck& check, auto* zone) {
      Record made(zone);
      if (!check.IsValid()) return static_cast<int>(kInvalid);
      out = std::move(made);
      return static_cast<int>(kDone);
    };
    switch (GeodeticLibGetProjectionType(s)) {
      case 0:
        out.reset(new tLatLongZoneRecord(v));
        return kDone;
      case 1: {
        // Parameters 4 and 5 go ahead of 2 and 3 in the call. Number 4 has its own meaning for
        // this projection, so p4 is not used under that name.
        const double n = Projection(s, 4), sp = Projection(s, 5);
        return checked(CheckAlbersParameters(p0, p1, n, sp, p2, p3), new tAlbersZoneRecord(v, p0, p1, n, sp, p2, p3));
      }
      case 2:
        return checked(CheckStandardParameters(p0, p1, p2, p3, p4), new tCassiniZoneRecord(v, p0, p1, p2, p3, p4));
      case 3:
        out.reset(new tKrovakZoneRecord(v));
        return kDone;
      case 4:
        // One projection type covers two zone classes. Byte 5 equal to 1 selects the one-parallel
        // form; other values, and a missing byte (-1), lead to the two-parallel form with its
        // values in 6 and 7.
        if (Byte(GeodeticLibGetProjectionParameter(s, 5)) == 1)
          return checked(CheckLambertOneParallelParameters(p0, p1, p2, p3, p4),
                         new tLambertOneParallelZoneRecord(v, p0, p1, p2, p3, p4));
        {
          const double n = Projection(s, 6), sp = Projection(s, 7);
          return checked(CheckLambertTwoParallelParameters(p0, p1, n, sp, p2, p3),
                         new tLambertTwoParallelZoneRecord(v, p0, p1, n, sp, p2, p3));
        }
      case 5:
        // This zone takes no p0, so the check gets a fixed 0.0 in its place.
        return checked(CheckMercatorParameters(0.0, p1, p2, p3, p4), new tMercatorZoneRecord(v, p1, p2, p3, p4));
      case 6:
        out.reset(new tNZMapGridZoneRecord(v));
        return kDone;
      case 7:
        return checked(CheckStandardParameters(p0, p1, p2, p3, p4),
                       new tObliqueConformalCylindricalZoneRecord(v, p0, p1, p2, p3, p4));
      case 8: {
        const int form = Byte(GeodeticLibGetProjectionParameter(s, 5));
        const int32_t rectified = Byte(GeodeticLibGetProjectionParameter(s, 6)) == 1 ? 1 : 0;
        // The sense is reversed against the line above: byte 0 gives 1. A missing byte reads as -1
        // and gives 0.
        const int32_t atEquator = Byte(GeodeticLibGetProjectionParameter(s, 7)) == 0 ? 1 : 0;
        // Forms 0 and 1 use the same parameters and the same class; they differ just in the flag
        // passed after p1, which is 1 for form 0.
        if (form == 0 || form == 1) {
          const double azimuth = Projection(s, 8);
          return checked(CheckObliqueMercatorAzimuthParameters(p0, p1, azimuth, p2, p3, p4),
                         new tObliqueMercatorAngleZoneRecord(v, p0, p1, form == 0 ? 1 : 0, azimuth, p2, p3, p4,
                                                             rectified, atEquator));
        }
        if (form == 2) {
          // The two points replace p1 and the azimuth, so neither is passed on in this form.
          const double la1 = Projection(s, 9), lo1 = Projection(s, 10), la2 = Projection(s, 11),
                       lo2 = Projection(s, 12);
          return checked(CheckObliqueMercatorTwoPointsParameters(p0, la1, lo1, la2, lo2, p2, p3, p4),
                         new tObliqueMercatorTwoPointsZoneRecord(v, p0, la1, lo1, la2, lo2, p2, p3, p4, rectified,
                                                                 atEquator));
        }
        return kInvalid;
      }
      case 9:
        return checked(CheckStandardParameters(p0, p1, p2, p3, p4),
                       new tObliqueStereographicZoneRecord(v, p0, p1, p2, p3, p4));
      case 10: {
        // The block has the rotation first, in 5, whereas check and constructor expect it after
        // height and elevation.
        const double rotation = Projection(s, 5), height = Projection(s, 6), elevation = Projection(s, 7);
        return checked(CheckPlaneParameters(p0, p1, height, elevation, rotation, p2, p3, p4),
                       new tPlaneZoneRecord(v, p0, p1, height, elevation, rotation, p2, p3, p4));
      }
      case 11:
        return checked(CheckStandardParameters(p0, p1, p2, p3, p4),
                       new tPolarStereographicZoneRecord(v, p0, p1, p2, p3, p4));
      case 12:
        out.reset(new tRDStereographicZoneRecord(v));
        return kDone;
      case 14:
        return checked(CheckTransverseMercatorParameters(p0, p1, p2, p3, p4),
                       new tTransverseMercatorZoneRecord(v, p0, p1, p2, p3, p4));
      case 15:
        out.reset(new tUKNationalGridZoneRecord(v, Text(GeodeticLibGetProjectionParameter(s, 6)),
                                                Text(GeodeticLibGetProjectionParameter(s, 7))));
        return kDone;
      case 16:
        out.reset(new tDenmarkZoneRecord(v, static_cast<int32_t>(Byte(GeodeticLibGetProjectionParameter(s, 5)))));
        return kDone;
      case 17:
        out.reset(new tHungarianZoneRecord(v));
        return kDone;
      case 18:
        return checked(CheckDoubleStereographicParameters(p0, p1, p2, p3, p4),
                       new tDoubleStereographicZoneRecord(v, p0, p1, p2, p3, p4));
      default:
        return kInvalid;  // 13 is a direct calibration, no zone
    }
  }

  // Builds one of three site classes: a direct calibration (type 13), a latitude/longitude site
  // (type 0), or a site on a zone that must already be stored.
  int Site(Record& out) {
    SiteDescription d;
    d.exportName = tString(GeodeticLibGetSiteName(slot));
    d.name = tWString(GeodeticLibGetSiteWideName(slot));
    d.grid = GridSettingsFromCSIB(slot);
    double south = 0, west = 0, north = 0, east = 0;
    GeodeticLibGetAreaLimits(slot, &south, &west, &north, &east);
    if (south != 0 || west != 0 || north != 0 || east != 0) {
      d.hasArea = 1;
      d.southLatitude = south;
      d.westLongitude = west;
      d.northLatitude = north;
      d.eastLongitude = east;
      if (!CheckAreaOfValidity(south, north, west, east).IsValid()) return kInvalid;
    }
    const int16_t type = GeodeticLibGetProjectionType(slot);
    // A direct calibration returns from this branch without resolving a datum or a zone, so a
    // block of this type cannot fail with kNoDatum or kNoZone.
    if (type == 13) {
      tSiteTransformationParameters t;
      t.SetOrigin(tPoint3D(Projection(slot, 5), Projection(slot, 6), Projection(slot, 7)));
      t.SetTranslationX(Projection(slot, 8));
      t.SetTranslationY(Projection(slot, 9));
      t.SetTranslationZ(Projection(slot, 10));
      t.SetRotationX(Projection(slot, 11));
      t.SetRotationY(Projection(slot, 12));
      t.SetRotationZ(Projection(slot, 13));
      t.SetScaleFactor(Projection(slot, 14));
      bool resolveGeoid = true;
      // The geoid plane may just repeat the calibration's own origin, Z translation, X and Y
      // rotations and scale. It is then left out, as the calibration already holds it and
      // demanding a stored geoid record would fail with kNoGeoid for no gain. One differing value
      // is enough to have the geoid resolved.
      if (GeodeticLibGetGeoidType(slot) == 2) {
        tPoint3D own, plane(GeoidParameter(slot, 0), GeoidParameter(slot, 1), GeoidParameter(slot, 2));
        t.GetOrigin(own);
        resolveGeoid = !(own == plane && t.GetTranslationZ() == GeoidParameter(slot, 3) &&
                         t.GetRotationX() == GeoidParameter(slot, 4) && t.GetRotationY() == GeoidParameter(slot, 5) &&
                         t.GetScaleFactor() == GeoidParameter(slot, 6));
      }
      if (resolveGeoid) {
        const int code = ResolveGeoid(d.geoid, d.constantSeparation);
        if (code != kDone) return code;
      }
      out.reset(new tDirectSiteCalibrationRecord(d, t));
      return kDone;
    }
    int code = ResolveDatum(d.datum);
    if (code == kDone) code = ResolveGeoid(d.geoid, d.constantSeparation);
    if (code != kDone) return code;
    if (type == 0) {
      out.reset(new tLatLongSiteRecord(d));
      return kDone;
    }
    Record zone;
    // Built as a search pattern only and freed when Site returns. It resolves datum and geoid
    // again and adds the zone group, whose stored record narrows the search below.
    if ((code = Zone(zone)) != kDone) return code;
    const auto* made = static_cast<const tZoneRecord*>(zone.get());
    tZoneRecord* stored = nullptr;
    const tValueDynamicArray zones = database.GetZonesOfGroup(made->zoneGroup.record);
    // The geoid is left out of this comparison (last argument false), so a zone that differs only
    // there is still accepted; the difference is settled below. The typeid test comes before the
    // cast and makes it valid, since the candidate then has the same class as the pattern.
    for (uint32_t i = 0; i < zones.GetCount() && !stored; ++i)
      if (const auto& candidate = *zones[i]; candidate.exportName == made->exportName &&
                                              typeid(candidate) == typeid(*made) &&
                                              candidate.IsEquivalent(*made, true, false))
        stored = static_cast<tZoneRecord*>(zones[i]);
    if (!stored) return kNoZone;
    // The site keeps a datum of its own only where it differs from the zone's. Comparing pointers
    // is enough, as both refer to records in the database.
    if (d.datum == stored->datum.record) d.datum = nullptr;
    int32_t useZoneGeoid = 0;
    // Record and separation must both agree. With no geoid record on either side and a separation
    // of 45.2 in both, the site drops its value and uses the zone's; with 45.2 against 40.0 it
    // keeps 45.2 and the flag stays 0.
    if (d.geoid == stored->geoid.record && d.constantSeparation == stored->constantSeparation) {
      d.geoid = nullptr;
      d.constantSeparation = kNull;
      useZoneGeoid = 1;
    }
    tSiteAdjustmentParameters adjustment;
    // Each part is copied only if the library reports it; otherwise adjustment keeps its default
    // values for that part.
    if (GeodeticLibHasHorizontalAdjustment(slot)) {
      adjustment.SetHorizontalOriginNorth(GeodeticLibGetHorizontalOriginNorth(slot));
      adjustment.SetHorizontalOriginEast(GeodeticLibGetHorizontalOriginEast(slot));
      adjustment.SetTranslationNorth(GeodeticLibGetHorizontalTranslationNorth(slot));
      adjustment.SetTranslationEast(GeodeticLibGetHorizontalTranslationEast(slot));
      adjustment.SetRotation(GeodeticLibGetHorizontalRotation(slot));
      adjustment.SetScaleFactor(GeodeticLibGetHorizontalScale(slot));
    }
    if (GeodeticLibHasVerticalAdjustment(slot)) {
      adjustment.SetVerticalOriginNorth(GeodeticLibGetVerticalOriginNorth(slot));
      adjustment.SetVerticalOriginEast(GeodeticLibGetVerticalOriginEast(slot));
      adjustment.SetConstantAdjustment(GeodeticLibGetVerticalConstant(slot));
      adjustment.SetSlopeNorth(GeodeticLibGetVerticalSlopeNorth(slot));
      adjustment.SetSlopeEast(GeodeticLibGetVerticalSlopeEast(slot));
    }
    // Takes the stored zone, not the pattern, because the pattern dies with this call.
    out.reset(new tZoneBasedSiteRecord(d, stored, useZoneGeoid, adjustment));
    return kDone;
  }
};

// Reuses an equivalent stored record (shown again with what it refers to) or adds a copy.
int AddOrReuseRecord(const tKartlibDatabaseRecord& record, const tValueDynamicArray& candidates,
                     tKartlibDatabase& database, tString& key) {
  // Both names are needed, since the search below relies on each of them.
  if (record.exportName.IsEmpty() || record.name.IsEmpty()) return kNoName;
  tKartlibDatabaseRecord *sameExport = nullptr, *sameName = nullptr;
  for (uint32_t i = 0; i < candidates.GetCount(); ++i) {
    if (candidates[i]->exportName == record.exportName) sameExport = candidates[i];
    if (candidates[i]->name == record.name) sameName = candidates[i];
  }
  // A reuse needs one stored record to carry both names and equivalent values. With "A"/"Alpha"
  // stored, a new "A"/"Beta" clashes here and a new "B"/"Alpha" clashes further down; only a pair
  // with both names unused is added. Geoids are not compared, so a difference there alone does not
  // clash.
  if (sameExport) {
    if (sameExport != sameName || !Equivalent(*sameExport, record, false)) return kClash;
    sameExport->isHidden = 0;
    tValueDynamicArray referenced;
    sameExport->CollectReferencedRecords(referenced);
    for (uint32_t i = 0; i < referenced.GetCount(); ++i)
      if (referenced[i]) referenced[i]->isHidden = 0;
    key = sameExport->GetKey();
    return kDone;
  }
  if (sameName) return kClash;
  key = record.GetKey();
  // Adds a clone because the caller's unique_ptr destroys the original.
  database.AddRecord(record.Clone());
  return kDone;
}

// Compares the exact dynamic type, so classes derived from the wanted one are left out. The result
// holds the same pointers as the input, in the same order.
tValueDynamicArray OnlyOfType(const tValueDynamicArray& records, const std::type_info& type) {
  tValueDynamicArray out;
  for (uint32_t i = 0; i < records.GetCount(); ++i)
    if (const auto& record = *records[i]; typeid(record) == type) out.Add(records[i]);
  return out;
}

// The facade's no-transformation datums in database order.
tValueDynamicArray NoDatumRecordsOf(const tKartlibDatabase& database) {
  return OnlyOfType(database.GetDatums(), typeid(tNoDatumConversionRecord));
}

}  // namespace

// On success key names the record, except for geoids, where it can also be a separation token or
// empty. On failure key is left as it was.
int CreateRecordsFromCSIB(const tCSIB& block, const tWString& resourceDirectory, tKartlibDatabase& database,
                          int kind, bool strictNames, tString& key) {
  const std::string directory =
      marvek::Utf16ToAnsi(std::u16string_view(resourceDirectory.GetString(), resourceDirectory.GetLength()));
  // A path that was given but converts to nothing cannot be passed to the library, so it is
  // refused; an empty path is allowed and goes on as an empty string.
  if (!resourceDirectory.IsEmpty() && directory.empty()) return kInvalid;
  // Holds a pointer into directory, which therefore has to stay alive and unchanged during the
  // call below.
  const char* folders[] = {directory.c_str()};
  GeodeticLibSetGridSearchPath(folders, 1);
  tCSIB copy(block);  // its end frees the slot
  if (!copy.Load()) return kCannotLoad;
  Builder builder{copy.GetSlot(), database, strictNames};
  Record made;
  int code = kDone;
  switch (kind) {
    case kEllipsoid:
      if ((code = builder.Ellipsoid(made)) != kDone) return code;
      return AddOrReuseRecord(*made, database.GetEllipsoids(), database, key);
    case kDatum: {
      if ((code = builder.Datum(made)) != kDone) return code;
      const auto& record = *made;
      const std::type_info& type = typeid(record);
      // A datum without conversion is not added to the database. The first stored one is taken
      // whatever its names are, and strictNames has no say in it beyond the ellipsoid.
      if (type == typeid(tNoDatumConversionRecord)) {
        const tValueDynamicArray none = NoDatumRecordsOf(database);
        if (none.GetCount() == 0) return kNoDatum;  // nothing to take
        key = none[0]->GetKey();
        return kDone;
      }
      tValueDynamicArray candidates;
      // Names are compared only among datums of the same class, so a seven-parameter datum may
      // share a name with a stored Molodensky datum without a clash.
      if (type == typeid(tSevenParameterRecord) || type == typeid(tMolodenskyRecord) ||
          type == typeid(tMultipleRegressionRecord) || type == typeid(tDatumGridRecord))
        candidates = OnlyOfType(database.GetDatums(), type);
      else
        return kInvalid;
      return AddOrReuseRecord(*made, candidates, database, key);
    }
    case kGeoid: {
      double separation = kNull;
      if ((code = builder.Geoid(made, separation)) != kDone) return code;
      if (separation != kNull) {
        key = BuildSeparationToken(separation);
        return kDone;
      }
      // A block without a geoid is a success with an empty key, not an error. This test also
      // protects the dereference of made below.
      if (!made) {
        key = tString();
        return kDone;
      }
      return AddOrReuseRecord(*made, database.GetGeoids(), database, key);
    }
    case kZoneGroup:
      if ((code = builder.ZoneGroup(made)) != kDone) return code;
      return AddOrReuseRecord(*made, database.GetZoneGroups(), database, key);
    case kZone:
      if ((code = builder.Zone(made)) != kDone) return code;
      // Zone names have to be unique within their group only, so the same name in another group is
      // no clash. The cast holds because every class built in MakeZone is a zone.
      return AddOrReuseRecord(*made,
                              database.GetZonesOfGroup(static_cast<const tZoneRecord*>(made.get())->zoneGroup.record),
                              database, key);
    case kSite:
      if ((code = builder.Site(made)) != kDone) return code;
      return AddOrReuseRecord(*made, database.GetSites(), database, key);
    default:
      // An unknown kind loads the block, adds nothing and leaves key untouched, yet counts as
      // done.
      return kDone;
  }
}

// Looks up the result for a failure code and a kind. Code 5 (no geoid) with kind 4 reads row 4,
// column 4 and gives 0x8100002B.
int32_t ResultOf(int kind, int code) {
  constexpr int32_t kUnexpected = static_cast<int32_t>(0x8000FFFF);
  // By code 1-9, columns ellipsoid, datum, geoid, zone group, zone, site.
  static const uint32_t kTable[9][6] = {
      {0x8100001B, 0x8100001B, 0x8100001B, 0x8100001B, 0x8100001B, 0x8100001B},
      {0x8100001C, 0x8100001D, 0x8100001E, 0x81000020, 0x81000021, 0x81000022},
      {0, 0x81000023, 0, 0, 0x81000025, 0x81000026},
      {0, 0, 0, 0, 0x81000028, 0x81000029},
      {0, 0, 0, 0, 0x8100002B, 0x8100002C},
      {0, 0, 0, 0, 0x8100002D, 0x8100002D},
      {0, 0, 0, 0, 0, 0x8100002E},
      {0x8100002F, 0x81000030, 0x81000031, 0x81000033, 0x81000034, 0x81000035},
      {0x81000036, 0x81000037, 0x81000038, 0x8100003A, 0x8100003B, 0x8100003C},
  };
  if (code == kDone) return 0;
  // The bounds must be tested before the table is read. A 0 entry marks a pair that is not
  // expected, such as a missing zone for an ellipsoid, and is reported as kUnexpected so that it
  // cannot pass for success.
  if (code < 1 || code > 9 || kind < 0 || kind > 5 || kTable[code - 1][kind] == 0) return kUnexpected;
  return static_cast<int32_t>(kTable[code - 1][kind]);
}

// Translates five component errors into the clash values from the last row of kTable, so a clash
// reads the same wherever it was noticed. Zone groups have no entry, and other values, success
// included, pass through unchanged.
int32_t MapComponentAddError(int32_t hr) {
  // The switch works on the unsigned value because these labels do not fit into int32_t.
  switch (static_cast<uint32_t>(hr)) {
    case 0x81110016: return static_cast<int32_t>(0x8100003C);
    case 0x81110017: return static_cast<int32_t>(0x8100003B);
    case 0x81110018: return static_cast<int32_t>(0x81000037);
    case 0x81110019: return static_cast<int32_t>(0x81000038);
    case 0x8111001A: return static_cast<int32_t>(0x81000036);
    default: return hr;
  }
}

}  // namespace csib_records
