#pragma once
// Angles: kept in radians, shown and typed in one of nine notations.
//
// Units: 0 degrees (sexagesimal by layout), 1 latitude (S/N letter after the value), 2 longitude
// (W/E), 3 gons, 4 azimuth in the zone's own system, 5 bearing (azimuth, or quadrant bearing),
// 6 arc seconds, 7 mils, 8 radians. Layouts of the sexagesimal notations: 0 degrees, minutes
// and seconds; 1 degrees and decimal minutes; 2 decimal degrees.
//
// Parse reads a direction (plain angle 0: bearings and azimuths, with quadrant letters) or a
// plain angle in the unit (plain angle 1). Every parse returns a tConvertResult and leaves the
// value unchanged on a non-zero code: 1 text after a number, 3 and 4 decimal-styled minutes and
// seconds with too few digits, 5 a malformed angle or bearing, 6 decimal degrees combined with
// minutes or seconds, 18 and 19 from the number scan.

#include <cstdint>

#include "csys/geodetic/base/NumberConverter.h"
#include "csys/geodetic/base/ZoneOrientation.h"

class tAngleConverter : public tRealConverter {
 public:
  static constexpr uint16_t kType = 9;

  enum Unit : int32_t {
    kDegrees = 0,
    kLatitude = 1,
    kLongitude = 2,
    kGons = 3,
    kAzimuth = 4,
    kBearing = 5,
    kArcSeconds = 6,
    kMils = 7,
    kRadians = 8,
  };
  enum Layout : int32_t {
    kDegreesMinutesSeconds = 0,
    kDegreesDecimalMinutes = 1,
    kDecimalDegrees = 2,
  };

  // value in radians.
  explicit tAngleConverter(double radians = 1e308);
  tAngleConverter(const tAngleConverter&) = default;

  tConverter* IsKindOf(uint32_t code) override;
  uint16_t GetType() const override { return kType; }
  tConverter* Clone() const override;

  // Dispatch by unit (see the file comment).
  tWString& Format(tWString& out) override;
  tConvertResult Parse(const tWString& text) override;

  virtual void SetOrientation(tZoneOrientation orientation);
  virtual tZoneOrientation& GetOrientation(tZoneOrientation& out) const;

  int32_t GetUnits() const { return unit_; }
  // Stores the unit; latitude and longitude also set sign mode 0 (a letter is always written).
  void SetUnits(int32_t unit);
  int32_t GetPlainAngle() const { return plainAngle_; }
  void SetPlainAngle(int32_t on) { plainAngle_ = on; }
  int32_t GetTwoDigitMinutes() const { return twoDigitMinutes_; }
  void SetTwoDigitMinutes(int32_t on) { twoDigitMinutes_ = on; }
  int32_t GetLayout() const { return layout_; }
  void SetLayout(int32_t layout) { layout_ = layout; }
  int32_t GetQuadrantBearings() const { return quadrantBearings_; }
  void SetQuadrantBearings(int32_t on) { quadrantBearings_ = on; }

  // Degrees, minutes and seconds by the layout. FormatDMSValue prints a given number of degrees
  // instead of the stored value.
  tConvertResult ParseDMSText(const tString& text);
  tString& FormatDMSText(tString& out);
  tString& FormatDMSValueText(double degrees, tString& out);
  tConvertResult ParseDMSAnsi(const tString& text);
  tString& FormatDMSAnsi(tString& out);
  tString& FormatDMSValueAnsi(double degrees, tString& out);
  tConvertResult ParseDMS(const tWString& text);
  tWString& FormatDMS(tWString& out);
  tWString& FormatDMSValue(double degrees, tWString& out);

  tConvertResult ParseArcSecondsText(const tString& text);
  tString& FormatArcSecondsText(tString& out);
  tConvertResult ParseArcSecondsAnsi(const tString& text);
  tString& FormatArcSecondsAnsi(tString& out);
  tConvertResult ParseArcSeconds(const tWString& text);
  tWString& FormatArcSeconds(tWString& out);

  tConvertResult ParseGonsText(const tString& text);
  tString& FormatGonsText(tString& out);
  tConvertResult ParseGonsAnsi(const tString& text);
  tString& FormatGonsAnsi(tString& out);
  tConvertResult ParseGons(const tWString& text);
  tWString& FormatGons(tWString& out);

  tConvertResult ParseMilsText(const tString& text);
  tString& FormatMilsText(tString& out);
  tConvertResult ParseMilsAnsi(const tString& text);
  tString& FormatMilsAnsi(tString& out);
  tConvertResult ParseMils(const tWString& text);
  tWString& FormatMils(tWString& out);

  // Latitudes take a south letter (S) before or after the value for south; longitudes W.
  tConvertResult ParseLatitudeText(const tString& text);
  tString& FormatLatitudeText(tString& out);
  tConvertResult ParseLatitudeAnsi(const tString& text);
  tString& FormatLatitudeAnsi(tString& out);
  tConvertResult ParseLatitude(const tWString& text);
  tWString& FormatLatitude(tWString& out);

  tConvertResult ParseLongitudeText(const tString& text);
  tString& FormatLongitudeText(tString& out);
  tConvertResult ParseLongitudeAnsi(const tString& text);
  tString& FormatLongitudeAnsi(tString& out);
  tConvertResult ParseLongitude(const tWString& text);
  tWString& FormatLongitude(tWString& out);

  // Azimuths in the zone's system (ConvertAzimuth); formatting leaves the stored north azimuth
  // wrapped into [0, 2pi).
  tConvertResult ParseAzimuthText(const tString& text);
  tString& FormatAzimuthText(tString& out);
  tConvertResult ParseAzimuthAnsi(const tString& text);
  tString& FormatAzimuthAnsi(tString& out);
  tConvertResult ParseAzimuth(const tWString& text);
  tWString& FormatAzimuth(tWString& out);

  // Bearings: quadrant bearings ("N45°00'00"E") when set, else azimuths. Parsing takes a
  // quadrant bearing when the text starts or ends with a quadrant letter.
  tConvertResult ParseBearingText(const tString& text);
  tString& FormatBearingText(tString& out);
  tConvertResult ParseBearingAnsi(const tString& text);
  tString& FormatBearingAnsi(tString& out);
  tConvertResult ParseBearing(const tWString& text);
  tWString& FormatBearing(tWString& out);

  tConvertResult ParseQuadrantBearing(const tWString& text);

 private:
  // Parses with a copy of this converter set to degrees and plain angles (latitude, longitude).
  tConvertResult ParseHemisphere(const tWString& text, const tWString& negativeLetter,
                                 const tWString& positiveLetter);
  // ParseNumber, then the number times factor stored.
  tConvertResult ParseScaled(const tWString& text, double factor);
  // Stores a parsed angle; a value out of range is refused with code 19.
  tConvertResult StoreParsed(double radians);

  int32_t plainAngle_ = 0;
  int32_t unit_ = kBearing;
  int32_t twoDigitMinutes_ = 1;
  int32_t layout_ = kDegreesMinutesSeconds;
  tZoneOrientation orientation_;
  int32_t quadrantBearings_ = 0;
};
