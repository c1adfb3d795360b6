#include "app/comms/sync/SyncStateFile.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Time.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"

namespace marvek::comms {

namespace {

constexpr char16_t kInvalidDateText[] = u"Invalid DateTime";

struct Tag {
  std::u16string_view open, close;
};
constexpr Tag kEnd{u"</FileInfo>", u""};
constexpr Tag kAction{u"<Action>", u"</Action>"};
constexpr Tag kDate{u"<Date>", u"</Date>"};
constexpr Tag kPath{u"<Path>", u"</Path>"};
constexpr Tag kLocalSync{u"<LocalSyncDate>", u"</LocalSyncDate>"};
constexpr Tag kVltSync{u"<VLTSyncDate>", u"</VLTSyncDate>"};
constexpr Tag kName{u"<Name>", u"</Name>"};
constexpr Tag kSize{u"<Size>", u"</Size>"};

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The trimmed line less as many characters at its start and end as the two tags have.
CString Value(std::u16string_view line, const Tag& tag) {
  if (line.size() < tag.open.size() + tag.close.size()) return CString();
  const std::u16string value(line.substr(tag.open.size(), line.size() - tag.open.size() - tag.close.size()));
  return CString(value.c_str());
}

// The file's lines, decoded from the ANSI code page, without their line ends.
class Lines {
 public:
  explicit Lines(std::string_view bytes) : m_bytes(bytes) {}
  bool Next(std::u16string& line) {
    if (m_pos >= m_bytes.size()) return false;
    std::size_t end = m_bytes.find('\n', m_pos);
    if (end == std::string_view::npos) end = m_bytes.size();
    line = CString::FromAnsi(m_bytes.substr(m_pos, end - m_pos)).str();
    m_pos = end + 1;
    return true;
  }

 private:
  std::string_view m_bytes;
  std::size_t m_pos = 0;
};

bool ReadBlock(Lines& lines, SyncFileList& records) {
  CString action, path, name, size;
  SyncDate localSync, vltSync;  // a block without them: never synchronised
  std::u16string raw;
  while (lines.Next(raw)) {
    const std::u16string_view line = Trim(raw);
    if (line.find(kEnd.open) != std::u16string_view::npos) break;
    const auto has = [&](const Tag& tag) { return line.find(tag.open) != std::u16string_view::npos; };
    if (has(kAction))
      action = Value(line, kAction);
    else if (has(kDate))
      continue;  // the entry's date is not kept
    else if (has(kPath))
      path = Value(line, kPath);
    else if (has(kLocalSync))
      localSync = ParseSyncDate(Value(line, kLocalSync));
    else if (has(kVltSync))
      vltSync = ParseSyncDate(Value(line, kVltSync));
    else if (has(kName))
      name = Value(line, kName);
    else if (has(kSize))
      size = Value(line, kSize);
  }
  const bool folder = name.Find(u'.') < 0;
  records.Add(new SyncFile(folder, name, path, action, size, localSync, vltSync));
  return true;
}

bool IsDeletion(FILESYNC_ACTION action) {
  return action == kSyncDeleteBoth || action == kSyncDeleteVltFile || action == kSyncDeleteDeviceFile;
}

void AppendBlock(std::string& out, const SyncFile& entry) {
  CString block;
  block.Format(u"<FileInfo>\r\n\t<Action>%s</Action>\r\n\t<Date>%s</Date>\r\n\t<Path>%s</Path>\r\n\t<Name>%s</Name>\r\n"
               u"\t<LocalSyncDate>%s</LocalSyncDate>\r\n\t<VLTSyncDate>%s</VLTSyncDate>\r\n\t<Size>%d</Size>\r\n"
               u"</FileInfo>\r\n",
               GetActionText(entry.action).GetString(), FormatSyncDate(entry.date).GetString(),
               entry.GetLocalFolder().GetString(), entry.GetName().GetString(),
               FormatSyncDate(entry.localSyncDate).GetString(), FormatSyncDate(entry.vltSyncDate).GetString(),
               static_cast<int>(entry.size));
  out += block.ToAnsi();
}

}  // namespace

std::filesystem::path SyncStateFilePath(const CString& dataRoot) {
  std::filesystem::path root(dataRoot.ToUtf8());
  if (!root.has_filename()) root = root.parent_path();
  return root.parent_path() / "CorvaneSync" / "VLTSync.xml";
}

CString FormatSyncDate(const SyncDate& date) {
  if (date.GetStatus() == SyncDate::Status::kNull) return CString();
  SYSTEMTIME time{};
  if (!date.IsValid() || !VariantTimeToSystemTime(date.Days(), &time)) return CString(kInvalidDateText);
  CString text;
  text.Format(u"%04d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
              time.wSecond);
  return text;
}

SyncDate ParseSyncDate(const CString& text) {
  if (text.IsEmpty()) return SyncDate::Null();
  const std::string utf8 = text.ToUtf8();
  int year, month, day, hour, minute, second, end = 0;
  if (std::sscanf(utf8.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &end) != 6 ||
      end != static_cast<int>(utf8.size()))
    return SyncDate::Invalid();
  return SyncDate::OfFields(year, month, day, hour, minute, second);
}

void ReadSyncStateText(std::string_view bytes, SyncFileList& records) {
  Lines lines(bytes);
  std::u16string raw;
  while (lines.Next(raw)) {
    if (Trim(raw).find(u"<FileInfo>") == std::u16string_view::npos) continue;
    ReadBlock(lines, records);
  }
}

bool ReadSyncStateFile(const std::filesystem::path& path, SyncFileList& records) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return true;
  ReadSyncStateText(bytes, records);
  return true;
}

void MergeRecordedSyncDates(SyncFileList& listing, const SyncFileList& records) {
  // The first record of each identity; a later one of the same identity is never looked at.
  std::unordered_map<std::u16string, const SyncFile*> first;
  first.reserve(static_cast<std::size_t>(records.GetSize()));
  for (std::intptr_t i = 0; i < records.GetSize(); ++i) first.emplace(records[i]->Identity(), records[i]);
  for (std::intptr_t i = 0; i < listing.GetSize(); ++i) {
    SyncFile* entry = listing[i];
    const auto it = first.find(entry->Identity());
    if (it == first.end() || it->second->action == kSyncInvalid) continue;
    entry->localSyncDate = it->second->localSyncDate;
    entry->vltSyncDate = it->second->vltSyncDate;
  }
}

std::string SyncStateText(const SyncFileList& records, const SyncFileList& results) {
  std::unordered_set<std::u16string> inRun;
  inRun.reserve(static_cast<std::size_t>(results.GetSize()));
  for (std::intptr_t i = 0; i < results.GetSize(); ++i) inRun.insert(results[i]->Identity());
  std::string text;
  for (std::intptr_t i = 0; i < records.GetSize(); ++i)
    if (!inRun.count(records[i]->Identity())) AppendBlock(text, *records[i]);
  for (std::intptr_t i = 0; i < results.GetSize(); ++i)
    if (!IsDeletion(results[i]->action)) AppendBlock(text, *results[i]);
  return text;
}

bool WriteSyncStateFile(const std::filesystem::path& path, const SyncFileList& records, const SyncFileList& results) {
  const std::string text = SyncStateText(records, results);
  if (!CreateFolders(path.parent_path())) return false;
  return ReplaceFileAtomicallyWith(path, [&](File& file) { return file.Write(text); }, 0600);
}

}  // namespace marvek::comms
