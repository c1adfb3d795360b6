/*
 * Writes an identification number into a target over a serial port, leading the user through
 * picture steps first. On opening, the dialog frees the port from the instrument connection or the
 * position output and records in flags what it took away. The last step probes ports 1 to 3 for a
 * device that answers, then sends the number and a second value to the port found.
 * RestoreAfterQuillEdit reads the same flags to put things back, so each way out of the dialog has
 * to pass through it exactly once.
 */
#include "app/totalstation/TsQuillEditor.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsConnect.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/serial/SerialDevice.h"

namespace {
constexpr int kPicture = 2637;
constexpr int kInstruction = 1007;
constexpr int kLastProbedPort = 3;
constexpr int kByteWaitMs = 10;
// The 2000 ms limit bounds both the probing of one port and the repeats of one command.
constexpr std::uint32_t kProbeMs = 2000, kProbePauseMs = 100, kSettleMs = 1000, kCommandPauseMs = 3000;
constexpr int kSecondCommandValue = 100;
constexpr unsigned kTitleText = 6848;
constexpr unsigned kNextText = 5031, kBackText = 5032, kWriteText = 17470, kDoneText = 5035, kCancelText = 12005;
constexpr unsigned kProgressText = 6846, kWaitTitle = 13000;
constexpr unsigned kFoundText = 6851, kConnectingText = 6273, kWritingText = 6853, kWrittenText = 6854;
constexpr unsigned kNotFoundQuestion = 6800, kPortBusyText = 6847, kNotAcceptedQuestion = 6852;
constexpr unsigned kDropRadioQuestion = 8022;
constexpr unsigned kReconnectCableText = 6855, kReconnectRadioText = 18, kFinishedText = 6856;

QuillPositionOutput& Output() {
  static QuillPositionOutput output;
  return output;
}

// Without a hook there is nothing to close, which counts as success.
bool ClosePositionOutputPort() { return Output().closePort ? Output().closePort() : true; }
void OpenPositionOutputPort() {
  if (Output().openPort) Output().openPort();
}

TSConnection* Current() { return CTsManager::CurrentConnection(); }

// Monotonic time, so setting the system clock cannot stretch or cut short the waiting loops.
std::uint64_t Now() { return marvek::CurrentClock().MonotonicMs(); }

class SerialQuillPort : public QuillPort {
 public:
  // Any port opened earlier is closed first, and a device that refuses the settings is closed
  // again, so a false result never leaves a port open. Bytes already received are discarded, or
  // they could be taken for the answer to the first command.
  bool Open(int number) override {
    Close();
    const int mapped = QuillPortNumber(QuillPortName(number));
    if (mapped <= 0 || !m_device.Open(marvek::SerialPortPath(mapped), false)) return false;
    marvek::SerialSettings settings;
    settings.baudRate = 38400;
    settings.byteSize = 8;
    if (!m_device.Apply(settings)) {
      m_device.Close();
      return false;
    }
    m_device.PurgeInput();
    return true;
  }
  void Close() override {
    if (m_device.IsOpen()) m_device.Close();
  }
  bool IsOpen() const override { return m_device.IsOpen(); }
  bool Write(const std::string& bytes) override {
    const int n = static_cast<int>(bytes.size());
    return m_device.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), n, 1000) == n;
  }
  // Gives 0 to 255 for a byte and -1 for a timeout or a failed read. It waits only when nothing is
  // buffered yet.
  int ReadByte(int timeoutMs) override {
    if (m_device.BytesWaiting() <= 0 && m_device.WaitReadable(timeoutMs) != marvek::SerialDevice::WaitResult::kReadable)
      return -1;
    std::uint8_t byte = 0;
    return m_device.Read(&byte, 1) == 1 ? byte : -1;
  }

 private:
  marvek::SerialDevice m_device;
};

// Command("TID", 7) gives "TID=7" followed by a carriage return, which ends a command.
std::string Command(const char* name, int value) { return std::string(name) + "=" + std::to_string(value) + "\r"; }
}  // namespace

