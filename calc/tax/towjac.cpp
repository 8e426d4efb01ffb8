// The central return worksheet towjac: the driver that fills the lines of
// the identification, dependants and worksheet amounts, the totals from the
// credit base to the balance, the choice of the federal tax source and the
// provincial amount of the province code. Cells only through the cell
// library, other bodies only through the engine's calculation table.
#include "calc/tax/towjac.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "engine/form_cells.h"
#include "engine/refund_split.h"

namespace quillon {

namespace {

using namespace road;

double AJ(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towjac(line));
}

void FloorJ(FormPosition& p, std::uint16_t line)
{
    Floor(p, Towjac(line));
}

// Either of two lines may be overridden; the other follows it.
void MakeEqual(FormPosition& p, std::uint16_t a, std::uint16_t b)
{
    // Line a leads when neither is overridden. The order of the two tests gives a the last word,
    // since its copy to b comes after the copy from b.
    Copy(p, Towjac(b), Towjac(a));
    if (Overridden(p, Towjac(b))) Copy(p, Towjac(a), Towjac(b));
    if (Overridden(p, Towjac(a))) Copy(p, Towjac(b), Towjac(a));
}

std::int32_t DayNumberOf(std::int32_t year, std::int32_t month, std::int32_t day)
{
    // An impossible date gives 0 instead of an empty optional, so callers can compare plain
    // numbers.
    return DayNumberOfDate(year, month, day).value_or(0);
}

// The status code keeps the person out of the spouse and dependant lines.
bool NoSpouseOrDependantClaim(FormPosition& p)
{
    return (!StatusIs1Or6(p) && Lng(p, Towidt(81)) == 0) || StatusCode(p) == 5;
}

// Step 14: the dependant rows' amounts at their percentage.
void DependantRows(FormPosition& p)
{
    // The loop adds to these three lines, so they must start at zero or a second run would count
    // the rows twice.
    Store(p, Towjac(72), 0.0);
    StoreLong(p, Towjac(217), 0);
    Store(p, Towjac(75), 0.0);
    for (int k = 0; k < 10; ++k) {
        const auto b = static_cast<std::uint16_t>(50 + 18 * k);
        if (Lng(p, {kTowdep, b}) == 0) continue;
        const double share = Cents(Amt(p, {kTowdep, static_cast<std::uint16_t>(b + 2)}) *
                                   static_cast<double>(Lng(p, {kTowdep, static_cast<std::uint16_t>(b + 4)})) * 0.01);
        Store(p, Towjac(72), share + AJ(p, 72));
        // Counts the rows that contribute, so a row at 0 per cent is not counted.
        if (share > 0.0) StoreLong(p, Towjac(217), Lng(p, Towjac(217)) + 1);
        // The extra amount is added in full, not at the percentage, when the row's sixth line is
        // no greater than its percentage: 40 against 50 counts, 60 against 50 does not.
        if (Lng(p, {kTowdep, static_cast<std::uint16_t>(b + 5)}) <=
            Lng(p, {kTowdep, static_cast<std::uint16_t>(b + 4)}))
            Store(p, Towjac(75), AJ(p, 75) + Amt(p, {kTowdep, static_cast<std::uint16_t>(b + 3)}));
    }
}

void RunBody(FormPosition& p, CalcEntry entry)
{
    RunCalcBody(p, entry);
}

}  // namespace

