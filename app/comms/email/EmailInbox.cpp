/*
 * Shows a POP3 inbox page by page and lets the user read, fetch and delete messages. ReceiveEmail
 * secures account, log-in and connection, lists the first page and then opens the inbox dialog.
 * Every listing, download and fetch goes through RunEmailJob, which runs a job function on a
 * worker thread while a cancel dialog handles the messages the job posts. Jobs and dialogs share
 * the inbox object: its POP3 client, the page range, the pending headers, the selected header and
 * the two flags that switch to the stored message file. The outcome code of RunEmailJob decides
 * whether the caller shows a message, lists again or asks about deletion.
 */
#include "app/comms/email/EmailInbox.h"

#include <algorithm>

#include "app/comms/email/Email.h"
#include "app/comms/email/EmailLogin.h"
#include "app/comms/email/EmailNotify.h"
#include "app/comms/email/EmailSetupWizard.h"
#include "app/comms/email/ReceivedFiles.h"
#include "app/foundation/settings/AccountSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "app/gnss/InternetLink.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedImages.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinUser.h"

namespace marvek::comms {

namespace {

constexpr unsigned kTextInboxTitle = 43023;
constexpr unsigned kTextWaitTitle = 13000, kTextTalking = 43022, kTextCancelled = 43020, kTextReadKey = 43021,
                   kTextConnectFailed = 15238, kTextSiteDataCaption = 15240, kTextNoSiteData = 15235,
                   kTextFileKept = 15236, kTextFileKeptTitle = 15257, kTextDeleteAfterRead = 15285,
                   kTextDeleteAfterFetch = 15286, kTextFromHeader = 7363, kTextSubjectHeader = 7364,
                   kTextDateHeader = 7365, kTextSizeHeader = 7366, kTextNoSubject = 6145, kTextNoText = 6237,
                   kTextNoAttachment = 7407, kTextFetchKey = 29, kTextCloseKey = 5027, kTextOk = 5035;
constexpr int kWesternCodePage = 1252;
constexpr int kScrollBarWidth = 16;
constexpr unsigned kCtrlS = 'S', kCtrlL = 'L';

enum JobResult { kCancelled = 1, kNotAllMoved = 2, kFailed = 3, kDone = 4, kKept = 5 };

void ShowTitledMessage(const CString& text, const CString& title) {
  marvek::Services().ShowMessage(marvek::MessageRequest{text, title, MB_OK, {}, {}});
}

// GetKeyState sets the high bit while the key is down; the low bit is only the toggle state.
bool CtrlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

std::filesystem::path StoredMessagePath() {
  return std::filesystem::path(PublishedDataRootFolder().ToUtf8()) / CString(kStoredMessageName).ToUtf8();
}

}  // namespace

CString FormatInboxPageText(int first, int last) {
  // A range from 1 to 10 gives "1-10", which is padded in front to "  1-10"; 11 to 20 gives "
  // 11-20". A single message is returned without padding.
  CString text;
  if (first == last) {
    text.Format(u"%d", first);
    return text;
  }
  text.Format(u"%d-%d", first, last);
  while (text.GetLength() < 6) text = CString(u" ") + text;
  return text;
}

std::uint32_t ExpectedMessageSize(const CString& sizeText) {
  std::uint32_t value = 0;
  // Reading stops at the first character that is not a digit, so a text starting "12.5" counts as
  // 12, and as 12000 if it also holds the kilobyte unit. A text that does not start with a digit
  // gives 0.
  for (int i = 0; i < sizeText.GetLength() && sizeText[i] >= u'0' && sizeText[i] <= u'9'; ++i)
    value = value * 10 + static_cast<std::uint32_t>(sizeText[i] - u'0');
  if (sizeText.Find(LoadResString(kTextKilobytes)) >= 0) value *= 1000;
  return value;
}

// ---- the jobs ----

void ListEmailJob(EmailJobParams& params) {
  CFSEmailListDlg& inbox = *params.inbox;
  if (!inbox.Client().Connect(params.window)) {
    ZtPop3Client::PostError(params.window, kTextReceiveError, kTextConnectFailed);
    return;
  }
  bool completed = false;
  auto headers = inbox.Client().ListHeaders(params.window, params.cancel, inbox.m_range, completed);
  // A listing that broke off may still have brought headers. They are stored below, but the job
  // counts as failed, so Refresh does not pass them to the list.
  params.succeeded = completed && headers != nullptr;
  if (headers) inbox.m_pendingHeaders = std::move(headers);
}

void DownloadEmailJob(EmailJobParams& params) {
  CFSEmailListDlg& inbox = *params.inbox;
  const ZtMailHeaderNode* header = inbox.m_selectedHeader;
  if (!header) return;
  // Emptied before the download, so the message dialog cannot show the text or attachment name of
  // the message read before.
  inbox.m_messageText.Empty();
  inbox.m_attachmentName.Empty();
  bool ok = false, cleared = false;
  // Both flags select the stored message file in the data root folder; an ordinary read uses the
  // working file in the e-mail folder. RetrieveEmailJob makes the same choice.
  const std::filesystem::path file = inbox.m_loadStored || inbox.m_saveRaw ? StoredMessagePath() : inbox.MessageFile();
  inbox.Client().DownloadMessage(header->number, params.window, params.cancel, file, inbox.m_loadStored,
                                 inbox.m_saveRaw, ok, inbox.m_messageText, inbox.m_attachmentName, cleared);
  params.succeeded = ok;
}

void RetrieveEmailJob(EmailJobParams& params) {
  CFSEmailListDlg& inbox = *params.inbox;
  const ZtMailHeaderNode* header = inbox.m_selectedHeader;
  if (!header) return;
  bool ok = false, kept = false;
  const std::filesystem::path file = inbox.m_loadStored || inbox.m_saveRaw ? StoredMessagePath() : inbox.MessageFile();
  inbox.Client().RetrieveMessage(header->number, params.window, params.cancel, file, inbox.m_loadStored,
                                 inbox.m_saveRaw, ExpectedMessageSize(header->size), ok, kept);
  // The two results feed RunEmailJob: success with the attachment kept becomes kKept, success
  // without it kDone.
  params.succeeded = ok;
  params.attachmentKept = kept;
}

int RunEmailJob(CFSEmailListDlg& inbox, EmailJob job) {
  // Declared outside the worker's block, so the event outlives the thread that waits on it. With
  // auto reset, the wait that sees the signal also clears it.
  marvek::Event cancel(marvek::EventReset::Auto);
  CFSEmailCancelDlg dialog;
  dialog.CreateById(kTextWaitTitle, kTextTalking, true, 0, 100);
  EmailJobParams params;
  params.inbox = &inbox;
  params.window = dialog.GetSafeHwnd();
  params.cancel = cancel.Handle();
  // Points into the list's own vector, so the list must not change while the job runs. That is why
  // a new listing goes to m_pendingHeaders first. It is null when no row is selected or the list
  // has no window yet, as in the first listing.
  inbox.m_selectedHeader = inbox.List().Selected();
  {
    marvek::Thread worker("EmailReceive", [&] { job(params); });
    // The wait ends as soon as the worker does. Otherwise the cancel key is looked at once a
    // second, so a cancel can take about that long to reach the job.
    while (::WaitForSingleObject(worker.Handle(), 1000) == WAIT_TIMEOUT)
      if (dialog.CheckCancel()) cancel.Set();
    worker.Join();
  }
  // The worker may have posted messages just before it ended. They must be dispatched while the
  // dialog still exists, because their handlers move the received files and set m_notAllMoved,
  // which is read below.
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
  const bool cancelled = dialog.IsCancelled();
  const bool notAllMoved = dialog.m_notAllMoved;
  dialog.DestroyWindow();
  // The order ranks the outcomes: a cancel hides everything else, and a failure hides an unmoved
  // file. A successful fetch with one file that could not be replaced returns kNotAllMoved, even
  // if the attachment was kept.
  if (cancelled) return kCancelled;
  if (!params.succeeded) return kFailed;
  if (notAllMoved) return kNotAllMoved;
  return params.attachmentKept ? kKept : kDone;
}

// ---- the cancel dialog ----

LRESULT CFSEmailCancelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgReceiveProgress: {
      const auto record = TakeEmailRecord<ZtProgressRecord>(lParam);
      SetMessage(LoadResString(static_cast<unsigned>(record->first)));
      SetProgress(record->second);
      return 0;
    }
    case kMsgReceiveError: {
      const auto record = TakeEmailRecord<ZtErrorRecord>(lParam);
      // After the operator's cancel the job's failure is no news: the cancel is told once.
      if (!IsCancelled()) ShowTitledMessage(record->message, record->title);
      return 0;
    }
    case kMsgAttachmentUnpacked: OnSiteData(*TakeEmailRecord<ZtNameList>(lParam)); return 0;
    case kMsgAttachmentKept: OnSingleFile(*TakeEmailRecord<ZtNameList>(lParam)); return 0;
    // The record is taken here as in the other cases, although its content is not needed.
    case kMsgSendFinished: TakeEmailRecord<ZtProgressRecord>(lParam); return 0;  // a cancelled fetch's end
    default: return CCancelDialog::WindowProc(message, wParam, lParam);
  }
}

