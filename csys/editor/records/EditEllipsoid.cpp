// The ellipsoid dialog.

#include "csys/editor/records/EditEllipsoid.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "csys/database/AppManager.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/RangeCheck.h"
#include "csys/editor/sheets/DialogFonts.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/editor/sheets/KartdbPropertySheet.h"
#include "platform/core/Exceptions.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"

namespace {

constexpr unsigned kTextNameEmpty = 143;
constexpr unsigned kTextNameTaken = 168;


tEllipsoidRecord* EllipsoidOf(const CKARTDBRecord& wrapper) { return dynamic_cast<tEllipsoidRecord*>(wrapper.record); }

}  // namespace

CEditEllipsoid::CEditEllipsoid(CKARTDBDoc* document, CKARTDBEllipsoidRecord& wrapper, bool readOnly_, CWnd* parent)
    : CDialog(kLayout, parent ? parent : CWnd::FromHandle(CKARTDBDoc::GetMainWindow())),
      readOnly(readOnly_),
      document_(document),
      wrapper_(wrapper) {
  m_nIDHelp = kLayout;
}

void CEditEllipsoid::Derive() {
  if (semiMajor == 1e308 || semiMinor == 1e308) {
    inverseFlattening = eccentricity = 1e308;
  } else if (semiMajor != semiMinor) {
    inverseFlattening = semiMajor / (semiMajor - semiMinor);
    eccentricity = std::sqrt(1.0 - semiMinor * semiMinor / (semiMajor * semiMajor));
  } else {
    inverseFlattening = eccentricity = 0.0;
  }
}

BOOL CEditEllipsoid::OnInitDialog() {
  name = wrapper_.GetDisplayName();
  exportName = wrapper_.GetExportName();
  if (const tEllipsoidRecord* ellipsoid = EllipsoidOf(wrapper_)) {
    semiMajor = ellipsoid->semiMajorAxis;
    semiMinor = semiMajor == 1e308 ? 1e308 : EllipsoidSemiMinorAxis(*ellipsoid);
  }
  const BOOL result = CDialog::OnInitDialog();
  CKARTDBAppManager& settings = GetAppManager();
  dialogFont_ = kartdb_editor::FontOfFace(settings.GetDefaultFontName());
  if (dialogFont_) kartdb_editor::SetFontOnChildren(m_hWnd, *dialogFont_);
  exportNameFont_ = kartdb_editor::FontOfFace(settings.GetAsciiFontName());
  if (exportNameFont_) GetDlgItem(kExportName)->SetFont(exportNameFont_.get());
  for (int label : {kSemiMajorLabel, kSemiMinorLabel})
    if (CWnd* control = GetDlgItem(label)) CKARTDBAppManager::AppendUnitsToLabel(settings.GetDistanceUnitLabel(), control->m_hWnd);
  tooltip_.Create(this, TTS_ALWAYSTIP);
  tooltip_.AddTool(GetDlgItem(kName), 302u);
  tooltip_.AddTool(GetDlgItem(kExportName), 301u);
  if (readOnly) {
    for (int id : {kName, kExportName, kSemiMajor, kSemiMinor, kFlattening, kEccentricity})
      if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
    CString suffix;
    suffix.LoadString(CKARTDBPropertySheet::kTextReadOnly);
    SetWindowText((GetWindowText() + suffix).GetString());
  }
  return result;
}

BOOL CEditEllipsoid::PreTranslateMessage(MSG* msg) {
  tooltip_.RelayEvent(msg);
  return CDialog::PreTranslateMessage(msg);
}

void CEditEllipsoid::DoDataExchange(CDataExchange* dx) {
  showing_ = true;
  struct ClearMark {
    CEditEllipsoid& dialog;
    ~ClearMark() {
      dialog.lastEdited = 0;
      dialog.showing_ = false;
    }
  } clear{*this};
  DDX_RecordNames(dx, kName, nameEdit_, name, kExportName, exportNameEdit_, exportName);
  DDX_ConvertedLength(dx, kSemiMajor, semiMajor, metres_, kTextEnterValue);
  DDX_ConvertedLength(dx, kSemiMinor, semiMinor, metres_, kTextEnterValue);
  if (!dx->m_bSaveAndValidate) {
    Derive();
    // Only shown, never taken back.
    CDataExchange show(this, FALSE);
    if (inverseFlattening == 1e308) ::SetWindowText(::GetDlgItem(m_hWnd, kFlattening), u"");
    else DDX_ConvertedNumber(&show, kFlattening, inverseFlattening, GetAppManager().SecondRealConverter(), kTextEnterValue);
    DDX_PlainDouble(&show, kEccentricity, eccentricity);
  }
}

