/*
 * Gets a test process ready to create the outside components, makes named records for it, and
 * saves and restores the program-wide selection. RegisterComponents has to run before MakeRecord,
 * since a class word is resolved through the registry. It prefers a prepared hive and falls back
 * to registering the server libraries.
 */
#include "app/coordsys/tests/ComponentTestSupport.h"

#include <filesystem>
#include <numbers>
#include <string>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "platform/com/Activation.h"
#include "platform/core/settings/SettingsStore.h"

namespace marvek::coordsys::test {

// Both ProgIDs must resolve; with only one registered, RegisterComponents carries on.
bool Registered() {
  CLSID clsid{};
  return SUCCEEDED(CLSIDFromProgID(u"Corvane.CoordinateSystemDatabase.WorkAreaDatabase", &clsid)) &&
         SUCCEEDED(CLSIDFromProgID(u"Corvane.Core.Geodetic.CoordinateTransformer", &clsid));
}

void RegisterComponents() {
  if (Registered()) return;
  // The machine hive in which the build registered both servers; else the servers register
  // themselves.
  const std::filesystem::path hive = SettingsHiveFile(SettingsHive::kLocalMachine);
  // The file calls report here instead of throwing. A failed copy is noticed by the second
  // Registered check, and the loop below takes over.
  std::error_code error;
  if (std::filesystem::exists(MARVEK_COMPONENT_HIVE, error)) {
    std::filesystem::create_directories(hive.parent_path(), error);
    std::filesystem::permissions(hive.parent_path(), std::filesystem::perms::owner_all, error);
    std::filesystem::copy_file(MARVEK_COMPONENT_HIVE, hive, std::filesystem::copy_options::overwrite_existing, error);
    if (Registered()) return;
  }
  for (const char* library : {MARVEK_CSDB_LIBRARY, MARVEK_TRANSFORMER_LIBRARY}) {
    std::string error;
    ASSERT_EQ(com::RegisterServerLibrary(library, false, &error), S_OK) << library << ": " << error;
  }
}

ScopedProgramDatabase::ScopedProgramDatabase()
    : m_file(TheCoordinateSystemSelect().GetDatabaseFile()),
      m_geoDataFolder(TheCoordinateSystemSelect().GetGeoDataFolder()),
      m_geoidFolder(GetGeoidFolder()),
      m_firstFlag(TheCoordinateSystemSelect().GetFirstSharedFlag()),
      m_secondFlag(TheCoordinateSystemSelect().GetSecondSharedFlag()) {}

ScopedProgramDatabase::~ScopedProgramDatabase() {
  CCoordinateSystemSelect& select = TheCoordinateSystemSelect();
  // Closed first, so the database a test left open is gone before the file name changes.
  select.Close();
  select.SetDatabaseFile(m_file);
  select.SetGeoDataFolder(m_geoDataFolder);
  select.SetFirstSharedFlag(m_firstFlag);
  select.SetSecondSharedFlag(m_secondFlag);
  SetGeoidFolder(m_geoidFolder);
}

com::ComPtr<csdb::IDatabaseRecord> MakeRecord(std::u16string_view word, std::u16string_view name) {
  com::ComPtr<csdb::IDatabaseRecord> record;
  // EXPECT, because ASSERT cannot be used in a function that returns a value. A failed creation
  // returns a null pointer.
  EXPECT_EQ(CreateDatabaseObject(word, record), S_OK) << std::string(word.begin(), word.end());
  if (record) {
    record->put_Name(MakeBstr(name).Get());
    record->put_ExportName(MakeBstr(name).Get());
  }
  return record;
}

CSProProjectionRecord UtmZone32() {
  constexpr double kDegree = std::numbers::pi / 180;
  CSProProjectionRecord d;
  d.activeSide = 1;
  d.recordKind = d.zoneKind = 0x80E;  // transverse Mercator
  d.descriptionValue = 1;
  d.recordName = u"UTM 32";
  d.zoneGroupName = u"UTM";
  d.zoneName = u"UTM 32";
  d.centralLatitude = 0;
  // The central meridian of UTM zone n is 6n - 183 degrees: 192 - 183 = 9.
  d.centralLongitude = 9 * kDegree;
  d.falseNorthing = 0;
  d.falseEasting = 500000;
  d.scaleFactor = 0.9996;
  d.datumName = u"WGS 1984";
  d.datumKind = kDatumWgs84;
  return d;
}

}  // namespace marvek::coordsys::test
