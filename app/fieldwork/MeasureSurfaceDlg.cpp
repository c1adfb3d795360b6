/*
 * Runs two measuring dialogs on top of the shared measure dialog: one for surface points and
 * lines, one for feature points and survey lines. The title button opens a line menu, and the
 * chosen entry becomes a StartMeasureLine call with a line mode, a survey flag and a new-line
 * flag. Stored points come back through OnPointStored and OnLinePointStored, which write
 * record-file lines whose text follows the line mode. Drawing of the dialog's own data is switched
 * on in the constructor and put back in the destructor, so it follows the object's lifetime and
 * not DoModal.
 */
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
constexpr unsigned kObjectPointsTitle = 7013, kSurveyLineTitle = 7014, kClosedSurveyLineTitle = 7015;
// The option menus' own entries (display cut/fill's number is another area's text here).
constexpr unsigned kElevationOffsetItem = 6317, kCutFillItem = 31704, kPointCodeItem = 6314,
                   kNextSurveyLineItem = 5150;
// The line menus.
constexpr unsigned kSinglePointsItem = 6309, kNewBreaklineItem = 6310, kContinueBreaklineItem = 15088,
                   kNewInnerBoundaryItem = 6311, kContinueInnerBoundaryItem = 15093, kBoundaryItem = 6312;
constexpr unsigned kObjectSinglePointsItem = 7010, kNewSurveyLineItem = 6506, kContinueSurveyLineItem = 6326,
                   kNewClosedSurveyLineItem = 6327, kContinueClosedSurveyLineItem = 15094;
// The record file: the surface's and the object's points under one operation text (the object's
// own number is the instruments' "Accept" here), the survey lines' kinds field work's own.
constexpr unsigned kRecordKind = 5628, kPointRecord = 12013, kInnerBoundaryRecord = 5629, kBoundaryRecord = 5630,
                   kBreaklineRecord = 7009, kSurveyLineRecord = 31706, kClosedSurveyLineRecord = 31707;
constexpr unsigned kLinePointBase = 5595;

// Handed to OpenMeasureFunction when the surface dialog runs and read back from the global map
// afterwards, so a kind chosen on the map carries over to the next dialog.
int g_coverageKind = 2;
// The toolbar entries shown when the last surface dialog was destroyed; -1 means none is
// remembered yet, and the constructor then leaves the toolbars as they are.
int g_firstBar = -1, g_secondBar = -1;
// Kept apart from the surface pair, so that switching between the two functions does not mix up
// their toolbars.
int g_objectFirstBar = -1, g_objectSecondBar = -1;

}  // namespace

int GetMeasureSurfaceCoverageKind() { return g_coverageKind; }
void SetMeasureSurfaceCoverageKind(int kind) { g_coverageKind = kind; }

// ---- CFSMeasureSurfaceBaseDlg ----

CFSMeasureSurfaceBaseDlg::CFSMeasureSurfaceBaseDlg(CWnd* parent)
    : CFSMeasureDlg(parent, marvek::fieldwork::MeasuredLineFamily::Surface) {
  // A virtual call made in a constructor reaches this class's own GetDefaultPointName, not an
  // override in a derived dialog. Without a document the name keeps its initial value.
  if (CFSDocument* document = GetDocument()) m_pointName = document->NextPointName(GetDefaultPointName());
  m_namePrompt.m_pointName = m_pointName;
}

CString CFSMeasureSurfaceBaseDlg::GetDefaultPointName() { return gWorkOrder.PointName.TopoPoint; }

void CFSMeasureSurfaceBaseDlg::SaveNextPointName(const CString& name) {
  SetWorkOrderSetting(gWorkOrder.PointName.TopoPoint, name);
}

