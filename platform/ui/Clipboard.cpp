#include "platform/ui/Clipboard.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/CString.h"
#include "platform/ui/WinUser.h"

namespace {

std::atomic<DesktopClipboard> g_desktop{nullptr};

struct ClipboardState {
  std::mutex lock;
  bool open = false;
  HWND owner = nullptr;
  std::map<UINT, std::vector<std::uint8_t>> blocks;
};

ClipboardState& State() {
  static ClipboardState* state = new ClipboardState;  // lives past static destructors
  return *state;
}

}  // namespace

inline namespace marvek_platform {

UINT RegisterClipboardFormat(LPCWSTR name) { return RegisterWindowMessage(name); }

BOOL OpenClipboard(HWND owner) {
  ClipboardState& s = State();
  std::lock_guard guard(s.lock);
  if (s.open) return FALSE;
  s.open = true;
  s.owner = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  std::lock_guard guard(s.lock);
  if (!s.open) return FALSE;
  s.open = false;
  s.owner = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  std::lock_guard guard(s.lock);
  if (!s.open) return FALSE;
  s.blocks.clear();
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
  return s.blocks.count(format) ? TRUE : FALSE;
}

void SetDesktopClipboard(DesktopClipboard handler) { g_desktop.store(handler); }

}  // inline namespace marvek_platform
