/*
 * Drives a three-page wizard that builds a road from a horizontal and an optional vertical
 * alignment, or changes the alignments of an existing road. Each alignment page checks its rows
 * when Next is pressed and then records its name and start station in the wizard, so the vertical
 * page is measured against a horizontal one already accepted. Finish saves the alignments first
 * and the road last, because the road refers to them by indices that the engine looks up by name.
 * A separate view dialog draws the geometry built from a page's rows on the map and puts the
 * earlier zoom back on Cancel.
 */
#include "app/road/RoadCreationWizard.h"

#include <cmath>
#include <string>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/road/EngineNames.h"
#include "app/road/HalEntryList.h"
#include "app/road/ValEntryList.h"
#include "app/road/VexlibRoad.h"
#include "app/ui/dialogs/NameExchange.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr UINT kTextHorizontalTitle = 15404, kTextVerticalTitle = 15405, kTextCancelRoad = 15406,
               kTextNoHorizontalElements = 15407, kTextNoVerticalElements = 15408, kTextNotValid = 15409,
               kTextStartChanged = 15410, kTextVerticalStartsEarly = 15411, kTextVerticalEndsLate = 15412,
               kTextCannotView = 15413, kTextNameNeeded = 15414, kTextHorizontalNameUsed = 15415,
               kTextVerticalNameUsed = 15416, kTextViewHorizontal = 15417, kTextViewVertical = 15418,
               kTextNoVertical = 15419, kTextNoRoadName = 15420, kTextRoadNameUsed = 15421,
               kTextHorizontalNotSaved = 15422, kTextVerticalNotSaved = 15423, kTextRoadNotSaved = 15424,
               kTextEndStation = 7405, kTextBack = 5032, kTextSaveTitle = 40008;
constexpr UINT kRoadNameControl = 1000, kHorizontalNameStatic = 2834, kVerticalNameStatic = 2835;
// Stations closer than this count as equal. With a horizontal start of 100, a vertical start of
// 99.996 passes NotBefore, while 99.99 is refused.
constexpr double kStationTolerance = 0.005;
constexpr int kNextMarker = 999;
constexpr int kProfileMarkerSize = 10;
constexpr UINT kMsgZoomToAlignment = WM_APP + 0x164;

CString Joined(UINT textId, const CString& detail) {
  CString text = LoadResString(textId);
  if (!detail.IsEmpty()) text += u" " + detail;
  return text;
}

// The loaded text is itself the format string, so it must hold one placeholder that takes a string
// pointer.
CString Formatted(UINT textId, const CString& value) {
  CString text;
  text.Format(LoadResString(textId), value.GetString());
  return text;
}

// `a` is not before `b` (within the stations' tolerance).
bool NotBefore(double a, double b) { return a == b || std::fabs(a - b) < kStationTolerance || a >= b; }

}  // namespace

// ---- the alignment page --------------------------------------------------------------------------------

CFSRoadAlignmentEditDlg::CFSRoadAlignmentEditDlg(bool horizontal)
    : CFSDialog(kAlignmentEditDialog), m_horizontal(horizontal) {
  // Apart from this choice the page works through the common list interface, so the two kinds
  // differ only where m_horizontal is tested.
  if (horizontal) m_list = std::make_unique<CFSRoadHALEntryListCtrl>();
  else m_list = std::make_unique<CFSRoadVALEntryListCtrl>();
}

CFSRoadAlignmentEditDlg::~CFSRoadAlignmentEditDlg() {
  // The window goes while the list object still exists; m_list itself is destroyed only after this
  // body.
  if (m_list->GetSafeHwnd()) m_list->DestroyWindow();
}

