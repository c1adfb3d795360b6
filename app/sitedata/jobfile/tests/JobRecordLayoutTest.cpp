// Field offsets of the record layouts, the choice of a line's next segment slot, and the hooks a
// load calls.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/sitedata/jobfile/JobFile.h"
#include "app/sitedata/jobfile/JobFileDoc.h"
#include "platform/testing/TestSupport.h"

namespace {

template <typename T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

TEST(JobRecordLayout, FieldsSitAtTheirOffsets) {
  JobLineData line;
  line.lineId = 77;
  SetJobName(line.name, u"Edge");
  line.startStation = 12.5;
  SetJobName(line.startName, u"P9");
  line.startNorth = 1.25;
  line.startEast = 2.5;
  line.startElevation = 3.75;
  line.layerId = 8;
  line.attributePosition = 9000;
  const std::vector<uint8_t> coordinates = EncodeJobLine(line, true, kJobCoordinateLineLength);
  ASSERT_EQ(coordinates.size(), 112u);
  EXPECT_EQ(At<int32_t>(coordinates, 0), 77);
  EXPECT_EQ(At<char16_t>(coordinates, 4), u'E');
  EXPECT_EQ(At<double>(coordinates, 38), 12.5);
  EXPECT_EQ(At<char16_t>(coordinates, 46), u'P');
  EXPECT_EQ(At<double>(coordinates, 80), 1.25);
  EXPECT_EQ(At<double>(coordinates, 88), 2.5);
  EXPECT_EQ(At<double>(coordinates, 96), 3.75);
  EXPECT_EQ(At<int32_t>(coordinates, 104), 8);
  EXPECT_EQ(At<uint32_t>(coordinates, 108), 9000u);
  const std::vector<uint8_t> linked = EncodeJobLine(line, false, kJobPointLineLength);
  ASSERT_EQ(linked.size(), 88u);
  EXPECT_EQ(At<int32_t>(linked, 80), 8);
  EXPECT_EQ(At<uint32_t>(linked, 84), 9000u);
  EXPECT_EQ(EncodeJobLine(line, false, 80).size(), 80u);  // the version 3 form

  JobPointSegmentData ps;
  ps.lineId = 77;
  ps.word = 18;
  SetJobName(ps.endName, u"ABCDEFGHIJKLMNOPQRS");  // cut to 16 characters
  ps.first = 1;
  ps.second = 2;
  ps.vertical1 = 3;
  ps.vertical2 = 4;
  const std::vector<uint8_t> p = EncodeJobPointSegment(ps);
  ASSERT_EQ(p.size(), 72u);
  EXPECT_EQ(At<uint16_t>(p, 4), 18);
  EXPECT_EQ(At<char16_t>(p, 6 + 30), u'P');
  EXPECT_EQ(At<char16_t>(p, 6 + 32), 0);
  EXPECT_EQ(At<double>(p, 40), 1);
  EXPECT_EQ(At<double>(p, 48), 2);
  EXPECT_EQ(At<double>(p, 56), 3);
  EXPECT_EQ(At<double>(p, 64), 4);

  JobCoordinateSegmentData cs;
  cs.word = 0x1142;
  cs.endNorth = 1;
  cs.endEast = 2;
  cs.endElevation = 3;
  cs.value1 = 4;
  cs.value2 = 5;
  cs.value3 = 6;
  cs.vertical1 = 7;
  cs.vertical2 = 8;
  const std::vector<uint8_t> c = EncodeJobCoordinateSegment(cs);
  ASSERT_EQ(c.size(), 70u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(At<double>(c, 6 + 8 * i), i + 1.0) << i;
  JobCoordinateSegmentData back;
  DecodeJobCoordinateSegment(c.data(), back);
  EXPECT_EQ(back.word, 0x1142);
  EXPECT_EQ(back.vertical2, 8);

  JobLayerData layer;
  layer.layerId = 5;
  SetJobName(layer.name, u"Kerbs");
  layer.flags = 1;
  const std::vector<uint8_t> l = EncodeJobLayer(layer);
  ASSERT_EQ(l.size(), 42u);
  EXPECT_EQ(At<uint32_t>(l, 38), 1u);

  // Old layouts read widened with zeros.
  JobPointData point;
  SetJobName(point.name, u"7");
  point.layerId = 3;
  point.attributePosition = 44;
  const std::vector<uint8_t> old = EncodeJobPoint(point, false, 92);
  JobPointData read;
  DecodeJobPoint(old.data(), 92, false, read);
  EXPECT_EQ(read.name[0], u'7');
  EXPECT_EQ(read.layerId, 0);
  EXPECT_EQ(read.attributePosition, 0u);
}

// A file of records in a known order, to check which slot a line's next segment takes.
// Every stored type: what it is read as (the old forms as the current ones, unknown types as
// deleted) and its fixed data length (none for deleted, attribute and unknown types).
TEST(JobRecordLayout, StoredTypesAreReadAsTheirKinds) {
  struct Case {
    uint32_t stored, readAs, length;
  };
  const Case cases[] = {
      {0, 0, 0},     {1, 13, 92},   {2, 14, 124},  {3, 15, 80},   {4, 4, 72},    {5, 0, 0},
      {6, 0, 0},     {7, 0, 0},     {8, 16, 104},  {9, 9, 70},    {10, 0, 0},    {11, 11, 42},
      {12, 12, 0},   {13, 13, 100}, {14, 14, 132}, {15, 15, 88},  {16, 16, 112}, {17, 17, 0},
      {18, 0, 0},    {255, 0, 0},   {0xFFFFFFFFu, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JobTypeReadAs(c.stored), c.readAs) << c.stored;
    EXPECT_EQ(JobFixedLength(c.stored), c.length) << c.stored;
  }
}

TEST(JobRecordLayout, SegmentSlotIsTheFirstOwnOrFreeRecordInFileOrder) {
  const std::filesystem::path path = marvek::testing::TempDir() / "slots.fsj";
  CJobFile job;
  ASSERT_TRUE(job.Create(CString(path.string())));
  auto segment = [&](int32_t lineId) {
    JobPointSegmentData s;
    s.lineId = lineId;
    s.word = 1;
    EXPECT_TRUE(job.SeekToEnd());
    const uint32_t at = job.GetPosition();
    EXPECT_TRUE(job.WritePointLinkedSegment(s));
    return at;
  };
  const uint32_t a = segment(1);   // line 1
  const uint32_t b = segment(2);   // line 2, deleted below
  const uint32_t c = segment(1);   // line 1
  ASSERT_TRUE(job.SeekToEnd());
  ASSERT_TRUE(job.WriteRecordData(kJobAttributes, std::vector<uint8_t>(72, 0)));  // 72 bytes, not a segment
  ASSERT_TRUE(job.SeekTo(b));
  ASSERT_TRUE(job.DeleteRecordHere());

  struct Case {
    uint32_t from;
    int32_t lineId;
    bool reuse;
    bool found;
    uint32_t slot;  // 0: the end of the file
  };
  const Case cases[] = {
      {a, 1, true, true, a},       // its own old segment
      {a + 80, 1, true, true, b},  // a deleted record of the length comes first
      {a + 80, 1, false, true, c}, // without reuse only its own records count
      {c + 80, 1, true, true, 0},  // nothing after: appended at the end
      {c + 80, 1, false, false, 0},
      {a, 3, false, false, 0},
      {a, 3, true, true, b},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << t.from << " line " << t.lineId << " reuse " << t.reuse);
    ASSERT_TRUE(job.SeekTo(t.from));
    EXPECT_EQ(job.FindSegmentSlot(kJobPointSegment, t.lineId, t.reuse), t.found);
    EXPECT_EQ(job.GetPosition(), t.slot == 0 ? job.GetLength() : t.slot);
  }
  // A coordinate-line segment (70 bytes) never takes a deleted 72-byte record.
  ASSERT_TRUE(job.SeekTo(a));
  EXPECT_TRUE(job.FindSegmentSlot(kJobCoordinateSegment, 1, true));
  EXPECT_EQ(job.GetPosition(), job.GetLength());
}

// A document that records the hooks a load calls and can refuse at each.
class HookedDoc : public CJobFileDoc {
 public:
  bool BeginLoad() override {
    calls += "begin ";
    return acceptBegin;
  }
  void OnCountingDone() override { calls += "counted "; }
  void OnLinesPassStart() override { calls += "lines "; }
  bool ContinueLoad() override {
    ++continues;
    return continues <= allowedRecords;
  }
  void EndLoad() override { calls += "end "; }

