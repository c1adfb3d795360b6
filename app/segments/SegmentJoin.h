#pragma once
// The join point of two consecutive segments of a polyline (lines and arcs), used when an
// offset polyline's pieces are trimmed or extended to meet.

class CSegment;
#include "platform/core/PlatformNames.h"  // CString
struct CLocation;

// Texts appended to the messages when two segments cannot be joined.
enum : unsigned {
  IDS_JOIN_ARCS_DO_NOT_MEET = 30123,
  IDS_JOIN_LINE_ARC_DO_NOT_MEET = 30124,
};

// Where segment `a` and the following segment `b` meet, in `out`. Returns the number of
// intersections the join was chosen from: 1 or 2, or 0 when there is none (or for any pair
// other than lines and arcs). Two lines meet where their directions cross, or at b's start when
// parallel. Of two crossings of two arcs the one on `side` (0 left, 1 on, 2 right, as
// SideOfLine gives it) of the line from a's centre to b's centre is taken; of a line and an arc
// the one nearer b's start. When nothing meets, a line feed and the reason are appended to
// `messages` (a line and an arc whose ends touch give that end in `out`, with result 0).
int IntersectAdjacentSegments(const CSegment& a, const CSegment& b, int side, CLocation& out, CString& messages);
