// The compiler and evaluator of the review check conditions: a small
// recursive-descent parser over the checks' own words, nodes and sum terms
// kept in flat vectors, and an evaluator that reads cells by their real
// type (long cells as 32-bit values, amounts as reals).
#include "diagnostics/check_conditions.h"

#include "core/base/word_chains.h"
#include "core/cells/cell_library.h"
#include "core/text/day_numbers.h"
#include "core/model/form_model.h"
#include "core/document/form_position.h"
#include "core/model/form_registry.h"
#include "diagnostics/report_stream.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace quillon {

namespace {

using Kind = CheckTable::Kind;
using Op = CheckTable::Op;

// Each row's condition text is compiled once into nodes linked by index, then tested as often as
// needed against the cells of the two sides. The CheckTable constructor runs one ConditionCompiler
// per row, which cuts the text into these tokens and appends to vectors all rows share; the row
// keeps only its root index, or -1 after an error. Holds and Run pass that root to a
// ConditionEvaluator, which walks the nodes recursively. As nodes refer to positions, the vectors
// may grow, but their entries must keep their places.
enum class Token : std::uint8_t { kEnd, kWord, kCell, kNumber, kText, kSymbol };

}  // namespace

// Needs a current set. Without a spouse set the other side stays null, which is what the "spouse"
// condition tests. With one, the other side is whichever set is not current: the taxpayer's while
// the spouse's is current, else the spouse's.
CheckSides SidesOf(const FormPosition& position)
{
    const FormSet* other = nullptr;
    if (position.spouseSet != nullptr)
        other = position.currentSet == position.spouseSet ? position.taxpayerSet : position.spouseSet;
    return CheckSides{.set = *position.currentSet, .other = other};
}

// Reads one condition into the table's vectors.
class ConditionCompiler {
public:
    // Reads the first token at once, because the parse methods expect kind_ and token_ to hold the
    // next unread token. The text is only viewed, so it must outlive the compiler.
    ConditionCompiler(CheckTable& table, std::string_view text) : table_(table), text_(text) { Next(); }

    // Parses from the loosest binding inwards: Or, And, Unary, Test. Nodes added before an error
    // stay in the table, but no root leads to them.
    std::optional<std::uint32_t> Compile()
    {
        const std::optional<std::uint32_t> root = Or();
        // A valid condition may still be followed by words. In "always spouse" parsing stops after
        // "always", and without this test the rest would be dropped unnoticed.
        if (root && kind_ != Token::kEnd) return Fail("unexpected '" + std::string(token_) + "'");
        return root;
    }

    // The first failure's message, which the table copies into its problems when Compile returns
    // nothing.
    std::string error;

private:
    // Keeps the first message only. The innermost rule fails first and knows the exact place, so a
    // later general "bad range" or "bad set" from its caller does not replace it. The empty result
    // lets parse methods return the call directly.
    std::optional<std::uint32_t> Fail(std::string message)
    {
        if (error.empty()) error = std::move(message);
        return std::nullopt;
    }

