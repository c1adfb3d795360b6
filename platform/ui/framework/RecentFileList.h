#pragma once
// The recent-file list of a program: the files last opened or saved, newest first, kept in the
// program's profile ("File1".."FileN" of a section) and shown in its File menu.

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/settings/Profile.h"
#include "platform/ui/WinDef.h"

// The commands of the recent files: ID_FILE_MRU_FILE1 + n for entry n.
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_FILE_MRU_LAST = 57631;

inline namespace marvek_platform {

class CRecentFileList {
 public:
  // `size` entries (at most 16) under `section` of the profile, named `entryPrefix` and the
  // entry's number from 1.
  CRecentFileList(const CAppProfile& profile, const CString& section = u"Recent File List",
                  const CString& entryPrefix = u"File", int size = 4);

  void ReadList();
  void WriteList() const;

  // `path` becomes the first entry (taken from where it was; the oldest drops off the end).
  void Add(const CString& path);
  void Remove(int index);
  int GetSize() const { return m_size; }
  // Entry `index`; empty where there is none.
  CString operator[](int index) const;
  int GetCount() const { return static_cast<int>(m_files.size()); }

  // Shows the list in `menu` in place of its recent-file items (ID_FILE_MRU_FILE1 on, or that
  // command alone as the place holder), numbered "&1 path"; an empty list leaves the place
  // holder greyed with `emptyText`.
  void UpdateMenu(HMENU menu, const CString& emptyText) const;

 private:
  const CAppProfile& m_profile;
  CString m_section;
  CString m_entryPrefix;
  int m_size;
  std::vector<CString> m_files;
};

}  // inline namespace marvek_platform
