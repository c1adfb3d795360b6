#pragma once
// The pause of both instrument auto-detection threads (GNSS and total station) around work that
// opens instrument, port or receiver dialogs. Pauses nest: every PauseAutoDetect is paired with
// one ResumeAutoDetect, and the last resume lets the threads probe again. The detectors
// themselves are the application's (CFSApp::PauseDetectors, CFSApp::ResumeDetectors); without an
// application object nothing happens.

// Pauses both detectors; with `wait` also waits until their probes are idle. Returns `wait`.
bool PauseAutoDetect(bool wait);
// The same, returning `value` (for callers that pass a result through).
int PauseAutoDetect(bool wait, int value);
// Resumes both detectors once.
void ResumeAutoDetect();
