/*
 * Lets the record store and its databases run in tests without a job file. The databases call back
 * into the fake document, which logs many of the calls in public lists, hands out file positions
 * and keeps attributes in a map, so a test can act on a database and then look at the lists. The
 * line classes do the same for the links between points and lines. Switches such as failWrites are
 * plain members that a test sets before the call it wants to influence.
 */
#pragma once
// A document for record-store tests: owns the four databases, stores records in memory with
// increasing file positions, and records every call. Writes can be made to fail.

#include <map>
#include <vector>

#include "app/sitedata/features/AttributeBuffer.h"
#include "app/sitedata/records/Layers.h"
#include "app/sitedata/records/LineLinks.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/Record.h"
#include "app/sitedata/records/RecordOwner.h"
#include "app/sitedata/records/SpatialIndex.h"

class FakeRecordOwner : public CRecordOwner {
 public:
  CRecordDatabase& GetRecordDatabase() override { return records; }
  CPointDatabase& GetPointDatabase() override { return points; }
  CLayerDatabase& GetLayerDatabase() override { return layers; }
  CMappingDatabase& GetMappingDatabase() override { return mapping; }

  bool StoreNewRecord(CRecord& record) override {
    // Logged before the failure check, so a test sees the attempt even when the write fails. The
    // update, queue and remove calls do the same.
    stored.push_back(&record);
    if (failWrites) return false;
    record.SetFilePosition(nextPosition);
    // The first record gets 100 and the next 200. Attributes take one more position in between: a
    // first record with attributes gets 100 and its attributes 200, so the next record starts at
    // 201.
    nextPosition += 100;
    if (record.GetLayerId() == kLayerCurrent) record.GetHeader()->layerId = layers.GetCurrentLayerId();
    if (RECORD_HEADER* h = record.GetHeader(); h->pendingAttributes != nullptr) {
      fileAttributes[&record] = *h->pendingAttributes;
      // Comes after the copy above, so the stored attributes do not depend on the pending buffer
      // once the header has let go of it.
      h->Release();
      h->attributePosition = nextPosition++;
    }
    return true;
  }
  bool UpdateRecord(CRecord& record) override {
    updated.push_back(&record);
    return !failWrites;
  }
  bool QueueRecord(CRecord& record) override {
    queued.push_back(&record);
    return !failWrites;
  }
  bool RemoveRecord(CRecord& record) override {
    removed.push_back(&record);
    // A failed removal leaves the file position as it was, so the record still has its place in
    // the file.
    if (failWrites) return false;
    record.SetFilePosition(0);
    return true;
  }
  // Sticky: a later SetModified(false) does not clear it, so a test can tell whether anything was
  // ever marked as modified.
  void SetModified(bool m) override { modified = modified || m; }
  bool ReadAttributes(CRecord& record, CAttributeBuffer& out) override {
    auto it = fileAttributes.find(&record);
    // Leaves `out` untouched when the record has no attributes in the map.
    if (it == fileAttributes.end()) return false;
    out.CopyFrom(it->second);
    return true;
  }
  bool WriteAttributes(CRecord& record, const CAttributeBuffer* attributes) override {
    if (failWrites) return false;
    if (attributes == nullptr) {
      fileAttributes.erase(&record);
    } else {
      fileAttributes[&record] = *attributes;
    }
    return true;
  }
  void NoteFailedWrite(CRecord& record) override { failedWrites.push_back(&record); }
  bool SaveJobInfo() override {
    ++jobInfoSaves;
    return true;
  }
  bool AcceptNewPoint(CPointRecord&) override { return acceptPoints; }
  CString NextPointName(const CString& name) override {
    // Ignores the requested name and returns the first free one of N1, N2 and so on; with N1 in
    // use the result is N2.
    for (int n = 1;; ++n) {
      CString candidate;
      candidate.Format(u"N%d", n);
      if (points.FindPoint(candidate) == nullptr) return candidate;
    }
    (void)name;
  }
  void SetLastPointName(const CString& name) override { lastPointName = name; }
  void AddDescription(const char16_t* text) override { descriptions.push_back(CString(text)); }
  // Gives tests both outcomes by the sign of x: a surface at 42 from x = 0 upwards, and none for
  // negative x.
  double GetDesignElevationAt(double x, double) override { return x >= 0 ? 42.0 : kNullValue; }
  bool DrawsStakeoutFlags() override { return drawStakeoutFlags; }

