// The CSV point export: the settings dialog headless (its preset from the site, the stored order,
// Cancel); the file read by Python's csv module under "." and "," locales, "PENHC", "---"; the
// wait cursor for 5000 points and the wait dialog for 5001; replacement only after Yes; a failed
// write (6413, false, the old file kept); the export menu's operations.

#include "app/exports/CsvExport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/exports/ExportMenus.h"
#include "app/exports/MemoryCard.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/surfaces/DesignSurfaces.h"
#include "common/values/NullValue.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/core/files/RemovableMedia.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/testing/UiTest.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;

// Runs the point export through its real dialogs against a scratch site and a folder standing for
// the cards. The fixture builds both trees, opens the site and keeps the path where the file is
// expected. Dialog steps are queued on the driver before the modal call, since that call returns
// only once the dialogs have closed; OK and Cancel are posted, not sent, so a step finishes before
// its dialog goes. Boxes and wait events are recorded in m_app, which also gives the queued
// answers. Services, card folder, locale and default unit are process-wide, so the destructor puts
// them back.
void PressOk(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); }
void PressCancel(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); }

// Read as binary so that line ends reach the checks unchanged. A file that cannot be opened gives
// an empty string, which no check here takes for "old".
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Services : public marvek::SurfaceDocumentServices {
 public:
  // The same folder as the fixture's m_root, with a slash at the end. OpenSite is given only the
  // site's name, so the two must agree.
  CString GetDataRootFolder() override { return marvek::PathToCString(marvek::testing::TempDir() / "data") + u"/"; }
};

class CsvExportTest : public marvek::testing::DialogTest {
 protected:
  CsvExportTest() {
    m_root = marvek::testing::TempDir() / "data";
    m_cards = marvek::testing::TempDir() / "cards";
    // Emptied first, so that a file left by an earlier test can neither raise the replacement
    // question nor pass for a new export.
    fs::remove_all(m_root);
    fs::remove_all(m_cards);
    fs::create_directories(m_cards / "CARD1");
    fs::create_directories(m_root / "North" / "Work Orders" / "Day1");
    // The temporary stream closes at the end of the statement, so the settings are on disk before
    // OpenSite needs them. The 0 is the display order from which the first test expects the export
    // to start east first.
    std::ofstream(m_root / "North" / "Site.ini") << "[Units]\r\n[Display]\r\nCoordsAreNorthEast=0\r\n";
    marvek::RemovableMediaConfig media;
    media.cardFolder = m_cards;
    marvek::SetRemovableMediaConfig(media);
    // Installed before the document is made and opened; the pointer returned is kept for the
    // destructor.
    m_previousServices = marvek::SetDocumentServices(&m_services);
    m_savedUnit = gAllSites.Units.DefaultDistance;
    gAllSites.Units.DefaultDistance = 0;
    m_document = std::make_unique<CFSDocument>();
    // EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(m_document->OpenSite(CString(u"North"), CString(), CString(), CString(u"Day1"), false));
    // The export names its file after the open work order, Day1.
    m_file = m_cards / "CARD1" / "Day1.csv";
  }
  ~CsvExportTest() override {
    // The document is closed and freed while the services it was opened with are still in place;
    // only then do the earlier ones return.
    m_document->DeleteContents();
    m_document.reset();
    marvek::SetDocumentServices(m_previousServices);
    marvek::SetRemovableMediaConfig(marvek::DefaultRemovableMediaConfig());
    marvek::ResetUserLocale();
    ResetLocaleSeparators();
    gAllSites.Units.DefaultDistance = m_savedUnit;
  }

  // Points named 1, 2, 3 ... as the job would name them, given by name: the job's own naming
  // walks every point for each new one, which for thousands of points is the whole test's time.
  void Points(int count) {
    int32_t layer = -1;
    m_document->GetSurveyLayerId(true, layer);
    for (int k = 0; k < count; ++k) {
      CString name;
      // The counter goes on from call to call while k starts again: after Points(5000), Points(1)
      // adds the name 5001 at 1000, 2000. Names stay distinct, positions need not.
      name.Format(u"%d", ++m_pointsAdded);
      m_document->AddPoint(layer, CLocation(1000.0 + k, 2000.0 + k, 10), name, CString(u"GND"));
    }
  }
  int m_pointsAdded = 0;

