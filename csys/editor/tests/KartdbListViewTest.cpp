// The record list views over a database read back through the database component: contents and
// the notifications between the two views, the commands' rules, hiding and deleting, context
// menus, paste by content and version, drag and drop, and the dragged items' outlines.

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/DragImages.h"
#include "csys/editor/program/EditorWindow.h"
#include "csys/editor/program/ExportDialogs.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/KartdbListView.h"
#include "csys/editor/program/MainFrame.h"
#include "csys/editor/program/RecordSets.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/core/WideChar.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogDriver.h"
#include "platform/ui/dialogs/FileDialog.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DataObject;
using marvek::ui::DialogDriver;
using V = CKARTDBListView;

// The bytes of 32-bit values, least significant first, as the clipboard and drag blocks hold them:
// 0x01020304 becomes 04 03 02 01.
std::vector<uint8_t> Le32(std::initializer_list<uint32_t> values) {
  std::vector<uint8_t> bytes;
  for (uint32_t v : values)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
  return bytes;
}

// Stands in for the main window: it keeps each item menu the views report, in order, and names the
// view the test has made active.
class TestFrame : public CKARTDBViewFrame {
 public:
  void SetItemMenu(UINT menuId) override { menus.push_back(menuId); }
  CKARTDBListView* GetActiveListView() override { return active; }
  std::vector<UINT> menus;
  CKARTDBListView* active = nullptr;
};

// Answers every edit with Cancel and logs the names and whether they were read-only.
class LoggingEditor : public RecordEditor {
 public:
  int EditEllipsoid(HWND__*, CKARTDBEllipsoidRecord& w, bool readOnly) override { return Log(w, readOnly); }
  int EditZoneGroup(HWND__*, CKARTDBZoneGroupRecord& w, bool readOnly) override { return Log(w, readOnly); }
  int EditDatum(HWND__*, CKARTDBDatumMethodRecord& w, bool readOnly) override { return Log(w, readOnly); }
  int EditGeoid(HWND__*, CKARTDBGeoidRecord& w, bool readOnly) override { return Log(w, readOnly); }
  // The four overrides meet here. The Cancel answer means that a test sees which record was
  // opened, and how, without changing it.
  int Log(CKARTDBRecord& wrapper, bool readOnly) {
    edits.push_back({marvek::Utf16ToUtf8(wrapper.GetDisplayName().GetString()), readOnly});
    return kIdCancel;
  }
  std::vector<std::pair<std::string, bool>> edits;
};

// A transverse Mercator system with fixed parameters; the tests only care about its names and
// about the group and datum it refers to. Those two must be records of the same database.
tKartlibDatabaseRecord* Zone(const char16_t* name, const char* exportName, tKartlibDatabaseRecord* group,
                             tKartlibDatabaseRecord* datum) {
  ZoneCommonValues common;
  common.name = tWString(name);
  common.exportName = tString(exportName);
  common.zoneGroup = group;
  auto* zone = new tTransverseMercatorZoneRecord(common, 0.0, 0.15, 0.0, 500000.0, 0.9996);
  zone->datum.record = datum;
  return zone;
}

// Writes a small database to a file, opens it again in the document under test and attaches two
// views to it side by side. Bessel is the only predefined record; all the others are the user's
// own, which decides what may be edited, deleted or exported.
class KartdbListViewTest : public EditorTest {
 protected:
  KartdbListViewTest() : folder(marvek::testing::MakeTempSubdir("list-views")) {
    // Comes first because both the save and the load below go through the component.
    RegisterComponent();
    {
      // The document that writes the file lives in this block only, so it is gone before the file
      // is opened and the tests see nothing but what was read back.
      CKARTDBDoc2 made;
      made.database = std::make_unique<tKartlibDatabase>();
      auto* db = made.database.get();
      db->AddRecord(new tEllipsoidRecord(tWString(u"World Geodetic System 1984"), tString("WGS84"), false, -1,
                                         6378137.0, 298.257223563));
      auto* grs = new tEllipsoidRecord(tWString(u"GRS 1980"), tString("GRS80"), false, -1, 6378137.0, 298.257222101);
      db->AddRecord(grs);
      db->AddRecord(new tEllipsoidRecord(tWString(u"Bessel"), tString("BESSEL"), true, 1, 6377397.155, 299.1528128));
      db->AddRecord(new tEllipsoidRecord(tWString(u"Clarke"), tString("CLARKE"), false, -1, 6378206.4, 294.9786982));
      // This transformation and the next carry the same name and export name. They therefore
      // appear as one datum group, "ETRS 1989", with two members.
      auto* molodensky = new tMolodenskyRecord(tWString(u"ETRS 1989"), tString("ETRS89"), false, -1);
      molodensky->ellipsoid.record = grs;
      db->AddRecord(molodensky);
      auto* seven = new tSevenParameterRecord(tWString(u"ETRS 1989"), tString("ETRS89"), false, -1);
      seven->ellipsoid.record = grs;
      db->AddRecord(seven);
      auto* utm = new tZoneGroupRecord(tWString(u"UTM"), tString("UTM"), false, -1);
      db->AddRecord(utm);
      db->AddRecord(Zone(u"Zone 31", "UTM31", utm, molodensky));
      db->AddRecord(Zone(u"Zone 32", "UTM32", utm, molodensky));
      auto* local = new tZoneGroupRecord(tWString(u"Local"), tString("LOCAL"), false, -1);
      db->AddRecord(local);
      db->AddRecord(Zone(u"Site grid", "SITEGRID", local, molodensky));
      made.BuildRecordWrappers();
      path = CString(marvek::Utf8ToUtf16((folder / "views.csd").string()).c_str());
      // An EXPECT, since the fatal ASSERT macros return from the function and cannot be used in a
      // constructor.
      EXPECT_TRUE(made.OnSaveDocument(path));
    }
    document.openMode = 1;
    EXPECT_TRUE(document.OnOpenDocument(path));
    parent.CreateIndirect([] {
      DialogTemplate t;
      t.style = WS_POPUP | WS_VISIBLE;
      t.width = 600;
      t.height = 400;
      return t;
    }(), nullptr);
    left.Create(RECT{0, 0, 290, 390}, &parent, 1);
    right.Create(RECT{300, 0, 590, 390}, &parent, 2);
    // Both views get the same document and the same frame. That is what lets a choice in one of
    // them change the content of the other and reach the frame's item menu.
    left.Attach(document, &frame);
    right.Attach(document, &frame);
    frame.active = &left;
    // Handles the messages left over from creating the windows, so that a test starts from a
    // settled state.
    marvek::ui::PumpPending();
  }
  // The views are children of the dialog and go before it.
  ~KartdbListViewTest() override {
    left.DestroyWindow();
    right.DestroyWindow();
    parent.DestroyWindow();
  }

