#pragma once
// The work-area database of the coordinate-system benchmarks: named records and a database of
// groups of transverse Mercator zones.

#include <string>
#include <string_view>
#include <vector>

#include "app/coordsys/components/ComponentAccess.h"
#include "outside/csdb/CsdbInterfaces.h"

namespace marvek::bench {

inline std::u16string Name(const char* prefix, int n) {
  std::u16string name;
  for (const char* c = prefix; *c; ++c) name += static_cast<char16_t>(*c);
  for (char c : std::to_string(n)) name += static_cast<char16_t>(c);
  return name;
}

inline com::ComPtr<csdb::IDatabaseRecord> Named(std::u16string_view word, const std::u16string& name) {
  com::ComPtr<csdb::IDatabaseRecord> record;
  coordsys::CreateDatabaseObject(word, record);
  record->put_Name(coordsys::MakeBstr(name).Get());
  record->put_ExportName(coordsys::MakeBstr(name).Get());
  return record;
}

// Adds `groups` zone groups of `zonesPerGroup` zones each ("Group g", "Zone n"); returns the zones
// in the order added.
inline std::vector<com::ComPtr<csdb::IDatabaseRecord>> AddZoneGroups(csdb::IRecordsAccess& database, int groups,
                                                                     int zonesPerGroup) {
  std::vector<com::ComPtr<csdb::IDatabaseRecord>> zones;
  for (int g = 0; g < groups; ++g) {
    com::ComPtr<csdb::IDatabaseRecord> group = Named(u"ZoneGroupRecord", Name("Group ", g));
    database.Add(group.Get());
    for (int z = 0; z < zonesPerGroup; ++z) {
      com::ComPtr<csdb::IDatabaseRecord> zone = Named(u"TransverseMercatorZoneRecord", Name("Zone ", g * zonesPerGroup + z));
      com::ComPtr<csdb::IZoneRecord> zoneRecord;
      zone.As(zoneRecord);
      zoneRecord->put_ZoneGroup(group.Get());
      database.Add(zone.Get());
      zones.push_back(zone);
    }
  }
  return zones;
}

}  // namespace marvek::bench
