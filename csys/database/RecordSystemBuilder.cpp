/*
 * Fills one geodetic parameter set from database records and has it written as a CSIB block. The
 * constructor does the filling: it sets the system key, then chooses by the main record's family
 * which Add methods run. These write into the shared `parameters`, and a later write can replace
 * or build on an earlier one, so their order matters. Zones and sites bring in datum, projection
 * and geoid data through the same helpers. GetCSIB and GetCSIBWithoutGeoid then build blocks from
 * the finished set, changing it only during the call and putting the old values back.
 */
#include "csys/database/RecordSystemBuilder.h"

#include <cmath>
#include <string>
#include <typeinfo>

#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneRecord.h"
#include "csys/geodetic/csib/CSIB.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/core/Ansi.h"

using marvek::com::ComPtr;

namespace {

// Stands for "no constant separation" and is compared exactly. A separation of 0.0 is therefore a
// given value, not a missing one.
constexpr double kNull = 1e308;

// Used for the file names and the resource directory, which the parameter set takes as narrow
// strings. The length comes from the string object, not from a search for a terminator.
tString Narrow(const tWString& text) {
  const std::string ansi = marvek::Utf16ToAnsi(std::u16string_view(text.GetString(), text.GetLength()));
  return tString(ansi.data(), static_cast<uint32_t>(ansi.size()));
}

// Each zone kind is one shared object, so kinds are told apart by address. A null zone, or one
// that is not a tProjectionZoneRecord, gives null and so equals no kind.
const ZoneKind* KindOf(const tKartlibDatabaseRecord* zone) {
  const auto* projection = dynamic_cast<const tProjectionZoneRecord*>(zone);
  return projection ? &projection->Kind() : nullptr;
}

bool IsLatLongZone(const tKartlibDatabaseRecord* zone) { return KindOf(zone) == &zone_kinds::kLatLong; }

// The zone's area as the location block: south, west, north, east.
template <class R>
void CopyArea(tGeodeticSystemParameters& p, const R& record) {
  // A record without an area leaves the four limits as they are instead of writing zeros over
  // them.
  if (!record.hasArea) return;
  p.SetSouthLatitude(record.southLatitude);
  p.SetWestLongitude(record.westLongitude);
  p.SetNorthLatitude(record.northLatitude);
  p.SetEastLongitude(record.eastLongitude);
}

}  // namespace

// For a zone or a datum the `geoid` and `separation` arguments are used as given; a site takes
// neither them nor `datum`, since it supplies its own.
tRecordSystemBuilder::tRecordSystemBuilder(const tKartlibDatabaseRecord* main, const tKartlibDatabaseRecord* datum,
                                           const tKartlibDatabaseRecord* geoid, double separation,
                                           const tWString& directory)
    : resourceDirectory(Narrow(directory)) {
  // With no main record, or one of another family, the set keeps its defaults and does not even
  // get a key.
  if (!main) return;
  const RecordFamily family = main->GetFamily();
  if (family != RecordFamily::kZone && family != RecordFamily::kSite && family != RecordFamily::kDatum &&
      family != RecordFamily::kGeoid)
    return;
  // The key is built from the arguments as passed, before a zone's own datum or geoid is put in
  // place of them below.
  parameters.SetSystemKey(BuildSystemKey(main, datum, geoid, separation));
  switch (family) {
    case RecordFamily::kDatum:
      AddDatumParameters(main);
      if (geoid || separation != kNull) AddGeoidParameters(geoid, separation);
      break;
    case RecordFamily::kGeoid:
      // A geoid alone names no datum, so null is passed to get the default ellipsoid axes and the
      // "no datum" method.
      AddDatumParameters(nullptr);
      // The main record itself is the geoid here. Passing kNull keeps the `separation` argument
      // from taking precedence over it.
      AddGeoidParameters(main, kNull);
      break;
    case RecordFamily::kZone: {
      // The zone's own datum wins; the `datum` argument only fills the gap when the zone has none.
      // The cast relies on the family check having established that this is a zone.
      const tKartlibDatabaseRecord* own = static_cast<const tZoneRecord*>(main)->datum.record;
      AddZoneParameters(main, own ? own : datum, geoid, separation);
      break;
    }
    default:
      // Only a site can get here, because the family check above let through just four families
      // and the other three have their own cases.
      AddSiteParameters(main);
      break;
  }
}

