// The applicability run: the rule conditions compiled once from their words
// into a small tree and evaluated on the side's cells, the rules over the
// copies of statements, the tobyba rule and the link rules of the schedules.
// A run allocates nothing (link nodes made on demand excepted).
#include "engine/applicability.h"
#include "core/model/form_numbers.h"

#include "core/base/word_chains.h"
#include "core/cells/cell_library.h"
#include "core/document/form_position.h"
#include "core/document/return_document.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "core/model/form_registry.h"
#include "engine/applicability_rules.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillon {

namespace {

using namespace applicability;
using namespace forms;

// A form number left bare is a Quebec return form, known by number only.
constexpr std::uint16_t kFormQuebec = 297;  // its cell 149 is Q
constexpr std::uint16_t kQuebecCell = 149;
constexpr std::uint16_t kProvinceCell = 524;  // of towtab

// ---------------------------------------------------------------------------
// The compiled conditions

enum class NodeKind : std::uint8_t {
    kAlways,
    kNever,
    // Evaluated by IsQuebec: cell 149 of form 297 has to be ticked. A missing form or cell makes
    // the test false.
    kQ,
    kProvince,
    kFilled,
    kBlank,
    kTicked,
    kYes,
    kNo,
    kOverridden,
    kAnyFilled,
    // Exact opposite of kAnyFilled over the same range, so it also holds when the form has no copy
    // at all.
    kAllBlank,
    kCompare,
    kCopies,
    kNot,
    kAnd,
    kOr,
};
// Applied to doubles without any tolerance, so kEqual needs exactly the same value on both sides.
enum class CompareOp : std::uint8_t { kGreater, kLess, kEqual, kNotEqual };

// A form of 0 is replaced only at evaluation, by the form whose rule is running. That is why a
// bare "7" in a condition means cell 7 of the ruled form.
struct CellName {
    std::uint16_t form = 0;  // 0: the rule's own form
    std::uint16_t cell = 0;
};

// One node of a condition tree. The trees of all rules share a single vector and point to children
// by index, because push_back may move the nodes and pointers would dangle. Children are added
// before their parent, so the root of a tree is its last node. Indexes are signed 16-bit, which
// limits the whole vector to 32768 nodes.
struct Node {
    NodeKind kind = NodeKind::kNever;
    CompareOp op = CompareOp::kEqual;
    CellName cell;           // the tested cell, the range's form and first cell, the counted form
    std::uint16_t last = 0;  // a range's last cell
    // Never 0 after parsing: the parser refuses "by 0", since the range loop in Evaluator::Holds
    // would not advance with it.
    std::uint16_t step = 1;  // a range's step
    bool rightIsCell = false;
    CellName right;          // a compared cell
    double value = 0.0;      // a compared constant
    std::int16_t left = -1;  // children of not, and, or
    std::int16_t rightChild = -1;
};

// root and rowCount are indexed by form number. Only rows that parsed are counted. If two rows
// name the same form, root keeps the later one, and the count of 2 is reported when the run order
// uses that form.
struct CompiledRules {
    std::vector<Node> nodes;
    std::array<std::int16_t, limits::kPrintFormatEntries> root{};  // -1: no rule
    std::array<std::uint8_t, limits::kPrintFormatEntries> rowCount{};
    std::vector<std::string> problems;
};

// Recursive descent with one token of lookahead in token_. Precedence from loosest to tightest is
// or, and, not. The parser holds views of the text, so the text must outlive it. Nodes added
// before a failure stay in the vector, but no root refers to them.
class ConditionParser {
public:
    ConditionParser(std::string_view text, std::vector<Node>& nodes) : text_(text), nodes_(nodes) {}

    // The root node, or nothing with `error` set.
    std::optional<std::int16_t> Parse()
    {
        Next();
        const std::optional<std::int16_t> root = Or();
        // A complete condition must use up the text. In "7 filled 8" the tree for "7 filled" is
        // built, then the leftover "8" makes the parse fail.
        if (root && !token_.empty()) return Fail("unexpected '" + std::string(token_) + "'");
        return root;
    }

    std::string error;

private:
    // Only the first message is kept. ParseCell can set "unknown form" and return false, and the
    // caller's general "bad ..." message then does not replace it.
    std::optional<std::int16_t> Fail(std::string message)
    {
        if (error.empty()) error = std::move(message);
        return std::nullopt;
    }

    // Moves token_ to the next token; at the end of the text it becomes empty. A parenthesis is a
    // token of its own even without blanks, so "(long)" gives three tokens. Operators do need
    // blanks around them: "7>0" would be read as one word.
    void Next()
    {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        if (pos_ >= text_.size()) {
            token_ = {};
            return;
        }
        const std::size_t start = pos_;
        if (text_[pos_] == '(' || text_[pos_] == ')') {
            ++pos_;
        } else {
            while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '(' && text_[pos_] != ')') ++pos_;
        }
        token_ = text_.substr(start, pos_ - start);
    }

