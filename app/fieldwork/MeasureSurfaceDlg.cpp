#include "app/fieldwork/MeasureSurfaceDlg.h"

#include "app/fieldwork/MeasureServices.h"
#include "app/fieldwork/SettingsDialogs.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/GlobalMap.h"
#include "app/shell/extensions/ExtensionEvents.h"
#include "app/shell/extensions/ExtensionModules.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/shell/menus/MenuServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "common/values/NullValue.h"

namespace {

// Titles by line mode.
constexpr unsigned kSinglePointsTitle = 31700, kBreaklineTitle = 7009, kInnerBoundaryTitle = 7011,
                   kBoundaryTitle = 7012;
// The option menu (the numbers the other pieces give the field log, distance and area, display
// cut/fill and the road's vertical offset are other areas' texts here).
constexpr unsigned kFieldLogItem = 31702, kIntervalsItem = 5028, kDistanceAreaItem = 31703,
                   kElevationOffsetItem = 6317, kVerticalOffsetItem = 6315, kRoadVerticalOffsetItem = 31705,
                   kCutFillItem = 31704, kAlignmentItem = 6322, kRoadItem = 6573;
// The line menu.
constexpr unsigned kLineMenuTitle = 31701;
constexpr unsigned kSinglePointsItem = 6309, kNewBreaklineItem = 6310, kContinueBreaklineItem = 15088,
                   kNewInnerBoundaryItem = 6311, kContinueInnerBoundaryItem = 15093, kBoundaryItem = 6312;
// The record file.
constexpr unsigned kRecordKind = 5628, kPointRecord = 12013, kInnerBoundaryRecord = 5629, kBoundaryRecord = 5630,
                   kBreaklineRecord = 7009;
constexpr int kAveragingMethod = 7;
constexpr unsigned kDigitOne = '1';

int g_coverageKind = 2;
int g_firstBar = -1, g_secondBar = -1;

// The current object is the road's alignment (not a line's).
bool IsRoadObject(const ZtRefPtr<ZtRefCount>& object) {
  return object && !dynamic_cast<CPolyAlignment*>(object.Get()) && dynamic_cast<CAlignment*>(object.Get());
}

// The station and offset of a point on the dialog's object; null without one.
void StationOffsetOn(const ZtRefPtr<ZtRefCount>& object, const CLocation& at, double& station, double& offset) {
  station = offset = kNullValue;
  if (auto* alignment = dynamic_cast<CAlignment*>(object.Get()))
    if (!alignment->StationOffsetOfPoint(at, station, offset, false)) station = offset = kNullValue;
}

void WriteRecord(const CMeasureRecord& record, unsigned kind, unsigned description) {
  CFSDocument* document = GetDocument();
  if (!document) return;
  if (::MeasurementMode() == kAveragingMethod)
    LogRecordWithRawByIds(document->GetRecordFile(), kind, description, record, RawShotList());
  else
    LogRecordByIds(document->GetRecordFile(), kind, description, record);
}

}  // namespace

int GetMeasureSurfaceCoverageKind() { return g_coverageKind; }
void SetMeasureSurfaceCoverageKind(int kind) { g_coverageKind = kind; }

// ---- CFSMeasureSurfaceBaseDlg ----

CFSMeasureSurfaceBaseDlg::CFSMeasureSurfaceBaseDlg(CWnd* parent) : CFSMeasureDlg(parent) {
  if (CFSDocument* document = GetDocument()) m_pointName = document->NextPointName(GetDefaultPointName());
  m_namePrompt.m_pointName = m_pointName;
}

CString CFSMeasureSurfaceBaseDlg::GetDefaultPointName() { return gWorkOrder.PointName.TopoPoint; }

void CFSMeasureSurfaceBaseDlg::SaveNextPointName(const CString& name) {
  SetWorkOrderSetting(gWorkOrder.PointName.TopoPoint, name);
}

void CFSMeasureSurfaceBaseDlg::UpdateTitle() {
  switch (GetLineMode()) {
    case 0: TitleBar().SetTitleText(LoadResString(kSinglePointsTitle)); break;
    case 1: TitleBar().SetTitleText(LoadResString(kBreaklineTitle)); break;
    case 3: TitleBar().SetTitleText(LoadResString(kInnerBoundaryTitle)); break;
    case 4: TitleBar().SetTitleText(LoadResString(kBoundaryTitle)); break;
    default: break;
  }
  CFSDocument* document = GetDocument();
  int32_t layer = -1;
  if (document && document->GetSurfaceLayerId(true, layer)) {
    document->GetLayerDatabase().SetCurrentLayer(layer, true);
    m_pointLayer = layer;
  }
}

