// The name dialogs, the dependants' confirmation, the group choosers and the editor document's
// edit and add.

#include <gmock/gmock.h>

#include <functional>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneRecord.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/ItemDialogs.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditZoneGroup.h"
#include "csys/editor/sheets/EditCreateGridFile.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbPropertySheet.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;
using namespace kartdb_editor;

// Exercises the dialogs that copy, rename, paste, choose and confirm records, together with the
// document's edit, add, delete, hide and create operations. The fixture builds a document with two
// ellipsoids and one group of two systems, and installs a RecordingEditor in place of the real
// record editors, so editing answers at once with a preset result. Dialogs that do open are worked
// by DialogDriver steps queued before the call that shows them. Checks then compare the database,
// the wrapper arrays and the recorded boxes, which must agree with each other.
tEllipsoidRecord* Ellipsoid(const char16_t* name, const char* exportName) {
  return new tEllipsoidRecord(tWString(name), tString(exportName), false, -1, 6378137.0, 298.257223563);
}

// The group pointer is what makes a system depend on its group, and the confirmation, delete and
// hide tests rely on it. The datum is left unset, so these systems depend on nothing else the
// tests add.
tKartlibDatabaseRecord* Zone(const char16_t* name, const char* exportName, tKartlibDatabaseRecord* group) {
  ZoneCommonValues common;
  common.name = tWString(name);
  common.exportName = tString(exportName);
  common.zoneGroup = group;
  return new tTransverseMercatorZoneRecord(common, 0.0, 0.15, 0.0, 500000.0, 0.9996);
}

// Answers every edit as told and logs what it was asked.
class RecordingEditor : public RecordEditor {
 public:
  // The result for every kind except datums. It starts as OK, so a test that does not set it has
  // its edits accepted without any dialog.
  int answer = kIdOk;
  // One entry per edit, holding the read-only flag the document passed. An empty list therefore
  // proves that no editor was reached; datum edits are not logged.
  std::vector<bool> readOnly;
  int EditEllipsoid(HWND__*, CKARTDBEllipsoidRecord&, bool ro) override {
    readOnly.push_back(ro);
    return answer;
  }
  int EditZoneGroup(HWND__*, CKARTDBZoneGroupRecord&, bool ro) override {
    readOnly.push_back(ro);
    return answer;
  }
  // Datums have an answer of their own, and it starts as Cancel, so a test that wants a new datum
  // transformation must first set it to OK.
  int datumAnswer = kIdCancel;
  int EditDatum(HWND__*, CKARTDBDatumMethodRecord&, bool) override { return datumAnswer; }
  int EditGeoid(HWND__*, CKARTDBGeoidRecord&, bool ro) override {
    readOnly.push_back(ro);
    return answer;
  }
  int EditZone(HWND__*, CKARTDBZoneRecord&, bool ro, bool) override {
    readOnly.push_back(ro);
    return answer;
  }
  int EditSite(HWND__*, CKARTDBSiteRecord&, bool ro, bool) override {
    readOnly.push_back(ro);
    return answer;
  }
};

class ItemDialogsTest : public EditorTest {
 protected:
  // SetRecordEditor returns the editor that was installed, kept for the destructor. The editor
  // member is declared before before_, so it is already constructed when its address is handed
  // over.
  ItemDialogsTest() : before_(SetRecordEditor(&editor)) {
    document.database = std::make_unique<tKartlibDatabase>();
    document.database->AddRecord(Ellipsoid(u"Clarke", "CLARKE"));
    document.database->AddRecord(Ellipsoid(u"Bessel", "BESSEL"));
    group_ = new tZoneGroupRecord(tWString(u"UTM"), tString("UTM"), false, -1);
    document.database->AddRecord(group_);
    document.database->AddRecord(Zone(u"Zone 31", "UTM31", group_));
    document.database->AddRecord(Zone(u"Zone 32", "UTM32", group_));
    // Mode 1 lets records be edited. With 0 the document passes every edit on as read-only, as the
    // edit test below shows.
    document.openMode = 1;
    document.BuildRecordWrappers();
  }
  // Restored in the destructor's body, before the members are destroyed, so the program is not
  // left pointing to a dead editor.
  ~ItemDialogsTest() override { SetRecordEditor(before_); }

  CKARTDBRecord* EllipsoidWrapper(int i) { return document.ellipsoidWrappers[i]; }
  // Looked up on each call instead of being stored, because BuildRecordWrappers and the deletions
  // change the array. It needs at least one group, so it must not be used once the group has been
  // deleted.
  CKARTDBZoneGroupRecord* Group() { return static_cast<CKARTDBZoneGroupRecord*>(document.zoneGroupWrappers[0]); }

  RecordingEditor editor;
  CKARTDBDoc2 document;

 private:
  RecordEditor* before_;
  tZoneGroupRecord* group_ = nullptr;
};

// Shared by the copy, rename and name-conflict dialogs, which use the same two field ids. Both
// texts are set directly, so the export name is exactly what the test gives and does not come from
// mirrored typing.
void SetNames(DialogDriver& d, const char16_t* name, const char16_t* exportName) {
  ::SetWindowText(d.Control(kToName), name);
  ::SetWindowText(d.Control(kToExportName), exportName);
}

