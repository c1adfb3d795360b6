/*
 * Turns a flat set of system values into a CSIB block. IsComplete is the gate: it decides from the
 * datum method, zone kind and geoid type which numbers must be set, and the block writers
 * afterwards copy values without looking for nulls. Each writer packs one part into a byte vector,
 * and those for datum, projection and geoid also return the library's type code, or -1 for an
 * unknown selector. BuildCSIB gathers pointers to these vectors and to the member strings in one
 * description, lets the library open a system from it, writes that system out and closes it.
 */
#include "csys/geodetic/csib/GeodeticSystemParameters.h"

#include <cstring>
#include <initializer_list>

#include "csys/geodetic/base/NullValue.h"
#include "csys/geodetic/csib/CSIB.h"
#include "csys/geodetic/csib/ParameterBlocks.h"
#include "csys/geodetic/lib/CsibBlock.h"
#include "csys/geodetic/lib/GeodeticLib.h"

namespace {

using Bytes = tGeodeticSystemParameterBlocks::Bytes;

// An exact comparison with the marker, so 0 counts as set, and so does NaN.
bool Set(double v) {
  return v != kGeodeticNull;
}

bool AllSet(std::initializer_list<double> values) {
  for (double v : values) {
    if (!Set(v)) return false;
  }
  return true;
}

// Appends the eight bytes in the machine's own order and without padding, so a double may start at
// any offset in a block.
void PutDouble(Bytes& block, double v) {
  uint8_t bytes[8];
  std::memcpy(bytes, &v, 8);
  block.insert(block.end(), bytes, bytes + 8);
}

// The + 1 takes in the terminating zero, which is what separates two names in one block: "ab" and
// "c" become the five bytes a, b, 0, c, 0.
void PutText(Bytes& block, const tString& text) {
  block.insert(block.end(), text.GetString(), text.GetString() + text.GetLength() + 1);
}

// The horizontal part is the identity: origin, rotation and translation 0, scale 1.
bool HasHorizontal(const tSiteAdjustmentParameters& a) {
  return !a.HasNoHorizontalAdjustment();
}

bool HasVertical(const tSiteAdjustmentParameters& a) {
  return !a.HasNoVerticalAdjustment();
}

// Projection type of each zone kind 1-24.
constexpr int16_t kProjectionTypes[25] = {0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 8, 8, 9, 10, 11, 12, 8, 8, 8, 13, 14, 15, 16, 17, 18};

// Display code of each length unit code 0-12.
constexpr uint8_t kUnitDisplayCodes[13] = {1, 2, 4, 5, 6, 7, 8, 3, 9, 10, 11, 12, 13};

}  // namespace

// Every double without an initializer in the class starts as null, since a 0 would pass IsComplete
// as a real value. The selectors differ: zone kind 0 and geoid type 0 mean none and are valid, but
// datum method 0 lies outside 1-5, so a fresh set is incomplete until a method is chosen.
tGeodeticSystemParameters::tGeodeticSystemParameters()
    : southLatitude_(kGeodeticNull),
      westLongitude_(kGeodeticNull),
      northLatitude_(kGeodeticNull),
      eastLongitude_(kGeodeticNull),
      semiMajorAxis_(kGeodeticNull),
      semiMinorAxis_(kGeodeticNull),
      originLatitude_(kGeodeticNull),
      centralMeridian_(kGeodeticNull),
      originEllipsoidalHeight_(kGeodeticNull),
      originElevation_(kGeodeticNull),
      falseNorthing_(kGeodeticNull),
      falseEasting_(kGeodeticNull),
      scaleFactor_(kGeodeticNull),
      standardParallel1_(kGeodeticNull),
      standardParallel2_(kGeodeticNull),
      centralLineAzimuth_(kGeodeticNull),
      sphereAngle_(kGeodeticNull),
      rotation_(kGeodeticNull),
      latitude1_(kGeodeticNull),
      longitude1_(kGeodeticNull),
      latitude2_(kGeodeticNull),
      longitude2_(kGeodeticNull),
      geoidSeparation_(kGeodeticNull) {
  for (double& v : datum_) v = kGeodeticNull;
}

