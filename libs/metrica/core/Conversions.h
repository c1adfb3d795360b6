/*
 * Declares plain one-argument functions, the shape a unit record stores as its to-base and
 * from-base pointers. Two units of a quantity need no function for the pair: a value can go
 * through the first unit's to-base function and then the second's from-base function, as 2
 * kilometres become 2000 metres and then 200000 centimetres. The base differs by group: radians,
 * metres, square metres, litres, Celsius, pascal, north azimuth or zenith angle. Most groups come
 * in opposite pairs, but some functions serve both directions and a few pairs deliberately don't
 * mirror each other.
 */
#pragma once
// Conversion functions of the built-in units, as the unit tables hold them.

namespace metrica {

// Fills both slots of rows whose number already is the base value, such as radians, metres and
// pascal, so that these rows have functions like the others.
double Unchanged(double x);

// Angles, to and from radians. Unit 1 is read as decimal degrees and written packed (D.MMSSsss).
double DmsToRadians(double x);
// Not the inverse of DmsToRadians: 12 degrees 30 minutes 45 seconds is read as 12.5125 but written
// as 12.3045, so written output must not be fed back as input.
double RadiansToDms(double r);
double DegreesToRadians(double x);
double RadiansToDegrees(double r);
double GradsToRadians(double x);
double RadiansToGrads(double r);
double MilsToRadians(double x);
double RadiansToMils(double r);
double MinutesToRadians(double x);
double RadiansToMinutes(double r);
double SecondsToRadians(double x);
double RadiansToSeconds(double r);

// Horizontal angles in degrees: counter-clockwise to and from clockwise.
double FullTurnMinus(double x);

// Lengths, to and from metres; the foot-based units follow the project foot.
double MillimetresToMetres(double x);
double MetresToMillimetres(double m);
double CentimetresToMetres(double x);
double MetresToCentimetres(double m);
double DecimetresToMetres(double x);
double MetresToDecimetres(double m);
double KilometresToMetres(double x);
double MetresToKilometres(double m);
double NauticalMilesToMetres(double x);
double MetresToNauticalMiles(double m);
double InternationalFeetToMetres(double x);
double MetresToInternationalFeet(double m);
// Serves three rows of the length table, units 8, 9 and 15, so a change here reaches all of them.
double ProjectFeetToMetres(double x);
double MetresToProjectFeet(double m);
// Output side of units 9 and 15, whose input side is ProjectFeetToMetres; a number written this
// way is therefore not one that the same unit reads back.
double MetresToPackedFeetInches(double m);
double InchesToMetres(double x);
double MetresToInches(double m);
double YardsToMetres(double x);
double MetresToYards(double m);
double MilesToMetres(double x);
double MetresToMiles(double m);
double ChainsToMetres(double x);
double MetresToChains(double m);
double LinksToMetres(double x);
double MetresToLinks(double m);
double SurveyFeetToMetres(double x);
double MetresToSurveyFeet(double m);

// Areas, to and from square metres.
double SquareKilometresToBase(double x);
double BaseToSquareKilometres(double m);
double SquareDecimetresToBase(double x);
double BaseToSquareDecimetres(double m);
double SquareCentimetresToBase(double x);
double BaseToSquareCentimetres(double m);
double SquareMillimetresToBase(double x);
double BaseToSquareMillimetres(double m);
double HectaresToBase(double x);
double BaseToHectares(double m);
double SquareFeetToBase(double x);
double BaseToSquareFeet(double m);
double SquareInchesToBase(double x);
double BaseToSquareInches(double m);
double SquareYardsToBase(double x);
double BaseToSquareYards(double m);
double SquareMilesToBase(double x);
double BaseToSquareMiles(double m);
double AcresToBase(double x);
double BaseToAcres(double m);

// Volumes, to and from litres.
double CubicMetresToLitres(double x);
double LitresToCubicMetres(double l);
double CubicMillimetresToLitres(double x);
double LitresToCubicMillimetres(double l);
double CubicCentimetresToLitres(double x);
double LitresToCubicCentimetres(double l);
double CubicKilometresToLitres(double x);
double LitresToCubicKilometres(double l);
double CubicFeetToLitres(double x);
double LitresToCubicFeet(double l);
double CubicInchesToLitres(double x);
double LitresToCubicInches(double l);
double CubicYardsToLitres(double x);
double LitresToCubicYards(double l);
double CubicMilesToLitres(double x);
double LitresToCubicMiles(double l);
double AcreFeetToLitres(double x);
double LitresToAcreFeet(double l);

// Temperatures, to and from degrees Celsius.
double KelvinToCelsius(double x);
double CelsiusToKelvin(double c);
double FahrenheitToCelsius(double x);
double CelsiusToFahrenheit(double c);

// Pressures, to and from pascal.
double MercuryMillimetresToPascal(double x);
double PascalToMercuryMillimetres(double p);
double MercuryInchesToPascal(double x);
double PascalToMercuryInches(double p);
// Shared by pressure units 3 and 4, which differ in their texts and not in size.
double HectopascalToPascal(double x);
double PascalToHectopascal(double p);
double BarToPascal(double x);
double PascalToBar(double p);
double AtmospheresToPascal(double x);
double PascalToAtmospheres(double p);
double PsiToPascal(double x);
double PascalToPsi(double p);
double PsfToPascal(double x);
double PascalToPsf(double p);

// Azimuth reckonings, to and from the north azimuth in degrees.
double CartesianToNorth(double x);
double NorthToCartesian(double a);
double SouthToNorth(double x);
double NorthToSouth(double a);
double EastToNorth(double x);
double NorthToEast(double a);
// Its own inverse, so the azimuth table stores it for both directions.
double Negate(double x);
// Also its own inverse: 30 gives 150, and 150 gives 30 again.
double HalfTurnMinus(double x);
double AngleLeftToNorth(double x);
double NorthToAngleLeft(double a);
double Quadrant2ToNorth(double x);
double NorthToQuadrant2(double a);
double Quadrant3ToNorth(double x);
double NorthToQuadrant3(double a);
double Quadrant4ToNorth(double x);
double NorthToQuadrant4(double a);

// Vertical types, to and from the zenith angle in degrees.
double HorizonToZenith(double x);
double NadirToZenith(double x);
double PercentToZenith(double x);
double ZenithToPercent(double z);
double RatioToZenith(double x);
double ZenithToRatio(double z);
double PerThousandToZenith(double x);
double ZenithToPerThousand(double z);
// Stands in both slots of vertical type 0x800, which thus has no numeric conversion in either
// direction.
double AlwaysNull(double x);
// Depends on the reference distance besides its argument; validation accepts type 0x700 only while
// one is set.
double DistanceToZenith(double x);
double ZenithToDistance(double z);
// Unlike the self-inverse functions, this needs its counterpart QuarterTurnPlus for the way back;
// the vertical table holds this one as to-base and the other as from-base.
double QuarterTurnMinus(double x);
double QuarterTurnPlus(double z);
double HalfTurnBack(double x);
double HalfTurnOn(double z);
double ThreeQuartersBack(double x);
double ThreeQuartersOn(double z);

}  // namespace metrica