namespace {

// The help-text dialog with its OK key reading "OK" and no Cancel key.
class ReceivedSummaryDlg : public CFSHelpTextDlg {
 public:
  // The key bar is there only after the base class has set up the dialog, so its keys are changed
  // afterwards.
  BOOL OnInitDialog() override {
    const BOOL result = CFSHelpTextDlg::OnInitDialog();
    if (CKeyBar* keys = GetKeyBar()) {
      keys->m_pOkKey->SetTextById(kTextOk, TRUE);
      keys->HideCancelKey();
    }
    return result;
  }
};

void ShowSummary(const CString& text) {
  ReceivedSummaryDlg summary;
  summary.m_caption = LoadResString(kTextSiteDataCaption);
  summary.m_text = text;
  summary.DoModal();
}

}  // namespace

void CFSEmailCancelDlg::OnSiteData(const ZtNameList& list) {
  // An empty list means that the attachment held no site data: the user is told so and nothing is
  // moved.
  if (list.names.GetSize() == 0) {
    ShowSummary(LoadResString(kTextNoSiteData));
    return;
  }
  CStringArray moved;
  bool notAllMoved = false;
  const bool any = MoveReceivedFiles(list.names, moved, notAllMoved);
  // Combined with the earlier value, because one job may post several lists and a later success
  // must not hide an earlier file that stayed behind.
  m_notAllMoved = m_notAllMoved || notAllMoved;
  if (!any) return;
  SiteInfoList sites;
  sites.AddReceivedFiles(moved);
  ShowSummary(sites.FormatSummary());
}

