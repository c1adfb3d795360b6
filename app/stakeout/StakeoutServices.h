#pragma once
// What stakeout asks of the instruments and of the dialogs that live above it: the position
// acquisition, the total-station turn, the receiver's readiness, the measuring methods, the
// instrument's reflectorless mode and distance measurement, the averaged measurement with search,
// the static GNSS measurement and the control-point editor. The defaults answer from the GNSS and
// total-station operation where it is built; the control-point editor is "not available yet".
// Tests and later subsystems install their own.
//
// User-interface thread only.

#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"
#include "platform/core/PlatformNames.h"  // CWnd

class CAlignment;
class CCancelDialog;
class CPointRecord;
class FSPlane;

namespace marvek::stakeout {

struct SearchObservation;

// A road cross-section as the cut/fill display draws it: its origin on the alignment and the
// road's direction there (radians counter-clockwise from east), and in section coordinates
// (x the offset, positive right; y the elevation) the road's elevation at an offset and the two
// nodes around it. The road design's cross-section model answers it.
class StakeRoadSection : public ZtRefCount {
 public:
  virtual CLocation GetOrigin() const = 0;
  virtual double GetDirection() const = 0;
  virtual bool IsOffsetInside(double offset) const = 0;
  virtual double GetElevationAtOffset(double offset) const = 0;
  virtual bool GetNodesAround(double offset, CLocation& before, CLocation& after) const = 0;
  // The world position's offset in the section: by default right of the road's direction
  // through the origin.
  virtual double OffsetOf(const CLocation& world) const;
};

class StakeoutServices {
 public:
  virtual ~StakeoutServices();
  // The acquisition: with `measure` false only that a position source is there.
  virtual bool AcquirePosition(MEASURED_POSITION& measured, CLocation& grid, CWnd* owner, bool measure);
  virtual bool IsTotalStationConnected();
  // The connected instrument measures reflectorless (its DR mode); false without one.
  virtual bool IsTsDirectReflex();
  virtual bool IsMeasureMethodAvailable(int method);
  virtual bool CheckGpsReadyToMeasure();
  virtual bool MeasureStaticGpsPoint(MEASURED_POSITION& measured, CLocation& grid, const CString& caption);
  virtual bool TurnToPoint(const CLocation& point);
  // The total-station control panel's commands disabled by the field function before are free
  // again (ClearDisabledControlPanelCommands).
  virtual void ClearControlPanelHeldKeys();
  // The connected instrument's distance measurement: standard (true) or tracking (false).
  virtual void SetTsStandardMode(bool standard);
  // One try of the averaging measurement with search under `progress` (its Cancel ends the try;
  // may be null): 1 measured (the shot is the current position), 0 try again (the search found
  // nothing), -1 no further try wanted (cancelled, no instrument, the shot failed).
  virtual int TsMeasureWithSearch(SearchObservation& record, CCancelDialog* progress);
  // The line to stake along (`options`: the picker's option bits); the choice becomes the work
  // order's working alignment. False when cancelled.
  virtual bool SelectAlignment(int options, CWnd* parent);
  // A station and offset on the line from the defaults given: the station, the offset, the point
  // there (`stake`) and the line's point at the station (`line`), after the staking interval when
  // the line has none (SelectStationAndInterval of the station picker). False when cancelled.
  virtual bool SelectStationAndInterval(CAlignment& line, double& station, double& offset, CLocation& stake,
                                        CLocation& linePoint, bool keyPointOptionA, bool keyPointOptionB);
  // The line's staking interval and the auto-advance option.
  virtual bool ChooseStakingInterval(CAlignment& line);
  // The plane kind to stake (0 level, 1 sloping, 2 three-point); -1 when cancelled. By default a
  // numbered choice of the three kinds.
  virtual int SelectPlaneType(CWnd* parent);
  // The plane's definition dialog by its kind (the level and sloping planes through the
  // check-plane services' dialogs; the three-point plane's "not available yet"); false when
  // cancelled.
  virtual bool DefinePlane(FSPlane& plane, CWnd* parent);
  // The current road's cross-section at the station (none without a road or a section there),
  // and whether the road starts from cross-sections (the cut/fill display refuses a road that
  // does not; the default, with no road to ask, says it does).
  virtual ZtRefPtr<StakeRoadSection> RoadSectionAt(double station);
  virtual bool RoadStartsFromCrossSections() {
    NoteDefaultRan("StakeoutServices::RoadStartsFromCrossSections");
    return true;
  }
  // The control-point editor on `point` under `caption` over the points of `kindMask`.
  virtual bool EditControlPoint(CPointRecord& point, const CString& caption, int kindMask);
};

StakeoutServices& StakeoutServicesInUse();
// Installs services (not owned); null restores the defaults. Returns the previous ones.
StakeoutServices* SetStakeoutServices(StakeoutServices* services);

}  // namespace marvek::stakeout
