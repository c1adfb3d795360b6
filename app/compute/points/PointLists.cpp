/*
 * Shows the control points and the stakeout points as editable lists and saves them as a whole.
 * The dialogs work on copies in m_points: OnInitDialog fills the array before the base class shows
 * it, the buttons change only the copies, and OnOK hands the result to the document. Until then
 * the stored points are untouched, and m_modified decides whether cancelling asks first. The free
 * functions at the end load, save and shorten the stakeout list without a dialog, under the same
 * ownership of copies.
 */
#include "app/compute/points/PointLists.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/ui/dialogs/NameExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::compute {
namespace {

constexpr UINT kControlFindTitle = 15501, kStakeoutFindTitle = 7411;
constexpr UINT kControlCaption = 5943, kStakeoutCaption = 5138;
constexpr UINT kSaveKeyText = 5062;
constexpr UINT kNotFoundText = 5361, kSaveFailedText = 31970;
constexpr UINT kDeleteQuestion = 5314, kDeleteQuestionOther = 7989, kDropChangesQuestion = 6173;
constexpr int kWarningSound = 6;

void SaveFailed() {
  PlayNotifySound(kWarningSound);
  ShowMessageById(kSaveFailedText);
}

// The list must not be empty; callers test IsEmpty first.
CString LastName(const PointArray& points) { return points[points.GetSize() - 1]->GetPointName(); }

bool SetStakeoutPointName(const CString& name) { return SetSiteSetting(gSite.PointName.StakeoutPoint, name); }

}  // namespace

// ---- CFSEditPointsBaseDlg ----

CFSEditPointsBaseDlg::CFSEditPointsBaseDlg(bool showHorizontalChoice, CWnd* parent, UINT findTitleId)
    : CFSDialog(kTemplateId, parent), m_findTitleId(findTitleId), m_showHorizontalChoice(showHorizontalChoice) {}

// OnDestroy normally has freed the copies already and left the array empty, so this matters only
// when it did not run.
CFSEditPointsBaseDlg::~CFSEditPointsBaseDlg() { DeletePointCopies(m_points); }

// Adds to the target without clearing it. The new objects belong to whoever owns the target and
// are released with DeletePointCopies; the source must hold no null entries.
void CFSEditPointsBaseDlg::AppendCopies(const PointArray& from, PointArray& to) {
  CFSDocument* document = GetDocument();
  if (!document) return;
  for (INT_PTR i = 0; i < from.GetSize(); ++i) {
    CPointRecord* copy = document->MakePointObject();
    if (!copy) continue;
    copy->CopyFrom(*from[i], nullptr);
    // The name is set separately, so the copy carries the source's name regardless of what
    // CopyFrom transfers.
    copy->SetPointName(from[i]->GetPointName());
    to.Add(copy);
  }
}

void CFSEditPointsBaseDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(kListId, this);
}

BOOL CFSEditPointsBaseDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  CKeyBar::SetOkKeyText(GetKeyBar(), LoadResString(kSaveKeyText), true);
  // The control reads m_points itself, not a snapshot, so the array must be filled before this
  // call and the control refreshed after later changes.
  m_list.SetPointArray(&m_points);
  m_list.CreateColumns();
  m_list.Refresh();
  UpdateButtons();
  return result;
}

void CFSEditPointsBaseDlg::RefillList() {
  m_list.Refresh();
  m_list.Invalidate(FALSE);
  UpdateButtons();
}

void CFSEditPointsBaseDlg::UpdateButtons() {
  const bool selected = m_list.GetSafeHwnd() && m_list.GetSelectedPoint() != nullptr;
  CWnd* focus = CWnd::GetFocus();
  for (int id : {kEditButton, kDeleteButton}) {
    CWnd* button = GetDlgItem(id);
    if (!button) continue;
    // Windows leaves the focus on a button that gets disabled, and the keyboard would then go
    // nowhere, so the dialog takes the focus first.
    if (!selected && focus == button) SetFocus();
    button->EnableWindow(selected);
  }
  if (m_hideEdit)
    if (CWnd* edit = GetDlgItem(kEditButton)) edit->ShowWindow(SW_HIDE);
}

void CFSEditPointsBaseDlg::OnEdit() {
  CPointRecord* point = m_list.GetSelectedPoint();
  if (!point) return;
  // The dialog edits the working copy in place and checks its name against the others in m_points.
  // On cancel it has written nothing, so the list stays unmodified.
  CFSEditControlPointDlg dialog(point, &m_points, this);
  dialog.m_showHorizontalChoice = m_showHorizontalChoice;
  if (dialog.DoModal() != IDOK) return;
  m_modified = true;
  // The point object is the same but its texts may be new, so the cached rows are dropped before
  // it is selected again.
  m_list.ClearCache();
  m_list.SelectPoint(point);
  m_list.Invalidate(FALSE);
  UpdateButtons();
}

