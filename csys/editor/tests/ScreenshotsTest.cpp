// Pictures of the editor's sheets and dialogs on the desktop screen, for a look: written to
// <build>/kartdb-editor-screenshots/ as each one shows.

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneKinds.h"
#include "csys/editor/program/ItemDialogs.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/records/EditDatum.h"
#include "csys/editor/records/EditEllipsoid.h"
#include "csys/editor/records/EditGeoid.h"
#include "csys/editor/records/EditGridPages.h"
#include "csys/editor/records/EditSite.h"
#include "csys/editor/records/EditZone.h"
#include "csys/editor/records/EditZoneGroup.h"
#include "csys/editor/wizard/LoadGeodeticSystemSheet.h"
#include "csys/editor/wizard/ListPages.h"
#include "csys/editor/wizard/SelectPages.h"
#include "csys/editor/sheets/EditCreateGridFile.h"
#include "csys/editor/sheets/KartdbPropertySheet.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "csys/database/AppManager.h"
#include "csys/database/ComponentAccess.h"
#include "outside/grids/GridInterfaces.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/Fonts.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;
namespace fs = std::filesystem;

// Two label and edit rows, for sheets that need a page but no record. Each edit is centred on its
// label: the label at y 14 with height 16 and the edit at y 11 with height 22 share the middle
// line y 22. The labels have id 0; the edits have ids of their own, 100 and 101.
DialogTemplate NamePage(const char16_t* caption) {
  DialogTemplate t;
  t.caption = caption;
  t.width = 360;
  t.height = 140;
  t.Add(0, u"Static", WS_VISIBLE, 10, 14, 100, 16, u"Name:");
  t.Add(100, u"Edit", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 120, 11, 220, 22);
  t.Add(0, u"Static", WS_VISIBLE, 10, 48, 100, 16, u"Value:");
  t.Add(101, u"Edit", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 120, 45, 120, 22);
  return t;
}

// A page with no record behind it: applying does nothing and validation returns 1 whatever the
// edits hold, so the sheet and wizard pictures depend on no data.
class SamplePage : public CKARTDBPropertyPage {
 public:
  // The base class gets the sheet's address, so the sheet has to be declared before its pages.
  SamplePage(const char16_t* caption, CKARTDBPropertySheet& sheet_) : CKARTDBPropertyPage(NamePage(caption), &sheet_) {}
  void ApplyToRecord() override {}
  int ValidatePage() override { return 1; }
};

// Holds a document with one linked chain of records: a zone that points to its group and its
// datum, and the datum to its ellipsoid. Tests reach these through index 0 of the wrapper lists
// and add further records of their own. A test that adds records to the database has to call
// BuildRecordWrappers() again before it uses their wrappers.
class ScreenshotsTest : public EditorTest {
 protected:
  ScreenshotsTest() : folder(marvek::testing::BinaryDir() / "kartdb-editor-screenshots") {
    // The pictures are for people: the real faces, not the tests' fixed-metric font.
    marvek::ui::SetTestFontMode(false);
    // An existing folder is left as it is, so a later run writes into the same place.
    fs::create_directories(folder);
    document.database = std::make_unique<tKartlibDatabase>();
    // Records are made in the order of their links, as each one stores plain pointers to those
    // before it: ellipsoid, datum, group, zone.
    auto* ellipsoid = new tEllipsoidRecord(tWString(u"International 1924"), tString("INTL"), false, -1, 6378388.0, 297.0);
    document.database->AddRecord(ellipsoid);
    auto* datum = new tMolodenskyRecord(tWString(u"ED50"), tString("ED50"), false, -1);
    // Linked before the datum is added, so the database gets it complete.
    datum->ellipsoid.record = ellipsoid;
    document.database->AddRecord(datum);
    auto* group = new tZoneGroupRecord(tWString(u"UTM"), tString("UTM"), false, -1);
    document.database->AddRecord(group);
    ZoneCommonValues common;
    common.name = tWString(u"ED50 / UTM zone 31N");
    common.exportName = tString("ED50 31N");
    common.zoneGroup = group;
    common.datum = datum;
    // 500000 and 0.9996 are UTM's false easting and its scale factor on the central meridian.
    document.database->AddRecord(new tTransverseMercatorZoneRecord(common, 0.0, 0.05, 0.0, 500000.0, 0.9996));
    document.openMode = 1;
    // Comes last because the wrappers are built from the records already in the database.
    document.BuildRecordWrappers();
  }

