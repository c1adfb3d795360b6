// The recent-file list.

#include "platform/ui/framework/RecentFileList.h"

#include <algorithm>
#include <string>

#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Menus.h"

// Keeps the list in memory as a vector without empty or repeated paths, and copies it to and from
// numbered profile entries and menu items. ReadList and WriteList are the only traffic with the
// profile, so a caller that changes the list through Add or Remove must write it itself.
inline namespace marvek_platform {

namespace {
CString EntryName(const CString& prefix, int index) {
  return prefix + CString::FromUtf8(std::to_string(index + 1));
}
}  // namespace

// The limit of 16 matches the command range 57616 to 57631. The profile is held by reference and
// must outlive the list.
CRecentFileList::CRecentFileList(const CAppProfile& profile, const CString& section, const CString& entryPrefix,
                                 int size)
    : m_profile(profile), m_section(section), m_entryPrefix(entryPrefix), m_size(std::clamp(size, 1, 16)) {}

// Gaps and repeats close up: stored entries "a", "", "a", "b" are read as "a", "b".
void CRecentFileList::ReadList() {
  m_files.clear();
  for (int i = 0; i < m_size; ++i) {
    const CString file = m_profile.GetProfileString(m_section, EntryName(m_entryPrefix, i));
    if (!file.IsEmpty() && std::find(m_files.begin(), m_files.end(), file) == m_files.end()) m_files.push_back(file);
  }
}

void CRecentFileList::WriteList() const {
  // Writes all m_size entries, with empty strings past the last file; otherwise a removed file's
  // old entry would come back at the next ReadList.
  for (int i = 0; i < m_size; ++i) m_profile.WriteProfileString(m_section, EntryName(m_entryPrefix, i), (*this)[i]);
}

void CRecentFileList::Add(const CString& path) {
  if (path.IsEmpty()) return;
  // Paths here tell letter case apart, as the file system does.
  m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
  m_files.insert(m_files.begin(), path);
  if (static_cast<int>(m_files.size()) > m_size) m_files.resize(static_cast<std::size_t>(m_size));
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < GetCount()) m_files.erase(m_files.begin() + index);
}

CString CRecentFileList::operator[](int index) const {
  return index >= 0 && index < GetCount() ? m_files[static_cast<std::size_t>(index)] : CString();
}

void CRecentFileList::UpdateMenu(HMENU menu, const CString& emptyText) const {
  // Where the list goes: the first of its items now in the menu.
  int at = -1;
  // Runs backwards so that a deletion does not shift the items still to be looked at; `at` ends as
  // the lowest position found.
  for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
    const UINT id = ::GetMenuItemID(menu, i);
    if (id < ID_FILE_MRU_FILE1 || id > ID_FILE_MRU_LAST) continue;
    ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    at = i;
  }
  // With no recent-file item or place holder there is no known position, and the menu stays as it
  // is.
  if (at < 0) return;
  if (m_files.empty()) {
    ::InsertMenu(menu, static_cast<UINT>(at), MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1,
                 emptyText.GetString());
    return;
  }
  for (int i = 0; i < GetCount(); ++i) {
    // "&" in a path is shown, not taken as a marked letter.
    CString shown = m_files[static_cast<std::size_t>(i)];
    shown.Replace(u"&", u"&&");
    // The digit wraps: the tenth entry is marked "0" and the eleventh "1" again.
    const CString text = u"&" + CString::FromUtf8(std::to_string((i + 1) % 10)) + u" " + shown;
    ::InsertMenu(menu, static_cast<UINT>(at + i), MF_BYPOSITION | MF_STRING, ID_FILE_MRU_FILE1 + static_cast<UINT>(i),
                 text.GetString());
  }
}

}  // inline namespace marvek_platform
