#pragma once
// A single-document template: the program's one document, which New, Open, a recent file or a
// dropped file replace (after the question whether to save the old one), Save (Save As without a
// name), and the strings that describe the document's type.
//
// The document is the program's own class; the template reaches it through CTemplateDocument.

#include "platform/core/CString.h"
#include "platform/ui/WinDef.h"

inline namespace marvek_platform {
class CCmdUI;
class CRecentFileList;
}  // inline namespace marvek_platform

// The framework's file commands.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;

inline namespace marvek_platform {

// What the template needs of a program's document.
class CTemplateDocument {
 public:
  virtual ~CTemplateDocument() = default;
  // A new (empty) document; false when none could be made.
  virtual bool OnNewDocument() = 0;
  // Reads the file; false when it cannot (the document has told the user why).
  virtual bool OnOpenDocument(const CString& path) = 0;
  // Writes the file; false when it cannot (the document has told the user why).
  virtual bool OnSaveDocument(const CString& path) = 0;
  // Modified since opened or saved, and able to be saved.
  virtual bool IsModified() const = 0;
  virtual void SetModifiedFlag(bool modified) = 0;
  virtual CString GetPathName() const = 0;
  virtual void SetPathName(const CString& path) = 0;
  // The question before a modified document is replaced or closed: IDYES, IDNO or IDCANCEL.
  virtual int AskToSave() = 0;
  // The document was replaced: its views and the frame's title show it.
  virtual void OnDocumentShown() = 0;
};

class CSingleDocTemplate {
 public:
  // The fields of the template's string (text `resourceId`, "\n" between them).
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

  CSingleDocTemplate(UINT resourceId, CTemplateDocument& document);
  // The template's string given as it stands.
  CSingleDocTemplate(const CString& strings, CTemplateDocument& document);

  BOOL GetDocString(CString& out, DocStringIndex index) const;
  // The recent files to keep (written to their profile at each change); may be null.
  void SetRecentFileList(CRecentFileList* list) { m_recent = list; }
  CRecentFileList* GetRecentFileList() const { return m_recent; }
  // The window the dialogs belong to.
  void SetOwner(HWND owner) { m_owner = owner; }
  // The description of an "all files" filter (*.*) after the template's own; none when empty.
  void SetAllFilesText(const CString& text) { m_allFilesText = text; }

  // The question for a modified document; Yes saves it. False when the user cancelled or the
  // save failed.
  bool SaveModified();
  // Replaces the document by the file (an empty path: a new document) after SaveModified.
  // A file that cannot be read leaves the previous file open again (or a new document when
  // there was none); false then, or when the user cancelled.
  bool OpenDocumentFile(const CString& path);
  // The open or save dialog with the template's filter and extension; false when cancelled.
  bool DoPromptFileName(CString& path, bool open);
  // Saves to the document's file, or to one chosen in the save dialog when it has none (or
  // `replace`); the file goes first among the recent ones.
  bool DoSave(bool replace = false);

  // The file goes first among the recent files (one the program opened by itself, at its start).
  void AddToRecentFileList(const CString& path) { Remember(path); }

  // New, Open, Save, Save As and the recent files; false for other commands.
  bool OnCommand(UINT id);
  // Their states (a recent file's item enabled while it exists in the list); false for others.
  bool OnUpdateCommand(CCmdUI* state);

 private:
  // The document replaced by the file without asking (see OpenDocumentFile).
  bool Replace(const CString& path);
  void Remember(const CString& path);

  CTemplateDocument& m_document;
  CString m_strings;
  CRecentFileList* m_recent = nullptr;
  HWND m_owner = nullptr;
  CString m_allFilesText;
};

}  // inline namespace marvek_platform
