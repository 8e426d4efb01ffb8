// The skeleton every income statement calculation shares: the table of
// statement kinds, the summary column of a copy, the partner copy and twin
// rule, the period and choice defaults, the side switch for linked copies
// and the three-cell balance. Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "engine/calc_table.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include "core/model/form_numbers.h"

namespace quillon::statements {

using forms::kToacaa;
using forms::kTorcaa;
using forms::kTowdep;
using forms::kToweaa;
using forms::kTowidt;
using forms::kTowpro;
using forms::kTowtab;

// One statement kind: its pair of forms, the cells the skeleton works on,
// its link lines (0: none), its summary worksheet (0: chosen by the copy's
// parent), its balance cells, its two vehicle charts and its request bytes.
struct StatementKind {
    std::string_view name;
    std::uint16_t main;
    std::uint16_t twin;
    std::uint16_t choice;
    std::uint16_t yesNo;
    std::uint16_t periodStart;
    std::uint16_t periodEnd;
    std::uint16_t ccaLine;
    std::uint16_t capitalLine;
    std::uint16_t scheduleLine;
    std::uint16_t lossLine;
    std::uint16_t summary;
    std::uint16_t balance[3];
    std::uint16_t vehicleBase[2];
    std::int32_t vehicleBlock[2];
    std::uint8_t bytes[2];        // set at the end; 0: by the summary worksheet
    bool yesNoWhenEmpty = false;  // only an empty yes/no cell becomes "N"
};

// The kind whose main or twin form is `form`; null for any other form.
[[nodiscard]] const StatementKind* KindOfForm(std::uint16_t form);

// The column of a statement copy in its summary worksheet from the summary
// line L that links it; nothing for a line that gives no column of the form.
[[nodiscard]] std::optional<int> SummaryColumn(std::uint16_t statementForm, std::uint16_t summaryForm, int line);

// The cells of one copy, addressed once on entry so that a later side switch
// does not move them. A missing copy or cell reads as 0 and takes no write.
struct Sheet {
    FormCopy* copy = nullptr;
    [[nodiscard]] FormCell* operator[](int n) const;
    [[nodiscard]] double A(int n) const;
    [[nodiscard]] std::int32_t L(int n) const;
    [[nodiscard]] bool Empty(int n) const;
    [[nodiscard]] bool Overridden(int n) const;
    void Store(int n, double value) const;  // rounded to cents
    void Copy(int n, const FormCell* source) const;
    void StoreLong(int n, std::int32_t value) const;
    void CopyLong(int n, const FormCell* source) const;
    void CopyText(int n, const FormCell* source) const;
    void Text(int n, std::string_view text) const;
    void Floor(int n) const;  // raised to 0.0 when negative
    // Plain sum of cells first..last.
    [[nodiscard]] double Sum(int first, int last) const;
};

// The current copy of `form` in `set`.
[[nodiscard]] Sheet CurrentSheet(std::uint16_t form, FormSet* set);

// The copy a link names, on the link's side.
[[nodiscard]] Sheet LinkedSheet(FormPosition& position, const FormLink& link);

// Runs `visit` with the position on the link's side, then puts the position
// back on the side it was on.
template <class F>
void OnLinkSide(FormPosition& position, const FormLink& link, F&& visit)
{
    const int remembered = position.currentSet == position.spouseSet && position.spouseSet ? 1 : 0;
    SetPositionSide(link.key.side == 1 ? 1 : 0, position);
    visit();
    SetPositionSide(remembered, position);
}

// What a body is given, and the copies the skeleton addressed for it.
struct Statement {
    FormPosition& position;
    const StatementKind& kind;
    std::uint16_t form;  // the form computed: main or twin
    bool twin;
    Sheet self;  // the copy computed
    Sheet main;  // the main copy with the same number (self for a main)
    Sheet towtab;
    Sheet towpro;
    Sheet summary;  // the summary worksheet's current copy (entry side)
    std::uint16_t summaryForm;
    FormSet* entrySet;
};

// Steps 1 to 4 of every body: the partner copy made current, the twin rule
// (nothing when a twin is asked for and the main copy did not choose it),
// the period defaults and the yes/no cell ("Y" stays, all else becomes "N").
// For the main form, a choice of 0 becomes 1 when the period ends on the
// last day of the year, else 2.
[[nodiscard]] std::optional<Statement> BeginStatement(FormPosition& position, const FormCell* statementForm,
                                                      const FormCell* summaryForm);
// The same for a pair of forms the kind table does not hold (a kind whose
// main and twin are replaced); `form` is one of the two.
[[nodiscard]] std::optional<Statement> BeginStatement(FormPosition& position, const StatementKind& kind,
                                                      std::uint16_t form, const FormCell* summaryForm);
// The period defaults and the yes/no rule alone (the shared family runs them
// before the twin rule).
void FillPeriodDefaults(const Sheet& self, const Sheet& towtab, const StatementKind& kind);
void NormaliseYesNo(const Sheet& self, const StatementKind& kind);

// Twin step: when the main copy's period end is set, the twin starts the day
// after it and ends on the last day of the year.
void ContinueMainPeriod(const Statement& s);

// The CCA link: `target` := torcaa cell `source` (31 unless given); `rest` := torcaa 49 - target;
// `mark` := 0 (long); the summary cell := torcaa 48. Without a link the
// target and the summary cell get 0.0; an overridden target is what the
// summary cell shows. `rest` or `mark` 0: not written.
void TakeCapitalCost(Statement& s, const FormLink* link, int target, int rest, int mark, int summaryCell,
                     int source = 31);

// The eligible-capital link: the allowance into `target` on the link's side,
// then `remainder` := toweaa cell 8 - target. Without a link both get 0.0.
// `yesNo` null: the shared text "N".
void TakeEligibleCapital(Statement& s, const FormLink* link, const FormCell* yesNo, int target, int remainder);

// The two vehicle charts of the kind.
void RunVehicleCharts(Statement& s);

// Sets the kind's request bytes.
void RequestBytes(Statement& s);

// a = b + c kept by the committed cell (a, b, c long cells of `form`'s
// current copy); a not above zero clears b and c.
long BalanceTotalParts(FormPosition& position, std::int32_t a, std::int32_t b, std::int32_t c, std::uint16_t form);

// x * y / z rounded into the cell, 0.0 when z is 0.
void StoreShare(const Sheet& sheet, int target, double x, double y, double z);

// The fixed texts of a statement: cell `fromLanguage` := the towidt text of
// the program's language when towidt 121 is yes, else cleared.
void StoreLanguageText(const Statement& s, int target);
// target := first non-empty of texts a, b, else ten blanks and "0".
void StoreFirstText(const Sheet& sheet, int target, int a, int b);
// target := towidt 9, a blank, towidt 8 when `when`, else empty.
void StoreJoinedText(const Sheet& sheet, int target, const Sheet& from, int first, int second, bool when);

// The form number a long operand holds; 0 for null.
[[nodiscard]] std::uint16_t FormOfCell(const FormCell* cell);

}  // namespace quillon::statements

