// The statement summary pages: one procedure for the six statement kinds,
// driven by one table per kind of the page cells and the statement cells
// they come from. Cells only through the cell library.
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

using namespace forms;

namespace {

// The page lines of the electronic-filing worksheet and the page form each
// gives its page.
struct PageLine {
    // Cell of the worksheet towefl that the page is linked from.
    std::uint16_t line;
    // Form passed both when the page copy is added and when its link is created.
    std::uint16_t pageForm;
};
// The order matters: AddPage takes the first line here that has no page yet. The array is sized by
// kMostSummaryPages, as is kEntryCells, so the two tables and that limit have to change together.
constexpr std::array<PageLine, kMostSummaryPages> kPageLines{{
    {.line = 177, .pageForm = kToasaa},
    {.line = 179, .pageForm = kToasab},
    {.line = 181, .pageForm = kToasac},
    {.line = 230, .pageForm = kToasad},
    {.line = 232, .pageForm = kToasae},
    {.line = 234, .pageForm = kToasaf},
}};

// The worksheet cells of each entry: its total, and the copies of page
// cells 56, 46 and 8.
struct EntryCells {
    // The total is built up by FillPage from the page's amounts; the other three are plain copies.
    std::uint16_t total, income, net, name;
};
// Indexed by entry number less one, so entry 1 posts its total into cell 16 and entry 3 into cell
// 23. The income, net and name cells form the runs 48 to 53, 68 to 73 and 165 to 170, which
// RebuildStatementSummary clears as ranges. Moving a cell out of its run means changing the
// clearing too. The totals form no run and are reset through this table.
constexpr std::array<EntryCells, kMostSummaryPages> kEntryCells{{
    {.total = 16, .income = 48, .net = 68, .name = 165},
    {.total = 17, .income = 49, .net = 69, .name = 166},
    {.total = 23, .income = 50, .net = 70, .name = 167},
    {.total = 38, .income = 51, .net = 71, .name = 168},
    {.total = 40, .income = 52, .net = 72, .name = 169},
    {.total = 41, .income = 53, .net = 73, .name = 170},
}};

// A whole-dollar page cell: the statement amounts added, the sum truncated
// toward zero.
struct Dollars {
    std::uint16_t page;
    // A list may fill all twelve places, as the one for rental page cell 138 does; it then has no
    // closing 0 and ends with the array. A thirteenth term needs a larger array.
    std::array<std::uint16_t, 12> terms;  // 0 ends the list
};
// A page cell that takes the statement's long cell unchanged.
struct LongCopy {
    // In the tables below, the page cell comes first in each pair and the statement cell second.
    std::uint16_t page;
    std::uint16_t from;
};

// Chooses the page name and the exceptions in FillPage; everything else that differs between kinds
// comes from the SummaryKind row.
enum class Kind : std::uint8_t { kRental, kBusiness, kCommission, kProfessional, kFishing, kFarming };

// One row describes a whole kind: which statement form is walked, which summary worksheet lists
// it, and where each page cell gets its value. A new kind needs a row here, an enumerator and a
// case in PageName.
struct SummaryKind {
    Kind kind;
    std::uint16_t form;
    std::uint16_t summary;
    int stopA, stopB;                            // offsets of the stop-test cells from the line
    std::string_view code;                       // page cell 7
    // FillPage does not test these for 0. The rental row can leave text8 to text10 at 0 because
    // its branch never reads them; any other kind has to name real cells. text11 is read for every
    // kind.
    std::uint16_t text8, text9, text10, text11;  // 0: not written
    std::uint16_t start, end;                    // page cells 12, 13
    // The cells text14 and text16 do more than fill page cells: when either holds something,
    // FillPage sets the entry's total and page cell 90 to 0.
    std::uint16_t text14, amount15, text16, yes17;
    // The second cell is used only when the first leaves page cell 115 empty.
    std::uint16_t text115, text115Else;
    // Rental takes ifAbove21 for any amount other than 0.0, negative ones included; the other
    // kinds take it only for an amount above 0.0.
    std::uint16_t ifAbove21, else21;  // page cell 21 by amount15
    std::span<const Dollars> dollars;
    std::span<const LongCopy> longs;
};

// clang-format off
constexpr Dollars kRentalDollars[] = {
    {.page = 20, .terms = {19}},
    {.page = 29, .terms = {65}},
    {.page = 33, .terms = {118}},
    {.page = 34, .terms = {117}},
    {.page = 35, .terms = {116}},
    {.page = 36, .terms = {121}},
    {.page = 38, .terms = {122}},
    {.page = 39, .terms = {123}},
    {.page = 40, .terms = {124}},
    {.page = 41, .terms = {115}},
    {.page = 43, .terms = {105}},
    {.page = 44, .terms = {228}},
    {.page = 45, .terms = {119}},
    {.page = 46, .terms = {21}},
    {.page = 49, .terms = {23}},
    {.page = 138, .terms = {100, 101, 102, 103, 104, 107, 108, 109, 106, 74, 111, 225}},
};
// clang-format on
// clang-format off
constexpr Dollars kBusinessDollars[] = {
    {.page = 20, .terms = {12}},
    {.page = 22, .terms = {373}},
    {.page = 24, .terms = {52}},
    {.page = 25, .terms = {53}},
    {.page = 26, .terms = {367}},
    {.page = 27, .terms = {368}},
    {.page = 28, .terms = {57}},
    {.page = 29, .terms = {60}},
    {.page = 30, .terms = {66}},
    {.page = 31, .terms = {370}},
    {.page = 32, .terms = {374}},
    {.page = 33, .terms = {63}},
    {.page = 34, .terms = {64}},
    {.page = 35, .terms = {72}},
    {.page = 36, .terms = {115}},
    {.page = 37, .terms = {51, 147}},
    {.page = 38, .terms = {152, 151, 62}},
    {.page = 39, .terms = {67}},
    {.page = 40, .terms = {59}},
    {.page = 41, .terms = {70}},
    {.page = 42, .terms = {71}},
    {.page = 43, .terms = {117, 73}},
    {.page = 44, .terms = {69}},
    {.page = 45, .terms = {372, 119}},
    {.page = 46, .terms = {15}},
    {.page = 49, .terms = {80}},
    {.page = 56, .terms = {13}},
    {.page = 61, .terms = {61}},
    {.page = 71, .terms = {353}},
    {.page = 137, .terms = {21, 37}},
};
// clang-format on
// clang-format off
constexpr Dollars kCommissionDollars[] = {
    {.page = 20, .terms = {11}},
    {.page = 29, .terms = {13}},
    {.page = 30, .terms = {14}},
    {.page = 33, .terms = {16}},
    {.page = 34, .terms = {17}},
    {.page = 35, .terms = {27}},
    {.page = 37, .terms = {7, 18}},
    {.page = 38, .terms = {199, 198, 19}},
    {.page = 39, .terms = {20}},
    {.page = 40, .terms = {12}},
    {.page = 41, .terms = {200}},
    {.page = 42, .terms = {26}},
    {.page = 43, .terms = {81, 21}},
    {.page = 44, .terms = {22}},
    {.page = 45, .terms = {237, 206}},
    {.page = 46, .terms = {38}},
    {.page = 49, .terms = {23}},
    {.page = 61, .terms = {106}},
    {.page = 71, .terms = {205}},
    {.page = 137, .terms = {76, 45}},
};
// clang-format on
// clang-format off
constexpr Dollars kProfessionalDollars[] = {
    {.page = 20, .terms = {18}},
    {.page = 22, .terms = {15}},
    {.page = 29, .terms = {52}},
    {.page = 30, .terms = {59}},
    {.page = 31, .terms = {61}},
    {.page = 32, .terms = {364}},
    {.page = 33, .terms = {56}},
    {.page = 34, .terms = {57}},
    {.page = 35, .terms = {69}},
    {.page = 36, .terms = {53}},
    {.page = 37, .terms = {76, 143}},
    {.page = 38, .terms = {226, 225, 55}},
    {.page = 39, .terms = {62, 68}},
    {.page = 40, .terms = {51}},
    {.page = 41, .terms = {66}},
    {.page = 42, .terms = {67}},
    {.page = 43, .terms = {230, 71, 70}},
    {.page = 44, .terms = {232, 65}},
    {.page = 45, .terms = {365, 233}},
    {.page = 46, .terms = {20}},
    {.page = 49, .terms = {77}},
    {.page = 61, .terms = {54}},
    {.page = 71, .terms = {63}},
    {.page = 137, .terms = {42, 26}},
};
// clang-format on
// clang-format off
constexpr Dollars kFishingDollars[] = {
    {.page = 20, .terms = {52}},
    {.page = 32, .terms = {16}},
    {.page = 33, .terms = {13}},
    {.page = 34, .terms = {14}},
    {.page = 37, .terms = {15}},
    {.page = 38, .terms = {247, 246, 22}},
    {.page = 39, .terms = {10}},
    {.page = 40, .terms = {11}},
    {.page = 43, .terms = {9}},
    {.page = 46, .terms = {54}},
    {.page = 49, .terms = {53, 26}},
    {.page = 57, .terms = {23}},
    {.page = 61, .terms = {27}},
    {.page = 137, .terms = {81, 60}},
};
// clang-format on
// clang-format off
constexpr Dollars kFarmingDollars[] = {
    {.page = 20, .terms = {105}},
    {.page = 32, .terms = {14}},
    {.page = 33, .terms = {30}},
    {.page = 34, .terms = {11, 12}},
    {.page = 38, .terms = {16, 321, 322}},
    {.page = 39, .terms = {326}},
    {.page = 40, .terms = {327}},
    {.page = 41, .terms = {13}},
    {.page = 42, .terms = {10}},
    {.page = 43, .terms = {9}},
    {.page = 46, .terms = {107}},
    {.page = 49, .terms = {43, 323}},
    {.page = 57, .terms = {15}},
    {.page = 61, .terms = {44}},
    {.page = 137, .terms = {163, 196}},
    {.page = 48, .terms = {242}},
    {.page = 58, .terms = {79}},
    {.page = 59, .terms = {18}},
    {.page = 64, .terms = {25}},
    {.page = 65, .terms = {344}},
    {.page = 66, .terms = {42}},
    {.page = 67, .terms = {161}},
    {.page = 68, .terms = {157}},
    {.page = 69, .terms = {41}},
    {.page = 72, .terms = {329}},
    {.page = 73, .terms = {328}},
    {.page = 74, .terms = {80}},
    {.page = 75, .terms = {81}},
    {.page = 76, .terms = {82}},
    {.page = 77, .terms = {83}},
    {.page = 78, .terms = {84}},
    {.page = 79, .terms = {86}},
    {.page = 81, .terms = {87}},
    {.page = 82, .terms = {88}},
    {.page = 83, .terms = {89}},
    {.page = 84, .terms = {228}},
    {.page = 85, .terms = {90}},
    {.page = 86, .terms = {91}},
    {.page = 87, .terms = {92}},
    {.page = 88, .terms = {95, 96, 229, 94}},
    {.page = 89, .terms = {97}},
    {.page = 120, .terms = {304}},
    {.page = 121, .terms = {140}},
    {.page = 122, .terms = {227}},
    {.page = 123, .terms = {102}},
    {.page = 124, .terms = {98}},
    {.page = 125, .terms = {120}},
    {.page = 126, .terms = {34}},
    {.page = 127, .terms = {26}},
    {.page = 128, .terms = {37, 38}},
    {.page = 129, .terms = {28}},
    {.page = 130, .terms = {27}},
    {.page = 131, .terms = {19}},
    {.page = 132, .terms = {35}},
    {.page = 133, .terms = {33}},
    {.page = 134, .terms = {24}},
    {.page = 135, .terms = {17}},
    {.page = 136, .terms = {20, 21, 22, 230, 23}},
};
// clang-format on

constexpr LongCopy kRentalLongs[] = {{50, 312}, {51, 313}, {52, 314}, {53, 315}, {54, 316},
                                     {55, 317}, {60, 318}, {62, 319}, {63, 320}};
// Each kind fills the same nine page cells, 50 to 55, 60, 62 and 63; only the statement cells
// differ.
constexpr LongCopy kBusinessLongs[] = {{50, 33}, {51, 39},  {52, 40},  {53, 41}, {54, 42},
                                       {55, 43}, {60, 286}, {62, 285}, {63, 284}};
constexpr LongCopy kCommissionLongs[] = {{50, 170}, {51, 225}, {52, 235}, {53, 245}, {54, 255},
                                         {55, 136}, {60, 297}, {62, 298}, {63, 299}};
constexpr LongCopy kProfessionalLongs[] = {{50, 238}, {51, 239}, {52, 240}, {53, 241}, {54, 242},
                                           {55, 48},  {60, 50},  {62, 49},  {63, 47}};
constexpr LongCopy kFishingLongs[] = {{50, 110}, {51, 62},  {52, 63},  {53, 77}, {54, 88},
                                      {55, 89},  {60, 270}, {62, 271}, {63, 272}};
// Farming adds page cells 47 and 201 to the nine that the other kinds fill.
constexpr LongCopy kFarmingLongs[] = {{50, 335}, {51, 336}, {52, 337}, {53, 338}, {54, 1},   {55, 46},
                                      {60, 357}, {62, 358}, {63, 359}, {47, 47},  {201, 347}};

// In the order the kinds are entered.
constexpr SummaryKind kKinds[] = {
    {.kind = Kind::kRental,
     .form = kToasra,
     .summary = kTowrnt,
     .stopA = 10,
     .stopB = 23,
     .code = "1",
     .text8 = 0,
     .text9 = 0,
     .text10 = 0,
     .text11 = 134,
     .start = 2,
     .end = 3,
     .text14 = 226,
     .amount15 = 77,
     .text16 = 227,
     .yes17 = 129,
     .text115 = 230,
     .text115Else = 229,
     .ifAbove21 = 222,
     .else21 = 24,
     .dollars = kRentalDollars,
     .longs = kRentalLongs},
    {.kind = Kind::kBusiness,
     .form = kToabua,
     .summary = kTowbus,
     .stopA = -20,
     .stopB = -14,
     .code = "2",
     .text8 = 144,
     .text9 = 2,
     .text10 = 3,
     .text11 = 422,
     .start = 7,
     .end = 8,
     .text14 = 416,
     .amount15 = 110,
     .text16 = 418,
     .yes17 = 9,
     .text115 = 420,
     .text115Else = 351,
     .ifAbove21 = 38,
     .else21 = 22,
     .dollars = kBusinessDollars,
     .longs = kBusinessLongs},
    {.kind = Kind::kCommission,
     .form = kToacoa,
     .summary = kTowcom,
     .stopA = -10,
     .stopB = -5,
     .code = "2",
     .text8 = 272,
     .text9 = 1,
     .text10 = 218,
     .text11 = 220,
     .start = 2,
     .end = 3,
     .text14 = 290,
     .amount15 = 78,
     .text16 = 292,
     .yes17 = 294,
     .text115 = 296,
     .text115Else = 295,
     .ifAbove21 = 77,
     .else21 = 46,
     .dollars = kCommissionDollars,
     .longs = kCommissionLongs},
    {.kind = Kind::kProfessional,
     .form = kToapra,
     .summary = kTowprf,
     .stopA = -20,
     .stopB = -14,
     .code = "3",
     .text8 = 140,
     .text9 = 2,
     .text10 = 3,
     .text11 = 362,
     .start = 6,
     .end = 7,
     .text14 = 213,
     .amount15 = 100,
     .text16 = 215,
     .yes17 = 8,
     .text115 = 367,
     .text115Else = 366,
     .ifAbove21 = 43,
     .else21 = 27,
     .dollars = kProfessionalDollars,
     .longs = kProfessionalLongs},
    {.kind = Kind::kFishing,
     .form = kToafia,
     .summary = kTowfis,
     .stopA = -20,
     .stopB = -14,
     .code = "4",
     .text8 = 166,
     .text9 = 273,
     .text10 = 4,
     .text11 = 266,
     .start = 2,
     .end = 3,
     .text14 = 262,
     .amount15 = 123,
     .text16 = 264,
     .yes17 = 8,
     .text115 = 267,
     .text115Else = 275,
     .ifAbove21 = 82,
     .else21 = 61,
     .dollars = kFishingDollars,
     .longs = kFishingLongs},
    {.kind = Kind::kFarming,
     .form = kToafrd,
     .summary = kTowfrm,
     .stopA = -20,
     .stopB = -14,
     .code = "5",
     .text8 = 241,
     .text9 = 341,
     .text10 = 4,
     .text11 = 362,
     .start = 2,
     .end = 3,
     .text14 = 309,
     .amount15 = 182,
     .text16 = 311,
     .yes17 = 8,
     .text115 = 343,
     .text115Else = 342,
     .ifAbove21 = 197,
     .else21 = 164,
     .dollars = kFarmingDollars,
     .longs = kFarmingLongs},
};

constexpr std::array<std::string_view, 5> kFarmingNames{"NISA-1", "NISA-2", "NISA-3", "T2042-1", "T2042-2"};

std::int16_t SideOf(const FormPosition& position)
{
    // The second test matters when there is no spouse set: two null pointers would compare equal
    // and wrongly give side 1.
    return position.currentSet == position.spouseSet && position.spouseSet ? 1 : 0;
}

// Sums are formed in 64 bits and brought back here, so a result beyond the range of a long cell
// stops at the nearest limit instead of wrapping to the other sign.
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
            // Decided by the copy number, not the line: copy 1 has a name and further copies have
            // none.
            return copyNumber == 1 ? "T2124C-1" : "";
        case Kind::kProfessional:
            return numbered("T2032-", 26, 30);
        case Kind::kFishing:
            return numbered("T2121-", 26, 30);
        case Kind::kFarming:
            // The range test also guards the array index, which would otherwise run outside the
            // five names.
            return line >= 26 && line <= 30 ? std::string(kFarmingNames[static_cast<std::size_t>(line - 26)]) : "";
    }
    return "";
}

