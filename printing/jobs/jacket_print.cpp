// The printed jacket's cells of towjac: the identification block and the
// summary, in the order of their steps; the clears, the choice texts and
// the province texts are tables walked by one function each.
#include "printing/jobs/jacket_print.h"

#include "printing/jobs/print_cells.h"

#include <array>
#include <span>
#include <string>
#include "core/model/form_numbers.h"

namespace quillon {

namespace {

using forms::kTowadd;
using forms::kTowclt;
using forms::kTowcpp;
using forms::kTowdft;
using forms::kTowefl;
using forms::kTowemp;
using forms::kTowidt;
constexpr std::uint16_t kTowjac = jacket_form::kTowjac;
using forms::kTowmlt;
using forms::kTowoex;
using forms::kTowotd;
using forms::kTowoti;
using forms::kTowotp;
using forms::kTowrpi;
using forms::kTowtab;
using forms::kTowtsb;

constexpr std::uint16_t kJacketTexts = 111;
constexpr std::int32_t J(std::uint16_t index)
{
    return TextReference(kJacketTexts, index);
}

constexpr std::size_t kFullNameLimit = 37;
constexpr std::size_t kSpouseNameLimit = 19;
constexpr double kSmallestRefund = 2.00;
constexpr std::int32_t kQuebec = 6;
constexpr std::int32_t kSaskatchewan = 3;

struct CellRange {
    std::uint16_t first;
    std::uint16_t last;
};
constexpr CellRange kClearedRanges[] = {
    {234, 247}, {254, 255}, {260, 261}, {263, 264}, {266, 267},
    {304, 308}, {310, 311}, {314, 314}, {316, 321}, {323, 324},
    {327, 329}, {331, 331}, {333, 334}, {340, 340}, {343, 351},
    {353, 357}, {366, 374}, {376, 379}, {382, 383}, {386, 386},
    {388, 394}, {400, 409}, {420, 421}, {436, 437}, {kJacketCityCell, kJacketCityCell},
};

// An amount cell and the text (of group 111) it names; text 0 copies the
// text of towoti.23 instead, which a reference cell cannot hold.
struct ChoiceItem {
    std::uint16_t form;
    std::uint16_t cell;
    std::uint16_t text;
};
enum class Marker { kTicked, kNotEmpty };
struct ChoiceRow {
    std::uint16_t cell;  // of towjac
    Marker marker;
    std::uint16_t markerForm;
    std::uint16_t markerCell;
    std::uint16_t testedAmount;  // towjac amount tested under the marker; 0: none
    std::size_t runsOnFrom;      // the list goes on from this item after the marker's store; 0: it does not
    std::span<const ChoiceItem> items;
};

constexpr ChoiceItem kEmployment[] = {
    {kTowemp, 1, 107},  {kTowemp, 2, 108},  {kTowemp, 3, 109},  {kTowemp, 4, 110},
    {kTowemp, 5, 111},  {kTowemp, 6, 112},  {kTowemp, 15, 102}, {kTowemp, 16, 103},
    {kTowemp, 17, 104}, {kTowemp, 18, 106}, {kTowemp, 19, 29},  {kTowemp, 20, 105},
};
constexpr ChoiceItem kPensionPlan[] = {
    {kTowcpp, 2, 125}, {kTowcpp, 3, 129}, {kTowcpp, 4, 126}, {kTowcpp, 5, 127}, {kTowcpp, 6, 128},
};
constexpr ChoiceItem kOtherPensions[] = {
    {kTowotp, 2, 130},  {kTowotp, 5, 138},  {kTowotp, 6, 132},  {kTowotp, 24, 137}, {kTowtsb, 52, 133},
    {kTowtsb, 54, 133}, {kTowotp, 13, 139}, {kTowotp, 23, 135}, {kTowotp, 14, 133}, {kTowotp, 15, 131},
};
constexpr ChoiceItem kRetirementIncome[] = {
    {kTowrpi, 2, 141}, {kTowrpi, 1, 141}, {kTowrpi, 3, 142}, {kTowrpi, 5, 147},  {kTowrpi, 6, 143},
    {kTowrpi, 7, 143}, {kTowrpi, 8, 144}, {kTowrpi, 9, 145}, {kTowrpi, 10, 146}, {kTowrpi, 14, 140},
};
constexpr ChoiceItem kOtherIncome[] = {
    {kTowoti, 2, 31},  {kTowoti, 3, 32},  {kTowoti, 4, 33},  {kTowoti, 5, 34},  {kTowoti, 6, 20},
    {kTowoti, 7, 23},  {kTowoti, 9, 24},  {kTowoti, 11, 26}, {kTowoti, 12, 27}, {kTowoti, 13, 28},
    {kTowoti, 15, 30}, {kTowoti, 17, 21}, {kTowoti, 19, 22}, {kTowoti, 20, 19}, {kTowoti, 21, 0},
};
constexpr ChoiceItem kOtherExpenses[] = {
    {kTowoex, 1, 169},
    {kTowoex, 2, 171},
    {kTowoex, 3, 172},
    {kTowoex, 4, 170},
};
constexpr ChoiceRow kIdentificationChoices[] = {
    {353, Marker::kTicked, kTowemp, 14, 2, 0, kEmployment},
    {405, Marker::kTicked, kTowcpp, 10, 5, 0, kPensionPlan},
    {406, Marker::kNotEmpty, kTowotp, 27, 6, 1, kOtherPensions},
    {407, Marker::kNotEmpty, kTowrpi, 12, 15, 0, kRetirementIncome},
    {267, Marker::kNotEmpty, kTowoti, 24, 16, 0, kOtherIncome},
    {439, Marker::kTicked, kTowoex, 13, 37, 0, kOtherExpenses},
};

constexpr ChoiceItem kDeductions[] = {
    {kTowotd, 2, 157},  {kTowotd, 1, 149},  {kTowotd, 3, 155},  {kTowotd, 4, 162},  {kTowotd, 5, 154},
    {kTowotd, 6, 160},  {kTowotd, 8, 152},  {kTowotd, 20, 151}, {kTowotd, 21, 150}, {kTowotd, 9, 153},
    {kTowotd, 10, 161}, {kTowotd, 11, 159}, {kTowotd, 23, 156}, {kTowotd, 24, 148},
};
constexpr ChoiceItem kAdditions[] = {
    {kTowadd, 1, 166}, {kTowadd, 2, 164}, {kTowadd, 3, 164}, {kTowadd, 4, 164}, {kTowadd, 5, 165}, {kTowadd, 7, 167},
};
constexpr ChoiceRow kSummaryChoices[] = {
    {408, Marker::kNotEmpty, kTowotd, 22, 0, 0, kDeductions},
    {409, Marker::kNotEmpty, kTowadd, 13, 0, 0, kAdditions},
};

void ApplyChoice(const PrintCells& c, const ChoiceRow& row)
{
    const bool marked = row.marker == Marker::kTicked ? c.Ticked(row.markerForm, row.markerCell)
                                                      : !c.Blank(row.markerForm, row.markerCell);
    std::size_t from = 0;
    if (marked) {
        const bool zero = row.testedAmount != 0 && c.Amount(kTowjac, row.testedAmount) == 0.0;
        c.SetLong(kTowjac, row.cell, zero ? 0 : TextReference(101, 3));
        if (row.runsOnFrom == 0) return;
        from = row.runsOnFrom;
    }
    for (std::size_t i = from; i < row.items.size(); ++i) {
        const ChoiceItem& item = row.items[i];
        if (c.Amount(item.form, item.cell) == 0.0) continue;
        // The user's own description is a free text: the reference cell
        // shows no numbered text for it.
        c.SetLong(kTowjac, row.cell, item.text == 0 ? 0 : J(item.text));
    }
}

// Province of residence: what towidt.31 puts into the jacket's texts.
enum class Further { kBritishColumbia, kAlberta, kSaskatchewan, kStandard, kNone, kOutside };
struct ProvinceRow {
    std::int32_t code;      // 0: 13, 14 and any value outside 1 to 15
    std::uint16_t name;     // into 270 in English, 271 in French; 0 when the pair is given
    std::uint16_t pair[2];  // 270 and 271 in English (French: swapped unless `fixedPair`)
    bool fixedPair;
    std::uint16_t line254;
    std::uint16_t line304;  // 0: left cleared
    std::uint16_t line316;  // 0: left cleared
    Further further;
};
constexpr ProvinceRow kProvinces[] = {
    {1, 37, {0, 0}, false, 2, 56, 83, Further::kBritishColumbia},
    {2, 36, {0, 0}, false, 1, 55, 82, Further::kAlberta},
    {3, 47, {0, 0}, false, 15, 0, 0, Further::kSaskatchewan},
    {4, 38, {0, 0}, false, 4, 57, 84, Further::kStandard},
    {5, 44, {0, 0}, false, 11, 62, 91, Further::kStandard},
    {6, 0, {46, 52}, false, 14, 0, 0, Further::kNone},
    {7, 39, {0, 0}, false, 5, 58, 85, Further::kStandard},
    {8, 42, {0, 0}, false, 9, 60, 88, Further::kStandard},
    {9, 45, {0, 0}, false, 12, 63, 92, Further::kStandard},
    {10, 40, {0, 0}, false, 6, 59, 87, Further::kStandard},
    {11, 0, {48, 50}, false, 16, 66, 94, Further::kStandard},
    {12, 0, {43, 50}, false, 10, 61, 89, Further::kStandard},
    {15, 0, {51, 41}, true, 3, 0, 0, Further::kNone},
    {0, 0, {51, 41}, true, 7, 64, 0, Further::kOutside},
};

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

void SetProvinceTexts(const PrintCells& c, bool french)
{
    const std::int32_t code = c.Long(kTowidt, 31);
    const ProvinceRow& row = ProvinceRowOf(code);
    if (row.name != 0) {
        c.SetLong(kTowjac, french ? 271 : 270, J(row.name));
    } else {
        const bool swap = french && !row.fixedPair;
        c.SetLong(kTowjac, 270, J(row.pair[swap ? 1 : 0]));
        c.SetLong(kTowjac, 271, J(row.pair[swap ? 0 : 1]));
    }
    c.SetLong(kTowjac, 254, J(row.line254));
    if (row.line316 != 0) c.SetLong(kTowjac, 316, J(row.line316));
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
            if (c.Amount(kTowjac, 152) > 0.0) {
                c.SetLong(kTowjac, 374, J(114));
                c.SetAmount(kTowjac, 368, c.Amount(kTowjac, 152));
            } else {
                c.SetLong(kTowjac, 374, 0);
                c.SetAmount(kTowjac, 368, 0.0);
            }
            c.SetLong(kTowjac, 318, 478);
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
    if (row.line304 != 0) c.SetLong(kTowjac, 304, J(row.line304));

    const std::int32_t second = c.Long(kTowidt, 32);
    if (second >= 1 && second < static_cast<std::int32_t>(std::size(kSecondProvince)))
        c.SetLong(kTowjac, 260, J(kSecondProvince[second]));
    else if (second == 16) {
        if (c.Yes(kTowmlt, 153)) c.SetLong(kTowjac, 260, J(17));
    } else
        c.SetLong(kTowjac, 260, 0);
}

std::string FirstOf(std::string_view text)
{
    return std::string(text.substr(0, 1));
}

}  // namespace

bool IsJacketForm(std::uint32_t form)
{
    namespace j = jacket_form;
    return form == j::kToajac || form == j::kToejac || form == j::kTosjac || form == j::kTowjac || form == j::kTopjac;
}

void JacketPrintIdentification(FormSet& set, bool french)
{
    const PrintCells c(set);
    for (const CellRange& range : kClearedRanges) c.Clear(kTowjac, range.first, range.last);
    c.SetLong(kTowjac, 261, c.Long(kTowclt, 16));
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
    if (c.Ticked(kTowidt, 78) || (c.Yes(kTowidt, 76) && c.Ticked(kTowidt, 80))) {
        c.SetLong(kTowjac, 436, TextReference(104, 21));
        c.SetText(kTowjac, 437, c.TextAt(kTowidt, 47));
    }

    // The name on one line; a long one gives the initial of the second name.
    const std::string_view first = c.TextAt(kTowidt, 7), middle = c.TextAt(kTowidt, 9), last = c.TextAt(kTowidt, 8);
    c.SetText(kTowjac, 237, first);
    c.AppendText(kTowjac, 237, middle);
    c.AppendText(kTowjac, 237, last);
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
    if (const std::string_view postal = c.TextAt(kTowidt, 71); !postal.empty()) {
        std::string shown(postal.substr(0, 3));
        shown += ' ';
        if (postal.size() > 3) shown += postal.substr(3, 3);
        c.SetText(kTowjac, 247, shown);
    }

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
    if (status >= 1 && status <= 6) c.SetText(kTowjac, static_cast<std::uint16_t>(239 + status), "X");
    if (status == 1 || status == 6) {
        c.SetText(kTowjac, 236, "");
        const std::string_view spouse = c.TextAt(kTowidt, 28), spouseLast = c.TextAt(kTowidt, 43);
        std::string s(spouse);
        s += ' ';
        s += ' ';
        s += spouseLast;
        if (s.size() <= kSpouseNameLimit) {
            c.SetText(kTowjac, 273, s);
        } else if (c.Overridden(kTowidt, 43)) {
            c.SetText(kTowjac, 273, FirstOf(spouse) + ".");
            c.AppendText(kTowjac, 273, spouseLast);
        } else {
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

void JacketPrintSummary(FormSet& set, bool french)
{
    const PrintCells c(set);
    const auto amount = [&](std::uint16_t n) { return c.Amount(kTowjac, n); };
    c.SetAmount(kTowjac, 420, 0.0);
    c.SetAmount(kTowjac, 421, amount(65));
    for (const ChoiceRow& row : kSummaryChoices) ApplyChoice(c, row);
    c.SetAmount(kTowjac, 279, amount(29) + amount(30));
    c.SetAmount(kTowjac, 280, amount(42) + amount(43));
    c.SetAmount(kTowjac, 281, amount(46) + amount(47) + amount(48));
    c.SetAmount(kTowjac, 282, amount(27) + amount(49) + amount(50) + amount(112));
    c.SetAmount(kTowjac, 366, amount(33) + amount(365));
    if (amount(365) > 0.0) c.SetLong(kTowjac, 370, J(113));

    // Refund or balance owing; under two dollars neither is shown.
    const double balance = amount(134);
    if (balance < 0.0) {
        c.SetAmount(kTowjac, 333, -balance);
        c.SetAmount(kTowjac, 334, 0.0);
        if (amount(333) < kSmallestRefund) c.SetAmount(kTowjac, 333, 0.0);
    } else {
        c.SetAmount(kTowjac, 334, balance);
        c.SetAmount(kTowjac, 333, 0.0);
        if (amount(334) < kSmallestRefund) c.SetAmount(kTowjac, 334, 0.0);
    }

    const std::int32_t province = c.Long(kTowidt, 31);
    if (amount(100) != 0.0 || province == kQuebec) {
        c.SetLong(kTowjac, 311, J(78));
        c.SetLong(kTowjac, 314, 440);
        c.SetLong(kTowjac, 382, TextReference(101, 1));
    }
    if (province != kSaskatchewan) {
        c.SetLong(kTowjac, 276, 0);
        c.SetLong(kTowjac, 374, 0);
        c.SetAmount(kTowjac, 368, 0.0);
        c.SetLong(kTowjac, 277, 0);
    }
    c.SetText(kTowjac, 166, " 308 ");
    c.SetText(kTowjac, 172, " 310 ");
    c.SetLong(kTowjac, 270, french ? J(49) : 0);
    c.SetLong(kTowjac, 271, french ? 0 : J(49));
    SetProvinceTexts(c, french);
}

std::int16_t JacketEfileReady(FormSet& set)
{
    const PrintCells c(set);
    const bool ready =
        c.Ticked(kTowefl, 3) && (c.Yes(kTowefl, 36) || (!c.Ticked(kTowefl, 150) && !c.Ticked(kTowefl, 152)));
    return ready ? 1 : 0;
}

}  // namespace quillon
