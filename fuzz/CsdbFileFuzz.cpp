// Feeds arbitrary bytes as a coordinate-system database file. Loading must either refuse the
// file and keep nothing, or succeed with records whose references all name records of this
// component (of the database, or attached to it); what loaded saves and loads again to the same
// records.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "outside/csdb/Database.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/Storage.h"

namespace {

using marvek::fuzz::Require;
using namespace marvek::csdb;

marvek::com::ComPtr<IWorkAreaDatabase> NewDatabase() {
  marvek::com::ComPtr<IWorkAreaDatabase> database;
  Require(SUCCEEDED(CreateDatabase(nullptr, IWorkAreaDatabase::iid, database.PutVoid())));
  return database;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path path = marvek::fuzz::ScratchPath("current.csd");
  if (!marvek::fuzz::WriteScratch(path, data, size)) return 0;
  auto loaded = NewDatabase();
  Database& db = *DatabaseOf(loaded.Get());
  if (FAILED(LoadDatabaseFile(path, db))) {
    Require(db.Records().empty());
    return 0;
  }
  marvek::fuzz::Reached();
  for (const auto& item : db.Records()) {
    for (const auto& [role, target] : RecordOf(item.Get())->References()) Require(RecordOf(target.Get()) != nullptr);
  }
  const std::filesystem::path again = marvek::fuzz::ScratchPath("again.csd");
  Require(SUCCEEDED(SaveDatabaseFile(db, again)));
  auto reloaded = NewDatabase();
  Require(SUCCEEDED(LoadDatabaseFile(again, *DatabaseOf(reloaded.Get()))));
  const auto& before = db.Records();
  const auto& after = DatabaseOf(reloaded.Get())->Records();
  Require(before.size() == after.size());
  for (std::size_t i = 0; i < before.size(); ++i) Require(RecordOf(before[i].Get())->SameValues(*RecordOf(after[i].Get())));
  return 0;
}
