/*
 * Turns measurements and stake reports into CMeasureRecord values and appends them as
 * tab-separated text. A builder fills the record, with FillFromMeasured copying the instrument
 * side; WriteRecordLine or WriteRawShotLines then formats the columns and hands the line to
 * WriteLineWithTexts, which puts the header in front when it is due. Null numbers become empty
 * columns, so the later ones keep their places. Units, coordinate order and the raw-data switch
 * are global settings read at writing time, and the installed hooks answer for the instrument.
 * OpenForAppend has to come first, and nested commits share the one flush of the outermost.
 */
#include "app/sitedata/report/RecordFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/GpsTime.h"
#include "app/foundation/util/HookSlot.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/StakeReport.h"
#include "app/sitedata/report/WorkReport.h"
#include "common/values/NullValue.h"
#include "platform/core/locale/LocaleInfo.h"

namespace marvek::sitedata {

RecordFileHooks::~RecordFileHooks() = default;

namespace {
HookSlot<RecordFileHooks>& Slot() {
  // Local to the function, so it is constructed on first use and hooks can be installed during
  // static initialisation of another unit.
  static HookSlot<RecordFileHooks> slot;
  return slot;
}

}  // namespace

RecordFileHooks& RecordFileHooksInUse() { return Slot().InUse(); }

RecordFileHooks* SetRecordFileHooks(RecordFileHooks* hooks) { return Slot().Install(hooks); }

}  // namespace marvek::sitedata

using marvek::sitedata::RecordFileHooksInUse;

