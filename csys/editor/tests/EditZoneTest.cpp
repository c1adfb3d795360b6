// The coordinate-system sheet: the datum chosen by group and method, the geoid page's methods,
// the projection page's values by kind and their ranges, and a database without datums.

#include <gmock/gmock.h>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/EditorRecordEditor.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditZone.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;

// Runs the coordinate-system sheet modally over an in-memory database and checks the fields it
// writes, the message boxes it raises and where the focus lands. A test first calls Build, adds
// further records if it needs them, and queues its steps on a DialogDriver before DoModal, since
// the steps run while DoModal holds the thread. What the steps see goes into locals that are
// checked once the sheet has closed. The document's wrappers are made from the database, so they
// are rebuilt after records are added, and a wrapper is looked up just before its sheet is
// constructed.
class EditZoneTest : public EditorTest {
 protected:
  // Records are made before those that point to them: ellipsoid, datum, geoid, group, then the
  // system. Without a datum the system's datum stays null and the database holds no transformation
  // at all. A second call replaces the database, so pointers from an earlier build must not be
  // used after it.
  void Build(bool withDatum) {
    document.database = std::make_unique<tKartlibDatabase>();
    // Semi-major axis in metres and inverse flattening of the International ellipsoid.
    auto* ellipsoid = new tEllipsoidRecord(tWString(u"International"), tString("INTL"), false, -1, 6378388.0, 297.0);
    document.database->AddRecord(ellipsoid);
    tMolodenskyRecord* datum = nullptr;
    if (withDatum) {
      datum = new tMolodenskyRecord(tWString(u"ED50"), tString("ED50"), false, -1);
      datum->ellipsoid.record = ellipsoid;
      document.database->AddRecord(datum);
    }
    auto* grid = new tGeoidGridRecord(tWString(u"EGM96 (Global)"), tString("EGM96"), false, -1);
    document.database->AddRecord(grid);
    auto* group = new tZoneGroupRecord(tWString(u"UTM"), tString("UTM"), false, -1);
    document.database->AddRecord(group);
    ZoneCommonValues common;
    common.name = tWString(u"ED50 / UTM 31N");
    common.exportName = tString("ED50UTM31");
    common.zoneGroup = group;
    common.datum = datum;
    common.geoid = grid;
    // Angles are in radians: 0.0523... is 3 degrees, the central meridian of UTM zone 31 (31 * 6 -
    // 183 = 3). The other values are latitude 0, northing 0, easting 500000 and scale 0.9996.
    zone = new tTransverseMercatorZoneRecord(common, 0.0, 0.05235987755982988, 0.0, 500000.0, 0.9996);
    document.database->AddRecord(zone);
    document.openMode = 1;
    document.BuildRecordWrappers();
  }
  CKARTDBZoneRecord& Zone() {
    // Index 0 names Build's system because it is the only one in the only group. Tests that add
    // systems look theirs up with WrapperOf instead. The casts are unchecked.
    return static_cast<CKARTDBZoneRecord&>(*static_cast<CKARTDBZoneGroupRecord*>(document.zoneGroupWrappers[0])->zones[0]);
  }
  // Loads a box text by its id, so that the tests compare ids and not wording.
  static CString Text(unsigned id) {
    CString text;
    text.LoadString(id);
    return text;
  }

  // A system of the kind beside the transverse Mercator one, on the same datum and group.
  tProjectionZoneRecord* AddZone(const ZoneKind& kind, const std::string& name) {
    // The cast is unchecked, so the kind must be one whose record is a projection system.
    auto* made = static_cast<tProjectionZoneRecord*>(MakeZoneOfType(kind.typeCode));
    made->name = tWString(marvek::Utf8ToUtf16(name).c_str());
    // The export name is the name cut to 20 characters, so names in one group should differ within
    // their first 20.
    made->exportName = tString(name.substr(0, 20).c_str());
    made->zoneGroup.record = zone->zoneGroup.record;
    made->datum.record = zone->datum.record;
    document.database->AddRecord(made);
    // The wrappers are rebuilt here, so one fetched before this call should be fetched again.
    document.BuildRecordWrappers();
    return made;
  }
  CKARTDBZoneRecord& WrapperOf(tKartlibDatabaseRecord* record) {
    return static_cast<CKARTDBZoneRecord&>(*document.WrapperOf(record));
  }
  // A datum group "OSGB36" of two transformations, neither the default, on the zone's ellipsoid.
  void AddTwoMethodGroup() {
    // The equal names are what put the two transformations under one datum, with two rows in the
    // method list.
    auto* molodensky = new tMolodenskyRecord(tWString(u"OSGB36"), tString("OSGB36"), false, -1);
    auto* seven = new tSevenParameterRecord(tWString(u"OSGB36"), tString("OSGB36"), false, -1);
    // Both entries of the braced list need one type, so the seven-parameter record is cast to its
    // base.
    for (tMolodenskyRecord* method : {molodensky, static_cast<tMolodenskyRecord*>(seven)}) {
      method->ellipsoid.record = document.database->GetEllipsoids()[0];
      document.database->AddRecord(method);
    }
    document.BuildRecordWrappers();
  }