namespace quillon::statements {

// One value the twin takes over from its main copy.
enum class Take : std::uint8_t { kText, kAmount, kLong };
struct TwinCopy {
    Take take;
    std::uint16_t from;  // cell of the main copy
    std::uint16_t to;    // cell of the twin (0: the same cell)
};
void CopyFromMain(const Statement& s, std::span<const TwinCopy> copies);

// The twin's vehicle chart at base b: when the main copy's chart has no
// second reduction (b+20), the twin takes its description (cell b-1 unless
// given), date and costs and opens with the main's closing balance; otherwise
// the twin's are cleared.
void CarryVehicle(const Statement& s, int b, int description = 0);

// A twin takes over its main copy's data: the `head` cells, the period after
// the main copy's (ContinueMainPeriod), the `inputs`, both vehicle charts at
// the kind's bases (CarryVehicle) and the `tail` cells, in that order.
void TakeOverFromMain(const Statement& s, std::span<const TwinCopy> head, std::span<const TwinCopy> inputs,
                      std::span<const TwinCopy> tail);

// The start of a statement body with a column: its operands (statement and
// summary form cells, at least `links` links, a column), then BeginStatement;
// nothing when an operand is missing or BeginStatement gives nothing.
struct StatementBody {
    Statement s;
    int column;
};
[[nodiscard]] std::optional<StatementBody> BeginStatementBody(FormPosition& position, const CalcArgs& args,
                                                              std::size_t links);

}  // namespace quillon::statements

namespace quillon::statements {

// target := copy of a when it is not 0.0, else of b.
void CopyNonZero(const Sheet& sheet, int target, int a, int b);
// target := copy of amount when the percentage is 0.0, else percentage x
// amount x 0.01.
void StorePercentShare(const Sheet& sheet, int target, int percent, int amount);

// The rest of the year for a period that ends before it: the day counts
// after and within the period, the income and net prorated over them and
// the totals with them; when `extend` is false all of them are 0.
struct YearEndCells {
    int incomeFrom;
    int income;
    int net;
    int daysAfter;
    int daysIn;
    int incomeExtra;
    int netExtra;
    int incomeTotal;
    int netTotal;
    bool divideFirst = false;  // income / days in x days after
    bool keepDaysIn = false;   // the period's day count stays when not extended
};
void ExtendToYearEnd(const Statement& s, const YearEndCells& cells, const FormCell* net, bool extend);

// The year-end amount into towpro: with choice 2 the part of `amount` for
// the days after the period (into `prorated`, then `yearEnd`, never below
// 0.0) and `part` := 0.0; otherwise `amount` into `part`, never below 0.0.
void PostYearEnd(const Statement& s, std::int32_t choice, int amount, int prorated, int daysAfter, int daysIn,
                 int yearEnd, int part);

}  // namespace quillon::statements

