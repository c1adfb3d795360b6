#pragma once
// The two seven-parameter sets of a site transformation as the parameter set holds them: the
// position set and the height set, each dX, dY, dZ (metres), rX, rY, rZ (radians) and scale.
// Every value starts null (1e308); the set is undefined while any value is null.

#include <cstdint>

class tSiteTransformationSets {
 public:
  tSiteTransformationSets();
  // Copies the undefined flag and all fourteen values.
  tSiteTransformationSets(const tSiteTransformationSets& other);
  tSiteTransformationSets& operator=(const tSiteTransformationSets& other);
  virtual ~tSiteTransformationSets() = default;

  // 1 while any of the fourteen values is null, 0 when all are set.
  int32_t IsUndefined() const { return undefined_; }

  // Value k of the fourteen: 0-6 the position set, 7-13 the height set, each dX, dY, dZ, rX,
  // rY, rZ, scale.
  double GetValue(int index) const { return values_[index]; }
  void SetValue(int index, double value);

  double GetPositionDX() const { return values_[0]; }
  double GetPositionDY() const { return values_[1]; }
  double GetPositionDZ() const { return values_[2]; }
  double GetPositionRX() const { return values_[3]; }
  double GetPositionRY() const { return values_[4]; }
  double GetPositionRZ() const { return values_[5]; }
  double GetPositionScale() const { return values_[6]; }
  double GetHeightDX() const { return values_[7]; }
  double GetHeightDY() const { return values_[8]; }
  double GetHeightDZ() const { return values_[9]; }
  double GetHeightRX() const { return values_[10]; }
  double GetHeightRY() const { return values_[11]; }
  double GetHeightRZ() const { return values_[12]; }
  double GetHeightScale() const { return values_[13]; }
  void SetPositionDX(double v) { SetValue(0, v); }
  void SetPositionDY(double v) { SetValue(1, v); }
  void SetPositionDZ(double v) { SetValue(2, v); }
  void SetPositionRX(double v) { SetValue(3, v); }
  void SetPositionRY(double v) { SetValue(4, v); }
  void SetPositionRZ(double v) { SetValue(5, v); }
  void SetPositionScale(double v) { SetValue(6, v); }
  void SetHeightDX(double v) { SetValue(7, v); }
  void SetHeightDY(double v) { SetValue(8, v); }
  void SetHeightDZ(double v) { SetValue(9, v); }
  void SetHeightRX(double v) { SetValue(10, v); }
  void SetHeightRY(double v) { SetValue(11, v); }
  void SetHeightRZ(double v) { SetValue(12, v); }
  void SetHeightScale(double v) { SetValue(13, v); }

  static constexpr int kValueCount = 14;

 private:
  int32_t undefined_ = 1;
  double values_[kValueCount];
};
