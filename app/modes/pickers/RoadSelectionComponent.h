#pragma once
// The road selection that the select-road modes embed: the roads of the road design's project
// drawn as plan outlines (the chosen one red, the part of its alignment before its first
// cross-section grey, the others blue), and the choice of one road by a tap near it, from the
// list of road names or by index. The chosen road is opened in the road design, so the rest of
// the program works on it; a mode that is left without confirming restores the road that was
// open before.
//
// The roads come from the road design (RoadProject.h); the pick tolerance from the pick source.

#include <memory>
#include <vector>

#include "app/view/MapObjects.h"
#include "platform/core/CString.h"

class CCancelDialog;
class CPolyRecord;
struct CLocation;

namespace marvek::modes {
class CPickSource;
class CRoadProject;
}  // namespace marvek::modes

class CFSSelectRoadComponent {
 public:
  // The pick tolerance is asked of `source`, or of the one in use when null.
  explicit CFSSelectRoadComponent(marvek::modes::CPickSource* source = nullptr);
  ~CFSSelectRoadComponent();
  CFSSelectRoadComponent(const CFSSelectRoadComponent&) = delete;
  CFSSelectRoadComponent& operator=(const CFSSelectRoadComponent&) = delete;

  // Builds the outlines under a cancel dialog and selects the road that is open. False without
  // a road design (text 7338) and when the operator cancels (no outlines then, and the open
  // road opened again).
  bool LoadRoads();
  // One outline per road, in project order; false, with none kept, when `progress` reports a
  // cancel.
  bool BuildRoadOutlines(CCancelDialog& progress);
  // Selects the road nearest to a tap within 24 pixels; roads on one alignment are offered in a
  // numbered pop-up. True also when no road is near (nothing changes then); false when the
  // operator cancels the pop-up or the road design cannot say which alignment a road lies on.
  bool PickRoadAt(const CLocation& position);
  // The road names, sorted, in a list; true when one was chosen and selected.
  bool ChooseRoadFromList();
  // Opens road `index` and emphasises it; -1 only clears the emphasis. False, with the
  // selection cleared, when the road cannot be opened (its error text, else 6712).
  bool SelectRoadIndex(int index);
  // Opens the selected road for good; false without one (text 6777).
  bool ConfirmSelection();
  // Opens the road that was open when the roads were loaded again (closes the open one when
  // none was, or when nothing is selected) and clears the selection.
  void RestoreRoad();
  void FreeRoadOutlines();
  void RebuildRoadObjects();

  int GetSelectedRoad() const { return m_selectedRoad; }
  int GetSavedRoad() const { return m_savedRoad; }
  const CString& GetRoadName() const { return m_roadName; }
  const std::vector<std::unique_ptr<CPolyRecord>>& GetRoadOutlines() const { return m_outlines; }
  // The outlines' map objects, for the mode's map.
  const CMapObjectList& GetRoadObjects() const { return m_roadObjects; }

 private:
  marvek::modes::CPickSource& Source() const;
  void DrawSelectedRoad(marvek::modes::CRoadProject& project, const CPolyRecord& outline);
  // Puts the road design back to road `index` (-1: no road open).
  static void ReopenRoad(marvek::modes::CRoadProject& project, int index);

  marvek::modes::CPickSource* m_source;
  CString m_roadName;
  int m_selectedRoad = -1;
  int m_savedRoad = -1;
  std::vector<std::unique_ptr<CPolyRecord>> m_outlines;
  CMapObjectList m_roadObjects;
};

// The road names in the order the road lists show them (lstrcmpW).
void SortRoadNames(std::vector<CString>& names);
