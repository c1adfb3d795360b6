/*
 * Keeps a site's origin, shifts, rotations and scale factor, and compares and streams them as one
 * record of ten doubles. Write and Read spell out the origin's coordinates rather than using
 * tPoint3D's own stream form, which would put a second version byte into the record.
 */
#include "csys/geodetic/base/SiteTransformationParameters.h"

#include <initializer_list>

#include "csys/geodetic/base/Stream.h"

tSiteTransformationParameters::tSiteTransformationParameters() {
  // A default tPoint3D is 0, 0, 0, a real position, so the null origin has to be set explicitly.
  origin_.SetNull();
}

tSiteTransformationParameters::tSiteTransformationParameters(tInputStream& stream) : tSiteTransformationParameters() {
  Read(stream);
}

tPoint3D& tSiteTransformationParameters::GetOrigin(tPoint3D& out) const {
  out = origin_;
  return out;
}

int operator==(const tSiteTransformationParameters& a, const tSiteTransformationParameters& b) {
  return (a.origin_ == b.origin_) && a.translationX_ == b.translationX_ && a.translationY_ == b.translationY_ &&
         a.translationZ_ == b.translationZ_ && a.rotationX_ == b.rotationX_ && a.rotationY_ == b.rotationY_ &&
         a.rotationZ_ == b.rotationZ_ && a.scaleFactor_ == b.scaleFactor_;
}

void tSiteTransformationParameters::Write(tOutputStream& stream) const {
  stream.WriteByte(0);
  for (double value : {origin_.x, origin_.y, origin_.z, translationX_, translationY_, translationZ_, rotationX_,
                       rotationY_, rotationZ_, scaleFactor_}) {
    stream.WriteDouble(value);
  }
}

void tSiteTransformationParameters::Read(tInputStream& stream) {
  // This happens before the version is checked, so a refused version loses the old origin while
  // the other seven values stay.
  origin_.SetNull();
  uint8_t version = 0;
  stream.ReadByte(version);
  if (version != 0) {
    stream.SetError(1);
    return;
  }
  for (double* value : {&origin_.x, &origin_.y, &origin_.z, &translationX_, &translationY_, &translationZ_,
                        &rotationX_, &rotationY_, &rotationZ_, &scaleFactor_}) {
    stream.ReadDouble(*value);
  }
}
