// A coordinate-system block turned back into records: the geodetic library reads the 1.1 part
// into a parameter set (naming grid and parameter files without opening them), the trailer adds
// what 1.1 cannot say, and each part becomes the record the CSIB object would have read it from.

#include <cstring>
#include <string>
#include <vector>

#include "csys/geodetic/csib/CSIB.h"
#include "csys/geodetic/csib/GeodeticSystemParameters.h"
#include "csys/geodetic/csib/LoadedGeodeticSystem.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "outside/csdb/CsibObject.h"
#include "outside/csdb/CsibTrailer.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/RecordKinds.h"
#include "outside/csdb/ZoneParameters.h"
#include "platform/core/Ansi.h"

namespace marvek::csdb {

namespace {

// Marks a number the parameter set does not hold. PutZoneNumber compares with it exactly, so it
// must stay the same double the getters give back.
constexpr double kNull = 1e308;

// A null text pointer becomes empty text, because building a string from a null pointer is
// undefined. Callers can then test for a missing name with empty() alone.
std::u16string Wide(const tWString& text) { return text.GetString() ? std::u16string(text.GetString()) : std::u16string(); }
std::u16string Narrow(const tString& text) { return AnsiToUtf16(text.GetString() ? text.GetString() : ""); }
com::Variant TextValue(const std::string& text) { return com::Variant(std::u16string_view(AnsiToUtf16(text))); }

// A new record of the kind named, with its names; null when the kind is unknown.
com::ComPtr<IDatabaseRecord> New(std::u16string_view word, const std::u16string& name, const std::u16string& exportName) {
  // A word without a kind and a failed creation give the same null, so callers have one test to
  // make. The order of the conditions matters: the kind is dereferenced only after it was found.
  com::ComPtr<IDatabaseRecord> record;
  const RecordKind* kind = FindKindByWord(word);
  if (!kind || FAILED(CreateRecord(*kind, nullptr, IDatabaseRecord::iid, record.PutVoid()))) return {};
  RecordOf(record.Get())->SetNames(name, exportName);
  return record;
}

// The zone kinds of the parameter set by the record kinds that give them (CsibObject.cpp).
struct ZoneKindRow {
  // The link is many to one: several zone kinds share a record word, and what sets them apart goes
  // into the record's values in MakeZone's switch.
  std::int32_t zoneKind;
  std::u16string_view word;
};
// Kinds 9, 10, 17 and 18 share one word, as do 11 and 16. Kinds 0 and 19 have no row, so they
// leave the word as MakeZone set it before the search.
constexpr ZoneKindRow kZoneKinds[] = {
    {1, u"AlbersEqualAreaConicZoneRecord"},
    {2, u"CassiniZoneRecord"},
    {3, u"KrovakZoneRecord"},
    {4, u"LambertConformalConicOneParallelZoneRecord"},
    {5, u"LambertConformalConicTwoParallelZoneRecord"},
    {6, u"MercatorZoneRecord"},
    {7, u"NewZealandMapGridZoneRecord"},
    {8, u"ObliqueConformalCylindricalZoneRecord"},
    {9, u"ObliqueMercatorAzimuthZoneRecord"},
    {10, u"ObliqueMercatorAzimuthZoneRecord"},
    {11, u"ObliqueMercatorTwoPointsZoneRecord"},
    {12, u"ObliqueStereographicZoneRecord"},
    {13, u"PlaneZoneRecord"},
    {14, u"StereographicZoneRecord"},
    {15, u"RDStereographicZoneRecord"},
    {16, u"ObliqueMercatorTwoPointsZoneRecord"},
    {17, u"ObliqueMercatorAzimuthZoneRecord"},
    {18, u"ObliqueMercatorAzimuthZoneRecord"},
    {20, u"TransverseMercatorZoneRecord"},
    {21, u"UnitedKingdomNationalGridZoneRecord"},
    {22, u"DenmarkZoneRecord"},
    {23, u"HungarianEOVZoneRecord"},
    {24, u"DoubleStereographicZoneRecord"},
};

// A number of the zone's kind, when the kind has it as a value of its own and the set holds it.
void PutZoneNumber(Record& zone, std::u16string_view name, double value) {
  // The lookup goes by the record's own kind, so MakeZone can offer the same five common numbers
  // to every zone and those a kind does not define are dropped here.
  const ParameterDefinition* d = FindZoneParameter(zone.Kind().typeCode, name);
  // A read-only parameter is skipped even when the block holds a number for it, and a number that
  // is missing stays unset instead of being stored as 1e308.
  if (!d || d->readOnly || value == kNull) return;
  zone.Values()[std::u16string(name)] = com::Variant(value);
}

// Picks the record kind first, then fills the common numbers, the numbers of that kind and last
// what the trailer adds. Null means no record kind fits or the record could not be created;
// RecordFromBlock answers both with kNotASystem.
com::ComPtr<IDatabaseRecord> MakeZone(const tGeodeticSystemParameters& p, const CsibTrailer& t) {
  std::u16string_view word;
  // A grid projection is known only from the trailer, since the 1.1 part then shows kind 0. The
  // table has no row for 0, so the loop below cannot replace this word.
  if (p.GetZoneKind() == 0 && t.gridProjection) word = u"GridProjectionZoneRecord";
  for (const ZoneKindRow& row : kZoneKinds)
    if (row.zoneKind == p.GetZoneKind()) word = row.word;
  // Reached with kind 0 and no grid projection, or with a kind the table lacks, such as 19.
  if (word.empty()) return {};
  auto record = New(word, Wide(p.GetZoneName()), Narrow(p.GetZoneExportName()));
  if (!record) return {};
  Record& zone = *RecordOf(record.Get());
  // A reference into the record, so what is written here and what PutZoneNumber writes land in the
  // same set of values.
  auto& values = zone.Values();
  // The common numbers go in before the switch, because a case below may replace one of them.
  PutZoneNumber(zone, u"Central Latitude", p.GetOriginLatitude());
  PutZoneNumber(zone, u"Central Longitude", p.GetCentralMeridian());
  PutZoneNumber(zone, u"False Northing", p.GetFalseNorthing());
  PutZoneNumber(zone, u"False Easting", p.GetFalseEasting());
  PutZoneNumber(zone, u"Scale Factor", p.GetScaleFactor());
  switch (p.GetZoneKind()) {
    case 1:
    case 5:
      // Only the two kinds with a pair of parallels read them; kind 4 gets by with the common
      // numbers above.
      PutZoneNumber(zone, u"Northern Parallel", p.GetStandardParallel1());
      PutZoneNumber(zone, u"Southern Parallel", p.GetStandardParallel2());
      break;
    case 3:
      // Without the trailer's constant the value stays unset, and no default is made up for it.
      if (t.krovakFerro) values[u"Ferro Constant"] = com::Variant(*t.krovakFerro);
      break;
    case 6:
      // Replaces whatever the common numbers put under this name: the latitude comes from the
      // trailer, or is 0 when the trailer has none.
      values[u"Central Latitude"] = com::Variant(t.mercatorOriginLatitude.value_or(0.0));
      break;
    case 9: case 10: case 17: case 18: {
      // Four kinds encode two yes-or-no choices. 9 and 17 give the azimuth at the centre (type 0),
      // 10 and 18 the sphere angle (type 1); 17 and 18 are rectified. Kind 18 thus becomes type 1,
      // the value of GetSphereAngle and Rectified true.
      const bool atCentre = p.GetZoneKind() == 9 || p.GetZoneKind() == 17;
      values[u"Azimuth Type"] = com::Variant(static_cast<LONG>(atCentre ? 0 : 1));
      values[u"Azimuth"] = com::Variant(atCentre ? p.GetCentralLineAzimuth() : p.GetSphereAngle());
      values[u"Rectified"] = com::Variant::Bool(p.GetZoneKind() >= 17);
      // Only a natural origin of exactly 1 gives type 0; any other value gives 1.
      values[u"Origin Type"] = com::Variant(static_cast<LONG>(p.GetNaturalOrigin() == 1 ? 0 : 1));
      break;
    }
    case 11: case 16:
      values[u"Point One Latitude"] = com::Variant(p.GetLatitude1());
      values[u"Point One Longitude"] = com::Variant(p.GetLongitude1());
      values[u"Point Two Latitude"] = com::Variant(p.GetLatitude2());
      values[u"Point Two Longitude"] = com::Variant(p.GetLongitude2());
      // The two-point kinds differ only in this flag: 16 is rectified, 11 is not.
      values[u"Rectified"] = com::Variant::Bool(p.GetZoneKind() == 16);
      values[u"Origin Type"] = com::Variant(static_cast<LONG>(p.GetNaturalOrigin() == 1 ? 0 : 1));
      break;
    case 13:
      values[u"Rotation About Origin"] = com::Variant(p.GetRotation());
      values[u"Height Above Ellipsoid"] = com::Variant(p.GetOriginEllipsoidalHeight());
      values[u"Height Above Geoid"] = com::Variant(p.GetOriginElevation());
      break;
    case 21:
      values[u"North Shift Grid File Name"] = TextValue(p.GetNorthShiftGridFile().GetString() ? p.GetNorthShiftGridFile().GetString() : "");
      values[u"East Shift Grid File Name"] = TextValue(p.GetEastShiftGridFile().GetString() ? p.GetEastShiftGridFile().GetString() : "");
      break;
    case 22:
      // Turns the library's region into the record's own index through the shared table. A region
      // the table lacks leaves the system type unset.
      for (const DenmarkSystem& s : DenmarkSystems())
        if (s.region == p.GetRegion()) values[u"System Type"] = com::Variant(static_cast<LONG>(s.index));
      break;
    default:
      break;
  }
  // Tied to the trailer and not to a case of the switch, because a grid projection has no zone
  // kind of its own.
  if (t.gridProjection) {
    // The stored number runs opposite to the flag: a combined file gives 0, separate latitude and
    // longitude files give 1.
    values[u"Uses Combined Grid File"] = com::Variant(static_cast<LONG>(t.gridProjection->usesCombinedFile ? 0 : 1));
    values[u"Latitude Grid File Name"] = TextValue(t.gridProjection->latitudeFile);
    values[u"Longitude Grid File Name"] = TextValue(t.gridProjection->longitudeFile);
    values[u"Combined Projection Grid File Name"] = TextValue(t.gridProjection->combinedFile);
  }
  // Applies to whichever zone kind was built above, as the trailer holds the shift grid apart from
  // the projection.
  if (t.zoneShiftGrid) values[u"Shift Grid File Name"] = TextValue(*t.zoneShiftGrid);
  return record;
}

// The grid settings and area the block holds, where they differ from what a set starts with.
void PutGrid(Record& r, const tGeodeticSystemParameters& p, const tAziParameters& azi) {
  // A freshly made set supplies the defaults, so none are repeated here as numbers. A setting
  // equal to its default leaves no value in the record, even if the block stated it outright.
  const tAziParameters plain;
  auto& values = r.Values();
  // The comparison with 0 turns the library's numeric flag into a plain true or false.
  if (azi.IsSouthAzimuth() != plain.IsSouthAzimuth()) values[u"South Azimuth"] = com::Variant::Bool(azi.IsSouthAzimuth() != 0);
  if (azi.IsSouthPositive() != plain.IsSouthPositive())
    values[u"Northings Increase South"] = com::Variant::Bool(azi.IsSouthPositive() != 0);
  if (azi.IsWestPositive() != plain.IsWestPositive())
    values[u"Eastings Increase West"] = com::Variant::Bool(azi.IsWestPositive() != 0);
  if (azi.GetHorizontalUnits() != plain.GetHorizontalUnits())
    values[u"Horizontal Units"] = com::Variant(static_cast<LONG>(azi.GetHorizontalUnits()));
  if (azi.GetVerticalUnits() != plain.GetVerticalUnits())
    values[u"Vertical Units"] = com::Variant(static_cast<LONG>(azi.GetVerticalUnits()));
  if (azi.GetDirectionCode() != plain.GetDirectionCode())
    values[u"Direction Code"] = com::Variant(static_cast<LONG>(azi.GetDirectionCode()));
  if (azi.GetOrientationCode() != plain.GetOrientationCode())
    values[u"Orientation Code"] = com::Variant(static_cast<LONG>(azi.GetOrientationCode()));
  const tGeodeticSystemParameters none;
  // One differing edge is enough to write all four, so a stored area is complete. If only the
  // north latitude differs, the other three are still written with their starting values.
  if (p.GetSouthLatitude() != none.GetSouthLatitude() || p.GetWestLongitude() != none.GetWestLongitude() ||
      p.GetNorthLatitude() != none.GetNorthLatitude() || p.GetEastLongitude() != none.GetEastLongitude()) {
    values[u"Has Area"] = com::Variant::Bool(true);
    values[u"Area South Latitude"] = com::Variant(p.GetSouthLatitude());
    values[u"Area West Longitude"] = com::Variant(p.GetWestLongitude());
    values[u"Area North Latitude"] = com::Variant(p.GetNorthLatitude());
    values[u"Area East Longitude"] = com::Variant(p.GetEastLongitude());
  }
}

// The datum with its ellipsoid; null for none. `failed` for a method no record holds.
com::ComPtr<IDatabaseRecord> MakeDatum(const tGeodeticSystemParameters& p, const CsibTrailer& t, bool& failed) {
  const std::u16string name = Wide(p.GetDatumName()), exportName = Narrow(p.GetDatumExportName());
  // A block without a transformation can still name its datum. Either name gives a WGS 84 record
  // carrying both; with both empty the answer is null and `failed` stays as it was, which means no
  // datum and not an error.
  if (p.GetDatumMethod() == tGeodeticSystemParameters::kNoDatum)
    return name.empty() && exportName.empty() ? com::ComPtr<IDatabaseRecord>() : New(u"WGS84DatumRecord", name, exportName);
  std::u16string_view word;
  switch (p.GetDatumMethod()) {
    case tGeodeticSystemParameters::kMolodensky: word = u"MolodenskyDatumRecord"; break;
    case tGeodeticSystemParameters::kSevenParameter: word = u"SevenParameterDatumRecord"; break;
    case tGeodeticSystemParameters::kMultipleRegression: word = u"MultipleRegressionDatumRecord"; break;
    case tGeodeticSystemParameters::kGridPair: word = u"GridDatumRecord"; break;
    // Null alone would read as no datum, so the flag is what makes RecordFromBlock refuse the
    // block.
    default: failed = true; return {};
  }
  auto datum = New(word, name, exportName);
  auto ellipsoid = New(u"EllipsoidRecord", Wide(p.GetEllipsoidName()), Narrow(p.GetEllipsoidExportName()));
  // A datum is not handed back without its ellipsoid: if either record could not be made, the
  // whole datum counts as failed.
  if (!datum || !ellipsoid) {
    failed = true;
    return {};
  }
  auto& e = RecordOf(ellipsoid.Get())->Values();
  // The form code and the second parameter belong together: 2 declares that number to be the
  // semi-minor axis, so neither line may change alone.
  e[u"Semi-Major Axis"] = com::Variant(p.GetSemiMajorAxis());
  e[u"Ellipsoid Form"] = com::Variant(static_cast<LONG>(2));  // the semi-minor axis
  e[u"Second Parameter"] = com::Variant(p.GetSemiMinorAxis());
  Record& d = *RecordOf(datum.Get());
  d.SetReference(u"Ellipsoid", ellipsoid.Get());
  auto& v = d.Values();
  // The order must match the indexes of GetDatumValue. Index 3, for example, is stored as Rotation
  // X, and a swapped name would silently move a number to another parameter.
  constexpr const char16_t* kSeven[] = {u"Translation X", u"Translation Y", u"Translation Z", u"Rotation X",
                                        u"Rotation Y",    u"Rotation Z",    u"Scale"};
  switch (p.GetDatumMethod()) {
    case tGeodeticSystemParameters::kMolodensky:
    case tGeodeticSystemParameters::kSevenParameter:
      // A Molodensky datum takes indexes 0 to 2, the three translations; a seven-parameter datum
      // takes 0 to 6.
      for (int k = 0; k < (p.GetDatumMethod() == tGeodeticSystemParameters::kMolodensky ? 3 : 7); ++k)
        v[kSeven[k]] = com::Variant(p.GetDatumValue(k));
      v[u"Direction"] = com::Variant(static_cast<LONG>(0));  // as the block states it: towards WGS 84
      break;
    case tGeodeticSystemParameters::kMultipleRegression:
      v[u"Parameters File Name"] = TextValue(p.GetRegressionFile().GetString() ? p.GetRegressionFile().GetString() : "");
      break;
    // Only the grid pair gets here, since the first switch has already returned for every method
    // without a word. A method added there needs a case here too, or it would be filled as a grid
    // datum.
    default:
      v[u"Latitude Grid File Name"] = TextValue(p.GetLatitudeGridFile().GetString() ? p.GetLatitudeGridFile().GetString() : "");
      v[u"Longitude Grid File Name"] = TextValue(p.GetLongitudeGridFile().GetString() ? p.GetLongitudeGridFile().GetString() : "");
      // The flag and the file name are written together, so a record that uses a height grid also
      // has its name entry.
      if (t.heightGrid) {
        v[u"Uses Height Grid"] = com::Variant::Bool(true);
        v[u"Height Grid File Name"] = TextValue(*t.heightGrid);
      }
      break;
  }
  return datum;
}

// A site-calibrated geoid's plane as the site transformation's fields hold it.
void PutPlane(Record& geoid, const tSiteTransformationParameters& t) {
  // Takes just the seven values a site-calibrated geoid record has. The transformation's X and Y
  // translations and Z rotation have no place in that record and are not read.
  tPoint3D origin;
  t.GetOrigin(origin);
  auto& v = geoid.Values();
  v[u"Origin X"] = com::Variant(origin.x);
  v[u"Origin Y"] = com::Variant(origin.y);
  v[u"Origin Z"] = com::Variant(origin.z);
  v[u"Translation Z"] = com::Variant(t.GetTranslationZ());
  v[u"Rotation X"] = com::Variant(t.GetRotationX());
  v[u"Rotation Y"] = com::Variant(t.GetRotationY());
  v[u"Scale"] = com::Variant(t.GetScaleFactor());
}

// A direct-calibrated site: its seven-parameter transformation about an origin, its grid
// settings and area, and its geoid.
com::ComPtr<IDatabaseRecord> MakeDirectSite(const tGeodeticSystemParameters& p, const tAziParameters& azi,
                                            const com::ComPtr<IDatabaseRecord>& geoid) {
  auto site = New(u"DirectCalibratedSiteRecord", Wide(p.GetSiteName()), Narrow(p.GetSiteExportName()));
  if (!site) return {};
  Record& s = *RecordOf(site.Get());
  // A reference into the parameter set, which must outlive this use; the caller holds the set for
  // the whole call.
  const tSiteTransformationParameters& t = p.GetSiteTransformation();
  tPoint3D origin;
  t.GetOrigin(origin);
  auto& v = s.Values();
  v[u"Origin X"] = com::Variant(origin.x);
  v[u"Origin Y"] = com::Variant(origin.y);
  v[u"Origin Z"] = com::Variant(origin.z);
  v[u"Translation X"] = com::Variant(t.GetTranslationX());
  v[u"Translation Y"] = com::Variant(t.GetTranslationY());
  v[u"Translation Z"] = com::Variant(t.GetTranslationZ());
  v[u"Rotation X"] = com::Variant(t.GetRotationX());
  v[u"Rotation Y"] = com::Variant(t.GetRotationY());
  v[u"Rotation Z"] = com::Variant(t.GetRotationZ());
  v[u"Scale"] = com::Variant(t.GetScaleFactor());
  PutGrid(s, p, azi);
  // A null geoid means the site has none of its own, which includes the unnamed plane that
  // RecordFromBlock clears beforehand.
  if (geoid) s.SetReference(u"Geoid", geoid.Get());
  return site;
}

// Null has two meanings, told apart by `failed`: type 0 is simply no geoid, an unknown type sets
// the flag. Neither this method nor MakeDatum ever clears it, so one flag can serve both calls.
com::ComPtr<IDatabaseRecord> MakeGeoid(const tGeodeticSystemParameters& p, bool& failed) {
  const std::u16string name = Wide(p.GetGeoidName()), exportName = Narrow(p.GetGeoidExportName());
  switch (p.GetGeoidType()) {
    case 0:
      return {};
    case 1: {
      auto geoid = New(u"GridGeoidRecord", name, exportName);
      if (geoid)
        RecordOf(geoid.Get())->Values()[u"Grid File Name"] =
            TextValue(p.GetGeoidGridFile().GetString() ? p.GetGeoidGridFile().GetString() : "");
      return geoid;
    }
    case 3: {
      auto geoid = New(u"ConstantSeparationGeoidRecord", name, exportName);
      if (geoid) RecordOf(geoid.Get())->Values()[u"Separation"] = com::Variant(p.GetGeoidSeparation());
      return geoid;
    }
    case 2: {
      // The plane travels in the site transformation's fields.
      auto geoid = New(u"SiteCalibratedGeoidRecord", name, exportName);
      // These are the same fields MakeDirectSite reads, so for a direct site of geoid type 2 the
      // geoid and the site are filled from one transformation.
      if (geoid) PutPlane(*RecordOf(geoid.Get()), p.GetSiteTransformation());
      return geoid;
    }
    default:
      failed = true;
      return {};
  }
}

// The calling thread's library context for reading one block, naming files only.
class ReadingContext {
 public:
  // The order counts: the names-only call takes no context argument, so the new context has to be
  // in use before it. Create and destroy this object on the same thread.
  ReadingContext() : m_context(GeodeticLibCreateContext()) {
    if (!m_context) return;
    GeodeticLibUseContext(m_context);
    GeodeticLibSetNamesOnly(1);
  }
  ~ReadingContext() {
    if (!m_context) return;
    // Detached before it is destroyed, so the thread is not left with a context that no longer
    // exists.
    GeodeticLibUseContext(nullptr);
    GeodeticLibDestroyContext(m_context);
  }
  // A copy would destroy the same context a second time.
  ReadingContext(const ReadingContext&) = delete;
  ReadingContext& operator=(const ReadingContext&) = delete;
  bool Ready() const { return m_context != nullptr; }