  CKARTDBDoc2 document;
  // Not owned here: Build hands the record to the database. Null until Build has run.
  tTransverseMercatorZoneRecord* zone = nullptr;
};

TEST_F(EditZoneTest, TheSystemsDatumGeoidAndProjectionAreShownAndWritten) {
  Build(true);
  // The last argument is true for a new system, which makes the sheet a wizard. Here an existing
  // one is edited, so the sheet ends with OK.
  CEditZoneSheet sheet(&document, Zone(), false, false);
  int datumRow = -1, methodRow = -1, geoidMethod = -1, focus = 0;
  CString scale;
  DialogDriver driver;
  // A step that changes the page does so last, and the controls of the new page are used in the
  // step after it.
  driver.Then([&](DialogDriver& d) {
          datumRow = static_cast<int>(::SendMessage(d.Control(CEditZone::kDatums), LB_GETCURSEL, 0, 0));
          methodRow = static_cast<int>(::SendMessage(d.Control(CEditZone::kMethods), LB_GETCURSEL, 0, 0));
          sheet.SetActivePage(1);
        })
      .Then([&](DialogDriver& d) {
        geoidMethod = static_cast<int>(::SendMessage(d.Control(CEditGeoidModel::kMethods), LB_GETCURSEL, 0, 0));
        sheet.SetActivePage(2);
      })
      .Then([&](DialogDriver& d) {
        // The fields follow the kind's table: latitude, longitude, northing, easting, scale.
        scale = d.Text(CEditProjection::kFirstValue + 4);
        ::SetWindowText(d.Control(CEditProjection::kFirstValue + 4), u"3");
        // A scale of 3 is refused: a box is shown, the sheet stays open, and the next step can
        // correct the value.
        d.Tap(IDOK);
      })
      .Then([&](DialogDriver& d) {
        // Read before anything else is touched, as it shows where the refusal has put the focus.
        focus = d.FocusId();
        ::SetWindowText(d.Control(CEditProjection::kFirstValue + 4), u"0.9999");
        ::SendMessage(d.Control(CEditProjection::kSouthPositive), BM_CLICK, 0, 0);
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // Row 0 is "None", so the only datum group, ED50, is row 1.
  EXPECT_EQ(datumRow, 1) << "after None";
  EXPECT_EQ(methodRow, 0);
  EXPECT_EQ(geoidMethod, CEditGeoidModel::kGrid);
  EXPECT_FALSE(scale.IsEmpty());
  EXPECT_EQ(focus, CEditProjection::kFirstValue + 4);
  // The one box belongs to the scale of 3. The accepted 0.9999 raises none.
  ASSERT_EQ(BoxTexts().size(), 1u);
  // The value has gone through text and back, hence a tolerance and not an exact comparison.
  EXPECT_NEAR(zone->Value(ZoneField::kScaleFactor), 0.9999, 1e-12);
  EXPECT_NE(zone->grid.IsSouthPositive(), 0);
  // Only the projection page was edited, so the datum and the geoid must survive the OK.
  EXPECT_NE(zone->datum.record, nullptr);
  EXPECT_NE(zone->geoid.record, nullptr);
}

TEST_F(EditZoneTest, NoneAsDatumAndAConstantSeparationAreWritten) {
  Build(true);
  CEditZoneSheet sheet(&document, Zone(), false, false);
  // Starts as the opposite of the expected result, so a step that never ran cannot pass for a
  // disabled list.
  bool methodsEnabled = true;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          ::SendMessage(d.Control(CEditZone::kDatums), LB_SETCURSEL, 0, 0);
          // LB_SETCURSEL sends no LBN_SELCHANGE, so the page is told by hand. Without this it
          // would not learn that "None" was chosen, and the method list would not be disabled.
          CWnd::FromHandle(::GetParent(d.Control(CEditZone::kDatums)))
              ->SendMessage(WM_COMMAND, MAKEWPARAM(CEditZone::kDatums, LBN_SELCHANGE), 0);
        })
      .Then([&](DialogDriver& d) {
        methodsEnabled = d.Enabled(CEditZone::kMethods);
        sheet.SetActivePage(1);
      })
      .Then([&](DialogDriver& d) {
        ::SendMessage(d.Control(CEditGeoidModel::kMethods), LB_SETCURSEL, CEditGeoidModel::kSeparationOnly, 0);
        // The same notification for the geoid method, so that the page switches to a constant
        // separation.
        CWnd::FromHandle(::GetParent(d.Control(CEditGeoidModel::kMethods)))
            ->SendMessage(WM_COMMAND, MAKEWPARAM(CEditGeoidModel::kMethods, LBN_SELCHANGE), 0);
      })
      .Then([](DialogDriver& d) { d.Tap(IDOK); })  // an empty separation: 228
      .Then([](DialogDriver& d) {
        ::SetWindowText(d.Control(CEditGeoidModel::kSeparation), u"45.5");
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_FALSE(methodsEnabled);
  // Exactly one box, for the OK with the empty field. The second OK, with 45.5 entered, passes in
  // silence.
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(kTextNullEntries)));
  EXPECT_EQ(zone->datum.record, nullptr);
  // A constant separation takes the place of the grid model that Build had set, so the reference
  // is cleared.
  EXPECT_EQ(zone->geoid.record, nullptr);
  EXPECT_NEAR(zone->constantSeparation, 45.5, 1e-9);
}

