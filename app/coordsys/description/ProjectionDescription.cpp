/*
 * Converts between a flat description and a coordinate system record, and packs a description into
 * a fixed byte layout. Loading builds zone, datum and ellipsoid first, because a calibrated site's
 * origins are then shifted with a position computed from that partly built record; geoid and zone
 * text come last. The other direction runs from CProjectionEngine::Describe, under the engine's
 * lock: the localisation record is read first, the projection record second. Both directions share
 * one convention: a null first origin means that the adjustment is absent.
 */
#include "app/coordsys/description/ProjectionDescription.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "app/coordsys/engine/ProjectionEngine.h"
#include "app/coordsys/engine/ProjectionTransformer.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/shell/services/PrimeVerticalRadius.h"
#include "common/values/NullValue.h"
#include "outside/csdb/CsdbInterfaces.h"

using marvek::com::ComPtr;
using marvek::csdb::IDatabaseRecord;

namespace {

// Fallback figures for a WGS 84 datum. DescribeRecord stores them first and lets the ellipsoid
// read from the record replace each one that is set.
constexpr double kWgs84SemiMajorAxis = 6378137.0;
constexpr double kWgs84InverseFlattening = 298.2572229328697;

bool IsSet(double value) { return IsValidValue(value); }
double OrZero(double value) { return IsSet(value) ? value : 0.0; }

// DescribeRecord holds the inverse of this mapping, so the two must change together. The generic
// slots carry fixed meanings here: the first extra is the northern parallel and the second the
// southern, the first text is the north shift file and the second the east shift file.
CorvaneZoneValues ZoneValuesOf(const CSProProjectionRecord& d) {
  CorvaneZoneValues v;
  v.kind = d.zoneKind;
  v.centralLatitude = d.centralLatitude;
  v.centralLongitude = d.centralLongitude;
  v.heightAboveEllipsoid = d.heightAboveEllipsoid;
  v.falseNorthing = d.falseNorthing;
  v.falseEasting = d.falseEasting;
  v.heightAboveGeoid = d.heightAboveGeoid;
  v.scaleFactor = d.scaleFactor;
  v.firstExtra = d.northernParallel;
  v.secondExtra = d.southernParallel;
  v.originType = d.originType;
  v.azimuthType = d.azimuthType;
  v.rectified = d.rectified;
  v.systemType = d.systemType;
  v.firstText = d.northShiftGridFile;
  v.secondText = d.eastShiftGridFile;
  return v;
}

// Creates the datum and reports through `kind` which case was really used, since that can differ
// from d.datumKind: the name "WGS 1984" with a Molodensky kind yields kDatumWgs84. The caller
// needs this to decide about the ellipsoid. In the WGS 84 case the description's datum name and
// shifts are not passed on.
HRESULT BuildDatum(const CSProProjectionRecord& d, CCorvaneProjectionRecord& record, CCoordinateSystemSelect& database,
                   long& kind) {
  kind = d.datumName == u"WGS 1984" ? kDatumWgs84 : d.datumKind;
  switch (kind) {
    case kDatumMolodensky:
      return record.CreateMolodenskyDatum(d.datumName, d.translationX, d.translationY, d.translationZ, 1);
    case kDatumSevenParameter:
      // Rotations go before translations here, while GetSevenParameters in DescribeRecord hands
      // out translations first. All are plain numbers, so a swapped group would still compile.
      return record.CreateSevenParameterDatum(d.datumName, d.rotationX, d.rotationY, d.rotationZ, d.translationX,
                                              d.translationY, d.translationZ, d.datumScale, 1);
    case kDatumGrid: {
      // Working copies, because the description is const and the lookup writes the names it finds
      // into its arguments.
      CString latitudeFile = d.gridDatumLatitudeFile, longitudeFile = d.gridDatumLongitudeFile,
              heightFile = d.gridDatumHeightFile;
      LookUpDatumGridFiles(d.datumName, latitudeFile, longitudeFile, heightFile);
      // The height grid stays off; the height file is carried as named.
      return record.CreateGridDatum(d.datumName, latitudeFile, longitudeFile, false, heightFile);
    }
    case kDatumWgs84: return record.SetWgs84Datum(database);
    default: return E_FAIL;
  }
}

}  // namespace

