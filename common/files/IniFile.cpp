/*
 * Reads and rewrites INI files one section at a time. A lookup loads the first section of the
 * wanted name into a map and answers from it until the section changes or a write marks the map as
 * stale. Every write goes the other way: it reads all lines, builds the complete new list and
 * hands it to Replace, which swaps the file and opens it again. An open batch only collects lines
 * in memory, and reads find nothing until it ends. Reading and rewriting share ClassifyLine, but a
 * rewrite keeps leading blanks as part of a key.
 */
#include "common/files/IniFile.h"

#include <cerrno>
#include <string>

#include "common/files/WindowsFile.h"
#include "common/values/NullValue.h"
#include "platform/core/WideChar.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr unsigned kOwnerOnly = 0600;
constexpr char16_t kBlanks[] = u" \t";
constexpr char16_t kTemporarySuffix[] = u"~tmp.ini";

// A value holding a line end cannot stand on its key's line as it is: it is written behind the
// mark \e: with backslash, CR and LF as \\, \r and \n. A value that itself starts with the mark
// is written the same way, so that every value reads back as it was written; every other value is
// written unchanged, and a stored value that does not decode reads as it stands.
constexpr char16_t kEscapeMark[] = u"\\e:";

bool NeedsEscape(const CString& value) {
  // The mark matters only at the start; in the middle of a value it is ordinary text.
  return value.FindOneOf(u"\r\n") >= 0 || value.view().starts_with(kEscapeMark);
}

// The value C:\x, a line feed and y becomes \e:C:\\x\ny on one line. Backslashes are doubled so
// that a literal \n in the value stays distinct from a line feed.
CString EscapeValue(const CString& value) {
  if (!NeedsEscape(value)) return value;
  std::u16string out(kEscapeMark);
  for (char16_t c : value.view()) {
    switch (c) {
      case u'\\': out += u"\\\\"; break;
      case u'\r': out += u"\\r"; break;
      case u'\n': out += u"\\n"; break;
      default: out += c;
    }
  }
  return CString(out);
}