TEST_F(EditZoneTest, TheSettingsOfSomeKindsAreShownAndWritten) {
  Build(true);
  using F = ZoneField;
  // The latitude of a pole in radians.
  constexpr double kHalfPi = 1.5707963267948966;
  // One projection kind: what the record holds before the sheet opens, which buttons are then
  // checked, which are clicked, and what the record must hold after OK.
  struct Case {
    const char* name;
    const ZoneKind* kind;
    std::vector<std::pair<F, double>> values;
    std::vector<std::pair<F, int32_t>> integers;
    // Compared as a sequence, so the ids must stand in the order in which the step below scans
    // them, not in the order of the page.
    std::vector<int> checkedAtStart;
    // Clicked in this order. A check box such as kRectify is toggled by its click, so the result
    // depends on its state at the start.
    std::vector<int> clicks;
    std::vector<std::pair<F, int32_t>> writtenIntegers;
    // Zero can serve as the mark because no case here expects a latitude on the equator.
    double writtenLatitude;  // 0: not looked at
  };
  // The first case sets no integers, so its checked buttons show the defaults of a new record. The
  // second starts rectified, and one click must turn 1 into 0 while the untouched origin stays 1.
  // The polar case has no integer for its pole: the button follows the latitude, and choosing the
  // north pole turns -pi/2 into +pi/2. For Denmark the system type 3 shows as Bornholm, and
  // clicking Zeeland writes 2.
  const Case cases[] = {
      {"oblique Mercator (angle), as a new record starts",
       &zone_kinds::kObliqueMercatorAngle,
       {{F::kCentralLatitude, 0.5}, {F::kCentralLongitude, 0.2}, {F::kAzimuth, 0.3}, {F::kFalseNorthing, 0.0},
        {F::kFalseEasting, 500000.0}, {F::kScaleFactor, 0.9996}},
       {},
       {CEditProjection::kAzimuthAtEquator, CEditProjection::kOriginAtEquator},
       {CEditProjection::kAzimuthAtCentre, CEditProjection::kOriginAtCentre, CEditProjection::kRectify},
       {{F::kAzimuthAtCentre, 1}, {F::kOriginAtEquator, 0}, {F::kRectified, 1}},
       0},
      {"oblique Mercator (two points), rectified",
       &zone_kinds::kObliqueMercatorTwoPoints,
       {{F::kCentralLatitude, 0.5}, {F::kPointOneLatitude, 0.4}, {F::kPointOneLongitude, 0.1}, {F::kPointTwoLatitude, 0.6},
        {F::kPointTwoLongitude, 0.3}, {F::kFalseNorthing, 0.0}, {F::kFalseEasting, 0.0}, {F::kScaleFactor, 1.0}},
       {{F::kRectified, 1}},
       {CEditProjection::kOriginAtEquator, CEditProjection::kRectify},
       {CEditProjection::kRectify},
       {{F::kRectified, 0}, {F::kOriginAtEquator, 1}},
       0},
      {"polar stereographic on the south pole",
       &zone_kinds::kPolarStereographic,
       {{F::kCentralLatitude, -kHalfPi}, {F::kCentralLongitude, 0.0}, {F::kFalseNorthing, 2000000.0},
        {F::kFalseEasting, 2000000.0}, {F::kScaleFactor, 0.994}},
       {},
       {CEditProjection::kSouthPole},
       {CEditProjection::kNorthPole},
       {},
       kHalfPi},
      {"Denmark, Bornholm", &zone_kinds::kDenmark, {}, {{F::kSystemType, 3}}, {CEditProjection::kBornholm},
       {CEditProjection::kZeeland}, {{F::kSystemType, 2}}, 0},
  };
  // Gives each case its own name, "Zone 1" to "Zone 4". The systems pile up in one group, and
  // names must be unique there.
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tProjectionZoneRecord* other = AddZone(*c.kind, "Zone " + std::to_string(++number));
    // The values go in before the sheet is constructed, so that its pages start from them.
    for (auto [field, value] : c.values) other->SetValue(field, value);
    for (auto [field, value] : c.integers) other->SetInteger(field, value);
    CEditZoneSheet sheet(&document, WrapperOf(other), false, false);
    std::vector<int> checked;
    DialogDriver driver;
    driver.Then([&](DialogDriver&) { sheet.SetActivePage(2); })
        .Then([&](DialogDriver& d) {
          // The page has only the controls of its kind. Control gives null for the others, and
          // these are passed over before Check is asked.
          for (int id : {CEditProjection::kAzimuthAtCentre, CEditProjection::kAzimuthAtEquator,
                         CEditProjection::kOriginAtEquator, CEditProjection::kOriginAtCentre, CEditProjection::kRectify,
                         CEditProjection::kJutland, CEditProjection::kZeeland, CEditProjection::kBornholm,
                         CEditProjection::kNorthPole, CEditProjection::kSouthPole})
            if (d.Control(id) && d.Check(id) == BST_CHECKED) checked.push_back(id);
          // Clicked only after the scan, which has to see the state the sheet opened with.
          for (int id : c.clicks) ::SendMessage(d.Control(id), BM_CLICK, 0, 0);
          d.Tap(IDOK);
        });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(checked, c.checkedAtStart);
    for (auto [field, value] : c.writtenIntegers) EXPECT_EQ(other->Integer(field), value) << static_cast<int>(field);
    // The default message of a failed check is enough here, as SCOPED_TRACE already names the
    // case.
    if (c.writtenLatitude) { EXPECT_DOUBLE_EQ(other->Value(F::kCentralLatitude), c.writtenLatitude); }
  }
}

