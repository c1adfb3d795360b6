// The site sheet: pages by kind, the coordinate system, datum and geoid choices with their
// warnings, the adjustment pages' "No adjustment", the ranges, and the location page's factor.

#include <gmock/gmock.h>

#include "csys/database/AppManager.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/EditorRecordEditor.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditSite.h"
#include "csys/editor/records/EditSiteAdjustment.h"
#include "csys/editor/records/SiteScaleFactor.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;

// Radians in one degree. The records take angles in radians, so 3 * kDegree passes 0.05236 for a
// meridian at 3 degrees.
constexpr double kDegree = 0.017453292519943295;

// Expected captions and messages are loaded from the string table by id, so a test checks which
// text appeared and does not depend on its wording.
CString Text(unsigned id) {
  CString text;
  text.LoadString(id);
  return text;
}

// A list row chosen as the user would: the selection, then the list's notice to the page.
void Pick(DialogDriver& d, int id, int row) {
  ::SendMessage(d.Control(id), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  ::SendMessage(::GetParent(d.Control(id)), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(d.Control(id)));
}
// Rows are found by how they begin, so a test can name a row by its first word, as u"Seven" does
// for the seven-parameter method. The choice then goes through Pick, so the page gets its notice.
void PickText(DialogDriver& d, int id, const char16_t* text) {
  Pick(d, id, kartdb_editor::ListRowBeginningWith(d.Control(id), CString(text)));
}
// BM_CLICK acts as a real click: an automatic check box changes its state and the parent gets
// BN_CLICKED. Since it is sent and not posted, the page has reacted by the time the next statement
// reads a control.
void Click(DialogDriver& d, int id) { ::SendMessage(d.Control(id), BM_CLICK, 0, 0); }
// Replaces the whole content of the field, so u"" empties it, as the case of the empty origin
// needs.
void Type(DialogDriver& d, int id, const char16_t* text) { ::SetWindowText(d.Control(id), text); }
CString RowText(DialogDriver& d, int id) { return kartdb_editor::ListRowText(d.Control(id), d.Selection(id)); }

// A database of two datums (ED50 with two methods, OSGB36), grid and site-calibrated geoids, a
// coordinate-system group of three systems (two on ED50, one without datum) and a site of each
// kind.
class EditSiteTest : public EditorTest {
 protected:
  // The converter belongs to the application manager and outlives the test, so its decimals are
  // read in the initializer list, before the body changes them.
  EditSiteTest() : decimalsBefore_(GetAppManager().FirstRealConverter().GetDecimals()) {
    // Factors with all their digits, as the program's settings show them.
    GetAppManager().FirstRealConverter().SetDecimals(15);
    // Tests start with both systems and datums. A test that needs a poorer database calls Build
    // again with one of the flags off.
    Build(true, true);
  }
  // Puts back the shared setting, so that tests of other fixtures in the same process see the
  // number of decimals they would have seen without this one.
  ~EditSiteTest() override { GetAppManager().FirstRealConverter().SetDecimals(decimalsBefore_); }

  // Fills a new database and rebuilds the document's wrappers for it. The order of the records
  // matters: the wizard tests expect the first datum's first method and the first system of the
  // first group as starting choices.
  void Build(bool withZones, bool withDatums) {
    document.database = std::make_unique<tKartlibDatabase>();
    auto* ellipsoid = new tEllipsoidRecord(tWString(u"International"), tString("INTL"), false, -1, 6378388.0, 297.0);
    Add(ellipsoid);
    if (withDatums) {
      ed50 = new tMolodenskyRecord(tWString(u"ED50"), tString("ED50"), false, -1);
      ed50->ellipsoid.record = ellipsoid;
      Add(ed50);
      // Has the same name as the Molodensky record above and differs in its method. The datum page
      // shows such a pair as one datum, ED50, with two rows in its list of methods.
      ed50Seven = new tSevenParameterRecord(tWString(u"ED50"), tString("ED50"), false, -1);
      ed50Seven->ellipsoid.record = ellipsoid;
      Add(ed50Seven);
      osgb = new tMolodenskyRecord(tWString(u"OSGB36"), tString("OSGB36"), false, -1);
      osgb->ellipsoid.record = ellipsoid;
      Add(osgb);
    }
    // The geoid that a new lat/long site is expected to start on, and the one that the first
    // coordinate system uses. It has a file name for the geoid page to show, but the tests supply
    // no such file.
    egm96 = new tGeoidGridRecord(tWString(u"EGM96 (Global)"), tString("EGM96"), false, -1);
    egm96->gridFileName = tWString(u"EGM96.GGF");
    Add(egm96);
    local = new tGeoidGridRecord(tWString(u"Local grid"), tString("LOCAL"), false, -1);
    Add(local);
    calibrated = new tSiteCalibrationGeoidRecord(tWString(u"Quarry geoid"), tString("QGEOID"), false, -1);
    Add(calibrated);
    if (withZones) {
      auto* group = new tZoneGroupRecord(tWString(u"UTM"), tString("UTM"), false, -1);
      Add(group);
      // One set of common values serves the three systems and is changed between them. What is not
      // set again carries over: the geoid cleared for the second system is still cleared for the
      // third.
      ZoneCommonValues common;
      common.zoneGroup = group;
      common.datum = ed50;
      common.geoid = egm96;
      common.name = tWString(u"ED50 / UTM 31N");
      common.exportName = tString("UTM31");
      // UTM zone n has its central meridian at 6n - 183 degrees, which gives 3 for zone 31 here
      // and 9 for zone 32 below.
      utm31 = new tTransverseMercatorZoneRecord(common, 0.0, 3 * kDegree, 0.0, 500000.0, 0.9996);
      Add(utm31);
      common.name = tWString(u"ED50 / UTM 32N");
      common.exportName = tString("UTM32");
      common.geoid = nullptr;
      common.constantSeparation = 45.5;
      utm32 = new tTransverseMercatorZoneRecord(common, 0.0, 9 * kDegree, 0.0, 500000.0, 0.9996);
      // Units of its own for the second system, so that the units test can see the lists move to 1
      // and 7 when this system is picked.
      utm32->grid.SetHorizontalUnits(1);
      utm32->grid.SetVerticalUnits(7);
      Add(utm32);
      common.name = tWString(u"Local TM");
      common.exportName = tString("LOCALTM");
      common.datum = nullptr;
      common.constantSeparation = 1e308;
      noDatum = new tTransverseMercatorZoneRecord(common, 0.0, 0.0, 0.0, 0.0, 1.0);
      Add(noDatum);
      // The main site of the tests. It follows its system's geoid and has both a horizontal origin
      // and a vertical slope, so neither the horizontal nor the vertical adjustment page starts on
      // "No adjustment".
      quarry = new tZoneBasedSiteRecord;
      quarry->name = u"Quarry";
      quarry->exportName = "QUARRY";
      quarry->zone.record = utm31;
      quarry->useZoneGeoid = 1;
      quarry->adjustment.SetHorizontalOriginNorth(1000.0);
      quarry->adjustment.SetHorizontalOriginEast(2000.0);
      quarry->adjustment.SetSlopeNorth(0.01);
      Add(quarry);
    }
    // The direct calibration has no coordinate system to take defaults from. Its capital B matters
    // to the names test, where "bridge" is accepted for another site and "Bridge" is refused.
    bridge = new tDirectSiteCalibrationRecord;
    bridge->name = u"Bridge";
    bridge->exportName = "BRIDGE";
    bridge->transformation.SetTranslationZ(12.0);
    Add(bridge);
    document.openMode = 1;
    // Comes last because the wrappers are made from the records: the tests reach sites through
    // siteWrappers, and a record added after this call would have no wrapper yet.
    document.BuildRecordWrappers();
  }
  // Takes a record made with new. The fixture keeps at most a plain pointer to it and does not
  // delete it.
  void Add(tKartlibDatabaseRecord* record) { document.database->AddRecord(record); }
  // Looks for an exact match of the displayed name. A missing site throws, which the test
  // framework reports as a failure of that test, so callers can use the reference without a check.
  CKARTDBSiteRecord& SiteNamed(const char16_t* name) {
    for (int i = 0; i < document.siteWrappers.GetCount(); ++i)
      if (document.siteWrappers[i]->GetDisplayName() == tWString(name))
        return static_cast<CKARTDBSiteRecord&>(*document.siteWrappers[i]);
    throw std::runtime_error("no such site");
  }
  // A lat/long site of the test's own (not in the database), on ED50's Molodensky method.
  CKARTDBSiteRecord& Harbour() {
    // Each call replaces the record and its wrapper, so a reference from an earlier call must not
    // be used afterwards. The names test calls this once per case to begin with an unedited
    // Harbour.
    harbourRecord = std::make_unique<tLatLongSiteRecord>();
    harbourRecord->name = u"Harbour";
    harbourRecord->exportName = "HARBOUR";
    harbourRecord->datum.record = ed50;
    harbourWrapper = std::make_unique<CKARTDBSiteRecord>(harbourRecord.get());
    return *harbourWrapper;
  }
  // Blocks until the sheet closes, so the driver must have its steps before this is called. The
  // result is the button that closed the sheet: IDOK or IDCANCEL, and ID_WIZFINISH when a wizard
  // is finished.
  INT_PTR Run(CKARTDBSiteRecord& site, bool wizard = false, bool readOnly = false) {
    CEditSiteSheet sheet(&document, site, readOnly);
    if (wizard) sheet.SetWizardMode();
    return sheet.DoModal();
  }

  CKARTDBDoc2 document;
  // Plain pointers to records handed to the database. The tests use them to prepare a site before
  // its sheet is made and to see afterwards what the sheet wrote.
  tMolodenskyRecord* ed50 = nullptr;
  tSevenParameterRecord* ed50Seven = nullptr;
  tMolodenskyRecord* osgb = nullptr;
  tGeoidGridRecord* egm96 = nullptr;
  tGeoidGridRecord* local = nullptr;
  tSiteCalibrationGeoidRecord* calibrated = nullptr;
  tTransverseMercatorZoneRecord* utm31 = nullptr;
  tTransverseMercatorZoneRecord* utm32 = nullptr;
  tTransverseMercatorZoneRecord* noDatum = nullptr;
  tZoneBasedSiteRecord* quarry = nullptr;
  tDirectSiteCalibrationRecord* bridge = nullptr;
  std::unique_ptr<tLatLongSiteRecord> harbourRecord;
  // Declared after harbourRecord on purpose: members are destroyed in reverse order, so the
  // wrapper goes before the record it points to.
  std::unique_ptr<CKARTDBSiteRecord> harbourWrapper;

 private:
  int decimalsBefore_;
};

// The order of layouts checked here is what the page numbers in the other tests rest on. For
// Quarry, page 1 is the datum, 2 the geoid, 4 and 5 the horizontal and vertical adjustments and 6
// the location. For Bridge, which has no datum page, the geoid is page 1.
TEST_F(EditSiteTest, EachKindHasItsPagesAndCaption) {
  auto newSite = [](tKartlibDatabaseRecord* record) { return std::make_unique<CKARTDBSiteRecord>(record); };
  // Default records without a name and outside the database stand for new sites.
  tZoneBasedSiteRecord freshZoneBased;
  tLatLongSiteRecord freshLatLong;
  tDirectSiteCalibrationRecord freshDirect;
  struct Case {
    const char* name;
    CKARTDBSiteRecord* site;
    unsigned caption;
    std::vector<UINT> layouts;
  };
  auto zoneBased = newSite(&freshZoneBased);
  auto latLong = newSite(&freshLatLong);
  auto direct = newSite(&freshDirect);
  // Only the coordinate-system based kind differs between an existing and a new site: the new one
  // lacks layout 1091, which leaves six pages instead of seven.
  const Case cases[] = {
      {"existing coordinate-system based", &SiteNamed(u"Quarry"), 219, {1089, 2151, 1065, 1091, 1092, 1093, 2187}},
      {"new coordinate-system based", zoneBased.get(), 219, {1089, 2151, 1065, 1092, 1093, 2187}},
      {"existing lat/long", &Harbour(), 220, {2168, 2151, 1065, 1091}},
      {"new lat/long", latLong.get(), 220, {2168, 2151, 1065, 1091}},
      {"existing direct calibration", &SiteNamed(u"Bridge"), 218, {2168, 1065, 2169, 1091}},
      {"new direct calibration", direct.get(), 218, {2168, 1065, 2169, 1091}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sheet is constructed but not run, so its pages and title must be settled by the
    // constructor.
    CEditSiteSheet sheet(&document, *c.site, false);
    std::vector<UINT> layouts;
    for (int i = 0; i < sheet.GetPageCount(); ++i) layouts.push_back(sheet.GetPage(i)->GetTemplateId());
    EXPECT_EQ(layouts, c.layouts);
    EXPECT_EQ(sheet.GetTitle(), Text(c.caption));
  }
  // A direct calibration shares layouts 2168 and 1091 with a lat/long site, so the layouts alone
  // do not show that these pages were fitted to its kind. The tab text and help contexts do.
  CEditSiteSheet directSheet(&document, SiteNamed(u"Bridge"), false);
  EXPECT_EQ(directSheet.GetPage(3)->GetTabText(), Text(221));
  EXPECT_EQ(directSheet.site->helpContext, 2256u);
  EXPECT_EQ(directSheet.llhAdjustment->helpContext, 2255u);
}

TEST_F(EditSiteTest, UnitsFollowTheCoordinateSystemAndAChangeIsConfirmed) {
  // Answers are queued before the sheet runs and are used in the order in which the boxes appear.
  services.Answer(IDYES);  // 227
  bool defaults = false;
  int horizontal = -1, vertical = -1;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          // Control states are copied into locals inside the step, because the controls no longer
          // exist once DoModal has returned.
          defaults = d.Check(CEditZoneBasedSite::kUseDefaults) == BST_CHECKED;
          PickText(d, CEditZoneBasedSite::kSystems, u"ED50 / UTM 32N");
          // Read straight after the pick and before OK, which shows that the lists follow the
          // choice at once and not when the page is written.
          horizontal = d.Selection(CEditSite::kHorizontalUnits);
          vertical = d.Selection(CEditSite::kVerticalUnits);
          d.Tap(IDOK);
        });
  EXPECT_EQ(Run(SiteNamed(u"Quarry")), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_TRUE(defaults) << "the site's units are its system's";
  EXPECT_EQ(horizontal, 1);
  EXPECT_EQ(vertical, 7);
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(227)));
  // Zone and units are checked in the record as well, since the lists could show the right rows
  // without the sheet having stored them.
  EXPECT_EQ(quarry->GetZone(), utm32);
  EXPECT_EQ(quarry->grid.GetHorizontalUnits(), 1);
  EXPECT_EQ(quarry->grid.GetVerticalUnits(), 7);
}

