#include "app/foundation/values/Crc16.h"
#include "app/sitedata/features/FeatureLibrary.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/foundation/files/LineTextFile.h"
#include "app/foundation/util/FieldParser.h"
#include "app/sitedata/features/FeatureCode.h"
#include "platform/core/WideChar.h"

namespace {

constexpr unsigned kTextLibraryUnreadable = 30029;
constexpr unsigned kTextVersionMissing = 30120;
constexpr unsigned kTextVersionUnsupported = 30121;
constexpr unsigned kTextNoCode = 30119;
constexpr double kNewestVersion = 2.01;

CString Upper(const CString& text) {
  CString upper = text;
  upper.MakeUpper();
  return upper;
}

bool IsTag(const CString& line, const char16_t* tag) {
  CString trimmed = line;
  trimmed.TrimRight();
  return trimmed.CompareNoCase(tag) == 0;
}

// The lines of a library file and the reader's place in them.
class LineSource {
 public:
  explicit LineSource(std::vector<CString> lines) : m_lines(std::move(lines)) {}
  bool Next(CString& line) {
    if (m_next >= m_lines.size()) return false;
    line = m_lines[m_next++];
    return true;
  }
  std::size_t Left() const { return m_lines.size() - m_next; }

 private:
  std::vector<CString> m_lines;
  std::size_t m_next = 0;
};

// The fields of one line, read in order; every read fails once the fields are used up.
class Fields {
 public:
  explicit Fields(const CString& line) {
    CFieldParser parser(line, CString(u","), false);
    CString field;
    while (parser.NextField(field)) m_fields.push_back(field);
  }
  std::size_t Left() const { return m_fields.size() - m_next; }
  bool Text(CString& out) {
    if (m_next >= m_fields.size()) return false;
    out = m_fields[m_next++];
    return true;
  }
  // An integer in the 32-bit range ("2" or "2.0").
  bool Int(int32_t& out) {
    CString text;
    double value = 0;
    if (!Text(text) || !ParseNumberC(text, value)) return false;
    if (!(value >= -2147483648.0 && value <= 2147483647.0) || value != static_cast<double>(static_cast<int64_t>(value))) {
      return false;
    }
    out = static_cast<int32_t>(value);
    return true;
  }
  bool Number(double& out) {
    CString text;
    return Text(text) && ParseNumberC(text, out);
  }
  // A count that the fields left can hold when each counted element takes `perElement` fields.
  bool Count(int32_t& out, std::size_t perElement) {
    return Int(out) && out >= 0 && static_cast<std::size_t>(out) * perElement <= Left();
  }

