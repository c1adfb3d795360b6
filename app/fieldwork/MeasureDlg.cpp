#include "app/fieldwork/MeasureDlg.h"

#include <cstring>

#include "app/fieldwork/MeasureServices.h"
#include "app/fieldwork/MeasuredLines.h"
#include "app/fieldwork/SettingsDialogs.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/PlanPredicates.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/modes/view/MapObjects.h"
#include "app/shell/extensions/ExtensionEvents.h"
#include "app/shell/extensions/ExtensionModules.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/services/ShellHooks.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "common/values/NullValue.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/app/AppServices.h"

namespace {

using marvek::fieldwork::MeasureServicesInUse;

constexpr UINT kCloseText = 5054, kCloseCommand = IDCANCEL;
constexpr UINT kStoreText = 5056, kShotText = 5805, kStartText = 12012;
constexpr UINT kStopText = 12018, kStoreNowText = 12019;
constexpr unsigned kPrecisionText = 5589, kNoPositionText = 5588;
constexpr int kPrecisionPopupMs = 3000;
constexpr unsigned kNoDesignText = 6380, kNoReferenceText = 6381, kNoElevationTitle = 6382;
constexpr unsigned kBoundaryClosedText = 5597;
constexpr unsigned kLinePointBaseText = 5595;
constexpr int kWarningSound = 2, kStoredSound = 3, kErrorSound = 6;
constexpr int kStaticMethod = 3;
constexpr COLORREF kLineColour = 255;
constexpr int kAveragingMethod = 7;
// The option menus' shared entries (the numbers other pieces give the field log, distance and
// area and the road's vertical offset are other areas' texts here) and the line menus' title.
constexpr unsigned kFieldLogItem = 31702, kIntervalsItem = 5028, kDistanceAreaItem = 31703,
                   kVerticalOffsetItem = 6315, kRoadVerticalOffsetItem = 31705, kAlignmentItem = 6322,
                   kRoadItem = 6573;
constexpr unsigned kLineMenuTitle = 31701;

// The texts of the line-name prompt by line mode (the survey lines' own: the numbers other pieces
// give them are the shell's and the report's texts here).
unsigned LineNamePrompt(int mode, bool surveyLine) {
  switch (mode) {
    case 1: return surveyLine ? 31706 : 7009;
    case 2: return 31707;
    default: return 5596;
  }
}

// Guards the store step of every measure dialog against re-entry.
bool g_storing = false;
// The name prompt's prompt-again box, remembered between dialogs.
bool g_promptForName = true;

struct BusyGuard {
  BusyGuard() { g_storing = true; }
  ~BusyGuard() { g_storing = false; }
};

// The acquisition record holds a position (its first word is not 0).
bool HoldsPosition(const MEASURED_POSITION& measured) {
  std::int32_t first = 0;
  std::memcpy(&first, &measured, sizeof first);
  return first != 0;
}

bool HoldsPosition(const void* record) {
  if (!record) return false;
  std::int32_t first = 0;
  std::memcpy(&first, record, sizeof first);
  return first != 0;
}

bool IsTotalStation() { return ::InstrumentKind() == 1; }

}  // namespace

bool IsMeasureRecording() { return marvek::shell::FunctionRunner().IsContinuousRecording(); }

// ---- construction ----

CFSMeasureDlg::CFSMeasureDlg(CWnd* parent)
    : CFSFieldWorkDlg(parent),
      m_rubberBand(new CMapLineObj(CLocation(kNullValue, kNullValue, kNullValue),
                                   CLocation(kNullValue, kNullValue, kNullValue))),
      m_linePolygon(new CMapPolyObj()) {
  m_rubberBand->color = kLineColour;
  m_linePolygon->color = kLineColour;
  m_promptForName = g_promptForName;
  const MEASURE_LINE_SETTINGS settings = GetMeasureLineSettings();
  CFSDocument* document = GetDocument();
  if (settings.lineMode != 0 && document) {
    marvek::fieldwork::RestoredMeasureLine restored = marvek::fieldwork::RestoreMeasureLine(*document);
    m_lineMode = restored.mode;
    m_line = restored.line;
    m_surveyLine = settings.surveyLine;
    if (m_lineMode != 0) {
      m_promptForName = false;
      m_lastStored = restored.lastPosition;
      m_linePointName = document->NextPointName(settings.lastPointName.IsEmpty() ? LoadResString(kLinePointBaseText)
                                                                                 : settings.lastPointName);
      RebuildLineObjects();
    }
  }
  SetTitleBar(&m_titleBar);
  if (document && document->IsRoadLoaded()) UseRoadAlignment();
  FirstToolbar().SetExtraExclusionMask(kHiddenBars);
  SecondToolbar().SetExtraExclusionMask(kHiddenBars);
  SetStaticAllowed(true);
}

