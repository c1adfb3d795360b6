#include "app/ui/records/SettingsRecords.h"

#include <gtest/gtest.h>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"

namespace {

TEST(SettingsRecords, ServerRecordsFromHostAndPortTexts) {
  struct Case {
    const char16_t* text;
    const char16_t* host;
    int port;
  } cases[] = {
      {u"caster.example.net:2101", u"caster.example.net", 2101},
      {u"caster.example.net", u"caster.example.net", 80},
      {u"caster.example.net:21x", u"", 80},  // a host that stays empty keeps the default port
      {u"caster:2101", u"", 80},
      {u"localhost", u"", 80},
      {u"", u"", 80},
  };
  for (const auto& c : cases) {
    const CServerRecord record = MakeServerRecord(c.text, 80);
    EXPECT_EQ(record.host, CString(c.host)) << CString(c.text).ToUtf8();
    EXPECT_EQ(record.port, c.port) << CString(c.text).ToUtf8();
  }
}

TEST(SettingsRecords, ConnectionTextsAreCopiesOfTheSettings) {
  gAllSites.VRS.DefaultDialupConnection = u"Site modem";
  gSite.ZORL.APN = u"internet.example";
  gSite.ZORL.Username = u"crew";
  gAllSites.ZORL.Password = u"s3cret";
  struct Case {
    CString (*get)();
    CString* setting;
  } cases[] = {
      {&GetDefaultDialupConnection, &gAllSites.VRS.DefaultDialupConnection},
      {&GetZorlApn, &gSite.ZORL.APN},
      {&GetZorlUsername, &gSite.ZORL.Username},
      {&GetZorlPassword, &gAllSites.ZORL.Password},
  };
  for (const auto& c : cases) {
    const CString before = *c.setting;
    CString copy = c.get();
    EXPECT_EQ(copy, before);
    copy = u"changed";
    EXPECT_EQ(*c.setting, before);
  }
}

TEST(SettingsRecords, NewSyncJobHasNoStatusAndItsOwnPath) {
  const CString scope(u"North");
  CString path(u"/data/CorvaneSync/SyncConfig.xml");
  std::vector<CString> names;
  int engineToken = 0;
  auto* engine = reinterpret_cast<ZtVLTSyncEngine*>(&engineToken);
  const HANDLE event = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(42));
  SYNC_RUN_CONTEXT job(engine, nullptr, nullptr, event, &scope, path, &names);
  path = u"changed";
  EXPECT_EQ(job.path, CString(u"/data/CorvaneSync/SyncConfig.xml"));
  EXPECT_EQ(job.status, -1) << "no status until the engine sets one";
  EXPECT_EQ(job.engine, engine);
  EXPECT_EQ(job.event, event);
  EXPECT_EQ(job.scope, &scope);
  EXPECT_EQ(job.names, &names) << "the name list, as a pointer of its own type";
  EXPECT_EQ(job.reserved, 0u);
}

}  // namespace