void tGeodeticSystemParameters::SetSiteTransformation(const tSiteTransformationParameters& transformation,
                                                      int32_t use) {
  tPoint3D origin;
  transformation.GetOrigin(origin);
  // Only an origin with all three coordinates null is turned away. With use 1 or 3, a partly null
  // one is stored and then makes IsComplete fail under zone kind 19.
  if (origin == tPoint3D(kGeodeticNull, kGeodeticNull, kGeodeticNull)) return;
  siteTransformation_ = transformation;
  if (use == 1 || use == 3) {
    datumMethod_ = kNoDatum;
    zoneKind_ = kSiteTransformationZone;
  }
  // Not an else branch: use 3 must pass through both conditions. A use outside 1-3 stores the
  // transformation and leaves the selectors alone.
  if (use == 2 || use == 3) geoidType_ = 2;
}

bool tGeodeticSystemParameters::IsComplete() const {
  // The datum.
  if (datumMethod_ < kGridPair || datumMethod_ > kNoDatum) return false;
  // The no-datum method may leave the axes unset because BuildCSIB puts fixed ones in their place.
  if (datumMethod_ != kNoDatum && !AllSet({semiMajorAxis_, semiMinorAxis_})) return false;
  // This method uses just the three shifts, so rotations and scale may stay null; the
  // seven-parameter method below needs the whole array.
  if (datumMethod_ == kMolodensky && !AllSet({datum_[0], datum_[1], datum_[2]})) return false;
  if (datumMethod_ == kSevenParameter) {
    for (double v : datum_) {
      if (!Set(v)) return false;
    }
  }

  // The projection.
  if (zoneKind_ < 0 || zoneKind_ > kLastZoneKind) return false;
  if (zoneKind_ != 0) {
    bool ok = true;
    switch (zoneKind_) {
      // These kinds ask for no number at all. Projection still writes their five common values as
      // they stand, so 1e308 can appear in their blocks.
      case 3: case 7: case 15: case 21: case 23: case 24:
        break;
      case 1: case 5:
        ok = AllSet({originLatitude_, centralMeridian_, standardParallel1_, standardParallel2_, falseNorthing_,
                     falseEasting_});
        break;
      case 6:
        ok = AllSet({centralMeridian_, falseNorthing_, falseEasting_});
        break;
      // Kinds 9, 10 and 11 give the oblique line by azimuth, by sphere angle and by two points;
      // 17, 18 and 16 are their rectified counterparts and need the same values.
      case 9: case 17:
        ok = AllSet({originLatitude_, centralMeridian_, centralLineAzimuth_, falseNorthing_, falseEasting_});
        break;
      case 10: case 18:
        ok = AllSet({originLatitude_, centralMeridian_, sphereAngle_, falseNorthing_, falseEasting_});
        break;
      // Two points fix the line, so no central meridian is asked for, although Projection writes
      // that field too.
      case 11: case 16:
        ok = AllSet({originLatitude_, latitude1_, longitude1_, latitude2_, longitude2_, falseNorthing_, falseEasting_});
        break;
      case 13:
        ok = AllSet({originLatitude_, centralMeridian_, originEllipsoidalHeight_, originElevation_, rotation_,
                     falseNorthing_, falseEasting_});
        break;
      case kSiteTransformationZone: {
        const tSiteTransformationParameters& t = siteTransformation_;
        tPoint3D origin;
        t.GetOrigin(origin);
        ok = AllSet({origin.x, origin.y, origin.z, t.GetTranslationX(), t.GetTranslationY(), t.GetTranslationZ(),
                     t.GetRotationX(), t.GetRotationY(), t.GetRotationZ(), t.GetScaleFactor()});
        break;
      }
      // Kinds 2, 4, 8, 12, 14, 20 and 22 come here.
      default:
        ok = AllSet({originLatitude_, centralMeridian_, falseNorthing_, falseEasting_});
        break;
    }
    // Repeats the kinds of the first case above, and the two lists must agree: a kind added only
    // there would still be refused for a missing scale factor.
    const bool needsNothing = zoneKind_ == 3 || zoneKind_ == 7 || zoneKind_ == 15 || zoneKind_ == 21 ||
                              zoneKind_ == 23 || zoneKind_ == 24;
    // The two-parallel conics (1, 5) have no scale factor: a set read back from such a system
    // leaves it unset and must build again.
    const bool twoParallels = zoneKind_ == 1 || zoneKind_ == 5;
    // The scale factor is tested once here for all remaining kinds, which is why the case lists
    // leave it out. The site transformation has its own scale, checked in its case.
    if (!needsNothing && !twoParallels && zoneKind_ != kSiteTransformationZone && !Set(scaleFactor_)) ok = false;
    if (!ok) return false;
  }

  // The geoid.
  if (geoidType_ < 0 || geoidType_ > 3) return false;
  if (geoidType_ == 3 && !Set(geoidSeparation_)) return false;

  // The site adjustment needs a projection and every value of the parts it has.
  const tSiteAdjustmentParameters& a = siteAdjustment_;
  if (HasHorizontal(a) &&
      (zoneKind_ == 0 || !AllSet({a.GetHorizontalOriginNorth(), a.GetHorizontalOriginEast(), a.GetTranslationNorth(),
                                  a.GetTranslationEast(), a.GetRotation(), a.GetScaleFactor()}))) {
    return false;
  }
  if (HasVertical(a) &&
      (zoneKind_ == 0 || !AllSet({a.GetVerticalOriginNorth(), a.GetVerticalOriginEast(), a.GetConstantAdjustment(),
                                  a.GetSlopeNorth(), a.GetSlopeEast()}))) {
    return false;
  }
  return true;
}

