/*
 * Saves a Database to an SQLite file and rebuilds one from it. Saving numbers the records first,
 * then writes rows for records, values and calibration points, and last the references between
 * them, all into a temporary file that then replaces the target. Loading checks the file's
 * identity and integrity, creates the records by id, fills in their values, references and points,
 * and appends them to the Database at the very end. A file stamp is kept with the Database after
 * both, so that a later change on disk can be noticed.
 */
#include "outside/csdb/Storage.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "outside/csdb/CalibrationPoints.h"
#include "outside/csdb/Database.h"
#include "outside/csdb/Record.h"
#include "platform/core/CString.h"
#include "platform/core/files/File.h"

// This text has to set the application id and the user version that ReadRecords demands, since no
// other statement in WriteRecords does.
extern const char kCsdbSchema[];  // Schema.sql, joined in by the build

namespace marvek::csdb {

namespace {

constexpr int kApplicationId = 0x4D435344;  // "MCSD"

// sqlite3_close refuses to close while statements are still open. The statements are locals of
// WriteRecords and ReadRecords, so they are finalized before the Connection held by the caller
// goes away.
struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Connection = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// On an SQL error the pointer stays null, so callers test the Statement before they use it.
Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  return Statement(s);
}

void BindText(sqlite3_stmt* s, int index, const std::u16string& text) {
  const std::string utf8 = Utf16ToUtf8(text);
  // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
  // this function returns.
  sqlite3_bind_text(s, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

std::u16string ColumnText(sqlite3_stmt* s, int column) {
  // The text is fetched before its byte count because fetching it may convert the column, and the
  // count must be that of the converted text. A NULL column becomes an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return Utf8ToUtf16(std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column))));
}

// Runs a statement that returns no rows, such as an INSERT, and readies it for the next row. The
// result is kept before the reset, and clearing the bindings keeps a value of one row from leaking
// into the next.
bool Step(sqlite3_stmt* s) {
  const int r = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return r == SQLITE_DONE;
}

// The type goes into a column of its own, so the value can be bound in its nearest SQLite form. A
// type not listed returns false, which makes the whole save fail rather than drop the value.
bool BindValue(sqlite3_stmt* s, int index, const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: sqlite3_bind_null(s, index); return true;
    // VT_BOOL can be read through iVal because both are 16-bit members of the same union.
    case VT_I2: case VT_BOOL: sqlite3_bind_int(s, index, v.iVal); return true;
    case VT_I4: sqlite3_bind_int(s, index, v.lVal); return true;
    case VT_R8: sqlite3_bind_double(s, index, v.dblVal); return true;
    case VT_BSTR: BindText(s, index, std::u16string(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal))); return true;
    default: return false;
  }
}

// Accepts a value only if its storage class fits the type recorded beside it, so a damaged row is
// refused instead of converted. For VT_EMPTY the variant is left as the caller made it.
bool ReadValue(sqlite3_stmt* s, int typeColumn, int valueColumn, com::Variant& v) {
  const int type = sqlite3_column_int(s, typeColumn);
  const int stored = sqlite3_column_type(s, valueColumn);
  switch (type) {
    case VT_EMPTY: return stored == SQLITE_NULL;
    case VT_I2: case VT_BOOL: case VT_I4: {
      if (stored != SQLITE_INTEGER) return false;
      const sqlite3_int64 n = sqlite3_column_int64(s, valueColumn);
      // The range check comes before the narrowing casts: 40000 recorded as VT_I2 is refused
      // because it exceeds 32767, while the same number as VT_I4 is accepted.
      if (type == VT_I4 ? (n < INT32_MIN || n > INT32_MAX) : (n < INT16_MIN || n > INT16_MAX)) return false;
      v.vt = static_cast<VARTYPE>(type);
      if (type == VT_I4) v.lVal = static_cast<LONG>(n); else v.iVal = static_cast<SHORT>(n);
      return true;
    }
    case VT_R8:
      // Integers are accepted too, since SQLite may store a whole number such as 500000.0 as an
      // integer, depending on the column's affinity.
      if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) return false;
      v.vt = VT_R8;
      v.dblVal = sqlite3_column_double(s, valueColumn);
      return true;
    case VT_BSTR: {
      if (stored != SQLITE_TEXT) return false;
      const std::u16string text = ColumnText(s, valueColumn);
      v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      v.vt = VT_BSTR;
      // A null string here means the allocation failed, and the load is refused.
      return v.bstrVal != nullptr;
    }
    default: return false;
  }
}

