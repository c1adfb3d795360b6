/*
 * Reads a tab-separated text file of interface texts, dialogs, bitmaps and toolbars, finds the
 * right one beside the program, and serves texts from the one in use. Loading runs from the
 * candidate names through LanguageFile::Load and Parse to LanguageFileParser, which fills the new
 * object line by line; one bad line rejects the whole file. A loaded file takes effect once it is
 * passed to SetCurrentLanguageFile or to a ModuleTextsScope, and the scope of the calling thread
 * takes precedence. The shared file and the set of missing text numbers are guarded by separate
 * mutexes.
 */
#include "platform/core/lang/LanguageFile.h"

#include "platform/core/CString.h"
#include "platform/core/files/Paths.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/core/system/Module.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>

namespace marvek {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "MARVEK-LTK";
constexpr std::string_view kRevision = "1";

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Returns one field more than there are tabs, so even an empty line gives one empty field and
// fields[0] can be read without a check. "a", two tabs and "b" give "a", "" and "b". The fields
// are views into the line and must not outlive it.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// Takes decimal digits or 0x with hexadecimal digits, and the whole text has to be used up: "0x1F"
// gives 31, while "12a", "-1" and a bare "0x" are refused. After a refusal the value may already
// have been overwritten, as by 12 for "12a".
bool ParseUnsigned(std::string_view text, std::uint32_t& value) {
  if (text.empty()) return false;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return ec == std::errc() && end == text.data() + text.size();
}

// Decimal only, with an optional minus sign; a plus sign, blanks and numbers outside the range of
// int are refused.
bool ParseInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Decodes a stored text: the escapes \t \n \r \\ resolved (an unknown escape keeps its
// backslash), then UTF-8 into UTF-16. False on bytes that are not UTF-8.
bool DecodeText(std::string_view in, std::u16string& out) {
  std::string unescaped;
  unescaped.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Pairs are consumed from left to right, so two backslashes followed by n give one backslash
    // and an n, not a line break. A single backslash at the very end has no partner and is kept.
    if (in[i] == '\\' && i + 1 < in.size()) {
      const char next = in[i + 1];
      const char resolved = next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next == '\\' ? '\\' : 0;
      if (resolved != 0) {
        unescaped.push_back(resolved);
        ++i;
        continue;
      }
    }
    // After an unknown escape this stores just the backslash; the character behind it is handled
    // in the next round, so \q stays \q.
    unescaped.push_back(in[i]);
  }
  out = Utf8ToUtf16(unescaped);
  // Bad UTF-8 decodes to U+FFFD, which encodes back differently: a round trip tells.
  return Utf16ToUtf8(out) == unescaped;
}

// Two digits make one byte, in either case: "4D5a" gives 0x4D and 0x5A. An empty text succeeds
// with no bytes, so a caller that needs some has to check for that itself.
bool DecodeHex(std::string_view hex, std::vector<std::uint8_t>& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    std::uint8_t value = 0;
    const auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    // Comparing the end refuses a pair such as "1g", where from_chars reads the 1 and stops
    // without an error.
    if (ec != std::errc() || end != hex.data() + i + 2) return false;
    bytes.push_back(value);
  }
  return true;
}

// A "-" stands for no name. The empty string it becomes is skipped by the duplicate checks and the
// searches by name, so many records may be unnamed.
std::string NameField(std::string_view field) { return field == "-" ? std::string() : std::string(field); }

}  // namespace

// Fills a LanguageFile that the caller owns and that must outlive the parser. The line count and
// the dialog state are not reset, so an object serves for one run. After a failure the file holds
// the records read so far and has to be thrown away.
class LanguageFileParser {
 public:
  explicit LanguageFileParser(LanguageFile& file) : m_file(file) {}