  // Makes a point with a name, code and position (not added).
  static CPointRecord* MakePoint(const char16_t* name, double x = 0, double y = 0, double z = kNullValue,
                                 const char16_t* code = u"") {
    // The caller owns the new point until it is added to a database.
    auto* p = new CFSPointRecord;
    p->SetPointName(name);
    p->SetPosition(x, y, z);
    p->SetName(code);
    return p;
  }

  // Makes the record and attribute writes report false; ReadAttributes and SaveJobInfo do not look
  // at it.
  bool failWrites = false;
  bool acceptPoints = true;
  bool modified = false;
  bool drawStakeoutFlags = true;
  int jobInfoSaves = 0;
  uint32_t nextPosition = 100;
  CString lastPointName;
  std::vector<CRecord*> stored, updated, queued, removed, failedWrites;
  std::vector<CString> descriptions;
  std::map<const CRecord*, CAttributeBuffer> fileAttributes;

  // Destroyed in reverse order: the record store first, while the others still exist.
  CLayerDatabase layers{this};
  CPointDatabase points{this};
  // The databases receive `this` while the document is still under construction and `records` does
  // not exist yet, so their constructors may keep the pointer but must not call through it.
  CMappingDatabase mapping{this};
  CRecordDatabase records{this};
};

// A stand-in for the line records: lines are plain records of kind 2 listing point vertices.
class FakeLine : public CRecord {
 public:
  FakeLine() {
    header.Init();
    header.kind = kRecordLine;
    header.layerId = kLayerCurrent;
  }
  ~FakeLine() override {
    header.Release();
    ++destroyed;
  }
  bool IsValid() const override { return true; }
  RECORD_HEADER* GetHeader() override { return &header; }
  using CRecord::GetHeader;

  RECORD_HEADER header;
  std::vector<CPointRecord*> vertices;
  bool pointLinked = true;
  // Shared by all lines in the test program and not reset here, so compare it with its value at
  // the start of the test.
  static inline int destroyed = 0;
};

class FakeLineLinks : public CLineLinks {
 public:
  // Installs this object as the active line links and keeps the one it replaces. The destructor
  // puts that one back, so nested instances must end in reverse order.
  FakeLineLinks() { previous = SetLineLinks(this); }
  ~FakeLineLinks() override { SetLineLinks(previous); }

  void DetachPointFromLines(CPointRecord& point) override {
    // Logged even for a point without an owner, which has no store whose lines could be searched.
    detached.push_back(&point);
    if (point.GetOwner() == nullptr) return;
    CRecordDatabase& records = point.GetOwner()->GetRecordDatabase();
    for (RecordIterator it = records.GetHeadPosition(kRecordLine); it.HasNext();) {
      // The cast relies on every line record in the store being a FakeLine.
      auto* line = static_cast<FakeLine*>(records.GetNext(it));
      // Drops every occurrence of the point. A line of A and B that loses A keeps one vertex, is
      // then cleared, and from there on counts as empty in IsEmptyPointLinkedLine.
      std::erase(line->vertices, &point);
      // A line of one vertex is no line: it loses its segments.
      if (line->vertices.size() < 2) line->vertices.clear();
    }
  }
  void LinesFollowPoint(CPointRecord& point, const CLocation& old) override {
    followed.push_back({&point, old});
  }
  bool IsEmptyPointLinkedLine(CRecord& line) override {
    auto& fake = static_cast<FakeLine&>(line);
    return fake.pointLinked && fake.vertices.empty();
  }

  CLineLinks* previous = nullptr;
  std::vector<CPointRecord*> detached;
  std::vector<std::pair<CPointRecord*, CLocation>> followed;
};
