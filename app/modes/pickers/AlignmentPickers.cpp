/*
 * Lets the user pick the line to work along by tapping the map, typing a name, choosing from a
 * list or tapping out new points. Whichever way is used, the source is turned into a
 * CPolyAlignment, which CFSSelectAlignmentDlg holds, shows on the map's alignment layer and names
 * in its edit box. Pressing OK there runs in steps: ask for the design elevation, apply the
 * staking settings, then optionally open an options dialog on a copy. The flag m_changed links
 * these steps, deciding which questions are repeated and whether offsets come from the alignment
 * or from the work order. CFSDefineLineSegDlg collects its own points and builds its alignment
 * only on OK.
 */
#include "app/modes/pickers/AlignmentPickers.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Units.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/pickers/PickLists.h"
#include "app/modes/pickers/PickSource.h"
#include "app/view/ViewTransform.h"
#include "app/sitedata/document/DrawingFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/lang/LanguageFile.h"

namespace {

// String resource ids. kNoSuchLine, kUnnamedLine and kElevationCaption are used as format strings,
// so each translation must keep a placeholder that fits its argument: text, a whole number and
// text respectively.
enum : UINT {
  kAlignTitle = 5569,
  kAlignCaption = 7008,
  kNoSuchLine = 5675,
  kNoLineChosen = 5644,
  kOptionsOkText = 5031,
  kBackText = 5032,
  kLineListTitle = 7435,
  kDesignLineType = 5498,
  kBoundaryType = 7012,
  kInnerBoundaryType = 7011,
  kSurveyLineType = 7014,
  kBreakLineType = 7009,
  kElevationCaption = 15075,
  kElevationCaptionArgument = 5151,
  kElevationPrompt = 5243,
  kDesignEntityEntry = 6330,
  kUnnamedLine = 6306,
  kChooseLineTitle = 5259,
  kLinePrompt = 5645,
  kAskCloseLine = 6700,
  kTooFewPoints = 6838,
};
constexpr UINT kDefineBitmap = 14337;
constexpr UINT kReverseBitmap = 20717;
constexpr UINT kListBitmap = 20578;
constexpr UINT kRemoveLastBitmap = 14428;
constexpr UINT kClearBitmap = 20718;
constexpr int kTitleWidth = 200;
constexpr int kButtonGap = 5;
// Tap tolerance on the screen. It is converted to a world distance at each tap, so it covers less
// ground as the user zooms in: at 0.05 world units per pixel it is 24 * 0.05 = 1.2 units.
constexpr int kTapPixels = 24;
// Two picked points no farther apart than this count as the same point in
// CFSDefineLineSegDlg::OnMapTap.
constexpr double kSamePoint = 0.0001;
// COLORREF keeps red in its lowest byte, so 255 is full red with no green or blue.
constexpr COLORREF kRed = 255;
constexpr int kNormalPen = 0;
constexpr UINT kKeyEnter = 13;
constexpr UINT kKeyTab = 9;

void SayNotFound(const CString& text) {
  CString message;
  message.Format(marvek::LoadResText(kNoSuchLine).c_str(), text.GetString());
  ShowMessage(message, MB_OK);
}

// A design polyline or arc named `name` (letter case aside) while the map draws the drawing.
CDxfEntity* FindDesignLine(CFSDocument& document, const CString& name) {
  // While the drawing is hidden its lines can't be found by name either, which matches tapping and
  // the list: both also skip design entities then.
  if (!gSite.Display.DrawForeground || name.IsEmpty()) return nullptr;
  if (CDxfEntity* polyline = document.FindDesignEntityByName(kDxfPolyline, name)) return polyline;
  return document.FindDesignEntityByName(kDxfArc, name);
}

// ChooseLineFromList tells stored lines from design entities by comparing this text with the
// design type's text, so none of these strings may equal kDesignLineType in any language. An
// unlisted kind gives an empty text.
CString LineKindText(std::uint32_t kind) {
  switch (kind) {
    case kLinesBoundary: return LoadResString(kBoundaryType);
    case kLinesInnerBoundary: return LoadResString(kInnerBoundaryType);
    case kLinesSurvey: return LoadResString(kSurveyLineType);
    case kLinesBreaklines: return LoadResString(kBreakLineType);
    default: return CString();
  }
}

CString EntityName(const CDxfEntity& entity) { return marvek::GetDrawingFiles().GetEntityName(entity); }

// SetOffsets takes all four values at once, so the offsets and the start station are read back and
// passed in again unchanged; only the tangent point flag differs afterwards.
void SetTangentPoints(CPolyAlignment& alignment, bool on) {
  alignment.SetOffsets(alignment.GetHorizontalOffset(), alignment.GetVerticalOffset(), alignment.GetStartStation(), on);
}

}  // namespace

