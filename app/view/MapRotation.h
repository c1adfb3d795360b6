#pragma once
// The rotation of the map, shared by every view that follows it.
//
// The global map keeps one of these; its view transforms point at it and the arrowheads read it.
// A code that draws on another thread copies the value and points its own transform copy at the
// copy, so that the user-interface thread may change the map's rotation meanwhile.

// Orientation modes of the map.
enum MapOrientation : int {
  kNorthUp = 1,          // no rotation
  kTravelUp = 2,         // the screen's up direction follows the direction of travel
  kDesignDirectionUp = 3,  // 3 and 4: up is a design direction the field-work modes give
  kSecondDesignDirectionUp = 4,
};

class CMapRotation {
 public:
  // North up, made from the azimuth pi (which turns nothing).
  CMapRotation() noexcept = default;

  int GetOrientationMode() const noexcept { return m_orientationMode; }
  void SetOrientationMode(int mode) noexcept { m_orientationMode = mode; }
  // True when the orientation mode turns the views that follow the rotation (any mode but 1).
  bool IsActive() const noexcept { return m_orientationMode != kNorthUp; }

  // Makes the rotation from the map azimuth `azimuth` (rad): the views turn by (azimuth - pi)
  // reduced to [0, 2pi), so that the world direction shown upward is the one at azimuth
  // (azimuth - pi). Azimuth, sine and cosine are always set together.
  void MakeFromAzimuth(double azimuth) noexcept;
  double GetAzimuth() const noexcept { return m_azimuth; }
  double GetSine() const noexcept { return m_sine; }
  double GetCosine() const noexcept { return m_cosine; }

 private:
  int m_orientationMode = kNorthUp;
  double m_azimuth = 3.14159265358979323846;
  double m_sine = 0.0;
  double m_cosine = 1.0;
};
