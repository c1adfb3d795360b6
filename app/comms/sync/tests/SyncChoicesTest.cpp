// The synchronisation's choices and report dialogs headless over results tables: the rows' order,
// labels, reasons, colours and images; every proposal's action menu and the folders that follow a
// changed file; the conflict that blocks OK; keys and taps with wrap-around; and the report of a
// run in which a download failed.

#include "app/comms/sync/SyncChoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/comms/sync/SyncEngine.h"
#include "app/comms/sync/SyncSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

namespace fs = std::filesystem;
using marvek::comms::CFSVLTChoicesDlg;
using marvek::comms::CFSVLTReportDlg;
using marvek::comms::CFSVLTSyncList;
using marvek::ui::DialogDriver;

// The roots end in a slash because Results joins root and folder by plain concatenation: kData
// with "Quarry/" gives "/dev/Site Data/Quarry/", which the dialogs show as "./Site Data/Quarry/".
constexpr char16_t kData[] = u"/dev/Site Data/";
constexpr char16_t kGeo[] = u"/dev/Corvane GeoData/";
// The text colours the rows are checked against. In the choices red marks a conflict, blue a
// deletion, green a transfer and black no action; the report uses red for work not done and green
// for the rest.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kBlack = RGB(0, 0, 0), kGreen = RGB(0, 128, 0);

// One line of a results table. The tests fill it by position, so the order of the last three flags
// matters: "false, true, true" after the action means a file, local, done.
struct Entry {
  const char* name;
  const char16_t* root;  // kData or kGeo
  const char* below;     // the folder below the root
  FILESYNC_ACTION action;
  bool isFolder = false;
  // Passed straight to the SyncFile. The root above stays a local one even when this is false, as
  // in the case of the service file whose folders follow.
  bool isLocal = true;
  bool done = false;
};

// Steps queued on the driver play while RunDialog runs the dialog, so a test first queues its
// whole script and then calls RunDialog. Whatever a step captures by reference has to live until
// that call returns.
class SyncChoicesTest : public marvek::testing::DialogTest {
 protected:
  // Local and remote roots are given in the same order, site data first and geodata second, so
  // that a local folder and its remote path correspond.
  SyncChoicesTest() : engine(nullptr) {
    engine.SetLocalRoots(kData, kGeo);
    engine.SetRemoteRoots(u"/Rover 1/Site Data/", u"/Rover 1/Corvane GeoData/");
  }
  // The data root is published before the configuration is written. The device name written here
  // comes back in the title of the choices dialog, which the first test compares with string
  // 44000.
  void SetUp() override {
    storage = marvek::testing::MakeTempSubdir("sync-choices") / "Storage";
    fs::create_directories(storage / "Site Data");
    marvek::PublishDataRootFolder(CString::FromUtf8((storage / "Site Data").string() + "/"));
    ASSERT_TRUE(marvek::comms::WriteSyncConfig(u"Rover 1"));
  }
  // The published folder outlives the fixture, so it is emptied here and the next test does not
  // inherit this test's temporary folder.
  void TearDown() override { marvek::PublishDataRootFolder(CString()); }

