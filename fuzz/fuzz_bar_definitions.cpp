// Fuzz target: status-bar and button-bar definitions decoded from arbitrary
// bytes. Must never crash, read out of bounds or leak.
#include "core/ui/bar_definitions.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto panes = quillon::DecodeStatusBar(bytes, "fuzz")) (void)quillon::EncodeStatusBar(*panes);
    if (auto bar = quillon::DecodeButtonBar(bytes, "fuzz")) (void)quillon::EncodeButtonBar(*bar);
    return 0;
}
