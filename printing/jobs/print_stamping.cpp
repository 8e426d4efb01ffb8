// Print-time stamping of forms: dates, the client worksheet's fields, the
// jacket's texts and the page identification lines, in the order of their
// steps; the dated forms and the pages without identification are tables.
#include "printing/jobs/print_stamping.h"

#include "core/cells/field_formats.h"
#include "core/document/form_position.h"
#include "core/model/form_registry.h"
#include "core/settings/form_lists.h"
#include "engine/return_defaults.h"
#include "engine/rule_cells.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/jacket_print.h"
#include "printing/jobs/print_cells.h"
#include "printing/jobs/printer_definitions.h"
#include "printing/layout/print_layout.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include "core/model/form_numbers.h"

namespace quillon {

namespace {

using forms::kTowclt;
using forms::kTowdep;
using forms::kTowdft;
using forms::kTowidt;
using forms::kTowitc;
constexpr std::uint16_t kTowjac = jacket_form::kTowjac;
using forms::kTowlet;
using forms::kTowsix;
constexpr std::uint16_t kQuebecReturn = 297;

constexpr const char* kApprovalCode = "RQ95-XW61";
constexpr int kSinFormat = 12;
constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kNameColumn = 17;
constexpr std::size_t kSinColumn = 63;
constexpr std::size_t kLabelEnd = 78;

std::int32_t Text111(std::uint16_t i)
{
    return TextReference(111, i);
}

struct DatedCell {
    std::uint16_t form;
    std::uint16_t cell;
};
constexpr DatedCell kDatedForms[] = {
    {9, 7},    {35, 12},  {42, 105}, {100, 98}, {100, 99}, {135, 54}, {183, 10}, {185, 26},  {187, 23},
    {188, 12}, {190, 8},  {202, 59}, {203, 21}, {206, 59}, {214, 19}, {220, 4},  {229, 110}, {230, 119},
    {241, 23}, {248, 11}, {344, 22}, {354, 34}, {357, 83}, {359, 70}, {372, 86}, {424, 70},
};

struct PageRange {
    std::uint16_t first;
    std::uint16_t last;
};
// Page forms printed without identification lines.
constexpr PageRange kPagesWithoutIdentification[] = {
    {9, 9},         {18, 18},       {88, 88},       {119, 119},     {175, 175},     {269, 269},     {357, 357},
    {373, 373},     {1509, 1509},   {1563, 1563},   {1580, 1580},   {1691, 1691},   {1702, 1712},   {1723, 1724},
    {1739, 1739},   {1742, 1742},   {1759, 1760},   {1775, 1775},   {1778, 1779},   {1782, 1782},   {1797, 1797},
    {1847, 1847},   {1855, 1856},   {1858, 1858},   {1865, 1866},   {1873, 1874},   {1889, 1889},   {2063, 2063},
    {2205, 2205},   {2242, 2242},   {2275, 2275},   {2297, 2297},   {2358, 2358},   {2373, 2374},   {2742, 2742},
    {2797, 2797},   {2858, 2858},   {3242, 3242},   {3297, 3297},   {4009, 4009},   {4063, 4063},   {4080, 4080},
    {4191, 4191},   {4202, 4212},   {4223, 4224},   {4239, 4239},   {4242, 4242},   {4259, 4260},   {4275, 4275},
    {4278, 4279},   {4282, 4282},   {4297, 4297},   {4347, 4347},   {4355, 4356},   {4358, 4358},   {4365, 4366},
    {4373, 4374},   {4389, 4389},   {4563, 4563},   {4705, 4705},   {4742, 4742},   {4775, 4775},   {4797, 4797},
    {4858, 4858},   {4873, 4874},   {5242, 5242},   {5297, 5297},   {5358, 5358},   {5742, 5742},   {5797, 5797},
    {15040, 15040}, {15042, 15042}, {15183, 15183}, {15192, 15192}, {15214, 15214}, {15242, 15242}, {15692, 15692},
    {15742, 15742},
};

bool PrintsWithoutIdentification(std::uint16_t page)
{
    return std::any_of(std::begin(kPagesWithoutIdentification), std::end(kPagesWithoutIdentification),
                       [page](const PageRange& r) { return page >= r.first && page <= r.last; });
}

FormSet& SetOf(const PrintJobOptions& options)
{
    return *options.formSet;
}

std::int32_t Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DayNumberOfDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(0);
}

// Writes `text` into `line` from `column`, without its end.
void Put(char* line, std::size_t column, std::string_view text)
{
    if (column >= kLineWidth) return;
    const std::size_t n = std::min(text.size(), kLineWidth - column);
    std::memcpy(line + column, text.data(), n);
}

// Unless a caller sets its own, titles and labels come from the program's
// form lists, as the forms manager shows them.
std::string ListedTitle(std::uint16_t form)
{
    return quillon::GetFormTitle(static_cast<int>(form));
}
std::string ListedLabel(std::uint16_t form)
{
    return quillon::GetFormLabel(static_cast<int>(form));
}
FormTextSource g_title = &ListedTitle;
FormTextSource g_label = &ListedLabel;

}  // namespace

