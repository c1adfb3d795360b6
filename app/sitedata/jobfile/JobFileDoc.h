#pragma once
// The core of the document that holds a job: its record databases, its job file, the record
// commits that write every change through to the file at once (or at idle time through the
// commit queue), and the loading of a job file in three passes.
//
// The hooks (virtual, with the defaults of this core) let the field document take part in a
// load and in point creation.

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "app/sitedata/features/FeatureLibrary.h"
#include "app/sitedata/jobfile/JobFile.h"
#include "app/sitedata/records/Layers.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/Record.h"
#include "app/sitedata/records/RecordOwner.h"
#include "app/sitedata/records/SpatialIndex.h"

class CPolyRecord;

// Texts of the job document.
enum : unsigned {
  IDS_CONVERT_OLD_JOB = 30028,
  IDS_JOB_NOT_OPENED = 30029,
  IDS_REFERENCE_POINT_NAME_USED = 30031,
  IDS_LIBRARY_MISSING = 30038,
  IDS_LIBRARY_UNREADABLE = 30039,
  IDS_JOB_END_MENDED = 30040,
  IDS_JOB_DAMAGE_MENDED = 30041,
  IDS_JOB_DAMAGED = 30042,
  IDS_JOB_DAMAGED_NO_STORE = 30043,
  IDS_JOB_DAMAGE_TITLE = 30044,
};

class CJobFileDoc : public CRecordOwner {
 public:
  CJobFileDoc();
  ~CJobFileDoc() override;
  CJobFileDoc(const CJobFileDoc&) = delete;
  CJobFileDoc& operator=(const CJobFileDoc&) = delete;

  // --- Databases ---
  CRecordDatabase& GetRecordDatabase() override { return m_records; }
  CPointDatabase& GetPointDatabase() override { return m_points; }
  CLayerDatabase& GetLayerDatabase() override { return m_layers; }
  CMappingDatabase& GetMappingDatabase() override { return m_mapping; }
  CJobFile& GetJobFile() { return m_file; }
  // The codes of the job's feature-code library, against which version 4 attribute sets are read.
  CFeatureCodeData& GetFeatureCodeData() { return m_features; }

  // --- Opening ---
  // Creates a new version 5 job file and keeps it open.
  bool CreateJob(const CString& path);
  // Opens a job file of version 3 to 5 and loads it; other versions are refused.
  bool OpenJob(const CString& path);
  // Opens a job file for the document and loads it. A file of an older version is converted to
  // the current one once the operator agrees (text 30028); a newer one is refused.
  bool OpenJobFile(const CString& path);
  // The document's open: the path with the extension "job", emptied document, OpenJobFile; a
  // failure is told to the operator (text 30029 with the file name).
  bool OnOpenDocument(const CString& path);
  bool IsConversionPending() const { return m_conversionPending; }
  // Rewrites the open job file as the current version, keeping its creation time.
  bool ConvertJobFile();
  // Writes every record of the document into a new job file beside the open one and puts it in
  // the open one's place. The new file replaces the old one atomically: until it is complete and
  // on disk, the old file stays as it was; on a failure the new file is removed.
  bool RewriteJobFile();
  // After the open job file is loaded: removes the temporaries that an interrupted rewrite of
  // this job left beside it (and empty ones made before the load began), and when the file is
  // damaged (its last write cut off, damaged spans between its records, records whose data made
  // no point or layer), sets the bytes that no record holds readably aside in a new file beside
  // the job ("<job>.torn", then ".torn2" ...; bytes found set aside before are not written
  // again) and mends the job in place: each damaged span and each such record becomes a deleted
  // record, and the torn end is cut off. Nothing moves and no room beyond that of the bytes set
  // aside is needed. The operator is told (text 30040 for a torn end alone, else 30041). False
  // when the job could not be mended: it opens with every record that could be read, its file
  // as it was, and the operator is told that it is damaged (text 30042, or 30043 when nothing
  // can be stored in it).
  bool MendOpenedJob();
  // Removes the point-linked lines, deletes every record, empties the databases and closes the
  // job file.
  virtual void DeleteContents();
  // Three passes over `file`: counting, layers and points, lines. `merge`: the points of a
  // second job are added as reference points on the layer "CONTROL".
  bool LoadRecords(CJobFile& file, bool merge);
  // True when the last load met records whose lengths do not fit the file or their type: they
  // were skipped and their space is never reused.
  bool WasLoadDamaged() const { return m_loadDamaged; }
  // Takes the job information into the document, with the job's feature-code library.
  bool ReadJobInfo();
  // Reads the library of that name from the feature-code folder into the feature-code data; an
  // empty name only empties it. A failure is shown and leaves the name as the missing library.
  bool LoadFeatureLibrary(const CString& name);
  const CString& GetLibraryName() const { return m_libraryName; }
  const CString& GetMissingLibraryName() const { return m_missingLibraryName; }
  // The folder of the feature-code libraries (ending with a separator; empty: none).
  virtual CString GetFeatureCodeFolder() { return CString(); }
  bool WriteJobInfo(CJobFile& file);
  bool LoadReferenceJob(const CString& path);
  void RemoveReferencePoints();
  CPointRecord* NewPointRecord(const CString& name, const CString& code, const CLocation& position);

