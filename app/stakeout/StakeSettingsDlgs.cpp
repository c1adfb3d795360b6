/*
 * Lets the user edit the stakeout settings: stake placement, grade marks, catch points, road
 * feature marks and batter rails. A settings dialog copies the stored values into members,
 * exchanges them with its controls in DoDataExchange and writes them back only after the entries
 * are accepted, so cancelling it stores nothing. Most do this in SaveData after the base class has
 * agreed; the two batter rail pages do it in OnOK, because they also run inside a wizard. Picture
 * buttons open modal diagram dialogs on top. Stakeout values go to the settings for all sites, the
 * road feature offset to the work order.
 */
#include "app/stakeout/StakeSettingsDlgs.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Units.h"
#include "app/stakeout/DiagramDlgs.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "common/values/NullValue.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

// Controls.
constexpr int kToleranceEdit = 1000, kExamplesButton = 1001, kMethodList = 2609;
// Control ids are unique only within one dialog: 1001 is the examples button in one and the
// picture button in another, and 1002 is an edit box in two of them.
constexpr int kWorkingStakeLengthEdit = 1002, kStakeMarkHeightEdit = 1003, kCutFillIntervalEdit = 1004,
              kTopOfStakeSpacingEdit = 1005, kGradePictureButton = 1001;
constexpr int kCatchMethodList = 2610, kCatchSettingsButton = 2600;
constexpr int kLateralOffsetEdit = 1000, kNailOffsetEdit = 2628, kCatchPictureButton = 2631;
constexpr int kCutWidthEdit = 2604, kInnerStakeEdit = 2603, kCutPictureButton = 2608;
constexpr int kFillWidthEdit = 2602, kTravelerLengthEdit = 1002, kTravelerFirstRadio = 1299,
              kTravelerSecondRadio = 1034, kFillPictureButton = 2601;

// Texts and pictures.
constexpr UINT kVerticalMethodTexts[] = {15038, 15039, 6718};
// In this table and the one above, the position of a text is the method number itself, because the
// list index is stored unchanged. Reordering the entries would change the meaning of settings
// already saved.
constexpr UINT kCatchMethodTexts[] = {15036, 6720, 15037};
constexpr UINT kWorkingStakeLengthName = 19100;
struct Picture {
  UINT picture, caption;
};
// Indexed by the vertical method number, so the order must match kVerticalMethodTexts.
constexpr Picture kMethodPages[] = {{14054, 15064}, {20711, 15065}, {14208, 6719}};
constexpr Picture kGradeMarkPicture = {14209, 6817};
constexpr Picture kDualCatchPictures[] = {{14520, 36}, {14521, 37}};
constexpr Picture kSingleCatchPictures[] = {{14524, 15508}, {14525, 15509}};
constexpr Picture kCutRailPicture = {14156, 6823};
constexpr UINT kFillRailCaption = 6824, kTravelerPicture = 20709, kTravelerOnRailPicture = 15693;

// Stored while no vertical method has been chosen; it lies outside the list positions 0 to 2.
constexpr int kNeverChosenMethod = 999;

// A length shown where a setting is unset: `metres` in a metre project, `feet` of the project's
// own foot in a feet project.
double UnitDefault(double value, double metres, double feet) {
  if (IsValidValue(value)) return value;
  // The feet value is converted so that both branches return the stored unit: 0.1 foot comes back
  // as about 0.0305 metres.
  return GetCurrentUnitContext().GetDistanceUnit() == 0 ? metres : FromProjectUnits(feet);
}

// The low word carries the control id and the high word the notification code. Testing both keeps
// other notifications of the same button from counting as a click.
bool Clicked(WPARAM wParam, int id) { return LOWORD(wParam) == id && HIWORD(wParam) == BN_CLICKED; }

void ShowPicture(CWnd* parent, const Picture& p) {
  CFSDiagramDlg dialog;
  dialog.SetPicture(p.picture);
  dialog.SetCaptionById(p.caption);
  dialog.DoModal();
  // The parent gets the focus back after the modal picture closes, but only while it still has a
  // window.
  if (parent && parent->GetSafeHwnd()) parent->SetFocus();
}

