// The application profile: strings and numbers by section, two modules kept apart, and nothing
// without a registry key.

#include "platform/core/settings/Profile.h"

#include <gtest/gtest.h>

#include "platform/core/settings/Registry.h"
#include "platform/core/settings/tests/FreshSettingsStore.h"

namespace {

class Profile : public marvek::testing::FreshSettingsStore {};

// The first two reads find an empty store and give back the caller's defaults, "none" and 1. After
// the writes the number is read with default 1 again while 3 is stored, so a write that went
// nowhere would show.
TEST_F(Profile, StringsAndNumbersRoundTripBySection) {
  CAppProfile profile;
  profile.SetRegistryKey(u"Corvane", u"KARTDB");
  EXPECT_EQ(profile.GetProfileString(u"Caller", u"Site", u"none"), u"none");
  EXPECT_EQ(profile.GetProfileInt(u"Caller", u"Altitude Reference", 1), 1u);
  ASSERT_TRUE(profile.WriteProfileString(u"Caller", u"Site", u"Quarry"));
  ASSERT_TRUE(profile.WriteProfileInt(u"Caller", u"Altitude Reference", 3));
  ASSERT_TRUE(profile.WriteProfileString(u"Other", u"Site", u"Harbour"));
  // The text starts with a space and ends in a word: reading it as a number skips the space and
  // stops after the digits, giving 42. "Quarry" starts with no digits, so the same call gives its
  // default, 7.
  ASSERT_TRUE(profile.WriteProfileString(u"Caller", u"Count", u" 42 sites"));
  EXPECT_EQ(profile.GetProfileString(u"Caller", u"Site"), u"Quarry");
  EXPECT_EQ(profile.GetProfileString(u"Other", u"Site"), u"Harbour");
  EXPECT_EQ(profile.GetProfileInt(u"Caller", u"Altitude Reference", 1), 3u);
  EXPECT_EQ(profile.GetProfileInt(u"Caller", u"Count", 0), 42u) << "a text that is a number";
  EXPECT_EQ(profile.GetProfileInt(u"Caller", u"Site", 7), 7u) << "a text that is none";
  EXPECT_EQ(profile.GetProfileString(u"Caller", u"Altitude Reference", u"x"), u"x") << "a number is no text";
  // Where it lives.
  HKEY key = nullptr;
  // The key's path is Software, the two names given to SetRegistryKey, then the section as a
  // sub-key.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Corvane\\KARTDB\\Caller", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

// Both modules share the first name, the section and the value name; the second name alone keeps
// them apart. A profile without a registry key fails its writes and answers reads with the
// default.
TEST_F(Profile, TwoModulesKeepTheirOwnAndNoKeyKeepsNothing) {
  CAppProfile host, library, none;
  host.SetRegistryKey(u"Corvane", u"Marvek");
  library.SetRegistryKey(u"Corvane", u"KARTDB");
  ASSERT_TRUE(host.WriteProfileString(u"Settings", u"Advanced Plane", u"host"));
  ASSERT_TRUE(library.WriteProfileString(u"Settings", u"Advanced Plane", u"library"));
  EXPECT_EQ(host.GetProfileString(u"Settings", u"Advanced Plane"), u"host");
  EXPECT_EQ(library.GetProfileString(u"Settings", u"Advanced Plane"), u"library");
  EXPECT_FALSE(none.HasRegistryKey());
  EXPECT_FALSE(none.WriteProfileString(u"Settings", u"Advanced Plane", u"x"));
  EXPECT_FALSE(none.WriteProfileInt(u"Settings", u"Count", 1));
  EXPECT_EQ(none.GetProfileString(u"Settings", u"Advanced Plane", u"default"), u"default");
  EXPECT_EQ(none.GetProfileInt(u"Settings", u"Count", 5), 5u);
}

}  // namespace
