// Fuzz target: a printer-definition file of arbitrary bytes is decoded,
// every record's body read (whole and type-and-name only), written again
// and its control strings put through the text form; nothing may crash,
// read out of bounds or leak.
#include "printing/jobs/printer_definitions.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto records = quillon::DecodeDefinitionFile(std::span<const std::uint8_t>(data, size), "fuzz.drv");
    if (!records) return 0;
    for (const quillon::DefinitionRecord& record : *records) {
        quillon::PrinterDefinition brief;
        (void)quillon::ReadPrinterDefinition(brief, true, record.body, "fuzz.drv");
        quillon::PrinterDefinition definition;
        if (!quillon::ReadPrinterDefinition(definition, false, record.body, "fuzz.drv")) continue;
        (void)quillon::WritePrinterDefinition(definition);
        for (int index = 0; index < 28; ++index) {
            const std::string text = quillon::FormatControlString(definition, index);
            quillon::ParseControlString(definition, text, index);
        }
    }
    return 0;
}
