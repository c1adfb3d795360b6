#pragma once
// The datum transformation sheet: one page by the transformation's method. Every page shows the
// transformation's names and ellipsoid (fixed once the transformation has a name: it belongs to
// its datum group) with "..." for the ellipsoid's properties; the Molodensky page its three
// translations with their direction (to or from WGS-84), the multiple regression page its
// coefficient file and the datum grid page its latitude, longitude and optional height grid
// files, chosen among the resource directory's files. A page that cannot start (no ellipsoid, no
// file to choose) says why and cancels the sheet before it is seen.

#include <memory>
#include <vector>

#include "csys/editor/sheets/KartdbPropertySheet.h"
#include "csys/editor/sheets/NameEdits.h"
#include "csys/geodetic/base/AngleConverter.h"
#include "csys/geodetic/base/LengthConverter.h"
#include "csys/geodetic/base/Point3D.h"
#include "csys/geodetic/base/String.h"
#include "platform/ui/Dc.h"

class CKARTDBDatumMethodRecord;

class CEditDatumPage : public CKARTDBPropertyPage {
 public:
  static constexpr int kName = 1039;
  static constexpr int kEllipsoids = 1041;
  static constexpr int kExportName = 1042;
  static constexpr int kViewEllipsoid = 2222;

  CEditDatumPage(UINT templateId, CKARTDBPropertySheet* sheet, CKARTDBDatumMethodRecord& wrapper);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;
  void OnViewEllipsoidProperties();

  tWString name;
  tString exportName;
  bool isNew = false;

 protected:
  // Says why the page cannot start and cancels the sheet at once.
  void CancelSheet(const CString& text, unsigned icon);
  bool started_ = true;
  CKARTDBDatumMethodRecord& wrapper_;

 private:
  CKARTDBRecord* SelectedEllipsoid() const;

  CUnicodeEdit nameEdit_;
  CExportNameEdit exportNameEdit_;
  std::unique_ptr<CFont> exportNameFont_;
};

// The no-transformation method: shown only (it is never editable).
class CEditWGS84 : public CEditDatumPage {
 public:
  static constexpr UINT kLayout = 2181;
  CEditWGS84(CKARTDBPropertySheet* sheet, CKARTDBDatumMethodRecord& wrapper) : CEditDatumPage(kLayout, sheet, wrapper) {}
  int ValidatePage() override { return 0; }
  void ApplyToRecord() override {}
};

class CEditMolodensky : public CEditDatumPage {
 public:
  static constexpr UINT kLayout = 1066;
  static constexpr int kToWgs84 = 2230;
  static constexpr int kFromWgs84 = 2231;
  static constexpr int kX = 1044, kY = 1046, kZ = 1048;

  CEditMolodensky(CKARTDBPropertySheet* sheet, CKARTDBDatumMethodRecord& wrapper);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;
  void OnDirectionChanged();

  bool fromWgs84 = true;
  tPoint3D translation;
};

// Seven parameters: translations, rotations (shown in the angle unit, kept in radians) and the
// scale shown in parts per million, each through a converter of the page's own. A change of
// direction turns the values round through the database component, or takes back the values
// kept from before the last turn when nothing was typed since.
class CEditSevenParameters : public CEditDatumPage {
 public:
  static constexpr UINT kLayout = 136;
  static constexpr int kToWgs84 = 2230;
  static constexpr int kFromWgs84 = 2231;
  static constexpr int kIds[7] = {1044, 1046, 1048, 1050, 1052, 1053, 1012};

  CEditSevenParameters(CKARTDBPropertySheet* sheet, CKARTDBDatumMethodRecord& wrapper);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;
  void OnDirectionChanged();

  bool fromWgs84 = true;
  double values[7] = {0, 0, 0, 0, 0, 0, 1.0};  // translations, rotations, scale factor
  bool edited = false;

 private:
  // Turns the seven values round through the component; false when it cannot.
  bool Invert();

  double reference_[7] = {0, 0, 0, 0, 0, 0, 1.0};
  bool referenceFromWgs84_ = true;
  tLengthConverter distance_;
  tAngleConverter angle_;
  tRealConverter number_;
};

// A page choosing files of one pattern in the resource directory.
class CEditDatumFilePage : public CEditDatumPage {
 public:
  using CEditDatumPage::CEditDatumPage;

 protected:
  HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }
  // Checks a chosen name: an existing plain file (170), then a short name (336).
  bool CheckFile(int id, const tWString& name, bool existence);
};

class CEditMultipleRegression : public CEditDatumFilePage {
 public:
  static constexpr UINT kLayout = 1069;
  static constexpr int kFiles = 1023;
  CEditMultipleRegression(CKARTDBPropertySheet* sheet, CKARTDBDatumMethodRecord& wrapper)
      : CEditDatumFilePage(kLayout, sheet, wrapper) {}
  BOOL OnInitDialog() override;
  int ValidatePage() override;
  void ApplyToRecord() override;
};

class CEditDatumGrid : public CEditDatumFilePage {
 public:
  static constexpr UINT kLayout = 1068;
  static constexpr int kLatitude = 1054, kLongitude = 1055, kHeight = 1056;
  CEditDatumGrid(CKARTDBPropertySheet* sheet, CKARTDBDatumMethodRecord& wrapper)
      : CEditDatumFilePage(kLayout, sheet, wrapper) {}
  BOOL OnInitDialog() override;
  int ValidatePage() override;
  void ApplyToRecord() override;
};

class CEditDatumSheet : public CKARTDBPropertySheet {
 public:
  static constexpr unsigned kCaption = 147;
  // The page by the method; a method without a page here leaves the sheet without one.
  CEditDatumSheet(CKARTDBDoc* document, CKARTDBDatumMethodRecord& wrapper, bool readOnly);
  bool HasPage() const { return page_ != nullptr; }

 private:
  std::unique_ptr<CEditDatumPage> page_;
};
