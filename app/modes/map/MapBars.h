#pragma once
// The two vertical bars at the top-right edge of every map control, and the program-wide state
// that the map controls share. The options bar holds the map tools (zoom to extents, zoom
// rectangle, centre on the position, pan), the zoom bar the zoom buttons and the display
// options; both start with the same switch button, and the last bar chosen holds for every
// control. The buttons post their commands to the bar's parent, the map control.

#include <memory>
#include <vector>

#include "app/ui/bars/Toolbar.h"

// Commands of the map bars' buttons.
enum : UINT {
  kCmdMapSwitchBar = 32793,
  kCmdMapZoomExtents = 32794,
  kCmdMapZoomWindow = 32795,
  kCmdMapZoomIn = 32797,
  kCmdMapZoomOut = 32798,
  kCmdMapCentrePosition = 32799,
  kCmdMapDisplayOptions = 32802,
  kCmdMapPanMode = 33044,
};

// Both bars hold five icon buttons laid out vertically.
class CFSMapBar : public CFSToolbar {
 public:
  ~CFSMapBar() override;
  // The button of a command; null when the bar has none.
  CFSIconButton* FindButton(UINT command) const;

  struct Button {
    UINT icon;
    UINT command;
  };

 protected:
  explicit CFSMapBar(const Button (&buttons)[5]);

 private:
  std::vector<std::unique_ptr<CFSIconButton>> m_buttons;
};

// "MapOptionsBar": switch, zoom to extents, zoom rectangle, centre on the position, pan.
class CFSMapOpBar : public CFSMapBar {
 public:
  CFSMapOpBar();
};

// "MapZoomBar": switch, zoom to extents, zoom in, zoom out, display options.
class CFSMapZoomBar : public CFSMapBar {
 public:
  CFSMapZoomBar();
};

// The sum of the heights of a bar's items.
int SumToolbarItemHeights(CFSToolbar& bar);

// What the map controls share, program-wide.
struct MapControlGlobals {
  int lastChosenBar = 0;           // 0 the options bar, 1 the zoom bar
  bool rateDisplay = false;        // the position rate is shown (the map dialog switches it)
  double positionRate = 0.0;       // Hz
  int leftBarsWidth = 0;           // the map dialog's left bars, side by side
  int leftBarsHeight = 0;          // their greatest height
  bool popupDismissed = false;     // a press dismissed the pop-up message
};
MapControlGlobals& GetMapControlGlobals();

// A position update at `tickMs` (the program's tick count): the rate is 1 over the mean of the
// last ten intervals (0 below 0.0001 s); while the rate is shown, the corner of every view of
// the top map dialog that shows it is redrawn.
void NotePositionUpdate(unsigned long tickMs);
