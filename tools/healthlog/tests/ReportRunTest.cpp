// The report driver over fixture facts, trees and hives, and a whole run with the real dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/Shell.h"
#include "platform/core/Clock.h"
#include "platform/core/TimeZone.h"
#include "platform/core/WinErrors.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/Dialog.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/ReportProgress.h"
#include "tools/healthlog/ReportWorker.h"
#include "tools/healthlog/tests/HealthlogTestSupport.h"
#include "tools/healthlog/tests/RecordingProgress.h"

namespace marvek::healthlog {
namespace {

namespace fs = std::filesystem;
using testing::RecordingProgress;

// 20 December 2026 01:02:03 UTC on the FILETIME scale.
constexpr std::int64_t kNow = (1797728523LL + 11644473600LL) * 10000000LL;
// Expected when the program path names the versioned library and the clock stands at kNow. The day
// comes before the month, and the hour equals UTC because the fixture sets the local zone to UTC0.
constexpr char16_t kHeader[] = u"Corvane Diagnostic Report (v1.2.3.0): 20/12/2026 01:02:03  (local)\r\n\r\n";

// Cancels once the products section has cleared its detail line.
class CancelAtProductsDone : public RecordingProgress {
 public:
  // The flag is never lowered again, so from the first empty detail on, Cancelled() answers true.
  void SetDetail(int control, const CString& text) override {
    RecordingProgress::SetDetail(control, text);
    if (control == kStatusOtherFile && text.IsEmpty()) m_cancel = true;
  }
  bool Cancelled() const override { return m_cancel; }

 private:
  bool m_cancel = false;
};

// A fixture computer: its facts, three system libraries, no drives or serial ports, the program
// files below the test's folder, a private hive and UTC as the local time.
class ReportFixture {
 public:
  ReportFixture() : m_root(marvek::testing::MakeTempSubdir("report")) {
    SetProcessTimeZone(TimeZone::FromPosix("UTC0"));
    for (const char* name : {"libc.so.6", "libm.so.6", "libz.so.1"}) testing::WriteFixtureFile(m_root / "lib" / name, 10);
    fs::create_directories(m_root / "dev");
    fs::create_directories(m_root / "programs");
    std::ofstream(m_root / "mountinfo") << "";
    com::SetSpecialFolderPath(38, (m_root / "programs").string());
    com::SetSpecialFolderPath(43, (m_root / "common").string());
    fs::copy_file(MARVEK_VERSIONED_LIBRARY, m_root / "Healthlog");
  }
  ~ReportFixture() {
    com::ResetSpecialFolderPaths();
    SetProcessTimeZone(std::nullopt);
  }
  // Gives the worker fixed facts and paths below the root, so the text does not depend on the
  // computer. Call it before any section or Generate(); a test that wants another program path
  // sets it afterwards.
  void Prepare(CReportWorker& worker) const {
    SystemFacts facts;
    facts.pageSize = 4096;
    facts.cpuVendor = "GenuineIntel";
    facts.cpuSignature = 0xF29;
    facts.cpuSpeedMhz = 2400;
    facts.userName = u"surveyor";
    worker.SetSystemFacts(facts);
    worker.SetSerialSources({m_root / "sys-class-tty", m_root / "dev"});
    worker.SetDriveSources({m_root / "mountinfo", m_root / "block", nullptr});
    worker.SetSystemFolder(CString((m_root / "lib").string() + "/"));
    worker.SetProgramPath(m_root / "Healthlog");
  }
  // The sections one by one, as the report should hold them.
  CString Sections(ReportKind kind) const {
    // A worker and recorder of its own keep these calls out of the marks of the run under test.
    // Since the result is compared with Generate(), the sums fix the order of the sections: common
    // files before products, registry dump last.
    RecordingProgress progress;
    CReportWorker worker(kind, &progress);
    Prepare(worker);
    bool cancelled = false;
    CString text = worker.SystemInformation() + worker.DriveSpace() + worker.SystemDlls(cancelled) +
                   worker.SharedComponents(cancelled);
    if (kind == ReportKind::kDetailed) text += worker.CommonFiles(cancelled);
    text += worker.Products(cancelled);
    if (kind == ReportKind::kDetailed) text += worker.RegistryDump(cancelled);
    return text;
  }
  const fs::path& Root() const { return m_root; }