// No answer is queued here, and the box then counts as answered with No. OK is thereby refused and
// the sheet stays open, which is why a second step can look at the page and has to cancel it.
TEST_F(EditSiteTest, NoToTheSystemWarningPutsTheRecordsSystemBack) {
  CString shown;
  int focus = 0;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          PickText(d, CEditZoneBasedSite::kSystems, u"Local TM");
          d.Tap(IDOK);  // 227, answered No
        })
      .Then([&](DialogDriver& d) {
        shown = RowText(d, CEditZoneBasedSite::kSystems);
        focus = d.FocusId();
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(Run(SiteNamed(u"Quarry")), IDCANCEL);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(227)));
  EXPECT_EQ(shown, u"ED50 / UTM 31N");
  EXPECT_EQ(focus, CEditZoneBasedSite::kGroups);
  EXPECT_EQ(quarry->GetZone(), utm31);
}

// Harbour has no coordinate system, so the datum is compared with the record's own and not with a
// system's.
TEST_F(EditSiteTest, AnotherMethodOfTheSameDatumIsNotAskedAnotherDatumIs) {
  // Harbour is on ED50's Molodensky method: the seven-parameter method of ED50 passes quietly,
  // OSGB36 asks 139 and No puts ED50 back.
  CKARTDBSiteRecord& harbour = Harbour();
  CString restored;
  DialogDriver driver;
  // Switching pages is a step of its own, so the next step finds the datum page as the active one.
  driver.Then([](DialogDriver& d) { ::SendMessage(d.Dialog(), PSM_SETCURSEL, 1, 0); })
      .Then([&](DialogDriver& d) {
        // The datum page of a lat/long site has no defaults.
        EXPECT_FALSE(d.Visible(CEditSiteDatum::kUseDefaults));
        PickText(d, CEditSiteDatum::kDatums, u"OSGB36");
        d.Tap(IDOK);  // 139, answered No
      })
      .Then([&](DialogDriver& d) {
        // Read before the next pick changes the page. ED50 must be back in the list here, because
        // the methods offered below belong to the chosen datum.
        restored = RowText(d, CEditSiteDatum::kDatums);
        PickText(d, CEditSiteDatum::kMethods, u"Seven");
        d.Tap(IDOK);
      });
  EXPECT_EQ(Run(harbour), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // Two changes were accepted by the page but just one box was shown, so the change of method
  // within ED50 asked nothing.
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(139)));
  EXPECT_EQ(restored, u"ED50");
  EXPECT_EQ(harbourRecord->GetDatum(), ed50Seven);
}

