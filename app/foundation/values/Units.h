#pragma once
// Conversions between internal values (metres, radians, math directions) and the units of the
// open site (metres or feet; degrees or gons; azimuths from north or south; the site's grid
// direction), plus conversions by an explicit unit code for importers and settings.

class Extents2D;
struct CLocation;

// International foot and US survey foot (1200/3937 m), in metres.
inline constexpr double kInternationalFoot = 0.3048;
inline constexpr double kUsSurveyFoot = 0.30480060960121924;

// The unit settings of a site, as the conversions read them. The document of the open site
// implements it and makes itself current (SetCurrentUnitContext); a conversion given no context
// reads the current one. Without any, and in this base itself, a site has metres, degrees,
// north azimuths and the usual axes.
class CUnitContext {
 public:
  virtual ~CUnitContext() = default;
  // 0 metres, 1 international feet, 2 US survey feet (any other value counts as metres).
  virtual int GetDistanceUnit() const { return 0; }
  // 0 degrees (keyed and shown as packed DMS), any other value gons.
  virtual int GetAngleUnit() const { return 0; }
  // 0 north, 1 south, any other value: the azimuth is the direction itself.
  virtual int GetAzimuthOrigin() const { return 0; }
  // 1 axes as usual, 2 both reversed, 3 x reversed, 4 y reversed (Site.ini "GridDirection").
  virtual int GetGridDirection() const { return 1; }
  // 1 south, else north (Site.ini "Azimuth").
  virtual int GetSiteAzimuth() const { return 0; }
};

// Makes `context` the one conversions read when given none (null: the defaults). The caller
// keeps it alive while it is current.
void SetCurrentUnitContext(const CUnitContext* context) noexcept;
// The current context; never null (the defaults when none is set).
const CUnitContext& GetCurrentUnitContext() noexcept;

// Directions from azimuths keyed or read in the site's units, each in [0, 2pi).
double AzimuthDmsToDirection(double p) noexcept;
double AzimuthDegreesToDirection(double d) noexcept;
double AzimuthGonsToDirection(double g) noexcept;
double AzimuthToDirection(double v) noexcept;
double AzimuthTextValueToDirection(double v) noexcept;

// Azimuths (rad, not reduced) from a direction, by the site's azimuth origin.
double DirectionToAzimuth(double theta) noexcept;
double DirectionToAzimuthDms(double theta) noexcept;      // packed DMS in [0, 360)
double DirectionToAzimuthGons(double theta) noexcept;     // gons in [0, 400)
double DirectionToDisplayAzimuth(double theta) noexcept;  // gons or packed DMS
double DirectionToAzimuthDegrees(double theta) noexcept;  // gons or degrees (not reduced)

// Angles (not directions) between the site's angle unit and radians.
double AngleToRadians(double v) noexcept;         // sign kept
double AngleToRadiansWrapped(double v) noexcept;  // degrees reduced to [0, 360)
double AngleToDisplay(double a) noexcept;
double SignedAngleToDisplay(double a) noexcept;

// Lengths between the site's distance unit and metres. The exact null value passes unchanged.
double FromProjectUnits(double v, const CUnitContext* context = nullptr) noexcept;
double ToProjectUnits(double v) noexcept;
// Points: unchanged unless 2-D valid and the unit is feet; a null z stays null.
CLocation PointFromProjectUnits(const CLocation& p, const CUnitContext* context = nullptr) noexcept;
CLocation PointToProjectUnits(const CLocation& p) noexcept;
// A non-empty box in feet to metres; otherwise unchanged.
Extents2D ExtentsFromProjectUnits(const Extents2D& box) noexcept;

// Conversions by an explicit unit code; unset values (-9.99e7 and below) pass unchanged.
// 1 or 4 degrees, 2 gons, 3 mils, other: v as it is.
double AngleUnitToRadians(double v, int code) noexcept;
// 1 international feet, 2 US survey feet, other: metres.
double LengthUnitToMetres(double v, int code) noexcept;
double FahrenheitToCelsius(double v, bool fahrenheit) noexcept;
double CelsiusToFahrenheit(double v, bool fahrenheit) noexcept;
// Pressure units: 0 mmHg, 1 millibar, 2 inches of mercury.
double PressureToMmHg(double v, int unit) noexcept;
double MmHgToPressure(double v, int unit) noexcept;

// The site's grid direction: directions into and out of the display axes.
double AzimuthToDisplay(double a) noexcept;
double AzimuthFromDisplay(double a) noexcept;
// An angle difference with its sign flipped under a mirrored grid; null passes unchanged.
double AngleToDisplaySense(double a) noexcept;
Extents2D ExtentsToDisplayAxes(const Extents2D& box) noexcept;
void GetAxisDirections(bool& xReversed, bool& yReversed, bool& southAzimuth) noexcept;
// The site azimuth (rad, clockwise from north, or from south when the site says so) of a
// direction, in [0, 2pi).
double DirectionToSiteAzimuth(double theta) noexcept;