  // Runs the dialog and takes its picture once it shows, then cancels it.
  void Shoot(const char* name, const std::function<INT_PTR()>& run, int close = IDCANCEL) {
    // The name serves twice, as the picture's file name and as the trace that tells which dialog a
    // failed check belongs to.
    SCOPED_TRACE(name);
    DialogDriver driver;
    bool written = false;
    // Then() only queues the step; it runs while run() is inside DoModal(). The captures by
    // reference hold because run() returns before these locals go out of scope.
    driver.Then([&](DialogDriver& d) {
      written = d.Screenshot(folder / (std::string(name) + ".png"));
      // Closing the dialog is part of the step: it ends DoModal(), without which run() would not
      // return.
      d.Tap(close);
    });
    // The dialog's result is dropped. Success is judged by the driver's errors and by the flag,
    // which also stays false when the step did not run at all.
    run();
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_TRUE(written);
  }

  // The font mode is global to the process, so it goes back to the fixed-metric font for the tests
  // that follow.
  ~ScreenshotsTest() override { marvek::ui::SetTestFontMode(true); }

  fs::path folder;
  CKARTDBDoc2 document;
};

TEST_F(ScreenshotsTest, SheetsAndDialogs) {
  // Index 0 is enough here, as the fixture adds one ellipsoid and one zone group.
  CKARTDBRecord* ellipsoid = document.ellipsoidWrappers[0];
  CKARTDBRecord* group = document.zoneGroupWrappers[0];
  Shoot("property-sheet", [&] {
    // Sheet and pages live on the lambda's stack. AddPage() is given plain addresses, so DoModal()
    // has to run in the same scope.
    CKARTDBPropertySheet sheet(0, &document, false, nullptr);
    sheet.SetTitle(CString(u"Sample Properties"));
    SamplePage a(u"General", sheet), b(u"Values", sheet);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    return sheet.DoModal();
  });
  Shoot("wizard", [&] {
    CKARTDBPropertySheet sheet(0, &document, false, nullptr);
    sheet.SetTitle(CString(u"Sample Wizard"));
    // Set before DoModal(), this is what makes the difference from the property sheet above; the
    // pages are of the same class.
    sheet.SetWizardMode();
    SamplePage a(u"First", sheet), b(u"Second", sheet);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    return sheet.DoModal();
  });
  Shoot("duplicate-record", [&] {
    CCopyItemDialog dialog(ellipsoid, &document.ellipsoidWrappers, &document, nullptr);
    return dialog.DoModal();
  });
  Shoot("rename-record", [&] {
    CRenameItemDialog dialog(ellipsoid, &document.ellipsoidWrappers, &document, nullptr);
    return dialog.DoModal();
  });
  Shoot("paste-name-conflict", [&] {
    // Has another name than the fixture's ellipsoid but the same export name, INTL, so the
    // conflict shown is one of export names.
    CKARTDBEllipsoidRecord pasted(new tEllipsoidRecord(tWString(u"Hayford"), tString("INTL"), false, -1, 6378388.0, 297.0),
                                  0x10000000, true);
    CPasteNameConflictDialog dialog(&pasted, ellipsoid, &document.ellipsoidWrappers, &document, nullptr);
    return dialog.DoModal();
  });
  Shoot("confirm-edit", [&] {
    CKARTDBZoneGroupRecord& zones = static_cast<CKARTDBZoneGroupRecord&>(*group);
    // Each pair is a record and the record it is listed under: the group has none, and its first
    // zone comes with the group's record. The zone list belongs to the group wrapper's class,
    // hence the cast above.
    CDependantRecords dialog(&document, {{group->record, nullptr}, {zones.zones[0]->record, group->record}}, 0, 0, 0);
    return dialog.DoModal();
  });
  Shoot("select-zone-group", [&] {
    CSelectZoneGroup dialog(&document, nullptr);
    return dialog.DoModal();
  });
  Shoot("select-datum-group", [&] {
    CSelectDatumGroup dialog(&document, 0x40000003, nullptr);
    return dialog.DoModal();
  });
  Shoot("site-datum", [&] {
    CSiteDatumDialog dialog(&document, CString(u"Quarry"), nullptr);
    return dialog.DoModal();
  });
  Shoot("create-grid-file", [&] {
    CEditCreateGridFile dialog(true, nullptr);
    return dialog.DoModal();
  });
  Shoot("ellipsoid", [&] {
    CEditEllipsoid dialog(&document, static_cast<CKARTDBEllipsoidRecord&>(*ellipsoid), false);
    return dialog.DoModal();
  });
  Shoot("coordinate-system-group", [&] {
    CEditZoneGroup dialog(&document, static_cast<CKARTDBZoneGroupRecord&>(*group), false);
    return dialog.DoModal();
  });
}

