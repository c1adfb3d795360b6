#pragma once
// Line records made of the vertices of DXF entities (the outlines and display lines of designs
// that come as drawings).

#include <vector>

class CDxf2dEntity;
class CPolyRecord;

// Appends every vertex of the entities, in order and in world coordinates (drawing units, no
// bulges), to `line` as straight segments. False at the first vertex the line refuses.
bool AppendEntityVerticesToLine(const std::vector<const CDxf2dEntity*>& entities, CPolyRecord& line);
