// The shape shared by the condition languages of the program's rule
// tables: a left-associative chain of operands joined by one operator word
// ("a and b and c", "a or b").
#pragma once

namespace quillon {

// Parses operand(), then, while accept() takes the operator word, another
// operand, each pair joined by join(left, right) into the new left side.
// Operands and joins give an optional-like value; an empty one ends the
// chain with an empty result.
template <typename Operand, typename Accept, typename Join>
auto ParseWordChain(Operand&& operand, Accept&& accept, Join&& join) -> decltype(operand())
{
    auto left = operand();
    while (left && accept()) {
        const auto right = operand();
        if (!right) return decltype(operand()){};
        left = join(*left, *right);
    }
    return left;
}

}  // namespace quillon
