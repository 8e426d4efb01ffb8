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

using namespace forms;

namespace {

// The Quebec return, a form the catalogue knows by number only.
constexpr std::uint16_t kQuebecReturn = 297;

constexpr const char* kApprovalCode = "RQ95-XW61";
constexpr int kSinFormat = 12;
// Text takes columns 0 to 78 and the end mark goes at index 79 at the latest, inside the 81
// characters of a block line.
constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kNameColumn = 17;
constexpr std::size_t kSinColumn = 63;
constexpr std::size_t kLabelEnd = 78;

// The result is a reference to a text, held as a long, so callers store it with SetLong and not
// with SetText.
std::int32_t Text111(std::uint16_t i)
{
    return TextReference(111, i);
}

struct DatedCell {
    std::uint16_t form;
    std::uint16_t cell;
};
// A form may have more than one entry: kToatlt has its date in cells 98 and 99.
constexpr DatedCell kDatedForms[] = {
    {kToaefa, 7},  {kToagsr, 12}, {kToaoht, 105}, {kToatlt, 98},  {kToatlt, 99}, {kToadec, 54}, {kTowala, 10},
    {kTowalr, 26}, {kTowast, 23}, {kTowaut, 12},  {kTowbcr, 8},   {kTowcra, 59}, {kTowcrb, 21}, {kTowcre, 59},
    {kTowddr, 19}, {kTowdpr, 4},  {kTowfac, 110}, {kTowfat, 119}, {kTowitc, 23}, {kTowmar, 11}, {kTowrex, 22},
    {kTowsar, 34}, {kToaadj, 83}, {kTowssf, 70},  {kTowtia, 86},  {kTowrec, 70},
};

// Forms printed without identification lines.
constexpr std::uint16_t kFormsWithoutIdentification[] = {
    kToaefa, kToadir, kToaban, kToejac, kTosjac, kTowpri, kToaadj, kTowtks,
};
// Laser pages printed without identification lines, in French and in
// English: page `page` of the forms `first` to `last` (forms 63, 80, 275,
// 278, 279 and 282 are known by number only).
struct LaserPages {
    std::uint16_t first;
    std::uint16_t last;
    int page;
};
constexpr LaserPages kLaserPagesWithoutIdentification[] = {
    {.first = kToaefa, .last = kToaefa, .page = 1},
    {.first = 63, .last = 63, .page = 1},
    {.first = 80, .last = 80, .page = 1},
    {.first = kTowbct, .last = kTowbct, .page = 1},
    {.first = kTowcra, .last = kTowcrl, .page = 1},
    {.first = kTowegq, .last = kTowegt, .page = 1},
    {.first = kTowint, .last = kTowint, .page = 1},
    {.first = kTowjac, .last = kTowjac, .page = 1},
    {.first = kTowone, .last = kTowont, .page = 1},
    {.first = 275, .last = 275, .page = 1},
    {.first = 278, .last = 279, .page = 1},
    {.first = 282, .last = 282, .page = 1},
    {.first = kQuebecReturn, .last = kQuebecReturn, .page = 1},
    {.first = kTobyba, .last = kTobyba, .page = 1},
    {.first = kTowsev, .last = kTowsix, .page = 1},
    {.first = kTobrba, .last = kTobrba, .page = 1},
    {.first = kTowtcm, .last = kTowtcn, .page = 1},
    {.first = kTowtks, .last = kTowtre, .page = 1},
    {.first = kTowtwo, .last = kTowtwo, .page = 1},
    {.first = 63, .last = 63, .page = 2},
    {.first = kTowcrd, .last = kTowcrd, .page = 2},
    {.first = kTowjac, .last = kTowjac, .page = 2},
    {.first = 275, .last = 275, .page = 2},
    {.first = kQuebecReturn, .last = kQuebecReturn, .page = 2},
    {.first = kTobrba, .last = kTobrba, .page = 2},
    {.first = kTowtks, .last = kTowtre, .page = 2},
    {.first = kTowjac, .last = kTowjac, .page = 3},
    {.first = kQuebecReturn, .last = kQuebecReturn, .page = 3},
    {.first = kTobrba, .last = kTobrba, .page = 3},
    {.first = kTowjac, .last = kTowjac, .page = 4},
    {.first = kQuebecReturn, .last = kQuebecReturn, .page = 4},
};
// Special pages of the registry printed without identification lines.
constexpr std::uint16_t kSpecialPagesWithoutIdentification[] = {
    15040,  // toxnsa
    15042,  // toxoht
    15183,  // topala
    15192,  // topbil
    15214,  // topddr
    jacket_form::kTopjac,
    15692,  // topbll
    15742,  // topjjm
};

// Checks `page` as a plain form number, then as a laser page, then as a special page. For laser
// pages both ends of a form range are turned into page numbers and `page` is tested between them,
// which relies on the page numbers rising with the form number within one page and language.
bool PrintsWithoutIdentification(std::uint16_t page)
{
    const auto within = [page](std::uint16_t first, std::uint16_t last) { return page >= first && page <= last; };
    if (std::find(std::begin(kFormsWithoutIdentification), std::end(kFormsWithoutIdentification), page) !=
        std::end(kFormsWithoutIdentification))
        return true;
    for (const LaserPages& r : kLaserPagesWithoutIdentification) {
        for (const bool english : {false, true}) {
            if (within(LaserPageForm(r.first, r.page, english), LaserPageForm(r.last, r.page, english))) return true;
        }
    }
    return std::find(std::begin(kSpecialPagesWithoutIdentification), std::end(kSpecialPagesWithoutIdentification),
                     page) != std::end(kSpecialPagesWithoutIdentification);
}

// Needs a form set: the pointer is not tested here. PrepareJacketForPrint, IsStatusOneOrSix and
// PageIdentification return early without one; a direct caller of the other stamping functions
// must make sure of it.
FormSet& SetOf(const PrintJobOptions& options)
{
    return *options.formSet;
}

std::int32_t Today()
{
    // The date is taken in local time. The C library counts years from 1900 and months from 0,
    // hence the additions. A date that cannot be converted gives 0, the same value as no date.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DayNumberOfDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(0);
}

// Writes `text` into `line` from `column`, without its end.
void Put(char* line, std::size_t column, std::string_view text)
{
    // This test must come first: with a column past the width the unsigned subtraction below would
    // wrap and let the copy run out of the line. Text that reaches past column 78 is clipped.
    if (column >= kLineWidth) return;
    const std::size_t n = std::min(text.size(), kLineWidth - column);
    std::memcpy(line + column, text.data(), n);
}

// Unless a caller sets its own, titles and labels come from the form lists
// as the forms manager shows them, in the language the texts are read in
// while the job runs (a job printed in the other language switches them).
std::string ListedTitle(std::uint16_t form)
{
    // The cast to int selects the form lists' function. With a 16-bit argument the call would go
    // to the GetFormTitle below, which calls through g_title and could come back here without end.
    return quillon::GetFormTitle(static_cast<int>(form));
}
std::string ListedLabel(std::uint16_t form)
{
    // Cast for the same reason as in ListedTitle.
    return quillon::GetFormLabel(static_cast<int>(form));
}
// Shared by the whole program and never null, since SetFormTitleSource puts the default back in
// place of a null source; the getters therefore call through them untested.
FormTextSource g_title = &ListedTitle;
FormTextSource g_label = &ListedLabel;

}  // namespace

