#pragma once
// The vertex of the program's triangulated surfaces and the arrays that hold their boundaries,
// break lines, pending points and outlines.

#include "platform/core/Collections.h"

// A surface vertex in metres; a new one is zero.
struct CTriVertex {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// An array of surface vertices. It is a class of its own only so that the surfaces' polyline
// lists name their element arrays; it behaves as the array it derives from.
template <class TYPE>
class CArrayFixed : public CArray<TYPE, const TYPE&> {};

using CTriVertexArray = CArrayFixed<CTriVertex>;
