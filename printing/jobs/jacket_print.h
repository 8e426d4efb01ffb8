// The printed jacket's own cells of towjac, brought up to date just before
// a jacket form is laid out: the identification block (names cut to fit,
// postal code, marital-status boxes, choice texts naming the source of a
// line) and then the summary (totals, refund and balance owing, the
// province's texts and line numbers). Overridden cells are kept.
#pragma once

#include <cstdint>

namespace quillon {

class FormSet;

// The jacket of the text-mode print, a page form of the registry (topjac)
// that the forms catalogue does not hold; the other jackets are forms::kToajac,
// kToejac, kTosjac and kTowjac.
namespace jacket_form {
inline constexpr std::uint16_t kTopjac = 15242;
}  // namespace jacket_form

// The cell of the jacket that prints the mailing city. The six marital-status
// boxes (240 to 245, box k for status code k) hold only their mark.
inline constexpr std::uint16_t kJacketCityCell = 440;
// The cell that prints the province or territory of residence: its name
// alone, a reference to a text of group 111 (270 and 271 keep the name and
// the word printed with it).
inline constexpr std::uint16_t kJacketResidenceCell = 441;

// True for the five jacket forms.
[[nodiscard]] bool IsJacketForm(std::uint32_t form);

// `french`: the print language is French.
void JacketPrintIdentification(FormSet& set, bool french);
void JacketPrintSummary(FormSet& set, bool french);
// 1 when towefl.3 is ticked and either towefl.36 is yes or neither error
// mark (towefl.150, towefl.152) is ticked.
[[nodiscard]] std::int16_t JacketEfileReady(FormSet& set);

}  // namespace quillon
