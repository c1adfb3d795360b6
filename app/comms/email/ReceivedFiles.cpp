/*
 * Moves files unpacked in the e-mail folder to the same relative paths under the data folder, and
 * sorts moved paths by site into a text for the operator. MoveReceivedFiles settles one path at a
 * time: path check, lock check, question, then copy. What it places goes into `moved`, the kind of
 * list AddReceivedFiles takes and FormatSummary turns into text. The two halves share nothing but
 * such paths, which must use "/" and begin with the site's folder.
 */
#include "app/comms/email/ReceivedFiles.h"

#include <filesystem>

#include "app/comms/email/EmailProviders.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/files/ZipArchive.h"
#include "app/foundation/settings/SettingsSecrets.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "platform/core/files/File.h"

namespace marvek::comms {

namespace {

// Keeps the first spelling of a name and drops later ones that differ in case alone, so a design
// that arrives with twenty files is listed once.
void AddOnce(std::vector<CString>& names, const CString& name) {
  for (const CString& n : names)
    if (n.CompareNoCase(name) == 0) return;
  names.push_back(name);
}

// The folder name after the first `marker` of the lower-case path, up to the next "/".
CString NameAfter(const CString& path, const CString& lower, const char16_t* marker) {
  const int at = lower.Find(marker);
  if (at < 0) return CString();
  // Positions found in `lower` are used on `path`, which relies on MakeLower keeping the length
  // and lets the name keep its case. In "North/Designs/Pad 3/a.txt" the marker is at 6, start is
  // 14 and end 19, giving "Pad 3".
  const int start = at + static_cast<int>(std::char_traits<char16_t>::length(marker));
  // A file straight in the folder gives no name.
  const int end = path.Find(u'/', start);
  return end < 0 ? CString() : path.Mid(start, end - start);
}

// An empty list adds nothing, not even its heading, so a site shows just the kinds of data that
// arrived for it.
void AppendList(CString& text, unsigned heading, const std::vector<CString>& names, bool colon = false) {
  if (names.empty()) return;
  text += u"  " + LoadResString(heading) + (colon ? u":" : u"");
  for (const CString& name : names) text += u"\r\n      " + name;
  text += u"\r\n";
}

enum class Answer { kYes, kNo, kYesToAll, kNoToAll };

// With several files the box can also answer for the rest (400 is yes to all, 401 no to all); a
// single file needs no more than a yes or no.
Answer AskReplace(const CString& path, bool several) {
  const CString text = path + u"\r\n\r\n" + LoadResString(kTextReplaceFile);
  int result = 0;
  if (several) {
    marvek::ui::RegisterToolkitMessageBoxes();
    CFSFileExistsDlg box;
    box.SetText(text);
    result = static_cast<int>(box.DoModal());
  } else {
    result = RunMessageDlg(text, MB_YESNO, LoadResString(kTextYes), LoadResString(kTextNo), nullptr);
  }
  switch (result) {
    case IDNO: return Answer::kNo;
    case 400: return Answer::kYesToAll;
    case 401: return Answer::kNoToAll;
    default: return Answer::kYes;
  }
}

}  // namespace

void SiteInfoList::AddReceivedFiles(const CStringArray& moved) {
  for (std::intptr_t i = 0; i < moved.GetSize(); ++i) {
    const CString& path = moved[i];
    // A result of -1 is a path without a folder and 0 one that begins with "/"; neither names a
    // site.
    const int slash = path.Find(u'/');
    if (slash <= 0) {
      m_withoutSite.push_back(path);
      continue;
    }
    const CString siteName = path.Left(slash);
    SiteInfo* site = nullptr;
    for (const auto& s : m_sites)
      if (s->name.CompareNoCase(siteName) == 0) site = s.get();
    if (site == nullptr) {
      m_sites.push_back(std::make_unique<SiteInfo>());
      site = m_sites.back().get();
      site->name = siteName;
    }
    CString lower = path;
    lower.MakeLower();
    const CString fileName = path.Mid(path.ReverseFind(u'/') + 1);
    // The order decides: a ".csv" inside "Designs/" counts towards its design, because extensions
    // are looked at after both folder markers have failed.
    if (lower.Find(u"designs/") >= 0)
      AddOnce(site->designs, NameAfter(path, lower, u"designs/"));
    else if (lower.Find(u"work orders/") >= 0)
      AddOnce(site->workOrders, NameAfter(path, lower, u"work orders/"));
    else if (lower.Right(3) == u".dc")
      AddOnce(site->dcFiles, fileName);
    else if (lower.Right(4) == u".csv")
      AddOnce(site->csvFiles, fileName);
    else
      AddOnce(site->otherFiles, fileName);
  }
}

CString SiteInfoList::FormatSummary() const {
  CString text = LoadResString(kTextSummary) + u"\r\n";
  for (auto it = m_sites.rbegin(); it != m_sites.rend(); ++it) {
    const SiteInfo& s = **it;
    text += u"\r\n";
    if (!s.designs.empty() || !s.workOrders.empty() || !s.dcFiles.empty() || !s.csvFiles.empty() ||
        !s.otherFiles.empty())
      text += LoadResString(kTextSite) + u": " + s.name + u"\r\n";
    AppendList(text, kTextDesigns, s.designs);
    AppendList(text, kTextWorkOrders, s.workOrders);
    AppendList(text, kTextDcFiles, s.dcFiles);
    AppendList(text, kTextCsvFiles, s.csvFiles);
    AppendList(text, kTextOtherFiles, s.otherFiles, true);
  }
  if (!m_withoutSite.empty()) {
    text += u"\r\n" + LoadResString(kTextWithoutSite);
    for (const CString& path : m_withoutSite) text += u"\r\n      " + path;
  }
  return text;
}

bool MoveReceivedFiles(const CStringArray& received, CStringArray& moved, bool& notAllMoved) {
  const std::filesystem::path work = GetEmailFolder();
  CString root = PublishedDataRootFolder();
  if (!root.IsEmpty() && root.Right(1) != u"/") root += u"/";
  CString notReplaced;
  bool yesToAll = false, noToAll = false;
  const bool several = received.GetSize() > 1;
  for (std::intptr_t i = 0; i < received.GetSize() && !noToAll; ++i) {
    CString path = received[i];
    // Done before the path check and the copy, so "a\..\b" is judged as "a/../b" and `moved` holds
    // one kind of separator.
    path.Replace(u'\\', u'/');
    const auto refuse = [&] {
      notReplaced += path + u"\r\n";
      notAllMoved = true;
    };
    // With either folder empty, the joined path would be relative to the process's current folder,
    // so the file is refused instead.
    if (work.empty() || root.IsEmpty() || !IsSafeZipName(path)) {
      refuse();
      continue;
    }
    const CString source = CString::FromUtf8((work / path.ToUtf8()).string());
    const CString destination = root + path;
    const std::filesystem::path target = destination.ToUtf8();
    std::error_code error;
    const bool exists = std::filesystem::exists(target, error);
    // Checked before the question and also after a yes to all, so the operator is not asked about
    // a file that is in use.
    if (exists && IsFileLocked(destination)) {
      refuse();
      continue;
    }
    if (exists && !yesToAll) {
      const Answer answer = AskReplace(path, several);
      if (answer == Answer::kNoToAll) noToAll = true;
      if (answer == Answer::kNo || answer == Answer::kNoToAll) continue;
      if (answer == Answer::kYesToAll) yesToAll = true;
    }
    std::filesystem::create_directories(target.parent_path(), error);
    // A site's settings arrive without their secrets: the ones kept here stay, owner-only.
    const bool settings = CString::FromUtf8(target.filename().string()).CompareNoCase(u"Site.ini") == 0;
    std::filesystem::path merged;
    // Merging needs an old file to take the secrets from; a Site.ini that is new here is copied as
    // it came.
    if (settings && exists && !CopySettingsKeepingSecrets(source.ToUtf8(), target, work, merged)) {
      refuse();
      continue;
    }
    // The old file stays until the copy is whole: a failed copy loses neither.
    const bool copied = CopyFileKeepTime(merged.empty() ? source : CString::FromUtf8(merged.string()), destination);
    // The merged file can hold the kept secrets, so it is removed before the result of the copy is
    // looked at, on success and failure alike.
    if (!merged.empty()) std::filesystem::remove(merged, error);
    if (!copied) {
      refuse();
      continue;
    }
    if (settings)
      std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   error);
    moved.Add(path);
  }
  // Refusals are gathered during the loop and shown in one box, not file by file.
  if (!notReplaced.IsEmpty()) {
    const CString title = LoadResString(kTextNotReplacedTitle);
    RunMessageDlg(LoadResString(kTextNotReplaced) + u"\r\n\r\n" + notReplaced, MB_OK, CString(), CString(), &title);
  }
  // Comes after the loop because the sources and the merged settings lie in this folder.
  if (!work.empty()) DeleteFolderTree(CString::FromUtf8(work.string()));
  return moved.GetSize() > 0;
}

}  // namespace marvek::comms