void SetFormTitleSource(FormTextSource title, FormTextSource label)
{
    g_title = title ? title : &ListedTitle;
    g_label = label ? label : &ListedLabel;
}

std::string GetFormTitle(std::uint16_t form)
{
    return g_title(form);
}

std::string GetFormLabel(std::uint16_t form)
{
    return g_label(form);
}

std::int32_t PrintDateOf(const PrintJobOptions& options, std::uint16_t flag)
{
    if ((options.flags & flag) == 0) return 0;
    if ((options.override & 1) != 0) return options.overrideDate;
    return Today();
}

void StampPrintDate(FormPosition& position, std::uint16_t form, const PrintJobOptions& options)
{
    const PrintCells c(SetOf(options));
    const std::uint16_t base = BaseFormOfPage(form, options.english != 0);
    const std::int32_t date = PrintDateOf(options, print_flag::kDateOnSchedules);
    for (const DatedCell& dated : kDatedForms) {
        if (dated.form == base) c.SetLong(dated.form, dated.cell, date);
    }
    if (base == kTowlet && c.Long(kTowlet, 130) == 0) {
        c.SetLong(kTowlet, 130, PrintDateOf(options, print_flag::kDateOnLetter));
        FormCell* date130 = c.At(kTowlet, 130);
        FormCell* words = c.At(kTowlet, 43);
        if (date130 && words) DateToText(position, *date130, *words);
    }
}

void StampClientFields(const PrintJobOptions& options)
{
    const PrintCells c(SetOf(options));
    if (c.Ticked(kTowidt, 78) || c.Ticked(kTowidt, 79) || c.Ticked(kTowidt, 80)) {
        c.SetLong(kTowclt, 14, Text111(c.Ticked(kTowidt, 78) ? 116 : 118));
        c.SetLong(kTowclt, 15, Text111(119));
        c.SetLong(kTowclt, 16, c.Long(kTowidt, 77));
    } else {
        for (std::uint16_t cell : {14, 15, 16}) c.SetLong(kTowclt, cell, 0);
    }
    c.SetText(kTowclt, 26, c.TextAt(kTowdft, 454));
}

void CopyJacketIdentification(const PrintJobOptions& options)
{
    const PrintCells c(SetOf(options));
    c.SetText(kTowjac, 383, "c");
    c.SetText(kTowjac, 371, c.TextAt(kTowidt, 7));
    c.SetText(kTowjac, 373, c.TextAt(kTowidt, 8));
    c.SetText(kTowjac, 372, c.TextAt(kTowidt, 9).substr(0, 28));
    c.SetText(kTowjac, 238, c.TextAt(kTowidt, 10).substr(0, 28));
    c.SetText(kTowjac, 239, c.TextAt(kTowidt, 68).substr(0, 28));
    if (c.Yes(kTowidt, 67)) {
        c.SetText(kTowjac, 369, c.TextAt(kTowdft, 5));
        c.SetText(kTowjac, 329, c.TextAt(kTowdft, 6));
    }
    const std::int32_t province = c.Long(kTowidt, 31);
    c.SetText(kTowjac, 390, province == 2 ? "c" : "");
    if (province == 3) {
        c.SetLong(kTowjac, 276, Text111(54));
        c.SetAmount(kTowjac, 278, c.Amount(kTowjac, 28));
        c.SetText(kTowjac, 383, "");
    }
}

void StampJacket(std::uint16_t, const PrintJobOptions& options)
{
    const PrintCells c(SetOf(options));
    c.SetLong(kTowclt, 28, Text111(101));
    CopyJacketIdentification(options);
    const std::string_view mark = c.TextAt(kTowjac, 246).substr(0, 1);
    if (!mark.empty())
        c.SetText(kTowjac, kJacketCityCell, std::string(c.TextAt(kTowjac, kJacketCityCell)) + std::string(mark));
    c.SetLong(kTowjac, 307, Text111(73));
    c.SetLong(kTowjac, 322, 421);
    c.SetLong(kTowjac, 331, Text111(98));
    c.SetLong(kTowjac, 332, 448);
    const std::int32_t province = c.Long(kTowidt, 31);
    if (province != 2) c.SetAmount(kTowjac, 98, 0.0);
    struct WholeDollars {
        std::uint16_t target, source;
    };
    constexpr WholeDollars kWholeDollars[] = {{136, 163}, {138, 169}, {139, 175}, {154, 181},
                                              {202, 187}, {203, 193}, {219, 199}};
    for (const WholeDollars& w : kWholeDollars)
        c.SetLong(kTowjac, w.target, SaturateToLong(c.Amount(kTowjac, w.source)));
    c.SetText(kTowjac, 345, "");
    c.SetLong(kTowjac, 406, 0);
    c.SetText(kTowjac, 401, c.TextAt(kTowidt, 71));
    c.SetText(kTowjac, 402, c.TextAt(kTowidt, 74));
    c.SetLong(kTowjac, 400, Text111(122));
    if (province == 6) {
        c.SetLong(kTowjac, 388, Text111(74));
        c.SetLong(kTowjac, 389, Text111(76));
        c.SetLong(kTowjac, 311, Text111(78));
        c.SetLong(kTowjac, 304, Text111(64));
        for (std::uint16_t cell : {331, 307, 322, 332}) c.SetLong(kTowjac, cell, 0);
        c.SetLong(kTowjac, 312, 438);
        c.SetLong(kTowjac, 313, 439);
        c.SetLong(kTowjac, 314, 440);
        c.SetAmount(kTowjac, 356, c.Amount(kTowjac, 230));
        c.SetAmount(kTowjac, 357, c.Amount(kTowjac, 99));
    }
}