void CFSEditPointsBaseDlg::AddNewPoint() {
  CFSAddNewControlPtDlg dialog(m_showHorizontalChoice, 0.0, 0.0, 0.0, this);
  // With the working copy as its list, the dialog proposes a name from the last point and adds the
  // new record here, where it is later freed along with the copies.
  dialog.m_list = &m_points;
  dialog.DoModal();
  // A point the dialog added is in the working copy already; the list counts as changed either way.
  m_modified = true;
  RefillList();
}

void CFSEditPointsBaseDlg::OnFind() {
  CFSFindPointDlg dialog(m_findTitleId, this);
  if (dialog.DoModal() != IDOK) return;
  const INT_PTR found = FindPointNoCase(m_points, dialog.m_name);
  if (found >= 0) {
    m_list.SelectPoint(m_points[found]);
    UpdateButtons();
    return;
  }
  ShowMessageById(kNotFoundText);
  UpdateButtons();
}

void CFSEditPointsBaseDlg::OnDelete() {
  CPointRecord* point = m_list.GetSelectedPoint();
  if (!point) return;
  CString question;
  question.Format(m_alternativeDeleteText ? kDeleteQuestionOther : kDeleteQuestion, point->GetPointName());
  if (ShowMessage(question, MB_YESNO) != IDYES) return;
  // The array slot goes before the object, so m_points never holds a deleted point. The loop stops
  // there because the indexes have shifted.
  for (INT_PTR i = 0; i < m_points.GetSize(); ++i) {
    if (m_points[i] != point) continue;
    m_points.RemoveAt(i);
    delete point;
    break;
  }
  m_modified = true;
  // The selection is cleared before the refill so that it does not carry over to another point's
  // row.
  DeselectListItems(&m_list);
  RefillList();
}

// Asks only when something was changed; any answer but yes keeps the dialog open with its edits.
void CFSEditPointsBaseDlg::OnCancel() {
  if (m_modified && ShowMessageById(kDropChangesQuestion, MB_YESNO) != IDYES) return;
  CFSDialog::OnCancel();
}

BOOL CFSEditPointsBaseDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kEditButton: OnEdit(); return TRUE;
      case kAddButton: AddNewPoint(); return TRUE;
      case kFindButton: OnFind(); return TRUE;
      case kDeleteButton: OnDelete(); return TRUE;
      default: break;
    }
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

BOOL CFSEditPointsBaseDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // Selection changes arrive as LVN_ITEMCHANGED, whether by tap, key or program, and keep the edit
  // and delete buttons in step.
  if (header && header->idFrom == static_cast<UINT_PTR>(kListId) && header->code == LVN_ITEMCHANGED) UpdateButtons();
  return CFSDialog::OnNotify(wParam, lParam, result);
}

void CFSEditPointsBaseDlg::OnDestroy() {
  CFSDialog::OnDestroy();
  // After this m_points is empty, so it cannot be read once DoModal has returned; OnOK has to save
  // before closing.
  DeletePointCopies(m_points);
}

// ---- the two lists ----

CFSEditControlPtsDlg::CFSEditControlPtsDlg(CWnd* parent) : CFSEditPointsBaseDlg(true, parent, kControlFindTitle) {
  m_caption = LoadResString(kControlCaption);
}

BOOL CFSEditControlPtsDlg::OnInitDialog() {
  if (CFSDocument* document = GetDocument()) {
    // This array only borrows the document's own points and must not go to DeletePointCopies.
    PointArray points;
    document->CollectPoints(kPointsControl, points);
    AppendCopies(points, m_points);
  }
  return CFSEditPointsBaseDlg::OnInitDialog();
}

void CFSEditControlPtsDlg::OnOK() {
  if (!SaveData()) return;
  CFSDocument* document = GetDocument();
  // SaveControlPoints takes over what it is given, while m_points is still freed in OnDestroy. A
  // second set of copies keeps the same object from having two owners; if the save fails, the set
  // is still ours and is deleted.
  PointArray copies;
  AppendCopies(m_points, copies);
  // The document takes the copies over when it saves them.
  if (!document || !document->SaveControlPoints(copies)) {
    DeletePointCopies(copies);
    SaveFailed();
    return;
  }
  // A unique name based on the last point is stored as the setting, after the save so that the
  // document already knows the saved points. An empty list leaves the setting alone.
  if (!m_points.IsEmpty()) SetControlPointName(document->GetUniquePointName(LastName(m_points), nullptr));
  m_modified = false;
  CFSDialog::OnOK();
}

