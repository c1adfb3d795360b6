#pragma once
// The binary job file "internal.fsj": a 34-byte header, the information and settings blocks (one
// old 2124-byte block in versions 3 and 4), then records one after another, each an 8-byte head
// (type, data length) and its data. Numbers are little-endian, texts UTF-16LE in fixed fields of
// 17 units (16 characters and a terminator), coordinates doubles stored north, east, elevation.
//
// Every record read is bounded: a head whose length runs past the end of the file, or whose
// length is not the fixed length of its type, is reported as damaged and its space is never
// reused. The file keeps an index of its records (kept true by every write and deletion through
// this class), so that finding the slot of a line's next segment record does not read the file.
//
// When the chain of records breaks (a damaged head, a cut-off end), the whole file is searched
// for the records it still holds: each is taken where it fits its type, and the bytes between
// them are damaged spans, skipped by every read and never reused. Damage in the middle of a
// file thus costs only the records it hit, never the whole records after it.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Time.h"

class CFileCE;

// Record types as stored.
enum JobRecordType : uint32_t {
  kJobDeleted = 0,
  kJobPointV3 = 1,
  kJobMeasuredPointV3 = 2,
  kJobPointLineV3 = 3,
  kJobPointSegment = 4,
  kJobCoordinateLineV3 = 8,
  kJobCoordinateSegment = 9,
  kJobLayer = 11,
  kJobAttributesV4 = 12,
  kJobPoint = 13,
  kJobMeasuredPoint = 14,
  kJobPointLine = 15,
  kJobCoordinateLine = 16,
  kJobAttributes = 17,
};

inline constexpr int kJobNameUnits = 17;
inline constexpr uint32_t kJobHeaderSize = 34;
inline constexpr uint32_t kJobInfoSize = 558;
inline constexpr uint32_t kJobSettingsSize = 4018;
inline constexpr uint32_t kJobOldInfoSize = 2124;
inline constexpr uint32_t kJobRecordHeadSize = 8;
// The first record of a file the system creates.
inline constexpr uint32_t kJobFirstRecord = 42 + kJobInfoSize + kJobSettingsSize;
inline constexpr uint16_t kJobVersion = 5;

// Data lengths of the fixed record kinds.
inline constexpr uint32_t kJobPointLength = 100;
inline constexpr uint32_t kJobMeasuredPointLength = 132;
inline constexpr uint32_t kJobPointLineLength = 88;
inline constexpr uint32_t kJobCoordinateLineLength = 112;
inline constexpr uint32_t kJobPointSegmentLength = 72;
inline constexpr uint32_t kJobCoordinateSegmentLength = 70;
inline constexpr uint32_t kJobLayerLength = 42;

// The type a stored type is read as (old forms as the current ones; unknown types as deleted).
uint32_t JobTypeReadAs(uint32_t storedType) noexcept;
// The fixed data length of a stored type; 0 for the deleted and variable-length types.
uint32_t JobFixedLength(uint32_t storedType) noexcept;

// The information block (558 bytes as stored) with typed access to its fields.
struct JobInfo {
  uint8_t bytes[kJobInfoSize] = {};

  SYSTEMTIME GetCreationTime() const;
  void SetCreationTime(const SYSTEMTIME& time);
  uint32_t GetFlags() const;
  void SetFlags(uint32_t flags);
  double GetFactor() const;
  void SetFactor(double factor);
  uint16_t GetDistanceUnit() const;
  void SetDistanceUnit(uint16_t unit);
  uint16_t GetAngleUnit() const;
  void SetAngleUnit(uint16_t unit);
  CString GetLibraryName() const;
  void SetLibraryName(const CString& name);
  int32_t GetLayerId() const;
  void SetLayerId(int32_t id);
};

struct JobPointData {
  char16_t name[kJobNameUnits] = {};
  char16_t code[kJobNameUnits] = {};
  double north = 0.0, east = 0.0, elevation = 0.0;
  // Measured points only.
  double measurement[3] = {};
  int32_t flags = 0;
  int32_t secondWord = 0;
  int32_t layerId = 0;
  uint32_t attributePosition = 0;
};

struct JobLineData {
  int32_t lineId = 0;
  char16_t name[kJobNameUnits] = {};
  double startStation = 0.0;
  char16_t startName[kJobNameUnits] = {};
  // Coordinate lines only.
  double startNorth = 0.0, startEast = 0.0, startElevation = 0.0;
  int32_t layerId = 0;
  uint32_t attributePosition = 0;
};

struct JobPointSegmentData {
  int32_t lineId = 0;
  uint16_t word = 0;
  char16_t endName[kJobNameUnits] = {};
  double first = 0.0, second = 0.0;  // arc centre north/east or the spiral's two parameters
  double vertical1 = 0.0, vertical2 = 0.0;
};

