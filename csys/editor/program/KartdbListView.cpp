// The record list view: contents, notifications, commands, context menus, paste and drag.

#include "csys/editor/program/KartdbListView.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <utility>

#include "csys/database/AppManager.h"
#include "csys/database/DynamicArray.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/ItemDialogs.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/RecordSets.h"
#include "csys/editor/program/ViewMenus.h"
#include "csys/editor/sheets/DialogFonts.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

using marvek::ui::DataObject;
using marvek::ui::DROPEFFECT;

// Records of this kind are kept out of duplicating, hiding, copying and dragging by the checks
// below.
constexpr int32_t kNoTransformation = 0x40000001;
// First of four consecutive kinds. The commands for adding a method and for choosing the default
// add an offset of 0 to 3 to it, so the command numbers and the kinds must stay in the same order.
constexpr int32_t kFirstMethodKind = 0x40000002;
constexpr UINT kFirstGroupMethodCommand = 32782;  // 32782-32785: a transformation in a group
constexpr UINT kFirstNewDatumCommand = 32863;     // 32863-32866: a new datum group
constexpr UINT kAddGeoidCommand = 32835;
constexpr UINT kAddZoneGroupCommand = 32836;
// How far a pressed pointer moves before the press becomes a drag.
constexpr int kDragDistance = 4;
// The keyboard's menu key (VK_APPS).
constexpr WPARAM kMenuKey = 0x5D;

// Registering a name again returns the same number, so this can be called on each use and still
// matches what another window registered under that name.
unsigned Format(const char16_t* name) { return ::RegisterClipboardFormat(name); }

// The range includes 32800, for which the document's table has no entry; NewCoordinateSystem
// answers null for it and nothing is inserted.
bool IsNewZoneCommand(UINT id) { return (id >= 32797 && id <= 32816) || id == 32872; }
bool IsGroupMethodCommand(UINT id) { return id >= kFirstGroupMethodCommand && id < kFirstGroupMethodCommand + 4; }
bool IsNewDatumCommand(UINT id) { return id >= kFirstNewDatumCommand && id < kFirstNewDatumCommand + 4; }
// OnCommand and UpdateCommand both route by this test, so a number added here reaches OnAddNew and
// AddNewState together. The geoid and zone group commands are left out because they count as
// adding in their own lists alone.
bool IsAddNewCommand(UINT id) {
  return id == CKARTDBListView::kAddNew || IsGroupMethodCommand(id) || IsNewZoneCommand(id) || id == 32821 ||
         id == 32822 || id == 32826 || IsNewDatumCommand(id);
}

// The method kind a datum command names (32782-32785 and 32863-32866 alike).
int32_t MethodKindOf(UINT id) {
  // The offset within either range selects the kind: 32784 and 32865 are both 2 past their first
  // command and give 0x40000004.
  return kFirstMethodKind + static_cast<int32_t>(IsNewDatumCommand(id) ? id - kFirstNewDatumCommand
                                                                       : id - kFirstGroupMethodCommand);
}

// Recognised by kind and exact display name. HideState uses this to keep the ellipsoid from being
// hidden.
bool IsWgs84Ellipsoid(const CKARTDBRecord* record) {
  return record && record->kindCode == 0x10000000 && record->GetDisplayName() == tWString(u"World Geodetic System 1984");
}

// Which of the formats a content takes, in order of preference.
std::vector<unsigned> FormatsOf(int content) {
  // PasteInto uses the first format when the data has it and falls back to the second, so swapping
  // two entries changes which bytes are pasted when both are present. An empty answer means that
  // the list accepts no paste.
  switch (content) {
    case CKARTDBListView::kEllipsoids: return {Format(u"KARTDBEllipsoid")};
    case CKARTDBListView::kDatumGroups: return {Format(u"KARTDBDatumMethod"), Format(u"KARTDBDatumGroup")};
    case CKARTDBListView::kDatumMethods: return {Format(u"KARTDBDatumMethod")};
    case CKARTDBListView::kGeoids: return {Format(u"KARTDBGeoid")};
    case CKARTDBListView::kZoneGroups: return {Format(u"KARTDBZoneGroup"), Format(u"KARTDBZone")};
    case CKARTDBListView::kZones: return {Format(u"KARTDBZone")};
    case CKARTDBListView::kSites: return {Format(u"KARTDBSite"), Format(u"KARTDBZone")};
    default: return {};
  }
}

// The dragged item's picture with an overlay, as a cursor.
HCURSOR MakeDragCursor(HIMAGELIST images, int image, int overlay) {
  // The merged list is temporary. The icon taken from it is a handle of its own, so the list can
  // be destroyed at once, but the caller has to destroy the icon. Null comes back when the merge
  // fails.
  HIMAGELIST merged = ImageList_Merge(images, image, images, overlay, 0, 0);
  if (!merged) return nullptr;
  HCURSOR cursor = ImageList_GetIcon(merged, 0, ILD_TRANSPARENT);
  ImageList_Destroy(merged);
  return cursor;
}

}  // namespace

CKARTDBListView::CKARTDBListView() = default;

// Leaving the document's list of views keeps later updates from reaching a destroyed object. The
// release returns the reference held on the group whose members were shown.
CKARTDBListView::~CKARTDBListView() {
  if (document_) document_->RemoveView(this);
  if (parent_) parent_->InternalRelease();
}

BOOL CKARTDBListView::Create(const RECT& rect, CWnd* parent, UINT id) {
  return CKARTDBListCtrl::Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | kListStyle, rect, parent, id);
}

BOOL CKARTDBListView::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!CKARTDBListCtrl::SubclassDlgItem(id, parent)) return FALSE;
  // List mode, several items selectable.
  ModifyStyle(LVS_TYPEMASK | LVS_SINGLESEL, kListStyle);
  return TRUE;
}