  // The texts of the first column in list order, as UTF-8 so that a failed comparison prints
  // readably; with selectedOnly, just those of the selected items.
  static std::vector<std::string> Names(const CKARTDBListView& view, bool selectedOnly = false) {
    std::vector<std::string> names;
    for (int i = 0; i < view.GetItemCount(); ++i)
      if (!selectedOnly || view.GetItemState(i, LVIS_SELECTED))
        names.push_back(marvek::Utf16ToUtf8(view.GetItemText(i, 0).GetString()));
    return names;
  }
  // Items are looked up by name because the lists are sorted: a position in the database says
  // nothing about the position in a view.
  static int Index(const CKARTDBListView& view, const char16_t* name) { return view.FindItem(CString(name)); }
  static int Image(const CKARTDBListView& view, const char16_t* name) {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = Index(view, name);
    view.GetItem(&item);
    return item.iImage;
  }
  // Clears first, so that exactly the named items are selected afterwards, whatever ShowList or an
  // earlier step had chosen.
  static void Select(CKARTDBListView& view, std::initializer_list<const char16_t*> names) {
    view.ClearSelection();
    for (const char16_t* name : names) view.SetItemState(Index(view, name), LVIS_SELECTED, LVIS_SELECTED);
  }
  // The screen point at the middle of an item's label.
  static POINT ItemPoint(const CKARTDBListView& view, const char16_t* name) {
    // The rectangle is in the view's client coordinates, while the drag calls and the injected
    // mouse input take screen points; hence the conversion below.
    RECT r{};
    view.GetItemRect(Index(view, name), &r, LVIR_LABEL);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(view.m_hWnd, &p);
    return p;
  }
  // What the record sets put on a clipboard or into a drag for the records.
  DataObject DataOf(CKARTDBDoc2& doc, const std::vector<CKARTDBRecord*>& records) {
    // The set comes with a reference for the caller, which is given back once the data object is
    // filled.
    CKARTDBRecordSet* set = doc.MakeRecordSet(records);
    DataObject data;
    EXPECT_TRUE(set->FillDataSource(data));
    set->Release();
    return data;
  }
  // The wrapper of the group with this display name, or null when there is none. The cast holds
  // because this array has zone groups only.
  CKARTDBZoneGroupRecord* Group(const char16_t* name) {
    for (int i = 0; i < document.zoneGroupWrappers.GetCount(); ++i)
      if (document.zoneGroupWrappers[i]->GetDisplayName() == tWString(name))
        return static_cast<CKARTDBZoneGroupRecord*>(document.zoneGroupWrappers[i]);
    return nullptr;
  }

  std::filesystem::path folder;
  CString path;
  // Declared before the views, as the frame is, so that both outlive the views attached to them.
  CKARTDBDoc2 document;
  CDialog parent;
  TestFrame frame;
  CKARTDBListView left, right;
};

// Two rules for the selection: a refill of the same content restores it by name, while another
// content begins with its first item selected.
TEST_F(KartdbListViewTest, ARefillKeepsTheSelectionByNameAndANewContentSelectsTheFirstItem) {
  left.ShowList(V::kEllipsoids, nullptr);
  // Sorted by name; the database was filled in another order, with the world's ellipsoid first and
  // Bessel third.
  EXPECT_THAT(Names(left), ElementsAre("Bessel", "Clarke", "GRS 1980", "World Geodetic System 1984"));
  EXPECT_THAT(Names(left, true), ElementsAre("Bessel"));
  EXPECT_EQ(left.GetBackgroundMenu(), 186u);
  Select(left, {u"Clarke", u"World Geodetic System 1984"});
  EXPECT_TRUE(left.OnCommand(V::kRefresh));
  EXPECT_THAT(Names(left, true), ElementsAre("Clarke", "World Geodetic System 1984"));
  // The database has no geoid record, so this content is empty, yet it still brings its own
  // background menu.
  left.ShowList(V::kGeoids, nullptr);
  EXPECT_EQ(left.GetItemCount(), 0);
  EXPECT_EQ(left.GetBackgroundMenu(), 181u);
  left.ShowList(V::kZoneGroups, nullptr);
  EXPECT_THAT(Names(left, true), ElementsAre("Local"));
  // A member list without a parent keeps the menu it had.
  right.ShowList(V::kSites, nullptr);
  // 183 is the menu left from the sites shown just before, since no group is given here.
  right.ShowList(V::kZones, nullptr);
  EXPECT_EQ(right.GetBackgroundMenu(), 183u);
  // A number that is no content empties the view's content instead of being kept as it is.
  left.ShowList(99, nullptr);
  EXPECT_EQ(left.GetContent(), V::kNothing);
}

