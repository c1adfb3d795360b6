#pragma once
// The road template's name dialogs: the name a template is saved under (with the choice to write
// its template file too), the name of a template file to export to, and the template file to
// import. Template files are "<name>.rtl" in the data root folder. A name is read through the
// toolkit's template-name exchange (trimmed, at most 16 characters, a valid name and file name)
// and must also fit the engine's 16 bytes in the program's code page.
//
// User-interface thread only.

#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"

// The names of the template files in the data root folder (the file names without ".rtl"), in
// the order the folder lists them.
CStringArray ListTemplateFileNames();
// True when the name's multibyte form in the program's code page fits the engine's 16 bytes.
bool TemplateNameFitsEngine(const CString& name);

class FSTemplateNameDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20770;
  FSTemplateNameDlg();
  void SetName(const CString& name) { m_name = name; }
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  CString m_name;
  int m_writeFile = 0;
  bool m_startTicked = false;  // the write-file box starts ticked whatever files there are
};

class FSExportTemplateNameDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20769;
  FSExportTemplateNameDlg();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  CString m_name;

 private:
  CBaseComboBox m_names;
};

class FSImportTemplateNameDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20782;
  FSImportTemplateNameDlg();
  BOOL OnInitDialog() override;
  bool SaveData() override;

  CString m_name;

 private:
  CBaseListBox m_files;
};
