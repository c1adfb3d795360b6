/*
 * Lets the operator type or browse to a data root and applies it on OK. Browsing only fills the
 * path field; the data folder's name is added and the folder is made when OK is handled. A refusal
 * returns before the base class's OK, which keeps the dialog open and the application's data root
 * unchanged.
 */
#include "app/shell/folders/RootDataFolderDlg.h"

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/services/FSApp.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/dialogs/FileDialog.h"

namespace {
constexpr int kEmptyPathText = 5795;
constexpr unsigned kCreateFolderText = 5797;  // the folder %s does not exist; make it?
constexpr unsigned kCreateFailedText = 5798;  // the folder %s cannot be made
constexpr unsigned kTitleText = 5799;
constexpr const char16_t* kBrowseFileName = u"Select Folder";
constexpr const char16_t* kBrowseFilter = u" | ||";

// The resource text is itself the format string, so it must hold exactly one %s for the path.
CString FormatText(unsigned id, const CString& path) {
  CString text;
  text.Format(LoadResString(id).GetString(), path.GetString());
  return text;
}
}  // namespace

CString DataRootFromTypedPath(const CString& typed) {
  CString path = typed;
  if (path.Right(1) != u"/" && path.Right(1) != u"\\") path += u"/";
  const CString name = GetDataFolderName();
  const CString last = path.Left(path.GetLength() - 1);
  const int cut = last.GetLength() - name.GetLength();
  // The match must be a whole folder name. For "/jobs/Old Marvek Data" and "Marvek Data", `cut` is
  // 10 and the character before it is a blank, so the name is appended again. With `cut` 0 the
  // path is the name alone and there is no character before it to test.
  const bool named = cut >= 0 && last.Mid(cut).CompareNoCase(name) == 0 &&
                     (cut == 0 || last[cut - 1] == u'/' || last[cut - 1] == u'\\');
  if (!named) path += name + u"/";
  return path;
}

CRootDataFolderPath::CRootDataFolderPath() : CFSDialog(kTemplateId) {}

BOOL CRootDataFolderPath::OnInitDialog() {
  const CFSApp* app = GetFSApp();
  m_path = app ? app->GetDataRootFolder() : CString();
  // With no data root set yet, the field proposes the default one.
  if (m_path.IsEmpty()) m_path = GetDefaultDataRootFolder();
  const BOOL result = CFSDialog::OnInitDialog();
  SetTitle(LoadResString(kTitleText).GetString());
  SetDlgItemText(kPathId, m_path.GetString());
  return result;
}

BOOL CRootDataFolderPath::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kBrowseId) {
    Browse();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CRootDataFolderPath::Browse() {
  GetDlgItemText(kPathId, m_path);
  m_path.Trim();
  // A save dialog that lists folders only (no file has the blank extension of its filter); the
  // folder it was in when OK was pressed is the path. It opens in the typed folder when there is
  // one.
  CFileDialog dialog(FALSE, nullptr, kBrowseFileName, OFN_NOTESTFILECREATE, kBrowseFilter, this);
  // The dialog structure keeps only a pointer to this text, so the copy must live until DoModal
  // returns.
  const std::u16string start = m_path.GetString();
  if (!m_path.IsEmpty() && FolderExists(m_path)) dialog.m_ofn.lpstrInitialDir = start.c_str();
  if (dialog.DoModal() != IDOK) return;
  // The file name is dropped: "/jobs/card/Select Folder" leaves "/jobs/card/".
  m_path = GetFolderPart(dialog.GetPathName());
  SetDlgItemText(kPathId, m_path.GetString());
}

void CRootDataFolderPath::OnOK() {
  GetDlgItemText(kPathId, m_path);
  m_path.Trim();
  if (m_path.IsEmpty()) {
    ShowMessageById(kEmptyPathText, MB_OK);
    return;
  }
  const CString path = DataRootFromTypedPath(m_path);
  if (!FolderExists(path)) {
    if (ShowMessage(FormatText(kCreateFolderText, path).GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!CreateFolderTree(path)) {
      ShowMessage(FormatText(kCreateFailedText, path).GetString(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    // Set only after the folder was really made, so an existing folder leaves it false.
    m_createdNewFolder = true;
  }
  // Until here `m_path` holds the text as typed; from now on it is the full data root that callers
  // read.
  m_path = path;
  if (CFSApp* app = GetFSApp()) app->SetDataRootFolder(path);
  CFSDialog::OnOK();
}
