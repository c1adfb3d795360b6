/*
 * Synchronises the device's data folders with a web file service in two steps that share this
 * object's state. Analyse logs in, makes sure the remote folders exist, lists both sides, merges
 * in the dates recorded by earlier runs and has CompareLists give each entry an action. Apply,
 * when files are pending, carries out those actions, logs off and writes the state file. It relies
 * on what Analyse leaves behind: the results, the records, the remote roots and the open log-in.
 * The name listings stand apart, logging in and off within one call. Paths cross between the sides
 * by swapping root prefixes, so the roots must be set before anything is listed or transferred.
 */
#include "app/comms/sync/SyncEngine.h"

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <system_error>
#include <unordered_map>

#include "app/comms/sync/SyncProgress.h"
#include "app/foundation/settings/BasicModeWorkOrder.h"
#include "app/foundation/settings/SettingsSecrets.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/folders/DataRoot.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr char16_t kFileSpace[] = u"CorvaneSynchronizerData";
constexpr char16_t kGeoDataRemoteName[] = u"Corvane GeoData";
constexpr char16_t kConfigName[] = u"Config.xml";
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;  // 1970-01-01 on the FILETIME scale
// Slept before each device file deletion in the second pass of PerformActions, so 20 such
// deletions add 10 seconds to a run.
constexpr DWORD kDeviceDeletionPauseMs = 500;

// Compares characters, not path parts: "/a/Data" is also a prefix of "/a/Data2/x", so the roots
// passed here need their trailing separator. An empty prefix matches every text, which is why the
// callers test a root for being empty first.
bool StartsWithNoCase(const CString& text, const CString& prefix) {
  return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }


fs::path Native(const CString& path) { return fs::path(path.ToUtf8()); }
CString Text(const fs::path& path) { return CString::FromUtf8(path.string()); }

// Milliseconds are dropped, so all dates compared in the analysis are whole seconds.
SyncDate DateOfSystemTime(const SYSTEMTIME& time) {
  return SyncDate::OfFields(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

// The local date and time now, to the second.
SyncDate Now() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return DateOfSystemTime(local);
}

// A device file's last write (nanoseconds since 1970, UTC) as a local date.
SyncDate DateOfFileTime(std::int64_t modifiedNs) {
  // Nanoseconds become 100 ns ticks before the epoch offset is added: one second after the start
  // of 1970 is 1000000000 ns, which gives 10000000 ticks plus the offset.
  const FILETIME utc = marvek::TicksToFileTime(modifiedNs / 100 + kUnixEpochTicks);
  FILETIME local{};
  SYSTEMTIME time{};
  // A time that cannot be converted becomes an invalid date. DecideSyncAction then answers with an
  // upload, and Unchanged refuses to treat the file as untouched, so it is not deleted on the
  // strength of a broken date.
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time)) return SyncDate::Invalid();
  return DateOfSystemTime(time);
}

// A local date as a file time (nanoseconds since 1970, UTC); false for a date without one.
bool FileTimeOfDate(const SyncDate& date, std::int64_t& modifiedNs) {
  SYSTEMTIME time{};
  FILETIME local{}, utc{};
  // The day count is turned back into calendar fields first, because the shift from local time to
  // UTC works on file times and not on day counts.
  if (!date.IsValid() || !VariantTimeToSystemTime(date.Days(), &time)) return false;
  // Dates here count whole seconds; clearing this keeps a rounding remainder of the day fraction
  // out of the file time.
  time.wMilliseconds = 0;
  if (!SystemTimeToFileTime(&time, &local) || !LocalFileTimeToFileTime(&local, &utc)) return false;
  modifiedNs = (marvek::FileTimeToTicks(utc) - kUnixEpochTicks) * 100;
  return true;
}

