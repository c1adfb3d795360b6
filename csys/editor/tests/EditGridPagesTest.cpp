// The coordinate-system sheet's grid pages: grids chosen and imported through the grid
// component, their values kept until the sheet is accepted, the older latitude and longitude
// pair, and the shift grid with "None".

#include <gmock/gmock.h>

#include "csys/database/AppManager.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditGridPages.h"
#include "csys/editor/sheets/EditCreateGridFile.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "outside/grids/GridInterfaces.h"
#include "platform/com/Activation.h"
#include "platform/testing/TestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::ui::DialogDriver;
namespace fs = std::filesystem;
namespace grids = marvek::grids;

constexpr int kProjectionPage = 2;
constexpr int kShiftPage = 3;

// A node list over the limits, directions as given.
std::string Ascii(double south, double west, bool southPositive, bool westPositive) {
  char text[400];
  std::snprintf(text, sizeof text,
                "SOUTH %.10g\nNORTH %.10g\nWEST %.10g\nEAST %.10g\nSPACING 1 1\nSOUTHPOSITIVE %d\nWESTPOSITIVE %d\nNODES\n", south,
                south + 1, west, west + 1, southPositive ? 1 : 0, westPositive ? 1 : 0);
  std::string out = text;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      std::snprintf(text, sizeof text, "%.10g %.10g %d %d\n", south + r, west + c, 1000 * r, 1000 * c);
      out += text;
    }
  return out;
}

class EditGridPagesTest : public EditorTest {
 protected:
  EditGridPagesTest() : folder(marvek::testing::MakeTempSubdir("grid-pages")), before_(GetAppManager().GetResourceDirectory()) {
    RegisterGridComponent();
    GetAppManager().SetResourceDirectory(CString(marvek::Utf8ToUtf16(folder.string()).c_str()));
    document.database = std::make_unique<tKartlibDatabase>();
    auto* ellipsoid = new tEllipsoidRecord(tWString(u"WGS 84"), tString("WGS84"), false, -1, 6378137.0, 298.257223563);
    document.database->AddRecord(ellipsoid);
    datum = new tMolodenskyRecord(tWString(u"Local"), tString("LOCAL"), false, -1);
    datum->ellipsoid.record = ellipsoid;
    document.database->AddRecord(datum);
    geoid = new tGeoidGridRecord(tWString(u"EGM96 (Global)"), tString("EGM96"), false, -1);
    document.database->AddRecord(geoid);
    group = new tZoneGroupRecord(tWString(u"Grids"), tString("GRIDS"), false, -1);
    document.database->AddRecord(group);
    document.openMode = 1;
  }
  ~EditGridPagesTest() override { GetAppManager().SetResourceDirectory(before_); }

  // A grid made by the generator in the resource directory.
  void MakeGrid(const char16_t* progId, const char16_t* name, double south, double west, bool southPositive,
                bool westPositive) {
    const fs::path ascii = marvek::testing::WriteFile(folder / "grid.txt", Ascii(south, west, southPositive, westPositive));
    ComPtr<grids::IGridGenerator> generator;
    ASSERT_EQ(CreateComponentObject(progId, grids::IGridGenerator::iid, generator.PutVoid()), S_OK);
    ASSERT_EQ(generator->ImportAscii(Bstr(ascii.string().c_str()).Get()), S_OK);
    generator->put_Folder(Bstr(folder.string().c_str()).Get());
    ASSERT_EQ(generator->Create(Bstr(name).Get(), VARIANT_TRUE), S_OK);
  }
  tProjectionZoneRecord* AddZone(const ZoneKind& kind) {
    auto* made = static_cast<tProjectionZoneRecord*>(MakeZoneOfType(kind.typeCode));
    made->name = tWString(u"Quarry grid");
    made->exportName = tString("QUARRYGRID");
    made->zoneGroup.record = group;
    made->datum.record = datum;
    made->geoid.record = geoid;
    document.database->AddRecord(made);
    document.BuildRecordWrappers();
    return made;
  }
  CKARTDBZoneRecord& WrapperOf(tKartlibDatabaseRecord* record) {
    return static_cast<CKARTDBZoneRecord&>(*document.WrapperOf(record));
  }
  static CString Text(unsigned id, const CString& argument = CString()) {
    return kartdb_editor::TextWithArgument(id, argument);
  }
  static int Row(HWND list, const char16_t* text) {
    const int rows = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row)
      if (kartdb_editor::ListRowText(list, row) == CString(text)) return row;
    return -1;
  }
  // Chooses the row of `text` as a click does.
  static void Choose(DialogDriver& d, int listId, const char16_t* text) {
    HWND list = d.Control(listId);
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(Row(list, text)), 0);
    ::SendMessage(::GetParent(list), WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  static std::vector<CString> Rows(HWND list) {
    std::vector<CString> rows;
    for (int row = 0; row < static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0)); ++row)
      rows.push_back(kartdb_editor::ListRowText(list, row));
    return rows;
  }

  fs::path folder;
  CKARTDBDoc2 document;
  tMolodenskyRecord* datum = nullptr;
  tGeoidGridRecord* geoid = nullptr;
  tZoneGroupRecord* group = nullptr;

 private:
  CString before_;
};