TEST_F(EditZoneTest, TheUnitedKingdomGridsShiftFilesComeFromTheResourceDirectory) {
  Build(true);
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("uk-grid-files");
  // The resource directory belongs to the application manager and outlives this test, so the old
  // one is kept and put back.
  const CString before = GetAppManager().GetResourceDirectory();
  GetAppManager().SetResourceDirectory(CString(marvek::Utf8ToUtf16(folder.string()).c_str()));
  // Only the names matter: the sheet accepts OSTN_N.PGF though it holds a single "x". LONGNAMES
  // has nine characters before the dot, one more than an 8.3 name allows.
  for (const char* name : {"OSTN_N.PGF", "OSTN_E.PGF", "LONGNAMES.PGF"}) marvek::testing::WriteFile(folder / name, "x");
  tProjectionZoneRecord* uk = AddZone(zone_kinds::kUKNationalGrid, "National Grid");
  // This file is not in the folder, which raises the first box (258, with the full path) when the
  // page appears, before any OK.
  uk->SetText(ZoneField::kNorthShiftGridFile, tWString(u"GONE.PGF"));
  uk->SetText(ZoneField::kEastShiftGridFile, tWString(u"OSTN_E.PGF"));
  CEditZoneSheet sheet(&document, WrapperOf(uk), false, false);
  std::vector<int> focus;
  CString east;
  DialogDriver driver;
  driver.Then([&](DialogDriver&) { sheet.SetActivePage(2); })
      .Then([&](DialogDriver& d) {
        // The east file does exist, so its row must already be selected.
        east = kartdb_editor::ListRowText(d.Control(CEditProjection::kEastShiftFile), d.Selection(CEditProjection::kEastShiftFile));
        d.Tap(IDOK);  // the north file is not there: 170
      })
      .Then([&](DialogDriver& d) {
        // After each refusal the focus must be in the north list, where the next step corrects the
        // choice.
        focus.push_back(d.FocusId());
        ::SendMessage(d.Control(CEditProjection::kNorthShiftFile), LB_SETCURSEL,
                      kartdb_editor::ListRowBeginningWith(d.Control(CEditProjection::kNorthShiftFile), CString(u"LONGNAMES")), 0);
        d.Tap(IDOK);  // not an 8.3 name: 336
      })
      .Then([&](DialogDriver& d) {
        focus.push_back(d.FocusId());
        ::SendMessage(d.Control(CEditProjection::kNorthShiftFile), LB_SETCURSEL,
                      kartdb_editor::ListRowBeginningWith(d.Control(CEditProjection::kNorthShiftFile), CString(u"OSTN_N")), 0);
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // Put back as soon as the sheet has closed, ahead of the checks.
  GetAppManager().SetResourceDirectory(before);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // The sheet joins folder and name with a backslash, so the expected text has one even after a
  // path with forward slashes.
  const CString gone = CString(marvek::Utf8ToUtf16(folder.string()).c_str()) + u"\\GONE.PGF";
  // In order of appearance: the missing file on showing the page, the first OK without a north
  // file, the second OK with the long name. The third OK raises nothing.
  EXPECT_THAT(BoxTexts(), ElementsAre(kartdb_editor::TextWithArgument(258, gone), Text(170), Text(336)));
  EXPECT_EQ(east, u"OSTN_E.PGF");
  // Two refusals, both on the north file. The east file is never complained about.
  EXPECT_THAT(focus, ElementsAre(CEditProjection::kNorthShiftFile, CEditProjection::kNorthShiftFile));
  EXPECT_EQ(uk->Text(ZoneField::kNorthShiftGridFile), tWString(u"OSTN_N.PGF"));
  EXPECT_EQ(uk->Text(ZoneField::kEastShiftGridFile), tWString(u"OSTN_E.PGF"));
}

TEST_F(EditZoneTest, WithoutDatumTransformationsTheSheetIsCancelled) {
  Build(false);
  {
    // The block ends the first sheet and its driver before the second pair is made.
    CEditZoneSheet sheet(&document, Zone(), false, false);
    // Has no steps, because the sheet is expected to return by itself without waiting for input.
    DialogDriver driver;
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(BoxTexts(), ElementsAre(Text(313)));
  }
  // A new system's wizard too, and nothing is added.
  services.Clear();
  // This system is not in the database, so the test owns it. It is declared before the wrapper
  // that points to it and so outlives it.
  std::unique_ptr<tZoneRecord> fresh(MakeZoneOfType(zone_kinds::kTransverseMercator.typeCode));
  fresh->zoneGroup.record = zone->zoneGroup.record;
  CKARTDBZoneRecord wrapper(fresh.get(), document.zoneGroupWrappers[0]);
  // Taken before the wizard runs, to prove afterwards that the cancelled system was not added.
  const auto zonesBefore = document.database->GetZones().GetCount();
  CEditZoneSheet sheet(&document, wrapper, false, true);
  DialogDriver driver;
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(313)));
  EXPECT_EQ(document.database->GetZones().GetCount(), zonesBefore);
}

