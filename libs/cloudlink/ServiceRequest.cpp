#include "libs/cloudlink/ServiceRequest.h"

#include <cstring>

#include "libs/cloudlink/Transport.h"

namespace cloudlink {

bool RecordsValid(const VLT_SESSION* session, const VLT_RESULT* result) {
  return session != nullptr && result != nullptr && session->size == static_cast<int>(sizeof(VLT_SESSION)) &&
         result->size == static_cast<int>(sizeof(VLT_RESULT));
}

RequestPath::RequestPath(const char* operation) : m_text(std::string("/vlt/") + operation) {}

RequestPath& RequestPath::Add(const char* key, const char16_t* value) {
  m_text += m_first ? '?' : '&';
  m_first = false;
  m_text += key;
  m_text += '=';
  m_text += PercentEncoded(value != nullptr ? value : u"");
  return *this;
}

RequestPath& RequestPath::AddOptional(const char* key, const char16_t* value) {
  return value != nullptr ? Add(key, value) : *this;
}

RequestPath& RequestPath::AddFlag(const char* key, int flag) { return Add(key, FlagText(flag)); }

RequestPath WithTicket(const char* operation, const VLT_SESSION& session) {
  RequestPath path(operation);
  path.Add("ticket", FieldText(session.ticket).c_str());
  return path;
}

const char16_t* FlagText(int flag) { return flag != 0 ? u"true" : u"false"; }

int ServiceReply::Scan(int object) {
  pairs = reply_scan_object(text.data(), table, static_cast<int>(text.size()), object);
  return pairs;
}

bool ServiceReply::SuccessIsTrue() const {
  const int i = reply_find_key(text.data(), table, pairs, "success");
  return i >= 0 && table.pairs[i].value >= 0 && std::strcmp(text.data() + table.pairs[i].value, "true") == 0;
}

ServiceReply AskService(const VLT_SESSION& session, VLT_RESULT& result, const RequestPath& path, ScanReply scan) {
  ServiceReply reply;
  result.success = 0;
  const int bytes = http_get_reply(FieldText(session.server).c_str(), path.Text(), reply.text, result, session.timeout);
  reply.answered = result.success == 1 && bytes > 0;
  if (reply.answered && scan == ScanReply::kObjectZero) reply.Scan(0);
  return reply;
}

}  // namespace cloudlink
