/*
 * Implements what connections of different media share: use-counted opening, line and sentence
 * output, recognition of correction formats, and a table of factories. A derived kind supplies the
 * device calls, and Open and Close call OpenDevice and CloseDevice when the use count leaves or
 * reaches zero. The operations that talk to the far end as a whole exchange, such as
 * PauseDataStream and DetectCorrections, take their own use with Open and give it back on each way
 * out, so they nest inside a caller's use. The lower calls, such as ReadLine and SendSentence,
 * expect an open device. CreateConnection picks a factory by the settings' "Type" and hands the
 * caller one reference.
 */
#include "libs/roverlink/Connection.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <string>

#include "libs/roverlink/ConnectionKinds.h"
#include "libs/roverlink/LibraryUtil.h"
#include "libs/roverlink/NtripConnection.h"
#include "libs/roverlink/RtkTick.h"
#include "libs/roverlink/SettingsText.h"
#include "libs/roverlink/StreamBuffer.h"
#include "libs/roverlink/Rtcm2Codec.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"

namespace {

// Marks a coordinate that is not known; SendRoverPosition compares with it exactly, so callers
// must pass this very value.
constexpr double kNull = -9.99e27;
constexpr uint32_t kPollMs = 50;
constexpr uint32_t kReadLineMs = 2000;
constexpr uint32_t kFirstByteMs = 13000;
constexpr uint32_t kNoCorrectionsMs = 8000;
// Once an RTCM 2 message has been seen, detection ends when this long passes without a further
// frame (the stream stopped mid-way); otherwise a link without a cancel event could hang.
constexpr uint32_t kRtcm2SilenceMs = 8000;

// The table is built on first use, so a kind can be registered during static initialisation of
// another source. Callers hold FactoryLock while they touch it.
std::map<int, RtkConnectionFactory>& Factories() {
  static std::map<int, RtkConnectionFactory> factories = {
      {kRtkNtrip, &CreateNtripConnectionFromSettings},
      {kRtkCom, &CreateComConnectionFromSettings},
      {kRtkBluetooth, &CreateBluetoothConnectionFromSettings},
  };
  return factories;
}

std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}

// Degrees of an angle folded into 0..360 and written as NMEA's degrees * 100 + minutes.
double NmeaDegMin(double radians) {
  // The sign is dropped here; BuildGgaSentence carries it in the hemisphere letter. For example
  // 48.5 degrees gives 48 * 100 + 0.5 * 60 = 4830.0.
  double degrees = std::fabs(radians) * 180.0 / 3.14159265358979323846;
  degrees = std::fmod(degrees, 360.0);
  // fmod leaves a value below 360, but one within a millionth of it would print as 359 degrees and
  // 60 minutes, so it becomes 0.
  if (std::fabs(degrees - 360.0) < 1e-6) degrees = 0.0;
  const double whole = std::floor(degrees);
  return whole * 100.0 + (degrees - whole) * 60.0;
}

}  // namespace

CRtkConnection::CRtkConnection() = default;
CRtkConnection::~CRtkConnection() = default;

CString CRtkConnection::GetSettings() {
  CString text;
  AppendSettingUInt(text, u"Type", static_cast<uint32_t>(GetKind()));
  return text;
}

bool CRtkConnection::ApplySettings(const CString&) { return true; }

bool CRtkConnection::GetStatus(RTK_CONNECTIONSTATUS* status) {
  if (status == nullptr) return false;
  status->open = IsOpen() ? 1 : 0;
  status->paused = IsDataStreamPaused() ? 1 : 0;
  status->bytesRead = GetBytesRead();
  return true;
}

bool CRtkConnection::IsKind(int kind) { return kind == kRtkAnyKind || kind == GetKind(); }
// The defaults from here on suit a medium without the feature: waits, purges and Bluetooth
// reconnects report success with nothing done, while break signals and ConnectBluetooth report
// failure.
bool CRtkConnection::AbortWait() { return true; }
bool CRtkConnection::PurgeInput() { return true; }
bool CRtkConnection::CanSendBreak() { return false; }
bool CRtkConnection::SetBreak() { return false; }
bool CRtkConnection::ClearBreak() { return false; }
bool CRtkConnection::IsBluetooth() { return false; }
int CRtkConnection::GetBytesRead() { return bytesRead; }
void CRtkConnection::SetBaudRate(int) {}
int CRtkConnection::GetBaudRate() { return 9600; }
bool CRtkConnection::IsDataStreamPaused() { return dataPaused; }
bool CRtkConnection::UsesBluetoothPort() { return false; }
bool CRtkConnection::ReconnectBluetoothPort() { return true; }
bool CRtkConnection::ConnectBluetooth() { return false; }

