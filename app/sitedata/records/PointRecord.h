#pragma once
// Point records and the point database: the name index of the document's points, ordered by
// the natural name order, which keeps the record store, the spatial index and the lines in
// step when a point is added, renamed, moved or removed.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/foundation/values/Location.h"
#include "app/sitedata/records/OrderedMap.h"
#include "app/sitedata/records/Record.h"
#include "platform/core/CString.h"

class CPolyRecordData;

// The line data objects that use a point (as vertices or as an anchor), each with the number of
// its references to the point; kept by the lines (PolyRecord.cpp). The first line is held in
// place, further ones (a point shared by lines) in a list of their own: a point used by one line
// costs no allocation, and finding a point's lines costs no lookup. A copy of a point is used by
// no line.
class PointLineUsers {
 public:
  struct User {
    CPolyRecordData* line = nullptr;
    int32_t count = 0;
  };

  PointLineUsers() = default;
  PointLineUsers(const PointLineUsers&) noexcept {}
  PointLineUsers& operator=(const PointLineUsers&) noexcept { return *this; }

  void Use(CPolyRecordData* line);
  void Unuse(CPolyRecordData* line);
  bool Uses(const CPolyRecordData* line) const;
  int Count() const { return m_first.line == nullptr ? 0 : 1 + (m_more ? static_cast<int>(m_more->size()) : 0); }
  // Every line, the first one first.
  template <class F>
  void ForEach(F&& f) const {
    if (m_first.line == nullptr) return;
    f(m_first.line);
    if (m_more) {
      for (const User& user : *m_more) f(user.line);
    }
  }

 private:
  User m_first;
  std::unique_ptr<std::vector<User>> m_more;  // never empty when present
};

class CPointRecord : public CRecord {
 public:
  // Flags word bit: the point is hidden (not drawn, not counted in extents).
  static constexpr int32_t kHidden = 0x20;

  CPointRecord();
  ~CPointRecord() override;

  bool IsValid() const override;
  void AddToExtents(Extents2D& extents) const override;
  bool IsInBox(double left, double top, double right, double bottom) const override;
  RECORD_HEADER* GetHeader() override { return &m_header; }
  using CRecord::GetHeader;
  // Copies kind, code, layer, owner, position, measurement position, flags and second word;
  // with `attributes`, the source's attributes are read into it. Not the point name, the file
  // and attribute positions, the selection bits or the reference flag.
  virtual bool CopyFrom(CPointRecord& source, CAttributeBuffer* attributes);

  const char16_t* GetPointName() const { return m_name; }
  // False for a name that is not valid. A point in its owner's index leaves every point-linked
  // line it was a vertex of and is indexed again; a name held by another point is replaced by
  // the owner's next free name.
  bool SetPointName(const char16_t* text);
  const CLocation& GetPosition() const { return m_position; }
  // Stores the position (also null values), clears the measurement position, flags and second
  // word, keeps the spatial index and the lines in step, and commits.
  bool SetPosition(double x, double y, double z);
  const CLocation& GetMeasurementPosition() const { return m_measurement; }
  bool SetMeasurementPosition(double a, double b, double c);
  bool HasMeasurementPosition() const { return m_measurement.IsValid(); }
  bool ClearMeasurementPosition();
  int32_t GetFlags() const { return m_flags; }
  bool SetFlags(int32_t flags);
  int32_t GetSecondWord() const { return m_secondWord; }
  bool SetSecondWord(int32_t value);
  bool IsHidden() const { return (m_flags & kHidden) != 0; }
  // Marks a point taken from the site's reference job; returns the file position.
  uint32_t SetReferenceFlag();
  bool IsReference() const { return m_reference; }
  // True when the name holds a character that is not a decimal digit.
  bool HasNonDigit() const;
  // Same position (LocationsEqual), same name and same code, both ignoring case.
  bool IsSamePoint(const CPointRecord& other) const;
  // The lines that use this point; only the lines change it.
  PointLineUsers& GetLineUsers() { return m_lines; }
  const PointLineUsers& GetLineUsers() const { return m_lines; }

