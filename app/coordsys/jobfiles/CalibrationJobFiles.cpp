/*
 * Writes a site's coordinate system, with or without its calibration points, as a job file, and
 * reads such a file back into the site's projection. An export builds its records in a fixed order
 * (header, coordinate system, then points) in a temporary file that takes the target's name at the
 * end. An import reads the file into a description, remembers the path, settles the geoid and
 * shift grid files the description names, and only then opens the projection. Document access goes
 * through CalibrationJobDocument, so the exports and imports work on the field document or on
 * another one installed in its place. The imported flag and the localisation number are shared by
 * the whole process, not kept per document.
 */
#include "app/coordsys/jobfiles/CalibrationJobFiles.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <system_error>

#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/database/CorvaneGridFile.h"
#include "app/coordsys/database/GeoDataFolders.h"
#include "app/coordsys/description/ProjectionDescription.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/formats/dcfile/CalibrationImport.h"
#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/sitedata/document/FieldDocument.h"
#include "common/values/NullValue.h"
#include "platform/core/Time.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/core/system/Module.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kWarningSound = 6;

// The state the field document does not keep itself.
std::atomic<bool> gJobImported{false};
std::atomic<int> gLocalisationNumber{1};
// Null selects the field document. The pointer is not owned here, so whoever installs a document
// keeps it alive until another or null replaces it.
std::atomic<CalibrationJobDocument*> gDocument{nullptr};
std::atomic<GeoidFileChooser*> gChooser{nullptr};
CString gProgramVersion;

std::filesystem::path Native(const CString& path) { return marvek::NativePath(path.view()); }

bool IsSet(double value) { return IsValidValue(value); }

// An unset angle passes through unchanged, so it still reads as unset in the record; pi / 2 gives
// 90.
double Degrees(double radians) { return IsSet(radians) ? radians * 180.0 / kPi : radians; }

void ShowFormattedMessage(unsigned textId, const CString& first, const CString& second) {
  CString text;
  text.Format(textId, first.GetString(), second.GetString());
  ShowMessage(text, MB_OK);
}

// Ends the load status on every way out.
class LoadStatus {
 public:
  LoadStatus(const CString& text, int detailId) { BeginLoadStatus(text, detailId); }
  ~LoadStatus() { EndLoadStatus(); }
  LoadStatus(const LoadStatus&) = delete;
  LoadStatus& operator=(const LoadStatus&) = delete;
};

