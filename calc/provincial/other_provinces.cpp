// The other provinces' credits of a return of several jurisdictions: for
// each province whose towmlt column is in use, other than the return's own,
// its worksheet's credit is added to towjac 97. Quebec and Saskatchewan
// have no entry. Cells only through the cell library.
#include "calc/provincial/other_provinces.h"

#include "calc/provincial/provincial_rules.h"

namespace quillon {

namespace {

using namespace road;

struct OtherProvince {
    std::uint16_t column;  // towmlt
    std::int32_t code;
    std::uint16_t form;
    std::uint16_t line;
};

// In the order they are added.
// clang-format off
constexpr OtherProvince kOtherProvinces[] = {
    {.column = 5, .code = 9, .form = kTowcri, .line = 6},
    {.column = 4, .code = 10, .form = kTowcrj, .line = 9},
    {.column = 6, .code = 8, .form = kTowcrh, .line = 6},
    {.column = 7, .code = 7, .form = kTowcrg, .line = 6},
    {.column = 9, .code = 5, .form = kTowcre, .line = 29},
    {.column = 10, .code = 4, .form = kTowcrd, .line = 23},
    {.column = 12, .code = 2, .form = kTowcrb, .line = 18},
    {.column = 13, .code = 1, .form = kTowcra, .line = 21},
    {.column = 14, .code = 12, .form = kTowcrl, .line = 5},
    {.column = 15, .code = 11, .form = kTowcrk, .line = 6},
};
// clang-format on

}  // namespace

long AddOtherProvinceTaxes(FormPosition& p)
{
    if (!MultipleJurisdiction(p)) return 0;
    const std::int32_t own = ProvinceCode(p);
    for (const OtherProvince& other : kOtherProvinces) {
        if (Amt(p, {kTowmlt, other.column}) != 0.0 && other.code != own)
            Store(p, {kTowjac, 97}, Amt(p, {other.form, other.line}) + Amt(p, {kTowjac, 97}));
    }
    return 0;
}

}  // namespace quillon