std::unique_ptr<QuillPort> MakeSerialQuillPort() { return std::make_unique<SerialQuillPort>(); }

// Empty by default, and the editor then uses the real serial port. It is asked once, in the
// constructor, so a replacement must be set before the editor is made.
std::function<std::unique_ptr<QuillPort>()>& QuillPortFactory() {
  static std::function<std::unique_ptr<QuillPort>()> factory;
  return factory;
}

// Windows opens ports from COM10 upwards only through the device prefix: 3 gives "COM3:" and 12
// gives "\\.\COM12".
CString QuillPortName(int number) {
  CString name;
  if (number < 10)
    name.Format(u"COM%d:", number);
  else
    name.Format(u"\\\\.\\COM%d", number);
  return name;
}

// Reads the digits after the first "COM", so both forms of QuillPortName are understood: "COM3:"
// gives 3. The result is 0 without "COM" or without digits after it, which Open treats as no port.
int QuillPortNumber(const CString& name) {
  const std::string text = name.ToUtf8();
  const std::size_t at = text.find("COM");
  if (at == std::string::npos) return 0;
  int number = 0;
  for (std::size_t i = at + 3; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) number = number * 10 + (text[i] - '0');
  return number;
}

// Accepts exactly "OK" or any line beginning with "TID", such as "TID=7"; an empty line, "?" and
// everything else count as no answer.
bool IsAcceptedQuillReply(const std::string& line) {
  if (line.empty() || line == "?") return false;
  return line == "OK" || (line.size() > 2 && line.compare(0, 3, "TID") == 0);
}

// A line ends at the carriage return, and line feeds are skipped. After "OK\r\n" the line feed
// stays unread and is dropped at the start of the next reply. A gap of 10 ms without a byte gives
// false, and `line` may then hold part of a reply.
bool ReadQuillReply(QuillPort& port, std::string& line) {
  line.clear();
  for (;;) {
    const int byte = port.ReadByte(kByteWaitMs);
    if (byte < 0) return false;
    if (byte == '\n') continue;
    if (byte == '\r') return true;
    line.push_back(static_cast<char>(byte));
  }
}

// Hands back the hooks that were set before, so that the caller can restore them.
QuillPositionOutput SetQuillPositionOutput(QuillPositionOutput output) { return std::exchange(Output(), std::move(output)); }

// ---- the editor --------------------------------------------------------------------------------------

