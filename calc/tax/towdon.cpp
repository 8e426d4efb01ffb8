// The donations worksheet towdon: the gifts of the person's and the
// partner's slips sorted into two columns by their boxes, the set-aside when
// the partner claims them, and each column claimed up to its limit (held to
// the income left below the lowest bracket when that applies). Cells
// only through the cell library.
#include "calc/tax/towdon.h"

#include "calc/road_rules.h"
#include "core/document/form_position.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AD(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towdon(line));
}
double AJ(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowjac, line});
}

// The slip lines that hold gifts, in the order they join a column.
struct GiftSource {
    std::uint16_t form;
    std::uint16_t line;
};

constexpr GiftSource kGiftSources[] = {
    {.form = kTowtsf, .line = 67},
    {.form = kTowtsc, .line = 22},
    {.form = kTowtsn, .line = 21},
    {.form = kTowtsb, .line = 10},
};

// Each gift line of towdon with the box that sends it to the ticked column.
struct GiftLine {
    std::uint16_t amount;
    std::uint16_t box;
};

constexpr GiftLine kOwnGifts[] = {
    {.amount = 142, .box = 143}, {.amount = 1, .box = 2}, {.amount = 7, .box = 6}, {.amount = 167, .box = 168}};
constexpr GiftLine kPartnerGifts[] = {
    {.amount = 139, .box = 140}, {.amount = 172, .box = 173}, {.amount = 174, .box = 175}, {.amount = 176, .box = 177}};

}  // namespace

long Calc_towdon(FormPosition& p)
{
    // 1-2: the person's and the partner's slips.
    for (std::size_t i = 0; i < std::size(kGiftSources); ++i)
        Copy(p, Towdon(kOwnGifts[i].amount), {kGiftSources[i].form, kGiftSources[i].line});
    if (HasSpouseReturn(p)) {
        if (Ticked(p, {kTowdep, 342}) && Ticked(p, {kTowdep, 366})) {
            for (const GiftLine& gift : kPartnerGifts) Store(p, Towdon(gift.amount), 0.0);
        } else {
            for (std::size_t i = 0; i < std::size(kGiftSources); ++i) {
                const FormCell* source = OtherCellOn(p, {kGiftSources[i].form, kGiftSources[i].line});
                CopyInto(CellOn(p, Towdon(kPartnerGifts[i].amount)), source);
            }
        }
    }

    // 3-5: the two columns and the set-aside.
    Copy(p, Towdon(146), Towdon(164));
    Copy(p, Towdon(152), Towdon(163));
    for (const auto* list : {kOwnGifts, kPartnerGifts}) {
        for (std::size_t i = 0; i < 4; ++i) {
            const std::uint16_t column = Ticked(p, Towdon(list[i].box)) ? 146 : 152;
            Store(p, Towdon(column), AD(p, column) + AD(p, list[i].amount));
        }
    }
    if (Ticked(p, {kTowdep, 366}) && IsEmptyText(p, {kTowdep, 342})) {
        Copy(p, Towdon(169), Towdon(146));
        Copy(p, Towdon(170), Towdon(152));
    } else {
        Store(p, Towdon(169), 0.0);
        Store(p, Towdon(170), 0.0);
    }

    // 6-11: the limits and the income left for them.
    Store(p, Towdon(148), 0.2 * AD(p, 144));
    Store(p, Towdon(147), AD(p, 146) - AD(p, 169) + AD(p, 145));
    Floor(p, Towdon(147));
    Copy(p, Towdon(150), {kTowjac, 107});
    Store(p, Towdon(154), AD(p, 150) * 0.2);
    Store(p, Towdon(153), AD(p, 152) - AD(p, 170) + AD(p, 151));
    Floor(p, Towdon(153));
    double left = Cents(AJ(p, 109) - AJ(p, 42) - AJ(p, 43) - AJ(p, 41));
    left = AtLeastZero(left - AJ(p, 52) - AJ(p, 330) - AJ(p, 45) - AJ(p, 429));

    // 12: the claims, held to the income left below the lowest bracket.
    const std::string_view mj = TextIn(CellOn(p, {kTowmlt, 153}));
    const bool limited = (mj == "n" || mj == "N") && !MinimumTaxCase(p) && left < Amt(p, {kTowtab, 82});
    if (limited) {
        const double room = AtLeastZero(left - AJ(p, 208) - AJ(p, 78));
        Smaller(p, Towdon(160), AD(p, 147), AD(p, 148));
        Smaller(p, Towdon(160), AD(p, 160), room);
        Store(p, Towdon(156), AD(p, 154) - AD(p, 160));
        Floor(p, Towdon(156));
        const double rest = AtLeastZero(left - AJ(p, 78) - AJ(p, 208) - AD(p, 160));
        Smaller(p, Towdon(162), AD(p, 153), AD(p, 156));
        Smaller(p, Towdon(162), AD(p, 162), rest);
    } else {
        Smaller(p, Towdon(160), AD(p, 148), AD(p, 147));
        Store(p, Towdon(156), AD(p, 154) - AD(p, 160));
        Floor(p, Towdon(156));
        Smaller(p, Towdon(162), AD(p, 156), AD(p, 153));
    }

    // 13-20: what is left over and the totals.
    Store(p, Towdon(149), AD(p, 147) - AD(p, 160));
    Floor(p, Towdon(149));
    Store(p, Towdon(155), AD(p, 153) - AD(p, 162));
    Floor(p, Towdon(155));
    Store(p, Towdon(157), AD(p, 145) + AD(p, 151));
    Store(p, Towdon(158), AD(p, 146) + AD(p, 152));
    Store(p, Towdon(171), AD(p, 169) + AD(p, 170));
    Store(p, Towdon(159), AD(p, 147) + AD(p, 153));
    Store(p, Towdon(165), AD(p, 160) + AD(p, 162));
    Store(p, Towdon(161), AD(p, 149) + AD(p, 155));
    return 0;
}

}  // namespace quillon
