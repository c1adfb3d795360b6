/*
 * Two dialogs edit a vertical offset size and its kind, one for the work order and one for a
 * single road segment. The work-order dialog loads its members from the settings in the
 * constructor, exchanges them with the controls, and writes them back in OnOK. OnOK depends on its
 * order: settings first, then copies of edited tie segments, then the rebuild and the recomputed
 * elevations, and last the copies put back. The segment dialog leaves its result in its public
 * members for the caller to read.
 */
#include "app/stakeout/RoadSubgradeDlgs.h"

#include <utility>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadXSectionSegment.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/stakeout/SurfaceOffsetDlg.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "app/ui/parse/ValueParsers.h"
#include "common/values/NullValue.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr unsigned kKeypadDecimal = 110;
constexpr UINT kAlongVerticalText = 5756, kPerpendicularText = 6279;

// Makes a separate segment object from the given one, so that the copy does not depend on what
// happens to the tie's own link. A null link gives null, which is later put back as null.
ZtRefPtr<CRoadXSectionTieSegment> CopyOf(const ZtRefPtr<CRoadXSectionTieSegment>& segment) {
  if (!segment) return {};
  return ZtRefPtr<CRoadXSectionTieSegment>(
      new CRoadXSectionTieSegment(ZtRefPtr<CRoadXSectionSegment>(segment.Get())));
}
}  // namespace

// ---- CFSRoadSubgradeSettingsDlg ----

CFSRoadSubgradeSettingsDlg::CFSRoadSubgradeSettingsDlg(CWnd* parent, bool hideCancel)
    : CFSDialog(kTemplateId, parent),
      m_subgrade(gWorkOrder.Roadway.Subgrade),
      m_direction(gWorkOrder.Roadway.OffsetDirection),
      m_type(gWorkOrder.Roadway.OffsetType),
      m_hideCancel(hideCancel) {}

CFSRoadSubgradeSettingsDlg::~CFSRoadSubgradeSettingsDlg() = default;

BOOL CFSRoadSubgradeSettingsDlg::OnInitDialog() {
  m_subgradeEdit.SubclassDlgItem(kSubgradeEdit, this);
  // A null size is shown as 0, and any non-zero choice becomes 1, because each radio exchange
  // works with a button index within its group. A stored direction of 5, for example, selects the
  // second button.
  if (!IsValidValue(m_subgrade)) m_subgrade = 0.0;
  m_direction = m_direction != 0 ? 1 : 0;
  m_type = m_type != 0 ? 1 : 0;
  if (!CFSDialog::OnInitDialog()) return FALSE;
  EnableRadios(m_subgrade != 0.0);
  if (m_hideCancel) {
    if (CKeyBar* keys = GetKeyBar()) keys->HideCancelKey();
  }
  return TRUE;
}

void CFSRoadSubgradeSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_HorizDistance(dx, kSubgradeEdit, m_subgrade);
  DDX_Radio(dx, kAboveRadio, m_direction);
  DDX_Radio(dx, kTypeZeroRadio, m_type);
}

void CFSRoadSubgradeSettingsDlg::EnableRadios(bool enable) {
  m_radiosEnabled = enable;
  for (int id : {kAboveRadio, kBelowRadio, kTypeZeroRadio, kTypeOneRadio})
    if (CWnd* radio = GetDlgItem(id)) radio->EnableWindow(enable);
}

// Every key comes back as the private key once the field has taken it, so that the radios follow
// what the field now holds; then the key is the dialog's (the keypad's point excepted).
bool CFSRoadSubgradeSettingsDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  // The first pass only remembers the key and posts the private one, so the text read below
  // already includes the typed character. Typing 0 disables the radios, and going on to 0.2
  // enables them. Text that cannot be parsed leaves them as they were.
  if (key != kFieldChangedKey) {
    m_rememberedKey = key;
    PostMessage(kMsgDialogKey, kFieldChangedKey, MAKELPARAM(repeat, flags));
    return true;
  }
  if (m_rememberedKey == kKeypadDecimal) return true;
  CString text;
  GetDlgItemText(kSubgradeEdit, text);
  double metres = 0.0;
  BYTE rewrite = 0;
  if (ParseDistanceOrPointPair(text, metres, kDistanceHorizontal, rewrite)) EnableRadios(metres != 0.0);
  return CFSDialog::OnKey(m_rememberedKey, repeat, flags);
}

void CFSRoadSubgradeSettingsDlg::OnLButtonDown(UINT flags, CPoint point) {
  if (SaveData()) EnableRadios(m_subgrade != 0.0);
  CFSDialog::OnLButtonDown(flags, point);
}

void CFSRoadSubgradeSettingsDlg::OnOK() {
  if (!SaveData()) return;
  auto& roadway = gWorkOrder.Roadway;
  SetWorkOrderSetting(roadway.OffsetDirection, m_direction);
  SetWorkOrderSetting(roadway.OffsetType, m_type);
  SetWorkOrderSetting(roadway.Subgrade, m_subgrade);
  // The first tie the operator edited keeps its segments across the rebuild.
  ZtRefPtr<CRoadTie> edited;
  ZtRefPtr<CRoadXSectionTieSegment> firstCopy, secondCopy;
  if (m_feature) {
    ZtRefPtrArray<CRoadTie> ties;
    m_feature->GetTies(ties);
    for (int i = 0; i < ties.GetSize() && !edited; ++i) {
      // With ties unedited, edited, edited, the second is copied and the loop ends there.
      if (!ties[i]->IsFirstSegmentEdited() && !ties[i]->IsSecondSegmentEdited()) continue;
      edited = ties[i];
      firstCopy = CopyOf(edited->GetFirstLink());
      secondCopy = CopyOf(edited->GetSecondLink());
    }
  }
  // The settings are already stored here, so the rebuilt sections pick up the new offset. Without
  // a current road, only this step is skipped.
  if (CRoadEngine* road = GetCurrentRoadEngine()) {
    road->ClearCrossSectionCache();
    marvek::AlignmentHooksInUse().RebuildCrossSectionLayer();
  }
  RecomputePointDesignElevations();
  if (edited) {
    edited->SetFirstLink(firstCopy);
    edited->SetSecondLink(secondCopy);
  }
  ReportSubgradeSet(m_subgrade, m_direction != 0, LoadResString(m_type == 1 ? kPerpendicularText : kAlongVerticalText));
  if (GetWizard()) return;  // the wizard goes on
  CDialog::OnOK();
}

bool EditRoadSubgrade() {
  // Without a loaded road project the dialog is not shown, and the result is the same false as for
  // an unconfirmed one.
  if (!marvek::modes::GetCurrentRoadProject()) return false;
  CFSRoadSubgradeSettingsDlg dialog(nullptr, true);
  return dialog.DoModal() == IDOK;
}

// ---- CFSRoadSegmentVerticalOffsetSettingsDlg ----

CFSRoadSegmentVerticalOffsetSettingsDlg::CFSRoadSegmentVerticalOffsetSettingsDlg(int kind, double value, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_value(value), m_kind(kind != 0 ? 1 : 0) {}

BOOL CFSRoadSegmentVerticalOffsetSettingsDlg::OnInitDialog() {
  m_valueEdit.SubclassDlgItem(kValueEdit, this);
  if (!IsValidValue(m_value)) m_value = 0.0;
  return CFSDialog::OnInitDialog();
}

void CFSRoadSegmentVerticalOffsetSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_VertDistance(dx, kValueEdit, m_value);
  DDX_Radio(dx, kTypeZeroRadio, m_kind);
}
