#pragma once
// Points, curves, spirals, vertical polylines and engine polylines ("sarnics") built through the
// design-model engine, the polyline-segment library and the geodetic geometry library. The road
// key-in lists chain them into alignments; surfaces and volumes use a closed sarnic as a region.
//
// Coordinates, lengths and stations are in metres here and cross to the engine in its units
// (EngineContext.h); azimuths are degrees clockwise from north; turn +1 is a clockwise curve. Each
// object keeps a status number, -1 until an operation fails:
//   1 or 3 a segment insert failed (1 when the node limit stopped it); 2 engine record or sarnic
//   not made; 3 a line or curve could not be added; 4 invalid record; 5 record information
//   unreadable; 6 sarnic of fewer than two nodes; 7 horizontal alignment not saved (new); 9 not
//   saved (replacing); 10 vertical alignment not saved; 11 header or station not set; 12 fewer
//   than two nodes (or two whose second is not of kind 7).
// Operations answer false on failure and never show a message.

#include <array>
#include <vector>

#include "app/segments/TriVertex.h"
#include "common/values/NullValue.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"

class CVxSarnic;

inline constexpr int kVxStatusNone = -1;

class CVxPoint : public ZtRefCount {
 public:
  CVxPoint();
  CVxPoint(double x, double y);
  // x and y are set (not the engine's null).
  bool IsValid() const;
  void Assign(const CVxPoint& other);
  // The node of an empty sarnic, or a line to the point.
  bool InsertIntoSarnic(int sarnic);
  // The end point of a line to the point.
  bool InsertLineEndIntoSarnic(int sarnic);
  // This point becomes the end of the line from `start` along `azimuth` for `length`; false (and
  // unchanged) for a null azimuth or length or a negative length.
  bool TraverseLine(const CVxPoint& start, double azimuth, double length);

  int m_status = kVxStatusNone;
  double m_x, m_y, m_z;
  CString m_name;
};

class CVxCurve : public ZtRefCount {
 public:
  CVxCurve();
  // The arc from `start` along the start azimuth, turning `turn`, of `radius` and arc `length`;
  // false and unchanged for a null azimuth, radius or length, a radius not above 0, a negative
  // length or no turn.
  bool Compute(const CVxPoint& start, int turn, double azimuth, double radius, double length);
  bool InsertIntoSarnic(int sarnic);

  int m_status = kVxStatusNone;
  CVxPoint m_start, m_centre, m_end;
  double m_radius, m_length;
  int m_turn = 0;
};

class CVxSpiral : public ZtRefCount {
 public:
  CVxSpiral();
  // The spiral from `start` along the start azimuth from `startRadius` to `endRadius` (0 is
  // straight) over `length`: its tangents' intersection point and end point. False for both radii
  // not above 0, a negative length or no turn.
  bool Compute(const CVxPoint& start, int turn, double azimuth, double startRadius, double endRadius, double length);
  bool InsertIntoSarnic(int sarnic);

  int m_status = kVxStatusNone;
  double m_length, m_startRadius, m_endRadius, m_fourth;
  int m_turn = 0;
  CVxPoint m_intersection, m_end;
};

// A grade point of a vertical polyline. Kinds 1 and 7 are plain grade points; 8 carries a curve
// of engine code 5 (by radius), 9 one of code 3 (by length); others code 0.
class CVxPlineNode : public ZtRefCount {
 public:
  CVxPlineNode(double station, double elevation, CVxSarnic* owner, int kind, const std::array<double, 7>& parameters);
  int CurveCode() const;
  bool HasCurve() const { return m_kind != 1 && m_kind != 7; }
  // Appends the grade point (and its curve) to the engine's vertical polyline record.
  bool AddToRecord(int record);
  // Moves grade point `index` (0-based) of the record here and sets its curve.
  bool MoveInRecord(int record, int index);

  int m_status = kVxStatusNone;
  double m_station, m_elevation;
  CVxSarnic* m_owner;  // borrowed
  int m_kind;
  std::array<double, 7> m_parameters;
};

class CVxPolyline : public ZtRefCount {
 public:
  ~CVxPolyline() override;
  void AddNode(CVxPlineNode* node);
  // The engine record of the nodes (status 12 for too few, 2 when the engine refuses it).
  bool MakeRecord();
  bool SetStartStation(double station);
  bool ToDxfPolylines(CPtrArray& entities);
  bool ToVertices(std::vector<std::array<double, 4>>& vertices);
  // Names the record and saves it as a vertical alignment, replacing one of that name when asked.
  bool SaveAsVerticalAlignment(const CString& name, bool replace);
  // False when the curve of grade point `index` (0-based) reads back more than 0.001 away from
  // `value` (codes 3 and 5 only).
  bool CheckCurve(int index, double value);
  int GetRecord() const { return m_record; }

  int m_status = kVxStatusNone;
  std::vector<ZtRefPtr<CVxPlineNode>> m_nodes;
  int m_record = -1;
  bool m_saved = false;
};

class CVxSarnic : public ZtRefCount {
 public:
  ~CVxSarnic() override;
  bool Create();
  void Delete();
  int GetHandle() const { return m_handle; }

  bool AddPoint(CVxPoint& point);
  bool AddLine(CVxPoint& end);
  bool AddCurve(CVxCurve& curve);
  bool AddSpiral(CVxSpiral& spiral);
  // The first node's x, y, z in metres.
  bool GetFirstPoint(double& x, double& y, double& z);
  bool IsStationValid(double station);
  // The sarnic of an engine record (status 4 invalid record, 2 not made).
  bool FromRecord(int record);
  // A new closed sarnic through the vertices; when the last differs from the first (in x, y or z)
  // a copy of the first is appended to `vertices`. False for fewer than two vertices or when the
  // sarnic does not close.
  bool BuildFromVertices(CArrayFixed<CTriVertex>& vertices);
  // Inside or on the outline; false without a sarnic.
  bool ContainsPoint(double x, double y);
  // The azimuth of travel at the end (degrees), the program's null without a sarnic.
  double GetEndAzimuth();
  // One DXF polyline (colour 7) of a linearised copy, appended to `entities` (owned by the caller).
  bool ToDxfPolyline(CPtrArray& entities);
  // Per node x, y, z and station, in metres.
  bool ToVertices(std::vector<std::array<double, 4>>& vertices);
  // The same of a copy with its arcs and spirals made chords.
  bool ToLinearVertices(std::vector<std::array<double, 4>>& vertices);
  // The station the alignment saved from the sarnic starts at (metres); status 11 for a null one.
  bool SetStartStation(double station);
  // Saved with the station set by SetStartStation, else with the sarnic's own start.
  bool SaveAsHorizontalAlignment(const CString& name, bool replace);

  int m_status = kVxStatusNone;
  int m_handle = 0;
  double m_startStation = kNullValue;
  int m_record = -1;

 private:
  bool Ensure();
};