tRecordSystemBuilder::~tRecordSystemBuilder() = default;

// Expects `datum` to be settled by the caller already, while the choice between the given geoid
// and the zone's own is made in here.
void tRecordSystemBuilder::AddZoneParameters(const tKartlibDatabaseRecord* record, const tKartlibDatabaseRecord* datum,
                                             const tKartlibDatabaseRecord* geoid, double separation) {
  const auto* zone = static_cast<const tZoneRecord*>(record);
  const tKartlibDatabaseRecord* group = zone->zoneGroup.record;
  // Tested before the first write, so a zone without a group never leaves the set half filled.
  if (!group) return;
  parameters.SetZoneGroupName(group->name);
  parameters.SetZoneGroupExportName(group->exportName);
  parameters.SetZoneName(zone->name);
  parameters.SetZoneExportName(zone->exportName);
  AddDatumParameters(datum);
  AddProjectionParameters(zone);
  // Geoid and separation are replaced as a pair, and only when neither was given. With a null
  // geoid and a separation of 12.5, the zone's stored geoid is ignored and type 3 with 12.5 is
  // written.
  if (!geoid && separation == kNull) {
    geoid = zone->geoid.record;
    separation = zone->constantSeparation;
  }
  AddGeoidParameters(geoid, separation);
  parameters.SetAziParameters(zone->grid);
  CopyArea(parameters, *zone);
}

// Writes what all sites share first, then branches on the class: a direct calibration ends early,
// and the lat/long based sites go on to datum, geoid and projection.
void tRecordSystemBuilder::AddSiteParameters(const tKartlibDatabaseRecord* record) {
  const auto* site = static_cast<const tSiteRecord*>(record);
  parameters.SetSiteName(site->name);
  parameters.SetSiteExportName(site->exportName);
  // Provisional for a site based on a zone: the zone's grid replaces this one further down.
  parameters.SetAziParameters(site->grid);
  CopyArea(parameters, *site);
  const tKartlibDatabaseRecord* geoid = site->GetGeoid();
  const double separation = site->GetConstantSeparation();
  const bool hasGeoid = geoid || separation != kNull;
  // The exact class is compared, so a class derived from one of those tested with `kind` would not
  // match.
  const std::type_info& kind = typeid(*site);
  if (kind == typeid(tDirectSiteCalibrationRecord)) {
    const auto* direct = static_cast<const tDirectSiteCalibrationRecord*>(site);
    // The second argument tells the set how the transformation is used: 3 when the site has
    // neither geoid nor separation, 1 when it has one of them.
    if (!hasGeoid) {
      parameters.SetSiteTransformation(direct->transformation, 3);
    } else {
      // Must come before AddGeoidParameters. For a tSiteCalibrationGeoidRecord that method reads
      // the transformation back, changes some of its values and stores it again, so setting it
      // afterwards would wipe out the geoid's part.
      parameters.SetSiteTransformation(direct->transformation, 1);
      AddGeoidParameters(geoid, separation);
    }
    // A direct calibration gets no datum and no projection; its transformation takes their place.
    return;
  }
  const auto* latLong = dynamic_cast<const tLatLongSiteRecord*>(site);
  // A site of any other class ends with names, grid and area only.
  if (!latLong) return;
  // A site without a datum passes null on and so gets the default axes.
  AddDatumParameters(latLong->GetDatum());
  if (hasGeoid) AddGeoidParameters(geoid, separation);
  if (kind == typeid(tPlaneSiteRecord)) {
    const auto* plane = static_cast<const tPlaneSiteRecord*>(site);
    // The same kind number AddProjectionParameters writes for a kPlane zone, but with the values
    // taken from the site itself.
    parameters.SetZoneKind(13);
    parameters.SetOriginLatitude(plane->centralLatitude);
    parameters.SetCentralMeridian(plane->centralLongitude);
    parameters.SetOriginEllipsoidalHeight(plane->heightAboveEllipsoid);
    parameters.SetOriginElevation(plane->heightAboveGeoid);
    parameters.SetRotation(plane->rotation);
    parameters.SetFalseNorthing(plane->falseNorthing);
    parameters.SetFalseEasting(plane->falseEasting);
    parameters.SetScaleFactor(plane->scaleFactor);
  } else if (kind == typeid(tTMSiteRecord)) {
    const auto* tm = static_cast<const tTMSiteRecord*>(site);
    // The kind number of a transverse Mercator zone; origin, offsets and scale again come from the
    // site.
    parameters.SetZoneKind(20);
    parameters.SetOriginLatitude(tm->centralLatitude);
    parameters.SetCentralMeridian(tm->centralLongitude);
    parameters.SetFalseNorthing(tm->falseNorthing);
    parameters.SetFalseEasting(tm->falseEasting);
    parameters.SetScaleFactor(tm->scaleFactor);
  } else if (const auto* based = dynamic_cast<const tZoneBasedSiteRecord*>(site)) {
    const auto* zone = static_cast<const tZoneRecord*>(based->GetZone());
    // Without a zone the site keeps the names, grid, datum and geoid written so far, and gets no
    // projection or adjustment.
    if (!zone) return;
    // Unlike in AddZoneParameters, a missing group costs only the group names; the zone's other
    // values are still written.
    if (const tKartlibDatabaseRecord* group = zone->zoneGroup.record) {
      parameters.SetZoneGroupName(group->name);
      parameters.SetZoneGroupExportName(group->exportName);
    }
    parameters.SetZoneName(zone->name);
    parameters.SetZoneExportName(zone->exportName);
    // Replaces the site's own grid set at the top, so a block of a zone-based site follows the
    // zone's units and orientation.
    parameters.SetAziParameters(zone->grid);
    // A lat/long zone has no plane coordinates, so both the projection and the adjustment are left
    // out for it. The LLH adjustment below is still applied.
    if (!IsLatLongZone(zone)) {
      AddProjectionParameters(zone);
      parameters.SetSiteAdjustment(based->adjustment);
    }
    if (const LlhAdjustment* llh = based->GetLlhAdjustment()) {
      // The LLH adjustment is the site transformation's position and height sets alike.
      const double values[7] = {llh->translation.x, llh->translation.y, llh->translation.z, llh->rotation.x,
                                llh->rotation.y,    llh->rotation.z,    llh->scaleFactor};
      tSiteTransformationSets sets;
      for (int k = 0; k < 7; ++k) {
        sets.SetValue(k, values[k]);
        // Indexes 0 to 6 form the first set and 7 to 13 the second. The scale factor, at k = 6,
        // lands at 6 and 13.
        sets.SetValue(7 + k, values[k]);
      }
      parameters.SetSiteTransformationSets(sets);
    }
  }
}

