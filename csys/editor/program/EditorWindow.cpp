// The editor's window: tabs, lists and the record commands.

#include "csys/editor/program/EditorWindow.h"

#include "csys/database/DynamicArray.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/AboutDialog.h"
#include "csys/editor/program/ExportDialogs.h"
#include "csys/editor/program/ItemDialogs.h"
#include "csys/editor/program/OptionsSheet.h"
#include "csys/editor/program/RecordSets.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/database/AppManager.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/Clipboard.h"

#include <vector>

namespace {

constexpr UINT kItemMenu = 171;
constexpr UINT kGroupMenu = 172;
constexpr UINT kMethodMenu = 175;
constexpr UINT kZoneGroupMenu = 188;

bool HasRightPane(int tab) { return tab == 1 || tab == 3; }

// The clipboard's bytes of a format; false when it has none.
bool ClipboardBytes(HWND owner, unsigned format, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!::OpenClipboard(owner)) return false;
  const bool found = ::GetClipboardBytes(format, bytes) != FALSE;
  ::CloseClipboard();
  return found;
}

}  // namespace

CEditorWindow::CEditorWindow(CKARTDBDoc2& document) : CDialog(kLayout), document_(document) {}

CEditorWindow::~CEditorWindow() { document_.statusSink = nullptr; }

BOOL CEditorWindow::OnInitDialog() {
  CDialog::OnInitDialog();
  tabs_.SubclassDlgItem(kTabs, this);
  left_.SubclassDlgItem(kLeftList, this);
  right_.SubclassDlgItem(kRightList, this);
  CString names;
  names.LoadString(kTextTabs);
  int start = 0;
  for (int i = 0; i < 5; ++i) {
    int end = names.Find(u'\n', start);
    if (end < 0) end = names.GetLength();
    tabs_.InsertItem(i, names.Mid(start, end - start).GetString());
    start = end + 1;
  }
  for (CKARTDBListCtrl* list : {&left_, &right_}) list->InsertTitleColumn(0, LVCFMT_LEFT, true);
  CString title, format;
  format.LoadString(kTextTitle);
  title = format;
  title.Replace(u"%1", document_.GetPathName().GetString());
  SetWindowText(title.GetString());
  ShowTab(0);
  document_.statusSink = [this](const CString& text) {
    if (CWnd* bar = GetDlgItem(kStatusBar)) bar->SetWindowText(text.GetString());
  };
  document_.ShowStatus(CKARTDBDoc2::kTextIdle);
  // Without a resource directory the options ask for one first.
  if (GetAppManager().GetResourceDirectory().IsEmpty()) PostMessage(WM_COMMAND, MAKEWPARAM(kOptionsCommand, 0), 0);
  if (document_.upgradeAccepted) {
    document_.upgradeAccepted = false;
    PostMessage(WM_COMMAND, MAKEWPARAM(kUpgradeCommand, 0), 0);
  }
  return TRUE;
}

void CEditorWindow::ShowTab(int tab) {
  tab_ = tab < 0 || tab > 4 ? 0 : tab;
  if (tabs_.GetCurSel() != tab_) tabs_.SetCurSel(tab_);
  active_ = &left_;
  Refill();
}

void CEditorWindow::Refill() {
  left_.DeleteAllItems();
  right_.DeleteAllItems();
  switch (tab_) {
    case 0: left_.FillEllipsoids(document_, kItemMenu); break;
    case 1: left_.FillDatumGroups(document_, kGroupMenu); break;
    case 2: left_.FillGeoids(document_, kItemMenu); break;
    case 3: left_.FillZoneGroups(document_, kZoneGroupMenu); break;
    default: left_.FillSites(document_, kItemMenu); break;
  }
  left_.SortByName();
  right_.ShowWindow(HasRightPane(tab_) ? SW_SHOW : SW_HIDE);
  if (left_.GetItemCount()) left_.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  FillRight();
  UpdateCommands();
}

void CEditorWindow::FillRight() {
  right_.DeleteAllItems();
  if (!HasRightPane(tab_)) return;
  CKARTDBRecord* group = left_.GetRecord(left_.GetSingleSelection());
  if (auto* datums = dynamic_cast<CKARTDBDatumGroupRecord*>(group))
    right_.FillDatumMethods(document_, *datums, kMethodMenu);
  else if (auto* zones = dynamic_cast<CKARTDBZoneGroupRecord*>(group))
    right_.FillZones(document_, *zones, kItemMenu, CKARTDBListCtrl::kWithNewerZones);
  right_.SortByName();
}

