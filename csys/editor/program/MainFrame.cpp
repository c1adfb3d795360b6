// The editor's frame window: menu bar, accelerators, title, help and the kept placement.

#include "csys/editor/program/MainFrame.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/editor/program/ItemDialogs.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/ViewMenus.h"
#include "csys/editor/sheets/DialogFonts.h"
#include "platform/core/files/Paths.h"
#include "platform/core/settings/Registry.h"
#include "platform/core/system/Help.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/framework/CommandRouting.h"

namespace kartdb_editor {
namespace {

// Items that stand for the Edit menu's sub-menus of datum methods and of projections.
constexpr UINT kDatumSubMenu = 1, kZoneSubMenu = 2;
// The menus of the bar: their titles and items (text numbers; 0 a separator).
struct MenuItemText {
  UINT text;
  UINT command;
};
struct MenuText {
  UINT title;
  std::vector<MenuItemText> items;
};
const MenuText kMenus[] = {
    {59000, {{64450, ID_FILE_NEW}, {64451, ID_FILE_OPEN}, {59001, CEditorWindow::kSaveCommand},
             {59002, CEditorWindow::kExportCommand}, {0, 0}, {59003, CEditorWindow::kUpgradeCommand}, {0, 0},
             {kTextRecentFile, ID_FILE_MRU_FILE1}, {0, 0}, {59004, kCommandExit}}},
    {59010, {{59011, CEditorWindow::kCopyCommand}, {59012, CEditorWindow::kPasteCommand},
             {59013, CEditorWindow::kDeleteCommand}, {0, 0}, {59014, kCommandAddEllipsoid},
             {59018, kDatumSubMenu}, {59015, kCommandAddGeoidModel}, {59016, kCommandAddZoneGroup},
             {59019, kZoneSubMenu}, {59017, kCommandAddSite}}},
    {59020, {{kTextToolBarItem, kCommandToolBar}, {59021, kCommandStatusBar}, {59022, CEditorWindow::kHiddenRecordsCommand}, {0, 0},
             {59024, kCommandRefresh}, {59023, CEditorWindow::kOptionsCommand}}},
    {59030, {{59031, CEditorWindow::kPropertiesCommand}, {59032, CEditorWindow::kEditCommand},
             {59033, CEditorWindow::kDuplicateCommand}, {59034, CEditorWindow::kRenameCommand},
             {59035, CEditorWindow::kNewCommand}, {59036, CEditorWindow::kHideCommand}}},
    {59040, {{59041, kCommandHelpTopics}, {0, 0}, {59042, CEditorWindow::kAboutCommand}}},
};
constexpr int kItemPosition = 3;
// The datum methods' commands (Molodensky, seven parameters, multiple regression, datum grid)
// with their texts; their kind codes follow in the same order from 0x40000002.
constexpr UINT kAddDatumFirst = 32831;
constexpr UINT kDatumMethodTexts[] = {43561, 43575, 43562, 43563};
// The frame's commands adding a coordinate system and the list's commands of their projections.
constexpr std::pair<UINT, UINT> kAddZoneCommands[] = {
    {32838, 32797}, {32839, 32798}, {32840, 32799}, {32841, 32800}, {32842, 32801}, {32843, 32802},
    {32844, 32803}, {32845, 32804}, {32846, 32805}, {32847, 32806}, {32848, 32807}, {32849, 32808},
    {32850, 32809}, {32851, 32810}, {32852, 32811}, {32853, 32812}, {32855, 32813}, {32867, 32814},
    {32868, 32815}, {32869, 32816}, {32873, 32872}};

bool IsAddCommand(UINT id) {
  return (id >= kAddDatumFirst && id < kAddDatumFirst + 4) ||
         std::any_of(std::begin(kAddZoneCommands), std::end(kAddZoneCommands),
                     [id](const auto& pair) { return pair.first == id; });
}

// Accelerator table 128 (Tab is left to the editor window's controls).
constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
const ACCEL kAccelerators[] = {
    {kCtrl, 'N', 57600},
    {kCtrl, 'O', 57601},
    {kCtrl, 'S', CEditorWindow::kSaveCommand},
    {kCtrl, 'P', 57607},
    {kCtrl, 'C', CEditorWindow::kCopyCommand},
    {kCtrl, VK_INSERT, CEditorWindow::kCopyCommand},
    {kCtrl, 'V', CEditorWindow::kPasteCommand},
    {FVIRTKEY | FSHIFT, VK_INSERT, CEditorWindow::kPasteCommand},
    {kCtrl, 'X', 57635},
    {FVIRTKEY | FSHIFT, VK_DELETE, 57635},
    {kCtrl, 'Z', 57643},
    {FVIRTKEY | FALT, VK_BACK, 57643},
    {FVIRTKEY, VK_DELETE, CEditorWindow::kDeleteCommand},
    {FVIRTKEY, VK_F1, kCommandHelp},
    {FVIRTKEY | FSHIFT, VK_F1, kCommandContextHelp},
    {FVIRTKEY, VK_F5, kCommandRefresh},
    {FVIRTKEY, VK_F6, kCommandNextPane},
    {FVIRTKEY | FSHIFT, VK_F6, kCommandPreviousPane},
};

// The tabs of the editor's window that the Add commands show.
constexpr int kEllipsoidTab = 0;
constexpr int kDatumTab = 1;
constexpr int kGeoidTab = 2;
constexpr int kZoneGroupTab = 3;
constexpr int kSiteTab = 4;

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

HMENU MakeAddSubMenu(UINT kind) {
  HMENU menu = ::CreatePopupMenu();
  if (kind == kDatumSubMenu) {
    for (UINT i = 0; i < 4; ++i) ::AppendMenu(menu, MF_STRING, kAddDatumFirst + i, Text(kDatumMethodTexts[i]));
    return menu;
  }
  for (const auto& [listCommand, name] : NewCoordinateSystemCommands())
    for (const auto& [frameCommand, mapped] : kAddZoneCommands)
      if (mapped == listCommand) ::AppendMenu(menu, MF_STRING, frameCommand, name.GetString());
  return menu;
}

// What an update handler said of a command's enabled state.
struct CommandEnabled : CCmdUI {
  void Enable(BOOL on) override {
    CCmdUI::Enable(on);
    enabled = on != FALSE;
  }
  bool enabled = false;
};

bool IsEditControl(HWND window) {
  char16_t name[16] = {};
  return window && ::GetClassName(window, name, 16) > 0 && CString(name).CompareNoCase(u"Edit") == 0;
}

}  // namespace

HelpFile FindHelpFile() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\HTML Help", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char16_t folder[1024] = {};
    DWORD size = sizeof(folder) - sizeof(char16_t);
    DWORD type = 0;
    const LSTATUS read = RegQueryValueExW(key, u"KARTDB.CHM", nullptr, &type, reinterpret_cast<BYTE*>(folder), &size);
    RegCloseKey(key);
    if (read == ERROR_SUCCESS && type == REG_SZ && folder[0]) return HelpFile{CString(folder) + u"KARTDB.CHM", true};
  }
  const std::filesystem::path beside = marvek::ProgramPath().parent_path() / "KARTDB.CHM";
  if (std::filesystem::is_regular_file(beside)) return HelpFile{CString::FromUtf8(beside.string()), true};
  return HelpFile{u"KARTDB.HLP", false};
}

}  // namespace kartdb_editor

