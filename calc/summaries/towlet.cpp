// The client-letter switches of towlet, in the order of their rules; later
// rules read the switches that earlier ones set. Cells only through
// the cell library.
#include "calc/summaries/towlet.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace quillon {

namespace {

using namespace forms;

constexpr std::int32_t kQuebec = 6;
constexpr std::int32_t kSeniorAge = 71;
constexpr double kSmallRebate = 99.99;

// A statement code of 2 in any of these cells.
struct CodeCells {
    std::uint16_t form;
    std::initializer_list<std::uint16_t> cells;
};

std::int32_t Truncated(double amount)
{
    return static_cast<std::int32_t>(std::trunc(amount));
}

}  // namespace

bool AnyStatementCodeIn(FormPosition& p, std::int32_t low, std::int32_t high)
{
    const std::array<CodeCells, 5> kCodes{{
        {.form = kTowbus, .cells = {119, 120, 121, 122, 123, 71, 72}},
        {.form = kTowcom, .cells = {40, 41}},
        {.form = kTowfrm, .cells = {63, 64, 65, 66, 67, 49, 50}},
        {.form = kTowfis, .cells = {63, 64, 65, 66, 67, 49, 50}},
        {.form = kTowprf, .cells = {63, 64, 65, 66, 67, 49, 50}},
    }};
    for (const CodeCells& codes : kCodes)
        for (std::uint16_t n : codes.cells) {
            const std::int32_t code = Lng(p, {codes.form, n});
            if (code >= low && code <= high) return true;
        }
    return false;
}

long IsQuebecConcerned(FormPosition& p)
{
    return Lng(p, {kTowtab, 524}) == kQuebec || Amt(p, {kTowmlt, 8}) > 0.0 ? 1 : 0;
}

