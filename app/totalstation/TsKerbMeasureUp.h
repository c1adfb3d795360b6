#pragma once
// The kerb-and-gutter machine's measure-up: the platform with its two masts (and the mold's side
// shift), the mold, and the calibration of the machine body, each measured on the machine's
// picture and checked for the machine's shape before it goes into the instrument's record; then
// the transfer to the machine.
//
// User-interface thread only.

#include "app/totalstation/TsMeasureUp.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/TextViewers.h"

class CFSKerbAndGutterMeasureUpWizard;

// A page of the machine: its points by (x, y, by target id), its own checks after the base one.
class CFSKerbMeasureUpPage : public CFSMeasureUpDlg {
 public:
  struct PointDef {
    int x, y;
    bool byTargetId;
  };
  CFSKerbMeasureUpPage(CFSKerbAndGutterMeasureUpWizard& wizard, UINT pictureId, std::vector<PointDef> points);
  int GetNextPageId() override;
  // The observation of point n (1-based).
  const TSOBSERVATION& Shot(int n) const;
  bool Measured(int n) const;
  void DefinePoints() override;

 protected:
  // Flags the points (1-based) and shows the message; false.
  bool Fail(std::initializer_list<int> points, const CString& message);
  // The page's points into the record.
  virtual void StoreInRecord() = 0;
  CFSKerbAndGutterMeasureUpWizard& m_kerb;

 private:
  std::vector<PointDef> m_definitions;
};

class CFSInstallMeasureUpDlg : public CFSKerbMeasureUpPage {
 public:
  explicit CFSInstallMeasureUpDlg(CFSKerbAndGutterMeasureUpWizard& wizard);
  bool CheckGeometry() override;

 protected:
  void StoreInRecord() override;
};

class CFSSideShiftInstallMeasureUpDlg : public CFSKerbMeasureUpPage {
 public:
  explicit CFSSideShiftInstallMeasureUpDlg(CFSKerbAndGutterMeasureUpWizard& wizard);
  bool CheckGeometry() override;

 protected:
  void StoreInRecord() override;
};

class CFSMoldMeasureUpDlg : public CFSKerbMeasureUpPage {
 public:
  explicit CFSMoldMeasureUpDlg(CFSKerbAndGutterMeasureUpWizard& wizard);
  bool CheckGeometry() override;

 protected:
  void StoreInRecord() override;
};

class CFSCalibrationMeasureUpDlg : public CFSKerbMeasureUpPage {
 public:
  explicit CFSCalibrationMeasureUpDlg(CFSKerbAndGutterMeasureUpWizard& wizard);
  bool CheckGeometry() override;

 protected:
  void StoreInRecord() override;
};

// Whether the mold can be shifted sideways: 1 measure it extended, 2 not available (the side
// shift's entries are zeros and the procedure goes to its end).
class CFSSideShiftDlg : public CFSAutoMenuDlg {
 public:
  explicit CFSSideShiftDlg(CFSKerbAndGutterMeasureUpWizard& wizard);
  int GetNextPageId() override;
  // Applies the choice (1 or 2); false for another.
  bool ApplyChoice(int choice);

 private:
  CFSKerbAndGutterMeasureUpWizard& m_kerb;
};

class CFSKerbAndGutterMeasureUpWizard : public CFSMeasureUpWizard {
 public:
  enum Procedure { kPlatform = 1, kMold = 2, kCalibration = 3, kTransfer = 4 };
  CFSKerbAndGutterMeasureUpWizard();

  void InitRecord() override;
  int ChooseProcedure() override;
  void BuildPages(int procedure) override;
  int GetTransferId() override { return kTransfer; }
  // The side shift not available: the completion page next.
  void OnPageChange(CFSDialog* oldPage, CFSDialog** newPage) override;

  CFSHelpTextDlg m_sideShiftNotice;
  CFSInstallMeasureUpDlg m_platform;
  CFSSideShiftDlg m_sideShiftChoice;
  CFSSideShiftInstallMeasureUpDlg m_sideShift;
  CFSMoldMeasureUpDlg m_mold;
  CFSHelpTextDlg m_levelNotice;
  CFSCalibrationMeasureUpDlg m_calibration;
  CFSHelpTextDlg m_completion;
  CFSMeasureUpNetworkRadioListDlg m_transfer;
  double m_referenceMastDistance;
  bool m_skipSideShift = false;
};

// The measure-up of a kerb-and-gutter machine for an instrument with capability 29 (else 5935).
void RunKerbAndGutterMeasureUp();