    // Consumes the token only on a match, so callers can try one word after another without
    // backing up.
    bool Accept(std::string_view word)
    {
        if (token_ != word) return false;
        Next();
        return true;
    }

    std::int16_t Add(const Node& node)
    {
        nodes_.push_back(node);
        return static_cast<std::int16_t>(nodes_.size() - 1);
    }

    std::optional<std::int16_t> Binary(NodeKind kind, std::int16_t left, std::int16_t right)
    {
        Node node;
        node.kind = kind;
        node.left = left;
        node.rightChild = right;
        return Add(node);
    }

    std::optional<std::int16_t> Or()
    {
        // Loosest level: its operands are whole And chains, so "a or b and c" groups as a or (b
        // and c).
        return ParseWordChain([&] { return And(); }, [&] { return Accept("or"); },
                              [&](std::int16_t l, std::int16_t r) { return Binary(NodeKind::kOr, l, r); });
    }

    std::optional<std::int16_t> And()
    {
        return ParseWordChain([&] { return Unary(); }, [&] { return Accept("and"); },
                              [&](std::int16_t l, std::int16_t r) { return Binary(NodeKind::kAnd, l, r); });
    }

    std::optional<std::int16_t> Unary()
    {
        // "not" takes exactly one Test. A parenthesis or a second "not" after it is refused,
        // because Test would try to read that token as a cell.
        if (Accept("not")) {
            const std::optional<std::int16_t> operand = Test();
            if (!operand) return std::nullopt;
            Node node;
            node.kind = NodeKind::kNot;
            node.left = *operand;
            return Add(node);
        }
        if (Accept("(")) {
            // Going back to Or inside parentheses restarts at the loosest level, so "(a or b) and
            // c" keeps its grouping.
            const std::optional<std::int16_t> inner = Or();
            if (!inner) return std::nullopt;
            if (!Accept(")")) return Fail("missing ')'");
            return inner;
        }
        return Test();
    }