using namespace kartdb_editor;

// The editor's window as the frame's client: a child without caption whose buttons row and
// status bar keep to the bottom as the frame is sized.
class CMainFrame::Pane : public CEditorWindow {
 public:
  Pane(CKARTDBDoc2& document, CMainFrame& frame) : CEditorWindow(document), m_frame(frame) {}

  bool CreateIn(CWnd* parent) {
    DialogTemplate t;
    if (!ResolveTemplate(t)) return false;
    m_layoutHeight = t.height;
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_BORDER | WS_SYSMENU | DS_MODALFRAME)) | WS_CHILD | WS_VISIBLE;
    t.centred = false;
    t.x = t.y = 0;
    return CreateIndirect(t, parent) != FALSE;
  }

  // Fills the frame's client area below `top`. The lists take what the height gains or loses;
  // what lies below them moves with the bottom.
  void Fit(int top, int width, int frameHeight) {
    const int height = std::max(0, frameHeight - top);
    MoveWindow(0, top, width, height, TRUE);
    const int change = height - m_layoutHeight - m_moved;
    if (change == 0) return;
    m_moved += change;
    // The lists, or the splitter holding them as its panes, take the change.
    HWND lists = ::GetParent(LeftList().m_hWnd) == m_hWnd ? nullptr : ::GetParent(LeftList().m_hWnd);
    RECT list{};
    LeftList().GetWindowRect(&list);
    POINT listTop{list.left, list.top};
    ScreenToClient(&listTop);
    const int listBottom = listTop.y + (list.bottom - list.top);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      RECT r{};
      ::GetWindowRect(child, &r);
      POINT topLeft{r.left, r.top};
      ScreenToClient(&topLeft);
      const int w = r.right - r.left, h = r.bottom - r.top;
      if (child == lists || (!lists && (child == LeftList().m_hWnd || child == RightList().m_hWnd)))
        ::MoveWindow(child, topLeft.x, topLeft.y, w, std::max(0, h + change), TRUE);
      else if (topLeft.y >= listBottom - m_moved + change)
        ::MoveWindow(child, topLeft.x, topLeft.y + change, w, h, TRUE);
    }
  }

  // The lists' item menu goes to the frame's Item menu as well.
  void SetItemMenu(UINT menuId) override {
    CEditorWindow::SetItemMenu(menuId);
    if (m_frame.m_hWnd) m_frame.SetItemMenu(menuId);
  }

  // The window's own commands (its buttons) report a framework exception that ends them.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    BOOL handled = FALSE;
    if (!RunReportingExceptions([&] { handled = CEditorWindow::OnCommand(wParam, lParam); })) return TRUE;
    return handled;
  }

  // Saved through the frame's template: a new database asks for its file first.
  bool SaveDocument() override { return m_frame.m_template->DoSave(); }

  // Enter closes nothing; Close and Esc close the frame (which asks to save a change).
  void OnOK() override {}
  void OnCancel() override { m_frame.SendMessage(WM_CLOSE); }

  BOOL PreTranslateMessage(MSG* msg) override {
    if (m_frame.PreTranslateMessage(msg)) return TRUE;
    return CEditorWindow::PreTranslateMessage(msg);
  }

 private:
  CMainFrame& m_frame;
  int m_layoutHeight = 0;
  int m_moved = 0;  // how far the controls below the lists have moved from the layout
};