CFSMeasureDlg::~CFSMeasureDlg() {
  if (CFSDocument* document = GetDocument()) marvek::fieldwork::ReleaseUnstoredLine(*document, m_line);
}

// ---- opening and closing ----

INT_PTR CFSMeasureDlg::DoModal() {
  const int method = ::MeasurementMode();
  if ((IsTrackingMeasurementMode(method) || IsDrivingMeasurementMode(method)) &&
      !IsValidValue(gSite.GPS.DefaultHorzDistInterval)) {
    CGpsDistRecordFreq intervals(this);
    intervals.m_noCancelKey = true;
    intervals.DoModal();
  }
  switch (m_startAction) {
    case -1: break;
    case 0:
    case 1:
    case 3:
    case 4:
      if (!StartMeasureLine(m_startAction, m_startSurveyLine, m_startAction != 4)) return IDCANCEL;
      break;
    default: return IDCANCEL;
  }
  SetAlignmentLayerObject(ZtRefPtr<CAlignment>(dynamic_cast<CAlignment*>(GetCurrentObject().Get())), false, false);
  return CFSFieldWorkDlg::DoModal();
}

BOOL CFSMeasureDlg::OnInitDialog() {
  const BOOL result = CFSFieldWorkDlg::OnInitDialog();
  SetMeasureMethod(::MeasurementMode());
  m_namePrompt.m_promptAgain = m_promptForName ? 1 : 0;
  PrepareInstrumentForFieldWork();
  UpdateTitle();
  RebuildLineObjects();
  return result;
}

void CFSMeasureDlg::OnCancel() {
  StopRecording();
  OfferToCloseLine();
  g_promptForName = m_promptForName;
  CFSFieldWorkDlg::OnCancel();
}

BOOL CFSMeasureDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdOptionMenu && OptionCount() > 0) {
    // The option menu with recording paused around it.
    const bool recording = IsRecording();
    StopRecording();
    const BOOL handled = CFSFieldWorkDlg::OnCommand(wParam, lParam);
    if (recording && GetSafeHwnd()) StartRecording(true);
    return handled;
  }
  switch (LOWORD(wParam)) {
    case kCmdStore: MeasureAndStore(true, false); return TRUE;
    case kCmdStartRecording: StartRecording(false); return TRUE;
    case kCmdStopRecording: StopRecording(); return TRUE;
    case kCmdTitleButton: OnTitleButton(); return TRUE;
    default: return CFSFieldWorkDlg::OnCommand(wParam, lParam);
  }
}

// ---- methods and soft keys ----

void CFSMeasureDlg::SetEnterKey(UINT text, UINT command) {
  CKeyBar* keys = GetKeyBar();
  if (!keys) return;
  keys->m_pCancelKey->SetTextById(kCloseText, FALSE);
  keys->m_pCancelKey->m_commandId = kCloseCommand;
  keys->m_pOkKey->SetTextById(text, FALSE);
  keys->m_pOkKey->m_commandId = command;
}

void CFSMeasureDlg::SetMeasureMethod(int method) {
  CFSFieldWorkDlg::SetMeasureMethod(method);
  if (!GetSafeHwnd() || method < 0 || method > 9) return;
  StopRecording();
  if (IsTrackingMeasurementMode(method))
    SetEnterKey(kStartText, kCmdStartRecording);
  else
    SetEnterKey(method == 0 || method == kStaticMethod ? kStoreText : kShotText, kCmdStore);
}

bool CFSMeasureDlg::IsMeasureMethodValid(int method) {
  if (!CFSFieldWorkDlg::IsMeasureMethodValid(method)) return false;
  return !IsTrackingMeasurementMode(method) || marvek::fieldwork::EnsureDistanceRecordInterval(false, this);
}

// ---- recording ----

bool CFSMeasureDlg::IsRecording() const { return IsMeasureRecording(); }

