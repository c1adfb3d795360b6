#pragma once
// The geoid model sheet: one page by the model's kind over the model's names (filled, unique
// among the geoid models). The grid page chooses the model's ".ggf" file in the resource
// directory (none there: 252 and the sheet cancelled; the record's file missing: 251); the
// site-calibrated page holds the inclined plane's origin, vertical translation, two rotations and
// scale.

#include <memory>

#include "csys/editor/sheets/KartdbPropertySheet.h"
#include "csys/editor/sheets/NameEdits.h"
#include "csys/geodetic/base/AngleConverter.h"
#include "csys/geodetic/base/String.h"
#include "platform/com/ComObject.h"
#include "platform/ui/Dc.h"

class CKARTDBGeoidRecord;
namespace marvek::grids {
struct IGridFileWrapper;
}

class CEditGeoidPage : public CKARTDBPropertyPage {
 public:
  static constexpr int kName = 1058;
  static constexpr int kExportName = 1059;

  CEditGeoidPage(UINT templateId, CKARTDBPropertySheet* sheet, CKARTDBGeoidRecord& wrapper);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  tWString name;
  tString exportName;
  bool isNew = false;

 protected:
  CKARTDBGeoidRecord& wrapper_;

 private:
  CUnicodeEdit nameEdit_;
  CExportNameEdit exportNameEdit_;
  std::unique_ptr<CFont> exportNameFont_;
};

class CEditGeoidGrid : public CEditGeoidPage {
 public:
  static constexpr UINT kLayout = 1018;
  static constexpr int kFiles = 1023;

  // The grid-file component's wrapper is made with the page (none when it cannot be).
  CEditGeoidGrid(CKARTDBPropertySheet* sheet, CKARTDBGeoidRecord& wrapper);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;
  // A file chosen: its grid's name becomes the export name (366 when the file cannot be read).
  void OnFileChanged();
  bool HasGridFileWrapper() const { return static_cast<bool>(gridFile_); }

 private:
  marvek::com::ComPtr<marvek::grids::IGridFileWrapper> gridFile_;
};

class CEditSiteCalibratedGeoid : public CEditGeoidPage {
 public:
  static constexpr UINT kLayout = 1095;
  static constexpr int kIds[7] = {1094, 2170, 1096, 1048, 1050, 1052, 1012};

  CEditSiteCalibratedGeoid(CKARTDBPropertySheet* sheet, CKARTDBGeoidRecord& wrapper);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  // Origin x, y, z, translation z, rotations x and y, scale.
  double values[7] = {1e308, 1e308, 1e308, 1e308, 1e308, 1e308, 1e308};

 private:
  tAngleConverter angle_;
};

class CEditGeoidSheet : public CKARTDBPropertySheet {
 public:
  static constexpr unsigned kCaption = 173;
  CEditGeoidSheet(CKARTDBDoc* document, CKARTDBGeoidRecord& wrapper, bool readOnly);
  bool HasPage() const { return page_ != nullptr; }

 private:
  std::unique_ptr<CEditGeoidPage> page_;
};
