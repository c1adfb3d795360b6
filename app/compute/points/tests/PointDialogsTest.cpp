// The point dialogs: the coordinate modes and their boxes, the field order, names unique in the
// edited list, the free-name rewrite, the elevation source, the coordinate entry.

#include "app/compute/points/PointDialogs.h"

#include <gmock/gmock.h>

#include <cstdlib>

#include "app/compute/points/tests/PointTestSupport.h"
#include "app/modes/pickers/PickSource.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ui::DialogDriver;

// Shared fixture for these tests. Steps for the driver are queued before RunDialog, which blocks
// until the dialog closes, so each test reads controls inside a step, copies what it saw into
// locals and checks them afterwards.
class PointDialogsTest : public marvek::testing::DialogTest {
 protected:
  PointDialogsTest() { ui::RegisterStandardControls(); }
  // Posted rather than sent: the step returns at once and the dialog handles OK later from its own
  // message loop. A sent message would keep the step waiting inside any message box that OK opens.
  static void PressOk(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); }
  static void SetText(DialogDriver& d, int id, const char16_t* text) { ::SetWindowText(d.Control(id), text); }
  // Only the top left corner is meaningful, in the dialog's client coordinates. Right and bottom
  // are plain zeros, so the result must not be used for a width or height.
  static RECT Place(DialogDriver& d, int id) {
    RECT r{};
    ::GetWindowRect(d.Control(id), &r);
    POINT corner{r.left, r.top};
    ::ScreenToClient(d.Dialog(), &corner);
    return RECT{corner.x, corner.y, 0, 0};
  }
  static int Left(DialogDriver& d, int id) { return Place(d, id).left; }
  static int Top(DialogDriver& d, int id) { return Place(d, id).top; }
  // The environment variable picks the folder for the pictures; without it they go to the test's
  // temporary folder.
  static std::filesystem::path ScreenshotPath(const char* name) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
  }

  OpenPointSite site;
};