CFSEditStakeoutPtsDlg::CFSEditStakeoutPtsDlg(CWnd* parent)
    : CFSEditPointsBaseDlg(false, parent, kStakeoutFindTitle) {
  m_caption = LoadResString(kStakeoutCaption);
}

BOOL CFSEditStakeoutPtsDlg::OnInitDialog() {
  LoadStakeoutPointCopies(m_points);
  return CFSEditPointsBaseDlg::OnInitDialog();
}

void CFSEditStakeoutPtsDlg::OnOK() {
  if (!SaveData()) return;
  // Here m_points is passed directly, without extra copies: SaveStakeoutPoints leaves ownership
  // with the caller. On failure the message has been shown and the dialog stays open.
  if (!SaveStakeoutPointList(m_points)) return;
  m_modified = false;
  CFSDialog::OnOK();
}

// ---- CFSFindPointDlg ----

CFSFindPointDlg::CFSFindPointDlg(UINT titleId, CWnd* parent) : CFSDialog(kTemplateId, parent) {
  m_caption = LoadResString(titleId);
}

void CFSFindPointDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!m_nameEdit.GetSafeHwnd()) m_nameEdit.SubclassDlgItem(kNameEdit, this);
  DDX_PointName(dx, kNameEdit, m_name);
}

// Ignores case but not leading zeros, so "a7" finds "A7" while "a007" does not, unlike the natural
// comparison used for name clashes. Returns the first match, or -1.
INT_PTR FindPointNoCase(const PointArray& points, const CString& name) {
  for (INT_PTR i = 0; i < points.GetSize(); ++i)
    if (CString(points[i]->GetPointName()).CompareNoCase(name) == 0) return i;
  return -1;
}

// ---- the stakeout list ----

void LoadStakeoutPointCopies(PointArray& points) {
  CFSDocument* document = GetDocument();
  if (!document) return;
  PointArray stakeout;
  document->CollectPoints(kPointsStakeout, stakeout);
  CFSEditPointsBaseDlg::AppendCopies(stakeout, points);
}

bool SaveStakeoutPointList(const PointArray& points) {
  CFSDocument* document = GetDocument();
  if (!document || !document->SaveStakeoutPoints(points)) {
    SaveFailed();
    return false;
  }
  if (!points.IsEmpty()) SetStakeoutPointName(document->GetUniquePointName(LastName(points), nullptr));
  return true;
}

// Removes every point whose name matches exactly, case included: from A, B, A, removing A saves
// just B. If none matches, nothing is saved.
bool RemoveStakeoutPoint(const CString& name) {
  PointArray all, kept;
  LoadStakeoutPointCopies(all);
  bool found = false;
  // Each copy is either deleted or moved to kept, so afterwards only kept owns objects and the
  // pointers left in all must not be used.
  for (INT_PTR i = 0; i < all.GetSize(); ++i) {
    if (name.Compare(all[i]->GetPointName()) == 0) {
      found = true;
      delete all[i];
    } else {
      kept.Add(all[i]);
    }
  }
  // A failed save leaves the point stored: it was not removed.
  const bool removed = found && SaveStakeoutPointList(kept);
  DeletePointCopies(kept);
  return removed;
}

// Takes out only the last match in list order: from A, B, A, removing A saves A, B. The result
// tells a missing name from a failed save.
PointRemoval RemoveNewestStakeoutPoint(const CString& name) {
  PointArray all;
  LoadStakeoutPointCopies(all);
  INT_PTR newest = -1;
  // There is no early exit, so the index ends on the last match.
  for (INT_PTR i = 0; i < all.GetSize(); ++i)
    if (name.Compare(all[i]->GetPointName()) == 0) newest = i;
  PointRemoval result = PointRemoval::kNotFound;
  if (newest >= 0) {
    delete all[newest];
    all.RemoveAt(newest);
    result = SaveStakeoutPointList(all) ? PointRemoval::kRemoved : PointRemoval::kSaveFailed;
  }
  DeletePointCopies(all);
  return result;
}

// Only for arrays that own their points. Emptying the array makes a second call do nothing.
void DeletePointCopies(PointArray& points) {
  for (INT_PTR i = 0; i < points.GetSize(); ++i) delete points[i];
  points.RemoveAll();
}

// True means the list was saved, since the dialog reaches its closing OK only after a successful
// save.
bool EditControlPoints(CWnd* parent) {
  CFSEditControlPtsDlg dialog(parent);
  return dialog.DoModal() == IDOK;
}

bool EditStakeoutPoints(CWnd* parent) {
  CFSEditStakeoutPtsDlg dialog(parent);
  return dialog.DoModal() == IDOK;
}

}  // namespace marvek::compute
