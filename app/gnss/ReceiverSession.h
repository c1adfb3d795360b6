#pragma once
// The receiver's rover session: connecting the found receiver (or the one the site remembers) as
// the program's receiver, its connection state and rover mark, the site's checks and the position
// service; and its end, with the receiver powered off and the dial-up link hung up when asked.
// The receiver library's reasons for refusing a receiver reach the operator while a session is
// being made.
//
// User-interface thread only.

namespace marvek::gnss {

// Connects `receiver` (a receiver handle, the caller keeping its own reference), or with none
// the program's receiver connected already, else the receiver of the site's last rover
// connection, as the program's receiver; false when none connects. The connection state becomes 11 for a receiver delivering NMEA, else 5; the rover
// mark is set for correction method 10. With `reconnectOnly` message 7084 follows and the result
// is true; otherwise the site's calibration class is checked against the solution (text 7339),
// the solution's criteria applied and the position service started.
bool StartGpsRoverSession(bool reconnectOnly, int flag, void* receiver);

// Ends the session: the position service stopped, the receiver powered off when asked
// (`rtkPowerOffReceiver`) and released, and, when asked and a dial-up link is open, the link
// hung up under the busy dialog of text 6245.
void DisconnectGpsReceiver(bool powerOff, bool closeDialup);

}  // namespace marvek::gnss