    // The whole text has to be digits with a value up to 65535. An empty text, a sign or trailing
    // characters give nothing.
    static std::optional<std::uint16_t> Number16(std::string_view text)
    {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value > 0xFFFF) return std::nullopt;
        return static_cast<std::uint16_t>(value);
    }

    // Requires the number to fill the whole token. This is how "12.5" is taken as a constant while
    // "towtab.26" is left for ParseCell.
    static std::optional<double> Constant(std::string_view text)
    {
        double value = 0.0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    }

    // "n", "code.n" or "#m.n"; with `range`, the cell part may be "a-b".
    bool ParseCell(std::string_view text, CellName& name, std::uint16_t* last)
    {
        // Without a dot the text is only a cell and name.form stays 0, the rule's own form.
        // "#48.6" gives form 48, cell 6; any other prefix is looked up through FindFormNumber.
        const std::size_t dot = text.find('.');
        std::string_view cellPart = text;
        if (dot != std::string_view::npos) {
            const std::string_view formPart = text.substr(0, dot);
            cellPart = text.substr(dot + 1);
            if (!formPart.empty() && formPart[0] == '#') {
                const std::optional<std::uint16_t> form = Number16(formPart.substr(1));
                if (!form) return false;
                name.form = *form;
            } else {
                const std::uint16_t form = FindFormNumber(formPart);
                if (form == kNoFormNumber) {
                    // Set directly because this method returns a bool; the caller's Fail then
                    // keeps this more precise text.
                    error = "unknown form '" + std::string(formPart) + "'";
                    return false;
                }
                name.form = form;
            }
        }
        const std::size_t dash = cellPart.find('-');
        if (dash != std::string_view::npos) {
            // Only the any/all tests pass a place for the last cell, so a range anywhere else in a
            // condition is refused.
            if (last == nullptr) return false;
            const std::optional<std::uint16_t> first = Number16(cellPart.substr(0, dash));
            const std::optional<std::uint16_t> end = Number16(cellPart.substr(dash + 1));
            // A reversed range such as "50-10" is an error, not an empty range.
            if (!first || !end || *end < *first) return false;
            name.cell = *first;
            *last = *end;
            return true;
        }
        const std::optional<std::uint16_t> cell = Number16(cellPart);
        if (!cell) return false;
        name.cell = *cell;
        // A single cell in a range test becomes a range of one, with first and last the same.
        if (last != nullptr) *last = *cell;
        return true;
    }

    std::optional<CompareOp> Operator()
    {
        if (Accept(">")) return CompareOp::kGreater;
        if (Accept("<")) return CompareOp::kLess;
        if (Accept("=")) return CompareOp::kEqual;
        if (Accept("!=")) return CompareOp::kNotEqual;
        return std::nullopt;
    }

    // A constant or a cell after an operator, then an optional type reminder.
    bool CompareOperand(Node& node)
    {
        // The constant is tried first, so a bare number on the right is always a value: "7 > 8"
        // compares cell 7 with 8.0. A cell on the right must therefore be written with its form,
        // even if it is the rule's own.
        if (const std::optional<double> constant = Constant(token_)) {
            node.value = *constant;
        } else if (token_.find('.') != std::string_view::npos && ParseCell(token_, node.right, nullptr)) {
            node.rightIsCell = true;
        } else {
            return false;
        }
        Next();
        // The reminder is checked for spelling and then dropped. It does not change the
        // comparison, which goes by the cell's actual type in NumberIn.
        if (Accept("(")) {
            if (!Accept("long") && !Accept("amounts")) return false;
            if (!Accept(")")) return false;
        }
        return true;
    }

    std::optional<std::int16_t> Test()
    {
        Node node;
        if (Accept("always")) {
            node.kind = NodeKind::kAlways;
            return Add(node);
        }
        if (Accept("never")) {
            node.kind = NodeKind::kNever;
            return Add(node);
        }
        if (Accept("Q")) {
            node.kind = NodeKind::kQ;
            return Add(node);
        }
        if (Accept("province")) {
            if (!Accept("code")) return Fail("expected 'code'");
            const std::optional<CompareOp> op = Operator();
            const std::optional<double> code = Constant(token_);
            if (!op || !code) return Fail("bad province test");
            // Constant only looks at the token, so it has to be consumed here before the caller
            // goes on to "and", "or" or ")".
            Next();
            node.kind = NodeKind::kProvince;
            node.op = *op;
            node.value = *code;
            return Add(node);
        }
        if (Accept("copies")) {
            if (!Accept("of") || !ParseCell(token_, node.cell, nullptr)) return Fail("bad copy count");
            // ParseCell puts a number without a dot into the cell part, but here it names a form.
            // "copies of 48 > 1" is first read as cell 48 and becomes form 48 on this line.
            node.cell.form = node.cell.cell;
            Next();
            const std::optional<CompareOp> op = Operator();
            const std::optional<double> count = Constant(token_);
            if (!op || !count) return Fail("bad copy count");
            Next();
            node.kind = NodeKind::kCopies;
            node.op = *op;
            node.value = *count;
            return Add(node);
        }
        const bool any = Accept("any");
        // "all" is tried only when "any" was not consumed; otherwise "any all of ..." would be
        // accepted.
        const bool all = !any && Accept("all");
        if (any || all) {
            if (!Accept("of") || !ParseCell(token_, node.cell, &node.last)) return Fail("bad range");
            Next();
            // "any of 10-50 by 10 filled" tests cells 10, 20, 30, 40 and 50. Without "by" the step
            // stays 1.
            if (Accept("by")) {
                const std::optional<std::uint16_t> step = Number16(token_);
                if (!step || *step == 0) return Fail("bad step");
                node.step = *step;
                Next();
            }
            // The pairing is fixed: "any" goes only with "filled" and "all" only with "blank".
            if (any ? !Accept("filled") : !Accept("blank")) return Fail("bad range test");
            node.kind = any ? NodeKind::kAnyFilled : NodeKind::kAllBlank;
            return Add(node);
        }
        if (token_.empty() || !ParseCell(token_, node.cell, nullptr))
            return Fail("expected a cell at '" + std::string(token_) + "'");
        Next();
        // These words end the test without an operand. If none follows the cell, the token must be
        // a comparison operator.
        constexpr std::array<std::pair<std::string_view, NodeKind>, 6> kWords{{
            {"filled", NodeKind::kFilled},
            {"blank", NodeKind::kBlank},
            {"ticked", NodeKind::kTicked},
            {"yes", NodeKind::kYes},
            {"no", NodeKind::kNo},
            {"overridden", NodeKind::kOverridden},
        }};
        for (const auto& [word, kind] : kWords) {
            if (Accept(word)) {
                node.kind = kind;
                return Add(node);
            }
        }
        const std::optional<CompareOp> op = Operator();
        if (!op || !CompareOperand(node)) return Fail("bad test after a cell");
        node.kind = NodeKind::kCompare;
        node.op = *op;
        return Add(node);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string_view token_;
    std::vector<Node>& nodes_;
};

// Whether a copies or links step of the order names a form that one of the
// walks below knows.
bool HasCopyOrLinkRule(const OrderStep& step)
{
    // Repeats the choices of RunLinkRule and RunCopiesRule. A form added to either walk has to be
    // added here too, or it is reported as having no rule; a form named only here would pass the
    // check and still do nothing in a run.
    const std::uint16_t form = step.first;
    if (step.kind == StepKind::kLinks) return form == kToacaa || form == kTorcaa || form == kToweaa || form == kTowmia;
    if (form == kToasaa || form == 48 || form == kTobyba) return true;
    for (const SummaryLineRule& rule : SummaryLineRules()) {
        if (rule.copiesOf == form) return true;
    }
    for (const ParentSummaryRule& rule : ParentSummaryRules()) {
        if (rule.copiesOf == form) return true;
    }
    return false;
}

