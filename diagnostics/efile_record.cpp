// The summary record toaefs: every field by its rule, amounts as whole
// dollars in integer cells (truncated, or through StoreWholeDollars), with
// the companion and presence rules that pair an amount with its count and
// the branches of the province of residence. An overridden field keeps the
// user's value, and later fields that read it see that value.
#include "diagnostics/efile_record.h"

#include "core/cells/cell_library.h"
#include "core/model/cell_use_audit.h"
#include "engine/amount_helpers.h"
#include "engine/rule_cells.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace {

// How a field takes its source: W whole dollars truncated toward zero, D
// whole dollars through StoreWholeDollars, A the amount unchanged, T the
// text, L the integer.
enum class Kind : std::uint8_t { W, D, A, T, L };

// One copy step: target is a cell of toaefs, while form and cell name the source. The tables below
// are lists of these and are worked through from top to bottom.
struct Field {
    std::uint16_t target;
    Kind kind;
    std::uint16_t form;
    std::uint16_t cell;
};

using enum Kind;

// Every field of the record has one type; a store of another type into it
// would be lost (the cell keeps a value nothing reads), so each store names
// the type it writes and the cell-use watch reports a mismatch.
class Record {
public:
    // The position is borrowed, not copied, so it must outlive the Record.
    explicit Record(FormPosition& position) : p_(position) {}

    // The cell is looked up again at each use, and the result can be null when the position has no
    // such cell.
    FormCell* at(std::uint16_t n) { return CellOn(p_, {kToaefs, n}); }
    // Reads back what the cell holds now, which is the user's value when the field is overridden.
    // Later rules rely on this instead of keeping their own copy of what they stored.
    std::int32_t get(std::uint16_t n) { return LongIn(at(n)); }
    double amount(std::uint16_t n) { return AmountIn(at(n)); }
    std::string_view text(std::uint16_t n) { return TextIn(at(n)); }
    void set(std::uint16_t n, std::int32_t value) { StoreLongInto(longAt(n), value); }
    void setText(std::uint16_t n, std::string_view value) { StoreTextInto(textAt(n), value); }
    // The first `count` characters of the source.
    void setTextLeft(std::uint16_t n, std::size_t count, std::string_view source)
    {
        // SetTextLeft takes a reference, so a missing cell has to be skipped here.
        if (FormCell* cell = textAt(n)) SetTextLeft(*cell, count, source);
    }
    // `count` characters of the source from its 1-based position `start`.
    void setTextMid(std::uint16_t n, std::size_t start, std::size_t count, std::string_view source)
    {
        if (FormCell* cell = textAt(n)) SetTextMid(*cell, start, count, source);
    }
    void setAmount(std::uint16_t n, double value) { StoreInto(at(n), value); }  // rounded to cents
    // Callers that add several amounts pass the finished sum, so cents are dropped once and not
    // for each part.
    void whole(std::uint16_t n, double value) { set(n, SaturateToLong(value)); }

    void fill(const Field& f)
    {
        // The source may be on toaefs itself: field 8 is filled from field 7. The order of the
        // fields therefore matters.
        FormCell* source = CellOn(p_, {f.form, f.cell});
        switch (f.kind) {
            case W:
                whole(f.target, AmountIn(source));
                break;
            case D:
                // StoreWholeDollars is called only when both cells exist; otherwise the target
                // keeps what it had.
                if (FormCell* target = longAt(f.target); source != nullptr && target != nullptr)
                    StoreWholeDollars(p_, target, source);
                break;
            case A:
                // Amount fields go through at() directly, since the type watch here covers integer
                // and text cells only.
                CopyInto(at(f.target), source);
                break;
            case T:
                CopyTextInto(textAt(f.target), source);
                break;
            case L:
                CopyLongInto(longAt(f.target), source);
                break;
        }
    }
    void fill(std::span<const Field> fields)
    {
        for (const Field& f : fields) fill(f);
    }
    // The list is viewed, not copied; it lives until the call ends, which is long enough for the
    // span.
    void fill(std::initializer_list<Field> fields) { fill(std::span<const Field>(fields.begin(), fields.size())); }

    // b := 1 when a is set and b is not positive; then a := 1 when only b is set.
    void companion(std::uint16_t a, std::uint16_t b)
    {
        // With a = 500 and b = 0, b becomes 1; with a = 0 and b = 300, a becomes 1. Two zeros stay
        // as they are. A negative b beside a set a is also replaced by 1, so the two arguments
        // can't be swapped.
        if (get(b) <= 0 && get(a) != 0) set(b, 1);
        if (get(a) == 0 && get(b) != 0) set(a, 1);
    }
    // When either is set, the one that is 0 becomes 1 (unless overridden).
    void presence(std::uint16_t a, std::uint16_t b)
    {
        // Unlike companion, this treats both cells alike and leaves negative values standing: 250
        // and 0 become 250 and 1.
        if (get(a) == 0 && get(b) == 0) return;
        for (std::uint16_t n : {a, b}) {
            if (get(n) == 0) set(n, 1);
        }
    }
    // 1 when the value is negative, or 0 while one of the cells is set.
    void atLeastOne(std::uint16_t n, std::initializer_list<std::uint16_t> cells)
    {
        bool any = false;
        for (std::uint16_t c : cells) any = any || get(c) != 0;
        // A negative value becomes 1 even when none of the listed cells is set. A positive value
        // is left alone, so only 0 depends on the list.
        if (get(n) < 0 || (get(n) == 0 && any)) set(n, 1);
    }
    // Integer sum of record cells, wrapping at 32 bits.
    std::int32_t sum(std::initializer_list<std::uint16_t> cells)
    {
        // Unsigned arithmetic gives the wrapping; adding the signed values directly would be
        // undefined on overflow.
        std::uint32_t s = 0;
        for (std::uint16_t c : cells) s += static_cast<std::uint32_t>(get(c));
        return static_cast<std::int32_t>(s);
    }

    FormPosition& position() { return p_; }

private:
    // Reports a cell of another type but still returns it, so the store goes ahead. A missing cell
    // passes through as null.
    FormCell* longAt(std::uint16_t n)
    {
        FormCell* cell = at(n);
        if (cell != nullptr) CheckLongUse(*cell);
        return cell;
    }
    // The text counterpart of longAt, for the stores made by setText, setTextLeft, setTextMid and
    // Kind T.
    FormCell* textAt(std::uint16_t n)
    {
        FormCell* cell = at(n);
        if (cell != nullptr) CheckTextUse(*cell);
        return cell;
    }

    FormPosition& p_;
};

// Reads the worksheet with its cents. Sums and conditions use it where the whole-dollar field of
// the record would be too coarse.
double Amount(FormPosition& p, std::uint16_t form, std::uint16_t n)
{
    return Amt(p, {form, n});
}
bool Yes(FormPosition& p, std::uint16_t form, std::uint16_t n)
{
    return IsYesCell(CellOn(p, {form, n}));
}
bool Ticked(FormPosition& p, std::uint16_t form, std::uint16_t n)
{
    return IsTickedCell(CellOn(p, {form, n}));
}
// The whole text must match exactly, so a lower-case letter or an extra space fails.
bool TextIs(FormPosition& p, std::uint16_t form, std::uint16_t n, std::string_view t)
{
    return TextIn(CellOn(p, {form, n})) == t;
}
// Wraps like Record::sum. Subtractions are written as additions of a negated value.
std::int32_t Add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The order is that of the province number in towidt.31, counted from 1: number 5 takes index 4,
// "ON". ProvinceLines compares with these same letters.
constexpr std::string_view kProvinceLetters[] = {"BC", "AB", "SK", "MB", "ON", "QC",
                                                 "NB", "NS", "PE", "NF", "YT", "NT"};

