/*
 * Collects the lines of one report block in a single shared buffer and appends them to the report
 * file whose path the installed hooks supply. A block begins by setting the title and clearing the
 * old lines; the line helpers then format label and value and all end in the same raw add; the
 * flush puts the title in front of each line. Since the buffer is shared, one block must be begun,
 * filled and flushed before the next one starts. Formatting happens when a line is added, so the
 * flush writes finished text only.
 */
#include "app/sitedata/report/WorkReport.h"

#include <cmath>

#include "app/foundation/files/LineTextFile.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/HookSlot.h"
#include "app/foundation/values/NumberText.h"
#include "common/values/NullValue.h"
#include "platform/core/Time.h"
#include "platform/core/locale/LocaleInfo.h"

namespace marvek::sitedata {

WorkReportHooks::~WorkReportHooks() = default;
ReportAlignment::~ReportAlignment() = default;

namespace {
// The slot is built on first use, so hooks can be installed even while other static objects are
// still being constructed.
HookSlot<WorkReportHooks>& Slot() {
  static HookSlot<WorkReportHooks> slot;
  return slot;
}
}  // namespace

WorkReportHooks& WorkReportHooksInUse() { return Slot().InUse(); }

WorkReportHooks* SetWorkReportHooks(WorkReportHooks* hooks) { return Slot().Install(hooks); }

}  // namespace marvek::sitedata

using marvek::sitedata::ReportFlush;

namespace {

constexpr unsigned kDateLabel = 5480, kTimeLabel = 5481;
constexpr unsigned kLatitudeLabel = 12023, kLongitudeLabel = 12024, kHeightLabel = 12025;
constexpr unsigned kNorthingLabel = 6555, kEastingLabel = 6556, kElevationLabel = 6557;
constexpr unsigned kPositionLabel = 6822, kNorthName = 6500, kEastName = 6501, kElevationName = 5505;
constexpr unsigned kNoValue = 5506;
constexpr unsigned kCutLabel = 12007, kFillLabel = 12008, kCutFillLabel = 5507;
constexpr unsigned kToleranceLabel = 5510, kWithinText = 5508, kOutsideText = 5509;
constexpr int kGeodeticAngleIndex = 1;  // 5 decimals

// Lines hold label, tab and value without the title, which is added only when the block is
// written.
struct Block {
  CString title;
  CStringArray lines;
};

Block& TheBlock() {
  static Block block;
  return block;
}

SYSTEMTIME Now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

CString DateText(const SYSTEMTIME& t) {
  const marvek::LocaleInfo locale = marvek::UserLocale();
  return CString(marvek::FormatDatePicture(t, locale.shortDate, locale));
}

CString TimeText(const SYSTEMTIME& t) {
  const marvek::LocaleInfo locale = marvek::UserLocale();
  return CString(marvek::FormatTimePicture(t, locale.timeFormat, locale));
}

}  // namespace

CString WorkOrderOutputFile(const CString& outputFolder, const CString& workOrder, const char16_t* suffix) {
  CString path = outputFolder;
  // The emptiness test must come first because the last character is read next. "/out" and "/out/"
  // both lead to "/out/Job7-Report.txt" for work order "Job7"; an empty folder gets no slash,
  // leaving the bare file name.
  if (!path.IsEmpty() && path[path.GetLength() - 1] != u'/' && path[path.GetLength() - 1] != u'\\') path += u"/";
  return path + workOrder + suffix;
}

CString WorkReportPath(const CString& outputFolder, const CString& workOrder) {
  return WorkOrderOutputFile(outputFolder, workOrder, u"-Report.txt");
}

void BeginReportBlock(unsigned titleId) { BeginReportBlockText(LoadResString(titleId)); }

// Clearing the lines here is what separates blocks: a line added before this call belongs to the
// previous block and is lost.
void BeginReportBlockText(const CString& title) {
  TheBlock().title = title;
  TheBlock().lines.RemoveAll();
}

const CString& ReportBlockTitle() { return TheBlock().title; }
const CStringArray& ReportBlockLines() { return TheBlock().lines; }

// The buffer is left untouched whatever the outcome, so a second flush without a new block appends
// the same lines again.
ReportFlush FlushReport(bool separator) {
  const CString path = marvek::sitedata::WorkReportHooksInUse().ReportPath();
  if (path.IsEmpty()) return ReportFlush::kNoReport;
  // Creation is requested only for a file that does not exist yet, and truncation is ruled out, so
  // earlier blocks survive. Others may read the file but not write to it while it is open.
  unsigned flags = CFileCE::modeNoTruncate | CFileCE::modeReadWrite | CFileCE::shareDenyWrite;
  if (!FileExists(path)) flags |= CFileCE::modeCreate;
  CFileCE file;
  if (!file.Open(path, flags, false)) return ReportFlush::kNoReport;
  bool ok = file.SeekToEnd();
  // The call stands before "&& ok" here and below so that it runs even after an earlier failure;
  // the other way round, one failed write would skip the remaining lines, the flush and the close.
  if (separator) ok = file.WriteString(u" ") && ok;
  const Block& block = TheBlock();
  // Title "Volume" and line "Cut", tab, "12.5" become the three columns "Volume", "Cut" and
  // "12.5".
  for (int i = 0; i < block.lines.GetSize(); ++i) ok = file.WriteString(block.title + u"\t" + block.lines[i]) && ok;
  // A block reported written is on the disk.
  ok = file.Flush() && ok;
  ok = file.Close() && ok;
  return ok ? ReportFlush::kWritten : ReportFlush::kWriteFailed;
}