  bool Run(std::string_view content, std::string& error) {
    std::size_t start = 0;
    while (start < content.size()) {
      std::size_t end = content.find('\n', start);
      // The last line may lack its line break. Content that ends with one yields no extra empty
      // line, because start then equals the size.
      if (end == std::string_view::npos) end = content.size();
      std::string_view line = content.substr(start, end - start);
      start = end + 1;
      ++m_lineNumber;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // A UTF-8 byte order mark is dropped from the first line; otherwise it would become part of
      // the keyword and the format check would fail.
      if (m_lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
      if (!Line(line)) {
        error = "line " + std::to_string(m_lineNumber) + ": " + m_error;
        return false;
      }
    }
    // Reached with fewer than 3 when the content ends early; empty content never enters the loop
    // and ends here with 0.
    if (m_headerLines < 3) {
      error = "the header (format, language and version lines) is incomplete";
      return false;
    }
    if (m_openDialog) {
      error = "dialog " + std::to_string(m_file.m_dialogs.back().id) + " has no \"end\" line";
      return false;
    }
    return true;
  }

 private:
  // Returns false so that a check can report and leave in one statement; Run puts the line number
  // in front of the message.
  bool Fail(std::string message) {
    m_error = std::move(message);
    return false;
  }

  bool Line(std::string_view line) {
    if (m_headerLines == 0) {
      // The first line must name the format; nothing else is read from a file that lacks it.
      const auto fields = SplitTabs(line);
      if (fields.size() != 2 || fields[0] != kMagic) return Fail("not a language file (no \"MARVEK-LTK\" line)");
      if (fields[1] != kRevision) return Fail("unknown language file revision \"" + std::string(fields[1]) + "\"");
      ++m_headerLines;
      return true;
    }
    // Blank and comment lines are allowed from the second line on, also between the header lines
    // and inside a dialog.
    if (line.empty() || line.front() == '#') return true;
    const auto fields = SplitTabs(line);
    const std::string_view keyword = fields[0];
    if (m_headerLines < 3) {
      // The header order is fixed: language second, version third, each with one value that is not
      // empty.
      const std::string_view expected = m_headerLines == 1 ? "language" : "version";
      if (keyword != expected || fields.size() != 2 || fields[1].empty())
        return Fail("expected the \"" + std::string(expected) + "\" header line");
      (m_headerLines == 1 ? m_file.m_language : m_file.m_version) = std::string(fields[1]);
      ++m_headerLines;
      return true;
    }
    // Control and font lines go to the last dialog in the list, so no other record may come in
    // before that dialog is closed. A text line inside a dialog is refused here as well.
    if (m_openDialog && keyword != "control" && keyword != "end" && keyword != "font")
      return Fail("dialog " + std::to_string(m_file.m_dialogs.back().id) + " is not closed by \"end\"");
    // A text line starts with its number instead of a keyword. It is passed on whole, not as
    // fields, because the text may itself contain tabs.
    if (!keyword.empty() && keyword.front() >= '0' && keyword.front() <= '9') return Text(line);
    if (keyword == "dialog") return Dialog(fields);
    if (keyword == "control") return Control(fields);
    if (keyword == "font") return Font(fields);
    if (keyword == "end") {
      if (!m_openDialog || fields.size() != 1) return Fail("\"end\" outside a dialog");
      m_openDialog = false;
      return true;
    }
    if (keyword == "bitmap") return Bitmap(fields);
    if (keyword == "toolbar") return ToolBar(fields);
    return Fail("unknown record \"" + std::string(keyword) + "\"");
  }

  // Cuts at the first tab only: "12", tab, "One", tab, "Two" stores number 12 with a tab inside
  // its text. An empty text is accepted and differs from a missing one. As numbers may be
  // hexadecimal, 0x10 and 16 count as duplicates.
  bool Text(std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return Fail("a text line needs a tab after its number");
    std::uint32_t id = 0;
    if (!ParseUnsigned(line.substr(0, tab), id)) return Fail("bad text number \"" + std::string(line.substr(0, tab)) + "\"");
    std::u16string text;
    if (!DecodeText(line.substr(tab + 1), text)) return Fail("text " + std::to_string(id) + " is not UTF-8");
    if (!m_file.m_texts.emplace(id, std::move(text)).second) return Fail("duplicate text number " + std::to_string(id));
    return true;
  }

  // Reads four fields from the given index without a bounds check, so the caller must have checked
  // the field count first. The position may be negative and the size may be zero, but not
  // negative.
  bool Rectangle(const std::vector<std::string_view>& fields, std::size_t first, int& x, int& y, int& w, int& h) {
    return ParseInt(fields[first], x) && ParseInt(fields[first + 1], y) && ParseInt(fields[first + 2], w) &&
           ParseInt(fields[first + 3], h) && w >= 0 && h >= 0;
  }

  bool Dialog(const std::vector<std::string_view>& fields) {
    if (fields.size() != 9) return Fail("a dialog line has 9 fields: dialog, number, name, style, x, y, width, height, caption");
    DialogLayout dialog;
    if (!ParseUnsigned(fields[1], dialog.id) || dialog.id == 0) return Fail("bad dialog number");
    dialog.name = NameField(fields[2]);
    if (!ParseUnsigned(fields[3], dialog.style)) return Fail("bad dialog style");
    if (!Rectangle(fields, 4, dialog.x, dialog.y, dialog.width, dialog.height)) return Fail("bad dialog rectangle");
    // Whether a text with this number exists is not checked, so text lines may stand before or
    // after the dialogs that use them.
    if (!ParseUnsigned(fields[8], dialog.captionId)) return Fail("bad dialog caption number");
    // Searches return the first match, so a second dialog with the same number or name could never
    // be found; it is refused instead.
    for (const DialogLayout& other : m_file.m_dialogs) {
      if (other.id == dialog.id) return Fail("duplicate dialog number " + std::to_string(dialog.id));
      if (!dialog.name.empty() && NamesEqualNoCase(other.name, dialog.name)) return Fail("duplicate dialog name " + dialog.name);
    }
    m_file.m_dialogs.push_back(std::move(dialog));
    // From here until the "end" line the dialog just added is the open one, reached through
    // m_dialogs.back().
    m_openDialog = true;
    return true;
  }

  // "font<TAB>point size<TAB>face", right after its dialog line.
  bool Font(const std::vector<std::string_view>& fields) {
    // A point size other than 0 marks a dialog that already has its font. This works because the
    // check below refuses 0 as a size; accepting it would let a second font line through.
    if (!m_openDialog || !m_file.m_dialogs.back().controls.empty() || m_file.m_dialogs.back().fontPointSize != 0)
      return Fail("a font line follows its dialog line, once");
    if (fields.size() != 3) return Fail("a font line has 3 fields: font, point size, face");
    DialogLayout& dialog = m_file.m_dialogs.back();
    if (!ParseInt(fields[1], dialog.fontPointSize) || dialog.fontPointSize <= 0 || dialog.fontPointSize > 72)
      return Fail("bad font point size");
    if (fields[2].empty() || !DecodeText(fields[2], dialog.fontFace)) return Fail("bad font face");
    return true;
  }

  bool Control(const std::vector<std::string_view>& fields) {
    if (!m_openDialog) return Fail("\"control\" outside a dialog");
    if (fields.size() != 9) return Fail("a control line has 9 fields: control, id, class, style, x, y, width, height, text");
    DialogControl control;
    // Control ids are signed, so -1 is accepted, and the same id may occur more than once in a
    // dialog.
    if (!ParseInt(fields[1], control.id)) return Fail("bad control id");
    control.className = std::string(fields[2]);
    if (control.className.empty()) return Fail("a control needs a class");
    if (!ParseUnsigned(fields[3], control.style)) return Fail("bad control style");
    if (!Rectangle(fields, 4, control.x, control.y, control.width, control.height)) return Fail("bad control rectangle");
    if (!ParseUnsigned(fields[8], control.textId)) return Fail("bad control text number");
    m_file.m_dialogs.back().controls.push_back(std::move(control));
    return true;
  }

  bool Bitmap(const std::vector<std::string_view>& fields) {
    if (fields.size() != 5) return Fail("a bitmap line has 5 fields: bitmap, number, name, format, hex bytes");
    BitmapResource bitmap;
    if (!ParseUnsigned(fields[1], bitmap.id) || bitmap.id == 0) return Fail("bad bitmap number");
    bitmap.name = NameField(fields[2]);
    bitmap.format = std::string(fields[3]);
    // The comparison is exact, so "PNG" is refused. The bytes themselves are not compared with the
    // stated format.
    if (bitmap.format != "png" && bitmap.format != "bmp") return Fail("bitmap format must be png or bmp");
    if (!DecodeHex(fields[4], bitmap.bytes) || bitmap.bytes.empty()) return Fail("bad bitmap bytes");
    for (const BitmapResource& other : m_file.m_bitmaps) {
      if (other.id == bitmap.id) return Fail("duplicate bitmap number " + std::to_string(bitmap.id));
      if (!bitmap.name.empty() && NamesEqualNoCase(other.name, bitmap.name)) return Fail("duplicate bitmap name " + bitmap.name);
    }
    m_file.m_bitmaps.push_back(std::move(bitmap));
    return true;
  }

  bool ToolBar(const std::vector<std::string_view>& fields) {
    if (fields.size() != 5) return Fail("a toolbar line has 5 fields: toolbar, number, width, height, buttons");
    ToolBarResource bar;
    std::uint32_t width = 0, height = 0;
    if (!ParseUnsigned(fields[1], bar.id) || bar.id == 0) return Fail("bad toolbar number");
    // Sizes run from 1 to 256, so the casts to int below cannot change the value.
    if (!ParseUnsigned(fields[2], width) || !ParseUnsigned(fields[3], height) || width == 0 || height == 0 ||
        width > 256 || height > 256)
      return Fail("bad toolbar button size");
    bar.width = static_cast<int>(width);
    bar.height = static_cast<int>(height);
    std::string_view rest = fields[4];
    // Takes one number per round: "101,0,102" gives 101, 0 and 102. An empty part as in "1,,2"
    // fails in ParseUnsigned, and a comma at the end is caught by the check after it is removed.
    // Numbers above 65535 are refused.
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      std::uint32_t command = 0;
      if (!ParseUnsigned(rest.substr(0, comma), command) || command > 0xFFFF) return Fail("bad toolbar button");
      bar.buttons.push_back(command);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
      if (rest.empty()) return Fail("bad toolbar button");
    }
    if (bar.buttons.empty()) return Fail("a toolbar needs buttons");
    for (const ToolBarResource& other : m_file.m_toolBars)
      if (other.id == bar.id) return Fail("duplicate toolbar number " + std::to_string(bar.id));
    m_file.m_toolBars.push_back(std::move(bar));
    return true;
  }

