#pragma once
// Stand-in for the outside design-model engine: the GM_ functions, C linkage.
//
// Every function returns an int, 0 for success; a failure answers one of the GM_E codes below
// and changes nothing. Out-values are written only on success, and an out-pointer may be null
// where its value is not wanted.
//
// Contexts. Every call but GM_ContextCreate, GM_ContextDestroy and GM_SetTransactionContext works
// in the current context, and fails with GM_E_NO_CONTEXT when there is none. A context handle is a
// 32-bit number from the process's handle table (platform/core/HandleTable.h), never an address.
// A new context becomes the current one; destroying the current context leaves none current
// until GM_SetTransactionContext names another.
//
// Limits. A context starts with limits of 10000 point records, 10000 other objects (sets,
// polylines, shapes of the library and templates) and 100000 nodes of one engine polyline (the
// third limit, which also bounds the cross-section lines of a project). Creating a record past its
// limit fails with GM_E_LIMIT; deleting records makes room again. Layers, the alignment stores,
// polyline-segment objects, selection sets, terrain-model networks and isopachs count toward
// neither limit, so five objects per expected vertex always suffice for a surface. No limit may
// exceed GM_OBJECT_CEILING (100,000,000), nor fall below what the context already holds.
//
// Units and values. Coordinates, lengths and stations are in the context's project units: metres
// (units 1, the default) or feet (units 0) of GM_GetConversionFactors' linear factor (metres per
// foot, 0.3048 by default). GM_GetPtXyzMetric answers metres. The engine's null is GM_NULL,
// -9.99e29: an x, y, station or vertex value may not be null, an elevation of a point may.
//
// Names and paths are multibyte text, held as the bytes given and compared byte for byte. Layer
// names have 1 to 16 bytes and are unique in a context; record names at most 80 bytes (81 with
// the terminating zero).
//
// Layers are numbered from 0; layer 0, named "0", always exists, is the current layer and cannot
// be deleted. A new layer takes the lowest free number. Deleting a layer deletes its records.
//
// Records are numbered from 1 in creation order and never reused in a context. Kinds (first value
// of GM_GetRecInfo): 1 point, 2 set (an ordered list of point records: a break line or a
// boundary), 3 polyline (kind 0: x/y vertices; kind 1: a vertical alignment of station/elevation
// grade points, stations strictly rising, each grade point carrying a curve: type 1 none, 3 a
// parabola given by its length, 5 a curve given by its radius (its length the radius times the
// change of grade), the length or radius as first of seven parameters). A point record carries flag 0x200 and a point number,
// numbered from 1 in creation order. A set keeps the numbers of its points; a point deleted later
// reads as an invalid record there.
//
// Alignment stores. A context holds a store of named horizontal alignments (kind 0 polylines) and
// one of vertical alignments (kind 1 polylines). An alignment is named by its record's name
// (GM_PutRecName before saving); each name is stored once per store. An alignment's number (its
// handle) is kept for its life. GM_EditHal/GM_EditVal point an alignment at a new record; the old
// record stays until deleted. Deleting a record removes the alignment that names it.
//
// Thread safety: calls may come from any thread; they are serialised.

