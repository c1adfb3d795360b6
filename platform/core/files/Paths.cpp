/*
 * Converts, compares and searches path names, and lists, creates and deletes folders through the
 * current FileOps object. Fold supplies the case rule for the comparing, matching and sorting
 * here, which keeps listings and lookups in step. Where FileOps returns negated errno values, the
 * functions with an `error` pointer store positive ones through Report and signal failure by a
 * false or empty result. Standard folders come from environment variables with fallbacks. Disk
 * space and the setting of file times go straight to the system, so a replaced FileOps does not
 * see them.
 */
#include "platform/core/files/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <wctype.h>

#include "platform/core/CString.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Utf.h"

namespace marvek {

namespace fs = std::filesystem;

// ---- path text ---------------------------------------------------------------------------------

std::size_t FindLastSeparator(std::u16string_view text) {
  // The test runs before the decrement, so the unsigned index ends cleanly at 0 and an empty text
  // gives npos. For "a/b/c" the result is 3.
  for (std::size_t i = text.size(); i-- > 0;) {
    if (IsPathSeparator(text[i])) return i;
  }
  return std::u16string_view::npos;
}

std::size_t FindLastSeparator(std::string_view text) {
  for (std::size_t i = text.size(); i-- > 0;) {
    if (IsPathSeparator(text[i])) return i;
  }
  return std::string_view::npos;
}

fs::path NativePath(std::string_view utf8) {
  std::string text(utf8);
  // Replacing single bytes is sound in UTF-8: the byte of a backslash never occurs inside a longer
  // sequence. A file whose name really holds a backslash cannot be reached through this function.
  std::replace(text.begin(), text.end(), '\\', '/');
  return fs::path(text);
}

fs::path NativePath(std::u16string_view text) { return NativePath(Utf16ToUtf8(text)); }

std::u16string PathToUtf16(const fs::path& path) { return Utf8ToUtf16(path.string()); }

CString PathToCString(const fs::path& path) { return CString(PathToUtf16(path)); }

// ---- names ----------------------------------------------------------------------------------------

namespace {

// Created once, on first use, and kept for the life of the process. A null result means the locale
// is not available. Using a locale of its own keeps folding independent of what setlocale has
// chosen.
locale_t FoldingLocale() {
  static locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l;
  }();
  return locale;
}

// Folds one code point to lower case. Without the C.UTF-8 locale only ASCII folds.
char32_t Fold(char32_t c) {
  // ASCII is settled without the locale: 'A' (65) becomes 'a' (97).
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (locale_t l = FoldingLocale()) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), l));
  return c;
}

}  // namespace

