// Organisations, members, file spaces and folder listings against the tests' own service.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libs/cloudlink/FieldTables.h"
#include "libs/cloudlink/export/Cloudlink.h"
#include "libs/cloudlink/tests/FileService.h"

namespace cloudlink::testing {
namespace {

// Each test gets its own service process and a session that is already logged in. The result
// record is shared by the calls of one test, so a check on it has to follow the call it belongs
// to.
class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    CLOUDLINK_REQUIRE_SERVICE(m_service);
    m_session = m_service.Session();
    ASSERT_EQ(vlt_login(&m_session, &m_result, u"alice", u"Site Works", u"pa ss&#=word"), 0);
    // Reading the log also empties it. This drops the log-in request, and tests that expect no
    // request at all depend on that.
    m_service.Requests();
  }
  // Needs at least one request since the last read, because back() on an empty list is not
  // allowed. A test that checks several parameters of one request keeps the returned copy, since a
  // second call would find the log empty.
  nlohmann::json LastQuery() { return m_service.Requests().back()["query"]; }

  template <typename Record>
  static std::vector<Record> Records(int count) {
    // The 0x55 fill makes untouched bytes differ from cleared ones: a number nobody wrote reads
    // 0x55555555, not 0. The size is set afterwards because the calls that check it refuse the
    // record otherwise.
    std::vector<Record> records(count);
    for (Record& record : records) {
      std::memset(&record, 0x55, sizeof record);
      record.size = sizeof(Record);
    }
    return records;
  }

  FileService m_service;
  VLT_SESSION m_session{};
  VLT_RESULT m_result = FileService::Result();
};

