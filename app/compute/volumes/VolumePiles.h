#pragma once
// The volume wizard's pile page: the boundary lines of the volume tapped on the plan under a
// prompt bar. Leaving it checks them (more than two vertices, open ones closed after a question,
// one that would cross itself sent to the delete-data menu, a crossing with a break line only
// after Yes) and computes the volume against the design.
//
// User-interface thread only.

#include "app/modes/pickers/SurfaceLinePickers.h"
#include "app/ui/bars/Toolbar.h"

namespace marvek::compute {

class CFSVolumeWizard;

// The pile page's top bar: its prompt (5715).
class CFSSelectPileBar : public CFSToolbar {
 public:
  CFSSelectPileBar();
  CFSStaticTextItem m_prompt;
};

class CFSSelectPileDlg : public CFSSelectBoundaryDlg {
 public:
  explicit CFSSelectPileDlg(CFSVolumeWizard& wizard);
  BOOL OnInitDialog() override;
  // The page may be left once the tapped lines are fit for a volume and it is computed.
  bool SaveData() override;

 private:
  CFSVolumeWizard& m_wizard;
  CFSSelectPileBar m_pileBar;
};

}  // namespace marvek::compute
