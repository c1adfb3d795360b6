#pragma once
// Dialogs that set up an alignment before it is staked, and two small helpers of the alignment
// screens.
//
// CPolyAlignmentOptsDlg: the horizontal and vertical offset of a line alignment (shown as
// distances with a left/right and an up/down choice), its start station and whether tangent
// points are staked. Leaving the page first forms the offset line on a copy of the alignment;
// only when that succeeds are the values given to the alignment and kept as the work order's
// stakeout defaults, so a refused offset changes nothing.

#include "app/ui/dialogs/FSDialog.h"
#include "common/values/RefCount.h"

class CAlignment;
class CLocation;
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

// Sets the text of the dialog's title-bar button from the language file.
void SetTitleBarTextById(CFSDialog* dialog, UINT textId);
// True when the location's z is a valid value.
bool HasElevation(const CLocation& location);