struct JobCoordinateSegmentData {
  int32_t lineId = 0;
  uint16_t word = 0;
  double endNorth = 0.0, endEast = 0.0, endElevation = 0.0;
  double value1 = 0.0, value2 = 0.0, value3 = 0.0;  // arc centre or the spiral's three values
  double vertical1 = 0.0, vertical2 = 0.0;
};

struct JobLayerData {
  int32_t layerId = 0;
  char16_t name[kJobNameUnits] = {};
  uint32_t flags = 0;
};

// Whether `n` bytes begin as a file of the current version does (its signature and version).
bool IsCurrentJobHead(const uint8_t* bytes, size_t n) noexcept;

// Copies at most 16 characters of `text` into a name field and terminates it.
void SetJobName(char16_t (&field)[kJobNameUnits], const char16_t* text);

// Byte forms of the records (data only, without the head); `length` selects the old shorter
// layout of version 3 where there is one. The decoders read only `length` bytes, fill missing
// fields with zeros, and terminate every name field.
std::vector<uint8_t> EncodeJobPoint(const JobPointData& point, bool measured, uint32_t length);
void DecodeJobPoint(const uint8_t* data, uint32_t length, bool measured, JobPointData& point);
std::vector<uint8_t> EncodeJobLine(const JobLineData& line, bool coordinates, uint32_t length);
void DecodeJobLine(const uint8_t* data, uint32_t length, bool coordinates, JobLineData& line);
std::vector<uint8_t> EncodeJobPointSegment(const JobPointSegmentData& segment);
void DecodeJobPointSegment(const uint8_t* data, JobPointSegmentData& segment);
std::vector<uint8_t> EncodeJobCoordinateSegment(const JobCoordinateSegmentData& segment);
void DecodeJobCoordinateSegment(const uint8_t* data, JobCoordinateSegmentData& segment);
std::vector<uint8_t> EncodeJobLayer(const JobLayerData& layer);
void DecodeJobLayer(const uint8_t* data, JobLayerData& layer);

// What reading a record head found.
enum class JobHeadCheck {
  kGood,
  kEnd,           // no further head (the end of the file, or fewer than 8 bytes left)
  kDamaged,       // a damaged head or span (SkipRecord passes it): skip it, never reuse it
  kPastTheEnd,    // the length runs past the end of the file: nothing after it can be read
};

class CJobFile {
 public:
  CJobFile();
  virtual ~CJobFile();
  CJobFile(const CJobFile&) = delete;
  CJobFile& operator=(const CJobFile&) = delete;

  // Creates the file with its header and blocks, synced to the disk. With `newName` the name must
  // be free (a file or a link of that name fails the call), and a failure removes the file: for
  // temporary files. `created` is the creation time the information block starts with (now
  // when null): a rewrite's new file carries its job's from its first write.
  bool Create(const CString& path, bool newName = false, const SYSTEMTIME* created = nullptr);
  bool Open(const CString& path);
  bool Close();
  bool IsOpen() const;
  // Makes every write so far durable (the data synced); true when nothing is open.
  bool Commit();

  uint16_t GetVersion() const { return m_version; }
  uint32_t GetFirstRecordOffset() const { return m_firstRecord; }
  uint32_t GetStoredInfoSize() const { return m_infoSize; }
  uint32_t GetStoredSettingsSize() const { return m_settingsSize; }
  // The information block; a version 3 or 4 file's is refreshed from its old block first.
  bool GetInfo(JobInfo& out);
  bool WriteInfo(const JobInfo& info);
  SYSTEMTIME GetCreationTime();
  bool SetCreationTime(const SYSTEMTIME& time);
  void GetOldInfoBlock(uint8_t (&out)[kJobOldInfoSize]) const;
  void GetSettingsBlock(uint8_t (&out)[kJobSettingsSize]) const;
  bool WriteSettingsBlock(const uint8_t (&block)[kJobSettingsSize]);

  bool SeekToFirstRecord();
  // On: the file is about to be read from end to end (the index at opening, loading a job): it
  // is read in windows of kThroughWindowKb, one call each, and reads and moves within a window
  // cost no call. Off (and at the first write, and at Close): back to reading through the file's
  // read-ahead of kReadAheadKb, for records read here and there.
  void ReadThrough(bool on);
  // Reads the head at the current position: `type` as stored, `position` of the head. False at
  // the end of the file, for a failed read, and for a damaged head (then `check` says which).
  bool ReadRecordHead(uint32_t& type, uint32_t& position, uint32_t& length, JobHeadCheck* check = nullptr);
  bool SkipRecord();
  bool SeekTo(uint32_t position);
  bool SeekToEnd();
  uint32_t GetPosition();
  uint32_t GetLength();
  // Marks the record at the current position deleted (type 0, same length) and moves past it.
  bool DeleteRecordHere();

