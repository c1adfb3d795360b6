/*
 * Deletes points and lines from the document and keeps what was removed so that it can be put
 * back. The two modes turn taps, list picks and the OK key into calls on a point component or on
 * CLineDeletion, then refresh map, prompt and buttons through ShowSelection or ShowLine.
 * CLineDeletion holds removed lines as a stack, and the points that left with a line are not
 * recorded but worked out again by TakenPoints. LineAtTap, CurrentLinePrompt and
 * ConfirmPointDeletion also serve the delete dialogs.
 */
#include "app/compute/volumes/DeleteModes.h"

#include <algorithm>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/PointListPick.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/SiteData.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;
using marvek::modes::CPickSource;

// String resource ids. Those passed to Format must keep the number and order of arguments used at
// their call.
enum : unsigned {
  kTextDeleteKey = 5059,
  kTextCurrentPoint = 5311,
  kTextDeleteOne = 5314,
  kTextDeleteMany = 5315,
  kTextTitle = 5372,
  kTextNorthEast = 5373,
  kTextEastNorth = 5374,
  kTextCurrentLine = 5307,
  kTextUnnamedLine = 5306,
  kTextDeleteLinePoints = 5308,
  kTextLineList = 7179,
  kTextLineVertex = 5312,
  kTextNotDeleted = 5313,
};
constexpr UINT kUndoBitmap = 14428, kClearBitmap = 20718, kListBitmap = 20578;
constexpr std::uint32_t kBlue = 0xFF0000, kRed = 0x0000FF;
constexpr std::int32_t kJobPoints = 0x478;
// Points in these lists are spared when a line is deleted together with its points.
constexpr std::uint32_t kListedPoints = kPointsControlStakeoutDrawing;

// A point of the control, stakeout or drawing lists carries the name.
bool IsListedPointName(CFSDocument& document, const CString& name) {
  // Compares names without regard to case, not records, so a listed point that is a separate
  // record of the same name also counts.
  CPointArray listed;
  document.CollectPoints(kListedPoints, listed);
  for (INT_PTR i = 0; i < listed.GetSize(); ++i)
    if (listed[i] && name.CompareNoCase(listed[i]->GetPointName()) == 0) return true;
  return false;
}

// A line of the document (searched from the last) has a vertex of the name.
bool AnyLineUsesPoint(CFSDocument& document, const CString& name) {
  // Delete relies on the line having left the document before this is called. Were it still
  // stored, it would be found as a user of its own vertices and none of its points would be
  // removed. Each call walks the vertices of the document's lines until a name matches.
  CLineArray lines;
  document.CollectLines(kLinesAll, kOpenOrClosedLines, lines);
  for (INT_PTR i = lines.GetSize() - 1; i >= 0; --i) {
    CPointArray vertices;
    GetLineVertices(lines[i], vertices);
    for (INT_PTR v = 0; v < vertices.GetSize(); ++v)
      if (vertices[v] && name.CompareNoCase(vertices[v]->GetPointName()) == 0) return true;
  }
  return false;
}

// The line's vertices that the point database does not hold by name and that are no listed
// points: the ones it took along.
std::vector<CPointRecord*> TakenPoints(CFSDocument& document, const CPolyRecord& line) {
  // Works from the present state of the database, so the result is only meaningful while the line
  // is out of the document. Example: a line A-B-C was deleted with its points, but B is on another
  // line and stayed. B is found in the database and skipped; A and C are not found, and are
  // returned if no list carries their names.
  std::vector<CPointRecord*> taken;
  CPointArray vertices;
  GetLineVertices(&line, vertices);
  for (INT_PTR i = 0; i < vertices.GetSize(); ++i) {
    CPointRecord* vertex = vertices[i];
    if (!vertex) continue;
    const CString name(vertex->GetPointName());
    // The database still holds this very record, so it did not leave with the line.
    if (document.GetPointDatabase().FindPoint(name) == vertex) continue;
    // Another record has the name by now, or a list carries it, so this vertex does not count as
    // taken either.
    if (document.GetPointDatabase().FindPoint(name) || IsListedPointName(document, name)) continue;
    // A vertex that occurs twice in the line is entered once, as callers add or delete each entry.
    if (std::find(taken.begin(), taken.end(), vertex) == taken.end()) taken.push_back(vertex);
  }
  return taken;
}

