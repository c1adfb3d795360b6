// Site parts of CCorvaneProjectionRecord: the horizontal and vertical adjustments, the ground
// set-up and the comparison of two coordinate systems.

#include <cmath>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/engine/ProjectionTransformer.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "app/coordsys/records/RecordCalls.h"

using marvek::com::ComPtr;
using marvek::com::ToVariantBool;
using namespace marvek::csdb;

namespace {

// Null here means a value that IsValidValue rejects, not zero; a translation of 0 is a proper
// value.
bool IsNull(double value) { return !IsValidValue(value); }

// The mirror of a zone whose grid counts south or west: the false origin of each mirrored axis.
struct Mirror {
  // Mirroring a coordinate reflects it about the false origin: with a false northing of 1000, 1200
  // becomes 800, and 800 becomes 1200 again. Since the same step undoes itself, the setters and
  // getters share these functions.
  bool north = false, east = false;
  double falseNorthing = 0, falseEasting = 0;
  double Northing(double n) const { return north ? 2 * falseNorthing - n : n; }
  double Easting(double e) const { return east ? 2 * falseEasting - e : e; }
  // Translations and slopes are differences along an axis, so the false origin drops out and only
  // their sign changes.
  double NorthSign() const { return north ? -1 : 1; }
  double EastSign() const { return east ? -1 : 1; }
};

// A record whose orientation cannot be read gets a mirror that changes nothing. The zone
// parameters are fetched only when an axis is mirrored, and a false origin without a valid value
// counts as 0.
Mirror MirrorOf(const CCorvaneProjectionRecord& record) {
  Mirror mirror;
  ZoneOrientation orientation;
  if (FAILED(record.GetAzimuthSystem(orientation))) return mirror;
  mirror.north = orientation.northingsSouth;
  mirror.east = orientation.eastingsWest;
  if (mirror.north || mirror.east) {
    CorvaneZoneValues values;
    record.GetZoneParameters(values);
    mirror.falseNorthing = IsValidValue(values.falseNorthing) ? values.falseNorthing : 0;
    mirror.falseEasting = IsValidValue(values.falseEasting) ? values.falseEasting : 0;
  }
  return mirror;
}

HRESULT SiteOf(IDatabaseRecord* record, ComPtr<IZoneBasedSiteRecord>& site) {
  return QueryInterfaceAs(record, site.Put());
}

}  // namespace

// Common frame for changes to the site part. A site is changed in place; a plain zone is first
// wrapped in a new site, which replaces m_record only once the write callback has succeeded. If
// creating the site or the callback fails, the wrapper still holds the zone. Any other record type
// gives E_FAIL.
template <class Write>
HRESULT CCorvaneProjectionRecord::WriteSitePart(bool groundSetup, Write&& write) {
  // The key number is taken before m_record can change, because a newly created site does not
  // bring the zone's description with it. It is written back at the end to whichever record is
  // then held: "SUG_42" on the zone becomes "SUG_42" on the site.
  const unsigned key = GetKeyNumber();
  long code = 0;
  if (HRESULT hr = GetTypeCode(code); FAILED(hr)) return hr;
  const bool zone = (code & 0x800) != 0;
  if (!zone && code != kZoneBasedSiteCode) return E_FAIL;
  ComPtr<IZoneBasedSiteRecord> site;
  HRESULT hr = S_OK;
  if (zone) {
    // For a ground set-up the new object is requested by the IGroundSetup interface, which the
    // callback in SetGroundSetup will query from it.
    hr = groundSetup ? marvek::coordsys::CreateDatabaseObject(u"ZoneBasedSiteRecord", IGroundSetup::iid,
                                                              site.PutVoid())
                     : marvek::coordsys::CreateDatabaseObject(u"ZoneBasedSiteRecord", site);
    if (SUCCEEDED(hr)) hr = site->put_Zone(m_record.Get());
    if (SUCCEEDED(hr)) hr = site->put_GeoidFollowsZone(VARIANT_TRUE);
  } else {
    hr = SiteOf(m_record.Get(), site);
  }
  if (SUCCEEDED(hr)) hr = write(site.Get());
  // An existing site with an ordinary adjustment needs no exchange, since the callback wrote to
  // the very object m_record holds.
  if (SUCCEEDED(hr) && (zone || groundSetup)) {
    ComPtr<IDatabaseRecord> record;
    hr = site.As(record);
    if (SUCCEEDED(hr)) m_record = record;
  }
  site.Reset();
  SetKeyNumber(key);
  return hr;
}

