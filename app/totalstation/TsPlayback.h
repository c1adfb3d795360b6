#pragma once
// The position-log playback into the simulated instrument, a test aid (key L on the map): a log
// of the current site ("*xyz.log", one position a line: x, y and an optional z in project units,
// separated by commas) is read line by line every 500 ms and each position given to the
// simulated instrument as the shot that sees it from the station, while the station is oriented
// and the simulated instrument tracks (EDM mode 1).
//
// User-interface thread only.

#include <string_view>
#include <vector>

#include "platform/core/CString.h"

struct CLocation;

// The position of one line of a log in its own units: false unless its first two fields are
// numbers; `z` null without a numeric third field.
bool ParsePlaybackLine(std::string_view line, double& x, double& y, double& z);

// Every "*xyz.log" of the folder (full paths, sorted), and of the current site's folder.
void ListPositionLogsIn(const CString& folder, std::vector<CString>& logs);
void ListPositionLogs(std::vector<CString>& logs);
// One log of the site: false without one; several are offered in a list (template 20570).
bool ChoosePositionLog(CString& path);

// Closes an open log and keeps the name and flag; enabled, the 500 ms timer runs.
void StartPositionPlayback(bool enable, const CString& path);
// The timer stopped and the log closed.
void StopPositionPlayback();
bool IsPlaybackOpen();
bool IsPlaybackEnabled();

// The next position of the log in metres, its z lowered by the instrument height over the target
// height: a line without two numbers is skipped and the log starts again after its last line. A
// log without a good line (or one that cannot be opened) stops the playback: false.
bool ReadNextPlaybackPosition(CLocation& position);
// The simulated instrument takes the shot that sees the position from the station (event 7).
void FeedSimulatedShot(const CLocation& position);
// One tick of the timer: with an oriented station and the simulated instrument tracking, the next
// position fed to it.
void PlaybackTick();
