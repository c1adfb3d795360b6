#pragma once
// The outgoing e-mail: one recipient, a subject, the text the user typed and the attached files.
// Messages and attachments are reference counted: the dialog that builds a message hands it to the
// send worker and either may let go first.

#include "app/foundation/settings/AccountSettings.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Sync.h"
#include "platform/ui/WinDef.h"

namespace marvek::comms {

// A mail address as the e-mail dialogs and the settings hold it (user part and domain).
using ZtEmailAddress = EmailAddressRecord;

// A file sent with a message: its full path and the name the receiver sees.
class ZtAttachment : public ZtRefCount {
 public:
  CString m_strPath;
  CString m_strName;
};

// An attachment whose file is a zip archive of a set of files, packed when the message is sent.
// Each kind says which folder and which files (names relative to the folder, the entry names).
class ZtZipAttachment : public ZtAttachment {
 public:
  virtual bool CollectFiles(CString& folder, CStringArray& names) = 0;
  // The file packed under `name`: by default the one in `folder`; a kind may hand a copy made for
  // the archive (`temporary`: deleted once packed). False when it cannot be had.
  virtual bool SourceFile(const CString& folder, const CString& name, CString& source, bool& temporary);

  // Packs the files into `archiveName` in the e-mail folder, posting the send stage 2 with the
  // share done before each file to `window`. A cancel (0x508 with 8) or a file that cannot be
  // added (0x508 with 9) deletes the archive and gives false; on success the attachment's path
  // and name are the archive's.
  bool CreateZipFile(const CString& archiveName, HWND window, HANDLE cancel);
};

class ZtEmail : public ZtRefCount {
 public:
  ZtEmailAddress m_to;
  CString m_strSubject;
  CString m_strText;

  void SetSubject(const CString& subject) { m_strSubject = subject; }
  // Appends the attachment (the message holds a reference on it).
  void AddAttachment(const ZtRefPtr<ZtAttachment>& attachment);
  void RemoveAllAttachments() { m_attachments.RemoveAll(); }
  // Appends the path of every attachment, in the order they were added.
  void GetAttachmentPaths(CStringArray& paths) const;
  const ZtRefPtrArray<ZtAttachment>& Attachments() const { return m_attachments; }

 private:
  ZtRefPtrArray<ZtAttachment> m_attachments;
};

// The account's current provider (a new, nameless one with user-defined servers before the
// settings name one) and the last recipient ("EmailToAddress").
ZtRefPtr<ZtEmailProvider> GetCurrentEmailProvider();
ZtEmailAddress GetDefaultToAddress();

}  // namespace marvek::comms