// Names are unique within the system's group only: another group's system of the same names
// does not stop it, one of its own group does (168, the focus in the name).
TEST_F(EditZoneTest, ASystemsNamesAreCheckedWithinItsGroupOnly) {
  Build(true);
  auto* other = new tZoneGroupRecord(tWString(u"Other"), tString("OTHER"), false, -1);
  document.database->AddRecord(other);
  ZoneCommonValues common;
  // Both names are copied exactly, so only the group tells the two systems apart.
  common.name = zone->name;
  common.exportName = zone->exportName;
  common.zoneGroup = other;
  common.datum = zone->datum.record;
  document.database->AddRecord(new tTransverseMercatorZoneRecord(common, 0.0, 0.0, 0.0, 500000.0, 0.9996));
  // "Twin" goes into the system's own group. AddZone also rebuilds the wrappers, which covers the
  // group and the system added directly above.
  AddZone(zone_kinds::kTransverseMercator, "Twin");
  int focus = 0;
  {
    CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
    DialogDriver driver;
    // OK without an edit still checks the names, and the system itself must not count as its own
    // duplicate.
    driver.Then([](DialogDriver& d) { d.Tap(IDOK); });
    EXPECT_EQ(sheet.DoModal(), IDOK) << "the other group's names";
    EXPECT_THAT(driver.errors(), ElementsAre());
  }
  // The boxes are not cleared between the two sheets, so this must be empty for the later check to
  // find 168 alone.
  EXPECT_THAT(BoxTexts(), ElementsAre());
  CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
  DialogDriver driver;
  driver.Then([](DialogDriver& d) {
          ::SetWindowText(d.Control(CEditZone::kName), u"Twin");
          d.Tap(IDOK);
        })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        // The duplicate name is still in the field, so the sheet is left by Cancel.
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(168)));
  EXPECT_EQ(focus, CEditZone::kName);
  // The refused name never reached the record.
  EXPECT_EQ(zone->name, tWString(u"ED50 / UTM 31N"));
}

