/*
 * Wraps the C exports of the web file-service library in a client that holds the session, the last
 * result and the selected file space. The constructor looks the exports up by name, and every
 * operation checks its function pointer before it calls. A log-in fills the session,
 * SelectFileSpace then fetches the file space, and the file and folder operations refuse to run
 * without one. Each of these calls passes a freshly cleared result record, and most of them judge
 * success by its flag and not by the return code. Listings are counted first and fetched second,
 * with a retry when the folder grew in between.
 */
#include "app/comms/sync/VLTHTTPClient.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/core/system/Module.h"

namespace marvek::comms {

namespace {

// Not owned. Clients keep function pointers found in the module, so it must stay loaded as long as
// a client may still call.
std::atomic<const Module*> g_module{nullptr};

constexpr int kListTries = 3;
// What the library's dir call returns when the array is too small; ListInto passes it on and
// ListFolderEntries answers it with a new count.
constexpr int kTooSmall = -2;

using LoginFn = int (*)(VLT_SESSION*, VLT_RESULT*, const char16_t*, const char16_t*, const char16_t*);
using SessionFn = int (*)(VLT_SESSION*, VLT_RESULT*);
using OrganizationsFn = int (*)(VLT_SESSION*, VLT_RESULT*, VLT_ORGANIZATION*, int*);
using OrganizationFn = int (*)(VLT_SESSION*, VLT_RESULT*, VLT_ORGANIZATION*, const char16_t*);
using MemberFn = int (*)(VLT_SESSION*, VLT_RESULT*, VLT_MEMBER*, const char16_t*);
using FileSpacesFn = int (*)(VLT_SESSION*, VLT_RESULT*, VLT_FILESPACE*, int*);
using FileSpaceFn = int (*)(VLT_SESSION*, VLT_RESULT*, VLT_FILESPACE*, const char16_t*);
using FileSpace2Fn = int (*)(VLT_SESSION*, VLT_RESULT*, VLT_FILESPACE*, const char16_t*, const char16_t*);
using DelFn = int (*)(VLT_SESSION*, VLT_RESULT*, const char16_t*, const char16_t*);
using GetFileFn = int (*)(VLT_SESSION*, VLT_RESULT*, const char16_t*, const char16_t*, const char16_t*);
using PutFileFn = int (*)(VLT_SESSION*, VLT_RESULT*, const char16_t*, const char16_t*, const char16_t*, int,
                          const char16_t*, const char16_t*);
using MkdirFn = int (*)(VLT_SESSION*, VLT_RESULT*, const char16_t*, const char16_t*, int);
using MoveFn = int (*)(VLT_SESSION*, VLT_RESULT*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                       int, int);
using DateTimeFn = int (*)(VLT_SESSION*, VLT_RESULT*, const char16_t*, const char16_t*, const char16_t*,
                           const char16_t*);
using DirFn = int (*)(VLT_SESSION*, VLT_RESULT*, VLT_DIRENTRY*, int*, const char16_t*, const char16_t*, int,
                      const char16_t*);

bool ErrorIs(const VLT_RESULT& result, const char16_t* id) { return CString(result.errorId).CompareNoCase(id) == 0; }

// UTF-8 bytes to UTF-16 when they form UTF-8 (and are not plain ASCII already); false otherwise.
bool DecodeUtf8(const std::string& bytes, CString& text) {
  // Built up on the side, so `text` is untouched when the bytes turn out not to be UTF-8. Plain
  // ASCII decodes to itself and returns true.
  std::u16string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // The high bits of the lead byte give the length of the sequence; 0 marks a byte that can't
    // start one, such as a stray continuation byte.
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > bytes.size()) return false;
    // The mask drops the length bits of the lead byte. For C3 A9 the length is 2 and the mask 1F,
    // which leaves 3; shifted by 6 and joined with 29 that gives E9, the letter é.
    char32_t code = length == 1 ? c : c & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The least code each length may carry, indexed by the length: C0 AF would give 2F, which is
    // below 80 and so is refused as overlong. Surrogate codes and codes above 10FFFF are refused
    // as well.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    if (code >= 0x10000) {
      // Codes beyond 16 bits become a surrogate pair: 1F600 less 10000 is F600, whose upper part
      // 3D gives D83D and whose lower ten bits 200 give DE00.
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += static_cast<std::size_t>(length);
  }
  text = CString(out.c_str());
  return true;
}

}  // namespace

