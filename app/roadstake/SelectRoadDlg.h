#pragma once
// The select road dialog: the roads of the road design drawn on the plan map (the chosen one
// red with the part before its first cross-section grey, the others blue); a tap near a road
// chooses it (roads on one alignment offered in a numbered pop-up), the list button offers every
// road name. OK keeps the chosen road current (6777 without one); Cancel makes current again the
// road that was current when the dialog opened (none when none was). The map's cross-section
// line layer is off while it is open. User-interface thread only.

#include <memory>

#include "app/modes/map/MapDlg.h"
#include "app/modes/pickers/RoadSelectionComponent.h"
#include "app/stakeout/StakeoutMenuServices.h"
#include "app/ui/bars/TitleBars.h"

class CFSSelectRoadBar : public CFSTitleBar {
 public:
  static constexpr UINT kCmdList = 12931;
  CFSSelectRoadBar();
  ~CFSSelectRoadBar() override;
  void SetTitleText(CString text) override { ShowTitleText(m_titleItem, text); }
  void SetRoadName(const CString& name);

  CFSTextItem m_titleItem;
  CFSBitmapButton m_listButton;
  CFSTextItem m_roadNameItem;
};

class CFSSelectRoadDlg : public CFSMapDlg {
 public:
  // The pick distance is asked of `source`, or of the one in use when null.
  explicit CFSSelectRoadDlg(CWnd* parent = nullptr, marvek::modes::CPickSource* source = nullptr);
  ~CFSSelectRoadDlg() override;

  // The road outlines behind a cancellable progress; false (none kept) when cancelled.
  bool LoadRoads(CCancelDialog& progress) { return m_roads.BuildRoadOutlines(progress); }
  // Road `index` made current and named in the title bar; -1 none. False when it cannot be
  // made current (the road design's error text, else 6712).
  bool SelectRoad(int index);
  int GetChosenRoad() const { return m_roads.GetSelectedRoad(); }
  int GetPreviousRoad() const { return m_previousRoad; }
  CFSSelectRoadBar& GetRoadBar() { return m_bar; }
  CFSSelectRoadComponent& Roads() { return m_roads; }

  BOOL OnInitDialog() override;
  bool LoadData(bool forward) override;
  void ClearPlanMapObjects() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  void OnOK() override;
  void OnCancel() override;
  void ChooseFromList();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void ShowChosenRoad();

  CFSSelectRoadBar m_bar;
  CFSSelectRoadComponent m_roads;
  int m_previousRoad = -1;
  bool m_layerWasShown = true;
};

namespace marvek::roadstake {

// The alignment hooks of the program with the road selection: the roads listed behind the
// progress and the select road dialog run on them.
class RoadStakeAlignmentHooks : public stakeout::StakeoutAlignmentHooks {
 public:
  RoadStakeAlignmentHooks();
  ~RoadStakeAlignmentHooks() override;
  bool FillRoadSelection(CCancelDialog& progress) override;
  bool RunRoadSelection(int preselected) override;

 private:
  std::unique_ptr<CFSSelectRoadDlg> m_dialog;
};

}  // namespace marvek::roadstake
