#pragma once
// FSDefineSurfaceOffsetDlg: how far a design surface or plane is moved up or down before it is
// measured or staked. The offset is typed without its sign and the direction chosen by the up and
// down radios; the type radios say how the offset applies. The radios are enabled only while the
// typed offset is not 0. OK copies type, value and name into the caller's record, recomputes the
// design elevations of the site's points and writes the work report's entry.
//
// User-interface thread only.

#include <functional>

#include "app/geometry/planes/Offsets.h"
#include "app/gnss/Acquisition.h"
#include "app/ui/controls/BaseControls.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"

class FSDefineSurfaceOffsetDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14033;
  static constexpr int kUpRadio = 1032, kDownRadio = 1033, kTypeZeroRadio = 1034, kTypeOneRadio = 1035,
                       kExtraCheck = 1069, kOffsetEdit = 1001, kLabel = 1007;
  static constexpr unsigned kFieldChangedKey = 135;

  FSDefineSurfaceOffsetDlg(CWnd* parent, CFSOffsets* offsets, bool showExtraCheckBox);

  void SetLabel(const CString& label) { m_label = label; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void OnOK() override;

  bool m_showExtraCheckBox;
  bool m_typeRadiosEnabled = true;
  bool m_extraBoxConfirmed = false;
  bool m_extraBoxState = false;
  bool m_confirmed = false;

 private:
  void EnableRadios(bool enable);

  CBaseButton m_up, m_down, m_typeZero, m_typeOne, m_extra;
  CFSUnitValueEdit_A m_offsetEdit;
  CFSOffsets m_working;
  CFSOffsets* m_offsets;
  bool m_downwards = true;
  double m_magnitude = 0.0;
  CString m_label;
  unsigned m_rememberedKey = 0;
};

// The keys of a dialog whose radios follow a typed offset: every key comes back as
// `kFieldChangedKey` once the field has taken it; then the radios follow what the offset field
// `offsetEdit` now holds (on while it is not 0) and the key is the dialog's as usual, the keypad's
// point excepted. `rememberedKey` keeps the key across the round trip. Answers the key's handling.
bool FollowTypedOffsetKey(CFSDialog& dialog, int offsetEdit, unsigned& rememberedKey, unsigned key, unsigned repeat,
                          unsigned flags, const std::function<void(bool)>& enableRadios);

// The design elevations of the site's points computed again over the surface as it now stands,
// and the coverage map refreshed.
void RecomputePointDesignElevations();

// Installs the offset dialog as the work order's grade offset question of the measuring context.
class ScopedSurfaceOffsetDialog {
 public:
  ScopedSurfaceOffsetDialog();
  ~ScopedSurfaceOffsetDialog();
  ScopedSurfaceOffsetDialog(const ScopedSurfaceOffsetDialog&) = delete;
  ScopedSurfaceOffsetDialog& operator=(const ScopedSurfaceOffsetDialog&) = delete;

 private:
  marvek::gnss::SurfaceOffsetDialog m_previous;
};