TEST_F(Listing, FileSpacesCountThenFillWhenTheArrayHoldsThem) {
  int count = 0;
  // With a null array the call only counts. The caller then allocates that many records and calls
  // again with count as the capacity.
  EXPECT_EQ(vlt_getfilespaces(&m_session, &m_result, nullptr, &count), 0);
  EXPECT_EQ(count, 3);
  std::vector<VLT_FILESPACE> spaces = Records<VLT_FILESPACE>(3);
  count = 2;
  // Room for 2 with 3 to deliver gives -2, and count is raised to the 3 needed, so the caller can
  // allocate again and repeat the call.
  EXPECT_EQ(vlt_getfilespaces(&m_session, &m_result, spaces.data(), &count), -2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(spaces[0].size, static_cast<int>(sizeof(VLT_FILESPACE))) << "filled though too small";
  count = 3;
  EXPECT_EQ(vlt_getfilespaces(&m_session, &m_result, spaces.data(), &count), 0);
  EXPECT_EQ(count, 3);
  for (int i = 0; i < 3; ++i) {
    // Filling a record also zeroes its size, so a caller has to set the size again before using
    // the same record for another call.
    EXPECT_EQ(spaces[i].size, 0);
    EXPECT_EQ(Narrow(spaces[i].fileSpaceId), "FS-" + std::to_string(i + 1));
    EXPECT_EQ(Narrow(spaces[i].orgShortname), "siteworks");
    // The record held 0x55 bytes before the call, so a zero here shows that it was cleared and not
    // just written over field by field.
    EXPECT_EQ(spaces[i].mailarchivefolder[0], 0);
  }
}

TEST_F(Listing, RecordSizesAreCheckedBeforeAnythingIsSent) {
  std::vector<VLT_FILESPACE> spaces = Records<VLT_FILESPACE>(2);
  // Only the first of the two records has a wrong size; that alone makes the whole call return -3.
  spaces[0].size = 2599;
  int count = 2;
  EXPECT_EQ(vlt_getfilespaces(&m_session, &m_result, spaces.data(), &count), -3);
  VLT_ORGANIZATION organisation{};
  organisation.size = 1119;
  EXPECT_EQ(vlt_getorganization(&m_session, &m_result, &organisation, u"ORG-1"), -3);
  // The braces leave size at 0, which is refused like any other wrong size.
  VLT_MEMBER member{};
  EXPECT_EQ(vlt_getmember(&m_session, &m_result, &member, nullptr), -3);
  EXPECT_TRUE(m_service.Requests().empty());
  // A folder listing checks no entry.
  std::vector<VLT_DIRENTRY> entries(1);
  count = 1;
  EXPECT_EQ(vlt_dir(&m_session, &m_result, entries.data(), &count, u"FS-1", u"", 0, nullptr), 0);
}

TEST_F(Listing, FolderListingSendsFlagsAndMasksAndFillsEntries) {
  m_service.Put("FS-1", "Jobs/a.dxf", "12345");
  m_service.Put("FS-1", "Jobs/Sub/b.dxf", "");
  // Put always sends file data, so the folder entry is made with a raw command.
  m_service.Command({{"cmd", "put"}, {"fs", "FS-1"}, {"path", "Jobs/Sub"}, {"folder", true}});
  int count = 0;
  EXPECT_EQ(vlt_dir(&m_session, &m_result, nullptr, &count, u"FS-1", u"Jobs", 1, nullptr), 0);
  nlohmann::json query = LastQuery();
  EXPECT_EQ(query["recursive"], "true");
  EXPECT_FALSE(query.contains("filemasks"));
  // The three are the folder Sub, the file inside it and a.dxf. The names checked below are
  // relative to the listed folder Jobs, hence "Sub/b.dxf".
  ASSERT_EQ(count, 3);
  std::vector<VLT_DIRENTRY> entries(3);
  // The count of 3 from the first call is passed back in as the capacity. The mask does not remove
  // the folder Sub, so the same three entries fit.
  EXPECT_EQ(vlt_dir(&m_session, &m_result, entries.data(), &count, u"FS-1", u"Jobs", 1, u"*.dxf"), 0);
  EXPECT_EQ(LastQuery()["filemasks"], "*.dxf");
  EXPECT_EQ(Narrow(entries[0].entryName), "Sub");
  EXPECT_EQ(entries[0].isFolder, 1);
  EXPECT_EQ(Narrow(entries[1].entryName), "Sub/b.dxf");
  EXPECT_EQ(Narrow(entries[2].entryName), "a.dxf");
  EXPECT_EQ(entries[2].fileSize, 5);
  EXPECT_EQ(entries[2].isFolder, 0);
  EXPECT_EQ(Narrow(entries[2].modifyTime), "2026-12-01-08:30:00.000");
}

TEST_F(Listing, LongEntryNameKeeps511UnitsAndABraceShiftsTheNumbers) {
  // The name is 600 letters long, and the field keeps 511 of them plus the terminating zero.
  m_service.Put("FS-1", std::string(600, 'n'), "");
  m_service.Put("FS-1", "x{y.txt", "");
  int count = 0;
  EXPECT_EQ(vlt_dir(&m_session, &m_result, nullptr, &count, u"FS-1", u"", 0, nullptr), 0);
  EXPECT_EQ(count, 3) << "the '{' in the name counts as an element";
  std::vector<VLT_DIRENTRY> entries(3);
  EXPECT_EQ(vlt_dir(&m_session, &m_result, entries.data(), &count, u"FS-1", u"", 0, nullptr), 0);
  EXPECT_EQ(Narrow(entries[0].entryName), std::string(511, 'n'));
  // The walker's own numbering: the name's '{' opens object 2 before the name's value ends, so
  // entry 1 never gets its name and the rest of that entry is read as object 2.
  EXPECT_EQ(Narrow(entries[1].entryName), "");
  // Both entries started as identical zero records, so a difference shows that the misnumbered
  // rest was written to at least one of them.
  EXPECT_NE(std::memcmp(&entries[2], &entries[1], sizeof entries[2]), 0);
}

TEST_F(Listing, BrokenOffListingFailsInsteadOfShortening) {
  int count = 7;
  // The reply contains one complete entry before it breaks off. The call must not report that one
  // entry as the whole folder, so count has to stay 7 and not become 1.
  m_service.Script(200, "{\n \"success\": \"true\",\n \"entries\": [\n  {\n   \"entryName\": \"a\"\n  },\n", "break");
  EXPECT_EQ(vlt_dir(&m_session, &m_result, nullptr, &count, u"FS-1", u"", 0, nullptr), -1);
  EXPECT_EQ(count, 7);
}

TEST_F(Listing, MemberIsClearedWhenAnsweredAndMissingKeysStayZero) {
  VLT_MEMBER member;
  std::memset(&member, 0x55, sizeof member);
  member.size = sizeof member;
  EXPECT_EQ(vlt_getmember(&m_session, &m_result, &member, nullptr), 0);
  // A null member id leaves the parameter out of the query; it is not sent as an empty value.
  EXPECT_FALSE(LastQuery().contains("memberid"));
  EXPECT_EQ(Narrow(member.memberid), "M-7");
  // The record was filled with 0x55, so this zero can only come from clearing the record before
  // the reply was copied in.
  EXPECT_EQ(member.gmtoffset, 0);
  EXPECT_EQ(member.loginEnabled, 1);
  EXPECT_EQ(member.siteCreator, 0);
  EXPECT_EQ(member.size, 0);
}

TEST_F(Listing, FileSpaceLookupsSendNoTicketAndLeaveTheRecordOnRefusal) {
  VLT_FILESPACE space;
  std::memset(&space, 0x55, sizeof space);
  space.size = sizeof space;
  // The copy is compared byte by byte after the refusal, which covers the size as well. That is
  // why the next lookup can use the same record without setting its size again.
  const VLT_FILESPACE before = space;
  EXPECT_EQ(vlt_getfilespace(&m_session, &m_result, &space, u"FS-9"), -1);
  EXPECT_EQ(std::memcmp(&space, &before, sizeof space), 0);
  EXPECT_EQ(Narrow(m_result.errorId), "NotFound");
  EXPECT_FALSE(LastQuery().contains("ticket"));
  EXPECT_EQ(vlt_getfilespace2(&m_session, &m_result, &space, u"siteworks", u"space2"), 0);
  EXPECT_FALSE(LastQuery().contains("ticket"));
  EXPECT_EQ(Narrow(space.fileSpaceId), "FS-2");
  // The successful lookup above zeroed the size, so it has to be restored before the record is
  // accepted again.
  space.size = sizeof space;
  EXPECT_EQ(vlt_getfilespace(&m_session, &m_result, &space, u"FS-3"), 0);
  EXPECT_EQ(Narrow(space.title), "Space 3");
}

// A reply that holds every key of a record, each value telling its field apart.
std::string ReplyWithEveryKey(std::span<const FieldSpec> fields) {
  // The ordered type keeps the keys in table order, where plain json would sort them by name.
  nlohmann::ordered_json object;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    switch (fields[i].kind) {
      // The text is longer than its field on purpose, so cutting is tested too. A field of 64
      // bytes holds 32 units and is sent 35 letters. The letter follows the table index: index 1
      // gives 'b', and so does index 27.
      case FieldKind::kText: object[fields[i].key] = std::string(fields[i].bytes / 2 + 3, 'a' + i % 26); break;
      // Numbers are sent as quoted text and carry the index: field 3 gets "1003", so a value
      // stored in the wrong field shows up.
      case FieldKind::kInteger: object[fields[i].key] = std::to_string(1000 + i); break;
      case FieldKind::kFlag: object[fields[i].key] = "true"; break;
    }
  }
  return object.dump(1);
}

