// The farming statements' shared steps: the second pair of forms, the pair
// rule, the linked copies and the loss exchange with the worksheet.
// Cells through the cell library.
#include "statements/farming_common.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/farming_loss_worksheet.h"

namespace quillon::statements {

using namespace forms;

namespace {

// The second pair of each farming kind and the first pair it follows. The
// second pairs' forms (70/396, 71/398) have no code in the catalogue.
struct SecondPair {
    std::uint16_t main, twin;
    std::uint16_t firstMain, firstTwin;
};
constexpr SecondPair kSecondPairs[] = {
    {.main = 70, .twin = 396, .firstMain = kToafra, .firstTwin = kToafrf},
    {.main = 71, .twin = 398, .firstMain = kToafrd, .firstTwin = kToafri},
};

// Matches either form of a second pair. Null also stands for a first-pair form, which is how the
// callers below tell the two pairs apart.
const SecondPair* SecondPairOf(std::uint16_t form)
{
    for (const SecondPair& pair : kSecondPairs) {
        if (pair.main == form || pair.twin == form) return &pair;
    }
    return nullptr;
}

// Works on a copy of the kind table's row, so the table itself keeps the first pair's forms.
// `first` must be a form the table holds, since the lookup is dereferenced unchecked.
StatementKind WithForms(std::uint16_t first, std::uint16_t main, std::uint16_t twin)
{
    StatementKind kind = *KindOfForm(first);
    kind.main = main;
    kind.twin = twin;
    return kind;
}

}  // namespace

const StatementKind* FarmingKindOf(std::uint16_t form)
{
    // The second pairs (70/396, 71/398) have no code in the forms catalogue.
    static const StatementKind kSecondOfToafra = WithForms(kToafra, 70, 396);
    // Static, because callers get a pointer to it; the row is built on the first call and stays
    // valid afterwards.
    static const StatementKind kSecondOfToafrd = WithForms(kToafrd, 71, 398);
    switch (form) {
        case kToafra:
        case kToafrf:
        case kToafrd:
        case kToafri:
            return KindOfForm(form);
        case 70:
        case 396:
            return &kSecondOfToafra;
        case 71:
        case 398:
            return &kSecondOfToafrd;
        default:
            return nullptr;
    }
}

bool IsSecondFarmingPair(std::uint16_t form)
{
    return SecondPairOf(form) != nullptr;
}

std::optional<int> FarmingColumn(const std::uint16_t* column)
{
    if (!column || *column < 1 || *column > 5) return std::nullopt;
    return *column;
}

std::optional<Statement> BeginFarmingStatement(FormPosition& position, const FormCell* statementForm,
                                               const FormCell* summaryForm)
{
    const std::uint16_t form = FormOfCell(statementForm);
    const StatementKind* kind = FarmingKindOf(form);
    if (!kind) return std::nullopt;
    std::optional<Statement> s = BeginStatement(position, *kind, form, summaryForm);
    // Only a twin takes this step, and only once its skeleton has begun.
    if (s && s->twin) ContinueMainPeriod(*s);
    return s;
}

PairRule PairRuleOf(const Statement& s)
{
    const SecondPair* pair = SecondPairOf(s.form);
    if (!pair || !s.entrySet) return {};
    // The second pair's copy number is also the key into the first pair: copy 2 of form 396
    // follows copy 2 of kToafrf, and copy 2 of form 70 follows copy 2 of kToafra. Copy number 0
    // leaves the sheet empty, and then Applies is false for every cell.
    const std::uint16_t copy = CurrentFormCopyNumber(s.form, *s.entrySet);
    const std::uint16_t first = s.twin ? pair->firstTwin : pair->firstMain;
    return {Sheet{copy ? FindFormCopy(first, copy, *s.entrySet) : nullptr}};
}

std::optional<FarmingBody> BeginFarmingBody(FormPosition& position, const CalcArgs& args)
{
    const std::optional<int> column = FarmingColumn(args.column);
    // The operands are checked before the statement is begun, so a call with too few cells or
    // links, or a bad column, does none of the skeleton's steps.
    if (args.cells.size() < 2 || args.links.size() < 4 || !column) return std::nullopt;
    std::optional<Statement> s = BeginFarmingStatement(position, args.cells[0], args.cells[1]);
    if (!s) return std::nullopt;
    const PairRule pair = PairRuleOf(*s);
    return FarmingBody{*s, *column, pair};
}

void TakeFarmCapitalCost(Statement& s, const PairRule& pair, const FormLink* link, int target, int rest, int mark,
                         int summaryCell, int source)
{
    if (!pair.Applies(target)) {
        TakeCapitalCost(s, link, target, rest, mark, summaryCell, source);
        return;
    }
    s.self.Copy(target, pair.first[target]);
    if (s.self.A(target) > 0.0)
        s.summary.Copy(summaryCell, s.self[target]);
    else
        s.summary.Store(summaryCell, 0.0);
    // An override is shown as it stands, even when not above 0.0: a target of -50 first gives a
    // summary cell of 0.0, and this line then replaces it with -50 if the cell is overridden.
    if (s.self.Overridden(target)) s.summary.Copy(summaryCell, s.self[target]);
}

void TakeFarmEligibleCapital(Statement& s, const PairRule& pair, const FormLink* link, int target, int remainder)
{
    if (!pair.Applies(target)) {
        TakeEligibleCapital(s, link, s.self[s.kind.yesNo], target, remainder);
        return;
    }
    s.self.Copy(target, pair.first[target]);
    // The worksheet is still read under the pair rule, because the remainder compares its cell 8
    // with the amount taken: 100 in cell 8 and 70 in `target` leave 30. Without a worksheet the
    // remainder is -70.
    const Sheet worksheet = link ? LinkedSheet(s.position, *link) : Sheet{};
    if (worksheet.copy)
        s.self.Copy(remainder, worksheet[8]);
    else
        s.self.Store(remainder, 0.0);
    s.self.Store(remainder, s.self.A(remainder) - s.self.A(target));
}

void TakeFarmSchedule(Statement& s, const PairRule& pair, const FormLink* link, int target)
{
    if (pair.Applies(target)) {
        s.self.Copy(target, pair.first[target]);
        return;
    }
    const Sheet schedule = link ? LinkedSheet(s.position, *link) : Sheet{};
    if (schedule.copy)
        s.self.Copy(target, schedule[59]);
    else
        s.self.Store(target, 0.0);
}

void ExchangeFarmLoss(Statement& s, const FormLink* link, int net, int code, int taken)
{
    const Sheet& c = s.self;
    const Sheet worksheet = link ? LinkedSheet(s.position, *link) : Sheet{};
    // Clearing both cells keeps the code and amount of an earlier link from staying on the
    // statement.
    if (!worksheet.copy) {
        c.StoreLong(code, 0);
        c.Store(taken, 0.0);
        return;
    }
    const FormCell start = MakeLongCell(c.L(s.kind.periodStart));
    OnLinkSide(s.position, *link, [&] {
        // Cell 44 must be set before the link step, which bounds both amounts by it. A net of -800
        // hands over 800, a net of 300 hands over 0.0, so a profit also resets the worksheet's
        // loss.
        worksheet.Copy(44, c[net]);
        worksheet.Store(44, worksheet.A(44) >= 0.0 ? 0.0 : -worksheet.A(44));
        Calc_towmiaLink(s.position, *link, &start);
        if (c.A(net) < 0.0) {
            // Read only after the link step, which ticks box 3 or box 4 for the larger amount.
            const bool first = TextIn(worksheet[3]) == "X";
            c.StoreLong(code, first ? 2 : 1);
            c.Copy(taken, worksheet[first ? 1 : 2]);
        } else {
            c.StoreLong(code, 0);
            c.Store(taken, 0.0);
        }
    });
}

void FarmingMethodBoxes(const Statement& s, int first, int second, int code)
{
    const Sheet& c = s.self;
    // Runs before the exclusive rule, so clearing the only tick brings the first box back instead
    // of leaving no choice.
    if (c.Empty(first) && c.Empty(second)) c.Text(first, "X");
    // The box being edited wins. When the current cell is neither box, both are left as they are,
    // and the code below depends on the second box alone.
    if (IsCurrentCell(s.position, c[first]) && IsTickedCell(c[first]))
        c.Text(second, "");
    else if (IsCurrentCell(s.position, c[second]) && IsTickedCell(c[second]))
        c.Text(first, "");
    c.StoreLong(code, 7);
    if (IsTickedCell(c[second])) c.StoreLong(code, 5);
}

void CopySum(const Sheet& sheet, int target, int first, int last)
{
    // The sum goes through a cell of its own because Copy takes a cell, not a number.
    const FormCell sum = MakeAmountCell(sheet.Sum(first, last));
    sheet.Copy(target, &sum);
}

}  // namespace quillon::statements