// Replaces both sources at once: passing null for one resets that one to the form lists and does
// not keep an earlier setting.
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

// The flag is tested before the override, so an override date does not print where the flag bit is
// clear. With flags 0x4000 and override 1, schedules get overrideDate and the letter gets 0.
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
    // This is 0 when schedules are to print undated, and storing it then clears a date left by an
    // earlier print.
    const std::int32_t date = PrintDateOf(options, print_flag::kDateOnSchedules);
    // The loop runs through the whole table without stopping at a match, because a form can have
    // several dated cells.
    for (const DatedCell& dated : kDatedForms) {
        if (dated.form == base) c.SetLong(dated.form, dated.cell, date);
    }
    // A date already in cell 130 is kept. Otherwise the letter's own flag decides the date, and
    // cell 43 gets the same date in words, read back from cell 130 so that both agree.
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
    // Any one of the three ticks fills cells 14 to 16. Cell 78 has precedence: with 78 and 79 both
    // ticked, cell 14 gets text 116; with 79 or 80 alone it gets 118.
    if (c.Ticked(kTowidt, 78) || c.Ticked(kTowidt, 79) || c.Ticked(kTowidt, 80)) {
        c.SetLong(kTowclt, 14, Text111(c.Ticked(kTowidt, 78) ? 116 : 118));
        c.SetLong(kTowclt, 15, Text111(119));
        c.SetLong(kTowclt, 16, c.Long(kTowidt, 77));
    } else {
        // Clears what an earlier print may have left, so the fields do not outlive their ticks.
        for (std::uint16_t cell : {14, 15, 16}) c.SetLong(kTowclt, cell, 0);
    }
    c.SetText(kTowclt, 26, c.TextAt(kTowdft, 454));
}

