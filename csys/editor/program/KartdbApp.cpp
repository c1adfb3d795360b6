// The editor program's command line and registration.

#include "csys/editor/program/KartdbApp.h"

#include "csys/database/AppManager.h"
#include "csys/editor/program/EditorRecordEditor.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/MainFrame.h"
#include "csys/editor/wizard/LoadGeodeticSystemSheet.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "platform/core/WideChar.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/core/settings/Registry.h"

void CKartdbCommandLineInfo::ParseParam(const CString& param, BOOL isFlag, BOOL isLast) {
  if (isFlag && param.CompareNoCase(u"SETUP") == 0) {
    setup = true;
  } else if (isFlag && param.GetLength() >= 5 && param.Left(5).CompareNoCase(u"DATA=") == 0) {
    dataDirectory = param.Mid(5);
  } else if (isFlag && param.CompareNoCase(u"UPGRADE") == 0) {
    upgrade = true;
  } else if (!isFlag && !m_strFileName.IsEmpty()) {
    error = "more than one file given: " + param.ToUtf8();
  } else {
    CCommandLineInfo::ParseParam(param, isFlag, isLast);
    return;
  }
  ParseLast(isLast);
}

bool CKartdbCommandLineInfo::IsKnownFlag(const CString& flag) const {
  return flag.CompareNoCase(u"SETUP") == 0 || flag.CompareNoCase(u"UPGRADE") == 0 ||
         (flag.GetLength() >= 5 && flag.Left(5).CompareNoCase(u"DATA=") == 0) || CCommandLineInfo::IsKnownFlag(flag);
}

