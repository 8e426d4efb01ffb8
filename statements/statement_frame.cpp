// The statement kinds as one table, the summary column rules as another,
// and the steps every statement calculation shares.
#include "statements/statement_frame.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/eligible_capital.h"
#include "statements/vehicle_block.h"

#include <array>
#include <utility>

namespace quillon::statements {

using namespace forms;

namespace {

// Works out a statement copy step by step and posts the outcome to a summary column and to the
// kTowpro sheet. BeginStatement finds the row of this table for a form number, selects the partner
// copy and returns a Statement holding the sheets the later steps share. Those steps pass results
// on through cells of the statement rather than return values, so their order matters: periods and
// answers first, then takeovers and deductions, and CloseStatementYear after the nets stand. A
// main form and its twin share one row, so both use the same cell numbers.
constexpr std::array<StatementKind, 8> kKinds{{
    {.name = "business",
     .main = kToabua,
     .twin = kToabuf,
     .choice = 105,
     .yesNo = 9,
     .periodStart = 7,
     .periodEnd = 8,
     .ccaLine = 80,
     .capitalLine = 61,
     .scheduleLine = 0,
     .lossLine = 0,
     .summary = kTowbus,
     .balance = {205, 206, 207},
     .vehicleBase = {154, 179},
     .vehicleBlock = {1, 2},
     .bytes = {5, 56}},
    {.name = "professional",
     .main = kToapra,
     .twin = kToaprf,
     .choice = 97,
     .yesNo = 8,
     .periodStart = 6,
     .periodEnd = 7,
     .ccaLine = 77,
     .capitalLine = 54,
     .scheduleLine = 0,
     .lossLine = 0,
     .summary = kTowprf,
     .balance = {199, 200, 201},
     .vehicleBase = {148, 173},
     .vehicleBlock = {9, 10},
     .bytes = {46, 56}},
    {.name = "commission",
     .main = kToacoa,
     .twin = kToacof,
     .choice = 241,
     .yesNo = 294,
     .periodStart = 2,
     .periodEnd = 3,
     .ccaLine = 23,
     .capitalLine = 106,
     .scheduleLine = 0,
     .lossLine = 0,
     .summary = kTowcom,
     .balance = {172, 173, 174},
     .vehicleBase = {121, 146},
     .vehicleBlock = {13, 14},
     .bytes = {8, 56}},
    {.name = "fishing",
     .main = kToafia,
     .twin = kToafif,
     .choice = 269,
     .yesNo = 8,
     .periodStart = 2,
     .periodEnd = 3,
     .ccaLine = 26,
     .capitalLine = 27,
     .scheduleLine = 53,
     .lossLine = 0,
     .summary = kTowfis,
     .balance = {220, 221, 222},
     .vehicleBase = {169, 194},
     .vehicleBlock = {5, 6},
     .bytes = {36, 56}},
    {.name = "farming second form",
     .main = kToafra,
     .twin = kToafrf,
     .choice = 502,
     .yesNo = 8,
     .periodStart = 2,
     .periodEnd = 3,
     .ccaLine = 279,
     .capitalLine = 280,
     .scheduleLine = 390,
     .lossLine = 309,
     .summary = kTowfrm,
     .balance = {236, 237, 238},
     .vehicleBase = {96, 70},
     .vehicleBlock = {7, 8},
     .bytes = {56, 35},
     .yesNoWhenEmpty = true},
    {.name = "farming",
     .main = kToafrd,
     .twin = kToafri,
     .choice = 372,
     .yesNo = 8,
     .periodStart = 2,
     .periodEnd = 3,
     .ccaLine = 43,
     .capitalLine = 44,
     .scheduleLine = 323,
     .lossLine = 157,
     .summary = kTowfrm,
     .balance = {295, 296, 297},
     .vehicleBase = {244, 269},
     .vehicleBlock = {3, 4},
     .bytes = {56, 35},
     .yesNoWhenEmpty = true},
    {.name = "shared family",
     .main = kToatta,
     .twin = kToattk,
     .choice = 280,
     .yesNo = 267,
     .periodStart = 2,
     .periodEnd = 3,
     .ccaLine = 28,
     .capitalLine = 29,
     .scheduleLine = 0,
     .lossLine = 0,
     .summary = 0,
     .balance = {252, 253, 254},
     .vehicleBase = {202, 227},
     .vehicleBlock = {11, 12},
     .bytes = {0, 56},
     .yesNoWhenEmpty = true},
    {.name = "shared family with schedule",
     .main = kToatte,
     .twin = kToatto,
     .choice = 280,
     .yesNo = 267,
     .periodStart = 2,
     .periodEnd = 3,
     .ccaLine = 28,
     .capitalLine = 29,
     .scheduleLine = 283,
     .lossLine = 0,
     .summary = 0,
     .balance = {252, 253, 254},
     .vehicleBase = {202, 227},
     .vehicleBlock = {11, 12},
     .bytes = {0, 56},
     .yesNoWhenEmpty = true},
}};

// How the summary line L that links a statement copy gives its column:
// (L - offset) / divisor + add, accepted from `lowest` to `highest`.
struct ColumnRule {
    std::uint16_t statement;
    // A row for one summary must stand before the row of the same statement for any summary,
    // because the lookup takes the first row that fits.
    std::uint16_t summary;  // 0: any summary
    int offset;
    int divisor;
    int add;
    int lowest;
    int highest;
};

// The offsets mirror the period start cells written by PostSummaryColumn. Column 3 of a main form
// has its start in 25 + 3 = 28, and (28 - 25) / 1 gives 3 again; a twin has it in 69 + 5 * 3 = 84,
// and (84 - 69) / 5 gives 3.
constexpr ColumnRule kColumnRules[] = {
    {.statement = kToabua, .summary = 0, .offset = 25, .divisor = 1, .add = 0, .lowest = 1, .highest = 5},
    {.statement = kToapra, .summary = 0, .offset = 25, .divisor = 1, .add = 0, .lowest = 1, .highest = 5},
    {.statement = kToafia, .summary = 0, .offset = 25, .divisor = 1, .add = 0, .lowest = 1, .highest = 5},
    {.statement = kToafra, .summary = 0, .offset = 25, .divisor = 1, .add = 0, .lowest = 1, .highest = 5},
    {.statement = kToafrd, .summary = 0, .offset = 25, .divisor = 1, .add = 0, .lowest = 1, .highest = 5},
    {.statement = kToabuf, .summary = 0, .offset = 69, .divisor = 5, .add = 0, .lowest = 1, .highest = 5},
    {.statement = kToaprf, .summary = 0, .offset = 69, .divisor = 5, .add = 0, .lowest = 1, .highest = 5},
    {.statement = kToafif, .summary = 0, .offset = 69, .divisor = 5, .add = 0, .lowest = 1, .highest = 5},
    {.statement = kToafrf, .summary = 0, .offset = 69, .divisor = 5, .add = 0, .lowest = 1, .highest = 5},
    {.statement = kToafri, .summary = 0, .offset = 69, .divisor = 5, .add = 0, .lowest = 1, .highest = 5},
    {.statement = kToatta, .summary = kTowcom, .offset = 13, .divisor = 1, .add = 0, .lowest = 1, .highest = 5},
    {.statement = kToattk, .summary = kTowcom, .offset = 14, .divisor = 1, .add = 0, .lowest = 1, .highest = 5},
    {.statement = kToatta, .summary = 0, .offset = 7, .divisor = 1, .add = 0, .lowest = 24, .highest = 25},
    {.statement = kToatte, .summary = 0, .offset = 7, .divisor = 1, .add = 0, .lowest = 24, .highest = 25},
    {.statement = kToattk, .summary = 0, .offset = 94, .divisor = 5, .add = 23, .lowest = 24, .highest = 25},
    {.statement = kToatto, .summary = 0, .offset = 94, .divisor = 5, .add = 23, .lowest = 24, .highest = 25},
};

// The summaries of the shared family and the request byte each gives.
struct SharedSummaryByte {
    // Compared with the summary form given to BeginStatement, not with the summary in the kind
    // row, which is 0 for the shared family.
    std::uint16_t summary;
    std::uint8_t byte;
};
constexpr SharedSummaryByte kSharedBytes[] = {{kTowbus, 5}, {kTowprf, 46}, {kTowfis, 36}, {kTowfrm, 35}, {kTowcom, 8}};

}  // namespace

// Main and twin numbers give the same row, so a caller that must tell them apart compares the form
// with kind.twin. The pointer refers to the static table and stays valid; an unknown form, 0
// included, gives null.
const StatementKind* KindOfForm(std::uint16_t form)
{
    for (const StatementKind& kind : kKinds) {
        if (kind.main == form || kind.twin == form) return &kind;
    }
    return nullptr;
}

// The first row that fits decides alone. If its range rejects the line, the search ends there, so
// kToatta under kTowcom never falls through to the row for any summary.
std::optional<int> SummaryColumn(std::uint16_t statementForm, std::uint16_t summaryForm, int line)
{
    for (const ColumnRule& rule : kColumnRules) {
        if (rule.statement != statementForm || (rule.summary != 0 && rule.summary != summaryForm)) continue;
        // A line before the first one of the rule gives no column (the
        // division would otherwise wrap round to a huge one).
        if (line < rule.offset) return std::nullopt;
        const int column = (line - rule.offset) / rule.divisor + rule.add;
        if (column < rule.lowest || column > rule.highest) return std::nullopt;
        return column;
    }
    return std::nullopt;
}

// Gives null for a sheet without a copy and for numbers outside 16 bits, so a number is never cut
// down to that of another cell. The other members of Sheet reach their cells through here.
FormCell* Sheet::operator[](int n) const
{
    return copy && n >= 0 && n <= 0xFFFF ? CopyCellOf(static_cast<std::uint16_t>(n), *copy) : nullptr;
}
double Sheet::A(int n) const
{
    return AmountIn((*this)[n]);
}
std::int32_t Sheet::L(int n) const
{
    return LongIn((*this)[n]);
}
bool Sheet::Empty(int n) const
{
    return TextIn((*this)[n]).empty();
}
bool Sheet::Overridden(int n) const
{
    return IsOverriddenCell((*this)[n]);
}
void Sheet::Store(int n, double value) const
{
    StoreInto((*this)[n], value);
}
void Sheet::Copy(int n, const FormCell* source) const
{
    CopyInto((*this)[n], source);
}
void Sheet::StoreLong(int n, std::int32_t value) const
{
    StoreLongInto((*this)[n], value);
}
void Sheet::CopyLong(int n, const FormCell* source) const
{
    CopyLongInto((*this)[n], source);
}
void Sheet::CopyText(int n, const FormCell* source) const
{
    CopyTextInto((*this)[n], source);
}
void Sheet::Text(int n, std::string_view text) const
{
    StoreTextInto((*this)[n], text);
}
// Reads the cell back and writes only when it is negative, so it must follow the store whose
// result it limits.
void Sheet::Floor(int n) const
{
    if (A(n) < 0.0) Store(n, 0.0);
}
// Both ends are included; with first greater than last the loop does not run and the sum is 0.
double Sheet::Sum(int first, int last) const
{
    double sum = 0.0;
    for (int n = first; n <= last; ++n) sum += A(n);
    return sum;
}

// Passes copy number 0 instead of a real one. BeginStatement therefore selects the partner copy
// first and builds its sheets afterwards.
Sheet CurrentSheet(std::uint16_t form, FormSet* set)
{
    return {set ? FindFormCopy(form, 0, *set) : nullptr};
}

// Side 1 picks form set 1 and any other value picks set 0. A missing set gives an empty sheet, so
// callers test the copy member before they rely on the link.
Sheet LinkedSheet(FormPosition& position, const FormLink& link)
{
    FormSet* set = PositionFormSet(link.key.side == 1 ? 1 : 0, position);
    return {set ? FindFormCopy(link.key.form, link.key.copy, *set) : nullptr};
}

// The range test comes before the cast because a cast alone would wrap: 70000 would turn into form
// 4464. Such values give 0 instead.
std::uint16_t FormOfCell(const FormCell* cell)
{
    const std::int32_t value = LongIn(cell);
    return value > 0 && value <= 0xFFFF ? static_cast<std::uint16_t>(value) : 0;
}

// Zero counts as not entered, so dates already on the statement stay. Start and end are tested
// separately, and one can be filled while the other is kept.
void FillPeriodDefaults(const Sheet& self, const Sheet& towtab, const StatementKind& kind)
{
    if (self.L(kind.periodStart) == 0) self.StoreLong(kind.periodStart, towtab.L(1));
    if (self.L(kind.periodEnd) == 0) self.StoreLong(kind.periodEnd, towtab.L(2));
}

// With yesNoWhenEmpty only an empty answer becomes N and any other text stays. Without it
// everything except exactly "Y" becomes N, a lower case "y" too.
void NormaliseYesNo(const Sheet& self, const StatementKind& kind)
{
    if (kind.yesNoWhenEmpty ? self.Empty(kind.yesNo) : TextIn(self[kind.yesNo]) != "Y") self.Text(kind.yesNo, "N");
}

// Looks the kind up from the form cell and leaves the rest to the overload below. A form number
// outside the table gives no statement.
std::optional<Statement> BeginStatement(FormPosition& position, const FormCell* statementForm,
                                        const FormCell* summaryForm)
{
    const std::uint16_t form = FormOfCell(statementForm);
    const StatementKind* kind = KindOfForm(form);
    if (!kind) return std::nullopt;
    return BeginStatement(position, *kind, form, summaryForm);
}

// Nothing is returned when there is no current set, the form is not of this kind, or the form has
// no current copy. The period defaults must come before the main copy's choice: an empty end date
// first becomes the one from kTowtab, then compares equal to it and gives choice 1, while an
// earlier end gives 2. A choice already entered is kept.
std::optional<Statement> BeginStatement(FormPosition& position, const StatementKind& kindOfForm, std::uint16_t form,
                                        const FormCell* summaryForm)
{
    const StatementKind* kind = &kindOfForm;
    FormSet* set = position.currentSet;
    if (!set || (form != kind->main && form != kind->twin)) return std::nullopt;
    const bool twin = form == kind->twin;
    // 1. The partner's copy with the same number.
    const std::uint16_t copy = CurrentFormCopyNumber(form, *set);
    if (copy == 0) return std::nullopt;
    const std::uint16_t partner = twin ? kind->main : kind->twin;
    // Must run before the sheets are built, since they are taken from the current copies.
    // Otherwise copy 2 of a twin could be paired with copy 1 of its main form. The selection stays
    // in place on return.
    SelectFormCopy(partner, copy, *set);
    Statement s{position,
                *kind,
                form,
                twin,
                CurrentSheet(form, set),
                CurrentSheet(twin ? kind->main : form, set),
                CurrentSheet(kTowtab, set),
                CurrentSheet(kTowpro, set),
                CurrentSheet(FormOfCell(summaryForm), set),
                FormOfCell(summaryForm),
                set};
    // 2. A twin only when its main copy chose it.
    if (twin && (CurrentFormCopyNumber(kind->main, *set) != copy || s.main.L(kind->choice) != 3)) return std::nullopt;
    // 3., 4. The period's defaults and yes/no answers.
    FillPeriodDefaults(s.self, s.towtab, *kind);
    NormaliseYesNo(s.self, *kind);
    // 5. The main copy's choice.
    if (!twin && s.self.L(kind->choice) == 0)
        s.self.StoreLong(kind->choice, s.self.L(kind->periodEnd) == s.towtab.L(2) ? 1 : 2);
    return s;
}

// The twin starts on the day after the main period ends and runs to the end date in kTowtab. If
// the main copy has no end date, the twin keeps the dates it has.
void ContinueMainPeriod(const Statement& s)
{
    const std::int32_t mainEnd = s.main.L(s.kind.periodEnd);
    if (mainEnd == 0) return;
    s.self.StoreLong(s.kind.periodStart, mainEnd + 1);
    s.self.StoreLong(s.kind.periodEnd, s.towtab.L(2));
}

// A zero for rest or mark means that the kind has no such cell. Without a linked copy the target
// and the summary cell become 0, but rest and mark are left untouched.
void TakeCapitalCost(Statement& s, const FormLink* link, int target, int rest, int mark, int summaryCell, int source)
{
    Sheet cca = link ? LinkedSheet(s.position, *link) : Sheet{};
    if (cca.copy) {
        s.self.Copy(target, cca[source]);
        // Subtracts the target as read back from the statement, not the source cell, so the rest
        // matches what the statement shows.
        if (rest) s.self.Store(rest, cca.A(49) - s.self.A(target));
        if (mark) s.self.StoreLong(mark, 0);
        s.summary.Copy(summaryCell, cca[48]);
    } else {
        s.self.Store(target, 0.0);
        s.summary.Store(summaryCell, 0.0);
    }
    // Comes last so that an amount the user has overridden on the statement also replaces the
    // figure just put into the summary.
    if (s.self.Overridden(target)) s.summary.Copy(summaryCell, s.self[target]);
}

// A null yesNo counts as the answer N, held in a local cell that lives only for this call. The
// calculation runs on the side of the link, and only afterwards is cell 8 of the linked copy read
// as the starting remainder.
void TakeEligibleCapital(Statement& s, const FormLink* link, const FormCell* yesNo, int target, int remainder)
{
    FormCell no;
    no.type = CellType::kText;
    StoreText(no, "N");
    const FormCell* answer = yesNo ? yesNo : &no;
    if (link && LinkedSheet(s.position, *link).copy) {
        OnLinkSide(s.position, *link, [&] { ApplyEligibleCapital(s.position, answer, s.self[target], link); });
        s.self.Copy(remainder, LinkedSheet(s.position, *link)[8]);
    } else {
        s.self.Store(target, 0.0);
        s.self.Store(remainder, 0.0);
    }
    // Turns the starting remainder into what is left after the deduction: 1000 in cell 8 with 70
    // in the target leaves 930.
    s.self.Store(remainder, s.self.A(remainder) - s.self.A(target));
}

// Runs the same calculation for both vehicle blocks of the kind. The constants are wrapped in
// cells because the callee takes cell pointers, and s.form rather than kind.main is passed so that
// a twin fills its own charts.
void RunVehicleCharts(Statement& s)
{
    FormCell form = MakeLongCell(s.form);
    for (int i = 0; i < 2; ++i) {
        FormCell base = MakeLongCell(s.kind.vehicleBase[i]);
        FormCell block = MakeLongCell(s.kind.vehicleBlock[i]);
        ComputeVehicleCapitalCost(s.position, &form, &base, s.self[s.kind.periodStart], s.self[s.kind.periodEnd],
                                  &block);
    }
}

// A first byte of 0 means that it depends on the summary. A shared family statement under kTowfrm
// requests 35 and then 56, and one under a summary not in the list requests only 56.
void RequestBytes(Statement& s)
{
    std::uint8_t first = s.kind.bytes[0];
    if (first == 0) {
        for (const SharedSummaryByte& row : kSharedBytes) {
            if (row.summary == s.summaryForm) first = row.byte;
        }
    }
    if (first) RequestUnit(s.position, first);
    if (s.kind.bytes[1]) RequestUnit(s.position, s.kind.bytes[1]);
}

// Cell a is the total and b and c are its parts; the part not just typed is recomputed. With a =
// 100, entering b = 30 sets c to 70, and entering c = 40 sets b to 60. A change of the total keeps
// b and adjusts c, and a total of zero or less clears both.
long BalanceTotalParts(FormPosition& position, std::int32_t a, std::int32_t b, std::int32_t c, std::uint16_t form)
{
    // Only an entry on the statement itself moves the parts: an entry made on
    // any other form, or a recalculation, leaves them as they stand.
    if (!IsCurrentForm(position, form)) return 0;
    const Sheet sheet = CurrentSheet(form, position.currentSet);
    const int current = position.cell;
    if (current != a && current != b && current != c) return 0;
    if (sheet.L(a) <= 0) {
        sheet.StoreLong(b, 0);
        sheet.StoreLong(c, 0);
        return 0;
    }
    // 64-bit differences: two 32-bit parts may lie further apart than 32 bits hold.
    const auto clamp = [](std::int64_t v) { return SaturateToLong(static_cast<double>(v)); };
    if (current == a || current == b)
        sheet.StoreLong(c, clamp(std::int64_t{sheet.L(a)} - sheet.L(b)));
    else
        sheet.StoreLong(b, clamp(std::int64_t{sheet.L(a)} - sheet.L(c)));
    return 0;
}

// Multiplies before dividing, so 100 * 3 / 10 does not pass through a rounded quotient. The
// divisor often comes from a cell that may be empty, hence SafeDivide.
void StoreShare(const Sheet& sheet, int target, double x, double y, double z)
{
    sheet.Store(target, SafeDivide(x * y, z));
}

// Reads kTowidt from entrySet, not from the set the statement's own sheets use. Any answer other
// than yes in cell 121 clears the target, so an earlier text does not linger.
void StoreLanguageText(const Statement& s, int target)
{
    const Sheet towidt = CurrentSheet(kTowidt, s.entrySet);
    if (IsYesCell(towidt[121]))
        s.self.CopyText(target, towidt[IsFrench() ? 75 : 122]);
    else
        s.self.Text(target, "");
}

// Cell a wins over b, and a padded zero stands in when both are empty. The target must be neither
// a nor b, as it is cleared before they are tested.
void StoreFirstText(const Sheet& sheet, int target, int a, int b)
{
    sheet.Text(target, "");
    if (!sheet.Empty(a))
        sheet.CopyText(target, sheet[a]);
    else if (!sheet.Empty(b))
        sheet.CopyText(target, sheet[b]);
    else
        sheet.Text(target, "          0");
}

// The space is added even when one part is empty. The text is built in full before it is stored,
// so the target may be one of the source cells.
void StoreJoinedText(const Sheet& sheet, int target, const Sheet& from, int first, int second, bool when)
{
    if (!when) {
        sheet.Text(target, "");
        return;
    }
    std::string text(TextIn(from[first]));
    text += ' ';
    text += TextIn(from[second]);
    sheet.Text(target, text);
}

}  // namespace quillon::statements