namespace {

// Compared with >=, so the longest path accepted has 259 characters.
constexpr int kMaxPath = 260;
constexpr std::int32_t kHeaderNeededBelow = 5;
constexpr int kStaticMethod = 3;
constexpr int kEmptyColumns = 8;  // columns 30 to 37

// Header texts.
constexpr unsigned kHeaderLabel = 5617;
constexpr unsigned kFormatVersionLabel = 5621, kDistanceUnitLabel = 5622, kAngleUnitLabel = 5623;
constexpr unsigned kCoordinateOrderLabel = 5624, kStationFormatLabel = 5625, kGridDirectionLabel = 7922;
constexpr unsigned kNorthEastText = 5626, kEastNorthText = 5627;
constexpr unsigned kTitlesNorthEast = 5634, kTitlesEastNorth = 5635;
// Indexed by the project's distance unit, 0 to 2; another value gives an empty text in the header.
constexpr unsigned kDistanceUnitTexts[] = {12016, 12017, 5019};
// The first text serves angle unit 0, the second any other unit.
constexpr unsigned kAngleUnitTexts[] = {12015, 5007};
// The setting counts from 1, so direction 1 reads index 0.
constexpr unsigned kGridDirectionTexts[] = {7923, 7924, 7925, 7926};
// Indexed directly by CMeasureRecord::state; entry 0 is a filler that StateText never loads.
constexpr unsigned kStateTexts[] = {0, 5508, 5509, 5636, 5637};

CString Empty() { return CString(); }
bool Valid(double v) { return !IsNullValue(v) && IsValidValue(v); }

// These wrappers return an empty string for a null or invalid number. The tabs come from the
// caller, so a missing value blanks its column without moving the next ones.
CString Distance(double v) { return Valid(v) ? FormatDistance(v, false, true) : Empty(); }
CString Height(double v) { return Valid(v) ? FormatHeight(v, false, true) : Empty(); }
CString Elevation(double v) { return Valid(v) ? FormatElevation(v, false, true) : Empty(); }
CString Station(double v) { return Valid(v) ? FormatLength(v, false, true) : Empty(); }
CString Offset(double v) { return Valid(v) ? FormatDistance(AngleToDisplaySense(v), false, true) : Empty(); }
CString Angle(double v, int index) { return Valid(v) ? FormatAngle(v, index, true) : Empty(); }

// x and y in the site's order, joined by a tab.
CString Coordinates(const CLocation& p) {
  // The two are checked separately and the tab is added regardless: this always fills two columns,
  // even when one or both are blank.
  const CString x = Valid(p.x) ? FormatCoordinate(p.x, false, true) : Empty();
  const CString y = Valid(p.y) ? FormatCoordinate(p.y, false, true) : Empty();
  return gSite.Display.CoordsAreNorthEast ? y + u"\t" + x : x + u"\t" + y;
}

// Hundredths are rounded and never reach 100: 995 ms and more print as 99.
CString TimeText(const SYSTEMTIME& t) {
  // The cap is needed because the seconds are printed as they stand: 12 s and 996 ms would round
  // to 100 hundredths with nothing carried over, and so prints as 12 and 99. 234 ms gives 23.
  const int hundredths = std::min(99, static_cast<int>(std::lround(t.wMilliseconds / 10.0)));
  CString text;
  text.Format(u"%02i:%02i:%02i%s%02i", static_cast<int>(t.wHour), static_cast<int>(t.wMinute),
              static_cast<int>(t.wSecond), GetLocaleString(LOCALE_SDECIMAL), hundredths);
  return text;
}

// The time a line is written with: the measurement's, or, for a record whose measurement carried
// none (a shot keyed in, a position made up for a set-up), the local time of the writing, so that
// no line of the file goes without its time and date.
SYSTEMTIME LineTime(const SYSTEMTIME& t) {
  // Year 0 is the mark of a time never filled in.
  if (t.wYear != 0) return t;
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  return now;
}

CString DateText(const SYSTEMTIME& t) {
  CString text;
  // Month first in every locale; in TimeText only the decimal separator follows the locale.
  text.Format(u"%02i/%02i/%04i", static_cast<int>(t.wMonth), static_cast<int>(t.wDay), static_cast<int>(t.wYear));
  return text;
}

// Three columns with two tabs, like GnssBlock and the blank block in WriteRecordLine. The three
// have to stay equal in width or the date and attributes behind them shift.
CString ShotBlock(double horzAngle, double vertAngle, double slopeDist) {
  return Angle(horzAngle, 1) + u"\t" + Angle(vertAngle, 1) + u"\t" + Distance(slopeDist);
}

CString GnssBlock(const CMeasureRecord& r) {
  // Latitude and longitude are held in radians and written as a degrees-minutes-seconds number
  // with 9 decimals.
  auto dms = [](double v) { return Valid(v) ? FormatNumber(RadiansToDms(v), 9, true) : Empty(); };
  return dms(r.latitude) + u"\t" + dms(r.longitude) + u"\t" + Height(r.ellipsoidHeight);
}

CString PrecisionText(double v, bool vertical, bool fallback) {
  // The connection is asked for at writing time, not when the record was built. With a total
  // station connected both precision columns stay blank.
  if (RecordFileHooksInUse().HasTsConnection()) return Empty();
  CString text = vertical ? Height(v) : Distance(v);
  // The D marks a fall-back value, so 0.012 is written as D0.012. An empty text gets no D, or a
  // missing precision would look like a value.
  if (fallback && !text.IsEmpty()) text = u"D" + text;
  return text;
}

CString StateText(std::int32_t state) {
  return state >= 1 && state <= 4 ? LoadResString(kStateTexts[state]) : Empty();
}

CString AttributeColumns(const CMeasureRecord& r) {
  CString text;
  // Nine attributes, eight tabs: an empty attribute still holds its column.
  for (int i = 0; i < 9; ++i) {
    const std::size_t length = std::min<std::size_t>(49, std::char_traits<char16_t>::length(r.attributes[i]));
    if (i > 0) text += u"\t";
    text += CString(r.attributes[i], static_cast<int>(length));
  }
  return text;
}

// Tabs go between entries, empty ones included. An entry may carry tabs of its own and then counts
// for more than one column, as Coordinates does with two and ShotBlock with three.
CString Join(std::initializer_list<CString> columns) {
  CString text;
  bool first = true;
  for (const CString& c : columns) {
    if (!first) text += u"\t";
    text += c;
    first = false;
  }
  return text;
}

CString EmptyColumns() {
  CString text;
  // Starts at 1 because eight empty columns need seven tabs between them; Join adds those on
  // either side.
  for (int i = 1; i < kEmptyColumns; ++i) text += u"\t";
  return text;
}

bool SameLetters(const CString& a, const char16_t* b) { return a.CompareNoCase(b) == 0; }

// Precisions, the shot or GNSS values with their source tag, the time and the attributes.
void FillFromMeasured(CMeasureRecord& r, const MEASURED_POSITION& measured, bool consultMethod) {
  auto& hooks = RecordFileHooksInUse();
  const RTK_POSITION& gnss = measured.rtkPosition;
  r.horzPrecision = gnss.horizontalPrecision;
  r.vertPrecision = gnss.verticalPrecision;
  // One null precision is enough to hand both to the hook, which may replace the valid one too.
  // The flag is set even when the hook has nothing to offer; PrecisionText then leaves the column
  // blank without a D.
  if (IsNullValue(r.horzPrecision) || IsNullValue(r.vertPrecision)) {
    hooks.FallbackPrecisions(measured.rtkPosition, r.horzPrecision, r.vertPrecision);
    r.precisionFallback = true;
  }
  const TSOBSERVATION& shot = measured.tsObservation;
  // The shot decides which half is filled. The other half keeps its nulls, and totalStation later
  // tells WriteRecordLine which one to print.
  if (shot.bShotRead) {
    r.totalStation = true;
    r.rawHorzAngle = shot.dRawHorzAngle;
    r.rawVertAngle = shot.dRawVertAngle;
    r.rawSlopeDist = shot.dRawSlopeDist;
    r.sourceTag = shot.bReflectorless ? u"TSDR" : u"TS";
  } else {
    r.latitude = gnss.latitude;
    r.longitude = gnss.longitude;
    r.ellipsoidHeight = gnss.height;
    // A connected total station takes precedence over the measuring method and the correction
    // source, even though no shot was read and the values come from the GNSS position.
    if (hooks.HasTsConnection())
      r.sourceTag = u"TS";
    else if (consultMethod && hooks.MeasurementMethod() == kStaticMethod)
      r.sourceTag = u"STATIC";
    else
      r.sourceTag = hooks.GnssCorrectionSourceText();
  }
  r.time = measured.stTime;
  // Copies 9 x 50 UTF-16 characters, 900 bytes, as one block, so the two arrays must keep the same
  // layout.
  std::memcpy(r.attributes, measured.szAttributes, sizeof r.attributes);
}

// The name column takes GetPointName, while the builders put GetName into the code column.
CString DisplayName(const CPointRecord& point) { return point.GetPointName(); }

}  // namespace

