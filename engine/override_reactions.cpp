// Reactions to removed overrides: the summary rows as data (their cells and
// the statement linked from each line), the other forms' reactions as code
// in their order.
#include "core/model/form_numbers.h"
#include "engine/override_reactions.h"

#include "core/cells/cell_library.h"
#include "core/document/form_position.h"
#include "core/model/form_link.h"
#include "engine/calc_table.h"
#include "engine/jacket_steps.h"
#include "engine/return_defaults.h"
#include "engine/rule_cells.h"
#include "engine/step_calls.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace quillon {

namespace {

constexpr int kRentalRowsUnit = 79;
constexpr int kProvincialCreditsUnit = 56;

// One row of a summary worksheet: the line linked to its statement, the
// statement's form, and the row's cells in the order they are cleared (the
// description text first, when the row has one).
struct SummaryRow {
    std::uint16_t line;
    std::uint16_t statement;
    bool hasText;
    std::vector<std::uint16_t> cells;
};

// Row k (1 to 7) of towbus, towfrm, towfis and towprf, on line 25 + k:
// text k, longs 25 + k and 32 + k, amounts 5 + k and 11 + k, longs 69 + 5k
// and 70 + 5k, amounts 71 + 5k to 73 + 5k. Rows 6 and 7 have no description
// text: their cells 6 and 7 are the amounts of rows 1 and 2.
std::vector<SummaryRow> StatementRows(std::span<const std::uint16_t, 7> statements)
{
    std::vector<SummaryRow> rows;
    for (std::uint16_t k = 1; k <= 7; ++k) {
        SummaryRow row{static_cast<std::uint16_t>(25 + k), statements[k - 1], k <= 5, {}};
        if (row.hasText) row.cells.push_back(k);
        for (int cell : {25 + k, 32 + k, 5 + k, 11 + k, 69 + 5 * k, 70 + 5 * k, 71 + 5 * k, 72 + 5 * k, 73 + 5 * k})
            row.cells.push_back(static_cast<std::uint16_t>(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

struct SummaryForm {
    std::uint16_t form;
    std::vector<SummaryRow> rows;
};

const std::vector<SummaryForm>& SummaryForms()
{
    static const std::vector<SummaryForm> forms = [] {
        std::vector<SummaryForm> list;
        constexpr std::array<std::uint16_t, 7> kBusiness{forms::kToabua, forms::kToabua, forms::kToabua, forms::kToabua,
                                                         forms::kToabua, forms::kToatta, forms::kToatta};
        constexpr std::array<std::uint16_t, 7> kFarming{forms::kToafra, forms::kToafra, forms::kToafra, forms::kToafrd,
                                                        forms::kToafrd, forms::kToatte, forms::kToatte};
        constexpr std::array<std::uint16_t, 7> kFishing{forms::kToafia, forms::kToafia, forms::kToafia, forms::kToafia,
                                                        forms::kToafia, forms::kToatte, forms::kToatte};
        constexpr std::array<std::uint16_t, 7> kProfessional{forms::kToapra, forms::kToapra, forms::kToapra,
                                                             forms::kToapra, forms::kToapra, forms::kToatta,
                                                             forms::kToatta};
        list.push_back({forms::kTowbus, StatementRows(kBusiness)});
        list.push_back({forms::kTowfrm, StatementRows(kFarming)});
        list.push_back({forms::kTowfis, StatementRows(kFishing)});
        list.push_back({forms::kTowprf, StatementRows(kProfessional)});
        list.push_back({forms::kTowcom,
                        {
                            {.line = 14,
                             .statement = forms::kToacoa,
                             .hasText = true,
                             .cells = {1, 4, 9, 14, 17, 35, 36, 37, 38, 39}},
                            {.line = 15,
                             .statement = forms::kToatta,
                             .hasText = true,
                             .cells = {2, 5, 10, 15, 18, 6, 11, 16, 19, 3}},
                        }});
        // Ten rental rows on lines 2 to 11: text r, amounts r + 10 and r + 23;
        // the text is a key cell too.
        std::vector<SummaryRow> rental;
        for (std::uint16_t r = 2; r <= 11; ++r)
            rental.push_back({r,
                              forms::kToasra,
                              false,
                              {r, static_cast<std::uint16_t>(r + 10), static_cast<std::uint16_t>(r + 23)}});
        list.push_back({forms::kTowrnt, std::move(rental)});
        return list;
    }();
    return forms;
}

// The position names cell n of the current copy of its own form.
bool IsCurrentCellNumber(FormPosition& position, std::uint16_t cell)
{
    return IsCurrentCell(position, CellOn(position, {static_cast<std::uint16_t>(position.form), cell})) != 0;
}

void Request(FormPosition& position, int unit)
{
    if (position.currentFlags != nullptr) position.currentFlags->Set(unit);
}

// The row whose key cells include the current cell: every cell but the
// description text (the rental rows count their text too).
const SummaryRow* RowOfCurrentCell(FormPosition& position, const SummaryForm& form)
{
    for (const SummaryRow& row : form.rows) {
        const bool skipText = row.hasText && form.form != forms::kTowrnt;
        for (std::size_t i = skipText ? 1 : 0; i < row.cells.size(); ++i) {
            if (IsCurrentCellNumber(position, row.cells[i])) return &row;
        }
    }
    return nullptr;
}

// Reruns the statement linked from the row's line, or clears the row.
void RefillRow(FormPosition& position, const SummaryForm& form, const SummaryRow& row)
{
    FormSet& set = *position.currentSet;
    const CellAddress line = InitCellAddress(form.form, CurrentFormCopyNumber(form.form, set), row.line);
    if (const FormLink* child = FirstLineChild(set, line, InitLocationForm(row.statement, -1))) {
        if (SelectFormCopy(row.statement, child->key.copy, set) != 0) RunFormRoutineOf(position, row.statement);
        return;
    }
    for (std::uint16_t cell : row.cells) ClearCellRange(position, form.form, cell, cell);
}

// The reaction of the current form, when it has one.
void ReactToRemovedOverride(FormPosition& position, std::uint16_t form)
{
    if (form == forms::kTowrnt && IsCurrentCellNumber(position, 73)) {
        Request(position, kRentalRowsUnit);
        return;
    }
    for (const SummaryForm& summary : SummaryForms()) {
        if (summary.form != form) continue;
        if (const SummaryRow* row = RowOfCurrentCell(position, summary)) RefillRow(position, summary, *row);
        return;
    }
    switch (form) {
        case forms::kTowabl:
            for (auto [target, source] :
                 std::array<std::pair<std::uint16_t, std::uint16_t>, 4>{{{18, 121}, {19, 97}, {26, 98}, {32, 140}}})
                CopyInto(CellOn(position, {forms::kTowabl, target}), CellOn(position, {forms::kTowcap, source}));
            break;
        case forms::kToansa:
            CopyMappedCells(position, forms::kToafra, forms::kToansa, 45, 0, 0);
            break;
        case forms::kTowbil:
            RunCalcBody(position, CalcEntry::Fill_towbil);
            RunCalcBody(position, CalcEntry::Calc_towdftPart);
            RunCalcBody(position, CalcEntry::Calc_towbil);
            break;
        case forms::kToadbl:
            if (const FormCell* box = CellOn(position, {forms::kTowdft, 388}); box != nullptr && IsTicked(*box) != 0) {
                RunCalcBody(position, CalcEntry::Calc_toadblForms);
                RunCalcBody(position, CalcEntry::Calc_toadblRows);
            }
            break;
        case forms::kToadir:
            if (IsCurrentCellNumber(position, 2)) {
                FormCell* date = CellOn(position, {forms::kToadir, 1});
                FormCell* text = CellOn(position, {forms::kToadir, 2});
                if (date != nullptr && text != nullptr) {
                    if (LongIn(date) == 0)
                        StoreTextInto(text, {});
                    else
                        DateToText(position, *date, *text);
                }
            }
            break;
        case forms::kToabua:
        case forms::kToasaa:
            RunFormRoutineOf(position, form);
            break;
        case forms::kTowpro:
        case forms::kTowrec:
            Request(position, kProvincialCreditsUnit);
            break;
        default:
            break;
    }
}

}  // namespace

long OnOverrideRemoved(FormPosition& position)
{
    if (position.currentSet == nullptr || position.form < 0 || position.cell < 0) return 0;
    ReactToRemovedOverride(position, static_cast<std::uint16_t>(position.form));
    OnOverrideRemovedTail(position);
    return 0;
}

}  // namespace quillon
