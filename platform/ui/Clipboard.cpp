#include "platform/ui/Clipboard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/system/SingleInstance.h"
#include "platform/ui/FormatBlocks.h"
#include "platform/ui/WinUser.h"

namespace {

std::atomic<DesktopClipboard> g_desktop{nullptr};

// Which version of the shared file the process holds: none read or written yet when ino is 0.
struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  long long mtimeNs = 0;
  off_t size = 0;
  std::uint64_t generation = 0;  // drawn afresh for each file written
  bool operator==(const FileStamp&) const = default;
};

struct ClipboardState {
  std::mutex lock;
  bool open = false;
  bool changed = false;  // emptied or written since it was opened
  HWND owner = nullptr;
  std::map<UINT, std::vector<std::uint8_t>> blocks;
  std::map<UINT, std::u16string> names;  // registered formats by number
  FileStamp seen;
};

ClipboardState& State() {
  static ClipboardState* state = new ClipboardState;  // lives past static destructors
  return *state;
}

// ---- The clipboard shared by the user's processes ----
//
// The blocks live in the file "clipboard" of the user's private runtime folder, written whole
// (to a new file renamed over the old one) when a process closes the clipboard after changing
// it, and read by the others when they open it after it changed. So they stay after the writer
// ended. Registered formats travel by name, standard ones by number. Little-endian, unpadded:
// "MVCB", version 1, the file's generation (8 bytes), the block count, then per block its number (0 for a registered format, then
// the name's length in UTF-16 units and the name), its size and its bytes. A file that is not the
// user's own, is no plain file, or does not read whole within the limits counts as none.

