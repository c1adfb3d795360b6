/*
 * Turns the texts and calendar fields of synchronisation records into typed values, and typed
 * values back into text for display. A record of the state file goes through the second
 * constructor, which reads its action with ReadActionText and its size digit by digit; a listing
 * entry arrives already typed. Dates carry a status beside the day count, and the comparisons look
 * at the status before they trust the number.
 */
#include "app/foundation/values/SyncFile.h"

#include <cmath>
#include <iterator>

#include "platform/core/Time.h"

namespace {

// Entry n is the text of action n. Both GetActionText and ReadActionText index the table by the
// enum value, so its order must follow FILESYNC_ACTION.
constexpr const char16_t* kActionTexts[] = {u"INVALID",          u"DOWNLOAD", u"UPLOAD", u"DELETEBOTH", u"DELETEVLTFILE",
                                            u"DELETEDEVICEFILE", u"CONFLICT", u"ERROR",  u"NONE"};

// An OLE day count on a scale without the jump at 0: -1.25 (29 December 1899, 06:00) is -0.75.
double Continuous(double days) {
  if (days >= 0.0) return days;
  // Below zero the fraction still counts forward through the day, although it carries the minus
  // sign. For -1.25, whole is -1 and the rest -0.25, so the result is -1 + 0.25 = -0.75.
  const double whole = std::ceil(days);
  return whole - (days - whole);
}

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }


bool StartsWithNoCase(const CString& text, const CString& prefix) {
  // Every text starts with an empty prefix, so without the first test an unset folder would match
  // every entry.
  return !prefix.IsEmpty() && text.GetLength() >= prefix.GetLength() &&
         text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

}  // namespace

CString GetActionText(FILESYNC_ACTION action) {
  // The signed type lets the test below catch negative values as well as those past the table.
  const auto index = static_cast<std::int32_t>(action);
  if (index < 0 || index >= static_cast<std::int32_t>(std::size(kActionTexts))) return CString();
  return CString(kActionTexts[index]);
}

FILESYNC_ACTION ReadActionText(const CString& text) {
  for (FILESYNC_ACTION action : {kSyncInvalid, kSyncDownload, kSyncUpload, kSyncDeleteBoth, kSyncDeleteVltFile,
                                 kSyncDeleteDeviceFile, kSyncNone})
    if (text.CompareNoCase(kActionTexts[action]) == 0) return action;
  return kSyncInvalid;
}

CString LastFolderPart(const CString& folder) {
  // Trailing separators go first, so "a/b//" gives "b". A text of separators alone brings end to 0
  // and gives an empty part.
  int end = folder.GetLength();
  while (end > 0 && IsSeparator(folder[end - 1])) --end;
  int start = end;
  while (start > 0 && !IsSeparator(folder[start - 1])) --start;
  return folder.Mid(start, end - start);
}

SyncDate SyncDate::OfFields(int year, int month, int day, int hour, int minute, int second) {
  // The order matters: the month is known to be 1 to 12 before DaysInMonth sees it, and every
  // field is in range before the casts to WORD, which would wrap 65537 to 1.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > marvek::DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return Invalid();
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = static_cast<WORD>(second);
  DATE days = 0.0;
  return SystemTimeToVariantTime(&time, &days) ? Valid(days) : Invalid();
}

bool SyncDate::IsEarlierThan(const SyncDate& other) const {
  return IsValid() && other.IsValid() && Continuous(m_days) < Continuous(other.m_days);
}

bool SyncDate::operator==(const SyncDate& other) const {
  // Null is settled first because null and invalid dates also hold 0.0 days; the day count alone
  // would make them equal to the zero date.
  if (m_status == Status::kNull || other.m_status == Status::kNull) return m_status == other.m_status;
  return IsValid() && other.IsValid() && m_days == other.m_days;
}

SyncFile::SyncFile(bool local, bool folder, const CString& name, const CString& path, FILESYNC_ACTION entryAction,
                   std::int32_t entrySize, SyncDate entryDate)
    : isFolder(folder),
      isLocal(local),
      action(entryAction),
      date(entryDate),
      size(entrySize),
      m_name(name),
      m_localFolder(path) {}

SyncFile::SyncFile(bool folder, const CString& name, const CString& path, const CString& actionText,
                   const CString& sizeText, SyncDate localSync, SyncDate vltSync)
    : isFolder(folder),
      isLocal(true),
      action(ReadActionText(actionText)),
      localSyncDate(localSync),
      vltSyncDate(vltSync),
      m_name(name),
      m_localFolder(path) {
  // The decimal number the text begins with; digits past the 32-bit range are not taken.
  std::int64_t value = 0;
  // "12 KB" gives 12, and a text without a leading digit gives 0.
  for (int i = 0; i < sizeText.GetLength() && sizeText[i] >= u'0' && sizeText[i] <= u'9'; ++i) {
    value = value * 10 + (sizeText[i] - u'0');
    // Testing after each digit keeps the 64-bit value far from overflow. "2147483647" is kept,
    // while "2147483648" gives 0, not its first digits.
    if (value > INT32_MAX) {
      value = 0;
      break;
    }
  }
  size = static_cast<std::int32_t>(value);
}

std::u16string SyncFile::Identity() const {
  // GetFullPath returns a new string, so folding it leaves the spelling of the stored name and
  // folder alone.
  CString folded = GetFullPath();
  folded.MakeLower();
  return folded.str();
}

CString SyncFile::GetDisplayFolder(const CString& dataRoot, const CString& geoDataFolder) const {
  CString root;
  if (StartsWithNoCase(m_localFolder, geoDataFolder))
    root = geoDataFolder;
  else if (StartsWithNoCase(m_localFolder, dataRoot))
    root = dataRoot;
  if (root.IsEmpty()) return m_localFolder;
  // With the root "D:/data/geo/" the folder "D:/data/geo/site/" becomes "./geo/site/". The rest is
  // cut by the root's length, so it keeps its own spelling.
  return CString(u"./") + LastFolderPart(root) + u"/" + m_localFolder.Mid(root.GetLength());
}
