#pragma once
// The machine-control configuration file (".cfg" on a memory card): the site's coordinate system
// as the coordinate-system component's block, framed as one message of packets.
//
// File: a 16-bit little-endian length L, then L bytes of pages. The message's payload is element
// 41 (03 00 01 00) and, when a block is given, element 15: the block as chunks 0F n <n bytes>, 246
// bytes each but the last, which holds the rest (0F 00 when the length is a multiple of 246). The
// payload is cut into pages of at most 245 bytes: 02, status 00, type 64, n + 3, transmission
// number, page index, last page index, n payload bytes, the sum of the bytes from the status to
// the last payload byte (low 8 bits), 03. Payload and pages fit two buffers of 32,000 bytes each,
// so a block may hold at most 30,612 bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/CString.h"

class CSProProjectionRecord;
struct IUnknown;

// Result codes of the configuration writer.
enum : int {
  kMcOk = 0,
  kMcProjectionKind = 2,
  kMcDatumKind = 3,
  kMcNoBlock = 5,        // job file not readable, or no block (or one too long) from the component
  kMcNotWritten = 6,     // the file could not be written whole
  kMcShiftGrid = 7,
  kMcCalibrationCount = 8,
  kMcDatabaseClosed = 9,   // the database file is there but does not open
  kMcDatabaseMissing = 10, // there is no database file
};

class CMcPacketBuilder {
 public:
  static constexpr std::size_t kBufferSize = 32000;
  static constexpr std::size_t kPagePayload = 245;
  static constexpr std::size_t kChunk = 246;
  static constexpr int kMaxPages = 256;
  // The largest block whose message fits the buffers.
  static constexpr std::size_t kMaxBlock = 30612;

  CMcPacketBuilder();

  // 15 or 41 marks that element present (true); any other id gives false.
  bool SetElementPresent(int id);
  // Copies the 4-byte header (id 15, the block length as a signed 16-bit number in its last two
  // bytes) and that many bytes of the block; false without a header or for a negative length.
  bool SetBlock(const std::uint8_t* block, const std::uint8_t* header);
  // The pages of the next message (see the file comment); null and length 0 when the payload
  // does not fit the buffers or needs more than 256 pages. The buffer is the builder's.
  const std::uint8_t* Build(std::size_t& length);

 private:
  bool Append(const std::uint8_t* bytes, std::size_t count);

  std::uint8_t m_element41[4] = {0x03, 0x00, 0x01, 0x00};
  bool m_has41 = true;
  std::uint8_t m_header15[4] = {15, 0, 0, 0};
  std::vector<std::uint8_t> m_block;
  bool m_blockSet = false;
  bool m_has15 = false;
  std::vector<std::uint8_t> m_payload;
  std::vector<std::uint8_t> m_output;
  std::uint8_t m_transmission = 0;
};

// The header of element 15 for a block of `length` bytes.
void MakeMcBlockHeader(std::size_t length, std::uint8_t (&header)[4]);

// Writes the file at `path` (created or emptied): the length word, then the pages of one message
// built with a new builder from the block. Every write and the close are checked. False, and no
// file left at `path`, when the block is too long (30,613 bytes or more), nothing was built, or the
// file could not be opened, written or closed.
bool WriteMcConfigFile(const std::uint8_t* header, const std::uint8_t* block, const CString& path);

// Whether the machine-control system can use the coordinate system: a datum kind other than 513,
// 515 and 517 gives code 3; then a projection kind outside 2049-2068, or 2061, or 2063, code 2;
// then a shift-grid file (member 64), code 7.
bool CheckProjectionForMc(const CSProProjectionRecord& record, int& code);

// What the configuration writer asks of the coordinate-system side; the program's own reaches
// the work area's database and the components, tests install another (SetMcCoordinateSystems).
class McCoordinateSystems {
 public:
  virtual ~McCoordinateSystems();
  // The program's coordinate-system database opens.
  virtual bool OpenDatabase();
  // Its database file exists.
  virtual bool DatabaseFileExists();
  // The coordinate system of a new projection object given the record (a reference for the
  // caller); false when the projection object does not take it.
  virtual bool ProjectionSystem(const CSProProjectionRecord& record, IUnknown** system);
  // The component's block of the record's coordinate system: the block object made by ProgID,
  // asked with -1.0 and then with ProjectionSystem's system, its byte array copied. False when any
  // of that fails.
  virtual bool BuildBlock(const CSProProjectionRecord& record, std::vector<std::uint8_t>& block);
};
McCoordinateSystems& McCoordinateSystemsInUse();
// Installs another (not owned); null restores the program's. Answers the one it replaces.
McCoordinateSystems* SetMcCoordinateSystems(McCoordinateSystems* systems);

// The configuration file of the calibration job file at `jobFile`, written to `path`: 0, or the
// code of the first step that failed (5 unreadable job file, 8 calibration count not 1, the
// check's code, 9 or 10 database, 5 no block or a block too long, 6 not written).
int WriteMcConfigFromJobFile(const CString& jobFile, const CString& path);

// The message of a result code; empty for 0 and unknown codes.
CString GetMcConfigResultText(int code);

// The machine-control export of the site's calibration to a memory card as "<site>.cfg" (the
// work order is the menu's to ensure). The file is written beside its target on the card and put
// in its place only when whole (an old one is replaced after Yes to 13012 and stays when the
// export fails; 5152 when it cannot be replaced). True after the work-report entry.
bool ExportMachineConfiguration();
