#pragma once
// How the design elevation of a road that is only an alignment is found at a station and offset:
// a keyed elevation, a vertical distance from the alignment point, a slope from it (percent, two
// ratio forms or decimal), or none. OK writes the choice to the work order ("Roadway"
// "HALVALElevationType" and its value, "SideSlope" "GradeType"), all together and only when the
// chosen method's value is there; a refused value writes nothing. User-interface thread only.

#include <memory>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"

class CFSSelectSurfaceSlopeOrElevationDlg;

// The elevation method's radio, its one or two value fields and the method menu button.
class ElevationOptionGroup {
 public:
  static constexpr int kRadio = 2789, kFirstEdit = 2790, kSecondEdit = 2791, kSeparator = 2792, kMenuButton = 5401;
  static constexpr int kDefined = 1, kVertical = 2, kSlope = 3;

  explicit ElevationOptionGroup(CFSSelectSurfaceSlopeOrElevationDlg& owner) : m_owner(owner) {}
  // The settings read, the fields laid out and the menu button placed right of the second field
  // (none without an elevation at the alignment point).
  void Load();
  void Enable(bool enable);
  void UpdateControls();
  void DoDataExchange(CDataExchange* dx);
  // The method menu; true when the method or the slope kind changed.
  bool ChooseMethod();
  // Item 1 the defined elevation, then (with an elevation at the point) 2 the vertical distance,
  // 3 rise : run, 4 run : rise, 5 decimal, 6 percent.
  void ApplyMenuItem(int item);
  bool TwoFields() const { return m_method == kSlope && (m_slopeKind == 2 || m_slopeKind == 3); }
  UINT CaptionText() const;

  int m_method = kDefined;
  int m_slopeKind = 1;  // 1 percent, 2 run : rise, 3 rise : run, 4 decimal
  SlopeSetting m_slope{kNullValue, false};
  double m_definedElevation = kNullValue;
  double m_verticalDistance = kNullValue;
  bool m_chosen = true;
  bool m_menuShown = false;

 private:
  CFSSelectSurfaceSlopeOrElevationDlg& m_owner;
  std::unique_ptr<CButton> m_menuButton;
  RECT m_firstRect{}, m_secondRect{};
};

class CFSSelectSurfaceSlopeOrElevationDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14422;
  static constexpr int kStationLabel = 2788, kStationButton = 1000, kOffsetEdit = 1021, kNoElevationRadio = 2794;

  CFSSelectSurfaceSlopeOrElevationDlg(ZtRefPtr<CAlignment> alignment, const CLocation& position, double station,
                                      double offset, CWnd* parent = nullptr);
  ~CFSSelectSurfaceSlopeOrElevationDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  const CLocation& Position() const { return m_position; }
  ElevationOptionGroup& Group() { return m_group; }

  bool m_stationEnabled = true;
  bool m_offsetEnabled = true;
  double m_station;
  double m_offset;
  int m_choice = 0;  // 0 the elevation method, 1 no elevation
  bool m_hideNoElevation = false;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowStation();
  void ChooseStation();
  void RewriteGradeField();

  CFSUnitValueEdit m_offsetEdit;
  ElevationOptionGroup m_group;
  CLocation m_position;
  ZtRefPtr<CAlignment> m_alignment;
};
