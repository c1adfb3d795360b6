#pragma once
// The coordinate-system group dialog (dialog 1087): the group's names and the defaults it hands
// its coordinate systems (units, south azimuth, positive directions), optionally written into
// every coordinate system of an existing group. OK checks the names (filled, 143; unique among
// the groups, 168) and the units (206, 207) before writing.

#include <memory>

#include "csys/editor/sheets/NameEdits.h"
#include "csys/geodetic/base/String.h"
#include "platform/ui/Dc.h"
#include "platform/ui/dialogs/Dialog.h"

class CKARTDBDoc;
class CKARTDBZoneGroupRecord;

class CEditZoneGroup : public CDialog {
 public:
  static constexpr UINT kLayout = 1087;
  static constexpr int kName = 1090;
  static constexpr int kExportName = 2152;
  static constexpr int kHorizontalUnits = 1003;
  static constexpr int kVerticalUnits = 1004;
  static constexpr int kSouthAzimuth = 1015;
  static constexpr int kNorthPositive = 1105;
  static constexpr int kEastPositive = 1107;
  static constexpr int kApplyToSystems = 1018;
  static constexpr unsigned kTextUnits = 65534;  // the unit names, "\n"-separated
  static constexpr unsigned kTextNoHorizontalUnits = 206;
  static constexpr unsigned kTextNoVerticalUnits = 207;

  CEditZoneGroup(CKARTDBDoc* document, CKARTDBZoneGroupRecord& wrapper, bool readOnly, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  tWString name;
  tString exportName;
  int horizontal = -1;
  int vertical = -1;
  int southAzimuth = 0;
  int northPositive = 1;
  int eastPositive = 1;
  int applyToSystems = 0;
  bool readOnly;
  bool isNew = false;

 private:
  CKARTDBDoc* document_;
  CKARTDBZoneGroupRecord& wrapper_;
  CUnicodeEdit nameEdit_;
  CExportNameEdit exportNameEdit_;
  std::unique_ptr<CFont> dialogFont_;
  std::unique_ptr<CFont> exportNameFont_;
};