void CFSEmailCancelDlg::OnSingleFile(const ZtNameList& list) {
  CStringArray moved;
  bool notAllMoved = false;
  const bool any = MoveReceivedFiles(list.names, moved, notAllMoved);
  m_notAllMoved = m_notAllMoved || notAllMoved;
  // The names are checked as well because the text below uses the first one.
  if (!any || list.names.GetSize() == 0) return;
  CString text;
  text.Format(kTextFileKept, list.names[0], PublishedDataRootFolder());
  ShowTitledMessage(text, LoadResString(kTextFileKeptTitle));
}

// ---- the header list ----

void CEmailListControl::SetColumns() {
  // For program code pages other than 1252, both the rows and the column headings get another
  // font.
  if (ProgramCodePage() != kWesternCodePage) {
    SetFont(marvek::ui::AppFont(3));
    if (CHeaderCtrl* header = GetHeaderCtrl()) header->SetFont(marvek::ui::AppFont(3));
  }
  // Refresh calls this again on a list that already has columns. Removing column 0 until that
  // fails clears them all, so they do not pile up.
  while (DeleteColumn(0)) {
  }
  RECT client{};
  GetClientRect(&client);
  // The shares add up to 2.0, so the columns are together about twice as wide as the visible area
  // and the list scrolls sideways. A client width of 416 leaves 400 after the scroll bar, and the
  // columns take about 800.
  const double width = client.right - client.left - kScrollBarWidth;
  const struct {
    unsigned text;
    double share;
    int format;
  } columns[] = {{kTextFromHeader, 0.4, LVCFMT_LEFT},
                 {kTextSubjectHeader, 0.74, LVCFMT_LEFT},
                 {kTextDateHeader, 0.64, LVCFMT_LEFT},
                 {kTextSizeHeader, 0.22, LVCFMT_RIGHT}};
  for (int i = 0; i < 4; ++i)
    InsertColumn(i, LoadResString(columns[i].text), columns[i].format, static_cast<int>(width * columns[i].share));
  SetItemCountEx(static_cast<int>(m_headers.size()));
  // Selecting the first row gives the keys a message to act on at once, without a click.
  if (!m_headers.empty()) SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  Invalidate(FALSE);
}

