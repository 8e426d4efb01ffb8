// Fuzz target: a preparer profile of arbitrary bytes is read into a copy of
// the profile form and written again; nothing may crash or leak.
#include "core/document/client_file.h"
#include "core/model/form_model.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quillon::FormCopy profile;
    profile.cells.resize(6);
    profile.cells[1].type = quillon::CellType::kText;
    profile.cells[2].type = quillon::CellType::kAmount;
    profile.cells[3].type = quillon::CellType::kLong;
    if (quillon::DecodePreparerProfile(std::span<const std::uint8_t>(data, size), "K5R.pro", profile)) {
        (void)quillon::EncodePreparerProfile(profile);
    }
    return 0;
}
