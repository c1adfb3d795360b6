/*
 * Asks for a signed surface offset and puts the same question at the measuring context's disposal.
 * The sign and the size are kept apart while the dialog is open: DoDataExchange splits the value
 * on loading, and OnOK joins them again from the radios. Edits stay in the dialog until OnOK
 * writes the caller's record, after which the elevations are recomputed and the report entry is
 * written. FollowTypedOffsetKey works on whatever dialog and edit field it is given.
 */
#include "app/stakeout/SurfaceOffsetDlg.h"

#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "app/ui/parse/ValueParsers.h"
#include "common/values/NullValue.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr unsigned kKeypadDecimal = 110;
constexpr UINT kAlongVerticalText = 5756, kPerpendicularText = 6279;
}  // namespace

// Without a document the point update is skipped, but the coverage map is still refreshed.
void RecomputePointDesignElevations() {
  if (CFSDocument* document = GetDocument()) CFSPointRecord::UpdateAllDesignElevations(*document, true);
  GetGlobalMap().RefreshCoverageMap();
}

FSDefineSurfaceOffsetDlg::FSDefineSurfaceOffsetDlg(CWnd* parent, CFSOffsets* offsets, bool showExtraCheckBox)
    : CFSDialog(kTemplateId, parent), m_showExtraCheckBox(showExtraCheckBox), m_offsets(offsets) {
  // A null record is allowed: the dialog then starts from a default offset, and OnOK leaves its
  // result in m_working alone.
  if (offsets) {
    m_working.SetType(offsets->GetType());
    m_working.SetValue(offsets->GetValue());
    m_working.SetName(offsets->GetName());
  }
}

BOOL FSDefineSurfaceOffsetDlg::OnInitDialog() {
  m_up.SubclassDlgItem(kUpRadio, this);
  m_down.SubclassDlgItem(kDownRadio, this);
  m_typeZero.SubclassDlgItem(kTypeZeroRadio, this);
  m_typeOne.SubclassDlgItem(kTypeOneRadio, this);
  m_extra.SubclassDlgItem(kExtraCheck, this);
  m_offsetEdit.SubclassDlgItem(kOffsetEdit, this);
  // The base initialisation loads the data, which sets m_magnitude; the EnableRadios call at the
  // end depends on that.
  if (!CFSDialog::OnInitDialog()) return FALSE;
  if (!m_label.IsEmpty()) SetDlgItemText(kLabel, m_label);
  const double value = m_working.GetValue();
  // Zero and null values start on the down radio; only a positive offset selects up.
  const bool down = !IsValidValue(value) || value <= 0.0;
  CheckRadioButton(kUpRadio, kDownRadio, down ? kDownRadio : kUpRadio);
  if (m_typeRadiosEnabled) {
    CheckRadioButton(kTypeZeroRadio, kTypeOneRadio, m_working.GetType() == 0 ? kTypeZeroRadio : kTypeOneRadio);
  } else {
    m_typeZero.EnableWindow(FALSE);
    m_typeOne.EnableWindow(FALSE);
  }
  m_extra.ShowWindow(m_showExtraCheckBox ? SW_SHOW : SW_HIDE);
  EnableRadios(m_magnitude != 0.0);
  return TRUE;
}

void FSDefineSurfaceOffsetDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // Splits the value on loading only. An offset of -0.25 shows as 0.25 with the down radio set; on
  // saving, the sign is taken from the radios, so the old value must not be read back over the
  // typed one.
  if (!dx->m_bSaveAndValidate) {
    const double value = m_working.GetValue();
    m_downwards = !IsValidValue(value) || value <= 0.0;
    m_magnitude = IsValidValue(value) ? std::fabs(value) : 0.0;
  }
  DDX_VertDistance(dx, kOffsetEdit, m_magnitude);
}

void FSDefineSurfaceOffsetDlg::EnableRadios(bool enable) {
  m_up.EnableWindow(enable);
  m_down.EnableWindow(enable);
  // Type radios that were switched off for the whole dialog stay off, whatever offset is typed.
  if (m_typeRadiosEnabled) {
    m_typeZero.EnableWindow(enable);
    m_typeOne.EnableWindow(enable);
  }
}