  LanguageFile& m_file;
  int m_lineNumber = 0;
  // Also the state of the parser: 0 expects the format line, 1 the language, 2 the version, and 3
  // means the records have begun.
  int m_headerLines = 0;
  // True between a dialog line and its "end" line. It is set after the dialog has been added, so
  // m_dialogs is not empty while it is true.
  bool m_openDialog = false;
  std::string m_error;
};

// A failure returns null and drops the partly filled object, so callers get a complete file or
// none. The error text is written on failure only.
std::unique_ptr<LanguageFile> LanguageFile::Parse(std::string_view content, std::string& error) {
  auto file = std::make_unique<LanguageFile>();
  LanguageFileParser parser(*file);
  if (!parser.Run(content, error)) return nullptr;
  return file;
}

namespace {

bool ReadWholeFile(const fs::path& path, std::string& content, std::string& error) {
  // Opened as binary so that line ends arrive unchanged on every platform; the parser removes the
  // carriage returns itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string();
    return false;
  }
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path.string();
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<LanguageFile> LanguageFile::Load(const fs::path& path, std::string& error) {
  std::string content;
  if (!ReadWholeFile(path, content, error)) return nullptr;
  auto file = Parse(content, error);
  if (!file) {
    error = path.string() + ", " + error;
    return nullptr;
  }
  file->m_path = path;
  return file;
}

// Reads no further than the version line, so it is cheap on a large file and says nothing about
// whether the records behind the header are valid. Null means that the file could not be read, has
// another format or revision, or ends before its version.
std::optional<std::string> LanguageFile::ReadVersion(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int header = 0;
  while (header < 3 && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header == 0 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    if (header > 0 && (line.empty() || line.front() == '#')) continue;
    const auto fields = SplitTabs(line);
    // Indexed by the number of header lines already accepted, which fixes their order in the same
    // way as the parser does.
    static constexpr std::string_view kKeys[] = {kMagic, "language", "version"};
    if (fields.size() != 2 || fields[0] != kKeys[header]) return std::nullopt;
    if (header == 0 && fields[1] != kRevision) return std::nullopt;
    if (header == 2) return std::string(fields[1]);
    ++header;
  }
  return std::nullopt;
}

// Null means the number is missing, while a pointer to an empty string means the text is there but
// empty. The pointer leads into this object and is valid no longer than the object is.
const std::u16string* LanguageFile::FindText(std::uint32_t id) const {
  const auto it = m_texts.find(id);
  return it == m_texts.end() ? nullptr : &it->second;
}

// Returns a copy, and gives up the difference between a missing and an empty text.
std::u16string LanguageFile::Text(std::uint32_t id) const {
  const std::u16string* text = FindText(id);
  return text ? *text : std::u16string();
}

const DialogLayout* LanguageFile::FindDialog(std::uint32_t id) const {
  for (const DialogLayout& dialog : m_dialogs)
    if (dialog.id == id) return &dialog;
  return nullptr;
}

// Unnamed dialogs are passed over, so searching for an empty name finds nothing instead of the
// first dialog without one.
const DialogLayout* LanguageFile::FindDialog(std::string_view name) const {
  for (const DialogLayout& dialog : m_dialogs)
    if (!dialog.name.empty() && NamesEqualNoCase(dialog.name, name)) return &dialog;
  return nullptr;
}

const BitmapResource* LanguageFile::FindBitmap(std::uint32_t id) const {
  for (const BitmapResource& bitmap : m_bitmaps)
    if (bitmap.id == id) return &bitmap;
  return nullptr;
}

const BitmapResource* LanguageFile::FindBitmap(std::string_view name) const {
  for (const BitmapResource& bitmap : m_bitmaps)
    if (!bitmap.name.empty() && NamesEqualNoCase(bitmap.name, name)) return &bitmap;
  return nullptr;
}

const ToolBarResource* LanguageFile::FindToolBar(std::uint32_t id) const {
  for (const ToolBarResource& bar : m_toolBars)
    if (bar.id == id) return &bar;
  return nullptr;
}

namespace {

// A version text as its fields: split at commas or points, blanks trimmed, letters lowered.
std::vector<std::string> VersionFields(std::string_view text) {
  // Starts with one empty field so that back() is valid for the first character; a separator opens
  // the next one.
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ',' || c == '.') {
      fields.emplace_back();
    } else {
      fields.back().push_back(AsciiLower(c));
    }
  }
  // Trims spaces at both ends and keeps those inside; a field of nothing but spaces becomes empty.
  for (std::string& field : fields) {
    const auto first = field.find_first_not_of(' ');
    const auto last = field.find_last_not_of(' ');
    field = first == std::string::npos ? std::string() : field.substr(first, last - first + 1);
  }
  return fields;
}

}  // namespace

