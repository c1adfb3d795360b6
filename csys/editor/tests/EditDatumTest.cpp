// The datum transformation sheet: the common page's names and ellipsoid, the Molodensky page's
// direction and checks, the file pages' lists from the resource directory, and the pages that
// cannot start.

#include <gmock/gmock.h>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/KindWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditDatum.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/UiKernel.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;
namespace fs = std::filesystem;

// Runs the datum sheet modally under a scripted user and checks what it shows, refuses and writes.
// A test puts records into the document's database, calls BuildRecordWrappers, and after that asks
// Method for the wrapper to open, since Method reads the wrapper lists which that call fills. The
// steps queued on a DialogDriver run inside DoModal, so they have to be queued before it;
// afterwards the test compares the return code, the message boxes and the record. The resource
// directory belongs to the shared application manager, so the fixture points it at a folder of its
// own and restores it at the end.
class EditDatumTest : public EditorTest {
 protected:
  // The initializer list takes the old resource directory into before_ before the body replaces
  // it; read any later, it would give back the test's folder and the destructor would restore
  // nothing.
  EditDatumTest()
      : folder_(marvek::testing::MakeTempSubdir("datum-files")), before_(GetAppManager().GetResourceDirectory()) {
    GetAppManager().SetResourceDirectory(CString(marvek::Utf8ToUtf16(folder_.string()).c_str()));
    document.database = std::make_unique<tKartlibDatabase>();
    document.openMode = 1;
  }
  ~EditDatumTest() override { GetAppManager().SetResourceDirectory(before_); }

  // The record is handed to the database and not deleted here; the returned pointer is for linking
  // datums to it and for comparing identity later.
  tEllipsoidRecord* AddEllipsoid() {
    auto* e = new tEllipsoidRecord(tWString(u"International"), tString("INTL"), false, -1, 6378388.0, 297.0);
    document.database->AddRecord(e);
    return e;
  }
  // The one name serves as display name and, in UTF-8, as export name, so a test that looks for a
  // name clash meets both. A null ellipsoid is allowed and gives a datum without one, which the
  // "no ellipsoid" case needs. The link is set before the record joins the database.
  template <typename Record>
  Record* AddDatum(const char16_t* name, tEllipsoidRecord* ellipsoid) {
    auto* datum = new Record(tWString(name), tString(marvek::Utf16ToUtf8(name).c_str()), false, -1);
    datum->ellipsoid.record = ellipsoid;
    document.database->AddRecord(datum);
    return datum;
  }
  // Neither the indices nor the casts are checked. The defaults, first method of the first group,
  // suit a document holding a single datum; with several, the group has to be looked up first.
  CKARTDBDatumMethodRecord& Method(int group = 0, int member = 0) {
    auto* g = static_cast<CKARTDBDatumGroupRecord*>(document.datumGroupWrappers[group]);
    return static_cast<CKARTDBDatumMethodRecord&>(*g->members[member]);
  }
  // The content is a single letter, no usable grid or coefficients: tests built on these files can
  // check names and listing, not the reading of data.
  void File(const char* name) { marvek::testing::WriteFile(folder_ / name, "x"); }
  // Expected messages come from the string resources, so a reworded text does not break the tests.
  // Without an argument a "%1" in the text is replaced by nothing.
  CString Text(unsigned id, const CString& argument = CString()) {
    CString text;
    text.LoadString(id);
    text.Replace(u"%1", argument.GetString());
    return text;
  }
  // Joined with a backslash although the folder itself is a native path: the messages are compared
  // character by character, so the expected name needs the separator the pages put there.
  CString InFolder(const char* name) {
    return CString(marvek::Utf8ToUtf16(folder_.string()).c_str()) + u"\\" + CString(marvek::Utf8ToUtf16(name).c_str());
  }

  CKARTDBDoc2 document;

 private:
  fs::path folder_;
  CString before_;
};

