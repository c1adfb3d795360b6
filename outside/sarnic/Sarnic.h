#pragma once
// Stand-in for the outside polyline-segment library: the SRNC_ functions, C linkage, working on
// the engine's polylines ("sarnics", by their handles from GM_NewSarnic).
//
// Conventions (Chain.h): x east, y north; azimuths in degrees clockwise from grid north; turn +1
// is a clockwise curve, -1 a counter-clockwise one; a radius of 0 is infinite.
//
// The three inserts append to the end of the polyline and answer the new node's number (from 1),
// never 0, on success. On failure they answer 0 and put into their last argument 1 when the
// polyline's node limit (the engine context's third object limit) stopped them, else 0. Their
// second argument, the polyline's first node, and the fixed numbers after the coordinates are
// accepted as given and not used. The other functions answer 0 for success.

#ifdef __cplusplus
extern "C" {
#endif

/* The first node of an empty polyline; else a line from the last node to (x, y). */
int SRNC_InsertNodeSarnic(int sarnic, int first, int kind, double x, double y, int* limited);
/* As SRNC_InsertNodeSarnic: the end point of a line. */
int SRNC_InsertPointSarnic(int sarnic, int first, double x, double y, int kind, int code, int value1, int value2,
                           int value3, int value4, int* limited);
/* An arc from the last node around (centreX, centreY) to (endX, endY) in the direction of `turn`;
   the end must lie on the circle through the last node (within 1e-6) and away from it. */
int SRNC_InsertArcSarnic(int reserved, int sarnic, int first, double centreX, double centreY, double endX, double endY,
                         int turn, int code, int value1, int value2, int value3, int value4, int value5, int* limited);
/* `kind` 4: turns the last segment, a line just inserted, into a spiral from its start to its end
   node: start tangent toward the intersection point (piX, piY), curvature changing linearly from
   1/startRadius to 1/endRadius over `length`, which must bring it to the end node (within 1e-6).
   Answers 0 for success, 1 when refused (the line stays). */
int SRNC_FormSegmentSarnic(int sarnic, int first, int kind, int turn, int reserved, double piX, double piY,
                           double startRadius, double endRadius, double length, int* limited);
/* The forward tangent's azimuth at node `node` (from 1; at the last node the arriving tangent)
   and the signed curvature there (1/m, positive clockwise). Node -1 answers the end's backward
   azimuth: the forward tangent at the end plus 180 degrees, in [0, 360). 0 for success. */
int SRNC_AzimuthRateOfSarnic(int sarnic, int first, int node, double* azimuth, double* curvature);

/* Where (x, y) lies against the closed polyline: 1 inside, 0 on its outline, -1 outside (as
   GM_PointInSarnic); -2 for an open or unknown polyline. */
int SRNC_PointInSarnic(int sarnic, int first, double x, double y);

/* The segment that leaves node `node` (from 1, before the last node): kind 1 a point (a segment
   of no length), 2 a line, 3 an arc, 4 a spiral; turn +1 clockwise, -1 counter-clockwise (0 for a
   line or point); its two end points; the radius at its start and end (0 infinite: both 0 for a
   line, both the radius for an arc); its plan length. Answers 0, or 1 for an unknown polyline or a
   node without a leaving segment (nothing is written). */
typedef struct SRNC_Segment {
  int kind;
  int turn;
  double startX, startY, endX, endY;
  double startRadius, endRadius;
  double length;
} SRNC_Segment;
int SRNC_GetSegmentSarnic(int sarnic, int node, SRNC_Segment* segment);

/* A line inserted after node `node` (from 1; 0 on an empty polyline, which then gets the start as
   its first node) from a 304-byte segment record: start x, y, z at bytes 56, 64, 72 (the start
   must be that node, within 1e-6), end x, y, z at 104, 112, 120, and at byte 16 the bits 10 to 14
   of the new node's flags; the other bytes are not read. The new node takes `name` (at most 256
   bytes; null for none) as its label. Answers the new node's number, 0 when refused. */
int SRNC_InsertSegmentSarnic(int sarnic, int node, const void* record, const char* name, int value);
/* Replaces the nodes of `target` by a copy of those of `source`. 0 for success, 1 otherwise. */
int SRNC_CopySarnic(int source, int target);

#ifdef __cplusplus
}
#endif
