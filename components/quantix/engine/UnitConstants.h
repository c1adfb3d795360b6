#pragma once
// The unit conversion constants the engines share: computed once when the library loads, from
// feet per metre (3.280839895013123), the US survey foot's 39.37 inches per metre and pi, each in
// double arithmetic from the ones before it (the library is built without contracted
// multiply-adds, so each equals its listed value bit for bit).

namespace quantix {

struct UnitConstants {
  double feetPerMetre;
  double inchesPerMetre;
  double yardsPerMetre;
  double milesPerMetre;
  double chainsPerMetre;
  double linksPerMetre;
  double usSurveyFeetPerMetre;
  double squareFeetPerSquareMetre;
  double squareMilesPerSquareMetre;
  double acresPerSquareMetre;
  double degreesPerRadian;
  double gradsPerRadian;
  double milsPerRadian;
  double arcMinutesPerRadian;
  double arcSecondsPerRadian;
  double weeksPerDay, weeksPerHour, weeksPerMinute, weeksPerSecond, weeksPerMillisecond;
  double daysPerHour, daysPerMinute, daysPerSecond, daysPerMillisecond;
  double hoursPerWeek;
  double hoursPerMinute, hoursPerSecond, hoursPerMillisecond;
  double minutesPerDay, minutesPerWeek;
  double minutesPerSecond, minutesPerMillisecond;
  double secondsPerHour, secondsPerDay, secondsPerWeek;
  double secondsPerMillisecond;
  double millisecondsPerMinute, millisecondsPerHour, millisecondsPerDay, millisecondsPerWeek;
};

const UnitConstants& Constants();

}  // namespace quantix