void CFSMeasureDlg::StartRecording(bool silent) {
  if (IsMeasureRecording()) return;
  MEASURED_POSITION first;
  CLocation grid;
  if (!MeasureServicesInUse().AcquirePosition(first, grid, this, true, false)) return;
  if (!OnRecordingStarting()) return;
  marvek::shell::FunctionRunner().SetContinuousRecording(true);
  CKeyBar* keys = GetKeyBar();
  if (keys) {
    keys->m_pCancelKey->SetTextById(kStopText, FALSE);
    keys->m_pCancelKey->m_commandId = kCmdStopRecording;
    keys->m_pOkKey->SetTextById(kStoreNowText, FALSE);
    keys->m_pOkKey->m_commandId = kCmdStore;
  }
  if (!silent && m_lastStored.IsValid()) MeasureAndStore(true, false);
}

void CFSMeasureDlg::StopRecording() {
  const bool wasOn = IsMeasureRecording();
  marvek::gnss::StopContinuousRecording();
  if (IsTrackingMeasurementMode(::MeasurementMode())) SetEnterKey(kStartText, kCmdStartRecording);
  if (wasOn) SaveNextPointName(m_pointName);
  if (m_line && GetSafeHwnd()) RedrawMapViews();
  if (wasOn) OnRecordingEnded();
}

bool CFSMeasureDlg::ConfirmMeasuredPoint(MEASURED_POINT& point) {
  return marvek::fieldwork::ConfirmMeasuredPoint(point, ::MeasurementMode(), m_lineMode, IsSurfaceMeasurement());
}

bool CFSMeasureDlg::OnRecordingStarting() {
  return marvek::fieldwork::OnRecordingStarting(::MeasurementMode(), m_lineMode, IsSurfaceMeasurement());
}

void CFSMeasureDlg::OnRecordingEnded() {
  marvek::fieldwork::OnRecordingEnded(::MeasurementMode(), m_lineMode, IsSurfaceMeasurement());
}

// ---- the position ----

double CFSMeasureDlg::GetDesignElevation(const CLocation& position) {
  CFSDocument* document = GetDocument();
  return document ? ::GetDesignElevationAt(position, *document) : kNullValue;
}

double CFSMeasureDlg::GetCutFill(const CLocation& position) { return SubtractOrUnset(GetDesignElevation(position), position.z); }

void CFSMeasureDlg::UpdateStationAndSection(const CLocation& position) {
  auto* object = dynamic_cast<CAlignment*>(GetCurrentObject().Get());
  if (!object) return;
  double station = kNullValue, offset = kNullValue;
  if (!object->StationOffsetOfPoint(position, station, offset, false)) station = offset = kNullValue;
  Values().SetStationOffset(ZtRefPtr<CAlignment>(object), station, offset);
}

void CFSMeasureDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  CFSFieldWorkDlg::OnPositionChanged(record, position, changed);
  CFSDocument* document = GetDocument();
  const double design = GetDesignElevation(position);
  const double reference = document ? ::GetSubgradeElevationAt(position, *document, false) : kNullValue;
  if (changed) {
    CFieldWorkValues& values = Values();
    values.SetCutFill(GetCutFill(position));
    values.SetReferenceCutFill(SubtractOrUnset(reference, position.z));
    values.SetDesignElevation(design);
    values.SetReferenceSurfaceElevation(reference);
    values.SetDesignThickness(SubtractOrUnset(reference, design));
    values.SetMeasuredElevation(position.z);
    values.SetVerticalOffset(document ? document->GetVerticalOffset() : kNullValue, true);
  }
  m_rubberBand->end->position = position;
  if (GetSafeHwnd() && m_line) RedrawMapViews();
  if ((!IsValidValue(position.x) || !IsValidValue(position.y)) && !HoldsPosition(record)) {
    StopRecording();
    ::StartGpsConnectTimer(static_cast<int>(kNoPositionText));
    return;
  }
  UpdateStationAndSection(position);
  if (!position.IsValid3D()) return;
  const bool wasRecording = IsMeasureRecording();
  if (!CheckReadyToMeasure(record)) {
    if (wasRecording && !IsMeasureRecording()) StopRecording();
    return;
  }
  if (!IsMeasureRecording()) return;
  const auto rememberSeen = [&] {
    m_lastSeen = position;
    if (record) std::memcpy(static_cast<void*>(&m_lastSeenMeasured), record, sizeof m_lastSeenMeasured);
  };
  const bool designRequired = m_requireDesignElevation || m_requireReferenceElevation;
  if (designRequired) {
    const double value = m_requireDesignElevation ? design : reference;
    if (!IsValidValue(value)) {
      if (m_insideDesign) {
        // Walking off the design: the last position that still had it.
        m_insideDesign = false;
        MeasureAndStore(true, true);
        rememberSeen();
      }
      return;
    }
    if (!m_insideDesign) {
      m_insideDesign = true;
      MeasureAndStore(true, false);
      rememberSeen();
      return;
    }
  }
  if (m_lastStored.IsValid() && Distance2D(position, m_lastStored) < gWorkOrder.GPS.HorzDistInterval &&
      std::abs(position.z - m_lastStored.z) < gWorkOrder.GPS.VertDistInterval) {
    rememberSeen();
    return;
  }
  MeasureAndStore(false, false);
  rememberSeen();
}

