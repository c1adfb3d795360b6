#include "libs/roverlink/Antennas.h"

#include <charconv>
#include <cstring>
#include <string>

#include "common/files/IniFile.h"
#include "common/values/RtkPosition.h"
#include "libs/roverlink/LibraryUtil.h"
#include "libs/roverlink/RtkReceiver.h"

namespace {

std::vector<CAntennaList> g_antennas;

CAntennaList ManualAntenna() {
  CAntennaList manual;
  manual.name = u"Manual";
  manual.characterCode = u"E";
  manual.type = 0;
  manual.methods.push_back({CString(u"Bottom of antenna mount"), kRtkNull, 0.0, kRtkNull, kRtkNull});
  manual.methods.push_back({CString(u"Slant measure mark"), 0.0, 0.0, kRtkNull, kRtkNull});
  return manual;
}

bool IsSeparator(char16_t c) { return c == u',' || c == u'='; }

// The token from `pos` up to the next separator (or the end); `pos` moves past the separator,
// or to -1 when the text ended.
CString NextToken(const CString& text, int& pos) {
  const int length = text.GetLength();
  int end = pos;
  while (end < length && !IsSeparator(text[end])) ++end;
  CString token = text.Mid(pos, end - pos);
  pos = end < length ? end + 1 : -1;
  return token;
}

bool ParseNumber(CString token, double* value) {
  token.Trim();
  const std::string text = token.ToUtf8();
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, *value);
  return error == std::errc() && end == last;
}

int ParseDecimal(const CString& text) {
  const std::string s = CString(text).Trim().ToUtf8();
  int value = 0;
  const char* first = s.data();
  if (!s.empty() && *first == '+') ++first;
  std::from_chars(first, s.data() + s.size(), value);  // no number reads as 0
  return value;
}

}  // namespace

bool ParseMeasureMethod(const CString& value, CAntennaMeasure* method) {
  double numbers[3];
  int pos = 0;
  for (double& number : numbers) {
    if (pos < 0) return false;
    if (!ParseNumber(NextToken(value, pos), &number)) return false;
  }
  if (pos < 0) return false;  // no name
  const int end = value.Find(u'=', pos);
  const CString token = end < 0 ? value.Mid(pos) : value.Mid(pos, end - pos);
  method->name = token.GetLength() > 2 ? token.Mid(1, token.GetLength() - 2) : CString();
  method->horizontalOffset = numbers[0] == 0.0 ? kRtkNull : numbers[0];
  method->verticalOffset = numbers[1];
  method->spare1 = method->spare2 = kRtkNull;
  return true;
}

bool LoadAntennaList(const CString& folder) {
  g_antennas.clear();
  g_antennas.push_back(ManualAntenna());
  CIniFile file;
  if (!file.Open(true, folder + u"Antenna.ini")) return false;
  const CString missing(u"~");
  for (int n = 1;; ++n) {
    CString key;
    key.Format(u"Ant%d", n);
    const CString value = file.GetString(CString(u"Marvek"), key, missing);
    if (value == missing || value == CString(u"Unknown Ext")) break;
    CAntennaList antenna;
    antenna.name = value.SpanExcluding(u",=");
    g_antennas.push_back(std::move(antenna));
  }
  for (size_t i = 1; i < g_antennas.size(); ++i) {
    CAntennaList& antenna = g_antennas[i];
    for (int m = 0;; ++m) {
      CString key;
      key.Format(u"MeasMethod%d", m);
      const CString value = file.GetString(antenna.name, key, missing);
      if (value == missing) break;
      CAntennaMeasure method;
      if (!ParseMeasureMethod(value, &method)) return false;
      antenna.methods.push_back(std::move(method));
    }
    if (antenna.methods.empty()) return false;
    antenna.characterCode = file.GetString(antenna.name, CString(u"CharCode"), CString());
    antenna.type = ParseDecimal(file.GetString(antenna.name, CString(u"Type"), CString()));
  }
  file.Close();
  return true;
}

bool AntennaListStartUp() { return LoadAntennaList(roverlink::HostProgramFolder()); }

void AntennaListCleanUp() { g_antennas.clear(); }

const std::vector<CAntennaList>& AntennaList() { return g_antennas; }

const CAntennaList* FindAntennaByType(int type) {
  for (const CAntennaList& antenna : g_antennas)
    if (antenna.type == type) return &antenna;
  return nullptr;
}

const CAntennaList* FindAntennaByName(const CString& name) {
  for (const CAntennaList& antenna : g_antennas)
    if (antenna.name.CompareNoCase(name) == 0) return &antenna;
  return nullptr;
}

int AntennaNumberForCode(const CString& code) {
  static const struct {
    const char16_t* code;
    int number;
  } kNumbers[] = {{u"EC", 3},  {u"E2", 5},   {u"EF", 11},  {u"G0", 12},  {u"K0", 13},  {u"G1", 18},
                  {u"K1", 19}, {u"PO", 20},  {u"IL", 21},  {u"G2", 27},  {u"I8", 38},  {u"K3", 39},
                  {u"G3", 40}, {u"PG", 47},  {u"KZ", 85},  {u"GZ", 86},  {u"K4", 97},  {u"I5", 186},
                  {u"KS", 184}, {u"GS", 185}, {u"KY", 193}, {u"KG", 194}, {u"MK", 249}, {u"I6", 199}};
  for (const auto& row : kNumbers)
    if (code.Compare(row.code) == 0) return row.number;
  return 0;
}

void CopyAntennaRecord(RTK_ANTENNA* target, const RTK_ANTENNA& source) {
  const int32_t error = target->heightError;
  *target = source;
  target->heightError = error;
}

void SetRecordText(char16_t* field, int capacity, const CString& text) {
  const int length = std::min(text.GetLength(), capacity - 1);
  std::memcpy(field, text.GetString(), static_cast<size_t>(length) * sizeof(char16_t));
  std::memset(field + length, 0, static_cast<size_t>(capacity - length) * sizeof(char16_t));
}

CString RecordText(const char16_t* field, int capacity) {
  int length = 0;
  while (length < capacity && field[length] != 0) ++length;
  return CString(field, length);
}

bool FillAntennaParameters(RTK_ANTENNA* record) {
  const CAntennaList* antenna = FindAntennaByType(record->antennaType);
  if (antenna == nullptr || record->methodIndex < 0 ||
      record->methodIndex >= static_cast<int>(antenna->methods.size()))
    return false;
  const CAntennaMeasure& method = antenna->methods[static_cast<size_t>(record->methodIndex)];
  SetRecordText(record->methodName, 120, method.name);
  record->horizontalOffset = method.horizontalOffset;
  record->verticalOffset = method.verticalOffset;
  SetRecordText(record->characterCode, 10, antenna->characterCode);
  record->listedType = antenna->type;
  record->mountOffset = 0;
  for (const CAntennaMeasure& m : antenna->methods) {
    if (m.horizontalOffset <= kRtkSetLimit) {
      record->mountOffset = m.verticalOffset;
      break;
    }
  }
  return true;
}

CString MeasureMethodName(int type, int index) {
  const CAntennaList* antenna = FindAntennaByType(type);
  if (antenna == nullptr || antenna->methods.empty()) return CString();
  if (index < 0 || index >= static_cast<int>(antenna->methods.size())) index = 0;
  return antenna->methods[static_cast<size_t>(index)].name;
}

CString AntennaName(int type) {
  const CAntennaList* antenna = FindAntennaByType(type);
  return antenna != nullptr ? antenna->name : CString();
}
