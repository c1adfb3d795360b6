#pragma once
// The site side of the field document: the four point lists read from a site's files (control,
// stake-out, design-drawing and reference points), the site and design drawings, the point-file
// paths and the code list, with the readers of the site, design and work-order folders and the
// saves of the point files.
//
// The field document derives from this class beside the job-file document and answers its hooks
// (point records, staked twins, the name index, the open site's names and folders, and the
// neighbours that open designs, import calibrations and load surfaces). Tests answer them with
// a double. Everything runs on the user-interface thread.

#include <cstdint>

#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"

class CDxfFile;
class CPointRecord;
class CFSPointRecord;

// Point-kind bits of the point collections.
enum : uint32_t {
  kPointsControlXY = 0x001,
  kPointsStakeout = 0x002,
  kPointsDesignDrawing = 0x004,
  kPointsControlElevationOnly = 0x080,
  kPointsControlXYZ = 0x100,
  kPointsReference = 0x200,
  kPointsControl = 0x181,
  kPointsControlStakeout = 0x183,
  kPointsControlStakeoutDrawing = 0x187,
};

// Texts of the site files.
enum : unsigned {
  IDS_DUPLICATE_NAMES_RENAME = 137,
  IDS_LOADING_POINT_FILE = 5325,
  IDS_LOADING_DRAWING = 5328,
  IDS_LOADING_CODE_LIST = 5330,
  IDS_CALIBRATION_IMPORT_FAILED = 5350,
  IDS_SURFACE_MODEL_MISMATCH = 5351,
  IDS_POINT_FILE_NOT_OPENED = 5343,
  IDS_POINT_FILE_BAD_NAME = 5344,
  IDS_POINT_FILE_NOT_CREATED = 5357,
  IDS_POINT_FILE_SEPARATORS = 6064,
  IDS_NEW_SITE_FORMATS = 6170,
  IDS_GRID_DIRECTION_UNSUPPORTED = 6521,
  IDS_POINT_FILE_SKIP_BAD_NAMES = 6522,
  IDS_DRAWING_NOT_READ = 6523,
  IDS_DRAWING_DAMAGED = 6525,
  IDS_ROAD_BESIDE_SURFACE = 6524,
  IDS_SEVERAL_CALIBRATION_FILES = 7177,
  IDS_BAD_NAME_RULES = 12001,
};

// The surface slot of ReadDesignSurfaceFiles: the open design's or the second design's.
enum class SurfaceSlot { kDesign, kSecondDesign };

using CPointList = CArray<CPointRecord*, CPointRecord*>;
using CDrawingList = CArray<CDxfFile*, CDxfFile*>;

// Two positions match when each of x, y and z matches: two null values match, a null and a set
// value do not, two set values match when they differ by less than 0.0001.
bool PositionsMatch(const CLocation& a, const CLocation& b);

// True for the drawing extension "dxf" (any case).
bool IsDrawingExtension(const CString& extension);

// True when both files open for reading and their last-write times were read and are equal.
bool FileTimesEqual(const CString& a, const CString& b);
// Gives `target` the last-write and access times of `source`; true when every step worked.
bool CopyFileTimes(const CString& target, const CString& source);

class CFSSiteData {
 public:
  CFSSiteData();
  virtual ~CFSSiteData();
  CFSSiteData(const CFSSiteData&) = delete;
  CFSSiteData& operator=(const CFSSiteData&) = delete;

  // ---- the lists and paths ----
  // A list handed out for changing counts as changed (GetPointListsVersion).
  CPointList& GetControlPoints() { return Changing(m_controlPoints); }
  CPointList& GetStakeoutPoints() { return Changing(m_stakeoutPoints); }
  CPointList& GetDesignDrawingPoints() { return Changing(m_drawingPoints); }
  CPointList& GetReferencePoints() { return Changing(m_referencePoints); }
  const CPointList& GetControlPoints() const { return m_controlPoints; }
  const CPointList& GetStakeoutPoints() const { return m_stakeoutPoints; }
  const CPointList& GetDesignDrawingPoints() const { return m_drawingPoints; }
  const CPointList& GetReferencePoints() const { return m_referencePoints; }
  // A number that changes whenever a point list may have changed: read, saved, added to, taken
  // from, or handed out for changing (the points of the lists move only then). No two documents
  // of the process share a number, so an index of the lists (the map's tap search) knows by it
  // when to build itself again.
  std::uint64_t GetPointListsVersion() const { return m_pointListsVersion; }
  CDrawingList& GetSiteDrawings() { return m_siteDrawings; }
  CDrawingList& GetDesignDrawings() { return m_designDrawings; }
  CString& ControlFilePath() { return m_controlPath; }
  CString& StakeoutFilePath() { return m_stakeoutPath; }
  CString& ReferenceFilePath() { return m_referencePath; }
  CString& CalibrationJobFilePath() { return m_calibrationPath; }
  CStringArray& GetCodeList() { return m_codes; }
  const CString& GetCodeListPath() const { return m_codeListPath; }
  bool IsCodeListModified() const { return m_codesModified; }
  void SetCodeListModified(bool modified) { m_codesModified = modified; }

