#pragma once
// The point list as pickers and components open it: one point of a list or of the kinds, chosen
// by name in the sortable point list (CFSPointSelectionDlg). The last chosen name, the sort column
// and the direction carry over from one list to the next; the column and the direction are kept in
// the installation's settings.

#include <cstdint>

#include "app/sitedata/document/FieldDocument.h"

class CPointRecord;
class CPolyRecord;

namespace marvek::modes {

// The operator chooses one point of `points` under `title`; `preselected` (else the last chosen
// name) is selected when the list opens, and flagged points show "*" when `markFlagged`. The
// chosen name is looked up among the document's points of `kinds` (letter case aside) into `out`,
// null when none carries it. False when the list is cancelled.
bool PickPointFromList(CFSDocument& document, CPointRecord*& out, const CString& title, std::uint32_t kinds,
                       const CPointArray& points, const CString& preselected, bool markFlagged);
// PickPointFromList over every point of the kinds, nothing preselected.
bool SelectPointByKind(CFSDocument& document, CPointRecord*& out, const CString& title, bool markFlagged,
                       std::uint32_t kinds);
// Several points of the kinds chosen at once: `preselected` (else the last chosen name) marked
// when the list opens. Each chosen name's record (null for a name no point of the kinds carries)
// is appended to `out` in the list's order. False when the list is cancelled.
bool PickPointsFromList(CFSDocument& document, const CStringArray& preselected, CPointArray& out,
                        const CString& title, std::uint32_t kinds, bool markFlagged);
// One line of the kinds (open or closed) chosen by name from a plain list under `title`; false
// when the list is cancelled.
bool PickLineFromList(CFSDocument& document, CPolyRecord*& out, const CString& title, std::uint32_t kinds);

}  // namespace marvek::modes
