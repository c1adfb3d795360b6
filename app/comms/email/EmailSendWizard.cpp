/*
 * Lets the user write a message, attach one item of site data and send it. Both wizard pages hold
 * a reference to the same ZtEmail: the message page copies its fields in LoadData and writes them
 * back in SaveData, while the attachment page changes the message directly. SendEmailWithWizard
 * wraps this in a loop that keeps the one message object across new wizards, so text and
 * attachment survive a cancelled or failed send. The set-up wizard runs between attempts when the
 * account has no SMTP address or the send fails.
 */
#include "app/comms/email/EmailSendWizard.h"

#include "app/comms/email/EmailSend.h"
#include "app/comms/email/EmailSetupWizard.h"
#include "app/comms/email/SiteAttachments.h"
#include "app/foundation/util/AppBasics.h"
#include "app/dialogs/SiteLists.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::comms {

namespace {

inline constexpr unsigned kTextWizardTitle = 15299, kTextDefaultSubject = 15300;
inline constexpr unsigned kTextMenuTitle = 15287, kTextMenuPrompt = 15288, kTextFirstKind = 15289;
inline constexpr unsigned kTextNothingAttached = 15293, kTextWorkOrderAttached = 15294, kTextDesignAttached = 15295,
                          kTextSiteAttached = 15296, kTextCalibrationAttached = 15297, kTextAttachmentHint = 15530;

// With no document open the name is empty, and the choosers and the default subject work with
// that.
CString CurrentSiteName() {
  const CFSDocument* document = GetDocument();
  return document ? document->GetSiteName() : CString();
}

// The summary text of one attachment of the send wizard's kinds; empty for any other.
CString AttachmentSummary(ZtAttachment* attachment) {
  CString text;
  // The kind is found by trying each attachment class in turn; the resource text is the format
  // string, so its placeholders must match the arguments in number and order.
  if (const auto* workOrder = dynamic_cast<CFSWorkOrderAttachment*>(attachment))
    text.Format(LoadResString(kTextWorkOrderAttached).GetString(), workOrder->WorkOrder().GetString(),
                workOrder->Site().GetString());
  else if (const auto* design = dynamic_cast<CFSDesignAttachment*>(attachment))
    text.Format(LoadResString(kTextDesignAttached).GetString(), design->Design().GetString(),
                design->Site().GetString());
  else if (const auto* site = dynamic_cast<CFSSiteAttachment*>(attachment))
    text.Format(LoadResString(kTextSiteAttached).GetString(), site->Site().GetString());
  else if (const auto* calibration = dynamic_cast<CFSSiteCalibrationAttachment*>(attachment))
    text.Format(LoadResString(kTextCalibrationAttached).GetString(), calibration->Site().GetString());
  return text;
}

// Runs the chooser of menu item `item` (1 to 4); null when it was cancelled.
ZtRefPtr<ZtAttachment> ChooseSiteData(int item) {
  const CFSDocument* document = GetDocument();
  const CString site = CurrentSiteName();
  switch (item) {
    case 1: {
      CSelectWorkOrderDlg chooser;
      chooser.m_site = site;
      // The open work order is offered as the starting choice, or an empty name when no document
      // is open.
      chooser.m_workOrder = document ? document->GetWorkOrderName() : CString();
      if (chooser.DoModal() != IDOK) return nullptr;
      return ZtRefPtr<ZtAttachment>(new CFSWorkOrderAttachment(chooser.m_site, chooser.m_workOrder));
    }
    case 2: {
      CFSSelectSingleDesignDlg chooser;
      if (chooser.DoModal() != IDOK) return nullptr;
      return ZtRefPtr<ZtAttachment>(new CFSDesignAttachment(chooser.m_site, chooser.m_design));
    }
    case 3:
    case 4: {
      CSelectProjectDlg chooser;
      chooser.m_site = site;
      chooser.m_hideNewSite = 1;
      // Items 3 and 4 share the site chooser; item 4 also asks it to require a calibration, then
      // attaches the calibration instead of the whole site.
      chooser.m_requireCalibration = item == 4 ? 1 : 0;
      if (chooser.DoModal() != IDOK) return nullptr;
      if (item == 3) return ZtRefPtr<ZtAttachment>(new CFSSiteAttachment(chooser.m_site));
      return ZtRefPtr<ZtAttachment>(new CFSSiteCalibrationAttachment(chooser.m_site));
    }
    default: return nullptr;
  }
}

}  // namespace

// ---- the message page ----------------------------------------------------------------------------

bool CFSEmailSendMsgDlg::LoadData(bool forward) {
  // The fields are copied before the base call, so they are in place when it loads the page.
  if (m_email) {
    m_to = {m_email->m_to.user, m_email->m_to.domain};
    m_subject = m_email->m_strSubject;
    m_text = m_email->m_strText;
  }
  // EM_LIMITTEXT restrains typing only; text placed in the control by the program can be longer,
  // which is why DoDataExchange trims as well.
  ItemMessage(this, kSendTextEdit, EM_LIMITTEXT, kMaxMessageTextLength, 0);
  return CFSDialog::LoadData(forward);
}

bool CFSEmailSendMsgDlg::SaveData() {
  // If the base refuses the input, the message keeps its earlier recipient, subject and text.
  if (!CFSDialog::SaveData()) return false;
  if (m_email) {
    m_email->m_to = {m_to.user, m_to.domain};
    m_email->SetSubject(m_subject);
    m_email->m_strText = m_text;
  }
  return true;
}

void CFSEmailSendMsgDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_MailAddress(dx, kSendToEdit, m_to);
  DDX_Text(dx, kSendSubjectEdit, m_subject);
  DDX_Text(dx, kSendTextEdit, m_text);
  // Cuts from the end: a text of 5200 characters keeps its first 4999.
  if (m_text.GetLength() > kMaxMessageTextLength) m_text = m_text.Left(kMaxMessageTextLength);
}

// ---- the attachment page -------------------------------------------------------------------------

CString CFSEmailSendAttachmentDlg::Summary() const {
  CString text;
  if (m_email && !m_email->Attachments().IsEmpty()) text = AttachmentSummary(m_email->Attachments()[0]);
  // Reached with no message, with no attachment, and with an attachment of a kind that
  // AttachmentSummary has no text for.
  if (text.IsEmpty()) text = LoadResString(kTextNothingAttached);
  return text + u"\n\n" + LoadResString(kTextAttachmentHint);
}

bool CFSEmailSendAttachmentDlg::LoadData(bool forward) {
  const bool loaded = CFSDialog::LoadData(forward);
  SetDlgItemText(kAttachmentSummary, Summary().GetString());
  return loaded;
}

// Needs a message to be set; OnCommand checks m_email before calling.
void CFSEmailSendAttachmentDlg::ChooseAttachment() {
  for (;;) {
    CFSAutoMenuDlg menu(this);
    menu.SetTitleText(LoadResString(kTextMenuTitle));
    menu.SetPrompt(LoadResString(kTextMenuPrompt));
    menu.SetButtonStyle(false);
    // Four consecutive text numbers, 15289 to 15292, in the order of ChooseSiteData's cases. The
    // third entry shows 15291 and leads to case 3, a whole site, so texts and cases must be
    // reordered together.
    for (unsigned i = 0; i < 4; ++i) menu.AddItem(LoadResString(kTextFirstKind + i), true);
    if (menu.DoModal() != IDOK) return;  // the attachment stays as it was
    const ZtRefPtr<ZtAttachment> chosen = ChooseSiteData(menu.TakeSelection());
    if (!chosen) continue;  // a cancelled chooser brings the menu back
    // The old attachment goes only once a new one has been chosen. Removing before adding keeps
    // the count at one, and Summary reads only the first.
    m_email->RemoveAllAttachments();
    m_email->AddAttachment(chosen);
    SetDlgItemText(kAttachmentSummary, Summary().GetString());
    return;
  }
}

BOOL CFSEmailSendAttachmentDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Without a message both buttons fall through to the base class.
  if (HIWORD(wParam) == BN_CLICKED && m_email) {
    if (LOWORD(wParam) == kChooseAttachmentButton) {
      ChooseAttachment();
      return TRUE;
    }
    if (LOWORD(wParam) == kRemoveAttachmentButton) {
      m_email->RemoveAllAttachments();
      SetDlgItemText(kAttachmentSummary, Summary().GetString());
      return TRUE;
    }
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// ---- the wizard and the send ---------------------------------------------------------------------

CFSEmailSendWizard::CFSEmailSendWizard(CWnd* parent) : CFSWizard(parent) {
  m_caption = LoadResString(kTextWizardTitle);
  AddPage(&m_messagePage);
  AddPage(&m_attachmentPage);
}

void CFSEmailSendWizard::SetEmail(const ZtRefPtr<ZtEmail>& email) {
  m_email = email;
  m_messagePage.SetEmail(email);
  m_attachmentPage.SetEmail(email);
}

void CFSEmailSendWizard::Finish() {
  // The base finish comes first, so the recipient remembered below is read from the message after
  // the pages are done with it.
  CFSWizard::Finish();
  if (m_email) SetEmailToAddress(m_email->m_to);
}

ZtRefPtr<ZtEmail> MakeNewEmail() {
  ZtRefPtr<ZtEmail> email(new ZtEmail);
  email->m_to = GetDefaultToAddress();
  CString subject;
  subject.Format(LoadResString(kTextDefaultSubject).GetString(), CurrentSiteName().GetString());
  email->SetSubject(subject);
  const CFSDocument* document = GetDocument();
  // The attachment is made only for an open work order; an open site without one gives a message
  // with no attachment.
  if (document && document->IsWorkOrderOpen())
    email->AddAttachment(ZtRefPtr<ZtAttachment>(
        new CFSWorkOrderAttachment(document->GetSiteName(), document->GetWorkOrderName())));
  return email;
}

bool SendEmailWithWizard(CWnd* parent, const ZtRefPtr<ZtEmail>& given) {
  const ZtRefPtr<ZtEmail> email = given ? given : MakeNewEmail();
  // Three ways out: the message wizard is cancelled, the message is sent, or the set-up wizard is
  // cancelled. A completed set-up leads back to the message, not straight to another send.
  for (;;) {
    CFSEmailSendWizard wizard(parent);
    wizard.SetEmail(email);
    if (wizard.DoModal() != IDOK) return false;
    // Read afresh on each pass, because the set-up wizard may have changed the provider or its
    // servers.
    const ZtRefPtr<ZtEmailProvider> provider = GetCurrentEmailProvider();
    if (provider && !provider->servers.smtp.address.IsEmpty()) {
      bool cancelled = false;
      if (SendEmail(email, cancelled)) return true;
      if (cancelled) continue;  // straight back to the message
    }
    if (!RunEmailSetupWizard(parent)) return false;
  }
}

}  // namespace marvek::comms
