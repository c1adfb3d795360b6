#pragma once
// Grid settings shared by zone groups, zones, sites and the parameter set of a coordinate
// system: length units of coordinates and heights, positive coordinate directions, the azimuth
// convention and the altitude reference.
//
// Stream form (version 2, 17 bytes): version, horizontal and vertical unit letters, south
// azimuth, south positive and west positive (4-byte integers), direction code '1'-'4',
// orientation code '1'-'3'. Versions 0 (11 bytes: one flag for both directions, no codes) and
// 1 (one flag for both directions) are read as well.

#include <cstdint>

class tInputStream;
class tOutputStream;

class tAziParameters {
 public:
  tAziParameters() = default;
  tAziParameters(const tAziParameters&) = default;
  // Copies the seven fields and the version.
  tAziParameters& operator=(const tAziParameters&) = default;
  // Reads the stream form (see Read).
  explicit tAziParameters(tInputStream& stream);
  virtual ~tAziParameters() = default;

  // Length unit codes (tLengthConverter) of coordinates and heights.
  int32_t GetHorizontalUnits() const { return horizontalUnits_; }
  void SetHorizontalUnits(int32_t unit) { horizontalUnits_ = unit; }
  int32_t GetVerticalUnits() const { return verticalUnits_; }
  void SetVerticalUnits(int32_t unit) { verticalUnits_ = unit; }
  // A code 1 to 4, stored and exchanged unchanged.
  int32_t GetDirectionCode() const { return directionCode_; }
  void SetDirectionCode(int32_t code) { directionCode_ = code; }
  // Azimuths from grid south (1) or grid north (0).
  int32_t IsSouthAzimuth() const { return southAzimuth_; }
  void SetSouthAzimuth(int32_t on) { southAzimuth_ = on; }
  // Positive coordinate directions: south (1) or north (0), west (1) or east (0).
  int32_t IsSouthPositive() const { return southPositive_; }
  void SetSouthPositive(int32_t on) { southPositive_ = on; }
  int32_t IsWestPositive() const { return westPositive_; }
  void SetWestPositive(int32_t on) { westPositive_ = on; }
  // Altitude reference: 1 heights above the ellipsoid, 2 above mean sea level, 3 both.
  int32_t GetOrientationCode() const { return orientationCode_; }
  void SetOrientationCode(int32_t code) { orientationCode_ = code; }
  // The stream-form version last read (2 when never read).
  uint8_t GetVersion() const { return version_; }

  // Nonzero when the seven fields are equal; the version is not compared.
  friend int operator==(const tAziParameters& a, const tAziParameters& b) {
    return a.horizontalUnits_ == b.horizontalUnits_ && a.verticalUnits_ == b.verticalUnits_ &&
           a.directionCode_ == b.directionCode_ && a.southAzimuth_ == b.southAzimuth_ &&
           a.southPositive_ == b.southPositive_ && a.westPositive_ == b.westPositive_ &&
           a.orientationCode_ == b.orientationCode_;
  }

  // Writes version 2. A unit without a letter (11, link, or outside 0-12), a direction code
  // outside 1-4 or an orientation code outside 1-3 sets error 1 and that field is not written.
  void Write(tOutputStream& stream) const;
  // Reads versions 0 to 2. A higher version, an unknown letter or code character sets error 1
  // (a letter then gives unit 0, a direction character 1, an orientation character 3).
  void Read(tInputStream& stream);

 private:
  int32_t horizontalUnits_ = 0;
  int32_t verticalUnits_ = 0;
  int32_t directionCode_ = 1;
  int32_t southAzimuth_ = 0;
  int32_t southPositive_ = 0;
  int32_t westPositive_ = 0;
  int32_t orientationCode_ = 3;
  uint8_t version_ = 2;
};