namespace marvek::modes {

// Gathers the design entities and stored lines near the tap and settles on one of them. The caller
// must tell kNothing from kCancelled: OnMapTap drops the current choice on the first and keeps it
// on the second.
LineTapResult PickLineAt(const CLocation& world, ZtRefPtr<CPolyAlignment>& chosen) {
  chosen = nullptr;
  CFSDocument* document = GetDocument();
  if (!document) return LineTapResult::kNothing;
  CFSMap& map = GetGlobalMap();
  const double tolerance = PixelsToWorldDistance(map.GetViewConverter(kPlanView), kTapPixels);
  CDrawingEntityArray entities;
  // The design entities are searched with a tolerance in project units, hence the conversion of
  // the world distance.
  if (gSite.Display.DrawForeground) document->PickDesignLines(kPlanView, world, entities, ToProjectUnits(tolerance));
  CLineArray lines;
  document->CollectLines(kLinesAll, kOpenOrClosedLines, lines);
  std::vector<CPolyRecord*> candidates(lines.GetData(), lines.GetData() + lines.GetSize());
  std::vector<CPolyRecord*> near;
  map.CollectLinesNearPosition(near, 0.0, world, candidates);
  const INT_PTR v = entities.GetSize();
  const std::size_t l = near.size();
  if (v == 0 && l == 0) return LineTapResult::kNothing;

  const CPolyRecord* line = nullptr;
  const CDxfEntity* entity = nullptr;
  // A single candidate in total is taken at once. In any other mix a design entity with a vertex
  // found near the tap goes first, then the nearest stored line, and the user is asked only if
  // neither search decides.
  if (v == 0 && l == 1) {
    line = near.front();
  } else if (v == 1 && l == 0) {
    entity = entities[0];
  } else {
    int index = -1;
    CLocation vertex;
    // The vertex search on design entities works in project units, so the tap position is
    // converted for it, while the stored lines below are compared with the unconverted position.
    const CLocation inUnits(ToProjectUnits(world.x), ToProjectUnits(world.y));
    if (v > 0 && FindNearestLineworkVertex(inUnits, entities, index, vertex) && index >= 0 && index < v) {
      // The assignment inside this condition is intended: line keeps the nearest stored line, and
      // the list opens only when there is none.
      entity = entities[index];
    } else if ((line = map.PickNearestLine(near, world)) == nullptr) {
      CStringArray rows;
      // Design entities fill the first v rows and stored lines follow in the order of near. The
      // decoding of pick below depends on this: with v = 2, row 1 is entities[1] and row 3 is
      // near[3 - 2], the second stored line.
      for (INT_PTR i = 0; i < v; ++i) rows.Add(LoadResString(kDesignEntityEntry));
      int unnamed = 0;
      for (const CPolyRecord* candidate : near) {
        CString name(candidate->GetName());
        // Only nameless lines use up a number, so two of them with a named line in between are
        // shown as 1 and 2.
        if (name.IsEmpty()) name.Format(marvek::LoadResText(kUnnamedLine).c_str(), ++unnamed);
        rows.Add(name);
      }
      const int pick = PickFromList(static_cast<int>(kChooseLineTitle), rows);
      if (pick < 0) return LineTapResult::kCancelled;
      if (pick < v)
        entity = entities[pick];
      else
        line = near[static_cast<std::size_t>(pick - v)];
    }
  }
  // FromDesignEntity returns null for anything but a polyline or an arc, and such a pick is then
  // reported as kNothing.
  chosen = line ? CFSSelectAlignmentDlg::FromLine(*line)
                : entity ? CFSSelectAlignmentDlg::FromDesignEntity(*entity) : nullptr;
  return chosen ? LineTapResult::kChosen : LineTapResult::kNothing;
}

// Stored lines are searched before the drawing, so a stored line hides a design entity of the same
// name. kindMask limits the stored lines only.
ZtRefPtr<CPolyAlignment> FindLineByName(const CString& name, std::int32_t kindMask) {
  CFSDocument* document = GetDocument();
  if (!document || name.IsEmpty()) return {};
  if (const CPolyRecord* line = document->FindLine(static_cast<std::uint32_t>(kindMask), name))
    return CFSSelectAlignmentDlg::FromLine(*line);
  if (const CDxfEntity* entity = FindDesignLine(*document, name))
    return CFSSelectAlignmentDlg::FromDesignEntity(*entity);
  return {};
}

ZtRefPtr<CPolyAlignment> ChooseLineFromList(const CPolyAlignment* current) {
  CFSDocument* document = GetDocument();
  if (!document) return {};
  CFSLineSelectionDlg list(false);
  list.m_prompt = LoadResString(kLineListTitle);
  const CString designType = LoadResString(kDesignLineType);
  CDrawingEntityArray entities;
  if (gSite.Display.DrawForeground) document->HasDesignLines(entities);
  // Each row carries its position in entities or in lines, not its row number. Both arrays
  // therefore have to stay unchanged until the result has been looked up below.
  for (INT_PTR i = 0; i < entities.GetSize(); ++i)
    if (entities[i]) list.AddLine(designType, EntityName(*entities[i]), static_cast<int>(i), false);
  CLineArray lines;
  document->CollectLines(kLinesAll, kOpenOrClosedLines, lines);
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    const CPolyRecord* line = lines[i];
    // Skipped lines leave gaps in the stored positions: if lines[1] has no segments, the rows
    // carry 0 and 2, and 2 still leads to lines[2].
    if (line->HasNoSegments()) continue;
    list.AddLine(LineKindText(document->GetLineKind(line)), CString(line->GetName()), static_cast<int>(i), false);
  }
  // A name alone may fit both a design entity and a stored line, so the row to preselect is given
  // by name and kind together.
  if (current) {
    CString name;
    current->GetName(name);
    const bool fromDrawing = current->GetDxfType() != 0;
    const CPolyRecord* source = fromDrawing ? nullptr : document->FindLine(kLinesAll, name);
    list.m_list.SetPreselection(name, fromDrawing ? designType : LineKindText(document->GetLineKind(source)));
  }
  list.m_list.SetSortColumn(gAllSites.LineSelectionList.SortColumn);
  LineSortAscending() = gAllSites.LineSelectionList.SortAscending;
  if (list.DoModal() != IDOK) return {};
  // Reached only after OK, so a sort order tried out before cancelling is not saved.
  SetLineSelectionSort(list.m_list.GetSortColumn(), LineSortAscending());
  const LineItemData* row = list.GetFirstResult();
  if (!row) return {};
  // Positions start at 0 in both arrays, so the kind decides which one is meant: position 2 is
  // entities[2] with the design type's text and lines[2] with any other.
  if (row->kind.CompareNoCase(designType) == 0) {
    if (row->index >= 0 && row->index < entities.GetSize() && entities[row->index])
      return CFSSelectAlignmentDlg::FromDesignEntity(*entities[row->index]);
  } else if (row->index >= 0 && row->index < lines.GetSize()) {
    return CFSSelectAlignmentDlg::FromLine(*lines[row->index]);
  }
  return {};
}

}  // namespace marvek::modes

