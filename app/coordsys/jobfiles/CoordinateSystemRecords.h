#pragma once
// The coordinate-system records of a job file, written from the job set-up record (the
// fixed-width copy of the site's description, ProjectionDescription.h): ellipsoid "65", ground
// set-up "D5", shift grid "D8", projection "64" or "D0", datum "49" or "74", horizontal adjustment
// "50", vertical adjustment "81", names "C8" and the note "13" of the GNSS solution type. The
// records are read back by ReadCoordinateSystemRecord (app/formats/dcfile/CalibrationImport.h).
//
// Units of the file: distances in the job's distance unit, the projection angles in decimal
// degrees, the rotations of "49" and "50" in the job's angle unit; scales and slopes as they
// are. A null value stays null through every conversion.

#include "app/coordsys/description/ProjectionDescription.h"
#include "platform/core/CString.h"

class CDcFile;

// Units of the job, as the document keeps them: distance 0 metres, 1 international feet, 2 US
// survey feet (any other value metres); angle 0 degrees, any other value gons.
struct JobUnits {
  int distance = 0;
  int angle = 0;
};

// Writes the records in their order; false at the first record that cannot be written (a write
// that failed, a stereographic zone away from the poles, a datum of kind 514 or of no kind the
// file knows). A site on its local system (active side 0) is written as the oblique stereographic
// system about its project location.
bool WriteCoordinateSystemRecords(const JobSetupRecord& setup, const JobUnits& units,
                                  const CString& secondZoneText, CDcFile& file);

// The system of a site without a usable zone: "65" without values, "64" of kind ">" with only
// the project scale factor, "C8" of kind 2 with blank names.
bool WriteScaleOnlyCoordinateSystem(double projectScaleFactor, CDcFile& file);

// "HDW_SETUPGROUP_<number>" for a localisation record number other than 0, else
// "HDW_LOCAL_BASE_<localisation name>".
CString LocalisationRecordName(const CString& localisationName, int localisationNumber);

// A length in metres in the job's distance unit, an angle in radians in degrees or gons; null
// passes unchanged.
double MetresToJobDistance(double metres, const JobUnits& units);
double RadiansToJobAngle(double radians, const JobUnits& units);
