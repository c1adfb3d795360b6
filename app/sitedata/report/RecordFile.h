#pragma once
// The record file of a work order: "<work order>-Record.txt" in the work order's output folder,
// a human-readable log to which one tab-separated line of 46 columns is appended for every point
// measured, staked or checked, optionally after one line per raw total-station shot. The program
// never reads it back.
//
// Measuring and stake-out code fills a CMeasureRecord through the builders below and hands it to
// the writers. Every writer reports whether its lines reached the file, and a writer that reports
// success has synced them to the disk (once for all the lines of one measurement).

#include <cstdint>
#include <vector>

#include "app/foundation/files/LineTextFile.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "platform/core/CString.h"

class CPointRecord;
class CRecord;
namespace marvek::sitedata {
class StakeReportSource;
}

// One line's worth of a measurement. Every double starts null.
struct CMeasureRecord {
  static constexpr double kNull = -9.99e27;

  CString name;
  CString secondName;  // the alignment, design or feature the point belongs to
  CString code;
  CLocation position{kNull, kNull, kNull};
  double horzPrecision = kNull, vertPrecision = kNull;
  CLocation secondPosition{kNull, kNull, kNull};  // design or reference position
  double elevation1 = kNull, elevation2 = kNull;  // stake-out: design elevation, cut/fill
  double distance = kNull;
  double station1 = kNull, offset1 = kNull;  // design station and offset
  double station2 = kNull, offset2 = kNull;  // measured station and offset
  std::int32_t state = 0;  // 0 none, 1/2 within/outside the horizontal tolerance, 3/4 below/above a band
  double height1 = kNull, height2 = kNull;
  double antennaHeight = kNull;
  SYSTEMTIME time = {};
  bool totalStation = false;
  double rawHorzAngle = kNull, rawVertAngle = kNull, rawSlopeDist = kNull;
  double latitude = kNull, longitude = kNull, ellipsoidHeight = kNull;
  char16_t attributes[9][50] = {};
  CString sourceTag;
  bool precisionFallback = false;  // the precisions are the position's fallback values
};

// One entry of the instrument's raw-shot list of the current measurement: the shot, its round,
// the number of rounds and six values of the averaging (null until it fills them).
struct RawShot {
  TSOBSERVATION observation;
  int round = 0;
  int rounds = 0;
  double extra[6] = {CMeasureRecord::kNull, CMeasureRecord::kNull, CMeasureRecord::kNull,
                     CMeasureRecord::kNull, CMeasureRecord::kNull, CMeasureRecord::kNull};
};
using RawShotList = std::vector<RawShot>;

namespace marvek::sitedata {

// What the record file asks of the instrument and receiver layers. The defaults answer "no total
// station", measuring method 0, no correction source, no fall-back precisions.
class RecordFileHooks {
 public:
  virtual ~RecordFileHooks();
  virtual bool HasTsConnection() {
    NoteDefaultRan("RecordFileHooks::HasTsConnection");
    return false;
  }
  // The measuring method set by the measurement mode (3: static GNSS).
  virtual int MeasurementMethod() {
    NoteDefaultRan("RecordFileHooks::MeasurementMethod");
    return 0;
  }
  virtual CString GnssCorrectionSourceText() {
    NoteDefaultRan("RecordFileHooks::GnssCorrectionSourceText");
    return CString();
  }
  // The antenna or target height of the height slot in use.
  virtual double CurrentAntennaHeight() {
    NoteDefaultRan("RecordFileHooks::CurrentAntennaHeight");
    return CMeasureRecord::kNull;
  }
  // The position's fall-back precision values, used when its own precisions are null.
  virtual void FallbackPrecisions(const RTK_POSITION&, double& horizontal, double& vertical) {
    NoteDefaultRan("RecordFileHooks::FallbackPrecisions");
    horizontal = vertical = CMeasureRecord::kNull;
  }
};

RecordFileHooks& RecordFileHooksInUse();
// Installs hooks (not owned); null restores the defaults. Returns the previous ones.
RecordFileHooks* SetRecordFileHooks(RecordFileHooks* hooks);

}  // namespace marvek::sitedata

// The record file of a work order: its output folder, its name and "-Record.txt".
CString RecordFilePath(const CString& outputFolder, const CString& workOrder);

class CFSMeasurementFile : public CFileCE {
 public:
  static constexpr int kMaxLine = 511;  // longer lines are cut

