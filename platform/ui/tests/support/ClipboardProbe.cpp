// A process of its own on the user's clipboard, for the clipboard's tests:
//   platform_ui_clipboard_probe get NAME        prints the block of format NAME in hex, or "none"
//   platform_ui_clipboard_probe put NAME HEX    puts the bytes HEX under NAME (alone)
// NAME "text" is CF_UNICODETEXT; any other is registered by name.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/ui/Clipboard.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string verb = argv[1], name = argv[2];
  const UINT format = name == "text" ? CF_UNICODETEXT : RegisterClipboardFormat(marvek::Utf8ToUtf16(name).c_str());
  if (!OpenClipboard(nullptr)) return 3;
  if (verb == "put" && argc == 4) {
    std::vector<std::uint8_t> bytes;
    const std::string hex = argv[3];
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    EmptyClipboard();
    SetClipboardBytes(format, bytes.data(), bytes.size());
  } else if (verb == "get") {
    std::vector<std::uint8_t> bytes;
    if (GetClipboardBytes(format, bytes)) {
      for (std::uint8_t b : bytes) std::printf("%02x", b);
      std::printf("\n");
    } else {
      std::printf("none\n");
    }
  } else {
    CloseClipboard();
    return 2;
  }
  CloseClipboard();
  return 0;
}
