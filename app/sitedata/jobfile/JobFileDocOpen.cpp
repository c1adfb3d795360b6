// Opening a job file for the document, converting an older one, rewriting the file and the
// generation of free point names.

#include <fcntl.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/values/Crc16.h"
#include "app/sitedata/features/FeatureLibrary.h"
#include "app/sitedata/features/AttributeBuffer.h"
#include "app/sitedata/jobfile/JobFileDoc.h"
#include "app/sitedata/records/PointNames.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/Clock.h"
#include "platform/core/WideChar.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace {

// Makes the folder entry of `path` durable.
bool SyncFolderOf(const CString& path) {
  marvek::FileOps& ops = marvek::CurrentFileOps();
  const auto parent = marvek::NativePath(path).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  const int dir = ops.Open(folder, O_RDONLY | O_DIRECTORY, 0);
  if (dir < 0) return false;
  const int synced = ops.Sync(dir);
  return ops.Close(dir) >= 0 && synced >= 0;
}

// Makes the finished file `temporary` durable and puts it in the place of `target` in one step;
// the folder entry is made durable as well. On a failure before the rename nothing changed.
bool MoveIntoPlace(const CString& temporary, const CString& target) {
  marvek::FileOps& ops = marvek::CurrentFileOps();
  const std::string from = marvek::NativePath(temporary).string();
  const std::string to = marvek::NativePath(target).string();
  const int fd = ops.Open(from, O_RDONLY, 0);
  if (fd < 0) return false;
  const int synced = ops.Sync(fd);
  const int closed = ops.Close(fd);
  if (synced < 0 || closed < 0) return false;
  if (ops.Rename(from, to) < 0) return false;
  return SyncFolderOf(target);
}

// Whether the regular file `path` ends with `bytes`: they were set aside in it by an earlier
// open, whose mending was cut short after it had cleared the spans before them.
bool EndsWith(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (error || status.type() != std::filesystem::file_type::regular) return false;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size < bytes.size()) return false;
  std::string held;
  if (!marvek::ReadWholeFile(std::filesystem::path(path), held) || held.size() < bytes.size()) return false;
  return std::memcmp(held.data() + (held.size() - bytes.size()), bytes.data(), bytes.size()) == 0;
}

void RemoveFile(const CString& path) { marvek::CurrentFileOps().Unlink(marvek::NativePath(path).string()); }

// Something of that name exists: a file, a folder or a link, dangling or not.
bool NameTaken(const CString& path) {
  std::error_code error;
  return std::filesystem::symlink_status(marvek::NativePath(path), error).type() !=
         std::filesystem::file_type::not_found;
}

