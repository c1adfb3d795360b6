/*
 * Gets a preview text and an attachment name out of a stored message file, and in a separate pass
 * saves the attachment and unpacks it. For the preview, ParseMessageFile opens a line reader and
 * ParseEntity reads one header block, then decodes a plain body or walks the parts of a multipart
 * by calling itself. These steps share one MessageLines, so a step that succeeds has to leave the
 * reader just behind the delimiter that ended it. SaveAttachment does not follow the MIME
 * structure: it scans for the disposition header and decodes the lines after it.
 */
#include "app/comms/email/MimeParse.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "app/comms/email/EmailNotify.h"
#include "app/foundation/files/ZipArchive.h"
#include "app/foundation/util/AppBasics.h"
#include "common/text/MimeText.h"
#include "platform/core/Ansi.h"

namespace marvek::comms {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

// The cast to unsigned char matters: std::tolower is undefined for negative values, and bytes
// above 127 are negative where char is signed.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// `prefix` must be passed in lower case, since only the text is lowered before the comparison.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::char_traits<char>::length(prefix);
  return text.size() >= n && Lower(text.substr(0, n)) == prefix;
}

// Bytes as the characters of the same values (ISO 8859-1).
CString Latin1(const std::string& bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (unsigned char c : bytes) text.push_back(c);
  return CString(std::move(text));
}

