#pragma once
// One file to be synchronised with the web file service, shared by the lists of files to sync
// and the sync engine: its name (without folder) and its local folder (ending in a separator; the
// file's full local path is the folder followed by the name).

#include "common/values/RefCount.h"
#include "platform/core/CString.h"

class SyncFile : public ZtRefCount {
 public:
  SyncFile() = default;
  SyncFile(const CString& name, const CString& localFolder) : m_name(name), m_localFolder(localFolder) {}

  const CString& GetName() const { return m_name; }
  const CString& GetLocalFolder() const { return m_localFolder; }
  void SetName(const CString& name) { m_name = name; }
  void SetLocalFolder(const CString& folder) { m_localFolder = folder; }
  CString GetLocalPath() const { return m_localFolder + m_name; }

 private:
  CString m_name;
  CString m_localFolder;
};
