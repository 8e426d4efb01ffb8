// The slips with a percentage share: the percentage lines clamped to 0..100,
// the share columns, the net and total lines, and the twin's totals routine
// at the end.
#include "formroutines/slip_share_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "formroutines/routine_support.h"

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

constexpr std::int32_t kUnscaledCount = 10000;

// The limit is written into the cell itself, so later reads see it: 120 becomes 100 and -5 becomes
// 0. A value in range is not stored again.
void ClampPercentage(FormPosition& position, std::uint16_t form, std::uint16_t line)
{
    const double value = Amt(position, {form, line});
    if (value > 100.0)
        Store(position, {form, line}, 100.0);
    else if (value < 0.0)
        Store(position, {form, line}, 0.0);
}

// target := a + b stored to cents.
void StoreSum(FormPosition& position, std::uint16_t form, std::uint16_t target, std::uint16_t a, std::uint16_t b)
{
    Store(position, {form, target}, Amt(position, {form, a}) + Amt(position, {form, b}));
}

// target := a - b - c stored to cents.
void StoreNet(FormPosition& position, std::uint16_t form, std::uint16_t target, std::uint16_t a, std::uint16_t b,
              std::uint16_t c)
{
    // The result can be negative; callers that need a limit apply Floor afterwards.
    Store(position, {form, target}, Amt(position, {form, a}) - Amt(position, {form, b}) - Amt(position, {form, c}));
}

}  // namespace

std::int32_t Form_toatsf(FormPosition& position)
{
    const std::uint16_t f = kToatsf;
    const auto amt = [&](std::uint16_t n) { return Amt(position, {f, n}); };
    const auto share = [&](std::uint16_t target, std::uint16_t box) {
        Store(position, {f, target}, 0.01 * amt(34) * amt(box));
    };
    // 1. The shares between 0 and 100 %.
    ClampPercentage(position, f, 34);
    ClampPercentage(position, f, 33);
    // 2. to 6. Shares.
    for (std::uint16_t v = 4; v <= 14; ++v) {
        share(static_cast<std::uint16_t>(33 + v), v);
        if (v >= 6) share(static_cast<std::uint16_t>(15 + v), v);
    }
    for (std::uint16_t v = 60; v <= 64; ++v) {
        share(static_cast<std::uint16_t>(v + 5), v);
        if (v != 64) share(static_cast<std::uint16_t>(v + 10), v);
    }
    share(58, 57);
    share(59, 57);
    share(48, 16);
    share(30, 16);
    share(49, 17);
    share(20, 17);
    share(50, 18);
    share(32, 18);
    share(54, 35);
    share(36, 35);
    share(56, 55);
    // 7. to 9.
    Copy(position, {f, 20}, {f, 49});
    Store(position, {f, 31}, amt(38) - amt(20));
    Floor(position, {f, 31});
    Store(position, {f, 19}, amt(37) - amt(31));
    if (amt(4) == 0.0) Floor(position, {f, 19});
    // 10. Totals.
    StoreSum(position, f, 75, 35, 16);
    StoreSum(position, f, 77, 57, 11);
    StoreSum(position, f, 79, 54, 48);
    StoreSum(position, f, 80, 58, 44);
    StoreSum(position, f, 76, 36, 30);
    StoreSum(position, f, 78, 59, 26);
    // 11. Then the slips' summary.
    RunRoutine(position, CalcEntry::Form_tortsf);
    return 0;
}