HRESULT LoadProjectionFromDescription(const CSProProjectionRecord& d, CCorvaneProjectionRecord& record,
                                      CCoordinateSystemSelect& database) {
  // The calibrated site kind, 0x2001, does not contain bit 0x800 (0x2001 & 0x800 is 0), so it
  // needs its own test beside the zone bit.
  if (d.recordKind != kRecordKindCalibratedSite && (d.recordKind & 0x800) == 0) return E_FAIL;
  // These two zone kinds are refused before anything is built, so the record is still untouched.
  // DescribeRecord has no such test, so a description it produces with one of these kinds cannot
  // be loaded back.
  if (d.zoneKind == kZoneObliqueMercatorTwoPoints || d.zoneKind == kZoneGridProjection) return E_FAIL;
  const CString zoneName = d.zoneName.IsEmpty() ? CString(kLoadProjectionZoneName) : d.zoneName;
  const ZoneOrientation orientation{d.southAzimuth, d.northingsSouth, d.eastingsWest};
  HRESULT hr = record.CreateZone(d.zoneKind, zoneName, orientation, ZoneValuesOf(d));
  if (FAILED(hr)) return hr;
  long datumKind = 0;
  if (hr = BuildDatum(d, record, database, datumKind); FAILED(hr)) return hr;
  // With the WGS 84 datum the description's ellipsoid name and figures are ignored. The test uses
  // the kind BuildDatum chose, not d.datumKind.
  if (datumKind != kDatumWgs84)
    if (hr = record.CreateEllipsoid(d.ellipsoidName, d.semiMajorAxis, d.inverseFlattening); FAILED(hr)) return hr;
  // The ground shift works on locals, so the description keeps its origins as given. It has to run
  // after zone, datum and ellipsoid are in the record, because ApplyGroundShift copies the record
  // to compute the grid position of the project location. OrZero keeps an unset false origin from
  // entering the arithmetic as a null value.
  if (d.recordKind == kRecordKindCalibratedSite) {
    double horizontalNorth = d.horizontalOrigin1, horizontalEast = d.horizontalOrigin2;
    double verticalNorth = d.verticalOrigin1, verticalEast = d.verticalOrigin2;
    hr = ApplyGroundShift(horizontalNorth, horizontalEast, verticalNorth, verticalEast, d.projectLatitude,
                          d.projectLongitude, d.northOffset, d.eastOffset, OrZero(d.falseNorthing),
                          OrZero(d.falseEasting), d.groundScaleFactor, record);
    if (FAILED(hr)) return hr;
    // A null first origin means the site has no horizontal adjustment, which is how DescribeRecord
    // writes one that is not in force. The vertical adjustment below follows the same rule, so a
    // site may have either, both or neither.
    if (IsSet(d.horizontalOrigin1)) {
      hr = record.SetHorizontalAdjustment(horizontalNorth, horizontalEast, d.horizontalShift1, d.horizontalShift2,
                                          d.horizontalRotation, d.horizontalScale);
      if (FAILED(hr)) return hr;
    }
    if (IsSet(d.verticalOrigin1)) {
      hr = record.SetVerticalAdjustment(verticalNorth, verticalEast, d.verticalConstant, d.verticalSlope1,
                                        d.verticalSlope2);
      if (FAILED(hr)) return hr;
    }
    hr = record.SetGroundSetup(d.groundSetUp, d.projectLatitude, d.projectLongitude, d.projectHeight, d.northOffset,
                               d.eastOffset, d.groundScaleFactor);
    if (FAILED(hr)) return hr;
    if (hr = record.SetKeyNumber(static_cast<unsigned>(d.projectionKey)); FAILED(hr)) return hr;
  }
  if (!d.geoidName.IsEmpty())
    if (hr = record.CreateGridGeoid(d.geoidName, d.geoidFile); FAILED(hr)) return hr;
  if (!d.zoneText2.IsEmpty()) hr = record.SetZoneText(d.zoneText2);
  return hr;
}

