// The expression language: tokenizer, reduction by parentheses then by
// operator code, operands from the cells of the expression's return.
#include "printing/layout/layout_expression.h"

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "core/settings/message_box.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace quillon {

namespace {

// These three values are shared by all evaluations. The return is only pointed to, not owned, so
// it must stay alive for as long as it is set here.
FormSet* g_return = nullptr;
double g_printing = 0.0;
// Result of the latest expression that gave one, read by @last.
double g_last = 0.0;

using namespace expr_token;

// `format` must hold exactly one %s. snprintf cuts the message to fit the buffer, so a long name
// can't overrun it.
void ExprError(const char* format, const std::string& name)
{
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, format, name.c_str());
    ShowPlainMessage(buffer);
}

bool IsLetter(char c)
{
    // The cast matters for characters above 127: a negative char passed to isalpha is undefined
    // behaviour.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The cell a valid name gives in the expression's return; null after the
// name's error message.
const FormCell* NamedCell(const std::string& name, bool reportErrors)
{
    CellAddress address;
    // A name that doesn't parse and a return that isn't set end alike, with the same message.
    if (!ParseCellName(name, address) || !g_return) {
        if (reportErrors) ExprError("Bad cell name %s", name);
        return nullptr;
    }
    const FormCell* cell = CellAt(address.form, address.cell, 0, *g_return);
    if (!cell) {
        if (reportErrors) ExprError("Bad cell number %s", name);
        return nullptr;
    }
    return cell;
}

double OperandValue(const ExprToken& token)
{
    switch (token.kind) {
        case kNumber:
            return token.value;
        case kCellName: {
            const FormCell* cell = NamedCell(token.text, true);
            if (!cell) return 0.0;
            // Only amount and long cells have a value in arithmetic; a cell of any other type
            // reports an error and counts as 0.
            if (cell->type == CellType::kAmount) return cell->amount;
            if (cell->type == CellType::kLong) return static_cast<double>(cell->longValue);
            ExprError("Bad cell type %s", token.text);
            return 0.0;
        }
        default:
            // Strings and other tokens that are not values count as 0 without a message.
            return 0.0;
    }
}

// The text of an operand that stands for a text: a string or a text cell.
bool OperandText(const ExprToken& token, std::string& text)
{
    if (token.kind == kString) {
        text = token.text;
        return true;
    }
    if (token.kind == kCellName) {
        // Errors stay silent here because this is only a test: when it fails, the caller can go on
        // to OperandValue, which reports them.
        const FormCell* cell = NamedCell(token.text, false);
        if (cell && cell->type == CellType::kText) {
            text = std::string(cell->text.view());
            return true;
        }
    }
    return false;
}

double Equal(const ExprToken& l, const ExprToken& r)
{
    std::string left;
    // The left operand decides whether texts or numbers are compared.
    if (OperandText(l, left)) {
        std::string right;
        // A text compared with something that is not a text is not equal to it.
        if (!OperandText(r, right)) return 0.0;
        // Case is ignored, so "Yes" equals "YES". The lengths are compared first, because
        // strncasecmp looks only at the left length and would take "Yes" and "Yesterday" as equal.
        return left.size() == right.size() && strncasecmp(left.c_str(), right.c_str(), left.size()) == 0 ? 1.0 : 0.0;
    }
    return OperandValue(l) == OperandValue(r) ? 1.0 : 0.0;
}

using Operation = double (*)(const ExprToken&, const ExprToken&);

// The index is the operator code that ExprTokenize assigns, and also the order in which Reduce
// applies the operators. Entries 0 to 2 are the sign minus, sign plus and "not", which use only
// the right operand. Moving an entry means changing the tokenizer's codes and the `code <= 2` test
// too.
constexpr std::array<Operation, 15> kOperations{
    [](const ExprToken&, const ExprToken& x) { return -OperandValue(x); },
    [](const ExprToken&, const ExprToken& x) { return OperandValue(x); },
    [](const ExprToken&, const ExprToken& x) { return OperandValue(x) == 0.0 ? 1.0 : 0.0; },
    [](const ExprToken& l, const ExprToken& r) { return OperandValue(l) * OperandValue(r); },
    [](const ExprToken& l, const ExprToken& r) { return OperandValue(l) / OperandValue(r); },
    [](const ExprToken& l, const ExprToken& r) { return OperandValue(l) + OperandValue(r); },
    [](const ExprToken& l, const ExprToken& r) { return OperandValue(l) - OperandValue(r); },
    [](const ExprToken& l, const ExprToken& r) { return OperandValue(l) < OperandValue(r) ? 1.0 : 0.0; },
    [](const ExprToken& l, const ExprToken& r) { return OperandValue(l) <= OperandValue(r) ? 1.0 : 0.0; },
    [](const ExprToken& l, const ExprToken& r) { return OperandValue(l) > OperandValue(r) ? 1.0 : 0.0; },
    [](const ExprToken& l, const ExprToken& r) { return OperandValue(l) >= OperandValue(r) ? 1.0 : 0.0; },
    [](const ExprToken& l, const ExprToken& r) { return Equal(l, r); },
    [](const ExprToken& l, const ExprToken& r) { return 1.0 - Equal(l, r); },
    [](const ExprToken& l, const ExprToken& r) { return OperandValue(l) != 0.0 || OperandValue(r) != 0.0 ? 1.0 : 0.0; },
    [](const ExprToken& l, const ExprToken& r) { return OperandValue(l) != 0.0 && OperandValue(r) != 0.0 ? 1.0 : 0.0; },
};

// Reduced tokens are marked as consumed and stay in place, so indexes held by callers remain
// valid; neighbours are found by stepping over them. `end` means there is none.
std::size_t NextLive(const ExprTokens& t, std::size_t from, std::size_t end)
{
    for (std::size_t i = from; i < end; ++i) {
        if (t[i].kind != kConsumed) return i;
    }
    return end;
}

std::size_t PreviousLive(const ExprTokens& t, std::size_t begin, std::size_t before)
{
    for (std::size_t i = before; i > begin; --i) {
        if (t[i - 1].kind != kConsumed) return i - 1;
    }
    // Index 0 is a valid result, so "none" needs a value that can't be an index.
    return SIZE_MAX;
}

bool IsFunction(const std::string& name, const char* wanted)
{
    return strcasecmp(name.c_str(), wanted) == 0;
}

// Evaluates the call at `call` with the arguments left in (open, close).
void EvaluateCall(ExprTokens& t, std::size_t call, std::size_t open, std::size_t close)
{
    // Reduce has already worked out the inside of the parentheses, so an argument such as `2 + 3`
    // is down to one live token here.
    std::vector<std::size_t> args;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (t[i].kind != kConsumed && t[i].kind != kComma) args.push_back(i);
    }
    const std::string& name = t[call].text;
    // Stays 0 for functions without arguments. An unknown name also gets through and yields 0.
    std::size_t needed = 0;
    if (IsFunction(name, "@rempty"))
        needed = 2;
    else if (IsFunction(name, "@empty"))
        needed = 1;
    double value = 0.0;
    bool ok = true;
    if (args.size() < needed) {
        ShowPlainMessage("No enough params to function call");
        ok = false;
    }
    CellAddress a{}, b{};
    // `ok` is tested first, so args[0] is read only when the count check has passed.
    if (ok && needed >= 1 && (t[args[0]].kind != kCellName || !ParseCellName(t[args[0]].text, a))) ok = false;
    if (ok && needed >= 2 && (t[args[1]].kind != kCellName || !ParseCellName(t[args[1]].text, b))) ok = false;
    // The count condition keeps this message from following the one about missing arguments.
    if (!ok && args.size() >= needed) ShowPlainMessage("bad cell name for function call");
    if (ok) {
        if (IsFunction(name, "@rempty")) {
            value = 1.0;
            // Both ends are included: cells 10 to 12 check 10, 11 and 12 on the first name's form.
            // One filled cell makes the result 0; a cell that isn't found counts as blank.
            for (std::uint32_t line = a.cell; line <= b.cell; ++line) {
                const FormCell* cell =
                    g_return ? CellAt(a.form, static_cast<std::uint16_t>(line), 0, *g_return) : nullptr;
                if (cell && !IsBlankCell(*cell)) {
                    value = 0.0;
                    break;
                }
            }
        } else if (IsFunction(name, "@empty")) {
            const FormCell* cell = g_return ? CellAt(a.form, a.cell, 0, *g_return) : nullptr;
            value = !cell || IsBlankCell(*cell) ? 1.0 : 0.0;
        } else if (IsFunction(name, "@last")) {
            value = g_last;
        } else if (IsFunction(name, "@IsPrinting")) {
            value = g_printing != 0.0 ? 1.0 : 0.0;
        }
    }
    for (std::size_t i = open + 1; i < close; ++i) {
        if (t[i].kind == kComma) t[i].kind = kConsumed;
    }
    // Arguments and commas are used up even after an error, leaving only the function's own token.
    // On success that token becomes a number; otherwise it stays a function, which counts as 0
    // when used as an operand.
    for (std::size_t i : args) t[i].kind = kConsumed;
    if (ok) {
        t[call].kind = kNumber;
        t[call].value = value;
    }
}

