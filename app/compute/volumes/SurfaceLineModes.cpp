/*
 * Turns tapped points into a named line and stores it in the document under the kind that the
 * concrete mode reports. The name comes from the slot RunEnterSurfaceLineName fills before the
 * screen opens, or from a pushed naming mode that is then passed to Enter as the previous mode.
 * AddSurfaceLineVertex accepts or refuses each tapped point, and StoreSurfaceLine makes the final
 * checks, writes the record and posts the switch to the start mode. Both work on m_vertices, which
 * holds point pointers in tap order and from which the red overlay is rebuilt.
 */
#include "app/compute/volumes/SurfaceLineModes.h"

#include "app/compute/volumes/LineNameDlg.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/SurfaceLinePickers.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;

enum : unsigned {
  kTextStoreKey = 5062,
  kTextNamePrompt = 5018,
  kTextCrossingTitle = 5591,
  kTextOwnCrossingQuestion = 5656,
  kTextCrossesLine = 41515,
  kTextCloseQuestion = 5804,
  kTextBreakOwnCrossing = 15099,
  kTextBreakTitle = 15100,
  kTextBreakCrossesLine = 15101,
  kTextTooFewClosed = 5657,
  kTextTooFewOpen = 6333,
  kTextClosingCrosses = 5658,
};
constexpr UINT kUndoBitmap = 14428;
constexpr std::uint32_t kVertexKinds = 1144;
// The low byte is red, as in a Windows COLORREF, so 0x0000FF is red and not blue.
constexpr std::uint32_t kGrey = 0xA0A0A0, kRed = 0x0000FF;

// These are the naming kinds EnterLineName takes, not the line kinds 8, 1 and 2. A result of 0
// makes CFSAskLineNameMode refuse to start, so a new line mode needs a case here.
int NameKindOf(int modeId) {
  switch (modeId) {
    case CFSDefineBreakLineMode::kModeId: return 1;
    case CFSDefineOuterBoundaryMode::kModeId: return 4;
    case CFSDefineVolumeBoundaryMode::kModeId: return 3;
    default: return 0;
  }
}

// The name given before the screen opened in a line mode (the field functions ask it first).
CString& PresetLineName() {
  // One slot serves the whole program: a second name given before the first is used replaces it.
  static CString name;
  return name;
}

}  // namespace

int RunEnterSurfaceLineName(int namingKind, CWnd* parent) {
  CString name;
  // Naming kind 1 uses the break line's own text, 7009, and the other kinds share 5596. A
  // cancelled dialog returns 0 and leaves the slot as it was.
  if (!EnterLineName(name, namingKind == 1 ? 7009u : 5596u, namingKind, parent)) return 0;
  PresetLineName() = name;
  return 1;
}

int RunDefineSurfaceLine(int lineKind) {
  int mode = 0;
  switch (lineKind) {
    case 8: mode = CFSDefineBreakLineMode::kModeId; break;
    case 1: mode = CFSDefineOuterBoundaryMode::kModeId; break;
    case 2: mode = CFSDefineVolumeBoundaryMode::kModeId; break;
    default: return 0;
  }
  CFSCOGOBaseModeDlg dialog(mode, CFSVolumeEditInitialMode::kModeId);
  const INT_PTR result = dialog.DoModal();
  // Enter empties the slot when it takes the name. Emptying it here as well keeps a name that was
  // not taken from naming a later line.
  PresetLineName().Empty();
  return static_cast<int>(result);
}

bool CFSDefineSurfaceLineMode::Create() {
  if (!CFSVolumeEditDataBaseMode::Create()) return false;
  UpdateToolbarItem(GetModeId());
  m_undoButton = AddModeBitmapButton(m_items, kUndoBitmap, kCommandUndo, 0);
  // There is no vertex to take back yet. AddSurfaceLineVertex enables the button and
  // UndoLastVertex disables it again at zero vertices.
  CFSComputeBaseMode::EnableButton(m_undoButton, false);
  if (CFSModeKeyBar* keys = KeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(kTextStoreKey), true);
    keys->AddItem(m_undoButton, 1);
    keys->Layout();
    // The base Create has hidden the OK key, so it must be shown after that call. It stays visible
    // at any number of vertices, and StoreSurfaceLine does the counting.
    keys->ShowOkKey();
  }
  AddTopBar(&m_promptBar);
  return true;
}

CFSModeToolBar* CFSDefineSurfaceLineMode::CreateToolbar() {
  ModeBarArgs args;
  args.lineKind = static_cast<int>(GetLineKind());
  return MakeModeBar("CFSModeToolBarForSurfaceLine", args).release();
}

