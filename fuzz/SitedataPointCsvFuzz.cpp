// Feeds arbitrary bytes as a point CSV file to the reader in each of its three uses (control
// points with elevation-only points, stake-out points, reference points with their reference
// columns) and writes what was read back out. Every point taken must have a valid name and
// either both plan coordinates or, for control points only, an elevation alone.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/sitedata/document/PointCsvFile.h"
#include "app/sitedata/document/tests/FakeSiteDocument.h"
#include "app/sitedata/records/PointNames.h"
#include "app/sitedata/records/PointRecord.h"
#include "common/values/NullValue.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/files/Paths.h"

using marvek::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  marvek::fuzz::SwitchSyncingOff();
  const std::filesystem::path path = marvek::fuzz::ScratchPath("points.csv");
  if (!marvek::fuzz::WriteScratch(path, data, size)) return 0;
  const CString text = marvek::PathToCString(path);
  marvek::testing::FakeSiteDocument doc;
  marvek::fuzz::Reached();
  for (int use = 0; use < 3; ++use) {
    const bool elevationOnly = use == 0, reference = use == 2;
    CPointList list;
    bool cancelled = false;
    ReadPointCsvFile(doc, text, list, elevationOnly, reference, cancelled);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
      Require(IsValidPointName(list[i]->GetPointName(), true));
      const CLocation& p = list[i]->GetPosition();
      Require(p.IsValid() || (elevationOnly && !IsValidValue(p.x) && !IsValidValue(p.y) && IsValidValue(p.z)));
    }
    WritePointCsvFile(marvek::PathToCString(marvek::fuzz::ScratchPath("out.csv")), list, reference);
    CFSSiteData::DeletePoints(list);
  }
  return 0;
}