TEST_F(EditSiteTest, ASystemWithoutDatumLeavesNoDefaultsOnTheDatumPage) {
  // The record is changed before Run, because the sheet takes its starting choices from it. With
  // no datum in the system there is nothing for the defaults box to follow, so the site's own
  // OSGB36 must show.
  quarry->zone.record = noDatum;
  quarry->datum.record = osgb;
  bool enabled = true, checked = true;
  CString datum;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { ::SendMessage(d.Dialog(), PSM_SETCURSEL, 1, 0); })
      .Then([&](DialogDriver& d) {
        enabled = d.Enabled(CEditSiteDatum::kUseDefaults);
        checked = d.Check(CEditSiteDatum::kUseDefaults) == BST_CHECKED;
        datum = RowText(d, CEditSiteDatum::kDatums);
        d.Tap(IDCANCEL);
      });
  Run(SiteNamed(u"Quarry"));
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(checked);
  EXPECT_EQ(datum, u"OSGB36");
}

// Quarry's record has no datum of its own until OK. If the page were filled from the record again
// on its second showing, it would come up with the defaults checked and the choice would be lost.
TEST_F(EditSiteTest, TheDatumChoiceStaysWhenThePageShowsAgain) {
  // 139, when the page is left and again on OK: OSGB36 instead of the system's ED50.
  services.Answer(IDYES);
  services.Answer(IDYES);
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { ::SendMessage(d.Dialog(), PSM_SETCURSEL, 1, 0); })
      .Then([](DialogDriver& d) {
        // The lists follow the system while the defaults are checked, so the box has to be cleared
        // before a datum can be picked.
        Click(d, CEditSiteDatum::kUseDefaults);
        PickText(d, CEditSiteDatum::kDatums, u"OSGB36");
        ::SendMessage(d.Dialog(), PSM_SETCURSEL, 0, 0);
      })
      .Then([](DialogDriver& d) { ::SendMessage(d.Dialog(), PSM_SETCURSEL, 1, 0); })
      .Then([](DialogDriver& d) {
        EXPECT_NE(d.Check(CEditSiteDatum::kUseDefaults), BST_CHECKED);
        EXPECT_TRUE(d.Enabled(CEditSiteDatum::kDatums));
        d.Tap(IDOK);
      });
  EXPECT_EQ(Run(SiteNamed(u"Quarry")), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(quarry->datum.record, osgb);
}

