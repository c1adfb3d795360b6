#pragma once
// Writing a new target id into a Quill machine target over a serial cable: the editor frees a
// serial port (dropping the instrument's connection or closing the position output when they
// hold it), shows the cabling in steps, finds the target on ports 1 to 3, writes the id, and
// restores what it took away.
//
// The target's protocol: commands end with CR; replies are lines ended by CR (LF ignored), each
// byte waited for at most 10 ms. A reply is accepted when it is "OK" or longer than two
// characters and starts "TID".
//
// User-interface thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/controls/StaticBitmaps.h"
#include "app/ui/dialogs/FSDialog.h"

class CCancelDialog;

// One serial port to the target (38400 baud, 8 data bits, no parity, one stop bit).
class QuillPort {
 public:
  virtual ~QuillPort() = default;
  virtual bool Open(int number) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool Write(const std::string& bytes) = 0;
  // The next byte, or -1 when none comes within `timeoutMs`.
  virtual int ReadByte(int timeoutMs) = 0;
};
// The port over the program's serial device (port names as QuillPortName gives them).
std::unique_ptr<QuillPort> MakeSerialQuillPort();
// Where the editor gets its port (tests put a scripted one there); null: the serial one.
std::function<std::unique_ptr<QuillPort>()>& QuillPortFactory();

// "COM<n>:" for ports 1 to 9, "\\.\COM<n>" above; and the number back from such a name (0: none).
CString QuillPortName(int number);
int QuillPortNumber(const CString& name);

bool IsAcceptedQuillReply(const std::string& line);
// A reply line (without CR); false when a byte does not come within 10 ms before the CR.
bool ReadQuillReply(QuillPort& port, std::string& line);

// The position output's port, which the editor may close while it needs the serial port (the
// position output answers it; the defaults hold no port).
struct QuillPositionOutput {
  std::function<bool()> closePort;
  std::function<bool()> openPort;
};
QuillPositionOutput SetQuillPositionOutput(QuillPositionOutput output);

class CFSQuillEditorDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14258;
  explicit CFSQuillEditorDlg(int targetId, CWnd* parent = nullptr);
  ~CFSQuillEditorDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // Read by the caller after the dialog closed.
  bool m_droppedSerialLink = false;
  bool m_droppedOnRequest = false;
  bool m_closedPositionOutput = false;

  int m_targetId;
  int m_step = 0;
  struct Step {
    UINT picture;
    unsigned text;
  };
  std::vector<Step> m_steps;
  int m_foundPort = 0;  // the port the target answered on

 private:
  bool FreeQuillPort();
  void DropTsConnection();
  void ShowStep();
  void SetKeyTexts(unsigned cancelText, unsigned okText);
  enum class Outcome { kDone, kFailed, kRetry };
  Outcome ProgramQuillTarget(CCancelDialog& progress);
  bool FindQuillTarget(CCancelDialog& progress);
  bool SendQuillCommand(const std::string& command, CCancelDialog& progress);
  void RestoreAfterQuillEdit();
  bool PositionOutputOn() const;

  std::unique_ptr<QuillPort> m_port;
  CStaticBitmap m_picture;
};