    // Moves to the next token and leaves pos_ just behind it. Only blanks separate tokens, and the
    // end of the text gives kEnd with an empty token_, however often it is asked.
    void Next()
    {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        const std::size_t start = pos_;
        if (pos_ >= text_.size()) {
            kind_ = Token::kEnd;
            token_ = {};
            return;
        }
        // Gives a zero character beyond the end, so the look at pos_ + 1 below needs no bounds
        // test of its own.
        const auto at = [&](std::size_t i) { return i < text_.size() ? text_[i] : '\0'; };
        // The cast matters because the character tests are undefined for negative values, which a
        // plain char above 127 can have.
        const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
        const char c = text_[pos_];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '#') {
            ++pos_;
            while (std::isalnum(static_cast<unsigned char>(at(pos_)))) ++pos_;
            kind_ = Token::kWord;
            // A dot makes the word a cell only when a digit follows it, so "#12.5" is one cell
            // token, while a word followed by ".." stays a word.
            if (at(pos_) == '.' && digit(at(pos_ + 1))) {
                ++pos_;
                while (digit(at(pos_))) ++pos_;
                kind_ = Token::kCell;
            }
        } else if (digit(c)) {
            while (digit(at(pos_))) ++pos_;
            // The digit test keeps ranges whole: in "3..7" the second character after the 3 is
            // another dot, so the tokens are 3, ".." and 7. In "1.5" the dot belongs to the
            // number.
            if (at(pos_) == '.' && digit(at(pos_ + 1))) {
                ++pos_;
                while (digit(at(pos_))) ++pos_;
            }
            kind_ = Token::kNumber;
        } else if (c == '"') {
            ++pos_;
            while (pos_ < text_.size() && text_[pos_] != '"') ++pos_;
            kind_ = Token::kText;
            // The token is the text without its quotes; the closing quote is stepped over
            // separately so that the next call does not take it for the start of a new text.
            token_ = text_.substr(start + 1, pos_ - start - 1);
            if (pos_ < text_.size()) ++pos_;
            return;
        } else {
            kind_ = Token::kSymbol;
            // Two-character symbols are tried first, otherwise "<=" would arrive as "<" and "=".
            // At the last character substr simply yields one character, and the position moves by
            // 1.
            const std::string_view two = text_.substr(pos_, 2);
            pos_ += (two == "!=" || two == "<=" || two == ">=" || two == "..") ? 2 : 1;
        }
        token_ = text_.substr(start, pos_ - start);
    }

    bool Accept(std::string_view word)
    {
        // Quoted texts are excluded, so a text "or" is not taken for the operator. The whole token
        // must match: "<" does not accept "<=", and "no" does not accept the cell "no.5". A
        // refusal consumes nothing, so callers can try one word after another.
        if (kind_ == Token::kEnd || kind_ == Token::kText || token_ != word) return false;
        Next();
        return true;
    }

    bool Expect(std::string_view word)
    {
        if (Accept(word)) return true;
        Fail("expected '" + std::string(word) + "' at '" + std::string(token_) + "'");
        return false;
    }

    // Returns an index, not a pointer, because a later push_back may move the vector. Operands are
    // added before the node that uses them, so a node's operands have lower indices than itself
    // and the evaluator's recursion ends.
    std::uint32_t Add(const CheckTable::Node& node)
    {
        table_.nodes_.push_back(node);
        return static_cast<std::uint32_t>(table_.nodes_.size() - 1);
    }

    std::optional<std::uint32_t> Binary(Kind kind, std::uint32_t left, std::uint32_t right)
    {
        CheckTable::Node node;
        node.kind = kind;
        node.left = left;
        node.right = right;
        return Add(node);
    }

    // Or calls And for its operands, so "a or b and c" groups as a or (b and c).
    std::optional<std::uint32_t> Or()
    {
        return ParseWordChain([&] { return And(); }, [&] { return Accept("or"); },
                              [&](std::uint32_t l, std::uint32_t r) { return Binary(Kind::kOr, l, r); });
    }

    std::optional<std::uint32_t> And()
    {
        return ParseWordChain([&] { return Unary(); }, [&] { return Accept("and"); },
                              [&](std::uint32_t l, std::uint32_t r) { return Binary(Kind::kAnd, l, r); });
    }

    std::optional<std::uint32_t> Unary()
    {
        // "not" binds tighter than "and": "not a and b" negates a alone. The recursion allows
        // repeated "not".
        if (Accept("not")) {
            const std::optional<std::uint32_t> operand = Unary();
            if (!operand) return std::nullopt;
            CheckTable::Node node;
            node.kind = Kind::kNot;
            node.left = *operand;
            return Add(node);
        }
        // Parentheses group whole conditions, not sums: what stands inside goes through Or again,
        // so it must be a complete test such as "(#1.2 = 3 or spouse)".
        if (Accept("(")) {
            const std::optional<std::uint32_t> inner = Or();
            if (!inner || !Expect(")")) return std::nullopt;
            return inner;
        }
        return Test();
    }

    // Consumes the token only on success, so after a refusal it is still there for the error
    // message. A sign is not part of a number token, so a negative value is not accepted here.
    std::optional<double> Number()
    {
        double value = 0.0;
        if (kind_ != Token::kNumber) return std::nullopt;
        const auto [end, ec] = std::from_chars(token_.data(), token_.data() + token_.size(), value);
        if (ec != std::errc() || end != token_.data() + token_.size()) return std::nullopt;
        Next();
        return value;
    }

    std::optional<std::uint16_t> Whole()
    {
        const std::optional<double> value = Number();
        // The limits come first because converting a double outside the 16-bit range is undefined.
        // The conversion back then refuses fractions: 2.5 becomes 2, which differs from 2.5.
        if (!value || *value < 0 || *value > 0xFFFF ||
            *value != static_cast<double>(static_cast<std::uint16_t>(*value)))
            return std::nullopt;
        return static_cast<std::uint16_t>(*value);
    }

    // "code" or "#n": a form number.
    std::optional<std::uint16_t> FormName(std::string_view name)
    {
        // "#12" gives form 12 without asking the registry, so such a number need not be known
        // there. A lone "#" or a value above 65535 is refused.
        if (!name.empty() && name[0] == '#') {
            unsigned value = 0;
            const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), value);
            if (ec != std::errc() || end != name.data() + name.size() || value > 0xFFFF) return std::nullopt;
            return static_cast<std::uint16_t>(value);
        }
        const std::uint16_t form = FindFormNumber(name);
        if (form == kNoFormNumber) return std::nullopt;
        return form;
    }

    // [other] code.n
    std::optional<CheckTable::CellRef> Cell()
    {
        CheckTable::CellRef ref;
        // The optional word "other" directs the cell to the other side's set. It is consumed
        // before the cell token is checked.
        ref.other = Accept("other");
        if (kind_ != Token::kCell) {
            Fail("expected a cell at '" + std::string(token_) + "'");
            return std::nullopt;
        }
        // A cell token holds exactly one dot, with digits behind it: "#12.5" splits into form
        // "#12" and cell 5.
        const std::size_t dot = token_.find('.');
        const std::optional<std::uint16_t> form = FormName(token_.substr(0, dot));
        unsigned cell = 0;
        const std::string_view cellPart = token_.substr(dot + 1);
        const auto [end, ec] = std::from_chars(cellPart.data(), cellPart.data() + cellPart.size(), cell);
        if (!form || ec != std::errc() || cell > 0xFFFF) {
            Fail("unknown cell '" + std::string(token_) + "'");
            return std::nullopt;
        }
        ref.form = *form;
        ref.cell = static_cast<std::uint16_t>(cell);
        Next();
        return ref;
    }

    // "code, a..b" inside a function's parentheses.
    bool Range(CheckTable::Node& node)
    {
        if (kind_ != Token::kWord) return Fail("expected a form at '" + std::string(token_) + "'"), false;
        const std::optional<std::uint16_t> form = FormName(token_);
        if (!form) return Fail("unknown form '" + std::string(token_) + "'"), false;
        Next();
        // The range reuses the node's cell for its form and first cell; "last" closes it,
        // inclusive.
        node.cell.form = *form;
        if (!Expect(",")) return false;
        const std::optional<std::uint16_t> first = Whole();
        if (!first || !Expect("..")) return Fail("bad range"), false;
        const std::optional<std::uint16_t> last = Whole();
        // Equal bounds are allowed and name one cell, as in 5..5; a reversed range such as 7..3 is
        // refused.
        if (!last || *last < *first) return Fail("bad range"), false;
        node.cell.cell = *first;
        node.last = *last;
        return true;
    }

    // A cell, a constant or day(y-m-d), added to the terms.
    bool TermInto(bool negative)
    {
        CheckTable::Term term;
        term.negative = negative;
        if (kind_ == Token::kNumber) {
            term.constant = *Number();
        } else if (Accept("day")) {
            if (!Expect("(")) return false;
            const std::optional<double> y = Number();
            std::optional<double> m, d;
            if (y && Accept("-")) m = Number();
            if (m && Accept("-")) d = Number();
            std::int32_t day = 0;
            // d is set only when y and m were, so testing it alone covers all three before they
            // are read. The short circuit then checks the parenthesis before the conversion, whose
            // result 0 means no valid date.
            if (!d || !Expect(")") ||
                DateToDayNumber(day, static_cast<std::int32_t>(*d), static_cast<std::int32_t>(*m),
                                static_cast<std::int32_t>(*y)) == 0)
                return Fail("bad date"), false;
            // The date becomes an ordinary constant, so it can be compared with, or subtracted
            // from, a cell that holds a day number.
            term.constant = day;
        } else {
            const std::optional<CheckTable::CellRef> cell = Cell();
            if (!cell) return false;
            term.isCell = true;
            term.cell = *cell;
        }
        table_.terms_.push_back(term);
        return true;
    }

    // A sum of terms: first term index and count.
    bool Sum(std::uint32_t& first, std::uint32_t& count)
    {
        // A sum is a run in the shared terms vector. Each term adds exactly one entry and sums do
        // not nest, so the run has no gaps: "#1.2 - 5 + #1.3" starting at 10 gives first 10 and
        // count 3, with only the middle term negative.
        first = static_cast<std::uint32_t>(table_.terms_.size());
        // The first term takes no sign, so a sum cannot begin with a minus.
        if (!TermInto(false)) return false;
        for (;;) {
            if (Accept("+")) {
                if (!TermInto(false)) return false;
            } else if (Accept("-")) {
                if (!TermInto(true)) return false;
            } else {
                break;
            }
        }
        count = static_cast<std::uint32_t>(table_.terms_.size()) - first;
        return true;
    }

    std::optional<Op> Operator()
    {
        constexpr std::pair<std::string_view, Op> kOps[] = {
            {"=", Op::kEqual},      {"!=", Op::kNotEqual}, {"<", Op::kLess},
            {"<=", Op::kLessEqual}, {">", Op::kGreater},   {">=", Op::kGreaterEqual},
        };
        if (kind_ != Token::kSymbol) return std::nullopt;
        // The order of the table does not matter, since Next has already joined "<=" and its like
        // into one token and Accept compares whole tokens.
        for (const auto& [word, op] : kOps) {
            if (Accept(word)) return op;
        }
        return std::nullopt;
    }

    // "{a, b, ...}" or "a..b" after "in".
    bool Set(CheckTable::Node& node)
    {
        if (Accept("{")) {
            node.kind = Kind::kIn;
            // The set is a run in the shared values vector: "{1, 2, 5}" starting at 4 gives right
            // 4 and rightCount 3. At least one number is required, so "{}" is an error.
            node.right = static_cast<std::uint32_t>(table_.values_.size());
            do {
                const std::optional<double> value = Number();
                if (!value) return Fail("bad set"), false;
                table_.values_.push_back(*value);
            } while (Accept(","));
            node.rightCount = static_cast<std::uint32_t>(table_.values_.size()) - node.right;
            return Expect("}");
        }
        const std::optional<double> low = Number();
        if (!low || !Expect("..")) return Fail("bad set"), false;
        const std::optional<double> high = Number();
        if (!high) return Fail("bad set"), false;
        node.kind = Kind::kInRange;
        // The two bounds are stored side by side, low then high; the evaluator reads them at right
        // and right + 1, so nothing may be pushed between them.
        node.right = static_cast<std::uint32_t>(table_.values_.size());
        table_.values_.push_back(*low);
        table_.values_.push_back(*high);
        return true;
    }

    // Parses what stands in a function's parentheses, whose form depends on the kind: a range for
    // "blank", a cell or range for "overridden", a cell and a text for "equal", and one cell for
    // the others.
    std::optional<std::uint32_t> CellFunction(Kind kind)
    {
        CheckTable::Node node;
        node.kind = kind;
        if (!Expect("(")) return std::nullopt;
        if (kind == Kind::kBlank) {
            if (!Range(node)) return std::nullopt;
        } else if (kind == Kind::kOverridden && kind_ == Token::kWord && token_ != "other") {
            // A bare word here names a form and so starts a range, while a single cell arrives as
            // a cell token. "other" is left out of the test because it introduces a single cell,
            // as in "overridden(other #1.2)".
            node.kind = Kind::kOverriddenRange;
            if (!Range(node)) return std::nullopt;
        } else {
            const std::optional<CheckTable::CellRef> cell = Cell();
            if (!cell) return std::nullopt;
            node.cell = *cell;
            if (kind == Kind::kEqual) {
                if (!Expect(",") || kind_ != Token::kText) return Fail("expected a text");
                // For this kind "right" is a position in the texts vector, not a node.
                node.right = static_cast<std::uint32_t>(table_.texts_.size());
                table_.texts_.emplace_back(token_);
                Next();
            }
        }
        if (!Expect(")")) return std::nullopt;
        return Add(node);
    }

    // Tries the fixed words first and takes anything else for a sum, which must be followed by a
    // comparison or by "in" or "not in".
    std::optional<std::uint32_t> Test()
    {
        CheckTable::Node node;
        if (Accept("always")) {
            node.kind = Kind::kAlways;
            return Add(node);
        }
        if (Accept("spouse")) {
            node.kind = Kind::kSpouse;
            return Add(node);
        }
        constexpr std::pair<std::string_view, Kind> kFunctions[] = {
            {"empty", Kind::kEmpty},   {"filled", Kind::kFilled},
            {"ticked", Kind::kTicked}, {"yes", Kind::kYes},
            {"no", Kind::kNo},         {"equal", Kind::kEqual},
            {"blank", Kind::kBlank},   {"overridden", Kind::kOverridden},
        };
        // Cells of a form that shares its code with one of these words still reach the sum below,
        // as "no.5" is a single token and does not match "no".
        for (const auto& [word, kind] : kFunctions) {
            if (Accept(word)) return CellFunction(kind);
        }
        if (!Sum(node.left, node.leftCount)) return std::nullopt;
        const bool negated = Accept("not");
        if (negated || Accept("in")) {
            if (negated && !Expect("in")) return std::nullopt;
            if (!Set(node)) return std::nullopt;
            const std::uint32_t test = Add(node);
            if (!negated) return test;
            // "not in" has no kind of its own: the set test is added as usual and a negating node
            // put over it, whose index becomes the result.
            CheckTable::Node inverse;
            inverse.kind = Kind::kNot;
            inverse.left = test;
            return Add(inverse);
        }
        const std::optional<Op> op = Operator();
        if (!op) return Fail("expected a comparison at '" + std::string(token_) + "'");
        node.kind = Kind::kCompare;
        node.op = *op;
        if (!Sum(node.right, node.rightCount)) return std::nullopt;
        return Add(node);
    }

    CheckTable& table_;
    std::string_view text_;
    // The first character behind the current token.
    std::size_t pos_ = 0;
    Token kind_ = Token::kEnd;
    // A view into text_, without the quotes for a quoted text.
    std::string_view token_;
};

