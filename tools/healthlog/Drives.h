#pragma once
// The drives of the computer, as the drive-space section lists them: each mounted device once,
// from the mount table, with its kind (removable by the disk's flag, remote for network file
// systems, RAM disk for memory file systems, CD-ROM never listed; pseudo file systems, automount
// points and squashfs images left out) and its mount point as display text.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/files/Paths.h"

namespace marvek::healthlog {

// Kinds as the system numbers them; bit n of a mask stands for kind n.
enum DriveKind : unsigned { kDriveRemovable = 2, kDriveFixed = 3, kDriveRemote = 4, kDriveCdRom = 5, kDriveRam = 6 };
// Asks for the media check of removable drives.
inline constexpr unsigned kDriveMediaCheck = 0x80000000u;
inline constexpr unsigned kStandardDriveMask = 0x8000000Cu;  // removable with media, fixed
inline constexpr unsigned kDetailedDriveMask = 0x8000005Cu;  // and remote, RAM disk

// Where the drives are read from, and the space query (tests replace all three).
struct DriveSources {
  std::filesystem::path mountTable = "/proc/self/mountinfo";
  std::filesystem::path blockClass = "/sys/block";
  std::function<bool(const std::filesystem::path&, DiskSpace&)> spaceQuery = GetDiskSpace;
};

class DriveEntry {
 public:
  DriveEntry(std::string device, std::string mountPoint, DriveKind kind, std::string disk)
      : m_device(std::move(device)), m_mountPoint(std::move(mountPoint)), m_kind(kind), m_disk(std::move(disk)) {}
  // The mount point.
  std::u16string DisplayText() const;
  const std::string& Device() const { return m_device; }
  DriveKind Kind() const { return m_kind; }
  // 0 when the disk holds media; the HRESULT of "not ready" otherwise.
  long CheckMedia(const DriveSources& sources) const;
  // 0 and the counts, or an HRESULT. A remote file system gets five seconds on a thread of its
  // own: a dead server blocks the query for ever.
  long FreeSpace(const DriveSources& sources, std::uint64_t* freeForUser, std::uint64_t* total,
                 std::uint64_t* totalFree) const;

 private:
  std::string m_device;
  std::string m_mountPoint;
  DriveKind m_kind;
  std::string m_disk;  // the block device's name below the block class ("sdb"); empty: none
};

class DriveList {
 public:
  // Fills the list with the drives whose kinds the mask holds; always 0.
  long Build(unsigned mask, const DriveSources& sources = {});
  const std::vector<DriveEntry>& Entries() const { return m_entries; }

 private:
  std::vector<DriveEntry> m_entries;
};

}  // namespace marvek::healthlog
