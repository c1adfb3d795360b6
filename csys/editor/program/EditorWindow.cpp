// The editor's window: tabs, lists and the record commands.

#include "csys/editor/program/EditorWindow.h"

#include "csys/editor/program/AboutDialog.h"
#include "csys/editor/program/ExportDialogs.h"
#include "csys/editor/program/OptionsSheet.h"
#include "csys/database/AppManager.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dc.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Menus.h"

#include <algorithm>
#include <vector>

namespace {

// The list contents of each tab, left and right (0: no right list).
constexpr int kLeftContents[] = {CKARTDBListView::kEllipsoids, CKARTDBListView::kDatumGroups, CKARTDBListView::kGeoids,
                                 CKARTDBListView::kZoneGroups, CKARTDBListView::kSites};
// Indexed by tab like the left contents: only tabs 1 and 3 have a right list, and the 0 is also
// what Refill tests to hide the right column.
constexpr int kRightContents[] = {0, CKARTDBListView::kDatumMethods, 0, CKARTDBListView::kZones, 0};

}  // namespace

CEditorWindow::CEditorWindow(CKARTDBDoc2& document) : CDialog(kLayout), document_(document) {}

// The sink holds this window's pointer, so it must go before the window does. The document is held
// by reference and has to outlive the window.
CEditorWindow::~CEditorWindow() { document_.statusSink = nullptr; }

constexpr unsigned CEditorWindow::kIndicators[];

// The order matters: the lists are subclassed and attached before the splitter takes them over and
// ShowDocument fills them, and the status sink is set before ShowDocument sends its first text.
BOOL CEditorWindow::OnInitDialog() {
  CDialog::OnInitDialog();
  tabs_.SubclassDlgItem(kTabs, this);
  CString face;
  face.LoadString(kTextTabFont);
  tabFont_ = std::make_unique<CFont>();
  // The control keeps only the font's handle, which is why the CFont is a member. If the font
  // can't be created, the tabs keep the one they have.
  if (tabFont_->CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.GetString()))
    tabs_.SetFont(tabFont_.get());
  left_.SubclassDlgItem(kLeftList, this);
  right_.SubclassDlgItem(kRightList, this);
  CString names;
  names.LoadString(kTextTabs);
  int start = 0;
  // Cuts the names at each line break: in "AB\nCD" the first name ends at 2 and the next starts at
  // 3. The last name needs no break after it, as a failed search takes the rest of the text.
  for (int i = 0; i < 5; ++i) {
    int end = names.Find(u'\n', start);
    if (end < 0) end = names.GetLength();
    tabs_.InsertItem(i, names.Mid(start, end - start).GetString());
    start = end + 1;
  }
  left_.Attach(document_, this);
  right_.Attach(document_, this);
  PlaceListsInSplitter();
  DivideStatusBar();
  document_.statusSink = [this](const CString& text) {
    if (CWnd* bar = GetDlgItem(kStatusBar)) bar->SetWindowText(text.GetString());
  };
  ShowDocument();
  // The first start takes the set's own resource directory, "GeoData" beside the programs (where an
  // installation has its own too); only without it do the options ask for one first.
  if (GetAppManager().GetResourceDirectory().IsEmpty()) {
    const std::string own = (marvek::ProgramFolder() / "GeoData").string();
    if (marvek::FolderExists(own)) GetAppManager().SetResourceDirectory(CString(marvek::Utf8ToUtf16(own).c_str()));
  }
  // Posted, not called, so that the options open after the window's initialization has returned.
  if (GetAppManager().GetResourceDirectory().IsEmpty()) PostMessage(WM_COMMAND, MAKEWPARAM(kOptionsCommand, 0), 0);
  return TRUE;
}

// Lays out the parts from the bar's right edge leftwards, giving each indicator the width of its
// text and the message part whatever remains.
void CEditorWindow::DivideStatusBar() {
  CWnd* bar = GetDlgItem(kStatusBar);
  if (!bar) return;
  CRect client;
  bar->GetClientRect(&client);
  constexpr int kCount = static_cast<int>(std::size(kIndicators));
  int widths[kCount] = {};
  {
    CClientDC dc(bar);
    // The extents are right only with the bar's own font selected; the old font goes back before
    // the device context is released.
    CFont* font = bar->GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    for (int i = 0; i < kCount; ++i) {
      CString text;
      text.LoadString(kIndicators[i]);
      // The text with the part's margins and edges either side.
      widths[i] = dc.GetTextExtent(text).cx + 12;
    }
    if (old) dc.SelectObject(old);
  }
  // Each part ends where the next begins; the last indicator runs to the bar's end.
  int edges[kCount + 1] = {};
  // An edge of -1 tells the status bar to extend that part to its right end.
  edges[kCount] = -1;
  int right = client.right;
  // With a client width of 400 and indicator widths of 40, 45 and 50, the edges become 265, 305,
  // 350 and -1: the message part ends at 265 and the first indicator fills 265 to 305.
  for (int i = kCount - 1; i >= 0; --i) edges[i] = right -= widths[i];
  bar->SendMessage(SB_SETPARTS, kCount + 1, reinterpret_cast<LPARAM>(edges));
  UpdateIndicators();
}