// The left view holds groups and the right one members. The test calls ShowList on the right view
// only once, so whatever it shows later comes from choices on the left.
TEST_F(KartdbListViewTest, ChoosingAGroupShowsItsMembersInTheOtherViewAndTheItemMenuFollows) {
  // Members without a parent group: nothing to list yet. The choice of a group fills the view.
  right.ShowList(V::kDatumMethods, nullptr);
  EXPECT_EQ(right.GetItemCount(), 0);
  left.ShowList(V::kDatumGroups, nullptr);
  EXPECT_THAT(Names(left), ElementsAre("ETRS 1989"));
  // ShowList selects the first group by itself, and that selection alone is enough to hand the
  // group to the right view.
  EXPECT_EQ(right.GetParentGroup(), left.GetRecord(0));
  // The Molodensky and the seven-parameter transformation of the one group.
  EXPECT_EQ(right.GetItemCount(), 2);
  EXPECT_EQ(right.GetBackgroundMenu(), 191u);
  // Just the last report counts; how often the views report on the way there is left open.
  EXPECT_EQ(frame.menus.back(), V::kDatumGroupMenu);

  left.ShowList(V::kZoneGroups, nullptr);
  left.SelectOnly(Index(left, u"UTM"));
  // The right view changes its kind of content too, from transformations to coordinate systems.
  EXPECT_EQ(right.GetContent(), V::kZones);
  EXPECT_THAT(Names(right), ElementsAre("Zone 31", "Zone 32"));
  EXPECT_EQ(frame.menus.back(), V::kZoneGroupMenu);

  // Contents going: both views let their items go and forget their groups.
  document.DeleteContents();
  // Counts are not negative, so a sum of zero means that both lists are empty.
  EXPECT_EQ(left.GetItemCount() + right.GetItemCount(), 0);
  EXPECT_EQ(right.GetParentGroup(), nullptr);
}

TEST_F(KartdbListViewTest, ADatumGroupOpensNothingOnDoubleClickAndItsPropertiesAreItsCurrentTransformation) {
  LoggingEditor editor;
  // The editor set before is kept and put back at the end, since the logging one lives only as
  // long as this test.
  RecordEditor* before = SetRecordEditor(&editor);
  left.ShowList(V::kDatumGroups, nullptr);
  RECT r{};
  left.GetItemRect(0, &r, LVIR_LABEL);
  // Mouse messages take client coordinates, so the item's rectangle is used without conversion; 4
  // and 2 pixels in from its corner lies on the label.
  left.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 4, r.top + 2));
  EXPECT_TRUE(editor.edits.empty());
  left.OnCommand(V::kProperties);
  // One entry although the group has two transformations: the properties open just the current
  // one.
  ASSERT_EQ(editor.edits.size(), 1u);
  EXPECT_TRUE(editor.edits[0].second) << "read-only";
  // An ellipsoid opens on double click.
  left.ShowList(V::kEllipsoids, nullptr);
  left.GetItemRect(Index(left, u"Clarke"), &r, LVIR_LABEL);
  left.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 4, r.top + 2));
  // The entry from the group's properties is still in the log, so the ellipsoid's is the second.
  ASSERT_EQ(editor.edits.size(), 2u);
  EXPECT_EQ(editor.edits[1].first, "Clarke");
  SetRecordEditor(before);
}

TEST_F(KartdbListViewTest, HiddenRecordsShowWithTheHiddenPicturesAndHidingThenChangesThePicture) {
  left.ShowList(V::kEllipsoids, nullptr);
  Select(left, {u"Clarke"});
  left.OnCommand(V::kHide);
  // Hidden records are not shown at this point, so hiding Clarke takes it off the list at once.
  EXPECT_THAT(Names(left), ElementsAre("Bessel", "GRS 1980", "World Geodetic System 1984"));
  EXPECT_TRUE(document.IsModified());
  // The command switches the display of hidden records over, and its check mark tells the state.
  left.OnCommand(V::kHiddenRecords);
  EXPECT_TRUE(left.UpdateCommand(V::kHiddenRecords).checked);
  // The first ellipsoid picture is 1 here; user-defined adds 1 and hidden adds 2, so Clarke has 4.
  EXPECT_EQ(Image(left, u"Clarke"), 1 + 1 + 2) << "user-defined and hidden";
  EXPECT_EQ(Image(left, u"Bessel"), 1) << "predefined";
  Select(left, {u"Bessel"});
  left.OnCommand(V::kHide);
  // Predefined and hidden: 1 + 2 = 3. With hidden records on display the item stays in the list
  // and just its picture changes.
  EXPECT_EQ(Image(left, u"Bessel"), 1 + 2);
  EXPECT_TRUE(left.UpdateCommand(V::kHide).checked);
  // The same command on a hidden record shows it again, which is why it was checked above.
  left.OnCommand(V::kHide);
  EXPECT_EQ(Image(left, u"Bessel"), 1) << "shown again";
  // Records of both states, or the world's ellipsoid, cannot be hidden.
  Select(left, {u"Bessel", u"Clarke"});
  // Bessel is visible again and Clarke still hidden, so one command could not mean the same for
  // both.
  EXPECT_FALSE(left.UpdateCommand(V::kHide).enabled);
  Select(left, {u"World Geodetic System 1984"});
  EXPECT_FALSE(left.UpdateCommand(V::kHide).enabled);
}

// The delete is made in the right list, and its effect is looked for in the left one and in the
// document: a datum group exists only through its members.
TEST_F(KartdbListViewTest, DeletingEveryTransformationOfAGroupTakesTheGroupOffTheOtherList) {
  left.ShowList(V::kDatumGroups, nullptr);
  ASSERT_EQ(right.GetItemCount(), 2);
  // The names come from the list itself. The temporary strings live until the whole call has
  // ended, so the pointers stay valid while Select uses them.
  Select(right, {right.GetItemText(0, 0).GetString(), right.GetItemText(1, 0).GetString()});
  DialogDriver driver;
  // The step is queued before the command is given, because the command does not return until its
  // question has been answered.
  driver.Then([](DialogDriver& d) { d.Tap(IDOK); });  // "Confirm Delete"
  EXPECT_TRUE(right.OnCommand(V::kDelete));
  // The driver reports a step that went wrong here, such as a question that never came.
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(right.GetItemCount(), 0);
  EXPECT_EQ(left.GetItemCount(), 0);
  EXPECT_EQ(document.datumGroupWrappers.GetCount(), 0);
}

