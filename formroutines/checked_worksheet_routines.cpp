// The checked worksheets (limit tables of their entries, the day counts and
// codes of townor) and the small worksheets that run a body, request units,
// keep boxes exclusive or compose texts. Cells only through the cell
// library.
#include "formroutines/checked_worksheet_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/model/form_registry.h"
#include "core/settings/message_box.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"
#include "formroutines/routine_support.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// A limit table row: the committed line is refused when its value is below
// `low` (when `checkLow`) or above `high`; a value equal to a limit passes.
// `tabLimit` names the towtab cell that holds the high limit (0: `high`
// itself); `argument` is the printf argument of the message (0: none).
struct LimitRow {
    std::uint16_t form;
    std::uint16_t line;
    // Picks the reader for the value: Lng for whole-number cells, Amt for amount cells.
    bool isLong;
    bool checkLow;
    // Not consulted when tabLimit is set, because the towtab cell then replaces it entirely.
    double high;
    std::uint16_t tabLimit;
    int check;
    double argument;
};

// So far above a real amount that `value > high` stays false; a row with this limit checks only
// the low side.
constexpr double kNoHigh = 1.0e300;

constexpr LimitRow kLimits[] = {
    {.form = kTowoet,
     .line = 46,
     .isLong = true,
     .checkLow = true,
     .high = 365,
     .tabLimit = 0,
     .check = 49,
     .argument = 0},
    {.form = kTowont,
     .line = 17,
     .isLong = false,
     .checkLow = false,
     .high = 1000,
     .tabLimit = 0,
     .check = 22,
     .argument = 1000},
    {.form = kTowont,
     .line = 18,
     .isLong = false,
     .checkLow = false,
     .high = 4150,
     .tabLimit = 204,
     .check = 22,
     .argument = 4150},
    {.form = kTowovr,
     .line = 1,
     .isLong = true,
     .checkLow = true,
     .high = 12,
     .tabLimit = 0,
     .check = 52,
     .argument = 0},
    {.form = kTowtcm,
     .line = 14,
     .isLong = false,
     .checkLow = true,
     .high = 370,
     .tabLimit = 72,
     .check = 56,
     .argument = 370},
    {.form = kTowtcm,
     .line = 15,
     .isLong = false,
     .checkLow = true,
     .high = 370,
     .tabLimit = 72,
     .check = 56,
     .argument = 370},
    {.form = kTowtcm,
     .line = 16,
     .isLong = false,
     .checkLow = true,
     .high = 270,
     .tabLimit = 73,
     .check = 56,
     .argument = 270},
    {.form = kTowtcm,
     .line = 17,
     .isLong = false,
     .checkLow = true,
     .high = 270,
     .tabLimit = 73,
     .check = 56,
     .argument = 270},
    {.form = kTowtcm,
     .line = 24,
     .isLong = false,
     .checkLow = true,
     .high = 100,
     .tabLimit = 67,
     .check = 56,
     .argument = 100},
    {.form = kTowtcm,
     .line = 25,
     .isLong = false,
     .checkLow = true,
     .high = 100,
     .tabLimit = 67,
     .check = 56,
     .argument = 100},
    {.form = kTowtcm,
     .line = 26,
     .isLong = false,
     .checkLow = true,
     .high = 50,
     .tabLimit = 68,
     .check = 56,
     .argument = 50},
    {.form = kTowtcm,
     .line = 27,
     .isLong = false,
     .checkLow = true,
     .high = 50,
     .tabLimit = 68,
     .check = 56,
     .argument = 50},
    {.form = kTowtcm,
     .line = 37,
     .isLong = false,
     .checkLow = false,
     .high = 1000,
     .tabLimit = 0,
     .check = 22,
     .argument = 1000},
    {.form = kTowtia,
     .line = 30,
     .isLong = false,
     .checkLow = true,
     .high = kNoHigh,
     .tabLimit = 0,
     .check = 57,
     .argument = 0},
    {.form = kTowern,
     .line = 41,
     .isLong = false,
     .checkLow = false,
     .high = 13500,
     .tabLimit = 0,
     .check = 86,
     .argument = 0},
    {.form = kTowern,
     .line = 31,
     .isLong = false,
     .checkLow = false,
     .high = 12500,
     .tabLimit = 0,
     .check = 87,
     .argument = 0},
    {.form = kTowern,
     .line = 32,
     .isLong = false,
     .checkLow = false,
     .high = 12500,
     .tabLimit = 0,
     .check = 87,
     .argument = 0},
    {.form = kTowern,
     .line = 52,
     .isLong = false,
     .checkLow = false,
     .high = 11500,
     .tabLimit = 0,
     .check = 88,
     .argument = 0},
};