long Calc_towjac(FormPosition& p)
{
    // 1-2: the previous taxable income and the federal amounts of towone.
    Copy(p, Towjac(284), Towjac(111));
    const bool minimumGate = Amt(p, {kTowmin, 17}) != 0.0 && Amt(p, {kTowmin, 38}) != 0.0;
    const bool minimumMjGate = Amt(p, {kTowmla, 73}) != 0.0 && Amt(p, {kTowmin, 38}) != 0.0;
    if (!minimumGate && !minimumMjGate && Amt(p, {kTowmlt, 17}) == 0.0) {
        Store(p, Towjac(285),
              Amt(p, {kTowone, 3}) - Amt(p, {kTowone, 9}) - Amt(p, {kTowone, 39}) - Amt(p, {kTowone, 24}) -
                  Amt(p, {kTowone, 27}) - Amt(p, {kTowone, 26}));
        FloorJ(p, 285);
        Copy(p, Towjac(286), {kTowone, 25});
        Store(p, Towjac(287), AJ(p, 285) - AJ(p, 286));
        FloorJ(p, 287);
        Copy(p, Towjac(288), {kTowone, 6});
    }

    // 3-7: repayments, net income and the provincial amounts.
    Copy(p, Towjac(108), {kTowcla, 19});
    MakeEqual(p, 108, 129);
    Store(p, Towjac(107), AJ(p, 38) - AJ(p, 108));
    FloorJ(p, 107);
    Copy(p, Towjac(44), {kTowfac, 9});
    if (AJ(p, 107) == 0.0 && AJ(p, 44) > 0.0)
        Copy(p, Towjac(109), {kTowfac, 10});
    else
        Store(p, Towjac(109), AJ(p, 44) + AJ(p, 107));
    FloorJ(p, 109);
    const double t1 = AtLeastZero(AJ(p, 108) - AJ(p, 4));
    const double t2 = AtLeastZero(AJ(p, 283) - t1);
    Store(p, Towjac(429), t2 + AJ(p, 269) + AJ(p, 268));

    // 8-12: credits of other worksheets and the spouse or equivalent amount.
    Copy(p, Towjac(52), {kTownor, 86});
    Copy(p, Towjac(330), {kTowadd, 10});
    if (Lng(p, Towidt(31)) == 13)
        Store(p, Towjac(220), 0.0);
    else
        Copy(p, Towjac(220), Towtab(164));
    if (StatusCode(p) == 5)
        Store(p, Towjac(221), 0.0);
    else
        Copy(p, Towjac(221), {kTowdep, 37});
    // Both marks are cleared first so that at most one is set afterwards and none survives from an
    // earlier run. Status 5 leaves both empty, which sends the code to the branch that zeroes the
    // amounts.
    StoreText(p, Towjac(224), "");
    StoreText(p, Towjac(225), "");
    if (StatusCode(p) != 5) {
        if (AJ(p, 221) == 0.0) {
            if (HasSpouseReturn(p)) StoreText(p, Towjac(224), "X");
        } else if (AJ(p, 221) >= Amt(p, Towtab(165))) {
            StoreText(p, Towjac(225), "X");
        } else {
            StoreText(p, Towjac(224), "X");
        }
    }
    if (Ticked(p, Towjac(224))) {
        Store(p, Towjac(222), 0.0);
        Store(p, Towjac(57), Amt(p, Towtab(164)) - Amt(p, Towtab(165)));
    } else if (Ticked(p, Towjac(225))) {
        Store(p, Towjac(222), AJ(p, 220) - AJ(p, 221));
        FloorJ(p, 222);
        Store(p, Towjac(57), Amt(p, Towtab(164)) - Amt(p, Towtab(165)));
        Smaller(p, Towjac(57), AJ(p, 57), AJ(p, 222));
    } else {
        for (std::uint16_t line : {220, 221, 222, 57}) Store(p, Towjac(line), 0.0);
    }
    if (NoSpouseOrDependantClaim(p)) Store(p, Towjac(57), 0.0);

    // 13-16: dependants, their rows and the age amount.
    RunBody(p, CalcEntry::Calc_towdepStatus);
    RunBody(p, CalcEntry::Calc_towsix);
    DependantRows(p);
    if (!IsExactly(p, Towidt(35), "N"))
        Store(p, Towjac(72),
              SafeDivide(AJ(p, 72) * static_cast<double>(Lng(p, Towtab(4))), static_cast<double>(Lng(p, Towtab(3)))));
    RunBody(p, CalcEntry::Calc_towama);
    Copy(p, Towjac(56), {kTowama, 7});

    // 17-22: the personal amounts, unless the return has none.
    if (Lng(p, Towidt(31)) == 13 || Ticked(p, Towidt(79))) {
        for (std::uint16_t line : {55, 57, 66, 3, 70, 72, 74, 75, 76, 204}) Store(p, Towjac(line), 0.0);
    } else {
        RunCalcRoutine(p, CalcEntry::Form_towmed);
        if (IsExactly(p, Towidt(76), "Y") && IsExactly(p, Towidt(78), "X")) {
            Store(p, Towjac(75), 0.0);
            Store(p, Towjac(76), 0.0);
        }
        // The comparison is strict: a day number equal to 26 April 1995 is not prorated, the next
        // one is. An empty date read as 0 is not prorated either.
        const std::int32_t lastFullDay = DayNumberOf(1995, 4, 26);
        const double daysOfYear = static_cast<double>(Lng(p, Towtab(3)));
        const double daysHere = static_cast<double>(Lng(p, Towtab(215)));
        if ((Ticked(p, Towidt(78)) || Ticked(p, Towidt(80))) && lastFullDay < Lng(p, Towidt(77))) {
            Store(p, Towjac(55), SafeDivide(Amt(p, Towtab(8)), daysOfYear) * daysHere);
            Store(p, Towjac(75), SafeDivide(AJ(p, 75), daysOfYear) * daysHere);
            Store(p, Towjac(72), SafeDivide(AJ(p, 72), daysOfYear) * daysHere);
        } else {
            Copy(p, Towjac(55), Towtab(162));
        }
        Copy(p, Towjac(66), {kTowsix, 10});
        Copy(p, Towjac(3), {kTowsix, 37});
        Smaller(p, Towjac(74), AJ(p, 74), Cents(Amt(p, Towtab(35)) * 12.0));
        if (!NoSpouseOrDependantClaim(p) && (Amt(p, {kTowdep, 37}) != 0.0 || Ticked(p, Towjac(224))))
            Copy(p, Towjac(76), {kTowtwo, 22});
        else
            Store(p, Towjac(76), 0.0);
        Copy(p, Towjac(204), {kTowmed, 109});
    }

    // 23: the direct-deposit texts.
    if (Ticked(p, {kTowddr, 47})) {
        for (std::uint16_t line : {256, 257, 258, 259}) StoreText(p, Towjac(line), "");
    } else {
        CopyText(p, Towjac(256), {kTowddr, 45});
        CopyText(p, Towjac(257), {kTowddr, 7});
        CopyText(p, Towjac(258), {kTowddr, 8});
        CopyText(p, Towjac(259), {kTowddr, 9});
    }

    // 24-25: the rest of the worksheet, then the dependants' copies.
    Calc_towjacPart(p);
    // The body takes its operand through a pointer, so the value 2 needs a local cell that lives
    // until the call returns.
    FormCell part = LongCell(2);
    FormCell* const operands[] = {&part};
    RunCalcBody(p, CalcEntry::Calc_towtwoParts, CalcArgs{.cells = operands});
    return 0;
}

