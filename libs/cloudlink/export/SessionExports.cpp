// Log-in, log-off and the file operations.

#include "libs/cloudlink/ServiceRequest.h"
#include "libs/cloudlink/Transport.h"
#include "libs/cloudlink/export/Cloudlink.h"

using namespace cloudlink;

namespace {

// The operations whose only answer is the reply's "success".
int SucceedsWhenTrue(VLT_SESSION* session, VLT_RESULT* result, const RequestPath& path) {
  const ServiceReply reply = AskService(*session, *result, path);
  return reply.answered && reply.SuccessIsTrue() ? kDone : kFailed;
}

int MoveOrCopy(const char* operation, VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId,
               const char16_t* path, const char16_t* newFileSpaceId, const char16_t* newPath, int replace,
               int merge) {
  if (!RecordsValid(session, result)) return kWrongSize;
  RequestPath request = WithTicket(operation, *session);
  request.Add("filespaceid", fileSpaceId).Add("path", path).Add("newPath", newPath);
  request.AddFlag("replace", replace).AddFlag("merge", merge).AddOptional("newfilespaceid", newFileSpaceId);
  return SucceedsWhenTrue(session, result, request);
}

}  // namespace

VLT_API int vlt_login(VLT_SESSION* session, VLT_RESULT* result, const char16_t* user, const char16_t* organisation,
                      const char16_t* password) {
  if (!RecordsValid(session, result)) return kWrongSize;
  session->ticket[0] = 0;
  RequestPath request("login");
  request.Add("username", user).Add("orgname", organisation).Add("password", password);
  ServiceReply reply = AskService(*session, *result, request);
  if (!reply.answered || reply.pairs == 0) return kFailed;
  if (!reply.SuccessIsTrue()) {
    reply_copy_error(reply.text.data(), reply.table, reply.pairs, *result);
    return kFailed;
  }
  if (reply_find_key(reply.text.data(), reply.table, reply.pairs, "ticket") < 0) return kFailed;
  reply_get_text(session->ticket, reply.text.data(), reply.table, reply.pairs, "ticket", sizeof session->ticket);
  return kDone;
}

VLT_API int vlt_logoff(VLT_SESSION* session, VLT_RESULT* result) {
  if (!RecordsValid(session, result)) return kWrongSize;
  const ServiceReply reply = AskService(*session, *result, WithTicket("logoff", *session));
  if (!reply.answered) return kFailed;
  if (reply.SuccessIsTrue()) return kDone;
  return reply.pairs == 0 && reply.text.size() == 2 ? kDone : kFailed;
}

VLT_API int vlt_noop(VLT_SESSION* session, VLT_RESULT* result) {
  if (!RecordsValid(session, result)) return kWrongSize;
  return SucceedsWhenTrue(session, result, WithTicket("noop", *session));
}

VLT_API int vlt_del(VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId, const char16_t* path) {
  if (!RecordsValid(session, result)) return kWrongSize;
  RequestPath request = WithTicket("del", *session);
  request.Add("filespaceid", fileSpaceId).Add("path", path);
  return SucceedsWhenTrue(session, result, request);
}

VLT_API int vlt_mkdir(VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId, const char16_t* path,
                      int force) {
  if (!RecordsValid(session, result)) return kWrongSize;
  RequestPath request = WithTicket("mkdir", *session);
  request.Add("filespaceid", fileSpaceId).Add("path", path).AddFlag("force", force);
  return SucceedsWhenTrue(session, result, request);
}

VLT_API int vlt_ren(VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId, const char16_t* path,
                    const char16_t* newFileSpaceId, const char16_t* newPath, int replace, int merge) {
  return MoveOrCopy("ren", session, result, fileSpaceId, path, newFileSpaceId, newPath, replace, merge);
}

VLT_API int vlt_copy(VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId, const char16_t* path,
                     const char16_t* newFileSpaceId, const char16_t* newPath, int replace, int merge) {
  return MoveOrCopy("copy", session, result, fileSpaceId, path, newFileSpaceId, newPath, replace, merge);
}

VLT_API int vlt_updatedatetime(VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId,
                               const char16_t* path, const char16_t* createTime, const char16_t* modifyTime) {
  if (!RecordsValid(session, result)) return kWrongSize;
  RequestPath request = WithTicket("updatedatetime", *session);
  request.Add("filespaceid", fileSpaceId).Add("path", path);
  request.AddOptional("modifyTime", modifyTime).AddOptional("createTime", createTime);
  return SucceedsWhenTrue(session, result, request);
}

VLT_API int vlt_getfile(VLT_SESSION* session, VLT_RESULT* result, const char16_t* localFile,
                        const char16_t* fileSpaceId, const char16_t* path) {
  if (!RecordsValid(session, result)) return kWrongSize;
  if (localFile == nullptr) return kLocalFileFailed;
  RequestPath request = WithTicket("getfile", *session);
  request.Add("filespaceid", fileSpaceId).Add("path", path);
  return http_download(FieldText(session->server).c_str(), request.Text(), localFile);
}

VLT_API int vlt_putfile(VLT_SESSION* session, VLT_RESULT* result, const char16_t* fileSpaceId, const char16_t* path,
                        const char16_t* localFile, int replace, const char16_t* createTime,
                        const char16_t* modifyTime) {
  if (!RecordsValid(session, result)) return kWrongSize;
  result->success = 0;
  if (localFile == nullptr) return kLocalFileFailed;
  const std::u16string upfile = u"\"" + file_name_of_path(localFile) + u"\"";
  RequestPath request("putfile");
  request.Add("upfile", upfile.c_str()).Add("ticket", FieldText(session->ticket).c_str());
  request.Add("filespaceid", fileSpaceId).AddFlag("replace", replace).Add("path", path);
  request.AddOptional("modifytime", modifyTime).AddOptional("createtime", createTime);
  return http_upload(FieldText(session->server).c_str(), request.Text(), localFile, *result);
}