// Chooses a row of a list as a click does.
void Choose(DialogDriver& d, int listId, int row) {
  // LB_SETCURSEL alone does not notify the parent, so LBN_SELCHANGE is sent after it, with the
  // list's handle as a real notification carries it. Row -1 clears the selection.
  HWND list = d.Control(listId);
  ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  ::SendMessage(::GetParent(list), WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// "None" accepted over a datum: the sites on the system keep that datum as their own, the system
// has none; sites on other systems are left alone.
TEST_F(EditZoneTest, NoneOverADatumLeavesTheSitesOnTheSystemWithThatDatum) {
  Build(true);
  // Kept now, because accepting "None" clears the system's reference.
  tKartlibDatabaseRecord* ed50 = zone->datum.record;
  // AddZone gives this system the same datum, so the two sites differ only in the system they
  // stand on.
  tProjectionZoneRecord* other = AddZone(zone_kinds::kTransverseMercator, "Other system");
  auto* onSystem = new tZoneBasedSiteRecord;
  onSystem->name = u"Quarry";
  onSystem->exportName = "QUARRY";
  // The site's own datum is left unset, so GetDatum answers with the one of its system.
  onSystem->zone.record = zone;
  document.database->AddRecord(onSystem);
  auto* onOther = new tZoneBasedSiteRecord;
  onOther->name = u"Pit";
  onOther->exportName = "PIT";
  onOther->zone.record = other;
  document.database->AddRecord(onOther);
  document.BuildRecordWrappers();
  // Must hold beforehand, or the comparison after the sheet would prove nothing.
  ASSERT_EQ(onSystem->GetDatum(), ed50) << "the system's";
  CEditZoneSheet sheet(&document, WrapperOf(zone), false, false);
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { Choose(d, CEditZone::kDatums, 0); }).Then([](DialogDriver& d) { d.Tap(IDOK); });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(zone->datum.record, nullptr);
  // The datum has moved from the system into the site's own field, so GetDatum still gives ED50
  // though the system now has none.
  EXPECT_EQ(onSystem->datum.record, ed50) << "its own now";
  EXPECT_EQ(onSystem->GetDatum(), ed50);
  // GetDatum alone could not show this, as it gives ED50 whether the datum is the site's own or
  // its system's.
  EXPECT_EQ(onOther->datum.record, nullptr) << "still the other system's";
  EXPECT_EQ(onOther->GetDatum(), ed50);
}

// A group of one transformation has it selected though it is not the group's default; a group of
// two without a default selects none, and accepting then asks for a method (201).
TEST_F(EditZoneTest, AGroupOfOneTransformationSelectsIt) {
  Build(true);
  // With the default mark gone, only being the sole transformation can get ED50's method selected.
  static_cast<tDatumConversionRecord*>(zone->datum.record)->isPreferredMethod = 0;
  AddTwoMethodGroup();
  // The sheet therefore opens on "None", and the method selections seen below come from the
  // choices made in the steps.
  zone->datum.record = nullptr;
  document.BuildRecordWrappers();
  CEditZoneSheet sheet(&document, Zone(), false, false);
  // -2 is neither a row nor the -1 of an empty selection, so a step that did not run shows up in
  // the checks.
  int single = -2, ofTwo = -2, focus = 0;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          Choose(d, CEditZone::kDatums, kartdb_editor::ListRowBeginningWith(d.Control(CEditZone::kDatums), CString(u"ED50")));
          single = d.Selection(CEditZone::kMethods);
          Choose(d, CEditZone::kDatums, kartdb_editor::ListRowBeginningWith(d.Control(CEditZone::kDatums), CString(u"OSGB36")));
          ofTwo = d.Selection(CEditZone::kMethods);
          // Accepted while OSGB36 has no method selected, which is what raises 201.
          d.Tap(IDOK);
        })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        // Going back to ED50 selects its one method again, so the next OK passes without choosing
        // one.
        Choose(d, CEditZone::kDatums, kartdb_editor::ListRowBeginningWith(d.Control(CEditZone::kDatums), CString(u"ED50")));
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(single, 0);
  EXPECT_EQ(ofTwo, -1);
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(201)));
  EXPECT_EQ(focus, CEditZone::kMethods);
  // Stops the test here if the datum is null, since the next line reads through it.
  ASSERT_NE(zone->datum.record, nullptr);
  EXPECT_EQ(zone->datum.record->name, tWString(u"ED50"));
}