 private:
  fs::path m_root;
};

class ReportDriver : public testing::PrivateHiveTest {
 protected:
  // The hive comes first and the fixture last; TearDown goes the other way, so the fixture is gone
  // before the hive is taken down.
  void SetUp() override {
    PrivateHiveTest::SetUp();
    clock.SetUtcNow(kNow);
    m_fixture = std::make_unique<ReportFixture>();
  }
  void TearDown() override {
    m_fixture.reset();
    PrivateHiveTest::TearDown();
  }
  CString Generate(ReportKind kind, ReportProgress& progress) {
    CReportWorker worker(kind, &progress);
    m_fixture->Prepare(worker);
    return worker.Generate();
  }

  // Must stay declared before installed, which is built from it: members are destroyed in reverse
  // order, so the clock outlives its installation.
  TestClock clock;
  ScopedClock installed{clock};
  std::unique_ptr<ReportFixture> m_fixture;
};

// The expected text comes from the same section methods, so this checks the frame, the order and
// the progress rows rather than the contents. Row 1 is marked once, as true; each later row goes
// false, then true. Rows 4 and 6 appear in the detailed run alone, as do the common files and the
// registry dump.
TEST_F(ReportDriver, StandardAndDetailedReports) {
  using Marks = std::vector<std::pair<int, bool>>;
  struct Case {
    ReportKind kind;
    Marks marks;
  };
  for (const Case& c : {Case{ReportKind::kStandard, Marks{{1, true}, {2, false}, {2, true}, {3, false}, {3, true},
                                                          {5, false}, {5, true}}},
                        Case{ReportKind::kDetailed, Marks{{1, true}, {2, false}, {2, true}, {3, false}, {3, true},
                                                          {4, false}, {4, true}, {5, false}, {5, true}, {6, false},
                                                          {6, true}}}}) {
    RecordingProgress progress;
    const CString text = Generate(c.kind, progress);
    EXPECT_EQ(text, kHeader + m_fixture->Sections(c.kind) + u"\r\n[End of Report]\r\n");
    EXPECT_EQ(progress.marks, c.marks);
    const bool detailed = c.kind == ReportKind::kDetailed;
    EXPECT_EQ(text.Find(u"\r\nCorvane Common Files\r\n====================\r\n") >= 0, detailed);
    EXPECT_EQ(text.Find(u"\r\nRegistry Dump\r\n=============\r\n") >= 0, detailed);
    for (const char16_t* title : {u"System Information\r\n==================", u"System DLLs\r\n==================",
                                  u"Shared Components\r\n================", u"Corvane Products\r\n================"})
      EXPECT_GE(text.Find(title), 0) << CString(title).ToUtf8();
  }
}

TEST_F(ReportDriver, AProgramWithoutAVersionShowsAQuestionMark) {
  RecordingProgress progress;
  CReportWorker worker(ReportKind::kStandard, &progress);
  m_fixture->Prepare(worker);
  // An existing but empty file, so there is no version to read. Set after Prepare(), which would
  // otherwise put the versioned program back.
  worker.SetProgramPath(m_fixture->Root() / "mountinfo");
  const CString header = u"Corvane Diagnostic Report (v?): 20/12/2026 01:02:03  (local)\r\n\r\n";
  EXPECT_EQ(worker.Generate().Left(header.GetLength()), header);
}

TEST_F(ReportDriver, CancelDuringTheSystemLibraries) {
  RecordingProgress progress(2);  // cancels at the second library
  const CString text = Generate(ReportKind::kDetailed, progress);
  // The trailing spaces are the column's padding, so this finds a written row and not just the
  // name.
  const CString tail = u"libc.so.6             ";
  EXPECT_GE(text.Find(tail), 0);
  EXPECT_EQ(text.Find(u"libm.so.6"), -1);
  EXPECT_EQ(text.Find(u"Shared Components"), -1);
  EXPECT_EQ(text.Right(20), u"\r\n[Report Aborted]\r\n");
  // Row 2 was begun and never marked done, and no later row was touched.
  EXPECT_EQ(progress.marks, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}}));
}

// Products is the last section of a standard report, so the text is complete and yet ends as
// aborted: the cancel is looked at again after the section has returned.
TEST_F(ReportDriver, CancelAfterTheProductsBeforeTheirRowIsDone) {
  CancelAtProductsDone progress;
  const CString text = Generate(ReportKind::kStandard, progress);
  EXPECT_EQ(text, kHeader + m_fixture->Sections(ReportKind::kStandard) + u"\r\n[Report Aborted]\r\n");
}

