// What the two farming statements share: the second pair of forms that the
// kind table does not hold, the rule by which a copy of the second pair
// follows the first pair's overridden cells, the steps on the linked
// capital cost, eligible capital and class schedule copies, and the loss
// handed to the loss adjustment worksheet.
#pragma once

#include "engine/calc_table.h"
#include "statements/statement_frame.h"

#include <cstdint>
#include <optional>
#include "core/model/form_numbers.h"

namespace quillon::statements {

using forms::kTowfrm;

// The kind of a farming statement form: the kind table's row for the first
// pair (28/395, 29/397), the same row with the second pair's forms for
// 70/396 and 71/398; null for any other form.
[[nodiscard]] const StatementKind* FarmingKindOf(std::uint16_t form);
[[nodiscard]] bool IsSecondFarmingPair(std::uint16_t form);

// The column index a farming body is given, accepted from 1 to 5 only.
[[nodiscard]] std::optional<int> FarmingColumn(const std::uint16_t* column);

// Steps 1 to 5 of the skeleton for a farming form; nothing for a twin its
// main copy did not choose, or a form that is not a farming statement.
[[nodiscard]] std::optional<Statement> BeginFarmingStatement(FormPosition& position, const FormCell* statementForm,
                                                             const FormCell* summaryForm);

// The copy of the first pair with the copy number of a second-pair copy, on
// the entry side (none for a first-pair copy). A cell the user overrode there
// is what the second pair's copy takes instead of its own link.
struct PairRule {
    Sheet first;
    [[nodiscard]] bool Applies(int n) const { return first.copy && first.Overridden(n); }
};
[[nodiscard]] PairRule PairRuleOf(const Statement& s);

// The start of a farming body: its operands (statement and summary form
// cells, four links, a column from 1 to 5), then the skeleton's first steps.
struct FarmingBody {
    Statement s;
    int column;
    PairRule pair;
};
[[nodiscard]] std::optional<FarmingBody> BeginFarmingBody(FormPosition& position, const CalcArgs& args);

// The capital cost: by the pair rule (the summary cell then shows the cell
// when it is above 0.0, else 0.0) or from the CCA link's cell `source`.
void TakeFarmCapitalCost(Statement& s, const PairRule& pair, const FormLink* link, int target, int rest, int mark,
                         int summaryCell, int source);
// The eligible-capital allowance into `target` (by the pair rule or the
// link), then `remainder` := toweaa cell 8 of the link (0.0 without) - target.
void TakeFarmEligibleCapital(Statement& s, const PairRule& pair, const FormLink* link, int target, int remainder);
// The class schedule's total (toacaa cell 59) into `target`, by the pair rule
// or the link; 0.0 without either.
void TakeFarmSchedule(Statement& s, const PairRule& pair, const FormLink* link, int target);

// The loss handed to the linked worksheet and the amount taken back: the
// worksheet's cell 44 := the loss of `net` (0.0 for none), its link step run
// with the period start, then for a loss `code` := 2 and `taken` := its cell
// 1 when its first box holds "X", else 1 and its cell 2; without a loss or a
// worksheet both 0.
void ExchangeFarmLoss(Statement& s, const FormLink* link, int net, int code, int taken);

// Two check boxes of which one stays ticked (the first one when both are
// empty; ticking one empties the other), and the code they give: 7, or 5
// when the second is ticked.
void FarmingMethodBoxes(const Statement& s, int first, int second, int code);

// target := copy of the plain sum of cells first..last.
void CopySum(const Sheet& sheet, int target, int first, int last);

}  // namespace quillon::statements