// For this kind of site the check box stands for computing the separation from the site's
// parameters, as there is no system whose geoid could be followed. That is why its text is checked
// too.
TEST_F(EditSiteTest, ADirectSiteWithoutGeoidComputesItFromItsParameters) {
  CString check, method;
  bool checkedFirst = false, checkedAgain = false, methodsEnabled = true;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { ::SendMessage(d.Dialog(), PSM_SETCURSEL, 1, 0); })
      .Then([&](DialogDriver& d) {
        check = d.Text(CEditSiteGeoid::kUseDefaults);
        checkedFirst = d.Check(CEditSiteGeoid::kUseDefaults) == BST_CHECKED;
        method = RowText(d, CEditSiteGeoid::kMethods);
        // Clearing the box opens the list of methods. The two picks that follow leave "no geoid"
        // and come back to it, and the page itself must then check the box again and close the
        // list.
        Click(d, CEditSiteGeoid::kUseDefaults);
        Pick(d, CEditSiteGeoid::kMethods, CEditSiteGeoid::kSiteCalibrated);
        Pick(d, CEditSiteGeoid::kMethods, CEditSiteGeoid::kNoGeoid);
        checkedAgain = d.Check(CEditSiteGeoid::kUseDefaults) == BST_CHECKED;
        methodsEnabled = d.Enabled(CEditSiteGeoid::kMethods);
        d.Tap(IDOK);
      });
  // The driver's steps do not run until Run is called, so this preparation still comes first
  // although it stands below them. It leaves the site without a geoid after it has had one.
  bridge->SetGeoid(local);
  bridge->SetGeoid(nullptr);
  EXPECT_EQ(Run(SiteNamed(u"Bridge")), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(check, Text(222));
  EXPECT_TRUE(checkedFirst);
  EXPECT_EQ(method, Text(263));
  EXPECT_TRUE(checkedAgain);
  EXPECT_FALSE(methodsEnabled);
  // The site ends with neither a geoid nor a typed separation. 1e308 is what the separation field
  // holds in that state.
  EXPECT_EQ(bridge->GetGeoid(), nullptr);
  EXPECT_EQ(bridge->GetConstantSeparation(), 1e308);
}

TEST_F(EditSiteTest, AGeoidChangeIsConfirmedAndNoPutsTheSystemsGeoidBack) {
  // The same change is made twice: the first OK is refused by this No, the second goes through
  // with the Yes.
  services.Answer(IDNO);
  services.Answer(IDYES);
  CString afterNo;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { ::SendMessage(d.Dialog(), PSM_SETCURSEL, 2, 0); })
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Check(CEditSiteGeoid::kUseDefaults), BST_CHECKED);
        // Quarry has no geoid of its own, so the model and file shown come from its system, utm31.
        EXPECT_EQ(RowText(d, CEditSiteGeoid::kModels), u"EGM96 (Global)");
        EXPECT_EQ(d.Text(CEditSiteGeoid::kFile), u"EGM96.GGF");
        Click(d, CEditSiteGeoid::kUseDefaults);
        Pick(d, CEditSiteGeoid::kMethods, CEditSiteGeoid::kSeparationOnly);
        Type(d, CEditSiteGeoid::kSeparation, u"12.25");
        d.Tap(IDOK);  // 136: No
      })
      .Then([&](DialogDriver& d) {
        afterNo = RowText(d, CEditSiteGeoid::kMethods);
        EXPECT_EQ(d.Check(CEditSiteGeoid::kUseDefaults), BST_CHECKED);
        // The No has checked the defaults again and dropped the typed 12.25, so the whole choice
        // has to be repeated and not just confirmed.
        Click(d, CEditSiteGeoid::kUseDefaults);
        Pick(d, CEditSiteGeoid::kMethods, CEditSiteGeoid::kSeparationOnly);
        Type(d, CEditSiteGeoid::kSeparation, u"12.25");
        d.Tap(IDOK);  // 136: Yes
      });
  EXPECT_EQ(Run(SiteNamed(u"Quarry")), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(136), Text(136)));
  EXPECT_EQ(afterNo, Text(197));
  // A separation without a model is stored in three parts: the system's geoid is switched off, the
  // geoid reference is empty and the constant holds the typed value.
  EXPECT_EQ(quarry->useZoneGeoid, 0);
  EXPECT_EQ(quarry->GetGeoid(), nullptr);
  EXPECT_DOUBLE_EQ(quarry->GetConstantSeparation(), 12.25);
}

