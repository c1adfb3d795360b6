#pragma once
// The system information: the connected components (GNSS receiver, total station, radios) with
// their firmware versions, in a list whose items open with a tap to show their properties, with a
// warning line under a component whose firmware is older than the program needs; and the switch
// of the start-up version warning ("VersionCheck" "ShowWarning").
//
// User-interface thread only.

#include <memory>
#include <vector>

#include "app/shell/services/VersionHandler.h"
#include "app/ui/controls/ListControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/Collections.h"

inline namespace marvek_platform {
class CFont;
}

// One component as the list shows it.
class CFSSystemInfoItem {
 public:
  CString m_name;
  CString m_version;
  CArray<CSystemProperty> m_properties;
  bool m_expandable = false;  // the handler reported properties
  bool m_expanded = false;
  CStringArray m_extraLines;  // shown under the item with the warning image
};

// The list: one row per component (name, version), its properties below it while it is open, then
// its extra lines. A tap on a row's icon or text opens or closes an item that has properties; a tap
// on a row below an item does nothing.
class CFSSystemInfoListCtrl : public CEasyListCtrl {
 public:
  static constexpr int kHitMask = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
  // Images of bitmap 14323 (12 pixels each): a closed item, an item with nothing more to show,
  // the warning of an extra line.
  static constexpr int kImageClosed = 0;
  static constexpr int kImageOpen = 1;
  static constexpr int kImageWarning = 2;

  CFSSystemInfoListCtrl();
  ~CFSSystemInfoListCtrl() override;

  // Takes the item (the list deletes it with itself).
  void AddItem(std::unique_ptr<CFSSystemInfoItem> item);
  int GetItemCountOfComponents() const { return static_cast<int>(m_items.size()); }
  CFSSystemInfoItem* GetComponent(int index) const;
  // Rebuilds every row from the items and sizes the columns to their contents.
  void ShowItems();
  // The row map: the index of the row's item, or -1 for a row below an item.
  int RowItem(int row) const;
  // The image a row shows in a column (0 or 1); -1 for none.
  int RowImage(int row, int column) const;

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void AutoSizeColumns() override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // A tap at a point of the client area; true when it was the list's own.
  bool OnTap(POINT point);
  int AddRow(const CString& first, const CString& second, int firstImage, int secondImage, int item);

  std::vector<std::unique_ptr<CFSSystemInfoItem>> m_items;
  std::vector<int> m_rowMap;
  std::vector<int> m_secondImages;  // the image of column 1, by row
};

// Layout 14324: the list 1803 and the check box 1069 (warnings switched off); the key bar without
// its Cancel key. OK writes the switch at once.
class CFSSystemInfoDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14324;
  static constexpr int kListId = 1803;
  static constexpr int kNoWarningCheck = 1069;
  static constexpr UINT kImagesBitmap = 14323;
  // The kinds the list asks, in its order: operating system, receiver, total station, receiver
  // radio, total-station radio.
  static constexpr int kKinds[] = {0, 2, 3, 4, 5};

  explicit CFSSystemInfoDlg(CWnd* parent = nullptr);
  ~CFSSystemInfoDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  // Asks every handler of the application (CFSApp::FindVersionHandler) and adds an item for each
  // component that reported both its version and the version the program needs.
  void FillList();

  CFSSystemInfoListCtrl m_list;
  int m_noWarning = 0;  // the check box: warnings switched off

 private:
  void SetUpList();

  std::unique_ptr<CFont> m_listFont;
};