// The edit check of the committed line of `form` when its row refuses the
// value (0: accepted or no row).
int RefusedBy(FormPosition& p, std::uint16_t form)
{
    // The first row for the committed line decides and ends the search. Lines that were not just
    // committed are not looked at, so an out-of-range value that arrived by calculation passes
    // here.
    for (const LimitRow& row : kLimits) {
        if (row.form != form || !IsCommitted(p, form, row.line)) continue;
        const double value = row.isLong ? Lng(p, {form, row.line}) : Amt(p, {form, row.line});
        const double high = row.tabLimit != 0 ? Amt(p, {kTowtab, row.tabLimit}) : row.high;
        if ((row.checkLow && value < 0.0) || value > high) {
            // The message's result is passed on as the refusal, and callers treat a nonzero value
            // as the signal to stop. An argument of 0 selects the call without a printf argument,
            // so 0 itself cannot be printed this way.
            return row.argument != 0.0 ? ShowEditCheck(row.check, row.argument) : ShowEditCheck(row.check);
        }
        return 0;
    }
    return 0;
}

// target += source, unrounded (an overridden target keeps its value).
void AddCell(FormPosition& p, CellRef target, CellRef source)
{
    // Either cell may be absent; then nothing is added and the target keeps what it has.
    FormCell* to = CellOn(p, target);
    const FormCell* from = CellOn(p, source);
    if (to && from) AddAmount(*from, *to);
}

// Clears the override of `n`, empties it and locks it again.
void EmptyAndLock(FormPosition& p, std::uint16_t form, std::uint16_t n)
{
    FormCell* cell = CellOn(p, {form, n});
    // The mark has to come off before the text is stored, since an overridden cell keeps its
    // value. Setting it again afterwards holds the cell empty.
    ClearOverrideMark(cell);
    StoreTextInto(cell, "");
    SetOverrideMark(cell);
}

// Fills in the answer "N" only where the cell is empty, so an answer already given survives each
// later run.
void DefaultToNo(FormPosition& p, CellRef ref)
{
    FormCell* cell = CellOn(p, ref);
    if (TextIn(cell).empty()) StoreTextInto(cell, "N");
}

// The six characters of a postal code as "XXX-YYY" (fewer characters give
// what there is after the hyphen).
std::string PostalText(std::string_view code)
{
    // "K1A0B1" becomes "K1A-0B1" and "K1A" becomes "K1A-". Characters after the sixth are dropped.
    // An empty code would give a lone hyphen, so callers test for empty text first. The size test
    // keeps substr from throwing when the code has fewer than three characters.
    std::string text(code.substr(0, 3));
    text += '-';
    if (code.size() > 3) text += code.substr(3, 3);
    return text;
}

// Indexed by province number minus one, so the order is fixed: 1 is "BC", 6 is "QC" and 12 is
// "NT". A new entry also needs the range test in Form_towala changed.
constexpr std::array<std::string_view, 12> kProvinceAbbreviations{"BC", "AB", "SK", "MB", "ON", "QC",
                                                                  "NB", "NS", "PE", "NF", "YT", "NT"};

// Runs one step of the towtab calculation. The step number travels as the first operand cell, a
// temporary that exists only for the duration of the call.
void RunTowtabStep(FormPosition& p, std::int32_t step)
{
    FormCell selector = LongCell(step);
    FormCell* const args[] = {&selector};
    RunCalcBody(p, CalcEntry::Calc_towtab, {.cells = args});
}

// Runs another form's routine by its registry name and does nothing when none is installed. Its
// result is dropped, so an edit check raised inside it does not stop the caller.
void RunRegistryRoutine(FormPosition& p, std::string_view name)
{
    if (const FormRoutine routine = InstalledFormRoutine(name)) routine(p);
}