// Enabled and checked state of the commands by content and selection. Bessel, being predefined,
// can be viewed, copied and duplicated but not edited, deleted or renamed; Clarke, the user's own,
// allows all of these.
TEST_F(KartdbListViewTest, EachCommandFollowsItsRule) {
  struct Case {
    int content;
    std::vector<const char16_t*> selected;
    UINT command;
    bool enabled;
    bool checked;
  };
  // The first two create a transformation of a method and are open only while the group lacks it.
  // The last two make a method the group's default and need the group to have it: "ETRS 1989" has
  // Molodensky, which is also its current default, but no grid.
  const UINT molodensky = 32782, multipleRegression = 32784, defaultMolodensky = 32859, defaultGrid = 32862;
  const Case cases[] = {
      {V::kEllipsoids, {}, V::kProperties, false, false},
      {V::kEllipsoids, {}, V::kCopy, false, false},
      {V::kEllipsoids, {}, V::kRefresh, true, false},
      {V::kEllipsoids, {}, V::kHiddenRecords, true, false},
      {V::kEllipsoids, {}, V::kAddNew, true, false},
      {V::kEllipsoids, {u"Bessel"}, V::kProperties, true, false},
      {V::kEllipsoids, {u"Bessel"}, V::kEdit, false, false},
      {V::kEllipsoids, {u"Bessel"}, V::kDuplicate, true, false},
      {V::kEllipsoids, {u"Bessel"}, V::kDelete, false, false},
      {V::kEllipsoids, {u"Bessel"}, V::kRename, false, false},
      {V::kEllipsoids, {u"Clarke"}, V::kEdit, true, false},
      {V::kEllipsoids, {u"Clarke"}, V::kDelete, true, false},
      {V::kEllipsoids, {u"Clarke"}, V::kRename, true, false},
      {V::kEllipsoids, {u"Clarke"}, V::kHide, true, false},
      {V::kEllipsoids, {u"Bessel", u"Clarke"}, V::kProperties, false, false},
      {V::kEllipsoids, {u"Bessel", u"Clarke"}, V::kCopy, true, false},
      {V::kEllipsoids, {u"Bessel", u"Clarke"}, V::kDelete, false, false},
      {V::kEllipsoids, {u"GRS 1980", u"Clarke"}, V::kDelete, true, false},
      {V::kDatumGroups, {u"ETRS 1989"}, V::kEdit, false, false},
      {V::kDatumGroups, {u"ETRS 1989"}, molodensky, false, false},
      {V::kDatumGroups, {u"ETRS 1989"}, multipleRegression, true, false},
      {V::kDatumGroups, {}, multipleRegression, false, false},
      {V::kDatumGroups, {u"ETRS 1989"}, 32863, true, false},
      {V::kDatumGroups, {u"ETRS 1989"}, defaultMolodensky, true, true},
      {V::kDatumGroups, {u"ETRS 1989"}, defaultGrid, false, false},
      {V::kZoneGroups, {}, 32797, false, false},
      {V::kZoneGroups, {u"UTM"}, 32797, true, false},
      {V::kZoneGroups, {}, V::kAddNew, true, false},
      {V::kNothing, {}, V::kAddNew, false, false},
      {V::kEllipsoids, {}, 12345, false, false},
  };
  for (const Case& c : cases) {
    left.ShowList(c.content, nullptr);
    // ShowList selects the first item on its own, so without this the cases with an empty
    // selection would run with one record selected.
    left.ClearSelection();
    for (const char16_t* name : c.selected) left.SetItemState(Index(left, name), LVIS_SELECTED, LVIS_SELECTED);
    const CommandState state = left.UpdateCommand(c.command);
    // The message gives content, command and size of the selection, enough to find the failing row
    // of the table.
    EXPECT_EQ(state.enabled, c.enabled) << c.content << " " << c.command << " " << c.selected.size();
    EXPECT_EQ(state.checked, c.checked) << c.content << " " << c.command << " " << c.selected.size();
  }
  // The transformations of a group: only the methods it lacks.
  left.ShowList(V::kDatumGroups, nullptr);
  // The right view asks about the group it lists, which has the Molodensky method but not multiple
  // regression.
  EXPECT_FALSE(right.UpdateCommand(molodensky).enabled);
  EXPECT_TRUE(right.UpdateCommand(multipleRegression).enabled);
  // A read-only document changes nothing.
  document.readOnly = 1;
  left.ShowList(V::kEllipsoids, nullptr);
  Select(left, {u"Clarke"});
  // The commands that would change the database; Clarke is user-defined, so apart from the
  // read-only state they would be enabled.
  for (UINT command : {V::kDelete, V::kRename, V::kHide, V::kDuplicate, V::kAddNew})
    EXPECT_FALSE(left.UpdateCommand(command).enabled) << command;
  // Copying leaves the database alone and stays possible.
  EXPECT_TRUE(left.UpdateCommand(V::kCopy).enabled);
}

TEST_F(KartdbListViewTest, ContextMenusByPressAndByRequest) {
  left.ShowList(V::kEllipsoids, nullptr);
  // The number of entries of each menu, in the order the menus opened; it tells an item's menu
  // from the background's.
  std::vector<int> counts;
  DialogDriver driver;
  // An open menu holds up the message that opened it. The step therefore counts the entries and
  // closes the menu with Escape, which lets the test go on.
  auto look = [&counts](DialogDriver& d) {
    counts.push_back(::GetMenuItemCount(marvek::ui::OpenMenu()));
    d.Press(VK_ESCAPE);
  };
  // Three steps for the three menus opened below; the step for the menu key is added just before
  // that key is sent.
  driver.Then(look).Then(look).Then(look);
  // A right press on an item not selected: it alone is selected and its menu opens; the request
  // that follows the press opens nothing more.
  RECT r{};
  left.GetItemRect(Index(left, u"Clarke"), &r, LVIR_LABEL);
  left.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(r.left + 4, r.top + 2));
  left.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(r.left + 4, r.top + 2));
  // Bessel was selected by ShowList; the right press moved the selection to Clarke.
  EXPECT_THAT(Names(left, true), ElementsAre("Clarke"));
  // A request without press on empty space: the background menu, at the point the request
  // gives in screen coordinates.
  POINT empty{100, 300};
  ::ClientToScreen(left.m_hWnd, &empty);
  left.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(left.m_hWnd), MAKELPARAM(empty.x, empty.y));
  // From the keyboard: the focused item's menu, also by the menu key.
  left.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(left.m_hWnd), MAKELPARAM(-1, -1));
  driver.Then(look);
  left.SendMessage(WM_KEYDOWN, 0x5D, 0);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // Seven entries for an ellipsoid and two for the background. A second menu from the right press
  // would have used up a step and shifted these numbers.
  EXPECT_THAT(counts, ElementsAre(7, 2, 7, 7));
}

