// Expand's rule base: for each (form, line) with a rule, a chain of rows
// tried in order, each with up to two tests on cells of the current side
// and an outcome; the identification choice, the first-of lists and the
// federal tax line that needs a whole decision tree are code below.
#include "views/expand_rules.h"

#include "core/cells/cell_library.h"
#include "core/document/form_position.h"
#include "core/model/form_numbers.h"
#include "views/navigation_tables.h"

#include <array>
#include <cstdint>
#include <span>

namespace quillon {

using namespace forms;

namespace {

// Values::Province reads this cell of form kTowtab as a whole number. The two province tests and
// the branches of FederalLine88 all hang on it.
constexpr std::uint16_t kProvinceCell = 524;

// Holds gives these tests their meaning. The sign, zero and comparison tests read a cell's amount,
// while kNumberIs and kNonZeroNumber go through Values::Number, which takes the whole number of a
// long cell instead; the two groups are therefore not interchangeable on a long cell.
enum class Test : std::uint8_t {
    kAlways,
    kProvinceIn,     // value: bit p set for province p
    kProvinceAbove,  // province > value
    kYes,
    kNo,
    kZero,
    kPositive,
    kNegative,
    kNonNegative,
    kNumberIs,  // number (long or amount) == value
    kNonZeroNumber,
    kGreaterEqual,  // cell >= cell2
    kGreater,       // cell > cell2
    kOverridden,
    kEqualX,
    kTicked,
    // Takes no operands, since Values::C1 names its own cells. Rows that use it pass form 0 and
    // cell 0 as fillers.
    kC1,
};

// The default test is kAlways, so a condition left out of a rule never blocks it. Designated
// initializers must follow the field order here, so moving a field breaks the helpers below.
struct Condition {
    Test test = Test::kAlways;
    bool negate = false;
    // The second pair is read by kGreaterEqual and kGreater alone.
    std::uint16_t form = 0, cell = 0, form2 = 0, cell2 = 0;
    // Its meaning depends on the test: a bit mask for kProvinceIn, an exclusive lower limit for
    // kProvinceAbove, the number to match for kNumberIs.
    std::uint32_t value = 0;
};

// kStays and kNoChange both leave the location as it was and differ in the result: 1 for kStays, 0
// for kNoChange. The outcomes from kExpand onwards pass the work to a function, whose result is
// returned.
enum class Outcome : std::uint8_t { kMove, kStays, kNoChange, kExpand, kC2X, kC2Filled, kFirstOf, kFederal88 };

// An outcome; a move to line 0 keeps the line.
struct Target {
    // With this default, a rule written without a target ends its chain with result 1 and an
    // unchanged location.
    Outcome outcome = Outcome::kStays;
    std::uint16_t form = 0, line = 0;
    std::uint8_t list = 0;  // kFirstOf: index in kFirstOfLists
};

// A rule of the chain of (form, line): it applies when both its tests
// hold (a test left out always holds).
struct Rule {
    // The line is matched against Location::cell, the field that carries the line number
    // throughout this file.
    std::uint16_t form = 0, line = 0;
    Condition when{}, andWhen{};
    Target target{};
};

// Sets bit p for each province p, so {1, 3} gives 2 + 8 = 10. Numbers must lie in 0 to 31; in the
// constexpr table a shift beyond that does not compile.
constexpr std::uint32_t Mask(std::initializer_list<int> provinces)
{
    std::uint32_t m = 0;
    for (int p : provinces) m |= 1u << p;
    return m;
}
constexpr Condition P(std::initializer_list<int> provinces)
{
    return {.test = Test::kProvinceIn, .value = Mask(provinces)};
}
// Also holds when the province cell is missing or its number is outside 0 to 31, because the
// membership test is then false and is inverted.
constexpr Condition NotP(std::initializer_list<int> provinces)
{
    return {.test = Test::kProvinceIn, .negate = true, .value = Mask(provinces)};
}
constexpr Condition Cell(Test t, std::uint16_t f, std::uint16_t c, bool negate = false)
{
    return {.test = t, .negate = negate, .form = f, .cell = c};
}
constexpr Condition Yes(std::uint16_t f, std::uint16_t c)
{
    return Cell(Test::kYes, f, c);
}
// Wider than No: an empty text, a missing cell or any text other than y or Y satisfies it.
constexpr Condition NotYes(std::uint16_t f, std::uint16_t c)
{
    return Cell(Test::kYes, f, c, true);
}
constexpr Condition No(std::uint16_t f, std::uint16_t c)
{
    return Cell(Test::kNo, f, c);
}
constexpr Condition Zero(std::uint16_t f, std::uint16_t c)
{
    return Cell(Test::kZero, f, c);
}
// A negative amount satisfies this too. A missing cell reads as 0.0 and does not.
constexpr Condition NotZero(std::uint16_t f, std::uint16_t c)
{
    return Cell(Test::kZero, f, c, true);
}
constexpr Condition Pos(std::uint16_t f, std::uint16_t c)
{
    return Cell(Test::kPositive, f, c);
}
// Holds for zero and for a missing cell, so a row using it is passed over only when the amount is
// below zero.
constexpr Condition NonNeg(std::uint16_t f, std::uint16_t c)
{
    return Cell(Test::kNonNegative, f, c);
}
// Negated, this means strictly less. Two missing cells compare as 0.0 >= 0.0, which holds.
constexpr Condition Ge(std::uint16_t f, std::uint16_t c, std::uint16_t f2, std::uint16_t c2, bool negate = false)
{
    return {.test = Test::kGreaterEqual, .negate = negate, .form = f, .cell = c, .form2 = f2, .cell2 = c2};
}
// Equal amounts fail this test and pass its negation: with 300 in both cells, Gt is false and the
// negated form is true.
constexpr Condition Gt(std::uint16_t f, std::uint16_t c, std::uint16_t f2, std::uint16_t c2, bool negate = false)
{
    return {.test = Test::kGreater, .negate = negate, .form = f, .cell = c, .form2 = f2, .cell2 = c2};
}
constexpr Condition NumIs(std::uint16_t f, std::uint16_t c, std::uint32_t v)
{
    return {.test = Test::kNumberIs, .form = f, .cell = c, .value = v};
}
// Shared by the chains that choose between kTowmlt and kTowmla. A tie counts as met, so 300
// against 300 takes the row guarded by it.
constexpr Condition kMinGe = Ge(kTowmin, 107, kTowmin, 108);

constexpr Target To(std::uint16_t f, std::uint16_t l)
{
    return {.outcome = Outcome::kMove, .form = f, .line = l};
}
constexpr Target kStays{.outcome = Outcome::kStays};
constexpr Target kNoChange{.outcome = Outcome::kNoChange};
constexpr Target kExpand{.outcome = Outcome::kExpand};
constexpr Target kC2X{.outcome = Outcome::kC2X};
constexpr Target kC2Filled{.outcome = Outcome::kC2Filled};
// The argument is a position in kFirstOfLists, so a list added anywhere but at the end shifts the
// numbers that the rules use.
constexpr Target FirstOf(std::uint8_t list)
{
    return {.outcome = Outcome::kFirstOf, .list = list};
}

// "First of" lists: the first line of the federal tax form whose amount
// meets the test; `none` when no line does.
struct FirstOfList {
    // The order of the lines is their priority. Unused places stay 0 and end the search early; a
    // list may also fill all nine places, as list 3 does.
    bool nonNegative = false;  // false: amount not 0.0; true: amount >= 0.0
    std::array<std::uint16_t, 9> lines{};
    // Besides naming the fallback, kExpand here changes what happens on a hit: FirstOfLines then
    // expands the line it found instead of stopping there.
    Target none{};
};

constexpr FirstOfList kFirstOfLists[] = {
    {.nonNegative = false, .lines = {27, 49, 50, 112}, .none = kExpand},                          // 0: towefl 121
    {.nonNegative = false, .lines = {49, 50, 112}, .none = To(kTowjac, 27)},                      // 1: towcap 67
    {.nonNegative = true, .lines = {4, 5, 6, 8, 117, 118, 15, 16}, .none = kNoChange},            // 2: towtia 52
    {.nonNegative = true, .lines = {275, 28, 31, 326, 33, 365, 34, 36, 108}, .none = kNoChange},  // 3: towtia 55
    {.nonNegative = true, .lines = {27, 49, 50, 112}, .none = kNoChange},                         // 4: towtia 81
};

constexpr Rule kRules[] = {
    // Federal tax
    {.form = kTowjac,
     .line = 13,
     .when = Yes(kTowidt, 82),
     .andWhen = Cell(Test::kNegative, kTowjac, 13),
     .target = To(kTowdec, 6)},
    {.form = kTowjac, .line = 13, .target = To(kTowtre, 227)},
    {.form = kTowjac, .line = 22, .when = Yes(kTowjac, 151), .target = To(kTowrfl, 4)},
    {.form = kTowjac, .line = 22, .target = To(kTowfrm, 17)},
    {.form = kTowjac, .line = 68, .when = P({6}), .target = To(kTowegq, 12)},
    {.form = kTowjac, .line = 68, .target = To(kTowegt, 28)},
    {.form = kTowjac, .line = 85, .when = Pos(kTowitc, 54), .target = To(kTowitc, 54)},
    {.form = kTowjac, .line = 85, .target = kStays},
    {.form = kTowjac, .line = 88, .target = Target{.outcome = Outcome::kFederal88}},
    {.form = kTowjac, .line = 92, .when = Zero(kTowjac, 92), .target = kStays},
    {.form = kTowjac, .line = 92, .target = To(kTowovr, 3)},
    {.form = kTowjac, .line = 94, .when = Pos(kTowitc, 54), .target = To(kTowitc, 72)},
    {.form = kTowjac, .line = 94, .target = kStays},
    {.form = kTowjac, .line = 97, .when = P({1}), .target = To(kTowcra, 40)},
    {.form = kTowjac, .line = 97, .when = P({2}), .target = To(kTowcrb, 11)},
    {.form = kTowjac, .line = 97, .when = P({3}), .target = To(kTowjac, 40)},
    {.form = kTowjac, .line = 97, .when = P({4}), .target = To(kTowcrd, 31)},
    {.form = kTowjac, .line = 97, .when = P({5}), .target = To(kTowcre, 17)},
    {.form = kTowjac, .line = 97, .when = P({7}), .target = To(kTowcrg, 8)},
    {.form = kTowjac, .line = 97, .when = P({8}), .target = To(kTowcrh, 14)},
    {.form = kTowjac, .line = 97, .when = P({9}), .target = To(kTowcri, 8)},
    {.form = kTowjac, .line = 97, .when = P({10}), .target = To(kTowcrj, 11)},
    {.form = kTowjac, .line = 97, .when = P({11}), .target = To(kTowcrk, 8)},
    {.form = kTowjac, .line = 97, .when = P({12}), .target = To(kTowcrl, 7)},
    {.form = kTowjac, .line = 97, .target = kStays},
    {.form = kTowjac, .line = 98, .when = P({2}), .target = To(kTowast, 10)},
    {.form = kTowjac, .line = 98, .target = kStays},
    {.form = kTowjac, .line = 112, .when = Yes(kTowidt, 82), .target = To(kTowdec, 10)},
    {.form = kTowjac, .line = 112, .target = kStays},
    {.form = kTowjac,
     .line = 122,
     .when = Cell(Test::kC1, 0, 0),
     .andWhen = No(kTowmlt, 153),
     .target = To(kTowone, 10)},
    {.form = kTowjac, .line = 122, .target = kStays},
    {.form = kTowjac,
     .line = 125,
     .when = Cell(Test::kC1, 0, 0),
     .andWhen = Cell(Test::kNo, kTowmlt, 153, true),
     .target = To(kTowmlt, 111)},
    {.form = kTowjac, .line = 125, .target = To(kTowone, 15)},
    // Credits, minimum tax and provincial tax
    {.form = kTowalr, .line = 9, .when = NotYes(kTowmlt, 153), .target = To(kTowcrb, 4)},
    {.form = kTowalr, .line = 9, .when = kMinGe, .target = To(kTowmlt, 140)},
    {.form = kTowalr, .line = 9, .target = To(kTowmla, 111)},
    {.form = kTowbcr, .line = 3, .when = NotYes(kTowmlt, 153), .target = To(kTowbct, 1)},
    {.form = kTowbcr, .line = 3, .when = NotZero(kTowfac, 9), .target = To(kTowmlf, 118)},
    {.form = kTowbcr, .line = 3, .when = Cell(Test::kNonZeroNumber, kTowidt, 36), .target = To(kTowmlt, 144)},
    {.form = kTowbcr, .line = 3, .when = kMinGe, .target = To(kTowmlt, 144)},
    {.form = kTowbcr, .line = 3, .target = To(kTowmla, 115)},
    {.form = kTowbcr, .line = 18, .target = kC2X},
    {.form = kTowast, .line = 26, .target = kC2X},
    {.form = kTowcra, .line = 35, .when = NotP({1}), .target = kNoChange},
    {.form = kTowcra, .line = 35, .when = Yes(kTowbcr, 7), .target = To(kTowbcr, 6)},
    {.form = kTowcra, .line = 35, .when = NotYes(kTowmlt, 153), .target = To(kTowone, 48)},
    {.form = kTowcra, .line = 35, .when = kMinGe, .target = To(kTowmlt, 147)},
    {.form = kTowcra, .line = 35, .target = To(kTowmla, 118)},
    {.form = kTowcrb, .line = 23, .when = NotP({2}), .target = kNoChange},
    {.form = kTowcrb, .line = 23, .when = NotYes(kTowmlt, 153), .target = To(kTowjac, 111)},
    {.form = kTowcrb, .line = 23, .when = Cell(Test::kNonZeroNumber, kTowidt, 36), .target = To(kTowmlt, 68)},
    {.form = kTowcrb, .line = 23, .when = kMinGe, .target = To(kTowmlt, 68)},
    {.form = kTowcrb, .line = 23, .target = To(kTowmla, 68)},
    {.form = kTowcrc, .line = 2, .when = NotYes(kTowmlt, 153), .target = To(kTowjac, 107)},
    {.form = kTowcrc, .line = 2, .when = Cell(Test::kNonZeroNumber, kTowidt, 36), .target = To(kTowmlt, 39)},
    {.form = kTowcrc, .line = 2, .when = kMinGe, .target = To(kTowmlt, 39)},
    {.form = kTowcrc, .line = 2, .target = To(kTowmla, 39)},
    {.form = kTowfac, .line = 116, .target = kC2X},
    {.form = kTowmin, .line = 81, .when = Zero(kTowtia, 27), .target = To(kTowtia, 21)},
    {.form = kTowmin, .line = 81, .target = To(kTowtia, 27)},
    {.form = kTowmin, .line = 101, .when = Zero(kTowstc, 95), .target = To(kTowstc, 89)},
    {.form = kTowmin, .line = 101, .target = To(kTowstc, 95)},
    {.form = kTowmin, .line = 140, .when = Zero(kTowlsc, 1), .target = To(kTowlsc, 5)},
    {.form = kTowmin, .line = 140, .target = To(kTowlsc, 1)},
    {.form = kTowmla, .line = 87, .when = P({9}), .target = To(kTowstc, 47)},
    {.form = kTowmla, .line = 87, .target = kStays},
    {.form = kTowmla, .line = 92, .when = P({8}), .target = To(kTowstc, 47)},
    {.form = kTowmla, .line = 92, .target = kStays},
    {.form = kTowmla, .line = 97, .when = P({5}), .target = To(kTowstc, 47)},
    {.form = kTowmla, .line = 97, .target = kStays},
    {.form = kTowmla, .line = 103, .when = P({4}), .target = To(kTowstc, 47)},
    {.form = kTowmla, .line = 103, .target = kStays},
    {.form = kTowmla, .line = 116, .when = P({1}), .target = To(kTowstc, 47)},
    {.form = kTowmla, .line = 116, .target = kStays},
    {.form = kTowmla, .line = 127, .when = P({7}), .target = To(kTowstc, 47)},
    {.form = kTowmla, .line = 127, .target = kStays},
    {.form = kTowmla, .line = 117, .when = Yes(kTowbcr, 7), .target = To(kTowbcr, 4)},
    {.form = kTowmla, .line = 117, .target = kStays},
    {.form = kTowmla, .line = 122, .when = P({1, 3, 4, 5, 8, 9}), .target = kStays},
    {.form = kTowmla, .line = 122, .target = To(kTowstc, 47)},
    {.form = kTowmlf, .line = 56, .when = P({5}), .target = To(kTowstc, 47)},
    {.form = kTowmlf, .line = 56, .target = kStays},
    {.form = kTowmlf, .line = 70, .when = P({9}), .target = To(kTowstc, 47)},
    {.form = kTowmlf, .line = 70, .target = To(kTowmlf, 56)},
    {.form = kTowmlf, .line = 124, .when = Yes(kTowbcr, 7), .target = To(kTowbcr, 4)},
    {.form = kTowmlf, .line = 124, .target = kStays},
    {.form = kTowmlt, .line = 84, .when = P({13}), .target = kStays},
    {.form = kTowmlt, .line = 84, .target = To(kTowjac, 116)},
    {.form = kTowmlt, .line = 116, .when = P({9}), .target = To(kTowstc, 47)},
    {.form = kTowmlt, .line = 116, .target = kStays},
    {.form = kTowmlt, .line = 121, .when = P({8}), .target = To(kTowstc, 47)},
    {.form = kTowmlt, .line = 121, .target = kStays},
    {.form = kTowmlt, .line = 145, .when = P({1}), .target = To(kTowstc, 47)},
    {.form = kTowmlt, .line = 145, .target = kStays},
    {.form = kTowmlt, .line = 157, .when = P({7}), .target = To(kTowstc, 47)},
    {.form = kTowmlt, .line = 157, .target = kStays},
    {.form = kTowmlt, .line = 126, .when = P({5}), .target = To(kTowstc, 47)},
    {.form = kTowmlt, .line = 126, .target = To(kTowmlt, 121)},
    {.form = kTowmlt, .line = 146, .when = Yes(kTowbcr, 7), .target = To(kTowbcr, 4)},
    {.form = kTowmlt, .line = 146, .target = kStays},
    {.form = kTowmlt, .line = 151, .when = P({2, 6}), .target = kStays},
    {.form = kTowmlt, .line = 151, .when = Condition{.test = Test::kProvinceAbove, .value = 9}, .target = kStays},
    {.form = kTowmlt, .line = 151, .target = To(kTowstc, 47)},
    {.form = kTowone, .line = 12, .when = Gt(kTowmin, 108, kTowmin, 107, true), .target = To(kTowstc, 59)},
    {.form = kTowone, .line = 12, .when = Gt(kTowmin, 103, kTowstc, 59, true), .target = To(kTowstc, 59)},
    {.form = kTowone, .line = 12, .when = NotYes(kTowmlt, 153), .target = To(kTowstc, 59)},
    {.form = kTowone, .line = 12, .target = kStays},
    {.form = kTowone, .line = 48, .when = P({1}), .target = To(kTowbct, 5)},
    {.form = kTowone, .line = 48, .when = P({2}), .target = To(kTowcrb, 10)},
    {.form = kTowone, .line = 48, .when = P({3}), .target = To(kTowcrc, 11)},
    {.form = kTowone, .line = 48, .when = P({4}), .target = To(kTowtcm, 38)},
    {.form = kTowone, .line = 48, .when = P({5}), .target = To(kTowont, 7)},
    {.form = kTowone, .line = 48, .when = P({8}), .target = To(kTowtcn, 22)},
    {.form = kTowone, .line = 48, .target = To(kTowone, 40)},
    {.form = kTowone, .line = 49, .when = P({10, 12}), .target = To(kTowstc, 47)},
    {.form = kTowone, .line = 49, .when = P({6}), .andWhen = Yes(kTowfat, 43), .target = To(kTowfat, 46)},
    {.form = kTowone, .line = 49, .target = kStays},
    {.form = kTowone, .line = 50, .when = P({6}), .target = To(kTowfac, 44)},
    {.form = kTowone, .line = 50, .target = kStays},
    {.form = kTowont, .line = 22, .when = NotP({5}), .target = kNoChange},
    {.form = kTowont, .line = 22, .when = NotYes(kTowmlt, 153), .target = To(kTowone, 40)},
    {.form = kTowont, .line = 22, .when = Gt(kTowmin, 108, kTowmin, 107), .target = To(kTowmla, 65)},
    {.form = kTowont, .line = 22, .target = To(kTowmlt, 65)},
    {.form = kTowtcm, .line = 48, .when = Yes(kTowmlt, 153), .target = To(kTowmlt, 38)},
    {.form = kTowtcm, .line = 48, .target = To(kTowjac, 107)},
    {.form = kTowtcn, .line = 15, .when = NotP({8}), .target = kNoChange},
    {.form = kTowtcn, .line = 15, .when = Yes(kTowtcn, 8), .target = To(kTowcrh, 0)},
    {.form = kTowtcn, .line = 15, .target = kStays},
    {.form = kTowtcn, .line = 16, .when = NotP({8}), .target = kNoChange},
    {.form = kTowtcn, .line = 16, .when = Yes(kTowtcn, 8), .target = To(kTowcrh, 0)},
    {.form = kTowtcn, .line = 16, .target = kStays},
    // Other forms
    {.form = kTowefl, .line = 76, .when = P({6}), .target = To(kTowjac, 67)},
    {.form = kTowefl, .line = 76, .target = kStays},
    {.form = kTowefl, .line = 82, .when = No(kTowefl, 173), .target = To(kTowtsc, 11)},
    {.form = kTowefl, .line = 82, .target = kStays},
    {.form = kTowefl, .line = 111, .when = NumIs(kTowidt, 31, 6), .target = To(kTowegq, 2)},
    {.form = kTowefl, .line = 111, .target = To(kTowegt, 33)},
    {.form = kTowefl, .line = 121, .target = FirstOf(0)},
    {.form = kTowefl, .line = 124, .when = Zero(kTowefl, 76), .target = To(kTowjac, 67)},
    {.form = kTowefl, .line = 124, .target = kNoChange},
    {.form = kTowefl, .line = 154, .when = NumIs(kTowidt, 31, 6), .target = To(kTowegq, 1)},
    {.form = kTowefl, .line = 154, .target = To(kTowegt, 20)},
    {.form = kTowefl, .line = 162, .when = NonNeg(kTowjac, 134), .target = kStays},
    {.form = kTowefl, .line = 162, .target = To(kTowjac, 134)},
    {.form = kTowefl, .line = 177, .target = kExpand},
    {.form = kTowefl, .line = 179, .target = kExpand},
    {.form = kTowefl, .line = 181, .target = kExpand},
    {.form = kTowefl, .line = 230, .target = kExpand},
    {.form = kTowefl, .line = 232, .target = kExpand},
    {.form = kTowefl, .line = 234, .target = kExpand},
    {.form = kToadis, .line = 15, .when = Cell(Test::kEqualX, kToadis, 9), .target = To(kToadis, 8)},
    {.form = kToadis, .line = 15, .when = Cell(Test::kEqualX, kToadis, 80), .target = To(kToadep, 6)},
    {.form = kToadis, .line = 15, .target = kStays},
    {.form = kTowcap, .line = 67, .target = FirstOf(1)},
    {.form = kTowcap, .line = 100, .when = Zero(kTowdis, 1), .target = To(kTowdis, 2)},
    {.form = kTowcap, .line = 100, .target = To(kTowdis, 1)},
    {.form = kTowcil, .line = 31, .when = Zero(kTowoti, 25), .target = To(kTowotp, 28)},
    {.form = kTowcil, .line = 31, .target = To(kTowoti, 25)},
    {.form = kTowdec, .line = 3, .when = Pos(kTowlsc, 8), .target = To(kTowlsc, 8)},
    {.form = kTowdec, .line = 3, .when = Pos(kTowlsc, 13), .target = To(kTowlsc, 13)},
    {.form = kTowdec, .line = 3, .target = kNoChange},
    {.form = kTowins, .line = 13, .when = P({6}), .target = To(kTowjac, 99)},
    {.form = kTowins, .line = 13, .target = To(kTowjac, 229)},
    {.form = kTowrfl, .line = 1, .when = Cell(Test::kOverridden, kTowjac, 149), .target = To(kTowjac, 149)},
    {.form = kTowrfl, .line = 1, .target = To(kTowfrm, 17)},
    {.form = kTowrpi, .line = 6, .when = Zero(kTowtse, 8), .target = To(kTowtse, 29)},
    {.form = kTowrpi, .line = 6, .target = To(kTowtse, 8)},
    {.form = kTowsar, .line = 44, .target = kC2X},
    {.form = kToaadj, .line = 4, .when = Cell(Test::kTicked, kToaadj, 2), .target = To(kTowidt, 11)},
    {.form = kToaadj, .line = 4, .target = kStays},
    {.form = kToaadj, .line = 5, .when = Cell(Test::kTicked, kToaadj, 2), .target = To(kTowidt, 12)},
    {.form = kToaadj, .line = 5, .target = kStays},
    {.form = kToaadj, .line = 6, .when = Cell(Test::kTicked, kToaadj, 2), .target = To(kTowidt, 13)},
    {.form = kToaadj, .line = 6, .target = kStays},
    {.form = kToaadj, .line = 7, .when = Cell(Test::kTicked, kToaadj, 2), .target = To(kTowidt, 14)},
    {.form = kToaadj, .line = 7, .target = kStays},
    {.form = kTowtia, .line = 15, .target = kC2Filled},
    {.form = kTowtia, .line = 42, .when = NonNeg(kTowjac, 1), .target = To(kTowjac, 1)},
    {.form = kTowtia, .line = 42, .target = To(kTowjac, 2)},
    {.form = kTowtia, .line = 43, .when = NonNeg(kTowjac, 10), .target = To(kTowjac, 10)},
    {.form = kTowtia, .line = 43, .target = To(kTowjac, 9)},
    {.form = kTowtia, .line = 52, .target = FirstOf(2)},
    {.form = kTowtia, .line = 55, .target = FirstOf(3)},
    {.form = kTowtia, .line = 81, .target = FirstOf(4)},
};

// Read access to the cells of the position's current side for one resolution. Missing cells, or a
// missing set, read as 0, 0.0 or empty text, so the tests need no checks of their own. The set is
// borrowed, so an object must not outlive it.
class Values {
public:
    explicit Values(FormPosition& position) : set_(position.currentSet) {}

