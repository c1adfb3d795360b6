/*
 * Turns a database into line-based text and back, and collects the names of the support files its
 * records mention. Writing and listing both walk the order that Rows gives: the database's own
 * records first, then the ones reached through references. A record's place in that order, counted
 * from 1, is its number in the text, and references are written as such numbers. Reading builds
 * records line by line, keeps their references as plain numbers until the last line is in, then
 * links the records and fills the database. CseFile checks the arguments of the COM calls and
 * hands the work to these functions.
 */
#include "outside/csdb/Export.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "outside/csdb/CalibrationPoints.h"
#include "outside/csdb/Database.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/Storage.h"
#include "platform/core/CString.h"

namespace marvek::csdb {

namespace {

constexpr std::u16string_view kFileNameSuffix = u" File Name";
constexpr char kHeader[] = "CSE 1.15";

// The variant must hold a BSTR, which the callers check through vt first. A null BSTR gives an
// empty text, and the length comes from SysStringLen, so embedded zero characters survive.
std::u16string TextOf(const VARIANT& v) { return std::u16string(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal)); }

// The database's records followed by those they refer to outside it, each once.
std::vector<std::pair<const Record*, bool>> Rows(const Database& database) {
  std::vector<std::pair<const Record*, bool>> rows;
  std::set<const Record*> seen;
  for (const auto& item : database.Records())
    if (seen.insert(RecordOf(item.Get())).second) rows.emplace_back(RecordOf(item.Get()), false);
  // Walked by index because rows grows inside the loop, which would invalidate iterators. Appended
  // records are visited in turn, so references of references are found too: if A refers to B and B
  // to C, both B and C are attached. The seen set also ends the walk when records refer to each
  // other in a circle.
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (const auto& [role, target] : rows[i].first->References())
      if (const Record* t = RecordOf(target.Get()); t && seen.insert(t).second) rows.emplace_back(t, true);
  return rows;
}

// Leaves no raw line break or separator in the text, so lines and fields can be split before
// anything is unescaped. For example a|b becomes a\pb. Working byte by byte is enough because the
// bytes of a multi-byte UTF-8 character never equal one of these ASCII characters.
std::string Escape(const std::u16string& text) {
  std::string out;
  for (char c : Utf16ToUtf8(text)) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '|') out += "\\p";
    else out += c;
  }
  return out;
}

// The reverse of Escape. It refuses a backslash at the end of the text or before an unknown
// letter, and out is set only on success.
bool Unescape(std::string_view text, std::u16string& out) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      plain += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': plain += '\\'; break;
      case 'n': plain += '\n'; break;
      case 'p': plain += '|'; break;
      default: return false;
    }
  }
  out = Utf8ToUtf16(plain);
  return true;
}

// Seventeen significant digits bring a double back to the same value when it is read: 0.1 is
// written as 0.10000000000000001. The longest result has 24 characters, so the buffer is large
// enough.
std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// The number must fill the whole text: 1.5 passes, while 1.5x, an empty text or a leading blank
// fails.
bool ParseDouble(std::string_view text, double& v) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  return error == std::errc() && end == text.data() + text.size();
}

// A number too large for long long fails as well; narrower ranges are checked by the caller.
bool ParseLong(std::string_view text, long long& v) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Runs one step past the last character so that the final field is added too. Empty fields are
  // kept: a||b gives three parts, and an empty text gives one empty part. The parts point into the
  // given text and are valid only as long as it is.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '|') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

std::vector<std::u16string> SupportFiles(const Database& database) {
  std::vector<std::u16string> files;
  std::set<std::u16string> seen;
  auto add = [&](const std::u16string& file) {
    if (!file.empty() && seen.insert(file).second) files.push_back(file);
  };
  for (const auto& [record, attached] : Rows(database)) {
    auto& values = const_cast<Record*>(record)->Values();
    // Read ahead of the loop because the flag decides whether the height grid's file counts as
    // needed.
    const bool heightGrid = values.count(u"Uses Height Grid") && values.at(u"Uses Height Grid").boolVal;
    for (const auto& [name, value] : values) {
      // The length test comes first because the subtraction below would wrap around for a shorter
      // name. "Height Grid File Name" has 21 characters and the suffix 10, so the part from
      // position 11 is compared.
      if (value.vt != VT_BSTR || name.size() < kFileNameSuffix.size() ||
          std::u16string_view(name).substr(name.size() - kFileNameSuffix.size()) != kFileNameSuffix)
        continue;
      if (name == u"Height Grid File Name" && !heightGrid) continue;
      add(TextOf(value));
    }
    if (record->Kind().typeCode == 0x810) add(u"denmark_regions.txt");  // the regions' conversion tables
  }
  return files;
}