// Empty text is accepted so that a code can be erased. Lower case passes as well, because
// Form_townor stores the capital letter later.
bool IsPeriodCode(std::string_view t)
{
    return t.empty() || t == "A" || t == "B" || t == "a" || t == "b";
}

bool IsRowCode(std::string_view t)
{
    return t.empty() || (t >= "A" && t <= "B") || (t >= "a" && t <= "b");
}

}  // namespace

// ---- Checked worksheets ----

std::int32_t Form_towmin(FormPosition& p)
{
    if (IsCommitted(p, kTowmin, 62) && Amt(p, {kTowmin, 62}) < 0.0) ShowEditCheck(47);  // the entry stays
    Store(p, {kTowmin, 168}, Amt(p, {kTowmin, 191}) + Sum(p, kTowmin, 162, 167));
    Copy(p, {kTowmin, 46}, {kTowmin, 168});
    return 0;
}

std::int32_t Form_towoet(FormPosition& p)
{
    if (RefusedBy(p, kTowoet)) return 1;
    const FormCell total = AmountCell(Sum(p, kTowoet, 7, 10));
    CopyInto(CellOn(p, {kTowoet, 11}), &total);
    Store(p, {kTowoet, 11}, Amt(p, {kTowoet, 53}) + Amt(p, {kTowoet, 11}));
    return 0;
}

std::int32_t Form_towont(FormPosition& p)
{
    return RefusedBy(p, kTowont);
}

std::int32_t Form_towtcm(FormPosition& p)
{
    return RefusedBy(p, kTowtcm);
}

std::int32_t Form_towtia(FormPosition& p)
{
    if (RefusedBy(p, kTowtia)) return 1;
    // Pairs of towtia line and towdft source line. The targets are not consecutive: 86 is left
    // out, so the pairs cannot be replaced by a simple offset.
    constexpr std::array<std::array<std::uint16_t, 2>, 6> kProfile{
        {{82, 1}, {83, 2}, {84, 3}, {85, 4}, {87, 5}, {88, 6}}};
    for (const auto& [line, source] : kProfile) CopyTextInto(CellOn(p, {kTowtia, line}), CellOn(p, {kTowdft, source}));
    for (const auto& [box, amount] : std::array<std::array<std::uint16_t, 2>, 3>{{{1, 15}, {46, 17}, {56, 55}}}) {
        if (HoldsX(CellOn(p, {kTowidt, box}))) {
            CopyTextInto(CellOn(p, {kTowtia, 15}), CellOn(p, {kTowidt, amount}));
            break;
        }
    }
    return 0;
}

std::int32_t Form_towovr(FormPosition& p)
{
    const bool onForm = IsCurrentForm(p, kTowovr) != 0;
    if (onForm) {
        if (IsCommitted(p, kTowovr, 15)) {
            const std::int32_t week = Lng(p, {kTowovr, 15});
            if (week != 0 && (week < 53 || week > 54)) return ShowEditCheck(53);
        }
        if (RefusedBy(p, kTowovr)) return 1;
    }
    CopyLongInto(CellOn(p, {kTowovr, 1}), CellOn(p, {kTowtsa, 18}));
    if (!onForm) return 0;
    if (IsCommitted(p, kTowovr, 1)) {
        // The value copied from towtsa has not passed the limit table, so it is capped again: 14
        // becomes 12. The cap precedes the towtab step.
        if (Lng(p, {kTowovr, 1}) > 12) StoreLongInto(CellOn(p, {kTowovr, 1}), 12);
        RunTowtabStep(p, 2);
    } else if (IsCommitted(p, kTowovr, 15)) {
        RunTowtabStep(p, 3);
        // The toatsc routine runs only when there is a current set, its slot exists and that slot
        // has a copy. The null tests must stay ahead of FirstCopyNumber, which takes the slot by
        // reference.
        const FormSlot* slot = p.currentSet ? FormSlotOf(kToatsc, *p.currentSet) : nullptr;
        if (slot && FirstCopyNumber(*slot) != 0) RunRegistryRoutine(p, "Form_toatsc");
    }
    return 0;
}