void Reduce(ExprTokens& t, std::size_t begin, std::size_t end)
{
    // Parentheses, left to right.
    for (std::size_t i = begin; i < end; ++i) {
        if (t[i].kind != kOpen) continue;
        // A parenthesis belongs to a call when the nearest live token before it is a function
        // name. This is settled before the inside is reduced.
        const std::size_t before = PreviousLive(t, begin, i);
        const bool call = before != SIZE_MAX && t[before].kind == kFunction;
        t[i].kind = kConsumed;
        int depth = 1;
        std::size_t close = i + 1;
        // Finds the matching parenthesis by depth, so inner pairs are passed over. If it is
        // missing, `close` ends up at `end` and everything that remains counts as inside.
        for (; close < end; ++close) {
            if (t[close].kind == kOpen) ++depth;
            if (t[close].kind == kClose && --depth == 0) break;
        }
        // The inside comes first, so that a call finds finished arguments and an outer operator
        // finds a single value.
        Reduce(t, i + 1, close);
        if (call) EvaluateCall(t, before, i, close);
        if (close < end) t[close].kind = kConsumed;
        // Inner parentheses were handled by the recursive call, so the scan goes on after the
        // closing one.
        i = close;
    }
    // Operators by code, each code left to right.
    for (std::size_t code = 0; code < kOperations.size(); ++code) {
        // Each code is a precedence level of its own. 2 + 3 * 4 gives 14, as * (3) comes before +
        // (5); 10 - 2 + 3 gives 5, as + comes before - (6).
        for (std::size_t i = begin; i < end; ++i) {
            if (t[i].kind != kOperator || static_cast<std::uint16_t>(t[i].value) != code) continue;
            const std::size_t right = NextLive(t, i + 1, end);
            // Stands in for an operand that is missing at either end of the range.
            const ExprToken none;
            const ExprToken& r = right < end ? t[right] : none;
            double value = 0.0;
            // A sign or "not" leaves the token on its left alone. In 3 * -2 the minus first turns
            // into -2, and the multiplication then finds it as its right operand.
            if (code <= 2) {
                value = kOperations[code](none, r);
            } else {
                const std::size_t left = PreviousLive(t, begin, i);
                const ExprToken& l = left != SIZE_MAX ? t[left] : none;
                value = kOperations[code](l, r);
                if (left != SIZE_MAX) t[left].kind = kConsumed;
            }
            if (right < end) t[right].kind = kConsumed;
            // The result takes the operator's place and both operands are consumed, so 2 + 3 * 4
            // goes from 2, +, 12 to the single number 14. The value is computed before this, while
            // the operands still have their kinds.
            t[i].kind = kNumber;
            t[i].value = value;
            t[i].text.clear();
        }
    }
}

}  // namespace

