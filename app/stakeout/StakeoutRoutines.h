#pragma once
// The routines every stake-and-store sequence shares: the position check, the top-of-stake
// check, the store event offered to extension modules, the design point added for a staked
// position, the signed distances of navigation, the choice of measuring method for the connected
// instrument and the coordinate-system check of GNSS work. The waits run on the program's clock.
//
// User-interface thread only.

#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/sitedata/report/WorkReport.h"
#include "platform/core/PlatformNames.h"  // CWnd

class CAlignment;
class CFSDialog;
class CPointRecord;
class CStakeReport;
struct CMeasureRecord;
namespace marvek::sitedata {
class StakeReportSource;
}

namespace marvek::stakeout {

// The work report's stations as the design line writes them.
class StakeReportLine : public sitedata::ReportAlignment {
 public:
  explicit StakeReportLine(const CAlignment& line) : m_line(line) {}
  CString FormatStation(double station) const override;

 private:
  const CAlignment& m_line;
};

// Sound 6 and a wait of 400 ms as a stake sequence takes its position; sound 3 and 800 ms once
// it has stored it.
void PauseForAttention();
void PauseAfterStore();
// A report dialog's caption and first soft key, and its OK key unless 0 (texts by number); for
// the dialog's OnInitDialog.
void SetReportDialogTexts(CFSDialog& dialog, unsigned caption, unsigned firstKey, unsigned okKey = 0);

// The measured x, y and z and the design x and y are all set (the design elevation may be unset).
bool IsPositionValidForStake(const CLocation& measured, const CLocation& design);

// With vertical staking method 1 the pole on the stake is asked until the top of the stake lies
// above the ground by the minimum spacing and mark height; the report then takes the stake's
// elevation. True when the check is off or the elevation was accepted; false for a design
// position without x or y, or when the operator cancelled.
bool ConfirmTopOfStake(CStakeReport& report);
// The top of the stake from the current elevation, the pole height entered (null: none) and the
// current antenna height: the current elevation itself when no height or the antenna's was entered.
double TopOfStakeElevation(double currentElevation, double poleHeight, double antennaHeight);

// Offers the store to the extension modules (event 6); false when one refuses.
bool FireStakeEvent(CStakeReport& report, MEASURED_POSITION& measured);

// A design point at `design` on the layer "StakeDesign" (text 5668 counted up for its name) with
// the staked point stored for it; the map redrawn, sound 3 and 800 ms. Null when either fails,
// the operator told so.
CPointRecord* AddStakeDesignPoint(const CLocation& design, const CLocation& measured, const RTK_POSITION& gnss);
// The same on the layer "CatchPtsDesign" with text 6734 for the name.
CPointRecord* AddCatchPointDesignPoint(const CLocation& design, const CLocation& measured, const RTK_POSITION& gnss);
// The GNSS values a staked point keeps: latitude, longitude and height (null when unset).
CLocation GnssValues(const RTK_POSITION& gnss);

// The horizontal distance from `point` to `other`, positive with `point` right of the line from
// `origin` in `direction` (radians counter-clockwise from east), negative left, 0 on it; the
// sign flipped with `invert`; null when either lacks x or y.
double SignedOffset(const CLocation& point, const CLocation& other, const CLocation& origin, double direction,
                    bool invert = false);
// Along the segment first-second: -(a + b) when the point is nearer both ends than they are to
// each other, else +c when nearer the second end and -c when not (a, b: distances to the second
// and the first end, c: the segment's length); 0 for a segment shorter than 0.0001; null when a
// point lacks x or y.
double SignedSpan(const CLocation& point, const CLocation& first, const CLocation& second);

// The record the averaging measurement with search fills.
struct SearchObservation {
  TSOBSERVATION observation;
  int counts[2];
  double values[6];
};
void ResetSearchObservation(SearchObservation& record);

// The measuring method for the instrument in use: `lastDevice` 1 (total station) turns 0 into 6,
// 6 into 8 in reflectorless mode and 8 into 6 out of it; a method the instrument cannot use
// becomes 0 for the receiver and 8 or 6 for a connected total station (`prepare` set: the
// instrument is readied for it). Answers through the stakeout services.
int ChooseStakeoutMethod(int lastDevice, int method, bool& prepare);

// The measuring form of the acquisition for a stake (`owner`: the dialog asking, null for a
// mode): with method 3 and no total station the static measurement follows. False when no
// position results.
bool MeasureStakePosition(MEASURED_POSITION& measured, CLocation& position, CWnd* owner, int method);

// The next station after a store ("DefaultAutoAdvanceOption": 0 off, 1 forward, else
// backward). Kept: the inputs stand (no interval, a road's end, none found); Stopped: the
// operator chose not to go on at an open line's end (the inputs stand too).
enum class Advance { Moved, Kept, Stopped };
Advance AdvanceStakeStation(const CAlignment* design, double station, const CLocation& position, bool keyPointOptionA,
                            bool keyPointOptionB, double& nextStation, CLocation& nextPosition);

// Appends a record line of a point measured during a stakeout with its kind and description;
// with the averaging method the last shot's raw observations go with it. A line not written is
// told (63001) and gives false.
bool AppendStakeoutRecord(unsigned kindId, unsigned descriptionId, const CMeasureRecord& record);
// The record line of every stake (kind 5618), built from its stake report and the stored point
// by the record file's one stake writer: the report's design and measured positions, the
// cut/fill as measured minus design, the horizontal distance, the design and measured stations
// and offsets, and the tolerance state, as the report's plan target has them. With the averaging
// method the raw lines go first. A line not written is told (63001) and gives false.
bool AppendStakeReportRecord(unsigned descriptionId, const CPointRecord& point,
                             const marvek::sitedata::StakeReportSource& report, const MEASURED_POSITION& measured);

// The stake report dialog over the report with its caption and first soft key (texts by
// number), without the report's picture when `showPicture` is false; true when the operator stores.
bool ConfirmStakeReport(CStakeReport& report, unsigned caption, unsigned firstKey, bool showPicture = true);
// The first soft key of a report within the horizontal tolerance (5032) or outside it (5173).
unsigned ToleranceKeyText(const CStakeReport& report);

// The averaging measurement with search (method 7 in the approach view): the instrument in
// standard distance mode (once; `standardMode` remembers it), the measurement tried again every
// 1000 ms behind a cancel dialog until it succeeds or no further try is wanted.
void RunAveragingWithSearch(CWnd* owner, bool& standardMode);
// Back to tracking distance mode when stakeout switched to standard mode.
void LeaveStandardMode(bool& standardMode);
// The two program-wide flags of that switch: one for the modes, one for the dialogs.
bool& ModesStandardModeFlag();
bool& DialogsStandardModeFlag();

// A road or a triangulated design surface is there; otherwise the design selection's guard runs
// (the menu operation EnsureDesignSurface, which the program answers). False when it fails.
bool EnsureDesignSurface(CWnd* parent);

// A total station is connected, the receiver delivers grid positions or the site has a
// coordinate system; otherwise message 5381 and false.
bool CheckCoordinateSystemForGnss();

}  // namespace marvek::stakeout