// May be called again, also with another document, which the old one learns first. The images are
// made once, on the first call. The frame may be null, as the code that uses it checks.
void CKARTDBListView::Attach(CKARTDBDoc2& document, CKARTDBViewFrame* frame) {
  if (document_ && document_ != &document) document_->RemoveView(this);
  document_ = &document;
  frame_ = frame;
  document.AddView(this);
  if (!images217_.GetSafeHandle()) {
    images217_.Create(16, 16, ILC_MASK | ILC_COLOR24, 27, 0);
    if (const marvek::LanguageFile* file = marvek::ui::DialogResources())
      if (HBITMAP bitmap = marvek::ui::LoadBundleBitmap(*file, kImagesBitmap)) {
        // Magenta marks the transparent pixels. The image list copies the bitmap, so the handle
        // can be deleted right afterwards.
        images217_.Add(bitmap, RGB(255, 0, 255));
        ::DeleteObject(bitmap);
      }
    SetImageList(&images217_, LVSIL_SMALL);
  }
  // A first column of zero width is taken as a missing one. Without this test a second call would
  // insert another title column.
  if (GetHeaderCtrl() == nullptr || ::SendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, 0, 0) == 0)
    InsertTitleColumn(0, LVCFMT_LEFT, true);
  marvek::ui::RegisterDragDrop(m_hWnd, this);
}

// Clears the document pointer without calling RemoveView, and the null pointer keeps the
// destructor from calling it too. The window test lets this run when the list has no window.
void CKARTDBListView::ForgetDocument() {
  if (m_hWnd) DeleteAllItems();
  if (parent_) parent_->InternalRelease();
  parent_ = nullptr;
  document_ = nullptr;
  content_ = kNothing;
}

// The old items and the parent are dropped before the refill. As no parent is passed, a list of
// datum methods or zones starts out empty until a group is chosen in another view.
void CKARTDBListView::OnInitialUpdate() {
  OnUpdate(nullptr, kHintDeleteContents, nullptr);
  // The font the settings name; the one it replaces goes once the list has the new one.
  if (std::unique_ptr<CFont> font = kartdb_editor::FontOfFace(GetAppManager().GetDefaultFontName())) {
    SetFont(font.get());
    font_ = std::move(font);
  }
  ShowList(content_, nullptr);
}

void CKARTDBListView::OnDestroy() {
  // Revoking needs the window handle, so it comes before the base class handles the destruction.
  marvek::ui::RevokeDragDrop(m_hWnd);
  CKARTDBListCtrl::OnDestroy();
}

// ---- contents ----

void CKARTDBListView::ShowList(int content, CKARTDBRecord* parent) {
  marvek::BeginWaitCursor();
  // Drawing stays off until the list is filled, sorted and selected again, so the intermediate
  // states are not painted. The early part must not return, or the list would stay frozen.
  SendMessage(WM_SETREDRAW, FALSE);
  std::unordered_set<std::u16string> kept;
  // Selected records are remembered by name, since positions change with the refill and the sort.
  // This is done when the same kind of content is shown again; a different list starts with a
  // selection of its own.
  if (content == content_ && content != kNothing)
    for (CKARTDBRecord* record : SelectedRecords()) kept.emplace(record->GetDisplayName().GetString());
  DeleteAllItems();
  content_ = content;
  if (parent_) parent_->InternalRelease();
  parent_ = nullptr;
  // At most one of the two casts succeeds. A member list whose parent is null or of the wrong type
  // stays empty and keeps parent_ null, which also disables adding to it.
  auto* datumParent = dynamic_cast<CKARTDBDatumGroupRecord*>(parent);
  auto* zoneParent = dynamic_cast<CKARTDBZoneGroupRecord*>(parent);
  if (document_) {
    CKARTDBDoc2& doc = *document_;
    switch (content) {
      case kEllipsoids: FillEllipsoids(doc, kItemMenu); break;
      case kDatumGroups: FillDatumGroups(doc, kDatumGroupMenu); break;
      case kDatumMethods:
        if (datumParent) FillDatumMethods(doc, *datumParent, kDatumMethodMenu), parent_ = datumParent;
        break;
      case kGeoids: FillGeoids(doc, kItemMenu); break;
      case kZoneGroups: FillZoneGroups(doc, kZoneGroupMenu); break;
      case kZones:
        if (zoneParent) FillZones(doc, *zoneParent, kItemMenu, kWithNewerZones), parent_ = zoneParent;
        break;
      case kSites: FillSites(doc, kItemMenu); break;
      default: content_ = kNothing; break;
    }
  } else {
    content_ = kNothing;
  }
  // One reference is held on the shown group, so it outlives its removal from the document. The
  // next ShowList, a delete hint, ForgetDocument or the destructor gives it back.
  if (parent_) parent_->InternalAddRef();
  SortByName();
  // Indexed by content_, so the entries must follow the order of the content values, as must the
  // table in UpdateItemMenu.
  static constexpr UINT kBackground[] = {0, 186, 189, 191, 181, 192, 193, 183};
  // A member list without a group keeps the background menu it had.
  if ((content_ != kDatumMethods && content_ != kZones) || parent_) backgroundMenu_ = kBackground[content_];
  const bool anyKept = !kept.empty();
  if (anyKept) {
    int first = -1;
    for (int i = 0; i < GetItemCount(); ++i)
      if (kept.count(std::u16string(GetItemText(i, 0).GetString()))) {
        SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        if (first < 0) first = i;
      }
    if (first >= 0) EnsureVisible(first, FALSE);
  } else if (GetItemCount() > 0) {
    SelectOnly(0);
  } else if (content_ != kNothing) {
    // An empty list has no item whose focus would set the menu, so it is set here.
    UpdateItemMenu();
  }
  SendMessage(WM_SETREDRAW, TRUE);
  Invalidate();
  marvek::EndWaitCursor();
}

