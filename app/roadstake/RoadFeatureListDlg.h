#pragma once
// The road feature list: one row per feature of a cross-section, its name, its offset from the
// centre line and the grade next to it, from which the operator chooses one by name.
// User-interface thread only.

#include "app/foundation/values/Location.h"
#include "app/ui/controls/ListControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "common/values/RefCount.h"

class CRoadFeatureListItem : public ZtRefCount {
 public:
  CString name;
  double grade = kNullValue;  // rise over run; null when none
  double offset = 0.0;        // metres, negated when the grid direction reverses the sense
};

class CRoadFeatureListCtrl : public CEasyListCtrl {
 public:
  // The columns and rows, the widths fitted, the selected row shown; false without items.
  bool Fill();
  // The texts of a row: name, offset in the project's unit, grade in percent ("---" for none).
  static CString OffsetText(const CRoadFeatureListItem& item);
  static CString GradeText(const CRoadFeatureListItem& item);

  ZtRefPtrArray<CRoadFeatureListItem> m_items;
  int m_selectedRow = -1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CFSRoadFeatureListDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14412;
  static constexpr int kListId = 2772, kPromptId = 1007;

  CFSRoadFeatureListDlg();
  // A row; its index.
  int AddItem(double offset, double grade, const CString& name);
  BOOL OnInitDialog() override;
  void OnOK() override;

  CRoadFeatureListCtrl m_list;
};