void CEmailListControl::SetHeaders(std::unique_ptr<std::vector<ZtMailHeaderNode>> headers) {
  // A null pointer empties the list. Without a window only the vector changes; SetColumns sets the
  // row count later, so the headers must be in place before it is called.
  m_headers = headers ? std::move(*headers) : std::vector<ZtMailHeaderNode>();
  if (GetSafeHwnd()) SetItemCountEx(static_cast<int>(m_headers.size()));
}

void CEmailListControl::RemoveItem(int index) {
  if (index < 0 || index >= static_cast<int>(m_headers.size())) return;
  // The control is told it has no rows before the vector shrinks, so it cannot ask for a row that
  // is gone. The check above also turns away the -1 that GetNextItem gives when nothing is
  // selected.
  SetItemCountEx(0);
  m_headers.erase(m_headers.begin() + index);
  SetItemCountEx(static_cast<int>(m_headers.size()));
  Invalidate(FALSE);
}

const ZtMailHeaderNode* CEmailListControl::Selected() const {
  // The returned pointer is good only until SetHeaders or RemoveItem changes the vector; a caller
  // that needs the header longer must copy it.
  if (!GetSafeHwnd()) return nullptr;
  const int index = GetNextItem(-1, LVNI_SELECTED);
  return index >= 0 && index < static_cast<int>(m_headers.size()) ? &m_headers[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

BOOL CEmailListControl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY) return CEasyListCtrl::OnChildNotify(message, wParam, lParam, result);
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  // The control holds no texts in virtual mode and asks its owner to search for typed letters; -1
  // answers that nothing matches.
  if (hdr->code == LVN_ODFINDITEM) {
    *result = -1;
    return TRUE;
  }
  // FALSE leaves the other notifications to the parent, among them the item change that
  // CFSEmailListDlg::OnNotify uses to refresh the keys.
  if (hdr->code != LVN_GETDISPINFO) return FALSE;
  LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(lParam)->item;
  if (item.iItem < 0 || item.iItem >= static_cast<int>(m_headers.size())) {
    *result = -1;
    return TRUE;
  }
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    const ZtMailHeaderNode& node = m_headers[static_cast<std::size_t>(item.iItem)];
    const CString* fields[] = {&node.from, &node.subject, &node.date, &node.size};
    const CString& text = item.iSubItem >= 0 && item.iSubItem < 4 ? *fields[item.iSubItem] : node.from;
    // One place of the control's buffer is kept for the closing zero: with room for 260 characters
    // at most 259 are copied, and longer texts are cut.
    const int count = std::min(text.GetLength(), item.cchTextMax - 1);
    std::copy_n(text.GetString(), count, item.pszText);
    item.pszText[count] = 0;
  }
  *result = 0;
  return TRUE;
}

// ---- the page bar ----

void CFSEmailPageButton::Draw(CDC* dc) {
  if (m_enabled) return CFSBitmapButton::Draw(dc);
  // On a bar that is not active a disabled button stays undrawn.
  if (m_bar && !m_bar->m_active) return;
  DrawImage(dc, m_rect.left, m_rect.top);
  // Every pixel of the picture that is not the white ground turns grey.
  for (int y = m_rect.top; y < m_rect.bottom; ++y)
    for (int x = m_rect.left; x < m_rect.right; ++x) {
      // GetPixel gives CLR_INVALID for points outside the clipping region; these are left alone.
      const COLORREF pixel = dc->GetPixel(x, y);
      if (pixel != CLR_INVALID && pixel != RGB(255, 255, 255)) dc->SetPixel(x, y, RGB(160, 160, 160));
    }
}

CFSEmailPageBar::CFSEmailPageBar()
    : m_next(kNextPageBitmap, kCmdNextPage), m_previous(kPreviousPageBitmap, kCmdPreviousPage), m_pageText(240) {
  AddItem(&m_next, 0);
  AddItem(&m_pageText, 0);
  AddItem(&m_previous, 2);
}

// The items are members and are destroyed before the base class, so the bar has to let go of them
// first.
CFSEmailPageBar::~CFSEmailPageBar() { RemoveAllItems(); }