void CKARTDBListView::UpdateItemMenu() {
  // Commands of the item menu act on the selection, so a filled list without one gets its first
  // item selected.
  if (GetSelectedCount() == 0 && GetItemCount() > 0) SelectOnly(0);
  if (!frame_) return;
  static constexpr UINT kMenus[] = {0, kItemMenu, kDatumGroupMenu, kDatumMethodMenu, kItemMenu, kZoneGroupMenu,
                                    kItemMenu, kItemMenu};
  frame_->SetItemMenu(kMenus[content_]);
}

// Carries out what another view reported. A chosen group turns this view to that group's members,
// the hidden and refresh hints fill it again, and the delete hint drops the items and the parent
// before their records go.
void CKARTDBListView::OnUpdate(CKARTDBListView* /*sender*/, int hint, CKARTDBRecord* record) {
  switch (hint) {
    case kHintDeleteContents:
      DeleteAllItems();
      if (parent_) parent_->InternalRelease();
      parent_ = nullptr;
      break;
    case kHintDatumGroupChosen: ShowList(kDatumMethods, record); break;
    case kHintZoneGroupChosen: ShowList(kZones, record); break;
    case kHintHiddenShown:
    case kHintRefresh: Refill(record); break;
    case kHintGroupHiddenChanged:
      Refill(record);
      SetFocus();
      break;
    case kHintDatumGroupEmptied:
      if (dynamic_cast<CKARTDBDatumGroupRecord*>(record)) {
        // The emptied group is removed by position: the first selected item is taken to be the
        // group whose members the sender was showing.
        const int first = GetNextItem(-1, LVNI_SELECTED);
        if (first >= 0) DeleteItem(first);
      }
      break;
    default: break;
  }
}

int CKARTDBListView::FindItem(const CString& text) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemText(i, 0) == text) return i;
  return -1;
}

// Ignores an index outside the list. Setting the focus along with the selection matters, because
// OnReflectedNotify reacts to the focus and makes the other view follow.
void CKARTDBListView::SelectOnly(int index) {
  if (index < 0 || index >= GetItemCount()) return;
  ClearSelection();
  SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(index, FALSE);
}

void CKARTDBListView::Notify(int hint, CKARTDBRecord* record) {
  if (document_) document_->UpdateAllViews(this, hint, record);
}

bool CKARTDBListView::OnReflectedNotify(UINT code, LPARAM lParam, LRESULT* result) {
  if (code == LVN_ITEMCHANGED) {
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // Reacts when the focus bit goes from off to on. Selecting an item that already has the focus
    // changes the state too, but must not fill the other list again.
    if ((nm->uChanged & LVIF_STATE) && (nm->uNewState & LVIS_FOCUSED) && !(nm->uOldState & LVIS_FOCUSED)) {
      if (frame_ && frame_->GetActiveListView() == this) UpdateItemMenu();
      if (content_ == kDatumGroups) Notify(kHintDatumGroupChosen, GetRecord(nm->iItem));
      else if (content_ == kZoneGroups) Notify(kHintZoneGroupChosen, GetRecord(nm->iItem));
    }
    return false;  // the window holding the view hears of it too
  }
  if (code == NM_DBLCLK || code == NM_RETURN) {
    // A datum group shows its members through the selection instead.
    if (content_ != kDatumGroups && CanShowProperties()) ShowProperties();
    *result = 0;
    return true;
  }
  return CKARTDBListCtrl::OnReflectedNotify(code, lParam, result);
}

// ---- selection helpers ----

bool CKARTDBListView::Editing() const { return document_ && document_->openMode == 1 && !document_->readOnly; }

CKARTDBRecord* CKARTDBListView::SelectedRecord() const { return GetRecord(GetSingleSelection()); }

std::vector<CKARTDBRecord*> CKARTDBListView::SelectedRecords() const {
  std::vector<CKARTDBRecord*> records;
  std::vector<DWORD> items;
  GetSelectedItems(items);
  for (DWORD item : items)
    if (CKARTDBRecord* record = GetRecord(static_cast<int>(item))) records.push_back(record);
  return records;
}

// Gives the records a copy or a new name is compared with. A zone uses its own group's zones
// whatever the list shows; datum methods use the groups, because a method carries its group's
// name. The document must be set, which OnCommand checks before its callers run.
CKARTDBRecordArray* CKARTDBListView::NamesArrayOf(CKARTDBRecord* record) const {
  if (auto* zone = dynamic_cast<CKARTDBZoneRecord*>(record))
    if (auto* group = dynamic_cast<CKARTDBZoneGroupRecord*>(zone->ownerGroup)) return &group->zones;
  switch (content_) {
    case kEllipsoids: return &document_->ellipsoidWrappers;
    case kDatumGroups:
    case kDatumMethods: return &document_->datumGroupWrappers;
    case kGeoids: return &document_->geoidWrappers;
    case kZoneGroups: return &document_->zoneGroupWrappers;
    default: return &document_->siteWrappers;
  }
}

// Accepts null, which is what a cancelled dialog yields. The record is appended and then sorted,
// so its final place has to be found again by pointer before it can be selected.
void CKARTDBListView::InsertNew(CKARTDBRecord* record, UINT menuId) {
  if (!record) return;
  InsertRecord(GetItemCount(), record, document_, menuId);
  SortByName();
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetRecord(i) == record) SelectOnly(i);
  if (GetItemCount() == 1) UpdateItemMenu();
  Invalidate();
}

// ---- commands ----

