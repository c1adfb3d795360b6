#pragma once
// The reply key, place and kind of every field of the listing records, so that one filler reads
// them all (and tests check every field against the same table).

#include <cstddef>
#include <span>
#include <string>

#include "libs/cloudlink/ReplyScanner.h"

namespace cloudlink {

enum class FieldKind { kText, kInteger, kFlag };

struct FieldSpec {
  const char* key;        // the reply key, matched exactly
  std::size_t offset;     // within the record
  FieldKind kind;
  std::size_t bytes;      // the field's size
  bool filledByList;      // a list fills it (single-record calls fill every field)
};

std::span<const FieldSpec> OrganizationFields();
std::span<const FieldSpec> FileSpaceFields();
std::span<const FieldSpec> MemberFields();
std::span<const FieldSpec> DirEntryFields();

// Fills the fields (only those a list fills when `listOnly`) whose keys are among the pairs.
void FillFields(void* record, std::span<const FieldSpec> fields, bool listOnly, const char* reply,
                const PairTable& table, int count);

// Scans objects 0 to found - 1 of the reply (through a ReplyIndex) and, for each that yields
// pairs, clears element i of the array whole and fills its list fields.
void FillListElements(std::string& reply, int found, void* array, std::size_t recordBytes,
                      std::span<const FieldSpec> fields);

}  // namespace cloudlink