// ---- CFSAlignEditBox ----

CFSAlignEditBox::CFSAlignEditBox() : CFSEditBox(CString(), 75, -1) {}

// Uses the same two lookups as FindLineByName, so a name accepted here can also be resolved by
// ApplyTypedName. Empty text is valid, and without a document every other name is refused.
BOOL CFSAlignEditBox::Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) {
  (void)previousValue;
  if (text.IsEmpty()) return TRUE;
  if (CFSDocument* document = GetDocument()) {
    if (document->FindLine(static_cast<std::uint32_t>(m_kindMask), text)) return TRUE;
    if (FindDesignLine(*document, text)) return TRUE;
  }
  if (showMessage) SayNotFound(text);
  return FALSE;
}

// ---- CFSSelectAlignBar ----

CFSSelectAlignBar::CFSSelectAlignBar()
    : m_titleItem(kTitleWidth),
      m_defineButton(kDefineBitmap, kCmdDefine),
      m_gap1(kButtonGap),
      m_reverseButton(kReverseBitmap, kCmdReverse),
      m_gap2(kButtonGap),
      m_listButton(kListBitmap, kCmdList) {
  // Auto fit is switched on before the text is set and the item is added.
  m_titleItem.m_autoFit = TRUE;
  m_titleItem.SetText(LoadResString(kAlignTitle));
  AddItem(&m_titleItem, 0);
  for (CFSToolbarItem* item : std::initializer_list<CFSToolbarItem*>{&m_defineButton, &m_gap1, &m_reverseButton, &m_gap2,
                                                                     &m_listButton, &m_editBox})
    AddItem(item, 2);
}

