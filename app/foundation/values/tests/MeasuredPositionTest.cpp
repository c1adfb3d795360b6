/*
 * Checks how records of a measured position are set up, reset and copied. The position record
 * holds a GNSS block, an instrument observation, nine short texts, a time and flags. Tests fill
 * every part with recognizable values, run the operation and compare. Resetting the whole record
 * clears everything except the GNSS block, which must come through byte for byte.
 */
#include "app/foundation/values/MeasuredPosition.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/values/NullValue.h"

namespace {

// The fill, compare and reset checks all loop over this table, so a double added to the record
// goes unnoticed here until it is listed.
double TSOBSERVATION::*const kDoubles[] = {
    &TSOBSERVATION::dHorzAngle,    &TSOBSERVATION::dVertAngle,    &TSOBSERVATION::dSlopeDist,
    &TSOBSERVATION::dHorzDist,     &TSOBSERVATION::dVertDist,     &TSOBSERVATION::dRawHorzAngle,
    &TSOBSERVATION::dRawVertAngle, &TSOBSERVATION::dRawSlopeDist,
};

TSOBSERVATION FilledObservation() {
  TSOBSERVATION o;
  o.nKind = 3;
  double v = 1.25;
  // Gives the fields 2.25, 3.25 and so on up to 9.25, all different, so a copy that mixes up two
  // fields is noticed.
  for (auto field : kDoubles) o.*field = (v += 1.0);
  o.bShotRead = 1;
  // The third member is the day of the week and the fourth the day of the month.
  o.stShotTime = SYSTEMTIME{2026, 12, 4, 17, 9, 30, 15, 250};
  o.dwShotFlags = 0x80000001u;
  o.bAnglesOnly = 1;
  o.bReflectorless = 1;
  return o;
}

// Compares field by field because padding between the members may differ in equal records. The
// time can be compared as raw memory, as it consists of eight 16-bit numbers without gaps.
void ExpectSameObservation(const TSOBSERVATION& a, const TSOBSERVATION& b) {
  EXPECT_EQ(a.nKind, b.nKind);
  for (auto field : kDoubles) EXPECT_EQ(a.*field, b.*field);
  EXPECT_EQ(a.bShotRead, b.bShotRead);
  EXPECT_EQ(std::memcmp(&a.stShotTime, &b.stShotTime, sizeof(SYSTEMTIME)), 0);
  EXPECT_EQ(a.dwShotFlags, b.dwShotFlags);
  EXPECT_EQ(a.bAnglesOnly, b.bAnglesOnly);
  EXPECT_EQ(a.bReflectorless, b.bReflectorless);
}

TEST(Observation, FreshRecordIsResetAndInvalid) {
  const TSOBSERVATION o;
  EXPECT_EQ(o.nKind, 31);
  for (auto field : kDoubles) {
    EXPECT_EQ(o.*field, kNullValue);
    EXPECT_FALSE(IsValidValue(o.*field));
  }
  EXPECT_EQ(o.bShotRead, 0);
  EXPECT_EQ(o.stShotTime.wYear, 0);
  EXPECT_EQ(o.dwShotFlags, 0u);
  EXPECT_EQ(o.bAnglesOnly, 0);
  EXPECT_EQ(o.bReflectorless, 0);
}

TEST(Observation, ResetClearsAFilledRecord) {
  TSOBSERVATION o = FilledObservation();
  o.Reset();
  // Relies on the freshly built record being right, which the test above checks value by value.
  ExpectSameObservation(o, TSOBSERVATION());
}

TEST(Observation, CopyIsEqualFieldByField) {
  const TSOBSERVATION filled = FilledObservation();
  TSOBSERVATION copy;
  copy = filled;
  ExpectSameObservation(copy, filled);
  const TSOBSERVATION constructed(filled);
  ExpectSameObservation(constructed, filled);
  TSOBSERVATION fresh;
  copy = fresh;  // a set-up record copies as it is, time included
  ExpectSameObservation(copy, fresh);
}

TEST(MeasuredPosition, InitLeavesTheGnssBlockAlone) {
  MEASURED_POSITION mp;
  // The pattern repeats only after 256 bytes and is rarely 0, so clearing or shifting part of the
  // block shows up.
  for (int i = 0; i < 624; ++i) reinterpret_cast<std::uint8_t*>(&mp.rtkPosition)[i] = static_cast<std::uint8_t>(i * 7 + 1);
  mp.tsObservation = FilledObservation();
  // The very last and very first characters are set, so a clear that stops short at either end
  // fails.
  mp.szAttributes[8][49] = u'x';
  mp.szAttributes[0][0] = u'A';
  mp.stTime.wYear = 2026;
  mp.dwFlags = 5;

  InitMeasuredPosition(mp);
  // ASSERT stops at the first wrong byte instead of reporting hundreds.
  for (int i = 0; i < 624; ++i) ASSERT_EQ(reinterpret_cast<std::uint8_t*>(&mp.rtkPosition)[i], static_cast<std::uint8_t>(i * 7 + 1));
  ExpectSameObservation(mp.tsObservation, TSOBSERVATION());
  const char16_t zeros[9][50] = {};
  EXPECT_EQ(std::memcmp(mp.szAttributes, zeros, sizeof(zeros)), 0);
  EXPECT_EQ(mp.stTime.wYear, 0);
  EXPECT_EQ(mp.dwFlags, 0u);
}

TEST(MeasuredPosition, CopyTakesEveryPart) {
  MEASURED_POSITION source;
  for (int i = 0; i < 624; ++i) reinterpret_cast<std::uint8_t*>(&source.rtkPosition)[i] = static_cast<std::uint8_t>(255 - i % 256);
  source.tsObservation = FilledObservation();
  // Each of the 450 characters gets its own value from 0x400 up to 0x5C1, too large for one byte,
  // so a copy that narrows or misplaces characters fails.
  for (int s = 0; s < 9; ++s)
    for (int c = 0; c < 50; ++c) source.szAttributes[s][c] = static_cast<char16_t>(0x400 + s * 50 + c);
  source.stTime = SYSTEMTIME{2025, 1, 3, 2, 23, 59, 58, 999};
  source.dwFlags = 0xDEADBEEFu;

  MEASURED_POSITION target;
  EXPECT_EQ(&CopyMeasuredPosition(target, source), &target);
  EXPECT_EQ(std::memcmp(&target.rtkPosition, &source.rtkPosition, sizeof(RTK_POSITION)), 0);
  ExpectSameObservation(target.tsObservation, source.tsObservation);
  // 9 texts of 50 characters at 2 bytes each make 900 bytes.
  EXPECT_EQ(std::memcmp(target.szAttributes, source.szAttributes, 900), 0);
  EXPECT_EQ(std::memcmp(&target.stTime, &source.stTime, sizeof(SYSTEMTIME)), 0);
  EXPECT_EQ(target.dwFlags, 0xDEADBEEFu);
}

}  // namespace