// The owner is held as a plain pointer without a reference, so it must be cleared with null before
// the owner is destroyed.
void CRtkConnection::SetOwner(IRtkConnectionOwner* owner) {
  std::lock_guard<std::mutex> guard(m_useLock);
  m_owner = owner;
}

IRtkConnectionOwner* CRtkConnection::GetOwner() {
  std::lock_guard<std::mutex> guard(m_useLock);
  return m_owner;
}

// False while the first open is still running, because the count rises after OpenDevice has
// succeeded, and false as soon as the last Close has begun.
bool CRtkConnection::IsOpen() {
  std::lock_guard<std::mutex> guard(m_useLock);
  return m_openCount > 0;
}

// A failed open leaves the count at 0, and the threads that waited for it then try the device
// themselves, one after the other. Each success must be matched by one Close.
bool CRtkConnection::Open() {
  std::unique_lock<std::mutex> lock(m_useLock);
  m_useChanged.wait(lock, [this] { return m_transition == Transition::None; });
  if (m_openCount > 0) {
    ++m_openCount;
    return true;
  }
  // The first user opens the device without holding the lock (a connect can take 30 s);
  // everyone else waits for the transition to end.
  m_transition = Transition::Opening;
  lock.unlock();
  const bool opened = OpenDevice();
  lock.lock();
  if (opened) {
    m_openCount = 1;
    dataPaused = false;
  }
  // Reset on failure too; otherwise the waiting threads would never go on.
  m_transition = Transition::None;
  IRtkConnectionOwner* owner = m_owner;
  lock.unlock();
  m_useChanged.notify_all();
  // Called with the lock released and the transition over, so the owner may call Open, IsOpen or
  // GetOwner from here without a deadlock.
  if (opened && owner != nullptr) owner->OnConnectionOpened(this);
  return opened;
}

bool CRtkConnection::Close() {
  std::unique_lock<std::mutex> lock(m_useLock);
  m_useChanged.wait(lock, [this] { return m_transition == Transition::None; });
  // A Close without a matching Open is refused and changes nothing.
  if (m_openCount == 0) return false;
  if (--m_openCount > 0) return true;
  m_transition = Transition::Closing;
  IRtkConnectionOwner* owner = m_owner;
  lock.unlock();
  // The device is still open while the owner is told. The transition is already Closing, so the
  // callback must not call Open or Close on this connection: it would wait for its own thread.
  if (owner != nullptr) owner->OnConnectionClosed(this);
  // The byte count covers one open period and starts again at 0 with the next.
  bytesRead = 0;
  const bool closed = CloseDevice();
  lock.lock();
  m_transition = Transition::None;
  lock.unlock();
  m_useChanged.notify_all();
  // The use count stays 0 even when CloseDevice fails, so the next Open opens the device afresh.
  return closed;
}

bool CRtkConnection::ReadByte(uint8_t* byte) {
  int count = 0;
  return Read(byte, 1, &count) && count == 1;
}

bool CRtkConnection::WaitCancelled(HANDLE cancel, uint32_t ms) {
  if (cancel == nullptr) {
    Sleep(ms);
    return false;
  }
  return WaitForSingleObject(cancel, ms) == WAIT_OBJECT_0;
}

// Collects bytes until a line end, for 2000 ms in all; the time does not restart with a new byte,
// and a partial line is dropped when it runs out. With a null `text` the line is read and thrown
// away.
bool CRtkConnection::ReadLine(CString* text) {
  constexpr int kCapacity = 1023;
  char buffer[kCapacity];
  int used = 0;
  const uint32_t start = RtkTickCount();
  while (RtkTickCount() - start < kReadLineMs) {
    uint8_t byte = 0;
    if (!ReadByte(&byte)) {
      Sleep(10);
      continue;
    }
    if (used == kCapacity) used = 0;  // an endless line: collection starts over
    buffer[used++] = static_cast<char>(byte);
    if (used < 2) continue;
    int end = -1;
    // A CR ends the line once the byte after it has arrived, which takes the LF out of the stream
    // as well. For "OK\r\n" the fourth byte finds the CR at index 2, so the text is the first two
    // characters.
    if (buffer[used - 2] == '\r')
      end = used - 2;
    else if (buffer[used - 1] == '\n')
      end = used - 1;
    if (end >= 0) {
      if (text != nullptr) *text = CString::FromAnsi(std::string_view(buffer, static_cast<size_t>(end)));
      return true;
    }
  }
  return false;
}

