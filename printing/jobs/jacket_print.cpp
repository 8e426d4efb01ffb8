// The printed jacket's cells of towjac: the identification block and the
// summary, in the order of their steps; the clears, the choice texts and
// the province texts are tables walked by one function each.
#include "printing/jobs/jacket_print.h"

#include "printing/jobs/print_cells.h"

#include "engine/refund_split.h"

#include <array>
#include <span>
#include <string>
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace {

// Text group that J() packs together with an index into one long, so a cell filled with J(n) holds
// a reference to a text and not the text itself.
constexpr std::uint16_t kJacketTexts = 111;
constexpr std::int32_t J(std::uint16_t index)
{
    return TextReference(kJacketTexts, index);
}

// Both limits compare std::string sizes and are inclusive: a full name of 37 still prints whole
// and one of 38 is shortened; for the spouse the last size that fits is 19.
constexpr std::size_t kFullNameLimit = 37;
constexpr std::size_t kSpouseNameLimit = 19;
// Province codes as towidt.31 holds them, the same numbering as the `code` column of kProvinces.
constexpr std::int32_t kQuebec = 6;
constexpr std::int32_t kSaskatchewan = 3;

// A run of towjac cells handed to Clear; a single cell is written with both ends equal, as in
// {314, 314}.
struct CellRange {
    std::uint16_t first;
    std::uint16_t last;
};
// Cleared at the start of the identification step, and many later stores rely on it: they write
// only when their condition holds and otherwise leave the cell empty. Cells 270, 271, 276, 277 and
// 279 to 282 are not listed, since the summary writes them on every run. A new cell that is filled
// only under a condition belongs in this list.
constexpr CellRange kClearedRanges[] = {
    {234, 247}, {254, 255}, {260, 261}, {263, 264}, {266, 267},
    {304, 308}, {310, 311}, {314, 314}, {316, 321}, {323, 324},
    {327, 329}, {331, 331}, {333, 334}, {340, 340}, {343, 351},
    {353, 357}, {366, 374}, {376, 379}, {382, 383}, {386, 386},
    {388, 394}, {400, 409}, {420, 421}, {436, 437}, {kJacketCityCell, kJacketResidenceCell},
};

// An amount cell and the text (of group 111) it names; text 0 copies the
// text of towoti.23 instead, which a reference cell cannot hold.
struct ChoiceItem {
    std::uint16_t form;
    std::uint16_t cell;
    std::uint16_t text;
};
// How ApplyChoice reads the marker cell: kTicked asks whether it is ticked, kNotEmpty whether it
// holds anything at all.
enum class Marker { kTicked, kNotEmpty };
// One jacket cell and the rule that picks its text. The marker is tested first; without it, or
// when the row runs on, the item list is walked and the last item with a nonzero amount decides.
struct ChoiceRow {
    std::uint16_t cell;  // of towjac
    Marker marker;
    std::uint16_t markerForm;
    std::uint16_t markerCell;
    // With the marker set, a zero in this amount stores 0 in the cell instead of the marker's
    // text. The summary rows leave it at 0, so there the marker alone gives the text.
    std::uint16_t testedAmount;  // towjac amount tested under the marker; 0: none
    // Because 0 means stop, a list can go on from its second item at the earliest, never from the
    // first.
    std::size_t runsOnFrom;      // the list goes on from this item after the marker's store; 0: it does not
    std::span<const ChoiceItem> items;
};

// clang-format off
constexpr ChoiceItem kEmployment[] = {
    {.form = kTowemp, .cell = 1, .text = 107},
    {.form = kTowemp, .cell = 2, .text = 108},
    {.form = kTowemp, .cell = 3, .text = 109},
    {.form = kTowemp, .cell = 4, .text = 110},
    {.form = kTowemp, .cell = 5, .text = 111},
    {.form = kTowemp, .cell = 6, .text = 112},
    {.form = kTowemp, .cell = 15, .text = 102},
    {.form = kTowemp, .cell = 16, .text = 103},
    {.form = kTowemp, .cell = 17, .text = 104},
    {.form = kTowemp, .cell = 18, .text = 106},
    {.form = kTowemp, .cell = 19, .text = 29},
    {.form = kTowemp, .cell = 20, .text = 105},
};
// Order is priority in these lists, the later item winning: with amounts in both towcpp.2 and
// towcpp.6 the cell first gets text 125 and ends with 128.
constexpr ChoiceItem kPensionPlan[] = {
    {.form = kTowcpp, .cell = 2, .text = 125},
    {.form = kTowcpp, .cell = 3, .text = 129},
    {.form = kTowcpp, .cell = 4, .text = 126},
    {.form = kTowcpp, .cell = 5, .text = 127},
    {.form = kTowcpp, .cell = 6, .text = 128},
};
// This list draws on two forms, and its row runs on from item 1: when towotp.27 is filled,
// towotp.2 is passed over but the other items can still replace the marker's text. Moving the
// first item changes which one is passed over.
constexpr ChoiceItem kOtherPensions[] = {
    {.form = kTowotp, .cell = 2, .text = 130},
    {.form = kTowotp, .cell = 5, .text = 138},
    {.form = kTowotp, .cell = 6, .text = 132},
    {.form = kTowotp, .cell = 24, .text = 137},
    {.form = kTowtsb, .cell = 52, .text = 133},
    {.form = kTowtsb, .cell = 54, .text = 133},
    {.form = kTowotp, .cell = 13, .text = 139},
    {.form = kTowotp, .cell = 23, .text = 135},
    {.form = kTowotp, .cell = 14, .text = 133},
    {.form = kTowotp, .cell = 15, .text = 131},
};
// Neighbouring items with the same text (cells 2 and 1, cells 6 and 7) may change places without
// effect; any other move changes which text wins. Cell 14 stands last and so beats all the others.
constexpr ChoiceItem kRetirementIncome[] = {
    {.form = kTowrpi, .cell = 2, .text = 141},
    {.form = kTowrpi, .cell = 1, .text = 141},
    {.form = kTowrpi, .cell = 3, .text = 142},
    {.form = kTowrpi, .cell = 5, .text = 147},
    {.form = kTowrpi, .cell = 6, .text = 143},
    {.form = kTowrpi, .cell = 7, .text = 143},
    {.form = kTowrpi, .cell = 8, .text = 144},
    {.form = kTowrpi, .cell = 9, .text = 145},
    {.form = kTowrpi, .cell = 10, .text = 146},
    {.form = kTowrpi, .cell = 14, .text = 140},
};
// The item with text 0 is last, so a nonzero towoti.21 resets the cell to 0 even when an earlier
// item has already stored a text.
constexpr ChoiceItem kOtherIncome[] = {
    {.form = kTowoti, .cell = 2, .text = 31},
    {.form = kTowoti, .cell = 3, .text = 32},
    {.form = kTowoti, .cell = 4, .text = 33},
    {.form = kTowoti, .cell = 5, .text = 34},
    {.form = kTowoti, .cell = 6, .text = 20},
    {.form = kTowoti, .cell = 7, .text = 23},
    {.form = kTowoti, .cell = 9, .text = 24},
    {.form = kTowoti, .cell = 11, .text = 26},
    {.form = kTowoti, .cell = 12, .text = 27},
    {.form = kTowoti, .cell = 13, .text = 28},
    {.form = kTowoti, .cell = 15, .text = 30},
    {.form = kTowoti, .cell = 17, .text = 21},
    {.form = kTowoti, .cell = 19, .text = 22},
    {.form = kTowoti, .cell = 20, .text = 19},
    {.form = kTowoti, .cell = 21, .text = 0},
};
// Amounts in towoex.1 and towoex.3 store text 169 and then 172, and 172 stays.
constexpr ChoiceItem kOtherExpenses[] = {
    {.form = kTowoex, .cell = 1, .text = 169},
    {.form = kTowoex, .cell = 2, .text = 171},
    {.form = kTowoex, .cell = 3, .text = 172},
    {.form = kTowoex, .cell = 4, .text = 170},
};
// clang-format on
constexpr ChoiceRow kIdentificationChoices[] = {
    {.cell = 353,
     .marker = Marker::kTicked,
     .markerForm = kTowemp,
     .markerCell = 14,
     .testedAmount = 2,
     .runsOnFrom = 0,
     .items = kEmployment},
    {.cell = 405,
     .marker = Marker::kTicked,
     .markerForm = kTowcpp,
     .markerCell = 10,
     .testedAmount = 5,
     .runsOnFrom = 0,
     .items = kPensionPlan},
    {.cell = 406,
     .marker = Marker::kNotEmpty,
     .markerForm = kTowotp,
     .markerCell = 27,
     .testedAmount = 6,
     .runsOnFrom = 1,
     .items = kOtherPensions},
    {.cell = 407,
     .marker = Marker::kNotEmpty,
     .markerForm = kTowrpi,
     .markerCell = 12,
     .testedAmount = 15,
     .runsOnFrom = 0,
     .items = kRetirementIncome},
    {.cell = 267,
     .marker = Marker::kNotEmpty,
     .markerForm = kTowoti,
     .markerCell = 24,
     .testedAmount = 16,
     .runsOnFrom = 0,
     .items = kOtherIncome},
    {.cell = 439,
     .marker = Marker::kTicked,
     .markerForm = kTowoex,
     .markerCell = 13,
     .testedAmount = 37,
     .runsOnFrom = 0,
     .items = kOtherExpenses},
};

// clang-format off
constexpr ChoiceItem kDeductions[] = {
    {.form = kTowotd, .cell = 2, .text = 157},
    {.form = kTowotd, .cell = 1, .text = 149},
    {.form = kTowotd, .cell = 3, .text = 155},
    {.form = kTowotd, .cell = 4, .text = 162},
    {.form = kTowotd, .cell = 5, .text = 154},
    {.form = kTowotd, .cell = 6, .text = 160},
    {.form = kTowotd, .cell = 8, .text = 152},
    {.form = kTowotd, .cell = 20, .text = 151},
    {.form = kTowotd, .cell = 21, .text = 150},
    {.form = kTowotd, .cell = 9, .text = 153},
    {.form = kTowotd, .cell = 10, .text = 161},
    {.form = kTowotd, .cell = 11, .text = 159},
    {.form = kTowotd, .cell = 23, .text = 156},
    {.form = kTowotd, .cell = 24, .text = 148},
};
// Cells 2, 3 and 4 share text 164, so it makes no difference which of them holds the amount; a
// nonzero cell 5 or 7 still replaces it.
constexpr ChoiceItem kAdditions[] = {
    {.form = kTowadd, .cell = 1, .text = 166},
    {.form = kTowadd, .cell = 2, .text = 164},
    {.form = kTowadd, .cell = 3, .text = 164},
    {.form = kTowadd, .cell = 4, .text = 164},
    {.form = kTowadd, .cell = 5, .text = 165},
    {.form = kTowadd, .cell = 7, .text = 167},
};
// clang-format on
constexpr ChoiceRow kSummaryChoices[] = {
    {.cell = 408,
     .marker = Marker::kNotEmpty,
     .markerForm = kTowotd,
     .markerCell = 22,
     .testedAmount = 0,
     .runsOnFrom = 0,
     .items = kDeductions},
    {.cell = 409,
     .marker = Marker::kNotEmpty,
     .markerForm = kTowadd,
     .markerCell = 13,
     .testedAmount = 0,
     .runsOnFrom = 0,
     .items = kAdditions},
};

// Fills one jacket cell from its row. When the marker is not set and every amount is zero nothing
// is stored, and the cell keeps what it had; for 408 and 409 in the summary that is the clear made
// by the identification step.
void ApplyChoice(const PrintCells& c, const ChoiceRow& row)
{
    const bool marked = row.marker == Marker::kTicked ? c.Ticked(row.markerForm, row.markerCell)
                                                      : !c.Blank(row.markerForm, row.markerCell);
    std::size_t from = 0;
    if (marked) {
        // For cell 353 with towemp.14 ticked: a zero in towjac.2 stores 0, while 500.00 there
        // stores text 3 of group 101. The item list is not looked at in either case, as that row
        // does not run on.
        const bool zero = row.testedAmount != 0 && c.Amount(kTowjac, row.testedAmount) == 0.0;
        c.SetLong(kTowjac, row.cell, zero ? 0 : TextReference(101, 3));
        // A set marker normally settles the cell; only a row with a resume index lets nonzero
        // amounts overwrite what was just stored.
        if (row.runsOnFrom == 0) return;
        from = row.runsOnFrom;
    }
    // There is no break after a store, which is what makes the last nonzero item win. Stopping at
    // the first match would reverse the priority of every list.
    for (std::size_t i = from; i < row.items.size(); ++i) {
        const ChoiceItem& item = row.items[i];
        // Only an exact zero is passed over, so a negative amount also names its text.
        if (c.Amount(item.form, item.cell) == 0.0) continue;
        // The user's own description is a free text: the reference cell
        // shows no numbered text for it.
        c.SetLong(kTowjac, row.cell, item.text == 0 ? 0 : J(item.text));
    }
}

// Province of residence: what towidt.31 puts into the jacket's texts.
enum class Further { kBritishColumbia, kAlberta, kSaskatchewan, kStandard, kNone, kOutside };
// What one province code contributes to the jacket: text indexes of group 111 for the cells that
// differ by value only, and `further` for the stores that differ in kind.
struct ProvinceRow {
    std::int32_t code;      // 0: 13, 14 and any value outside 1 to 15
    std::uint16_t name;     // into 270 in English, 271 in French; 0 when the pair is given
    std::uint16_t pair[2];  // 270 and 271 in English (French: swapped unless `fixedPair`)
    bool fixedPair;
    std::uint16_t line254;
    std::uint16_t line304;  // 0: left cleared
    std::uint16_t line316;  // 0: left cleared
    // Selects the branch of the switch in SetProvinceTexts; provinces that need only the common
    // line numbers share kStandard.
    Further further;
};
// The row with code 0 must stay last, because ProvinceRowOf returns the last row for a code it
// does not find. The order of the other rows does not matter.
constexpr ProvinceRow kProvinces[] = {
    {.code = 1,
     .name = 37,
     .pair = {0, 0},
     .fixedPair = false,
     .line254 = 2,
     .line304 = 56,
     .line316 = 83,
     .further = Further::kBritishColumbia},
    {.code = 2,
     .name = 36,
     .pair = {0, 0},
     .fixedPair = false,
     .line254 = 1,
     .line304 = 55,
     .line316 = 82,
     .further = Further::kAlberta},
    {.code = 3,
     .name = 47,
     .pair = {0, 0},
     .fixedPair = false,
     .line254 = 15,
     .line304 = 0,
     .line316 = 0,
     .further = Further::kSaskatchewan},
    {.code = 4,
     .name = 38,
     .pair = {0, 0},
     .fixedPair = false,
     .line254 = 4,
     .line304 = 57,
     .line316 = 84,
     .further = Further::kStandard},
    {.code = 5,
     .name = 44,
     .pair = {0, 0},
     .fixedPair = false,
     .line254 = 11,
     .line304 = 62,
     .line316 = 91,
     .further = Further::kStandard},
    {.code = 6,
     .name = 0,
     .pair = {46, 52},
     .fixedPair = false,
     .line254 = 14,
     .line304 = 0,
     .line316 = 0,
     .further = Further::kNone},
    {.code = 7,
     .name = 39,
     .pair = {0, 0},
     .fixedPair = false,
     .line254 = 5,
     .line304 = 58,
     .line316 = 85,
     .further = Further::kStandard},
    {.code = 8,
     .name = 42,
     .pair = {0, 0},
     .fixedPair = false,
     .line254 = 9,
     .line304 = 60,
     .line316 = 88,
     .further = Further::kStandard},
    {.code = 9,
     .name = 45,
     .pair = {0, 0},
     .fixedPair = false,
     .line254 = 12,
     .line304 = 63,
     .line316 = 92,
     .further = Further::kStandard},
    {.code = 10,
     .name = 40,
     .pair = {0, 0},
     .fixedPair = false,
     .line254 = 6,
     .line304 = 59,
     .line316 = 87,
     .further = Further::kStandard},
    {.code = 11,
     .name = 0,
     .pair = {48, 50},
     .fixedPair = false,
     .line254 = 16,
     .line304 = 66,
     .line316 = 94,
     .further = Further::kStandard},
    {.code = 12,
     .name = 0,
     .pair = {43, 50},
     .fixedPair = false,
     .line254 = 10,
     .line304 = 61,
     .line316 = 89,
     .further = Further::kStandard},
    {.code = 15,
     .name = 0,
     .pair = {51, 41},
     .fixedPair = true,
     .line254 = 3,
     .line304 = 0,
     .line316 = 0,
     .further = Further::kNone},
    {.code = 0,
     .name = 0,
     .pair = {51, 41},
     .fixedPair = true,
     .line254 = 7,
     .line304 = 64,
     .line316 = 0,
     .further = Further::kOutside},
};

// Finds a row for any code. Code 13 matches none and falls through to the last row, the one marked
// kOutside; code 0 reaches the same row by a direct match.
const ProvinceRow& ProvinceRowOf(std::int32_t code)
{
    for (const ProvinceRow& row : kProvinces) {
        if (row.code == code) return row;
    }
    return kProvinces[std::size(kProvinces) - 1];
}

// towjac.260 by the second province code (towidt.32), 1 to 14; 15 and any
// other value clear it, 16 is decided by towmlt.153.
constexpr std::uint16_t kSecondProvince[] = {0, 2, 1, 15, 4, 11, 14, 5, 9, 12, 6, 16, 10, 18, 18};

// Last step of the summary. It expects 270 and 271 to hold their starting values already, and the
// cells it skips for a zero index to have been cleared by the identification step.
void SetProvinceTexts(const PrintCells& c, bool french)
{
    const std::int32_t code = c.Long(kTowidt, 31);
    const ProvinceRow& row = ProvinceRowOf(code);
    // A row that gives both cells names the province or territory first in
    // English.
    c.SetLong(kTowjac, kJacketResidenceCell, J(row.name != 0 ? row.name : row.pair[0]));
    // Only the cell of the print language is written; the other keeps what the summary stored just
    // before. For code 2, English ends with text 36 in 270 and text 49 in 271, French with 49 in
    // 270 and 36 in 271.
    if (row.name != 0) {
        c.SetLong(kTowjac, french ? 271 : 270, J(row.name));
    } else {
        // Code 6 gives 46 and 52 in English and 52 and 46 in French, while code 15 has a fixed
        // pair and gives 51 and 41 in both languages.
        const bool swap = french && !row.fixedPair;
        c.SetLong(kTowjac, 270, J(row.pair[swap ? 1 : 0]));
        c.SetLong(kTowjac, 271, J(row.pair[swap ? 0 : 1]));
    }
    c.SetLong(kTowjac, 254, J(row.line254));
    // An index of 0 means no text here. J(0) would still be a reference into group 111, so the
    // store is skipped and the cell stays cleared.
    if (row.line316 != 0) c.SetLong(kTowjac, 316, J(row.line316));
    // Values such as 479 and 431 in these branches are stored as plain numbers, not as text
    // references, so they must not be wrapped in J().
    switch (row.further) {
        case Further::kBritishColumbia:
            c.SetLong(kTowjac, 306, J(71));
            c.SetLong(kTowjac, 321, 431);
            c.SetLong(kTowjac, 319, 479);
            c.SetLong(kTowjac, 318, 479);
            break;
        case Further::kAlberta:
            c.SetLong(kTowjac, 305, 0);
            c.SetLong(kTowjac, 319, 479);
            c.SetLong(kTowjac, 317, J(96));
            c.SetLong(kTowjac, 320, 480);
            c.SetLong(kTowjac, 318, 480);
            break;
        case Further::kSaskatchewan:
            c.SetLong(kTowjac, 276, J(53));
            c.SetAmount(kTowjac, 278, c.Amount(kTowjac, 28));
            c.SetLong(kTowjac, 277, 209);
            // The text and its amount are set or emptied together, so the text never stands beside
            // an empty figure; a zero or negative amount empties both.
            if (c.Amount(kTowjac, 152) > 0.0) {
                c.SetLong(kTowjac, 374, J(114));
                c.SetAmount(kTowjac, 368, c.Amount(kTowjac, 152));
            } else {
                c.SetLong(kTowjac, 374, 0);
                c.SetAmount(kTowjac, 368, 0.0);
            }
            c.SetLong(kTowjac, 318, 478);
            // Kept here because the row's line304 is 0, so the common store after the switch does
            // not replace it.
            c.SetLong(kTowjac, 304, J(65));
            break;
        case Further::kStandard:
            c.SetLong(kTowjac, 319, 479);
            c.SetLong(kTowjac, 318, 479);
            break;
        case Further::kNone:
            c.SetLong(kTowjac, 318, 0);
            break;
        case Further::kOutside:
            c.SetLong(kTowjac, 307, J(73));
            c.SetLong(kTowjac, 318, 0);
            break;
    }
    // Runs after the switch and skips 0, which leaves text 65 for code 3 and a cleared cell for
    // codes 6 and 15.
    if (row.line304 != 0) c.SetLong(kTowjac, 304, J(row.line304));

    // Independent of the first province. Codes 1 to 12 give the same text index as line254 of that
    // code in kProvinces; 13 and 14 give text 18 here.
    const std::int32_t second = c.Long(kTowidt, 32);
    // The table has 15 entries, so this admits 1 to 14 and keeps the index in bounds; entry 0 is
    // only a filler that lets the code serve as the index.
    if (second >= 1 && second < static_cast<std::int32_t>(std::size(kSecondProvince)))
        c.SetLong(kTowjac, 260, J(kSecondProvince[second]));
    else if (second == 16) {
        // When towmlt.153 is not yes nothing is stored, and 260 stays as the identification step
        // cleared it.
        if (c.Yes(kTowmlt, 153)) c.SetLong(kTowjac, 260, J(17));
    } else
        c.SetLong(kTowjac, 260, 0);
}

// An empty text gives an empty string: substr at position 0 is valid even then and does not throw.
std::string FirstOf(std::string_view text)
{
    return std::string(text.substr(0, 1));
}

}  // namespace