// ---- the file ------------------------------------------------------------------------------------

CString RecordFilePath(const CString& outputFolder, const CString& workOrder) {
  return WorkOrderOutputFile(outputFolder, workOrder, u"-Record.txt");
}

bool CFSMeasurementFile::OpenForAppend(const CString& path, bool unicode) {
  if (path.GetLength() >= kMaxPath) return false;
  // Asked before opening because modeCreate, as MFC defines it, empties an existing file. It is
  // added just for a missing one, so earlier lines survive.
  const bool exists = FileExists(path);
  unsigned flags = modeReadWrite | shareDenyWrite;
  if (!exists) flags |= modeCreate;
  if (!Open(path, flags, unicode)) return false;
  // Lets one object be opened on several files in turn: the next line checks the new file's length
  // again.
  m_headerDone = false;
  // Without the seek, writing would start at the beginning, over the existing lines.
  return SeekToEnd();
}

bool CFSMeasurementFile::WriteHeader() {
  if (m_headerDone) return true;
  // Set before the length check and the writing, so this work is done once per open. A header that
  // fails is not tried again, and its false reaches the caller of that first line alone.
  m_headerDone = true;
  if (GetLength() >= kHeaderNeededBelow) return true;
  const int distance = GetProjectDistanceUnits();
  const int grid = gSite.Units.GridDirection;
  const bool northEast = gSite.Display.CoordsAreNorthEast;
  struct Line {
    unsigned label;
    CString value;
  } const lines[] = {
      {kFormatVersionLabel, u"7"},
      {kDistanceUnitLabel, distance >= 0 && distance <= 2 ? LoadResString(kDistanceUnitTexts[distance]) : Empty()},
      {kAngleUnitLabel, LoadResString(kAngleUnitTexts[GetProjectAngleUnits() == 0 ? 0 : 1])},
      {kCoordinateOrderLabel, LoadResString(northEast ? kNorthEastText : kEastNorthText)},
      {kStationFormatLabel, FormatStation(0)},
      {kGridDirectionLabel, grid >= 1 && grid <= 4 ? LoadResString(kGridDirectionTexts[grid - 1]) : Empty()},
  };
  const CString header = LoadResString(kHeaderLabel);
  bool ok = true;
  for (const Line& line : lines) {
    // A direction outside 1 to 4 drops its line, leaving seven header lines instead of eight. An
    // unknown distance unit keeps its line, with an empty value.
    if (line.label == kGridDirectionLabel && line.value.IsEmpty()) continue;
    // The write stands left of && so that an earlier failure does not skip the remaining lines.
    ok = WriteLine(header + u"\t" + LoadResString(line.label) + u"\t" + line.value) && ok;
  }
  ok = WriteLine(u" ") && ok;
  // The titles must name the coordinates in the order in which Coordinates writes them; both read
  // the same setting.
  return WriteLine(LoadResString(northEast ? kTitlesNorthEast : kTitlesEastNorth)) && ok;
}

