// Fuzz target: arbitrary bytes as a client-letter template are read and,
// when accepted, run without a return (cells give nothing, expressions of
// cells count 0); refusals are checked results; nothing may crash, leak or
// read out of bounds.
#include "printing/layout/layout_expression.h"
#include "printing/letters/letter_template.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto letter = quillon::ReadLetterTemplate(text, "fuzz.let");
    if (!letter) {
        (void)letter.error().Describe();
        return 0;
    }
    quillon::SetExpressionReturn(nullptr);
    for (bool service : {false, true}) {
        quillon::LetterRunOptions options;
        options.printService = service;
        (void)quillon::RunLetterTemplate(*letter, nullptr, options);
    }
    return 0;
}