// Also chooses the layer for the points, so it must run again after a change of line mode or
// current layer. Mode 2 belongs to survey lines and leaves the title unchanged here.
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
  // When no layer can be had, both the database's current layer and m_pointLayer stay as they
  // were.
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
  // The road has to be chosen before the dialog opens; without one the call ends as if it had been
  // cancelled.
  if (IsRoadObject() && !EnsureRoadSelected()) return IDCANCEL;
  // The coverage grid cannot be drawn without a cell size, so it is asked for here, but not when
  // coverage is off or the work order already holds a valid size.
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
  // Read before the next line overwrites it; the destructor restores this value. If it was false,
  // surface data is shown while the dialog object lives and hidden again afterwards.
  m_previousDrawSurfaceData = gSite.Display.DrawSurfaceData;
  SetSiteSetting(gSite.Display.DrawSurfaceData, true);
  ::RedrawMap();
}

CFSMeasureSurfaceDlg::~CFSMeasureSurfaceDlg() {
  // The toolbars belong to the base class, which is destroyed after this body, so their current
  // entries can still be read here.
  g_firstBar = FirstToolbar().GetCurrentEntry();
  g_secondBar = SecondToolbar().GetCurrentEntry();
  SetSiteSetting(gSite.Display.DrawSurfaceData, m_previousDrawSurfaceData);
  ::RedrawMap();
}

INT_PTR CFSMeasureSurfaceDlg::DoModal() {
  // A refused opening returns before CloseMeasureFunction, so closing is done just for a function
  // that was opened. The base DoModal may itself return IDCANCEL early, and the function is still
  // closed then.
  if (!OpenMeasureFunction(g_coverageKind, true)) return IDCANCEL;
  const INT_PTR result = CFSMeasureSurfaceBaseDlg::DoModal();
  CloseMeasureFunction(true);
  g_coverageKind = GetGlobalMap().GetCoverageSurfaceKind();
  return result;
}

unsigned CFSMeasureSurfaceDlg::OptionText(int option) {
  if (option == 4) return kElevationOffsetItem;
  if (option == 6) return kCutFillItem;
  return SharedOptionText(option);
}

// Handles the two options this dialog adds and passes the rest down; the numbers must stay in step
// with OptionText.
void CFSMeasureSurfaceDlg::RunOption(int option) {
  switch (option) {
    case 4:
      // The option dialog works with a choice of 0 or 1, so the flag is converted both ways. It is
      // preset to the current state, and leaving without OK keeps the old flag.
      m_elevationOffsetOption.m_choice = m_askElevationOffset ? 1 : 0;
      if (m_elevationOffsetOption.DoModal() == IDOK) m_askElevationOffset = m_elevationOffsetOption.m_choice != 0;
      break;
    case 6: LeaveForFunction(marvek::shell::FSF_DISPLAY_CUT_FILL); break;
    default: CFSMeasureSurfaceBaseDlg::RunOption(option); break;
  }
}

// Entries 1, 2 and 4 start something new and need no existing line. Entries 3 and 5 continue one,
// so the document must hold an open line of that kind. Without a document just the single points
// remain.
bool CFSMeasureSurfaceBaseDlg::IsLineOptionEnabled(int option) {
  CFSDocument* document = GetDocument();
  if (!document) return option == 1;
  CLineArray lines;
  switch (option) {
    case 3: document->CollectLines(kLinesBreaklines, kOpenLines, lines); return lines.GetSize() > 0;
    case 5: document->CollectLines(kLinesInnerBoundary, kOpenLines, lines); return lines.GetSize() > 0;
    case 6: {
      CPolyRecord* boundary = nullptr;
      // The boundary is unavailable once it is closed with at least three vertices. No boundary at
      // all, or an open one with ten vertices, leaves the entry enabled; a closed one with three
      // disables it.
      return !(document->GetBoundaryLine(boundary) && boundary && boundary->IsClosed() &&
               boundary->GetVertexCount() > 2);
    }
    default: return option >= 1 && option <= 6;
  }
}

