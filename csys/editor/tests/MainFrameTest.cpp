// The editor's frame over a small database: its title with the database's state, its menus
// following the editor window's commands, accelerators, help targets, and the placement kept.

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/RecordWrapper.h"
#include "csys/editor/program/ItemDialogs.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/MainFrame.h"
#include "csys/editor/program/ViewMenus.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/core/Exceptions.h"
#include "platform/core/settings/Profile.h"
#include "platform/core/settings/Registry.h"
#include "platform/core/system/Help.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

using kartdb_editor_test::EditorTest;
using ::testing::ElementsAre;
using namespace kartdb_editor;
using marvek::ui::PumpPending;

class MainFrameTest : public EditorTest {
 protected:
  MainFrameTest() {
    document.database = std::make_unique<tKartlibDatabase>();
    auto* grs = new tEllipsoidRecord(tWString(u"GRS 1980"), tString("GRS80"), false, -1, 6378137.0, 298.257222101);
    document.database->AddRecord(grs);
    auto* datum = new tMolodenskyRecord(tWString(u"ETRS 1989"), tString("ETRS89"), false, -1);
    datum->ellipsoid.record = grs;
    document.database->AddRecord(datum);
    document.database->AddRecord(new tGeoidGridRecord(tWString(u"EGM"), tString("EGM"), false, -1));
    document.openMode = 1;
    document.BuildRecordWrappers();
    document.SetPathName(u"/data/sites.csd");
    // With a resource directory the window opens without asking for one.
    directoryBefore = GetAppManager().GetResourceDirectory();
    GetAppManager().SetResourceDirectory(CString(marvek::testing::MakeTempSubdir("main-frame").u16string().c_str()));
  }
  ~MainFrameTest() override {
    frame.reset();
    kartdb_editor_test::ForgetFrameLayout();  // the layout the frames kept stays out of the other cases
    GetAppManager().SetResourceDirectory(directoryBefore);
  }
  void Open() {
    frame = std::make_unique<CMainFrame>(document);
    ASSERT_TRUE(frame->CreateFrame());
    PumpPending();
  }
  HMENU Popup(int position) const { return ::GetSubMenu(frame->MenuBar(), position); }
  UINT State(int position, UINT command) const {
    ::SendMessage(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Popup(position)), MAKELPARAM(position, 0));
    return ::GetMenuState(Popup(position), command, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED);
  }
  // A key with Ctrl or Shift held, read through the loop as a user's would be.
  int Accelerator(UINT modifier, UINT key) {
    if (modifier) marvek::ui::InjectKey(modifier, true);
    PumpPending();
    MSG msg{frame->Editor().LeftList().m_hWnd, WM_KEYDOWN, key, 1, 0, {}};
    const int taken = ::TranslateAccelerator(frame->m_hWnd, frame->Accelerators(), &msg);
    if (modifier) marvek::ui::InjectKey(modifier, false);
    PumpPending();
    return taken;
  }

  CKARTDBDoc2 document;
  std::unique_ptr<CMainFrame> frame;
  CString directoryBefore;
};

TEST_F(MainFrameTest, TheTitleShowsTheDatabaseAndItsState) {
  Open();
  struct Case {
    bool modified;
    int readOnly;
    const char16_t* title;
  } cases[] = {
      {false, 0, u"/data/sites.csd - Coordinate System Database"},
      {true, 0, u"/data/sites.csd - Coordinate System Database * "},
      {false, 1, u"/data/sites.csd - Coordinate System Database    [Read Only]"},
      {true, 1, u"/data/sites.csd - Coordinate System Database *     [Read Only]"},
  };
  for (const Case& c : cases) {
    document.SetModifiedFlag(c.modified);
    document.readOnly = c.readOnly;
    frame->OnUpdateFrameTitle();
    EXPECT_EQ(frame->GetWindowText(), c.title);
  }
}

