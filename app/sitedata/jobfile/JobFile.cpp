/*
 * Reads, writes and indexes a job file: a header, an information and a settings block, then a
 * chain of records, each with a head of type and data length. Opening walks the chain once and
 * builds an index in memory, which later searches use instead of the file; where the chain is
 * broken, a search of the bytes finds the likeliest records and lists the rest as damaged spans. A
 * reader takes the head first, then either the data or a skip, since both rely on the type and
 * length the head left behind. Writes keep index, length and remembered records in step.
 */
#include "app/sitedata/jobfile/JobFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "app/foundation/files/LineTextFile.h"
#include "common/values/NullValue.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace {

// Compared and written without its terminating zero: the version follows directly at byte 28.
constexpr char kSignature[] = "Halden Data Systems Job File";
constexpr uint32_t kSignatureSize = 28;
// Signature 28, version 2, first record 4 and two block sizes of 4 bytes each make 42. The old
// layout has no sizes, so its block begins 8 bytes earlier.
constexpr uint32_t kInfoOffset = 42;
constexpr uint32_t kOldInfoOffset = 34;
constexpr uint32_t kBufferStep = 1024;
constexpr int kMaxPathLength = 260;

// Information block fields.
constexpr uint32_t kInfoFlags = 16, kInfoFactor = 20, kInfoDistanceUnit = 28, kInfoAngleUnit = 30;
// The name takes 261 units of two bytes, so 32 + 522 = 554 is where the layer begins. The old
// block has the same field at 1108, which puts its layer at 1630.
constexpr uint32_t kInfoLibrary = 32, kLibraryUnits = 261, kInfoLayer = 554;
// Old information block fields.
constexpr uint32_t kOldCreation = 4, kOldFlags = 1078, kOldFactor = 1082, kOldOne = 1090;
constexpr uint32_t kOldDistanceUnit = 1098, kOldAngleUnit = 1102, kOldLibrary = 1108, kOldLayer = 1630;

// Copies bytes instead of assigning through a pointer, because fields lie at unaligned offsets,
// such as a double at byte 6. The size of T decides how many bytes are written, so callers name T
// where the argument would deduce to another width: a plain 0 would write four bytes.
template <typename T>
void Put(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);  // the file is little-endian, as the machines we run on
}

template <typename T>
T Get(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The last unit is stored as zero whatever the array holds, so a stored name is always terminated.
// Units after an earlier zero are written as they stand.
void PutName(uint8_t* at, const char16_t (&name)[kJobNameUnits]) {
  for (int i = 0; i < kJobNameUnits; ++i) Put<uint16_t>(at + 2 * i, i == kJobNameUnits - 1 ? 0 : name[i]);
}

// The last unit is overwritten with zero, so a damaged name without an end cannot run past the
// array.
void GetName(const uint8_t* at, char16_t (&name)[kJobNameUnits]) {
  for (int i = 0; i < kJobNameUnits; ++i) name[i] = Get<uint16_t>(at + 2 * i);
  name[kJobNameUnits - 1] = 0;
}

// A record's bytes widened with zeros to the full layout (at most kWidestRecord bytes).
constexpr uint32_t kWidestRecord = 160;
// Lets one decoder read both the short and the long form of a record. A 92-byte point has no layer
// or attribute position; the decoder finds zeros at 92 and 96 instead of reading past the data.
// Bytes beyond `full` are dropped.
struct WideRecord {
  WideRecord(const uint8_t* data, uint32_t length, uint32_t full) {
    std::memcpy(bytes, data, std::min({length, full, kWidestRecord}));
  }
  const uint8_t& operator[](std::size_t at) const { return bytes[at]; }
  uint8_t bytes[kWidestRecord] = {};
};
static_assert(kJobMeasuredPointLength <= kWidestRecord && kJobCoordinateLineLength <= kWidestRecord);

// The zero fill must come first, since the later lines overwrite parts of it. The upper bounds of
// the loops are included: 406 to 470 in steps of 8 is nine doubles.
void SetSettingsDefaults(uint8_t (&s)[kJobSettingsSize]) {
  std::memset(s, 0, sizeof s);
  for (uint32_t at : {6u, 478u, 480u, 482u, 484u}) Put<int16_t>(s + at, -2);
  for (uint32_t at = 406; at <= 470; at += 8) Put<double>(s + at, kNullValue);
  for (uint32_t at : {1534u, 1542u, 1584u, 1592u, 1624u, 1632u, 1640u}) Put<double>(s + at, kNullValue);
  Put<double>(s + 1558, 1.0);
  for (uint32_t at = 3226; at <= 3306; at += 8) Put<double>(s + at, kNullValue);
  for (uint32_t at = 3906; at <= 4010; at += 8) Put<double>(s + at, kNullValue);
}

}  // namespace

namespace {

// By stored type (0 to kJobAttributes): the type it is read as and its fixed data length (0 for
// the deleted and variable-length types). Tables rather than branches: the passes over a file
// ask for every record, and the types come mixed.
constexpr uint32_t kTypeCount = kJobAttributes + 1;
// Entries 1 and 13 both read as a point, and likewise 2 and 14, 3 and 15, 8 and 16: the same kind
// in a short and a long form. Both tables are indexed by the stored number, so a new type needs an
// entry at the same place in each.
constexpr uint32_t kReadAs[kTypeCount] = {
    kJobDeleted,           kJobPoint,     kJobMeasuredPoint, kJobPointLine,  kJobPointSegment, kJobDeleted,
    kJobDeleted,           kJobDeleted,   kJobCoordinateLine, kJobCoordinateSegment, kJobDeleted, kJobLayer,
    kJobAttributesV4,      kJobPoint,     kJobMeasuredPoint, kJobPointLine,  kJobCoordinateLine, kJobAttributes,
};
// Zero means that any length is accepted, so a fixed length entered wrongly here would make every
// record of that type count as damaged.
constexpr uint32_t kFixedLength[kTypeCount] = {
    0, 92, 124, 80, kJobPointSegmentLength, 0, 0, 0, 104, kJobCoordinateSegmentLength, 0, kJobLayerLength,
    0, kJobPointLength, kJobMeasuredPointLength, kJobPointLineLength, kJobCoordinateLineLength, 0,
};

}  // namespace

// The number comes from the file and may be anything, so it is checked before it is used as an
// index. Unknown types read as deleted, and passes over the records skip them.
uint32_t JobTypeReadAs(uint32_t storedType) noexcept {
  return storedType < kTypeCount ? kReadAs[storedType] : kJobDeleted;
}

uint32_t JobFixedLength(uint32_t storedType) noexcept {
  return storedType < kTypeCount ? kFixedLength[storedType] : 0;
}

// The length is tested first, so fewer than 30 bytes are never looked into. A file of an older
// version gives false even if its signature fits.
bool IsCurrentJobHead(const uint8_t* bytes, size_t n) noexcept {
  return n >= kSignatureSize + 2 && std::memcmp(bytes, kSignature, kSignatureSize) == 0 &&
         Get<uint16_t>(bytes + kSignatureSize) == kJobVersion;
}

// Null gives an empty name and a long text is cut to leave room for the end. The rest of the field
// is cleared because PutName stores all units: without it equal names could give different record
// bytes, and Unchanged would miss them.
void SetJobName(char16_t (&field)[kJobNameUnits], const char16_t* text) {
  int i = 0;
  for (; text != nullptr && i < kJobNameUnits - 1 && text[i] != 0; ++i) field[i] = text[i];
  std::fill(field + i, field + kJobNameUnits, u'\0');
}

// ---------------------------------------------------------------------------------------------
// Information block

SYSTEMTIME JobInfo::GetCreationTime() const { return Get<SYSTEMTIME>(bytes); }
// A SYSTEMTIME is eight 16-bit words and fills bytes 0 to 15, right up to the flags.
void JobInfo::SetCreationTime(const SYSTEMTIME& time) { Put(bytes, time); }
uint32_t JobInfo::GetFlags() const { return Get<uint32_t>(bytes + kInfoFlags); }
void JobInfo::SetFlags(uint32_t flags) { Put(bytes + kInfoFlags, flags); }
double JobInfo::GetFactor() const { return Get<double>(bytes + kInfoFactor); }
void JobInfo::SetFactor(double factor) { Put(bytes + kInfoFactor, factor); }
uint16_t JobInfo::GetDistanceUnit() const { return Get<uint16_t>(bytes + kInfoDistanceUnit); }
void JobInfo::SetDistanceUnit(uint16_t unit) { Put(bytes + kInfoDistanceUnit, unit); }
uint16_t JobInfo::GetAngleUnit() const { return Get<uint16_t>(bytes + kInfoAngleUnit); }
void JobInfo::SetAngleUnit(uint16_t unit) { Put(bytes + kInfoAngleUnit, unit); }
int32_t JobInfo::GetLayerId() const { return Get<int32_t>(bytes + kInfoLayer); }
void JobInfo::SetLayerId(int32_t id) { Put(bytes + kInfoLayer, id); }

