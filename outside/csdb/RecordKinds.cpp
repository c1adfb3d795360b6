/*
 * Holds a compile-time table of record kinds and answers lookups in it by class word, by class id,
 * or as a whole span. The lookups return pointers into that table, so callers neither free nor
 * copy an entry, and a null result means there is no such kind. Registration walks the span, class
 * activation searches by class id, and loading a database file searches by class word. A second
 * small table gives the tolerance for comparing numbers of a record kind.
 */
#include "outside/csdb/RecordKinds.h"

#include <algorithm>
#include <array>

namespace marvek::csdb {

namespace {

// The number is added to the first field of one base id, so KindClsid(1) starts with 6A3B0F01 and
// KindClsid(0x801) with 6A3B1701. Two rows with the same number would share a class id, and
// FindKindByClsid would then return the first of them.
consteval CLSID KindClsid(unsigned number) {
  CLSID clsid = MakeGuid("6A3B0F00-52C4-4F0B-9D61-7C2E4B1A0C01");
  clsid.Data1 += number;
  return clsid;
}

// Database files store the word and look it up again on load, so a renamed word makes files
// holding such a record unreadable. Row order is the order of the span and of registration.
constexpr std::array kKinds = {
    RecordKind{u"EllipsoidRecord", 256, Family::kEllipsoid, '1', '0', KindClsid(1)},
    RecordKind{u"MolodenskyDatumRecord", 513, Family::kDatum, '2', '1', KindClsid(2)},
    RecordKind{u"MultipleRegressionDatumRecord", 514, Family::kDatum, '2', '2', KindClsid(3)},
    RecordKind{u"SevenParameterDatumRecord", 515, Family::kDatum, '2', '3', KindClsid(4)},
    RecordKind{u"GridDatumRecord", 516, Family::kDatum, '2', '4', KindClsid(5)},
    RecordKind{u"WGS84DatumRecord", 517, Family::kDatum, '2', '0', KindClsid(6)},
    RecordKind{u"GridGeoidRecord", 1025, Family::kGeoid, '3', '1', KindClsid(7)},
    RecordKind{u"ConstantSeparationGeoidRecord", 1027, Family::kGeoid, '3', '3', KindClsid(9)},
    RecordKind{u"SiteCalibratedGeoidRecord", 1028, Family::kGeoid, '3', '2', KindClsid(8)},
    RecordKind{u"AlbersEqualAreaConicZoneRecord", 0x801, Family::kZone, '6', '0', KindClsid(0x801)},
    RecordKind{u"CassiniZoneRecord", 0x802, Family::kZone, '6', '0', KindClsid(0x802)},
    RecordKind{u"KrovakZoneRecord", 0x803, Family::kZone, '6', '0', KindClsid(0x803)},
    RecordKind{u"LambertConformalConicOneParallelZoneRecord", 0x804, Family::kZone, '6', '0', KindClsid(0x804)},
    RecordKind{u"MercatorZoneRecord", 0x805, Family::kZone, '6', '0', KindClsid(0x805)},
    RecordKind{u"NewZealandMapGridZoneRecord", 0x806, Family::kZone, '6', '0', KindClsid(0x806)},
    RecordKind{u"ObliqueConformalCylindricalZoneRecord", 0x807, Family::kZone, '6', '0', KindClsid(0x807)},
    RecordKind{u"ObliqueMercatorAzimuthZoneRecord", 0x808, Family::kZone, '6', '0', KindClsid(0x808)},
    RecordKind{u"ObliqueStereographicZoneRecord", 0x809, Family::kZone, '6', '0', KindClsid(0x809)},
    RecordKind{u"PlaneZoneRecord", 0x80A, Family::kZone, '6', '0', KindClsid(0x80A)},
    RecordKind{u"StereographicZoneRecord", 0x80B, Family::kZone, '6', '0', KindClsid(0x80B)},
    RecordKind{u"RDStereographicZoneRecord", 0x80C, Family::kZone, '6', '0', KindClsid(0x80C)},
    RecordKind{u"TransverseMercatorZoneRecord", 0x80E, Family::kZone, '6', '0', KindClsid(0x80E)},
    RecordKind{u"UnitedKingdomNationalGridZoneRecord", 0x80F, Family::kZone, '6', '0', KindClsid(0x80F)},
    RecordKind{u"DenmarkZoneRecord", 0x810, Family::kZone, '6', '0', KindClsid(0x810)},
    RecordKind{u"HungarianEOVZoneRecord", 0x811, Family::kZone, '6', '0', KindClsid(0x811)},
    RecordKind{u"LambertConformalConicTwoParallelZoneRecord", 0x812, Family::kZone, '6', '0', KindClsid(0x812)},
    RecordKind{u"ObliqueMercatorTwoPointsZoneRecord", 0x813, Family::kZone, '6', '0', KindClsid(0x813)},
    RecordKind{u"DoubleStereographicZoneRecord", 0x814, Family::kZone, '6', '0', KindClsid(0x814)},
    RecordKind{u"GridProjectionZoneRecord", 0x815, Family::kZone, '6', '0', KindClsid(0x815)},
    RecordKind{u"ZoneGroupRecord", 0x1000, Family::kZoneGroup, '5', '0', KindClsid(0x1000)},
    RecordKind{u"ZoneBasedSiteRecord", 0x2001, Family::kSite, '7', '0', KindClsid(0x2001)},
    RecordKind{u"DirectCalibratedSiteRecord", 0x2003, Family::kSite, '7', '0', KindClsid(0x2003)},
};

struct Tolerance {
  std::int32_t typeCode;
  std::u16string_view valueName;
  double tolerance;
};

// The seven parameters of a seven-parameter datum agree within 1e-10; everything else exactly.
constexpr Tolerance kTolerances[] = {
    {515, u"Translation X", 1e-10}, {515, u"Translation Y", 1e-10}, {515, u"Translation Z", 1e-10},
    {515, u"Rotation X", 1e-10},    {515, u"Rotation Y", 1e-10},    {515, u"Rotation Z", 1e-10},
    {515, u"Scale", 1e-10},
};

}  // namespace

std::span<const RecordKind> RecordKinds() { return kKinds; }

// Both the code and the exact name must match: 515 with "Scale" gives 1e-10, while 514 with
// "Scale" falls through to 0 and is compared exactly.
double ComparisonTolerance(std::int32_t typeCode, std::u16string_view valueName) {
  for (const Tolerance& t : kTolerances)
    if (t.typeCode == typeCode && t.valueName == valueName) return t.tolerance;
  return 0;
}

// The match is case-sensitive and takes the word without the ProgID prefix.
const RecordKind* FindKindByWord(std::u16string_view word) {
  auto it = std::find_if(kKinds.begin(), kKinds.end(), [&](const RecordKind& k) { return k.word == word; });
  // The table has static storage, so the pointer stays valid for as long as the module is loaded.
  return it == kKinds.end() ? nullptr : &*it;
}

const RecordKind* FindKindByClsid(const CLSID& clsid) {
  auto it = std::find_if(kKinds.begin(), kKinds.end(), [&](const RecordKind& k) { return k.clsid == clsid; });
  return it == kKinds.end() ? nullptr : &*it;
}

}  // namespace marvek::csdb
