// The export of records with its two dialogs.

#include "csys/editor/program/ExportDialogs.h"

#include "csys/database/KindWrappers.h"
#include "csys/database/RecordExporter.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/KartdbListCtrl.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/geodetic/base/WStringArray.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/FileDialog.h"

// Exports either the whole database or the selected records to a file the user names.
// ExportRecords asks for the scope, checks the selection, asks for the path and only then writes;
// the support files the exporter collects are listed in a closing dialog. SelectedRecords turns
// the list's selection, groups included, into the flat array the exporter takes.
void CFileExportDialog::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, kFirstChoice, choice); }

BOOL CExportSupportFiles::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, kFiles);
  for (const CString& file : files_) ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(file.GetString()));
  return result;
}

namespace kartdb_editor {

namespace {


// The records of the list's selected items in order: a datum group gives its methods, a
// coordinate-system group its systems and then itself.
tValueDynamicArray SelectedRecords(const CKARTDBListCtrl& list) {
  tValueDynamicArray records;
  std::vector<DWORD> selected;
  list.GetSelectedItems(selected);
  for (DWORD index : selected) {
    CKARTDBRecord* record = list.GetRecord(static_cast<int>(index));
    if (auto* datums = dynamic_cast<CKARTDBDatumGroupRecord*>(record)) {
      // A datum group without methods adds nothing, while an empty coordinate-system group still
      // adds its own record.
      for (int i = 0; i < datums->members.GetCount(); ++i) records.Add(datums->members[i]->record);
    } else if (auto* zones = dynamic_cast<CKARTDBZoneGroupRecord*>(record)) {
      for (int i = 0; i < zones->zones.GetCount(); ++i) records.Add(zones->zones[i]->record);
      records.Add(zones->record);
    } else if (record && record->record) {
      // An item without a record fails both casts, as a dynamic_cast of null gives null, and is
      // skipped by this branch's test.
      records.Add(record->record);
    }
  }
  return records;
}

}  // namespace

// True only when the file was written; a cancelled dialog, an unusable selection and a failed
// export all give false.
bool ExportRecords(CKARTDBDoc2& document, const ExportViews& views, CWnd* owner) {
  if (!document.database || !views.left) return false;
  CFileExportDialog choose(owner);
  if (choose.DoModal() != IDOK) return false;
  const CKARTDBListCtrl* chosen = views.left;
  if (choose.choice == CFileExportDialog::kSelected) {
    // With exactly one item selected on the left, the right list's selection is exported instead,
    // and the count tested below is then that list's. With two or more, the left items are
    // exported whole.
    if ((views.leftContent == 2 || views.leftContent == 5) && views.left->GetSelectedCount() == 1 && views.right)
      chosen = views.right;
    if (views.leftContent == 1) return ShowText(kTextNoEllipsoidExport), false;
    if (chosen->GetSelectedCount() == 0) return ShowText(kTextNoneSelected), false;
  }
  CString filter;
  filter.LoadString(kTextExportFilter);
  // FALSE makes this a Save As dialog; it adds the extension CSW when none is typed and asks
  // itself before replacing a file.
  CFileDialog save(FALSE, u"CSW", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter.GetString(), owner);
  if (save.DoModal() != IDOK) return false;
  const CString path = save.GetPathName();
  tWStringArray supportFiles;
  RecordExporter exporter{tWString(path.GetString())};
  marvek::BeginWaitCursor();
  // Only the whole-database export uses the predefined and user-defined choices; the selected
  // records go out at the document's component format level.
  const bool written = choose.choice == CFileExportDialog::kSelected
                           ? exporter.ExportRecords(SelectedRecords(*chosen), supportFiles,
                                                    document.GetComponentFormatLevel(), false)
                           : exporter.ExportDatabase(*document.database, supportFiles, choose.IncludesPredefined(),
                                                     choose.IncludesUserDefined());
  marvek::EndWaitCursor();
  if (!written) return ShowText(kTextExportFailed, MB_ICONEXCLAMATION, path), false;
  std::vector<CString> files;
  for (uint32_t i = 0; i < supportFiles.GetCount(); ++i) files.emplace_back(supportFiles.GetAt(i)->GetString());
  if (!files.empty()) {
    CExportSupportFiles list(std::move(files), owner);
    list.DoModal();
  }
  return true;
}

}  // namespace kartdb_editor