// Parses the rule rows first, then checks the run order against them. A row that fails is noted in
// problems and skipped, so the other rules still work and the form of the failed row gets no
// default from it.
CompiledRules CompileRules()
{
    CompiledRules compiled;
    // Needed because 0 is a valid node index: a zeroed root would give forms without a rule the
    // first compiled tree.
    compiled.root.fill(-1);
    for (const RuleRow& row : RuleRows()) {
        if (row.form >= limits::kPrintFormatEntries) {
            compiled.problems.push_back("rule of form " + std::to_string(row.form) + ": no such entry");
            continue;
        }
        ConditionParser parser(row.condition, compiled.nodes);
        const std::optional<std::int16_t> root = parser.Parse();
        if (!root) {
            compiled.problems.push_back("rule of form " + std::to_string(row.form) + ": " + parser.error);
            continue;
        }
        compiled.root[row.form] = *root;
        ++compiled.rowCount[row.form];
    }
    for (const OrderStep& step : RunOrder()) {
        // Copies and links steps name one form in step.first; only rule steps span first to last.
        if (step.kind != StepKind::kRule) {
            if (!HasCopyOrLinkRule(step))
                compiled.problems.push_back("form " + std::to_string(step.first) + " of the run order has no " +
                                            (step.kind == StepKind::kCopies ? "copy" : "link") + " rule");
            continue;
        }
        for (unsigned form = step.first; form <= step.last; ++form) {
            // The range test comes first so that rowCount is never read past its end. A form in a
            // rule step needs exactly one parsed row: none and duplicates are both reported.
            if (form >= limits::kPrintFormatEntries || compiled.rowCount[form] != 1)
                compiled.problems.push_back(
                    "form " + std::to_string(form) + " of the run order has " +
                    std::to_string(form < limits::kPrintFormatEntries ? compiled.rowCount[form] : 0) + " rules");
        }
    }
    return compiled;
}

// Compiled on the first call and kept until the program ends, so later runs only evaluate.
// References to its nodes stay valid because nothing changes them afterwards.
const CompiledRules& Rules()
{
    static const CompiledRules rules = CompileRules();
    return rules;
}

// ---------------------------------------------------------------------------
// Evaluation

// What a run works on: the side being evaluated and the two tables.
struct Run {
    FormPosition& position;
    // Stays the set of the side being evaluated, even while RunLinkRule switches the position to
    // another side.
    FormSet& set;
    int side;
    PrintFormatTable& current;
    // Null when there is no spouse or the caller gave no second table; results for the other side
    // are then dropped.
    PrintFormatTable* other;
};

void WriteDefault(PrintFormatTable& table, unsigned form, bool applies)
{
    // Entry numbers may be computed from line numbers or taken from a copy, so one outside the
    // table is ignored. ComputedDefault reads such an entry as 0.
    if (form < table.size()) table[form].computedDefault = applies ? 1 : 0;
}

std::uint16_t ComputedDefault(const PrintFormatTable& table, unsigned form)
{
    return form < table.size() ? table[form].computedDefault : 0;
}

// A cell of a copy; null when the index is outside it.
const FormCell* CopyCell(const FormCopy* copy, long cell)
{
    // The index is a signed long so that a line number plus a rule's offset can be checked before
    // the cast. A result below 0 or past the last cell gives null, which the helpers below treat
    // as not filled, not overridden and 0.0.
    if (copy == nullptr || cell < 0 || cell >= copy->cellCount()) return nullptr;
    return &copy->cells[static_cast<std::size_t>(cell)];
}

const FormCell* CurrentCell(const FormSet& set, std::uint16_t form, long cell)
{
    // Copy number 0 stands for the form's current copy, so the result depends on the last
    // SelectFormCopy. The walks below rely on this.
    return CopyCell(FindFormCopy(form, 0, set), cell);
}

bool Filled(const FormCell* cell)
{
    // A missing cell counts as not filled, so a "blank" test holds on a form that is absent.
    return cell != nullptr && IsBlankCell(*cell) == 0;
}

bool Overridden(const FormCell* cell)
{
    return cell != nullptr && IsOverridden(*cell) != 0;
}

double NumberIn(const FormCell* cell)
{
    // A missing cell, a text cell and an untyped cell all count as 0.0, so "= 0" holds for them
    // and a text "12" never compares as 12.
    if (cell == nullptr) return 0.0;
    switch (cell->type) {
        case CellType::kAmount:
            return cell->amount;
        case CellType::kLong:
            return static_cast<double>(cell->longValue);
        case CellType::kText:
        case CellType::kNone:
            return 0.0;
    }
    return 0.0;
}

bool Compare(CompareOp op, double a, double b)
{
    switch (op) {
        case CompareOp::kGreater:
            return a > b;
        case CompareOp::kLess:
            return a < b;
        case CompareOp::kEqual:
            return a == b;
        case CompareOp::kNotEqual:
            return a != b;
    }
    return false;
}

bool IsQuebec(const FormSet& set)
{
    const FormCell* q = CurrentCell(set, kFormQuebec, kQuebecCell);
    return q != nullptr && IsTicked(*q) != 0;
}

