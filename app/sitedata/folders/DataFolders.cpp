/*
 * Turns site, design and work-order names into paths below the data root and answers listings,
 * tests and one deletion from them. The path builders append fixed folder names to the root and
 * pass the result through FolderOnDisk, which swaps in the spelling found on disk. Listings and
 * tests then work on those paths, so a name typed in another case reaches the same folder. Nothing
 * is cached: the root is asked for and the disk is read again on each call.
 */
#include "app/sitedata/folders/DataFolders.h"

#include <filesystem>
#include <vector>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/BasicModeWorkOrder.h"
#include "app/sitedata/document/DocumentServices.h"
#include "platform/core/Collections.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMsgWorkOrderDeleted = 5488;
constexpr int kMsgWorkOrderNotDeleted = 5489;

CString DataRoot() { return marvek::DocumentServicesInUse().GetDataRootFolder(); }

// An empty folder stays empty, since adding the separator would turn it into "/", the root of the
// file system.
CString WithSeparator(const CString& folder) {
  if (folder.IsEmpty() || marvek::IsPathSeparator(folder[folder.GetLength() - 1])) return folder;
  return folder + u"/";
}

// A name that stays inside its folder: not empty, no separator, not "." or "..".
bool IsPlainFolderName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    if (marvek::IsPathSeparator(name[i])) return false;
  }
  return true;
}

// The error code is taken but not read; the answer depends on whether the listing has an entry.
bool FolderHasFile(const CString& folder, const char* pattern) {
  int error = 0;
  return !marvek::ListFolder(marvek::NativePath(FolderOnDisk(folder)), pattern, marvek::kListFiles, &error).empty();
}

}  // namespace

// Walks up from the full path until a part resolves, then puts the missing parts back. With only
// /data on disk, "/data/Tunnel/Work Orders/A/" sets aside A, Work Orders and Tunnel, resolves
// /data and returns the path as given.
CString FolderOnDisk(const CString& folder) {
  // Trailing separators have to go first: a path that ends in one has an empty filename, and the
  // loop below would give up on it. A lone "/" is kept.
  CString bare = folder;
  while (bare.GetLength() > 1 && marvek::IsPathSeparator(bare[bare.GetLength() - 1])) bare.Truncate(bare.GetLength() - 1);
  if (bare.IsEmpty()) return folder;
  fs::path path = marvek::NativePath(bare);
  // The longest leading part that exists, spelled as on disk, then the rest as given.
  std::vector<fs::path> rest;
  while (true) {
    if (const auto resolved = marvek::ResolveNoCase(path)) {
      fs::path out = *resolved;
      // The parts were collected from the end of the path, so they are joined in reverse.
      for (auto it = rest.rbegin(); it != rest.rend(); ++it) out /= *it;
      return WithSeparator(marvek::PathToCString(out));
    }
    // Nothing is left to strip, so the folder goes back in its given spelling.
    if (!path.has_relative_path() || path.filename().empty()) return WithSeparator(folder);
    rest.push_back(path.filename());
    path = path.parent_path();
  }
}

// An empty site yields the data root itself, which exists; callers that test or list therefore
// turn an empty name away first.
CString GetSiteFolder(const CString& site) { return FolderOnDisk(DataRoot() + site + u"/"); }
CString GetDesignsFolder(const CString& site) { return FolderOnDisk(GetSiteFolder(site) + u"Designs/"); }
CString GetDesignFolder(const CString& site, const CString& design) {
  return FolderOnDisk(GetDesignsFolder(site) + design + u"/");
}
CString GetWorkOrdersFolder(const CString& site) { return FolderOnDisk(GetSiteFolder(site) + u"Work Orders/"); }
CString GetWorkOrderFolder(const CString& site, const CString& workOrder) {
  return FolderOnDisk(DataRoot() + site + u"/Work Orders/" + workOrder + u"/");
}

void FindFiles(const CString& folder, CStringArray& files, const CString& pattern, bool recurse, bool append) {
  if (!append) files.RemoveAll();
  const CString onDisk = FolderOnDisk(folder);
  for (const auto& entry : marvek::ListFolder(marvek::NativePath(onDisk), pattern.ToUtf8(), marvek::kListFiles))
    files.Add(onDisk + CString(entry.name));
  if (!recurse) return;
  CStringArray subfolders;
  ListSubFolders(onDisk, CString(), subfolders);
  // Append is true here whatever the caller passed, or each sub-folder would wipe the files found
  // before it. The pattern filters files, not the folders walked.
  for (INT_PTR i = 0; i < subfolders.GetSize(); ++i) FindFiles(onDisk + subfolders[i] + u"/", files, pattern, true, true);
}

void ListSubFolders(const CString& folder, const CString& prefix, CStringArray& names) {
  ListSubfolders(FolderOnDisk(folder), prefix, names);
  // The prefix is cut by length, not by text, because it matched without regard to case: "JOB"
  // takes "job10" to "10".
  for (INT_PTR i = 0; i < names.GetSize(); ++i) names[i] = names[i].Mid(prefix.GetLength());
}

void ListSites(CStringArray& sites) {
  const CString root = DataRoot();
  if (root.IsEmpty()) {
    sites.RemoveAll();
    return;
  }
  ListSubFolders(root, CString(), sites);
}

void ListWorkOrders(const CString& site, CStringArray& workOrders) {
  workOrders.RemoveAll();
  if (site.IsEmpty()) return;
  CStringArray all;
  ListSubFolders(GetWorkOrdersFolder(site), CString(), all);
  for (INT_PTR i = 0; i < all.GetSize(); ++i) {
    if (!IsBasicModeWorkOrderName(all[i])) workOrders.Add(all[i]);
  }
}

void ListDesigns(const CString& site, CStringArray& designs) {
  designs.RemoveAll();
  if (site.IsEmpty()) return;
  ListSubFolders(GetDesignsFolder(site), CString(), designs);
}

bool SiteExists(const CString& site) { return !site.IsEmpty() && FolderExists(GetSiteFolder(site)); }

bool WorkOrderExists(const CString& site, const CString& workOrder) {
  return !site.IsEmpty() && !workOrder.IsEmpty() && FolderExists(GetWorkOrderFolder(site, workOrder));
}

CString FindSiteJobFile(const CString& site) {
  if (site.IsEmpty()) return CString();
  CStringArray files;
  FindFiles(GetSiteFolder(site), files, u"*.dc", false, false);
  return files.GetSize() > 0 ? files[0] : CString();
}

bool HasSiteJobFile(const CString& site) { return !FindSiteJobFile(site).IsEmpty(); }
bool SiteHasCalibrationFile(const CString& site) { return HasSiteJobFile(site); }

bool SiteHasRoadFile(const CString& site, const CString& design) {
  return !site.IsEmpty() && FolderHasFile(GetDesignFolder(site, design), "*.pro");
}

bool DesignHasSurfaceFile(const CString& site, const CString& design) {
  return !site.IsEmpty() && !design.IsEmpty() && FolderHasFile(GetDesignFolder(site, design), "*.gxr");
}

bool DeleteWorkOrder(const CString& site, const CString& workOrder) {
  if (!IsPlainFolderName(site) || !IsPlainFolderName(workOrder)) return false;
  marvek::BeginWaitCursor();
  // An empty work order would give the Work Orders folder here and ".." the site folder, so the
  // name check must stay ahead of this call.
  const bool deleted = DeleteFolderTree(GetWorkOrderFolder(site, workOrder));
  marvek::EndWaitCursor();
  ShowMessageById(deleted ? kMsgWorkOrderDeleted : kMsgWorkOrderNotDeleted);
  return deleted;
}
