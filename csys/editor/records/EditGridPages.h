#pragma once
// The coordinate-system sheet's grid pages: the grid projection's page (`CEditGridProjection`:
// a combined ".pjg" grid, or the older ".lat" and ".lon" pair) and the shift-grid page
// (`CEditShiftGrid`: "None" or a ".sgf" file). Both choose from the resource directory and can
// build a grid from an ASCII file through the grid component's generators (outside/grids), which
// also report the grid's directions and values; without a generator they only choose files. The
// values read wait in the sheet (`PendingGridValues`) until it is accepted.

#include "csys/editor/records/EditZone.h"
#include "outside/grids/GridInterfaces.h"
#include "platform/com/ComObject.h"

class CEditGridProjection : public CEditProjection {
 public:
  static constexpr int kGrids = kProjectionGrids;
  static constexpr int kImport = kImportProjectionGrid;

  CEditGridProjection(CKARTDBPropertySheet* sheet, CKARTDBZoneRecord& wrapper);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  // A grid chosen in the list: its directions and values read through the generator (361 when
  // it cannot be read).
  void OnGridChanged();
  // The open grid's directions into the page and its values into the sheet's pending values.
  void ReadGridProperties();
  void OnImportAsciiFile();
  bool HasGenerator() const { return static_cast<bool>(generator_); }

  tWString chosen;       // the grid as the list shows it (the older form: its base name)
  bool combined = true;  // one ".pjg" file

 private:
  CString directory_;
  marvek::com::ComPtr<marvek::grids::IGridGenerator> generator_;
};

class CEditShiftGrid : public CKARTDBPropertyPage {
 public:
  static constexpr int kGrids = 1048;
  static constexpr int kImport = 1049;

  CEditShiftGrid(CKARTDBPropertySheet* sheet, CKARTDBZoneRecord& wrapper);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  void OnGridChanged();
  // The zone's grid values are no longer set (pending until the sheet is accepted).
  void ClearGridValues();
  void OnImportAsciiFile();
  bool HasGenerator() const { return static_cast<bool>(generator_); }

  tWString chosen;  // "None" or the file name

 private:
  CKARTDBZoneRecord& wrapper_;
  CString directory_;
  marvek::com::ComPtr<marvek::grids::IGridGenerator> generator_;
};