TEST_F(ItemDialogsTest, DuplicatingAGroupAddsItAndCopiesOfItsSystemsButListsOnlyTheGroup) {
  // Made with false, so the array does not own its records: the fixture's group is not released
  // with it, and the copy has to be released by hand at the end.
  CKARTDBRecordArray names(false);
  names.Add(Group());
  CCopyItemDialog dialog(Group(), &names, &document, nullptr);
  CString from, to;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    from = d.Text(kFromName);
    to = d.Text(kToName);
    SetNames(d, u"UTM copy", u"UTM2");
    d.Tap(IDOK);
  });
  const uint32_t before = document.database->GetRecordCount();
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(from, u"UTM");
  EXPECT_EQ(to, u"");
  ASSERT_NE(dialog.copy, nullptr);
  // The name list grows by one, from the original group to the group and its copy, while the
  // database grows by three: the new group and copies of its two systems.
  EXPECT_EQ(names.GetCount(), 2);
  EXPECT_EQ(names[1], dialog.copy);
  EXPECT_EQ(document.database->GetRecordCount(), before + 3);
  auto* copy = static_cast<CKARTDBZoneGroupRecord*>(dialog.copy);
  EXPECT_EQ(CString(copy->GetDisplayName().GetString()), u"UTM copy");
  ASSERT_EQ(copy->zones.GetCount(), 2);
  // The database is asked as well as the wrapper: the copied system records must refer to the new
  // group, which the wrapper's own list of systems would not prove.
  const tValueDynamicArray zones = document.database->GetZonesOfGroup(copy->record);
  EXPECT_EQ(zones.GetCount(), 2u) << "the copied systems belong to the copied group";
  for (int i = 0; i < copy->zones.GetCount(); ++i) {
    EXPECT_TRUE(copy->zones[i]->IsUserRecord());
    EXPECT_EQ(document.WrapperOf(copy->zones[i]->record), copy->zones[i]);
  }
  EXPECT_TRUE(document.IsModified());
  dialog.copy->Release();  // the names array does not own it here
}

TEST_F(ItemDialogsTest, RenameChecksTheOtherRecordsOnly) {
  struct Case {
    const char* name;
    const char16_t* newName;
    const char16_t* newExport;
    INT_PTR result;
    int focus;  // after the refusal
  };
  // The record being renamed is skipped in the comparison, so its own names are accepted. The next
  // two cases each clash in one name only, which shows that both names are checked and that the
  // focus goes to the one at fault.
  const Case cases[] = {
      {"its own names", u"Clarke", u"CLARKE", IDOK, 0},
      {"another record's export name", u"Clarke 1866", u"BESSEL", IDCANCEL, kToExportName},
      {"another record's name", u"Bessel", u"B2", IDCANCEL, kToName},
      {"an empty export name", u"Clarke", u"", IDCANCEL, kToExportName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.Clear();
    // Every case renames the same ellipsoid. That works because the accepted case writes back the
    // names it already had and the refused ones change nothing, so "Clarke" is shown each time.
    CRenameItemDialog dialog(EllipsoidWrapper(0), &document.ellipsoidWrappers, &document, nullptr);
    CString title, shownName;
    int focus = 0;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
            title = CWnd::FromHandle(d.Dialog())->GetWindowText();
            shownName = d.Text(kToName);
            SetNames(d, c.newName, c.newExport);
            d.Tap(IDOK);
          })
        .Then([&](DialogDriver& d) {
          // An accepted rename has closed the dialog by now, which leaves focus at 0 as the first
          // case expects.
          if (!d.Dialog()) return;
          focus = d.FocusId();
          d.Tap(IDCANCEL);
        });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(title, u"Rename");
    EXPECT_EQ(shownName, u"Clarke");
    if (c.focus) {
      EXPECT_EQ(focus, c.focus);
      ASSERT_EQ(BoxTexts().size(), 1u);
    }
  }
}