// ---- the store step ----

void CFSMeasureDlg::MeasureAndStore(bool newShot, bool fromLastSeen) {
  if (g_storing) return;
  BusyGuard busy;
  StoreStep(newShot, fromLastSeen);
}

bool CFSMeasureDlg::StoreStep(bool newShot, bool fromLastSeen) {
  marvek::fieldwork::MeasureServices& services = MeasureServicesInUse();
  CFSDocument* document = GetDocument();
  if (!document) return false;
  const int method = ::MeasurementMode();
  {
    MEASURED_POSITION check;
    CLocation grid;
    if (!services.AcquirePosition(check, grid, this, false, true)) return false;
  }
  const bool totalStation = services.IsTotalStationConnected();
  if (!newShot && IsMeasureRecording() && !totalStation) {
    const RTK_POSITION& current = ::CurrentPositionRecord().rtkPosition;
    if (services.IsGpsPrecisionOutOfTolerance(current.horizontalPrecision, current.verticalPrecision)) {
      if (GetMapPopupText() != LoadResString(kPrecisionText)) PlayNotifySound(kWarningSound);
      ShowMapPopupById(kPrecisionPopupMs, kPrecisionText);
      return false;
    }
    if (GetMapPopupText() == LoadResString(kPrecisionText)) ClearMapPopupMessage();
  }
  MEASURED_POSITION measured = ::CurrentPositionRecord();
  CLocation location = ::CurrentPosition();
  CString name, code;
  bool staticPoint = false;
  if (method == kStaticMethod) {
    name = m_pointName;
    code = m_pointCode;
    if (!services.MeasureStaticGpsPoint(measured, location, name, code)) return false;
    staticPoint = true;
  } else if (!(totalStation && !newShot)) {
    // A new shot with a total station (the acquisition takes it), or the receiver's position.
    MEASURED_POSITION acquired;
    CLocation grid;
    if (!services.AcquirePosition(acquired, grid, this, true, true)) return false;
    if (HoldsPosition(acquired) || totalStation) {
      measured = acquired;
      location = grid;
    }
  }
  if (fromLastSeen) {
    location = m_lastSeen;
    measured = m_lastSeenMeasured;
  }
  if (!location.IsValid() || (m_lastStored.IsValid() && LocationsEqual(location, m_lastStored))) {
    return false;
  }
  if (!CheckLineEdge(location)) return false;
  if (m_requireDesignElevation && !IsValidValue(GetDesignElevation(location))) {
    PlayNotifySound(kErrorSound);
    ShowMessageByIds(kNoDesignText, kNoElevationTitle, MB_OK | MB_ICONSTOP);
    return false;
  }
  if (!m_requireDesignElevation && m_requireReferenceElevation &&
      !IsValidValue(::GetSubgradeElevationAt(location, *document, true))) {
    PlayNotifySound(kErrorSound);
    ShowMessageByIds(kNoReferenceText, kNoElevationTitle, MB_OK | MB_ICONSTOP);
    return false;
  }
  // From here the position counts as stored, also when a prompt below is cancelled.
  m_lastStored = location;
  if (m_askElevationOffset) {
    if (m_elevationOffset.DoModal() != IDOK) return false;
    location.z = m_elevationOffset.Apply(location.z);
  }
  if (m_promptForName && !staticPoint) {
    m_namePrompt.m_pointName = m_line ? m_linePointName : m_pointName;
    m_namePrompt.m_code = m_pointCode;
    if (m_namePrompt.DoModal() != IDOK) return false;
    (m_line ? m_linePointName : m_pointName) = m_namePrompt.m_pointName;
    if (!m_line) m_pointCode = m_namePrompt.m_code;
    m_promptForName = m_namePrompt.m_promptAgain != 0;
  }
  if (staticPoint) {
    (m_line ? m_linePointName : m_pointName) = name;
    if (!m_line) m_pointCode = code;
  }
  MEASURED_POINT point;
  point.x = location.x;
  point.y = location.y;
  point.z = location.z;
  point.latitude = measured.rtkPosition.latitude;
  point.longitude = measured.rtkPosition.longitude;
  point.height = measured.rtkPosition.height;
  point.name = m_line ? m_linePointName : m_pointName;
  point.code = m_line ? CString(m_line->GetName()) : m_pointCode;
  point.horizontalPrecision = measured.rtkPosition.horizontalPrecision;
  point.verticalPrecision = measured.rtkPosition.verticalPrecision;
  if (auto* object = dynamic_cast<CAlignment*>(GetCurrentObject().Get()))
    if (!object->StationOffsetOfPoint(location, point.station, point.offset, false))
      point.station = point.offset = kNullValue;
  point.acquisition = &measured;
  point.designElevation = GetDesignElevation(location);
  point.cutFill = SubtractOrUnset(point.designElevation, location.z);
  point.referenceElevation = ::GetSubgradeElevationAt(location, *document, false);
  point.referenceCutFill = SubtractOrUnset(point.referenceElevation, location.z);
  if (!ConfirmMeasuredPoint(point)) return false;
  location = CLocation(point.x, point.y, point.z);
  CPointRecord* stored =
      document->AddMeasuredPoint(m_pointLayer >= 0 ? m_pointLayer : document->GetLayerDatabase().GetCurrentLayerId(), location, point.name, point.code,
                                 CLocation(point.latitude, point.longitude, point.height),
                                 static_cast<int32_t>(measured.dwFlags));
  if (!stored) return false;
  if (totalStation && !newShot && gSite.ComPortOutput.EnableOutput && gSite.ComPortOutput.Mode == 0) {
    marvek::shell::ShellHooks& hooks = marvek::shell::ShellHooksInUse();
    double horizontal = kNullValue, vertical = kNullValue, slope = kNullValue;
    if (hooks.TsReadLastShot(horizontal, vertical, slope)) {
      if (gSite.ComPortOutput.Format == 0)
        hooks.OutputAnglesToPort(horizontal, vertical, slope);
      else
        hooks.OutputGridPositionToPort(location.y, location.x, location.z);
    }
  }
  const CString storedName(stored->GetPointName());
  const CString next = document->NextPointName(storedName);
  if (!m_line) {
    m_pointName = next;
    if (!IsMeasureRecording()) SaveNextPointName(m_pointName);
    OnPointStored(*stored, measured);
  } else {
    document->SetLastPointName(storedName);
    m_linePointName = next;
  }
  marvek::DocumentServicesInUse().RedrawMap();
  if (m_line) {
    AppendPointToLine(stored, m_line, *document);
    OnLinePointStored(*m_line, *stored, measured);
    m_rubberBand->start->position = stored->GetPosition();
    m_linePolygon->AddVertex(stored->GetPosition());
    MEASURE_LINE_SETTINGS settings = GetMeasureLineSettings();
    settings.lastPointName = storedName;
    SetMeasureLineSettings(settings);
    if (GetSafeHwnd()) RedrawMapViews();
  }
  if (!IsDrivingMeasurementMode(method)) PlayNotifySound(kStoredSound);
  return true;
}