// Builds on lines the driver has filled, such as 107, 109, 204 and the personal amounts. Results
// pass on through cells, and the return value is 0 on its one path.
long Calc_towjacPart(FormPosition& p)
{
    // 1-6: medical amounts and the credit base.
    if (Ticked(p, Towidt(79))) {
        for (std::uint16_t line : {55, 73, 74, 66, 3}) Store(p, Towjac(line), 0.0);
    }
    Store(p, Towjac(387), AJ(p, 107) - Amt(p, {kTowcpp, 6}) - Amt(p, {kTowcpp, 5}) - AJ(p, 4));
    Percent(p, Towjac(205), AJ(p, 107), 3.0);
    Smaller(p, Towjac(205), AJ(p, 205), Amt(p, Towtab(37)));
    FloorJ(p, 205);
    double x = 0.0;
    double y = 0.0;
    const double basic = Amt(p, Towtab(8));
    if (Amt(p, {kTowmed, 115}) > basic) x = Cents(4.0 * Cents(Amt(p, {kTowmed, 115}) - basic));
    if (Amt(p, {kTowmed, 116}) > basic) y = Cents(Cents(Amt(p, {kTowmed, 116}) - basic) * 4.0);
    Store(p, Towjac(96), y + x);
    if (StatusIs1Or6(p) && IsEmptyText(p, {kTowdep, 365})) Store(p, Towjac(96), 0.0);
    Store(p, Towjac(89), AJ(p, 204) - AJ(p, 205));
    FloorJ(p, 89);
    Store(p, Towjac(206), AJ(p, 89) - AJ(p, 96));
    FloorJ(p, 206);
    Copy(p, Towjac(77), Towjac(206));
    Store(p, Towjac(78), Sum(p, kTowjac, 66, 77) + AJ(p, 3));
    Store(p, Towjac(78), Sum(p, kTowjac, 55, 57) + AJ(p, 78));

    // 7-13: donations and the credits at 17 per cent.
    RunBody(p, CalcEntry::Calc_towdon);
    Copy(p, Towjac(249), {kTowdon, 159});
    Store(p, Towjac(250), Amt(p, {kTowdon, 156}) + Amt(p, {kTowdon, 148}));
    // The same cut as in the driver, seen from the other side: a day before 27 April 1995 clears
    // the donations, that day or a later one keeps them.
    if (Ticked(p, Towidt(79)) && Lng(p, Towidt(77)) < DayNumberOf(1995, 4, 27))
        Store(p, Towjac(207), 0.0);
    else
        Copy(p, Towjac(207), {kTowdon, 165});
    Store(p, Towjac(209), AJ(p, 207) + AJ(p, 208));
    if (AJ(p, 209) > 200.0) {
        Store(p, Towjac(210), 200.0);
        Percent(p, Towjac(114), AJ(p, 210), Amt(p, Towtab(81)));
        Store(p, Towjac(211), AJ(p, 209) - AJ(p, 210));
        Percent(p, Towjac(115), AJ(p, 211), Amt(p, Towtab(203)));
    } else {
        Percent(p, Towjac(114), AJ(p, 209), Amt(p, Towtab(81)));
        Copy(p, Towjac(210), Towjac(209));
        Store(p, Towjac(211), 0.0);
        Store(p, Towjac(115), 0.0);
    }
    Store(p, Towjac(248), AJ(p, 115) + AJ(p, 114));
    Percent(p, Towjac(113), AJ(p, 78), Amt(p, Towtab(7)));
    Store(p, Towjac(116), AJ(p, 248) + AJ(p, 113));

    // 14-16: gains and deductions, net and taxable income.
    RunBody(p, CalcEntry::Calc_towjacGains);
    Store(p, Towjac(54), Sum(p, kTowjac, 45, 52));
    Store(p, Towjac(54), AJ(p, 42) + AJ(p, 43) + AJ(p, 429) + AJ(p, 41) + AJ(p, 54));
    Store(p, Towjac(54), AJ(p, 27) + AJ(p, 112) + AJ(p, 330) + AJ(p, 54));
    Copy(p, Towjac(110), Towjac(54));
    Store(p, Towjac(111), AJ(p, 109) - AJ(p, 110));
    FloorJ(p, 111);

    // 17-21: the credit of line 86 and the investment credit.
    Store(p, Towjac(430), Amt(p, {kTowlsf, 9}) + Amt(p, {kTowlsf, 7}));
    Store(p, Towjac(431), Amt(p, {kTowlsf, 3}) + Amt(p, {kTowlsf, 1}));
    Store(p, Towjac(105), AJ(p, 430) + AJ(p, 431));
    Smaller(p, Towjac(86), 1000.0, Cents(0.2 * AJ(p, 105)));
    if (ProvinceCode(p) == 6 && Age(p) > 64) Store(p, Towjac(86), 0.0);
    if (Amt(p, {kTowitc, 54}) > 0.0) {
        RunBody(p, CalcEntry::Calc_towitc);
        Copy(p, Towjac(85), {kTowitc, 51});
        Copy(p, Towjac(94), {kTowitc, 72});
    } else {
        Store(p, Towjac(85), 0.0);
        Store(p, Towjac(94), 0.0);
    }
    Copy(p, Towjac(95), {kTowtsf, 56});
    Store(p, Towjac(87), AJ(p, 84) + AJ(p, 85) + AJ(p, 86));
    Copy(p, Towjac(123), Towjac(87));

    // 22-29: federal and provincial tax, payments and the balance.
    Calc_towjacFederalTax(p);
    Calc_towjacProvincial(p);
    Store(p, Towjac(132), AJ(p, 126) + AJ(p, 128) + AJ(p, 129) + AJ(p, 88));
    Copy(p, Towjac(214), {kTowpip, 11});
    if (ProvinceCode(p) == 2)
        Copy(p, Towjac(98), {kTowast, 10});
    else
        Store(p, Towjac(98), 0.0);
    if (Yes(p, {kTowmlt, 153})) {
        Copy(p, Towjac(231), {kTowmlf, 77});
        Copy(p, Towjac(232), {kTowmlf, 22});
    } else {
        Copy(p, Towjac(231), {kTowfac, 17});
        Copy(p, Towjac(232), {kTowfac, 18});
    }
    Store(p, Towjac(102), AJ(p, 231) + AJ(p, 232));
    Store(p, Towjac(103), Sum(p, kTowjac, 93, 95));
    Store(p, Towjac(103), AJ(p, 103) + Sum(p, kTowjac, 97, 102));
    if (ProvinceCode(p) != 6) Store(p, Towjac(103), AJ(p, 103) + AJ(p, 92));
    Store(p, Towjac(103), AJ(p, 103) + AJ(p, 214));
    Copy(p, Towjac(133), Towjac(103));
    // Positive when the tax exceeds the credits and payments: 5000 against 5600 gives -600, which
    // the split turns into its refund and owing parts.
    Store(p, Towjac(134), AJ(p, 132) - AJ(p, 133));
    // Lines 484 and 485 follow the balance on the screen as on the page.
    const RefundAndBalanceOwing split = SplitRefundAndBalanceOwing(AJ(p, 134));
    Store(p, Towjac(333), split.refund);
    Store(p, Towjac(334), split.owing);
    return 0;
}