bool CKARTDBListView::OnCommand(UINT id) {
  // The answer says whether the command belongs to this view, not whether it did anything: a
  // disabled command still answers true and goes no further.
  if (!document_) return false;
  if (IsAddNewCommand(id) || (id == kAddGeoidCommand && content_ == kGeoids) ||
      (id == kAddZoneGroupCommand && content_ == kZoneGroups)) {
    // The background menus' commands of geoid models and groups add as the list's own command.
    if (UpdateCommand(id).enabled)
      OnAddNew(id == kAddGeoidCommand || id == kAddZoneGroupCommand ? kAddNew : id);
    return true;
  }
  if (id >= kFirstDefaultMethod && id < kFirstDefaultMethod + 4) {
    if (UpdateCommand(id).enabled) SetDefaultMethod(id);
    return true;
  }
  switch (id) {
    case kProperties:
    case kEdit:
    case kDuplicate:
    case kHide:
    case kDelete:
    case kRename:
    case kCopy:
    case kPaste:
      // Commands whose preconditions fail do nothing when they arrive anyway.
      if (!UpdateCommand(id).enabled) return true;
      break;
    case kHiddenRecords:
    case kRefresh: break;
    default: return false;
  }
  switch (id) {
    case kProperties: ShowProperties(); break;
    case kEdit: EditSelected(); break;
    case kDuplicate: Duplicate(); break;
    case kHide: Hide(); break;
    case kDelete: Delete(); break;
    case kRename: Rename(); break;
    case kHiddenRecords:
      document_->showHidden = document_->showHidden ? 0 : 1;
      // The setting belongs to the document, so this list is filled again and the other views are
      // told to do the same.
      Refill(parent_);
      Notify(kHintHiddenShown, SelectedRecord());
      break;
    case kRefresh: Refresh(); break;
    case kCopy: document_->CopyRecords(SelectedRecords()); break;
    case kPaste: PasteInto(ClipboardData()); break;
    default: break;
  }
  return true;
}

CommandState CKARTDBListView::UpdateCommand(UINT id) const {
  CommandState state;
  if (!document_) return state;
  const UINT selected = GetSelectedCount();
  CKARTDBRecord* one = SelectedRecord();
  const std::vector<CKARTDBRecord*> records = SelectedRecords();
  auto any = [&](auto&& test) { return std::any_of(records.begin(), records.end(), test); };
  if (IsAddNewCommand(id) || (id == kAddGeoidCommand && content_ == kGeoids) ||
      (id == kAddZoneGroupCommand && content_ == kZoneGroups))
    return AddNewState(id);
  if (id >= kFirstDefaultMethod && id < kFirstDefaultMethod + 4) return DefaultMethodState(id);
  switch (id) {
    case kProperties: state.enabled = CanShowProperties(); break;
    case kEdit: state.enabled = CanEditSelected() && !dynamic_cast<CKARTDBDatumGroupRecord*>(one); break;
    case kDuplicate:
      state.enabled = Editing() && one && one->CanCreateUserCopy() && one->kindCode != kNoTransformation;
      break;
    case kHide: return HideState();
    case kDelete:
      // A single predefined record in the selection disables deleting for the whole selection.
      state.enabled = Editing() && selected > 0 && !any([](CKARTDBRecord* r) { return !r->IsUserRecord(); });
      break;
    case kRename: state.enabled = Editing() && one && one->IsUserRecord(); break;
    case kHiddenRecords:
      state.enabled = true;
      state.checked = document_->showHidden != 0;
      break;
    case kRefresh: state.enabled = true; break;
    case kCopy:
      state.enabled = selected > 0 && !any([](CKARTDBRecord* r) { return r->kindCode == kNoTransformation; });
      break;
    // The clipboard is read each time this state is asked for, so the command follows what is on
    // it at that moment.
    case kPaste: state.enabled = Editing() && CanPaste(ClipboardData()); break;
    default: break;
  }
  return state;
}

CommandState CKARTDBListView::AddNewState(UINT id) const {
  CommandState state;
  if (!Editing() || content_ < kEllipsoids || content_ > kSites) return state;
  state.enabled = true;
  auto* selectedGroup = dynamic_cast<CKARTDBDatumGroupRecord*>(SelectedRecord());
  // A group holds one transformation per method kind. With 32783 and a selected group that already
  // has kind 0x40000003 the command is off; the commands for a new group need no selection.
  if (content_ == kDatumGroups && !IsNewDatumCommand(id))
    state.enabled = selectedGroup && !selectedGroup->FindMember(MethodKindOf(id));
  else if (content_ == kDatumMethods)
    state.enabled = parent_ && IsGroupMethodCommand(id) &&
                    !static_cast<CKARTDBDatumGroupRecord*>(parent_)->FindMember(MethodKindOf(id));
  else if (content_ == kZoneGroups && id != kAddNew && id != kAddZoneGroupCommand)
    state.enabled = SelectedRecord() != nullptr;
  else if (content_ == kZones)
    state.enabled = parent_ != nullptr;
  return state;
}

CommandState CKARTDBListView::HideState() const {
  CommandState state;
  const std::vector<CKARTDBRecord*> records = SelectedRecords();
  if (!Editing() || records.empty()) return state;
  // The first record sets the state the others must share. In a mixed selection the one command
  // would have to hide some records and show others, so it stays disabled.
  const bool hidden = records.front()->IsHidden();
  for (CKARTDBRecord* record : records) {
    if (record->IsHidden() != hidden || record->kindCode == kNoTransformation || IsWgs84Ellipsoid(record)) return state;
    if (auto* group = dynamic_cast<CKARTDBDatumGroupRecord*>(record); group && group->FindSystemNoTransformation())
      return state;
  }
  state.enabled = true;
  // The check mark shows that the records are hidden now; choosing the command then shows them
  // again.
  state.checked = hidden;
  return state;
}

