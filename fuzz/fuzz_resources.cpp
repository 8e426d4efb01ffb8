// Fuzz target: a resource file's directory and every table kind kept in
// resources, decoded from arbitrary bytes. Must never crash, read out of
// bounds or leak.
#include "core/settings/resource_files.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const auto directory = quillon::DecodeResourceDirectory(bytes, "fuzz");
    if (directory) {
        for (const quillon::ResourceEntry& e : *directory) {
            const auto body = bytes.subspan(e.offset, e.length);
            (void)quillon::DecodePopupList(body, "popup");
            (void)quillon::DecodePlaceTable(body, "places");
        }
    }
    (void)quillon::DecodeCellMap(bytes, "map");
    (void)quillon::DecodePlaceTable(bytes, "places");
    (void)quillon::DecodePostalTable(bytes, "postal");
    (void)quillon::DecodePopupList(bytes, "popup");
    return 0;
}