// A new system starts on the "EGM96 (Global)" grid model, or on "No Geoid Model" without one, and
// its wizard's Finish writes that.
TEST_F(EditZoneTest, ANewSystemStartsOnTheGlobalGeoidModelWhenThereIsOne) {
  // Both rounds use the same steps. Only the name of the grid model differs.
  for (bool global : {true, false}) {
    SCOPED_TRACE(global ? "with EGM96 (Global)" : "without");
    // Drops the boxes of the round before, as the check at the end expects none.
    services.Clear();
    Build(true);
    auto* grid = static_cast<tGeoidGridRecord*>(zone->geoid.record);
    // The grid model is renamed, not removed, so the second round shows that the start goes by the
    // name and not by whether a model exists.
    if (!global) grid->name = tWString(u"Local geoid");
    document.BuildRecordWrappers();
    // Has no datum set and none is chosen, so the first page is left with "None" and needs only
    // the two names.
    std::unique_ptr<tZoneRecord> fresh(MakeZoneOfType(zone_kinds::kNZMapGrid.typeCode));
    CKARTDBZoneRecord wrapper(fresh.get(), document.zoneGroupWrappers[0]);
    CEditZoneSheet sheet(&document, wrapper, false, true);
    int method = -2;
    bool modelsEnabled = true;
    CString model;
    DialogDriver driver;
    driver.Then([](DialogDriver& d) {
            ::SetWindowText(d.Control(CEditZone::kName), u"New Zealand");
            ::SetWindowText(d.Control(CEditZone::kExportName), u"NZMG");
            d.Tap(ID_WIZNEXT);
          })
        .Then([&](DialogDriver& d) {
          method = d.Selection(CEditGeoidModel::kMethods);
          modelsEnabled = d.Enabled(CEditGeoidModel::kModels);
          // Without a selected row there is no text to read, and the model stays empty, as the
          // second round expects.
          if (d.Selection(CEditGeoidModel::kModels) >= 0)
            model = kartdb_editor::ListRowText(d.Control(CEditGeoidModel::kModels), d.Selection(CEditGeoidModel::kModels));
          d.Tap(ID_WIZNEXT);
        })
        .Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); })  // the projection, without values
        .Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
    // A wizard ends with ID_WIZFINISH, not with IDOK.
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_THAT(BoxTexts(), ElementsAre());
    EXPECT_EQ(method, global ? CEditGeoidModel::kGrid : CEditGeoidModel::kNoGeoid);
    // "No Geoid Model" leaves nothing to choose, so the model list is enabled only in the first
    // round.
    EXPECT_EQ(modelsEnabled, global);
    EXPECT_EQ(model, global ? u"EGM96 (Global)" : u"");
    EXPECT_EQ(fresh->geoid.record, global ? grid : nullptr);
    // Both rounds end with 1e308 here, as no constant separation was entered.
    EXPECT_EQ(fresh->constantSeparation, 1e308);
    EXPECT_EQ(fresh->name, tWString(u"New Zealand"));
  }
}

// A system whose geoid is the no-geoid record: no method, every control disabled, and leaving the
// page asks for a method (203), so the sheet can only be cancelled; the record stays as it was.
TEST_F(EditZoneTest, ASystemOnTheNoGeoidRecordCanOnlyBeCancelled) {
  Build(true);
  auto* none = new tNoGeoidConversionRecord();
  none->name = u"No geoid";
  none->exportName = "NOGEOID";
  document.database->AddRecord(none);
  // Replaces the grid model from Build before the wrappers are rebuilt and the sheet is opened.
  zone->geoid.record = none;
  document.BuildRecordWrappers();
  CEditZoneSheet sheet(&document, Zone(), false, false);
  int method = -2;
  std::vector<bool> enabled;
  // -1 is no page index, so the later check can tell that the step ran.
  int focus = 0, pageAfter = -1;
  DialogDriver driver;
  driver.Then([&](DialogDriver&) { sheet.SetActivePage(1); })
      .Then([&](DialogDriver& d) {
        method = d.Selection(CEditGeoidModel::kMethods);
        for (int id : {CEditGeoidModel::kMethods, CEditGeoidModel::kModels, CEditGeoidModel::kSeparation})
          enabled.push_back(d.Enabled(id));
        // This attempt is refused: the first 203 appears and the geoid page stays active.
        sheet.SetActivePage(2);
      })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        pageAfter = sheet.GetActiveIndex();
        // OK has to leave the same page, so it meets the same refusal and raises the second 203.
        d.Tap(IDOK);
      })
      .Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(method, -1);
  EXPECT_THAT(enabled, ElementsAre(false, false, false));
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(203), Text(203)));
  EXPECT_EQ(focus, CEditGeoidModel::kMethods);
  // Still the geoid page, index 1, though page 2 was asked for.
  EXPECT_EQ(pageAfter, 1);
  EXPECT_EQ(zone->geoid.record, none);
}

