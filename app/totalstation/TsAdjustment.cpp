/*
 * Measures an instrument's collimation and tilt axis errors and lets the operator store or reject
 * the new values, with a report entry for the outcome. The pages of a wizard share one
 * CollimationState: the start page records the old errors and starts the process, the two
 * measuring pages take the pointings in each face with a turn between them, and the results page
 * stores or rejects. On a newer instrument the first wizard can hand its values to the tilt axis
 * wizard, and both results are then stored together. The third check runs without a wizard. The
 * current connection can be null, so steps fetch it again instead of relying on an earlier one.
 */
#include "app/totalstation/TsAdjustment.h"

#include "app/coordsys/services/TsFaceChange.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/totalstation/TsLevelDlg.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsSearch.h"
#include "app/totalstation/TsStatusItem.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr unsigned kNoConnectionText = 5935;
constexpr unsigned kNextText = 5031, kAcceptText = 5805, kNoText = 12005, kStoreText = 5041, kCloseText = 5027;
constexpr unsigned kRetryText = 12006;
constexpr unsigned kPointingFailedText = 6122, kTiltPointingFailedText = 6123;
constexpr unsigned kGoOnWithTiltText = 6124, kRejectText = 6044;
constexpr unsigned kStoringText = 5954, kStoringTiltText = 5955, kStoringAllText = 6125;
constexpr unsigned kResultsTitle = 6127, kCombinedText = 6128, kTenacorResultsText = 6129;
constexpr unsigned kMeasuringText = 6121;
constexpr unsigned kNotLevelText = 6061, kTiltAfterCollimationText = 6126;
constexpr unsigned kTrackerCheckText = 5951, kTrackerResultText = 5952;
constexpr unsigned kNotLockedText = 5821;
constexpr unsigned kMenuTitle = 5941, kHaVaItem = 5948, kTiltItem = 5949, kTenacorItem = 5950;
constexpr int kCountEdit = 1000, kOldHA = 2524, kOldVA = 2525, kNewHA = 2528, kNewVA = 2529;
constexpr int kFaceOneCount = 2526, kFaceTwoCount = 2527, kOldTilt = 2531, kNewTilt = 2532;
constexpr int kKeyPressed = 15, kCancelPressed = 22;
constexpr int kGoodSound = 1, kBadSound = 0;

TSConnection* Current() { return CTsManager::CurrentConnection(); }

// Fills the "%s" places of a text from left to right, one angle each. Surplus angles are dropped:
// a text with two places and three angles shows the first two. Surplus places stay in the text as
// they are.
CString Angles(unsigned textId, std::initializer_list<double> angles) {
  CString text = LoadResString(textId);
  for (double angle : angles) {
    const int at = text.Find(u"%s");
    if (at < 0) break;
    text = text.Left(at) + FormatSignedAngle(angle) + text.Mid(at + 2);
  }
  return text;
}

// Stores the held results in the instrument; on failure the lost link or the instrument's text.
bool StoreResults(unsigned waitText) {
  TSConnection* connection = Current();
  if (!connection) return false;
  bool stored = false;
  {
    // The inner scope closes the wait box before a message can appear below.
    CWaitDialog wait(LoadResString(waitText), false, 0, 100);
    stored = connection->StoreCollimationResults();
  }
  if (stored) return true;
  // A lost link is dealt with first; the instrument's own error text is shown just when that was
  // not the cause.
  if (!HandleTsFailure()) {
    const CString text = connection->GetLastErrorText();
    if (!text.IsEmpty()) ShowMessage(text);
  }
  return false;
}

// Turns the instrument to its other face (`picture`: the newer instrument's display text).
bool TurnOver(bool picture, bool skipDisplay = false) {
  return marvek::coordsys::ChangeTsFaceWithWait(nullptr, picture, skipDisplay);
}