TEST_F(ItemDialogsTest, AConflictOverTheExportNameOpensOnTheEmptiedExportName) {
  // Only the export name clashes with the existing Clarke record. The dialog therefore keeps
  // "Krassowsky", empties the export name and starts there, so the user has just the clashing name
  // to replace.
  CKARTDBEllipsoidRecord pasted(Ellipsoid(u"Krassowsky", "CLARKE"), 0x10000000, true);
  CPasteNameConflictDialog dialog(&pasted, EllipsoidWrapper(0), &document.ellipsoidWrappers, &document, nullptr);
  CString title, name, exportName;
  int focus = 0;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    title = CWnd::FromHandle(d.Dialog())->GetWindowText();
    name = d.Text(kToName);
    exportName = d.Text(kToExportName);
    focus = d.FocusId();
    d.Tap(IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(name, u"Krassowsky");
  EXPECT_EQ(exportName, u"");
  EXPECT_EQ(focus, kToExportName);
  EXPECT_EQ(title, u"Name Conflict - Rename New Ellipsoid Record.");
}

TEST_F(ItemDialogsTest, TheConflictDialogRefusesANameOfTheArrayEvenThePastedRecordsOwn) {
  CKARTDBEllipsoidRecord pasted(Ellipsoid(u"Clarke", "CLARKE"), 0x10000000, true);
  // The array holds both the existing record and the pasted one, each named "Clarke". Giving a
  // free export name is not enough: the unchanged name is refused with a single box, and the focus
  // returns to the name.
  CKARTDBRecordArray names(false);
  names.Add(EllipsoidWrapper(0));
  names.Add(&pasted);
  CPasteNameConflictDialog dialog(&pasted, EllipsoidWrapper(0), &names, &document, nullptr);
  DialogDriver driver;
  int focus = 0;
  driver.Then([&](DialogDriver& d) {
          SetNames(d, u"Clarke", u"NEW");
          d.Tap(IDOK);
        })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  CString taken;
  taken.LoadString(kTextNameTaken);
  EXPECT_THAT(BoxTexts(), ElementsAre(taken));
  EXPECT_EQ(focus, kToName);
}

TEST_F(ItemDialogsTest, DependantsNameTheSystemWithItsGroup) {
  CKARTDBRecord* zone = Group()->zones[0];
  // Each pair is a record and the record it depends on. A null second part puts the record in the
  // selected list, otherwise it goes to the dependent list with its reason. The second pair is
  // made up for its text, since in the fixture it is the system that depends on the group.
  CDependantRecords dialog(&document, {{zone->record, nullptr}, {Group()->record, zone->record}}, 0, 0, 0);
  CString selected, dependent, title;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    title = CWnd::FromHandle(d.Dialog())->GetWindowText();
    // Reads row 0 only, which is enough as each list gets one record here. The buffer must hold
    // the whole row and its null, because LB_GETTEXT is not told the buffer's size.
    auto text = [](HWND list) {
      char16_t buffer[200] = {};
      ::SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer));
      return CString(buffer);
    };
    selected = text(d.Control(kSelectedRecords));
    dependent = text(d.Control(kDependentRecords));
    d.Tap(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(title, u"Confirm Edit");
  // A system is named with its group in brackets, both as a selected record and as the reason for
  // a dependency; a group is named alone.
  EXPECT_EQ(selected, u"Coordinate System Zone 31 (UTM)");
  EXPECT_EQ(dependent, u"Coordinate System Group UTM  - depends on Coordinate System Zone 31 (UTM)");
}