void CFSEmailPageBar::SetTitleText(CString text) { ShowTitleText(m_pageText, text); }

// ---- the inbox ----

CFSEmailListDlg::CFSEmailListDlg(CWnd* parent) : CFSDialog(kInboxTemplate, parent) {
  SetTitleBar(&m_bar);
  m_client.Configure(GetCurrentEmailProvider(), gEmail.pop);
  m_client.SetRequireTls(gEmail.requireTls);
  // A stored count of zero or less falls back to 10 messages a page.
  m_client.SetPageSize(gEmail.numberOfMessages > 0 ? gEmail.numberOfMessages : 10);
  // Placeholder values until the first listing has run.
  m_range.pageSize = m_range.last = m_range.total = 1;
}

CFSEmailListDlg::~CFSEmailListDlg() {
  // Done here while this class is still whole: destroying the window then reaches its own
  // OnDestroy, which stops the timer and quits the client. In the base destructor that override
  // would no longer be called.
  if (GetSafeHwnd()) DestroyWindow();
}

std::filesystem::path CFSEmailListDlg::MessageFile() const { return GetEmailFolder() / "DownloadedEmail.msg"; }

void CFSEmailListDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // DoDataExchange runs at each UpdateData, but the control may be subclassed only once.
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(kInboxList, this);
}

BOOL CFSEmailListDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  // Reaches DoDataExchange, which attaches m_list to its control; the list calls below need that
  // window.
  UpdateData(FALSE);
  if (CKeyBar* keys = GetKeyBar()) {
    keys->m_pCancelKey->SetTextById(kTextCloseKey, FALSE);
    keys->m_pOkKey->SetTextById(kTextReadKey, TRUE);
  }
  // ReceiveEmail lists the first page before the dialog opens, so its headers are waiting here.
  if (m_pendingHeaders) m_list.SetHeaders(std::move(m_pendingHeaders));
  m_list.SetColumns();
  RefreshKeys();
  StartTimer();
  return result;
}

void CFSEmailListDlg::OnDestroy() {
  // The timer goes first, so no keep-alive follows the end of the session.
  StopTimer();
  m_client.Quit();
  CFSDialog::OnDestroy();
}

void CFSEmailListDlg::StartTimer() {
  // Fires every 240000 ms, that is 4 minutes, to keep the session alive while the user reads. Read
  // and Fetch stop it around their jobs, since the worker then uses the same client.
  if (GetSafeHwnd()) m_timer = SetTimer(kKeepAliveTimer, kKeepAliveMs, nullptr);
}

void CFSEmailListDlg::StopTimer() {
  if (m_timer && GetSafeHwnd()) KillTimer(m_timer);
  m_timer = 0;
}

void CFSEmailListDlg::RefreshKeys() {
  if (CKeyBar* keys = GetKeyBar()) m_list.Selected() ? keys->ShowOkKey() : keys->HideOkKey();
  // The inbox's title before the page's range: the range alone read as a number.
  CString range = FormatInboxPageText(m_range.first, m_range.last);
  m_bar.SetTitleText(LoadResString(kTextInboxTitle) + u" " + range.TrimLeft());
  // With messages 11 to 20 of 35 both buttons work; at 1 to 10 only next does, and at 31 to 35
  // only previous.
  m_range.first <= 1 ? m_bar.m_previous.Disable() : m_bar.m_previous.Enable();
  m_range.last >= m_range.total ? m_bar.m_next.Disable() : m_bar.m_next.Enable();
  if (m_bar.GetSafeHwnd()) m_bar.Invalidate();
}

void CFSEmailListDlg::Refresh() {
  // The old session is ended because ListEmailJob connects anew. If the listing does not finish,
  // the rows on screen stay as they are.
  m_client.Quit();
  if (RunEmailJob(*this, &ListEmailJob) != kDone) return;
  m_list.SetHeaders(std::move(m_pendingHeaders));
  m_list.SetColumns();
  RefreshKeys();
}

bool CFSEmailListDlg::AskToDelete(unsigned questionId) {
  // No question is asked unless the account wants deletion, nor while the stored message file is
  // being written or shown.
  if (!gEmail.deleteEmail || m_saveRaw || m_loadStored) return false;
  if (ShowMessageById(static_cast<int>(questionId), MB_YESNO) != IDYES) return false;
  DeleteSelected();
  // True means that the user agreed; the server's answer is not reported.
  return true;
}

