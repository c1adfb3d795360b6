#pragma once
// DXF object coordinate systems and the 4x4 frames of drawing entities.

struct CLocation;

// Converts `point` in place from the object coordinate system of a DXF entity with extrusion
// direction `normal` to world coordinates, by the arbitrary axis algorithm of the DXF format:
// the auxiliary axis is world y when the normal's x and y are both below 1/64 in magnitude,
// else world z; Ax = W x N and Ay = N x Ax, both normalised; the point becomes
// x*Ax + y*Ay + z*N. The normal is used as given (a non-unit normal scales z). The point is left
// as it is when a coordinate is exactly the null value, when the normal is exactly (0, 0, 1),
// or when the normal is the zero vector.
void ObjectToWorld(const CLocation& normal, CLocation& point) noexcept;

// An angle (rad) of an entity whose extrusion points straight down (0, 0, -1) is mirrored:
// angle = 2pi - angle, reduced to [0, 2pi).
void MirrorAngleForDownExtrusion(double nx, double ny, double nz, double& angle) noexcept;

// Sixteen doubles, column-major: columns 1-3 are the x, y and z axes of a frame, column 4 the
// translation. A new matrix is the identity.
struct Matrix4 {
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

void Matrix4SetIdentity(Matrix4& matrix) noexcept;
// The identity with the three axes as its first three columns.
void Matrix4SetAxes(Matrix4& matrix, const CLocation& xAxis, const CLocation& yAxis, const CLocation& zAxis) noexcept;
// point = x*column1 + y*column2 + z*column3 + column4.
void Matrix4TransformPoint(const Matrix4& matrix, CLocation& point) noexcept;
