#pragma once
// Reading a fixed-width job file into a projection record: the calibration import.
//
// Records come in any order and any number of times; a later record overwrites what an earlier
// one set. Distances are converted from the header's distance unit to metres, angles of the
// datum and horizontal adjustment from its angle unit to radians, latitudes, longitudes and
// projection angles from degrees to radians; null (and -99,900,000 for distances and the
// header-unit angles) passes every conversion unchanged. Before any header the units are metres
// and degrees.

#include "platform/core/CString.h"

class CSProProjectionRecord;

// What the reading of one file has learnt so far.
struct DcReadState {
  int angleUnit = 1;     // 1 degrees, 2 gons, 3 mils
  int distanceUnit = 1;  // 1 metres, 2 international feet, 3 US survey feet
  bool datumRead = false;               // a "49" record
  bool horizontalAdjustmentRead = false;  // a "50" record with an origin
  bool verticalAdjustmentRead = false;    // an "81" record
};

// Takes one line into the description by its type: the header's units into the state, the
// coordinate-system records into the description; other types change nothing. Returns 0, or for
// an orientation record ("78", "D4") that stops the import the number of its message: 6521 for
// a grid direction other than 1 to 4, 8146 for south azimuths on a site counting from north,
// 8147 for a grid direction other than the site's.
int ReadCoordinateSystemRecord(const CString& line, CSProProjectionRecord& description, DcReadState& state);

// Reads the job file at `path` into a new description and, on success, hands it to `record`
// with the calibration count taken from the system name and whether both a horizontal and a
// vertical adjustment were read. False, with the caller's values untouched, when the file cannot
// be opened or an orientation record stops the import (its message is shown then).
bool ReadCalibrationJobFile(const CString& path, CSProProjectionRecord& record, int& calibrationCount,
                            bool& bothAdjustmentsRead);