// ---- blocks ------------------------------------------------------------------------------------

int16_t tGeodeticSystemParameterBlocks::Datum(const tGeodeticSystemParameters& p, Bytes& block) {
  // The library numbers datum methods differently: 1 becomes 4, 2 becomes 1, 3 becomes 2, 4
  // becomes 3, and 5 becomes 0 with an empty block. The returned code, not datumMethod_, belongs
  // in the description.
  block.clear();
  switch (p.datumMethod_) {
    case tGeodeticSystemParameters::kGridPair:
      PutText(block, p.latitudeGridFile_);
      PutText(block, p.longitudeGridFile_);
      return 4;
    case tGeodeticSystemParameters::kMolodensky:
      for (int k = 0; k < 3; ++k) PutDouble(block, p.datum_[k]);
      return 1;
    case tGeodeticSystemParameters::kMultipleRegression:
      PutText(block, p.regressionFile_);
      return 2;
    case tGeodeticSystemParameters::kSevenParameter:
      for (double v : p.datum_) PutDouble(block, v);
      return 3;
    case tGeodeticSystemParameters::kNoDatum:
      return 0;
    default:
      return -1;
  }
}

// Layout: five common doubles in bytes 0-39, ten zero bytes, then whatever the kind adds from byte
// 50. Kind 5, for example, adds one byte and two doubles, giving 67 bytes; kind 0 leaves the block
// empty.
int16_t tGeodeticSystemParameterBlocks::Projection(const tGeodeticSystemParameters& p, Bytes& block) {
  block.clear();
  const int32_t kind = p.zoneKind_;
  // The range test also protects the table lookup at the end.
  if (kind < 0 || kind > tGeodeticSystemParameters::kLastZoneKind) return -1;
  if (kind == 0) return 0;
  for (double v : {p.originLatitude_, p.centralMeridian_, p.falseNorthing_, p.falseEasting_, p.scaleFactor_}) {
    PutDouble(block, v);
  }
  block.resize(50, 0);  // bytes 40-49 belong to the block frame
  const uint8_t rectified = kind == 16 || kind == 17 || kind == 18 ? 1 : 0;
  // The sense is inverted: naturalOrigin_ 0 gives 1, and any other value, including the initial 1,
  // gives 0.
  const uint8_t atCentre = p.naturalOrigin_ == 0 ? 1 : 0;
  switch (kind) {
    case 1:
      PutDouble(block, p.standardParallel1_);
      PutDouble(block, p.standardParallel2_);
      break;
    // Kinds 4 and 5 share library type 4, so this first byte, 1 or 2, is what tells them apart.
    case 4:
      block.push_back(1);
      break;
    case 5:
      block.push_back(2);
      PutDouble(block, p.standardParallel1_);
      PutDouble(block, p.standardParallel2_);
      break;
    case 9: case 17:
      // The first of the three bytes says how the line is given: 0 azimuth, 1 sphere angle, 2 two
      // points. It is needed because all six oblique kinds return type 8.
      block.insert(block.end(), {0, rectified, atCentre});
      PutDouble(block, p.centralLineAzimuth_);
      break;
    case 10: case 18:
      block.insert(block.end(), {1, rectified, atCentre});
      PutDouble(block, p.sphereAngle_);
      break;
    case 11: case 16:
      block.insert(block.end(), {2, rectified, atCentre});
      for (double v : {p.latitude1_, p.longitude1_, p.latitude2_, p.longitude2_}) PutDouble(block, v);
      break;
    case 13:
      // The order is fixed by the block and is not the order in which IsComplete lists these
      // values.
      for (double v : {p.rotation_, p.originEllipsoidalHeight_, p.originElevation_}) PutDouble(block, v);
      break;
    case tGeodeticSystemParameters::kSiteTransformationZone: {
      const tSiteTransformationParameters& t = p.siteTransformation_;
      tPoint3D origin;
      t.GetOrigin(origin);
      // Ten doubles follow the frame, so the block has 130 bytes. The five common values before it
      // are not required for this kind and may be null.
      for (double v : {origin.x, origin.y, origin.z, t.GetTranslationX(), t.GetTranslationY(), t.GetTranslationZ(),
                       t.GetRotationX(), t.GetRotationY(), t.GetRotationZ(), t.GetScaleFactor()}) {
        PutDouble(block, v);
      }
      break;
    }
    case 21:
      PutText(block, p.northShiftGridFile_);
      PutText(block, p.eastShiftGridFile_);
      break;
    case 22:
      // The region is a single byte that IsComplete does not test; it starts as 1.
      block.push_back(p.region_);
      break;
    default:
      break;
  }
  // Several kinds can map to one type, for example 9, 10, 11, 16, 17 and 18 to 8, so the type
  // alone does not give the kind back.
  return kProjectionTypes[kind];
}