bool SameFileVersion(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  return VersionFields(a) == VersionFields(b);
}

std::u16string MissingLanguageFileMessage(std::u16string_view suffix) {
  std::u16string message(kMissingLanguageFileMessage);
  // The message constant has to contain %s: without it, find returns npos and replace throws
  // std::out_of_range.
  const auto at = message.find(u"%s");
  message.replace(at, 2, suffix);
  return message;
}

// Lists names from the most specific to the most general. For the program "Viewer.exe", suffix
// "_PC" and abbreviation "DEU" they are "Viewer_PCDEU.LTK" and "Viewer_PC.LTK". A given file name
// replaces the program name as the base and is itself added last, without its folder, so the
// search stays in the program's folder.
std::vector<std::string> LanguageFileCandidates(const fs::path& programPath, std::string_view suffix,
                                                std::string_view fileName, std::string_view abbreviation) {
  const fs::path base = fileName.empty() ? programPath.filename() : fs::path(fileName).filename();
  const std::string title = base.stem().string() + std::string(suffix);
  std::vector<std::string> names;
  if (!abbreviation.empty()) names.push_back(title + std::string(abbreviation) + ".LTK");
  names.push_back(title + ".LTK");
  if (!fileName.empty()) names.push_back(fs::path(fileName).filename().string());
  return names;
}