// Decoding is all or nothing: an unknown escape or a lone backslash at the end returns the stored
// text whole, mark included, instead of a half-decoded value.
CString UnescapeValue(const CString& stored) {
  const std::u16string_view text = stored.view();
  if (!text.starts_with(kEscapeMark)) return stored;
  std::u16string out;
  for (std::size_t i = std::char_traits<char16_t>::length(kEscapeMark); i < text.size(); ++i) {
    if (text[i] != u'\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return stored;
    switch (text[i]) {
      case u'\\': out += u'\\'; break;
      case u'r': out += u'\r'; break;
      case u'n': out += u'\n'; break;
      default: return stored;
    }
  }
  return CString(out);
}

// Names are the program's own: one that would break its line, or be read as another name, is
// refused.
bool WritableNames(const CString& section, const CString& key) {
  // ClassifyLine ends a section name at the first "]" and a key at the first "=", so names holding
  // these would read back shortened. Values need no such check because EscapeValue takes care of
  // their line ends.
  return section.FindOneOf(u"\r\n]") < 0 && key.FindOneOf(u"\r\n=") < 0;
}

CString KeyLine(const CString& key, const CString& value) { return key + u"=" + EscapeValue(value); }

bool SameName(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

}  // namespace

namespace marvek::ini {

// The order of the tests decides: a header wins over a key, so "[A]=1" is a header, and a comment
// wins over a key, so ";a=1" is never read as one.
LineInfo ClassifyLine(const CString& line, bool trimLeading) {
  LineInfo info;
  CString trimmed = line;
  trimmed.TrimLeft(kBlanks);
  if (trimmed.GetLength() > 2 && trimmed[0] == u'[') {
    const int close = trimmed.Find(u']');
    // Index 2 or later means at least one character of name: "[A]" has its bracket at 2 and gives
    // "A". "[]" fails here and can still become a key line if "=" follows.
    if (close >= 2) {
      info.kind = LineInfo::kHeader;
      info.name = trimmed.Mid(1, close - 1);
      return info;
    }
  }
  if (!trimmed.IsEmpty() && trimmed[0] == u';') {
    info.kind = LineInfo::kComment;
    return info;
  }
  // With leading blanks kept, "  Key=1" has the name "  Key", so writing Key does not replace it
  // but adds a line at the section's end. If that is the section's only such line, reading still
  // gives the new value, since the later line wins.
  const CString& text = trimLeading ? trimmed : line;
  const int equals = text.Find(u'=');
  if (equals >= 1) {
    info.kind = LineInfo::kKey;
    info.name = text.Left(equals);
    info.name.TrimRight(kBlanks);
    // The value is not trimmed: "Key = 5" gives the key "Key" and the value " 5".
    info.value = text.Mid(equals + 1);
  }
  return info;
}

}  // namespace marvek::ini

using marvek::ini::ClassifyLine;
using marvek::ini::LineInfo;

CIniFile::CIniFile() : m_file(std::make_unique<BufferedFile>()) {
  m_file->SetNulTerminated(false);
  m_file->SetCreatePermissions(kOwnerOnly);
}

CIniFile::~CIniFile() { Close(); }

bool CIniFile::IsOpen() const { return m_file->IsOpen(); }

bool CIniFile::Open(bool readOnly, const CString& path) {
  Close();
  // A reader lets others write the file meanwhile; a writer lets others only read it.
  const unsigned mode = readOnly ? WindowsFile::kRead | WindowsFile::kShareRead | WindowsFile::kShareWrite
                                 : WindowsFile::kRead | WindowsFile::kWrite | WindowsFile::kOpenAlways |
                                       WindowsFile::kShareRead;
  m_stale = true;
  if (!m_file->Open(path.GetString(), mode)) return false;
  // Path and mode are stored only after success, since Reopen uses them to return to the same
  // file.
  m_path = path;
  m_readOnly = readOnly;
  return true;
}

// Leaves the path, the mode and an open batch alone, because Replace closes and reopens the file
// in the middle of a write and these have to survive that.
void CIniFile::Close() {
  m_cachedSection.Empty();
  if (m_file->IsOpen()) m_file->Close();
  m_stale = true;
  m_unicode = false;
}

bool CIniFile::ReadAllLines(std::vector<CString>& lines) {
  lines.clear();
  if (!IsOpen()) return false;
  m_file->Seek(0);
  m_unicode = false;
  if (m_file->GetLength() > 1) {
    unsigned char mark[2] = {};
    m_file->Read(mark, 2);
    if (mark[0] == 0xFF && mark[1] == 0xFE)
      m_unicode = true;
    else
      m_file->Seek(0);
  }
  CString line;
  while (m_unicode ? m_file->ReadStringW(line) : m_file->ReadString(line)) lines.push_back(line);
  return true;
}

bool CIniFile::LoadSection(const CString& section) {
  m_cache.clear();
  m_cachedSection = section;
  std::vector<CString> lines;
  if (!ReadAllLines(lines)) return false;
  bool found = false;
  for (const CString& line : lines) {
    const LineInfo info = ClassifyLine(line);
    if (info.kind == LineInfo::kHeader) {
      // Stops at the next header, so a second section of the same name is never merged in.
      if (found) break;
      found = SameName(info.name, section);
    } else if (found && info.kind == LineInfo::kKey) {
      // When a key occurs twice, the later line wins.
      m_cache[info.name] = UnescapeValue(info.value);
    }
  }
  m_stale = false;
  return found;
}

bool CIniFile::Lookup(const CString& section, const CString& key, CString& value) {
  // With a batch open every lookup fails. The write-if-changed methods therefore pass even
  // unchanged values on to the batch, which needs them because it replaces the whole section.
  if (!IsOpen() || !m_batchSection.IsEmpty()) return false;
  if (m_stale || !SameName(m_cachedSection, section)) {
    if (!LoadSection(section)) {
      // LoadSection has already cleared the flag, so it is set again to make the next lookup
      // search the file once more for a missing section.
      m_stale = true;
      return false;
    }
  }
  const auto it = m_cache.find(key);
  // A missing key leaves the caller's `value` untouched.
  if (it == m_cache.end()) return false;
  value = it->second;
  return true;
}

std::vector<CString> CIniFile::Keys(const CString& section) {
  std::vector<CString> keys;
  if (!IsOpen() || !m_batchSection.IsEmpty()) return keys;
  if (m_stale || !SameName(m_cachedSection, section)) {
    if (!LoadSection(section)) {
      m_stale = true;
      return keys;
    }
  }
  for (const auto& [key, value] : m_cache) keys.push_back(key);
  return keys;
}

bool CIniFile::HasKey(const CString& section, const CString& key) {
  CString scratch;
  return Lookup(section, key, scratch);
}

CString CIniFile::GetString(const CString& section, const CString& key, const CString& defaultValue) {
  CString value;
  return Lookup(section, key, value) ? value : defaultValue;
}

int CIniFile::GetInt(const CString& section, const CString& key, int defaultValue) {
  CString value;
  return Lookup(section, key, value) ? _wtoi(value.GetString()) : defaultValue;
}

// Any number but 0 is true; text that is no number, such as "yes", counts as 0 and so as false.
bool CIniFile::GetBool(const CString& section, const CString& key, bool defaultValue) {
  return GetInt(section, key, defaultValue ? 1 : 0) != 0;
}

double CIniFile::GetDouble(const CString& section, const CString& key, double defaultValue) {
  CString value;
  if (!Lookup(section, key, value)) return defaultValue;
  if (value.IsEmpty()) return kNullValue;
  return wcstod(value.GetString(), nullptr);
}

bool CIniFile::Reopen() {
  const CString path = m_path;
  return Open(m_readOnly, path);
}

bool CIniFile::Replace(const std::vector<CString>& lines) {
  std::string content;
  for (const CString& line : lines) {
    // Every line is written with CR LF, including those that ended in a bare LF before.
    content += WindowsFile::ToMultiByte(line.GetString(), static_cast<std::size_t>(line.GetLength()));
    content += "\r\n";
  }
  const CString path = m_path;
  // Closed before the replacement, as a handle kept open could go on referring to the old content.
  // Closing also marks the cache as stale.
  Close();
  int error = 0;
  const bool replaced = marvek::ReplaceFileAtomically(marvek::NativePath(path.view()),
                                                      marvek::NativePath((path + kTemporarySuffix).view()), content,
                                                      kOwnerOnly, &error);
  m_lastError = replaced ? 0 : error;
  // Open again on whichever content the file now has: the new one, or the old one kept.
  const bool reopened = Reopen();
  // True only if the new content is in place and the file is open again for the next call.
  return replaced && reopened;
}

bool CIniFile::WriteString(const CString& section, const CString& key, const CString& value) {
  if (!WritableNames(section, key)) return false;
  // Only writes to the batch's own section are collected; a write to another section rewrites the
  // file at once.
  if (!m_batchSection.IsEmpty() && SameName(m_batchSection, section)) {
    m_batchLines.push_back(KeyLine(key, value));
    return true;
  }
  return WriteKeyLines(section, {{key, value}});
}

bool CIniFile::WriteKeyLines(const CString& section, const std::vector<std::pair<CString, CString>>& keys) {
  if (!IsOpen() || m_readOnly) return false;
  // Set before any step can fail, so the next lookup reads the file again whatever the outcome.
  m_stale = true;
  std::vector<CString> lines;
  if (!ReadAllLines(lines)) return false;
  std::vector<CString> out;
  out.reserve(lines.size() + keys.size() + 1);
  std::vector<bool> written(keys.size(), false);
  auto appendMissing = [&] {
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (!written[k]) out.push_back(KeyLine(keys[k].first, keys[k].second));
    // Marks everything as written, so the second call after the loop adds nothing.
    written.assign(keys.size(), true);
  };
  bool inside = false;
  bool seen = false;
  for (const CString& line : lines) {
    const LineInfo info = ClassifyLine(line, false);
    if (!inside) {
      // `seen` never goes back to false, which limits the change to the first section of that
      // name.
      if (!seen && info.kind == LineInfo::kHeader && SameName(info.name, section)) inside = seen = true;
    } else if (info.kind == LineInfo::kHeader) {
      // The section ends here, so keys not met yet go in before the next header. Writing y=2 to A
      // in "[A]", "x=1", "[B]" gives "[A]", "x=1", "y=2", "[B]".
      appendMissing();
      inside = false;
    } else if (info.kind == LineInfo::kKey) {
      bool replaced = false;
      for (std::size_t k = 0; k < keys.size() && !replaced; ++k) {
        if (!SameName(info.name, keys[k].first)) continue;
        out.push_back(KeyLine(keys[k].first, keys[k].second));
        written[k] = replaced = true;
      }
      // The new line has taken this one's place; everything else, comments and blank lines
      // included, is copied unchanged.
      if (replaced) continue;
    }
    out.push_back(line);
  }
  if (!seen) out.push_back(u"[" + section + u"]");
  // Serves a section that was just added and one that runs to the end of the file.
  appendMissing();
  return Replace(out);
}

bool CIniFile::WriteKeysIfChanged(const CString& section, const std::vector<std::pair<CString, CString>>& keys) {
  std::vector<std::pair<CString, CString>> changed;
  for (const auto& [key, text] : keys) {
    // One refused name returns before anything is written, so the keys are stored together or not
    // at all.
    if (!WritableNames(section, key)) return false;
    CString stored;
    if (!Lookup(section, key, stored) || stored != text) changed.emplace_back(key, text);
  }
  if (changed.empty()) return true;
  return WriteKeyLines(section, changed);
}

bool CIniFile::WriteIfChanged(const CString& section, const CString& key, const CString& text) {
  CString stored;
  if (Lookup(section, key, stored) && stored == text) return true;
  return WriteString(section, key, text);
}

bool CIniFile::WriteInt(const CString& section, const CString& key, int value) {
  CString text;
  text.Format(u"%i", value);
  return WriteIfChanged(section, key, text);
}

bool CIniFile::WriteUInt(const CString& section, const CString& key, unsigned value) {
  CString text;
  text.Format(u"%u", value);
  return WriteIfChanged(section, key, text);
}

bool CIniFile::WriteBool(const CString& section, const CString& key, bool value) {
  CString stored;
  // Compares with the exact text: a stored "5" reads as true, yet writing true replaces it with
  // "1".
  if (Lookup(section, key, stored) && stored == (value ? u"1" : u"0")) return true;
  return WriteUInt(section, key, value ? 1u : 0u);
}

bool CIniFile::WriteDouble(int decimals, double value, const CString& section, const CString& key) {
  CString text;
  // The comparison is made on the rounded text: with 2 decimals 3.141 and 3.144 both give "3.14",
  // and going from one to the other writes nothing. For the null value the text stays empty.
  if (!IsNullValue(value)) text.Format(u"%.*f", decimals, value);
  return WriteIfChanged(section, key, text);
}

// Touches only memory and discards the lines of a batch that was never ended. An empty name means
// that no batch is open.
void CIniFile::BeginSectionWrite(const CString& section) {
  m_batchSection = section;
  m_batchLines.clear();
}

bool CIniFile::EndSectionWrite() {
  const CString section = m_batchSection;
  const std::vector<CString> batch = std::move(m_batchLines);
  // The batch is closed before the rewrite, so lookups work again even when the rewrite fails.
  m_batchSection.Empty();
  m_batchLines.clear();
  return RewriteSection(section, batch);
}

bool CIniFile::RewriteSection(const CString& section, const std::vector<CString>& batch) {
  if (!IsOpen() || m_readOnly) return false;
  m_stale = true;
  std::vector<CString> lines;
  if (!ReadAllLines(lines)) return false;
  std::vector<CString> out;
  bool inside = false;
  bool seen = false;
  bool batchWritten = false;
  for (const CString& line : lines) {
    const LineInfo info = ClassifyLine(line, false);
    if (!inside) {
      out.push_back(line);
      if (!seen && info.kind == LineInfo::kHeader && SameName(info.name, section)) inside = seen = true;
      continue;
    }
    // At the first line after the header the batch goes in; the section's old lines, comments
    // included, are then dropped up to the next header.
    if (!batchWritten) {
      out.insert(out.end(), batch.begin(), batch.end());
      batchWritten = true;
    }
    if (info.kind == LineInfo::kHeader) {
      out.push_back(line);
      inside = false;
    }
  }
  if (!seen) out.push_back(u"[" + section + u"]");
  // Reached with the batch unwritten when the section is new or its header was the last line of
  // the file. An empty batch leaves just the header.
  if (!batchWritten) out.insert(out.end(), batch.begin(), batch.end());
  return Replace(out);
}

bool CIniFile::DeleteKey(const CString& section, const CString& key) {
  if (!IsOpen() || m_readOnly) return false;
  m_stale = true;
  std::vector<CString> lines;
  if (!ReadAllLines(lines)) return false;
  std::vector<CString> out;
  bool inside = false;
  bool done = false;
  for (const CString& line : lines) {
    const LineInfo info = ClassifyLine(line, false);
    if (info.kind == LineInfo::kHeader) {
      // Leaving the first matching section sets `done`, so a later section of the same name keeps
      // its lines.
      if (inside) done = true;
      inside = !done && SameName(info.name, section);
    } else if (inside && info.kind == LineInfo::kKey && SameName(info.name, key)) {
      continue;
    }
    out.push_back(line);
  }
  // The file is rewritten even when no line matched, so deleting a missing key also succeeds.
  return Replace(out);
}
