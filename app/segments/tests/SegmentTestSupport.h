#pragma once
// Test doubles for segment tests: texts by number and point records with positions.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/segments/Segment.h"
#include "platform/core/CString.h"

namespace segment_test {

// Installs a text source that answers "#<number>" for every number while a test runs, so that
// tests can see which text was appended.
class TextsAndRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousTexts = marvek::SetTextProvider([](unsigned id, std::u16string& out) {
      const std::string s = "#" + std::to_string(id);
      out.assign(s.begin(), s.end());
      return true;
    });
    s_positions.clear();
    m_previousReader = SetPointRecordLocationReader([](const CPointRecord& r) { return s_positions.at(&r); });
  }
  void TearDown() override {
    marvek::SetTextProvider(m_previousTexts);
    SetPointRecordLocationReader(m_previousReader);
  }

  // A point record (opaque to the segments) whose live position is `where`.
  CPointRecord* Record(int index, const CLocation& where) {
    auto* record = reinterpret_cast<CPointRecord*>(&m_storage[index]);
    s_positions[record] = where;
    return record;
  }
  void MoveRecord(CPointRecord* record, const CLocation& where) { s_positions[record] = where; }

  static CString Text(unsigned id) { return CString(("#" + std::to_string(id)).c_str()); }

 private:
  static inline std::map<const CPointRecord*, CLocation> s_positions;
  alignas(8) unsigned char m_storage[8][8] = {};
  marvek::TextProvider m_previousTexts = nullptr;
  PointRecordLocationReader m_previousReader = nullptr;
};

inline void ExpectPoint(const CLocation& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

}  // namespace segment_test