// A results box: true for its OK, false for any other close.
bool ShowResults(const CString& text, bool withOk) {
  CFSHelpTextDlg box;
  box.m_caption = LoadResString(kResultsTitle);
  box.m_text = text;
  MarkTsStatusItemBusy(box);
  if (CKeyBar* keys = box.GetKeyBar()) {
    keys->m_pOkKey->SetTextById(kStoreText, FALSE);
    // Without the store key the box can just be closed, so the caller takes the path for rejected
    // values.
    if (!withOk) keys->HideOkKey();
  }
  return box.DoModal() == IDOK;
}

}  // namespace

// The report takes four numbers whatever the kind. Kind 1 puts the old and new tilt in the first
// two and fills up with zeros; the other kinds pass old HA, old VA, new HA, new VA. The result is
// a text id and is loaded here.
void WriteAdjustmentReport(const InstrumentAdjustmentRecord& record) {
  const double kindZero[4] = {record.oldHA, record.oldVA, record.newHA, record.newVA};
  const double kindOne[4] = {record.oldTilt, record.newTilt, 0, 0};
  ReportInstrumentAdjustment(record.kind, record.kind == 1 ? kindOne : kindZero, LoadResString(record.result));
}

// ---- the pages -----------------------------------------------------------------------------------------

CFSCollimationPage::CFSCollimationPage(UINT templateId, CollimationState& state, bool measuring, bool faceTwo)
    : CFSDialog(templateId), m_state(state), m_measuring(measuring), m_faceTwo(faceTwo) {
  MarkTsStatusItemBusy(*this);
}

// Just measuring pages listen to the instrument, and each registers once. Without a connection the
// flag stays false, so a later call can try again.
void CFSCollimationPage::Register() {
  if (m_registered || !m_measuring) return;
  if (TSConnection* connection = Current()) m_registered = connection->RegisterDataChangedNotification(this);
}

// Reached both when the page is hidden and when it is destroyed; the flag makes the second call do
// nothing. It is cleared even when the connection is gone, as there is then nothing to unregister
// from.
void CFSCollimationPage::Unregister() {
  if (!m_registered) return;
  if (TSConnection* connection = Current()) connection->UnRegisterDataChangeNotification(this);
  m_registered = false;
}

void CFSCollimationPage::OnPageHidden() {
  Unregister();
  CFSDialog::OnPageHidden();
}

void CFSCollimationPage::OnDestroy() {
  // Must come before the window goes, so that the connection does not keep notifying a destroyed
  // page.
  Unregister();
  CFSDialog::OnDestroy();
}

void CFSCollimationPage::LeaveWizard() {
  // Set before the cancel: the start page tests this flag and does not start a new collimation on
  // the instrument while the wizard is being left.
  m_state.leaving = true;
  if (CFSWizard* wizard = GetWizard()) wizard->OnCancel();
}

// A text id of 0 leaves that key's text as it is.
void CFSCollimationPage::SetKeys(unsigned okText, unsigned cancelText) {
  CKeyBar* keys = GetKeyBar();
  if (!keys) return;
  if (okText) keys->m_pOkKey->SetTextById(okText, FALSE);
  if (cancelText) keys->m_pCancelKey->SetTextById(cancelText, FALSE);
}

void CFSCollimationPage::Show(int id, double angle) { SetDlgItemText(id, FormatSignedAngle(angle)); }

void CFSCollimationPage::Show(int id, int number) {
  CString text;
  text.Format(u"%d", number);
  SetDlgItemText(id, text);
}

// The instrument's notifications arrive as a window message with the code in the low word. Code 15
// moves the wizard on like its Next key, and code 22 cancels it, but just on a face-two page.
// Other codes are swallowed: nothing but the dialog's own messages reaches the base class.
LRESULT CFSCollimationPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kTsDataChangedMessage) return CFSDialog::WindowProc(message, wParam, lParam);
  const int code = LOWORD(wParam);
  if (code == kKeyPressed && !m_inKey) {
    m_inKey = true;  // a key pressed while the last one is still handled is ignored
    if (CFSWizard* wizard = GetWizard()) wizard->Next();
    m_inKey = false;
  } else if (code == kCancelPressed && m_faceTwo && !m_inCancel) {
    // Cancelling turns the instrument back and can take a while, so a second cancel that arrives
    // meanwhile is ignored, as with the key above.
    m_inCancel = true;
    if (CFSWizard* wizard = GetWizard()) wizard->OnCancel();
    m_inCancel = false;
  }
  return 0;
}

