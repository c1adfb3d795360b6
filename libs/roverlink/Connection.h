#pragma once
// Connections: every byte the library exchanges with a receiver, a radio, a modem or a
// correction server passes through a CRtkConnection. A connection hides its medium (serial port,
// Bluetooth, TCP socket, NTRIP caster, a port of the receiver) behind the virtual operations
// below, is opened and closed by use count, and knows the NMEA command sentences and the
// correction-format recognition of correction links.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "libs/roverlink/RtkObject.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

using HANDLE = void*;  // an event handle of the platform core (platform/core/Sync.h)

// Connection kinds (GetKind, the settings text's "Type").
enum RtkConnectionKind : int {
  kRtkNtrip = 1,
  kRtkReceiverPort = 2,
  kRtkCom = 3,
  kRtkBluetooth = 4,
  kRtkAnyKind = 5,  // wildcard of IsKind
  kRtkTcpIp = 6,
};

// Correction formats (correctionsType).
enum RtkCorrectionsType : int {
  kRtkUnknownCorrections = 0,
  kRtkCmr = 1,
  kRtkCmrPlus = 2,
  kRtkRtcm20 = 3,
  kRtkRtcm21 = 4,
  kRtkRtcm22 = 5,
  kRtkRtcm23 = 6,
  kRtkRtcm30 = 7,
  kRtkPellum = 8,
};

// Connection error codes (lastError).
enum RtkConnectionError : int {
  kRtkConnNtripFailed = 1,
  kRtkConnNoSuchStream = 2,
  kRtkConnUnauthorised = 3,
  kRtkConnNullConnection = 4,
  kRtkConnNoCorrections = 5,
  kRtkConnCasterUnreachable = 6,
  kRtkConnAnswerTooLong = 7,          // the caster's answer passed its bounds of lines, bytes or time
  kRtkConnCredentialsUnsendable = 8,  // the NTRIP user name or password cannot go out in Basic authorisation
  kRtkConnMountPointUnsendable = 9,   // the NTRIP mount point holds a blank or a control character
};

struct RTK_CONNECTIONSTATUS {
  int32_t open;
  int32_t paused;
  int32_t bytesRead;
};
static_assert(sizeof(RTK_CONNECTIONSTATUS) == 12);

struct RTK_COMSETTINGS {
  int32_t baudRate;
  int32_t parity;
  int32_t port;
  int32_t usingNmea;
};
static_assert(sizeof(RTK_COMSETTINGS) == 16);

class CRtkConnection;

// What a device that uses a connection is told when the connection opens and closes.
class IRtkConnectionOwner {
 public:
  virtual void OnConnectionOpened(CRtkConnection* connection) = 0;
  virtual void OnConnectionClosed(CRtkConnection* connection) = 0;

 protected:
  ~IRtkConnectionOwner() = default;
};

class CRtkConnection : public CRtkObject {
 public:
  CRtkConnection();
  ~CRtkConnection() override;

  virtual CString GetSettings();
  virtual bool ApplySettings(const CString& settings);
  virtual bool GetStatus(RTK_CONNECTIONSTATUS* status);
  virtual int GetKind() = 0;
  virtual bool IsKind(int kind);
  virtual bool AbortWait();
  // Waits for one byte; false when `cancel` (an event handle, or null) is signalled.
  virtual bool WaitForByte(HANDLE cancel, uint8_t* byte) = 0;
  virtual bool PurgeInput();
  virtual bool CanSendBreak();
  virtual bool SetBreak();
  virtual bool ClearBreak();
  virtual bool IsBluetooth();
  virtual int GetBytesWaiting() = 0;
  virtual int GetBytesRead();
  virtual void SetBaudRate(int rate);
  virtual int GetBaudRate();
  virtual bool PauseDataStream();
  virtual bool ResumeDataStream();
  virtual bool IsDataStreamPaused();
  virtual bool UsesBluetoothPort();
  virtual bool ReconnectBluetoothPort();
  virtual bool OpenDevice() = 0;
  virtual bool CloseDevice() = 0;
  // Reads up to `length` bytes; false when none came.
  virtual bool Read(uint8_t* buffer, int length, int* count) = 0;
  virtual bool ReadLine(CString* text);
  virtual bool Write(const uint8_t* bytes, int length) = 0;
  virtual bool WriteText(const CString& text, bool appendCrLf);

  // Use counting: the first Open opens the device, the last Close closes it.
  bool Open();
  bool Close();
  bool IsOpen();

  bool SendRoverPosition(double latitude, double longitude, double height, double hdop, int satellites,
                         int solutionType);
  bool SendReferenceDistance(double distance);
  // Recognises the correction format of the incoming stream. True unless the open failed, the
  // cancel event was signalled or the stream began with an HTTP status line; `found` tells
  // whether corrections were recognised.
  bool DetectCorrections(bool* found, HANDLE cancel);
  bool StartCorrectionLink(double latitude, double longitude, double height, double hdop, int satellites,
                           bool retry);
  bool EndCorrectionLink();
  virtual bool ConnectBluetooth();

  // Writes `sentence` (from its "$") with its checksum and CR LF.
  bool SendSentence(const CString& sentence);

  void SetOwner(IRtkConnectionOwner* owner);
  IRtkConnectionOwner* GetOwner();

  int lastError = 0;
  int bytesRead = 0;
  bool dataPaused = false;
  int correctionsType = kRtkUnknownCorrections;
  bool sendRoverPosition = false;
  bool rtcmDgps = false;
  // The caster's source table says the stream is a network solution (cleared when the receiver
  // refuses the correction-source command).
  bool networkSolution = false;
  // For a connection through a port of the receiver: that port's number.
  int receiverPortNumber = 0;
  int writeWaits = 1;

 protected:
  // Reads one byte if one is there.
  bool ReadByte(uint8_t* byte);
  // Waits `ms` on `cancel` (or sleeps without one); true when the cancel event was signalled.
  static bool WaitCancelled(HANDLE cancel, uint32_t ms);

 private:
  enum class Transition { None, Opening, Closing };

  std::mutex m_useLock;  // guards openCount and the transition; never held across device calls
  std::condition_variable m_useChanged;
  int m_openCount = 0;
  Transition m_transition = Transition::None;
  IRtkConnectionOwner* m_owner = nullptr;
};

// The NMEA checksum of a sentence: XOR of every character after the first.
uint8_t NmeaChecksum(const CString& sentence);
// The GGA sentence SendRoverPosition writes (without checksum), for the current UTC time.
CString BuildGgaSentence(double latitude, double longitude, double height, double hdop, int satellites,
                         int solutionType);

// Factory of connections from a settings text. Kinds register here; 3 and 4 are built in.
using RtkConnectionFactory = CRtkConnection* (*)(void* receiver, const CString& settings);
void RegisterConnectionKind(int kind, RtkConnectionFactory factory);
// A new connection with one reference for the caller, or null.
CRtkConnection* CreateConnection(void* receiver, const CString& settings);