void CFSEmailListDlg::DeleteSelected() {
  const ZtMailHeaderNode* header = m_list.Selected();
  // The row disappears only when the client reports the deletion as done.
  if (header && m_client.DeleteMessage(header->number))
    m_list.RemoveItem(m_list.GetNextItem(-1, LVNI_SELECTED));
  RefreshKeys();
}

void CFSEmailListDlg::Read() {
  const ZtMailHeaderNode* selected = m_list.Selected();
  if (!selected) return;
  // A copy, because a fetch started from the message dialog can replace or erase the list's
  // headers while the dialog is open.
  const ZtMailHeaderNode header = *selected;
  StopTimer();
  const int result = RunEmailJob(*this, &DownloadEmailJob);
  StartTimer();
  switch (result) {
    case kCancelled:
      ShowMessageById(kTextCancelled, MB_OK);
      // Refresh quits and connects again, so after a broken-off download the next job does not go
      // on with the interrupted session.
      Refresh();
      break;
    case kFailed: Refresh(); break;
    case kDone: {
      CFSDownloadedMsgDlg message(*this, header);
      message.DoModal();
      break;
    }
    case kKept: AskToDelete(kTextDeleteAfterRead); break;
    default: break;
  }
}

void CFSEmailListDlg::Fetch() {
  StopTimer();
  const int result = RunEmailJob(*this, &RetrieveEmailJob);
  StartTimer();
  switch (result) {
    case kCancelled:
      ShowMessageById(kTextCancelled, MB_OK);
      Refresh();
      break;
    case kFailed: Refresh(); break;
    case kKept: AskToDelete(kTextDeleteAfterRead); break;
    case kDone: AskToDelete(kTextDeleteAfterFetch); break;
    // kNotAllMoved ends here: a received file could not be replaced, so deletion is not offered
    // and the message stays in the list.
    default: break;
  }
}

void CFSEmailListDlg::OnOK() { Read(); }

void CFSEmailListDlg::ChangeSettings() {
  CFSEmailInboxSettingsDlg settings(this);
  const UINT before = settings.m_count;
  // Cancelling or leaving the count unchanged does not cost a new listing.
  if (settings.DoModal() != IDOK || settings.m_count == before) return;
  SetNumberOfMessages(static_cast<int>(settings.m_count));
  m_client.SetPageSize(static_cast<int>(settings.m_count));
  m_settingsChanged = true;
  // The old start need not fit the new page size, so the listing begins again at the first
  // message.
  m_range.first = 1;
  Refresh();
}

bool CFSEmailListDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (CtrlHeld() && (key == kCtrlS || key == kCtrlL)) {
    // The keys count as handled even without a selection, as the jobs have no message to work on
    // then.
    if (!m_list.Selected()) return true;
    if (key == kCtrlS) {
      m_saveRaw = true;
      Fetch();
      m_saveRaw = false;
    } else if (std::filesystem::exists(StoredMessagePath())) {
      // Read returns only after the message dialog has closed, so the flag covers that whole time:
      // the dialog takes the stored file's name as its title, and a fetch from it uses the stored
      // file too.
      m_loadStored = true;
      Read();
      m_loadStored = false;
    }
    return true;
  }
  if (key == VK_F2) {
    ChangeSettings();
    return true;
  }
  if (key == VK_HOME) {
    m_range.first = 1;
    Refresh();
    return true;
  }
  return CFSDialog::OnKey(key, repeat, flags);
}

BOOL CFSEmailListDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdNextPage:
      m_range.first += m_client.PageSize();
      Refresh();
      return TRUE;
    case kCmdPreviousPage:
      // Going back 10 from message 5 would give -5; the start is held at 1.
      m_range.first = std::max(1, m_range.first - m_client.PageSize());
      Refresh();
      return TRUE;
    case kCmdFirstPage:
      m_range.first = 1;
      Refresh();
      return TRUE;
    case kCmdInboxSettings: ChangeSettings(); return TRUE;
    default: return CFSDialog::OnCommand(wParam, lParam);
  }
}

BOOL CFSEmailListDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kInboxList) && hdr->code == LVN_ITEMCHANGED) RefreshKeys();
  return CFSDialog::OnNotify(wParam, lParam, result);
}

