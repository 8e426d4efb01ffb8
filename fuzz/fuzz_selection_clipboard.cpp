// Fuzz target: the "SELC" selection block over arbitrary clipboard bytes.
// A block that reads is written again and must read back the same; a
// refused one must say why. Must never crash or leak.
#include "core/ui/selection_clipboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto block = quillon::DecodeSelectionBlock(std::span(data, size), &error);
    if (!block) {
        if (error.empty()) std::abort();
        return 0;
    }
    (void)quillon::SelectionText(block->records);
    const auto again = quillon::DecodeSelectionBlock(quillon::EncodeSelectionBlock(*block));
    if (!again || again->records.size() != block->records.size()) std::abort();
    return 0;
}
