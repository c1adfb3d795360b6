#include "app/modes/pickers/PointListPick.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/modes/pickers/PickLists.h"

namespace marvek::modes {

bool PickPointFromList(CFSDocument& document, CPointRecord*& out, const CString& title, std::uint32_t kinds,
                       const CPointArray& points, const CString& preselected, bool markFlagged) {
  CFSPointSelectionDlg dialog;
  dialog.m_sourcePoints = &points;
  dialog.m_prompt = title;
  dialog.m_markFlagged = markFlagged;
  const CString name = preselected.IsEmpty() ? gAllSites.PointSelectionList.name : preselected;
  if (gAllSites.PointSelectionList.SortColumn >= 0)
    dialog.m_list.SetSortState(name, gAllSites.PointSelectionList.SortColumn,
                               gAllSites.PointSelectionList.SortAscending);
  if (dialog.DoModal() != IDOK) return false;
  // The column and the direction go to the settings file only when they changed.
  auto& state = gAllSites.PointSelectionList;
  const int column = dialog.m_list.GetSortColumn();
  const bool ascending = PointSortAscending();
  if (column != state.SortColumn || ascending != state.SortAscending)
    SetPointSelectionSort(dialog.m_chosenName, column, ascending);
  else
    state.name = dialog.m_chosenName;
  out = document.FindPoint(kinds, dialog.m_chosenName);
  return true;
}

bool SelectPointByKind(CFSDocument& document, CPointRecord*& out, const CString& title, bool markFlagged,
                       std::uint32_t kinds) {
  CPointArray points;
  document.CollectPoints(kinds, points);
  return PickPointFromList(document, out, title, kinds, points, CString(), markFlagged);
}

}  // namespace marvek::modes
