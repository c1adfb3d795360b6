// The CSIB object: records to a parameter set of the geodetic library, the library's 1.1 block,
// the trailer for what 1.1 cannot say, and the block version.

#include "outside/csdb/CsibObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "csys/geodetic/csib/CSIB.h"
#include "csys/geodetic/csib/GeodeticSystemParameters.h"
#include "outside/csdb/CsibTrailer.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/ZoneParameters.h"
#include "platform/core/Ansi.h"
#include "platform/core/settings/Registry.h"

namespace marvek::csdb {

namespace {

// Turns a zone, site, datum or geoid record, with optional datum and geoid overrides, into the
// bytes of a system block. SystemParameters checks the records and runs the Fill functions, which
// share one Build value holding the parameter set, the trailer, the lowest version needed and a
// failure mark. Their order matters: zone before site, and zone or site transformation before
// geoid, since later steps overwrite or read what earlier ones set. BuildSystemBlock then settles
// the version, has the library make the bytes, patches the header and appends the trailer.
// CsibObject offers this over COM.
constexpr double kNull = 1e308;
constexpr double kDefaultVersion = 1.1;
// In radians: 17.6667 degrees times pi / 180 is about 0.30834. FillZone compares it exactly with a
// record's value, so even a last-digit difference counts as a different constant.
constexpr double kLibraryFerro = 0.3083415011856649;  // 17 degrees 40 minutes, the library's Krovak
constexpr double kVersions[] = {1.0, 1.1, 1.2, 1.3, 1.4, 10.1, 10.2, 10.3};

// Besides the listed versions, -1 is accepted as "choose for me"; ChooseVersion resolves it. The
// comparison is exact, so a caller must pass the same double as the literal.
bool IsBlockVersion(double v) {
  return v == -1.0 || std::find(std::begin(kVersions), std::end(kVersions), v) != std::end(kVersions);
}

// Null means the record holds no such value, which FillGrid treats differently from a stored false
// or zero. The pointer leads into the record's own values and is good only while the record keeps
// that entry. The cast is needed because Values() is not const.
const com::Variant* Find(const Record& r, std::u16string_view name) {
  auto& values = const_cast<Record&>(r).Values();
  auto it = values.find(std::u16string(name));
  return it == values.end() ? nullptr : &it->second;
}

// A value of another type counts as missing: an integer under this name gives the fallback, not a
// converted number. Without an explicit fallback the result is kNull, a number that marks "not
// stated" and must not enter arithmetic.
double Number(const Record& r, std::u16string_view name, double fallback = kNull) {
  const com::Variant* v = Find(r, name);
  return v && v->vt == VT_R8 ? v->dblVal : fallback;
}

// COM's true is -1, so the test is against zero and not against 1. A missing flag reads as false;
// a caller that must tell the two apart asks Find first.
bool Flag(const Record& r, std::u16string_view name) {
  const com::Variant* v = Find(r, name);
  return v && v->vt == VT_BOOL && v->boolVal != 0;
}

LONG Index(const Record& r, std::u16string_view name, LONG fallback) {
  const com::Variant* v = Find(r, name);
  return v && v->vt == VT_I4 ? v->lVal : fallback;
}

std::string Text(const Record& r, std::u16string_view name) {
  const com::Variant* v = Find(r, name);
  if (!v || v->vt != VT_BSTR) return {};
  // A null BSTR is a valid empty string, and SysStringLen gives 0 for it; the u"" only keeps the
  // view from being built on a null pointer.
  return Utf16ToAnsi(std::u16string_view(v->bstrVal ? v->bstrVal : u"", SysStringLen(v->bstrVal)));
}

tString Narrow(const std::u16string& text) { return tString(Utf16ToAnsi(text).c_str()); }
tWString Wide(const std::u16string& text) { return tWString(text.c_str()); }

// A zone parameter as the zone answers it: its stored value, or the kind's constant.
double ZoneNumber(const Record& zone, std::u16string_view name) {
  const std::int32_t code = zone.Kind().typeCode;
  // Read-only parameters are fixed by the zone's kind, so they are looked up by type code before
  // the stored values. Without this step a parameter the kind fixes but the record does not store
  // would come back as kNull.
  if (const ParameterDefinition* d = FindZoneParameter(code, name); d && d->readOnly)
    return ReadOnlyValue(code, *d, const_cast<Record&>(zone).Values());
  return Number(zone, name);
}

// What the records say, gathered for the parameter set and the trailer.
struct Build {
  tGeodeticSystemParameters p;
  CsibTrailer trailer;
  double needs = 1.0;  // the lowest version that holds what the 1.1 part carries
  // The Fill functions return nothing and set this instead, so later fills may still run on a
  // half-filled set. SystemParameters tests it once at the end and discards the whole Build.
  bool failed = false;
  // Only ever raises the version, so the order of calls does not matter: 1.2 followed by 1.1 stays
  // 1.2.
  void Needs(double version) { needs = std::max(needs, version); }
};

// The record's grid settings over what the set holds: a site keeps its zone's where it says
// nothing of its own.
void FillGrid(Build& b, const Record& r) {
  // The settings are taken out, changed and put back as a whole. FillZoneBasedSite calls this for
  // the zone and then for the site, so a value the site lacks must leave the zone's untouched;
  // that is why each setter depends on Find.
  tAziParameters azi = b.p.GetAziParameters();
  if (Find(r, u"South Azimuth")) azi.SetSouthAzimuth(Flag(r, u"South Azimuth") ? 1 : 0);
  if (Find(r, u"Northings Increase South")) azi.SetSouthPositive(Flag(r, u"Northings Increase South") ? 1 : 0);
  if (Find(r, u"Eastings Increase West")) azi.SetWestPositive(Flag(r, u"Eastings Increase West") ? 1 : 0);
  if (const com::Variant* v = Find(r, u"Horizontal Units"); v && v->vt == VT_I4) azi.SetHorizontalUnits(v->lVal);
  if (const com::Variant* v = Find(r, u"Vertical Units"); v && v->vt == VT_I4) azi.SetVerticalUnits(v->lVal);
  if (const com::Variant* v = Find(r, u"Direction Code"); v && v->vt == VT_I4) azi.SetDirectionCode(v->lVal);
  if (const com::Variant* v = Find(r, u"Orientation Code"); v && v->vt == VT_I4) azi.SetOrientationCode(v->lVal);
  b.p.SetAziParameters(azi);
  // Tested on the merged settings, not on this record's own flags, so a direction taken over from
  // the zone counts too.
  if (azi.IsSouthPositive() || azi.IsWestPositive()) b.Needs(1.1);
  if (Flag(r, u"Has Area")) {
    b.p.SetSouthLatitude(Number(r, u"Area South Latitude"));
    b.p.SetWestLongitude(Number(r, u"Area West Longitude"));
    b.p.SetNorthLatitude(Number(r, u"Area North Latitude"));
    b.p.SetEastLongitude(Number(r, u"Area East Longitude"));
  }
}

void FillDatum(Build& b, const Record* datum) {
  // A missing datum is allowed and not a failure: the system simply has no datum method.
  if (!datum) {
    b.p.SetDatumMethod(tGeodeticSystemParameters::kNoDatum);
    return;
  }
  // WGS 1984 needs no shift, so its method is none and the function returns before the switch. It
  // is also forgiven a missing or unreadable ellipsoid, while any other datum then fails the
  // build.
  const bool wgs84 = datum->Kind().typeCode == kWgs84DatumCode;
  if (wgs84) b.p.SetDatumMethod(tGeodeticSystemParameters::kNoDatum);
  b.p.SetDatumExportName(Narrow(datum->ExportName()));
  b.p.SetDatumName(Wide(datum->Name()));
  // Every datum names its ellipsoid, WGS 1984 its own (the block keeps the library's WGS 84 axes).
  const Record* ellipsoid = datum->Reference(u"Ellipsoid");
  if (!ellipsoid) {
    if (!wgs84) b.failed = true;
    return;
  }
  b.p.SetEllipsoidExportName(Narrow(ellipsoid->ExportName()));
  b.p.SetEllipsoidName(Wide(ellipsoid->Name()));
  // The axes are asked for through the ellipsoid's interface instead of being read from its stored
  // values by name.
  com::ComPtr<IEllipsoidRecord> e;
  double a = kNull, semiMinor = kNull;
  if (FAILED(const_cast<Record*>(ellipsoid)->AsRecord()->QueryInterface(IEllipsoidRecord::iid, e.PutVoid())) ||
      FAILED(e->get_SemiMajorAxis(&a)) || FAILED(e->get_SemiMinorAxis(&semiMinor))) {
    if (!wgs84) b.failed = true;
    return;
  }
  b.p.SetSemiMajorAxis(a);
  b.p.SetSemiMinorAxis(semiMinor);
  if (wgs84) return;
  const Record& d = *datum;
  switch (d.Kind().typeCode) {
    case kMolodenskyCode: {
      // The library's shifts go from the datum to WGS 84 (direction 0); shifts stated from WGS 84
      // to the datum (direction 1) are turned round.
      const double sign = Index(d, u"Direction", 1) != 0 ? -1 : 1;
      b.p.SetDatumMethod(tGeodeticSystemParameters::kMolodensky);
      b.p.SetDatumDX(sign * Number(d, u"Translation X", 0));
      b.p.SetDatumDY(sign * Number(d, u"Translation Y", 0));
      b.p.SetDatumDZ(sign * Number(d, u"Translation Z", 0));
      break;
    }
    case kSevenParameterCode: {
      // The array order, translations, rotations, then scale, is the argument order of Inverse
      // below and the order of the setters after it. Missing shifts default to 0 and a missing
      // scale to 1, which together change nothing.
      double v[7] = {Number(d, u"Translation X", 0), Number(d, u"Translation Y", 0), Number(d, u"Translation Z", 0),
                     Number(d, u"Rotation X", 0),    Number(d, u"Rotation Y", 0),    Number(d, u"Rotation Z", 0),
                     Number(d, u"Scale", 1)};
      // Flipping signs would not do here, because rotation and scale also act on the translations;
      // the reverse set comes from ISevenParameterInverse. If that interface is absent or its call
      // fails, the build fails rather than carry shifts in the wrong direction.
      if (Index(d, u"Direction", 1) != 0) {  // stated from WGS 84 to the datum: turned round
        com::ComPtr<ISevenParameterInverse> inverse;
        double w[7];
        if (FAILED(const_cast<Record&>(d).AsRecord()->QueryInterface(ISevenParameterInverse::iid, inverse.PutVoid())) ||
            FAILED(inverse->Inverse(v[0], v[1], v[2], v[3], v[4], v[5], v[6], &w[0], &w[1], &w[2], &w[3], &w[4], &w[5],
                                    &w[6]))) {
          b.failed = true;
          return;
        }
        // Copied back over v so that both directions share the setters below.
        std::copy(std::begin(w), std::end(w), std::begin(v));
      }
      b.p.SetDatumMethod(tGeodeticSystemParameters::kSevenParameter);
      b.p.SetDatumDX(v[0]);
      b.p.SetDatumDY(v[1]);
      b.p.SetDatumDZ(v[2]);
      b.p.SetDatumRX(v[3]);
      b.p.SetDatumRY(v[4]);
      b.p.SetDatumRZ(v[5]);
      b.p.SetDatumScale(v[6]);
      break;
    }
    case kMultipleRegressionCode:
      b.p.SetDatumMethod(tGeodeticSystemParameters::kMultipleRegression);
      b.p.SetRegressionFile(tString(Text(d, u"Parameters File Name").c_str()));
      break;
    case kGridDatumCode:
      b.p.SetDatumMethod(tGeodeticSystemParameters::kGridPair);
      b.p.SetLatitudeGridFile(tString(Text(d, u"Latitude Grid File Name").c_str()));
      b.p.SetLongitudeGridFile(tString(Text(d, u"Longitude Grid File Name").c_str()));
      // The two horizontal grids go into the parameter set, but the height grid goes into the
      // trailer, and only when the datum says it uses one.
      if (Flag(d, u"Uses Height Grid")) b.trailer.heightGrid = Text(d, u"Height Grid File Name");
      break;
    default:
      b.failed = true;
  }
}

// `alone`: the geoid is the whole system, and a constant separation keeps its names too.
void FillGeoid(Build& b, const Record* geoid, bool alone = false) {
  // Type 0 stands for no geoid; like a missing datum, this is a valid system.
  if (!geoid) {
    b.p.SetGeoidType(0);
    return;
  }
  // A system's constant separation is a value, not a geoid model: the block names none.
  if (alone || geoid->Kind().typeCode != kConstantSeparationCode) {
    b.p.SetGeoidExportName(Narrow(geoid->ExportName()));
    b.p.SetGeoidName(Wide(geoid->Name()));
  }
  switch (geoid->Kind().typeCode) {
    case kGridGeoidCode:
      b.p.SetGeoidType(1);
      b.p.SetGeoidGridFile(tString(Text(*geoid, u"Grid File Name").c_str()));
      break;
    case kConstantSeparationCode:
      b.p.SetGeoidType(3);
      b.p.SetGeoidSeparation(Number(*geoid, u"Separation"));
      break;
    case kSiteCalibratedGeoidCode: {
      // The plane travels in the site transformation's fields the library takes it from.
      tSiteTransformationParameters t = b.p.GetSiteTransformation();
      // The copy t starts from what the set already holds, so a direct site's X and Y translations
      // and Z rotation, which a geoid plane does not state, survive when t is written back.
      t.SetOrigin(tPoint3D(Number(*geoid, u"Origin X"), Number(*geoid, u"Origin Y"), Number(*geoid, u"Origin Z")));
      t.SetTranslationZ(Number(*geoid, u"Translation Z"));
      t.SetRotationX(Number(*geoid, u"Rotation X"));
      t.SetRotationY(Number(*geoid, u"Rotation Y"));
      t.SetScaleFactor(Number(*geoid, u"Scale"));
      // Relies on the zone or site having been filled first; run earlier, the zone kind would not
      // yet tell that a direct site owns these fields.
      const bool plane = b.p.GetZoneKind() == tGeodeticSystemParameters::kSiteTransformationZone;
      if (plane) {
        // A direct calibration holds the same fields: its geoid must be its own plane.
        const tSiteTransformationParameters& own = b.p.GetSiteTransformation();
        tPoint3D o1, o2;
        own.GetOrigin(o1);
        t.GetOrigin(o2);
        // The comparison is exact on purpose of there being one set of fields for two uses: a
        // geoid plane that differs at all from the site's would overwrite the calibration, so the
        // build fails instead.
        if (!(o1 == o2) || own.GetTranslationZ() != t.GetTranslationZ() || own.GetRotationX() != t.GetRotationX() ||
            own.GetRotationY() != t.GetRotationY() || own.GetScaleFactor() != t.GetScaleFactor()) {
          b.failed = true;
          return;
        }
      }
      // 3 marks the transformation as both the site's plane and the geoid, 2 as the geoid alone.
      // FillDirectSite uses the same numbers, with 1 for a site whose geoid is something else.
      b.p.SetSiteTransformation(t, plane ? 3 : 2);
      break;
    }
    default:
      b.failed = true;
  }
}

// The zone kind of the parameter set for a zone record, and its parameters.
void FillZone(Build& b, const Record& zone) {
  // The set carries the group's names beside the zone's, so a zone outside any group cannot be
  // written.
  const Record* group = zone.ZoneGroup();
  if (!group) {
    b.failed = true;
    return;
  }
  b.p.SetZoneGroupExportName(Narrow(group->ExportName()));
  b.p.SetZoneGroupName(Wide(group->Name()));
  b.p.SetZoneExportName(Narrow(zone.ExportName()));
  b.p.SetZoneName(Wide(zone.Name()));
  FillGrid(b, zone);
  const std::int32_t code = zone.Kind().typeCode;
  // The five parameters shared by the projected kinds. One that the record does not state goes in
  // as kNull, and some cases below then replace a single value, so five() has to run before those
  // corrections.
  auto five = [&] {
    b.p.SetOriginLatitude(ZoneNumber(zone, u"Central Latitude"));
    b.p.SetCentralMeridian(ZoneNumber(zone, u"Central Longitude"));
    b.p.SetFalseNorthing(ZoneNumber(zone, u"False Northing"));
    b.p.SetFalseEasting(ZoneNumber(zone, u"False Easting"));
    b.p.SetScaleFactor(ZoneNumber(zone, u"Scale Factor"));
  };
  const bool rectified = Flag(zone, u"Rectified");
  switch (code) {
    case 0x801:  // Albers
    case 0x812:  // Lambert with two parallels
      b.p.SetZoneKind(code == 0x801 ? 1 : 5);
      five();
      // These kinds have no scale of their own: the block holds 1, a scale that changes nothing.
      if (ZoneNumber(zone, u"Scale Factor") == kNull) b.p.SetScaleFactor(1.0);
      b.p.SetStandardParallel1(ZoneNumber(zone, u"Northern Parallel"));
      b.p.SetStandardParallel2(ZoneNumber(zone, u"Southern Parallel"));
      break;
    case 0x802: b.p.SetZoneKind(2); five(); break;
    case 0x803:
      b.p.SetZoneKind(3);
      five();
      // Only a Ferro constant other than the library's own needs saying (in the trailer).
      if (const double ferro = Number(zone, u"Ferro Constant"); ferro != kNull && ferro != kLibraryFerro)
        b.trailer.krovakFerro = ferro;
      break;
    case 0x804: b.p.SetZoneKind(4); five(); break;
    case 0x805: {
      b.p.SetZoneKind(6);
      five();
      // The origin latitude is moved out of the set: a central latitude of 0.5 leaves 0 in the 1.1
      // part and 0.5 in the trailer. An origin of 0, or none stated, adds nothing to the trailer.
      const double origin = ZoneNumber(zone, u"Central Latitude");
      b.p.SetOriginLatitude(0);
      if (origin != kNull && origin != 0) b.trailer.mercatorOriginLatitude = origin;
      break;
    }
    case 0x806: b.p.SetZoneKind(7); five(); break;
    case 0x807: b.p.SetZoneKind(8); five(); break;
    case 0x808: {
      // The azimuth type decides both the kind and the field the same "Azimuth" value goes to.
      // Type 0, also the default, gives kind 9, or 17 when rectified, and the central line
      // azimuth; other types give 10 or 18 and the sphere angle.
      const bool atCentreAzimuth = Index(zone, u"Azimuth Type", 0) == 0;
      b.p.SetZoneKind(atCentreAzimuth ? (rectified ? 17 : 9) : (rectified ? 18 : 10));
      five();
      if (atCentreAzimuth)
        b.p.SetCentralLineAzimuth(ZoneNumber(zone, u"Azimuth"));
      else
        b.p.SetSphereAngle(ZoneNumber(zone, u"Azimuth"));
      b.p.SetNaturalOrigin(Index(zone, u"Origin Type", 0) == 0 ? 1 : 0);
      break;
    }
    case 0x813:
      b.p.SetZoneKind(rectified ? 16 : 11);
      five();
      b.p.SetLatitude1(ZoneNumber(zone, u"Point One Latitude"));
      b.p.SetLongitude1(ZoneNumber(zone, u"Point One Longitude"));
      b.p.SetLatitude2(ZoneNumber(zone, u"Point Two Latitude"));
      b.p.SetLongitude2(ZoneNumber(zone, u"Point Two Longitude"));
      b.p.SetNaturalOrigin(Index(zone, u"Origin Type", 0) == 0 ? 1 : 0);
      break;
    case 0x809: b.p.SetZoneKind(12); five(); break;
    case 0x80A:
      b.p.SetZoneKind(13);
      five();
      b.p.SetRotation(ZoneNumber(zone, u"Rotation About Origin"));
      b.p.SetOriginEllipsoidalHeight(ZoneNumber(zone, u"Height Above Ellipsoid"));
      b.p.SetOriginElevation(ZoneNumber(zone, u"Height Above Geoid"));
      break;
    case 0x80B: b.p.SetZoneKind(14); five(); break;
    case 0x80C: b.p.SetZoneKind(15); five(); break;
    case 0x80E: b.p.SetZoneKind(20); five(); break;
    case 0x80F:
      b.p.SetZoneKind(21);
      five();
      b.p.SetNorthShiftGridFile(tString(Text(zone, u"North Shift Grid File Name").c_str()));
      b.p.SetEastShiftGridFile(tString(Text(zone, u"East Shift Grid File Name").c_str()));
      break;
    case 0x810: {
      b.p.SetZoneKind(22);
      five();
      // The record stores an index while the set wants a region, so the table translates. An index
      // that matches no entry leaves the region as it was.
      const LONG index = Index(zone, u"System Type", 0);
      for (const DenmarkSystem& s : DenmarkSystems())
        if (s.index == index) b.p.SetRegion(static_cast<std::uint8_t>(s.region));
      b.Needs(1.2);
      break;
    }
    case 0x811: b.p.SetZoneKind(23); five(); b.Needs(1.2); break;
    case 0x814: b.p.SetZoneKind(24); five(); b.Needs(1.2); break;
    case 0x815: {
      // No projection the library computes: the 1.1 part is geographic, the trailer names the grids.
      GridProjectionFiles g;
      // Here 0 means yes: a missing value defaults to 1 and selects the separate latitude and
      // longitude files.
      g.usesCombinedFile = Index(zone, u"Uses Combined Grid File", 1) == 0;
      g.latitudeFile = Text(zone, u"Latitude Grid File Name");
      g.longitudeFile = Text(zone, u"Longitude Grid File Name");
      g.combinedFile = Text(zone, u"Combined Projection Grid File Name");
      b.trailer.gridProjection = g;
      b.p.SetZoneKind(0);
      break;
    }
    default:
      b.failed = true;
      return;
  }
  // Reached by every kind that was recognised, since only the default case returns early; an empty
  // name means no shift grid.
  if (const std::string shift = Text(zone, u"Shift Grid File Name"); !shift.empty()) b.trailer.zoneShiftGrid = shift;
}

const Record* Referenced(const Record& r, std::u16string_view role) { return r.Reference(role); }

// The key of the whole system, which the block carries as its zone group's tag: the main
// record's key, then, each after a line feed, the datum override's key and the geoid override's
// key, a constant separation as its token ("00331" and the eight bytes of the value in memory
// order, two upper-case hexadecimal digits each).
std::string SystemKey(const Record& main, const Record* datum, const Record* geoid) {
  std::string key = main.Key();
  if (datum) key += "\n" + datum->Key();
  if (!geoid) return key;
  if (geoid->Kind().typeCode != kConstantSeparationCode) return key + "\n" + geoid->Key();
  const double separation = Number(*geoid, u"Separation");
  std::uint8_t bytes[8];
  std::memcpy(bytes, &separation, 8);
  char token[24] = "00331";
  // Each call writes two digits and a terminator that the next call overwrites. On a little-endian
  // machine a separation of 1.0 gives 00331 followed by 000000000000F03F, 21 characters, which fit
  // the 24-byte buffer with their terminator.
  for (int i = 0; i < 8; ++i) std::snprintf(token + 5 + 2 * i, 3, "%02X", bytes[i]);
  return key + "\n" + token;
}

void FillZoneBasedSite(Build& b, const Record& site, const Record* datumOverride, const Record* geoidOverride) {
  const Record* zone = Referenced(site, u"Zone");
  if (!zone) {
    b.failed = true;
    return;
  }
  // The zone's settings go in first and the site's over them; the other order would let the zone
  // undo what the site states.
  FillZone(b, *zone);
  FillGrid(b, site);
  b.p.SetSiteExportName(Narrow(site.ExportName()));
  b.p.SetSiteName(Wide(site.Name()));
  // The override comes first, then the site's own datum, then the zone's.
  const Record* datum = datumOverride ? datumOverride : Referenced(site, u"Datum");
  FillDatum(b, datum ? datum : Referenced(*zone, u"Datum"));
  // The site's flag chooses between the zone's geoid and its own, with no falling back from one to
  // the other: a site that does not follow its zone and names no geoid has none.
  const Record* geoid = geoidOverride ? geoidOverride
                        : Flag(site, u"Geoid Follows Zone") ? Referenced(*zone, u"Geoid")
                                                            : Referenced(site, u"Geoid");
  FillGeoid(b, geoid);
  tSiteAdjustmentParameters a = b.p.GetSiteAdjustment();
  // The horizontal and vertical parts are independent. Values of a part that is not in force are
  // not copied, even if the record still stores them.
  if (Flag(site, u"Horizontal In Force")) {
    a.SetHorizontalOriginNorth(Number(site, u"Horizontal Origin North", 0));
    a.SetHorizontalOriginEast(Number(site, u"Horizontal Origin East", 0));
    a.SetTranslationNorth(Number(site, u"Translation North", 0));
    a.SetTranslationEast(Number(site, u"Translation East", 0));
    a.SetRotation(Number(site, u"Rotation", 0));
    a.SetScaleFactor(Number(site, u"Scale", 1));
  }
  if (Flag(site, u"Vertical In Force")) {
    a.SetVerticalOriginNorth(Number(site, u"Vertical Origin North", 0));
    a.SetVerticalOriginEast(Number(site, u"Vertical Origin East", 0));
    a.SetConstantAdjustment(Number(site, u"Vertical Constant", 0));
    a.SetSlopeNorth(Number(site, u"Slope North", 0));
    a.SetSlopeEast(Number(site, u"Slope East", 0));
  }
  b.p.SetSiteAdjustment(a);
  if (Flag(site, u"LLH In Force")) {
    // The LLH adjustment is the site transformation's position and height sets alike.
    const double llh[7] = {Number(site, u"LLH Translation X", 0), Number(site, u"LLH Translation Y", 0),
                           Number(site, u"LLH Translation Z", 0), Number(site, u"LLH Rotation X", 0),
                           Number(site, u"LLH Rotation Y", 0),    Number(site, u"LLH Rotation Z", 0),
                           Number(site, u"LLH Scale", 1)};
    tSiteTransformationSets sets;
    // Values 0 to 6 are the position set and 7 to 13 the height set, so the scale, llh[6], lands
    // at both 6 and 13.
    for (int k = 0; k < 7; ++k) {
      sets.SetValue(k, llh[k]);
      sets.SetValue(7 + k, llh[k]);
    }
    b.p.SetSiteTransformationSets(sets);
    b.Needs(1.1);
  }
  GroundSetting g;
  g.scale = Number(site, u"Ground Scale Factor", 1);
  g.northOffset = Number(site, u"Ground North Offset", 0);
  g.eastOffset = Number(site, u"Ground East Offset", 0);
  g.hasLocation = Flag(site, u"Ground Origin Set");
  g.scaleFromLocation = Flag(site, u"Ground");
  g.latitude = Number(site, u"Ground Origin Latitude", 0);
  g.longitude = Number(site, u"Ground Origin Longitude", 0);
  g.height = Number(site, u"Ground Origin Height", 0);
  // Neutral settings (scale 1, offsets 0, no location) are left out, so an ordinary site gets no
  // trailer on their account and its block can stay at a lower version.
  if (g.scale != 1 || g.northOffset != 0 || g.eastOffset != 0 || g.hasLocation) b.trailer.ground = g;
}

void FillDirectSite(Build& b, const Record& site, const Record* geoidOverride) {
  FillGrid(b, site);
  b.p.SetSiteExportName(Narrow(site.ExportName()));
  b.p.SetSiteName(Wide(site.Name()));
  tSiteTransformationParameters t;
  t.SetOrigin(tPoint3D(Number(site, u"Origin X", 0), Number(site, u"Origin Y", 0), Number(site, u"Origin Z", 0)));
  t.SetTranslationX(Number(site, u"Translation X", 0));
  t.SetTranslationY(Number(site, u"Translation Y", 0));
  t.SetTranslationZ(Number(site, u"Translation Z", 0));
  t.SetRotationX(Number(site, u"Rotation X", 0));
  t.SetRotationY(Number(site, u"Rotation Y", 0));
  t.SetRotationZ(Number(site, u"Rotation Z", 0));
  t.SetScaleFactor(Number(site, u"Scale", 1));
  const Record* geoid = geoidOverride ? geoidOverride : Referenced(site, u"Geoid");
  // Datum method none and the site's local plane; without a geoid of its own the transformation's
  // plane is the system's geoid as well.
  b.p.SetSiteTransformation(t, geoid ? 1 : 3);
  // Must follow SetSiteTransformation: for a site-calibrated geoid, FillGeoid compares the plane
  // with the fields just stored.
  if (geoid) FillGeoid(b, geoid);
  b.Needs(1.1);
}

// The version a block is written at: the one asked for, or at -1 the lowest that holds it.
HRESULT ChooseVersion(double asked, double needs, double& version) {
  if (asked == -1.0) {
    // Automatic choice never goes below 1.1: needs of 1.0 give 1.1, and needs of 1.2 give 1.2.
    version = std::max(kDefaultVersion, needs);
    return S_OK;
  }
  // An explicit version is never raised silently. Asking for 1.0 when the content needs 1.1 is an
  // error, while asking for 10.1 is met as asked.
  if (needs > asked) return kVersionTooLow;
  version = asked;
  return S_OK;
}

}  // namespace

// Looks in the user's hive first and then the machine's; a missing, empty, overlong or non-REG_SZ
// value in the first just moves on to the second. C:\Geo comes back as C:/Geo/, and an empty
// string means neither hive names a folder.
std::string GeoDataDirectory() {
  constexpr char16_t kKey[] = u"SOFTWARE\\Corvane\\Share";
  for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    char16_t text[1024] = {};
    // The size is in bytes and holds back one character, because registry strings need not end in
    // a null; the zeroed buffer then supplies it.
    DWORD size = sizeof text - sizeof(char16_t), type = 0;
    const LSTATUS status = RegQueryValueExW(key, u"CurrentGeoDataDirectory", nullptr, &type,
                                            reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS && type == REG_SZ && text[0]) {
      std::string folder = Utf16ToAnsi(text);
      for (char& c : folder)
        if (c == '\\') c = '/';
      if (folder.back() != '/') folder += '/';
      return folder;
    }
  }
  return {};
}

