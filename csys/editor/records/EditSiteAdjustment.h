#pragma once
// The site sheet's number pages: the LLH adjustment (`CEditSiteLLHAdjustment`) and a direct
// calibration's parameters (`CEditDirectCalSiteAdjustment`), the direct calibration's origin
// (`CEditSiteOrigin`), the horizontal and vertical adjustments (`CEditSitePlaneAdjustment`,
// `CEditSiteHeightAdjustment`) and the location with the ground scale factor
// (`CEditSiteGroundScaleFactor`).
//
// The adjustment pages with "No adjustment" keep what was typed while it is checked and show the
// identity values (0, scale 1) instead; the record gets the identity (or loses its LLH block)
// when the sheet is accepted with it checked. Rotations are read and shown as signed angles.

#include <vector>

#include "csys/editor/records/EditSite.h"
#include "csys/geodetic/base/AngleConverter.h"

struct RangeCheck;

// A page of values, each exchanged by its kind, optionally under a "No adjustment" check.
class CSiteValuesPage : public CSitePropertyPage {
 public:
  static constexpr int kNoAdjustment = 2156;
  enum class Kind { kDistance, kHeight, kRotation, kNumber };
  struct Field {
    int id;
    int label;  // 0: no unit on the label
    Kind kind;
    double identity;
  };

  CSiteValuesPage(UINT layout, CEditSiteSheet* sheet, std::vector<Field> fields, bool withChoice, UINT captionId = 0);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnNoAdjustment();
  // The range check of the values in field order; its failure shown with the fields' forms.
  int CheckValues(const RangeCheck& check);

  std::vector<Field> fields;
  std::vector<double> values;
  int noAdjustment = 0;

 protected:
  // The values from the record, and whether it has no adjustment.
  virtual void Load() = 0;

 private:
  void Exchange(CDataExchange* dx, std::vector<double>& target);
  bool withChoice_;
  tAngleConverter rotation_;
};

class CEditSiteLLHAdjustment : public CSiteValuesPage {
 public:
  static constexpr UINT kLayout = 1091;
  explicit CEditSiteLLHAdjustment(CEditSiteSheet* sheet, bool withChoice = true, UINT captionId = 0);
  int ValidatePage() override;
  void ApplyToRecord() override;

 protected:
  void Load() override;
};

class CEditDirectCalSiteAdjustment : public CEditSiteLLHAdjustment {
 public:
  explicit CEditDirectCalSiteAdjustment(CEditSiteSheet* sheet);
  int ValidatePage() override;
  void ApplyToRecord() override;

 protected:
  void Load() override;
};

class CEditSiteOrigin : public CSiteValuesPage {
 public:
  static constexpr UINT kLayout = 2169;
  static constexpr int kSouthAzimuth = 1015;
  static constexpr int kNorthPositive = 1105;
  static constexpr int kSouthPositive = 1106;
  static constexpr int kEastPositive = 1107;
  static constexpr int kWestPositive = 1108;

  explicit CEditSiteOrigin(CEditSiteSheet* sheet);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  int southAzimuth = 0;
  int southPositive = 0;
  int westPositive = 0;

 protected:
  void Load() override;
};

class CEditSitePlaneAdjustment : public CSiteValuesPage {
 public:
  static constexpr UINT kLayout = 1092;
  explicit CEditSitePlaneAdjustment(CEditSiteSheet* sheet);
  int ValidatePage() override;
  void ApplyToRecord() override;

 protected:
  void Load() override;
};

class CEditSiteHeightAdjustment : public CSiteValuesPage {
 public:
  static constexpr UINT kLayout = 1093;
  explicit CEditSiteHeightAdjustment(CEditSiteSheet* sheet);
  int ValidatePage() override;
  void ApplyToRecord() override;

 protected:
  void Load() override;
};

class CEditSiteGroundScaleFactor : public CSitePropertyPage {
 public:
  static constexpr UINT kLayout = 2187;
  static constexpr int kDefine = 1027;
  static constexpr int kLatitude = 1019;
  static constexpr int kLongitude = 1020;
  static constexpr int kHeight = 1021;
  static constexpr int kHeightLabel = 1031;
  static constexpr int kGround = 1024;
  static constexpr int kScaleFactor = 1012;
  static constexpr int kNorthingOffset = 1013;
  static constexpr int kEastingOffset = 1014;
  static constexpr int kNorthingLabel = 1033;
  static constexpr int kEastingLabel = 1034;
  static constexpr int kComputeFromLocation = 1028;
  static constexpr int kCompute = 1023;
  static constexpr unsigned kTextCalculationFailed = 345;

  explicit CEditSiteGroundScaleFactor(CEditSiteSheet* sheet);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  void OnDefineLocation();
  void OnUseGroundCoordinates();
  void OnComputeFromLocation();
  void OnCompute();
  void UpdateComputeState();
  // The location's check, then the factor (345 when it cannot be computed); false on failure.
  bool ComputeChecked();
  // The factor at the location through the transformer component; a failure keeps the old one.
  HRESULT ComputeScaleFactor(double latitude, double longitude, double height);

  int define = 0;
  int ground = 0;
  int compute = 0;
  int computing = 0;
  double scaleFactor = 1.0;
  double manualScaleFactor = 1.0;
  double latitude = 0.0;
  double longitude = 0.0;
  double height = 0.0;
  double northingOffset = 0.0;
  double eastingOffset = 0.0;

 private:
  void TakeChecks();
  int CheckLocation();
};
