#pragma once
// The field program's side of the web file-service library (libcloudlink.so): the seventeen
// exports bound by name from the module that start-up loaded, one log-in state, the result of
// the last call and the file space every file and folder operation works in. Each operation
// answers true or false; the service's error identifier and message stay in Result().
//
// A client without the module (or an export the module lacks) fails every operation that needs
// it without sending anything. One client belongs to one piece of work on one thread.

#include <memory>
#include <vector>

#include "app/foundation/settings/AccountSettings.h"
#include "libs/cloudlink/export/Cloudlink.h"
#include "platform/core/CString.h"

namespace marvek {
class Module;
}

namespace marvek::comms {

// The library start-up loaded (null: none); the program's start-up services set it.
void SetCloudlinkModule(const Module* module);
const Module* CloudlinkModule();

// The server text a log-in with the settings sends: their host, with ":port" when the port is
// neither 21 nor 443 (only the testing marker sets another).
CString CloudLoginServer(const ZtVLTSettings& settings);

// The name of a listed entry: its reply bytes (widened one by one) read as UTF-8 where they form
// it, else as they are.
CString EntryName(const VLT_DIRENTRY& entry);

class CVLTHTTPClient {
 public:
  explicit CVLTHTTPClient(const Module* module = CloudlinkModule());
  virtual ~CVLTHTTPClient();
  CVLTHTTPClient(const CVLTHTTPClient&) = delete;
  CVLTHTTPClient& operator=(const CVLTHTTPClient&) = delete;

  // `server`: "host" or "host:port", at most 63 units (a longer one fails, sending nothing).
  // With `keepAlive` a no-op request follows a good log-in.
  bool Login(const CString& server, const CString& userName, const CString& organisation, const CString& password,
             bool keepAlive);
  // With the cloud settings' server, user, organisation and password.
  bool Login(const ZtVLTSettings& settings, bool keepAlive);
  bool Logoff();
  // Drops the file space selected before; a refusal leaves none selected.
  bool SelectFileSpace(const CString& fileSpaceShortName, const CString& organisation);
  bool HasFileSpace() const { return m_fileSpace != nullptr; }

  // A folder that exists already counts as made.
  bool MakeFolder(const CString& path);
  // A path that does not exist counts 0 and true.
  bool CountEntries(const CString& path, int& count, bool recursive);
  // Lists into `entries` (its capacity; every entry zero-filled first) and hands back in `count`
  // how many the library filled. False without an answer, when the folder holds more than the
  // capacity (-2: count again) or when an entry came without a name.
  bool ListFolder(const CString& path, VLT_DIRENTRY* entries, int capacity, int& count, bool recursive);
  // CountEntries and ListFolder, counting again (three times at most) while the folder grows
  // between the two; `entries` holds exactly what was listed.
  bool ListFolderEntries(const CString& path, std::vector<VLT_DIRENTRY>& entries, bool recursive);
  // The path's listing has exactly one entry.
  bool RemoteFileExists(const CString& path);
  bool RemoteFolderExists(const CString& path);
  bool DeletePath(const CString& path);
  bool GetFile(const CString& localFile, const CString& path);
  // The times may be null (then not sent).
  bool PutFile(const CString& localFile, const CString& path, bool replace, const CString* createTime,
               const CString* modifyTime);

  const VLT_RESULT& Result() const { return m_result; }

 private:
  struct Exports;
  bool Answered() const { return m_result.success != 0; }
  // The result record cleared for the next call: a call that fails early leaves no old answer.
  VLT_RESULT* Reset();
  // 0 listed, -2 the folder holds more than the capacity, -1 any other failure.
  int ListInto(const CString& path, VLT_DIRENTRY* entries, int capacity, int& count, bool recursive);
  const char16_t* FileSpaceId() const;

  VLT_SESSION m_session{};
  VLT_RESULT m_result{};
  std::unique_ptr<VLT_FILESPACE> m_fileSpace;
  std::unique_ptr<Exports> m_exports;
};

}  // namespace marvek::comms
