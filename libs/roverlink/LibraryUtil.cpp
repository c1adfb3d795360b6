#include "libs/roverlink/LibraryUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "platform/core/CString.h"

namespace roverlink {

double DegreesToDegMin(double degrees) {
  double folded = std::fmod(degrees, 360.0);
  if (folded < 0) folded += 360.0;
  const double whole = std::floor(folded);
  const double result = whole + (folded - whole) * 60.0 / 100.0;
  return std::fabs(result - 360.0) < 1e-6 ? 0.0 : result;
}

double RadiansToDegMin(double radians) {
  const double degrees = radians * 180.0 / std::numbers::pi;
  return degrees < 0 ? -DegreesToDegMin(-degrees) : DegreesToDegMin(degrees);
}

double DegMinToRadians(double value) {
  const double a = std::trunc(value / 100.0);
  return (a + (value / 100.0 - a) * 100.0 / 60.0) * std::numbers::pi / 180.0;
}

double PlotAngle(double degrees) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  double angle = std::numbers::pi / 2.0 - degrees * std::numbers::pi / 180.0;
  angle = std::fmod(angle, kTwoPi);
  if (angle < 0) angle += kTwoPi;
  if (angle >= kTwoPi) angle = 0.0;
  return angle;
}

double IntPower(double value, int n) {
  unsigned long long e = n < 0 ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(n))
                               : static_cast<unsigned long long>(n);
  double result = 1.0;
  double base = value;
  while (e != 0) {
    if (e & 1ULL) result *= base;
    base *= base;
    e >>= 1;
  }
  return n < 0 ? 1.0 / result : result;
}

bool TextLess(const CString& a, const CString& b) {
  return a.Compare(b) < 0;
}

bool IsExistingFile(const CString& path) {
  struct stat st{};
  return stat(path.ToUtf8().c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

CString HostProgramFolder() {
  std::string exe(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n <= 0) return CString();
  exe.resize(static_cast<size_t>(n));
  return CString(exe.substr(0, exe.rfind('/') + 1));
}

CString DocumentsFolder() {
  struct stat st{};
  if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg != nullptr && *xdg != '\0')
    if (stat(xdg, &st) == 0 && S_ISDIR(st.st_mode)) return CString(xdg);
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    const std::string documents = std::string(home) + "/Documents";
    if (stat(documents.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return CString(documents);
  }
  return CString();
}

}  // namespace roverlink