std::unique_ptr<LanguageFile> LoadLanguageResourceFile(const fs::path& programPath, std::string_view suffix,
                                                       std::string_view fileName, std::string_view abbreviation,
                                                       int* error) {
  if (error) *error = 0;
  const fs::path folder = programPath.parent_path();
  for (const std::string& name : LanguageFileCandidates(programPath, suffix, fileName, abbreviation)) {
    int lookupError = 0;
    const auto path = FindNoCase(folder, name, &lookupError);
    // A failed lookup leaves open whether the better name exists, so the search stops with the
    // error instead of settling for a more general file.
    if (lookupError != 0) {
      if (error) *error = lookupError;
      return nullptr;
    }
    if (!path || !FileExists(*path)) continue;
    std::string loadError;
    // A file that does not load is passed over for the next name. Null with error 0 therefore
    // means that no candidate was found or that none could be loaded.
    if (auto file = LanguageFile::Load(*path, loadError)) return file;
  }
  return nullptr;
}

std::unique_ptr<LanguageFile> LoadProgramLanguageFile(const fs::path& programPath, std::string_view abbreviation,
                                                      int* error) {
  int first = 0;
  auto file = LoadLanguageResourceFile(programPath, "_PC", "Marvek_Debug.ltk", abbreviation, &first);
  // The second search, by the program's own name, runs only if the first found nothing and met no
  // lookup error.
  if (file || first != 0) {
    if (error) *error = first;
    return file;
  }
  return LoadLanguageResourceFile(programPath, "_PC", "", abbreviation, error);
}

