#pragma once
// What the record store needs of the document that owns it. The job-file document implements
// it; tests use a fake. Every operation that writes reports false on failure.

class CAttributeBuffer;
class CLayerDatabase;
class CMappingDatabase;
class CPointDatabase;
class CPointRecord;
class CRecord;
class CRecordDatabase;
#include "platform/core/PlatformNames.h"  // CString

class CRecordOwner {
 public:
  virtual ~CRecordOwner() = default;

  // The databases the owner holds; the record store keeps them in step.
  virtual CRecordDatabase& GetRecordDatabase() = 0;
  virtual CPointDatabase& GetPointDatabase() = 0;
  virtual CLayerDatabase& GetLayerDatabase() = 0;
  virtual CMappingDatabase& GetMappingDatabase() = 0;

  // Job-file writes of one record.
  // Stores a new record (layer -2 resolves to the current layer; pending attributes move into
  // the file).
  virtual bool StoreNewRecord(CRecord& record) = 0;
  // Rewrites a stored record now.
  virtual bool UpdateRecord(CRecord& record) = 0;
  // Queues a stored record for a rewrite when the program is idle.
  virtual bool QueueRecord(CRecord& record) = 0;
  // Deletes a stored record and its attribute record from the file.
  virtual bool RemoveRecord(CRecord& record) = 0;
  virtual void SetModified(bool modified) = 0;
  // The record's attribute record; WriteAttributes with null deletes it.
  virtual bool ReadAttributes(CRecord& record, CAttributeBuffer& out) = 0;
  virtual bool WriteAttributes(CRecord& record, const CAttributeBuffer* attributes) = 0;
  // A record stayed in the store although its job-file write failed: the owner keeps this in
  // the job file's error state, which the document checks after each store to warn the operator.
  virtual void NoteFailedWrite(CRecord& record) = 0;
  // Writes the job information (which holds the current layer id).
  virtual bool SaveJobInfo() = 0;

  // Points.
  virtual bool AcceptNewPoint(CPointRecord& point) = 0;
  // A valid name derived from `name` that no point uses.
  virtual CString NextPointName(const CString& name) = 0;
  virtual void SetLastPointName(const CString& name) = 0;
  // Adds a point or line code to the site's description set.
  virtual void AddDescription(const char16_t* text) = 0;
  // Elevation of the design surface at (x, y); the null value where there is none.
  virtual double GetDesignElevationAt(double x, double y) = 0;
  // The site setting that draws the stake-out flags of staked design points.
  virtual bool DrawsStakeoutFlags() = 0;
};
