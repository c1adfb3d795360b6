/*
 * Keeps operators and their levels in memory and stores them as text lines of the form name;level.
 * Load replaces the entries, SetOperatorLevel changes or adds them, and Save writes only when
 * m_modified is set. Lookups ignore case, and an unknown name has level 2.
 */
#include "app/dialogs/OperatorList.h"

#include <string>

#include "common/files/WindowsFile.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/controls/Controls.h"

COperatorList::COperatorList() = default;
COperatorList::~COperatorList() { Clear(); }

void COperatorList::Clear() { m_entries.clear(); }

// "Crew;1;x" gives Crew with level 1, as fields after the second are ignored. "Crew", "Crew;7" and
// "Crew; 1" give level 2, because only an exact "0" or "1" is recognised. ";1" has no name and is
// rejected.
bool COperatorList::ParseLine(const CString& line, COperatorEntry& entry) {
  const int separator = line.Find(u';');
  entry.name = separator < 0 ? line : line.Left(separator);
  if (entry.name.IsEmpty()) return false;
  CString level;
  if (separator >= 0) {
    level = line.Mid(separator + 1);
    const int end = level.Find(u';');
    if (end >= 0) level = level.Left(end);
  }
  entry.level = level == u"1" ? 1 : level == u"0" ? 0 : 2;
  return true;
}

CString COperatorList::LevelText(int level) { return level == 0 ? CString(u"0") : level == 1 ? CString(u"1") : CString(u"2"); }

bool COperatorList::Load(const CString& path) {
  Clear();
  std::string bytes;
  // The old entries are already gone here, so a file that cannot be read leaves the list empty.
  if (!marvek::ReadWholeFile(marvek::NativePath(path), bytes)) return false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a newline ends at the end of the buffer and is still read.
    if (end == std::string::npos) end = bytes.size();
    const std::u16string text = WindowsFile::FromMultiByte(bytes.data() + start, end - start);
    start = end + 1;
    CString line(text.c_str());
    // Also removes the carriage return that Save puts before each newline.
    line.Trim();
    if (line.IsEmpty()) continue;
    auto entry = std::make_unique<COperatorEntry>();
    if (ParseLine(line, *entry)) m_entries.push_back(std::move(entry));
  }
  m_modified = 0;
  return true;
}

bool COperatorList::Save(const CString& path) {
  if (!m_modified) return true;
  std::string content;
  for (const auto& entry : m_entries) {
    const CString line = entry->name + u";" + LevelText(entry->level);
    content += WindowsFile::ToMultiByte(line.GetString(), static_cast<std::size_t>(line.GetLength()));
    content += "\r\n";
  }
  // The file is replaced as a whole, never edited in place. On failure m_modified stays set, so a
  // later Save tries again.
  if (!marvek::ReplaceFileAtomicallyWith(marvek::NativePath(path), [&content](marvek::File& file) {
        return file.Write(content);
      }))
    return false;
  m_modified = 0;
  return true;
}

int COperatorList::GetOperatorLevel(const CString& name) const {
  for (const auto& entry : m_entries) {
    if (entry->name.CompareNoCase(name) == 0) return entry->level;
  }
  return 2;
}

void COperatorList::SetOperatorLevel(const CString& name, int level) {
  bool found = false;
  // Goes on after a match, because Load keeps duplicate names and they should all get the same
  // level. Only a real change sets m_modified.
  for (const auto& entry : m_entries) {
    if (entry->name.CompareNoCase(name) != 0) continue;
    found = true;
    if (entry->level != level) {
      entry->level = level;
      m_modified = 1;
    }
  }
  if (found) return;
  auto entry = std::make_unique<COperatorEntry>();
  entry->name = name;
  entry->level = level;
  m_entries.push_back(std::move(entry));
  m_modified = 1;
}

int COperatorList::FillNameCombo(CComboBox& combo) const {
  // Deletes from the end, so the indexes still to be visited do not shift.
  for (int i = combo.GetCount() - 1; i >= 0; --i) combo.DeleteString(static_cast<UINT>(i));
  for (const auto& entry : m_entries) {
    if (!entry->name.IsEmpty()) combo.AddString(entry->name);
  }
  return GetCount();
}
