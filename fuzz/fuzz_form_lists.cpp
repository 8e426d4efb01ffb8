// Fuzz target: the form lists (the tree and the extra forms) decoded from
// arbitrary bytes, and re-encoded when they were accepted. Must never
// crash, read out of bounds or leak.
#include "core/settings/form_lists.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto tree = quillon::DecodeFormTree(bytes, "fuzz")) {
        for (std::size_t i = 0; i < tree->size(); ++i) (void)quillon::HasChildren(*tree, i);
        (void)quillon::EncodeFormTree(*tree);
    }
    if (auto extra = quillon::DecodeFormExtra(bytes, "fuzz")) (void)quillon::EncodeFormExtra(*extra);
    return 0;
}
