#pragma once
// The settings of one work order ("WorkOrder.ini" in its folder): recording intervals and the
// coverage grid, the working alignment's offsets, grade and thickness tolerances, the work
// order's state, the next point names, the layers it shows or hides, catch-point staking, the
// staking options of the chosen road feature and two display choices.
//
// Subsystems read `gWorkOrder` directly and change a key through `SetWorkOrderSetting` or a
// named setter, which writes at once while the file is open (and only changes the variable while
// no work order is open). Lengths are metres.

#include "app/foundation/util/DefaultRan.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"

class CIniFile;

namespace marvek::settings {
class SettingsTable;
}

// A slope and whether it is used, stored as <prefix>"UseSlope" and <prefix>"Slope".
struct SlopeSetting {
  double slope = 1.0;
  bool use = false;
};

struct WorkOrderSettings {
  struct {
    double HorzDistInterval, VertDistInterval, CoverageSize;
  } GPS;
  struct {
    double HorzOffset, VertOffset, StartStation;
    bool TangentPoints;
    CString StakeoutCatchPt;
    double StakeoutCatchPtAngle;
    bool StakeoutCatchPtCut, StakeoutCatchPtFill;
    double StakeoutCatchPtCutVal, StakeoutCatchPtFillVal;
    int StakeoutCatchPtAngleUnits;
  } Stakeout;
  struct Tolerances {
    double HighTolerance, LowTolerance;
  } Grade, Thickness;
  struct {
    int ClosedState;  // 1 open without points, 2 holds measured data, 3 and 4 closed
  } Tracking;
  struct {
    CString TopoPoint, FeaturePoint;
  } PointName;
  struct {
    int GradeType;
  } SideSlope;
  struct {
    int OffsetDirection, OffsetType;
    double Subgrade;
    double StakeFeatureLatPos, StakeFeatureVOffset;
    int StakeFeatureProjectionType, StakeFeatureHorizontalOffsetType;
    double StakeFeatureOffsetDefineProjectionSlope;
    int StakeFeatureOffsetDefineProjectionSettingType;
    int StakeFeatureOffsetAdjacentProjectionSide, StakeFeatureOffsetAdjacentProjectionUse;
    double StakeFeatureOffsetAdjacentProjectionVOffset;
    int StakeFeatureOffsetAdjacentProjectionVOffsetType;
    int StakeFeatureOffsetDualProjectionUse;
    double StakeFeatureOffsetDualProjectionSegment2VOffset;
    int StakeFeatureOffsetDualProjectionSegment2VOffsetType;
    double DualPoint1X, DualPoint1Y;
    CString DualPoint1Name;
    double DualPoint2X, DualPoint2Y;
    CString DualPoint2Name;
    int StakeCustomFeatureProjectionUse;
    double StakeCustomFeatureProjectionSegmentVOffset;
    int StakeCustomFeatureProjectionSegmentVOffsetType;
    double StakeCustomSegmentProjectionVOffset;
    int StakeCustomSegmentProjectionVOffsetType;
    int HALVALElevationType;
    double HALVALDefinedElevation, HALVALDefinedVD;
    SlopeSetting HALVALDefinedSlope;
  } Roadway;
  struct {
    int MapRotationMode;
    bool XSectionSlope;
  } Display;
  CStringArray invisibleLayers, visibleLayers;
};

extern WorkOrderSettings gWorkOrder;

namespace marvek::settings {

// What loading a work order reaches in other subsystems; the document, the map and the
// alignment code implement it. The defaults answer "nothing set", "no points", "no alignment".
class WorkOrderHooks {
 public:
  virtual ~WorkOrderHooks();
  // The open site's "GPS" defaults (null when unset); by default those of `gSite`.
  virtual double SiteHorzDistInterval();
  virtual double SiteVertDistInterval();
  virtual double SiteCoverageSize();
  virtual long DocumentPointCount() {
    NoteDefaultRan("WorkOrderHooks::DocumentPointCount");
    return 0;
  }
  // The cut/fill display and the grade and thickness offsets read their keys of the open file.
  virtual void LoadWorkOrderObjects(CIniFile&) { NoteDefaultRan("WorkOrderHooks::LoadWorkOrderObjects"); }
  // Loads the working alignment from section "WorkingAlignment" and makes it (or none, when it
  // does not load) the program's current alignment, with the offsets of `gWorkOrder`.
  virtual bool LoadWorkingAlignment(CIniFile&) {
    NoteDefaultRan("WorkOrderHooks::LoadWorkingAlignment");
    return false;
  }
  // Makes a given (or a new, empty) alignment current and lets it save itself into the file.
  virtual void SaveWorkingAlignment(CIniFile&, bool /*clear*/, bool /*flag*/) {
    NoteDefaultRan("WorkOrderHooks::SaveWorkingAlignment");
  }
  virtual void RedrawMap() { NoteDefaultRan("WorkOrderHooks::RedrawMap"); }
  virtual void RefreshCoverageMap() { NoteDefaultRan("WorkOrderHooks::RefreshCoverageMap"); }
};

WorkOrderHooks& WorkOrderHooksInUse();
// Installs hooks (not owned); null restores the defaults. Returns the previous ones.
WorkOrderHooks* SetWorkOrderHooks(WorkOrderHooks* hooks);

}  // namespace marvek::settings

const marvek::settings::SettingsTable& WorkOrderTable();

// Opens (creates) and reads the file. When it cannot be opened, every setting goes back to its
// default and false is returned, so that the caller can refuse to open the work order.
bool LoadWorkOrderSettings(const CString& path);
void CloseWorkOrderSettings();
void ResetWorkOrderSettings();

// The setter of a plain key; false when the variable is no key of the table or nothing was written.
bool SetWorkOrderSetting(bool& variable, bool value);
bool SetWorkOrderSetting(int& variable, int value);
bool SetWorkOrderSetting(double& variable, double value);
bool SetWorkOrderSetting(CString& variable, const CString& value);
// Also redraws the map.
bool SetWorkOrderCoverageSize(double size);
// Writes only a state that differs from the current one.
bool SetClosedState(int state);
bool SetHalvalDefinedSlope(const SlopeSetting& slope);
bool SetDualProjectionPoint(int point, double x, double y, const CString& name);
bool ResetRoadwayOffsets();
bool ResetHalvalSettings();
void SetWorkingAlignment(bool clear, bool flag);

bool SaveVisibleLayers(const CStringArray& names);
bool SaveInvisibleLayers(const CStringArray& names);

SlopeSetting LoadSlopeSetting(const CString& section, const CString& prefix);
bool SaveSlopeSetting(CIniFile& ini, const CString& section, const CString& prefix, const SlopeSetting& slope);
void LoadLineSideSlopes(bool& isLeft, SlopeSetting& cut, SlopeSetting& fill);
bool SaveLineSideSlopes(bool isLeft, const SlopeSetting& cut, const SlopeSetting& fill);
void LoadRoadSlopes(bool& isLeft, SlopeSetting& cut, SlopeSetting& fill);
bool SaveRoadSlopes(bool isLeft, const SlopeSetting& cut, const SlopeSetting& fill);
