#pragma once
// The GNSS base set-up: the base's point (a control point of the site with its elevation or a
// keyed-in grid point, each through the site's coordinate system, or the receiver's own averaged
// position; in the base-move form the new point measured for the move), the base antenna's
// measured height, the receiver made a base (rtkReceiverSetBaseMode) with the correction radio
// transmitting when one is connected, the "BaseStation" and "BaseAntenna" sections stored and the
// summary shown.
//
// User-interface thread only.

namespace marvek::gnss {

// True when the base was set up and the summary shown; false when the operator left or a step
// failed (with its message). `flag` is the caller's and not read.
bool RunGpsBaseSetUp(bool& flag, bool moveBase);
// The same with the auto-detection paused meanwhile.
void SetUpGpsBase();

}  // namespace marvek::gnss
