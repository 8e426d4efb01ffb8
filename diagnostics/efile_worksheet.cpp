// The filing worksheet towefl: the province letters of a free-text
// province, and the ordered steps that gather identification texts, yes/no
// answers and amounts from the jacket and the other worksheets into the
// shape the summary record needs. Every write leaves an overridden cell as
// the user set it.
#include "diagnostics/efile_preparation.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "engine/identification_copies.h"
#include "engine/rule_cells.h"

#include <array>
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace {

// Compared with towidt.31; the other provinces appear below as bare numbers on the same scale.
constexpr std::int32_t kQuebec = 6;

// A prefix of the text, ASCII letters upper-cased, every other byte kept.
std::string UpperPrefix(std::string_view text, std::size_t n)
{
    // A text shorter than n comes back whole, and an empty one stays empty, so a single letter
    // cannot match a two-letter row.
    std::string w(text.substr(0, n));
    for (char& c : w) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return w;
}

// First two characters and the code they give; a code of "?" asks for
// the four-character test of `longer`.
struct ProvincePrefix {
    std::string_view first;
    // Empty when the first two letters settle the code alone.
    std::string_view longer;  // the four characters that pick `longCode`
    std::string_view longCode;
    // The answer when there is no longer test or it does not match. "Newfoundland" gives NEWF and
    // so NF, while "New Brunswick" gives "NEW " and falls back to NB.
    std::string_view code;
};

constexpr ProvincePrefix kProvincePrefixes[] = {
    {"NE", "NEWF", "NF", "NB"}, {"NF", "", "", "NF"}, {"NB", "", "", "NB"}, {"PR", "", "", "PE"}, {"PE", "", "", "PE"},
    {"NO", "NOVA", "NS", "NT"}, {"NS", "", "", "NS"}, {"NT", "", "", "NT"}, {"QU", "", "", "QC"}, {"QC", "", "", "QC"},
    {"PQ", "", "", "QC"},       {"ON", "", "", "ON"}, {"MA", "", "", "MB"}, {"MB", "", "", "MB"}, {"SA", "", "", "SK"},
    {"SK", "", "", "SK"},       {"AL", "", "", "AB"}, {"AB", "", "", "AB"}, {"BR", "", "", "BC"}, {"BC", "", "", "BC"},
    {"YU", "", "", "YT"},       {"YT", "", "", "YT"},
};

struct DottedProvince {
    std::string_view text;
    std::string_view code;
};

// Reached only after the prefix table, where "B." or "P." matches no row. Four characters are
// compared, so "P.E.I." is found through "P.E.".
constexpr DottedProvince kDottedProvinces[] = {
    {"B.C.", "BC"},
    {"N.S.", "NS"},
    {"P.E.", "PE"},
    {"N.B.", "NB"},
};

}  // namespace

// The first row with the right two letters decides, and no later row is tried. The text must begin
// with the province, as leading blanks are not skipped; an unknown text gives an empty result.
std::string ProvinceLetters(std::string_view text)
{
    const std::string two = UpperPrefix(text, 2);
    const std::string four = UpperPrefix(text, 4);
    for (const ProvincePrefix& row : kProvincePrefixes) {
        if (two != row.first) continue;
        if (!row.longer.empty() && four == row.longer) return std::string(row.longCode);
        return std::string(row.code);
    }
    for (const DottedProvince& row : kDottedProvinces) {
        if (four == row.text) return std::string(row.code);
    }
    return {};
}

// A province that is not recognised stores an empty text in the target, and the result is still 0.
std::int32_t NormaliseProvince(FormPosition&, FormCell& target, const FormCell& source)
{
    StoreText(target, ProvinceLetters(TextOf(source)));
    return 0;
}

