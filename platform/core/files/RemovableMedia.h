#pragma once
// Removable media (memory cards).
//
// A card counts as present when a file system is mounted below one of the media roots (the
// desktop's automounter puts them at /media/<user>/<label>, /media/<label> or
// /run/media/<user>/<label>), as the mount table lists them, or when it is a sub-folder of the
// configured card folder ($MARVEK_MEDIA_DIR, for machines that mount cards elsewhere and for
// tests). Everything is injectable through `SetRemovableMediaConfig`.

#include <filesystem>
#include <string>
#include <vector>

namespace marvek {

struct RemovableMediaConfig {
  std::vector<std::filesystem::path> roots;  // mount points below these count
  std::filesystem::path mountTable;           // a mountinfo file; empty: none
  std::filesystem::path cardFolder;           // each sub-folder is a card; empty: none
};

// /media and /run/media, /proc/self/mountinfo, and $MARVEK_MEDIA_DIR.
RemovableMediaConfig DefaultRemovableMediaConfig();
// Replaces the configuration in force (the default until then).
void SetRemovableMediaConfig(const RemovableMediaConfig& config);

// A field of the mount table as written: blanks, tabs, newlines and backslashes are octal
// escapes ("\040"), decoded here.
std::string UnescapeMountField(const std::string& text);

// The folders of the cards present, sorted, without duplicates.
std::vector<std::filesystem::path> ListRemovableMedia();

}  // namespace marvek