BOOL CFSRoadAlignmentEditDlg::OnInitDialog() {
  // Both controls are attached before the base class initialises the dialog and before InitList
  // fills the list.
  m_list->SubclassDlgItem(kAlignmentListControl, this);
  m_nameEdit.SubclassDlgItem(kAlignmentNameControl, this);
  CFSDialog::OnInitDialog();
  SetTitle(LoadResString(m_horizontal ? kTextHorizontalTitle : kTextVerticalTitle));
  if (!m_list->InitList(m_roadIndex)) return FALSE;  // the rows read so far stay
  CVexlibRoad* road = CurrentAlignmentRoad();
  // For an existing road the name comes from the engine and the box is locked. LoadData unlocks it
  // again on a vertical page that has no rows.
  if (m_roadIndex >= 0 && road) {
    if (m_horizontal) {
      m_name = road->GetAlignmentName();
    } else {
      int handle = -1, record = 0, first = 0, count = 0;
      char name[81] = {};
      // Each lookup needs the result of the one before: profile handle, then record, then name. If
      // one fails, m_name stays as it was.
      if (road->GetProfileHandle(handle, 0) && GM_GetVal(handle, &record, &first, &count) == 0 &&
          GM_GetRecName(record, sizeof name, name) == 0)
        m_name = FromEngineName(name);
    }
    m_nameEdit.EnableWindow(FALSE);
  }
  if (m_horizontal) ShowEndStation();
  else if (CWnd* end = GetDlgItem(kEndStationControl)) end->ShowWindow(SW_HIDE);
  return TRUE;
}

void CFSRoadAlignmentEditDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_AlignmentEditName(dx, m_name, m_horizontal);
}

// The base class's OnOK is not called, so OK only transfers the controls and does not end the
// page.
void CFSRoadAlignmentEditDlg::OnOK() { UpdateData(TRUE); }

void CFSRoadAlignmentEditDlg::OnCancel() {
  if (m_horizontal && ShowMessageById(kTextCancelRoad, MB_YESNO) != IDYES) return;
  CFSDialog::OnCancel();
}

bool CFSRoadAlignmentEditDlg::LoadData(bool forward) {
  if (!CFSDialog::LoadData(forward)) return false;
  // An empty vertical list starts at the station recorded from the horizontal page. Once it has
  // rows, its own start is left alone, even if the horizontal start changes later.
  if (!m_horizontal && IsListEmpty(*m_list)) {
    if (m_creation && IsValidValue(m_creation->GetHorizontalStartStation()))
      SetStartStation(*m_list, m_creation->GetHorizontalStartStation());
    if (m_roadIndex >= 0) m_nameEdit.EnableWindow(TRUE);  // a road without profile may get one
  }
  return true;
}

// As in GetNextPageId, -1 keeps the user on this page and 0 lets the wizard move.
int CFSRoadAlignmentEditDlg::GetBackPageId() { return SaveData() ? 0 : -1; }

void CFSRoadAlignmentEditDlg::ShowEndStation() {
  SetDlgItemText(kEndStationControl, Joined(kTextEndStation, FormatStation(m_list->GetEndStation())));
  if (CWnd* end = GetDlgItem(kEndStationControl)) end->Invalidate();
}

// A new road's alignment may not take a name the engine already knows for the same kind;
// horizontal and vertical names are looked up separately. An empty name passes only on a vertical
// page without rows, which means a road with no vertical alignment.
bool CFSRoadAlignmentEditDlg::CheckAlignmentName() {
  if (!m_name.IsEmpty()) {
    if (m_roadIndex >= 0 || !CurrentAlignmentRoad()) return true;
    const std::string name = EngineName(m_name);
    int index = -1;
    const bool known = m_horizontal ? GM_GetHalIndex(name.c_str(), &index) == 0 : GM_GetValIndex(name.c_str(), &index) == 0;
    if (!known) return true;
    ShowMessage(Formatted(m_horizontal ? kTextHorizontalNameUsed : kTextVerticalNameUsed, m_name));
    return false;
  }
  if (!m_horizontal && IsListEmpty(*m_list)) return true;
  ShowMessageById(kTextNameNeeded);
  m_nameEdit.SetFocus();
  return false;
}

