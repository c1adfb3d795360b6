#include "libs/roverlink/CellPhone.h"

#include <string>

#include "common/text/ModemCommands.h"
#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"

namespace {

constexpr uint32_t kGuardMs = 3000;
constexpr uint32_t kAnswerMs = 2000;
constexpr uint32_t kCallMs = 80000;
constexpr uint32_t kAfterInitialiseMs = 750;

bool StartsWith(const CString& text, const char16_t* prefix) {
  return text.view().starts_with(std::u16string_view(prefix));
}

bool EndsWith(const CString& text, const char16_t* suffix) {
  return text.view().ends_with(std::u16string_view(suffix));
}

// "AT" in front of a command that is shorter than 2 characters or does not begin with "AT"
// (exact case: "at&f" becomes "ATat&f").
CString WithAtPrefix(const CString& command) {
  if (command.GetLength() < 2 || !StartsWith(command, u"AT")) return CString(u"AT") + command;
  return command;
}

// The command line as the trace shows it: the arguments of every secret-carrying command
// (common/text/ModemCommands.h) are masked up to the next ";" outside quotes (the next command of
// the line).
CString TraceText(const CString& command) {
  const std::u16string_view text = command.view();
  std::u16string shown;
  std::size_t at = 0;
  for (const ModemSecretArgument& argument : FindModemSecretArguments(text)) {
    shown.append(text.substr(at, argument.begin - at));
    shown.append(u"****");
    at = argument.end;
  }
  shown.append(text.substr(at));
  return CString(std::move(shown));
}

CString FromField(const char16_t* field, int size) {
  int length = 0;
  while (length < size && field[length] != 0) ++length;
  return CString(field, length);
}

void ToField(const CString& text, char16_t* field, int size) {
  const int length = text.GetLength() < size ? text.GetLength() : size - 1;
  for (int i = 0; i < length; ++i) field[i] = text[i];
  field[length] = 0;
}

// A call's answer: connected when the line begins with "CONNECT" or is the numeric code "2" (a
// line merely containing a 2, such as a signal report, is not a connection).
bool IsConnectAnswer(const CString& answer) { return StartsWith(answer, u"CONNECT") || answer == u"2"; }

// The status an answer ends a call with, or -1 for a line that does not end it.
int CallStatusOf(const CString& answer) {
  struct Row {
    const char16_t* verbose;
    const char16_t* numeric;
    int status;
  };
  static constexpr Row kRows[] = {
      {u"ERROR", u"4", kRtkCallError},          {u"NO CARRIER", u"3", kRtkCallNoCarrier},
      {u"NO DIALTONE", u"6", kRtkCallNoDialTone}, {u"BUSY", u"7", kRtkCallBusy},
      {u"NO ANSWER", u"8", kRtkCallNoAnswer},
  };
  for (const Row& row : kRows)
    if (answer == row.verbose || answer == row.numeric) return row.status;
  return -1;
}

void SetStatus(int* status, int value) {
  if (status != nullptr) *status = value;
}

}  // namespace

CString CompleteInitCommand(const CString& command) {
  return command.IsEmpty() ? command : WithAtPrefix(command);
}

CString CompleteDialCommand(const CString& command) {
  CString result = WithAtPrefix(command);
  if (!EndsWith(result, u"DT") && !EndsWith(result, u"D")) result += u"DT";
  return result;
}

CString CompleteAutoAnswerCommand(const CString& command) {
  CString result = WithAtPrefix(command);
  if (result == u"AT") result += u"S0=1";
  return result;
}

bool CRtkCellPhone::SetConnection(CRtkConnection* connection) {
  const bool ok = CRtkModem::SetConnection(connection);
  if (connection != nullptr) connection->sendRoverPosition = true;
  return ok;
}