namespace kartdb_editor {

namespace {


bool SetDefault(const std::u16string& subKey, const std::u16string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const LSTATUS status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace

KartdbCommandLine ParseKartdbCommandLine(const std::vector<std::string>& arguments) {
  CKartdbCommandLineInfo info;
  info.ParseCommandLine(arguments);
  KartdbCommandLine command;
  command.file = info.m_strFileName;
  command.setup = info.setup;
  command.upgrade = info.upgrade;
  command.automation = info.m_bRunAutomated || info.m_bRunEmbedded;
  command.dataDirectory = info.dataDirectory;
  command.error = info.error;
  return command;
}

bool RegisterEditorClass(const CString& programPath) {
  const std::u16string path = programPath.GetString();
  const std::u16string icon = path + u",0";
  const std::u16string clsid = kEditorClsid;
  const std::u16string classKey = u"CLSID\\" + clsid;
  const std::pair<std::u16string, std::u16string> rows[] = {
      {u"Corvane.KARTDB.1", u"Kartdb Manager"},
      {u"Corvane.KARTDB.1\\CLSID", clsid},
      {u"Corvane.KARTDB.1\\DefaultIcon", icon},
      {u"Corvane.KARTDBEditor\\CurVer", u"Corvane.KARTDBEditor.2"},
      {u"Corvane.KARTDBEditor", u"Kartdb Manager"},
      {u"Corvane.KARTDBEditor.2\\CLSID", clsid},
      {u"Corvane.KARTDBEditor.2\\DefaultIcon", icon},
      {classKey + u"\\InprocHandler32", u"ole32.dll"},
      {classKey + u"\\LocalServer32", path},
      {classKey + u"\\ProgID", u"Corvane.KARTDBEditor.2"},
      {classKey + u"\\DefaultIcon", icon},
      {classKey + u"\\Version", u"2.0"},
      {classKey + u"\\VersionIndependentProgID", u"Corvane.KARTDBEditor"},
  };
  bool written = true;
  for (const auto& [key, value] : rows) written = SetDefault(key, value) && written;
  return written;
}

int ProcessCommandLine(const KartdbCommandLine& command, CKARTDBDoc2& document) {
  if (!command.dataDirectory.IsEmpty()) {
    const std::string folder = marvek::Utf16ToUtf8(command.dataDirectory.GetString());
    if (!marvek::FileExists(folder) && !marvek::FolderExists(folder)) return ShowText(kTextNoDirectory), 2;
    if (!marvek::FolderExists(folder)) return ShowText(kTextNotADirectory), 20;
    GetAppManager().SetResourceDirectory(command.dataDirectory);
  }
  // An installer tells a run that failed from one that did by the exit code.
  if (command.setup) {
    if (command.file.IsEmpty()) return kExitNoFile;
    return document.NewDatabase() && document.OnSaveDocument(command.file) ? 0 : kExitDatabaseFailed;
  }
  if (command.upgrade) {
    document.upgradeRun = true;
    if (command.file.IsEmpty()) return kExitNoFile;
    if (!document.OnOpenDocument(command.file)) return kExitDatabaseFailed;
    if (!document.UpgradeDatabase(true)) return kExitUpgradeFailed;
    return document.OnSaveDocument(command.file) ? 0 : kExitDatabaseFailed;
  }
  return -1;
}

}  // namespace kartdb_editor

// What a user's start holds: the document, the record editors and wizard it installs, and the
// frame (made last, destroyed first).
struct CKARTDBApp::Parts {
  CKARTDBDoc2 document;
  std::unique_ptr<CEditorRecordEditor> editors;
  RecordEditor* editorsBefore = nullptr;
  CEditorSelectionWizard wizard;
  SelectionWizard* wizardBefore = nullptr;
  bool installed = false;
  std::unique_ptr<CMainFrame> frame;
};

CKARTDBApp::CKARTDBApp(const KartdbCommandLine& command) : command_(command), parts_(std::make_unique<Parts>()) {}

CKARTDBApp::~CKARTDBApp() { parts_->frame.reset(); }

BOOL CKARTDBApp::InitInstance() {
  SetRegistryKey(u"Corvane", u"KARTDB");
  // An interactive start makes the editor's class and file type known to other programs.
  kartdb_editor::RegisterEditorClass(CString(marvek::Utf8ToUtf16(marvek::ProgramPath().string()).c_str()));
  CKARTDBDoc2& document = parts_->document;
  document.openMode = 1;
  // A user's start shows the records of every CSIB version.
  document.csibVersion = 10.3;
  parts_->editors = std::make_unique<CEditorRecordEditor>(&document);
  parts_->editorsBefore = SetRecordEditor(parts_->editors.get());
  parts_->wizardBefore = SetSelectionWizard(&parts_->wizard);
  parts_->installed = true;
  const int code = kartdb_editor::ProcessCommandLine(command_, document);
  if (code >= 0) {
    m_exitCode = code;
    return FALSE;
  }
  const CString path = command_.file.IsEmpty() ? CKARTDBDoc::GetSystemDatabasePath() : command_.file;
  // A file that cannot be read leaves a new, untitled database (an empty one when that file was
  // the system database itself), as opening one from the window does; the document has said why.
  // An old one offers its upgrade.
  document.interactive = 1;
  const bool opened = document.OnOpenDocument(path);
  if (!opened && !command_.file.IsEmpty()) document.NewDatabase();
  document.SetPathName(opened ? path : CString());
  document.SetModifiedFlag(false);
  parts_->frame = std::make_unique<CMainFrame>(document);
  // A file named on the command line goes first among the recent ones.
  if (opened && !command_.file.IsEmpty()) parts_->frame->DocTemplate().AddToRecentFileList(path);
  if (!parts_->frame->CreateFrame()) return FALSE;
  parts_->frame->RestoreLayout();
  m_pMainWnd = parts_->frame.get();
  return TRUE;
}

BOOL CKARTDBApp::OnIdle(LONG count) {
  // The title follows the database's state whenever the queue is empty.
  if (parts_->frame && parts_->frame->m_hWnd) parts_->frame->OnUpdateFrameTitle();
  return CWinApp::OnIdle(count);
}

int CKARTDBApp::ExitInstance() {
  parts_->frame.reset();
  m_pMainWnd = nullptr;
  if (parts_->installed) {
    SetSelectionWizard(parts_->wizardBefore);
    SetRecordEditor(parts_->editorsBefore);
    parts_->installed = false;
  }
  return m_exitCode;
}
