#pragma once
// The job files that carry the site's coordinate system and calibration: the site's ".dc" file
// (header and coordinate system), the calibration report ".CAL" (the same, then the calibration
// points), and the import of a coordinate system from a job file with the geoid and shift-grid
// look-up around it.
//
// Files are written whole or not at all: each goes to a new file beside its target that takes
// the target's name only once it is complete and on the disk, so a failed export leaves the site
// its old files. The ".dc" export keeps the job file last imported as "<file>.old" and removes
// the imported file once the new one is in place (never when both are the same file).
//
// User-interface thread only.

#include <vector>

#include "app/coordsys/calibration/SiteCalibration.h"
#include "app/coordsys/jobfiles/CoordinateSystemRecords.h"
#include "app/sitedata/document/DocumentServices.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"

class CDcFile;
class CFSDocument;
class CHdwProjection;

// Texts of the job files.
enum : unsigned {
  IDS_WRITING_CALIBRATION_JOB = 5081,
  IDS_READING_CALIBRATION_JOB = 5324,
  IDS_GEOID_FILE_NOT_FOUND = 5341,
  IDS_SITE_PROJECTION_NOT_READ = 5356,
  IDS_CHOOSE_GEOID_FILE_FOR_MODEL = 7175,
  IDS_SHIFT_GRID_FILE_NOT_FOUND = 7176,
};

// What the job files ask of the document: the site, its units and project scale factor, its
// projection, the job file last imported with its imported flag, the calibration-complete flag
// and the localisation number read from a job.
class CalibrationJobDocument {
 public:
  virtual ~CalibrationJobDocument() = default;
  virtual CString SiteName() = 0;    // empty while no site is open
  virtual CString SiteFolder() = 0;  // with a closing separator
  virtual JobUnits Units() = 0;
  virtual double ProjectScaleFactor() = 0;
  virtual CHdwProjection* Projection() = 0;
  virtual CString JobFilePath() = 0;
  virtual bool IsJobImported() = 0;
  virtual void SetJobFile(const CString& path, bool imported) = 0;
  virtual void SetCalibrationComplete(bool complete) = 0;
  virtual int GetLocalisationNumber() = 0;
  virtual void SetLocalisationNumber(int number) = 0;
};

// The job files of the field document: its site, units and calibration-job path; the project
// scale factor is the site's total-station scale factor when it applies, else 1. The imported
// flag and the localisation number are kept here for the program (one document).
class FieldDocumentCalibrationJob : public CalibrationJobDocument {
 public:
  explicit FieldDocumentCalibrationJob(CFSDocument* document) : m_document(document) {}
  CString SiteName() override;
  CString SiteFolder() override;
  JobUnits Units() override;
  double ProjectScaleFactor() override;
  CHdwProjection* Projection() override;
  CString JobFilePath() override;
  bool IsJobImported() override;
  void SetJobFile(const CString& path, bool imported) override;
  void SetCalibrationComplete(bool complete) override;
  int GetLocalisationNumber() override;
  void SetLocalisationNumber(int number) override;

 private:
  CFSDocument* m_document;
};

// The installed document of the job files; without one, the program's field document.
CalibrationJobDocument& TheCalibrationJobDocument();
// Installs a document (not owned; null restores the field document).
void SetCalibrationJobDocument(CalibrationJobDocument* document);

// The choice among several geoid files, which the geoid file selection dialog answers.
class GeoidFileChooser {
 public:
  virtual ~GeoidFileChooser() = default;
  // Offers the files (full paths) under the prompt; true with the chosen file's name (no
  // folder), false when the operator cancelled.
  virtual bool ChooseGeoidFile(const CStringArray& files, const CString& prompt, CString& chosen) = 0;
};
// The installed chooser, or null (a choice is then cancelled).
GeoidFileChooser* TheGeoidFileChooser();
// Installs a chooser (not owned; null removes it); returns the one installed before.
GeoidFileChooser* SetGeoidFileChooser(GeoidFileChooser* chooser);

// The program's file version for the header's note ("Marvek %s"); tests fix it.
CString CalibrationJobProgramVersion();
void SetCalibrationJobProgramVersion(const CString& version);  // empty: the program's own

// ---- writing ---------------------------------------------------------------------------------------

// "<site folder><site>.dc": header and coordinate system. The imported job file (when the
// document holds one that still exists) is first copied to "<file>.old"; once the new file is in
// place the imported file is removed unless it is the new file itself, the document keeps the
// new file as its job file (not imported) and the calibration counts as complete. False, with
// every file as it was, when no site is open, the copy or the write fails or the system cannot
// be written.
bool ExportCoordinateSystemJob(CalibrationJobDocument& document);
// "<site folder><site>.CAL": header, coordinate system, then the included points.
bool ExportCalibrationJob(CalibrationJobDocument& document, const CalibrationPointList& points);
// "00", "10", "78", "13".
bool WriteJobHeader(CalibrationJobDocument& document, CDcFile& file);
// The site projection's records; a site without a usable zone writes the scale-only system.
// False (with text 5356 when the projection cannot be described) when it cannot be written.
bool WriteCoordinateSystem(CalibrationJobDocument& document, CDcFile& file);

// ---- reading ---------------------------------------------------------------------------------------

// Reads the job file's coordinate system and brings it into force on the site projection. The
// path and the imported flag are stored once the file was read; the calibration-complete flag
// and the localisation number take the file's values only when the system came into force, else
// false and 1.
bool ImportCalibrationJob(CalibrationJobDocument& document, const CString& path);
// ImportCalibrationJob with the path the document keeps.
bool ReimportCalibrationJob(CalibrationJobDocument& document);

// The geoid file of a model: the site folder's geoid files first, then the GeoData folder's;
// the folder where it was found becomes the geoid folder and the projection's GeoData folder.
// Text 5341 when none matches.
bool FindGeoidFile(CalibrationJobDocument& document, const CString& geoidName);
// The geoid files of the geoid folder whose model name holds `geoidName`: with several, the
// site's "GeoidFileName" when it is set, else the operator's choice (text 7175); with one, that
// file. The file is stored as the site's "GeoidFileName".
bool MatchGeoidFile(const CString& geoidName);
// Whether the shift-grid file lies in the geoid folder (its name found ignoring case); text 7176
// when not.
bool CheckShiftGridFile(const CString& fileName);

// The document's services of the job files: a site's job file found when the site opens is
// imported into its projection.
class CalibrationJobDocumentServices : public marvek::DocumentServices {
 public:
  bool ImportSiteCalibration(CFSDocument& document, const CString& path) override;
};
