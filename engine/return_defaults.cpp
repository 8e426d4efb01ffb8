// Defaults of returns and new copies, in the order they are given, and the
// date text.
#include "core/model/form_numbers.h"
#include "engine/return_defaults.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/text/day_numbers.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"
#include "engine/step_calls.h"
#include "engine/year_parameters.h"

#include <array>
#include <string>

namespace quillon {

namespace {

constexpr int kFirstDependantCode = 56;
constexpr int kLastDependantCode = 218;
constexpr int kDependantRowStep = 18;
constexpr int kMonthNames = 102;

bool KeepsAnswers(const FormPosition& position)
{
    return position.currentFlags != nullptr && position.currentFlags->IsSet(kKeepAnswersUnit);
}

// Default writes check the cell's type first: a default whose type does
// not match the cell is skipped, so a text never lands in a number cell.
bool HasType(const FormCell* cell, CellType type)
{
    return cell != nullptr && cell->type == type;
}

void SetText(FormPosition& position, std::uint16_t form, std::uint16_t cell, std::string_view text)
{
    FormCell* target = CellOn(position, {form, cell});
    if (HasType(target, CellType::kText)) StoreTextInto(target, text);
}

void SetLong(FormCell* target, std::int32_t value)
{
    if (HasType(target, CellType::kLong)) StoreLongInto(target, value);
}

void SetAmount(FormCell* target, double amount)
{
    if (HasType(target, CellType::kAmount)) StoreInto(target, amount);
}

// Copies a value between two cells of the same type.
void CopyValue(FormCell* target, const FormCell* source)
{
    if (target == nullptr || source == nullptr) return;
    if (target->type != source->type) return;
    switch (target->type) {
        case CellType::kAmount:
            CopyInto(target, source);
            break;
        case CellType::kLong:
            CopyLongInto(target, source);
            break;
        case CellType::kText:
            CopyTextInto(target, source);
            break;
        case CellType::kNone:
            break;
    }
}

// The capital-cost rate of the class named in cell 2 for the owning
// statement's fiscal period into cell 1, then cell 40 := cell 1. The start
// of the period is returned for the defaults that need it.
std::int32_t StoreClassRate(FormPosition& position, std::uint16_t form)
{
    FormCell owner = MakeLongCell(forms::kTowcls);
    FormCell start = MakeLongCell(0);
    FormCell end = MakeLongCell(0);
    FormCell days = MakeLongCell(0);
    const std::array<FormCell*, 4> period{&owner, &start, &end, &days};
    RunCalcBody(position, CalcEntry::GetOwnerFiscalPeriod, {.cells = period});
    FormCell* rate = CellOn(position, {form, 1});
    FormCell* className = CellOn(position, {form, 2});
    if (rate != nullptr && className != nullptr) {
        const std::array<FormCell*, 4> operands{rate, className, &start, &end};
        RunCalcBody(position, CalcEntry::CcaRateOfClassText, {.cells = operands});
    }
    CopyValue(CellOn(position, {form, 40}), rate);
    return start.longValue;
}

// A new towfa copy: its torfa parent, then that copy's towcls parent, are
// made current; the class text comes from the current towcls copy.
void InitTowfaCopy(FormPosition& position)
{
    FormSet& set = *position.currentSet;
    const std::uint16_t own = CurrentFormCopyNumber(forms::kTowfa, set);
    if (const FormLink* torfa = FirstCopyParent(set, forms::kTowfa, own, InitLocationForm(forms::kTorfa, -1))) {
        if (SelectFormCopy(forms::kTorfa, torfa->key.copy, set) != 0) {
            if (const FormLink* cls =
                    FirstCopyParent(set, forms::kTorfa, torfa->key.copy, InitLocationForm(forms::kTowcls, -1)))
                SelectFormCopy(forms::kTowcls, cls->key.copy, set);
        }
    }
    CopyValue(CellOn(position, {forms::kTowfa, 2}), CellOn(position, {forms::kTowcls, 2}));
    SetText(position, forms::kTowfa, 8, "Y");
    SetText(position, forms::kTowfa, 21, "N");
    SetText(position, forms::kTowfa, 22, "N");
}

}  // namespace

long ResetBeforeRecalc(FormPosition& position)
{
    if (position.currentSet == nullptr) return 0;
    const bool keepAnswers = KeepsAnswers(position);

    // 1. The default-answers routine, then the year worksheet's full step
    // (the year parameters) and its step 7.
    RunFormRoutineOf(position, forms::kTowdft);
    for (std::int32_t step : {0, 7}) {
        FormCell stepCell = MakeLongCell(step);
        const std::array<FormCell*, 1> operands{&stepCell};
        RunCalcBody(position, CalcEntry::Calc_towtab, {.cells = operands});
    }
    // 2. to 10.
    SetText(position, forms::kTowidt, 19, "X");
    if (!keepAnswers) SetText(position, forms::kTowjac, 151, "N");
    SetText(position, forms::kTowjac, 417, "N");
    // The T2201 answer is the preparer's: like the other answers it keeps
    // what was typed when the whole return is recalculated.
    if (!keepAnswers) SetText(position, forms::kTowjac, 418, "N");
    for (std::uint16_t cell : {126, 127, 128, 129, 130, 261, 262, 263, 264, 265})
        SetText(position, forms::kTowtrn, cell, "N");
    if (!keepAnswers) SetText(position, forms::kTowtwo, 41, "Y");
    SetText(position, forms::kTowtwo, 45, "N");
    SetText(position, forms::kTowfac, 45, "N");
    SetText(position, forms::kTowmlt, 153, "N");
    SetText(position, forms::kTowfat, 43, "N");
    SetText(position, forms::kTowbcr, 7, "N");
    SetText(position, forms::kTowsar, 33, "N");
    SetLong(CellOn(position, {forms::kTowoet, 52}), 365);
    SetText(position, forms::kTowtia, 77, "N");
    if (!keepAnswers) {
        SetText(position, forms::kTowgst, 18, "Y");
        SetLong(CellOn(position, {forms::kTowrpp, 20}), 1);
    }
    // 11. The dependant worksheet's boxes and relationship codes.
    if (!keepAnswers) {
        for (std::uint16_t cell : {38, 247, 236, 342, 366, 365, 243, 240, 378, 245, 430})
            SetText(position, forms::kTowdep, cell, "X");
        for (int k = kFirstDependantCode; k <= kLastDependantCode; k += kDependantRowStep)
            SetLong(CellOn(position, {forms::kTowdep, static_cast<std::uint16_t>(k)}), 5);
    }
    // 12. The two spouses' shares of each dependant add up to 100.
    for (int k = kFirstDependantCode; k <= kLastDependantCode; k += kDependantRowStep) {
        FormCell* share = CellOn(position, {forms::kTowdep, static_cast<std::uint16_t>(k - 2)});
        FormCell* spouseShare = CellOn(position, {forms::kTowdep, static_cast<std::uint16_t>(k - 1)});
        if (LongIn(share) == 0 && LongIn(spouseShare) == 0) SetLong(share, 100);
        if (LongIn(share) > 100) SetLong(share, 100);
        SetLong(spouseShare, 100 - LongIn(share));
    }
    // 13. and 14. Default rates and answers.
    SetAmount(CellOn(position, {forms::kTownti, 19}), 100.0);
    SetAmount(CellOn(position, {forms::kTowdft, 15}), 7.0);
    if (!keepAnswers) SetAmount(CellOn(position, {forms::kTowpip, 36}), 99.0);
    SetText(position, forms::kTowtab, 510, "X");
    return 0;
}

void InitFormCopyDefaults(FormPosition& position, std::uint16_t form)
{
    if (position.currentSet == nullptr || CurrentFormCopyNumber(form, *position.currentSet) == 0) return;
    auto cell = [&](std::uint16_t n) { return CellOn(position, {form, n}); };
    switch (form) {
        case forms::kToatso:
            SetAmount(cell(7), 100.0);
            break;
        case forms::kToatsg:
            SetAmount(cell(4), 100.0);
            SetLong(cell(38), 1);
            break;
        case forms::kToatsf:
            SetAmount(cell(34), 100.0);
            break;
        case forms::kToatsn: {
            FormCell first = MakeLongCell(1);
            const std::array<FormCell*, 1> operands{&first};
            RunCalcBody(position, CalcEntry::ResetToatsnCells, {.cells = operands});
            break;
        }
        case forms::kTowcls:
            StoreClassRate(position, form);
            SetText(position, form, 39, "N");
            break;
        case forms::kTowpv:
            StoreClassRate(position, form);
            SetText(position, form, 35, "N");
            SetText(position, form, 36, "N");
            SetText(position, form, 30, "Y");
            break;
        case forms::kTowli: {
            const std::int32_t start = StoreClassRate(position, form);
            SetText(position, form, 24, "N");
            SetLong(cell(25), start);
            SetLong(cell(26), 5);
            break;
        }
        case forms::kTowfa:
            InitTowfaCopy(position);
            break;
        case forms::kTowbus:
        case forms::kTowcap:
        case forms::kTowcil:
        case forms::kTowcla:
        case forms::kTowcld:
            SetAmount(cell(47), 100.0);
            SetText(position, form, 11, "N");
            SetText(position, form, 12, "N");
            SetText(position, form, 41, "N");
            break;
        default:
            break;
    }
}

long DateToText(FormPosition&, const FormCell& date, FormCell& text)
{
    if (text.type != CellType::kText) return 0;
    if (date.longValue == 0) {
        StoreText(text, {});
        return 0;
    }
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;
    DayNumberToDate(date.longValue, day, month, year);
    FormCell monthName;
    monthName.type = CellType::kText;
    if (month >= 1 && month <= 12) SetTextFromResource(monthName, kMonthNames, month);
    const std::string name(TextOf(monthName));
    std::string words;
    if (IsFrench() != 0)
        words = "le " + (day == 1 ? std::string("1er") : std::to_string(day)) + " " + name + " " + std::to_string(year);
    else
        words = name + " " + std::to_string(day) + ", " + std::to_string(year);
    StoreText(text, words);
    return 0;
}

}  // namespace quillon
