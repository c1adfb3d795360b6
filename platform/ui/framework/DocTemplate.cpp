// The single-document template.

#include "platform/ui/framework/DocTemplate.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/framework/RecentFileList.h"

// Carries the file commands to the one document and keeps its path, its modified flag and the
// recent files in step. OnCommand picks the operation; anything that would drop the current
// document passes SaveModified first, and then Replace loads the new one. DoSave writes, and
// SaveModified calls it when the user answers Yes. The current path lives in the document alone,
// so an empty GetPathName is what marks a document as never saved.
inline namespace marvek_platform {

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, CTemplateDocument& document) : m_document(document) {
  m_strings.LoadString(resourceId);
}

CSingleDocTemplate::CSingleDocTemplate(const CString& strings, CTemplateDocument& document)
    : m_document(document), m_strings(strings) {}

// Walks over `index` line breaks, then takes the text up to the next one or the end. With
// "A\nB\nC" and index 1, start moves from 0 to 2, the next break is at 3, and "B" comes out. A
// field that is present but empty gives FALSE too, like one that is missing.
BOOL CSingleDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
  out.Empty();
  int start = 0;
  for (int field = 0; field < index; ++field) {
    const int newline = m_strings.Find(u'\n', start);
    if (newline < 0) return FALSE;
    start = newline + 1;
  }
  const int end = m_strings.Find(u'\n', start);
  out = end < 0 ? m_strings.Mid(start) : m_strings.Mid(start, end - start);
  return !out.IsEmpty();
}

bool CSingleDocTemplate::SaveModified() {
  if (!m_document.IsModified()) return true;
  switch (m_document.AskToSave()) {
    case IDCANCEL: return false;
    case IDYES: return DoSave();
    // The No answer lands here: nothing is written, and the flag stays set until Replace clears
    // it.
    default: return true;
  }
}

bool CSingleDocTemplate::OpenDocumentFile(const CString& path) { return SaveModified() && Replace(path); }

// The old path is read before anything is loaded, as it is the way back: a failed open reads that
// file again from disk, so edits the user declined to save are gone then too.
bool CSingleDocTemplate::Replace(const CString& path) {
  const CString previous = m_document.GetPathName();
  const bool opened = path.IsEmpty() ? m_document.OnNewDocument() : m_document.OnOpenDocument(path);
  if (opened) {
    m_document.SetPathName(path);
    if (!path.IsEmpty()) Remember(path);
  } else if (previous.IsEmpty() || !m_document.OnOpenDocument(previous)) {
    // Nothing of the old document is left to show: an empty one instead.
    m_document.OnNewDocument();
    m_document.SetPathName(CString());
  }
  // Whichever branch ran, the document now matches a file or is empty; the flag is cleared before
  // the views and title are refreshed.
  m_document.SetModifiedFlag(false);
  m_document.OnDocumentShown();
  return opened;
}

bool CSingleDocTemplate::DoPromptFileName(CString& path, bool open) {
  CString filterName, extension, filter;
  if (GetDocString(filterName, CSingleDocTemplate::filterName) && GetDocString(extension, filterExt))
    filter = filterName + u"|*" + extension + u"|";
  if (!m_allFilesText.IsEmpty()) filter += m_allFilesText + u"|*.*|";
  // The list ends with a second bar. For "Sites", ".csd" and an all-files text "All", the filter
  // is "Sites|*.csd|All|*.*||".
  if (!filter.IsEmpty()) filter += u"|";
  const CString defaultExtension = extension.IsEmpty() ? CString() : extension.Mid(1);
  const DWORD flags = OFN_HIDEREADONLY | (open ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
  // The dialog gets pointers into local strings and into `path`, so these must stay unchanged
  // until DoModal returns; `path` is assigned only after OK.
  CFileDialog dialog(open ? TRUE : FALSE, defaultExtension.IsEmpty() ? nullptr : defaultExtension.GetString(),
                     path.IsEmpty() ? nullptr : path.GetString(), flags, filter.IsEmpty() ? nullptr : filter.GetString(),
                     CWnd::FromHandle(m_owner));
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  return true;
}

bool CSingleDocTemplate::DoSave(bool replace) {
  CString path = m_document.GetPathName();
  if ((replace || path.IsEmpty()) && !DoPromptFileName(path, false)) return false;
  // The name and flag change only after the write succeeded, so a failed Save As leaves the
  // document under its old name and still modified.
  if (!m_document.OnSaveDocument(path)) return false;
  m_document.SetPathName(path);
  m_document.SetModifiedFlag(false);
  Remember(path);
  return true;
}

// True means the command belongs here, not that it succeeded: a cancelled dialog or a failed save
// also counts as handled.
bool CSingleDocTemplate::OnCommand(UINT id) {
  if (id == ID_FILE_NEW) {
    OpenDocumentFile(CString());
  } else if (id == ID_FILE_OPEN) {
    CString path;
    if (DoPromptFileName(path, true)) OpenDocumentFile(path);
  } else if (id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS) {
    DoSave(id == ID_FILE_SAVE_AS);
  } else if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST && m_recent) {
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    // An index past the list's end gives an empty string, which must be caught below, as Replace
    // would take it for a new document.
    const CString path = (*m_recent)[index];
    // A recent file that cannot be opened leaves the list.
    if (!path.IsEmpty() && SaveModified() && !Replace(path)) {
      m_recent->Remove(index);
      m_recent->WriteList();
    }
  } else {
    return false;
  }
  return true;
}

bool CSingleDocTemplate::OnUpdateCommand(CCmdUI* state) {
  const UINT id = state->m_nID;
  if (id == ID_FILE_NEW || id == ID_FILE_OPEN || id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS) {
    state->Enable(TRUE);
    return true;
  }
  if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
    // Command 57618 is index 2, so its item is enabled once the list has three entries. Without a
    // list the item is answered as disabled.
    state->Enable(m_recent && !(*m_recent)[static_cast<int>(id - ID_FILE_MRU_FILE1)].IsEmpty());
    return true;
  }
  return false;
}

void CSingleDocTemplate::Remember(const CString& path) {
  if (!m_recent) return;
  m_recent->Add(path);
  m_recent->WriteList();
}

}  // inline namespace marvek_platform
