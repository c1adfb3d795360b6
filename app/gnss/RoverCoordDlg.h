#pragma once
// The entry of the rover's coordinates: north, east and elevation (metres, shown in the site's
// unit) and a point name, preset by the caller.
//
// User-interface thread only.

#include "app/ui/dialogs/FSDialog.h"
#include "common/values/NullValue.h"

class CFSEnterRoverCoordDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14392;
  explicit CFSEnterRoverCoordDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  double m_north = kNullValue;
  double m_east = kNullValue;
  double m_elevation = kNullValue;
  CString m_name;
};