// Walks a compiled tree by index and writes nothing. It keeps references, so the nodes and the set
// must outlive it.
class Evaluator {
public:
    Evaluator(const std::vector<Node>& nodes, const FormSet& set) : nodes_(nodes), set_(set) {}

    bool Holds(std::int16_t index, std::uint16_t ownForm) const
    {
        // The index has to be a real node: RunSingleRule filters out the -1 of a form without a
        // rule, and parsed nodes carry the children their kind needs.
        const Node& node = nodes_[static_cast<std::size_t>(index)];
        switch (node.kind) {
            case NodeKind::kAlways:
                return true;
            case NodeKind::kNever:
                return false;
            case NodeKind::kQ:
                return IsQuebec(set_);
            case NodeKind::kProvince:
                return Compare(node.op, NumberIn(CurrentCell(set_, kTowtab, kProvinceCell)), node.value);
            case NodeKind::kFilled:
                return Filled(Cell(node.cell, ownForm));
            case NodeKind::kBlank:
                return !Filled(Cell(node.cell, ownForm));
            case NodeKind::kTicked: {
                const FormCell* cell = Cell(node.cell, ownForm);
                return cell != nullptr && IsTicked(*cell) != 0;
            }
            case NodeKind::kYes: {
                const FormCell* cell = Cell(node.cell, ownForm);
                return cell != nullptr && IsYes(*cell) != 0;
            }
            case NodeKind::kNo: {
                const FormCell* cell = Cell(node.cell, ownForm);
                return cell != nullptr && IsNo(*cell) != 0;
            }
            case NodeKind::kOverridden:
                return Overridden(Cell(node.cell, ownForm));
            case NodeKind::kAnyFilled:
            case NodeKind::kAllBlank: {
                const std::uint16_t form = node.cell.form != 0 ? node.cell.form : ownForm;
                const FormCopy* copy = FindFormCopy(form, 0, set_);
                bool anyFilled = false;
                // Stops at the first filled cell. The counter is wider than the 16-bit cell
                // numbers, so a range ending at 65535 cannot wrap round and loop forever.
                for (unsigned cell = node.cell.cell; cell <= node.last && !anyFilled; cell += node.step)
                    anyFilled = Filled(CopyCell(copy, cell));
                return node.kind == NodeKind::kAnyFilled ? anyFilled : !anyFilled;
            }
            case NodeKind::kCompare: {
                const double left = NumberIn(Cell(node.cell, ownForm));
                const double right = node.rightIsCell ? NumberIn(Cell(node.right, ownForm)) : node.value;
                return Compare(node.op, left, right);
            }
            case NodeKind::kCopies:
                return Compare(node.op, static_cast<double>(CountFormCopies(node.cell.form, set_)), node.value);
            case NodeKind::kNot:
                return !Holds(node.left, ownForm);
            case NodeKind::kAnd:
                return Holds(node.left, ownForm) && Holds(node.rightChild, ownForm);
            case NodeKind::kOr:
                return Holds(node.left, ownForm) || Holds(node.rightChild, ownForm);
        }
        return false;
    }

private:
    const FormCell* Cell(const CellName& name, std::uint16_t ownForm) const
    {
        return CurrentCell(set_, name.form != 0 ? name.form : ownForm, name.cell);
    }

    const std::vector<Node>& nodes_;
    const FormSet& set_;
};

void RunSingleRule(Run& run, std::uint16_t form)
{
    const CompiledRules& rules = Rules();
    // A form without a compiled rule keeps whatever its entry already held; it is not reset to 0.
    if (form >= rules.root.size() || rules.root[form] < 0) return;
    const Evaluator evaluator(rules.nodes, run.set);
    // The form is passed as ownForm too, which is what bare cell numbers in its condition refer
    // to.
    WriteDefault(run.current, form, evaluator.Holds(rules.root[form], form));
}

// ---------------------------------------------------------------------------
// Rules over copies

// Makes the form's noted current copy current again at the end of a walk.
class CurrentCopyKeeper {
public:
    CurrentCopyKeeper(FormSet& set, std::uint16_t form)
        : set_(set), form_(form), copy_(CurrentFormCopyNumber(form, set))
    {}
    ~CurrentCopyKeeper()
    {
        // A remembered number of 0 means there was no current copy, so there is nothing to
        // restore.
        if (copy_ != 0) SelectFormCopy(form_, copy_, set_);
    }
    // Not copyable, because a second keeper would select the old copy again at some other moment.
    CurrentCopyKeeper(const CurrentCopyKeeper&) = delete;
    CurrentCopyKeeper& operator=(const CurrentCopyKeeper&) = delete;

private:
    FormSet& set_;
    std::uint16_t form_;
    std::uint16_t copy_;
};

// The entry a statement copy is listed under: its parent form, or its own
// form number for a copy that names none.
unsigned EntryOf(const FormCopy& copy)
{
    // Several copies may share an entry; each one writes it in turn, so the last copy walked
    // decides.
    return copy.parentForm != 0 ? copy.parentForm : copy.formNumber;
}