void CEditorWindow::UpdateIndicators() {
  CWnd* bar = GetDlgItem(kStatusBar);
  if (!bar) return;
  constexpr int kLocks[] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};
  for (std::size_t i = 0; i < std::size(kIndicators); ++i) {
    CString text;
    // The low bit of GetKeyState is the lock's toggle state; the high bit would only say whether
    // the key is held down.
    if (GetKeyState(kLocks[i]) & 1) text.LoadString(kIndicators[i]);
    // Part 0 is the message part, so indicator i sits in part i + 1.
    const WPARAM part = i + 1;
    const auto length = LOWORD(bar->SendMessage(SB_GETTEXTLENGTH, part, 0));
    // One character more than the text, for the terminating null that SB_GETTEXT writes; it is cut
    // off again before the comparison.
    std::u16string shown(length + 1u, u'\0');
    bar->SendMessage(SB_GETTEXT, part, reinterpret_cast<LPARAM>(shown.data()));
    shown.resize(length);
    // This runs on idle updates, so an unchanged text is not sent again and the bar is not redrawn
    // for nothing.
    if (shown != text.GetString()) bar->SendMessage(SB_SETTEXT, part, reinterpret_cast<LPARAM>(text.GetString()));
  }
}

LRESULT CEditorWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_IDLEUPDATECMDUI) UpdateIndicators();
  return CDialog::WindowProc(message, wParam, lParam);
}

void CEditorWindow::ShowDocument() {
  CString title, format;
  format.LoadString(kTextTitle);
  title = format;
  title.Replace(u"%1", document_.GetPathName().GetString());
  SetWindowText(title.GetString());
  ShowTab(0);
  document_.ShowStatus(CKARTDBDoc2::kTextIdle);
  // The flag is cleared before the command is posted, so showing the document again doesn't start
  // a second upgrade. The command runs later through OnCommand, which asks CanUpgrade first.
  if (document_.upgradeAccepted) {
    document_.upgradeAccepted = false;
    PostMessage(WM_COMMAND, MAKEWPARAM(kUpgradeCommand, 0), 0);
  }
}

void CEditorWindow::PlaceListsInSplitter() {
  RECT leftPlace{}, rightPlace{};
  // Both places are read before a list moves, and turned from screen to client coordinates because
  // the splitter is placed as a child of this window.
  left_.GetWindowRect(&leftPlace);
  right_.GetWindowRect(&rightPlace);
  ScreenToClient(&leftPlace);
  ScreenToClient(&rightPlace);
  // If the splitter can't be created, the lists stay where the layout put them.
  if (!splitter_.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE | WS_TABSTOP)) return;
  // In the tab order where the lists were: after the last button above them.
  splitter_.SetWindowPos(GetDlgItem(kAboutCommand), leftPlace.left, leftPlace.top, rightPlace.right - leftPlace.left,
                         leftPlace.bottom - leftPlace.top, SWP_NOACTIVATE);
  // The bar's width comes off first, so that two equal panes and the bar fit the span from the
  // left list's left edge to the right list's right edge.
  const int half = (rightPlace.right - leftPlace.left - CSplitterWnd::kBarWidth) / 2;
  const SIZE size{half, leftPlace.bottom - leftPlace.top};
  CKARTDBListView* lists[] = {&left_, &right_};
  for (int column = 0; column < 2; ++column) {
    CKARTDBListView& list = *lists[column];
    // No new window is made: the callback moves the existing list under the splitter and reports
    // success.
    splitter_.CreateView(0, column, list, size, [&list](CWnd* parent, const RECT& rect, UINT) {
      ::SetParent(list, *parent);
      list.MoveWindow(rect);
      return TRUE;
    });
    // The column starts at half the width and has a minimum of 10 pixels.
    splitter_.SetColumnInfo(column, half, 10);
  }
  splitter_.RecalcLayout();
}