// Evaluates compiled nodes on the cells of one side.
class ConditionEvaluator {
public:
    // Both arguments are kept by reference and must outlive the evaluator.
    ConditionEvaluator(const CheckTable& table, const CheckSides& sides) : table_(table), sides_(sides) {}

    // With "other" and no spouse set the result is null, which the tests treat as an absent cell
    // rather than an error.
    const FormCell* CellOf(const CheckTable::CellRef& ref) const
    {
        const FormSet* set = ref.other ? sides_.other : &sides_.set;
        return CellIn(set, ref.form, ref.cell);
    }

    // Looks in the copy with index 0 of the form only. Returns null when the set, the form copy or
    // the cell is absent, so callers have a single case to handle.
    const FormCell* CellIn(const FormSet* set, std::uint16_t form, std::uint32_t cell) const
    {
        if (set == nullptr) return nullptr;
        FormCopy* copy = FindFormCopy(form, 0, *set);
        if (copy == nullptr || cell >= copy->cellCount()) return nullptr;
        return &copy->cells[cell];
    }

    // Absent cells and cells of other types count as 0, so a sum over a form that is not there
    // still has a value.
    static double ValueOf(const FormCell* cell)
    {
        if (cell == nullptr) return 0.0;
        if (cell->type == CellType::kLong) return LongOf(*cell);
        if (cell->type == CellType::kAmount) return AmountOf(*cell);
        return 0.0;
    }