TEST_F(EditDatumTest, MolodenskyDirectionNegatesTheTranslationsAndOkWritesThem) {
  auto* datum = AddDatum<tMolodenskyRecord>(u"ED50", AddEllipsoid());
  datum->fromWgs84 = 0;
  datum->translation = tPoint3D(-87, -98, -121);
  document.BuildRecordWrappers();
  CEditDatumSheet sheet(&document, Method(), false);
  bool nameEnabled = true;
  CString shownX;
  DialogDriver driver;
  // The direction is tapped in one step and the field read in the next, when the page has taken
  // the change in. OK is tapped there too, so the values written are those after the turn.
  driver.Then([&](DialogDriver& d) {
          nameEnabled = d.Enabled(CEditDatumPage::kName);
          d.Tap(CEditMolodensky::kFromWgs84);
        })
      .Then([&](DialogDriver& d) {
        shownX = d.Text(CEditMolodensky::kX);
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_FALSE(nameEnabled) << "a named transformation keeps its group's names";
  // The expected text goes through the same shared converter as the page, so the test holds
  // whatever unit and decimals are set. The value is 87 because x was -87 before the turn.
  tLengthConverter& distance = GetAppManager().DistanceConverter();
  distance.SetValue(87);
  tWString expected;
  distance.Format(expected);
  EXPECT_EQ(shownX, expected.GetString());
  EXPECT_EQ(datum->fromWgs84, 1);
  // Turning the direction changes signs and nothing else: -87 becomes 87 and -121 becomes 121,
  // whole numbers that can be compared exactly.
  EXPECT_EQ(datum->translation.x, 87);
  EXPECT_EQ(datum->translation.z, 121);
  EXPECT_THAT(BoxTexts(), ElementsAre());
}

TEST_F(EditDatumTest, ATranslationOutOfRangeKeepsThePageWithTheFocusOnIt) {
  AddDatum<tMolodenskyRecord>(u"ED50", AddEllipsoid());
  document.BuildRecordWrappers();
  CEditDatumSheet sheet(&document, Method(), false);
  int focus = 0;
  DialogDriver driver;
  // 6000 lies beyond the range for a translation. The refused OK leaves the sheet open, which is
  // why a third step can read the focus and has to cancel; without that tap DoModal would not
  // return.
  driver.Then([](DialogDriver& d) { ::SetWindowText(d.Control(CEditMolodensky::kY), u"6000"); })
      .Then([](DialogDriver& d) { d.Tap(IDOK); })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(focus, CEditMolodensky::kY);
  ASSERT_EQ(BoxTexts().size(), 1u);
}

// Each case has one obstacle. The two file cases get an ellipsoid so that the missing file is what
// stops them, and the fixture's folder is empty here, so no file can be found.
TEST_F(EditDatumTest, PagesThatCannotStartCancelTheSheet) {
  struct Case {
    const char* name;
    bool ellipsoid;
    int method;  // 0 Molodensky, 1 multiple regression, 2 datum grid
    CString message;
  };
  const Case cases[] = {
      {"no ellipsoid", false, 0, Text(312)},
      {"no coefficient file", true, 1, Text(254, GetAppManager().GetResourceDirectory())},
      {"no grid file", true, 2, Text(255, GetAppManager().GetResourceDirectory())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.Clear();
    // The previous case's contents go before a new database is put in; otherwise the old datum
    // would still be in the document and Method might open that one.
    document.DeleteContents();
    document.database = std::make_unique<tKartlibDatabase>();
    tEllipsoidRecord* ellipsoid = c.ellipsoid ? AddEllipsoid() : nullptr;
    if (c.method == 0) AddDatum<tMolodenskyRecord>(u"ED50", ellipsoid);
    if (c.method == 1) AddDatum<tMultipleRegressionRecord>(u"ED50", ellipsoid);
    if (c.method == 2) AddDatum<tDatumGridRecord>(u"ED50", ellipsoid);
    document.BuildRecordWrappers();
    CEditDatumSheet sheet(&document, Method(), false);
    DialogDriver driver;  // no step: the sheet ends by itself
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_THAT(BoxTexts(), ElementsAre(c.message));
  }
}

TEST_F(EditDatumTest, FilePagesListTheResourceDirectoryAndCheckTheChosenName) {
  // Three names count as coefficient files, SOUTH.MRP among them, so the extension is matched
  // without regard to letter case. The row numbers used below rest on the order north, SOUTH,
  // verylongname, which also ignores case.
  for (const char* name : {"north.mrp", "SOUTH.MRP", "verylongname.mrp", "lat.dgf", "lon.dgf", "notes.txt"}) File(name);
  tEllipsoidRecord* ellipsoid = AddEllipsoid();
  auto* regression = AddDatum<tMultipleRegressionRecord>(u"RGF", ellipsoid);
  // This file is not in the folder. The page tells of it on opening but still starts, because
  // there are others to choose from.
  regression->parametersFileName = tWString(u"gone.mrp");
  auto* grid = AddDatum<tDatumGridRecord>(u"NTF", ellipsoid);
  grid->latitudeGridFileName = tWString(u"lat.dgf");
  grid->longitudeGridFileName = tWString(u"lost.dgf");
  document.BuildRecordWrappers();
  // The group is found by its name, so the test does not depend on how the wrappers are ordered.
  // With two groups, 1 - regressionGroup is the other one: 0 gives 1, and 1 gives 0.
  int regressionGroup = 0;
  for (int i = 0; i < document.datumGroupWrappers.GetCount(); ++i)
    if (document.datumGroupWrappers[i]->GetDisplayName() == tWString(u"RGF")) regressionGroup = i;

  {
    CEditDatumSheet sheet(&document, Method(regressionGroup), false);
    int rows = 0, focus = 0;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
            rows = static_cast<int>(::SendMessage(d.Control(CEditMultipleRegression::kFiles), LB_GETCOUNT, 0, 0));
            ::SendMessage(d.Control(CEditMultipleRegression::kFiles), LB_SETCURSEL, 2, 0);  // verylongname.mrp
            d.Tap(IDOK);
          })
        .Then([&](DialogDriver& d) {
          focus = d.FocusId();
          ::SendMessage(d.Control(CEditMultipleRegression::kFiles), LB_SETCURSEL, 1, 0);  // SOUTH.MRP
          d.Tap(IDOK);
        });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(focus, CEditMultipleRegression::kFiles);
    // The boxes are in order of appearance: the missing file when the page opens, then the refusal
    // of verylongname.mrp, whose stem has 12 characters. SOUTH.MRP, with 5, passes without a box
    // and is stored in the file's own letter case.
    EXPECT_THAT(BoxTexts(), ElementsAre(Text(253, InFolder("gone.mrp")), Text(336)));
    EXPECT_EQ(CString(regression->parametersFileName.GetString()), u"SOUTH.MRP");
  }
  // Drops the first sheet's boxes, so that the next check sees the second sheet's alone.
  services.Clear();
  {
    // The last argument opens the sheet read-only. lat.dgf exists and lost.dgf does not, so a
    // single box is expected, for the longitude grid.
    CEditDatumSheet sheet(&document, Method(1 - regressionGroup), true);
    CString height;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) { d.Tap(IDOK); });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(BoxTexts(), ElementsAre(Text(256, InFolder("lost.dgf"))));
    EXPECT_EQ(CString(grid->longitudeGridFileName.GetString()), u"lost.dgf") << "read-only: nothing written";
  }
}

