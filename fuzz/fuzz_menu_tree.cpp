// Fuzz target of the menu bar resource reader: any bytes give a tree or a
// refusal, never a crash or a read outside the input.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/ui/menu_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)quillon::DecodeMenuTree(std::span<const std::uint8_t>(data, size), 1000, "fuzz");
    return 0;
}
