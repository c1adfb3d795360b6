/*
 * Loads a copy of a CSIB block into the geodetic library and translates the resulting system into
 * grid settings, a zone orientation and a parameter set. The constructor prepares the library,
 * loads the block and converts the display codes once; the parameter set is built afresh on each
 * request from the library's getters, addressed by slot number. The Has queries guard the optional
 * sections and answer false when nothing was loaded, so a failed load shows as default settings
 * and an empty set. A system with a part the set has no form for also gives an empty set, not a
 * half-filled one.
 */
#include "csys/geodetic/csib/LoadedGeodeticSystem.h"

#include <cstring>

#include "csys/geodetic/base/NullValue.h"
#include "csys/geodetic/csib/GeodeticSystemParameters.h"
#include "csys/geodetic/lib/Adjustments.h"
#include "csys/geodetic/lib/GeodeticLib.h"

namespace {

// Length unit code of each display code 1-13.
constexpr int32_t kDisplayUnitCodes[14] = {-1, 0, 1, 7, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12};

// A parameter the library has no address for becomes kGeodeticNull, so it reaches the setters as a
// null value and not as a zero that would look like data.
double DoubleAt(void* address) {
  return address == nullptr ? kGeodeticNull : *static_cast<const double*>(address);
}

// -1 lies outside 0-255, so an absent byte cannot be mistaken for a stored one; the switches in
// ReadParameters rely on this to reach their refusing branches.
int ByteAt(void* address) {
  return address == nullptr ? -1 : *static_cast<const uint8_t*>(address);
}

tString TextAt(void* address) {
  return tString(static_cast<const char*>(address));
}

}  // namespace

// The order matters: the library must be initialised and know the grid directory before Load,
// because a block that keeps its grids by name has the files opened while it is read.
// ReadDisplaySettings comes last since it needs the slot that Load obtains. The result of Load is
// not needed here, as IsLoaded carries it from then on.
tLoadedGeodeticSystem::tLoadedGeodeticSystem(const tCSIB& block, const tString& resourceDirectory)
    : tCSIB(block), resourceDirectory_(resourceDirectory) {
  // The numeric environment needs nothing here: SSE2 doubles round to 53 bits and raise no traps.
  GeodeticLibInit();
  // The pointer is taken from the member, not from the constructor's argument, and the library
  // gets the address of this one pointer as an array of length 1.
  const char* directory = resourceDirectory_.GetString();
  GeodeticLibSetGridSearchPath(&directory, 1);
  Load();
  ReadDisplaySettings();
}

// Type 0 stands for a system without projection, so only positive types count. IsLoaded is tested
// first, which keeps the slot number of an unloaded object away from the library; the other Has
// queries follow the same pattern.
bool tLoadedGeodeticSystem::HasProjection() const {
  return IsLoaded() && GeodeticLibGetProjectionType(GetSlot()) > 0;
}

bool tLoadedGeodeticSystem::HasGeoid() const {
  return IsLoaded() && GeodeticLibGetGeoidType(GetSlot()) > 0;
}

bool tLoadedGeodeticSystem::HasHorizontalAdjustment() const {
  return IsLoaded() && GeodeticLibHasHorizontalAdjustment(GetSlot());
}

bool tLoadedGeodeticSystem::HasVerticalAdjustment() const {
  return IsLoaded() && GeodeticLibHasVerticalAdjustment(GetSlot());
}

bool tLoadedGeodeticSystem::HasSiteTransformation() const {
  return IsLoaded() && GeodeticLibHasSiteTransformation(GetSlot());
}