  // --- Commits ---
  // Every commit that reports success is on the disk: it ends with one sync of the job file (a
  // record written with its attribute record or its segment records, and every record of the
  // commit queue flushed together, share that sync). A failed sync fails the commit.
  bool StoreNewRecord(CRecord& record) override;
  bool UpdateRecord(CRecord& record) override;
  bool QueueRecord(CRecord& record) override;
  bool RemoveRecord(CRecord& record) override;
  // Writes the record of a stored point-linked line's last segment after the line's other
  // records, and syncs: the line grown by one vertex without encoding or writing its other
  // records, at any length (a line that the file is not known to hold as it is is compared and
  // written whole). False when the line is not stored as a point-linked line, or when a write or
  // the sync fails.
  bool AppendLastSegmentRecord(CPolyRecord& line);
  // Rewrites the queued records, then syncs once; when the sync fails, every record of the batch
  // counts as a failed write.
  void FlushCommitQueue();
  void SetModified(bool modified) override;
  bool IsModified() const { return m_modified; }
  bool ReadAttributes(CRecord& record, CAttributeBuffer& out) override;
  bool WriteAttributes(CRecord& record, const CAttributeBuffer* attributes) override;
  void NoteFailedWrite(CRecord& record) override;
  bool SaveJobInfo() override;
  // A free place for a record of `length` data bytes: a deleted record of exactly that length
  // from the free record positions, or the end of the file.
  uint32_t FindFreeSlot(uint32_t length);
  const std::list<uint32_t>& GetFreePositions() const { return m_free; }
  int GetQueuedCount() const { return static_cast<int>(m_queue.size()); }
  int GetFailedWriteCount() const { return m_failedWrites; }

  // --- Points ---
  bool AcceptNewPoint(CPointRecord& point) override;
  CString NextPointName(const CString& name) override;
  // The first name after `start` (empty: the default first point name) that the job's points
  // leave free, walking the points in their natural name order: the trailing number goes up by
  // one (its leading zeros stay), at most 16 characters.
  CString GeneratePointName(const CString& start);
  const CString& GetLastPointName() const { return m_lastPointName; }
  // Starts a new document: the last point name is the default first one, no reference job.
  void Init();
  void SetLastPointName(const CString& name) override { m_lastPointName = name; }
  void AddDescription(const char16_t*) override {}
  double GetDesignElevationAt(double, double) override { return kNullValue; }
  bool DrawsStakeoutFlags() override { return false; }