CFSCollimationStartPage::CFSCollimationStartPage(UINT templateId, CollimationState& state, int type)
    : CFSCollimationPage(templateId, state, false, false), m_type(type) {}

// Returns false, so that the page does not load, when there is no connection or the instrument
// refuses to start. The old errors are read after the start and before the page shows them.
bool CFSCollimationStartPage::LoadData(bool forward) {
  TSConnection* connection = Current();
  if (!connection) {
    ShowMessageById(kNoConnectionText);
    return false;
  }
  if (!m_state.leaving && !connection->StartCollimation(m_type)) return false;
  if (m_type == 0) {
    m_state.oldHA = connection->GetCollimationErrorH();
    m_state.oldVA = connection->GetCollimationErrorV();
    // The tilt error is not shown on this page, but it is kept for the tilt axis wizard that may
    // follow with these values.
    m_state.oldTilt = connection->GetTiltAxisError();
  } else if (!connection->IsNerixInstrument()) {
    m_state.oldTilt = connection->GetTiltAxisError();  // a newer instrument's came with the collimation
  }
  if (!CFSDialog::LoadData(forward)) return false;
  if (m_type == 0) {
    Show(kOldHA, m_state.oldHA);
    Show(kOldVA, m_state.oldVA);
  } else {
    Show(kOldTilt, m_state.oldTilt);
  }
  SetKeys(kNextText, 0);
  return true;
}

void CFSCollimationStartPage::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The count goes into the shared state, where both measuring pages read it as the number of
  // pointings to take in each face.
  DDX_Text(dx, kCountEdit, m_state.count);
  DDV_MinMaxInt(dx, m_state.count, 3, 9);
}

int CFSCollimationStartPage::GetNextPageId() {
  if (!Current()) return -1;
  // The exchange checks the count, so 2 or 10 keeps the page open and 3 to 9 lets the wizard go
  // on.
  return UpdateData(TRUE) ? 0 : -1;
}

CFSHAVACollimationDlg::CFSHAVACollimationDlg(CollimationState& state) : CFSCollimationStartPage(kTemplateId, state, 0) {}

CFSTiltAxisCollimationDlg::CFSTiltAxisCollimationDlg(CollimationState& state)
    : CFSCollimationStartPage(kTemplateId, state, 1) {}

CFSCollimationMeasurePage::CFSCollimationMeasurePage(UINT templateId, CollimationState& state, bool faceTwo,
                                                     bool tiltAxis)
    : CFSCollimationPage(templateId, state, true, faceTwo), m_faceTwo(faceTwo), m_tiltAxis(tiltAxis) {}

bool CFSCollimationMeasurePage::LoadData(bool forward) {
  if (!CFSDialog::LoadData(forward)) return false;
  if (m_faceTwo) {
    // By now the instrument has been turned to its second face. The wizard's cancel reads this
    // flag to know that it has to turn it back.
    m_state.face1 = false;
    // Face one is complete at this point, so its counter shows the full number.
    Show(kFaceOneCount, m_state.count);
  } else {
    Show(kFaceOneCount, 0);
  }
  Show(kFaceTwoCount, 0);
  SetKeys(kAcceptText, kNoText);
  Register();
  return true;
}

// Takes one pointing per call and keeps the page until there are enough. With a count of 3, the
// first two calls return -1; the third returns 0 on face one and runs AfterLastPointing on face
// two. A failed pointing is not counted and can simply be repeated.
int CFSCollimationMeasurePage::GetNextPageId() {
  TSConnection* connection = Current();
  if (!connection) return -1;
  if (!(m_faceTwo ? connection->MeasureCollimationC2() : connection->MeasureCollimationC1())) {
    if (!m_tiltAxis) PlayNotifySound(kBadSound);
    ShowMessageById(m_tiltAxis ? kTiltPointingFailedText : kPointingFailedText);
    return -1;
  }
  PlayNotifySound(kGoodSound);
  ++m_counter;
  Show(m_faceTwo ? kFaceTwoCount : kFaceOneCount, m_counter);
  if (m_counter < m_state.count) return -1;
  return m_faceTwo ? AfterLastPointing() : 0;
}