void PrepareJacketPages(std::uint16_t form, const PrintJobOptions& options)
{
    const PrintCells c(SetOf(options));
    c.SetLong(kTowclt, 28, Text111(101));
    if (!IsJacketForm(form)) return;
    const bool french = IsFrench() != 0;
    JacketPrintIdentification(SetOf(options), french);
    JacketPrintSummary(SetOf(options), french);
    StampJacket(form, options);
    c.SetLong(kTowjac, 290, PrintDateOf(options, print_flag::kDateOnSchedules));
}

void PrepareJacketForPrint(FormPosition& position, std::uint16_t base, const PrintJobOptions& options)
{
    if (!options.formSet) return;
    const PrintCells c(SetOf(options));
    StampPrintDate(position, base, options);
    StampClientFields(options);
    c.SetLong(kTowclt, 21, TextReference(105, 24));
    c.SetLong(kTowclt, 25, TextReference(109, 5));
    // The jacket is stamped once per print (PrepareJacketPages stamps it).
    if (IsJacketForm(base)) {
        PrepareJacketPages(base, options);
        CopyJacketIdentification(options);
    }
    if (base == kTowlet) c.SetText(kTowlet, 169, "");
}

int IsStatusOneOrSix(const PrintJobOptions& options)
{
    if (!options.formSet) return 0;
    const std::int32_t status = PrintCells(SetOf(options)).Long(kTowidt, 26);
    return status == 1 || status == 6 ? 1 : 0;
}

void PageIdentification(std::uint16_t listed, std::uint16_t page, PageIdentificationBlock& block,
                        const PrintJobOptions& options)
{
    if (!options.formSet) return;
    const PrintCells c(SetOf(options));
    block.flag = 1;
    c.SetText(kTowclt, 29, c.TextAt(kTowdep, 234));
    c.SetText(kQuebecReturn, 303, kApprovalCode);
    if (PrintsWithoutIdentification(page) || page == kTowlet) {
        if (page == kTowlet) {
            c.SetLong(kTowclt, 12, 0);
            c.SetLong(kTowclt, 13, 0);
        }
        block.flag = 0;
        return;
    }
    const std::uint16_t base = BaseFormOfPage(page, options.english != 0);
    const FormSlot* slot = FormSlotOf(base, SetOf(options));
    const bool quebec = slot && slot->quebec != 0;
    std::memset(block.lines, 0, sizeof block.lines);
    std::strcpy(block.lines[0], quebec ? "TP1-1995,   " : "T1-1995,    ");

    char* line2 = block.lines[1];
    std::memset(line2, ' ', kLineWidth);
    Put(line2, 0, c.TextAt(kTowclt, 29));
    Put(line2, kNameColumn, c.TextAt(kTowclt, 10));
    std::string sin = IsFrench() != 0 ? "NAS: " : "SIN: ";
    if (const FormCell* number = c.At(kTowidt, 5)) sin += FormatFieldValue(*number, kSinFormat, -1);
    Put(line2, kSinColumn, sin);
    line2[std::min(kLineWidth, kSinColumn + sin.size())] = '\0';

    char* line3 = block.lines[2];
    std::memset(line3, ' ', kLineWidth);
    Put(line3, 0, GetFormTitle(listed));
    const std::string label = GetFormLabel(listed);
    if (!label.empty() && label.size() <= kLabelEnd + 1) Put(line3, kLabelEnd + 1 - label.size(), label);
    line3[kLineWidth] = '\0';

    if (page == kTowitc) {
        c.SetLong(kTowclt, 13, TextReference(105, 15));
        c.SetLong(kTowclt, 12, TextReference(105, 5));
    } else if (page == kTowsix) {
        c.SetLong(kTowclt, 12, 0);
        c.SetLong(kTowclt, 13, 0);
    }
}

}  // namespace quillon