  // Replaces the whole table, which lets one test run several tables through the same engine.
  // References obtained from Item before the call must not be used after it.
  void Results(const std::vector<Entry>& entries) {
    engine.Results().RemoveAll();
    for (const Entry& e : entries) {
      // The number 10 and the default date are the same for all items, so differences between rows
      // come from the fields of Entry. The pointer goes into the engine's table and the fixture
      // keeps none of its own.
      auto* item = new SyncFile(e.isLocal, e.isFolder, CString::FromUtf8(e.name), CString(e.root) + CString::FromUtf8(e.below),
                                e.action, 10, SyncDate());
      item->done = e.done;
      engine.Results().Add(item);
    }
  }
  // Finds an item by name from the start of the table, so the first of two equal names would win;
  // the tables therefore use distinct names. The reference leads to the engine's own item, which
  // is how the tests see what a dialog has changed.
  SyncFile& Item(const char* name) {
    for (std::intptr_t i = 0; i < engine.Results().GetSize(); ++i)
      if (engine.Results()[i]->GetName() == CString::FromUtf8(name)) return *engine.Results()[i];
    // A name missing from the table ends the test with that name as the message, instead of going
    // on with an invalid reference.
    throw std::runtime_error(name);
  }
  static std::string Cell(CEasyListCtrl& list, int row, int column) { return list.GetItemText(row, column).ToUtf8(); }
  // Id 0 stands for no text and gives an empty string without a resource lookup.
  static std::string Text(unsigned id) { return id ? LoadResString(id).ToUtf8() : std::string(); }
  static int Image(CEasyListCtrl& list, int row) {
    LVITEM info{};
    // The mask asks for the image alone; without it the list would not fill in iImage and the zero
    // from the initialiser would be returned as if it were an image.
    info.mask = LVIF_IMAGE;
    info.iItem = row;
    list.GetItem(&info);
    return info.iImage;
  }
  // The list's rows as "label|reason|name|folder".
  static std::vector<std::string> Rows(CEasyListCtrl& list) {
    // Joining the four columns lets a test compare order and texts in one expectation, and a
    // failure prints the complete rows.
    std::vector<std::string> rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
      rows.push_back(Cell(list, row, 0) + "|" + Cell(list, row, 1) + "|" + Cell(list, row, 2) + "|" + Cell(list, row, 3));
    return rows;
  }
  // The centre of a cell of the list, in its client area.
  static POINT CellCentre(CFSVLTSyncList& list, int row, int column) {
    // The row's bounds give the top and bottom; the column's left edge is the sum of the widths
    // before it. With widths 100, 80 and 120 and a row starting at 0, column 2 starts at 180 and
    // its centre is at 240.
    RECT r{};
    list.GetItemRect(row, &r, LVIR_BOUNDS);
    int left = r.left;
    for (int c = 0; c < column; ++c) left += list.GetColumnWidth(c);
    return POINT{left + list.GetColumnWidth(column) / 2, (r.top + r.bottom) / 2};
  }

  // A tap on the row's action cell: its menu opens (the next step plays inside the menu's loop).
  void TapActionCell(CFSVLTChoicesDlg& dialog, int row) {
    // This only queues the tap. The row is captured by value because the step plays after this
    // method has returned, and the position is worked out inside the step because the list has no
    // window before the dialog runs.
    driver.Then([&dialog, row](DialogDriver& d) {
      const POINT action = CellCentre(dialog.m_list, row, 0);
      d.TapAt(dialog.m_list.GetSafeHwnd(), action.x, action.y);
    });
  }

  // The table in this engine is shared by the test and the dialogs: a pick in a menu changes the
  // item itself, so Item shows the outcome after the dialog has closed.
  ZtVLTSyncEngine engine;
  fs::path storage;
};