// ---- lines ----

bool CFSMeasureDlg::CheckLineEdge(const CLocation& next) {
  const marvek::fieldwork::LineEdgeCheck check = marvek::fieldwork::CheckMeasureLineEdge(
      m_lineMode, m_surveyLine, m_line, next,
      [](const CLocation& from, const CLocation& to) { return MeasureServicesInUse().EdgeCrossesBoundaryLines(from, to); });
  if (!check.refused) return true;
  StopRecording();
  PlayNotifySound(check.sound);
  ShowMessageByIds(check.messageId, check.titleId, MB_OK | MB_ICONSTOP);
  return false;
}

bool CFSMeasureDlg::OfferToCloseLine() {
  const int before = m_lineMode;
  const bool closed = marvek::fieldwork::OfferToCloseMeasureLine(
      m_lineMode, m_surveyLine, m_line,
      [](const CLocation& from, const CLocation& to) { return MeasureServicesInUse().EdgeCrossesBoundaryLines(from, to); });
  if (closed && before != m_lineMode) {
    UpdateTitle();
    if (GetSafeHwnd()) RedrawMapViews();
  }
  return closed;
}

CPolyRecord* CFSMeasureDlg::CreateMeasureLine(bool surveyLine, int mode) {
  m_surveyLine = surveyLine;
  CFSDocument* document = GetDocument();
  CString name;
  if (!document || !MeasureServicesInUse().EnterLineName(name, LineNamePrompt(mode, surveyLine), this)) return nullptr;
  CPolyRecord* line = document->NewLine(marvek::fieldwork::MeasureLineKind(mode, surveyLine));
  if (line) line->SetName(name.GetString());
  return line;
}

