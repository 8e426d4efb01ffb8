// The statement summary pages: one procedure for the six statement kinds,
// driven by one table per kind of the page cells and the statement cells
// they come from. No Qt; cells only through the cell library.
#include "statements/summary_pages.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"
#include "statements/statement_frame.h"

#include <array>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace quillon::statements {

namespace {

// The page lines of the electronic-filing worksheet and the page form each
// gives its page.
struct PageLine {
    std::uint16_t line;
    std::uint16_t pageForm;
};
constexpr std::array<PageLine, kMostSummaryPages> kPageLines{
    {{177, 3}, {179, 1011}, {181, 1012}, {230, 1013}, {232, 1014}, {234, 1015}}};

// The worksheet cells of each entry: its total, and the copies of page
// cells 56, 46 and 8.
struct EntryCells {
    std::uint16_t total, income, net, name;
};
constexpr std::array<EntryCells, kMostSummaryPages> kEntryCells{{
    {16, 48, 68, 165},
    {17, 49, 69, 166},
    {23, 50, 70, 167},
    {38, 51, 71, 168},
    {40, 52, 72, 169},
    {41, 53, 73, 170},
}};

// A whole-dollar page cell: the statement amounts added, the sum truncated
// toward zero.
struct Dollars {
    std::uint16_t page;
    std::array<std::uint16_t, 12> terms;  // 0 ends the list
};
// A page cell that takes the statement's long cell unchanged.
struct LongCopy {
    std::uint16_t page;
    std::uint16_t from;
};

enum class Kind : std::uint8_t { kRental, kBusiness, kCommission, kProfessional, kFishing, kFarming };

struct SummaryKind {
    Kind kind;
    std::uint16_t form;
    std::uint16_t summary;
    int stopA, stopB;                            // offsets of the stop-test cells from the line
    std::string_view code;                       // page cell 7
    std::uint16_t text8, text9, text10, text11;  // 0: not written
    std::uint16_t start, end;                    // page cells 12, 13
    std::uint16_t text14, amount15, text16, yes17;
    std::uint16_t text115, text115Else;
    std::uint16_t ifAbove21, else21;  // page cell 21 by amount15
    std::span<const Dollars> dollars;
    std::span<const LongCopy> longs;
};

constexpr Dollars kRentalDollars[] = {
    {20, {19}},  {29, {65}},  {33, {118}}, {34, {117}},
    {35, {116}}, {36, {121}}, {38, {122}}, {39, {123}},
    {40, {124}}, {41, {115}}, {43, {105}}, {44, {228}},
    {45, {119}}, {46, {21}},  {49, {23}},  {138, {100, 101, 102, 103, 104, 107, 108, 109, 106, 74, 111, 225}},
};
constexpr Dollars kBusinessDollars[] = {
    {20, {12}}, {22, {373}}, {24, {52}},  {25, {53}},      {26, {367}},          {27, {368}},
    {28, {57}}, {29, {60}},  {30, {66}},  {31, {370}},     {32, {374}},          {33, {63}},
    {34, {64}}, {35, {72}},  {36, {115}}, {37, {51, 147}}, {38, {152, 151, 62}}, {39, {67}},
    {40, {59}}, {41, {70}},  {42, {71}},  {43, {117, 73}}, {44, {69}},           {45, {372, 119}},
    {46, {15}}, {49, {80}},  {56, {13}},  {61, {61}},      {71, {353}},          {137, {21, 37}},
};
constexpr Dollars kCommissionDollars[] = {
    {20, {11}},           {29, {13}}, {30, {14}}, {33, {16}},  {34, {17}},  {35, {27}},      {37, {7, 18}},
    {38, {199, 198, 19}}, {39, {20}}, {40, {12}}, {41, {200}}, {42, {26}},  {43, {81, 21}},  {44, {22}},
    {45, {237, 206}},     {46, {38}}, {49, {23}}, {61, {106}}, {71, {205}}, {137, {76, 45}},
};
constexpr Dollars kProfessionalDollars[] = {
    {20, {18}},       {22, {15}}, {29, {52}}, {30, {59}}, {31, {61}},          {32, {364}},
    {33, {56}},       {34, {57}}, {35, {69}}, {36, {53}}, {37, {76, 143}},     {38, {226, 225, 55}},
    {39, {62, 68}},   {40, {51}}, {41, {66}}, {42, {67}}, {43, {230, 71, 70}}, {44, {232, 65}},
    {45, {365, 233}}, {46, {20}}, {49, {77}}, {61, {54}}, {71, {63}},          {137, {42, 26}},
};
constexpr Dollars kFishingDollars[] = {
    {20, {52}}, {32, {16}}, {33, {13}}, {34, {14}},     {37, {15}}, {38, {247, 246, 22}}, {39, {10}},
    {40, {11}}, {43, {9}},  {46, {54}}, {49, {53, 26}}, {57, {23}}, {61, {27}},           {137, {81, 60}},
};
constexpr Dollars kFarmingDollars[] = {
    {20, {105}},
    {32, {14}},
    {33, {30}},
    {34, {11, 12}},
    {38, {16, 321, 322}},
    {39, {326}},
    {40, {327}},
    {41, {13}},
    {42, {10}},
    {43, {9}},
    {46, {107}},
    {49, {43, 323}},
    {57, {15}},
    {61, {44}},
    {137, {163, 196}},
    // The farming statement's own cells.
    {48, {242}},
    {58, {79}},
    {59, {18}},
    {64, {25}},
    {65, {344}},
    {66, {42}},
    {67, {161}},
    {68, {157}},
    {69, {41}},
    {72, {329}},
    {73, {328}},
    {74, {80}},
    {75, {81}},
    {76, {82}},
    {77, {83}},
    {78, {84}},
    {79, {86}},
    {81, {87}},
    {82, {88}},
    {83, {89}},
    {84, {228}},
    {85, {90}},
    {86, {91}},
    {87, {92}},
    {88, {95, 96, 229, 94}},
    {89, {97}},
    {120, {304}},
    {121, {140}},
    {122, {227}},
    {123, {102}},
    {124, {98}},
    {125, {120}},
    {126, {34}},
    {127, {26}},
    {128, {37, 38}},
    {129, {28}},
    {130, {27}},
    {131, {19}},
    {132, {35}},
    {133, {33}},
    {134, {24}},
    {135, {17}},
    {136, {20, 21, 22, 230, 23}},
};

constexpr LongCopy kRentalLongs[] = {{50, 312}, {51, 313}, {52, 314}, {53, 315}, {54, 316},
                                     {55, 317}, {60, 318}, {62, 319}, {63, 320}};
constexpr LongCopy kBusinessLongs[] = {{50, 33}, {51, 39},  {52, 40},  {53, 41}, {54, 42},
                                       {55, 43}, {60, 286}, {62, 285}, {63, 284}};
constexpr LongCopy kCommissionLongs[] = {{50, 170}, {51, 225}, {52, 235}, {53, 245}, {54, 255},
                                         {55, 136}, {60, 297}, {62, 298}, {63, 299}};
constexpr LongCopy kProfessionalLongs[] = {{50, 238}, {51, 239}, {52, 240}, {53, 241}, {54, 242},
                                           {55, 48},  {60, 50},  {62, 49},  {63, 47}};
constexpr LongCopy kFishingLongs[] = {{50, 110}, {51, 62},  {52, 63},  {53, 77}, {54, 88},
                                      {55, 89},  {60, 270}, {62, 271}, {63, 272}};
constexpr LongCopy kFarmingLongs[] = {{50, 335}, {51, 336}, {52, 337}, {53, 338}, {54, 1},   {55, 46},
                                      {60, 357}, {62, 358}, {63, 359}, {47, 47},  {201, 347}};

// In the order the kinds are entered.
constexpr SummaryKind kKinds[] = {
    {Kind::kRental,  92,          348, 10, 23, "1", 0, 0, 0, 134, 2, 3, 226, 77, 227, 129, 230, 229, 222, 24,
     kRentalDollars, kRentalLongs},
    {Kind::kBusiness,
     24,
     193,
     -20,
     -14,
     "2",
     144,
     2,
     3,
     422,
     7,
     8,
     416,
     110,
     418,
     9,
     420,
     351,
     38,
     22,
     kBusinessDollars,
     kBusinessLongs},
    {Kind::kCommission,
     23,
     200,
     -10,
     -5,
     "2",
     272,
     1,
     218,
     220,
     2,
     3,
     290,
     78,
     292,
     294,
     296,
     295,
     77,
     46,
     kCommissionDollars,
     kCommissionLongs},
    {Kind::kProfessional,
     44,
     268,
     -20,
     -14,
     "3",
     140,
     2,
     3,
     362,
     6,
     7,
     213,
     100,
     215,
     8,
     367,
     366,
     43,
     27,
     kProfessionalDollars,
     kProfessionalLongs},
    {Kind::kFishing,  26,           231, -20, -14, "4", 166, 273, 4, 266, 2, 3, 262, 123, 264, 8, 267, 275, 82, 61,
     kFishingDollars, kFishingLongs},
    {Kind::kFarming,  29,           234, -20, -14, "5", 241, 341, 4, 362, 2, 3, 309, 182, 311, 8, 343, 342, 197, 164,
     kFarmingDollars, kFarmingLongs},
};

constexpr std::array<std::string_view, 5> kFarmingNames{"NISA-1", "NISA-2", "NISA-3", "T2042-1", "T2042-2"};

std::int16_t SideOf(const FormPosition& position)
{
    return position.currentSet == position.spouseSet && position.spouseSet ? 1 : 0;
}

std::int32_t Saturate(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The page name for the statement on summary line `line`; empty when the
// line names none.
std::string PageName(const SummaryKind& kind, int line, std::uint16_t copyNumber)
{
    const auto numbered = [line](std::string_view stem, int first, int last) {
        return line >= first && line <= last ? std::string(stem) + std::to_string(line - first + 1) : std::string();
    };
    switch (kind.kind) {
        case Kind::kRental:
            return numbered("T776-", 2, 11);
        case Kind::kBusiness:
            return numbered("T2124B-", 26, 30);
        case Kind::kCommission:
            return copyNumber == 1 ? "T2124C-1" : "";
        case Kind::kProfessional:
            return numbered("T2032-", 26, 30);
        case Kind::kFishing:
            return numbered("T2121-", 26, 30);
        case Kind::kFarming:
            return line >= 26 && line <= 30 ? std::string(kFarmingNames[static_cast<std::size_t>(line - 26)]) : "";
    }
    return "";
}

// Page cell 15: "00" for 0.0, else the whole part of the amount.
std::string WholeText(double amount)
{
    if (amount == 0.0) return "00";
    return std::to_string(SaturateToLong(amount));
}

// Adds a page, linked from the first free page line; its copy number, or 0.
std::uint16_t AddPage(FormPosition& position, FormSet& set)
{
    const std::int16_t side = SideOf(position);
    for (const PageLine& page : kPageLines) {
        if (FirstLineChild(set, InitCellAddress(kTowefl, 1, page.line), InitLocationForm(kSummaryPage, -1))) continue;
        const std::uint16_t copy = AddFormCopyWithParent(kSummaryPage, page.pageForm, set);
        if (copy == 0) return 0;
        Location from = InitLocationCell(kTowefl, 1, page.line, side);
        Location to = InitLocationCell(kSummaryPage, copy, 0, side);
        CreateCopyLinkNumbered(position, from, to, page.pageForm);
        return copy;
    }
    return 0;
}

void FillPage(FormPosition& position, const SummaryKind& kind, const Sheet& st, const Sheet& page, const Sheet& towefl,
              std::uint16_t entry, int line, std::uint16_t copyNumber)
{
    // The common head.
    if (const std::string name = PageName(kind, line, copyNumber); !name.empty()) page.Text(100, name);
    page.StoreLong(4, entry);
    page.Text(1, "03");
    RunCalcBody(position, CalcEntry::Fill_towdftTexts);
    page.CopyText(3, towefl[206]);
    page.Text(7, kind.code);
    page.StoreLong(23, kind.kind == Kind::kFarming && IsTickedCell(st[345]) ? 2 : 1);

    // Texts and identification.
    if (kind.kind == Kind::kRental) {
        if (TextIn(page[7]) == "1") page.Text(8, "7511");
        page.Text(10,
                  std::string(TextIn(st[131])) + " " + std::string(TextIn(st[8])) + " " + std::string(TextIn(st[132])));
    } else {
        page.CopyText(8, st[kind.text8]);
        page.CopyText(9, st[kind.text9]);
        page.CopyText(10, st[kind.text10]);
    }
    page.CopyText(11, st[kind.text11]);
    page.CopyLong(12, st[kind.start]);
    page.CopyLong(13, st[kind.end]);
    page.CopyText(14, st[kind.text14]);
    page.Text(15, WholeText(st.A(kind.amount15)));
    page.CopyText(16, st[kind.text16]);
    page.StoreLong(17, IsYesCell(st[kind.yes17]) ? 1 : 2);
    page.CopyText(115, st[kind.text115]);
    if (page.Empty(115)) page.CopyText(115, st[kind.text115Else]);
    if (kind.kind == Kind::kFarming) {
        page.CopyText(70, st[5]);
        page.CopyText(80, st[6]);
    }

    // Whole-dollar amounts and the long copies.
    const bool chosen = kind.kind == Kind::kRental ? st.A(kind.amount15) != 0.0 : st.A(kind.amount15) > 0.0;
    page.StoreLong(21, SaturateToLong(st.A(chosen ? kind.ifAbove21 : kind.else21)));
    for (const Dollars& cell : kind.dollars) {
        double sum = 0.0;
        for (std::uint16_t term : cell.terms) {
            if (term == 0) break;
            sum += st.A(term);
        }
        page.StoreLong(cell.page, SaturateToLong(sum));
    }
    if (kind.kind != Kind::kBusiness) page.StoreLong(56, page.L(20));
    for (const LongCopy& cell : kind.longs) page.CopyLong(cell.page, st[cell.from]);

    // Postings into the worksheet and the derived cells.
    const EntryCells& cells = kEntryCells[entry - 1];
    towefl.CopyText(cells.name, page[8]);
    towefl.StoreLong(cells.income, page.L(56));
    towefl.StoreLong(cells.net, page.L(46));
    const auto add = [&](std::int64_t amount) {
        towefl.StoreLong(cells.total, Saturate(std::int64_t{towefl.L(cells.total)} + amount));
    };
    for (int n = 29; n <= 45; ++n) add(page.L(n));
    for (int n = 71; n <= 73; ++n) add(page.L(n));
    for (int n = 126; n <= (kind.kind == Kind::kBusiness ? 133 : 136); ++n) add(page.L(n));
    std::int64_t group = 0;
    for (int n : {49, 57, 59, 61, 64, 66, 69, 138}) group += page.L(n);
    add(group);
    page.StoreLong(90, Saturate(std::int64_t{page.L(56)} - towefl.L(cells.total) - page.L(46)));
    if (!st.Empty(kind.text14) || !st.Empty(kind.text16)) {
        towefl.StoreLong(cells.total, 0);
        page.StoreLong(90, 0);
    }
    const std::int64_t divisor = std::int64_t{page.L(56)} - page.L(46);
    page.Store(91,
               divisor == 0 ? 0.0 : static_cast<double>(std::int64_t{100} * page.L(90)) / static_cast<double>(divisor));
}

// Enters the statements of one kind; `entries` counts the pages made.
void SummarizeStatements(FormPosition& position, const SummaryKind& kind, std::uint16_t& entries)
{
    FormSet& set = *position.currentSet;
    const Sheet towefl = CurrentSheet(kTowefl, &set);
    const Sheet summary = CurrentSheet(kind.summary, &set);
    for (std::uint16_t n = FirstFormCopyNumber(kind.form, set); n != 0; n = NextFormCopyNumber(kind.form, n, set)) {
        // A statement that no summary line lists has no page.
        const FormLink* parent = FirstCopyParent(set, kind.form, n, InitLocationForm(kind.summary, -1));
        if (!parent) continue;
        const int line = parent->key.cell;
        if (!IsTickedCell(towefl[3])) return;
        if (summary.A(line + kind.stopA) == 0.0 && summary.A(line + kind.stopB) == 0.0) return;
        if (entries >= kMostSummaryPages) return;
        const std::uint16_t added = AddPage(position, set);
        if (added == 0) return;
        ++entries;
        if (SelectFormCopy(kSummaryPage, entries, set) == 0) SelectFormCopy(kSummaryPage, added, set);
        const Sheet page = CurrentSheet(kSummaryPage, &set);
        FillPage(position, kind, {FindFormCopy(kind.form, n, set)}, page, towefl, entries, line, n);
    }
}

// Removes the page and, before it, every page after it in the copy list.
void DeletePagesFrom(FormPosition& position, FormSet& set, std::uint16_t copy)
{
    if (copy == 0) return;
    DeletePagesFrom(position, set, NextFormCopyNumber(kSummaryPage, copy, set));
    const std::int16_t side = SideOf(position);
    if (FormLink* parent = FirstCopyParentAny(set, kSummaryPage, copy))
        DetachChildLink(*parent, InitLocationCell(kSummaryPage, copy, 0, side));
    RemoveFormCopy(kSummaryPage, copy, set);
}

}  // namespace

void DeleteSummaryPages(FormPosition& position)
{
    if (FormSet* set = position.currentSet) DeletePagesFrom(position, *set, FirstFormCopyNumber(kSummaryPage, *set));
}

long RebuildStatementSummary(FormPosition& position)
{
    FormSet* set = position.currentSet;
    if (!set || !IsUnitRequested(position, 63)) return 0;
    DeleteSummaryPages(position);
    ClearCells(position, kTowefl, 48, 53);
    ClearCells(position, kTowefl, 68, 73);
    ClearCells(position, kTowefl, 165, 170);
    const Sheet towefl = CurrentSheet(kTowefl, set);
    for (const EntryCells& cells : kEntryCells) towefl.StoreLong(cells.total, 0);
    std::uint16_t entries = 0;
    for (const SummaryKind& kind : kKinds) SummarizeStatements(position, kind, entries);
    towefl.StoreLong(33, entries);
    return 0;
}

}  // namespace quillon::statements
