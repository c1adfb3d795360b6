#include "app/coordsys/tests/ComponentTestSupport.h"

#include <string>

#include "app/coordsys/components/ComponentAccess.h"
#include "platform/com/Activation.h"

namespace marvek::coordsys::test {

void RegisterComponents() {
  for (const char* library : {MARVEK_CSDB_LIBRARY, MARVEK_TRANSFORMER_LIBRARY}) {
    std::string error;
    ASSERT_EQ(com::RegisterServerLibrary(library, false, &error), S_OK) << library << ": " << error;
  }
}

com::ComPtr<csdb::IDatabaseRecord> MakeRecord(std::u16string_view word, std::u16string_view name) {
  com::ComPtr<csdb::IDatabaseRecord> record;
  EXPECT_EQ(CreateDatabaseObject(word, record), S_OK) << std::string(word.begin(), word.end());
  if (record) {
    record->put_Name(MakeBstr(name).Get());
    record->put_ExportName(MakeBstr(name).Get());
  }
  return record;
}

}  // namespace marvek::coordsys::test