namespace quillon::statements {

// A row whose to is 0 writes to the same cell number it reads from. The take value must match the
// kind of content, since text, amounts and longs each have their own copy routine.
void CopyFromMain(const Statement& s, std::span<const TwinCopy> copies)
{
    for (const TwinCopy& row : copies) {
        const int to = row.to ? row.to : row.from;
        switch (row.take) {
            case Take::kText:
                s.self.CopyText(to, s.main[row.from]);
                break;
            case Take::kAmount:
                s.self.Copy(to, s.main[row.from]);
                break;
            case Take::kLong:
                s.self.CopyLong(to, s.main[row.from]);
                break;
        }
    }
}

// A zero in cell b + 20 of the main copy means the vehicle carries on into the twin; otherwise its
// cells are cleared. The new b + 17 is the old b + 17 plus b + 19, less b + 18, b + 20 and b + 12:
// 10000 + 2000 - 500 - 0 - 3000 = 8500. Without a given description cell, the one just before the
// block is used.
void CarryVehicle(const Statement& s, int b, int description)
{
    if (description == 0) description = b - 1;
    if (s.main.A(b + 20) == 0.0) {
        s.self.CopyText(description, s.main[description]);
        s.self.CopyLong(b, s.main[b]);
        s.self.Copy(b + 1, s.main[b + 1]);
        s.self.Copy(b + 2, s.main[b + 2]);
        s.self.Store(b + 17,
                     s.main.A(b + 17) + s.main.A(b + 19) - s.main.A(b + 18) - s.main.A(b + 20) - s.main.A(b + 12));
    } else {
        s.self.Text(description, "");
        s.self.StoreLong(b, 0);
        s.self.Store(b + 1, 0.0);
        s.self.Store(b + 2, 0.0);
        s.self.Store(b + 17, 0.0);
    }
}

// For twins only: on a main copy s.main and s.self are the same sheet, and the period would move
// past its own end. Where two steps write the same cell the later one wins, so a tail row can
// replace what the vehicles carried over.
void TakeOverFromMain(const Statement& s, std::span<const TwinCopy> head, std::span<const TwinCopy> inputs,
                      std::span<const TwinCopy> tail)
{
    CopyFromMain(s, head);
    ContinueMainPeriod(s);
    CopyFromMain(s, inputs);
    CarryVehicle(s, s.kind.vehicleBase[0]);
    CarryVehicle(s, s.kind.vehicleBase[1]);
    CopyFromMain(s, tail);
}

// Checks the operand and link counts before indexing, and demands a column, so a body that is
// returned has everything the calculation dereferences.
std::optional<StatementBody> BeginStatementBody(FormPosition& position, const CalcArgs& args, std::size_t links)
{
    if (args.cells.size() < 2 || args.links.size() < links || !args.column) return std::nullopt;
    std::optional<Statement> s = BeginStatement(position, args.cells[0], args.cells[1]);
    if (!s) return std::nullopt;
    return StatementBody{*s, *args.column};
}

}  // namespace quillon::statements