namespace quillon::statements {

// The year-end part of a statement (computed for a twin, or for a main copy
// whose period ends early): its income less the amounts already claimed,
// the share of it, less expenses, the limited deduction, the vehicle parts,
// the vehicle charts' allowance corrections and one further amount.
struct YearEndPart {
    int income, incomeFrom;
    int net;
    int less[4];
    int percent, percentFrom;
    int shared;
    int expenses, expensesFrom;
    int limited, limitedA, limitedB;
    int vehicle, vehicleA, vehicleB;
    int correction;  // the allowances of both charts less what they posted
    int other;
    int result;
};
void ComputeYearEndPart(const Statement& s, const YearEndPart& part);

// The cost pool a = b + c: total := SUM(first..last) + extra (0: none); the business
// part := total - total x c / a (0.0 share when a is 0); with := carried + part.
struct CostPool {
    int first, last, extra, total, share, part, carried, with;
};
void ComputeCostPool(const Statement& s, const CostPool& pool);

// The limit of the deduction: by whether the statement is shared, the
// deduction allowed (at most the income less the vehicle part) goes into
// one of two cells, the other is 0.0; the rest carries forward.
struct DeductionLimit {
    int alone, shared;  // the limited cells
    int incomeAlone, incomeShared;
    int vehicleAlone, vehicleShared;
    int limit, available, copy, carried, netAlone, netShared;  // copy 0: none
};
void LimitDeduction(const Statement& s, const DeductionLimit& cells, bool isShared);

// The vehicles' business part and the deduction: both vehicle charts run,
// `total` := cells a + b goes into the limit's vehicle cell of the
// statement's side (vehicleShared when `isShared`, else vehicleAlone; the
// other one 0.0), then the cost pool and the limit of the deduction.
void DeductVehiclesAndPool(Statement& s, int total, int a, int b, const CostPool& pool, const DeductionLimit& limit,
                           bool isShared);

// The year-end part of a statement: computed and posted (PostYearEnd) for
// a twin or when the rest of the year is chosen (2); otherwise its cells
// are cleared, its text emptied, its day count 0 and towpro's year-end
// amount 0.0. With choice 1 towpro's part is 0.0. Towpro's cells for the
// statement's column `col` are 4 col + yearEndAt and 4 col + towproPartAt.
struct YearEndPosting {
    const YearEndPart& part;
    int amount, prorated, daysAfter, daysIn;
    int yearEndAt, towproPartAt;
    std::span<const int> cleared;
    int text;
};
void PostOrClearYearEnd(const Statement& s, std::int32_t choice, int col, const YearEndPosting& posting);

// A statement's column `col` of its summary worksheet. The name (cell
// `name`) goes into cell col. On the first statement's column (`first`):
// the gross income (cells.incomeFrom, or cells.incomeTotal when `extended`)
// into col + 5, the net (`net`, or cells.netTotal when `extended`) into
// col + 11, the kind's period start and end into col + 25 and col + 32, and
// when codeAt is not 0 the kind's choice into col + codeAt and cells.net and
// cells.netExtra into 2 col + pairAt and the cell after it. On a further
// statement's column: cells.incomeFrom, `net` and the period into 5 col + 71,
// 72, 69 and 70.
struct SummaryPlace {
    int name;
    int codeAt;  // 0: no code and no pair
    int pairAt;
};
void PostSummaryColumn(const Sheet& summary, const Sheet& statement, const StatementKind& kind, int col, bool first,
                       bool extended, const FormCell* net, const YearEndCells& cells, const SummaryPlace& place);
// The same for a statement's own copy, first when it is the main copy.
void PostSummaryColumn(const Statement& s, int col, bool extended, const FormCell* net, const YearEndCells& cells,
                       const SummaryPlace& place);

// The end of the year of a statement, after its net income alone and shared
// (cells netAlone and netShared; `isShared` says which one it is): the rest
// of the year for a main copy (ExtendToYearEnd with `restNet`), taken when
// the kind's choice is 2 and neither net income is below 0.0; the year-end
// part (PostOrClearYearEnd); the summary column (PostSummaryColumn) with the
// net income of the statement's side.
struct StatementYearEnd {
    const YearEndCells& rest;
    const YearEndPosting& posting;
    int netAlone, netShared;
};
void CloseStatementYear(const Statement& s, int col, const StatementYearEnd& year, const SummaryPlace& place,
                        bool isShared, const FormCell* restNet);

}  // namespace quillon::statements
