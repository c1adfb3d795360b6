#pragma once
// The elevation of created points that have none of their own: none, one keyed elevation, or the
// design elevation at each point. The operator chooses once (the choice holds for the program's
// run); the menu comes back only when the design method has become impossible or the operator
// asks for it, and the keyed method asks for its elevation once per store, pre-filled.
//
// The operations that apply the choice belong to CFSPointCreationBaseMode (PointCreation.h).
// User-interface thread only.

#include "app/foundation/values/Location.h"
#include "app/ui/dialogs/AutoMenuDlg.h"

namespace marvek::compute {

struct PointElevationChoice {
  static constexpr int kNone = 0, kKeyed = 1, kDesign = 2;
  int method = kNone;
  double keyedElevation = kNullValue;  // metres
  bool chosen = false;                 // the operator confirmed a method
};

PointElevationChoice& ThePointElevationChoice();
// Back to the start of the program (for tests).
void ResetPointElevationChoice();

// The menu: 1 design elevation (when the design can give one), 2 keyed elevation, 3 none.
class CFSPointCreationDetermineElevDlg : public CFSAutoMenuDlg {
 public:
  CFSPointCreationDetermineElevDlg();
  // Item 1 closes only after the design offset edit was confirmed, item 2 only after an elevation
  // was entered.
  void OnOK() override;

  int m_method = PointElevationChoice::kNone;
  double m_elevation = kNullValue;
  bool m_note = false;  // the elevation entry shows its note
};

// The keyed elevation asked in the enter-elevation dialog (pre-filled unless null); false for
// Cancel, `elevation` unchanged then.
bool AskKeyedElevation(double& elevation, bool note);

}  // namespace marvek::compute
