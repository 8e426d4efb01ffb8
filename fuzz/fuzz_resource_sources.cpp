// Fuzz target: the resource compiler over an arbitrary text source, and the
// directory of each resource file it makes read back. Bitmap blocks name
// files to read, so inputs with one are passed over. Must never crash or leak.
#include "core/settings/resource_compiler.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillon;
    ResourceSource source{"fuzz.txt", std::string(reinterpret_cast<const char*>(data), size), {}};
    if (source.text.find("@bitmap") != std::string::npos) return 0;
    const auto compiled = CompileResourceSources(std::span(&source, 1));
    if (!compiled) return 0;
    for (const auto* items : {&compiled->english, &compiled->french}) {
        const std::vector<std::uint8_t> file = EncodeResourceFile(*items);
        if (!DecodeResourceDirectory(file, "fuzz")) __builtin_trap();  // what the compiler made must read back
    }
    return 0;
}
