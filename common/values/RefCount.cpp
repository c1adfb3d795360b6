/*
 * Defines the destructor and the throw out of line for the header's templates.
 */
#include "common/values/RefCount.h"

#include "platform/core/Exceptions.h"

ZtRefCount::~ZtRefCount() = default;

namespace marvek::detail {

void ThrowRefArrayInvalidArg() { throw CInvalidArgException(); }

}  // namespace marvek::detail