int CFSCollimationMeasurePage::GetBackPageId() {
  // The No key gives up the whole wizard rather than going back a page; -1 then keeps the wizard
  // from changing pages itself.
  LeaveWizard();
  return -1;
}

// Has the instrument compute the new errors, then turns it back to face one. A failed computation
// is recorded in the state and still returns 0, so the caller goes on to the results page, which
// then offers no store key. Just a missing connection gives -1.
int CFSCollimationMeasurePage::FinishAndTurnBack() {
  TSConnection* connection = Current();
  if (!connection) return -1;
  double first = kTsNull, second = kTsNull, third = kTsNull;
  m_state.error = !connection->FinishCollimation(first, second, third);
  // Fetched before the turn below, which talks to the instrument again and could replace the last
  // error.
  m_state.errorText = m_state.error ? connection->GetLastErrorText() : CString();
  // The instrument hands back three values: the first two are the new HA and VA errors, the third
  // is the new tilt error. The tilt pages keep just the third, so HA and VA values carried over
  // from the first wizard stay untouched.
  if (m_tiltAxis) {
    m_state.newTilt = third;
  } else {
    m_state.newHA = first;
    m_state.newVA = second;
  }
  // Set just after a successful turn. If the turn fails, the flag stays false and a later cancel
  // tries it again.
  if (TurnOver(false)) m_state.face1 = true;
  return 0;
}

CFSHAVACollimationMeasureDlg::CFSHAVACollimationMeasureDlg(CollimationState& state)
    : CFSCollimationMeasurePage(kTemplateId, state, false, false) {}

CFSHAVACollimationMeasureF2Dlg::CFSHAVACollimationMeasureF2Dlg(CollimationState& state)
    : CFSCollimationMeasurePage(kTemplateId, state, true, false) {}

// On a newer instrument without an error, the operator may go straight on to the tilt axis. Yes
// finishes this wizard with nothing stored yet, and the tilt wizard stores everything together; No
// leads to the results page here. An older instrument or an error goes to the results page too,
// after any error text.
int CFSHAVACollimationMeasureF2Dlg::AfterLastPointing() {
  if (FinishAndTurnBack() < 0) return -1;
  TSConnection* connection = Current();
  if (connection && connection->IsNerixInstrument() && !m_state.error) {
    if (ShowMessageById(kGoOnWithTiltText, MB_YESNO) == IDYES) {
      m_state.continueWithTilt = true;
      if (CFSWizard* wizard = GetWizard()) wizard->Finish();
      // The wizard has already been told to finish, so there is no next page to go to.
      return -1;
    }
    m_state.continueWithTilt = false;
    return 0;
  }
  if (!m_state.errorText.IsEmpty()) ShowMessage(m_state.errorText);
  return 0;
}

CFSTiltAxisMeasureDlg::CFSTiltAxisMeasureDlg(CollimationState& state)
    : CFSCollimationMeasurePage(kTemplateId, state, false, true) {}

CFSTiltAxisMeasureF2Dlg::CFSTiltAxisMeasureF2Dlg(CollimationState& state)
    : CFSCollimationMeasurePage(kTemplateId, state, true, true) {}

int CFSTiltAxisMeasureF2Dlg::AfterLastPointing() {
  if (FinishAndTurnBack() < 0) return -1;
  TSConnection* connection = Current();
  if (connection && connection->IsNerixInstrument() && !m_state.error) {
    // A newer instrument's tilt results are stored or rejected together with the collimation in
    // this box, so the wizard ends here and its own results page is skipped.
    ShowCombinedCollimationResults(m_state);
    if (CFSWizard* wizard = GetWizard()) wizard->Finish();
    return -1;
  }
  if (!m_state.errorText.IsEmpty()) ShowMessage(m_state.errorText);
  return 0;
}