// The checks run from cheap to dependent: open cell editor, transfer, empty list, row validation,
// name, and last the comparison with the horizontal alignment. Every refusal returns -1 before
// anything is recorded in the wizard.
int CFSRoadAlignmentEditDlg::GetNextPageId() {
  CWnd* focus = CWnd::GetFocus();
  if (focus && focus->GetParent() == m_list.get() && ::GetDlgCtrlID(focus->GetSafeHwnd()) == static_cast<int>(CEditableListCtrl::kEditorId)) {
    // The key is posted, not sent, so this call has returned before the editor handles it.
    focus->PostMessage(WM_KEYDOWN, VK_RETURN, kNextMarker);  // the list commits, then asks for Next again
    return -1;
  }
  // The transfer has to come first, since the checks below read m_name.
  if (!SaveData()) return -1;
  const bool empty = IsListEmpty(*m_list);
  if (m_horizontal && empty) {
    ShowMessageById(kTextNoHorizontalElements);
    return -1;
  }
  // A name without rows is refused, but no name and no rows together go through as "no vertical
  // alignment".
  if (!m_horizontal && !m_name.IsEmpty() && empty) {
    ShowMessageById(kTextNoVerticalElements);
    return -1;
  }
  if (!m_list->ValidateAll()) {
    // A failure with a code of zero or less gets no message here, yet the page still stays.
    if (m_list->GetErrorCode() > 0) {
      CString error;
      m_list->GetErrorText(error);
      ShowMessage(Joined(kTextNotValid, error));
    }
    m_list->ClearError();
    return -1;
  }
  // This is only a notice; Next goes on.
  if (m_horizontal && m_list->IsStartStationChanged()) ShowMessageById(kTextStartChanged);
  if (!CheckAlignmentName()) return -1;
  // Without a wizard the page stands alone and has nothing to be compared with or recorded in.
  if (!m_creation) return 0;
  // The vertical alignment must lie within the horizontal one, give or take the tolerance. With a
  // horizontal range of 0 to 500, a vertical end of 500.004 passes and 500.01 is refused.
  if (!m_horizontal) {
    if (!m_creation->IsVerticalStartValid()) {
      ShowMessage(Formatted(kTextVerticalStartsEarly, FormatStation(m_creation->GetHorizontalStartStation())));
      return -1;
    }
    if (!m_creation->IsVerticalEndValid()) {
      ShowMessage(Formatted(kTextVerticalEndsLate, FormatStation(m_creation->HorizontalPage().List().GetEndStation())));
      return -1;
    }
  }
  m_creation->RecordAlignment(m_horizontal);
  return 0;
}

BOOL CFSRoadAlignmentEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kInsertElementButton: m_list->InsertElement(); return TRUE;
    case kDeleteElementButton: m_list->DeleteElement(); return TRUE;
    case kViewAlignmentButton: ViewAlignment(); return TRUE;
    case kCmdAlignmentChanged:
      if (m_horizontal) ShowEndStation();
      return TRUE;
    default: return CFSDialog::OnCommand(wParam, lParam);
  }
}

// The text has to be fetched before ClearError.
void CFSRoadAlignmentEditDlg::ShowFailure(UINT textId) {
  CString error;
  m_list->GetErrorText(error);
  ShowMessage(Joined(textId, error));
  m_list->ClearError();
}

void CFSRoadAlignmentEditDlg::ViewAlignment() {
  if (IsListEmpty(*m_list)) {
    ShowMessageById(m_horizontal ? kTextNoHorizontalElements : kTextNoVerticalElements);
    return;
  }
  if (!m_list->ValidateAll()) {
    if (m_list->GetErrorCode() > 0) ShowFailure(kTextCannotView);
    m_list->ClearError();
    return;
  }
  std::vector<std::vector<CKeyPoint>> lines;
  std::vector<CKeyPoint> keyPoints;
  // The steps stop at the first one that fails, and the list's error text then tells the user
  // which.
  if (!m_list->BuildGeometry() || !m_list->GetDisplayEntities(lines) || !m_list->GetStationPoints(keyPoints)) {
    ShowFailure(kTextCannotView);
    return;
  }
  {
    // The inner block ends the dialog's life, and with it its map objects, before the list frees
    // the geometry.
    CFSViewRoadAlignmentDlg view(m_horizontal);
    view.SetAlignment(std::move(lines), std::move(keyPoints));
    view.DoModal();
  }
  m_list->FreeGeometry();
  SetFocus();
}

// For an existing road the alignment is replaced, but a vertical one only if the road already has
// a profile; otherwise it is saved as new. m_savedName is set only on success, so a second Finish
// after a later failure replaces "Main" even when it is now typed "MAIN".
bool CFSRoadAlignmentEditDlg::SaveAlignmentFromPage(const CString& name) {
  CVexlibRoad* road = CurrentAlignmentRoad();
  int index = -1, handle = -1;
  // An alignment this page saved already (a Finish that failed further on) is replaced, not
  // saved a second time under its name.
  const bool editExisting = (m_roadIndex >= 0 && road && road->GetRoadIndex(index) &&
                             (m_horizontal || road->GetProfileHandle(handle, 0))) ||
                            (!m_savedName.IsEmpty() && m_savedName.CompareNoCase(name) == 0);
  if (!m_list->SaveAlignment(name, editExisting)) return false;
  m_savedName = name;
  return true;
}