HRESULT CCorvaneProjectionRecord::HasHorizontalAdjustment(bool& inForce) const {
  inForce = false;
  // This check has to come before IsSite, which answers false for an empty wrapper and would turn
  // the error into a successful "no adjustment".
  if (!m_record) return E_FAIL;
  if (!IsSite()) return S_OK;
  ComPtr<IZoneBasedSiteRecord> site;
  if (HRESULT hr = SiteOf(m_record.Get(), site); FAILED(hr)) return hr;
  VARIANT_BOOL on = VARIANT_FALSE;
  HRESULT hr = site->get_HorizontalInForce(&on);
  inForce = SUCCEEDED(hr) && on != VARIANT_FALSE;
  return hr;
}

HRESULT CCorvaneProjectionRecord::HasVerticalAdjustment(bool& inForce) const {
  inForce = false;
  if (!m_record) return E_FAIL;
  if (!IsSite()) return S_OK;
  ComPtr<IZoneBasedSiteRecord> site;
  if (HRESULT hr = SiteOf(m_record.Get(), site); FAILED(hr)) return hr;
  VARIANT_BOOL on = VARIANT_FALSE;
  HRESULT hr = site->get_VerticalInForce(&on);
  inForce = SUCCEEDED(hr) && on != VARIANT_FALSE;
  return hr;
}

// Takes the origin and translation in the zone's own axis directions and stores them mirrored
// where the grid counts south or west. With a false northing of 1000 and northings to the south,
// an origin of 1200 is stored as 800 and a translation of 5 as -5. GetHorizontalAdjustment
// reverses this.
HRESULT CCorvaneProjectionRecord::SetHorizontalAdjustment(double originNorth, double originEast,
                                                          double translationNorth, double translationEast,
                                                          double rotation, double scale) {
  const Mirror mirror = MirrorOf(*this);
  return WriteSitePart(false, [&](IZoneBasedSiteRecord* site) -> HRESULT {
    for (double value : {originNorth, originEast, translationNorth, translationEast, rotation, scale})
      if (IsNull(value)) return site->put_HorizontalInForce(VARIANT_FALSE);
    if (HRESULT hr = site->put_HorizontalOriginNorth(mirror.Northing(originNorth)); FAILED(hr)) return hr;
    if (HRESULT hr = site->put_HorizontalOriginEast(mirror.Easting(originEast)); FAILED(hr)) return hr;
    if (HRESULT hr = site->put_TranslationNorth(mirror.NorthSign() * translationNorth); FAILED(hr)) return hr;
    if (HRESULT hr = site->put_TranslationEast(mirror.EastSign() * translationEast); FAILED(hr)) return hr;
    if (HRESULT hr = site->put_Rotation(rotation); FAILED(hr)) return hr;
    if (HRESULT hr = site->put_Scale(scale); FAILED(hr)) return hr;
    // The adjustment is put in force last, after all its numbers are in, so a failed write does
    // not switch on a half-written set.
    return site->put_HorizontalInForce(VARIANT_TRUE);
  });
}

