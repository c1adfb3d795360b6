// Feeds arbitrary bytes as a point CSV file to the reader in each of its three uses (control
// points with elevation-only points, stake-out points, reference points with their reference
// columns) and writes what was read back out. Every point taken must have a valid name and
// either both plan coordinates or, for control points only, an elevation alone.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/foundation/values/NullValue.h"
#include "app/sitedata/document/PointCsvFile.h"
#include "app/sitedata/document/tests/FakeSiteDocument.h"
#include "app/sitedata/records/PointNames.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/files/File.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("point-csv-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path path = Folder() / "points.csv";
  marvek::File file;
  if (!file.Open(path, marvek::File::kWrite | marvek::File::kCreate) || !file.Write(data, size) || !file.Close())
    return 0;
  const CString text = marvek::PathToCString(path);
  marvek::testing::FakeSiteDocument doc;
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
    WritePointCsvFile(marvek::PathToCString(Folder() / "out.csv"), list, reference);
    CFSSiteData::DeletePoints(list);
  }
  return 0;
}