CPolyRecord* CFSMeasureDlg::ChooseMeasureLine(int mode, bool surveyLine) {
  m_surveyLine = surveyLine;
  CFSDocument* document = GetDocument();
  if (!document) return nullptr;
  CPolyRecord* chosen = nullptr;
  bool decided = false;
  if (mode == 4) {
    CLineArray boundaries;
    document->CollectLines(kLinesBoundary, kOpenOrClosedLines, boundaries);
    if (boundaries.GetSize() > 0) {
      if (boundaries[0]->IsClosed()) {
        ShowMessageById(kBoundaryClosedText, MB_OK | MB_ICONSTOP);
        return nullptr;
      }
      chosen = boundaries[0];
      decided = true;
    }
  }
  if (!decided) {
    const uint32_t kind = mode == 3 ? kLinesInnerBoundary : surveyLine ? kLinesSurvey : kLinesBreaklines;
    CLineArray open;
    document->CollectLines(kind, kOpenLines, open);
    if (open.GetSize() > 0) {
      CFSSelectPolyRecDlg picker(&open, this);
      if (picker.DoModal() != IDOK) return nullptr;
      chosen = picker.GetSelectedLine();
    } else {
      chosen = CreateMeasureLine(surveyLine, mode);
    }
  }
  if (GetSafeHwnd()) RedrawMapViews();
  return chosen;
}

bool CFSMeasureDlg::StartMeasureLine(int mode, bool surveyLine, bool newLine) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  const bool closed = OfferToCloseLine();
  CPolyRecord* line = nullptr;
  if (mode == 0) {
    m_namePrompt.m_pointName = m_pointName;
    m_namePrompt.m_code = m_pointCode;
    if (m_namePrompt.DoModal() == IDOK) {
      m_promptForName = m_namePrompt.m_promptAgain != 0;
      m_pointCode = m_namePrompt.m_code;
      m_pointName = m_namePrompt.m_pointName;
    } else if (!closed) {
      return false;
    }
  } else {
    line = newLine ? CreateMeasureLine(surveyLine, mode) : ChooseMeasureLine(mode, surveyLine);
    if (!line) {
      if (closed) EndDialog(IDCANCEL);
      return false;
    }
    m_promptForName = false;
    if (!newLine) m_pointCode = StripTrailingDigits(CString(line->GetName()));
    m_linePointName = document->NextPointName(LoadResString(kLinePointBaseText));
  }
  TakeLine(line, mode, surveyLine);
  return true;
}

void CFSMeasureDlg::TakeLine(CPolyRecord* line, int mode, bool surveyLine) {
  if (line != m_line)
    if (CFSDocument* document = GetDocument()) marvek::fieldwork::ReleaseUnstoredLine(*document, m_line);
  m_line = line;
  m_lastStored = line && line->GetVertexCount() > 0 ? line->GetEndPoint() : CLocation(kNullValue, kNullValue, kNullValue);
  m_rubberBand->end->position = ::CurrentPosition();
  RebuildLineObjects();
  if (GetSafeHwnd()) {
    RedrawMapViews();
    Invalidate(FALSE);
  }
  m_lineMode = mode;
  m_surveyLine = surveyLine;
  MEASURE_LINE_SETTINGS settings;
  settings.lineMode = mode;
  settings.surveyLine = surveyLine;
  if (line) settings.lineName = CString(line->GetName());
  SetMeasureLineSettings(settings);
  UpdateTitle();
}

