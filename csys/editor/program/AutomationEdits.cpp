// The editor document's automation edits: a file handed over by another program (the selection
// server) is opened in the editor's window, with or without the caller's mutex held until the
// window closes.

#include "csys/editor/program/KartdbDoc2.h"

#include "csys/editor/sheets/EditorTexts.h"
#include "platform/core/WinErrors.h"

HRESULT CKARTDBDoc2::BeginEditSession(const CString& file) {
  csibVersion = 10.3;
  callerName.Empty();
  if (interactive == 0) SetPathName(CString());
  interactive = 1;
  SetModifiedFlag(false);
  if (!editHost || (!editHost->HasMainWindow() && !editHost->CreateMainWindow())) {
    automationEditMode = 0;
    return E_FAIL;
  }
  editHost->ShowMainWindow();
  if (!editHost->OpenForEdit(file)) {
    automationEditMode = 0;
    return file.IsEmpty() ? kCannotMakeNew : kCannotOpenFile;
  }
  editHost->OnMainWindowShown();
  return S_OK;
}

HRESULT CKARTDBDoc2::EditFile(const CString& file) {
  if (automationEditMode != 0) return STG_E_INUSE;
  automationEditMode = 1;
  const HRESULT hr = BeginEditSession(file);
  if (FAILED(hr)) return hr;
  // Held until the window is closed, so that the document outlives its caller's reference.
  if (automationObject) automationObject->AddRef();
  return S_OK;
}

HRESULT CKARTDBDoc2::EditFileAndWait(const CString& file, const CString& mutexName, const CString& returnName) {
  if (automationEditMode != 0) return STG_E_INUSE;
  HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, mutexName.GetString());
  if (!mutex) return static_cast<HRESULT>(GetLastError() | 0x10000000u);
  const DWORD wait = WaitForSingleObject(mutex, 0);
  if (wait != WAIT_OBJECT_0) {
    // An owner that ended without letting it go hands it over: given back, the edit refused.
    if (wait == WAIT_ABANDONED_0) ReleaseMutex(mutex);
    CloseHandle(mutex);
    return static_cast<HRESULT>(wait);
  }
  SetEditMutex(mutex);
  automationEditMode = 2;
  const HRESULT hr = BeginEditSession(file);
  if (FAILED(hr)) {
    ReleaseEditMutex();
    return hr;
  }
  callerName = returnName;
  return S_OK;
}

bool CKARTDBDoc2::CanCloseFrame() {
  const int32_t mode = automationEditMode;
  if (mode != 0) {
    if (editHost && !editHost->SaveModified()) return false;
    if (editHost) editHost->HideMainWindow();
    if (mode == 2) callerName.Empty();
  }
  ReleaseEditMutex();
  automationEditMode = 0;
  // The last thing: the reference may be the document's last.
  if (mode == 1 && automationObject) automationObject->Release();
  return mode == 0;
}

CString CKARTDBDoc2::GetExitText() const {
  if (automationEditMode == 2) return kartdb_editor::TextWithArgument(kTextExitAndReturn, callerName);
  CString text;
  text.LoadString(kTextExit);
  return text;
}