TEST_F(ItemDialogsTest, GroupChoosers) {
  {
    CSelectZoneGroup dialog(&document, nullptr);
    DialogDriver driver;
    // The first OK is refused with one box and leaves the dialog open, so the next steps can
    // select a row and try again. No change notification is sent with the selection: the dialog
    // must read the list when OK is pressed.
    driver.Then([](DialogDriver& d) { d.Tap(IDOK); })  // nothing chosen: 216
        .Then([](DialogDriver& d) { ::SendMessage(d.Control(kZoneGroupList), LB_SETCURSEL, 0, 0); })
        .Then([](DialogDriver& d) { d.Tap(IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.groupName, u"UTM");
    CString text;
    text.LoadString(kTextChooseZoneGroup);
    EXPECT_THAT(BoxTexts(), ElementsAre(text));
  }
  {
    services.Clear();
    CSelectDatumGroup dialog(&document, 0x40000001, nullptr);
    DialogDriver driver;
    bool listEnabled = true;
    // Choosing a new group disables the list, so OK must pass without a selected row. The caller
    // learns of that choice through an empty group name.
    driver.Then([](DialogDriver& d) { d.Tap(kCreateNewGroup); })
        .Then([&](DialogDriver& d) {
          listEnabled = d.Enabled(kDatumGroupList);
          d.Tap(IDOK);
        });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(dialog.groupName, u"");
    EXPECT_THAT(BoxTexts(), ElementsAre()) << "a new group asks nothing of the list";
  }
}

TEST_F(ItemDialogsTest, EditRecordAsksForDependantsAndMarksTheDocumentOnlyForARealEdit) {
  // A group with systems depending on it: Cancel in the confirmation leaves it unedited.
  DialogDriver driver;
  // The confirmation comes before the editor, so cancelling it must leave the editor's log empty.
  driver.Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
  EXPECT_EQ(document.EditRecord(Group(), false), IDCANCEL);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_THAT(editor.readOnly, ElementsAre());

  struct Case {
    const char* name;
    int openMode;
    bool readOnly;
    int answer;
    bool editedReadOnly;
    bool modified;
  };
  // Either a read-only request or a document not opened for editing makes the edit read-only, and
  // then even an accepted edit leaves the document unmodified. Only a writable edit that ends in
  // OK sets the flag.
  const Case cases[] = {
      {"opened to edit", 1, false, kIdOk, false, true},
      {"read-only asked", 1, true, kIdOk, true, false},
      {"not opened to edit", 0, false, kIdOk, true, false},
      {"cancelled", 1, false, kIdCancel, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor.readOnly.clear();
    editor.answer = c.answer;
    document.openMode = c.openMode;
    // Cleared for each case, because the flag set by the first one would otherwise still be there
    // in the following three.
    document.SetModifiedFlag(false);
    // Nothing refers to this ellipsoid, so no confirmation opens and the loop needs no driver.
    EXPECT_EQ(document.EditRecord(EllipsoidWrapper(1), c.readOnly), c.answer);
    EXPECT_THAT(editor.readOnly, ElementsAre(c.editedReadOnly));
    EXPECT_EQ(document.IsModified(), c.modified);
  }
}

TEST_F(ItemDialogsTest, AnAddedRecordIsTheUsersAndFoundByKeyAndWrapper) {
  // Created as a system record with a key given in advance, so the checks below show what adding
  // does: the record becomes the user's, and its key, whatever it is by then, leads to the
  // wrapper.
  auto* record = new tEllipsoidRecord(tWString(u"Hayford"), tString("HAYFORD"), true, 7, 6378388.0, 297.0);
  auto* wrapper = new CKARTDBEllipsoidRecord(record, 0x10000000, true);
  document.AddRecord(record, wrapper);
  EXPECT_FALSE(record->IsSystem());
  // The wrapper was made as the record's owner. Once the record is in the database the wrapper
  // must give it up, or releasing the wrapper would delete a record the database still holds.
  EXPECT_EQ(wrapper->ownsRecord, 0);
  EXPECT_EQ(document.WrapperOf(record), wrapper);
  EXPECT_EQ(document.FindRecordByKey(record->GetKey()), wrapper);
  wrapper->Release();
}

TEST_F(ItemDialogsTest, DeletingAsksFirstAndTakesTheRecordsWithTheirDependants) {
  // Nothing depends on an ellipsoid here: asked all the same; Cancel keeps it.
  {
    // Unlike editing or hiding, deleting asks even when nothing depends on the record. The driver
    // is in a block of its own, so it is finished before the next one starts.
    DialogDriver driver;
    CString title;
    driver.Then([&](DialogDriver& d) {
      title = CWnd::FromHandle(d.Dialog())->GetWindowText();
      d.Tap(IDCANCEL);
    });
    EXPECT_EQ(document.DeleteRecord(EllipsoidWrapper(0)), 0);
    EXPECT_EQ(title, u"Confirm Delete");
    EXPECT_EQ(document.ellipsoidWrappers.GetCount(), 2);
  }
  const uint32_t before = document.database->GetRecordCount();
  CKARTDBRecord* group = Group();
  // Taken before the deletion, since the wrapper may not be used afterwards. Later the pointer
  // serves only as a key for WrapperOf and is not dereferenced.
  tKartlibDatabaseRecord* groupRecord = group->record;
  DialogDriver driver;
  int listed = 0;
  driver.Then([&](DialogDriver& d) {
    // Adding up both lists checks that each record going away is shown, whichever list it is in:
    // one group and two systems make 3, the same number the database must lose.
    listed = static_cast<int>(::SendMessage(d.Control(kSelectedRecords), LB_GETCOUNT, 0, 0) +
                              ::SendMessage(d.Control(kDependentRecords), LB_GETCOUNT, 0, 0));
    d.Tap(IDOK);
  });
  EXPECT_NE(document.DeleteRecord(group), 0);
  EXPECT_EQ(listed, 3) << "the group and its two systems";
  EXPECT_EQ(document.database->GetRecordCount(), before - 3);
  EXPECT_EQ(document.zoneGroupWrappers.GetCount(), 0);
  EXPECT_EQ(document.WrapperOf(groupRecord), nullptr);
  EXPECT_TRUE(document.IsModified());
}

TEST_F(ItemDialogsTest, HidingTakesTheDependantsAlongAndShowingBringsBackWhatARecordNeeds) {
  tValueDynamicArray asked;
  asked.Add(Group()->record);
  {
    DialogDriver driver;
    driver.Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
    EXPECT_EQ(document.HideRecords(asked), 0);
    EXPECT_FALSE(Group()->IsHidden());
  }
  DialogDriver driver;
  CString title;
  driver.Then([&](DialogDriver& d) {
    title = CWnd::FromHandle(d.Dialog())->GetWindowText();
    d.Tap(IDOK);
  });
  // The result is not the number of records hidden. Cancel gave 0, this confirmed hiding of three
  // records gives 2, and the ellipsoid below, hidden without a question, gives 1.
  EXPECT_EQ(document.HideRecords(asked), 2);
  EXPECT_EQ(title, u"Confirm Hide");
  EXPECT_TRUE(Group()->IsHidden());
  EXPECT_TRUE(Group()->zones[0]->IsHidden());
  EXPECT_TRUE(Group()->zones[1]->IsHidden());
  // Showing works upwards only: the system brings back the group it refers to, but the group does
  // not bring back its other system.
  document.UnhideRecord(Group()->zones[0]);
  EXPECT_FALSE(Group()->zones[0]->IsHidden());
  EXPECT_FALSE(Group()->IsHidden()) << "a visible system never refers to a hidden group";
  EXPECT_TRUE(Group()->zones[1]->IsHidden());

  tValueDynamicArray alone;
  alone.Add(EllipsoidWrapper(1)->record);
  EXPECT_EQ(document.HideRecords(alone), 1) << "nothing depends on it: nothing asked";
  EXPECT_TRUE(EllipsoidWrapper(1)->IsHidden());
}

TEST_F(ItemDialogsTest, NewRecordsAreAddedOnlyWhenTheirEditorIsAccepted) {
  struct Case {
    const char* name;
    // Functions rather than stored values, because the record is made twice in each case and the
    // list has to be looked up in the document each time.
    std::function<CKARTDBRecord*(CKARTDBDoc2&)> make;
    std::function<CKARTDBRecordArray&(CKARTDBDoc2&)> list;
  };
  const Case cases[] = {
      {"ellipsoid", [](CKARTDBDoc2& d) { return d.NewEllipsoid(); }, [](CKARTDBDoc2& d) -> CKARTDBRecordArray& { return d.ellipsoidWrappers; }},
      {"geoid model", [](CKARTDBDoc2& d) { return d.NewGeoidModel(); }, [](CKARTDBDoc2& d) -> CKARTDBRecordArray& { return d.geoidWrappers; }},
      {"coordinate-system group", [](CKARTDBDoc2& d) { return d.NewZoneGroup(); },
       [](CKARTDBDoc2& d) -> CKARTDBRecordArray& { return d.zoneGroupWrappers; }},
      {"site", [](CKARTDBDoc2& d) { return d.NewSite(); }, [](CKARTDBDoc2& d) -> CKARTDBRecordArray& { return d.siteWrappers; }},
      {"coordinate system", [this](CKARTDBDoc2& d) { return d.NewCoordinateSystem(Group(), 32799); },
       [this](CKARTDBDoc2&) -> CKARTDBRecordArray& { return Group()->zones; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor.readOnly.clear();
    // Counts are taken anew for each case, since the record accepted in the case before stays in
    // the document.
    const uint32_t before = document.database->GetRecordCount();
    const int listed = c.list(document).GetCount();
    // The refused attempt comes first, so a record left behind by it would show up in the counts
    // at once and again in the accepted attempt's.
    editor.answer = kIdCancel;
    EXPECT_EQ(c.make(document), nullptr);
    EXPECT_EQ(document.database->GetRecordCount(), before);
    EXPECT_EQ(c.list(document).GetCount(), listed);
    editor.answer = kIdOk;
    CKARTDBRecord* made = c.make(document);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(document.database->GetRecordCount(), before + 1);
    EXPECT_EQ(c.list(document).GetCount(), listed + 1);
    EXPECT_TRUE(made->IsUserRecord());
    EXPECT_EQ(document.WrapperOf(made->record), made);
    // Two entries, one for the cancelled and one for the accepted attempt. Both are false, because
    // a new record must be open to editing.
    EXPECT_THAT(editor.readOnly, ElementsAre(false, false));
  }
}

TEST_F(ItemDialogsTest, ANewCoordinateSystemIsOfTheCommandsProjectionWithTheGroupsDefaults) {
  auto* group = static_cast<tZoneGroupRecord*>(Group()->record);
  // Values unlike a plain record's, so the new system can only have them from its group.
  // South-positive is left out on purpose: the check that it stays false shows that each flag is
  // copied by itself.
  group->parameters.SetHorizontalUnits(7);
  group->parameters.SetVerticalUnits(1);
  group->parameters.SetSouthAzimuth(1);
  group->parameters.SetWestPositive(1);
  struct Case {
    unsigned command;
    int32_t typeCode;  // 0: nothing made
  };
  // Each command must give the type code of its own projection. The last two make no system at
  // all, and must return null instead of falling back to some other projection.
  const Case cases[] = {
      {32797, zone_kinds::kPlane.typeCode},      {32799, zone_kinds::kTransverseMercator.typeCode},
      {32802, zone_kinds::kLambertTwoParallel.typeCode}, {32816, zone_kinds::kDoubleStereographic.typeCode},
      {32872, zone_kinds::kGridProjection.typeCode}, {32800, 0}, {32817, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The editor's preset answer is OK, so each known command adds its system without a dialog.
    // The systems gather in the same group from case to case.
    CKARTDBRecord* made = document.NewCoordinateSystem(Group(), c.command);
    if (!c.typeCode) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    const auto* zone = dynamic_cast<const tZoneRecord*>(made->record);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetTypeCode(), c.typeCode);
    EXPECT_EQ(zone->zoneGroup.record, group);
    EXPECT_EQ(zone->grid.GetHorizontalUnits(), 7);
    EXPECT_EQ(zone->grid.GetVerticalUnits(), 1);
    EXPECT_TRUE(zone->grid.IsSouthAzimuth());
    EXPECT_FALSE(zone->grid.IsSouthPositive());
    EXPECT_TRUE(zone->grid.IsWestPositive());
    // The wrapper must lead back to the group's wrapper, just as the record refers to the group's
    // record.
    EXPECT_EQ(static_cast<CKARTDBZoneRecord*>(made)->ownerGroup, Group());
  }
}

TEST_F(ItemDialogsTest, ANewDatumTransformationJoinsItsGroupOnceAndANewGroupHasItAsDefault) {
  auto* ed50 = new tMolodenskyRecord(tWString(u"ED50"), tString("ED50"), false, -1);
  ed50->ellipsoid.record = EllipsoidWrapper(1)->record;
  document.database->AddRecord(ed50);
  // The datum was added straight to the database, so the wrappers are rebuilt to give it a datum
  // group. Wrappers obtained before this line should not be used after it.
  document.BuildRecordWrappers();
  // Needed because datum edits are cancelled by default, and a null result below would then not
  // show which rule refused the new transformation.
  editor.datumAnswer = kIdOk;
  auto* group = static_cast<CKARTDBDatumGroupRecord*>(document.datumGroupWrappers[0]);
  // A datum group takes one transformation of each method. The group already has a Molodensky one,
  // so the command is refused with a box and adds nothing.
  EXPECT_EQ(document.NewDatumTransformation(group, 32782), nullptr) << "ED50 has its Molodensky method";
  EXPECT_THAT(BoxTexts(), ElementsAre(kartdb_editor::TextWithArgument(164, CString())));
  CKARTDBRecord* seven = document.NewDatumTransformation(group, 32783);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(group->members.GetCount(), 2);
  EXPECT_NE(dynamic_cast<tSevenParameterRecord*>(seven->record), nullptr);
  // The new member takes its names and its ellipsoid from the group, so all the methods of ED50
  // describe the same datum.
  EXPECT_EQ(seven->record->name, tWString(u"ED50"));
  EXPECT_EQ(seven->record->exportName, tString("ED50"));
  EXPECT_EQ(static_cast<CKARTDBDatumMethodRecord*>(seven)->GetEllipsoid(), ed50->ellipsoid.record);
  EXPECT_EQ(document.NewDatumTransformation(group, 32786), nullptr);

  const int groups = document.datumGroupWrappers.GetCount();
  auto* made = dynamic_cast<CKARTDBDatumGroupRecord*>(document.NewDatumGroup(32865));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(document.datumGroupWrappers.GetCount(), groups + 1);
  // A new group arrives together with its first transformation, and as that is the sole member,
  // ChooseMember must return it.
  ASSERT_EQ(made->members.GetCount(), 1);
  EXPECT_NE(dynamic_cast<tMultipleRegressionRecord*>(made->members[0]->record), nullptr);
  EXPECT_EQ(made->ChooseMember(document.csibVersion), made->members[0]);
  EXPECT_EQ(document.WrapperOf(made->members[0]->record), made->members[0]);
  // Cancelling the editor must drop the new group as well, not just its transformation, so the
  // count stays where the accepted group left it.
  editor.datumAnswer = kIdCancel;
  EXPECT_EQ(document.NewDatumGroup(32863), nullptr);
  EXPECT_EQ(document.datumGroupWrappers.GetCount(), groups + 1);
}

TEST_F(ItemDialogsTest, ASiteDatumIsChosenByGroupThenMethodAndNoGroupsEndTheDialog) {
  {
    CSiteDatumDialog dialog(&document, CString(u"Site 1"), nullptr);
    // Without any datum the dialog shows a stop message and ends by itself, so DoModal returns
    // although the driver has nothing to press.
    DialogDriver driver;  // no step: the dialog ends by itself
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    CString text;
    text.LoadString(CSiteDatumDialog::kTextNoDatums);
    EXPECT_THAT(BoxTexts(), ElementsAre(text));
    EXPECT_EQ(services.messages()[0].type & MB_ICONSTOP, MB_ICONSTOP);
  }
  services.Clear();
  // The contents are cleared before the database is replaced, because the old wrappers still refer
  // to its records.
  document.DeleteContents();
  document.database = std::make_unique<tKartlibDatabase>();
  document.database->AddRecord(Ellipsoid(u"International", "INTL"));
  // Three transformations of two datums: ED50 with two methods and NAD27 with one. Sharing a name
  // is what puts the first two in one group, so the dialog lists 2 datums and not 3.
  for (auto* datum : {static_cast<tDatumConversionRecord*>(new tMolodenskyRecord(tWString(u"ED50"), tString("ED50"), false, -1)),
                      static_cast<tDatumConversionRecord*>(new tSevenParameterRecord(tWString(u"ED50"), tString("ED50"), false, -1)),
                      static_cast<tDatumConversionRecord*>(new tMolodenskyRecord(tWString(u"NAD27"), tString("NAD27"), false, -1))}) {
    // Record 0 is the ellipsoid, the one record added before this loop.
    datum->ellipsoid.record = document.database->GetRecord(0);
    document.database->AddRecord(datum);
  }
  document.BuildRecordWrappers();
  CSiteDatumDialog dialog(&document, CString(u"Site 1"), nullptr);
  std::vector<CString> firstMethods;
  bool okAtStart = false;
  int methodsOfSecond = 0;
  DialogDriver driver;
  auto rows = [](HWND list) {
    std::vector<CString> texts;
    for (int i = 0; i < static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
      char16_t buffer[100] = {};
      ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
      texts.emplace_back(buffer);
    }
    return texts;
  };
  // The first datum's methods are listed and OK is enabled from the start, without any click.
  // LB_SETCURSEL sends no notification, so the step sends LBN_SELCHANGE itself; without it the
  // method list would still show ED50's two methods.
  driver.Then([&](DialogDriver& d) {
          firstMethods = rows(d.Control(CSiteDatumDialog::kMethods));
          okAtStart = d.Enabled(IDOK);
          ::SendMessage(d.Control(CSiteDatumDialog::kDatums), LB_SETCURSEL, 1, 0);
          ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(CSiteDatumDialog::kDatums, LBN_SELCHANGE), 0);
        })
      .Then([&](DialogDriver& d) {
        methodsOfSecond = static_cast<int>(rows(d.Control(CSiteDatumDialog::kMethods)).size());
        d.Tap(IDOK);
      });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(firstMethods.size(), 2u);
  EXPECT_TRUE(okAtStart);
  EXPECT_EQ(methodsOfSecond, 1);
  ASSERT_NE(dialog.chosen, nullptr);
  EXPECT_EQ(CString(dialog.chosen->record->name.GetString()), u"NAD27");
}

TEST_F(ItemDialogsTest, AGridFromATextFileNeedsTheFileAShortNameAndAShortDescription) {
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("grid-input");
  // The dialog checks that the input file exists, so the cases that are to pass this check need a
  // real one.
  const std::filesystem::path input = marvek::testing::WriteFile(folder / "heights.txt", "0 0 0\n");
  const CString file(marvek::Utf8ToUtf16(input.string()).c_str());
  struct Case {
    const char* name;
    bool withDescription;
    CString input;
    const char16_t* grid;
    const char16_t* description;
    unsigned text;  // 0: accepted
    int focus;
  };
  // The limits are tested from both sides: a grid name of 8 characters passes and 9 fail, and a
  // description of 26 letters, a space and 5 digits makes 32 and passes, while a sixth digit makes
  // 33 and fails. An empty description passes, an empty grid name does not.
  const Case cases[] = {
      {"a missing file", true, CString(u"/no/such.txt"), u"GRID", u"", CEditCreateGridFile::kTextFileMissing,
       CEditCreateGridFile::kInputFile},
      {"a name of 8 characters", true, file, u"ABCDEFGH", u"", 0, 0},
      {"a name of 9 characters", true, file, u"ABCDEFGHI", u"", CEditCreateGridFile::kTextGridName,
       CEditCreateGridFile::kGridName},
      {"no name", true, file, u"", u"", CEditCreateGridFile::kTextGridName, CEditCreateGridFile::kGridName},
      {"a description of 32 characters", true, file, u"GRID", u"abcdefghijklmnopqrstuvwxyz 12345", 0, 0},
      {"a description of 33 characters", true, file, u"GRID", u"abcdefghijklmnopqrstuvwxyz 123456",
       CEditCreateGridFile::kTextDescription, CEditCreateGridFile::kDescription},
      {"no description asked", false, file, u"GRID", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.Clear();
    CEditCreateGridFile dialog(c.withDescription, nullptr);
    bool descriptionShown = true;
    int focus = 0;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
            descriptionShown = d.Visible(CEditCreateGridFile::kDescription);
            ::SetWindowText(d.Control(CEditCreateGridFile::kInputFile), c.input.GetString());
            ::SetWindowText(d.Control(CEditCreateGridFile::kGridName), c.grid);
            // Null means the case does not touch the field, which is hidden when no description is
            // asked for. The dialog then supplies "Default" itself.
            if (c.description) ::SetWindowText(d.Control(CEditCreateGridFile::kDescription), c.description);
            d.Tap(IDOK);
          })
        .Then([&](DialogDriver& d) {
          focus = d.FocusId();
          d.Tap(IDCANCEL);
        });
    const INT_PTR result = dialog.DoModal();
    EXPECT_EQ(descriptionShown, c.withDescription);
    if (c.text) {
      CString text;
      text.LoadString(c.text);
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_THAT(BoxTexts(), ElementsAre(text));
      EXPECT_EQ(focus, c.focus);
    } else {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(dialog.gridName, c.grid);
      if (!c.withDescription) { EXPECT_EQ(dialog.description, u"Default"); }
    }
  }
}

TEST_F(ItemDialogsTest, AGroupsDefaultsGoToItsSystemsOnlyWhenAsked) {
  using G = CEditZoneGroup;
  // The order matters, because both passes work on the same document. Without applying, the group
  // changes and its systems do not; applying then changes them. The other way round, the systems
  // would already hold the new values when the pass without applying checks that they do not.
  for (bool apply : {false, true}) {
    SCOPED_TRACE(apply);
    services.Clear();
    CEditZoneGroup dialog(&document, *Group(), false);
    DialogDriver driver;
    // The boxes say north and east positive while the record stores south and west positive, so
    // clearing a box must set the opposite flag. The azimuth box has the same sense as its flag.
    driver.Then([&](DialogDriver& d) {
      ::SendMessage(d.Control(G::kHorizontalUnits), CB_SETCURSEL, 7, 0);  // US survey feet
      ::SendMessage(d.Control(G::kNorthPositive), BM_SETCHECK, BST_UNCHECKED, 0);
      ::SendMessage(d.Control(G::kEastPositive), BM_SETCHECK, BST_UNCHECKED, 0);
      ::SendMessage(d.Control(G::kSouthAzimuth), BM_SETCHECK, BST_CHECKED, 0);
      ::SendMessage(d.Control(G::kApplyToSystems), BM_SETCHECK, apply ? BST_CHECKED : BST_UNCHECKED, 0);
      ::SetWindowText(d.Control(G::kName), u"UTM North");
      d.Tap(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_THAT(driver.errors(), ElementsAre());
    const auto* group = static_cast<const tZoneGroupRecord*>(Group()->record);
    EXPECT_EQ(group->parameters.GetHorizontalUnits(), 7);
    EXPECT_NE(group->parameters.IsSouthPositive(), 0);
    EXPECT_EQ(CString(Group()->GetDisplayName().GetString()), u"UTM North");
    // One system stands for the group's systems here. Each comparison gives true or false and must
    // match the pass, so the same lines check both that the values arrive and that they stay away.
    const auto* zone = static_cast<const tZoneRecord*>(Group()->zones[0]->record);
    // The units and the three flags go together, or none of them.
    EXPECT_EQ(zone->grid.GetHorizontalUnits() == 7, apply);
    EXPECT_EQ(zone->grid.IsSouthPositive() != 0, apply);
    EXPECT_EQ(zone->grid.IsWestPositive() != 0, apply);
    EXPECT_EQ(zone->grid.IsSouthAzimuth() != 0, apply);
  }
}

TEST_F(ItemDialogsTest, ANewGroupStartsWithTheProgramsUnitsAndNeedsAFreeName) {
  using G = CEditZoneGroup;
  document.DeleteContents();
  document.database = std::make_unique<tKartlibDatabase>();
  document.database->AddRecord(new tZoneGroupRecord(tWString(u"Local"), tString("LOCAL"), false, -1));
  document.BuildRecordWrappers();
  // The record is not in the database, which makes the group a new one to the dialog: its units
  // start from the program's distance converter, and applying to systems is disabled as there are
  // none.
  CKARTDBZoneGroupRecord fresh(new tZoneGroupRecord, true);
  CEditZoneGroup dialog(&document, fresh, false);
  int horizontal = -1;
  bool applyEnabled = true;
  int focus = 0;
  DialogDriver driver;
  // The export name is free, so the refusal can only concern the name, and the focus must go
  // there.
  driver.Then([&](DialogDriver& d) {
          horizontal = static_cast<int>(::SendMessage(d.Control(G::kHorizontalUnits), CB_GETCURSEL, 0, 0));
          applyEnabled = d.Enabled(G::kApplyToSystems);
          ::SetWindowText(d.Control(G::kName), u"Local");
          ::SetWindowText(d.Control(G::kExportName), u"LOCAL2");
          d.Tap(IDOK);
        })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(horizontal, GetAppManager().DistanceConverter().GetUnits());
  EXPECT_FALSE(applyEnabled);
  EXPECT_EQ(focus, G::kName);
  CString taken;
  taken.LoadString(kTextNameTaken);
  EXPECT_THAT(BoxTexts(), ElementsAre(taken));
  // A name differing only in letter case is another name.
  services.Clear();
  // The same unsaved record is edited again, since the refused attempt stored nothing. The
  // existing group is called "Local", so "LOCAL" is accepted without a box.
  CEditZoneGroup again(&document, fresh, false);
  DialogDriver accepted;
  accepted.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(G::kName), u"LOCAL");
    ::SetWindowText(d.Control(G::kExportName), u"LOCAL2");
    d.Tap(IDOK);
  });
  EXPECT_EQ(again.DoModal(), IDOK);
  EXPECT_THAT(accepted.errors(), ElementsAre());
  EXPECT_THAT(BoxTexts(), ElementsAre());
}

// A new group's name typed is copied into its export name, as on the other record sheets; an
// export name left empty is refused by a message that names the export name, at that field.
TEST_F(ItemDialogsTest, ANewGroupsNameIsCopiedIntoItsExportNameWhichMustNotBeEmpty) {
  using G = CEditZoneGroup;
  CKARTDBZoneGroupRecord fresh(new tZoneGroupRecord, true);
  CEditZoneGroup dialog(&document, fresh, false);
  CString mirrored;
  int focus = 0;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          // The name is typed by keystrokes, as the mirroring follows typing. The copy is read in
          // the next step, before the export name is emptied for the refusal.
          d.Focus(G::kName);
          d.Type(u"Harbour");
        })
      .Then([&](DialogDriver& d) {
        mirrored = d.Text(G::kExportName);
        ::SetWindowText(d.Control(G::kExportName), u"");
        d.Tap(IDOK);
      })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        d.Tap(IDCANCEL);
      });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(mirrored, u"Harbour");
  EXPECT_EQ(focus, G::kExportName);
  CString empty;
  empty.LoadString(373);
  // The box is compared with the same text resource, which would match even if that text spoke of
  // another field. This line therefore checks the wording itself.
  EXPECT_NE(empty.Find(u"Export Name"), -1);
  EXPECT_THAT(BoxTexts(), ElementsAre(empty));
}