// Every field of the record against the table: filled (or, when `listOnly` and the list does
// not fill it, left zero).
void ExpectEveryField(const void* record, std::span<const FieldSpec> fields, bool listOnly) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldSpec& field = fields[i];
    // A whole record expects every field to be filled. A record from a list expects only those the
    // table marks as filled by lists.
    const bool filled = !listOnly || field.filledByList;
    const unsigned char* place = bytes + field.offset;
    std::int32_t number = 0;
    // Read for every kind, before the kind is known, so every field in a table needs at least four
    // bytes from its offset on. memcpy avoids any demand on alignment.
    std::memcpy(&number, place, sizeof number);
    switch (field.kind) {
      case FieldKind::kText: {
        const auto* text = reinterpret_cast<const char16_t*>(place);
        // A field of 64 bytes must hold 31 letters. The comparison reads up to the first zero, so
        // a missing terminator would give a longer string and fail.
        const std::u16string expected =
            filled ? std::u16string(field.bytes / 2 - 1, static_cast<char16_t>('a' + i % 26)) : u"";
        EXPECT_EQ(std::u16string(text), expected) << field.key;
        break;
      }
      case FieldKind::kInteger: EXPECT_EQ(number, filled ? static_cast<int>(1000 + i) : 0) << field.key; break;
      case FieldKind::kFlag: EXPECT_EQ(number, filled ? 1 : 0) << field.key; break;
    }
  }
}