void CopyJacketIdentification(const PrintJobOptions& options)
{
    const PrintCells c(SetOf(options));
    // Set for every province first; the branch for province 3 at the end empties it again, so that
    // branch has to stay after this line.
    c.SetText(kTowjac, 383, "c");
    c.SetText(kTowjac, 371, c.TextAt(kTowidt, 7));
    c.SetText(kTowjac, 373, c.TextAt(kTowidt, 8));
    // Cut to 28 characters. Taking a part from position 0 is valid for an empty text too.
    c.SetText(kTowjac, 372, c.TextAt(kTowidt, 9).substr(0, 28));
    c.SetText(kTowjac, 238, c.TextAt(kTowidt, 10).substr(0, 28));
    c.SetText(kTowjac, 239, c.TextAt(kTowidt, 68).substr(0, 28));
    // Without a yes in cell 67, cells 369 and 329 are left as they are, not cleared.
    if (c.Yes(kTowidt, 67)) {
        c.SetText(kTowjac, 369, c.TextAt(kTowdft, 5));
        c.SetText(kTowjac, 329, c.TextAt(kTowdft, 6));
    }
    const std::int32_t province = c.Long(kTowidt, 31);
    // Written in both cases, so a mark from an earlier print goes away when the province is no
    // longer 2.
    c.SetText(kTowjac, 390, province == 2 ? "c" : "");
    if (province == 3) {
        c.SetLong(kTowjac, 276, Text111(54));
        c.SetAmount(kTowjac, 278, c.Amount(kTowjac, 28));
        c.SetText(kTowjac, 383, "");
    }
}

