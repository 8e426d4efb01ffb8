// Preparation of a return's electronic-filing forms: the province letters
// made from the free-text province, the filing worksheet towefl gathered
// from the jacket and the other worksheets, and the step that brings the
// filing forms of the current side up to date.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

struct FormPosition;
struct FormCell;

// The two-letter code of a free-text province ("Ontario", "N.B.", "qc"),
// judged by its first two or four characters; "" when none fits.
std::string ProvinceLetters(std::string_view text);
// Writes ProvinceLetters(source) into target (an overridden target keeps
// its text); returns 0.
std::int32_t NormaliseProvince(FormPosition& position, FormCell& target, const FormCell& source);

// Fills the filing worksheet towefl of the current side; returns 0.
std::int32_t Calc_towefl(FormPosition& position);

// towefl, the statement rows when they are pending, then the summary
// record toaefs; returns 0.
std::int32_t PrepareEfileForms(FormPosition& position);

}  // namespace quillon