// Unlike the datum methods, geoid types keep their numbers on the way to the library.
int16_t tGeodeticSystemParameterBlocks::Geoid(const tGeodeticSystemParameters& p, Bytes& block) {
  block.clear();
  switch (p.geoidType_) {
    case 0:
      return 0;
    case 1:
      PutText(block, p.geoidGridFile_);
      return 1;
    case 2: {
      // Reads the same member as zone kind 19, so after use 3 one transformation feeds both
      // blocks. Here only seven values go in, 56 bytes, without the X and Y translations and the Z
      // rotation.
      const tSiteTransformationParameters& t = p.siteTransformation_;
      tPoint3D origin;
      t.GetOrigin(origin);
      for (double v : {origin.x, origin.y, origin.z, t.GetTranslationZ(), t.GetRotationX(), t.GetRotationY(),
                       t.GetScaleFactor()}) {
        PutDouble(block, v);
      }
      return 2;
    }
    case 3:
      PutDouble(block, p.geoidSeparation_);
      return 3;
    default:
      return -1;
  }
}

// Always gives six doubles, 48 bytes, even without an adjustment; BuildCSIB states separately
// whether the part exists. The description carries no size for this block, so count and order must
// not change on this side alone.
Bytes tGeodeticSystemParameterBlocks::Horizontal(const tGeodeticSystemParameters& p) {
  const tSiteAdjustmentParameters& a = p.siteAdjustment_;
  Bytes block;
  for (double v : {a.GetHorizontalOriginNorth(), a.GetHorizontalOriginEast(), a.GetTranslationNorth(),
                   a.GetTranslationEast(), a.GetRotation(), a.GetScaleFactor()}) {
    PutDouble(block, v);
  }
  return block;
}