CFSSelectAlignBar::~CFSSelectAlignBar() {
  // Destroying the window here, while this class's members still exist, keeps the toolbar items
  // alive for as long as the window may use them.
  if (GetSafeHwnd()) DestroyWindow();
}

void CFSSelectAlignBar::SetTitleText(CString text) { ShowTitleText(m_titleItem, text); }

BOOL CFSSelectAlignBar::HandleKeyDown(UINT key, UINT repeat, UINT flags) {
  // The edit box gets the key first. Enter and Tab apply the name only if the box has handled
  // them; a key it refuses is passed back as not handled.
  if (!m_editBox.OnKeyDown(key, repeat, flags)) return FALSE;
  if (key == kKeyEnter || key == kKeyTab) ApplyTypedName();
  return TRUE;
}

// Returns true only if the name led to a line. Empty or unknown text leaves the dialog's current
// alignment as it is.
bool CFSSelectAlignBar::ApplyTypedName() {
  const CString name = m_editBox.GetText();
  if (!GetDocument() || name.IsEmpty()) return false;
  ZtRefPtr<CPolyAlignment> alignment = marvek::modes::FindLineByName(name, m_editBox.m_kindMask);
  if (!alignment) return false;
  // The bar can have another kind of parent; the cast then gives null and only the map is redrawn.
  if (auto* dialog = dynamic_cast<CFSSelectAlignmentDlg*>(GetParent())) dialog->SetAlignment(alignment.Get());
  GetGlobalMap().RedrawViews(true, true, false, nullptr);
  return true;
}

// ---- CFSSelectAlignmentDlg ----

CFSSelectAlignmentDlg::CFSSelectAlignmentDlg(CWnd* parent, bool showOptions)
    : CFSMapDlg(parent), m_showOptions(showOptions) {
  SetTitleBar(&m_selectBar);
  m_caption = LoadResString(kAlignCaption);
  if (showOptions)
    if (CKeyBar* keys = GetKeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(kOptionsOkText), true);
}

CFSSelectAlignmentDlg::~CFSSelectAlignmentDlg() {
  // The window goes first, so that OnDestroy of this class still runs and takes the alignment off
  // the map layer. After that the tangent point flag, which ClearPlanMapObjects may have switched
  // off for display, gets its remembered value back.
  if (GetSafeHwnd()) DestroyWindow();
  if (m_alignment) SetTangentPoints(*m_alignment, m_tangentPointsToRestore);
}

