/*
 * Opens modal lists of points or lines and turns the name chosen into a record of the document.
 * Both point pickers follow one order: the stored sort goes into the dialog before DoModal, and
 * the choice is remembered after OK. A cancelled list changes neither `out` nor the stored choice.
 * The line list keeps no such memory.
 */
#include "app/modes/pickers/PointListPick.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/modes/pickers/PickLists.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/dialogs/TextViewers.h"

namespace marvek::modes {
namespace {

constexpr UINT kLineListTemplate = 20570;

// The stored sort given to the list with the name to select, when a sort is stored.
void ApplyStoredSort(CFSPointSelectionDlg& dialog, const CString& name) {
  const auto& state = gAllSites.PointSelectionList;
  // Name, column and direction travel together, so with a negative stored column none of them
  // reaches the list.
  if (state.SortColumn >= 0) dialog.m_list.SetSortState(name, state.SortColumn, state.SortAscending);
}

// After OK: the chosen name is the last one; the column and the direction go to the settings
// file only when they changed.
void RememberChoice(const CFSPointSelectionDlg& dialog, const CString& chosen) {
  auto& state = gAllSites.PointSelectionList;
  const int column = dialog.m_list.GetSortColumn();
  // The direction comes from the flag shared by all point lists, so it has to be read before
  // another list changes it.
  const bool ascending = PointSortAscending();
  // With column 0 ascending stored, one tap on header 1 gives column 1 ascending, which is saved;
  // two taps on header 0 turn the direction twice, and only the name is updated.
  if (column != state.SortColumn || ascending != state.SortAscending)
    SetPointSelectionSort(chosen, column, ascending);
  else
    state.name = chosen;
}

}  // namespace

bool PickPointFromList(CFSDocument& document, CPointRecord*& out, const CString& title, std::uint32_t kinds,
                       const CPointArray& points, const CString& preselected, bool markFlagged) {
  CFSPointSelectionDlg dialog;
  // The dialog keeps a pointer to the array, which must therefore live until DoModal returns.
  dialog.m_sourcePoints = &points;
  dialog.m_prompt = title;
  dialog.m_markFlagged = markFlagged;
  ApplyStoredSort(dialog, preselected.IsEmpty() ? gAllSites.PointSelectionList.name : preselected);
  if (dialog.DoModal() != IDOK) return false;
  RememberChoice(dialog, dialog.m_chosenName);
  // True means OK was pressed, not that a point was found: callers must still check `out` for
  // null.
  out = document.FindPoint(kinds, dialog.m_chosenName);
  return true;
}

bool SelectPointByKind(CFSDocument& document, CPointRecord*& out, const CString& title, bool markFlagged,
                       std::uint32_t kinds) {
  CPointArray points;
  document.CollectPoints(kinds, points);
  return PickPointFromList(document, out, title, kinds, points, CString(), markFlagged);
}

bool PickPointsFromList(CFSDocument& document, const CStringArray& preselected, CPointArray& out,
                        const CString& title, std::uint32_t kinds, bool markFlagged) {
  CPointArray points;
  document.CollectPoints(kinds, points);
  CFSPointSelectionDlg dialog;
  dialog.m_sourcePoints = &points;
  dialog.m_prompt = title;
  dialog.m_markFlagged = markFlagged;
  dialog.m_multipleSelection = true;
  dialog.SetPreselectedNames(preselected);
  // The last chosen name serves only when the caller preselects nothing; otherwise an empty name
  // is passed, so that it is not marked along with the caller's.
  ApplyStoredSort(dialog, preselected.GetSize() == 0 ? gAllSites.PointSelectionList.name : CString());
  if (dialog.DoModal() != IDOK) return false;
  CStringArray chosen;
  dialog.GetSelectedNames(chosen);
  // Of several names the first in row order is remembered; OK with nothing selected keeps the
  // former one.
  RememberChoice(dialog, chosen.GetSize() > 0 ? chosen[0] : gAllSites.PointSelectionList.name);
  // Appends without clearing `out`, one entry for each chosen name, nulls included.
  for (INT_PTR i = 0; i < chosen.GetSize(); ++i) out.Add(document.FindPoint(kinds, chosen[i]));
  return true;
}

bool PickLineFromList(CFSDocument& document, CPolyRecord*& out, const CString& title, std::uint32_t kinds) {
  CLineArray lines;
  document.CollectLines(kinds, kOpenOrClosedLines, lines);
  CFSListSelectionDlg dialog(kLineListTemplate);
  dialog.m_prompt = title;
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) dialog.m_entries.Add(lines[i]->GetName());
  if (dialog.DoModal() != IDOK) return false;
  // The line is found again by its text, so lines sharing a name cannot be told apart by the row
  // chosen.
  out = document.FindLine(kinds, dialog.m_selectedText);
  return true;
}

}  // namespace marvek::modes
