/*
 * Turns the list of removable drives into a choice of one card root folder. SelectMemoryCard names
 * each root with MemoryCardName, lets the dialog pick a name, and then looks that name up again to
 * find the root. LoadData and SaveData carry the names into the list and the chosen one back out.
 */
#include "app/exports/MemoryCard.h"

#include "app/foundation/files/PathHelpers.h"
#include "platform/core/app/AppServices.h"

namespace {

CString WithSeparator(const CString& path) { return path.Right(1) == u"/" ? path : path + u"/"; }

}  // namespace

// Backslashes become slashes first, so one search serves both styles: "/media/CARD1/" gives
// "CARD1", and "E:\" gives "E:" because no separator is left.
CString MemoryCardName(const CString& root) {
  CString name = root;
  name.Replace(u'\\', u'/');
  while (name.Right(1) == u"/") name = name.Left(name.GetLength() - 1);
  const int last = name.ReverseFind(u'/');
  return last >= 0 ? name.Mid(last + 1) : name;
}

CSelectMemoryCardDlg::CSelectMemoryCardDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

BOOL CSelectMemoryCardDlg::OnInitDialog() {
  // The list is attached before the base class initialises, so LoadData can fill it from then on.
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(static_cast<UINT>(kCardList), this);
  CFSDialog::OnInitDialog();
  m_list.SetFocus();
  return FALSE;
}

bool CSelectMemoryCardDlg::LoadData(bool forward) {
  if (!CFSDialog::LoadData(forward)) return false;
  m_list.ResetContent();
  for (INT_PTR i = 0; i < m_names.GetSize(); ++i) m_list.AddString(m_names[i]);
  if (m_list.GetCount() > 0) m_list.SetCurSel(0);
  return true;
}

bool CSelectMemoryCardDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  const int selection = m_list.GetCurSel();
  if (selection < 0) {
    ShowMessageById(IDS_NO_CARD_CHOSEN, MB_OK);
    return false;
  }
  m_list.GetText(selection, m_chosen);
  return true;
}

BOOL CSelectMemoryCardDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCardList && HIWORD(wParam) == LBN_DBLCLK) {
    PressOkKey();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool SelectMemoryCard(CString& folder) {
  CStringArray roots;
  ListRemovableDrives(roots);
  if (roots.GetSize() == 0) {
    ShowMessageById(IDS_NO_MEMORY_CARD, MB_OK);
    return false;
  }
  CSelectMemoryCardDlg dialog;
  for (INT_PTR i = 0; i < roots.GetSize(); ++i) dialog.m_names.Add(MemoryCardName(roots[i]));
  if (dialog.DoModal() != IDOK) return false;
  // m_names was filled in the order of roots, so one index serves both. folder is assigned only on
  // a match.
  for (INT_PTR i = 0; i < roots.GetSize(); ++i) {
    if (dialog.m_names[i] == dialog.m_chosen) {
      folder = WithSeparator(roots[i]);
      return true;
    }
  }
  return false;
}
