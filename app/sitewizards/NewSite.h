#pragma once
// A new site: the wizard (the site's name, the unit and format choices, the source files), the
// document's creation of the site folder with its files, and the unit keys of the new site's
// "Site.ini" when no complete calibration package came with it. A calibration package is the
// calibration job file with, in its folder, a calibration file ("*.cal"), a "Site.ini", an
// optional geoid file ("*.ggf") and a control point file; a complete one brings the site's own
// settings, so no units are written over them.

#include <memory>

#include "app/dialogs/NameEntry.h"
#include "app/sitewizards/SourceFilePages.h"
#include "app/ui/dialogs/Wizard.h"

namespace marvek::shell {
class CFSFormatSettings;
}

// Texts of the new site.
enum : int {
  IDS_NO_CALIBRATION_FILE = 6979,
  IDS_NO_SITE_SETTINGS_FILE = 6980,
  IDS_NO_CONTROL_POINT_FILE = 6981,
  IDS_SITE_UNITS_NOT_WRITTEN = 6416,
};

// Page 3 of the new-site wizard: a drawing, a calibration job file and a control point file.
// Choosing a calibration job file also looks for a control point file beside it; OK collects
// the calibration package when a calibration job file is set.
class CFSSiteCreationOptsDlg : public CFSSourceFilesPage {
 public:
  static constexpr UINT kTemplateId = 20723;
  enum : int {
    kDrawingCheck = 1069, kDrawingBrowse = 2578, kDrawingName = 1001,
    kCalibrationCheck = 1070, kCalibrationBrowse = 1303, kCalibrationName = 1002,
    kControlCheck = 2580, kControlBrowse = 1304, kControlName = 1003,
  };

  explicit CFSSiteCreationOptsDlg(CWnd* parent = nullptr);
  void OnOK() override;

  CString m_drawingFile;
  CString m_calibrationJobFile;
  CString m_controlPointFile;
  // The calibration package found beside the calibration job file.
  CString m_calibrationFile;
  CString m_siteSettingsFile;
  CString m_geoidFile;
  bool m_package = false;  // the package is complete

 protected:
  void OnRowFileChosen(const Row& row) override;
};

class CFSNewSiteWizard : public CFSWizard {
 public:
  explicit CFSNewSiteWizard(CWnd* parent = nullptr);
  ~CFSNewSiteWizard() override;

  // The format page in its new-site form (the installation defaults).
  marvek::shell::CFSFormatSettings& FormatPage() { return *m_formatPage; }

  CFSNewProjectNameDlg m_namePage;
  CFSSiteCreationOptsDlg m_optionsPage;

 private:
  std::unique_ptr<marvek::shell::CFSFormatSettings> m_formatPage;
};

// Runs the new-site wizard and creates the site; with no complete calibration package the
// format page's choices become the site's units. False when the wizard was left another way
// than by Finish, the document could not create the site, or the units could not be written (an
// error naming the site is shown; the site folder stays).
bool RunNewSiteWizard(CWnd* parent, CString& site);

// Writes the unit keys of a new site into data root + site + "/Site.ini" (created when missing),
// each only when its stored text differs. False when the file cannot be opened or a write fails.
bool WriteNewSiteUnits(const CString& site, int distance, int angle, int stationFormat, int coordinateOrder,
                       int gridDirection, int azimuth);

// The control point file of a folder: "Control.csv" when it is there (any case), else the first
// "*.csv" of the sorted listing that is not "reference.csv" (any case); false when none.
bool FindControlPointFile(const CString& folder, CString& path);

// The calibration package beside a calibration job file: the first "*.cal" (else text 6979), the
// first "Site.ini" (else 6980), the first "*.ggf" (optional) and, when `controlPointFile` is
// still empty, a control point file (else 6981); the messages are OK boxes without an icon. True
// when the package is complete.
bool CollectCalibrationPackage(const CString& calibrationJobFile, CString& calibrationFile, CString& siteSettingsFile,
                               CString& geoidFile, CString& controlPointFile);