std::int32_t Form_townor(FormPosition& p)
{
    constexpr std::uint16_t w = kTownor;
    const auto nor = [&](std::uint16_t n) { return CellOn(p, {w, n}); };
    // Zero stands for no committed line on townor. It appears in none of the line lists below, so
    // those checks are then skipped and only the calculation runs.
    const std::uint16_t committed = CommittedLine(p, w);
    const auto committedIn = [&](std::initializer_list<std::uint16_t> lines) {
        for (std::uint16_t n : lines)
            if (committed == n) return true;
        return false;
    };
    const std::int32_t yearDays = Lng(p, {kTowtab, 3});

    // 1.-3. Codes and day counts.
    if (committedIn({1, 8, 15}) && !IsPeriodCode(TextIn(nor(committed)))) return ShowEditCheck(48);
    if (committedIn({7, 14, 21, 28, 30, 33, 35})) {
        const std::int32_t days = LongIn(nor(committed));
        if (days < 0 || days > yearDays) return ShowEditCheck(49);
        if ((committed == 30 && days > LongIn(nor(28))) || (committed == 35 && days > LongIn(nor(33))))
            return ShowEditCheck(38);
    }
    if (committedIn({38, 45, 52, 59}) && !IsRowCode(TextIn(nor(committed)))) return ShowEditCheck(48);

    // 4.-5. The dated periods, counted per code.
    std::int32_t totalA = 0;
    std::int32_t totalB = 0;
    const std::int32_t yearStart = Lng(p, {kTowtab, 1});
    const std::int32_t yearEnd = Lng(p, {kTowtab, 2});
    for (std::uint16_t r : {1, 8, 15}) {
        std::int32_t first = LongIn(nor(static_cast<std::uint16_t>(r + 4)));
        std::int32_t last = LongIn(nor(static_cast<std::uint16_t>(r + 5)));
        FormCell* days = nor(static_cast<std::uint16_t>(r + 6));
        if (first == 0 && last == 0) {
            StoreLongInto(days, 0);
        } else {
            // Days outside the year do not count, so both ends are pulled to its bounds. If just
            // one end is 0, it moves to the start of the year. std::clamp needs the start in
            // towtab 1 to be no later than the end in towtab 2.
            first = std::clamp(first, yearStart, yearEnd);
            last = std::clamp(last, yearStart, yearEnd);
            // Both end days count. In a year running from 1000 to 1364, a period from 990 to 1009
            // is clipped to 1000 to 1009 and gives 10 days. A last day before the first gives 0
            // instead of a negative count.
            const std::int32_t count = last - first + 1;
            StoreLongInto(days, count < 0 ? 0 : count);
            // The count is read back from the cell because an overridden one may differ from the
            // calculated value. Leaving here skips the totals and amounts below, and the message
            // appears only if a line of townor was committed.
            if (LongIn(days) > 365) return committed != 0 ? ShowEditCheck(49) : 0;
        }
        const std::string_view code = TextIn(nor(r));
        if (code == "A" || code == "a") {
            StoreTextInto(nor(r), "A");
            totalA += LongIn(days);
        } else if (code == "B" || code == "b") {
            StoreTextInto(nor(r), "B");
            totalB += LongIn(days);
        }
    }
    StoreLongInto(nor(93), totalA);
    StoreLongInto(nor(94), totalB);

    // 6.-7. The days left for line 35, then the amounts at 7.5 a day.
    if (committed == 35) {
        const std::int32_t left = yearDays - LongIn(nor(30)) - LongIn(nor(24));
        if (left < LongIn(nor(35))) StoreLongInto(nor(35), left);
    }
    constexpr double kPerDay = 7.5;
    const auto amt = [&](std::uint16_t n) { return Amt(p, {w, n}); };
    CopyLongInto(nor(28), nor(93));
    Store(p, {w, 29}, LongIn(nor(28)) * kPerDay);
    Store(p, {w, 31}, LongIn(nor(30)) * kPerDay);
    Store(p, {w, 32}, amt(29) + amt(31));
    Copy(p, {w, 70}, {w, 32});
    CopyLongInto(nor(33), nor(94));
    Store(p, {w, 34}, LongIn(nor(33)) * kPerDay);
    Store(p, {w, 36}, LongIn(nor(35)) * kPerDay);
    Store(p, {w, 37}, amt(34) + amt(36));
    Copy(p, {w, 79}, {w, 37});

    // 8. Box pairs.
    for (const auto& [a, b] : std::array<std::array<std::uint16_t, 2>, 4>{{{39, 40}, {46, 47}, {53, 54}, {60, 61}}}) {
        // Both directions are tried so that the box just committed wins, whichever side of the
        // pair it is. Its mark is stored uniformly as "X" and the partner emptied. Removing a tick
        // changes nothing in the partner.
        for (const auto& [box, partner] : {std::array{a, b}, std::array{b, a}}) {
            if (committed == box && IsTickedCell(nor(box))) {
                StoreTextInto(nor(box), "X");
                StoreTextInto(nor(partner), "");
            }
        }
    }

    // 9.-11. The lesser-of rows, totalled per code.
    for (std::uint16_t n : {66, 67, 68}) Store(p, {w, n}, 0.0);
    for (std::uint16_t k : {44, 51, 58, 65}) {
        const CellRef row{w, k};
        Min(p, row, {w, static_cast<std::uint16_t>(k - 1)}, {w, static_cast<std::uint16_t>(k - 2)});
        Min(p, row, row, {w, static_cast<std::uint16_t>(k - 3)});
        Store(p, {w, 66}, amt(66) + amt(k));
        FormCell* code = nor(static_cast<std::uint16_t>(k - 6));
        std::string upper(TextIn(code));
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which accented characters can have where char is signed.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        StoreTextInto(code, upper);
        if (TextIn(code) == "A")
            Store(p, {w, 67}, amt(67) + amt(k));
        else if (TextIn(code) == "B")
            Store(p, {w, 68}, amt(68) + amt(k));
    }
    Copy(p, {w, 78}, {w, 67});
    Copy(p, {w, 82}, {w, 68});

    // 12. More days than a year in the periods.
    if (committedIn({1, 5, 6, 7, 8, 12, 13, 14, 19, 20, 21}) && LongIn(nor(93)) + LongIn(nor(94)) > 365)
        ShowEditWarning(14);
    // The warning does not refuse the entry; everything has been stored by then and the routine
    // still reports success.
    return 0;
}

