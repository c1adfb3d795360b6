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

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

inline namespace marvek_platform {

struct OPENFILENAME {
  DWORD Flags = 0;
  LPCWSTR lpstrInitialDir = nullptr;
  LPCWSTR lpstrTitle = nullptr;
  DWORD nFilterIndex = 1;  // 1-based
};

class CFileDialog : public CDialog {
 public:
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
  CString GetFolder() const { return m_folder; }
  std::vector<CString> GetEntries() const;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  OPENFILENAME m_ofn;

 private:
  struct Filter {
    CString description;
    std::vector<std::u16string> extensions;  // lower case, without the dot; "*" for every file
  };
  void Fill();
  const Filter& ChosenFilter() const;
  static bool Matches(const Filter& filter, std::u16string_view name);
  // Opens a folder named by the user ("..", "[name]", a path); false when it is none.
  bool Enter(const CString& name);

  BOOL m_open;
  CString m_defaultExtension;
  CString m_initialName;
  std::vector<Filter> m_filters;
  CString m_folder;
  CString m_path;
};

}  // inline namespace marvek_platform
