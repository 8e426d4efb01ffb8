// Fuzz target: a ".fmt" file of arbitrary bytes is decoded and written
// again; nothing may crash, read out of bounds or leak.
#include "core/document/print_format.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto format = std::make_unique<quillon::PrintFormat>();
    if (quillon::DecodePrintFormat(std::span<const std::uint8_t>(data, size), "fuzz.fmt", *format)) {
        (void)quillon::EncodePrintFormat(*format, "Mon Jan  1 00:00:00 1996");
    }
    return 0;
}