// The origins are written only after the last step that can fail, so on an error the caller's four
// values are unchanged.
HRESULT ApplyGroundShift(double& horizontalNorth, double& horizontalEast, double& verticalNorth, double& verticalEast,
                         double locationLatitude, double locationLongitude, double northOffset, double eastOffset,
                         double falseNorthing, double falseEasting, double scale,
                         const CCorvaneProjectionRecord& source) {
  // The location starts at the false origin, which makes the scale term zero until a real position
  // is known. With one, take offset 100, false northing 5000, location north 2000 and scale
  // 1.0001: an origin at 3000 becomes 3000 + 100 - 3000 x 0.0001 = 3099.7.
  GroundShift shift{northOffset, eastOffset, falseNorthing, falseEasting, falseNorthing, falseEasting, scale};
  if (IsSet(locationLatitude) && IsSet(locationLongitude)) {
    // The position must be the plain grid one, so adjustments and ground set-up are cleared before
    // the transformer loads the record; otherwise they would already be part of the result. This
    // is done on a copy because the source has to keep them.
    CCorvaneProjectionRecord copy;
    if (HRESULT hr = source.CopyRecord(copy); FAILED(hr)) return hr;
    copy.ClearHorizontalAdjustment();
    copy.ClearVerticalAdjustment();
    copy.ClearGroundSetup();
    copy.RenameWithGroup(u"CsdConversion", u"GroundSetupRecord");
    CProjectionTransformer transformer;
    long status = 0;
    auto copyRecord = ComPtr<IDatabaseRecord>::Attach(copy.GetInterface());
    if (HRESULT hr = transformer.Load(copyRecord.Get(), status); FAILED(hr)) return hr;
    double north = 0, east = 0, z = 0;
    HRESULT result = S_OK;
    // The location is converted at height 0 and the resulting z is not used. A failed conversion
    // is reported as E_FAIL, whatever code it left in `result`.
    if (!transformer.Convert(kKindDatum, kKindGridNoGeoid, locationLatitude, locationLongitude, 0, north, east, z,
                             result))
      return E_FAIL;
    shift.locationNorth = north;
    shift.locationEast = east;
  } else {
    shift.scale = 1;  // without a location only the offsets move the origins
  }
  // The horizontal and vertical pairs are handled independently. A pair with only one coordinate
  // set is left as it is.
  if (IsSet(horizontalNorth) && IsSet(horizontalEast)) {
    horizontalNorth = shift.North(horizontalNorth);
    horizontalEast = shift.East(horizontalEast);
  }
  if (IsSet(verticalNorth) && IsSet(verticalEast)) {
    verticalNorth = shift.North(verticalNorth);
    verticalEast = shift.East(verticalEast);
  }
  return S_OK;
}

void LookUpDatumGridFiles(const CString& datumName, CString& latitudeFile, CString& longitudeFile,
                          CString& heightFile) {
  struct Row {
    std::u16string_view datum, latitude, longitude, height;
  };
  static constexpr Row kRows[] = {
      {u"NTF (GR3DF97A)", u"frnclat.dgf", u"frnclon.dgf", u"frnchgt.dgf"},
      {u"HD72 (Hungary)", u"hngrylat.dgf", u"hngrylon.dgf", {}},
      {u"NADCON (Puerto Rico/Virgin Is)", u"PrViLat.dgf", u"PrViLon.dgf", {}},
      {u"NADCON (Conus)", u"conuslat.dgf", u"conuslon.dgf", {}},
      {u"NADCON (Michigan)", u"conuslat.dgf", u"conuslon.dgf", {}},
      {u"NADCON (Alaska)", u"AkLat.dgf", u"AkLon.dgf", {}},
      {u"NADCON (Hawaii)", u"HawLat.dgf", u"HawLon.dgf", {}},
      {u"OSi-OSNI (Ireland)", u"osi-nila.dgf", u"osi-nilo.dgf", {}},
      {u"TDK34A", u"TD34ALAT.DGF", u"TD34ALON.DGF", {}},
      {u"TDK34B", u"TD34BLAT.DGF", u"TD34BLON.DGF", {}},
      {u"TDK34J", u"TD34JLAT.DGF", u"TD34JLON.DGF", {}},
      {u"TDK34S", u"TD34SLAT.DGF", u"TD34SLON.DGF", {}},
      {u"FD89", u"FD89LAT.DGF", u"FD89LON.DGF", {}},
  };
  // The latitude file alone decides whether the lookup runs. When it is empty and the datum is
  // known, a longitude file that was already set is replaced too.
  if (!latitudeFile.IsEmpty()) return;
  for (const Row& row : kRows) {
    if (datumName != row.datum) continue;
    latitudeFile = CString(row.latitude);
    longitudeFile = CString(row.longitude);
    // Rows without a height file leave the caller's height name alone: "HD72 (Hungary)" fills
    // latitude and longitude only, "NTF (GR3DF97A)" fills all three.
    if (!row.height.empty()) heightFile = CString(row.height);
    return;
  }
}

