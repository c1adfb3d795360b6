#pragma once
// The azimuth system of a zone: how its azimuths are counted, and its positive coordinate
// directions and false origin, carried for the converters that show azimuths.

#include <cstdint>

class tZoneOrientation {
 public:
  enum System : int32_t {
    kNorthAzimuth = 1,     // clockwise from grid north
    kSouthAzimuth = 2,     // clockwise from grid south
    kEastAnticlockwise = 3,  // anticlockwise from grid east
  };
  enum Direction : int32_t {
    kSouthWest = 1,
    kNorthEast = 2,
    kSouthEast = 3,
    kNorthWest = 4,
  };

  tZoneOrientation() = default;
  tZoneOrientation(int32_t system, int32_t direction, double falseNorthing, double falseEasting)
      : system_(system), direction_(direction), falseNorthing_(falseNorthing), falseEasting_(falseEasting) {}
  tZoneOrientation(const tZoneOrientation&) = default;
  tZoneOrientation& operator=(const tZoneOrientation&) = default;
  virtual ~tZoneOrientation() = default;

  int32_t GetSystem() const { return system_; }
  void SetSystem(int32_t system) { system_ = system; }
  int32_t GetDirection() const { return direction_; }
  void SetDirection(int32_t direction) { direction_ = direction; }
  double GetFalseNorthing() const { return falseNorthing_; }
  void SetFalseNorthing(double value) { falseNorthing_ = value; }
  double GetFalseEasting() const { return falseEasting_; }
  void SetFalseEasting(double value) { falseEasting_ = value; }

  // A north azimuth x (radians) in this system, in [0, 2pi), and back: the conversion is its own
  // inverse. System 2: x - pi; system 3: pi/2 - x; others: x. The null value passes through.
  double ConvertAzimuth(double x) const;

 private:
  int32_t system_ = kNorthAzimuth;
  int32_t direction_ = kNorthEast;
  double falseNorthing_ = 0.0;
  double falseEasting_ = 0.0;
};
