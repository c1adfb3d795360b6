// The resource directory's files for the record pages.

#include "csys/editor/sheets/ResourceFiles.h"

#include "csys/database/AppManager.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "platform/core/WideChar.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/controls/Controls.h"

namespace kartdb_editor {

namespace {

// Reads the resource directory by extension and shows the names in list boxes, where the box
// itself holds the choice. No list is cached, so each call to ResourceFilesOf reads the folder
// anew. A file counts as read-only when its lookup succeeds and none of the write bits is set; a
// failed lookup counts as writable and keeps the file listed.
bool IsReadOnlyFile(const std::string& path) {
  marvek::FileStat stat;
  return marvek::CurrentFileOps().Lookup(marvek::FileOps::kWorkingFolder, path, stat, true) == 0 &&
         (stat.mode & 0222) == 0;
}

}  // namespace

std::vector<tWString> ResourceFilesOf(const char16_t* extension, bool readOnlyToo) {
  const std::string folder = marvek::Utf16ToUtf8(GetAppManager().GetResourceDirectory().GetString());
  const std::u16string wanted = std::u16string(u".") + extension;
  std::vector<tWString> names;
  for (const auto& entry : marvek::ListFolder(folder, "*", marvek::kListFiles)) {
    if (entry.isHidden || (!readOnlyToo && IsReadOnlyFile(folder + "/" + entry.name))) continue;
    const std::u16string name = marvek::Utf8ToUtf16(entry.name);
    // The longer-than test keeps substr in range and refuses a bare ".dat". For "dat", "GRID.DAT"
    // passes: 8 exceeds 4 and the tail matches.
    if (name.size() > wanted.size() &&
        CString(name.substr(name.size() - wanted.size()).c_str()).CompareNoCase(wanted.c_str()) == 0)
      names.emplace_back(name.c_str());
  }
  return names;
}

CString InResourceDirectory(const tWString& name) {
  return GetAppManager().GetResourceDirectory() + u"\\" + CString(name.GetString());
}

void FillNameList(HWND list, const std::vector<tWString>& names, bool emptyFirst) {
  for (const tWString& name : names) ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
  // LB_INSERTSTRING ignores a box's sort order, so the empty row lands first even in a sorted box.
  if (emptyFirst) ::SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u""));
}


bool SelectNameInList(HWND list, const tWString& name) {
  const CString wanted(name.GetString());
  const int rows = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  // Only the beginning is compared, so "grid" also takes "GRID1.dat" if that row comes first, and
  // an empty name takes row 0.
  for (int row = 0; row < rows; ++row)
    if (ListRowText(list, row).Left(wanted.GetLength()).CompareNoCase(wanted.GetString()) == 0) {
      ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      return true;
    }
  ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return false;
}

tWString SelectedNameInList(HWND list) {
  const int row = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
  // LB_GETCURSEL gives -1 without a selection, so an unselected box and a chosen empty row read
  // the same.
  return row < 0 ? tWString() : tWString(ListRowText(list, row).GetString());
}

}  // namespace kartdb_editor