 private:
  GeodeticContext* m_context;
};

}  // namespace

// Splits off the trailer, lets the library parse the rest, then builds records from the inside
// out: datum and geoid, zone, site. The caller gets the outermost one with a reference of its own;
// the inner ones hang on it as references. Loading failures and systems no record can express
// answer kNotASystem.
HRESULT RecordFromBlock(const std::uint8_t* bytes, std::size_t length, IUnknown** system) {
  if (!system) return E_POINTER;
  *system = nullptr;
  CsibTrailer t;
  std::size_t part = 0;
  // The version is a double in bytes 8 to 15, so at least 16 bytes must come before the trailer
  // for the copies below to stay in bounds.
  if (!bytes || !ReadTrailer(bytes, length, t, part) || part < 16) return E_INVALIDARG;
  // A private copy, because the version may be overwritten and the caller's bytes are const. It
  // ends where the trailer begins.
  std::vector<std::uint8_t> copy(bytes, bytes + part);
  double version = 0;
  std::memcpy(&version, copy.data() + 8, 8);
  // Written as a negation so that a NaN, which fails both comparisons, is replaced as well. A
  // version of 10.2 becomes 1.1, while 1.1 and exactly 10.0 stay as they are.
  if (!(version >= 1.0 && version <= 10.0)) {
    const double v11 = 1.1;  // a 10.x header over the 1.1 part
    std::memcpy(copy.data() + 8, &v11, 8);
  }
  // Read in a library context of its own that names grid and parameter files without opening
  // them: a block reads back whether or not its files are installed here. The loaded system
  // is closed (at the end of this scope) while that context is still the thread's.
  ReadingContext context;
  if (!context.Ready()) return E_OUTOFMEMORY;
  const tCSIB block(copy.data(), static_cast<int>(copy.size()));
  // Locals are destroyed in reverse order, so this must stay declared after the context for its
  // closing to run first.
  const tLoadedGeodeticSystem loaded(block, tString(""));
  if (loaded.IsNotLoaded()) return kNotASystem;
  const tGeodeticSystemParameters p = loaded.GetParametersWithSiteTransformation();
  if (!p.IsComplete()) return kNotASystem;
  const bool direct = p.GetZoneKind() == tGeodeticSystemParameters::kSiteTransformationZone;
  // An LLH adjustment is one seven-parameter set for positions and heights alike, on a site of
  // a zone: other site transformations have no record.
  const tSiteTransformationSets& sets = p.GetSiteTransformationSets();
  const bool llh = !sets.IsUndefined();
  if (llh) {
    // The adjustment is stored on a zone-based site, so a direct site or a block without a zone
    // has nowhere to keep it.
    if (direct || (p.GetZoneKind() == 0 && !t.gridProjection)) return kNotASystem;
    // Compares values 0 to 6 with 7 to 13 exactly, for example 2 with 9. Because they are equal,
    // the site further down needs to store only the first seven.
    for (int k = 0; k < 7; ++k)
      if (sets.GetValue(k) != sets.GetValue(7 + k)) return kNotASystem;
  }

  bool failed = false;
  auto datum = MakeDatum(p, t, failed);
  auto geoid = MakeGeoid(p, failed);
  // Tested after both calls, so an unsupported datum method or geoid type refuses the block before
  // any of it is used.
  if (failed) return kNotASystem;
  if (direct) {
    // A direct site's own plane as the system's geoid, unnamed, is what the site alone builds.
    if (p.GetGeoidType() == 2 && Wide(p.GetGeoidName()).empty() && Narrow(p.GetGeoidExportName()).empty())
      geoid.Reset();
    auto site = MakeDirectSite(p, loaded.GetAziParameters(), geoid);
    if (!site) return kNotASystem;
    // QueryInterface adds the caller's reference; the local pointer drops its own on return, and
    // the record lives on.
    return site->QueryInterface(IDatabaseRecord::iid, reinterpret_cast<void**>(system));
  }
  if (p.GetZoneKind() == 0 && !t.gridProjection) {
    // A datum (with its geoid) alone, or a geoid alone.
    if (!datum && geoid) return geoid->QueryInterface(IDatabaseRecord::iid, reinterpret_cast<void**>(system));
    // No zone, no datum and no geoid leaves nothing to answer with.
    if (!datum) return kNotASystem;
    // With no zone to carry it, the geoid hangs on the datum, and the datum is the record
    // returned.
    if (geoid) RecordOf(datum.Get())->SetReference(u"Geoid", geoid.Get());
    return datum->QueryInterface(IDatabaseRecord::iid, reinterpret_cast<void**>(system));
  }
  auto zone = MakeZone(p, t);
  auto group = New(u"ZoneGroupRecord", Wide(p.GetZoneGroupName()), Narrow(p.GetZoneGroupExportName()));
  // A zone is not returned without its group, even if the block leaves the group's names empty.
  if (!zone || !group) return kNotASystem;
  Record& z = *RecordOf(zone.Get());
  z.SetZoneGroup(group.Get());
  if (datum) z.SetReference(u"Datum", datum.Get());
  PutGrid(z, p, loaded.GetAziParameters());

  const tSiteAdjustmentParameters& a = p.GetSiteAdjustment();
  const std::u16string siteName = Wide(p.GetSiteName()), siteExport = Narrow(p.GetSiteExportName());
  // Any one sign is enough: a name, an adjustment, a ground set-up or an LLH set. A block with
  // only a ground set-up therefore gives a site with empty names instead of a bare zone.
  const bool isSite = !siteName.empty() || !siteExport.empty() || !a.HasNoHorizontalAdjustment() ||
                      !a.HasNoVerticalAdjustment() || t.ground || llh;
  // A site-calibrated geoid is the site's own; every other geoid is the zone's, which the site
  // follows.
  const bool sitesGeoid = isSite && p.GetGeoidType() == 2;
  // A type 2 geoid is held back from the zone only when there is a site to take it. In a block
  // without a site it goes on the zone like any other geoid.
  if (geoid && !sitesGeoid) z.SetReference(u"Geoid", geoid.Get());
  if (!isSite) return zone->QueryInterface(IDatabaseRecord::iid, reinterpret_cast<void**>(system));

  auto site = New(u"ZoneBasedSiteRecord", siteName, siteExport);
  if (!site) return kNotASystem;
  Record& s = *RecordOf(site.Get());
  s.SetReference(u"Zone", zone.Get());
  auto& v = s.Values();
  // Also true when the block has no geoid at all, since only a geoid of the site's own turns it
  // off.
  v[u"Geoid Follows Zone"] = com::Variant::Bool(!sitesGeoid);
  if (sitesGeoid) s.SetReference(u"Geoid", geoid.Get());
  if (llh) {
    constexpr const char16_t* kLlh[] = {u"LLH Translation X", u"LLH Translation Y", u"LLH Translation Z",
                                        u"LLH Rotation X",    u"LLH Rotation Y",    u"LLH Rotation Z",
                                        u"LLH Scale"};
    v[u"LLH In Force"] = com::Variant::Bool(true);
    for (int k = 0; k < 7; ++k) v[kLlh[k]] = com::Variant(sets.GetValue(k));
  }
  // The in-force flag is written only together with its numbers; without an adjustment both stay
  // unset. The vertical part below works the same way, so either can be present alone.
  if (!a.HasNoHorizontalAdjustment()) {
    v[u"Horizontal In Force"] = com::Variant::Bool(true);
    v[u"Horizontal Origin North"] = com::Variant(a.GetHorizontalOriginNorth());
    v[u"Horizontal Origin East"] = com::Variant(a.GetHorizontalOriginEast());
    v[u"Translation North"] = com::Variant(a.GetTranslationNorth());
    v[u"Translation East"] = com::Variant(a.GetTranslationEast());
    v[u"Rotation"] = com::Variant(a.GetRotation());
    v[u"Scale"] = com::Variant(a.GetScaleFactor());
  }
  if (!a.HasNoVerticalAdjustment()) {
    v[u"Vertical In Force"] = com::Variant::Bool(true);
    v[u"Vertical Origin North"] = com::Variant(a.GetVerticalOriginNorth());
    v[u"Vertical Origin East"] = com::Variant(a.GetVerticalOriginEast());
    v[u"Vertical Constant"] = com::Variant(a.GetConstantAdjustment());
    v[u"Slope North"] = com::Variant(a.GetSlopeNorth());
    v[u"Slope East"] = com::Variant(a.GetSlopeEast());
  }
  if (t.ground) {
    v[u"Ground Scale Factor"] = com::Variant(t.ground->scale);
    v[u"Ground North Offset"] = com::Variant(t.ground->northOffset);
    v[u"Ground East Offset"] = com::Variant(t.ground->eastOffset);
    // Two separate facts: whether a location is set, and whether the scale is computed from it.
    // The location's numbers are written in either case.
    v[u"Ground Origin Set"] = com::Variant::Bool(t.ground->hasLocation);
    v[u"Ground"] = com::Variant::Bool(t.ground->scaleFromLocation);
    v[u"Ground Origin Latitude"] = com::Variant(t.ground->latitude);
    v[u"Ground Origin Longitude"] = com::Variant(t.ground->longitude);
    v[u"Ground Origin Height"] = com::Variant(t.ground->height);
  }
  return site->QueryInterface(IDatabaseRecord::iid, reinterpret_cast<void**>(system));
}

// Goes through the full record, so a block that RecordFromBlock refuses has no key and its error
// is passed on. `key` changes only on success.
HRESULT BlockKey(const std::uint8_t* bytes, std::size_t length, std::u16string& key) {
  com::ComPtr<IDatabaseRecord> record;
  // Passing the pointer as IUnknown is sound because every successful path of RecordFromBlock
  // queries for IDatabaseRecord, the type held here.
  if (HRESULT hr = RecordFromBlock(bytes, length, reinterpret_cast<IUnknown**>(record.PutVoid())); FAILED(hr)) return hr;
  BSTR text = nullptr;
  if (HRESULT hr = record->get_Key(&text); FAILED(hr)) return hr;
  // The explicit length keeps any embedded null characters, and a null BSTR has length 0 and gives
  // an empty key.
  key.assign(text ? text : u"", SysStringLen(text));
  SysFreeString(text);
  return S_OK;
}

}  // namespace marvek::csdb
