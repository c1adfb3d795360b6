#include "platform/core/settings/SettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <memory>
#include <unordered_map>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/CString.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace marvek {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "MARVEK-SETTINGS 1";

struct Key {
  std::u16string path;
  std::vector<SettingsValue> values;
};

struct HiveData {
  std::vector<Key> keys;
  bool damaged = false;
  std::string damagedText;  // the file as read, when it could not be parsed whole
};

// Copies of damaged hive files kept: "<hive>.damaged.1" (the newest) to ".3".
constexpr int kDamagedCopies = 3;

// ---- text form -----------------------------------------------------------------------------------

std::string Escape(std::u16string_view text) {
  std::string out;
  for (char c : Utf16ToUtf8(text)) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out;
}

bool Unescape(std::string_view text, std::u16string& out) {
  std::string utf8;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      utf8 += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': utf8 += '\\'; break;
      case 't': utf8 += '\t'; break;
      case 'n': utf8 += '\n'; break;
      case 'r': utf8 += '\r'; break;
      case '0': utf8 += '\0'; break;
      default: return false;
    }
  }
  out = Utf8ToUtf16(utf8);
  return true;
}

std::string Serialize(const HiveData& hive) {
  std::string out(kHeader);
  out += '\n';
  static const char kHex[] = "0123456789abcdef";
  for (const Key& key : hive.keys) {
    out += "[" + Escape(key.path) + "]\n";
    for (const SettingsValue& v : key.values) {
      switch (v.type) {
        case SettingsType::kDword:
          out += "dword\t" + Escape(v.name) + "\t" + std::to_string(v.dword) + "\n";
          break;
        case SettingsType::kString:
          out += "string\t" + Escape(v.name) + "\t" + Escape(v.text) + "\n";
          break;
        case SettingsType::kExpandString:
          out += "expand\t" + Escape(v.name) + "\t" + Escape(v.text) + "\n";
          break;
        case SettingsType::kMultiString:
          out += "multi\t" + Escape(v.name) + "\t" + Escape(v.text) + "\n";
          break;
        case SettingsType::kQword:
          out += "qword\t" + Escape(v.name) + "\t" + std::to_string(v.qword) + "\n";
          break;
        case SettingsType::kBinary:
          out += "binary\t" + Escape(v.name) + "\t";
          for (std::uint8_t b : v.bytes) {
            out += kHex[b >> 4];
            out += kHex[b & 15];
          }
          out += "\n";
          break;
      }
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseValue(std::string_view line, SettingsValue& v) {
  const std::size_t t1 = line.find('\t');
  const std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
  if (t2 == std::string_view::npos) return false;
  const std::string_view type = line.substr(0, t1);
  const std::string_view data = line.substr(t2 + 1);
  if (!Unescape(line.substr(t1 + 1, t2 - t1 - 1), v.name)) return false;
  if (type == "dword") {
    if (data.empty() || data.size() > 10 || !std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    const unsigned long long n = std::stoull(std::string(data));
    if (n > 0xFFFFFFFFull) return false;
    v.type = SettingsType::kDword;
    v.dword = static_cast<DWORD>(n);
    return true;
  }
  if (type == "qword") {
    if (data.empty() || data.size() > 20 || !std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    const auto [end, error] = std::from_chars(data.data(), data.data() + data.size(), v.qword);
    v.type = SettingsType::kQword;
    return error == std::errc() && end == data.data() + data.size();
  }
  if (type == "string" || type == "expand" || type == "multi") {
    v.type = type == "string" ? SettingsType::kString : type == "expand" ? SettingsType::kExpandString : SettingsType::kMultiString;
    return Unescape(data, v.text);
  }
  if (type == "binary") {
    if (data.size() % 2) return false;
    v.type = SettingsType::kBinary;
    for (std::size_t i = 0; i < data.size(); i += 2) {
      const int hi = HexDigit(data[i]), lo = HexDigit(data[i + 1]);
      if (hi < 0 || lo < 0) return false;
      v.bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return true;
  }
  return false;
}

HiveData Parse(std::string_view text) {
  HiveData hive;
  std::size_t pos = 0;
  bool first = true;
  Key* current = nullptr;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (first) {
      first = false;
      if (line != kHeader) {
        hive.damaged = true;
        return hive;
      }
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      Key key;
      if (!Unescape(line.substr(1, line.size() - 2), key.path)) {
        hive.damaged = true;
        current = nullptr;
        continue;
      }
      hive.keys.push_back(std::move(key));
      current = &hive.keys.back();
      continue;
    }
    SettingsValue v;
    if (!current || !ParseValue(line, v)) {
      hive.damaged = true;
      continue;
    }
    current->values.push_back(std::move(v));
  }
  return hive;
}

// ---- names ---------------------------------------------------------------------------------------

bool SameName(std::u16string_view a, std::u16string_view b) { return NamesEqualNoCase(a, b); }

// A path without separators at its ends and with single separators; "/" counts as "\".
std::u16string NormalizePath(std::u16string_view path) {
  std::u16string out;
  for (char16_t c : path) {
    if (IsPathSeparator(c)) {
      if (!out.empty() && out.back() != u'\\') out += u'\\';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == u'\\') out.pop_back();
  return out;
}

const Key* FindKey(const HiveData& hive, std::u16string_view path) {
  // Folding keeps a name's length in UTF-16 units, so names of other lengths are passed over.
  for (const Key& k : hive.keys) {
    if (k.path.size() == path.size() && SameName(k.path, path)) return &k;
  }
  return nullptr;
}
Key* FindKey(HiveData& hive, std::u16string_view path) {
  return const_cast<Key*>(FindKey(static_cast<const HiveData&>(hive), path));
}

// The key is `path` itself or below it.
bool IsAtOrBelow(std::u16string_view key, std::u16string_view path) {
  if (key.size() < path.size()) return false;
  if (!SameName(key.substr(0, path.size()), path)) return false;
  return key.size() == path.size() || key[path.size()] == u'\\';
}

// ---- the files -------------------------------------------------------------------------------------

const char* HiveFileName(SettingsHive hive) {
  return hive == SettingsHive::kCurrentUser ? "current-user.settings" : "local-machine.settings";
}

// What stands for the component list's folder at the start of its texts.
constexpr std::u16string_view kListFolder = u"$ORIGIN";

// Each text value that begins with `from` begins with `to` instead.
void ReplaceLeadingFolder(HiveData& hive, std::u16string_view from, std::u16string_view to) {
  for (Key& key : hive.keys) {
    for (SettingsValue& v : key.values) {
      if (v.type != SettingsType::kString && v.type != SettingsType::kExpandString) continue;
      if (v.text.size() < from.size() || v.text.compare(0, from.size(), from) != 0) continue;
      if (v.text.size() > from.size() && v.text[from.size()] != u'/') continue;
      v.text.replace(0, from.size(), to);
    }
  }
}

// Holds the hive's lock file locked: shared for reading, exclusive for changing. Also serialises
// the threads of this process, since flock locks of one process's descriptors on one file
// conflict only between different open files.
class HiveLock {
 public:
  HiveLock(SettingsHive hive, bool exclusive) : guard_(Mutex()) {
    if (hive == SettingsHive::kComponents) {
      // Only read, and replaced whole by its writer: no lock and no settings folder.
      if (exclusive) error_ = EROFS;
      readOnly_ = !exclusive;
      return;
    }
    const fs::path folder = SettingsStoreFolder();
    if (!CreateFolders(folder, &error_)) return;
    ::chmod(folder.c_str(), 0700);
    const fs::path path = folder / (std::string(HiveFileName(hive)) + ".lock");
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    int r;
    do {
      r = ::flock(fd_, exclusive ? LOCK_EX : LOCK_SH);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
      error_ = errno;
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~HiveLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;
  bool ok() const { return fd_ >= 0 || readOnly_; }
  int error() const { return error_; }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  std::lock_guard<std::mutex> guard_;
  int fd_ = -1;
  int error_ = 0;
  bool readOnly_ = false;
};

// Reads the hive file's text; a file that is not there reads as empty text.
bool ReadHiveText(SettingsHive which, std::string& text, int* error) {
  int e = 0;
  const fs::path file = SettingsHiveFile(which);
  if (!file.empty() && ReadWholeFile(file, text, &e)) return true;
  text.clear();
  if (file.empty() || e == ENOENT) return true;
  if (error) *error = e;
  return false;
}

// The hive of a file's text; a damaged one keeps the text for its numbered copy. The component
// list's texts name its own folder.
HiveData ParseHive(SettingsHive which, const std::string& text) {
  HiveData hive = Parse(text);
  if (hive.damaged) hive.damagedText = text;
  if (which == SettingsHive::kComponents)
    ReplaceLeadingFolder(hive, kListFolder, Utf8ToUtf16(SettingsHiveFile(which).parent_path().string()));
  return hive;
}

bool Load(SettingsHive which, HiveData& hive, int* error) {
  std::string text;
  if (!ReadHiveText(which, text, error)) return false;
  hive = ParseHive(which, text);
  return true;
}

fs::path DamagedCopy(const fs::path& file, int number) {
  return fs::path(file.string() + ".damaged." + std::to_string(number));
}

// Keeps `text` (a damaged hive file as read) as the newest numbered copy; the older copies move
// up by one and the oldest beyond the last few goes. The hive file itself is not touched.
bool KeepDamagedCopy(const fs::path& file, const std::string& text, int* error) {
  FileOps& ops = CurrentFileOps();
  auto fail = [error](int r) {
    if (error) *error = -r;
    return false;
  };
  if (int r = ops.Unlink(DamagedCopy(file, kDamagedCopies).string()); r < 0 && r != -ENOENT) return fail(r);
  for (int n = kDamagedCopies - 1; n >= 1; --n) {
    const int r = ops.Rename(DamagedCopy(file, n).string(), DamagedCopy(file, n + 1).string());
    if (r < 0 && r != -ENOENT) return fail(r);
  }
  const fs::path newest = DamagedCopy(file, 1);
  return ReplaceFileAtomically(newest, fs::path(newest.string() + "~tmp"), text, 0600, error);
}

// Writes the hive. A damaged file is first kept as a numbered copy (written beside it, the file
// itself untouched), then replaced by what could be read of it with the change: the hive file
// exists and reads as before until its replacement is whole, so a failure at any step never
// leaves the settings missing, and the next change tries again.
bool Store(SettingsHive which, const HiveData& hive, const std::string* damagedText, int* error) {
  const fs::path file = SettingsHiveFile(which);
  if (damagedText && !KeepDamagedCopy(file, *damagedText, error)) return false;
  return ReplaceFileAtomically(file, fs::path(file.string() + "~tmp"), Serialize(hive), 0600, error);
}

// Loads the hive under an exclusive lock, applies `change` and stores the result when `change`
// returns true.
template <typename Change>
bool Modify(SettingsHive which, int* error, Change change) {
  HiveLock lock(which, true);
  if (!lock.ok()) {
    if (error) *error = lock.error();
    return false;
  }
  HiveData hive;
  if (!Load(which, hive, error)) return false;
  const std::string damagedText = std::move(hive.damagedText);
  const bool wasDamaged = hive.damaged;
  int changeError = 0;
  if (!change(hive, changeError)) {
    if (error) *error = changeError;
    return false;
  }
  return Store(which, hive, wasDamaged ? &damagedText : nullptr, error);
}

// What tells one state of a hive file from another: a store replaces the file by a new one, so
// its inode changes with every change, and its size and times with most.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> Identify(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                      st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

// Hives as last parsed, with the text they were parsed from: reading one setting would otherwise
// parse the whole file again, and a listing of a key's values by index parse it once per value.
// Used only with the operating system's file operations (a test's failing ones see every read).
// A file whose identity was taken when it had settled is known by it without being read. File
// times are coarse (a clock tick of a few milliseconds), so a file rewritten in place within one
// tick keeps its identity: a younger file is read each time, and its parse is reused only when its
// text is the text parsed.
class ParsedHives {
 public:
  std::shared_ptr<const HiveData> FindSettled(const fs::path& file, const FileIdentity& identity) {
    std::lock_guard<std::mutex> hold(m_lock);
    const auto found = m_hives.find(file.string());
    if (found == m_hives.end() || !found->second.settled || !(found->second.identity == identity)) return nullptr;
    return found->second.data;
  }
  std::shared_ptr<const HiveData> FindText(const fs::path& file, const std::string& text) {
    std::lock_guard<std::mutex> hold(m_lock);
    const auto found = m_hives.find(file.string());
    if (found == m_hives.end() || found->second.text != text) return nullptr;
    return found->second.data;
  }
  void Keep(const fs::path& file, const FileIdentity& identity, bool settled, std::string text,
            std::shared_ptr<const HiveData> data) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_hives.size() >= kKept && !m_hives.contains(file.string())) m_hives.clear();
    m_hives[file.string()] = Entry{identity, settled, std::move(text), std::move(data)};
  }

 private:
  static constexpr std::size_t kKept = 16;
  struct Entry {
    FileIdentity identity;
    bool settled = false;
    std::string text;
    std::shared_ptr<const HiveData> data;
  };
  std::mutex m_lock;
  std::unordered_map<std::string, Entry> m_hives;
};

ParsedHives& TheParsedHives() {
  static ParsedHives hives;
  return hives;
}

bool IsSettled(const FileIdentity& identity) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t nowNs = now.tv_sec * 1000000000LL + now.tv_nsec;
  constexpr std::int64_t kSettledNs = 2000000000LL;
  return nowNs - identity.modifiedNs > kSettledNs && nowNs - identity.changedNs > kSettledNs;
}

// The hive as it is now, under a shared lock; null with the error when it cannot be read.
std::shared_ptr<const HiveData> ReadShared(SettingsHive which, int* error = nullptr) {
  HiveLock lock(which, false);
  if (!lock.ok()) {
    if (error) *error = lock.error();
    return nullptr;
  }
  const fs::path file = SettingsHiveFile(which);
  const std::optional<FileIdentity> identity = FileOpsReplaced() || file.empty() ? std::nullopt : Identify(file);
  if (!identity) {
    auto hive = std::make_shared<HiveData>();
    if (!Load(which, *hive, error)) return nullptr;
    return hive;
  }
  if (auto kept = TheParsedHives().FindSettled(file, *identity)) return kept;
  std::string text;
  if (!ReadHiveText(which, text, error)) return nullptr;
  const bool settled = IsSettled(*identity);
  if (auto same = TheParsedHives().FindText(file, text)) {
    if (settled) TheParsedHives().Keep(file, *identity, true, std::move(text), same);
    return same;
  }
  auto hive = std::make_shared<HiveData>(ParseHive(which, text));
  if (hive->damaged || text.empty()) return hive;  // a file gone since its identity was taken
  TheParsedHives().Keep(file, *identity, settled, std::move(text), hive);
  return hive;
}

}  // namespace

fs::path SettingsStoreFolder() { return UserConfigFolder() / "settings"; }

fs::path SettingsHiveFile(SettingsHive hive) {
  if (hive == SettingsHive::kComponents) return ComponentListFile();
  return SettingsStoreFolder() / HiveFileName(hive);
}

fs::path ComponentListFile() {
  if (const char* named = std::getenv("MARVEK_COMPONENT_LIST")) return fs::path(named);
  static const fs::path beside = [] {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&ComponentListFile), &info) == 0 || info.dli_fname == nullptr)
      return fs::path();
    std::error_code ec;
    const fs::path library = fs::canonical(info.dli_fname, ec);
    return ec ? fs::path() : library.parent_path() / "components.settings";
  }();
  return beside;
}

bool WriteComponentList(const fs::path& list, int* error) {
  HiveData hive;
  {
    HiveLock lock(SettingsHive::kLocalMachine, false);
    if (!lock.ok()) {
      if (error) *error = lock.error();
      return false;
    }
    if (!Load(SettingsHive::kLocalMachine, hive, error)) return false;
  }
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::absolute(list), ec).parent_path();
  if (ec) {
    if (error) *error = ec.value();
    return false;
  }
  ReplaceLeadingFolder(hive, Utf8ToUtf16(folder.string()), kListFolder);
  return ReplaceFileAtomically(list, fs::path(list.string() + "~tmp"), Serialize(hive), 0644, error);
}