void SetExpressionReturn(FormSet* set)
{
    g_return = set;
}

FormSet* ExpressionReturn()
{
    return g_return;
}

void SetIsPrinting(int printing)
{
    g_printing = static_cast<double>(printing);
}

void ResetExpressionState()
{
    // Only the value of @last is reset; the return and the printing flag stay as set.
    g_last = 0.0;
}

int ParseCellName(std::string_view name, CellAddress& out)
{
    std::size_t i = 0;
    std::string code;
    while (i < name.size() && IsLetter(name[i])) {
        // Letters after the eighth, and below digits after the third, are read but not kept, so a
        // cell number is at most 999. Anything after the digits is ignored.
        if (code.size() < 8) code.push_back(name[i]);
        ++i;
    }
    std::string digits;
    while (i < name.size() && IsDigit(name[i])) {
        if (digits.size() < 3) digits.push_back(name[i]);
        ++i;
    }
    // Both parts are required. On every failure `out` is left as it was.
    if (code.empty() || digits.empty()) return 0;
    const std::uint16_t form = FindFormNumber(code);
    if (form == 0xFFFF) return 0;
    out = CellAddress{form, 0, static_cast<std::uint16_t>(std::atoi(digits.c_str()))};
    return 1;
}

ExprTokens ExprTokenize(std::string_view text)
{
    ExprTokens tokens;
    const auto push = [&](std::uint16_t kind, double value = 0.0, std::string s = {}) {
        // One place is held back for the end token, which is appended directly after the loop, so
        // even a cut expression is properly ended.
        if (tokens.size() >= kMaxExprTokens - 1) return;  // the rest of a too long expression is left out
        if (s.size() > kMaxExprTokenText) s.resize(kMaxExprTokenText);
        tokens.push_back(ExprToken{kind, value, std::move(s)});
    };
    // Tells a sign from an operation: + or - is a sign at the start and after an operator, an
    // opening parenthesis or a comma. In `A1 - -2` the first minus gets code 6 and the second code
    // 0.
    const auto signPosition = [&] {
        return tokens.empty() || tokens.back().kind == kOperator || tokens.back().kind == kOpen ||
               tokens.back().kind == kComma;
    };
    std::size_t i = 0;
    const auto next = [&](char c) { return i + 1 < text.size() && text[i + 1] == c; };
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {  // NOLINT(bugprone-branch-clone): blanks and unknown characters alike
            ++i;
        } else if (IsDigit(c)) {
            std::size_t j = i;
            while (j < text.size() && (IsDigit(text[j]) || text[j] == '.')) ++j;
            const std::string number(text.substr(i, j - i));
            // strtod stops at a second point, so 1.2.3 is read as 1.2 while the whole run is
            // passed.
            push(kNumber, std::strtod(number.c_str(), nullptr));
            i = j;
        } else if (IsLetter(c) || c == '@' || c == '_') {
            std::size_t j = i + 1;
            while (j < text.size() && (IsLetter(text[j]) || IsDigit(text[j]) || text[j] == '_')) ++j;
            std::string name(text.substr(i, j - i));
            while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
            // Only a following parenthesis, with blanks allowed before it, makes a name a
            // function; any other name is taken as a cell name and checked later.
            push(j < text.size() && text[j] == '(' ? kFunction : kCellName, 0.0, std::move(name));
            i = j;
        } else if (c == '"') {
            const std::size_t close = text.find('"', i + 1);
            // A string without a closing quote runs to the end of the text.
            const std::size_t stop = close == std::string_view::npos ? text.size() : close;
            push(kString, 0.0, std::string(text.substr(i + 1, stop - i - 1)));
            i = close == std::string_view::npos ? text.size() : close + 1;
        } else if (c == '(' || c == ')' || c == ',') {
            push(c == '(' ? kOpen : c == ')' ? kClose : kComma);
            ++i;
        } else if (c == '+' || c == '-') {
            const bool sign = signPosition();
            push(kOperator, c == '+' ? (sign ? 1 : 5) : (sign ? 0 : 6));
            ++i;
        } else if (c == '*' || c == '/') {
            push(kOperator, c == '*' ? 3 : 4);
            ++i;
        } else if (c == '!') {
            // `!=` and `<>` share code 12; a lone `!` is "not", code 2.
            push(kOperator, next('=') ? 12 : 2);
            i += next('=') ? 2 : 1;
        } else if (c == '<') {
            const bool eq = next('='), ne = next('>');
            push(kOperator, eq ? 8 : ne ? 12 : 7);
            i += eq || ne ? 2 : 1;
        } else if (c == '>') {
            push(kOperator, next('=') ? 10 : 9);
            i += next('=') ? 2 : 1;
        } else if (c == '=') {
            push(kOperator, 11);
            // `=` and `==` mean the same, as do `&` and `&&`, `|` and `||`; the second character
            // is just skipped.
            i += next('=') ? 2 : 1;
        } else if (c == '&' || c == '|') {
            push(kOperator, c == '&' ? 14 : 13);
            i += next(c) ? 2 : 1;
        } else {
            ++i;  // any other character is passed over
        }
    }
    tokens.push_back(ExprToken{kEnd, 0.0, {}});
    return tokens;
}

