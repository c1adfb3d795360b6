/*
 * Converts the projection in a site's job file into a framed binary file on a memory card. The
 * export finds the job file and the card, then has the record read, checked, turned into a block
 * of bytes by the coordinate-system side, and packed into pages. The stages in between answer with
 * one result code, which is turned into a message at the end. The coordinate-system side is
 * reached through a replaceable object, so it can be exchanged without touching the rest.
 */
#include "app/exports/McConfigFile.h"

#include <algorithm>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/formats/dcfile/CalibrationImport.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "app/exports/MemoryCard.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/sitedata/report/ReportWriters.h"
#include "outside/csdb/CsibObject.h"
#include "platform/com/Automation.h"
#include "platform/com/ComObject.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr std::uint8_t kStx = 0x02, kEtx = 0x03, kPacketType = 0x64;

McCoordinateSystems gProgramSystems;
// Null means that gProgramSystems is used. The pointer is not owned.
McCoordinateSystems* gSystems = nullptr;

void RemoveFile(const CString& path) { marvek::CurrentFileOps().Unlink(marvek::NativePath(path).string()); }

}  // namespace

// ---- the message ------------------------------------------------------------------------------

CMcPacketBuilder::CMcPacketBuilder() {
  // Append and Build refuse anything beyond kBufferSize, so neither buffer has to grow after this.
  m_payload.reserve(kBufferSize);
  m_output.reserve(kBufferSize);
}

// Only marks an element as wanted. Element 15 is sent only if SetBlock has also succeeded, and ids
// other than 15 and 41 are refused.
bool CMcPacketBuilder::SetElementPresent(int id) {
  if (id == 15) {
    m_has15 = true;
    return true;
  }
  if (id == 41) {
    m_has41 = true;
    return true;
  }
  return false;
}

bool CMcPacketBuilder::SetBlock(const std::uint8_t* block, const std::uint8_t* header) {
  if (header == nullptr) return false;
  // The length is stored low byte first: 0x2C 0x01 means 300. It is read as a signed value, so
  // anything above 32767 turns negative and is refused below. A null block is accepted only with
  // length 0.
  const auto length = static_cast<std::int16_t>(header[2] | (header[3] << 8));
  if (length < 0 || (length > 0 && block == nullptr)) return false;
  std::copy(header, header + 4, m_header15);
  m_block.assign(block, block + length);
  m_blockSet = true;
  return true;
}

bool CMcPacketBuilder::Append(const std::uint8_t* bytes, std::size_t count) {
  // Tested before the copy, so a piece that does not fit leaves the payload unchanged.
  if (m_payload.size() + count > kBufferSize) return false;
  m_payload.insert(m_payload.end(), bytes, bytes + count);
  return true;
}

// Builds the whole message anew from the elements set before. The returned pointer leads into
// m_output, so it holds only until the next Build or the end of the builder. On failure the result
// is null and the length 0.
const std::uint8_t* CMcPacketBuilder::Build(std::size_t& length) {
  length = 0;
  m_payload.clear();
  m_output.clear();
  bool fits = !m_has41 || Append(m_element41, 4);
  if (fits && m_has15 && m_blockSet) {
    const std::size_t count = m_block.size();
    for (std::size_t at = 0; fits; at += kChunk) {
      // A block of 500 bytes gives chunks of 246, 246 and 8, and one of 492 gives 246, 246 and 0.
      // The last chunk is thus shorter than 246 in each case, even for an empty block.
      const std::size_t n = std::min(kChunk, count - at);
      const std::uint8_t head[2] = {15, static_cast<std::uint8_t>(n)};
      fits = Append(head, 2) && Append(m_block.data() + at, n);
      if (n < kChunk) break;  // the last chunk, empty when the length is a multiple of 246
    }
  }
  if (!fits) return nullptr;

  // The number runs from 0 to 254 and then starts again, so 255 is never sent. A payload that did
  // not fit has returned above and uses up no number.
  if (m_transmission == 255) m_transmission = 0;
  const std::uint8_t transmission = m_transmission++;
  const std::size_t total = m_payload.size();
  // Rounds up, so one byte more than a full page gives a second page. An empty payload still gives
  // one page.
  const std::size_t pages = total <= kPagePayload ? 1 : (total + kPagePayload - 1) / kPagePayload;
  if (pages > kMaxPages) return nullptr;
  for (std::size_t page = 0; page < pages; ++page) {
    const std::size_t from = page * kPagePayload;
    const std::size_t n = std::min(kPagePayload, total - from);
    // The 9 bytes around the data are the seven of the head, the checksum and the end byte.
    if (m_output.size() + n + 9 > kBufferSize) {
      m_output.clear();
      return nullptr;
    }
    // The length byte counts the data and the three bytes after it: transmission number, page and
    // last page. Pages count from 0, so the second of three carries 1 and 2.
    const std::uint8_t head[7] = {kStx,
                                  0x00,
                                  kPacketType,
                                  static_cast<std::uint8_t>(n + 3),
                                  transmission,
                                  static_cast<std::uint8_t>(page),
                                  static_cast<std::uint8_t>(pages - 1)};
    m_output.insert(m_output.end(), head, head + 7);
    m_output.insert(m_output.end(), m_payload.begin() + static_cast<std::ptrdiff_t>(from),
                    m_payload.begin() + static_cast<std::ptrdiff_t>(from + n));
    unsigned sum = 0;
    // The sum covers the data and the head without its first byte, hence n + 6. For an empty first
    // message it is 0x00 + 0x64 + 3 + 0 + 0 + 0 = 0x67. It must be taken before the two closing
    // bytes are added.
    for (auto it = m_output.end() - static_cast<std::ptrdiff_t>(n + 6); it != m_output.end(); ++it) sum += *it;
    m_output.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    m_output.push_back(kEtx);
  }
  length = m_output.size();
  return m_output.data();
}