void CEditorWindow::ShowTab(int tab) {
  // A tab outside 0 to 4, such as the -1 that GetCurSel gives without a selection, becomes tab 0.
  tab_ = tab < 0 || tab > 4 ? 0 : tab;
  // Setting the selection from code sends no TCN_SELCHANGE, so this doesn't come back through
  // OnNotify.
  if (tabs_.GetCurSel() != tab_) tabs_.SetCurSel(tab_);
  // A new tab makes the left list the target of the record commands until the right one is clicked
  // or gets the focus.
  active_ = &left_;
  Refill();
}

void CEditorWindow::Refill() {
  // The right list first, without a group: the left one's selection then gives it its group.
  right_.ShowList(kRightContents[tab_], nullptr);
  // A list drawn again shows itself: the right one is hidden again where the tab has none.
  if (kRightContents[tab_]) splitter_.ShowColumn();
  else splitter_.HideColumn(1);
  splitter_.RecalcLayout();
  left_.ShowList(kLeftContents[tab_], nullptr);
  if (kRightContents[tab_])
    right_.OnUpdate(&left_, kLeftContents[tab_] == CKARTDBListView::kDatumGroups ? CKARTDBListView::kHintDatumGroupChosen
                                                                                 : CKARTDBListView::kHintZoneGroupChosen,
                    left_.GetRecord(left_.GetNextItem(-1, LVNI_SELECTED)));
  UpdateCommands();
}

// The buttons follow the active list's own answers, so this has to run again after a change of
// active list, selection or document state.
void CEditorWindow::UpdateCommands() {
  for (UINT command : {kPropertiesCommand, kEditCommand, kDuplicateCommand, kRenameCommand, kDeleteCommand, kHideCommand,
                       kCopyCommand, kPasteCommand})
    GetDlgItem(command)->EnableWindow(active_->UpdateCommand(command).enabled);
  // New adds to the list last used by its content's first command.
  static constexpr UINT kNewCommands[] = {CKARTDBListView::kAddNew, 32782, 32783, 32784, 32785, 32863, 32797};
  // One enabled command is enough to enable New; the pop-up menu then greys those that are not.
  GetDlgItem(kNewCommand)->EnableWindow(std::any_of(std::begin(kNewCommands), std::end(kNewCommands), [this](UINT command) {
    return active_->UpdateCommand(command).enabled;
  }));
  // Save and Upgrade both need open mode 1 and a document that is not read-only; Save also needs a
  // change to write.
  const bool editing = document_.openMode == 1 && !document_.readOnly;
  GetDlgItem(kSaveCommand)->EnableWindow(editing && document_.IsModified());
  GetDlgItem(kUpgradeCommand)->EnableWindow(editing && document_.CanUpgrade());
  CheckDlgButton(kHiddenRecordsCommand, document_.showHidden ? BST_CHECKED : BST_UNCHECKED);
}

unsigned CEditorWindow::ChooseNewKind(const std::vector<std::pair<unsigned, CString>>& kinds) {
  HMENU menu = ::CreatePopupMenu();
  for (const auto& [command, text] : kinds) {
    ::AppendMenu(menu, MF_STRING, command, text.GetString());
    if (!active_->UpdateCommand(command).enabled) ::EnableMenuItem(menu, command, MF_BYCOMMAND | MF_GRAYED);
  }
  RECT button{};
  GetDlgItem(kNewCommand)->GetWindowRect(&button);
  // TPM_RETURNCMD returns the chosen command instead of sending it, and 0 when the menu is
  // dismissed. Aligning the menu's bottom with the button's top opens it above the button.
  const unsigned command = static_cast<unsigned>(
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_BOTTOMALIGN, button.left, button.top, 0, m_hWnd, nullptr));
  ::DestroyMenu(menu);
  return command;
}

