#pragma once
// Paths, names and folders.
//
// The program keeps native paths with "/" inside; text that comes from the Windows-shaped parts
// of the program may use "\" and "/" alike, and `NativePath` turns either into a native path.
// Names inside a site compare without regard to case (Unicode simple case folding), so lookups
// find a file or folder whatever case it is written in on disk, and folder listings are sorted
// case-insensitively (ties by byte order), which makes "the first file listed" well defined.
// Hidden entries are the dot-files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

inline namespace marvek_platform {

class CString;

}  // inline namespace marvek_platform

namespace marvek {

// ---- path text ---------------------------------------------------------------------------------

inline bool IsPathSeparator(char16_t c) { return c == u'/' || c == u'\\'; }
inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Index of the last "/" or "\" in `text`, or npos.
std::size_t FindLastSeparator(std::u16string_view text);
std::size_t FindLastSeparator(std::string_view text);

// A native path from path text in UTF-16 or UTF-8 with "\" or "/" separators.
std::filesystem::path NativePath(std::u16string_view text);
std::filesystem::path NativePath(std::string_view utf8);

// The same for a CString (a template so that text literals and std::string stay unambiguous).
template <typename S>
  requires std::is_same_v<S, CString>
std::filesystem::path NativePath(const S& text) {
  return NativePath(text.view());
}

// The path as UTF-16 text with "/" separators.
std::u16string PathToUtf16(const std::filesystem::path& path);
CString PathToCString(const std::filesystem::path& path);

// ---- names ----------------------------------------------------------------------------------------

// Compares two UTF-8 names ignoring case: <0, 0, >0. Invalid UTF-8 compares by bytes.
int CompareNamesNoCase(std::string_view a, std::string_view b);
inline bool NamesEqualNoCase(std::string_view a, std::string_view b) { return CompareNamesNoCase(a, b) == 0; }
// The same for UTF-16 names, without converting them (settings keys are looked up by it). A lone
// surrogate equals only itself.
bool NamesEqualNoCase(std::u16string_view a, std::u16string_view b);

// Whether `name` matches a wildcard `pattern` ("*" any run, "?" one character), ignoring case.
// As on the system the program came from, "*.*" matches every name, with or without a dot.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// Dot-files are hidden ("." and ".." too).
inline bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

// ---- lookup and listing -------------------------------------------------------------------------
// Lookups, listings and folder changes go through the current FileOps (platform/core/files/FileOps.h),
// so tests can make them fail.

// The entry of `folder` named `name` ignoring case: the exact name when it exists, else the
// first entry in listing order that equals it ignoring case; nullopt when there is none. When
// the name could not be looked up or the folder could not be listed, nullopt with the errno in
// `error` (0 when the entry is simply absent).
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& folder, std::string_view name,
                                                int* error = nullptr);

// `path` with every component looked up ignoring case; nullopt when some component is missing,
// or could not be looked up (errno in `error`, else 0).
std::optional<std::filesystem::path> ResolveNoCase(const std::filesystem::path& path, int* error = nullptr);

struct FolderEntry {
  std::string name;  // the name on disk, UTF-8
  bool isFolder = false;  // a folder, or a link to one
  bool isLink = false;
  bool isHidden = false;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
};

enum ListFlags : unsigned {
  kListFiles = 1,
  kListFolders = 2,
  kListHidden = 4,  // include dot-files (never "." and "..")
  // Names and kinds only, for a list that shows no more (a file dialog on a large folder): size
  // and modifiedNs stay 0, and an entry whose kind the listing itself gives is not looked up
  // (a link still is, for what it points at).
  kListNamesOnly = 8,
};

// The entries of `folder` matching `pattern`, sorted by name ignoring case. An unreadable folder,
// or an entry that cannot be looked up (other than one deleted meanwhile), gives an empty list,
// with the errno in `error` when given. An entry of a kind not asked for is left out without a
// lookup where the listing gives its kind.
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder, std::string_view pattern = "*",
                                    unsigned flags = kListFiles | kListFolders, int* error = nullptr);

// ---- files and folders --------------------------------------------------------------------------

bool FileExists(const std::filesystem::path& path);    // a file, or a link to one
bool FolderExists(const std::filesystem::path& path);  // a folder, or a link to one

// Creates the folder and any missing parents; true when it exists afterwards. A name in the way
// that is not a folder fails with EEXIST.
bool CreateFolders(const std::filesystem::path& path, int* error = nullptr);

// Deletes a file or a folder with everything below it. Symbolic links are removed, never
// followed, also when they point at folders. Stops at the first failure (false, errno in
// `error`); what could not be deleted stays. A missing path is a failure (ENOENT).
bool DeleteTree(const std::filesystem::path& path, int* error = nullptr);

// ---- program and user folders -------------------------------------------------------------------

std::filesystem::path ProgramPath();    // the running program (/proc/self/exe)
std::filesystem::path ProgramFolder();  // its folder

// The user's folders after the XDG rules, each with the program's own sub-folder "marvek" for
// data and configuration: $XDG_DATA_HOME/marvek (~/.local/share/marvek),
// $XDG_CONFIG_HOME/marvek (~/.config/marvek). The configuration folder is $MARVEK_CONFIG_DIR
// when that is set.
std::filesystem::path UserDataFolder();
std::filesystem::path UserConfigFolder();
// The user's documents folder (XDG_DOCUMENTS_DIR of ~/.config/user-dirs.dirs, else ~/Documents).
std::filesystem::path DocumentsFolder();
// $TMPDIR, else /tmp.
std::filesystem::path TempFolder();
std::filesystem::path HomeFolder();

struct DiskSpace {
  std::uint64_t freeForUser = 0;  // bytes the calling user may still write
  std::uint64_t total = 0;
  std::uint64_t free = 0;         // bytes free in all
};
// Space of the file system that holds `path` (statvfs).
bool GetDiskSpace(const std::filesystem::path& path, DiskSpace& out);

// ---- times --------------------------------------------------------------------------------------
// Linux keeps no settable creation time: the program copies and compares last-write and
// last-access times instead. Times are nanoseconds since 1970-01-01 UTC.

bool GetFileTimes(const std::filesystem::path& path, std::int64_t* modifiedNs, std::int64_t* accessedNs = nullptr);
bool SetFileTimes(const std::filesystem::path& path, std::int64_t modifiedNs, std::int64_t accessedNs);
bool SetLastWriteTime(const std::filesystem::path& path, std::int64_t modifiedNs);
// Gives `target` the last-write and last-access times of `source`.
bool CopyFileTimes(const std::filesystem::path& target, const std::filesystem::path& source);
// Both files exist and have the same last-write time.
bool LastWriteTimesEqual(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace marvek