void CEditorWindow::UpdateCommands() {
  CKARTDBRecord* record = active_->GetRecord(active_->GetSingleSelection());
  const bool datumMethod = active_ == &right_ && tab_ == 1;
  GetDlgItem(kPropertiesCommand)->EnableWindow(active_->CanShowProperties());
  GetDlgItem(kEditCommand)->EnableWindow(active_->CanEditSelected() && !dynamic_cast<CKARTDBDatumGroupRecord*>(record));
  GetDlgItem(kDuplicateCommand)->EnableWindow(record && record->CanCreateUserCopy() && !datumMethod && document_.openMode == 1);
  GetDlgItem(kRenameCommand)->EnableWindow(record && record->IsUserRecord() && !datumMethod && document_.openMode == 1);
  const bool editing = document_.openMode == 1 && !document_.readOnly;
  // On the right: a coordinate system or a datum transformation in the group chosen on the left.
  GetDlgItem(kNewCommand)->EnableWindow(editing && (active_ == &left_ || left_.GetSingleSelection() >= 0));
  GetDlgItem(kDeleteCommand)->EnableWindow(editing && record && record->IsUserRecord());
  // The no-transformation method and WGS 84's ellipsoid stay visible.
  const bool keptVisible = record && (record->kindCode == 0x40000001 ||
                                      (record->kindCode == 0x10000000 &&
                                       record->GetDisplayName() == tWString(u"World Geodetic System 1984")));
  GetDlgItem(kHideCommand)->EnableWindow(editing && record && !keptVisible);
  GetDlgItem(kSaveCommand)->EnableWindow(editing && document_.IsModified());
  GetDlgItem(kCopyCommand)->EnableWindow(active_->GetSelectedCount() > 0);
  GetDlgItem(kUpgradeCommand)->EnableWindow(editing && document_.CanUpgrade());
  GetDlgItem(kPasteCommand)->EnableWindow(editing && PasteFormat(nullptr) != 0);
  CheckDlgButton(kHiddenRecordsCommand, document_.showHidden ? BST_CHECKED : BST_UNCHECKED);
}

unsigned CEditorWindow::ChooseNewKind(const std::vector<std::pair<unsigned, CString>>& kinds) {
  HMENU menu = ::CreatePopupMenu();
  for (const auto& [command, text] : kinds) ::AppendMenu(menu, MF_STRING, command, text.GetString());
  RECT button{};
  GetDlgItem(kNewCommand)->GetWindowRect(&button);
  const unsigned command = static_cast<unsigned>(
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_BOTTOMALIGN, button.left, button.top, 0, m_hWnd, nullptr));
  ::DestroyMenu(menu);
  return command;
}

void CEditorWindow::NewRecord() {
  CKARTDBRecord* group = left_.GetRecord(left_.GetSingleSelection());
  CKARTDBRecord* made = nullptr;
  if (tab_ == 1) {
    // The four methods of a datum transformation, each its own command.
    static constexpr unsigned kMethodTexts[] = {43561, 43575, 43562, 43563};
    const unsigned first = active_ == &right_ ? 32782 : 32863;
    std::vector<std::pair<unsigned, CString>> methods;
    for (unsigned i = 0; i < 4; ++i) {
      CString text;
      text.LoadString(kMethodTexts[i]);
      methods.emplace_back(first + i, text);
    }
    const unsigned command = ChooseNewKind(methods);
    if (command && active_ == &right_)
      made = document_.NewDatumTransformation(dynamic_cast<CKARTDBDatumGroupRecord*>(group), command);
    else if (command)
      made = document_.NewDatumGroup(command);
  } else if (tab_ == 3 && active_ == &right_) {
    const unsigned command = ChooseNewKind(NewCoordinateSystemCommands());
    if (command) made = document_.NewCoordinateSystem(dynamic_cast<CKARTDBZoneGroupRecord*>(group), command);
  } else {
    made = tab_ == 0   ? document_.NewEllipsoid()
           : tab_ == 2 ? document_.NewGeoidModel()
           : tab_ == 3 ? document_.NewZoneGroup()
                       : document_.NewSite();
  }
  if (made) ShowChanged(made);
}

void CEditorWindow::Delete() {
  CKARTDBRecord* record = active_->GetRecord(active_->GetSingleSelection());
  if (!record || !document_.DeleteRecord(record)) return;
  // The lists go before the record's wrappers are gone: the items hold references of their own.
  Refill();
}

