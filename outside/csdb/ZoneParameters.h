#pragma once
// The parameters of each zone kind, by name: the union of what the database editor and the field
// program read and write for the kind. Enumerations carry their labels in index order.

#include <cstdint>
#include <span>
#include <map>
#include <string>
#include <string_view>

#include "platform/com/Automation.h"

namespace marvek::csdb {

enum class ParameterKind { kNumber = 0, kText = 1, kEnumeration = 2, kFlag = 3 };

struct ParameterDefinition {
  std::u16string_view name;
  ParameterKind kind;
  std::span<const std::u16string_view> labels;  // enumerations only
  // A constant of the kind: read-only, always `constant` (a number).
  bool readOnly = false;
  double constant = 0;
};

// The five standard parameters of the national grids whose projection is fixed (Krovak, New
// Zealand map grid, RD, Hungarian EOV) are read-only constants: the geodetic library's values
// (Krovak's cone axis, as the library holds it), EOV's from its definition.
// The parameters of a zone kind (type code 0x801-0x815); empty for other codes.
std::span<const ParameterDefinition> ZoneParameters(std::int32_t typeCode);
const ParameterDefinition* FindZoneParameter(std::int32_t typeCode, std::u16string_view name);

// The Denmark zone's "System Type": label, enumeration index and the region number of the
// coordinate-system block, one row per system. Index = the editor's system type - 1.
struct DenmarkSystem {
  std::u16string_view label;
  int index;
  int region;
};
std::span<const DenmarkSystem> DenmarkSystems();

// The value of a read-only parameter of a zone whose values are `values`. Denmark's follow its
// "System Type": the UTM zone of the region (central meridian 15 degrees east for Bornholm, 9
// degrees east otherwise, Jutland while the type is not set).
double ReadOnlyValue(std::int32_t typeCode, const ParameterDefinition& definition,
                     const std::map<std::u16string, com::Variant>& values);

}  // namespace marvek::csdb
