#pragma once
// The work report of the open work order: "<work order>-Report.txt" in the work order's output
// folder, a text log of three tab-separated columns (title, label, value) to which every set-up,
// check, computation and stake-out adds one block.
//
// A writer builds its block in the one program-wide buffer (BeginReportBlock, the Add... lines)
// and appends it with FlushReport, which opens, appends, syncs and closes the file each time. Titles and
// labels are texts by number; values are formatted as the screens show them.

#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/WinTypes.h"

struct SYSTEMTIME;

namespace marvek::sitedata {

// What the report asks of the document: the report's path (empty without an open work order).
class WorkReportHooks {
 public:
  virtual ~WorkReportHooks();
  virtual CString ReportPath() {
    NoteDefaultRan("WorkReportHooks::ReportPath");
    return CString();
  }
};

WorkReportHooks& WorkReportHooksInUse();
// Installs hooks (not owned); null restores the defaults. Returns the previous ones.
WorkReportHooks* SetWorkReportHooks(WorkReportHooks* hooks);

// The station format of an alignment.
class ReportAlignment {
 public:
  virtual ~ReportAlignment();
  virtual CString FormatStation(double station) const = 0;
};

// Result of appending a block.
enum class ReportFlush {
  kWritten,
  kNoReport,     // no work order open, no output folder or the file cannot be opened: dropped
  kWriteFailed,  // the file took only part of the block
};

}  // namespace marvek::sitedata

// A file of the work order's output folder: the folder, the work order's name and `suffix`.
CString WorkOrderOutputFile(const CString& outputFolder, const CString& workOrder, const char16_t* suffix);
// The work report of a work order: its output folder, its name and "-Report.txt".
CString WorkReportPath(const CString& outputFolder, const CString& workOrder);

// ---- the block ----------------------------------------------------------------------------------

void BeginReportBlock(unsigned titleId);
void BeginReportBlockText(const CString& title);
// Appends the block: a line " " first when `separator` is set, then each line after the title
// and a tab. The buffer keeps its lines until the next block begins.
marvek::sitedata::ReportFlush FlushReport(bool separator);
// The block being built: its title and lines (label, tab, value).
const CString& ReportBlockTitle();
const CStringArray& ReportBlockLines();

// ---- lines --------------------------------------------------------------------------------------

void AddReportRawLine(const CString& text);
void AddReportLine(unsigned labelId, const CString& value);
void AddReportLineText(const CString& label, const CString& value);
void AddReportUnsignedLine(const CString& label, unsigned value);
void AddReportUnsignedLine(unsigned labelId, unsigned value);
void AddReportDecimalLine(const CString& label, int decimals, double value);
void AddReportPercentLine(const CString& label, unsigned value);
// A horizontal distance (`horizontal`) or a height difference, with the unit.
void AddReportLengthLine(const CString& label, bool horizontal, double metres);
void AddReportLengthLine(unsigned labelId, bool horizontal, double metres);
void AddReportStationLine(const CString& label, const marvek::sitedata::ReportAlignment& alignment, double station);
void AddReportStationLine(unsigned labelId, const marvek::sitedata::ReportAlignment& alignment, double station);
void AddReportVolumeLine(const CString& label, double cubicMetres);
// Today's date and the current time in the user's locale forms.
void AddReportDateLine();
void AddReportTimeLine();
void AddReportTimeOfLine(const SYSTEMTIME& time);
// Latitude, longitude (radians) and ellipsoidal height in x, y and z.
void AddReportGeodeticLines(const CLocation& position);
void AddReportGridLines(const CLocation& position);
// Northing and easting in the site's order, then the elevation, with labels made from `label`.
void AddReportPositionLines(const CString& label, const CLocation& position);
void AddReportCutFillLine(double difference);
void AddReportToleranceLine(bool within);

CString FormatReportLength(bool horizontal, double metres);
// Text `id` with "%1" and "%2" replaced.
CString FormatTextById2(unsigned id, const CString& first, const CString& second);