CFSCollimationInstructionsDlg::CFSCollimationInstructionsDlg(CollimationState& state, int mode)
    : CFSCollimationPage(kTemplateId, state, false, false), m_mode(mode) {}

bool CFSCollimationInstructionsDlg::LoadData(bool forward) {
  if (!CFSDialog::LoadData(forward)) return false;
  SetKeys(0, kNoText);
  return true;
}

int CFSCollimationInstructionsDlg::GetNextPageId() {
  // The instrument must be in its second face before the next page takes pointings, so a failed
  // turn keeps this page open.
  if (!TurnOver(true)) return -1;
  PlayNotifySound(kGoodSound);
  return 0;
}

int CFSCollimationInstructionsDlg::GetBackPageId() {
  LeaveWizard();
  return -1;
}

CFSCollimationResultsPage::CFSCollimationResultsPage(UINT templateId, CollimationState& state, bool tiltAxis)
    : CFSCollimationPage(templateId, state, false, false), m_tiltAxis(tiltAxis) {}

bool CFSCollimationResultsPage::LoadData(bool forward) {
  if (!CFSDialog::LoadData(forward)) return false;
  if (m_tiltAxis) {
    Show(kOldTilt, m_state.oldTilt);
    Show(kNewTilt, m_state.newTilt);
  } else {
    Show(kOldHA, m_state.oldHA);
    Show(kOldVA, m_state.oldVA);
    Show(kNewHA, m_state.newHA);
    Show(kNewVA, m_state.newVA);
  }
  SetKeys(kStoreText, kNoText);
  if (m_state.error) {
    // Failed results can be read and rejected but not stored. Validate checks the same flag, so
    // confirming the page in another way does not store them either.
    if (CKeyBar* keys = GetKeyBar()) keys->HideOkKey();
  }
  return true;
}

// Copies both sets of values whatever the page measured; the report picks the ones that belong to
// the kind, 1 for the tilt axis and 0 for the collimation.
InstrumentAdjustmentRecord CFSCollimationResultsPage::Record(unsigned result) const {
  InstrumentAdjustmentRecord record;
  record.kind = m_tiltAxis ? 1 : 0;
  record.oldHA = m_state.oldHA;
  record.oldVA = m_state.oldVA;
  record.newHA = m_state.newHA;
  record.newVA = m_state.newVA;
  record.oldTilt = m_state.oldTilt;
  record.newTilt = m_state.newTilt;
  record.result = result;
  return record;
}

bool CFSCollimationResultsPage::Validate() {
  if (m_state.error) return false;
  // The values are reported stored only once the instrument took them; a refusal keeps the
  // page, to store again or reject.
  if (!StoreResults(m_tiltAxis ? kStoringTiltText : kStoringText)) return false;
  WriteAdjustmentReport(Record(kAdjustmentStored));
  return true;
}

int CFSCollimationResultsPage::GetBackPageId() {
  // Good results are given up just after a confirmation. After an error there is nothing to lose,
  // so the question is skipped, but the rejection is still reported.
  if (!m_state.error && ShowMessageById(kRejectText, MB_YESNO) != IDYES) return -1;
  WriteAdjustmentReport(Record(kAdjustmentRejected));
  LeaveWizard();
  return -1;
}

CFSHAVACollimationResultsDlg::CFSHAVACollimationResultsDlg(CollimationState& state)
    : CFSCollimationResultsPage(kTemplateId, state, false) {}

CFSTiltAxisResultsDlg::CFSTiltAxisResultsDlg(CollimationState& state)
    : CFSCollimationResultsPage(kTemplateId, state, true) {}

// ---- the wizards -----------------------------------------------------------------------------------------

void CFSCollimationWizard::OnCancel() {
  TSConnection* connection = Current();
  // Turns the instrument back when it was left in its second face, and does so before the
  // collimation is cancelled. If the turn fails, the cancel goes on all the same.
  if (connection && !m_state.face1 && TurnOver(false)) m_state.face1 = true;
  if (connection) connection->CancelCollimationProcess();
  CFSWizard::OnCancel();
}

