/*
 * Turns shots and receiver positions into stored points and line vertices for the dialog or mode
 * that hosts the session. Recording feeds positions to RecordPosition, which decides whether one
 * is worth storing; MeasureAndStore then blocks re-entry and runs StoreStep, which acquires,
 * checks, prompts, confirms, adds the point and finally extends the line. StartMeasureLine chooses
 * the line and TakeLine makes it current. The last stored position links these parts, since
 * spacing, duplicate and edge checks all use it. Line settings are saved program-wide so that
 * another session can continue the line through RestoreLine.
 */
#include "app/fieldwork/MeasureSession.h"

#include <cmath>
#include <cstring>

#include "app/fieldwork/MeasureServices.h"
#include "app/fieldwork/MeasuredLines.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/view/MapObjects.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/shell/services/ShellHooks.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace {

using marvek::fieldwork::MeasureServicesInUse;

constexpr unsigned kPrecisionText = 5589;
constexpr int kPrecisionPopupMs = 3000;
constexpr unsigned kNoDesignText = 6380, kNoReferenceText = 6381, kNoElevationTitle = 6382;
constexpr unsigned kBoundaryClosedText = 5597;
constexpr unsigned kLinePointBaseText = 5595;
constexpr int kWarningSound = 2, kStoredSound = 3, kErrorSound = 6;
constexpr int kStaticMethod = 3;
constexpr int kAveragingMethod = 7;
constexpr COLORREF kLineColour = 255;

// The texts of the line-name prompt by line mode (the survey lines' own: the numbers other pieces
// give them are the shell's and the report's texts here).
unsigned LineNamePrompt(int mode, bool surveyLine) {
  switch (mode) {
    case 1: return surveyLine ? 31706 : 7009;
    case 2: return 31707;
    default: return 5596;
  }
}

// Guards the store step of every measure dialog and the measure mode against re-entry.
bool g_storing = false;

// Clears the flag on every way out of the store step. It does not remember an earlier value, so it
// may only be created after g_storing was tested as false; a nested guard would open the lock too
// early.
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

}  // namespace

bool IsMeasureRecording() { return marvek::shell::FunctionRunner().IsContinuousRecording(); }

CMeasureSession::CMeasureSession()
    : m_rubberBand(new CMapLineObj(CLocation(kNullValue, kNullValue, kNullValue),
                                   CLocation(kNullValue, kNullValue, kNullValue))),
      m_linePolygon(new CMapPolyObj()) {
  // The rubber band starts with null ends, and both map objects share one colour.
  m_rubberBand->color = kLineColour;
  m_linePolygon->color = kLineColour;
}

// The document may already be gone when the host closes, and then there is nothing to release the
// line from.
CMeasureSession::~CMeasureSession() {
  if (CFSDocument* document = GetDocument()) marvek::fieldwork::ReleaseUnstoredLine(*document, m_line);
}

void CMeasureSession::RestoreLine(marvek::fieldwork::MeasuredLineFamily family) {
  const MEASURE_LINE_SETTINGS settings = GetMeasureLineSettings();
  CFSDocument* document = GetDocument();
  // When the host does not measure this kind of line, the session stays at single points and the
  // saved settings are left untouched for a host that does.
  if (!document || !marvek::fieldwork::ContinuesMeasureLine(family, settings.lineMode, settings.surveyLine)) return;
  marvek::fieldwork::RestoredMeasureLine restored = marvek::fieldwork::RestoreMeasureLine(*document);
  m_lineMode = restored.mode;
  m_line = restored.line;
  m_surveyLine = settings.surveyLine;
  if (m_lineMode == 0) return;
  // Vertices of a continued line take their names in sequence without a prompt, going on from the
  // last name saved by the store step or from the base text when none was saved.
  m_promptForName = false;
  m_lastStored = restored.lastPosition;
  m_linePointName = document->NextPointName(settings.lastPointName.IsEmpty() ? LoadResString(kLinePointBaseText)
                                                                             : settings.lastPointName);
  RebuildLineObjects();
}

bool CMeasureSession::IsRecording() const { return IsMeasureRecording(); }

void CMeasureSession::StartRecording(bool silent) {
  if (IsMeasureRecording()) return;
  MEASURED_POSITION first;
  CLocation grid;
  // The acquired position is thrown away; this is a trial that keeps recording from starting when
  // no position can be had.
  if (!MeasureServicesInUse().AcquirePosition(first, grid, SessionWindow(), true, false)) return;
  if (!OnRecordingStarting()) return;
  marvek::shell::FunctionRunner().SetContinuousRecording(true);
  ShowRecordingKeys(true);
  // The flag is already set here, so this first store counts as recorded and leaves saving the
  // next point name to StopRecording.
  if (!silent && m_lastStored.IsValid()) MeasureAndStore(true, false);
}

