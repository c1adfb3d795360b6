#include "app/sitedata/document/DocumentFiles.h"

#include <cstdint>

#include "app/foundation/files/LineTextFile.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/sitedata/document/FieldDocument.h"

namespace {

CString g_gridFolder;

constexpr int kGridHeaderSize = 48;
constexpr int kDescriptionAt = 16;

}  // namespace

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
  if (!path.IsEmpty() && path[path.GetLength() - 1] != u'/' && path[path.GetLength() - 1] != u'\\') path += u"/";
  path += fileName;
  CFileCE file;
  if (!file.Open(path, CFileCE::modeRead | CFileCE::typeBinary)) return false;
  uint8_t header[kGridHeaderSize] = {};
  unsigned count = 0;
  if (!file.Read(kGridHeaderSize, header, &count) || count < kGridHeaderSize) return false;
  CString description;
  for (int i = kDescriptionAt; i < kGridHeaderSize; ++i) description.AppendChar(static_cast<char16_t>(header[i]));
  CString wanted = text;
  description.MakeUpper();
  wanted.MakeUpper();
  return description.Find(wanted) != -1;
}

bool CFSDocument::ReadNotesFile(const CString& path) {
  m_notes.Empty();
  int kind = 0;
  if (!GetTextFileEncoding(path, kind)) return false;
  CFileCE file;
  if (!file.Open(path, CFileCE::modeRead | CFileCE::typeText, kind == 2)) return false;
  // The byte-order mark is no text of the notes.
  if (kind == 2) file.SeekTo(2);
  if (kind == 1) file.SeekTo(3);
  for (CString line; file.ReadLine(line);) m_notes += line + u"\r\n";
  return true;
}