// The editor's document as the template sees it: a database that is modified and not read-only
// offers to be saved; a new one is made from the system database.
class CMainFrame::TemplateDocument : public CTemplateDocument {
 public:
  TemplateDocument(CKARTDBDoc2& document, CMainFrame& frame) : m_document(document), m_frame(frame) {}
  bool OnNewDocument() override { return m_document.NewDatabase(); }
  bool OnOpenDocument(const CString& path) override { return m_document.OnOpenDocument(path); }
  bool OnSaveDocument(const CString& path) override { return m_document.OnSaveDocument(path); }
  bool IsModified() const override { return m_document.IsModified() && !m_document.readOnly; }
  void SetModifiedFlag(bool modified) override { m_document.SetModifiedFlag(modified); }
  CString GetPathName() const override { return m_document.GetPathName(); }
  void SetPathName(const CString& path) override { m_document.SetPathName(path); }
  int AskToSave() override { return m_frame.Editor().AskToSave(); }
  void OnDocumentShown() override {
    m_frame.Editor().ShowDocument();
    m_frame.OnUpdateFrameTitle();
  }

 private:
  CKARTDBDoc2& m_document;
  CMainFrame& m_frame;
};

CMainFrame::CMainFrame(CKARTDBDoc2& document)
    : m_document(document), m_templateDocument(std::make_unique<TemplateDocument>(document, *this)) {
  m_profile.SetRegistryKey(u"Corvane", u"KARTDB");
  m_recentFiles.ReadList();
  m_template = std::make_unique<CSingleDocTemplate>(kDocTemplate, *m_templateDocument);
  m_template->SetRecentFileList(&m_recentFiles);
  m_template->SetAllFilesText(Text(kTextAllFiles));
}

