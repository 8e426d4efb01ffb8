// Fuzz target of the forms catalogue parser and its checks: any text is
// either parsed and checked or refused with a ReadError, never a crash.
#include "core/model/forms_catalogue.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillon;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Catalogue catalogue;
    if (!ParseCatalogue(text, "fuzz.txt", catalogue)) return 0;
    (void)CheckCatalogue(catalogue, false);
    (void)CheckCellUses(catalogue, text, "fuzz.txt");
    (void)EncodeFormsDatabase(BuildFormsDatabase(catalogue));
    return 0;
}