TEST_F(Listing, EveryFieldOfEveryRecordIsFilledFromItsKey) {
  VLT_ORGANIZATION organisation{};
  organisation.size = sizeof organisation;
  m_service.Script(200, ReplyWithEveryKey(OrganizationFields()));
  ASSERT_EQ(vlt_getorganization(&m_session, &m_result, &organisation, u"ORG-1"), 0);
  ExpectEveryField(&organisation, OrganizationFields(), false);

  VLT_FILESPACE space{};
  space.size = sizeof space;
  m_service.Script(200, ReplyWithEveryKey(FileSpaceFields()));
  ASSERT_EQ(vlt_getfilespace(&m_session, &m_result, &space, u"FS-1"), 0);
  ExpectEveryField(&space, FileSpaceFields(), false);

  VLT_MEMBER member{};
  member.size = sizeof member;
  m_service.Script(200, ReplyWithEveryKey(MemberFields()));
  ASSERT_EQ(vlt_getmember(&m_session, &m_result, &member, u"M-7"), 0);
  ExpectEveryField(&member, MemberFields(), false);
}

TEST_F(Listing, ListsFillOnlyTheirListFields) {
  // The same object appears twice, so both array elements are checked against the same expected
  // values.
  const auto list = [](std::span<const FieldSpec> fields) {
    return "{\n \"success\": \"true\",\n \"list\": [\n" + ReplyWithEveryKey(fields) + ",\n" +
           ReplyWithEveryKey(fields) + "\n ]\n}";
  };
  std::vector<VLT_ORGANIZATION> organisations = Records<VLT_ORGANIZATION>(2);
  // Set once for three calls: every scripted list has two objects, so each call leaves count at 2,
  // which is the capacity for the next.
  int count = 2;
  m_service.Script(200, list(OrganizationFields()));
  ASSERT_EQ(vlt_getorganizations(&m_session, &m_result, organisations.data(), &count), 0);
  // The records started as 0x55 bytes, so fields that lists do not fill must have been cleared;
  // leaving them alone would fail the check for zero.
  for (const auto& organisation : organisations) ExpectEveryField(&organisation, OrganizationFields(), true);

  std::vector<VLT_FILESPACE> spaces = Records<VLT_FILESPACE>(2);
  m_service.Script(200, list(FileSpaceFields()));
  ASSERT_EQ(vlt_getfilespaces(&m_session, &m_result, spaces.data(), &count), 0);
  for (const auto& space : spaces) ExpectEveryField(&space, FileSpaceFields(), true);

  std::vector<VLT_DIRENTRY> entries = Records<VLT_DIRENTRY>(2);
  m_service.Script(200, list(DirEntryFields()));
  ASSERT_EQ(vlt_dir(&m_session, &m_result, entries.data(), &count, u"FS-1", u"", 1, nullptr), 0);
  for (const auto& entry : entries) ExpectEveryField(&entry, DirEntryFields(), true);
}

}  // namespace
}  // namespace cloudlink::testing
