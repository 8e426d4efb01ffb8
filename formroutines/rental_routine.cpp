// The rental statement routine: the count and capped-line checks, the
// large-amount warnings, default answers, the percentage split of the
// expense lines, the statement's body with its summary line, the summary's
// flag and the identification.
#include "formroutines/rental_routine.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "formroutines/routine_support.h"

#include <array>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

constexpr double kLargeAmount = 50000.0;

struct CappedLine {
    std::uint16_t line;
    std::uint16_t cap;
};

constexpr std::array<CappedLine, 6> kCappedLines{{{237, 170}, {238, 87}, {239, 37}, {240, 150}, {241, 98}, {242, 48}}};

// The second line of each pair is warned about when it is large while the
// first is filled.
constexpr std::array<std::array<std::uint16_t, 2>, 6> kWarnedPairs{{
    {164, 165},
    {81, 82},
    {31, 32},
    {144, 145},
    {92, 93},
    {42, 43},
}};

constexpr std::array<std::uint16_t, 7> kDefaultAnswers{89, 7, 9, 11, 50, 51, 129};

struct SplitLine {
    std::uint16_t source;
    std::uint16_t share;
    std::uint16_t remainder;
};

constexpr std::array<SplitLine, 12> kSplitLines{{
    {.source = 60, .share = 100, .remainder = 115},
    {.source = 61, .share = 101, .remainder = 116},
    {.source = 62, .share = 102, .remainder = 117},
    {.source = 63, .share = 103, .remainder = 118},
    {.source = 64, .share = 104, .remainder = 119},
    {.source = 66, .share = 106, .remainder = 120},
    {.source = 67, .share = 107, .remainder = 121},
    {.source = 68, .share = 108, .remainder = 122},
    {.source = 69, .share = 109, .remainder = 123},
    {.source = 223, .share = 225, .remainder = 228},
    {.source = 70, .share = 111, .remainder = 124},
    {.source = 71, .share = 74, .remainder = 105},
}};

}  // namespace

std::int32_t Form_toasra(FormPosition& position)
{
    const auto amt = [&](std::uint16_t n) { return Amt(position, {kToasra, n}); };
    const bool onForm = IsCurrentForm(position, kToasra) != 0;
    // 1. Checks.
    if (onForm) {
        if (IsCommitted(position, kToasra, 113)) {
            const std::int32_t count = Lng(position, {kToasra, 113});
            if (count < 0 || count > 10) return ShowEditCheck(1, 10);
        }
        for (const CappedLine& capped : kCappedLines) {
            if (IsCommitted(position, kToasra, capped.line) && amt(capped.line) > amt(capped.cap))
                return ShowEditCheck(18);
        }
    }
    // 2. The summary line this copy hangs under.
    const FormLink* parent = CopyParent(position, kToasra, 0, AnyCopyOf(kTowrnt));
    // 3. Warnings that do not refuse the entry.
    if (onForm) {
        for (const auto& [first, second] : kWarnedPairs) {
            if (IsCommitted(position, kToasra, second) && amt(first) != 0.0 && amt(second) > kLargeAmount) {
                ShowEditWarning(26);
                break;
            }
        }
    }
    // 4. Default answers.
    for (std::uint16_t line : kDefaultAnswers) {
        FormCell* answer = Line(position, kToasra, line);
        if (answer && TextOf(*answer).empty()) StoreTextInto(answer, "N");
    }
    // 5. The percentage split.
    const double percentage = amt(20);
    for (const SplitLine& split : kSplitLines) {
        Store(position, {kToasra, split.share}, 0.01 * percentage * amt(split.source));
        Store(position, {kToasra, split.remainder}, amt(split.source) - amt(split.share));
    }
    // 6. The body, when the copy hangs under a summary line.
    if (parent) {
        FormCell statement = MakeLongCell(kToasra);
        FormCell summary = MakeLongCell(kTowrnt);
        FormCell line = MakeLongCell(parent->key.cell);
        RunBody(position, CalcEntry::Calc_toasra, {&statement, &summary, &line});
    }
    RequestUnit(position, 79);
    StoreLongInto(Line(position, kToasra, 5), 1);
    Store(position, {kTowrnt, 78}, amt(77) > 0.0 ? 1.0 : 0.0);
    // 9. The name and insurance number from the identification.
    CopyTextInto(Line(position, kToasra, 200), CellOn(position, {kTowidt, 8}));
    CopyTextInto(Line(position, kToasra, 201), CellOn(position, {kTowidt, 9}));
    CopyLongInto(Line(position, kToasra, 202), CellOn(position, {kTowidt, 5}));
    Request(position, {63, 76, 79});
    return 0;
}

}  // namespace quillon