std::string RandomPart() {
  static std::atomic<unsigned> counter{0};
  std::random_device device;
  // The multiplier is odd, so different counts give different 32-bit products, and names still
  // vary between calls should the device repeat a value. Eight hex digits and the terminator fit
  // the buffer.
  const unsigned value = device() ^ (counter.fetch_add(1) * 2654435761u);
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// Writes a job file whole: the records go into a new hidden file beside the target, created under
// a name that did not exist, which takes the target's name once it is complete and on the disk.
// Any failure removes the new file and leaves the target as it was.
template <class Writer>
bool WriteJobFileWhole(const CString& target, Writer&& write) {
  const std::filesystem::path native = Native(target);
  marvek::FileOps& ops = marvek::CurrentFileOps();
  CDcFile file;
  std::filesystem::path temporary;
  // Several tries cover a clash of names. Another cause, such as a folder that cannot be written,
  // uses up all eight and ends in false with the target untouched.
  for (int attempt = 0; attempt < 8 && !file.IsOpen(); ++attempt) {
    // Kept in the target's own folder so that the rename stays within one file system. For A.dc
    // the name looks like .A.dc.0000002a.tmp.
    temporary = native.parent_path() / ("." + native.filename().string() + "." + RandomPart() + ".tmp");
    file.Open(marvek::PathToCString(temporary), CFileCE::modeCreateNew | CFileCE::modeReadWrite | CFileCE::typeText);
  }
  if (!file.IsOpen()) return false;
  bool written = write(file);
  // Flush and Close stand on the left of their conditions so that they run even after a failed
  // write; the file has to be closed before it is renamed or removed.
  written = file.Flush() && written;
  written = file.Close() && written;
  if (written) written = ops.Rename(temporary.string(), native.string()) >= 0;
  if (!written) {
    ops.Unlink(temporary.string());
    return false;
  }
  // The new name reaches the disk with the folder. When only that fails the target already holds
  // the new content whole; the failure is still reported.
  const int folder = ops.OpenFolder(marvek::FileOps::kWorkingFolder, native.parent_path().string(), true);
  if (folder < 0) return false;
  const bool synced = ops.Sync(folder) >= 0;
  ops.Close(folder);
  return synced;
}

// Compares the files themselves and not the spelling of the paths. An error, such as a file that
// does not exist, counts as different.
bool IsSameFile(const CString& first, const CString& second) {
  std::error_code error;
  return std::filesystem::equivalent(Native(first), Native(second), error) && !error;
}

// The header numbers the units in its own way: unit 1 is written as 2, unit 2 as 3 and any other
// as 1.
int HeaderDistanceDigit(int unit) { return unit == 1 ? 2 : unit == 2 ? 3 : 1; }

// The file names of the geoid files in a folder.
int CountGeoidFiles(const CString& folder) {
  return static_cast<int>(marvek::ListFolder(Native(folder), "*.ggf", marvek::kListFiles).size());
}

double JobDistance(double metres, const JobUnits& units) { return MetresToJobDistance(metres, units); }

// Writes a start record, then three records for each point in use: the global position, the grid
// position, and the pair that ties them by name and carries the residuals. The first failed write
// ends the list, and the caller then discards the whole file.
bool WritePointRecords(const CalibrationPointList& points, const JobUnits& units, CDcFile& file) {
  CDcRecord57 start;
  start.distance = 0.0;
  start.digit = 1;
  if (!file.Write(start)) return false;
  for (const CalibrationPoint* point : points) {
    if (!point->usePoint) continue;
    // The prefix takes 4 of the 16 characters, so 12 of the point's name remain: CONTROLPOINT01
    // becomes GPS_CONTROLPOINT. The pair record repeats this shortened text, not the full name, so
    // that it matches its global record.
    const CString globalName = (CString(u"GPS_") + point->name).Left(16);
    CDcGlobalPointRecord global;
    global.name = globalName;
    global.latitude = Degrees(point->latitude);
    global.longitude = Degrees(point->longitude);
    global.height = JobDistance(point->height, units);
    global.digit = 4;
    global.character = u'1';
    global.number1 = global.number2 = 0.0;
    CDcGridPointRecord grid;
    grid.name = point->name;
    grid.north = JobDistance(point->northing, units);
    grid.east = JobDistance(point->easting, units);
    grid.elevation = JobDistance(point->elevation, units);
    grid.character = u'1';
    CDcPointPairRecord pair;
    pair.globalName = globalName;
    pair.gridName = point->name;
    // How the point takes part: 4 horizontally and vertically, 3 horizontally only, 2 vertically
    // only, 1 neither.
    pair.use = point->useHoriz ? (point->useVert ? 4 : 3) : (point->useVert ? 2 : 1);
    const double north = point->residuals[0], east = point->residuals[1], vertical = point->residuals[2];
    // Length of the north and east residuals together: 0.03 m and 0.04 m give 0.05 m. If either is
    // unset the result is null, so a missing value does not pass for a small residual.
    const double horizontal = IsSet(north) && IsSet(east) ? std::sqrt(north * north + east * east) : kNullValue;
    pair.horizontalResidual = JobDistance(horizontal, units);
    pair.verticalResidual = JobDistance(IsSet(vertical) ? vertical : kNullValue, units);
    // Only a point used both ways has a residual in space: 0.05 m horizontal and 0.12 m vertical
    // give 0.13 m, and null if one of them is unset. Other points get 0, whatever their residuals.
    if (pair.use != 4)
      pair.residual3d = 0.0;
    else if (IsSet(horizontal) && IsSet(vertical))
      pair.residual3d = JobDistance(std::sqrt(horizontal * horizontal + vertical * vertical), units);
    else
      pair.residual3d = kNullValue;
    if (!file.Write(global) || !file.Write(grid) || !file.Write(pair)) return false;
  }
  return true;
}

// Ends an import that failed after the file was read: not calibrated, localisation 1.
bool FailAfterRead(CalibrationJobDocument& document) {
  document.SetCalibrationComplete(false);
  document.SetLocalisationNumber(1);
  return false;
}

}  // namespace

// ---- the field document -------------------------------------------------------------------------------

CString FieldDocumentCalibrationJob::SiteName() { return m_document ? m_document->GetSiteName() : CString(); }

CString FieldDocumentCalibrationJob::SiteFolder() { return m_document ? m_document->GetSiteFolder() : CString(); }

JobUnits FieldDocumentCalibrationJob::Units() {
  if (!m_document) return {};
  return {m_document->GetDistanceUnit(), m_document->GetAngleUnit()};
}