CString TwoValues(const CString& first, const CString& second) {
  CString text;
  // The setting picks only the text; the caller has to pass the values in the matching order, as
  // ShowSelection does.
  text.Format(LoadResString(gSite.Display.CoordsAreNorthEast ? kTextNorthEast : kTextEastNorth).GetString(),
              first.GetString(), second.GetString());
  return text;
}

}  // namespace

CFSDeleteReferencePointsComponent::CFSDeleteReferencePointsComponent(CPickSource* source)
    : CFSDeletePointsComponent(source) {
  // Narrows the mask to reference points, the only kind that Finish and UndoLast here can handle.
  m_kindMask = static_cast<std::int32_t>(kPointsReference);
}

bool CFSDeleteReferencePointsComponent::Finish() {
  CFSDocument* document = GetDocument();
  // A copy, because the marks are cleared before the loop starts. After Finish nothing is marked,
  // even where a deletion was declined or failed.
  const std::vector<CPointRecord*> marked = m_marked;
  ClearPick();
  m_marked.clear();
  if (!document) return true;
  for (CPointRecord* point : marked) {
    const CString name(point->GetPointName());
    CString text;
    if (Source().IsLineVertex(name)) {
      text.Format(LoadResString(kTextLineVertex).GetString(), name.GetString());
      // Any answer but Yes spares this point only; the loop goes on with the next one.
      if (ShowMessage(text.GetString(), MB_YESNO) != IDYES) continue;
    }
    document->RemoveReferencePoint(point);
    const CPointList& left = document->GetReferencePoints();
    bool stillListed = false;
    // Whether the removal worked is read from the list itself, by comparing record pointers. A
    // point that is still there is reported and must not enter m_deleted, since the document still
    // owns it.
    for (INT_PTR i = 0; i < left.GetSize() && !stillListed; ++i) stillListed = left[i] == point;
    if (stillListed) {
      text.Format(LoadResString(kTextNotDeleted).GetString(), name.GetString());
      ShowMessage(text.GetString(), MB_OK);
      continue;
    }
    // Out of the list: the record is ours, kept for undo.
    m_deleted.push_back(point);
    // Goes in step with m_deleted, one flag for each deleted point.
    m_followsItsLink.push_back(false);
    GetGlobalMap().OnMapPointRemoved(*point);
  }
  return true;
}

void CFSDeleteReferencePointsComponent::UndoLast() {
  CFSDocument* document = GetDocument();
  // Tested before anything is taken from the list, so without a document the deleted point remains
  // available for undo.
  if (m_deleted.empty() || !document) return;
  bool ignored = false;
  // The old record is owned here and freed on return. Only its values go back, through
  // AddReferencePoint, so pointers to the old record are not valid after an undo.
  const std::unique_ptr<CPointRecord> point = TakeLastDeleted(ignored);
  // Stays at zero for records that are not a CFSArveloPointRecord, as only that type is asked for
  // a reference position.
  CLocation reference(0.0, 0.0, 0.0);
  if (const auto* arvelo = dynamic_cast<const CFSArveloPointRecord*>(point.get())) reference = arvelo->GetReferencePosition();
  document->AddReferencePoint(point->GetPosition(), CString(point->GetPointName()), CString(point->GetName()),
                              reference);
}

CFSDeletePointsMode::CFSDeletePointsMode(bool referenceOnly)
    : m_component(referenceOnly ? std::make_unique<CFSDeleteReferencePointsComponent>()
                                : std::make_unique<CFSDeletePointsComponent>()) {
  // Set for the plain component only; the reference component has already set its own mask.
  if (!referenceOnly) m_component->m_kindMask = kJobPoints;
}