TEST_F(PointDialogsTest, TheModeFollowsTheCoordinatesHandedIn) {
  struct Case {
    CLocation position;
    // 0 is elevation only, 1 is horizontal only, 2 is both. A null x and y with z 12.5 gives 0,
    // and a null z beside 100 and 200 gives 1.
    int mode;
    bool horizontalEnabled, elevationEnabled;
  } const cases[] = {
      {{kNullValue, kNullValue, 12.5}, 0, false, true},
      {{100.0, 200.0, kNullValue}, 1, true, false},
      {{100.0, 200.0, 12.5}, 2, true, true},
  };
  ASSERT_TRUE(site.opened);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CPointRecord* point = site.AddControlPoint(u"P1", c.position);
    PointArray list;
    // The list holds the very record that is in the document, not a copy, so an accepted edit
    // shows in the point itself.
    list.Add(point);
    CFSEditControlPointDlg dialog(point, &list, nullptr);
    bool first = false, second = false, elevation = false;
    // -1 is neither BST_CHECKED nor BST_UNCHECKED, so the checks below fail if the step never ran.
    int horizontalBox = -1, elevationBox = -1;
    driver.Then([&](DialogDriver& d) {
      first = d.Enabled(kFirstCoordinateEdit);
      second = d.Enabled(kSecondCoordinateEdit);
      elevation = d.Enabled(kElevationEdit);
      horizontalBox = d.Check(kHorizontalBox);
      elevationBox = d.Check(kElevationBox);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_EQ(dialog.m_coordinateMode, c.mode);
    EXPECT_EQ(first, c.horizontalEnabled);
    EXPECT_EQ(second, c.horizontalEnabled);
    EXPECT_EQ(elevation, c.elevationEnabled);
    EXPECT_EQ(horizontalBox, c.horizontalEnabled ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(elevationBox, c.elevationEnabled ? BST_CHECKED : BST_UNCHECKED);
    // The array holds bare pointers: the document has to let go of the point before it is deleted,
    // or it would be left pointing at freed memory. Emptying it also lets the next pass add P1
    // again.
    site.document->GetControlPoints().RemoveAll();
    delete point;
  }
}

// Runs one dialog through the modes 2, 1, 2, 0 and 1. Each tap ends its step and its effect is
// read in the next one, once the dialog has handled it.
TEST_F(PointDialogsTest, SwitchingOneGroupOffSwitchesTheOtherOnAndKeptTextsReturn) {
  ASSERT_TRUE(site.opened);
  CPointRecord* point = site.AddControlPoint(u"P1", {100.0, 200.0, 12.5});
  PointArray list;
  list.Add(point);
  CFSEditControlPointDlg dialog(point, &list, nullptr);
  CString elevationWhileOff, elevationBack, firstWhileOff, firstBack;
  bool horizontalOnAgain = false;
  driver.Then([&](DialogDriver& d) {
    d.Tap(kElevationBox);  // off: horizontal only
  });
  driver.Then([&](DialogDriver& d) {
    elevationWhileOff = d.Text(kElevationEdit);
    EXPECT_FALSE(d.Enabled(kElevationEdit));
    d.Tap(kElevationLabel);  // a tap on the label toggles the box: on again
  });
  driver.Then([&](DialogDriver& d) {
    elevationBack = d.Text(kElevationEdit);
    EXPECT_EQ(d.FocusId(), kElevationEdit);
    // Both groups are on here, so this leaves the elevation alone, mode 0. The next tap then turns
    // off the last group that is on, which the dialog answers by turning the other one on.
    d.Tap(kHorizontalBox);  // off: elevation only
  });
  driver.Then([&](DialogDriver& d) {
    firstWhileOff = d.Text(kFirstCoordinateEdit);
    EXPECT_FALSE(d.Enabled(kFirstCoordinateEdit));
    d.Tap(kElevationBox);  // elevation off switches the horizontal position on again
  });
  driver.Then([&](DialogDriver& d) {
    horizontalOnAgain = d.Enabled(kFirstCoordinateEdit) && d.Check(kHorizontalBox) == BST_CHECKED;
    firstBack = d.Text(kFirstCoordinateEdit);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(elevationWhileOff, CString());
  EXPECT_THAT(elevationBack.ToUtf8(), HasSubstr("12.5"));
  EXPECT_EQ(firstWhileOff, CString());
  EXPECT_TRUE(horizontalOnAgain);
  // Only checked for being filled: this test does not set the field order, so the first field may
  // show either 100 or 200.
  EXPECT_FALSE(firstBack.IsEmpty());
  EXPECT_EQ(dialog.m_coordinateMode, 1);
  EXPECT_DOUBLE_EQ(point->GetPosition().x, 100.0);
  EXPECT_DOUBLE_EQ(point->GetPosition().y, 200.0);
  // The text 12.5 was kept for a return of the elevation, yet it must not be stored while the box
  // is off. OK in mode 1 writes null to z and leaves x and y as they were.
  EXPECT_FALSE(IsValidValue(point->GetPosition().z)) << "a switched-off elevation is stored null";
}

TEST_F(PointDialogsTest, BothFieldOrdersStoreEastInX) {
  ASSERT_TRUE(site.opened);
  for (const bool northFirst : {true, false}) {
    SCOPED_TRACE(northFirst);
    // Set before the dialog is built, since both the labels and the meaning of the two fields
    // depend on it.
    gSite.Display.CoordsAreNorthEast = northFirst;
    CPointRecord* point = site.AddControlPoint(u"P1", {1.0, 2.0, 3.0});
    PointArray list;
    list.Add(point);
    CFSEditControlPointDlg dialog(point, &list, nullptr);
    CString firstLabel, firstText;
    driver.Then([&](DialogDriver& d) {
      firstLabel = d.Text(kFirstCoordinateLabel);
      firstText = d.Text(kFirstCoordinateEdit);
      // The same position is typed in both passes, north 5000000.25 and east 500000.75, with only
      // the fields exchanged. North and east differ by a factor of ten, so a swap cannot go
      // unnoticed in the checks on x and y.
      SetText(d, kFirstCoordinateEdit, northFirst ? u"5000000.25" : u"500000.75");
      SetText(d, kSecondCoordinateEdit, northFirst ? u"500000.75" : u"5000000.25");
      PressOk(d);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(firstLabel, CString(northFirst ? u"North" : u"East"));
    // The point starts with x 1 and y 2, so the first field shows 2 when north leads and 1 when
    // east leads. A substring is enough because the number of decimals shown is not the subject
    // here.
    EXPECT_THAT(firstText.ToUtf8(), HasSubstr(northFirst ? "2" : "1"));
    EXPECT_DOUBLE_EQ(point->GetPosition().x, 500000.75);
    EXPECT_DOUBLE_EQ(point->GetPosition().y, 5000000.25);
    site.document->GetControlPoints().RemoveAll();
    delete point;
  }
}

TEST_F(PointDialogsTest, AnEmptyElevationIsAcceptedOnlyHorizontallyOnly) {
  ASSERT_TRUE(site.opened);
  struct Case {
    CLocation position;
    // With a null z the dialog opens in horizontal mode and the blank elevation is not needed.
    // With z 3.0 the elevation is switched on, and a blank field is refused.
    bool accepted;
  } const cases[] = {{{1.0, 2.0, kNullValue}, true}, {{1.0, 2.0, 3.0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accepted);
    CPointRecord* point = site.AddControlPoint(u"P1", c.position);
    PointArray list;
    list.Add(point);
    CFSEditControlPointDlg dialog(point, &list, nullptr);
    driver.Then([&](DialogDriver& d) {
      SetText(d, kElevationEdit, u"");
      PressOk(d);
    });
    // Queued for the refused case alone. The message leaves the dialog open, so Escape has to
    // close it; in the accepted case these steps would wait for windows that do not come.
    if (!c.accepted) driver.AnswerMessageBoxes({IDOK}).Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), c.accepted ? IDOK : IDCANCEL);
    // The refused OK must not have written anything, so the old value is still there exactly.
    if (!c.accepted) { EXPECT_EQ(point->GetPosition().z, 3.0); }
    site.document->GetControlPoints().RemoveAll();
    delete point;
  }
}

TEST_F(PointDialogsTest, ANameIsUniqueInTheListByNaturalOrder) {
  ASSERT_TRUE(site.opened);
  CPointRecord* a7 = site.AddControlPoint(u"A7", {1.0, 2.0, 3.0});
  CPointRecord* b = site.AddControlPoint(u"B1", {4.0, 5.0, 6.0}, u"KERB");
  PointArray list;
  list.Add(a7);
  list.Add(b);
  struct Case {
    const char16_t* typed;
    // B1 is the edited point's own name and does not clash with itself. a007 and a7 both equal A7,
    // because letter case is ignored and the digits compare as a number.
    bool accepted;
  } const cases[] = {{u"B1", true}, {u"a007", false}, {u"a7", false}, {u"B2", true}};
  // The passes share point b, so their order matters: B2 comes last because a refused case expects
  // to find the name B1 still in place.
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    CFSEditControlPointDlg dialog(b, &list, nullptr);
    driver.Then([&](DialogDriver& d) {
      SetText(d, kPointNameEdit, c.typed);
      PressOk(d);
    });
    if (!c.accepted) driver.AnswerMessageBoxes({IDOK}).Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(CString(b->GetPointName()), CString(c.accepted ? c.typed : u"B1"));
    // GetName is the point's code and GetPointName its name; renaming must leave the code alone.
    EXPECT_EQ(CString(b->GetName()), CString(u"KERB"));
  }
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(u"Another point of the list has this name.",
                                                    u"Another point of the list has this name."));
}

TEST_F(PointDialogsTest, ANewPointUnderATakenNameGetsTheFreeNameAndStays) {
  ASSERT_TRUE(site.opened);
  PointArray list;
  // The record is made by the document but put only in the local list. This is the list that
  // m_list hands to the dialog, for the proposed name, the search for clashes and the new point.
  list.Add(site.document->NewPointRecord(u"P7", u"", {1.0, 2.0, 3.0}));
  CFSAddNewControlPtDlg dialog(true, 0.0, 0.0, 0.0, nullptr);
  dialog.m_list = &list;
  CString proposed, rewritten;
  driver.Then([&](DialogDriver& d) {
    proposed = d.Text(kPointNameEdit);
    // Clashes with P7 despite the small letter. The first OK therefore stores nothing: it shows
    // the message, rewrites the field to p8 and keeps the dialog open for the second OK.
    SetText(d, kPointNameEdit, u"p7");
    SetText(d, kFirstCoordinateEdit, u"10");
    SetText(d, kSecondCoordinateEdit, u"20");
    SetText(d, kElevationEdit, u"30");
    PressOk(d);
  });
  driver.AnswerMessageBoxes({IDOK}).Then([&](DialogDriver& d) {
    rewritten = d.Text(kPointNameEdit);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(proposed, CString(u"P8")) << "the free name after the list's last point";
  // The rewrite counts on from the text that was typed, so the small p stays, whereas the proposal
  // P8 came from the list's P7.
  EXPECT_EQ(rewritten, CString(u"p8")) << "the typed name's next free one";
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(CString(list[1]->GetPointName()), CString(u"p8"));
  EXPECT_THAT(driver.messageBoxTexts(),
              ElementsAre(u"A point named \"p7\" exists already. The next free name is p8."));
  // The array does not free its records, so the test deletes both: the one it made and the one the
  // dialog appended.
  for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
}

TEST_F(PointDialogsTest, TheElevationSourceOffersTheDesignOnlyWhereItHasOne) {
  ASSERT_TRUE(site.opened);
  for (const double design : {kNullValue, 42.25}) {
    SCOPED_TRACE(design);
    site.services->surfaceElevation = design;
    CPointRecord* point = site.AddControlPoint(u"P1", {1.0, 2.0, 3.0});
    PointArray list;
    list.Add(point);
    CFSEditControlPointDlg dialog(point, &list, nullptr);
    bool firstItemEnabled = true;
    driver.Then([](DialogDriver& d) { d.Tap(kElevationSourceButton); });
    driver.Then([&](DialogDriver& d) {
      // The tap opened a menu on top of the point dialog, so the driver's current dialog is now
      // that popup.
      auto* popup = dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandle(d.Dialog()));
      // A fatal assertion inside a step returns from the step only, not from the test.
      ASSERT_NE(popup, nullptr);
      firstItemEnabled = popup->Items().at(0).enabled != 0;
      if (firstItemEnabled)
        ::PostMessage(d.Dialog(), WM_KEYDOWN, '1', 0);
      else
        d.Press(VK_ESCAPE);
    });
    // The menu is closed by now and this OK goes to the point dialog. It stores 42.25 if the first
    // item was chosen, and the unchanged 3.0 after Escape.
    driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(firstItemEnabled, IsValidValue(design));
    EXPECT_DOUBLE_EQ(point->GetPosition().z, IsValidValue(design) ? design : 3.0);
    site.document->GetControlPoints().RemoveAll();
    delete point;
  }
}

TEST_F(PointDialogsTest, TheNewPointsDialogLaysOutWithAndWithoutTheElevation) {
  ASSERT_TRUE(site.opened);
  for (const bool askElevation : {true, false}) {
    SCOPED_TRACE(askElevation);
    CFSAddNewCtrlPointsDlg dialog;
    dialog.m_askElevation = askElevation;
    // Both start as the opposite of what is expected, so a step that never ran fails the test.
    bool elevationShown = !askElevation, coordinatesShown = true;
    int focus = 0;
    driver.Then([&](DialogDriver& d) {
      elevationShown = d.Visible(kElevationEdit) && d.Visible(kElevationSourceButton);
      // Joined with "or", so that either control being visible is enough to fail the check for no
      // coordinates.
      coordinatesShown = d.Visible(kFirstCoordinateEdit) || d.Visible(kHorizontalBox);
      focus = d.FocusId();
      for (int id : {kNameLabel, kPointNameEdit, kCodeLabel, kPointCodeCombo}) EXPECT_EQ(Left(d, id), 5) << id;
      if (askElevation) { EXPECT_EQ(Left(d, kElevationSourceButton), 105); }
      EXPECT_LT(Top(d, kNameLabel), Top(d, kPointNameEdit));
      EXPECT_LT(Top(d, kPointNameEdit), Top(d, kCodeLabel));
      // With the code and name checks around it, this fixes the order from top to bottom: name,
      // elevation if asked for, code.
      if (askElevation) { EXPECT_LT(Top(d, kElevationEdit), Top(d, kCodeLabel)); }
      ::SetWindowText(d.Control(kPointCodeCombo), u"Kerb");
      if (askElevation) SetText(d, kElevationEdit, u"12.5");
      PressOk(d);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(elevationShown, askElevation);
    EXPECT_FALSE(coordinatesShown);
    EXPECT_NE(focus, kPointNameEdit);
    // The proposed name is accepted untouched and is the same in both passes: the dialog only
    // hands back what was entered, and closing it with OK does not use up the name.
    EXPECT_EQ(dialog.m_name, CString(u"StkPt1"));
    EXPECT_EQ(dialog.m_code, CString(u"Kerb"));
    // An accepted code is also remembered as the last one used, outside the dialog object.
    EXPECT_EQ(GetLastPointCode(), CString(u"Kerb"));
    if (askElevation) { EXPECT_DOUBLE_EQ(dialog.m_elevation, 12.5); }
  }
}

TEST_F(PointDialogsTest, NewPointsDialogScreenshot) {
  ASSERT_TRUE(site.opened);
  // Off for the pictures only. The setting is made through a free function and would outlast this
  // test, so it is switched on again at the end; no assertion in between can leave the test early.
  ui::SetTestFontMode(false);
  for (const bool askElevation : {true, false}) {
    CFSAddNewCtrlPointsDlg dialog;
    dialog.m_askElevation = askElevation;
    driver.Then([&](DialogDriver& d) {
      EXPECT_TRUE(d.Screenshot(ScreenshotPath(askElevation ? "compute-new-points-elevation.png"
                                                            : "compute-new-points.png")));
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  ui::SetTestFontMode(true);
}

// Opening the dialog and pressing OK must return the same numbers, whichever field comes first. No
// open site is asserted here, as the values pass through the dialog's own fields.
TEST_F(PointDialogsTest, TheCoordinateEntryRoundTripsWithOrWithoutElevation) {
  struct Case {
    bool northFirst;
    double elevation;
    bool clearElevation;
  } const cases[] = {{true, 12.5, false}, {false, 12.5, false}, {true, 12.5, true}, {false, kNullValue, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.northFirst << " " << c.elevation << " " << c.clearElevation);
    gSite.Display.CoordsAreNorthEast = c.northFirst;
    CFSEnterCoordinateDlg dialog;
    dialog.m_north = 5000000.5;
    dialog.m_east = 500000.25;
    dialog.m_elevation = c.elevation;
    int box = -1;
    driver.Then([&](DialogDriver& d) {
      box = d.Check(kElevationBox);
      // The tap and the OK are separate steps, so the box has changed before OK reads the fields.
      if (c.clearElevation) d.Tap(kElevationBox);
    });
    driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(box, IsValidValue(c.elevation) ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_DOUBLE_EQ(dialog.m_north, 5000000.5);
    EXPECT_DOUBLE_EQ(dialog.m_east, 500000.25);
    // Null comes back both when the user clears a given elevation of 12.5 and when there was none
    // to begin with.
    if (c.clearElevation || !IsValidValue(c.elevation))
      EXPECT_FALSE(IsValidValue(dialog.m_elevation));
    else
      EXPECT_DOUBLE_EQ(dialog.m_elevation, c.elevation);
  }
}

TEST_F(PointDialogsTest, TheCoordinateEntryRefusesAnEmptyNorthAndRestoresTheKeptElevation) {
  CFSEnterCoordinateDlg dialog;
  dialog.m_elevation = 7.0;
  // Puts north in the first field, the one emptied below.
  gSite.Display.CoordsAreNorthEast = true;
  CString restored;
  driver.Then([](DialogDriver& d) { d.Tap(kElevationBox); });
  // The first tap switches the elevation off and this one switches it on again, which has to bring
  // the text 7 back.
  driver.Then([](DialogDriver& d) { d.Tap(kElevationBox); });
  driver.Then([&](DialogDriver& d) {
    restored = d.Text(kElevationEdit);
    ::SetWindowText(d.Control(kFirstCoordinateEdit), u"");
    PressOk(d);
  });
  driver.AnswerMessageBoxes({IDOK}).Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(restored.ToUtf8(), HasSubstr("7"));
  // One message for the missing north and no second one: the dialog stayed open after it and
  // Escape left without a question.
  EXPECT_EQ(driver.messageBoxTexts().size(), 1u);
}

}  // namespace
}  // namespace marvek::compute::testing
