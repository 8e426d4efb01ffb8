// The amount summary worksheets (towamt, towdis) and the name and address
// worksheets (towaut, towast): mechanical chains of copies, sums and text
// copies, each step in the worksheet's order. Cells only through the
// cell library.
#include "calc/tax/amount_summaries.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/form_cells.h"

#include <string>

namespace quillon {

namespace {

using namespace road;

// target := a + b (rounded).
void Add(FormPosition& p, CellRef target, CellRef a, CellRef b)
{
    Store(p, target, Amt(p, a) + Amt(p, b));
}

}  // namespace

long Calc_towamt(FormPosition& p)
{
    auto A = [&](std::uint16_t line) { return Towamt(line); };
    auto V = [&](std::uint16_t line) { return Amt(p, A(line)); };
    const auto rss = [](std::uint16_t line) { return CellRef{kTowrss, line}; };
    Copy(p, A(65), {kTowflm, 8});
    Add(p, A(60), {kTowotd, 24}, {kTowflm, 6});
    Copy(p, A(68), {kTowflm, 14});
    Copy(p, A(62), {kTowflm, 12});
    Add(p, A(2), A(68), A(65));
    Add(p, A(9), A(69), A(66));
    Add(p, A(67), A(66), A(65));
    Floor(p, A(60));
    Add(p, A(61), A(60), A(67));
    Add(p, A(70), A(69), A(68));
    Floor(p, A(62));
    Add(p, A(63), A(62), A(70));
    Add(p, A(64), A(70), A(67));
    Add(p, A(87), A(62), A(60));
    StoreFloored(p, A(88), V(87) + V(64));
    Copy(p, A(89), rss(3));
    Store(p, A(90), Amt(p, rss(2)) - Amt(p, rss(96)));
    Copy(p, A(96), rss(6));
    Copy(p, A(97), rss(9));
    Copy(p, A(99), rss(4));
    Copy(p, A(100), rss(7));
    Copy(p, A(1), rss(38));
    Copy(p, A(11), rss(139));
    for (std::uint16_t line : {96, 97, 99, 100}) Floor(p, A(line));
    Add(p, A(101), A(100), A(99));
    Store(p, A(101), V(11) + V(1) + V(101));
    Copy(p, A(92), A(101));
    Copy(p, A(73), {kTowjac, 12});
    Add(p, A(75), A(74), A(73));
    Floor(p, A(74));
    Add(p, A(91), A(90), A(89));
    StoreFloored(p, A(93), V(92) + V(91));
    if (V(99) < V(96)) Copy(p, A(96), A(99));
    if (V(100) < V(97)) Copy(p, A(97), A(100));
    Copy(p, A(95), A(89));
    CopySum(p, A(98), kTowamt, 95, 97);
    Copy(p, A(3), A(98));
    Add(p, A(4), A(3), A(2));
    Copy(p, A(5), A(96));
    Copy(p, A(6), A(97));
    Store(p, A(7), V(4) - V(6) - V(5));
    Copy(p, A(8), A(90));
    Add(p, A(10), A(9), A(8));
    return 0;
}

long Calc_towdis(FormPosition& p)
{
    auto V = [&](std::uint16_t line) { return Amt(p, Towdis(line)); };
    Copy(p, Towdis(24), {kTowtsn, 61});
    Store(p, Towdis(16), V(15) + V(14) + V(24));
    Store(p, Towdis(2), V(10) - V(16));
    Copy(p, Towdis(47), {kTowtsn, 63});
    Store(p, Towdis(29), V(28) + V(47) + V(27));
    Store(p, Towdis(5), V(23) - V(29));
    Store(p, Towdis(6), V(3) + V(2));
    Store(p, Towdis(4), V(5) + V(1));
    Store(p, Towdis(38), V(4) - V(9));
    Store(p, Towdis(8), V(38) + V(7));
    return 0;
}

long Calc_towaut(FormPosition& p)
{
    CopyText(p, Towaut(15), Towdft(393));
    CopyText(p, Towaut(16), Towdft(79));
    CopyText(p, Towaut(17), Towdft(80));

    if (FormCell* name = CellOn(p, Towaut(3))) {
        CopyText(p, Towaut(3), Towidt(7));
        AppendTextAfterBlanks(*name, TextIn(CellOn(p, Towidt(9))), 1);
        AppendTextAfterBlanks(*name, TextIn(CellOn(p, Towidt(8))), 1);
    }

    if (!IsEmptyText(p, Towidt(10))) {
        if (!Overridden(p, Towaut(4))) {
            StoreLong(p, Towaut(21), 7208967);  // 7 in the low half, 110 in the high half
            CopyText(p, Towaut(4), Towidt(10));
        }
    } else {
        StoreLong(p, Towaut(21), 0);
        StoreText(p, Towaut(4), "");
    }

    CopyText(p, Towaut(5), Towidt(68));
    CopyText(p, Towaut(6), Towidt(69));
    CopyText(p, Towaut(7), Towidt(70));
    CopyText(p, Towaut(8), Towidt(71));
    CopyLongInto(CellOn(p, Towaut(9)), CellOn(p, Towidt(5)));
    CopyText(p, Towaut(19), Towidt(15));

    CopyText(p, Towaut(13), Towdft(1));
    if (FormCell* address = CellOn(p, Towaut(13))) {
        // An owned copy, because the cell's text is rewritten from it below. A text shorter than
        // three characters just fails the comparison. "C/O Smith" starts again at its fifth
        // character, giving "Smith".
        const std::string line(TextIn(address));
        const std::string_view prefix = std::string_view(line).substr(0, 3);
        if (prefix == "C/O" || prefix == "c/o") SetTextMid(*address, 5, 31, line);
    }
    CopyText(p, Towaut(14), Towdft(6));
    CopyText(p, Towaut(20), Towidt(15));
    return 0;
}

long Calc_towast(FormPosition& p)
{
    Copy(p, Towast(18), {kTowjac, 88});
    Floor(p, Towast(18));
    Copy(p, Towast(21), {kTowcrb, 11});
    StoreFloored(p, Towast(22), Amt(p, Towast(18)) - Amt(p, Towast(21)));
    Min(p, Towast(10), Towast(8), Towast(22));
    Store(p, Towast(2), Amt(p, Towast(8)) - Amt(p, Towast(10)));
    if (Ticked(p, Towidt(1))) CopyText(p, Towast(26), Towidt(15));
    if (Ticked(p, Towidt(46))) CopyText(p, Towast(26), Towidt(17));
    if (Ticked(p, Towidt(56))) CopyText(p, Towast(26), Towidt(55));
    return 0;
}

}  // namespace quillon