BOOL CFSMeasureSurfaceBaseDlg::OnInitDialog() {
  const BOOL result = CFSMeasureDlg::OnInitDialog();
  UpdateTitle();
  return result;
}

INT_PTR CFSMeasureSurfaceBaseDlg::DoModal() {
  if (IsRoadObject(GetCurrentObject()) && !EnsureRoadSelected()) return IDCANCEL;
  if (gSite.Display.DrawCoverage && !IsValidValue(gWorkOrder.GPS.CoverageSize)) {
    CToleranceGridSize size(this);
    size.m_noCancelKey = true;
    size.DoModal();
  }
  return CFSMeasureDlg::DoModal();
}

// ---- CFSMeasureSurfaceDlg ----

CFSMeasureSurfaceDlg::CFSMeasureSurfaceDlg(CWnd* parent) : CFSMeasureSurfaceBaseDlg(parent) {
  FirstToolbar().SetExtraExclusionMask(kHiddenBars);
  SecondToolbar().SetExtraExclusionMask(kHiddenBars);
  if (g_firstBar >= 0) FirstToolbar().ShowEntry(g_firstBar);
  if (g_secondBar >= 0) SecondToolbar().ShowEntry(g_secondBar);
  m_previousDrawSurfaceData = gSite.Display.DrawSurfaceData;
  SetSiteSetting(gSite.Display.DrawSurfaceData, true);
  ::RedrawMap();
}

CFSMeasureSurfaceDlg::~CFSMeasureSurfaceDlg() {
  g_firstBar = FirstToolbar().GetCurrentEntry();
  g_secondBar = SecondToolbar().GetCurrentEntry();
  SetSiteSetting(gSite.Display.DrawSurfaceData, m_previousDrawSurfaceData);
  ::RedrawMap();
}

INT_PTR CFSMeasureSurfaceDlg::DoModal() {
  if (IsRoadObject(GetCurrentObject()) && !EnsureRoadSelected()) return IDCANCEL;
  MEASURED_POSITION measured;
  CLocation grid;
  if (!marvek::fieldwork::MeasureServicesInUse().AcquirePosition(measured, grid, this, false, false)) return IDCANCEL;
  CFSDocument* document = GetDocument();
  if (document && (document->IsRoadLoaded() || document->HasDesignSurface())) marvek::gnss::AskSurfaceOffsetOnce(this);
  GetGlobalMap().SetCoverageSurfaceKind(g_coverageKind);
  MRV_MEASUREDLGDATA data = NewMeasureDialogData(true);
  if (!FireExtensionEvent(MRV_EVENT_MEASUREDLGOPEN, &data)) return IDCANCEL;
  const INT_PTR result = CFSMeasureSurfaceBaseDlg::DoModal();
  data = NewMeasureDialogData(true);
  FireExtensionEvent(MRV_EVENT_MEASUREDLGCLOSED, &data);
  g_coverageKind = GetGlobalMap().GetCoverageSurfaceKind();
  return result;
}

BOOL CFSMeasureSurfaceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdOptionMenu) {
    // The option menu with recording paused around it.
    const bool recording = IsRecording();
    StopRecording();
    const BOOL handled = CFSMeasureSurfaceBaseDlg::OnCommand(wParam, lParam);
    if (recording && GetSafeHwnd()) StartRecording(true);
    return handled;
  }
  return CFSMeasureSurfaceBaseDlg::OnCommand(wParam, lParam);
}

bool CFSMeasureSurfaceDlg::IsOptionEnabled(int option) {
  CFSDocument* document = GetDocument();
  const bool road = IsRoadObject(GetCurrentObject());
  switch (option) {
    case 5:
      if (!document) return false;
      return road ? document->IsRoadLoaded() : document->IsRoadLoaded() || document->HasDesignSurface();
    case 6: return !marvek::shell::FunctionRunner().IsChainPending();
    case 7: return !road || marvek::shell::MenuServicesInUse().RoadCount() > 1;
    default: return option >= 1 && option <= 4;
  }
}

void CFSMeasureSurfaceDlg::FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) {
  const bool road = IsRoadObject(GetCurrentObject());
  const unsigned texts[] = {kFieldLogItem,       kIntervalsItem, kDistanceAreaItem,
                            kElevationOffsetItem, road ? kRoadVerticalOffsetItem : kVerticalOffsetItem,
                            kCutFillItem,         road ? kRoadItem : kAlignmentItem};
  for (int option = 1; option <= 7; ++option) AddMenuItem(items, LoadResString(texts[option - 1]), IsOptionEnabled(option));
}

bool CFSMeasureSurfaceDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (key >= kDigitOne && key < kDigitOne + 7) {
    const int option = static_cast<int>(key - kDigitOne) + 1;
    if (IsOptionEnabled(option)) RunOption(option);
    return true;
  }
  return CFSMeasureSurfaceBaseDlg::OnKey(key, repeat, flags);
}

void CFSMeasureSurfaceDlg::RunOption(int option) {
  switch (option) {
    case 1: ShowLog(); break;
    case 2: marvek::fieldwork::EnsureDistanceRecordInterval(true, this); break;
    case 3:
      StopRecording();
      marvek::shell::RunFieldFunction(this, marvek::shell::FSF_DISTANCE_AND_AREA);
      EndDialog(IDCANCEL);
      break;
    case 4:
      m_elevationOffsetOption.m_choice = m_askElevationOffset ? 1 : 0;
      if (m_elevationOffsetOption.DoModal() == IDOK) m_askElevationOffset = m_elevationOffsetOption.m_choice != 0;
      break;
    case 5: marvek::AlignmentHooksInUse().EditVerticalOffset(); break;
    case 6:
      StopRecording();
      marvek::shell::RunFieldFunction(this, marvek::shell::FSF_DISPLAY_CUT_FILL);
      EndDialog(IDCANCEL);
      break;
    case 7: ChooseDesignObject(); break;
    default: break;
  }
}

bool CFSMeasureSurfaceDlg::IsLineOptionEnabled(int option) {
  CFSDocument* document = GetDocument();
  if (!document) return option == 1;
  CLineArray lines;
  switch (option) {
    case 3: document->CollectLines(kLinesBreaklines, kOpenLines, lines); return lines.GetSize() > 0;
    case 5: document->CollectLines(kLinesInnerBoundary, kOpenLines, lines); return lines.GetSize() > 0;
    case 6: {
      CPolyRecord* boundary = nullptr;
      return !(document->GetBoundaryLine(boundary) && boundary && boundary->IsClosed() &&
               boundary->GetVertexCount() > 2);
    }
    default: return option >= 1 && option <= 6;
  }
}

void CFSMeasureSurfaceDlg::RunLineOption(int option) {
  switch (option) {
    case 1: StartMeasureLine(0, false, false); break;
    case 2: StartMeasureLine(1, false, true); break;
    case 3: StartMeasureLine(1, false, false); break;
    case 4: StartMeasureLine(3, false, true); break;
    case 5: StartMeasureLine(3, false, false); break;
    case 6: StartMeasureLine(4, false, false); break;
    default: break;
  }
}

void CFSMeasureSurfaceDlg::OnTitleButton() {
  const bool recording = IsRecording();
  StopRecording();
  CFSNumKeyHelpPopup menu(false);
  ::SetTitleById(&menu, static_cast<int>(kLineMenuTitle));
  const unsigned texts[] = {kSinglePointsItem,     kNewBreaklineItem,          kContinueBreaklineItem,
                            kNewInnerBoundaryItem, kContinueInnerBoundaryItem, kBoundaryItem};
  for (int option = 1; option <= 6; ++option)
    AddItemById(&menu, static_cast<int>(texts[option - 1]), IsLineOptionEnabled(option), nullptr, option);
  const int chosen = menu.DoModal() == IDOK ? menu.TakeSelection() : -1;
  if (chosen >= 1 && chosen <= 6) RunLineOption(chosen);
  if (chosen >= 2 && chosen <= 6) {
    StopRecording();
    return;
  }
  if (recording && GetSafeHwnd()) StartRecording(true);
}

void CFSMeasureSurfaceDlg::OnPointStored(CPointRecord& point, const MEASURED_POSITION& measured) {
  double station = kNullValue, offset = kNullValue;
  StationOffsetOn(GetCurrentObject(), point.GetPosition(), station, offset);
  WriteRecord(MakeMeasureRecordFromPoint(measured, station, offset, point), kRecordKind, kPointRecord);
}

void CFSMeasureSurfaceDlg::OnLinePointStored(CPolyRecord& line, CPointRecord& point, const MEASURED_POSITION& measured) {
  double station = kNullValue, offset = kNullValue;
  StationOffsetOn(GetCurrentObject(), point.GetPosition(), station, offset);
  const unsigned description =
      GetLineMode() == 3 ? kInnerBoundaryRecord : GetLineMode() == 4 ? kBoundaryRecord : kBreaklineRecord;
  WriteRecord(MakeMeasureRecordFromPointNamed(measured, station, offset, point, CString(line.GetName())), kRecordKind,
              description);
}
