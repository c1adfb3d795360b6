/*
 * Settles which geoid file the site uses by setting two things that belong together: the bare file
 * name in the site settings and the program-wide geoid folder. GetGeoidModel joins the two again
 * to open the file, so changing one without the other points it at a different file. The dialog
 * only lists and returns a name; its callers decide what is stored.
 */
#include "app/coordsys/dialogs/GeoidFileSelection.h"

#include <filesystem>

#include "app/coordsys/database/CorvaneGridFile.h"
#include "app/coordsys/database/GeoDataFolders.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr int kPromptText = 1007;
constexpr int kFileList = 2780;
constexpr char16_t kSubgridPrefix[] = u"Subgrid of";
// Length of the prefix above without its terminator: 7 + 1 + 2 = 10 characters. Both change
// together, since GetGeoidModel cuts by this count.
constexpr int kSubgridPrefixLength = 10;

// The full paths of the geoid files of a folder, in name order.
CStringArray GeoidFilesIn(const CString& folder) {
  CStringArray files;
  const std::filesystem::path base = marvek::NativePath(folder.view());
  for (const marvek::FolderEntry& entry : marvek::ListFolder(base, "*.ggf", marvek::kListFiles))
    files.Add(marvek::PathToCString(base / entry.name));
  return files;
}

CString WithSeparator(const CString& folder) {
  // An empty folder stays empty, as a lone "/" would turn the joined name into a path from the
  // root.
  if (folder.IsEmpty() || folder.Right(1) == u"/" || folder.Right(1) == u"\\") return folder;
  return folder + u"/";
}

void StoreGeoidFileName(const CString& name) { SetSiteSetting(gSite.Calibration.GeoidFileName, name); }

}  // namespace

bool GetGeoidModel(CString& fileName, CString& modelName, bool choiceMade) {
  if (!choiceMade && !ChooseGeoidFile()) return false;
  fileName = gSite.Calibration.GeoidFileName;
  if (fileName.IsEmpty()) return false;
  CString name;
  CCorvaneGridFile file;
  if (!file.Open(WithSeparator(GetGeoidFolder()) + fileName) || !file.ReadName(name)) name.Empty();
  // Has to come before Trim, which could not reach blanks standing in front of the padding.
  name = CString(name.GetString());  // up to the zero padding
  name.Trim();
  if (name.Find(kSubgridPrefix) >= 0) {
    name = name.Mid(kSubgridPrefixLength);
    name.Trim();
  }
  modelName = name;
  return true;
}

bool ChooseGeoidFile() {
  const CString siteFolder = TheCalibrationJobDocument().SiteFolder();
  const CStringArray files = siteFolder.IsEmpty() ? CStringArray() : GeoidFilesIn(siteFolder);
  bool cancelled = false;
  if (files.GetSize() > 1) {
    // Set before the selection, which lists GetGeoidFolder() instead of taking a path.
    SetGeoidFolder(siteFolder);
    return SelectGeoidFileInFolder(cancelled);
  }
  if (files.GetSize() == 1) {
    StoreGeoidFileName(GetFileNamePart(files[0]));
    SetGeoidFolder(siteFolder);
    return true;
  }
  const CString geoData = marvek::coordsys::GetGeoDataFolder();
  SetGeoidFolder(geoData);
  if (GeoidFilesIn(geoData).GetSize() == 0) return false;
  return SelectGeoidFileInFolder(cancelled);
}

bool SelectGeoidFileInFolder(bool& cancelled) {
  cancelled = false;
  const CString folder = GetGeoidFolder();
  if (GeoidFilesIn(folder).GetSize() == 0) return false;
  CSelectGeoidFileDlg dialog(nullptr, true, CString());
  dialog.m_prompt.Format(IDS_SELECT_GEOID_FILE_IN_FOLDER, folder.GetString());
  if (dialog.DoModal() == IDOK) {
    // The "none" entry also ends with IDOK, but with an empty name; storing that clears the site's
    // geoid file. Cancel leaves the stored name as it was.
    StoreGeoidFileName(dialog.m_selection);
    if (!dialog.m_selection.IsEmpty()) return true;
  }
  cancelled = true;
  return false;
}

// ---- the dialog ---------------------------------------------------------------------------------------

CSelectGeoidFileDlg::CSelectGeoidFileDlg(CWnd* parent, bool allowNone, const CString& selection)
    : CFSDialog(kTemplateId, parent), m_selection(selection), m_allowNone(allowNone) {}

void CSelectGeoidFileDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // Whichever of this and OnInitDialog runs first attaches the list box; the handle test prevents
  // a second subclassing.
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(kFileList, this);
  if (!dx->m_bSaveAndValidate) SetDlgItemText(kPromptText, m_prompt);
}

BOOL CSelectGeoidFileDlg::OnInitDialog() {
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(kFileList, this);
  CFSDialog::OnInitDialog();
  if (m_files.GetSize() == 0) m_files.Append(GeoidFilesIn(GetGeoidFolder()));
  m_list.ResetContent();
  // File i stands at item i + offset: with a "none" entry the third file (i = 2) is item 3.
  const int offset = m_allowNone ? 1 : 0;
  if (m_allowNone) m_list.AddString(LoadResString(IDS_NO_GEOID_FILE));
  if (m_selection.IsEmpty()) m_selection = gSite.Calibration.GeoidFileName;
  // Still empty here means that the site has no geoid file either, so "none" is preselected. A
  // name that matches no file ends on the first file instead.
  int selected = m_selection.IsEmpty() && m_allowNone ? 0 : -1;
  for (INT_PTR i = 0; i < m_files.GetSize(); ++i) {
    const CString name = GetFileNamePart(m_files[i]);
    m_list.AddString(name);
    if (selected < 0 && !m_selection.IsEmpty() && name.CompareNoCase(m_selection) == 0)
      selected = static_cast<int>(i) + offset;
  }
  if (selected < 0 && m_files.GetSize() > 0) selected = offset;
  m_list.SetCurSel(selected);
  m_list.SetFocus();
  // FALSE tells the framework that the focus was set here; TRUE would let it move the focus.
  return FALSE;
}

bool CSelectGeoidFileDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  const int selected = m_list.GetCurSel();
  if (selected < 0) return false;
  if (m_allowNone && selected == 0) {
    m_selection.Empty();
  } else {
    m_list.GetText(selected, m_selection);
  }
  return true;
}

// Stores nothing, and `chosen` changes only on success. With an empty `files` the dialog falls
// back to the geoid folder's files.
bool GeoidFileDialogChooser::ChooseGeoidFile(const CStringArray& files, const CString& prompt, CString& chosen) {
  CSelectGeoidFileDlg dialog(nullptr, false, CString());
  dialog.m_files.Append(files);
  dialog.m_prompt = prompt;
  if (dialog.DoModal() != IDOK || dialog.m_selection.IsEmpty()) return false;
  chosen = dialog.m_selection;
  return true;
}

GeoidFileDialogChooser& TheGeoidFileDialogChooser() {
  static GeoidFileDialogChooser chooser;
  return chooser;
}