// Stops at the first zero or after 260 units, so a field without an end is still read within its
// bounds.
CString JobInfo::GetLibraryName() const {
  std::u16string name;
  for (uint32_t i = 0; i < kLibraryUnits - 1; ++i) {
    const char16_t c = Get<uint16_t>(bytes + kInfoLibrary + 2 * i);
    if (c == 0) break;
    name += c;
  }
  return CString(name);
}

// Writes the whole field, so nothing of a longer earlier name stays behind the new one. A name of
// more than 260 units is cut, and the last unit is always zero.
void JobInfo::SetLibraryName(const CString& name) {
  const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(name.GetLength()), kLibraryUnits - 1);
  for (uint32_t i = 0; i < kLibraryUnits; ++i) {
    Put<uint16_t>(bytes + kInfoLibrary + 2 * i, i < n ? name[static_cast<int>(i)] : 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Record layouts

std::vector<uint8_t> EncodeJobPoint(const JobPointData& p, bool measured, uint32_t length) {
  // The full layout is built first and then cut to `length`. For an old point of 92 bytes this
  // drops just the layer and attribute position at 92 to 99; a `length` above the full size does
  // not lengthen the record.
  std::vector<uint8_t> b(measured ? kJobMeasuredPointLength : kJobPointLength, 0);
  PutName(&b[0], p.name);
  PutName(&b[34], p.code);
  Put(&b[68], p.north);
  Put(&b[76], p.east);
  Put(&b[84], p.elevation);
  // The measured fields fill bytes 92 to 123, so the two closing fields move from 92 to 124.
  uint32_t tail = 92;
  if (measured) {
    Put(&b[92], p.measurement[0]);
    Put(&b[100], p.measurement[1]);
    Put(&b[108], p.measurement[2]);
    Put(&b[116], p.flags);
    Put(&b[120], p.secondWord);
    tail = 124;
  }
  Put(&b[tail], p.layerId);
  Put(&b[tail + 4], p.attributePosition);
  b.resize(std::min<size_t>(length, b.size()));
  return b;
}

void DecodeJobPoint(const uint8_t* data, uint32_t length, bool measured, JobPointData& p) {
  const WideRecord b(data, length, measured ? kJobMeasuredPointLength : kJobPointLength);
  // Clears what the caller's variable held from an earlier record, so that the measurement fields
  // of a plain point are the defaults and not old values.
  p = JobPointData{};
  GetName(&b[0], p.name);
  GetName(&b[34], p.code);
  p.north = Get<double>(&b[68]);
  p.east = Get<double>(&b[76]);
  p.elevation = Get<double>(&b[84]);
  uint32_t tail = 92;
  if (measured) {
    p.measurement[0] = Get<double>(&b[92]);
    p.measurement[1] = Get<double>(&b[100]);
    p.measurement[2] = Get<double>(&b[108]);
    p.flags = Get<int32_t>(&b[116]);
    p.secondWord = Get<int32_t>(&b[120]);
    tail = 124;
  }
  p.layerId = Get<int32_t>(&b[tail]);
  p.attributePosition = Get<uint32_t>(&b[tail + 4]);
}

// Works as EncodeJobPoint does. The start coordinates, when present, take bytes 80 to 103 and move
// the closing fields to 104; lengths 80 and 104 are the forms without those closing fields.
std::vector<uint8_t> EncodeJobLine(const JobLineData& l, bool coordinates, uint32_t length) {
  std::vector<uint8_t> b(coordinates ? kJobCoordinateLineLength : kJobPointLineLength, 0);
  Put(&b[0], l.lineId);
  PutName(&b[4], l.name);
  Put(&b[38], l.startStation);
  PutName(&b[46], l.startName);
  uint32_t tail = 80;
  if (coordinates) {
    Put(&b[80], l.startNorth);
    Put(&b[88], l.startEast);
    Put(&b[96], l.startElevation);
    tail = 104;
  }
  Put(&b[tail], l.layerId);
  Put(&b[tail + 4], l.attributePosition);
  b.resize(std::min<size_t>(length, b.size()));
  return b;
}

void DecodeJobLine(const uint8_t* data, uint32_t length, bool coordinates, JobLineData& l) {
  // Widened to the full layout, so the layer and attribute position of a short line read as zero.
  const WideRecord b(data, length, coordinates ? kJobCoordinateLineLength : kJobPointLineLength);
  l = JobLineData{};
  l.lineId = Get<int32_t>(&b[0]);
  GetName(&b[4], l.name);
  l.startStation = Get<double>(&b[38]);
  GetName(&b[46], l.startName);
  uint32_t tail = 80;
  if (coordinates) {
    l.startNorth = Get<double>(&b[80]);
    l.startEast = Get<double>(&b[88]);
    l.startElevation = Get<double>(&b[96]);
    tail = 104;
  }
  l.layerId = Get<int32_t>(&b[tail]);
  l.attributePosition = Get<uint32_t>(&b[tail + 4]);
}

namespace {

// Fills a buffer of the caller, which must hold kJobPointSegmentLength bytes, so that
// WritePointLinkedSegmentAt can do without an allocation. The line id must stay in the first four
// bytes: the index reads it from there without decoding the segment.
void EncodeJobPointSegmentInto(const JobPointSegmentData& s, uint8_t* b) {
  std::memset(b, 0, kJobPointSegmentLength);
  Put(&b[0], s.lineId);
  Put(&b[4], s.word);
  PutName(&b[6], s.endName);
  Put(&b[40], s.first);
  Put(&b[48], s.second);
  Put(&b[56], s.vertical1);
  Put(&b[64], s.vertical2);
}

}  // namespace

std::vector<uint8_t> EncodeJobPointSegment(const JobPointSegmentData& s) {
  std::vector<uint8_t> b(kJobPointSegmentLength);
  EncodeJobPointSegmentInto(s, b.data());
  return b;
}

// Reads the fixed layout without a length check. The caller must hold all its bytes, which
// ReadPointLinkedSegment ensures by asking for the full length as its minimum.
void DecodeJobPointSegment(const uint8_t* b, JobPointSegmentData& s) {
  s.lineId = Get<int32_t>(b);
  s.word = Get<uint16_t>(b + 4);
  GetName(b + 6, s.endName);
  s.first = Get<double>(b + 40);
  s.second = Get<double>(b + 48);
  s.vertical1 = Get<double>(b + 56);
  s.vertical2 = Get<double>(b + 64);
}

// As in the other segment, the line id comes first for the index. The two-byte word at 4 puts the
// doubles at 6, 14 and so on.
std::vector<uint8_t> EncodeJobCoordinateSegment(const JobCoordinateSegmentData& s) {
  std::vector<uint8_t> b(kJobCoordinateSegmentLength, 0);
  Put(&b[0], s.lineId);
  Put(&b[4], s.word);
  Put(&b[6], s.endNorth);
  Put(&b[14], s.endEast);
  Put(&b[22], s.endElevation);
  Put(&b[30], s.value1);
  Put(&b[38], s.value2);
  Put(&b[46], s.value3);
  Put(&b[54], s.vertical1);
  Put(&b[62], s.vertical2);
  return b;
}

void DecodeJobCoordinateSegment(const uint8_t* b, JobCoordinateSegmentData& s) {
  s.lineId = Get<int32_t>(b);
  s.word = Get<uint16_t>(b + 4);
  s.endNorth = Get<double>(b + 6);
  s.endEast = Get<double>(b + 14);
  s.endElevation = Get<double>(b + 22);
  s.value1 = Get<double>(b + 30);
  s.value2 = Get<double>(b + 38);
  s.value3 = Get<double>(b + 46);
  s.vertical1 = Get<double>(b + 54);
  s.vertical2 = Get<double>(b + 62);
}

std::vector<uint8_t> EncodeJobLayer(const JobLayerData& l) {
  std::vector<uint8_t> b(kJobLayerLength, 0);
  Put(&b[0], l.layerId);
  PutName(&b[4], l.name);
  Put(&b[38], l.flags);
  return b;
}

void DecodeJobLayer(const uint8_t* b, JobLayerData& l) {
  l.layerId = Get<int32_t>(b);
  GetName(b + 4, l.name);
  l.flags = Get<uint32_t>(b + 38);
}

// ---------------------------------------------------------------------------------------------
// The file

CJobFile::CJobFile() : m_writeBuffer(kBufferStep), m_file(std::make_unique<CFileCE>()) { Reset(); }

CJobFile::~CJobFile() { Close(); }

// Runs after the new file has been opened, not on closing. The defaults are laid down before Open
// reads the blocks, so a stored block shorter than the present one leaves the fields it lacks at
// their defaults.
void CJobFile::Reset() {
  m_version = 0;
  m_firstRecord = 0;
  m_infoSize = 0;
  m_settingsSize = 0;
  m_info = JobInfo{};
  m_info.SetFactor(1.0);
  SetSettingsDefaults(m_settings);
  m_currentType = 0;
  m_currentLength = 0;
  m_chainEnd = 0;
  m_damaged.clear();
  m_length = 0;
  std::vector<std::pair<uint32_t, Entry>>().swap(m_records);  // a closed job keeps no room for its index
  m_written.clear();
  NewWriteState();
  m_segments[0].clear();
  m_segments[1].clear();
  m_deleted.clear();
}

bool CJobFile::IsOpen() const { return m_file->IsOpen(); }

// The window is dropped without putting the file's position right, as EndWindow would, since the
// file is closed next. Calling it on a closed job does no harm.
bool CJobFile::Close() {
  m_window.reset();
  m_windowSize = 0;
  if (m_file->IsOpen()) m_file->Close();
  NewWriteState();
  return true;
}

// The counter is shared by all job files of the process, so a number is not given out twice, not
// even to two files. Being atomic, it also holds when files are used on different threads.
void CJobFile::NewWriteState() {
  static std::atomic<uint64_t> last{0};
  m_writeState = ++last;
}

// Without a window the file itself is read. With one, a range that lies wholly inside is copied;
// anything else goes the slower way below. The sums are made in 64 bits, since a large n could
// wrap 32 bits and pass the test.
bool CJobFile::ReadExactly(void* destination, uint32_t n) {
  if (m_window == nullptr) return n == 0 || m_file->Read(n, destination);
  if (m_at >= m_windowFrom && uint64_t{m_at} + n <= uint64_t{m_windowFrom} + m_windowSize) {
    std::memcpy(destination, m_window.get() + (m_at - m_windowFrom), n);
    m_at += n;
    return true;
  }
  return ReadThroughWindows(static_cast<uint8_t*>(destination), n);
}

// Copies what the window still holds and loads the next one from m_at until n bytes are there.
// With 100 bytes wanted and 30 left, it copies 30, loads a window and copies 70. On failure m_at
// may already have moved past the bytes that were copied.
bool CJobFile::ReadThroughWindows(uint8_t* destination, uint32_t n) {
  while (n > 0) {
    if (m_at >= m_windowFrom && m_at < m_windowFrom + m_windowSize) {
      const uint32_t take = std::min(n, m_windowFrom + m_windowSize - m_at);
      std::memcpy(destination, m_window.get() + (m_at - m_windowFrom), take);
      m_at += take;
      destination += take;
      n -= take;
      continue;
    }
    unsigned got = 0;
    if (!m_file->SeekTo(static_cast<int32_t>(m_at)) || !m_file->Read(kThroughWindowKb * 1024u, m_window.get(), &got)) {
      // A failed read may have overwritten part of the buffer, so none of it counts as loaded any
      // more.
      m_windowSize = 0;
      return false;
    }
    m_windowFrom = m_at;
    m_windowSize = got;
    if (got == 0) return false;  // the end of the file
  }
  return true;
}

// With a window only m_at moves and the file is not touched; the next read finds out whether a new
// window is needed. The limit keeps m_at within the signed 32 bits that the file's seek takes.
bool CJobFile::Skip(uint32_t n) {
  if (m_window == nullptr) return m_file->Seek(static_cast<int32_t>(n), CFileCE::current);
  if (n > static_cast<uint32_t>(INT32_MAX) - m_at) return false;
  m_at += n;
  return true;
}

// While a window is kept, the file's own position is wherever the last window ended. Before direct
// access resumes, the buffer size is restored and the file is placed at m_at, so the caller sees
// no jump.
void CJobFile::EndWindow() {
  if (m_window == nullptr) return;
  m_window.reset();
  m_windowSize = 0;
  m_file->SetBufferSize(kReadAheadKb);
  m_file->SeekTo(static_cast<int32_t>(m_at));
}

// Remembered records in the range are forgotten before the write, so that a write failing halfway
// leaves none that the file no longer holds. With n of zero it only seeks. The index is not
// touched; that is left to the caller.
bool CJobFile::WriteAt(uint32_t position, const void* data, uint32_t n) {
  EndWindow();
  ForgetWritten(position, n);
  if (!m_file->SeekTo(static_cast<int32_t>(position)) || (n != 0 && !m_file->Write(data, n))) return false;
  m_length = std::max(m_length, position + n);
  return true;
}

// An entry holds four bytes of type and then the data, hence the 4 taken off. One at 1000 with 72
// data bytes covers 1000 to 1079: a write at 1079 forgets it, a write at 1080 does not. Records do
// not overlap, so only the nearest one before can reach into the range.
void CJobFile::ForgetWritten(uint32_t position, uint32_t n) {
  auto it = m_written.upper_bound(position);
  if (it != m_written.begin()) {
    const auto before = std::prev(it);
    if (before->first + kJobRecordHeadSize + before->second.size() - 4 > position) it = before;
  }
  while (it != m_written.end() && it->first < uint64_t{position} + n) it = m_written.erase(it);
}

// True only when the file is known to hold this very record at this position. A record not
// remembered counts as changed, which costs no more than a needless write.
bool CJobFile::Unchanged(uint32_t position, uint32_t type, const void* data, uint32_t length) const {
  const auto it = m_written.find(position);
  if (it == m_written.end() || it->second.size() != size_t{length} + 4) return false;
  return Get<uint32_t>(it->second.data()) == type && (length == 0 || std::memcmp(it->second.data() + 4, data, length) == 0);
}

// After a failed flush nobody knows which bytes arrived. The remembered records are dropped, or
// Unchanged would skip the writes that could repair the file. A closed file has nothing to flush
// and counts as done.
bool CJobFile::Commit() {
  if (!m_file->IsOpen()) return true;
  if (m_file->Flush()) return true;
  m_written.clear();
  NewWriteState();
  return false;
}

bool CJobFile::Create(const CString& path, bool newName, const SYSTEMTIME* created) {
  Close();
  if (path.IsEmpty() || path.GetLength() >= kMaxPathLength) return false;
  // With a new name an existing file makes the open fail; otherwise its contents are replaced.
  const unsigned create = newName ? CFileCE::modeCreateNew : CFileCE::modeCreate;
  if (!m_file->Open(path, create | CFileCE::modeReadWrite | CFileCE::shareDenyWrite | CFileCE::typeBinary)) {
    return false;
  }
  Reset();
  m_version = kJobVersion;
  m_firstRecord = kJobFirstRecord;
  m_infoSize = kJobInfoSize;
  m_settingsSize = kJobSettingsSize;
  SYSTEMTIME now{};
  if (created != nullptr) {
    now = *created;
  } else {
    GetLocalTime(&now);
  }
  m_info.SetCreationTime(now);
  // Header and blocks go out in one write. Bytes up to the first record that nothing fills stay
  // zero.
  std::vector<uint8_t> bytes(kJobFirstRecord, 0);
  std::memcpy(&bytes[0], kSignature, kSignatureSize);
  Put<uint16_t>(&bytes[28], m_version);
  Put<uint32_t>(&bytes[30], m_firstRecord);
  Put<uint32_t>(&bytes[34], m_infoSize);
  Put<uint32_t>(&bytes[38], m_settingsSize);
  std::memcpy(&bytes[kInfoOffset], m_info.bytes, kJobInfoSize);
  std::memcpy(&bytes[kInfoOffset + kJobInfoSize], m_settings, kJobSettingsSize);
  if (!WriteAt(0, bytes.data(), static_cast<uint32_t>(bytes.size())) || !Commit()) {
    m_file->Close();
    // A file of a new name is this call's own: it does not stay behind half made.
    if (newName) marvek::CurrentFileOps().Unlink(marvek::NativePath(path.view()).string());
    return false;
  }
  // Chain end and file length now agree, which is what WriteRecord asks for before it appends, so
  // the first record can follow at once.
  m_chainEnd = kJobFirstRecord;
  return true;
}

bool CJobFile::Open(const CString& path) {
  Close();
  if (path.IsEmpty() || path.GetLength() >= kMaxPathLength) return false;
  if (!m_file->Open(path, CFileCE::modeReadWrite | CFileCE::shareDenyWrite | CFileCE::typeBinary)) return false;
  Reset();
  m_length = static_cast<uint32_t>(std::max<int32_t>(m_file->GetLength(), 0));
  auto fail = [this] {
    Close();
    return false;
  };
  uint8_t header[kJobHeaderSize];
  if (!m_file->SeekToBegin() || !ReadExactly(header, kJobHeaderSize)) return fail();
  if (std::memcmp(header, kSignature, kSignatureSize) != 0) return fail();
  m_version = Get<uint16_t>(header + 28);
  m_firstRecord = Get<uint32_t>(header + 30);
  // For these versions neither blocks nor records are read. The chain end stays 0, so WriteRecord
  // refuses to append; the caller has to look at the version.
  if (m_version < 3) return true;
  if (m_version <= 4) {
    if (!ReadExactly(m_oldInfo, kJobOldInfoSize)) return fail();
    m_info.SetCreationTime(Get<SYSTEMTIME>(m_oldInfo + kOldCreation));
    m_info.SetFlags(Get<uint32_t>(m_oldInfo + kOldFlags));
    m_info.SetFactor(Get<double>(m_oldInfo + kOldFactor));
    m_info.SetDistanceUnit(Get<uint16_t>(m_oldInfo + kOldDistanceUnit));
    m_info.SetAngleUnit(Get<uint16_t>(m_oldInfo + kOldAngleUnit));
    // The name is copied as raw bytes, so its last unit is then set to zero, in case the stored
    // one has no end.
    std::memcpy(m_info.bytes + kInfoLibrary, m_oldInfo + kOldLibrary, kLibraryUnits * 2);
    Put<uint16_t>(m_info.bytes + kInfoLibrary + 2 * (kLibraryUnits - 1), 0);
    m_info.SetLayerId(Get<int32_t>(m_oldInfo + kOldLayer));
  } else {
    uint8_t sizes[8];
    if (!ReadExactly(sizes, 8)) return fail();
    m_infoSize = Get<uint32_t>(sizes);
    m_settingsSize = Get<uint32_t>(sizes + 4);
    // Checked before the sizes are used. The sum is made in 64 bits, because two sizes near the
    // top of 32 bits could wrap to a small one.
    const uint32_t length = GetLength();
    // Blocks larger than the file cannot be real: such a file is not a job file.
    if (m_infoSize > length || m_settingsSize > length || kInfoOffset + uint64_t{m_infoSize} + m_settingsSize > length) {
      return fail();
    }
    if (!ReadExactly(m_info.bytes, std::min(m_infoSize, kJobInfoSize))) return fail();
    // Placed by the stored size, not by where the last read stopped: a block longer than
    // kJobInfoSize is read only in part, and the settings would otherwise begin inside it.
    if (!m_file->SeekTo(static_cast<int32_t>(kInfoOffset + m_infoSize))) return fail();
    if (!ReadExactly(m_settings, std::min(m_settingsSize, kJobSettingsSize))) return fail();
  }
  if (m_firstRecord < kJobHeaderSize || m_firstRecord > GetLength()) return fail();
  // The index needs a pass over all records, so the file is read in large windows for that time
  // only. Afterwards the normal buffering is back, and the caller starts at the first record.
  ReadThrough(true);
  BuildIndex();
  ReadThrough(false);
  return SeekToFirstRecord() || fail();
}

// Puts the spans one after another in `out`, in the order given. On failure `out` keeps what was
// read so far, with the failed span at its end, so only the result tells whether it can be used.
bool CJobFile::ReadSpans(const std::vector<std::pair<uint32_t, uint32_t>>& spans, std::vector<uint8_t>& out) {
  out.clear();
  if (!IsOpen()) return false;
  for (const auto& [position, n] : spans) {
    const size_t at = out.size();
    out.resize(at + n);
    if (!SeekTo(position) || !ReadExactly(out.data() + at, n)) return false;
  }
  return true;
}

namespace {

// What a head found by the search stands for: a record of a fixed length that has exactly it
// (the most telling), a deleted record or an attribute set of some length (less so: any eight
// bytes with four zeros first pass), a record of a type this system never writes (read as
// deleted: worth nothing, but kept where the best way through the file meets it), or no record
// at all (a fixed length that does not fit, a record without data). After the last record of a
// fixed length only the torn end can follow: a loose head there is taken for none, as the bytes
// of a record cut off hold such heads by chance.
constexpr int32_t kWholeRecord = 4, kLooseRecord = 1, kUnknownRecord = 0, kNoRecord = -1;
// The cost of a damaged span: a head that would split one span into two must be worth more than
// the second span costs.
constexpr int32_t kSpanCost = 2;

// The length decides together with the type. A zero length is refused even for a deleted record,
// or any position in a run of zeros would pass as an empty one.
int32_t RecordWeight(uint32_t type, uint32_t length) {
  const uint32_t fixed = JobFixedLength(type);
  if (fixed != 0) return length == fixed ? kWholeRecord : kNoRecord;
  if (length == 0) return kNoRecord;
  if (type == kJobDeleted || type == kJobAttributesV4 || type == kJobAttributes) return kLooseRecord;
  return kUnknownRecord;
}

}  // namespace

void CJobFile::BuildIndex() {
  m_records.clear();
  m_segments[0].clear();
  m_segments[1].clear();
  m_deleted.clear();
  m_damaged.clear();
  m_chainEnd = m_firstRecord;
  // The chain of records, head after head: the whole index of every file that is not damaged.
  const uint32_t length = GetLength();
  // Room for as many records as the file would hold of 64 bytes each (a point takes 108, a
  // segment 80), so that the index of a large job is not copied from block to block as it grows.
  m_records.reserve((length - std::min(length, m_firstRecord)) / 64);
  if (!SeekToFirstRecord()) return RecoverIndex();
  for (;;) {
    uint32_t type = 0, position = 0, size = 0;
    JobHeadCheck check = JobHeadCheck::kGood;
    if (!ReadRecordHead(type, position, size, &check)) {
      // The check also says kEnd when one to seven bytes remain, so only a position exactly at the
      // file's length ends an intact chain. Five stray bytes lead to the recovery.
      if (check == JobHeadCheck::kEnd && position == length) return;
      return RecoverIndex();
    }
    Entry entry{type, size, 0};
    // Counts the data still unread. The line id of a segment takes the first 4 of its bytes, so
    // the skip is shortened by that much to land on the next head.
    uint32_t skip = size;
    if (type == kJobPointSegment || type == kJobCoordinateSegment) {
      uint8_t id[4];
      if (!ReadExactly(id, 4)) return RecoverIndex();
      entry.lineId = Get<int32_t>(id);
      skip -= 4;
    } else if (JobFixedLength(type) == 0 && size >= kJobRecordHeadSize) {
      // A record of no fixed length whose length was damaged can end on a later record's head,
      // swallowing the records between unseen: one that holds the head of a whole record is
      // searched as a broken chain is.
      m_readBuffer.resize(size);
      if (!ReadExactly(m_readBuffer.data(), size)) return RecoverIndex();
      // Tried at every byte, as records have no alignment. A match by chance does no damage: it
      // leads to the recovery, which weighs the whole file and can still settle on the same
      // records.
      for (uint32_t at = 0; at + kJobRecordHeadSize <= size; ++at) {
        if (RecordWeight(Get<uint32_t>(&m_readBuffer[at]), Get<uint32_t>(&m_readBuffer[at + 4])) == kWholeRecord) {
          return RecoverIndex();
        }
      }
      skip = 0;
    }
    IndexSet(position, entry);
    // Moved on with each record, so that if the recovery cannot read the file, the damaged span
    // starts right after the last record reached.
    m_chainEnd = position + kJobRecordHeadSize + size;
    if (!Skip(skip)) return RecoverIndex();
  }
}

void CJobFile::RecoverIndex() {
  const uint32_t from = m_firstRecord, end = m_length;
  std::vector<uint8_t> bytes(end - from);
  if (!SeekTo(from) || !ReadExactly(bytes.data(), end - from)) {
    // Nothing more can be told: what the chain reached stays, the rest is one damaged span.
    m_damaged.assign(1, {m_chainEnd, end - m_chainEnd});
    return;
  }
  m_records.clear();
  m_segments[0].clear();
  m_segments[1].clear();
  m_deleted.clear();
  m_damaged.clear();
  // The way through the file that keeps the most: every position where a head may start is a
  // record ending where its length says, or the start of a damaged span (ending at a later
  // record or at the end of the file). Scored backwards: a record's value is its weight and the
  // best that can follow its end; `best` is the most that a span can lead to from a position.
  struct Head {
    uint32_t at;
    int32_t value;
    int32_t best;  // the largest value of this head and of every later one, or 0 (a span to the end)
  };
  std::vector<Head> heads;  // in falling positions
  // Needs eight bytes at `at`. The length is compared with the room left rather than added first,
  // since a damaged one could wrap the sum. `next` is set only when the length fits.
  auto recordAt = [&](uint32_t at, uint32_t& type, uint32_t& next) -> int32_t {
    const uint8_t* head = bytes.data() + (at - from);
    type = Get<uint32_t>(head);
    const uint32_t length = Get<uint32_t>(head + 4);
    if (length > end - at - kJobRecordHeadSize) return kNoRecord;
    next = at + kJobRecordHeadSize + length;
    return RecordWeight(type, length);
  };
  // The heads after those before `x` are heads[0, n); a head at x is heads[n - 1].
  auto headsFrom = [&](uint32_t x) {
    // The heads are stored in falling positions, so those at or after x form the front of the list
    // and a binary search finds where they end.
    return static_cast<size_t>(
        std::partition_point(heads.begin(), heads.end(), [x](const Head& h) { return h.at >= x; }) - heads.begin());
  };
  // The value of a span that starts at `x` (with a head there at heads[n - 1] when `here`).
  auto spanValue = [&](size_t n, bool here) {
    // A span has to take at least one byte, so a head at its very start is left out. Because of
    // the cost, a loose head amid damage is not taken: span, head and span give -2 + 1 - 2 = -3,
    // while one span gives -2.
    const size_t after = here ? n - 1 : n;
    return -kSpanCost + (after == 0 ? 0 : heads[after - 1].best);
  };
  // The best from `x` where a record ended or the records begin.
  auto valueFrom = [&](uint32_t x) {
    if (x >= end) return 0;
    const size_t n = headsFrom(x);
    const bool here = n > 0 && heads[n - 1].at == x;
    // Without a head here the smallest number stands in for its value, so that the span wins.
    return std::max(here ? heads[n - 1].value : INT32_MIN, spanValue(n, here));
  };
  bool whole = false;  // a record of a fixed length was found at or after `at`
  // The test comes before the decrement, so the first position looked at is the last that has room
  // for a head. With records from 100 to 120 the counter starts at 113 and the body sees 112 down
  // to 100.
  for (uint32_t at = end >= from + kJobRecordHeadSize ? end - kJobRecordHeadSize + 1 : from; at-- > from;) {
    uint32_t type = 0, next = 0;
    const int32_t weight = recordAt(at, type, next);
    whole = whole || weight == kWholeRecord;
    if (weight == kNoRecord || !whole) continue;
    // The record ends after `at`, and all later positions have been scored by now, which is why
    // the pass runs backwards. Two whole records with damage between them score 4 - 2 + 4 = 6.
    const int32_t value = weight + valueFrom(next);
    heads.push_back({at, value, std::max(value, heads.empty() ? 0 : heads.back().best)});
  }
  auto unknownAt = [&](uint32_t at) {
    uint32_t type = 0, next = 0;
    return recordAt(at, type, next) == kUnknownRecord;
  };
  // Forwards along the best way: the records, and the bytes between them as spans.
  struct Piece {
    uint32_t at, n;  // a span when `span`, else a record (head included)
    bool span;
  };
  std::vector<Piece> way;
  uint32_t x = from;
  while (x < end) {
    const size_t n = headsFrom(x);
    const bool here = n > 0 && heads[n - 1].at == x;
    const int32_t span = spanValue(n, here);
    // A record that is worth nothing of its own is taken only where a span would cost more.
    if (here && (heads[n - 1].value > span || (heads[n - 1].value == span && !unknownAt(x)))) {
      uint32_t type = 0, next = 0;
      recordAt(x, type, next);
      way.push_back({x, next - x, false});
      x = next;
      continue;
    }
    // The span ends at the first later head that scores what the span leads to.
    const int32_t target = span + kSpanCost;
    uint32_t to = end;
    // A smaller index is a later position, so counting down meets the nearest head first. The head
    // at x itself is left out, so the walk always moves on.
    for (size_t i = here ? n - 1 : n; i-- > 0;) {
      if (heads[i].value == target) {
        to = heads[i].at;
        break;
      }
    }
    way.push_back({x, to - x, true});
    x = to;
  }
  // A span between records must take a head to become a deleted record: one shorter than a head
  // takes in the deleted record beside it (a record read as deleted holds nothing of the job),
  // and spans that meet are one.
  auto deleted = [&](const Piece& piece) {
    return !piece.span && JobTypeReadAs(Get<uint32_t>(bytes.data() + (piece.at - from))) == kJobDeleted;
  };
  for (size_t i = 0; i < way.size(); ++i) {
    // A short span at the end of the file needs no partner, because ClearDamagedSpan cuts the file
    // there instead of writing a head.
    if (!way[i].span || way[i].n >= kJobRecordHeadSize || way[i].at + way[i].n == end) continue;
    if (i + 1 < way.size() && deleted(way[i + 1])) {
      way[i + 1].span = true;
    } else if (i > 0 && deleted(way[i - 1])) {
      way[i - 1].span = true;
    }
  }
  std::vector<Piece> merged;
  for (const Piece& piece : way) {
    if (piece.span && !merged.empty() && merged.back().span) {
      merged.back().n += piece.n;
    } else {
      // The pieces touch one another without gaps, so two spans in a row can be joined by adding
      // their lengths.
      merged.push_back(piece);
    }
  }
  for (const Piece& piece : merged) {
    if (piece.span) {
      m_damaged.emplace_back(piece.at, piece.n);
      continue;
    }
    const uint8_t* head = bytes.data() + (piece.at - from);
    Entry entry{Get<uint32_t>(head), piece.n - kJobRecordHeadSize, 0};
    if (entry.type == kJobPointSegment || entry.type == kJobCoordinateSegment) {
      entry.lineId = Get<int32_t>(head + kJobRecordHeadSize);
    }
    IndexSet(piece.at, entry);
    // If a damaged tail follows, this stays below the file's length, and WriteRecord refuses to
    // append until the tail is cleared.
    m_chainEnd = piece.at + piece.n;
  }
}

// The spans were listed in file order, so a binary search does. Only the exact start of a span is
// found, not a position inside it. The pointer goes stale when the list changes.
const std::pair<uint32_t, uint32_t>* CJobFile::DamagedSpanAt(uint32_t position) const {
  const auto at = std::lower_bound(m_damaged.begin(), m_damaged.end(), position,
                                   [](const std::pair<uint32_t, uint32_t>& span, uint32_t p) { return span.first < p; });
  return at != m_damaged.end() && at->first == position ? &*at : nullptr;
}

bool CJobFile::ClearDamagedSpan(uint32_t position) {
  const auto* span = DamagedSpanAt(position);
  if (span == nullptr || !m_file->IsOpen()) return false;
  // The length is copied and the index worked out now, as the pointer must not be used once the
  // list has changed.
  const uint32_t n = span->second;
  const auto index = span - m_damaged.data();
  if (position + n == m_length) {
    // The torn end: the file ends where its last record does, never inside the blocks (a file
    // whose records begin there would no longer open).
    const uint32_t blocksEnd = m_version <= 4 ? kOldInfoOffset + kJobOldInfoSize : kInfoOffset + m_infoSize + m_settingsSize;
    if (position < blocksEnd) return false;
    EndWindow();
    ForgetWritten(position, n);
    if (!m_file->SetLength(static_cast<int32_t>(position))) return false;
    m_length = position;
  } else {
    // The span becomes a deleted record by getting a head; its other bytes stay as they are. A
    // span of 50 bytes becomes a record with 42 bytes of data. Fewer than 8 bytes have no room for
    // a head and stay damaged.
    if (n < kJobRecordHeadSize) return false;
    uint8_t head[kJobRecordHeadSize];
    Put<uint32_t>(head, kJobDeleted);
    Put<uint32_t>(head + 4, n - kJobRecordHeadSize);
    if (!WriteAt(position, head, kJobRecordHeadSize)) return false;
    IndexSet(position, Entry{kJobDeleted, n - kJobRecordHeadSize, 0});
  }
  // Reached only after the file was changed, so a span that could not be cleared stays listed and
  // can be tried again.
  m_damaged.erase(m_damaged.begin() + index);
  return true;
}

namespace {

// Sorted positions: those after every other are appended without a search.
void AddPosition(std::vector<uint32_t>& positions, uint32_t position) {
  if (positions.empty() || positions.back() < position) {
    positions.push_back(position);
    return;
  }
  // A position that is already there is not added twice, since callers take the size as the number
  // of records.
  const auto at = std::lower_bound(positions.begin(), positions.end(), position);
  if (at == positions.end() || *at != position) positions.insert(at, position);
}

// For the sets in m_deleted. The hint makes adding in file order cheap, and unlike the vectors a
// set loses a position in its middle without moving those behind it.
void AddPosition(std::set<uint32_t>& positions, uint32_t position) {
  if (positions.empty() || *positions.rbegin() < position) {
    positions.insert(positions.end(), position);
  } else {
    positions.insert(position);
  }
}

void RemovePosition(std::vector<uint32_t>& positions, uint32_t position) {
  const auto at = std::lower_bound(positions.begin(), positions.end(), position);
  if (at != positions.end() && *at == position) positions.erase(at);
}

void RemovePosition(std::set<uint32_t>& positions, uint32_t position) { positions.erase(position); }

// A key whose last position goes is removed as well. GetLargestSegmentLineId looks at the keys
// alone, so an empty one would keep counting a line that has no segments left.
template <class Map, class Key>
void DropPosition(Map& map, Key key, uint32_t position) {
  const auto found = map.find(key);
  if (found == map.end()) return;
  RemovePosition(found->second, position);
  if (found->second.empty()) map.erase(found);
}

}  // namespace

// A binary search, which relies on m_records being sorted by position. The pointer holds only
// until the next record is inserted.
CJobFile::Entry* CJobFile::FindEntry(uint32_t position) {
  const auto at = std::lower_bound(m_records.begin(), m_records.end(), position,
                                   [](const std::pair<uint32_t, Entry>& r, uint32_t p) { return r.first < p; });
  return at != m_records.end() && at->first == position ? &at->second : nullptr;
}

// Called by IndexSet alone, which keeps these side lists in step with m_records. Unknown types
// read as deleted, so their records are listed by length as well and can be offered as free slots.
void CJobFile::IndexSideAdd(uint32_t position, const Entry& entry) {
  if (entry.type == kJobPointSegment) AddPosition(m_segments[0][entry.lineId], position);
  if (entry.type == kJobCoordinateSegment) AddPosition(m_segments[1][entry.lineId], position);
  if (JobTypeReadAs(entry.type) == kJobDeleted) AddPosition(m_deleted[entry.length], position);
}

void CJobFile::IndexSideRemove(uint32_t position, const Entry& entry) {
  if (entry.type == kJobPointSegment) DropPosition(m_segments[0], entry.lineId, position);
  if (entry.type == kJobCoordinateSegment) DropPosition(m_segments[1], entry.lineId, position);
  if (JobTypeReadAs(entry.type) == kJobDeleted) DropPosition(m_deleted, entry.length, position);
}

void CJobFile::IndexSet(uint32_t position, const Entry& entry) {
  // Records are mostly indexed in file order (the index built at opening, records appended): a
  // position after every other goes in at the end without a search.
  if (m_records.empty() || m_records.back().first < position) {
    m_records.emplace_back(position, entry);
  } else if (Entry* existing = FindEntry(position)) {
    // Must come before the entry is overwritten: its old type, line id and length are what find it
    // in the side lists.
    IndexSideRemove(position, *existing);
    *existing = entry;
  } else {
    const auto at = std::lower_bound(m_records.begin(), m_records.end(), position,
                                     [](const std::pair<uint32_t, Entry>& r, uint32_t p) { return r.first < p; });
    m_records.insert(at, {position, entry});
  }
  IndexSideAdd(position, entry);
}

// For version 3 the values are taken afresh from the old block, which WriteInfo keeps up to date.
// The result is always true.
bool CJobFile::GetInfo(JobInfo& out) {
  if (m_version == 3) {
    m_info.SetCreationTime(Get<SYSTEMTIME>(m_oldInfo + kOldCreation));
    m_info.SetFlags(Get<uint32_t>(m_oldInfo + kOldFlags));
    m_info.SetFactor(Get<double>(m_oldInfo + kOldFactor));
    m_info.SetDistanceUnit(Get<uint16_t>(m_oldInfo + kOldDistanceUnit));
    m_info.SetAngleUnit(Get<uint16_t>(m_oldInfo + kOldAngleUnit));
  }
  out = m_info;
  return true;
}

bool CJobFile::WriteInfo(const JobInfo& info) {
  if (m_version >= 5) {
    m_info = info;
    // Never more than the stored block holds, never into the records.
    uint32_t n = std::min(m_infoSize, kJobInfoSize);
    if (m_firstRecord > kInfoOffset) n = std::min(n, m_firstRecord - kInfoOffset);
    return WriteAt(kInfoOffset, m_info.bytes, n);
  }
  if (m_version == 3) {
    m_info = info;
    Put(m_oldInfo + kOldCreation, m_info.GetCreationTime());
    // Five constant words for bytes 24 to 33 of the old block. Bytes that this branch does not set
    // go back as they were read.
    const uint16_t fixed[5] = {0, 1, 0, 9999, 1};
    for (int i = 0; i < 5; ++i) Put<uint16_t>(m_oldInfo + 24 + 2 * i, fixed[i]);
    Put(m_oldInfo + kOldFlags, m_info.GetFlags());
    Put(m_oldInfo + kOldFactor, m_info.GetFactor());
    Put<double>(m_oldInfo + kOldOne, 1.0);
    Put(m_oldInfo + kOldDistanceUnit, m_info.GetDistanceUnit());
    Put(m_oldInfo + kOldAngleUnit, m_info.GetAngleUnit());
    uint32_t n = kJobOldInfoSize;
    if (m_firstRecord > kOldInfoOffset) n = std::min(n, m_firstRecord - kOldInfoOffset);
    return WriteAt(kOldInfoOffset, m_oldInfo, n);
  }
  return true;
}

SYSTEMTIME CJobFile::GetCreationTime() {
  JobInfo info;
  GetInfo(info);
  return info.GetCreationTime();
}

// Takes the present information first and changes one field, because WriteInfo stores the block as
// a whole.
bool CJobFile::SetCreationTime(const SYSTEMTIME& time) {
  JobInfo info;
  GetInfo(info);
  info.SetCreationTime(time);
  return WriteInfo(info);
}

void CJobFile::GetOldInfoBlock(uint8_t (&out)[kJobOldInfoSize]) const { std::memcpy(out, m_oldInfo, sizeof out); }

void CJobFile::GetSettingsBlock(uint8_t (&out)[kJobSettingsSize]) const { std::memcpy(out, m_settings, sizeof out); }

bool CJobFile::WriteSettingsBlock(const uint8_t (&block)[kJobSettingsSize]) {
  if (m_version < 5) return false;
  std::memcpy(m_settings, block, sizeof m_settings);
  // The stored size of the information block counts, not the present one, or the settings of a
  // file with another size would land in the wrong place. If the records begin at or before this
  // point, n becomes 0 and nothing is written.
  const uint32_t at = kInfoOffset + m_infoSize;
  uint32_t n = std::min(m_settingsSize, kJobSettingsSize);
  n = m_firstRecord > at ? std::min(n, m_firstRecord - at) : 0;
  return WriteAt(at, m_settings, n);
}

void CJobFile::ReadThrough(bool on) {
  if (!on) {
    EndWindow();
    return;
  }
  if (m_window != nullptr || !m_file->IsOpen()) return;
  // Taken before the window exists, since from then on GetPosition answers from m_at itself.
  m_at = GetPosition();
  // The windows are read straight into place, without the file's read-ahead between.
  m_file->SetBufferSize(0);
  m_window = std::make_unique_for_overwrite<uint8_t[]>(kThroughWindowKb * 1024u);
  m_windowFrom = 0;
  // An empty window makes the first read load one at m_at.
  m_windowSize = 0;
}

bool CJobFile::SeekToFirstRecord() { return SeekTo(m_firstRecord); }

// With a window the position is only noted. One past the end of the file is accepted here and
// makes the next read fail.
bool CJobFile::SeekTo(uint32_t position) {
  if (m_window == nullptr) return m_file->IsOpen() && m_file->SeekTo(static_cast<int32_t>(position));
  if (position > static_cast<uint32_t>(INT32_MAX)) return false;
  m_at = position;
  return true;
}

bool CJobFile::SeekToEnd() {
  if (m_window == nullptr) return m_file->IsOpen() && m_file->SeekToEnd();
  m_at = m_length;
  return true;
}

uint32_t CJobFile::GetPosition() {
  if (m_window != nullptr) return m_at;
  return m_file->IsOpen() ? static_cast<uint32_t>(m_file->GetPosition()) : 0;
}

// Answers from the length kept by the writes, without asking the file. On a closed job it is 0,
// though m_length may still hold the last value.
uint32_t CJobFile::GetLength() { return m_window != nullptr || m_file->IsOpen() ? m_length : 0; }

bool CJobFile::ReadRecordHead(uint32_t& type, uint32_t& position, uint32_t& length, JobHeadCheck* check) {
  JobHeadCheck local = JobHeadCheck::kGood;
  JobHeadCheck& result = check != nullptr ? *check : local;
  // Set first, so that the early returns below report the end. They leave the current type and
  // length of the head before.
  result = JobHeadCheck::kEnd;
  if (m_window == nullptr && !m_file->IsOpen()) return false;  // a window is only kept while open
  position = GetPosition();
  const uint32_t fileLength = GetLength();
  if (const auto* span = m_damaged.empty() ? nullptr : DamagedSpanAt(position)) {
    // Nothing is read of it: SkipRecord moves past the whole span.
    type = m_currentType = kJobDeleted;
    length = m_currentLength = span->second;
    result = JobHeadCheck::kDamaged;
    return false;
  }
  if (position >= fileLength || fileLength - position < kJobRecordHeadSize) return false;
  uint8_t head[kJobRecordHeadSize];
  if (!ReadExactly(head, kJobRecordHeadSize)) return false;
  type = Get<uint32_t>(head);
  length = Get<uint32_t>(head + 4);
  m_currentType = type;
  // Cleared until the length is known to fit, so that after kPastTheEnd a skip does not carry the
  // reader beyond the file.
  m_currentLength = 0;
  if (length > fileLength - position - kJobRecordHeadSize) {
    result = JobHeadCheck::kPastTheEnd;
    return false;
  }
  m_currentLength = length;
  const uint32_t fixed = JobFixedLength(type);
  // The length is already noted here, so although the record is reported as damaged, SkipRecord
  // still passes it by its stored length.
  if (fixed != 0 && length != fixed) {
    result = JobHeadCheck::kDamaged;
    return false;
  }
  result = JobHeadCheck::kGood;
  return true;
}

// Belongs right after ReadRecordHead. Once the data has been read, the position is already at the
// next head, and a skip would jump over part of the following record.
bool CJobFile::SkipRecord() { return Skip(m_currentLength); }

// Only the head is rewritten: the data stays, and so does the length, which keeps the chain whole.
// The index then lists the place by its length, where SegmentSlotFrom can find it for a new
// segment. At the end the reader stands on the next head.
bool CJobFile::DeleteRecordHere() {
  const uint32_t position = GetPosition();
  uint32_t type = 0, at = 0, length = 0;
  if (!ReadRecordHead(type, at, length)) return false;
  uint8_t head[kJobRecordHeadSize];
  Put<uint32_t>(head, kJobDeleted);
  Put<uint32_t>(head + 4, length);
  if (!WriteAt(position, head, kJobRecordHeadSize)) return false;
  IndexSet(position, Entry{kJobDeleted, length, 0});
  return SeekTo(position + kJobRecordHeadSize + length);
}

// Type and length are checked before anything is read, so after such a refusal the position is
// still at the data and SkipRecord works.
bool CJobFile::ReadCurrentData(uint32_t expectedReadAs, uint32_t minimum, std::vector<uint8_t>& data) {
  if (JobTypeReadAs(m_currentType) != expectedReadAs || m_currentLength < minimum) return false;
  data.resize(m_currentLength);
  return ReadExactly(data.data(), m_currentLength);
}

// For a record of another kind the result is true and `out` is left alone, so the caller must
// check the type itself. The minimum is 0 because the decoder fills a short record up with zeros.
bool CJobFile::ReadPoint(JobPointData& out) {
  if (JobTypeReadAs(m_currentType) != kJobPoint) return true;
  std::vector<uint8_t>& data = m_readBuffer;
  if (!ReadCurrentData(kJobPoint, 0, data)) return false;
  DecodeJobPoint(data.data(), m_currentLength, false, out);
  return true;
}

bool CJobFile::ReadMeasuredPoint(JobPointData& out) {
  if (JobTypeReadAs(m_currentType) != kJobMeasuredPoint) return true;
  std::vector<uint8_t>& data = m_readBuffer;
  if (!ReadCurrentData(kJobMeasuredPoint, 0, data)) return false;
  DecodeJobPoint(data.data(), m_currentLength, true, out);
  return true;
}

bool CJobFile::ReadPointLinkedLine(JobLineData& out) {
  if (JobTypeReadAs(m_currentType) != kJobPointLine) return true;
  std::vector<uint8_t>& data = m_readBuffer;
  if (!ReadCurrentData(kJobPointLine, 0, data)) return false;
  DecodeJobLine(data.data(), m_currentLength, false, out);
  return true;
}

bool CJobFile::ReadCoordinateLine(JobLineData& out) {
  if (JobTypeReadAs(m_currentType) != kJobCoordinateLine) return true;
  std::vector<uint8_t>& data = m_readBuffer;
  if (!ReadCurrentData(kJobCoordinateLine, 0, data)) return false;
  DecodeJobLine(data.data(), m_currentLength, true, out);
  return true;
}

// Unlike the point and line readers, this gives false for another type. It asks for the full
// length, as the segment decoder reads its bytes without widening.
bool CJobFile::ReadPointLinkedSegment(JobPointSegmentData& out) {
  std::vector<uint8_t>& data = m_readBuffer;
  if (!ReadCurrentData(kJobPointSegment, kJobPointSegmentLength, data)) return false;
  DecodeJobPointSegment(data.data(), out);
  return true;
}

bool CJobFile::ReadCoordinateSegment(JobCoordinateSegmentData& out) {
  std::vector<uint8_t>& data = m_readBuffer;
  if (!ReadCurrentData(kJobCoordinateSegment, kJobCoordinateSegmentLength, data)) return false;
  DecodeJobCoordinateSegment(data.data(), out);
  return true;
}

bool CJobFile::ReadLayer(JobLayerData& out) {
  std::vector<uint8_t>& data = m_readBuffer;
  if (!ReadCurrentData(kJobLayer, kJobLayerLength, data)) return false;
  DecodeJobLayer(data.data(), out);
  return true;
}

// Takes the data of any type as it is. `out` is emptied on failure, so half a record is never
// handed on.
bool CJobFile::ReadRecordData(std::vector<uint8_t>& out) {
  out.assign(m_currentLength, 0);
  if (!ReadExactly(out.data(), m_currentLength)) {
    out.clear();
    return false;
  }
  return true;
}

// To be called after a line has been read and before another read uses the shared buffer;
// `position` is that of the record's head. Writing the same line back is then seen as unchanged
// and costs no write.
void CJobFile::KeepLineAsWritten(uint32_t position) {
  const uint32_t readAs = JobTypeReadAs(m_currentType);
  if ((readAs != kJobPointLine && readAs != kJobCoordinateLine) || m_readBuffer.size() != m_currentLength) return;
  std::vector<uint8_t>& written = m_written[position];
  written.resize(size_t{m_currentLength} + 4);
  Put<uint32_t>(written.data(), m_currentType);
  if (m_currentLength != 0) std::memcpy(written.data() + 4, m_readBuffer.data(), m_currentLength);
}

bool CJobFile::ReadOldAttributeSet(uint32_t& totalSize, uint32_t& word, std::vector<uint8_t>& payload) {
  std::vector<uint8_t>& data = m_readBuffer;
  if (!ReadCurrentData(kJobAttributesV4, 8, data)) return false;
  totalSize = Get<uint32_t>(&data[0]);
  word = Get<uint32_t>(&data[4]);
  // The stored size counts its own eight leading bytes. With a size of 20 in 24 bytes of data the
  // payload is bytes 8 to 19, and the last four are ignored.
  if (totalSize < 8 || totalSize > data.size()) return false;
  payload.assign(data.begin() + 8, data.begin() + totalSize);
  return true;
}

// Writes at the current position, either over a record of exactly the same length or at the end of
// an intact chain. On success the position is behind the record, whether it was written or found
// unchanged, so records can be written in a row.
bool CJobFile::WriteRecord(uint32_t type, const void* data, uint32_t length) {
  if (!m_file->IsOpen()) return false;
  EndWindow();
  const uint32_t position = GetPosition();
  if (Unchanged(position, type, data, length)) return SeekTo(position + kJobRecordHeadSize + length);
  ForgetWritten(position, kJobRecordHeadSize + length);
  const uint32_t fileLength = GetLength();
  if (const Entry* existing = FindEntry(position)) {
    // Over a record: only one of exactly its length keeps the records after it readable.
    if (existing->length != length) return false;
  } else if (position != fileLength || m_chainEnd != fileLength) {
    // Only at the end of an intact chain of records; after a damaged tail a new record would be
    // swallowed by the damaged one at the next load.
    return false;
  }
  // Grows in steps of 1024 and never shrinks: 2000 bytes of data need 2008 and take the buffer
  // from 1024 to 2048. Head and data can so go out in one write.
  while (m_writeBuffer.size() < size_t{length} + kJobRecordHeadSize) {
    m_writeBuffer.resize(m_writeBuffer.size() + kBufferStep);
  }
  Put<uint32_t>(&m_writeBuffer[0], type);
  Put<uint32_t>(&m_writeBuffer[4], length);
  if (length != 0) std::memcpy(&m_writeBuffer[kJobRecordHeadSize], data, length);
  if (!m_file->Write(m_writeBuffer.data(), length + kJobRecordHeadSize)) return false;
  m_length = std::max(m_length, position + kJobRecordHeadSize + length);
  Entry entry{type, length, 0};
  if ((type == kJobPointSegment || type == kJobCoordinateSegment) && length >= 4) {
    entry.lineId = Get<int32_t>(static_cast<const uint8_t*>(data));
  }
  IndexSet(position, entry);
  // The larger value, as writing over a record in the middle must not pull the end of the chain
  // back.
  m_chainEnd = std::max(m_chainEnd, position + kJobRecordHeadSize + length);
  // Only lines and segments are remembered for Unchanged; records of other types are written each
  // time.
  switch (JobTypeReadAs(type)) {
    case kJobPointLine:
    case kJobCoordinateLine:
    case kJobPointSegment:
    case kJobCoordinateSegment: {
      std::vector<uint8_t>& written = m_written[position];
      written.resize(size_t{length} + 4);
      Put<uint32_t>(written.data(), type);
      if (length != 0) std::memcpy(written.data() + 4, data, length);
      break;
    }
    default: break;
  }
  return true;
}

// An unchanged record returns at once without moving the position, so callers cannot count on
// where the file stands afterwards.
bool CJobFile::WriteRecordAt(uint32_t position, uint32_t type, const void* data, uint32_t length) {
  if (Unchanged(position, type, data, length)) return true;
  return SeekTo(position) && WriteRecord(type, data, length);
}

bool CJobFile::WritePointLinkedSegmentAt(uint32_t position, const JobPointSegmentData& segment) {
  uint8_t bytes[kJobPointSegmentLength];
  EncodeJobPointSegmentInto(segment, bytes);
  return WriteRecordAt(position, kJobPointSegment, bytes, kJobPointSegmentLength);
}

bool CJobFile::WriteCoordinateSegmentAt(uint32_t position, const JobCoordinateSegmentData& segment) {
  return WriteRecordAt(position, kJobCoordinateSegment, EncodeJobCoordinateSegment(segment).data(),
                       kJobCoordinateSegmentLength);
}

bool CJobFile::WritePoint(const JobPointData& point) {
  // Version 3 gets the old type number and the short form; the layer and attribute position are
  // not stored. Version 4 is refused.
  if (m_version == 3) return WriteRecord(kJobPointV3, EncodeJobPoint(point, false, 92).data(), 92);
  if (m_version != 5) return false;
  return WriteRecord(kJobPoint, EncodeJobPoint(point, false, kJobPointLength).data(), kJobPointLength);
}

bool CJobFile::WriteMeasuredPoint(const JobPointData& point) {
  if (m_version == 3) return WriteRecord(kJobMeasuredPointV3, EncodeJobPoint(point, true, 124).data(), 124);
  if (m_version != 5) return false;
  return WriteRecord(kJobMeasuredPoint, EncodeJobPoint(point, true, kJobMeasuredPointLength).data(),
                     kJobMeasuredPointLength);
}

bool CJobFile::WritePointLinkedLine(const JobLineData& line) {
  if (m_version == 3) return WriteRecord(kJobPointLineV3, EncodeJobLine(line, false, 80).data(), 80);
  if (m_version != 5) return false;
  return WriteRecord(kJobPointLine, EncodeJobLine(line, false, kJobPointLineLength).data(), kJobPointLineLength);
}

bool CJobFile::WriteCoordinateLine(const JobLineData& line) {
  if (m_version == 3) return WriteRecord(kJobCoordinateLineV3, EncodeJobLine(line, true, 104).data(), 104);
  if (m_version != 5) return false;
  return WriteRecord(kJobCoordinateLine, EncodeJobLine(line, true, kJobCoordinateLineLength).data(),
                     kJobCoordinateLineLength);
}

// No version is asked for: segments have one type number and one layout in all versions.
bool CJobFile::WritePointLinkedSegment(const JobPointSegmentData& segment) {
  return WriteRecord(kJobPointSegment, EncodeJobPointSegment(segment).data(), kJobPointSegmentLength);
}

bool CJobFile::WriteCoordinateSegment(const JobCoordinateSegmentData& segment) {
  return WriteRecord(kJobCoordinateSegment, EncodeJobCoordinateSegment(segment).data(), kJobCoordinateSegmentLength);
}

bool CJobFile::WriteLayer(const JobLayerData& layer) {
  if (m_version <= 3) return false;
  return WriteRecord(kJobLayer, EncodeJobLayer(layer).data(), kJobLayerLength);
}

bool CJobFile::WriteRecordData(uint32_t type, const std::vector<uint8_t>& data) {
  // Empty data is refused. A record without data would count as none in the recovery of a damaged
  // file.
  if (m_version <= 4 || data.empty()) return false;
  return WriteRecord(type, data.data(), static_cast<uint32_t>(data.size()));
}

// Places the file where the next segment of the line can be written. With `reuse` the end of the
// file counts as a slot too, since a record can be appended there. Without it the end means that
// there is none.
bool CJobFile::FindSegmentSlot(uint32_t segmentType, int32_t lineId, bool reuse) {
  if (!m_file->IsOpen()) return false;
  const uint32_t from = GetPosition();
  if (from >= GetLength()) return reuse;
  const uint32_t slot = SegmentSlotFrom(segmentType, lineId, from, reuse);
  // Zero can mean "none" because the header lies there and no record can. The file is still moved
  // to its end before false is returned.
  if (slot == 0) return SeekToEnd() && false;
  return slot == m_length ? SeekToEnd() : SeekTo(slot);
}

// Takes the nearer of the line's next segment and, with `reuse`, a deleted record of exactly the
// segment's length. From 5000, with a segment at 6200 and such a deleted record at 5400, the
// answer is 5400 with `reuse` and 6200 without.
uint32_t CJobFile::SegmentSlotFrom(uint32_t segmentType, int32_t lineId, uint32_t from, bool reuse) const {
  const uint32_t end = m_file->IsOpen() ? m_length : 0;
  if (from >= end) return reuse ? end : 0;
  uint32_t best = UINT32_MAX;
  auto& byLine = m_segments[segmentType == kJobPointSegment ? 0 : 1];
  if (auto it = byLine.find(lineId); it != byLine.end()) {
    const auto at = std::lower_bound(it->second.begin(), it->second.end(), from);
    if (at != it->second.end()) best = *at;
  }
  if (reuse) {
    const uint32_t length = segmentType == kJobPointSegment ? kJobPointSegmentLength : kJobCoordinateSegmentLength;
    if (auto it = m_deleted.find(length); it != m_deleted.end()) {
      if (auto at = it->second.lower_bound(from); at != it->second.end()) best = std::min(best, *at);
    }
  }
  if (best != UINT32_MAX) return best;
  return reuse ? end : 0;
}

size_t CJobFile::GetSegmentRecords(uint32_t segmentType, int32_t lineId, uint32_t& last) const {
  last = 0;
  const auto& byLine = m_segments[segmentType == kJobPointSegment ? 0 : 1];
  const auto it = byLine.find(lineId);
  if (it == byLine.end() || it->second.empty()) return 0;
  // The positions are kept sorted, so this is the segment nearest the end of the file.
  last = it->second.back();
  return it->second.size();
}

// In file order, with the data length without the head. Records of unknown types are included;
// damaged spans are not until they have been cleared.
std::vector<std::pair<uint32_t, uint32_t>> CJobFile::GetDeletedRecords() const {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const auto& [position, entry] : m_records) {
    if (JobTypeReadAs(entry.type) == kJobDeleted) out.emplace_back(position, entry.length);
  }
  return out;
}

// Gives a start and an end, not a length: records wanted at 3000 and 3400, the latter with 72
// bytes of data, give 3000 and 3480. Records of other kinds in between lie inside the span. Both
// are 0 when nothing matches.
std::pair<uint32_t, uint32_t> CJobFile::SpanOfRecords(std::initializer_list<uint32_t> readAs) const {
  auto wanted = [&](const std::pair<uint32_t, Entry>& record) {
    const uint32_t kind = JobTypeReadAs(record.second.type);
    return std::find(readAs.begin(), readAs.end(), kind) != readAs.end();
  };
  const auto first = std::find_if(m_records.begin(), m_records.end(), wanted);
  if (first == m_records.end()) return {0, 0};
  const auto last = std::find_if(m_records.rbegin(), m_records.rend(), wanted);
  return {first->first, last->first + kJobRecordHeadSize + last->second.length};
}

// Compares the kind a record is read as, so its short and long forms are counted together.
size_t CJobFile::CountRecords(std::initializer_list<uint32_t> readAs) const {
  return static_cast<size_t>(std::count_if(m_records.begin(), m_records.end(), [&](const std::pair<uint32_t, Entry>& record) {
    return std::find(readAs.begin(), readAs.end(), JobTypeReadAs(record.second.type)) != readAs.end();
  }));
}

bool CJobFile::HasLineRecords() const {
  return std::any_of(m_records.begin(), m_records.end(), [](const std::pair<uint32_t, Entry>& record) {
    const uint32_t readAs = JobTypeReadAs(record.second.type);
    return readAs == kJobPointLine || readAs == kJobCoordinateLine;
  });
}

// Looks at both kinds of segment. It starts at 0, which is also the answer when there are no
// segments or all ids are negative.
int32_t CJobFile::GetLargestSegmentLineId() const {
  int32_t largest = 0;
  for (const auto& byLine : m_segments) {
    for (const auto& [id, positions] : byLine) largest = std::max(largest, id);
  }
  return largest;
}

CString CJobFile::GetFileName() const { return m_file->GetFileName(); }

CString CJobFile::GetFilePath() const { return m_file->GetFilePath(); }
