/*
 * Implements two map dialogs that delete points or a line on a shared base, which owns the
 * caption, prompt, undo button and OK key. A tap changes the selection, ShowSelection or ShowLine
 * brings prompt, OK key and map into line with it, and OnOK deletes and then refreshes them again.
 * OnOK does not call the base class, so the dialog stays open for further deletions and for undo.
 * The deletion itself is left to the point component and to CLineDeletion.
 */
#include "app/compute/volumes/DeleteDialogs.h"

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/pickers/SelectionComponents.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

constexpr UINT kUndoBitmap = 14428, kClearBitmap = 20718;
constexpr UINT kCancelKeyText = 5032, kDeleteKeyText = 5059;
constexpr UINT kPointsCaption = 5309, kPointsPrompt = 5310, kCurrentPointText = 5311, kLinesCaption = 5305;
// COLORREF holds blue in the high byte and red in the low one, hence 0xFF0000 for blue.
constexpr COLORREF kBlue = 0xFF0000, kRed = 0x0000FF;
constexpr std::int32_t kJobPoints = 0x478;
constexpr int kMarkStyle = 10;

}  // namespace

// ---- CFSDeleteObjDlg ----

CFSDeleteObjDlg::CFSDeleteObjDlg(UINT captionText) : m_prompt(260), m_undoButton(kUndoBitmap, kCmdUndo) {
  SetTitleBar(&m_titleBar);
  m_caption = LoadResString(captionText);
  m_prompt.m_autoFit = TRUE;
  m_promptBar.m_lineAtBottom = TRUE;
  m_promptBar.AddItem(&m_prompt, 0);
  if (CKeyBar* keys = GetKeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(kDeleteKeyText), true);
    // Nothing is selected yet, so the delete key starts hidden; ShowOkKey brings it up once there
    // is a selection.
    keys->HideOkKey();
    keys->m_pCancelKey->SetTextById(kCancelKeyText, FALSE);
    keys->AddItem(&m_undoButton, 1);
  }
  m_undoButton.Disable();
}

CFSDeleteObjDlg::~CFSDeleteObjDlg() {
  // An open window is destroyed while the bars and buttons of this class still exist.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CFSDeleteObjDlg::OnInitDialog() {
  CFSMapDlg::OnInitDialog();
  // The caption was loaded in the constructor but can only be set now that the dialog has its
  // window.
  m_titleBar.SetFullWidthText(m_caption);
  AddTopBar(&m_promptBar);
  return TRUE;
}

BOOL CFSDeleteObjDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdUndo) {
    // Undo is pure virtual, so the one button and command serve both dialogs and each undoes its
    // own kind of deletion.
    Undo();
    return TRUE;
  }
  return CFSMapDlg::OnCommand(wParam, lParam);
}

void CFSDeleteObjDlg::SetPromptText(const CString& text) {
  m_prompt.SetText(text);
  // The text may be set before the bar has a window; it is then simply kept, and there is nothing
  // to repaint.
  if (m_promptBar.GetSafeHwnd()) m_promptBar.Invalidate(FALSE);
}

bool CFSDeleteObjDlg::IsOkKeyShown() {
  CKeyBar* keys = GetKeyBar();
  return keys && keys->IsOkKeyShown();
}

void CFSDeleteObjDlg::ShowOkKey(bool show) {
  CKeyBar* keys = GetKeyBar();
  if (!keys) return;
  show ? keys->ShowOkKey() : keys->HideOkKey();
  if (keys->GetSafeHwnd()) keys->Invalidate(FALSE);
}

void CFSDeleteObjDlg::EnableUndo(bool enable) {
  enable ? m_undoButton.Enable() : m_undoButton.Disable();
  if (CKeyBar* keys = GetKeyBar(); keys && keys->GetSafeHwnd()) keys->Invalidate(FALSE);
}

// ---- CFSDeletePointDlg ----

CFSDeletePointDlg::CFSDeletePointDlg()
    : CFSDeleteObjDlg(kPointsCaption),
      m_component(std::make_unique<CFSDeletePointsComponent>()),
      m_clearButton(kClearBitmap, kCmdClear) {
  // Limits picking to the kinds in this mask, the same value that the deletion mode for job points
  // uses.
  m_component->m_kindMask = kJobPoints;
  if (CKeyBar* keys = GetKeyBar()) keys->AddItem(&m_clearButton, 1);
}

CFSDeletePointDlg::~CFSDeletePointDlg() = default;

const std::vector<CPointRecord*>& CFSDeletePointDlg::Marked() const { return m_component->GetMarked(); }

BOOL CFSDeletePointDlg::OnInitDialog() {
  CFSDeleteObjDlg::OnInitDialog();
  // Run once with nothing marked, so that the prompt asks for points and the OK key is hidden from
  // the start.
  ShowSelection();
  return TRUE;
}

