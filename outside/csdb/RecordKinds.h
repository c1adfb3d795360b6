#pragma once
// The record classes of the component: class word, type code, family and key characters, in
// one table. The ProgID of a class is "Corvane.CoordinateSystemDatabase." + its word.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/com/ComBase.h"

namespace marvek::csdb {

enum class Family { kEllipsoid, kDatum, kGeoid, kZoneGroup, kZone, kSite, kCalibration };

struct RecordKind {
  std::u16string_view word;  // class word after the ProgID prefix
  std::int32_t typeCode;     // what get_Type answers
  Family family;
  char kindChar;             // key character 2
  char subKindChar;          // key character 3 ('0' when the kind leaves it)
  CLSID clsid;               // ours: callers find classes by ProgID
};

inline constexpr std::int32_t kMolodenskyCode = 513;
inline constexpr std::int32_t kSevenParameterCode = 515;
inline constexpr std::int32_t kGridDatumCode = 516;
inline constexpr std::int32_t kWgs84DatumCode = 517;
inline constexpr std::int32_t kMultipleRegressionCode = 514;
inline constexpr std::int32_t kGridGeoidCode = 1025;
inline constexpr std::int32_t kConstantSeparationCode = 1027;
inline constexpr std::int32_t kSiteCalibratedGeoidCode = 1028;
inline constexpr std::int32_t kZoneBasedSiteCode = 0x2001;
inline constexpr std::int32_t kDirectSiteCode = 0x2003;

inline constexpr std::u16string_view kProgIdPrefix = u"Corvane.CoordinateSystemDatabase.";

std::span<const RecordKind> RecordKinds();

// The comparison's tolerance for a number of a record kind: two values are the same within it
// (0: exactly). One table for the comparison and for every caller that compares records.
double ComparisonTolerance(std::int32_t typeCode, std::u16string_view valueName);
// The kind of a class word (exact), or null.
const RecordKind* FindKindByWord(std::u16string_view word);
const RecordKind* FindKindByClsid(const CLSID& clsid);

}  // namespace marvek::csdb