// Calls visit(copy) for each copy of the form, each made current in turn.
template <typename Visit>
void WalkCopies(FormSet& set, std::uint16_t form, Visit visit)
{
    const FormSlot* slot = FormSlotOf(form, set);
    if (slot == nullptr || slot->copies.empty()) return;
    // Restores the current copy once the walk ends, after the last visit.
    const CurrentCopyKeeper keep(set, form);
    for (FormCopy* copy = FirstCopy(*slot); copy != nullptr; copy = NextCopy(*copy, *slot)) {
        // Selected before the visit so that reads through CurrentCell on this form see the visited
        // copy.
        SelectFormCopy(form, copy->copyNumber, set);
        visit(*copy);
    }
}

// Neither cell overridden and at least one of them filled.
bool SummaryLineFilled(const FormSet& set, std::uint16_t summary, long x, long y)
{
    const FormCell* first = CurrentCell(set, summary, x);
    const FormCell* second = CurrentCell(set, summary, y);
    // An override on either cell turns the result off, even if the other cell is filled. Two
    // missing cells also give false.
    return !Overridden(first) && !Overridden(second) && (Filled(first) || Filled(second));
}

void RunSummaryLineRule(Run& run, const SummaryLineRule& rule)
{
    WalkCopies(run.set, rule.copiesOf, [&](FormCopy& copy) {
        const FormLink* parent = FirstCopyParentAny(run.set, rule.copiesOf, copy.copyNumber);
        const long line = parent != nullptr ? parent->key.cell : 0;
        const bool applies =
            parent != nullptr && SummaryLineFilled(run.set, rule.summary, line + rule.a, line + rule.b);
        WriteDefault(run.current, EntryOf(copy), applies);
    });
}

void RunParentSummaryRule(Run& run, std::uint16_t form)
{
    const bool quebec = IsQuebec(run.set);
    const bool needsQuebec = form == kTobrba || form == kTobrbf;
    WalkCopies(run.set, form, [&](FormCopy& copy) {
        const FormLink* parent = FirstCopyParentAny(run.set, form, copy.copyNumber);
        if (parent == nullptr) {
            WriteDefault(run.current, EntryOf(copy), false);
            return;
        }
        for (const ParentSummaryRule& rule : ParentSummaryRules()) {
            // The first row matching both the form and the parent's form decides. When no row
            // matches, the entry is left untouched, unlike the copy without a parent above, which
            // gets 0.
            if (rule.copiesOf != form || rule.parentForm != parent->key.form) continue;
            const long line = parent->key.cell;
            const long x = rule.fixedCells ? rule.a : line + rule.a;
            const long y = rule.fixedCells ? rule.b : line + rule.b;
            const bool applies = (!needsQuebec || quebec) && SummaryLineFilled(run.set, rule.summary, x, y);
            WriteDefault(run.current, EntryOf(copy), applies);
            return;
        }
    });
}

bool HasParentSummaryRule(std::uint16_t form)
{
    for (const ParentSummaryRule& rule : ParentSummaryRules()) {
        if (rule.copiesOf == form) return true;
    }
    return false;
}

// The amount V of a tobyba copy's line: cell 210 of the tobrba or tobrbf copy
// under a line of the parent's copy; 1.0 when there is none.
double CarryoverAmount(Run& run, const FormLink& parent, std::uint16_t line, std::uint16_t form)
{
    const CellAddress address = InitCellAddress(parent.key.form, parent.key.copy, line);
    const FormLink* child =
        FirstLineChild(run.set, address, InitLocationForm(form, static_cast<std::int16_t>(run.side)));
    // The fallback 1.0 is simply a nonzero value: RunTobybaRule applies a form only when V is
    // exactly 0.0, so a missing child never makes it apply. The selection changes the form's
    // current copy, which the caller's keepers put back.
    if (child == nullptr || SelectFormCopy(form, child->key.copy, run.set) == 0) return 1.0;
    return NumberIn(CurrentCell(run.set, form, 210));
}