std::optional<SettingsKey> SettingsKey::Open(SettingsHive hive, std::u16string_view path, bool create, int* error) {
  const std::u16string normal = NormalizePath(path);
  if (normal.empty()) {
    if (error) *error = EINVAL;
    return std::nullopt;
  }
  int readError = 0;
  const std::shared_ptr<const HiveData> contents = ReadShared(hive, &readError);
  if (!contents) {
    if (error) *error = readError != 0 ? readError : EIO;
    return std::nullopt;
  }
  if (const Key* k = FindKey(*contents, normal)) return SettingsKey(hive, k->path);
  if (!create) {
    if (error) *error = ENOENT;
    return std::nullopt;
  }
  std::u16string created = normal;
  const bool ok = Modify(hive, error, [&](HiveData& h, int&) {
    // The key and every missing parent, parents first.
    std::size_t pos = 0;
    for (;;) {
      pos = normal.find(u'\\', pos);
      const std::u16string prefix = normal.substr(0, pos);
      if (Key* k = FindKey(h, prefix)) {
        if (pos == std::u16string::npos) created = k->path;
      } else {
        h.keys.push_back(Key{prefix, {}});
      }
      if (pos == std::u16string::npos) break;
      ++pos;
    }
    return true;
  });
  if (!ok) return std::nullopt;
  return SettingsKey(hive, created);
}