void CEditorWindow::ToggleHidden() {
  CKARTDBRecord* record = active_->GetRecord(active_->GetSingleSelection());
  if (!record) return;
  // A datum group stands for its methods, a coordinate-system group for itself and its systems.
  std::vector<CKARTDBRecord*> records;
  if (auto* datums = dynamic_cast<CKARTDBDatumGroupRecord*>(record)) {
    for (int i = 0; i < datums->members.GetCount(); ++i) records.push_back(datums->members[i]);
  } else {
    records.push_back(record);
    if (auto* zones = dynamic_cast<CKARTDBZoneGroupRecord*>(record))
      for (int i = 0; i < zones->zones.GetCount(); ++i) records.push_back(zones->zones[i]);
  }
  tValueDynamicArray toHide;
  for (CKARTDBRecord* r : records) {
    if (!r->record) continue;
    if (r->IsHidden()) document_.UnhideRecord(r);
    else toHide.Add(r->record);
  }
  if (toHide.GetCount()) document_.HideRecords(toHide);
  document_.SetModifiedFlag(true);
  ShowChanged(record);
}

void CEditorWindow::Save() {
  if (document_.OnSaveDocument(document_.GetPathName())) document_.SetModifiedFlag(false);
  UpdateCommands();
}

void CEditorWindow::Copy() {
  std::vector<DWORD> items;
  active_->GetSelectedItems(items);
  std::vector<CKARTDBRecord*> records;
  for (DWORD item : items)
    if (CKARTDBRecord* record = active_->GetRecord(static_cast<int>(item))) records.push_back(record);
  document_.CopyRecords(records);
  UpdateCommands();
}

unsigned CEditorWindow::PasteFormat(std::vector<uint8_t>* bytes) const {
  std::vector<uint8_t> version;
  if (!ClipboardBytes(m_hWnd, RegisteredNames().versionFormat, version) || !document_.AcceptsVersion(version)) return 0;
  static const char16_t* const kLeft[5][2] = {{u"KARTDBEllipsoid", nullptr},
                                              {u"KARTDBDatumMethod", u"KARTDBDatumGroup"},
                                              {u"KARTDBGeoid", nullptr},
                                              {u"KARTDBZoneGroup", u"KARTDBZone"},
                                              {u"KARTDBSite", u"KARTDBZone"}};
  static const char16_t* const kRight[5] = {nullptr, u"KARTDBDatumMethod", nullptr, u"KARTDBZone", nullptr};
  const char16_t* const* names = active_ == &right_ ? &kRight[tab_] : kLeft[tab_];
  const int count = active_ == &right_ ? 1 : 2;
  std::vector<uint8_t> found;
  for (int i = 0; i < count; ++i) {
    if (!names[i]) continue;
    const unsigned format = ::RegisterClipboardFormat(names[i]);
    if (ClipboardBytes(m_hWnd, format, found)) {
      if (bytes) *bytes = std::move(found);
      return format;
    }
  }
  return 0;
}

void CEditorWindow::Paste() {
  std::vector<uint8_t> data;
  const unsigned format = PasteFormat(&data);
  if (!format) return;
  const bool right = active_ == &right_;
  CKARTDBRecord* group = left_.GetRecord(left_.GetSingleSelection());
  auto isFormat = [format](const char16_t* name) { return format == ::RegisterClipboardFormat(name); };
  try {
    switch (tab_) {
      case 0: document_.PasteRecordSet(&document_.ellipsoidWrappers, data); break;
      case 2: document_.PasteRecordSet(&document_.geoidWrappers, data); break;
      case 1:
        // Methods go into the group chosen; a whole datum group each to its own datum's group.
        document_.PasteDatums(data, isFormat(u"KARTDBDatumMethod") ? dynamic_cast<CKARTDBDatumGroupRecord*>(group)
                                                                   : nullptr);
        break;
      case 3:
        if (!right && isFormat(u"KARTDBZoneGroup"))
          document_.PasteDependantRecordSet(&document_.zoneGroupWrappers, data);
        else
          document_.PasteZones(data, dynamic_cast<CKARTDBZoneGroupRecord*>(group));
        break;
      default:
        if (isFormat(u"KARTDBSite")) document_.PasteDependantRecordSet(&document_.siteWrappers, data);
        else document_.PasteZonesAsSites(data);
        break;
    }
  } catch (const RecordSetReadError& error) {
    // A block ending early is dropped quietly; one of records this program does not know is told.
    if (error.kind == RecordSetReadError::Kind::kUnknownCode) kartdb_editor::ShowText(CKARTDBDoc2::kTextPasteFailed);
  }
  CKARTDBListCtrl* list = active_;
  if (list == &right_) FillRight();
  else Refill();
  active_ = list;
  UpdateCommands();
}