bool CFSMeasurementFile::WriteLine(const CString& line) {
  // The limit counts the whole line, kind and description included. The cut falls at the end, so
  // the attributes are lost first.
  return WriteString(line.GetLength() > kMaxLine ? line.Left(kMaxLine) : line);
}

bool CFSMeasurementFile::WriteLineWithTexts(const CString& first, const CString& second, const CString& value) {
  return Commit([&] {
    // Comes before the check for an empty value, so a call with nothing to write can still give a
    // new file its header.
    const bool header = WriteHeader();
    if (value.IsEmpty()) return false;
    const bool written = WriteLine(first + u"\t" + second + u"\t" + value);
    // Reached whether or not the line was written, but not for an empty value.
    SetClosedState(2);
    return header && written;
  });
}

bool CFSMeasurementFile::EndCommit(bool written) {
  // Inner commits pass on their own result without a flush. For two raw shots and a record,
  // LogRecordWithRaw stands at depth 1, WriteRawShotLines at 2 and each of its lines at 3; the
  // flush comes when the count is back at 0.
  if (--m_commitDepth > 0) return written;
  // Runs even after a failed write, so the lines that did get through are still synced.
  const bool synced = Flush();
  return written && synced;
}

bool CFSMeasurementFile::WriteLineByIds(unsigned labelId, unsigned itemId, const CString& value) {
  return WriteLineWithTexts(LoadResString(labelId), LoadResString(itemId), value);
}

// ---- builders ------------------------------------------------------------------------------------

CMeasureRecord BuildMeasureRecord(const MEASURED_POSITION& measured, const CLocation& position, const CString& name,
                                  const CString& code, double height) {
  CMeasureRecord r;
  r.name = name;
  r.code = code;
  r.position = position;
  // A null height is the request for the current one; the From-Point builders and
  // MakePositionRecord pass kNull for that.
  r.antennaHeight = IsNullValue(height) ? RecordFileHooksInUse().CurrentAntennaHeight() : height;
  FillFromMeasured(r, measured, true);
  return r;
}