  // Readers of the current record (after ReadRecordHead); each checks the current type.
  bool ReadPoint(JobPointData& out);
  bool ReadMeasuredPoint(JobPointData& out);
  bool ReadPointLinkedLine(JobLineData& out);
  bool ReadCoordinateLine(JobLineData& out);
  bool ReadPointLinkedSegment(JobPointSegmentData& out);
  bool ReadCoordinateSegment(JobCoordinateSegmentData& out);
  bool ReadLayer(JobLayerData& out);
  // The current record's data, whatever its type.
  bool ReadRecordData(std::vector<uint8_t>& out);
  // Takes the line record just read (by ReadPointLinkedLine or ReadCoordinateLine) as one this
  // file wrote: writing the same bytes there again is skipped.
  void KeepLineAsWritten(uint32_t position);
  // A version 4 attribute set: its total size (head included), its word and its payload.
  bool ReadOldAttributeSet(uint32_t& totalSize, uint32_t& word, std::vector<uint8_t>& payload);

  // Writers at the current position. A line or segment record whose bytes this file wrote there
  // before, with every commit since durable, is not written again: the position moves past it.
  bool WriteRecord(uint32_t type, const void* data, uint32_t length);
  bool WritePoint(const JobPointData& point);          // type 13 (1 in version 3)
  bool WriteMeasuredPoint(const JobPointData& point);  // type 14 (2 in version 3)
  bool WritePointLinkedLine(const JobLineData& line);
  bool WriteCoordinateLine(const JobLineData& line);
  bool WritePointLinkedSegment(const JobPointSegmentData& segment);
  bool WriteCoordinateSegment(const JobCoordinateSegmentData& segment);
  bool WriteLayer(const JobLayerData& layer);
  bool WriteRecordData(uint32_t type, const std::vector<uint8_t>& data);

  // From the current position: the next segment record of `segmentType` of the line, or with
  // `reuse` a deleted record of that segment's length, whichever comes first in file order; the
  // file is positioned at its head (true). At the end of the file the result is `reuse` and the
  // position is the end.
  bool FindSegmentSlot(uint32_t segmentType, int32_t lineId, bool reuse);
  // The slot FindSegmentSlot finds from `from`, without moving: 0 when there is none (at the end
  // of the file without `reuse`), the end of the file when `reuse` finds nothing before it.
  uint32_t SegmentSlotFrom(uint32_t segmentType, int32_t lineId, uint32_t from, bool reuse) const;
  // Writes a segment record at `position` (a slot SegmentSlotFrom gave); without moving when it
  // is unchanged there (see WriteRecord).
  bool WritePointLinkedSegmentAt(uint32_t position, const JobPointSegmentData& segment);
  bool WriteCoordinateSegmentAt(uint32_t position, const JobCoordinateSegmentData& segment);

  // The number of segment records of `segmentType` of the line, and the position of the last one
  // in file order (0 when there is none).
  size_t GetSegmentRecords(uint32_t segmentType, int32_t lineId, uint32_t& last) const;
  // False while the file holds damaged spans (found when it was opened).
  bool IsIntact() const { return m_damaged.empty(); }
  // True when the readable records end before the file does: its last write was cut off (a
  // full card, a power cut) and nothing can be appended until that end is cut off.
  bool HasTornEnd() const { return IsOpen() && m_chainEnd < m_length; }
  // The spans of bytes that no readable record holds (position, bytes), in file order; a torn
  // end is the last of them.
  const std::vector<std::pair<uint32_t, uint32_t>>& GetDamagedSpans() const { return m_damaged; }
  // The bytes of the given spans (position, bytes), one after another.
  bool ReadSpans(const std::vector<std::pair<uint32_t, uint32_t>>& spans, std::vector<uint8_t>& out);
  // Once its bytes are kept elsewhere: the damaged span at `position` becomes a deleted record
  // (a head written at its start; a span shorter than a head cannot), the torn end is cut off.
  // Neither moves a record nor needs room on the disk. Not synced (see Commit).
  bool ClearDamagedSpan(uint32_t position);
  // Positions of the deleted records (type 0 and types read as 0) with their lengths, in file
  // order; damaged records are not among them.
  std::vector<std::pair<uint32_t, uint32_t>> GetDeletedRecords() const;
  // From the index: where the first record read as one of `readAs` (JobTypeReadAs) starts and
  // where the last one ends; {0, 0} when there is none. Damaged records are of no kind.
  std::pair<uint32_t, uint32_t> SpanOfRecords(std::initializer_list<uint32_t> readAs) const;
  // The number of records read as one of `readAs`, from the index (damaged ones not counted).
  size_t CountRecords(std::initializer_list<uint32_t> readAs) const;
  // Whether the file holds a line record (point-linked or of coordinates), from the index.
  bool HasLineRecords() const;
  // The largest line id of the segment records in the file (0 when there is none).
  int32_t GetLargestSegmentLineId() const;
  size_t GetWriteBufferSize() const { return m_writeBuffer.size(); }
  // A number that stays the same while what this object wrote is known to be in the file, every
  // commit since durable; a new one (never 0, never one given before) at each open, creation and
  // close, and after a failed commit.
  uint64_t GetWriteState() const { return m_writeState; }
  CString GetFileName() const;
  CString GetFilePath() const;

