#include "app/foundation/settings/WorkOrderSettings.h"

#include <algorithm>
#include <vector>

#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SettingsTable.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/util/FieldParser.h"
#include "app/foundation/util/HookSlot.h"
#include "common/files/IniFile.h"
#include "common/values/NullValue.h"

WorkOrderSettings gWorkOrder;

namespace marvek::settings {

WorkOrderHooks::~WorkOrderHooks() = default;
double WorkOrderHooks::SiteHorzDistInterval() {
  NoteDefaultRan("WorkOrderHooks::SiteHorzDistInterval");
  return gSite.GPS.DefaultHorzDistInterval;
}
double WorkOrderHooks::SiteVertDistInterval() {
  NoteDefaultRan("WorkOrderHooks::SiteVertDistInterval");
  return gSite.GPS.DefaultVertDistInterval;
}
double WorkOrderHooks::SiteCoverageSize() {
  NoteDefaultRan("WorkOrderHooks::SiteCoverageSize");
  return gSite.GPS.DefaultCoverageSize;
}

namespace {
HookSlot<WorkOrderHooks>& Slot() {
  static HookSlot<WorkOrderHooks> slot;
  return slot;
}
}  // namespace

WorkOrderHooks& WorkOrderHooksInUse() { return Slot().InUse(); }

WorkOrderHooks* SetWorkOrderHooks(WorkOrderHooks* hooks) { return Slot().Install(hooks); }

}  // namespace marvek::settings

using namespace marvek::settings;