HRESULT TextArray(const std::vector<std::u16string>& texts, VARIANT* out) {
  if (!out) return E_POINTER;
  // From here out is an empty variant, and it stays so on failure, since its type and array are
  // set only after the last element is stored.
  VariantInit(out);
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
    BSTR text = SysAllocStringLen(texts[static_cast<std::size_t>(i)].data(),
                                  static_cast<UINT>(texts[static_cast<std::size_t>(i)].size()));
    // SafeArrayPutElement stores its own copy of the string, so ours is freed on each pass whether
    // or not the call worked.
    const HRESULT hr = text ? SafeArrayPutElement(array, &i, text) : E_OUTOFMEMORY;
    SysFreeString(text);
    if (FAILED(hr)) {
      SafeArrayDestroy(array);
      return hr;
    }
  }
  out->vt = VT_ARRAY | VT_BSTR;
  out->parray = array;
  return S_OK;
}

HRESULT WriteCseFile(const Database& database, const std::filesystem::path& file) {
  const auto rows = Rows(database);
  std::map<const Record*, int> numbers;
  // The map's size is read before the insertion, so the rows get 1, 2, 3 and so on in order. The
  // references below look their numbers up here, and Rows has already included every target.
  for (const auto& [record, attached] : rows) numbers.emplace(record, static_cast<int>(numbers.size()) + 1);
  std::string text = std::string(kHeader) + "\nUpgradeLevel=" + std::to_string(database.UpgradeLevel()) + "\n";
  for (const auto& [recordPtr, attached] : rows) {
    Record& r = *const_cast<Record*>(recordPtr);
    text += "Record=" + Utf16ToUtf8(std::u16string(r.Kind().word)) + "\n";
    text += "Name=" + Escape(r.Name()) + "\nExportName=" + Escape(r.ExportName()) + "\nDescription=" +
            Escape(r.Description()) + "\nHidden=" + (r.Hidden() ? "1" : "0") + "\nSystem=" + (r.IsSystem() ? "1" : "0") +
            "\nNumber=" + std::to_string(r.SystemNumber()) + "\n";
    if (attached) text += "Attached=1\n";
    for (const auto& [name, v] : r.Values()) {
      std::string value;
      switch (v.vt) {
        case VT_EMPTY: break;
        // A VARIANT_BOOL shares its storage with iVal, so a true flag comes out as -1. The type
        // number written next to it tells the two apart on reading.
        case VT_I2: case VT_BOOL: value = std::to_string(v.iVal); break;
        case VT_I4: value = std::to_string(v.lVal); break;
        case VT_R8: value = Number(v.dblVal); break;
        case VT_BSTR: value = Escape(TextOf(v)); break;
        default: return E_INVALIDARG;  // no value of ours has another type
      }
      text += "Value=" + Escape(name) + "|" + std::to_string(v.vt) + "|" + value + "\n";
    }
    for (const auto& [role, target] : r.References())
      text += "Reference=" + Escape(role) + "|" + std::to_string(numbers[RecordOf(target.Get())]) + "\n";
    for (const auto& pair : r.CalibrationPoints()) {
      PointPairValues p;
      if (!PointPairValuesOf(pair.Get(), p)) return E_INVALIDARG;
      text += "Point=" + Escape(p.firstName) + "|" + Escape(p.secondName);
      for (double v : p.a) text += "|" + Number(v);
      for (double v : p.b) text += "|" + Number(v);
      text += std::string("|") + (p.flag ? "1" : "0") + "|" + std::to_string(p.code) + "\n";
    }
  }
  // Opened only after the whole text is built, so a refused value leaves an existing file as it
  // was. Binary mode keeps line ends as a single "\n".
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so the stream state tested next also covers errors in the last
  // write.
  out.close();
  return out ? S_OK : HRESULT_FROM_WIN32(29);  // ERROR_WRITE_FAULT
}