constexpr char kMagic[4] = {'M', 'V', 'C', 'B'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kFileLimit = 256u << 20;
constexpr std::uint32_t kNameLimit = 255;

std::string SharedPath() {
  const std::string folder = marvek::RuntimeFolder();
  return folder.empty() ? std::string() : folder + "/clipboard";
}

FileStamp StampOf(const struct stat& st, std::uint64_t generation) {
  return FileStamp{st.st_dev, st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                   st.st_size, generation};
}

std::uint64_t NewGeneration() {
  static std::mt19937_64 draw{std::random_device{}()};
  return draw();
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct Reader {
  const std::vector<std::uint8_t>& bytes;
  std::size_t at = 0;
  bool ok = true;
  std::uint32_t Get32() {
    if (bytes.size() - at < 4) return ok = false, 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    at += 4;
    return v;
  }
  std::uint16_t Get16() {
    if (bytes.size() - at < 2) return ok = false, 0;
    const auto v = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    at += 2;
    return v;
  }
};

// The blocks, registered formats by name; caller holds the lock.
void AppendBlocks(ClipboardState& s, const std::map<UINT, std::vector<std::uint8_t>>& all, std::vector<std::uint8_t>& out) {
  std::vector<std::pair<UINT, const std::vector<std::uint8_t>*>> blocks;
  for (const auto& [format, bytes] : all)
    if (format < 0xC000 || s.names.count(format)) blocks.emplace_back(format, &bytes);
  Put32(out, static_cast<std::uint32_t>(blocks.size()));
  for (const auto& [format, bytes] : blocks) {
    Put32(out, format < 0xC000 ? format : 0);
    if (format >= 0xC000) {
      const std::u16string& name = s.names[format];
      out.push_back(static_cast<std::uint8_t>(name.size()));
      out.push_back(static_cast<std::uint8_t>(name.size() >> 8));
      for (char16_t c : name) out.push_back(static_cast<std::uint8_t>(c)), out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    Put32(out, static_cast<std::uint32_t>(bytes->size()));
    out.insert(out.end(), bytes->begin(), bytes->end());
  }
}

// What AppendBlocks wrote, from `at` to the end; caller holds the lock.
bool ReadBlocks(ClipboardState& s, const std::vector<std::uint8_t>& bytes, std::size_t at,
                std::map<UINT, std::vector<std::uint8_t>>& blocks) {
  Reader in{bytes, at};
  const std::uint32_t count = in.Get32();
  for (std::uint32_t i = 0; in.ok && i < count; ++i) {
    UINT format = in.Get32();
    if (in.ok && format >= 0xC000) return false;
    if (in.ok && format == 0) {
      const std::uint16_t length = in.Get16();
      if (!in.ok || length == 0 || length > kNameLimit || bytes.size() - in.at < 2u * length) return false;
      std::u16string name(length, u'\0');
      for (char16_t& c : name) c = in.Get16();
      format = RegisterWindowMessage(name.c_str());
      if (format < 0xC000) return false;
      s.names[format] = name;
    }
    const std::uint32_t size = in.Get32();
    if (!in.ok || bytes.size() - in.at < size) return false;
    blocks[format].assign(bytes.begin() + static_cast<std::ptrdiff_t>(in.at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(in.at + size));
    in.at += size;
  }
  return in.ok && in.at == bytes.size();
}

// Caller holds the lock.
void WriteShared(ClipboardState& s) {
  const std::string path = SharedPath();
  if (path.empty()) return;
  // Sized once: the blocks can be megabytes.
  std::size_t total = 20;
  for (const auto& [format, bytes] : s.blocks) {
    const auto name = s.names.find(format);
    total += 10 + bytes.size() + (name != s.names.end() ? 2 * name->second.size() : 0);
  }
  std::vector<std::uint8_t> out;
  out.reserve(total);
  out.assign(kMagic, kMagic + 4);
  Put32(out, kVersion);
  const std::uint64_t generation = NewGeneration();
  Put32(out, static_cast<std::uint32_t>(generation));
  Put32(out, static_cast<std::uint32_t>(generation >> 32));
  AppendBlocks(s, s.blocks, out);
  if (out.size() > kFileLimit) return;  // too much to share: this process keeps it alone
  const std::string temporary = path + ".new";
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  std::size_t written = 0;
  while (written < out.size()) {
    const ssize_t n = ::write(fd, out.data() + written, out.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  struct stat st {};
  const bool whole = written == out.size() && ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!whole || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return;
  }
  s.seen = StampOf(st, generation);
}

// The shared file's blocks, when another process wrote it since this one last saw it. Caller
// holds the lock.
void ReadShared(ClipboardState& s) {
  const std::string path = SharedPath();
  if (path.empty()) return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  struct stat st {};
  std::uint8_t header[16] = {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      static_cast<std::size_t>(st.st_size) > kFileLimit || ::pread(fd, header, sizeof header, 0) != sizeof header) {
    ::close(fd);
    return;
  }
  std::uint64_t generation = 0;
  for (int i = 0; i < 8; ++i) generation |= static_cast<std::uint64_t>(header[8 + i]) << (8 * i);
  if (StampOf(st, generation) == s.seen) {
    ::close(fd);
    return;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  s.seen = StampOf(st, generation);  // read once, whatever it holds
  if (got != bytes.size() || bytes.size() < 20 || std::memcmp(bytes.data(), kMagic, 4) != 0) return;
  Reader in{bytes, 4};
  if (in.Get32() != kVersion) return;
  in.at += 8;
  std::map<UINT, std::vector<std::uint8_t>> blocks;
  if (!ReadBlocks(s, bytes, in.at, blocks)) return;
  s.blocks = std::move(blocks);
}

}  // namespace

inline namespace marvek_platform {

UINT RegisterClipboardFormat(LPCWSTR name) {
  const UINT format = RegisterWindowMessage(name);
  if (format >= 0xC000) {
    ClipboardState& s = State();
    std::lock_guard guard(s.lock);
    s.names.emplace(format, name);
  }
  return format;
}

BOOL OpenClipboard(HWND owner) {
  ClipboardState& s = State();
  std::lock_guard guard(s.lock);
  if (s.open) return FALSE;
  s.open = true;
  s.changed = false;
  s.owner = owner;
  ReadShared(s);
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  std::lock_guard guard(s.lock);
  if (!s.open) return FALSE;
  if (s.changed) WriteShared(s);
  s.open = false;
  s.owner = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  std::lock_guard guard(s.lock);
  if (!s.open) return FALSE;
  s.blocks.clear();
  s.changed = true;
  return TRUE;
}

BOOL SetClipboardBytes(UINT format, const void* data, std::size_t size) {
  ClipboardState& s = State();
  DesktopClipboard desktop = nullptr;
  {
    std::lock_guard guard(s.lock);
    if (!s.open || format == 0 || (!data && size > 0)) return FALSE;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    s.blocks[format].assign(bytes, bytes + size);
    s.changed = true;
    desktop = g_desktop.load();
  }
  if (desktop && format == CF_UNICODETEXT) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    desktop(marvek::Utf16ToUtf8(text).c_str());
  }
  return TRUE;
}

BOOL GetClipboardBytes(UINT format, std::vector<std::uint8_t>& data) {
  ClipboardState& s = State();
  std::lock_guard guard(s.lock);
  if (!s.open) return FALSE;
  auto it = s.blocks.find(format);
  if (it == s.blocks.end()) return FALSE;
  data = it->second;
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  ClipboardState& s = State();
  std::lock_guard guard(s.lock);
  if (!s.open) ReadShared(s);
  return s.blocks.count(format) ? TRUE : FALSE;
}

void SetDesktopClipboard(DesktopClipboard handler) { g_desktop.store(handler); }

}  // inline namespace marvek_platform

namespace marvek::ui::detail {

void AppendFormatBlocks(const FormatBlocks& blocks, std::vector<std::uint8_t>& out) {
  ClipboardState& s = State();
  std::lock_guard guard(s.lock);
  AppendBlocks(s, blocks, out);
}

bool ReadFormatBlocks(const std::vector<std::uint8_t>& bytes, std::size_t at, FormatBlocks& blocks) {
  ClipboardState& s = State();
  std::lock_guard guard(s.lock);
  FormatBlocks read;
  if (!ReadBlocks(s, bytes, at, read)) return false;
  blocks = std::move(read);
  return true;
}

}  // namespace marvek::ui::detail
