#pragma once
// The editor's window over one database: five record tabs (ellipsoids, datum transformations,
// geoid models, coordinate systems, sites) over two lists, the right one holding the methods or
// the coordinate systems of the group chosen on the left, and the record commands Properties,
// Edit, Duplicate, Rename, Delete and Hide for the list last used, New (ellipsoids, geoid
// models, coordinate-system groups, sites), Copy and Paste, the hidden records shown or not,
// Upgrade (a database older than the database component's level; run at once when the user
// said Yes to it on opening) and Save; the document's status texts along the bottom, beside the
// Caps Lock, Num Lock and Scroll Lock indicators (shown while the lock is on). The two
// lists are the panes of a splitter at their place in the layout, the right one's column hidden
// on the tabs without a right list.

#include <memory>
#include <utility>
#include <vector>

#include "csys/editor/program/KartdbListView.h"
#include "platform/ui/controls/Splitter.h"
#include "platform/ui/dialogs/Dialog.h"

class CKARTDBDoc2;

class CEditorWindow : public CDialog, public CKARTDBViewFrame {
 public:
  static constexpr UINT kLayout = 140;
  static constexpr int kTabs = 2100;
  static constexpr int kLeftList = 2101;
  static constexpr int kRightList = 2102;
  static constexpr UINT kPropertiesCommand = 32771;
  static constexpr UINT kEditCommand = 32857;
  static constexpr UINT kDuplicateCommand = 32820;
  static constexpr UINT kRenameCommand = 32789;
  static constexpr UINT kNewCommand = 32826;
  static constexpr UINT kDeleteCommand = 32778;
  static constexpr UINT kHideCommand = 32779;
  static constexpr UINT kHiddenRecordsCommand = 32774;
  static constexpr UINT kSaveCommand = 57603;
  static constexpr UINT kExportCommand = 32828;
  static constexpr UINT kAboutCommand = 57664;
  static constexpr UINT kOptionsCommand = 32786;
  static constexpr UINT kCopyCommand = 57634;
  static constexpr UINT kPasteCommand = 57637;
  static constexpr UINT kUpgradeCommand = 32823;
  static constexpr int kStatusBar = 59393;
  static constexpr unsigned kTextTabs = 43530;   // the five tab names, "\n"-separated
  static constexpr unsigned kTextSave = 43531;   // "Save the changes to %1?"
  static constexpr unsigned kTextTitle = 43532;  // the window's title, %1 the file
  static constexpr unsigned kTextUntitled = 64452;  // the name of a database not saved yet
  static constexpr unsigned kTextTabFont = 315;   // "Arial", the tabs' face (15 pixels high)
  // The status bar's indicators after its message part: "CAP", "NUM", "SCRL".
  static constexpr unsigned kIndicators[] = {59137, 59138, 59139};

  explicit CEditorWindow(CKARTDBDoc2& document);
  // The document's status texts go to the window's status bar while it lives.
  ~CEditorWindow() override;

  // The tab shown (0-4) and the lists it fills.
  void ShowTab(int tab);
  int GetTab() const { return tab_; }
  // Both lists shown again from the document.
  void Refill();

  // The document's file shown anew (title, first tab); an upgrade the user accepted on opening
  // runs.
  void ShowDocument();
  // A modified database offers to be saved: false when the user cancelled (or the save failed).
  bool SaveModified();
  // The question whether to save the changes: IDYES, IDNO or IDCANCEL.
  int AskToSave();
  // Saves the database to its file; false when it could not be.
  virtual bool SaveDocument();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnCancel() override;
  // The lock indicators follow the keyboard whenever the frame's bars are brought up to date.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Each indicator's text while its lock is on, else empty; set only when it changes.
  void UpdateIndicators();

  // The lists are the window's views: the window has no menu bar, so the item menu is only kept.
  void SetItemMenu(UINT menuId) override { itemMenu_ = menuId; }
  CKARTDBListView* GetActiveListView() override { return active_; }
  UINT GetItemMenu() const { return itemMenu_; }

  CKARTDBListView& LeftList() { return left_; }
  CKARTDBListView& RightList() { return right_; }
  CSplitterWndEx& Splitter() { return splitter_; }

 private:
  // The splitter at the lists' place, the lists its panes (their ids kept), half the width each.
  void PlaceListsInSplitter();
  // The status bar's message part, then one part per indicator as wide as its text.
  void DivideStatusBar();
  void UpdateCommands();
  // New on the list last used: a datum transformation's method and a coordinate system's
  // projection are chosen from a pop-up menu first.
  void NewRecord();
  // The command of the kind chosen from a pop-up menu at the New button; 0 when none was.
  unsigned ChooseNewKind(const std::vector<std::pair<unsigned, CString>>& kinds);
  void Save();

  CKARTDBDoc2& document_;
  CTabCtrl tabs_;
  std::unique_ptr<CFont> tabFont_;
  CKARTDBListView left_;
  CKARTDBListView right_;
  CSplitterWndEx splitter_;
  CKARTDBListView* active_ = &left_;
  int tab_ = 0;
  UINT itemMenu_ = 0;
};
