#pragma once
// The horizontal and vertical adjustment of a site (grid metres, radians).
//
// Horizontal: a rotation about an origin, a translation and a scale factor. Vertical: a
// constant adjustment and slopes north and east about a vertical origin.
// Stream form, 89 bytes: version byte 0, then the eleven doubles in field order.

class tInputStream;
class tOutputStream;

class tSiteAdjustmentParameters {
 public:
  tSiteAdjustmentParameters() = default;
  tSiteAdjustmentParameters(const tSiteAdjustmentParameters&) = default;
  tSiteAdjustmentParameters& operator=(const tSiteAdjustmentParameters&) = default;
  explicit tSiteAdjustmentParameters(tInputStream& stream);
  virtual ~tSiteAdjustmentParameters() = default;

  double GetHorizontalOriginNorth() const { return horizontalOriginNorth_; }
  void SetHorizontalOriginNorth(double value) { horizontalOriginNorth_ = value; }
  double GetHorizontalOriginEast() const { return horizontalOriginEast_; }
  void SetHorizontalOriginEast(double value) { horizontalOriginEast_ = value; }
  // Rotation about the horizontal origin (radians).
  double GetRotation() const { return rotation_; }
  void SetRotation(double value) { rotation_ = value; }
  double GetTranslationNorth() const { return translationNorth_; }
  void SetTranslationNorth(double value) { translationNorth_ = value; }
  double GetTranslationEast() const { return translationEast_; }
  void SetTranslationEast(double value) { translationEast_ = value; }
  double GetScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(double value) { scaleFactor_ = value; }
  double GetVerticalOriginNorth() const { return verticalOriginNorth_; }
  void SetVerticalOriginNorth(double value) { verticalOriginNorth_ = value; }
  double GetVerticalOriginEast() const { return verticalOriginEast_; }
  void SetVerticalOriginEast(double value) { verticalOriginEast_ = value; }
  double GetConstantAdjustment() const { return constantAdjustment_; }
  void SetConstantAdjustment(double value) { constantAdjustment_ = value; }
  double GetSlopeNorth() const { return slopeNorth_; }
  void SetSlopeNorth(double value) { slopeNorth_ = value; }
  double GetSlopeEast() const { return slopeEast_; }
  void SetSlopeEast(double value) { slopeEast_ = value; }

  // 1 when the horizontal origin, rotation and translation are 0 and the scale factor 1.0.
  int HasNoHorizontalAdjustment() const;
  // 1 when the vertical origin, constant adjustment and slopes are 0.
  int HasNoVerticalAdjustment() const;

  // Nonzero when all eleven doubles compare equal.
  friend int operator==(const tSiteAdjustmentParameters& a, const tSiteAdjustmentParameters& b);

  void Write(tOutputStream& stream) const;
  // A version other than 0 sets error 1 and reads nothing more.
  void Read(tInputStream& stream);

 private:
  double horizontalOriginNorth_ = 0.0;
  double horizontalOriginEast_ = 0.0;
  double rotation_ = 0.0;
  double translationNorth_ = 0.0;
  double translationEast_ = 0.0;
  double scaleFactor_ = 1.0;
  double verticalOriginNorth_ = 0.0;
  double verticalOriginEast_ = 0.0;
  double constantAdjustment_ = 0.0;
  double slopeNorth_ = 0.0;
  double slopeEast_ = 0.0;
};
