// Expand's rule base: for each (form, line) with a rule, a chain of rows
// tried in order, each with up to two tests on cells of the current side
// and an outcome; the identification choice, the first-of lists and the
// federal tax line that needs a whole decision tree are code below.
#include "views/expand_rules.h"

#include "core/cells/cell_library.h"
#include "core/document/form_position.h"
#include "views/navigation_tables.h"

#include <array>
#include <cstdint>
#include <span>

namespace quillon {
namespace {

constexpr std::uint16_t kEfl = 2, kJac = 242, kIdt = 237, kMin = 251, kFat = 230, kMlt = 254, kTab = 364, kItc = 241,
                        kFac = 229, kBcr = 190, kStc = 361;
constexpr std::uint16_t kProvinceCell = 524;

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
    kC1,
};

struct Condition {
    Test test = Test::kAlways;
    bool negate = false;
    std::uint16_t form = 0, cell = 0, form2 = 0, cell2 = 0;
    std::uint32_t value = 0;
};

enum class Outcome : std::uint8_t { kMove, kStays, kNoChange, kExpand, kC2X, kC2Filled, kFirstOf, kFederal88 };

// An outcome; a move to line 0 keeps the line.
struct Target {
    Outcome outcome = Outcome::kStays;
    std::uint16_t form = 0, line = 0;
    std::uint8_t list = 0;  // kFirstOf: index in kFirstOfLists
};

struct Rule {
    std::uint16_t form = 0, line = 0;
    Condition a{}, b{};
    Target target{};
};

constexpr std::uint32_t Mask(std::initializer_list<int> provinces)
{
    std::uint32_t m = 0;
    for (int p : provinces) m |= 1u << p;
    return m;
}
constexpr Condition P(std::initializer_list<int> provinces)
{
    return {Test::kProvinceIn, false, 0, 0, 0, 0, Mask(provinces)};
}
constexpr Condition NotP(std::initializer_list<int> provinces)
{
    return {Test::kProvinceIn, true, 0, 0, 0, 0, Mask(provinces)};
}
constexpr Condition Cell(Test t, std::uint16_t f, std::uint16_t c, bool negate = false)
{
    return {t, negate, f, c, 0, 0, 0};
}
constexpr Condition Yes(std::uint16_t f, std::uint16_t c)
{
    return Cell(Test::kYes, f, c);
}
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
constexpr Condition NotZero(std::uint16_t f, std::uint16_t c)
{
    return Cell(Test::kZero, f, c, true);
}
constexpr Condition Pos(std::uint16_t f, std::uint16_t c)
{
    return Cell(Test::kPositive, f, c);
}
constexpr Condition NonNeg(std::uint16_t f, std::uint16_t c)
{
    return Cell(Test::kNonNegative, f, c);
}
constexpr Condition Ge(std::uint16_t f, std::uint16_t c, std::uint16_t f2, std::uint16_t c2, bool negate = false)
{
    return {Test::kGreaterEqual, negate, f, c, f2, c2, 0};
}
constexpr Condition Gt(std::uint16_t f, std::uint16_t c, std::uint16_t f2, std::uint16_t c2, bool negate = false)
{
    return {Test::kGreater, negate, f, c, f2, c2, 0};
}
constexpr Condition NumIs(std::uint16_t f, std::uint16_t c, std::uint32_t v)
{
    return {Test::kNumberIs, false, f, c, 0, 0, v};
}
constexpr Condition kMinGe = Ge(kMin, 107, kMin, 108);

constexpr Target To(std::uint16_t f, std::uint16_t l)
{
    return {Outcome::kMove, f, l, 0};
}
constexpr Target kStays{Outcome::kStays};
constexpr Target kNoChange{Outcome::kNoChange};
constexpr Target kExpand{Outcome::kExpand};
constexpr Target kC2X{Outcome::kC2X};
constexpr Target kC2Filled{Outcome::kC2Filled};
constexpr Target FirstOf(std::uint8_t list)
{
    return {Outcome::kFirstOf, 0, 0, list};
}

constexpr Rule R(std::uint16_t f, std::uint16_t l, Target t)
{
    return {f, l, {}, {}, t};
}
constexpr Rule R(std::uint16_t f, std::uint16_t l, Condition a, Target t)
{
    return {f, l, a, {}, t};
}
constexpr Rule R(std::uint16_t f, std::uint16_t l, Condition a, Condition b, Target t)
{
    return {f, l, a, b, t};
}

// "First of" lists: the first line of the federal tax form whose amount
// meets the test; `none` when no line does.
struct FirstOfList {
    bool nonNegative = false;  // false: amount not 0.0; true: amount >= 0.0
    std::array<std::uint16_t, 9> lines{};
    Target none{};
};

constexpr FirstOfList kFirstOfLists[] = {
    {false, {27, 49, 50, 112}, kExpand},                          // 0: towefl 121
    {false, {49, 50, 112}, To(kJac, 27)},                         // 1: towcap 67
    {true, {4, 5, 6, 8, 117, 118, 15, 16}, kNoChange},            // 2: towtia 52
    {true, {275, 28, 31, 326, 33, 365, 34, 36, 108}, kNoChange},  // 3: towtia 55
    {true, {27, 49, 50, 112}, kNoChange},                         // 4: towtia 81
};

constexpr Rule kRules[] = {
    // Federal tax
    R(kJac, 13, Yes(kIdt, 82), Cell(Test::kNegative, kJac, 13), To(215, 6)),
    R(kJac, 13, To(374, 227)),
    R(kJac, 22, Yes(kJac, 151), To(345, 4)),
    R(kJac, 22, To(234, 17)),
    R(kJac, 68, P({6}), To(223, 12)),
    R(kJac, 68, To(224, 28)),
    R(kJac, 85, Pos(kItc, 54), To(241, 54)),
    R(kJac, 85, kStays),
    R(kJac, 88, Target{Outcome::kFederal88}),
    R(kJac, 92, Zero(kJac, 92), kStays),
    R(kJac, 92, To(264, 3)),
    R(kJac, 94, Pos(kItc, 54), To(241, 72)),
    R(kJac, 94, kStays),
    R(kJac, 97, P({1}), To(202, 40)),
    R(kJac, 97, P({2}), To(203, 11)),
    R(kJac, 97, P({3}), To(242, 40)),
    R(kJac, 97, P({4}), To(205, 31)),
    R(kJac, 97, P({5}), To(206, 17)),
    R(kJac, 97, P({7}), To(207, 8)),
    R(kJac, 97, P({8}), To(208, 14)),
    R(kJac, 97, P({9}), To(209, 8)),
    R(kJac, 97, P({10}), To(210, 11)),
    R(kJac, 97, P({11}), To(211, 8)),
    R(kJac, 97, P({12}), To(212, 7)),
    R(kJac, 97, kStays),
    R(kJac, 98, P({2}), To(187, 10)),
    R(kJac, 98, kStays),
    R(kJac, 112, Yes(kIdt, 82), To(215, 10)),
    R(kJac, 112, kStays),
    R(kJac, 122, Cell(Test::kC1, 0, 0), No(kMlt, 153), To(259, 10)),
    R(kJac, 122, kStays),
    R(kJac, 125, Cell(Test::kC1, 0, 0), Cell(Test::kNo, kMlt, 153, true), To(254, 111)),
    R(kJac, 125, To(259, 15)),
    // Credits, minimum tax and provincial tax
    R(185, 9, NotYes(kMlt, 153), To(203, 4)),
    R(185, 9, kMinGe, To(254, 140)),
    R(185, 9, To(252, 111)),
    R(kBcr, 3, NotYes(kMlt, 153), To(191, 1)),
    R(kBcr, 3, NotZero(kFac, 9), To(253, 118)),
    R(kBcr, 3, Cell(Test::kNonZeroNumber, kIdt, 36), To(254, 144)),
    R(kBcr, 3, kMinGe, To(254, 144)),
    R(kBcr, 3, To(252, 115)),
    R(kBcr, 18, kC2X),
    R(187, 26, kC2X),
    R(202, 35, NotP({1}), kNoChange),
    R(202, 35, Yes(kBcr, 7), To(190, 6)),
    R(202, 35, NotYes(kMlt, 153), To(259, 48)),
    R(202, 35, kMinGe, To(254, 147)),
    R(202, 35, To(252, 118)),
    R(203, 23, NotP({2}), kNoChange),
    R(203, 23, NotYes(kMlt, 153), To(242, 111)),
    R(203, 23, Cell(Test::kNonZeroNumber, kIdt, 36), To(254, 68)),
    R(203, 23, kMinGe, To(254, 68)),
    R(203, 23, To(252, 68)),
    R(204, 2, NotYes(kMlt, 153), To(242, 107)),
    R(204, 2, Cell(Test::kNonZeroNumber, kIdt, 36), To(254, 39)),
    R(204, 2, kMinGe, To(254, 39)),
    R(204, 2, To(252, 39)),
    R(kFac, 116, kC2X),
    R(kMin, 81, Zero(372, 27), To(372, 21)),
    R(kMin, 81, To(372, 27)),
    R(kMin, 101, Zero(kStc, 95), To(361, 89)),
    R(kMin, 101, To(361, 95)),
    R(kMin, 140, Zero(246, 1), To(246, 5)),
    R(kMin, 140, To(246, 1)),
    R(252, 87, P({9}), To(361, 47)),
    R(252, 87, kStays),
    R(252, 92, P({8}), To(361, 47)),
    R(252, 92, kStays),
    R(252, 97, P({5}), To(361, 47)),
    R(252, 97, kStays),
    R(252, 103, P({4}), To(361, 47)),
    R(252, 103, kStays),
    R(252, 116, P({1}), To(361, 47)),
    R(252, 116, kStays),
    R(252, 127, P({7}), To(361, 47)),
    R(252, 127, kStays),
    R(252, 117, Yes(kBcr, 7), To(190, 4)),
    R(252, 117, kStays),
    R(252, 122, P({1, 3, 4, 5, 8, 9}), kStays),
    R(252, 122, To(361, 47)),
    R(253, 56, P({5}), To(361, 47)),
    R(253, 56, kStays),
    R(253, 70, P({9}), To(361, 47)),
    R(253, 70, To(253, 56)),
    R(253, 124, Yes(kBcr, 7), To(190, 4)),
    R(253, 124, kStays),
    R(kMlt, 84, P({13}), kStays),
    R(kMlt, 84, To(242, 116)),
    R(kMlt, 116, P({9}), To(361, 47)),
    R(kMlt, 116, kStays),
    R(kMlt, 121, P({8}), To(361, 47)),
    R(kMlt, 121, kStays),
    R(kMlt, 145, P({1}), To(361, 47)),
    R(kMlt, 145, kStays),
    R(kMlt, 157, P({7}), To(361, 47)),
    R(kMlt, 157, kStays),
    R(kMlt, 126, P({5}), To(361, 47)),
    R(kMlt, 126, To(254, 121)),
    R(kMlt, 146, Yes(kBcr, 7), To(190, 4)),
    R(kMlt, 146, kStays),
    R(kMlt, 151, P({2, 6}), kStays),
    R(kMlt, 151, Condition{Test::kProvinceAbove, false, 0, 0, 0, 0, 9}, kStays),
    R(kMlt, 151, To(361, 47)),
    R(259, 12, Gt(kMin, 108, kMin, 107, true), To(361, 59)),
    R(259, 12, Gt(kMin, 103, kStc, 59, true), To(361, 59)),
    R(259, 12, NotYes(kMlt, 153), To(361, 59)),
    R(259, 12, kStays),
    R(259, 48, P({1}), To(191, 5)),
    R(259, 48, P({2}), To(203, 10)),
    R(259, 48, P({3}), To(204, 11)),
    R(259, 48, P({4}), To(365, 38)),
    R(259, 48, P({5}), To(260, 7)),
    R(259, 48, P({8}), To(366, 22)),
    R(259, 48, To(259, 40)),
    R(259, 49, P({10, 12}), To(361, 47)),
    R(259, 49, P({6}), Yes(kFat, 43), To(230, 46)),
    R(259, 49, kStays),
    R(259, 50, P({6}), To(229, 44)),
    R(259, 50, kStays),
    R(260, 22, NotP({5}), kNoChange),
    R(260, 22, NotYes(kMlt, 153), To(259, 40)),
    R(260, 22, Gt(kMin, 108, kMin, 107), To(252, 65)),
    R(260, 22, To(254, 65)),
    R(365, 48, Yes(kMlt, 153), To(254, 38)),
    R(365, 48, To(242, 107)),
    R(366, 15, NotP({8}), kNoChange),
    R(366, 15, Yes(366, 8), To(208, 0)),
    R(366, 15, kStays),
    R(366, 16, NotP({8}), kNoChange),
    R(366, 16, Yes(366, 8), To(208, 0)),
    R(366, 16, kStays),
    // Other forms
    R(kEfl, 76, P({6}), To(242, 67)),
    R(kEfl, 76, kStays),
    R(kEfl, 82, No(kEfl, 173), To(378, 11)),
    R(kEfl, 82, kStays),
    R(kEfl, 111, NumIs(kIdt, 31, 6), To(223, 2)),
    R(kEfl, 111, To(224, 33)),
    R(kEfl, 121, FirstOf(0)),
    R(kEfl, 124, Zero(kEfl, 76), To(242, 67)),
    R(kEfl, 124, kNoChange),
    R(kEfl, 154, NumIs(kIdt, 31, 6), To(223, 1)),
    R(kEfl, 154, To(224, 20)),
    R(kEfl, 162, NonNeg(kJac, 134), kStays),
    R(kEfl, 162, To(242, 134)),
    R(kEfl, 177, kExpand),
    R(kEfl, 179, kExpand),
    R(kEfl, 181, kExpand),
    R(kEfl, 230, kExpand),
    R(kEfl, 232, kExpand),
    R(kEfl, 234, kExpand),
    R(19, 15, Cell(Test::kEqualX, 19, 9), To(19, 8)),
    R(19, 15, Cell(Test::kEqualX, 19, 80), To(90, 6)),
    R(19, 15, kStays),
    R(194, 67, FirstOf(1)),
    R(194, 100, Zero(218, 1), To(218, 2)),
    R(194, 100, To(218, 1)),
    R(195, 31, Zero(262, 25), To(263, 28)),
    R(195, 31, To(262, 25)),
    R(215, 3, Pos(246, 8), To(246, 8)),
    R(215, 3, Pos(246, 13), To(246, 13)),
    R(215, 3, kNoChange),
    R(238, 13, P({6}), To(242, 99)),
    R(238, 13, To(242, 229)),
    R(345, 1, Cell(Test::kOverridden, kJac, 149), To(242, 149)),
    R(345, 1, To(234, 17)),
    R(349, 6, Zero(380, 8), To(380, 29)),
    R(349, 6, To(380, 8)),
    R(354, 44, kC2X),
    R(357, 4, Cell(Test::kTicked, 357, 2), To(237, 11)),
    R(357, 4, kStays),
    R(357, 5, Cell(Test::kTicked, 357, 2), To(237, 12)),
    R(357, 5, kStays),
    R(357, 6, Cell(Test::kTicked, 357, 2), To(237, 13)),
    R(357, 6, kStays),
    R(357, 7, Cell(Test::kTicked, 357, 2), To(237, 14)),
    R(357, 7, kStays),
    R(372, 15, kC2Filled),
    R(372, 42, NonNeg(kJac, 1), To(242, 1)),
    R(372, 42, To(242, 2)),
    R(372, 43, NonNeg(kJac, 10), To(242, 10)),
    R(372, 43, To(242, 9)),
    R(372, 52, FirstOf(2)),
    R(372, 55, FirstOf(3)),
    R(372, 81, FirstOf(4)),
};

class Values {
public:
    explicit Values(FormPosition& position) : set_(position.currentSet) {}