// The geoid page without a model to choose: a kind with none (205, the models disabled, leaving
// asks for a model on the method list), a model unselected (204 on the model list), and "..."
// with none (295).
TEST_F(EditZoneTest, TheGeoidPageAsksForAModel) {
  Build(true);
  CEditZoneSheet sheet(&document, Zone(), false, false);
  bool modelsEnabled = true;
  std::vector<int> focus;
  DialogDriver driver;
  driver.Then([&](DialogDriver&) { sheet.SetActivePage(1); })
      .Then([&](DialogDriver& d) {
        // The box appears during the choice itself, ahead of the one for leaving the page.
        Choose(d, CEditGeoidModel::kMethods, CEditGeoidModel::kSiteCalibrated);  // none in the database: 205
        modelsEnabled = d.Enabled(CEditGeoidModel::kModels);
        sheet.SetActivePage(2);  // 204 on the methods
      })
      .Then([&](DialogDriver& d) {
        focus.push_back(d.FocusId());
        // Choosing the grid method brings its models back, so that the missing selection on the
        // next line is the only thing wrong.
        Choose(d, CEditGeoidModel::kMethods, CEditGeoidModel::kGrid);
        Choose(d, CEditGeoidModel::kModels, -1);
        d.Tap(CEditGeoidModel::kViewModel);  // 295
      })
      .Then([&](DialogDriver&) { sheet.SetActivePage(2); })  // 204 on the models
      .Then([&](DialogDriver& d) {
        focus.push_back(d.FocusId());
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_FALSE(modelsEnabled);
  // The order follows the steps: choosing a kind without models, leaving the page, viewing without
  // a model, leaving again.
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(205), Text(204), Text(295), Text(204)));
  // The same text 204 points to different lists: to the methods when the chosen kind has no
  // models, to the models when one is merely not selected.
  EXPECT_THAT(focus, ElementsAre(CEditGeoidModel::kMethods, CEditGeoidModel::kModels));
  EXPECT_NE(zone->geoid.record, nullptr) << "unchanged";
}

// "..." beside the datum: with "None" 167, with a group but no method 294, else the method's
// sheet read-only.
TEST_F(EditZoneTest, TheChosenTransformationIsShownReadOnly) {
  Build(true);
  // OSGB36 has two methods and no default, so choosing it leaves the method list without a
  // selection, which the step for 294 needs.
  AddTwoMethodGroup();
  CEditorRecordEditor editor(&document);
  // The sheet opens other records through the editor set here. The former one is kept, since this
  // one is local to the test.
  RecordEditor* before = SetRecordEditor(&editor);
  CEditZoneSheet sheet(&document, Zone(), false, false);
  CString caption;
  DialogDriver driver;
  // Rows are found by name, so the steps do not depend on how the list is ordered.
  auto row = [](DialogDriver& d, const char16_t* name) {
    return kartdb_editor::ListRowBeginningWith(d.Control(CEditZone::kDatums), CString(name));
  };
  driver
      .Then([&](DialogDriver& d) {
        Choose(d, CEditZone::kDatums, 0);
        d.Tap(CEditZone::kViewDatum);  // 167
      })
      .Then([&](DialogDriver& d) {
        Choose(d, CEditZone::kDatums, row(d, u"OSGB36"));
        d.Tap(CEditZone::kViewDatum);  // 294
      })
      .Then([&](DialogDriver& d) {
        // ED50 has a single transformation, which is selected along with it, so "..." has
        // something to show.
        Choose(d, CEditZone::kDatums, row(d, u"ED50"));
        d.Tap(CEditZone::kViewDatum);
      })
      .Then([&](DialogDriver& d) {
        // The driver's dialog is now the transformation's own sheet, opened over the system's
        // sheet.
        caption = CWnd::FromHandle(d.Dialog())->GetWindowText();
        // Closes only the inner sheet. The step after it cancels the system's sheet.
        d.Tap(IDCANCEL);
      })
      .Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // Put back before the local editor goes out of scope.
  SetRecordEditor(before);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(167), Text(294)));
  CString readOnly;
  readOnly.LoadString(CKARTDBPropertySheet::kTextReadOnly);
  // The caption also names the record, so only the read-only part of it is looked for.
  EXPECT_NE(caption.Find(readOnly.GetString()), -1) << caption;
}

}  // namespace
}  // namespace kartdb_editor_test