// Page cell 15: "00" for 0.0, else the whole part of the amount.
std::string WholeText(double amount)
{
    // Only an exact 0.0 gives "00". An amount such as 0.40 goes on to the conversion and comes out
    // as its whole part, "0".
    if (amount == 0.0) return "00";
    return std::to_string(SaturateToLong(amount));
}

// Adds a page, linked from the first free page line; its copy number, or 0.
std::uint16_t AddPage(FormPosition& position, FormSet& set)
{
    // Both ends of the new link carry the side the position is on, so a spouse's page hangs from
    // the spouse's worksheet.
    const std::int16_t side = SideOf(position);
    for (const PageLine& page : kPageLines) {
        // A line that already links a page is taken; the search goes on to the next one.
        if (FirstLineChild(set, InitCellAddress(kTowefl, 1, page.line), InitLocationForm(kToasaa, -1))) continue;
        const std::uint16_t copy = AddFormCopyWithParent(kToasaa, page.pageForm, set);
        // No copy could be added, so no link is made and the caller stops entering statements of
        // this kind.
        if (copy == 0) return 0;
        Location from = InitLocationCell(kTowefl, 1, page.line, side);
        Location to = InitLocationCell(kToasaa, copy, 0, side);
        CreateCopyLinkNumbered(position, from, to, page.pageForm);
        return copy;
    }
    // Reached when every page line already has a page.
    return 0;
}