CFSDeletePointsMode::~CFSDeletePointsMode() = default;

// release gives up ownership, so the caller has to take over the bar.
CFSModeToolBar* CFSDeletePointsMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForDeletePoints").release(); }

bool CFSDeletePointsMode::Create() {
  if (!CFSVolumeEditDataBaseMode::Create()) return false;
  UpdateToolbarItem(kModeId);
  m_undoButton = AddModeBitmapButton(m_buttons, kUndoBitmap, kCommandUndo, 0);
  m_clearButton = AddModeBitmapButton(m_buttons, kClearBitmap, CFSComputeBaseMode::kCommandClear, 0);
  // Both buttons start off: nothing has been deleted and nothing is marked. ShowSelection and
  // ClearEditMapObjects switch the clear button, OnOk and Undo the undo button.
  CFSComputeBaseMode::EnableButton(m_undoButton, false);
  CFSComputeBaseMode::EnableButton(m_clearButton, false);
  if (CFSModeKeyBar* keys = KeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(kTextDeleteKey), true);
    keys->AddItem(m_undoButton, 1);
    keys->AddItem(m_clearButton, 1);
    keys->Layout();
  }
  if (CFSModeToolBar* bar = Toolbar()) bar->AddItem(AddModeBitmapButton(m_buttons, kListBitmap, kCommandList, 0), 2);
  AddTopBar(&m_promptBar);
  return true;
}

bool CFSDeletePointsMode::Enter(CFSBaseMode* previous) {
  const bool entered = CFSVolumeEditDataBaseMode::Enter(previous);
  ShowSelection();
  return entered;
}

bool CFSDeletePointsMode::Resume() {
  // Calls CFSMapMode directly, so any Resume of the nearer base class is passed over;
  // ShowSelection then rebuilds the marks from the component.
  const bool resumed = CFSMapMode::Resume();
  ShowSelection();
  return resumed;
}

bool CFSDeletePointsMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kCommandUndo: Undo(); return true;
    case kCommandList:
      if (m_component->PickFromList()) ShowSelection();
      return true;
    // The clear button's command has no case here and goes to the base class with the rest.
    default: return CFSVolumeEditDataBaseMode::OnModeCommand(code, argument);
  }
}

void CFSDeletePointsMode::ClearEditMapObjects() {
  CFSVolumeEditDataBaseMode::ClearEditMapObjects();
  if (!m_component) return;
  // Drops the marks as well as the drawing, then sets OK key, prompt and title to the state for
  // nothing selected. The undo button is left alone, because deleted points can still be put back.
  m_component->Clear();
  CFSComputeBaseMode::EnableButton(m_clearButton, false);
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->HideOkKey();
    keys->Layout();
  }
  SetPromptText(TwoValues(u"---", u"---"));
  m_title = LoadResString(kTextTitle);
  if (CFSModeToolBar* bar = Toolbar()) bar->SetTitleText(m_title);
}

bool CFSDeletePointsMode::OnMapTap(const CLocation& world) {
  if (m_component->OnTap(world)) ShowSelection();
  return true;
}