long Calc_towjacFederalTax(FormPosition& p)
{
    const bool spreadIncome = IsExactly(p, {kTowfat, 43}, "Y");
    const bool shortReturn = IsExactly(p, Towidt(82), "Y");
    if (MinimumTaxCase(p) && !spreadIncome && !shortReturn) {
        Store(p, Towjac(122), 0.0);
        Store(p, Towjac(123), 0.0);
        Copy(p, Towjac(124), {kTowmin, 42});
        Store(p, Towjac(124), Amt(p, {kTowfat, 45}) + AJ(p, 124));
        if (IsExactly(p, {kTowmlt, 153}, "N"))
            Copy(p, Towjac(125), {kTowone, 15});
        else
            Copy(p, Towjac(125), {kTowmla, 82});
    } else if (IsExactly(p, {kTowmlt, 153}, "N")) {
        Copy(p, Towjac(122), {kTowone, 10});
        Store(p, Towjac(124), AJ(p, 122) - AJ(p, 123));
        FloorJ(p, 124);
        const double excess = AtLeastZero(Amt(p, {kTowmin, 17}) - AJ(p, 124));
        if (excess > 0.0 && AJ(p, 86) > 0.0 && !spreadIncome && !shortReturn) {
            Store(p, Towjac(86), AJ(p, 86) - excess);
            FloorJ(p, 86);
            Store(p, Towjac(87), AJ(p, 86) + AJ(p, 85) + AJ(p, 84));
            Copy(p, Towjac(123), Towjac(87));
            Store(p, Towjac(124), AJ(p, 122) - AJ(p, 123));
            FloorJ(p, 124);
        }
        // Added after the comparison with the minimum, so the spread amount does not reduce the
        // excess.
        Store(p, Towjac(124), Amt(p, {kTowfat, 45}) + AJ(p, 124));
        Copy(p, Towjac(125), {kTowone, 15});
    } else {
        Store(p, Towjac(122), 0.0);
        Store(p, Towjac(123), 0.0);
        Copy(p, Towjac(124), {kTowmlt, 104});
        const double excess = AtLeastZero(Amt(p, {kTowmin, 17}) - AJ(p, 124));
        if (!Overridden(p, {kTowmlt, 102}) && excess > 0.0 && AJ(p, 86) > 0.0 && !spreadIncome && !shortReturn) {
            Store(p, Towjac(86), AJ(p, 86) - excess);
            FloorJ(p, 86);
            Copy(p, {kTowmlt, 102}, Towjac(86));
            Store(p, {kTowmlt, 103}, Amt(p, {kTowmlt, 102}) + Amt(p, {kTowmlt, 101}) + Amt(p, {kTowmlt, 100}));
            Store(p, {kTowmlt, 104}, Amt(p, {kTowmlt, 99}) - Amt(p, {kTowmlt, 103}));
            Floor(p, {kTowmlt, 104});
            Copy(p, Towjac(124), {kTowmlt, 104});
        }
        Copy(p, Towjac(125), {kTowmlt, 111});
    }
    Store(p, Towjac(126), AJ(p, 125) + AJ(p, 124));
    return 0;
}