// The pension ceiling of the record and the ceilings of the insurable
// earnings chosen by towovr.15.
constexpr std::int32_t kPensionableCeiling = 34900;
// Applies whenever towovr.15 is neither 53 nor 54.
constexpr std::int32_t kInsurableCeiling = 42380;
constexpr std::int32_t kInsurableCeiling53 = 43195;
constexpr std::int32_t kInsurableCeiling54 = 44010;

// Fills the fields that say who files and where. Later steps lean on two of them: field 7 selects
// the branch of ProvinceLines, and field 9 decides the spouse and dependant rules in Deductions.
void Identification(Record& r)
{
    FormPosition& p = r.position();
    r.setText(2, "02");
    r.fill({
        {.target = 3, .kind = T, .form = kTowefl, .cell = 206},
        {.target = 1, .kind = T, .form = kTowefl, .cell = 2},
    });
    // Field 4 takes the text of towidt.102 only beside a "Y"; otherwise it gets eight zeros, so it
    // isn't left blank.
    if (TextIs(p, kTowidt, 101, "Y"))
        r.fill({.target = 4, .kind = T, .form = kTowidt, .cell = 102});
    else
        r.setText(4, "00000000");
    r.fill({
        {.target = 5, .kind = L, .form = kTowidt, .cell = 5},
        {.target = 6, .kind = L, .form = kTowidt, .cell = 89},
    });
    const std::int32_t province = Lng(p, {kTowidt, 31});
    // A number outside 1 to 12 stores nothing. Field 7 then stays empty after the clearing, and no
    // province branch applies unless the user has overridden it.
    if (province >= 1 && province <= 12) r.setText(7, kProvinceLetters[province - 1]);
    // Taken from field 7 after it was stored, so overridden letters carry over to field 8.
    r.fill({.target = 8, .kind = T, .form = kToaefs, .cell = 7});
    const std::int32_t status = Lng(p, {kTowidt, 26});
    constexpr std::string_view kStatus[] = {"1", "3", "4", "5", "6"};
    // The codes skip 2, which is kept for a status outside 1 to 5. Status 2 thus gives "3", status
    // 5 gives "6", and status 0 or 6 gives "2".
    r.setText(9, status >= 1 && status <= 5 ? kStatus[status - 1] : "2");
    r.fill({.target = 10, .kind = L, .form = kTowdep, .cell = 6});
    r.setTextLeft(11, 4, TextIn(CellOn(p, {kTowdep, 10})));
    r.fill({
        {.target = 12, .kind = T, .form = kTowidt, .cell = 9},
        {.target = 471, .kind = T, .form = kTowidt, .cell = 8},
        {.target = 13, .kind = T, .form = kTowidt, .cell = 10},
        {.target = 14, .kind = T, .form = kTowidt, .cell = 68},
        {.target = 15, .kind = T, .form = kTowidt, .cell = 69},
        {.target = 16, .kind = T, .form = kTowefl, .cell = 147},
        {.target = 17, .kind = T, .form = kTowidt, .cell = 71},
    });
    const std::string phone(TextIn(CellOn(p, {kTowidt, 74})));
    // An untouched input mask counts as no number, the same as empty text.
    if (phone.empty() || phone == "(   )   -    ") {
        r.setText(52, "000");
        r.setText(26, "0000000");
    } else {
        // "(204)555-0123" gives "204" here, from the second character on, and "5550123" in field
        // 26.
        r.setTextMid(52, 2, 3, phone);
        // substr throws when its start lies beyond the end, so a short text gives an empty part
        // instead.
        const std::string exchange = phone.size() >= 6 ? phone.substr(5, 3) : std::string();
        // For fewer than four characters the unsigned subtraction would wrap, so the whole text is
        // used.
        const std::string line = phone.size() >= 4 ? phone.substr(phone.size() - 4) : phone;
        r.setText(26, exchange + line);
    }
    r.setText(19, TextIn(CellOn(p, {kTowidt, 20})).empty() ? "1" : "2");
    // A yes in towidt.18 gives "2" even when towidt.20 is empty, so this has to follow the store
    // above.
    if (Yes(p, kTowidt, 18)) r.setText(19, "2");
    r.fill({.target = 18, .kind = T, .form = kTowefl, .cell = 58});
    r.set(229, Ticked(p, kTowidt, 66) ? 2 : 1);
    r.setText(44, TextIs(p, kTowjac, 252, "X") ? "2" : "1");
    r.fill({
        {.target = 47, .kind = L, .form = kTowjac, .cell = 216},
        {.target = 20, .kind = W, .form = kTowjac, .cell = 82},
        {.target = 141, .kind = L, .form = kTowefl, .cell = 33},
    });
    r.setText(410, "005");
    r.setText(158, " ");
    // The day is fixed, not today's, and is stored as a day number only when the conversion yields
    // one.
    if (auto day = DayNumberOfDate(1996, 2, 12)) r.set(161, *day);
    r.setText(297, "000000000");
    r.setText(285, Ticked(p, kTowidt, 54) ? "1" : "");
    r.set(415, TextIs(p, kTowefl, 148, "Y") ? 1 : 0);
    // Fields 43 and 249 use 7 for yes and 0 for no. Check 315 tests field 249 for this 7, so the
    // two must be changed together.
    r.set(43, TextIs(p, kTowefl, 171, "Y") ? 7 : 0);
    r.set(249, TextIs(p, kTowefl, 172, "Y") ? 7 : 0);
}