// Tangent points are switched off before Update, so the alignment is first worked out without
// them; ApplyStakeSettings sets the flag from the work order on OK.
ZtRefPtr<CPolyAlignment> CFSSelectAlignmentDlg::FromLine(const CPolyRecord& line) {
  ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
  alignment->SetPolyRecord(line);
  SetTangentPoints(*alignment, false);
  alignment->Update();
  return alignment;
}

ZtRefPtr<CPolyAlignment> CFSSelectAlignmentDlg::FromDesignEntity(const CDxfEntity& entity) {
  ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
  if (entity.GetType() == kDxfPolyline)
    alignment->SetFromDxfPolyline(static_cast<const CDxfPLine&>(entity));
  else if (entity.GetType() == kDxfArc)
    alignment->SetFromDxfArc(static_cast<const CDxfArc&>(entity));
  else
    return {};
  SetTangentPoints(*alignment, false);
  alignment->Update();
  return alignment;
}

// Shows the alignment and remembers its tangent point flag for the destructor. It leaves m_changed
// alone, so a caller can hand in an existing alignment without making it count as a new choice.
// Null clears the layer and the edit box.
void CFSSelectAlignmentDlg::SetAlignment(CPolyAlignment* alignment) {
  // A working alignment without a line (a work order's that none was chosen for) is no choice.
  if (alignment && !(alignment->GetLine() && alignment->GetLine()->GetSegmentCount() > 0)) alignment = nullptr;
  m_alignment = alignment;
  if (alignment) m_tangentPointsToRestore = alignment->GetStakeVertices();
  SetAlignmentLayerObject(ZtRefPtr<CAlignment>(alignment), false, false);
  CString name;
  if (alignment) alignment->GetName(name);
  m_selectBar.m_editBox.SetText(name);
}

bool CFSSelectAlignmentDlg::IsPanning() const {
  const CFSMapCtrl* control = GetActiveControl();
  return control && control->IsPanMode();
}

BOOL CFSSelectAlignmentDlg::OnInitDialog() { return CFSMapDlg::OnInitDialog(); }

bool CFSSelectAlignmentDlg::LoadData(bool forward) {
  if (m_alignment) {
    // The line is shown without offsets and from station zero while the user chooses.
    // ApplyStakeSettings puts the work order's values back on OK if the choice has not changed.
    m_alignment->SetOffsets(0.0, 0.0, 0.0, m_alignment->GetStakeVertices());
    SetAlignmentLayerObject(ZtRefPtr<CAlignment>(m_alignment.Get()), false, false);
  }
  return CFSMapDlg::LoadData(forward);
}

void CFSSelectAlignmentDlg::ClearPlanMapObjects() {
  // Keeps tangent points out of the map display. The value to return to is in
  // m_tangentPointsToRestore, so switching the flag off here loses nothing.
  if (m_alignment && m_alignment->GetStakeVertices()) SetTangentPoints(*m_alignment, false);
  CFSMapDlg::ClearPlanMapObjects();
}

// Marks the line as a new choice on top of showing it. OnOK then asks its questions even when
// m_askOnlyWhenChanged is set, and the alignment keeps its own offsets.
void CFSSelectAlignmentDlg::TakeNewAlignment(ZtRefPtr<CPolyAlignment> alignment) {
  SetAlignment(alignment.Get());
  m_changed = true;
  GetGlobalMap().RedrawViews(true, true, false, nullptr);
}

bool CFSSelectAlignmentDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  m_selectBar.m_editBox.EndEdit(FALSE);
  if (!GetDocument()) return true;
  ZtRefPtr<CPolyAlignment> alignment;
  switch (marvek::modes::PickLineAt(world, alignment)) {
    case marvek::modes::LineTapResult::kNothing:
      // In pan mode a tap on empty ground keeps the current line; otherwise it clears the choice,
      // which also counts as a change.
      if (IsPanning()) return true;
      m_alignment = nullptr;
      SetAlignmentLayerObject(ZtRefPtr<CAlignment>(), false, false);
      m_changed = true;
      m_selectBar.m_editBox.SetText(CString());
      RedrawMapViews();
      return true;
    case marvek::modes::LineTapResult::kChosen:
      if (alignment) TakeNewAlignment(alignment);
      return true;
    case marvek::modes::LineTapResult::kCancelled:
      return true;
  }
  return true;
}