namespace {

// Where line 88 comes from for each province code (step B2).
struct ProvinceSource {
    std::int32_t code;
    std::uint16_t form;
    std::uint16_t line;
};

// clang-format off
constexpr ProvinceSource kPlainSources[] = {
    {.code = 2, .form = kTowcrb, .line = 10},
    {.code = 5, .form = kTowont, .line = 7},
    {.code = 7, .form = kTowcrg, .line = 40},
    {.code = 8, .form = kTowtcn, .line = 22},
    {.code = 9, .form = kTowcri, .line = 20},
    {.code = 10, .form = kTowcrj, .line = 26},
    {.code = 11, .form = kTowcrk, .line = 20},
    {.code = 12, .form = kTowcrl, .line = 25},
};
// clang-format on

// The province worksheet's amount; 0 for Quebec and for a code outside 1 to
// 12, so that the line never keeps a value of an earlier run.
void StoreProvinceCell(FormPosition& p, std::int32_t code)
{
    // Codes 1, 3 and 4 choose between amounts by a "Y" on a worksheet; other codes have one fixed
    // source in the table or none.
    switch (code) {
        case 1:
            if (IsExactly(p, {kTowbcr, 7}, "Y") && Amt(p, {kTowbcr, 1}) > 0.0)
                Copy(p, Towjac(88), {kTowbcr, 6});
            else
                Copy(p, Towjac(88), {kTowbct, 5});
            return;
        case 3:
            if (IsExactly(p, {kTowsar, 33}, "Y"))
                Copy(p, Towjac(88), {kTowsar, 28});
            else
                Copy(p, Towjac(88), {kTowcrc, 11});
            return;
        case 4:
            if (IsExactly(p, {kTowmar, 8}, "Y"))
                Smaller(p, Towjac(88), Amt(p, {kTowmar, 6}), Amt(p, {kTowmar, 7}));
            else
                Copy(p, Towjac(88), {kTowtcm, 38});
            return;
        default:
            for (const ProvinceSource& source : kPlainSources) {
                if (source.code == code) {
                    Copy(p, Towjac(88), {source.form, source.line});
                    return;
                }
            }
            Store(p, Towjac(88), 0.0);
    }
}

bool SingleRateProvince(std::int32_t code)
{
    return code == 1 || code == 5 || code == 7 || code == 8 || code == 9 || code == 11;
}

}  // namespace