TEST_F(EditGridPagesTest, AChosenProjectionGridsValuesWaitForOk) {
  MakeGrid(grids::kProjectionGeneratorProgId, u"QUARRY", 50, 9, true, false);
  MakeGrid(grids::kProjectionGeneratorProgId, u"HARBOUR", 40, 2, false, true);
  marvek::testing::WriteFile(folder / "BROKEN.pjg", "not a grid");
  tProjectionZoneRecord* zone = AddZone(zone_kinds::kGridProjection);
  zone->SetInteger(ZoneField::kUsesCombinedGridFile, 1);
  zone->SetText(ZoneField::kCombinedGridFile, tWString(u"QUARRY.pjg"));
  struct Run {
    const char* what;
    std::vector<const char16_t*> choices;
    int close;
    int set;          // the zone's grid-values flag after
    double south;     // and its first value
    const char16_t* file;
  } runs[] = {
      {"chosen, then cancelled", {u"HARBOUR.pjg"}, IDCANCEL, 0, 1e308, u"QUARRY.pjg"},
      {"a grid that cannot be read after a good one", {u"HARBOUR.pjg", u"BROKEN.pjg"}, IDOK, 0, 1e308, u"BROKEN.pjg"},
      {"chosen and accepted", {u"HARBOUR.pjg"}, IDOK, 1, 40, u"HARBOUR.pjg"},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    services.Clear();
    CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
    bool radiosEnabled = true;
    int south = -1, west = -1;
    DialogDriver driver;
    driver.Then([&](DialogDriver&) { sheet.SetActivePage(kProjectionPage); })
        .Then([&](DialogDriver& d) {
          radiosEnabled = d.Enabled(CEditProjection::kNorthPositive) || d.Enabled(CEditProjection::kWestPositive);
          for (const char16_t* choice : run.choices) Choose(d, CEditGridProjection::kGrids, choice);
          south = d.Check(CEditProjection::kSouthPositive);
          west = d.Check(CEditProjection::kWestPositive);
          d.Tap(run.close);
        });
    EXPECT_EQ(sheet.DoModal(), run.close);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_FALSE(radiosEnabled);
    EXPECT_EQ(zone->gridValuesSet, run.set);
    EXPECT_EQ(zone->gridValues[0], run.south);
    EXPECT_EQ(CString(zone->Text(ZoneField::kCombinedGridFile).GetString()), run.file);
    if (run.choices.size() == 1) {
      // The radios show the grid's own directions; accepted, they are the zone's.
      EXPECT_EQ(south, BST_UNCHECKED);
      EXPECT_EQ(west, BST_CHECKED);
      EXPECT_THAT(BoxTexts(), ElementsAre());
    } else {
      EXPECT_THAT(BoxTexts(), ElementsAre(Text(361)));
    }
  }
  EXPECT_EQ(zone->gridValues[1], 41);
  EXPECT_EQ(zone->gridValues[3], 3);
  EXPECT_EQ(zone->grid.IsSouthPositive(), 0);
  EXPECT_EQ(zone->grid.IsWestPositive(), 1);
}