// Takes the text as it is, so the caller must already have put the tab between label and value.
void AddReportRawLine(const CString& text) { TheBlock().lines.Add(text); }

void AddReportLineText(const CString& label, const CString& value) { AddReportRawLine(label + u"\t" + value); }

void AddReportLine(unsigned labelId, const CString& value) { AddReportLineText(LoadResString(labelId), value); }

void AddReportUnsignedLine(const CString& label, unsigned value) {
  CString text;
  text.Format(u"%s\t%u", label, value);
  AddReportRawLine(text);
}

void AddReportUnsignedLine(unsigned labelId, unsigned value) { AddReportUnsignedLine(LoadResString(labelId), value); }

void AddReportDecimalLine(const CString& label, int decimals, double value) {
  CString text;
  // The precision comes from the argument: 2 decimals and 1.5 write "1.50", with no unit.
  text.Format(u"%s\t%.*f", label, decimals, value);
  AddReportRawLine(text);
}

void AddReportPercentLine(const CString& label, unsigned value) {
  CString text;
  // The doubled percent sign prints one: 85 gives "85%".
  text.Format(u"%s\t%u%%", label, value);
  AddReportRawLine(text);
}

CString FormatReportLength(bool horizontal, double metres) {
  return horizontal ? FormatDistance(metres, true) : FormatHeight(metres, true);
}

void AddReportLengthLine(const CString& label, bool horizontal, double metres) {
  AddReportLineText(label, FormatReportLength(horizontal, metres));
}

void AddReportLengthLine(unsigned labelId, bool horizontal, double metres) {
  AddReportLengthLine(LoadResString(labelId), horizontal, metres);
}

void AddReportStationLine(const CString& label, const marvek::sitedata::ReportAlignment& alignment, double station) {
  // An unset station reads as the null text alone, as an unset distance does: no unit after it.
  const CString text = alignment.FormatStation(station);
  AddReportLineText(label, IsValidValue(station) ? text + GetDistanceUnitSuffix() : text);
}

void AddReportStationLine(unsigned labelId, const marvek::sitedata::ReportAlignment& alignment, double station) {
  AddReportStationLine(LoadResString(labelId), alignment, station);
}

void AddReportVolumeLine(const CString& label, double cubicMetres) {
  AddReportLineText(label, FormatVolume(cubicMetres));
}

void AddReportDateLine() { AddReportLine(kDateLabel, DateText(Now())); }
void AddReportTimeLine() { AddReportLine(kTimeLabel, TimeText(Now())); }
// Uses the time handed in, for work whose moment was recorded earlier than the report is written.
void AddReportTimeOfLine(const SYSTEMTIME& time) { AddReportLine(kTimeLabel, TimeText(time)); }

// Here x is latitude and y longitude, so x comes first; grid positions hold easting in x and
// northing in y, and the grid helper therefore starts with y. Passing one kind to the other's
// helper swaps the axes.
void AddReportGeodeticLines(const CLocation& p) {
  AddReportLine(kLatitudeLabel, FormatLatitude(p.x, kGeodeticAngleIndex));
  AddReportLine(kLongitudeLabel, FormatLongitude(p.y, kGeodeticAngleIndex));
  AddReportLengthLine(kHeightLabel, false, p.z);
}

void AddReportGridLines(const CLocation& p) {
  AddReportLengthLine(kNorthingLabel, true, p.y);
  AddReportLengthLine(kEastingLabel, true, p.x);
  AddReportLengthLine(kElevationLabel, false, p.z);
}

void AddReportPositionLines(const CString& label, const CLocation& p) {
  // Builds each label from the caller's text and the axis name through one pattern text.
  auto coordinate = [&](unsigned name, double value) {
    AddReportLengthLine(FormatTextById2(kPositionLabel, label, LoadResString(name)), true, value);
  };
  if (gSite.Display.CoordsAreNorthEast) {
    coordinate(kNorthName, p.y);
    coordinate(kEastName, p.x);
  } else {
    coordinate(kEastName, p.x);
    coordinate(kNorthName, p.y);
  }
  const CString elevation = FormatTextById2(kPositionLabel, label, LoadResString(kElevationName));
  // A missing elevation gets a text of its own instead of a formatted length; the two plan
  // coordinates have no such case.
  if (IsNullValue(p.z))
    AddReportLineText(elevation, LoadResString(kNoValue));
  else
    AddReportLengthLine(elevation, false, p.z);
}

// The sign selects the label and the value is written without it: 0.25 is a cut of 0.25, -0.25 a
// fill of 0.25, and zero counts as cut. Null is tested first, since it would otherwise be compared
// as a number and labelled cut or fill.
void AddReportCutFillLine(double difference) {
  if (IsNullValue(difference))
    AddReportLengthLine(kCutFillLabel, false, difference);
  else if (difference >= 0)
    AddReportLengthLine(kCutLabel, false, difference);
  else
    AddReportLengthLine(kFillLabel, false, -difference);
}

void AddReportToleranceLine(bool within) {
  AddReportLine(kToleranceLabel, LoadResString(within ? kWithinText : kOutsideText));
}

CString FormatTextById2(unsigned id, const CString& first, const CString& second) {
  CString text;
  text.FormatMessage(LoadResString(id), first, second);
  return text;
}
