// The layout compiler: a LayoutDocument (read from the text form) to the
// compiled "FF" entry that LoadPrintLayout reads, and the section writer
// the compiler and hand-made test fixtures share.
#pragma once

#include "core/base/expected.h"
#include "printing/layout/layout_document.h"
#include "printing/layout/print_layout.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Little-endian section bytes.
class SectionBytes {
public:
    SectionBytes& U8(std::uint32_t v);
    SectionBytes& U16(std::uint32_t v);
    SectionBytes& I16(std::int32_t v) { return U16(static_cast<std::uint16_t>(v)); }
    SectionBytes& U32(std::uint32_t v);
    SectionBytes& Bytes(std::string_view s);
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

struct CompiledLayoutHeader {
    std::uint8_t noLaser = 0;
    std::uint16_t width = 480;
    std::uint16_t height = 660;
    std::uint8_t help = 0;
};

// An entry of the given sections (empty ones are left out of the directory).
std::vector<std::uint8_t> EncodeLayoutSections(const CompiledLayoutHeader& header,
                                               const std::vector<std::uint8_t> (&sections)[kLayoutSectionCount]);

// Compiles a document. Refused, naming the problem: a condition text longer
// than 49 characters, more items than the format can number, an interlink
// to an object that is not in the document.
Expected<std::vector<std::uint8_t>> CompileLayoutDocument(const LayoutDocument& document);

// Reads the text form (UTF-8) and compiles it; every problem is one line
// "NAME: problem" (the reader's own messages carry the line).
Expected<std::vector<std::uint8_t>> CompileLayoutSource(std::string_view utf8Text, const std::string& name);

// Compiles the text-form file `source` into the compiled entry `output`.
// The output is written whole (a temporary file renamed over it) only when
// the source compiled; otherwise `output` is left as it was and the error
// names the file, the line and the problem.
Expected<void> CompileLayoutFile(const std::filesystem::path& source, const std::filesystem::path& output);

// The laser page form of page `page` (from 1) of a source: the objects of
// layer 1 between that page's page ends (or 660-unit pages without them),
// moved to the top, as a one-page layout 660 units high. A page past the
// last gives an empty page.
Expected<std::vector<std::uint8_t>> CompileLayoutPage(std::string_view utf8Text, const std::string& name, int page);

}  // namespace quillon