// Null and "not a datum" differ: null writes the defaults, while a record of another class leaves
// the set untouched.
void tRecordSystemBuilder::AddDatumParameters(const tKartlibDatabaseRecord* record) {
  if (!record) {
    parameters.SetDatumMethod(tGeodeticSystemParameters::kNoDatum);
    // The WGS 84 semi-axes in metres, so that a set without a datum still has an ellipsoid to
    // compute on.
    parameters.SetSemiMajorAxis(6378137.0);
    parameters.SetSemiMinorAxis(6356752.3142);
    return;
  }
  const auto* datum = dynamic_cast<const tDatumConversionRecord*>(record);
  if (!datum) return;
  // When the reference is empty or is no ellipsoid, the ellipsoid names and axes stay as the set
  // had them; the datum names and method are still written.
  if (const auto* ellipsoid = dynamic_cast<const tEllipsoidRecord*>(datum->ellipsoid.record)) {
    parameters.SetEllipsoidName(ellipsoid->name);
    parameters.SetEllipsoidExportName(ellipsoid->exportName);
    parameters.SetSemiMajorAxis(ellipsoid->semiMajorAxis);
    parameters.SetSemiMinorAxis(EllipsoidSemiMinorAxis(*ellipsoid));
  }
  parameters.SetDatumName(datum->name);
  parameters.SetDatumExportName(datum->exportName);
  // Picks the method by exact class. A datum class without a branch below keeps its names but sets
  // no method.
  const std::type_info& kind = typeid(*datum);
  if (kind == typeid(tNoDatumConversionRecord)) {
    parameters.SetDatumMethod(tGeodeticSystemParameters::kNoDatum);
  } else if (kind == typeid(tMolodenskyRecord)) {
    // Stated towards the datum from WGS 84 unless the flag says otherwise: the library takes the
    // shift from the datum to WGS 84.
    const auto* m = static_cast<const tMolodenskyRecord*>(datum);
    // With the flag set, a stored x translation of 100 is written as -100; without it, 100 goes
    // through unchanged.
    const double sign = m->fromWgs84 ? -1.0 : 1.0;
    parameters.SetDatumMethod(tGeodeticSystemParameters::kMolodensky);
    parameters.SetDatumDX(sign * m->translation.x);
    parameters.SetDatumDY(sign * m->translation.y);
    parameters.SetDatumDZ(sign * m->translation.z);
  } else if (kind == typeid(tMultipleRegressionRecord)) {
    parameters.SetDatumMethod(tGeodeticSystemParameters::kMultipleRegression);
    parameters.SetRegressionFile(Narrow(static_cast<const tMultipleRegressionRecord*>(datum)->parametersFileName));
  } else if (kind == typeid(tDatumGridRecord)) {
    const auto* grid = static_cast<const tDatumGridRecord*>(datum);
    parameters.SetDatumMethod(tGeodeticSystemParameters::kGridPair);
    parameters.SetLatitudeGridFile(Narrow(grid->latitudeGridFileName));
    parameters.SetLongitudeGridFile(Narrow(grid->longitudeGridFileName));
  } else if (kind == typeid(tSevenParameterRecord)) {
    const auto* s = static_cast<const tSevenParameterRecord*>(datum);
    // The order is fixed by the Inverse call and the setters below: three translations, three
    // rotations, then the scale.
    double v[7] = {s->translation.x, s->translation.y, s->translation.z, s->rotation.x,
                   s->rotation.y,    s->rotation.z,    s->scale};
    // Changing signs, as for the three Molodensky shifts, would not invert this exactly, because
    // rotation and scale act on the translation too.
    if (s->fromWgs84) {
      // The component turns the transformation round; without it the values stay as stored.
      ComPtr<marvek::csdb::ISevenParameterInverse> inverse;
      // Left uninitialised until Inverse succeeds, which is why it is copied into `v` only behind
      // the whole chain of checks.
      double w[7];
      if (SUCCEEDED(CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.SevenParameterDatumRecord",
                                                marvek::csdb::ISevenParameterInverse::iid, inverse.PutVoid())) &&
          inverse &&
          SUCCEEDED(inverse->Inverse(v[0], v[1], v[2], v[3], v[4], v[5], v[6], &w[0], &w[1], &w[2], &w[3], &w[4],
                                     &w[5], &w[6])))
        for (int i = 0; i < 7; ++i) v[i] = w[i];
    }
    parameters.SetDatumMethod(tGeodeticSystemParameters::kSevenParameter);
    parameters.SetDatumDX(v[0]);
    parameters.SetDatumDY(v[1]);
    parameters.SetDatumDZ(v[2]);
    parameters.SetDatumRX(v[3]);
    parameters.SetDatumRY(v[4]);
    parameters.SetDatumRZ(v[5]);
    parameters.SetDatumScale(v[6]);
  }
}