CommandState CKARTDBListView::DefaultMethodState(UINT id) const {
  CommandState state;
  auto* group = dynamic_cast<CKARTDBDatumGroupRecord*>(SelectedRecord());
  // With fewer than two methods there is no default to choose.
  if (!Editing() || !group || group->members.GetCount() < 2) return state;
  const CKARTDBRecord* member = group->FindMember(kFirstMethodKind + static_cast<int32_t>(id - kFirstDefaultMethod));
  state.enabled = member != nullptr;
  // The mark goes to the member the group would pick for the document's version, which also covers
  // a group where no default was set by hand.
  state.checked = member && member == group->ChooseMember(document_->GetCSIBVersion());
  return state;
}

// Works depth first: an entry with a submenu is enabled when something inside it ended up enabled,
// so the submenu must be updated before it is judged.
void CKARTDBListView::UpdateMenu(HMENU menu) const {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU popup = ::GetSubMenu(menu, i)) {
      UpdateMenu(popup);
      bool anyEnabled = false;
      for (int j = 0; j < ::GetMenuItemCount(popup); ++j)
        if (!(::GetMenuState(popup, static_cast<UINT>(j), MF_BYPOSITION) & MF_GRAYED)) anyEnabled = true;
      // A group with every method has nothing to add, and one of fewer than two methods no
      // default to choose.
      ::EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | (anyEnabled ? MF_ENABLED : MF_GRAYED));
      continue;
    }
    const UINT command = ::GetMenuItemID(menu, i);
    // Separators give 0 and entries without a command give -1; neither has a state to set.
    if (command == 0 || command == static_cast<UINT>(-1)) continue;
    const CommandState state = UpdateCommand(command);
    ::EnableMenuItem(menu, command, MF_BYCOMMAND | (state.enabled ? MF_ENABLED : MF_GRAYED));
    ::CheckMenuItem(menu, command, MF_BYCOMMAND | (state.checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

// New records for this list end up in InsertNew. A method or zone added to the selected group
// belongs in the other view instead, so that one is notified and InsertNew gets null.
void CKARTDBListView::OnAddNew(UINT id) {
  CKARTDBDoc2& doc = *document_;
  CKARTDBRecord* made = nullptr;
  UINT menu = kItemMenu;
  switch (content_) {
    case kEllipsoids: made = doc.NewEllipsoid(); break;
    case kGeoids: made = doc.NewGeoidModel(); break;
    case kSites: made = doc.NewSite(); break;
    case kDatumGroups:
      if (IsNewDatumCommand(id)) {
        made = doc.NewDatumGroup(id);
        menu = kDatumGroupMenu;
      } else if (auto* group = dynamic_cast<CKARTDBDatumGroupRecord*>(SelectedRecord())) {
        // The other list shows the group's transformations with the new one.
        if (doc.NewDatumTransformation(group, id)) Notify(kHintDatumGroupChosen, group);
      }
      break;
    case kDatumMethods:
      // AddNewState has required a parent by now. With a null group the document would make a
      // transformation that belongs to no list.
      made = doc.NewDatumTransformation(dynamic_cast<CKARTDBDatumGroupRecord*>(parent_), id);
      menu = kDatumMethodMenu;
      break;
    case kZoneGroups:
      if (id == kAddNew) {
        made = doc.NewZoneGroup();
        menu = kZoneGroupMenu;
      } else if (auto* group = dynamic_cast<CKARTDBZoneGroupRecord*>(SelectedRecord())) {
        if (doc.NewCoordinateSystem(group, id)) Notify(kHintZoneGroupChosen, group);
      }
      break;
    case kZones: made = doc.NewCoordinateSystem(dynamic_cast<CKARTDBZoneGroupRecord*>(parent_), id); break;
    default: break;
  }
  InsertNew(made, menu);
}

void CKARTDBListView::Refresh() {
  marvek::BeginWaitCursor();
  // Runs before the notice, so the selected record passed on is the one of the refilled list.
  Refill(parent_);
  Notify(kHintRefresh, SelectedRecord());
  marvek::EndWaitCursor();
}

void CKARTDBListView::Duplicate() {
  const int index = GetSingleSelection();
  CKARTDBRecord* record = GetRecord(index);
  CCopyItemDialog dialog(record, NamesArrayOf(record), document_, GetParent());
  if (dialog.DoModal() != IDOK || !dialog.copy) return;
  InsertNew(dialog.copy, GetItemMenu(index));
}

void CKARTDBListView::Rename() {
  const int index = GetSingleSelection();
  CKARTDBRecord* record = GetRecord(index);
  CRenameItemDialog dialog(record, NamesArrayOf(record), document_, GetParent());
  if (dialog.DoModal() != IDOK) return;
  // Read before the item is deleted. The item is taken out and inserted again so that it is sorted
  // under its new name.
  const UINT menu = GetItemMenu(index);
  record->InternalAddRef();  // the item's reference goes with it
  DeleteItem(index);
  InsertNew(record, menu);
  record->InternalRelease();
}

// Serves both directions. Hidden records are shown at once, while visible ones are gathered so
// that the document asks a single question for all of them. Afterwards this list is adjusted item
// by item and the other views are told as much as changed.
void CKARTDBListView::Hide() {
  CKARTDBDoc2& doc = *document_;
  std::vector<DWORD> items;
  GetSelectedItems(items);
  CKARTDBDatumGroupRecord* parentGroup = dynamic_cast<CKARTDBDatumGroupRecord*>(parent_);
  bool parentWasHidden = false, parentNoted = false;
  tValueDynamicArray toHide;
  auto take = [&](CKARTDBRecord* r) {
    if (!r || !r->record) return;
    if (r->IsHidden()) doc.UnhideRecord(r);
    else toHide.Add(r->record);
  };
  for (DWORD item : items) {
    CKARTDBRecord* record = GetRecord(static_cast<int>(item));
    if (auto* datums = dynamic_cast<CKARTDBDatumGroupRecord*>(record)) {
      // A datum group is hidden or shown through its methods.
      for (int i = 0; i < datums->members.GetCount(); ++i) take(datums->members[i]);
      continue;
    }
    if (dynamic_cast<CKARTDBDatumMethodRecord*>(record) && parentGroup && !parentNoted) {
      // Noted before anything changes, to tell afterwards whether hiding or showing these methods
      // changed the state of the group itself.
      parentWasHidden = parentGroup->IsHidden();
      parentNoted = true;
    }
    take(record);
    if (auto* zones = dynamic_cast<CKARTDBZoneGroupRecord*>(record))
      for (int i = 0; i < zones->zones.GetCount(); ++i) take(zones->zones[i]);
  }
  // Stays 1 when nothing had to be hidden, so an operation that just showed records still updates
  // the list. A cancelled question gives 0 and leaves the items alone.
  int result = 1;
  if (toHide.GetCount()) result = doc.HideRecords(toHide);
  if (result != 0) {
    bool transformation = false, group = false;
    // Goes from the last item to the first, since deleting an item shifts the ones after it. With
    // items 2 and 5 selected, deleting 2 first would turn 5 into 4.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      const int index = static_cast<int>(*it);
      CKARTDBRecord* record = GetRecord(index);
      if (!record) continue;
      transformation = transformation || dynamic_cast<CKARTDBDatumMethodRecord*>(record) != nullptr;
      group = group || dynamic_cast<CKARTDBDatumGroupRecord*>(record) || dynamic_cast<CKARTDBZoneGroupRecord*>(record);
      if (doc.showHidden) {
        // The picture follows the record's state.
        LVITEM lv{};
        lv.mask = LVIF_IMAGE;
        lv.iItem = index;
        lv.iImage = record->GetListImage();
        SetItem(&lv);
      } else {
        DeleteItem(index);
      }
    }
    // With 2, dependants in other lists changed as well, so the other views are filled again. A
    // group affects the list of its members, and a method matters to the group list when its
    // group's state changed.
    if (result == 2) Notify(kHintRefresh, parent_);
    else if (group) Notify(kHintRefresh, SelectedRecord());
    else if (transformation && parentGroup && parentGroup->IsHidden() != parentWasHidden)
      Notify(kHintGroupHiddenChanged, parentGroup);
  }
  // The hidden items may have taken the whole selection with them.
  if (!doc.showHidden && GetItemCount() > 0 && GetSelectedCount() == 0) SelectOnly(0);
  doc.SetModifiedFlag(true);
  Invalidate();
}

void CKARTDBListView::Delete() {
  const std::vector<CKARTDBRecord*> records = SelectedRecords();
  if (records.empty()) return;
  auto* group = dynamic_cast<CKARTDBDatumGroupRecord*>(parent_);
  // Has to be worked out before the deletion, while the group's members can still be counted.
  const bool wholeGroup = dynamic_cast<CKARTDBDatumMethodRecord*>(records.front()) && group &&
                          static_cast<int>(records.size()) == group->members.GetCount();
  if (group) group->InternalAddRef();  // the group may leave the document with its last member
  const int deleted = records.size() == 1 ? document_->DeleteRecord(records.front()) : document_->DeleteRecords(records);
  if (deleted) {
    std::vector<DWORD> items;
    GetSelectedItems(items);
    // Last to first, so that the positions still to be deleted stay valid.
    for (auto it = items.rbegin(); it != items.rend(); ++it) DeleteItem(static_cast<int>(*it));
    // The view listing the groups still shows the emptied one and must drop it.
    if (wholeGroup) Notify(kHintDatumGroupEmptied, group);
    if (GetItemCount() > 0) SelectOnly(0);
  }
  if (group) group->InternalRelease();
}

void CKARTDBListView::SetDefaultMethod(UINT id) {
  auto* group = dynamic_cast<CKARTDBDatumGroupRecord*>(SelectedRecord());
  if (!group) return;
  const CKARTDBDatumMethodRecord* member =
      group->FindMember(kFirstMethodKind + static_cast<int32_t>(id - kFirstDefaultMethod));
  if (!member) return;
  // The chosen member is stored in the group; DefaultMethodState then checks it through
  // ChooseMember.
  group->SetPreferredMember(member);
  document_->SetModifiedFlag(true);
}

// ---- paste ----

marvek::ui::DataObject CKARTDBListView::ClipboardData() const {
  std::vector<UINT> formats = FormatsOf(content_);
  // The version block is requested along with the list's own formats because CanPaste refuses data
  // without it.
  formats.push_back(RegisteredNames().versionFormat);
  return DataObject::FromClipboard(m_hWnd, formats);
}

bool CKARTDBListView::CanPaste(const DataObject& data) const {
  // The version block must be exactly the two 32-bit values: another program's shorter block
  // disables the paste.
  const std::vector<uint8_t>* version = data.Get(RegisteredNames().versionFormat);
  if (!document_ || !version || version->size() != 8 || !document_->AcceptsVersion(*version)) return false;
  const std::vector<unsigned> formats = FormatsOf(content_);
  return std::any_of(formats.begin(), formats.end(), [&](unsigned format) { return data.Has(format); });
}

bool CKARTDBListView::PasteInto(const DataObject& data) {
  if (!CanPaste(data)) return false;
  CKARTDBDoc2& doc = *document_;
  // CanPaste has found at least one accepted format, so this is not empty. Lists with one format
  // can therefore use first directly, and lists with two can rely on second when first is null.
  const std::vector<unsigned> formats = FormatsOf(content_);
  const std::vector<uint8_t>* first = data.Get(formats.front());
  const std::vector<uint8_t>* second = formats.size() > 1 ? data.Get(formats[1]) : nullptr;
  // The group under the pointer becomes the target of the paste. DragOver records its position,
  // and Drop keeps it until this call returns.
  CKARTDBRecord* underDrop = GetRecord(dropIndex_);
  int pasted = 0;
  bool refresh = false;
  try {
    switch (content_) {
      case kEllipsoids: pasted = doc.PasteRecordSet(&doc.ellipsoidWrappers, *first); break;
      case kGeoids: pasted = doc.PasteRecordSet(&doc.geoidWrappers, *first); break;
      case kDatumGroups:
        pasted = first ? doc.PasteDatums(*first, dynamic_cast<CKARTDBDatumGroupRecord*>(underDrop))
                       : doc.PasteDatums(*second, nullptr);
        // The pasted transformations may belong to a group whose members another view shows, so
        // that view is filled again too.
        refresh = true;
        break;
      case kDatumMethods: pasted = doc.PasteDatums(*first, dynamic_cast<CKARTDBDatumGroupRecord*>(parent_)); break;
      case kZoneGroups:
        if (first) {
          pasted = doc.PasteDependantRecordSet(&doc.zoneGroupWrappers, *first);
          refresh = true;
        } else {
          pasted = doc.PasteZones(*second, dynamic_cast<CKARTDBZoneGroupRecord*>(underDrop));
        }
        break;
      case kZones: pasted = doc.PasteZones(*first, dynamic_cast<CKARTDBZoneGroupRecord*>(parent_)); break;
      case kSites:
        pasted = first ? doc.PasteDependantRecordSet(&doc.siteWrappers, *first) : doc.PasteZonesAsSites(*second);
        break;
      default: break;
    }
  } catch (const RecordSetReadError&) {
    kartdb_editor::ShowText(CKARTDBDoc2::kTextPasteFailed);
    pasted = 0;
  }
  if (!pasted) return false;
  if (refresh) Refresh();
  else Refill(parent_);
  return true;
}

// ---- drag and drop ----

void CKARTDBListView::OnBeginDrag(POINT point) {
  const std::vector<CKARTDBRecord*> records = SelectedRecords();
  if (records.empty() ||
      std::any_of(records.begin(), records.end(), [](CKARTDBRecord* r) { return r->kindCode == kNoTransformation; }))
    return;
  // Several items are dragged with their outlines, a single one with its picture in the cursor
  // alone.
  if (records.size() > 1) images_.BuildFromList(*this, point);
  // GetNextItem gives -1 when no item matches, so the larger value is an existing item if there is
  // one: no focus and a selection at 3 give 3.
  const int dragged = std::max(GetNextItem(-1, LVNI_FOCUSED), GetNextItem(-1, LVNI_SELECTED));
  const int image = GetRecord(dragged) ? GetRecord(dragged)->GetListImage() : records.front()->GetListImage();
  HCURSOR copy = MakeDragCursor(images217_.GetSafeHandle(), image, kCopyOverlay);
  HCURSOR move = MakeDragCursor(images217_.GetSafeHandle(), image, kMoveOverlay);
  document_->DragRecords(records, records.size() > 1 ? &images_ : nullptr, copy, move);
  // DragRecords returns the effect of the drop, so the drag is over and the cursors are no longer
  // in use.
  if (copy) ::DestroyIcon(copy);
  if (move) ::DestroyIcon(move);
}

DROPEFFECT CKARTDBListView::DragEnter(const DataObject& data, DWORD keys, POINT point) {
  images_.ReadFromDataObject(data);
  return DragOver(data, keys, point);
}

// The point comes in screen coordinates and is converted before drawing and hit testing. The
// returned effect depends on the data alone, not on the item under the pointer.
DROPEFFECT CKARTDBListView::DragOver(const DataObject& data, DWORD /*keys*/, POINT point) {
  POINT client = point;
  ::ScreenToClient(m_hWnd, &client);
  if (!images_.empty()) {
    HDC dc = ::GetDC(m_hWnd);
    images_.Draw(dc, client.x, client.y);
    ::ReleaseDC(m_hWnd, dc);
  }
  // In these two lists a drop can go into the group under the pointer, so that group is tracked
  // and highlighted.
  if (content_ == kDatumGroups || content_ == kZoneGroups) {
    UINT flags = 0;
    const int over = HitTest(CPoint(client.x, client.y), &flags);
    // Only the icon and the label count as the group; elsewhere -1 stands for no target.
    const int now = over >= 0 && (flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL)) ? over : -1;
    // The highlight changes when the pointer reaches another item, not on each move. The old index
    // is still needed here to clear the previous one.
    if (now != dropIndex_) {
      ClearDropHighlight();
      if (now >= 0) SetItemState(now, LVIS_DROPHILITED, LVIS_DROPHILITED);
    }
    dropIndex_ = now;
  }
  return CanPaste(data) ? marvek::ui::DROPEFFECT_COPY : marvek::ui::DROPEFFECT_NONE;
}