void CFSDeletePointsMode::ShowSelection() {
  const std::vector<CPointRecord*>& marked = m_component->GetMarked();
  if (marked.empty()) {
    // An empty selection and an explicit clear thus end in the same state, set in one place.
    ClearEditMapObjects();
    return;
  }
  // The old marks are cleared first, the current ones added, and the whole set published once
  // after the loop.
  ClearMapObjects();
  for (std::size_t i = 0; i < marked.size(); ++i)
    AddMapPoint(marked[i]->GetPosition(), 10, false, i + 1 == marked.size() ? kRed : kBlue);
  PublishMapObjects();
  const CPointRecord& current = *marked.back();
  CString prompt;
  prompt.Format(LoadResString(kTextCurrentPoint).GetString(), current.GetPointName(),
                FormatElevation(current.GetPosition().z).GetString());
  SetPromptText(prompt);
  const CLocation& at = current.GetPosition();
  // x is east and y is north. For a point at x 500, y 900 the north-east setting gives 900 then
  // 500, the other 500 then 900, and TwoValues picks its text by the same setting.
  m_title = gSite.Display.CoordsAreNorthEast ? TwoValues(FormatCoordinate(at.y), FormatCoordinate(at.x))
                                             : TwoValues(FormatCoordinate(at.x), FormatCoordinate(at.y));
  if (CFSModeToolBar* bar = Toolbar()) bar->SetTitleText(m_title);
  CFSComputeBaseMode::EnableButton(m_clearButton, true);
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->ShowOkKey();
    keys->Layout();
  }
}

void CFSDeletePointsMode::OnOk() {
  // A reference to the component's own list, not a copy, so it must not be used as the set of
  // deleted points once Finish has run.
  const std::vector<CPointRecord*>& marked = m_component->GetMarked();
  if (marked.empty()) return;
  if (ConfirmPointDeletion(marked)) {
    m_component->Finish();
    CFSComputeBaseMode::EnableButton(m_undoButton, !m_component->GetDeleted().empty());
  }
  // Also reached after a No, when the marks are still there and are simply shown again.
  ShowSelection();
  DocumentServicesInUse().RedrawMap();
}

void CFSDeletePointsMode::Undo() {
  if (m_component->GetDeleted().empty()) return;
  m_component->UndoLast();
  CFSComputeBaseMode::EnableButton(m_undoButton, !m_component->GetDeleted().empty());
  DocumentServicesInUse().RedrawMap();
  ShowSelection();
}

CFSViewRefPointsModeDlg::CFSViewRefPointsModeDlg()
    : CFSCOGOBaseModeDlg(CFSDeletePointsMode::kReferenceModeId, CFSDeletePointsMode::kReferenceModeId) {}

// ---- CLineDeletion ----

CLineDeletion::~CLineDeletion() { FreeAll(); }

// Returns false with nothing deleted when there is no document, the line is null or the database
// does not hold it. On success this object owns the line until Undo or FreeAll.
bool CLineDeletion::Delete(CPolyRecord* line, bool withPoints) {
  CFSDocument* document = GetDocument();
  if (!document || !line || !document->GetRecordDatabase().FindRecord(line).HasNext()) return false;
  CPointArray vertices;
  GetLineVertices(line, vertices);
  // A false result from the removal counts as failure only if the database still finds the line;
  // otherwise the line is out and is taken over.
  if (!document->RemoveLineRecord(line) && document->GetRecordDatabase().FindRecord(line).HasNext()) return false;
  // Out of the store: the line is ours until it is put back.
  m_lines.push_back(line);
  if (!withPoints) return true;
  CPointDatabase& points = document->GetPointDatabase();
  for (INT_PTR i = 0; i < vertices.GetSize(); ++i) {
    CPointRecord* vertex = vertices[i];
    if (!vertex) continue;
    const CString name(vertex->GetPointName());
    // Example: in a line A-B-C, B is also on another line and C is a control point, so only A
    // leaves the database. The test for other lines works because this line was removed above.
    if (IsListedPointName(*document, name) || AnyLineUsesPoint(*document, name)) continue;
    // The name may belong to a different record, which must not be removed in place of this
    // vertex. A vertex met a second time also stops here, since its first pass took it out.
    if (points.FindPoint(name) != vertex) continue;
    // The line still refers to the point: it stays with the deleted line.
    if (points.RemovePoint(points.Find(name), true, false)) GetGlobalMap().OnMapPointRemoved(*vertex);
  }
  return true;
}