// The order of the steps matters, because later ones read back worksheet cells that earlier ones
// wrote. Reading them back also lets a figure the user has overridden flow into what depends on
// it.
std::int32_t Calc_towefl(FormPosition& position)
{
    auto cell = [&](std::uint16_t form, std::uint16_t n) { return CellOn(position, {form, n}); };
    auto efl = [&](std::uint16_t n) { return cell(kTowefl, n); };
    auto amt = [&](std::uint16_t form, std::uint16_t n) { return Amt(position, {form, n}); };
    auto copy = [&](std::uint16_t target, CellRef source) { Copy(position, {kTowefl, target}, source); };
    auto store = [&](std::uint16_t target, double value) { Store(position, {kTowefl, target}, value); };
    auto empty = [&](std::uint16_t n) { return TextIn(efl(n)).empty(); };
    const std::int32_t province = Lng(position, {kTowidt, 31});

    // 1-3: defaults of the record's fixed texts and the mark pairs.
    if (empty(58)) StoreTextInto(efl(58), "00");
    Fill_towdftTexts(position);
    // The mark goes to the first cell of a pair only when both are empty, so a choice already made
    // for the second cell stands.
    if (empty(150) && empty(151)) StoreTextInto(efl(150), "X");
    if (empty(152) && empty(153)) StoreTextInto(efl(152), "X");

    // 4-8: texts and the province letters.
    CopyTextInto(efl(8), cell(kTowdft, 75));
    CopyTextInto(efl(2), cell(kTowdft, 447));
    for (std::uint16_t n : {4, 19, 21, 22, 24, 75, 175, 176}) {
        if (empty(n)) StoreTextInto(efl(n), "000000");
    }
    const bool marked =
        TextIn(cell(kTowidt, 78)) == "X" || TextIn(cell(kTowidt, 79)) == "X" || TextIn(cell(kTowidt, 80)) == "X";
    StoreTextInto(efl(37), marked ? "Y" : "N");
    copy(81, {kTowjac, 2});
    copy(80, {kTowjac, 6});
    copy(85, {kTowjac, 10});
    copy(64, {kTowjac, 57});
    CopyTextInto(efl(93), cell(kTowidt, 70));
    // Cell 93 was filled just above and is the source here. Both cells are passed by reference, so
    // both pointers must be tested first.
    if (efl(147) != nullptr && efl(93) != nullptr) NormaliseProvince(position, *efl(147), *efl(93));

    // 9-10: the refund and its discounted value.
    if (amt(kTowjac, 134) < 0.0) {
        copy(162, {kTowjac, 134});
        // The jacket shows a refund as a negative balance; 162 carries it as a positive amount.
        if (efl(162) != nullptr) NegateAmount(*efl(162));
    } else {
        store(162, 0.0);
    }
    const double refund = amt(kTowefl, 162);
    double discounted = 0.0;
    // The first 300 count at 85 percent and the rest at 95 percent, 255 being 0.85 * 300. A refund
    // of 200 gives 170, and one of 1000 gives 0.95 * 700 + 255 = 920. Both formulas meet at 255
    // for a refund of 300.
    if (refund > 0.0 && refund < 300.0)
        discounted = 0.85 * refund;
    else if (refund >= 300.0)
        discounted = 0.95 * RoundToCents(refund - 300.0) + 255.0;
    store(163, discounted);

    // 11-16: income lines and the pension months (at most 12).
    copy(78, {kTowjac, 1});
    // The conditional yields an int, which the braces would refuse to narrow without the cast.
    copy(82, {kTowtsc, static_cast<std::uint16_t>(province == kQuebec ? 18 : 11)});
    copy(83, {kTowjac, 5});
    StoreLongInto(efl(84), Lng(position, {kTowovr, 1}));
    if ((amt(kTowcpp, 2) > 0.0 || amt(kTowcpp, 4) > 0.0) && LongIn(efl(84)) == 0 && amt(kTowefl, 83) > 0.0)
        StoreLongInto(efl(84), 12);
    if (LongIn(efl(84)) > 12) StoreLongInto(efl(84), 12);

    // 17-23: investment income and jacket amounts.
    copy(86, {kTowtsg, 37});
    store(87, amt(kTowint, 31) + amt(kTowint, 30) + amt(kTowinv, 19) + amt(kTowinv, 8) + amt(kTowtsg, 38));
    copy(88, {kTowinv, 15});
    copy(89, {kTowtsg, 40});
    store(140, amt(kTowtsg, 6) - amt(kTowtsg, 14));
    Floor(position, {kTowefl, 140});
    copy(90, {kTowjac, 11});
    store(92, amt(kTowmin, 194) + amt(kTowmin, 61));
    constexpr std::array<std::array<std::uint16_t, 2>, 10> kJacketCopies = {{
        {95, 16},
        {97, 17},
        {99, 20},
        {101, 21},
        {103, 22},
        {105, 23},
        {109, 35},
        {113, 39},
        {118, 45},
        {121, 80},
    }};
    for (const auto& [target, source] : kJacketCopies) {
        copy(target, {kTowjac, source});
        // Cell 110 comes from towint and not from the jacket, so it is filled beside 109 instead
        // of having a row in the table.
        if (target == 109) copy(110, {kTowint, 51});
    }

    // 24-27: the pension credit lines, by province.
    for (std::uint16_t n : {124, 76, 61, 62}) store(n, 0.0);
    if (province == kQuebec) copy(76, {kTowjac, 67});
    // In Quebec jacket 67 goes to 76, which leaves 124 at zero when the amount is nonzero.
    // Elsewhere 76 is zero and the amount goes to 124. The next test uses 124 to choose between 62
    // and 61.
    if (amt(kTowefl, 76) == 0.0) copy(124, {kTowjac, 67});
    if (amt(kTowefl, 124) <= 0.0 && province == kQuebec)
        copy(62, {kTowovr, 9});
    else
        copy(61, {kTowovr, 9});

    // 28-29: the prorated ceiling of the pensionable earnings.
    const std::int32_t age = Lng(position, {kTowtab, 6});
    const std::int32_t months = Lng(position, {kTowtab, 137});
    // Both ages are included, and a full year needs no proration. With towtab.23 at 36000 and 5
    // months the ceiling is 15000, so 20000 in 82 is cut to 15000 and a smaller figure is kept.
    if (age >= 18 && age <= 70 && months < 12) {
        const double ceiling = RoundToCents(amt(kTowtab, 23) * months * (1.0 / 12.0));
        if (amt(kTowefl, 82) > ceiling) store(82, ceiling);
    }
    // Comes after the ceiling, so the 1.0 replaces the prorated figure as well.
    if (amt(kTowjac, 92) != 0.0 && amt(kTowovr, 3) == amt(kTowovr, 9)) store(82, 1.0);

    // 30-32: the employment insurance lines and Quebec's total.
    for (std::uint16_t n : {155, 156, 154}) store(n, 0.0);
    if (province == kQuebec) {
        copy(156, {kTowjac, 68});
        copy(111, {kTowegq, 2});
        store(154, amt(kTowjac, 11) + amt(kTowjac, 17) + amt(kTowjac, 20) + amt(kTowjac, 21) + amt(kTowjac, 22) +
                       amt(kTowjac, 23));
        Floor(position, {kTowefl, 154});
        // Added after the floor, so towidt.48 counts in full and cannot be absorbed by a negative
        // sum of the jacket lines.
        store(154, amt(kTowefl, 154) + amt(kTowidt, 48));
    } else {
        copy(155, {kTowjac, 68});
        copy(111, {kTowegt, 33});
    }

    // 33-39: the remaining texts and amounts.
    CopyTextInto(efl(174), cell(kTowegt, 44));
    copy(127, {kTowjac, 229});
    copy(142, {kTowtre, 59});
    store(114, amt(kTowtre, 121) * 4.0);
    // Zero is the value for provinces other than 1 and Quebec, which replace it below.
    store(134, 0.0);
    if (province == 1)
        store(134, amt(kTowbct, 4) + amt(kTowone, 9));
    else if (province == kQuebec)
        store(134, amt(kTowefl, 20) + amt(kTowone, 9));
    store(164, province == 5 ? amt(kTowjac, 97) : 0.0);
    copy(136, {kTowcrd, 29});
    const bool creditProvince = province == 1 || province == 3 || province == 4 || province == 5;
    // The condition binds before the choice, so "Y" needs both a "Y" in 34 and one of the four
    // provinces.
    StoreTextInto(efl(137), TextIn(efl(34)) == "Y" && creditProvince ? "Y" : "N");

    // 40: whether any of the listed credits or benefits applies.
    const bool any = amt(kTowpip, 37) == 1.0 || IsTickedCell(cell(kTowrec, 69)) || amt(kTowjac, 44) != 0.0 ||
                     IsYesCell(efl(174)) || amt(kTowefl, 111) > 0.0 || amt(kTowtre, 119) > 0.0 ||
                     amt(kTowtre, 77) > 0.0;
    StoreTextInto(efl(172), any ? "Y" : "N");
    return 0;
}

}  // namespace quillon

namespace quillon {

namespace {
constexpr int kStatementSummaryPending = 63;
}  // namespace

// The worksheet is calculated first and Calc_toaefsMain runs last, after any pending rebuild of
// the statement summary.
std::int32_t PrepareEfileForms(FormPosition& position)
{
    Calc_towefl(position);
    if (IsUnitRequested(position, kStatementSummaryPending)) {
        RunCalcBody(position, CalcEntry::RebuildStatementSummary);
        // Cleared once the rebuild has run, so the next preparation does not repeat it without a
        // new request.
        ClearUnitRequest(position, kStatementSummaryPending);
    }
    RunCalcBody(position, CalcEntry::Calc_toaefsMain);
    return 0;
}

}  // namespace quillon