bool CRtkConnection::WriteText(const CString& text, bool appendCrLf) {
  const std::string ansi = text.ToAnsi();
  bool ok = Write(reinterpret_cast<const uint8_t*>(ansi.data()), static_cast<int>(ansi.size()));
  if (ok && appendCrLf) ok = Write(reinterpret_cast<const uint8_t*>("\r\n"), 2);
  return ok;
}

// Starts at index 1 to leave out the "$". For "$AB" the result is 0x41 ^ 0x42 = 0x03, which
// SendSentence writes as "*03".
uint8_t NmeaChecksum(const CString& sentence) {
  uint8_t sum = 0;
  for (int i = 1; i < sentence.GetLength(); ++i) sum ^= static_cast<uint8_t>(sentence[i]);
  return sum;
}

bool CRtkConnection::SendSentence(const CString& sentence) {
  CString full = sentence;
  full.AppendFormat(u"*%02X\r\n", NmeaChecksum(sentence));
  // CR LF is already part of the text, so the whole sentence goes out in a single Write.
  return WriteText(full, false);
}

CString BuildGgaSentence(double latitude, double longitude, double height, double hdop, int satellites,
                         int solutionType) {
  // The clock counts 100 ns steps; the subtraction moves its start to 1970 and the division leaves
  // whole seconds, so the fraction in the time field is .00.
  const std::time_t seconds = static_cast<std::time_t>(
      (marvek::CurrentClock().UtcNow() - 116444736000000000LL) / 10000000LL);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // NMEA quality 4 means fixed RTK, 5 float RTK and 1 a plain fix. Other solution types, such as
  // the 2 that StartCorrectionLink passes, go out as 1.
  int quality = 1;
  if (solutionType == 5 || solutionType == 11) quality = 4;
  if (solutionType == 4 || solutionType == 10) quality = 5;
  CString text;
  // The widths keep leading zeros, as NMEA fields need: latitude 48.5 degrees prints as
  // 4830.00000000 and longitude 8.5 degrees as 00830.00000000.
  text.Format(u"$GPGGA,%02d%02d%05.2f,%013.8f,%c,%014.8f,%c,%d,%02d,%.1f,%.3f,M,%.3f,M,,", utc.tm_hour,
              utc.tm_min, static_cast<double>(utc.tm_sec), NmeaDegMin(latitude), latitude >= 0 ? u'N' : u'S',
              NmeaDegMin(longitude), longitude >= 0 ? u'E' : u'W', quality, satellites, hdop, height, 0.0);
  return text;
}

bool CRtkConnection::SendRoverPosition(double latitude, double longitude, double height, double hdop,
                                       int satellites, int solutionType) {
  // An unknown position counts as success with nothing written, so callers can't tell from the
  // result that a sentence went out. Angles are in radians.
  if (latitude == kNull || longitude == kNull || height == kNull) return true;
  return SendSentence(BuildGgaSentence(latitude, longitude, height, hdop, satellites, solutionType));
}

bool CRtkConnection::SendReferenceDistance(double distance) {
  CString sentence;
  sentence.Format(u"$PQWN,CMD,REF,DIST,%f", distance);
  return SendSentence(sentence);
}

// Asks the far end to stop, throws away what arrives during 3 s, then demands 4 s of silence. A
// successful call therefore takes about 7 s, and the first byte in the second phase makes it fail.
bool CRtkConnection::PauseDataStream() {
  if (!Open()) return false;
  bool ok = SendSentence(CString(u"$PQWN,CMD,DATA,OFF"));
  if (ok) {
    uint8_t discard[1000];
    uint32_t start = RtkTickCount();
    while (RtkTickCount() - start < 3000) {
      Sleep(kPollMs);
      uint8_t byte;
      if (ReadByte(&byte)) {
        // Bounded by the size of the discard buffer; anything beyond it is taken on the next turn.
        const int more = std::min(GetBytesWaiting(), 1000);
        int count = 0;
        if (more > 0) Read(discard, more, &count);
      }
    }
    start = RtkTickCount();
    while (ok && RtkTickCount() - start < 4000) {
      Sleep(kPollMs);
      uint8_t byte;
      if (ReadByte(&byte)) ok = false;  // the far end is still sending
    }
    if (ok) dataPaused = true;
  }
  Close();
  return ok;
}