// Reads the statement `st`, writes the page and posts into towefl. The page's amounts have to be
// stored first, because the postings and the derived cells read them back from the page. `entry`
// counts from 1 and must not exceed kMostSummaryPages, since it selects the row of kEntryCells;
// SummarizeStatements checks that before it counts up.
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
    // The value is 2 only for a farming statement with cell 345 ticked; every other statement gets
    // 1.
    page.StoreLong(23, kind.kind == Kind::kFarming && IsTickedCell(st[345]) ? 2 : 1);

    // Texts and identification.
    if (kind.kind == Kind::kRental) {
        // Tests the code as it stands in the page cell, not the one in the table. If the cell does
        // not hold "1", cell 8 is left as it is.
        if (TextIn(page[7]) == "1") page.Text(8, "7511");
        // Joins three texts with single blanks. The blanks stay when a part is empty, so three
        // empty parts still give a text of two blanks.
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
    // Anything IsYesCell does not accept counts as no and gives 2.
    page.StoreLong(17, IsYesCell(st[kind.yes17]) ? 1 : 2);
    page.CopyText(115, st[kind.text115]);
    // The test looks at the page cell after the copy, so the order of the two copies decides which
    // text has precedence.
    if (page.Empty(115)) page.CopyText(115, st[kind.text115Else]);
    // These two page cells hold texts for farming, which is why its dollar table has no rows for
    // 70 and 80.
    if (kind.kind == Kind::kFarming) {
        page.CopyText(70, st[5]);
        page.CopyText(80, st[6]);
    }

    // Whole-dollar amounts and the long copies.
    const bool chosen = kind.kind == Kind::kRental ? st.A(kind.amount15) != 0.0 : st.A(kind.amount15) > 0.0;
    // With an amount of -500.00 a rental page takes cell 222, while a business page takes its
    // other cell, 22.
    page.StoreLong(21, SaturateToLong(st.A(chosen ? kind.ifAbove21 : kind.else21)));
    for (const Dollars& cell : kind.dollars) {
        // The terms are added with their cents and only the sum is cut to whole dollars: 10.60 and
        // 5.70 give 16, where cutting each one first would give 15.
        double sum = 0.0;
        for (std::uint16_t term : cell.terms) {
            // A full list of twelve terms has no 0 and ends with the loop itself.
            if (term == 0) break;
            sum += st.A(term);
        }
        page.StoreLong(cell.page, SaturateToLong(sum));
    }
    // Business has its own row for page cell 56. For the other kinds it repeats cell 20, so this
    // has to follow the loop that fills cell 20 and precede the postings that read cell 56.
    if (kind.kind != Kind::kBusiness) page.StoreLong(56, page.L(20));
    for (const LongCopy& cell : kind.longs) page.CopyLong(cell.page, st[cell.from]);

    // Postings into the worksheet and the derived cells.
    const EntryCells& cells = kEntryCells[entry - 1];
    // Copied from the page, not the statement, so the rental code "7511" set above reaches the
    // worksheet as well.
    towefl.CopyText(cells.name, page[8]);
    towefl.StoreLong(cells.income, page.L(56));
    towefl.StoreLong(cells.net, page.L(46));
    // Adds to what the worksheet cell already holds, so the total is right only if it was 0 before
    // the page was filled; RebuildStatementSummary sees to that. Each step is limited to the range
    // of a long cell.
    const auto add = [&](std::int64_t amount) {
        towefl.StoreLong(cells.total, Saturate(std::int64_t{towefl.L(cells.total)} + amount));
    };
    for (int n = 29; n <= 45; ++n) add(page.L(n));
    for (int n = 71; n <= 73; ++n) add(page.L(n));
    // Business stops at 133, the other kinds at 136. Of the dollar tables only the farming one
    // fills cells in this range. Page cell 137, which several kinds fill, is in none of these
    // sums.
    for (int n = 126; n <= (kind.kind == Kind::kBusiness ? 133 : 136); ++n) add(page.L(n));
    // The scattered cells are summed in 64 bits and added in one step, so only their sum is
    // limited, not each amount. Cell 138 is filled by the rental table alone.
    std::int64_t group = 0;
    for (int n : {49, 57, 59, 61, 64, 66, 69, 138}) group += page.L(n);
    add(group);
    // What the listed amounts fail to explain between income and net: an income of 50000, a total
    // of 29700 and a net of 20000 leave 300.
    page.StoreLong(90, Saturate(std::int64_t{page.L(56)} - towefl.L(cells.total) - page.L(46)));
    // Has to come after the total and cell 90 are worked out, since it replaces both with 0.
    // Either text on its own is enough.
    if (!st.Empty(kind.text14) || !st.Empty(kind.text16)) {
        towefl.StoreLong(cells.total, 0);
        page.StoreLong(90, 0);
    }
    // The difference of cell 90 as a percentage of income less net. With 300 left over and 50000 -
    // 20000 = 30000 as divisor, cell 91 gets 1.00. Equal income and net would divide by zero, so
    // they give 0.0. Cell 90 is read back, so a difference cleared just above gives 0.0 here too.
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
    // The pages added inside the loop are copies of toasaa, not of the form being walked, so they
    // do not disturb the walk.
    for (std::uint16_t n = FirstFormCopyNumber(kind.form, set); n != 0; n = NextFormCopyNumber(kind.form, n, set)) {
        // A statement that no summary line lists has no page.
        const FormLink* parent = FirstCopyParent(set, kind.form, n, InitLocationForm(kind.summary, -1));
        if (!parent) continue;
        // The cell of the linking line; it gives both the page name and the cells of the stop
        // test.
        const int line = parent->key.cell;
        // Without this tick no page is made for the kind, even when its statements have amounts.
        if (!IsTickedCell(towefl[3])) return;
        // Both cells must be 0.0 to stop. An income of 0.0 in one with a loss in the other still
        // gets a page.
        if (summary.A(line + kind.stopA) == 0.0 && summary.A(line + kind.stopB) == 0.0) return;
        // The count runs across all kinds, so kinds earlier in kKinds use up the pages first and
        // later statements get none.
        if (entries >= kMostSummaryPages) return;
        const std::uint16_t added = AddPage(position, set);
        if (added == 0) return;
        // Counted only after the page exists, so the number stored at the end matches the pages
        // made.
        ++entries;
        // The entry number is tried as the copy number first; if that selects nothing, the copy
        // just added is selected. One of them has to be current before CurrentSheet is asked for
        // the page.
        if (SelectFormCopy(kToasaa, entries, set) == 0) SelectFormCopy(kToasaa, added, set);
        const Sheet page = CurrentSheet(kToasaa, &set);
        // The statement is addressed by its copy number, so the current copy of the statement form
        // stays as it was.
        FillPage(position, kind, {FindFormCopy(kind.form, n, set)}, page, towefl, entries, line, n);
    }
}