CKARTDBRecordArray* CEditorWindow::NamesArrayOf(CKARTDBRecord* record) {
  if (auto* zone = dynamic_cast<CKARTDBZoneRecord*>(record))
    if (auto* group = dynamic_cast<CKARTDBZoneGroupRecord*>(zone->ownerGroup)) return &group->zones;
  switch (tab_) {
    case 0: return &document_.ellipsoidWrappers;
    case 1: return &document_.datumGroupWrappers;
    case 2: return &document_.geoidWrappers;
    case 3: return &document_.zoneGroupWrappers;
    default: return &document_.siteWrappers;
  }
}

void CEditorWindow::Duplicate() {
  CKARTDBRecord* record = active_->GetRecord(active_->GetSingleSelection());
  if (!record) return;
  CCopyItemDialog dialog(record, NamesArrayOf(record), &document_, this);
  if (dialog.DoModal() != IDOK) return;
  ShowChanged(dialog.copy);
}

void CEditorWindow::Rename() {
  CKARTDBRecord* record = active_->GetRecord(active_->GetSingleSelection());
  if (!record) return;
  CRenameItemDialog dialog(record, NamesArrayOf(record), &document_, this);
  if (dialog.DoModal() == IDOK) ShowChanged(record);
}

void CEditorWindow::ShowChanged(CKARTDBRecord* record) {
  // A coordinate system's list follows the group chosen on the left, which stays chosen.
  CKARTDBListCtrl* list = active_;
  if (list == &right_) FillRight();
  else Refill();
  active_ = list;
  for (int i = 0; i < list->GetItemCount(); ++i) {
    const bool changed = list->GetRecord(i) == record;
    list->SetItemState(i, changed ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (changed) list->EnsureVisible(i, FALSE);
  }
  UpdateCommands();
}

BOOL CEditorWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
    switch (LOWORD(wParam)) {
      case kPropertiesCommand: active_->ShowProperties(); return TRUE;
      case kEditCommand:
        active_->EditSelected();
        UpdateCommands();
        return TRUE;
      case kDuplicateCommand: Duplicate(); return TRUE;
      case kRenameCommand: Rename(); return TRUE;
      case kNewCommand: NewRecord(); return TRUE;
      case kDeleteCommand: Delete(); return TRUE;
      case kHideCommand: ToggleHidden(); return TRUE;
      case kSaveCommand: Save(); return TRUE;
      case kCopyCommand: Copy(); return TRUE;
      case kPasteCommand: Paste(); return TRUE;
      case kUpgradeCommand:
        if (document_.CanUpgrade() && document_.OnUpgrade()) Refill();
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
      case kExportCommand: {
        static constexpr int kContents[] = {1, 2, 4, 5, 7};
        kartdb_editor::ExportRecords(document_, {&left_, kContents[tab_], &right_}, this);
        return TRUE;
      }
      case kHiddenRecordsCommand:
        document_.showHidden = IsDlgButtonChecked(kHiddenRecordsCommand) == BST_CHECKED ? 1 : 0;
        Refill();
        return TRUE;
      default: break;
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
  if (hdr->code == NM_CLICK || hdr->code == NM_SETFOCUS || hdr->code == LVN_ITEMCHANGED) {
    active_ = fromLeft ? &left_ : &right_;
    if (fromLeft && hdr->code == LVN_ITEMCHANGED) FillRight();
    UpdateCommands();
  } else if (hdr->code == NM_DBLCLK) {
    active_ = fromLeft ? &left_ : &right_;
    active_->ShowProperties();
  }
  *result = 0;
  return TRUE;
}

void CEditorWindow::OnCancel() {
  if (document_.IsModified() && !document_.readOnly) {
    CString format, question;
    format.LoadString(kTextSave);
    question = format;
    question.Replace(u"%1", document_.GetPathName().GetString());
    const int answer = ::ShowMessage(question.GetString(), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL) return;
    if (answer == IDYES && !document_.OnSaveDocument(document_.GetPathName())) return;
  }
  EndDialog(IDCANCEL);
}