void CFSRoadAlignmentEditDlg::GetListErrorText(CString& text) {
  text.Empty();
  if (m_list) m_list->GetErrorText(text);
}

// ---- the save page ---------------------------------------------------------------------------------------

CFSRoadAlignmentSaveDlg::CFSRoadAlignmentSaveDlg() : CFSDialog(kRoadSaveDialog) {}

void CFSRoadAlignmentSaveDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) {
    CString typed;
    GetDlgItemText(kRoadNameControl, typed);
    typed.Trim();
    // An empty box bypasses DDX_AlignmentName, so leaving this page does not depend on how that
    // function treats an empty name.
    if (typed.IsEmpty()) {  // Finish asks for it
      m_roadName.Empty();
      return;
    }
  }
  DDX_AlignmentName(dx, m_roadName);
}

bool CFSRoadAlignmentSaveDlg::LoadData(bool forward) {
  // LoadData can run more than once for the same window, and a control may be subclassed only
  // once.
  if (!m_nameEdit.GetSafeHwnd()) m_nameEdit.SubclassDlgItem(kRoadNameControl, this);
  SetTitle(LoadResString(kTextSaveTitle));
  CVexlibRoad* road = CurrentAlignmentRoad();
  int index = -1;
  // An existing road keeps its name: it is read from the engine and the box is locked. A road
  // without a name makes the page fail to load.
  if (road && road->GetRoadIndex(index)) {
    CString name;
    road->GetRoadName(index, name);
    if (name.IsEmpty()) return false;
    m_roadName = name;
    m_nameEdit.EnableWindow(FALSE);
  }
  if (!CFSDialog::LoadData(forward)) return false;
  if (m_creation) {
    SetDlgItemText(kHorizontalNameStatic, m_creation->GetHorizontalName());
    SetDlgItemText(kVerticalNameStatic,
                   m_creation->GetVerticalName().IsEmpty() ? LoadResString(kTextNoVertical) : m_creation->GetVerticalName());
  }
  SetFocus();
  return true;
}

bool CFSRoadAlignmentSaveDlg::GetRoadNameFromPage(CString& name) {
  if (!SaveData()) return false;
  name = m_roadName;
  return true;
}

bool CFSRoadAlignmentSaveDlg::GetAlignmentNamesFromPage(CString& horizontal, CString& vertical) {
  if (!SaveData()) return false;
  GetDlgItemText(kHorizontalNameStatic, horizontal);
  GetDlgItemText(kVerticalNameStatic, vertical);
  // LoadData shows this same text in place of an empty vertical name, so it is turned back into an
  // empty string here. Both places must use the same text.
  if (vertical == LoadResString(kTextNoVertical)) vertical.Empty();
  return true;
}

// ---- the wizard ---------------------------------------------------------------------------------------------

CFSRoadCreationWizard::CFSRoadCreationWizard() {
  // The pages are members of the wizard, so these back pointers hold for as long as the pages do.
  m_horizontalPage.m_creation = this;
  m_verticalPage.m_creation = this;
  m_savePage.m_creation = this;
}

CFSRoadCreationWizard::~CFSRoadCreationWizard() = default;

// The caller must set m_roadIndex before this call, because the pages get their copy here. The
// pages are added only the first time, so running the wizard again does not double them.
INT_PTR CFSRoadCreationWizard::DoModal() {
  m_horizontalPage.m_roadIndex = m_roadIndex;
  m_verticalPage.m_roadIndex = m_roadIndex;
  if (m_pages.empty()) {
    AddPage(&m_horizontalPage);
    AddPage(&m_verticalPage);
    AddPage(&m_savePage);
  }
  return CFSWizard::DoModal();
}

void CFSRoadCreationWizard::RecordAlignment(bool horizontal) {
  CFSRoadAlignmentEditDlg& page = horizontal ? m_horizontalPage : m_verticalPage;
  (horizontal ? m_horizontalName : m_verticalName) = page.GetAlignmentNameText();
  (horizontal ? m_horizontalStart : m_verticalStart) = GetStartStation(page.List());
}

