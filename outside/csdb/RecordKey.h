#pragma once
// The key text of a record: "00", the kind and sub-kind characters, "0" and the system number in
// eight upper-case hexadecimal digits for a system record, or "1" and (when the export name is
// not empty) its length in two hexadecimal digits and the name for a user record. A user record
// whose export name has 256 or more characters has the empty key. A zone's key names its zone
// group after its own part, with character 3 telling which kind of group: "1" and the group's
// system number, or "2" and the group's export name as above (empty name: empty key).

#include <cstdint>
#include <string>
#include <string_view>

namespace marvek::csdb {

struct KeyNames {
  bool isSystem = false;
  std::int32_t systemId = -1;
  std::string exportName;  // 8-bit, as it goes into keys
};

// The common key with kind characters '0' '0'; empty when it cannot be made.
std::string BuildBaseKey(const KeyNames& record);
// The common key with the kind's two characters; an empty common key stays empty.
std::string BuildKindKey(const KeyNames& record, char kind, char subKind);
// A zone's key: kind '6', then its group (null: no key).
std::string BuildZoneKey(const KeyNames& zone, const KeyNames* group);

}  // namespace marvek::csdb
