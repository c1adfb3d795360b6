/*
 * Works out the folders the program keeps its data in and stores the user's data root in the
 * registry. The geodata folder follows the application's current data root, not the stored value,
 * and falls back to a common folder when there is none. The last function stands in front of
 * actions that need an open work order and shows or asks through a message box.
 */
#include "app/shell/folders/DataRoot.h"

#include <vector>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/ShellHooks.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/settings/Registry.h"

namespace {

constexpr unsigned kDataFolderNameText = 5678;
constexpr int kWorkOrderNeededText = 5058;  // shown only, never asked
constexpr const char16_t* kFoldersKey = u"Software\\Corvane\\Marvek\\Folders";
constexpr const char16_t* kDataRootValue = u"DataRoot";

// An empty folder stays empty, so a missing folder does not turn into the root path "/".
CString WithSeparator(CString folder) {
  if (!folder.IsEmpty() && folder.Right(1) != u"/" && folder.Right(1) != u"\\") folder += u"/";
  return folder;
}

}  // namespace

CString GetDataFolderName() { return LoadResString(kDataFolderNameText); }

CString GetDefaultDataRootFolder() {
  const CString documents = GetSpecialFolder(0x05);
  if (documents.IsEmpty()) return CString();
  return WithSeparator(documents) + GetDataFolderName() + u"/";
}

CString ReadProfileDataRoot() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kFoldersKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
  DWORD type = 0, size = 0;
  CString value;
  // The first query fetches only the type and size; a value of another type, or one too short for
  // a single character, counts as unset.
  if (RegQueryValueExW(key, kDataRootValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
      size >= sizeof(char16_t)) {
    // One extra zeroed element ends the text even when the stored value has no terminator: 12
    // bytes give 7 elements.
    std::vector<char16_t> text(size / sizeof(char16_t) + 1, u'\0');
    if (RegQueryValueExW(key, kDataRootValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) ==
        ERROR_SUCCESS) {
      value = text.data();
    }
  }
  RegCloseKey(key);
  return value;
}

bool WriteProfileDataRoot(const CString& folder) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kFoldersKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The registry counts bytes and wants the terminator included: 5 characters give 12 bytes.
  const DWORD size = static_cast<DWORD>((folder.GetLength() + 1) * sizeof(char16_t));
  const bool written =
      RegSetValueExW(key, kDataRootValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.GetString()), size) ==
      ERROR_SUCCESS;
  RegCloseKey(key);
  return written;
}

CString GetGeoDataFolder() {
  const CFSApp* app = GetFSApp();
  CString root = app ? app->GetDataRootFolder() : CString();
  if (root.IsEmpty()) return GetCommonGeoDataFolder();
  root.Replace(u'\\', u'/');
  if (root.Right(1) == u"/") root = root.Left(root.GetLength() - 1);
  const int last = root.ReverseFind(u'/');
  // "/data/Sites" has its last separator at 5, so "/data/" is kept; "/Sites" has it at 0 and gives
  // an empty result.
  if (last < 1) return CString();  // no parent folder after the first character
  return root.Left(last + 1) + u"Corvane GeoData/";
}

CString GetCommonGeoDataFolder() { return WithSeparator(GetSpecialFolder(0x1C)) + u"Corvane/Geodata/"; }

CString GetMemoryCardFolder(const CString& name) {
  const CString card = marvek::shell::ShellHooksInUse().SelectMemoryCard();
  if (card.IsEmpty()) return CString();
  return WithSeparator(card) + name + u"/";
}

bool EnsureWorkOrderOpen(int textId) {
  auto open = [] {
    const CFSDocument* document = GetDocument();
    return document && document->IsWorkOrderOpen();
  };
  if (open()) return true;
  if (textId == kWorkOrderNeededText) {
    ShowMessageById(textId, MB_OK);
    return false;
  }
  if (ShowMessageById(textId, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  // Yes alone is not enough: the document is looked at again after the menu, because the menu can
  // close without a work order being open.
  return marvek::shell::ShellHooksInUse().RunWorkOrderMenu() && open();
}