// ---- Small worksheets ----

std::int32_t Form_towabl(FormPosition& p)
{
    const auto amt = [&](std::uint16_t n) { return Amt(p, {kTowabl, n}); };
    // target := base - (minus1 + minus2), then 0 when that is not negative,
    // else its magnitude.
    struct Shortfall {
        std::uint16_t target;
        std::uint16_t base;
        std::uint16_t minus1;
        std::uint16_t minus2;
    };
    constexpr Shortfall kShortfalls[] = {
        {.target = 11, .base = 5, .minus1 = 9, .minus2 = 7},
        {.target = 12, .base = 6, .minus1 = 10, .minus2 = 8},
    };
    for (const Shortfall& row : kShortfalls) {
        Store(p, {kTowabl, row.target}, amt(row.base) - (amt(row.minus1) + amt(row.minus2)));
        Store(p, {kTowabl, row.target}, amt(row.target) >= 0.0 ? 0.0 : -amt(row.target));
    }
    Store(p, {kTowabl, 30}, amt(12) + amt(11));
    RequestUnit(p, 0);
    return 0;
}

std::int32_t Form_towadd(FormPosition& p)
{
    RunBody(p, CalcEntry::Calc_towadd);
    return 0;
}

std::int32_t Form_towala(FormPosition& p)
{
    const auto ala = [&](std::uint16_t n) { return CellOn(p, {kTowala, n}); };
    const auto idt = [&](std::uint16_t n) { return CellOn(p, {kTowidt, n}); };
    std::string name(TextIn(idt(8)));
    // The separator is added unconditionally, so a missing name still leaves the comma in the
    // text.
    name += ", ";
    name += TextIn(idt(9));
    StoreTextInto(ala(1), name);

    const std::int32_t province = Lng(p, {kTowidt, 31});
    // The range test guards the array index; 0 or a number above 12 leaves the province empty.
    StoreTextInto(ala(4), province >= 1 && province <= 12 ? kProvinceAbbreviations[province - 1] : "");
    StoreTextInto(ala(5), TextIn(idt(14)).empty() ? std::string() : PostalText(TextIn(idt(14))));

    if (IsTickedCell(idt(22))) {
        CopyTextInto(ala(6), idt(68));
        CopyTextInto(ala(7), idt(69));
        StoreTextInto(ala(8), "");
        if (FormCell* target = ala(8); target != nullptr && idt(70) != nullptr) {
            FormCell* const operands[] = {target, idt(70)};
            RunCalcBody(p, CalcEntry::NormaliseProvince, CalcArgs{.cells = operands});
        }
        StoreTextInto(ala(9), TextIn(idt(71)).empty() ? std::string() : PostalText(TextIn(idt(71))));
    } else {
        for (std::uint16_t n : {6, 7, 8, 9}) StoreTextInto(ala(n), "");
    }
    if (TextIn(idt(20)).empty()) {
        StoreTextInto(ala(15), "NO");
    } else {
        StoreTextInto(ala(15), "YES");
        CopyTextInto(ala(16), idt(20));
    }
    Store(p, {kTowala, 20}, 0.0);
    return 0;
}