// A read-only group: its caption says so, every control is disabled, and OK writes back what it
// loaded, so the group and its systems stay as they were.
TEST_F(ItemDialogsTest, AReadOnlyGroupDialogChangesNothing) {
  using G = CEditZoneGroup;
  auto* group = static_cast<tZoneGroupRecord*>(Group()->record);
  // Set before the dialog opens, so that writing back defaults instead of the loaded values would
  // be noticed: the units would no longer be 7, or the south-positive flag would be gone.
  group->parameters.SetHorizontalUnits(7);
  group->parameters.SetSouthPositive(1);
  auto* zone = static_cast<tZoneRecord*>(Group()->zones[0]->record);
  const int32_t zoneUnits = zone->grid.GetHorizontalUnits();
  CEditZoneGroup dialog(&document, *Group(), true);
  CString caption;
  std::vector<int> enabled;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    caption = CWnd::FromHandle(d.Dialog())->GetWindowText();
    // Collecting the ids, instead of checking each one, makes a failure list every control that
    // was left enabled.
    for (int id : {G::kName, G::kExportName, G::kHorizontalUnits, G::kVerticalUnits, G::kSouthAzimuth, G::kNorthPositive,
                   G::kEastPositive, G::kApplyToSystems})
      if (d.Enabled(id)) enabled.push_back(id);
    d.Tap(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  CString readOnly;
  readOnly.LoadString(CKARTDBPropertySheet::kTextReadOnly);
  // The caption must end with the read-only text and be longer than it, so a caption made of that
  // text alone would fail.
  EXPECT_TRUE(caption.GetLength() > readOnly.GetLength() && caption.Right(readOnly.GetLength()) == readOnly) << caption;
  EXPECT_THAT(enabled, ElementsAre());
  EXPECT_THAT(BoxTexts(), ElementsAre());
  EXPECT_EQ(CString(Group()->GetDisplayName().GetString()), u"UTM");
  EXPECT_EQ(group->parameters.GetHorizontalUnits(), 7);
  EXPECT_NE(group->parameters.IsSouthPositive(), 0);
  EXPECT_EQ(group->parameters.IsWestPositive(), 0);
  EXPECT_EQ(zone->grid.GetHorizontalUnits(), zoneUnits);
}

}  // namespace
}  // namespace kartdb_editor_test