// Fills the income lines up to field 39 with their supporting counts and gross amounts. Deductions
// adds the lines into field 41, so a line left at 0 here is missing from the total.
void IncomeLines(Record& r)
{
    FormPosition& p = r.position();
    r.fill({
        {.target = 56, .kind = W, .form = kTowefl, .cell = 218},
        {.target = 21, .kind = W, .form = kTowjac, .cell = 1},
        {.target = 324, .kind = W, .form = kTowefl, .cell = 79},
        {.target = 42, .kind = W, .form = kTowjac, .cell = 137},
        {.target = 22, .kind = W, .form = kTowjac, .cell = 2},
        {.target = 413, .kind = W, .form = kTowefl, .cell = 219},
        {.target = 199, .kind = W, .form = kTowefl, .cell = 82},
    });
    // 36000 is stored as 34900, while 30000 stays.
    if (r.get(199) > kPensionableCeiling) r.set(199, kPensionableCeiling);
    r.fill({
        {.target = 130, .kind = W, .form = kTowemp, .cell = 21},
        {.target = 23, .kind = W, .form = kTowjac, .cell = 4},
    });
    // Sets 7 only when field 23 is 0 and towtab.6 is at least 65. Checks 276 and 277 report a 7
    // that breaks either condition.
    if (r.get(23) == 0 && Lng(p, {kTowtab, 6}) >= 65) r.set(321, 7);
    r.fill({.target = 24, .kind = W, .form = kTowjac, .cell = 5});
    // Field 322 is filled only beside a positive field 24 and otherwise stays as cleared.
    if (r.get(24) > 0) r.fill({.target = 322, .kind = L, .form = kTowefl, .cell = 84});
    // Fields 25 and 45 both take towjac.6. Field 25 goes into the total income, while 45 starts
    // the pension calculation for field 137.
    r.fill({
        {.target = 162, .kind = W, .form = kTowjac, .cell = 83},
        {.target = 25, .kind = W, .form = kTowjac, .cell = 6},
        {.target = 45, .kind = W, .form = kTowjac, .cell = 6},
    });
    // The six amounts are added with their cents before truncation. Two amounts of 0.60 give 1.20
    // and so 1; truncated one by one they would give 0.
    r.whole(46, RoundToCents(Amount(p, kTowotp, 3) + Amount(p, kTowotp, 13) + Amount(p, kTowotp, 14) +
                             Amount(p, kTowotp, 23) + Amount(p, kTowotp, 26) + Amount(p, kTowotp, 12)));
    // Field 58 is filled in the same pass as 31, because the companion rule that follows needs
    // both.
    constexpr Field kMiddle[] = {
        {.target = 27, .kind = W, .form = kTowjac, .cell = 8},
        {.target = 28, .kind = W, .form = kTowjac, .cell = 9},
        {.target = 29, .kind = W, .form = kTowjac, .cell = 10},
        {.target = 48, .kind = W, .form = kTowefl, .cell = 86},
        {.target = 49, .kind = W, .form = kTowefl, .cell = 87},
        {.target = 50, .kind = W, .form = kTowefl, .cell = 88},
        {.target = 51, .kind = W, .form = kTowefl, .cell = 89},
        {.target = 250, .kind = W, .form = kTowefl, .cell = 140},
        {.target = 30, .kind = D, .form = kTowjac, .cell = 11},
        {.target = 134, .kind = W, .form = kTowefl, .cell = 92},
        {.target = 55, .kind = W, .form = kTowlos, .cell = 39},
        {.target = 31, .kind = D, .form = kTowjac, .cell = 12},
        {.target = 58, .kind = W, .form = kTowjac, .cell = 143},
    };
    r.fill(kMiddle);
    // A set field 58 beside an empty 31 makes 31 equal to 1, and that 1 goes into the total
    // income.
    r.companion(31, 58);
    // Fields 34 and 90 share the source towjac.15: 34 is a line of the total income, and 90 is
    // added back in the pension calculation.
    r.fill({
        {.target = 32, .kind = W, .form = kTowjac, .cell = 13},
        {.target = 33, .kind = W, .form = kTowjac, .cell = 14},
        {.target = 34, .kind = W, .form = kTowjac, .cell = 15},
        {.target = 90, .kind = W, .form = kTowjac, .cell = 15},
        {.target = 165, .kind = W, .form = kTowrpi, .cell = 14},
    });
    r.whole(91, Amount(p, kTowrpi, 1) + Amount(p, kTowrpi, 2));
    r.fill({
        {.target = 35, .kind = W, .form = kTowjac, .cell = 16},
        {.target = 92, .kind = W, .form = kTowefl, .cell = 96},
        {.target = 94, .kind = W, .form = kTowcil, .cell = 23},
    });
    // Each self-employment line with its gross amount, then the line of its statement.
    struct SelfEmploymentLine {
        Field line;
        Field gross;
        Field statement;  // target 0: the line has no statement line
    };
    // The first three rows have a statement field and the last has none. The targets of line and
    // gross are the two arguments of companion, in that order.
    constexpr SelfEmploymentLine kPaired[] = {
        {
            .line = {.target = 36, .kind = D, .form = kTowjac, .cell = 17},
            .gross = {.target = 95, .kind = W, .form = kTowjac, .cell = 144},
            .statement = {.target = 96, .kind = W, .form = kTowefl, .cell = 98},
        },
        {
            .line = {.target = 37, .kind = D, .form = kTowjac, .cell = 20},
            .gross = {.target = 97, .kind = W, .form = kTowjac, .cell = 146},
            .statement = {.target = 98, .kind = W, .form = kTowefl, .cell = 100},
        },
        {
            .line = {.target = 38, .kind = D, .form = kTowjac, .cell = 21},
            .gross = {.target = 99, .kind = W, .form = kTowjac, .cell = 147},
            .statement = {.target = 100, .kind = W, .form = kTowefl, .cell = 102},
        },
        {
            .line = {.target = 39, .kind = D, .form = kTowjac, .cell = 22},
            .gross = {.target = 101, .kind = W, .form = kTowjac, .cell = 148},
            .statement = {.target = 0, .kind = W, .form = 0, .cell = 0},
        },
    };
    for (const SelfEmploymentLine& row : kPaired) {
        r.fill(row.line);
        r.fill(row.gross);
        // Must follow both fills. With field 36 at 0 and field 95 at 1200, field 36 becomes 1.
        r.companion(row.line.target, row.gross.target);
        // Without the test, the fourth row would address cell 0 of form 0.
        if (row.statement.target != 0) r.fill(row.statement);
    }
}

// Counts the children with an amount by age. The counts are added to what 252, 278 and 284 already
// hold, so these must start at 0, as they do after the clearing in Calc_toaefsMain.
void ChildCareCounts(Record& r)
{
    FormPosition& p = r.position();
    // Each pair is the birth date cell and the amount cell of one child on towcld. The gaps
    // between rows vary, so the pairs are written out.
    constexpr std::uint16_t kRows[][2] = {{12, 60}, {16, 66}, {20, 72},  {24, 78},  {28, 84},
                                          {32, 91}, {37, 97}, {42, 103}, {47, 109}, {52, 115}};
    for (const auto& [birth, amountCell] : kRows) {
        // A scratch cell outside any form, because AgeInYears delivers its result into a cell.
        FormCell age = LongCell(0);
        AgeInYears(p, &age, CellOn(p, {kTowcld, birth}));
        const double amount = Amount(p, kTowcld, amountCell);
        if (amount == 0.0) continue;
        // Ages below 7 raise the count in 252 and the amount in 278. Ages 7 to 14 raise only the
        // count in 284, and from 15 on neither changes.
        if (age.longValue < 7) {
            r.set(252, Add(r.get(252), 1));
            // The sum is cut to whole dollars after each child: 100.60 stores 100, and a further
            // 50.60 makes 150.60 and stores 150.
            r.whole(278, amount + r.get(278));
        } else if (age.longValue <= 14) {
            r.set(284, Add(r.get(284), 1));
        }
    }
    r.fill({
        {.target = 70, .kind = W, .form = kTowcld, .cell = 138},
        {.target = 417, .kind = W, .form = kTowcld, .cell = 132},
    });
}