// Entries 2 and 3 are mode 1, 4 and 5 mode 3, and 6 mode 4. The last argument is true where the
// entry begins a new line; the boundary has a single entry and passes false.
void CFSMeasureSurfaceBaseDlg::RunLineOption(int option) {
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

int CFSMeasureSurfaceBaseDlg::ShowSurfaceLineMenu() {
  // The position in this list, counted from 1, is the entry number that IsLineOptionEnabled and
  // RunLineOption switch on, so the three must be changed together.
  return ShowLineMenu({kSinglePointsItem, kNewBreaklineItem, kContinueBreaklineItem, kNewInnerBoundaryItem,
                       kContinueInnerBoundaryItem, kBoundaryItem},
                      [this](int option) { return IsLineOptionEnabled(option); });
}

// Recording is halted while the menu is open, so no points are recorded into a line that is about
// to change. If it was running, it resumes after entry 1 or after leaving the menu with -1. After
// entries 2 to 6 it stays stopped, and the operator starts it again for the line.
void CFSMeasureSurfaceDlg::OnTitleButton() {
  const bool recording = IsRecording();
  StopRecording();
  const int chosen = ShowSurfaceLineMenu();
  if (chosen >= 1) RunLineOption(chosen);
  if (chosen >= 2) {
    StopRecording();
    return;
  }
  // The window may be gone by the time the menu returns, so its handle is tested before recording
  // is resumed.
  if (recording && GetSafeHwnd()) StartRecording(true);
}

void CFSMeasureSurfaceDlg::OnPointStored(CPointRecord& point, const MEASURED_POSITION& measured) {
  WriteMeasureRecord(point, measured, kRecordKind, kPointRecord, nullptr);
}

void CFSMeasureSurfaceDlg::OnLinePointStored(CPolyRecord& line, CPointRecord& point, const MEASURED_POSITION& measured) {
  // Modes 3 and 4 have their own record texts; mode 1 falls through to the breakline text.
  const unsigned description =
      GetLineMode() == 3 ? kInnerBoundaryRecord : GetLineMode() == 4 ? kBoundaryRecord : kBreaklineRecord;
  WriteMeasureRecord(point, measured, kRecordKind, description, &line);
}

// ---- CFSMeasureObjectDlg ----

CFSMeasureObjectDlg::CFSMeasureObjectDlg(CWnd* parent)
    : CFSMeasureDlg(parent, marvek::fieldwork::MeasuredLineFamily::Survey) {
  if (CFSDocument* document = GetDocument()) m_pointName = document->NextPointName(GetDefaultPointName());
  m_namePrompt.m_pointName = m_pointName;
  if (g_objectFirstBar >= 0) FirstToolbar().ShowEntry(g_objectFirstBar);
  if (g_objectSecondBar >= 0) SecondToolbar().ShowEntry(g_objectSecondBar);
  // Option 4 has another meaning in this dialog, so the elevation offset question starts switched
  // off.
  m_askElevationOffset = false;
  // Saved before the switch, so that the destructor can put back the operator's own setting.
  m_previousDrawSurveyData = gSite.Display.DrawSurveyData;
  SetSiteSetting(gSite.Display.DrawSurveyData, true);
  ::RedrawMap();
}

CFSMeasureObjectDlg::~CFSMeasureObjectDlg() {
  g_objectFirstBar = FirstToolbar().GetCurrentEntry();
  g_objectSecondBar = SecondToolbar().GetCurrentEntry();
  SetSiteSetting(gSite.Display.DrawSurveyData, m_previousDrawSurveyData);
  ::RedrawMap();
}

CString CFSMeasureObjectDlg::GetDefaultPointName() { return gWorkOrder.PointName.FeaturePoint; }

void CFSMeasureObjectDlg::SaveNextPointName(const CString& name) {
  SetWorkOrderSetting(gWorkOrder.PointName.FeaturePoint, name);
}

void CFSMeasureObjectDlg::UpdateTitle() {
  const unsigned titles[] = {kObjectPointsTitle, kSurveyLineTitle, kClosedSurveyLineTitle};
  // The range test guards the array: modes 3 and 4 belong to the surface dialogs and have no entry
  // in it, so they leave the title alone.
  if (GetLineMode() >= 0 && GetLineMode() <= 2) TitleBar().SetTitleText(LoadResString(titles[GetLineMode()]));
  CFSDocument* document = GetDocument();
  int32_t layer = -1;
  if (document && document->GetSurveyLayerId(true, layer)) {
    document->GetLayerDatabase().SetCurrentLayer(layer, true);
    m_pointLayer = layer;
  }
}

BOOL CFSMeasureObjectDlg::OnInitDialog() {
  const BOOL result = CFSMeasureDlg::OnInitDialog();
  UpdateTitle();
  return result;
}

INT_PTR CFSMeasureObjectDlg::DoModal() {
  // The surface dialog's counterpart passes a coverage kind and true. Here it is 0 and false, and
  // the same false goes to the closing call.
  if (!OpenMeasureFunction(0, false)) return IDCANCEL;
  const INT_PTR result = CFSMeasureDlg::DoModal();
  CloseMeasureFunction(false);
  return result;
}

unsigned CFSMeasureObjectDlg::OptionText(int option) {
  // The text follows the line mode as RunOption does: name and code for single points, the next
  // line while a survey line is being measured.
  if (option == 4) return GetLineMode() == 0 ? kPointCodeItem : kNextSurveyLineItem;
  if (option == 6) return kObjectPointsTitle;
  return SharedOptionText(option);
}

void CFSMeasureObjectDlg::RunOption(int option) {
  switch (option) {
    case 4: {
      // Held in a local because closing the old line may change the current mode. A closed survey
      // line (mode 2) is thus followed by another of mode 2.
      const int mode = GetLineMode();
      if (mode == 0) {
        AskPointNameAndCode();
      } else if (mode == 1 || mode == 2) {
        // The next survey line, without continuing the old one.
        OfferToCloseLine();
        // When no line can be made, neither the point name nor the current line is replaced here.
        if (CPolyRecord* line = CreateMeasureLine(true, mode)) {
          if (CFSDocument* document = GetDocument())
            m_linePointName = document->NextPointName(LoadResString(kLinePointBase));
          TakeLine(line, mode, true);  // a survey line; the rubber band starts from nothing
        }
      }
      break;
    }
    case 6: LeaveForFunction(marvek::shell::FSF_MEASURE_OBJECT); break;
    default: CFSMeasureDlg::RunOption(option); break;
  }
}

bool CFSMeasureObjectDlg::IsLineOptionEnabled(int option) {
  // Entries 1, 2 and 4 do not depend on the document. Entries 3 and 5 share one test because both
  // collect open lines of the survey kind, so one such line enables both.
  if (option != 3 && option != 5) return option >= 1 && option <= 5;
  CFSDocument* document = GetDocument();
  if (!document) return false;
  CLineArray lines;
  document->CollectLines(kLinesSurvey, kOpenLines, lines);
  return lines.GetSize() > 0;
}

// The survey flag is true throughout, even for single points, which keeps these lines apart from
// the surface's mode 1 breaklines.
void CFSMeasureObjectDlg::RunLineOption(int option) {
  switch (option) {
    case 1: StartMeasureLine(0, true, false); break;
    case 2: StartMeasureLine(1, true, true); break;
    case 3: StartMeasureLine(1, true, false); break;
    case 4: StartMeasureLine(2, true, true); break;
    case 5: StartMeasureLine(2, true, false); break;
    default: break;
  }
}

void CFSMeasureObjectDlg::OnTitleButton() {
  const int chosen = ShowLineMenu({kObjectSinglePointsItem, kNewSurveyLineItem, kContinueSurveyLineItem,
                                   kNewClosedSurveyLineItem, kContinueClosedSurveyLineItem},
                                  [this](int option) { return IsLineOptionEnabled(option); });
  // Leaving the menu without a choice gives a value below 1, and the current line goes on
  // unchanged.
  if (chosen >= 1) RunLineOption(chosen);
}

void CFSMeasureObjectDlg::OnPointStored(CPointRecord& point, const MEASURED_POSITION& measured) {
  WriteMeasureRecord(point, measured, kRecordKind, kPointRecord, nullptr);
}

void CFSMeasureObjectDlg::OnLinePointStored(CPolyRecord& line, CPointRecord& point, const MEASURED_POSITION& measured) {
  WriteMeasureRecord(point, measured, kRecordKind, GetLineMode() == 2 ? kClosedSurveyLineRecord : kSurveyLineRecord,
                     &line);
}