TEST_F(SyncChoicesTest, RowsAreOrderedByProposalWithTheirTextsColoursAndImages) {
  // The entries are deliberately out of order. Nine go in and six rows are expected: the folder,
  // the error and the invalid item get no row.
  Results({{"n.dxf", kData, "Quarry/", kSyncNone},
           {"g.grd", kGeo, "Grids/", kSyncDownload},
           {"Quarry", kData, "", kSyncUpload, true},
           {"u.dxf", kData, "Quarry/Designs/Plan/", kSyncUpload},
           {"e.dxf", kData, "Quarry/", kSyncError},
           {"a.dxf", kData, "Quarry/", kSyncDeleteDeviceFile},
           {"d.dxf", kData, "Quarry/", kSyncDeleteVltFile},
           {"c.dxf", kData, "Quarry/", kSyncConflict},
           {"i.dxf", kData, "Quarry/", kSyncInvalid}});
  CFSVLTChoicesDlg dialog(engine);
  std::vector<std::string> rows;
  std::vector<COLORREF> colours;
  std::vector<int> images;
  CString title;
  bool imagesLoaded = false;
  // Everything is copied into locals while the dialog is open, since the list and its window
  // cannot be asked once RunDialog has returned.
  driver.Then([&](DialogDriver& d) {
    CFSVLTSyncList& list = dialog.m_list;
    rows = Rows(list);
    for (int row = 0; row < list.GetItemCount(); ++row) {
      colours.push_back(list.GetCellTextColor(row, 2));
      images.push_back(Image(list, row));
    }
    imagesLoaded = list.SmallImages().GetSafeHandle() != nullptr;
    title = dialog.GetWindowTextString();
    // The list has to hold the focus from the start for the keys to reach it without a tap first.
    EXPECT_EQ(d.FocusId(), CFSVLTChoicesDlg::kList);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  const std::string q = "./Site Data/Quarry/";
  // The expected order is conflict, deletion on the service, deletion on the device, upload,
  // download, no action. A conflict has no action yet, so its label is a single space while its
  // reason is already shown.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      " |" + Text(77) + "|c.dxf|" + q,
                      Text(79) + "|" + Text(73) + "|d.dxf|" + q,
                      Text(80) + "|" + Text(72) + "|a.dxf|" + q,
                      Text(81) + "|" + Text(84) + "|u.dxf|" + q + "Designs/Plan/",
                      Text(82) + "|" + Text(85) + "|g.grd|./Corvane GeoData/Grids/",
                      Text(83) + "|" + Text(78) + "|n.dxf|" + q,
                  }));
  EXPECT_EQ(colours, (std::vector<COLORREF>{kRed, kBlue, kBlue, kGreen, kGreen, kBlack}));
  // The five rows that ask for something, the conflict included, carry image 0; the row with
  // nothing to do carries none.
  EXPECT_EQ(images, (std::vector<int>{0, 0, 0, 0, 0, CFSVLTSyncList::kNoImage}));
  EXPECT_TRUE(imagesLoaded) << "bitmap 14466";
  CString expectedTitle;
  expectedTitle.FormatMessage(44000u, CString(u"Rover 1"));
  EXPECT_EQ(title, expectedTitle);
  // The folder is not dropped: the list keeps it aside, where a later change to a file can still
  // alter its action.
  ASSERT_EQ(dialog.m_list.Folders().size(), 1u);
  EXPECT_EQ(dialog.m_list.Folders()[0]->GetName(), CString(u"Quarry"));
}