TEST_F(EditGridPagesTest, AnImportedGridIsChosenAndAnExistingOneReplacedOnlyWhenTheUserSays) {
  MakeGrid(grids::kProjectionGeneratorProgId, u"QUARRY", 50, 9, false, false);
  const fs::path ascii = marvek::testing::WriteFile(folder / "input" / "new.txt", Ascii(60, 20, true, true));
  const fs::path bad = marvek::testing::WriteFile(folder / "input" / "bad.txt", "NODES\n");
  tProjectionZoneRecord* zone = AddZone(zone_kinds::kGridProjection);
  zone->SetInteger(ZoneField::kUsesCombinedGridFile, 1);
  zone->SetText(ZoneField::kCombinedGridFile, tWString(u"QUARRY.pjg"));
  const std::string before = marvek::testing::ReadFile(folder / "QUARRY.pjg");
  CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
  auto import = [&](DialogDriver& d, const fs::path& input, const char16_t* name) {
    ::SetWindowText(d.Control(CEditCreateGridFile::kInputFile), marvek::Utf8ToUtf16(input.string()).c_str());
    ::SetWindowText(d.Control(CEditCreateGridFile::kGridName), name);
    ::SetWindowText(d.Control(CEditCreateGridFile::kDescription), u"Imported");
    d.Tap(IDOK);
  };
  std::string afterNo;
  std::vector<CString> rows;
  services.Answer(IDOK);  // 358
  services.Answer(IDNO);
  services.Answer(IDYES);
  DialogDriver driver;
  driver.Then([&](DialogDriver&) { sheet.SetActivePage(kProjectionPage); })
      .Then([](DialogDriver& d) { d.Tap(CEditGridProjection::kImport); })
      .Then([&](DialogDriver& d) { import(d, bad, u"BAD"); })  // 358
      .Then([](DialogDriver& d) { d.Tap(CEditGridProjection::kImport); })
      .Then([&](DialogDriver& d) { import(d, ascii, u"QUARRY"); })  // 362: No
      .Then([&](DialogDriver& d) {
        afterNo = marvek::testing::ReadFile(folder / "QUARRY.pjg");
        d.Tap(CEditGridProjection::kImport);
      })
      .Then([&](DialogDriver& d) { import(d, ascii, u"QUARRY"); })  // 362: Yes
      .Then([](DialogDriver& d) { d.Tap(CEditGridProjection::kImport); })
      .Then([&](DialogDriver& d) { import(d, ascii, u"FRESH"); })  // a new grid, added to the list
      .Then([&](DialogDriver& d) {
        rows = Rows(d.Control(CEditGridProjection::kGrids));
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(358), Text(362), Text(362)));
  EXPECT_EQ(afterNo, before);
  EXPECT_NE(marvek::testing::ReadFile(folder / "QUARRY.pjg"), before);
  EXPECT_THAT(rows, ElementsAre(CString(u"FRESH.pjg"), CString(u"QUARRY.pjg")));
  EXPECT_EQ(CString(zone->Text(ZoneField::kCombinedGridFile).GetString()), u"FRESH.pjg");
  EXPECT_EQ(zone->gridValuesSet, 1);
  EXPECT_EQ(zone->gridValues[0], 60);
  EXPECT_EQ(zone->grid.IsSouthPositive(), 1);

  // Imported, then cancelled: the grid file stays, the record is as it was.
  const fs::path other = marvek::testing::WriteFile(folder / "input" / "other.txt", Ascii(10, 10, false, false));
  CEditZoneSheet again(&document, WrapperOf(zone), false, false);
  DialogDriver cancel;
  cancel.Then([&](DialogDriver&) { again.SetActivePage(kProjectionPage); })
      .Then([](DialogDriver& d) { d.Tap(CEditGridProjection::kImport); })
      .Then([&](DialogDriver& d) { import(d, other, u"OTHER"); })
      .Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_THAT(cancel.errors(), ElementsAre());
  EXPECT_TRUE(fs::exists(folder / "OTHER.pjg"));
  EXPECT_EQ(CString(zone->Text(ZoneField::kCombinedGridFile).GetString()), u"FRESH.pjg");
  EXPECT_EQ(zone->gridValues[0], 60);
  EXPECT_EQ(zone->grid.IsSouthPositive(), 1);
}

