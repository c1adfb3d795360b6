#pragma once
// The editor's window over one database: five record tabs (ellipsoids, datum transformations,
// geoid models, coordinate systems, sites) over two lists, the right one holding the methods or
// the coordinate systems of the group chosen on the left, and the record commands Properties,
// Edit, Duplicate, Rename, Delete and Hide for the list last used, New (ellipsoids, geoid
// models, coordinate-system groups, sites), Copy and Paste, the hidden records shown or not,
// Upgrade (a database older than the database component's level; run at once when the user
// said Yes to it on opening) and Save; the document's status texts along the bottom.

#include <utility>
#include <vector>

#include "csys/editor/records/KartdbListCtrl.h"
#include "platform/ui/dialogs/Dialog.h"

class CKARTDBDoc2;

class CEditorWindow : public CDialog {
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

  explicit CEditorWindow(CKARTDBDoc2& document);
  // The document's status texts go to the window's status bar while it lives.
  ~CEditorWindow() override;

  // The tab shown (0-4) and the lists it fills.
  void ShowTab(int tab);
  int GetTab() const { return tab_; }
  // Fills the right list with the group chosen on the left (tabs 1 and 3).
  void FillRight();
  void Refill();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnCancel() override;

  CKARTDBListCtrl& LeftList() { return left_; }
  CKARTDBListCtrl& RightList() { return right_; }

 private:
  void UpdateCommands();
  void Duplicate();
  void Rename();
  // New on the list last used: on the datum transformations' tab and for the coordinate
  // systems of a group a pop-up menu first names the method or projection.
  void NewRecord();
  // The command of the kind chosen from a pop-up menu at the New button; 0 when none was.
  unsigned ChooseNewKind(const std::vector<std::pair<unsigned, CString>>& kinds);
  void Delete();
  void ToggleHidden();
  void Save();
  // The selected records of the list last used to the clipboard.
  void Copy();
  // The clipboard's records into the list last used, by what the list shows: ellipsoids and
  // geoid models as such, datum transformations into the group chosen or their own, groups with
  // their systems, systems into the group chosen, sites. Nothing unless the clipboard's version
  // block is this database's.
  void Paste();
  // The clipboard's record format the list last used takes, and its bytes; 0 when none.
  unsigned PasteFormat(std::vector<uint8_t>* bytes) const;
  // Refills the list last used after its record changed, the record selected.
  void ShowChanged(CKARTDBRecord* record);
  // The array within which the record's names must be unique.
  CKARTDBRecordArray* NamesArrayOf(CKARTDBRecord* record);

  CKARTDBDoc2& document_;
  CTabCtrl tabs_;
  CKARTDBListCtrl left_;
  CKARTDBListCtrl right_;
  CKARTDBListCtrl* active_ = &left_;
  int tab_ = 0;
};