// Finishes the income lines, then builds the total income, the deductions, the taxable amount and
// the credits, in that order. Each total is made from fields read back from the record, so its
// parts must be filled above it.
void Deductions(Record& r)
{
    FormPosition& p = r.position();
    if (Yes(p, kTowjac, 151) && r.get(39) < 0) {
        FormCell loss = LongCell(0);
        // The conversion goes through a scratch cell so that the sign can be turned before
        // storing: a result of -800 puts 800 into field 102.
        StoreWholeDollars(p, &loss, CellOn(p, {kTowjac, 149}));
        r.set(102, -loss.longValue);
    }
    r.fill({
        {.target = 103, .kind = D, .form = kTowfrm, .cell = 48},
        {.target = 104, .kind = W, .form = kTowefl, .cell = 104},
        {.target = 200, .kind = W, .form = kTowcil, .cell = 4},
        {.target = 40, .kind = D, .form = kTowjac, .cell = 23},
        {.target = 107, .kind = W, .form = kTowjac, .cell = 150},
    });
    // Must run before field 41 is summed, since it can raise field 40 from 0 to 1.
    r.companion(40, 107);
    r.fill({
        {.target = 108, .kind = W, .form = kTowefl, .cell = 106},
        {.target = 211, .kind = W, .form = kTowjac, .cell = 268},
        {.target = 232, .kind = W, .form = kTowjac, .cell = 269},
        {.target = 235, .kind = W, .form = kTowjac, .cell = 283},
    });

    // The total income in partial stores; an overridden total is the start of each.
    r.set(41, r.sum({21, 22, 23, 24, 25}));
    // Reads field 41 back instead of keeping a local sum. If the user has set it to 50000, no
    // store changes it and each step starts from 50000 again.
    r.set(41, Add(r.sum({27, 28, 29, 30, 31}), r.get(41)));
    r.set(41, Add(r.sum({32, 33, 34, 35, 36}), r.get(41)));
    // Fields 211, 232 and 235 also belong to the total, though their numbers lie far from the
    // income lines.
    r.set(41, Add(Add(r.sum({37, 38, 39, 40}), r.get(41)), r.get(211)));
    r.set(41, Add(Add(r.get(41), r.get(232)), r.get(235)));
    // Marks a total of exactly 0; a negative total gets no mark. Check 274 fires when 41 and 416
    // are both 0, which this line rules out unless a field is overridden.
    r.set(416, r.get(41) == 0 ? 7 : 0);

    r.fill({
        {.target = 110, .kind = W, .form = kTowjac, .cell = 215},
        {.target = 111, .kind = W, .form = kTowjac, .cell = 274},
    });
    // Needs both fields filled above: the 7 is set only when 111 is positive while 110 is 0.
    if (r.get(110) == 0 && r.get(111) > 0) r.set(308, 7);
    r.fill({
        {.target = 112, .kind = W, .form = kTowjac, .cell = 275},
        {.target = 242, .kind = W, .form = kTowsev, .cell = 1},
        {.target = 233, .kind = W, .form = kTowsev, .cell = 6},
        {.target = 129, .kind = W, .form = kTowsev, .cell = 2},
        {.target = 126, .kind = W, .form = kTowmin, .cell = 1},
    });
    // With 126 at 0 and 111 at 800, field 126 becomes 1. All of the listed fields must be filled
    // before this call.
    r.atLeastOne(126, {111, 112, 35});
    r.fill({.target = 113, .kind = W, .form = kTowjac, .cell = 28});
    // Added with cents first, as for field 46, so the cents of the two amounts can make up a
    // dollar.
    r.whole(114, RoundToCents(Amount(p, kTowjac, 30) + Amount(p, kTowjac, 29)));
    r.fill({.target = 115, .kind = W, .form = kTowjac, .cell = 31});
    // Without a positive field 115 the children are not counted, and 252, 278, 284, 70 and 417
    // stay as they were.
    if (r.get(115) > 0) ChildCareCounts(r);
    r.fill({
        {.target = 116, .kind = W, .form = kTowjac, .cell = 326},
        {.target = 117, .kind = W, .form = kTowjac, .cell = 32},
    });
    r.whole(118, RoundToCents(Amount(p, kTowjac, 33) + Amount(p, kTowjac, 365)));
    r.fill({
        {.target = 119, .kind = W, .form = kTowjac, .cell = 34},
        {.target = 120, .kind = W, .form = kTowjac, .cell = 35},
        {.target = 131, .kind = W, .form = kTowefl, .cell = 110},
        {.target = 121, .kind = W, .form = kTowjac, .cell = 36},
        {.target = 122, .kind = W, .form = kTowjac, .cell = 37},
        {.target = 123, .kind = W, .form = kTowjac, .cell = 39},
        {.target = 133, .kind = W, .form = kTowmin, .cell = 4},
    });
    // Check 300 reports a positive 121 with 133 at 0; this rule keeps the pair consistent unless
    // 133 is overridden.
    r.atLeastOne(133, {123, 121});
    r.fill({
        {.target = 136, .kind = W, .form = kTowotd, .cell = 4},
        {.target = 54, .kind = W, .form = kTowmin, .cell = 3},
    });
    r.atLeastOne(54, {123, 30});
    r.fill({
        {.target = 138, .kind = W, .form = kTowotd, .cell = 5},
        {.target = 140, .kind = W, .form = kTowotd, .cell = 23},
        {.target = 143, .kind = W, .form = kTowotd, .cell = 1},
        {.target = 124, .kind = A, .form = kTowjac, .cell = 108},
        {.target = 144, .kind = W, .form = kTowjac, .cell = 44},
        {.target = 145, .kind = W, .form = kTowjac, .cell = 41},
    });
    r.whole(146, RoundToCents(Amount(p, kTowjac, 42) + Amount(p, kTowjac, 43)));
    // Fields 147 to 152, 156, 157 and 298 go into the sum s below. The others, such as 154, 326
    // and 418, do not reduce the taxable amount.
    constexpr Field kCredits[] = {
        {.target = 298, .kind = W, .form = kTowjac, .cell = 429},
        {.target = 147, .kind = W, .form = kTowjac, .cell = 45},
        {.target = 154, .kind = W, .form = kTowefl, .cell = 119},
        {.target = 148, .kind = W, .form = kTowjac, .cell = 48},
        {.target = 156, .kind = W, .form = kTowjac, .cell = 47},
        {.target = 157, .kind = W, .form = kTowjac, .cell = 46},
        {.target = 149, .kind = W, .form = kTowjac, .cell = 80},
        {.target = 326, .kind = W, .form = kTowefl, .cell = 122},
        {.target = 150, .kind = W, .form = kTowjac, .cell = 51},
        {.target = 151, .kind = W, .form = kTowjac, .cell = 52},
        {.target = 418, .kind = W, .form = kTownor, .cell = 32},
        {.target = 419, .kind = W, .form = kTownor, .cell = 67},
        {.target = 163, .kind = W, .form = kTownor, .cell = 37},
        {.target = 164, .kind = W, .form = kTownor, .cell = 68},
        {.target = 299, .kind = W, .form = kTownor, .cell = 81},
        {.target = 420, .kind = W, .form = kTownor, .cell = 72},
        {.target = 152, .kind = W, .form = kTowjac, .cell = 330},
    };
    r.fill(kCredits);
    std::int32_t s = r.sum({111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123});
    // Field 124 holds cents, so it can't be read through sum and is cut to whole dollars on its
    // own.
    s = Add(s, SaturateToLong(r.amount(124)));
    s = Add(s, r.sum({145, 146, 147, 298, 148, 149, 150, 156, 157, 151, 152}));
    // Field 144 is added back, not deducted. With 41 = 50000, s = 12000 and 144 = 500, the result
    // is 38500; a negative result is stored as 0.
    const std::int32_t taxable = Add(Add(r.get(41), -s), r.get(144));
    r.set(153, taxable < 0 ? 0 : taxable);

    // Tests the codes Identification stored: "1" comes from status 1, "2" from a status outside 1
    // to 5. An overridden field 9 decides here too.
    const bool marriedOrCommonLaw = r.text(9) == "1" || r.text(9) == "2";
    const bool dependants = Lng(p, {kTowidt, 81}) != 0;
    r.fill({
        {.target = 167, .kind = W, .form = kTowjac, .cell = 55},
        {.target = 168, .kind = W, .form = kTowjac, .cell = 56},
        {.target = 169, .kind = W, .form = kTowjac, .cell = 57},
    });
    // The whole condition chooses between 1 and 0, since && binds tighter than the conditional.
    // Field 191 can still become 1 further down, through field 181.
    r.set(191, r.get(169) > 0 && !marriedOrCommonLaw && dependants ? 1 : 0);
    r.fill({.target = 300, .kind = W, .form = kTowjac, .cell = 66});
    // Field 247 asks for the opposite of 191: here marriedOrCommonLaw must hold.
    r.set(247, r.get(300) > 0 && marriedOrCommonLaw && dependants ? 1 : 0);
    r.fill({
        {.target = 301, .kind = W, .form = kTowjac, .cell = 3},
        {.target = 172, .kind = A, .form = kTowefl, .cell = 124},
        {.target = 192, .kind = A, .form = kTowefl, .cell = 76},
        {.target = 193, .kind = A, .form = kTowefl, .cell = 62},
        {.target = 194, .kind = A, .form = kTowefl, .cell = 61},
        {.target = 173, .kind = A, .form = kTowefl, .cell = 155},
        {.target = 196, .kind = A, .form = kTowefl, .cell = 156},
    });
    // Fields 195, 78 and 84 are filled only when at least one of the two amounts is set; otherwise
    // they keep their cleared state.
    if (r.amount(173) != 0.0 || r.amount(196) != 0.0) {
        r.fill({
            {.target = 195, .kind = W, .form = kTowefl, .cell = 154},
            {.target = 78, .kind = W, .form = kTowefl, .cell = 111},
        });
        if (Yes(p, kTowefl, 174)) r.set(84, 5);
    }
    r.fill({
        {.target = 174, .kind = A, .form = kTowjac, .cell = 69},
        {.target = 219, .kind = A, .form = kTowjac, .cell = 93},
        {.target = 312, .kind = W, .form = kTowovr, .cell = 11},
        {.target = 197, .kind = W, .form = kTowovr, .cell = 12},
    });
    const std::int32_t kind = Lng(p, {kTowovr, 15});
    const std::int32_t ceiling = kind == 53   ? kInsurableCeiling53
                                 : kind == 54 ? kInsurableCeiling54
                                              : kInsurableCeiling;
    // Field 312 uses up the ceiling first and 197 gets what is left. With a ceiling of 42380 and
    // 312 = 40000, a 197 of 5000 is cut to 2380. When 312 alone is over the ceiling, nothing is
    // left for 197.
    if (r.get(312) > ceiling) {
        r.set(312, ceiling);
        r.set(197, 0);
    } else {
        const std::int32_t room = ceiling - r.get(312);
        if (r.get(197) > room) r.set(197, room);
    }
    // Comes after the ceiling step, because it replaces whatever that step left in 312.
    if (r.amount(219) > 0.0 && r.amount(174) == 0.0) r.set(312, 1);
    r.fill({
        {.target = 198, .kind = A, .form = kTowovr, .cell = 13},
        {.target = 175, .kind = W, .form = kTowjac, .cell = 70},
        {.target = 176, .kind = W, .form = kTowjac, .cell = 71},
        {.target = 177, .kind = W, .form = kTowjac, .cell = 72},
        {.target = 178, .kind = W, .form = kTowjac, .cell = 73},
        {.target = 179, .kind = W, .form = kTowjac, .cell = 74},
        {.target = 180, .kind = W, .form = kTowjac, .cell = 75},
    });
    // Fields 201 to 205 and 181 are worked out only for a positive towjac.76.
    if (Amount(p, kTowjac, 76) > 0.0) {
        r.fill({
            {.target = 201, .kind = W, .form = kTowtwo, .cell = 16},
            {.target = 202, .kind = W, .form = kTowtwo, .cell = 17},
            {.target = 203, .kind = W, .form = kTowtwo, .cell = 18},
            {.target = 204, .kind = W, .form = kTowtwo, .cell = 19},
            {.target = 205, .kind = W, .form = kTowtwo, .cell = 15},
        });
        std::int32_t e = 0;
        // Field 205 may not stay 0, but the 1 put there must not lower the claim, so e cancels it.
        // With 201 to 204 adding up to 6000, an empty 205 gives 1 - 1 + 6000 = 6000, and a 205 of
        // 2000 gives 4000.
        if (r.get(205) == 0) {
            r.set(205, 1);
            e = 1;
        }
        const std::int32_t claim = Add(Add(e, -r.get(205)), r.sum({201, 202, 203, 204}));
        r.set(181, claim < 0 ? 0 : claim);
    }
    // A positive 181 sets 191 regardless of the dependants test made earlier, so this has to come
    // after both.
    if (r.get(181) > 0 && !marriedOrCommonLaw) r.set(191, 1);
    r.fill({
        {.target = 182, .kind = W, .form = kTowjac, .cell = 204},
        {.target = 421, .kind = W, .form = kTowjac, .cell = 96},
        {.target = 183, .kind = W, .form = kTowjac, .cell = 77},
    });
    std::int32_t credits = r.sum({167, 168, 169, 300, 301});
    // These five fields hold cents, and the running total is cut to whole dollars after each one.
    // Starting from 100, two amounts of 10.60 give 110 and then 120, not 121.
    for (std::uint16_t k : {172, 173, 174, 192, 196}) credits = SaturateToLong(r.amount(k) + credits);
    // Fields 182 and 421, though filled just above, are not part of the total in 184.
    credits = Add(credits, r.sum({175, 176, 177, 178, 179, 180, 181, 183}));
    r.set(184, credits);
    r.fill({
        {.target = 185, .kind = W, .form = kTowjac, .cell = 113},
        {.target = 186, .kind = W, .form = kTowjac, .cell = 207},
    });
    r.whole(187, Amount(p, kTowjac, 208) + Amount(p, kTowjac, 18));
    r.fill({
        {.target = 188, .kind = W, .form = kTowjac, .cell = 114},
        {.target = 189, .kind = W, .form = kTowjac, .cell = 115},
    });
    // Only 185, 188 and 189 are added; 186 and 187 are carried beside them.
    r.set(190, r.sum({185, 188, 189}));
    r.fill({
        {.target = 206, .kind = W, .form = kTowjac, .cell = 213},
        {.target = 207, .kind = A, .form = kTowjac, .cell = 84},
        {.target = 236, .kind = A, .form = kTowjac, .cell = 86},
    });
    // Field 292 takes towjac.122 when towmin.108 does not exceed towmin.107, or when either text
    // is "Y". Otherwise it takes towjac.124, and fields 206, 207 and 236 are emptied.
    if (Amount(p, kTowmin, 108) <= Amount(p, kTowmin, 107) || TextIs(p, kTowfat, 43, "Y") ||
        TextIs(p, kTowidt, 82, "Y")) {
        r.fill({.target = 292, .kind = A, .form = kTowjac, .cell = 122});
    } else {
        r.fill({.target = 292, .kind = A, .form = kTowjac, .cell = 124});
        r.set(206, 0);
        r.setAmount(207, 0.0);
        r.set(423, 0);
        r.setAmount(236, 0.0);
    }
    // Field 236 may take only what 207 leaves of 292. With 292 = 1000, 207 = 900 and 236 = 150,
    // field 236 is cut to 100.
    double room = RoundToCents(r.amount(292) - r.amount(207));
    room = room < 0.0 ? 0.0 : room;
    if (r.amount(236) > room) r.setAmount(236, room);
    // Worked out from 236 after the cut, so 100 gives 500. Taken earlier, it would belong to the
    // uncut amount.
    r.whole(423, RoundToCents(r.amount(236) * 5.0));
    constexpr Field kLast[] = {
        {.target = 208, .kind = A, .form = kTowjac, .cell = 85},
        {.target = 230, .kind = W, .form = kTowitc, .cell = 24},
        {.target = 231, .kind = W, .form = kTowitc, .cell = 25},
        {.target = 234, .kind = W, .form = kTowitc, .cell = 33},
        {.target = 422, .kind = W, .form = kTowitc, .cell = 9},
        {.target = 302, .kind = A, .form = kTowitc, .cell = 67},
        {.target = 303, .kind = A, .form = kTowitc, .cell = 68},
        {.target = 304, .kind = A, .form = kTowitc, .cell = 69},
        {.target = 452, .kind = A, .form = kTowjac, .cell = 124},
        {.target = 451, .kind = A, .form = kTowjac, .cell = 125},
        {.target = 237, .kind = A, .form = kTowjac, .cell = 88},
        {.target = 213, .kind = A, .form = kTowjac, .cell = 132},
        {.target = 214, .kind = A, .form = kTowjac, .cell = 229},
        {.target = 407, .kind = W, .form = kTowefl, .cell = 204},
        {.target = 238, .kind = A, .form = kTowefl, .cell = 128},
        {.target = 239, .kind = W, .form = kTowefl, .cell = 129},
        {.target = 215, .kind = A, .form = kTowjac, .cell = 230},
        {.target = 216, .kind = A, .form = kTowjac, .cell = 100},
        {.target = 218, .kind = A, .form = kTowjac, .cell = 92},
    };
    r.fill(kLast);
}