// Converts the library's display codes into the two members. Unit, direction and orientation codes
// outside their range are skipped, which leaves the default of aziParameters_ in place; the axis
// and azimuth codes always set a value, because there anything other than 2 counts as the usual
// case.
void tLoadedGeodeticSystem::ReadDisplaySettings() {
  if (!IsLoaded()) return;
  const int16_t system = GetSlot();
  // Codes are 1-based and entry 0 of the table is only a filler. For example, code 3 gives 7 and
  // code 13 gives 12, while 0 or 14 gives -1 and the setter is not called.
  const auto unit = [](int code) { return code >= 1 && code <= 13 ? kDisplayUnitCodes[code] : -1; };
  if (unit(GeodeticLibGetHorizontalUnit(system)) >= 0) aziParameters_.SetHorizontalUnits(unit(GeodeticLibGetHorizontalUnit(system)));
  if (unit(GeodeticLibGetVerticalUnit(system)) >= 0) aziParameters_.SetVerticalUnits(unit(GeodeticLibGetVerticalUnit(system)));
  const int direction = GeodeticLibGetDirectionCode(system);
  if (direction >= 1 && direction <= 4) aziParameters_.SetDirectionCode(direction);
  // Code 2 reverses an axis. The two flags go separately into aziParameters_ and together, as one
  // quadrant, into zoneOrientation_: north-south code 2 with east-west code 1 gives kSouthEast.
  const bool south = GeodeticLibGetNorthSouthAxis(system) == 2;
  const bool west = GeodeticLibGetEastWestAxis(system) == 2;
  aziParameters_.SetSouthPositive(south);
  aziParameters_.SetWestPositive(west);
  zoneOrientation_.SetDirection(south ? (west ? tZoneOrientation::kSouthWest : tZoneOrientation::kSouthEast)
                                      : (west ? tZoneOrientation::kNorthWest : tZoneOrientation::kNorthEast));
  const bool southAzimuth = GeodeticLibGetAzimuthReference(system) == 2;
  aziParameters_.SetSouthAzimuth(southAzimuth);
  zoneOrientation_.SetSystem(southAzimuth ? tZoneOrientation::kSouthAzimuth : tZoneOrientation::kNorthAzimuth);
  const int orientation = GeodeticLibGetOrientationCode(system);
  if (orientation >= 1 && orientation <= 3) aziParameters_.SetOrientationCode(orientation);
  // Parameters 2 and 3 are the false northing and easting for the head of a projection, the same
  // numbers that ReadParameters uses. Without a projection the orientation keeps its own defaults.
  if (HasProjection()) {
    zoneOrientation_.SetFalseNorthing(DoubleAt(GeodeticLibGetProjectionParameter(system, 2)));
    zoneOrientation_.SetFalseEasting(DoubleAt(GeodeticLibGetProjectionParameter(system, 3)));
  }
}

tGeodeticSystemParameters tLoadedGeodeticSystem::GetParameters() const { return ReadParameters(false); }

tGeodeticSystemParameters tLoadedGeodeticSystem::GetParametersWithSiteTransformation() const {
  return ReadParameters(true);
}

