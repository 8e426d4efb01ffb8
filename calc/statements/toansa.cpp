// The toansa schedule of a farming statement: the client's name within 31
// characters, identification and date parts, the statement's amounts by
// cell map 46, box groups, fixed text references, whole dollars and the
// schedule's totals. Cells only through the cell library.
#include "calc/statements/toansa.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <array>
#include <cmath>
#include <string>

namespace quillon {

namespace {

using namespace forms;

// The pairs {w, n} in this part address cell n of the schedule's current copy; cells of other
// forms are written with their own form number.
constexpr std::uint16_t w = kToansa;
constexpr int kAmountMap = 46;
constexpr std::size_t kNameWidth = 31;
// Subtracted from a full year, so 1994 is stored as 94 and 2001 as 101, not as 01.
constexpr std::int32_t kCenturyBase = 1900;

// Indexed by the province code less one, so the order is fixed by the codes: code 1 is BC, code 5
// is ON and code 12 is NT.
constexpr std::array<std::string_view, 12> kProvinceAbbreviations{"BC", "AB", "SK", "MB", "ON", "QC",
                                                                  "NB", "NS", "PE", "NF", "YT", "NT"};

struct Copied {
    std::uint16_t target;
    std::uint16_t source;
    // Selects the copying call: long cells go through CopyLongInto and the others through
    // CopyTextInto, so it must match the kind of both cells.
    bool isLong;
};

// Target 77 is the date that Calc_toansa splits into cells 29 to 31 right after this table has
// been walked, so its row has to stay in this table.
constexpr std::array<Copied, 11> kIdentification{{
    {.target = 2, .source = 97, .isLong = false},
    {.target = 40, .source = 11, .isLong = false},
    {.target = 3, .source = 12, .isLong = false},
    {.target = 5, .source = 14, .isLong = false},
    {.target = 6, .source = 17, .isLong = false},
    {.target = 7, .source = 15, .isLong = false},
    {.target = 15, .source = 5, .isLong = true},
    {.target = 39, .source = 31, .isLong = true},
    {.target = 27, .source = 65, .isLong = false},
    {.target = 28, .source = 66, .isLong = false},
    {.target = 77, .source = 36, .isLong = true},
}};

// A date's year less 1900, month and day in three long cells.
void SplitDate(FormPosition& p, std::int32_t dayNumber, std::uint16_t yearCell)
{
    // The full year is stored first and then read back to be reduced, so the cell briefly holds
    // 1994 before it holds 94. The override test covers both steps; without it 1900 would be taken
    // from a year the user had typed.
    FormCell* year = CellOn(p, {w, yearCell});
    if (year && !IsOverriddenCell(year)) {
        StoreYearOfDate(*year, dayNumber);
        StoreLongInto(year, LongIn(year) - kCenturyBase);
    }
    if (FormCell* month = CellOn(p, {w, static_cast<std::uint16_t>(yearCell + 1)})) StoreMonthOfDate(*month, dayNumber);
    // The three parts sit in consecutive cells, so a caller passes only the year cell: 29 means
    // year in 29, month in 30 and day in 31.
    StoreLongInto(CellOn(p, {w, static_cast<std::uint16_t>(yearCell + 2)}), DayOfDayNumber(dayNumber));
}

// A block of names from another form, used when its amount cell is not 0.
void NameBlock(FormPosition& p, std::uint16_t amount, std::uint16_t first, std::uint16_t second, std::uint16_t number,
               CellRef firstSource, CellRef secondSource, CellRef numberSource)
{
    FormCell* n = CellOn(p, {w, number});
    if (Amt(p, {w, amount}) != 0.0) {
        CopyTextInto(CellOn(p, {w, first}), CellOn(p, firstSource));
        CopyTextInto(CellOn(p, {w, second}), CellOn(p, secondSource));
        // The number is fetched only while its cell is 0, so one already entered stays. The two
        // names, in contrast, are copied again on each run.
        if (LongIn(n) == 0) CopyLongInto(n, CellOn(p, numberSource));
    } else {
        StoreTextInto(CellOn(p, {w, first}), "");
        StoreTextInto(CellOn(p, {w, second}), "");
        // Clearing the number along with the names matters for the next run: once the amount is no
        // longer 0, the test for 0 above lets a new number be fetched.
        StoreLongInto(n, 0);
    }
}

// Pairs of target cell and text number. Two cells share each text, for example 171 and 436 both
// refer to text 5.
constexpr std::array<std::array<std::uint16_t, 2>, 8> kTextReferences{{
    {171, 5},
    {436, 5},
    {172, 8},
    {437, 8},
    {173, 7},
    {438, 7},
    {174, 6},
    {439, 6},
}};
// Forms the upper 16 bits of the stored long, with the text number in the lower 16. For text 5 the
// value is 108 * 65536 + 5 = 7077893.
constexpr std::int32_t kReferenceGroup = 108;

// The amount ranges rounded to whole dollars, in order.
constexpr std::array<std::array<std::uint16_t, 2>, 26> kWholeDollars{{
    {63, 72},   {82, 84},   {409, 409}, {129, 129}, {130, 130}, {230, 230}, {231, 231}, {105, 114}, {124, 128},
    {122, 122}, {340, 340}, {149, 158}, {167, 170}, {370, 374}, {191, 200}, {208, 229}, {244, 259}, {341, 349},
    {367, 367}, {290, 290}, {291, 291}, {306, 313}, {314, 321}, {322, 329}, {330, 337}, {380, 387},
}};

// A total: target := (add to itself ? target : 0) + the range + the cells.
struct Total {
    std::uint16_t target;
    // False starts the target afresh; true adds to what an earlier row has just stored there.
    bool addsToItself;
    std::uint16_t first;  // 0: no range
    std::uint16_t last;
    // Single cells added after the range; unused places are 0 and are skipped, so cell 0 cannot be
    // listed.
    std::array<std::uint16_t, 5> cells;
};

// The order of rows counts. The first row of a target starts it without adding to itself,
// otherwise a second run would add to the first run's total. Target 379 is finished before the
// last row of 396, which adds it in.
constexpr std::array<Total, 16> kTotals{{
    {.target = 390, .addsToItself = false, .first = 63, .last = 72, .cells = {}},
    {.target = 390, .addsToItself = true, .first = 82, .last = 84, .cells = {}},
    {.target = 390, .addsToItself = true, .first = 0, .last = 0, .cells = {409, 129, 130, 230, 231}},
    {.target = 391, .addsToItself = false, .first = 105, .last = 114, .cells = {}},
    {.target = 392, .addsToItself = false, .first = 124, .last = 128, .cells = {}},
    {.target = 392, .addsToItself = true, .first = 0, .last = 0, .cells = {122, 340}},
    {.target = 393, .addsToItself = false, .first = 149, .last = 158, .cells = {}},
    {.target = 393, .addsToItself = true, .first = 167, .last = 170, .cells = {}},
    {.target = 393, .addsToItself = true, .first = 370, .last = 374, .cells = {}},
    {.target = 394, .addsToItself = false, .first = 191, .last = 200, .cells = {}},
    {.target = 395, .addsToItself = false, .first = 208, .last = 229, .cells = {}},
    {.target = 379, .addsToItself = false, .first = 255, .last = 259, .cells = {}},
    {.target = 379, .addsToItself = true, .first = 0, .last = 0, .cells = {247, 248, 251}},
    {.target = 396, .addsToItself = false, .first = 244, .last = 246, .cells = {}},
    {.target = 396, .addsToItself = true, .first = 249, .last = 250, .cells = {}},
    {.target = 396, .addsToItself = true, .first = 252, .last = 254, .cells = {379}},
}};

// Drops the cents toward zero: 12.99 gives 12 and -12.99 gives -12, where rounding would give 13
// and -13.
std::int32_t Truncated(double amount)
{
    return static_cast<std::int32_t>(std::trunc(amount));
}

// Adapts the engine's operand list to the typed call. With fewer than two operands, or a null one,
// it returns 0 and leaves the schedule untouched.
long ToansaBody(FormPosition& position, const CalcArgs& args)
{
    if (args.cells.size() < 2 || args.cells[0] == nullptr || args.cells[1] == nullptr) return 0;
    const std::int32_t first = args.cells[0]->longValue;
    // Whichever operand is not the schedule's own number is taken as the statement form, so
    // (kToansa, s) and (s, kToansa) both pass s on.
    const std::int32_t source = first == kToansa ? args.cells[1]->longValue : first;
    return Calc_toansa(position, static_cast<std::uint16_t>(source));
}

}  // namespace

// The steps build on one another: copied amounts and dates come first, then the sums and texts
// derived from them, then rounding, and the totals after that. A new amount that belongs in a
// total must be stored before the rounding step.
long Calc_toansa(FormPosition& p, std::uint16_t sourceForm)
{
    const auto idt = [](std::uint16_t n) { return CellRef{kTowidt, n}; };
    const auto amt = [&](std::uint16_t n) { return Amt(p, {w, n}); };

    // 1. The name: a given name too long for the line is cut to an initial.
    const FormCell* surname = CellOn(p, idt(8));
    const FormCell* given = CellOn(p, idt(9));
    // Lengths are held as signed numbers because 31 - s can fall below zero: a surname of 40
    // characters gives -9. In unsigned arithmetic that would wrap to a huge number and the given
    // name would not be cut.
    const auto s = static_cast<std::int64_t>(surname ? TrimmedLength(*surname) : 0);
    const auto g = static_cast<std::int64_t>(given ? TrimmedLength(*given) : 0);
    std::string name;
    if (g > static_cast<std::int64_t>(kNameWidth) - s)
        name = std::string(TextIn(given).substr(0, 1)) + ".";
    else
        name = std::string(TextIn(given));
    name += ' ';
    name += TextIn(surname);
    StoreTextInto(CellOn(p, {w, 1}), name);

    // 2.-3. Identification and the date of cell 77.
    for (const Copied& c : kIdentification) {
        if (c.isLong)
            CopyLongInto(CellOn(p, {w, c.target}), CellOn(p, idt(c.source)));
        else
            CopyTextInto(CellOn(p, {w, c.target}), CellOn(p, idt(c.source)));
    }
    const std::int32_t province = Lng(p, idt(31));
    // The range is tested before the table is indexed; a code of 0 or above 12 leaves the
    // abbreviation empty.
    StoreTextInto(CellOn(p, {w, 4}), province >= 1 && province <= 12 ? kProvinceAbbreviations[province - 1] : "");
    SplitDate(p, Lng(p, {w, 77}), 29);

    // 4.-6. The statement's amounts and the period.
    CopyMappedCells(p, sourceForm, w, kAmountMap, 0);
    // Stored ahead of the rounding step because cell 349 lies in the range 341 to 349 that is
    // rounded there.
    Store(p, {w, 349}, amt(389) + amt(388));
    for (const auto& [cell, tab] : std::array<std::array<std::uint16_t, 2>, 2>{{{260, 1}, {261, 2}}})
        if (Lng(p, {w, cell}) == 0) CopyLongInto(CellOn(p, {w, cell}), CellOn(p, {kTowtab, tab}));
    // Split only after an empty period cell has been filled from towtab, so the parts agree with
    // the date finally used. The start goes to cells 32 to 34 and the end to 35 to 37.
    SplitDate(p, Lng(p, {w, 260}), 32);
    SplitDate(p, Lng(p, {w, 261}), 35);

    // 7.-8. The name blocks.
    NameBlock(p, 355, 353, 354, 81, idt(9), idt(8), idt(5));
    NameBlock(p, 357, 356, 270, 277, {kTowdep, 10}, {kTowdep, 9}, {kTowdep, 6});

    // 9. Exclusive boxes.
    for (const auto& group : std::array<std::initializer_list<std::uint16_t>, 5>{
             {{16, 17, 18}, {432, 433}, {434, 435}, {25, 26}, {445, 446}}}) {
        bool acted = false;
        for (std::uint16_t box : group) {
            // A box acts only if it is the current cell and holds X, so the box the user has just
            // marked wins over an earlier mark in its group. When the current cell is elsewhere,
            // no box is cleared.
            if (IsCurrentCell(p, CellOn(p, {w, box})) == 0 || TextIn(CellOn(p, {w, box})) != "X") continue;
            for (std::uint16_t other : group)
                if (other != box) StoreTextInto(CellOn(p, {w, other}), "");
            acted = true;
            break;
        }
        // The current cell belongs to one group at most, so the remaining groups need no look.
        if (acted) break;
    }

    // 10.-11. Fixed references and codes.
    for (const auto& [cell, text] : kTextReferences)
        StoreLongInto(CellOn(p, {w, cell}), kReferenceGroup * 65536 + text);
    for (std::uint16_t cell : {181, 262}) StoreLongInto(CellOn(p, {w, cell}), 341);
    for (std::uint16_t cell : {182, 263}) StoreLongInto(CellOn(p, {w, cell}), 319);
    for (std::uint16_t cell : {96, 97, 98, 183, 184}) StoreLongInto(CellOn(p, {w, cell}), 530);
    // Cell 246 is in the rounded range 244 to 259 and feeds total 396, so it has to be ready
    // before both.
    Store(p, {w, 246}, amt(377) + amt(378));

    // 12.-13. Whole numbers from an entered amount, else from the return.
    // The entered amount is kept, so the figure follows it on every run.
    StoreLongInto(CellOn(p, {w, 410}), Truncated(amt(288) != 0.0 ? amt(288) : Amt(p, {kTowjac, 107})));
    StoreLongInto(CellOn(p, {w, 411}), Truncated(amt(289) != 0.0 ? amt(289) : Amt(p, {kTowdep, 37})));

    // 14.-15. Whole dollars, then the totals.
    for (const auto& [from, to] : kWholeDollars) {
        // Both ends are included, which is why a single cell is listed as {409, 409}.
        for (std::uint16_t n = from; n <= to; ++n)
            if (FormCell* cell = CellOn(p, {w, n})) RoundToDollar(*cell);
    }
    // Amounts are already whole dollars here, so a total agrees with the figures shown: 10.40 and
    // 10.40 give 10 + 10 = 20, not 20.80.
    for (const Total& t : kTotals) {
        double total = t.addsToItself ? amt(t.target) : 0.0;
        if (t.first != 0) total += Sum(p, w, t.first, t.last);
        for (std::uint16_t n : t.cells)
            if (n != 0) total += amt(n);
        const FormCell value = AmountCell(total);
        if (t.addsToItself)
            Store(p, {w, t.target}, total);
        else
            CopyInto(CellOn(p, {w, t.target}), &value);
    }

    // 16. The client's name and codes from the client file.
    CopyTextInto(CellOn(p, {w, 430}), CellOn(p, {kTowclt, 10}));
    CopyLongInto(CellOn(p, {w, 431}), CellOn(p, {kTowclt, 24}));
    CopyLongInto(CellOn(p, {w, 450}), CellOn(p, {kTowclt, 28}));
    return 0;
}

// Needed before the engine can reach ToansaBody through its table; direct calls of Calc_toansa do
// not depend on it.
void InstallToansaBody()
{
    BindCalcBody(CalcEntry::Calc_toansa, ToansaBody);
}

}  // namespace quillon
