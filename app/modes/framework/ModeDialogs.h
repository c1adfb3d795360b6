#pragma once
// The two dialogs the base modes open: the icon help (a row of image and text per line) and the
// wait dialog of the blank modes. Each goes through one replaceable function, so tests see what
// a mode asks for and the toolkit's own dialogs can take over without the modes changing.
//
// User-interface thread only.

#include <functional>
#include <memory>
#include <vector>

#include "app/modes/framework/BaseMode.h"

namespace marvek::modes {

// Shows the icon help with the lines (never called without a line).
using IconHelpRunner = std::function<void(const std::vector<IconHelpLine>& lines)>;
void RunIconHelp(const std::vector<IconHelpLine>& lines);
// Installs a runner; an empty one restores the default (the toolkit's icon help dialog).
// Returns the runner installed before.
IconHelpRunner SetIconHelpRunner(IconHelpRunner runner);

// A wait dialog shown while it lives.
class ModeWaitDialog {
 public:
  virtual ~ModeWaitDialog() = default;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
};

// Opens a wait dialog with the text of `textId` and a progress range of 0 to `range`.
using WaitDialogMaker = std::function<std::unique_ptr<ModeWaitDialog>(unsigned textId, int range)>;
std::unique_ptr<ModeWaitDialog> OpenWaitDialog(unsigned textId, int range);
// Installs a maker; an empty one restores the default (the application's wait dialog).
// Returns the maker installed before.
WaitDialogMaker SetWaitDialogMaker(WaitDialogMaker maker);

}  // namespace marvek::modes
