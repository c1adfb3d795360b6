#pragma once
// Switching the measuring method as the field dialogs and menus do: the method and its height
// slot (SetMeasurementMode), the map's driving-mode message on entering and leaving the driving
// methods, and the receiver's 1 Hz output for standing measurements where the installation asks
// for it with the marker file "EnableStanding1HzMode.txt" beside the program.
//
// User-interface thread only.

// Makes `method` (0 to 9, GNSS or total station) the current measuring method. Entering a
// driving method (2, 4) from another shows the map's driving-mode message (until tapped);
// leaving them clears it while it shows. With a connected receiver that does not deliver NMEA
// and the marker file, the receiver's output goes to 1 Hz for method 0 and back to its own rate
// for any other method.
void SetGnssMeasureMethod(int method);

// The marker file that asks for the 1 Hz output while standing.
inline constexpr const char16_t* kStanding1HzMarkerFile = u"EnableStanding1HzMode.txt";
