// Organisations, members, file spaces and folder listings.

#include <cstring>

#include "libs/cloudlink/FieldTables.h"
#include "libs/cloudlink/ServiceRequest.h"
#include "libs/cloudlink/export/Cloudlink.h"

using namespace cloudlink;

namespace {

template <typename Record>
bool RecordSizeIs(const Record* record) {
  return record != nullptr && record->size == static_cast<int>(sizeof(Record));
}

// A list: the count of the reply's elements, and the elements filled when the array holds them.
template <typename Record>
int FillList(const VLT_SESSION& session, VLT_RESULT& result, const RequestPath& path, Record* array, int* count,
             std::span<const FieldSpec> fields) {
  ServiceReply reply = AskService(session, result, path, ScanReply::kNone);
  if (!reply.answered) return kFailed;
  const int found = reply_count_elements(reply.text.data(), static_cast<int>(reply.text.size()));
  const int capacity = *count;
  *count = found;
  if (array == nullptr) return kDone;
  if (capacity < found) return kArrayTooSmall;
  FillListElements(reply.text, found, array, sizeof(Record), fields);
  return kDone;
}

// One record, cleared and filled whole when the reply's object 0 yields pairs.
template <typename Record>
int FillRecord(const VLT_SESSION& session, VLT_RESULT& result, const RequestPath& path, Record* record,
               std::span<const FieldSpec> fields) {
  ServiceReply reply = AskService(session, result, path);
  if (!reply.answered) return kFailed;
  if (reply.pairs > 0) {
    std::memset(record, 0, sizeof(Record));
    FillFields(record, fields, false, reply.text.data(), reply.table, reply.pairs);
  }
  return kDone;
}

}  // namespace

VLT_API int vlt_getorganizations(VLT_SESSION* session, VLT_RESULT* result, VLT_ORGANIZATION* organisations,
                                 int* count) {
  if (!RecordsValid(session, result) || count == nullptr) return kWrongSize;
  if (organisations != nullptr && !RecordSizeIs(organisations)) return kWrongSize;
  return FillList(*session, *result, WithTicket("getorganizations", *session), organisations, count,
                  OrganizationFields());
}

VLT_API int vlt_getorganization(VLT_SESSION* session, VLT_RESULT* result, VLT_ORGANIZATION* organisation,
                                const char16_t* orgId) {
  if (!RecordsValid(session, result) || !RecordSizeIs(organisation)) return kWrongSize;
  RequestPath path = WithTicket("getorganization", *session);
  path.Add("orgid", orgId);
  return FillRecord(*session, *result, path, organisation, OrganizationFields());
}

VLT_API int vlt_getmember(VLT_SESSION* session, VLT_RESULT* result, VLT_MEMBER* member, const char16_t* memberId) {
  if (!RecordsValid(session, result) || !RecordSizeIs(member)) return kWrongSize;
  RequestPath path = WithTicket("getmember", *session);
  path.AddOptional("memberid", memberId);
  ServiceReply reply = AskService(*session, *result, path);
  if (!reply.answered) return kFailed;
  std::memset(member, 0, sizeof *member);
  FillFields(member, MemberFields(), false, reply.text.data(), reply.table, reply.pairs);
  return kDone;
}

VLT_API int vlt_getfilespaces(VLT_SESSION* session, VLT_RESULT* result, VLT_FILESPACE* fileSpaces, int* count) {
  if (!RecordsValid(session, result) || count == nullptr) return kWrongSize;
  if (fileSpaces != nullptr && !RecordSizeIs(fileSpaces)) return kWrongSize;
  return FillList(*session, *result, WithTicket("getfilespaces", *session), fileSpaces, count, FileSpaceFields());
}

VLT_API int vlt_getfilespace(VLT_SESSION* session, VLT_RESULT* result, VLT_FILESPACE* fileSpace,
                             const char16_t* fileSpaceId) {
  if (!RecordsValid(session, result) || !RecordSizeIs(fileSpace)) return kWrongSize;
  RequestPath path("getfilespace");
  path.Add("filespaceid", fileSpaceId);
  return FillRecord(*session, *result, path, fileSpace, FileSpaceFields());
}

VLT_API int vlt_getfilespace2(VLT_SESSION* session, VLT_RESULT* result, VLT_FILESPACE* fileSpace,
                              const char16_t* orgShortname, const char16_t* fileSpaceShortname) {
  if (!RecordsValid(session, result) || !RecordSizeIs(fileSpace)) return kWrongSize;
  RequestPath path("getfilespace");
  path.Add("orgshortname", orgShortname).Add("filespaceshortname", fileSpaceShortname);
  return FillRecord(*session, *result, path, fileSpace, FileSpaceFields());
}

VLT_API int vlt_dir(VLT_SESSION* session, VLT_RESULT* result, VLT_DIRENTRY* entries, int* count,
                    const char16_t* fileSpaceId, const char16_t* path, int recursive, const char16_t* fileMasks) {
  if (!RecordsValid(session, result) || count == nullptr) return kWrongSize;
  RequestPath request = WithTicket("dir", *session);
  request.Add("filespaceid", fileSpaceId).Add("path", path).AddFlag("recursive", recursive);
  request.AddOptional("filemasks", fileMasks);
  return FillList(*session, *result, request, entries, count, DirEntryFields());
}
