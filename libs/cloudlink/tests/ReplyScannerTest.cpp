/*
 * Checks how a reply's objects are numbered and cut into key and value pairs, and how the field
 * readers turn those pairs into typed results. A scan fills a PairTable with offsets into the
 * reply buffer and returns the pair count; the readers need that same buffer, table and count, so
 * a scan comes first. The offsets are read as C strings, which works because the scan terminates
 * the texts inside the buffer; elements are therefore counted on a reply that has not been
 * scanned. Cutting a file name from a path is checked separately.
 */
#include "libs/cloudlink/ReplyScanner.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "libs/cloudlink/export/Cloudlink.h"

namespace cloudlink {
namespace {

using Pairs = std::map<std::string, std::string>;

// The pairs of one object as key -> value (scans a copy of the reply).
Pairs ScanPairs(std::string reply, int object, int* count = nullptr) {
  PairTable table;
  const int n = reply_scan_object(reply.data(), table, static_cast<int>(reply.size()), object);
  if (count) *count = n;
  Pairs pairs;
  for (int i = 0; i < n && i < kMaxPairs; ++i) {
    const ReplyPair& pair = table.pairs[i];
    // A negative offset marks a missing key or value; such a pair is left out here although
    // `count` still includes it. For a repeated key, emplace keeps the first value.
    if (pair.key >= 0 && pair.value >= 0) pairs.emplace(reply.data() + pair.key, reply.data() + pair.value);
  }
  return pairs;
}

struct ScanCase {
  const char* name;
  std::string reply;
  int object;
  Pairs expected;
  // Counted over the whole reply, whichever `object` is scanned; 0 when the only object stands
  // outside a list.
  int elements;
};

class ScanObject : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanObject, FindsThePairsTheWalkerRecords) {
  const ScanCase& c = GetParam();
  EXPECT_EQ(ScanPairs(c.reply, c.object), c.expected);
  EXPECT_EQ(reply_count_elements(c.reply.data(), static_cast<int>(c.reply.size())), c.elements);
}

const std::string kList = "{\n \"success\": \"true\",\n \"list\": [\n  {\n   \"name\": \"a\"\n  },\n  {\n"
                          "   \"name\": \"b\"\n  }\n ]\n}";
// The "{" inside the name takes number 1, so the second real object is number 2 and the count is
// 3.
const std::string kBraceInName = "{\"list\": [{\"name\": \"x{y\",\n}, {\"name\": \"z\",\n}]}";

// An unquoted value is recorded when a comma or a line end closes it, so 12 is found but `true`
// directly before "}" gives no pair. Where a list holds objects, number 0 is its first element and
// not the enclosing object. Escapes are not decoded: two backslashes in the reply stay two.
INSTANTIATE_TEST_SUITE_P(
    Replies, ScanObject,
    ::testing::Values(
        ScanCase{"OneObjectOutsideAList", "{\"success\": \"true\", \"ticket\": \"T-1\"}", 0,
                 {{"success", "true"}, {"ticket", "T-1"}}, 0},
        ScanCase{"UnquotedValueBeforeBraceNotCounted", "{\"success\": true}", 0, {}, 0},
        ScanCase{"UnquotedValueEndsAtComma", "{\"size\": 12, \"x\": \"y\"}", 0, {{"size", "12"}, {"x", "y"}}, 0},
        ScanCase{"UnquotedValueEndsAtLineEnd", "{\n\"size\": 12\n}", 0, {{"size", "12"}}, 0},
        ScanCase{"NestedListFirstElement", kList, 0, {{"name", "a"}}, 2},
        ScanCase{"NestedListSecondElement", kList, 1, {{"name", "b"}}, 2},
        ScanCase{"NestedListNoThirdElement", kList, 2, {}, 2},
        ScanCase{"BraceInNameShiftsNumbers", kBraceInName, 0, {}, 3},
        ScanCase{"BraceInNameNextObject", kBraceInName, 2, {{"name", "z"}}, 3},
        ScanCase{"EmptyListNotCounted", "{\"a\": [], \"b\": [{\"c\": \"d\"}]}", 0, {{"c", "d"}}, 1},
        ScanCase{"BackslashIsOrdinary", "{\"p\": \"a\\\\b\", \"q\": \"r\"}", 0, {{"p", "a\\\\b"}, {"q", "r"}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The reply offers 65 pairs, k0 to k64; the returned count stops at 64 as well, so k63 is the last
// one kept.
TEST(ScanObject, RecordsTheFirst64PairsOfAnObject) {
  std::string reply = "{";
  for (int i = 0; i < 65; ++i) reply += "\"k" + std::to_string(i) + "\": \"v" + std::to_string(i) + "\",";
  reply += "}";
  int count = 0;
  const Pairs pairs = ScanPairs(reply, 0, &count);
  EXPECT_EQ(count, 64);
  EXPECT_EQ(pairs.count("k63"), 1u);
  EXPECT_EQ(pairs.count("k64"), 0u);
}

TEST(ScanObject, ObjectsDeeperThanRememberedDepthsDoNotCrash) {
  std::string reply = "[";
  for (int i = 0; i < 40; ++i) reply += "{\"a\": \"b\", \"c\": ";
  reply += "1";
  for (int i = 0; i < 40; ++i) reply += "}";
  reply += "]";
  // Index 40 lies one past the 40 nested objects. The pairs are ignored, since only finishing each
  // scan matters here.
  for (int object = 0; object < 41; ++object) ScanPairs(reply, object);
  EXPECT_EQ(reply_count_elements(reply.data(), static_cast<int>(reply.size())), 40);
}

// One scanned reply with the readers over it.
class Readers : public ::testing::Test {
 protected:
  void Scan(std::string reply) {
    // Stored before scanning, because the table's offsets refer to this buffer when the readers
    // run later.
    m_reply = std::move(reply);
    m_count = reply_scan_object(m_reply.data(), m_table, static_cast<int>(m_reply.size()), 0);
  }
  std::string m_reply;
  PairTable m_table;
  int m_count = 0;
};

// Capacity is given in bytes: 512 bytes hold 256 units, so 300 letters are cut to 255 and a
// terminator. Byte 0xE9 must widen unsigned, as sign extension would give U+FFE9. Keys match by
// case, so "Name" finds nothing and leaves the output alone.
TEST_F(Readers, TextIsWidenedByteForByteAndCutToCapacity) {
  Scan("{\"name\": \"caf\xE9\", \"long\": \"" + std::string(300, 'x') + "\"}");
  char16_t name[8] = {};
  reply_get_text(name, m_reply.data(), m_table, m_count, "name", sizeof name);
  EXPECT_EQ(std::u16string(name), u"caf\u00E9");
  char16_t field[256];
  reply_get_text(field, m_reply.data(), m_table, m_count, "long", sizeof field);
  EXPECT_EQ(std::u16string(field), std::u16string(255, u'x'));
  char16_t untouched[4] = {u'k', 0};
  reply_get_text(untouched, m_reply.data(), m_table, m_count, "Name", sizeof untouched);
  EXPECT_EQ(std::u16string(untouched), u"k");
}

TEST_F(Readers, IntegersReadAsAtoiAndFlagsOnlyTrue) {
  Scan("{\"a\": \" -42x\", \"b\": \"none\", \"c\": \"99999999999\", \"t\": \"true\", \"f\": \"True\",\n}");
  // Starting at 7 tells a written 0 from an untouched output: "none" and "True" write 0, while the
  // absent "d" leaves 7.
  std::int32_t a = 7, b = 7, c = 7, missing = 7, t = 7, f = 7;
  reply_get_int(&a, m_reply.data(), m_table, m_count, "a");
  reply_get_int(&b, m_reply.data(), m_table, m_count, "b");
  reply_get_int(&c, m_reply.data(), m_table, m_count, "c");
  reply_get_int(&missing, m_reply.data(), m_table, m_count, "d");
  reply_get_bool(&t, m_reply.data(), m_table, m_count, "t");
  reply_get_bool(&f, m_reply.data(), m_table, m_count, "f");
  EXPECT_EQ(a, -42);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 2147483647);
  EXPECT_EQ(missing, 7);
  EXPECT_EQ(t, 1);
  EXPECT_EQ(f, 0);
}

struct ErrorCase {
  const char* name;
  std::string reply;
  std::u16string errorId;
  std::u16string message;
};

class CopyError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CopyError, TakesMessageOverReason) {
  std::string reply = GetParam().reply;
  PairTable table;
  const int count = reply_scan_object(reply.data(), table, static_cast<int>(reply.size()), 0);
  VLT_RESULT result{};
  // The marks show that both fields are overwritten even when the reply carries no error keys.
  result.errorId[0] = u'?';
  result.message[0] = u'?';
  reply_copy_error(reply.data(), table, count, result);
  EXPECT_EQ(std::u16string(result.errorId), GetParam().errorId);
  EXPECT_EQ(std::u16string(result.message), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, CopyError,
    ::testing::Values(
        ErrorCase{"AllThree", "{\"errorid\": \"NotFound\", \"reason\": \"r\", \"message\": \"m\"}", u"NotFound", u"m"},
        ErrorCase{"ReasonOnly", "{\"errorid\": \"NotFound\", \"reason\": \"r\",\n}", u"NotFound", u"r"},
        ErrorCase{"None", "{\"other\": \"x\", \"y\": \"z\"}", u"", u""},
        ErrorCase{"LongIdCut", "{\"errorid\": \"" + std::string(50, 'E') + "\", \"m\": \"\"}",
                  std::u16string(37, u'E'), u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileNameOfPath, CutsAtTheLastSeparatorOfEitherKind) {
  EXPECT_EQ(file_name_of_path(u"/media/card/Job 1.dc"), u"Job 1.dc");
  EXPECT_EQ(file_name_of_path(u"\\Card\\Sites\\a.txt"), u"a.txt");
  EXPECT_EQ(file_name_of_path(u"dir\\sub/b.txt"), u"b.txt");
  EXPECT_EQ(file_name_of_path(u"plain.txt"), u"plain.txt");
  // A trailing separator leaves an empty name.
  EXPECT_EQ(file_name_of_path(u"folder/"), u"");
}

}  // namespace
}  // namespace cloudlink