// The projection page of every kind but the grid projection (with the grid pages below), each
// with values of a real system of its kind where it has them.
TEST_F(ScreenshotsTest, EveryProjectionPage) {
  const fs::path resources = marvek::testing::MakeTempSubdir("screenshot-projections");
  // The resource directory is shared through the application manager, so the old one is kept and
  // put back after the loop. The checks in between are EXPECTs, which carry on after a failure, so
  // the restoring lines are still reached.
  const CString before = GetAppManager().GetResourceDirectory();
  GetAppManager().SetResourceDirectory(CString(marvek::Utf8ToUtf16(resources.string()).c_str()));
  // One byte each: this test needs files with these names, which every zone below is given, and
  // not real grid data.
  for (const char* file : {"OSTN15_N.PGF", "OSTN15_E.PGF"}) marvek::testing::WriteFile(resources / file, "x");
  // Scale factors with the program's fifteen decimals, as it starts.
  tRealConverter& numbers = GetAppManager().FirstRealConverter();
  // Also shared state, saved here and restored at the end with the resource directory.
  const int32_t decimals = numbers.GetDecimals();
  numbers.SetDecimals(15);
  // Fetched before the loop adds zones, so it is the fixture's zone, whose group and datum all the
  // new zones share.
  const tKartlibDatabaseRecord* first = document.database->GetZones()[0];
  const auto* model = static_cast<const tZoneRecord*>(first);
  constexpr unsigned kFirstTitle = 43680;  // the projections' titles, in the kinds' table order
  // Pi / 180. Angles are stored in radians, so 52 degrees goes in as about 0.9076.
  constexpr double kDegree = 0.017453292519943295;
  using F = ZoneField;
  // One list for all kinds; the loop sets every entry on each zone, so a field that needs another
  // value for one kind is overridden afterwards.
  const std::pair<F, double> values[] = {
      {F::kCentralLatitude, 52.0 * kDegree},  {F::kCentralLongitude, 5.0 * kDegree}, {F::kFalseNorthing, 0.0},
      {F::kFalseEasting, 500000.0},          {F::kScaleFactor, 0.9996},             {F::kNorthernParallel, 60.0 * kDegree},
      {F::kSouthernParallel, 45.0 * kDegree}, {F::kHeightAboveEllipsoid, 120.0},     {F::kHeightAboveGeoid, 75.0},
      {F::kRotation, 1.5 * kDegree},          {F::kAzimuth, 53.3 * kDegree},         {F::kPointOneLatitude, 50.0 * kDegree},
      {F::kPointOneLongitude, 4.0 * kDegree}, {F::kPointTwoLatitude, 54.0 * kDegree}, {F::kPointTwoLongitude, 7.0 * kDegree}};
  const auto kinds = ZoneKinds();
  int shot = 0;
  // k runs over the whole table, the skipped kind included, because the title's string id is 43680
  // + k: the kind at index 3 takes string 43683. Filtering the table first would shift the titles.
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const ZoneKind* kind = kinds[k];
    if (kind == &zone_kinds::kGridProjection) continue;
    CString title;
    title.LoadString(kFirstTitle + static_cast<unsigned>(k));
    // Turns the title into a file name: letters and digits in lower case, any run of other
    // characters as one dash, no dash at the end. "Lambert Conformal (1 Parallel)" would give
    // "projection-lambert-conformal-1-parallel". The prefix ends in a dash, so name.back() is
    // valid from the start and leading punctuation adds nothing.
    std::string name = "projection-";
    for (char c : marvek::Utf16ToUtf8(title.GetString()))
      if (std::isalnum(static_cast<unsigned char>(c))) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      else if (name.back() != '-') name += '-';
    while (name.back() == '-') name.pop_back();
    SCOPED_TRACE(name);
    // Done for each kind, ahead of the BoxTexts() check that follows its sheet.
    services.Clear();
    // The lat/long zone is made directly, the others from their type code. The cast brings both
    // branches to a common pointer type.
    auto* zone = kind == &zone_kinds::kLatLong ? new tLatLongZoneRecord
                                               : static_cast<tProjectionZoneRecord*>(MakeZoneOfType(kind->typeCode));
    // A title longer than 32 characters loses its tail here. The export name stays distinct all
    // the same, since it is built from the index: SHOT0, SHOT1 and so on.
    zone->name = tWString(title.Left(32).GetString());
    zone->exportName = tString(("SHOT" + std::to_string(k)).c_str());
    zone->zoneGroup.record = model->zoneGroup.record;
    zone->datum.record = model->datum.record;
    for (auto [field, value] : values) zone->SetValue(field, value);
    // Has to follow the loop above, which has just set 52 degrees; this projection is centred on a
    // pole.
    if (kind == &zone_kinds::kPolarStereographic) zone->SetValue(F::kCentralLatitude, 90.0 * kDegree);
    zone->SetText(F::kNorthShiftGridFile, tWString(u"OSTN15_N.PGF"));
    zone->SetText(F::kEastShiftGridFile, tWString(u"OSTN15_E.PGF"));
    document.database->AddRecord(zone);
    // Needed in every round, or WrapperOf() would have no wrapper for the zone just added.
    document.BuildRecordWrappers();
    CEditZoneSheet sheet(&document, static_cast<CKARTDBZoneRecord&>(*document.WrapperOf(zone)), false, false);
    bool written = false;
    DialogDriver driver;
    // The projection page is the sheet's third, index 2. The switch is a step of its own, and the
    // picture is taken in the next one.
    driver.Then([&](DialogDriver&) { sheet.SetActivePage(2); })
        .Then([&](DialogDriver& d) {
          written = d.Screenshot(folder / (name + ".png"));
          d.Tap(IDCANCEL);
        });
    sheet.DoModal();
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_TRUE(written);
    // The flag says only that a picture was saved, not of which page. A message box raised on the
    // way would show up here.
    EXPECT_THAT(BoxTexts(), ElementsAre()) << "the projection page was reached";
    shot += written ? 1 : 0;
  }
  GetAppManager().SetResourceDirectory(before);
  numbers.SetDecimals(decimals);
  // All kinds but the skipped grid projection, so the table has 21 entries. A kind added to it
  // needs this number raised.
  EXPECT_EQ(shot, 20);
}