bool SettingsKey::Delete(SettingsHive hive, std::u16string_view path, int* error, bool withSubkeys) {
  const std::u16string normal = NormalizePath(path);
  return Modify(hive, error, [&](HiveData& h, int& e) {
    if (!withSubkeys && std::any_of(h.keys.begin(), h.keys.end(), [&](const Key& k) {
          return k.path.size() > normal.size() && IsAtOrBelow(k.path, normal);
        })) {
      e = EACCES;
      return false;
    }
    const std::size_t before = h.keys.size();
    h.keys.erase(std::remove_if(h.keys.begin(), h.keys.end(), [&](const Key& k) { return IsAtOrBelow(k.path, normal); }),
                 h.keys.end());
    if (h.keys.size() == before) {
      e = ENOENT;
      return false;
    }
    return true;
  });
}

std::optional<SettingsValue> SettingsKey::Get(std::u16string_view name) const {
  const std::shared_ptr<const HiveData> h = ReadShared(hive_);
  if (!h) return std::nullopt;
  const Key* k = FindKey(*h, path_);
  if (!k) return std::nullopt;
  for (const SettingsValue& v : k->values) {
    if (SameName(v.name, name)) return v;
  }
  return std::nullopt;
}

std::optional<DWORD> SettingsKey::GetDword(std::u16string_view name) const {
  auto v = Get(name);
  if (!v || v->type != SettingsType::kDword) return std::nullopt;
  return v->dword;
}

