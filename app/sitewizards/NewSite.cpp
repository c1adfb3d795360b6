/*
 * Creates a site from a wizard that asks for its name, its formats and optional source files.
 * Choosing a calibration job also proposes a control point file from the same folder, and OnOK
 * gathers the rest of that folder's package. RunNewSiteWizard passes the paths to the document for
 * copying and writes the chosen units only when no complete package came along, since a package
 * brings its own Site.ini.
 */
#include "app/sitewizards/NewSite.h"

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/settings/FormatSettings.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "common/files/IniFile.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr char16_t kUnits[] = u"Units";
constexpr char16_t kDisplay[] = u"Display";

// Lets a file name be appended directly: "Jobs" becomes "Jobs/", while "Jobs/" stays as it is. An
// empty folder stays empty, because "/" would name the root.
CString WithSeparator(const CString& folder) {
  if (folder.IsEmpty()) return folder;
  const char16_t last = folder[folder.GetLength() - 1];
  return last == u'/' || last == u'\\' ? folder : folder + u"/";
}

// The first file of the folder's sorted listing that matches the pattern (case ignored), else empty.
CString FirstFile(const CString& folder, const char16_t* pattern) {
  CStringArray files;
  ListFiles(folder, pattern, files);
  return files.GetSize() > 0 ? files[0] : CString();
}

// An OK box without an icon.
void Tell(int textId) { ShowMessageById(textId, MB_OK); }

}  // namespace

// ---- the options page ------------------------------------------------------------------------------

CFSSiteCreationOptsDlg::CFSSiteCreationOptsDlg(CWnd* parent) : CFSSourceFilesPage(kTemplateId, parent) {
  // The calibration, site settings and geoid files have no row of their own;
  // CollectCalibrationPackage finds them beside the job file.
  AddRow({kDrawingCheck, kDrawingBrowse, kDrawingName, u"dxf", 0, &m_drawingFile});
  AddRow({kCalibrationCheck, kCalibrationBrowse, kCalibrationName, u"dc", IDS_CALIBRATION_FILE_FILTER,
          &m_calibrationJobFile});
  AddRow({kControlCheck, kControlBrowse, kControlName, u"csv", IDS_POINT_FILE_FILTER, &m_controlPointFile});
}

void CFSSiteCreationOptsDlg::OnRowFileChosen(const Row& row) {
  if (row.checkId != kCalibrationCheck) return;
  CString control;
  // Without a find the control row stays as it was; a find replaces a file chosen there earlier.
  if (!FindControlPointFile(GetFolderPart(m_calibrationJobFile), control)) return;
  // Checking a box from code sends no click, so the enabled states are refreshed by hand before
  // the file is set.
  CheckDlgButton(kControlCheck, BST_CHECKED);
  UpdateEnabledStates();
  for (const Row& other : Rows())
    if (other.checkId == kControlCheck) SetRowFile(other, control);
}

void CFSSiteCreationOptsDlg::OnOK() {
  // Comes first, so that the file of an unchecked row reaches neither the package search nor the
  // later copy.
  EmptyUncheckedFiles();
  m_package = false;
  if (!m_calibrationJobFile.IsEmpty())
    m_package = CollectCalibrationPackage(m_calibrationJobFile, m_calibrationFile, m_siteSettingsFile, m_geoidFile,
                                          m_controlPointFile);
  // An incomplete package still lets the wizard finish, only without the package.
  CFSDialog::OnOK();
}

// ---- the wizard ----------------------------------------------------------------------------------

CFSNewSiteWizard::CFSNewSiteWizard(CWnd* parent)
    : CFSWizard(parent), m_formatPage(std::make_unique<marvek::shell::CFSFormatSettings>(nullptr, true)) {
  AddPage(&m_namePage);
  AddPage(m_formatPage.get());
  AddPage(&m_optionsPage);
}

// Defined where the format page's class is complete, which unique_ptr needs to delete it.
CFSNewSiteWizard::~CFSNewSiteWizard() = default;

// ---- operations ----------------------------------------------------------------------------------