std::int32_t Form_towama(FormPosition& p)
{
    RunBody(p, CalcEntry::Calc_towama);
    return 0;
}

std::int32_t Form_towamt(FormPosition& p)
{
    Floor(p, {kTowamt, 76});
    Request(p, {56, 5, 1, 63});
    return 0;
}

std::int32_t Form_towbil(FormPosition& p)
{
    RunBody(p, CalcEntry::Fill_towbil);
    if (IsYesCell(CellOn(p, {kTowbil, 44}))) {
        RunRegistryRoutine(p, "Form_toadbl");
        Copy(p, {kTowbil, 42}, {kToadbl, 455});
    } else {
        Store(p, {kTowbil, 42}, 0.0);
    }
    if (IsCurrentForm(p, kTowbil) && IsCommitted(p, kTowbil, 47))
        RunBody(p, CalcEntry::DateToText, {CellOn(p, {kTowbil, 47}), CellOn(p, {kTowbil, 58})});
    if (Lng(p, {kTowbil, 47}) == 0) StoreTextInto(CellOn(p, {kTowbil, 58}), "");
    const FormCell total = AmountCell(Sum(p, kTowbil, 23, 32));
    CopyInto(CellOn(p, {kTowbil, 43}), &total);
    RunBody(p, CalcEntry::Calc_towbil);
    return 0;
}

std::int32_t Form_towcpp(FormPosition& p)
{
    RunBody(p, CalcEntry::Calc_towcpp);
    return 0;
}

std::int32_t Form_towegt(FormPosition& p)
{
    DefaultToNo(p, {kTowegt, 44});
    return 0;
}

std::int32_t Form_towemp(FormPosition& p)
{
    RunBody(p, CalcEntry::Calc_towemp);
    return 0;
}

std::int32_t Form_towern(FormPosition& p)
{
    return RefusedBy(p, kTowern);
}

std::int32_t Form_towflm(FormPosition& p)
{
    constexpr std::uint16_t w = kTowflm;
    // These ranges cover exactly the lines that receive additions below. They must be cleared
    // first, or each run would add all copies again.
    for (const auto& [first, last] : std::array<std::array<std::uint16_t, 2>, 3>{{{5, 7}, {10, 13}, {17, 18}}})
        for (std::uint16_t n = first; n <= last; ++n) Store(p, {w, n}, 0.0);
    ForEachCopy(p, kToaflm, [&](std::uint16_t) {
        const bool own = TextIn(CellOn(p, {kToaflm, 2})) == "Y";
        const std::array<std::array<std::uint16_t, 2>, 5> pairs =
            own ? std::array<std::array<std::uint16_t, 2>, 5>{{{5, 11}, {6, 12}, {7, 13}, {19, 18}, {10, 10}}}
                : std::array<std::array<std::uint16_t, 2>, 5>{{{5, 5}, {6, 6}, {7, 7}, {19, 17}, {10, 10}}};
        for (const auto& [source, target] : pairs) AddCell(p, {w, target}, {kToaflm, source});
    });
    RunBody(p, CalcEntry::Calc_towflm);
    return 0;
}