// Works as the horizontal setter does, with mirrored origin and slopes. The constant is a height
// and has no direction on the grid, so it is stored unchanged.
HRESULT CCorvaneProjectionRecord::SetVerticalAdjustment(double originNorth, double originEast, double constant,
                                                        double slopeNorth, double slopeEast) {
  const Mirror mirror = MirrorOf(*this);
  return WriteSitePart(false, [&](IZoneBasedSiteRecord* site) -> HRESULT {
    for (double value : {originNorth, originEast, constant, slopeNorth, slopeEast})
      if (IsNull(value)) return site->put_VerticalInForce(VARIANT_FALSE);
    if (HRESULT hr = site->put_VerticalOriginNorth(mirror.Northing(originNorth)); FAILED(hr)) return hr;
    if (HRESULT hr = site->put_VerticalOriginEast(mirror.Easting(originEast)); FAILED(hr)) return hr;
    if (HRESULT hr = site->put_VerticalConstant(constant); FAILED(hr)) return hr;
    if (HRESULT hr = site->put_SlopeNorth(mirror.NorthSign() * slopeNorth); FAILED(hr)) return hr;
    if (HRESULT hr = site->put_SlopeEast(mirror.EastSign() * slopeEast); FAILED(hr)) return hr;
    return site->put_VerticalInForce(VARIANT_TRUE);
  });
}

// On a plain zone this also goes through WriteSitePart, so the record held afterwards is a site
// with the adjustment off.
HRESULT CCorvaneProjectionRecord::ClearHorizontalAdjustment() {
  return WriteSitePart(false, [](IZoneBasedSiteRecord* site) { return site->put_HorizontalInForce(VARIANT_FALSE); });
}

HRESULT CCorvaneProjectionRecord::ClearVerticalAdjustment() {
  return WriteSitePart(false, [](IZoneBasedSiteRecord* site) { return site->put_VerticalInForce(VARIANT_FALSE); });
}

// A record that is no site, or a site whose adjustment is off, gives S_OK with inForce false and
// leaves the numbers untouched. With raw set, the origin is returned after mirroring only;
// otherwise the effect of the ground set-up is taken out of it as well.
HRESULT CCorvaneProjectionRecord::GetHorizontalAdjustment(bool& inForce, double& originNorth, double& originEast,
                                                          double& translationNorth, double& translationEast,
                                                          double& rotation, double& scale, bool raw) {
  inForce = false;
  if (!m_record) return E_FAIL;
  const Mirror mirror = MirrorOf(*this);
  if (!IsSite()) return S_OK;
  ComPtr<IZoneBasedSiteRecord> site;
  if (HRESULT hr = SiteOf(m_record.Get(), site); FAILED(hr)) return hr;
  VARIANT_BOOL on = VARIANT_FALSE;
  if (HRESULT hr = site->get_HorizontalInForce(&on); FAILED(hr)) return hr;
  if (on == VARIANT_FALSE) return S_OK;
  inForce = true;
  // The parts are read into a local array so that mirroring is applied once, to the stored
  // numbers, when they are handed over.
  double v[6] = {originNorth, originEast, translationNorth, translationEast, rotation, scale};
  HRESULT hr = site->get_HorizontalOriginNorth(&v[0]);
  if (SUCCEEDED(hr)) hr = site->get_HorizontalOriginEast(&v[1]);
  if (SUCCEEDED(hr)) hr = site->get_TranslationNorth(&v[2]);
  if (SUCCEEDED(hr)) hr = site->get_TranslationEast(&v[3]);
  if (SUCCEEDED(hr)) hr = site->get_Rotation(&v[4]);
  if (SUCCEEDED(hr)) hr = site->get_Scale(&v[5]);
  originNorth = mirror.Northing(v[0]);
  originEast = mirror.Easting(v[1]);
  translationNorth = mirror.NorthSign() * v[2];
  translationEast = mirror.EastSign() * v[3];
  rotation = v[4];
  scale = v[5];
  if (FAILED(hr) || raw) return hr;
  site.Reset();
  return ConvertOriginFromGround(originNorth, originEast);
}