bool CRtkCellPhone::SendAtCommand(const CString& text) {
  const CString command = WithAtPrefix(text);
  TraceLog(u"Send Cell Phone:  %s", TraceText(command));
  CRtkConnection* connection = GetConnection();
  if (connection == nullptr) return false;
  const std::string bytes = (command + u"\r\n").ToAnsi();
  return connection->Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

bool CRtkCellPhone::ReadAnswer(CString* answer) {
  CRtkConnection* connection = GetConnection();
  if (connection == nullptr) return false;
  const uint32_t start = RtkTickCount();
  while (RtkTickCount() - start < kAnswerMs) {
    CString line;
    if (!connection->ReadLine(&line)) continue;
    line.Trim();
    if (line.IsEmpty()) continue;
    *answer = line;
    return true;
  }
  return false;
}

bool CRtkCellPhone::Command(const CString& text) {
  if (!SendAtCommand(text)) return false;
  bool retried = false;
  uint32_t start = RtkTickCount();
  while (RtkTickCount() - start < kAnswerMs) {
    CString answer;
    if (!ReadAnswer(&answer)) continue;
    if (answer == u"OK" || answer == u"0") return true;
    if (answer == u"ERROR" || answer == u"4") {
      if (retried || !SendAtCommand(text)) return false;
      retried = true;
      start = RtkTickCount();
    }
    // anything else is the modem's echo or an unsolicited line
  }
  return false;
}

bool CRtkCellPhone::Call(const CString& text, HANDLE cancel, int* status) {
  if (!SendAtCommand(text)) {
    SetStatus(status, kRtkCallModemFailed);
    return false;
  }
  const CString sent = WithAtPrefix(text);
  const uint32_t start = RtkTickCount();
  while (RtkTickCount() - start < kCallMs) {
    if (cancel != nullptr && marvek::IsSignaled(cancel) && HangUp()) {
      SetStatus(status, kRtkCallCancelled);
      return false;
    }
    CString answer;
    if (!ReadAnswer(&answer)) continue;
    if (answer.Find(sent) >= 0) continue;  // the echo
    if (IsConnectAnswer(answer)) {
      if (cancel == nullptr || !marvek::IsSignaled(cancel)) {
        connected = true;
        SetStatus(status, kRtkCallConnected);
        return true;
      }
      HangUp();
      SetStatus(status, kRtkCallCancelled);
      return false;
    }
    const int ended = CallStatusOf(answer);
    if (ended >= 0) {
      SetStatus(status, ended);
      return false;
    }
  }
  SetStatus(status, kRtkCallNoAnswer);
  HangUp();
  return false;
}

bool CRtkCellPhone::Escape() {
  CRtkConnection* connection = GetConnection();
  Sleep(kGuardMs);
  const bool written = connection != nullptr && connection->Write(reinterpret_cast<const uint8_t*>("+++"), 3);
  if (written) Sleep(kGuardMs);
  return written;
}

bool CRtkCellPhone::Initialise() {
  if (!Command(initCommand) || !Command(u"ATE0")) return false;
  Sleep(kAfterInitialiseMs);
  return true;
}

bool CRtkCellPhone::CheckModem() {
  CRtkUse use(this);
  if (!use.Ok() || !Escape()) return false;
  Command(initCommand);  // its result does not count
  return IsInCommandMode();
}

bool CRtkCellPhone::IsInCommandMode() {
  CRtkUse use(this);
  if (!use.Ok() || !Command(u"AT")) return false;
  connected = false;
  return true;
}

bool CRtkCellPhone::CommandMode() {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  Escape();
  return true;
}

bool CRtkCellPhone::HangUp() {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  Escape();
  connected = false;
  return Command(u"ATH0");
}

bool CRtkCellPhone::AutoAnswer() {
  CRtkUse use(this);
  return use.Ok() && Initialise() && Command(autoAnswerCommand);
}

bool CRtkCellPhone::Dial(HANDLE cancel, int* status) {
  SetStatus(status, kRtkCallError);
  CRtkUse use(this);
  if (!use.Ok()) {
    SetStatus(status, kRtkCallModemFailed);
    return false;
  }
  Escape();
  if (!Initialise()) {
    SetStatus(status, kRtkCallModemFailed);
    return false;
  }
  return Call(dialCommand + phoneNumber, cancel, status);
}

bool CRtkCellPhone::OnlineMode() {
  CRtkUse use(this);
  return use.Ok() && Call(u"ATO0", nullptr, nullptr);
}

bool CRtkCellPhone::GetPhoneSettings(RTK_PHONESETTINGS* settings) {
  if (settings == nullptr) return false;
  settings->reserved = 0;
  settings->baudRate = GetConnection() != nullptr ? GetConnection()->GetBaudRate() : 0;
  ToField(phoneNumber, settings->phoneNumber, 50);
  ToField(initCommand, settings->initCommand, 200);
  ToField(autoAnswerCommand, settings->autoAnswerCommand, 200);
  ToField(dialCommand, settings->dialCommand, 200);
  return true;
}

bool CRtkCellPhone::SetPhoneSettings(const RTK_PHONESETTINGS& settings) {
  if (GetConnection() != nullptr) GetConnection()->SetBaudRate(settings.baudRate);
  phoneNumber = FromField(settings.phoneNumber, 50);
  initCommand = FromField(settings.initCommand, 200);
  autoAnswerCommand = FromField(settings.autoAnswerCommand, 200);
  dialCommand = FromField(settings.dialCommand, 200);
  return true;
}

bool CRtkCellPhone::GetPhoneStatus(int* status) const {
  if (status != nullptr) *status = connected ? 1 : 0;
  return true;
}

CRtkCellPhone* ConnectToPhone(CRtkConnection* connection, const RTK_PHONESETTINGS& settings) {
  if (connection == nullptr) return nullptr;
  connection->SetBaudRate(settings.baudRate);
  auto* phone = new CRtkCellPhone();
  phone->AddRef();
  phone->SetConnection(connection);
  phone->initCommand = CompleteInitCommand(FromField(settings.initCommand, 200));
  phone->dialCommand = CompleteDialCommand(FromField(settings.dialCommand, 200));
  phone->autoAnswerCommand = CompleteAutoAnswerCommand(FromField(settings.autoAnswerCommand, 200));
  phone->phoneNumber = FromField(settings.phoneNumber, 50);
  if (!phone->CheckModem()) {
    phone->Release();
    return nullptr;
  }
  return phone;
}
