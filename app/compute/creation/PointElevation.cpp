/*
 * Decides which elevation a created point or line gets when it has none of its own, and keeps that
 * decision in one program-wide choice. The two Resolve methods first test whether the design can
 * serve the geometry at hand, then call ChooseElevationMethod, which opens the menu or asks for
 * the keyed value again as needed. The menu collects its answer in its own members, and that
 * answer reaches the shared choice only after the dialog ended with OK.
 */
#include "app/compute/creation/PointElevation.h"

#include "app/compute/creation/PointCreation.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

constexpr int kPromptText = 7328, kTitleText = 7329;
constexpr int kDesignItem = 7351, kKeyedItem = 15072, kNoneItem = 15071;
constexpr UINT kKeyedTitle = 15072, kKeyedNote = 15258;

bool DesignCanGiveElevations() {
  CFSDocument* document = GetDocument();
  return document && document->HasDesignSurface();
}

double DesignElevationAt(const CLocation& location) {
  CFSDocument* document = GetDocument();
  return document ? GetDesignElevationAt(location, *document) : kNullValue;
}

}  // namespace

PointElevationChoice& ThePointElevationChoice() {
  static PointElevationChoice choice;
  return choice;
}

void ResetPointElevationChoice() { ThePointElevationChoice() = PointElevationChoice{}; }

bool AskKeyedElevation(double& elevation, bool note) {
  CFSEnterElevationDlg dialog;
  if (IsValidValue(elevation)) dialog.m_elevation = elevation;
  dialog.m_caption = LoadResString(kKeyedTitle);
  if (note)
    dialog.m_prompt = LoadResString(kKeyedNote);
  else
    dialog.m_hidePrompt = 1;
  if (dialog.DoModal() != IDOK) return false;
  elevation = dialog.m_elevation;
  return true;
}

// ---- CFSPointCreationDetermineElevDlg ----

CFSPointCreationDetermineElevDlg::CFSPointCreationDetermineElevDlg() : CFSAutoMenuDlg(nullptr) { SetButtonStyle(false); }

// The case numbers follow the order in which RunDetermineElevationDialog adds the items, so the
// two must change together. After a cancelled sub-dialog the early return skips the base OnOK,
// which leaves the menu open for another pick.
void CFSPointCreationDetermineElevDlg::OnOK() {
  switch (GetSelection()) {
    case 1:
      m_method = PointElevationChoice::kDesign;
      if (!AlignmentHooksInUse().EditVerticalOffset()) {
        TakeSelection();
        return;
      }
      break;
    case 2: {
      double elevation = ThePointElevationChoice().keyedElevation;
      if (!AskKeyedElevation(elevation, m_note)) {
        TakeSelection();
        return;
      }
      m_method = PointElevationChoice::kKeyed;
      m_elevation = elevation;
      break;
    }
    case 3:
      m_method = PointElevationChoice::kNone;
      m_elevation = kNullValue;
      break;
    default: break;
  }
  CFSAutoMenuDlg::OnOK();
}

// ---- the base mode's operations ----

bool CFSPointCreationBaseMode::RunDetermineElevationDialog(bool designUnavailable, bool note) {
  CFSPointCreationDetermineElevDlg dialog;
  SetPromptById(kPromptText, &dialog);
  SetTitleById(&dialog, kTitleText);
  AddItemById(&dialog, kDesignItem, !designUnavailable && DesignCanGiveElevations());
  AddItemById(&dialog, kKeyedItem, true);
  AddItemById(&dialog, kNoneItem, true);
  dialog.m_note = note;
  if (dialog.DoModal() != IDOK) return false;
  PointElevationChoice& choice = ThePointElevationChoice();
  choice.method = dialog.m_method;
  // Written for whichever method was picked: design and none bring null here, so a value keyed
  // earlier, say 12.5, is no longer offered when keyed is picked next.
  choice.keyedElevation = dialog.m_elevation;
  choice.chosen = true;
  OnElevationChoiceChanged();
  return true;
}

bool CFSPointCreationBaseMode::ChooseElevationMethod(int& method, bool designUnavailable, bool promptKeyed,
                                                     bool note) {
  PointElevationChoice& choice = ThePointElevationChoice();
  // Design chosen earlier does not help a point off the surface: the choice loses its confirmation
  // and the menu opens. If that menu is cancelled, chosen stays false and the next store asks
  // again.
  if (designUnavailable && choice.method == PointElevationChoice::kDesign) choice.chosen = false;
  if (!choice.chosen) {
    if (!RunDetermineElevationDialog(designUnavailable, note)) return false;
  } else if (promptKeyed && choice.method == PointElevationChoice::kKeyed) {
    // Reached only for a choice confirmed earlier, because the menu has just asked for the value
    // itself. The copy keeps the stored elevation intact when the prompt is cancelled.
    double elevation = choice.keyedElevation;
    if (!AskKeyedElevation(elevation, note)) return false;
    choice.keyedElevation = elevation;
  }
  method = choice.method;
  return true;
}

bool CFSPointCreationBaseMode::ResolvePointElevation(CLocation& location, bool promptKeyed, bool note) {
  if (location.IsValid3D()) return true;
  // Tested at this very point, since a design surface may exist and still give no elevation here.
  const bool designUnavailable = !IsValidValue(DesignElevationAt(location));
  int method = 0;
  if (!ChooseElevationMethod(method, designUnavailable, promptKeyed, note)) return false;
  switch (method) {
    case PointElevationChoice::kKeyed: location.z = ThePointElevationChoice().keyedElevation; break;
    case PointElevationChoice::kDesign: location.z = DesignElevationAt(location); break;
    default: location.z = kNullValue; break;
  }
  return true;
}

bool CFSPointCreationBaseMode::ResolveLineElevation(CPolyAlignment& line, bool promptKeyed, bool note) {
  if (!line.HasMissingElevations()) return true;
  bool designUnavailable = true;
  if (const CPolyRecord* record = line.GetLine()) {
    // One vertex without a design elevation rules the design out for the whole line; a line
    // without a record cannot use it at all.
    designUnavailable = false;
    int index = 0;
    CLocation vertex;
    while (index >= 0 && record->GetNextVertex(index, vertex))
      if (!IsValidValue(DesignElevationAt(vertex))) designUnavailable = true;
  }
  PointElevationChoice& choice = ThePointElevationChoice();
  if (designUnavailable && choice.method == PointElevationChoice::kDesign) choice.chosen = false;
  int method = 0;
  if (!ChooseElevationMethod(method, designUnavailable, promptKeyed, note)) return false;
  line.SetElevType(method);
  line.SetElevOptionsChosen(true);
  // The vertices are not changed here. The line receives the method and the keyed value, which is
  // null if the menu last ended with design or none.
  line.SetElevation(choice.keyedElevation);
  return true;
}

}  // namespace marvek::compute