// Follows the same path as GetHorizontalAdjustment, including the meaning of raw. Only the origin
// goes through the ground conversion; constant and slopes are returned as stored, apart from the
// sign of a mirrored axis.
HRESULT CCorvaneProjectionRecord::GetVerticalAdjustment(bool& inForce, double& originNorth, double& originEast,
                                                        double& constant, double& slopeNorth, double& slopeEast,
                                                        bool raw) {
  inForce = false;
  if (!m_record) return E_FAIL;
  const Mirror mirror = MirrorOf(*this);
  if (!IsSite()) return S_OK;
  ComPtr<IZoneBasedSiteRecord> site;
  if (HRESULT hr = SiteOf(m_record.Get(), site); FAILED(hr)) return hr;
  VARIANT_BOOL on = VARIANT_FALSE;
  if (HRESULT hr = site->get_VerticalInForce(&on); FAILED(hr)) return hr;
  if (on == VARIANT_FALSE) return S_OK;
  inForce = true;
  double v[5] = {originNorth, originEast, constant, slopeNorth, slopeEast};
  HRESULT hr = site->get_VerticalOriginNorth(&v[0]);
  if (SUCCEEDED(hr)) hr = site->get_VerticalOriginEast(&v[1]);
  if (SUCCEEDED(hr)) hr = site->get_VerticalConstant(&v[2]);
  if (SUCCEEDED(hr)) hr = site->get_SlopeNorth(&v[3]);
  if (SUCCEEDED(hr)) hr = site->get_SlopeEast(&v[4]);
  originNorth = mirror.Northing(v[0]);
  originEast = mirror.Easting(v[1]);
  constant = v[2];
  slopeNorth = mirror.NorthSign() * v[3];
  slopeEast = mirror.EastSign() * v[4];
  if (FAILED(hr) || raw) return hr;
  site.Reset();
  return ConvertOriginFromGround(originNorth, originEast);
}

// Turns an origin given in ground coordinates into grid coordinates, in place. It needs the grid
// position of the ground origin, which it computes with a stripped copy of this record, and then
// removes the scale and offsets of the ground set-up.
HRESULT CCorvaneProjectionRecord::ConvertOriginFromGround(double& originNorth, double& originEast) {
  CCorvaneProjectionRecord copy;
  if (FAILED(CopyRecord(copy))) {
    m_record.Reset();
    return E_FAIL;
  }
  // Adjustments and ground set-up are cleared on the copy so that the conversion below yields
  // plain grid coordinates. CopyRecord gave the copy its own zone, so the new group set by the
  // rename does not reach this record's zone.
  copy.ClearHorizontalAdjustment();
  copy.ClearVerticalAdjustment();
  copy.ClearGroundSetup();
  copy.RenameWithGroup(u"CsdConversion", u"GroundSetupRecord");
  CorvaneZoneValues zone;
  copy.GetZoneParameters(zone);
  const double falseNorthing = IsValidValue(zone.falseNorthing) ? zone.falseNorthing : 0;
  const double falseEasting = IsValidValue(zone.falseEasting) ? zone.falseEasting : 0;
  bool originSet = false, groundFlag = false, hasGround = false;
  // These starting values matter: if the ground set-up cannot be read, offsets of 0 and a scale of
  // 1 leave the origin as it was.
  double latitude = kNullValue, longitude = kNullValue, height = kNullValue, northOffset = 0, eastOffset = 0,
         scale = 1;
  GetGroundSetup(originSet, groundFlag, latitude, longitude, height, northOffset, eastOffset, scale, hasGround);
  // Without a ground origin the false origin takes its place, which makes the scale term below
  // zero and leaves only the offsets.
  double groundNorth = falseNorthing, groundEast = falseEasting;
  HRESULT result = S_OK;
  if (hasGround && originSet) {
    CProjectionTransformer transformer;
    long status = 0;
    // GetInterface already added a reference, so it is taken over here without adding a second
    // one.
    auto copyRecord = ComPtr<IDatabaseRecord>::Attach(copy.GetInterface());
    if (FAILED(transformer.Load(copyRecord.Get(), status))) {
      m_record.Reset();
      return E_FAIL;
    }
    double z = 0;
    if (!transformer.Convert(kKindDatum, kKindGridNoGeoid, latitude, longitude, 0, groundNorth, groundEast, z, result))
      return E_FAIL;
  }
  // Example: with false northing 1000, ground origin at 5000, scale 1.0002, offset 100 and origin
  // 6000, the first term is -4000 * 0.0002 = -0.8 and the second 5900, giving 5899.2.
  originNorth = (falseNorthing - groundNorth) * (scale - 1) + (originNorth - northOffset);
  originEast = (falseEasting - groundEast) * (scale - 1) + (originEast - eastOffset);
  return result;
}