void SetCloudlinkModule(const Module* module) { g_module.store(module); }
const Module* CloudlinkModule() { return g_module.load(); }

// Port 443 gives "host" alone, port 8443 gives "host:8443".
CString CloudLoginServer(const ZtVLTSettings& settings) {
  if (settings.serverPort == 21 || settings.serverPort == 443) return settings.serverAddress;
  CString text;
  text.Format(u"%s:%d", settings.serverAddress.GetString(), settings.serverPort);
  return text;
}

// The two units C3 A9 come back as the one letter é. A single unit E9 announces three bytes that
// aren't there, so decoding fails and the name is returned unchanged.
CString EntryName(const VLT_DIRENTRY& entry) {
  const std::size_t length = std::char_traits<char16_t>::length(entry.entryName);
  std::string bytes;
  for (std::size_t i = 0; i < length && i < std::size(entry.entryName); ++i) {
    if (entry.entryName[i] > 0xFF) return CString(entry.entryName);  // not a widened byte
    bytes.push_back(static_cast<char>(entry.entryName[i]));
  }
  CString text;
  return DecodeUtf8(bytes, text) ? text : CString(entry.entryName);
}

// The library's exports, in the order of its table; a name the module lacks stays null.
struct CVLTHTTPClient::Exports {
  LoginFn login = nullptr;
  SessionFn logoff = nullptr;
  OrganizationsFn getOrganizations = nullptr;
  OrganizationFn getOrganization = nullptr;
  MemberFn getMember = nullptr;
  FileSpacesFn getFileSpaces = nullptr;
  FileSpaceFn getFileSpace = nullptr;
  FileSpace2Fn getFileSpace2 = nullptr;
  DelFn del = nullptr;
  GetFileFn getFile = nullptr;
  PutFileFn putFile = nullptr;
  MkdirFn mkdir = nullptr;
  MoveFn ren = nullptr;
  MoveFn copy = nullptr;
  DateTimeFn updateDateTime = nullptr;
  DirFn dir = nullptr;
  SessionFn noop = nullptr;
};

// The size fields are set even without a module. The pointers are looked up once, so a module set
// later does not reach a client that exists already.
CVLTHTTPClient::CVLTHTTPClient(const Module* module) : m_exports(std::make_unique<Exports>()) {
  m_session.size = sizeof(VLT_SESSION);
  m_result.size = sizeof(VLT_RESULT);
  if (module == nullptr || !module->IsLoaded()) return;
  Exports& e = *m_exports;
  e.login = module->Find<LoginFn>("vlt_login");
  e.logoff = module->Find<SessionFn>("vlt_logoff");
  e.getOrganizations = module->Find<OrganizationsFn>("vlt_getorganizations");
  e.getOrganization = module->Find<OrganizationFn>("vlt_getorganization");
  e.getMember = module->Find<MemberFn>("vlt_getmember");
  e.getFileSpaces = module->Find<FileSpacesFn>("vlt_getfilespaces");
  e.getFileSpace = module->Find<FileSpaceFn>("vlt_getfilespace");
  e.getFileSpace2 = module->Find<FileSpace2Fn>("vlt_getfilespace2");
  e.del = module->Find<DelFn>("vlt_del");
  e.getFile = module->Find<GetFileFn>("vlt_getfile");
  e.putFile = module->Find<PutFileFn>("vlt_putfile");
  e.mkdir = module->Find<MkdirFn>("vlt_mkdir");
  e.ren = module->Find<MoveFn>("vlt_ren");
  e.copy = module->Find<MoveFn>("vlt_copy");
  e.updateDateTime = module->Find<DateTimeFn>("vlt_updatedatetime");
  e.dir = module->Find<DirFn>("vlt_dir");
  e.noop = module->Find<SessionFn>("vlt_noop");
}

