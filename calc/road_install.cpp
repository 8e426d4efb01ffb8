// Start-up bindings of the main road's bodies and routines.
#include "calc/road_install.h"

#include "calc/income/slip_income.h"
#include "calc/tax/small_worksheets.h"
#include "calc/statements/statement_summaries.h"
#include "calc/summary_install.h"
#include "calc/text_formats.h"
#include "calc/personal/towdep.h"
#include "calc/personal/towidt.h"
#include "calc/tax/towone.h"
#include "calc/personal/towtab.h"
#include "core/model/form_registry.h"
#include "engine/body_install.h"
#include "engine/calc_table.h"
#include "formroutines/identification_form_routine.h"
#include "formroutines/return_worksheet_routine.h"
#include "formroutines/slip_worksheet_routines.h"
#include "formroutines/year_parameter_routine.h"

#include <span>

namespace quillon {

namespace {

using Operands = const CalcArgs&;

// The step is the first operand, a long cell; none runs nothing.
long TowtabBody(FormPosition& position, Operands args)
{
    // The emptiness test must come before the index, since reading the first element of an empty
    // list is undefined. The step is taken from longValue without a look at the cell's type, so
    // the rule must pass a long cell.
    if (args.cells.empty() || args.cells[0] == nullptr) return 0;
    return Calc_towtab(position, args.cells[0]->longValue);
}

// The code cell and the word cell.
long RelationshipCodeBody(FormPosition& position, Operands args)
{
    // Both cells are handed on as references, so a short list or a null pointer has to end here;
    // the result is then 0 and RelationshipCode is not called.
    if (args.cells.size() < 2 || args.cells[0] == nullptr || args.cells[1] == nullptr) return 0;
    return RelationshipCode(position, *args.cells[0], *args.cells[1]);
}

// The target, the date, an operand that is not read, and the option.
long DateLayoutBody(FormPosition& position, Operands args)
{
    // Four operands are required although only three are used: the option sits at index 3, behind
    // the unread one at index 2. That unread operand may be null, which is why it is missing from
    // the test.
    if (args.cells.size() < 4 || args.cells[0] == nullptr || args.cells[1] == nullptr || args.cells[3] == nullptr)
        return 0;
    return FormatDateByOption(position, *args.cells[0], *args.cells[1], *args.cells[3]);
}

// The target and the number.
long SinLayoutBody(FormPosition& position, Operands args)
{
    // Operand 0 receives the text and operand 1 supplies the number; swapping them in a rule would
    // still pass this test.
    if (args.cells.size() < 2 || args.cells[0] == nullptr || args.cells[1] == nullptr) return 0;
    return FormatSin(position, *args.cells[0], *args.cells[1]);
}

}  // namespace

// Fills the engine's table first, then registers the form routines, and last calls the installers
// of the slips, summaries and statement summaries, which keep their own lists.
void InstallMainRoadBodies()
{
    // Four rows use the adapters above because their bodies need operand cells: Calc_towtab,
    // RelationshipCode, FormatDateByOption and FormatSin. The others work from the position alone.
    // Static storage keeps the table alive after the function returns.
    static constexpr CalcBinding kBindings[] = {
        {CalcEntry::Calc_towtab, TowtabBody},
        {CalcEntry::Calc_towone, PositionOnly<Calc_towone>},
        {CalcEntry::Calc_towemp, PositionOnly<Calc_towemp>},
        {CalcEntry::Calc_towotp, PositionOnly<Calc_towotp>},
        {CalcEntry::Calc_towoti, PositionOnly<Calc_towoti>},
        {CalcEntry::Calc_towcpp, PositionOnly<Calc_towcpp>},
        {CalcEntry::Calc_towtxd, PositionOnly<Calc_towtxd>},
        {CalcEntry::Calc_towadd, PositionOnly<Calc_towadd>},
        {CalcEntry::Calc_towama, PositionOnly<Calc_towama>},
        {CalcEntry::Calc_towbil, PositionOnly<Calc_towbil>},
        {CalcEntry::Calc_towidt, PositionOnly<Calc_towidt>},
        {CalcEntry::Calc_towdft, PositionOnly<Calc_towdft>},
        {CalcEntry::CopyIdentification, PositionOnly<CopyIdentification>},
        {CalcEntry::ProvinceNameText, PositionOnly<ProvinceNameText>},
        {CalcEntry::CopyToDependantRows, PositionOnly<CopyToDependantRows>},
        {CalcEntry::RelationshipCode, RelationshipCodeBody},
        {CalcEntry::FormatDateByOption, DateLayoutBody},
        {CalcEntry::FormatSin, SinLayoutBody},
        {CalcEntry::Calc_towdep, PositionOnly<Calc_towdep>},
        {CalcEntry::Calc_toadis, PositionOnly<Calc_toadis>},
    };
    BindCalcBodies(kBindings);
    // Form routines are registered under a name and not an enumerator, so the compiler cannot
    // notice a misspelt string; the text must match the name by which the routine is looked up.
    InstallFormRoutine("Form_towtab", &Form_towtab);
    InstallFormRoutine("Form_towidt", &Form_towidt);
    InstallFormRoutine("Form_towjac", &Form_towjac);
    InstallSlipRoutines();
    InstallSummaryBodies();
    InstallStatementSummaryBodies();
}

}  // namespace quillon