bool RunNewSiteWizard(CWnd* parent, CString& site) {
  CFSNewSiteWizard wizard(parent);
  if (wizard.DoModal() != IDOK) return false;
  // Set before the copying, so the caller has the name even when a later step returns false.
  site = wizard.m_namePage.m_name;
  CFSDocument* document = GetDocument();
  if (!document) return false;
  const CFSSiteCreationOptsDlg& options = wizard.m_optionsPage;
  SiteFilesToCopy files;
  files.first = options.m_drawingFile;
  files.second = options.m_calibrationJobFile;
  files.third = options.m_controlPointFile;
  files.fourth = options.m_calibrationFile;
  files.settings = options.m_siteSettingsFile;
  files.sixth = options.m_geoidFile;
  // A search that stopped halfway may have filled some of the paths above, so this flag, not the
  // paths, tells whether the package is complete.
  files.useOptional = options.m_package;
  if (!document->CopyFilesToSite(site, files)) return false;
  // The package's own Site.ini holds the settings, so the wizard's units must not be written over
  // it.
  if (options.m_package) return true;
  const marvek::shell::CFSFormatSettings& format = wizard.FormatPage();
  if (!WriteNewSiteUnits(site, format.m_distance, format.m_angle, format.m_stationFormat, format.m_coordinateOrder,
                         format.m_gridDirection, format.m_azimuth)) {
    // The site is there, but without its units it would open with the default grid direction
    // and azimuth unnoticed: say so, and leave the folder for the operator to mend or delete.
    CString text;
    text.Format(LoadResString(IDS_SITE_UNITS_NOT_WRITTEN), site.GetString());
    ShowMessage(text, MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

bool WriteNewSiteUnits(const CString& site, int distance, int angle, int stationFormat, int coordinateOrder,
                       int gridDirection, int azimuth) {
  CIniFile ini;
  const CString path = marvek::DocumentServicesInUse().GetDataRootFolder() + site + u"/Site.ini";
  if (!ini.Open(false, path)) return false;
  bool written = ini.WriteUInt(kUnits, u"Distance", static_cast<unsigned>(distance));
  // The write stands left of && so that it runs even after an earlier one failed; a single failure
  // still makes the final result false.
  written = ini.WriteUInt(kUnits, u"Angle", static_cast<unsigned>(angle)) && written;
  written = ini.WriteInt(kUnits, u"StationFormat", stationFormat) && written;
  // Stored the other way round: order 0 is written as 1, any other order as 0.
  written = ini.WriteInt(kDisplay, u"CoordsAreNorthEast", coordinateOrder == 0 ? 1 : 0) && written;
  // The file counts from one where the page counts from zero, so choice 0 is written as 1.
  written = ini.WriteInt(kUnits, u"GridDirection", gridDirection + 1) && written;
  written = ini.WriteInt(kUnits, u"Azimuth", azimuth) && written;
  // Temperature and pressure are not among the wizard's choices passed in; they come from the
  // settings for all sites.
  written = ini.WriteInt(kUnits, u"Temperature", gAllSites.Units.DefaultTemperature) && written;
  written = ini.WriteInt(kUnits, u"Pressure", gAllSites.Units.DefaultPressure) && written;
  ini.Close();
  return written;
}

bool FindControlPointFile(const CString& folder, CString& path) {
  path.Empty();
  const CString prefix = WithSeparator(folder);
  // Control.csv has precedence over other csv files. The name is taken as found on disk, so a file
  // called CONTROL.CSV is returned with that spelling.
  if (const auto control = marvek::FindNoCase(marvek::NativePath(prefix), "Control.csv")) {
    if (marvek::FileExists(*control)) {
      path = prefix + marvek::PathToCString(control->filename());
      return true;
    }
  }
  CStringArray files;
  ListFiles(prefix, u"*.csv", files);
  for (INT_PTR i = 0; i < files.GetSize(); ++i) {
    // Passed over in any case: beside Reference.csv a file Survey.csv is chosen, and with
    // Reference.csv alone the result is false and the path empty.
    if (GetFileNamePart(files[i]).CompareNoCase(u"reference.csv") == 0) continue;
    path = files[i];
    return true;
  }
  return false;
}

bool CollectCalibrationPackage(const CString& calibrationJobFile, CString& calibrationFile, CString& siteSettingsFile,
                               CString& geoidFile, CString& controlPointFile) {
  const CString folder = GetFolderPart(calibrationJobFile);
  // The outputs are filled in turn and the search stops at the first required file missing. Those
  // found before it stay set, so callers must go by the result.
  calibrationFile = FirstFile(folder, u"*.cal");
  if (calibrationFile.IsEmpty()) {
    Tell(IDS_NO_CALIBRATION_FILE);
    return false;
  }
  siteSettingsFile = FirstFile(folder, u"Site.ini");
  if (siteSettingsFile.IsEmpty()) {
    Tell(IDS_NO_SITE_SETTINGS_FILE);
    return false;
  }
  // Optional: without a geoid file the path stays empty and the package still counts as complete.
  geoidFile = FirstFile(folder, u"*.ggf");
  // A file already chosen is kept. The search runs only without one, because FindControlPointFile
  // empties its output first.
  if (controlPointFile.IsEmpty() && !FindControlPointFile(folder, controlPointFile)) {
    Tell(IDS_NO_CONTROL_POINT_FILE);
    return false;
  }
  return true;
}
