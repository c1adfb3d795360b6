#pragma once
// The road's vertical offset for the work order (sub-grade and the like): its size, whether it
// lies below the design and its kind ("Roadway" "Subgrade", "OffsetDirection", "OffsetType").
// OK writes the three settings, drops the current road's cached cross-sections so that they are
// rebuilt with the new offset, recomputes the stored design elevations of the site's points and
// writes the work report entry; the tie segments the operator edited on the road feature being
// staked survive the rebuild (the first edited tie of the feature keeps its edits). The radios
// follow the typed size (disabled while it is 0). CFSRoadSegmentVerticalOffsetSettingsDlg edits
// one road segment's vertical offset and kind, writing nothing.
//
// User-interface thread only.

#include "app/geometry/road/RoadTie.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "common/values/RefCount.h"

// The road feature road stakeout stakes, as the sub-grade dialog asks it: its ties.
class StakeRoadFeature : public ZtRefCount {
 public:
  virtual void GetTies(ZtRefPtrArray<CRoadTie>& ties) const = 0;
};

class CFSRoadSubgradeSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20737;
  static constexpr int kSubgradeEdit = 2624;
  static constexpr int kAboveRadio = 1032, kBelowRadio = 1033, kTypeZeroRadio = 1299, kTypeOneRadio = 1034;
  static constexpr unsigned kFieldChangedKey = 135;

  explicit CFSRoadSubgradeSettingsDlg(CWnd* parent = nullptr, bool hideCancel = false);
  ~CFSRoadSubgradeSettingsDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnOK() override;

  // The road feature being staked (held; null releases it).
  void SetSubgradeRoadFeature(ZtRefPtr<StakeRoadFeature> feature) { m_feature = std::move(feature); }
  const ZtRefPtr<StakeRoadFeature>& SubgradeRoadFeature() const { return m_feature; }
  bool AreRadiosEnabled() const { return m_radiosEnabled; }

  double m_subgrade;
  int m_direction;
  int m_type;

 private:
  void EnableRadios(bool enable);

  ZtRefPtr<StakeRoadFeature> m_feature;
  bool m_hideCancel;
  bool m_radiosEnabled = false;
  unsigned m_rememberedKey = 0;
  CFSUnitValueEdit m_subgradeEdit;
};

class CFSRoadSegmentVerticalOffsetSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 15511;
  static constexpr int kValueEdit = 2624, kTypeZeroRadio = 1299;

  CFSRoadSegmentVerticalOffsetSettingsDlg(int kind, double value, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  double m_value;
  int m_kind;

 private:
  CFSUnitValueEdit m_valueEdit;
};

// The road sub-grade settings of the work order on their own (no parent, no Cancel key), while a
// road design is loaded; nothing otherwise. True when they were shown and confirmed.
bool EditRoadSubgrade();
