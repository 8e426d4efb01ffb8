// The summary record toaefs: every field by its rule, amounts as whole
// dollars in integer cells (truncated, or through StoreWholeDollars), with
// the companion and presence rules that pair an amount with its count and
// the branches of the province of residence. An overridden field keeps the
// user's value, and later fields that read it see that value. No Qt.
#include "diagnostics/efile_record.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/rule_cells.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include "core/model/form_numbers.h"

namespace quillon {

namespace {

using forms::kToaefs;
using forms::kTowadd;
using forms::kTowbct;
using forms::kTowcil;
using forms::kTowcld;
using forms::kTowcra;
using forms::kTowcrb;
using forms::kTowcrc;
using forms::kTowcrd;
using forms::kTowcre;
using forms::kTowcrg;
using forms::kTowcrh;
using forms::kTowcri;
using forms::kTowcrj;
using forms::kTowcrk;
using forms::kTowcrl;
using forms::kTowddr;
using forms::kTowdep;
using forms::kTowdis;
using forms::kTowefl;
using forms::kTowemp;
using forms::kTowfat;
using forms::kTowfrm;
using forms::kTowidt;
using forms::kTowitc;
using forms::kTowjac;
using forms::kTowlos;
using forms::kTowmin;
using forms::kTownor;
using forms::kTowone;
using forms::kTowont;
using forms::kTowotd;
using forms::kTowotp;
using forms::kTowovr;
using forms::kTowpen;
using forms::kTowpip;
using forms::kTowrec;
using forms::kTowrpi;
using forms::kTowsev;
using forms::kTowtab;
using forms::kTowtcm;
using forms::kTowtcn;
using forms::kTowtia;
using forms::kTowtre;
using forms::kTowtwo;

// How a field takes its source: W whole dollars truncated toward zero, D
// whole dollars through StoreWholeDollars, A the amount unchanged, T the
// text, L the integer.
enum class Kind : std::uint8_t { W, D, A, T, L };

struct Field {
    std::uint16_t target;
    Kind kind;
    std::uint16_t form;
    std::uint16_t cell;
};

using enum Kind;

class Record {
public:
    explicit Record(FormPosition& position) : p_(position) {}

    FormCell* at(std::uint16_t n) { return CellOn(p_, {kToaefs, n}); }
    std::int32_t get(std::uint16_t n) { return LongIn(at(n)); }
    // The amount of a field, or its whole dollars when the record keeps it so.
    double amount(std::uint16_t n)
    {
        const FormCell* cell = at(n);
        return cell != nullptr && cell->type == CellType::kLong ? static_cast<double>(cell->longValue) : AmountIn(cell);
    }
    std::string_view text(std::uint16_t n) { return TextIn(at(n)); }
    void set(std::uint16_t n, std::int32_t value) { StoreLongInto(at(n), value); }
    void setText(std::uint16_t n, std::string_view value) { StoreTextInto(at(n), value); }
    void whole(std::uint16_t n, double value) { set(n, SaturateToLong(value)); }

    void fill(const Field& f)
    {
        FormCell* source = CellOn(p_, {f.form, f.cell});
        switch (f.kind) {
            case W:
                whole(f.target, AmountIn(source));
                break;
            case D:
                if (source != nullptr && at(f.target) != nullptr) StoreWholeDollars(p_, at(f.target), source);
                break;
            case A:
                // A field the record keeps in whole dollars takes the truncation.
                if (at(f.target) != nullptr && at(f.target)->type == CellType::kLong)
                    whole(f.target, AmountIn(source));
                else
                    CopyInto(at(f.target), source);
                break;
            case T:
                CopyTextInto(at(f.target), source);
                break;
            case L:
                CopyLongInto(at(f.target), source);
                break;
        }
    }
    void fill(std::span<const Field> fields)
    {
        for (const Field& f : fields) fill(f);
    }
    void fill(std::initializer_list<Field> fields) { fill(std::span<const Field>(fields.begin(), fields.size())); }

