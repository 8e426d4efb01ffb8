// The second body of the electronic-filing error checks: the record's
// paired fields, listed codes, amount limits, fields that only some
// provinces of residence may fill, the telephone and account cells, and
// the residual of the provincial fields left outside the province of
// residence. Every failed check ticks the second group's mark.
#include "diagnostics/efile_checks.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"

#include <initializer_list>
#include <string_view>
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace efile {

namespace {

// Reads a field of the record as a whole number. The checks below that test for presence compare
// the result with zero, so a field holding 0 counts as not filled.
std::int32_t Long(FormPosition& p, std::uint16_t n)
{
    return Lng(p, {kToaefs, n});
}
// The view returned does not own its characters, so use it before anything rewrites the cell.
std::string_view Text(FormPosition& p, std::uint16_t n)
{
    return TextIn(CellOn(p, {kToaefs, n}));
}

// A field's amount; whole dollars for a field the record keeps so.
double AmountOfField(FormPosition& p, std::uint16_t n)
{
    const FormCell* cell = CellOn(p, {kToaefs, n});
    // The null test must come before the type test, which reads through the pointer. A null cell
    // takes the second branch and goes to AmountIn as it is.
    return cell != nullptr && cell->type == CellType::kLong ? static_cast<double>(cell->longValue) : AmountIn(cell);
}

// Adds the fields in unsigned arithmetic, where a total beyond 32 bits wraps instead of being
// undefined as signed overflow would be. ProvinceResidualFor does the same for its running total.
std::int32_t Sum(FormPosition& p, std::initializer_list<std::uint16_t> cells)
{
    std::uint32_t s = 0;
    for (std::uint16_t n : cells) s += static_cast<std::uint32_t>(Long(p, n));
    return static_cast<std::int32_t>(s);
}

// True as soon as one field of a pair is zero and the other is not. With 31 at 1200 and 58 at 0
// the pair fails; with 31 at 1200 and 58 at 5 it passes, since only presence is compared, not the
// amounts.
bool UnbalancedPair(FormPosition& p)
{
    constexpr std::uint16_t kPairs[][2] = {{31, 58}, {36, 95}, {37, 97}, {38, 99},   {39, 101}, {40, 107},
                                           {60, 61}, {62, 63}, {64, 65}, {125, 127}, {142, 59}};
    for (const auto& [a, b] : kPairs) {
        if ((Long(p, a) != 0) != (Long(p, b) != 0)) return true;
    }
    return false;
}

// An empty text passes, because the loop finds nothing to reject. A space, hyphen or bracket
// fails.
bool DigitsOnly(std::string_view text)
{
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}
// A blank 26 or 52 raises no error here; a number written as 555-0100 does, because of the hyphen.
bool TelephoneNotDigits(FormPosition& p)
{
    return !DigitsOnly(Text(p, 26)) || !DigitsOnly(Text(p, 52));
}

// Tests the text of the cells, not their value, so a cell containing "0" counts as filled.
bool AnyFilled(FormPosition& p, std::initializer_list<std::uint16_t> cells)
{
    for (std::uint16_t n : cells) {
        if (!Text(p, n).empty()) return true;
    }
    return false;
}
// Deposit details of the taxpayer's and of the spouse's account.
bool OwnAccount(FormPosition& p)
{
    return AnyFilled(p, {316, 317, 318});
}
bool JointAccount(FormPosition& p)
{
    return AnyFilled(p, {313, 314, 315});
}
// Field 319 selects which of the three deposit checks can fire, so at most one does. Value 1 fires
// if any of the six account cells is filled, value 2 only for 316 to 318, and value 3 only for 313
// to 315. Any other value fires none of them.
bool DepositKind1(FormPosition& p)
{
    return Long(p, 319) == 1 && (OwnAccount(p) || JointAccount(p));
}
bool DepositKind2(FormPosition& p)
{
    return Long(p, 319) == 2 && OwnAccount(p);
}
bool DepositKind3(FormPosition& p)
{
    return Long(p, 319) == 3 && JointAccount(p);
}

// A filled text with a character other than a letter or digit, or letters only.
bool AccountTextBad(std::string_view text)
{
    // Needed because letters starts out true: without this return, an empty account cell would be
    // reported as letters only.
    if (text.empty()) return false;
    bool letters = true;
    for (char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) return true;
        letters = letters && letter;
    }
    // Still true only if no digit was met. "12345" and "AB12" pass, "ABCD" is reported here, and
    // "12-34" was already reported inside the loop.
    return letters;
}
bool AccountNumbersBad(FormPosition& p)
{
    return AccountTextBad(Text(p, 318)) || AccountTextBad(Text(p, 315));
}

// The residual of a province row: which group sums it takes, the fields of
// the province taken away (and 346 added where the row says so), and the
// amount fields taken from A20.
struct ProvinceResidual {
    std::string_view code;
    // Number of the check that reports this row. It must match both the Residual argument and the
    // number of that entry in kChecks.
    std::uint16_t message;
    // Whether 212, 217, 240 and 243 count toward the residual; NS leaves them out.
    bool withG38;
    // Whether 433 to 440 count toward the residual; MB leaves them out.
    bool withG32;
    // Field 346 is not part of g10, so it affects the result only in rows that add it, QC and SK.
    bool plus346;
    std::initializer_list<std::uint16_t> minus;
    std::initializer_list<std::uint16_t> amountMinus;
};

// Twelve checks call this, one per message number, and only the one matching the province in field
// 7 does the sums. For "ON", the call with 149 finds the ON row, sees message 150 and returns
// false; the call with 150 goes on. A blank or unlisted code returns false for all twelve.
bool ProvinceResidualFor(FormPosition& p, std::uint16_t message)
{
    static const ProvinceResidual kRows[] = {
        {.code = "NF",
         .message = 145,
         .withG38 = true,
         .withG32 = true,
         .plus346 = false,
         .minus = {},
         .amountMinus = {402}},
        {.code = "PE",
         .message = 146,
         .withG38 = true,
         .withG32 = true,
         .plus346 = false,
         .minus = {},
         .amountMinus = {442}},
        {.code = "NS",
         .message = 147,
         .withG38 = false,
         .withG32 = true,
         .plus346 = false,
         .minus = {333, 347, 425, 426, 335, 338, 352},
         .amountMinus = {442, 355}},
        {.code = "NB",
         .message = 148,
         .withG38 = true,
         .withG32 = true,
         .plus346 = false,
         .minus = {},
         .amountMinus = {381, 442}},
        {.code = "QC",
         .message = 149,
         .withG38 = true,
         .withG32 = true,
         .plus346 = true,
         .minus = {},
         .amountMinus = {}},
        {.code = "ON",
         .message = 150,
         .withG38 = true,
         .withG32 = true,
         .plus346 = false,
         .minus = {357, 333, 352, 336, 337, 339, 340, 347, 394, 209, 350, 351, 391, 335, 338},
         .amountMinus = {396, 397}},
        {.code = "MB",
         .message = 151,
         .withG38 = true,
         .withG32 = false,
         .plus346 = false,
         .minus = {430, 431, 432, 333, 352, 262, 263, 336, 337, 339, 330, 340, 347, 427, 209, 135, 268, 357, 246},
         .amountMinus = {403}},
        {.code = "SK",
         .message = 152,
         .withG38 = true,
         .withG32 = true,
         .plus346 = true,
         .minus = {344, 347, 246},
         .amountMinus = {403}},
        {.code = "AB",
         .message = 153,
         .withG38 = true,
         .withG32 = true,
         .plus346 = false,
         .minus = {},
         .amountMinus = {}},
        {.code = "BC",
         .message = 154,
         .withG38 = true,
         .withG32 = true,
         .plus346 = false,
         .minus = {350, 351, 357, 281, 333, 352, 344, 347},
         .amountMinus = {291, 342}},
        {.code = "NT",
         .message = 155,
         .withG38 = true,
         .withG32 = true,
         .plus346 = false,
         .minus = {441, 246},
         .amountMinus = {}},
        {.code = "YT",
         .message = 156,
         .withG38 = true,
         .withG32 = true,
         .plus346 = false,
         .minus = {},
         .amountMinus = {}},
    };
    const std::string_view province = Text(p, 7);
    for (const ProvinceResidual& row : kRows) {
        if (province != row.code) continue;
        if (row.message != message) return false;
        // The whole-number fields that belong to particular provinces. Take NT with 441 at 50 and
        // 333 at 20: g10 is 70, the row takes away 441, and the 20 left over makes the check fail.
        const std::int32_t g10 = Sum(p, {430, 431, 432, 281, 333, 262, 263, 336, 337, 441, 339, 340, 268, 344, 347,
                                         427, 394, 209, 425, 426, 350, 351, 391, 335, 338, 135, 357, 246, 330, 352});
        const std::int32_t g32 = Sum(p, {433, 434, 435, 436, 437, 438, 439, 440});
        const std::int32_t g38 = Sum(p, {212, 217, 240, 243});
        std::uint32_t r = static_cast<std::uint32_t>(g10);
        if (row.withG38) r += static_cast<std::uint32_t>(g38);
        if (row.withG32) r += static_cast<std::uint32_t>(g32);
        if (row.plus346) r += static_cast<std::uint32_t>(Long(p, 346));
        for (std::uint16_t n : row.minus) r -= static_cast<std::uint32_t>(Long(p, n));
        // The amount fields are totalled separately from the whole-number ones, as doubles rounded
        // to cents.
        double a20 = RoundToCents(AmountOfField(p, 381) + AmountOfField(p, 396) + AmountOfField(p, 291) +
                                  AmountOfField(p, 342) + AmountOfField(p, 397));
        a20 = RoundToCents(a20 + AmountOfField(p, 442) + AmountOfField(p, 355) + AmountOfField(p, 402) +
                           AmountOfField(p, 403));
        double m = a20;
        for (std::uint16_t n : row.amountMinus) m -= AmountOfField(p, n);
        // Rounding m before the comparison removes binary residue. For BC with 291 at 0.10 and 342
        // at 0.20, a20 is 0.30, and subtracting both leaves about -0.00000000000000003, which
        // would otherwise count as a residual.
        return static_cast<std::int32_t>(r) != 0 || RoundToCents(m) != 0.0;
    }
    return false;
}

// The functions named in kChecks take only the position, so the message number is fixed at compile
// time, giving each province its own function.
template <std::uint16_t Message>
bool Residual(FormPosition& p)
{
    return ProvinceResidualFor(p, Message);
}

constexpr std::uint16_t kB = kSecondGroupErrors;
// These two conditions are pasted into the check texts by joining adjacent string literals. Their
// outer brackets keep the "or" together when "and" stands beside them.
#define QUILLON_NOT_1_OR_2 "not (equal(toaefs.9, \"1\") or equal(toaefs.9, \"2\"))"
#define QUILLON_1_OR_2 "(equal(toaefs.9, \"1\") or equal(toaefs.9, \"2\"))"

// An entry holds either a condition text or, with an empty text, a function; both describe the
// failing case. Check 95, for example, fires for 262 at 200 but not at 0 or 190. Checks 125 and
// 126 split at towtab.6: 65 with 168 at zero fires the first, 64 with 168 above zero the second.
// Checks 98 and 99 test the province in field 8, the other province conditions field 7.
constexpr Check kChecks[] = {
    {86, kB, "", &UnbalancedPair},
    {87, kB, "toaefs.226 > 0.0 and toaefs.224 != toaefs.226 and toaefs.41 = 0"},
    {88, kB,
     "toaefs.214 != 0.0 and toaefs.21 = 0 and toaefs.23 = 0 and toaefs.24 = 0 and toaefs.25 = 0 and "
     "toaefs.27 = 0 and toaefs.34 = 0 and toaefs.307 = 0 and toaefs.324 = 0"},
    {89, kB, "toaefs.55 != 0 and toaefs.30 = 0 and toaefs.31 = 0"},
    {92, kB, "", &TelephoneNotDigits},
    {93, kB, "toaefs.21 < toaefs.42"},
    {95, kB, "toaefs.262 not in {0, 190, 300, 410}"},
    {96, kB,
     "equal(toaefs.7, \"ON\") and toaefs.224 > 0.0 and toaefs.333 = 0 and toaefs.352 != 7 and toaefs.357 != 1 "
     "and equal(toaefs.9, \"1\")"},
    {97, kB, "toaefs.338 > 0 and " QUILLON_NOT_1_OR_2},
    {98, kB, "equal(toaefs.8, \"ON\") and " QUILLON_1_OR_2 " and toaefs.351 > 0 and toaefs.333 = 0 and toaefs.352 = 0"},
    {99, kB,
     "equal(toaefs.8, \"MB\") and toaefs.224 != 0.0 and toaefs.333 = 0 and toaefs.352 != 7 and " QUILLON_1_OR_2
     " and toaefs.357 != 1"},
    {100, kB, "toaefs.176 > 4233"},
    {102, kB, "(toaefs.420 > 0 or toaefs.299 > 0) and toaefs.151 = 0"},
    {103, kB, "toaefs.58 != 0 and yes(towidt.101)"},
    {105, kB, "toaefs.257 > 0.0 and toaefs.260 = 0"},
    {108, kB, "(toaefs.111 != 0 or toaefs.112 != 0) and toaefs.126 = 0"},
    {109, kB, "toaefs.300 > 5380"},
    {110, kB, "toaefs.432 != 0 and (toaefs.430 = 0 or toaefs.431 = 0)"},
    {111, kB, "equal(toaefs.7, \"BC\") and toaefs.351 != 0 and toaefs.333 = 0 and toaefs.352 = 0"},
    {112, kB, "equal(toaefs.7, \"MB\") and toaefs.209 != 0 and toaefs.301 = 0"},
    {114, kB, "toaefs.339 not in {0, 25} and equal(toaefs.7, \"ON\")"},
    {115, kB, "not equal(toaefs.7, \"NT\") and toaefs.441 != 0"},
    {116, kB, "equal(toaefs.7, \"MB\") and toaefs.339 > 250"},
    {117, kB, "equal(toaefs.7, \"MB\") and toaefs.337 > 0 and toaefs.339 = 0 and toaefs.330 != 7"},
    {118, kB, "equal(toaefs.7, \"MB\") and (toaefs.333 != 0 or toaefs.262 != 0) and " QUILLON_NOT_1_OR_2},
    {120, kB, "equal(toaefs.7, \"NS\") and " QUILLON_NOT_1_OR_2 " and toaefs.338 > 0"},
    {121, kB,
     "equal(toaefs.7, \"NS\") and " QUILLON_1_OR_2
     " and (toaefs.335 > 0 or toaefs.338 > 0) and toaefs.333 = 0 and toaefs.352 != 7"},
    {122, kB, "toaefs.238 > toaefs.214"},
    {123, kB, QUILLON_NOT_1_OR_2 " and toaefs.191 != 1 and toaefs.169 > 0"},
    {128, kB, QUILLON_NOT_1_OR_2 " and toaefs.191 != 1 and toaefs.181 > 0"},
    {124, kB, "toaefs.169 > 5380"},
    {125, kB, "towtab.6 > 64 and toaefs.168 = 0"},
    {126, kB, "towtab.6 <= 64 and toaefs.168 > 0"},
    {127, kB, "toaefs.167 != 6456"},
    {129, kB, "toaefs.179 > 960"},
    {131, kB, "not equal(toaefs.7, \"AB\") and toaefs.225 > 0"},
    {132, kB, "equal(toaefs.7, \"QC\") and toaefs.238 > 0.0 and toaefs.239 > 0"},
    {133, kB, "(toaefs.238 > 0.0 and toaefs.239 = 0) or (toaefs.238 = 0.0 and toaefs.239 != 0)"},
    {134, kB, "toaefs.238 > toaefs.239"},
    {135, kB,
     "toaefs.246 != 0 and not (equal(toaefs.7, \"MB\") or equal(toaefs.7, \"SK\") or equal(toaefs.7, \"NT\"))"},
    {136, kB, "toaefs.381 != 0.0 and not equal(toaefs.7, \"NB\")"},
    {138, kB, "", &DepositKind1},
    {139, kB, "", &DepositKind2},
    {140, kB, "", &DepositKind3},
    {143, kB, "", &AccountNumbersBad},
    {144, kB, "equal(toaefs.7, \"BC\") and (toaefs.350 not in {0, 50} or toaefs.351 not in {0, 50})"},
    {145, kB, "", &Residual<145>},
    {146, kB, "", &Residual<146>},
    {147, kB, "", &Residual<147>},
    {148, kB, "", &Residual<148>},
    {149, kB, "", &Residual<149>},
    {150, kB, "", &Residual<150>},
    {151, kB, "", &Residual<151>},
    {152, kB, "", &Residual<152>},
    {153, kB, "", &Residual<153>},
    {154, kB, "", &Residual<154>},
    {155, kB, "", &Residual<155>},
    {156, kB, "", &Residual<156>},
};

#undef QUILLON_NOT_1_OR_2
#undef QUILLON_1_OR_2

const CheckList& RecordFieldChecks()
{
    // Built from kChecks on the first call and then shared by RecordFieldProblems and
    // CheckEfileRecordFields.
    static const CheckList list(kChecks);
    return list;
}

}  // namespace

// Takes no position, so it concerns the check list itself and not a particular filing.
std::vector<std::string> RecordFieldProblems()
{
    return RecordFieldChecks().problems();
}

}  // namespace efile

// The return value is 0 whether or not checks fail, so a caller cannot learn the outcome from it.
// The flag is passed to Run unchanged.
std::int32_t CheckEfileRecordFields(FormPosition& position, std::uint16_t flag)
{
    efile::RecordFieldChecks().Run(position, flag);
    return 0;
}

}  // namespace quillon
