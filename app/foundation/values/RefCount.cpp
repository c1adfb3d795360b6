/*
 * Holds the out-of-line destructor and the throw that reports a bad array argument.
 */
#include "app/foundation/values/RefCount.h"

#include <stdexcept>

ZtRefCount::~ZtRefCount() = default;

namespace marvek::detail {

void ThrowRefArrayInvalidArg() { throw std::invalid_argument("ZtRefPtrArray: invalid argument"); }

}  // namespace marvek::detail
