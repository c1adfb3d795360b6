#pragma once
// The NTRIP client connection: asks a caster for its source table, requests one stream (mount
// point) with Basic authorisation and then reads the correction bytes like any other connection.
// Without a stream name the same connection is a plain TCP stream to the server. The source
// table is fetched once and kept, parsed, with the connection.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "libs/roverlink/Connection.h"
#include "libs/roverlink/SocketChannel.h"

class CRtkNtripDevice;

// The settings record of rtkConnectToNtripServer, rtkSetNtripSettings and rtkGetNtripSettings.
struct RTK_NTRIPSETTINGS {
  char16_t server[100];
  int32_t port;
  char16_t user[50];
  char16_t password[50];
  char16_t stream[100];
};
static_assert(sizeof(RTK_NTRIPSETTINGS) == 604);

// One stream of a caster's source table.
struct RTK_STREAMINFO {
  char16_t mountPoint[100];
  char16_t identifier[200];
  int32_t format;  // correction format (RtkCorrectionsType)
  int32_t fee;
  int32_t networkSolution;
  int32_t nmea;
  char16_t authentication;
};
static_assert(sizeof(RTK_STREAMINFO) == 620);

// The source-table code of a stream's format text (0 for a text the table does not know), and
// the correction format of a source-table code.
int NtripFormatCode(const CString& text);
int NtripFormatCorrections(int code);
// Fills `info` from one source-table line; false unless its first field is "STR". Missing
// trailing fields leave their values clear; texts are cut to the record's fields.
bool ParseNtripStreamLine(const CString& line, RTK_STREAMINFO* info, int* formatCode = nullptr);
// What a caster's first answer line to a stream request says.
enum class NtripAnswer {
  kSourceTable,  // "SOURCETABLE " or "HTTP/1.1 200": the stream is not served
  kStream,       // "ICY ": the stream bytes follow
  kHeader,       // neither "HTTP" nor "ICY ": a header ended by an empty line, then the stream
  kHttpStatus,   // any other "HTTP" line: refused, with its status code
};
// Classifies an answer line; `status` gets the number after the first blank of an HTTP line.
NtripAnswer ClassifyNtripAnswer(const CString& line, int* status);
// Copies `text` into a fixed text field of `capacity` units, cut so that its zero fits.
void CopyToTextField(char16_t* field, int capacity, const CString& text);
// A fixed text field read up to its first zero or its capacity.
CString TextFromField(const char16_t* field, int capacity);
// True when Basic authorisation can carry the user name and password: no character above
// U+00FF (each goes out as one byte) and no ":" in the user name. Without a user name nothing
// is sent, so anything goes.
bool NtripCredentialsSendable(const CString& user, const CString& password);
// True when the mount point can stand in the request line as it is: no blank, no control
// character (a line end would start request lines of its own).
bool NtripMountPointSendable(const CString& mountPoint);

class CRtkNtripConnection : public CRtkConnection {
 public:
  static constexpr int kDefaultPort = 80;
  // Each answer line must come within kAnswerTimeoutMs; a request and its whole answer (an
  // exchange) within kExchangeTimeoutMs.
  static constexpr uint32_t kAnswerTimeoutMs = 10000;
  static constexpr uint32_t kExchangeTimeoutMs = 60000;
  static constexpr int kLineCapacity = 2047;
  // Bounds of a source table (casters send a few hundred lines) and of a stream answer's
  // header. An answer beyond them fails the call with kRtkConnAnswerTooLong and is not kept.
  static constexpr int kMaxTableLines = 20000;
  static constexpr size_t kMaxTableBytes = 4 * 1024 * 1024;
  static constexpr int kMaxHeaderLines = 100;
  static constexpr size_t kMaxHeaderBytes = 16 * 1024;
  // How often a stream the caster dropped is asked for again when the caster cannot be reached
  // or does not answer.
  static constexpr int kStreamRequestTries = 3;

  CRtkNtripConnection();
  ~CRtkNtripConnection() override;

  CString GetSettings() override;
  bool ApplySettings(const CString& settings) override;
  int GetKind() override { return kRtkNtrip; }
  bool WaitForByte(HANDLE, uint8_t*) override { return false; }  // streams are read by polling
  int GetBytesWaiting() override;
  bool OpenDevice() override;
  bool CloseDevice() override;
  // While a stream is up, a connection the caster dropped is asked for the stream again, with
  // its whole request, before reading or sending goes on; when that fails the stream is lost:
  // reads and writes fail, with lastError telling why, until the connection is closed. The
  // asking runs on a thread of its own: a read waits for it, a write (the rover position) no
  // longer than kAnswerTimeoutMs, and fails when it is not done by then (lastError
  // kRtkConnCasterUnreachable) while the asking goes on; reads meanwhile return no bytes.
  bool Read(uint8_t* buffer, int length, int* count) override;
  bool Write(const uint8_t* bytes, int length) override;

