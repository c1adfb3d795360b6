#pragma once
// What the measure dialogs and the measure mode share: the point to store next (its name, code,
// prompts and checks), continuous recording by distance moved and along the design, and the line
// being measured with its polygon and rubber band on the map. The store step lives here once;
// the dialog or mode that hosts the session gives it its window, its design object, the records
// it writes and the soft keys it shows.
//
// User-interface thread only. Positions are grid metres.

#include "app/fieldwork/MeasuredLines.h"
#include "app/fieldwork/MeasuredPoint.h"
#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "common/values/RefCount.h"

struct CMeasureRecord;
class CMapLineObj;
class CMapPolyObj;
class CPointRecord;
class CPolyRecord;

// The continuous-recording flag of measuring (the function runner's), program-wide.
bool IsMeasureRecording();

class CMeasureSession {
 public:
  CMeasureSession();
  virtual ~CMeasureSession();
  CMeasureSession(const CMeasureSession&) = delete;
  CMeasureSession& operator=(const CMeasureSession&) = delete;

  // ---- what the host gives ----
  virtual CWnd* SessionWindow() = 0;
  virtual ZtRefPtr<ZtRefCount> SessionObject() = 0;
  virtual bool IsSurfaceMeasurement() = 0;
  // The soft keys while recording (stop, store now) or of a tracking method when it stopped.
  virtual void ShowRecordingKeys(bool recording) = 0;
  // The line's polygon and rubber band drawn again.
  virtual void RedrawLine() = 0;
  // Leaves the host (a line was closed and the next one was cancelled).
  virtual void CancelSession() {}
  virtual CString GetDefaultPointName() { return CString(); }
  virtual void OnPointStored(CPointRecord& point, const MEASURED_POSITION& measured) {
    (void)point;
    (void)measured;
  }
  virtual void OnLinePointStored(CPolyRecord& line, CPointRecord& point, const MEASURED_POSITION& measured) {
    (void)line;
    (void)point;
    (void)measured;
  }
  virtual void UpdateTitle() {}
  virtual void SaveNextPointName(const CString& name) { (void)name; }

  // ---- recording and storing ----
  virtual void StartRecording(bool silent);
  virtual void StopRecording();
  virtual bool ConfirmMeasuredPoint(MEASURED_POINT& point);
  virtual bool OnRecordingStarting();
  virtual void OnRecordingEnded();
  bool IsRecording() const;
  // The store step: one point from a new shot or the position at hand, or from the last position
  // seen while recording.
  void MeasureAndStore(bool newShot, bool fromLastSeen);
  // The recording decision for a complete position that passed the host's check: along the
  // design when one is required, else by the distance moved from the last stored position.
  void RecordPosition(const void* record, const CLocation& position, double design, double reference);
  // The design elevation under the position, and the position's height above it.
  double GetDesignElevation(const CLocation& position);
  double GetCutFill(const CLocation& position);

  // ---- lines ----
  // Switches the line mode (0 single points; 1 open line, 2 closed survey line, 3 inner
  // boundary, 4 boundary; `newLine` a new line, else one to continue). False when cancelled.
  bool StartMeasureLine(int mode, bool surveyLine, bool newLine);
  CPolyRecord* CreateMeasureLine(bool surveyLine, int mode);
  CPolyRecord* ChooseMeasureLine(int mode, bool surveyLine);
  bool OfferToCloseLine();
  // The name and code prompt for the next single point; on OK its name, code and prompt-again
  // box are taken. False on Cancel.
  bool AskPointNameAndCode();

  int GetLineMode() const { return m_lineMode; }
  CPolyRecord* GetCurrentLine() const { return m_line; }
  const CLocation& LastStoredPosition() const { return m_lastStored; }
  const CString& PointName() const { return m_pointName; }
  const CString& LinePointName() const { return m_linePointName; }
  const CString& PointCode() const { return m_pointCode; }

  bool m_promptForName = true;
  bool m_askElevationOffset = false;
  bool m_requireDesignElevation = false;
  bool m_requireReferenceElevation = false;
  bool m_surveyLine = false;
  // Open lines are checked for crossings also when they are survey lines (the measure mode).
  bool m_checkSurveyLines = false;
  int32_t m_pointLayer = -1;
  CString m_pointName;
  CString m_linePointName;
  CString m_pointCode;
  CFSSurveyPointCode m_namePrompt;
  CFSElevationOffset m_elevationOffset;
  CFSElevationOffsetOption m_elevationOffsetOption;

 protected:
  // The line the program-wide settings name, continued when it is of a kind the host measures;
  // else the host begins with single points and the settings keep the line.
  void RestoreLine(marvek::fieldwork::MeasuredLineFamily family);
  // The line, its settings and the map objects after a mode change.
  void TakeLine(CPolyRecord* line, int mode, bool surveyLine);
  void RebuildLineObjects();
  // The line check of the store step; false (recording stopped, message shown) when refused.
  bool CheckLineEdge(const CLocation& next);
  // The station and offset of a position on the host's design object (null without one).
  void StationOffsetOn(const CLocation& position, double& station, double& offset);
  // A record-file line of the work order (with the averaged shots under method 7).
  void LogMeasureRecord(const CMeasureRecord& record, unsigned kind, unsigned description);
  // The record-file line of a stored point or line vertex (`line` names the line).
  void WriteMeasureRecord(const CPointRecord& point, const MEASURED_POSITION& measured, unsigned kind,
                          unsigned description, const CPolyRecord* line);

  CPolyRecord* m_line = nullptr;
  int m_lineMode = 0;
  CLocation m_lastStored{kNullValue, kNullValue, kNullValue};
  CLocation m_lastSeen{0.0, 0.0, kNullValue};
  MEASURED_POSITION m_lastSeenMeasured;
  bool m_insideDesign = false;
  ZtRefPtr<CMapLineObj> m_rubberBand;
  ZtRefPtr<CMapPolyObj> m_linePolygon;

 private:
  bool StoreStep(bool newShot, bool fromLastSeen);
};