bool CFSDeletePointDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  // The display is refreshed only when the component reports a result; the tap counts as handled
  // either way.
  if (m_component->OnTap(world)) ShowSelection();
  return true;
}

void CFSDeletePointDlg::ClearPlanMapObjects() {
  CFSDeleteObjDlg::ClearPlanMapObjects();
  const std::vector<CPointRecord*>& marked = m_component->GetMarked();
  // Draws the marks again after the base class has cleared the map. The last marked point is the
  // current one and is red: with three marked, indexes 0 and 1 are blue and index 2 is red.
  for (std::size_t i = 0; i < marked.size(); ++i)
    GetPlanControl().AddMapPoint(marked[i]->GetPosition(), i + 1 == marked.size() ? kRed : kBlue, true, kMarkStyle);
}

void CFSDeletePointDlg::ShowSelection() {
  const std::vector<CPointRecord*>& marked = m_component->GetMarked();
  if (marked.empty()) {
    SetPromptText(LoadResString(kPointsPrompt));
  } else {
    // The current point is the last in the list, so back() is read only in this non-empty branch.
    const CPointRecord& current = *marked.back();
    CString prompt;
    prompt.Format(LoadResString(kCurrentPointText).GetString(), current.GetPointName(),
                  FormatElevation(current.GetPosition().z).GetString());
    SetPromptText(prompt);
  }
  ShowOkKey(!marked.empty());
  if (GetSafeHwnd()) RedrawMapViews();
}

BOOL CFSDeletePointDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdClear) {
    m_component->Clear();
    ShowSelection();
    return TRUE;
  }
  return CFSDeleteObjDlg::OnCommand(wParam, lParam);
}

void CFSDeletePointDlg::OnOK() {
  // With nothing marked this returns false without a question. After a No the marks stay, and the
  // user can change them and try again.
  if (ConfirmPointDeletion(m_component->GetMarked())) {
    m_component->Finish();
    // Asks what was really deleted instead of assuming that each marked point went.
    EnableUndo(!m_component->GetDeleted().empty());
    DocumentServicesInUse().RedrawMap();
  }
  ShowSelection();
}

void CFSDeletePointDlg::Undo() {
  if (m_component->GetDeleted().empty()) return;
  m_component->UndoLast();
  // One press takes back one deletion; the button goes off when the list is empty.
  EnableUndo(!m_component->GetDeleted().empty());
  DocumentServicesInUse().RedrawMap();
  ShowSelection();
}

// ---- CFSDeleteLineDlg ----

CFSDeleteLineDlg::CFSDeleteLineDlg() : CFSDeleteObjDlg(kLinesCaption) {}

BOOL CFSDeleteLineDlg::OnInitDialog() {
  CFSDeleteObjDlg::OnInitDialog();
  ShowLine();
  return TRUE;
}

bool CFSDeleteLineDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  // A tap that hits no line clears the selection here, whereas CFSDeleteLinesMode keeps its line
  // in that case.
  m_current = LineAtTap(world);
  ShowLine();
  return true;
}

void CFSDeleteLineDlg::ClearPlanMapObjects() {
  CFSDeleteObjDlg::ClearPlanMapObjects();
  if (!m_current) return;
  CPointArray vertices;
  GetLineVertices(m_current, vertices);
  // Repeating the first vertex lets the loop draw the closing side: a closed line of four vertices
  // becomes five entries and four segments. With two vertices the closing side would only retrace
  // the first, so it is left out.
  if (m_current->IsClosed() && vertices.GetSize() > 2) vertices.Add(vertices[0]);
  for (INT_PTR i = 1; i < vertices.GetSize(); ++i)
    GetPlanControl().AddMapLine(vertices[i - 1]->GetPosition(), vertices[i]->GetPosition(), kRed, 2, false, false);
}

void CFSDeleteLineDlg::ShowLine() {
  SetPromptText(CurrentLinePrompt(m_current));
  ShowOkKey(m_current != nullptr);
  if (GetSafeHwnd()) RedrawMapViews();
}

void CFSDeleteLineDlg::OnOK() {
  if (!m_current) return;
  // The answer only tells whether the points go too.
  const bool withPoints = ShowMessageById(5308, MB_YESNO | MB_ICONQUESTION) == IDYES;
  m_deleted.Delete(m_current, withPoints);
  // After a deletion the record belongs to m_deleted. The pointer is dropped before the redraw,
  // because ClearPlanMapObjects would otherwise draw the deleted line again.
  m_current = nullptr;
  EnableUndo(m_deleted.CanUndo());
  DocumentServicesInUse().RedrawMap();
  ShowLine();
}

void CFSDeleteLineDlg::Undo() {
  // The restored line is not selected; m_current stays what it was.
  if (!m_deleted.Undo()) return;
  EnableUndo(m_deleted.CanUndo());
  DocumentServicesInUse().RedrawMap();
  ShowLine();
}

}  // namespace marvek::compute
