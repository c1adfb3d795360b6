#pragma once
// The record kinds by the component's type code, as the database reads them.

#include <cstdint>

class tKartlibDatabaseRecord;

// A new record of the kind the component's type code names, default-constructed; null for a code
// that names none (the constant separation, 1027, is read into a record the caller gives).
tKartlibDatabaseRecord* MakeRecordKind(int32_t typeCode);
