// The ellipsoid dialog: derived values, 1/f and e typed, the checks on OK and what is written.

#include <gmock/gmock.h>

#include "csys/database/AppManager.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/KartdbDocument.h"
#include "csys/editor/records/EditEllipsoid.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/editor/tests/EditorTestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;
using E = CEditEllipsoid;

class EditEllipsoidTest : public EditorTest {
 protected:
  EditEllipsoidTest() {
    document.database = std::make_unique<tKartlibDatabase>();
    for (auto [name, exportName] : {std::pair{u"GRS 1980", "GRS80"}, std::pair{u"Bessel", "BESSEL"}})
      document.database->AddRecord(new tEllipsoidRecord(tWString(name), tString(exportName), false, -1, 6378137.0,
                                                        298.257222101));
    document.BuildRecordWrappers();
  }

  CKARTDBEllipsoidRecord& Grs80() { return static_cast<CKARTDBEllipsoidRecord&>(*document.ellipsoidWrappers[0]); }
  tEllipsoidRecord& Grs80Record() { return static_cast<tEllipsoidRecord&>(*Grs80().record); }

  static void Replace(DialogDriver& d, int id, const char16_t* text) {
    d.Focus(id);
    ::SendMessage(d.Control(id), EM_SETSEL, 0, -1);
    d.Type(text);
  }

  CKARTDBDoc document;
};

TEST_F(EditEllipsoidTest, TheDerivedValuesFollowTheAxesAndATyped1OverF) {
  CEditEllipsoid dialog(&document, Grs80(), false);
  CString flattening, eccentricity, minorAfter, minorSphere, flatteningSphere, eccentricitySphere;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          flattening = d.Text(E::kFlattening);
          eccentricity = d.Text(E::kEccentricity);
          Replace(d, E::kFlattening, u"300");
        })
      .Then([](DialogDriver& d) { d.Focus(E::kName); })  // leaving 1/f gives b
      .Then([&](DialogDriver& d) {
        minorAfter = d.Text(E::kSemiMinor);
        Replace(d, E::kEccentricity, u"0");
      })
      .Then([](DialogDriver& d) { d.Focus(E::kName); })  // e = 0: a sphere
      .Then([&](DialogDriver& d) {
        minorSphere = d.Text(E::kSemiMinor);
        flatteningSphere = d.Text(E::kFlattening);
        eccentricitySphere = d.Text(E::kEccentricity);
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_THAT(driver.errors(), ElementsAre());
  tRealConverter& second = GetAppManager().SecondRealConverter();
  second.SetValue(298.257222101);
  tWString expected;
  second.Format(expected);
  EXPECT_EQ(flattening, expected.GetString());
  EXPECT_EQ(eccentricity.Left(10), u"0.08181919");
  tLengthConverter metres;
  metres.SetValue((1 - 1.0 / 300) * 6378137.0);
  tWString minor;
  metres.Format(minor);
  EXPECT_EQ(minorAfter, minor.GetString());
  metres.SetValue(6378137.0);
  metres.Format(minor);
  EXPECT_EQ(minorSphere, minor.GetString());
  EXPECT_EQ(eccentricitySphere, u"0.0");
  EXPECT_THAT(BoxTexts(), ElementsAre());
}

TEST_F(EditEllipsoidTest, TypedValuesOutOfRangeAreRefusedAndPutBack) {
  struct Case {
    int field;
    const char16_t* typed;
    unsigned text;
  };
  for (const Case& c : {Case{E::kFlattening, u"-1", E::kTextFlatteningRange}, Case{E::kFlattening, u"100001", E::kTextFlatteningRange},
                        Case{E::kEccentricity, u"1.5", E::kTextEccentricityRange}}) {
    SCOPED_TRACE(c.field);
    services.Clear();
    CEditEllipsoid dialog(&document, Grs80(), false);
    CString before, after;
    int focus = 0;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
            before = d.Text(c.field);
            Replace(d, c.field, c.typed);
          })
        .Then([](DialogDriver& d) { d.Focus(E::kName); })
        .Then([&](DialogDriver& d) {
          after = d.Text(c.field);
          focus = d.FocusId();
          d.Tap(IDCANCEL);
        });
    dialog.DoModal();
    CString text;
    text.LoadString(c.text);
    EXPECT_THAT(BoxTexts(), ElementsAre(text));
    EXPECT_EQ(after, before);
    EXPECT_EQ(focus, c.field);
  }
}