// Apart from the two names nothing is typed, so what the record holds at the end are the starting
// choices of the pages. Four pages need three taps on Next and one on Finish.
TEST_F(EditSiteTest, ANewLatLongSiteStartsOnTheGlobalGeoidAndTheFirstDatum) {
  tLatLongSiteRecord fresh;
  CKARTDBSiteRecord wrapper(&fresh);
  DialogDriver driver;
  driver.Then([](DialogDriver& d) {
          Type(d, CEditSite::kName, u"Pier");
          Type(d, CEditSite::kExportName, u"PIER");
          d.Tap(ID_WIZNEXT);
        })
      .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.Selection(CEditSiteGeoid::kMethods), CEditSiteGeoid::kGrid);
        EXPECT_EQ(RowText(d, CEditSiteGeoid::kModels), u"EGM96 (Global)");
        d.Tap(ID_WIZNEXT);
      })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.Check(CSiteValuesPage::kNoAdjustment), BST_CHECKED);
        d.Tap(ID_WIZFINISH);
      });
  EXPECT_EQ(Run(wrapper, true), ID_WIZFINISH);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_THAT(BoxTexts(), ElementsAre()) << "a wizard asks no warnings";
  EXPECT_EQ(fresh.name, tWString(u"Pier"));
  EXPECT_EQ(fresh.GetDatum(), ed50) << "the first datum's first method";
  EXPECT_EQ(fresh.GetGeoid(), egm96);
  // With "No adjustment" checked, the record gets no adjustment at all, rather than one with
  // identity values.
  EXPECT_EQ(fresh.GetLlhAdjustment(), nullptr);
}

// Harbour is edited against the names in the database, where Bridge is the site to clash with. The
// last column is the name the record must have after the sheet has closed.
TEST_F(EditSiteTest, NamesAreComparedExactly) {
  struct Case {
    const char16_t* name;
    const char* exportName;
    std::vector<CString> boxes;
    const char16_t* written;
  };
  const Case cases[] = {
      {u"bridge", "bridge", {}, u"bridge"},            // letter case alone differs: accepted
      {u"Renamed", "RENAMED", {}, u"Renamed"},         // a new name is written
      {u"Bridge", "OTHER", {Text(168)}, u"Harbour"},   // another site's name
      {u"", "HARBOUR", {Text(143)}, u"Harbour"},       // empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exportName);
    // Boxes are collected across sheets, so those of the previous case have to go before this one
    // is compared.
    services.Clear();
    CKARTDBSiteRecord& harbour = Harbour();
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
      Type(d, CEditSite::kName, c.name);
      Type(d, CEditSite::kExportName, marvek::Utf8ToUtf16(c.exportName).c_str());
      d.Tap(IDOK);
    });
    // A refused OK leaves the sheet open and DoModal would not return without this step. Accepted
    // cases must not have it, as their sheet is gone after the first step.
    if (!c.boxes.empty()) driver.Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
    Run(harbour);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(harbourRecord->name, tWString(c.written));
  }
}

TEST_F(EditSiteTest, NoAdjustmentKeepsTheValuesAndWritesTheIdentity) {
  // The horizontal adjustment holds only an origin: that counts as an adjustment.
  quarry->adjustment.SetScaleFactor(1.0);
  bool clearAtStart = false;
  CString restored, identityScale;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { ::SendMessage(d.Dialog(), PSM_SETCURSEL, 4, 0); })
      .Then([&](DialogDriver& d) {
        clearAtStart = d.Check(CSiteValuesPage::kNoAdjustment) == BST_UNCHECKED;
        // The sequence is: type 25, check the box (the fields show the identity), clear it (the 25
        // comes back), check it again and accept. The scale is read in the checked state and the
        // origin in the cleared one.
        Type(d, 2158, u"25");
        Click(d, CSiteValuesPage::kNoAdjustment);
        identityScale = d.Text(1012);
        Click(d, CSiteValuesPage::kNoAdjustment);
        restored = d.Text(2158);
        Click(d, CSiteValuesPage::kNoAdjustment);
        d.Tap(IDOK);
      });
  EXPECT_EQ(Run(SiteNamed(u"Quarry")), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_TRUE(clearAtStart);
  // Only the beginning is compared, because the field may show the number with decimals after it.
  EXPECT_EQ(restored.Left(2), u"25");
  EXPECT_EQ(identityScale.Left(1), u"1");
  EXPECT_EQ(quarry->adjustment.HasNoHorizontalAdjustment(), 1);
  EXPECT_EQ(quarry->adjustment.GetScaleFactor(), 1.0);
  // The record began with an origin of 1000, so the zero shows that the identity was written and
  // not merely displayed.
  EXPECT_EQ(quarry->adjustment.GetHorizontalOriginNorth(), 0.0);
  EXPECT_DOUBLE_EQ(quarry->adjustment.GetSlopeNorth(), 0.01) << "the vertical page was not shown";
}