// Without a previous mode and without a preset name, this only pushes the naming mode and returns
// before the base Enter. The call that receives the naming mode as previous does the real entry,
// or returns false if the naming was cancelled.
bool CFSDefineSurfaceLineMode::Enter(CFSBaseMode* previous) {
  if (!previous && !PresetLineName().IsEmpty()) {
    m_lineName = PresetLineName();
    PresetLineName().Empty();
  } else if (!previous) {
    PushMode(CFSEnterLineNameMode::kModeId);
    return true;
  }
  // With a preset name previous is null, the cast gives null too, and the name taken above is
  // kept.
  auto* naming = dynamic_cast<CFSEnterLineNameMode*>(previous);
  if (naming && naming->IsCancelled()) return false;
  CFSVolumeEditDataBaseMode::Enter(previous);
  if (naming) m_lineName = naming->m_lineName;
  CString prompt;
  // Format is variadic, so the strings go in as plain pointers. The temporaries behind them live
  // until the end of the statement.
  prompt.Format(LoadResString(kTextNamePrompt).GetString(), LoadResString(GetLineKindText()).GetString());
  SetPromptText(prompt + u" " + m_lineName);
  // This has to follow the base Enter, which clears the map objects.
  RedrawSurfaceLine();
  return true;
}

bool CFSDefineSurfaceLineMode::Resume() {
  const bool resumed = CFSMapMode::Resume();
  RedrawSurfaceLine();
  return resumed;
}

bool CFSDefineSurfaceLineMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kCommandUndo) {
    UndoLastVertex();
    return true;
  }
  // OK and taps go on to the base class, which calls back into OnOk and OnMapTap here.
  return CFSVolumeEditDataBaseMode::OnModeCommand(code, argument);
}

bool CFSDefineSurfaceLineMode::OnMapTap(const CLocation& world) {
  AddSurfaceLineVertex(world);
  return true;
}

void CFSDefineSurfaceLineMode::UndoLastVertex() {
  if (m_vertices.empty()) return;
  m_vertices.pop_back();
  CFSComputeBaseMode::EnableButton(m_undoButton, !m_vertices.empty());
  RedrawSurfaceLine();
}

bool CFSDefineSurfaceLineMode::EdgeCrossesOwnLine(const CLocation& position) const {
  std::vector<CLocation> vertices;
  for (const CPointRecord* vertex : m_vertices) vertices.push_back(vertex->GetPosition());
  return IsSelfIntersectingEdge(vertices, position);
}

bool CFSDefineSurfaceLineMode::NewEdgeCrossesLines(const CLocation& position, unsigned textId, unsigned titleId) const {
  // The first vertex has no side leading to it, so it passes without a test. When this returns
  // true the message has already been shown, and the caller only has to drop the tap.
  if (m_vertices.empty() || !SegmentCrossesSurfaceLines(m_vertices.back()->GetPosition(), position)) return false;
  ShowMessageByIds(static_cast<int>(textId), static_cast<int>(titleId), MB_OK | MB_ICONSTOP);
  return true;
}

void CFSDefineSurfaceLineMode::AddSurfaceLineVertex(const CLocation& world) {
  CPointRecord* point = PickSourceInUse().HitPoint(world, kVertexKinds);
  if (!point) return;
  // A tap on the last vertex but one would lay the new side back over the previous one. With A and
  // B placed, a tap on A is ignored, so a boundary can close only from the third vertex on.
  if (m_vertices.size() >= 2 && point->IsSamePoint(*m_vertices[m_vertices.size() - 2])) return;
  const CLocation& position = point->GetPosition();
  if (IsClosedLineKind()) {
    // Back on the first vertex: the boundary closes.
    if (m_vertices.size() > 2 && point == m_vertices.front()) {
      // On either answer the tapped point is not added again. No keeps the vertices, so drawing
      // can go on.
      if (ShowMessageById(kTextCloseQuestion, MB_YESNO) == IDYES) StoreSurfaceLine();
      return;
    }
    if (EdgeCrossesOwnLine(position)) {
      // Yes stores the line as it stands, without the tapped point. StoreSurfaceLine still checks
      // the vertex count and the closing side.
      if (ShowMessageByIds(kTextOwnCrossingQuestion, kTextCrossingTitle, MB_YESNO) == IDYES) StoreSurfaceLine();
      return;
    }
    if (NewEdgeCrossesLines(position, kTextCrossesLine, kTextCrossingTitle)) return;
    // A boundary may use a point only once. The search starts at 1 because the first vertex has
    // its own test below.
    for (std::size_t i = 1; i < m_vertices.size(); ++i)
      if (m_vertices[i] == point) return;
    // This catches a second tap on a lone first vertex: with one vertex the loop above does not
    // run. With three or more, the closing question has already dealt with that point.
    if (!m_vertices.empty() && m_vertices.front() == point) return;
  } else {
    if (EdgeCrossesOwnLine(position)) {
      ShowMessageByIds(kTextBreakOwnCrossing, kTextBreakTitle, MB_OK | MB_ICONSTOP);
      return;
    }
    if (NewEdgeCrossesLines(position, kTextBreakCrossesLine, kTextBreakTitle)) return;
  }
  m_vertices.push_back(point);
  CFSComputeBaseMode::EnableButton(m_undoButton, true);
  RedrawSurfaceLine();
}

