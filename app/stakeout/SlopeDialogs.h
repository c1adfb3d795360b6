#pragma once
// Side slopes: the menu of the side-slope kind (along an alignment or from a point), the
// alignment slope dialog (the cut and fill gradients and the side), the point slope dialog (the
// hinge point, the slope direction and the gradients, stored in the work order), and the slope
// entry group those dialogs and the sloping-plane dialog embed: a cut and a fill slope field with
// their use boxes and a popup that switches the notation (percent, the two ratios, decimal).
// Gradients are rise per unit horizontal distance and never negative: the field says whether a
// slope is cut or fill.
//
// User-interface thread only.

#include <initializer_list>
#include <memory>
#include <utility>

#include "app/foundation/values/Location.h"
#include "app/ui/controls/BaseControls.h"
#include "app/ui/controls/ZtBitmap.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/FSDialog.h"

struct SlopeEntryGroup {
  enum Notation { kPercent = 1, kRatioRunFirst = 2, kRatioRiseFirst = 3, kDecimal = 4 };
  int cutUse = 1069, cutField = 2618, cutSecond = 2621, cutSeparator = 2622;
  int fillUse = 1070, fillField = 2619, fillSecond = 2620, fillSeparator = 2623;
  RECT cutRect{}, cutSecondRect{}, fillRect{}, fillSecondRect{};
  int notation = kPercent;
  double cutGradient = 0.5;
  bool cutInUse = true;
  double fillGradient = 0.5;
  bool fillInUse = true;
  bool twoSlopes = true;
  bool keepCutSecondHidden = false, keepFillSecondHidden = false, secondButtonWanted = false;
  std::unique_ptr<CFSButton> formatButton, secondButton;
  std::unique_ptr<ZtBitmap> picture;
};

void InitSlopeGroup(SlopeEntryGroup& group);
// The sloping plane's single slope: no fill controls.
void InitSingleSlopeGroup(SlopeEntryGroup& group);
void SetCutSlope(SlopeEntryGroup& group, double gradient, bool inUse);
void SetFillSlope(SlopeEntryGroup& group, double gradient, bool inUse);
void GetCutSlope(const SlopeEntryGroup& group, double& gradient, bool& inUse);
void GetFillSlope(const SlopeEntryGroup& group, double& gradient, bool& inUse);
int GetSlopeNotation(const SlopeEntryGroup& group);
// From the dialog's opening: the notation of the work order, the fields laid out, the buttons.
void SlopeGroupOnInit(SlopeEntryGroup& group, CDialog& dialog);
void RefreshSlopeGroup(SlopeEntryGroup& group, CDialog& dialog);
// The side-slope dialogs' exchange (a negative percent or decimal gradient refused), and the
// sloping plane's (no sign test).
void ExchangeSlopes(CDataExchange* dx, SlopeEntryGroup& group);
void ExchangeSlopesUnchecked(CDataExchange* dx, SlopeEntryGroup& group);
void SetCutInUse(SlopeEntryGroup& group, CDialog& dialog);
void SetFillInUse(SlopeEntryGroup& group, CDialog& dialog);
// As SetCutInUse, enabling the sloping-plane dialog's control 2630 with the cut slope.
void SetCutInUseAndEnable(SlopeEntryGroup& group, CDialog& dialog);
void ShowSlopeNotationMenu(SlopeEntryGroup& group, CDialog& dialog);
// A leaving percent field's text written again in percent notation when it reads as a grade.
void ReformatPercentField(SlopeEntryGroup& group, CDialog& dialog, int field);
// White, with a black triangle pointing right over the middle third.
void DrawMenuArrowPicture(CDC& dc, const RECT& rect);
// A button right of `beside` (2 pixels apart), as high, 1/12 of the client width, with the arrow
// picture (made once in `picture`); the same right of the dialog's control `control`.
std::unique_ptr<CFSButton> MakeArrowButton(CDialog& dialog, const RECT& beside, UINT id, ZtBitmap& picture);
std::unique_ptr<CFSButton> MakeArrowButtonBeside(CDialog& dialog, int control, UINT id, ZtBitmap& picture);
// A popup of the items (command, text) at the button's top-left corner, `checked` ticked; the
// command chosen, 0 for none.
int TrackMenu(CDialog& dialog, CWnd* button, std::initializer_list<std::pair<int, CString>> items, int checked);

class CFSSelectSideSlopeTypeDlg : public CFSAutoMenuDlg {
 public:
  CFSSelectSideSlopeTypeDlg();
  BOOL OnInitDialog() override;
};

class CFSDefineAlignmentSlopeDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20734;
  static constexpr int kLeftRadio = 1180, kRightRadio = 1181, kSideLabel = 1074;
  CFSDefineAlignmentSlopeDlg();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  SlopeEntryGroup m_slopes;
  int m_side = 0;  // 0 left, 2 right
  bool m_hideSide = false;

 private:
  // The radio that stands for the left side: swapped for the counter-clockwise displays.
  static int LeftRadio();
};

// What the point slope dialog needs of the point pickers of the sloping plane: the hinge point
// and a second point, each with its name; false when the operator picked nothing.
class SlopePointPickers {
 public:
  virtual ~SlopePointPickers();
  virtual bool PickHingePoint(CWnd* parent, int captionText, CString& hingeName, CLocation& hinge,
                              CString& secondName, CLocation& second);
  virtual bool PickSecondPoint(CWnd* parent, int captionText, const CString& hingeName, const CLocation& hinge,
                               CString& secondName, CLocation& second);
};
SlopePointPickers& SlopePointPickersInUse();
// Installs pickers (not owned); null restores the defaults, which say that picking is not
// available yet. Returns the previous ones.
SlopePointPickers* SetSlopePointPickers(SlopePointPickers* pickers);

class CFSDefinePointSlopeDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20733;
  static constexpr int kNameDisplay = 2742, kDirectionField = 1004, kDirectionButton = 5400,
                       kPickHingeCommand = 1000, kPickSecondCommand = 1002;
  CFSDefinePointSlopeDlg();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  SlopeEntryGroup m_slopes;
  int m_directionMode = 0;  // 0 azimuth, 1 quadrant bearing
  double m_direction = 0.0;
  CLocation m_hinge, m_second;
  CString m_hingeName, m_secondName;

 private:
  void PickHinge();
  void PickSecond();
  void ShowDirectionMenu();
  std::unique_ptr<CFSButton> m_directionButton;
};

// Looks the name up among the site's points: found, the hinge point is its position; else the name
// and the point are cleared. The direction is set in any case.
void SetSlopePoint(CFSDefinePointSlopeDlg& dialog, const CString& name, double direction);
// The stored hinge point of the point side slope ("StakeoutCatchPt").
CString GetStakeoutCatchPointName();