 private:
  struct Entry {
    uint32_t type;  // as stored
    uint32_t length;
    int32_t lineId;  // segment records only
  };
  static constexpr unsigned kReadAheadKb = 16;
  static constexpr unsigned kThroughWindowKb = 512;

  void Reset();
  // Back from the window to the file's read-ahead, at the same position.
  void EndWindow();
  bool Skip(uint32_t n);
  // A read that the window does not hold: what it holds, then the next windows.
  bool ReadThroughWindows(uint8_t* destination, uint32_t n);
  bool ReadExactly(void* destination, uint32_t n);
  bool WriteAt(uint32_t position, const void* data, uint32_t n);
  // True when the line or segment record at `position` is known to hold exactly these bytes.
  bool Unchanged(uint32_t position, uint32_t type, const void* data, uint32_t length) const;
  bool WriteRecordAt(uint32_t position, uint32_t type, const void* data, uint32_t length);
  // Forgets what was written over [position, position + n).
  void ForgetWritten(uint32_t position, uint32_t n);
  bool ReadCurrentData(uint32_t expectedReadAs, uint32_t minimum, std::vector<uint8_t>& data);
  void BuildIndex();
  // The index of a file whose chain of records broke: see the top of this file.
  void RecoverIndex();
  // The damaged span that starts at `position`; null when none does.
  const std::pair<uint32_t, uint32_t>* DamagedSpanAt(uint32_t position) const;
  // The entry of the record at `position`; null when none starts there.
  Entry* FindEntry(uint32_t position);
  // Indexes the record at `position`, in place of the one indexed there before.
  void IndexSet(uint32_t position, const Entry& entry);
  // The indexes by line and of deleted records.
  void IndexSideAdd(uint32_t position, const Entry& entry);
  void IndexSideRemove(uint32_t position, const Entry& entry);

  std::vector<uint8_t> m_writeBuffer;
  std::vector<uint8_t> m_readBuffer;  // the current record's data, reused from record to record
  // While the file is read through: the window (null otherwise), the file position of its first
  // byte, the bytes it holds, and the position the reads go on from.
  std::unique_ptr<uint8_t[]> m_window;
  uint32_t m_windowFrom = 0;
  uint32_t m_windowSize = 0;
  uint32_t m_at = 0;
  std::unique_ptr<CFileCE> m_file;
  uint8_t m_oldInfo[kJobOldInfoSize] = {};
  uint16_t m_version = 0;
  uint32_t m_firstRecord = 0;
  uint32_t m_infoSize = 0;
  uint32_t m_settingsSize = 0;
  JobInfo m_info;
  uint8_t m_settings[kJobSettingsSize] = {};
  uint32_t m_currentType = 0;
  uint32_t m_currentLength = 0;
  // The end of the last record that can be read; appending is refused when it is not the end of
  // the file (a damaged tail would swallow what is written after it).
  uint32_t m_chainEnd = 0;
  // The damaged spans (position, bytes) in file order.
  std::vector<std::pair<uint32_t, uint32_t>> m_damaged;
  // The length of the file, kept by every write (asking the file system costs a call each time).
  uint32_t m_length = 0;

  // Every record by position, in file order (records are indexed in file order when the file is
  // opened and mostly appended after that: one block instead of a node per record).
  std::vector<std::pair<uint32_t, Entry>> m_records;
  // Segment records by line id (types 4 and 9), each line's positions in file order.
  std::unordered_map<int32_t, std::vector<uint32_t>> m_segments[2];
  std::unordered_map<uint32_t, std::set<uint32_t>> m_deleted;     // by length
  // The line and segment records this file wrote (their type, then their data) by position, so
  // that rewriting a line writes only the records that changed. Forgotten when a commit fails:
  // what was written before may then not be on the disk.
  std::map<uint32_t, std::vector<uint8_t>> m_written;
  uint64_t m_writeState = 0;
  void NewWriteState();
};
