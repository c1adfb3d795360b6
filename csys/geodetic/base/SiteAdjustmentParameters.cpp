/*
 * Compares the eleven adjustment values, tests them for having no effect, and streams them behind
 * a version byte. Write and Read list the fields separately but in the same order; a new field has
 * to join both lists and operator==, and changes the stream form.
 */
#include "csys/geodetic/base/SiteAdjustmentParameters.h"

#include <initializer_list>

#include "csys/geodetic/base/Stream.h"

tSiteAdjustmentParameters::tSiteAdjustmentParameters(tInputStream& stream) {
  // The field defaults are already in place here, so a refused version leaves an object with zero
  // offsets and scale factor 1.0.
  Read(stream);
}

int tSiteAdjustmentParameters::HasNoHorizontalAdjustment() const {
  // The comparisons are exact, without tolerance: a rotation of 1e-15 already counts as an
  // adjustment. The scale factor is neutral at 1.0 because it multiplies.
  return horizontalOriginNorth_ == 0.0 && horizontalOriginEast_ == 0.0 && rotation_ == 0.0 &&
         translationNorth_ == 0.0 && translationEast_ == 0.0 && scaleFactor_ == 1.0;
}

int tSiteAdjustmentParameters::HasNoVerticalAdjustment() const {
  return verticalOriginNorth_ == 0.0 && verticalOriginEast_ == 0.0 && constantAdjustment_ == 0.0 &&
         slopeNorth_ == 0.0 && slopeEast_ == 0.0;
}

int operator==(const tSiteAdjustmentParameters& a, const tSiteAdjustmentParameters& b) {
  return a.horizontalOriginNorth_ == b.horizontalOriginNorth_ &&
         a.horizontalOriginEast_ == b.horizontalOriginEast_ && a.rotation_ == b.rotation_ &&
         a.translationNorth_ == b.translationNorth_ && a.translationEast_ == b.translationEast_ &&
         a.scaleFactor_ == b.scaleFactor_ && a.verticalOriginNorth_ == b.verticalOriginNorth_ &&
         a.verticalOriginEast_ == b.verticalOriginEast_ && a.constantAdjustment_ == b.constantAdjustment_ &&
         a.slopeNorth_ == b.slopeNorth_ && a.slopeEast_ == b.slopeEast_;
}

void tSiteAdjustmentParameters::Write(tOutputStream& stream) const {
  stream.WriteByte(0);
  for (double value : {horizontalOriginNorth_, horizontalOriginEast_, rotation_, translationNorth_,
                       translationEast_, scaleFactor_, verticalOriginNorth_, verticalOriginEast_,
                       constantAdjustment_, slopeNorth_, slopeEast_}) {
    stream.WriteDouble(value);
  }
}

void tSiteAdjustmentParameters::Read(tInputStream& stream) {
  uint8_t version = 0;
  stream.ReadByte(version);
  if (version != 0) {
    stream.SetError(1);
    return;
  }
  // The list holds addresses so that the loop fills the members themselves, not copies.
  for (double* value : {&horizontalOriginNorth_, &horizontalOriginEast_, &rotation_, &translationNorth_,
                        &translationEast_, &scaleFactor_, &verticalOriginNorth_, &verticalOriginEast_,
                        &constantAdjustment_, &slopeNorth_, &slopeEast_}) {
    stream.ReadDouble(*value);
  }
}