// Defined here because the unique_ptr to Exports needs the complete type, which the header only
// declares.
CVLTHTTPClient::~CVLTHTTPClient() = default;

// Clearing wipes the size too, so it is set again before the record goes to the library.
VLT_RESULT* CVLTHTTPClient::Reset() {
  m_result = VLT_RESULT{};
  m_result.size = sizeof(VLT_RESULT);
  return &m_result;
}

const char16_t* CVLTHTTPClient::FileSpaceId() const { return m_fileSpace ? m_fileSpace->fileSpaceId : nullptr; }

bool CVLTHTTPClient::Login(const CString& server, const CString& userName, const CString& organisation,
                           const CString& password, bool keepAlive) {
  if (!m_exports->login) return false;
  // The session's field holds 63 units and its end.
  if (server.GetLength() >= static_cast<int>(std::size(m_session.server))) return false;
  // The whole field is zeroed first: a shorter server name would otherwise keep the tail of the
  // one before, and the copy itself writes no terminator.
  std::fill(std::begin(m_session.server), std::end(m_session.server), u'\0');
  std::copy_n(server.GetString(), server.GetLength(), m_session.server);
  // A log-in needs both a return code of 0 and the success flag.
  if (m_exports->login(&m_session, Reset(), userName, organisation, password) != 0 || !Answered()) return false;
  if (keepAlive && m_exports->noop) {
    // The no-op gets a record of its own, so Result() still shows the log-in's answer; how the
    // no-op went does not change the outcome.
    VLT_RESULT ignored{};
    ignored.size = sizeof(VLT_RESULT);
    m_exports->noop(&m_session, &ignored);
  }
  return true;
}

bool CVLTHTTPClient::Login(const ZtVLTSettings& settings, bool keepAlive) {
  return Login(CloudLoginServer(settings), settings.userName, settings.organization, settings.password, keepAlive);
}

bool CVLTHTTPClient::Logoff() {
  return m_exports->logoff && m_exports->logoff(&m_session, Reset()) == 0 && Answered();
}

// The new file space is filled in a local record and moved into the member only after a good
// answer. Note the order of the call: the organisation goes before the short name, the reverse of
// this method's parameters.
bool CVLTHTTPClient::SelectFileSpace(const CString& fileSpaceShortName, const CString& organisation) {
  m_fileSpace.reset();
  if (!m_exports->getFileSpace2) return false;
  auto space = std::make_unique<VLT_FILESPACE>();
  space->size = sizeof(VLT_FILESPACE);
  m_exports->getFileSpace2(&m_session, Reset(), space.get(), organisation, fileSpaceShortName);
  if (!Answered()) return false;
  m_fileSpace = std::move(space);
  return true;
}

// Because an existing folder is a success, callers can make a path without asking for it first.
bool CVLTHTTPClient::MakeFolder(const CString& path) {
  if (!m_fileSpace || !m_exports->mkdir) return false;
  m_exports->mkdir(&m_session, Reset(), FileSpaceId(), path, 0);
  return Answered() || ErrorIs(m_result, u"FOLDER_ALREADY_EXIST");
}

// The null entry array asks the library for the number alone. After a failure the count is set
// back to 0, whatever the call left in it.
bool CVLTHTTPClient::CountEntries(const CString& path, int& count, bool recursive) {
  count = 0;
  if (!m_fileSpace || !m_exports->dir) return false;
  m_exports->dir(&m_session, Reset(), nullptr, &count, FileSpaceId(), path, recursive ? 1 : 0, nullptr);
  if (Answered()) return true;
  count = 0;
  return ErrorIs(m_result, u"FILE_DOES_NOT_EXIST");
}

