/*
 * Moves choices between dialog controls and plain members. OnInitDialog sets up the controls after
 * the base class has run, and SaveData reads them back once the base has agreed, so callers can
 * use the members after the window is gone.
 */
#include "app/sitewizards/DesignOptions.h"

// ---- CFSNewDesignOptionsDlg ----------------------------------------------------------------------

CFSNewDesignOptionsDlg::CFSNewDesignOptionsDlg(bool firstEnabled, bool secondEnabled, bool thirdEnabled, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_enabled{firstEnabled, secondEnabled, thirdEnabled} {}

BOOL CFSNewDesignOptionsDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  const int ids[3] = {kFirstBox, kSecondBox, kThirdBox};
  // The ids follow the order of m_enabled; a box missing from the template is skipped.
  for (int i = 0; i < 3; ++i)
    if (CWnd* box = GetDlgItem(ids[i])) box->EnableWindow(m_enabled[i]);
  return result;
}

BOOL CFSNewDesignOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if ((id == kSecondBox || id == kThirdBox) && HIWORD(wParam) == BN_CLICKED) {
    // Only checking clears the partner, so both boxes may be off: checking 1071 while 1070 is on
    // leaves 1071 alone on.
    if (IsDlgButtonChecked(id) == BST_CHECKED) CheckDlgButton(id == kSecondBox ? kThirdBox : kSecondBox, BST_UNCHECKED);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CFSNewDesignOptionsDlg::SaveData() {
  // When the base refuses, the members keep their earlier values.
  if (!CFSDialog::SaveData()) return false;
  m_first = IsDlgButtonChecked(kFirstBox) == BST_CHECKED;
  m_second = IsDlgButtonChecked(kSecondBox) == BST_CHECKED;
  m_third = IsDlgButtonChecked(kThirdBox) == BST_CHECKED;
  return true;
}

// ---- FSCreateNewDesignDlg ------------------------------------------------------------------------

FSCreateNewDesignDlg::FSCreateNewDesignDlg(const CString& name, bool backgroundEnabled, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_name(name), m_backgroundEnabled(backgroundEnabled) {}

BOOL FSCreateNewDesignDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  SetDlgItemText(kNameEdit, m_name);
  if (CWnd* box = GetDlgItem(kBackgroundBox)) box->EnableWindow(m_backgroundEnabled);
  // Disabling does not clear the mark, so a disabled box is still read as checked in SaveData when
  // m_saveBackground began as true.
  CheckDlgButton(kBackgroundBox, m_saveBackground ? BST_CHECKED : BST_UNCHECKED);
  return result;
}

bool FSCreateNewDesignDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  CString name;
  GetDlgItemText(kNameEdit, name);
  m_name = name;  // as typed, blanks and all
  m_saveBackground = IsDlgButtonChecked(kBackgroundBox) == BST_CHECKED;
  return true;
}
