#pragma once
// The road creation wizard and its pages: the horizontal and the vertical alignment, each keyed
// into its table under a name (CFSRoadAlignmentEditDlg), and the road's name (the save page). On
// Finish the alignments are saved into the engine's current project, then the road and its first
// roadway (or, for a road being edited, the road re-pointed and its roadway stored again), and the
// engine's coordinate-geometry settings and units are set; writing the project file is the
// caller's. The view button shows the alignment built from the rows in plan or profile
// (CFSViewRoadAlignmentDlg).
//
// User-interface thread only.

#include <memory>
#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/modes/map/MapDlg.h"
#include "app/view/MapObjects.h"
#include "app/road/AlignmentEntryList.h"
#include "app/ui/bars/TitleBars.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/Wizard.h"

class CFSRoadCreationWizard;

inline constexpr UINT kAlignmentEditDialog = 14463, kRoadSaveDialog = 14486;
// Controls of the alignment page.
inline constexpr UINT kAlignmentListControl = 2799, kEndStationControl = 2833, kInsertElementButton = 1005,
                      kDeleteElementButton = 1007, kViewAlignmentButton = 1008;

class CFSRoadAlignmentEditDlg : public CFSDialog {
 public:
  explicit CFSRoadAlignmentEditDlg(bool horizontal);
  ~CFSRoadAlignmentEditDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  bool LoadData(bool forward) override;
  int GetBackPageId() override;
  int GetNextPageId() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  bool SaveAlignmentFromPage(const CString& name);
  const CString& GetAlignmentNameText() const { return m_name; }
  void GetListErrorText(CString& text);
  CAlignmentEntryListCtrl& List() { return *m_list; }
  bool IsHorizontal() const { return m_horizontal; }
  // Builds the rows and shows them in the view dialog (the view button).
  void ViewAlignment();

  int m_roadIndex = -1;
  CString m_name;
  CFSRoadCreationWizard* m_creation = nullptr;

 private:
  bool CheckAlignmentName();
  void ShowEndStation();
  void ShowFailure(UINT textId);

  bool m_horizontal;
  std::unique_ptr<CAlignmentEntryListCtrl> m_list;
  CFSAlphaEdit m_nameEdit;
  CString m_savedName;  // the alignment this page saved into the engine's project
};

class CFSRoadAlignmentSaveDlg : public CFSDialog {
 public:
  CFSRoadAlignmentSaveDlg();
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  bool GetRoadNameFromPage(CString& name);
  bool GetAlignmentNamesFromPage(CString& horizontal, CString& vertical);

  CString m_roadName;
  CFSRoadCreationWizard* m_creation = nullptr;

 private:
  CFSAlphaEdit m_nameEdit;
};

class CFSRoadCreationWizard : public CFSWizard {
 public:
  CFSRoadCreationWizard();
  ~CFSRoadCreationWizard() override;

  INT_PTR DoModal() override;
  void Finish() override;
  void RecordAlignment(bool horizontal);
  bool IsVerticalStartValid();
  bool IsVerticalEndValid();
  // Stores the road (or re-points the one edited) in the engine's project; false on any refusal.
  bool SaveRoad(const CString& horizontal, const CString& vertical);

  const CString& GetHorizontalName() const { return m_horizontalName; }
  const CString& GetVerticalName() const { return m_verticalName; }
  double GetHorizontalStartStation() const { return m_horizontalStart; }
  const CString& GetRoadName() const { return m_roadName; }
  CFSRoadAlignmentEditDlg& HorizontalPage() { return m_horizontalPage; }
  CFSRoadAlignmentEditDlg& VerticalPage() { return m_verticalPage; }
  CFSRoadAlignmentSaveDlg& SavePage() { return m_savePage; }

  int m_roadIndex = -1;

 private:
  CFSRoadAlignmentEditDlg m_horizontalPage{true};
  CFSRoadAlignmentEditDlg m_verticalPage{false};
  CFSRoadAlignmentSaveDlg m_savePage;
  double m_horizontalStart = kNullValue, m_verticalStart = kNullValue;
  CString m_horizontalName, m_verticalName, m_roadName;
};

// The alignment just built from a page's rows, in plan (horizontal) or profile (vertical), with
// its key points; Cancel (text 5032) puts the view's box back.
class CFSViewRoadAlignmentDlg : public CFSMapDlg {
 public:
  explicit CFSViewRoadAlignmentDlg(bool horizontal);
  ~CFSViewRoadAlignmentDlg() override;
  void SetAlignment(std::vector<std::vector<CKeyPoint>> lines, std::vector<CKeyPoint> keyPoints);
  BOOL OnInitDialog() override;
  void OnCancel() override;
  const CMapObjectList& Objects() const { return m_objects; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool m_horizontal;
  CFSMapTextOnlyTitleBar m_title;
  std::vector<std::vector<CKeyPoint>> m_lines;
  std::vector<CKeyPoint> m_keyPoints;
  CMapObjectList m_objects;
  Extents2D m_savedBox;
  Extents2D m_box;
};
