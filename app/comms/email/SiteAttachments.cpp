/*
 * Chooses which files under the data folder go into a site's e-mail archive and what their entries
 * are called. CollectFiles has the subclass's Collect gather full paths, then cuts the data folder
 * off each one. SourceFile joins folder and name again to find the file for one entry, and swaps a
 * Site.ini for a copy without its secrets. The folder and names from CollectFiles therefore belong
 * together.
 */
#include "app/comms/email/SiteAttachments.h"

#include <filesystem>

#include "app/comms/email/EmailProviders.h"
#include "app/foundation/settings/SettingsSecrets.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/folders/DataFolders.h"

namespace marvek::comms {

namespace {

// The data folder as the send worker may read it, ending with "/".
CString DataRootFolder() {
  CString root = marvek::PublishedDataRootFolder();
  if (!root.IsEmpty() && root.Right(1) != u"/" && root.Right(1) != u"\\") root += u"/";
  return root;
}

CString SiteFolderOf(const CString& root, const CString& site) {
  return FolderOnDisk(root + site + u"/");
}

}  // namespace

bool CFSEmailAttachment::CollectFiles(CString& folder, CStringArray& names) {
  if (m_kind < kWorkOrder || m_kind > kSiteCalibration) return false;
  folder = DataRootFolder();
  if (folder.IsEmpty()) return false;
  CStringArray files;
  Collect(folder, files);
  // Entries relative to the data folder, so that they begin with the site folder's name.
  const CString onDisk = FolderOnDisk(folder);
  for (std::intptr_t i = 0; i < files.GetSize(); ++i) {
    const CString& path = files[i];
    // The two spellings of the data folder can differ in length, so the one that leads the path is
    // cut. With "/data/" in front, "/data/North/Site.ini" becomes "North/Site.ini".
    const CString& base = path.Left(onDisk.GetLength()).CompareNoCase(onDisk) == 0 ? onDisk : folder;
    names.Add(path.Mid(base.GetLength()));
  }
  // Set after the loop, as `base` may refer to `folder` while it runs.
  folder = onDisk;
  return true;
}

bool CFSEmailAttachment::SourceFile(const CString& folder, const CString& name, CString& source, bool& temporary) {
  const std::filesystem::path path = std::filesystem::path(folder.ToUtf8()) / name.ToUtf8();
  if (CString::FromUtf8(path.filename().string()).CompareNoCase(u"Site.ini") != 0)
    return ZtZipAttachment::SourceFile(folder, name, source, temporary);
  // The site's settings leave without the data link's password.
  const std::filesystem::path emailFolder = GetEmailFolder();
  std::filesystem::path copy;
  // A failed copy fails the entry; the original with its password is not packed in its place.
  if (emailFolder.empty() || !CopySettingsWithoutSecrets(path, emailFolder, copy)) return false;
  source = CString::FromUtf8(copy.string());
  temporary = true;
  return true;
}

void CFSWorkOrderAttachment::Collect(const CString& root, CStringArray& files) {
  const CString site = SiteFolderOf(root, m_site);
  FindFiles(FolderOnDisk(site + u"Work Orders/" + m_workOrder + u"/"), files, u"*.*", true, false);
  // Site.ini lies beside "Work Orders", outside the folder searched above, so it is asked for by
  // name.
  FindFiles(site, files, u"Site.ini", false, true);
}

void CFSDesignAttachment::Collect(const CString& root, CStringArray& files) {
  const CString site = SiteFolderOf(root, m_site);
  FindFiles(FolderOnDisk(site + u"Designs/" + m_design + u"/"), files, u"*.*", true, false);
  FindFiles(site, files, u"Site.ini", false, true);
}

void CFSSiteAttachment::Collect(const CString& root, CStringArray& files) {
  FindFiles(SiteFolderOf(root, m_site), files, u"*.*", true, false);
}

void CFSSiteCalibrationAttachment::Collect(const CString& root, CStringArray& files) {
  const CString site = SiteFolderOf(root, m_site);
  // Cleared before the loop and not inside it, or one pattern's matches would wipe out those of
  // the pattern before.
  files.RemoveAll();
  for (const char16_t* pattern : {u"*.dc", u"*.cal", u"*.csv", u"Site.ini"}) FindFiles(site, files, pattern, false, true);
}

}  // namespace marvek::comms