std::optional<std::u16string> SettingsKey::GetString(std::u16string_view name) const {
  auto v = Get(name);
  if (!v || v->type != SettingsType::kString) return std::nullopt;
  return v->text;
}

std::optional<std::vector<std::uint8_t>> SettingsKey::GetBinary(std::u16string_view name) const {
  auto v = Get(name);
  if (!v || v->type != SettingsType::kBinary) return std::nullopt;
  return v->bytes;
}

std::vector<SettingsValue> SettingsKey::Values() const {
  const std::shared_ptr<const HiveData> h = ReadShared(hive_);
  if (!h) return {};
  const Key* k = FindKey(*h, path_);
  return k ? k->values : std::vector<SettingsValue>{};
}

std::vector<std::u16string> SettingsKey::SubkeyNames() const {
  std::vector<std::u16string> names;
  const std::shared_ptr<const HiveData> h = ReadShared(hive_);
  if (!h) return names;
  for (const Key& k : h->keys) {
    if (k.path.size() > path_.size() && IsAtOrBelow(k.path, path_) &&
        k.path.find(u'\\', path_.size() + 1) == std::u16string::npos) {
      names.push_back(k.path.substr(path_.size() + 1));
    }
  }
  return names;
}

bool SettingsKey::Set(SettingsValue value, int* error) {
  return Modify(hive_, error, [&](HiveData& h, int& e) {
    Key* k = FindKey(h, path_);
    if (!k) {
      e = ENOENT;
      return false;
    }
    for (SettingsValue& v : k->values) {
      if (SameName(v.name, value.name)) {
        value.name = v.name;  // the stored spelling stays
        v = std::move(value);
        return true;
      }
    }
    k->values.push_back(std::move(value));
    return true;
  });
}

