#pragma once
// The grid component's objects: the grid-file wrapper and the two generators.

#include "outside/grids/GridFiles.h"
#include "platform/com/ComBase.h"

namespace marvek::grids {

HRESULT CreateGridFileWrapper(IUnknown* outer, REFIID riid, void** object);
HRESULT CreateGridGenerator(GridKind kind, IUnknown* outer, REFIID riid, void** object);

}  // namespace marvek::grids
