// The sync entries' values: the action texts both ways, the date comparisons with their status,
// the size texts of state-file records, the identity ignoring case and the display folder.

#include "app/foundation/values/SyncFile.h"

#include <gtest/gtest.h>

namespace {

TEST(SyncActions, TextsBothWays) {
  struct Case {
    FILESYNC_ACTION action;
    const char16_t* text;
    // Differs from action in two rows: CONFLICT and ERROR are written but read back as
    // kSyncInvalid, so those two do not survive a write and a read.
    FILESYNC_ACTION readBack;
  } const cases[] = {
      {kSyncInvalid, u"INVALID", kSyncInvalid},
      {kSyncDownload, u"DOWNLOAD", kSyncDownload},
      {kSyncUpload, u"UPLOAD", kSyncUpload},
      {kSyncDeleteBoth, u"DELETEBOTH", kSyncDeleteBoth},
      {kSyncDeleteVltFile, u"DELETEVLTFILE", kSyncDeleteVltFile},
      {kSyncDeleteDeviceFile, u"DELETEDEVICEFILE", kSyncDeleteDeviceFile},
      {kSyncConflict, u"CONFLICT", kSyncInvalid},  // not a word the reader takes
      {kSyncError, u"ERROR", kSyncInvalid},
      {kSyncNone, u"NONE", kSyncNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetActionText(c.action), CString(c.text));
    EXPECT_EQ(ReadActionText(c.text), c.readBack) << CString(c.text).ToUtf8();
  }
  EXPECT_EQ(ReadActionText(u"deletevltfile"), kSyncDeleteVltFile) << "ignoring case";
  EXPECT_EQ(ReadActionText(u"MOVE"), kSyncInvalid);
  // A number that is none of the actions above gives an empty text, not INVALID, so a caller can
  // tell it from kSyncInvalid.
  EXPECT_TRUE(GetActionText(static_cast<FILESYNC_ACTION>(9)).IsEmpty());
  EXPECT_TRUE(GetActionText(static_cast<FILESYNC_ACTION>(-1)).IsEmpty());
}

TEST(SyncDates, ComparisonsWithTheirStatus) {
  const SyncDate a = SyncDate::Valid(45000.5), b = SyncDate::Valid(45000.75);
  // Before 30 December 1899 the fraction still counts forward within the day: -1.25 (06:00) is
  // earlier than -1.5 (12:00), and -0.5 is noon of day 0, later than 0.25.
  const SyncDate quarterPast = SyncDate::Valid(-1.25), halfPast = SyncDate::Valid(-1.5);
  // Two different states: further down, null equals null, while invalid does not equal even
  // itself.
  const SyncDate invalid = SyncDate::Invalid(), null = SyncDate::Null();
  struct Case {
    const char* what;
    SyncDate first, second;
    // Three separate expectations because all of them can be false at once, as for null with a
    // valid date. "Not earlier" therefore does not mean "later or equal".
    bool earlier, later, equal;
  } const cases[] = {
      {"earlier", a, b, true, false, false},
      {"equal", a, a, false, false, true},
      {"negative days", halfPast, quarterPast, false, true, false},
      {"across day 0", SyncDate::Valid(-0.5), SyncDate::Valid(0.25), false, true, false},
      {"invalid with valid", invalid, a, false, false, false},
      {"invalid with invalid", invalid, invalid, false, false, false},
      {"null with null", null, null, false, false, true},
      {"null with valid", null, a, false, false, false},
      {"zero dates", SyncDate(), SyncDate(), false, false, true},
  };
  // Comparing the day numbers as plain doubles would fail the two rows around day 0: -1.5 is below
  // -1.25 and -0.5 below 0.25, yet the first date of each pair must be the later one.
  for (const Case& c : cases) {
    EXPECT_EQ(c.first.IsEarlierThan(c.second), c.earlier) << c.what;
    EXPECT_EQ(c.first.IsLaterThan(c.second), c.later) << c.what;
    EXPECT_EQ(c.first == c.second, c.equal) << c.what;
  }
  // A default date is a valid one at day 0, neither null nor invalid. The record checks in the
  // next test compare unset dates with SyncDate() for that reason.
  EXPECT_TRUE(SyncDate().IsValid());
  EXPECT_EQ(SyncDate().Days(), 0.0);
}

TEST(SyncEntries, RecordsSizesIdentityAndDisplayFolders) {
  struct SizeCase {
    const char16_t* text;
    // Leading digits count and the rest is dropped, so 12ab gives 12. A text that starts with a
    // letter gives 0, and so does 99999999999, which does not fit a 32-bit int: it is neither
    // clamped nor wrapped.
    int size;
  } const sizes[] = {{u"12ab", 12}, {u"", 0}, {u"4096", 4096}, {u"x12", 0}, {u"99999999999", 0}};
  for (const SizeCase& c : sizes) {
    const SyncFile record(false, u"a.dxf", u"/data/", u"UPLOAD", c.text, SyncDate(), SyncDate());
    EXPECT_EQ(record.size, c.size) << CString(c.text).ToUtf8();
  }
  const SyncFile record(true, u"Designs", u"/data/Quarry/", u"NONE", u"0", SyncDate::Valid(2.0), SyncDate::Null());
  EXPECT_TRUE(record.isLocal);
  EXPECT_TRUE(record.isFolder);
  EXPECT_EQ(record.action, kSyncNone);
  EXPECT_EQ(record.localSyncDate, SyncDate::Valid(2.0));
  // The two dates of a record are passed local first, then vlt. Day 2 and null are told apart
  // here, so swapped arguments would show.
  EXPECT_EQ(record.vltSyncDate, SyncDate::Null());
  EXPECT_EQ(record.date, SyncDate());
  // Folder and name are joined as they stand: the folder already ends in a slash.
  EXPECT_EQ(record.GetFullPath(), CString(u"/data/Quarry/Designs"));

  // The pair differs in the case of name and folder and also in the action, yet both must give the
  // same identity.
  const SyncFile upper(true, false, u"x.DXF", u"/Site/A/", kSyncUpload, 10, SyncDate::Valid(1.0));
  const SyncFile lower(false, false, u"X.dxf", u"/site/a/", kSyncDownload, 10, SyncDate::Valid(1.0));
  EXPECT_EQ(upper.Identity(), lower.Identity()) << "A/x.DXF and a/X.dxf are one entry";
  // The date passed in is not taken as a synchronisation date, which stays at the default.
  EXPECT_EQ(upper.localSyncDate, SyncDate()) << "never synchronised";
  EXPECT_EQ(upper.peer, nullptr);
  EXPECT_FALSE(upper.done);

  const CString dataRoot = u"/storage/Site Data/", geoData = u"/storage/Corvane GeoData/";
  struct FolderCase {
    const char16_t* folder;
    const char16_t* shown;
  } const folders[] = {
      {u"/storage/Site Data/Quarry/Designs/", u"./Site Data/Quarry/Designs/"},
      {u"/STORAGE/site data/Quarry/", u"./Site Data/Quarry/"},
      {u"/storage/Corvane GeoData/Grids/", u"./Corvane GeoData/Grids/"},
      {u"/elsewhere/Quarry/", u"/elsewhere/Quarry/"},
  };
  // A folder under one of the two roots is shown from the root's last part on, behind "./", and in
  // the root's own spelling: /STORAGE/site data/Quarry/ becomes ./Site Data/Quarry/. A folder
  // under neither root comes back unchanged.
  for (const FolderCase& c : folders) {
    const SyncFile entry(u"plan.dxf", c.folder);
    EXPECT_EQ(entry.GetDisplayFolder(dataRoot, geoData), CString(c.shown)) << CString(c.folder).ToUtf8();
  }
}

}  // namespace