// Writes over the jacket's computed cells, so it must run after JacketPrintIdentification and
// JacketPrintSummary. The form parameter is not used.
void StampJacket(std::uint16_t, const PrintJobOptions& options)
{
    const PrintCells c(SetOf(options));
    c.SetLong(kTowclt, 28, Text111(101));
    CopyJacketIdentification(options);
    // The first character of cell 246 is appended to the city. Because it is appended, a second
    // call on an unchanged city cell would add it again. The joined text is built as a new string
    // before the store, since the store replaces the cell text being read.
    const std::string_view mark = c.TextAt(kTowjac, 246).substr(0, 1);
    if (!mark.empty())
        c.SetText(kTowjac, kJacketCityCell, std::string(c.TextAt(kTowjac, kJacketCityCell)) + std::string(mark));
    // The general values of these cells; the province 6 block further down zeroes 307, 322, 331
    // and 332 again.
    c.SetLong(kTowjac, 307, Text111(73));
    c.SetLong(kTowjac, 322, 421);
    c.SetLong(kTowjac, 331, Text111(98));
    c.SetLong(kTowjac, 332, 448);
    const std::int32_t province = c.Long(kTowidt, 31);
    if (province != 2) c.SetAmount(kTowjac, 98, 0.0);
    // Each target cell takes the source cell's amount as a long; cell 136, for example, is filled
    // from 163. An amount outside the long range is held at the limit.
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
    // Has to follow the general stores above: it sets four of those cells to 0 and fills 304, 311
    // to 314, 388 and 389 in their place. Moved ahead of them, its zeroes would be overwritten.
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

// Cell 28 of kTowclt is stored for every form; the rest is for jacket forms. The order matters:
// the two JacketPrint functions compute first, StampJacket then writes over their results, and the
// print date goes in last.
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

// Entry point for stamping a page. The date, client and text reference steps run for every form,
// the jacket steps for jacket forms, and the last step for kTowlet. Without a form set nothing is
// stamped.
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

// Gives 1 for status 1 or 6 in cell 26 of kTowidt and 0 for another status or when there is no
// form set.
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
    // Assumes the lines will print; the branch for pages without identification takes this back.
    block.flag = 1;
    // These stores come before the early return, so they are also made for pages that print no
    // lines.
    c.SetText(kTowclt, 29, c.TextAt(kTowdep, 234));
    c.SetText(kQuebecReturn, 303, kApprovalCode);
    // On this path block.lines keeps its old contents, so a reader must look at the flag first.
    // For kTowlet cells 12 and 13 of kTowclt are also zeroed.
    if (PrintsWithoutIdentification(page) || page == kTowlet) {
        if (page == kTowlet) {
            c.SetLong(kTowclt, 12, 0);
            c.SetLong(kTowclt, 13, 0);
        }
        block.flag = 0;
        return;
    }
    const std::uint16_t base = BaseFormOfPage(page, options.english != 0);
    // A form without a slot counts as not Quebec. Both headings are 12 characters long, so what
    // follows them starts at the same column.
    const FormSlot* slot = FormSlotOf(base, SetOf(options));
    const bool quebec = slot && slot->quebec != 0;
    std::memset(block.lines, 0, sizeof block.lines);
    std::strcpy(block.lines[0], quebec ? "TP1-1995,   " : "T1-1995,    ");

    char* line2 = block.lines[1];
    // The line is filled with blanks because Put writes no end mark. Later pieces overwrite
    // earlier ones where they meet: the name covers a first text longer than 17 characters, and
    // the number covers a name reaching column 63.
    std::memset(line2, ' ', kLineWidth);
    // Read back from the cell stored above and not from kTowdep, so a text the user has overridden
    // there is the one printed.
    Put(line2, 0, c.TextAt(kTowclt, 29));
    Put(line2, kNameColumn, c.TextAt(kTowclt, 10));
    std::string sin = IsFrench() != 0 ? "NAS: " : "SIN: ";
    if (const FormCell* number = c.At(kTowidt, 5)) sin += FormatFieldValue(*number, kSinFormat, -1);
    Put(line2, kSinColumn, sin);
    // Ends the line right after the number. A number text of 16 characters ends it at 79; a longer
    // one is clipped and the end mark stays at 79.
    line2[std::min(kLineWidth, kSinColumn + sin.size())] = '\0';

    char* line3 = block.lines[2];
    std::memset(line3, ' ', kLineWidth);
    Put(line3, 0, GetFormTitle(listed));
    const std::string label = GetFormLabel(listed);
    // Right-aligned so that its last character falls in column 78: a label of 9 characters starts
    // at 70. It covers the end of a long title. A label wider than the line is left out, which
    // also keeps the subtraction from wrapping.
    if (!label.empty() && label.size() <= kLabelEnd + 1) Put(line3, kLabelEnd + 1 - label.size(), label);
    line3[kLineWidth] = '\0';

    // Two forms set cells 12 and 13 of kTowclt here; for other pages with identification they stay
    // as they were.
    if (page == kTowitc) {
        c.SetLong(kTowclt, 13, TextReference(105, 15));
        c.SetLong(kTowclt, 12, TextReference(105, 5));
    } else if (page == kTowsix) {
        c.SetLong(kTowclt, 12, 0);
        c.SetLong(kTowclt, 13, 0);
    }
}

}  // namespace quillon