CMainFrame::~CMainFrame() {
  if (m_hWnd) DestroyWindow();
  if (m_accelerators) ::DestroyAcceleratorTable(m_accelerators);
}

CEditorWindow& CMainFrame::Editor() { return *m_pane; }

BOOL CMainFrame::CreateFrame() {
  HMENU bar = ::CreateMenu();
  for (const MenuText& menu : kMenus) {
    HMENU popup = ::CreatePopupMenu();
    for (const MenuItemText& item : menu.items) {
      if (item.text == 0)
        ::AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
      else if (item.command == kDatumSubMenu || item.command == kZoneSubMenu)
        ::AppendMenu(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(MakeAddSubMenu(item.command)), Text(item.text));
      else
        ::AppendMenu(popup, MF_STRING, item.command, Text(item.text));
    }
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), Text(menu.title));
  }
  m_accelerators = ::CreateAcceleratorTable(kAccelerators, static_cast<int>(std::size(kAccelerators)));
  if (!CreateEx(WS_EX_WINDOWEDGE, nullptr, u"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), nullptr, bar)) {
    ::DestroyMenu(bar);
    return FALSE;
  }
  OnUpdateFrameTitle();
  ShowWindow(SW_SHOW);
  return TRUE;
}

int CMainFrame::OnCreate(CREATESTRUCT*) {
  // Toolbar 128 at the top, flat when the settings say so, with its tips and prompts.
  if (GetAppManager().HasFlatToolBars()) m_toolBar = std::make_unique<CToolBarEx>();
  else m_toolBar = std::make_unique<CToolBar>();
  if (!m_toolBar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP) || !m_toolBar->LoadToolBar(kToolBar)) return -1;
  m_toolBar->SetBarStyle(m_toolBar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  m_toolBar->EnableDocking(CBRS_ALIGN_ANY);
  m_pane = std::make_unique<Pane>(m_document, *this);
  if (!m_pane->CreateIn(this)) return -1;
  m_template->SetOwner(m_hWnd);
  // A database dropped on the window opens in it.
  ::DragAcceptFiles(m_hWnd, TRUE);
  RECT client{};
  GetClientRect(&client);
  Layout(client.right, client.bottom);
  return 0;
}

void CMainFrame::OnSize(UINT, int cx, int cy) { Layout(cx, cy); }

void CMainFrame::Layout(int width, int height) {
  int top = 0;
  if (ToolBarShown()) {
    top = m_toolBar->CalcFixedLayout(TRUE, TRUE).cy;
    m_toolBar->MoveWindow(0, 0, width, top, TRUE);
  }
  if (m_pane && m_pane->m_hWnd) m_pane->Fit(top, width, height);
}

bool CMainFrame::ToolBarShown() const {
  // Its own style: the frame may not show yet.
  return m_toolBar && m_toolBar->m_hWnd && (m_toolBar->GetStyle() & WS_VISIBLE) != 0;
}

void CMainFrame::ShowPrompt(UINT id) {
  CWnd* bar = m_pane && m_pane->m_hWnd ? m_pane->GetDlgItem(CEditorWindow::kStatusBar) : nullptr;
  if (!bar) return;
  CString text = Text(id == AFX_IDS_IDLEMESSAGE || id == 0 ? CKARTDBDoc2::kTextIdle : id);
  const int newline = text.Find(u'\n');
  if (newline >= 0) text = text.Left(newline);
  bar->SetWindowText(text.GetString());
}