void CMeasureSession::StopRecording() {
  // The state is read before the stop call because the steps below depend on whether recording was
  // running. Calling this when idle, as CheckLineEdge may do, therefore neither saves a name nor
  // reports an end.
  const bool wasOn = IsMeasureRecording();
  marvek::gnss::StopContinuousRecording();
  if (IsTrackingMeasurementMode(::MeasurementMode())) ShowRecordingKeys(false);
  if (wasOn) SaveNextPointName(m_pointName);
  if (m_line) RedrawLine();
  if (wasOn) OnRecordingEnded();
}

bool CMeasureSession::ConfirmMeasuredPoint(MEASURED_POINT& point) {
  return marvek::fieldwork::ConfirmMeasuredPoint(point, ::MeasurementMode(), m_lineMode, IsSurfaceMeasurement());
}

bool CMeasureSession::OnRecordingStarting() {
  return marvek::fieldwork::OnRecordingStarting(::MeasurementMode(), m_lineMode, IsSurfaceMeasurement());
}

void CMeasureSession::OnRecordingEnded() {
  marvek::fieldwork::OnRecordingEnded(::MeasurementMode(), m_lineMode, IsSurfaceMeasurement());
}

double CMeasureSession::GetDesignElevation(const CLocation& position) {
  CFSDocument* document = GetDocument();
  return document ? ::GetDesignElevationAt(position, *document) : kNullValue;
}

// The operands are in the same order as for cutFill in StoreStep, so a shown value and a stored
// one agree in sign. A change must be made in both places.
double CMeasureSession::GetCutFill(const CLocation& position) { return SubtractOrUnset(GetDesignElevation(position), position.z); }

// A record that is not null must point to at least a whole MEASURED_POSITION, because that many
// bytes are copied. Without one, the previously seen measurement stays beside the new location.
void CMeasureSession::RecordPosition(const void* record, const CLocation& position, double design, double reference) {
  if (!IsMeasureRecording()) return;
  const auto rememberSeen = [&] {
    m_lastSeen = position;
    if (record) std::memcpy(static_cast<void*>(&m_lastSeenMeasured), record, sizeof m_lastSeenMeasured);
  };
  const bool designRequired = m_requireDesignElevation || m_requireReferenceElevation;
  if (designRequired) {
    // When both elevations are required, only the design one decides here, as in the checks of
    // StoreStep.
    const double value = m_requireDesignElevation ? design : reference;
    if (!IsValidValue(value)) {
      if (m_insideDesign) {
        // Walking off the design: the last position that still had it.
        m_insideDesign = false;
        // The store uses m_lastSeen, so the current position may only be remembered afterwards;
        // the other order would store the point that is already off the design. Later positions
        // outside are dropped until the elevation is valid again.
        MeasureAndStore(true, true);
        rememberSeen();
      }
      return;
    }
    // The first position back on the design is stored whatever its distance, so the edge of the
    // design is caught on entry as well as on exit.
    if (!m_insideDesign) {
      m_insideDesign = true;
      MeasureAndStore(true, false);
      rememberSeen();
      return;
    }
  }
  // A position is skipped only when both movements are below their intervals. With intervals of 5
  // m and 0.5 m, a move of 3 m with 0.2 m of height is skipped, but 3 m with 0.6 m is stored. With
  // no stored position yet, the first one is stored at once.
  if (m_lastStored.IsValid() && Distance2D(position, m_lastStored) < gWorkOrder.GPS.HorzDistInterval &&
      std::abs(position.z - m_lastStored.z) < gWorkOrder.GPS.VertDistInterval) {
    rememberSeen();
    return;
  }
  MeasureAndStore(false, false);
  rememberSeen();
}

// ---- the store step ----

void CMeasureSession::MeasureAndStore(bool newShot, bool fromLastSeen) {
  // The store step opens modal dialogs, which keep dispatching messages, so another position or
  // key can arrive here meanwhile. It is dropped, not queued.
  if (g_storing) return;
  BusyGuard busy;
  StoreStep(newShot, fromLastSeen);
}

