// The return's balance (line 435 minus line 482) as the refund of line 484
// and the balance owing of line 485. The recalculation and the printed
// jacket split it by this one rule. No cells.
#pragma once

namespace quillon {

struct RefundAndBalanceOwing {
    double refund = 0.0;  // line 484, positive
    double owing = 0.0;   // line 485
};

// A negative balance is a refund, a positive one a balance owing; either
// under 2.00 is neither refunded nor paid (both 0.00).
[[nodiscard]] inline RefundAndBalanceOwing SplitRefundAndBalanceOwing(double balance)
{
    constexpr double kSmallest = 2.00;
    RefundAndBalanceOwing split;
    if (balance < 0.0) {
        split.refund = -balance;
        if (split.refund < kSmallest) split.refund = 0.0;
    } else {
        split.owing = balance;
        if (split.owing < kSmallest) split.owing = 0.0;
    }
    return split;
}

}  // namespace quillon