// Writes the length in the byte order that SetBlock reads; 300 becomes 15, 0, 0x2C, 0x01. Only the
// low 16 bits are kept, so the caller has to limit the size first.
void MakeMcBlockHeader(std::size_t length, std::uint8_t (&header)[4]) {
  header[0] = 15;
  header[1] = 0;
  header[2] = static_cast<std::uint8_t>(length & 0xFF);
  header[3] = static_cast<std::uint8_t>((length >> 8) & 0xFF);
}

bool WriteMcConfigFile(const std::uint8_t* header, const std::uint8_t* block, const CString& path) {
  if (header == nullptr) return false;
  const std::size_t blockLength = static_cast<std::size_t>(header[2] | (header[3] << 8));
  if (blockLength > CMcPacketBuilder::kMaxBlock) return false;
  CMcPacketBuilder builder;
  // The element must be marked and its block set before Build, or the message would go out without
  // it.
  builder.SetElementPresent(15);
  if (!builder.SetBlock(block, header)) return false;
  std::size_t length = 0;
  const std::uint8_t* pages = builder.Build(length);
  if (pages == nullptr || length == 0) return false;

  marvek::File file;
  if (!file.Open(marvek::NativePath(path), marvek::File::kWrite | marvek::File::kCreate)) return false;
  // The length of all pages together comes first, low byte first: 550 is written as 0x26 0x02.
  const std::uint8_t word[2] = {static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)};
  bool written = file.Write(word, 2);
  // Written in pieces of at most 550 bytes, so 1200 bytes go out as 550, 550 and 100. The first
  // failed write ends the loop.
  for (std::size_t at = 0; written && at < length; at += 550) written = file.Write(pages + at, std::min<std::size_t>(550, length - at));
  written = file.Close() && written;
  // The file is closed by now, and an incomplete one is not left behind.
  if (!written) RemoveFile(path);
  return written;
}

// The first check that fails decides the code. On success the code is not touched, so the caller
// has to set it to kMcOk beforehand.
bool CheckProjectionForMc(const CSProProjectionRecord& record, int& code) {
  const int datum = record.datumKind;
  if (datum != kDatumMolodensky && datum != kDatumSevenParameter && datum != kDatumWgs84) {
    code = kMcDatumKind;
    return false;
  }
  const int kind = record.zoneKind;
  // The range 2049 to 2068 is accepted at both ends, with 2061 and 2063 left out.
  if (kind < 2049 || kind > 2068 || kind == 2061 || kind == 2063) {
    code = kMcProjectionKind;
    return false;
  }
  if (!record.zoneText2.IsEmpty()) {
    code = kMcShiftGrid;
    return false;
  }
  return true;
}

// ---- the coordinate-system side ------------------------------------------------------------------

McCoordinateSystems::~McCoordinateSystems() = default;

bool McCoordinateSystems::OpenDatabase() {
  marvek::NoteDefaultRan("McCoordinateSystems::OpenDatabase");
  return GetCoordinateSystemDatabase() != nullptr;
}

bool McCoordinateSystems::DatabaseFileExists() {
  marvek::NoteDefaultRan("McCoordinateSystems::DatabaseFileExists");
  return FileExists(GetCoordinateSystemDatabaseFile());
}

bool McCoordinateSystems::ProjectionSystem(const CSProProjectionRecord& record, IUnknown** system) {
  marvek::NoteDefaultRan("McCoordinateSystems::ProjectionSystem");
  *system = nullptr;
  CHdwProjection projection;
  if (!projection.SetFromProjectionRecord(record, TheCoordinateSystemSelect(), false)) return false;
  *system = GetProjectionCoordinateSystem(projection);
  return *system != nullptr;
}