namespace quillon::statements {

void CopyNonZero(const Sheet& sheet, int target, int a, int b)
{
    sheet.Copy(target, sheet.A(a) != 0.0 ? sheet[a] : sheet[b]);
}

// A percentage of 0 counts as not entered and gives the whole amount: 40 of 2000 stores 800, but 0
// of 2000 stores 2000.
void StorePercentShare(const Sheet& sheet, int target, int percent, int amount)
{
    if (sheet.A(percent) == 0.0)
        sheet.Copy(target, sheet[amount]);
    else
        sheet.Store(target, sheet.A(percent) * sheet.A(amount) * 0.01);
}

// Scales the figures of a short period up to the end date in kTowtab. A period of 100 days with 50
// days after it and an income of 2000 adds 2000 * 50 / 100 = 1000, for a total of 3000. Without
// extension the results are cleared, except that keepDaysIn spares the day count.
void ExtendToYearEnd(const Statement& s, const YearEndCells& cells, const FormCell* net, bool extend)
{
    const Sheet& c = s.self;
    if (!extend) {
        for (int n : {cells.income, cells.net, cells.incomeExtra, cells.netExtra, cells.incomeTotal, cells.netTotal})
            c.Store(n, 0.0);
        c.StoreLong(cells.daysAfter, 0);
        if (!cells.keepDaysIn) c.StoreLong(cells.daysIn, 0);
        return;
    }
    const std::int32_t start = c.L(s.kind.periodStart);
    const std::int32_t end = c.L(s.kind.periodEnd);
    c.Copy(cells.income, c[cells.incomeFrom]);
    c.Copy(cells.net, net);
    // 64 bits: the dates are any 32-bit values the user typed.
    c.StoreLong(cells.daysAfter, SaturateToLong(static_cast<double>(std::int64_t{s.towtab.L(2)} - end)));
    // Both the first and the last day count, hence the 1: a period that starts and ends on the
    // same day has one day and not zero.
    c.StoreLong(cells.daysIn, SaturateToLong(static_cast<double>(std::int64_t{end} - start + 1)));
    const double after = c.L(cells.daysAfter);
    const double in = c.L(cells.daysIn);
    for (auto [target, source] : {std::pair{cells.incomeExtra, cells.income}, std::pair{cells.netExtra, cells.net}}) {
        // The two orders of operation can differ in the last digits, so each kind states which one
        // its figures follow.
        if (cells.divideFirst)
            c.Store(target, SafeDivide(c.A(source), in) * after);
        else
            StoreShare(c, target, c.A(source), after, in);
    }
    c.Store(cells.incomeTotal, c.A(cells.income) + c.A(cells.incomeExtra));
    c.Store(cells.netTotal, c.A(cells.net) + c.A(cells.netExtra));
}

// A twin, or a main copy with choice 2, computes and posts; any other main copy clears its cells.
// With choice 3 the main copy leaves towproPart alone, because that is the cell its twin may fill.
// The last line runs after the posting, so choice 1 ends with 0 there in either case.
void PostOrClearYearEnd(const Statement& s, std::int32_t choice, int col, const YearEndPosting& posting)
{
    const Sheet& c = s.self;
    const int yearEnd = 4 * col + posting.yearEndAt;
    const int towproPart = 4 * col + posting.towproPartAt;
    if (s.twin || choice == 2) {
        ComputeYearEndPart(s, posting.part);
        PostYearEnd(s, choice, posting.amount, posting.prorated, posting.daysAfter, posting.daysIn, yearEnd,
                    towproPart);
    } else {
        for (int n : posting.cleared) c.Store(n, 0.0);
        c.Text(posting.text, "");
        c.StoreLong(posting.daysAfter, 0);
        s.towpro.Store(yearEnd, 0.0);
    }
    if (choice == 1) s.towpro.Store(towproPart, 0.0);
}

// A main copy has one cell per column in each row, a twin a block of five cells per column. For
// column 3 the main copy puts income in 8, net in 14 and dates in 28 and 35; the twin puts dates
// in 84 and 85, income in 86 and net in 87. Changing these numbers means changing kColumnRules
// too.
void PostSummaryColumn(const Sheet& summary, const Sheet& statement, const StatementKind& kind, int col, bool first,
                       bool extended, const FormCell* net, const YearEndCells& cells, const SummaryPlace& place)
{
    const Sheet& t = summary;
    const Sheet& c = statement;
    t.CopyText(col, c[place.name]);
    if (first) {
        t.Copy(col + 5, extended ? c[cells.incomeTotal] : c[cells.incomeFrom]);
        t.Copy(col + 11, extended ? c[cells.netTotal] : net);
        t.CopyLong(col + 25, c[kind.periodStart]);
        t.CopyLong(col + 32, c[kind.periodEnd]);
        // A codeAt of 0 means that this summary has no cells for the choice and the pair, so both
        // are skipped together.
        if (place.codeAt != 0) {
            t.CopyLong(col + place.codeAt, c[kind.choice]);
            t.Copy(2 * col + place.pairAt, c[cells.net]);
            t.Copy(2 * col + place.pairAt + 1, c[cells.netExtra]);
        }
    } else {
        t.Copy(5 * col + 71, c[cells.incomeFrom]);
        t.Copy(5 * col + 72, net);
        t.CopyLong(5 * col + 69, c[kind.periodStart]);
        t.CopyLong(5 * col + 70, c[kind.periodEnd]);
    }
}

void PostSummaryColumn(const Statement& s, int col, bool extended, const FormCell* net, const YearEndCells& cells,
                       const SummaryPlace& place)
{
    PostSummaryColumn(s.summary, s.self, s.kind, col, !s.twin, extended, net, cells, place);
}

// Choice 2 posts the amount scaled by daysAfter / daysIn and zeroes the part; any other choice
// posts the unscaled amount as the part. Only the kTowpro cell is floored, so the statement itself
// can still show a negative prorated amount.
void PostYearEnd(const Statement& s, std::int32_t choice, int amount, int prorated, int daysAfter, int daysIn,
                 int yearEnd, int part)
{
    const Sheet& c = s.self;
    if (choice == 2) {
        StoreShare(c, prorated, c.A(amount), c.L(daysAfter), c.L(daysIn));
        s.towpro.Copy(yearEnd, c[prorated]);
        s.towpro.Floor(yearEnd);
        s.towpro.Store(part, 0.0);
    } else {
        s.towpro.Copy(part, c[amount]);
        s.towpro.Floor(part);
    }
}

}  // namespace quillon::statements