// Fields are filled as they are read, so a failure leaves the description partly written.
HRESULT DescribeRecord(const CCorvaneProjectionRecord& record, CSProProjectionRecord& d) {
  HRESULT hr = record.GetName(d.recordName);
  if (SUCCEEDED(hr)) hr = record.GetZoneGroupName(d.zoneGroupName);
  if (SUCCEEDED(hr)) hr = record.GetZoneName(d.zoneName);
  long code = 0, zoneKind = 0;
  if (SUCCEEDED(hr)) hr = record.GetTypeCode(code);
  if (SUCCEEDED(hr)) hr = record.GetZoneKind(zoneKind);
  if (FAILED(hr)) return hr;
  d.recordKind = static_cast<std::int16_t>(code);
  d.zoneKind = static_cast<std::int16_t>(zoneKind);
  CorvaneZoneValues v;
  if (hr = record.GetZoneParameters(v); FAILED(hr)) return hr;
  d.centralLatitude = v.centralLatitude;
  d.centralLongitude = v.centralLongitude;
  d.heightAboveEllipsoid = v.heightAboveEllipsoid;
  d.falseNorthing = v.falseNorthing;
  d.falseEasting = v.falseEasting;
  d.heightAboveGeoid = v.heightAboveGeoid;
  d.scaleFactor = v.scaleFactor;
  d.northernParallel = v.firstExtra;
  d.southernParallel = v.secondExtra;
  d.originType = static_cast<std::int16_t>(v.originType);
  d.azimuthType = static_cast<std::int16_t>(v.azimuthType);
  d.rectified = static_cast<std::int16_t>(v.rectified);
  d.systemType = static_cast<std::int16_t>(v.systemType);
  d.northShiftGridFile = v.firstText;
  d.eastShiftGridFile = v.secondText;
  ZoneOrientation orientation;
  if (hr = record.GetAzimuthSystem(orientation); FAILED(hr)) return hr;
  d.southAzimuth = orientation.southAzimuth;
  d.northingsSouth = orientation.northingsSouth;
  d.eastingsWest = orientation.eastingsWest;

  // For other type codes the site fields are not touched and keep what the caller put there;
  // Describe resets the whole description beforehand. The test uses the full `code`, not the copy
  // narrowed to 16 bits.
  if (code == kZoneBasedSiteCode) {
    CCorvaneProjectionRecord site(record);  // the origin readers may give up the handle they read through
    bool inForce = false;
    double h[6] = {kNullValue, kNullValue, kNullValue, kNullValue, kNullValue, kNullValue};
    if (hr = site.GetHorizontalAdjustment(inForce, h[0], h[1], h[2], h[3], h[4], h[5], false); FAILED(hr)) return hr;
    // Values read from an adjustment that is not in force are discarded. The nulls matter later,
    // because LoadProjectionFromDescription decides by the first origin whether to set the
    // adjustment.
    if (!inForce) std::fill(std::begin(h), std::end(h), kNullValue);
    d.horizontalOrigin1 = h[0];
    d.horizontalOrigin2 = h[1];
    d.horizontalShift1 = h[2];
    d.horizontalShift2 = h[3];
    d.horizontalRotation = h[4];
    d.horizontalScale = h[5];
    double z[5] = {kNullValue, kNullValue, kNullValue, kNullValue, kNullValue};
    if (hr = site.GetVerticalAdjustment(inForce, z[0], z[1], z[2], z[3], z[4], false); FAILED(hr)) return hr;
    if (!inForce) std::fill(std::begin(z), std::end(z), kNullValue);
    d.verticalOrigin1 = z[0];
    d.verticalOrigin2 = z[1];
    d.verticalConstant = z[2];
    d.verticalSlope1 = z[3];
    d.verticalSlope2 = z[4];
    bool originSet = false, groundFlag = false, hasGround = false;
    hr = record.GetGroundSetup(originSet, groundFlag, d.projectLatitude, d.projectLongitude, d.projectHeight,
                               d.northOffset, d.eastOffset, d.groundScaleFactor, hasGround);
    if (FAILED(hr)) return hr;
    d.groundSetUp = groundFlag;
  }

  long datumKind = 0;
  if (hr = record.GetDatumKind(datumKind); FAILED(hr)) return hr;
  d.datumKind = static_cast<std::int16_t>(datumKind);
  if (hr = record.GetDatumName(d.datumName); FAILED(hr)) return hr;
  switch (datumKind) {
    case kDatumMolodensky: hr = record.GetMolodenskyShifts(d.translationX, d.translationY, d.translationZ); break;
    case kDatumSevenParameter:
      hr = record.GetSevenParameters(d.translationX, d.translationY, d.translationZ, d.rotationX, d.rotationY,
                                     d.rotationZ, d.datumScale);
      break;
    case kDatumGrid: {
      unsigned mask = 0;
      hr = record.GetGridDatumFiles(d.gridDatumLatitudeFile, d.gridDatumLongitudeFile, d.gridDatumHeightFile, mask);
      break;
    }
    case kDatumWgs84:
      d.semiMajorAxis = kWgs84SemiMajorAxis;
      d.inverseFlattening = kWgs84InverseFlattening;
      break;
    default: return E_FAIL;
  }
  if (FAILED(hr)) return hr;
  if (hr = record.GetEllipsoidName(d.ellipsoidName); FAILED(hr)) return hr;
  double axis = kNullValue, flattening = kNullValue;
  if (hr = record.GetEllipsoid(axis, flattening); FAILED(hr)) return hr;
  // Only set values are taken over, so for a WGS 84 datum the constants stored above survive a
  // null axis or flattening.
  if (IsSet(axis)) d.semiMajorAxis = axis;
  if (IsSet(flattening)) d.inverseFlattening = flattening;
  // Clearing first matters when Describe has just run DescribeLocalisation, which may have put the
  // localisation's geoid into these same two fields. A projection record without a geoid must not
  // inherit it.
  d.geoidName.Empty();
  d.geoidFile.Empty();
  if (record.HasGeoid()) {
    if (hr = record.GetGeoidName(d.geoidName); FAILED(hr)) return hr;
    if (hr = record.GetGeoidFileName(d.geoidFile); FAILED(hr)) return hr;
  }
  return record.GetZoneText(d.zoneText2);
}

