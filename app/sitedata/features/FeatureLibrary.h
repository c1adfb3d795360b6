#pragma once
// The feature-code library file (".FEA"), the feature-code data a document keeps from it, the
// building of attribute buffers from a record's compact attribute values, and the site's set of
// point descriptions.
//
// Library file: single-byte text lines, CR LF. A line beginning with "$" is a tag; fields are
// separated by ",".
//   $Ver:           next line: the version (at most 2.01)
//   $#Units:        next line: the number of unit names
//   $Units:         that many lines, one unit name each
//   $#Features:     next line: the number of features
//   $F...           one feature: a header line (code, attribute line count, kind 1-3,
//                   description, number[, colour]) and its attribute lines
//   $Indices:       as many lines as the feature count, skipped
//   $End of File    reading ends
// Attribute lines by their first field: 1 text (name, maximum length); 2 number (name, decimals,
// upper, lower, default, unit 1-based); 3 menu (name, item count n, selected item 1-based, n
// groups of item text, sub-item count, selected sub-item 1-based, then each item's sub-item
// texts); 4 appearance of the attribute before it (two blocks of eleven numbers).
//
// Counts in the file are checked against what the file holds: a count below zero or above the
// lines (or fields) that are left fails the read.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/sitedata/features/AttributeBuffer.h"
#include "app/sitedata/records/OrderedMap.h"
#include "platform/core/CString.h"

class CFeatureCode;
class CFeatureFile;

// One entry of the code choice: a text and its (empty) attribute buffer.
struct CCodedEntry {
  CString text;
  CAttributeBuffer attributes;
};

class CFeatureCodeData {
 public:
  CFeatureCodeData();
  virtual ~CFeatureCodeData();
  CFeatureCodeData(const CFeatureCodeData&) = delete;
  CFeatureCodeData& operator=(const CFeatureCodeData&) = delete;

  // Clear, then copies the codes, deep copies of the features and the units of `file`; true when
  // any unit was copied.
  bool LoadFrom(const CFeatureFile& file);
  // Deletes the features, empties codes and units, rebuilds the entries.
  void Clear();
  // The entry of text 30119, then one per code.
  void RebuildEntries();
  // The feature of the code at `index` of the codes; null when there is none.
  CFeatureCode* GetFeatureByIndex(int index) const;
  // The feature of `code`, compared in upper case; null when missing.
  CFeatureCode* LookupFeature(const CString& code) const;
  // The unit name at `index` (empty when none); true when it is not empty.
  bool GetUnitText(int index, CString& text) const;

  // Filled by the library reader.
  void StoreFeature(std::unique_ptr<CFeatureCode> feature);
  void AddUnit(const CString& unit) { m_units.push_back(unit); }

  const std::vector<CString>& GetCodes() const { return m_codes; }
  const std::vector<CString>& GetUnits() const { return m_units; }
  int GetFeatureCount() const { return static_cast<int>(m_features.size()); }
  const std::vector<std::unique_ptr<CCodedEntry>>& GetEntries() const { return m_entries; }

 private:
  std::map<CString, std::unique_ptr<CFeatureCode>> m_features;  // by upper-case code
  std::vector<CString> m_codes;
  std::vector<CString> m_units;
  std::vector<std::unique_ptr<CCodedEntry>> m_entries;
};

class CFeatureFile {
 public:
  // Reads the library at `path`. On success `crc` is the CRC-16 of the whole file. On failure
  // `message` holds the text to show (30029, 30120 or 30121), or is empty; the data read so far
  // stays.
  bool Read(const CString& path, CString& message, uint16_t& crc);
  void Clear() { m_data.Clear(); }
  const CFeatureCodeData& GetData() const { return m_data; }
  const CString& GetPath() const { return m_path; }

 private:
  CString m_path;
  CFeatureCodeData m_data;
};

// The compact attribute values a record keeps: the index of its feature in the codes and, per
// attribute, its value bytes (a text with its terminating zero, a double, or a 32-bit item index
// followed, for an item with a sub-menu, by a 32-bit sub-item index).
struct CRecordAttributeData {
  int32_t featureIndex = -1;
  std::vector<uint8_t> values;
};

// Turns a record's compact values into an attribute buffer. False (and `out` empty) when the
// feature is unknown or the values end before every attribute has its value.
bool BuildAttributeBuffer(const CRecordAttributeData& data, const CFeatureCodeData& features, CAttributeBuffer& out);

// A pair of description texts.
struct CCodedDescription {
  CString code;
  CString description;
};

// The site's point descriptions, each at most once (ignoring case), and its coded descriptions.
class CDescriptionDatabase {
 public:
  CDescriptionDatabase();
  ~CDescriptionDatabase();
  CDescriptionDatabase(const CDescriptionDatabase&) = delete;
  CDescriptionDatabase& operator=(const CDescriptionDatabase&) = delete;

  // False for an empty text and for one already in the set (ignoring case).
  bool AddDescription(const CString& text);
  // Deletes every text and the set (a new empty set when `startAgain`) and every coded
  // description.
  void Clear(bool startAgain);
  int GetCount() const { return m_set ? m_set->GetCount() : 0; }
  // The texts in order (ignoring case).
  std::vector<CString> GetDescriptions() const;
  void AddCodedDescription(const CString& code, const CString& description);
  const std::vector<CCodedDescription>& GetCodedDescriptions() const { return m_coded; }

 private:
  using Set = COrderedMap<const char16_t*, CString>;
  void DeleteTexts();

  std::unique_ptr<Set> m_set;
  std::vector<CCodedDescription> m_coded;
};