TEST_F(EditSiteTest, RangesOfTheAdjustmentPages) {
  struct Case {
    const char* name;
    const char16_t* site;
    int page;
    int field;
    const char16_t* value;
    std::vector<CString> boxes;
  };
  // The limit of the slope is inclusive: 0.5 passes, and 0.5000000001, larger by 1e-10, does not.
  // The check must therefore see the value with its full digits and not a rounded one.
  const Case cases[] = {
      {"slope at its limit", u"Quarry", 5, 1062, u"0.5", {}},
      {"slope just above", u"Quarry", 5, 1062, u"0.5000000001", {Text(229)}},
      {"translation Z of a direct calibration", u"Bridge", 3, 1048, u"1000.5", {Text(229)}},
      {"origin far below", u"Bridge", 2, 1094, u"-6500001", {Text(230)}},
      {"an empty origin", u"Bridge", 2, 1094, u"", {Text(228)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.Clear();
    int focus = 0;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) { ::SendMessage(d.Dialog(), PSM_SETCURSEL, static_cast<WPARAM>(c.page), 0); })
        .Then([&](DialogDriver& d) {
          // Bridge may open a page on "No adjustment", and Quarry does not on its slope page. The
          // box is clicked just when it is checked, because a click on a cleared box would set it.
          if (d.Check(CSiteValuesPage::kNoAdjustment) == BST_CHECKED) Click(d, CSiteValuesPage::kNoAdjustment);
          Type(d, c.field, c.value);
          d.Tap(IDOK);
        });
    if (!c.boxes.empty())
      driver.Then([&](DialogDriver& d) {
        focus = d.FocusId();
        d.Tap(IDCANCEL);
      });
    Run(SiteNamed(c.site));
    EXPECT_THAT(driver.errors(), ElementsAre());
    // Stops the test when the number of boxes is wrong, so that BoxTexts()[0] below is not read
    // from an empty list.
    ASSERT_EQ(BoxTexts().size(), c.boxes.size());
    if (!c.boxes.empty()) {
      // Comparing the first 20 characters identifies the message without depending on what follows
      // in it.
      EXPECT_EQ(BoxTexts()[0].Left(20), c.boxes[0].Left(20));
      EXPECT_EQ(focus, c.field);
    }
  }
  // The first case stored 0.5 and the second was refused, so the accepted value must have survived
  // the cancelled sheet.
  EXPECT_DOUBLE_EQ(quarry->adjustment.GetSlopeNorth(), 0.5);
}