CFSHAVACollimationWizard::CFSHAVACollimationWizard() {
  MarkTsStatusItemBusy(*this);
  // The order of this list is the order of the steps: start, face one, turn over, face two,
  // results.
  for (CFSDialog* page : std::initializer_list<CFSDialog*>{&m_first, &m_faceOne, &m_instructions, &m_faceTwo, &m_results})
    AddPage(page);
}

// Takes the old errors from the caller, because the tilt start page does not read HA and VA, and
// on a newer instrument it does not read the tilt either. The combined results need all three.
CFSTiltAxisCollimationWizard::CFSTiltAxisCollimationWizard(double oldHA, double oldVA, double oldTilt) {
  MarkTsStatusItemBusy(*this);
  m_state.oldHA = oldHA;
  m_state.oldVA = oldVA;
  m_state.oldTilt = oldTilt;
  for (CFSDialog* page : std::initializer_list<CFSDialog*>{&m_first, &m_faceOne, &m_instructions, &m_faceTwo, &m_results})
    AddPage(page);
}

// Stores or rejects collimation and tilt as one, but reports them as two records, kind 0 and kind
// 1. The box comes back until the values are stored or their rejection is confirmed: a failed
// store or a No to the question shows it again.
bool ShowCombinedCollimationResults(const CollimationState& state) {
  InstrumentAdjustmentRecord collimation;
  collimation.kind = 0;
  collimation.oldHA = state.oldHA;
  collimation.oldVA = state.oldVA;
  collimation.newHA = state.newHA;
  collimation.newVA = state.newVA;
  InstrumentAdjustmentRecord tilt;
  tilt.kind = 1;
  tilt.oldTilt = state.oldTilt;
  tilt.newTilt = state.newTilt;
  // The order has to match the places in the text: three old angles, then three new ones.
  const CString text = Angles(kCombinedText, {state.oldHA, state.oldVA, state.oldTilt, state.newHA, state.newVA, state.newTilt});
  for (;;) {
    if (ShowResults(text, true)) {
      if (!StoreResults(kStoringAllText)) continue;
      collimation.result = tilt.result = kAdjustmentStored;
      WriteAdjustmentReport(collimation);
      WriteAdjustmentReport(tilt);
      return true;
    }
    if (ShowMessageById(kRejectText, MB_YESNO) != IDYES) continue;
    collimation.result = tilt.result = kAdjustmentRejected;
    WriteAdjustmentReport(collimation);
    WriteAdjustmentReport(tilt);
    // The instrument still holds the rejected results, so the process is ended there as well.
    if (TSConnection* connection = Current()) connection->CancelCollimationProcess();
    return false;
  }
}

// ---- the Tenacor collimation -------------------------------------------------------------------------

CFSTenacorCollimationDlg::CFSTenacorCollimationDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {
  MarkTsStatusItemBusy(*this);
  if (CKeyBar* keys = GetKeyBar()) keys->m_pOkKey->SetTextById(kNextText, FALSE);
}

BOOL CFSTenacorCollimationDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  // The servo has to be on before the operator confirms, because OnOK checks for a locked target
  // just while it is on.
  if (TSConnection* connection = Current()) connection->SetServoMode(true);
  return TRUE;
}

void CFSTenacorCollimationDlg::OnOK() {
  TSConnection* connection = Current();
  if (!connection) return;
  // Offers a search until the target is locked. Cancelling the question returns to the open
  // dialog. The connection is fetched again after each search, and a lost one ends the loop; the
  // caller checks for that once more.
  while (connection && connection->IsServoOn() && !connection->IsTargetLocked()) {
    if (ShowMessageById(kNotLockedText, MB_OKCANCEL) != IDOK) return;
    OpenTsSearch(false, 0);
    connection = Current();
  }
  CDialog::OnOK();
}

