#pragma once
// The ellipsoid dialog (dialog 1067): names, the two axes in metres, and the inverse flattening
// and eccentricity derived from them, which the user may also type: leaving an edited 1/f or e
// field gives the semi-minor axis that matches it. OK checks the names (filled, unique among the
// document's ellipsoids) and the axes, then writes them; a read-only dialog writes nothing.

#include <memory>

#include "csys/editor/sheets/NameEdits.h"
#include "csys/geodetic/base/LengthConverter.h"
#include "csys/geodetic/base/String.h"
#include "platform/ui/Dc.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/dialogs/Dialog.h"

class CKARTDBDoc;
class CKARTDBEllipsoidRecord;

class CEditEllipsoid : public CDialog {
 public:
  static constexpr UINT kLayout = 1067;
  static constexpr int kName = 1041;
  static constexpr int kExportName = 1043;
  static constexpr int kSemiMajor = 1045;
  static constexpr int kSemiMinor = 1047;
  static constexpr int kFlattening = 1048;
  static constexpr int kEccentricity = 1051;
  static constexpr int kSemiMajorLabel = 2192;
  static constexpr int kSemiMinorLabel = 2193;
  static constexpr unsigned kTextEccentricityRange = 236;
  static constexpr unsigned kTextFlatteningRange = 237;

  CEditEllipsoid(CKARTDBDoc* document, CKARTDBEllipsoidRecord& wrapper, bool readOnly, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  void OnFlatteningKillFocus();
  void OnEccentricityKillFocus();
  void OnAxisKillFocus();

  tWString name;
  tString exportName;
  double semiMajor = 1e308;
  double semiMinor = 1e308;
  double inverseFlattening = 1e308;
  double eccentricity = 1e308;
  int lastEdited = 0;
  bool readOnly;

 private:
  // 1/f and e from the axes.
  void Derive();
  // Reads a typed 1/f or e ("%lf"; what is no number counts as 0).
  double ReadTyped(int id) const;

  CKARTDBDoc* document_;
  CKARTDBEllipsoidRecord& wrapper_;
  tLengthConverter metres_;
  CUnicodeEdit nameEdit_;
  CExportNameEdit exportNameEdit_;
  std::unique_ptr<CFont> dialogFont_;
  std::unique_ptr<CFont> exportNameFont_;
  bool showing_ = false;
  CToolTipCtrl tooltip_;
};
