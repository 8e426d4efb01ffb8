// Memory handles over the C heap with a size header before each block.
// No knowledge of what the blocks hold.
#include "core/base/memory_handle.h"

#include <cstdlib>
#include <cstring>

namespace quillon {

namespace {

// The header keeps the block's size; its size keeps the block aligned.
union Header {
    std::size_t size;
    std::max_align_t align;
};

Header* HeaderOf(MemHandle handle)
{
    return static_cast<Header*>(handle) - 1;
}

}  // namespace

MemHandle MemAlloc(std::size_t size)
{
    if (size > static_cast<std::size_t>(-1) - sizeof(Header)) return nullptr;
    auto* header = static_cast<Header*>(std::calloc(1, sizeof(Header) + size));
    if (!header) return nullptr;
    header->size = size;
    return header + 1;
}

int MemFree(MemHandle handle)
{
    if (handle) std::free(HeaderOf(handle));
    return 1;
}

std::size_t MemSize(MemHandle handle)
{
    return handle ? HeaderOf(handle)->size : 0;
}

void* MemLock(MemHandle handle)
{
    return handle;
}

int MemUnlock(MemHandle /*handle*/)
{
    return 1;
}

MemHandle MemRealloc(MemHandle handle, std::size_t size)
{
    if (!handle) return MemAlloc(size);
    if (size > static_cast<std::size_t>(-1) - sizeof(Header)) return nullptr;
    const std::size_t old = HeaderOf(handle)->size;
    auto* header = static_cast<Header*>(std::realloc(HeaderOf(handle), sizeof(Header) + size));
    if (!header) return nullptr;
    header->size = size;
    if (size > old) std::memset(reinterpret_cast<char*>(header + 1) + old, 0, size - old);
    return header + 1;
}

}  // namespace quillon