// The stored index is checked against the present count, because items may have gone since it was
// recorded.
void CKARTDBListView::ClearDropHighlight() {
  if (dropIndex_ >= 0 && dropIndex_ < GetItemCount()) SetItemState(dropIndex_, 0, LVIS_DROPHILITED);
}

void CKARTDBListView::DragLeave() {
  HDC dc = ::GetDC(m_hWnd);
  images_.Erase(dc);
  ::ReleaseDC(m_hWnd, dc);
  ClearDropHighlight();
  dropIndex_ = -1;
}

bool CKARTDBListView::Drop(const DataObject& data, DROPEFFECT /*effect*/, POINT /*point*/) {
  HDC dc = ::GetDC(m_hWnd);
  images_.Erase(dc);
  ::ReleaseDC(m_hWnd, dc);
  ClearDropHighlight();
  // dropIndex_ must survive until PasteInto has read its target, so it is reset afterwards. The
  // answer says that the data fitted, even when the user then cancelled the paste.
  const bool fits = CanPaste(data);
  if (fits) PasteInto(data);
  dropIndex_ = -1;
  return fits;
}

// ---- context menus and the mouse ----

void CKARTDBListView::TrackMenu(UINT menuId, POINT screen) {
  HMENU menu = kartdb_editor::LoadViewMenu(menuId);
  if (!menu) return;
  HMENU popup = ::GetSubMenu(menu, 0);
  UpdateMenu(popup);
  // With TPM_RETURNCMD the chosen number is returned instead of being sent as a message, and 0
  // means the menu was dismissed. The menu can thus be destroyed before the command runs.
  const UINT command = static_cast<UINT>(
      ::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr));
  ::DestroyMenu(menu);
  if (command) OnCommand(command);
}