// The decimal number of characters [start, start + count) of a listed time, as a C reader
// takes it: its leading digits, 0 without any.
int FieldOf(const char16_t* text, int length, int start, int count) {
  // Stops at the first character that is not a digit or at the end of the text, so "7:" read with
  // a count of 2 gives 7. The callers ask for at most four digits, which keeps the value below
  // 10000.
  int value = 0;
  for (int i = start; i < start + count && i < length && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = value * 10 + (text[i] - u'0');
  return value;
}

// "modifyTime" read by character positions: yyyy?mm?dd?hh?mm?ss.
SyncDate DateOfServiceTime(const char16_t* text, int length) {
  // "2024-03-05 14:07:09" gives 2024, 3, 5, 14, 7 and 9. The characters between the fields are not
  // checked, a text that ends early gives 0 for the fields it lacks, and the digits are taken as
  // they stand, without a time zone conversion.
  return SyncDate::OfFields(FieldOf(text, length, 0, 4), FieldOf(text, length, 5, 2), FieldOf(text, length, 8, 2),
                      FieldOf(text, length, 11, 2), FieldOf(text, length, 14, 2), FieldOf(text, length, 17, 2));
}

// The time text an upload gives the service: "%Y-%m-%d-%H:%M:%S.000".
CString UploadDateText(const SyncDate& date) {
  // A null date gives an empty text, which UploadFile turns into "no time given" for the transfer.
  if (date.GetStatus() == SyncDate::Status::kNull) return CString();
  SYSTEMTIME time{};
  if (!date.IsValid() || !VariantTimeToSystemTime(date.Days(), &time)) return CString(u"Invalid DateTime");
  CString text;
  text.Format(u"%04d-%02d-%02d-%02d:%02d:%02d.000", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
              time.wSecond);
  return text;
}

bool IsDeletion(FILESYNC_ACTION action) {
  return action == kSyncDeleteBoth || action == kSyncDeleteVltFile || action == kSyncDeleteDeviceFile;
}

// Conflict, error, invalid and "none" belong to neither this group nor the deletions, so such
// entries are neither counted as pending nor carried out.
bool IsTransfer(FILESYNC_ACTION action) { return action == kSyncDownload || action == kSyncUpload; }

// The outcome is dropped on purpose of use: this clears temporary copies, whose removal does not
// decide whether a transfer succeeded. The test keeps an empty path from reaching the tree
// deletion.
void RemoveQuietly(const fs::path& path) {
  if (!path.empty()) marvek::DeleteTree(path);
}

bool DeleteDeviceFile(const fs::path& path) { return marvek::CurrentFileOps().Unlink(path.string()) >= 0; }

// Empties `folder` of what a synchronisation ever saw: dot-files and the basic mode's internal
// work order, which the listing leaves out, stay, and so do the folders holding them (`kept`).
// Links are removed, never followed.
bool DeleteListedTree(const fs::path& folder, bool& kept) {
  int error = 0;
  // Hidden entries are asked for here although the analysis leaves them out. Otherwise a folder
  // holding only a dot-file would look empty, and removing it would fail instead of being skipped
  // as kept.
  const auto entries =
      marvek::ListFolder(folder, "*", marvek::kListFiles | marvek::kListFolders | marvek::kListHidden, &error);
  if (error != 0) return false;
  marvek::FileOps& ops = marvek::CurrentFileOps();
  for (const marvek::FolderEntry& entry : entries) {
    const fs::path path = folder / entry.name;
    // A link to a folder counts as a file from here on: the link itself is unlinked and the tree
    // it points to is not entered.
    const bool realFolder = entry.isFolder && !entry.isLink;
    if (entry.isHidden || (realFolder && IsBasicModeWorkOrderName(CString::FromUtf8(entry.name)))) {
      kept = true;
      continue;
    }
    if (!realFolder) {
      if (ops.Unlink(path.string()) < 0) return false;
      continue;
    }
    // Keeping spreads upwards: with ".x" in a/b, b reports it as kept, so b is not removed, and a
    // is then kept as well. Siblings without kept content are still removed.
    bool keptBelow = false;
    if (!DeleteListedTree(path, keptBelow)) return false;
    if (keptBelow)
      kept = true;
    else if (ops.RemoveFolder(marvek::FileOps::kWorkingFolder, path.string()) < 0)
      return false;
  }
  return true;
}

bool DeleteDeviceFolder(const CString& folder) {
  const fs::path path = Native(folder);
  // A folder that is already gone counts as deleted. A file standing under the folder's name is a
  // failure, and that file is left alone.
  if (!marvek::FolderExists(path)) return !marvek::FileExists(path);
  bool kept = false;
  if (!DeleteListedTree(path, kept)) return false;
  // True with `kept` set means everything the synchronisation listed is gone while the folder
  // itself stays.
  return kept || marvek::CurrentFileOps().RemoveFolder(marvek::FileOps::kWorkingFolder, path.string()) >= 0;
}

// `from` put in `to`'s place, the folder synced.
bool MoveIntoPlace(const fs::path& from, const fs::path& to) {
  marvek::FileOps& ops = marvek::CurrentFileOps();
  // Renaming within one file system swaps the name in a single step, so a reader finds either the
  // old file or the complete new one.
  if (ops.Rename(from.string(), to.string()) < 0) return false;
  // The rename is an entry in the parent folder, so that folder is synced to make it last through
  // a power loss. False from here on does not mean the old file is still there: the rename has
  // already happened.
  const int folder = ops.OpenFolder(marvek::FileOps::kWorkingFolder, to.parent_path().string(), true);
  if (folder < 0) return false;
  const bool synced = ops.Sync(folder) >= 0;
  ops.Close(folder);
  return synced;
}

// A new private folder beside `target` (a name that never existed), or empty.
fs::path MakeWorkFolder(const fs::path& target) {
  // Only a name clash leads to another round, eight at most; any other error ends the search at
  // once with an empty path.
  for (int attempt = 0; attempt < 8; ++attempt) {
    marvek::File file;
    if (!marvek::CreateTemporaryFile(target, file)) return {};
    const fs::path reserved = file.Path();
    file.Close();
    // The unique name comes from a temporary file, and the folder takes that name plus ".d". The
    // reserving file is deleted only after the attempt, so the name stays taken while the folder
    // is being made.
    const fs::path folder = reserved.string() + ".d";
    // Mode 0700 lets only the owner in, which matters because settings files are received here.
    const int made = marvek::CurrentFileOps().MakeFolder(folder.string(), 0700);
    DeleteDeviceFile(reserved);
    if (made >= 0) return folder;
    if (made != -EEXIST) return {};
  }
  return {};
}

// Removes what it holds when it goes.
struct Leftovers {
  // The destructor runs on every return path, so early failures need no clean-up of their own. A
  // path whose file has been handed on must be taken off the list first.
  std::vector<fs::path> paths;
  ~Leftovers() {
    for (const fs::path& path : paths) RemoveQuietly(path);
  }
};

// Entries hold 32-bit sizes. A file of 3000000000 bytes is listed as 2147483647, so two larger
// files of different length look equal in size.
std::int32_t ClampSize(std::int64_t size) { return size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(size); }

}  // namespace

ZtVLTSyncEngine::ZtVLTSyncEngine(const marvek::Module* module) : marvek::comms::CVLTHTTPClient(module) {
  const CString root = marvek::PublishedDataRootFolder();
  CString geo;
  // Trailing separators go first, since the last separator must be the one before the root's own
  // name. "/a/b/Data/" becomes "/a/b/Data", and the geodata folder is its sibling "/a/b/Corvane
  // GeoData/".
  CString trimmed = root;
  while (!trimmed.IsEmpty() && IsSeparator(trimmed[trimmed.GetLength() - 1])) trimmed = trimmed.Left(trimmed.GetLength() - 1);
  const int last = std::max(trimmed.ReverseFind(u'/'), trimmed.ReverseFind(u'\\'));
  // A root directly under "/" has its last separator at position 0 and, like a root without any
  // separator, takes the general geodata folder instead.
  geo = last >= 1 ? trimmed.Left(last + 1) + u"Corvane GeoData/" : GetGeoDataFolder();
  SetLocalRoots(root, geo);
}

