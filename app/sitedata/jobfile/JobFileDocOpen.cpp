// Opening a job file for the document, converting an older one, rewriting the file and the
// generation of free point names.

#include <fcntl.h>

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
  const auto parent = marvek::NativePath(target).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  const int dir = ops.Open(folder, O_RDONLY | O_DIRECTORY, 0);
  if (dir < 0) return false;
  const int dirSynced = ops.Sync(dir);
  return ops.Close(dir) >= 0 && dirSynced >= 0;
}

void RemoveFile(const CString& path) { marvek::CurrentFileOps().Unlink(marvek::NativePath(path).string()); }

// Something of that name exists: a file, a folder or a link, dangling or not.
bool NameTaken(const CString& path) {
  std::error_code error;
  return std::filesystem::symlink_status(marvek::NativePath(path), error).type() !=
         std::filesystem::file_type::not_found;
}

}  // namespace

void CJobFileDoc::Init() {
  m_lastPointName = GetDefaultFirstPointName();
  m_referenceLoaded = false;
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
  for (unsigned n = 0;; ++n) {
    temporary.Format(u"%stemp%u", folder, tick + n);
    if (target.Create(temporary, true)) break;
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
      if (check != JobHeadCheck::kWrongLength) break;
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