TEST_F(EditDatumTest, ANewTransformationNeedsNamesNoGroupHas) {
  AddDatum<tMolodenskyRecord>(u"ED50", AddEllipsoid());
  document.BuildRecordWrappers();
  // This record is not added to the database, so the document has no group for it, and the names
  // can be edited. The test reads it back through the bare pointer while its wrapper is still
  // alive.
  auto* record = new tMolodenskyRecord;
  CKARTDBDatumMethodRecord fresh(record, true);
  CEditDatumSheet sheet(&document, fresh, false);
  bool nameEnabled = false;
  int focus = 0;
  DialogDriver driver;
  // The first OK fails on the name alone: a group ED50 exists, but none has the export name ED50B.
  // The second step changes just the name to ED87, and what was entered in the other controls is
  // still there to be accepted.
  driver.Then([&](DialogDriver& d) {
          nameEnabled = d.Enabled(CEditDatumPage::kName);
          ::SetWindowText(d.Control(CEditDatumPage::kName), u"ED50");
          ::SetWindowText(d.Control(CEditDatumPage::kExportName), u"ED50B");
          ::SendMessage(d.Control(CEditDatumPage::kEllipsoids), LB_SETCURSEL, 0, 0);
          d.Tap(IDOK);
        })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        ::SetWindowText(d.Control(CEditDatumPage::kName), u"ED87");
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(nameEnabled);
  EXPECT_EQ(focus, CEditDatumPage::kName);
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(210)));
  EXPECT_EQ(CString(record->name.GetString()), u"ED87");
  EXPECT_NE(record->ellipsoid.record, nullptr);
}

