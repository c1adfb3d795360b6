/*
 * Collects the folders of present cards from two sources: mount points below the configured roots,
 * read from the mount table, and the sub-folders of the card folder. Either source is skipped when
 * its path is empty. The configuration is shared between threads under one mutex, and listing
 * works on its own copy.
 */
#include "platform/core/files/RemovableMedia.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/core/files/Paths.h"

namespace marvek {

namespace fs = std::filesystem;

namespace {

std::mutex g_mutex;
bool g_configured = false;
RemovableMediaConfig g_config;

// Compares whole components, not characters, so "/mediaold/x" is not below "/media"; the root
// itself does not count either.
bool IsBelow(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing "/" of the root
    if (p == path.end() || *p != *r) return false;
  }
  return p != path.end();  // strictly below
}

}  // namespace

std::string UnescapeMountField(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
      // "\040" gives 0*64 + 4*8 + 0 = 32, a blank. A first digit of at most 3 keeps the value
      // within one byte.
      out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

RemovableMediaConfig DefaultRemovableMediaConfig() {
  RemovableMediaConfig config;
  config.roots = {"/media", "/run/media"};
  config.mountTable = "/proc/self/mountinfo";
  if (const char* dir = std::getenv("MARVEK_MEDIA_DIR"); dir && *dir) config.cardFolder = dir;
  return config;
}

void SetRemovableMediaConfig(const RemovableMediaConfig& config) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_config = config;
  g_configured = true;
}

std::vector<fs::path> ListRemovableMedia() {
  RemovableMediaConfig config;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Until a configuration is set, the defaults are rebuilt on each call, so a changed
    // environment variable takes effect.
    config = g_configured ? g_config : DefaultRemovableMediaConfig();
  }
  std::vector<fs::path> result;
  if (!config.mountTable.empty()) {
    std::ifstream in(config.mountTable);
    std::string line;
    while (std::getline(in, line)) {
      // id parent major:minor root mount-point options ...
      std::istringstream fields(line);
      std::string id, parent, device, root, mountPoint;
      if (!(fields >> id >> parent >> device >> root >> mountPoint)) continue;
      // Decoded only after the line is split, since a decoded blank would break the field in two.
      const fs::path point = UnescapeMountField(mountPoint);
      for (const fs::path& r : config.roots) {
        if (IsBelow(point, r)) {
          result.push_back(point);
          break;
        }
      }
    }
  }
  if (!config.cardFolder.empty()) {
    for (const FolderEntry& e : ListFolder(config.cardFolder, "*", kListFolders)) {
      result.push_back(config.cardFolder / e.name);
    }
  }
  // Sorting must come first: unique drops only adjacent duplicates, such as a card found through
  // both sources.
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

}  // namespace marvek