void CEditorWindow::NewRecord() {
  const int content = active_->GetContent();
  unsigned command = CKARTDBListView::kAddNew;
  if (content == CKARTDBListView::kDatumGroups || content == CKARTDBListView::kDatumMethods) {
    // The four methods of a datum transformation, each its own command: a new datum on the
    // left, a new method of the group chosen on the right.
    static constexpr unsigned kMethodTexts[] = {43561, 43575, 43562, 43563};
    // The commands run on from the first in the order of the texts: the third method is 32784 for
    // the methods list and 32865 for the groups list.
    const unsigned first = content == CKARTDBListView::kDatumMethods ? 32782 : 32863;
    std::vector<std::pair<unsigned, CString>> methods;
    for (unsigned i = 0; i < 4; ++i) {
      CString text;
      text.LoadString(kMethodTexts[i]);
      methods.emplace_back(first + i, text);
    }
    command = ChooseNewKind(methods);
  } else if (content == CKARTDBListView::kZones) {
    command = ChooseNewKind(NewCoordinateSystemCommands());
  }
  // A dismissed menu gives 0 and nothing is added; ellipsoids and the other contents without a
  // menu arrive here with kAddNew.
  if (command) active_->OnCommand(command);
  UpdateCommands();
}

bool CEditorWindow::SaveDocument() {
  // A failed save returns before the modified flag is cleared, so the document still counts as
  // changed.
  if (!document_.OnSaveDocument(document_.GetPathName())) return false;
  document_.SetModifiedFlag(false);
  return true;
}

void CEditorWindow::Save() {
  SaveDocument();
  UpdateCommands();
}

BOOL CEditorWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  // BN_CLICKED is 0, so button clicks pass by the first test; a null lParam also lets in commands
  // that come from no control, such as the posted ones.
  if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
    switch (LOWORD(wParam)) {
      case kNewCommand: NewRecord(); return TRUE;
      case kSaveCommand: Save(); return TRUE;
      case kUpgradeCommand:
        // Asked again here because a posted command arrives whether or not the button is enabled.
        // After the upgrade both lists are initialized anew before they are refilled.
        if (document_.CanUpgrade() && document_.OnUpgrade()) {
          left_.OnInitialUpdate();
          right_.OnInitialUpdate();
          Refill();
        }
        UpdateCommands();
        return TRUE;
      case kOptionsCommand: {
        CToolsOptionsSheet options(this);
        // The lists follow the units the options choose.
        if (options.DoModal() == IDOK) Refill();
        return TRUE;
      }
      case kAboutCommand: {
        CAboutDlg about(&document_, this);
        about.DoModal();
        return TRUE;
      }
      case kExportCommand:
        kartdb_editor::ExportRecords(document_, {&left_, left_.GetContent(), &right_}, this);
        return TRUE;
      case kHiddenRecordsCommand:
        // Both lists show or leave out the hidden records.
        active_->OnCommand(kHiddenRecordsCommand);
        UpdateCommands();
        return TRUE;
      default:
        // The record commands go to the list last used.
        if (active_->OnCommand(LOWORD(wParam))) {
          UpdateCommands();
          return TRUE;
        }
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CEditorWindow::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (!hdr) return FALSE;
  if (hdr->hwndFrom == tabs_.m_hWnd && hdr->code == TCN_SELCHANGE) {
    ShowTab(tabs_.GetCurSel());
    return TRUE;
  }
  const bool fromLeft = hdr->hwndFrom == left_.m_hWnd, fromRight = hdr->hwndFrom == right_.m_hWnd;
  if (!fromLeft && !fromRight) return CDialog::OnNotify(wParam, lParam, result);
  if (hdr->code == NM_CLICK || hdr->code == NM_SETFOCUS) {
    // A click or the focus decides which list the commands go to.
    active_ = fromLeft ? &left_ : &right_;
    active_->UpdateItemMenu();
  }
  // LVN_ITEMCHANGED refreshes the buttons but leaves the active list alone, since it also comes
  // when code changes the items.
  if (hdr->code == NM_CLICK || hdr->code == NM_SETFOCUS || hdr->code == LVN_ITEMCHANGED) UpdateCommands();
  *result = 0;
  return TRUE;
}

int CEditorWindow::AskToSave() {
  CString question, name = document_.GetPathName();
  question.LoadString(kTextSave);
  if (name.IsEmpty()) name.LoadString(kTextUntitled);
  question.Replace(u"%1", name.GetString());
  return ::ShowMessage(question.GetString(), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
}

bool CEditorWindow::SaveModified() {
  if (!document_.IsModified() || document_.readOnly) return true;
  const int answer = AskToSave();
  // No goes on without saving, Yes goes on only when the save succeeded, and Cancel answers false.
  return answer == IDNO || (answer == IDYES && SaveDocument());
}

void CEditorWindow::OnCancel() {
  // Closing the dialog arrives here as well; on false the window stays open with its changes.
  if (SaveModified()) EndDialog(IDCANCEL);
}
