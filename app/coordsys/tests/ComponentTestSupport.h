#pragma once
// The outside components as the tests reach them: the stand-in servers registered in the test's
// own registry, and records made by class word.

#include <gtest/gtest.h>

#include <string_view>

#include "app/formats/dcfile/ProjectionRecord.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/core/CString.h"

namespace marvek::coordsys::test {

// Registers the database component's and the transformer's servers (each test runs in a process
// of its own with a registry of its own).
void RegisterComponents();

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterComponents(); }
};

// The program's selection object and geoid folder are program-wide: a test that points them at
// its own database puts them back through this guard (the database closed, its file, GeoData
// folder and shared flags and the geoid folder as they were when the guard was made), so that
// the tests of one process do not see each other's.
class ScopedProgramDatabase {
 public:
  ScopedProgramDatabase();
  ~ScopedProgramDatabase();
  ScopedProgramDatabase(const ScopedProgramDatabase&) = delete;
  ScopedProgramDatabase& operator=(const ScopedProgramDatabase&) = delete;

 private:
  CString m_file, m_geoDataFolder, m_geoidFolder;
  int m_firstFlag, m_secondFlag;
};

// A new record of the class `word`, named `name`.
com::ComPtr<csdb::IDatabaseRecord> MakeRecord(std::u16string_view word, std::u16string_view name);

// UTM zone 32 on WGS 1984 as a projection-side description.
CSProProjectionRecord UtmZone32();

}  // namespace marvek::coordsys::test
