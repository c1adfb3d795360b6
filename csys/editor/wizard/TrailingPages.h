#pragma once
// The selection wizard's last pages and its projection pages: the altitude reference
// (`CSelectAltitudeReference`, planning the geoid page for mean sea level), the geoid
// (`CSelectGeoidModel`: none, a model whose grid file is there, or a constant separation), the
// display units (`CSelectDisplayUnits`), and the parameters of a temporary plane site
// (`CSelectPlaneProjection`, `CSelectPlaneProjectionAdvanced`) or transverse Mercator site
// (`CSelectTMProjection`), checked by the site records' checks.

#include "csys/editor/records/KartdbListCtrl.h"
#include "csys/editor/wizard/ListPages.h"

struct RangeCheck;

class CSelectGeoidModel : public CSelectListPage {
 public:
  static constexpr UINT kLayout = 1098;
  static constexpr int kNoGeoid = 1001;
  static constexpr int kModel = 2218;
  static constexpr int kSeparationChoice = 2215;
  static constexpr int kModels = 2178;
  static constexpr int kSeparation = 1024;
  static constexpr int kSeparationLabel = 2194;
  static constexpr int kNote = 1000;

  explicit CSelectGeoidModel(CLoadGeodeticSystemSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;
  void UpdateGeoidButtons(int row);

  int choice = 0;  // 0 no geoid, 1 a model, 2 a constant separation
  double separation = 0.0;
  CKARTDBListCtrl models;

 protected:
  void OnRowChosen(CKARTDBListCtrl&, int row) override { UpdateGeoidButtons(row); }
  void EmptyLists() override;

 private:
  void UpdateEnabling();
};

class CSelectAltitudeReference : public CLoadGeodeticSystemBasePage {
 public:
  static constexpr UINT kLayout = 2180;
  static constexpr int kEllipsoid = 2214;
  static constexpr int kMeanSeaLevel = 2213;

  explicit CSelectAltitudeReference(CLoadGeodeticSystemSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  int choice = 1;  // 0 heights above the ellipsoid, 1 above mean sea level

 private:
  void Replan();
};

class CSelectDisplayUnits : public CLoadGeodeticSystemBasePage {
 public:
  static constexpr UINT kLayout = 1099;
  static constexpr int kHorizontal = 2160;
  static constexpr int kVertical = 2161;
  static constexpr int kUseCurrent = 2252;

  explicit CSelectDisplayUnits(CLoadGeodeticSystemSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;

  int useCurrent = 0;
  int recordHorizontal = 0;
  int recordVertical = 0;

 private:
  void ShowUnits(int horizontal, int vertical, bool enabled);
};

// The values and range report of the projection pages.
class CSelectProjectionPage : public CLoadGeodeticSystemBasePage {
 public:
  using CLoadGeodeticSystemBasePage::CLoadGeodeticSystemBasePage;

 protected:
  // The temporary site's record of the sheet's current system, if it is of the type.
  template <typename Site>
  Site* SiteOf() const;
  int Report(const RangeCheck& check, const int* kinds, const int* controls, int count);
  void AppendUnits(int labelId, const CString& units);
};

class CSelectPlaneProjection : public CSelectProjectionPage {
 public:
  static constexpr UINT kLayout = 2003;
  explicit CSelectPlaneProjection(CLoadGeodeticSystemSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  int southAzimuth = 0, southPositive = 0, westPositive = 0;
  double falseNorthing = 0.0, falseEasting = 0.0, scaleFactor = 1.0;
};

class CSelectPlaneProjectionAdvanced : public CSelectProjectionPage {
 public:
  static constexpr UINT kLayout = 2183;
  static constexpr int kAutomatic = 2242;
  explicit CSelectPlaneProjectionAdvanced(CLoadGeodeticSystemSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  int automatic = 0;
  double latitude = 0.0, longitude = 0.0, aboveEllipsoid = 0.0, aboveGeoid = 0.0, rotation = 0.0;

 private:
  void UpdateEnabling();
};

class CSelectTMProjection : public CSelectProjectionPage {
 public:
  static constexpr UINT kLayout = 2185;
  static constexpr int kAutomatic = 2242;
  explicit CSelectTMProjection(CLoadGeodeticSystemSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  int automatic = 0;
  int southAzimuth = 0, southPositive = 0, westPositive = 0;
  double latitude = 0.0, longitude = 0.0, falseNorthing = 0.0, falseEasting = 0.0, scaleFactor = 1.0;
};
