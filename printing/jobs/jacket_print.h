// The printed jacket's own cells of towjac, brought up to date just before
// a jacket form is laid out: the identification block (names cut to fit,
// postal code, marital-status boxes, choice texts naming the source of a
// line) and then the summary (totals, refund and balance owing, the
// province's texts and line numbers). Overridden cells are kept.
#pragma once

#include <cstdint>
#include "core/model/form_numbers.h"

namespace quillon {

class FormSet;

namespace jacket_form {
using forms::kToajac;
using forms::kToejac;
using forms::kTosjac;
using forms::kTowjac;
inline constexpr std::uint16_t kTopjac = 15242;
}  // namespace jacket_form

// The cell of the jacket that prints the mailing city. The six marital-status
// boxes (240 to 245, box k for status code k) hold only their mark.
inline constexpr std::uint16_t kJacketCityCell = 440;

// True for the five jacket forms.
[[nodiscard]] bool IsJacketForm(std::uint32_t form);

// `french`: the print language is French.
void JacketPrintIdentification(FormSet& set, bool french);
void JacketPrintSummary(FormSet& set, bool french);
// 1 when towefl.3 is ticked and either towefl.36 is yes or neither error
// mark (towefl.150, towefl.152) is ticked.
[[nodiscard]] std::int16_t JacketEfileReady(FormSet& set);

}  // namespace quillon
