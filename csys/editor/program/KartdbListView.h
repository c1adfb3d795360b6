#pragma once
// The editor's record list view: one list of the open database's records, chosen by a content
// code, sorted by name with the records' pictures. It carries the record commands with their
// update rules, the item and background context menus, the document's notifications between
// the two views of a window, and drag and drop of records between lists.
//
// Contents: 0 nothing, 1 ellipsoids, 2 datum groups, 3 the transformations of one datum group
// (the parent), 4 geoid models, 5 coordinate-system groups, 6 the coordinate systems of one group
// (the parent), 7 sites. A member list without a parent keeps the background menu it had.

#include <cstdint>
#include <memory>
#include <vector>

#include "csys/editor/program/DragImages.h"
#include "csys/editor/records/KartdbListCtrl.h"
#include "platform/core/CString.h"
#include "platform/ui/Dc.h"
#include "platform/ui/DragDrop.h"

class CKARTDBDoc2;
class CKARTDBListView;
class CKARTDBRecordArray;

// What the window holding the views gives them.
class CKARTDBViewFrame {
 public:
  // The first pop-up of the menu goes to the window's "Item" menu; 0 greys that menu.
  virtual void SetItemMenu(UINT menuId) = 0;
  virtual CKARTDBListView* GetActiveListView() = 0;

 protected:
  ~CKARTDBViewFrame() = default;
};

// A command's state for its button or menu item.
struct CommandState {
  bool enabled = false;
  bool checked = false;
};

class CKARTDBListView : public CKARTDBListCtrl, public marvek::ui::DropTarget {
 public:
  enum Content { kNothing = 0, kEllipsoids, kDatumGroups, kDatumMethods, kGeoids, kZoneGroups, kZones, kSites };
  // The document's notifications (`CKARTDBDoc2::UpdateAllViews`).
  enum Hint {
    kHintDeleteContents = 0,
    kHintDatumGroupChosen = 8,
    kHintZoneGroupChosen = 9,
    kHintHiddenShown = 17,
    kHintRefresh = 18,
    kHintGroupHiddenChanged = 19,
    kHintDatumGroupEmptied = 20
  };
  // The list's window style: list mode (names with pictures in columns), several selectable, the
  // selection shown always.
  static constexpr DWORD kListStyle = LVS_LIST | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER;
  static constexpr UINT kImagesBitmap = 217;
  static constexpr int kCopyOverlay = 25;
  static constexpr int kMoveOverlay = 26;
  static constexpr UINT kItemMenu = 171, kDatumGroupMenu = 172, kDatumMethodMenu = 175, kZoneGroupMenu = 188;

  // Commands.
  static constexpr UINT kProperties = 32771, kEdit = 32857, kDuplicate = 32820, kHide = 32779, kDelete = 32778,
                        kRename = 32789, kHiddenRecords = 32774, kRefresh = 32777, kCopy = 57634, kPaste = 57637,
                        kAddNew = 32787, kFirstDefaultMethod = 32859;

  CKARTDBListView();
  ~CKARTDBListView() override;

  // The list's window (style `kListStyle` added), or an existing control taken over; then
  // `Attach`.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // Joins the document's views, with the window that holds them (may be null): the pictures,
  // the column and the drop target.
  void Attach(CKARTDBDoc2& document, CKARTDBViewFrame* frame);
  // After a new or opened document: the list emptied, the settings' font, the content again.
  void OnInitialUpdate();

  void ShowList(int content, CKARTDBRecord* parent);
  void UpdateItemMenu();
  void OnUpdate(CKARTDBListView* sender, int hint, CKARTDBRecord* record);

  int GetContent() const { return content_; }
  CKARTDBRecord* GetParentGroup() const { return parent_; }
  UINT GetBackgroundMenu() const { return backgroundMenu_; }
  int GetDropHighlight() const { return dropIndex_; }
  // The item whose record's display name is the text; -1 when none.
  int FindItem(const CString& text) const;
  // Makes the item the one selected and focused (shown).
  void SelectOnly(int index);
  CKARTDBDoc2* GetDocument() const { return document_; }
  // The document is going: the items let their records go and nothing more is shown.
  void ForgetDocument();

  // Runs a command of the view; false when it is none of its commands.
  using CKARTDBListCtrl::OnCommand;
  bool OnCommand(UINT id);
  // The command's update rule; disabled for a command that is not the view's.
  CommandState UpdateCommand(UINT id) const;
  // A menu's items (and those of its pop-ups) enabled and checked by their update rules; a
  // pop-up with nothing to offer is greyed.
  void UpdateMenu(HMENU menu) const;
  // Adds a record by the command to the list shown.
  void OnAddNew(UINT id);

  // The data fits the list: this database's version block and a record format the content takes.
  bool CanPaste(const marvek::ui::DataObject& data) const;
  // Pastes the data by content; true when something was pasted.
  bool PasteInto(const marvek::ui::DataObject& data);
  // The clipboard's blocks of the formats a paste reads.
  marvek::ui::DataObject ClipboardData() const;

  // Drag and drop. `point` of OnBeginDrag in client coordinates; the drop target's in screen
  // coordinates.
  void OnBeginDrag(POINT point);
  marvek::ui::DROPEFFECT DragEnter(const marvek::ui::DataObject& data, DWORD keys, POINT point) override;
  marvek::ui::DROPEFFECT DragOver(const marvek::ui::DataObject& data, DWORD keys, POINT point) override;
  void DragLeave() override;
  bool Drop(const marvek::ui::DataObject& data, marvek::ui::DROPEFFECT effect, POINT point) override;
  const CDragImages& GetDragImages() const { return images_; }

  // The context menu of a right press (client point) or of a request (screen point; (-1, -1)
  // from the keyboard: at the focused item).
  void OnRightButtonDown(POINT point);
  void OnContextMenu(POINT screen);
  // Shows the menu's first pop-up at the screen point and runs the command chosen.
  void TrackMenu(UINT menuId, POINT screen);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  bool OnReflectedNotify(UINT code, LPARAM lParam, LRESULT* result) override;
  void OnDestroy() override;

 private:
  bool Editing() const;
  CKARTDBRecord* SelectedRecord() const;
  std::vector<CKARTDBRecord*> SelectedRecords() const;
  // The array within which a record's names must be unique.
  CKARTDBRecordArray* NamesArrayOf(CKARTDBRecord* record) const;
  // Inserts the record at the end with the menu, sorted in, selected and shown.
  void InsertNew(CKARTDBRecord* record, UINT menuId);
  void Refill(CKARTDBRecord* parent) { ShowList(content_, parent); }
  void Refresh();
  void Duplicate();
  void Rename();
  void Hide();
  void Delete();
  void SetDefaultMethod(UINT id);
  CommandState AddNewState(UINT id) const;
  CommandState HideState() const;
  CommandState DefaultMethodState(UINT id) const;
  void ClearDropHighlight();
  void Notify(int hint, CKARTDBRecord* record);

  CKARTDBDoc2* document_ = nullptr;
  CKARTDBViewFrame* frame_ = nullptr;
  int content_ = kNothing;
  CKARTDBRecord* parent_ = nullptr;
  UINT backgroundMenu_ = 0;
  int dropIndex_ = -1;
  CImageList images217_;
  CDragImages images_;
  bool rightPressed_ = false;
  bool leftPressed_ = false;
  POINT pressPoint_{};
  std::unique_ptr<CFont> font_;  // the settings' dialog font, when they name one
};
