#pragma once
// The live angles of the instrument in a dialog's static: the horizontal angle (with an offset
// for display) and either the vertical angle and slope distance or the horizontal and vertical
// distances, updated from the instrument's notifications (0x8401) at most every 332 ms; the
// distances go back to "---" once no distance has come for a second. Command 1 sent to the
// control switches between the two modes.

#include <memory>

#include "app/ui/controls/BaseControls.h"
#include "platform/core/CString.h"

struct TSOBSERVATION;
class TSConnection;

class CFSHVAngleControl : public CBaseStatic {
 public:
  static constexpr unsigned kToggleModeCommand = 1;
  static constexpr unsigned kThrottleMs = 332;
  static constexpr unsigned kDistanceTimeoutMs = 1000;

  CFSHVAngleControl();
  ~CFSHVAngleControl() override;

  // Attaches to the dialog's static, makes the font, shows the values and listens to the current
  // connection's notifications.
  BOOL SubclassDlgItem(UINT id, CWnd* parent);

  void SetHAOffset(double offset);
  // Raw horizontal and vertical angles, slope, horizontal and vertical distances of the shot.
  void SetObservation(const TSOBSERVATION& observation);
  void ClearDistances();
  void SetShowAnglesMode(bool angles);
  bool IsShowAnglesMode() const { return m_showAngles; }

  // The three rows as drawn: label and value.
  const CString& RowLabel(int row) const { return m_rowLabels[row]; }
  const CString& RowValue(int row) const { return m_rowValues[row]; }

  // The times of the last angle and distance updates, shared by every control (tests).
  static void ResetUpdateTimes();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  void ShowCurrentReadings(TSConnection& connection);
  void UpdateTexts();
  void MakeFont();
  void OnDataChanged(int code);

  double m_ha, m_va, m_sd, m_hd, m_vd;
  double m_haOffset = 0;
  bool m_showAngles = true;
  bool m_registered = false;
  CString m_labels[5];
  CString m_rowLabels[3], m_rowValues[3];
  std::unique_ptr<CFont> m_font;
};