namespace quillon::statements {

// Every line reads cells stored by the lines above it, so the order is fixed. A percentage of 0
// takes the whole net as the share.
void ComputeYearEndPart(const Statement& s, const YearEndPart& p)
{
    const Sheet& c = s.self;
    c.Copy(p.income, c[p.incomeFrom]);
    c.Store(p.net, c.A(p.income) - c.A(p.less[0]) - c.A(p.less[1]) - c.A(p.less[2]) - c.A(p.less[3]));
    c.Copy(p.percent, c[p.percentFrom]);
    StorePercentShare(c, p.shared, p.percent, p.net);
    c.Copy(p.expenses, c[p.expensesFrom]);
    CopyNonZero(c, p.limited, p.limitedA, p.limitedB);
    CopyNonZero(c, p.vehicle, p.vehicleA, p.vehicleB);
    const int b1 = s.kind.vehicleBase[0];
    const int b2 = s.kind.vehicleBase[1];
    // For each vehicle this is b + 23 less b + 12. The result subtracts it, so a positive
    // correction lowers the result and a negative one raises it.
    c.Store(p.correction, c.A(b1 + 23) - c.A(b1 + 12) - c.A(b2 + 12) + c.A(b2 + 23));
    c.Store(p.result,
            c.A(p.shared) - c.A(p.expenses) - c.A(p.limited) - c.A(p.vehicle) - c.A(p.correction) - c.A(p.other));
}

// The parts are balanced first because the share is computed from them. With a pool of 1200 and a
// balance of 10 split into 7 and 3, the share is 1200 * 3 / 10 = 360 and the part 840; 100 carried
// in makes 940.
void ComputeCostPool(const Statement& s, const CostPool& pool)
{
    const Sheet& c = s.self;
    const StatementKind& k = s.kind;
    BalanceTotalParts(s.position, k.balance[0], k.balance[1], k.balance[2], s.form);
    c.Store(pool.total, c.Sum(pool.first, pool.last));
    if (pool.extra) c.Store(pool.total, c.A(pool.total) + c.A(pool.extra));
    StoreShare(c, pool.share, c.A(pool.total), c.L(k.balance[2]), c.L(k.balance[0]));
    c.Store(pool.part, c.A(pool.total) - c.A(pool.share));
    c.Store(pool.with, c.A(pool.carried) + c.A(pool.part));
}

// The deduction cannot push the net below zero. Income 1000 less vehicles 200 gives a limit of
// 800; of 900 available, 800 is deducted, 100 is carried and the net is 0. With 500 available, all
// of it is deducted and nothing is carried.
void LimitDeduction(const Statement& s, const DeductionLimit& d, bool isShared)
{
    const Sheet& c = s.self;
    const int limited = isShared ? d.shared : d.alone;
    // The side not in use is zeroed because both nets are computed below, and an old deduction
    // would otherwise still lower the other one.
    c.Store(isShared ? d.alone : d.shared, 0.0);
    c.Store(d.limit, isShared ? c.A(d.incomeShared) - c.A(d.vehicleShared) : c.A(d.incomeAlone) - c.A(d.vehicleAlone));
    c.Floor(d.limit);
    c.Copy(limited, c.A(d.available) >= c.A(d.limit) ? c[d.limit] : c[d.available]);
    if (d.copy) c.Copy(d.copy, c[limited]);
    c.Store(d.carried, c.A(d.available) - c.A(d.limit));
    c.Floor(d.carried);
    c.Store(d.netAlone, c.A(d.incomeAlone) - c.A(d.alone) - c.A(d.vehicleAlone));
    c.Store(d.netShared, c.A(d.incomeShared) - c.A(d.shared) - c.A(d.vehicleShared));
}

// The charts run before a and b are added, and the vehicle total must be on the right side before
// LimitDeduction subtracts it from the income. The other side is set to 0, so switching between
// shared and alone leaves no old amount behind.
void DeductVehiclesAndPool(Statement& s, int total, int a, int b, const CostPool& pool, const DeductionLimit& limit,
                           bool isShared)
{
    const Sheet& c = s.self;
    RunVehicleCharts(s);
    c.Store(total, c.A(a) + c.A(b));
    c.Store(isShared ? limit.vehicleAlone : limit.vehicleShared, 0.0);
    c.Copy(isShared ? limit.vehicleShared : limit.vehicleAlone, c[total]);
    ComputeCostPool(s, pool);
    LimitDeduction(s, limit, isShared);
}

// Needs both nets in place. Only a main copy with choice 2 and no negative net is extended, so a
// loss is never scaled up. The extension runs before the summary posting, which reads its totals
// when extended is set.
void CloseStatementYear(const Statement& s, int col, const StatementYearEnd& year, const SummaryPlace& place,
                        bool isShared, const FormCell* restNet)
{
    const Sheet& c = s.self;
    const bool main = !s.twin;
    const std::int32_t choice = c.L(s.kind.choice);
    const bool extended = main && choice == 2 && c.A(year.netAlone) >= 0.0 && c.A(year.netShared) >= 0.0;
    if (main) ExtendToYearEnd(s, year.rest, restNet, extended);
    PostOrClearYearEnd(s, choice, col, year.posting);
    PostSummaryColumn(s, col, extended, isShared ? c[year.netShared] : c[year.netAlone], year.rest, place);
}

}  // namespace quillon::statements