namespace {

// One pointing of the Tenacor check, asked again while the operator retries.
bool TenacorPointing(TSConnection& connection) {
  for (;;) {
    bool measured = false;
    {
      // The wait box closes with this scope, before the sound and the question about another try.
      CWaitDialog wait(LoadResString(kMeasuringText), false, 0, 100);
      measured = connection.MeasureCollimationC1();
    }
    if (measured) {
      PlayNotifySound(kGoodSound);
      return true;
    }
    PlayNotifySound(kBadSound);
    if (ShowMessageById(kPointingFailedText, MB_YESNO, LoadResString(kRetryText), LoadResString(kNoText)) != IDYES)
      return false;
  }
}

// Takes one pointing in each face and has the instrument compute the errors from them. It returns
// true just when the new values are stored. On false the process may still be running on the
// instrument, and the caller cancels it.
bool NewerTenacorCheck(TSConnection& connection) {
  if (!connection.StartCollimation(2)) return false;
  InstrumentAdjustmentRecord record;
  record.kind = 2;
  record.oldHA = connection.GetCollimationErrorH();
  record.oldVA = connection.GetCollimationErrorV();
  if (!TenacorPointing(connection)) return false;
  if (!TurnOver(false, true)) return false;
  // The outcome is held back until after the second turn, so the instrument returns to its first
  // face even when this pointing failed.
  const bool second = TenacorPointing(connection);
  const bool back = TurnOver(false, true);
  if (!second || !back) return false;
  double first = kTsNull, secondValue = kTsNull, third = kTsNull;
  const bool finished = connection.FinishCollimation(first, secondValue, third);
  // A failed computation does not end the check: the results box still appears, without its store
  // key, so the one way out is to confirm the rejection, which is then reported.
  if (!finished) {
    const CString text = connection.GetLastErrorText();
    if (!text.IsEmpty()) ShowMessage(text);
  }
  record.newHA = first;
  record.newVA = secondValue;
  const CString text = Angles(kTenacorResultsText, {record.oldHA, record.oldVA, first, secondValue});
  for (;;) {
    if (ShowResults(text, finished)) {
      // When the instrument refuses the values, the box is shown again, to store once more or
      // reject.
      if (!StoreResults(kStoringAllText)) continue;
      record.result = kAdjustmentStored;
      WriteAdjustmentReport(record);
      return true;
    }
    if (ShowMessageById(kRejectText, MB_YESNO) != IDYES) continue;
    record.result = kAdjustmentRejected;
    WriteAdjustmentReport(record);
    return false;
  }
}

// An older instrument does the whole check within the one start call, with no pointings or turns
// asked for here. Its values are just shown, with no choice between storing and rejecting.
void OlderTenacorCheck(TSConnection& connection) {
  bool checked = false;
  {
    CWaitDialog wait(LoadResString(kTrackerCheckText), false, 0, 100);
    checked = connection.StartCollimation(2);
  }
  if (checked) {
    const double h = connection.GetTrackerCollimationErrorH();
    const double v = connection.GetTrackerCollimationErrorV();
    ShowMessage(Angles(kTrackerResultText, {h, v}));
    InstrumentAdjustmentRecord record;
    record.kind = 2;
    record.result = kAdjustmentStored;
    WriteAdjustmentReport(record);
    return;
  }
  // A lost link has its own handling; otherwise the instrument's text explains why the check
  // failed.
  if (HandleTsFailure()) return;
  const CString text = connection.GetLastErrorText();
  if (!text.IsEmpty()) ShowMessage(text);
}

}  // namespace

bool RunTenacorCollimation() {
  {
    // The scope destroys the dialog before the measuring begins with its own boxes.
    CFSTenacorCollimationDlg dialog;
    if (dialog.DoModal() != IDOK) return false;
  }
  TSConnection* connection = Current();
  if (!connection) return false;
  if (!connection->IsNerixInstrument()) {
    OlderTenacorCheck(*connection);
    // True here means that the check was run, whatever it found; on a newer instrument true means
    // that the values were stored.
    return true;
  }
  if (NewerTenacorCheck(*connection)) return true;
  // Reached after a rejection as well as after a failed step, so the instrument is not left in a
  // started collimation. The connection is fetched again because it may have been lost on the way.
  if ((connection = Current())) connection->CancelCollimationProcess();
  return false;
}

// ---- the menu ----------------------------------------------------------------------------------------

