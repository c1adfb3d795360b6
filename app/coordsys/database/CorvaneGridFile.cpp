/*
 * Reads a name from the fixed-size header of a grid file, through one file object that lives as
 * long as the reader and is closed and reopened for each path.
 */
#include "app/coordsys/database/CorvaneGridFile.h"

#include "platform/core/CString.h"
#include "platform/core/files/File.h"

CCorvaneGridFile::CCorvaneGridFile() : m_file(std::make_unique<marvek::File>()) {}

CCorvaneGridFile::~CCorvaneGridFile() { m_file->Close(); }

bool CCorvaneGridFile::Open(const CString& path) {
  m_file->Close();
  CString native = path;
  native.Replace(u'\\', u'/');
  return m_file->Open(std::filesystem::path(native.ToUtf8()), marvek::File::kRead);
}

bool CCorvaneGridFile::ReadName(CString& name) {
  if (!m_file->IsOpen() || m_file->Seek(0) != 0) return false;
  unsigned char header[kHeaderSize];
  std::size_t got = 0;
  if (!m_file->Read(header, sizeof header, got) || got < sizeof header) return false;
  name.Empty();
  // The header bytes are unsigned, so they widen without sign extension: 0xE9 becomes U+00E9, not
  // 0xFFE9.
  for (int i = kNameOffset; i < kNameOffset + kNameLength; ++i) name.AppendChar(static_cast<char16_t>(header[i]));
  return true;
}