void CKARTDBListView::OnRightButtonDown(POINT point) {
  const int item = HitTest(CPoint(point.x, point.y));
  POINT screen = point;
  ::ClientToScreen(m_hWnd, &screen);
  if (item >= 0) {
    // Focused first: a window that selects the first item of a list getting the focus with
    // nothing selected must not add it to this selection.
    SetFocus();
    // A press on an unselected item replaces the selection, while one inside a selection keeps it,
    // so the menu acts on all the selected items.
    if (!(GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED)) ClearSelection();
    SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Set before the menu opens, since TrackMenu does not return until it closes and OnContextMenu
    // must find the flag when the button's message arrives.
    rightPressed_ = true;
    TrackMenu(GetItemMenu(item), screen);
  } else if (backgroundMenu_) {
    SetFocus();
    rightPressed_ = true;
    TrackMenu(backgroundMenu_, screen);
  }
}

void CKARTDBListView::OnContextMenu(POINT screen) {
  if (std::exchange(rightPressed_, false)) return;  // the press opened its menu already
  POINT client = screen;
  if (screen.x == -1 && screen.y == -1) {
    // From the keyboard: at the focused item, else the list's corner.
    RECT r{};
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    client = focused >= 0 && GetItemRect(focused, &r, LVIR_ICON) ? POINT{r.left, r.bottom} : POINT{0, 0};
    screen = client;
    ::ClientToScreen(m_hWnd, &screen);
  } else {
    ::ScreenToClient(m_hWnd, &client);
  }
  const int item = HitTest(CPoint(client.x, client.y));
  if (item >= 0) {
    TrackMenu(GetItemMenu(item), screen);
  } else if (backgroundMenu_) {
    SetFocus();
    TrackMenu(backgroundMenu_, screen);
  }
}

