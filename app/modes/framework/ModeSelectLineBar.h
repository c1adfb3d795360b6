#pragma once
// The basic select-line bar of the mode bars (ModeBarCatalogue.h), apart because its line-name box
// is the alignment pickers' own.

#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/pickers/AlignmentPickers.h"

// The basic select-line bar: the line results, list and last-line buttons and the typed line name.
class CFSModeToolBarForBasicSelectLineWithLineEdit : public CFSModeToolBarWithBox<CFSAlignEditBox> {
 public:
  static constexpr int kToolbarId = 4;
  CFSModeToolBarForBasicSelectLineWithLineEdit();

 protected:
  void PlaceEditBoxes() override;
};