ZtVLTSyncEngine::~ZtVLTSyncEngine() = default;

void ZtVLTSyncEngine::SetLocalRoots(const CString& dataRoot, const CString& geoDataFolder) {
  m_dataRoot = dataRoot;
  m_geoDataFolder = geoDataFolder;
  // The state file belongs to the data root, so setting another root also switches to that root's
  // recorded dates.
  m_stateFile = dataRoot.IsEmpty() ? fs::path() : marvek::comms::SyncStateFilePath(dataRoot);
}

ZtVLTSyncEngine::RemoteLayout ZtVLTSyncEngine::Layout(const ZtVLTSettings& settings) const {
  RemoteLayout layout;
  // "/team/" loses its trailing slash, then its first character, giving the workgroup "team" and
  // the base "/team". A lone "/" is left by the loop and gives an empty workgroup and base. The
  // first character is dropped whatever it is, so the setting must begin with a slash.
  CString workgroup = settings.workgroup;
  while (workgroup.GetLength() > 1 && workgroup.Right(1) == u"/") workgroup = workgroup.Left(workgroup.GetLength() - 1);
  layout.workgroup = workgroup.IsEmpty() ? CString() : workgroup.Mid(1);
  layout.workgroup.Trim();
  layout.base = layout.workgroup.IsEmpty() ? CString() : CString(u"/") + layout.workgroup;
  layout.device = settings.GetDeviceName();
  layout.dataName = LastFolderPart(m_dataRoot);
  return layout;
}

// ---- connection and the service's folders --------------------------------------------------------

