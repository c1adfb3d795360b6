// The coordinate-system group dialog.

#include "csys/editor/records/EditZoneGroup.h"

#include "csys/database/AppManager.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneRecord.h"
#include "csys/editor/sheets/DialogFonts.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/editor/sheets/KartdbPropertySheet.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"

namespace {

constexpr unsigned kTextNameEmpty = 143;
constexpr unsigned kTextExportNameEmpty = 373;
constexpr unsigned kTextNameTaken = 168;

// Null when the wrapper has no record or one of another type, so both callers test the result
// before using it.
tZoneGroupRecord* GroupOf(const CKARTDBRecord& wrapper) { return dynamic_cast<tZoneGroupRecord*>(wrapper.record); }

}  // namespace

CEditZoneGroup::CEditZoneGroup(CKARTDBDoc* document, CKARTDBZoneGroupRecord& wrapper, bool readOnly_, CWnd* parent)
    : CDialog(kLayout, parent ? parent : CWnd::FromHandle(CKARTDBDoc::GetMainWindow())),
      readOnly(readOnly_),
      document_(document),
      wrapper_(wrapper) {
  m_nIDHelp = kLayout;
}

// Fills the members from the wrapper first, because the base OnInitDialog runs DoDataExchange,
// which copies those members into the controls.
BOOL CEditZoneGroup::OnInitDialog() {
  name = wrapper_.GetDisplayName();
  exportName = wrapper_.GetExportName();
  // An empty display name is what marks the group as new. The flag then picks the starting units,
  // disables the apply box and keeps OnOK from touching any systems.
  isNew = name.IsEmpty();
  if (const tZoneGroupRecord* group = GroupOf(wrapper_)) {
    southAzimuth = group->parameters.IsSouthAzimuth() ? 1 : 0;
    // The record stores south and west as positive while the dialog holds the opposite sense. A
    // record with south positive gives northPositive 0, which OnOK turns back into
    // SetSouthPositive(1).
    northPositive = group->parameters.IsSouthPositive() ? 0 : 1;
    eastPositive = group->parameters.IsWestPositive() ? 0 : 1;
    horizontal = group->parameters.GetHorizontalUnits();
    vertical = group->parameters.GetVerticalUnits();
  }
  // The lists must have their entries before the base call below, since DDX_CBIndex can select an
  // index only in a filled combo box.
  for (int id : {kHorizontalUnits, kVerticalUnits}) kartdb_editor::FillComboFromText(::GetDlgItem(m_hWnd, id), kTextUnits);
  // For a new group the application's current units replace whatever was read from the record
  // above.
  if (isNew) {
    horizontal = GetAppManager().DistanceConverter().GetUnits();
    vertical = GetAppManager().HeightConverter().GetUnits();
  }
  const BOOL result = CDialog::OnInitDialog();
  CKARTDBAppManager& settings = GetAppManager();
  dialogFont_ = kartdb_editor::FontOfFace(settings.GetDefaultFontName());
  if (dialogFont_) kartdb_editor::SetFontOnChildren(m_hWnd, *dialogFont_);
  // Set after the font for all children, which would otherwise replace it on this field.
  exportNameFont_ = kartdb_editor::FontOfFace(settings.GetAsciiFontName());
  if (exportNameFont_) GetDlgItem(kExportName)->SetFont(exportNameFont_.get());
  if (isNew) GetDlgItem(kApplyToSystems)->EnableWindow(FALSE);
  if (readOnly) {
    for (int id : {kHorizontalUnits, kVerticalUnits, kSouthAzimuth, kNorthPositive, kEastPositive, kApplyToSystems,
                   kName, kExportName})
      GetDlgItem(id)->EnableWindow(FALSE);
    CString suffix;
    suffix.LoadString(CKARTDBPropertySheet::kTextReadOnly);
    SetWindowText((GetWindowText() + suffix).GetString());
  }
  return result;
}

void CEditZoneGroup::DoDataExchange(CDataExchange* dx) {
  // The name is copied into the export name while typed, as on the other record sheets.
  DDX_RecordNames(dx, kName, nameEdit_, name, kExportName, exportNameEdit_, exportName);
  DDX_CBIndex(dx, kHorizontalUnits, horizontal);
  DDX_CBIndex(dx, kVerticalUnits, vertical);
  DDX_Check(dx, kSouthAzimuth, southAzimuth);
  DDX_Check(dx, kNorthPositive, northPositive);
  DDX_Check(dx, kEastPositive, eastPositive);
  DDX_Check(dx, kApplyToSystems, applyToSystems);
}

// Every check comes before the first write, so a refused field leaves the group and its systems as
// they were. EndDialog is reached only at the end, so a refusal also keeps the dialog open.
void CEditZoneGroup::OnOK() {
  if (!UpdateData(TRUE)) return;
  auto refuse = [this](unsigned textId, int control) { kartdb_editor::RefuseField(*this, textId, control); };
  if (name.IsEmpty()) return refuse(kTextNameEmpty, kName);
  if (exportName.IsEmpty()) return refuse(kTextExportNameEmpty, kExportName);
  if (document_) {
    // The result tells which of the two names collides, so the refusal points at that field.
    // Without a document there is no list to compare with and the check is skipped.
    const TakenName taken = FindTakenName(document_->zoneGroupWrappers, &wrapper_, name, exportName);
    if (taken != TakenName::kNone) return refuse(kTextNameTaken, taken == TakenName::kName ? kName : kExportName);
  }
  // An index of -1 means nothing is selected in the combo box.
  if (horizontal < 0) return refuse(kTextNoHorizontalUnits, kHorizontalUnits);
  if (vertical < 0) return refuse(kTextNoVerticalUnits, kVerticalUnits);
  // Shared by the group's own parameters and the systems' grids, so both receive the same five
  // values.
  auto write = [this](tAziParameters& grid) {
    grid.SetSouthAzimuth(southAzimuth);
    grid.SetSouthPositive(northPositive ? 0 : 1);
    grid.SetWestPositive(eastPositive ? 0 : 1);
    grid.SetHorizontalUnits(horizontal);
    grid.SetVerticalUnits(vertical);
  };
  if (tZoneGroupRecord* group = GroupOf(wrapper_)) write(group->parameters);
  wrapper_.SetNames(name, exportName);
  // Overwrites all five settings in each system, including those the user left unchanged in the
  // dialog. Entries whose record is not a tZoneRecord are passed over.
  if (!isNew && applyToSystems)
    for (int i = 0; i < wrapper_.zones.GetCount(); ++i)
      if (auto* zone = dynamic_cast<tZoneRecord*>(wrapper_.zones[i]->record)) write(zone->grid);
  EndDialog(IDOK);
}