bool CLineDeletion::Undo() {
  CFSDocument* document = GetDocument();
  if (!document || m_lines.empty()) return false;
  // The last deleted line comes back first, so a line is restored to the document as it was before
  // later deletions.
  CPolyRecord* line = m_lines.back();
  m_lines.pop_back();
  // The points go back before the line, so that the database holds its vertices when the line is
  // stored. The list is worked out once before the first AddPoint; worked out later, it would miss
  // the points already added.
  for (CPointRecord* point : TakenPoints(*document, *line)) document->GetPointDatabase().AddPoint(point, true, true);
  document->GetRecordDatabase().AddRecord(line, true);
  line->Commit();
  return true;
}

void CLineDeletion::FreeAll() {
  CFSDocument* document = GetDocument();
  for (CPolyRecord* line : m_lines) {
    // Has to be gathered before the line is deleted, because the vertices are read from the line.
    const std::vector<CPointRecord*> taken = document ? TakenPoints(*document, *line) : std::vector<CPointRecord*>();
    // The line goes before the points it still uses.
    delete line;
    for (CPointRecord* point : taken) delete point;
  }
  m_lines.clear();
}

// ---- CFSDeleteLinesMode ----

CFSDeleteLinesMode::CFSDeleteLinesMode() = default;

CFSDeleteLinesMode::~CFSDeleteLinesMode() = default;

CFSModeToolBar* CFSDeleteLinesMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForDeleteLines").release(); }

bool CFSDeleteLinesMode::Create() {
  if (!CFSVolumeEditDataBaseMode::Create()) return false;
  UpdateToolbarItem(kModeId);
  m_undoButton = AddModeBitmapButton(m_buttons, kUndoBitmap, kCommandUndo, 0);
  CFSComputeBaseMode::EnableButton(m_undoButton, false);
  if (CFSModeKeyBar* keys = KeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(kTextDeleteKey), true);
    keys->AddItem(m_undoButton, 1);
    keys->Layout();
  }
  if (CFSModeToolBar* bar = Toolbar()) bar->AddItem(AddModeBitmapButton(m_buttons, kListBitmap, kCommandList, 0), 2);
  AddTopBar(&m_promptBar);
  return true;
}

bool CFSDeleteLinesMode::Exit() {
  // The selection is dropped and the removed lines are freed before the base class exits, so
  // deletions cannot be undone after the mode has been left.
  m_line = nullptr;
  m_deleted.FreeAll();
  return CFSVolumeEditDataBaseMode::Exit();
}

bool CFSDeleteLinesMode::Enter(CFSBaseMode* previous) {
  const bool entered = CFSVolumeEditDataBaseMode::Enter(previous);
  // Sets prompt and OK key for the current line, or for none, after the base class has been
  // entered.
  ShowLine();
  return entered;
}

bool CFSDeleteLinesMode::Resume() {
  const bool resumed = CFSMapMode::Resume();
  ShowLine();
  return resumed;
}

bool CFSDeleteLinesMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kCommandUndo: Undo(); return true;
    case kCommandList: {
      CFSDocument* document = GetDocument();
      CPolyRecord* chosen = nullptr;
      // The selection changes only when the picker reports success and gives a line; a cancelled
      // list leaves the previous line selected.
      if (document && PickLineFromList(*document, chosen, LoadResString(kTextLineList), kLinesAll) && chosen) {
        m_line = chosen;
        ShowLine();
      }
      return true;
    }
    default: return CFSVolumeEditDataBaseMode::OnModeCommand(code, argument);
  }
}

// Works in two steps: the map first narrows the document's lines to those near the tap, then picks
// the nearest of them. Null means no document or no line near enough, and callers must test for
// it.
CPolyRecord* LineAtTap(const CLocation& world) {
  CFSDocument* document = GetDocument();
  if (!document) return nullptr;
  CLineArray all;
  document->CollectLines(kLinesAll, kOpenOrClosedLines, all);
  std::vector<CPolyRecord*> candidates;
  for (INT_PTR i = 0; i < all.GetSize(); ++i) candidates.push_back(all[i]);
  std::vector<CPolyRecord*> near;
  CFSMap& map = GetGlobalMap();
  if (!map.CollectLinesNearPosition(near, 0.0, world, candidates)) return nullptr;
  return map.PickNearestLine(near, world);
}