std::unique_ptr<LanguageFile> LoadProgramLanguageFile(const fs::path& programPath, int* error) {
  // Takes at most three characters; a shorter abbreviation is used as it is, and an empty one
  // drops the language-specific name from the candidates.
  const std::u16string abbreviation = UserLocale().languageAbbreviation.substr(0, 3);
  return LoadProgramLanguageFile(programPath, Utf16ToUtf8(abbreviation), error);
}

// Reads just the header of the file, without loading it. A missing file, an unreadable header or
// an empty program version gives false.
bool IsLanguageFileCurrent(const fs::path& programPath) {
  const auto path = FindNoCase(programPath.parent_path(), "Marvek_PC.ltk");
  if (!path) return false;
  const auto version = LanguageFile::ReadVersion(*path);
  return version && SameFileVersion(*version, ProgramFileVersion());
}

namespace {

// A local static is built on first use, so the mutex is ready even when it is needed during the
// start-up of other static objects.
std::mutex& CurrentMutex() {
  static std::mutex mutex;
  return mutex;
}

// The reference is unprotected by itself; hold CurrentMutex while reading or assigning it.
std::shared_ptr<const LanguageFile>& CurrentStorage() {
  static std::shared_ptr<const LanguageFile> current;
  return current;
}

}  // namespace

