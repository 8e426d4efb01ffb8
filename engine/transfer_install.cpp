// The table bindings of the transfer, identification-copy, fee and toaexp
// steps. Operands that the table passes as long cells (form numbers, the
// filer code) are read here; a missing operand makes the step do nothing.
#include "engine/transfer_install.h"

#include "core/cells/cell_library.h"
#include "engine/body_install.h"
#include "engine/calc_table.h"
#include "engine/coupled_transfer.h"
#include "engine/forms_in_use_fees.h"
#include "engine/identification_copies.h"
#include "engine/statement_transfers.h"
#include "engine/toaexp_calc.h"

#include <cstdint>

namespace quillon {

namespace {

// Reads a form number from a long cell. A null cell, zero, a negative or a value above 65535 gives
// 0, which the callers take as no form. Without the upper bound the cast would wrap: 65562 would
// become form 26.
std::uint16_t FormNumberOf(const FormCell* cell)
{
    const std::int32_t value = cell == nullptr ? 0 : LongOf(*cell);
    return value > 0 && value <= 0xFFFF ? static_cast<std::uint16_t>(value) : std::uint16_t{0};
}

// Adapts a step that takes one form number to the table's signature. The step is a template
// argument, so each instantiation is a plain function that fits a binding. The step isn't called
// when the operand is absent or unusable.
template <long (*Step)(FormPosition&, std::uint16_t)>
long OneForm(FormPosition& position, const CalcArgs& args)
{
    const std::uint16_t form = args.cells.empty() ? 0 : FormNumberOf(args.cells[0]);
    return form == 0 ? 0 : Step(position, form);
}

// The operand order is the list form, then the summary worksheet; if either number comes out as 0,
// nothing is transferred.
long StatementList(FormPosition& position, const CalcArgs& args)
{
    if (args.cells.size() < 2) return 0;
    const std::uint16_t list = FormNumberOf(args.cells[0]);
    const std::uint16_t summary = FormNumberOf(args.cells[1]);
    return list == 0 || summary == 0 ? 0 : TransferStatementList(position, list, summary);
}

// The code goes on as read, with no range check, so unlike a form number a 0 in the cell still
// reaches the step.
long FilerCode(FormPosition& position, const CalcArgs& args)
{
    return args.cells.empty() || args.cells[0] == nullptr ? 0 : Calc_towdftPart2(position, LongOf(*args.cells[0]));
}

// Hands over the cells themselves, not their values; just the operand count is checked here.
long OneOfThree(FormPosition& position, const CalcArgs& args)
{
    return args.cells.size() < 3 ? 0 : KeepOneOfThree(position, args.cells[0], args.cells[1], args.cells[2]);
}

}  // namespace

void InstallTransferSteps()
{
    // Each row pairs a table entry with a body, and the adapter must match the operands the entry
    // passes: PositionOnly for none, OneForm for one form number, or one of the wrappers above.
    static constexpr CalcBinding kBindings[] = {
        {CalcEntry::TransferCoupledData, PositionOnly<TransferCoupledData>},
        {CalcEntry::Transfer_towidt, PositionOnly<Transfer_towidt>},
        {CalcEntry::Transfer_towcld, PositionOnly<Transfer_towcld>},
        {CalcEntry::Transfer_toatsf, PositionOnly<Transfer_toatsf>},
        {CalcEntry::Transfer_toabua, PositionOnly<Transfer_toabua>},
        {CalcEntry::Transfer_toapra, PositionOnly<Transfer_toapra>},
        {CalcEntry::Transfer_toacoa, PositionOnly<Transfer_toacoa>},
        {CalcEntry::Transfer_toafia, OneForm<Transfer_toafia>},
        {CalcEntry::Transfer_toafra, OneForm<Transfer_toafra>},
        {CalcEntry::Transfer_toafrd, OneForm<Transfer_toafrd>},
        {CalcEntry::Transfer_toasra, OneForm<Transfer_toasra>},
        {CalcEntry::TransferStatementList, StatementList},
        {CalcEntry::Fill_towbil, PositionOnly<Fill_towbil>},
        {CalcEntry::Calc_towdftPart, PositionOnly<Calc_towdftPart>},
        {CalcEntry::Calc_towdftPart2, FilerCode},
        {CalcEntry::Fill_towdftTexts, PositionOnly<Fill_towdftTexts>},
        {CalcEntry::Calc_toaadjStep, PositionOnly<Calc_toaadjStep>},
        {CalcEntry::KeepOneOfThree, OneOfThree},
        {CalcEntry::Calc_toadblFromTowdft, PositionOnly<Calc_toadblFromTowdft>},
        {CalcEntry::Calc_toadblStatementPart, PositionOnly<Calc_toadblStatementPart>},
        {CalcEntry::Calc_toaexp, PositionOnly<Calc_toaexp>},
    };
    BindCalcBodies(kBindings);
}

}  // namespace quillon
