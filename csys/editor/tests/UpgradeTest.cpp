// The upgrade of an old database: the question when it is opened, and the command.

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/editor/program/KartdbApp.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;

// Saves small ellipsoid databases at chosen upgrade levels in a temporary folder, then opens,
// saves and upgrades them through CKARTDBDoc2 and the command line. An upgrade takes its records
// from the system database, whose path is read from a registry value, so a test sets that value
// before the work that needs it. Results are read from the message boxes the fixture records, the
// document's state, the status texts, exit codes and the files on disk.
CString PathOf(const std::filesystem::path& path) { return CString(path.u16string().c_str()); }

// Creates the key if it is not there and replaces an earlier value, so a test may call it
// repeatedly. The size is in bytes and includes the terminating zero, as REG_SZ needs: three
// characters give 8. A failed ASSERT leaves this function but not the test that called it.
void SetSystemDatabase(const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, CKARTDBAppManager::kSharedKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, u"SystemDatabaseFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

class UpgradeTest : public EditorTest {
 protected:
  UpgradeTest() {
    RegisterComponent();
    folder = marvek::testing::MakeTempSubdir("editor-upgrade");
  }
  // The registry outlives the fixture, so the whole key goes and no test inherits the path set by
  // another.
  ~UpgradeTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kSharedKey); }

  // A database file of the ellipsoids at the upgrade level.
  void Save(const std::filesystem::path& path, std::initializer_list<const char16_t*> names, uint16_t level) {
    CKARTDBDoc2 document;
    document.database = std::make_unique<tKartlibDatabase>();
    for (const char16_t* name : names) {
      const std::string exportName = marvek::Utf16ToUtf8(name);
      // The axes are the same for every record; just the names tell them apart, which is enough
      // for tests that count records.
      document.database->AddRecord(new tEllipsoidRecord(tWString(name), tString(exportName.c_str()), false, -1,
                                                        6378137.0, 298.257223563));
    }
    document.database->SetUpgradeLevel(level);
    // The database was filled directly and not opened from a file, so the wrappers are built here,
    // after the last record is in and before the save.
    document.BuildRecordWrappers();
    ASSERT_TRUE(document.OnSaveDocument(PathOf(path)));
  }

  std::filesystem::path folder;
};

// The question needs three things at once: a level below the component's, an interactive start and
// no upgrade run. The last three rows each break one of them.
TEST_F(UpgradeTest, AnOldDatabaseOffersItsUpgradeOnTheProgramsOwnStartOnly) {
  const uint16_t level = CKARTDBDoc2().GetComponentFormatLevel();
  // With level 0 there is no older level: 0 - 1 cast to uint16_t would wrap to 65535.
  if (level == 0) GTEST_SKIP() << "the database component names no level above 0";
  Save(folder / "old.csd", {u"Clarke"}, static_cast<uint16_t>(level - 1));
  Save(folder / "current.csd", {u"Clarke"}, level);
  struct Case {
    const char* what;
    const char* file;
    int32_t interactive;
    bool upgradeRun;
    int answer;
    bool asked;
    bool accepted;
  };
  // Rows that expect no question still have Yes ready, so a box shown by mistake would also turn
  // up as an accepted upgrade.
  const Case cases[] = {
      {"old, Yes", "old.csd", 1, false, IDYES, true, true},
      {"old, No", "old.csd", 1, false, IDNO, true, false},
      {"old, Cancel", "old.csd", 1, false, IDCANCEL, true, false},
      {"old, for a caller", "old.csd", 0, false, IDYES, false, false},
      {"old, in an upgrade run", "old.csd", 1, true, IDYES, false, false},
      {"current", "current.csd", 1, false, IDYES, false, false},
  };
  CString question;
  question.LoadString(CKARTDBDoc2::kTextUpgradeAvailable);
  for (const Case& c : cases) {
    // Cleared for each case so that the number of boxes counts this opening alone.
    services.Clear();
    services.Answer(c.answer);
    CKARTDBDoc2 document;
    document.interactive = c.interactive;
    document.upgradeRun = c.upgradeRun;
    ASSERT_TRUE(document.OnOpenDocument(PathOf(folder / c.file))) << c.what;
    EXPECT_EQ(BoxTexts().size(), c.asked ? 1u : 0u) << c.what;
    if (c.asked) { EXPECT_EQ(BoxTexts()[0], question) << c.what; }
    EXPECT_EQ(document.upgradeAccepted, c.accepted) << c.what;
    // Depends on the file's level and not on the answer: after No, or for a caller, the upgrade
    // can still be done.
    EXPECT_EQ(document.CanUpgrade(), std::string(c.file) == "old.csd") << c.what;
    // Yes merely records the acceptance. Opening does not upgrade, so the document stays
    // unmodified with its one ellipsoid.
    EXPECT_FALSE(document.IsModified()) << c.what;
    EXPECT_EQ(document.ellipsoidWrappers.GetCount(), 1) << c.what;
  }
}