namespace {

std::mutex& MissingMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hold MissingMutex while using it. As a set it stores a number once, however often its text is
// asked for.
std::set<std::uint32_t>& Missing() {
  static std::set<std::uint32_t> missing;
  return missing;
}

void NoteMissingText(std::uint32_t id) {
  std::lock_guard lock(MissingMutex());
  Missing().insert(id);
}

// The text of a number that the code loads to show: a number the current file lacks is noted.
const std::u16string* LoadedText(const std::shared_ptr<const LanguageFile>& file, std::uint32_t id) {
  // Without a current file nothing is noted, since the number is then not known to be missing from
  // anything.
  if (!file) return nullptr;
  const std::u16string* text = file->FindText(id);
  if (!text) NoteMissingText(id);
  return text;
}

// The text source of CString::LoadString while a language file is current.
bool CurrentFileText(unsigned id, std::u16string& out) {
  const std::u16string* text = LoadedText(CurrentLanguageFile(), id);
  if (!text) return false;
  out = *text;
  return true;
}

}  // namespace

void SetCurrentLanguageFile(std::shared_ptr<const LanguageFile> file) {
  // Must be read before the move below, which leaves the parameter null.
  const bool installed = file != nullptr;
  {
    std::lock_guard lock(CurrentMutex());
    CurrentStorage() = std::move(file);
  }
  // Passing null clears the shared file but leaves an earlier provider installed; CurrentFileText
  // then reports no text unless the thread has module texts of its own.
  if (installed) SetTextProvider(&CurrentFileText);
}

// Null means that this thread uses the shared file. Each thread has its own copy of the pointer,
// so it is read and written without a lock.
thread_local std::shared_ptr<const LanguageFile> t_moduleTexts;

std::shared_ptr<const LanguageFile> CurrentLanguageFile() {
  // The thread's file replaces the shared one as a whole: a number it lacks is not looked up in
  // the shared file.
  if (t_moduleTexts) return t_moduleTexts;
  std::lock_guard lock(CurrentMutex());
  return CurrentStorage();
}

// Keeps the thread's earlier file and puts the new one in its place, so nested scopes must end in
// reverse order and on the thread that began them. A null file makes the thread use the shared
// file for the length of the scope.
ModuleTextsScope::ModuleTextsScope(std::shared_ptr<const LanguageFile> file) : previous_(std::move(t_moduleTexts)) {
  t_moduleTexts = std::move(file);
  // A host that never loaded a language file has no text source yet.
  if (t_moduleTexts && !InstalledTextProvider()) SetTextProvider(&CurrentFileText);
}

ModuleTextsScope::~ModuleTextsScope() { t_moduleTexts = std::move(previous_); }

// Unlike CurrentLanguageFile, this does not fall back to the shared file; null says that the
// thread has no module texts.
std::shared_ptr<const LanguageFile> ThreadModuleTexts() { return t_moduleTexts; }

// Asks without recording: a missing number is not added to the missing set, which suits a caller
// that can do without the text.
std::optional<std::u16string> FindResText(std::uint32_t id) {
  // The local pointer keeps the file alive until the text has been copied out, even if another
  // thread replaces the current file meanwhile.
  const auto file = CurrentLanguageFile();
  if (!file) return std::nullopt;
  const std::u16string* text = file->FindText(id);
  if (!text) return std::nullopt;
  return *text;
}

// Returns an empty text both without a file and for a missing number; only the second case is
// noted as missing.
std::u16string LoadResText(std::uint32_t id) {
  const std::u16string* text = LoadedText(CurrentLanguageFile(), id);
  return text ? *text : std::u16string();
}

std::vector<std::uint32_t> MissingTextsMet() {
  std::lock_guard lock(MissingMutex());
  // Copies under the lock, in ascending order without duplicates; numbers noted later do not
  // appear in the copy.
  return std::vector<std::uint32_t>(Missing().begin(), Missing().end());
}

void ClearMissingTextsMet() {
  std::lock_guard lock(MissingMutex());
  Missing().clear();
}

}  // namespace marvek
