// The export command: the choice of records, the refusals, and files written through the
// database component.

#include <gmock/gmock.h>

#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneKinds.h"
#include "csys/editor/program/ExportDialogs.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/KartdbListCtrl.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/dialogs/FileDialog.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;
namespace fs = std::filesystem;

// Exports records from a small in-memory document to files in a temporary folder, with two list
// controls standing in for the editor's left and right lists. The constructor adds the records in
// order of reference (ellipsoid, datum, group, systems) and then builds the wrappers from which
// the lists are filled. Each test fills and selects rows and calls Export, which answers the
// choice dialog and, if the command gets that far, the file dialog. The outcome is judged by the
// returned flag, the recorded boxes and the files on disk.
class ExportTest : public EditorTest {
 protected:
  ExportTest() : folder(marvek::testing::MakeTempSubdir("export")) {
    RegisterComponent();
    document.database = std::make_unique<tKartlibDatabase>();
    auto* ellipsoid = new tEllipsoidRecord(tWString(u"International"), tString("INTL"), false, -1, 6378388.0, 297.0);
    document.database->AddRecord(ellipsoid);
    auto* datum = new tMolodenskyRecord(tWString(u"ED50"), tString("ED50"), false, -1);
    datum->ellipsoid.record = ellipsoid;
    datum->translation = tPoint3D(-87, -98, -121);
    document.database->AddRecord(datum);
    auto* group = new tZoneGroupRecord(tWString(u"UTM"), tString("UTM"), false, -1);
    document.database->AddRecord(group);
    for (auto [name, exportName, longitude] : {std::tuple{u"Zone 31", "UTM31", 0.05}, std::tuple{u"Zone 32", "UTM32", 0.157}}) {
      ZoneCommonValues common;
      common.name = tWString(name);
      common.exportName = tString(exportName);
      common.zoneGroup = group;
      common.datum = datum;
      document.database->AddRecord(new tTransverseMercatorZoneRecord(common, 0.0, longitude, 0.0, 500000.0, 0.9996));
    }
    // This must follow the last AddRecord: the wrappers are made from the records the database
    // holds at this moment, and the tests reach the group through zoneGroupWrappers[0].
    document.BuildRecordWrappers();
    parent.CreateIndirect([] {
      DialogTemplate t;
      t.style = WS_POPUP | WS_VISIBLE;
      t.width = 400;
      t.height = 300;
      return t;
    }(), nullptr);
    left.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 190, 290}, &parent, 1);
    right.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{200, 0, 390, 290}, &parent, 2);
  }
  // The lists are child windows of the parent, so they are destroyed first, while their own
  // objects and the parent still exist.
  ~ExportTest() override {
    left.DestroyWindow();
    right.DestroyWindow();
    parent.DestroyWindow();
  }

  // Chooses the records, then names the file (when the command gets that far).
  bool Export(int content, int choice, const fs::path& file) {
    DialogDriver driver;
    // The choice dialog's buttons have consecutive ids, so the choice is added to the first one's
    // id.
    driver.Then([choice](DialogDriver& d) { d.Tap(CFileExportDialog::kFirstChoice + choice); })
        .Then([](DialogDriver& d) { d.Tap(IDOK); })
        .Then([&](DialogDriver& d) {
          // After a refusal no file dialog opens, and this step then finds no file name field.
          // Returning here lets the same three steps serve refused and accepted exports.
          if (!d.Control(CFileDialog::kFileName)) return;
          ::SetWindowText(d.Control(CFileDialog::kFileName), marvek::Utf8ToUtf16(file.string()).c_str());
          d.Tap(IDOK);
        });
    // The content number goes with what the left list holds: the tests pass 1 with ellipsoids and
    // 5 with coordinate-system groups.
    return kartdb_editor::ExportRecords(document, {&left, content, &right}, &parent);
  }
  CString Text(unsigned id) {
    CString text;
    text.LoadString(id);
    return text;
  }

  fs::path folder;
  CKARTDBDoc2 document;
  CDialog parent;
  CKARTDBListCtrl left, right;
};

TEST_F(ExportTest, SelectedRecordsOnlyNeedASelectionAndNoEllipsoids) {
  left.FillEllipsoids(document, 171);
  // The row is selected on purpose, so the refusal can only be due to the ellipsoids. The second
  // export is the reverse: groups are listed but none is selected.
  left.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_FALSE(Export(1, CFileExportDialog::kSelected, folder / "a.CSW"));
  left.DeleteAllItems();
  left.FillZoneGroups(document, 188);
  EXPECT_FALSE(Export(5, CFileExportDialog::kSelected, folder / "b.CSW"));
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(kartdb_editor::kTextNoEllipsoidExport), Text(kartdb_editor::kTextNoneSelected)));
  EXPECT_FALSE(fs::exists(folder / "a.CSW"));
  EXPECT_FALSE(fs::exists(folder / "b.CSW"));
}

TEST_F(ExportTest, AllRecordsAndTheSystemsChosenInTheRightListAreWritten) {
  // Neither list has been filled yet, so exporting all records does not depend on rows or
  // selections. The name is given without an extension, and the file must appear as "all.CSW".
  EXPECT_TRUE(Export(1, CFileExportDialog::kAll, folder / "all"));
  EXPECT_TRUE(fs::exists(folder / "all.CSW"));
  left.FillZoneGroups(document, 188);
  left.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  // The right list shows the systems of the group selected on the left, and one of its two rows is
  // selected, so the export has a selection in both lists.
  right.FillZones(document, static_cast<CKARTDBZoneGroupRecord&>(*document.zoneGroupWrappers[0]), 171, 0x200);
  right.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_TRUE(Export(5, CFileExportDialog::kSelected, folder / "zone.CSW"));
  EXPECT_TRUE(fs::exists(folder / "zone.CSW"));
  EXPECT_THAT(BoxTexts(), ElementsAre());
}

}  // namespace
}  // namespace kartdb_editor_test