CFSAdjustInstrumentMenuDlg::CFSAdjustInstrumentMenuDlg(CWnd* parent) : CFSAutoMenuDlg(parent) {
  SetTitleText(LoadResString(kMenuTitle));
  TSConnection* connection = Current();
  AddItem(LoadResString(kHaVaItem), true);
  AddItem(LoadResString(kTiltItem), true);
  // Depends on a servo-capable instrument; without a connection the item is off. The other two
  // stay on, and choosing them without a connection gives a message.
  AddItem(LoadResString(kTenacorItem), connection && connection->IsServoCapable());
}

BOOL CFSAdjustInstrumentMenuDlg::OnInitDialog() {
  CFSAutoMenuDlg::OnInitDialog();
  if (CKeyBar* keys = GetKeyBar()) keys->m_pCancelKey->SetTextById(kCloseText, FALSE);
  return TRUE;
}

void CFSAdjustInstrumentMenuDlg::OnOK() {
  const int item = TakeSelection();
  // The items count from 1 in the order they were added, and RunInstrumentAdjustment uses the same
  // numbers. The base OnOK is not called, so the menu stays open for the next adjustment.
  if (item < 1 || item > 3) return;
  RunInstrumentAdjustment(item);
}

// Brings the instrument into a state fit for measuring, then runs the chosen adjustment: 1
// collimation, 2 tilt axis, 3 the check that needs the servo.
void RunInstrumentAdjustment(int item) {
  TSConnection* connection = Current();
  if (!connection) {
    ShowMessageById(kNoConnectionText);
    return;
  }
  for (;;) {
    bool on = false;
    // Repeats until the compensator is on. After OK in the level dialog the status is asked again
    // rather than taken for granted; Cancel, a failed query or a lost connection ends the
    // adjustment before anything is measured.
    if (!connection->GetCompensatorStatus(on, true)) {
      HandleTsFailure();
      return;
    }
    if (on) break;
    ShowMessageById(kNotLevelText);
    CFSTSLevelDlg level;
    MarkTsStatusItemBusy(level);
    if (level.DoModal() != IDOK) return;
    if (!(connection = Current())) return;
  }
  if (connection->GetDRMode()) connection->SetDRMode(false, false, true);
  // Read before the cases below switch the servo off, so that its former state can be put back at
  // the end.
  const bool lockWasOn = connection->IsServoOn();
  // Runs the collimation wizard and, if the operator chose to go on, the tilt axis wizard with the
  // first one's values.
  auto haVaSequence = [] {
    CFSHAVACollimationWizard wizard;
    wizard.DoModal();
    if (!wizard.m_state.continueWithTilt) return;
    CFSTiltAxisCollimationWizard tilt(wizard.m_state.oldHA, wizard.m_state.oldVA, wizard.m_state.oldTilt);
    // The new HA and VA have not been stored yet. They are handed over so that the combined
    // results can show and report them beside the tilt.
    tilt.m_state.newHA = wizard.m_state.newHA;
    tilt.m_state.newVA = wizard.m_state.newVA;
    tilt.DoModal();
  };
  switch (item) {
    case 1:
      connection->SetServoMode(false);
      haVaSequence();
      break;
    case 2:
      connection->SetServoMode(false);
      if (connection->IsNerixInstrument()) {
        // On a newer instrument the tilt axis is measured after a collimation, so item 2 explains
        // this and then runs the same sequence as item 1.
        ShowMessageById(kTiltAfterCollimationText);
        haVaSequence();
      } else {
        // An older instrument measures the tilt axis alone. The old values can be null here: the
        // start page reads the old tilt itself, and HA and VA are not shown.
        CFSTiltAxisCollimationWizard tilt(kTsNull, kTsNull, kTsNull);
        tilt.DoModal();
      }
      break;
    case 3: RunTenacorCollimation(); return;  // the lock is not put back
    default: return;
  }
  // The wizards may have outlived the connection, so it is fetched again before the servo is put
  // back.
  if ((connection = Current())) connection->SetServoMode(lockWasOn);
}