// Fills p section by section and gives up with an empty set at the first section it cannot
// express. The projection has to be read before the geoid, because a type 2 geoid may extend the
// site transformation that a type 13 projection has just stored.
tGeodeticSystemParameters tLoadedGeodeticSystem::ReadParameters(bool withSiteTransformation) const {
  tGeodeticSystemParameters p;
  // Kept apart from p because p is already partly filled when a refusal is found further down.
  const tGeodeticSystemParameters empty;
  if (!IsLoaded()) return p;
  const int16_t s = GetSlot();

  // Names and area limits.
  p.SetZoneGroupExportName(GeodeticLibGetZoneGroupName(s));
  p.SetSystemKey(GeodeticLibGetZoneGroupTag(s));
  p.SetZoneGroupName(GeodeticLibGetZoneGroupWideName(s));
  p.SetZoneExportName(GeodeticLibGetZoneName(s));
  p.SetZoneTag(GeodeticLibGetZoneTag(s));
  p.SetZoneName(GeodeticLibGetZoneWideName(s));
  p.SetSiteExportName(GeodeticLibGetSiteName(s));
  p.SetSiteTag(GeodeticLibGetSiteTag(s));
  p.SetSiteName(GeodeticLibGetSiteWideName(s));
  // Four zeros mean that no area is given, and p then keeps its default limits. One limit other
  // than zero is enough to set all four, so an area that starts at latitude 0 is still taken
  // whole.
  double south = 0, west = 0, north = 0, east = 0;
  GeodeticLibGetAreaLimits(s, &south, &west, &north, &east);
  if (south != 0 || west != 0 || north != 0 || east != 0) {
    p.SetSouthLatitude(south);
    p.SetWestLongitude(west);
    p.SetNorthLatitude(north);
    p.SetEastLongitude(east);
  }

  // Datum and ellipsoid.
  p.SetDatumAuxTag(GeodeticLibGetDatumAuxTag(s));
  p.SetDatumExportName(GeodeticLibGetDatumName(s));
  p.SetDatumTag(GeodeticLibGetDatumTag(s));
  p.SetDatumName(GeodeticLibGetDatumWideName(s));
  p.SetEllipsoidExportName(GeodeticLibGetEllipsoidName(s));
  p.SetEllipsoidTag(GeodeticLibGetEllipsoidTag(s));
  p.SetEllipsoidName(GeodeticLibGetEllipsoidWideName(s));
  p.SetSemiMajorAxis(GeodeticLibGetSemiMajorAxis(s));
  p.SetSemiMinorAxis(GeodeticLibGetSemiMinorAxis(s));
  // Numeric datum parameters go through this helper; the file names of types 2 and 4 sit at
  // parameter numbers of their own and are read as text.
  const auto datum = [s](int16_t n) { return DoubleAt(GeodeticLibGetDatumParameter(s, n)); };
  switch (GeodeticLibGetDatumType(s)) {
    case 0:
      p.SetDatumMethod(tGeodeticSystemParameters::kNoDatum);
      break;
    case 1:
      p.SetDatumMethod(tGeodeticSystemParameters::kMolodensky);
      p.SetDatumDX(datum(0));
      p.SetDatumDY(datum(1));
      p.SetDatumDZ(datum(2));
      break;
    case 2:
      p.SetDatumMethod(tGeodeticSystemParameters::kMultipleRegression);
      p.SetRegressionFile(TextAt(GeodeticLibGetDatumParameter(s, 16)));
      break;
    // The seven numbers are the three shifts, the three rotations and the scale, in that order;
    // the first three have the same places as in type 1.
    case 3:
      p.SetDatumMethod(tGeodeticSystemParameters::kSevenParameter);
      p.SetDatumDX(datum(0));
      p.SetDatumDY(datum(1));
      p.SetDatumDZ(datum(2));
      p.SetDatumRX(datum(3));
      p.SetDatumRY(datum(4));
      p.SetDatumRZ(datum(5));
      p.SetDatumScale(datum(6));
      break;
    case 4:
      p.SetDatumMethod(tGeodeticSystemParameters::kGridPair);
      p.SetLatitudeGridFile(TextAt(GeodeticLibGetDatumParameter(s, 1)));
      p.SetLongitudeGridFile(TextAt(GeodeticLibGetDatumParameter(s, 2)));
      break;
    default:
      return empty;
  }

  // Projection.
  const int16_t projectionType = GeodeticLibGetProjectionType(s);
  if (HasProjection()) {
    p.SetProjectionTag(GeodeticLibGetProjectionTag(s));
    const auto parameter = [s](int16_t n) { return DoubleAt(GeodeticLibGetProjectionParameter(s, n)); };
    // Reads the values that the kinds share. The scale is optional because parameter 4 is not a
    // scale everywhere: type 1 has its first standard parallel there, and type 4 uses it only in
    // its one-parallel form.
    const auto head = [&p, &parameter](bool withScale) {
      p.SetOriginLatitude(parameter(0));
      p.SetCentralMeridian(parameter(1));
      p.SetFalseNorthing(parameter(2));
      p.SetFalseEasting(parameter(3));
      if (withScale) p.SetScaleFactor(parameter(4));
    };
    switch (projectionType) {
      case 1:
        p.SetZoneKind(1);
        head(false);
        p.SetStandardParallel1(parameter(4));
        p.SetStandardParallel2(parameter(5));
        break;
      // One library type covers two zone kinds. Byte 5 equal to 1 selects kind 4, which has a
      // scale factor; any other value selects kind 5, which has two standard parallels and no
      // scale factor set.
      case 4:
        head(false);
        if (ByteAt(GeodeticLibGetProjectionParameter(s, 5)) == 1) {
          p.SetZoneKind(4);
          p.SetScaleFactor(parameter(4));
        } else {
          p.SetZoneKind(5);
          p.SetStandardParallel1(parameter(6));
          p.SetStandardParallel2(parameter(7));
        }
        break;
      // Spelled out instead of calling head, because this kind takes no origin latitude and p
      // keeps its default for it.
      case 5:
        p.SetZoneKind(6);
        p.SetCentralMeridian(parameter(1));
        p.SetFalseNorthing(parameter(2));
        p.SetFalseEasting(parameter(3));
        p.SetScaleFactor(parameter(4));
        break;
      // Three bytes steer this type: 5 says how the central line is given, 6 whether the rectified
      // variant applies, and 7 where the origin lies. With byte 5 = 2 and byte 6 = 1 the result is
      // kind 16, with the two points taken from parameters 9-12; with byte 6 = 0 it is kind 11.
      case 8: {
        const int atCentre = ByteAt(GeodeticLibGetProjectionParameter(s, 7));
        if (atCentre != 0 && atCentre != 1) return empty;
        // The parameter set holds the opposite sense of the library's flag: 0 becomes 1 and 1
        // becomes 0.
        p.SetNaturalOrigin(atCentre == 0 ? 1 : 0);
        head(true);
        const bool rectified = ByteAt(GeodeticLibGetProjectionParameter(s, 6)) != 0;
        switch (ByteAt(GeodeticLibGetProjectionParameter(s, 5))) {
          case 0:
            p.SetZoneKind(rectified ? 17 : 9);
            p.SetCentralLineAzimuth(parameter(8));
            break;
          case 1:
            p.SetZoneKind(rectified ? 18 : 10);
            p.SetSphereAngle(parameter(8));
            break;
          case 2:
            p.SetZoneKind(rectified ? 16 : 11);
            p.SetLatitude1(parameter(9));
            p.SetLongitude1(parameter(10));
            p.SetLatitude2(parameter(11));
            p.SetLongitude2(parameter(12));
            break;
          default:
            return empty;
        }
        break;
      }
      case 10:
        p.SetZoneKind(13);
        head(true);
        p.SetRotation(parameter(5));
        p.SetOriginEllipsoidalHeight(parameter(6));
        p.SetOriginElevation(parameter(7));
        break;
      // Described by a site transformation and not by a zone kind, so neither SetZoneKind nor head
      // is called. The second argument tells where the transformation comes from: 1 the
      // projection, 2 the geoid, 3 both.
      case 13: {
        tSiteTransformationParameters t;
        t.SetOrigin(tPoint3D(parameter(5), parameter(6), parameter(7)));
        t.SetTranslationX(parameter(8));
        t.SetTranslationY(parameter(9));
        t.SetTranslationZ(parameter(10));
        t.SetRotationX(parameter(11));
        t.SetRotationY(parameter(12));
        t.SetRotationZ(parameter(13));
        t.SetScaleFactor(parameter(14));
        p.SetSiteTransformation(t, 1);
        break;
      }
      case 15:
        p.SetZoneKind(21);
        head(true);
        p.SetNorthShiftGridFile(TextAt(GeodeticLibGetProjectionParameter(s, 6)));
        p.SetEastShiftGridFile(TextAt(GeodeticLibGetProjectionParameter(s, 7)));
        break;
      case 16:
        p.SetZoneKind(22);
        head(true);
        p.SetRegion(static_cast<uint8_t>(ByteAt(GeodeticLibGetProjectionParameter(s, 5))));
        break;
      default: {
        // Kinds whose block is the head alone.
        constexpr int16_t kTypes[] = {2, 3, 6, 7, 9, 11, 12, 14, 17, 18};
        constexpr int32_t kKinds[] = {2, 3, 7, 8, 12, 14, 15, 20, 23, 24};
        // The two arrays are paired by position and must stay equally long, since the loop takes
        // its bound from kTypes alone. Type 6, for example, stands at index 2 and gives kind 7. A
        // type found in neither the cases above nor this table leaves -1 and is refused.
        int32_t kind = -1;
        for (size_t k = 0; k < sizeof kTypes / sizeof kTypes[0]; ++k) {
          if (kTypes[k] == projectionType) kind = kKinds[k];
        }
        if (kind < 0) return empty;
        p.SetZoneKind(kind);
        head(true);
        break;
      }
    }
  }

  // Geoid.
  if (HasGeoid()) {
    p.SetGeoidAuxTag(GeodeticLibGetGeoidAuxTag(s));
    p.SetGeoidExportName(GeodeticLibGetGeoidName(s));
    p.SetGeoidTag(GeodeticLibGetGeoidTag(s));
    p.SetGeoidName(GeodeticLibGetGeoidWideName(s));
    const auto geoid = [s](int16_t n) { return DoubleAt(GeodeticLibGetGeoidParameter(s, n)); };
    switch (GeodeticLibGetGeoidType(s)) {
      case 1:
        p.SetGeoidType(1);
        p.SetGeoidGridFile(TextAt(GeodeticLibGetGeoidParameter(s, 1)));
        break;
      case 2:
        // With a type 13 projection the transformation is already in p, so it is stored again
        // unchanged with source 3 and the geoid's own numbers are not read.
        if (projectionType == 13) {
          p.SetSiteTransformation(p.GetSiteTransformation(), 3);
        } else {
          // An inclined plane needs only a vertical shift, two tilts and a scale; the horizontal
          // shifts and the Z rotation keep their defaults.
          tSiteTransformationParameters t;
          t.SetOrigin(tPoint3D(geoid(0), geoid(1), geoid(2)));
          t.SetTranslationZ(geoid(3));
          t.SetRotationX(geoid(4));
          t.SetRotationY(geoid(5));
          t.SetScaleFactor(geoid(6));
          p.SetSiteTransformation(t, 2);
        }
        break;
      case 3:
        p.SetGeoidType(3);
        p.SetGeoidSeparation(geoid(0));
        break;
      default:
        return empty;
    }
  }

  // Site adjustments need a projection.
  const bool horizontal = HasHorizontalAdjustment();
  const bool vertical = HasVerticalAdjustment();
  // Checked before anything is read, so an adjustment without a projection empties the set
  // whichever of the two halves is present.
  if ((horizontal || vertical) && !HasProjection()) return empty;
  tSiteAdjustmentParameters adjustment;
  if (horizontal) {
    adjustment.SetHorizontalOriginNorth(GeodeticLibGetHorizontalOriginNorth(s));
    adjustment.SetHorizontalOriginEast(GeodeticLibGetHorizontalOriginEast(s));
    adjustment.SetTranslationNorth(GeodeticLibGetHorizontalTranslationNorth(s));
    adjustment.SetTranslationEast(GeodeticLibGetHorizontalTranslationEast(s));
    adjustment.SetRotation(GeodeticLibGetHorizontalRotation(s));
    adjustment.SetScaleFactor(GeodeticLibGetHorizontalScale(s));
  }
  if (vertical) {
    adjustment.SetVerticalOriginNorth(GeodeticLibGetVerticalOriginNorth(s));
    adjustment.SetVerticalOriginEast(GeodeticLibGetVerticalOriginEast(s));
    adjustment.SetConstantAdjustment(GeodeticLibGetVerticalConstant(s));
    adjustment.SetSlopeNorth(GeodeticLibGetVerticalSlopeNorth(s));
    adjustment.SetSlopeEast(GeodeticLibGetVerticalSlopeEast(s));
  }
  // Stored even when neither half was read; the adjustment is then in its default state.
  p.SetSiteAdjustment(adjustment);

  // A seven-parameter site transformation is not described by a plain parameter set.
  if (HasSiteTransformation()) {
    // This is the only difference between the two public getters.
    if (!withSiteTransformation) return empty;
    using Getter = double (*)(int16_t);
    // The position in this table is the index in tSiteTransformationSets, so the order must match:
    // entry 3 is the first rotation of the position set and entry 7 the first shift of the height
    // set. A list that is too short would still compile and end in null function pointers.
    constexpr Getter kSets[tSiteTransformationSets::kValueCount] = {
        GeodeticLibGetSiteTransformationDX,    GeodeticLibGetSiteTransformationDY,
        GeodeticLibGetSiteTransformationDZ,    GeodeticLibGetSiteTransformationRX,
        GeodeticLibGetSiteTransformationRY,    GeodeticLibGetSiteTransformationRZ,
        GeodeticLibGetSiteTransformationScale, GeodeticLibGetHeightTransformationDX,
        GeodeticLibGetHeightTransformationDY,  GeodeticLibGetHeightTransformationDZ,
        GeodeticLibGetHeightTransformationRX,  GeodeticLibGetHeightTransformationRY,
        GeodeticLibGetHeightTransformationRZ,  GeodeticLibGetHeightTransformationScale};
    tSiteTransformationSets sets;
    for (int k = 0; k < tSiteTransformationSets::kValueCount; ++k) sets.SetValue(k, kSets[k](s));
    p.SetSiteTransformationSets(sets);
  }
  // These were converted in the constructor, so the set carries the same display settings that
  // GetAziParameters returns.
  p.SetAziParameters(aziParameters_);
  return p;
}