TEST_F(EditDatumTest, SevenParametersTurnRoundThroughTheComponentAndBackWithoutIt) {
  // The turn to the other direction is computed by the component, so it has to be registered
  // before the sheet is used.
  RegisterComponent();
  auto* datum = AddDatum<tSevenParameterRecord>(u"OSGB36", AddEllipsoid());
  datum->fromWgs84 = 0;
  datum->translation = tPoint3D(375, -111, 431);
  datum->rotation = tPoint3D(0.0, 0.0, -1e-5);
  datum->scale = 1 - 20e-6;
  document.BuildRecordWrappers();
  CEditSevenParameters* page = nullptr;
  CEditDatumSheet sheet(&document, Method(), false);
  // The page is taken from the sheet so that the steps can look at its values directly; the
  // pointer is good as long as the sheet lives. The seven values are three translations, three
  // rotations and the scale factor, at index 6.
  page = dynamic_cast<CEditSevenParameters*>(sheet.GetPage(0));
  ASSERT_NE(page, nullptr);
  double turned[7] = {}, back[7] = {};
  CString scaleShown;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          scaleShown = d.Text(1012);
          // A failing ASSERT leaves this lambda, not the test: the tap below would then be
          // skipped, and the steps after it would still be queued.
          ASSERT_TRUE(page->edited) << "the first showing counts as typed: the first turn computes";
          d.Tap(CEditSevenParameters::kFromWgs84);
        })
      .Then([&](DialogDriver& d) {
        std::copy(std::begin(page->values), std::end(page->values), turned);
        page->edited = false;  // nothing typed since: the values come back as kept
        d.Tap(CEditSevenParameters::kToWgs84);
      })
      .Then([&](DialogDriver& d) {
        std::copy(std::begin(page->values), std::end(page->values), back);
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // A converter of the test's own, so that setting 8 decimals does not alter the shared one. The
  // value is worked out from the factor: (1 - 20e-6 - 1) times a million is about -20.
  tRealConverter ppm(GetAppManager().FirstRealConverter());
  ppm.SetDecimals(8);
  ppm.SetValue((1 - 20e-6 - 1.0) * 1000000.0);
  tWString expected;
  ppm.Format(expected);
  EXPECT_EQ(scaleShown, expected.GetString());
  // The inverse is more than a change of sign, since scale and rotation enter into it: 375 / (1 -
  // 20e-6) is about 375.0075, hence the tolerance of 1. For the scale, 1 / (1 - 20e-6) differs
  // from 1 + 20e-6 by about 4e-10, within the 1e-9 allowed.
  EXPECT_NEAR(turned[0], -375, 1.0);
  EXPECT_NEAR(turned[6], 1 + 20e-6, 1e-9);
  // The values kept at the turn are those shown (to their decimals), brought back without computing.
  EXPECT_NEAR(back[0], 375, 1e-6);
  EXPECT_NEAR(back[5], -1e-5, 1e-12);
  EXPECT_EQ(datum->fromWgs84, 0);
  EXPECT_NEAR(datum->scale, 1 - 20e-6, 1e-12);
}

TEST_F(EditDatumTest, ASevenParameterScaleOutOfRangeIsToldInPartsPerMillion) {
  AddDatum<tSevenParameterRecord>(u"OSGB36", AddEllipsoid());
  document.BuildRecordWrappers();
  CEditDatumSheet sheet(&document, Method(), false);
  int focus = 0;
  DialogDriver driver;
  // 300000 parts per million is a factor of 1.3, above the upper limit of 250000.
  driver.Then([](DialogDriver& d) { ::SetWindowText(d.Control(1012), u"300000"); })
      .Then([](DialogDriver& d) { d.Tap(IDOK); })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  CString expected;
  CString format;
  format.LoadString(kTextTooHigh);
  // The limits in the message are in parts per million with six decimals, as the user types them,
  // and not the factors 0.75 and 1.25.
  expected.Format(format.GetString(), u"-250000.000000", u"250000.000000");
  EXPECT_THAT(BoxTexts(), ElementsAre(expected));
  EXPECT_EQ(focus, 1012);
}

TEST_F(EditDatumTest, MolodenskyThereAndBackGivesTheStart) {
  auto* datum = AddDatum<tMolodenskyRecord>(u"ED50", AddEllipsoid());
  datum->fromWgs84 = 0;
  // Quarters, halves and eighths are exact in binary, so the checks below can ask for equality;
  // any decimals lost on the way through the page and back would show.
  datum->translation = tPoint3D(-87.25, -98.5, -121.125);
  document.BuildRecordWrappers();
  CEditDatumSheet sheet(&document, Method(), false);
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { d.Tap(CEditMolodensky::kFromWgs84); })
      .Then([](DialogDriver& d) { d.Tap(CEditMolodensky::kToWgs84); })
      .Then([](DialogDriver& d) { d.Tap(IDOK); });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(datum->fromWgs84, 0);
  EXPECT_EQ(datum->translation.x, -87.25);
  EXPECT_EQ(datum->translation.y, -98.5);
  EXPECT_EQ(datum->translation.z, -121.125);
}