bool CRtkConnection::ResumeDataStream() {
  if (!Open()) return false;
  const bool ok = SendSentence(CString(u"$PQWN,CMD,DATA,ON"));
  // Cleared as soon as the command is written; no arriving data is awaited.
  if (ok) dataPaused = false;
  Close();
  return ok;
}

// Waits for a first byte, then feeds the stream to three frame scanners until one recognises its
// format. The return value and `found` differ: a silent or unknown stream returns true with
// `found` false. Time limits bound both phases even without a cancel event.
bool CRtkConnection::DetectCorrections(bool* found, HANDLE cancel) {
  if (found != nullptr) *found = false;
  if (!Open()) return false;
  bool result = true;
  bool recognised = false;
  uint8_t first = 0;
  const uint32_t waitStart = RtkTickCount();
  bool gotFirst = false;
  for (;;) {
    if (WaitCancelled(cancel, kPollMs)) {
      Close();
      return false;
    }
    if (ReadByte(&first)) {
      gotFirst = true;
      break;
    }
    if (RtkTickCount() - waitStart >= kFirstByteMs) break;
  }
  if (!gotFirst) {
    TraceLog(u"Did not get any data from correction stream!\n");
    Close();
    return true;
  }
  TraceLog(u"Time to get initial data: %u\n", RtkTickCount() - waitStart);

  // The same bytes go into three buffers because each scanner removes bytes from its buffer at its
  // own pace.
  CStreamBuffer packets, rtcm2, rtcm3;
  packets.AppendBytes(&first, 1);
  rtcm2.AppendBytes(&first, 1);
  rtcm3.AppendBytes(&first, 1);
  const uint32_t t0 = RtkTickCount();
  uint32_t lastFrame = t0;
  // correctionsType, in contrast, keeps its value: packets below are judged against the format
  // already set.
  rtcmDgps = false;
  int rtcm2Count = 0, cmrCount = 0;
  bool rtcm2Seen = false, codeSeen = false, rtkSeen = false;
  uint8_t chunk[CStreamBuffer::kCapacity];
  uint8_t frame[CStreamBuffer::kCapacity];
  Rtcm2DecoderState decoder;

  while (!recognised) {
    const uint32_t now = RtkTickCount();
    // Packets do not extend this limit; once an RTCM 2 message has been seen, the silence limit
    // below takes over.
    if (!rtcm2Seen && now - t0 >= kNoCorrectionsMs) {
      TraceLog(u"Received data, but no corrections were in it.  Waited %u seconds.\n", (now - t0) / 1000);
      break;
    }
    if (rtcm2Seen && now - lastFrame >= kRtcm2SilenceMs) {
      TraceLog(u"Received data, but no corrections were in it.  Waited %u seconds.\n", (now - t0) / 1000);
      break;
    }
    if (WaitCancelled(cancel, kPollMs)) {
      result = false;
      break;
    }
    if (!ReadByte(&chunk[0])) continue;
    // The chunk goes into all three buffers, so the fullest one decides how much may be read. One
    // byte is already in chunk[0], hence room - 1.
    const int room = CStreamBuffer::kCapacity - 1 -
                     std::max({packets.Length(), rtcm2.Length(), rtcm3.Length()});
    int length = 1;
    const int waiting = std::min(GetBytesWaiting(), room - 1);
    if (waiting > 0) {
      int count = 0;
      if (Read(chunk + 1, waiting, &count)) length += count;
    }
    // The "H" of "HTTP/" was already taken as the first byte, so the chunk that follows starts
    // with "TTP/".
    if (length > 4 && std::string_view(reinterpret_cast<char*>(chunk), 4) == "TTP/") {
      result = false;  // the stream began with an HTTP status line
      break;
    }
    packets.AppendBytes(chunk, length);
    rtcm2.AppendBytes(chunk, length);
    rtcm3.AppendBytes(chunk, length);

    // Take every complete frame the chunk completed, packets first, then RTCM 2, then RTCM 3.
    for (int frameLength = 0; !recognised;) {
      // A scan that finds nothing may still drop a damaged frame's first byte: go on while any
      // buffer shrinks.
      const int before = packets.Length() + rtcm2.Length() + rtcm3.Length();
      if (packets.NextPacket(frame, frameLength)) {
        lastFrame = RtkTickCount();
        const uint8_t type = frame[2];
        TraceLog(u"Got Correction packet is [%x]\n", type);
        // With a packet format already set, one packet of these three types is enough. With none
        // set, 0x94 or 0x98 decides at once, while 0x93 must come three times: 0x93, 0x93, 0x94
        // gives kRtkCmrPlus on the third packet.
        if (correctionsType == kRtkCmr || correctionsType == kRtkCmrPlus || correctionsType == kRtkPellum) {
          if (type == 0x93 || type == 0x94 || type == 0x98) recognised = true;
        } else if (correctionsType == kRtkUnknownCorrections) {
          if (type == 0x94) {
            correctionsType = kRtkCmrPlus;
            TraceLog(u"Correction type is rtkCMRPlus..\n");
            recognised = true;
          } else if (type == 0x98) {
            correctionsType = kRtkPellum;
            TraceLog(u"Correction type is rtkPellum..\n");
            recognised = true;
          } else if (type == 0x93 && ++cmrCount == 3) {
            correctionsType = kRtkCmr;
            TraceLog(u"Correction type is rtkCMR..\n");
            recognised = true;
          }
        }
      } else if (rtcm2.NextRtcm2Message(frame, frameLength, decoder)) {
        lastFrame = RtkTickCount();
        correctionsType = kRtkRtcm21;
        rtcm2Seen = true;
        // Three messages are collected for their types and the fourth ends the search without its
        // own type being counted. Types 1, 3, 1 and any fourth message set rtcmDgps; 1, 18, 3 do
        // not, because 18 is in the RTK range.
        if (rtcm2Count >= 3) {
          rtcmDgps = codeSeen && !rtkSeen;
          recognised = true;
        } else {
          ++rtcm2Count;
          const int n = decoder.messageType;
          if (n == 1 || n == 9) codeSeen = true;
          if (n >= 18 && n <= 21) rtkSeen = true;
        }
      } else if (rtcm3.NextRtcm3Frame(frame, frameLength)) {
        correctionsType = kRtkRtcm30;
        TraceLog(u"Correction type is rtkRTCM30..\n");
        recognised = true;
      } else if (packets.Length() + rtcm2.Length() + rtcm3.Length() == before) {
        break;
      }
    }
  }
  if (recognised) TraceLog(u"Got correction data in %u seconds.\n", RtkTickCount() - t0);
  Close();
  // After a cancel or an HTTP answer `found` is false as well.
  if (found != nullptr) *found = result && recognised;
  return result;
}