// Fills the fields of the one province named in field 7. Several targets, such as 333, 346 and
// 347, are shared by provinces and take their value from a different form in each branch, so a
// field's meaning depends on the letters.
void ProvinceLines(Record& r)
{
    FormPosition& p = r.position();
    const bool gate = IsStatusCode1Or6(p) != 0;
    const std::int32_t status = Lng(p, {kTowidt, 26});
    const bool dependants = Lng(p, {kTowidt, 81}) != 0;
    // Puts 7 into field 352 when field 333 is 0, so it must be called after 333 is filled. The
    // gate is enough by itself; the branches passing true also accept dependants with a status
    // other than 5.
    auto noCreditMark = [&](bool alsoByDependants) {
        if (gate && r.get(333) == 0) r.set(352, 7);
        if (alsoByDependants && status != 5 && dependants && r.get(333) == 0) r.set(352, 7);
    };
    // Clears the mark along with the credit; otherwise a 7 set by noCreditMark would remain after
    // the credit is dropped on purpose.
    auto dropCredit = [&] {
        r.set(333, 0);
        r.set(352, 0);
    };
    // Taken from the record, not from towidt.31, so overriding field 7 changes the branch. Text
    // that matches none of the letters fills nothing.
    const std::string_view letters = r.text(7);
    if (letters == "NF") {
        r.fill({
            {.target = 332, .kind = A, .form = kTowcrj, .cell = 3},
            {.target = 346, .kind = W, .form = kTowcrj, .cell = 13},
            {.target = 402, .kind = A, .form = kTowcrj, .cell = 2},
        });
    } else if (letters == "PE") {
        r.fill({
            {.target = 346, .kind = W, .form = kTowcri, .cell = 2},
            {.target = 442, .kind = A, .form = kTowcri, .cell = 10},
        });
    } else if (letters == "NS") {
        r.fill({
            {.target = 212, .kind = W, .form = kTowtcn, .cell = 9},
            {.target = 217, .kind = W, .form = kTowtcn, .cell = 10},
            {.target = 333, .kind = W, .form = kTowcrh, .cell = 16},
        });
        noCreditMark(true);
        r.fill({
            {.target = 240, .kind = W, .form = kTowtcn, .cell = 11},
            {.target = 346, .kind = W, .form = kTowcrh, .cell = 2},
            {.target = 347, .kind = L, .form = kTowtcn, .cell = 12},
            {.target = 243, .kind = W, .form = kTowtcn, .cell = 16},
            {.target = 442, .kind = A, .form = kTowcrh, .cell = 4},
            {.target = 355, .kind = A, .form = kTowcrh, .cell = 3},
            {.target = 425, .kind = W, .form = kTowcrh, .cell = 35},
            {.target = 426, .kind = W, .form = kTowcrh, .cell = 37},
            {.target = 335, .kind = W, .form = kTowcrh, .cell = 20},
            {.target = 338, .kind = W, .form = kTowcrh, .cell = 21},
        });
    } else if (letters == "NB") {
        r.fill({
            {.target = 381, .kind = A, .form = kTowcrg, .cell = 14},
            {.target = 346, .kind = W, .form = kTowcrg, .cell = 2},
            {.target = 442, .kind = A, .form = kTowcrg, .cell = 17},
        });
    } else if (letters == "ON") {
        r.fill({.target = 333, .kind = W, .form = kTowcre, .cell = 4});
        noCreditMark(true);
        r.fill({
            {.target = 336, .kind = W, .form = kTowcre, .cell = 42},
            {.target = 337, .kind = W, .form = kTowcre, .cell = 19},
            {.target = 339, .kind = W, .form = kTowcre, .cell = 20},
            {.target = 340, .kind = W, .form = kTowcre, .cell = 21},
            {.target = 350, .kind = W, .form = kTowcre, .cell = 22},
            {.target = 351, .kind = W, .form = kTowcre, .cell = 23},
            {.target = 347, .kind = L, .form = kTowcre, .cell = 45},
            {.target = 391, .kind = W, .form = kTowcre, .cell = 35},
            {.target = 335, .kind = W, .form = kTowcre, .cell = 36},
            {.target = 338, .kind = W, .form = kTowcre, .cell = 37},
            {.target = 346, .kind = W, .form = kTowcre, .cell = 46},
            {.target = 394, .kind = L, .form = kTowont, .cell = 14},
            {.target = 209, .kind = L, .form = kTowont, .cell = 15},
            {.target = 396, .kind = A, .form = kTowont, .cell = 17},
            {.target = 397, .kind = A, .form = kTowont, .cell = 18},
        });
        // Field 224 must already be filled, which is why TaxAndRefund calls this function only
        // after its first block.
        if (r.amount(224) > 0.0 && (Yes(p, kTowefl, 137) || Yes(p, kTowefl, 237))) r.set(357, 1);
        // Field 357 is read back, so a 1 entered by the user drops the credit as well. Check 310
        // then reports the case in which the worksheet still shows one.
        if (r.get(357) == 1) dropCredit();
    } else if (letters == "MB") {
        r.fill({.target = 333, .kind = W, .form = kTowcrd, .cell = 45});
        noCreditMark(false);
        r.fill({
            {.target = 262, .kind = W, .form = kTowcrd, .cell = 4},
            {.target = 427, .kind = L, .form = kTowcrd, .cell = 36},
            {.target = 209, .kind = L, .form = kTowcrd, .cell = 37},
            {.target = 347, .kind = L, .form = kTowcrd, .cell = 38},
            {.target = 263, .kind = W, .form = kTowcrd, .cell = 25},
            {.target = 336, .kind = W, .form = kTowcrd, .cell = 40},
            {.target = 337, .kind = W, .form = kTowcrd, .cell = 10},
            {.target = 339, .kind = W, .form = kTowcrd, .cell = 11},
        });
        // Marks a positive 337 that has no amount in 339 beside it.
        if (r.get(337) > 0 && r.get(339) == 0) r.set(330, 7);
        r.fill({
            {.target = 340, .kind = W, .form = kTowcrd, .cell = 64},
            {.target = 432, .kind = W, .form = kTowcrd, .cell = 62},
        });
        // Fields 430 and 431 belong to 432 and are set to 0 without it.
        if (r.get(432) != 0) {
            r.fill({
                {.target = 430, .kind = W, .form = kTowcrd, .cell = 61},
                {.target = 431, .kind = W, .form = kTowcrd, .cell = 70},
            });
        } else {
            r.set(430, 0);
            r.set(431, 0);
        }
        r.fill({
            {.target = 268, .kind = W, .form = kTowcrd, .cell = 42},
            {.target = 346, .kind = W, .form = kTowcrd, .cell = 43},
            {.target = 403, .kind = A, .form = kTowtcm, .cell = 37},
        });
        // Depends on field 232 from Deductions. When the worksheet cell is empty, field 135 gets
        // 101, so it is not left at 0.
        if (r.get(232) != 0) {
            if (Amount(p, kTowcrd, 58) != 0.0)
                r.fill({.target = 135, .kind = W, .form = kTowcrd, .cell = 58});
            else
                r.set(135, 101);
        }
        r.fill({
            {.target = 433, .kind = W, .form = kTowtcm, .cell = 27},
            {.target = 434, .kind = L, .form = kTowtcm, .cell = 34},
            {.target = 435, .kind = L, .form = kTowtcm, .cell = 35},
            {.target = 436, .kind = L, .form = kTowtcm, .cell = 36},
            {.target = 437, .kind = W, .form = kTowtcm, .cell = 17},
            {.target = 438, .kind = L, .form = kTowtcm, .cell = 31},
            {.target = 439, .kind = L, .form = kTowtcm, .cell = 32},
            {.target = 440, .kind = L, .form = kTowtcm, .cell = 33},
        });
        // Unlike the ON branch, this asks for the status gate, a positive towcrd.29, and towefl.42
        // as the second alternative.
        if (gate && Amount(p, kTowcrd, 29) > 0.0 && (Yes(p, kTowefl, 137) || Yes(p, kTowefl, 42))) r.set(357, 1);
        if (r.get(357) == 1) dropCredit();
        r.fill({.target = 246, .kind = W, .form = kTowadd, .cell = 6});
    } else if (letters == "SK") {
        r.fill({
            {.target = 344, .kind = W, .form = kTowcrc, .cell = 14},
            {.target = 347, .kind = L, .form = kTowcrc, .cell = 25},
        });
        // The field holds at most 4 in this branch: a 6 from the worksheet becomes 4.
        if (r.get(347) > 4) r.set(347, 4);
        r.fill({
            {.target = 403, .kind = A, .form = kTowcrc, .cell = 23},
            {.target = 246, .kind = W, .form = kTowcrc, .cell = 22},
        });
    } else if (letters == "AB") {
        r.fill({.target = 346, .kind = W, .form = kTowcrb, .cell = 20});
    } else if (letters == "BC") {
        // A fixed value that depends only on field 300 from Deductions being positive.
        if (r.get(300) > 0) r.set(344, 50);
        r.fill({
            {.target = 281, .kind = L, .form = kTowbct, .cell = 9},
            {.target = 333, .kind = W, .form = kTowcra, .cell = 2},
        });
        noCreditMark(false);
        // Both start at 0 and are replaced only when towcra.34 is positive and their own source is
        // set.
        r.set(350, 0);
        r.set(351, 0);
        if (Amount(p, kTowcra, 34) > 0.0) {
            if (Amount(p, kTowcra, 12) != 0.0) r.fill({.target = 350, .kind = W, .form = kTowcra, .cell = 12});
            if (Amount(p, kTowcra, 13) != 0.0) r.fill({.target = 351, .kind = W, .form = kTowcra, .cell = 13});
        }
        r.fill({
            {.target = 347, .kind = L, .form = kTowcra, .cell = 31},
            {.target = 346, .kind = W, .form = kTowcra, .cell = 33},
            {.target = 291, .kind = A, .form = kTowcra, .cell = 22},
            {.target = 342, .kind = A, .form = kTowcra, .cell = 8},
            {.target = 332, .kind = A, .form = kTowcra, .cell = 23},
        });
        // Drops the credit directly, without setting field 357 as the ON and MB branches do.
        if (gate && r.amount(224) > 0.0 && Yes(p, kTowefl, 137)) dropCredit();
    } else if (letters == "NT") {
        r.fill({
            {.target = 441, .kind = W, .form = kTowcrl, .cell = 20},
            {.target = 346, .kind = W, .form = kTowcrl, .cell = 2},
            {.target = 246, .kind = W, .form = kTowcrl, .cell = 12},
        });
    } else if (letters == "YT") {
        r.fill({.target = 346, .kind = W, .form = kTowcrk, .cell = 2});
    }
}