// Walks the wizard once, with a step back in the middle, to reach both the coordinate system page
// and the datum page in one run.
TEST_F(ScreenshotsTest, TheSelectionWizardsFirstPages) {
  document.SetSelectionHint(u"Screenshots");
  // Opened under the same string as the document's selection hint, so that the wizard finds the
  // entry written below.
  WizardProfile profile{CString(u"Screenshots")};
  const CKARTDBRecord* zone = static_cast<CKARTDBZoneGroupRecord*>(document.zoneGroupWrappers[0])->zones[0];
  // Written before the sheet is made: the walk starts on the page of recent systems and needs one
  // to show there.
  profile.WriteString(u"Last Record 1", FormatRecentValue(BuildSelectionKey(zone, nullptr, nullptr, 12.5), 0, 0, 2));
  CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0x48, nullptr);
  int written = 0;
  DialogDriver driver;
  // The path: recent systems, "new system", system types, Next with the preset choice to the
  // coordinate system page, Back, the geographic choice, Next to the datum page. SendMessage
  // returns after the click is handled, so the choice is in place before the next step taps Next.
  driver.Then([&](DialogDriver& d) {
          written += d.Screenshot(folder / "wizard-recent-systems.png") ? 1 : 0;
          ::SendMessage(d.Control(CSelectMRUPage::kNewSystem), BM_CLICK, 0, 0);
        })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([&](DialogDriver& d) {
        written += d.Screenshot(folder / "wizard-system-types.png") ? 1 : 0;
        d.Tap(ID_WIZNEXT);
      })
      .Then([&](DialogDriver& d) {
        written += d.Screenshot(folder / "wizard-coordinate-system.png") ? 1 : 0;
        // Returns to the system types page, where the next step looks for its button.
        d.Tap(ID_WIZBACK);
      })
      .Then([](DialogDriver& d) { ::SendMessage(d.Control(CSelectSystemTypePage::kGeographic), BM_CLICK, 0, 0); })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([&](DialogDriver& d) {
        written += d.Screenshot(folder / "wizard-datum.png") ? 1 : 0;
        d.Tap(IDCANCEL);
      });
  sheet.DoModal();
  // Overwritten once the sheet has closed, so that the zone recorded for this walk does not stay
  // in the profile.
  profile.WriteString(u"Last Record 1", CString());
  EXPECT_THAT(driver.errors(), ElementsAre());
  // One for each picture on the path: recent systems, system types, coordinate system and datum.
  EXPECT_EQ(written, 4);
  Shoot("wizard-datum-method", [&] {
    CSelectDatumMethod dialog(static_cast<CKARTDBDatumGroupRecord*>(document.datumGroupWrappers[0]), &document, nullptr);
    return dialog.DoModal();
  });
}