BOOL CEditEllipsoid::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  const bool field = id == kSemiMajor || id == kSemiMinor || id == kFlattening || id == kEccentricity;
  if (field && code == EN_CHANGE) {
    if (!showing_) lastEdited = id;
    return TRUE;
  }
  if (field && code == EN_KILLFOCUS) {
    if (id == kFlattening) OnFlatteningKillFocus();
    else if (id == kEccentricity) OnEccentricityKillFocus();
    else OnAxisKillFocus();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

double CEditEllipsoid::ReadTyped(int id) const {
  CString text;
  GetDlgItemText(id, text);
  const std::string narrow = marvek::Utf16ToUtf8(text.GetString());
  double value = 0;
  if (std::sscanf(narrow.c_str(), "%lf", &value) != 1) value = 0;
  return value;
}

void CEditEllipsoid::OnFlatteningKillFocus() {
  if (lastEdited != kFlattening || ::GetWindowTextLength(::GetDlgItem(m_hWnd, kFlattening)) == 0) return;
  const double typed = ReadTyped(kFlattening);
  if (typed < 0 || typed > 100000) {
    lastEdited = 0;
    UpdateData(FALSE);  // the previous 1/f again
    kartdb_editor::ShowText(kTextFlatteningRange);
    GotoDlgCtrl(GetDlgItem(kFlattening));
    return;
  }
  if (semiMajor != 1e308) semiMinor = typed == 0 ? semiMajor : (1.0 - 1.0 / typed) * semiMajor;
  lastEdited = 0;
  UpdateData(FALSE);
}

void CEditEllipsoid::OnEccentricityKillFocus() {
  if (lastEdited != kEccentricity || ::GetWindowTextLength(::GetDlgItem(m_hWnd, kEccentricity)) == 0) return;
  const double typed = ReadTyped(kEccentricity);
  if (typed < 0 || typed > 1) {
    lastEdited = 0;
    UpdateData(FALSE);
    kartdb_editor::ShowText(kTextEccentricityRange);
    GotoDlgCtrl(GetDlgItem(kEccentricity));
    return;
  }
  if (semiMajor != 1e308) {
    if (typed == 0) {
      semiMinor = semiMajor;
    } else {
      const double inverse = 1.0 / (1.0 - std::sqrt(1.0 - typed * typed));
      semiMinor = (1.0 - 1.0 / inverse) * semiMajor;
    }
  }
  lastEdited = 0;
  UpdateData(FALSE);
}

void CEditEllipsoid::OnAxisKillFocus() {
  if (!lastEdited) return;
  lastEdited = 0;
  if (UpdateData(TRUE)) UpdateData(FALSE);
}

void CEditEllipsoid::OnOK() {
  if (readOnly) {
    EndDialog(IDOK);
    return;
  }
  if (lastEdited == kFlattening) {
    OnFlatteningKillFocus();
    return;
  }
  if (lastEdited == kEccentricity) {
    OnEccentricityKillFocus();
    return;
  }
  if (!UpdateData(TRUE)) return;
  auto refuse = [this](unsigned textId, int control) { kartdb_editor::RefuseField(*this, textId, control); };
  if (name.IsEmpty()) return refuse(kTextNameEmpty, kName);
  if (exportName.IsEmpty()) return refuse(kTextNameEmpty, kExportName);
  if (document_) {
    const CKARTDBRecordArray& ellipsoids = document_->ellipsoidWrappers;
    for (int i = 0; i < ellipsoids.GetCount(); ++i)
      if (ellipsoids[i]->GetDisplayName() == name) {
        if (ellipsoids[i] != &wrapper_) return refuse(kTextNameTaken, kName);
        break;
      }
    for (int i = 0; i < ellipsoids.GetCount(); ++i)
      if (ellipsoids[i]->GetExportName() == exportName) {
        if (ellipsoids[i] != &wrapper_) return refuse(kTextNameTaken, kExportName);
        break;
      }
  }
  const RangeCheck check = ValidateEllipsoid(semiMajor, semiMinor);
  if (!check.IsValid()) {
    static constexpr int kControls[] = {kSemiMajor, kSemiMinor};
    // The axes are typed in metres, and so are their limits.
    static constexpr int kKinds[] = {kRangeMetres, kRangeMetres};
    ShowRangeError(this, check, 2, kControls, kKinds);
    return;
  }
  EndDialog(IDOK);
  if (tEllipsoidRecord* ellipsoid = EllipsoidOf(wrapper_)) {
    // The record keeps the semi-major axis and its defining value: the semi-minor axis where it
    // is defined by it, else the inverse flattening (0 for a sphere).
    ellipsoid->SetSemiMajorAxis(semiMajor);
    const double inverse = semiMajor == semiMinor ? 0.0 : semiMajor / (semiMajor - semiMinor);
    if (ellipsoid->definitionKind == 2) {
      ellipsoid->definitionValue = semiMinor;
      ellipsoid->inverseFlattening = inverse;
    } else {
      ellipsoid->SetInverseFlattening(inverse);
    }
  }
  wrapper_.SetNames(name, exportName);
}
