// The table bindings of the transfer, identification-copy, fee and toaexp
// steps. Operands that the table passes as long cells (form numbers, the
// filer code) are read here; a missing operand makes the step do nothing.
// No Qt.
#include "engine/transfer_install.h"

#include "core/cell_library.h"
#include "engine/calc_table.h"
#include "engine/coupled_transfer.h"
#include "engine/forms_in_use_fees.h"
#include "engine/identification_copies.h"
#include "engine/statement_transfers.h"
#include "engine/toaexp_calc.h"

#include <cstdint>
#include <span>

namespace quillon {

namespace {

template <long (*Step)(FormPosition&)>
long PositionOnly(FormPosition& position, std::span<FormCell* const>)
{
    return Step(position);
}

std::uint16_t FormNumberOf(const FormCell* cell)
{
    const std::int32_t value = cell == nullptr ? 0 : LongOf(*cell);
    return value > 0 && value <= 0xFFFF ? static_cast<std::uint16_t>(value) : std::uint16_t{0};
}

template <long (*Step)(FormPosition&, std::uint16_t)>
long OneForm(FormPosition& position, std::span<FormCell* const> args)
{
    const std::uint16_t form = args.empty() ? 0 : FormNumberOf(args[0]);
    return form == 0 ? 0 : Step(position, form);
}

long StatementList(FormPosition& position, std::span<FormCell* const> args)
{
    if (args.size() < 2)
        return 0;
    const std::uint16_t list = FormNumberOf(args[0]);
    const std::uint16_t summary = FormNumberOf(args[1]);
    return list == 0 || summary == 0 ? 0 : TransferStatementList(position, list, summary);
}

long FilerCode(FormPosition& position, std::span<FormCell* const> args)
{
    return args.empty() || args[0] == nullptr ? 0 : Calc_towdftPart2(position, LongOf(*args[0]));
}

long OneOfThree(FormPosition& position, std::span<FormCell* const> args)
{
    return args.size() < 3 ? 0 : KeepOneOfThree(position, args[0], args[1], args[2]);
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
