#include "csys/database/RecordKinds.h"

#include "csys/database/DatabaseRecord.h"

tKartlibDatabaseRecord* MakeRecordKind(int32_t typeCode) {
  switch (typeCode) {
    default: return nullptr;
  }
}