TEST_F(EditGridPagesTest, ANewGridProjectionSystemNeedsAGridBeforeItsWizardGoesOn) {
  MakeGrid(grids::kProjectionGeneratorProgId, u"QUARRY", 50, 9, true, false);
  tProjectionZoneRecord* zone = AddZone(zone_kinds::kGridProjection);
  CEditZoneSheet sheet(&document, WrapperOf(zone), false, true);
  int pageAfterRefusal = -1;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })  // the system's names and datum
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })    // its geoid
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })    // no grid chosen: refused
      .Then([&](DialogDriver& d) {
        pageAfterRefusal = sheet.GetActiveIndex();
        Choose(d, CEditGridProjection::kGrids, u"QUARRY.pjg");
        d.Tap(ID_WIZNEXT);
      })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });  // the shift grid: "None"
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(pageAfterRefusal, kProjectionPage);
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(170))) << "no warning at the start of a wizard";
  EXPECT_EQ(zone->Integer(ZoneField::kUsesCombinedGridFile), 1);
  EXPECT_EQ(CString(zone->Text(ZoneField::kCombinedGridFile).GetString()), u"QUARRY.pjg");
  EXPECT_EQ(zone->gridValuesSet, 1);
  EXPECT_EQ(zone->grid.IsSouthPositive(), 1);
  EXPECT_TRUE(zone->shiftGridFileName.IsEmpty());
}

TEST_F(EditGridPagesTest, WithoutAGeneratorTheGridIsOnlyChosen) {
  MakeGrid(grids::kProjectionGeneratorProgId, u"QUARRY", 50, 9, true, false);
  tProjectionZoneRecord* zone = AddZone(zone_kinds::kGridProjection);
  zone->SetInteger(ZoneField::kUsesCombinedGridFile, 1);
  // The generator's class unregistered for the run.
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(grids::kProjectionGeneratorProgId, &clsid), S_OK);
  const marvek::com::ServerClass entry{clsid, grids::kProjectionGeneratorProgId, nullptr, u"", u"Both"};
  struct RegisteredAgain {
    ~RegisteredAgain() {
      std::string error;
      EXPECT_EQ(marvek::com::RegisterServerLibrary(MARVEK_GRIDS_LIBRARY, false, &error), S_OK) << error;
    }
  } registeredAgain;
  ASSERT_EQ(marvek::com::UnregisterServerClass(entry), S_OK);
  CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
  bool importEnabled = true;
  DialogDriver driver;
  driver.Then([&](DialogDriver&) { sheet.SetActivePage(kProjectionPage); })
      .Then([&](DialogDriver& d) {
        importEnabled = d.Enabled(CEditGridProjection::kImport);
        Choose(d, CEditGridProjection::kGrids, u"QUARRY.pjg");
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_FALSE(importEnabled);
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(369, u"")));  // a record without a grid, outside a wizard
  EXPECT_EQ(CString(zone->Text(ZoneField::kCombinedGridFile).GetString()), u"QUARRY.pjg");
  EXPECT_EQ(zone->gridValuesSet, 0);
}