TEST_F(EditEllipsoidTest, OkChecksNamesAndAxesBeforeWriting) {
  CString tooLow;
  {
    CString format;
    format.LoadString(kTextTooLow);
    tLengthConverter& distance = GetAppManager().DistanceConverter();
    auto through = [&](double v) {
      distance.SetValue(v);
      tWString t;
      distance.Format(t);
      return CString(t.GetString());
    };
    tooLow.Format(format.GetString(), through(6300000.0), through(6400000.0));
  }
  CString nullEntries, taken;
  nullEntries.LoadString(kTextNullEntries);
  taken.LoadString(168);
  struct Case {
    const char* name;
    int field;
    const char16_t* typed;
    CString message;
    int focus;
  };
  const Case cases[] = {
      {"a name another ellipsoid has", E::kName, u"Bessel", taken, E::kName},
      {"an export name another ellipsoid has", E::kExportName, u"BESSEL", taken, E::kExportName},
      {"an empty axis", E::kSemiMajor, u"", nullEntries, E::kSemiMajor},
      {"an axis too short", E::kSemiMajor, u"6000000", tooLow, E::kSemiMajor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.Clear();
    CEditEllipsoid dialog(&document, Grs80(), false);
    int focus = 0;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) { ::SetWindowText(d.Control(c.field), c.typed); })
        .Then([](DialogDriver& d) { d.Tap(IDOK); })
        .Then([&](DialogDriver& d) {
          focus = d.FocusId();
          d.Tap(IDCANCEL);
        });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_THAT(BoxTexts(), ElementsAre(c.message));
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(Grs80Record().semiMajorAxis, 6378137.0);
  }

  // Accepted: the axes and the names are written.
  services.Clear();
  CEditEllipsoid dialog(&document, Grs80(), false);
  DialogDriver driver;
  driver.Then([](DialogDriver& d) {
          ::SetWindowText(d.Control(E::kName), u"GRS 80");
          ::SetWindowText(d.Control(E::kSemiMinor), u"6356752.314140");
        })
      .Then([](DialogDriver& d) { d.Tap(IDOK); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_THAT(BoxTexts(), ElementsAre());
  EXPECT_EQ(CString(Grs80().GetDisplayName().GetString()), u"GRS 80");
  EXPECT_NEAR(EllipsoidSemiMinorAxis(Grs80Record()), 6356752.314140, 1e-6);
}

TEST_F(EditEllipsoidTest, EdgesOfTheDerivedValues) {
  // 1/f of 0 and text that does not read as a number make a sphere; b typed as a shows 0 and
  // "0.0"; e of 1 gives b = 0, which OK refuses on b.
  tLengthConverter& distance = GetAppManager().DistanceConverter();
  auto metres = [&](double v) {
    distance.SetValue(v);
    tWString t;
    distance.Format(t);
    return CString(t.GetString());
  };
  struct Case {
    const char* what;
    int field;
    const char16_t* typed;
    CString minor, flattening, eccentricity;
  } cases[] = {
      {"1/f of 0", E::kFlattening, u"0", metres(6378137.0), u"0", u"0.0"},
      {"1/f not a number", E::kFlattening, u"abc", metres(6378137.0), u"0", u"0.0"},
      {"b equal to a", E::kSemiMinor, u"6378137", metres(6378137.0), u"0", u"0.0"},
      {"e of 1", E::kEccentricity, u"1", metres(0.0), u"1", u"1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services.Clear();
    CEditEllipsoid dialog(&document, Grs80(), false);
    CString minor, flattening, eccentricity;
    int focus = 0;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) { Replace(d, c.field, c.typed); })
        .Then([](DialogDriver& d) { d.Focus(E::kName); })
        .Then([&](DialogDriver& d) {
          minor = d.Text(E::kSemiMinor);
          flattening = d.Text(E::kFlattening);
          eccentricity = d.Text(E::kEccentricity);
          d.Tap(IDOK);
        })
        .Then([&](DialogDriver& d) {
          focus = d.FocusId();
          d.Tap(IDCANCEL);
        });
    const INT_PTR result = dialog.DoModal();
    EXPECT_EQ(minor, c.minor);
    EXPECT_EQ(flattening.Left(c.flattening.GetLength()), c.flattening);
    EXPECT_EQ(eccentricity, c.eccentricity);
    if (c.field == E::kEccentricity) {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(focus, E::kSemiMinor);
      ASSERT_EQ(BoxTexts().size(), 1u);
      EXPECT_NEAR(EllipsoidSemiMinorAxis(Grs80Record()), 6356752.314140, 1e-3);
    } else {
      EXPECT_EQ(result, IDOK);
      EXPECT_THAT(BoxTexts(), ElementsAre());
      EXPECT_NEAR(EllipsoidSemiMinorAxis(Grs80Record()), 6378137.0, 1e-9) << "a sphere";
    }
    // The next case starts from GRS 80 again.
    Grs80Record().SetSemiMajorAxis(6378137.0);
    Grs80Record().SetInverseFlattening(298.257222101);
  }
}

TEST_F(EditEllipsoidTest, TheAxesAndTheirLimitsAreInMetresWhateverTheDistanceUnit) {
  const int32_t before = GetAppManager().DistanceConverter().GetUnits();
  GetAppManager().SetDistanceUnits(7, false);  // US survey feet
  CEditEllipsoid dialog(&document, Grs80(), false);
  CString shown;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          shown = d.Text(E::kSemiMajor);
          ::SetWindowText(d.Control(E::kSemiMajor), u"6000000");
        })
      .Then([](DialogDriver& d) { d.Tap(IDOK); })
      .Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
  dialog.DoModal();
  GetAppManager().SetDistanceUnits(before, false);
  tLengthConverter metres;
  auto inMetres = [&](double v) {
    metres.SetValue(v);
    tWString t;
    metres.Format(t);
    return CString(t.GetString());
  };
  CString format, tooLow;
  format.LoadString(kTextTooLow);
  tooLow.Format(format.GetString(), inMetres(6300000.0).GetString(), inMetres(6400000.0).GetString());
  EXPECT_EQ(shown, inMetres(6378137.0));
  EXPECT_THAT(BoxTexts(), ElementsAre(tooLow));
}

TEST_F(EditEllipsoidTest, AReadOnlyDialogShowsAndWritesNothing) {
  CEditEllipsoid dialog(&document, Grs80(), true);
  CString title;
  bool nameEnabled = true, axisEnabled = true;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    title = CWnd::FromHandle(d.Dialog())->GetWindowText();
    nameEnabled = d.Enabled(E::kName);
    axisEnabled = d.Enabled(E::kSemiMajor);
    ::SetWindowText(d.Control(E::kName), u"Changed");
    d.Tap(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(title, u"Ellipsoid Properties    [Read Only]");
  EXPECT_FALSE(nameEnabled);
  EXPECT_FALSE(axisEnabled);
  EXPECT_EQ(CString(Grs80().GetDisplayName().GetString()), u"GRS 1980");
}

}  // namespace
}  // namespace kartdb_editor_test