HRESULT ReadCseFile(const std::filesystem::path& file, Database& into) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return HRESULT_FROM_WIN32(2);
  std::stringstream whole;
  whole << in.rdbuf();
  std::istringstream lines(whole.str());
  std::string line;
  // The first line must match exactly; an empty file is refused here as well.
  if (!std::getline(lines, line) || line != kHeader) return kFileRefused;
  // A record under construction. Its references stay numbers because they may point to records
  // further down the file.
  struct Pending {
    com::ComPtr<IDatabaseRecord> record;
    bool attached = false;
    std::vector<std::pair<std::u16string, long long>> references;
  };
  std::vector<Pending> records;
  long long level = 0;
  auto refuse = [] { return kFileRefused; };
  while (std::getline(lines, line)) {
    // The first equals sign ends the key, so later ones belong to the value. A line without one,
    // even a blank line, refuses the file.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return refuse();
    const std::string_view key(line.data(), equals);
    const std::string_view value(line.data() + equals + 1, line.size() - equals - 1);
    if (key == "UpgradeLevel") {
      // The level is accepted only before the first record, and stays 0 if the line is absent.
      if (!records.empty() || !ParseLong(value, level) || level < INT16_MIN || level > INT16_MAX) return refuse();
      continue;
    }
    if (key == "Record") {
      const RecordKind* kind = FindKindByWord(Utf8ToUtf16(std::string(value)));
      Pending p;
      if (!kind || FAILED(CreateRecord(*kind, nullptr, IDatabaseRecord::iid, p.record.PutVoid()))) return refuse();
      Record& r = *RecordOf(p.record.Get());
      r.Values().clear();  // a WGS 1984 datum comes with its own ellipsoid: the file says what it refers to
      // Walks a copy of the map, because SetReference with null erases the entry from the record's
      // own map.
      for (const auto& [role, target] : std::map(r.References())) r.SetReference(role, nullptr);
      records.push_back(std::move(p));
      continue;
    }
    if (records.empty()) return refuse();
    Pending& p = records.back();
    Record& r = *RecordOf(p.record.Get());
    std::u16string text;
    long long n = 0;
    if (key == "Name" || key == "ExportName" || key == "Description") {
      if (!Unescape(value, text)) return refuse();
      // SetNames and SetCommon replace all their fields together, so the ones this line does not
      // mention are passed back unchanged.
      if (key == "Name") r.SetNames(text, r.ExportName());
      else if (key == "ExportName") r.SetNames(r.Name(), text);
      else r.SetCommon(text, r.Hidden(), r.IsSystem(), r.SystemNumber());
    } else if (key == "Hidden" || key == "System" || key == "Attached") {
      if (value != "0" && value != "1") return refuse();
      if (key == "Hidden") r.SetCommon(r.Description(), value == "1", r.IsSystem(), r.SystemNumber());
      else if (key == "System") r.SetCommon(r.Description(), r.Hidden(), value == "1", r.SystemNumber());
      else p.attached = value == "1";
    } else if (key == "Number") {
      if (!ParseLong(value, n) || n < INT16_MIN || n > INT16_MAX) return refuse();
      r.SetCommon(r.Description(), r.Hidden(), r.IsSystem(), static_cast<SHORT>(n));
    } else if (key == "Value") {
      const auto parts = Split(value);
      long long type = 0;
      std::u16string name;
      if (parts.size() != 3 || !Unescape(parts[0], name) || !ParseLong(parts[1], type)) return refuse();
      com::Variant v;
      double d = 0;
      switch (type) {
        case VT_EMPTY: if (!parts[2].empty()) return refuse(); break;
        case VT_I2: case VT_BOOL:
          // The range is checked before the cast, which would otherwise turn 40000 into a negative
          // number.
          if (!ParseLong(parts[2], n) || n < INT16_MIN || n > INT16_MAX) return refuse();
          v.vt = static_cast<VARTYPE>(type);
          v.iVal = static_cast<SHORT>(n);
          break;
        case VT_I4:
          if (!ParseLong(parts[2], n) || n < INT32_MIN || n > INT32_MAX) return refuse();
          v = com::Variant(static_cast<LONG>(n));
          break;
        case VT_R8:
          if (!ParseDouble(parts[2], d)) return refuse();
          v = com::Variant(d);
          break;
        case VT_BSTR:
          if (!Unescape(parts[2], text)) return refuse();
          v = com::Variant(std::u16string_view(text));
          break;
        default: return refuse();
      }
      r.Values()[name] = v;
    } else if (key == "Reference") {
      const auto parts = Split(value);
      if (parts.size() != 2 || !Unescape(parts[0], text) || !ParseLong(parts[1], n)) return refuse();
      p.references.emplace_back(text, n);
    } else if (key == "Point") {
      const auto parts = Split(value);
      PointPairValues v;
      // Ten fields: two names, three numbers for a, three for b, the flag and the code. Points are
      // accepted only on records of the site family.
      if (parts.size() != 10 || r.GetFamily() != Family::kSite || !Unescape(parts[0], v.firstName) ||
          !Unescape(parts[1], v.secondName))
        return refuse();
      for (int k = 0; k < 3; ++k)
        if (!ParseDouble(parts[2 + k], v.a[static_cast<std::size_t>(k)]) ||
            !ParseDouble(parts[5 + k], v.b[static_cast<std::size_t>(k)]))
          return refuse();
      if ((parts[8] != "0" && parts[8] != "1") || !ParseLong(parts[9], n) || n < 0 || n > 255) return refuse();
      v.flag = parts[8] == "1";
      v.code = static_cast<int>(n);
      com::ComPtr<ICalibrationPointPair> pair;
      if (FAILED(MakePointPair(v, pair))) return E_OUTOFMEMORY;
      r.CalibrationPoints().push_back(std::move(pair));
    } else {
      return refuse();
    }
  }
  for (Pending& p : records) {
    for (const auto& [role, n] : p.references) {
      // Record numbers start at 1, so number 1 is records[0], and 0 or a number past the end is
      // refused.
      if (n < 1 || n > static_cast<long long>(records.size())) return refuse();
      RecordOf(p.record.Get())->SetReference(role, records[static_cast<std::size_t>(n - 1)].record.Get());
    }
  }
  // The database is first touched here, after every check has passed, so a refused file changes
  // nothing in it.
  into.SetUpgradeLevel(static_cast<SHORT>(level));
  // Attached records are not added to the database; the records that refer to them keep them
  // alive.
  for (Pending& p : records)
    if (!p.attached) into.AppendLoaded(p.record.Get());
  return S_OK;
}

