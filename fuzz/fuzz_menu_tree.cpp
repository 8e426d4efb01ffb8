// Fuzz target of the user-interface resource readers (menu trees, dialog
// definitions, the button table): any bytes give a result or a refusal,
// never a crash or a read outside the input.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/ui/menu_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    (void)quillon::DecodeMenuTree(bytes, 1000, "fuzz");
    (void)quillon::DecodeDialogDefinition(bytes, 122, "fuzz");
    (void)quillon::DecodeButtonTable(bytes, "fuzz");
    return 0;
}