// Fills the tax, the balance, the supporting schedules and the deposit details, calls
// ProvinceLines, and ends with two sums that need fields from the earlier steps.
void TaxAndRefund(Record& r)
{
    FormPosition& p = r.position();
    r.fill({
        {.target = 220, .kind = A, .form = kTowjac, .cell = 94},
        {.target = 221, .kind = A, .form = kTowjac, .cell = 95},
        {.target = 305, .kind = A, .form = kTowjac, .cell = 214},
        {.target = 306, .kind = W, .form = kTowpip, .cell = 10},
        {.target = 222, .kind = A, .form = kTowjac, .cell = 101},
        {.target = 223, .kind = A, .form = kTowjac, .cell = 102},
        {.target = 224, .kind = A, .form = kTowjac, .cell = 97},
        {.target = 225, .kind = W, .form = kTowjac, .cell = 98},
    });
    const double balance = Amount(p, kTowjac, 134);
    if (balance < 0.0) {
        // Turns the sign: a balance of -350 is stored as 350 in field 226. A balance of 0 or more
        // goes to 228 instead, so one run fills only one of the two.
        r.setAmount(226, balance - 2 * balance);
        if (Yes(p, kTowefl, 66)) r.set(227, 1);
    } else {
        r.fill({.target = 228, .kind = A, .form = kTowjac, .cell = 134});
    }
    // towidt.101 wins when both cells are yes; 2 is left for neither.
    r.set(348, Yes(p, kTowidt, 101) ? 3 : Yes(p, kTowidt, 88) ? 1 : 2);
    // Reads the field back, so an override of 348 also decides whether 309, 310 and 470 are
    // filled. Check 287 reports any of these left empty when towidt.101 is yes.
    if (r.get(348) == 3)
        r.fill({
            {.target = 309, .kind = A, .form = kTowefl, .cell = 162},
            {.target = 310, .kind = A, .form = kTowefl, .cell = 163},
            {.target = 470, .kind = L, .form = kTowefl, .cell = 18},
        });
    r.fill({
        {.target = 253, .kind = A, .form = kTowone, .cell = 2},
        {.target = 254, .kind = A, .form = kTowone, .cell = 26},
        {.target = 255, .kind = A, .form = kTowone, .cell = 27},
        {.target = 256, .kind = A, .form = kTowone, .cell = 30},
        {.target = 258, .kind = W, .form = kTowone, .cell = 35},
    });
    const std::int32_t province = Lng(p, {kTowidt, 31});
    // Only provinces 1 and 6 fill field 257. The number comes from towidt.31, so overridden
    // letters in field 7 have no effect here.
    if (province == 1)
        r.setAmount(257, Amount(p, kTowone, 9) + Amount(p, kTowbct, 4));
    else if (province == 6)
        r.setAmount(257, Amount(p, kTowone, 9) + Amount(p, kTowefl, 20));
    if (r.amount(257) != 0.0) r.fill({.target = 260, .kind = W, .form = kTowefl, .cell = 135});
    // Each line of the tax-credit worksheet with its count.
    struct CountedLine {
        Field amount;
        Field count;
    };
    // The amount is cut to whole dollars, while its count goes through StoreWholeDollars.
    constexpr CountedLine kPresence[] = {
        {
            .amount = {.target = 125, .kind = W, .form = kTowtre, .cell = 104},
            .count = {.target = 127, .kind = D, .form = kTowtre, .cell = 142},
        },
        {
            .amount = {.target = 132, .kind = W, .form = kTowtre, .cell = 53},
            .count = {.target = 57, .kind = D, .form = kTowtre, .cell = 55},
        },
        {
            .amount = {.target = 142, .kind = W, .form = kTowtre, .cell = 80},
            .count = {.target = 59, .kind = D, .form = kTowtre, .cell = 82},
        },
        {
            .amount = {.target = 64, .kind = W, .form = kTowtre, .cell = 13},
            .count = {.target = 65, .kind = D, .form = kTowtre, .cell = 15},
        },
    };
    for (const CountedLine& pair : kPresence) {
        r.fill(pair.amount);
        r.fill(pair.count);
        // Applied after both fills of the pair: an amount of 250 with a count of 0 gets a count of
        // 1, and a count without an amount gets an amount of 1.
        r.presence(pair.amount.target, pair.count.target);
    }
    r.fill({
        {.target = 171, .kind = W, .form = kTowtre, .cell = 206},
        {.target = 329, .kind = W, .form = kTowtre, .cell = 212},
        {.target = 383, .kind = D, .form = kTowtre, .cell = 217},
        {.target = 66, .kind = W, .form = kTowtre, .cell = 83},
        {.target = 283, .kind = W, .form = kTowtre, .cell = 218},
        {.target = 74, .kind = W, .form = kTowjac, .cell = 90},
        {.target = 271, .kind = W, .form = kTowtre, .cell = 222},
        {.target = 60, .kind = W, .form = kTowtre, .cell = 16},
        {.target = 61, .kind = W, .form = kTowtre, .cell = 17},
    });
    // The same pairing rule for 60 and 61, which come from the block above and not from the table.
    r.presence(60, 61);
    r.fill({
        {.target = 62, .kind = W, .form = kTowtre, .cell = 24},
        {.target = 63, .kind = D, .form = kTowtre, .cell = 25},
    });
    r.presence(62, 63);
    r.fill({
        {.target = 72, .kind = D, .form = kTowtre, .cell = 111},
        {.target = 68, .kind = W, .form = kTowtre, .cell = 9},
        {.target = 75, .kind = W, .form = kTowtre, .cell = 118},
        {.target = 76, .kind = W, .form = kTowtre, .cell = 74},
        {.target = 377, .kind = W, .form = kTowtre, .cell = 77},
        {.target = 69, .kind = W, .form = kTowtre, .cell = 11},
        {.target = 79, .kind = W, .form = kTowdis, .cell = 10},
        {.target = 80, .kind = W, .form = kTowdis, .cell = 16},
        {.target = 81, .kind = W, .form = kTowdis, .cell = 18},
        {.target = 82, .kind = W, .form = kTowdis, .cell = 21},
    });
    r.whole(77, Amount(p, kTowdis, 2) + Amount(p, kTowdis, 3));
    r.fill({
        {.target = 89, .kind = W, .form = kTowdis, .cell = 37},
        {.target = 286, .kind = W, .form = kTowdis, .cell = 13},
        {.target = 85, .kind = W, .form = kTowdis, .cell = 23},
        {.target = 86, .kind = W, .form = kTowdis, .cell = 29},
        {.target = 105, .kind = W, .form = kTowdis, .cell = 9},
        {.target = 87, .kind = W, .form = kTowdis, .cell = 31},
        {.target = 88, .kind = W, .form = kTowdis, .cell = 32},
        {.target = 274, .kind = D, .form = kTowdis, .cell = 8},
        {.target = 67, .kind = W, .form = kTowmin, .cell = 73},
    });
    // Reads 120 from Deductions and 30 and 31 from IncomeLines, so both must have run before.
    r.atLeastOne(67, {120, 30, 31});
    r.fill({
        {.target = 210, .kind = W, .form = kTowmin, .cell = 87},
        {.target = 128, .kind = W, .form = kTowcil, .cell = 47},
        {.target = 93, .kind = W, .form = kTowrec, .cell = 13},
        {.target = 106, .kind = W, .form = kTowrec, .cell = 28},
        {.target = 109, .kind = W, .form = kTowrec, .cell = 46},
        {.target = 155, .kind = W, .form = kTowrec, .cell = 65},
    });
    // The first ticked cell decides, giving 1, 2 or 3. With none ticked, 319 is not written here.
    if (Ticked(p, kTowddr, 3))
        r.set(319, 1);
    else if (Ticked(p, kTowddr, 4))
        r.set(319, 2);
    else if (Ticked(p, kTowddr, 6))
        r.set(319, 3);
    r.set(320, Ticked(p, kTowddr, 45) ? 1 : 0);
    // The choice in 319 holds back parts of the deposit details: 1 both groups, 2 the group 316 to
    // 318, 3 the group 313 to 315. A 1 in field 320 also holds back 313 to 315. With 319 = 2 and
    // 320 = 0, only 313 to 315 are filled.
    if (!Yes(p, kTowddr, 2) && r.get(319) != 1) {
        if (r.get(319) != 2)
            r.fill({
                {.target = 316, .kind = T, .form = kTowddr, .cell = 7},
                {.target = 317, .kind = T, .form = kTowddr, .cell = 8},
                {.target = 318, .kind = T, .form = kTowddr, .cell = 9},
            });
        if (r.get(319) != 3 && r.get(320) != 1)
            r.fill({
                {.target = 313, .kind = T, .form = kTowddr, .cell = 24},
                {.target = 314, .kind = T, .form = kTowddr, .cell = 25},
                {.target = 315, .kind = T, .form = kTowddr, .cell = 26},
            });
    }
    // The source numbers don't follow the targets by one fixed distance: 358 takes 56, 361 takes
    // 65 and 367 takes 71. That is why the pairs are listed one by one.
    constexpr Field kInstalments[] = {
        {.target = 358, .kind = W, .form = kTowtia, .cell = 56},
        {.target = 359, .kind = W, .form = kTowtia, .cell = 57},
        {.target = 360, .kind = W, .form = kTowtia, .cell = 58},
        {.target = 370, .kind = W, .form = kTowtia, .cell = 74},
        {.target = 371, .kind = W, .form = kTowtia, .cell = 75},
        {.target = 372, .kind = W, .form = kTowtia, .cell = 76},
        {.target = 367, .kind = W, .form = kTowtia, .cell = 71},
        {.target = 368, .kind = W, .form = kTowtia, .cell = 72},
        {.target = 369, .kind = W, .form = kTowtia, .cell = 73},
        {.target = 361, .kind = W, .form = kTowtia, .cell = 65},
        {.target = 362, .kind = W, .form = kTowtia, .cell = 66},
        {.target = 363, .kind = W, .form = kTowtia, .cell = 67},
        {.target = 364, .kind = W, .form = kTowtia, .cell = 68},
        {.target = 365, .kind = W, .form = kTowtia, .cell = 70},
        {.target = 366, .kind = W, .form = kTowtia, .cell = 69},
    };
    r.fill(kInstalments);
    // Has to stand after the fill of field 224, and after Deductions has filled 232 and 300, since
    // the province branches test all three.
    ProvinceLines(r);
    r.fill({
        {.target = 53, .kind = W, .form = kTowpen, .cell = 10},
        {.target = 408, .kind = W, .form = kTowpen, .cell = 19},
    });
    // With 45 = 9000, 53 = 1000, 408 = 500, 165 = 200 and 90 = 300, the result is 7600. A negative
    // result is stored as 0.
    const std::int32_t pension = Add(Add(Add(Add(r.get(45), -r.get(53)), -r.get(408)), -r.get(165)), r.get(90));
    r.set(137, pension < 0 ? 0 : pension);
    // Built in two stores like field 41, so an overridden 307 keeps the user's value through both.
    r.set(307, r.sum({413, 92, 96, 98, 100}));
    r.set(307, Add(r.get(307), r.sum({104, 108, 407})));
}

}  // namespace

// The full calculation: it clears the record, fills identification and income, and hands over to
// Calc_toaefs for the rest. Without a toaefs on the position it does nothing and returns 0.
std::int32_t Calc_toaefsMain(FormPosition& position)
{
    if (CellOn(position, {kToaefs, 1}) == nullptr) return 0;
    // Many fields are stored only under a condition, and the child counts are added up in place,
    // so values from an earlier run would otherwise remain.
    ClearCells(position, kToaefs, 1, 479);
    Record record(position);
    Identification(record);
    IncomeLines(record);
    return Calc_toaefs(position);
}

// The second half of the record. It clears nothing and expects the fields of Identification and
// IncomeLines to be in place, since the totals and status rules read them.
std::int32_t Calc_toaefs(FormPosition& position)
{
    if (CellOn(position, {kToaefs, 1}) == nullptr) return 0;
    Record record(position);
    // Must come before TaxAndRefund, which reads fields 90, 104, 108, 120 and 407 of the record,
    // partly filled here.
    Deductions(record);
    TaxAndRefund(record);
    return 0;
}

}  // namespace quillon