TEST_F(ScreenshotsTest, TheSelectionWizardsOtherPages) {
  // Differs from the other wizard test's hint, so the recent system written there does not come
  // into play. The first step below expects to start on the system types page.
  document.SetSelectionHint(u"Screenshots others");
  struct Run {
    // Control id of the choice on the system types page, which decides the pages that follow.
    int typeButton;
    std::vector<const char*> pages;  // shot one after the other, Next between them
  };
  const Run runs[] = {
      {CSelectSystemTypePage::kPlane,
       {"wizard-plane", "wizard-plane-advanced", "wizard-altitude", "wizard-geoid", "wizard-units"}},
      {CSelectSystemTypePage::kTransverseMercator, {"wizard-transverse-mercator"}},
  };
  for (const Run& run : runs) {
    // A new sheet for each run, so the second starts again from the first page with its own
    // choice.
    CLoadGeodeticSystemSheet sheet(&document, nullptr, nullptr, 0, 0x40B, nullptr);
    int written = 0;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) { ::SendMessage(d.Control(run.typeButton), BM_CLICK, 0, 0); })
        .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); });
    // i is captured by value, as the steps run inside DoModal() when this loop is over. With five
    // pages, the steps for i = 0 to 3 tap Next and the one for i = 4 cancels.
    for (std::size_t i = 0; i < run.pages.size(); ++i)
      driver.Then([&, i](DialogDriver& d) {
        written += d.Screenshot(folder / (std::string(run.pages[i]) + ".png")) ? 1 : 0;
        d.Tap(i + 1 == run.pages.size() ? IDCANCEL : ID_WIZNEXT);
      });
    sheet.DoModal();
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(written, static_cast<int>(run.pages.size()));
  }
}

