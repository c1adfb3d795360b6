#pragma once
// CFSFileDialog: the program's own full-screen file browser for picking an existing file. The
// user chooses a drive, walks folders (folders listed before files), filters by file type,
// switches between a list and a details view, creates a folder and names it in place, or types a
// name. CFSOpenFileDlg is the same dialog under the name that file-opening callers build.
//
// Drives: "C:" is the file-system root "/", "D:", "E:" and on are the memory cards in the order
// ListRemovableDrives gives them; a drive's root is "/" or the card's mount point, and the drive
// of a folder is the one whose root is its longest leading part. Going up stops at a drive's root.
// The current folder keeps the native "/" form and always ends in "/".

#include <memory>
#include <vector>

#include "app/ui/controls/BaseControls.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/controls/ListControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/Collections.h"

class CFSFileDialog : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20719;
  static constexpr UINT kMsgRefreshListing = 0xA718;
  // Control ids of the layout.
  enum : UINT {
    kListViewButton = 15001,
    kDetailsViewButton = 15002,
    kNameEdit = 15003,
    kFileList = 15004,
    kUpButton = 15005,
    kNewFolderButton = 15006,
    kSmallIcon = 15007,
    kFolderLabel = 15008,
    kTypeCombo = 15009,
    kDriveCombo = 15010,
  };
  // Option flag: the file must exist.
  static constexpr DWORD kFileMustExist = 0x1004;

  // `filter`: pairs of a description and its patterns, each followed by '|', several patterns
  // separated by ';' ("Drawings|*.dxf;*.dwg|"); empty: every file (text 15013).
  CFSFileDialog(const CString& defaultExtension, const CString& filter, CWnd* parent = nullptr);
  ~CFSFileDialog() override;

  CString GetFileName() const { return m_fileName; }
  CString GetPathName() const { return m_currentFolder + m_fileName; }
  CString GetCurrentFolder() const { return m_currentFolder; }
  CString GetCurrentDrive() const { return m_currentDrive; }
  bool IsDetailsView() const { return m_detailsView; }
  bool IsNamingFolder() const { return m_namingFolder; }

  // The last view choice and the folder of the last pick of a dialog given no initial folder;
  // both last for the run.
  static bool& DetailsViewSetting();
  static CString& LastFolder();

  CString m_initialFolder;  // set by the caller before DoModal
  CString m_title;
  CString m_defaultExtension;
  DWORD m_flags = kFileMustExist;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  void OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

 private:
  struct Entry {
    CString name;
    bool isFolder = false;
  };
  struct Drive {
    CString letter;  // "C:"
    CString root;    // "/" or a card's mount point, ending in "/"
    CString label;
    bool card = false;
  };

  void Refresh();
  void FillList();
  void ClearList();
  int AddListItem(const CString& name, bool isFolder, const CString& size, const CString& type, const CString& date);
  void FillTypeCombo();
  // False when no drive is ready.
  bool FillDriveCombo();
  void LoadDrives();
  int DriveIndexOf(const CString& folder) const;
  bool IsCurrentDriveReady() const;
  void ShowDriveNotReady(const CString& letter);
  void ChangeDrive();
  bool SwitchToDrive(const CString& letter);
  void UpOneFolder();
  void OpenFolder(const CString& folder);
  void NewFolder();
  BOOL EndNaming(const NMLVDISPINFO& info);
  bool Validate() override;
  Entry* EntryAt(int item);
  void SetView(bool details);
  void ApplyViewStyle();
  CString NameEditText();
  void SetNameEditText(const CString& text);
  void ShowOkKey(bool show);

  CString m_fileName;
  CString m_filter;
  CString m_currentFolder;
  CString m_currentDrive = u"C:";
  int m_currentDriveIndex = 0;
  bool m_detailsView = false;
  bool m_namingFolder = false;
  int m_namingItem = -1;
  CString m_oldName;
  CStringArray m_patterns;
  int m_currentType = 0;
  std::vector<Drive> m_drives;
  std::vector<std::unique_ptr<Entry>> m_entries;

  CCustomIconButton m_upButton, m_newFolderButton, m_listButton, m_detailsButton;
  CBaseStatic m_smallIcon;
  CBaseStatic m_folderLabel;
  CEasyListCtrl m_list;
  CBaseComboBox m_typeCombo;
  CBaseComboBox m_driveCombo;
  CFSAlphaEdit m_nameEdit;
};

class CFSOpenFileDlg : public CFSFileDialog {
 public:
  using CFSFileDialog::CFSFileDialog;
};