void RunTobybaRule(Run& run)
{
    // CarryoverAmount selects copies of both forms during the walk; these two keepers restore them
    // at the end.
    const CurrentCopyKeeper keepTobrba(run.set, kTobrba);
    const CurrentCopyKeeper keepTobrbf(run.set, kTobrbf);
    WalkCopies(run.set, kTobyba, [&](FormCopy& copy) {
        const FormLink* parent = FirstCopyParentAny(run.set, kTobyba, copy.copyNumber);
        // A copy without a parent, or with a parent form or line not handled below, writes nothing
        // and leaves the entry as it was.
        if (parent == nullptr) return;
        const int line = parent->key.cell;
        unsigned target = 0;
        unsigned companion = 0;
        double v = 1.0;
        switch (parent->key.form) {
            case 311: {
                if (line < 100 || line > 109) return;
                target = line == 100 ? kTobyra : kTobyrb + (line - 101);
                companion = line == 100 ? 80 : 537 + (line - 101);
                const CellAddress address = InitCellAddress(kTowrnt, 0, static_cast<std::uint16_t>(line - 98));
                // Side -1 is passed here instead of the run's side, and the set is then taken from
                // the side of the link found. Cell 77 is read by copy number, so no current copy
                // changes. If the child or its set is missing, v stays 1.0.
                if (const FormLink* rental = FirstLineChild(run.set, address, InitLocationForm(kToasra, -1))) {
                    if (const FormSet* set = PositionFormSet(rental->key.side, run.position))
                        v = NumberIn(CopyCell(FindFormCopy(kToasra, rental->key.copy, *set), 77));
                }
                break;
            }
            case 306:
            case 310: {
                if (line < 119 || line > 128) return;
                if (line <= 123)
                    v = CarryoverAmount(run, *parent, static_cast<std::uint16_t>(line - 93), kTobrba);
                else
                    v = CarryoverAmount(run, *parent, static_cast<std::uint16_t>(74 + 5 * (line - 124)), kTobrbf);
                // For parent 310 the forms are reached by offset, so kTobypa and kTobrpa must each
                // begin ten consecutive numbers. For 306 the table lists each pair, and its index
                // stays within 0 to 9 thanks to the line check above.
                if (parent->key.form == 310) {
                    target = kTobypa + (line - 119);
                    companion = kTobrpa + (line - 119);
                } else {
                    constexpr std::array<std::pair<unsigned, unsigned>, 10> kTargets{{
                        {kTobyba, kTobrba},
                        {kTobybb, kTobrbb},
                        {kTobybc, kTobrbc},
                        {kTobybd, kTobrbd},
                        {kTobybe, kTobrbe},
                        {kTobybf, kTobrbf},
                        {kTobybg, kTobrbg},
                        {kTobybh, kTobrbh},
                        {kTobybi, kTobrbi},
                        {kTobybj, kTobrbj},
                    }};
                    target = kTargets[static_cast<std::size_t>(line - 119)].first;
                    companion = kTargets[static_cast<std::size_t>(line - 119)].second;
                }
                break;
            }
            case 307: {
                if (line != 40 && line != 41) return;
                v = line == 40 ? CarryoverAmount(run, *parent, 14, kTobrba)
                               : CarryoverAmount(run, *parent, static_cast<std::uint16_t>(line - 6), kTobrbf);
                target = line == 40 ? kTobyca : kTobycf;
                companion = line == 40 ? kTobrca : kTobrcf;
                break;
            }
            default:
                return;
        }
        // Reads the companion's result from the same table, so the companion's step has to come
        // earlier in the run order; otherwise the value left from before is used.
        WriteDefault(run.current, target, v == 0.0 && ComputedDefault(run.current, companion) != 0);
    });
}

void RunCopiesRule(Run& run, std::uint16_t form)
{
    if (form == kTobyba) {
        RunTobybaRule(run);
        return;
    }
    if (form == 48 || form == kToasaa) {
        const bool quebec = IsQuebec(run.set);
        WalkCopies(run.set, form, [&](FormCopy& copy) {
            // Form 48 needs Q and a filled cell 6. For toasaa the long value of cell 4 is read
            // directly, without looking at the cell type.
            const bool applies = form == 48 ? quebec && Filled(CopyCell(&copy, 6))
                                            : CopyCell(&copy, 4) != nullptr && CopyCell(&copy, 4)->longValue != 0;
            WriteDefault(run.current, EntryOf(copy), applies);
        });
        return;
    }
    for (const SummaryLineRule& rule : SummaryLineRules()) {
        // The first matching row ends the search, so a form listed here never reaches the parent
        // summary rules.
        if (rule.copiesOf == form) {
            RunSummaryLineRule(run, rule);
            return;
        }
    }
    if (HasParentSummaryRule(form)) RunParentSummaryRule(run, form);
}

// ---------------------------------------------------------------------------
// Link rules of the schedules

std::optional<std::uint16_t> CompanionOf(std::span<const CompanionPair> table, std::uint16_t statement)
{
    // An empty result means the table does not cover this statement; RunLinkRule then skips that
    // parent.
    for (const CompanionPair& pair : table) {
        if (pair.statement == statement) return pair.companion;
    }
    return std::nullopt;
}

bool AnyFilledIn(const FormCopy& copy, long first, long last)
{
    // Both ends are included, and cells past the end of the copy count as not filled.
    for (long cell = first; cell <= last; ++cell) {
        if (Filled(CopyCell(&copy, cell))) return true;
    }
    return false;
}

