// Memory handles: heap blocks addressed by a handle that locking turns into
// the block's address (the same pointer). Each block remembers its size.
#pragma once

#include <cstddef>

namespace quillon {

using MemHandle = void*;

MemHandle MemAlloc(std::size_t size);   // zeroed; null on failure
int MemFree(MemHandle handle);          // 1 (a null handle is allowed)
std::size_t MemSize(MemHandle handle);  // 0 for null
void* MemLock(MemHandle handle);        // the block's address
int MemUnlock(MemHandle handle);        // 1
// Resizes (new bytes zeroed); null on failure, when the old block stays valid.
MemHandle MemRealloc(MemHandle handle, std::size_t size);

}  // namespace quillon
