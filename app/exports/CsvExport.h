#pragma once
// The work order's points as a CSV file on a memory card: five values a line in the site's column
// order ("ExportData" "OutputOrder": "P" name, "N" north, "E" east, "H" height, any other letter
// the code), chosen before each export in CFSExportCSVSettingsDlg. Numbers are written with "."
// whatever the locale, so that every line keeps its five columns; values are not quoted.

#include <cstdint>

#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/CString.h"

#include "platform/core/Collections.h"

class CFileCE;
class CPointRecord;

// Texts of the CSV export.
enum : int {
  IDS_CSV_NORTH_FIRST = 5626,
  IDS_CSV_EAST_FIRST = 5627,
  IDS_CSV_REPLACE_FILE = 8134,
  IDS_CSV_NOT_REPLACED = 8135,
  IDS_CSV_EXPORTING = 8148,
  IDS_CSV_NOT_WRITTEN = 6413,
};

// The site's column order and whether north comes first ("Site.ini" "ExportData"), each written
// to the site settings file at once.
CString GetExportOutputOrder();
bool SetExportOutputOrder(const CString& order);
bool SetExportCoordsAreNorthEast(bool northFirst);

class CFSExportCSVSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 15696;
  static constexpr int kOrderList = 1600;

  // Index 0 (north first) while "ExportCoordsAreNorthEast" is on, else 1.
  explicit CFSExportCSVSettingsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // Index 0 stores "PNEHC" and north first, index 1 "PENHC" and east first.
  void OnOK() override;

  int m_selected = 0;
  CBaseComboBox m_list;
};

// One line per point of the list (null entries skipped): the first five columns of the order,
// separated by commas; an order of fewer than five letters leaves the missing columns empty.
// False when a write failed.
bool WriteCsvPointLines(CFileCE& file, const CArray<CPointRecord*, CPointRecord*>& points);

// The settings dialog, the card, then "<card>/<work order>.csv": an old file is replaced after Yes
// to 8134, and only by a complete new one (written beside it first). Every point of the work
// order but the stake-out points, under the wait cursor, or for 5001 points or more a wait dialog
// (8148). False after Cancel, or after text 6413 when the file was not written whole (the old
// one kept).
bool ExportPointsToCsv();
