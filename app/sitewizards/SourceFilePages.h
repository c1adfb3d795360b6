#pragma once
// The option pages that collect the source files of a new design or a new site. Each row of a
// page is a check box, a browse button and a static text beside it that shows the chosen file's
// name; the check box enables its button and text, at initialisation and on every click. A
// browse button opens the file browser in the installation's "LastImportFolder"; after OK the
// full path becomes the row's file, the folder becomes the new "LastImportFolder" and the name is
// shown. Leaving the page with a checked box that has no file is refused (text 6415); OK empties
// the file of every unchecked box.

#include <vector>

#include "app/ui/controls/ScrollingStatic.h"
#include "app/ui/dialogs/FSDialog.h"

// Texts of the source-file pages.
enum : int {
  IDS_SURFACE_FILE_FILTER = 104,
  IDS_CALIBRATION_FILE_FILTER = 103,
  IDS_POINT_FILE_FILTER = 102,
  IDS_CHECKED_FILE_MISSING = 6415,
};

// The drawing filter is a fixed text of the format, not a translation.
inline constexpr char16_t kDrawingFileFilter[] = u"AutoCad File (*.dxf;*.dwg)|*.dxf;*.dwg||";

class CFSSourceFilesPage : public CFSDialog {
 public:
  struct Row {
    int checkId;
    int browseId;
    int nameId;
    const char16_t* defaultExtension;
    int filterText;  // 0: the drawing filter
    CString* file;
  };

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Refuses with text 6415 while a checked box has no file.
  bool SaveData() override;
  // Empties the file of every unchecked box, then the toolkit's OK.
  void OnOK() override;

  // Opens the browser for the row; true when a file was chosen (and taken).
  virtual bool BrowseRow(const Row& row);
  // The row's file becomes `path`: shown beside its button.
  void SetRowFile(const Row& row, const CString& path);
  // The enabled state of every button and name text from the check boxes.
  void UpdateEnabledStates();
  bool IsChecked(int checkId) const;
  const std::vector<Row>& Rows() const { return m_rows; }

 protected:
  CFSSourceFilesPage(UINT templateId, CWnd* parent);
  void AddRow(const Row& row) { m_rows.push_back(row); }
  // Called after a row's file was chosen through its button.
  virtual void OnRowFileChosen(const Row& row) { (void)row; }
  void EmptyUncheckedFiles();

 private:
  std::vector<Row> m_rows;
  CScrollingStatic m_names[3];
};

// Stores the folder of the last import ("LastImportFolder" of AllSites.ini "General").
bool SetLastImportFolder(const CString& folder);