// With the site setting off the factor is 1.0, whatever value is stored beside it.
double FieldDocumentCalibrationJob::ProjectScaleFactor() {
  return gSite.TotalStation.ApplyScaleFactor ? gSite.TotalStation.ScaleFactor : 1.0;
}

CHdwProjection* FieldDocumentCalibrationJob::Projection() { return GetSiteProjection(); }

CString FieldDocumentCalibrationJob::JobFilePath() {
  return m_document ? m_document->CalibrationJobFilePath() : CString();
}

bool FieldDocumentCalibrationJob::IsJobImported() { return gJobImported.load(); }

// The path is kept in the document but the flag in a process-wide variable, so without a document
// only the flag changes.
void FieldDocumentCalibrationJob::SetJobFile(const CString& path, bool imported) {
  if (m_document) m_document->CalibrationJobFilePath() = path;
  gJobImported.store(imported);
}

void FieldDocumentCalibrationJob::SetCalibrationComplete(bool complete) {
  if (m_document) m_document->SetSiteCalibration(complete);
}

int FieldDocumentCalibrationJob::GetLocalisationNumber() { return gLocalisationNumber.load(); }

void FieldDocumentCalibrationJob::SetLocalisationNumber(int number) { gLocalisationNumber.store(number); }

CalibrationJobDocument& TheCalibrationJobDocument() {
  if (CalibrationJobDocument* installed = gDocument.load()) return *installed;
  static FieldDocumentCalibrationJob field(nullptr);
  // The one static object is pointed at the current document on each call, so a reference kept
  // from an earlier call follows the change.
  field = FieldDocumentCalibrationJob(GetDocument());
  return field;
}

void SetCalibrationJobDocument(CalibrationJobDocument* document) { gDocument.store(document); }

GeoidFileChooser* TheGeoidFileChooser() { return gChooser.load(); }

// Hands back the previous chooser so that the caller can restore it later; like the document, it
// is not owned here.
GeoidFileChooser* SetGeoidFileChooser(GeoidFileChooser* chooser) { return gChooser.exchange(chooser); }

// The text set by SetCalibrationJobProgramVersion comes first, then the program file's version,
// and 2.5 when that is empty.
CString CalibrationJobProgramVersion() {
  if (!gProgramVersion.IsEmpty()) return gProgramVersion;
  const CString version(marvek::ProgramFileVersion());
  return version.IsEmpty() ? CString(u"2.5") : version;
}

void SetCalibrationJobProgramVersion(const CString& version) { gProgramVersion = version; }

// ---- writing ------------------------------------------------------------------------------------------

bool WriteJobHeader(CalibrationJobDocument& document, CDcFile& file) {
  const JobUnits units = document.Units();
  SYSTEMTIME now{};
  GetLocalTime(&now);
  CDcHeaderRecord header;
  header.programTag = kDcProgramTag;
  header.dateTime = CDcHeaderRecord::FormatDateTime(now.wMonth, now.wDay, now.wYear, now.wHour, now.wMinute,
                                                    now.wSecond);
  header.angleUnit = units.angle == 0 ? 1 : 2;
  header.distanceUnit = HeaderDistanceDigit(units.distance);
  header.code3 = header.code4 = header.code5 = header.code6 = 1;

  CDcJobRecord job;
  job.jobName = document.SiteName().Left(16);
  job.values[3] = 1;

  // Flags that cannot be read count as cleared.
  ZoneOrientation orientation;
  if (CHdwProjection* projection = document.Projection())
    if (!projection->GetAzimuthSystem(orientation)) orientation = ZoneOrientation();
  CDcOrientationRecord axes;
  axes.azimuthOrigin = orientation.southAzimuth ? 2 : 1;
  // Combines two flags into one code: 1 north and east, 2 south and west, 3 north and west, 4
  // south and east.
  axes.gridDirection = orientation.northingsSouth ? (orientation.eastingsWest ? 2 : 4)
                                                  : (orientation.eastingsWest ? 3 : 1);

  CDcNoteRecord note;
  note.text = CString(u"Marvek ") + CalibrationJobProgramVersion();
  // Each write's result is the file's: a failed one shows when the file is flushed and closed.
  file.Write(header);
  file.Write(job);
  file.Write(axes);
  file.Write(note);
  return true;
}