void CMainFrame::OnSetFocus(CWnd*) {
  if (m_pane && m_pane->m_hWnd) m_pane->LeftList().SetFocus();
}

void CMainFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!addToTitle || !m_hWnd) return;
  CString title = Text(CEditorWindow::kTextTitle);
  const CString path = m_document.GetPathName();
  title.Replace(u"%1", path.IsEmpty() ? Text(CEditorWindow::kTextUntitled).GetString() : path.GetString());
  if (m_document.IsModified()) title += u" * ";
  if (m_document.readOnly) title += Text(kTextReadOnly);
  if (GetWindowText() != title) SetWindowText(title.GetString());
}

void CMainFrame::SetItemMenu(UINT menuId) {
  HMENU bar = MenuBar();
  if (!bar) return;
  // The lists ask at every change of their selection: the menu is made again only for another.
  const bool same = menuId == m_itemMenu;
  m_itemMenu = menuId;
  // The menu's first pop-up takes position 3 under the text that position has.
  if (HMENU loaded = menuId && !same ? kartdb_editor::LoadViewMenu(menuId) : nullptr) {
    char16_t text[64] = {};
    ::GetMenuString(bar, kItemPosition, text, 64, MF_BYPOSITION);
    HMENU popup = ::GetSubMenu(loaded, 0);
    ::RemoveMenu(loaded, 0, MF_BYPOSITION);
    ::DestroyMenu(loaded);
    ::DeleteMenu(bar, kItemPosition, MF_BYPOSITION);
    ::InsertMenu(bar, kItemPosition, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text);
  }
  ::EnableMenuItem(bar, kItemPosition, MF_BYPOSITION | (menuId == 0 ? MF_GRAYED : MF_ENABLED));
  ::DrawMenuBar(m_hWnd);
}

void CMainFrame::WinHelp(DWORD_PTR data, UINT command) {
  const HelpFile help = FindHelpFile();
  std::string target = help.path.ToUtf8();
  if (help.html) target = "file://" + target;
  // The topics open the file itself, any other request its topic of the context id.
  if (command != kHelpFinder) target += "#" + std::to_string(data);
  marvek::Help().Open(target);
}

