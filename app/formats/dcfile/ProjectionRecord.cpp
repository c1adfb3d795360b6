/*
 * Gives a coordinate-system record its starting state. The constructor runs the same Reset that
 * callers use to clear a record for reuse, so a new record and a reset one hold the same values.
 * Unknown measurements start as the null value, the option codes as -2, texts empty, and the rest
 * as neutral figures.
 */
#include "app/formats/dcfile/ProjectionRecord.h"

#include "common/values/NullValue.h"

CSProProjectionRecord::CSProProjectionRecord() { Reset(); }

CSProProjectionRecord::~CSProProjectionRecord() = default;

// The plain members have no initialisers in the class, so a number or flag added there stays
// indeterminate until it is set here as well.
void CSProProjectionRecord::Reset() {
  activeSide = 0;
  heightMode = 0;
  recordKind = kRecordKindNone;
  descriptionValue = -2;
  for (CString* text : {&zoneGroupName, &recordName, &zoneName, &datumName, &ellipsoidName, &geoidName, &zoneText1,
                        &northShiftGridFile, &eastShiftGridFile, &gridDatumLatitudeFile, &gridDatumLongitudeFile,
                        &gridDatumHeightFile, &geoidFile, &zoneText2, &localisationName}) {
    text->Empty();
  }
  zoneKind = 0;
  for (double* value : {&centralLatitude, &centralLongitude, &heightAboveEllipsoid, &falseNorthing, &falseEasting,
                        &heightAboveGeoid, &scaleFactor, &northernParallel, &southernParallel}) {
    *value = kNullValue;
  }
  originType = azimuthType = rectified = systemType = -2;
  southAzimuth = northingsSouth = eastingsWest = groundSetUp = false;
  projectLatitude = projectLongitude = kNullValue;
  // The ground set-up starts as an identity: scale 1 and offsets 0 change no coordinate, while its
  // position above stays null.
  projectHeight = 0.0;
  groundScaleFactor = 1.0;
  northOffset = eastOffset = 0.0;
  datumKind = kDatumKindNone;
  semiMajorAxis = inverseFlattening = kNullValue;
  rotationX = rotationY = rotationZ = 0.0;
  translationX = translationY = translationZ = kNullValue;
  datumScale = 0.0;
  projectionKey = 0;
  for (double* value : {&horizontalOrigin1, &horizontalOrigin2, &horizontalShift1, &horizontalShift2,
                        &horizontalRotation, &horizontalScale, &verticalOrigin1, &verticalOrigin2, &verticalConstant,
                        &verticalSlope1, &verticalSlope2, &localisationLatitude, &localisationLongitude,
                        &localisationHeight}) {
    *value = kNullValue;
  }
  localisationKey = 0;
  for (double& value : localisationHorizontal) value = kNullValue;
  for (double& value : localisationVertical) value = kNullValue;
}