// The quoted parameter value `skip` characters after the start of `key`, up to the next quote.
std::string QuotedValue(const std::string& line, const char* key, std::size_t skip) {
  const std::size_t at = line.find(key);
  // Without the length check substr would throw on a line that ends right after the key. With
  // `charset=` and a skip of 9, the eight key characters and the opening quote are passed, so
  // `charset="utf-8"` gives utf-8.
  if (at == std::string::npos || at + skip > line.size()) return std::string();
  const std::size_t start = at + skip;
  const std::size_t end = line.find('"', start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

bool MessageLines::Open(const std::filesystem::path& path) {
  m_block.clear();
  m_pos = 0;
  m_end = false;
  return m_file.Open(path, File::kRead);
}

// Collects one line, which may span several blocks: the unread tail of a block is appended to
// `line` before the next block overwrites it. The CR is removed only once the line is complete, so
// a CR LF pair split between two blocks is still recognised.
bool MessageLines::Next(std::string& line) {
  line.clear();
  for (;;) {
    const std::size_t end = m_block.find('\n', m_pos);
    if (end != std::string::npos) {
      line.append(m_block, m_pos, end - m_pos);
      m_pos = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    line.append(m_block, m_pos, std::string::npos);
    m_block.assign(kBlock, '\0');
    m_pos = 0;
    std::size_t got = 0;
    // A failed read counts as the end of the file. The bytes gathered so far are still returned as
    // a last line when there are some, and the call after that returns false.
    if (m_end || !m_file.Read(m_block.data(), m_block.size(), got) || got == 0) {
      m_block.clear();
      m_end = true;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return !line.empty();
    }
    m_block.resize(got);
  }
}

CString SafeAttachmentName(const CString& name) {
  // ReverseFind gives -1 when there is no separator, so Mid then starts at 0 and keeps the whole
  // name. `docs\a/b.txt` becomes `b.txt`, and `docs/` becomes `attachment`.
  const int slash = std::max(name.ReverseFind(u'\\'), name.ReverseFind(u'/'));
  CString last = name.Mid(slash + 1);
  last.Trim();
  if (last.IsEmpty() || last == u"." || last == u"..") return CString(u"attachment");
  return last;
}

// Reads up to and including the blank line that ends a header block, joining folded lines into
// one. A header is stored only after the line behind it has been seen, because that line may
// continue it. False means that the message or the file ended before the blank line.
bool ReadHeaderBlock(MessageLines& source, std::vector<std::string>& lines) {
  std::string current;
  if (!source.Next(current)) return false;
  while (!current.empty()) {
    if (current == ".") return false;
    std::string next;
    if (!source.Next(next)) return false;
    if (!next.empty() && (next[0] == ' ' || next[0] == '\t')) {
      current += next;
    } else {
      lines.push_back(current);
      current = next;
    }
  }
  return true;
}

bool ParsePartHeaders(MessageLines& source, ZtMimePartInfo& info) {
  std::vector<std::string> lines;
  if (!ReadHeaderBlock(source, lines)) return false;
  for (const std::string& line : lines) {
    // Header names and types are looked up in the lowered copy, but the boundary is cut from the
    // original line: delimiter lines are compared with it exactly, case included.
    const std::string lower = Lower(line);
    if (lower.find("content-transfer-encoding:") != std::string::npos) {
      info.transferEncoding = lower.find("7bit") != std::string::npos               ? 0
                              : lower.find("quoted-printable") != std::string::npos ? 1
                              : lower.find("base64") != std::string::npos           ? 2
                                                                                     : 3;
    } else if (lower.rfind("content-type:", 0) == 0) {
      if (lower.rfind("content-type: text/plain", 0) == 0) {
        info.contentKind = 0;
      } else if (lower.rfind("content-type: multipart/", 0) == 0) {
        if (lower.find("boundary") == std::string::npos) return false;
        const std::size_t quote = line.find('"');
        info.boundary = quote == std::string::npos || line.size() < quote + 2
                            ? std::string()
                            : line.substr(quote + 1, line.size() - quote - 2);
        info.contentKind = 1;
      } else {
        info.contentKind = 2;
      }
      if (line.find("charset=") != std::string::npos) {
        const CString name = Latin1(QuotedValue(line, "charset=", 9));
        unsigned codePage = 0;
        int kind = 0;
        // A charset that cannot be used clears hasCharset, which sends the body to the fallback
        // conversion in ReadPartBody. A part that names no charset keeps the defaults, code page
        // 1252 with hasCharset set.
        if (!name.IsEmpty() && CharsetToCodePage(name, codePage, kind) && IsCodePageUsable(codePage, kind)) {
          info.codePage = static_cast<int>(codePage);
          info.charsetKind = kind;
          info.hasCharset = true;
        } else {
          info.hasCharset = false;
        }
      }
    } else if (lower.rfind("content-disposition: attachment", 0) == 0) {
      if (line.find("filename=") != std::string::npos) info.fileName = Latin1(QuotedValue(line, "filename=", 10));
    }
  }
  return true;
}

// Reads lines up to the delimiter of `boundary`, or up to the final "." when `boundary` is empty.
// The delimiter line is consumed, so the next read starts at the following part's headers. With
// `skip` the lines are only passed over and `text` comes back empty. On a false return `text` is
// left as it was.
bool ReadPartBody(std::string& carry, MessageLines& source, const ZtMimePartInfo& info, bool skip, CString& text,
                  const std::string& boundary, bool& endReached) {
  endReached = false;
  const std::string opening = "--" + boundary, closing = opening + "--";
  std::string body, line;
  bool more = source.Next(line);
  for (;;) {
    if (!more) return false;  // the file ended without its "." line
    if (line == ".") {
      // Inside a multipart the final "." means the message stopped before the delimiter came, as
      // happens when only its first lines were fetched.
      if (!boundary.empty()) return false;
      break;
    }
    if (!boundary.empty()) {
      if (line == opening) break;
      // The closing delimiter, `--b1--` for boundary `b1`, tells the caller that no further part
      // follows.
      if (line == closing) {
        endReached = true;
        break;
      }
    }
    if (!skip) {
      switch (info.transferEncoding) {
        case 0: body += line + "\r\n"; break;
        // The line end is added before decoding because in quoted-printable a "=" at the end of a
        // line cancels the break.
        case 1: body += QuotedPrintableDecode(line + "\r\n"); break;
        case 2: body += Trim(line); break;
        default: break;
      }
    }
    more = source.Next(line);
  }
  text.Empty();
  if (skip) return true;
  if (info.transferEncoding == 2) {
    // A part's data never continues the group of another part.
    carry.clear();
    // The lines were joined without their ends, so a base64 group split over two lines is whole
    // again here.
    const std::string bytes = body.empty() ? std::string() : Base64DecodeLine(body, carry);
    CString converted;
    if (info.hasCharset && BytesToUnicode(bytes, static_cast<unsigned>(info.codePage), converted))
      text = converted;
    else
      text = CString(AnsiToUtf16(bytes));
    return true;
  }
  CString converted;
  if (info.hasCharset && BytesToUnicode(body, static_cast<unsigned>(info.codePage), converted))
    text = converted;
  else
    text = Latin1(body);
  return true;
}

// Handles one entity, either the whole message or one part, and calls itself for the parts of a
// multipart. `outerBoundary` is the boundary of the enclosing multipart, empty at the top level.
// `text` and `attachmentName` may be filled even when the result is false.
bool ParseEntity(std::string& carry, MessageLines& source, CString& text, CString& attachmentName,
                 const std::string& outerBoundary, bool& endReached) {
  endReached = false;
  ZtMimePartInfo info;
  if (!ParsePartHeaders(source, info)) return false;
  if (info.contentKind == 0) return ReadPartBody(carry, source, info, false, text, outerBoundary, endReached);
  if (info.contentKind == 1) {
    CString ignored;
    bool innerEnd = false;
    // Passes over whatever stands before the first delimiter, so that the loop begins at a part's
    // headers.
    if (!ReadPartBody(carry, source, info, true, ignored, info.boundary, innerEnd)) return false;
    bool haveText = false, haveName = false;
    for (;;) {
      CString partText, partName;
      bool partEnd = false;
      const bool ok = ParseEntity(carry, source, partText, partName, info.boundary, partEnd);
      // The part's results are taken before `ok` is looked at: a part that was cut short may
      // already have given its name or a nested text.
      if (!haveText && !partText.IsEmpty()) {
        text = partText;
        haveText = true;
      }
      if (!haveName && !partName.IsEmpty()) {
        attachmentName = partName;
        haveName = true;
      }
      // With both found, the rest need not be present, so a partly fetched message can still
      // succeed. The reader is left in mid-structure, which does no harm: the enclosing levels
      // then hold both values too and return at once.
      if (haveText && haveName) return true;
      if (!ok) return false;
      if (partEnd) break;
    }
    // The rest of this entity up to the outer boundary.
    return outerBoundary.empty() || ReadPartBody(carry, source, info, true, ignored, outerBoundary, endReached);
  }
  // Set before the body is read, so the name survives when the attachment's data is incomplete.
  if (!info.fileName.IsEmpty()) attachmentName = info.fileName;
  CString ignored;
  return ReadPartBody(carry, source, info, true, ignored, outerBoundary, endReached);
}

bool ParseMessageFile(std::string& carry, const std::filesystem::path& path, CString& text, CString& attachmentName) {
  MessageLines source;
  if (!source.Open(path)) return false;
  bool endReached = false;
  return ParseEntity(carry, source, text, attachmentName, std::string(), endReached);
}

// Decodes into the spool file first and gives it the attachment's name only at the end. True with
// an empty `savedPath` means there was nothing to save; false means that a file operation failed
// or a second attachment was found.
bool SaveAttachment(std::string& carry, const std::filesystem::path& messagePath, const std::filesystem::path& folder,
                    HWND window, std::filesystem::path& savedPath) {
  savedPath.clear();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  File out;
  FileReplacement spool;
  if (!spool.Begin(folder / kAttachmentSpoolName, out, 0600)) return false;
  MessageLines source;
  if (!source.Open(messagePath)) {
    spool.Finish(out, false);
    return false;
  }
  carry.clear();
  bool inData = false, ok = true;
  CString name;
  std::string line;
  while (source.Next(line)) {
    line = Trim(line);
    if (!inData) {
      if (!StartsWithNoCase(line, "content-disposition: attachment")) continue;
      // The filename may stand on a folded second line. When neither line has it, the scan stops
      // with inData still false, and the message is treated as one without an attachment.
      std::size_t at = line.find("filename=");
      if (at == std::string::npos) {
        if (!source.Next(line)) break;
        at = line.find("filename=");
        if (at == std::string::npos) break;
      }
      // Quotes are removed wherever they stand, so `filename="a b.zip"` and `filename=a.zip` both
      // work.
      std::string value = line.substr(at + 9);
      value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
      name = SafeAttachmentName(Latin1(Trim(value)));
      // Skips the part's remaining headers; the base64 data starts after the blank line.
      while (source.Next(line) && !line.empty()) {
      }
      inData = true;
    } else {
      if (line.empty()) break;
      const std::string bytes = Base64DecodeLine(line, carry);
      if (!bytes.empty() && !out.Write(bytes)) ok = false;
    }
  }
  // Reads on to the end only to look for another attachment. Finding one discards the spooled
  // data, so no file is left under the first one's name.
  while (source.Next(line)) {
    if (StartsWithNoCase(line, "content-disposition: attachment")) {
      auto record = std::make_unique<ZtErrorRecord>();
      record->title = LoadResString(kTextSecondAttachmentTitle);
      record->message = LoadResString(kTextSecondAttachment);
      PostEmailRecord(window, kMsgReceiveError, std::move(record));
      spool.Finish(out, false);
      return false;
    }
  }
  if (!inData) {
    spool.Finish(out, false);
    return true;
  }
  if (!spool.Finish(out, ok) || !ok) return false;
  const std::filesystem::path target = folder / name.ToUtf8();
  // The rename replaces an earlier file of the same name. `savedPath` is set only after it
  // succeeds, so a path handed back names a file that is in place.
  std::filesystem::rename(folder / kAttachmentSpoolName, target, error);
  if (error) return false;
  savedPath = target;
  return true;
}

bool UnpackZipAttachment(const std::filesystem::path& archivePath, const std::filesystem::path& folder,
                         CStringArray& names) {
  ZipHandle* zip = OpenZip(CString::FromUtf8(archivePath.string()), CString::FromUtf8(folder.string()));
  if (zip == nullptr) return false;
  ZipEntry count;
  // Index -1 asks for the archive itself, and the number of its items comes back in `count.index`.
  if (GetZipItem(zip, -1, count) != kZipOk) {
    CloseZip(zip);
    return false;
  }
  for (int i = 0; i < count.index; ++i) {
    ZipEntry entry;
    if (GetZipItem(zip, i, entry) != kZipOk) continue;
    // An unsafe name is not extracted; it stays listed so that the inbox refuses it by name.
    if (IsSafeZipName(entry.name)) UnzipItem(zip, i, entry.name);
    // Folder entries end in "/" and are not listed. An archive without files therefore gives true
    // and adds no names.
    if (entry.name.Right(1) != u"/") names.Add(entry.name);
  }
  CloseZip(zip);
  return true;
}

}  // namespace marvek::comms
