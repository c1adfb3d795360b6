/*
 * Pins the byte layout of three parameter blocks and their behaviour on refused input. A block is
 * filled through its setters, turned into bytes by Written, compared with hand-built values, and
 * read back from a tMemoryInputStream by constructor or by Read. The three layouts share one plan:
 * a version byte, then fields of fixed size. An unknown version sets error 1 and ends the read
 * right after that byte, whereas a bad letter or digit inside a tAziParameters sets the error and
 * reading goes on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "csys/geodetic/base/AziParameters.h"
#include "csys/geodetic/base/SiteAdjustmentParameters.h"
#include "csys/geodetic/base/SiteTransformationParameters.h"
#include "csys/geodetic/base/Stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The stream grows in steps of 64 bytes: a tAziParameters of 17 bytes fits in one step, while the
// site blocks of 89 and 81 bytes make it grow. The bytes are copied out because the buffer belongs
// to the local stream.
template <class Block>
Bytes Written(const Block& block, int* error = nullptr) {
  tDynamicMemoryOutputStream out(64);
  block.Write(out);
  if (error != nullptr) *error = out.GetError();
  return Bytes(out.GetBuffer(), out.GetBuffer() + out.GetLength());
}

// Copies the value in the byte order of the machine, so hand-built blocks match the little-endian
// stream only on a little-endian machine. There Long(1) gives 1, 0, 0, 0.
Bytes Long(int32_t value) {
  Bytes bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

// Lets a case list its fields in stream order: three leading bytes and two Long parts make the 11
// bytes of a version 0 block.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(AziParameters, DefaultStreamForm) {
  const tAziParameters defaults;
  // Version 2, two unit letters, three 4-byte integers and two digits stored as characters: 1 + 2
  // + 12 + 2 = 17 bytes. The digits are the default direction code 1 and orientation code 3.
  const Bytes expected = {2, 'M', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '1', '3'};
  EXPECT_EQ(Written(defaults), expected);
  EXPECT_EQ(defaults.GetVersion(), 2);
}

TEST(AziParameters, EveryLetteredUnitRoundTrips) {
  // The index is the unit code, the entry its letter. Code 11 has no letter; the 0 makes the loop
  // skip it, because writing it would set an error.
  const char letters[13] = {'M', 'F', 'I', 'Y', 'K', 'Q', 'N', 'U', 'X', 'Z', 'C', 0, 'E'};
  for (int32_t unit = 0; unit <= 12; ++unit) {
    if (letters[unit] == 0) continue;
    tAziParameters block;
    block.SetHorizontalUnits(unit);
    // Vertical units run opposite to the horizontal ones, so swapped letters would show. Unit 1
    // would give 11, the code without a letter, and takes 0 instead.
    block.SetVerticalUnits(12 - unit == 11 ? 0 : 12 - unit);
    // These four values differ from the defaults 0, 0, 1 and 3, so a field lost on the way out or
    // in breaks the equality below.
    block.SetSouthAzimuth(1);
    block.SetSouthPositive(1);
    block.SetDirectionCode(4);
    block.SetOrientationCode(2);
    int error = 0;
    const Bytes bytes = Written(block, &error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(bytes.size(), 17u);
    EXPECT_EQ(bytes[1], static_cast<uint8_t>(letters[unit]));
    tMemoryInputStream in(bytes.data(), 17);
    const tAziParameters back(in);
    EXPECT_FALSE(in.HasError());
    EXPECT_TRUE(back == block) << unit;
    // South positive was set to 1, so the 0 here shows that version 2 keeps the two flags apart.
    EXPECT_EQ(back.IsWestPositive(), 0);
  }
}

TEST(AziParameters, OlderVersionsRead) {
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t southPositive;
    int32_t westPositive;
    int32_t direction;
    int32_t orientation;
  };
  // Letters F and U are unit codes 1 and 7. Version 0 has one flag for both south and west
  // positive and no digits, so direction and orientation fall back to 1 and 3. Version 1 adds the
  // digits, and version 2 gives west positive an integer of its own. A nonzero flag such as 7 or
  // -1 reads back as 1.
  const Case cases[] = {
      {"version 0, flag 0", Join({{0, 'F', 'U'}, Long(1), Long(0)}), 0, 0, 1, 3},
      {"version 0, flag set", Join({{0, 'F', 'U'}, Long(1), Long(7)}), 1, 1, 1, 3},
      {"version 1", Join({{1, 'F', 'U'}, Long(1), Long(-1), {'4', '2'}}), 1, 1, 4, 2},
      {"version 2", Join({{2, 'F', 'U'}, Long(1), Long(1), Long(0), {'3', '1'}}), 1, 0, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tMemoryInputStream in(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    tAziParameters block;
    block.Read(in);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(in.GetOffset(), c.bytes.size());
    EXPECT_EQ(block.GetHorizontalUnits(), 1);
    EXPECT_EQ(block.GetVerticalUnits(), 7);
    EXPECT_EQ(block.IsSouthAzimuth(), 1);
    EXPECT_EQ(block.IsSouthPositive(), c.southPositive);
    EXPECT_EQ(block.IsWestPositive(), c.westPositive);
    EXPECT_EQ(block.GetDirectionCode(), c.direction);
    EXPECT_EQ(block.GetOrientationCode(), c.orientation);
    // The block remembers the version it was read from; it is not raised to 2.
    EXPECT_EQ(block.GetVersion(), c.bytes[0]);
  }
}

TEST(AziParameters, BadFieldsSetErrorOne) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::function<void(const tAziParameters&)> check;
    uint32_t offsetAfter;
  };
  // A refused letter or digit leaves its field at the default (0, 1 or 3) and the fields behind it
  // are still read, so the offset reaches 17, or 13 for version 1. An unknown version number is
  // stored, but the read ends at offset 1.
  const Case cases[] = {
      {"letter L", Join({{2, 'L', 'M'}, Long(0), Long(0), Long(0), {'1', '3'}}),
       [](const tAziParameters& b) { EXPECT_EQ(b.GetHorizontalUnits(), 0); }, 17},
      {"direction 5", Join({{2, 'M', 'M'}, Long(0), Long(0), Long(0), {'5', '2'}}),
       [](const tAziParameters& b) {
         EXPECT_EQ(b.GetDirectionCode(), 1);
         EXPECT_EQ(b.GetOrientationCode(), 2);  // the next byte is still the orientation
       },
       17},
      {"orientation 0", Join({{1, 'M', 'M'}, Long(0), Long(0), {'2', '0'}}),
       [](const tAziParameters& b) {
         EXPECT_EQ(b.GetDirectionCode(), 2);
         EXPECT_EQ(b.GetOrientationCode(), 3);
       },
       13},
      {"version 3 stops", Join({{3, 'M', 'M'}, Long(0), Long(0), Long(0), {'1', '3'}}),
       [](const tAziParameters& b) { EXPECT_EQ(b.GetVersion(), 3); }, 1},
      // After the first failure reads still take the bytes that are there: the direction
      // character takes the last byte.
      {"cut after the letters", Bytes{2, 'M', 'M', 0}, [](const tAziParameters&) {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes exact(c.bytes);
    tMemoryInputStream in(exact.data(), static_cast<uint32_t>(exact.size()));
    const tAziParameters block(in);
    EXPECT_EQ(in.GetError(), 1);
    EXPECT_EQ(in.GetOffset(), c.offsetAfter);
    c.check(block);
  }
}

TEST(AziParameters, WriterRefusesFieldsWithoutAForm) {
  struct Case {
    std::function<void(tAziParameters&)> set;
    size_t size;
  };
  // One byte less than the full 17: the value without a letter or digit is left out, the error is
  // set, and the fields behind it are still written. A caller must therefore look at the error
  // before using the bytes.
  const Case cases[] = {
      {[](tAziParameters& b) { b.SetHorizontalUnits(11); }, 16},
      {[](tAziParameters& b) { b.SetVerticalUnits(13); }, 16},
      {[](tAziParameters& b) { b.SetDirectionCode(0); }, 16},
      {[](tAziParameters& b) { b.SetOrientationCode(4); }, 16},
  };
  for (const Case& c : cases) {
    tAziParameters block;
    c.set(block);
    int error = 0;
    EXPECT_EQ(Written(block, &error).size(), c.size);
    EXPECT_EQ(error, 1);
  }
}

TEST(AziParameters, EqualityIgnoresTheVersionAndCopiesKeepIt) {
  // A version 0 block with default values equals a default block of version 2, so equality does
  // not tell which layout a block came from.
  const Bytes old = Join({{0, 'M', 'M'}, Long(0), Long(0)});
  tMemoryInputStream in(old.data(), static_cast<uint32_t>(old.size()));
  const tAziParameters read(in);
  EXPECT_EQ(read.GetVersion(), 0);
  EXPECT_TRUE(read == tAziParameters());
  tAziParameters assigned;
  assigned = read;
  EXPECT_EQ(assigned.GetVersion(), 0);
  EXPECT_EQ(tAziParameters(read).GetVersion(), 0);
  tAziParameters changed;
  changed.SetWestPositive(1);
  EXPECT_FALSE(changed == tAziParameters());
}

TEST(SiteAdjustmentParameters, IdentityTests) {
  const tSiteAdjustmentParameters defaults;
  EXPECT_EQ(defaults.HasNoHorizontalAdjustment(), 1);
  EXPECT_EQ(defaults.HasNoVerticalAdjustment(), 1);
  struct Case {
    std::function<void(tSiteAdjustmentParameters&)> set;
    int horizontal;
    int vertical;
  };
  // The two tests look at separate groups of fields. They go by the field values: a moved origin
  // alone already counts as an adjustment, and so do a rotation of 1e-9 and a scale factor of
  // 1.0000001.
  const Case cases[] = {
      {[](tSiteAdjustmentParameters& p) { p.SetHorizontalOriginNorth(5); }, 0, 1},
      {[](tSiteAdjustmentParameters& p) { p.SetHorizontalOriginEast(5); }, 0, 1},
      {[](tSiteAdjustmentParameters& p) { p.SetRotation(1e-9); }, 0, 1},
      {[](tSiteAdjustmentParameters& p) { p.SetTranslationNorth(1); }, 0, 1},
      {[](tSiteAdjustmentParameters& p) { p.SetTranslationEast(1); }, 0, 1},
      {[](tSiteAdjustmentParameters& p) { p.SetScaleFactor(1.0000001); }, 0, 1},
      {[](tSiteAdjustmentParameters& p) { p.SetVerticalOriginNorth(5); }, 1, 0},
      {[](tSiteAdjustmentParameters& p) { p.SetVerticalOriginEast(5); }, 1, 0},
      {[](tSiteAdjustmentParameters& p) { p.SetConstantAdjustment(0.1); }, 1, 0},
      {[](tSiteAdjustmentParameters& p) { p.SetSlopeNorth(1e-6); }, 1, 0},
      {[](tSiteAdjustmentParameters& p) { p.SetSlopeEast(1e-6); }, 1, 0},
  };
  for (const Case& c : cases) {
    tSiteAdjustmentParameters p;
    c.set(p);
    EXPECT_EQ(p.HasNoHorizontalAdjustment(), c.horizontal);
    EXPECT_EQ(p.HasNoVerticalAdjustment(), c.vertical);
    EXPECT_FALSE(p == defaults);
  }
}

TEST(SiteAdjustmentParameters, StreamForm) {
  tSiteAdjustmentParameters p;
  // The values are distinct, so two fields in the wrong order are caught. Value i starts at byte 1
  // + 8 * i; the scale factor, index 5, is at byte 41. Eleven doubles and the version byte make
  // 89.
  const double values[11] = {1, 2, 0.5, 3, 4, 1.0001, 5, 6, 0.25, 1e-5, -2e-5};
  p.SetHorizontalOriginNorth(values[0]);
  p.SetHorizontalOriginEast(values[1]);
  p.SetRotation(values[2]);
  p.SetTranslationNorth(values[3]);
  p.SetTranslationEast(values[4]);
  p.SetScaleFactor(values[5]);
  p.SetVerticalOriginNorth(values[6]);
  p.SetVerticalOriginEast(values[7]);
  p.SetConstantAdjustment(values[8]);
  p.SetSlopeNorth(values[9]);
  p.SetSlopeEast(values[10]);
  const Bytes bytes = Written(p);
  ASSERT_EQ(bytes.size(), 89u);
  EXPECT_EQ(bytes[0], 0);
  for (int i = 0; i < 11; ++i) {
    double d = 0;
    // The doubles start at odd offsets, so they are copied out rather than read through a double
    // pointer.
    std::memcpy(&d, bytes.data() + 1 + 8 * i, 8);
    EXPECT_EQ(d, values[i]) << i;
  }
  tMemoryInputStream in(bytes.data(), 89);
  EXPECT_TRUE(tSiteAdjustmentParameters(in) == p);
  EXPECT_FALSE(in.HasError());

  Bytes badVersion(bytes);
  badVersion[0] = 1;
  tMemoryInputStream bad(badVersion.data(), 89);
  tSiteAdjustmentParameters q;
  q.Read(bad);
  EXPECT_EQ(bad.GetError(), 1);
  EXPECT_EQ(bad.GetOffset(), 1u);

  // The version byte and six doubles take 49 bytes, which leaves one byte for the seventh.
  // Position counts from 1, so offset 49 is position 50.
  Bytes cut(bytes.begin(), bytes.begin() + 50);
  tMemoryInputStream shortIn(cut.data(), 50);
  tSiteAdjustmentParameters r(shortIn);
  EXPECT_EQ(shortIn.GetError(), 1);
  EXPECT_EQ(shortIn.GetPosition(), 50u);  // the seventh double failed at byte 49
}

TEST(SiteTransformationParameters, DefaultsAndStreamForm) {
  tSiteTransformationParameters p;
  tPoint3D origin;
  EXPECT_TRUE(p.GetOrigin(origin) == tPoint3D(1e308, 1e308, 1e308));
  EXPECT_EQ(p.GetScaleFactor(), 1.0);
  p.SetOrigin(tPoint3D(0.5, -0.25, 100));
  p.SetTranslationX(1);
  p.SetTranslationY(2);
  p.SetTranslationZ(3);
  p.SetRotationX(1e-6);
  p.SetRotationY(2e-6);
  p.SetRotationZ(3e-6);
  p.SetScaleFactor(1.00002);
  const Bytes bytes = Written(p);
  // 1 + 10 * 8: the origin goes out as three bare doubles. Written by tPoint3D::Write it would
  // bring its own version byte and the block would be 82 bytes long.
  ASSERT_EQ(bytes.size(), 81u);
  const double expected[10] = {0.5, -0.25, 100, 1, 2, 3, 1e-6, 2e-6, 3e-6, 1.00002};
  for (int i = 0; i < 10; ++i) {
    double d = 0;
    std::memcpy(&d, bytes.data() + 1 + 8 * i, 8);
    EXPECT_EQ(d, expected[i]) << i;
  }
  tMemoryInputStream in(bytes.data(), 81);
  const tSiteTransformationParameters back(in);
  EXPECT_FALSE(in.HasError());
  EXPECT_TRUE(back == p);
  tSiteTransformationParameters other(p);
  other.SetRotationZ(0);
  EXPECT_FALSE(other == p);
}

TEST(SiteTransformationParameters, VersionOneGivesErrorAndANullOrigin) {
  tSiteTransformationParameters p;
  p.SetOrigin(tPoint3D(1, 2, 3));
  Bytes bytes = Written(p);
  bytes[0] = 1;
  tMemoryInputStream in(bytes.data(), 81);
  // The block holds a real origin before this call, so the null origin afterwards comes from the
  // refused read. A tPoint3D differs: it keeps its old coordinates when its version byte is
  // refused.
  p.Read(in);
  EXPECT_EQ(in.GetError(), 1);
  tPoint3D origin;
  EXPECT_TRUE(p.GetOrigin(origin) == tPoint3D(1e308, 1e308, 1e308));
  EXPECT_EQ(in.GetOffset(), 1u);
}

}  // namespace