    // b := 1 when a is set and b is not positive; then a := 1 when only b is set.
    void companion(std::uint16_t a, std::uint16_t b)
    {
        if (get(b) <= 0 && get(a) != 0) set(b, 1);
        if (get(a) == 0 && get(b) != 0) set(a, 1);
    }
    // When either is set, the one that is 0 becomes 1 (unless overridden).
    void presence(std::uint16_t a, std::uint16_t b)
    {
        if (get(a) == 0 && get(b) == 0) return;
        for (std::uint16_t n : {a, b}) {
            if (get(n) == 0) set(n, 1);
        }
    }
    // 1 when the value is negative, or 0 while one of the cells is set.
    void atLeastOne(std::uint16_t n, std::initializer_list<std::uint16_t> cells)
    {
        bool any = false;
        for (std::uint16_t c : cells) any = any || get(c) != 0;
        if (get(n) < 0 || (get(n) == 0 && any)) set(n, 1);
    }
    // Integer sum of record cells, wrapping at 32 bits.
    std::int32_t sum(std::initializer_list<std::uint16_t> cells)
    {
        std::uint32_t s = 0;
        for (std::uint16_t c : cells) s += static_cast<std::uint32_t>(get(c));
        return static_cast<std::int32_t>(s);
    }

    FormPosition& position() { return p_; }

private:
    FormPosition& p_;
};

double Amount(FormPosition& p, std::uint16_t form, std::uint16_t n)
{
    return Amt(p, {form, n});
}
bool Yes(FormPosition& p, std::uint16_t form, std::uint16_t n)
{
    return IsYesCell(CellOn(p, {form, n}));
}
bool Ticked(FormPosition& p, std::uint16_t form, std::uint16_t n)
{
    return IsTickedCell(CellOn(p, {form, n}));
}
bool TextIs(FormPosition& p, std::uint16_t form, std::uint16_t n, std::string_view t)
{
    return TextIn(CellOn(p, {form, n})) == t;
}
std::int32_t Add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::string_view kProvinceLetters[] = {"BC", "AB", "SK", "MB", "ON", "QC",
                                                 "NB", "NS", "PE", "NF", "YT", "NT"};

// The pension ceiling of the record and the ceilings of the insurable
// earnings chosen by towovr.15.
constexpr std::int32_t kPensionableCeiling = 34900;
constexpr std::int32_t kInsurableCeiling = 42380;
constexpr std::int32_t kInsurableCeiling53 = 43195;
constexpr std::int32_t kInsurableCeiling54 = 44010;

void Identification(Record& r)
{
    FormPosition& p = r.position();
    r.setText(2, "02");
    r.fill({{3, T, kTowefl, 206}, {1, T, kTowefl, 2}});
    if (TextIs(p, kTowidt, 101, "Y"))
        r.fill({4, T, kTowidt, 102});
    else
        r.setText(4, "00000000");
    r.fill({{5, L, kTowidt, 5}, {6, L, kTowidt, 89}});
    const std::int32_t province = Lng(p, {kTowidt, 31});
    if (province >= 1 && province <= 12) r.setText(7, kProvinceLetters[province - 1]);
    r.fill({{8, T, kToaefs, 7}});
    const std::int32_t status = Lng(p, {kTowidt, 26});
    constexpr std::string_view kStatus[] = {"1", "3", "4", "5", "6"};
    r.setText(9, status >= 1 && status <= 5 ? kStatus[status - 1] : "2");
    r.fill({10, L, kTowdep, 6});
    SetTextLeft(*r.at(11), 4, TextIn(CellOn(p, {kTowdep, 10})));
    constexpr Field kTexts[] = {{12, T, kTowidt, 9},  {471, T, kTowidt, 8},  {13, T, kTowidt, 10}, {14, T, kTowidt, 68},
                                {15, T, kTowidt, 69}, {16, T, kTowefl, 147}, {17, T, kTowidt, 71}};
    r.fill(kTexts);
    const std::string phone(TextIn(CellOn(p, {kTowidt, 74})));
    if (phone.empty() || phone == "(   )   -    ") {
        r.setText(52, "000");
        r.setText(26, "0000000");
    } else {
        SetTextMid(*r.at(52), 2, 3, phone);
        const std::string exchange = phone.size() >= 6 ? phone.substr(5, 3) : std::string();
        const std::string line = phone.size() >= 4 ? phone.substr(phone.size() - 4) : phone;
        r.setText(26, exchange + line);
    }
    r.setText(19, TextIn(CellOn(p, {kTowidt, 20})).empty() ? "1" : "2");
    if (Yes(p, kTowidt, 18)) r.setText(19, "2");
    r.fill({18, T, kTowefl, 58});
    r.set(229, Ticked(p, kTowidt, 66) ? 2 : 1);
    r.setText(44, TextIs(p, kTowjac, 252, "X") ? "2" : "1");
    r.fill({{47, L, kTowjac, 216}, {20, W, kTowjac, 82}, {141, L, kTowefl, 33}});
    r.setText(410, "005");
    r.setText(158, " ");
    if (auto day = DayNumberOfDate(1996, 2, 12)) r.set(161, *day);
    r.setText(297, "000000000");
    r.setText(285, Ticked(p, kTowidt, 54) ? "1" : "");
    r.set(415, TextIs(p, kTowefl, 148, "Y") ? 1 : 0);
    r.set(43, TextIs(p, kTowefl, 171, "Y") ? 7 : 0);
    r.set(249, TextIs(p, kTowefl, 172, "Y") ? 7 : 0);
}

void IncomeLines(Record& r)
{
    FormPosition& p = r.position();
    r.fill({{56, W, kTowefl, 218},
            {21, W, kTowjac, 1},
            {324, W, kTowefl, 79},
            {42, W, kTowjac, 137},
            {22, W, kTowjac, 2},
            {413, W, kTowefl, 219},
            {199, W, kTowefl, 82}});
    if (r.get(199) > kPensionableCeiling) r.set(199, kPensionableCeiling);
    r.fill({{130, W, kTowemp, 21}, {23, W, kTowjac, 4}});
    if (r.get(23) == 0 && Lng(p, {kTowtab, 6}) >= 65) r.set(321, 7);
    r.fill({24, W, kTowjac, 5});
    if (r.get(24) > 0) r.fill({322, L, kTowefl, 84});
    r.fill({{162, W, kTowjac, 83}, {25, W, kTowjac, 6}, {45, W, kTowjac, 6}});
    r.whole(46, RoundToCents(Amount(p, kTowotp, 3) + Amount(p, kTowotp, 13) + Amount(p, kTowotp, 14) +
                             Amount(p, kTowotp, 23) + Amount(p, kTowotp, 26) + Amount(p, kTowotp, 12)));
    constexpr Field kMiddle[] = {
        {27, W, kTowjac, 8},  {28, W, kTowjac, 9},  {29, W, kTowjac, 10},   {48, W, kTowefl, 86}, {49, W, kTowefl, 87},
        {50, W, kTowefl, 88}, {51, W, kTowefl, 89}, {250, W, kTowefl, 140}, {30, D, kTowjac, 11}, {134, W, kTowefl, 92},
        {55, W, kTowlos, 39}, {31, D, kTowjac, 12}, {58, W, kTowjac, 143},
    };
    r.fill(kMiddle);
    r.companion(31, 58);
    r.fill({{32, W, kTowjac, 13},
            {33, W, kTowjac, 14},
            {34, W, kTowjac, 15},
            {90, W, kTowjac, 15},
            {165, W, kTowrpi, 14}});
    r.whole(91, Amount(p, kTowrpi, 1) + Amount(p, kTowrpi, 2));
    r.fill({{35, W, kTowjac, 16}, {92, W, kTowefl, 96}, {94, W, kTowcil, 23}});
    // Each line with its count of slips, then the line of its statement.
    constexpr Field kPaired[][3] = {
        {{36, D, kTowjac, 17}, {95, W, kTowjac, 144}, {96, W, kTowefl, 98}},
        {{37, D, kTowjac, 20}, {97, W, kTowjac, 146}, {98, W, kTowefl, 100}},
        {{38, D, kTowjac, 21}, {99, W, kTowjac, 147}, {100, W, kTowefl, 102}},
        {{39, D, kTowjac, 22}, {101, W, kTowjac, 148}, {0, W, 0, 0}},
    };
    for (const auto& row : kPaired) {
        r.fill(row[0]);
        r.fill(row[1]);
        r.companion(row[0].target, row[1].target);
        if (row[2].target != 0) r.fill(row[2]);
    }
}

void ChildCareCounts(Record& r)
{
    FormPosition& p = r.position();
    constexpr std::uint16_t kRows[][2] = {{12, 60}, {16, 66}, {20, 72},  {24, 78},  {28, 84},
                                          {32, 91}, {37, 97}, {42, 103}, {47, 109}, {52, 115}};
    for (const auto& [birth, amountCell] : kRows) {
        FormCell age = LongCell(0);
        AgeInYears(p, &age, CellOn(p, {kTowcld, birth}));
        const double amount = Amount(p, kTowcld, amountCell);
        if (amount == 0.0) continue;
        if (age.longValue < 7) {
            r.set(252, Add(r.get(252), 1));
            r.whole(278, amount + r.get(278));
        } else if (age.longValue <= 14) {
            r.set(284, Add(r.get(284), 1));
        }
    }
    r.fill({{70, W, kTowcld, 138}, {417, W, kTowcld, 132}});
}

void Deductions(Record& r)
{
    FormPosition& p = r.position();
    if (Yes(p, kTowjac, 151) && r.get(39) < 0) {
        FormCell loss = LongCell(0);
        StoreWholeDollars(p, &loss, CellOn(p, {kTowjac, 149}));
        r.set(102, -loss.longValue);
    }
    r.fill({{103, D, kTowfrm, 48},
            {104, W, kTowefl, 104},
            {200, W, kTowcil, 4},
            {40, D, kTowjac, 23},
            {107, W, kTowjac, 150}});
    r.companion(40, 107);
    r.fill({{108, W, kTowefl, 106}, {211, W, kTowjac, 268}, {232, W, kTowjac, 269}, {235, W, kTowjac, 283}});

    // The total income in partial stores; an overridden total is the start of each.
    r.set(41, r.sum({21, 22, 23, 24, 25}));
    r.set(41, Add(r.sum({27, 28, 29, 30, 31}), r.get(41)));
    r.set(41, Add(r.sum({32, 33, 34, 35, 36}), r.get(41)));
    r.set(41, Add(Add(r.sum({37, 38, 39, 40}), r.get(41)), r.get(211)));
    r.set(41, Add(Add(r.get(41), r.get(232)), r.get(235)));
    r.set(416, r.get(41) == 0 ? 7 : 0);

    r.fill({{110, W, kTowjac, 215}, {111, W, kTowjac, 274}});
    if (r.get(110) == 0 && r.get(111) > 0) r.set(308, 7);
    r.fill({{112, W, kTowjac, 275},
            {242, W, kTowsev, 1},
            {233, W, kTowsev, 6},
            {129, W, kTowsev, 2},
            {126, W, kTowmin, 1}});
    r.atLeastOne(126, {111, 112, 35});
    r.fill({113, W, kTowjac, 28});
    r.whole(114, RoundToCents(Amount(p, kTowjac, 30) + Amount(p, kTowjac, 29)));
    r.fill({115, W, kTowjac, 31});
    if (r.get(115) > 0) ChildCareCounts(r);
    r.fill({{116, W, kTowjac, 326}, {117, W, kTowjac, 32}});
    r.whole(118, RoundToCents(Amount(p, kTowjac, 33) + Amount(p, kTowjac, 365)));
    r.fill({{119, W, kTowjac, 34},
            {120, W, kTowjac, 35},
            {131, W, kTowefl, 110},
            {121, W, kTowjac, 36},
            {122, W, kTowjac, 37},
            {123, W, kTowjac, 39},
            {133, W, kTowmin, 4}});
    r.atLeastOne(133, {123, 121});
    r.fill({{136, W, kTowotd, 4}, {54, W, kTowmin, 3}});
    r.atLeastOne(54, {123, 30});
    r.fill({{138, W, kTowotd, 5},
            {140, W, kTowotd, 23},
            {143, W, kTowotd, 1},
            {124, A, kTowjac, 108},
            {144, W, kTowjac, 44},
            {145, W, kTowjac, 41}});
    r.whole(146, RoundToCents(Amount(p, kTowjac, 42) + Amount(p, kTowjac, 43)));
    constexpr Field kCredits[] = {
        {298, W, kTowjac, 429}, {147, W, kTowjac, 45}, {154, W, kTowefl, 119}, {148, W, kTowjac, 48},
        {156, W, kTowjac, 47},  {157, W, kTowjac, 46}, {149, W, kTowjac, 80},  {326, W, kTowefl, 122},
        {150, W, kTowjac, 51},  {151, W, kTowjac, 52}, {418, W, kTownor, 32},  {419, W, kTownor, 67},
        {163, W, kTownor, 37},  {164, W, kTownor, 68}, {299, W, kTownor, 81},  {420, W, kTownor, 72},
        {152, W, kTowjac, 330},
    };
    r.fill(kCredits);
    std::int32_t s = r.sum({111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123});
    s = Add(s, SaturateToLong(r.amount(124)));
    s = Add(s, r.sum({145, 146, 147, 298, 148, 149, 150, 156, 157, 151, 152}));
    const std::int32_t taxable = Add(Add(r.get(41), -s), r.get(144));
    r.set(153, taxable < 0 ? 0 : taxable);

    const bool marriedOrCommonLaw = r.text(9) == "1" || r.text(9) == "2";
    const bool dependants = Lng(p, {kTowidt, 81}) != 0;
    r.fill({{167, W, kTowjac, 55}, {168, W, kTowjac, 56}, {169, W, kTowjac, 57}});
    r.set(191, r.get(169) > 0 && !marriedOrCommonLaw && dependants ? 1 : 0);
    r.fill({300, W, kTowjac, 66});
    r.set(247, r.get(300) > 0 && marriedOrCommonLaw && dependants ? 1 : 0);
    r.fill({{301, W, kTowjac, 3},
            {172, A, kTowefl, 124},
            {192, A, kTowefl, 76},
            {193, A, kTowefl, 62},
            {194, A, kTowefl, 61},
            {173, A, kTowefl, 155},
            {196, A, kTowefl, 156}});
    if (r.amount(173) != 0.0 || r.amount(196) != 0.0) {
        r.fill({{195, W, kTowefl, 154}, {78, W, kTowefl, 111}});
        if (Yes(p, kTowefl, 174)) r.set(84, 5);
    }
    r.fill({{174, A, kTowjac, 69}, {219, A, kTowjac, 93}, {312, W, kTowovr, 11}, {197, W, kTowovr, 12}});
    const std::int32_t kind = Lng(p, {kTowovr, 15});
    const std::int32_t ceiling = kind == 53   ? kInsurableCeiling53
                                 : kind == 54 ? kInsurableCeiling54
                                              : kInsurableCeiling;
    if (r.get(312) > ceiling) {
        r.set(312, ceiling);
        r.set(197, 0);
    } else {
        const std::int32_t room = ceiling - r.get(312);
        if (r.get(197) > room) r.set(197, room);
    }
    if (r.amount(219) > 0.0 && r.amount(174) == 0.0) r.set(312, 1);
    r.fill({{198, A, kTowovr, 13},
            {175, W, kTowjac, 70},
            {176, W, kTowjac, 71},
            {177, W, kTowjac, 72},
            {178, W, kTowjac, 73},
            {179, W, kTowjac, 74},
            {180, W, kTowjac, 75}});
    if (Amount(p, kTowjac, 76) > 0.0) {
        r.fill({{201, W, kTowtwo, 16},
                {202, W, kTowtwo, 17},
                {203, W, kTowtwo, 18},
                {204, W, kTowtwo, 19},
                {205, W, kTowtwo, 15}});
        std::int32_t e = 0;
        if (r.get(205) == 0) {
            r.set(205, 1);
            e = 1;
        }
        const std::int32_t claim = Add(Add(e, -r.get(205)), r.sum({201, 202, 203, 204}));
        r.set(181, claim < 0 ? 0 : claim);
    }
    if (r.get(181) > 0 && !marriedOrCommonLaw) r.set(191, 1);
    r.fill({{182, W, kTowjac, 204}, {421, W, kTowjac, 96}, {183, W, kTowjac, 77}});
    std::int32_t credits = r.sum({167, 168, 169, 300, 301});
    for (std::uint16_t k : {172, 173, 174, 192, 196}) credits = SaturateToLong(r.amount(k) + credits);
    credits = Add(credits, r.sum({175, 176, 177, 178, 179, 180, 181, 183}));
    r.set(184, credits);
    r.fill({{185, W, kTowjac, 113}, {186, W, kTowjac, 207}});
    r.whole(187, Amount(p, kTowjac, 208) + Amount(p, kTowjac, 18));
    r.fill({{188, W, kTowjac, 114}, {189, W, kTowjac, 115}});
    r.set(190, r.sum({185, 188, 189}));
    r.fill({{206, W, kTowjac, 213}, {207, A, kTowjac, 84}, {236, A, kTowjac, 86}});
    if (Amount(p, kTowmin, 108) <= Amount(p, kTowmin, 107) || TextIs(p, kTowfat, 43, "Y") ||
        TextIs(p, kTowidt, 82, "Y")) {
        r.fill({292, A, kTowjac, 122});
    } else {
        r.fill({292, A, kTowjac, 124});
        r.set(206, 0);
        StoreInto(r.at(207), 0.0);
        r.set(423, 0);
        StoreInto(r.at(236), 0.0);
    }
    double room = RoundToCents(r.amount(292) - r.amount(207));
    room = room < 0.0 ? 0.0 : room;
    if (r.amount(236) > room) StoreInto(r.at(236), room);
    r.whole(423, RoundToCents(r.amount(236) * 5.0));
    constexpr Field kLast[] = {
        {208, A, kTowjac, 85},  {230, W, kTowitc, 24},  {231, W, kTowitc, 25},  {234, W, kTowitc, 33},
        {422, W, kTowitc, 9},   {302, A, kTowitc, 67},  {303, A, kTowitc, 68},  {304, A, kTowitc, 69},
        {452, A, kTowjac, 124}, {451, A, kTowjac, 125}, {237, A, kTowjac, 88},  {213, A, kTowjac, 132},
        {214, A, kTowjac, 229}, {407, W, kTowefl, 204}, {238, A, kTowefl, 128}, {239, W, kTowefl, 129},
        {215, A, kTowjac, 230}, {216, A, kTowjac, 100}, {218, A, kTowjac, 92},
    };
    r.fill(kLast);
}

void ProvinceLines(Record& r)
{
    FormPosition& p = r.position();
    const bool gate = IsStatusCode1Or6(p) != 0;
    const std::int32_t status = Lng(p, {kTowidt, 26});
    const bool dependants = Lng(p, {kTowidt, 81}) != 0;
    auto noCreditMark = [&](bool alsoByDependants) {
        if (gate && r.get(333) == 0) r.set(352, 7);
        if (alsoByDependants && status != 5 && dependants && r.get(333) == 0) r.set(352, 7);
    };
    auto dropCredit = [&] {
        r.set(333, 0);
        r.set(352, 0);
    };
    const std::string_view letters = r.text(7);
    if (letters == "NF") {
        r.fill({{332, A, kTowcrj, 3}, {346, W, kTowcrj, 13}, {402, A, kTowcrj, 2}});
    } else if (letters == "PE") {
        r.fill({{346, W, kTowcri, 2}, {442, A, kTowcri, 10}});
    } else if (letters == "NS") {
        r.fill({{212, W, kTowtcn, 9}, {217, W, kTowtcn, 10}, {333, W, kTowcrh, 16}});
        noCreditMark(true);
        r.fill({{240, W, kTowtcn, 11},
                {346, W, kTowcrh, 2},
                {347, L, kTowtcn, 12},
                {243, W, kTowtcn, 16},
                {442, A, kTowcrh, 4},
                {355, A, kTowcrh, 3},
                {425, W, kTowcrh, 35},
                {426, W, kTowcrh, 37},
                {335, W, kTowcrh, 20},
                {338, W, kTowcrh, 21}});
    } else if (letters == "NB") {
        r.fill({{381, A, kTowcrg, 14}, {346, W, kTowcrg, 2}, {442, A, kTowcrg, 17}});
    } else if (letters == "ON") {
        r.fill({333, W, kTowcre, 4});
        noCreditMark(true);
        r.fill({{336, W, kTowcre, 42},
                {337, W, kTowcre, 19},
                {339, W, kTowcre, 20},
                {340, W, kTowcre, 21},
                {350, W, kTowcre, 22},
                {351, W, kTowcre, 23},
                {347, L, kTowcre, 45},
                {391, W, kTowcre, 35},
                {335, W, kTowcre, 36},
                {338, W, kTowcre, 37},
                {346, W, kTowcre, 46},
                {394, L, kTowont, 14},
                {209, L, kTowont, 15},
                {396, A, kTowont, 17},
                {397, A, kTowont, 18}});
        if (r.amount(224) > 0.0 && (Yes(p, kTowefl, 137) || Yes(p, kTowefl, 237))) r.set(357, 1);
        if (r.get(357) == 1) dropCredit();
    } else if (letters == "MB") {
        r.fill({333, W, kTowcrd, 45});
        noCreditMark(false);
        r.fill({{262, W, kTowcrd, 4},
                {427, L, kTowcrd, 36},
                {209, L, kTowcrd, 37},
                {347, L, kTowcrd, 38},
                {263, W, kTowcrd, 25},
                {336, W, kTowcrd, 40},
                {337, W, kTowcrd, 10},
                {339, W, kTowcrd, 11}});
        if (r.get(337) > 0 && r.get(339) == 0) r.set(330, 7);
        r.fill({{340, W, kTowcrd, 64}, {432, W, kTowcrd, 62}});
        if (r.get(432) != 0) {
            r.fill({{430, W, kTowcrd, 61}, {431, W, kTowcrd, 70}});
        } else {
            r.set(430, 0);
            r.set(431, 0);
        }
        r.fill({{268, W, kTowcrd, 42}, {346, W, kTowcrd, 43}, {403, A, kTowtcm, 37}});
        if (r.get(232) != 0) {
            if (Amount(p, kTowcrd, 58) != 0.0)
                r.fill({135, W, kTowcrd, 58});
            else
                r.set(135, 101);
        }
        r.fill({{433, W, kTowtcm, 27},
                {434, L, kTowtcm, 34},
                {435, L, kTowtcm, 35},
                {436, L, kTowtcm, 36},
                {437, W, kTowtcm, 17},
                {438, L, kTowtcm, 31},
                {439, L, kTowtcm, 32},
                {440, L, kTowtcm, 33}});
        if (gate && Amount(p, kTowcrd, 29) > 0.0 && (Yes(p, kTowefl, 137) || Yes(p, kTowefl, 42))) r.set(357, 1);
        if (r.get(357) == 1) dropCredit();
        r.fill({246, W, kTowadd, 6});
    } else if (letters == "SK") {
        r.fill({{344, W, kTowcrc, 14}, {347, L, kTowcrc, 25}});
        if (r.get(347) > 4) r.set(347, 4);
        r.fill({{403, A, kTowcrc, 23}, {246, W, kTowcrc, 22}});
    } else if (letters == "AB") {
        r.fill({346, W, kTowcrb, 20});
    } else if (letters == "BC") {
        if (r.get(300) > 0) r.set(344, 50);
        r.fill({{281, L, kTowbct, 9}, {333, W, kTowcra, 2}});
        noCreditMark(false);
        r.set(350, 0);
        r.set(351, 0);
        if (Amount(p, kTowcra, 34) > 0.0) {
            if (Amount(p, kTowcra, 12) != 0.0) r.fill({350, W, kTowcra, 12});
            if (Amount(p, kTowcra, 13) != 0.0) r.fill({351, W, kTowcra, 13});
        }
        r.fill({{347, L, kTowcra, 31},
                {346, W, kTowcra, 33},
                {291, A, kTowcra, 22},
                {342, A, kTowcra, 8},
                {332, A, kTowcra, 23}});
        if (gate && r.amount(224) > 0.0 && Yes(p, kTowefl, 137)) dropCredit();
    } else if (letters == "NT") {
        r.fill({{441, W, kTowcrl, 20}, {346, W, kTowcrl, 2}, {246, W, kTowcrl, 12}});
    } else if (letters == "YT") {
        r.fill({346, W, kTowcrk, 2});
    }
}

void TaxAndRefund(Record& r)
{
    FormPosition& p = r.position();
    r.fill({{220, A, kTowjac, 94},
            {221, A, kTowjac, 95},
            {305, A, kTowjac, 214},
            {306, W, kTowpip, 10},
            {222, A, kTowjac, 101},
            {223, A, kTowjac, 102},
            {224, A, kTowjac, 97},
            {225, W, kTowjac, 98}});
    const double balance = Amount(p, kTowjac, 134);
    if (balance < 0.0) {
        StoreInto(r.at(226), balance - 2 * balance);
        if (Yes(p, kTowefl, 66)) r.set(227, 1);
    } else {
        r.fill({228, A, kTowjac, 134});
    }
    r.set(348, Yes(p, kTowidt, 101) ? 3 : Yes(p, kTowidt, 88) ? 1 : 2);
    if (r.get(348) == 3) r.fill({{309, A, kTowefl, 162}, {310, A, kTowefl, 163}, {470, L, kTowefl, 18}});
    r.fill({{253, A, kTowone, 2},
            {254, A, kTowone, 26},
            {255, A, kTowone, 27},
            {256, A, kTowone, 30},
            {258, W, kTowone, 35}});
    const std::int32_t province = Lng(p, {kTowidt, 31});
    if (province == 1)
        StoreInto(r.at(257), Amount(p, kTowone, 9) + Amount(p, kTowbct, 4));
    else if (province == 6)
        StoreInto(r.at(257), Amount(p, kTowone, 9) + Amount(p, kTowefl, 20));
    if (r.amount(257) != 0.0) r.fill({260, W, kTowefl, 135});
    // Each line of the tax-credit worksheet with its count.
    constexpr Field kPresence[][2] = {
        {{125, W, kTowtre, 104}, {127, D, kTowtre, 142}},
        {{132, W, kTowtre, 53}, {57, D, kTowtre, 55}},
        {{142, W, kTowtre, 80}, {59, D, kTowtre, 82}},
        {{64, W, kTowtre, 13}, {65, D, kTowtre, 15}},
    };
    for (const auto& pair : kPresence) {
        r.fill(pair[0]);
        r.fill(pair[1]);
        r.presence(pair[0].target, pair[1].target);
    }
    r.fill({{171, W, kTowtre, 206},
            {329, W, kTowtre, 212},
            {383, D, kTowtre, 217},
            {66, W, kTowtre, 83},
            {283, W, kTowtre, 218},
            {74, W, kTowjac, 90},
            {271, W, kTowtre, 222},
            {60, W, kTowtre, 16},
            {61, W, kTowtre, 17}});
    r.presence(60, 61);
    r.fill({{62, W, kTowtre, 24}, {63, D, kTowtre, 25}});
    r.presence(62, 63);
    r.fill({{72, D, kTowtre, 111},
            {68, W, kTowtre, 9},
            {75, W, kTowtre, 118},
            {76, W, kTowtre, 74},
            {377, W, kTowtre, 77},
            {69, W, kTowtre, 11},
            {79, W, kTowdis, 10},
            {80, W, kTowdis, 16},
            {81, W, kTowdis, 18},
            {82, W, kTowdis, 21}});
    r.whole(77, Amount(p, kTowdis, 2) + Amount(p, kTowdis, 3));
    r.fill({{89, W, kTowdis, 37},
            {286, W, kTowdis, 13},
            {85, W, kTowdis, 23},
            {86, W, kTowdis, 29},
            {105, W, kTowdis, 9},
            {87, W, kTowdis, 31},
            {88, W, kTowdis, 32},
            {274, D, kTowdis, 8},
            {67, W, kTowmin, 73}});
    r.atLeastOne(67, {120, 30, 31});
    r.fill({{210, W, kTowmin, 87},
            {128, W, kTowcil, 47},
            {93, W, kTowrec, 13},
            {106, W, kTowrec, 28},
            {109, W, kTowrec, 46},
            {155, W, kTowrec, 65}});
    if (Ticked(p, kTowddr, 3))
        r.set(319, 1);
    else if (Ticked(p, kTowddr, 4))
        r.set(319, 2);
    else if (Ticked(p, kTowddr, 6))
        r.set(319, 3);
    r.set(320, Ticked(p, kTowddr, 45) ? 1 : 0);
    if (!Yes(p, kTowddr, 2) && r.get(319) != 1) {
        if (r.get(319) != 2) r.fill({{316, T, kTowddr, 7}, {317, T, kTowddr, 8}, {318, T, kTowddr, 9}});
        if (r.get(319) != 3 && r.get(320) != 1)
            r.fill({{313, T, kTowddr, 24}, {314, T, kTowddr, 25}, {315, T, kTowddr, 26}});
    }
    constexpr Field kInstalments[] = {
        {358, W, kTowtia, 56}, {359, W, kTowtia, 57}, {360, W, kTowtia, 58}, {370, W, kTowtia, 74},
        {371, W, kTowtia, 75}, {372, W, kTowtia, 76}, {367, W, kTowtia, 71}, {368, W, kTowtia, 72},
        {369, W, kTowtia, 73}, {361, W, kTowtia, 65}, {362, W, kTowtia, 66}, {363, W, kTowtia, 67},
        {364, W, kTowtia, 68}, {365, W, kTowtia, 70}, {366, W, kTowtia, 69},
    };
    r.fill(kInstalments);
    ProvinceLines(r);
    r.fill({{53, W, kTowpen, 10}, {408, W, kTowpen, 19}});
    const std::int32_t pension = Add(Add(Add(Add(r.get(45), -r.get(53)), -r.get(408)), -r.get(165)), r.get(90));
    r.set(137, pension < 0 ? 0 : pension);
    r.set(307, r.sum({413, 92, 96, 98, 100}));
    r.set(307, Add(r.get(307), r.sum({104, 108, 407})));
}

}  // namespace

std::int32_t Calc_toaefsMain(FormPosition& position)
{
    if (CellOn(position, {kToaefs, 1}) == nullptr) return 0;
    ClearCells(position, kToaefs, 1, 479);
    Record record(position);
    Identification(record);
    IncomeLines(record);
    return Calc_toaefs(position);
}

std::int32_t Calc_toaefs(FormPosition& position)
{
    if (CellOn(position, {kToaefs, 1}) == nullptr) return 0;
    Record record(position);
    Deductions(record);
    TaxAndRefund(record);
    return 0;
}

}  // namespace quillon