// Pasting is decided from the formats present and from the version block, without looking into the
// records.
TEST_F(KartdbListViewTest, PasteNeedsThisDatabasesVersionBlockAndARecordFormatTheListTakes) {
  const uint32_t version = tKartlibDatabase::kCurrentFormatVersion;
  const uint32_t level = document.GetDatabase()->GetUpgradeLevel();
  const unsigned zoneFormat = ::RegisterClipboardFormat(u"KARTDBZone");
  // The block is eight bytes: the format version first, then the database's upgrade level, each as
  // a 32-bit value.
  const std::vector<uint8_t> right8 = Le32({version, level});
  // A data object with the given version block and four zero bytes under the record format. These
  // are no real record, which is enough because CanPaste is asked only whether the list would take
  // the data.
  auto dataWith = [&](std::vector<uint8_t> versionBlock, unsigned format) {
    DataObject data;
    data.Set(RegisteredNames().versionFormat, std::move(versionBlock));
    data.Set(format, {0, 0, 0, 0});
    return data;
  };
  left.ShowList(V::kSites, nullptr);
  EXPECT_TRUE(left.CanPaste(dataWith(right8, zoneFormat)));
  EXPECT_FALSE(left.CanPaste(dataWith(Le32({version, level + 1}), zoneFormat))) << "another upgrade level";
  EXPECT_FALSE(left.CanPaste(dataWith(Le32({version + 1, level}), zoneFormat))) << "another version";
  // Every shorter length from 0 to 7 bytes, so a block cut inside either value is refused as well
  // as an empty one.
  for (std::size_t length = 0; length < 8; ++length)
    EXPECT_FALSE(left.CanPaste(dataWith(std::vector<uint8_t>(right8.begin(), right8.begin() + length), zoneFormat)))
        << length;
  // Nine bytes that begin with a right block: the length has to be exactly eight.
  std::vector<uint8_t> longer = right8;
  longer.push_back(0);
  EXPECT_FALSE(left.CanPaste(dataWith(longer, zoneFormat)));
  struct Case {
    int content;
    const char16_t* format;
    bool takes;
  };
  // A list of groups takes coordinate systems, since they can be put into a group, but it does not
  // take sites.
  for (const Case& c : {Case{V::kEllipsoids, u"KARTDBEllipsoid", true}, Case{V::kEllipsoids, u"KARTDBZone", false},
                        Case{V::kZoneGroups, u"KARTDBZone", true}, Case{V::kZoneGroups, u"KARTDBSite", false},
                        Case{V::kDatumGroups, u"KARTDBDatumGroup", true}, Case{V::kGeoids, u"KARTDBGeoid", true}}) {
    left.ShowList(c.content, nullptr);
    EXPECT_EQ(left.CanPaste(dataWith(right8, ::RegisterClipboardFormat(c.format))), c.takes) << c.content;
  }
  // A right version without any record format offers nothing to paste.
  DataObject versionOnly;
  versionOnly.Set(RegisteredNames().versionFormat, right8);
  EXPECT_FALSE(left.CanPaste(versionOnly));
}

// First the drop target is called directly, to look at effect and highlight one by one; then the
// same drag is made with injected mouse input through both views.
TEST_F(KartdbListViewTest, SystemsDroppedOnAGroupGoIntoItWhichIsHighlightedWhileDragging) {
  left.ShowList(V::kZoneGroups, nullptr);
  left.SelectOnly(Index(left, u"UTM"));
  ASSERT_THAT(Names(right), ElementsAre("Zone 31", "Zone 32"));
  // Over the group "Local": it is highlighted; leaving takes the highlight away.
  const DataObject data = DataOf(document, {right.GetRecord(Index(right, u"Zone 31"))});
  // Used again for the real drag further down; the left list keeps its items until then, so the
  // point still lies on "Local".
  const POINT local = ItemPoint(left, u"Local");
  EXPECT_EQ(left.DragEnter(data, 0, local), marvek::ui::DROPEFFECT_COPY);
  EXPECT_EQ(left.GetDropHighlight(), Index(left, u"Local"));
  EXPECT_TRUE(left.GetItemState(Index(left, u"Local"), LVIS_DROPHILITED));
  left.DragLeave();
  // -1 stands for no highlighted item. The item's own state is checked besides, because the two
  // are kept apart.
  EXPECT_EQ(left.GetDropHighlight(), -1);
  EXPECT_FALSE(left.GetItemState(Index(left, u"Local"), LVIS_DROPHILITED));
  // Systems do not go onto the ellipsoids.
  right.ShowList(V::kEllipsoids, nullptr);
  // The position is over an item, so it is the kind of data that is refused and not the place. A
  // drop made in spite of this answer must fail too.
  EXPECT_EQ(right.DragOver(data, 0, ItemPoint(right, u"Bessel")), marvek::ui::DROPEFFECT_NONE);
  EXPECT_FALSE(right.Drop(data, marvek::ui::DROPEFFECT_COPY, ItemPoint(right, u"Bessel")));

  // Dragged with the pointer from the right list onto the group.
  left.SelectOnly(Index(left, u"UTM"));
  // Taken only now that the choice of "UTM" has brought the systems back into the right view,
  // which showed ellipsoids a moment ago.
  const POINT from = ItemPoint(right, u"Zone 31");
  marvek::ui::InjectMouseButton(marvek::ui::MouseButton::Left, true, from.x, from.y);
  // A press alone would be a click. Moving with the button held begins the drag, and the second
  // move carries it over the target.
  marvek::ui::InjectMouseMove(from.x - 20, from.y);
  marvek::ui::InjectMouseMove(local.x, local.y);
  marvek::ui::InjectMouseButton(marvek::ui::MouseButton::Left, false, local.x, local.y);
  // The injected input has to be worked through before the outcome is looked at.
  marvek::ui::PumpPending();
  EXPECT_FALSE(marvek::ui::IsDragging());
  // The drop raised no message box.
  EXPECT_THAT(BoxTexts(), ElementsAre());
  CKARTDBZoneGroupRecord* group = Group(u"Local");
  ASSERT_NE(group, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < group->zones.GetCount(); ++i) names.push_back(marvek::Utf16ToUtf8(group->zones[i]->GetDisplayName().GetString()));
  // "Site grid" was there from the start; "Zone 31" has joined it.
  EXPECT_THAT(names, ElementsAre("Site grid", "Zone 31"));
  EXPECT_EQ(Group(u"UTM")->zones.GetCount(), 2) << "the source stays as it was";
  EXPECT_EQ(left.GetDropHighlight(), -1);
}