CFSQuillEditorDlg::CFSQuillEditorDlg(int targetId, CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_targetId(targetId),
      m_port(QuillPortFactory() ? QuillPortFactory()() : MakeSerialQuillPort()) {}

CFSQuillEditorDlg::~CFSQuillEditorDlg() { m_port->Close(); }

bool CFSQuillEditorDlg::PositionOutputOn() const { return gSite.ComPortOutput.EnableOutput; }

void CFSQuillEditorDlg::DropTsConnection() {
  CTsManager::DropCurrentConnection();
  StopNerixDriver();
}

// False only if the position output's port could not be closed. A serial instrument connection is
// dropped without asking; a radio connection is kept when port 1 opens, and otherwise the user
// decides. The position output is closed only when no connection was dropped, so at most one of
// the three flags is set.
bool CFSQuillEditorDlg::FreeQuillPort() {
  marvek::CWaitCursor wait;
  TSConnection* connection = Current();
  if (connection && connection->IsSerialLink()) {
    m_droppedSerialLink = true;
    DropTsConnection();
    return true;
  }
  const bool portFree = m_port->Open(1);
  m_port->Close();
  if (connection && connection->IsRadioLink()) {
    if (portFree) return true;
    if (ShowMessageById(kDropRadioQuestion, MB_YESNO) == IDYES) {
      m_droppedOnRequest = true;
      DropTsConnection();
      return true;
    }
    if (!PositionOutputOn()) return true;
    if (!ClosePositionOutputPort()) return false;
    m_closedPositionOutput = true;
    SetSiteSetting(gSite.ComPortOutput.EnableOutput, false);
    return true;
  }
  if (portFree || !PositionOutputOn()) return true;
  if (!ClosePositionOutputPort()) return false;
  m_closedPositionOutput = true;
  return true;
}

BOOL CFSQuillEditorDlg::OnInitDialog() {
  m_caption = LoadResString(kTitleText);
  CFSDialog::OnInitDialog();
  m_picture.SubclassDlgItem(kPicture, this);
  if (!FreeQuillPort()) {
    // The port stays taken: told, and the editor ends after putting back what it changed.
    ShowMessageById(kPortBusyText, MB_OK);
    RestoreAfterQuillEdit();
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // The list depends on what was dropped: two steps normally, three when a connection was dropped,
  // the extra one first.
  if (m_droppedSerialLink) m_steps.push_back({14390, 8018});
  if (m_droppedOnRequest) m_steps.push_back({14393, 8019});
  m_steps.push_back({14391, 8020});
  m_steps.push_back({14392, 8021});
  m_step = 0;
  ShowStep();
  m_port->Close();
  SetKeyTexts(kCancelText, kNextText);
  return TRUE;
}

void CFSQuillEditorDlg::SetKeyTexts(unsigned cancelText, unsigned okText) {
  CKeyBar* keys = GetKeyBar();
  if (!keys) return;
  keys->m_pCancelKey->SetTextById(cancelText, FALSE);
  keys->m_pOkKey->SetTextById(okText, FALSE);
}

void CFSQuillEditorDlg::ShowStep() {
  const Step& step = m_steps[static_cast<std::size_t>(m_step)];
  m_picture.SetBitmap(step.picture);
  SetDlgItemText(kInstruction, LoadResString(step.text));
  // Shown again each time because ProgramQuillTarget hides both controls and a retry returns to
  // the first step.
  for (int id : {kPicture, kInstruction}) GetDlgItem(id)->ShowWindow(SW_SHOW);
}

// The OK key serves as Next until the last step is shown, and only then starts the writing.
void CFSQuillEditorDlg::OnOK() {
  const int last = static_cast<int>(m_steps.size()) - 1;
  if (m_step < last) {
    ++m_step;
    ShowStep();
    SetKeyTexts(kBackText, m_step == last ? kWriteText : kNextText);
    return;
  }
  SetKeyTexts(kBackText, kDoneText);
  // A connection was dropped to free the port; if one exists again, nothing is written and the
  // editor stays open.
  if ((m_droppedSerialLink || m_droppedOnRequest) && Current()) return;
  Outcome outcome = Outcome::kFailed;
  {
    CCancelDialog progress(this);
    progress.CreateById(static_cast<int>(kWaitTitle), static_cast<int>(kProgressText), true, 0, 100);
    outcome = ProgramQuillTarget(progress);
    m_port->Close();
    progress.DestroyWindow();
  }
  // A retry goes back to the first step without freeing the port again, and the flags stay set for
  // the restore at the end.
  if (outcome == Outcome::kRetry) {
    m_step = 0;
    ShowStep();
    SetKeyTexts(kCancelText, kNextText);
    return;
  }
  RestoreAfterQuillEdit();
  EndDialog(IDOK);
}

// The cancel key steps back one picture and leaves the editor only from the first one.
void CFSQuillEditorDlg::OnCancel() {
  if (m_step > 0) {
    --m_step;
    ShowStep();
    SetKeyTexts(m_step == 0 ? kCancelText : kBackText, kNextText);
    return;
  }
  m_port->Close();
  RestoreAfterQuillEdit();
  EndDialog(IDCANCEL);
}

// Asks each port for up to two seconds, repeating the question because a device may not answer the
// first time; with the 100 ms pause that makes about 20 tries at most. A port that does not open
// is passed over. The port found is closed again and only its number kept, so the caller has to
// reopen it.
bool CFSQuillEditorDlg::FindQuillTarget(CCancelDialog& progress) {
  for (int number = 1; number <= kLastProbedPort; ++number) {
    if (progress.CheckCancel()) return false;
    if (!m_port->Open(number)) continue;
    const std::uint64_t start = Now();
    while (Now() - start < kProbeMs) {
      if (progress.CheckCancel()) {
        m_port->Close();
        return false;
      }
      m_port->Write("GDS\r");
      ::Sleep(kProbePauseMs);
      std::string reply;
      if (ReadQuillReply(*m_port, reply) && IsAcceptedQuillReply(reply)) {
        m_port->Close();
        m_foundPort = number;
        return true;
      }
    }
    m_port->Close();
  }
  return false;
}

// Waits three seconds, then repeats the command until an accepted reply comes or two seconds have
// passed. Cancelling or a closed port also ends it with false.
bool CFSQuillEditorDlg::SendQuillCommand(const std::string& command, CCancelDialog& progress) {
  ::Sleep(kCommandPauseMs);
  const std::uint64_t start = Now();
  while (Now() - start < kProbeMs && !progress.CheckCancel() && m_port->IsOpen()) {
    m_port->Write(command);
    std::string reply;
    if (ReadQuillReply(*m_port, reply) && IsAcceptedQuillReply(reply)) return true;
  }
  return false;
}

CFSQuillEditorDlg::Outcome CFSQuillEditorDlg::ProgramQuillTarget(CCancelDialog& progress) {
  for (int id : {kPicture, kInstruction}) GetDlgItem(id)->ShowWindow(SW_HIDE);
  ::Sleep(kSettleMs);
  auto askAgain = [&] {
    // After a cancel the user is not asked again; the question is put only when the search or the
    // opening failed by itself.
    if (progress.IsCancelled()) return Outcome::kFailed;
    return ShowMessageById(kNotFoundQuestion, MB_OKCANCEL) == IDOK ? Outcome::kRetry : Outcome::kFailed;
  };
  if (!FindQuillTarget(progress)) return askAgain();
  progress.SetMessage(LoadResString(kFoundText));
  ::Sleep(kCommandPauseMs);
  m_port->Close();
  if (!m_port->Open(m_foundPort)) {
    ShowMessageById(kPortBusyText, MB_OK);
    return askAgain();
  }
  // A refused number can be sent again on the port that is still open, without a new search. The
  // loop ends on acceptance, on cancel, or when the user declines another try.
  for (;;) {
    progress.SetMessage(LoadResString(kConnectingText));
    ::Sleep(kSettleMs);
    progress.SetMessage(LoadResString(kWritingText));
    if (SendQuillCommand(Command("TID", m_targetId), progress)) {
      // Sent only once the number has been accepted; its own reply does not affect the outcome.
      SendQuillCommand(Command("TIN", kSecondCommandValue), progress);
      progress.SetMessage(LoadResString(kWrittenText));
      ::Sleep(kCommandPauseMs);
      m_port->Close();
      return Outcome::kDone;
    }
    if (progress.IsCancelled()) return Outcome::kFailed;
    if (ShowMessageById(kNotAcceptedQuestion, MB_OKCANCEL) != IDOK) return Outcome::kFailed;
  }
}

// The early return skips no work, because FreeQuillPort never closes the position output after
// dropping a connection. The user is told to reconnect before the driver starts, and the driver
// starts in radio mode only if the dropped link was the radio one.
void CFSQuillEditorDlg::RestoreAfterQuillEdit() {
  if (m_droppedSerialLink || m_droppedOnRequest) {
    ShowMessageById(m_droppedSerialLink ? kReconnectCableText : kReconnectRadioText, MB_OK);
    StartNerixDriver(m_droppedOnRequest ? NerixDriverStart::kRadio : NerixDriverStart::kDefault);
    return;
  }
  if (m_closedPositionOutput) {
    SetSiteSetting(gSite.ComPortOutput.EnableOutput, true);
    OpenPositionOutputPort();
  }
  ShowMessageById(kFinishedText, MB_OK);
}