// Whether `name` is one a rewrite gives its temporary: "temp" and a decimal number.
bool IsTemporaryName(const std::string& name) {
  if (name.size() <= 4 || name.compare(0, 4, "temp") != 0) return false;
  return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the regular file `path` begins as a rewrite of the job created at `created` begins: a
// current job file's header and an information block with the job's creation time.
bool IsTemporaryOfJob(const std::string& path, const SYSTEMTIME& created) {
  marvek::FileOps& ops = marvek::CurrentFileOps();
  constexpr size_t kCreatedAt = 42;  // the information block, which starts with the creation time
  uint8_t head[kCreatedAt + sizeof(SYSTEMTIME)] = {};
  const int fd = ops.Open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd < 0) return false;
  size_t got = 0;
  while (got < sizeof head) {
    const std::int64_t n = ops.Read(fd, head + got, sizeof head - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ops.Close(fd);
  return got == sizeof head && IsCurrentJobHead(head, got) && std::memcmp(head + kCreatedAt, &created, sizeof created) == 0;
}

}  // namespace

void CJobFileDoc::Init() {
  m_lastPointName = GetDefaultFirstPointName();
  m_referenceLoaded = false;
}

void CJobFileDoc::RemoveStaleTemporaries() {
  const CString folder = GetFolderPart(m_file.GetFilePath());
  const auto native = marvek::NativePath(folder.IsEmpty() ? CString(u".") : folder);
  const SYSTEMTIME created = m_file.GetCreationTime();
  for (const marvek::FolderEntry& entry : marvek::ListFolder(native, "temp*", marvek::kListFiles)) {
    if (entry.isLink || !IsTemporaryName(entry.name)) continue;
    const std::string path = (native / entry.name).string();
    // An empty one tells nothing of whose it is: one made before this open was left by a rewrite
    // killed between making it and its first write (a rewrite going on now made its own since).
    const bool leftEmpty = entry.size == 0 && entry.modifiedNs < m_openedNs;
    if (leftEmpty || IsTemporaryOfJob(path, created)) marvek::CurrentFileOps().Unlink(path);
  }
}

bool CJobFileDoc::SetAside(const std::vector<uint8_t>& unreadable, CString& aside) {
  marvek::FileOps& ops = marvek::CurrentFileOps();
  const CString job = m_file.GetFilePath();
  constexpr int kNamesToTry = 100;
  auto nameOf = [&](int n) {
    CString name = job + u".torn";
    if (n > 1) name.AppendFormat(u"%d", n);
    return name;
  };
  // Bytes set aside before are never written a second time.
  for (int n = 1; n <= kNamesToTry; ++n) {
    aside = nameOf(n);
    if (EndsWith(marvek::NativePath(aside).string(), unreadable)) return true;
  }
  for (int n = 1; n <= kNamesToTry; ++n) {
    aside = nameOf(n);
    const std::string path = marvek::NativePath(aside).string();
    // A new name only: nothing there, not even a link, is written through.
    const int fd = ops.Open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd == -EEXIST) continue;
    if (fd < 0) return false;
    size_t done = 0;
    while (done < unreadable.size()) {
      const std::int64_t w = ops.Write(fd, unreadable.data() + done, unreadable.size() - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    const bool ok = done == unreadable.size() && ops.Sync(fd) >= 0;
    if (ops.Close(fd) < 0 || !ok || !SyncFolderOf(aside)) {
      ops.Unlink(path);
      return false;
    }
    return true;
  }
  return false;
}

bool CJobFileDoc::MendOpenedJob() {
  if (!m_file.IsOpen()) return false;
  RemoveStaleTemporaries();
  // What no record holds readably, in file order: the damaged spans (the torn end last), and
  // the records whose data made no point or layer.
  struct Unreadable {
    uint32_t at, n;
    bool record;
    bool operator<(const Unreadable& other) const { return at < other.at; }
  };
  std::vector<Unreadable> unreadable;
  for (const auto& [at, n] : m_file.GetDamagedSpans()) unreadable.push_back({at, n, false});
  for (const auto& [at, n] : m_refused) unreadable.push_back({at, n, true});
  std::sort(unreadable.begin(), unreadable.end());
  if (unreadable.empty()) return true;
  // An older job is rewritten by its conversion, which leaves the unreadable bytes out; one that
  // is not to be converted is only read.
  const bool inPlace = m_file.GetVersion() == kJobVersion && !m_conversionPending;
  if (!inPlace && !m_conversionPending) return true;
  size_t bytes = 0;
  bool mendable = true;
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  for (const Unreadable& u : unreadable) {
    bytes += u.n;
    spans.emplace_back(u.at, u.n);
    // A span between records takes a deleted record's head: one shorter than a head cannot.
    if (inPlace && u.n < kJobRecordHeadSize && u.at + u.n != m_file.GetLength()) mendable = false;
  }
  const bool tornEndOnly = unreadable.size() == 1 && m_file.HasTornEnd();
  std::vector<uint8_t> kept;
  CString aside;
  if (mendable && m_file.ReadSpans(spans, kept) && SetAside(kept, aside)) {
    // In file order, so that mending cut short leaves the spans after it, whose bytes end the
    // file set aside: the next open finds them there and writes them nowhere else.
    bool mended = true;
    for (const Unreadable& u : unreadable) {
      if (!inPlace || !mended) break;
      const bool end = u.at + u.n == m_file.GetLength();
      mended = u.record ? m_file.SeekTo(u.at) && m_file.DeleteRecordHere() : m_file.ClearDamagedSpan(u.at);
      if (mended && (u.record || !end)) m_free.push_back(u.at);
    }
    if (inPlace && mended) mended = m_file.Commit();
    if (mended) {
      m_refused.clear();
      CString message;
      const unsigned text = tornEndOnly ? IDS_JOB_END_MENDED : IDS_JOB_DAMAGE_MENDED;
      message.Format(text, m_file.GetFileName(), static_cast<unsigned>(bytes), GetFileNamePart(aside));
      ShowMessage(text, message);
      return true;
    }
  }
  // The job opens with every record that could be read; until it is mended, its file stays as
  // it is (a mending cut short has changed nothing that is not set aside).
  const unsigned text = m_file.HasTornEnd() ? IDS_JOB_DAMAGED_NO_STORE : IDS_JOB_DAMAGED;
  CString message;
  message.Format(text, m_file.GetFileName(), static_cast<unsigned>(bytes));
  ShowMessage(text, message);
  return false;
}

bool CJobFileDoc::OnOpenDocument(const CString& given) {
  CString path = given;
  SetFileExtension(CString(u"job"), path);
  DeleteContents();
  Init();
  if (OpenJobFile(path)) return true;
  CString message;
  message.Format(IDS_JOB_NOT_OPENED, GetFileNamePart(path));
  ::ShowMessage(message, MB_OK);
  return false;
}

bool CJobFileDoc::OpenJobFile(const CString& path) {
  m_conversionPending = false;
  if (path.IsEmpty() || !m_file.Open(path)) return false;
  const uint16_t version = m_file.GetVersion();
  if (version < 3 || version > kJobVersion) {
    // Neither an older layout that can be converted nor one this program knows.
    m_file.Close();
    return false;
  }
  if (version < kJobVersion) {
    CString question;
    question.Format(IDS_CONVERT_OLD_JOB, m_file.GetFileName());
    if (::ShowMessage(question, MB_OKCANCEL) != IDOK) {
      m_file.Close();
      return false;
    }
    m_conversionPending = true;
  }
  if (!LoadOpenedJob(path)) return false;
  if (m_conversionPending && !ConvertJobFile()) {
    m_file.Close();
    return false;
  }
  return true;
}

bool CJobFileDoc::ConvertJobFile() {
  m_free.clear();
  const SYSTEMTIME created = m_file.GetCreationTime();
  if (!RewriteJobFile()) return false;
  m_conversionPending = false;
  return Committed([&] { return m_file.SetCreationTime(created); });
}

bool CJobFileDoc::CopyRecordInto(CJobFile& target, CRecord& record) {
  RECORD_HEADER* h = record.GetHeader();
  // The attribute set moves first, so that the record written after it points at its new place.
  if (h->attributePosition != 0) {
    CAttributeBuffer attributes;
    CAttributeBlob blob;
    uint32_t at = 0;
    if (ReadAttributes(record, attributes) && attributes.ToBlob(blob) && !blob.bytes.empty() && target.SeekToEnd()) {
      at = target.GetPosition();
      if (!target.WriteRecordData(kJobAttributes, blob.bytes)) at = 0;
    }
    h->attributePosition = at;
  } else if (h->pendingAttributes != nullptr) {
    std::unique_ptr<CAttributeBuffer> pending(h->pendingAttributes);
    h->pendingAttributes = nullptr;
    CAttributeBlob blob;
    if (pending->HasData() && pending->ToBlob(blob) && !blob.bytes.empty() && target.SeekToEnd()) {
      const uint32_t at = target.GetPosition();
      if (target.WriteRecordData(kJobAttributes, blob.bytes)) h->attributePosition = at;
    }
  }
  record.SetFilePosition(0);
  if (!target.SeekToEnd()) return false;
  const uint32_t at = target.GetPosition();
  bool written = false;
  switch (record.GetKind()) {
    case kRecordPoint: {
      auto& point = static_cast<CPointRecord&>(record);
      if (point.IsReference()) return true;  // reference points live outside the job
      written = WritePoint(target, point);
      break;
    }
    case kRecordLine: {
      auto* line = dynamic_cast<CPolyRecord*>(&record);
      if (line == nullptr) return true;
      written = WriteLineRecords(target, *line);
      break;
    }
    case kRecordLayer: written = WriteLayerRecord(target, static_cast<CLayerRecord&>(record)); break;
    default: return true;
  }
  if (!written) return false;
  record.SetFilePosition(at);
  return true;
}

bool CJobFileDoc::RewriteJobFile() {
  if (!m_file.IsOpen()) return false;
  const CString oldPath = m_file.GetFilePath();
  const CString folder = GetFolderPart(oldPath);
  // The new file takes a name that is free: a file or a link planted under it is never opened, a
  // taken name moves on by one.
  CString temporary;
  CJobFile target;
  constexpr unsigned kNamesToTry = 1000;
  const auto tick = static_cast<unsigned>(GetTickCount());
  // The job's creation time from the first write on marks the temporary as this job's own.
  const SYSTEMTIME created = m_file.GetCreationTime();
  for (unsigned n = 0;; ++n) {
    temporary.Format(u"%stemp%u", folder, tick + n);
    if (target.Create(temporary, true, &created)) break;
    if (n + 1 == kNamesToTry || !NameTaken(temporary)) return false;
  }
  bool ok = WriteJobInfo(target);
  OnLoadSource(m_file.GetFileName());
  for (RecordIterator it = m_records.GetHeadPosition(0); ok && it.HasNext();) {
    CRecord* record = m_records.GetNext(it);
    ok = ContinueLoad() && CopyRecordInto(target, *record);
  }
  EndLoad();
  ok = target.Close() && ok;
  if (!ok) {
    RemoveFile(temporary);
    return false;
  }
  // The old file is released before its replacement takes its name; it stays whole until then.
  m_file.Close();
  if (!MoveIntoPlace(temporary, oldPath)) {
    RemoveFile(temporary);
    return false;
  }
  return m_file.Open(oldPath);
}

// ---------------------------------------------------------------------------------------------
// Point names

CString CJobFileDoc::NextPointName(const CString& given) {
  const CString name = given.IsEmpty() ? m_lastPointName : given;
  if (m_points.FindPoint(name) == nullptr) return name;
  return GeneratePointName(given);
}

CString CJobFileDoc::GeneratePointName(const CString& given) {
  const CString start = given.IsEmpty() ? GetDefaultFirstPointName() : given;
  // The walk starts just after the start name when it is a point of the job.
  CPointDatabase::Position next = m_points.Find(start);
  if (next != nullptr) m_points.GetNext(next);

  std::u16string text(start.view());
  if (!text.empty() && iswalpha(text.back())) text += u'1';
  size_t digits = text.size();
  while (digits > 0 && iswdigit(text[digits - 1])) --digits;
  size_t numberAt = digits;
  while (numberAt + 1 < text.size() && text[numberAt] == u'0') ++numberAt;
  std::u16string prefix = text.substr(0, numberAt);
  long long number = 0;
  if (numberAt < text.size()) number = _wcstoi64(text.c_str() + numberAt, nullptr, 10);

  CString candidate = start;
  for (;;) {
    if (number == LLONG_MAX) return candidate;
    ++number;
    CString numberText;
    numberText.Format(u"%lld", number);
    if (numberText.GetLength() > kMaxRecordName) {
      number = 1;
      numberText = u"1";
      next = m_points.GetHeadPosition();
    }
    std::u16string head = prefix;
    if (static_cast<int>(head.size()) + numberText.GetLength() > kMaxRecordName) {
      head.resize(static_cast<size_t>(kMaxRecordName - numberText.GetLength()));
    }
    candidate = CString(head.c_str()) + numberText;
    if (next == nullptr) return candidate;
    CPointDatabase::Position here = next;
    const CPointRecord* following = m_points.GetNext(here);
    if (CompareNamesNatural(candidate, following->GetPointName()) < 0) return candidate;
    next = here;
  }
}

// ---------------------------------------------------------------------------------------------
// The job's feature-code library

namespace {

// The checksum of the library in the old information block of a version 4 job.
constexpr size_t kOldLibraryChecksum = 1104;

}  // namespace

bool CJobFileDoc::HasAttributeRecords() {
  bool found = false;
  if (!m_file.SeekToFirstRecord()) return false;
  for (;;) {
    uint32_t type = 0, position = 0, length = 0;
    JobHeadCheck check = JobHeadCheck::kGood;
    if (!m_file.ReadRecordHead(type, position, length, &check)) {
      if (check != JobHeadCheck::kDamaged) break;
    } else if (JobTypeReadAs(type) == kJobAttributesV4 || JobTypeReadAs(type) == kJobAttributes) {
      found = true;
      break;
    }
    if (!m_file.SkipRecord()) break;
  }
  return found;
}

void CJobFileDoc::ReadJobLibrary() {
  JobInfo info;
  if (!m_file.GetInfo(info)) return;
  const CString name = info.GetLibraryName();
  if (name.IsEmpty()) return;
  if (m_file.GetVersion() != 4) {
    LoadFeatureLibrary(name);
    return;
  }
  const CString path = GetFeatureCodeFolder() + name;
  bool matches = false;
  if (FileExists(path)) {
    std::string bytes;
    uint8_t old[kJobOldInfoSize];
    m_file.GetOldInfoBlock(old);
    int32_t checksum = 0;
    std::memcpy(&checksum, old + kOldLibraryChecksum, sizeof checksum);
    matches = (marvek::ReadWholeFile(marvek::NativePath(path), bytes) &&
               static_cast<int32_t>(Crc16(bytes.data(), bytes.size())) == checksum) ||
              !HasAttributeRecords();
  }
  if (matches) {
    LoadFeatureLibrary(name);
    return;
  }
  CString message;
  message.Format(IDS_LIBRARY_MISSING, name);
  ::ShowMessage(message, MB_OK | MB_ICONERROR);
  m_missingLibraryName = name;
}

bool CJobFileDoc::LoadFeatureLibrary(const CString& name) {
  m_features.Clear();
  if (name.IsEmpty()) {
    m_libraryName.Empty();
    m_missingLibraryName.Empty();
    return true;
  }
  const CString path = GetFeatureCodeFolder() + name;
  CFeatureFile reader;
  CString message;
  uint16_t crc = 0;
  if (!reader.Read(path, message, crc)) {
    if (message.IsEmpty()) message.Format(IDS_LIBRARY_UNREADABLE, path);
    ::ShowMessage(message, MB_OK);
    m_missingLibraryName = name;
    return false;
  }
  m_missingLibraryName.Empty();
  m_libraryName = name;
  m_features.LoadFrom(reader);
  m_features.RebuildEntries();
  return true;
}