TEST_F(EditDatumTest, TheScaleIsShownInPartsPerMillionAndCheckedThere) {
  auto* datum = AddDatum<tSevenParameterRecord>(u"OSGB36", AddEllipsoid());
  datum->translation = tPoint3D(375, -111, 431);
  datum->rotation = tPoint3D(0, 0, 0);
  // Shown as (1.0000034 - 1) times a million, that is 3.4.
  datum->scale = 1.0000034;
  document.BuildRecordWrappers();
  CEditDatumSheet sheet(&document, Method(), false);
  CString shown;
  int focus = 0;
  DialogDriver driver;
  // The two entries straddle the lower limit: -250001 is refused, and -250000, the limit itself,
  // is accepted.
  driver.Then([&](DialogDriver& d) {
          shown = d.Text(1012);
          ::SetWindowText(d.Control(1012), u"-250001");
        })
      .Then([](DialogDriver& d) { d.Tap(IDOK); })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        ::SetWindowText(d.Control(1012), u"-250000");
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // Compared as a number, so the count of decimals shown does not matter.
  EXPECT_NEAR(std::stod(marvek::Utf16ToUtf8(shown.GetString())), 3.4, 1e-9) << marvek::Utf16ToUtf8(shown.GetString());
  CString format, expected;
  format.LoadString(kTextTooLow);
  expected.Format(format.GetString(), u"-250000.000000", u"250000.000000");
  EXPECT_THAT(BoxTexts(), ElementsAre(expected));
  EXPECT_EQ(focus, 1012);
  // 1 - 250000 / 1000000 gives the factor 0.75.
  EXPECT_NEAR(datum->scale, 0.75, 1e-15);
}