void CFSMeasureDlg::RebuildLineObjects() {
  m_linePolygon->RemoveAllElements();
  if (m_line) {
    int index = 0;
    CLocation vertex;
    while (index >= 0 && m_line->GetNextVertex(index, vertex)) m_linePolygon->AddVertex(vertex);
  } else if (m_lineMode != 0 && m_lastStored.IsValid()) {
    m_linePolygon->AddVertex(m_lastStored);
  }
  m_rubberBand->start->position = m_line ? m_lastStored : CLocation(kNullValue, kNullValue, kNullValue);
}

void CFSMeasureDlg::ClearPlanMapObjects() {
  CFSFieldWorkDlg::ClearPlanMapObjects();
  if (!m_line) return;
  RebuildLineObjects();
  CMapObjectList objects;
  objects.Add(m_linePolygon);
  objects.Add(m_rubberBand);
  GetPlanControl().SetObjects(&objects);
}

// ---- the design object ----

void CFSMeasureDlg::ChooseDesignObject() {
  marvek::fieldwork::MeasureServices& services = MeasureServicesInUse();
  ZtRefPtr<ZtRefCount> current = GetCurrentObject();
  if (!current || dynamic_cast<CPolyAlignment*>(current.Get())) {
    if (!services.SelectAlignment(this)) return;
    SetCurrentObjectAndStation(marvek::fieldwork::GetWorkingAlignment());
  } else {
    SetCurrentObject(nullptr);
    if (!services.SelectRoad(this)) return;
    UseRoadAlignment();
  }
  UpdateStationAndSection(::CurrentPosition());
  SetAlignmentLayerObject(ZtRefPtr<CAlignment>(dynamic_cast<CAlignment*>(GetCurrentObject().Get())), false, false);
}

// ---- what the measuring functions share ----

bool CFSMeasureDlg::IsRoadObject() {
  ZtRefPtr<ZtRefCount> object = GetCurrentObject();
  return object && !dynamic_cast<CPolyAlignment*>(object.Get()) && dynamic_cast<CAlignment*>(object.Get());
}

bool CFSMeasureDlg::OpenMeasureFunction(int coverageKind, bool surface) {
  if (IsRoadObject() && !EnsureRoadSelected()) return false;
  MEASURED_POSITION measured;
  CLocation grid;
  if (!MeasureServicesInUse().AcquirePosition(measured, grid, this, false, false)) return false;
  CFSDocument* document = GetDocument();
  if (document && (document->IsRoadLoaded() || document->HasDesignSurface())) marvek::gnss::AskSurfaceOffsetOnce(this);
  GetGlobalMap().SetCoverageSurfaceKind(coverageKind);
  MRV_MEASUREDLGDATA data = NewMeasureDialogData(surface);
  return FireExtensionEvent(MRV_EVENT_MEASUREDLGOPEN, &data);
}

void CFSMeasureDlg::CloseMeasureFunction(bool surface) {
  MRV_MEASUREDLGDATA data = NewMeasureDialogData(surface);
  FireExtensionEvent(MRV_EVENT_MEASUREDLGCLOSED, &data);
}

unsigned CFSMeasureDlg::SharedOptionText(int option) {
  const bool road = IsRoadObject();
  switch (option) {
    case 1: return kFieldLogItem;
    case 2: return kIntervalsItem;
    case 3: return kDistanceAreaItem;
    case 5: return road ? kRoadVerticalOffsetItem : kVerticalOffsetItem;
    case 7: return road ? kRoadItem : kAlignmentItem;
    default: return 0;
  }
}

bool CFSMeasureDlg::IsOptionEnabled(int option) {
  CFSDocument* document = GetDocument();
  const bool road = IsRoadObject();
  switch (option) {
    case 5:
      if (!document) return false;
      return road ? document->IsRoadLoaded() : document->IsRoadLoaded() || document->HasDesignSurface();
    case 6: return !marvek::shell::FunctionRunner().IsChainPending();
    case 7: return !road || marvek::shell::MenuServicesInUse().RoadCount() > 1;
    default: return option >= 1 && option <= OptionCount();
  }
}

