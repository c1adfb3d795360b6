// A process of its own that takes drops, for the tests of drags between processes:
//   platform_ui_drop_probe target X Y NAME   a 100 x 80 screen at desktop X, Y, covered by one
//                                            window taking blocks of format NAME; prints "ready",
//                                            then a line per event ("enter", "leave",
//                                            "drop HEX"), until its standard input closes
//   platform_ui_drop_probe hello PATH        connects to the drop socket PATH and prints "hello"
//                                            when it was greeted, else "refused"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/CString.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace {

using namespace marvek::ui;

class PrintingTarget : public DropTarget {
 public:
  explicit PrintingTarget(UINT format) : format_(format) {}
  DROPEFFECT DragEnter(const DataObject& data, DWORD, POINT) override {
    Say("enter");
    return data.Has(format_) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  DROPEFFECT DragOver(const DataObject& data, DWORD, POINT) override {
    return data.Has(format_) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  void DragLeave() override { Say("leave"); }
  bool Drop(const DataObject& data, DROPEFFECT, POINT) override {
    std::string line = "drop ";
    for (std::uint8_t b : *data.Get(format_)) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", b);
      line += hex;
    }
    Say(line.c_str());
    return true;
  }

 private:
  static void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
  }
  UINT format_;
};

LRESULT Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) { return DefWindowProc(hwnd, message, wParam, lParam); }

int Target(int x, int y, const char* name) {
  SetScreenSize(100, 80);
  SetScreenPlacement(ScreenPlacement{POINT{x, y}, 1, PlacementStamp()});
  WNDCLASS wc{};
  wc.lpfnWndProc = &Plain;
  wc.lpszClassName = u"DropProbe";
  RegisterClass(&wc);
  HWND window = CreateWindowEx(0, u"DropProbe", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
  PrintingTarget target(RegisterClipboardFormat(marvek::Utf8ToUtf16(name).c_str()));
  if (!RegisterDragDrop(window, &target)) return 3;
  AddWaitSource([] { return std::vector<int>{0}; },
                [] {
                  char byte;
                  if (::read(0, &byte, 1) <= 0) PostQuitMessage(0);
                });
  std::printf("ready\n");
  std::fflush(stdout);
  RunMessageLoop();
  RevokeDragDrop(window);
  DestroyWindow(window);
  return 0;
}

int Hello(const char* path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  bool greeted = false;
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    std::int32_t words[8];
    pollfd p{fd, POLLIN, 0};
    greeted = ::poll(&p, 1, 10000) == 1 && ::recv(fd, words, sizeof words, 0) == sizeof words && words[0] == 1;
  }
  std::printf(greeted ? "hello\n" : "refused\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "target" && argc == 5) return Target(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
  if (verb == "hello" && argc == 3) return Hello(argv[2]);
  return 2;
}
