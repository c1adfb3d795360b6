// The sync engine through the real libcloudlink.so against the tests' own file service, with
// device folders of the test's own: the device's layout in the service, the list operations,
// the decision rule and the comparison as tables, the analysis of real folders (what it leaves
// out, listings it refuses), and the apply step's passes, progress, failures, cancel, file times
// in other zones, secrets and round trips with the office's changes.

#include "app/comms/sync/SyncEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "app/comms/email/SiteAttachments.h"
#include "app/comms/sync/SyncProgress.h"
#include "app/foundation/settings/AccountSettings.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsSecrets.h"
#include "app/foundation/settings/SiteGnssSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Crc16.h"
#include "libs/cloudlink/tests/FileService.h"
#include "platform/core/Sync.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/core/system/Module.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Wnd.h"

namespace {

namespace fs = std::filesystem;
using cloudlink::testing::FileService;

// Times on the test clock are in FILETIME units, 100 ns ticks counted from 1601, so ten million
// make a second. The second constant is 1 January 1970 on that scale. Subtracting it and
// multiplying by 100 gives nanoseconds since the Unix epoch, the form in which file times are set
// and read here.
constexpr std::int64_t kSecondTicks = 10000000;
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;

// Noon is the default hour, so Date(2026, 5, 1) and Date(2026, 5, 1, 12, 0, 1) lie one second
// apart. The decision table relies on that.
SyncDate Date(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  return SyncDate::OfFields(year, month, day, hour, minute, second);
}

// One posted message: 0x50B with its count, or a progress record's fields.
struct Post {
  UINT message;
  // For a range message the count is kept in position and the other fields stay zero, so a range
  // of two reads {0x50B, 0, 2, 0, 0, ""}.
  int code, position, first, second;
  std::string text;
  // Member-wise equality lets a test compare a whole run of posts with one expected vector, so a
  // post too many, too few or out of order also fails.
  bool operator==(const Post&) const = default;
};
// GoogleTest prints a mismatch through this operator. The stream goes back to decimal after the
// message number, or the codes and counts behind it would come out in hex.
std::ostream& operator<<(std::ostream& out, const Post& p) {
  return out << std::hex << p.message << std::dec << "(" << p.code << "," << p.position << "," << p.first << ","
             << p.second << "," << p.text << ")";
}

// Gives each test a file service, an account, a message window, a cancel event and a Storage
// folder of its own. Tests build a new engine for each run, so whatever a later engine knows of an
// earlier run comes from the state file, the folders and the service, not from memory.
class SyncEngineTest : public marvek::testing::UiTest {
 protected:
  void SetUp() override {
    CLOUDLINK_REQUIRE_SERVICE(service);
    std::string error;
    module = marvek::Module::Load(CLOUDLINK_LIBRARY_PATH, {}, &error);
    ASSERT_TRUE(module.IsLoaded()) << error;
    fileSpace = service.Command({{"cmd", "add-space"}, {"shortname", "CorvaneSynchronizerData"}})["fileSpaceId"];
    // "Now" stands a minute past the real time, so files the test writes are older than a sync.
    clock.SetUtcNow(marvek::SystemClock().UtcNow() + 60 * kSecondTicks);
    clock.SetAdvanceOnUiThreadWaits(true);
    storage = marvek::testing::MakeTempSubdir("sync-engine") / "Storage";
    dataRoot = storage / "Site Data";
    fs::create_directories(dataRoot);
    // The device's copy is called SyncConfig.xml while the service holds it as Config.xml below
    // the device root. These nine characters are what the tests expect to find there.
    config = marvek::testing::WriteFile(storage / "CorvaneSync" / "SyncConfig.xml", "<config/>");
    settings.serverAddress = u"127.0.0.1";
    settings.serverPort = service.Port();
    settings.userName = u"alice";
    settings.organization = u"Site Works";
    // The password has a space, &, # and =, which have meanings of their own in URLs and form
    // data. A log-in succeeds only if they reach the service as typed.
    settings.password = u"pa ss&#=word";
    settings.SetDeviceName(u"Rover 1");
    ASSERT_TRUE(window.CreateEx(0, nullptr, u"", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    // The event is manual-reset: once set it stays signalled however often a run looks at it,
    // until a test calls ResetEvent. An auto-reset event would be used up by the first successful
    // wait.
    cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when an ASSERT has ended SetUp early, so the event and the
    // window may not have been made yet.
    if (cancel) CloseHandle(cancel);
    // This has to come before DestroyWindow, because the posts are fetched by the window's handle.
    Posts();  // the records of posts nobody read
    if (window.GetSafeHwnd()) window.DestroyWindow();
    // The time zone belongs to the process. Putting it back here, not at the end of the test that
    // changes it, also covers a test that stops at a failed ASSERT.
    marvek::SetProcessTimeZone(std::nullopt);
  }

  // The root is a Storage folder, not the data folder: "Site Data" and "Corvane GeoData" are
  // placed side by side below it. Without a root the fixture's own storage is used; the
  // reinstallation test passes a second one. Both folders are given to the engine with a closing
  // slash, as the path mapping expects.
  std::unique_ptr<ZtVLTSyncEngine> Engine(const fs::path& root = {}) {
    auto engine = std::make_unique<ZtVLTSyncEngine>(&module);
    const fs::path data = root.empty() ? dataRoot : root / "Site Data";
    engine->SetLocalRoots(Native(data) + u"/", Native(data.parent_path() / "Corvane GeoData") + u"/");
    return engine;
  }
  static CString Native(const fs::path& path) { return CString::FromUtf8(path.string()); }
  // The context points at the fixture's settings and names and carries its cancel event and
  // window. A list operation therefore leaves its result in names, and SetEvent(cancel) reaches a
  // run already under way. Callers keep the scope text in a variable that lives as long as the
  // context, since its address is handed in.
  SYNC_RUN_CONTEXT Context(const CString* scopeText) {
    return SYNC_RUN_CONTEXT(nullptr, &settings, window.GetSafeHwnd(), cancel, scopeText, Native(config), &names);
  }
  // Analyse and apply with the actions the analysis proposed.
  bool Sync(ZtVLTSyncEngine& engine, const CString& scopeText = CString()) {
    // Both steps share one context, and the && keeps Apply from running on the results of an
    // analysis that failed.
    SYNC_RUN_CONTEXT context = Context(&scopeText);
    return engine.Analyse(context) && engine.Apply(context);
  }
  // The proposed actions by path below the device's data root or geodata folder.
  std::map<std::string, std::string> Proposed(ZtVLTSyncEngine& engine, const CString& scopeText = CString()) {
    // A failed analysis gives the single pair "analysis" and "failed", not an empty map. A test
    // that expects an empty map thereby also checks that the analysis succeeded. The map sorts by
    // path, so the order of the engine's results is not tested through it.
    SYNC_RUN_CONTEXT context = Context(&scopeText);
    std::map<std::string, std::string> actions;
    if (!engine.Analyse(context)) return {{"analysis", "failed"}};
    for (std::intptr_t i = 0; i < engine.Results().GetSize(); ++i) {
      const SyncFile& entry = *engine.Results()[i];
      actions[Relative(engine, entry)] = GetActionText(entry.action).ToUtf8();
    }
    return actions;
  }
  // Cuts the local root off the full path. Quarry/a.dxf below the data root becomes
  // "Quarry/a.dxf", and geoid.bin in the geodata folder becomes "geo:geoid.bin", so equal names in
  // the two trees stay apart. A path below neither root comes back whole and shows up in the
  // failed comparison.
  static std::string Relative(const ZtVLTSyncEngine& engine, const SyncFile& entry) {
    const std::string full = entry.GetFullPath().ToUtf8();
    for (const CString& root : {engine.DataRoot(), engine.GeoDataFolder()})
      if (full.rfind(root.ToUtf8(), 0) == 0)
        return (root == engine.GeoDataFolder() ? "geo:" : "") + full.substr(root.ToUtf8().size());
    return full;
  }
  // Empties the window's queue, so a call returns what was posted since the call before; tests
  // call it once and ignore the result to drop the posts of an analysis. PeekMessage sees only
  // windows of the calling thread, so this must run on the thread that ran SetUp.
  std::vector<Post> Posts() {
    std::vector<Post> posts;
    MSG msg{};
    while (::PeekMessage(&msg, window.GetSafeHwnd(), 0, 0, PM_REMOVE)) {
      if (msg.message == marvek::comms::kMsgSyncRange) {
        posts.push_back({msg.message, 0, static_cast<int>(msg.lParam), 0, 0, ""});
      } else if (msg.message == marvek::comms::kMsgSyncProgress) {
        // The message's lParam stands for a record that TakeSyncProgress hands over, so a progress
        // message has to be taken out of the queue and its record claimed in the same step.
        const auto p = marvek::comms::TakeSyncProgress(msg.lParam);
        posts.push_back({msg.message, p->code, p->position, p->first, p->second, p->text.ToUtf8()});
      }
    }
    return posts;
  }
  // The service's files below the device root, by path.
  std::map<std::string, std::string> ServiceFiles(const std::string& below = "Rover 1/") {
    // The listing tells files from folders but the contents are fetched one by one. A file that is
    // listed but cannot be fetched shows as "?", which no expectation matches. Folders are left
    // out, so tests of folders read the listing themselves.
    std::map<std::string, std::string> files;
    const nlohmann::json listed = service.Command({{"cmd", "files"}, {"fs", fileSpace}})["files"];
    for (const auto& [path, entry] : listed.items())
      if (path.rfind(below, 0) == 0 && !entry["folder"].get<bool>())
        files[path.substr(below.size())] = service.Get(fileSpace, path).value_or("?");
    return files;
  }
  void ServicePut(const std::string& path, const std::string& data, const std::string& modifyTime) {
    // Writes straight into the service, as the office would, without the engine or its state file
    // knowing. The time is a local time text such as 2026-06-01-10:00:00.000.
    service.Command({{"cmd", "put"}, {"fs", fileSpace}, {"path", "Rover 1/Site Data/" + path}, {"data", data},
                     {"modifyTime", modifyTime}});
  }
  // The next `count` requests get their own answers (scripts after them wait their turn).
  void Pass(int count) {
    // Scripts are used up one per request, so the count must equal the requests the engine sends
    // before the one a test wants to disturb. A change in the engine's request order shifts the
    // disturbance to another request.
    for (int i = 0; i < count; ++i) service.Command({{"cmd", "script"}, {"mode", "pass"}});
  }
  fs::path Write(const std::string& relative, const std::string& content) {
    return marvek::testing::WriteFile(dataRoot / relative, content);
  }
  // The test clock moved past `hours`, a device file's time set to just before the new now.
  void ChangeLater(const fs::path& file, const std::string& content, int hours = 2) {
    // The clock advances in milliseconds: two hours are 2 * 3600 * 1000 = 7,200,000. The cast
    // comes first so that the product is computed in 64 bits.
    clock.Advance(static_cast<std::uint64_t>(hours) * 3600 * 1000);
    marvek::testing::WriteFile(file, content);
    // Writing the file gives it the real time, which the advanced test clock has left behind, so
    // the time is set afterwards. Thirty seconds before the new now is later than the last
    // synchronisation, hours ago, and earlier than the next one.
    marvek::SetLastWriteTime(file, (clock.UtcNow() - kUnixEpochTicks - 30 * kSecondTicks) * 100);
  }
  // A service time text for the local time `hours` after the test clock's now.
  std::string ServiceTimeAfterNow(int hours) {
    // The service's time texts are local, so the tick value goes through the process time zone
    // before it is split into fields. Negative hours give a time in the past, and the fraction is
    // fixed at .000.
    SYSTEMTIME local{};
    const FILETIME utc = marvek::TicksToFileTime(clock.UtcNow() + hours * 3600 * kSecondTicks);
    FILETIME localTime{};
    FileTimeToLocalFileTime(&utc, &localTime);
    FileTimeToSystemTime(&localTime, &local);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d:%02d:%02d.000", local.wYear, local.wMonth, local.wDay,
                  local.wHour, local.wMinute, local.wSecond);
    return text;
  }

  FileService service;
  marvek::Module module;
  std::string fileSpace;
  fs::path storage, dataRoot, config;
  ZtVLTSettings settings;
  CWnd window;
  HANDLE cancel = nullptr;
  // Where the list operations put the folder names they find; see Context.
  std::vector<CString> names;
};

// ---- the layout in the service and the list operations ------------------------------------------

TEST_F(SyncEngineTest, TheDevicesLayoutInTheService) {
  struct Case {
    const char16_t* workgroup;
    const char* deviceRoot;
  };
  // A workgroup of "/" and an empty one lead to the same device root. The second round therefore
  // meets folders and a configuration that the first has already made, and must still succeed.
  // With /Jobs/2024 the device folder moves below it, to /Jobs/2024/Rover 1/.
  for (const Case& c : {Case{u"/", "Rover 1/"}, Case{u"", "Rover 1/"}, Case{u"/Jobs/2024", "Jobs/2024/Rover 1/"}}) {
    SCOPED_TRACE(CString(c.workgroup).ToUtf8());
    settings.workgroup = c.workgroup;
    auto engine = Engine();
    const auto layout = engine->Layout(settings);
    EXPECT_EQ(layout.DeviceRoot(), CString::FromUtf8("/" + std::string(c.deviceRoot)));
    EXPECT_EQ(layout.DataRemoteRoot(), CString::FromUtf8("/" + std::string(c.deviceRoot) + "Site Data/"));
    // Nothing lies in the data folder, so there is nothing to propose. The remote folders and the
    // configuration checked below must come from the analysis itself, as nothing is applied here.
    ASSERT_TRUE(Proposed(*engine).empty());
    EXPECT_EQ(engine->GetRemoteDataFolder(), layout.DataRemoteRoot());
    EXPECT_EQ(engine->GetRemoteGeoDataFolder(), layout.DeviceRoot() + u"Corvane GeoData/");
    const auto listed = service.Command({{"cmd", "files"}, {"fs", fileSpace}})["files"];
    // The service lists a folder without a closing slash, so the last character is dropped: "Rover
    // 1/" is looked up as "Rover 1".
    const std::string root = std::string(c.deviceRoot).substr(0, std::strlen(c.deviceRoot) - 1);
    for (const std::string& folder : {root, root + "/Site Data", root + "/Corvane GeoData"})
      EXPECT_TRUE(listed.contains(folder) && listed[folder]["folder"].get<bool>()) << folder;
    EXPECT_EQ(service.Get(fileSpace, std::string(c.deviceRoot) + "Config.xml").value_or(""), "<config/>");
  }

  // An existing configuration stays as it is; a folder the service says exists counts as made.
  settings.workgroup = u"/";
  service.Command({{"cmd", "put"}, {"fs", fileSpace}, {"path", "Rover 1/Config.xml"}, {"data", "office's"}});
  auto engine = Engine();
  EXPECT_TRUE(Proposed(*engine).empty());
  EXPECT_EQ(service.Get(fileSpace, "Rover 1/Config.xml").value_or(""), "office's");
}

// The remote folder takes its last name from the local data root, "Site Data" elsewhere in these
// tests. A data root of "/" has no such name, and the analysis and the project listing both have
// to give up before they contact the service.
TEST_F(SyncEngineTest, NoDataRootNameFailsBeforeAnyRequest) {
  auto engine = std::make_unique<ZtVLTSyncEngine>(&module);
  engine->SetLocalRoots(u"/", u"/Corvane GeoData/");
  // Reading the request log also empties it, so the check further down sees only what the two
  // operations sent. Other tests use a bare call in the same way.
  service.Requests();
  SYNC_RUN_CONTEXT context = Context(nullptr);
  EXPECT_FALSE(engine->Analyse(context));
  EXPECT_FALSE(engine->ListProjects(context));
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_EQ(context.status, -1);
}

TEST_F(SyncEngineTest, LogInFailuresCancelAndTheirStatus) {
  // Each case spoils the fixture's settings in its own way. They are restored from this copy
  // before the next one, as the cancel event is reset.
  const ZtVLTSettings good = settings;
  struct Case {
    const char* what;
    std::function<void()> change;
    int status;
    std::vector<std::string> requests;  // the operations sent
  };
  const Case cases[] = {
      {"no user name", [&] { settings.userName.Empty(); }, 1001, {}},
      {"no organisation", [&] { settings.organization.Empty(); }, 1001, {}},
      {"wrong password", [&] { settings.password = u"wrong"; }, 1001, {"login"}},
      {"the file space refused",
       [&] {
         // The log-in and the noop get their normal answers and the third request, getfilespace,
         // is refused. The session is open by then, which is why this case ends with a logoff
         // while the wrong password does not.
         service.Command({{"cmd", "script"}, {"mode", "pass"}});
         service.Command({{"cmd", "script"}, {"mode", "pass"}});
         service.Command({{"cmd", "script"}, {"status", 404}, {"body", R"({"errorid": "NotFound"})"}});
       },
       1001,
       {"login", "noop", "getfilespace", "logoff"}},
      {"cancelled after the log-in (the session stays)", [&] { SetEvent(cancel); }, -1, {"login", "noop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings = good;
    ResetEvent(cancel);
    service.Requests();
    c.change();
    auto engine = Engine();
    SYNC_RUN_CONTEXT context = Context(nullptr);
    EXPECT_FALSE(engine->Analyse(context));
    EXPECT_EQ(context.status, c.status);
    std::vector<std::string> sent;
    for (const auto& request : service.Requests()) {
      const std::string path = request["path"];
      // Reduces a request to its operation by dropping the five characters of "/vlt/" and the
      // query: "/vlt/login?..." becomes "login". Without a question mark the length stays huge and
      // substr takes the rest of the path.
      sent.push_back(path.substr(5, path.find('?') - 5));
    }
    EXPECT_EQ(sent, c.requests);
    EXPECT_TRUE(engine->Results().IsEmpty());
  }
}

TEST_F(SyncEngineTest, ListOperationsGiveFolderNamesAndLogOff) {
  // Files bring their parent folders with them, but WO 2 has no file, so it is put as a folder. An
  // empty work order has to be listed too, while x.txt beside it, being a file, must not be.
  service.Command({{"cmd", "put"}, {"fs", fileSpace}, {"path", "Rover 1/Site Data/Quarry/Work Orders/WO 2"},
                   {"folder", true}});
  for (const char* path : {"Rover 1/Site Data/Quarry/Work Orders/WO 1/a.dxf", "Rover 1/Site Data/Quarry/Work Orders/x.txt",
                           "Rover 1/Site Data/Quarry/Designs/Top/t.dxf", "Rover 1/Site Data/Road/x.dxf",
                           "Rover 1/Site Data/loose.txt", "Rover 1/Site Data/Bad:Name/x.dxf"})
    service.Command({{"cmd", "put"}, {"fs", fileSpace}, {"path", path}, {"data", "x"}});
  struct Case {
    const char* operation;
    const char16_t* scope;
    std::vector<CString> names;
  };
  const Case cases[] = {
      {"projects", u"", {u"Quarry", u"Road"}},
      {"work orders", u"Quarry", {u"WO 1", u"WO 2"}},
      {"designs", u"Quarry", {u"Top"}},
      {"work orders", u"Road", {}},  // a project without "Work Orders"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " of " + CString(c.scope).ToUtf8());
    auto engine = Engine();
    const CString scopeText = c.scope;
    SYNC_RUN_CONTEXT context = Context(&scopeText);
    // The vector is shared by the cases, so names of the case before must not remain, least of all
    // for the last case, which expects none.
    names.clear();
    service.Requests();
    const std::string op = c.operation;
    const bool ok = op == "projects"      ? engine->ListProjects(context)
                    : op == "work orders" ? engine->ListWorkOrders(context)
                                          : engine->ListDesigns(context);
    EXPECT_TRUE(ok);
    EXPECT_EQ(names, c.names);
    const auto requests = service.Requests();
    // A list operation ends its session itself: the last request has to be the logoff, unlike an
    // analysis cancelled after the log-in, which leaves the session open.
    EXPECT_NE(requests.back()["path"].get<std::string>().find("/vlt/logoff"), std::string::npos) << requests.dump();
    EXPECT_EQ(Posts(), (std::vector<Post>{{0x509, 5, 0, 0, 0, ""}, {0x509, 4, 0, 0, 0, ""}}));
  }
}

// ---- the decision rule and the comparison --------------------------------------------------------

TEST(SyncDecision, DecideSyncActionByTheRules) {
  // The dates stand a day before and a single second after the synchronisation. The second shows
  // that the comparison has no tolerance: 12:00:01 counts as changed against 12:00:00, while an
  // equal time does not.
  const SyncDate sync = Date(2026, 5, 1), before = Date(2026, 4, 30), after = Date(2026, 5, 1, 12, 0, 1);
  struct Case {
    const char* what;
    bool folder;
    SyncDate deviceDate, localSync;
    int deviceSize;
    SyncDate serviceDate, vltSync;
    int serviceSize;
    FILESYNC_ACTION expected;
  };
  // A side counts as changed when its date is later than its own sync date. One changed side wins,
  // two make a conflict, and with neither changed the sizes decide: 5 against 5 is nothing to do,
  // 5 against 6 a conflict. On a first synchronisation any real date is later than the zero date,
  // so even equal files conflict. An invalid device date gives an upload even where the service's
  // file is newer; an invalid date on the service side gives a download here.
  const Case cases[] = {
      {"a folder", true, after, sync, 0, after, sync, 0, kSyncNone},
      {"first synchronisation, both dated", false, before, SyncDate(), 5, before, SyncDate(), 5, kSyncConflict},
      {"changed on the device", false, after, sync, 5, before, sync, 7, kSyncUpload},
      {"changed in the service", false, before, sync, 5, after, sync, 7, kSyncDownload},
      {"changed on both sides", false, after, sync, 5, after, sync, 5, kSyncConflict},
      {"unchanged, same size", false, before, sync, 5, sync, sync, 5, kSyncNone},
      {"unchanged, sizes differ", false, before, sync, 5, before, sync, 6, kSyncConflict},
      {"one second later counts", false, after, sync, 5, sync, sync, 5, kSyncUpload},
      {"device date invalid", false, SyncDate::Invalid(), sync, 5, after, sync, 5, kSyncUpload},
      {"service date invalid", false, before, sync, 5, SyncDate::Invalid(), sync, 5, kSyncDownload},
      {"sync date invalid on the service side", false, before, sync, 5, before, SyncDate::Invalid(), 5, kSyncDownload},
  };
  for (const Case& c : cases) {
    SyncFile device(true, c.folder, u"a.dxf", u"/d/", kSyncInvalid, c.deviceSize, c.deviceDate);
    SyncFile remote(false, c.folder, u"a.dxf", u"/d/", kSyncInvalid, c.serviceSize, c.serviceDate);
    // The device entry gets only its local sync date and the service entry only its service one,
    // so the rule must read each from the entry of its own side.
    device.localSyncDate = c.localSync;
    remote.vltSyncDate = c.vltSync;
    EXPECT_EQ(ZtVLTSyncEngine::DecideSyncAction(device, remote), c.expected) << c.what;
  }
}

// A folder may itself be marked for deletion while a new file below it has to be copied. Its mark
// then turns into the file's direction, and so do those of the folders above: new.dxf makes both
// Designs and Quarry an UPLOAD, while old.dxf beside them still goes. Quarry2 and Roadside check
// that a folder whose name merely begins the same is not taken for a parent.
TEST(SyncDecision, CompareListsPairsRecordsAndKeepsFoldersOfTransfers) {
  const SyncDate sync = Date(2026, 5, 1), before = Date(2026, 4, 30), after = Date(2026, 5, 2);
  struct Entry {
    bool local, folder;
    const char16_t* folderPath;
    const char16_t* name;
    SyncDate date, recorded;  // recorded: both sync dates (the zero date: never synchronised)
  };
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<std::string> expected;  // full path and action, in results order
  };
  // For an entry found on one side, the record decides. If it was synchronised and has not changed
  // since, the other side must have deleted it, so it is deleted here too. If it changed
  // afterwards or has no record, it is copied. With a sync on 1 May, a device file of 30 April
  // gives DELETEDEVICEFILE and one of 2 May gives UPLOAD.
  const Case cases[] = {
      {"a file recorded and missing in the service, unchanged on the device",
       {{true, false, u"/d/", u"a.dxf", before, sync}},
       {"/d/a.dxf DELETEDEVICEFILE"}},
      {"the same changed on the device since",
       {{true, false, u"/d/", u"a.dxf", after, sync}},
       {"/d/a.dxf UPLOAD"}},
      {"a new device file",
       {{true, false, u"/d/", u"a.dxf", after, SyncDate()}},
       {"/d/a.dxf UPLOAD"}},
      {"recorded, missing on the device, unchanged in the service; a new service file",
       {{false, false, u"/d/", u"a.dxf", before, sync}, {false, false, u"/d/", u"b.dxf", before, SyncDate()}},
       {"/d/a.dxf DELETEVLTFILE", "/d/b.dxf DOWNLOAD"}},
      {"recorded, missing on the device, changed in the service",
       {{false, false, u"/d/", u"a.dxf", after, sync}},
       {"/d/a.dxf DOWNLOAD"}},
      {"a folder on both sides (ignoring case); a recorded folder missing in the service",
       {{true, true, u"/d/", u"Quarry", SyncDate(), sync},
        {false, true, u"/D/", u"quarry", SyncDate(), sync},
        {true, true, u"/d/", u"Road", SyncDate(), sync}},
       {"/d/Quarry NONE", "/d/Road DELETEDEVICEFILE"}},
      {"new device files in a folder deleted in the service: the folder is made again, a sibling goes",
       {{true, true, u"/d/", u"Quarry", SyncDate(), sync},
        {true, true, u"/d/Quarry/", u"Designs", SyncDate(), sync},
        {true, false, u"/d/Quarry/Designs/", u"new.dxf", after, SyncDate()},
        {true, false, u"/d/Quarry/", u"old.dxf", before, sync},
        {true, true, u"/d/", u"Quarry2", SyncDate(), sync}},
       {"/d/Quarry UPLOAD", "/d/Quarry/Designs UPLOAD", "/d/Quarry/Designs/new.dxf UPLOAD",
        "/d/Quarry/old.dxf DELETEDEVICEFILE", "/d/Quarry2 DELETEDEVICEFILE"}},
      {"new service files in a folder deleted on the device",
       {{false, true, u"/d/", u"Road", SyncDate(), sync},
        {false, false, u"/d/Road/", u"new.dxf", after, SyncDate()},
        {false, true, u"/d/", u"Roadside", SyncDate(), sync}},
       {"/d/Road DOWNLOAD", "/d/Road/new.dxf DOWNLOAD", "/d/Roadside DELETEVLTFILE"}},
      {"a folder whose contents all go keeps its deletion",
       {{true, true, u"/d/", u"Old", SyncDate(), sync}, {true, false, u"/d/Old/", u"a.dxf", before, sync}},
       {"/d/Old DELETEDEVICEFILE", "/d/Old/a.dxf DELETEDEVICEFILE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZtVLTSyncEngine::SyncFileList local, remote, results;
    for (const Entry& e : c.entries) {
      auto* entry = new SyncFile(e.local, e.folder, e.name, e.folderPath, kSyncInvalid, 10, e.date);
      // Both sync dates get the same value, so an entry here is either recorded for both sides or
      // for neither.
      entry->localSyncDate = entry->vltSyncDate = e.recorded;
      (e.local ? local : remote).Add(entry);
    }
    ZtVLTSyncEngine::CompareLists(remote, local, results);
    std::vector<std::string> got;
    for (std::intptr_t i = 0; i < results.GetSize(); ++i)
      got.push_back(results[i]->GetFullPath().ToUtf8() + " " + GetActionText(results[i]->action).ToUtf8());
    EXPECT_EQ(got, c.expected);
    // Just the case with a folder on both sides starts with NONE. Its two entries must point at
    // each other, although /d/Quarry and /D/quarry differ in case.
    if (!local.IsEmpty() && !remote.IsEmpty() && c.expected[0].ends_with("NONE")) {
      EXPECT_EQ(local[0]->peer, remote[0]);
      EXPECT_EQ(remote[0]->peer, local[0]);
    }
  }
}

// Turning service entries into device entries needs roots but no library, so the engine gets a
// null module and the roots are set by hand.
TEST(SyncListing, ServiceEntriesBecomeDeviceEntriesOrFailTheListing) {
  ZtVLTSyncEngine engine(nullptr);
  engine.SetLocalRoots(u"/s/Site Data/", u"/s/Corvane GeoData/");
  engine.SetRemoteRoots(u"/Rover 1/Site Data/", u"/Rover 1/Corvane GeoData/");
  // The record starts zeroed and the copies bring no terminator of their own, so the zeros behind
  // them end the texts.
  const auto record = [](const std::u16string& name, const char16_t* time = u"2026-06-03-14:05:09.000") {
    VLT_DIRENTRY r{};
    std::copy(name.begin(), name.end(), r.entryName);
    std::copy(time, time + std::char_traits<char16_t>::length(time), r.modifyTime);
    r.fileSize = 42;
    return r;
  };
  struct Case {
    const char16_t* folder;
    std::u16string name;
    const char* fullPath;  // null: the listing fails
  };
  // A service name is joined to a device folder, so "../x" below /s/Site Data/ would mean /s/x,
  // outside the root. Such a name fails the whole listing and is not skipped: an entry left out
  // would look deleted in the service, and the comparison could then delete the device's copy. A
  // doubled slash does no harm and is folded into one.
  const Case cases[] = {
      {u"/Rover 1/Site Data/", u"Quarry/Designs/plan.dxf", "/s/Site Data/Quarry/Designs/plan.dxf"},
      {u"/Rover 1/Site Data/Quarry/", u"Designs//plan.dxf", "/s/Site Data/Quarry/Designs/plan.dxf"},
      {u"/Rover 1/Corvane GeoData/", u"geoid.bin", "/s/Corvane GeoData/geoid.bin"},
      {u"/Rover 1/Site Data/", std::u16string(510, u'n'), "/s/Site Data/"},
      {u"/Rover 1/Site Data/", std::u16string(511, u'n'), nullptr},  // filled its room: maybe cut
      {u"/Rover 1/Site Data/", u"../x", nullptr},
      {u"/Rover 1/Site Data/", u"Quarry/../../x", nullptr},
      {u"/Rover 1/Site Data/", u"./x", nullptr},
      {u"/Rover 1/Site Data/", u"a\\b", nullptr},
      {u"/Rover 1/Site Data/", u"Quarry/", nullptr},
      {u"/elsewhere/", u"a.dxf", nullptr},  // a folder under neither root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name.c_str()).ToUtf8().substr(0, 40));
    ZtVLTSyncEngine::SyncFileList list;
    const VLT_DIRENTRY r = record(c.name);
    ASSERT_EQ(engine.AppendRemoteEntries(c.folder, &r, 1, list), c.fullPath != nullptr);
    if (!c.fullPath) continue;
    ASSERT_EQ(list.GetSize(), 1);
    // A prefix is enough here because the case with 510 letters gives just its folder. The shorter
    // names are spelled out in full.
    EXPECT_TRUE(list[0]->GetFullPath().ToUtf8().starts_with(c.fullPath));
    EXPECT_EQ(list[0]->date, Date(2026, 6, 3, 14, 5, 9));
    EXPECT_EQ(list[0]->size, 42);
    EXPECT_FALSE(list[0]->isLocal);
  }
  // The 30th of February and texts too short are no dates.
  for (const char16_t* time : {u"2026-02-30-10:00:00.000", u"2026-06", u""}) {
    // A time that cannot be read does not fail the listing. The entry stays, with an invalid date
    // that the decision rule handles, and 30 February is not carried over into March.
    ZtVLTSyncEngine::SyncFileList list;
    const VLT_DIRENTRY r = record(u"a.dxf", time);
    ASSERT_TRUE(engine.AppendRemoteEntries(u"/Rover 1/Site Data/", &r, 1, list));
    EXPECT_FALSE(list[0]->date.IsValid()) << CString(time).ToUtf8();
  }
  // Mapping both ways, the geodata folder first.
  EXPECT_EQ(engine.LocalToRemoteFolder(u"/S/corvane geodata/x/"), CString(u"/Rover 1/Corvane GeoData/x/"));
  // Roots are matched without regard to case, but the result has the root's configured spelling:
  // /rover 1/site data/Q/ comes back as /s/Site Data/Q/.
  EXPECT_EQ(engine.LocalToRemoteFolder(u"/s/Site Data/Quarry/"), CString(u"/Rover 1/Site Data/Quarry/"));
  // The two directions treat a folder outside the roots differently. Local to remote returns it
  // unchanged, remote to local returns an empty text, so a caller can tell that there is no device
  // folder for it.
  EXPECT_EQ(engine.LocalToRemoteFolder(u"/other/"), CString(u"/other/"));
  EXPECT_EQ(engine.RemoteToLocalFolder(u"/rover 1/site data/Q/"), CString(u"/s/Site Data/Q/"));
  EXPECT_EQ(engine.RemoteToLocalFolder(u"/Rover 2/"), CString());
}

// ---- the analysis of real folders ----------------------------------------------------------------

TEST_F(SyncEngineTest, TheAnalysisListsWhatTheScopeNamesAndLeavesOutWhatNeverTravels) {
  // This file has 25 characters and its copy without the secret 19, as the six of "secret" go. The
  // size of the copy is the one listed, since the service holds that copy. With 25, an unchanged
  // file would differ in size from the service's and be proposed as a conflict.
  Write("Quarry/Site.ini", "[ZORL]\r\nPassword=secret\r\n");
  Write("Quarry/.hidden", "x");
  Write("Quarry/Designs/Top/top.dxf", "t");
  Write("Quarry/Work Orders/WO 1/wo.txt", "w");
  // Two spellings of the same folder name; neither shows up in the project's results below, so the
  // name is matched without regard to case.
  Write("Quarry/basic mode internal wo/m.txt", "m");
  Write("Quarry/Basic Mode Internal WO/n.txt", "n");
  marvek::testing::WriteFile(storage / "Corvane GeoData" / "geoid.bin", "g");
  ServicePut("Quarry/Designs/Top/office.dxf", "o", "2026-06-01-10:00:00.000");
  ServicePut("Quarry/Work Orders/WO 1/wo.txt", "w", "2026-06-01-10:00:00.000");

  auto engine = Engine();
  // A scope that names a design lists the files inside it, without entries for the folders leading
  // there and without the geodata folder.
  EXPECT_EQ(Proposed(*engine, u"Quarry\\Designs\\Top"),
            (std::map<std::string, std::string>{{"Quarry/Designs/Top/top.dxf", "UPLOAD"},
                                                {"Quarry/Designs/Top/office.dxf", "DOWNLOAD"}}));
  // The wider project scope adds the folder entries and the geodata. The work order's file is on
  // both sides without a sync record, so it is a conflict even though both contain "w".
  const std::map<std::string, std::string> project = Proposed(*engine, u"Quarry");
  EXPECT_EQ(project, (std::map<std::string, std::string>{{"Quarry/Site.ini", "UPLOAD"},
                                                         {"Quarry/Designs", "NONE"},
                                                         {"Quarry/Designs/Top", "NONE"},
                                                         {"Quarry/Designs/Top/top.dxf", "UPLOAD"},
                                                         {"Quarry/Designs/Top/office.dxf", "DOWNLOAD"},
                                                         {"Quarry/Work Orders", "NONE"},
                                                         {"Quarry/Work Orders/WO 1", "NONE"},
                                                         {"Quarry/Work Orders/WO 1/wo.txt", "CONFLICT"},
                                                         {"geo:geoid.bin", "UPLOAD"}}));
  // The settings file is listed with the size of its copy without secrets.
  for (std::intptr_t i = 0; i < engine->LocalEntries().GetSize(); ++i)
    if (engine->LocalEntries()[i]->GetName() == u"Site.ini") { EXPECT_EQ(engine->LocalEntries()[i]->size, 19); }
  // The posts of an analysis: folders as they are listed.
  const std::vector<Post> posts = Posts();
  // The posts of both analyses are read together: the first five codes belong to the design, the
  // other nine to the project. They differ by the four posts with code 3, one for each folder
  // entry of the wider scope.
  std::vector<int> codes;
  for (const Post& p : posts) codes.push_back(p.code);
  EXPECT_EQ(codes, (std::vector<int>{5, 13, 4, 11, 12, 5, 13, 3, 3, 3, 3, 4, 11, 12}));
  std::vector<std::string> folders;
  for (const Post& p : posts)
    if (p.code == 3) folders.push_back(p.text);
  EXPECT_EQ(folders, (std::vector<std::string>{"Designs", "Top", "Work Orders", "WO 1"}));
}

TEST_F(SyncEngineTest, AFolderThatCannotBeListedFailsTheAnalysis) {
  Write("Quarry/a.dxf", "a");
  Write("Quarry/Designs/b.dxf", "b");
  auto engine = Engine();
  // The files must be recorded as synchronised first. Only then could a folder that silently lists
  // as empty look like files deleted on the device, which would be proposed for deletion in the
  // service.
  ASSERT_TRUE(Sync(*engine));
  ASSERT_EQ(ServiceFiles().size(), 3u) << "two files and the configuration";
  for (marvek::FileOps::Call call : {marvek::FileOps::Call::kListFolder, marvek::FileOps::Call::kLookup}) {
    marvek::FaultInjectingFileOps faults;
    marvek::ScopedFileOps installed(faults);
    // The first call succeeds and the second fails, so the error comes when part of the tree has
    // already been read. That part must not become a result either. The faults last until the end
    // of the loop body.
    faults.FailNth(call, 2, EACCES);
    auto again = Engine();
    SYNC_RUN_CONTEXT context = Context(nullptr);
    EXPECT_FALSE(again->Analyse(context));
    EXPECT_EQ(context.status, -1);
    EXPECT_TRUE(again->Results().IsEmpty()) << "nothing proposed, no deletion";
  }
  EXPECT_EQ(ServiceFiles().size(), 3u);
}

TEST_F(SyncEngineTest, ServiceNamesThatLeadOutsideFailTheAnalysis) {
  Write("Quarry/a.dxf", "a");
  // Joined to the device's data root, Quarry/../../../x climbs out of Quarry, Site Data and
  // Storage and ends beside Storage, where the last check looks for it.
  service.Command({{"cmd", "put"}, {"fs", fileSpace}, {"path", "Rover 1/Site Data/Quarry/../../../x"}, {"data", "x"}});
  auto engine = Engine();
  EXPECT_EQ(Proposed(*engine), (std::map<std::string, std::string>{{"analysis", "failed"}}));
  EXPECT_TRUE(engine->Results().IsEmpty());
  EXPECT_FALSE(fs::exists(storage.parent_path() / "x"));
}

// ---- applying the actions -----------------------------------------------------------------------

TEST_F(SyncEngineTest, OnlyFolderActionsDoNothing) {
  fs::create_directories(dataRoot / "Empty");
  const fs::path state = storage / "CorvaneSync" / "VLTSync.xml";
  // The text is not a state file at all, so even a rewrite without changes would show. The empty
  // folder alone is no reason for a run: no request is sent and the state file stays as it is.
  marvek::testing::WriteFile(state, "before");
  auto engine = Engine();
  SYNC_RUN_CONTEXT context = Context(nullptr);
  ASSERT_TRUE(engine->Analyse(context));
  service.Requests();
  EXPECT_TRUE(engine->Apply(context));
  EXPECT_EQ(context.status, 1);
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_EQ(marvek::testing::ReadFile(state), "before");
}

TEST_F(SyncEngineTest, TwoUploadsAndAFolderPostTheirProgress) {
  Write("New/a.dxf", "aa");
  Write("New/b.dxf", "bbb");
  auto engine = Engine();
  SYNC_RUN_CONTEXT context = Context(nullptr);
  ASSERT_TRUE(engine->Analyse(context));
  Posts();
  ASSERT_TRUE(engine->Apply(context));
  EXPECT_EQ(context.status, 9);
  // A range message opens each pass with its number of steps. The folder pass comes first with one
  // step, since the files need their folder, then the file pass with two. In a progress post the
  // last two numbers read as "1 of 2" and "2 of 2", and the text is the name without its path.
  EXPECT_EQ(Posts(), (std::vector<Post>{{0x509, 14, 0, 0, 0, ""},
                                        {0x50B, 0, 1, 0, 0, ""},
                                        {0x509, 10, 1, 1, 1, "New"},
                                        {0x50B, 0, 2, 0, 0, ""},
                                        {0x509, 7, 1, 1, 2, "a.dxf"},
                                        {0x509, 7, 2, 2, 2, "b.dxf"}}));
  EXPECT_EQ(ServiceFiles(), (std::map<std::string, std::string>{
                                {"Config.xml", "<config/>"}, {"Site Data/New/a.dxf", "aa"}, {"Site Data/New/b.dxf", "bbb"}}));
  // A new engine has just the state file to go by, so three times NONE shows that the run recorded
  // the folder and both files.
  auto next = Engine();
  EXPECT_EQ(Proposed(*next), (std::map<std::string, std::string>{
                                 {"New", "NONE"}, {"New/a.dxf", "NONE"}, {"New/b.dxf", "NONE"}}));
}

TEST_F(SyncEngineTest, DownloadsCreateTheirFoldersAndTakeTheServicesTimeInAnyZone) {
  struct Case {
    const char* zone;
    int utcHour, utcMinute;  // of the service's 12:34 local on 1 July
  };
  int round = 0;
  // POSIX zone texts count positive to the west. IST-5:30 is thus ahead of UTC, and 12:34 local is
  // 7:04 UTC. EST5EDT is on daylight time in July, four hours behind, which gives 16:34.
  for (const Case& c : {Case{"UTC0", 12, 34}, Case{"IST-5:30", 7, 4}, Case{"EST5EDT,M3.2.0,M11.1.0", 16, 34}}) {
    SCOPED_TRACE(c.zone);
    marvek::SetProcessTimeZone(marvek::TimeZone::FromPosix(c.zone));
    // A project name of its own for each zone makes the file new every time, with a folder tree
    // that the device has to create.
    const std::string project = "Project" + std::to_string(++round);
    ServicePut(project + "/Work Orders/WO/plan.dxf", "plan", "2026-07-01-12:34:56.000");
    // The January time falls outside daylight saving time, so the American zone is tried with both
    // of its offsets. This file goes into a folder the device already has.
    ServicePut("Existing/new" + std::to_string(round) + ".dxf", "n", "2026-01-15-08:00:00.000");
    fs::create_directories(dataRoot / "Existing");
    auto engine = Engine();
    ASSERT_TRUE(Sync(*engine));
    const fs::path plan = dataRoot / project / "Work Orders" / "WO" / "plan.dxf";
    EXPECT_EQ(marvek::testing::ReadFile(plan), "plan");
    EXPECT_EQ(marvek::testing::ReadFile(dataRoot / "Existing" / ("new" + std::to_string(round) + ".dxf")), "n");
    std::int64_t modified = 0;
    ASSERT_TRUE(marvek::GetFileTimes(plan, &modified));
    // File times are in nanoseconds, so the division gives seconds since 1970, compared with the
    // day, hour and minute worked out in UTC.
    EXPECT_EQ(modified / 1000000000, marvek::DaysFromCivil(2026, 7, 1) * 86400 + c.utcHour * 3600 + c.utcMinute * 60 + 56);
    auto next = Engine();
    // The analysis covers the whole data root, so from the second round on it also checks that
    // files fetched under an earlier zone are not taken for changed.
    for (const auto& [path, action] : Proposed(*next)) EXPECT_EQ(action, "NONE") << path;
  }
}

TEST_F(SyncEngineTest, AFolderToDeleteGoesAfterItsFilesSparingWhatTheListingNeverSaw) {
  Write("Quarry/a.dxf", "a");
  Write("Quarry/Designs/d.dxf", "d");
  Write("Quarry/.notes", "kept");
  Write("Quarry/Basic Mode Internal WO/points.txt", "measured");
  Write("Road/r.dxf", "r");
  auto engine = Engine();
  ASSERT_TRUE(Sync(*engine));
  // The office deletes the project in the service.
  ASSERT_TRUE(engine->Login(settings, false));
  ASSERT_TRUE(engine->SelectFileSpace(u"CorvaneSynchronizerData", settings.organization));
  ASSERT_TRUE(engine->DeletePath(u"/Rover 1/Site Data/Quarry"));
  engine->Logoff();

  auto next = Engine();
  EXPECT_EQ(Proposed(*next), (std::map<std::string, std::string>{{"Quarry", "DELETEDEVICEFILE"},
                                                                 {"Quarry/a.dxf", "DELETEDEVICEFILE"},
                                                                 {"Quarry/Designs", "DELETEDEVICEFILE"},
                                                                 {"Quarry/Designs/d.dxf", "DELETEDEVICEFILE"},
                                                                 {"Road", "NONE"},
                                                                 {"Road/r.dxf", "NONE"}}));
  SYNC_RUN_CONTEXT context = Context(nullptr);
  ASSERT_TRUE(next->Apply(context));
  EXPECT_FALSE(fs::exists(dataRoot / "Quarry" / "a.dxf"));
  // Designs is empty once its file is gone and can be removed. Quarry still holds two things the
  // analysis never listed, so it stays with them, and the run succeeds all the same.
  EXPECT_FALSE(fs::exists(dataRoot / "Quarry" / "Designs"));
  EXPECT_EQ(marvek::testing::ReadFile(dataRoot / "Quarry" / ".notes"), "kept");
  EXPECT_EQ(marvek::testing::ReadFile(dataRoot / "Quarry" / "Basic Mode Internal WO" / "points.txt"), "measured");
  EXPECT_TRUE(fs::exists(dataRoot / "Road" / "r.dxf"));
  // The deleted entries leave the state file.
  auto last = Engine();
  // Quarry has no record left but still exists on the device, so it counts as a new folder. Had
  // its record stayed, the folder would be proposed for deletion again.
  EXPECT_EQ(Proposed(*last), (std::map<std::string, std::string>{{"Quarry", "UPLOAD"}, {"Road", "NONE"},
                                                                 {"Road/r.dxf", "NONE"}}));
}

TEST_F(SyncEngineTest, ACancelDuringTheSecondOfFiveDownloadsKeepsTheRestsDates) {
  for (int i = 1; i <= 5; ++i) ServicePut("Q/f" + std::to_string(i) + ".dxf", "data", "2026-06-01-10:00:00.000");
  auto engine = Engine();
  SYNC_RUN_CONTEXT context = Context(nullptr);
  ASSERT_TRUE(engine->Analyse(context));
  Posts();
  // The run's requests: the project folder's check, f1, f2 (held until the cancel is asked for).
  Pass(2);
  // After the folder's check and f1 have passed, the third request, the download of f2, is held.
  // The run stands still there until the test releases it, so the cancel falls into the second
  // download whatever the machine's speed.
  service.Command({{"cmd", "script"}, {"mode", "hold"}});
  // The result starts as true, so the false expected below can come only from Apply.
  std::atomic<bool> applied{false}, result{true};
  // Apply runs on a second thread because the window's messages can be read only on this one, and
  // the test has to see a progress post in the middle of the run.
  std::thread worker([&] {
    result = engine->Apply(context);
    applied = true;
  });
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool cancelled = false;
  while (!applied && std::chrono::steady_clock::now() < guard) {
    for (const Post& p : Posts())
      if (p.code == 6 && p.position == 2) {
        // The cancel is set before the held answer is released, so the run finds it when f2
        // arrives. In the other order it could start on f3 first.
        SetEvent(cancel);
        cancelled = true;
        service.Command({{"cmd", "release"}});
      }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(result);
  marvek::comms::SyncFileList records;
  marvek::comms::ReadSyncStateFile(engine->StateFile(), records);
  // Maps a record's name to whether it has been synchronised; a zero date means it has not. The
  // state file has to be written even for a run that was cancelled.
  std::map<std::string, bool> synchronised;
  for (std::intptr_t i = 0; i < records.GetSize(); ++i)
    synchronised[records[i]->GetName().ToUtf8()] = !(records[i]->localSyncDate == SyncDate());
  // f3 to f5 are recorded without a sync date. With one they would look like files deleted on the
  // device, and the next run would propose to delete them in the service. f2 was already arriving
  // when the cancel came and is finished and dated.
  EXPECT_EQ(synchronised, (std::map<std::string, bool>{
                              {"Q", true}, {"f1.dxf", true}, {"f2.dxf", true}, {"f3.dxf", false}, {"f4.dxf", false},
                              {"f5.dxf", false}}));
  EXPECT_TRUE(fs::exists(dataRoot / "Q" / "f2.dxf"));
  EXPECT_FALSE(fs::exists(dataRoot / "Q" / "f3.dxf"));
}

TEST_F(SyncEngineTest, AFailingUploadStopsTheRunAndTheStateFileRecordsWhatWasDone) {
  Write("A/1.dxf", "1");
  Write("A/2.dxf", "2");
  Write("A/3.dxf", "3");
  auto engine = Engine();
  SYNC_RUN_CONTEXT context = Context(nullptr);
  ASSERT_TRUE(engine->Analyse(context));
  // The project folder's check, the folder, the first upload; the second is refused.
  Pass(3);
  service.Command({{"cmd", "script"}, {"status", 500}, {"body", R"({"errorid": "Full", "message": "No room"})"}});
  service.Requests();
  EXPECT_FALSE(engine->Apply(context));
  // The same status comes back from a run with nothing to do, so the return value, not the status,
  // tells success from failure.
  EXPECT_EQ(context.status, 1);
  const auto requests = service.Requests();
  EXPECT_NE(requests.back()["path"].get<std::string>().find("/vlt/logoff"), std::string::npos);
  EXPECT_EQ(ServiceFiles(), (std::map<std::string, std::string>{{"Config.xml", "<config/>"}, {"Site Data/A/1.dxf", "1"}}));
  auto next = Engine();
  // The state file is written despite the failure: the folder and the first file are done, and the
  // two others are proposed again.
  EXPECT_EQ(Proposed(*next), (std::map<std::string, std::string>{
                                 {"A", "NONE"}, {"A/1.dxf", "NONE"}, {"A/2.dxf", "UPLOAD"}, {"A/3.dxf", "UPLOAD"}}));
}

TEST_F(SyncEngineTest, AnErrorPageNeverReplacesTheDevicesFile) {
  Write("Q/plan.dxf", "device's plan");
  auto engine = Engine();
  ASSERT_TRUE(Sync(*engine));
  // The office changes it; the service then answers the download with an error page.
  ServicePut("Q/plan.dxf", "office's plan", ServiceTimeAfterNow(1));
  // The office's change is dated one hour after the old now and the clock then moves on by two, so
  // the change lies after the last synchronisation but not in the future.
  clock.Advance(2 * 3600 * 1000);
  auto next = Engine();
  SYNC_RUN_CONTEXT context = Context(nullptr);
  ASSERT_TRUE(next->Analyse(context));
  SyncFile* plan = nullptr;
  for (std::intptr_t i = 0; i < next->Results().GetSize(); ++i)
    if (next->Results()[i]->GetName() == u"plan.dxf") plan = next->Results()[i];
  ASSERT_NE(plan, nullptr);
  ASSERT_EQ(plan->action, kSyncDownload);
  // The project folder's check passes; the download is answered with an error page.
  Pass(1);
  service.Command({{"cmd", "script"}, {"status", 404}, {"body", "<html>Not here</html>"}});
  EXPECT_FALSE(next->Apply(context));
  EXPECT_FALSE(plan->done);
  EXPECT_EQ(marvek::testing::ReadFile(dataRoot / "Q" / "plan.dxf"), "device's plan");
  // Hidden names are listed too, so a temporary file with a leading dot would also be counted. The
  // one entry allowed is plan.dxf.
  const auto left = marvek::ListFolder(dataRoot / "Q", "*", marvek::kListFiles | marvek::kListFolders | marvek::kListHidden);
  ASSERT_EQ(left.size(), 1u) << "no temporary file left";
}

TEST_F(SyncEngineTest, ChangesOnEitherSideArriveOnTheOtherAndSecretsStay) {
  marvek::testing::WriteFile(dataRoot / "AllSites.ini", "[VLT]\r\nVLTPassword=cloud\r\nServer=s\r\n");
  Write("Quarry/Site.ini", "[ZORL]\r\nPassword=link\r\nApn=x\r\n");
  const fs::path keep = Write("Quarry/keep.dxf", "k");
  const fs::path change = Write("Quarry/change.dxf", "c1");
  const fs::path gone = Write("Quarry/gone.dxf", "g");
  auto first = Engine();
  ASSERT_TRUE(Sync(*first));
  auto stored = ServiceFiles();
  // The key stays with an empty value, and the rest of the file travels as it is.
  EXPECT_EQ(stored["Site Data/AllSites.ini"], "[VLT]\r\nVLTPassword=\r\nServer=s\r\n") << "no secret leaves";
  EXPECT_EQ(stored["Site Data/Quarry/Site.ini"], "[ZORL]\r\nPassword=\r\nApn=x\r\n");

  // The device changes one file and deletes another; the office adds, changes and deletes.
  ChangeLater(change, "c2");
  // The file is recorded, missing on the device and unchanged in the service, which makes it a
  // DELETEVLTFILE.
  fs::remove(gone);
  // ChangeLater has moved the clock two hours on, so one hour before now is still an hour after
  // the first synchronisation.
  ServicePut("Quarry/office.dxf", "o", ServiceTimeAfterNow(-1));
  ServicePut("Quarry/keep.dxf", "k2", ServiceTimeAfterNow(-1));
  auto second = Engine();
  EXPECT_EQ(Proposed(*second), (std::map<std::string, std::string>{{"AllSites.ini", "NONE"},
                                                                   {"Quarry", "NONE"},
                                                                   {"Quarry/Site.ini", "NONE"},
                                                                   {"Quarry/change.dxf", "UPLOAD"},
                                                                   {"Quarry/gone.dxf", "DELETEVLTFILE"},
                                                                   {"Quarry/keep.dxf", "DOWNLOAD"},
                                                                   {"Quarry/office.dxf", "DOWNLOAD"}}));
  SYNC_RUN_CONTEXT context = Context(nullptr);
  ASSERT_TRUE(second->Apply(context));
  EXPECT_EQ(marvek::testing::ReadFile(keep), "k2");
  EXPECT_EQ(marvek::testing::ReadFile(dataRoot / "Quarry" / "office.dxf"), "o");
  stored = ServiceFiles();
  EXPECT_EQ(stored["Site Data/Quarry/change.dxf"], "c2");
  EXPECT_FALSE(stored.count("Site Data/Quarry/gone.dxf"));
  auto third = Engine();
  for (const auto& [path, action] : Proposed(*third)) EXPECT_EQ(action, "NONE") << path;

  // A second installation of the same device name receives the settings without secrets and
  // keeps its own.
  const fs::path reinstall = marvek::testing::MakeTempSubdir("sync-reinstall") / "Storage";
  // The new storage has no state file, so nothing in it counts as synchronised, and it has a
  // password of its own that the download must not overwrite.
  marvek::testing::WriteFile(reinstall / "Site Data" / "AllSites.ini", "[VLT]\r\nVLTPassword=mine\r\n");
  auto other = Engine(reinstall);
  SYNC_RUN_CONTEXT again = Context(nullptr);
  ASSERT_TRUE(other->Analyse(again));
  for (std::intptr_t i = 0; i < other->Results().GetSize(); ++i)
    if (other->Results()[i]->GetName() == u"AllSites.ini") {
      EXPECT_EQ(other->Results()[i]->action, kSyncConflict) << "both sides hold one, never synchronised";
      // A conflict is left to the operator, so the test sets the action itself between the
      // analysis and the apply step. Apply goes by the action in the results as it finds it.
      other->Results()[i]->action = kSyncDownload;  // as the operator chooses
    }
  ASSERT_TRUE(other->Apply(again));
  EXPECT_EQ(marvek::testing::ReadFile(reinstall / "Site Data" / "Quarry" / "Site.ini"), "[ZORL]\r\nPassword=\r\nApn=x\r\n");
  // Just the owner may read and write the downloaded settings file, as secrets can be entered in
  // it later.
  EXPECT_EQ(fs::status(reinstall / "Site Data" / "Quarry" / "Site.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // The download is merged into the device's file: Server=s comes from the service, while the
  // empty password received does not replace "mine".
  EXPECT_EQ(marvek::testing::ReadFile(reinstall / "Site Data" / "AllSites.ini"),
            "[VLT]\r\nVLTPassword=mine\r\nServer=s\r\n");
}

// Every settings file the program writes, with every secret it can hold set through the program's
// own setters, beside a site and an installation as an earlier version left them (their secrets in
// plain text): no secret, as typed or scrambled, is in any file that travels - what the
// synchronisation uploads, a site's e-mail attachment, a site's settings taken into a new site -
// while the values that are no secret travel.
TEST_F(SyncEngineTest, NoSecretOfAnySettingsFileTravels) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("zipfile"), "Python's zipfile module is needed");
  // The older site holds secrets in four places: a password key, a device pin, the Pwd part of a
  // stream text and the PIN inside a modem command. The last two sit in the middle of values whose
  // other parts must survive.
  Write("Older/Site.ini",
        "[ZORL]\r\nAPN=older.apn\r\nPassword=older-link-7\r\n[TotalStation]\r\nBluetoothDevicePin=older-pin-8\r\n"
        "[VRS]\r\nLastStreamSettings=Type=1;Server=older.caster;Port=2101;User=u;Pwd=older-caster-9;Stream=M\r\n"
        "[CellPhones]\r\nRoverInitCommand=AT+CPIN=older-sim-13;+CFUN=1\r\n");
  Write("Quarry/plan.dxf", "p");
  Write("AllSites.ini", "[ZORL]\r\nPassword=earlier-link-10\r\n[TotalStation]\r\nBluetoothDevicePin=earlier-pin-11\r\n"
                        "[CellPhones]\r\nBaseInitCommand=AT+CPIN=\"earlier-sim-14\"\r\n");
  // The settings are globals of the process, so values left by an earlier test have to go before
  // the files are loaded.
  ResetAllSitesSettings();
  ASSERT_TRUE(LoadAllSitesSettings(Native(dataRoot / "AllSites.ini")));
  ASSERT_TRUE(LoadSiteSettings(Native(dataRoot / "Quarry" / "Site.ini")));
  ASSERT_TRUE(SetSiteSetting(gSite.ZORL.APN, CString(u"quarry.apn")));
  ASSERT_TRUE(SetSiteZorlPassword(CString(u"link-secret-1")));
  ASSERT_TRUE(SetSetting(gAllSites.TotalStation.BluetoothDevicePin, CString(u"pin-secret-2")));
  ASSERT_TRUE(SetSetting(gAllSites.VRS.LastStreamSettings,
                         CString(u"Type=1;Server=quarry.caster;Port=2101;User=u;Pwd=caster-secret-3;Stream=M")));
  ZtRefPtr<ZtVLTSettings> cloud(new ZtVLTSettings);
  cloud->userName = u"alice";
  cloud->password = u"cloud-secret-4";
  ASSERT_TRUE(SetCloudSettings(cloud));
  ASSERT_TRUE(SetPopAccount(EmailAccount{u"pop-user", u"pop-secret-5", true}));
  ASSERT_TRUE(SetSmtpAccount(EmailAccount{u"smtp-user", u"smtp-secret-6", true}));
  CellPhoneSettings modem = gSite.RoverCellPhone;
  // The PIN is quoted here and followed by a second command that itself has quotes, so removing
  // the PIN must stop at the right quote and leave the access point alone.
  modem.initCommand = u"AT+CPIN=\"sim-secret-12\";+CGDCONT=1,\"IP\",\"quarry.apn\"";
  ASSERT_TRUE(SetSiteCellPhone(false, modem));
  // Both files are closed before the test reads them from disk.
  CloseSiteSettings();
  CloseAllSitesFile();
  // Numbers 1 to 6 and 12 are set through the setters, 7, 8, 9 and 13 stand in the older site, and
  // 10, 11 and 14 in the earlier installation file. The numbers make every secret unlike the
  // others, so a failure names its source.
  const std::vector<CString> secrets = {u"link-secret-1",  u"pin-secret-2",    u"caster-secret-3", u"cloud-secret-4",
                                        u"pop-secret-5",   u"smtp-secret-6",   u"older-link-7",    u"older-pin-8",
                                        u"older-caster-9", u"earlier-link-10", u"earlier-pin-11",  u"sim-secret-12",
                                        u"older-sim-13",   u"earlier-sim-14"};
  // The device keeps them: the program's own scrambled, the older site's as it was.
  const std::string installation = marvek::testing::ReadFile(dataRoot / "AllSites.ini");
  // earlier-sim-14 was in plain text and no setter touched it, yet it must be scrambled now. The
  // site's own secrets, such as link-secret-1, are looked for here too, in the installation's file
  // and not in the site's.
  for (const char16_t* kept : {u"link-secret-1", u"pin-secret-2", u"caster-secret-3", u"cloud-secret-4",
                               u"pop-secret-5", u"smtp-secret-6", u"sim-secret-12", u"earlier-sim-14"})
    EXPECT_NE(installation.find(ScramblePassword(kept).ToUtf8()), std::string::npos) << installation;
  EXPECT_NE(marvek::testing::ReadFile(dataRoot / "Older" / "Site.ini").find("older-link-7"), std::string::npos);
  // Looks for the plain text as well as the scrambled form, because a scrambled secret that
  // travels has left the device too.
  auto noSecret = [&](const std::string& where, const std::string& content) {
    for (const CString& secret : secrets) {
      EXPECT_EQ(content.find(secret.ToUtf8()), std::string::npos) << where << " holds " << secret.ToUtf8();
      EXPECT_EQ(content.find(ScramblePassword(secret).ToUtf8()), std::string::npos)
          << where << " holds " << secret.ToUtf8() << " scrambled";
    }
  };

  // The synchronisation's upload.
  ASSERT_TRUE(Sync(*Engine()));
  const std::map<std::string, std::string> uploaded = ServiceFiles();
  // Without this check the search for secrets would also pass if a settings file had not been
  // uploaded at all.
  for (const char* file : {"Site Data/AllSites.ini", "Site Data/Quarry/Site.ini", "Site Data/Older/Site.ini"})
    EXPECT_TRUE(uploaded.count(file)) << file;
  for (const auto& [name, content] : uploaded) noSecret("uploaded " + name, content);
  EXPECT_NE(uploaded.at("Site Data/Older/Site.ini").find("APN=older.apn"), std::string::npos);
  EXPECT_NE(uploaded.at("Site Data/AllSites.ini").find("Server=quarry.caster"), std::string::npos);
  // The PIN is cut out but its command stays, and so does everything behind the semicolon.
  EXPECT_NE(uploaded.at("Site Data/Quarry/Site.ini").find("RoverInitCommand=AT+CPIN=;+CGDCONT=1,\"IP\",\"quarry.apn\""),
            std::string::npos);
  EXPECT_NE(uploaded.at("Site Data/Older/Site.ini").find("RoverInitCommand=AT+CPIN=;+CFUN=1"), std::string::npos);

  // The sites' e-mail attachments, every entry of each archive.
  const CString previousRoot = marvek::PublishedDataRootFolder();
  // The attachment finds its site through the published data root, which is shared by the whole
  // process, so the old value is put back after the loop.
  marvek::PublishDataRootFolder(Native(dataRoot) + u"/");
  for (const char16_t* site : {u"Quarry", u"Older"}) {
    ZtRefPtr<marvek::comms::CFSSiteAttachment> attachment(new marvek::comms::CFSSiteAttachment(site));
    ASSERT_TRUE(attachment->CreateZipFile(u"MarvekAttachment.scz", nullptr, nullptr));
    int status = 0;
    // Entries may be compressed, so searching the archive's raw bytes would prove nothing. Python
    // unpacks them and prints names and contents together; latin-1 gives a character to every
    // byte, so no content can stop the decoding.
    const std::string entries = marvek::testing::RunCommand(
        "/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "sys.stdout.write(''.join(n + chr(10) + z.read(n).decode('latin-1') for n in z.namelist()))\" '" +
            attachment->m_strPath.ToUtf8() + "'",
        status);
    ASSERT_EQ(status, 0) << entries;
    EXPECT_NE(entries.find("Site.ini"), std::string::npos) << entries;
    noSecret("the e-mail attachment of " + CString(site).ToUtf8(), entries);
    fs::remove(attachment->m_strPath.ToUtf8());
  }
  marvek::PublishDataRootFolder(previousRoot);

  // A site's settings taken into a new site, as the new-site wizard copies them.
  for (const char* site : {"Quarry", "Older"}) {
    const fs::path copied = dataRoot / (std::string("New from ") + site) / "Site.ini";
    fs::create_directories(copied.parent_path());
    ASSERT_TRUE(CopySettingsFileWithoutSecrets(dataRoot / site / "Site.ini", copied));
    noSecret(copied.string(), marvek::testing::ReadFile(copied));
  }
  // The copy must still be of use: the access point, which is no secret, is in the new site's
  // file.
  EXPECT_NE(marvek::testing::ReadFile(dataRoot / "New from Older" / "Site.ini").find("APN=older.apn"),
            std::string::npos);
}

TEST_F(SyncEngineTest, AStateFileThatCannotBeWrittenFailsTheRunAndKeepsTheOldOne) {
  Write("A/a.dxf", "a");
  const fs::path state = storage / "CorvaneSync" / "VLTSync.xml";
  marvek::testing::WriteFile(state, "<FileInfo>\r\n</FileInfo>\r\n");
  auto engine = Engine();
  SYNC_RUN_CONTEXT context = Context(nullptr);
  ASSERT_TRUE(engine->Analyse(context));
  marvek::FaultInjectingFileOps faults;
  marvek::ScopedFileOps installed(faults);
  // The fault is installed after the analysis and hits the first rename of the apply step, with
  // which the new state file would take the old one's place. The old content must stay whole, and
  // the run must report failure even though the upload has succeeded.
  faults.FailNth(marvek::FileOps::Call::kRename, 1, EIO, true);
  EXPECT_FALSE(engine->Apply(context));
  EXPECT_EQ(context.status, 1);
  EXPECT_EQ(marvek::testing::ReadFile(state), "<FileInfo>\r\n</FileInfo>\r\n");
  EXPECT_TRUE(service.Get(fileSpace, "Rover 1/Site Data/A/a.dxf")) << "the upload itself went through";
}

}  // namespace
