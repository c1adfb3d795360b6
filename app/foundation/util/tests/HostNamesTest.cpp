/*
 * Checks the rules for host names and for texts of the form host:port. Two parsers with different
 * rules are covered side by side: SplitHostPort takes its default port as an argument and is
 * strict about the port, while ParseHostPort takes the default from the caller's variable and
 * accepts more forms. Both apply host rules such as the need for a period inside the name. The
 * tables therefore repeat some texts with different results, and these differences must be kept.
 */
#include "app/foundation/util/HostNames.h"

#include <gtest/gtest.h>

namespace {

// A host needs a period, but not at either end and not two in a row. Blanks inside pass, while
// control characters, non-ASCII letters and the listed punctuation do not.
TEST(HostNames, HostNameRules) {
  struct Case {
    const char16_t* host;
    bool ok;
  } cases[] = {
      {u"mail.example.org", true}, {u"10.0.0.1", true},      {u"a.b", true},
      {u"localhost", false},       {u"", false},             {u".example.org", false},
      {u"example.org.", false},    {u"mail..example", false}, {u"a b.org", true},
      {u"a@b.org", false},         {u"a:b.org", false},      {u"a\\b.org", false},
      {u"a[b].org", false},        {u"a\"b.org", false},     {u"a,b.org", false},
      {u"caf\u00e9.org", false},   {u"tab\t.org", false},    {u"a(b).org", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidHostName(c.host), c.ok) << CString(c.host).ToUtf8();
}

// Without a colon the default of 80 applies. After a colon there must be digits, with a value from
// 0 to 65535, so "host:" is refused here although ParseHostPort takes it.
TEST(HostNames, SplitHostAndPort) {
  struct Case {
    const char16_t* text;
    bool ok;
    const char16_t* host;
    int port;
  } cases[] = {
      {u"caster.example.com:2101", true, u"caster.example.com", 2101},
      {u"caster.example.com", true, u"caster.example.com", 80},
      {u"caster.example.com:0", true, u"caster.example.com", 0},
      {u"caster.example.com:65535", true, u"caster.example.com", 65535},
      {u"caster.example.com:65536", false, u"", 0},
      {u"caster.example.com:99999999999", false, u"", 0},
      {u"caster.example.com:21a", false, u"", 0},
      {u"caster.example.com:-1", false, u"", 0},
      {u"caster.example.com:", false, u"", 0},
      {u"caster.example.com:21:22", false, u"", 0},
      {u"caster:2101", false, u"", 0},  // no "." in the host
      {u":2101", false, u"", 0},        // the ":" must stand after the first character
  };
  for (const auto& c : cases) {
    int port = -5;
    CString host;
    EXPECT_EQ(SplitHostPort(c.text, port, 80, host), c.ok) << CString(c.text).ToUtf8();
    // Host and port are compared on success alone; after a failure callers should not rely on
    // them.
    if (c.ok) {
      EXPECT_EQ(host, CString(c.host));
      EXPECT_EQ(port, c.port);
    }
  }
}

// "smtp" has no period and is refused before either field is touched, so the record never pairs a
// new port with the old host.
TEST(HostNames, StoreServerAndPortLeavesTheRecordOnFailure) {
  CServerRecord record{u"old.example.com", 25};
  EXPECT_FALSE(StoreServerAndPort(u"smtp", 587, record));
  EXPECT_EQ(record.host, CString(u"old.example.com"));
  EXPECT_EQ(record.port, 25);
  EXPECT_TRUE(StoreServerAndPort(u"smtp.example.com", 587, record));
  EXPECT_EQ(record.host, CString(u"smtp.example.com"));
  EXPECT_EQ(record.port, 587);
}

TEST(HostNames, ParseHostPortKeepsItsOwnRules) {
  struct Case {
    const char16_t* text;
    bool ok;
    const char16_t* host;
    int port;
  };
  const Case cases[] = {
      {u"smtp.example.com", true, u"smtp.example.com", 25},  // no colon: the default stays
      {u"smtp.example.com:2525", true, u"smtp.example.com", 2525},
      {u"smtp.example.com:", true, u"smtp.example.com", 0},  // a colon without digits gives 0
      {u"", true, u"", 25},                                  // an empty host passes
      {u"smtp.example.com:25a", false, u"", 25},
      {u"smtp.example.com:99999999999", false, u"", 25},     // overflow
      {u"smtp:25", false, u"", 25},                          // no period in the host
      {u":25", false, u"", 25},                              // a colon first makes it part of the host
  };
  for (const auto& c : cases) {
    CString host;
    // The value on entry is the default: it stays when the text has no colon, and it also stays
    // when parsing fails.
    int port = 25;
    EXPECT_EQ(ParseHostPort(c.text, host, port), c.ok) << CString(c.text).ToUtf8();
    EXPECT_EQ(port, c.port) << CString(c.text).ToUtf8();
    if (c.ok) { EXPECT_EQ(host, CString(c.host)); }
  }
  EXPECT_TRUE(IsValidHostPort(u"mail.example.com:110"));
  EXPECT_TRUE(IsValidHostPort(u"mail.example.com"));
  EXPECT_FALSE(IsValidHostPort(u"mail"));
  EXPECT_FALSE(IsValidHostPort(u"mail.example.com:x"));
  // An empty text is not valid here, although ParseHostPort accepts it and keeps the default port.
  EXPECT_FALSE(IsValidHostPort(u""));
}

}  // namespace