TEST_F(ScreenshotsTest, EveryPageOfTheSiteSheets) {
  auto* geoid = new tGeoidGridRecord(tWString(u"EGM96 (Global)"), tString("EGM96"), false, -1);
  geoid->gridFileName = tWString(u"EGM96.GGF");
  document.database->AddRecord(geoid);
  auto* zoneBased = new tZoneBasedSiteRecord;
  zoneBased->name = u"Quarry";
  zoneBased->exportName = "QUARRY";
  // Refers to the fixture's zone by pointer, so the site's sheet has a real coordinate system to
  // show.
  zoneBased->zone.record = document.database->GetZones()[0];
  zoneBased->useZoneGeoid = 1;
  zoneBased->hasSiteLocation = 1;
  zoneBased->siteLatitude = 0.8;
  zoneBased->siteLongitude = 0.05;
  zoneBased->siteHeight = 85.0;
  zoneBased->adjustment.SetTranslationNorth(1.25);
  document.database->AddRecord(zoneBased);
  auto* direct = new tDirectSiteCalibrationRecord;
  direct->name = u"Bridge";
  direct->exportName = "BRIDGE";
  // An earth-centred position: its distance from the centre is about 6,370 km, which puts it near
  // the earth's surface.
  direct->transformation.SetOrigin(tPoint3D(4200000.0, 300000.0, 4780000.0));
  direct->transformation.SetTranslationZ(12.5);
  document.database->AddRecord(direct);
  document.BuildRecordWrappers();
  // Lives on the stack and is not added to the database, so the document has no wrapper for it.
  // One is made by hand below, and this record has to outlive it.
  tLatLongSiteRecord latLong;
  latLong.name = u"Harbour";
  latLong.exportName = "HARBOUR";
  // The count is checked first, as index 0 of an empty list is not valid; the datum is then left
  // null.
  latLong.datum.record = document.datumGroupWrappers.GetCount()
                             ? static_cast<CKARTDBDatumGroupRecord*>(document.datumGroupWrappers[0])->members[0]->record
                             : nullptr;
  CKARTDBSiteRecord harbour(&latLong);
  struct Kind {
    const char* name;
    CKARTDBSiteRecord* site;
  };
  // Finds a site's wrapper by display name and gives null when none matches. The cast on the null
  // keeps both return types alike, which the lambda's deduced type requires.
  auto named = [this](const char16_t* name) {
    for (int i = 0; i < document.siteWrappers.GetCount(); ++i)
      if (document.siteWrappers[i]->GetDisplayName() == tWString(name))
        return static_cast<CKARTDBSiteRecord*>(document.siteWrappers[i]);
    return static_cast<CKARTDBSiteRecord*>(nullptr);
  };
  const Kind kinds[] = {{"site-coordinate-system-based", named(u"Quarry")},
                        {"site-direct-calibration", named(u"Bridge")},
                        {"site-lat-long", &harbour}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // Stops the test here rather than dereferencing a null wrapper in the next line.
    ASSERT_NE(kind.site, nullptr);
    CEditSiteSheet sheet(&document, *kind.site, false);
    int written = 0;
    DialogDriver driver;
    // The page count is read before DoModal(), so the sheet already has its pages once
    // constructed. Each step takes one page, and the last one also cancels.
    for (int page = 0; page < sheet.GetPageCount(); ++page)
      driver.Then([&, page](DialogDriver& d) {
        // The first page is already showing when the sheet opens.
        if (page > 0) sheet.SetActivePage(page);
        written += d.Screenshot(folder / (std::string(kind.name) + "-" + std::to_string(page + 1) + ".png")) ? 1 : 0;
        if (page + 1 == sheet.GetPageCount()) d.Tap(IDCANCEL);
      });
    sheet.DoModal();
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(written, sheet.GetPageCount());
  }
}

// Runs a sheet and takes a picture of each of its pages, named after `name` and the page's
// number, then cancels it.
template <typename Sheet>
int ShootPages(Sheet& sheet, const fs::path& folder, const std::string& name, int firstPage = 0) {
  // The count goes back to the caller, who knows how many pages to expect. firstPage has to be
  // below the sheet's page count: otherwise no step is queued and nothing cancels the sheet.
  int written = 0;
  DialogDriver driver;
  for (int page = firstPage; page < sheet.GetPageCount(); ++page)
    driver.Then([&, page](DialogDriver& d) {
      if (page > 0) sheet.SetActivePage(page);
      // A single page gets the bare name. Otherwise the number is the page's place in the sheet
      // and not in the series: with firstPage = 2 the first picture ends in "-3".
      const std::string suffix = sheet.GetPageCount() > 1 ? "-" + std::to_string(page + 1) : "";
      written += d.Screenshot(folder / (name + suffix + ".png")) ? 1 : 0;
      if (page + 1 == sheet.GetPageCount()) d.Tap(IDCANCEL);
    });
  sheet.DoModal();
  EXPECT_THAT(driver.errors(), ElementsAre());
  return written;
}

