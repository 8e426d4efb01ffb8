// Start-up bindings of the income statement calculations and the shared
// blocks the other layers call by name.
#include "statements/statements_install.h"

#include "engine/body_install.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"
#include "statements/business_statement.h"
#include "statements/cca_rates.h"
#include "statements/commission_statement.h"
#include "statements/eligible_capital.h"
#include "statements/farming_loss_worksheet.h"
#include "statements/farming_second_statement.h"
#include "statements/farming_statement.h"
#include "statements/fishing_statement.h"
#include "statements/owner_links.h"
#include "statements/professional_statement.h"
#include "statements/recalc_pass.h"
#include "statements/rental_statement.h"
#include "statements/rental_rows.h"
#include "statements/statement_frame.h"
#include "statements/shared_family_statement.h"
#include "statements/summary_pages.h"
#include "statements/vehicle_block.h"

namespace quillon {

namespace {

using namespace statements;

// An index past the end of the operand list gives null, so the body behind the adapter is still
// called and receives null for the missing operand.
FormCell* Operand(const CalcArgs& args, std::size_t i)
{
    return i < args.cells.size() ? args.cells[i] : nullptr;
}

// The list of operands is ignored; the body works from the position alone.
long BindToweaa(FormPosition& position, const CalcArgs&)
{
    return Calc_toweaa(position);
}

long BindToacaa(FormPosition& position, const CalcArgs& args)
{
    return Calc_toacaa(position, Operand(args, 0));
}

// With fewer than two cells the rate is not looked up and the result is 0. Only the number of
// cells is tested: a null cell inside the list is passed on as it is.
long BindRate(FormPosition& position, const CalcArgs& args)
{
    return args.cells.size() < 2 ? 0 : CcaRateOfClass(position, args.cells[0], args.cells[1]);
}

// Needs all four cells; a shorter list gives 0 and the body is not run.
long BindRateText(FormPosition& position, const CalcArgs& args)
{
    return args.cells.size() < 4
               ? 0
               : CcaRateOfClassText(position, args.cells[0], args.cells[1], args.cells[2], args.cells[3]);
}

// The body runs even without a link and then receives null. BindLossWorksheetLink differs: it
// stops when the link is missing.
long BindRerunAssets(FormPosition& position, const CalcArgs& args)
{
    return RerunLinkedAssetForms(position, args.links.empty() ? nullptr : args.links[0]);
}

long BindOwnerPeriod(FormPosition& position, const CalcArgs& args)
{
    if (args.cells.size() < 4) return 0;
    // The first operand is a cell that holds a form number, which FormOfCell reads (0 for a null
    // cell). The other three cells go through as pointers.
    return GetOwnerFiscalPeriod(position, FormOfCell(args.cells[0]), args.cells[1], args.cells[2], args.cells[3]);
}

long BindOwnerText(FormPosition& position, const CalcArgs& args)
{
    return args.cells.size() < 2 ? 0 : SetOwnerStatementText(position, FormOfCell(args.cells[0]), args.cells[1]);
}

// Rental rows: the form and base operands are long cells.
long BindRowBalance(FormPosition& position, const CalcArgs& args)
{
    // Operand order is form, then base. A list that is too short skips the body, and the caller
    // cannot tell, because the result is 0 either way.
    if (args.cells.size() >= 2) RentalRowBalance(position, FormOfCell(args.cells[0]), LongIn(args.cells[1]));
    return 0;
}

long BindRentalGroup(FormPosition& position, const CalcArgs& args)
{
    // The form is the second operand here, while BindRowBalance and BindRowAllowance take it
    // first. The order of the cells in the caller's list has to match.
    if (args.cells.size() >= 2) SumRentalGroup(position, args.cells[0], FormOfCell(args.cells[1]));
    return 0;
}

long BindRowAllowance(FormPosition& position, const CalcArgs& args)
{
    // Six operands: the form, a cell, the base as a long, then three more cells. Only the first
    // and third are read here; the others stay pointers.
    if (args.cells.size() >= 6)
        RentalRowAllowance(position, FormOfCell(args.cells[0]), args.cells[1], LongIn(args.cells[2]), args.cells[3],
                           args.cells[4], args.cells[5]);
    return 0;
}

long BindRentalPart(FormPosition& position, const CalcArgs& args)
{
    if (args.cells.size() >= 2) RentalAllowances(position, args.cells[0], FormOfCell(args.cells[1]));
    return 0;
}

long BindRentalPart2(FormPosition& position, const CalcArgs& args)
{
    // Takes the same two operands in the same order as BindRentalPart, a cell and then the form,
    // but runs the overridden allowances.
    if (args.cells.size() >= 2) SumOverriddenAllowances(position, args.cells[0], FormOfCell(args.cells[1]));
    return 0;
}

// Farming statements and their loss adjustment worksheet.
long BindFarmingIdentity(FormPosition& position, const CalcArgs& args)
{
    return CopyIdentityToToafra(position, Operand(args, 0));
}

long BindLossWorksheet(FormPosition& position, const CalcArgs& args)
{
    // The column is optional in the arguments, so it is tested before it is dereferenced; without
    // one the worksheet is not calculated.
    return args.column ? Calc_towmia(position, *args.column) : 0;
}

long BindLossWorksheetLink(FormPosition& position, const CalcArgs& args)
{
    // The link is handed on by reference, so both an empty list and a null first link have to end
    // here. The cell operand may be missing and then arrives as null.
    if (args.links.empty() || !args.links[0]) return 0;
    return Calc_towmiaLink(position, *args.links[0], Operand(args, 0));
}

// Bodies that already have the binding's signature are listed directly; the others go through an
// adapter above that unpacks the arguments. The entry names do not mirror the adapter names: LineB
// runs the row balance and LineA the row allowance, so check the pair before moving a row.
constexpr CalcBinding kBindings[] = {
    {CalcEntry::Calc_toabua, Calc_toabua},
    {CalcEntry::Calc_toacoa, Calc_toacoa},
    {CalcEntry::Calc_toatta, Calc_toatta},
    {CalcEntry::Calc_toafia, Calc_toafia},
    {CalcEntry::Calc_toapra, Calc_toapra},
    {CalcEntry::Calc_toweaa, BindToweaa},
    {CalcEntry::Calc_toacaa, BindToacaa},
    {CalcEntry::RerunLinkedAssetForms, BindRerunAssets},
    {CalcEntry::GetOwnerFiscalPeriod, BindOwnerPeriod},
    {CalcEntry::SetOwnerStatementText, BindOwnerText},
    {CalcEntry::Calc_toasraLineB, BindRowBalance},
    {CalcEntry::SumRentalGroup, BindRentalGroup},
    {CalcEntry::Calc_toasraLineA, BindRowAllowance},
    {CalcEntry::Calc_toasraPart, BindRentalPart},
    {CalcEntry::Calc_toasraPart2, BindRentalPart2},
    {CalcEntry::CcaRateOfClass, BindRate},
    {CalcEntry::CcaRateOfClassText, BindRateText},
    // Farming statements.
    {CalcEntry::Calc_toafrd, Calc_toafrd},
    {CalcEntry::Calc_toafra, Calc_toafra},
    {CalcEntry::CopyIdentityToToafra, BindFarmingIdentity},
    {CalcEntry::Calc_towmia, BindLossWorksheet},
    {CalcEntry::Calc_towmiaLink, BindLossWorksheetLink},
};

// The rental statement, the rental pass, the statement pass and the summary
// pages. Form operands are long cells; the rental line a long cell too.
long BindRentalStatement(FormPosition& position, const CalcArgs& args)
{
    // The first cell must hold the rental statement form itself; any other form makes the call do
    // nothing. The second gives a further form and the third the line.
    if (args.cells.size() >= 3 && FormOfCell(args.cells[0]) == kToasra)
        CalcRentalStatement(position, FormOfCell(args.cells[1]), LongIn(args.cells[2]));
    return 0;
}

long BindRentalCopy(FormPosition& position, const CalcArgs& args)
{
    // Here the form comes last, after two cells that are passed on as pointers.
    if (args.cells.size() >= 3) CalcRentalCopy(position, args.cells[0], args.cells[1], FormOfCell(args.cells[2]));
    return 0;
}

long BindRentalPass(FormPosition& position, const CalcArgs& args)
{
    // Both operands are form numbers held in long cells.
    if (args.cells.size() >= 2) RecalcRentalStatements(position, FormOfCell(args.cells[0]), FormOfCell(args.cells[1]));
    return 0;
}

long BindStatementPass(FormPosition& position, const CalcArgs&)
{
    return RecalcAllStatements(position);
}
long BindSummaryPages(FormPosition& position, const CalcArgs&)
{
    return RebuildStatementSummary(position);
}

// A second table, because its adapters are defined after the first one. An adapter has to be
// declared above the table that names it.
constexpr CalcBinding kPassBindings[] = {
    {CalcEntry::Calc_toasra, BindRentalStatement},          {CalcEntry::Calc_toasraCopy, BindRentalCopy},
    {CalcEntry::RecalcRentalStatements, BindRentalPass},    {CalcEntry::RecalcAllStatements, BindStatementPass},
    {CalcEntry::RebuildStatementSummary, BindSummaryPages},
};

}  // namespace

void InstallStatementBodies()
{
    // Both tables have to be handed over, or the entries of the one left out stay without the
    // bodies given here. A row added to either table needs no change in this function.
    BindCalcBodies(kBindings);
    BindCalcBodies(kPassBindings);
}

}  // namespace quillon