CMeasureRecord MakeMeasureRecordFromPoint(const MEASURED_POSITION& measured, double station, double offset,
                                          const CPointRecord& point) {
  CMeasureRecord r = BuildMeasureRecord(measured, point.GetPosition(), DisplayName(point), point.GetName(),
                                        CMeasureRecord::kNull);
  // Station and offset go into the measured pair. The design pair stays null, so its two columns
  // are blank.
  r.station2 = station;
  r.offset2 = offset;
  return r;
}

CMeasureRecord MakeMeasureRecordFromPointNamed(const MEASURED_POSITION& measured, double station, double offset,
                                               const CPointRecord& point, const CString& secondName) {
  CMeasureRecord r = MakeMeasureRecordFromPoint(measured, station, offset, point);
  r.secondName = secondName;
  return r;
}

CMeasureRecord MakeCheckRecord(const MEASURED_POSITION& measured, double station, double offset,
                               const CPointRecord& point, double elevation1, double elevation2, double height1,
                               double height2, int comparison) {
  CMeasureRecord r = MakeMeasureRecordFromPoint(measured, station, offset, point);
  r.elevation1 = elevation1;
  r.elevation2 = elevation2;
  r.height1 = height1;
  r.height2 = height2;
  // Equal shares state 1, and so its text, with a stake inside the tolerance. State 2 is never set
  // here.
  r.state = comparison < 0 ? 3 : comparison == 0 ? 1 : 4;
  return r;
}

CMeasureRecord MakeCheckRecordNamed(const MEASURED_POSITION& measured, double station, double offset,
                                    const CPointRecord& point, double elevation1, double elevation2, double height1,
                                    double height2, int comparison, const CString& secondName) {
  CMeasureRecord r =
      MakeCheckRecord(measured, station, offset, point, elevation1, elevation2, height1, height2, comparison);
  r.secondName = secondName;
  return r;
}

CMeasureRecord MakeReferenceRecord(const MEASURED_POSITION& measured, double height, const CString& name,
                                   const CString& code, const CLocation& secondPosition) {
  // The record has no position of its own, so the first coordinate and elevation columns stay
  // blank; the reference fills the second set.
  CMeasureRecord r = BuildMeasureRecord(measured, CLocation(kNullValue, kNullValue, kNullValue), name, code, height);
  r.secondPosition = secondPosition;
  r.elevation1 = secondPosition.z;
  return r;
}

CMeasureRecord MakePositionRecord(const CString& name, const CString& code, const CLocation& position,
                                  const MEASURED_POSITION& measured) {
  return BuildMeasureRecord(measured, position, name, code, CMeasureRecord::kNull);
}

CMeasureRecord MakeRecordWithReference(const CLocation& position, const MEASURED_POSITION& measured, double height,
                                       const CString& name, const CString& code, const CLocation& other) {
  CMeasureRecord r = BuildMeasureRecord(measured, position, name, code, height);
  r.secondPosition = other;
  // The elevation needs all three values, while the position above is copied as it is. With x 100,
  // y null and z 12, the x column shows 100 but the elevation stays blank.
  if (Valid(other.x) && Valid(other.y) && Valid(other.z)) r.elevation1 = other.z;
  return r;
}

// ---- writers -------------------------------------------------------------------------------------