bool ZtVLTSyncEngine::IsSyncCancelled(HANDLE event) {
  // A timeout of zero makes this a poll that does not block the worker. Without an event nothing
  // counts as cancelled, which lets callers pass null.
  return event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

void ZtVLTSyncEngine::PostSyncProgress(HWND window, int code, int position, int first, int second,
                                       const CString& text) {
  // Each call makes a new record and gives up its ownership with the post, so the worker must not
  // keep a pointer to it.
  auto record = std::make_unique<marvek::comms::SYNC_PROGRESS>();
  record->code = code;
  record->position = position;
  record->first = first;
  record->second = second;
  record->text = text;
  marvek::comms::PostSyncProgress(window, marvek::comms::kMsgSyncProgress, std::move(record));
}

bool ZtVLTSyncEngine::Connect(SYNC_RUN_CONTEXT& context, bool keepAlive) {
  const ZtVLTSettings& settings = *context.settings;
  // An empty user name or organisation fails before any request is made. `keepAlive` is true only
  // for Analyse, whose log-in has to last until Apply.
  if (settings.userName.IsEmpty() || settings.organization.IsEmpty() || !Login(settings, keepAlive)) {
    context.status = kStatusLoginFailed;
    return false;
  }
  if (IsSyncCancelled(context.event)) return false;
  if (!SelectFileSpace(kFileSpace, settings.organization)) {
    // Callers return straight away when this method fails, so the log-in made above has to be
    // ended here. A refused file space is reported with the same status as a refused log-in.
    Logoff();
    context.status = kStatusLoginFailed;
    return false;
  }
  return true;
}

bool ZtVLTSyncEngine::EnsureFolder(const CString& checkPath, const CString& makePath, HANDLE cancel) {
  // The two paths differ because most callers check with a trailing slash and create without one.
  // An existing folder is accepted even when the run has been cancelled; only the creation is held
  // back.
  if (RemoteFolderExists(checkPath)) return true;
  if (IsSyncCancelled(cancel)) return false;
  return MakeFolder(makePath);
}

bool ZtVLTSyncEngine::EnsureRemoteFolders(SYNC_RUN_CONTEXT& context) {
  const RemoteLayout layout = Layout(*context.settings);
  const HANDLE cancel = context.event;
  // Parents come before children, as each folder is made inside the one before: for workgroup
  // "team", device "D" and data folder "Data" that is "/team", "/team/D", "/team/D/Data". Without
  // a workgroup the base is empty and the device folder is "/D".
  if (!layout.workgroup.IsEmpty() && !EnsureFolder(layout.base + u"/", layout.base, cancel)) return false;
  const CString deviceFolder = layout.base + u"/" + layout.device;
  if (IsSyncCancelled(cancel) || !EnsureFolder(deviceFolder + u"/", deviceFolder, cancel)) return false;
  const CString dataFolder = deviceFolder + u"/" + layout.dataName;
  if (IsSyncCancelled(cancel) || !EnsureFolder(dataFolder + u"/", dataFolder, cancel)) return false;
  const CString geoFolder = layout.DeviceRoot() + kGeoDataRemoteName;
  return !IsSyncCancelled(cancel) && EnsureFolder(geoFolder, geoFolder, cancel);
}

bool ZtVLTSyncEngine::EnsureRemoteConfig(SYNC_RUN_CONTEXT& context, const CString& deviceRoot) {
  const CString remote = deviceRoot + kConfigName;
  // The file named by `context.path` is sent only when the service has none; an existing one is
  // not replaced here.
  if (RemoteFileExists(remote)) return true;
  if (IsSyncCancelled(context.event)) return false;
  return PutFile(context.path, remote, true, nullptr, nullptr);
}

bool ZtVLTSyncEngine::EnsureProjectFolder(const CString& scope) {
  CString project = scope;
  project.Replace(u'\\', u'/');
  // Only the site's name is used: "Site\Designs\D1" is cut to "Site". An empty scope leaves the
  // data root itself to be checked.
  const int cut = project.Find(u'/');
  if (cut >= 0) project = project.Left(cut);
  const CString folder = m_dataRemoteRoot + project;
  return RemoteFolderExists(folder) || MakeFolder(folder);
}

bool ZtVLTSyncEngine::EnsureScopeFolders(const CString& scope) {
  CString text = scope;
  text.Replace(u'\\', u'/');
  const int first = text.Find(u'/');
  // A scope without a separator names a whole site, or everything, and has no folders of its own
  // below the site.
  if (first < 0) return true;
  const CString project = text.Left(first);
  const CString rest = text.Mid(first + 1);
  // Whatever does not begin with "Designs" is taken for a work order. "Site\Designs\D1" leads to
  // "Site/Designs" and then "Site/Designs/D1", the kind's folder first because the item lies in
  // it.
  const CString kind = rest.Left(7).CompareNoCase(u"Designs") == 0 ? u"Designs" : u"Work Orders";
  const CString kindFolder = m_dataRemoteRoot + project + u"/" + kind;
  if (!EnsureFolder(kindFolder + u"/", kindFolder, nullptr)) return false;
  const int second = rest.Find(u'/');
  const CString item = second >= 0 ? rest.Mid(second + 1) : CString();
  const CString itemFolder = kindFolder + u"/" + item;
  return EnsureFolder(itemFolder + u"/", itemFolder, nullptr);
}

// ---- mapping between the device and the service -------------------------------------------------

CString ZtVLTSyncEngine::LocalToRemoteFolder(const CString& path) const {
  CString folder;
  // With the data root "/a/Data/" standing for "/D/Data/" on the service, "/a/Data/Site/" becomes
  // "/D/Data/Site/". A path under neither root passes through with only its separators changed,
  // unlike the opposite direction, which refuses it.
  if (!m_geoDataFolder.IsEmpty() && StartsWithNoCase(path, m_geoDataFolder))
    folder = m_geoRemoteRoot + path.Mid(m_geoDataFolder.GetLength());
  else if (!m_dataRoot.IsEmpty() && StartsWithNoCase(path, m_dataRoot))
    folder = m_dataRemoteRoot + path.Mid(m_dataRoot.GetLength());
  else
    folder = path;
  folder.Replace(u'\\', u'/');
  return folder;
}

CString ZtVLTSyncEngine::GetSyncFileRemotePath(const SyncFile& entry) const {
  // The name is appended directly, so an entry's folder must end in a separator; ListLocalFolder
  // and AppendRemoteEntries both build it that way.
  return LocalToRemoteFolder(entry.GetLocalFolder()) + entry.GetName();
}

CString ZtVLTSyncEngine::RemoteToLocalFolder(const CString& folder) const {
  CString root, rest;
  if (!m_geoRemoteRoot.IsEmpty() && StartsWithNoCase(folder, m_geoRemoteRoot)) {
    root = m_geoDataFolder;
    rest = folder.Mid(m_geoRemoteRoot.GetLength());
  } else if (!m_dataRemoteRoot.IsEmpty() && StartsWithNoCase(folder, m_dataRemoteRoot)) {
    root = m_dataRoot;
    rest = folder.Mid(m_dataRemoteRoot.GetLength());
  } else {
    // Empty tells AppendRemoteEntries that the service named something outside both roots, and the
    // listing fails.
    return CString();
  }
  return root + rest;  // device paths keep "/"
}

// ---- the list operations -------------------------------------------------------------------------

bool ZtVLTSyncEngine::ListFolderNames(const CString& folder, std::vector<CString>& names, bool recursive,
                                      bool foldersOnly) {
  std::vector<VLT_DIRENTRY> entries;
  if (!ListFolderEntries(folder, entries, recursive)) return false;
  for (const VLT_DIRENTRY& entry : entries) {
    if (foldersOnly && entry.isFolder == 0) continue;
    const CString name = marvek::comms::EntryName(entry);
    // Names are added to what the caller's list already holds, and names that are not valid file
    // names are left out without an error.
    if (IsValidFileName(name)) names.push_back(name);
  }
  return true;
}

bool ZtVLTSyncEngine::ListNames(SYNC_RUN_CONTEXT& context, const CString& folderBelowData) {
  const RemoteLayout layout = Layout(*context.settings);
  if (layout.dataName.IsEmpty()) return false;
  m_dataRemoteRoot = layout.DataRemoteRoot();
  PostSyncProgress(context.progressWindow, kProgressLoggingIn, 0, 0, 0, CString());
  if (!Connect(context, false)) return false;
  PostSyncProgress(context.progressWindow, kProgressReadingService, 0, 0, 0, CString());
  const CString folder = m_dataRemoteRoot + folderBelowData;
  // A folder missing on the service is an empty listing and not a failure: a site may have no
  // designs yet.
  if (!RemoteFolderExists(folder)) {
    Logoff();
    return true;
  }
  if (IsSyncCancelled(context.event)) {
    Logoff();
    return false;
  }
  std::vector<CString> ignored;
  if (!ListFolderNames(folder, context.names ? *context.names : ignored, false, true)) {
    Logoff();
    return false;
  }
  Logoff();
  // A cancellation during the listing still gives false, although the names may have been filled
  // in already.
  return !IsSyncCancelled(context.event);
}

bool ZtVLTSyncEngine::ListProjects(SYNC_RUN_CONTEXT& context) { return ListNames(context, CString()); }

bool ZtVLTSyncEngine::ListWorkOrders(SYNC_RUN_CONTEXT& context) {
  return ListNames(context, (context.scope ? *context.scope : CString()) + u"/Work Orders/");
}

bool ZtVLTSyncEngine::ListDesigns(SYNC_RUN_CONTEXT& context) {
  return ListNames(context, (context.scope ? *context.scope : CString()) + u"/Designs/");
}

// ---- the analysis -------------------------------------------------------------------------------

bool ZtVLTSyncEngine::IsSettingsFile(const CString& folder, const CString& name) const {
  // "Site.ini" counts in every folder, "AllSites.ini" only directly in the data root. The folder
  // is compared as text, so it must carry the same trailing separator as the root.
  if (name.CompareNoCase(u"Site.ini") == 0) return true;
  return name.CompareNoCase(u"AllSites.ini") == 0 && folder.CompareNoCase(m_dataRoot) == 0;
}

// Adds the files of a folder, then each subfolder followed by its contents. PerformActions depends
// on this order: read forwards, parents are created first; read backwards, contents are deleted
// first.
bool ZtVLTSyncEngine::ListLocalFolder(const CString& folder, SyncFileList& entries, HWND window) {
  int error = 0;
  const auto listed = marvek::ListFolder(Native(folder), "*", marvek::kListFiles | marvek::kListFolders, &error);
  // A folder that is not there holds nothing; one that cannot be read must not look empty, or
  // everything recorded in it would be taken for deleted on the device.
  if (error == ENOENT) return true;
  if (error != 0) return false;
  for (const marvek::FolderEntry& file : listed) {
    if (file.isFolder || file.isHidden) continue;
    const CString name = CString::FromUtf8(file.name);
    // The size must be the one the service holds after an upload. With the full size, a settings
    // file unchanged on both sides would differ from its remote copy, and DecideSyncAction would
    // report a conflict in every run. When the copy cannot be made, the full size stays.
    std::int64_t size = file.size;
    if (IsSettingsFile(folder, name)) {
      // What an upload sends: the copy without the secret values.
      const fs::path work = m_stateFile.parent_path();
      fs::path copy;
      std::error_code ec;
      if (marvek::CreateFolders(work) && CopySettingsWithoutSecrets(Native(folder) / file.name, work, copy)) {
        size = static_cast<std::int64_t>(fs::file_size(copy, ec));
        RemoveQuietly(copy);
      }
    }
    entries.Add(new SyncFile(true, false, name, folder, kSyncInvalid, ClampSize(size), DateOfFileTime(file.modifiedNs)));
  }
  for (const marvek::FolderEntry& sub : listed) {
    // Linked folders are not entered, so a link pointing back up the tree cannot make the
    // recursion endless.
    if (!sub.isFolder || sub.isHidden || sub.isLink) continue;
    const CString name = CString::FromUtf8(sub.name);
    if (IsBasicModeWorkOrderName(name)) continue;
    entries.Add(new SyncFile(true, true, name, folder, kSyncInvalid, 0, SyncDate()));
    PostSyncProgress(window, kProgressListingFolder, 0, 0, 0, name);
    if (!ListLocalFolder(folder + name + u"/", entries, window)) return false;
  }
  return true;
}

bool ZtVLTSyncEngine::AppendRemoteEntries(const CString& folder, const VLT_DIRENTRY* records, int count,
                                          SyncFileList& entries) const {
  constexpr std::size_t kNameRoom = std::size(VLT_DIRENTRY{}.entryName) - 1;
  for (int i = 0; i < count; ++i) {
    // One unusable record fails the whole listing. If it were skipped, a file that is still on the
    // service would look deleted there, and CompareLists would mark an unchanged device copy for
    // deletion.
    const VLT_DIRENTRY& record = records[i];
    // A name that fills its room may have been cut.
    if (std::char_traits<char16_t>::length(record.entryName) >= kNameRoom) return false;
    const CString relative = marvek::comms::EntryName(record);
    if (relative.Find(u'\\') >= 0) return false;
    CString serviceFolder = folder, name;
    int start = 0;
    // A recursive listing gives paths below `folder`, so the leading parts move into the folder
    // and the last one is the name: "S/Designs/a" below "/D/Data/" gives "/D/Data/S/Designs/" and
    // "a". Empty parts are dropped; "." and ".." are refused because they would lead to a
    // different folder than the text suggests.
    while (true) {
      const int slash = relative.Find(u'/', start);
      const CString part = relative.Mid(start, slash < 0 ? relative.GetLength() - start : slash - start);
      if (part == u"." || part == u"..") return false;
      if (slash < 0) {
        name = part;
        break;
      }
      if (!part.IsEmpty()) serviceFolder += part + u"/";
      start = slash + 1;
    }
    if (name.IsEmpty()) return false;
    const CString local = RemoteToLocalFolder(serviceFolder);
    if (local.IsEmpty()) return false;
    const int timeLength = static_cast<int>(std::char_traits<char16_t>::length(record.modifyTime));
    auto* entry = new SyncFile(false, record.isFolder == 1, name, local, kSyncInvalid, record.fileSize,
                               DateOfServiceTime(record.modifyTime, timeLength));
    entries.Add(entry);
  }
  return true;
}

bool ZtVLTSyncEngine::ListRemoteFolder(const CString& folder, bool alsoGeodata) {
  std::vector<CString> passes{folder};
  // The geodata root must already have its trailing slash, because the relative names are appended
  // to it directly.
  if (alsoGeodata) passes.push_back(m_geoRemoteRoot);
  for (const CString& pass : passes) {
    std::vector<VLT_DIRENTRY> records;
    if (!ListFolderEntries(pass, records, true)) return false;
    if (!AppendRemoteEntries(pass, records.data(), static_cast<int>(records.size()), m_remoteEntries)) return false;
  }
  return true;
}

FILESYNC_ACTION ZtVLTSyncEngine::DecideSyncAction(const SyncFile& a, const SyncFile& b) {
  // `a` is the device's entry and `b` the service's. A folder present on both sides needs nothing.
  if (a.isFolder) return kSyncNone;
  const bool deviceChanged = a.date.IsLaterThan(a.localSyncDate);
  const bool serviceChanged = b.date.IsLaterThan(b.vltSyncDate);
  // Each side is measured against its own recorded date. After a synchronisation at 10:00, a
  // device file of 11:00 and a service file of 09:00 give an upload, the reverse a download, and
  // 11:00 on both sides a conflict. This test must come first, or the device's change would win
  // silently.
  if (a.localSyncDate.IsValid() && a.date.IsValid() && b.date.IsValid() && b.vltSyncDate.IsValid() && deviceChanged &&
      serviceChanged)
    return kSyncConflict;
  // A missing date on the device's side also ends here, so a file found on both sides without a
  // record is uploaded and not downloaded.
  if (!a.date.IsValid() || !a.localSyncDate.IsValid() || deviceChanged) return kSyncUpload;
  if (!b.date.IsValid() || !b.vltSyncDate.IsValid() || serviceChanged) return kSyncDownload;
  // Neither side looks newer, so only the sizes can still reveal a difference; it cannot be told
  // which side is right, hence the conflict.
  return a.size == b.size ? kSyncNone : kSyncConflict;
}

namespace {

// Unchanged since the last synchronisation on its side.
bool Unchanged(const SyncFile& entry, const SyncDate& syncDate) {
  // A missing or invalid date counts as changed. CompareLists deletes files only when this is
  // true, so doubt leads to a transfer and not to a loss.
  return entry.date.IsValid() && syncDate.IsValid() && !entry.date.IsLaterThan(syncDate);
}

// Each file to be transferred keeps the folders holding it: an ancestor folder marked for
// deletion takes the file's action, so that it is created rather than deleted.
void KeepAncestorsOfTransfers(marvek::comms::SyncFileList& results) {
  std::unordered_map<std::u16string, std::vector<SyncFile*>> folders;
  for (std::intptr_t i = 0; i < results.GetSize(); ++i)
    if (results[i]->isFolder) folders[results[i]->Identity()].push_back(results[i]);
  for (std::intptr_t i = 0; i < results.GetSize(); ++i) {
    const SyncFile& file = *results[i];
    if (file.isFolder || !IsTransfer(file.action)) continue;
    // For a file in "/a/data/s/" the walk looks up "/a/data/s", "/a/data" and "/a" in turn, in
    // lower case and without the trailing separator, then ends when nothing is left.
    std::u16string folder = CString(file.GetLocalFolder()).MakeLower().str();
    while (!folder.empty()) {
      while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
      if (folder.empty()) break;
      if (const auto it = folders.find(folder); it != folders.end())
        for (SyncFile* ancestor : it->second)
          if (IsDeletion(ancestor->action)) ancestor->action = file.action;
      const std::size_t cut = folder.find_last_of(u"/\\");
      folder.resize(cut == std::u16string::npos ? 0 : cut + 1);
    }
  }
}

}  // namespace

void ZtVLTSyncEngine::CompareLists(SyncFileList& remoteEntries, SyncFileList& localEntries, SyncFileList& results) {
  std::unordered_map<std::u16string, SyncFile*> remoteByIdentity;
  remoteByIdentity.reserve(static_cast<std::size_t>(remoteEntries.GetSize()));
  for (std::intptr_t i = 0; i < remoteEntries.GetSize(); ++i)
    remoteByIdentity.emplace(remoteEntries[i]->Identity(), remoteEntries[i]);
  for (std::intptr_t i = 0; i < localEntries.GetSize(); ++i) {
    SyncFile* local = localEntries[i];
    const auto it = remoteByIdentity.find(local->Identity());
    // A matched pair enters the results once, through its device entry; `peer` links the two and
    // later marks the remote one as dealt with.
    if (it != remoteByIdentity.end()) {
      local->action = DecideSyncAction(*local, *it->second);
      it->second->peer = local;
      local->peer = it->second;
    } else if (local->localSyncDate == SyncDate()) {
      local->action = kSyncUpload;
      local->peer = nullptr;
    } else {
      // A recorded entry missing on the service was deleted there. Synchronised at 10:00 and last
      // written at 09:00, the device's file follows it; written at 11:00, it is uploaded again so
      // that the newer work survives.
      local->action = local->isFolder || Unchanged(*local, local->localSyncDate) ? kSyncDeleteDeviceFile : kSyncUpload;
    }
    // The results receive the same objects as the source lists, not copies, so an action or date
    // set through one list shows in the other.
    results.Add(local);
  }
  for (std::intptr_t i = 0; i < remoteEntries.GetSize(); ++i) {
    SyncFile* remote = remoteEntries[i];
    // Relies on the loop above having set the peers; what is left exists only on the service and
    // is judged by the mirrored rules.
    if (remote->peer != nullptr) continue;
    if (remote->localSyncDate == SyncDate())
      remote->action = kSyncDownload;
    else
      remote->action = remote->isFolder || Unchanged(*remote, remote->vltSyncDate) ? kSyncDeleteVltFile : kSyncDownload;
    results.Add(remote);
  }
  // Needs the complete results, since a file from one side can lie in a folder entry from the
  // other.
  KeepAncestorsOfTransfers(results);
}

bool ZtVLTSyncEngine::Analyse(SYNC_RUN_CONTEXT& context) {
  const RemoteLayout layout = Layout(*context.settings);
  if (layout.dataName.IsEmpty()) return false;
  const HWND window = context.progressWindow;
  m_geoRemoteRoot = layout.DeviceRoot() + kGeoDataRemoteName;
  m_dataRemoteRoot = layout.DataRemoteRoot();
  PostSyncProgress(window, kProgressLoggingIn, 0, 0, 0, CString());
  if (!Connect(context, true)) return false;
  PostSyncProgress(window, kProgressPreparing, 0, 0, 0, CString());
  // After the log-in every failure logs off: the run ends there.
  const auto fail = [this] {
    Logoff();
    return false;
  };
  if (!EnsureRemoteFolders(context)) return fail();
  // Assigned without its slash at the start of each run and completed here, before the listings
  // and the path mapping, which both need it.
  m_geoRemoteRoot += u"/";
  if (!EnsureRemoteConfig(context, layout.DeviceRoot())) return fail();

  // Everything from an earlier analysis goes, so a second run on the same object does not add to
  // old entries.
  m_localEntries.RemoveAll();
  m_remoteEntries.RemoveAll();
  m_results.RemoveAll();
  m_records.RemoveAll();
  // Without a state file there are no recorded dates, and entries found on one side only are taken
  // for new.
  if (!m_stateFile.empty()) marvek::comms::ReadSyncStateFile(m_stateFile, m_records);

  CString scope = context.scope ? *context.scope : CString();
  scope.Replace(u'\\', u'/');
  // "Site/Designs/D1" is narrow and leaves the geodata out; "Site" or an empty scope includes it.
  // Both sides must follow this alike, or the geodata of one side would appear to be missing on
  // the other.
  const bool narrow = scope.Find(u'/') >= 0;
  const CString deviceFolder = scope.IsEmpty() ? m_dataRoot : m_dataRoot + scope + u"/";
  const CString serviceFolder = scope.IsEmpty() ? m_dataRemoteRoot : m_dataRemoteRoot + scope + u"/";
  if (!ListLocalFolder(deviceFolder, m_localEntries, window)) return fail();
  if (!narrow && !ListLocalFolder(m_geoDataFolder, m_localEntries, window)) return fail();
  PostSyncProgress(window, kProgressReadingService, 0, 0, 0, CString());
  if (!ListRemoteFolder(serviceFolder, !narrow)) return fail();
  PostSyncProgress(window, kProgressMerging, 0, 0, 0, CString());
  // The recorded dates must be in both lists before they are compared; without them every
  // unmatched entry would count as new and no deletion would be recognised.
  marvek::comms::MergeRecordedSyncDates(m_remoteEntries, m_records);
  marvek::comms::MergeRecordedSyncDates(m_localEntries, m_records);
  PostSyncProgress(window, kProgressComparing, 0, 0, 0, CString());
  CompareLists(m_remoteEntries, m_localEntries, m_results);
  context.status = kStatusAnalysed;
  return true;
}

// ---- applying the actions -----------------------------------------------------------------------

void ZtVLTSyncEngine::CountPendingActions(const SyncFileList& results, int& folderActions, int& fileActions) {
  folderActions = fileActions = 0;
  for (std::intptr_t i = 0; i < results.GetSize(); ++i) {
    const SyncFile& entry = *results[i];
    if (entry.isFolder)
      folderActions += IsTransfer(entry.action) ? 1 : 0;
    else
      fileActions += IsTransfer(entry.action) || IsDeletion(entry.action) ? 1 : 0;
  }
}

bool ZtVLTSyncEngine::Apply(SYNC_RUN_CONTEXT& context) {
  int folderActions = 0, fileActions = 0;
  CountPendingActions(m_results, folderActions, fileActions);
  if (fileActions == 0) return true;
  PostSyncProgress(context.progressWindow, kProgressApplying, 0, 0, 0, CString());
  if (Layout(*context.settings).dataName.IsEmpty()) return false;
  const CString scope = context.scope ? *context.scope : CString();
  // The site's folder comes first because the scope's folders are created below it.
  EnsureProjectFolder(scope);
  EnsureScopeFolders(scope);
  const bool performed = PerformActions(m_results, context.progressWindow, context.event, folderActions, fileActions);
  Logoff();
  // What was achieved is recorded also after a failure part way.
  if (m_stateFile.empty() || !marvek::comms::WriteSyncStateFile(m_stateFile, m_records, m_results)) return false;
  if (!performed) return false;
  context.status = kStatusApplied;
  return true;
}

bool ZtVLTSyncEngine::UploadFile(SyncFile& entry) {
  fs::path source = Native(entry.GetFullPath());
  Leftovers leftovers;
  if (IsSettingsFile(entry.GetLocalFolder(), entry.GetName())) {
    // Secrets never leave the device.
    const fs::path work = m_stateFile.parent_path();
    fs::path copy;
    // When the cleaned copy cannot be made the upload fails; the original is not sent in its
    // place.
    if (work.empty() || !marvek::CreateFolders(work) || !CopySettingsWithoutSecrets(source, work, copy)) return false;
    leftovers.paths.push_back(copy);
    source = copy;
  }
  const CString time = UploadDateText(entry.date);
  // The same time goes into both time arguments of the transfer, and an entry without a date
  // passes null for both.
  const CString* times = time.IsEmpty() ? nullptr : &time;
  return PutFile(Text(source), GetSyncFileRemotePath(entry), true, times, times);
}

bool ZtVLTSyncEngine::DownloadFile(SyncFile& entry) {
  // The file is received under a temporary name, checked, dated and only then moved over the
  // target, so a failed transfer leaves the device's file as it was.
  const fs::path target = Native(entry.GetFullPath());
  const fs::path folder = target.parent_path();
  if (!marvek::FolderExists(folder) && !marvek::CreateFolders(folder)) return false;
  const bool settingsFile = IsSettingsFile(entry.GetLocalFolder(), entry.GetName());
  Leftovers leftovers;
  fs::path received;
  if (settingsFile) {
    // Received under its own name, which tells which values are secret.
    const fs::path work = MakeWorkFolder(target);
    if (work.empty()) return false;
    leftovers.paths.push_back(work);
    received = work / target.filename();
  } else {
    marvek::File reserved;
    if (!marvek::CreateTemporaryFile(target, reserved)) return false;
    received = reserved.Path();
    // Only the name is needed: the transfer opens the file again by its path.
    reserved.Close();
    leftovers.paths.push_back(received);
  }
  if (!GetFile(Text(received), GetSyncFileRemotePath(entry))) return false;
  // An answer that is not the listed file (an error page) never replaces the device's file.
  std::error_code ec;
  const auto size = fs::file_size(received, ec);
  // `entry.size` must be the service's size at this point; PerformActions copies it from the peer
  // when the entry is the device's.
  if (ec || size != static_cast<std::uintmax_t>(entry.size)) return false;
  fs::path placed = received;
  if (settingsFile) {
    // The device's own secrets stay where the received file has none.
    if (!CopySettingsKeepingSecrets(received, target, folder, placed)) return false;
    leftovers.paths.push_back(placed);
  }
  std::int64_t modifiedNs = 0;
  // Dated before the move, so the target does not appear with the time of the transfer. With the
  // service's date of 09:00 and a synchronisation recorded at 10:00, the next analysis finds the
  // file unchanged. A date that cannot be converted is passed over.
  if (FileTimeOfDate(entry.date, modifiedNs)) marvek::SetLastWriteTime(placed, modifiedNs);
  if (!MoveIntoPlace(placed, target)) return false;
  // The moved file no longer belongs to the clean-up. A settings file's work folder stays on the
  // list and is removed with the received original.
  leftovers.paths.erase(std::remove(leftovers.paths.begin(), leftovers.paths.end(), placed), leftovers.paths.end());
  return true;
}

bool ZtVLTSyncEngine::PerformActions(SyncFileList& results, HWND window, HANDLE cancelEvent, int folderActions,
                                     int fileActions) {
  // Pass 1: folders to create.
  marvek::comms::PostSyncRange(window, folderActions);
  int ordinal = 0;
  for (std::intptr_t i = 0; i < results.GetSize(); ++i) {
    SyncFile& entry = *results[i];
    if (!entry.isFolder) continue;
    if (IsTransfer(entry.action)) {
      ++ordinal;
      PostSyncProgress(window, kProgressFolder, ordinal, ordinal, folderActions, entry.GetName());
      // An upload creates the folder on the service, a download on the device. This pass runs
      // before the files because they need their folders.
      const bool made = entry.action == kSyncUpload ? MakeFolder(GetSyncFileRemotePath(entry))
                                                    : marvek::CreateFolders(Native(entry.GetFullPath()));
      if (!made) return false;
      entry.done = true;
      // Both recorded dates move to now, so the next analysis sees no change on either side.
      entry.localSyncDate = entry.vltSyncDate = Now();
    }
    if (IsSyncCancelled(cancelEvent)) return false;
  }

  // Pass 2: files.
  marvek::comms::PostSyncRange(window, fileActions);
  ordinal = 0;
  for (std::intptr_t i = 0; i < results.GetSize(); ++i) {
    SyncFile& entry = *results[i];
    if (entry.isFolder) continue;
    const FILESYNC_ACTION action = entry.action;
    // Conflicts still undecided at this point are left untouched on both sides and do not advance
    // the progress count.
    if (action == kSyncInvalid || action == kSyncConflict || action == kSyncError || action == kSyncNone) {
      if (IsSyncCancelled(cancelEvent)) return false;
      continue;
    }
    ++ordinal;
    bool ok = false;
    switch (action) {
      case kSyncDownload:
        // A matched pair is represented by its device entry, whose size is that of the old device
        // file. DownloadFile checks against the service's size, so it is taken over first.
        if (entry.isLocal && entry.peer) entry.size = entry.peer->size;
        PostSyncProgress(window, kProgressDownload, ordinal, ordinal, fileActions, entry.GetName());
        ok = DownloadFile(entry);
        if (ok) entry.localSyncDate = entry.vltSyncDate = Now();
        break;
      case kSyncUpload:
        if (!entry.isLocal && entry.peer) entry.size = entry.peer->size;
        PostSyncProgress(window, kProgressUpload, ordinal, ordinal, fileActions, entry.GetName());
        ok = UploadFile(entry);
        if (ok) entry.localSyncDate = entry.vltSyncDate = Now();
        break;
      case kSyncDeleteBoth:
        PostSyncProgress(window, kProgressDelete, ordinal, ordinal, fileActions, entry.GetName());
        // The device's file goes first; if that fails, the service's copy is not touched.
        ok = DeleteDeviceFile(Native(entry.GetFullPath())) && DeletePath(GetSyncFileRemotePath(entry));
        if (ok) entry.localSyncDate = entry.vltSyncDate = Now();
        break;
      case kSyncDeleteVltFile:
        PostSyncProgress(window, kProgressDelete, ordinal, ordinal, fileActions, entry.GetName());
        ok = DeletePath(GetSyncFileRemotePath(entry));
        if (ok) entry.localSyncDate = entry.vltSyncDate = Now();
        break;
      case kSyncDeleteDeviceFile:
        PostSyncProgress(window, kProgressDelete, ordinal, ordinal, fileActions, entry.GetName());
        Sleep(kDeviceDeletionPauseMs);
        ok = DeleteDeviceFile(Native(entry.GetFullPath()));
        if (ok) entry.localSyncDate = Now();
        break;
      default:
        return false;
    }
    // The first failure ends the run. Entries finished before it keep their `done` mark and new
    // dates, which Apply then writes to the state file.
    if (!ok) return false;
    entry.done = true;
    if (IsSyncCancelled(cancelEvent)) return false;
  }

  // Pass 3: folders to delete, contents before the folder holding them.
  for (std::intptr_t i = results.GetSize() - 1; i >= 0; --i) {
    SyncFile& entry = *results[i];
    if (!entry.isFolder) continue;
    bool ok = true;
    switch (entry.action) {
      case kSyncDeleteBoth:
        ok = DeleteDeviceFolder(entry.GetFullPath()) && DeletePath(GetSyncFileRemotePath(entry));
        break;
      case kSyncDeleteVltFile:
        ok = DeletePath(GetSyncFileRemotePath(entry) + u"/");
        break;
      case kSyncDeleteDeviceFile:
        ok = DeleteDeviceFolder(entry.GetFullPath());
        break;
      default:
        if (IsSyncCancelled(cancelEvent)) return false;
        // Continues the loop, not the switch, so a folder without a deletion is not marked as done
        // here.
        continue;
    }
    if (!ok) return false;
    entry.done = true;
    if (IsSyncCancelled(cancelEvent)) return false;
  }
  return true;
}