HRESULT SystemParameters(IUnknown* record, IUnknown* datum, IUnknown* geoid, tGeodeticSystemParameters& parameters,
                         CsibTrailer* trailer, double* needs) {
  const Record* main = RecordOf(record);
  const Record* datumOverride = RecordOf(datum);
  const Record* geoidOverride = RecordOf(geoid);
  // A null override means "none given", but an object that is not one of this library's records is
  // an error, so the two are told apart here.
  if (!main || (datum && !datumOverride) || (geoid && !geoidOverride)) return E_INVALIDARG;
  if ((datumOverride && datumOverride->GetFamily() != Family::kDatum) ||
      (geoidOverride && geoidOverride->GetFamily() != Family::kGeoid))
    return E_INVALIDARG;
  Build b;
  switch (main->GetFamily()) {
    case Family::kZone: {
      FillZone(b, *main);
      const Record* ownDatum = Referenced(*main, u"Datum");
      FillDatum(b, datumOverride && !ownDatum ? datumOverride : ownDatum);
      FillGeoid(b, geoidOverride ? geoidOverride : Referenced(*main, u"Geoid"));
      break;
    }
    case Family::kSite:
      if (main->Kind().typeCode == kZoneBasedSiteCode)
        FillZoneBasedSite(b, *main, datumOverride, geoidOverride);
      else
        FillDirectSite(b, *main, geoidOverride);
      break;
    case Family::kDatum:
      FillDatum(b, main);
      FillGeoid(b, geoidOverride);
      break;
    case Family::kGeoid:
      FillDatum(b, nullptr);
      // Passing true keeps the names of a constant separation, which is dropped when the geoid is
      // only part of a larger system.
      FillGeoid(b, main, true);
      break;
    default:
      return kNotASystem;
  }
  // A mark set by any fill and a set the library finds incomplete end alike. The outputs are
  // assigned only after this point, so a failed call leaves the caller's values as they were.
  if (b.failed || !b.p.IsComplete()) return kNotASystem;
  b.p.SetSystemKey(tString(SystemKey(*main, datumOverride, geoidOverride).c_str()));
  parameters = b.p;
  if (trailer) *trailer = b.trailer;
  // The 1.1 part and the trailer each have their own lowest version, and the block needs the
  // higher. Trailer and needs may be null when the caller wants only the parameters.
  if (needs) *needs = std::max(b.needs, b.trailer.Empty() ? 1.0 : b.trailer.Version());
  return S_OK;
}

