#pragma once
// Cell modems and phones: a circuit-switched data call between two modems carries corrections
// from a base to a rover. The library drives the modem with Hayes AT commands over a connection;
// once a call is up the modem passes bytes through like a cable.
//
// All timings are fixed and run on the injectable clock: 3000 ms guard times around "+++",
// 2000 ms for the answer to a plain command, 80000 ms for a call result, 750 ms after the
// initialisation.

#include <atomic>
#include <cstdint>

#include "libs/roverlink/RtkDevice.h"

// The phone's settings as the field program passes them (texts UTF-16, zero-terminated).
struct RTK_PHONESETTINGS {
  int32_t reserved;  // written as 0, ignored when read
  char16_t phoneNumber[50];
  char16_t initCommand[200];
  char16_t autoAnswerCommand[200];
  char16_t dialCommand[200];
  int32_t baudRate;
};
static_assert(sizeof(RTK_PHONESETTINGS) == 1308);

// Results of a call (the status of Dial).
enum RtkCallStatus : int {
  kRtkCallConnected = 0,
  kRtkCallError = 1,          // the modem answered "ERROR"; also the value before dialling starts
  kRtkCallModemFailed = 2,    // not taken into use, not initialised, or the dial command not sent
  kRtkCallBusy = 3,
  kRtkCallNoDialTone = 4,
  kRtkCallNoAnswer = 5,       // also: no result within the call time
  kRtkCallNoCarrier = 6,
  kRtkCallCancelled = 7,
};

class CRtkCellPhone : public CRtkModem {
 public:
  // Holds the connection and asks it to send the rover's position on correction links.
  bool SetConnection(CRtkConnection* connection) override;

  // The exported operations. Each but the settings and the status runs under the use guard and
  // fails at once when the connection cannot be opened.
  bool CheckModem();       // escape to command mode, initialise, then IsInCommandMode
  bool IsInCommandMode();  // "AT" answered: the call is over
  bool CommandMode();      // the escape sequence alone; always true
  bool HangUp();
  bool AutoAnswer();
  bool Dial(HANDLE cancel, int* status);
  bool OnlineMode();
  bool GetPhoneSettings(RTK_PHONESETTINGS* settings);
  // Stores the texts as given (no completion) and sets the connection's baud rate.
  bool SetPhoneSettings(const RTK_PHONESETTINGS& settings);
  bool GetPhoneStatus(int* status) const;

  // The command layer.
  bool SendAtCommand(const CString& text);
  // The first non-empty line read within 2000 ms, trimmed.
  bool ReadAnswer(CString* answer);
  // A plain command: "OK" succeeds, a first "ERROR" sends it once more.
  bool Command(const CString& text);
  // A command that starts or resumes a call; `cancel` (or null) ends it, `status` (or null) tells how.
  bool Call(const CString& text, HANDLE cancel, int* status);
  // Waits the guard time, writes "+++" and waits again; false when "+++" could not be written.
  bool Escape();
  bool Initialise();

  CString initCommand;
  CString dialCommand;
  CString phoneNumber;
  CString autoAnswerCommand;
  std::atomic<bool> connected{false};  // a call is up (read by other threads)
};

// The completions rtkConnectToPhone applies to the commands of its settings.
CString CompleteInitCommand(const CString& command);
CString CompleteDialCommand(const CString& command);
CString CompleteAutoAnswerCommand(const CString& command);

// rtkConnectToPhone: a phone on `connection` whose modem answered in command mode, with one
// reference for the caller; null without a connection or when the modem does not answer.
CRtkCellPhone* ConnectToPhone(CRtkConnection* connection, const RTK_PHONESETTINGS& settings);
