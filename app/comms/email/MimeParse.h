#pragma once
// Reading a received message as the POP3 client stored it (the status line, the header and body
// lines as received, one byte per character, and the final "."): the first plain-text body and
// the first attachment's name for the preview, the attachment saved to the e-mail folder and a
// zip attachment unpacked there.
//
// Everything here is outside input. An attachment name is cut to its last path component, zip
// entries that would land outside the e-mail folder are not extracted, each file is put in place
// only when whole, and the base64 carry starts empty for every part and every saved attachment.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/files/File.h"
#include "platform/ui/WinDef.h"

namespace marvek::comms {

inline constexpr unsigned kTextSecondAttachmentTitle = 15256, kTextSecondAttachment = 15251;
inline constexpr const char* kAttachmentSpoolName = "EmailAttachment.txt";

struct ZtMimePartInfo {
  int transferEncoding = 0;  // 0 7bit, 1 quoted-printable, 2 base64, 3 other
  int contentKind = 0;       // 0 text/plain, 1 multipart, 2 other
  int charsetKind = 0;
  int codePage = 1252;
  bool hasCharset = true;
  CString fileName;
  std::string boundary;
};

// The lines of a message file, without their line ends, read in blocks.
class MessageLines {
 public:
  bool Open(const std::filesystem::path& path);
  // False at the end of the file.
  bool Next(std::string& line);

 private:
  File m_file;
  std::string m_block;
  std::size_t m_pos = 0;
  bool m_end = false;
};

// The attachment name to save under: the last component after "\" and "/", "attachment" when
// that is empty, "." or "..".
CString SafeAttachmentName(const CString& name);

bool ReadHeaderBlock(MessageLines& source, std::vector<std::string>& lines);
bool ParsePartHeaders(MessageLines& source, ZtMimePartInfo& info);
bool ReadPartBody(std::string& carry, MessageLines& source, const ZtMimePartInfo& info, bool skip, CString& text,
                  const std::string& boundary, bool& endReached);
bool ParseEntity(std::string& carry, MessageLines& source, CString& text, CString& attachmentName,
                 const std::string& outerBoundary, bool& endReached);
// The first plain text and the first attachment name of the message file; false when the file
// cannot be read or ends inside its MIME structure.
bool ParseMessageFile(std::string& carry, const std::filesystem::path& path, CString& text, CString& attachmentName);
// Saves the one attachment of the message into `folder` (0x504 with 15256/15251 to `window` when
// the message holds a second one); `savedPath` is empty when it holds none.
bool SaveAttachment(std::string& carry, const std::filesystem::path& messagePath, const std::filesystem::path& folder,
                    HWND window, std::filesystem::path& savedPath);
// Unpacks the zip archive into `folder`, adding each item's stored name (folders left out);
// false when it is not a zip archive. Items with unsafe names, or whose extraction fails, are
// listed but leave no file.
bool UnpackZipAttachment(const std::filesystem::path& archivePath, const std::filesystem::path& folder,
                         CStringArray& names);

}  // namespace marvek::comms