TEST_F(MainFrameTest, TheMenusFollowTheEditorWindowsCommandsAndTheirAccelerators) {
  Open();
  constexpr int kFile = 0, kEdit = 1, kView = 2;
  // Nothing changed: Save is greyed, and so its Ctrl+S is taken without saving.
  EXPECT_EQ(State(kFile, CEditorWindow::kSaveCommand), MF_GRAYED);
  EXPECT_EQ(State(kEdit, CEditorWindow::kCopyCommand), 0u);  // the first ellipsoid is selected
  EXPECT_EQ(State(kEdit, kCommandAddEllipsoid), 0u);
  EXPECT_EQ(Accelerator(VK_CONTROL, 'S'), 1);
  EXPECT_FALSE(document.IsModified());
  // A read-only database adds nothing.
  document.readOnly = 1;
  EXPECT_EQ(State(kEdit, kCommandAddEllipsoid), MF_GRAYED);
  document.readOnly = 0;
  // The status bar and the hidden records are shown or not from the View menu, checked while on.
  EXPECT_EQ(State(kView, kCommandStatusBar), MF_CHECKED);
  frame->SendMessage(WM_COMMAND, kCommandStatusBar, 0);
  EXPECT_EQ(State(kView, kCommandStatusBar), 0u);
  EXPECT_EQ(State(kView, CEditorWindow::kHiddenRecordsCommand), 0u);
  frame->SendMessage(WM_COMMAND, CEditorWindow::kHiddenRecordsCommand, 0);
  EXPECT_EQ(document.showHidden, 1);
  EXPECT_EQ(State(kView, CEditorWindow::kHiddenRecordsCommand), MF_CHECKED);
  // F6 moves between the lists where the tab shows both (the geoid models' shows one).
  frame->Editor().ShowTab(3);
  frame->Editor().LeftList().SetFocus();
  EXPECT_EQ(Accelerator(0, VK_F6), 1);
  EXPECT_EQ(::GetFocus(), frame->Editor().RightList().m_hWnd);
  frame->Editor().ShowTab(2);
  frame->Editor().LeftList().SetFocus();
  EXPECT_EQ(Accelerator(0, VK_F6), 1);
  EXPECT_EQ(::GetFocus(), frame->Editor().LeftList().m_hWnd);
  // The Item menu greyed by an item menu of none.
  frame->SetItemMenu(0);
  EXPECT_EQ(::GetMenuState(frame->MenuBar(), 3, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
  // A list's item menu takes the place of the Item menu, under its text, its items updated by
  // the list's rules when it opens.
  frame->SetItemMenu(171);
  EXPECT_EQ(::GetMenuState(frame->MenuBar(), 3, MF_BYPOSITION) & MF_GRAYED, 0u);
  HMENU loaded = LoadViewMenu(171);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(::GetMenuItemCount(Popup(3)), ::GetMenuItemCount(::GetSubMenu(loaded, 0)));
  ::DestroyMenu(loaded);
  char16_t text[32] = {};
  ::GetMenuString(frame->MenuBar(), 3, text, 32, MF_BYPOSITION);
  EXPECT_EQ(CString(text), u"&Item");
  frame->Editor().ShowTab(0);
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Popup(3)), MAKELPARAM(3, 0));
  EXPECT_EQ(::GetMenuState(Popup(3), CEditorWindow::kPropertiesCommand, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(MainFrameTest, AddingADatumTransformationFromTheEditMenuChoosesItsGroupFirst) {
  Open();
  // Edit > Add Datum Transformation holds the four methods, Molodensky first.
  HMENU methods = ::GetSubMenu(Popup(1), 5);
  ASSERT_NE(methods, nullptr);
  EXPECT_EQ(::GetMenuItemCount(methods), 4);
  EXPECT_EQ(::GetMenuItemID(methods, 0), 32831u);
  marvek::ui::DialogDriver driver;
  struct Case {
    const char* name;
    UINT command;
    bool createNew;
    bool accepted;  // the group chosen takes the method
  } cases[] = {
      // The group has a Molodensky transformation already: the dialog says so and stays.
      {"molodensky into its group", 32831, false, false},
      {"seven parameters into the group", 32832, false, true},
      {"molodensky in a new group", 32831, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.Clear();
    frame->Editor().ShowTab(0);
    driver.Then([&c](marvek::ui::DialogDriver& d) {
      if (c.createNew) d.Tap(kCreateNewGroup);
      else ::SendMessage(d.Control(kDatumGroupList), LB_SETCURSEL, 0, 0);
      d.Press(VK_RETURN);
    });
    if (!c.accepted) driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
    frame->SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_TRUE(driver.errors().empty());
    EXPECT_EQ(frame->Editor().GetTab(), c.accepted ? 1 : 0);
    EXPECT_EQ(BoxTexts().size(), c.accepted ? 0u : 1u);
    if (c.accepted && !c.createNew) {
      const int selected = frame->Editor().LeftList().GetNextItem(-1, LVNI_SELECTED);
      EXPECT_EQ(frame->Editor().LeftList().GetItemText(selected, 0), u"ETRS 1989");
    }
  }
}

TEST_F(MainFrameTest, TheHighlightedMenuItemsPromptShowsInTheStatusBar) {
  Open();
  const auto status = [this] { return frame->Editor().GetDlgItem(CEditorWindow::kStatusBar)->GetWindowText(); };
  CString idle;
  idle.LoadString(CKARTDBDoc2::kTextIdle);
  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(CEditorWindow::kSaveCommand, MF_HILITE), 0);
  EXPECT_EQ(status(), u"Save the database");
  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(1, MF_POPUP | MF_HILITE), 0);
  EXPECT_EQ(status(), idle);
  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(CEditorWindow::kCopyCommand, MF_HILITE), 0);
  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(status(), idle);
}

// The lock indicators follow the keyboard after the message part, each as wide as its text,
// when the frame's bars are brought up to date.
TEST_F(MainFrameTest, TheStatusBarShowsTheLocksThatAreOn) {
  Open();
  CWnd* bar = frame->Editor().GetDlgItem(CEditorWindow::kStatusBar);
  const auto part = [bar](int index) {
    char16_t text[32] = {};
    bar->SendMessage(SB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return std::u16string(text);
  };
  int edges[8] = {};
  ASSERT_EQ(bar->SendMessage(SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)), 4);
  CRect client;
  bar->GetClientRect(&client);
  EXPECT_GT(edges[0], client.Width() / 2);
  EXPECT_LT(edges[0], edges[1]);
  EXPECT_LT(edges[1], edges[2]);
  EXPECT_EQ(edges[3], -1);
  const auto locks = [&] { return std::vector<std::u16string>{part(1), part(2), part(3)}; };
  EXPECT_THAT(locks(), ElementsAre(u"", u"", u""));
  struct Step {
    UINT key;
    std::vector<std::u16string> shown;
  } steps[] = {
      {VK_CAPITAL, {u"CAP", u"", u""}},
      {VK_NUMLOCK, {u"CAP", u"NUM", u""}},
      {VK_SCROLL, {u"CAP", u"NUM", u"SCRL"}},
      {VK_CAPITAL, {u"", u"NUM", u"SCRL"}},
  };
  for (const Step& step : steps) {
    marvek::ui::InjectKeyPress(step.key);
    PumpPending();
    marvek::ui::SendIdleUpdate(frame->m_hWnd);
    EXPECT_EQ(locks(), step.shown) << step.key;
  }
  // The document's status stays in the message part.
  CString idle;
  idle.LoadString(CKARTDBDoc2::kTextIdle);
  EXPECT_EQ(part(0), idle.GetString());
}

// The tabs are drawn in their own face, 15 pixels high, whatever the window's font.
TEST_F(MainFrameTest, TheTabsHaveTheirOwnFont) {
  Open();
  CWnd* tabs = frame->Editor().GetDlgItem(CEditorWindow::kTabs);
  auto* font = reinterpret_cast<HFONT>(tabs->SendMessage(WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONT logFont{};
  ASSERT_GT(::GetObject(font, sizeof logFont, &logFont), 0);
  EXPECT_EQ(std::u16string(logFont.lfFaceName), u"Arial");
  EXPECT_EQ(logFont.lfHeight, 15);
  EXPECT_EQ(logFont.lfWeight, FW_NORMAL);
  EXPECT_EQ(logFont.lfOutPrecision, OUT_TT_PRECIS);
  EXPECT_NE(font, reinterpret_cast<HFONT>(frame->Editor().SendMessage(WM_GETFONT, 0, 0)));
}

// The close box of the frame's title bar closes it as File > Exit does: a change is offered to
// be saved first, and Cancel keeps the frame.
TEST_F(MainFrameTest, TheCloseBoxAsksToSaveAChangeFirst) {
  Open();
  document.SetModifiedFlag(true);
  RECT window{};
  frame->GetWindowRect(&window);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const POINT box{window.right - 4 - caption / 2, window.top + 4 + caption / 2};
  ASSERT_EQ(frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(box.x, box.y)), HTCLOSE);
  services.Answer(IDCANCEL);
  marvek::ui::InjectTap(box.x, box.y);
  PumpPending();
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  services.Answer(IDNO);
  marvek::ui::InjectTap(box.x, box.y);
  PumpPending();
  EXPECT_EQ(BoxTexts().size(), 2u);
  EXPECT_FALSE(::IsWindow(frame->m_hWnd));
}

// The keys pressed with Alt: Alt alone selects the menu bar, Alt with a menu's letter opens that
// menu, and Alt+F4 closes the frame as its close box does (asking to save a change first).
TEST_F(MainFrameTest, AltSelectsTheMenusAndAltF4ClosesTheFrame) {
  Open();
  frame->Editor().LeftList().SetFocus();
  marvek::ui::DialogDriver driver;
  std::vector<HMENU> shown;
  const auto look = [&shown](marvek::ui::DialogDriver& d) {
    shown.push_back(marvek::ui::OpenMenu());
    d.Press(VK_ESCAPE);  // back to the bar, or off it (another Esc would close the frame)
    if (shown.back()) d.Press(VK_ESCAPE);
  };
  const auto withAlt = [](UINT key) {
    marvek::ui::InjectKey(VK_MENU, true);
    if (key) marvek::ui::InjectKeyPress(key);
    marvek::ui::InjectKey(VK_MENU, false);
    PumpPending();
  };
  driver.Then(look).Then(look);
  withAlt(0);
  withAlt('E');
  EXPECT_THAT(shown, ElementsAre(nullptr, Popup(1)));
  EXPECT_TRUE(driver.errors().empty());
  EXPECT_EQ(marvek::ui::OpenMenu(), nullptr);

  document.SetModifiedFlag(true);
  services.Answer(IDCANCEL);
  withAlt(VK_F4);
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  services.Answer(IDNO);
  withAlt(VK_F4);
  EXPECT_FALSE(::IsWindow(frame->m_hWnd));
}

TEST_F(MainFrameTest, HelpOpensTheFileTheSearchFinds) {
  auto* launcher = new marvek::RecordingHelpLauncher;
  std::unique_ptr<marvek::HelpLauncher> before = marvek::SetHelpLauncher(std::unique_ptr<marvek::HelpLauncher>(launcher));
  Open();
  const auto setHtmlHelpFolder = [](const char16_t* folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\HTML Help", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (folder)
      RegSetValueExW(key, u"KARTDB.CHM", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                     static_cast<DWORD>((std::u16string(folder).size() + 1) * sizeof(char16_t)));
    else
      RegDeleteValueW(key, u"KARTDB.CHM");
    RegCloseKey(key);
  };
  setHtmlHelpFolder(u"/opt/corvane/help/");
  frame->Editor().ShowTab(3);
  frame->SendMessage(WM_COMMAND, kCommandHelpTopics, 0);
  EXPECT_EQ(Accelerator(0, VK_F1), 1);  // the topic of the tab shown
  setHtmlHelpFolder(nullptr);
  frame->WinHelp(7, kHelpContext);
  EXPECT_THAT(launcher->opened, ElementsAre("file:///opt/corvane/help/KARTDB.CHM", "file:///opt/corvane/help/KARTDB.CHM#3",
                                            "KARTDB.HLP#7"));
  frame.reset();
  marvek::SetHelpLauncher(std::move(before));
}

// Toolbar 128 above the editor's window: its buttons follow the frame's commands, its prompts
// go to the status bar, and the View menu shows and hides it.
TEST_F(MainFrameTest, TheToolbarFollowsTheCommandsAndTheViewMenuShowsAndHidesIt) {
  Open();
  CToolBar& bar = frame->ToolBar();
  EXPECT_EQ(dynamic_cast<CToolBarEx*>(&bar) != nullptr, GetAppManager().HasFlatToolBars());
  ASSERT_EQ(bar.GetCount(), 10);
  const int height = bar.CalcFixedLayout(TRUE, TRUE).cy;
  auto paneTop = [this] {
    RECT pane{};
    frame->Editor().GetWindowRect(&pane);
    frame->ScreenToClient(&pane);
    return pane.top;
  };
  EXPECT_EQ(paneTop(), height);

  marvek::ui::SendIdleUpdate(*frame);
  auto enabled = [&bar](UINT command) { return (bar.GetButtonState(bar.CommandToIndex(command)) & TBSTATE_ENABLED) != 0; };
  EXPECT_TRUE(enabled(57600)) << "a new database";
  EXPECT_FALSE(enabled(CEditorWindow::kSaveCommand)) << "nothing changed";
  EXPECT_EQ(enabled(CEditorWindow::kCopyCommand), frame->Editor().GetDlgItem(CEditorWindow::kCopyCommand)->IsWindowEnabled() != FALSE);
  EXPECT_TRUE(enabled(kCommandRefresh));

  // The prompt of the command under the pointer, then the idle text.
  CWnd* status = frame->Editor().GetDlgItem(CEditorWindow::kStatusBar);
  frame->SendMessage(WM_SETMESSAGESTRING, CEditorWindow::kPropertiesCommand);
  EXPECT_EQ(status->GetWindowText(), u"Show the properties of the selected record");
  frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  EXPECT_EQ(status->GetWindowText(), u"Ready");

  constexpr int kView = 2;
  EXPECT_EQ(State(kView, kCommandToolBar), MF_CHECKED);
  frame->SendMessage(WM_COMMAND, kCommandToolBar, 0);
  EXPECT_EQ(State(kView, kCommandToolBar), 0u);
  EXPECT_FALSE(bar.IsWindowVisible());
  EXPECT_EQ(paneTop(), 0);
  frame->SendMessage(WM_COMMAND, kCommandToolBar, 0);
  EXPECT_EQ(paneTop(), height);
}

TEST_F(MainFrameTest, ThePlacementIsKeptAndAMalformedOneIgnored) {
  document.interactive = 1;
  Open();
  frame->MoveWindow(20, 30, 800, 600, TRUE);
  frame->Editor().ShowTab(2);
  frame->DestroyWindow();
  CAppProfile profile;
  profile.SetRegistryKey(u"Corvane", u"KARTDB");
  EXPECT_EQ(profile.GetProfileString(CMainFrame::kSettings, u"Window Pos"), u"44,0,1,-1,-1,-1,-1,20,30,820,630");
  EXPECT_EQ(profile.GetProfileString(CMainFrame::kSettings, u"Column Widths").Left(2), u"2,");

  // The restored layout shares the splitter out in halves; the widths are kept with both columns
  // shown, on a tab with one list too.
  Open();
  frame->RestoreLayout();
  RECT area{};
  frame->Editor().Splitter().GetClientRect(&area);
  const int half = static_cast<int>(area.right - CSplitterWnd::kBarWidth) / 2;
  frame->DestroyWindow();
  CString expected;
  expected.Format(u"0,%d,10,%d,10", half, static_cast<int>(area.right) - half - CSplitterWnd::kBarWidth);
  EXPECT_EQ(profile.GetProfileString(CMainFrame::kSettings, u"Column Widths"), expected);
  struct Case {
    const char16_t* kept;
    RECT expected;
  } cases[] = {
      {u"44,0,1,-1,-1,-1,-1,20,30,820,630", {20, 30, 820, 630}},
      {u"44,0,1,-1,-1,-1,-1,20,30,820", {0, 0, 1024, 768}},
      {u"44,0,1,-1,-1,-1,-1,20,30,820,630,5", {0, 0, 1024, 768}},
      {u"44,0,1,-1,-1,-1,-1,20,30,x,630", {0, 0, 1024, 768}},
      {u"44,0,0,-1,-1,-1,-1,40,50,840,650", {40, 50, 840, 650}},  // kept hidden: placed, yet shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.kept).ToUtf8());
    Open();
    profile.WriteProfileString(CMainFrame::kSettings, u"Window Pos", c.kept);
    frame->RestoreLayout();
    RECT window{};
    frame->GetWindowRect(&window);
    EXPECT_EQ(CRect(window), CRect(c.expected));
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(frame->Editor().GetTab(), 0);
  }
}

}  // namespace

// The editor as a document program: a database dropped on the window or chosen among the recent
// files opens in it after the question for a changed one; one that cannot be read leaves the
// open one; the File menu lists the recent files.
class DocumentProgramTest : public MainFrameTest {
 protected:
  DocumentProgramTest() {
    kartdb_editor_test::RegisterComponent();
    const std::filesystem::path folder = marvek::testing::MakeTempSubdir("document-program");
    for (const char* name : {"Alpha", "Beta"}) {
      CKARTDBDoc2 made;
      made.database = std::make_unique<tKartlibDatabase>();
      made.database->AddRecord(new tEllipsoidRecord(tWString(CString::FromUtf8(name).GetString()), tString("E"), false,
                                                    -1, 6378137.0, 298.257222101));
      made.BuildRecordWrappers();
      const CString path = CString::FromUtf8((folder / (std::string(name) + ".csd")).string());
      EXPECT_TRUE(made.OnSaveDocument(path));
      files.push_back(path);
    }
    broken = CString::FromUtf8(marvek::testing::WriteFile(folder / "broken.csd", "not a database").string());
    CAppProfile profile;
    profile.SetRegistryKey(u"Corvane", u"KARTDB");
    for (const char16_t* entry : {u"File1", u"File2", u"File3", u"File4"}) profile.WriteProfileString(u"Recent File List", entry, CString());
    document.openMode = 1;
    document.interactive = 1;
    EXPECT_TRUE(document.OnOpenDocument(files[0]));
    document.SetPathName(files[0]);
    Open();
  }
  // Drops `path` in the middle of the frame, as a file manager does.
  void Drop(const CString& path) {
    RECT window{};
    frame->GetWindowRect(&window);
    ASSERT_TRUE(marvek::ui::InjectDropFiles((window.left + window.right) / 2, (window.top + window.bottom) / 2,
                                            {std::filesystem::path(path.ToUtf8())}));
    PumpPending();
  }
  CString FirstEllipsoid() { return frame->Editor().LeftList().GetItemText(0, 0); }

  std::vector<CString> files;
  CString broken;
};

TEST_F(DocumentProgramTest, ADroppedOrRecentDatabaseOpensAfterTheQuestionAndAnUnreadableOneLeavesTheOpenOne) {
  EXPECT_EQ(FirstEllipsoid(), u"Alpha");
  Drop(files[1]);
  EXPECT_EQ(document.GetPathName(), files[1]);
  EXPECT_EQ(FirstEllipsoid(), u"Beta");
  frame->OnUpdateFrameTitle();
  EXPECT_EQ(frame->GetWindowText(), files[1] + u" - Coordinate System Database");
  // A changed database asks first: Cancel keeps it, with its change.
  document.SetModifiedFlag(true);
  services.Clear();
  services.Answer(IDCANCEL);
  Drop(files[0]);
  EXPECT_EQ(document.GetPathName(), files[1]);
  EXPECT_TRUE(document.IsModified());
  EXPECT_THAT(BoxTexts(), ElementsAre(u"Save the changes to " + files[1] + u"?"));
  // No: the change is left, the dropped one opens.
  services.Answer(IDNO);
  Drop(files[0]);
  EXPECT_EQ(document.GetPathName(), files[0]);
  EXPECT_FALSE(document.IsModified());
  // The File menu: New, Open, then the recent files newest first.
  constexpr int kFile = 0;
  ::SendMessage(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Popup(kFile)), MAKELPARAM(kFile, 0));
  EXPECT_EQ(::GetMenuItemID(Popup(kFile), 0), ID_FILE_NEW);
  EXPECT_EQ(::GetMenuItemID(Popup(kFile), 1), ID_FILE_OPEN);
  char16_t text[300] = {};
  ::GetMenuString(Popup(kFile), ID_FILE_MRU_FILE1, text, 300, MF_BYCOMMAND);
  EXPECT_EQ(CString(text), u"&1 " + files[0]);
  ::GetMenuString(Popup(kFile), ID_FILE_MRU_FILE1 + 1, text, 300, MF_BYCOMMAND);
  EXPECT_EQ(CString(text), u"&2 " + files[1]);
  EXPECT_EQ(State(kFile, ID_FILE_MRU_FILE1 + 1), 0u);
  frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1, 0);
  EXPECT_EQ(document.GetPathName(), files[1]);
  EXPECT_EQ(FirstEllipsoid(), u"Beta");
  // A file that is no database: the document says so and the one before is open again.
  services.Clear();
  Drop(broken);
  EXPECT_EQ(document.GetPathName(), files[1]);
  EXPECT_EQ(FirstEllipsoid(), u"Beta");
  EXPECT_FALSE(BoxTexts().empty());
  EXPECT_EQ(frame->RecentFiles()[0], files[1]) << "an unreadable file is not remembered";
  // While another program's edit runs, its file stays.
  document.automationEditMode = 1;
  Drop(files[0]);
  EXPECT_EQ(document.GetPathName(), files[1]);
  EXPECT_EQ(State(kFile, ID_FILE_OPEN), MF_GRAYED);
  document.automationEditMode = 0;
}

