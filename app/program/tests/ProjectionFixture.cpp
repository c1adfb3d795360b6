/*
 * Builds and clears the coordinate-system state for tests that open sites. Preparation registers
 * the components, saves a one-record database into the user data folder, points the geoid folder
 * at a new temporary one and resets the site settings; the ending closes the selection before it
 * resets those settings again.
 */
#include "app/program/tests/ProjectionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/foundation/settings/SiteSettings.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

// A failed ASSERT returns from this function alone, so PrepareProgramSites still goes on to the
// geoid folder and the settings.
void WriteProgramDatabase() {
  using marvek::com::ComPtr;
  ComPtr<marvek::csdb::IRecordsAccess> records;
  ASSERT_EQ(marvek::coordsys::CreateDatabaseObject(u"Database", records), S_OK);
  ComPtr<marvek::csdb::IDatabaseRecord> wgs84;
  ASSERT_EQ(marvek::coordsys::CreateDatabaseObject(u"WGS84DatumRecord", wgs84), S_OK);
  ASSERT_EQ(records->Add(wgs84.Get()), S_OK);
  ComPtr<marvek::csdb::IDatabaseSaver> saver;
  ASSERT_EQ(marvek::coordsys::CreateDatabaseObject(u"WorkAreaDatabase", saver), S_OK);
  // The folder is made here so that the save does not depend on an earlier test having created it.
  std::filesystem::create_directories(marvek::UserDataFolder());
  const CString file = marvek::PathToCString(marvek::UserDataFolder() / "wgs84.csd");
  ASSERT_EQ(saver->Save(marvek::coordsys::MakeBstr(file.view()).Get(), records.Get()), S_OK);
}

void PrepareProgramSites() {
  marvek::coordsys::test::RegisterComponents();
  WriteProgramDatabase();
  SetGeoidFolder(marvek::PathToCString(marvek::testing::MakeTempSubdir("GeoData")));
  ResetSiteSettings();
}

void EndProgramSites() {
  TheCoordinateSystemSelect().Close();
  ResetSiteSettings();
}