std::int32_t Form_toatsg(FormPosition& position)
{
    const std::uint16_t f = kToatsg;
    // 1. Check.
    if (IsCurrentForm(position, f) && IsCommitted(position, f, 4)) {
        const double percentage = Amt(position, {f, 4});
        if (percentage < 0.0 || percentage > 100.0) return ShowEditCheck(17);
    }
    // 2. and 3. The shares between 0 and 100 %; cell 28 at 10,000 when it is zero.
    ClampPercentage(position, f, 4);
    ClampPercentage(position, f, 33);
    FormCell* count = Line(position, f, 28);
    if (count && LongOf(*count) == 0) StoreLongInto(count, kUnscaledCount);
    const auto share = [&](std::uint16_t target, std::uint16_t box) {
        FormCell n = MakeLongCell(LongIn(Line(position, f, 28)));
        RunBody(position, CalcEntry::Calc_toatsgPart,
                {Line(position, f, target), Line(position, f, box), Line(position, f, 4), &n});
    };
    // 4. to 8. Shares.
    for (std::uint16_t v = 5; v <= 11; ++v) {
        share(static_cast<std::uint16_t>(v + 8), v);
        share(static_cast<std::uint16_t>(v + 16), v);
    }
    share(20, 12);
    share(29, 12);
    share(31, 30);
    share(32, 30);
    Min(position, {f, 34}, {f, 34}, {f, 9});
    share(35, 34);
    share(36, 34);
    Min(position, {f, 36}, {f, 36}, {f, 25});
    share(42, 41);
    share(43, 41);
    share(45, 44);
    share(46, 44);
    // 9. The totals.
    StoreSum(position, f, 47, 41, 7);
    StoreSum(position, f, 48, 42, 15);
    // 10. Then the slips' summary.
    RunRoutine(position, CalcEntry::Form_tortsg);
    return 0;
}

std::int32_t Form_toatso(FormPosition& position)
{
    const std::uint16_t f = kToatso;
    const auto amt = [&](std::uint16_t n) { return Amt(position, {f, n}); };
    const auto zero = [&](std::uint16_t n) { Store(position, {f, n}, 0.0); };
    // 1. and 2. The shares between 0 and 100 %, and each box at the share.
    ClampPercentage(position, f, 7);
    ClampPercentage(position, f, 8);
    // Boxes 15, 17 and 18 may still hold results of an earlier run here. That does no harm, as
    // their targets 25, 27, 28, 35, 37 and 38 are all stored again below.
    for (std::uint16_t v = 9; v <= 18; ++v) {
        Store(position, {f, static_cast<std::uint16_t>(v + 10)}, 0.01 * amt(7) * amt(v));
        Store(position, {f, static_cast<std::uint16_t>(v + 20)}, 0.01 * amt(7) * amt(v));
    }
    // 3. to 5. Columns 1 and 2.
    if (amt(12) > 0.0 && amt(16) > 0.0) {
        zero(15);
        zero(25);
        StoreNet(position, f, 17, 12, 14, 13);
    } else {
        StoreNet(position, f, 15, 12, 14, 13);
        StoreNet(position, f, 25, 22, 24, 23);
        zero(17);
    }
    zero(27);
    if (amt(9) > 0.0 && amt(16) > 0.0 && amt(12) == 0.0) {
        StoreNet(position, f, 18, 9, 11, 10);
        Floor(position, {f, 18});
        StoreNet(position, f, 28, 19, 21, 20);
        Floor(position, {f, 28});
    } else {
        zero(18);
        zero(28);
    }
    // 6. to 8. Column 3.
    if (amt(32) > 0.0 && amt(36) > 0.0)
        zero(35);
    else
        StoreNet(position, f, 35, 32, 34, 33);
    zero(37);
    if (amt(29) > 0.0 && amt(36) > 0.0 && amt(32) == 0.0) {
        StoreNet(position, f, 38, 29, 31, 30);
        Floor(position, {f, 38});
    } else {
        zero(38);
    }
    // 9. and 10. The foreign tax paid on line 39 when there is net foreign investment income, else on line 40.
    if (amt(27) != 0.0) {
        Copy(position, {f, 39}, {f, 26});
        zero(40);
    } else {
        zero(39);
        Copy(position, {f, 40}, {f, 26});
    }
    if (amt(37) != 0.0) {
        Copy(position, {f, 41}, {f, 36});
        zero(42);
    } else {
        zero(41);
        Copy(position, {f, 42}, {f, 36});
    }
    // 11. Sums.
    StoreSum(position, f, 46, 12, 9);
    StoreSum(position, f, 45, 13, 10);
    StoreSum(position, f, 49, 14, 11);
    StoreSum(position, f, 48, 22, 19);
    StoreSum(position, f, 47, 20, 23);
    StoreSum(position, f, 50, 24, 21);
    StoreSum(position, f, 51, 32, 29);
    StoreSum(position, f, 52, 30, 33);
    StoreSum(position, f, 53, 31, 34);
    // 12. Then the slips' summary.
    RunRoutine(position, CalcEntry::Form_tortso);
    return 0;
}

}  // namespace quillon
