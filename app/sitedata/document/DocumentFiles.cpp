/*
 * Serves the field document with work on whole files: mapping projection codes to kinds, searching
 * a grid file's description, reading the notes and copying files into a site's folder. The grid
 * folder is shared state that must be set before a description is searched by bare file name. The
 * copy is the step with most side effects, since it may close and reload the open site settings on
 * the way.
 */
#include "app/sitedata/document/DocumentFiles.h"

#include <cstdint>

#include "app/foundation/files/LineTextFile.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SettingsSecrets.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"

namespace {

CString g_gridFolder;

constexpr int kGridHeaderSize = 48;
// The description runs from here to the end of the header, 48 - 16 = 32 bytes.
constexpr int kDescriptionAt = 16;

}  // namespace

// The codes run on past '9' through the characters that follow it in ASCII, up to 'G'. Several
// share a kind, such as '8' and '?' with 2056. Codes without a case, '3' and '>' among them, give
// 2062.
int ProjectionKindFromDcCode(char16_t code) {
  switch (code) {
    case u'2': return 2058;
    case u'4': return 2053;
    case u'5': return 2052;
    case u'6': return 2066;
    case u'7': return 2054;
    case u'8':
    case u'?': return 2056;
    case u'9': return 2050;
    case u':': return 2057;
    case u';': return 2060;
    case u'<':
    case u'=':
    case u'A': return 2059;
    case u'@': return 2055;
    case u'B': return 2049;
    case u'C': return 2051;
    case u'D': return 2063;
    case u'E': return 2064;
    case u'F': return 2065;
    case u'G': return 2068;
    default: return 2062;
  }
}

void SetGridFileFolder(const CString& folder) { g_gridFolder = folder; }
const CString& GetGridFileFolder() { return g_gridFolder; }

bool GridFileDescriptionContains(const CString& text, const CString& fileName) {
  CString path = g_gridFolder;
  // The empty test must come first, since the last character is read at length - 1. With no folder
  // set the file name is used as the path by itself.
  if (!path.IsEmpty() && path[path.GetLength() - 1] != u'/' && path[path.GetLength() - 1] != u'\\') path += u"/";
  path += fileName;
  CFileCE file;
  if (!file.Open(path, CFileCE::modeRead | CFileCE::typeBinary)) return false;
  uint8_t header[kGridHeaderSize] = {};
  unsigned count = 0;
  if (!file.Read(kGridHeaderSize, header, &count) || count < kGridHeaderSize) return false;
  CString description;
  // Each byte becomes the character of the same number; no code page is applied.
  for (int i = kDescriptionAt; i < kGridHeaderSize; ++i) description.AppendChar(static_cast<char16_t>(header[i]));
  CString wanted = text;
  description.MakeUpper();
  wanted.MakeUpper();
  return description.Find(wanted) != -1;
}

bool CFSDocument::ReadNotesFile(const CString& path) {
  // Emptied before the file is looked at, so a failed read leaves no notes of an earlier file.
  m_notes.Empty();
  int kind = 0;
  if (!GetTextFileEncoding(path, kind)) return false;
  CFileCE file;
  if (!file.Open(path, CFileCE::modeRead | CFileCE::typeText, kind == 2)) return false;
  // The byte-order mark is no text of the notes.
  if (kind == 2) file.SeekTo(2);
  // Kind 1 has a mark of three bytes, as UTF-8 does, against two for kind 2.
  if (kind == 1) file.SeekTo(3);
  // Line ends become CR LF whatever the file had, and the last line gets one too.
  for (CString line; file.ReadLine(line);) m_notes += line + u"\r\n";
  return true;
}

// Copies in order and stops at the first failure, which the user is told of; files copied before
// it stay in the site's folder. A true answer can also mean that there was nothing to copy.
bool CFSDocument::CopyFilesToSite(const CString& site, const SiteFilesToCopy& files) {
  if (site.IsEmpty()) return false;
  marvek::DocumentServices& services = marvek::DocumentServicesInUse();
  CString waitText;
  waitText.LoadString(IDS_COPYING_SITE_FILES);
  CString copied;
  {
    // Lives only in this block, so the wait dialog is gone before the closing message is shown.
    CWaitDialog wait(waitText);
    const CString folder = services.GetDataRootFolder() + site + u"/";
    CreateFolderTree(folder);
    CreateFolderTree(folder + u"Work Orders/");
    CreateFolderTree(folder + u"Designs/");
    CString openSettings;
    const bool settingsOpen = GetSiteIniPath(openSettings);
    auto copy = [&](const CString& source) {
      // An unset name is no failure and does not appear in the final list.
      if (source.IsEmpty()) return true;
      const CString destination = folder + GetFileNamePart(source);
      // The open site settings let go of their file while it is replaced, then read the copy.
      const bool isOpenSettings =
          settingsOpen && marvek::NativePath(destination) == marvek::NativePath(openSettings);
      if (isOpenSettings) CloseSiteSettings();
      // A site's settings come without the secrets of the site they were taken from.
      const bool ok = GetFileNamePart(source).CompareNoCase(u"Site.ini") == 0
                          ? CopySettingsFileWithoutSecrets(source.ToUtf8(), destination.ToUtf8())
                          : CopyFileKeepTime(source, destination);
      // Runs before the result is checked, so the settings are loaded again even when the copy
      // failed.
      if (isOpenSettings) LoadSiteSettings(destination);
      if (!ok) {
        CString text;
        text.Format(IDS_SITE_FILE_NOT_COPIED, destination);
        ::ShowMessage(text, MB_OK | MB_ICONERROR);
        return false;
      }
      copied += destination + u"\n";
      return true;
    };
    for (const CString* source : {&files.first, &files.second, &files.third}) {
      if (!copy(*source)) return false;
    }
    if (files.useOptional) {
      for (const CString* source : {&files.fourth, &files.settings, &files.sixth}) {
        if (!copy(*source)) return false;
      }
    }
  }
  if (!copied.IsEmpty()) {
    CString text;
    text.Format(IDS_SITE_FILES_COPIED, copied);
    services.ShowHelpText(IDS_SITE_FILES_TITLE, text, IDS_SITE_FILES_OK);
  }
  return true;
}