bool WriteRecordLine(const CString& kind, const CString& description, CFSMeasurementFile& file,
                     const CMeasureRecord& r, bool raw) {
  CString tag = r.sourceTag;
  // Marks the average of the raw shots written before it. Just the plain TS tag changes: TSDR,
  // STATIC and the correction sources stay as they are.
  if (raw && SameLetters(tag, u"TS")) tag = u"TSAV";
  // Three blank columns, kept when raw data is switched off.
  CString block = u"\t\t";
  // Taken once for both the time and the date column; two readings of the clock around midnight
  // could disagree.
  const SYSTEMTIME time = LineTime(r.time);
  if (gAllSites.Output.RawData) block = r.totalStation ? ShotBlock(r.rawHorzAngle, r.rawVertAngle, r.rawSlopeDist)
                                                       : GnssBlock(r);
  // Kind and description are columns 1 and 2, so the name is 3. Each Coordinates fills two columns
  // and the block three, which puts the tag in 25, the date in 29 and the attributes in 38 to 46.
  // Any change here has to be matched in WriteRawShotLines and in the title texts.
  const CString line = Join({r.name, r.secondName, r.code, Coordinates(r.position), Elevation(r.position.z),
                             PrecisionText(r.horzPrecision, false, r.precisionFallback),
                             PrecisionText(r.vertPrecision, true, r.precisionFallback), Coordinates(r.secondPosition),
                             Elevation(r.elevation1), Elevation(r.elevation2), Distance(r.distance),
                             Station(r.station1), Offset(r.offset1), Station(r.station2), Offset(r.offset2),
                             StateText(r.state), Height(r.height1), Height(r.height2), Height(r.antennaHeight),
                             TimeText(time), tag, block, DateText(time), EmptyColumns(), AttributeColumns(r)});
  return file.WriteLineWithTexts(kind, description, line);
}

bool WriteRawShotLines(const CString& kind, const CString& description, CFSMeasurementFile& file,
                       const CMeasureRecord& r, const RawShotList& shots) {
  return file.Commit([&] {
    // An empty list writes nothing, and the result is then that of the commit alone.
    bool ok = true;
    for (const RawShot& shot : shots) {
      const TSOBSERVATION& o = shot.observation;
      // The shot's own time is converted to local time, whereas WriteRecordLine prints the
      // record's time unconverted. A shot without a time skips the conversion and goes in as
      // zeros, which LineTime replaces.
      const SYSTEMTIME local = LineTime(o.stShotTime.wYear != 0 ? SystemTimeToLocal(o.stShotTime) : SYSTEMTIME{});
      // Null is a huge negative number, so the larger one is the filled one when just one is set:
      // null and 0.0002 give 0.0002. Two nulls stay null and print blank.
      const double spread = std::max(shot.extra[3], shot.extra[4]);
      // Same columns as WriteRecordLine, with a lone tab standing for an empty coordinate pair.
      // The spread and extra[5] take the precision columns 9 and 10. The tag depends on the
      // vertical angle in radians: 1.5 gives TSF1, 4.7 is above pi and gives TSF2.
      const CString line =
          Join({r.name, r.secondName, r.code, u"\t", Empty(), Angle(spread, 4), Distance(shot.extra[5]), u"\t",
                Empty(), Elevation(r.elevation2), Distance(r.distance), Station(r.station1), Offset(r.offset1),
                Station(r.station2), Offset(r.offset2), Empty(), Height(r.height1), Height(r.height2),
                Height(r.antennaHeight), TimeText(local), o.dRawVertAngle > kPi ? u"TSF2" : u"TSF1",
                ShotBlock(o.dRawHorzAngle, o.dRawVertAngle, o.dRawSlopeDist), DateText(local), EmptyColumns(),
                AttributeColumns(r)});
      // Written before ok is looked at, so one failed shot does not keep the others out.
      ok = file.WriteLineWithTexts(kind, description, line) && ok;
    }
    return ok;
  });
}

bool LogRecordByIds(CFSMeasurementFile& file, unsigned kindId, unsigned descriptionId, const CMeasureRecord& record) {
  return WriteRecordLine(LoadResString(kindId), LoadResString(descriptionId), file, record, false);
}

bool LogRecordWithRaw(const CString& kind, const CString& description, CFSMeasurementFile& file,
                      const CMeasureRecord& record, const RawShotList& shots) {
  // With raw data off the shots are ignored, and the tag is not marked as averaged although shots
  // exist.
  if (!gAllSites.Output.RawData) return WriteRecordLine(kind, description, file, record, false);
  return file.Commit([&] {
    const bool raw = WriteRawShotLines(kind, description, file, record, shots);
    // The record line is attempted even when the raw lines failed; the result is true only if both
    // were written.
    return WriteRecordLine(kind, description, file, record, !shots.empty()) && raw;
  });
}

