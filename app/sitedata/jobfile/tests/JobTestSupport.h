#pragma once
// Checks shared by the job-file tests: the records of a file, the site that the round trip writes
// and the fixture script builds (points 1, 2, 3 with point 1 coded "KERB" at elevation 10), and the
// lines of a document.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/segments/Segment.h"
#include "app/sitedata/jobfile/JobFileDoc.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/testing/TestSupport.h"

namespace job_test {

template <typename T>
T At(const std::string& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// A name field of a record's bytes as text.
inline std::u16string NameAt(const std::string& bytes, size_t offset) {
  std::u16string name;
  for (int i = 0; i < kJobNameUnits; ++i) {
    const char16_t c = At<char16_t>(bytes, offset + 2 * i);
    if (c == 0) break;
    name += c;
  }
  return name;
}

// The records of a job file in order: (position, type, length), walked from the header's
// first-record offset.
struct Head {
  uint32_t position, type, length;
  size_t End() const { return size_t{position} + 8 + length; }
};
inline std::vector<Head> Heads(const std::string& bytes) {
  std::vector<Head> heads;
  size_t at = At<uint32_t>(bytes, 30);
  while (at + 8 <= bytes.size()) {
    const Head h{static_cast<uint32_t>(at), At<uint32_t>(bytes, at), At<uint32_t>(bytes, at + 4)};
    heads.push_back(h);
    at += 8 + h.length;
  }
  return heads;
}

// The job files of versions 2 to 5 that scripts/make_job_fixtures.py writes, in a folder of the test.
inline std::filesystem::path MakeJobFixtures() {
  const std::filesystem::path folder = marvek::testing::TempDir() / "fixtures";
  const std::string command = "/usr/bin/python3 '" +
                              (marvek::testing::SourceDir() / "scripts" / "make_job_fixtures.py").string() + "' '" +
                              folder.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return folder;
}

// Points 1 and 3 of the site, after checking the three points.
inline void ExpectSitePoints(CJobFileDoc& doc, CPointRecord*& one, CPointRecord*& three) {
  CPointDatabase& points = doc.GetPointDatabase();
  ASSERT_EQ(points.GetCount(), 3);
  one = points.FindPoint(u"1");
  three = points.FindPoint(u"3");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(std::u16string(one->GetName()), u"KERB");
  EXPECT_EQ(one->GetPosition().z, 10);
  EXPECT_EQ(three->GetPosition().x, 10);
  EXPECT_EQ(three->GetFlags(), 4);
}

// The names of a point-linked line's vertices, first to last.
inline std::vector<std::u16string> VertexNames(const CPolyRecord& line) {
  std::vector<std::u16string> names;
  for (int i = 0; i < line.GetSegmentCount(); ++i) {
    const CSegment* segment = line.GetSegment(i);
    if (i == 0 && segment->GetStartPointRecord() != nullptr) names.emplace_back(segment->GetStartPointRecord()->GetPointName());
    if (segment->GetEndPointRecord() != nullptr) names.emplace_back(segment->GetEndPointRecord()->GetPointName());
  }
  return names;
}

inline std::vector<CPolyRecord*> Lines(CJobFileDoc& doc) {
  std::vector<CPolyRecord*> lines;
  CRecordDatabase& records = doc.GetRecordDatabase();
  for (RecordIterator it = records.GetHeadPosition(kRecordLine); it.HasNext();) {
    lines.push_back(static_cast<CPolyRecord*>(records.GetNext(it)));
  }
  return lines;
}

}  // namespace job_test
