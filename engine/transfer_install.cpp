// The table bindings of the transfer, identification-copy, fee and toaexp
// steps. Operands that the table passes as long cells (form numbers, the
// filer code) are read here; a missing operand makes the step do nothing.
// No Qt.
#include "engine/transfer_install.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "engine/coupled_transfer.h"
#include "engine/forms_in_use_fees.h"
#include "engine/identification_copies.h"
#include "engine/statement_transfers.h"
#include "engine/toaexp_calc.h"

#include <cstdint>

namespace quillon {

namespace {

std::uint16_t FormNumberOf(const FormCell* cell)
{
    const std::int32_t value = cell == nullptr ? 0 : LongOf(*cell);
    return value > 0 && value <= 0xFFFF ? static_cast<std::uint16_t>(value) : std::uint16_t{0};
}

template <long (*Step)(FormPosition&, std::uint16_t)>
long OneForm(FormPosition& position, const CalcArgs& args)
{
    const std::uint16_t form = args.cells.empty() ? 0 : FormNumberOf(args.cells[0]);
    return form == 0 ? 0 : Step(position, form);
}

long StatementList(FormPosition& position, const CalcArgs& args)
{
    if (args.cells.size() < 2) return 0;
    const std::uint16_t list = FormNumberOf(args.cells[0]);
    const std::uint16_t summary = FormNumberOf(args.cells[1]);
    return list == 0 || summary == 0 ? 0 : TransferStatementList(position, list, summary);
}

long FilerCode(FormPosition& position, const CalcArgs& args)
{
    return args.cells.empty() || args.cells[0] == nullptr ? 0 : Calc_towdftPart2(position, LongOf(*args.cells[0]));
}

long OneOfThree(FormPosition& position, const CalcArgs& args)
{
    return args.cells.size() < 3 ? 0 : KeepOneOfThree(position, args.cells[0], args.cells[1], args.cells[2]);
}

}  // namespace

void InstallTransferSteps()
{
    BindCalcBody(CalcEntry::TransferCoupledData, PositionOnly<TransferCoupledData>);
    BindCalcBody(CalcEntry::Transfer_towidt, PositionOnly<Transfer_towidt>);
    BindCalcBody(CalcEntry::Transfer_towcld, PositionOnly<Transfer_towcld>);
    BindCalcBody(CalcEntry::Transfer_toatsf, PositionOnly<Transfer_toatsf>);
    BindCalcBody(CalcEntry::Transfer_toabua, PositionOnly<Transfer_toabua>);
    BindCalcBody(CalcEntry::Transfer_toapra, PositionOnly<Transfer_toapra>);
    BindCalcBody(CalcEntry::Transfer_toacoa, PositionOnly<Transfer_toacoa>);
    BindCalcBody(CalcEntry::Transfer_toafia, OneForm<Transfer_toafia>);
    BindCalcBody(CalcEntry::Transfer_toafra, OneForm<Transfer_toafra>);
    BindCalcBody(CalcEntry::Transfer_toafrd, OneForm<Transfer_toafrd>);
    BindCalcBody(CalcEntry::Transfer_toasra, OneForm<Transfer_toasra>);
    BindCalcBody(CalcEntry::TransferStatementList, StatementList);
    BindCalcBody(CalcEntry::Fill_towbil, PositionOnly<Fill_towbil>);
    BindCalcBody(CalcEntry::Calc_towdftPart, PositionOnly<Calc_towdftPart>);
    BindCalcBody(CalcEntry::Calc_towdftPart2, FilerCode);
    BindCalcBody(CalcEntry::Fill_towdftTexts, PositionOnly<Fill_towdftTexts>);
    BindCalcBody(CalcEntry::Calc_toaadjStep, PositionOnly<Calc_toaadjStep>);
    BindCalcBody(CalcEntry::KeepOneOfThree, OneOfThree);
    BindCalcBody(CalcEntry::Calc_toadblFromTowdft, PositionOnly<Calc_toadblFromTowdft>);
    BindCalcBody(CalcEntry::Calc_toadblStatementPart, PositionOnly<Calc_toadblStatementPart>);
    BindCalcBody(CalcEntry::Calc_toaexp, PositionOnly<Calc_toaexp>);
}

}  // namespace quillon