TEST_F(SyncChoicesTest, EachProposalsMenuSetsTheActionAndRewritesTheLabel) {
  struct Case {
    FILESYNC_ACTION proposed;
    // Label ids in the order shown. A proposal's own action comes first, except for a conflict,
    // whose menu starts with 83, no action.
    std::vector<unsigned> items;  // the menu's texts
    int pick;                     // 1 to 3, 0 closes the menu without a pick
    FILESYNC_ACTION result;
  };
  // In the first case the proposal is a download and pick 3 of 82, 83, 79 is 79, the deletion on
  // the service. The second conflict case closes its menu with Escape and has to stay a conflict;
  // the last case has no menu at all.
  const Case cases[] = {
      {kSyncDownload, {82, 83, 79}, 3, kSyncDeleteVltFile},
      {kSyncUpload, {81, 83, 80}, 2, kSyncNone},
      {kSyncDeleteVltFile, {79, 82, 83}, 2, kSyncDownload},
      {kSyncDeleteDeviceFile, {80, 81, 83}, 3, kSyncNone},
      {kSyncConflict, {83, 81, 82}, 3, kSyncDownload},
      {kSyncConflict, {83, 81, 82}, 0, kSyncConflict},
      {kSyncNone, {}, 0, kSyncNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GetActionText(c.proposed).ToUtf8() + " pick " + std::to_string(c.pick));
    Results({{"f.dxf", kData, "Quarry/", c.proposed}});
    CFSVLTChoicesDlg dialog(engine);
    bool menuOpened = false;
    POINT menuAt{}, rowAt{};
    std::string label;
    // Taken before the tap and turned into screen coordinates, because the menu's window
    // rectangle, compared with it at the end, is in screen coordinates too.
    driver.Then([&](DialogDriver&) {
      RECT row{};
      dialog.m_list.GetItemRect(0, &row, LVIR_BOUNDS);
      rowAt = POINT{row.left, row.top};
      ::ClientToScreen(dialog.m_list.GetSafeHwnd(), &rowAt);
    });
    TapActionCell(dialog, 0);
    // A row without action gets no menu, so no menu step may be queued: it would play on the
    // dialog itself.
    if (!c.items.empty()) {
      driver.Then([&](DialogDriver& m) {
        menuOpened = marvek::ui::OpenMenuWindow() != nullptr;
        RECT window{};
        ::GetWindowRect(marvek::ui::OpenMenuWindow(), &window);
        menuAt = POINT{window.left, window.top};
        if (c.pick)
          m.TapMenuItem(c.pick - 1);
        else
          m.Press(VK_ESCAPE);
      });
    }
    driver.Then([&](DialogDriver& d) {
      // Keeps what the menu step saw. For the row without a menu this is the first look after the
      // tap, and a menu that opened against expectation would be caught here.
      menuOpened = menuOpened || marvek::ui::OpenMenuWindow() != nullptr;
      label = Cell(dialog.m_list, 0, 0);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_EQ(menuOpened, !c.items.empty());
    std::vector<unsigned> menuTexts;
    // The static menu list is checked through its label ids, independently of the menu that was
    // tapped, so a wrong order shows up as such and not merely as a wrong result.
    for (FILESYNC_ACTION a : CFSVLTSyncList::MenuActions(c.proposed)) menuTexts.push_back(marvek::comms::SyncActionLabelText(a));
    EXPECT_EQ(menuTexts, c.items);
    EXPECT_EQ(Item("f.dxf").action, c.result);
    // A conflict's label is compared with the single space of the cell, not with a resource text.
    EXPECT_EQ(label, c.result == kSyncConflict ? std::string(" ") : Text(marvek::comms::SyncActionLabelText(c.result)));
    if (menuOpened) {
      EXPECT_EQ(menuAt.x, rowAt.x + 2) << "the menu opens 2 pixels in from the row's left";
      EXPECT_EQ(menuAt.y, rowAt.y);
    }
  }
}

TEST_F(SyncChoicesTest, FoldersMarkedForDeletionFollowAChangedFile) {
  struct Case {
    const char* what;
    Entry file;
    int pick;
    std::vector<std::pair<const char*, FILESYNC_ACTION>> folders;  // after the change
  };
  // The tapped file lies in "Quarry/Work Orders/WO1/". In the first case pick 2 of 80, 81, 83 is
  // an upload, and the marked folders listed in "Quarry/Work Orders/" and "Quarry/" become
  // uploads, while Other in "Elsewhere/" does not. In the second, pick 2 of 79, 82, 83 is a
  // download and WO1 alone follows. Kept was not marked for deletion and stays as it is.
  const Case cases[] = {
      {"a device file kept: its folder, a sibling and an ancestor's folders follow",
       {"a.dxf", kData, "Quarry/Work Orders/WO1/", kSyncDeleteDeviceFile},
       2,
       {{"WO1", kSyncUpload}, {"WO2", kSyncUpload}, {"Designs", kSyncUpload}, {"Other", kSyncDeleteDeviceFile},
        {"Kept", kSyncNone}}},
      {"a service file kept: the folders on its remote path follow",
       {"a.dxf", kData, "Quarry/Work Orders/WO1/", kSyncDeleteVltFile, false, false},
       2,
       {{"WO1", kSyncDownload}, {"WO2", kSyncDeleteDeviceFile}, {"Designs", kSyncDeleteDeviceFile},
        {"Other", kSyncDeleteDeviceFile}, {"Kept", kSyncNone}}},
      {"the deletion picked again: nothing changes",
       {"a.dxf", kData, "Quarry/Work Orders/WO1/", kSyncDeleteDeviceFile},
       1,
       {{"WO1", kSyncDeleteDeviceFile}, {"WO2", kSyncDeleteDeviceFile}, {"Designs", kSyncDeleteDeviceFile},
        {"Other", kSyncDeleteDeviceFile}, {"Kept", kSyncNone}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folders start the same in each case and only the file varies, so a difference in the
    // outcome comes from the file and the pick.
    Results({c.file,
             {"WO1", kData, "Quarry/Work Orders/", kSyncDeleteDeviceFile, true},
             {"WO2", kData, "Quarry/Work Orders/", kSyncDeleteDeviceFile, true},
             {"Designs", kData, "Quarry/", kSyncDeleteDeviceFile, true},
             {"Other", kData, "Elsewhere/", kSyncDeleteDeviceFile, true},
             {"Kept", kData, "Quarry/Work Orders/", kSyncNone, true}});
    CFSVLTChoicesDlg dialog(engine);
    // The file is row 0 whatever its action, because the folders of the table have no rows.
    TapActionCell(dialog, 0);
    driver.Then([&](DialogDriver& m) { m.TapMenuItem(c.pick - 1); });
    driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    for (const auto& [name, action] : c.folders) EXPECT_EQ(Item(name).action, action) << name;
  }
}

TEST_F(SyncChoicesTest, OkWaitsUntilEveryConflictIsResolved) {
  // Conflicts sort first, so the rows are c1, c2 and then u, although u leads the table.
  Results({{"u.dxf", kData, "Quarry/", kSyncUpload},
           {"c1.dxf", kData, "Quarry/", kSyncConflict},
           {"c2.dxf", kData, "Quarry/", kSyncConflict}});
  CFSVLTChoicesDlg dialog(engine);
  std::vector<int> selected;
  // Two answers are prepared because OK is refused twice: once with both conflicts open and once
  // with c2 left. The upload's row is selected before the first Enter so that the move to a
  // conflict can be seen.
  driver.AnswerMessageBoxes({IDOK, IDOK}).Then([&](DialogDriver& d) {
    dialog.m_list.SelectRow(2);
    d.Press(VK_RETURN);
  });
  // Enter has just been refused when a round begins, so the selection read first is the one the
  // refusal made. Round 0 sets c1 to no action and its Enter is refused again; round 1 sets c2 to
  // an upload and its Enter closes the dialog.
  for (int row : {0, 1}) {
    driver.Then([&](DialogDriver&) { selected.push_back(dialog.m_list.SelectedRow()); });
    TapActionCell(dialog, row);
    // The row number doubles as the menu index: item 0 of 83, 81, 82 is no action and item 1 is
    // the upload.
    driver.Then([row](DialogDriver& m) { m.TapMenuItem(row); });  // NONE, then UPLOAD
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  }
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(selected, (std::vector<int>{0, 1})) << "the first conflict left is selected";
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(86));
  EXPECT_EQ(Item("c1.dxf").action, kSyncNone);
  EXPECT_EQ(Item("c2.dxf").action, kSyncUpload);

  // Only folders: no rows, and OK at once.
  Results({{"Quarry", kData, "", kSyncUpload, true}, {"Grids", kGeo, "", kSyncDeleteVltFile, true}});
  CFSVLTChoicesDlg folders(engine);
  // Starts at -1 so that a step that never played is not mistaken for an empty list.
  int count = -1;
  driver.Then([&](DialogDriver& d) {
    count = folders.m_list.GetItemCount();
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(folders), IDOK);
  EXPECT_EQ(count, 0);
}

TEST_F(SyncChoicesTest, KeysAndTapsMoveTheSelectionAndOpenTheMenu) {
  Results({{"c.dxf", kData, "Quarry/", kSyncConflict},
           {"u.dxf", kData, "Quarry/", kSyncUpload},
           {"n.dxf", kData, "Quarry/", kSyncNone}});
  CFSVLTChoicesDlg dialog(engine);
  std::vector<int> path;
  // Reads the selection at the moment the step plays; path thus grows in script order.
  const auto record = [&](DialogDriver&) { path.push_back(dialog.m_list.SelectedRow()); };
  // The key and the reading are separate steps, so the selection is read after the key has been
  // handled.
  const auto press = [&](UINT key, bool shift = false) {
    driver.Then([key, shift](DialogDriver& d) { d.Press(key, shift); }).Then(record);
  };
  driver.Then([&](DialogDriver& d) { dialog.m_list.SelectRow(0); record(d); });
  press(VK_UP);               // wraps to the last
  press(VK_DOWN);             // back to the first
  press(VK_DOWN);             // 1
  press(VK_TAB);              // 2
  press(VK_TAB);              // wraps to 0
  press(VK_TAB, true);        // back to 2
  // A tap on the name cell selects the row; on the action cell it also opens the menu.
  driver.Then([&](DialogDriver& d) {
    const POINT name = CellCentre(dialog.m_list, 1, 2);
    d.TapAt(dialog.m_list.GetSafeHwnd(), name.x, name.y);
  }).Then(record);
  // The recording comes after the menu has closed: the tap has selected row 0 and the pick leaves
  // it selected. The pick is also needed for the end of the test, since an open conflict would
  // keep OK from closing the dialog.
  TapActionCell(dialog, 0);
  driver.Then([](DialogDriver& m) { m.TapMenuItem(1); });  // the conflict's menu: UPLOAD
  driver.Then(record);
  // 0x86 arms the menu: the next Enter opens the selected row's menu instead of pressing OK.
  driver.Then([&](DialogDriver& d) {
    // Row 1 is the upload, so the menu opened by the armed Enter is 81, 83, 80. Arming lasts for
    // one Enter; the one after the pick acts as OK again.
    dialog.m_list.SelectRow(1);
    d.Press(CFSVLTChoicesDlg::kArmKey);
    d.Press(VK_RETURN);
  });
  driver.Then([](DialogDriver& m) { m.TapMenuItem(2); });  // the upload's menu: DELETEDEVICEFILE
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // now OK
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // One entry for the start, six for the keys, one for the tap on the name and one after the first
  // menu.
  EXPECT_EQ(path, (std::vector<int>{0, 2, 0, 1, 2, 0, 2, 1, 0}));
  EXPECT_EQ(Item("c.dxf").action, kSyncUpload);
  EXPECT_EQ(Item("u.dxf").action, kSyncDeleteDeviceFile);
  EXPECT_EQ(Item("n.dxf").action, kSyncNone);
}

TEST_F(SyncChoicesTest, TheReportListsWhatWasNotDoneFirstInRed) {
  // The unfinished download stands second and the folder between the files, so both the reordering
  // and the missing folder row can be seen. Neither same.dxf nor both.dxf is marked done.
  Results({{"up.dxf", kData, "Quarry/", kSyncUpload, false, true, true},
           {"down.dxf", kData, "Quarry/", kSyncDownload, false, false, false},
           {"same.dxf", kData, "Quarry/", kSyncNone},
           {"both.dxf", kData, "Quarry/", kSyncConflict},
           {"Quarry", kData, "", kSyncUpload, true},
           {"gone.dxf", kData, "Quarry/", kSyncDeleteVltFile, false, true, true}});
  CFSVLTReportDlg report(nullptr, engine);
  std::vector<std::string> rows;
  std::vector<COLORREF> colours;
  // Starts as true so that the check at the end fails if the step never plays; a report without a
  // key bar counts as showing no Cancel.
  bool cancelShown = true;
  CString title;
  driver.Then([&](DialogDriver& d) {
    rows = Rows(report.m_list);
    for (int row = 0; row < report.m_list.GetItemCount(); ++row) colours.push_back(report.m_list.GetCellTextColor(row, 1));
    cancelShown = report.GetKeyBar() && report.GetKeyBar()->IsCancelKeyShown();
    title = report.GetWindowTextString();
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(report), IDOK);
  const std::string q = "|./Site Data/Quarry/";
  // The unfinished download moves to the front and the others keep the table's order. Files with
  // no action or an open conflict are listed like finished ones, since the run had nothing to
  // carry out for them.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      Text(66) + "|" + Text(75) + "|down.dxf" + q,
                      Text(76) + "|" + Text(74) + "|up.dxf" + q,
                      Text(76) + "|" + Text(71) + "|same.dxf" + q,
                      Text(76) + "|" + Text(71) + "|both.dxf" + q,
                      Text(76) + "|" + Text(72) + "|gone.dxf" + q,
                  }));
  EXPECT_EQ(colours, (std::vector<COLORREF>{kRed, kGreen, kGreen, kGreen, kGreen}));
  EXPECT_FALSE(cancelShown);
  EXPECT_EQ(title, LoadResString(87));
}

// The file names a site's synchronisation lists, longer than the list leaves them room: each
// name lies whole inside what the list shows, in the choices and in the report, and the folder
// beside it ends inside the list too (its text cut with an ellipsis), as the operator reads them.
TEST_F(SyncChoicesTest, EachFileNameShowsWholeInsideTheList) {
  Results({{"Demo-xyz.log", kData, "Demo/", kSyncUpload, false, true, true},
           {"Grade.surface.dxf", kData, "Demo/Designs/Grade/", kSyncUpload, false, true, true},
           {"WorkOrder.ini", kData, "Demo/Work Orders/Day 1/", kSyncDownload, false, false, true}});
  // Where the names end in the list, and where its columns end, against its width.
  struct Shown {
    int names = 0, columns = 0, width = 0, widestName = 0;
  };
  auto shown = [](CEasyListCtrl& list) {
    Shown s;
    RECT client{};
    list.GetClientRect(&client);
    // The client rectangle starts at 0, so its right edge is the width left for the columns inside
    // the list's borders.
    s.width = client.right;
    // The name is column 2, so the first three widths together give the place where it ends; the
    // folder column ends one width further on.
    s.names = list.GetColumnWidth(0) + list.GetColumnWidth(1) + list.GetColumnWidth(2);
    s.columns = s.names + list.GetColumnWidth(3);
    // Text is measured with the list's own font, as a fresh device context would measure with its
    // default one. The former font is selected back before the context goes.
    CClientDC dc(&list);
    CFont* before = dc.SelectObject(list.GetFont());
    for (int row = 0; row < list.GetItemCount(); ++row)
      s.widestName = std::max<int>(s.widestName, dc.GetTextExtent(list.GetItemText(row, 2)).cx);
    dc.SelectObject(before);
    s.widestName = std::max(s.widestName, 1);
    return s;
  };
  auto expectWhole = [](const Shown& s) {
    EXPECT_LE(s.names, s.width);
    EXPECT_LE(s.columns, s.width);
    // This also guards against an empty list, whose widest name would be 1 and would fit anywhere.
    EXPECT_GT(s.widestName, 60);  // the names are long enough to matter
  };
  CFSVLTChoicesDlg choices(engine);
  Shown inChoices;
  int nameColumn = 0;
  driver.Then([&](DialogDriver& d) {
    inChoices = shown(choices.m_list);
    nameColumn = choices.m_list.GetColumnWidth(2);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(choices), IDCANCEL);
  expectWhole(inChoices);
  // Two conditions together make a name whole: its column is at least as wide as the text, and the
  // column ends within the list.
  EXPECT_GE(nameColumn, inChoices.widestName);
  // The report runs over the same table, as the cancelled choices have left the items in place.
  // The widths are measured afresh because the report has its own list.
  CFSVLTReportDlg report(nullptr, engine);
  Shown inReport;
  driver.Then([&](DialogDriver& d) {
    inReport = shown(report.m_list);
    nameColumn = report.m_list.GetColumnWidth(2);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(report), IDOK);
  expectWhole(inReport);
  EXPECT_GE(nameColumn, inReport.widestName);
}

TEST_F(SyncChoicesTest, ChoicesScreenshots) {
  // The font mode is a setting shared beyond this test, so it is switched back at the end.
  marvek::ui::SetTestFontMode(false);  // the pictures are for people
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  // Without the environment variable the pictures go to the temporary folder, so the test also
  // runs where nobody collects them.
  const fs::path folder = dir ? fs::path(dir) : marvek::testing::TempDir();
  Results({{"Plan.dxf", kData, "Quarry/Designs/Plan/", kSyncConflict},
           {"old.csv", kData, "Quarry/Work Orders/WO1/", kSyncDeleteVltFile},
           {"Site.ini", kData, "Quarry/", kSyncUpload},
           {"Grade.gxr", kData, "Quarry/Designs/Grade/", kSyncDownload},
           {"geoid.grd", kGeo, "", kSyncNone}});
  CFSVLTChoicesDlg dialog(engine);
  driver.Then([&](DialogDriver& d) { EXPECT_TRUE(d.Screenshot(folder / "cloud-sync-choices.png")); });
  // Row 0 is Plan.dxf, the conflict, so the second picture shows a conflict's menu. Escape closes
  // it without a pick and the table stays as loaded.
  TapActionCell(dialog, 0);
  driver.Then([&](DialogDriver& m) {
    EXPECT_TRUE(m.Screenshot(folder / "cloud-sync-choices-menu.png"));
    m.Press(VK_ESCAPE);
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // The report of the run: one download failed.
  for (const char* name : {"old.csv", "Site.ini"}) Item(name).done = true;
  // Grade.gxr keeps its done flag false from the table, which makes it the row reported as not
  // done; Plan.dxf and geoid.grd are not marked done either, but they had no transfer to carry
  // out.
  CFSVLTReportDlg report(nullptr, engine);
  driver.Then([&](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(folder / "cloud-sync-report.png"));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(report), IDOK);
  marvek::ui::SetTestFontMode(true);
}

}  // namespace
