/*
 * Plain value types that carry one table entry or entity each between the DXF groups and the
 * program. Their defaults stand for groups that a file leaves out, so a record must start out
 * fresh or have its fields set again. Angles are in radians. The polyline, leader and spline
 * records only point to their vertices, which must outlive the call that receives the record.
 */
#pragma once
// The flat records that the DXF parser delivers and the DXF writer engine takes back.
//
// Names are cut to 49 characters, long texts to 2048 and application names to 31, as the
// parser reads them. Colours default to 256 (by layer); in records given to the writer a colour
// of 65535 writes no colour group and a bulge of 65535 no bulge group.
#include <cstdint>

#include "platform/core/CString.h"

inline constexpr int kDxfNameLength = 49;
inline constexpr int kDxfLongTextLength = 2048;
inline constexpr int kDxfAppIdLength = 31;
// The marker for a colour that is not to be written; it lies far outside the colour numbers, where
// 256 means by layer.
inline constexpr int kDxfNoValue = 65535;
// The bulge counterpart, a double so that it compares exactly with the bulge field.
inline constexpr double kDxfNoBulge = 65535.0;
// The result of a read or a section that failed.
inline constexpr int kDxfReadFailed = 30038;

struct DXF_POINT {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// An extrusion direction. By default it is (0, 0, 1), the world's z axis, which leaves flat
// entities in the ordinary plane.
struct DXF_VECTOR : DXF_POINT {
  DXF_VECTOR() { z = 1.0; }
  // The members belong to the base, so they are assigned in the body; an initialiser list cannot
  // name them.
  DXF_VECTOR(double ax, double ay, double az) {
    x = ax;
    y = ay;
    z = az;
  }
};

struct DXF_ADD_LINE {
  DXF_POINT start, end;
  // -1 means that no handle was given; most records use it this way.
  std::int64_t handle = -1;
  CString layer, lineType, name;
  int colour = 256;
};

struct DXF_ADD_SOLID {
  // All four corners are always present. A triangle repeats one of them.
  DXF_POINT corners[4];
  std::int64_t handle = -1;
  CString layer, lineType;
  int colour = 256;
  DXF_VECTOR extrusion;
};

struct DXF_ADD_3DFACE {
  DXF_POINT corners[4];
  std::int64_t handle = -1;
  CString layer, lineType;
  int colour = 256;
};

struct DXF_ADD_CIRCLE {
  DXF_POINT centre;
  CString layer, lineType, name;
  std::int64_t handle = -1;
  int colour = 256;
  double radius = 0.0;
  DXF_VECTOR extrusion;
};

struct DXF_ADD_ARC {
  DXF_POINT centre;
  CString layer, lineType, name;
  int colour = 256;
  double radius = 0.0, start = 0.0, end = 0.0;  // radians
  std::int64_t handle = -1;
  DXF_VECTOR extrusion;
};

struct DXF_ADD_ELLIPSE {
  CString layer, lineType;
  std::int64_t handle = -1;
  int colour = 256;
  DXF_POINT centre, majorAxis;
  DXF_VECTOR extrusion;
  // The parameters run from 0 to a full turn by default, which is a whole ellipse. The ratio is
  // that of the minor to the major axis.
  double ratio = 1.0, startParam = 0.0, endParam = 6.283185307;
};

struct DXF_ADD_POINT {
  DXF_POINT location;
  std::int64_t handle = -1;
  CString layer;
  int colour = 256;
};

struct DXF_ADD_TEXT {
  CString layer;
  int colour = 256;
  DXF_POINT align1;
  double height = 0.0;
  CString text, style = CString(u"STANDARD");
  double rotation = 0.0, widthFactor = 1.0, oblique = 0.0;
  int backward = 0, upsideDown = 0;
  int vertJustify = 0, horzJustify = 0;
  // The second alignment point, which matters when either justification differs from 0.
  DXF_POINT align2;
  std::int64_t handle = -1;
};

struct DXF_ADD_MTEXT {
  CString layer;
  int colour = 256;
  DXF_POINT insertion;
  double height = 0.0, refWidth = 0.0;
  CString text, style = CString(u"STANDARD");
  double rotation = 0.0;
  // Attachment counts the nine anchor points from 1 at the top left, row by row. Direction 5 takes
  // the direction from the style.
  int direction = 1, attachment = 1;
  std::int64_t handle = -1;
};

struct DXF_ADD_POLYLINE {
  CString layer, lineType, name;
  int colour = 256;
  // Bit 1 closes the polyline and bit 8 makes it 3D. Mesh sizes count only for meshes.
  int flags = 0, meshM = 0, meshN = 0;
  std::int64_t densityM = 0, densityN = 0;
  int curveType = 0;
  std::int64_t handle = -1;
  // The z shared by the vertices of a 2D polyline; the vertices of a 3D one carry their own.
  double startWidth = 0.0, endWidth = 0.0, elevation = 0.0;
  DXF_VECTOR extrusion;
};

struct DXF_ADD_VERTEX {
  DXF_POINT location;
  CString layer, lineType;
  int colour = 256;
  double startWidth = 0.0, endWidth = 0.0, bulge = 0.0, tangent = 0.0;
  // Bit 16 marks a spline frame point, 32 a 3D polyline vertex and 64 a mesh vertex.
  int flags = 0;
  std::int64_t handle = -1;
};

struct DXF_ADD_LWVERTEX {
  double x = 0.0, y = 0.0, startWidth = 0.0, endWidth = 0.0, bulge = 0.0;
};

struct DXF_ADD_LWPOLYLINE {
  CString layer, lineType, name;
  int colour = 256;
  std::int64_t handle = -1;
  int flags = 0;
  int constantWidthSet = 0;
  double constantWidth = 0.0, elevation = 0.0, thickness = 0.0;
  DXF_VECTOR extrusion;
  // Not owned: an array of `count` elements, null when there are none.
  const DXF_ADD_LWVERTEX* vertices = nullptr;
  int count = 0;
};

struct DXF_ADD_LEADERVERTEX {
  double x = 0.0, y = 0.0, z = 0.0;
};

struct DXF_ADD_LEADER {
  CString layer, lineType;
  int colour = 256;
  std::int64_t handle = -1;
  int arrowhead = 0, pathType = 0, hookline = 0, hooklineDirection = 0, creation = 3;
  DXF_VECTOR extrusion;
  const DXF_ADD_LEADERVERTEX* vertices = nullptr;
  int count = 0;
};

struct DXF_ADD_SPLINE {
  CString layer, lineType;
  int colour = 256;
  std::int64_t handle = -1;
  int flags = 0;
  const DXF_ADD_LWVERTEX* controlPoints = nullptr;
  int count = 0;
};

struct DXF_ADD_INSERT {
  CString blockName, layer, lineType;
  int colour = 256;
  DXF_POINT insertion;
  // The defaults insert the block at its own size and unturned, and the writer leaves those values
  // out.
  double scaleX = 1.0, scaleY = 1.0, scaleZ = 1.0, rotation = 0.0;
  int rows = 1, columns = 1;
  double rowSpacing = 0.0, columnSpacing = 0.0;
  std::int64_t handle = -1;
  // Not 0 when attributes follow the insert, up to a SEQEND.
  int attributesFollow = 0;
};

struct DXF_ADD_BLOCK {
  CString name;
  std::int64_t handle = 0;
  // The writer tells an anonymous block by the leading asterisk of its name and does not read
  // `anonymous`.
  std::uint8_t anonymous = 0, hasAttributes = 0;
};

// Attribute definitions and attributes share one record; `prompt` is empty for attributes.
struct DXF_ADD_ATTDEF {
  CString layer, tag, value, prompt;
  int colour = 256;
  DXF_POINT align1;
  double height = 0.0, widthFactor = 1.0;
  int fieldLength = 0;
  double rotation = 0.0, oblique = 0.0;
  int vertJustify = 0, horzJustify = 0;
  DXF_POINT align2;
  std::int64_t handle = 0;
  std::uint8_t invisible = 0, constant = 0, verify = 0, preset = 0, backward = 0, upsideDown = 0;
};
using DXF_ADD_ATTRIB = DXF_ADD_ATTDEF;

struct DXF_ADD_LAYER {
  CString name, lineType = CString(u"CONTINUOUS");
  int colour = 7;
  // `on` is separate from the colour here; in the file a layer that is off has a negative colour.
  int on = 1, frozen = 0, frozenNew = 0, locked = 0;
};

struct DXF_ADD_STYLE {
  CString name;
  double height = 0.0, widthFactor = 1.0, oblique = 0.0;
  int backward = 0, upsideDown = 0, vertical = 0, shapeFile = 0;
  CString font;
};

struct DXF_ADD_LTYPE {
  CString name, description;
  double patternLength = 0.0;
  // Room for twelve dashes, of which the first dashCount count.
  double dashes[12] = {};
  int dashCount = 0;
};

struct DXF_ADD_APPID {
  CString name;
};

struct DXF_ADD_BLOCK_RECORD {
  CString name;
  std::int64_t handle = -1;
};

struct DXF_ADD_HEADER {
  CString version;
  int coords = 0;
  int pdModeLow = 0, pdModeHigh = 0;
  int handling = 0;
  double extMinX = 0.0, extMinY = 0.0, extMaxX = 10.0, extMaxY = 10.0;
  double limMinX = 0.0, limMinY = 0.0, limMaxX = 10.0, limMaxY = 10.0;
  CString created, edited;
};