std::int32_t Form_towgst(FormPosition& p)
{
    // The committed box is unlocked, stored as "X" and locked again. Its partner is unlocked and
    // emptied but stays unlocked, so it can still be chosen next. Removing a mark is passed over
    // by the continue.
    for (const auto& [box, partner] : std::array<std::array<std::uint16_t, 2>, 2>{{{9, 10}, {10, 9}}}) {
        FormCell* cell = CellOn(p, {kTowgst, box});
        if (!IsCommitted(p, kTowgst, box) || !HoldsX(cell)) continue;
        ClearOverrideMark(cell);
        StoreTextInto(cell, "X");
        SetOverrideMark(cell);
        FormCell* other = CellOn(p, {kTowgst, partner});
        ClearOverrideMark(other);
        StoreTextInto(other, "");
        break;
    }
    return 0;
}

std::int32_t Form_towins(FormPosition& p)
{
    DefaultToNo(p, {kTowins, 36});
    StoreLongInto(CellOn(p, {kTowins, 20}), IsYesCell(CellOn(p, {kTowins, 36})) ? 1 : 0);
    if (!IsCurrentForm(p, kTowins)) return 0;
    constexpr std::array<std::uint16_t, 3> kGroup{2, 3, 37};
    for (std::uint16_t box : kGroup) {
        if (!IsCommitted(p, kTowins, box) || !IsTickedCell(CellOn(p, {kTowins, box}))) continue;
        // Unlike the boxes of towgst, the ones not chosen are also locked, which holds them empty.
        // Taking the tick away again does not release them here.
        for (std::uint16_t other : kGroup)
            if (other != box) EmptyAndLock(p, kTowins, other);
        break;
    }
    return 0;
}

std::int32_t Form_towoti(FormPosition& p)
{
    RunBody(p, CalcEntry::Calc_towoti);
    return 0;
}

std::int32_t Form_towotp(FormPosition& p)
{
    RunBody(p, CalcEntry::Calc_towotp);
    RunBody(p, CalcEntry::Calc_towadd);
    return 0;
}

std::int32_t Form_towpen(FormPosition&)
{
    // No calculation belongs to this worksheet, so whatever is entered is accepted.
    return 0;
}

std::int32_t Form_towpro(FormPosition& p)
{
    RequestUnit(p, 56);
    return 0;
}

std::int32_t Form_towlet(FormPosition& p)
{
    constexpr std::uint16_t w = kTowlet;
    if (IsCurrentForm(p, w)) {
        // Exclusive groups: a ticked box empties and locks the others.
        const std::array<std::initializer_list<std::uint16_t>, 12> kGroups{{
            {61, 62},
            {122, 126},
            {91, 92},
            {70, 71, 89},
            {94, 95},
            {65, 66},
            {72, 86},
            {97, 98},
            {101, 102, 103, 104},
            {105, 106},
            {77, 188},
            {84, 85},
        }};
        // No line belongs to two groups, so the search can stop at the first group that contains
        // the committed line. A line outside all groups, or no committed line, leaves the boxes
        // alone.
        const std::uint16_t committed = CommittedLine(p, w);
        for (const auto& group : kGroups) {
            if (std::find(group.begin(), group.end(), committed) == group.end()) continue;
            if (IsTickedCell(CellOn(p, {w, committed}))) {
                for (std::uint16_t other : group) {
                    if (other != committed) {
                        StoreTextInto(CellOn(p, {w, other}), "");
                        SetOverrideMark(CellOn(p, {w, other}));
                    }
                }
            }
            break;
        }
        // The date text.
        if (Lng(p, {w, 130}) == 0)
            StoreTextInto(CellOn(p, {w, 43}), "");
        else if (committed == 130)
            RunBody(p, CalcEntry::DateToText, {CellOn(p, {w, 130}), CellOn(p, {w, 43})});
    }
    // The letter is built last, once the boxes and the date text are settled. It is also rebuilt
    // when the routine is called from another form, where those steps are skipped.
    RunBody(p, CalcEntry::BuildClientLetter);
    return 0;
}

}  // namespace quillon