LRESULT CFSEmailListDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kKeepAliveTimer) {
    m_client.Noop();
    return 0;
  }
  return CFSDialog::WindowProc(message, wParam, lParam);
}

// ---- the message dialog ----

CFSDownloadedMsgDlg::CFSDownloadedMsgDlg(CFSEmailListDlg& inbox, const ZtMailHeaderNode& header)
    : CFSDialog(kDownloadedMessageTemplate, &inbox), m_inbox(inbox), m_header(header) {}

BOOL CFSDownloadedMsgDlg::OnInitDialog() {
  // Set before the base class initialises the dialog. A message without a subject gets a
  // substitute text.
  m_caption = m_inbox.m_loadStored ? CString(kStoredMessageName)
                                   : (m_header.subject.IsEmpty() ? LoadResString(kTextNoSubject) : m_header.subject);
  const BOOL result = CFSDialog::OnInitDialog();
  if (CWnd* picture = GetDlgItem(kMessagePicture))
    if (CBitmap* bitmap = marvek::ui::SharedBitmap(kMessageBitmap))
      ::SendMessage(picture->GetSafeHwnd(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap->GetSafeHandle()));
  // Line breaks and outer blanks are removed from a copy only to see whether any text is left. A
  // body of just blank lines shows the substitute text; any other body is shown with its breaks
  // intact.
  CString bare = m_inbox.m_messageText;
  bare.Remove(u'\r');
  bare.Remove(u'\n');
  bare.Trim();
  SetDlgItemText(kMessageTextControl, bare.IsEmpty() ? LoadResString(kTextNoText) : m_inbox.m_messageText);
  const bool attachment = !m_inbox.m_attachmentName.IsEmpty();
  SetDlgItemText(kAttachmentNameControl, attachment ? m_inbox.m_attachmentName : LoadResString(kTextNoAttachment));
  if (CKeyBar* keys = GetKeyBar()) {
    keys->m_pCancelKey->SetTextById(kTextCloseKey, FALSE);
    if (attachment) {
      keys->m_pOkKey->SetTextById(kTextFetchKey, TRUE);
      keys->ShowOkKey();
    } else {
      keys->HideOkKey();
    }
  }
  return result;
}

void CFSDownloadedMsgDlg::OnOK() {
  // The OK key is hidden without an attachment, but OnOK could still be reached in another way,
  // such as the Enter key.
  if (m_inbox.m_attachmentName.IsEmpty()) return;
  m_inbox.Fetch();
  CFSDialog::OnOK();
}

// ---- the receive run ----

bool ReceiveEmail(CWnd* parent) {
  const ZtRefPtr<ZtEmailProvider> provider = GetCurrentEmailProvider();
  if (!provider || provider->servers.pop.address.IsEmpty())
    return RunEmailSetupWizard(parent) ? ReceiveEmail(parent) : false;
  // A copy to fill the prompt with. The user is asked when the password is not saved or the user
  // name is empty, and the answer is stored before the inbox is built, since its constructor reads
  // gEmail.pop.
  ZtEmailLogin login = gEmail.pop;
  if (!login.savePassword || login.userName.IsEmpty()) {
    CFSEmailPopLoginDlg prompt(false, parent);
    prompt.Fill(login, provider->userDefined);
    if (prompt.DoModal() != IDOK) return false;
    SetPopAccount(prompt.Read());
  }
  bool openedHere = false;
  if (!marvek::gnss::EnsureInternetConnection(provider->servers.pop.address, openedHere, true, true, true)) return false;
  int result = kFailed;
  {
    // The inner block destroys the inbox before the line is hung up, so its session ends while the
    // connection still stands.
    CFSEmailListDlg inbox(parent);
    result = RunEmailJob(inbox, &ListEmailJob);
    if (result == kDone) inbox.DoModal();
  }
  if (openedHere) marvek::gnss::HangUpInternetConnection();
  if (result == kDone) return true;
  // A cancel ends the run quietly. Other failures lead to the setup wizard, and if that succeeds
  // the whole run starts again with the new settings.
  if (result == kCancelled) return false;
  return RunEmailSetupWizard(parent) ? ReceiveEmail(parent) : false;
}

}  // namespace marvek::comms