bool Execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Writes every record into an empty file in one transaction.
bool WriteRecords(sqlite3* db, const Database& database) {
  // An early return below leaves the transaction open. Closing the connection then rolls it back,
  // and the caller reports the write as failed.
  if (!Execute(db, kCsdbSchema) || !Execute(db, "BEGIN")) return false;
  Statement info = Prepare(db, "INSERT INTO database_info (upgrade_level) VALUES (?1)");
  Statement record = Prepare(db,
                             "INSERT INTO records (id, class_word, name, export_name, description, hidden, system, "
                             "system_number, attached) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  Statement value = Prepare(db, "INSERT INTO record_values (record_id, name, type, value) VALUES (?1, ?2, ?3, ?4)");
  Statement reference = Prepare(db, "INSERT INTO record_references (record_id, role, target_id) VALUES (?1, ?2, ?3)");
  if (!info || !record || !value || !reference) return false;
  sqlite3_bind_int(info.get(), 1, database.UpgradeLevel());
  if (!Step(info.get())) return false;
  Statement point = Prepare(db,
                            "INSERT INTO calibration_points (record_id, position, first_name, second_name, a1, a2, a3, "
                            "b1, b2, b3, flag, code) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
  if (!point) return false;
  Statement provenance = Prepare(db, "INSERT INTO provenance (key, value) VALUES (?1, ?2)");
  if (!provenance) return false;
  for (const auto& [key, text] : database.ProvenancePairs()) {
    BindText(provenance.get(), 1, key);
    BindText(provenance.get(), 2, text);
    if (!Step(provenance.get())) return false;
  }
  // The database's records, then those they refer to outside it (attached), each once. A record
  // referred to that equals the database's record of its key (a caller's copy of a listed datum or
  // ellipsoid) is written as a reference to the listed one, so that a save keeps the records as
  // they were read.
  std::map<const Record*, int> ids;
  // The bool marks an attached record. A row's id is its position plus one, so the first row has
  // id 1.
  std::vector<std::pair<const Record*, bool>> rows;
  for (const auto& item : database.Records()) {
    const Record* r = RecordOf(item.Get());
    // A record listed twice gets one row, because emplace reports the second attempt as not
    // inserted.
    if (ids.emplace(r, static_cast<int>(rows.size()) + 1).second) rows.emplace_back(r, false);
  }
  // The loop runs by index because rows grows inside it, which would invalidate iterators.
  // Appended records are visited in turn, so what an attached record refers to is found as well.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const auto& [role, target] : rows[i].first->References()) {
      const Record* t = RecordOf(target.Get());
      if (!t || ids.count(t)) continue;
      const Record* listed = database.FindByKey(t->Key());
      if (listed && listed->SameValues(*t)) {
        // The first loop has already numbered the database's own records, so at() finds the listed
        // one. If it has id 3, the equal copy also maps to 3 and gets no row of its own.
        ids.emplace(t, ids.at(listed));
      } else {
        ids.emplace(t, static_cast<int>(rows.size()) + 1);
        rows.emplace_back(t, true);
      }
    }
  }
  for (const auto& [recordPtr, attached] : rows) {
    const Record& r = *recordPtr;
    const int id = ids[&r];
    sqlite3_bind_int(record.get(), 1, id);
    BindText(record.get(), 2, std::u16string(r.Kind().word));
    BindText(record.get(), 3, r.Name());
    BindText(record.get(), 4, r.ExportName());
    BindText(record.get(), 5, r.Description());
    sqlite3_bind_int(record.get(), 6, r.Hidden() ? 1 : 0);
    sqlite3_bind_int(record.get(), 7, r.IsSystem() ? 1 : 0);
    sqlite3_bind_int(record.get(), 8, r.SystemNumber());
    sqlite3_bind_int(record.get(), 9, attached ? 1 : 0);
    if (!Step(record.get())) return false;
    // The cast is there to reach Values(); the loop only reads from it.
    for (const auto& [name, v] : const_cast<Record&>(r).Values()) {
      sqlite3_bind_int(value.get(), 1, id);
      BindText(value.get(), 2, name);
      sqlite3_bind_int(value.get(), 3, v.vt);
      if (!BindValue(value.get(), 4, v) || !Step(value.get())) return false;
    }
    int position = 0;
    for (const auto& pair : r.CalibrationPoints()) {
      PointPairValues p;
      if (!PointPairValuesOf(pair.Get(), p)) return false;
      sqlite3_bind_int(point.get(), 1, id);
      // Positions count from 1 within each record, and the load sorts by them to restore the order
      // of the pairs.
      sqlite3_bind_int(point.get(), 2, ++position);
      BindText(point.get(), 3, p.firstName);
      BindText(point.get(), 4, p.secondName);
      // For k from 0 to 2 the a values fill parameters 5 to 7 and the b values 8 to 10.
      for (int k = 0; k < 3; ++k) {
        sqlite3_bind_double(point.get(), 5 + k, p.a[static_cast<std::size_t>(k)]);
        sqlite3_bind_double(point.get(), 8 + k, p.b[static_cast<std::size_t>(k)]);
      }
      sqlite3_bind_int(point.get(), 11, p.flag ? 1 : 0);
      sqlite3_bind_int(point.get(), 12, p.code);
      if (!Step(point.get())) return false;
    }
  }
  // References need a second pass, as a record may refer to one whose row comes later. An equal
  // copy resolves through ids to the listed record's id.
  for (const auto& [recordPtr, attached] : rows) {
    for (const auto& [role, target] : recordPtr->References()) {
      sqlite3_bind_int(reference.get(), 1, ids[recordPtr]);
      BindText(reference.get(), 2, role);
      sqlite3_bind_int(reference.get(), 3, ids[RecordOf(target.Get())]);
      if (!Step(reference.get())) return false;
    }
  }
  return Execute(db, "COMMIT");
}