TEST_F(ScreenshotsTest, DatumGeoidAndGridSheets) {
  // Has to come before the shift grid generator is created by its ProgID.
  RegisterGridComponent();
  // A resource directory with a file of each kind the pages choose.
  const fs::path resources = marvek::testing::MakeTempSubdir("screenshot-resources");
  const CString before = GetAppManager().GetResourceDirectory();
  GetAppManager().SetResourceDirectory(CString(marvek::Utf8ToUtf16(resources.string()).c_str()));
  for (const char* file : {"REGION.mrp", "NADCON.dgf", "NADCON_H.dgf"}) marvek::testing::WriteFile(resources / file, "x");
  // 146 zero bytes with two fields of 14 bytes written over them, at offsets 2 and 16. Each
  // replacement is as long as the part it replaces, so the size and offsets hold. The first is
  // built with an explicit length, as its closing NUL would be dropped otherwise.
  std::string header(146, '\0');
  header.replace(2, 14, std::string("QWN GRID FILE\0", 14));
  header.replace(16, 14, "EGM96 (Global)");
  marvek::testing::WriteFile(resources / "EGM96.ggf", header);
  // 100 by 100 at a spacing of 100 makes two nodes each way, hence the four node lines.
  marvek::testing::WriteFile(resources / "grid.txt",
                             "SOUTH 5500000\nNORTH 5500100\nWEST 500000\nEAST 500100\nSPACING 100 100\nNODES\n"
                             "5500000 500000 0.1 0.2\n5500000 500100 0.1 0.2\n5500100 500000 0.1 0.2\n"
                             "5500100 500100 0.1 0.2\n");
  marvek::com::ComPtr<marvek::grids::IGridGenerator> shift;
  ASSERT_EQ(CreateComponentObject(marvek::grids::kShiftGeneratorProgId, marvek::grids::IGridGenerator::iid,
                                  shift.PutVoid()),
            S_OK);
  shift->ImportAscii(marvek::com::Bstr((resources / "grid.txt").string().c_str()).Get());
  // Set before Create(), which puts the grid named SITE there; the grid zone below refers to it as
  // SITE.sgf.
  shift->put_Folder(marvek::com::Bstr(resources.string().c_str()).Get());
  ASSERT_EQ(shift->Create(marvek::com::Bstr(u"SITE").Get(), VARIANT_FALSE), S_OK);
  marvek::testing::WriteFile(resources / "QUARRY.pjg", "x");

  auto* ellipsoid = static_cast<tEllipsoidRecord*>(document.ellipsoidWrappers[0]->record);
  // Gives each datum the fixture's ellipsoid before adding it, so none is added without one.
  auto add = [&](tDatumConversionRecord* datum) {
    datum->ellipsoid.record = ellipsoid;
    document.database->AddRecord(datum);
  };
  add(new tNoDatumConversionRecord(tWString(u"WGS 1984"), tString("WGS84"), true, -1));
  auto* seven = new tSevenParameterRecord(tWString(u"OSGB36"), tString("OSGB36"), false, -1);
  seven->translation = tPoint3D(375, -111, 431);
  seven->rotation = tPoint3D(0.0, 0.0, -1e-5);
  // A factor around 1 and not a value in parts per million: 20 ppm less gives 0.99998.
  seven->scale = 1 - 20e-6;
  add(seven);
  auto* regression = new tMultipleRegressionRecord(tWString(u"Region"), tString("REGION"), false, -1);
  regression->parametersFileName = tWString(u"REGION.mrp");
  add(regression);
  auto* datumGrid = new tDatumGridRecord(tWString(u"NAD27"), tString("NAD27"), false, -1);
  datumGrid->latitudeGridFileName = tWString(u"NADCON.dgf");
  datumGrid->longitudeGridFileName = tWString(u"NADCON.dgf");
  add(datumGrid);
  auto* geoidGrid = new tGeoidGridRecord(tWString(u"EGM96 (Global)"), tString("EGM96"), false, -1);
  geoidGrid->gridFileName = tWString(u"EGM96.ggf");
  document.database->AddRecord(geoidGrid);
  auto* plane = new tSiteCalibrationGeoidRecord(tWString(u"Quarry plane"), tString("QUARRY"), false, -1);
  plane->origin = tPoint3D(1000, 2000, 30);
  plane->translationZ = 0.5;
  plane->scale = 1.0;
  document.database->AddRecord(plane);
  const tKartlibDatabaseRecord* model = document.database->GetZones()[0];
  auto* gridZone = static_cast<tProjectionZoneRecord*>(MakeZoneOfType(zone_kinds::kGridProjection.typeCode));
  gridZone->name = tWString(u"Quarry grid");
  gridZone->exportName = tString("QUARRYGRID");
  gridZone->zoneGroup.record = static_cast<const tZoneRecord*>(model)->zoneGroup.record;
  gridZone->datum.record = static_cast<const tZoneRecord*>(model)->datum.record;
  gridZone->geoid.record = geoidGrid;
  // Goes with the combined grid file named in the next line.
  gridZone->SetInteger(ZoneField::kUsesCombinedGridFile, 1);
  gridZone->SetText(ZoneField::kCombinedGridFile, tWString(u"QUARRY.pjg"));
  gridZone->shiftGridFileName = tWString(u"SITE.sgf");
  document.database->AddRecord(gridZone);
  // GetZones() hands out const records. The fixture created this one as a non-const object, so
  // writing through the cast is well defined.
  const_cast<tZoneRecord*>(static_cast<const tZoneRecord*>(model))->geoid.record = geoidGrid;
  // Once, after all the records and links are in place; the loops below work on the wrappers.
  document.BuildRecordWrappers();

  int datums = 0;
  for (int g = 0; g < document.datumGroupWrappers.GetCount(); ++g)
    for (int m = 0; m < static_cast<CKARTDBDatumGroupRecord*>(document.datumGroupWrappers[g])->members.GetCount(); ++m) {
      CKARTDBRecord* member = static_cast<CKARTDBDatumGroupRecord*>(document.datumGroupWrappers[g])->members[m];
      // The display name becomes part of the file name: "WGS 1984" gives "datum-wgs-1984".
      std::string name = "datum-" + marvek::Utf16ToUtf8(member->GetDisplayName().GetString());
      std::replace(name.begin(), name.end(), ' ', '-');
      std::transform(name.begin(), name.end(), name.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
      CEditDatumSheet sheet(&document, static_cast<CKARTDBDatumMethodRecord&>(*member), false);
      datums += ShootPages(sheet, folder, name);
    }
  // The fixture's ED50 and the four added above. ShootPages() counts pictures, so 5 also means
  // that each of these sheets has a single page.
  EXPECT_EQ(datums, 5);
  for (int i = 0; i < document.geoidWrappers.GetCount(); ++i) {
    auto& geoid = static_cast<CKARTDBGeoidRecord&>(*document.geoidWrappers[i]);
    // The picture is named after the kind of page and not the geoid, so a second geoid of the same
    // kind would overwrite the first one's file.
    const bool grid = geoid.editPage == CKARTDBGeoidRecord::EditPage::kGrid;
    CEditGeoidSheet sheet(&document, geoid, false);
    EXPECT_EQ(ShootPages(sheet, folder, grid ? "geoid-grid" : "geoid-site-calibrated"), 1);
  }
  // The casts give the braced list a single element type, without which the loop would not
  // compile.
  for (tKartlibDatabaseRecord* record : {static_cast<tKartlibDatabaseRecord*>(const_cast<tKartlibDatabaseRecord*>(model)),
                                         static_cast<tKartlibDatabaseRecord*>(gridZone)}) {
    auto& wrapper = static_cast<CKARTDBZoneRecord&>(*document.WrapperOf(record));
    CEditZoneSheet sheet(&document, wrapper, false, false);
    const bool isGrid = record == gridZone;
    // The fixture's zone is shown in full, four pages. The grid zone starts at index 2 and yields
    // two pictures, numbered 3 and 4, so its sheet has four pages too.
    EXPECT_EQ(ShootPages(sheet, folder, isGrid ? "zone-grid-projection" : "zone-transverse-mercator", isGrid ? 2 : 0),
              isGrid ? 2 : 4);
  }
  GetAppManager().SetResourceDirectory(before);
}

}  // namespace
}  // namespace kartdb_editor_test
