// The expression language of layout conditions and letter templates:
// numbers, quoted strings, cell names (a form code and a line), four
// functions and fifteen operators, each operator code its own precedence
// level. Values are 8-byte reals; conditions treat non-zero as true.
#pragma once

#include "core/model/form_model.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

namespace expr_token {
inline constexpr std::uint16_t kConsumed = 0;
inline constexpr std::uint16_t kOperator = 1;
inline constexpr std::uint16_t kNumber = 2;
inline constexpr std::uint16_t kString = 3;
inline constexpr std::uint16_t kFunction = 4;
inline constexpr std::uint16_t kCellName = 5;
inline constexpr std::uint16_t kOpen = 6;
inline constexpr std::uint16_t kClose = 7;
inline constexpr std::uint16_t kComma = 8;
inline constexpr std::uint16_t kEnd = 11;
}  // namespace expr_token

inline constexpr std::size_t kMaxExprTokens = 1024;
inline constexpr std::size_t kMaxExprTokenText = 79;

struct ExprToken {
    std::uint16_t kind = expr_token::kConsumed;
    double value = 0.0;  // a number's value, an operator's code
    std::string text;    // string, function or cell name
};

using ExprTokens = std::vector<ExprToken>;

// The expression's return, and the printing value for @IsPrinting.
void SetExpressionReturn(FormSet* set);
FormSet* ExpressionReturn();
void SetIsPrinting(int printing);

// Tokenizes, reduces and stores the value; false (result untouched) when
// the expression leaves no value. Errors are shown in plain error boxes and
// the faulty operand counts as 0.0.
bool ExprEvaluate(std::string_view text, double* result);
ExprTokens ExprTokenize(std::string_view text);
void ExprReduce(ExprTokens& tokens);
bool ExprResult(ExprTokens& tokens, double* result);
// 1 when the name has letters and digits and the letters name a known form.
int ParseCellName(std::string_view name, CellAddress& out);
// The tokens as text, one line each (a debugging aid).
std::string ExprDumpTokens(const ExprTokens& tokens);
// Forgets @last (tests).
void ResetExpressionState();

}  // namespace quillon
