#pragma once
// The Options sheet (caption 157): the coordinate-system resource directory (dialog 133: an
// existing folder, 159 and 158 otherwise, chosen by typing or browsing) and the display units
// (dialog 2171: distance, height and angle units, the degrees and latitude/longitude formats),
// written to the settings on OK.

#include "platform/ui/dialogs/PropertySheet.h"

class CEditDirectoryOptions : public CPropertyPage {
 public:
  static constexpr UINT kLayout = 133;
  static constexpr int kDirectory = 1056;
  static constexpr int kBrowse = 1057;

  CEditDirectoryOptions() : CPropertyPage(kLayout) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnKillActive() override;
  void OnOK() override;

  CString directory;
};

class CToolsOptionsUnits : public CPropertyPage {
 public:
  static constexpr UINT kLayout = 2171;
  static constexpr int kDistance = 2182;
  static constexpr int kHeight = 2183;
  static constexpr int kAngle = 2184;
  static constexpr int kFirstAngleFormat = 2185;
  static constexpr int kFirstLatLongFormat = 2188;
  static constexpr int kDegreesFrame = 2209;

  CToolsOptionsUnits() : CPropertyPage(kLayout) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  int distance = -1;
  int height = -1;
  int angle = -1;  // 0 degrees, 1 grads, 2 arc seconds, 3 mils
  int angleFormat = 0;  // button position: 2 - the layout
  int latLongFormat = 0;

 private:
  void EnableDegreesFormat();
};

class CToolsOptionsSheet : public CPropertySheet {
 public:
  static constexpr unsigned kCaption = 157;
  explicit CToolsOptionsSheet(CWnd* parent);

  CEditDirectoryOptions directoryPage;
  CToolsOptionsUnits unitsPage;
};