// Reads a site into the localisation fields, and its geoid into the fields shared with the
// projection. An empty record is a success, not an error: nulling the first element of each array
// is enough to mark both adjustments as absent, and the other elements are not written.
bool DescribeLocalisation(const CCorvaneProjectionRecord& record, CSProProjectionRecord& d) {
  if (record.IsEmpty()) {
    d.localisationName.Empty();
    d.localisationHorizontal[0] = kNullValue;
    d.localisationVertical[0] = kNullValue;
    return true;
  }
  record.GetName(d.localisationName);
  d.localisationKey = static_cast<std::int32_t>(record.GetKeyNumber());
  CorvaneZoneValues v;
  if (FAILED(record.GetZoneParameters(v))) return false;
  d.localisationLatitude = v.centralLatitude;
  d.localisationLongitude = v.centralLongitude;
  // Turns the zone's scale factor into the height at which that scale applies: a radius of
  // 6,380,000 and a factor of 1.0001 give 638, and a factor of 1 gives 0. The latitude goes
  // straight into std::sin, so it is in radians.
  d.localisationHeight = PrimeVerticalRadius(std::sin(v.centralLatitude)) * (v.scaleFactor - 1);
  if (record.HasGeoid()) {
    record.GetGeoidName(d.geoidName);
    record.GetGeoidFileName(d.geoidFile);
  }
  bool horizontal = false, vertical = false;
  // When either query fails the site is treated as having no adjustments. On both early returns
  // the two arrays keep their earlier contents, so they should hold nulls on entry, which Describe
  // leaves to its Reset call.
  if (FAILED(record.HasHorizontalAdjustment(horizontal)) || FAILED(record.HasVerticalAdjustment(vertical))) return true;
  if (!horizontal && !vertical) return true;
  CCorvaneProjectionRecord site(record);
  bool inForce = false;
  // The getters write straight into the description's arrays, six values for the horizontal
  // adjustment and five for the vertical. If one is not in force only its first element is nulled,
  // so the rest must not be read without checking that one.
  double* h = d.localisationHorizontal;
  if (FAILED(site.GetHorizontalAdjustment(inForce, h[0], h[1], h[2], h[3], h[4], h[5], false))) return false;
  if (!inForce) h[0] = kNullValue;
  double* z = d.localisationVertical;
  if (FAILED(site.GetVerticalAdjustment(inForce, z[0], z[1], z[2], z[3], z[4], false))) return false;
  if (!inForce) z[0] = kNullValue;
  return true;
}

