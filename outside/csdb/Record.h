#pragma once
// A record object of the component: the common fields every record has, its kind, and the
// values of its kind by name (compared whole when records are compared).

#include <map>
#include <string>

#include "outside/csdb/CsdbInterfaces.h"
#include "outside/csdb/RecordKinds.h"
#include "platform/com/ComObject.h"

namespace marvek::csdb {

class Record;

// Reaches the C++ object behind a record interface of this component (null for another's).
struct IRecordSelf : IUnknown {
  static constexpr IID iid = MakeGuid("6A3B0E12-52C4-4F0B-9D61-7C2E4B1A0C01");
  virtual Record* Self() = 0;
 protected:
  ~IRecordSelf() = default;
};

class Record : public IDatabaseRecord, public ISystemEdit, public IRecordSelf {
 public:
  explicit Record(const RecordKind& kind) : m_kind(&kind) {}

  void* InterfaceFor(REFIID iid);

  // IDatabaseRecord
  HRESULT get_Type(LONG* code) override;
  HRESULT get_Name(BSTR* name) override;
  HRESULT put_Name(BSTR name) override;
  HRESULT get_ExportName(BSTR* name) override;
  HRESULT put_ExportName(BSTR name) override;
  HRESULT Unused8() override { return E_NOTIMPL; }
  HRESULT get_Hidden(VARIANT_BOOL* hidden) override;
  HRESULT put_Hidden(VARIANT_BOOL hidden) override;
  HRESULT get_System(VARIANT_BOOL* system) override;
  HRESULT get_Description(BSTR* text) override;
  HRESULT put_Description(BSTR text) override;
  HRESULT get_SystemNumber(SHORT* number) override;
  HRESULT Copy(IDatabaseRecord** copy) override;
  HRESULT Unused16() override { return E_NOTIMPL; }
  HRESULT Unused17() override { return E_NOTIMPL; }
  HRESULT get_Key(BSTR* key) override;
  // ISystemEdit
  HRESULT put_System(VARIANT_BOOL system) override;
  HRESULT put_SystemNumber(SHORT number) override;
  HRESULT Unused5() override { return E_NOTIMPL; }
  HRESULT Unused6() override { return E_NOTIMPL; }
  HRESULT put_UpgradeLevel(SHORT) override { return E_NOTIMPL; }
  // IRecordSelf
  Record* Self() override { return this; }

  const RecordKind& Kind() const { return *m_kind; }
  Family GetFamily() const { return m_kind->family; }
  const std::u16string& Name() const { return m_name; }
  const std::u16string& ExportName() const { return m_exportName; }
  void SetNames(std::u16string name, std::u16string exportName);
  // The key text; a zone's names its zone group.
  std::string Key() const;
  // References to other records by role ("ZoneGroup", "Datum", "Ellipsoid", "Geoid", "Zone");
  // null removes one.
  void SetReference(std::u16string_view role, IDatabaseRecord* target);
  Record* Reference(std::u16string_view role) const;
  const std::map<std::u16string, com::ComPtr<IDatabaseRecord>, std::less<>>& References() const { return m_references; }
  // A zone's group (null: none).
  void SetZoneGroup(IDatabaseRecord* group) { SetReference(kZoneGroupRole, group); }
  Record* ZoneGroup() const { return Reference(kZoneGroupRole); }
  static constexpr std::u16string_view kZoneGroupRole = u"ZoneGroup";

  // The values of the kind by name; records with the same key and equal values are equal.
  std::map<std::u16string, com::Variant>& Values() { return m_values; }
  bool SameValues(const Record& other) const;
  // Sets the common fields as stored (for loading).
  void SetCommon(std::u16string description, bool hidden, bool system, SHORT systemNumber);
  const std::u16string& Description() const { return m_description; }
  bool Hidden() const { return m_hidden; }
  bool IsSystem() const { return m_system; }
  SHORT SystemNumber() const { return m_systemNumber; }

 private:
  const RecordKind* m_kind;
  std::u16string m_name;
  std::u16string m_exportName;
  std::u16string m_description;
  bool m_hidden = false;
  bool m_system = false;
  SHORT m_systemNumber = -1;
  std::map<std::u16string, com::ComPtr<IDatabaseRecord>, std::less<>> m_references;
  std::map<std::u16string, com::Variant> m_values;
};

// A new record object of a kind, with one reference, asked for `riid`.
HRESULT CreateRecord(const RecordKind& kind, IUnknown* outer, REFIID riid, void** object);
// The record behind an interface of this component, or null.
Record* RecordOf(IUnknown* object);

}  // namespace marvek::csdb