void ExprReduce(ExprTokens& tokens)
{
    // The end token is kept out of the range. The check for an empty list is needed because size()
    // - 1 would wrap around to a huge value.
    Reduce(tokens, 0, tokens.empty() ? 0 : tokens.size() - 1);
}

bool ExprResult(ExprTokens& tokens, double* result)
{
    // The first number or valid cell name left after reduction is the result; other tokens are
    // passed over. If there is none, neither `result` nor the value of @last changes.
    for (const ExprToken& token : tokens) {
        double value = 0.0;
        if (token.kind == kNumber) {
            value = token.value;
        } else if (token.kind == kCellName) {
            CellAddress address;
            if (!ParseCellName(token.text, address)) continue;
            const FormCell* cell = g_return ? CellAt(address.form, address.cell, 0, *g_return) : nullptr;
            // A cell name standing alone asks whether the cell is filled and does not give its
            // value: a cell holding 250.00 gives 1, a blank or missing one 0.
            value = cell && !IsBlankCell(*cell) ? 1.0 : 0.0;
        } else {
            continue;
        }
        g_last = value;
        // `result` may be null when only success, or the value kept for @last, is wanted.
        if (result) *result = value;
        return true;
    }
    return false;
}

bool ExprEvaluate(std::string_view text, double* result)
{
    ExprTokens tokens = ExprTokenize(text);
    ExprReduce(tokens);
    return ExprResult(tokens, result);
}

std::string ExprDumpTokens(const ExprTokens& tokens)
{
    std::string out;
    // Only the number formats go through this buffer. Names and strings are appended straight to
    // `out`, so their length doesn't matter.
    char line[128];
    for (const ExprToken& t : tokens) {
        switch (t.kind) {
            case kConsumed:
                out += "NOP\n";
                break;
            case kOperator:
                std::snprintf(line, sizeof line, "operator : %d\n", static_cast<int>(t.value));
                out += line;
                break;
            case kNumber:
                std::snprintf(line, sizeof line, "real : %8.2f\n", t.value);
                out += line;
                break;
            case kString:
                out += "string : " + t.text + "\n";
                break;
            case kFunction:
                out += "function call : " + t.text + "\n";
                break;
            case kCellName:
                out += "cell name : " + t.text + "\n";
                break;
            case kOpen:
                out += "opened parenthesis\n";
                break;
            case kClose:
                out += "closed parenthesis\n";
                break;
            case kComma:
                out += "comma\n";
                break;
            case kEnd:
                return out;
            default:
                out += "garbage!\n";
        }
    }
    return out;
}

}  // namespace quillon
