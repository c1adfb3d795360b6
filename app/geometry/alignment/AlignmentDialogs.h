#pragma once
// Dialogs that set up an alignment before it is staked, and two small helpers of the alignment
// screens.
//
// CPolyAlignmentOptsDlg: the horizontal and vertical offset of a line alignment (shown as
// distances with a left/right and an up/down choice), its start station and whether tangent
// points are staked. Leaving the page first forms the offset line on a copy of the alignment;
// only when that succeeds are the values given to the alignment and kept as the work order's
// stakeout defaults, so a refused offset changes nothing.
//
// CFSStakingIntervalDlg: the staking interval of an alignment and the installation's automatic
// advance after a store; the interval is remembered as the default for lines or roads.
//
// CFSDetermineElevDlg: the numbered menu of where design elevations come from, for an alignment
// (the line, the design surface two ways, an entered elevation, none) or for a point (none, an
// entered elevation). It only answers the choice; the caller applies it.
//
// CFSEnterElevationDlg: one elevation, typed or taken from a picked point.

#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/FSDialog.h"
#include "common/values/NullValue.h"
#include "common/values/RefCount.h"

class CAlignment;
struct CLocation;
class CPolyAlignment;

// Dialog layout and controls of the line alignment options.
constexpr UINT kPolyAlignmentOptsLayout = 20553;

class CPolyAlignmentOptsDlg : public CFSDialog {
 public:
  explicit CPolyAlignmentOptsDlg(CWnd* parent = nullptr);
  ~CPolyAlignmentOptsDlg() override;

  // Takes a reference and copies the alignment's offsets, start station and tangent-points flag.
  void SetAlignment(CPolyAlignment* alignment);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void OnOK() override;
  // 0 to go on, -1 to stay: a refused offset keeps the page with the reason.
  int GetNextPageId() override;
  bool Validate() override;

  double m_startStation;
  double m_horizontalOffset = 0.0;  // absolute values; the flags give the sides
  double m_verticalOffset = 0.0;
  BYTE m_verticalEditable = 1;
  BYTE m_horizontalLeft = 0;
  BYTE m_verticalDown = 0;
  BYTE m_tangentPoints = 0;
  BYTE m_changed = 0;

 private:
  bool ApplyOffsets();
  void ReparseOffset(int editId);
  void EnableSide(int firstId, int secondId, double value);

  ZtRefPtr<CPolyAlignment> m_alignment;
  unsigned m_pendingKey = 0;
};

constexpr UINT kStakingIntervalLayout = 20735;

class CFSStakingIntervalDlg : public CFSDialog {
 public:
  explicit CFSStakingIntervalDlg(CWnd* parent = nullptr);
  ~CFSStakingIntervalDlg() override;

  // Takes a reference and proposes the alignment's interval; without one the installation's
  // default for lines or roads, and without that 10 m (25 ft in a feet project).
  void SetAlignment(CAlignment* alignment);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  int GetNextPageId() override;
  bool Validate() override;

  double m_interval = kNullValue;  // metres
  int m_autoAdvance = 0;           // 0 off, 1 forward, 2 backward

 private:
  bool Apply();

  ZtRefPtr<CAlignment> m_alignment;
};

// The numbered menu of elevation sources. Build one of the two menus before it is shown; on OK
// the results are m_type (an AlignmentElevType), m_surfaceOption and m_elevation.
class CFSDetermineElevDlg : public CFSAutoMenuDlg {
 public:
  explicit CFSDetermineElevDlg(CWnd* parent = nullptr);
  ~CFSDetermineElevDlg() override;

  // Takes a reference and copies the line's entered elevation.
  void SetAlignment(CAlignment* alignment);
  // The line's elevations, the design surface at the line or at the point staked, an entered
  // elevation, none.
  void BuildAlignmentMenu();
  // None, an entered elevation.
  void BuildPointMenu();
  // Carries out the chosen item; the menu closes only when it succeeds.
  void OnOK() override;

  double m_elevation = kNullValue;
  int m_type = 0;
  int m_surfaceOption = 0;
  BYTE m_titleBarTexts = 0;  // the elevation entry shows Next and Back on its soft keys
  BYTE m_alignmentMenu = 0;
  BYTE m_pointMenu = 0;
  BYTE m_noneEnabled = 1;

 private:
  bool ChooseDesignSurface(int option);
  bool EnterElevation();

  ZtRefPtr<CAlignment> m_alignment;
};

constexpr UINT kEnterElevationLayout = 20738;

class CFSEnterElevationDlg : public CFSDialog {
 public:
  explicit CFSEnterElevationDlg(CWnd* parent = nullptr);
  ~CFSEnterElevationDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // An elevation is required: without one the reason is shown and the dialog stays.
  void OnOK() override;

  double m_elevation = kNullValue;  // metres
  BYTE m_hidePrompt = 0;
  BYTE m_showPickButton = 0;
  BYTE m_nextBackKeys = 0;  // soft keys Next and Back instead of OK and Cancel
  CString m_prompt;

 private:
  void PickElevation();
};

// Sets the text of the dialog's title-bar button from the language file.
void SetTitleBarTextById(CFSDialog* dialog, UINT textId);
// True when the location's z is a valid value.
bool HasElevation(const CLocation& location);
