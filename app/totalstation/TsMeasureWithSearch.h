#pragma once
// One try of the averaged measurement of a robotic instrument that may have lost its prism: the
// target searched for and locked, then the averaged shot (method 7). Stakeout repeats the try
// under its own cancel dialog while the retry output asks for another one.
//
// User-interface thread only.

struct TSOBSERVATION;
class CCancelDialog;

// `search`: search even while the target is locked. `found`: the target was found (or already
// locked). `retry`: the search found nothing and another try is wanted (false after a cancel or a
// failed measurement). `publish`: the averaged shot becomes the current position. The operator's
// Cancel on `dialog` (may be null) ends the try before anything is measured. True when the shot
// was taken into `shot`.
bool TsMeasureWithSearch(TSOBSERVATION& shot, bool search, bool& found, bool& retry, bool publish,
                         CCancelDialog* dialog);
