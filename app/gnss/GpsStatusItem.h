#pragma once
// The key bar's GNSS status item and the GNSS layer's shared images and texts. The item shows,
// left of the battery, whether a receiver is connected (the blinking device mark and "?" while
// none is) and the solution of the current position (fixed, float, code, autonomous, none); while
// the position service raises its position warning the solution blinks with the warning's phase.
// A tap on the battery shows its level, anywhere else the receiver status dialog.
//
// User-interface thread only.

#include "app/ui/bars/StatusItem.h"
#include "platform/core/CString.h"

namespace marvek::gnss {

// The solutions the item names.
enum class GnssSolution { kNone, kFixed, kFloat, kCode, kAutonomous };
// The solution of a receiver's solution type.
GnssSolution SolutionOfType(int solutionType);
// The solution of the current position (none without a valid one).
GnssSolution CurrentSolution();

// The texts of the GNSS layer, loaded once at start-up (LoadGnssImages): 7244 split at its line
// break into the names of the fixed and the float solution, 7242 the code solution, 7241 the
// autonomous one, and 12022.
struct GnssLayerTexts {
  CString fixed, floating, code, autonomous, area;
};
const GnssLayerTexts& GnssTexts();
// The shared Esc, Enter and Backspace key images (bitmaps 20539, 20540, 20591) and the texts.
void LoadGnssImages();
// The name of a solution ("-" for none).
CString SolutionName(GnssSolution solution);

}  // namespace marvek::gnss

class CFSGPSStatusItem : public CFSHardwareStatusItem {
 public:
  // The item repaints at this period while it is on a bar.
  static constexpr UINT kRefreshTimer = 17186;
  static constexpr UINT kRefreshMs = 1000;

  CFSGPSStatusItem();
  ~CFSGPSStatusItem() override;

  void Attach(CFSToolbar* bar) override;
  void Detach() override;
  void Draw(CDC* dc) override;
  void OnTimer(UINT id) override;
  void OnLButtonDown(POINT* point) override;

  // A receiver (or the simulation) is connected.
  static bool IsReceiverConnected();
  // The solution text the item draws now: empty without a receiver and during the warning's dark
  // phase.
  CString ShownSolutionText() const;
};