// Every key comes back as the private key once the field has taken it, so that the radios follow
// what the field now holds; then the key is the dialog's as usual (the keypad's point excepted).
bool FollowTypedOffsetKey(CFSDialog& dialog, int offsetEdit, unsigned& rememberedKey, unsigned key, unsigned repeat,
                          unsigned flags, const std::function<void(bool)>& enableRadios) {
  if (key != FSDefineSurfaceOffsetDlg::kFieldChangedKey) {
    rememberedKey = key;
    dialog.PostMessage(kMsgDialogKey, FSDefineSurfaceOffsetDlg::kFieldChangedKey, MAKELPARAM(repeat, flags));
    return true;
  }
  CString text;
  dialog.GetDlgItemText(offsetEdit, text);
  double metres = 0.0;
  BYTE rewrite = 0;
  // Text that does not parse, such as a half-typed number, leaves the radios as they were.
  if (ParseDistanceOrPointPair(text, metres, kDistanceVertical, rewrite)) enableRadios(metres != 0.0);
  if (rememberedKey == kKeypadDecimal) return true;
  // The qualified call bypasses the dialog's own OnKey. A virtual call would come back here with
  // an ordinary key and post it again without end.
  return dialog.CFSDialog::OnKey(rememberedKey, repeat, flags);
}

bool FSDefineSurfaceOffsetDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  return FollowTypedOffsetKey(*this, kOffsetEdit, m_rememberedKey, key, repeat, flags,
                              [this](bool enable) { EnableRadios(enable); });
}

void FSDefineSurfaceOffsetDlg::OnOK() {
  // A field that fails validation ends the handling here, before the caller's record or the report
  // is touched.
  if (!SaveData()) return;
  const int type = IsDlgButtonChecked(kTypeZeroRadio) == BST_CHECKED ? 0 : 1;
  const bool extraChecked = IsDlgButtonChecked(kExtraCheck) == BST_CHECKED;
  // Once set, this flag is not cleared by a later OK, whereas m_extraBoxState follows the latest
  // state of the box.
  if (extraChecked) m_extraBoxConfirmed = true;
  // 0.15 with the down radio checked becomes -0.15.
  const double value = IsDlgButtonChecked(kDownRadio) == BST_CHECKED ? -m_magnitude : m_magnitude;
  m_working.SetType(type);
  m_working.SetValue(value);
  if (m_offsets) {
    m_offsets->SetType(type);
    m_offsets->SetValue(value);
    m_offsets->SetName(m_working.GetName());
  }
  m_extraBoxState = extraChecked;
  m_confirmed = true;
  // Comes after the record is written, so that a recomputation reading that record finds the new
  // offset.
  RecomputePointDesignElevations();
  ReportSurfaceOffsetDefined(value, LoadResString(type != 0 ? kPerpendicularText : kAlongVerticalText));
  if (GetWizard()) return;  // the wizard goes on
  CDialog::OnOK();
}

// ---- the measuring context's grade offset question ----

ScopedSurfaceOffsetDialog::ScopedSurfaceOffsetDialog()
    : m_previous(marvek::gnss::SetSurfaceOffsetDialog(
          [](CFSOffsets& offsets, CWnd* parent, int captionText, int labelText, bool cancelKey) {
            // The dialog works on the caller's record directly but writes it only on OK, so an
            // answer of false leaves it unchanged.
            FSDefineSurfaceOffsetDlg dialog(parent, &offsets, false);
            dialog.SetTitle(LoadResString(static_cast<unsigned>(captionText)));
            dialog.SetLabel(LoadResString(static_cast<unsigned>(labelText)));
            if (!cancelKey) dialog.GetKeyBar()->HideCancelKey();
            return dialog.DoModal() == IDOK;
          })) {}

// Puts back the handler found at construction; nested scopes must therefore end in reverse order.
ScopedSurfaceOffsetDialog::~ScopedSurfaceOffsetDialog() { marvek::gnss::SetSurfaceOffsetDialog(std::move(m_previous)); }
