/*
 * Derives the shared conversion factors from a few base numbers and hands them out through
 * Constants as one read-only table. The table is filled during static initialization, so a static
 * initializer elsewhere that runs earlier would read zeros.
 */
#include "components/quantix/engine/UnitConstants.h"

namespace quantix {

namespace {

UnitConstants Compute() {
  // volatile keeps each step a rounded double of its own, in the order written.
  volatile double feet = 3.280839895013123;
  // The survey foot has its own base: 39.37 / 12 is about 3.2808333 feet per metre, against
  // 3.2808399 for the other foot.
  const double usInches = 39.37;
  const double pi = 3.141592653589793;
  UnitConstants c{};
  c.feetPerMetre = feet;
  c.inchesPerMetre = c.feetPerMetre * 12;
  c.yardsPerMetre = c.feetPerMetre / 3;
  // Each step starts from the rounded result before it; folding the divisions into one, such as
  // feet / 5280, could change the last bits.
  c.milesPerMetre = c.yardsPerMetre / 1760;
  c.chainsPerMetre = c.feetPerMetre / 66;
  c.linksPerMetre = c.chainsPerMetre * 100;
  c.usSurveyFeetPerMetre = usInches / 12;
  c.squareFeetPerSquareMetre = c.feetPerMetre * c.feetPerMetre;
  c.squareMilesPerSquareMetre = c.milesPerMetre * c.milesPerMetre;
  c.acresPerSquareMetre = c.squareMilesPerSquareMetre * 640;
  c.degreesPerRadian = 180 / pi;
  c.gradsPerRadian = 200 / pi;
  // Half a circle is pi radians, so this counts 6400 mils to the full circle, as the line above
  // counts 400 grads.
  c.milsPerRadian = 3200 / pi;
  c.arcMinutesPerRadian = c.degreesPerRadian * 60;
  c.arcSecondsPerRadian = c.degreesPerRadian * 3600;
  // The floating-point literal matters here: 1 / 7 in integers would be 0 and would zero the week
  // factors derived from it.
  c.weeksPerDay = 1.0 / 7;
  c.weeksPerHour = c.weeksPerDay / 24;
  c.weeksPerMinute = c.weeksPerHour / 60;
  c.weeksPerSecond = c.weeksPerMinute / 60;
  c.weeksPerMillisecond = c.weeksPerSecond / 1000;
  c.daysPerHour = 1.0 / 24;
  c.daysPerMinute = c.daysPerHour / 60;
  c.daysPerSecond = c.daysPerMinute / 60;
  c.daysPerMillisecond = c.daysPerSecond / 1000;
  c.hoursPerWeek = 7.0 * 24;
  c.hoursPerMinute = 1.0 / 60;
  c.hoursPerSecond = c.hoursPerMinute / 60;
  c.hoursPerMillisecond = c.hoursPerSecond / 1000;
  c.minutesPerDay = 24.0 * 60;
  c.minutesPerWeek = c.minutesPerDay * 7;
  c.minutesPerSecond = 1.0 / 60;
  c.minutesPerMillisecond = c.minutesPerSecond / 1000;
  c.secondsPerHour = 60.0 * 60;
  c.secondsPerDay = c.secondsPerHour * 24;
  c.secondsPerWeek = c.secondsPerDay * 7;
  c.secondsPerMillisecond = 1.0 / 1000;
  c.millisecondsPerMinute = 60.0 * 1000;
  c.millisecondsPerHour = c.millisecondsPerMinute * 60;
  c.millisecondsPerDay = c.millisecondsPerHour * 24;
  c.millisecondsPerWeek = c.millisecondsPerDay * 7;
  return c;
}

const UnitConstants g_constants = Compute();

}  // namespace

const UnitConstants& Constants() { return g_constants; }

}  // namespace quantix
