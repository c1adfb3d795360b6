#pragma once
// Records made the way the component's tests need them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "outside/csdb/Record.h"
#include "outside/csdb/RecordKinds.h"

namespace marvek::csdb::test {

// A new record of the kind named by its class word, with `name` as its name and export name.
inline com::ComPtr<IDatabaseRecord> Make(std::u16string_view word, std::u16string_view name) {
  com::ComPtr<IDatabaseRecord> record;
  EXPECT_EQ(CreateRecord(*FindKindByWord(word), nullptr, IDatabaseRecord::iid, record.PutVoid()), S_OK);
  RecordOf(record.Get())->SetNames(std::u16string(name), std::u16string(name));
  return record;
}

}  // namespace marvek::csdb::test