// Five doubles, 40 bytes, likewise passed without a size.
Bytes tGeodeticSystemParameterBlocks::Vertical(const tGeodeticSystemParameters& p) {
  const tSiteAdjustmentParameters& a = p.siteAdjustment_;
  Bytes block;
  for (double v : {a.GetVerticalOriginNorth(), a.GetVerticalOriginEast(), a.GetConstantAdjustment(), a.GetSlopeNorth(),
                   a.GetSlopeEast()}) {
    PutDouble(block, v);
  }
  return block;
}

Bytes tGeodeticSystemParameterBlocks::SiteTransformation(const tGeodeticSystemParameters& p) {
  Bytes block;
  // The values go out in index order, so the numbering in tSiteTransformationSets is part of the
  // block's layout.
  for (int k = 0; k < tSiteTransformationSets::kValueCount; ++k) PutDouble(block, p.siteTransformationSets_.GetValue(k));
  return block;
}

void tGeodeticSystemParameterBlocks::Display(const tGeodeticSystemParameters& p, uint8_t (&display)[7]) {
  const tAziParameters& azi = p.aziParameters_;
  // Unit codes are translated, not copied: code 2 becomes 4 and code 7 becomes 3. A code outside
  // 0-12 becomes 1, the same as code 0.
  const auto unit = [](int32_t code) { return code >= 0 && code <= 12 ? kUnitDisplayCodes[code] : uint8_t{1}; };
  const int32_t direction = azi.GetDirectionCode();
  const int32_t orientation = azi.GetOrientationCode();
  display[0] = unit(azi.GetHorizontalUnits());
  display[1] = unit(azi.GetVerticalUnits());
  // Directions 2-4 pass through and everything else becomes 1, whereas the orientation below keeps
  // 1 and 2 and falls back to 3.
  display[2] = direction >= 2 && direction <= 4 ? static_cast<uint8_t>(direction) : 1;
  display[3] = azi.IsSouthPositive() ? 2 : 1;
  display[4] = azi.IsWestPositive() ? 2 : 1;
  display[5] = azi.IsSouthAzimuth() ? 2 : 1;
  display[6] = orientation == 1 || orientation == 2 ? static_cast<uint8_t>(orientation) : 3;
}

// ---- building the block ------------------------------------------------------------------------

