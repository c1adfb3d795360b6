#pragma once
// CRootDataFolderPath: the operator chooses the data root folder. The chosen path always ends in a
// folder named as the data folder (text 5678); a folder that does not exist is made, with its
// missing parents, once the operator agrees. OK sets the application's data root. Browse (1302)
// chooses the folder in the platform's save dialog, which lists folders only.

#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/CString.h"

class CRootDataFolderPath : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20587;
  static constexpr int kPathId = 2486;
  static constexpr int kBrowseId = 1302;

  CRootDataFolderPath();
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void Browse();

  // The path as typed or browsed to, then as it was set.
  CString m_path;
  // The dialog made the folder.
  bool m_createdNewFolder = false;
};

// The path the dialog makes of a typed one: a separator at its end, then the data folder's name
// unless the path ends with it (compared ignoring case).
CString DataRootFromTypedPath(const CString& typed);