// Removes the page and, before it, every page after it in the copy list.
void DeletePagesFrom(FormPosition& position, FormSet& set, std::uint16_t copy)
{
    // Ends the recursion: copy number 0 means there is no further page.
    if (copy == 0) return;
    // The next number is asked for while this copy still exists; after its removal the walk would
    // have lost its place. Pages therefore go from last to first.
    DeletePagesFrom(position, set, NextFormCopyNumber(kToasaa, copy, set));
    const std::int16_t side = SideOf(position);
    // The link from the parent line is taken off before the copy is removed, so that the line does
    // not keep pointing at a page that is gone.
    if (FormLink* parent = FirstCopyParentAny(set, kToasaa, copy))
        DetachChildLink(*parent, InitLocationCell(kToasaa, copy, 0, side));
    RemoveFormCopy(kToasaa, copy, set);
}

}  // namespace

void DeleteSummaryPages(FormPosition& position)
{
    // Starting from the first copy removes every page of the current set; with no current set
    // nothing happens.
    if (FormSet* set = position.currentSet) DeletePagesFrom(position, *set, FirstFormCopyNumber(kToasaa, *set));
}

// Rebuilds the pages from nothing each time instead of updating them. The order is fixed: old
// pages removed, worksheet cells cleared, pages entered kind by kind, and the count stored last.
long RebuildStatementSummary(FormPosition& position)
{
    FormSet* set = position.currentSet;
    // Leaves before anything is deleted, so pages made earlier stay as they are when the unit is
    // not requested.
    if (!set || !IsUnitRequested(position, 63)) return 0;
    // Has to come before any page is added: AddPage uses only lines without a page, and old pages
    // would still occupy them.
    DeleteSummaryPages(position);
    // The three ranges are the income, net and name cells of kEntryCells. Clearing them all keeps
    // entries no longer used from showing an earlier statement.
    ClearCells(position, kTowefl, 48, 53);
    ClearCells(position, kTowefl, 68, 73);
    ClearCells(position, kTowefl, 165, 170);
    const Sheet towefl = CurrentSheet(kTowefl, set);
    // FillPage adds to these cells, so amounts from an earlier run would be counted again without
    // this.
    for (const EntryCells& cells : kEntryCells) towefl.StoreLong(cells.total, 0);
    std::uint16_t entries = 0;
    // The same counter goes through every kind, which numbers the pages without gaps and shares
    // the limit among the kinds.
    for (const SummaryKind& kind : kKinds) SummarizeStatements(position, kind, entries);
    // Written even when no page was made, so a count from an earlier run is replaced by 0.
    towefl.StoreLong(33, entries);
    return 0;
}

}  // namespace quillon::statements
