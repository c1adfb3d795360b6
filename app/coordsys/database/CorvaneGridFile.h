#pragma once
// CCorvaneGridFile: the name of the geoid model a geoid grid file (".ggf") holds, read from the
// file's 48-byte header without the outside components: bytes 16 to 47 are the name, one
// character a byte, padded with zero bytes. The rest of the file is the transformer's.

#include <memory>

#include "csys/geodetic/lib/GridFile.h"
#include "platform/core/PlatformNames.h"

namespace marvek {
class File;
}

class CCorvaneGridFile {
 public:
  CCorvaneGridFile();
  virtual ~CCorvaneGridFile();
  CCorvaneGridFile(const CCorvaneGridFile&) = delete;
  CCorvaneGridFile& operator=(const CCorvaneGridFile&) = delete;

  // Closes an open file, then opens `path` for reading; true when that worked.
  bool Open(const CString& path);
  // The 32 characters of the model name, the zero padding kept as zero characters; false with
  // `name` untouched when the file is not open or holds fewer than 48 bytes.
  bool ReadName(CString& name);

  static constexpr int kNameOffset = kGridNameOffset;
  static constexpr int kNameLength = kGridNameLength;
  static constexpr int kHeaderSize = kNameOffset + kNameLength;

 private:
  std::unique_ptr<marvek::File> m_file;
};
