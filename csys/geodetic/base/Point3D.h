#pragma once
// A coordinate triple x, y, z (metres or radians, as the owner keeps them); 1e308 in a
// coordinate is the null value.

class tInputStream;
class tOutputStream;

struct tPoint3D {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  tPoint3D() = default;
  tPoint3D(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  // All three 0.
  void Clear();
  // All three the null value 1e308.
  void SetNull();

  double GetX() const { return x; }
  double GetY() const { return y; }
  double GetZ() const { return z; }
  void SetX(double value) { x = value; }
  void SetY(double value) { y = value; }
  void SetZ(double value) { z = value; }

  // Nonzero when x, y and z each compare equal.
  friend int operator==(const tPoint3D& a, const tPoint3D& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }

  // Stream form, 25 bytes: version byte 0, then x, y, z as doubles.
  void Write(tOutputStream& stream) const;
  // Reads the stream form; a version other than 0 sets error 1 and leaves the triple as it was.
  tPoint3D& Read(tInputStream& stream);
};