bool LogRecordWithRawByIds(CFSMeasurementFile& file, unsigned kindId, unsigned descriptionId,
                           const CMeasureRecord& record, const RawShotList& shots) {
  return LogRecordWithRaw(LoadResString(kindId), LoadResString(descriptionId), file, record, shots);
}

CMeasureRecord BuildStakeRecord(const CPointRecord& design, const marvek::sitedata::StakeReportSource& report,
                                const MEASURED_POSITION& measured) {
  using PlanTarget = marvek::sitedata::StakeReportSource::PlanTarget;
  CMeasureRecord r;
  const CLocation designPosition = report.DesignPosition();
  const CLocation measuredPosition = report.MeasuredPosition();
  const PlanTarget target = report.GetPlanTarget();
  r.name = DisplayName(design);
  r.code = design.GetName();
  if (report.HasAlignment()) r.secondName = report.AlignmentName();
  r.position = measuredPosition;
  // Design elevation, cut/fill and the measured station are set ahead of the early returns below,
  // so every kind of stake carries them.
  r.elevation1 = designPosition.z;
  r.elevation2 = GetStakeCutFill(report);
  report.GetStationOffset(r.station2, r.offset2);
  r.antennaHeight = RecordFileHooksInUse().CurrentAntennaHeight();
  FillFromMeasured(r, measured, false);
  // A surface or plane stake has its design under the rover: no design position in plan, no
  // miss, no tolerance in use, no design station.
  if (target == PlanTarget::kUnderRover) return r;
  r.secondPosition = designPosition;
  // A stake anywhere along a line takes its station where it stands: it has no design station
  // and no miss along the line to judge against the tolerance.
  if (target == PlanTarget::kAlongLine) return r;
  // Distance in plan; the height difference is already in elevation2.
  r.distance = Distance2D(designPosition, measuredPosition);
  r.station1 = report.DesignStation();
  r.offset1 = report.DesignOffset();
  // Without two valid positions there is nothing to judge, so the state stays 0 and its column
  // blank.
  if (designPosition.IsValid() && measuredPosition.IsValid()) r.state = report.IsWithinHorzTolerance() ? 1 : 2;
  // The tolerance that state 1 or 2 was judged by is written along with it.
  r.height1 = gAllSites.Stakeout.HorzTolerance;
  return r;
}

bool WriteStakeRecordLine(const CPointRecord& design, const marvek::sitedata::StakeReportSource& report, CFSMeasurementFile& file,
                          const CString& kind, const CString& description, const MEASURED_POSITION& measured,
                          bool raw) {
  return WriteRecordLine(kind, description, file, BuildStakeRecord(design, report, measured), raw);
}

bool WriteStakeRawLines(const CPointRecord& design, const marvek::sitedata::StakeReportSource& report, CFSMeasurementFile& file,
                        const CString& kind, const CString& description, const RawShotList& shots) {
  // The raw lines carry the design side only: no alignment name and nothing of the measured
  // position's precision, observation, time or attributes.
  MEASURED_POSITION none;
  CMeasureRecord r = BuildStakeRecord(design, report, none);
  // BuildStakeRecord has set the alignment name, so it is cleared afterwards; the column itself
  // remains.
  r.secondName.Empty();
  return WriteRawShotLines(kind, description, file, r, shots);
}

bool LogStakeRecord(const CPointRecord& design, const marvek::sitedata::StakeReportSource& report, CFSMeasurementFile& file,
                    const CString& kind, const CString& description, const RawShotList& shots,
                    const MEASURED_POSITION& measured) {
  if (!gAllSites.Output.RawData)
    return WriteStakeRecordLine(design, report, file, kind, description, measured, false);
  // The record is built twice, since the raw lines take an empty measurement and the closing line
  // the real one. The commit around both gives them a single sync.
  return file.Commit([&] {
    const bool raw = WriteStakeRawLines(design, report, file, kind, description, shots);
    return WriteStakeRecordLine(design, report, file, kind, description, measured, !shots.empty()) && raw;
  });
}
