// The geoid model sheet: the grid page's files from the resource directory and its checks, the
// site-calibrated page's values and range check, the names unique among the geoid models.

#include <gmock/gmock.h>

#include "csys/database/AppManager.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditGeoid.h"
#include "csys/editor/sheets/ResourceFiles.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;
namespace fs = std::filesystem;

class EditGeoidTest : public EditorTest {
 protected:
  EditGeoidTest() : folder_(marvek::testing::MakeTempSubdir("geoid-files")), before_(GetAppManager().GetResourceDirectory()) {
    GetAppManager().SetResourceDirectory(CString(marvek::Utf8ToUtf16(folder_.string()).c_str()));
    document.database = std::make_unique<tKartlibDatabase>();
    document.openMode = 1;
  }
  ~EditGeoidTest() override { GetAppManager().SetResourceDirectory(before_); }

  CKARTDBGeoidRecord& Geoid(const char16_t* name) {
    for (int i = 0; i < document.geoidWrappers.GetCount(); ++i)
      if (document.geoidWrappers[i]->GetDisplayName() == tWString(name))
        return static_cast<CKARTDBGeoidRecord&>(*document.geoidWrappers[i]);
    throw std::runtime_error("no such geoid");
  }
  CString Text(unsigned id, const CString& argument = CString()) {
    CString text;
    text.LoadString(id);
    text.Replace(u"%1", argument.GetString());
    return text;
  }
  CString InFolder(const char* name) {
    return CString(marvek::Utf8ToUtf16(folder_.string()).c_str()) + u"\\" + CString(marvek::Utf8ToUtf16(name).c_str());
  }
  void File(const char* name) { marvek::testing::WriteFile(folder_ / name, "x"); }
  // A grid file whose header holds `model` as its name.
  void GridFile(const char* name, std::string_view model) {
    std::string header(146, '\0');
    header.replace(2, 14, std::string("QWN GRID FILE\0", 14));
    header.replace(16, model.size(), model);
    marvek::testing::WriteFile(folder_ / name, header);
  }
  fs::path Folder() const { return folder_; }
  // Chooses a row of the file list as a click does.
  static void Choose(DialogDriver& d, int row) {
    HWND list = d.Control(CEditGeoidGrid::kFiles);
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    ::SendMessage(::GetParent(list), WM_COMMAND, MAKEWPARAM(CEditGeoidGrid::kFiles, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(list));
  }

  CKARTDBDoc2 document;

 private:
  fs::path folder_;
  CString before_;
};

TEST_F(EditGeoidTest, AGridModelChoosesAnExistingShortNamedFile) {
  auto* grid = new tGeoidGridRecord(tWString(u"EGM96"), tString("EGM96"), false, -1);
  grid->gridFileName = tWString(u"missing.ggf");
  document.database->AddRecord(grid);
  document.BuildRecordWrappers();
  {  // no grid file at all
    CEditGeoidSheet sheet(&document, Geoid(u"EGM96"), false);
    DialogDriver driver;
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(BoxTexts(), ElementsAre(Text(252, GetAppManager().GetResourceDirectory())));
  }
  services.Clear();
  for (const char* name : {"egm96.ggf", "verylongname.ggf", "notes.txt"}) File(name);
  CEditGeoidSheet sheet(&document, Geoid(u"EGM96"), false);
  int rows = 0, focus = 0;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          rows = static_cast<int>(::SendMessage(d.Control(CEditGeoidGrid::kFiles), LB_GETCOUNT, 0, 0));
          d.Tap(IDOK);  // nothing chosen
        })
      .Then([&](DialogDriver& d) {
        ::SendMessage(d.Control(CEditGeoidGrid::kFiles), LB_SETCURSEL, 1, 0);  // verylongname.ggf
        d.Tap(IDOK);
      })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        ::SendMessage(d.Control(CEditGeoidGrid::kFiles), LB_SETCURSEL, 0, 0);
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(focus, CEditGeoidGrid::kFiles);
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(251, InFolder("missing.ggf")), Text(170), Text(336)));
  EXPECT_EQ(CString(grid->gridFileName.GetString()), u"egm96.ggf");
}