  // Opens (creates) the file for appending, other writers kept out. False for a path of 260
  // characters or more, or when the open fails.
  bool OpenForAppend(const CString& path, bool unicode = false);
  // Writes the eight header lines when the file is shorter than 5 bytes (once after an open).
  bool WriteHeader();
  // "<first>\t<second>\t<value>": false when the value is empty or a write failed. Each line marks
  // the work order as holding measured data.
  bool WriteLineWithTexts(const CString& first, const CString& second, const CString& value);
  bool WriteLineByIds(unsigned labelId, unsigned itemId, const CString& value);

  // Runs `write` as one commit: the lines it writes (through the writers above, which are commits
  // of their own) are synced once, at the end of the outermost commit. False when `write` or the
  // sync failed.
  template <typename Write>
  bool Commit(Write&& write) {
    ++m_commitDepth;
    return EndCommit(write());
  }

 private:
  bool WriteLine(const CString& line);
  bool EndCommit(bool written);
  bool m_headerDone = false;
  int m_commitDepth = 0;
};

// ---- builders --------------------------------------------------------------------------------------

// Name, code and position; the antenna height given, or the current one when it is null; the
// precisions, the shot or GNSS values with the source tag, the time and the attributes of `measured`.
CMeasureRecord BuildMeasureRecord(const MEASURED_POSITION& measured, const CLocation& position, const CString& name,
                                  const CString& code, double height);
CMeasureRecord MakeMeasureRecordFromPoint(const MEASURED_POSITION& measured, double station, double offset,
                                          const CPointRecord& point);
CMeasureRecord MakeMeasureRecordFromPointNamed(const MEASURED_POSITION& measured, double station, double offset,
                                               const CPointRecord& point, const CString& secondName);
// The comparison's sign gives the state: below (3), equal (1), above (4).
CMeasureRecord MakeCheckRecord(const MEASURED_POSITION& measured, double station, double offset,
                               const CPointRecord& point, double elevation1, double elevation2, double height1,
                               double height2, int comparison);
CMeasureRecord MakeCheckRecordNamed(const MEASURED_POSITION& measured, double station, double offset,
                                    const CPointRecord& point, double elevation1, double elevation2, double height1,
                                    double height2, int comparison, const CString& secondName);
CMeasureRecord MakeReferenceRecord(const MEASURED_POSITION& measured, double height, const CString& name,
                                   const CString& code, const CLocation& secondPosition);
CMeasureRecord MakePositionRecord(const CString& name, const CString& code, const CLocation& position,
                                  const MEASURED_POSITION& measured);
CMeasureRecord MakeRecordWithReference(const CLocation& position, const MEASURED_POSITION& measured, double height,
                                       const CString& name, const CString& code, const CLocation& other);

// ---- writers ---------------------------------------------------------------------------------------
// A record or raw shot without a time (year 0) is written with the local time of the writing: no
// line of the file goes without its time and date.

bool WriteRecordLine(const CString& kind, const CString& description, CFSMeasurementFile& file,
                     const CMeasureRecord& record, bool raw);
bool WriteRawShotLines(const CString& kind, const CString& description, CFSMeasurementFile& file,
                       const CMeasureRecord& record, const RawShotList& shots);
bool LogRecordByIds(CFSMeasurementFile& file, unsigned kindId, unsigned descriptionId, const CMeasureRecord& record);
// With "Output" "RawData" on: the raw lines, then the record line marked averaged when there were
// shots; off: the record line alone.
bool LogRecordWithRaw(const CString& kind, const CString& description, CFSMeasurementFile& file,
                      const CMeasureRecord& record, const RawShotList& shots);
bool LogRecordWithRawByIds(CFSMeasurementFile& file, unsigned kindId, unsigned descriptionId,
                           const CMeasureRecord& record, const RawShotList& shots);

// The stake record of a design point and its stake report: every kind of stake (point, line,
// surface, plane, side slope, road) writes its line through these, its columns filled as the
// report's plan target gives them.
CMeasureRecord BuildStakeRecord(const CPointRecord& design, const marvek::sitedata::StakeReportSource& report,
                                const MEASURED_POSITION& measured);
bool WriteStakeRecordLine(const CPointRecord& design, const marvek::sitedata::StakeReportSource& report, CFSMeasurementFile& file,
                          const CString& kind, const CString& description, const MEASURED_POSITION& measured,
                          bool raw);
bool WriteStakeRawLines(const CPointRecord& design, const marvek::sitedata::StakeReportSource& report, CFSMeasurementFile& file,
                        const CString& kind, const CString& description, const RawShotList& shots);
bool LogStakeRecord(const CPointRecord& design, const marvek::sitedata::StakeReportSource& report, CFSMeasurementFile& file,
                    const CString& kind, const CString& description, const RawShotList& shots,
                    const MEASURED_POSITION& measured);