bool FileExistsInFolder(const CString& folder, const CString& file) { return GridFileInFolder(folder, file); }

// Holds the lock throughout, since it reads both records and may release one. The localisation
// must come first: DescribeRecord then overwrites the shared geoid fields, so the localisation's
// geoid remains only when there is no projection record.
bool CProjectionEngine::Describe(CSProProjectionRecord& description) {
  ExclusiveLock lock(*this);
  description.Reset();
  description.activeSide = static_cast<std::int16_t>(GetActiveSide());
  description.heightMode = static_cast<std::int16_t>(GetHeightMode());
  if (DescribeLocalisation(m_localisationRecord, description)) {
    // A missing projection is a valid state: the description then carries just the side, the
    // height mode and the localisation.
    if (m_projectionRecord.IsEmpty()) return true;
    long code = 0;
    if (SUCCEEDED(m_projectionRecord.GetTypeCode(code)) && ((code & 0x800) != 0 || code == kZoneBasedSiteCode)) {
      description.descriptionValue = m_descriptionValue;
      description.projectionKey = static_cast<std::int32_t>(m_projectionRecord.GetKeyNumber());
      if (SUCCEEDED(DescribeRecord(m_projectionRecord, description))) return true;
    }
  }
  // A failed localisation, a type code that is unreadable or not accepted, and a failed
  // DescribeRecord all end here. The description may be partly filled by then, so callers must go
  // by the return value.
  SetError(kProjectionErrorRecordRead, E_FAIL);
  m_projectionRecord.Release();
  return false;
}

// ---- job set-up record --------------------------------------------------------------------------------

namespace {

// Stores values byte by byte, lowest byte first, so the layout does not depend on the byte order
// of the machine. It also avoids alignment trouble: the zone values start at offset 406, which is
// not a multiple of 8. Offsets are not range checked, so they must come from the setup_record
// constants.
class SetupWriter {
 public:
  explicit SetupWriter(JobSetupRecord& record) : m_record(record) {}

  // The cast to the unsigned type of the same width keeps the two's complement pattern: -2 becomes
  // 0xFFFE and is stored as FE FF.
  void Int16(std::size_t offset, std::int16_t value) { Bytes(offset, static_cast<std::uint16_t>(value), 2); }
  void Int32(std::size_t offset, std::int32_t value) { Bytes(offset, static_cast<std::uint32_t>(value), 4); }
  void Byte(std::size_t offset, bool value) { m_record[offset] = value ? 1 : 0; }
  void Double(std::size_t offset, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Bytes(offset, bits, 8);
  }
  void Doubles(std::size_t offset, std::initializer_list<double> values) {
    for (double value : values) {
      Double(offset, value);
      offset += 8;
    }
  }
  // The text cut to units - 1, then its terminating zero; the rest of the field as it was.
  void Text(std::size_t offset, const CString& text, std::size_t units) {
    const std::u16string_view view = text.view();
    // One unit is kept back for the zero, so `units` must be at least 1. A 40-unit name in a
    // 33-unit field keeps 32 units and has its zero at byte 64, the last unit of the 66-byte
    // field.
    const std::size_t length = std::min(view.size(), units - 1);
    for (std::size_t i = 0; i < length; ++i) Bytes(offset + 2 * i, view[i], 2);
    Bytes(offset + 2 * length, 0, 2);
  }

 private:
  void Bytes(std::size_t offset, std::uint64_t value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) m_record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  JobSetupRecord& m_record;
};

}  // namespace