HRESULT BuildSystemBlock(IUnknown* record, IUnknown* datum, IUnknown* geoid, double version,
                         std::vector<std::uint8_t>& block) {
  if (!IsBlockVersion(version)) return E_INVALIDARG;
  tGeodeticSystemParameters parameters;
  CsibTrailer trailer;
  double needs = 1.0;
  if (HRESULT hr = SystemParameters(record, datum, geoid, parameters, &trailer, &needs); FAILED(hr)) return hr;
  double written = 0;
  if (HRESULT hr = ChooseVersion(version, needs, written); FAILED(hr)) return hr;
  tCSIB* made = nullptr;
  if (!parameters.BuildCSIB(&made, tString(GeoDataDirectory().c_str())) || !made) return kNotASystem;
  // The caller of BuildCSIB owns the result; holding it here frees it on each return below, after
  // its bytes have been copied.
  std::unique_ptr<tCSIB> owned(made);
  block.assign(owned->GetBytes(), owned->GetBytes() + owned->GetSize());
  // The version is a double in bytes 8 to 15, so a shorter block has no room for the patch that
  // follows.
  if (block.size() < 16) return kNotASystem;
  if (written != kDefaultVersion) std::memcpy(block.data() + 8, &written, 8);  // the header's version
  AppendTrailer(trailer, block);
  return S_OK;
}

