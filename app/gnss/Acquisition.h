#pragma once
// Positions for the measuring steps: the acquisition from the GNSS receiver or the total
// station (with the connect menu when neither is connected), the readiness check of the receiver,
// the measuring methods an instrument supports, the sub-grade suffix of node names, the measuring
// entry kept between functions and the target-lost pop-up.
//
// User-interface thread only.

#include <functional>

#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "platform/core/CString.h"
#include "platform/core/PlatformNames.h"  // CWnd

class CFSOffsets;

namespace marvek::gnss {

// A GNSS fix is fresh below this age.
inline constexpr unsigned kFreshFixMs = 10000;

// With `measure` false (the check form) makes sure a position source is connected: when none is
// and `kindChosen` is clear, the connect menu (5211 the receiver's rover session, 6070 the total
// station's connect sequence); true once one is. With `measure` set it then fills `measured` and
// `grid`: a shot when the instrument kind is 1, else the current GNSS position when its fix is
// younger than 10 s. False when no source or no position results.
bool AcquirePosition(MEASURED_POSITION& measured, CLocation& grid, CWnd* dialog, bool measure, bool kindChosen,
                     bool flag);

// The grid position of the last GNSS measurement (null before one).
CLocation LastMeasuredGridPosition();
void SetLastMeasuredGridPosition(const CLocation& grid);

// The receiver can measure now: false with text 5184 without a receiver; without a valid fix
// younger than 10 s the main window is sent 0x800F (which shows 5387) and the answer is false.
// True at once while a connected total station is the instrument in use.
bool CheckGpsReadyToMeasure();

// The check of a known point's position: with the site's coordinate system, question 5770 (title
// 5771) and on OK the coordinate systems' point check; without one message 5768 (title 5769).
void CheckGpsPointPosition();

// Whether a measuring method can be used (stake out: `stakeout`): GNSS methods 0 to 3 always;
// with a total station 4 needs servo and capability 6 or the newer platform, 5 servo, 6 and 7
// always, 8 reflectorless, 9 reflectorless outside stakeout; without one every method but 9 in
// stakeout.
bool IsMeasureMethodSupported(int method, bool stakeout);
// The same for the method lists: without a total station only 0 to 3; with one 6 and 7, 4 and 5
// by its tracking, 8 and 9 by its reflectorless capability, 9 only with `flag` clear.
bool IsMeasureMethodAvailable(int method, bool flag);

// A node name with the work order's sub-grade (app/geometry/road/RoadXSection.h).
CString AppendSubgradeSuffix(const CString& name);

// The measuring entry the measure mode keeps between functions.
struct LastMeasureEntry {
  int first = 0;
  int second = 0;
  CString name;
  CString code;
};
LastMeasureEntry& LastMeasureEntryInUse();
void ClearLastMeasureEntry();

// Ends the measure dialogs' continuous recording: the recording flag and the map pop-up cleared.
void StopContinuousRecording();

// The surface offset dialog over the work order's grade offsets under a caption and a label
// (text numbers), with or without its Cancel key; true unless cancelled. Stakeout installs its
// own; until then the offsets stand as they are.
using SurfaceOffsetDialog =
    std::function<bool(CFSOffsets& offsets, CWnd* parent, int captionText, int labelText, bool cancelKey)>;
// Installs the dialog (empty: the stand-in); returns the previous one.
SurfaceOffsetDialog SetSurfaceOffsetDialog(SurfaceOffsetDialog dialog);
// While the open work order has no "Grade"/"SurfaceOffset", the offset becomes 0 and the dialog
// runs (caption 6180, label 5663, with its Cancel key); section "Grade" is then saved. False when
// it was cancelled: the offset is as before, nothing is saved, and the function asking stops.
bool AskSurfaceOffsetOnce(CWnd* parent);

// The target-lost pop-up: with a connected servo instrument without lock (and not suppressed)
// pop-up 5808, else it is cleared.
void UpdateTargetLostPopup();
void SuppressTargetLostPopup(bool suppressed);

}  // namespace marvek::gnss
