// The outgoing message: attachments kept in order with a reference each, released with the message.

#include "app/comms/email/Email.h"

#include <gtest/gtest.h>

namespace {

using marvek::comms::ZtAttachment;
using marvek::comms::ZtEmail;

TEST(Email, AttachmentsKeepTheirOrderAndAReferenceEach) {
  ZtRefPtr<ZtAttachment> first(new ZtAttachment);
  first->m_strPath = u"/tmp/a.zip";
  ZtRefPtr<ZtAttachment> second(new ZtAttachment);
  second->m_strPath = u"/tmp/b.zip";
  {
    ZtRefPtr<ZtEmail> mail(new ZtEmail);
    mail->AddAttachment(first);
    mail->AddAttachment(second);
    EXPECT_EQ(first->GetRefCount(), 2);
    CStringArray paths;
    paths.Add(u"kept");
    mail->GetAttachmentPaths(paths);
    ASSERT_EQ(paths.GetSize(), 3);
    EXPECT_EQ(paths[0], CString(u"kept"));
    EXPECT_EQ(paths[1], CString(u"/tmp/a.zip"));
    EXPECT_EQ(paths[2], CString(u"/tmp/b.zip"));
  }
  EXPECT_EQ(first->GetRefCount(), 1);
  EXPECT_EQ(second->GetRefCount(), 1);
}

}  // namespace