void CFSSelectAlignmentDlg::OnDefine() {
  CFSDefineLineSegDlg define(this);
  if (define.DoModal() != IDOK || !define.GetAlignment()) return;
  TakeNewAlignment(define.TakeAlignment());
}

void CFSSelectAlignmentDlg::OnReverse() {
  if (!m_alignment) return;
  // Only the direction is meant to change: tangent points are off while the line is reversed, and
  // the value to restore stays as it was remembered.
  SetTangentPoints(*m_alignment, false);
  m_alignment->Reverse();
  m_changed = true;
  SetAlignmentLayerObject(ZtRefPtr<CAlignment>(m_alignment.Get()), false, false);
  RedrawMapViews();
}

void CFSSelectAlignmentDlg::OnList() {
  if (!GetDocument()) return;
  ZtRefPtr<CPolyAlignment> alignment = marvek::modes::ChooseLineFromList(m_alignment.Get());
  if (!alignment) return;
  TakeNewAlignment(alignment);
  m_selectBar.m_editBox.EndEdit(FALSE);
}

BOOL CFSSelectAlignmentDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case CFSSelectAlignBar::kCmdDefine: OnDefine(); return TRUE;
    case CFSSelectAlignBar::kCmdReverse: OnReverse(); return TRUE;
    case CFSSelectAlignBar::kCmdList: OnList(); return TRUE;
    default: return CFSMapDlg::OnCommand(wParam, lParam);
  }
}

void CFSSelectAlignmentDlg::OnDestroy() {
  // Without this the map's alignment layer would go on holding the alignment after the dialog has
  // closed.
  SetAlignmentLayerObject(ZtRefPtr<CAlignment>(), false, false);
  CFSMapDlg::OnDestroy();
}

// Needs a non-null m_alignment, which OnOK checks beforehand. Returns false only when the user
// goes back, and OnOK then leaves the dialog open.
bool CFSSelectAlignmentDlg::AskDesignElevation() {
  if (m_skipElevationQuestion) return true;
  // An alignment whose elevation was never chosen counts as changed, so the question comes up even
  // with m_askOnlyWhenChanged. The flag stays set, which affects the options dialog and
  // ApplyStakeSettings too.
  if (!m_alignment->HasChosenElevOptions()) m_changed = true;
  if (m_askOnlyWhenChanged && !m_changed) return true;
  CFSDetermineElevDlg question(this);
  question.SetAlignment(m_alignment.Get());
  if (CKeyBar* keys = question.GetKeyBar()) keys->m_pCancelKey->SetTextById(kBackText, FALSE);
  CString caption;
  caption.Format(marvek::LoadResText(kElevationCaption).c_str(), LoadResString(kElevationCaptionArgument).GetString());
  question.m_caption = caption;
  question.SetPrompt(LoadResString(kElevationPrompt));
  // The menu's last item is offered only when the caller asks for it.
  question.m_noneEnabled = m_offerSurfaceAtOffset ? 1 : 0;
  question.BuildAlignmentMenu();
  if (question.DoModal() != IDOK) return false;
  // The answers go straight into m_alignment, before OnOK makes its copy, so they are kept if the
  // user then backs out of the options dialog.
  m_alignment->SetElevation(question.m_elevation);
  m_alignment->SetElevType(question.m_type);
  m_alignment->SetElevOptionsChosen(true);
  m_alignment->SetDesignElevAtOffsetLocation(question.m_surfaceOption != 0);
  return true;
}