// The order of values inside each group is part of the stored layout, and each group has to end
// where the next offset begins. The nine zone values at 406, for example, take 72 bytes and end at
// 478, where the enum values start.
void CopyDescriptionToSetupRecord(const CSProProjectionRecord& d, JobSetupRecord& record, CString& secondZoneText) {
  using namespace setup_record;
  SetupWriter w(record);
  w.Int16(kActiveSide, d.activeSide);
  w.Int16(kHeightMode, d.heightMode);
  w.Int16(kRecordKind, d.recordKind);
  w.Int16(kDescriptionValue, d.descriptionValue);
  w.Text(kZoneGroupName, d.zoneGroupName, kNameUnits);
  w.Text(kRecordName, d.recordName, kNameUnits);
  w.Text(kZoneName, d.zoneName, kNameUnits);
  w.Text(kDatumName, d.datumName, kNameUnits);
  w.Text(kEllipsoidName, d.ellipsoidName, kNameUnits);
  w.Text(kGeoidName, d.geoidName, kNameUnits);
  w.Int16(kZoneKind, d.zoneKind);
  w.Doubles(kZoneValues, {d.centralLatitude, d.centralLongitude, d.heightAboveEllipsoid, d.falseNorthing,
                          d.falseEasting, d.heightAboveGeoid, d.scaleFactor, d.northernParallel, d.southernParallel});
  w.Int16(kEnumValues, d.originType);
  w.Int16(kEnumValues + 2, d.azimuthType);
  w.Int16(kEnumValues + 4, d.rectified);
  w.Int16(kEnumValues + 6, d.systemType);
  w.Text(kNorthShiftGridFile, d.northShiftGridFile, kPathUnits);
  w.Text(kEastShiftGridFile, d.eastShiftGridFile, kPathUnits);
  w.Byte(kOrientation, d.southAzimuth);
  w.Byte(kOrientation + 1, d.northingsSouth);
  w.Byte(kOrientation + 2, d.eastingsWest);
  w.Byte(kGroundFlag, d.groundSetUp);
  // The scale factor comes before the two offsets here, unlike in SetGroundSetup and
  // GetGroundSetup, where it comes last.
  w.Doubles(kGroundValues, {d.projectLatitude, d.projectLongitude, d.projectHeight, d.groundScaleFactor,
                            d.northOffset, d.eastOffset});
  w.Int16(kDatumKind, d.datumKind);
  w.Doubles(kEllipsoid, {d.semiMajorAxis, d.inverseFlattening});
  w.Doubles(kDatumValues, {d.rotationX, d.rotationY, d.rotationZ, d.translationX, d.translationY, d.translationZ,
                           d.datumScale});
  w.Text(kGridDatumLatitudeFile, d.gridDatumLatitudeFile, kPathUnits);
  w.Text(kGridDatumLongitudeFile, d.gridDatumLongitudeFile, kPathUnits);
  w.Text(kGridDatumHeightFile, d.gridDatumHeightFile, kPathUnits);
  w.Int32(kProjectionKey, d.projectionKey);
  w.Doubles(kAdjustments, {d.horizontalOrigin1, d.horizontalOrigin2, d.horizontalShift1, d.horizontalShift2,
                           d.horizontalRotation, d.horizontalScale, d.verticalOrigin1, d.verticalOrigin2,
                           d.verticalConstant, d.verticalSlope1, d.verticalSlope2});
  w.Text(kGeoidFile, d.geoidFile, kPathUnits);
  w.Text(kLocalisationName, d.localisationName, kNameUnits);
  w.Int32(kLocalisationKey, d.localisationKey);
  // Three position values, six horizontal and five vertical make the 14 doubles that the
  // static_assert counts: 3906 + 112 = 4018, the record's size. Lengthening either array would
  // write past the end.
  std::size_t offset = kLocalisationValues;
  w.Doubles(offset, {d.localisationLatitude, d.localisationLongitude, d.localisationHeight});
  offset += 3 * 8;
  for (double value : d.localisationHorizontal) {
    w.Double(offset, value);
    offset += 8;
  }
  for (double value : d.localisationVertical) {
    w.Double(offset, value);
    offset += 8;
  }
  secondZoneText = d.zoneText2;
}
