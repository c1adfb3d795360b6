#include "app/program/tests/ProjectionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

#include "app/coordsys/components/ComponentAccess.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/core/files/Paths.h"

void WriteProgramDatabase() {
  using marvek::com::ComPtr;
  ComPtr<marvek::csdb::IRecordsAccess> records;
  ASSERT_EQ(marvek::coordsys::CreateDatabaseObject(u"Database", records), S_OK);
  ComPtr<marvek::csdb::IDatabaseRecord> wgs84;
  ASSERT_EQ(marvek::coordsys::CreateDatabaseObject(u"WGS84DatumRecord", wgs84), S_OK);
  ASSERT_EQ(records->Add(wgs84.Get()), S_OK);
  ComPtr<marvek::csdb::IDatabaseSaver> saver;
  ASSERT_EQ(marvek::coordsys::CreateDatabaseObject(u"WorkAreaDatabase", saver), S_OK);
  std::filesystem::create_directories(marvek::UserDataFolder());
  const CString file = marvek::PathToCString(marvek::UserDataFolder() / "wgs84.csd");
  ASSERT_EQ(saver->Save(marvek::coordsys::MakeBstr(file.view()).Get(), records.Get()), S_OK);
}

CSProProjectionRecord UtmZone32() {
  constexpr double kDegree = std::numbers::pi / 180;
  CSProProjectionRecord d;
  d.activeSide = 1;
  d.recordKind = d.zoneKind = 0x80E;
  d.descriptionValue = 1;
  d.recordName = u"UTM 32";
  d.zoneGroupName = u"UTM";
  d.zoneName = u"UTM 32";
  d.centralLatitude = 0;
  d.centralLongitude = 9 * kDegree;
  d.falseNorthing = 0;
  d.falseEasting = 500000;
  d.scaleFactor = 0.9996;
  d.datumName = u"WGS 1984";
  d.datumKind = kDatumWgs84;
  return d;
}
