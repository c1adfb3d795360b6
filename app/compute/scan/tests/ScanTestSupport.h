#pragma once
// A robotic total station for the scan tests: it stands at a fixed position and casts each shot
// along the sight line of its last turn onto an analytic face (a vertical plane or a paraboloid
// bowing towards it), stamping every shot anew. Scripted faults: no connection, a stale repeat of
// the last shot, shots that give nothing, shots that cannot be started.

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "app/compute/scan/ScanInstrument.h"

namespace marvek::compute::testing {

// y = depth - bow * (x^2 + (z - bowHeight)^2): a vertical plane when bow is 0.
struct ScanFace {
  double depth = 21.0;
  double bow = 0.0;
  double bowHeight = 2.0;

  // Where the ray from `from` through `to` meets the face (its nearest hit ahead), or false.
  bool Hit(const CLocation& from, const CLocation& to, CLocation& hit) const {
    const double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    // f(t) = from.y + t dy - depth + bow ((from.x + t dx)^2 + (from.z + t dz - h)^2) = 0
    const double ez = from.z - bowHeight;
    const double a = bow * (dx * dx + dz * dz);
    const double b = dy + 2.0 * bow * (from.x * dx + ez * dz);
    const double c = from.y - depth + bow * (from.x * from.x + ez * ez);
    double t = 0.0;
    if (std::fabs(a) < 1e-15) {
      if (std::fabs(b) < 1e-15) return false;
      t = -c / b;
    } else {
      const double disc = b * b - 4.0 * a * c;
      if (disc < 0) return false;
      const double root = std::sqrt(disc);
      // The stable pair of roots; the smallest positive one is the hit.
      const double q = -0.5 * (b + std::copysign(root, b));
      const double t1 = q / a, t2 = c / q;
      t = std::min(t1 > 0 ? t1 : 1e300, t2 > 0 ? t2 : 1e300);
      if (t >= 1e300) return false;
    }
    if (t <= 0) return false;
    hit = CLocation(from.x + t * dx, from.y + t * dy, from.z + t * dz);
    return true;
  }
};

class RayCastInstrument final : public ScanInstrument {
 public:
  bool IsConnected() override { return connected; }
  bool IsLinkLost() override { return linkLost; }
  bool PrepareForScanning() override { return prepares; }
  bool IsNewerPlatform() override { return newer; }
  bool IsCapable(int capability) override { return capability == 27 && capability27; }
  bool ReadLastShot(ScanShot& shot) override {
    std::lock_guard<std::mutex> lock(m_lock);
    shot = m_last;
    return m_last.valid;
  }
  bool TurnToPoint(const CLocation& point) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_aim = point;
    ++turns;
    return true;
  }
  bool TakeShot(ScanShot& shot) override {
    std::lock_guard<std::mutex> lock(m_lock);
    ++shots;
    if (failShots > 0) {
      --failShots;
      return false;
    }
    shot.Clear();
    if (emptyShots > 0) {
      --emptyShots;
      taken.push_back(shot);
      return true;
    }
    CLocation hit;
    if (!face.Hit(position, m_aim, hit)) return true;
    shot.valid = true;
    shot.position = hit;
    const double dx = hit.x - position.x, dy = hit.y - position.y, dz = hit.z - position.z;
    shot.slopeDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (staleShots > 0) {
      --staleShots;
      shot.time = m_last.time;
      shot.flags = m_last.flags;
    } else {
      ++m_stamp;
      shot.time.wSecond = static_cast<WORD>(m_stamp % 60);
      shot.time.wMinute = static_cast<WORD>(m_stamp / 60 % 60);
      shot.time.wHour = static_cast<WORD>(m_stamp / 3600);
      shot.flags = m_stamp;
    }
    m_last = shot;
    taken.push_back(shot);
    return true;
  }
  bool TakeMeasurement(ScanShot& shot) override {
    shot.Clear();
    if (!IsValidValue(measuredDistance)) return false;
    shot.valid = true;
    shot.slopeDistance = measuredDistance;
    return true;
  }
  bool SetSearchRange(double minimum, double maximum) override {
    rangeMinimum = minimum;
    rangeMaximum = maximum;
    ++rangeWrites;
    return connected;
  }
  bool SetStandardDeviation(double deviation) override {
    standardDeviation = deviation;
    return connected;
  }
  int GetManualShotEdmMode() override { return edmMode; }
  void SetManualShotEdmMode(int mode) override { edmMode = mode; }
  CLocation InstrumentPosition() override { return position; }

  // Makes the instrument's last shot one with that stamp (the one before a scan starts).
  void SetLastShot(DWORD stamp) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_last.Clear();
    m_last.valid = true;
    m_last.slopeDistance = 10;
    m_last.flags = stamp;
    m_stamp = stamp;
  }

  ScanFace face;
  CLocation position{0.0, 0.0, 1.5};
  std::atomic<bool> connected{true}, linkLost{false}, prepares{true}, newer{true}, capability27{false};
  std::atomic<int> turns{0}, shots{0}, failShots{0}, emptyShots{0}, staleShots{0}, rangeWrites{0};
  double rangeMinimum = kNullValue, rangeMaximum = kNullValue, standardDeviation = kNullValue;
  double measuredDistance = kNullValue;
  std::vector<ScanShot> taken;  // every shot given, in order (read once the worker has ended)
  int edmMode = 1;

 private:
  std::mutex m_lock;
  CLocation m_aim{0.0, 1.0, 1.5};
  ScanShot m_last;
  DWORD m_stamp = 0;
};

// Installs the double for the scope.
class ScopedScanInstrument {
 public:
  explicit ScopedScanInstrument(ScanInstrument& instrument) : m_previous(SetScanInstrument(&instrument)) {}
  ~ScopedScanInstrument() { SetScanInstrument(m_previous); }
  ScopedScanInstrument(const ScopedScanInstrument&) = delete;
  ScopedScanInstrument& operator=(const ScopedScanInstrument&) = delete;

 private:
  ScanInstrument* m_previous;
};

}  // namespace marvek::compute::testing