namespace {

class CseFile : public ICseFile {
 public:
  void* InterfaceFor(REFIID iid) { return iid == ICseFile::iid ? static_cast<ICseFile*>(this) : nullptr; }
  HRESULT Export(BSTR file, IUnknown* object, double version, LONG records, LONG reserved, VARIANT* supportFiles,
                 LONG* written) override {
    Database* database = DatabaseOf(object);
    // Accepts just one combination: the version must equal kCseVersion, records must be -1 and
    // reserved 0.
    if (!database || !file || SysStringLen(file) == 0 || version != kCseVersion || records != -1 || reserved != 0)
      return E_INVALIDARG;
    const std::filesystem::path path(Utf16ToUtf8(std::u16string_view(file, SysStringLen(file))));
    if (HRESULT hr = WriteCseFile(*database, path); FAILED(hr)) return hr;
    // Counts the database's own records, without the attached ones that the file also contains.
    if (written) *written = static_cast<LONG>(database->Records().size());
    return supportFiles ? TextArray(SupportFiles(*database), supportFiles) : S_OK;
  }
  HRESULT Import(BSTR file, IUnknown** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!file || SysStringLen(file) == 0) return E_INVALIDARG;
    com::ComPtr<IWorkAreaDatabase> made;
    if (HRESULT hr = CreateDatabase(nullptr, IWorkAreaDatabase::iid, made.PutVoid()); FAILED(hr)) return hr;
    const std::filesystem::path path(Utf16ToUtf8(std::u16string_view(file, SysStringLen(file))));
    // On failure the new database is released with made, and the caller's pointer stays null.
    if (HRESULT hr = ReadCseFile(path, *DatabaseOf(made.Get())); FAILED(hr)) return hr;
    *result = made.Detach();
    return S_OK;
  }
};

}  // namespace

HRESULT CreateCseFile(IUnknown* outer, REFIID riid, void** object) { return com::CreateComObject<CseFile>(outer, riid, object); }

}  // namespace marvek::csdb