// Latitude and longitude must both be valid for a ground origin to be set; otherwise it is marked
// as not set, while offsets, flag and scale are still written.
HRESULT CCorvaneProjectionRecord::SetGroundSetup(bool groundFlag, double latitude, double longitude, double height,
                                                 double northOffset, double eastOffset, double scale) {
  return WriteSitePart(true, [&](IZoneBasedSiteRecord* site) -> HRESULT {
    ComPtr<IGroundSetup> ground;
    // Within this callback only a missing IGroundSetup interface is returned as a failure. A later
    // write that fails stops the ones after it, but the call still reports success.
    if (HRESULT hr = QueryInterfaceAs(site, ground.Put()); FAILED(hr)) return hr;
    HRESULT hr = S_OK;
    if (IsValidValue(latitude) && IsValidValue(longitude)) {
      hr = ground->put_GroundLatitude(latitude);
      if (SUCCEEDED(hr)) hr = ground->put_GroundLongitude(longitude);
      if (SUCCEEDED(hr)) hr = ground->put_GroundHeight(height);
      if (SUCCEEDED(hr)) hr = ground->put_GroundOriginSet(VARIANT_TRUE);
    } else {
      hr = ground->put_GroundOriginSet(VARIANT_FALSE);
    }
    if (SUCCEEDED(hr)) hr = ground->put_GroundNorthOffset(northOffset);
    if (SUCCEEDED(hr)) hr = ground->put_GroundEastOffset(eastOffset);
    if (SUCCEEDED(hr)) hr = ground->put_GroundFlag(ToVariantBool(groundFlag));
    if (SUCCEEDED(hr)) ground->put_GroundScale(scale);
    return S_OK;  // single writes are not reported
  });
}

HRESULT CCorvaneProjectionRecord::ClearGroundSetup() {
  // These are the values that GetGroundSetup takes for no ground set-up: null angles leave the
  // origin unset, the flag is off, the offsets are 0 and the scale is 1.
  return SetGroundSetup(false, kNullValue, kNullValue, kNullValue, 0, 0, 1.0);
}

// The returned result is that of the first read alone. Results of the other reads are not looked
// at, so callers should pass in usable starting values for offsets and scale, as
// ConvertOriginFromGround does.
HRESULT CCorvaneProjectionRecord::GetGroundSetup(bool& originSet, bool& groundFlag, double& latitude,
                                                 double& longitude, double& height, double& northOffset,
                                                 double& eastOffset, double& scale, bool& hasGround) const {
  hasGround = false;
  if (!m_record) return E_FAIL;
  ComPtr<IGroundSetup> ground;
  if (HRESULT hr = QueryInterfaceAs(m_record.Get(), ground.Put()); FAILED(hr)) return hr;
  VARIANT_BOOL set = VARIANT_FALSE, flag = VARIANT_FALSE;
  const HRESULT result = ground->get_GroundOriginSet(&set);
  originSet = SUCCEEDED(result) && set != VARIANT_FALSE;
  ground->get_GroundFlag(&flag);
  groundFlag = flag != VARIANT_FALSE;
  if (originSet) {
    ground->get_GroundLatitude(&latitude);
    ground->get_GroundLongitude(&longitude);
    ground->get_GroundHeight(&height);
  } else {
    // An unset origin is reported as null values, so that the caller cannot mistake old numbers
    // for a position.
    latitude = longitude = height = kNullValue;
  }
  ground->get_GroundNorthOffset(&northOffset);
  ground->get_GroundEastOffset(&eastOffset);
  ground->get_GroundScale(&scale);
  // One departure from the neutral values is enough. A scale of 1.0002 counts as a ground set-up,
  // while rounding noise below 1e-12 does not.
  hasGround = originSet || groundFlag || std::fabs(scale - 1) >= 1e-12 || std::fabs(northOffset) >= 1e-12 ||
              std::fabs(eastOffset) >= 1e-12;
  return result;
}

