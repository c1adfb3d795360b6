#include "app/comms/email/Email.h"

namespace marvek::comms {

void ZtEmail::AddAttachment(const ZtRefPtr<ZtAttachment>& attachment) {
  m_attachments.Add(attachment);
}

void ZtEmail::GetAttachmentPaths(CStringArray& paths) const {
  for (std::intptr_t i = 0; i < m_attachments.GetSize(); ++i) paths.Add(m_attachments[i]->m_strPath);
}

}  // namespace marvek::comms