TEST_F(EditGridPagesTest, AnOlderRecordNamesItsLatitudeAndLongitudePair) {
  marvek::testing::WriteFile(folder / "OLDGRID.lat", "x");
  tProjectionZoneRecord* zone = AddZone(zone_kinds::kGridProjection);
  zone->SetInteger(ZoneField::kUsesCombinedGridFile, 0);
  zone->SetText(ZoneField::kLatitudeGridFile, tWString(u"OLDGRID.lat"));
  zone->SetText(ZoneField::kLongitudeGridFile, tWString(u"OLDGRID.lon"));
  CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
  std::vector<CString> rows;
  bool listEnabled = true, importEnabled = true;
  int focus = 0;
  DialogDriver driver;
  driver.Then([&](DialogDriver&) { sheet.SetActivePage(kProjectionPage); })
      .Then([&](DialogDriver& d) {
        rows = Rows(d.Control(CEditGridProjection::kGrids));
        listEnabled = d.Enabled(CEditGridProjection::kGrids);
        importEnabled = d.Enabled(CEditGridProjection::kImport);
        d.Tap(IDOK);  // the ".lon" file is missing
      })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        marvek::testing::WriteFile(folder / "OLDGRID.lon", "x");
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  CString pair = Text(353, u"OLDGRID.lat");
  pair.Replace(u"%2", u"OLDGRID.lon");
  EXPECT_THAT(BoxTexts(), ElementsAre(pair, Text(170)));
  EXPECT_THAT(rows, ElementsAre(CString(u"OLDGRID")));
  EXPECT_FALSE(listEnabled);
  EXPECT_FALSE(importEnabled);
  EXPECT_EQ(focus, CEditGridProjection::kGrids);
  EXPECT_EQ(CString(zone->Text(ZoneField::kLongitudeGridFile).GetString()), u"OLDGRID.lon");
}

TEST_F(EditGridPagesTest, TheShiftGridIsNoneOrAShortNamedFile) {
  MakeGrid(grids::kShiftGeneratorProgId, u"SITE", 5500000, 500000, false, false);
  fs::copy_file(folder / "SITE.sgf", folder / "NINECHARS.sgf");
  tProjectionZoneRecord* zone = AddZone(zone_kinds::kTransverseMercator);
  zone->SetValue(ZoneField::kCentralLatitude, 0);
  zone->SetValue(ZoneField::kCentralLongitude, 0.15707963267948966);
  zone->SetValue(ZoneField::kFalseNorthing, 0);
  zone->SetValue(ZoneField::kFalseEasting, 500000);
  zone->shiftGridFileName = tWString(u"GONE.sgf");
  zone->gridValuesSet = 1;
  struct Run {
    const char* what;
    const char16_t* choice;
    int close;
    const char16_t* file;
    int set;
  } runs[] = {
      {"chosen, then cancelled", u"SITE.sgf", IDCANCEL, u"GONE.sgf", 1},
      {"a name of nine characters", u"NINECHARS.sgf", IDOK, u"SITE.sgf", 0},
      {"none", u"None", IDOK, u"", 0},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    services.Clear();
    CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
    std::vector<CString> rows;
    int focus = 0;
    DialogDriver driver;
    driver.Then([&](DialogDriver&) { sheet.SetActivePage(kShiftPage); })
        .Then([&](DialogDriver& d) {
          rows = Rows(d.Control(CEditShiftGrid::kGrids));
          Choose(d, CEditShiftGrid::kGrids, run.choice);
          d.Tap(run.close);
        });
    if (run.choice == std::u16string_view(u"NINECHARS.sgf"))
      driver.Then([&](DialogDriver& d) {
        focus = d.FocusId();
        Choose(d, CEditShiftGrid::kGrids, u"SITE.sgf");
        d.Tap(IDOK);
      });
    EXPECT_EQ(sheet.DoModal(), run.close);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_THAT(rows, ElementsAre(CString(u"NINECHARS.sgf"), CString(u"None"), CString(u"SITE.sgf")));
    EXPECT_EQ(CString(zone->shiftGridFileName.GetString()), run.file);
    EXPECT_EQ(zone->gridValuesSet, run.set);
    if (focus) {
      EXPECT_EQ(focus, CEditShiftGrid::kGrids);
      EXPECT_EQ(BoxTexts().back(), Text(336));
    }
    if (run.close == IDCANCEL) { EXPECT_THAT(BoxTexts(), ElementsAre(Text(367, u"GONE.sgf"))); }
  }
}

}  // namespace
}  // namespace kartdb_editor_test