// ---- comparison ---------------------------------------------------------------------------------------

namespace {

// On an earth radius of about 6,378,000 m this angle is roughly 0.0003 m, close to the length
// tolerance.
constexpr double kAngleTolerance = 4.85e-11;  // radians (about 0.00001")
constexpr double kLengthTolerance = 0.0001;   // metres
constexpr double kScaleTolerance = 1e-8;

// A difference equal to the tolerance still matches, while a NaN on either side does not, because
// comparisons with NaN are false.
bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// The kinds must agree and the two masks must share at least one bit. After that the mask of b
// decides which fields are compared, so swapping the arguments can change the answer.
bool SameZoneValues(const CorvaneZoneValues& a, const CorvaneZoneValues& b) {
  if (a.kind != b.kind || (a.mask & b.mask) == 0) return false;
  struct Check {
    unsigned bit;
    double CorvaneZoneValues::*value;
    double tolerance;
  };
  using V = CorvaneZoneValues;
  // The table pairs each mask bit with its member and tolerance, so one loop serves all numeric
  // fields. A new numeric parameter needs a row here; flags, types and texts are compared exactly
  // below.
  const Check checks[] = {{kHasCentralLatitude, &V::centralLatitude, kAngleTolerance},
                          {kHasCentralLongitude, &V::centralLongitude, kAngleTolerance},
                          {kHasFirstExtra, &V::firstExtra, kAngleTolerance},
                          {kHasSecondExtra, &V::secondExtra, kAngleTolerance},
                          {kHasHeightAboveEllipsoid, &V::heightAboveEllipsoid, kLengthTolerance},
                          {kHasFalseNorthing, &V::falseNorthing, kLengthTolerance},
                          {kHasFalseEasting, &V::falseEasting, kLengthTolerance},
                          {kHasHeightAboveGeoid, &V::heightAboveGeoid, kLengthTolerance},
                          {kHasScaleFactor, &V::scaleFactor, kScaleTolerance}};
  for (const Check& check : checks)
    if ((b.mask & check.bit) && !Near(a.*check.value, b.*check.value, check.tolerance)) return false;
  if ((b.mask & kHasOriginType) && a.originType != b.originType) return false;
  if ((b.mask & kHasAzimuthType) && a.azimuthType != b.azimuthType) return false;
  if ((b.mask & kHasRectified) && a.rectified != b.rectified) return false;
  if ((b.mask & kHasSystemType) && a.systemType != b.systemType) return false;
  if ((b.mask & kHasFirstText) && a.firstText != b.firstText) return false;
  if ((b.mask & kHasSecondText) && a.secondText != b.secondText) return false;
  return true;
}

// A record without a geoid succeeds with an empty name, so two such records match each other and a
// failure means that the name could not be read.
HRESULT GeoidNameOf(const CCorvaneProjectionRecord& record, CString& name) {
  name.Empty();
  if (!record.HasGeoid()) return S_OK;
  return record.GetGeoidName(name);
}

}  // namespace

