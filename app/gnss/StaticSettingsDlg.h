#pragma once
// The static recording settings: the occupation's time (in seconds or minutes) and the
// precisions it must reach, read from the site's "StaticMode" section and stored there on OK.
//
// User-interface thread only.

#include "app/ui/dialogs/FSDialog.h"

class CFSStaticRecordingSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14393;
  explicit CFSStaticRecordingSettingsDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  // Stores the four keys (the site's settings file written as every settings dialog writes it).
  bool SaveData() override;

  int m_time = 0;
  int m_useSecond = 0;
  double m_horizontal = 0;
  double m_vertical = 0;
};