// A separation takes precedence: when one is given, the geoid record is not looked at and no geoid
// name is written. With neither, nothing in the set changes.
void tRecordSystemBuilder::AddGeoidParameters(const tKartlibDatabaseRecord* geoid, double separation) {
  if (separation != kNull) {
    parameters.SetGeoidType(3);
    parameters.SetGeoidSeparation(separation);
    return;
  }
  if (!geoid) return;
  parameters.SetGeoidName(geoid->name);
  parameters.SetGeoidExportName(geoid->exportName);
  // Compared by address, so only the one shared "no geoid" record gives type 0. Its names have
  // been written by then, as for other geoids.
  if (geoid == NoGeoidRecord()) {
    parameters.SetGeoidType(0);
  } else if (const auto* grid = dynamic_cast<const tGeoidGridRecord*>(geoid)) {
    parameters.SetGeoidType(1);
    parameters.SetGeoidGridFile(Narrow(grid->gridFileName));
  } else if (const auto* plane = dynamic_cast<const tSiteCalibrationGeoidRecord*>(geoid)) {
    // Starts from the transformation already in the set, so whatever a direct site stored there
    // survives except origin, Z translation, X and Y rotation and scale. The code then becomes 2,
    // replacing the 1 set by AddSiteParameters.
    tSiteTransformationParameters t = parameters.GetSiteTransformation();
    t.SetOrigin(plane->origin);
    t.SetTranslationZ(plane->translationZ);
    t.SetRotationX(plane->rotationX);
    t.SetRotationY(plane->rotationY);
    t.SetScaleFactor(plane->scale);
    parameters.SetSiteTransformation(t, 2);
  }
}

