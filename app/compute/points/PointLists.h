#pragma once
// The site's control point list and stakeout point list, edited in a list dialog over a working
// copy (the dialog's own point records): add, edit, find, delete, and on OK the whole list saved
// back to the document. Nothing reaches the document before OK; a failed save (warning sound 6
// and its text) keeps the dialog open with its working copy. Beside them the routines on the
// stakeout list that the point-creation modes and the map's pickers use.
//
// User-interface thread only.

#include "app/compute/points/PointDialogs.h"
#include "app/ui/controls/PointListControl.h"

namespace marvek::compute {

class CFSEditPointsBaseDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20576;
  static constexpr int kListId = 1803, kEditButton = 1000, kAddButton = 1205, kFindButton = 1273,
                       kDeleteButton = 1005;

  CFSEditPointsBaseDlg(bool showHorizontalChoice, CWnd* parent, UINT findTitleId);
  ~CFSEditPointsBaseDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  virtual void AddNewPoint();

  void UpdateButtons();
  void OnEdit();
  void OnFind();
  void OnDelete();

  PointArray& WorkingCopy() { return m_points; }
  // Fresh copies (the document's point factory, same names) of `from` appended to `to`.
  static void AppendCopies(const PointArray& from, PointArray& to);
  bool IsModified() const { return m_modified; }

  bool m_hideEdit = false;
  bool m_alternativeDeleteText = false;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnDestroy() override;
  void RefillList();

  CPointListControl m_list;
  PointArray m_points;
  UINT m_findTitleId;
  bool m_showHorizontalChoice;
  bool m_modified = false;
};

class CFSEditControlPtsDlg : public CFSEditPointsBaseDlg {
 public:
  explicit CFSEditControlPtsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CFSEditStakeoutPtsDlg : public CFSEditPointsBaseDlg {
 public:
  explicit CFSEditStakeoutPtsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CFSFindPointDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20578;
  static constexpr int kNameEdit = 1103;

  CFSFindPointDlg(UINT titleId, CWnd* parent);
  void DoDataExchange(CDataExchange* dx) override;

  CString m_name;

 private:
  CFSPointNameEdit m_nameEdit;
};

// The index of the first point of that name, letter case aside; -1 for none.
INT_PTR FindPointNoCase(const PointArray& points, const CString& name);

// ---- the stakeout list ----

// Appends copies of the document's stakeout points (the caller's to delete).
void LoadStakeoutPointCopies(PointArray& points);
// The document's stakeout list replaced by (copies of) the array; on success with points, the
// next stakeout name follows the last one. On failure warning sound 6 and its text.
bool SaveStakeoutPointList(const PointArray& points);
// Removes the stakeout points of exactly that name (letter case counts) and saves the list;
// true only when a point of that name was there and the list was saved.
bool RemoveStakeoutPoint(const CString& name);
// What RemoveNewestStakeoutPoint did.
enum class PointRemoval { kRemoved, kNotFound, kSaveFailed };
// Removes only the last stakeout point of exactly that name and saves the list; a failed save
// leaves the list as it was.
PointRemoval RemoveNewestStakeoutPoint(const CString& name);
// Deletes every record of the array; the array is left to its owner.
void DeletePointCopies(PointArray& points);

// The control and stakeout list dialogs; true for OK.
bool EditControlPoints(CWnd* parent = nullptr);
bool EditStakeoutPoints(CWnd* parent = nullptr);

}  // namespace marvek::compute