int CVLTHTTPClient::ListInto(const CString& path, VLT_DIRENTRY* entries, int capacity, int& count, bool recursive) {
  count = 0;
  if (!m_fileSpace || !m_exports->dir || capacity < 0 || (capacity > 0 && entries == nullptr)) return -1;
  // The library gets every record with its size filled in; the zeroed name is what lets the check
  // after the call notice an entry that was not filled.
  for (int i = 0; i < capacity; ++i) {
    std::memset(&entries[i], 0, sizeof(VLT_DIRENTRY));
    entries[i].size = sizeof(VLT_DIRENTRY);
  }
  // Goes in as the room available and comes back as the number found.
  int found = capacity;
  const int rc = m_exports->dir(&m_session, Reset(), capacity > 0 ? entries : nullptr, &found, FileSpaceId(), path,
                                recursive ? 1 : 0, nullptr);
  // Tested before the success flag, since the caller must be able to tell a full array from a real
  // failure.
  if (rc == kTooSmall) return kTooSmall;
  if (!Answered()) return -1;
  // With no room the library only counts: nothing was listed.
  const int listed = capacity > 0 ? std::clamp(found, 0, capacity) : 0;
  // One entry without a name fails the whole listing, and `count` is still 0 then.
  for (int i = 0; i < listed; ++i)
    if (entries[i].entryName[0] == u'\0') return -1;
  count = listed;
  return 0;
}

bool CVLTHTTPClient::ListFolder(const CString& path, VLT_DIRENTRY* entries, int capacity, int& count, bool recursive) {
  return ListInto(path, entries, capacity, count, recursive) == 0;
}

// If 5 entries are counted and 7 are there when listing, ListInto gives -2 and the next round
// counts 7. If the folder shrank to 3, the vector is cut to 3. A missing path counts 0 and gives
// true with an empty list; after a failure the list is empty too.
bool CVLTHTTPClient::ListFolderEntries(const CString& path, std::vector<VLT_DIRENTRY>& entries, bool recursive) {
  entries.clear();
  for (int attempt = 0; attempt < kListTries; ++attempt) {
    int expected = 0;
    if (!CountEntries(path, expected, recursive)) return false;
    if (expected == 0) return true;
    entries.resize(static_cast<std::size_t>(expected));
    int count = 0;
    const int rc = ListInto(path, entries.data(), expected, count, recursive);
    if (rc == 0) {
      entries.resize(static_cast<std::size_t>(count));
      return true;
    }
    entries.clear();
    if (rc != kTooSmall) return false;  // the folder grew since it was counted: count again
  }
  return false;
}

bool CVLTHTTPClient::RemoteFileExists(const CString& path) {
  int count = 0;
  // The return value can be ignored: a failed count leaves 0, which answers false.
  CountEntries(path, count, false);
  return count == 1;
}

// Calls the library directly, because CountEntries reports a missing path as true with 0 and could
// not tell it from an empty folder. The count is only there for the library to write to.
bool CVLTHTTPClient::RemoteFolderExists(const CString& path) {
  if (!m_fileSpace || !m_exports->dir) return false;
  int count = 0;
  m_exports->dir(&m_session, Reset(), nullptr, &count, FileSpaceId(), path, 0, nullptr);
  return Answered();
}

bool CVLTHTTPClient::DeletePath(const CString& path) {
  if (!m_fileSpace || !m_exports->del) return false;
  m_exports->del(&m_session, Reset(), FileSpaceId(), path);
  return Answered();
}

// The return code alone decides here. The local file comes before the file space in this call but
// after the path in the one for PutFile; all are plain text pointers, so the compiler would not
// notice a swap.
bool CVLTHTTPClient::GetFile(const CString& localFile, const CString& path) {
  if (!m_fileSpace || !m_exports->getFile) return false;
  return m_exports->getFile(&m_session, Reset(), localFile, FileSpaceId(), path) == 0;
}

bool CVLTHTTPClient::PutFile(const CString& localFile, const CString& path, bool replace, const CString* createTime,
                             const CString* modifyTime) {
  if (!m_fileSpace || !m_exports->putFile) return false;
  // A null time must stay a null pointer; an empty text would be a value handed to the library.
  m_exports->putFile(&m_session, Reset(), FileSpaceId(), path, localFile, replace ? 1 : 0,
                     createTime ? createTime->GetString() : nullptr, modifyTime ? modifyTime->GetString() : nullptr);
  return Answered();
}

}  // namespace marvek::comms