  // --- Hooks ---
  virtual CString GetDefaultFirstPointName() { return CString(u"1"); }
  virtual bool FillSettingsBlock(uint8_t (&)[kJobSettingsSize]) { return false; }
  virtual bool AcceptSettingsBlock(const uint8_t (&)[kJobSettingsSize]) { return true; }
  virtual bool AcceptOldInfoBlock(const uint8_t (&)[kJobOldInfoSize]) { return true; }
  virtual bool BeginLoad() { return true; }
  virtual void OnRecordStored(CRecord&) {}
  virtual void OnRecordRemoved(CRecord&) {}
  virtual CPointRecord* MakePointObject() { return new CPointRecord; }
  virtual void OnLoadSource(const CString&) {}
  virtual void OnCountingDone() {}
  virtual void OnLinesPassStart() {}
  virtual bool ContinueLoad() { return true; }
  virtual void EndLoad() {}
  // A message for the operator by text number (the field document shows it with an OK button).
  virtual void ShowMessage(unsigned textId, const CString& text) {
    (void)textId;
    (void)text;
  }

  double GetJobFactor() const { return m_jobFactor; }
  int GetDistanceUnit() const { return m_distanceUnit; }
  int GetAngleUnit() const { return m_angleUnit; }
  int GetAzimuthSetting() const { return m_azimuth; }
  void SetUnits(int distance, int angle, int azimuth) {
    m_distanceUnit = distance;
    m_angleUnit = angle;
    m_azimuth = azimuth;
  }
  bool IsReferenceJobLoaded() const { return m_referenceLoaded; }

 private:
  bool LoadOpenedJob(const CString& path);
  bool WritePoint(CJobFile& file, CPointRecord& point);
  bool WriteLineRecords(CJobFile& file, CPolyRecord& line);
  bool WriteLayerRecord(CJobFile& file, CLayerRecord& layer);
  bool CopyRecordInto(CJobFile& target, CRecord& record);
  // Runs `change` as one commit: the outermost of nested commits syncs the job file at its end.
  template <typename Change>
  bool Committed(Change&& change) {
    ++m_commitDepth;
    return EndCommit(change());
  }
  bool EndCommit(bool changed);
  bool WriteNewRecord(CRecord& record);
  bool RewriteRecord(CRecord& record);
  bool DeleteRecord(CRecord& record);
  bool ReplaceAttributes(CRecord& record, const CAttributeBuffer* attributes);
  bool StoreAt(CRecord& record);
  void ForgetStoredUnlessAppended(CRecord& record);
  bool WritePendingAttributes(CRecord& record);
  bool DeleteAt(uint32_t position, bool free);
  void Unqueue(CRecord& record);
  class PointsInFileOrder;
  bool LoadLines(CJobFile& file, bool keepPositions, PointsInFileOrder& points);
  void NoteLoadedRecords(CJobFile& file, CPolyRecord& line);
  void RemoveStaleTemporaries();
  // Keeps `unreadable` in a file beside the job (one that ends with them already, or a new one);
  // its name in `aside`.
  bool SetAside(const std::vector<uint8_t>& unreadable, CString& aside);

  void ReadJobLibrary();
  bool HasAttributeRecords();

  CString m_libraryName, m_missingLibraryName;
  CString m_lastPointName;
  int m_distanceUnit = 1, m_angleUnit = 0, m_azimuth = 0;
  bool m_flagA = false, m_flagB = false;
  double m_jobFactor = 1.0;
  CJobFile m_file;
  bool m_referenceLoaded = false;
  bool m_conversionPending = false;
  bool m_modified = false;
  bool m_loadDamaged = false;
  int m_failedWrites = 0;
  int m_commitDepth = 0;
  std::list<uint32_t> m_free;
  // The records of the last load whose data made no point or layer (position, bytes), in file
  // order.
  std::vector<std::pair<uint32_t, uint32_t>> m_refused;
  // When the last load of the document's own job began (nanoseconds since 1970, UTC).
  int64_t m_openedNs = 0;
  CFeatureCodeData m_features;
  // Destroyed in reverse order: the record store first, while the other databases still exist.
  CLayerDatabase m_layers{this};
  CPointDatabase m_points{this};
  CMappingDatabase m_mapping{this};
  CRecordDatabase m_records{this};
  std::list<std::pair<CRecord*, std::unique_ptr<CPolyRecord>>> m_queue;
};