// A changed alignment keeps its own offsets and start station. An unchanged one takes them from
// the work order, because LoadData has set them to zero for display. The tangent point flag comes
// from the work order in both cases.
void CFSSelectAlignmentDlg::ApplyStakeSettings(CPolyAlignment& alignment) const {
  alignment.SetStakingInterval(gAllSites.Stakeout.DefaultLineStationInterval);
  if (m_changed)
    alignment.SetOffsets(alignment.GetHorizontalOffset(), alignment.GetVerticalOffset(), alignment.GetStartStation(),
                         gWorkOrder.Stakeout.TangentPoints);
  else
    alignment.SetOffsets(gWorkOrder.Stakeout.HorzOffset, gWorkOrder.Stakeout.VertOffset,
                         gWorkOrder.Stakeout.StartStation, gWorkOrder.Stakeout.TangentPoints);
}

void CFSSelectAlignmentDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // With m_mustSelect off, OK without a line is a valid answer and closes the dialog.
  if (!m_alignment) {
    if (m_mustSelect) {
      ShowMessageById(kNoLineChosen, MB_ICONSTOP);
      return;
    }
    CFSMapDlg::OnOK();
    return;
  }
  if (!AskDesignElevation()) return;
  if (!m_showOptions || (!m_changed && m_askOnlyWhenChanged)) {
    ApplyStakeSettings(*m_alignment);
    // The destructor writes this value back, so it must follow the setting just applied; otherwise
    // the flag remembered when the line was chosen would replace the work order's.
    m_tangentPointsToRestore = m_alignment->GetStakeVertices();
    CFSMapDlg::OnOK();
    return;
  }
  // The options dialog edits a copy, so leaving it with Back discards the offsets and the other
  // edits and returns to this dialog with m_alignment untouched. After OK the copy takes its
  // place, so the result is then a different object from the one passed to SetAlignment.
  ZtRefPtr<CPolyAlignment> copy = m_alignment->Clone();
  ApplyStakeSettings(*copy);
  CPolyAlignmentOptsDlg options(this);
  options.SetAlignment(copy.Get());
  if (CKeyBar* keys = options.GetKeyBar()) keys->m_pCancelKey->SetTextById(kBackText, FALSE);
  if (options.DoModal() != IDOK) return;
  m_alignment = copy;
  m_tangentPointsToRestore = copy->GetStakeVertices();
  CFSMapDlg::OnOK();
}

// ---- CFSSelectAlignmentForProfileScanDlg ----

CFSSelectAlignmentForProfileScanDlg::CFSSelectAlignmentForProfileScanDlg(MeasureLine measure, CWnd* parent)
    : CFSSelectAlignmentDlg(parent, false), m_measure(std::move(measure)) {}

// The line comes from the m_measure callback instead of CFSDefineLineSegDlg. The callback has to
// store the line in the document before it returns true, because only the name comes back and the
// line is looked up by it among all kinds.
void CFSSelectAlignmentForProfileScanDlg::OnDefine() {
  CString name;
  if (!m_measure || !m_measure(this, name)) return;
  CFSDocument* document = GetDocument();
  const CPolyRecord* line = document ? document->FindLine(kLinesAll, name) : nullptr;
  if (!line) return;
  ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
  alignment->SetPolyRecord(*line);
  TakeNewAlignment(alignment);
}

// ---- CFSDefineLineSegDlg ----

CFSDefineLineSegDlg::CFSDefineLineSegDlg(CWnd* parent, marvek::modes::CPickSource* source)
    : CFSMapDlg(parent),
      m_removeLastButton(kRemoveLastBitmap, kCmdRemoveLast),
      m_clearButton(kClearBitmap, kCmdClear),
      m_source(source) {
  if (CKeyBar* keys = GetKeyBar()) {
    keys->AddItem(&m_removeLastButton, 1);
    keys->AddItem(&m_clearButton, 1);
  }
  // There is no point to remove yet; UpdateRemoveLast keeps the button in step with m_points from
  // here on.
  m_removeLastButton.Disable();
  m_promptBar.SetFullWidthText(LoadResString(kLinePrompt));
  SetTitleBar(&m_promptBar);
}

