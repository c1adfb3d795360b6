#pragma once
// What the operator sees between the analysis and the transfers, and after them: the choices
// dialog lists every file of the engine's results with the action that will be taken and why, and
// lets the operator change an action through a small menu on the row's action cell (conflicts must
// be resolved before OK); the report dialog lists what was done and what was not. A row shows the
// entry's own action member, so a change made here is what the engine carries out.
//
// Rows are ordered by the proposed action (conflicts first); folders get no row but follow a
// changed file whose deletion was undone, so that the folder holding it is not deleted.

#include <vector>

#include "app/comms/sync/SyncStateFile.h"
#include "app/ui/controls/ListControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/CString.h"

class ZtVLTSyncEngine;

namespace marvek::comms {

// The texts of an action in the lists: its label in the action column, the reason a proposal
// gives, and the report's word for what was done (0 for none).
unsigned SyncActionLabelText(FILESYNC_ACTION action);
unsigned SyncActionReasonText(FILESYNC_ACTION action);
unsigned SyncActionReportText(FILESYNC_ACTION action);

class CFSVLTSyncList : public CEasyListCtrl {
 public:
  static constexpr int kNoImage = 20752;  // beyond the image list: the row shows none
  static constexpr unsigned kImagesBitmap = 14466;
  static constexpr int kImageWidth = 14;

  // Takes the results' files in row order and their folders aside; `engine` gives the device's
  // and the service's roots for the folders shown and the remote paths compared.
  bool Fill(SyncFileList& results, const ZtVLTSyncEngine& engine);
  // Rewrites every row from the items.
  void WriteRows();
  // The row's action menu (nothing for a row proposed as NONE); the picked action becomes the
  // item's, and the folders follow where the proposal allows it.
  void ShowActionMenu(int row);
  // Selects the row alone and scrolls it into view with its neighbours; below 0 wraps to the last
  // row, past the last to the first.
  void SelectRow(int row);
  // Selects the first row still showing CONFLICT; true when there is one.
  bool SelectFirstConflict();
  // The folders kept aside that hold `item` take its new action when marked for deletion.
  void PropagateToFolders(const SyncFile& item);

  int SelectedRow() const { return m_selectedRow; }
  int RowCount() const { return static_cast<int>(m_items.size()); }
  SyncFile& RowItem(int row) { return *m_items[static_cast<std::size_t>(row)]; }
  FILESYNC_ACTION ProposedAction(int row) const { return m_proposed[static_cast<std::size_t>(row)]; }
  const std::vector<ZtRefPtr<SyncFile>>& Folders() const { return m_folders; }

  // The menu's items for a proposed action (empty for none), in menu order.
  static std::vector<FILESYNC_ACTION> MenuActions(FILESYNC_ACTION proposed);

  COLORREF GetCellTextColor(int item, int column) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CString RemotePath(const SyncFile& entry) const;

  std::vector<ZtRefPtr<SyncFile>> m_items;
  std::vector<ZtRefPtr<SyncFile>> m_folders;
  std::vector<FILESYNC_ACTION> m_proposed;
  const ZtVLTSyncEngine* m_engine = nullptr;
  int m_selectedRow = -1;
};

class CFSVLTSyncReportList : public CEasyListCtrl {
 public:
  // Rows of the items not done first (text 66), then those done or left alone (text 76).
  void Fill(SyncFileList& results, const ZtVLTSyncEngine& engine);
  COLORREF GetCellTextColor(int item, int column) override;

 private:
  SyncFileList* m_results = nullptr;
};

class CFSVLTChoicesDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20788;
  static constexpr int kList = 2843;
  static constexpr unsigned kArmKey = 0x86;  // the next Enter opens the selected row's menu

  explicit CFSVLTChoicesDlg(ZtVLTSyncEngine& engine);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void OnOK() override;

  CFSVLTSyncList m_list;

 private:
  ZtVLTSyncEngine& m_engine;
  bool m_menuArmed = false;
};

class CFSVLTReportDlg : public CFSDialog {
 public:
  CFSVLTReportDlg(CWnd* parent, ZtVLTSyncEngine& engine);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  CFSVLTSyncReportList m_list;

 private:
  ZtVLTSyncEngine& m_engine;
};

}  // namespace marvek::comms