  std::string calls;
  bool acceptBegin = true;
  int continues = 0;
  int allowedRecords = 1000;
};

TEST(JobRecordLayout, LoadHooksAndTheirRefusals) {
  const std::filesystem::path path = marvek::testing::TempDir() / "hooks.fsj";
  {
    CJobFileDoc doc;
    ASSERT_TRUE(doc.CreateJob(CString(path.string())));
    CPointRecord* p = doc.NewPointRecord(CString(u"1"), CString(), CLocation(1, 2, 3));
    ASSERT_TRUE(doc.GetPointDatabase().AddPoint(p, true, false));
  }
  struct Case {
    bool acceptBegin;
    int allowedRecords;
    bool opens;
    const char* calls;
  };
  const Case cases[] = {
      {true, 1000, true, "begin counted end "},
      {false, 1000, false, "begin end "},
      {true, 1, false, "begin counted end "},  // refused before the second record
  };
  for (const Case& t : cases) {
    HookedDoc doc;
    doc.acceptBegin = t.acceptBegin;
    doc.allowedRecords = t.allowedRecords;
    EXPECT_EQ(doc.OpenJob(CString(path.string())), t.opens);
    EXPECT_EQ(doc.calls, t.calls);
    EXPECT_EQ(doc.GetJobFile().IsOpen(), t.opens);
  }
}

}  // namespace