    const FormCell* At(std::uint16_t form, std::uint16_t cell) const
    {
        return set_ ? CellOf(form, cell, *set_) : nullptr;
    }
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
    long Province() const
    {
        const FormCell* c = At(kTab, kProvinceCell);
        return c ? c->longValue : 0;
    }
    bool C1() const { return Amount(kMin, 107) >= Amount(kMin, 108) || Yes(kFat, 43) || Yes(kIdt, 82); }

private:
    FormSet* set_;
};

bool Holds(const Values& v, const Condition& c)
{
    bool result = true;
    switch (c.test) {
        case Test::kAlways:
            result = true;
            break;
        case Test::kProvinceIn: {
            const long p = v.Province();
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
            result = cell && IsOverridden(*cell);
            break;
        }
        case Test::kEqualX:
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
    return c.negate ? !result : result;
}

// The identification choice: the later of the matching cells wins.
int IdentificationChoice(const Values& v, Location& location, bool filledVariant)
{
    auto hit = [&](std::uint16_t cell) {
        return filledVariant ? !v.Text(kIdt, cell).empty() : v.Text(kIdt, cell) == "X";
    };
    std::uint16_t line = 0;
    if (filledVariant) {
        if (hit(1))
            line = 15;
        else if (hit(46))
            line = 17;
        if (hit(56)) line = 55;
    } else {
        if (hit(1)) line = 15;
        if (hit(46)) line = 17;
        if (hit(56)) line = 55;
    }
    if (line == 0) return 0;
    location.form = kIdt;
    location.cell = line;
    return 1;
}

// The federal line that leads to the provincial or minimum-tax form that
// supplies it.
int FederalLine88(const Values& v, Location& location)
{
    bool set = false;
    bool stays = false;
    Location to = location;
    auto go = [&](std::uint16_t form, std::uint16_t line) {
        to.form = form;
        to.cell = line;
        set = true;
        stays = false;
    };
    const long p = v.Province();
    const bool noSurtax = v.No(kMlt, 153);
    if (noSurtax) {
        if (p == 1 || p == 5 || p == 8 || p == 9) {
            if (v.Yes(kFat, 43)) {
                go(230, 78);
            } else if (v.Amount(kFac, 9) == 0.0) {
                if (p == 8)
                    go(366, 22);
                else if (p == 1)
                    go(191, 5);
                else
                    go(259, 52);
            } else {
                for (std::uint16_t line : {43, 36, 88, 96, 100, 105})
                    if (v.Amount(kFac, line) > 0.0) {
                        go(kFac, line);
                        break;
                    }
            }
        } else if (p == 2) {
            go(259, 48);
        } else if (p == 3) {
            v.Yes(354, 33) ? go(354, 28) : go(259, 48);
        } else if (p == 4) {
            v.Yes(248, 8) ? go(248, 6) : go(259, 48);
        } else if (p == 6) {
            set = true;
            stays = true;
        } else {
            go(259, 50);
        }
    } else if (v.Amount(kMin, 107) < v.Amount(kMin, 108)) {
        v.Amount(kFac, 9) != 0.0 ? go(253, 74) : go(252, 76);
    } else if (p == 1 || p == 5 || p == 7 || p == 8 || p == 9 || v.Amount(kFac, 9) == 0.0) {
        v.Yes(kFat, 43) ? go(253, 74) : go(254, 152);
    } else {
        go(259, 52);
    }
    if (p != 1 && v.Yes(kBcr, 7) && noSurtax) go(190, 6);
    if (!set) return 0;
    if (!stays) location = to;
    return 1;
}

int FirstOfLines(FormPosition& position, const Values& v, Location& location, const FirstOfList& list)
{
    for (std::uint16_t line : list.lines) {
        if (line == 0) break;
        const double amount = v.Amount(kJac, line);
        if (list.nonNegative ? amount >= 0.0 : amount != 0.0) {
            location.form = kJac;
            location.cell = line;
            return list.none.outcome == Outcome::kExpand ? ExpandTarget(position, location) : 1;
        }
    }
    switch (list.none.outcome) {
        case Outcome::kExpand:
            return ExpandTarget(position, location);
        case Outcome::kMove:
            location.form = list.none.form;
            location.cell = list.none.line;
            return 1;
        default:
            return 0;
    }
}

}  // namespace

int ResolveExpandTarget(FormPosition& position, Location& location)
{
    const Values values(position);
    bool formHasRules = false;
    for (const Rule& rule : kRules) {
        if (rule.form != location.form) continue;
        formHasRules = true;
        if (rule.line != location.cell || !Holds(values, rule.a) || !Holds(values, rule.b)) continue;
        const Target& t = rule.target;
        switch (t.outcome) {
            case Outcome::kMove:
                location.form = t.form;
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
                return FirstOfLines(position, values, location, kFirstOfLists[t.list]);
            case Outcome::kFederal88:
                return FederalLine88(values, location);
        }
    }
    if (!formHasRules) return ExpandTarget(position, location);
    if (location.form == kEfl) {
        location.cell = 121;
        return 1;
    }
    return 0;
}

}  // namespace quillon
