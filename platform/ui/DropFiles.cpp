// Files dropped on a window: the drops not yet finished, by handle.

#include "platform/ui/DropFiles.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/CString.h"
#include "platform/ui/WinUser.h"

namespace {

struct Drop {
  std::vector<std::u16string> files;
  POINT point{};  // client coordinates of the receiver
};

struct DropTable {
  std::mutex mutex;
  std::map<std::uintptr_t, Drop> drops;
  std::uintptr_t next = 0x2200;  // handles are never used twice
};

DropTable& Table() {
  static DropTable table;
  return table;
}

}  // namespace

inline namespace marvek_platform {

void DragAcceptFiles(HWND window, BOOL accept) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_EXSTYLE));
  const DWORD next = accept ? (style | WS_EX_ACCEPTFILES) : (style & ~WS_EX_ACCEPTFILES);
  if (next != style) SetWindowLongPtr(window, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
}

UINT DragQueryFile(HDROP drop, UINT index, LPWSTR buffer, UINT size) {
  std::lock_guard<std::mutex> lock(Table().mutex);
  auto it = Table().drops.find(reinterpret_cast<std::uintptr_t>(drop));
  if (it == Table().drops.end()) return 0;
  const std::vector<std::u16string>& files = it->second.files;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(files.size());
  if (index >= files.size()) return 0;
  const std::u16string& file = files[index];
  if (!buffer) return static_cast<UINT>(file.size());
  if (size == 0) return 0;
  const std::size_t copied = std::min<std::size_t>(file.size(), size - 1);
  std::copy_n(file.begin(), copied, buffer);
  buffer[copied] = u'\0';
  return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  std::lock_guard<std::mutex> lock(Table().mutex);
  auto it = Table().drops.find(reinterpret_cast<std::uintptr_t>(drop));
  if (it == Table().drops.end() || !point) return FALSE;
  *point = it->second.point;
  return TRUE;
}

void DragFinish(HDROP drop) {
  std::lock_guard<std::mutex> lock(Table().mutex);
  Table().drops.erase(reinterpret_cast<std::uintptr_t>(drop));
}

}  // inline namespace marvek_platform

namespace marvek::ui {

bool InjectDropFiles(int screenX, int screenY, const std::vector<std::filesystem::path>& files) {
  if (files.empty()) return false;
  const POINT screen{screenX, screenY};
  HWND target = nullptr;
  for (HWND hwnd = WindowFromPoint(screen); hwnd && !target; hwnd = GetParent(hwnd))
    if (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) target = hwnd;
  if (!target) return false;
  Drop drop;
  for (const std::filesystem::path& file : files) drop.files.push_back(Utf8ToUtf16(file.string()));
  drop.point = screen;
  ScreenToClient(target, &drop.point);
  std::uintptr_t handle = 0;
  {
    std::lock_guard<std::mutex> lock(Table().mutex);
    handle = Table().next += 4;
    Table().drops[handle] = std::move(drop);
  }
  if (PostMessage(target, WM_DROPFILES, static_cast<WPARAM>(handle), 0)) return true;
  DragFinish(reinterpret_cast<HDROP>(handle));
  return false;
}

}  // namespace marvek::ui