TEST_F(EditDatumTest, AnInversionTheComponentRefusesTurnsTheDirectionAndKeepsTheValues) {
  RegisterComponent();
  auto* datum = AddDatum<tSevenParameterRecord>(u"OSGB36", AddEllipsoid());
  datum->fromWgs84 = 0;
  datum->translation = tPoint3D(375, -111, 431);
  datum->rotation = tPoint3D(0, 0, 0);
  datum->scale = 1.0;
  document.BuildRecordWrappers();
  CEditDatumSheet sheet(&document, Method(), false);
  auto* page = dynamic_cast<CEditSevenParameters*>(sheet.GetPage(0));
  ASSERT_NE(page, nullptr);
  double after[7] = {};
  int from = -1;
  DialogDriver driver;
  // The factor is 1 - 1000000 / 1000000 = 0, which has no inverse. It is also far below the limit
  // that OK checks, yet the turn takes it: the range is not checked when the direction changes.
  // The sheet is therefore left by Cancel.
  driver.Then([](DialogDriver& d) { ::SetWindowText(d.Control(1012), u"-1000000"); })  // a factor of 0
      .Then([](DialogDriver& d) { d.Tap(CEditSevenParameters::kFromWgs84); })
      .Then([&](DialogDriver& d) {
        std::copy(std::begin(page->values), std::end(page->values), after);
        from = d.Check(CEditSevenParameters::kFromWgs84);
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(from, BST_CHECKED);
  // The values are neither inverted nor given new signs: 375 stays 375 and the typed factor 0
  // stays, although the direction button has changed.
  EXPECT_EQ(after[0], 375);
  EXPECT_EQ(after[6], 0.0);
  EXPECT_EQ(datum->scale, 1.0) << "a cancelled sheet writes nothing";
}

TEST_F(EditDatumTest, ANewTransformationInAGroupKeepsTheGroupsNamesAndEllipsoid) {
  tEllipsoidRecord* ellipsoid = AddEllipsoid();
  AddDatum<tMolodenskyRecord>(u"ED50", ellipsoid);
  document.BuildRecordWrappers();
  struct Case {
    const char* what;
    const char16_t* name;  // a new record with the group's names, or a name of its own
    bool namesEnabled;
  } cases[] = {
      {"in the group", u"ED50", false},
      {"a group name differing in letter case", u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services.Clear();
    auto* record = new tSevenParameterRecord;
    record->name = tWString(c.name);
    record->exportName = tString(marvek::Utf16ToUtf8(c.name).c_str());
    // In the first case the record brings its ellipsoid along; in the second it gets one by
    // choosing row 0, the one ellipsoid in the database. The same pointer is therefore expected
    // for both at the end.
    if (*c.name) record->ellipsoid.record = ellipsoid;
    CKARTDBDatumMethodRecord fresh(record, true);
    CEditDatumSheet sheet(&document, fresh, false);
    // Both start as the opposite of what is expected, so a step that never ran fails the test.
    bool nameEnabled = !c.namesEnabled, ellipsoidEnabled = !c.namesEnabled;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
      nameEnabled = d.Enabled(CEditDatumPage::kName);
      ellipsoidEnabled = d.Enabled(CEditDatumPage::kEllipsoids);
      if (c.namesEnabled) {
        ::SetWindowText(d.Control(CEditDatumPage::kName), u"ed50");
        ::SetWindowText(d.Control(CEditDatumPage::kExportName), u"ed50");
        ::SendMessage(d.Control(CEditDatumPage::kEllipsoids), LB_SETCURSEL, 0, 0);
      }
      d.Tap(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(nameEnabled, c.namesEnabled);
    EXPECT_EQ(ellipsoidEnabled, c.namesEnabled);
    // The name "ed50" passes beside the group ED50, so names are compared with regard to letter
    // case; the same letters in the same case are refused for a new transformation.
    EXPECT_THAT(BoxTexts(), ElementsAre()) << "no name check refused it";
    EXPECT_EQ(record->ellipsoid.record, ellipsoid);
  }
}

TEST_F(EditDatumTest, TheNoTransformationRecordIsOnlyShown) {
  AddDatum<tNoDatumConversionRecord>(u"WGS 1984", AddEllipsoid());
  document.BuildRecordWrappers();
  // The sheet is not opened read-only, so it is the kind of record that makes OK refuse. The
  // second step runs only if the sheet outlived that OK, which is what stillOpen records.
  CEditDatumSheet sheet(&document, Method(), false);
  bool stillOpen = false;
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { d.Tap(IDOK); })
      .Then([&](DialogDriver& d) {
        stillOpen = true;  // OK was refused, without a word
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_THAT(BoxTexts(), ElementsAre());
}

TEST_F(EditDatumTest, TheEllipsoidButtonNamesItsCommandInATip) {
  AddDatum<tMolodenskyRecord>(u"ED50", AddEllipsoid());
  document.BuildRecordWrappers();
  CEditDatumSheet sheet(&document, Method(), true);
  CString tip;
  DialogDriver driver;
  // The pointer is put on the middle of the button, then the test's clock is moved just past the
  // tip's delay, so the tip comes up without real waiting. The steps have to keep this order: the
  // delay counts from the pointer's arrival.
  driver.Then([](DialogDriver& d) {
          RECT r{};
          ::GetWindowRect(d.Control(CEditDatumPage::kViewEllipsoid), &r);
          marvek::ui::InjectMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        })
      .Then([&](DialogDriver&) { clock.Advance(CToolTipCtrl::kDefaultDelayMs + 10); })
      .Then([&](DialogDriver& d) {
        tip = static_cast<CKARTDBPropertyPage*>(sheet.GetPage(0))->tooltip.GetShownText();
        d.Tap(IDCANCEL);
      });
  sheet.DoModal();
  EXPECT_EQ(tip, Text(300));
}

}  // namespace
}  // namespace kartdb_editor_test