// ---- a whole run with the real dialog ----


class ReportRun : public marvek::testing::UiTest {
 protected:
  ReportRun() {
    ui::SetScreenSize(800, 600);
    clock.SetAdvanceOnUiThreadWaits(true);
    clock.SetUtcNow(kNow);
    ui::RegisterStandardControls();
    m_owner.CreateEx(0, u"STATIC", u"Healthlog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    EXPECT_TRUE(::IsWindow(m_owner));
    fs::copy_file(MARVEK_HEALTHLOG_LANGUAGE_FILE, m_fixture.Root() / "Healthlog_PC.ltk");
  }
  ~ReportRun() override {
    m_owner.DestroyWindow();
    ui::SetScreenSize(320, 240);
  }
  void Prepare(CReportWorker& worker) { m_fixture.Prepare(worker); }

  // Declared before the fixture and the owner window, so the variable is set before they are built
  // and outlasts them.
  testing::ScopedVariable m_hive{"MARVEK_CONFIG_DIR", marvek::testing::MakeTempSubdir("run-hive").c_str()};
  ReportFixture m_fixture;
  CWnd m_owner;
};

TEST_F(ReportRun, TheOwnerIsDisabledWhileTheWorkerGathers) {
  CReportWorker worker;
  Prepare(worker);
  // Starts as true, so the test also fails if the starter is never called.
  bool enabledDuringRun = true;
  HWND owner = m_owner;
  worker.SetThreadStarter([&](std::function<void()> body) {
    return Thread("report", [&, body = std::move(body)] {
      enabledDuringRun = ::IsWindowEnabled(owner) != FALSE;
      body();
    });
  });
  const CString text = worker.Run(m_owner, ReportKind::kStandard);
  EXPECT_FALSE(enabledDuringRun);
  EXPECT_TRUE(::IsWindowEnabled(m_owner));
  EXPECT_EQ(text, worker.Text());
  // The dialog's animation may move the clock while the worker starts: the header up to its time.
  const CString start = u"Corvane Diagnostic Report (v1.2.3.0): 20/12/2026 01:0";
  // Ending at 01:0 lets the clock move from 01:02:03 up to 01:09:59.
  EXPECT_EQ(text.Left(start.GetLength()), start);
  EXPECT_EQ(text.Right(19), u"\r\n[End of Report]\r\n");
}

// An empty Thread means a failed start, and Run() words the reason from the last error, so the
// starter sets that just before it returns. Code 8 becomes 0x80070008 through HRESULT_FROM_WIN32.
TEST_F(ReportRun, AWorkerThatCannotStart) {
  CReportWorker worker;
  Prepare(worker);
  worker.SetThreadStarter([](std::function<void()>) {
    SetLastError(8);
    return Thread();
  });
  EXPECT_EQ(worker.Run(m_owner, ReportKind::kDetailed),
            u"Failed to create worker thread\r\n" + GetErrorText(HRESULT_FROM_WIN32(8)));
  EXPECT_TRUE(::IsWindowEnabled(m_owner));
}

// The quit is queued before the dialog's loop starts. Run() has to hand it on with its exit code,
// 7, or the caller's own message loop would never learn of it.
TEST_F(ReportRun, AQuitDuringTheRunCancelsItAndIsPostedAgain) {
  CReportWorker worker;
  Prepare(worker);
  ::PostQuitMessage(7);
  const CString text = worker.Run(m_owner, ReportKind::kDetailed);
  EXPECT_EQ(text.Right(20), u"\r\n[Report Aborted]\r\n");
  MSG msg{};
  ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(ReportRun, WithoutTheDialogsLayoutNothingIsGathered) {
  CReportWorker worker;
  Prepare(worker);
  // The language file lies beside the fixture's program, so a path in a folder that does not exist
  // leaves the dialog without its layout. The result is empty text, not an error line.
  worker.SetProgramPath(m_fixture.Root() / "nowhere" / "Healthlog");
  EXPECT_EQ(worker.Run(m_owner, ReportKind::kStandard), u"");
  EXPECT_TRUE(::IsWindowEnabled(m_owner));
}

}  // namespace
}  // namespace marvek::healthlog