namespace {

auto& W = gWorkOrder;
constexpr char16_t kRoadway[] = u"Roadway";
constexpr char16_t kStakeout[] = u"Stakeout";
constexpr char16_t kLineCount[] = u"LineCount";
constexpr char16_t kLayerLine[] = u"LayerInformation";
constexpr int kLayersPerLine = 5;

void LoadHalvalSlope(CIniFile&, const KeyDef&) {
  W.Roadway.HALVALDefinedSlope = LoadSlopeSetting(kRoadway, u"HALVALDefinedSlope");
}

std::vector<KeyDef> MakeKeys() {
  constexpr double kNull = kNullValue;
  auto& R = W.Roadway;
  return {
      DoubleKey(u"GPS", u"HorzDistInterval", W.GPS.HorzDistInterval, kNull),
      DoubleKey(u"GPS", u"VertDistInterval", W.GPS.VertDistInterval, kNull),
      DoubleKey(u"GPS", u"CoverageSize", W.GPS.CoverageSize, kNull),
      DoubleKey(kStakeout, u"HorzOffset", W.Stakeout.HorzOffset, 0),
      DoubleKey(kStakeout, u"VertOffset", W.Stakeout.VertOffset, 0),
      DoubleKey(kStakeout, u"StartStation", W.Stakeout.StartStation, 0),
      BoolKey(kStakeout, u"TangentPoints", W.Stakeout.TangentPoints, true),
      DoubleKey(u"Thickness", u"HighTolerance", W.Thickness.HighTolerance, kNull),
      DoubleKey(u"Thickness", u"LowTolerance", W.Thickness.LowTolerance, kNull),
      DoubleKey(u"Grade", u"HighTolerance", W.Grade.HighTolerance, kNull),
      DoubleKey(u"Grade", u"LowTolerance", W.Grade.LowTolerance, kNull),
      UIntKey(u"Tracking", u"ClosedState", W.Tracking.ClosedState, 0),
      StringKey(u"PointName", u"TopoPoint", W.PointName.TopoPoint, u"Topo1"),
      StringKey(u"PointName", u"FeaturePoint", W.PointName.FeaturePoint, u"Feature1"),
      IntKey(u"SideSlope", u"GradeType", W.SideSlope.GradeType, 1),
      IntKey(kRoadway, u"OffsetDirection", R.OffsetDirection, 1),
      IntKey(kRoadway, u"OffsetType", R.OffsetType, 0),
      DoubleKey(kRoadway, u"Subgrade", R.Subgrade, 0),
      StringKey(kStakeout, u"StakeoutCatchPt", W.Stakeout.StakeoutCatchPt),
      DoubleKey(kStakeout, u"StakeoutCatchPtAngle", W.Stakeout.StakeoutCatchPtAngle, 0),
      BoolKey(kStakeout, u"StakeoutCatchPtCut", W.Stakeout.StakeoutCatchPtCut, false),
      BoolKey(kStakeout, u"StakeoutCatchPtFill", W.Stakeout.StakeoutCatchPtFill, false),
      DoubleKey(kStakeout, u"StakeoutCatchPtCutVal", W.Stakeout.StakeoutCatchPtCutVal, 0),
      DoubleKey(kStakeout, u"StakeoutCatchPtFillVal", W.Stakeout.StakeoutCatchPtFillVal, 0),
      IntKey(kStakeout, u"StakeoutCatchPtAngleUnits", W.Stakeout.StakeoutCatchPtAngleUnits, 0),
      DoubleKey(kRoadway, u"StakeFeatureLatPos", R.StakeFeatureLatPos, 0),
      DoubleKey(kRoadway, u"StakeFeatureVOffset", R.StakeFeatureVOffset, 0),
      IntKey(kRoadway, u"StakeFeatureProjectionType", R.StakeFeatureProjectionType, 0),
      IntKey(kRoadway, u"StakeFeatureHorizontalOffsetType", R.StakeFeatureHorizontalOffsetType, 0),
      DoubleKey(kRoadway, u"StakeFeatureOffsetDefineProjectionSlope", R.StakeFeatureOffsetDefineProjectionSlope, 0),
      IntKey(kRoadway, u"StakeFeatureOffsetDefineProjectionSettingType", R.StakeFeatureOffsetDefineProjectionSettingType, 1),
      IntKey(kRoadway, u"StakeFeatureOffsetAdjacentProjectionSide", R.StakeFeatureOffsetAdjacentProjectionSide, 0),
      IntKey(kRoadway, u"StakeFeatureOffsetAdjacentProjectionUse", R.StakeFeatureOffsetAdjacentProjectionUse, 0),
      DoubleKey(kRoadway, u"StakeFeatureOffsetAdjacentProjectionVOffset", R.StakeFeatureOffsetAdjacentProjectionVOffset, 0),
      IntKey(kRoadway, u"StakeFeatureOffsetAdjacentProjectionVOffsetType", R.StakeFeatureOffsetAdjacentProjectionVOffsetType, 0),
      IntKey(kRoadway, u"StakeFeatureOffsetDualProjectionUse", R.StakeFeatureOffsetDualProjectionUse, 0),
      DoubleKey(kRoadway, u"StakeFeatureOffsetDualProjectionSegment2VOffset", R.StakeFeatureOffsetDualProjectionSegment2VOffset, 0),
      IntKey(kRoadway, u"StakeFeatureOffsetDualProjectionSegment2VOffsetType", R.StakeFeatureOffsetDualProjectionSegment2VOffsetType, 0),
      DoubleKey(kRoadway, u"StakeFeatureOffsetDualProjectionSegment2Point1_x", R.DualPoint1X, kNull),
      DoubleKey(kRoadway, u"StakeFeatureOffsetDualProjectionSegment2Point1_y", R.DualPoint1Y, kNull),
      StringKey(kRoadway, u"StakeFeatureOffsetDualProjectionSegment2Point1_name", R.DualPoint1Name),
      DoubleKey(kRoadway, u"StakeFeatureOffsetDualProjectionSegment2Point2_x", R.DualPoint2X, kNull),
      DoubleKey(kRoadway, u"StakeFeatureOffsetDualProjectionSegment2Point2_y", R.DualPoint2Y, kNull),
      StringKey(kRoadway, u"StakeFeatureOffsetDualProjectionSegment2Point2_name", R.DualPoint2Name),
      IntKey(kRoadway, u"StakeCustomFeatureProjectionUse", R.StakeCustomFeatureProjectionUse, 0),
      DoubleKey(kRoadway, u"StakeCustomFeatureProjectionSegmentVOffset", R.StakeCustomFeatureProjectionSegmentVOffset, 0),
      IntKey(kRoadway, u"StakeCustomFeatureProjectionSegmentVOffsetType", R.StakeCustomFeatureProjectionSegmentVOffsetType, 0),
      DoubleKey(kRoadway, u"StakeCustomSegmentProjectionVOffset", R.StakeCustomSegmentProjectionVOffset, 0),
      IntKey(kRoadway, u"StakeCustomSegmentProjectionVOffsetType", R.StakeCustomSegmentProjectionVOffsetType, 0),
      IntKey(kRoadway, u"HALVALElevationType", R.HALVALElevationType, 2),
      DoubleKey(kRoadway, u"HALVALDefinedElevation", R.HALVALDefinedElevation, kNull),
      DoubleKey(kRoadway, u"HALVALDefinedVD", R.HALVALDefinedVD, 0),
      CustomKey(kRoadway, u"HALVALDefinedSlope", &R.HALVALDefinedSlope, &LoadHalvalSlope),
      IntKey(u"Display", u"MapRotationMode", W.Display.MapRotationMode, 1),
      BoolKey(u"Display", u"XSectionSlope", W.Display.XSectionSlope, false),
  };
}

template <class T>
bool SetTyped(T& variable, const T& value) {
  variable = value;
  const KeyDef* key = WorkOrderTable().Find(&variable);
  return key && SettingsTable::WriteKey(WorkOrderIniFile(), *key);
}

void ReadLayerSection(const char16_t* section, CStringArray& names) {
  names.RemoveAll();
  CIniFile& ini = WorkOrderIniFile();
  const int lines = ini.GetInt(section, kLineCount, 0);
  for (int i = 1; i <= lines; ++i) {
    CString key;
    key.Format(u"%s%d", kLayerLine, i);
    const CString line = ini.GetString(section, key, CString());
    if (line.IsEmpty()) continue;
    CFieldParser parser(line, u",", false);
    CString name;
    while (!parser.Remaining().IsEmpty() && parser.NextField(name)) names.Add(name);
  }
}

bool SaveLayerSection(const char16_t* section, const CStringArray& names, CStringArray& store) {
  store.RemoveAll();
  for (int i = 0; i < names.GetSize(); ++i) store.Add(names[i]);
  CIniFile& ini = WorkOrderIniFile();
  if (!ini.IsOpen()) return false;
  bool ok = true;
  const int oldLines = ini.GetInt(section, kLineCount, 0);
  for (int i = 1; i <= oldLines; ++i) {
    CString key;
    key.Format(u"%s%d", kLayerLine, i);
    ok = DeleteWorkOrderIniKey(key, section) && ok;
  }
  ok = DeleteWorkOrderIniKey(kLineCount, section) && ok;
  const int count = static_cast<int>(store.GetSize());
  if (count == 0) return ok;
  const int lines = (count + kLayersPerLine - 1) / kLayersPerLine;
  CString text;
  text.Format(u"%d", lines);
  ok = WriteCStringIfChanged(ini, section, kLineCount, text) && ok;
  for (int line = 0; line < lines; ++line) {
    CString joined;
    for (int i = line * kLayersPerLine; i < std::min(count, (line + 1) * kLayersPerLine); ++i) {
      if (i > line * kLayersPerLine) joined += u",";
      joined += store[i];
    }
    CString key;
    key.Format(u"%s%d", kLayerLine, line + 1);
    ok = WriteCStringIfChanged(ini, section, key, joined) && ok;
  }
  return ok;
}

void LoadSideSlopes(const char16_t* section, bool& isLeft, SlopeSetting& cut, SlopeSetting& fill) {
  isLeft = WorkOrderIniFile().GetBool(section, u"IsLeft", true);
  cut = LoadSlopeSetting(section, u"CutSlope");
  fill = LoadSlopeSetting(section, u"FillSlope");
}

bool SaveSideSlopes(const char16_t* section, bool isLeft, const SlopeSetting& cut, const SlopeSetting& fill) {
  CIniFile& ini = WorkOrderIniFile();
  bool ok = ini.WriteBool(section, u"IsLeft", isLeft);
  ok = SaveSlopeSetting(ini, section, u"CutSlope", cut) && ok;
  return SaveSlopeSetting(ini, section, u"FillSlope", fill) && ok;
}

}  // namespace

