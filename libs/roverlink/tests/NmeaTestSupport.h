#pragma once
// Helpers of the NMEA receiver's tests: sentences with their checksum, the satellite direction
// as the list holds it, and a receiver without its reader thread.

#include <cmath>
#include <cstdio>
#include <string>

#include "libs/roverlink/NmeaReceiver.h"

namespace nmeatest {

constexpr double kPi = 3.14159265358979323846;

inline double Radians(double degrees) { return degrees * kPi / 180.0; }
inline double Degrees(double radians) { return radians * 180.0 / kPi; }

// "$" + body + "*" + its checksum in two upper-case hexadecimal digits.
inline std::string Sentence(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X", sum);
  return "$" + body + tail;
}

// A satellite direction in degrees as the satellite list holds it.
inline double PlotAngle(double degrees) {
  const double a = std::fmod(kPi / 2 - Radians(degrees), 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

// The receiver's stores and answers without its reader thread: lines are handed over directly
// and the time rules are run by hand on the test clock.
class StoreOnlyReceiver : public CCorvaneNMEAReceiver {
 public:
  explicit StoreOnlyReceiver(int kind) : CCorvaneNMEAReceiver(kind) {}
  bool OpenPort() override { return true; }
  bool ClosePort() override { return true; }
};

}  // namespace nmeatest
