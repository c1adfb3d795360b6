#include "app/roadstake/RoadFeatureListDlg.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr unsigned kTextPrompt = 6709, kTextName = 5363, kTextOffset = 5570, kTextGrade = 5755, kTextFilling = 49002;

}  // namespace

CString CRoadFeatureListCtrl::OffsetText(const CRoadFeatureListItem& item) {
  CString text;
  text.Format(u"%.3f", ToProjectUnits(item.offset));
  return text;
}

CString CRoadFeatureListCtrl::GradeText(const CRoadFeatureListItem& item) {
  if (!IsValidValue(item.grade)) return CString(u"---");
  return FormatNumber(item.grade * 100, 2) + u"%";
}

bool CRoadFeatureListCtrl::Fill() {
  if (m_items.IsEmpty()) return false;
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  if (GetHeaderCtrl() == nullptr || GetHeaderCtrl()->GetItemCount() == 0) {
    InsertColumn(0, LoadResString(kTextName), LVCFMT_LEFT, 100);
    InsertColumn(1, LoadResString(kTextOffset), LVCFMT_LEFT, 120);
    InsertColumn(2, LoadResString(kTextGrade), LVCFMT_LEFT, 120);
  }
  DeleteAllItems();
  for (std::intptr_t i = 0; i < m_items.GetSize(); ++i) {
    const int row = InsertItem(static_cast<int>(i), m_items[i]->name);
    SetItemText(row, 1, OffsetText(*m_items[i]));
    SetItemText(row, 2, GradeText(*m_items[i]));
  }
  AutoSizeColumns();
  if (m_selectedRow >= 0 && m_selectedRow < m_items.GetSize()) {
    SetItemState(m_selectedRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(m_selectedRow, FALSE);
  }
  return true;
}

LRESULT CRoadFeatureListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    m_selectedRow = HitTest(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
  } else if (message == WM_KEYDOWN && !m_items.IsEmpty()) {
    // The row is marked again, then the list moves on from it as usual.
    const int last = static_cast<int>(m_items.GetSize()) - 1;
    if (m_selectedRow >= 0 && m_selectedRow <= last)
      SetItemState(m_selectedRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (wParam == VK_UP && m_selectedRow > 0) --m_selectedRow;
    if (wParam == VK_DOWN && m_selectedRow < last) ++m_selectedRow;
  }
  return CEasyListCtrl::WindowProc(message, wParam, lParam);
}

CFSRoadFeatureListDlg::CFSRoadFeatureListDlg() : CFSDialog(kTemplateId, nullptr, true) {}

int CFSRoadFeatureListDlg::AddItem(double offset, double grade, const CString& name) {
  ZtRefPtr<CRoadFeatureListItem> item(new CRoadFeatureListItem);
  item->name = name;
  item->grade = grade;
  item->offset = gSite.Units.GridDirection == 3 || gSite.Units.GridDirection == 4 ? -offset : offset;
  return static_cast<int>(m_list.m_items.Add(item));
}

BOOL CFSRoadFeatureListDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  ::SetWindowText(::GetDlgItem(GetSafeHwnd(), kPromptId), LoadResString(kTextPrompt));
  m_list.SubclassDlgItem(kListId, this);
  // A long list takes a moment to fill: the operator sees that it is being made.
  CWaitDialog wait(LoadResString(kTextFilling), true, 0, 100);
  if (!m_list.Fill()) return TRUE;
  wait.SetProgress(100);
  UpdateData(FALSE);
  return TRUE;
}

void CFSRoadFeatureListDlg::OnOK() {
  const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (row >= 0) m_list.m_selectedRow = row;
  CFSDialog::OnOK();
}