namespace {

// Holds nothing but the version setting; each Build call starts from the records it is given.
class CsibObject : public ICsib {
 public:
  void* InterfaceFor(REFIID iid) { return iid == ICsib::iid ? static_cast<ICsib*>(this) : nullptr; }
  HRESULT get_Version(double* version) override {
    if (!version) return E_POINTER;
    *version = m_version == -1.0 ? kDefaultVersion : m_version;
    return S_OK;
  }
  HRESULT Build(IUnknown* record, IUnknown* datum, IUnknown* geoid, VARIANT* out) override {
    if (!out) return E_POINTER;
    std::vector<std::uint8_t> block;
    // The caller's variant is not touched until everything has succeeded, so on failure it keeps
    // its old content.
    if (HRESULT hr = BuildSystemBlock(record, datum, geoid, m_version, block); FAILED(hr)) return hr;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(block.size()));
    if (!array) return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
      SafeArrayDestroy(array);
      return E_OUTOFMEMORY;
    }
    std::memcpy(data, block.data(), block.size());
    SafeArrayUnaccessData(array);
    // Frees what the variant held before, so the caller must pass an initialised one. The array
    // then belongs to the variant, and clearing that frees it.
    VariantClear(out);
    out->vt = VT_ARRAY | VT_UI1;
    out->parray = array;
    return S_OK;
  }
  HRESULT Load(VARIANT block, IUnknown** system) override {
    if (!system) return E_POINTER;
    *system = nullptr;
    // Some callers, scripting languages among them, pass a reference to a variant instead of the
    // array itself; one such level is unwrapped before the type check.
    VARIANT* v = block.vt == (VT_BYREF | VT_VARIANT) ? block.pvarVal : &block;
    if (!v || v->vt != (VT_ARRAY | VT_UI1) || !v->parray) return E_INVALIDARG;
    return RecordFromBlock(static_cast<const std::uint8_t*>(v->parray->pvData), v->parray->rgsabound[0].cElements, system);
  }
  HRESULT put_Version(double version) override {
    // Passing -1 returns to the automatic choice, and a rejected value leaves the earlier setting
    // in force.
    if (!IsBlockVersion(version)) return E_INVALIDARG;
    m_version = version;
    return S_OK;
  }

 private:
  double m_version = -1.0;
};

}  // namespace

HRESULT CreateCsibObject(IUnknown* outer, REFIID riid, void** object) {
  return com::CreateComObject<CsibObject>(outer, riid, object);
}

}  // namespace marvek::csdb