    double Sum(std::uint32_t first, std::uint32_t count) const
    {
        double total = 0.0;
        for (std::uint32_t i = first; i < first + count; ++i) {
            const CheckTable::Term& term = table_.terms_[i];
            const double value = term.isCell ? ValueOf(CellOf(term.cell)) : term.constant;
            // The first term starts the total and later ones are added or subtracted from left to
            // right: 10 - 3 + 2 goes 10, 7, 9.
            total = i == first ? (term.negative ? -value : value) : (term.negative ? total - value : total + value);
        }
        return total;
    }

    // Compares the doubles exactly, with no tolerance and no rounding beforehand.
    static bool Compare(Op op, double a, double b)
    {
        switch (op) {
            case Op::kEqual:
                return a == b;
            case Op::kNotEqual:
                return a != b;
            case Op::kLess:
                return a < b;
            case Op::kLessEqual:
                return a <= b;
            case Op::kGreater:
                return a > b;
            case Op::kGreaterEqual:
                return a >= b;
        }
        return false;
    }

    // The meaning of left and right depends on the kind: nodes for not, and, or; the start of a
    // run of terms for the left side of a comparison or set test; and on the right a run of terms,
    // values or one text. A new kind must be read here just as the compiler stored it.
    bool Holds(std::uint32_t index) const
    {
        const CheckTable::Node& node = table_.nodes_[index];
        switch (node.kind) {
            case Kind::kAlways:
                return true;
            case Kind::kSpouse:
                return sides_.other != nullptr;
            case Kind::kCompare:
                return Compare(node.op, Sum(node.left, node.leftCount), Sum(node.right, node.rightCount));
            case Kind::kIn: {
                const double value = Sum(node.left, node.leftCount);
                for (std::uint32_t i = node.right; i < node.right + node.rightCount; ++i) {
                    if (table_.values_[i] == value) return true;
                }
                return false;
            }
            case Kind::kInRange: {
                const double value = Sum(node.left, node.leftCount);
                // Both bounds belong to the range: 3..7 holds for 3 and for 7.
                return value >= table_.values_[node.right] && value <= table_.values_[node.right + 1];
            }
            case Kind::kEmpty:
            case Kind::kFilled: {
                const FormCell* cell = CellOf(node.cell);
                // An absent cell counts as empty, so "empty(other #1.2)" holds without a spouse
                // and "filled" does not. The tests for ticked, yes, no, equal and overridden fail
                // on an absent cell; hence "no" is not the opposite of "yes".
                const bool empty = cell == nullptr || TextOf(*cell).empty();
                return node.kind == Kind::kEmpty ? empty : !empty;
            }
            case Kind::kTicked: {
                const FormCell* cell = CellOf(node.cell);
                return cell != nullptr && IsTicked(*cell) != 0;
            }
            case Kind::kYes: {
                const FormCell* cell = CellOf(node.cell);
                return cell != nullptr && IsYes(*cell) != 0;
            }
            case Kind::kNo: {
                const FormCell* cell = CellOf(node.cell);
                return cell != nullptr && IsNo(*cell) != 0;
            }
            case Kind::kEqual: {
                const FormCell* cell = CellOf(node.cell);
                return cell != nullptr && TextOf(*cell) == table_.texts_[node.right];
            }
            case Kind::kOverridden: {
                const FormCell* cell = CellOf(node.cell);
                return cell != nullptr && IsOverridden(*cell) != 0;
            }
            case Kind::kBlank:
            case Kind::kOverriddenRange: {
                // The 32-bit counter can pass the highest cell number, 65535, so the loop ends
                // even for a range reaching that far. Ranges look at the current side only.
                for (std::uint32_t i = node.cell.cell; i <= node.last; ++i) {
                    const FormCell* cell = CellIn(&sides_.set, node.cell.form, i);
                    // Absent cells are skipped and decide nothing. If the whole form is absent,
                    // "blank" therefore holds and "overridden" does not.
                    if (cell == nullptr) continue;
                    if (node.kind == Kind::kBlank && IsBlankCell(*cell) == 0) return false;
                    if (node.kind == Kind::kOverriddenRange && IsOverridden(*cell) != 0) return true;
                }
                // Reaching the end means no cell decided the matter: none was filled, so "blank"
                // holds, or none was overridden, so "overridden" fails.
                return node.kind == Kind::kBlank;
            }
            case Kind::kNot:
                return !Holds(node.left);
            case Kind::kAnd:
                return Holds(node.left) && Holds(node.right);
            case Kind::kOr:
                return Holds(node.left) || Holds(node.right);
        }
        return false;
    }

private:
    const CheckTable& table_;
    const CheckSides& sides_;
};