bool McCoordinateSystems::BuildBlock(const CSProProjectionRecord& record, std::vector<std::uint8_t>& block) {
  marvek::NoteDefaultRan("McCoordinateSystems::BuildBlock");
  using marvek::com::ComPtr;
  // Emptied first, so the caller finds no old bytes after a failure.
  block.clear();
  ComPtr<IUnknown> system;
  if (!ProjectionSystem(record, system.Put()) || !system) return false;
  ComPtr<marvek::csdb::ICsib> csib;
  if (FAILED(CreateCsibObject(csib.Put())) || !csib) return false;
  if (FAILED(csib->put_Version(-1.0))) return false;
  marvek::com::Variant bytes;
  if (FAILED(csib->Build(system.Get(), nullptr, nullptr, &bytes))) return false;
  // The type is tested before the array is used, because the variant's array member means
  // something only for that type.
  if (bytes.vt != (VT_ARRAY | VT_UI1) || V_ARRAY(&bytes) == nullptr) return false;
  SAFEARRAY* array = V_ARRAY(&bytes);
  LONG lower = 0, upper = -1;
  void* data = nullptr;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper))) return false;
  // Both bounds are inclusive: 0 and 299 make 300 bytes. An empty array has its upper bound one
  // below the lower, which gives 0 and counts as success.
  const LONG count = upper - lower + 1;
  if (count < 0) return false;
  if (count > 0) {
    if (FAILED(SafeArrayAccessData(array, &data))) return false;
    const auto* first = static_cast<const std::uint8_t*>(data);
    // The bytes are copied out here because the pointer may be used only until the array is
    // released on the next line.
    block.assign(first, first + count);
    SafeArrayUnaccessData(array);
  }
  return true;
}

McCoordinateSystems& McCoordinateSystemsInUse() { return gSystems != nullptr ? *gSystems : gProgramSystems; }

// Returns the object set before so that a caller can put it back; null brings back the program's
// own. The object must live as long as it is in use.
McCoordinateSystems* SetMcCoordinateSystems(McCoordinateSystems* systems) {
  McCoordinateSystems* old = gSystems;
  gSystems = systems;
  return old;
}

// ---- the file of a job file ----------------------------------------------------------------------

int WriteMcConfigFromJobFile(const CString& jobFile, const CString& path) {
  // The checks on the record come before the database is opened, so an unsuitable projection is
  // named as such even when the database is missing.
  CSProProjectionRecord record;
  int calibrations = 0;
  bool bothAdjustments = false;
  if (!ReadCalibrationJobFile(jobFile, record, calibrations, bothAdjustments)) return kMcNoBlock;
  // Exactly one calibration is required; none and two are refused alike.
  if (calibrations != 1) return kMcCalibrationCount;
  int code = kMcOk;
  if (!CheckProjectionForMc(record, code)) return code;
  McCoordinateSystems& systems = McCoordinateSystemsInUse();
  if (!systems.OpenDatabase()) return systems.DatabaseFileExists() ? kMcDatabaseClosed : kMcDatabaseMissing;
  std::vector<std::uint8_t> block;
  // The size is tested here as well as in WriteMcConfigFile, so that a block that is too long is
  // reported as kMcNoBlock and not as a failed write. It also has to come before the header, which
  // holds only 16 bits of the length.
  if (!systems.BuildBlock(record, block) || block.size() > CMcPacketBuilder::kMaxBlock) return kMcNoBlock;
  std::uint8_t header[4];
  MakeMcBlockHeader(block.size(), header);
  return WriteMcConfigFile(header, block.data(), path) ? kMcOk : kMcNotWritten;
}

// A code that is not in the table gives an empty text, which the export takes as nothing to show.
CString GetMcConfigResultText(int code) {
  static const struct {
    int code;
    unsigned text;
  } kTexts[] = {{1, 13007}, {2, 99},    {3, 98},    {4, 13006}, {5, 13008},
                {6, 6413},  {7, 7158},  {8, 7159},  {9, 7336},  {10, 5639}};
  for (const auto& entry : kTexts)
    if (entry.code == code) return LoadResString(entry.text);
  return CString();
}

// ---- the export to a card ------------------------------------------------------------------------

bool ExportMachineConfiguration() {
  CFSDocument* document = GetDocument();
  const CString site = document != nullptr ? document->GetSiteName() : CString();
  // The job file is searched for only when a site is open; with no site the path stays empty and
  // leads to message 13004.
  const CString jobFile = site.IsEmpty() ? CString() : FindSiteJobFile(site);
  if (jobFile.IsEmpty()) {
    ShowMessageById(13004, MB_OK);
    return false;
  }
  CString card;
  if (!SelectMemoryCard(card)) return false;
  const CString target = card + site + u".cfg";
  if (FileExists(target) && ShowMessageById(13012, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;

  // Written beside the target and put in its place only when whole: a failed export leaves the
  // card's old file.
  const CString temporary = MakeTempFileName(card);
  // Without a temporary name nothing is tried, and the result is the same code as for a failed
  // write.
  const int code = temporary.IsEmpty() ? kMcNotWritten : WriteMcConfigFromJobFile(jobFile, temporary);
  const CString text = GetMcConfigResultText(code);
  // The text is shown for any code that has one, before the code decides whether the export goes
  // on.
  if (!text.IsEmpty()) ShowMessage(text, MB_OK);
  if (code != kMcOk) {
    if (!temporary.IsEmpty()) RemoveFile(temporary);
    return false;
  }
  if (marvek::CurrentFileOps().Rename(marvek::NativePath(temporary).string(), marvek::NativePath(target).string()) !=
      0) {
    RemoveFile(temporary);
    ShowMessageById(5152, MB_OK);
    return false;
  }
  // Reported only after the rename, when the file stands on the card under its final name.
  ReportMemoryCardSaved(site);
  return true;
}