bool WriteCoordinateSystem(CalibrationJobDocument& document, CDcFile& file) {
  CSProProjectionRecord description;
  CHdwProjection* projection = document.Projection();
  if (!projection || !projection->Describe(description)) {
    // The user is told here, so the exports simply return false and show no message of their own.
    PlayNotifySound(kWarningSound);
    ShowMessageById(IDS_SITE_PROJECTION_NOT_READ);
    return false;
  }
  JobSetupRecord setup{};
  CString secondZoneText;
  CopyDescriptionToSetupRecord(description, setup, secondZoneText);
  // The active side has no system to write: a localisation without a name, or a projection record
  // of kind 0. The file then carries just the project scale factor.
  if ((description.activeSide == 0 && description.localisationName.IsEmpty()) ||
      (description.activeSide == 1 && description.recordKind == 0))
    return WriteScaleOnlyCoordinateSystem(document.ProjectScaleFactor(), file);
  return WriteCoordinateSystemRecords(setup, document.Units(), secondZoneText, file);
}

bool ExportCoordinateSystemJob(CalibrationJobDocument& document) {
  CWaitDialog wait(LoadResString(IDS_WRITING_CALIBRATION_JOB), false, 0, 100);
  const CString site = document.SiteName();
  if (site.IsEmpty()) return false;
  const CString target = document.SiteFolder() + site + u".dc";
  // Stays empty when the current job file came from an export, so no ".old" copy is made of the
  // program's own output.
  const CString imported = document.IsJobImported() ? document.JobFilePath() : CString();
  // The imported file is kept as ".old" before anything changes; one that is gone already (moved
  // by an earlier export) leaves its ".old" copy as it is.
  const bool keepImported = !imported.IsEmpty() && marvek::FileExists(Native(imported));
  if (keepImported && !CopyFileKeepTime(imported, imported + u".old")) return false;
  const bool written = WriteJobFileWhole(target, [&](CDcFile& file) {
    return WriteJobHeader(document, file) && WriteCoordinateSystem(document, file);
  });
  if (!written) return false;
  // Comes after the target is complete. With B.dc imported into site A, the export leaves A.dc and
  // B.dc.old and removes B.dc. With A.dc itself imported, the test keeps the file just written
  // from being deleted.
  if (keepImported && !IsSameFile(imported, target)) marvek::CurrentFileOps().Unlink(Native(imported).string());
  // From here on the job file counts as the site's own. A failed export returns earlier and leaves
  // the document's path and flags as they were.
  document.SetJobFile(target, false);
  document.SetCalibrationComplete(true);
  return true;
}

// Unlike the coordinate system export, this leaves the document's job file path, imported flag and
// calibration state alone.
bool ExportCalibrationJob(CalibrationJobDocument& document, const CalibrationPointList& points) {
  marvek::CWaitCursor wait;
  const CString site = document.SiteName();
  if (site.IsEmpty()) return false;
  const JobUnits units = document.Units();
  return WriteJobFileWhole(document.SiteFolder() + site + u".CAL", [&](CDcFile& file) {
    return WriteJobHeader(document, file) && WriteCoordinateSystem(document, file) &&
           WritePointRecords(points, units, file);
  });
}

// ---- reading ------------------------------------------------------------------------------------------

bool CheckShiftGridFile(const CString& fileName) {
  const CString folder = GetGeoidFolder();
  // Searches the current geoid folder, which is why the import settles the geoid first:
  // FindGeoidFile may switch that folder. An empty name counts as not found.
  if (!fileName.IsEmpty() && marvek::FindNoCase(Native(folder), fileName.ToUtf8())) return true;
  PlayNotifySound(kWarningSound);
  ShowFormattedMessage(IDS_SHIFT_GRID_FILE_NOT_FOUND, fileName, folder);
  return false;
}

// Settles which file in the current geoid folder belongs to the model and stores it in the site
// settings. A single candidate has to prove itself by the model name inside it; among several, an
// earlier setting stands or the user picks one; none gives false.
bool MatchGeoidFile(const CString& geoidName) {
  const CString folder = GetGeoidFolder();
  CStringArray files, descriptions;
  CCoordinateSystemSelect::ListGeoidFiles(folder, geoidName, files, descriptions);
  if (files.GetSize() >= 2) {
    if (!gSite.Calibration.GeoidFileName.IsEmpty()) return true;
    GeoidFileChooser* chooser = TheGeoidFileChooser();
    CString prompt;
    prompt.Format(IDS_CHOOSE_GEOID_FILE_FOR_MODEL, geoidName.GetString(), folder.GetString());
    CStringArray paths;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) paths.Add(marvek::PathToCString(Native(folder) / files[i].ToUtf8()));
    CString chosen;
    // No chooser installed, a cancelled choice and an empty one all count as no match, and the
    // setting stays as it was.
    if (!chooser || !chooser->ChooseGeoidFile(paths, prompt, chosen) || chosen.IsEmpty()) return false;
    SetSiteSetting(gSite.Calibration.GeoidFileName, chosen);
    return true;
  }
  if (files.GetSize() != 1) return false;
  CCorvaneGridFile grid;
  CString model;
  if (!grid.Open(marvek::PathToCString(Native(folder) / files[0].ToUtf8())) || !grid.ReadName(model)) return false;
  CString upperModel = CString(model.GetString());  // up to the zero padding
  CString upperName = geoidName;
  upperModel.MakeUpper();
  upperName.MakeUpper();
  // The wanted name may be just part of the model's name, in any letter case: "alpha" matches a
  // file whose model reads "Alpha 09". An empty name matches nothing.
  if (upperName.IsEmpty() || upperModel.Find(upperName) < 0) return false;
  SetSiteSetting(gSite.Calibration.GeoidFileName, files[0]);
  return true;
}

