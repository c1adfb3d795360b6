#pragma once
// The open and save dialogs of desktop programs, drawn by us over the folder listing: the folder
// shown, its sub-folders ("[name]", "[..]" for the parent) and the files of the chosen filter
// (extensions compared ignoring case), the file name and the filter list. A name typed or chosen
// that is a folder opens it; OK gives the folder and the name, with the default extension added
// to a name without one. OFN_FILEMUSTEXIST refuses a missing file, OFN_PATHMUSTEXIST a missing
// folder, OFN_OVERWRITEPROMPT asks before an existing file is chosen to be written.
//
// Filters as "Text Files|*.TXT|All Files|*.*||": description and patterns (";"-separated) in
// pairs.
//
// CFolderDialog picks a folder over the open dialog: a disabled edit in place of the file name
// shows the folder shown, under the caller's label; OK, with the caller's text, gives that folder.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
// Accepted for callers that ask it; this dialog never makes a file to try a name.
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;

inline namespace marvek_platform {

struct OPENFILENAME {
  DWORD Flags = 0;
  LPCWSTR lpstrInitialDir = nullptr;
  LPCWSTR lpstrTitle = nullptr;
  DWORD nFilterIndex = 1;  // 1-based
};

class CFileDialog : public CDialog {
 public:
  static constexpr int kFileNameLabel = 1090;
  static constexpr int kFolder = 1091;
  static constexpr int kEntries = 1120;
  static constexpr int kFileName = 1152;
  static constexpr int kFilters = 1136;

  CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension = nullptr, LPCWSTR fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr, CWnd* parent = nullptr);

  INT_PTR DoModal() override;
  CString GetPathName() const { return m_path; }
  CString GetFileName() const;
  // The folder shown (the initial folder, else the current one) and its entries as listed.
  CString GetFolderPath() const { return m_folder; }
  std::vector<CString> GetEntries() const;
  // For a dialog built on this one: a control hidden or given another text while it runs.
  void HideControl(int id);
  void SetControlText(int id, LPCWSTR text);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  OPENFILENAME m_ofn;

 protected:
  // Called once the dialog is filled, before it shows, and each time it shows another folder.
  virtual void OnInitDone() {}
  virtual void OnFolderChange() {}
  // Ends the dialog with OK and the path given.
  void Choose(const CString& path);

 private:
  struct Filter {
    CString description;
    std::vector<std::u16string> extensions;  // lower case, without the dot; "*" for every file
  };
  void Fill();
  const Filter& ChosenFilter() const;
  static bool Matches(const Filter& filter, std::u16string_view name);
  // Opens a folder named by the user ("..", "[name]", a path); false when it is none. A name
  // typed is taken out of the name box; a name typed before a folder was opened from the list
  // stays there.
  bool Enter(const CString& name, bool typed);

  BOOL m_open;
  CString m_defaultExtension;
  CString m_initialName;
  std::vector<Filter> m_filters;
  CString m_folder;
  CString m_path;
};

class CFolderDialog : public CFileDialog {
 public:
  static constexpr int kFolderShown = 1153;  // the disabled edit in place of the file name

  CFolderDialog(LPCWSTR title, LPCWSTR filter, LPCWSTR label, LPCWSTR okText, CWnd* parent = nullptr);
  // After OK, GetPathName() is the folder chosen.
  void OnOK() override;

 protected:
  void OnInitDone() override;
  void OnFolderChange() override;

 private:
  std::u16string m_title;
  CString m_label;
  CString m_okText;
};

}  // inline namespace marvek_platform