  // The export with the settings dialog at `index` and the card confirmed.
  bool Export(int index = 1) {
    // Two dialogs in a row: the settings, where the entry is chosen, then the card list, confirmed
    // as it stands. The replacement question is not a driver step; its answer must be queued in
    // m_app by the test beforehand.
    driver.Then([index](DialogDriver& d) {
      ::SendMessage(d.Control(CFSExportCSVSettingsDlg::kOrderList), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      PressOk(d);
    }).Then([](DialogDriver& d) { PressOk(d); });
    return ExportPointsToCsv();
  }

  // The rows Python's csv module reads from the file.
  std::vector<std::vector<std::string>> Rows() {
    // Python opens the file with newline='' so that the csv module sees the line ends itself.
    // Cells come back joined by a bar, so the test data must hold no bar.
    const std::string command = "/usr/bin/python3 -c \"import csv,sys\nfor r in csv.reader(open(sys.argv[1], "
                                "newline='')): print('|'.join(r))\" '" +
                                m_file.string() + "'";
    std::vector<std::vector<std::string>> rows;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        std::vector<std::string> cells;
        std::size_t at = 0;
        // Empty cells are kept: "P2|1.500|2.250|---|" gives four cells in the loop and an empty
        // fifth after it.
        for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
          cells.push_back(line.substr(at, bar - at));
        cells.push_back(line.substr(at));
        rows.push_back(cells);
      }
      // A Python error, such as a file that is not there, ends in a nonzero status and is reported
      // here.
      EXPECT_EQ(pclose(pipe), 0);
    }
    return rows;
  }

  std::vector<CString> Boxes() const {
    std::vector<CString> texts;
    for (const auto& m : m_app.messages()) texts.push_back(m.text);
    return texts;
  }

  fs::path m_root, m_cards, m_file;
  marvek::RecordingAppServices m_app;
  // Declared after m_app, so it is destroyed first and the recorder outlives its use.
  marvek::ScopedAppServices m_useApp{m_app};
  Services m_services;
  marvek::DocumentServices* m_previousServices = nullptr;
  std::unique_ptr<CFSDocument> m_document;
  int m_savedUnit = 0;
};

TEST_F(CsvExportTest, TheSettingsDialogStartsFromTheSiteAndStoresTheOrder) {
  EXPECT_FALSE(gSite.ExportData.ExportCoordsAreNorthEast) << "from the display order of a site never exported";
  CFSExportCSVSettingsDlg first;
  driver.Then([](DialogDriver& d) {
    // Entry 1 is PENHC, east first; entry 0 is PNEHC.
    EXPECT_EQ(d.Selection(CFSExportCSVSettingsDlg::kOrderList), 1);
    const HWND list = d.Control(CFSExportCSVSettingsDlg::kOrderList);
    EXPECT_EQ(::SendMessage(list, CB_GETCOUNT, 0, 0), 2);
    ::SendMessage(list, CB_SETCURSEL, 0, 0);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(first), IDOK);
  EXPECT_EQ(gSite.ExportData.OutputOrder, CString(u"PNEHC"));
  // The order and the flag are stored together: choosing PNEHC also turns the north-first flag on.
  EXPECT_TRUE(gSite.ExportData.ExportCoordsAreNorthEast);

  CFSExportCSVSettingsDlg second;
  driver.Then([](DialogDriver& d) {
    // The list opens on the stored order. The step then moves it to entry 1 before Cancel, so a
    // dialog that stored its choice on Cancel would be caught.
    EXPECT_EQ(d.Selection(CFSExportCSVSettingsDlg::kOrderList), 0);
    ::SendMessage(d.Control(CFSExportCSVSettingsDlg::kOrderList), CB_SETCURSEL, 1, 0);
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(second), IDCANCEL);
  EXPECT_EQ(gSite.ExportData.OutputOrder, CString(u"PNEHC")) << "Cancel leaves the settings";

  CFSExportCSVSettingsDlg third;
  driver.Then([](DialogDriver& d) {
    ::SendMessage(d.Control(CFSExportCSVSettingsDlg::kOrderList), CB_SETCURSEL, 1, 0);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(third), IDOK);
  // Reopened, the site shows east first again.
  m_document->DeleteContents();
  ASSERT_TRUE(m_document->OpenSite(CString(u"North"), CString(), CString(), CString(u"Day1"), false));
  EXPECT_EQ(gSite.ExportData.OutputOrder, CString(u"PENHC"));
  CFSExportCSVSettingsDlg reopened;
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(d.Selection(CFSExportCSVSettingsDlg::kOrderList), 1);
    PressCancel(d);
  });
  RunDialog(reopened);
}

TEST_F(CsvExportTest, FiveColumnsWithAPointWhateverTheLocale) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule(), "python3 is absent");
  int32_t layer = -1;
  m_document->GetSurveyLayerId(true, layer);
  m_document->AddPoint(layer, CLocation(100, 200, 5), CString(u"P1"), CString(u"KERB"));
  // No height and no code: the null value must come out as "---" and the empty code as an empty
  // last cell, so that the row still has five.
  m_document->AddPoint(layer, CLocation(1.5, 2.25, kNullValue), CString(u"P2"), CString());
  for (const char16_t* separator : {u".", u","}) {
    SCOPED_TRACE(CString(separator).ToUtf8());
    // The second argument is the other sign in both rounds, so the two never coincide.
    marvek::SetUserLocale(marvek::MakeLocaleInfo(separator, std::u16string_view(separator) == u"," ? u"." : u","));
    ResetLocaleSeparators();
    // Without this the second round would find the first round's file and ask about replacing it.
    fs::remove(m_file);
    ASSERT_TRUE(Export(1));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    // 100 comes first because entry 1 puts east before north. Under the comma locale a number
    // written as 100,000 would be split in two by the reader, or read back with its comma if
    // quoted.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"P1", "100.000", "200.000", "5.000", "KERB"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"P2", "1.500", "2.250", "---", ""}));
    // The csv reader drops line ends, so CR LF is looked for in the raw bytes.
    EXPECT_NE(Contents(m_file).find("KERB\r\n"), std::string::npos);
  }
}

