// Feeds arbitrary bytes to the job-file reader as a fixed-width job file. Every line goes through
// the record key, the group test and the parser of every record kind: none may read past its
// line, and every parsed record must write back to a line whose fields keep their columns. Then
// the calibration import reads the file: it either fills the record with its end-of-file values
// or refuses the file and leaves the caller's values as they were.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <tuple>

#include "app/formats/dcfile/CalibrationImport.h"
#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/foundation/settings/SiteSettings.h"
#include "fuzz/FuzzSupport.h"

namespace {

using marvek::fuzz::Require;

using AllRecords = std::tuple<CDcHeaderRecord, CDcJobRecord, CDcNoteRecord, CDcOrientationRecord, CDcRecord57,
                              CDcGlobalPointRecord, CDcGridPointRecord, CDcPointPairRecord, CDcProjectionRecord,
                              CDcProjectionOptionsRecord, CDcEllipsoidRecord, CDcProjectionAdjustmentRecord,
                              CDcDatumRecord, CDcGridDatumRecord, CDcHorizontalAdjustmentRecord,
                              CDcVerticalAdjustmentRecord, CDcSystemNamesRecord, CDcShiftGridRecord>;

const std::filesystem::path& JobPath() {
  static const std::filesystem::path path = marvek::fuzz::ScratchPath("job.dc");
  return path;
}

template <class Record>
void ParseAndWriteBack(const CString& line) {
  Record record;
  Require(CDcFile::Parse(line, record));
  Require(record.type == CDcFile::GetRecordType(line));
  // Whatever the line held, the record's own line is as long as its layout.
  Require(CDcFile::Format(record).GetLength() == CDcFile::Format(Record()).GetLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  marvek::fuzz::SwitchSyncingOff();
  if (!marvek::fuzz::WriteScratch(JobPath(), data, size)) return 0;
  CDcFile file;
  if (!file.OpenForAppend(CString(JobPath().string()))) return 0;
  marvek::fuzz::Reached();
  Require(file.SeekToBegin());
  for (CString line; file.ReadLine(line);) {
    const int type = CDcFile::GetRecordType(line);
    Require(type >= 0 && type < 36 * 36);
    (void)CDcFile::HasDlGroup(line);
    std::apply([&](auto... records) { (ParseAndWriteBack<decltype(records)>(line), ...); }, AllRecords{});
  }
  file.Close();

  // The site's orientation settings vary with the input, so that every check is reached.
  gSite.Units.Azimuth = static_cast<int>(size & 1);
  gSite.Units.GridDirection = 1 + static_cast<int>((size >> 1) % 4);
  CSProProjectionRecord record;
  record.zoneGroupName = u"caller's";
  int count = -1;
  bool both = false;
  if (ReadCalibrationJobFile(CString(JobPath().string()), record, count, both)) {
    Require(record.activeSide == 1 && record.heightMode == 0);
    Require(record.descriptionValue >= 1 && record.descriptionValue <= 4);
    Require(count >= 0 && count <= 10);
    Require(!record.zoneGroupName.IsEmpty() && !record.recordName.IsEmpty() && !record.datumName.IsEmpty());
  } else {
    Require(record.zoneGroupName == CString(u"caller's") && count == -1 && !both && record.activeSide == 0);
  }
  return 0;
}
