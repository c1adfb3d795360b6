#pragma once
// One file or folder taking part in a synchronisation with the web file service: an entry of the
// device's listing, of the service's listing, or a record of the last synchronisation read back
// from the sync state file. Shared by reference: the same entry sits in several lists and list
// controls at once. Its identity is its full path (folder followed by name), compared without
// regard to case.
//
// Also here: the action decided for an entry (FILESYNC_ACTION, with the texts the state file
// holds) and the date value of the entries (an OLE date with its status).

#include <cstdint>
#include <string>

#include "common/values/RefCount.h"
#include "platform/core/CString.h"

enum FILESYNC_ACTION : std::int32_t {
  kSyncInvalid = 0,           // "INVALID": no action decided
  kSyncDownload = 1,          // "DOWNLOAD": the service's file to the device
  kSyncUpload = 2,            // "UPLOAD": the device's file to the service
  kSyncDeleteBoth = 3,        // "DELETEBOTH"
  kSyncDeleteVltFile = 4,     // "DELETEVLTFILE": delete in the service
  kSyncDeleteDeviceFile = 5,  // "DELETEDEVICEFILE": delete on the device
  kSyncConflict = 6,          // "CONFLICT": both sides changed; nothing is done
  kSyncError = 7,             // "ERROR": nothing is done
  kSyncNone = 8,              // "NONE": both sides agree
};

// The text of an action; empty for a value outside 0 to 8.
CString GetActionText(FILESYNC_ACTION action);
// The action of a text, ignoring case: the words of 0 to 5 and "NONE". Any other text, "CONFLICT"
// and "ERROR" among them, gives kSyncInvalid, so that a record with such a text counts as never
// synchronised.
FILESYNC_ACTION ReadActionText(const CString& text);

// An OLE Automation date (days since 30 December 1899, the fraction the local time of day) with
// its status. The zero date (0.0, valid) marks an entry never synchronised.
class SyncDate {
 public:
  enum class Status { kValid = 0, kInvalid = 1, kNull = 2 };

  SyncDate() = default;  // the zero date
  static SyncDate Valid(double days) { return SyncDate(days, Status::kValid); }
  static SyncDate Invalid() { return SyncDate(0.0, Status::kInvalid); }
  static SyncDate Null() { return SyncDate(0.0, Status::kNull); }
  // The local date and time of calendar fields; invalid for fields out of range (years 100 to
  // 9999, the days of the month).
  static SyncDate OfFields(int year, int month, int day, int hour, int minute, int second);

  double Days() const { return m_days; }
  Status GetStatus() const { return m_status; }
  bool IsValid() const { return m_status == Status::kValid; }

  // False unless both are valid; negative day counts compare on a continuous scale.
  bool IsEarlierThan(const SyncDate& other) const;
  bool IsLaterThan(const SyncDate& other) const { return other.IsEarlierThan(*this); }
  // Both valid with the same day count, or both null; an invalid date equals nothing.
  bool operator==(const SyncDate& other) const;

 private:
  SyncDate(double days, Status status) : m_days(days), m_status(status) {}
  double m_days = 0.0;
  Status m_status = Status::kValid;
};

// The last non-empty part of a folder text ("/" and "\\" both separate).
CString LastFolderPart(const CString& folder);

class SyncFile : public ZtRefCount {
 public:
  SyncFile() = default;
  SyncFile(const CString& name, const CString& localFolder) : m_name(name), m_localFolder(localFolder) {}
  // An entry of a listing; both sync dates the zero date.
  SyncFile(bool isLocal, bool isFolder, const CString& name, const CString& path, FILESYNC_ACTION action,
           std::int32_t size, SyncDate date);
  // A record of the state file: local; the size the decimal number the size text begins with (0
  // without one), the action read from its text, the date the zero date.
  SyncFile(bool isFolder, const CString& name, const CString& path, const CString& actionText,
           const CString& sizeText, SyncDate localSyncDate, SyncDate vltSyncDate);

  const CString& GetName() const { return m_name; }
  // The device folder of the entry (ending in a separator).
  const CString& GetLocalFolder() const { return m_localFolder; }
  void SetName(const CString& name) { m_name = name; }
  void SetLocalFolder(const CString& folder) { m_localFolder = folder; }
  CString GetLocalPath() const { return m_localFolder + m_name; }
  CString GetFullPath() const { return GetLocalPath(); }
  // The full path folded for comparing without regard to case: the entry's identity.
  std::u16string Identity() const;
  // The folder as the sync lists show it: "./" + the last part of the root that holds it (the
  // geodata folder first, then the data root, compared ignoring case) + "/" + the rest below
  // that root; a folder under neither is shown whole.
  CString GetDisplayFolder(const CString& dataRoot, const CString& geoDataFolder) const;

  bool isFolder = false;
  bool isLocal = false;
  SyncFile* peer = nullptr;  // the entry of the same identity on the other side (not owned)
  FILESYNC_ACTION action = kSyncInvalid;
  SyncDate localSyncDate;
  SyncDate vltSyncDate;
  SyncDate date;
  std::int32_t size = 0;
  bool done = false;

 private:
  CString m_name;
  CString m_localFolder;
};