TEST_F(EditSiteTest, TheLocationPageWritesWhatItsBoxesSay) {
  quarry->hasSiteLocation = 1;
  quarry->siteLatitude = 45 * kDegree;
  quarry->siteLongitude = 3 * kDegree;
  quarry->siteHeight = 120.0;
  quarry->groundScaleFactor = 1.0002;
  quarry->falseNorthingOffset = 10.0;
  quarry->falseEastingOffset = 20.0;
  struct Case {
    const char* name;
    std::vector<int> clicks;
    double factor, northing, latitude;
    int32_t location;
  };
  // The two boxes work independently. Clearing the location zeroes the latitude and leaves the
  // factor, while clearing the ground system sets the factor to 1 and the offset to 0 and leaves
  // the location.
  const Case cases[] = {
      {"unchanged", {}, 1.0002, 10.0, 45 * kDegree, 1},
      {"define cleared", {CEditSiteGroundScaleFactor::kDefine}, 1.0002, 10.0, 0.0, 0},
      {"ground cleared", {CEditSiteGroundScaleFactor::kGround}, 1.0, 0.0, 45 * kDegree, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogDriver driver;
    driver.Then([](DialogDriver& d) { ::SendMessage(d.Dialog(), PSM_SETCURSEL, 6, 0); })
        .Then([&](DialogDriver& d) {
          for (int id : c.clicks) Click(d, id);
          d.Tap(IDOK);
        });
    EXPECT_EQ(Run(SiteNamed(u"Quarry")), IDOK);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_DOUBLE_EQ(quarry->groundScaleFactor, c.factor);
    EXPECT_DOUBLE_EQ(quarry->falseNorthingOffset, c.northing);
    // The latitude passes through the page's fields, hence a tolerance. 1e-9 radian is about 6 mm
    // on the ground.
    EXPECT_NEAR(quarry->siteLatitude, c.latitude, 1e-9);
    EXPECT_EQ(quarry->hasSiteLocation, c.location);
    // Each accepted sheet writes into the same record, so the values that a case may have changed
    // are put back for the next one.
    quarry->hasSiteLocation = 1;
    quarry->siteLatitude = 45 * kDegree;
    quarry->groundScaleFactor = 1.0002;
    quarry->falseNorthingOffset = 10.0;
  }
  EXPECT_DOUBLE_EQ(quarry->minimumCsibVersion, 1.4);
}

TEST_F(EditSiteTest, ClearingTheLocationGivesBackTheTypedFactor) {
  // Computing needs the transformer component; without it the factor cannot be computed (345)
  // and stays as typed.
  quarry->hasSiteLocation = 1;
  quarry->siteLatitude = 45 * kDegree;
  quarry->groundScaleFactor = 1.0002;
  CString computingFactor;
  bool fieldEnabled = true, computeCleared = false;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { ::SendMessage(d.Dialog(), PSM_SETCURSEL, 6, 0); })
      .Then([&](DialogDriver& d) {
        // While the factor is computed its field is closed to typing, so the typed 1.0002 has to
        // be remembered by the page and not just by the field.
        Click(d, CEditSiteGroundScaleFactor::kComputeFromLocation);
        fieldEnabled = d.Enabled(CEditSiteGroundScaleFactor::kScaleFactor);
        // Computing needs a location, so clearing the location must also clear the compute box and
        // return the factor to the typed one.
        Click(d, CEditSiteGroundScaleFactor::kDefine);
        computeCleared = d.Check(CEditSiteGroundScaleFactor::kComputeFromLocation) == BST_UNCHECKED;
        computingFactor = d.Text(CEditSiteGroundScaleFactor::kScaleFactor);
        d.Tap(IDOK);
      });
  EXPECT_EQ(Run(SiteNamed(u"Quarry")), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_FALSE(fieldEnabled);
  EXPECT_TRUE(computeCleared);
  EXPECT_EQ(computingFactor.Left(6), u"1.0002");
  EXPECT_DOUBLE_EQ(quarry->groundScaleFactor, 1.0002);
  EXPECT_EQ(quarry->computeScaleFromLocation, 0);
  EXPECT_EQ(quarry->siteLatitude, 0.0);
}

// The sheet is not run here, so Choice() has to answer from the site's record while the pages have
// no controls to read.
TEST_F(EditSiteTest, BeforeItsDatumAndGeoidPagesShowTheFactorUsesTheSitesOwn) {
  struct Case {
    const char* name;
    tKartlibDatabaseRecord* datum;
    int useZoneGeoid;
    tKartlibDatabaseRecord* geoid;
    double separation;
    SiteReferenceChoice datumChoice, geoidChoice;
  };
  // A choice pairs "follow the system" with a record. {true, nullptr} follows the system, {false,
  // osgb} names an own record, and {false, nullptr} for the geoid means that there is none, even
  // though the system has EGM96.
  const Case cases[] = {
      {"the system's datum and geoid", nullptr, 1, nullptr, 1e308, {true, nullptr}, {true, nullptr}},
      {"an own datum and geoid", osgb, 0, local, 1e308, {false, osgb}, {false, local}},
      {"a constant separation: no geoid", nullptr, 0, nullptr, 12.5, {true, nullptr}, {false, nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The four fields are set in every case, so nothing carries over from the case before.
    quarry->datum.record = c.datum;
    quarry->useZoneGeoid = c.useZoneGeoid;
    quarry->geoid.record = c.geoid;
    quarry->constantSeparation = c.separation;
    CEditSiteSheet sheet(&document, SiteNamed(u"Quarry"), false);
    const SiteReferenceChoice datum = sheet.datum->Choice(), geoid = sheet.geoid->Choice();
    EXPECT_EQ(datum.useDefaults, c.datumChoice.useDefaults);
    EXPECT_EQ(datum.record, c.datumChoice.record);
    EXPECT_EQ(geoid.useDefaults, c.geoidChoice.useDefaults);
    EXPECT_EQ(geoid.record, c.geoidChoice.record);
  }
}

TEST_F(EditSiteTest, SitesReadBackThroughTheComponentAreWrittenAsTheyWere) {
  // Sites that went through the database component and back: accepting their sheets unchanged
  // leaves them equal to what was read.
  RegisterComponent();
  // Values are spread over the adjustments, the location and the datum, so that a page which
  // rounds or drops something changes the record and is noticed below.
  quarry->adjustment.SetRotation(-0.00001);
  quarry->adjustment.SetTranslationEast(12.5);
  quarry->adjustment.SetConstantAdjustment(-0.75);
  quarry->hasSiteLocation = 1;
  quarry->siteLatitude = 45 * kDegree;
  quarry->groundScaleFactor = 1.0002;
  quarry->falseEastingOffset = 100.0;
  // Another method of the system's own datum, so accepting the sheet must not bring up the datum
  // warning.
  quarry->datum.record = ed50Seven;
  bridge->transformation.SetOrigin(tPoint3D(4200000.0, 300000.0, 4780000.0));
  bridge->transformation.SetRotationZ(0.000002);
  bridge->grid.SetWestPositive(1);
  const std::filesystem::path file = marvek::testing::MakeTempSubdir("site-round-trip") / "sites.csd";
  const CString path(marvek::Utf8ToUtf16(file.string()).c_str());
  ASSERT_TRUE(document.OnSaveDocument(path));
  // A second document makes sure that the sheets edit what came from the file and not the records
  // the test built.
  CKARTDBDoc2 reread;
  ASSERT_TRUE(reread.OnOpenDocument(path));
  reread.openMode = 1;
  ASSERT_EQ(reread.siteWrappers.GetCount(), 2);
  for (int i = 0; i < reread.siteWrappers.GetCount(); ++i) {
    auto& site = static_cast<CKARTDBSiteRecord&>(*reread.siteWrappers[i]);
    SCOPED_TRACE(marvek::Utf16ToUtf8(site.GetDisplayName().GetString()));
    // The copy is taken before the sheet exists, since the sheet writes into this same record.
    std::unique_ptr<tKartlibDatabaseRecord> before(site.record->Clone());
    // Made here rather than through Run, because the steps need the sheet itself to count its
    // pages and switch between them.
    CEditSiteSheet sheet(&reread, site, false);
    DialogDriver driver;
    // Every page shown once, so that every page writes.
    for (int page = 1; page < sheet.GetPageCount(); ++page)
      driver.Then([&sheet, page](DialogDriver&) { sheet.SetActivePage(page); });
    driver.Then([](DialogDriver& d) { d.Tap(IDOK); });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_THAT(BoxTexts(), ElementsAre());
    EXPECT_TRUE(site.record->IsEquivalent(*before, false, true));
    EXPECT_EQ(site.GetDisplayName(), before->name);
  }
  if (auto* zoneBased = dynamic_cast<tZoneBasedSiteRecord*>(reread.siteWrappers[0]->record)) {
    EXPECT_DOUBLE_EQ(zoneBased->adjustment.GetRotation(), -0.00001) << "a small negative rotation stays negative";
    EXPECT_DOUBLE_EQ(zoneBased->groundScaleFactor, 1.0002);
  }
}

TEST_F(EditSiteTest, TheLocationPageComputesTheFactorOrKeepsTheTypedOne) {
  RegisterComponent();
  RegisterServer(u"Corvane.Core.Geodetic.CoordinateTransformer", MARVEK_TRANSFORMER_LIBRARY);
  quarry->hasSiteLocation = 1;
  quarry->siteLatitude = 45 * kDegree;
  quarry->siteLongitude = 4 * kDegree;
  quarry->siteHeight = 250.0;
  quarry->groundScaleFactor = 1.0002;
  // The site's own geoid: none, so the factor can be computed; following the system's geoid,
  // whose file is not there, it cannot.
  double expected = 0;
  // The expected factor comes from the function directly, with the location set above and no
  // geoid. A change to the location has to be made in both places, or the first case fails.
  ASSERT_EQ(ComputeGroundScaleFactor(*utm31, SiteReferenceChoice{}, SiteReferenceChoice{false, nullptr}, 45 * kDegree,
                                     4 * kDegree, 250.0, expected),
            S_OK);
  struct Case {
    const char* name;
    int32_t useZoneGeoid;
    double factor;
    std::vector<CString> boxes;
  };
  const Case cases[] = {
      {"computed", 0, expected, {}},
      {"the system's geoid file missing", 1, 1.0002, {Text(345)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.Clear();
    // The first case is accepted and leaves its computed factor and its compute flag in Quarry, so
    // both are reset before the second.
    quarry->useZoneGeoid = c.useZoneGeoid;
    quarry->computeScaleFromLocation = 0;
    quarry->groundScaleFactor = 1.0002;
    bool computeEnabled = false;
    DialogDriver driver;
    driver.Then([](DialogDriver& d) { ::SendMessage(d.Dialog(), PSM_SETCURSEL, 6, 0); })
        .Then([&](DialogDriver& d) {
          Click(d, CEditSiteGroundScaleFactor::kComputeFromLocation);
          computeEnabled = d.Enabled(CEditSiteGroundScaleFactor::kCompute);
          // Leaving computes again; a failure keeps the page, Cancel then.
          d.Tap(IDOK);
        });
    if (!c.boxes.empty()) driver.Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
    Run(SiteNamed(u"Quarry"));
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_TRUE(computeEnabled);
    // Fails when a box was expected and none came, which also keeps front() below off an empty
    // list.
    ASSERT_FALSE(BoxTexts().empty() && !c.boxes.empty());
    // The failure can be reported on the click and again on leaving the page, so the first box is
    // compared and the number of boxes is left open.
    if (!c.boxes.empty()) EXPECT_EQ(BoxTexts().front(), c.boxes.front());
    else EXPECT_THAT(BoxTexts(), ElementsAre());
    // For the failing case this is the typed 1.0002, since cancelling must leave the record as it
    // was.
    EXPECT_NEAR(quarry->groundScaleFactor, c.factor, 1e-12);
  }
  EXPECT_EQ(quarry->computeScaleFromLocation, 0) << "the failing case was cancelled";
  ReleaseClassFactoryCache();
}

TEST_F(EditSiteTest, ANewSiteFinishedInTheWizardJoinsTheDatabase) {
  // NewSite opens its sheet through the record editor installed for the whole program, so one that
  // works on this document is put in place first.
  CEditorRecordEditor editor(&document);
  RecordEditor* before = SetRecordEditor(&editor);
  const int sites = document.siteWrappers.GetCount();
  DialogDriver driver;
  driver.Then([](DialogDriver& d) {
    Type(d, CEditSite::kName, u"Pit");
    Type(d, CEditSite::kExportName, u"PIT");
    d.Tap(ID_WIZNEXT);
  });
  // Four taps on Next for pages 1 to 4. With the first page and Finish on the last, that makes the
  // six pages of a new coordinate-system based site.
  for (int page = 1; page < 5; ++page) driver.Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); });
  driver.Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
  CKARTDBRecord* made = document.NewSite();
  // Restored before the checks: a failing ASSERT returns at once and would otherwise leave the
  // program pointing at the local editor.
  SetRecordEditor(before);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_THAT(BoxTexts(), ElementsAre());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(document.siteWrappers.GetCount(), sites + 1);
  // The wrapper returned must be the very one the document keeps for the record, not a second
  // wrapper for it.
  EXPECT_EQ(document.WrapperOf(made->record), made);
  const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(made->record);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->name, tWString(u"Pit"));
  EXPECT_EQ(site->GetZone(), utm31) << "the first system of the first group";
  EXPECT_EQ(site->useZoneGeoid, 1);
  EXPECT_EQ(site->datum.record, nullptr) << "the system's datum";
  EXPECT_EQ(site->hasSiteLocation, 0);
  EXPECT_TRUE(document.IsModified());
}

TEST_F(EditSiteTest, WithoutSystemsOrDatumsTheSheetIsCancelled) {
  struct Case {
    const char* name;
    bool zones, datums;
    unsigned text;
  };
  for (const Case& c : {Case{"no coordinate systems", false, true, 202}, Case{"no datums", true, false, 313}}) {
    SCOPED_TRACE(c.name);
    services.Clear();
    Build(c.zones, c.datums);
    tZoneBasedSiteRecord freshZoneBased;
    tLatLongSiteRecord freshLatLong;
    // The site's kind is chosen so that it needs what is missing: a coordinate-system based site
    // when there are no systems, a lat/long site when there are no datums.
    CKARTDBSiteRecord wrapper(c.zones ? static_cast<tKartlibDatabaseRecord*>(&freshLatLong) : &freshZoneBased);
    DialogDriver driver;
    driver.Then([](DialogDriver& d) {
      Type(d, CEditSite::kName, u"Pier");
      Type(d, CEditSite::kExportName, u"PIER");
      d.Tap(ID_WIZNEXT);
    });
    // No step taps Cancel, so the sheet must close itself after its message.
    EXPECT_EQ(Run(wrapper, true), IDCANCEL);
    EXPECT_THAT(BoxTexts(), ElementsAre(Text(c.text)));
  }
}

}  // namespace
}  // namespace kartdb_editor_test