// The outlines of the dragged items are built from a list, written beside the records and read
// back as another window would read them.
TEST_F(KartdbListViewTest, TheRecordListsDragOutlinesOfSeveralItemsWithTheData) {
  left.ShowList(V::kEllipsoids, nullptr);
  Select(left, {u"Bessel", u"Clarke"});
  CDragImages images;
  // The point is where the items were taken hold of; the rectangles are stored relative to it.
  images.BuildFromList(left, POINT{10, 10});
  ASSERT_EQ(images.size(), 2u);
  RECT label{};
  left.GetItemRect(0, &label, LVIR_LABEL);
  // The label's outline is a bar two pixels high that starts six pixels below the label's top. For
  // a label at 20 and a hold at 10 that gives 20 - 10 + 6 = 16.
  EXPECT_EQ(images[0].label.top, label.top - 10 + 6);
  EXPECT_EQ(images[0].label.bottom - images[0].label.top, 2);
  DataObject data;
  images.WriteToDataSource(data);
  // A count of 4 bytes and then 64 bytes for each item: 132 bytes for two.
  ASSERT_EQ(data.Get(CDragImages::ImagesFormat())->size(), 4u + 64 * 2);
  CDragImages read;
  read.ReadFromDataObject(data);
  ASSERT_EQ(read.size(), 2u);
  // The second item is compared because it lies at the right place only if the step from one item
  // to the next is right too.
  EXPECT_EQ(read[1].icon.left, images[1].icon.left);
  EXPECT_EQ(read[1].label.bottom, images[1].label.bottom);
}

// The counts in such a block come from another program, so they must agree with the length of the
// data before anything is taken over. Each case starts with one known outline and expects to find
// it untouched.
TEST(DragImagesTest, BlocksTooShortForTheirCountLeaveTheOutlinesAsTheyWere) {
  CDragImages kept;
  kept.push_back(SDragImage{RECT{1, 2, 3, 4}, RECT{5, 6, 7, 8}, {}, {}});
  // Reads into a fresh copy, so no case depends on the one before. The value 1 on the left shows
  // that the old outline is still there and was not replaced by another single one.
  auto readsNothing = [&](const DataObject& data, const std::string& what) {
    CDragImages images = kept;
    images.ReadFromDataObject(data);
    ASSERT_EQ(images.size(), 1u) << what;
    EXPECT_EQ(images[0].icon.left, 1) << what;
  };
  // The shortest block accepted for two items: the count and 32 bytes for each, 68 bytes in all.
  // The filler 7 makes no sensible rectangle but is never looked at.
  const std::vector<uint8_t> two = [] {
    std::vector<uint8_t> block = Le32({2});
    block.resize(4 + 32 * 2, 7);
    return block;
  }();
  // Cuts at every length from 0 to 67, through the count, the first item and the second.
  for (std::size_t length = 0; length < two.size(); ++length) {
    DataObject data;
    data.Set(CDragImages::ImagesFormat(), std::vector<uint8_t>(two.begin(), two.begin() + length));
    readsNothing(data, "images " + std::to_string(length));
  }
  DataObject huge;
  // The count claims over four thousand million items while twelve bytes follow. It must be
  // refused by the block's length, before any memory is set aside for it.
  huge.Set(CDragImages::ImagesFormat(), Le32({0xFFFFFFFFu, 1, 2, 3}));
  readsNothing(huge, "a count beyond the block");
  // The shell's items: the ID list's count against the offsets, n + 1 points.
  const std::vector<uint8_t> offsets = Le32({0, 0, 400, 800, 400, 880});
  for (std::size_t length = 0; length < offsets.size(); ++length) {
    DataObject data;
    // Only the count at the start of the ID list is given, as it is all that the reading of the
    // outlines needs from it.
    data.Set(CDragImages::ShellIdListFormat(), Le32({2}));
    data.Set(CDragImages::ShellOffsetsFormat(), std::vector<uint8_t>(offsets.begin(), offsets.begin() + length));
    readsNothing(data, "offsets " + std::to_string(length));
  }
  DataObject shell;
  shell.Set(CDragImages::ShellIdListFormat(), Le32({2}));
  shell.Set(CDragImages::ShellOffsetsFormat(), offsets);
  CDragImages images;
  images.ReadFromDataObject(shell);
  ASSERT_EQ(images.size(), 2u);
  // The positions come out at a quarter: 400 gives 100 across, and 800 gives 200 as the middle of
  // the icon.
  EXPECT_EQ(images[0].icon.left, 100);
  EXPECT_EQ((images[0].icon.top + images[0].icon.bottom) / 2, 200);
  EXPECT_EQ(images[0].label.left, images[0].icon.right + 1);
  EXPECT_EQ(images[0].label.right, 200);
  // 880 gives 220 by the same rule, and the label's bar begins one pixel above it.
  EXPECT_EQ(images[1].label.top, 219);
  DataObject whole;
  // The same block uncut is accepted, so the refusals above are due to the missing bytes alone.
  whole.Set(CDragImages::ImagesFormat(), two);
  CDragImages fromBlock;
  fromBlock.ReadFromDataObject(whole);
  EXPECT_EQ(fromBlock.size(), 2u);
}