// Tries the site's own folder first, then the common GeoData folder. The geoid folder is a shared
// setting that MatchGeoidFile reads, so it is switched before each search and stays at the last
// folder tried.
bool FindGeoidFile(CalibrationJobDocument& document, const CString& geoidName) {
  bool found = false;
  const CString siteFolder = document.SiteFolder();
  if (!siteFolder.IsEmpty() && CountGeoidFiles(siteFolder) > 0) {
    SetGeoidFolder(siteFolder);
    found = MatchGeoidFile(geoidName);
  }
  if (!found) {
    const CString geoData = marvek::coordsys::GetGeoDataFolder();
    // Set even if that folder holds no geoid files, so that the message below names it and not the
    // site's folder.
    SetGeoidFolder(geoData);
    if (CountGeoidFiles(geoData) > 0) found = MatchGeoidFile(geoidName);
  }
  if (found) {
    // The projection has to look where the match was found, so it is given the folder before the
    // import opens it.
    if (CHdwProjection* projection = document.Projection()) projection->SetGeoDataFolder(GetGeoidFolder());
    return true;
  }
  PlayNotifySound(kWarningSound);
  ShowFormattedMessage(IDS_GEOID_FILE_NOT_FOUND, geoidName, GetGeoidFolder());
  return false;
}

bool ImportCalibrationJob(CalibrationJobDocument& document, const CString& path) {
  LoadStatus status(GetFileNamePart(path), IDS_READING_CALIBRATION_JOB);
  CSProProjectionRecord description;
  int localisationNumber = 1;
  bool bothAdjustments = false;
  // An unreadable file ends here, before the document is touched: its path, calibration state and
  // localisation number stay.
  if (!ReadCalibrationJobFile(path, description, localisationNumber, bothAdjustments)) return false;

  // Kept before the file checks, so that the same file can be read again once the geoid or
  // grid files are in place.
  document.SetJobFile(path, true);
  CHdwProjection* projection = document.Projection();
  if (!projection) return FailAfterRead(document);
  if (!description.geoidName.IsEmpty()) {
    if (!FindGeoidFile(document, description.geoidName)) return FailAfterRead(document);
    // Has to follow FindGeoidFile, which may only now have filled the setting; the projection is
    // opened with this file name.
    description.geoidFile = gSite.Calibration.GeoidFileName;
  }
  if (!description.zoneText2.IsEmpty() && !CheckShiftGridFile(description.zoneText2))
    return FailAfterRead(document);
  if (!projection->OpenSiteProjection(description)) {
    // Clears whatever a partly opened projection holds, so that later conversions do not run on
    // half of the file's system, and leaves the localisation side active.
    projection->Reset();
    projection->SetSide(0);
    projection->SetHeightMode(0);
    return FailAfterRead(document);
  }
  // An import can succeed and still leave the site marked as not calibrated, because this flag is
  // what the reader reported about the adjustments.
  document.SetCalibrationComplete(bothAdjustments);
  document.SetLocalisationNumber(localisationNumber);
  return true;
}

// After an export the stored path is the exported file. Reading that one marks it as imported
// again, so the next export makes an ".old" copy of it.
bool ReimportCalibrationJob(CalibrationJobDocument& document) {
  return ImportCalibrationJob(document, document.JobFilePath());
}

bool CalibrationJobDocumentServices::ImportSiteCalibration(CFSDocument& document, const CString& path) {
  // Works on the document passed in, not on one installed with SetCalibrationJobDocument; the
  // imported flag and localisation number still go to the process-wide variables.
  FieldDocumentCalibrationJob job(&document);
  return ImportCalibrationJob(job, path);
}