TEST_F(EditGeoidTest, AChosenGridFileGivesItsNameAsTheExportName) {
  RegisterGridComponent();
  auto* grid = new tGeoidGridRecord(tWString(u"Quarry"), tString("OLD NAME"), false, -1);
  grid->gridFileName = tWString(u"quarry.ggf");
  document.database->AddRecord(grid);
  document.BuildRecordWrappers();
  GridFile("quarry.ggf", "Quarry 2026");
  GridFile("anon.ggf", "");
  File("broken.ggf");  // not a grid file
  GridFile("locked.ggf", "Locked");
  fs::permissions(Folder() / "locked.ggf", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  CEditGeoidSheet sheet(&document, Geoid(u"Quarry"), false);
  std::vector<CString> rows, exportNames;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          HWND list = d.Control(CEditGeoidGrid::kFiles);
          for (int i = 0; i < static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
            char16_t text[64] = {};
            ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            rows.emplace_back(text);
          }
          exportNames.push_back(d.Text(CEditGeoidPage::kExportName));
          Choose(d, 1);  // broken.ggf: told, the export name kept
          exportNames.push_back(d.Text(CEditGeoidPage::kExportName));
          Choose(d, 0);  // anon.ggf: no name in it, an empty export name
          exportNames.push_back(d.Text(CEditGeoidPage::kExportName));
          Choose(d, 2);  // quarry.ggf
          exportNames.push_back(d.Text(CEditGeoidPage::kExportName));
        })
      .Then([](DialogDriver& d) { d.Tap(IDOK); });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // The read-only file is not offered.
  EXPECT_THAT(rows, ElementsAre(CString(u"anon.ggf"), CString(u"broken.ggf"), CString(u"quarry.ggf")));
  EXPECT_THAT(exportNames, ElementsAre(CString(u"OLD NAME"), CString(u"OLD NAME"), CString(u""), CString(u"Quarry 2026")));
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(366)));
  EXPECT_EQ(Text(366), u"The file could not be accessed.");
  EXPECT_EQ(std::string(grid->exportName.GetString()), "Quarry 2026");
  EXPECT_EQ(CString(grid->gridFileName.GetString()), u"quarry.ggf");
}

TEST_F(EditGeoidTest, ReadOnlySheetsShowTheRecordAsItIs) {
  auto* grid = new tGeoidGridRecord(tWString(u"Gone"), tString("GONE"), false, -1);
  grid->gridFileName = tWString(u"gone.ggf");
  document.database->AddRecord(grid);
  auto* none = new tNoGeoidConversionRecord();
  none->name = tWString(u"No Geoid Model");
  none->exportName = tString("NONE");
  document.database->AddRecord(none);
  document.BuildRecordWrappers();
  {  // a grid model whose file is missing: its name alone, no warning
    CEditGeoidSheet sheet(&document, Geoid(u"Gone"), true);
    int rows = 0;
    bool enabled = true;
    CString shown;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
      rows = static_cast<int>(::SendMessage(d.Control(CEditGeoidGrid::kFiles), LB_GETCOUNT, 0, 0));
      enabled = d.Enabled(CEditGeoidGrid::kFiles);
      shown = kartdb_editor::SelectedNameInList(d.Control(CEditGeoidGrid::kFiles)).GetString();
      d.Tap(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(shown, u"gone.ggf");
    EXPECT_THAT(BoxTexts(), ElementsAre());
  }
  {  // the no-geoid kind: a read-only sheet without page
    CEditGeoidSheet sheet(&document, Geoid(u"No Geoid Model"), false);
    EXPECT_FALSE(sheet.HasPage());
    EXPECT_TRUE(sheet.readOnly);
    DialogDriver driver;
    driver.Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(driver.errors(), ElementsAre());
  }
}

TEST_F(EditGeoidTest, ASiteCalibratedModelKeepsItsSignedRotationsAndChecksItsRanges) {
  auto* plane = new tSiteCalibrationGeoidRecord(tWString(u"Quarry"), tString("QUARRY"), false, -1);
  plane->origin = tPoint3D(1000, 2000, 30);
  plane->translationZ = 0.5;
  plane->rotationX = -2e-6;
  plane->rotationY = 3e-6;
  plane->scale = 1.0;
  document.database->AddRecord(plane);
  document.database->AddRecord(new tGeoidGridRecord(tWString(u"EGM96"), tString("EGM96"), false, -1));
  document.BuildRecordWrappers();
  CEditGeoidSheet sheet(&document, Geoid(u"Quarry"), false);
  int rangeFocus = 0, nameFocus = 0;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { ::SetWindowText(d.Control(1094), u"7000000"); })
      .Then([](DialogDriver& d) { d.Tap(IDOK); })
      .Then([&](DialogDriver& d) {
        rangeFocus = d.FocusId();
        ::SetWindowText(d.Control(1094), u"1500");
        ::SetWindowText(d.Control(CEditGeoidPage::kExportName), u"EGM96");
        d.Tap(IDOK);
      })
      .Then([&](DialogDriver& d) {
        nameFocus = d.FocusId();
        ::SetWindowText(d.Control(CEditGeoidPage::kExportName), u"QUARRY2");
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(rangeFocus, 1094);
  EXPECT_EQ(nameFocus, CEditGeoidPage::kExportName);
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(BoxTexts()[1], Text(168));
  EXPECT_NEAR(plane->origin.x, 1500, 1e-6);
  EXPECT_NEAR(plane->rotationX, -2e-6, 1e-12) << "a negative rotation stays negative";
  EXPECT_EQ(std::string(plane->exportName.GetString()), "QUARRY2");
}

}  // namespace
}  // namespace kartdb_editor_test