CString CurrentLinePrompt(const CPolyRecord* line) {
  CString prompt;
  if (!line) {
    prompt.Format(LoadResString(kTextCurrentLine).GetString(), u"---");
    return prompt;
  }
  const CString name(line->GetName());
  // The loaded strings are temporaries whose pointers go into Format. They last until the end of
  // this statement, so the pointers must not be stored in variables to be used later.
  prompt.Format(LoadResString(kTextCurrentLine).GetString(),
                name.IsEmpty() ? LoadResString(kTextUnnamedLine).GetString() : name.GetString());
  return prompt;
}

bool ConfirmPointDeletion(const std::vector<CPointRecord*>& marked) {
  if (marked.empty()) return false;
  CString question;
  // A single point is named in the question; for two or more a general text is asked once for all.
  // An empty list returns false without asking.
  if (marked.size() == 1)
    question.Format(LoadResString(kTextDeleteOne).GetString(), marked.front()->GetPointName());
  else
    question = LoadResString(kTextDeleteMany);
  return ShowMessage(question.GetString(), MB_YESNO) == IDYES;
}

bool CFSDeleteLinesMode::OnMapTap(const CLocation& world) {
  // A tap that misses keeps the selected line, so the user can move about the map without losing
  // it.
  if (CPolyRecord* line = LineAtTap(world)) {
    m_line = line;
    ShowLine();
  }
  return true;
}

void CFSDeleteLinesMode::ShowLine() {
  ClearMapObjects();
  const CString prompt = CurrentLinePrompt(m_line);
  CFSModeKeyBar* keys = KeyBar();
  if (m_line) {
    CPointArray vertices;
    GetLineVertices(m_line, vertices);
    // The first vertex is added again so that the loop draws the closing side. A closed triangle
    // gives four entries and three segments; two vertices would only give the same segment twice.
    if (m_line->IsClosed() && vertices.GetSize() > 2) vertices.Add(vertices[0]);
    for (INT_PTR i = 1; i < vertices.GetSize(); ++i)
      AddMapLine(vertices[i - 1]->GetPosition(), vertices[i]->GetPosition(), kRed, 2, false, false);
    if (keys) keys->ShowOkKey();
  } else if (keys) {
    keys->HideOkKey();
  }
  // Laid out in both cases, since showing or hiding the OK key changes which keys the bar has to
  // place.
  if (keys) keys->Layout();
  PublishMapObjects();
  SetPromptText(prompt);
}

void CFSDeleteLinesMode::OnOk() {
  if (!m_line) return;
  // The answer only tells whether the points go too.
  const bool withPoints = ShowMessageById(kTextDeleteLinePoints, MB_YESNO | MB_ICONQUESTION) == IDYES;
  m_deleted.Delete(m_line, withPoints);
  // After a deletion m_deleted owns the record, and the mode must not draw or delete it again. The
  // pointer is dropped even when Delete returns false, so the user has to select the line anew.
  m_line = nullptr;
  CFSComputeBaseMode::EnableButton(m_undoButton, m_deleted.CanUndo());
  DocumentServicesInUse().RedrawMap();
  ShowLine();
}

void CFSDeleteLinesMode::Undo() {
  // Nothing is refreshed when there was nothing to put back. After an undo the restored line is on
  // the map but not selected.
  if (!m_deleted.Undo()) return;
  CFSComputeBaseMode::EnableButton(m_undoButton, m_deleted.CanUndo());
  DocumentServicesInUse().RedrawMap();
  ShowLine();
}

}  // namespace marvek::compute
