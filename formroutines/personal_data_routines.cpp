// The personal-data routines: box pairs with their defaults, the exclusive
// groups of the preparer profile as tables, the partner's file name, and the
// child slots. Cells only through the cell library.
#include "formroutines/personal_data_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "core/text/string_object.h"
#include "engine/child_care_slots.h"
#include "formroutines/dependant_routines.h"
#include "formroutines/routine_support.h"

#include <string>

namespace quillon {

using namespace forms;

namespace {

using routines::IsCommitted;
using routines::Line;

// The status code that gives no partner (towidt cell 26).
constexpr std::int32_t kNoPartnerStatus = 5;
// Read and cleared by the transfer between the sides and the identification.
constexpr int kPartnerNamedUnit = 96;
constexpr int kChildCareUnit = 7;
constexpr std::uint16_t kOwnFileLine = 234;  // towdep: the side's own client file

void Clear(FormPosition& p, std::uint16_t form, std::uint16_t line)
{
    if (FormCell* cell = Line(p, form, line)) ClearText(*cell);
}

bool Ticked(FormPosition& p, std::uint16_t form, std::uint16_t line)
{
    return IsTickedCell(Line(p, form, line));
}
bool Empty(FormPosition& p, std::uint16_t form, std::uint16_t line)
{
    return TextIn(Line(p, form, line)).empty();
}

// The towdep box pairs, in the order their defaults are written; the first
// cell is the default. Both cells of (342, 366) are ticked by default.
struct BoxPair {
    std::uint16_t first;
    std::uint16_t second;
};
constexpr BoxPair kDefaultPairs[] = {{247, 248}, {236, 237}, {342, 366}, {365, 296}, {243, 244},
                                     {240, 241}, {378, 379}, {245, 246}, {430, 431}};
constexpr BoxPair kExclusivePairs[] = {{247, 248}, {236, 237}, {365, 296}, {243, 244},
                                       {240, 241}, {378, 379}, {245, 246}, {430, 431}};

// Rows of the towdft chains: the committed cell, what it must hold, and the
// cells it then clears (or the store it makes).
enum class DftTest : std::uint8_t { kExactX, kTicked, kNotEmpty, kLongZero, kAmountNotZero };
struct DftRule {
    std::uint16_t cell;
    DftTest test;
    std::uint16_t clears[2];  // 0: none
};

constexpr DftRule kDftChain1[] = {
    {.cell = 70, .test = DftTest::kExactX, .clears = {71, 73}},
    {.cell = 71, .test = DftTest::kExactX, .clears = {70, 73}},
    {.cell = 73, .test = DftTest::kExactX, .clears = {70, 71}},
    {.cell = 59, .test = DftTest::kExactX, .clears = {60, 0}},
    {.cell = 60, .test = DftTest::kExactX, .clears = {59, 0}},
    {.cell = 10, .test = DftTest::kExactX, .clears = {11, 0}},
    {.cell = 11, .test = DftTest::kExactX, .clears = {10, 0}},
    {.cell = 390, .test = DftTest::kExactX, .clears = {383, 0}},
    {.cell = 383, .test = DftTest::kExactX, .clears = {390, 0}},
    {.cell = 58, .test = DftTest::kLongZero, .clears = {58, 0}},
    {.cell = 82, .test = DftTest::kAmountNotZero, .clears = {83, 0}},
    {.cell = 83, .test = DftTest::kAmountNotZero, .clears = {82, 0}},
};
constexpr DftRule kDftChain2[] = {
    {.cell = 391, .test = DftTest::kTicked, .clears = {392, 0}},
    {.cell = 392, .test = DftTest::kTicked, .clears = {391, 0}},
    {.cell = 393, .test = DftTest::kTicked, .clears = {79, 80}},
    {.cell = 79, .test = DftTest::kNotEmpty, .clears = {393, 80}},
    {.cell = 80, .test = DftTest::kNotEmpty, .clears = {393, 79}},
};
constexpr DftRule kDftChain3[] = {
    {.cell = 401, .test = DftTest::kTicked, .clears = {402, 386}},
    {.cell = 402, .test = DftTest::kTicked, .clears = {401, 386}},
    {.cell = 386, .test = DftTest::kTicked, .clears = {401, 402}},
};

template <std::size_t N>
void RunDftChain(FormPosition& p, const DftRule (&chain)[N])
{
    for (const DftRule& rule : chain) {
        if (p.cell != rule.cell) continue;
        FormCell* cell = Line(p, kTowdft, rule.cell);
        switch (rule.test) {
            case DftTest::kExactX:
                if (!routines::HoldsX(cell)) return;
                break;
            case DftTest::kTicked:
                if (!IsTickedCell(cell)) return;
                break;
            case DftTest::kNotEmpty:
                if (TextIn(cell).empty()) return;
                break;
            case DftTest::kLongZero:
                if (LongIn(cell) == 0 && !IsOverriddenCell(cell)) StoreLongInto(cell, 1);
                return;
            case DftTest::kAmountNotZero:
                if (AmountIn(cell) != 0.0) StoreInto(Line(p, kTowdft, rule.clears[0]), 0.0);
                return;
        }
        for (std::uint16_t n : rule.clears)
            if (n != 0) Clear(p, kTowdft, n);
        return;
    }
}

// The partner's client file named on towdep: upper-cased, then assigned to
// the other side; the taxpayer's side is told through unit 96.
void NamePartnerFile(FormPosition& p)
{
    FormCell* name = Line(p, kTowdep, 1);
    if (name == nullptr) return;
    StringToUpper(name->text);
    const int otherSide = IsSpouseCurrent(p) != 0 ? 0 : 1;
    RenameSideFileOf(otherSide, std::string(TextIn(name)), p);
    PositionFlags(0, p).Set(kPartnerNamedUnit);
}

// The side's own client file named on towdep: upper-cased, then given to
// the side itself (the partner's Schedule 5 names it too); Save proposes it.
void NameOwnFile(FormPosition& p)
{
    FormCell* name = Line(p, kTowdep, kOwnFileLine);
    if (name == nullptr) return;
    StringToUpper(name->text);
    RenameSideFileOf(IsSpouseCurrent(p) != 0 ? 1 : 0, std::string(TextIn(name)), p);
}

}  // namespace

std::int32_t Form_towdep(FormPosition& p)
{
    if (IsCurrentForm(p, kTowdep)) {
        // Schedule 5 is where the dependants are typed: an entry there is
        // checked and coded by the dependant-entry routine first, and one it
        // refuses goes no further.
        if (const std::int32_t refused = Form_toadep(p)) return refused;
        if (IsCommitted(p, kTowdep, 1)) {
            if (Lng(p, {kTowidt, 26}) == kNoPartnerStatus) return ShowEditCheck(4);
            NamePartnerFile(p);
        }
        if (IsCommitted(p, kTowdep, kOwnFileLine)) NameOwnFile(p);
        if (IsCommitted(p, kTowdep, 296) || IsCommitted(p, kTowdep, 365))
            routines::RunRoutine(p, CalcEntry::Form_towmed);
    }
    FormCell bothParts = MakeLongCell(0);
    routines::RunBody(p, CalcEntry::Calc_towtwoParts, {&bothParts});
    for (const BoxPair& pair : kDefaultPairs) {
        if (!Empty(p, kTowdep, pair.first) || !Empty(p, kTowdep, pair.second)) continue;
        StoreTextInto(Line(p, kTowdep, pair.first), "X");
        if (pair.first == 342) StoreTextInto(Line(p, kTowdep, pair.second), "X");
    }
    if (IsCurrentForm(p, kTowdep)) {
        for (const BoxPair& pair : kExclusivePairs) {
            if (p.cell == pair.first && Ticked(p, kTowdep, pair.first))
                Clear(p, kTowdep, pair.second);
            else if (p.cell == pair.second && Ticked(p, kTowdep, pair.second))
                Clear(p, kTowdep, pair.first);
        }
    }
    if (FormCell* name = Line(p, kTowdep, 2)) {
        StoreTextInto(name, std::string(TextIn(Line(p, kTowdep, 9))) + ",");
        AppendWord(*name, TextIn(Line(p, kTowdep, 10)));
    }
    return 0;
}

std::int32_t Form_towdft(FormPosition& p)
{
    RunDftChain(p, kDftChain1);
    RunDftChain(p, kDftChain2);
    RunDftChain(p, kDftChain3);
    routines::RunBody(p, CalcEntry::Calc_towdft);
    return 0;
}

std::int32_t Form_towddr(FormPosition& p)
{
    if (Empty(p, kTowddr, 2)) StoreTextInto(Line(p, kTowddr, 2), "N");
    struct Copied {
        std::uint16_t target;
        std::uint16_t source;
    };
    constexpr Copied kTexts[] = {{36, 9}, {37, 8}, {39, 68}, {40, 69}, {41, 70}, {42, 71}};
    for (const Copied& copy : kTexts) CopyTextInto(Line(p, kTowddr, copy.target), Line(p, kTowidt, copy.source));
    CopyLongInto(Line(p, kTowddr, 38), Line(p, kTowidt, 5));
    if (Ticked(p, kTowddr, 3)) {
        Clear(p, kTowddr, 4);
        Clear(p, kTowddr, 6);
    }
    if (Ticked(p, kTowddr, 4)) Clear(p, kTowddr, 6);
    if (IsCommitted(p, kTowddr, 45) && Ticked(p, kTowddr, 45))
        Clear(p, kTowddr, 47);
    else if (IsCommitted(p, kTowddr, 47) && Ticked(p, kTowddr, 47))
        Clear(p, kTowddr, 45);
    return 0;
}

std::int32_t Form_towdec(FormPosition&)
{
    return 0;
}

std::int32_t Form_towmar(FormPosition& p)
{
    if (IsCommitted(p, kTowmar, 10)) {
        const double percentage = AmountIn(Line(p, kTowmar, 10));
        if (percentage > 100.0 || percentage < 0.0) return ShowEditCheck(45);
    }
    return 0;
}

std::int32_t Form_towcld(FormPosition& p)
{
    if (IsCurrentForm(p, kTowcld)) {
        if (IsCommitted(p, kTowcld, 10)) {
            const std::int32_t weeks = LongIn(Line(p, kTowcld, 10));
            if (weeks < 0 || weeks > 52) return ShowEditCheck(20);
        }
        if (IsCommitted(p, kTowcld, 134) && AmountIn(Line(p, kTowcld, 133)) < AmountIn(Line(p, kTowcld, 134)))
            return ShowEditCheck(21);
        for (std::uint16_t box = 1; box <= 3; ++box) {
            if (!IsCommitted(p, kTowcld, box) || !Ticked(p, kTowcld, box)) continue;
            for (std::uint16_t other = 1; other <= 3; ++other) {
                if (other == box) continue;
                if (FormCell* cell = Line(p, kTowcld, other)) {
                    ClearText(*cell);
                    SetOverride(*cell);
                }
            }
        }
    }
    for (std::uint16_t mark = 368; mark <= 377; ++mark) Clear(p, kTowdep, mark);
    StoreInto(Line(p, kTowcld, 86), 0.0);
    for (std::size_t s = 0; s < 6; ++s) CopyChildSlot(p, kChildSlots[s]);
    routines::RunBody(p, CalcEntry::Calc_towcldChildren);
    RequestUnit(p, kChildCareUnit);
    return 0;
}

}  // namespace quillon
