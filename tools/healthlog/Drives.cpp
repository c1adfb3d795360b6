#include "tools/healthlog/Drives.h"

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "platform/core/CString.h"
#include "platform/core/Sync.h"
#include "platform/core/files/RemovableMedia.h"

namespace marvek::healthlog {
namespace {

namespace fs = std::filesystem;

constexpr long kNotReady = static_cast<long>(0x80070015);  // error 21, the device is not ready
constexpr long kTimedOut = static_cast<long>(0x800705B4);  // error 1460, the query timed out
constexpr long kNoSpace = static_cast<long>(0x8007001F);   // error 31, the query failed
constexpr DWORD kRemoteQueryMs = 5000;

const std::set<std::string>& PseudoFileSystems() {
  static const std::set<std::string> names = {
      "proc",    "sysfs",     "devtmpfs", "devpts",      "cgroup",     "cgroup2",  "securityfs",
      "debugfs", "tracefs",   "pstore",   "bpf",         "mqueue",     "hugetlbfs", "configfs",
      "fusectl", "autofs",    "squashfs", "binfmt_misc", "efivarfs",   "rpc_pipefs", "nsfs",
      "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal"};
  return names;
}

bool IsRemote(const std::string& type) {
  return type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "fuse.sshfs" ||
         type == "sshfs";
}

// The whole disk of a partition's device name: sdb1 -> sdb, nvme0n1p2 -> nvme0n1, mmcblk0p1 -> mmcblk0.
std::string DiskOf(const fs::path& blockClass, const std::string& device) {
  const std::string name = fs::path(device).filename().string();
  if (name.empty()) return {};
  if (fs::exists(blockClass / name)) return name;
  std::string disk = name;
  while (!disk.empty() && disk.back() >= '0' && disk.back() <= '9') disk.pop_back();
  if (disk.size() > 1 && disk.back() == 'p' && fs::exists(blockClass / disk.substr(0, disk.size() - 1)))
    disk.pop_back();
  return fs::exists(blockClass / disk) ? disk : std::string();
}

int ReadNumber(const fs::path& file) {
  std::ifstream in(file);
  long long value = -1;
  in >> value;
  return in ? static_cast<int>(value > 0 ? 1 : value) : -1;
}

}  // namespace

std::u16string DriveEntry::DisplayText() const { return Utf8ToUtf16(m_mountPoint); }

long DriveEntry::CheckMedia(const DriveSources& sources) const {
  if (m_disk.empty()) return kNotReady;
  return ReadNumber(sources.blockClass / m_disk / "size") > 0 ? 0 : kNotReady;
}

long DriveEntry::FreeSpace(const DriveSources& sources, std::uint64_t* freeForUser, std::uint64_t* total,
                           std::uint64_t* totalFree) const {
  DiskSpace space;
  if (m_kind != kDriveRemote) {
    if (!sources.spaceQuery(m_mountPoint, space)) return kNoSpace;
  } else {
    // The query runs apart and is left behind when it does not come back in time.
    struct Query {
      Event done{EventReset::Manual};
      DiskSpace space;
      bool ok = false;
    };
    auto query = std::make_shared<Query>();
    std::thread([query, ask = sources.spaceQuery, point = m_mountPoint] {
      query->ok = ask(point, query->space);
      query->done.Set();
    }).detach();
    if (query->done.Wait(kRemoteQueryMs) != WAIT_OBJECT_0) return kTimedOut;
    if (!query->ok) return kNoSpace;
    space = query->space;
  }
  if (freeForUser) *freeForUser = space.freeForUser;
  if (total) *total = space.total;
  if (totalFree) *totalFree = space.free;
  return 0;
}

long DriveList::Build(unsigned mask, const DriveSources& sources) {
  m_entries.clear();
  std::ifstream table(sources.mountTable);
  std::set<std::string> seen;
  for (std::string line; std::getline(table, line);) {
    // id parent major:minor root mount-point options [optional fields] - type source super-options
    std::istringstream fields(line);
    std::string id, parent, numbers, root, point, options;
    if (!(fields >> id >> parent >> numbers >> root >> point >> options)) continue;
    std::string field;
    while (fields >> field && field != "-") {
    }
    std::string type, source;
    if (!(fields >> type >> source)) continue;
    if (PseudoFileSystems().count(type)) continue;
    source = UnescapeMountField(source);
    point = UnescapeMountField(point);
    // Each device once: the first mount of a device stands for its bind mounts.
    const bool remote = IsRemote(type);
    if (!seen.insert(remote || type == "tmpfs" || type == "ramfs" ? point : numbers).second) continue;
    DriveKind kind = kDriveFixed;
    std::string disk;
    if (remote) {
      kind = kDriveRemote;
    } else if (type == "tmpfs" || type == "ramfs") {
      kind = kDriveRam;
    } else if (type == "iso9660" || type == "udf") {
      kind = kDriveCdRom;
    } else {
      disk = DiskOf(sources.blockClass, source);
      if (!disk.empty() && ReadNumber(sources.blockClass / disk / "removable") == 1) kind = kDriveRemovable;
    }
    if (kind == kDriveCdRom || !(mask & (1u << kind))) continue;
    DriveEntry entry(source, point, kind, disk);
    if (kind == kDriveRemovable && (mask & kDriveMediaCheck) && entry.CheckMedia(sources) != 0) continue;
    m_entries.push_back(std::move(entry));
  }
  return 0;
}

}  // namespace marvek::healthlog