long Calc_towjacProvincial(FormPosition& p)
{
    const double spread = Sum(p, kTowfat, 49, 59);
    const std::int32_t code = ProvinceCode(p);
    const bool spreadIncome = IsExactly(p, {kTowfat, 43}, "Y");
    const double fac9 = Amt(p, {kTowfac, 9});

    // A: the Quebec line 100.
    Store(p, Towjac(100), 0.0);
    if (code == 6) {
        if (Yes(p, {kTowmlt, 153})) {
            if (!MinimumTaxCase(p) || Lng(p, Towidt(36)) != 0)
                Copy(p, Towjac(100), {kTowmlf, 10});
            else
                Copy(p, Towjac(100), {kTowmla, 76});
        } else {
            const double fac61 = Amt(p, {kTowfac, 61});
            const bool allocated = fac9 > 0.0 || Amt(p, {kTowfac, 17}) != 0.0;
            double x = 0.0;
            if (fac61 > 0.0 && allocated)
                x = Cents(AtLeastZero(Amt(p, {kTowone, 88}) - Amt(p, {kTowfac, 14})) * Amt(p, Towtab(103)) * 0.01);
            else if (fac61 < 0.0 && allocated)
                x = 0.0;
            else
                x = Cents(Amt(p, {kTowone, 88}) * Amt(p, Towtab(103)) * 0.01);
            const double y = spreadIncome ? Amt(p, {kTowfat, 46}) : 0.0;
            Store(p, Towjac(100), y + x);
            if ((fac9 != 0.0 || Amt(p, {kTowfac, 17}) != 0.0 || Amt(p, {kTowfac, 18}) != 0.0) && fac61 < 0.0)
                Store(p, Towjac(100), 0.0);
        }
    }

    // B and C: line 88.
    if (IsExactly(p, {kTowmlt, 153}, "N")) {
        if (SingleRateProvince(code)) {
            if (spreadIncome)
                Store(p, Towjac(88),
                      Amt(p, {kTowfat, 105}) + Amt(p, {kTowfat, 123}) + Amt(p, {kTowfat, 114}) + Amt(p, {kTowfat, 96}) +
                          Amt(p, {kTowfat, 88}) + Amt(p, {kTowfat, 78}));
            else if (fac9 != 0.0)
                Store(p, Towjac(88),
                      Amt(p, {kTowfac, 100}) + Amt(p, {kTowfac, 105}) + Amt(p, {kTowfac, 20}) + Amt(p, {kTowfac, 88}) +
                          Amt(p, {kTowfac, 36}) + Amt(p, {kTowfac, 43}));
            else
                StoreProvinceCell(p, code);
            // Leaves before the spread sum is added, which on this side is meant for the remaining
            // codes alone.
            return 0;
        }
        StoreProvinceCell(p, code);
        if (!MinimumTaxCase(p)) Store(p, Towjac(88), spread + AJ(p, 88));
        return 0;
    }
    if (!MinimumTaxCase(p)) {
        if (spreadIncome && (SingleRateProvince(code) || fac9 != 0.0))
            Copy(p, Towjac(88), {kTowmlf, 74});
        else
            Copy(p, Towjac(88), {kTowmlt, 152});
        Store(p, Towjac(88), AJ(p, 88) + spread);
    } else if (fac9 != 0.0) {
        Copy(p, Towjac(88), {kTowmlf, 74});
    } else {
        Copy(p, Towjac(88), {kTowmla, 123});
    }
    return 0;
}

}  // namespace quillon
