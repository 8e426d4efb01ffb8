// The conditions of the review checks, kept in the checks' own words
// ("towidt.26 in {1, 6} and towdep.6 = 0") and compiled once into a small
// tree that is evaluated on the cells of the side being reviewed.
//
// Words: code.n or #form.n (a cell of the current copy), other code.n (the
// same cell on the other side), numbers, sums a + b - c (left to right);
// = != < <= > >=; x in {a, b}, x in a..b, x not in {...}; empty(x),
// filled(x), ticked(x), yes(x), no(x), equal(x, "text"), blank(code, a..b),
// overridden(x), overridden(code, a..b); spouse, always; not, and, or and
// parentheses (and binds before or; both stop at the first test that
// decides).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class FormSet;
struct FormPosition;

// One check: its message and the condition that raises it.
struct CheckRow {
    std::uint16_t message = 0;
    std::string_view condition;
};

// The side a check reads: the reviewed side's set and the other side's
// (null without a spouse return).
struct CheckSides {
    const FormSet& set;
    const FormSet* other = nullptr;
};
// The reviewed side of a position (its current set) and the other side.
CheckSides SidesOf(const FormPosition& position);

class CheckTable {
public:
    explicit CheckTable(std::span<const CheckRow> rows);

    // Writes the message of every row whose condition holds, in row order,
    // with ReportPutCode(n, 0).
    void Run(const CheckSides& sides) const;
    // Whether row i's condition holds.
    bool Holds(std::size_t i, const CheckSides& sides) const;

    // The rows that do not read as check conditions ("message: reason").
    const std::vector<std::string>& problems() const { return problems_; }

    // A cell named by a condition.
    struct CellRef {
        std::uint16_t form = 0;
        std::uint16_t cell = 0;
        bool other = false;
    };
    // One term of a sum: a cell or a constant, added or taken away.
    struct Term {
        bool negative = false;
        bool isCell = false;
        CellRef cell;
        double constant = 0.0;
    };
    enum class Kind : std::uint8_t {
        kAlways,
        kSpouse,
        kCompare,
        kIn,
        kInRange,
        kEmpty,
        kFilled,
        kTicked,
        kYes,
        kNo,
        kEqual,
        kBlank,
        kOverridden,
        kOverriddenRange,
        kNot,
        kAnd,
        kOr,
    };
    enum class Op : std::uint8_t { kEqual, kNotEqual, kLess, kLessEqual, kGreater, kGreaterEqual };
    struct Node {
        Kind kind = Kind::kAlways;
        Op op = Op::kEqual;
        CellRef cell;            // the tested cell; a range's form and first cell
        std::uint16_t last = 0;  // a range's last cell
        std::uint32_t left = 0;  // first term of the left sum; a child
        std::uint32_t leftCount = 0;
        std::uint32_t right = 0;  // first term of the right sum; a child; first value; text index
        std::uint32_t rightCount = 0;
    };

private:
    std::span<const CheckRow> rows_;
    std::vector<Node> nodes_;
    std::vector<Term> terms_;
    std::vector<double> values_;
    std::vector<std::string> texts_;
    std::vector<std::int32_t> roots_;  // -1: the row does not compile
    std::vector<std::string> problems_;

    friend class ConditionCompiler;
    friend class ConditionEvaluator;
};

}  // namespace quillon
