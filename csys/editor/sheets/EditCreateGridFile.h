#pragma once
// "Import ASCII File" (dialog 2258): the text file a grid is made from, the grid's name (8
// characters at most, letters, digits and "_") and, when asked for, its description (32 at most;
// "Default" otherwise). OK checks, first failure wins: the file exists (170), the name (360),
// the description (365). The grid itself is made by the caller.

#include "csys/editor/sheets/NameEdits.h"
#include "platform/ui/dialogs/Dialog.h"

class CEditCreateGridFile : public CDialog {
 public:
  static constexpr UINT kLayout = 2258;
  static constexpr int kInputFile = 1039;
  static constexpr int kBrowse = 1043;
  static constexpr int kGridName = 1040;
  static constexpr int kDescription = 1041;
  static constexpr int kDescriptionLabel = 1047;
  static constexpr unsigned kTextFileMissing = 170;
  static constexpr unsigned kTextBrowseFilter = 354;
  static constexpr unsigned kTextGridName = 360;
  static constexpr unsigned kTextDescription = 365;

  explicit CEditCreateGridFile(bool withDescription, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  CString inputFile;
  CString gridName;
  CString description;
  bool withDescription;

 private:
  void Browse();

  CNameEdit nameEdit_;
  CNameEdit descriptionEdit_;
};