CFSDefineLineSegDlg::~CFSDefineLineSegDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CFSDefineLineSegDlg::OnInitDialog() {
  CFSMapDlg::OnInitDialog();
  UpdateRemoveLast();
  m_promptBar.SetFullWidthText(LoadResString(kLinePrompt));
  return TRUE;
}

void CFSDefineLineSegDlg::OnDestroy() {
  CFSMapDlg::OnDestroy();
  // Only the points are dropped. The alignment built in OnOK stays in m_alignment, so the caller
  // can still take it after DoModal returns.
  m_points.clear();
}

void CFSDefineLineSegDlg::UpdateRemoveLast() {
  if (m_points.empty())
    m_removeLastButton.Disable();
  else
    m_removeLastButton.Enable();
  // The key bar may not have a window yet, and only an existing one can be repainted.
  if (CKeyBar* keys = GetKeyBar(); keys && keys->GetSafeHwnd()) keys->Invalidate();
}

// Adds the snapped position to the line. Returns false when nothing was added: no valid position,
// a repeated point, or a refusal to close the line.
bool CFSDefineLineSegDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  // Without a source given to the constructor, the one in use is looked up at each tap, so a
  // change between taps takes effect.
  marvek::modes::CPickSource& source = m_source ? *m_source : marvek::modes::PickSourceInUse();
  const NamedLocation snap =
      source.FindSnapLocation(world, true, true, false, 0xFFFFFFFFu, source.PixelsToWorld(kTapPixels));
  const CLocation point = snap.location;
  if (!IsValidValue(point.x) || !IsValidValue(point.y)) return false;
  bool closing = false;
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    if (Distance2D(point, m_points[i]) > kSamePoint) continue;
    // A repeated point is accepted only as a return to the start with at least three points
    // present. With A, B and C picked, tapping A offers to close the line; with only A and B it is
    // refused, since the line would just run back on itself.
    if (i != 0 || m_points.size() < 3) return false;
    if (ShowMessageById(kAskCloseLine, MB_YESNO) != IDYES) return false;
    closing = true;
  }
  // When closing, the first point is stored a second time, so a triangle ends up as four points:
  // A, B, C, A.
  m_points.push_back(point);
  UpdateRemoveLast();
  RedrawMapViews();
  // Pressed last, because OnOK builds the alignment from m_points and needs the closing point in
  // it.
  if (closing) PressOkKey();
  return true;
}

BOOL CFSDefineLineSegDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdClear:
      m_points.clear();
      UpdateRemoveLast();
      RedrawMapViews();
      return TRUE;
    case kCmdRemoveLast:
      // pop_back on an empty vector is undefined, so the command checks for itself and doesn't
      // rely on the button being disabled.
      if (m_points.empty()) return TRUE;
      m_points.pop_back();
      UpdateRemoveLast();
      RedrawMapViews();
      return TRUE;
    default: return CFSMapDlg::OnCommand(wParam, lParam);
  }
}

// The base class clears the plan objects first and the picked points are then added again, so they
// survive each redraw. Four points give four markers and three connecting lines.
void CFSDefineLineSegDlg::ClearPlanMapObjects() {
  CFSMapDlg::ClearPlanMapObjects();
  CFSMapCtrl& plan = GetPlanControl();
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    plan.AddMapPoint(m_points[i], kRed, true, 0);
    if (i > 0) plan.AddMapLine(m_points[i - 1], m_points[i], kRed, kNormalPen, true, false);
  }
}

void CFSDefineLineSegDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_points.size() < 2) {
    ShowMessageById(kTooFewPoints, MB_ICONSTOP);
    return;
  }
  ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
  alignment->SetFromPoints(m_points);
  alignment->SetStakingInterval(gAllSites.Stakeout.DefaultLineStationInterval);
  // The alignment has to be built and stored before the base OnOK closes the dialog, since
  // OnDestroy empties m_points.
  m_alignment = alignment;
  CFSMapDlg::OnOK();
}
