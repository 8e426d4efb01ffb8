// Fuzz target: place and postal-code lookups over arbitrary table bytes (the
// resources (2000, 1..13) of the resource files) must never crash, read out
// of bounds or leak. The first byte chooses the table kind.
#include "core/cells/cell_library.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::span<const std::uint8_t> table(data + 1, size - 1);
    if (data[0] & 1) {
        for (const char* postal : {"K1A 0B1", "K1A0B1", "M5V", "", "Z9Z 9Z9"})
            (void)quillon::PostalPrefixMatchesIn(table, postal, data[0] >> 1);
    } else {
        for (const char* place : {"Ottawa", "ottawa", "", "Zurich",
                                  "\xC9"
                                  "douard"})
            (void)quillon::LookupPlaceCodeIn(table, place);
    }
    return 0;
}
