// towefl's answer defaults, its two-digit code and its amount check, the
// send text of towsnd, and toaefa filled from towidt, towdft, towjac and the
// direct-deposit form towddr. The preparation and the checks themselves are
// run through the engine's table with the flag that only marks the
// worksheets. Cells only through the cell library.
#include "formroutines/efile_worksheet_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "engine/rule_cells.h"
#include "formroutines/routine_support.h"

#include <array>
#include <string_view>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// The yes/no answers of towefl that default to "N".
constexpr std::array<std::uint16_t, 16> kNoDefaults{34, 36, 37,  39,  236, 43,  148, 47,
                                                    44, 66, 171, 172, 174, 137, 237, 42};

// Flag 1: failed checks mark the worksheets, no report messages; flag 0:
// they write the report's message numbers.
void RunCheck(FormPosition& p, CalcEntry check, std::int32_t flagValue)
{
    FormCell flag = LongCell(flagValue);
    RunBody(p, check, {&flag});
}

void RunMarkingCheck(FormPosition& p, CalcEntry check)
{
    RunCheck(p, check, 1);
}

// "1" to "4" become "01" to "04"; anything else but "01" to "04" is "00".
std::string_view FilingCode(std::string_view text)
{
    constexpr std::array<std::string_view, 4> kCodes{"01", "02", "03", "04"};
    for (std::size_t i = 0; i < kCodes.size(); ++i)
        if (text == kCodes[i] || text == kCodes[i].substr(1)) return kCodes[i];
    return "00";
}

}  // namespace

std::int32_t Form_towefl(FormPosition& p)
{
    const auto efl = [&](std::uint16_t n) { return CellOn(p, {kTowefl, n}); };
    CopyTextInto(efl(8), CellOn(p, {kTowdft, 75}));
    for (std::uint16_t n : kNoDefaults)
        if (TextIn(efl(n)).empty()) StoreTextInto(efl(n), "N");
    if (IsCurrentForm(p, kTowefl)) {
        switch (CommittedLine(p, kTowefl)) {
            case 58:
                StoreTextInto(efl(58), FilingCode(TextIn(efl(58))));
                break;
            case 122:
                if (Amt(p, {kTowefl, 122}) > Amt(p, {kTowefl, 121})) return ShowEditCheck(92);
                break;
            case 3:
                RequestUnit(p, 63);
                break;
            default:
                break;
        }
    }
    RunBody(p, CalcEntry::PrepareEfileForms);
    RunMarkingCheck(p, CalcEntry::CheckEfileErrors);
    return 0;
}

std::int32_t Form_towsnd(FormPosition& p)
{
    CopyTextInto(CellOn(p, {kTowsnd, 1}), CellOn(p, {kTowdft, 389}));
    RunBody(p, CalcEntry::Calc_towsnd);
    RunMarkingCheck(p, CalcEntry::CheckTransmission);
    return 0;
}

std::int32_t Form_tordef(FormPosition& p)
{
    RunBody(p, CalcEntry::PrepareEfileForms);
    RunCheck(p, CalcEntry::CheckEfileErrors, 0);
    return 0;
}

std::int32_t Form_tordsn(FormPosition& p)
{
    RunBody(p, CalcEntry::Calc_towsnd);
    RunCheck(p, CalcEntry::CheckTransmission, 0);
    return 0;
}

std::int32_t Fill_toaefa(FormPosition& p)
{
    const auto efa = [&](std::uint16_t n) { return CellOn(p, {kToaefa, n}); };
    const auto ddr = [&](std::uint16_t n) { return CellOn(p, {kTowddr, n}); };
    CopyTextInto(efa(52), CellOn(p, {kTowidt, 8}));
    CopyTextInto(efa(28), CellOn(p, {kTowidt, 9}));
    CopyLongInto(efa(29), CellOn(p, {kTowidt, 5}));
    for (std::uint16_t n = 1; n <= 5; ++n) CopyTextInto(efa(n), CellOn(p, {kTowdft, n}));
    CopyTextInto(efa(30), CellOn(p, {kTowdft, 75}));
    Copy(p, {kToaefa, 17}, {kTowjac, 104});
    Copy(p, {kToaefa, 18}, {kTowjac, 111});
    Copy(p, {kToaefa, 19}, {kTowjac, 116});
    const double balance = Amt(p, {kTowjac, 134});
    if (balance > 0.0) {
        Store(p, {kToaefa, 20}, 0.0);
        Copy(p, {kToaefa, 21}, {kTowjac, 134});
    } else {
        Store(p, {kToaefa, 20}, -balance);
        Store(p, {kToaefa, 21}, 0.0);
    }
    CopyTextInto(efa(8), ddr(13));
    CopyTextInto(efa(56), CellOn(p, {kTowefl, 206}));
    std::int32_t deposit = 0;
    if (IsTickedCell(ddr(45))) deposit = 1;
    if (IsTickedCell(ddr(47))) deposit = 2;
    StoreLongInto(efa(9), deposit);
    for (std::uint16_t n : {49, 50, 51, 61, 62, 63}) StoreTextInto(efa(n), "");
    if (IsTickedCell(ddr(3)) || (IsTickedCell(ddr(4)) && IsTickedCell(ddr(6)))) {
        StoreTextInto(efa(47), "");
        StoreTextInto(efa(48), "X");
        return 0;
    }
    if (!IsTickedCell(ddr(4)))
        for (std::uint16_t n = 0; n < 3; ++n)
            CopyTextInto(efa(static_cast<std::uint16_t>(49 + n)), ddr(static_cast<std::uint16_t>(7 + n)));
    if (Lng(p, {kToaefa, 9}) == 2)
        for (std::uint16_t n = 0; n < 3; ++n)
            CopyTextInto(efa(static_cast<std::uint16_t>(61 + n)), ddr(static_cast<std::uint16_t>(24 + n)));
    if (AreCellsBlank(p, kToaefa, 49, 51) == 0 || AreCellsBlank(p, kToaefa, 61, 63) == 0) {
        StoreTextInto(efa(47), "X");
        StoreTextInto(efa(48), "");
    }
    return 0;
}

}  // namespace quillon