TEST_F(KartdbListViewTest, PicturesOfEveryContentAContextMenuAndTheExportDialogs) {
  // The pictures are for people: the real faces, not the tests' fixed-metric font.
  marvek::ui::SetTestFontMode(false);
  const std::filesystem::path shots = marvek::testing::BinaryDir() / "kartdb-editor-screenshots";
  std::filesystem::create_directories(shots);
  // The application manager is shared by the tests of this program, so its directory is noted here
  // and put back at the end.
  const CString directoryBefore = GetAppManager().GetResourceDirectory();
  GetAppManager().SetResourceDirectory(CString(folder.u16string().c_str()));
  CEditorWindow window(document);
  int written = 0;
  DialogDriver driver;
  const char* const names[] = {"list-ellipsoids", "list-datum-transformations", "list-geoid-models",
                               "list-coordinate-systems", "list-sites"};
  // The steps are only queued here and run later, inside DoModal. The tab number is therefore
  // captured by value: the loop variable is gone by then.
  for (int tab = 0; tab < 5; ++tab)
    driver.Then([&, tab](DialogDriver& d) {
      window.ShowTab(tab);
      // Counts the pictures that were really written, to be compared with the full number at the
      // end.
      written += d.Screenshot(shots / (std::string(names[tab]) + ".png")) ? 1 : 0;
    });
  // The context menu of a coordinate-system group, then its background menu.
  driver.Then([&](DialogDriver&) {
    window.ShowTab(3);
    CKARTDBListView& groups = window.LeftList();
    RECT r{};
    groups.GetItemRect(Index(groups, u"UTM"), &r, LVIR_LABEL);
    // The press opens the menu and does not come back until it is closed, so the picture has to be
    // taken in a step of its own, which runs while the menu is up.
    groups.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(r.left + 20, r.top + 4));
  });
  std::vector<std::string> chosen;
  driver.Then([&](DialogDriver& d) {
    // Read while the menu is open, to show that the press selected the group it fell on.
    chosen = Names(window.LeftList(), true);
    written += d.Screenshot(shots / "list-context-menu.png") ? 1 : 0;
    d.Press(VK_ESCAPE);
  });
  driver.Then([&](DialogDriver&) {
    CKARTDBListView& groups = window.LeftList();
    // With two groups in the list this point lies below the items, so the background's menu opens.
    groups.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 200));
  });
  driver.Then([&](DialogDriver& d) {
    written += d.Screenshot(shots / "list-background-menu.png") ? 1 : 0;
    d.Press(VK_ESCAPE);
  });
  // Closes the window; without this last step DoModal would not return.
  driver.Then([](DialogDriver& d) { d.Tap(IDCANCEL); });
  window.DoModal();
  EXPECT_THAT(driver.errors(), ElementsAre());
  // Five tabs and two menus.
  EXPECT_EQ(written, 7);
  EXPECT_THAT(chosen, ElementsAre("UTM"));

  DialogDriver exports;
  // Each dialog's step is queued before its DoModal, which holds the test until the step has
  // closed it.
  exports.Then([&](DialogDriver& d) {
    written += d.Screenshot(shots / "export-records.png") ? 1 : 0;
    d.Tap(IDCANCEL);
  });
  CFileExportDialog choose;
  choose.DoModal();
  exports.Then([&](DialogDriver& d) {
    written += d.Screenshot(shots / "export-support-files.png") ? 1 : 0;
    d.Tap(IDOK);
  });
  // The dialog gets plain file names; the test makes no such files.
  CExportSupportFiles files({CString(u"OSTN15.pgf"), CString(u"OSGM15.ggf")});
  files.DoModal();
  EXPECT_THAT(exports.errors(), ElementsAre());
  // The seven from before and the two export dialogs.
  EXPECT_EQ(written, 9);
  GetAppManager().SetResourceDirectory(directoryBefore);
  // Back to the fixed-metric font, on which the positions in other tests may rest.
  marvek::ui::SetTestFontMode(true);
}

// The export from the views: which records go, read back from the written file by the database
// component.
class ListExportTest : public KartdbListViewTest {
 protected:
  // The records of the views' export of the choice into the file, read back: their names by
  // kind; empty when nothing was written.
  std::vector<std::string> Export(int choice, const std::filesystem::path& file) {
    // The steps follow the dialogs of an export in turn: pick the choice, confirm it, then enter
    // the file name.
    DialogDriver driver;
    driver.Then([choice](DialogDriver& d) { d.Tap(CFileExportDialog::kFirstChoice + choice); })
        .Then([](DialogDriver& d) { d.Tap(IDOK); })
        .Then([&](DialogDriver& d) {
          // A refused choice brings up no dialog with a file name, and the step then has nothing
          // to fill in.
          if (!d.Control(CFileDialog::kFileName)) return;
          ::SetWindowText(d.Control(CFileDialog::kFileName), marvek::Utf8ToUtf16(file.string()).c_str());
          d.Tap(IDOK);
        });
    // The left view with its content tells what kind of record is chosen, and the right view gives
    // the members chosen beside it.
    const bool written = kartdb_editor::ExportRecords(document, {&left, left.GetContent(), &right}, &parent);
    // No support-file list follows: these records name no grid or model file.
    EXPECT_THAT(driver.errors(), ElementsAre());
    if (!written) return {};
    // A document of its own, so that the names can come only from the written file.
    CKARTDBDoc2 read;
    read.openMode = 0;
    EXPECT_TRUE(read.OnOpenDocument(CString(file.u16string().c_str())));
    std::vector<std::string> names;
    // The order of the result is fixed by this walk: ellipsoids, datum groups, zone groups, and
    // after all of these the systems of each group in turn.
    for (const CKARTDBRecordArray* list : {&read.ellipsoidWrappers, &read.datumGroupWrappers, &read.zoneGroupWrappers})
      for (int i = 0; i < list->GetCount(); ++i) names.push_back(marvek::Utf16ToUtf8((*list)[i]->GetDisplayName().GetString()));
    for (int i = 0; i < read.zoneGroupWrappers.GetCount(); ++i) {
      const auto& group = static_cast<const CKARTDBZoneGroupRecord&>(*read.zoneGroupWrappers[i]);
      for (int j = 0; j < group.zones.GetCount(); ++j)
        names.push_back(marvek::Utf16ToUtf8(group.zones[j]->GetDisplayName().GetString()));
    }
    return names;
  }
};