int tGeodeticSystemParameters::BuildCSIB(tCSIB** out, const tString& resourceDirectory) const {
  if (out == nullptr || !IsComplete()) return 0;

  const char* directory = resourceDirectory.GetString();
  GeodeticLibInit();
  GeodeticLibSetGridSearchPath(&directory, 1);

  // Area limits: all four or none.
  const int limitsSet = Set(southLatitude_) + Set(westLongitude_) + Set(northLatitude_) + Set(eastLongitude_);
  // IsComplete does not look at the limits, so a partial set, say two of four, is refused here.
  if (limitsSet != 0 && limitsSet != 4) return 0;

  // The description holds bare pointers into these vectors and the member strings, so they must
  // stay alive and unchanged until GeodeticLibBuildSystem has returned.
  Bytes datum, projection, geoid;
  const int16_t datumType = tGeodeticSystemParameterBlocks::Datum(*this, datum);
  const int16_t projectionType = tGeodeticSystemParameterBlocks::Projection(*this, projection);
  const int16_t geoidType = tGeodeticSystemParameterBlocks::Geoid(*this, geoid);
  if (datumType < 0 || projectionType < 0 || geoidType < 0) return 0;
  const Bytes horizontal = tGeodeticSystemParameterBlocks::Horizontal(*this);
  const Bytes vertical = tGeodeticSystemParameterBlocks::Vertical(*this);
  const Bytes siteTransformation = tGeodeticSystemParameterBlocks::SiteTransformation(*this);

  static const char16_t kEmpty[1] = {0};
  CsibDescription d{};
  d.siteName = siteExportName_.GetString();
  d.siteTag = siteTag_.GetString();
  d.siteWideName = siteName_.GetString();
  d.zoneGroupName = zoneGroupExportName_.GetString();
  d.zoneGroupTag = systemKey_.GetString();
  d.zoneGroupWideName = zoneGroupName_.GetString();
  d.zoneName = zoneExportName_.GetString();
  d.zoneTag = zoneTag_.GetString();
  d.zoneWideName = zoneName_.GetString();
  // The size and write calls below pass the same 1, so the buffer is measured for the form that is
  // written.
  d.externalGrids = 1;
  // Without limits the four fields keep what d{} gave them; the 1e308 marker is not passed on.
  if (limitsSet == 4) {
    d.southLatitude = southLatitude_;
    d.westLongitude = westLongitude_;
    d.northLatitude = northLatitude_;
    d.eastLongitude = eastLongitude_;
  }
  d.ellipsoidName = ellipsoidExportName_.GetString();
  d.ellipsoidTag = ellipsoidTag_.GetString();
  d.ellipsoidWideName = ellipsoidName_.GetString();
  // Without a datum the system lies on WGS 84, whatever the semi-axes hold.
  d.semiMajorAxis = datumMethod_ == kNoDatum ? 6378137.0 : semiMajorAxis_;
  d.semiMinorAxis = datumMethod_ == kNoDatum ? 6356752.3142 : semiMinorAxis_;
  d.datumAuxName = "";
  d.datumAuxTag = datumAuxTag_.GetString();
  d.datumAuxWideName = kEmpty;
  d.datumName = datumExportName_.GetString();
  d.datumTag = datumTag_.GetString();
  d.datumWideName = datumName_.GetString();
  d.datumType = datumType;
  d.datumBlock = datum.data();
  d.datumBlockSize = datum.size();
  d.projectionName = "";
  d.projectionTag = projectionTag_.GetString();
  d.projectionWideName = kEmpty;
  d.projectionType = projectionType;
  d.projectionBlock = projection.data();
  d.projectionBlockSize = projection.size();
  d.geoidAuxName = "";
  d.geoidAuxTag = geoidAuxTag_.GetString();
  d.geoidAuxWideName = kEmpty;
  d.geoidName = geoidExportName_.GetString();
  d.geoidTag = geoidTag_.GetString();
  d.geoidWideName = geoidName_.GetString();
  d.geoidType = geoidType;
  d.geoidBlock = geoid.data();
  d.geoidBlockSize = geoid.size();
  d.hasHorizontalAdjustment = HasHorizontal(siteAdjustment_) ? 1 : 0;
  d.horizontalAdjustmentName = "";
  d.horizontalAdjustmentTag = "";
  d.horizontalAdjustmentWideName = kEmpty;
  d.horizontalAdjustmentBlock = horizontal.data();
  d.hasVerticalAdjustment = HasVertical(siteAdjustment_) ? 1 : 0;
  d.verticalAdjustmentName = "";
  d.verticalAdjustmentTag = "";
  d.verticalAdjustmentWideName = kEmpty;
  d.verticalAdjustmentBlock = vertical.data();
  d.hasSiteTransformation = siteTransformationSets_.IsUndefined() ? 0 : 1;
  d.siteTransformationName = "";
  d.siteTransformationTag = "";
  d.siteTransformationWideName = kEmpty;
  d.siteTransformationBlock = siteTransformation.data();
  tGeodeticSystemParameterBlocks::Display(*this, d.display);

  const int16_t system = GeodeticLibBuildSystem(&d);
  if (system < 0) return 0;
  Bytes block(GeodeticLibCSIBSize(system, 1));
  // An empty size is recorded as a failure instead of returning at once, because the system is
  // open and must still be closed.
  const int16_t written = block.empty() ? int16_t{-1} : GeodeticLibWriteCSIB(system, block.data(), 1);
  const int16_t closed = GeodeticLibCloseSystem(system);
  // Checked only after closing, so neither failure leaves the slot taken. The new object copies
  // the bytes, so the local vector may go; the caller owns that object.
  if (written != 0 || closed != 0) return 0;
  *out = new tCSIB(block.data(), static_cast<int>(block.size()));
  return 1;
}