void CMainFrame::ApplySettingsFont() {
  m_displayFont = FontOfFace(GetAppManager().GetDefaultFontName());
  if (!m_displayFont) return;
  ::EnumChildWindows(
      m_hWnd,
      [](HWND child, LPARAM font) -> BOOL {
        ::SendMessage(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(static_cast<HFONT>(*m_displayFont)));
}

void CMainFrame::RestoreLayout() {
  ApplySettingsFont();
  const CString kept = m_profile.GetProfileString(kSettings, u"Window Pos");
  int v[11] = {};
  int used = 0;
  const std::string text = kept.ToUtf8();
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d%n", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                  &v[7], &v[8], &v[9], &v[10], &used) == 11 &&
      static_cast<std::size_t>(used) == text.size() && v[9] > v[7] && v[10] > v[8]) {
    WINDOWPLACEMENT placement;
    placement.flags = static_cast<UINT>(v[1]);
    // A kept "hidden" leaves the window shown: it is the program's only one.
    placement.showCmd = v[2] == SW_HIDE ? SW_SHOWNORMAL : static_cast<UINT>(v[2]);
    placement.ptMinPosition = POINT{v[3], v[4]};
    placement.ptMaxPosition = POINT{v[5], v[6]};
    placement.rcNormalPosition = RECT{v[7], v[8], v[9], v[10]};
    ::SetWindowPlacement(m_hWnd, &placement);
  }
  // Both columns of the splitter half its width, at least 10 each.
  CSplitterWndEx& splitter = m_pane->Splitter();
  RECT area{};
  splitter.GetClientRect(&area);
  const int half = std::max(10, static_cast<int>(area.right - CSplitterWnd::kBarWidth) / 2);
  for (int column = 0; column < 2; ++column) splitter.SetColumnInfo(column, half, 10);
  splitter.RecalcLayout();
  m_pane->ShowTab(0);
}

void CMainFrame::OnDestroy() {
  if (m_document.interactive && m_pane && m_pane->m_hWnd) {
    // The widths with both columns shown.
    CSplitterWndEx& splitter = m_pane->Splitter();
    splitter.ShowColumn();
    splitter.RecalcLayout();
    int width[2] = {}, minimum[2] = {};
    for (int column = 0; column < 2; ++column) splitter.GetColumnInfo(column, width[column], minimum[column]);
    CString widths;
    widths.Format(u"%d,%d,%d,%d,%d", m_pane->GetTab(), width[0], minimum[0], width[1], minimum[1]);
    m_profile.WriteProfileString(kSettings, u"Column Widths", widths);
    WINDOWPLACEMENT placement;
    ::GetWindowPlacement(m_hWnd, &placement);
    // Its destruction has hidden the window already: it was shown until now.
    if (placement.showCmd == SW_HIDE) placement.showCmd = SW_SHOWNORMAL;
    const RECT& r = placement.rcNormalPosition;
    CString kept;
    // The length a 32-bit system's structure has (eleven 32-bit numbers), as the value always held.
    kept.Format(u"%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", 44, static_cast<int>(placement.flags),
                static_cast<int>(placement.showCmd), static_cast<int>(placement.ptMinPosition.x),
                static_cast<int>(placement.ptMinPosition.y), static_cast<int>(placement.ptMaxPosition.x),
                static_cast<int>(placement.ptMaxPosition.y), static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right), static_cast<int>(r.bottom));
    m_profile.WriteProfileString(kSettings, u"Window Pos", kept);
  }
  CWnd::OnDestroy();
  ::PostQuitMessage(0);
}

bool CMainFrame::CommandState(UINT id, bool& enabled, bool& checked) {
  enabled = true;
  checked = false;
  if (id == kCommandStatusBar) {
    checked = ::IsWindowVisible(m_pane->GetDlgItem(CEditorWindow::kStatusBar)->m_hWnd) != FALSE;
    return true;
  }
  if (id == kCommandToolBar) {
    checked = ToolBarShown();
    return true;
  }
  // The editor window's own buttons say what it allows now.
  if (CWnd* button = m_pane->GetDlgItem(static_cast<int>(id))) {
    enabled = button->IsWindowEnabled() != FALSE;
    checked = id == CEditorWindow::kHiddenRecordsCommand && m_pane->IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED;
    return true;
  }
  if (id == ID_FILE_NEW || id == ID_FILE_OPEN || (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST)) {
    // Another program's edit keeps its file in the window until it ends.
    CommandEnabled state;
    state.m_nID = id;
    m_template->OnUpdateCommand(&state);
    enabled = m_document.automationEditMode == 0 && state.enabled;
    return true;
  }
  switch (id) {
    case kCommandAddEllipsoid:
    case kCommandAddGeoidModel:
    case kCommandAddZoneGroup:
    case kCommandAddSite: enabled = m_document.openMode == 1 && !m_document.readOnly; return true;
    case kCommandExit:
    case kCommandRefresh:
    case kCommandHelpTopics:
    case kCommandHelp:
    case kCommandContextHelp:
    case kCommandNextPane:
    case kCommandPreviousPane: return true;
    default:
      if (!IsAddCommand(id)) return false;
      enabled = m_document.openMode == 1 && !m_document.readOnly;
      return true;
  }
}