// The argument is 32 bits wide and the form numbers are compared without narrowing, so a larger
// number cannot be cut down into a match.
bool IsJacketForm(std::uint32_t form)
{
    return form == kToajac || form == kToejac || form == kTosjac || form == kTowjac || form == jacket_form::kTopjac;
}

// Clears the jacket's cells and fills them again from the identification and source forms. It has
// to run before JacketPrintSummary: the clears here would wipe figures the summary stores, such as
// 333, 334 and 366, and the summary counts on cells being empty.
void JacketPrintIdentification(FormSet& set, bool french)
{
    const PrintCells c(set);
    for (const CellRange& range : kClearedRanges) c.Clear(kTowjac, range.first, range.last);
    c.SetLong(kTowjac, 261, c.Long(kTowclt, 16));
    // Needed only when the two towtab values differ. If towidt.35 is then neither yes nor no, the
    // three cells are not touched and keep the clear from above.
    if (c.Long(kTowtab, 3) != c.Long(kTowtab, 4)) {
        if (c.Yes(kTowidt, 35)) {
            c.SetLong(kTowjac, 403, c.Long(kTowtab, 4));
            c.SetLong(kTowjac, 393, J(120));
            c.SetLong(kTowjac, 404, J(124));
        } else if (c.No(kTowidt, 35)) {
            for (std::uint16_t cell : {403, 393, 404}) c.SetLong(kTowjac, cell, 0);
        }
    }
    if (c.Yes(kTowidt, 101)) {
        c.SetLong(kTowjac, 436, J(168));
        c.SetText(kTowjac, 437, c.TextAt(kTowidt, 102));
    }
    // Comes after the towidt.101 block and writes the same two cells, so when both conditions hold
    // this text and name replace the earlier ones.
    if (c.Ticked(kTowidt, 78) || (c.Yes(kTowidt, 76) && c.Ticked(kTowidt, 80))) {
        c.SetLong(kTowjac, 436, TextReference(104, 21));
        c.SetText(kTowjac, 437, c.TextAt(kTowidt, 47));
    }

    // The name on one line; a long one gives the initial of the second name.
    const std::string_view first = c.TextAt(kTowidt, 7), middle = c.TextAt(kTowidt, 9), last = c.TextAt(kTowidt, 8);
    c.SetText(kTowjac, 237, first);
    c.AppendText(kTowjac, 237, middle);
    c.AppendText(kTowjac, 237, last);
    // The length is read back from the cell, so whatever AppendText puts between the parts counts
    // towards the limit. The cell is then built again from the start, with only the middle name
    // shortened.
    if (c.TextAt(kTowjac, 237).size() > kFullNameLimit) {
        c.SetText(kTowjac, 237, first);
        c.AppendText(kTowjac, 237, FirstOf(middle) + ".");
        c.AppendText(kTowjac, 237, last);
    }
    const auto lastFirst = [&] {
        c.SetText(kTowjac, 235, std::string(c.TextAt(kTowidt, 8)) + ",");
        c.AppendText(kTowjac, 235, c.TextAt(kTowidt, 9));
    };
    lastFirst();
    c.SetLong(kTowjac, 351, J(101));
    c.SetText(kTowjac, 238, c.TextAt(kTowidt, 10));
    c.SetText(kTowjac, 239, c.TextAt(kTowidt, 68));
    c.SetText(kTowjac, kJacketCityCell, c.TextAt(kTowidt, 69));
    c.SetText(kTowjac, 310, c.TextAt(kTowidt, 70));

    c.SetText(kTowjac, 247, "");
    // "A1B2C3" becomes "A1B 2C3", and anything after the sixth character is dropped. An empty code
    // leaves 247 empty rather than holding a lone space.
    if (const std::string_view postal = c.TextAt(kTowidt, 71); !postal.empty()) {
        std::string shown(postal.substr(0, 3));
        shown += ' ';
        // The size test keeps substr from being called past the end, which would throw for a code
        // of one or two characters; such a code is shown with the space after it.
        if (postal.size() > 3) shown += postal.substr(3, 3);
        c.SetText(kTowjac, 247, shown);
    }

    // Three sources for one cell, tried in turn, so the last ticked one wins: towidt.56 over 46
    // over 1. With none ticked, 343 stays cleared.
    if (c.Ticked(kTowidt, 1)) c.SetText(kTowjac, 343, c.TextAt(kTowidt, 15));
    if (c.Ticked(kTowidt, 46)) c.SetText(kTowjac, 343, c.TextAt(kTowidt, 17));
    if (c.Ticked(kTowidt, 56)) c.SetText(kTowjac, 343, c.TextAt(kTowidt, 55));
    c.SetText(kTowjac, 234, "");
    c.SetText(kTowjac, 346, c.TextAt(kTowidt, 65));
    c.SetText(kTowjac, 347, c.TextAt(kTowidt, 66));
    if (c.Yes(kTowidt, 4)) c.SetText(kTowjac, 348, c.TextAt(kTowidt, french ? 75 : 122));
    if (c.Yes(kTowidt, 67)) {
        c.SetText(kTowjac, 349, c.TextAt(kTowdft, 1));
        c.SetText(kTowjac, 350, c.TextAt(kTowdft, 2));
        c.SetText(kTowjac, 344, c.TextAt(kTowdft, 3));
        c.AppendText(kTowjac, 344, c.TextAt(kTowdft, 4));
        c.SetText(kTowjac, 345, c.TextAt(kTowdft, 5));
        c.AppendText(kTowjac, 345, c.TextAt(kTowdft, 6));
    }

    const std::int32_t status = c.Long(kTowidt, 26);
    // Status 3 marks cell 242. The range check keeps the computed cell number within 240 to 245,
    // and the clear of 234 to 247 has already removed the mark of an earlier status.
    if (status >= 1 && status <= 6) c.SetText(kTowjac, static_cast<std::uint16_t>(239 + status), "X");
    if (status == 1 || status == 6) {
        c.SetText(kTowjac, 236, "");
        // The identification form's spouse names; without them, the spouse
        // as the dependants form names it (its own entries or the spouse's
        // return), so that a couple's jacket never prints the spouse blank.
        const bool ownNames = !c.TextAt(kTowidt, 28).empty();
        // One test on towidt.28 picks the source of both names and of the override flag, so a
        // first name from one form is never joined to a last name from the other.
        const std::string_view spouse = ownNames ? c.TextAt(kTowidt, 28) : c.TextAt(kTowdep, 10);
        const std::string_view spouseLast = ownNames ? c.TextAt(kTowidt, 43) : c.TextAt(kTowdep, 9);
        const bool lastOverridden = ownNames ? c.Overridden(kTowidt, 43) : c.Overridden(kTowdep, 9);
        std::string s(spouse);
        s += ' ';
        s += ' ';
        s += spouseLast;
        // The two spaces count as well: names of 5 and 8 characters make 15 and print whole, while
        // 11 and 8 make 21 and have to be shortened.
        if (s.size() <= kSpouseNameLimit) {
            c.SetText(kTowjac, 273, s);
        } else if (lastOverridden) {
            // An overridden last name is kept at the cost of the first name, which shrinks to its
            // initial.
            c.SetText(kTowjac, 273, FirstOf(spouse) + ".");
            c.AppendText(kTowjac, 273, spouseLast);
        } else {
            // Without an override the last name is dropped and the first name prints alone.
            c.SetText(kTowjac, 273, spouse);
        }
        lastFirst();
    }
    c.SetLong(kTowjac, 272, c.Long(kTowidt, 89));
    c.SetLong(kTowjac, 263, c.Long(kTowidt, 33));
    c.SetLong(kTowjac, 264, c.Long(kTowidt, 34));
    c.SetLong(kTowjac, 266, c.Long(kTowidt, 36));
    for (const ChoiceRow& row : kIdentificationChoices) ApplyChoice(c, row);
}

