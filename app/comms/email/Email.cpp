/*
 * Hands out the provider and last recipient kept in the shared gEmail settings, collects a
 * message's attachments, and packs sets of files into one zip archive. CreateZipFile asks the
 * subclass for the names through CollectFiles and for each file through SourceFile, then packs
 * them in the e-mail folder. Progress is posted to a window as the packing goes on.
 */
#include "app/comms/email/Email.h"

#include <filesystem>
#include <system_error>

#include "app/comms/email/EmailNotify.h"
#include "app/comms/email/EmailProviders.h"
#include "app/foundation/files/ZipArchive.h"
#include "platform/core/Sync.h"

namespace marvek::comms {

ZtRefPtr<ZtEmailProvider> GetCurrentEmailProvider() {
  // The new provider is stored in gEmail, so later calls share this object and the caller gets a
  // non-null reference.
  if (!gEmail.provider) {
    gEmail.provider = new ZtEmailProvider;
    gEmail.provider->userDefined = true;
  }
  return gEmail.provider;
}

ZtEmailAddress GetDefaultToAddress() {
  return gEmail.to;
}

void ZtEmail::AddAttachment(const ZtRefPtr<ZtAttachment>& attachment) {
  m_attachments.Add(attachment);
}

void ZtEmail::GetAttachmentPaths(CStringArray& paths) const {
  for (std::intptr_t i = 0; i < m_attachments.GetSize(); ++i) paths.Add(m_attachments[i]->m_strPath);
}

bool ZtZipAttachment::SourceFile(const CString& folder, const CString& name, CString& source, bool& temporary) {
  source = CString::FromUtf8((std::filesystem::path(folder.ToUtf8()) / name.ToUtf8()).string());
  temporary = false;
  return true;
}

bool ZtZipAttachment::CreateZipFile(const CString& archiveName, HWND window, HANDLE cancel) {
  CString folder;
  CStringArray names;
  if (!CollectFiles(folder, names)) return false;
  const std::filesystem::path emailFolder = GetEmailFolder();
  if (emailFolder.empty()) {
    PostEmailProgress(window, kMsgSendFinished, kEmailAttachmentFailed, 0);
    return false;
  }
  const std::filesystem::path archive = emailFolder / archiveName.ToUtf8();
  const CString archivePath = CString::FromUtf8(archive.string());
  ZipHandle* zip = ZipCreate(archivePath);
  if (zip == nullptr) {
    PostEmailProgress(window, kMsgSendFinished, kEmailAttachmentFailed, 0);
    return false;
  }
  // Usable only while the zip is open. It closes before removing because Windows does not delete a
  // file that is held open; the error_code form keeps a failed removal from throwing.
  const auto fail = [&](int code) {
    ZipClose(zip);
    std::error_code ignored;
    std::filesystem::remove(archive, ignored);
    PostEmailProgress(window, kMsgSendFinished, code, 0);
    return false;
  };
  const std::intptr_t count = names.GetSize();
  for (std::intptr_t i = 0; i < count; ++i) {
    if (cancel != nullptr && marvek::IsSignaled(cancel)) return fail(kEmailCancelled);
    // With 3 files this posts 33, 66 and 100, each before its file is packed. An empty list skips
    // the loop, so count is never a zero divisor.
    PostEmailProgress(window, kMsgSendProgress, 2, static_cast<int>(100 * (i + 1) / count));
    // A file left out would go unnoticed by the receiver: the archive is complete or not sent.
    CString path;
    bool temporary = false;
    if (!SourceFile(folder, names[i], path, temporary)) return fail(kEmailAttachmentFailed);
    const int added = ZipAdd(zip, names[i], path);
    // Removed before the result is checked, so the copy goes on failure too.
    if (temporary) {
      std::error_code ignored;
      std::filesystem::remove(std::filesystem::path(path.ToUtf8()), ignored);
    }
    if (added != kZipOk) return fail(kEmailAttachmentFailed);
  }
  if (ZipClose(zip) != kZipOk) {
    std::error_code ignored;
    std::filesystem::remove(archive, ignored);
    PostEmailProgress(window, kMsgSendFinished, kEmailAttachmentFailed, 0);
    return false;
  }
  // Set last: a failed run leaves the attachment's former path and name.
  m_strPath = archivePath;
  m_strName = archiveName;
  return true;
}

}  // namespace marvek::comms
