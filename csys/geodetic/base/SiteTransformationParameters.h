#pragma once
// The seven-parameter transformation of a latitude/longitude site about an origin: origin
// (x, y, z; null by default), translations X, Y, Z (metres), rotations X, Y, Z (radians) and a
// scale factor.
// Stream form, 81 bytes: version byte 0, origin x, y, z, translation X, Y, Z, rotation X, Y, Z,
// scale factor (doubles).

#include "csys/geodetic/base/Point3D.h"

class tSiteTransformationParameters {
 public:
  tSiteTransformationParameters();
  tSiteTransformationParameters(const tSiteTransformationParameters&) = default;
  tSiteTransformationParameters& operator=(const tSiteTransformationParameters&) = default;
  explicit tSiteTransformationParameters(tInputStream& stream);
  virtual ~tSiteTransformationParameters() = default;

  // Copies the origin into out and returns it.
  tPoint3D& GetOrigin(tPoint3D& out) const;
  void SetOrigin(tPoint3D origin) { origin_ = origin; }
  double GetTranslationX() const { return translationX_; }
  void SetTranslationX(double value) { translationX_ = value; }
  double GetTranslationY() const { return translationY_; }
  void SetTranslationY(double value) { translationY_ = value; }
  double GetTranslationZ() const { return translationZ_; }
  void SetTranslationZ(double value) { translationZ_ = value; }
  double GetRotationX() const { return rotationX_; }
  void SetRotationX(double value) { rotationX_ = value; }
  double GetRotationY() const { return rotationY_; }
  void SetRotationY(double value) { rotationY_ = value; }
  double GetRotationZ() const { return rotationZ_; }
  void SetRotationZ(double value) { rotationZ_ = value; }
  double GetScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(double value) { scaleFactor_ = value; }

  // Nonzero when the origins and the seven doubles compare equal.
  friend int operator==(const tSiteTransformationParameters& a, const tSiteTransformationParameters& b);

  void Write(tOutputStream& stream) const;
  // Sets the origin to null first; a version other than 0 sets error 1 and reads nothing more.
  void Read(tInputStream& stream);

 private:
  tPoint3D origin_;
  double translationX_ = 0.0;
  double translationY_ = 0.0;
  double translationZ_ = 0.0;
  double rotationX_ = 0.0;
  double rotationY_ = 0.0;
  double rotationZ_ = 0.0;
  double scaleFactor_ = 1.0;
};
