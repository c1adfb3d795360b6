/*
 * Builds the shared front of a key first, overwrites the placeholders at index 2 and 3 with the
 * kind's characters, and for a zone appends its group; an empty string means failure and is passed
 * on unchanged.
 */
#include "outside/csdb/RecordKey.h"

#include <cstdio>

namespace marvek::csdb {

namespace {

// "%02X" of the length and the name; false when the name is empty or too long for two digits.
bool AppendNamePart(std::string& key, const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  char length[3];
  std::snprintf(length, sizeof length, "%02X", static_cast<unsigned>(name.size()));
  key += length;
  key += name;
  return true;
}

void AppendSystemNumber(std::string& key, std::int32_t number) {
  char digits[9];
  // Without the 32-bit step, -2 in a 64-bit long would give sixteen digits, cut to FFFFFFFF
  // instead of FFFFFFFE.
  std::snprintf(digits, sizeof digits, "%08lX", static_cast<unsigned long>(static_cast<std::uint32_t>(number)));
  key += digits;
}

}  // namespace

std::string BuildBaseKey(const KeyNames& record) {
  std::string key = "0000";
  if (record.isSystem) {
    key += '0';
    AppendSystemNumber(key, record.systemId);
    return key;
  }
  key += '1';
  if (record.exportName.empty()) return key;
  if (!AppendNamePart(key, record.exportName)) return {};
  return key;
}

std::string BuildKindKey(const KeyNames& record, char kind, char subKind) {
  std::string key = BuildBaseKey(record);
  if (key.empty()) return key;
  key[2] = kind;
  key[3] = subKind;
  return key;
}

std::string BuildZoneKey(const KeyNames& zone, const KeyNames* group) {
  if (!group) return {};
  std::string key = BuildBaseKey(zone);
  if (key.empty()) return key;
  key[2] = '6';
  if (group->isSystem) {
    key[3] = '1';
    AppendSystemNumber(key, group->systemId);
    return key;
  }
  // A user zone AB in a user group C gives 0062102AB01C; the lengths mark where each name ends.
  key[3] = '2';
  if (!AppendNamePart(key, group->exportName)) return {};
  return key;
}

}  // namespace marvek::csdb
