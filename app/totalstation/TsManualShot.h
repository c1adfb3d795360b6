#pragma once
// The manual shot: the operator types the observation (horizontal angle, zenith angle, slope
// distance) when the instrument cannot measure by itself. OK stamps it with the time, applies the
// tiltable prism's correction and reduces it; the caller reads the observation.
//
// User-interface thread only.

#include "app/foundation/values/MeasuredPosition.h"
#include "app/ui/dialogs/FSDialog.h"

class CTsManualShot : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20666;
  // `observation` is shown (its raw values where they are set) and receives the shot on OK.
  CTsManualShot(TSOBSERVATION& observation, const CString& prompt = CString(), CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  TSOBSERVATION& m_observation;
  CString m_prompt;
  double m_horizontal = 0.0;  // radians, [0, 2 pi) once read
  double m_vertical;          // zenith angle, radians
  double m_slopeDistance = 0.0;
};

// The manual shot dialog under `title` (the manager's hook): false when cancelled.
bool RunTsManualShot(TSOBSERVATION& observation, const CString& title);
