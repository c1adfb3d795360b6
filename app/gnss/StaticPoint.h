#pragma once
// The static GNSS occupation of a point: the name and code asked first, the receiver switched to
// static for the time of the site's "StaticMode" settings under a cancel dialog with progress,
// the positions of the occupation averaged and checked against its precisions, and the receiver
// roving again on every way out.
//
// User-interface thread only.

#include <functional>

#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "platform/core/CString.h"

namespace marvek::gnss {

// The name and code prompt of a point (false: cancelled). Until the field work's prompt is
// installed the caller's name and code stand.
using PointNamePrompt = std::function<bool(CString& name, CString& code)>;
PointNamePrompt SetPointNamePrompt(PointNamePrompt prompt);

// Occupies the point: `measured` gets the last position of the occupation with the averaged
// latitude, longitude and height, `grid` the averaged grid position. The receiver is switched
// static (`rtkStartStaticMode`, `rtkSetShouldBeRoving` 0) unless it delivers NMEA or a simulation
// runs, and roving again afterwards. False when cancelled, when the position is lost (the
// connection message 5402 then follows), when no position came, or when the averaged precisions
// exceed "StaticMode" "HorzAccuracy" or "VertAccuracy".
bool MeasureStaticGpsPoint(MEASURED_POSITION& measured, CLocation& grid, CString& name, CString& code);

// A GNSS point measured after the antenna prompt of `promptKind` (0, 2, 4 and 5 the calibration's
// prompts; 1 and 3 the occupation's, whose text says the point is held 15 s; above 5 none): Done,
// Height (the height edited, then asked again) and Back (`back`) or Cancel. Done needs a receiver
// (5184) and a fixed solution (5037, and the receiver status while not simulated; asked again),
// holds the point static (a cancelled hold asks again), then copies the current position into
// `measured`. A position less precise than the tolerance of its correction mode asks (7003):
// measure again, accept or give up. False for Back or Cancel, a failed hold or a give-up.
bool MeasureGpsPointWithPrompt(int promptKind, bool back, MEASURED_POSITION& measured);

// The static recording settings first (stored on OK), then MeasureStaticGpsPoint with them;
// false after Cancel.
bool MeasureStaticPointWithSettings(MEASURED_POSITION& measured, CLocation& grid, CString& name, CString& code);

// Holds the receiver static on the point for 15 s (150 steps of 100 ms) under a cancel dialog
// (5407, 5408), switched as MeasureStaticGpsPoint does. A cancel ends the hold early with
// `cancelled` set (true); a position lost on the way starts the connection message 5402 and
// gives false, as does a receiver that refuses static mode.
bool HoldStaticMode(bool& cancelled);

// Bench measurement of the current position: after the antenna height prompt (title 6512, text
// 5034: Done, Height (the height edited, then asked again), Back (false)) and with a receiver and
// a valid position (else 5184), the positions over the site's "Arvelo" "BenchTime" seconds (text
// 6513 under a cancel dialog, every 333 ms, an invalid position waiting as long) give the
// midpoints of their extremes: latitude, longitude and height (radians, metres) into `point`,
// sigma north, east and up into `sigmas`. False when the operator cancels or goes back, when a
// position is less precise than the location-grade pair (5385), or when no valid position came.
bool MeasureBenchPosition(CLocation& point, CLocation& sigmas);
// The same without the prompt: the measurement alone, of the current position or of the samples
// `source` gives.
using BenchSampleSource = std::function<RTK_POSITION()>;
bool RecordBenchPosition(CLocation& point, CLocation& sigmas, const BenchSampleSource& source = {});

}  // namespace marvek::gnss