  // The settings record, without validation; the stream is taken only while no socket is open.
  bool SetSettings(const RTK_NTRIPSETTINGS* settings);
  bool GetSettingsRecord(RTK_NTRIPSETTINGS* settings);
  // The mount points of the source table (fetched first when none is held), in table order.
  bool GetStreamList(std::vector<CString>* names);
  // rtkGetNtripStreamCount and rtkGetNtripStreamName: the stream list's length and its entry
  // `index`, from the kept list (fetched first when none is held) without copying it.
  bool GetStreamCount(int* count);
  bool GetStreamName(int index, CString* name);
  // The record of `mountPoint` (any letter case); a fixed record for a plain TCP stream.
  bool GetStreamInfo(const CString& mountPoint, RTK_STREAMINFO* info);

  // The outcome of the last open.
  bool NotAuthorised() const { return notAuthorised_; }
  bool StreamNotFound() const { return streamNotFound_; }
  bool NtripMode() const { return ntripMode_; }
  bool CasterUnreachable() const { return casterUnreachable_; }
  bool AnswerTooLong() const { return answerTooLong_; }
  bool StreamLost() const { return streamLost_; }
  // The source-table format code of the last stream found.
  int FormatCode() const { return formatCode_; }
  bool HasSourceTable();

 private:
  // One request and its answer: the lines read for it share one deadline and one budget of
  // lines and bytes.
  struct Exchange {
    uint32_t start;
    int maxLines;
    size_t maxBytes;
    int lines = 0;
    size_t bytes = 0;
  };
  Exchange BeginExchange(int maxLines, size_t maxBytes) const;

  // Connects when needed and sends the request for `mountPoint` (empty: the source table).
  bool SendRequest(const CString& mountPoint, bool withCredentials);
  // One answer line of `exchange`; past its deadline or budget, false with answerTooLong_ set.
  bool ReadAnswerLine(Exchange& exchange, CString* line);
  // Reads source-table lines after its first line up to "ENDSOURCETABLE".
  bool ReadSourceTableBody(Exchange& exchange);
  bool FetchSourceTable();
  // Sends the request for the stream `mountPoint` and reads the caster's answer up to the
  // stream bytes; on failure the socket is closed and the outcome flags tell why.
  bool RequestStream(const CString& mountPoint);
  // Asks for the stream again after the caster dropped it.
  bool ReopenStream();
  // Starts ReopenStream on its own thread unless it runs already, and waits for its end up to
  // `waitMs` by the library's tick; true when the stream is up again.
  bool ReopenWaiting(uint32_t waitMs);
  // Cancels a connection attempt of a reopen under way and waits for its thread.
  void StopReopening();
  void ClearOutcome();
  // lastError for the outcome flags of a failed open.
  int OpenError() const;
  bool EnsureSourceTable();
  // The kept stream named `mountPoint` (any letter case), copied out; false when none is.
  bool FindStream(const CString& mountPoint, RTK_STREAMINFO* info, int* formatCode);
  void TakeServer(const CString& server, int port);
  void CloseSocket();

  CString server_;
  CString user_;
  CString password_;
  CString stream_;
  int port_ = kDefaultPort;
  int formatCode_ = 0;
  CSocketChannel channel_;
  std::mutex tableLock_;                // guards the kept table
  std::vector<CString> table_;          // the "STR;" lines of the source table
  struct KeptStream {
    RTK_STREAMINFO info;
    int formatCode;  // source-table code of its format
  };
  std::vector<KeptStream> streams_;     // the kept lines that parse, in table order
  bool notAuthorised_ = false;
  bool streamNotFound_ = false;
  bool ntripMode_ = true;
  bool casterUnreachable_ = false;
  bool answerTooLong_ = false;
  bool credentialsUnsendable_ = false;
  bool mountPointUnsendable_ = false;
  bool answered_ = false;                // the caster answered the last stream request
  CString requestedStream_;              // the mount point as the stream request named it
  std::atomic<bool> streaming_{false};   // the stream is up: the bytes read are corrections
  std::atomic<bool> streamLost_{false};  // the caster dropped the stream and asking again failed
  std::atomic<uint32_t> closes_{0};      // counts closes, so a reopen under way gives up
  std::mutex reopenLock_;                // guards starting and joining the reopening thread
  std::thread reopener_;
  std::atomic<bool> reopening_{false};   // ReopenStream runs on reopener_
};

// The factory of connection kind 1 (from a settings text).
CRtkConnection* CreateNtripConnectionFromSettings(void* receiver, const CString& settings);
// rtkConnectToNtripServer: a new NTRIP device holding a new NTRIP connection with `settings`,
// with one reference for the caller; null when the record is not accepted.
CRtkNtripDevice* ConnectToNtripServer(const RTK_NTRIPSETTINGS* settings);