void CFSMeasureDlg::RunOption(int option) {
  switch (option) {
    case 1: ShowLog(); break;
    case 2: marvek::fieldwork::EnsureDistanceRecordInterval(true, this); break;
    case 3: LeaveForFunction(marvek::shell::FSF_DISTANCE_AND_AREA); break;
    case 5: marvek::AlignmentHooksInUse().EditVerticalOffset(); break;
    case 7: ChooseDesignObject(); break;
    default: break;
  }
}

void CFSMeasureDlg::LeaveForFunction(int function) {
  StopRecording();
  marvek::shell::RunFieldFunction(this, static_cast<marvek::shell::FSFUNCTION>(function));
  EndDialog(IDCANCEL);
}

void CFSMeasureDlg::FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) {
  for (int option = 1; option <= OptionCount(); ++option)
    AddMenuItem(items, LoadResString(OptionText(option)), IsOptionEnabled(option));
}

bool CFSMeasureDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (key >= '1' && key < '1' + static_cast<unsigned>(OptionCount())) {
    const int option = static_cast<int>(key - '1') + 1;
    if (IsOptionEnabled(option)) RunOption(option);
    return true;
  }
  return CFSFieldWorkDlg::OnKey(key, repeat, flags);
}

int CFSMeasureDlg::ShowLineMenu(const std::vector<unsigned>& texts, const std::function<bool(int)>& enabled) {
  CFSNumKeyHelpPopup menu(false);
  ::SetTitleById(&menu, static_cast<int>(kLineMenuTitle));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int option = static_cast<int>(i) + 1;
    AddItemById(&menu, static_cast<int>(texts[i]), enabled(option), nullptr, option);
  }
  if (menu.DoModal() != IDOK) return -1;
  const int chosen = menu.TakeSelection();
  return chosen >= 1 && chosen <= static_cast<int>(texts.size()) ? chosen : -1;
}

void CFSMeasureDlg::WriteMeasureRecord(const CPointRecord& point, const MEASURED_POSITION& measured, unsigned kind,
                                       unsigned description, const CPolyRecord* line) {
  CFSDocument* document = GetDocument();
  if (!document) return;
  double station = kNullValue, offset = kNullValue;
  if (auto* alignment = dynamic_cast<CAlignment*>(GetCurrentObject().Get()))
    if (!alignment->StationOffsetOfPoint(point.GetPosition(), station, offset, false)) station = offset = kNullValue;
  const CMeasureRecord record = line ? MakeMeasureRecordFromPointNamed(measured, station, offset, point,
                                                                       CString(line->GetName()))
                                     : MakeMeasureRecordFromPoint(measured, station, offset, point);
  if (::MeasurementMode() == kAveragingMethod)
    LogRecordWithRawByIds(document->GetRecordFile(), kind, description, record, RawShotList());
  else
    LogRecordByIds(document->GetRecordFile(), kind, description, record);
}

// ---- the manual shot's help text ----

namespace {
bool g_inOkPress = false;
bool g_inCancelPress = false;
}  // namespace

CFSManualMeasureDlg::CFSManualMeasureDlg() { m_caption = LoadResString(kTitleText); }

BOOL CFSManualMeasureDlg::OnInitDialog() {
  const BOOL result = CFSHelpTextDlg::OnInitDialog();
  if (CKeyBar* keys = GetKeyBar()) keys->m_pOkKey->SetTextById(kKeyText, FALSE);
  if (TSConnection* connection = CTsManager::CurrentConnection())
    m_registered = connection->RegisterDataChangedNotification(this);
  return result;
}

void CFSManualMeasureDlg::OnDestroy() {
  if (m_registered)
    if (TSConnection* connection = CTsManager::CurrentConnection()) connection->UnRegisterDataChangeNotification(this);
  m_registered = false;
  CFSHelpTextDlg::OnDestroy();
}

LRESULT CFSManualMeasureDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTsDataChangedMessage) {
    const int item = LOWORD(wParam);
    if (item == kOkItem && !g_inOkPress) {
      g_inOkPress = true;
      PressOkKey();
      g_inOkPress = false;
    } else if (item == kCancelItem && !g_inCancelPress) {
      g_inCancelPress = true;
      PressCancelKey();
      g_inCancelPress = false;
    }
    return 0;
  }
  return CFSHelpTextDlg::WindowProc(message, wParam, lParam);
}
