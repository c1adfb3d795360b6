// Lists of records: the fills by visibility and version, the pictures, Properties and Edit
// through the document, an edited name inserted again, and the items' references.

#include <gmock/gmock.h>

#include "csys/database/EllipsoidRecord.h"
#include "csys/database/KartdbDocument.h"
#include "csys/editor/records/KartdbListCtrl.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/ui/dialogs/Dialog.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;

// Answers every edit as told, renaming the record when asked, and logs what it was asked.
class RecordingEditor : public RecordEditor {
 public:
  int answer = kIdOk;
  // Null leaves the record's names alone; a value is written into the record on every ellipsoid
  // edit until it is set back to null.
  const char16_t* newName = nullptr;
  std::vector<std::pair<std::u16string, bool>> edits;  // name, read-only

  // The name is logged before any renaming, so an edit that turns "Clarke" into "Clarke 1880" is
  // logged as "Clarke".
  int EditEllipsoid(HWND__*, CKARTDBEllipsoidRecord& wrapper, bool readOnly) override {
    edits.push_back({wrapper.GetDisplayName().GetString(), readOnly});
    if (newName) wrapper.SetNames(tWString(newName), tString("RENAMED"));
    return answer;
  }
  int EditZoneGroup(HWND__*, CKARTDBZoneGroupRecord&, bool) override { return kIdCancel; }
  int EditDatum(HWND__*, CKARTDBDatumMethodRecord&, bool) override { return kIdCancel; }
  int EditGeoid(HWND__*, CKARTDBGeoidRecord&, bool) override { return kIdCancel; }
};

// Puts an editor in place for one scope. SetRecordEditor returns the editor it replaces, which the
// destructor sets again. Declare it after the editor it installs: it is then destroyed first, and
// no pointer to a dead editor stays behind.
class ScopedEditor {
 public:
  explicit ScopedEditor(RecordEditor* editor) : before_(SetRecordEditor(editor)) {}
  ~ScopedEditor() { SetRecordEditor(before_); }

 private:
  RecordEditor* before_;
};

// A document whose editing the test decides: the base's edits are always read-only, this one
// passes the caller's choice on.
class EditingDocument : public CKARTDBDoc {
 public:
  int EditRecord(CKARTDBRecord* wrapper, bool readOnly) override {
    return wrapper->EditProperties(readOnly, nullptr);
  }
};

// Four ellipsoids that differ in what decides their place in a list: Bessel and Newer are the
// system's, Clarke and Hidden the user's; Hidden has the hidden flag and Newer needs version 1.4.
class KartdbListCtrlTest : public EditorTest {
 protected:
  KartdbListCtrlTest() {
    document.database = std::make_unique<tKartlibDatabase>();
    auto add = [&](const char16_t* name, const char* exportName, bool system, bool hidden, double version) {
      auto* record = new tEllipsoidRecord(tWString(name), tString(exportName), system, system ? 1 : -1, 6378137.0,
                                          298.257223563);
      record->isHidden = hidden ? 1 : 0;
      record->minimumCsibVersion = version;
      document.database->AddRecord(record);
    };
    add(u"Bessel", "BESSEL", true, false, 1.0);
    add(u"Clarke", "CLARKE", false, false, 1.0);
    add(u"Hidden", "HIDDEN", false, true, 1.0);
    add(u"Newer", "NEWER", true, false, 1.4);
    // The lists are filled from the wrappers, so these are built once all records are in. The
    // tests count on their order: wrapper 0 is Bessel, wrapper 1 Clarke.
    document.BuildRecordWrappers();
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 200, 150}, &parent, 1);
  }
  // The child window goes before its parent, and both while the document still exists.
  ~KartdbListCtrlTest() override {
    list.DestroyWindow();
    parent.DestroyWindow();
  }

  // Name and picture of each item in list order, so that one comparison checks content, order and
  // pictures together.
  std::vector<std::pair<std::u16string, int>> Items() const {
    std::vector<std::pair<std::u16string, int>> items;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      LVITEM item{};
      item.mask = LVIF_IMAGE;
      item.iItem = i;
      list.GetItem(&item);
      items.push_back({list.GetItemText(i, 0).GetString(), item.iImage});
    }
    return items;
  }

  struct Parent : CDialog {
    Parent() {
      DialogTemplate t;
      t.style = WS_POPUP | WS_VISIBLE;
      t.width = 300;
      t.height = 200;
      CreateIndirect(t, nullptr);
    }
  } parent;
  // Declared before the list and so destroyed after it: the items hold references to this
  // document's wrappers.
  EditingDocument document;
  CKARTDBListCtrl list;
};

