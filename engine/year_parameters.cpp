// The 1995 year parameters as one table of cells and amounts, the province
// code and the provincial tax selection. Other bodies run through the
// calculation table.
#include "engine/year_parameters.h"
#include "core/model/form_numbers.h"

#include "engine/rule_cells.h"
#include "engine/calc_table.h"

#include <array>
#include <optional>

namespace quillon {

namespace {

constexpr std::array<YearParameter, 158> kYearParameters{
    {{.cell = 7, .value = 17.0},      {.cell = 8, .value = 6456.0},     {.cell = 9, .value = 3482.0},
     {.cell = 10, .value = 5918.0},   {.cell = 11, .value = 538.0},     {.cell = 15, .value = 1583.0},
     {.cell = 16, .value = 2690.0},   {.cell = 17, .value = 2.7},       {.cell = 18, .value = 5.4},
     {.cell = 19, .value = 850.5},    {.cell = 20, .value = 1701.0},    {.cell = 21, .value = 3400.0},
     {.cell = 22, .value = 31500.0},  {.cell = 23, .value = 34900.0},   {.cell = 25, .value = 600.0},
     {.cell = 26, .value = 3.0},      {.cell = 27, .value = 1271.4},    {.cell = 28, .value = 1295.85},
     {.cell = 29, .value = 1320.3},   {.cell = 30, .value = 42380.0},   {.cell = 31, .value = 815.0},
     {.cell = 32, .value = 63570.0},  {.cell = 33, .value = 1000.0},    {.cell = 34, .value = 4233.0},
     {.cell = 35, .value = 80.0},     {.cell = 36, .value = 4000.0},    {.cell = 37, .value = 1614.0},
     {.cell = 38, .value = 3.0},      {.cell = 39, .value = 10.0},      {.cell = 40, .value = 14500.0},
     {.cell = 41, .value = 18.0},     {.cell = 42, .value = 53215.0},   {.cell = 43, .value = 15.0},
     {.cell = 44, .value = 250.0},    {.cell = 53, .value = 2000.0},    {.cell = 54, .value = 75000.0},
     {.cell = 55, .value = 375000.0}, {.cell = 57, .value = 213.0},     {.cell = 58, .value = 25921.0},
     {.cell = 59, .value = 199.0},    {.cell = 60, .value = 105.0},     {.cell = 61, .value = 25921.0},
     {.cell = 62, .value = 190.0},    {.cell = 63, .value = 110.0},     {.cell = 64, .value = 60.0},
     {.cell = 65, .value = 430.0},    {.cell = 66, .value = 600.0},     {.cell = 67, .value = 100.0},
     {.cell = 68, .value = 50.0},     {.cell = 69, .value = 40.0},      {.cell = 70, .value = 25.0},
     {.cell = 71, .value = 430.0},    {.cell = 72, .value = 370.0},     {.cell = 73, .value = 270.0},
     {.cell = 74, .value = 250.0},    {.cell = 75, .value = 250.0},     {.cell = 76, .value = 300.0},
     {.cell = 77, .value = 200.0},    {.cell = 78, .value = 4000.0},    {.cell = 79, .value = 0.0},
     {.cell = 80, .value = 0.0},      {.cell = 81, .value = 17.0},      {.cell = 82, .value = 29590.0},
     {.cell = 83, .value = 5030.0},   {.cell = 84, .value = 26.0},      {.cell = 85, .value = 59180.0},
     {.cell = 86, .value = 12724.0},  {.cell = 87, .value = 29.0},      {.cell = 88, .value = 3.0},
     {.cell = 89, .value = 5.0},      {.cell = 91, .value = 12500.0},   {.cell = 92, .value = 52.5},
     {.cell = 93, .value = 45.5},     {.cell = 94, .value = 8.0},       {.cell = 95, .value = 0.5},
     {.cell = 96, .value = 50.0},     {.cell = 97, .value = 2.0},       {.cell = 98, .value = 15.0},
     {.cell = 99, .value = 52.0},     {.cell = 100, .value = 2.0},      {.cell = 101, .value = 58.0},
     {.cell = 102, .value = 20.0},    {.cell = 103, .value = 16.5},     {.cell = 104, .value = 45.0},
     {.cell = 105, .value = 64.0},    {.cell = 106, .value = 59.5},     {.cell = 107, .value = 59.5},
     {.cell = 108, .value = 10.0},    {.cell = 109, .value = 12500.0},  {.cell = 110, .value = 69.0},
     {.cell = 111, .value = 50.0},    {.cell = 112, .value = 45.0},     {.cell = 113, .value = 52.0},
     {.cell = 129, .value = 13500.0}, {.cell = 132, .value = 100.6},    {.cell = 160, .value = 73.75},
     {.cell = 182, .value = 8000.0},  {.cell = 183, .value = 5.0},      {.cell = 184, .value = 6000.0},
     {.cell = 202, .value = 1000.0},  {.cell = 203, .value = 29.0},     {.cell = 204, .value = 4150.0},
     {.cell = 218, .value = 25921.0}, {.cell = 219, .value = 15.0},     {.cell = 221, .value = 101.6},
     {.cell = 224, .value = 75.0},    {.cell = 301, .value = 0.0},      {.cell = 302, .value = 0.0},
     {.cell = 303, .value = 17.0},    {.cell = 304, .value = 29590.0},  {.cell = 305, .value = 5030.0},
     {.cell = 306, .value = 26.0},    {.cell = 307, .value = 59180.0},  {.cell = 308, .value = 12724.0},
     {.cell = 309, .value = 29.0},    {.cell = 468, .value = 1020.0},   {.cell = 469, .value = 75.0},
     {.cell = 470, .value = 3750.0},  {.cell = 471, .value = 8.0},      {.cell = 472, .value = 500.0},
     {.cell = 473, .value = 20921.0}, {.cell = 474, .value = 10.0},     {.cell = 475, .value = 2.5},
     {.cell = 481, .value = 5.0},     {.cell = 482, .value = 10000.0},  {.cell = 495, .value = 933.0},
     {.cell = 496, .value = 395.0},   {.cell = 497, .value = 205.0},    {.cell = 498, .value = 1002.0},
     {.cell = 500, .value = 5500.0},  {.cell = 501, .value = 10.0},     {.cell = 502, .value = 3000.0},
     {.cell = 504, .value = 50.0},    {.cell = 505, .value = 15000.0},  {.cell = 506, .value = 2.0},
     {.cell = 507, .value = 2000.0},  {.cell = 508, .value = 60000.0},  {.cell = 509, .value = 175.0},
     {.cell = 512, .value = 30.0},    {.cell = 513, .value = 5300.0},   {.cell = 514, .value = 10.0},
     {.cell = 515, .value = 0.0},     {.cell = 518, .value = 3.0},      {.cell = 519, .value = 4.0},
     {.cell = 522, .value = 30.0},    {.cell = 535, .value = 50.0},     {.cell = 536, .value = 9000.0},
     {.cell = 537, .value = 20.0},    {.cell = 538, .value = 13500.0},  {.cell = 539, .value = 8.0},
     {.cell = 541, .value = 3500.0},  {.cell = 546, .value = 1131.0},   {.cell = 547, .value = 1203.0},
     {.cell = 548, .value = 869.0},   {.cell = 549, .value = 1000.0},   {.cell = 550, .value = 1597.0},
     {.cell = 551, .value = 103.0},   {.cell = 552, .value = 2000000.0}}};

// The worksheet of each province code, the cell holding its tax (none: the
// tax line gets 0.00) and the body run once more before the tax is taken.
struct ProvincialWorksheet {
    std::int32_t code;
    std::uint16_t form;  // 0: no worksheet
    // Read only when form is not 0; rows without a worksheet leave it 0.
    std::uint16_t resultCell;
    std::optional<CalcEntry> runFirst;
};

// Manitoba (code 4) is chosen by the identification form's own code, not
// by the province code, after codes 1 to 3 and before 5; so a code of 4
// that came from the second province cell selects nothing.
constexpr std::int32_t kManitoba = 4;
// Kept out of kProvincialWorksheets because the loops in SelectedWorksheet match on towtab.524,
// while this row is chosen on towidt.31.
constexpr ProvincialWorksheet kManitobaWorksheet{
    .code = kManitoba, .form = forms::kTowcrd, .resultCell = 31, .runFirst = CalcEntry::Calc_towmar};
// Must stay in ascending order of code, because the first search stops at the first row above 4.
// Codes 3 and 6 have form 0 and so end in a stored 0.00, though code 3 still runs Calc_towcrc
// before that.
constexpr std::array<ProvincialWorksheet, 11> kProvincialWorksheets{{
    {.code = 1, .form = forms::kTowcra, .resultCell = 40, .runFirst = CalcEntry::Calc_towcra},
    {.code = 2, .form = forms::kTowcrb, .resultCell = 11, .runFirst = std::nullopt},
    {.code = 3, .form = 0, .resultCell = 0, .runFirst = CalcEntry::Calc_towcrc},
    {.code = 5, .form = forms::kTowcre, .resultCell = 17, .runFirst = std::nullopt},
    {.code = 6, .form = 0, .resultCell = 0, .runFirst = std::nullopt},
    {.code = 7, .form = forms::kTowcrg, .resultCell = 8, .runFirst = std::nullopt},
    {.code = 8, .form = forms::kTowcrh, .resultCell = 14, .runFirst = CalcEntry::Calc_towcrh},
    {.code = 9, .form = forms::kTowcri, .resultCell = 8, .runFirst = std::nullopt},
    {.code = 10, .form = forms::kTowcrj, .resultCell = 9, .runFirst = std::nullopt},
    {.code = 11, .form = forms::kTowcrk, .resultCell = 8, .runFirst = std::nullopt},
    {.code = 12, .form = forms::kTowcrl, .resultCell = 7, .runFirst = std::nullopt},
}};

constexpr std::uint16_t kProvinceCodeCell = 524;
constexpr std::uint16_t kProvincialTaxLine = 97;

void TakeTax(FormPosition& position, const ProvincialWorksheet& worksheet)
{
    // Has to precede the copy: for code 8, Calc_towcrh runs again and only then is towcrh.14
    // carried to towjac.97. Run afterwards, a change it made to that cell would miss the line.
    if (worksheet.runFirst) RunCalcBody(position, *worksheet.runFirst);
    FormCell* line = CellOn(position, {forms::kTowjac, kProvincialTaxLine});
    if (worksheet.form == 0)
        StoreInto(line, 0.0);
    else
        CopyInto(line, CellOn(position, {worksheet.form, worksheet.resultCell}));
}

// Searches in three stages whose order decides conflicts between the two cells. With towidt.31 at
// 4, an overridden towtab.524 of 2 still selects row 2, but an overridden 7 loses to Manitoba,
// since rows 5 to 12 are tried last. The pointer refers to a constant with static storage, so the
// caller never frees it.
const ProvincialWorksheet* SelectedWorksheet(FormPosition& position)
{
    const std::int32_t code = LongIn(CellOn(position, {forms::kTowtab, kProvinceCodeCell}));
    for (const ProvincialWorksheet& worksheet : kProvincialWorksheets) {
        if (worksheet.code > kManitoba) break;
        if (worksheet.code == code) return &worksheet;
    }
    if (LongIn(CellOn(position, {forms::kTowidt, 31})) == kManitoba) return &kManitobaWorksheet;
    for (const ProvincialWorksheet& worksheet : kProvincialWorksheets) {
        if (worksheet.code > kManitoba && worksheet.code == code) return &worksheet;
    }
    // Reached for 0, for 13 and above, and for a 4 that towidt.31 does not confirm, such as
    // towidt.31 = 13 with towidt.32 = 4. The caller must handle the null pointer.
    return nullptr;
}

}  // namespace

// The view covers constant static storage and stays valid for the whole run. It shows the built-in
// amounts, not what a user has put in the cells.
std::span<const YearParameter> YearParameters()
{
    return kYearParameters;
}

long LoadYearParameters(FormPosition& position)
{
    // The dates are whole day numbers in long cells, hence the long store. The table starts at
    // cell 7 and has no entry for 524, so the loop below overwrites neither the dates nor the
    // province code.
    StoreLongInto(CellOn(position, {forms::kTowtab, 1}), kTaxYearFirstDay);
    StoreLongInto(CellOn(position, {forms::kTowtab, 2}), kTaxYearLastDay);
    for (const YearParameter& parameter : kYearParameters)
        StoreInto(CellOn(position, {forms::kTowtab, parameter.cell}), parameter.value);
    return 0;
}

long SetProvinceCode(FormPosition& position)
{
    FormCell* code = CellOn(position, {forms::kTowtab, kProvinceCodeCell});
    const FormCell* status = CellOn(position, {forms::kTowidt, 31});
    const std::int32_t statusCode = LongIn(status);
    // These three codes defer to the second province cell: towidt.31 = 14 with towidt.32 = 7 gives
    // 7, while towidt.31 = 9 gives 9 whatever towidt.32 holds.
    if (statusCode == 13 || statusCode == 14 || statusCode == 15)
        CopyLongInto(code, CellOn(position, {forms::kTowidt, 32}));
    else
        CopyLongInto(code, status);
    // Tests the cell itself, not the copied source, so a kept override is judged by its own value.
    // With towidt.31 = 13 and towidt.32 = 0 the code falls back to 13, which has no worksheet row
    // and later yields 0.00.
    if (LongIn(code) == 0 || LongIn(code) == 16) CopyLongInto(code, status);
    return 0;
}

long SelectProvincialTax(FormPosition& position)
{
    // Treat the list as ordered: Calc_towcrb runs first and again after Calc_towbct. Calc_towcra,
    // Calc_towcrc and Calc_towmar are not in it; this function reaches them only through runFirst,
    // when their province is selected.
    for (CalcEntry body :
         {CalcEntry::Calc_towcrb, CalcEntry::Calc_towalr, CalcEntry::Calc_towala, CalcEntry::Calc_towbcr,
          CalcEntry::Calc_towsar, CalcEntry::Calc_towbct, CalcEntry::Calc_towcrb, CalcEntry::Calc_towast,
          CalcEntry::Calc_towcre, CalcEntry::Calc_towont, CalcEntry::Calc_towtcm, CalcEntry::Calc_towcrg,
          CalcEntry::Calc_towcrh, CalcEntry::Calc_towtcn, CalcEntry::Calc_towcrd, CalcEntry::Calc_towcri,
          CalcEntry::Calc_towcrj, CalcEntry::Calc_towcrk, CalcEntry::Calc_towcrl})
        RunCalcBody(position, body);

    if (const ProvincialWorksheet* worksheet = SelectedWorksheet(position))
        TakeTax(position, *worksheet);
    else
        StoreInto(CellOn(position, {forms::kTowjac, kProvincialTaxLine}), 0.0);
    // Comes last because the line above is stored, not added to; an amount added to it earlier
    // would be replaced.
    RunCalcBody(position, CalcEntry::AddOtherProvinceTaxes);
    return 0;
}

}  // namespace quillon