    // The lookup takes no copy number, so the copy in the location being expanded has no influence
    // on the tests.
    const FormCell* At(std::uint16_t form, std::uint16_t cell) const
    {
        return set_ ? CellOf(form, cell, *set_) : nullptr;
    }
    // Returns the amount field whatever the cell's type; use Number where the cell may be a long
    // one.
    double Amount(std::uint16_t form, std::uint16_t cell) const
    {
        const FormCell* c = At(form, cell);
        return c ? c->amount : 0.0;
    }
    double Number(std::uint16_t form, std::uint16_t cell) const
    {
        const FormCell* c = At(form, cell);
        if (!c) return 0.0;
        return c->type == CellType::kLong ? static_cast<double>(c->longValue) : c->amount;
    }
    std::string_view Text(std::uint16_t form, std::uint16_t cell) const
    {
        const FormCell* c = At(form, cell);
        return c ? c->text.view() : std::string_view{};
    }
    // Yes and No are not opposites: for an empty text or a missing cell both are false. Only a
    // single letter counts, in either case.
    bool Yes(std::uint16_t form, std::uint16_t cell) const
    {
        const auto t = Text(form, cell);
        return t == "y" || t == "Y";
    }
    bool No(std::uint16_t form, std::uint16_t cell) const
    {
        const auto t = Text(form, cell);
        return t == "n" || t == "N";
    }
    // 0 stands for a missing cell. No province list in the rules contains 0, so P rows fail and
    // NotP rows hold in that case.
    long Province() const
    {
        const FormCell* c = At(kTowtab, kProvinceCell);
        return c ? c->longValue : 0;
    }
    // One of the three is enough. With both kTowmin cells missing the first comparison is 0.0 >=
    // 0.0, so the result is then true.
    bool C1() const { return Amount(kTowmin, 107) >= Amount(kTowmin, 108) || Yes(kTowfat, 43) || Yes(kTowidt, 82); }

private:
    FormSet* set_;
};

// Evaluates the plain test first and applies the negation once at the end, so each case below
// deals with the positive meaning only.
bool Holds(const Values& v, const Condition& c)
{
    bool result = true;
    switch (c.test) {
        case Test::kAlways:
            result = true;
            break;
        case Test::kProvinceIn: {
            const long p = v.Province();
            // The range check comes before the shift, because shifting a 32-bit value by a
            // negative count or by 32 or more is undefined.
            result = p >= 0 && p < 32 && (c.value & (1u << p)) != 0;
            break;
        }
        case Test::kProvinceAbove:
            result = v.Province() > static_cast<long>(c.value);
            break;
        case Test::kYes:
            result = v.Yes(c.form, c.cell);
            break;
        case Test::kNo:
            result = v.No(c.form, c.cell);
            break;
        case Test::kZero:
            result = v.Amount(c.form, c.cell) == 0.0;
            break;
        case Test::kPositive:
            result = v.Amount(c.form, c.cell) > 0.0;
            break;
        case Test::kNegative:
            result = v.Amount(c.form, c.cell) < 0.0;
            break;
        case Test::kNonNegative:
            result = v.Amount(c.form, c.cell) >= 0.0;
            break;
        case Test::kNumberIs:
            // An exact comparison, meant for whole numbers: a 32-bit value converts to double
            // without loss, but an amount of 6.01 does not match 6.
            result = v.Number(c.form, c.cell) == static_cast<double>(c.value);
            break;
        case Test::kNonZeroNumber:
            result = v.Number(c.form, c.cell) != 0.0;
            break;
        case Test::kGreaterEqual:
            result = v.Amount(c.form, c.cell) >= v.Amount(c.form2, c.cell2);
            break;
        case Test::kGreater:
            result = v.Amount(c.form, c.cell) > v.Amount(c.form2, c.cell2);
            break;
        case Test::kOverridden: {
            const FormCell* cell = v.At(c.form, c.cell);
            // A missing cell counts as not overridden.
            result = cell && IsOverridden(*cell);
            break;
        }
        case Test::kEqualX:
            // Only the capital letter matches here, unlike kTicked below, which takes x as well.
            result = v.Text(c.form, c.cell) == "X";
            break;
        case Test::kTicked: {
            const auto t = v.Text(c.form, c.cell);
            result = t == "x" || t == "X";
            break;
        }
        case Test::kC1:
            result = v.C1();
            break;
    }
    // The negation also turns the false result of a missing cell into true, which is how NotYes
    // comes to hold for a cell that does not exist.
    return c.negate ? !result : result;
}

// The identification choice: the later of the matching cells wins.
int IdentificationChoice(const Values& v, Location& location, bool filledVariant)
{
    // The two variants differ in what marks a cell: any text at all, or exactly a capital X.
    auto hit = [&](std::uint16_t cell) {
        return filledVariant ? !v.Text(kTowidt, cell).empty() : v.Text(kTowidt, cell) == "X";
    };
    std::uint16_t line = 0;
    // Here cell 1 takes precedence over cell 46, and cell 56 over both. With cells 1 and 46 filled
    // the line is 15.
    if (filledVariant) {
        if (hit(1))
            line = 15;
        else if (hit(46))
            line = 17;
        if (hit(56)) line = 55;
    } else {
        // Independent tests, so a later match overwrites an earlier one: with X in cells 1 and 46
        // the line is 17, and an X in cell 56 makes it 55.
        if (hit(1)) line = 15;
        if (hit(46)) line = 17;
        if (hit(56)) line = 55;
    }
    // No match leaves the location untouched, so the caller still has its starting point along
    // with the 0.
    if (line == 0) return 0;
    location.form = kTowidt;
    location.cell = line;
    return 1;
}

// The federal line that leads to the provincial or minimum-tax form that
// supplies it.
int FederalLine88(const Values& v, Location& location)
{
    // `set` records that some branch decided; `stays` that the decision was to remain on the line.
    // Both are needed because remaining returns 1 while no decision returns 0.
    bool set = false;
    bool stays = false;
    // Changes are gathered in a copy, so the caller's location is written once, at the end, after
    // the last override has been considered.
    Location to = location;
    // May be called again to replace an earlier choice. Clearing `stays` lets a later move win
    // over the decision of province 6 to remain.
    auto go = [&](std::uint16_t form, std::uint16_t line) {
        to.form = form;
        to.cell = line;
        set = true;
        stays = false;
    };
    const long p = v.Province();
    // True only for n or N in the cell. An empty or missing cell takes the branches for false,
    // just as a yes does.
    const bool noSurtax = v.No(kTowmlt, 153);
    if (noSurtax) {
        if (p == 1 || p == 5 || p == 8 || p == 9) {
            if (v.Yes(kTowfat, 43)) {
                go(kTowfat, 78);
            } else if (v.Amount(kTowfac, 9) == 0.0) {
                if (p == 8)
                    go(kTowtcn, 22);
                else if (p == 1)
                    go(kTowbct, 5);
                else
                    go(kTowone, 52);
            } else {
                for (std::uint16_t line : {43, 36, 88, 96, 100, 105})
                    if (v.Amount(kTowfac, line) > 0.0) {
                        go(kTowfac, line);
                        break;
                    }
            }
        } else if (p == 2) {
            go(kTowone, 48);
        } else if (p == 3) {
            v.Yes(kTowsar, 33) ? go(kTowsar, 28) : go(kTowone, 48);
        } else if (p == 4) {
            v.Yes(kTowmar, 8) ? go(kTowmar, 6) : go(kTowone, 48);
        } else if (p == 6) {
            // Remaining on the line is a decision as well, so this returns 1 unless the kTowbcr
            // check further down replaces it.
            set = true;
            stays = true;
        } else {
            // Takes province 7, those above 9, and 0, which is also what a missing province cell
            // gives.
            go(kTowone, 50);
        }
    } else if (v.Amount(kTowmin, 107) < v.Amount(kTowmin, 108)) {
        v.Amount(kTowfac, 9) != 0.0 ? go(kTowmlf, 74) : go(kTowmla, 76);
    } else if (p == 1 || p == 5 || p == 7 || p == 8 || p == 9 || v.Amount(kTowfac, 9) == 0.0) {
        v.Yes(kTowfat, 43) ? go(kTowmlf, 74) : go(kTowmlt, 152);
    } else {
        go(kTowone, 52);
    }
    // Must follow the branches above, because it overrides whatever they chose. Province 1 is left
    // out and keeps its earlier target.
    if (p != 1 && v.Yes(kTowbcr, 7) && noSurtax) go(kTowbcr, 6);
    if (!set) return 0;
    if (!stays) location = to;
    return 1;
}

// The amounts come from kTowjac whatever form the search started on, and the location is changed
// only on a hit or by a kMove fallback.
int FirstOfLines(FormPosition& position, const Values& v, Location& location, const FirstOfList& list)
{
    for (std::uint16_t line : list.lines) {
        // Lines are numbered from 1 in these lists, so 0 marks the unused rest of the array.
        if (line == 0) break;
        const double amount = v.Amount(kTowjac, line);
        if (list.nonNegative ? amount >= 0.0 : amount != 0.0) {
            location.form = kTowjac;
            location.cell = line;
            return list.none.outcome == Outcome::kExpand ? ExpandTarget(position, location) : 1;
        }
    }
    switch (list.none.outcome) {
        case Outcome::kExpand:
            // No line qualified, so the expansion starts from the location the caller passed in.
            return ExpandTarget(position, location);
        case Outcome::kMove:
            // The line is copied as it is: a 0 here would not keep the current line, unlike a
            // kMove in the rule chain.
            location.form = list.none.form;
            location.cell = list.none.line;
            return 1;
        // kStays lands here as well and gives 0, whereas in a rule it gives 1.
        default:
            return 0;
    }
}

}  // namespace

// Returns 1 when the location holds the line to go to, which may be the starting line itself, and
// 0 when the rules offer none; where ExpandTarget is called, its result is passed on. A move is a
// single step: the rules are not applied again to the new location.
int ResolveExpandTarget(FormPosition& position, Location& location)
{
    const Values values(position);
    bool formHasRules = false;
    for (const Rule& rule : kRules) {
        if (rule.form != location.form) continue;
        // Set by any row of the form, whatever its line. Giving a form its first row therefore
        // also takes its remaining lines away from the ExpandTarget fallback below.
        formHasRules = true;
        // Form and line are compared first, so cells are read only for rows of the chain in
        // question. If no row of a chain holds, the search ends as if the line had no rule.
        if (rule.line != location.cell || !Holds(values, rule.when) || !Holds(values, rule.andWhen)) continue;
        const Target& t = rule.target;
        switch (t.outcome) {
            case Outcome::kMove:
                location.form = t.form;
                // Form and line are all that change; the other fields of the location keep the
                // caller's values.
                if (t.line != 0) location.cell = t.line;
                return 1;
            case Outcome::kStays:
                return 1;
            case Outcome::kNoChange:
                return 0;
            case Outcome::kExpand:
                return ExpandTarget(position, location);
            case Outcome::kC2X:
                return IdentificationChoice(values, location, false);
            case Outcome::kC2Filled:
                return IdentificationChoice(values, location, true);
            case Outcome::kFirstOf:
                // The index is not checked, so a rule must name an existing entry; the table uses
                // 0 to 4.
                return FirstOfLines(position, values, location, kFirstOfLists[t.list]);
            case Outcome::kFederal88:
                return FederalLine88(values, location);
        }
    }
    // Forms absent from the table are left entirely to ExpandTarget.
    if (!formHasRules) return ExpandTarget(position, location);
    if (location.form == kTowefl) {
        location.cell = 121;
        return 1;
    }
    // Other forms with rules offer nothing for a line that none of their rows settled, and the
    // location is unchanged.
    return 0;
}

}  // namespace quillon