// Compares zone values, orientation, datum, ellipsoid and geoid, and stops at the first
// difference. Names of the records themselves play no part, nor do the site adjustments.
bool CCorvaneProjectionRecord::IsSameCoordinateSystem(IDatabaseRecord* a, const CCorvaneProjectionRecord& b) {
  const CCorvaneProjectionRecord recordA(a);
  CorvaneZoneValues valuesA, valuesB;
  // Zone values count only if both records deliver them; a failed read skips this comparison, and
  // the orientation below is handled the same way. From the datum on, a failed read means not the
  // same.
  if (SUCCEEDED(b.GetZoneParameters(valuesB)) && SUCCEEDED(recordA.GetZoneParameters(valuesA)) &&
      !SameZoneValues(valuesA, valuesB))
    return false;
  ZoneOrientation orientationA, orientationB;
  if (SUCCEEDED(recordA.GetAzimuthSystem(orientationA)) && SUCCEEDED(b.GetAzimuthSystem(orientationB)) &&
      (orientationA.southAzimuth != orientationB.southAzimuth ||
       orientationA.northingsSouth != orientationB.northingsSouth ||
       orientationA.eastingsWest != orientationB.eastingsWest))
    return false;
  long kindA = 0, kindB = 0;
  if (FAILED(recordA.GetDatumKind(kindA)) || FAILED(b.GetDatumKind(kindB))) return false;
  // Different datum kinds may go on only when one of them is WGS84, since a datum with all shifts
  // zero can describe the same system.
  if (kindA != kindB && kindA != kWgs84DatumCode && kindB != kWgs84DatumCode) return false;
  switch (kindB) {
    case kMolodenskyDatumCode: {
      // The values of a stay at zero when it is WGS84, so b must have shifts of nearly zero. A
      // shift of 0.00005 m passes and one of 0.5 m does not.
      double a3[3] = {0, 0, 0}, b3[3];
      if (FAILED(b.GetMolodenskyShifts(b3[0], b3[1], b3[2]))) return false;
      if (kindA == kindB && FAILED(recordA.GetMolodenskyShifts(a3[0], a3[1], a3[2]))) return false;
      for (int i = 0; i < 3; ++i)
        if (!Near(a3[i], b3[i], kLengthTolerance)) return false;
      break;
    }
    case kSevenParameterDatumCode: {
      double a7[7] = {0, 0, 0, 0, 0, 0, 0}, b7[7];
      if (FAILED(b.GetSevenParameters(b7[0], b7[1], b7[2], b7[3], b7[4], b7[5], b7[6]))) return false;
      if (kindA == kindB && FAILED(recordA.GetSevenParameters(a7[0], a7[1], a7[2], a7[3], a7[4], a7[5], a7[6])))
        return false;
      // Elements 0 to 2 are compared as lengths and 3 to 5 as angles; the last one has its own,
      // much tighter limit.
      for (int i = 0; i < 3; ++i)
        if (!Near(a7[i], b7[i], kLengthTolerance) || !Near(a7[i + 3], b7[i + 3], kAngleTolerance)) return false;
      if (!Near(a7[6], b7[6], 1e-10)) return false;
      break;
    }
    case kGridDatumCode: {
      CString nameA, nameB;
      // Grid datums are told apart by name alone, and here the case of the letters matters, unlike
      // in the geoid comparison at the end.
      if (FAILED(recordA.GetDatumName(nameA)) || FAILED(b.GetDatumName(nameB)) || nameA != nameB) return false;
      break;
    }
    // No shifts are compared for this kind; the ellipsoid check below still applies.
    case kWgs84DatumCode: break;
    default: return false;
  }
  double axisA = 0, flatteningA = 0, axisB = 0, flatteningB = 0;
  if (FAILED(recordA.GetEllipsoid(axisA, flatteningA)) || FAILED(b.GetEllipsoid(axisB, flatteningB))) return false;
  if (!Near(axisA, axisB, kLengthTolerance) || !Near(flatteningA, flatteningB, 1e-10)) return false;
  CString geoidA, geoidB;
  if (FAILED(GeoidNameOf(recordA, geoidA)) || FAILED(GeoidNameOf(b, geoidB))) return false;
  return geoidA.CompareNoCase(geoidB) == 0;
}
