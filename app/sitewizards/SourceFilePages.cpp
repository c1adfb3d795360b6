/*
 * Drives a page of file choices from a table of rows, each tying three control ids to the string
 * it points to. A derived page has to add its rows before the dialog is initialised, since that
 * step fills the controls from the table. From then on the check boxes decide what is enabled and
 * what SaveData demands. A browse click goes through BrowseRow and SetRowFile, and OnRowFileChosen
 * follows only when a file was taken.
 */
#include "app/sitewizards/SourceFilePages.h"

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/ui/dialogs/FileDialog.h"
#include "platform/core/app/AppServices.h"

bool SetLastImportFolder(const CString& folder) { return SetSetting(gAllSites.General.LastImportFolder, folder); }

CFSSourceFilesPage::CFSSourceFilesPage(UINT templateId, CWnd* parent) : CFSDialog(templateId, parent) {}

BOOL CFSSourceFilesPage::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  // Only as many rows as there are name controls, three, are set up here, so a page should not add
  // more.
  for (std::size_t i = 0; i < m_rows.size() && i < std::size(m_names); ++i) {
    const Row& row = m_rows[i];
    // A name control that is already attached is not subclassed a second time.
    if (!m_names[i].GetSafeHwnd()) m_names[i].SubclassDlgItem(static_cast<UINT>(row.nameId), this);
    CheckDlgButton(row.checkId, row.file->IsEmpty() ? BST_UNCHECKED : BST_CHECKED);
    if (!row.file->IsEmpty()) m_names[i].SetText(GetFileNamePart(*row.file).GetString());
  }
  UpdateEnabledStates();
  return result;
}

bool CFSSourceFilesPage::IsChecked(int checkId) const {
  return IsDlgButtonChecked(checkId) == BST_CHECKED;
}

void CFSSourceFilesPage::UpdateEnabledStates() {
  for (const Row& row : m_rows) {
    const bool on = IsChecked(row.checkId);
    if (CWnd* button = GetDlgItem(row.browseId)) button->EnableWindow(on);
    if (CWnd* name = GetDlgItem(row.nameId)) name->EnableWindow(on);
  }
}

BOOL CFSSourceFilesPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    for (const Row& row : m_rows) {
      if (id == row.checkId) {
        UpdateEnabledStates();
        return TRUE;
      }
      if (id == row.browseId) {
        if (BrowseRow(row)) OnRowFileChosen(row);
        return TRUE;
      }
    }
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CFSSourceFilesPage::BrowseRow(const Row& row) {
  const CString filter = row.filterText == 0 ? CString(kDrawingFileFilter) : LoadResString(row.filterText);
  CFSOpenFileDlg browser(row.defaultExtension, filter, this);
  browser.m_initialFolder = gAllSites.General.LastImportFolder;
  if (browser.DoModal() != IDOK) return false;
  const CString path = browser.GetPathName();
  // The folder is stored at once, so the browser of the next row opens where this file was found.
  SetLastImportFolder(GetFolderPart(path));
  SetRowFile(row, path);
  return true;
}

void CFSSourceFilesPage::SetRowFile(const Row& row, const CString& path) {
  *row.file = path;
  for (std::size_t i = 0; i < m_rows.size() && i < std::size(m_names); ++i) {
    // The position in the table leads to the name control, and the check box id is the key that
    // finds it.
    if (m_rows[i].checkId != row.checkId) continue;
    if (m_names[i].GetSafeHwnd()) m_names[i].SetText(GetFileNamePart(path).GetString());
  }
}

bool CFSSourceFilesPage::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  for (const Row& row : m_rows) {
    // An unchecked row passes whatever its string holds. The first checked row without a file ends
    // the test, so several missing files give one message.
    if (IsChecked(row.checkId) && row.file->IsEmpty()) {
      ShowMessageById(IDS_CHECKED_FILE_MISSING, MB_OK);
      return false;
    }
  }
  return true;
}

void CFSSourceFilesPage::EmptyUncheckedFiles() {
  for (const Row& row : m_rows)
    if (!IsChecked(row.checkId)) row.file->Empty();
}

void CFSSourceFilesPage::OnOK() {
  // Until this point an unchecked row keeps its path, so checking the box again brings the earlier
  // choice back.
  EmptyUncheckedFiles();
  CFSDialog::OnOK();
}