// Translates the zone's kind into the library's kind number and copies the fields that kind needs.
// The order of the branches does not matter, since a zone has exactly one kind.
void tRecordSystemBuilder::AddProjectionParameters(const tKartlibDatabaseRecord* record) {
  const auto* zone = dynamic_cast<const tProjectionZoneRecord*>(record);
  // Leaves before the neutral values are written, so a lat/long zone does not disturb the set.
  if (!zone || &zone->Kind() == &zone_kinds::kLatLong) return;
  // Neutral values first, because several branches write few fields or none. Krovak keeps them
  // all, and Albers, which calls origin(false), keeps the scale of 1.0.
  parameters.SetOriginLatitude(0.0);
  parameters.SetCentralMeridian(0.0);
  parameters.SetFalseNorthing(0.0);
  parameters.SetFalseEasting(0.0);
  parameters.SetScaleFactor(1.0);
  const ZoneKind* kind = &zone->Kind();
  auto value = [zone](ZoneField field) { return zone->Value(field); };
  // Pass false for kinds whose scale is not taken from the zone, such as those with two standard
  // parallels.
  auto origin = [&](bool withScale) {
    parameters.SetOriginLatitude(value(ZoneField::kCentralLatitude));
    parameters.SetCentralMeridian(value(ZoneField::kCentralLongitude));
    parameters.SetFalseNorthing(value(ZoneField::kFalseNorthing));
    parameters.SetFalseEasting(value(ZoneField::kFalseEasting));
    if (withScale) parameters.SetScaleFactor(value(ZoneField::kScaleFactor));
  };
  // Parallel 1 is the northern one and parallel 2 the southern one.
  auto parallels = [&] {
    parameters.SetStandardParallel1(value(ZoneField::kNorthernParallel));
    parameters.SetStandardParallel2(value(ZoneField::kSouthernParallel));
  };
  using namespace zone_kinds;
  // Matters only to the two oblique Mercator kinds, where it selects the kind number and changes
  // none of the copied values.
  const bool rectified = zone->Integer(ZoneField::kRectified) != 0;
  if (kind == &kAlbers) {
    parameters.SetZoneKind(1);
    origin(false);
    parallels();
  } else if (kind == &kCassini) {
    parameters.SetZoneKind(2);
    origin(true);
  } else if (kind == &kKrovak) {
    parameters.SetZoneKind(3);
  } else if (kind == &kLambertOneParallel) {
    parameters.SetZoneKind(4);
    origin(true);
  } else if (kind == &kLambertTwoParallel) {
    parameters.SetZoneKind(5);
    origin(false);
    parallels();
  } else if (kind == &kMercator) {
    parameters.SetZoneKind(6);
    // The central latitude is not taken over for Mercator, so the origin latitude stays at the
    // neutral 0.0.
    parameters.SetCentralMeridian(value(ZoneField::kCentralLongitude));
    parameters.SetFalseNorthing(value(ZoneField::kFalseNorthing));
    parameters.SetFalseEasting(value(ZoneField::kFalseEasting));
    parameters.SetScaleFactor(value(ZoneField::kScaleFactor));
  } else if (kind == &kNZMapGrid) {
    parameters.SetZoneKind(7);
  } else if (kind == &kObliqueConformalCylindrical) {
    parameters.SetZoneKind(8);
    origin(true);
  } else if (kind == &kObliqueMercatorAngle) {
    const bool atCentre = zone->Integer(ZoneField::kAzimuthAtCentre) != 0;
    // Two flags select one of four numbers: azimuth at the centre gives 9, or 17 when rectified;
    // otherwise 10, or 18 when rectified.
    parameters.SetZoneKind(atCentre ? (rectified ? 17 : 9) : (rectified ? 18 : 10));
    origin(true);
    // The one stored azimuth goes to a different parameter depending on the flag, so this test has
    // to agree with the kind number chosen above.
    if (atCentre)
      parameters.SetCentralLineAzimuth(value(ZoneField::kAzimuth));
    else
      parameters.SetSphereAngle(value(ZoneField::kAzimuth));
    parameters.SetNaturalOrigin(zone->Integer(ZoneField::kOriginAtEquator) != 0 ? 1 : 0);
  } else if (kind == &kObliqueMercatorTwoPoints) {
    // Here the two points define the central line, so no azimuth is written.
    parameters.SetZoneKind(rectified ? 16 : 11);
    origin(true);
    parameters.SetLatitude1(value(ZoneField::kPointOneLatitude));
    parameters.SetLongitude1(value(ZoneField::kPointOneLongitude));
    parameters.SetLatitude2(value(ZoneField::kPointTwoLatitude));
    parameters.SetLongitude2(value(ZoneField::kPointTwoLongitude));
    parameters.SetNaturalOrigin(zone->Integer(ZoneField::kOriginAtEquator) != 0 ? 1 : 0);
  } else if (kind == &kObliqueStereographic) {
    parameters.SetZoneKind(12);
    origin(true);
  } else if (kind == &kPlane) {
    parameters.SetZoneKind(13);
    origin(true);
    parameters.SetOriginEllipsoidalHeight(value(ZoneField::kHeightAboveEllipsoid));
    parameters.SetOriginElevation(value(ZoneField::kHeightAboveGeoid));
    parameters.SetRotation(value(ZoneField::kRotation));
  } else if (kind == &kPolarStereographic) {
    parameters.SetZoneKind(14);
    origin(true);
  } else if (kind == &kRDStereographic) {
    parameters.SetZoneKind(15);
  } else if (kind == &kTransverseMercator) {
    parameters.SetZoneKind(20);
    origin(true);
  } else if (kind == &kUKNationalGrid) {
    parameters.SetZoneKind(21);
    // Only the two shift grid names come from the zone; origin, offsets and scale keep their
    // neutral values.
    parameters.SetNorthShiftGridFile(Narrow(zone->Text(ZoneField::kNorthShiftGridFile)));
    parameters.SetEastShiftGridFile(Narrow(zone->Text(ZoneField::kEastShiftGridFile)));
  } else if (kind == &kDenmark) {
    parameters.SetZoneKind(22);
    // The cast keeps only the low eight bits, so the system type has to lie within 0 to 255.
    parameters.SetRegion(static_cast<uint8_t>(zone->Integer(ZoneField::kSystemType)));
  } else if (kind == &kHungarian) {
    parameters.SetZoneKind(23);
  } else if (kind == &kDoubleStereographic) {
    parameters.SetZoneKind(24);
    origin(true);
  }
  // A grid projection keeps the defaults and no kind.
}