// The array size is deduced, so a table can grow without a change here. The first picture goes in
// through the setters and the others are appended in table order.
template <std::size_t N>
void ShowPictures(const Picture (&pictures)[N]) {
  CFSDiagramGroupDlg dialog;
  dialog.SetPicture(pictures[0].picture);
  dialog.SetCaptionById(pictures[0].caption);
  for (std::size_t i = 1; i < N; ++i) dialog.AddPicture(pictures[i].picture, pictures[i].caption);
  dialog.DoModal();
}

// Clearing first keeps a second call from doubling the entries. The combo box must not sort its
// strings, or the selected index would no longer be the method number.
template <std::size_t N>
void FillList(CBaseComboBox& list, const UINT (&texts)[N], int selected) {
  list.ResetContent();
  for (UINT text : texts) list.AddString(LoadResString(text));
  list.SetCurSel(selected);
}

auto& Stakeout() { return gAllSites.Stakeout; }

}  // namespace

bool IsStakePlacementUnset() {
  // One missing value is enough: a stored tolerance with the method still at 999 counts as unset.
  return !IsValidValue(Stakeout().HorzTolerance) || Stakeout().DefaultVertStakingMethod == kNeverChosenMethod;
}

bool IsGradeMarkingUnset() {
  // Tests the four lengths that CFSStakeGradeMarkingDlg stores together; a single unset one makes
  // the result true.
  for (double value : {Stakeout().DefaultMinWorkingStakeLength, Stakeout().DefaultMinStakeMarkHeight,
                       Stakeout().DefaultMinTopOfStakeSpacing, Stakeout().DefaultCutFillInterval})
    if (!IsValidValue(value)) return true;
  return false;
}

// ---- stake placement ----

CFSStakePlacementSettingsDlg::CFSStakePlacementSettingsDlg()
    : CFSDialog(kTemplateId),
      m_tolerance(UnitDefault(Stakeout().HorzTolerance, 0.025, 0.1)),
      m_method(Stakeout().DefaultVertStakingMethod == kNeverChosenMethod ? 0 : Stakeout().DefaultVertStakingMethod) {}

BOOL CFSStakePlacementSettingsDlg::OnInitDialog() {
  // The list is attached and filled before the base call, because that call runs the first data
  // exchange, and DDX_CBIndex can select m_method only among entries that exist.
  m_methods.SubclassDlgItem(kMethodList, this);
  FillList(m_methods, kVerticalMethodTexts, m_method);
  return CFSDialog::OnInitDialog();
}

void CFSStakePlacementSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_NonZeroHorizDistance(dx, kToleranceEdit, m_tolerance);
  // The range check directly follows the exchange of its own edit box, since a failed check
  // returns the focus to the control exchanged last.
  DDV_MinMaxThousandths(m_tolerance, 0.0, 0.3, dx);
  DDX_CBIndex(dx, kMethodList, m_method);
}

bool CFSStakePlacementSettingsDlg::SaveData() {
  // A refusal by the base class ends the save before either setting is written, so the tolerance
  // and the method change together or not at all.
  if (!CFSDialog::SaveData()) return false;
  SetSetting(Stakeout().HorzTolerance, m_tolerance);
  SetSetting(Stakeout().DefaultVertStakingMethod, m_method);
  return true;
}