// The horizontal start is the one recorded on Next, while the vertical start is read live from its
// list.
bool CFSRoadCreationWizard::IsVerticalStartValid() {
  return NotBefore(GetStartStation(m_verticalPage.List()), m_horizontalStart);
}

// The arguments are swapped compared with the start check: here the horizontal end must not come
// before the vertical end.
bool CFSRoadCreationWizard::IsVerticalEndValid() {
  return NotBefore(m_horizontalPage.List().GetEndStation(), m_verticalPage.List().GetEndStation());
}

// Each early return leaves the wizard open so that the user can correct the entry and press Finish
// again. Alignments saved by then stay in the engine and are replaced on the next try.
void CFSRoadCreationWizard::Finish() {
  CString name;
  if (!m_savePage.GetRoadNameFromPage(name)) return;
  if (name.IsEmpty()) {
    ShowMessageById(kTextNoRoadName);
    return;
  }
  m_roadName = name;
  // Only a new road is checked for a name in use; an existing road would find itself.
  if (m_roadIndex < 0) {
    const std::string engineName = EngineName(name);
    int road = -1, found = 0;
    if (GM_FindNameRoad(engineName.c_str(), &road, &found) == 0 && found != 0) {
      ShowMessage(Formatted(kTextRoadNameUsed, name));
      return;
    }
  }
  CString error;
  if (!m_horizontalPage.SaveAlignmentFromPage(m_horizontalName)) {
    m_horizontalPage.GetListErrorText(error);
    ShowMessage(Joined(kTextHorizontalNotSaved, error));
    return;
  }
  // An empty vertical name means that the page was left without an alignment, so there is nothing
  // to save.
  if (!m_verticalName.IsEmpty() && !m_verticalPage.SaveAlignmentFromPage(m_verticalName)) {
    m_verticalPage.GetListErrorText(error);
    ShowMessage(Joined(kTextVerticalNotSaved, error));
    return;
  }
  CString horizontal, vertical;
  if (!m_savePage.GetAlignmentNamesFromPage(horizontal, vertical)) return;
  if (!SaveRoad(horizontal, vertical)) {
    ShowMessageById(kTextRoadNotSaved);
    return;
  }
  CFSWizard::Finish();
}

// Both alignments must already be in the engine, since only their indices are stored with the
// road. An empty vertical name leaves the index at -1, which stands for none.
bool CFSRoadCreationWizard::SaveRoad(const CString& horizontalName, const CString& verticalName) {
  int horizontal = -1, vertical = -1;
  if (GM_GetHalIndex(EngineName(horizontalName).c_str(), &horizontal) != 0 || horizontal < 0) return false;
  if (!verticalName.IsEmpty() && (GM_GetValIndex(EngineName(verticalName).c_str(), &vertical) != 0 || vertical < 0))
    return false;
  CVexlibRoad* road = CurrentAlignmentRoad();
  int roadIndex = -1, out = 0;
  if (m_roadIndex >= 0) {
    if (!road || !road->GetRoadIndex(roadIndex)) return false;
    const std::string roadway = EngineName(road->GetSelectedRoadName());
    int handle = -1, profile = -1;
    if (!road->GetAlignmentHandle(handle)) return false;
    // A missing profile becomes -1 as well, so a road that had no vertical alignment and still has
    // none compares equal and is not stored again.
    if (!road->GetProfileHandle(profile, 0)) profile = -1;
    char buffer[81] = {};
    if (horizontal != handle && GM_EditRoad(roadIndex, horizontal, roadway.c_str(), buffer) != 0) return false;
    if (vertical != profile && GM_SaveRoadway(roadIndex, 0, horizontal, vertical, roadway.c_str(), &out) != 0)
      return false;
  } else {
    const std::string name = EngineName(m_roadName);
    int roadways = -1;
    // The road must exist before its roadway, which is stored under the index returned here.
    if (GM_SaveRoad(name.c_str(), "", horizontal, &roadIndex, &roadways) != 0 || roadways < 0) return false;
    if (GM_SaveRoadway(roadIndex, -1, horizontal, vertical, name.c_str(), &out) != 0) return false;
    // From here on a repeated Finish skips the name check, which would otherwise find the road
    // just stored.
    m_roadIndex = roadIndex;
  }
  double first = 0;
  int s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0, s7 = 0, s8 = 0;
  // The setter takes all eight values, so they are read first and only the fourth and fifth are
  // changed.
  if (GM_GetCogoSettings(&first, &s2, &s3, &s4, &s5, &s6, &s7, &s8) != 0) return false;
  s4 = gSite.Units.Azimuth == 0 ? 1 : 2;
  s5 = 1;
  if (GM_SetCogoSettings(first, s2, s3, s4, s5, s6, s7, s8) != 0) return false;
  SetEngineProjectUnits(GetProjectDistanceUnits());
  return true;
}

