// Start-up bindings of the income statement calculations and the shared
// blocks the other layers call by name. No Qt.
#include "statements/statements_install.h"

#include "engine/calc_table.h"
#include "statements/business_statement.h"
#include "statements/cca_rates.h"
#include "statements/commission_statement.h"
#include "statements/eligible_capital.h"
#include "statements/fishing_statement.h"
#include "statements/professional_statement.h"
#include "statements/shared_family_statement.h"
#include "statements/vehicle_block.h"

namespace quillon {

namespace {

using namespace statements;

FormCell* Operand(const CalcArgs& args, std::size_t i) { return i < args.cells.size() ? args.cells[i] : nullptr; }

long BindToweaa(FormPosition& position, const CalcArgs&) { return Calc_toweaa(position); }

long BindToacaa(FormPosition& position, const CalcArgs& args) { return Calc_toacaa(position, Operand(args, 0)); }

long BindRate(FormPosition& position, const CalcArgs& args)
{
    return args.cells.size() < 2 ? 0 : CcaRateOfClass(position, args.cells[0], args.cells[1]);
}

long BindRateText(FormPosition& position, const CalcArgs& args)
{
    return args.cells.size() < 4 ? 0
                                 : CcaRateOfClassText(position, args.cells[0], args.cells[1], args.cells[2],
                                                      args.cells[3]);
}

struct Binding {
    CalcEntry entry;
    CalcBody body;
};

constexpr Binding kBindings[] = {
    {CalcEntry::Calc_toabua, Calc_toabua},   {CalcEntry::Calc_toacoa, Calc_toacoa},
    {CalcEntry::Calc_toatta, Calc_toatta},
    {CalcEntry::Calc_toafia, Calc_toafia},
    {CalcEntry::Calc_toapra, Calc_toapra},
    {CalcEntry::Calc_toweaa, BindToweaa},    {CalcEntry::Calc_toacaa, BindToacaa},
    {CalcEntry::CcaRateOfClass, BindRate},   {CalcEntry::CcaRateOfClassText, BindRateText},
};

}  // namespace

void InstallStatementBodies()
{
    for (const Binding& binding : kBindings)
        BindCalcBody(binding.entry, binding.body);
}

}  // namespace quillon