LRESULT CKARTDBListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The signed macros keep negative coordinates, which occur on a monitor left of or above the
  // main one. The point is in client coordinates for mouse messages but in screen coordinates for
  // WM_CONTEXTMENU, where -1, -1 means the keyboard.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_RBUTTONDOWN: OnRightButtonDown(point); return 0;
    case WM_RBUTTONUP: {
      POINT screen = point;
      ::ClientToScreen(m_hWnd, &screen);
      // Neither right-button message reaches the base class, so the context menu message has to be
      // sent from here.
      SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(screen.x, screen.y));
      return 0;
    }
    case WM_CONTEXTMENU: OnContextMenu(point); return 0;
    case WM_KEYDOWN:
      // Shift+F10 and the menu key ask for the focused item's menu.
      if ((wParam == VK_F10 && ::GetKeyState(VK_SHIFT) < 0) || wParam == kMenuKey) {
        OnContextMenu(POINT{-1, -1});
        return 0;
      }
      break;
    case WM_LBUTTONDOWN: {
      const int item = HitTest(CPoint(point.x, point.y));
      leftPressed_ = item >= 0;
      pressPoint_ = point;
      // A press on one of several selected items keeps them selected for a drag.
      if (item >= 0 && GetSelectedCount() > 1 && (GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) &&
          !(wParam & MK_CONTROL)) {
        // The message is kept from the base class, which would reduce the selection to the pressed
        // item. The focus it would have set is therefore set here.
        SetFocus();
        return 0;
      }
      break;
    }
    case WM_MOUSEMOVE:
      // The distance must be exceeded in one direction: after a press at 10, 10 a move to 14, 10
      // is no drag yet, and one to 15, 10 is.
      if (leftPressed_ && (wParam & MK_LBUTTON) &&
          (std::abs(point.x - pressPoint_.x) > kDragDistance || std::abs(point.y - pressPoint_.y) > kDragDistance)) {
        leftPressed_ = false;
        // Starts from the pressed point, not the present one, so the outlines are placed relative
        // to the item that was pressed.
        OnBeginDrag(pressPoint_);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      // The flag is cleared on each release, so a later move cannot start a drag from an old
      // press. With Ctrl held the selection is left as it is.
      if (std::exchange(leftPressed_, false) && GetSelectedCount() > 1) {
        // No drag came of the press: it chooses its item alone after all.
        const int item = HitTest(CPoint(pressPoint_.x, pressPoint_.y));
        if (item >= 0 && !(wParam & MK_CONTROL)) SelectOnly(item);
      }
      break;
    default: break;
  }
  return CKARTDBListCtrl::WindowProc(message, wParam, lParam);
}