TEST_F(KartdbListCtrlTest, FillsShowWhatIsVisibleAtTheVersionWithTheRecordsPictures) {
  struct Case {
    const char* name;
    int showHidden;
    double version;
    std::vector<std::pair<std::u16string, int>> items;
  };
  // The ellipsoid's first picture is 6: + 1 user-defined, + 2 hidden.
  const Case cases[] = {
      {"visible at 1.1", 0, 1.1, {{u"Bessel", 6}, {u"Clarke", 7}}},
      {"hidden shown", 1, 1.1, {{u"Bessel", 6}, {u"Clarke", 7}, {u"Hidden", 9}}},
      {"newer version", 0, 1.4, {{u"Bessel", 6}, {u"Clarke", 7}, {u"Newer", 6}}},
  };
  // Bessel is neither user-defined nor hidden, so its picture is the ellipsoids' first. The table
  // is written for 6 and shifted to the real number: were it 10, Clarke's 7 would be expected as
  // 11.
  const int firstImage = document.ellipsoidWrappers[0]->GetImageIndex();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document.showHidden = c.showHidden;
    document.csibVersion = c.version;
    // Items of the case before would otherwise stay in the comparison.
    list.DeleteAllItems();
    EXPECT_EQ(list.FillEllipsoids(document, 171), static_cast<int>(c.items.size()));
    auto expected = c.items;
    for (auto& item : expected) item.second += firstImage - 6;
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(list.GetItemMenu(0), 171u);
    EXPECT_EQ(list.GetItemDocument(0), &document);
  }
  // An index outside the list gives null, below the first item as well as past the last.
  EXPECT_EQ(list.GetRecord(-1), nullptr);
  EXPECT_EQ(list.GetRecord(99), nullptr);
}

TEST_F(KartdbListCtrlTest, ItemsHoldAReferenceUntilTheyGo) {
  CKARTDBRecord* clarke = document.ellipsoidWrappers[1];
  // The count can only be read as the return value of a release, so each reading adds a reference
  // and takes it away again, which leaves the count unchanged.
  clarke->InternalAddRef();
  const ULONG alone = clarke->InternalRelease();
  list.FillEllipsoids(document, 171);
  list.InsertRecord(0, clarke, &document, 171);  // the same record twice: two references
  clarke->InternalAddRef();
  const ULONG listed = clarke->InternalRelease();
  list.DeleteItem(0);
  clarke->InternalAddRef();
  const ULONG oneLeft = clarke->InternalRelease();
  // One item for Clarke is still in the list here; the end of the window has to give back its
  // reference too.
  list.DestroyWindow();
  clarke->InternalAddRef();
  const ULONG afterwards = clarke->InternalRelease();
  EXPECT_EQ(listed, alone + 2);
  EXPECT_EQ(oneLeft, alone + 1);
  EXPECT_EQ(afterwards, alone);
}

TEST_F(KartdbListCtrlTest, EditRenamingARecordInsertsItsItemAgainAndPropertiesAreReadOnly) {
  RecordingEditor editor;
  ScopedEditor scoped(&editor);
  list.FillEllipsoids(document, 188);
  // Clarke is the user's own: edited for real; Bessel is the system's: only shown.
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_TRUE(list.CanEditSelected());
  editor.newName = u"Clarke 1880";
  list.EditSelected();
  // The item inserted again stands at the same index, with its menu and the selection carried
  // over.
  EXPECT_EQ(list.GetItemText(1, 0), u"Clarke 1880");
  EXPECT_EQ(list.GetItemMenu(1), 188u);
  EXPECT_EQ(list.GetSingleSelection(), 1);
  // From here on the editor only logs, so the names in the last two entries are those the records
  // already had.
  editor.newName = nullptr;
  list.ShowProperties();
  list.ClearSelection();
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_FALSE(list.CanEditSelected());
  EXPECT_TRUE(list.CanShowProperties());
  list.ShowProperties();
  EXPECT_THAT(editor.edits, ElementsAre(std::pair<std::u16string, bool>{u"Clarke", false},
                                        std::pair<std::u16string, bool>{u"Clarke 1880", true},
                                        std::pair<std::u16string, bool>{u"Bessel", true}));
}

TEST_F(KartdbListCtrlTest, TitleColumnAndItsText) {
  EXPECT_EQ(list.InsertTitleColumn(243, LVCFMT_LEFT, true), 0);
  RECT client{};
  list.GetClientRect(&client);
  // The title column fills the client area less the width of a vertical scroll bar.
  EXPECT_EQ(list.GetColumnWidth(0), client.right - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_TRUE(list.SetColumnText(0, CString(u"Models")));
  // Column 0 is the only one inserted, so a text for column 3 is refused.
  EXPECT_FALSE(list.SetColumnText(3, CString(u"None")));
  LVCOLUMN column{};
  char16_t buffer[32] = {};
  column.mask = LVCF_TEXT;
  // GetColumn copies the text into the caller's buffer, so both the buffer and its length in
  // characters must be set before the call.
  column.pszText = buffer;
  column.cchTextMax = 32;
  list.GetColumn(0, &column);
  EXPECT_EQ(std::u16string(buffer), u"Models");
}

}  // namespace
}  // namespace kartdb_editor_test