  // Appends the points of the file lists that `mask` selects, in the order control, stake-out,
  // design-drawing, reference (each control point once, by the first bit that takes it).
  void CollectSitePoints(uint32_t mask, CPointList& out) const;

  // Deletes the points of a list (owned by the document) and empties it.
  static void DeletePoints(CPointList& list);
  // Deletes every drawing of a list and empties it.
  static void DeleteDrawings(CDrawingList& list);

  // ---- opening (the folder readers) ----
  bool ReadSiteFolder(const CString& siteFolder);
  bool ReadDesignSurfaceFiles(const CString& designFolder, SurfaceSlot slot);
  bool ReadDesignDrawings(const CString& designFolder);
  void ExtractPointBlocks(CDxfFile& drawing);
  void LoadCodeList();
  bool ReadCodeListFile(const CString& path);
  bool SaveCodeList();
  void ReadWorkOrderFolder(const CString& workOrderFolder);

  // ---- the point files ----
  bool SaveControlPoints(const CPointList& newList);
  bool SaveStakeoutPoints(const CPointList& newList);
  bool SaveReferencePoints(const CPointList& newList);
  bool WriteReferenceFile(const CPointList& list);
  bool RemoveReferencePoint(CPointRecord* point);
  CPointRecord* AddControlPoint(const CLocation& position, const CString& name, const CString& code);
  CPointRecord* AddReferencePoint(const CLocation& position, const CString& name, const CString& code,
                                  const CLocation& referencePosition);
  // False when the operator declined the renaming.
  bool ResolveDuplicatePointNames();
  bool HasControlPoints() const;
  // Anything of the site loaded: a point of the control, stake-out or drawing lists, a drawing,
  // job data, a road or triangulated design surface, or a second surface model.
  bool HasSiteData() const;

  // ---- what the document answers ----
  // A new point record made by the job document (not stored in the job); null when none was made.
  virtual CPointRecord* NewPointRecord(const CString& name, const CString& code, const CLocation& position) = 0;
  // A new empty point record of the document's point kind.
  virtual CPointRecord* MakePointObject() = 0;
  // Deletes a job point (a staked twin) from the job.
  virtual bool DeleteJobPoint(CPointRecord* point) = 0;
  virtual void RebuildNameIndex() = 0;
  // The job point of that name (the job's point database), or null.
  virtual CPointRecord* FindJobPoint(const CString& name) = 0;
  virtual bool IsSiteOpen() const = 0;
  virtual bool IsDesignOpen() const = 0;
  virtual CString GetWorkOrderName() const = 0;
  virtual CString GetCurrentSiteFolder() const = 0;
  virtual CString GetCurrentDesignFolder() const = 0;
  virtual CString GetDataRootFolder() const = 0;
  // Project units (design drawing) to metres; an elevation of 0 or -999 becomes null.
  virtual CLocation DesignPointToMetres(const CLocation& position) = 0;
  // The new-design dialog for stake-out points: asks for a name, creates the folder, opens the
  // design and records it with the work order. False when cancelled or when a step failed.
  virtual bool CreateDesignForStakeout() = 0;
  // The format settings dialog of a new site (modal, without Cancel).
  virtual void RunFormatSettingsDialog() = 0;
  virtual bool ImportSiteCalibration(const CString& path) = 0;
  // Converts a surface drawing into a terrain-model file.
  virtual bool ConvertSurfaceDrawing(CDxfFile& drawing, const CString& modelPath) = 0;
  // Loads a terrain-model file into a surface slot with its outline.
  virtual bool LoadSurfaceModel(const CString& modelPath, SurfaceSlot slot) = 0;
  // Opens the work order's job file; its result does not stop the work order's opening.
  virtual bool OpenInternalJob() = 0;
  virtual bool IsWorkOrderNoteEmpty() const = 0;
  virtual bool ReadNotesFile(const CString& path) = 0;
  virtual void LinkStakedPoints() = 0;
  // The job holds a point, or a line record of type 2, 4 or 8.
  virtual bool JobHasData() const = 0;
  // A road is loaded, or the design surface is loaded and triangulated.
  virtual bool HasDesignSurface() const = 0;
  virtual bool HasSecondSurfaceModel() const = 0;

 private:
  bool ReadPointFile(const CString& path, CPointList& target, bool allowElevationOnly, bool referenceColumns,
                     bool& cancelled);
  // Deletes the points of `oldList` that are not in `newList` (same object) with their twins.
  void DropPointsNotIn(const CPointList& oldList, const CPointList& newList);
  void DeleteWithTwin(CPointRecord* point);
  bool DeleteFileAndPath(CString& path);
  // Gives the lists a new version now and again when it goes out of scope: a change that shows
  // a dialog on the way is new both to what looked during it and to what looks after it.
  class ListsChange;
  CPointList& Changing(CPointList& list);

  std::uint64_t m_pointListsVersion;

  CDrawingList m_siteDrawings;
  CDrawingList m_designDrawings;
  CPointList m_controlPoints;
  CPointList m_stakeoutPoints;
  CPointList m_drawingPoints;
  CPointList m_referencePoints;
  CString m_controlPath;
  CString m_stakeoutPath;
  CString m_referencePath;
  CString m_calibrationPath;
  CStringArray m_codes;
  CString m_codeListPath;
  bool m_codesModified = false;
};