const SettingsTable& WorkOrderTable() {
  static const SettingsTable table(WorkOrderIniFile(), MakeKeys());
  return table;
}

void ResetWorkOrderSettings() {
  WorkOrderTable().Reset();
  W.Roadway.HALVALDefinedSlope = SlopeSetting{1.0, true};
  W.invisibleLayers.RemoveAll();
  W.visibleLayers.RemoveAll();
}

bool LoadWorkOrderSettings(const CString& path) {
  CIniFile& ini = WorkOrderIniFile();
  WorkOrderHooks& hooks = WorkOrderHooksInUse();
  ResetWorkOrderSettings();
  // A work order whose settings cannot be read must not run on the previous one's: the defaults
  // stand and the caller is told.
  if (!ini.Open(false, path)) return false;
  WorkOrderTable().Load();

  struct Fallback {
    double& variable;
    double site;
  } const fallbacks[] = {{W.GPS.HorzDistInterval, hooks.SiteHorzDistInterval()},
                         {W.GPS.VertDistInterval, hooks.SiteVertDistInterval()},
                         {W.GPS.CoverageSize, hooks.SiteCoverageSize()}};
  for (const Fallback& f : fallbacks)
    if (IsNullValue(f.variable) && !IsNullValue(f.site)) SetWorkOrderSetting(f.variable, f.site);

  hooks.LoadWorkOrderObjects(ini);
  if (W.Tracking.ClosedState == 0) SetClosedState(hooks.DocumentPointCount() > 0 ? 2 : 1);
  hooks.LoadWorkingAlignment(ini);
  ReadLayerSection(u"InvisibleLayers", W.invisibleLayers);
  ReadLayerSection(u"VisibleLayers", W.visibleLayers);
  hooks.RefreshCoverageMap();
  return true;
}