// Each attempt waits 5 s, sends position and distance, and listens. A silent link costs about 5 +
// 13 s per attempt, so six attempts take some 108 s, with no way to cancel. The use taken here is
// given back on success too: a caller who wants the link to stay up must hold its own Open.
bool CRtkConnection::StartCorrectionLink(double latitude, double longitude, double height, double hdop,
                                         int satellites, bool retry) {
  if (!Open()) return false;
  const int attempts = retry ? 6 : 1;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    Sleep(5000);
    SendRoverPosition(latitude, longitude, height, hdop, satellites, 2);
    SendReferenceDistance(1480.0);
    bool found = false;
    if (DetectCorrections(&found, nullptr) && found) {
      SendSentence(CString(u"$PQWN,CMD,EVENTS"));
      Close();
      return true;
    }
    // Not cleared when a later attempt succeeds, so go by the return value first.
    lastError = kRtkConnNoCorrections;
    if (attempt < attempts) TraceLog(u"Retry sending GGA...%i\n", attempt);
  }
  Close();
  return false;
}

bool CRtkConnection::EndCorrectionLink() {
  if (!Open()) return false;
  const bool ok = SendSentence(CString(u"$PQWN,CMD,HANGUP"));
  Close();
  return ok;
}

void RegisterConnectionKind(int kind, RtkConnectionFactory factory) {
  std::lock_guard<std::mutex> guard(FactoryLock());
  // A later registration for the same kind replaces the earlier one, built-in kinds included.
  Factories()[kind] = factory;
}

CRtkConnection* CreateConnection(void* receiver, const CString& settings) {
  // A text without "Type" gives 0, which has no built-in factory, so the result is null.
  const int kind = GetSettingInt(settings, u"Type", 0);
  RtkConnectionFactory factory = nullptr;
  {
    // The lock covers the lookup alone; the factory runs without it and may itself register kinds.
    std::lock_guard<std::mutex> guard(FactoryLock());
    const auto it = Factories().find(kind);
    if (it != Factories().end()) factory = it->second;
  }
  if (factory == nullptr) return nullptr;
  CRtkConnection* connection = factory(receiver, settings);
  if (connection == nullptr) return nullptr;
  // This is the caller's reference. It is taken before the settings are applied so that Release
  // can dispose of the object when they are refused.
  connection->AddRef();
  if (!connection->ApplySettings(settings)) {
    connection->Release();
    return nullptr;
  }
  return connection;
}
