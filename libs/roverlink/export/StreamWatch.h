#pragma once
// The library's own watch of a correction connection: a thread reads the stream, cuts it into
// frames by the connection's correction format and raises the new-base-information flag when a
// base announces new base information.

class CRtkConnection;

namespace roverlink {

// Stops the running watch (closing its open use and dropping its reference), then, when
// `connection` is given, takes a reference and an open use on it and starts watching it.
void WatchCorrectionStream(CRtkConnection* connection);
// The watched connection, borrowed; null when none is watched.
CRtkConnection* WatchedCorrectionStream();
// The new-base-information flag, cleared by the call.
bool TakeNewBaseInformation();
// True for a base notice that announces new base information.
bool IsNewBaseNotice(const unsigned char* payload, int length);

}  // namespace roverlink