void CloseWorkOrderSettings() { WorkOrderIniFile().Close(); }

bool SetWorkOrderSetting(bool& variable, bool value) { return SetTyped(variable, value); }
bool SetWorkOrderSetting(int& variable, int value) { return SetTyped(variable, value); }
bool SetWorkOrderSetting(double& variable, double value) { return SetTyped(variable, value); }
bool SetWorkOrderSetting(CString& variable, const CString& value) { return SetTyped(variable, value); }

bool SetWorkOrderCoverageSize(double size) {
  const bool written = SetWorkOrderSetting(W.GPS.CoverageSize, size);
  WorkOrderHooksInUse().RedrawMap();
  return written;
}

bool SetClosedState(int state) {
  if (state == W.Tracking.ClosedState) return false;
  return SetWorkOrderSetting(W.Tracking.ClosedState, state);
}

bool SetHalvalDefinedSlope(const SlopeSetting& slope) {
  W.Roadway.HALVALDefinedSlope = slope;
  return SaveSlopeSetting(WorkOrderIniFile(), kRoadway, u"HALVALDefinedSlope", slope);
}

bool SetDualProjectionPoint(int point, double x, double y, const CString& name) {
  auto& R = W.Roadway;
  const bool first = point == 1;
  bool ok = SetWorkOrderSetting(first ? R.DualPoint1X : R.DualPoint2X, x);
  ok = SetWorkOrderSetting(first ? R.DualPoint1Y : R.DualPoint2Y, y) && ok;
  return SetWorkOrderSetting(first ? R.DualPoint1Name : R.DualPoint2Name, name) && ok;
}

bool ResetRoadwayOffsets() {
  bool ok = SetWorkOrderSetting(W.Roadway.OffsetDirection, 1);
  ok = SetWorkOrderSetting(W.Roadway.OffsetType, 0) && ok;
  return SetWorkOrderSetting(W.Roadway.Subgrade, 0.0) && ok;
}

bool ResetHalvalSettings() {
  bool ok = SetWorkOrderSetting(W.Roadway.HALVALElevationType, 2);
  ok = SetWorkOrderSetting(W.Roadway.HALVALDefinedElevation, 0.0) && ok;
  ok = SetWorkOrderSetting(W.Roadway.HALVALDefinedVD, 0.0) && ok;
  return SetHalvalDefinedSlope(SlopeSetting{1.0, true}) && ok;
}

void SetWorkingAlignment(bool clear, bool flag) {
  WorkOrderHooksInUse().SaveWorkingAlignment(WorkOrderIniFile(), clear, flag);
}

bool SaveVisibleLayers(const CStringArray& names) {
  return SaveLayerSection(u"VisibleLayers", names, W.visibleLayers);
}

bool SaveInvisibleLayers(const CStringArray& names) {
  return SaveLayerSection(u"InvisibleLayers", names, W.invisibleLayers);
}

SlopeSetting LoadSlopeSetting(const CString& section, const CString& prefix) {
  CIniFile& ini = WorkOrderIniFile();
  SlopeSetting slope;
  slope.use = ini.GetBool(section, prefix + u"UseSlope", false);
  slope.slope = ini.GetDouble(section, prefix + u"Slope", 1.0);
  return slope;
}

bool SaveSlopeSetting(CIniFile& ini, const CString& section, const CString& prefix, const SlopeSetting& slope) {
  if (!ini.IsOpen()) return false;
  const bool ok = ini.WriteBool(section, prefix + u"UseSlope", slope.use);
  return ini.WriteDouble(6, slope.slope, section, prefix + u"Slope") && ok;
}

void LoadLineSideSlopes(bool& isLeft, SlopeSetting& cut, SlopeSetting& fill) {
  LoadSideSlopes(u"LineSideSlope", isLeft, cut, fill);
}
bool SaveLineSideSlopes(bool isLeft, const SlopeSetting& cut, const SlopeSetting& fill) {
  return SaveSideSlopes(u"LineSideSlope", isLeft, cut, fill);
}
void LoadRoadSlopes(bool& isLeft, SlopeSetting& cut, SlopeSetting& fill) {
  LoadSideSlopes(u"RoadSlope", isLeft, cut, fill);
}
bool SaveRoadSlopes(bool isLeft, const SlopeSetting& cut, const SlopeSetting& fill) {
  return SaveSideSlopes(u"RoadSlope", isLeft, cut, fill);
}