// One document goes through a failed upgrade and then a successful one, which shows that the
// failure leaves it ready for another try.
TEST_F(UpgradeTest, TheUpgradeCommandTakesTheSystemDatabaseOrSaysItWasNotDone) {
  const uint16_t level = CKARTDBDoc2().GetComponentFormatLevel();
  if (level == 0) GTEST_SKIP() << "the database component names no level above 0";
  Save(folder / "old.csd", {u"Clarke"}, static_cast<uint16_t>(level - 1));
  Save(folder / "system.cst", {u"Bessel", u"Airy"}, level);
  CKARTDBDoc2 document;
  document.openMode = 1;
  ASSERT_TRUE(document.OnOpenDocument(PathOf(folder / "old.csd")));

  SetSystemDatabase((folder / "missing.cst").u16string());
  EXPECT_FALSE(document.OnUpgrade());
  CString notDone;
  notDone.LoadString(CKARTDBDoc2::kTextUpgradeNotDone);
  // Nothing was cleared since the opening, so a count of two also proves that the opening showed
  // no box.
  ASSERT_EQ(BoxTexts().size(), 2u) << "the missing system database, then the upgrade not done";
  EXPECT_EQ(BoxTexts()[1], notDone);
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(document.ellipsoidWrappers.GetCount(), 1);

  // Drops the two boxes of the failed try; the empty list below then means that a successful
  // upgrade reports nothing.
  services.Clear();
  SetSystemDatabase((folder / "system.cst").u16string());
  EXPECT_TRUE(document.OnUpgrade());
  EXPECT_THAT(BoxTexts(), ElementsAre());
  EXPECT_TRUE(document.IsModified());
  EXPECT_FALSE(document.CanUpgrade());
  EXPECT_EQ(document.GetDatabase()->GetUpgradeLevel(), level);
  // The system's records with the user's own carried over.
  EXPECT_EQ(document.ellipsoidWrappers.GetCount(), 3);
}