long Calc_towlet(FormPosition& p, std::int32_t mode)
{
    const auto let = [&](std::uint16_t n) { return CellOn(p, {kTowlet, n}); };
    const auto set = [&](std::uint16_t n, bool on) { StoreTextInto(let(n), on ? "X" : ""); };
    const auto off = [&](std::initializer_list<std::uint16_t> cells) {
        for (std::uint16_t n : cells) set(n, false);
    };
    const auto ticked = [&](std::uint16_t n) { return IsTickedCell(let(n)); };
    const auto dft = [&](std::uint16_t n) { return IsTickedCell(CellOn(p, {kTowdft, n})); };
    const auto lng = [&](std::uint16_t n) { return Lng(p, {kTowlet, n}); };

    // 1. The paper-return paragraph, in its first or second wording.
    off({94, 95});
    if (mode == 0) {
        set(95, true);
        if (dft(382)) {
            set(94, true);
            set(95, false);
        }
    }
    // 2. Whether a statement has code 2.
    const bool statementCode = AnyStatementCodeIn(p, 2, 2);
    set(203, statementCode);
    // 3. Whether form 19, the direct deposit request and the authorization apply.
    set(63, PrintFormatEntryValue(p, kToadis) != 0);
    set(199, PrintFormatEntryValue(p, kTowddr) != 0);
    set(179, PrintFormatEntryValue(p, kTowaut) != 0);
    // 4.-5. The authorization paragraph when the profile asks for it, in the wording it picks.
    off({65, 66, 99, 100, 101, 102, 103, 104});
    if (ticked(179) && dft(403)) set(TextIn(CellOn(p, {kTowdft, 11})) == "X" ? 65 : 66, true);
    // 6. The paragraphs on the documents to mail.
    if (mode == 1) {
        const bool mailed = ticked(182) || Amt(p, {kTowpip, 37}) != 0.0 || Amt(p, {kTowjac, 44}) != 0.0 || ticked(63) ||
                            !TextIn(let(50)).empty() || !TextIn(let(51)).empty() || Amt(p, {kTowtre, 228}) > 0.0 ||
                            statementCode;
        set(99, mailed || (!dft(403) && ticked(179)));
        if (dft(404)) {
            if (ticked(99))
                set(dft(11) ? 103 : 104, true);
            else
                set(dft(11) ? 101 : 102, true);
        }
        set(100, Amt(p, {kTowoex, 2}) != 0.0 || Amt(p, {kTowpip, 35}) != 0.0 || Amt(p, {kTowjac, 214}) != 0.0);
    }
    // 7. The letter's first or second wording.
    set(86, dft(11));
    set(72, !dft(11));
    // 8.-9. The GST credit paragraph: above $99.99 or not.
    StoreLongInto(let(111), 0);
    off({105, 106});
    StoreLongInto(let(137), 0);
    const double rebate = Amt(p, {kTowgst, 33});
    if (dft(368) && rebate > 0.0) {
        const bool large = rebate > kSmallRebate;
        set(105, large);
        set(106, !large);
        StoreLongInto(let(111), large ? Truncated(rebate) : 0);
        StoreLongInto(let(137), large ? 0 : Truncated(rebate));
    }
    // 10.-11. The child tax benefit paragraph: the benefit, or one to apply for.
    StoreLongInto(let(138), Truncated(Amt(p, {kTowpip, 45})));
    off({107, 108});
    if (dft(369)) {
        if (lng(138) > 0) {
            set(107, true);
        } else {
            const std::int32_t t =
                Lng(p, {kTowdep, 398}) + Lng(p, {kTowdep, 340}) + Lng(p, {kTowdep, 399}) + Lng(p, {kTowdep, 341});
            if (IsTickedCell(CellOn(p, {kTowdep, 38})) && t > 0) set(108, true);
        }
    }
    // 12.-15. The insurance paragraphs.
    const std::initializer_list<std::uint16_t> kInsurance{73, 75, 76, 77, 78, 79, 87, 188};
    off(kInsurance);
    const auto ins = [&](std::uint16_t n) { return Amt(p, {kTowins, n}); };
    if (ins(1) > 0.0) {
        if (ins(11) > 0.0) {
            if (ins(35) > 0.0) {
                if (lng(10) > 0 && lng(12) > 0 && lng(10) != lng(12)) set(78, true);
            } else if (lng(12) > 0 && lng(9) != lng(12)) {
                set(76, true);
            }
        } else {
            if (lng(10) > 0 && lng(9) == lng(10))
                set(75, true);
            else if (lng(9) > 0)
                set(73, true);
            if (IsTickedCell(CellOn(p, {kTowins, 3})) || Lng(p, {kTowpip, 87}) == 1) set(79, true);
            if (dft(54)) set(87, true);
        }
    }
    if (ticked(73) || ticked(75) || ticked(76) || ticked(78)) set(dft(11) ? 77 : 188, true);
    if (!dft(370)) off(kInsurance);
    // 16.-17. The age paragraphs.
    FormCell age = LongCell(0);
    AgeInYears(p, &age, CellOn(p, {kTowdep, 7}));
    off({80, 81, 109, 110});
    if (dft(381) && Lng(p, {kTowidt, 36}) == 0) {
        if (Lng(p, {kTowtab, 6}) < kSeniorAge) {
            if (lng(14) != 0)
                set(81, true);
            else if (lng(13) > 0)
                set(80, true);
        } else if (IsStatusCode1Or6(p) != 0 && LongIn(&age) < kSeniorAge) {
            if (lng(14) != 0)
                set(110, true);
            else if (lng(13) > 0)
                set(109, true);
        }
    }
    // 18.-21. Donations carried forward, the notes paragraph, the closing and the final mark.
    set(124, Amt(p, {kTowdon, 161}) > 0.0);
    set(83, AreCellsBlank(p, kTowlet, 18, 28) == 0);
    off({84, 85});
    set(dft(11) ? 84 : 85, true);
    set(169, true);
    return 0;
}

void InstallTowletBody()
{
    BindCalcBody(CalcEntry::Calc_towlet, [](FormPosition& position, const CalcArgs& args) -> long {
        const std::int32_t mode = !args.cells.empty() && args.cells[0] ? args.cells[0]->longValue : 0;
        return Calc_towlet(position, mode);
    });
}

}  // namespace quillon
