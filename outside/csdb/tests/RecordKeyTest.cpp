/*
 * Compares the keys built for records and zones with literal strings, written in pieces so that
 * each field shows. A system record is keyed by its number in eight hex digits, a user record by
 * its export name after a two-digit hex length. An empty result means that no key can be made.
 */
#include <gtest/gtest.h>

#include <string>

#include "outside/csdb/RecordKey.h"

namespace {

using marvek::csdb::BuildKindKey;
using marvek::csdb::BuildZoneKey;
using marvek::csdb::KeyNames;

// Keys of records of every kind of name; other code that builds keys runs the same table.
TEST(RecordKeyTest, KeysOfRecords) {
  // Two hex digits count up to FF, so 255 characters still fit and 256 give no key.
  const std::string name255(255, 'n');
  const std::string name256(256, 'n');
  struct Case {
    const char* what;
    KeyNames names;
    char kind, subKind;
    std::string key;
  } cases[] = {
      {"user ellipsoid", {false, -1, "Bessel 1841"}, '1', '0', "00101" "0B" "Bessel 1841"},
      {"system datum", {true, 0x2A, "WGS 1984"}, '2', '0', "00200" "0000002A"},
      {"system number below zero", {true, -1, ""}, '3', '1', "00310" "FFFFFFFF"},
      {"user without export name", {false, -1, ""}, '2', '3', "00231"},
      {"255 characters", {false, -1, name255}, '7', '0', "00701" "FF" + name255},
      {"256 characters", {false, -1, name256}, '7', '0', ""},
      {"seven-parameter datum", {false, -1, "D"}, '2', '3', "00231" "01" "D"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildKindKey(c.names, c.kind, c.subKind), c.key) << c.what;
}

TEST(RecordKeyTest, AZoneKeyNamesItsGroup) {
  const KeyNames zone{false, -1, "UTM 32"};
  const KeyNames systemZone{true, 0x100, "UTM 32"};
  const KeyNames systemGroup{true, 7, "UTM"};
  const KeyNames userGroup{false, -1, "Site grids"};
  const KeyNames unnamedGroup{false, -1, ""};
  const KeyNames longGroup{false, -1, std::string(256, 'g')};
  // The fourth character tells a system group (1) from a user group (2), the fifth a system zone
  // (0) from a user zone (1). An unnamed group leaves the zone without a key, whereas a nameless
  // record above still gets one.
  struct Case {
    const char* what;
    const KeyNames& zone;
    const KeyNames* group;
    std::string key;
  } cases[] = {
      {"user zone, system group", zone, &systemGroup, "00611" "06" "UTM 32" "00000007"},
      {"user zone, user group", zone, &userGroup, "00621" "06" "UTM 32" "0A" "Site grids"},
      {"system zone, user group", systemZone, &userGroup, "00620" "00000100" "0A" "Site grids"},
      {"group without export name", zone, &unnamedGroup, ""},
      {"group name too long", zone, &longGroup, ""},
      {"no group", zone, nullptr, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildZoneKey(c.zone, c.group), c.key) << c.what;
}

}  // namespace