TEST_F(CsvExportTest, TheWaitCursorUpTo5000PointsTheWaitDialogFrom5001) {
  using Kind = marvek::RecordingAppServices::Kind;
  const auto dialogs = [this] {
    int opened = 0;
    for (const auto& e : m_app.events())
      if (e.kind == Kind::WaitDialogOpen && e.text == LoadResString(8148)) ++opened;
    return opened;
  };
  Points(5000);
  // Drops what opening the site and adding the points recorded, so that only the export's events
  // are counted.
  m_app.Clear();
  ASSERT_TRUE(Export());
  EXPECT_EQ(dialogs(), 0);
  bool cursor = false;
  for (const auto& e : m_app.events()) cursor = cursor || (e.kind == Kind::WaitCursor && e.value == 1);
  EXPECT_TRUE(cursor);
  Points(1);
  m_app.Clear();
  // The first export left its file on the card, so this one asks before replacing it.
  m_app.Answer(IDYES);
  ASSERT_TRUE(Export());
  EXPECT_EQ(dialogs(), 1);
  std::ifstream in(m_file, std::ios::binary);
  // One line for each point and no heading line.
  EXPECT_EQ(std::count(std::istreambuf_iterator<char>(in), {}, '\n'), 5001);
}

TEST_F(CsvExportTest, AnOldFileIsReplacedOnlyAfterYesAndOnlyByAWholeOne) {
  Points(3);
  std::ofstream(m_file) << "old";
  m_app.Answer(IDNO);
  EXPECT_FALSE(Export());
  CString question;
  question.Format(8134u, marvek::PathToCString(m_file));
  EXPECT_EQ(Boxes(), std::vector<CString>{question});
  EXPECT_EQ(Contents(m_file), "old");

  m_app.Clear();
  m_app.Answer(IDYES);
  {
    // The faults are in force only inside this block, so the last export below writes normally.
    marvek::FaultInjectingFileOps faults;
    faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
    marvek::ScopedFileOps use(faults);
    EXPECT_FALSE(Export());
  }
  EXPECT_EQ(Boxes(), (std::vector<CString>{question, LoadResString(6413)}));
  EXPECT_EQ(m_app.messages().back().type, static_cast<unsigned>(MB_ICONSTOP));
  EXPECT_EQ(Contents(m_file), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(m_cards / "CARD1"), fs::directory_iterator()), 1)
      << "no partial file beside it";

  m_app.Clear();
  m_app.Answer(IDYES);
  ASSERT_TRUE(Export());
  const std::string written = Contents(m_file);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3);
}

TEST_F(CsvExportTest, TheExportMenuRunsTheExportsToCards) {
  Points(2);
  // Kept for the whole test; the operations are reached through MenuServicesInUse and not through
  // this object.
  ExportMenuServices menus;
  driver.Then([](DialogDriver& d) { PressOk(d); }).Then([](DialogDriver& d) { PressOk(d); });
  EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(marvek::shell::MenuOperation::ExportPointsToCsv, nullptr), 1);
  EXPECT_TRUE(fs::exists(m_file));
  // One step is enough: Cancel in the settings dialog ends the export before the card list, and
  // Run then gives 0.
  driver.Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(marvek::shell::MenuOperation::ExportPointsToCsv, nullptr), 0);

  // The work-order menu's finishing step: the measured data saved, the work order closed.
  const auto saved = gAllSites.Output;
  // The whole group of settings was copied above and is put back after the run, as other tests
  // share it.
  gAllSites.Output.DxfMeasurements = true;
  gAllSites.Output.ThreeDFaces = false;
  m_app.Clear();
  EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(marvek::shell::MenuOperation::SaveMeasuredDataToDxf, nullptr), 1);
  gAllSites.Output = saved;
  EXPECT_FALSE(m_document->IsWorkOrderOpen());
  EXPECT_TRUE(fs::exists(m_root / "North" / "Work Orders" / "Day1" / "Output" / "Day1-Measure.dxf"));
  EXPECT_EQ(Boxes(), std::vector<CString>{LoadResString(5355)});
}

TEST_F(CsvExportTest, Screenshot) {
  marvek::ui::SetTestFontMode(false);
  CFSExportCSVSettingsDlg dialog;
  driver.Then([](DialogDriver& d) {
    d.Pump();
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "csv-export-settings.png"));
    PressCancel(d);
  });
  RunDialog(dialog);
}

}  // namespace
