#pragma once
// The choice of the site's geoid file: the ".ggf" files of the site folder first, else those of
// the GeoData folder, offered in CSelectGeoidFileDlg; the chosen file's name goes to the site's
// "GeoidFileName" and its folder becomes the geoid folder (engine/GeoidFolder.h). The geoid model
// of the chosen file is read from its header (CCorvaneGridFile); a file cut out of a larger model
// names it after "Subgrid of".
//
// User-interface thread only.

#include "app/coordsys/jobfiles/CalibrationJobFiles.h"
#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/Collections.h"

// Texts and layout of the geoid file choice.
enum : unsigned {
  IDS_SELECT_GEOID_FILE_IN_FOLDER = 7157,
  IDS_GEOID_FILE_CAPTION = 7293,
  IDS_NO_GEOID_FILE = 7292,
};

// The site's geoid file and its model name. Unless `choiceMade`, ChooseGeoidFile must succeed
// first. False without a geoid file for the site; a file that cannot be read still counts, with
// an empty model name.
bool GetGeoidModel(CString& fileName, CString& modelName, bool choiceMade);
// Lists the site folder's geoid files: several are offered, one is taken without asking; with
// none, the GeoData folder's are offered. True when a file was chosen and stored.
bool ChooseGeoidFile();
// Offers the geoid folder's files with a "none" entry; true when a file was chosen and stored.
// `cancelled` is set by Cancel and by the "none" entry.
bool SelectGeoidFileInFolder(bool& cancelled);

// The list of geoid files to choose from: list box 2780 under the prompt 1007.
class CSelectGeoidFileDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14415;
  // `selection`: the file name to preselect (empty: the site's "GeoidFileName").
  CSelectGeoidFileDlg(CWnd* parent, bool allowNone, const CString& selection);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  CStringArray m_files;  // full paths; empty: the geoid folder's files
  CString m_selection;   // after OK: the chosen file's name, empty for "none"
  CString m_prompt;
  bool m_allowNone;
  CBaseListBox m_list;
};

// The geoid file choice of the job-file import through the dialog (without a "none" entry);
// the program installs it with SetGeoidFileChooser.
class GeoidFileDialogChooser : public GeoidFileChooser {
 public:
  bool ChooseGeoidFile(const CStringArray& files, const CString& prompt, CString& chosen) override;
};
GeoidFileDialogChooser& TheGeoidFileDialogChooser();