void CMainFrame::UpdateMenu(HMENU menu) {
  // The Item menu follows the rules of the list with the focus.
  if (menu == ::GetSubMenu(MenuBar(), kItemPosition)) {
    if (CKARTDBListView* view = m_pane->GetActiveListView()) view->UpdateMenu(menu);
    return;
  }
  if (menu == ::GetSubMenu(MenuBar(), 0)) m_recentFiles.UpdateMenu(menu, Text(kTextRecentFile));
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const UINT id = ::GetMenuItemID(menu, i);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;
    bool enabled = true;
    bool checked = false;
    CommandState(id, enabled, checked);
    ::EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    ::CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

BOOL CMainFrame::OnUpdateCommand(CCmdUI* state) {
  bool enabled = true;
  bool checked = false;
  if (!m_pane || !m_pane->m_hWnd || !CommandState(state->m_nID, enabled, checked)) return FALSE;
  state->Enable(enabled);
  state->SetCheck(checked ? 1 : 0);
  return TRUE;
}

void CMainFrame::ChooseGroup(const CString& name, int hint) {
  CKARTDBListView& left = m_pane->LeftList();
  const int index = left.FindItem(name);
  if (index < 0) return;
  left.SelectOnly(index);
  m_pane->RightList().OnUpdate(&left, hint, left.GetRecord(index));
}

void CMainFrame::AddDatumTransformation(UINT command) {
  CSelectDatumGroup dialog(&m_document, static_cast<int32_t>(0x40000002 + (command - kAddDatumFirst)), this);
  if (dialog.DoModal() != IDOK) return;
  m_pane->ShowTab(kDatumTab);
  // A new group around the new method, else the method in the chosen group.
  if (dialog.createNew) {
    m_pane->LeftList().OnCommand(command + 32);
    return;
  }
  ChooseGroup(dialog.groupName, CKARTDBListView::kHintDatumGroupChosen);
  m_pane->LeftList().OnCommand(command - 49);
}

void CMainFrame::AddCoordinateSystem(UINT listCommand) {
  CSelectZoneGroup dialog(&m_document, this);
  if (dialog.DoModal() != IDOK) return;
  m_pane->ShowTab(kZoneGroupTab);
  ChooseGroup(dialog.groupName, CKARTDBListView::kHintZoneGroupChosen);
  m_pane->RightList().OnCommand(listCommand);
}

void CMainFrame::AddOnTab(int tab) {
  m_pane->ShowTab(tab);
  m_pane->SendMessage(WM_COMMAND, MAKEWPARAM(CEditorWindow::kNewCommand, 0), 0);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITMENUPOPUP:
      if (m_pane && m_pane->m_hWnd) UpdateMenu(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_SETMESSAGESTRING:
      ShowPrompt(static_cast<UINT>(wParam));
      return 0;
    case WM_MENUSELECT:
      // The highlighted item's prompt; the idle text for a pop-up's item and once the menus close.
      ShowPrompt(HIWORD(wParam) == 0xFFFF || (HIWORD(wParam) & (MF_POPUP | MF_SEPARATOR)) ? 0 : LOWORD(wParam));
      return 0;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_CLOSE:
      if (m_pane && m_pane->m_hWnd && !m_pane->SaveModified()) return 0;
      DestroyWindow();
      return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CMainFrame::OnDropFiles(HDROP drop) {
  std::u16string path(::DragQueryFile(drop, 0, nullptr, 0) + 1, u'\0');
  path.resize(::DragQueryFile(drop, 0, path.data(), static_cast<UINT>(path.size())));
  ::DragFinish(drop);
  if (path.empty() || m_document.automationEditMode != 0 || !m_pane || !m_pane->m_hWnd) return;
  m_template->OpenDocumentFile(CString(path.c_str()));
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
  // A lock key shows in the status bar at once (the key's state has changed by now).
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_CAPITAL || msg->wParam == VK_NUMLOCK || msg->wParam == VK_SCROLL) &&
      m_pane && m_pane->m_hWnd)
    m_pane->UpdateIndicators();
  // Keys without Ctrl or Alt stay with a text being typed (a record's name edited in its list).
  if (msg->message == WM_KEYDOWN && IsEditControl(msg->hwnd) && ::GetKeyState(VK_CONTROL) >= 0 &&
      ::GetKeyState(VK_MENU) >= 0 && msg->wParam != VK_F1 && msg->wParam != VK_F5 && msg->wParam != VK_F6)
    return FALSE;
  return m_accelerators && ::TranslateAccelerator(m_hWnd, m_accelerators, msg) ? TRUE : FALSE;
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  BOOL handled = FALSE;
  // A framework exception that ends a command is reported, and the program goes on.
  if (!RunReportingExceptions([&] { handled = RunCommand(wParam, lParam); })) return TRUE;
  return handled;
}

BOOL CMainFrame::RunCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (lParam != 0 || !m_pane || !m_pane->m_hWnd) return FALSE;
  bool enabled = false, checked = false;
  if ((id == ID_FILE_NEW || id == ID_FILE_OPEN || (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST)) &&
      CommandState(id, enabled, checked)) {
    if (enabled) m_template->OnCommand(id);
    OnUpdateFrameTitle();
    return TRUE;
  }
  switch (id) {
    case kCommandExit: PostMessage(WM_CLOSE); return TRUE;
    case kCommandAddEllipsoid: AddOnTab(kEllipsoidTab); return TRUE;
    case kCommandAddGeoidModel: AddOnTab(kGeoidTab); return TRUE;
    case kCommandAddZoneGroup: AddOnTab(kZoneGroupTab); return TRUE;
    case kCommandAddSite: AddOnTab(kSiteTab); return TRUE;
    case kAddDatumFirst:
    case kAddDatumFirst + 1:
    case kAddDatumFirst + 2:
    case kAddDatumFirst + 3: AddDatumTransformation(id); return TRUE;
    case kCommandRefresh: m_pane->Refill(); return TRUE;
    case kCommandHelpTopics: WinHelp(0, kHelpFinder); return TRUE;
    case kCommandHelp:
    case kCommandContextHelp: WinHelp(m_pane->GetTab(), kHelpContext); return TRUE;
    case kCommandToolBar: {
      m_toolBar->ShowWindow(ToolBarShown() ? SW_HIDE : SW_SHOW);
      RECT client{};
      GetClientRect(&client);
      Layout(client.right, client.bottom);
      return TRUE;
    }
    case kCommandStatusBar: {
      CWnd* bar = m_pane->GetDlgItem(CEditorWindow::kStatusBar);
      bar->ShowWindow(bar->IsWindowVisible() ? SW_HIDE : SW_SHOW);
      return TRUE;
    }
    case kCommandNextPane:
    case kCommandPreviousPane: {
      // Between the two lists, where the tab shows both.
      CWnd& other = ::GetFocus() == m_pane->LeftList().m_hWnd ? static_cast<CWnd&>(m_pane->RightList())
                                                               : static_cast<CWnd&>(m_pane->LeftList());
      if (other.IsWindowVisible()) other.SetFocus();
      return TRUE;
    }
    case CEditorWindow::kHiddenRecordsCommand:
      // The menu turns the check box over, then the window follows it.
      m_pane->CheckDlgButton(static_cast<int>(id), m_pane->IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED
                                                        ? BST_UNCHECKED
                                                        : BST_CHECKED);
      break;
    default: break;
  }
  for (const auto& [frameCommand, listCommand] : kAddZoneCommands)
    if (id == frameCommand) {
      AddCoordinateSystem(listCommand);
      return TRUE;
    }
  // The record commands are the editor window's, each only while its button is enabled.
  CWnd* button = m_pane->GetDlgItem(static_cast<int>(id));
  // The Item menu's commands without a button are the list's with the focus, by its rules.
  CKARTDBListView* view = m_pane->GetActiveListView();
  if (!button && view && view->UpdateCommand(id).enabled) {
    view->OnCommand(id);
    OnUpdateFrameTitle();
    return TRUE;
  }
  if (!button || !button->IsWindowEnabled()) return FALSE;
  m_pane->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
  OnUpdateFrameTitle();
  return TRUE;
}