BOOL CFSStakePlacementSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (Clicked(wParam, kExamplesButton)) {
    // The selection is read from the list itself because m_method changes only at a data exchange.
    // GetCurSel gives -1 when nothing is selected, and then no wizard opens.
    const int selected = m_methods.GetCurSel();
    if (selected >= 0) {
      CFSStkMethodsExampleWizard wizard(this, selected);
      wizard.DoModal();
    }
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// ---- the staking methods' pictures ----

CFSStkMethodsExampleWizard::CFSStkMethodsExampleWizard(CWnd* parent, int startMethod) : CFSWizard(parent) {
  // Any start method other than 0 or 1 begins at page 2. The loop then wraps around, so starting
  // at 1 shows the pages 1, 2, 0.
  const int first = startMethod == 0 ? 0 : startMethod == 1 ? 1 : 2;
  for (int i = 0; i < 3; ++i) {
    const Picture& p = kMethodPages[(first + i) % 3];
    auto page = std::make_unique<CFSDiagramDlg>();
    page->GetKeyBar()->ShowOkKey();
    page->SetPicture(p.picture);
    page->SetCaptionById(p.caption);
    AddPage(page.get());
    // The wizard was given the raw pointer, while m_pages owns the page. Moving the unique_ptr
    // does not move the dialog, so that pointer stays valid as long as m_pages holds it.
    m_pages.push_back(std::move(page));
  }
}

CFSStkMethodsExampleWizard::~CFSStkMethodsExampleWizard() = default;

// The ids follow the page order, so start method 1 gives 20711, 14208, 14054.
std::vector<UINT> CFSStkMethodsExampleWizard::PagePictures() const {
  std::vector<UINT> pictures;
  for (const auto& page : m_pages) pictures.push_back(page->PictureId());
  return pictures;
}

// ---- grade marking ----

CFSStakeGradeMarkingDlg::CFSStakeGradeMarkingDlg()
    : CFSDialog(kTemplateId),
      m_workingStakeLength(UnitDefault(Stakeout().DefaultMinWorkingStakeLength, 0.8, 3.0)),
      m_stakeMarkHeight(UnitDefault(Stakeout().DefaultMinStakeMarkHeight, 0.25, 0.5)),
      m_topOfStakeSpacing(UnitDefault(Stakeout().DefaultMinTopOfStakeSpacing, 0.25, 0.5)),
      m_cutFillInterval(UnitDefault(Stakeout().DefaultCutFillInterval, 0.2, 1.0)) {}

void CFSStakeGradeMarkingDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_NonZeroHorizDistance(dx, kWorkingStakeLengthEdit, m_workingStakeLength);
  DDX_HorizDistance(dx, kStakeMarkHeightEdit, m_stakeMarkHeight);
  DDX_HorizDistance(dx, kTopOfStakeSpacingEdit, m_topOfStakeSpacing);
  // The working stake length has to be exchanged before this check because it is the upper limit:
  // with 0.80 entered, a mark height of 0.90 is refused. The check waits until the window is
  // visible, so filling the controls beforehand raises no message.
  if (m_hWnd && IsWindowVisible()) {
    // The spacing box was exchanged last, so the mark height box is named again to make a failed
    // check point at it.
    dx->PrepareEditCtrl(kStakeMarkHeightEdit);
    DDV_RangeWithTexts(CString(u"0"), LoadResString(kWorkingStakeLengthName), 0.0, m_workingStakeLength,
                       m_stakeMarkHeight, dx);
  }
  DDX_NonZeroHorizDistance(dx, kCutFillIntervalEdit, m_cutFillInterval);
}

bool CFSStakeGradeMarkingDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  SetSetting(Stakeout().DefaultMinWorkingStakeLength, m_workingStakeLength);
  SetSetting(Stakeout().DefaultMinStakeMarkHeight, m_stakeMarkHeight);
  SetSetting(Stakeout().DefaultMinTopOfStakeSpacing, m_topOfStakeSpacing);
  SetSetting(Stakeout().DefaultCutFillInterval, m_cutFillInterval);
  return true;
}

BOOL CFSStakeGradeMarkingDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (Clicked(wParam, kGradePictureButton)) {
    // The entries must pass the data exchange before the picture opens. This updates the members
    // only; the settings wait for SaveData.
    if (UpdateData(TRUE)) ShowPicture(this, kGradeMarkPicture);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// ---- catch points ----

CFSCatchPtStakeMrkDlg::CFSCatchPtStakeMrkDlg() : CFSDialog(kTemplateId), m_method(Stakeout().CatchPointMethod) {}

BOOL CFSCatchPtStakeMrkDlg::OnInitDialog() {
  // Read again here, so a dialog object shown a second time starts from the method stored by then.
  // It must precede FillList, which selects it.
  m_method = Stakeout().CatchPointMethod;
  m_methods.SubclassDlgItem(kCatchMethodList, this);
  FillList(m_methods, kCatchMethodTexts, m_method);
  return CFSDialog::OnInitDialog();
}

void CFSCatchPtStakeMrkDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_CBIndex(dx, kCatchMethodList, m_method);
}

// Opens the settings that belong to a position in kCatchMethodTexts. Each dialog is modal and does
// its own storing, so the caller has nothing to collect.
void EditCatchPointMethodSettings(int method) {
  switch (method) {
    case 0: {
      CFSSingleCatchPtSettingsDlg dialog;
      dialog.DoModal();
      break;
    }
    case 1: {
      CFSDualCatchPtSettingsDlg dialog;
      dialog.DoModal();
      break;
    }
    case 2: {
      CFSBatterRailWizard wizard;
      wizard.DoModal();
      break;
    }
    // Reached with -1 when the list has no selection; nothing opens.
    default: break;
  }
}

bool CFSCatchPtStakeMrkDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  SetSetting(Stakeout().CatchPointMethod, m_method);
  return true;
}

BOOL CFSCatchPtStakeMrkDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (Clicked(wParam, kCatchSettingsButton)) {
    // The listed method's settings, whatever is stored; they are written on their own OK.
    EditCatchPointMethodSettings(m_methods.GetCurSel());
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// The stored values are taken as they are, without the unit defaults used for stake placement and
// grade marking.
CFSDualCatchPtSettingsDlg::CFSDualCatchPtSettingsDlg()
    : CFSDialog(kTemplateId),
      m_lateralOffset(Stakeout().DualStakeLateralOffset),
      m_verticalOffsetToNail(Stakeout().DualStakeVerticalOffsetToNail) {}

void CFSDualCatchPtSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_HorizDistance(dx, kLateralOffsetEdit, m_lateralOffset);
  DDX_VertDistance(dx, kNailOffsetEdit, m_verticalOffsetToNail);
}

bool CFSDualCatchPtSettingsDlg::SaveData() {
  // Both offsets are written only after the base class has accepted the entries.
  if (!CFSDialog::SaveData()) return false;
  SetSetting(Stakeout().DualStakeLateralOffset, m_lateralOffset);
  SetSetting(Stakeout().DualStakeVerticalOffsetToNail, m_verticalOffsetToNail);
  return true;
}

BOOL CFSDualCatchPtSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // No data exchange takes place here, so the pictures open even while an entry is incomplete.
  if (Clicked(wParam, kCatchPictureButton)) {
    ShowPictures(kDualCatchPictures);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

CFSSingleCatchPtSettingsDlg::CFSSingleCatchPtSettingsDlg()
    : CFSDialog(kTemplateId), m_verticalOffsetToNail(Stakeout().SingleStakeVerticalOffsetToNail) {}

void CFSSingleCatchPtSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The same control id serves the nail offset in the dual dialog and the vertical offset in the
  // road feature dialog.
  DDX_VertDistance(dx, kNailOffsetEdit, m_verticalOffsetToNail);
}

bool CFSSingleCatchPtSettingsDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  SetSetting(Stakeout().SingleStakeVerticalOffsetToNail, m_verticalOffsetToNail);
  return true;
}

BOOL CFSSingleCatchPtSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (Clicked(wParam, kCatchPictureButton)) {
    ShowPictures(kSingleCatchPictures);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// ---- road feature marks ----

CFSStakeFeatureMarkDlg::CFSStakeFeatureMarkDlg()
    : CFSDialog(kTemplateId), m_verticalOffset(gWorkOrder.Roadway.StakeFeatureVOffset) {}

BOOL CFSStakeFeatureMarkDlg::OnInitDialog() {
  // The base call must come first because it fills the edit box that is read back next. Its result
  // is kept and returned, as it tells the dialog manager whether to set the initial focus.
  const BOOL result = CFSDialog::OnInitDialog();
  SaveDataQuietly(false);  // read back once: the held value is the value as shown
  return result;
}

void CFSStakeFeatureMarkDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_HorizDistance(dx, kNailOffsetEdit, m_verticalOffset);
}

bool CFSStakeFeatureMarkDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  // This value belongs to the work order, so it goes through SetWorkOrderSetting and not through
  // SetSetting like the stakeout values.
  SetWorkOrderSetting(gWorkOrder.Roadway.StakeFeatureVOffset, m_verticalOffset);
  return true;
}

// ---- batter rails ----

CFSCutRailBatterSettingDlg::CFSCutRailBatterSettingDlg()
    : CFSDialog(kTemplateId), m_width(Stakeout().CutBatterRailWidth), m_innerStakeOffset(Stakeout().CutBatterRailInnerStakeOffset) {}

BOOL CFSCutRailBatterSettingDlg::OnInitDialog() {
  // A page may be built long before it is shown, as in CFSBatterRailWizard, where it is a member.
  // Reading the settings again picks up changes made in between.
  m_width = Stakeout().CutBatterRailWidth;
  m_innerStakeOffset = Stakeout().CutBatterRailInnerStakeOffset;
  return CFSDialog::OnInitDialog();
}

void CFSCutRailBatterSettingDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_NonZeroHorizDistance(dx, kCutWidthEdit, m_width);
  DDX_NonZeroHorizDistance(dx, kInnerStakeEdit, m_innerStakeOffset);
}

void CFSCutRailBatterSettingDlg::OnOK() {
  // A failed exchange leaves the page open with nothing stored.
  if (!UpdateData(TRUE)) return;
  SetSetting(Stakeout().CutBatterRailWidth, m_width);
  SetSetting(Stakeout().CutBatterRailInnerStakeOffset, m_innerStakeOffset);
  // CDialog::OnOK ends the dialog, which is right only when it runs on its own; inside a wizard,
  // the page must leave closing to the wizard.
  if (!GetWizard()) CDialog::OnOK();
}

BOOL CFSCutRailBatterSettingDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (Clicked(wParam, kCutPictureButton)) {
    ShowPicture(this, kCutRailPicture);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

CFSFillRailBatterSettingDlg::CFSFillRailBatterSettingDlg()
    : CFSDialog(kTemplateId), m_width(1.5), m_innerStakeOffset(1.5), m_travelerLength(1.0), m_travelerLengthType(1) {
  // The stored settings replace the starting numbers before the constructor ends, so 1.5 and 1.0
  // do not reach the controls.
  m_width = Stakeout().FillBatterRailWidth;
  m_innerStakeOffset = Stakeout().FillBatterRailInnerStakeOffset;
  m_travelerLength = Stakeout().TravelerLength;
  m_travelerLengthType = Stakeout().TravelerLengthType;
}

BOOL CFSFillRailBatterSettingDlg::OnInitDialog() {
  m_width = Stakeout().FillBatterRailWidth;
  m_innerStakeOffset = Stakeout().FillBatterRailInnerStakeOffset;
  m_travelerLength = Stakeout().TravelerLength;
  m_travelerLengthType = Stakeout().TravelerLengthType;
  return CFSDialog::OnInitDialog();
}

void CFSFillRailBatterSettingDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_NonZeroHorizDistance(dx, kFillWidthEdit, m_width);
  DDX_NonZeroHorizDistance(dx, kInnerStakeEdit, m_innerStakeOffset);
  DDX_NonZeroHorizDistance(dx, kTravelerLengthEdit, m_travelerLength);
  // DDX_Radio is given the first button of the group and yields a position counted from 0: 0 for
  // kTravelerFirstRadio and 1 for the button after it.
  DDX_Radio(dx, kTravelerFirstRadio, m_travelerLengthType);
}

void CFSFillRailBatterSettingDlg::OnOK() {
  // All four values are stored only after the whole exchange has succeeded, including the radio
  // choice.
  if (!UpdateData(TRUE)) return;
  SetSetting(Stakeout().FillBatterRailWidth, m_width);
  SetSetting(Stakeout().FillBatterRailInnerStakeOffset, m_innerStakeOffset);
  SetSetting(Stakeout().TravelerLength, m_travelerLength);
  SetSetting(Stakeout().TravelerLengthType, m_travelerLengthType);
  if (!GetWizard()) CDialog::OnOK();
}

UINT CFSFillRailBatterSettingDlg::TravelerPicture() const {
  // Type 0 selects the on-rail picture, and any other value the plain traveler picture.
  return m_travelerLengthType != 0 ? kTravelerPicture : kTravelerOnRailPicture;
}

BOOL CFSFillRailBatterSettingDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (Clicked(wParam, kTravelerFirstRadio) || Clicked(wParam, kTravelerSecondRadio)) {
    // The type is updated at the click because the picture button does no data exchange; without
    // this, TravelerPicture would answer for the earlier choice. The click still goes on to the
    // base class.
    m_travelerLengthType = LOWORD(wParam) == kTravelerFirstRadio ? 0 : 1;
    return CFSDialog::OnCommand(wParam, lParam);
  }
  if (Clicked(wParam, kFillPictureButton)) {
    // The picture is put together at the click since it depends on the chosen type, while the
    // caption is the same for both.
    ShowPicture(this, {TravelerPicture(), kFillRailCaption});
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

CFSBatterRailWizard::CFSBatterRailWizard() {
  // The pages are members, already constructed when this body runs, so the wizard can hold their
  // addresses without owning them. The cut page is added first and the fill page follows.
  AddPage(&m_cutPage);
  AddPage(&m_fillPage);
}
