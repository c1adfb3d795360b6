#pragma once
// CIniFile: the program's private profile files (AllSites.ini, Site.ini, WorkOrder.ini and a few
// lists in sections of their own).
//
// Format: lines end with CR LF or LF. A section header is a line that, after leading blanks, is
// longer than 2 characters, starts with "[" and has "]" at index 2 or later; a comment starts with
// ";"; a key line has "=" at index 1 or later: the key is the text before it, trailing blanks
// removed, the value everything after it. Section names match ignoring case; keys read from the
// section cache match exactly, while a rewrite replaces key lines matching ignoring case. The
// first section of a name is the one read and changed.
//
// A value holding CR or LF is written behind the mark "\e:" with "\\", "\r" and "\n" for
// backslash, CR and LF (so is a value that starts with the mark), and read back decoded; every
// other value is written as it stands, and a stored value that does not decode reads unchanged.
// A section name holding a line end or "]", or a key holding a line end or "=", is refused.
//
// Reads of one section come from memory. Every change rewrites the whole file: the new content
// goes to "<path>~tmp.ini", written whole and checked, and then replaces the file atomically; on
// any failure the file keeps its old content and the write reports false. A file that starts with
// FF FE is read as UTF-16LE; every rewrite produces a multibyte file.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/CString.h"

class BufferedFile;

class CIniFile {
 public:
  CIniFile();
  ~CIniFile();
  CIniFile(const CIniFile&) = delete;
  CIniFile& operator=(const CIniFile&) = delete;

  // Opens for reading and writing (created when missing, readable by its owner only) or, with
  // `readOnly`, for reading. False when the file cannot be opened.
  bool Open(bool readOnly, const CString& path);
  void Close();
  bool IsOpen() const;
  const CString& GetPath() const { return m_path; }
  bool IsUnicode() const { return m_unicode; }

  bool Lookup(const CString& section, const CString& key, CString& value);
  bool HasKey(const CString& section, const CString& key);
  // The keys of the first section of that name (none when it is missing), in the order of their
  // text.
  std::vector<CString> Keys(const CString& section);
  CString GetString(const CString& section, const CString& key, const CString& defaultValue);
  int GetInt(const CString& section, const CString& key, int defaultValue);
  bool GetBool(const CString& section, const CString& key, bool defaultValue);
  // An empty value reads as the null value; text that is no number as 0.
  double GetDouble(const CString& section, const CString& key, double defaultValue);

  // Writes the key line unconditionally (or adds it to an open batch of its section).
  bool WriteString(const CString& section, const CString& key, const CString& value);
  // Writes only when the key is missing or its stored text differs (compared exactly).
  bool WriteIfChanged(const CString& section, const CString& key, const CString& text);
  // Writes the keys whose stored text differs (or that are missing), all in one rewrite of the
  // file; the section's other keys stay. True, with nothing written, when none differs.
  bool WriteKeysIfChanged(const CString& section, const std::vector<std::pair<CString, CString>>& keys);
  // The typed writers write only when the stored text differs from the new one.
  bool WriteInt(const CString& section, const CString& key, int value);
  bool WriteUInt(const CString& section, const CString& key, unsigned value);
  bool WriteBool(const CString& section, const CString& key, bool value);
  // "%.*f" with `decimals`; the null value as an empty value.
  bool WriteDouble(int decimals, double value, const CString& section, const CString& key);

  // A batch replaces the whole section with the key lines written until EndSectionWrite, in one
  // rewrite. While it is open, reads give the callers' defaults.
  void BeginSectionWrite(const CString& section);
  bool EndSectionWrite();

  // Removes every line of `key` (ignoring case) from the first section named `section`.
  bool DeleteKey(const CString& section, const CString& key);

  // The errno of the last failed rewrite (0 when none failed).
  int LastError() const { return m_lastError; }

 private:
  bool ReadAllLines(std::vector<CString>& lines);
  bool LoadSection(const CString& section);
  bool Replace(const std::vector<CString>& lines);
  bool Reopen();
  bool RewriteSection(const CString& section, const std::vector<CString>& batch);
  // Replaces every line of each key in the section (adding the missing keys at its end, and the
  // section when missing) in one rewrite.
  bool WriteKeyLines(const CString& section, const std::vector<std::pair<CString, CString>>& keys);

  CString m_path;
  CString m_cachedSection;
  std::unique_ptr<BufferedFile> m_file;
  CString m_batchSection;
  std::vector<CString> m_batchLines;
  std::map<CString, CString> m_cache;
  bool m_stale = true;
  bool m_unicode = false;
  bool m_readOnly = false;
  int m_lastError = 0;
};

namespace marvek::ini {

// What one line of an INI file is.
struct LineInfo {
  enum Kind { kOther, kHeader, kComment, kKey } kind = kOther;
  CString name;   // section name of a header, key of a key line
  CString value;  // value of a key line
};
// `trimLeading` removes leading blanks before the key is taken (as reading does; a rewrite
// matches keys on the line as it stands).
LineInfo ClassifyLine(const CString& line, bool trimLeading = true);

}  // namespace marvek::ini
