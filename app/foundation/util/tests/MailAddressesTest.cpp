/*
 * Runs tables of server texts, local parts and whole addresses through the validators, then splits
 * an address and joins it again.
 */
#include "app/foundation/util/MailAddresses.h"

#include <gtest/gtest.h>

namespace {

TEST(MailAddresses, ServerTexts) {
  struct Case {
    const char16_t* text;
    bool ok;
  } cases[] = {
      {u"mail.example.org", true},      {u"mail.example.org:110", true}, {u"mail.example.org:", false},
      {u"mail.example.org:11x", false}, {u"mailserver", false},          {u"mailserver:110", false},
      {u":110", false},                 {u"", false},
  };
  // A host needs a dot, and a colon must be followed by digits alone, so "mail.example.org:"
  // fails.
  for (const auto& c : cases) EXPECT_EQ(IsValidServerText(c.text), c.ok) << CString(c.text).ToUtf8();
}

TEST(MailAddresses, LocalPartsAndAddresses) {
  struct Case {
    const char16_t* text;
    bool local;
    bool address;
  } cases[] = {
      {u"jo.smith", true, false},
      {u"jo.smith@example.org", false, true},
      {u"jo@localhost", false, false},  // the host needs a "."
      {u"a@b.org;c@d.org", false, false},
      {u"abc", true, false},
      {u".jo", false, false},
      {u"jo.", false, false},
      {u"jo..smith", false, false},
      {u"jo smith", true, false},
      {u"jo\u00e9", false, false},
      {u"", false, false},
      {u"@example.org", false, false},
      {u"jo@@example.org", false, false},
  };
  // Each text goes through both validators, and no row passes both: an "@" rules out a local part,
  // and an address needs one.
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidMailLocalPart(c.text), c.local) << CString(c.text).ToUtf8();
    EXPECT_EQ(IsValidMailAddress(c.text), c.address) << CString(c.text).ToUtf8();
  }
}

TEST(MailAddresses, SplitAndJoin) {
  // Preset so that the failed split can be seen to leave `user` untouched.
  CString user = u"old", domain = u"old.org";
  EXPECT_FALSE(SplitMailAddress(u"abc", user, domain));
  EXPECT_EQ(user, u"old");
  ASSERT_TRUE(SplitMailAddress(u"field.crew@example.org", user, domain));
  EXPECT_EQ(user, u"field.crew");
  EXPECT_EQ(domain, u"example.org");
  EXPECT_EQ(JoinMailAddress(user, domain), u"field.crew@example.org");
  // With either half empty the join gives an empty text, not a bare "@example.org".
  EXPECT_EQ(JoinMailAddress(u"", domain), u"");
  EXPECT_EQ(JoinMailAddress(user, u""), u"");
}

}  // namespace