// A row that fails to compile does not stop the others; it only gets an entry in the problems.
CheckTable::CheckTable(std::span<const CheckRow> rows) : rows_(rows)
{
    roots_.reserve(rows.size());
    for (const CheckRow& row : rows) {
        ConditionCompiler compiler(*this, row.condition);
        const std::optional<std::uint32_t> root = compiler.Compile();
        // Exactly one entry per row, failed or not, keeps roots_[i] in step with rows_[i]; Run
        // depends on this.
        roots_.push_back(root ? static_cast<std::int32_t>(*root) : -1);
        // The row's message number leads the entry, giving for instance "120: bad range".
        if (!root) problems_.push_back(std::to_string(row.message) + ": " + compiler.error);
    }
}

// An index beyond the rows and a row that did not compile both answer false, so false alone does
// not prove that the condition was tested.
bool CheckTable::Holds(std::size_t i, const CheckSides& sides) const
{
    if (i >= roots_.size() || roots_[i] < 0) return false;
    return ConditionEvaluator(*this, sides).Holds(static_cast<std::uint32_t>(roots_[i]));
}

// Puts the message code of each row that holds into the report, in row order. Rows that did not
// compile are passed over.
void CheckTable::Run(const CheckSides& sides) const
{
    const ConditionEvaluator evaluator(*this, sides);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (roots_[i] >= 0 && evaluator.Holds(static_cast<std::uint32_t>(roots_[i])))
            ReportPutCode(rows_[i].message, 0);
    }
}

}  // namespace quillon