// Computes the totals and then the province's texts. It reads towjac cells that other code has
// filled and needs JacketPrintIdentification to have run on the same set, because its conditional
// stores leave cells as that step cleared them.
void JacketPrintSummary(FormSet& set, bool french)
{
    const PrintCells c(set);
    // Reads the cell at the moment of the call, so a figure stored earlier in this function would
    // be seen by a later sum.
    const auto amount = [&](std::uint16_t n) { return c.Amount(kTowjac, n); };
    c.SetAmount(kTowjac, 420, 0.0);
    c.SetAmount(kTowjac, 421, amount(65));
    for (const ChoiceRow& row : kSummaryChoices) ApplyChoice(c, row);
    c.SetAmount(kTowjac, 279, amount(29) + amount(30));
    c.SetAmount(kTowjac, 280, amount(42) + amount(43));
    c.SetAmount(kTowjac, 281, amount(46) + amount(47) + amount(48));
    c.SetAmount(kTowjac, 282, amount(27) + amount(49) + amount(50) + amount(112));
    c.SetAmount(kTowjac, 366, amount(33) + amount(365));
    // No else is needed: 370 lies in the cleared range 366 to 374 and stays empty when towjac.365
    // is zero or negative.
    if (amount(365) > 0.0) c.SetLong(kTowjac, 370, J(113));

    // Refund or balance owing; under two dollars neither is shown.
    const RefundAndBalanceOwing split = SplitRefundAndBalanceOwing(amount(134));
    c.SetAmount(kTowjac, 333, split.refund);
    c.SetAmount(kTowjac, 334, split.owing);

    const std::int32_t province = c.Long(kTowidt, 31);
    // Code 6 shows these lines even when towjac.100 is zero; for the other codes a nonzero amount
    // is required. The three cells are in the cleared ranges and stay empty otherwise.
    if (amount(100) != 0.0 || province == kQuebec) {
        c.SetLong(kTowjac, 311, J(78));
        c.SetLong(kTowjac, 314, 440);
        c.SetLong(kTowjac, 382, TextReference(101, 1));
    }
    // Empties the cells that only the kSaskatchewan branch fills. 276 and 277 are not in the
    // cleared ranges, so without this a return whose province changed would keep the old text and
    // number.
    if (province != kSaskatchewan) {
        c.SetLong(kTowjac, 276, 0);
        c.SetLong(kTowjac, 374, 0);
        c.SetAmount(kTowjac, 368, 0.0);
        c.SetLong(kTowjac, 277, 0);
    }
    c.SetText(kTowjac, 166, " 308 ");
    c.SetText(kTowjac, 172, " 310 ");
    // Must come before SetProvinceTexts, which for a single-name province overwrites only one of
    // the pair and leaves text 49 in the other.
    c.SetLong(kTowjac, 270, french ? J(49) : 0);
    c.SetLong(kTowjac, 271, french ? 0 : J(49));
    SetProvinceTexts(c, french);
}

// Only reads the set. With towefl.3 ticked and towefl.150 ticked too, the result is 0 unless
// towefl.36 is yes; without towefl.3 it is 0 whatever the others hold.
std::int16_t JacketEfileReady(FormSet& set)
{
    const PrintCells c(set);
    const bool ready =
        c.Ticked(kTowefl, 3) && (c.Yes(kTowefl, 36) || (!c.Ticked(kTowefl, 150) && !c.Ticked(kTowefl, 152)));
    return ready ? 1 : 0;
}

}  // namespace quillon