// Orders by folded code points and returns -1, 0 or 1. 0 means equal apart from case, not
// identical, so sorting needs a further tie-break. When one text is the beginning of the other,
// the shorter comes first.
int CompareNamesNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ua = static_cast<unsigned char>(a[i]), ub = static_cast<unsigned char>(b[j]);
    if (ua < 0x80 && ub < 0x80) {  // the common case, without decoding
      const char32_t fa = Fold(ua), fb = Fold(ub);
      if (fa != fb) return fa < fb ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    // Decoding moves copies of the positions, so that `i` and `j` still mark the start of the
    // sequence if it turns out invalid.
    std::size_t ni = i, nj = j;
    const char32_t ca = detail::DecodeUtf8(a, ni);
    const char32_t cb = detail::DecodeUtf8(b, nj);
    if (ca == detail::kInvalidCodePoint || cb == detail::kInvalidCodePoint) {
      // Compare the rest by bytes.
      const int r = a.substr(i).compare(b.substr(j));
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    const char32_t fa = Fold(ca), fb = Fold(cb);
    if (fa != fb) return fa < fb ? -1 : 1;
    i = ni;
    j = nj;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

namespace {

// The code point at `pos` of UTF-16 text, moving `pos` past it; a lone surrogate is its own value.
char32_t NextUtf16(std::u16string_view text, std::size_t& pos) {
  const char32_t c = text[pos++];
  if (c >= 0xD800 && c < 0xDC00 && pos < text.size()) {
    const char32_t low = text[pos];
    if (low >= 0xDC00 && low < 0xE000) {
      ++pos;
      return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  return c;
}

}  // namespace

bool NamesEqualNoCase(std::u16string_view a, std::u16string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = NextUtf16(a, i), cb = NextUtf16(b, j);
    // Identical code points skip the folding, the usual case for names that match.
    if (ca != cb && Fold(ca) != Fold(cb)) return false;
  }
  // Both texts must be used up, or a name would equal any longer one that starts with it.
  return i == a.size() && j == b.size();
}

namespace {

// Going through unsigned char keeps a byte from turning into a huge code point where char is
// signed.
char32_t Unit(char c) { return static_cast<unsigned char>(c); }
char32_t Unit(char32_t c) { return c; }

// `View` is std::string_view for ASCII text, else std::u32string_view of code points.
template <class View>
bool MatchFrom(View name, std::size_t n, View pattern, std::size_t p) {
  while (p < pattern.size()) {
    const char32_t pc = Unit(pattern[p]);
    if (pc == U'*') {
      while (p < pattern.size() && Unit(pattern[p]) == U'*') ++p;
      // A star at the end takes whatever is left, so no further tries are needed.
      if (p == pattern.size()) return true;
      for (std::size_t k = n; k <= name.size(); ++k) {
        if (MatchFrom(name, k, pattern, p)) return true;
      }
      return false;
    }
    // Here the pattern still wants one character, which '?' needs as much as a letter does.
    if (n == name.size()) return false;
    if (pc != U'?' && Fold(pc) != Fold(Unit(name[n]))) return false;
    ++n;
    ++p;
  }
  return n == name.size();
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::u32string ToCodePoints(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    char32_t c = detail::DecodeUtf8(text, i);
    if (c == detail::kInvalidCodePoint) {
      // The byte 0xE9 becomes 0xDCE9, a surrogate value that valid UTF-8 never yields, so it
      // cannot be confused with a real character. Stepping on by one byte makes '?' match one bad
      // byte.
      c = static_cast<unsigned char>(text[start]) | 0xDC00;  // keeps a bad byte distinct
      i = start + 1;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  // "*.*" matches each name, with or without a dot.
  if (pattern == "*.*" || pattern == "*") return true;
  // A pattern ending in ".*" also matches names without any dot ("a.*" matches "a").
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos &&
      MatchesWildcard(name, pattern.substr(0, pattern.size() - 2))) {
    return true;
  }
  // Bytes and characters coincide in ASCII, so the decoding is spared. Other names are decoded
  // first, or '?' would match a single byte of a longer character.
  if (IsAscii(name) && IsAscii(pattern)) return MatchFrom(name, 0, pattern, 0);
  const std::u32string names = ToCodePoints(name), patterns = ToCodePoints(pattern);
  return MatchFrom(std::u32string_view(names), 0, std::u32string_view(patterns), 0);
}

// ---- lookup and listing -------------------------------------------------------------------------

namespace {

// Names that differ in case alone are ordered by their bytes, so "README" comes before "readme"
// and only identical names tie.
bool NameLess(const std::string& a, const std::string& b) {
  const int r = CompareNamesNoCase(a, b);
  return r != 0 ? r < 0 : a < b;
}

// Sorts as NameLess does. An ASCII name is folded once, not at each of its comparisons: two such
// names compare as their folded bytes. The sort moves indices, not entries.
void SortByName(std::vector<FolderEntry>& entries) {
  const std::size_t n = entries.size();
  std::vector<std::string> folded(n);
  std::vector<bool> ascii(n);
  for (std::size_t i = 0; i < n; ++i) {
    ascii[i] = IsAscii(entries[i].name);
    // The folded text of such a name stays empty; the comparison below checks `ascii` before using
    // it.
    if (!ascii[i]) continue;
    folded[i] = entries[i].name;
    for (char& c : folded[i]) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
  }
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // As soon as one of the two is not ASCII, the full comparison decides.
    if (!ascii[a] || !ascii[b]) return NameLess(entries[a].name, entries[b].name);
    const int r = folded[a].compare(folded[b]);
    return r != 0 ? r < 0 : entries[a].name < entries[b].name;
  });
  std::vector<FolderEntry> sorted;
  sorted.reserve(n);
  // `order` holds each index once, so no entry is moved from twice.
  for (std::size_t i : order) sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
}

// Sets `*error` (when given) and returns whether it is 0.
bool Report(int* error, int e) {
  if (error) *error = e;
  return e == 0;
}

// Returns 0 or a negated errno, as FileOps does; callers flip the sign before passing it to
// Report.
int LookupPath(const fs::path& path, FileStat& st, bool followLink) {
  return CurrentFileOps().Lookup(FileOps::kWorkingFolder, path.string(), st, followLink);
}

// A name that is not there, or whose folder is not there or is no folder.
bool IsAbsent(int e) { return e == ENOENT || e == ENOTDIR; }

}  // namespace

// Finds `name` in `folder` whatever its case. An exact match wins and spares the listing. Absence
// is no error: the result is empty and `*error` stays 0, so callers can tell it from a folder that
// could not be read.
std::optional<fs::path> FindNoCase(const fs::path& folder, std::string_view name, int* error) {
  Report(error, 0);
  if (name.empty()) return std::nullopt;
  const fs::path exact = folder / std::string(name);
  FileStat st;
  // Links are not followed, so a link with a missing target still counts as found.
  if (const int r = LookupPath(exact, st, false); r == 0) {
    return exact;
  } else if (!IsAbsent(-r)) {
    Report(error, -r);
    return std::nullopt;
  }
  std::vector<std::string> names;
  // An empty path means the working folder, which has to be listed as ".".
  const std::string listed = folder.empty() ? std::string(".") : folder.string();
  if (const int r = CurrentFileOps().ReadFolder(FileOps::kWorkingFolder, listed, names); r < 0) {
    if (!IsAbsent(-r)) Report(error, -r);
    return std::nullopt;
  }
  // The system lists names in no fixed order. Sorting makes the choice repeatable: asked for
  // "readme" where "README" and "ReadMe" exist, it picks "README".
  std::sort(names.begin(), names.end(), NameLess);
  for (const std::string& n : names) {
    if (NamesEqualNoCase(n, name)) return folder / n;
  }
  return std::nullopt;
}

// Resolves the path one component at a time, each within the folder found so far, and gives up at
// the first one without a match. The result carries the spelling on disk: "/DATA/file.TXT" may
// become "/data/File.txt".
std::optional<fs::path> ResolveNoCase(const fs::path& path, int* error) {
  Report(error, 0);
  fs::path result;
  bool first = true;
  for (const fs::path& part : path) {
    const std::string text = part.string();
    // The root has no parent to search in and is taken as it stands.
    if (first && path.has_root_directory() && text == "/") {
      result = "/";
      first = false;
      continue;
    }
    first = false;
    // These parts are not names to search for. The empty one comes from a trailing slash and is
    // kept.
    if (text.empty() || text == "." || text == "..") {
      result /= part;
      continue;
    }
    std::optional<fs::path> found = FindNoCase(result, text, error);
    if (!found) return std::nullopt;
    result = *found;
  }
  return result;
}

// Reads the names with their kinds, filters as early as it can and looks up just the entries whose
// details are needed. The list comes back sorted by name. On an error it is empty rather than
// partial, with the cause in `*error`.
std::vector<FolderEntry> ListFolder(const fs::path& folder, std::string_view pattern, unsigned flags, int* error) {
  std::vector<FolderEntry> result;
  std::vector<ListedName> listed;
  Report(error, 0);
  if (const int r = CurrentFileOps().ReadFolderWithKinds(FileOps::kWorkingFolder, folder.string(), listed); r < 0) {
    Report(error, -r);
    return result;
  }
  const bool everyName = pattern == "*" || pattern == "*.*";
  // The entries' paths share the folder's part, written once.
  std::string full = folder.string();
  if (!full.empty() && full.back() != '/') full.push_back('/');
  const std::size_t folderPart = full.size();
  result.reserve(listed.size());
  for (ListedName& item : listed) {
    const bool hidden = IsHiddenName(item.name);
    if (hidden && !(flags & kListHidden)) continue;
    // Links and unknown kinds stay undecided here: a link may lead to a folder, so the lookup
    // below must settle which flag applies.
    const bool kindKnown = item.kind == ListedKind::kFolder || item.kind == ListedKind::kOther;
    const bool folderKind = item.kind == ListedKind::kFolder;
    if (kindKnown && !(flags & (folderKind ? kListFolders : kListFiles))) continue;
    if (!everyName && !MatchesWildcard(item.name, pattern)) continue;
    FolderEntry entry;
    entry.name = std::move(item.name);
    entry.isHidden = hidden;
    // With names only and a known kind, the listing has told enough, which saves one lookup per
    // entry.
    if (kindKnown && (flags & kListNamesOnly)) {
      entry.isFolder = folderKind;
      result.push_back(std::move(entry));
      continue;
    }
    // Cuts off the previous entry's name and keeps the folder's part.
    full.resize(folderPart);
    full += entry.name;
    FileStat st;
    if (const int r = CurrentFileOps().Lookup(FileOps::kWorkingFolder, full, st, false); r < 0) {
      if (-r == ENOENT) continue;  // deleted meanwhile
      // An entry that cannot be looked up would go missing from the list unnoticed.
      Report(error, -r);
      return {};
    }
    entry.isLink = st.isLink;
    if (entry.isLink) {
      FileStat target;
      // For a working link, kind, size and time are those of its target, while isLink stays set. A
      // dangling link keeps its own values and counts as a file.
      if (CurrentFileOps().Lookup(FileOps::kWorkingFolder, full, target, true) == 0) st = target;  // a dangling link stays a link
    }
    entry.isFolder = st.isFolder;
    if (!(flags & kListNamesOnly)) {
      entry.size = entry.isFolder ? 0 : st.size;
      entry.modifiedNs = st.modifiedNs;
    }
    // Repeats the kind filter for entries whose kind became known only through the lookup.
    if (entry.isFolder ? !(flags & kListFolders) : !(flags & kListFiles)) continue;
    result.push_back(std::move(entry));
  }
  SortByName(result);
  return result;
}

// ---- files and folders --------------------------------------------------------------------------

bool FileExists(const fs::path& path) {
  FileStat st;
  // Follows links, so a dangling one does not exist here. Pipes and devices count as files, since
  // anything but a folder passes. A lookup that fails for whatever reason also gives false.
  return !path.empty() && LookupPath(path, st, true) == 0 && !st.isFolder;
}

bool FolderExists(const fs::path& path) {
  FileStat st;
  return !path.empty() && LookupPath(path, st, true) == 0 && st.isFolder;
}

// Works upwards until it meets an existing folder, then creates the missing ones on the way back
// down. A folder that already exists is a success; anything else of that name gives EEXIST.
// Parents already made remain if a later step fails.
bool CreateFolders(const fs::path& path, int* error) {
  if (path.empty()) return Report(error, ENOENT);
  // "a/b/" names the folder "a/b".
  const fs::path folder = !path.has_filename() && path.has_relative_path() ? path.parent_path() : path;
  FileStat st;
  if (const int r = LookupPath(folder, st, true); r == 0) {
    return Report(error, st.isFolder ? 0 : EEXIST);
  } else if (-r != ENOENT) {
    return Report(error, -r);
  }
  const fs::path parent = folder.parent_path();
  // A path without a parent part lies in the working folder, and the root is its own parent; both
  // end the recursion.
  if (!parent.empty() && parent != folder && !CreateFolders(parent, error)) return false;
  const int r = CurrentFileOps().MakeFolder(folder.string(), 0777);
  // Another process may create the folder between the lookup and this call. That is fine as long
  // as it is a folder.
  if (r == -EEXIST) return FolderExists(folder) ? Report(error, 0) : Report(error, EEXIST);  // made meanwhile
  return Report(error, -r);
}

namespace {

// Empties the folder open as `fd` (which this function closes) and everything below it, never
// following a link: entries are looked up, opened and removed relative to their folder.
int EmptyFolderAt(FileOps& ops, int fd) {
  std::vector<std::string> names;
  // The names are read in full before anything is removed, so deleting does not disturb the
  // listing.
  int result = -ops.ReadFolder(fd, ".", names);
  for (std::size_t i = 0; result == 0 && i < names.size(); ++i) {
    const std::string& name = names[i];
    FileStat st;
    if (const int r = ops.Lookup(fd, name, st, false); r < 0) {
      if (-r != ENOENT) result = -r;  // one deleted meanwhile is gone as wanted
      continue;
    }
    if (st.isFolder) {
      // Refusing links here matters even after the lookup: a folder swapped for a link in the
      // meantime gives an error instead of leading the deletion elsewhere.
      const int child = ops.OpenFolder(fd, name, false);
      if (child < 0) {
        result = -child;
      } else if (const int r = EmptyFolderAt(ops, child); r != 0) {
        result = r;
      } else {
        // The child has to be emptied first, because the system removes empty folders only.
        result = -ops.RemoveFolder(fd, name);
      }
    } else {
      result = -ops.UnlinkAt(fd, name);
    }
  }
  ops.Close(fd);  // a folder opened for reading loses nothing on close
  return result;
}

}  // namespace

bool DeleteTree(const fs::path& path, int* error) {
  if (path.empty()) return Report(error, ENOENT);
  FileOps& ops = CurrentFileOps();
  FileStat st;
  // Links are not followed: given a link to a folder, the link itself is unlinked and the folder
  // stays.
  if (const int r = LookupPath(path, st, false); r < 0) return Report(error, -r);
  if (!st.isFolder) return Report(error, -ops.Unlink(path.string()));
  const int fd = ops.OpenFolder(FileOps::kWorkingFolder, path.string(), false);
  if (fd < 0) return Report(error, -fd);
  if (const int r = EmptyFolderAt(ops, fd); r != 0) return Report(error, r);
  // EmptyFolderAt leaves the top folder itself standing, so it is removed here by its path.
  return Report(error, -ops.RemoveFolder(FileOps::kWorkingFolder, path.string()));
}

// ---- program and user folders -------------------------------------------------------------------

fs::path ProgramPath() {
  // The kernel keeps this link to the running executable. Passing `ec` turns a failure into an
  // empty path instead of an exception; ProgramFolder is then empty too.
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p;
}

fs::path ProgramFolder() { return ProgramPath().parent_path(); }

namespace {

fs::path EnvFolder(const char* name) {
  const char* v = std::getenv(name);
  // The XDG rules ignore relative paths.
  if (v && *v == '/') return fs::path(v);
  return fs::path();
}

}  // namespace

// Never empty, so the folders built on it are absolute.
fs::path HomeFolder() {
  fs::path home = EnvFolder("HOME");
  return home.empty() ? fs::path("/") : home;
}

fs::path UserDataFolder() {
  fs::path base = EnvFolder("XDG_DATA_HOME");
  if (base.empty()) base = HomeFolder() / ".local" / "share";
  return base / "marvek";
}

fs::path UserConfigFolder() {
  fs::path own = EnvFolder("MARVEK_CONFIG_DIR");
  // This variable names the folder itself; nothing is appended to it, unlike the XDG base below.
  if (!own.empty()) return own;
  fs::path base = EnvFolder("XDG_CONFIG_HOME");
  if (base.empty()) base = HomeFolder() / ".config";
  return base / "marvek";
}

// Tries the environment, then the user-dirs.dirs file, then "Documents" in the home folder. A
// missing file simply yields no lines. The returned folder is not checked for existence.
fs::path DocumentsFolder() {
  if (fs::path env = EnvFolder("XDG_DOCUMENTS_DIR"); !env.empty()) return env;
  fs::path config = EnvFolder("XDG_CONFIG_HOME");
  if (config.empty()) config = HomeFolder() / ".config";
  // Lines of user-dirs.dirs look like XDG_DOCUMENTS_DIR="$HOME/Documents".
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(in, line)) {
    // `key` includes the opening quote; the length test keeps that quote from passing as the
    // closing one when nothing follows it.
    if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // Skips "$HOME/" (6 characters), so "$HOME/Documents" leaves "Documents". A leading slash left
    // in place would make the joined path drop the home folder. A bare "$HOME" leaves an empty
    // rest.
    if (value.compare(0, 5, "$HOME") == 0) return HomeFolder() / value.substr(value.size() > 5 ? 6 : 5);
    if (!value.empty() && value.front() == '/') return fs::path(value);
  }
  return HomeFolder() / "Documents";
}

fs::path TempFolder() {
  fs::path t = EnvFolder("TMPDIR");
  return t.empty() ? fs::path("/tmp") : t;
}

bool GetDiskSpace(const fs::path& path, DiskSpace& out) {
  struct statvfs s;
  if (::statvfs(path.c_str(), &s) != 0) return false;
  // The block counts are in units of f_frsize; f_bsize steps in where that is 0. With 1000 blocks
  // of 4096 bytes the result is 4096000.
  const std::uint64_t unit = s.f_frsize ? s.f_frsize : s.f_bsize;
  // f_bavail leaves out the blocks reserved for root, so this may be less than `free`.
  out.freeForUser = static_cast<std::uint64_t>(s.f_bavail) * unit;
  out.free = static_cast<std::uint64_t>(s.f_bfree) * unit;
  out.total = static_cast<std::uint64_t>(s.f_blocks) * unit;
  return true;
}

// ---- times --------------------------------------------------------------------------------------

namespace {

timespec ToTimespec(std::int64_t ns) {
  timespec t;
  t.tv_sec = static_cast<time_t>(ns / 1000000000);
  t.tv_nsec = static_cast<long>(ns % 1000000000);
  // Division rounds towards zero, but tv_nsec must lie in 0 to 999999999. For -1 ns the division
  // gives 0 s and -1 ns, corrected to -1 s and 999999999 ns.
  if (t.tv_nsec < 0) {
    t.tv_nsec += 1000000000;
    --t.tv_sec;
  }
  return t;
}

}  // namespace

bool GetFileTimes(const fs::path& path, std::int64_t* modifiedNs, std::int64_t* accessedNs) {
  FileStat st;
  // On failure neither output is written. Either pointer may be null if that time is not wanted.
  if (path.empty() || LookupPath(path, st, true) != 0) return false;
  if (modifiedNs) *modifiedNs = st.modifiedNs;
  if (accessedNs) *accessedNs = st.accessedNs;
  return true;
}

bool SetFileTimes(const fs::path& path, std::int64_t modifiedNs, std::int64_t accessedNs) {
  // utimensat expects the access time first, the reverse of this function's parameters.
  const timespec times[2] = {ToTimespec(accessedNs), ToTimespec(modifiedNs)};
  return !path.empty() && ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool SetLastWriteTime(const fs::path& path, std::int64_t modifiedNs) {
  // UTIME_OMIT leaves the access time as it is.
  timespec times[2] = {{0, UTIME_OMIT}, ToTimespec(modifiedNs)};
  return !path.empty() && ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool CopyFileTimes(const fs::path& target, const fs::path& source) {
  std::int64_t modified = 0, accessed = 0;
  // The source is read first, so nothing changes if it is missing. The target must exist and not
  // be a folder.
  return GetFileTimes(source, &modified, &accessed) && FileExists(target) &&
         SetFileTimes(target, modified, accessed);
}

bool LastWriteTimesEqual(const fs::path& a, const fs::path& b) {
  std::int64_t ta = 0, tb = 0;
  // False as well when either time cannot be read, so two missing files do not count as equal. The
  // comparison is exact to the nanosecond.
  return GetFileTimes(a, &ta) && GetFileTimes(b, &tb) && ta == tb;
}

}  // namespace marvek