// ---- the view ------------------------------------------------------------------------------------------------

CFSViewRoadAlignmentDlg::CFSViewRoadAlignmentDlg(bool horizontal) : m_horizontal(horizontal) {
  m_title.SetFullWidthText(LoadResString(horizontal ? kTextViewHorizontal : kTextViewVertical));
  SetTitleBar(&m_title);
}

CFSViewRoadAlignmentDlg::~CFSViewRoadAlignmentDlg() {
  // The objects are removed before the redraw, so the plan view is drawn without them.
  m_objects.RemoveAll();
  GetGlobalMap().Redraw(kPlanView);
}

void CFSViewRoadAlignmentDlg::SetAlignment(std::vector<std::vector<CKeyPoint>> lines, std::vector<CKeyPoint> keyPoints) {
  m_lines = std::move(lines);
  m_keyPoints = std::move(keyPoints);
}

BOOL CFSViewRoadAlignmentDlg::OnInitDialog() {
  CFSMapDlg::OnInitDialog();
  if (m_lines.empty()) return FALSE;
  if (CKeyBar* keys = GetKeyBar()) {
    keys->HideOkKey();
    if (keys->m_pCancelKey) keys->m_pCancelKey->SetTextById(kTextBack, TRUE);
  }
  const int view = m_horizontal ? kPlanView : kProfileView;
  // The box is read before anything zooms the view; OnCancel goes back to it.
  m_savedBox = GetGlobalMap().GetVisibleExtents(view);
  SetActiveView(view);
  Extents2D box;
  box.SetEmpty();
  for (const auto& line : m_lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      box.AddPoint(line[i].x, line[i].y);
      // Segments join neighbouring points, so four points give three segments. A single point
      // draws nothing but still widens the box.
      if (i > 0)
        CreateMapLineObj(m_objects, line[i - 1].Location(), line[i].Location(), RGB(0, 0, 255), m_horizontal ? 2 : 1,
                         false, false);
    }
  }
  // The key points are not added to the box; the zoom follows the lines alone.
  for (const CKeyPoint& point : m_keyPoints) {
    const CLocation at(point.x, point.y);
    if (m_horizontal) CreateMapPointObj(at, m_objects, RGB(255, 0, 0), false, true, 0);
    else CreateMapSizedPointObj(at, m_objects, kProfileMarkerSize, RGB(255, 0, 0), false, true);
  }
  m_box = box;
  PostMessage(kMsgZoomToAlignment, 0, 0);  // once the dialog is laid out and its views sized
  return TRUE;
}

LRESULT CFSViewRoadAlignmentDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kMsgZoomToAlignment) return CFSMapDlg::WindowProc(message, wParam, lParam);
  const int view = m_horizontal ? kPlanView : kProfileView;
  GetGlobalMap().ZoomViewToBox(0, &m_box, view);
  // After the views are redrawn (which empties the shown objects), the alignment's.
  RedrawMapViews();
  if (m_horizontal) SetMapObjects(&m_objects);
  else SetProfileMapObjects(&m_objects);
  GetGlobalMap().Redraw(view);
  return 0;
}

void CFSViewRoadAlignmentDlg::OnCancel() {
  const int view = m_horizontal ? kPlanView : kProfileView;
  // The box is still empty if the dialog had no lines and stopped before saving it, and then the
  // view is left as it is.
  if (!m_savedBox.IsEmpty()) GetGlobalMap().ZoomViewToWindow(m_savedBox, false, view);
  CFSMapDlg::OnCancel();
}