// The set is altered for the length of the build and then restored, so one builder must not serve
// two threads at once.
tCSIB* tRecordSystemBuilder::GetCSIB(const tAziParameters* override) {
  const tAziParameters saved = parameters.GetAziParameters();
  if (override) {
    // Starts from the saved grid so that everything except the two units and the orientation code
    // is carried over unchanged.
    tAziParameters changed = saved;
    changed.SetHorizontalUnits(override->GetHorizontalUnits());
    changed.SetVerticalUnits(override->GetVerticalUnits());
    changed.SetOrientationCode(override->GetOrientationCode());
    parameters.SetAziParameters(changed);
  }
  tCSIB* block = nullptr;
  if (!parameters.BuildCSIB(&block, resourceDirectory)) block = nullptr;
  // Runs after a failed build as well; otherwise the override would leak into later blocks and
  // into Parameters().
  if (override) parameters.SetAziParameters(saved);
  return block;
}

// Clears the geoid around a normal GetCSIB call. That call restores the grid settings itself, so
// only the three geoid values need putting back here.
tCSIB* tRecordSystemBuilder::GetCSIBWithoutGeoid(const tAziParameters* override) {
  // Copies, not references: they must outlive the clearing below to be restored afterwards.
  const int32_t type = parameters.GetGeoidType();
  const tString exportName = parameters.GetGeoidExportName();
  const tWString name = parameters.GetGeoidName();
  parameters.SetGeoidType(0);
  parameters.SetGeoidExportName(tString(""));
  parameters.SetGeoidName(tWString(u""));
  tCSIB* block = GetCSIB(override);
  parameters.SetGeoidType(type);
  parameters.SetGeoidExportName(exportName);
  parameters.SetGeoidName(name);
  return block;
}