// Returns -1 when the query fails or gives no row, which matches neither of the values that
// ReadRecords expects.
int PragmaNumber(sqlite3* db, const char* sql) {
  Statement s = Prepare(db, sql);
  return s && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int(s.get(), 0) : -1;
}

// Returns false at the first thing that does not fit. The upgrade level and the provenance may
// already be set in the target by then, but no record has been appended.
bool ReadRecords(sqlite3* db, Database& into) {
  if (PragmaNumber(db, "PRAGMA application_id") != kApplicationId || PragmaNumber(db, "PRAGMA user_version") != kDatabaseFormatLevel)
    return false;
  Statement check = Prepare(db, "PRAGMA quick_check");
  // quick_check answers with the single row "ok" when it finds no damage, so the first row is
  // enough.
  if (!check || sqlite3_step(check.get()) != SQLITE_ROW ||
      std::string(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))) != "ok")
    return false;
  Statement info = Prepare(db, "SELECT upgrade_level FROM database_info");
  if (!info || sqlite3_step(info.get()) != SQLITE_ROW) return false;
  const int level = sqlite3_column_int(info.get(), 0);
  // The level is kept as a SHORT, so a number outside that range is refused rather than cut off.
  if (level < INT16_MIN || level > INT16_MAX) return false;
  into.SetUpgradeLevel(static_cast<SHORT>(level));
  Statement provenance = Prepare(db, "SELECT key, value FROM provenance ORDER BY rowid");
  if (!provenance) return false;
  Database::Provenance pairs;
  int p;
  while ((p = sqlite3_step(provenance.get())) == SQLITE_ROW)
    pairs.emplace_back(ColumnText(provenance.get(), 0), ColumnText(provenance.get(), 1));
  // The loop also ends on a read error, and only SQLITE_DONE shows that the rows were read to the
  // end. The loops below are checked in the same way.
  if (p != SQLITE_DONE) return false;
  into.SetProvenancePairs(std::move(pairs));

  // Holds attached records as well as listed ones, which keeps the attached ones alive until the
  // references are set. Only the listed ones also go into inOrder.
  std::map<int, com::ComPtr<IDatabaseRecord>> byId;
  std::vector<com::ComPtr<IDatabaseRecord>> inOrder;
  Statement records = Prepare(db,
                              "SELECT id, class_word, name, export_name, description, hidden, system, system_number, "
                              "attached FROM records ORDER BY id");
  if (!records) return false;
  int r;
  while ((r = sqlite3_step(records.get())) == SQLITE_ROW) {
    const RecordKind* kind = FindKindByWord(ColumnText(records.get(), 1));
    const sqlite3_int64 number = sqlite3_column_int64(records.get(), 7);
    // A class word that is not in the table of kinds refuses the file, as does a system number
    // that does not fit a SHORT.
    if (!kind || number < INT16_MIN || number > INT16_MAX) return false;
    com::ComPtr<IDatabaseRecord> made;
    if (FAILED(CreateRecord(*kind, nullptr, IDatabaseRecord::iid, made.PutVoid()))) return false;
    Record& record = *RecordOf(made.Get());
    record.SetNames(ColumnText(records.get(), 2), ColumnText(records.get(), 3));
    const bool system = sqlite3_column_int(records.get(), 6) != 0;
    // A system ellipsoid stored under kWgs84SystemNumber is loaded under
    // kWgs84EllipsoidSystemNumber. Records of other families keep that number, and the next save
    // writes the changed one.
    const bool olderWgs84Ellipsoid = system && number == kWgs84SystemNumber && kind->family == Family::kEllipsoid;
    record.SetCommon(ColumnText(records.get(), 4), sqlite3_column_int(records.get(), 5) != 0, system,
                     olderWgs84Ellipsoid ? kWgs84EllipsoidSystemNumber : static_cast<SHORT>(number));
    // This copy has to come before the move on the next line, which empties made.
    byId[sqlite3_column_int(records.get(), 0)] = made;
    if (sqlite3_column_int(records.get(), 8) == 0) inOrder.push_back(std::move(made));
  }
  if (r != SQLITE_DONE) return false;

  Statement values = Prepare(db, "SELECT record_id, name, type, value FROM record_values");
  if (!values) return false;
  while ((r = sqlite3_step(values.get())) == SQLITE_ROW) {
    auto owner = byId.find(sqlite3_column_int(values.get(), 0));
    com::Variant v;
    // A value whose record id is unknown refuses the file.
    if (owner == byId.end() || !ReadValue(values.get(), 2, 3, v)) return false;
    RecordOf(owner->second.Get())->Values()[ColumnText(values.get(), 1)] = v;
  }
  if (r != SQLITE_DONE) return false;

  Statement references = Prepare(db, "SELECT record_id, role, target_id FROM record_references");
  if (!references) return false;
  while ((r = sqlite3_step(references.get())) == SQLITE_ROW) {
    auto owner = byId.find(sqlite3_column_int(references.get(), 0));
    auto target = byId.find(sqlite3_column_int(references.get(), 2));
    // Both ends must exist. This holds for attached targets too, since byId contains them.
    if (owner == byId.end() || target == byId.end()) return false;
    RecordOf(owner->second.Get())->SetReference(ColumnText(references.get(), 1), target->second.Get());
  }
  if (r != SQLITE_DONE) return false;

  Statement points = Prepare(db,
                             "SELECT record_id, first_name, second_name, a1, a2, a3, b1, b2, b3, flag, code "
                             "FROM calibration_points ORDER BY record_id, position");
  if (!points) return false;
  while ((r = sqlite3_step(points.get())) == SQLITE_ROW) {
    auto owner = byId.find(sqlite3_column_int(points.get(), 0));
    // Calibration points are accepted for site records only.
    if (owner == byId.end() || RecordOf(owner->second.Get())->GetFamily() != Family::kSite) return false;
    PointPairValues p;
    p.firstName = ColumnText(points.get(), 1);
    p.secondName = ColumnText(points.get(), 2);
    // Column numbers count from 0 here, and position is not selected: a1 to a3 are columns 3 to 5,
    // b1 to b3 are 6 to 8.
    for (int k = 0; k < 3; ++k) {
      p.a[static_cast<std::size_t>(k)] = sqlite3_column_double(points.get(), 3 + k);
      p.b[static_cast<std::size_t>(k)] = sqlite3_column_double(points.get(), 6 + k);
    }
    p.flag = sqlite3_column_int(points.get(), 9) != 0;
    const sqlite3_int64 code = sqlite3_column_int64(points.get(), 10);
    // The code must fit in one byte; 256 refuses the file.
    if (code < 0 || code > 255) return false;
    p.code = static_cast<int>(code);
    com::ComPtr<ICalibrationPointPair> pair;
    if (FAILED(MakePointPair(p, pair))) return false;
    RecordOf(owner->second.Get())->CalibrationPoints().push_back(std::move(pair));
  }
  if (r != SQLITE_DONE) return false;
  // Appending comes last, in id order, so a file refused further up adds no records, and the
  // listed records keep the order in which they were saved.
  for (const auto& record : inOrder) into.AppendLoaded(record.Get());
  return true;
}

}  // namespace

// Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005. If stat fails,
// the stamp is all zeros.
FileStamp StampOf(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return {};
  return {static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          static_cast<std::uint64_t>(info.st_ino), static_cast<std::uint64_t>(info.st_size)};
}

// A failure to begin gives error 5 (access denied) for EACCES and 29 (write fault) otherwise. The
// database's file and stamp change only after the replacement has succeeded.
HRESULT SaveDatabaseFile(Database& database, const std::filesystem::path& file) {
  File temporary;
  FileReplacement replacement;
  // A database holds no secret: a new file is as the umask makes it, a replaced one keeps its mode.
  if (!replacement.Begin(file, temporary, 0666)) return HRESULT_FROM_WIN32(replacement.LastError() == EACCES ? 5 : 29);
  bool written = false;
  {
    sqlite3* opened = nullptr;
    // Without the create flag the open fails unless the temporary file already exists, so Begin
    // has to come first.
    const int r = sqlite3_open_v2(temporary.Path().c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite may hand back a handle even when opening fails, so it is owned before the result is
    // tested.
    Connection db(opened);
    written = r == SQLITE_OK && WriteRecords(db.get(), database);
  }  // closed before the file takes the target's place
  // Finish stands first in the condition so that it also runs after a failed write and is told of
  // it.
  if (!replacement.Finish(temporary, written) || !written) return HRESULT_FROM_WIN32(29);  // ERROR_WRITE_FAULT
  // The stamp is taken after the replacement, because the file now in place has a different inode
  // from the one before.
  database.SetFile(file, StampOf(file));
  return S_OK;
}

HRESULT LoadDatabaseFile(const std::filesystem::path& file, Database& into) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return HRESULT_FROM_WIN32(2);  // ERROR_FILE_NOT_FOUND
  // The stamp is taken before reading. If the file changes during the load, the stored stamp is
  // the older one and the difference shows up later.
  const FileStamp stamp = StampOf(file);
  sqlite3* opened = nullptr;
  const int r = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  Connection db(opened);
  // A file that cannot be opened and one that fails a check both give kFileRefused.
  if (r != SQLITE_OK || !ReadRecords(db.get(), into)) return kFileRefused;
  into.SetFile(file, stamp);
  return S_OK;
}

}  // namespace marvek::csdb
