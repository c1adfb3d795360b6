#pragma once
// The position output: measurements sent as short text records through one serial port to a
// device at the controller (a data logger, a display, a machine computer). The port is held for
// the whole run and steered by the site's "ComPortOutput" settings (gSite.ComPortOutput); the
// measuring code decides when to write and calls the two writers.
//
// Records, plain ASCII in one write, beginning with "0" and a line break and ending with ">":
//   angles         "0\r\n7=<horizontal>\r\n8=<vertical>\r\n9=<slope distance %lf>\r\n>"
//   grid position  "0\r\n37=<north %lf>\r\n38=<east %lf>\r\n39=<elevation %lf>\r\n>"
// No record is written while the instrument reports that it is out of level (the application's
// level warning, CFSApp::m_levelWarning).
//
// User-interface thread only.

class CFSSerialPort;

// The output port (8 data bits, no parity, one stop bit, no flow control).
CFSSerialPort& GetOutputPort();

// True when the port is open afterwards; a closed port takes "Port" and "BaudRate" first (a rate
// of 0 or less keeps the port's own).
bool OpenOutputPort();
// The result of the close; true when the port was not open.
bool CloseOutputPort();
// The open port's number, else -1.
int GetOutputPortNumber();

// The level warning of the application object (false without one).
bool IsOutputSuppressed();

// The raw observation: angles in radians, the slope distance in metres. False while suppressed or
// when the port does not open; a distance not above 0 (or not a number) writes nothing and
// answers true; else whether the record was written.
bool OutputAnglesToPort(double horizontal, double vertical, double slopeDistance);
// Metres, east first; the record carries north first. False while suppressed or when the port
// does not open, else whether the record was written.
bool OutputGridPositionToPort(double east, double north, double elevation);