#ifdef __cplusplus
#define GM_DEFAULT(value) = value
extern "C" {
#else
#define GM_DEFAULT(value)
#endif

#define GM_NULL (-9.99e29)
#define GM_OBJECT_CEILING 100000000

#define GM_E_NO_CONTEXT 1   /* no current context */
#define GM_E_ARGUMENT 2     /* an argument out of range, a null pointer, a text too long */
#define GM_E_NOT_FOUND 3    /* no such context, layer, record or alignment */
#define GM_E_LIMIT 4        /* an object limit stopped a creation */
#define GM_E_EXISTS 5       /* the name is taken */
#define GM_E_UNSUPPORTED 6  /* the call has nothing to work on (an alignment without elements) */
#define GM_E_FORMAT 7       /* a project file that is not one of this engine's, or damaged */
#define GM_E_FILE 8         /* a project file that could not be opened, read or written */

#define GM_POINT_FLAG 0x200

/* ---- contexts ------------------------------------------------------------------------------ */

int GM_ContextCreate(int* context);
int GM_ContextDestroy(int context);
/* Makes `context` current; `holder` is the caller's and not used. */
int GM_SetTransactionContext(int context, void* holder);
int GM_GetMaxObjects(int* points, int* others, int* third);
/* `reserved` is 0. */
int GM_SetMaxObjects(int reserved, int points, int others, int third);

/* ---- units and link settings ---------------------------------------------------------------- */

/* units: 1 metres, 0 feet; `second` and `third` are kept as given (0 at first). */
int GM_GetProjectUnits(int* units, int* second, int* third);
/* A null `second` or `third` keeps its value. */
int GM_SetProjectUnits(int units, const int* second, const int* third);
/* Factor set 0 only: `linear` is metres per foot; `second` and `third` (1.0 at first) are kept. */
int GM_GetConversionFactors(int set, double* linear, double* second, double* third);
/* `linear` must be finite and greater than 0. */
int GM_SetConversionFactors(int set, double linear, double second, double third);
/* Always 1: lengths are in the context's own project units, never the caller's document unit. */
int GM_GetUnits(int* units);
/* Three doubles (0.001, 0, 0 at first), eleven integers (0) and four texts (empty) of the
   terrain-model link, kept as given; the text buffers hold 256 bytes each. */
int GM_GetLinkSettings(double* d1, double* d2, double* d3, int* i1, int* i2, int* i3, int* i4, int* i5, int* i6,
                       int* i7, int* i8, int* i9, int* i10, int* i11, char* t1, char* t2, char* t3, char* t4);
/* The doubles must be finite; a text must end within 256 bytes; a null text is empty. */
int GM_SetLinkSettings(double d1, double d2, double d3, int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8,
                       int i9, int i10, int i11, const char* t1, const char* t2, const char* t3, const char* t4);

/* ---- project files ------------------------------------------------------------------------
   A project file holds the whole current context but its engine polylines, networks, isopachs,
   selections and marks: limits' needs, units and conversion factors, link and coordinate-geometry
   settings, project variables, layers, records (under their own numbers), the alignment stores
   (handles, start stations, station equations), roads and roadways.
   Bytes 0 to 63 hold the tag "MARVEK ENGINE PROJECT" and the format version, zero-padded; bytes
   64 to 83 five little-endian 32-bit words: 0, W1 the live point records, W2 the other live
   records, 0, W4 the larger of the cross-section lines and the third limit of the writing
   context. A context sized with limits max(W1 + 1, W2 + W4 + 1), W2 and W4 holds the project.
   Then UTF-8 XML of the context; alignments and profiles use LandXML 1.2's element names
   (Alignment, CoordGeom, Line, Curve, Spiral, StaEquation, Profile, ProfAlign, PVI, ParaCurve,
   CircCurve). */

/* Error callbacks: `known` answers 1 for a code it knows. The reader reports every element it
   skips to the second callback with code 1. The first two values are 0. */
typedef int (*GM_ErrorCallback)(int code);
int Mk7RegisterCallbacksError(int value1, int value2, GM_ErrorCallback first, GM_ErrorCallback second,
                              GM_ErrorCallback third);
/* Reads a project file into the current context, replacing its project (its engine polylines stay;
   its networks, isopachs and selections go). The file is checked whole first: GM_E_FILE when it
   cannot be read, GM_E_FORMAT when it is not a project or is damaged, GM_E_LIMIT when it holds more
   than the context's limits; the context is then unchanged. `out` receives the number of elements
   skipped. */
int GM_ReadProject(const char* path, int* out);
/* Writes the current context's project to `path`, replacing the file as a whole (a failed write
   leaves the old file); `reserved` is 0; `out` receives the file's size in bytes. */
int GM_WriteProject(int reserved, const char* path, int* out);
/* Empties the current context's project: records, layers but layer 0, alignments, roads,
   variables; limits, units and settings stay. */
int GM_CloseProject(void);
/* A text variable of the project (type 3): name 1 to 16 bytes, value at most 16, both ending
   within `size` bytes; a second call with the name replaces the value. */
int GM_AddStringProjVar(const char* name, int size, const char* value);
/* Its type (3) and value into a buffer of `size` bytes; GM_E_NOT_FOUND for an unknown name. */
int GM_GetStringProjVar(const char* name, int size, int* type, char* value);
/* Coordinate-geometry settings, kept as given: one double (0.0 at first) and seven integers (0). */
int GM_GetCogoSettings(double* first, int* s2, int* s3, int* s4, int* s5, int* s6, int* s7, int* s8);
int GM_SetCogoSettings(double first, int s2, int s3, int s4, int s5, int s6, int s7, int s8);

/* ---- layers ---------------------------------------------------------------------------------- */

/* Two display attributes and five values kept with the layer; GM_E_EXISTS for a name in use. */
int GM_NewLayer(int attribute1, int attribute2, int value3, int value4, int value5, int value6, int value7,
                const char* name, int* layer);
int GM_GetLayerIndex(const char* name, int* layer);
int GM_SetLayerName(int layer, const char* name);
/* Deletes the records of the layer whose record code is `code`. */
int GM_DeleteObjectsOnLayer(int code, int layer);
int GM_DeleteLayer(int layer);
/* The current layer's name, into a buffer of 17 bytes. */
int GM_GetCurrentLayer(char* name);

/* ---- records --------------------------------------------------------------------------------- */

/* A new point record; `reserved` is 0; `pointNumber` receives its point number. */
int GM_NewPtRec(double x, double y, double z, int layer, int code, int reserved, int* record, int* pointNumber);
/* mode 1: a new point record as GM_NewPtRec, its number into *record; mode 0: moves the point
   *record to (x, y, z), its layer and code unchanged. `reserved1` and `reserved2` are 0. */
int GM_PutPtRec(double x, double y, double z, int layer, int code, int reserved1, int reserved2, int mode,
                int* record, int* pointNumber);
int GM_GetPtXyz(int record, double* x, double* y, double* z);
/* As GM_GetPtXyz, in metres; a null elevation stays GM_NULL. */
int GM_GetPtXyzMetric(int record, double* x, double* y, double* z);
/* A set of `count` (at least 2) point records, in order. */
int GM_NewSetRec(int layer, int code, int count, const int* points, int* set);
int GM_PutSetSmoothFlag(int set, int flag);
/* A polyline of `count` (at least 2) vertex pairs: kind 0 x/y, kind 1 station/elevation (stations
   strictly rising). Its record code is 0; its header is (kind, 0.0, 0.0). */
int GM_NewPlineRec(int layer, int kind, int count, const double* pairs, int* record);
/* Inserts a grade point before the 1-based `index` (count + 1 appends), without curve. */
int GM_PlineAddCp(double station, double elevation, int record, int index);
/* Moves the grade point at `index`; its curve stays. */
int GM_PlineMoveCp(double station, double elevation, int record, int index);
int GM_PlineGetCp(int record, int index, double* station, double* elevation);
/* Sets the curve of the grade point at `index` of a kind 1 polyline: type 1 (or 0) none; 3 or 5
   with seven finite parameters, the first (length or radius) above 0. Kept as given. */
int GM_PlineAddCurveCp(int record, int index, int code, const double* parameters);
/* The curve as it takes effect: where curves would reach into each other or past a neighbouring
   grade point, both are shortened in proportion until they meet, and the first parameter tells
   the shortened length or radius (so a caller sees that a curve did not fit). A curve at the first
   or last grade point reads as given. */
int GM_PlineGetCurveCp(int record, int index, int* code, double* parameters);
int GM_PlineGetHeader(int record, int* kind, double* start, double* second);
/* `kind` must be the polyline's own; `start` and `second` not null. */
int GM_PlineSetHeader(int record, int kind, double start, double second);

/* 0 for a live record; `mode` 1 asks for a line record (a set or a polyline). */
int GM_ValidRec(int record, int mode GM_DEFAULT(0));
/* kind; layer; record code; flags (0x200 for a point); count (1 for a point, the members of a set,
   the vertices of a polyline); smooth flag of a set; polyline kind; point number of a point
   (0 otherwise). */
int GM_GetRecInfo(int record, int* kind, int* layer, int* code, int* flags, int* count, int* smooth, int* lineKind,
                  int* pointNumber);
/* `name` ends within `size` bytes and has at most 80; an empty name clears it. */
int GM_PutRecName(int record, int size, const char* name);
/* GM_E_ARGUMENT when the name and its terminating zero do not fit `size` bytes. */
int GM_GetRecName(int record, int size, char* name);
/* Deletes `count` records; all must be live, else none goes. */
int GM_DeleteRecs(int count, const int* records);

/* ---- engine polylines ("sarnics") -----------------------------------------------------------
   A chain of line, arc and spiral segments (outside/sarnic/Chain.h: x east, y north, azimuths
   clockwise from north, turn +1 clockwise), held by the context that made it and destroyed with
   it; its handle comes from the process's handle table. Nodes are numbered from 1 in order; a
   node's station is the start station (0 unless made from a record) plus the plan length to it.
   Arcs and spirals are added by the polyline-segment calls (outside/sarnic/Sarnic.h). */

int GM_NewSarnic(int* sarnic);
int GM_DeleteSarnic(int sarnic);
/* A new polyline with the nodes and segments of `sarnic`, independent of it. */
int GM_CopySarnic(int sarnic, int* copy);
/* A 3-D line: on an empty polyline its two ends become the first two nodes; otherwise `from` must
   be the last node (within 1e-6) and `to` is appended. `value1` and `value2` are not used. */
int GM_AddLine2Sarnic(int sarnic, int value1, int value2, double fromX, double fromY, double fromZ, double toX,
                      double toY, double toZ);
/* Closed: at least three nodes, the last on the first (within 1e-6). */
int GM_IsSarnicClosed(int sarnic, int* closed);
/* Against a closed polyline (GM_E_ARGUMENT for an open one), by the non-zero winding rule: 1
   inside, 0 on the outline (within 1e-9 of the coordinates' size, at least 1e-9; spirals followed
   within 1e-7): a point on an edge or a vertex counts as on the outline, -1 outside. */
int GM_PointInSarnic(int sarnic, double x, double y, int* where);
/* start station; end station; length; closed (1/0); segments; first node (0 when empty); node
   count; lowest x, lowest y, highest x, highest y of the extents (as GM_GetSarnicExtents). */
int GM_GetHeaderSarnic(int sarnic, double* start, double* end, double* length, int* closed, int* segments,
                       int* firstNode, int* nodes, double* minX, double* minY, double* maxX, double* maxY);
/* First and last node (0 when empty) and the node count. */
int GM_SarnicHead(int sarnic, int* firstNode, int* lastNode, int* count);
/* A node's position, elevation (GM_NULL when none), station, the kind of the segment that arrives
   at it (0 none: the first node, 1 line, 2 arc, 3 spiral) and the next node (0 after the last). */
int GM_SarnicNode(int sarnic, int node, double* x, double* y, double* z, double* station, int* kind, int* next);
/* The length along the polyline to `station`; GM_E_ARGUMENT for a station more than 0.0001
   outside the polyline's stations. */
int GM_StationSarnic(double station, int sarnic, double* along);
/* The place at `length` on the polyline's own station scale (its start station plus the distance
   along; 0.0001 beyond either end is taken as the end): its position, station and the unit normal
   to the right of travel (dx east, dy north), the direction of positive offsets and of
   cross-sections. */
int GM_LocateStationOnSarnic(int sarnic, double length, double* x, double* y, double* station, double* dx, double* dy);
/* Replaces every arc and spiral by chords. `values`: eight integers {flag, flag, flag, arcs,
   spirals, t6, t7, t8} as {0, 0, 1, 30, 30, 30, 30, 30}: the three flags are not used; `arcs` and
   `spirals` are the chords' largest deviation from their curve in thousandths of a project unit
   (30: 0.030); t6 to t8 (further curve kinds, not held here) must be above 0 as well.
   `maxChords` (at least 1) bounds the chords of one curve, so a curve too long for it strays
   further. New nodes keep the station and elevation of their place on the curve. */
int GM_LinearizeSarnic(const int* values, int maxChords, int sarnic);
/* The lowest and highest x and y the polyline reaches, arcs and spirals included (spirals within
   1e-7). It replaces reading corners out of the polyline's memory, which a handle does not give. */
int GM_GetSarnicExtents(int sarnic, double* minX, double* minY, double* maxX, double* maxY);
/* A new polyline from a record: a polyline made from an engine polyline gives a copy of it; a
   kind 0 polyline its vertices joined by lines (start station from its header); a kind 1 one its
   grade points as x = station, y = elevation joined by lines, each curve as 16 chords of its
   parabola, stations from the first grade point on; a set its points (with their elevations)
   joined by lines. `mode` is 0 or 1, `offset` 0.0. `start` goes both ways: a station given there
   (as an alignment's start from GM_GetHal) starts the polyline's stations; GM_NULL, or a null
   pointer, keeps the record's own start, which it receives. `end` receives the end station. */
int GM_ComputeSarnicRec(int record, int mode, double offset, double* start, double* end, int* sarnic);
/* A kind 0 polyline record of the engine polyline on `layer` (record kind 3 only), its vertices
   the polyline's nodes. With `replacing` not 0, `value` is a horizontal alignment whose record is
   rewritten in place instead (its number, name and layer stay). The values marked value1 to
   value5 are not used. */
int GM_SarnicToRec(int sarnic, int value1, int value2, int value3, int value, int replacing, int kind, int value4,
                   int layer, int value5, int value6, int* record);

/* ---- terrain-model networks ------------------------------------------------------------------
   GM_DtmLink triangulates a layer (a constrained Delaunay triangulation with exact predicates):
   - its live point records inside its boundary (the layer's first closed kind 0 polyline, when it
     has one; a point on the boundary is inside); of points that coincide in plan the first in
     record order is linked, the others are left out;
   - its set records as constraint edges, edge by edge between points that are linked;
   - where two constraint edges cross, the new point becomes a point record of the layer (record
     code 0), its elevation the mean of the two edges' interpolated elevations, and both sets are
     split there (the point goes between the edge's two members), so linking again finds no
     crossing; the new point counts toward the point limit;
   - triangles outside the boundary are dropped.
   The network belongs to the layer: linking the layer again rebuilds it under the same handle
   (from the process's handle table), or keeps it as it is when the layer's points, sets and
   boundary have not changed since; deleting the layer or the context ends it. It holds the
   points as they were when linked: link again after changing them.
   Fans run clockwise, so that (P, link k, link k + 1) are P's triangles: for a point inside the
   network the first link repeats as the last; for a point on its outline the fan runs from one
   outline neighbour to the other through the inside, without repeat (where the outline meets
   itself at a point, the fan covers its first run of triangles). Points are given by their
   point numbers. */

int GM_DtmLink(int layer, int* network);
/* 0 when `network` is a live network of the current context with at least one point. */
int GM_ValidPoint(int network);
/* The number of links of a point: 0 for a point in no network. */
int GM_NumLinksAtPnt(int point, int* count);
/* Link `k` (from 1) of a point's fan: the point number at its far end. */
int GM_LinkPnt(int point, int k, int* linked);
/* For every point of a network: `edge` 1 when it lies on the network's outline, else 0. Fails for
   a point in no network. */
int GM_IsEdgePnt(int point, int* edge);
int GM_PtNum2PtRec(int point, int* record);
int GM_PtRec2PtNum(int record, int* point);
/* A number kept with a live point (0 until set), for the caller's own use. */
int GM_SetPntRefPnt(int point, int reference);
int GM_GetPntRefPnt(int point, int* reference);
/* The triangle under (x, y): the walk starts at the triangles of `start`, a network handle (its
   first point) or a point of a network; where it meets the outline, a grid of the triangles
   answers instead. `found` 1: the triangle's three point numbers and the elevation of its plane
   at (x, y) (GM_NULL when a corner has none); `found` 0: the position lies under no triangle and
   the points are 0. `steps` receives the triangles the walk crossed. Fails for a start that is
   neither. */
int GM_GetDtmElevation(int start, double x, double y, int* point1, int* point2, int* point3, double* z, int* found,
                       int* steps);

/* ---- merges, isopachs, volumes and slope areas ----------------------------------------------
   They work on the layers' networks, each linked afresh as GM_DtmLink links it (so a crossing of
   break lines becomes a point record here too). An isopach is a difference surface kept with a
   layer (one per layer, replaced by the next, gone with the layer); it holds its own triangles
   and makes no records. A layer number of -1 given to GM_ComputeDtmVolumes or GM_DtmSlopeArea
   names the layer of the isopach made last. */

/* Merges two surfaces into the existing layer `result`: the own layer's surface inside its
   boundary (the layer's first closed kind 0 polyline; GM_E_ARGUMENT without one) and the source
   layer's outside it, as subsystems paste a measured pile into a design. `link` is the source
   layer's network (from GM_DtmLink). The result receives point records (record code 0): the own
   network's points inside or on the boundary, the boundary's corners (an own point where one lies
   there, else a new point at the own surface's elevation, or the source's where the own surface
   has none) and the source network's points outside the boundary; and set records: the boundary
   as one closed break line, the own layer's sets between own points taken, the source layer's
   sets between source points taken whose pieces do not cross the boundary. Linking the result
   then gives the own surface inside the boundary and the source outside it; like any layer
   without a boundary of its own, its outline is the convex hull. All records are made or none
   (GM_E_LIMIT when the limits leave no room). `reserved` is 0. */
int GM_MergeDtm(int reserved, int own, int source, int result, int link);
/* The isopach of `own` minus `other`, or minus the horizontal plane at `elevation` when `other`
   is -1 (`elevation` must be 0 otherwise), over the overlay of both networks: wherever both have
   a triangle whose corners have elevations and, with `boundary` a kind 0 polyline record (closed
   here when its last vertex is not its first; 0 or -1 for none), inside or on it. It is kept with
   `result`: an existing layer, a layer made at that number when none is there, or a new layer for
   -1 (either named "ISOPACH n", the first n free). `lowest` and `highest` receive the lowest and
   highest difference (0 for an empty isopach). `reserved`, `value6` and `value7` are not used. */
int GM_ComputeDtmIsopach(int reserved, int other, int own, int result, int boundary, int value6, int value7,
                         double elevation, double* lowest, double* highest);
/* The volumes of the isopach kept with `layer`: `above`, where own lies above other (a positive
   difference), and `below`, where it lies below, both positive, with the plan areas of each and of
   the whole isopach. Exact for the planar triangles. `lowest`, `highest` and `elevation` are the
   values the isopach reported and must be numbers; they change nothing, nor do the values marked
   value. */
int GM_ComputeDtmVolumes(int reserved, int layer, int value3, int value4, double value5, double lowest, double highest,
                         double elevation, double value9, double* planAbove, double* planBelow, double* above,
                         double* below, double* plan);
/* The slope area (the area of the surface itself, not its plan) of the isopach kept with `layer`,
   else of the layer's network as last linked (GM_E_NOT_FOUND with neither). `mode` is 1; the two
   work buffers are the caller's and not used. */
int GM_DtmSlopeArea(double* area, int layer, int mode, void* work1, void* work2);

/* ---- marks and selections ------------------------------------------------------------------
   Records carry marks 64 and 128 among their flags (GM_GetRecInfo). Searches and views cover the
   layer linked last by GM_DtmLink (layer 0 until one is). Selection sets hold records; set 0 is
   the main selection and always exists. Only the values below are understood; others answer
   GM_E_ARGUMENT. */

/* (1, 12, 4): clears marks 64 and 128 on every record. */
int GM_ChangeRecStatus(int scope, int marks, int mode);
/* (record, 64 or 128, 0): puts the mark on the record. */
int GM_SetRecInfo(int record, int mark, int mode);
/* The first record after record `from` (0: from the start), in creation order: with `which` 9
   among every live record of the searched layer, with `which` 0 in the main selection (`set` 0,
   `direction` 1). GM_E_NOT_FOUND after the last. */
int GM_Search4SelectRec(int set, int which, int from, int direction, int* record);
/* A new, empty selection set (never 0), and its end. */
int GM_InitSelectFlags(int* set);
int GM_FreeSelectFlags(int set);
/* (0, 2, set, 3, 1): puts every live record of the searched layer into `set`. */
int GM_SelectByView(int view, int mode, int set, int value4, int value5);
/* (set, 4, 9, 0, 2) drops from `set` the records marked 128; (set, 0, 1, 2, 0) makes the main
   selection a copy of `set`; (set, 1, 1, 9, 0) adds `set` to the main selection; (0, 3, 9, 9, 0)
   empties the main selection. */
int GM_SelectFlagOp(int set, int op, int value3, int value4, int value5);
/* (record, set, 1, 1): puts a live record into `set`. */
int GM_SelectByRec(int record, int set, int value3, int value4);
/* (0, 0, count): the number of records in the main selection. */
int GM_SelectFlagCount(int set, int value, int* count);

/* ---- polylines for region tests ------------------------------------------------------------ */

/* Appends (x, y, z) to the engine polyline: its first node when empty, else the end of a line
   from its last node; `node` receives the new node's number. The values after `sarnic` and the
   work buffer (256 bytes) are the caller's and not used; `limited` receives 1 when the node limit
   stopped the insert, else 0. */
int GM_InsertPointSarnic(double x, double y, double z, int sarnic, int first, int kind, int value1, int value2,
                         int value3, int value4, int value5, void* work, int* node, int* limited);
/* Makes (x, y, z) the polyline's second node: appended to a polyline of one node, moved there on
   a polyline of two nodes joined by a line (GM_E_ARGUMENT for another polyline); `node` receives
   2. The other values and the work buffer are not used. */
int GM_EditPointSarnic(double x, double y, double z, int sarnic, int first, int kind, int value1, int value2,
                       int value3, int value4, int value5, int value6, void* work, int* node);
/* Puts into the polyline `result` (its old nodes go) the places where the polyline `first` meets
   the polyline `second` (crossing, touching or running along it: the ends of a common stretch),
   as nodes joined by lines in their order along `second`, elevation null. Arcs and spirals are
   followed within 1e-7; places within 1e-9 of each other (of the coordinates' size, at least
   1e-9) count once. No node when they do not meet. */
int GM_SarnicXSarnic(int first, int second, int result);
/* The place on the polyline nearest to (x, y): `node` receives the node that begins its segment
   (the last node's predecessor when it is the end), `station` its station and `offset` the
   distance to it, positive where (x, y) lies to the right looking forward. Arcs and spirals are
   followed within 1e-7. GM_E_ARGUMENT for a polyline without a segment. */
int GM_LocatePointFromSarnic(int sarnic, double x, double y, int* node, double* station, double* offset);

/* ---- alignment stores ------------------------------------------------------------------------ */

/* A new horizontal alignment of a named kind 0 polyline starting at station `start`. */
int GM_SaveHal(int record, double start, int* alignment);
int GM_EditHal(int alignment, int record, double start);
int GM_GetHalIndex(const char* name, int* alignment);
/* start station; state (0: usable, 1: an alignment without elements, its polyline of no length);
   the alignment's own number; its record; its name cut to 16 bytes into a buffer of 17
   (GM_GetRecName gives it whole). */
int GM_GetHal(int alignment, double* start, int* state, int* value, int* record, char* name);
/* A new vertical alignment of a named kind 1 polyline. */
int GM_SaveVal(int record, int* alignment);
int GM_EditVal(int alignment, int record);
int GM_GetValIndex(const char* name, int* alignment);
/* Its record; the first grade point (1); the number of grade points. */
int GM_GetVal(int alignment, int* record, int* first, int* count);

/* ---- stations ------------------------------------------------------------------------------
   A length is a continuous internal station of a horizontal alignment: its start station (from
   GM_GetHal) plus the plan distance along it. A station is what the stakes show: equal to the
   length in zone 1 and shifted by each station equation after it. Equation j, counted from 0
   (back station a, ahead station b), ends zone j + 1 at a and starts zone j + 2 at b; a gap (b
   above a) leaves stations in no zone, an overlap (b below a) gives stations in two zones. Zone 1
   reaches back without end, the last zone on without end, so every length converts (+-infinity
   and the lowest double included); a length on an equation takes the zone ahead. A station
   converts when it lies in its zone's range (both ends included); length -> station -> length
   gives the length back exactly wherever the station's doubles are as fine as the length's (else
   to within the station's last bit). Without equations there is one zone. */

int GM_LengthToStationHal(double length, int alignment, double* station, int* zone);
int GM_StationToLengthHal(double station, int zone, int alignment, double* length);
int GM_GetNumberEquations(int alignment, int* count);
/* Equation `index` from 0: its back and ahead stations and the length where it lies. */
int GM_GetStationEquation(int alignment, int index, double* back, double* ahead, double* length);
/* The perpendicular foot of (x, y) on the alignment: the offset (positive to the right of travel),
   its station and zone. Where the nearest place on the alignment is a foot before its start or
   past its end, the call fails (GM_E_ARGUMENT). Of feet equally near the first along wins. */
int GM_LocatePointSarnicHal(double x, double y, int alignment, double* offset, double* station, int* zone);

/* The profile's elevation at `length` with its curves as they take effect (symmetric parabolas,
   GM_PlineGetCurveCp), from a kind 1 record: `elevation` GM_NULL outside its first and last
   grade point. `index` (by address, may be null) receives the 1-based grade point that begins the
   stretch, `grade` the grade there (rise per unit of length). */
int GM_ComputeGradeVal(int record, double length, int* index, double* elevation, double* grade);

/* ---- roads and roadways ---------------------------------------------------------------------
   Roads of the project numbered from 0 in order of saving: a name (1 to 16 bytes, unique), a
   description (at most 80), a horizontal alignment (its handle), roadways numbered from 0 (a name
   of at most 16 bytes, a horizontal alignment, a vertical alignment or -1) and surfaces (layers
   whose terrain models the road is designed against). Deleting an alignment's record leaves a
   road naming it; its calls then fail with GM_E_NOT_FOUND. */

int GM_GetNumberRoad(int* count);
/* name (17 bytes), description (81 bytes), alignment, roadway count; the last three values 0. */
int GM_GetRoad(int road, char* name, char* description, int* alignment, int* roadways, int* value1, int* value2,
               int* value3);
/* `found` 1 and the road's index when a road of that name exists, else 0 and -1. */
int GM_FindNameRoad(const char* name, int* road, int* found);
/* A new road on a horizontal alignment; `road` receives its index, `roadways` 0. */
int GM_SaveRoad(const char* name, const char* description, int alignment, int* road, int* roadways);
/* Points the road at another horizontal alignment; `roadway` (at most 16 bytes) and the buffer are
   not used. */
int GM_EditRoad(int road, int alignment, const char* roadway, char* buffer);
/* The roadway's horizontal and vertical alignment (-1 for none), three values 0, its name (17 bytes). */
int GM_GetRoadway(int road, int roadway, int* alignment, int* vertical, int* value1, int* value2, int* value3,
                  char* name);
/* `roadway` -1 appends a roadway, an existing index replaces that one; `out` receives its index. */
int GM_SaveRoadway(int road, int roadway, int alignment, int vertical, const char* name, int* out);
/* The length along the road of a station (and zone) of a roadway's horizontal alignment. `value`
   receives 0. */
int GM_LocateStationRoadway(double station, int road, int roadway, int zone, double* length, double* value);
int GM_GetNumberSurfaces(int road, int* count);
/* Surface `index` of the road: a value 0, the network handle of its layer (0 while unlinked), its
   flag k as kept, two values 0 and its layer's name (17 bytes). */
int GM_GetSurface(int road, int index, int* value, int* surface, int* k, int* value1, int* value2, char* layer);
/* `model` 1 when the layer has a terrain-model network, else 0; `points` its linked points;
   `value` 0. */
int GM_GetDtmInfo(int layer, int* model, int* points, int* value);

/* ---- templates -------------------------------------------------------------------------------
   A roadway's templates, numbered from 0 in rising lengths (of the roadway's horizontal
   alignment): each starts to be in force at its length, has a name of at most 16 bytes and a
   number of its own (kept for its life, never reused in the roadway). Stations given with their
   zone are turned into lengths through the roadway's alignment. Templates within 0.0001 of each
   other lie at one place. `b` is 0. */

int GM_GetNumberTemplates(int road, int roadway, int b, int* count);
/* Its length, its own number, the number of shapes on its left and right side and its name
   (17 bytes). */
int GM_GetHeaderTemplate(int road, int roadway, int b, int index, double* length, int* number, int* left,
                         int* right, char* name);
/* `found` 1 and the template's index, else 0 and -1 (the call answers 0 either way): mode 0 the last
   template at or before the station; 1 the template in force there (the last at or before it, the
   first before every template); 2 the template at it; 5 the first after it. Other modes:
   GM_E_ARGUMENT; a station in no zone: GM_E_ARGUMENT. */
int GM_FindTemplate(double station, int road, int roadway, int b, int mode, int zone, int* index, int* found);
/* A template at the station, or a new name for the one there; `index` receives its index, `out` 0. */
int GM_SaveTemplate(double station, int road, int roadway, int b, int zone, const char* name, int* index, int* out);
/* Deletes template `index` of the road's roadway 0 (the roadway the program's templates are
   edited on); `reserved` is not used; `out` receives 0. Later templates move down one index. */
int GM_DeleteTemplate(int road, const void* reserved, int b, int index, int* out);

/* ---- shapes ----------------------------------------------------------------------------------
   The shape library: groups (from 0) of shapes (from 0 in order of saving, a deleted shape's number
   not reused). A shape is a polyline in its hinge's frame: first point (0, 0), x outward from the
   road's centre, y up. It carries a double and nine integers h1 to h9 (h3 its type: 0 road surface,
   1 and 2 ties; the others kept as given), a value kept as given and a name of at most 16 bytes.
   Saving copies the polyline (its nodes with their labels, keys and flags); reading copies it into
   the caller's polyline. */

int GM_GetNumberShapeGroups(int* count);
/* The group's type, its number of shapes and its name (17 bytes). */
int GM_GetShapeGroup(int group, int* type, int* shapes, char* name);
/* A new group; GM_E_EXISTS for a name in use. `value` receives 0. */
int GM_NewShapeGroup(int type, const char* name, int* group, int* value);
/* The number of shapes ever saved in the group (deleted ones answer GM_E_NOT_FOUND). */
int GM_GetNumberShapes(int group, int* count);
/* The shape's double, h1 to h9, two polyline values (12 and 0), a value (0), its kept value and its
   name (17 bytes). */
int GM_GetShapeHeader(int group, int shape, double* headerValue, int* h1, int* h2, int* h3, int* h4, int* h5, int* h6,
                      int* h7, int* h8, int* h9, int* style, int* polylineValue, int* value, int* kept, char* name);
/* The shape into `polyline` (its old nodes go), with its double, h1 to h9, its kept value and name. */
int GM_GetShape(int group, int shape, int polyline, double* headerValue, int* h1, int* h2, int* h3, int* h4, int* h5,
                int* h6, int* h7, int* h8, int* h9, int* kept, char* name);
/* A new shape of `polyline` (which may be empty); `shape` receives its number, `error` 0 (1 when
   refused; the call then fails). */
int GM_SaveShape(double headerValue, int group, int polyline, int h1, int h2, int h3, int h4, int h5, int h6, int h7,
                 int h8, int h9, int kept, const char* name, int* shape, int* error);
/* The shape replaced by `polyline` and the values given. */
int GM_EditShape(double headerValue, int group, int shape, int polyline, int h1, int h2, int h3, int h4, int h5, int h6,
                 int h7, int h8, int h9, int kept, const char* name, int* error);
/* Templates that hold the shape keep their slot; it then reads as empty. */
int GM_DeleteShape(int group, int shape);

/* ---- templates' shapes ------------------------------------------------------------------------
   Each side of a template (0 left, 1 right) has three slots: 0 the road surface, 1 and 2 ties.
   A slot holds a shape of the library with fourteen integers given with it, and a transition of
   two doubles and fifteen integers (0 at first), all kept as given. */

/* Three doubles (0), the slot's group and shape, and fifteen integers: the fourteen kept and 0.
   GM_E_NOT_FOUND for an empty slot or one whose shape was deleted. */
int GM_GetShapeinTemplate(int road, int roadway, int b, int index, int side, int slot, double* d1, double* d2,
                          double* d3, int* group, int* shape, int* v1, int* v2, int* v3, int* v4, int* v5, int* v6,
                          int* v7, int* v8, int* v9, int* v10, int* v11, int* v12, int* v13, int* v14, int* v15);
/* Puts a shape of the library into a slot; the values marked value are not used, v1 to v14 kept.
   `out` receives 0. */
int GM_SaveShapeinTemplate(int value1, int value2, int value3, int road, int roadway, int b, int index, int side,
                           int slot, int group, int shape, int v1, int v2, int v3, int v4, int v5, int v6, int v7,
                           int v8, int v9, int v10, int v11, int v12, int v13, int v14, int* out);
int GM_GetSITTrans(int road, int roadway, int b, int index, int side, int slot, double* t1, double* t2, int* t3,
                   int* t4, int* t5, int* t6, int* t7, int* t8, int* t9, int* t10, int* t11, int* t12, int* t13,
                   int* t14, int* t15, int* t16, int* t17);
int GM_EditSITTrans(double t1, double t2, int road, int roadway, int b, int index, int side, int slot, int t3, int t4,
                    int t5, int t6, int t7, int t8, int t9, int t10, int t11, int t12, int t13, int t14, int t15,
                    int t16, int t17);

/* ---- polyline edits ---------------------------------------------------------------------------
   Every node of an engine polyline has a key (its own number in the polyline, from 1, kept by copies
   and saved shapes), flags and a label of at most 256 bytes, kept as given. */

/* The number (from 1) of the node of that key. */
int GM_GetSarnicNode(int sarnic, int key, int* node);
/* The key, flags and label (a buffer of 257 bytes) of node `node`. */
int GM_SarnicNodeLabel(int sarnic, int node, int* key, int* flags, char* label);
/* Drops node `node` (not the first) that `line` (its predecessor's number) leads to; the node after
   it is then reached by a line. `value` is 0. */
int GM_DeleteLineSarnic(int sarnic, int line, int node, int value);
/* A new polyline `offset` parallel to the polyline's nodes joined by lines, `distance` to the right
   of travel (negative: to the left): its ends moved square to their segments, each inner node to
   the meeting of its two offset segments (a mitre). Each new node names its source: it takes the
   source node's key, label and flags. Where an offset segment would run backwards (the offset
   folds over a short segment), the segment's end node (its start node for the last segment) is
   dropped and the offset made again, so the nodes a fold passes over are left out. GM_E_ARGUMENT
   for a polyline of fewer than two nodes or a distance that is not finite. */
int GM_OffsetSarnic(int sarnic, double distance, int* offset);
/* Six values of the polyline's header, kept as given with the polyline's handle. */
int GM_PutHeaderSarnic(int sarnic, int a, int b, int style, int value, int c, int d);
/* The polyline the caller works on and the cross-section it shows: kept, no effect here. */
int GM_SetCurrPoly(int sarnic, int value);
int GM_SetCurrXsection(int xsection, int value1, int value2);

/* ---- design cross-sections ---------------------------------------------------------------------
   A cross-section of the road opened by GM_OpenXsections at a station (and zone) of the road's
   alignment, across it (positive offsets right of travel): for each roadway, where the section
   crosses the roadway's own alignment, the template in force there and the next one (by the
   roadway's lengths), each slot's points interpolated linearly between the two (a slot only in the
   template in force as it stands; points past the next template's shape from the first), so that
   superelevation and widening run linearly. The road shape starts at the roadway's centre at its
   profile's elevation: the right side as stored, the left mirrored; the tie of slot 1, else slot 2,
   continues from the road shape's end and ends where its shape ends (the program finds catch
   points). Nodes run left to right across the roadways, one per position, labelled with the shapes'
   node labels; the centre node is the right road shape's (the left's without one), a hinge its road
   shape's; keys stay equal while one template is in force. A roadway whose alignment the section
   does not reach (no foot across from the road's place) is left out; a roadway without a profile
   fails the call; a template without road shapes gives no nodes. */

int GM_InitXsection(int* xsection);
int GM_FreeXsection(int xsection);
/* `value1` 1, `value2` 0. Out-values: origin x and y (the road's point at the station), elevation
   of the first roadway's centre, direction of positive offsets (radians, counter-clockwise from
   east); then integers: the roadways in the section, 1, the number of gaps between roadways, the
   road, the template in force on the first roadway, the node count, three values 0, the section's
   polyline (x offset, y elevation; the cross-section owns it), three values 0. */
int GM_GetXDesign(double station, int xsection, int zone, int value1, int value2, double* x, double* y,
                  double* elevation, double* direction, int* roadways, int* tieFlag, int* gaps, int* road,
                  int* templateIndex, int* nodes, int* v11, int* v12, int* v13, int* polyline, int* v15, int* v16,
                  int* v17);
/* The source of node `node` (from 1) of a cross-section's polyline: road, roadway, 0, template,
   side (0 left, 1 right), slot. */
int GM_GetSitIndexXdesign(int xsection, int polyline, int node, int* road, int* roadway, int* b, int* templateIndex,
                          int* side, int* slot);

/* ---- cross-section lines ------------------------------------------------------------------------
   A road's cross-section lines lie at lengths of its alignment, in rising order, at most one
   within 0.0001 of a length; they count toward the third limit. GM_OpenXsections opens a road's
   lines (and names the road GM_GetXDesign works on), GM_CloseXsections closes them. */

int GM_OpenXsections(int alignment, int road, int* out);
int GM_CloseXsections(void);
int GM_NumberXsections(int* count);
/* From (station, zone): mode 2 the line at it, 4 the first at it or after, 5 the first after. Its
   station, its length, its zone, 0 and its index. */
int GM_FindXsection(double station, int zone, int mode, double* found, double* length, int* foundZone, int* value,
                    int* index);
/* Settings of new lines, kept as given: an integer, the left and right width (50 at first), three
   integers. */
int GM_GetXSettings(int* first, double* left, double* right, int* fourth, int* fifth, int* sixth);
/* Lines at the key points (element ends) of the alignment whose record is `record`, from the length
   `start` to the station `end` (in the last zone that holds it); lines already there stay. */
int GM_CreateXlinesAtHalPts(double start, double end, double left, double right, int value, int record, int value2);
/* A line at the station (in the first zone that holds it); `out` receives its index. */
int GM_CreateXlineAtStation(double station, double left, double right, int value, int record, int value2, int* out);
int GM_DeleteXsection(double station, int zone, int value1, int value2);

/* ---- template files ----------------------------------------------------------------------------
   One template's shapes, slot by slot, in a text file of this engine's own (TemplateFile.h): each
   shape with its group's name and type, its values and its nodes (joined by lines). A file opened
   for reading is read whole at once and checked whole before any import. */

/* `mode` 0 reads the file (GM_E_FILE when it cannot be read), 1 opens it to be written; `file`
   receives its handle. */
int GM_RDOpen(int mode, const char* path, int* file);
/* Starts the writing (`value` 1); nothing to do here. */
int GM_RDWriteInit(int file, int value);
/* Writes the template's slots and shapes to the file, replacing it whole. */
int GM_RDExportTemplate(int file, int road, int roadway, int b, int index);
/* 0 when the file read is a whole, well-formed template file; GM_E_FORMAT otherwise. `value` 1. */
int GM_RDCheckImport(int file, int value);
/* Puts the file's shapes into the template whose own number is `number` (at `length`, within
   0.0001): each shape saved anew into its group (made when missing) and linked into its slot, with
   the slot's kept values and transition. All or nothing: GM_E_LIMIT when the second limit leaves no
   room for every shape. */
int GM_RDImportTemplate(double length, int file, int road, int roadway, int b, int number);
int GM_RDClose(int file);

#ifdef __cplusplus
}
#endif