 protected:
  RECORD_HEADER m_header;
  char16_t m_name[kMaxRecordName + 1] = {};
  bool m_reference = false;  // in the padding after the name
  CLocation m_position{kNullValue, kNullValue, kNullValue};
  CLocation m_measurement{kNullValue, kNullValue, kNullValue};
  int32_t m_flags = 0;
  int32_t m_secondWord = 0;
  PointLineUsers m_lines;
};

// The kind of point the field document creates: adds the design elevation under the point and
// the job point that staked it.
class CFSPointRecord : public CPointRecord {
 public:
  bool CopyFrom(CPointRecord& source, CAttributeBuffer* attributes) override;

  CPointRecord* GetStakedPoint() const { return m_staked; }
  void SetStakedPoint(CPointRecord* point) { m_staked = point; }
  double GetDesignElevation() const { return m_designElevation; }
  bool IsDesignElevationComputed() const { return m_designComputed != 0; }
  // The owner's design elevation at the point (null where there is none); marks it computed.
  double UpdateDesignElevation();
  // Updates every point of `owner`'s point database in name order, under a wait dialog (text
  // 6699) when `showWait`.
  static void UpdateAllDesignElevations(CRecordOwner& owner, bool showWait);
  bool IsStakeoutFlagShown() const;

 private:
  CPointRecord* m_staked = nullptr;
  double m_designElevation = kNullValue;
  int32_t m_designComputed = 0;
};

// A reference point of the satellite correction service, with its reference position.
class CFSArveloPointRecord : public CFSPointRecord {
 public:
  void SetReferencePosition(double x, double y, double z) { m_reference = CLocation(x, y, z); }
  CLocation GetReferencePosition() const { return m_reference; }

 private:
  CLocation m_reference{0.0, 0.0, 0.0};
};

class CPointDatabase {
 public:
  using Index = COrderedMap<const char16_t*, CPointRecord>;
  using Entry = Index::Entry;
  using Position = Entry*;

  explicit CPointDatabase(CRecordOwner* owner);
  CPointDatabase(const CPointDatabase&) = delete;
  CPointDatabase& operator=(const CPointDatabase&) = delete;

  // Adds a point to the index and the record store (with `store`, also to the job file). Unless
  // `keepName`, a name already used gives the point the owner's next free name. False, and
  // nothing added, for an invalid point, a refusal by the owner or a name still taken. A failed
  // job-file write keeps the point (true) and is noted with the owner.
  bool AddPoint(CPointRecord* point, bool store, bool keepName);
  // Takes the entry's point out of the index and the record store (and with `deleteFromFile`
  // out of the job file; with `detachFromLines` out of every line). The caller owns the point.
  bool RemovePoint(Entry* entry, bool deleteFromFile, bool detachFromLines);
  Entry* Find(const char16_t* name);
  CPointRecord* FindPoint(const char16_t* name);
  int GetCount() const { return m_index ? m_index->GetCount() : 0; }
  Position GetHeadPosition() const { return m_index ? m_index->First() : nullptr; }
  Position GetTailPosition() const { return m_index ? m_index->Last() : nullptr; }
  // The position of the first point whose name does not come before `name` in the name order;
  // null when there is none.
  Position GetPositionFrom(const char16_t* name) const;
  CPointRecord* GetNext(Position& position) const;
  CPointRecord* GetPrev(Position& position) const;
  // Forgets every entry (the records are not touched); with `newIndex` a new empty index is
  // made, else the database is left without one.
  void Reset(bool newIndex);

 private:
  CRecordOwner* m_owner;
  std::unique_ptr<Index> m_index;
  CString m_lastName;
  Entry* m_lastEntry = nullptr;
};

// The point of that name in `points` (CPointDatabase::Find: a valid point name, the last name
// looked up cached); null when there is none or no database.
CPointRecord* FindPointByName(const CString& name, CPointDatabase* points);
