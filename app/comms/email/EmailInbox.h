#pragma once
// The inbox: the account's messages listed page by page from the POP3 server, a chosen
// message's text and attachment name, the whole message fetched with its site data moved into
// the data folder, and the message deleted from the server once received when the account asks
// for it. Every conversation runs as one job on a worker thread under a cancel dialog that
// handles the job's messages 0x503 to 0x506.

#include <atomic>
#include <memory>
#include <vector>

#include "app/comms/email/EmailNotify.h"
#include "app/comms/email/Pop3.h"
#include "app/ui/bars/TitleBars.h"
#include "app/ui/controls/ListControls.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/dialogs/FSDialog.h"

namespace marvek::comms {

inline constexpr UINT kInboxTemplate = 14419, kDownloadedMessageTemplate = 14491;
inline constexpr int kInboxList = 2782, kMessageTextControl = 2830, kAttachmentNameControl = 2831,
                     kMessagePicture = 2832;
inline constexpr UINT kCmdNextPage = 29555, kCmdPreviousPage = 29556, kCmdInboxSettings = 1201,
                      kCmdFirstPage = 1203;
inline constexpr UINT kNextPageBitmap = 43030, kPreviousPageBitmap = 14499, kMessageBitmap = 14492;
inline constexpr UINT kKeepAliveTimer = 1, kKeepAliveMs = 240000;
inline constexpr const char16_t* kStoredMessageName = u"MarvekEmail.msg";

class CFSEmailListDlg;

// What one job works with: filled on the user-interface thread, read (and its two results
// written) by the worker.
struct EmailJobParams {
  CFSEmailListDlg* inbox = nullptr;
  HWND window = nullptr;  // the cancel dialog: where the job posts
  HANDLE cancel = nullptr;
  bool succeeded = false;
  bool attachmentKept = false;
};
using EmailJob = void (*)(EmailJobParams& params);

void ListEmailJob(EmailJobParams& params);
void DownloadEmailJob(EmailJobParams& params);
void RetrieveEmailJob(EmailJobParams& params);

// Runs one job under the cancel dialog: 1 cancelled, 2 a received file could not be replaced,
// 3 failed, 4 done, 5 done with the attachment kept as it came.
int RunEmailJob(CFSEmailListDlg& inbox, EmailJob job);

// The expected size of a message from its size text: the number it begins with, in thousands
// when the text holds the kilobyte unit.
std::uint32_t ExpectedMessageSize(const CString& sizeText);
// The page text: "%d" for one message, else "%d-%d" padded to at least 6 characters.
CString FormatInboxPageText(int first, int last);

// The job's progress dialog: it follows 0x503, shows the errors of 0x504 and hands the files of
// 0x505 and 0x506 to the data folder.
class CFSEmailCancelDlg : public CCancelDialog {
 public:
  bool m_notAllMoved = false;  // a received file could not be replaced

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnSiteData(const ZtNameList& list);
  void OnSingleFile(const ZtNameList& list);
};

// The header list, in virtual mode over its owned headers.
class CEmailListControl : public CEasyListCtrl {
 public:
  void SetColumns();
  void RemoveItem(int index);
  // Replaces the headers.
  void SetHeaders(std::unique_ptr<std::vector<ZtMailHeaderNode>> headers);
  const std::vector<ZtMailHeaderNode>& Headers() const { return m_headers; }
  const ZtMailHeaderNode* Selected() const;

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  std::vector<ZtMailHeaderNode> m_headers;
};

// A page button of the inbox's title bar: drawn greyed while there is no page that way, where a
// bar's disabled button draws nothing.
class CFSEmailPageButton : public CFSBitmapButton {
 public:
  using CFSBitmapButton::CFSBitmapButton;
  void Draw(CDC* dc) override;
};

// The inbox's title bar: next page, the page text, previous page.
class CFSEmailPageBar : public CFSTitleBar {
 public:
  CFSEmailPageBar();
  ~CFSEmailPageBar() override;
  void SetTitleText(CString text) override;

  CFSEmailPageButton m_next, m_previous;
  CFSTextItem m_pageText;
};

class CFSEmailListDlg : public CFSDialog {
 public:
  explicit CFSEmailListDlg(CWnd* parent = nullptr);
  ~CFSEmailListDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void OnOK() override;

  void RefreshKeys();
  void Refresh();
  void Fetch();
  void DeleteSelected();
  bool AskToDelete(unsigned questionId);

  ZtPop3Client& Client() { return m_client; }
  CEmailListControl& List() { return m_list; }
  CFSEmailPageBar& PageBar() { return m_bar; }
  std::filesystem::path MessageFile() const;

  ZtMailListRange m_range;
  CString m_messageText, m_attachmentName;
  bool m_settingsChanged = false;
  bool m_saveRaw = false, m_loadStored = false;
  UINT_PTR m_timer = 0;
  // Written by the jobs: the last listing until the list takes it, and the header a job reads.
  std::unique_ptr<std::vector<ZtMailHeaderNode>> m_pendingHeaders;
  const ZtMailHeaderNode* m_selectedHeader = nullptr;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void StartTimer();
  void StopTimer();
  void Read();
  void ChangeSettings();

  ZtPop3Client m_client;
  CEmailListControl m_list;
  CFSEmailPageBar m_bar;
};

// A chosen message: its subject as the title, its text and the name of its attachment; OK
// fetches the whole message.
class CFSDownloadedMsgDlg : public CFSDialog {
 public:
  CFSDownloadedMsgDlg(CFSEmailListDlg& inbox, const ZtMailHeaderNode& header);
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CFSEmailListDlg& m_inbox;
  ZtMailHeaderNode m_header;
};

// The whole receive run: the account and log-in made sure of, the connection brought up, the
// inbox shown; a line dialled here is hung up when the inbox closes. True when it was shown.
bool ReceiveEmail(CWnd* parent);

}  // namespace marvek::comms
