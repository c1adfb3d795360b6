// Feeds arbitrary bytes to the job document as its job file. Opening and reading attribute sets
// must neither crash nor read past the file; a file that opens must take a new point and a new
// line, and open again with them and with every point it held before (a torn end is mended at
// the first open).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/sitedata/features/AttributeBuffer.h"
#include "app/sitedata/jobfile/JobFileDoc.h"
#include "app/sitedata/records/PolyRecord.h"
#include "fuzz/FuzzSupport.h"

namespace {

using marvek::fuzz::Require;

const std::filesystem::path& JobPath() {
  static const std::filesystem::path path = marvek::fuzz::ScratchPath("job.fsj");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  marvek::fuzz::SwitchSyncingOff();
  // The bytes that a torn job's mending set aside beside it, from the inputs before.
  for (const char* aside : {".torn", ".torn2"}) {
    std::error_code ignored;
    std::filesystem::remove(JobPath().string() + aside, ignored);
  }
  if (!marvek::fuzz::WriteScratch(JobPath(), data, size)) return 0;
  const CString path(JobPath().string());
  int before = 0;
  bool stored = false;
  {
    CJobFileDoc doc;
    if (!doc.OpenJob(path)) return 0;
    marvek::fuzz::Reached();
    before = doc.GetPointDatabase().GetCount();
    // Attribute positions come from the file: reading them must stay inside it.
    for (auto pos = doc.GetPointDatabase().GetHeadPosition(); pos != nullptr;) {
      CAttributeBuffer attributes;
      doc.GetPointDatabase().GetNext(pos)->GetAttributes(attributes);
    }
    CPointRecord* point = doc.NewPointRecord(CString(u"FUZZ1"), CString(u"X"), CLocation(1, 2, 3));
    CPointRecord* other = doc.NewPointRecord(CString(u"FUZZ2"), CString(), CLocation(4, 5, 6));
    doc.GetPointDatabase().AddPoint(point, true, false);
    doc.GetPointDatabase().AddPoint(other, true, false);
    auto* line = new CPolyRecord;
    line->AppendPointRecord(point);
    line->AppendPointRecord(other);
    doc.GetRecordDatabase().AddRecord(line, true);
    doc.FlushCommitQueue();
    stored = point->IsStored() && other->IsStored() && line->IsStored() && doc.GetFailedWriteCount() == 0 &&
             doc.GetJobFile().GetVersion() == kJobVersion;
  }
  CJobFileDoc again;
  Require(again.OpenJob(path));
  Require(again.GetPointDatabase().GetCount() >= before);
  if (stored) Require(again.GetPointDatabase().GetCount() >= before + 2);
  return 0;
}