// Returns false on any refusal or cancel. Nothing is added to the document before the confirmation
// has passed, so earlier exits leave no point behind.
bool CMeasureSession::StoreStep(bool newShot, bool fromLastSeen) {
  marvek::fieldwork::MeasureServices& services = MeasureServicesInUse();
  CFSDocument* document = GetDocument();
  if (!document) return false;
  const int method = ::MeasurementMode();
  {
    MEASURED_POSITION check;
    CLocation grid;
    // Only asks whether a position source is there; the values are not used. It comes first so
    // that no prompt opens without a source.
    if (!services.AcquirePosition(check, grid, SessionWindow(), false, true)) return false;
  }
  const bool totalStation = services.IsTotalStationConnected();
  // The precision limit applies only to receiver positions taken automatically while recording. A
  // new shot or a total station skips it.
  if (!newShot && IsMeasureRecording() && !totalStation) {
    const RTK_POSITION& current = ::CurrentPositionRecord().rtkPosition;
    if (services.IsGpsPrecisionOutOfTolerance(current.horizontalPrecision, current.verticalPrecision)) {
      // Every refused position comes through here, so the sound is held back while the same text
      // is still showing. The clearing below likewise removes only this warning, not another
      // popup.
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
    if (!services.AcquirePosition(acquired, grid, SessionWindow(), true, true)) return false;
    // An empty acquisition from a receiver keeps the current position loaded above. With a total
    // station the acquired values are taken in any case, so an old position cannot pass for the
    // new shot.
    if (HoldsPosition(acquired) || totalStation) {
      measured = acquired;
      location = grid;
    }
  }
  // Applied after the acquisition so that the remembered position replaces whatever was just
  // measured. Location and measurement change together, otherwise the point would carry the
  // precisions of another place.
  if (fromLastSeen) {
    location = m_lastSeen;
    measured = m_lastSeenMeasured;
  }
  // A position equal to the last stored one is refused without a message, which keeps a repeated
  // trigger from adding a duplicate point or a line edge of zero length.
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
    // The offset changes only the point, not m_lastStored, which was set just before. The distance
    // and duplicate tests that follow thus compare measured heights with measured heights.
    location.z = m_elevationOffset.Apply(location.z);
  }
  if (m_promptForName && !staticPoint) {
    // Line vertices and single points count their names separately. An entered code is kept only
    // for single points, because a vertex takes the name of its line as its code.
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
  if (auto* object = dynamic_cast<CAlignment*>(SessionObject().Get()))
    if (!object->StationOffsetOfPoint(location, point.station, point.offset, false))
      point.station = point.offset = kNullValue;
  // Points to a local variable, so a confirmation handler may read it during the call but must not
  // keep it.
  point.acquisition = &measured;
  point.designElevation = GetDesignElevation(location);
  point.cutFill = SubtractOrUnset(point.designElevation, location.z);
  point.referenceElevation = ::GetSubgradeElevationAt(location, *document, false);
  point.referenceCutFill = SubtractOrUnset(point.referenceElevation, location.z);
  if (!ConfirmMeasuredPoint(point)) return false;
  // The confirmation receives the point by reference, so coordinates it changed are the ones
  // stored.
  location = CLocation(point.x, point.y, point.z);
  // A negative m_pointLayer, the initial value, means the current layer of the document.
  CPointRecord* stored =
      document->AddMeasuredPoint(m_pointLayer >= 0 ? m_pointLayer : document->GetLayerDatabase().GetCurrentLayerId(), location, point.name, point.code,
                                 CLocation(point.latitude, point.longitude, point.height),
                                 static_cast<int32_t>(measured.dwFlags));
  if (!stored) return false;
  // Only a total-station shot already at hand is sent to the port, not one this step triggered.
  // Format 0 sends the angles and slope of the last shot; any other format sends the grid position
  // with y before x.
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
  // The next name is derived from the name the record really holds, not from the one requested.
  const CString storedName(stored->GetPointName());
  const CString next = document->NextPointName(storedName);
  if (!m_line) {
    m_pointName = next;
    // While recording, the next name is kept in memory only; StopRecording saves it once at the
    // end.
    if (!IsMeasureRecording()) SaveNextPointName(m_pointName);
    OnPointStored(*stored, measured);
  } else {
    document->SetLastPointName(storedName);
    m_linePointName = next;
  }
  marvek::DocumentServicesInUse().RedrawMap();
  if (m_line) {
    // The vertex is appended before the host is told, so OnLinePointStored sees the line with its
    // new point. The rubber band and polygon follow so that the redraw shows it.
    AppendPointToLine(stored, m_line, *document);
    OnLinePointStored(*m_line, *stored, measured);
    m_rubberBand->start->position = stored->GetPosition();
    m_linePolygon->AddVertex(stored->GetPosition());
    // The settings are read, changed and written back so that line mode and line name survive
    // while only the last point name moves on.
    MEASURE_LINE_SETTINGS settings = GetMeasureLineSettings();
    settings.lastPointName = storedName;
    SetMeasureLineSettings(settings);
    RedrawLine();
  }
  if (!IsDrivingMeasurementMode(method)) PlayNotifySound(kStoredSound);
  return true;
}

// ---- lines ----

bool CMeasureSession::CheckLineEdge(const CLocation& next) {
  // The survey argument is true only for a survey line in a session that does not check them; with
  // m_checkSurveyLines set, the line is tested like an ordinary one.
  const marvek::fieldwork::LineEdgeCheck check = marvek::fieldwork::CheckMeasureLineEdge(
      m_lineMode, m_surveyLine && !m_checkSurveyLines, m_line, next,
      [](const CLocation& from, const CLocation& to) { return MeasureServicesInUse().EdgeCrossesBoundaryLines(from, to); });
  if (!check.refused) return true;
  // Recording ends before the modal message opens, so incoming positions do not keep running into
  // the same refusal.
  StopRecording();
  PlayNotifySound(check.sound);
  ShowMessageByIds(check.messageId, check.titleId, MB_OK | MB_ICONSTOP);
  return false;
}

bool CMeasureSession::OfferToCloseLine() {
  const int before = m_lineMode;
  const bool closed = marvek::fieldwork::OfferToCloseMeasureLine(
      m_lineMode, m_surveyLine, m_line,
      [](const CLocation& from, const CLocation& to) { return MeasureServicesInUse().EdgeCrossesBoundaryLines(from, to); });
  // The title and the line are refreshed only when closing also changed the line mode, which is
  // why the mode was noted before the call.
  if (closed && before != m_lineMode) {
    UpdateTitle();
    RedrawLine();
  }
  return closed;
}

CPolyRecord* CMeasureSession::CreateMeasureLine(bool surveyLine, int mode) {
  m_surveyLine = surveyLine;
  CFSDocument* document = GetDocument();
  CString name;
  // The name is asked before the line is made, so a cancel leaves no empty line in the document.
  if (!document || !MeasureServicesInUse().EnterLineName(name, LineNamePrompt(mode, surveyLine), SessionWindow())) return nullptr;
  CPolyRecord* line = document->NewLine(marvek::fieldwork::MeasureLineKind(mode, surveyLine));
  if (line) line->SetName(name.GetString());
  return line;
}

CPolyRecord* CMeasureSession::ChooseMeasureLine(int mode, bool surveyLine) {
  m_surveyLine = surveyLine;
  CFSDocument* document = GetDocument();
  if (!document) return nullptr;
  CPolyRecord* chosen = nullptr;
  bool decided = false;
  if (mode == 4) {
    CLineArray boundaries;
    document->CollectLines(kLinesBoundary, kOpenOrClosedLines, boundaries);
    if (boundaries.GetSize() > 0) {
      // Only the first boundary is looked at: an open one is continued without a picker, a closed
      // one is refused because it can take no more vertices.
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
    // The picker appears only when there is an open line to continue; otherwise this falls back to
    // creating one, so the name prompt can appear here too.
    if (open.GetSize() > 0) {
      CFSSelectPolyRecDlg picker(&open, SessionWindow());
      if (picker.DoModal() != IDOK) return nullptr;
      chosen = picker.GetSelectedLine();
    } else {
      chosen = CreateMeasureLine(surveyLine, mode);
    }
  }
  RedrawLine();
  return chosen;
}

bool CMeasureSession::StartMeasureLine(int mode, bool surveyLine, bool newLine) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  // Remembered because it changes what a later cancel means. If the old line was closed, the
  // session cannot simply go on with it: mode 0 then changes to single points despite the cancel,
  // and the line modes leave the host.
  const bool closed = OfferToCloseLine();
  CPolyRecord* line = nullptr;
  if (mode == 0) {
    if (!AskPointNameAndCode() && !closed) {
      return false;
    }
  } else {
    line = newLine ? CreateMeasureLine(surveyLine, mode) : ChooseMeasureLine(mode, surveyLine);
    if (!line) {
      if (closed) CancelSession();
      return false;
    }
    m_promptForName = false;
    if (!newLine) m_pointCode = StripTrailingDigits(CString(line->GetName()));
    // Numbering starts from the base text for a line chosen here, whereas RestoreLine goes on from
    // the last saved name.
    m_linePointName = document->NextPointName(LoadResString(kLinePointBaseText));
  }
  TakeLine(line, mode, surveyLine);
  return true;
}

// Must run after the new line is known, since the old one is released here. Choosing the current
// line again skips the release, which would otherwise act on the line about to be used.
void CMeasureSession::TakeLine(CPolyRecord* line, int mode, bool surveyLine) {
  if (line != m_line)
    if (CFSDocument* document = GetDocument()) marvek::fieldwork::ReleaseUnstoredLine(*document, m_line);
  m_line = line;
  // The end of the line becomes the last stored position, so the next vertex is checked against
  // the real previous one. An empty line gives null, and the next position is then not held back
  // by distance.
  m_lastStored = line && line->GetVertexCount() > 0 ? line->GetEndPoint() : CLocation(kNullValue, kNullValue, kNullValue);
  m_rubberBand->end->position = ::CurrentPosition();
  // Reads m_line and m_lastStored, so both must be set before this call.
  RebuildLineObjects();
  RedrawLine();
  m_lineMode = mode;
  m_surveyLine = surveyLine;
  // Starts from fresh settings, not the saved ones, so the last point name of the previous line is
  // not carried over to this one.
  MEASURE_LINE_SETTINGS settings;
  settings.lineMode = mode;
  settings.surveyLine = surveyLine;
  if (line) settings.lineName = CString(line->GetName());
  SetMeasureLineSettings(settings);
  UpdateTitle();
}

void CMeasureSession::RebuildLineObjects() {
  m_linePolygon->RemoveAllElements();
  if (m_line) {
    // The index is moved on by GetNextVertex itself; the loop ends when it turns negative or the
    // call returns false.
    int index = 0;
    CLocation vertex;
    while (index >= 0 && m_line->GetNextVertex(index, vertex)) m_linePolygon->AddVertex(vertex);
  } else if (m_lineMode != 0 && m_lastStored.IsValid()) {
    // A restored mode can have a last position but no line; the polygon then shows that single
    // vertex, and the rubber band keeps a null start.
    m_linePolygon->AddVertex(m_lastStored);
  }
  m_rubberBand->start->position = m_line ? m_lastStored : CLocation(kNullValue, kNullValue, kNullValue);
}


bool CMeasureSession::AskPointNameAndCode() {
  m_namePrompt.m_pointName = m_pointName;
  m_namePrompt.m_code = m_pointCode;
  // The members are changed only after OK, so a cancel keeps the name, code and prompt choice as
  // they were.
  if (m_namePrompt.DoModal() != IDOK) return false;
  m_promptForName = m_namePrompt.m_promptAgain != 0;
  m_pointCode = m_namePrompt.m_code;
  m_pointName = m_namePrompt.m_pointName;
  return true;
}

// ---- the record file ----

void CMeasureSession::StationOffsetOn(const CLocation& position, double& station, double& offset) {
  // Both values are null unless the design object is an alignment and the position can be placed
  // on it, so a half-filled pair is never returned.
  station = offset = kNullValue;
  if (auto* alignment = dynamic_cast<CAlignment*>(SessionObject().Get()))
    if (!alignment->StationOffsetOfPoint(position, station, offset, false)) station = offset = kNullValue;
}

void CMeasureSession::LogMeasureRecord(const CMeasureRecord& record, unsigned kind, unsigned description) {
  CFSDocument* document = GetDocument();
  if (!document) return;
  // The averaging method also writes the list of raw shots, so the averaged result can be traced
  // to its single measurements.
  if (::MeasurementMode() == kAveragingMethod)
    LogRecordWithRawByIds(document->GetRecordFile(), kind, description, record, RawShotList());
  else
    LogRecordByIds(document->GetRecordFile(), kind, description, record);
}

void CMeasureSession::WriteMeasureRecord(const CPointRecord& point, const MEASURED_POSITION& measured, unsigned kind,
                                         unsigned description, const CPolyRecord* line) {
  double station = kNullValue, offset = kNullValue;
  StationOffsetOn(point.GetPosition(), station, offset);
  // With a line, its name goes into the record along with the point; without one, the record is
  // made from the point alone.
  LogMeasureRecord(line ? MakeMeasureRecordFromPointNamed(measured, station, offset, point, CString(line->GetName()))
                        : MakeMeasureRecordFromPoint(measured, station, offset, point),
                   kind, description);
}