 private:
  std::vector<CString> m_fields;
  std::size_t m_next = 0;
};

bool ReadAppearance(Fields& fields, CAttributeAppearance& appearance) {
  int32_t v[11];
  for (int32_t& x : v) {
    if (!fields.Int(x)) return false;
  }
  appearance.m_position.m_value = v[0] == 1 ? 1 : 0;
  appearance.m_position.m_first = CAttributeRect{v[1], v[3], v[2], v[4]};   // left, right, top, bottom
  appearance.m_position.m_second = CAttributeRect{v[5], v[7], v[6], v[8]};
  appearance.m_firstStyle.m_style = static_cast<uint32_t>(v[9]);
  appearance.m_secondStyle.m_style = static_cast<uint32_t>(v[10]);
  return true;
}

bool ReadMenu(Fields& fields, CAttribute& attribute) {
  int32_t count = 0;
  int32_t selected = 0;
  // Each item takes at least three fields (text, sub-item count, selected sub-item).
  if (!fields.Count(count, 3) || !fields.Int(selected)) return false;
  std::vector<int32_t> subCounts;
  std::vector<int32_t> subSelected;
  for (int32_t i = 0; i < count; ++i) {
    auto item = std::make_unique<CAttributeMenuItem>();
    int32_t subCount = 0;
    int32_t sub = 0;
    if (!fields.Text(item->m_text) || !fields.Count(subCount, 1) || !fields.Int(sub)) return false;
    subCounts.push_back(subCount);
    subSelected.push_back(sub);
    attribute.m_menu.AddItem(std::move(item));
  }
  for (int32_t i = 0; i < count; ++i) {
    CAttributeMenu& subMenu = attribute.m_menu.GetItem(i)->m_subMenu;
    if (static_cast<std::size_t>(subCounts[i]) > fields.Left()) return false;
    for (int32_t k = 0; k < subCounts[i]; ++k) {
      auto subItem = std::make_unique<CAttributeMenuItem>();
      if (!fields.Text(subItem->m_text)) return false;
      subMenu.AddItem(std::move(subItem));
    }
    subMenu.SetSelected(subSelected[i] - 1);
  }
  attribute.m_menu.SetSelected(selected - 1);
  return true;
}

// One attribute line. `feature` gets a new attribute, or, for an appearance line, its last
// attribute gets the appearance when `previousWasAttribute`.
bool ReadAttributeLine(const CString& line, CFeatureCode& feature, bool& previousWasAttribute) {
  Fields fields(line);
  int32_t type = 0;
  if (!fields.Int(type)) return false;
  if (type == kAttributeAppearance) {
    CAttributeAppearance first;
    CAttributeAppearance second;
    if (!ReadAppearance(fields, first) || !ReadAppearance(fields, second)) return false;
    if (previousWasAttribute && feature.GetLastAttribute() != nullptr) {
      feature.GetLastAttribute()->m_appearance.CopyFrom(&first);
      feature.GetLastAttribute()->m_secondAppearance.CopyFrom(&second);
    }
    previousWasAttribute = false;
    return true;
  }
  auto attribute = std::make_unique<CAttribute>();
  attribute->m_type = type;
  bool ok = true;
  switch (type) {
    case kAttributeText:
      ok = fields.Text(attribute->m_name) && fields.Int(attribute->m_maxLength);
      break;
    case kAttributeNumber: {
      int32_t decimals = 0;
      int32_t unit = 0;
      ok = fields.Text(attribute->m_name) && fields.Int(decimals) && fields.Number(attribute->m_upper) &&
           fields.Number(attribute->m_lower) && fields.Number(attribute->m_default) && fields.Int(unit);
      attribute->m_decimals = static_cast<int16_t>(decimals);
      attribute->m_current = attribute->m_default;
      attribute->m_last = attribute->m_default;
      attribute->m_unit = unit > 0 ? unit - 1 : -1;
      break;
    }
    case kAttributeMenu:
      ok = fields.Text(attribute->m_name) && ReadMenu(fields, *attribute);
      break;
    default:
      break;  // an attribute of that type with no values
  }
  if (!ok) return false;
  feature.AddAttribute(std::move(attribute));
  previousWasAttribute = true;
  return true;
}

std::unique_ptr<CFeatureCode> ReadFeature(LineSource& lines) {
  CString header;
  if (!lines.Next(header)) return nullptr;
  Fields fields(header);
  auto feature = std::make_unique<CFeatureCode>();
  int32_t attributeLines = 0;
  if (!fields.Text(feature->m_code) || !fields.Int(attributeLines) || !fields.Int(feature->m_kind) ||
      !fields.Text(feature->m_description) || !fields.Int(feature->m_number)) {
    return nullptr;
  }
  if (feature->m_kind < 1 || feature->m_kind > 3) return nullptr;
  if (attributeLines < 0 || static_cast<std::size_t>(attributeLines) > lines.Left()) return nullptr;
  int32_t colour = 0;
  if (fields.Left() > 0) {
    if (!fields.Int(colour)) return nullptr;
    feature->m_colour = static_cast<uint32_t>(colour);
  }
  bool previousWasAttribute = false;
  for (int32_t i = 0; i < attributeLines; ++i) {
    CString line;
    if (!lines.Next(line) || !ReadAttributeLine(line, *feature, previousWasAttribute)) return nullptr;
  }
  return feature;
}

// A count line after "$#Units:" or "$#Features:": an integer that the lines left can hold.
bool ReadCount(LineSource& lines, int32_t& count) {
  CString line;
  if (!lines.Next(line)) return false;
  Fields fields(line);
  return fields.Int(count) && count >= 0 && static_cast<std::size_t>(count) <= lines.Left();
}

bool ReadAllLines(CFileCE& file, std::vector<CString>& lines) {
  CString line;
  while (file.ReadLine(line)) lines.push_back(line);
  return true;
}

bool FileCrc(CFileCE& file, uint16_t& crc) {
  if (!file.SeekToBegin()) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    unsigned count = 0;
    if (!file.Read(sizeof chunk, chunk, &count)) return false;
    if (count == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  crc = Crc16(bytes.data(), bytes.size());
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CFeatureCodeData

CFeatureCodeData::CFeatureCodeData() { RebuildEntries(); }
CFeatureCodeData::~CFeatureCodeData() = default;

bool CFeatureCodeData::LoadFrom(const CFeatureFile& file) {
  Clear();
  const CFeatureCodeData& source = file.GetData();
  m_codes = source.m_codes;
  for (const auto& [code, feature] : source.m_features) {
    auto copy = std::make_unique<CFeatureCode>();
    copy->CopyFrom(feature.get());
    m_features[code] = std::move(copy);
  }
  m_units = source.m_units;
  return !m_units.empty();
}

void CFeatureCodeData::Clear() {
  m_features.clear();
  m_codes.clear();
  m_units.clear();
  RebuildEntries();
}

void CFeatureCodeData::RebuildEntries() {
  m_entries.clear();
  auto first = std::make_unique<CCodedEntry>();
  first->text.LoadString(kTextNoCode);
  m_entries.push_back(std::move(first));
  for (const CString& code : m_codes) {
    auto entry = std::make_unique<CCodedEntry>();
    entry->text = code;
    m_entries.push_back(std::move(entry));
  }
}

CFeatureCode* CFeatureCodeData::GetFeatureByIndex(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_codes.size()) return nullptr;
  return LookupFeature(m_codes[static_cast<std::size_t>(index)]);
}

CFeatureCode* CFeatureCodeData::LookupFeature(const CString& code) const {
  auto it = m_features.find(Upper(code));
  return it != m_features.end() ? it->second.get() : nullptr;
}

bool CFeatureCodeData::GetUnitText(int index, CString& text) const {
  text.Empty();
  if (index >= 0 && static_cast<std::size_t>(index) < m_units.size()) text = m_units[static_cast<std::size_t>(index)];
  return !text.IsEmpty();
}

void CFeatureCodeData::StoreFeature(std::unique_ptr<CFeatureCode> feature) {
  m_codes.push_back(feature->m_code);
  m_features[Upper(feature->m_code)] = std::move(feature);
}

// ---------------------------------------------------------------------------------------------
// CFeatureFile

bool CFeatureFile::Read(const CString& path, CString& message, uint16_t& crc) {
  message.Empty();
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  const CString fileName = path.Mid(slash + 1);
  if (fileName.GetLength() < 3 || fileName.Right(3).CompareNoCase(u"FEA") != 0) {
    message.Format(kTextLibraryUnreadable, fileName);
    return false;
  }
  m_path = path;
  Clear();
  CFileCE file;
  if (!file.Open(path.GetString(), CFileCE::modeRead | CFileCE::shareDenyWrite, false)) {
    message.Format(kTextLibraryUnreadable, path);
    return false;
  }
  std::vector<CString> all;
  ReadAllLines(file, all);
  LineSource lines(std::move(all));

  CString line;
  if (!lines.Next(line) || line.IsEmpty() || line[0] != u'$') return false;
  int32_t unitCount = 0;
  int32_t featureCount = 0;
  for (bool more = true; more; more = lines.Next(line)) {
    if (line.GetLength() >= 2 && line[0] == u'$' && line[1] == u'F') {
      std::unique_ptr<CFeatureCode> feature = ReadFeature(lines);
      if (feature == nullptr) return false;
      m_data.StoreFeature(std::move(feature));
    } else if (IsTag(line, u"$Ver:")) {
      CString versionLine;
      double version = 0;
      if (!lines.Next(versionLine) || !ParseNumberC(versionLine, version)) {
        message.LoadString(kTextVersionMissing);
        return false;
      }
      if (version > kNewestVersion) {
        message.Format(kTextVersionUnsupported, versionLine);
        return false;
      }
    } else if (IsTag(line, u"$#Units:")) {
      if (!ReadCount(lines, unitCount)) return false;
    } else if (IsTag(line, u"$#Features:")) {
      if (!ReadCount(lines, featureCount)) return false;
    } else if (IsTag(line, u"$Units:")) {
      if (static_cast<std::size_t>(unitCount) > lines.Left()) return false;
      for (int32_t i = 0; i < unitCount; ++i) {
        CString unit;
        lines.Next(unit);
        m_data.AddUnit(unit);
      }
    } else if (IsTag(line, u"$Indices:")) {
      if (static_cast<std::size_t>(featureCount) > lines.Left()) return false;
      for (int32_t i = 0; i < featureCount; ++i) lines.Next(line);
    } else if (IsTag(line, u"$End of File")) {
      break;
    }
  }
  m_data.RebuildEntries();
  return FileCrc(file, crc);
}

// ---------------------------------------------------------------------------------------------
// Attribute buffers from compact values

namespace {

class ValueReader {
 public:
  explicit ValueReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
  template <class T>
  bool Read(T& out) {
    if (m_bytes.size() - m_next < sizeof(T)) return false;
    std::memcpy(&out, m_bytes.data() + m_next, sizeof(T));
    m_next += sizeof(T);
    return true;
  }
  bool ReadText(CString& out) {
    std::u16string text;
    for (char16_t unit = 0;;) {
      if (!Read(unit)) return false;
      if (unit == 0) break;
      text.push_back(unit);
    }
    out = CString(std::move(text));
    return true;
  }

 private:
  const std::vector<uint8_t>& m_bytes;
  std::size_t m_next = 0;
};

const CAttributeMenuItem* ChosenItem(const CAttributeMenu& menu, int32_t index) {
  if (index < 0 || index >= menu.GetSize()) index = 0;
  return menu.GetItem(index);
}

}  // namespace

bool BuildAttributeBuffer(const CRecordAttributeData& data, const CFeatureCodeData& features, CAttributeBuffer& out) {
  out.Free();
  const CFeatureCode* feature = features.GetFeatureByIndex(data.featureIndex);
  if (feature == nullptr) return false;
  out.SetCode(feature->m_code);
  ValueReader values(data.values);
  for (int i = 0; i < feature->GetAttributeCount(); ++i) {
    const CAttribute& attribute = *feature->GetAttribute(i);
    bool ok = true;
    switch (attribute.m_type) {
      case kAttributeText: {
        CString value;
        ok = values.ReadText(value) && out.AddText(attribute.m_name, value);
        break;
      }
      case kAttributeNumber: {
        double value = 0;
        CString unit;
        features.GetUnitText(attribute.m_unit, unit);
        ok = values.Read(value) && out.AddNumber(attribute.m_name, value, attribute.m_decimals, unit);
        break;
      }
      case kAttributeMenu: {
        int32_t index = 0;
        if (!values.Read(index)) {
          ok = false;
          break;
        }
        const CAttributeMenuItem* item = ChosenItem(attribute.m_menu, index);
        CString itemText;
        CString subText;
        if (item != nullptr) {
          itemText = item->m_text;
          if (item->m_subMenu.GetSize() > 0) {
            int32_t subIndex = 0;
            if (!values.Read(subIndex)) {
              ok = false;
              break;
            }
            subText = ChosenItem(item->m_subMenu, subIndex)->m_text;
          }
        }
        out.AddMenu(attribute.m_name, itemText, subText);
        break;
      }
      default:
        break;  // no value of its own
    }
    if (!ok) {
      out.Free();
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// CDescriptionDatabase

namespace {

int CompareNoCase(const char16_t* a, const char16_t* b) { return _wcsicmp(a, b); }

}  // namespace

CDescriptionDatabase::CDescriptionDatabase() : m_set(std::make_unique<Set>(&CompareNoCase)) {}

CDescriptionDatabase::~CDescriptionDatabase() { DeleteTexts(); }

void CDescriptionDatabase::DeleteTexts() {
  if (m_set == nullptr) return;
  for (Set::Entry* e = m_set->First(); e != nullptr; e = m_set->Next(e)) delete e->GetValue();
  m_set->RemoveAll();
}

bool CDescriptionDatabase::AddDescription(const CString& text) {
  if (text.IsEmpty() || m_set == nullptr || m_set->Lookup(text.GetString()) != nullptr) return false;
  auto* copy = new CString(text);
  if (m_set->Insert(copy->GetString(), copy) == nullptr) {
    delete copy;
    return false;
  }
  return true;
}

void CDescriptionDatabase::Clear(bool startAgain) {
  DeleteTexts();
  m_set.reset();
  if (startAgain) m_set = std::make_unique<Set>(&CompareNoCase);
  m_coded.clear();
}

std::vector<CString> CDescriptionDatabase::GetDescriptions() const {
  std::vector<CString> texts;
  if (m_set == nullptr) return texts;
  for (Set::Entry* e = m_set->First(); e != nullptr; e = m_set->Next(e)) texts.push_back(*e->GetValue());
  return texts;
}

void CDescriptionDatabase::AddCodedDescription(const CString& code, const CString& description) {
  m_coded.push_back(CCodedDescription{code, description});
}