// The settings' dialog font ("Default Font") on every window of the frame at its first show, and
// on the lists at each initial update; none configured changes nothing.
TEST_F(MainFrameTest, TheSettingsFontGoesToEveryWindowAtTheFirstShow) {
  auto faceOf = [](HWND window) {
    LOGFONT font{};
    ::GetObject(reinterpret_cast<HGDIOBJ>(::SendMessage(window, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return CString(font.lfFaceName);
  };
  const CString before = GetAppManager().GetDefaultFontName();
  const CString face = u"DejaVu Serif";
  GetAppManager().SetDefaultFontName(face);
  Open();
  const HWND list = frame->Editor().LeftList().m_hWnd;
  const HWND button = frame->Editor().GetDlgItem(CEditorWindow::kPropertiesCommand)->m_hWnd;
  EXPECT_NE(faceOf(button), face);
  frame->RestoreLayout();
  EXPECT_EQ(faceOf(button), face);
  EXPECT_EQ(faceOf(list), face);
  frame->Editor().LeftList().OnInitialUpdate();
  EXPECT_EQ(faceOf(list), face) << "again at an initial update";
  GetAppManager().SetDefaultFontName(before);
}

// A framework exception that ends a command (here the ellipsoid's dialog failing to read a file)
// is told, and the frame goes on with the next command.
TEST_F(MainFrameTest, AnExceptionEndingACommandIsToldAndTheFrameGoesOn) {
  class Failing : public RecordEditor {
   public:
    int EditEllipsoid(HWND__*, CKARTDBEllipsoidRecord&, bool) override {
      ++calls;
      throw CFileException(CFileException::hardIO);
    }
    int EditZoneGroup(HWND__*, CKARTDBZoneGroupRecord&, bool) override { return IDCANCEL; }
    int EditDatum(HWND__*, CKARTDBDatumMethodRecord&, bool) override { return IDCANCEL; }
    int EditGeoid(HWND__*, CKARTDBGeoidRecord&, bool) override { return IDCANCEL; }
    int calls = 0;
  } failing;
  RecordEditor* before = SetRecordEditor(&failing);
  Open();
  frame->Editor().ShowTab(0);
  frame->Editor().LeftList().SetFocus();
  services.Clear();
  frame->SendMessage(WM_COMMAND, CEditorWindow::kPropertiesCommand, 0);
  EXPECT_EQ(failing.calls, 1);
  EXPECT_THAT(BoxTexts(), ElementsAre(u"The command failed."));
  frame->SendMessage(WM_COMMAND, CEditorWindow::kPropertiesCommand, 0);
  EXPECT_EQ(failing.calls, 2) << "the next command runs";
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  SetRecordEditor(before);
}