void RunLinkRule(Run& run, std::uint16_t form)
{
    std::span<const CompanionPair> table;
    switch (form) {
        case kToacaa:
            table = CompanionFormToac();
            break;
        case kTorcaa:
            table = CompanionFormTorc();
            break;
        case kToweaa:
            table = CompanionFormTowe();
            break;
        case kTowmia:
            table = CompanionFormTowmi();
            break;
        default:
            return;
    }
    const CurrentCopyKeeper keepTobrba(run.set, kTobrba);
    const CurrentCopyKeeper keepTobrbf(run.set, kTobrbf);
    WalkCopies(run.set, form, [&](FormCopy& copy) {
        const Location own = InitLocationCopy(form, copy.copyNumber, static_cast<std::int16_t>(run.side));
        FormLink* node = GetCopyLinkNode(run.set, own);
        // Returns before the position's side is changed, so there is nothing to restore on this
        // path.
        if (node == nullptr) return;
        SetPositionSide(node->key.side, run.position);
        // A schedule copy may hang under several statements. Parents that lead to the same entry
        // overwrite one another, and the last one decides.
        for (const FormLink* parent : node->parents) {
            // The parent may belong to the other side, so its set is looked up by its own side
            // instead of using run.set.
            const FormSet* parentSet = PositionFormSet(parent->key.side, run.position);
            const FormCopy* statement =
                parentSet != nullptr ? FindFormCopy(parent->key.form, parent->key.copy, *parentSet) : nullptr;
            if (statement == nullptr) continue;
            // The lookup uses the form the statement copy is listed under, not the statement's own
            // form number.
            const std::optional<std::uint16_t> companion = CompanionOf(table, statement->parentForm);
            if (!companion) continue;
            bool applies = false;
            switch (form) {
                case kToacaa:
                    applies = Filled(CopyCell(&copy, 59));
                    break;
                case kTorcaa: {
                    // Besides a filled cell among 31 to 50 of the schedule, a tobrba or tobrbf
                    // parent must have exactly "X" in its cell 19. Other parents skip that second
                    // test.
                    applies = AnyFilledIn(copy, 31, 50);
                    if (applies && (parent->key.form == kTobrba || parent->key.form == kTobrbf)) {
                        const FormCell* mark = CopyCell(statement, 19);
                        applies = mark != nullptr && TextOf(*mark) == "X";
                    }
                    break;
                }
                case kToweaa:
                    applies = AnyFilledIn(copy, 7, 9);
                    break;
                case kTowmia:
                    // Cells count in pairs, 3 with 1 and 4 with 2. Cells 4 and 1 filled alone give
                    // false.
                    applies = (Filled(CopyCell(&copy, 3)) && Filled(CopyCell(&copy, 1))) ||
                              (Filled(CopyCell(&copy, 4)) && Filled(CopyCell(&copy, 2)));
                    break;
                default:
                    break;
            }
            // For a parent on the run's side, torcaa writes the companion's entry and the other
            // schedules write the copy's own entry. For a parent on the other side, the
            // companion's entry in the other table is written, if there is one.
            if (parent->key.side == run.side)
                WriteDefault(run.current, form == kTorcaa ? *companion : EntryOf(copy), applies);
            else if (run.other != nullptr)
                WriteDefault(*run.other, *companion, applies);
        }
        // Puts the position back on the evaluated side before the next copy is visited.
        SetPositionSide(run.side, run.position);
    });
}

}  // namespace

long ComputeDefaultApplicability(FormPosition& position, PrintFormatTable& current, PrintFormatTable* other)
{
    if (position.currentSet == nullptr) return 0;
    const int side = IsSpouseCurrent(position) != 0 ? 1 : 0;
    // The other table is dropped when the position has no spouse, even if the caller passed one.
    Run run{position, *position.currentSet, side, current, HasSpouse(position) != 0 ? other : nullptr};
    // The steps run strictly in table order, because later ones may read defaults written by
    // earlier ones, as RunTobybaRule does.
    for (const OrderStep& step : RunOrder()) {
        switch (step.kind) {
            case StepKind::kRule:
                for (unsigned form = step.first; form <= step.last; ++form)
                    RunSingleRule(run, static_cast<std::uint16_t>(form));
                break;
            case StepKind::kCopies:
                RunCopiesRule(run, step.first);
                break;
            case StepKind::kLinks:
                RunLinkRule(run, step.first);
                break;
        }
    }
    // Leaves the position on the side it had at the start.
    SetPositionSide(side, position);
    return 0;
}

long ComputeDefaultApplicability(FormPosition& position, ReturnDocument& document)
{
    const int side = IsSpouseCurrent(position) != 0 ? 1 : 0;
    PrintFormatTable* current = document.printFormatTable(side);
    // Without a table for the current side nothing is computed, and 0 is returned just as after a
    // full run.
    if (current == nullptr) return 0;
    PrintFormatTable* other = document.HasSpouse() ? document.printFormatTable(1 - side) : nullptr;
    return ComputeDefaultApplicability(position, *current, other);
}

std::vector<std::string> ApplicabilityRuleProblems()
{
    // Compiles the rules if no run has done so yet, and needs no open document. An empty list
    // means that the rows parsed and the run order matched them.
    return Rules().problems;
}

}  // namespace quillon