// The system database is missing on purpose: creating and upgrading fail, and the idle text must
// come back after a failure too.
TEST_F(UpgradeTest, LongWorkShowsItsStatusTextThenTheIdleOne) {
  Save(folder / "plain.csd", {u"Clarke"}, 0);
  SetSystemDatabase((folder / "missing.cst").u16string());
  const CString path = PathOf(folder / "plain.csd");
  std::vector<CString> shown;
  CKARTDBDoc2 document;
  document.openMode = 1;
  // The sink holds a reference to shown, which is declared before the document and so outlives it.
  document.statusSink = [&shown](const CString& text) { shown.push_back(text); };
  auto text = [&path](unsigned id, bool withPath) {
    CString t;
    t.LoadString(id);
    if (withPath) t.Replace(u"%1", path.GetString());
    return t;
  };
  const CString idle = text(CKARTDBDoc2::kTextIdle, false);
  struct Case {
    const char* what;
    std::function<void()> work;
    CString first;
  };
  // The rows share one document and run in this order, so the opening supplies the database that
  // is then saved. The expected texts are loaded while the table is built; the work waits for the
  // loop.
  const Case cases[] = {
      {"open", [&] { EXPECT_TRUE(document.OnOpenDocument(path)); }, text(CKARTDBDoc2::kTextOpening, true)},
      {"save", [&] { EXPECT_TRUE(document.OnSaveDocument(path)); }, text(CKARTDBDoc2::kTextSaving, true)},
      {"new database", [&] { EXPECT_FALSE(document.NewDatabase()); }, text(CKARTDBDoc2::kTextCreating, false)},
      {"upgrade", [&] { EXPECT_FALSE(document.OnUpgrade()); }, text(CKARTDBDoc2::kTextUpgrading, false)},
  };
  for (const Case& c : cases) {
    shown.clear();
    c.work();
    EXPECT_THAT(shown, ElementsAre(c.first, idle)) << c.what;
  }
  // The rows above compare resource texts with themselves. This one checks the actual wording and
  // that %1 really was replaced by the path.
  EXPECT_EQ(text(CKARTDBDoc2::kTextOpening, true), CString(u"Opening Database ") + path + CString(u" ..."));
}

// The codes told apart are 1 for no file given, 3 for a setup that failed or a file that could not
// be opened, 4 for an upgrade that failed after opening, and 0 for success.
TEST_F(UpgradeTest, SetupAndUpgradeRunsEndWithAnExitCodeThatTellsWhatFailed) {
  const uint16_t level = CKARTDBDoc2().GetComponentFormatLevel();
  if (level == 0) GTEST_SKIP() << "the database component names no level above 0";
  Save(folder / "system.cst", {u"Bessel", u"Airy"}, level);
  Save(folder / "old.csd", {u"Clarke"}, static_cast<uint16_t>(level - 1));
  // Kept from before the runs, to tell an untouched file from an upgraded one.
  const std::string oldBytes = marvek::testing::ReadFile(folder / "old.csd");
  struct Case {
    const char* what;
    bool setup;
    std::filesystem::path file;
    const char* system;  // the system database's file in the folder
    int exitCode;
  } cases[] = {
      {"setup without a file", true, {}, "system.cst", 1},
      {"setup without the system database", true, folder / "new.csd", "missing.cst", 3},
      {"setup into a folder that is not there", true, folder / "nowhere" / "new.csd", "system.cst", 3},
      {"setup", true, folder / "new.csd", "system.cst", 0},
      {"upgrade without a file", false, {}, "system.cst", 1},
      {"upgrade of a file that is not there", false, folder / "missing.csd", "system.cst", 3},
      {"upgrade without the system database", false, folder / "old.csd", "missing.cst", 4},
      {"upgrade", false, folder / "old.csd", "system.cst", 0},
  };
  // The order of the rows matters: the failing upgrade of old.csd comes before the successful one,
  // while the file still has its first content.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSystemDatabase((folder / c.system).u16string());
    KartdbCommandLine command;
    command.setup = c.setup;
    // Exactly one of the two flags is set for each run.
    command.upgrade = !c.setup;
    command.file = PathOf(c.file);
    CKARTDBDoc2 document;
    document.openMode = 1;
    EXPECT_EQ(kartdb_editor::ProcessCommandLine(command, document), c.exitCode);
    // A failed upgrade saves nothing.
    if (!c.setup && c.exitCode == 4) { EXPECT_EQ(marvek::testing::ReadFile(folder / "old.csd"), oldBytes); }
  }
  // Exit code 0 alone does not show that anything was written, so the files themselves are
  // checked: one now exists, the other has changed.
  EXPECT_TRUE(std::filesystem::exists(folder / "new.csd"));
  EXPECT_NE(marvek::testing::ReadFile(folder / "old.csd"), oldBytes);
}

}  // namespace
}  // namespace kartdb_editor_test