// What the selection in the right list means depends on the left: with one group chosen it narrows
// the export, with two it plays no part.
TEST_F(ListExportTest, OneGroupChosenExportsTheSystemsChosenBesideItAndTwoGroupsExportThemWhole) {
  left.ShowList(V::kZoneGroups, nullptr);
  left.SelectOnly(Index(left, u"UTM"));
  Select(right, {u"Zone 32"});
  // "Zone 32" takes along what it refers to: its group, its datum and the datum's ellipsoid. "Zone
  // 31" stays out although its group is written.
  EXPECT_THAT(Export(CFileExportDialog::kSelected, folder / "one.CSW"),
              ElementsAre("GRS 1980", "ETRS 1989", "UTM", "Zone 32"));
  Select(left, {u"UTM", u"Local"});
  EXPECT_THAT(Export(CFileExportDialog::kSelected, folder / "two.CSW"),
              ElementsAre("GRS 1980", "ETRS 1989", "Local", "UTM", "Site grid", "Zone 31", "Zone 32"));
}

// Clarke is the user's own record and would go with "all" and "user-defined"; hiding it must keep
// it out of both.
TEST_F(ListExportTest, HiddenRecordsAreNeverExportedByTheOtherChoices) {
  left.ShowList(V::kEllipsoids, nullptr);
  Select(left, {u"Clarke"});
  left.OnCommand(V::kHide);
  const std::vector<std::string> all = Export(CFileExportDialog::kAll, folder / "all.CSW");
  // Counted by name, since the full list also has the groups and systems, which do not matter
  // here.
  EXPECT_EQ(std::count(all.begin(), all.end(), "Clarke"), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), "Bessel"), 1);
  const std::vector<std::string> user = Export(CFileExportDialog::kUserDefined, folder / "user.CSW");
  EXPECT_EQ(std::count(user.begin(), user.end(), "Clarke"), 0);
  EXPECT_EQ(std::count(user.begin(), user.end(), "Bessel"), 0) << "predefined";
  const std::vector<std::string> predefined = Export(CFileExportDialog::kPredefined, folder / "predefined.CSW");
  // Bessel is the one predefined record and refers to no other, so the file holds nothing else.
  EXPECT_THAT(predefined, ElementsAre("Bessel"));
  // Whatever is selected among the ellipsoids, the selected records only are refused.
  Select(left, {u"Bessel", u"GRS 1980"});
  // An empty result stands for an export that was not made; the missing file below confirms it.
  EXPECT_THAT(Export(CFileExportDialog::kSelected, folder / "refused.CSW"), ElementsAre());
  EXPECT_FALSE(std::filesystem::exists(folder / "refused.CSW"));
}

// Follows the Item menu from the list with the focus to a command run through the frame and on to
// the changed record.
TEST_F(KartdbListViewTest, TheFramesItemMenuIsTheMenuOfTheListWithTheFocusAndRunsItsCommands) {
  const CString directoryBefore = GetAppManager().GetResourceDirectory();
  GetAppManager().SetResourceDirectory(CString(folder.u16string().c_str()));
  {
    CMainFrame frame(document);
    ASSERT_TRUE(frame.CreateFrame());
    frame.Editor().ShowTab(1);  // the datum transformations
    frame.Editor().LeftList().SetFocus();
    // The menu follows the focus, so the change of focus is worked through before the menu is
    // read.
    marvek::ui::PumpPending();
    // Fetched anew at each use, because the menu at this place of the bar changes with the focused
    // list.
    const auto itemMenu = [&frame] { return ::GetSubMenu(frame.MenuBar(), 3); };
    EXPECT_EQ(::GetMenuItemCount(itemMenu()), 7) << "the datum groups' menu";
    // Sent by hand as it would be when a user opens the menu: at this moment the entries are
    // enabled or grayed. The 3 is the menu's place in the bar.
    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(itemMenu()), MAKELPARAM(3, 0));
    HMENU methods = ::GetSubMenu(itemMenu(), 3);
    ASSERT_NE(methods, nullptr);
    EXPECT_EQ(::GetMenuState(methods, 32862, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << "no datum grid method";
    // The group has a seven-parameter transformation, so that method may be made its default.
    EXPECT_EQ(::GetMenuState(methods, 32860, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // A command of the Item menu that no button has: the seven-parameter method the default.
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(32860, 0), 0);
    auto* group = static_cast<CKARTDBDatumGroupRecord*>(document.datumGroupWrappers[0]);
    // The default was Molodensky until now; after the command the group picks its seven-parameter
    // member, known by this kind code.
    EXPECT_EQ(group->ChooseMember(document.GetCSIBVersion())->kindCode, 0x40000003);
    EXPECT_TRUE(document.IsModified());
    frame.Editor().RightList().SetFocus();
    marvek::ui::PumpPending();
    // The right list has the focus now, and its menu has five entries in place of seven.
    EXPECT_EQ(::GetMenuItemCount(itemMenu()), 5) << "the transformations' menu";
    frame.DestroyWindow();
  }
  GetAppManager().SetResourceDirectory(directoryBefore);
}

}  // namespace
}  // namespace kartdb_editor_test