bool CFSDefineSurfaceLineMode::StoreSurfaceLine() {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  // The checks come before NewLine, so a refused line leaves no record in the document and its
  // vertices stay for correction.
  if (IsClosedLineKind() && m_vertices.size() < 3) {
    ShowMessageById(kTextTooFewClosed);
    return false;
  }
  if (!IsClosedLineKind() && m_vertices.size() < 2) {
    ShowMessageById(kTextTooFewOpen);
    return false;
  }
  // The side from the last vertex to the first was never tapped, so it is tested against the line
  // here. If both lie at the same place there is no such side to test.
  if (IsClosedLineKind() && !LocationsEqual(m_vertices.back()->GetPosition(), m_vertices.front()->GetPosition()) &&
      EdgeCrossesOwnLine(m_vertices.front()->GetPosition())) {
    ShowMessageByIds(kTextClosingCrosses, kTextCrossingTitle, MB_OK | MB_ICONSTOP);
    return false;
  }
  CPolyRecord* line = document->NewLine(GetLineKind());
  if (!line) return false;
  // Names are cut to 16 characters: one of 20 keeps its first 16.
  line->SetName(m_lineName.Left(16).GetString());
  for (CPointRecord* vertex : m_vertices) AppendPointToLine(vertex, line, *document);
  if (IsClosedLineKind()) CloseLine(line);
  ReportLineDefined(static_cast<int>(GetLineKind()));
  // Emptied before the switch is posted, so a further OK finds too few vertices and cannot store
  // the line twice.
  m_vertices.clear();
  PostModeMessage(kModeCodeRequestSwitch, CFSVolumeEditInitialMode::kModeId);
  return true;
}

void CFSDefineSurfaceLineMode::RedrawSurfaceLine() {
  ClearMapObjects();
  if (CFSDocument* document = GetDocument()) {
    CLineArray lines;
    const std::uint32_t family = IsClosedLineKind() ? (kLinesBoundary | kLinesInnerBoundary) : kLinesBreaklines;
    document->CollectLines(family, kOpenOrClosedLines, lines);
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
      int index = 0;
      CLocation previous, vertex;
      bool first = true;
      // The index is tested before each read, so a vertex delivered by the read that turns it
      // negative is still drawn.
      while (index >= 0 && lines[i]->GetNextVertex(index, vertex)) {
        // An invalid vertex leaves a gap: neither of the segments that touch it is drawn.
        if (!first && previous.IsValid() && vertex.IsValid()) AddMapLine(previous, vertex, kGrey, 1, false, false);
        previous = vertex;
        first = false;
      }
    }
  }
  for (std::size_t i = 0; i < m_vertices.size(); ++i) {
    AddMapPoint(m_vertices[i]->GetPosition(), 3, false, kRed);
    // Three vertices give three dots and two sides. The closing side of a boundary is not drawn
    // while it is being tapped.
    if (i > 0) AddMapLine(m_vertices[i - 1]->GetPosition(), m_vertices[i]->GetPosition(), kRed, 2, false, false);
  }
  PublishMapObjects();
}

bool CFSAskLineNameMode::Enter(CFSBaseMode* previous) {
  CFSBlankMode::Enter(previous);
  auto* parent = dynamic_cast<CFSDefineSurfaceLineMode*>(previous);
  const int kind = parent ? NameKindOf(parent->GetModeId()) : 0;
  if (kind == 0) return false;
  CString name;
  // A kind other than 0 implies that parent is not null.
  const bool named = EnterLineName(name, parent->GetLineKindText(), kind, nullptr);
  if (named) m_lineName = name;
  // The parent reads the result through IsCancelled and, if accepted, copies m_lineName.
  PostModeMessage(kModeCodeRequestPop, named ? kModeResultAccepted : kModeResultCancelled);
  return true;
}

void RegisterSurfaceLineModes() {
  RegisterMode(CFSDefineBreakLineMode::kModeId, [](int) { return std::make_unique<CFSDefineBreakLineMode>(); });
  RegisterMode(CFSDefineOuterBoundaryMode::kModeId, [](int) { return std::make_unique<CFSDefineOuterBoundaryMode>(); });
  RegisterMode(CFSDefineVolumeBoundaryMode::kModeId,
               [](int) { return std::make_unique<CFSDefineVolumeBoundaryMode>(); });
  // The id belongs to the base naming mode but creates the derived one, so pushing
  // CFSEnterLineNameMode's id opens the name dialog.
  RegisterMode(CFSEnterLineNameMode::kModeId, [](int) { return std::make_unique<CFSAskLineNameMode>(); });
}

// Must list the same ids as RegisterSurfaceLineModes.
void RemoveSurfaceLineModes() {
  UnregisterMode(CFSDefineBreakLineMode::kModeId);
  UnregisterMode(CFSDefineOuterBoundaryMode::kModeId);
  UnregisterMode(CFSDefineVolumeBoundaryMode::kModeId);
  UnregisterMode(CFSEnterLineNameMode::kModeId);
}

}  // namespace marvek::compute
