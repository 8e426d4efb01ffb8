// Fuzz target: arbitrary bytes as a layout text form are read, written back
// and compiled, and the binary form of what was read is read again; errors
// go to a sink; nothing may crash, leak or read out of bounds.
#include "printing/layout/layout_compiler.h"
#include "printing/layout/layout_document.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        quillon::SetLayoutErrorSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quillon::LayoutDocument document;
    if (document.ReadLayoutText(text)) {
        (void)document.LayoutText(true);
        (void)quillon::CompileLayoutDocument(document);
        const std::vector<std::uint8_t> binary = document.LayoutBinary();
        quillon::LayoutDocument again;
        (void)again.ReadLayoutBinary(std::string_view(reinterpret_cast<const char*>(binary.data()), binary.size()),
                                     "fuzz");
    }
    quillon::LayoutDocument binary;
    (void)binary.ReadLayoutBinary(text, "fuzz");
    return 0;
}
