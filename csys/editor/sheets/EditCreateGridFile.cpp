// "Import ASCII File": the inputs of a grid made from a text file.

#include "csys/editor/sheets/EditCreateGridFile.h"

#include "csys/editor/sheets/EditorTexts.h"

#include "platform/core/WideChar.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/FileDialog.h"

CEditCreateGridFile::CEditCreateGridFile(bool withDescription_, CWnd* parent)
    : CDialog(kLayout, parent), withDescription(withDescription_) {
  m_nIDHelp = kLayout;
  descriptionEdit_.restrict = 0;
}

BOOL CEditCreateGridFile::OnInitDialog() {
  nameEdit_.SubclassDlgItem(kGridName, this);
  descriptionEdit_.SubclassDlgItem(kDescription, this);
  if (!withDescription) {
    // Has to precede the base call, whose UpdateData(FALSE) writes the members into the controls.
    // Set later, the default would not reach the hidden field, and the next save would read the
    // field's old text over it.
    description = u"Default";
    for (int id : {kDescription, kDescriptionLabel})
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  }
  return CDialog::OnInitDialog();
}

// Moves text without checking it; the limits are tested in OnOK, so Browse can save a dialog that
// is only half filled in.
void CEditCreateGridFile::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kInputFile, inputFile);
  DDX_Text(dx, kGridName, gridName);
  DDX_Text(dx, kDescription, description);
}

BOOL CEditCreateGridFile::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kBrowse && HIWORD(wParam) == BN_CLICKED) {
    Browse();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CEditCreateGridFile::Browse() {
  // Saved first because UpdateData(FALSE) below rewrites all three fields and would drop a name or
  // description typed since the last exchange.
  if (!UpdateData(TRUE)) return;
  CString filter;
  filter.LoadString(kTextBrowseFilter);
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                     filter.GetString(), this);
  if (dialog.DoModal() != IDOK) return;
  inputFile = dialog.GetPathName();
  UpdateData(FALSE);
}

void CEditCreateGridFile::OnOK() {
  if (!UpdateData(TRUE)) return;
  auto refuse = [this](unsigned textId, int control) { kartdb_editor::RefuseField(*this, textId, control); };
  if (inputFile.IsEmpty() || !marvek::FileExists(marvek::Utf16ToUtf8(inputFile.GetString())))
    return refuse(kTextFileMissing, kInputFile);
  // Eight characters pass and nine are refused.
  if (gridName.IsEmpty() || gridName.GetLength() > 8) return refuse(kTextGridName, kGridName);
  // An empty description passes, unlike an empty name.
  if (description.GetLength() > 32) return refuse(kTextDescription, kDescription);
  // The fields were saved at the top, so the dialog ends directly without a second exchange.
  EndDialog(IDOK);
}