bool SettingsKey::SetValue(SettingsValue value, int* error) { return Set(std::move(value), error); }

bool SettingsKey::DeleteContents(int* error) {
  return Modify(hive_, error, [&](HiveData& h, int& e) {
    Key* k = FindKey(h, path_);
    if (!k) {
      e = ENOENT;
      return false;
    }
    k->values.clear();
    const std::u16string path = k->path;
    h.keys.erase(std::remove_if(h.keys.begin(), h.keys.end(),
                                [&](const Key& other) { return other.path.size() > path.size() && IsAtOrBelow(other.path, path); }),
                 h.keys.end());
    return true;
  });
}

bool SettingsKey::SetDword(std::u16string_view name, DWORD value, int* error) {
  SettingsValue v;
  v.name = name;
  v.type = SettingsType::kDword;
  v.dword = value;
  return Set(std::move(v), error);
}

bool SettingsKey::SetString(std::u16string_view name, std::u16string_view value, int* error) {
  SettingsValue v;
  v.name = name;
  v.type = SettingsType::kString;
  v.text = value;
  return Set(std::move(v), error);
}

bool SettingsKey::SetBinary(std::u16string_view name, const std::vector<std::uint8_t>& value, int* error) {
  SettingsValue v;
  v.name = name;
  v.type = SettingsType::kBinary;
  v.bytes = value;
  return Set(std::move(v), error);
}

bool SettingsKey::DeleteValue(std::u16string_view name, int* error) {
  return Modify(hive_, error, [&](HiveData& h, int& e) {
    Key* k = FindKey(h, path_);
    if (!k) {
      e = ENOENT;
      return false;
    }
    auto it = std::find_if(k->values.begin(), k->values.end(), [&](const SettingsValue& v) { return SameName(v.name, name); });
    if (it == k->values.end()) {
      e = ENOENT;
      return false;
    }
    k->values.erase(it);
    return true;
  });
}

}  // namespace marvek
