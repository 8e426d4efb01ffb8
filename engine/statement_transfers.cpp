// The statement transfers: one plan for every kind of statement, driven by a
// table of members (statement and second-part forms, column cell and range,
// summary worksheets and lines, cell maps, schedule links and routines) and
// their alias rows; the rental statements follow their own variant.
// Cells only through the cell library, links through the link graph.
#include "engine/statement_transfers.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/form_numbers.h"
#include "engine/transfer_cells.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace quillon {

namespace {

using namespace forms;

// A form number left bare is a Quebec return form, known by number only.

// The alias of a schedule form for the k-th statement and its second part.
struct ScheduleAlias {
    // ScheduleAliasOf searches on this number and takes the first entry that matches, so a row
    // should name a schedule once. The order of the entries within a row does not matter.
    std::uint16_t schedule = 0;  // 0: unused entry
    // The alias given to the link when the receiving form is the statement; twin below is the one
    // used when it is the second part. A 0 in either is handed on as it stands.
    std::uint16_t statement = 0;
    std::uint16_t twin = 0;
};

// The form numbers the k-th statement of a kind is known by.
struct AliasRow {
    // MakeStatement passes these two numbers as the alias of the new copy, while the copy itself
    // is made under the run's statement and twin forms. Column 2 of the business kind, for
    // instance, makes a copy of kToabua with the alias kToabub.
    std::uint16_t statement = 0;
    std::uint16_t twin = 0;
    std::array<ScheduleAlias, 4> schedules{};
    std::uint16_t toansaBefore = 0;  // farming: the copies of toansa made with the statement
    std::uint16_t toansaAfter = 0;
};

// A line of a statement that may be linked to a schedule. The same line number is tried on the
// statement and on its second part, and LinkSchedules skips entries whose line is 0.
struct ScheduleLink {
    std::uint16_t line;
    std::uint16_t schedule;
};

// Lines of a summary worksheet: k x perColumn + base, or a fixed line.
struct SummaryLine {
    // A perColumn of 0 puts each column on the same line, and SetColumnIndex also reads it as the
    // sign of a fixed line, storing 1 there instead of a difference.
    std::uint16_t perColumn;
    std::uint16_t base;
    // With perColumn 5 and base 69, column 2 gives 5 x 2 + 69 = 79. With perColumn 0 the result is
    // the base, whatever k is.
    std::uint16_t Of(std::int32_t k) const { return static_cast<std::uint16_t>(perColumn * k + base); }
};

// What stays the same for a kind whichever run uses it; the forms, worksheets and alias rows come
// with the StatementRun. The cell, line and map numbers must fit both returns, because one record
// serves the transfer in either direction.
struct StatementKind {
    // The long cell of the statement that holds its column k. A copy whose value lies outside 1 to
    // maxColumn is skipped, and that includes an empty column, which reads as 0.
    std::uint16_t columnCell;
    std::int32_t maxColumn;
    // Used in both directions: Of(k) gives the line where a counterpart is searched and where a
    // new statement is linked, and SetColumnIndex subtracts the base to get from a line back to a
    // column.
    SummaryLine statementLine;
    SummaryLine twinLine;
    std::uint16_t columnIndexCell;  // 0: none
    // This map is applied to the statement and to the second part; twinMap is then applied to the
    // second part in addition.
    int statementMap;
    int twinMap;
    std::array<ScheduleLink, 4> links;  // line 0: unused
    std::string_view statementRoutine;
    std::string_view twinRoutine;
};

// One run of the plan: the kind, the forms and how a copy finds its aliases.
struct StatementRun {
    // Held by pointer, so the kind must outlive the run; the runs in this file point at constants.
    const StatementKind* kind;
    std::uint16_t statement;
    std::uint16_t twin;
    // Searched first, both for the summary link of a source statement and for its counterpart in
    // the other return. madeFrom is the second place to look when it is a different form.
    std::uint16_t lookupForm;        // the form a statement's summary link comes from
    std::uint16_t madeFrom;          // the worksheet a new statement is linked from
    // A view of a constant table, not a copy. It must have at least maxColumn rows, or AliasesOf
    // finds nothing for the higher columns and their statements are passed over.
    std::span<const AliasRow> rows;  // row k - 1 for column k
    // Any value but 0 makes AliasesOf search kListRows and ignore rows, so a list run leaves rows
    // empty.
    std::uint16_t listForm = 0;      // lists: rows chosen by the copy's parent form
    // RunStatementRoutines takes the routine names from here, the statement's first and then the
    // second part's.
    std::string_view statementRoutine;
    std::string_view twinRoutine;
};

constexpr StatementKind kBusiness{.columnCell = 112,
                                  .maxColumn = 5,
                                  .statementLine = {1, 25},
                                  .twinLine = {5, 69},
                                  .columnIndexCell = 241,
                                  .statementMap = 8,
                                  .twinMap = 57,
                                  .links = {{{80, kTorcaa}, {61, kToweaa}}},
                                  .statementRoutine = "Form_toabua",
                                  .twinRoutine = "Form_toabuf"};
// The same worksheet lines as the business kind, but on another worksheet, so the two do not meet.
// The column, index and schedule lines of the statement itself differ.
constexpr StatementKind kProfessional{.columnCell = 108,
                                      .maxColumn = 5,
                                      .statementLine = {1, 25},
                                      .twinLine = {5, 69},
                                      .columnIndexCell = 237,
                                      .statementMap = 25,
                                      .twinMap = 60,
                                      .links = {{{77, kTorcaa}, {54, kToweaa}}},
                                      .statementRoutine = "Form_toapra",
                                      .twinRoutine = "Form_toaprf"};
// One column at most, so both lines are fixed: 14 for the statement and 35 for the second part.
// The index cell of 0 makes SetColumnIndex return at once.
constexpr StatementKind kCommission{.columnCell = 108,
                                    .maxColumn = 1,
                                    .statementLine = {0, 14},
                                    .twinLine = {0, 35},
                                    .columnIndexCell = 0,
                                    .statementMap = 11,
                                    .twinMap = 63,
                                    .links = {{{23, kTorcaa}, {106, kToweaa}}},
                                    .statementRoutine = "Form_toacoa",
                                    .twinRoutine = "Form_toacof"};
// Reaches a third schedule, kToacaa, which the business, professional and commission kinds do not
// have.
constexpr StatementKind kFishing{.columnCell = 160,
                                 .maxColumn = 5,
                                 .statementLine = {1, 25},
                                 .twinLine = {5, 69},
                                 .columnIndexCell = 1,
                                 .statementMap = 14,
                                 .twinMap = 31,
                                 .links = {{{26, kTorcaa}, {27, kToweaa}, {53, kToacaa}}},
                                 .statementRoutine = "Form_toafia",
                                 .twinRoutine = "Form_toafif"};
// Shares the worksheet kTowfrm with kFarming and takes the lines after it: 29 and 30 for the
// statements, 89 and 94 for the second parts. A change to the base or the column count of one kind
// must keep clear of the other.
constexpr StatementKind kFarmingSecond{.columnCell = 185,
                                       .maxColumn = 2,
                                       .statementLine = {1, 28},
                                       .twinLine = {5, 84},
                                       .columnIndexCell = 333,
                                       .statementMap = 16,
                                       .twinMap = 32,
                                       .links = {{{43, kTorcaa}, {44, kToweaa}, {323, kToacaa}, {157, kTowmia}}},
                                       .statementRoutine = "Form_toafrd",
                                       .twinRoutine = "Form_toafri"};
constexpr StatementKind kFarming{.columnCell = 337,
                                 .maxColumn = 3,
                                 .statementLine = {1, 25},
                                 .twinLine = {5, 69},
                                 .columnIndexCell = 435,
                                 .statementMap = 23,
                                 .twinMap = 33,
                                 .links = {{{279, kTorcaa}, {280, kToweaa}, {390, kToacaa}, {309, kTowmia}}},
                                 .statementRoutine = "Form_toafra",
                                 .twinRoutine = "Form_toafrf"};
constexpr StatementKind kListed{.columnCell = 84,
                                .maxColumn = 2,
                                .statementLine = {1, 30},
                                .twinLine = {5, 94},
                                .columnIndexCell = 347,
                                .statementMap = 58,
                                .twinMap = 59,
                                .links = {{{28, kTorcaa}, {283, kToacaa}, {29, kToweaa}}},
                                .statementRoutine = "",
                                .twinRoutine = ""};
// A listed statement on the commission worksheet sits at fixed lines.
constexpr StatementKind kListedOnCommission{.columnCell = 84,
                                            .maxColumn = 2,
                                            .statementLine = {0, 15},
                                            .twinLine = {0, 16},
                                            .columnIndexCell = 347,
                                            .statementMap = 58,
                                            .twinMap = 59,
                                            .links = {{{28, kTorcaa}, {283, kToacaa}, {29, kToweaa}}},
                                            .statementRoutine = "",
                                            .twinRoutine = ""};

// The position in the array is the column, so rows must not be reordered: column 3 reads element
// 2, the kToabuc row. The two unused schedule entries of each row stay at 0.
constexpr std::array<AliasRow, 5> kBusinessRows{{
    {.statement = kToabua,
     .twin = kToabuf,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcba, .twin = kTorcbf},
                    {.schedule = kToweaa, .statement = kToweba, .twin = kTowebf}}}},
    {.statement = kToabub,
     .twin = kToabug,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcbb, .twin = kTorcbg},
                    {.schedule = kToweaa, .statement = kTowebb, .twin = kTowebg}}}},
    {.statement = kToabuc,
     .twin = kToabuh,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcbc, .twin = kTorcbh},
                    {.schedule = kToweaa, .statement = kTowebc, .twin = kTowebh}}}},
    {.statement = kToabud,
     .twin = kToabui,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcbd, .twin = kTorcbu},
                    {.schedule = kToweaa, .statement = kTowebd, .twin = kTowebi}}}},
    {.statement = kToabue,
     .twin = kToabuj,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcbe, .twin = kTorcbj},
                    {.schedule = kToweaa, .statement = kTowebe, .twin = kTowebj}}}},
}};
// Built like the business rows, with one row for each of the five columns that kProfessional
// allows.
constexpr std::array<AliasRow, 5> kProfessionalRows{{
    {.statement = kToapra,
     .twin = kToaprf,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcpa, .twin = kTorcpf},
                    {.schedule = kToweaa, .statement = kTowepa, .twin = kTowepf}}}},
    {.statement = kToaprb,
     .twin = kToaprg,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcpb, .twin = kTorcpg},
                    {.schedule = kToweaa, .statement = kTowepb, .twin = kTowepg}}}},
    {.statement = kToaprc,
     .twin = kToaprh,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcpc, .twin = kTorcph},
                    {.schedule = kToweaa, .statement = kTowepc, .twin = kToweph}}}},
    {.statement = kToaprd,
     .twin = kToapri,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcpd, .twin = kTorcpu},
                    {.schedule = kToweaa, .statement = kTowepd, .twin = kTowepi}}}},
    {.statement = kToapre,
     .twin = kToaprj,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcpe, .twin = kTorcpj},
                    {.schedule = kToweaa, .statement = kTowepe, .twin = kTowepj}}}},
}};
// A single row is enough because kCommission stops at column 1.
constexpr std::array<AliasRow, 1> kCommissionRows{
    {{.statement = kToacoa,
      .twin = kToacof,
      .schedules = {{{.schedule = kTorcaa, .statement = kTorcca, .twin = kTorccf},
                     {.schedule = kToweaa, .statement = kToweca, .twin = kTowecf}}}}}};
// The schedules are listed here in another order than in kFishing's links. That does no harm,
// since an alias is found by schedule number and not by position.
constexpr std::array<AliasRow, 5> kFishingRows{{
    {.statement = kToafia,
     .twin = kToafif,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcfa, .twin = kTorcff},
                    {.schedule = kToacaa, .statement = kToacga, .twin = kToacgf},
                    {.schedule = kToweaa, .statement = kTowefa, .twin = kToweff}}}},
    {.statement = kToafib,
     .twin = kToafig,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcfb, .twin = kTorcfg},
                    {.schedule = kToacaa, .statement = kToacgb, .twin = kToacgg},
                    {.schedule = kToweaa, .statement = kTowefb, .twin = kTowefg}}}},
    {.statement = kToafic,
     .twin = kToafih,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcfc, .twin = kTorcfh},
                    {.schedule = kToacaa, .statement = kToacgc, .twin = kToacgh},
                    {.schedule = kToweaa, .statement = kTowefc, .twin = kTowefh}}}},
    {.statement = kToafid,
     .twin = kToafii,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcfd, .twin = kTorcfi},
                    {.schedule = kToacaa, .statement = kToacgd, .twin = kToacgi},
                    {.schedule = kToweaa, .statement = kTowefd, .twin = kTowefi}}}},
    {.statement = kToafie,
     .twin = kToafij,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcfe, .twin = kTorcfj},
                    {.schedule = kToacaa, .statement = kToacge, .twin = kToacgj},
                    {.schedule = kToweaa, .statement = kTowefe, .twin = kTowefj}}}},
}};
// These rows leave both toansa fields at 0, so MakeStatement creates just the statement and its
// second part for this kind.
constexpr std::array<AliasRow, 2> kFarmingSecondRows{{
    {.statement = kToafrd,
     .twin = kToafri,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcad, .twin = kTorcai},
                    {.schedule = kToacaa, .statement = kToacad, .twin = kToacai},
                    {.schedule = kToweaa, .statement = kTowead, .twin = kToweai},
                    {.schedule = kTowmia, .statement = kTowmid, .twin = kTowmii}}}},
    {.statement = kToafre,
     .twin = kToafrj,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcae, .twin = kTorcaj},
                    {.schedule = kToacaa, .statement = kToacae, .twin = kToacaj},
                    {.schedule = kToweaa, .statement = kToweae, .twin = kToweaj},
                    {.schedule = kTowmia, .statement = kTowmie, .twin = kTowmij}}}},
}};
// These rows set the toansa fields, which is what makes MakeStatement add the two toansa copies.
// In the first row the alias of each schedule for the statement is the schedule's own number; the
// later rows have separate ones.
constexpr std::array<AliasRow, 3> kFarmingRows{{
    {.statement = kToafra,
     .twin = kToafrf,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcaa, .twin = kTorcaf},
                    {.schedule = kToacaa, .statement = kToacaa, .twin = kToacaf},
                    {.schedule = kToweaa, .statement = kToweaa, .twin = kToweaf},
                    {.schedule = kTowmia, .statement = kTowmia, .twin = kTowmif}}},
     .toansaBefore = kToansa,
     .toansaAfter = kToansf},
    {.statement = kToafrb,
     .twin = kToafrg,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcab, .twin = kTorcag},
                    {.schedule = kToacaa, .statement = kToacab, .twin = kToacag},
                    {.schedule = kToweaa, .statement = kToweab, .twin = kToweag},
                    {.schedule = kTowmia, .statement = kTowmib, .twin = kTowmig}}},
     .toansaBefore = kToansb,
     .toansaAfter = kToansg},
    {.statement = kToafrc,
     .twin = kToafrh,
     .schedules = {{{.schedule = kTorcaa, .statement = kTorcac, .twin = kTorcah},
                    {.schedule = kToacaa, .statement = kToacac, .twin = kToacah},
                    {.schedule = kToweaa, .statement = kToweac, .twin = kToweah},
                    {.schedule = kTowmia, .statement = kTowmic, .twin = kTowmih}}},
     .toansaBefore = kToansc,
     .toansaAfter = kToansh},
}};

// The alias rows of listed statements, by list form, the copy's own parent
// form (one of two) and column.
struct ListAliasRow {
    // Compared with the run's listForm, so rows of the two list forms can share one table.
    std::uint16_t listForm;
    // A match on either parent is enough. The parent tells pairs of rows with the same list form
    // and column apart: in column 1, a kToatta copy under kToattb gets the kToatta row and one
    // under kToattd gets the kToattc row.
    std::uint16_t parentA, parentB;
    std::int32_t column;  // 0: either column
    // Stored by value inside the table. AliasesOf returns a pointer to it, which stays valid
    // because the table is a constant with static storage.
    AliasRow aliases;
};

// The search stops at the first row that fits, so no two rows should accept the same list form,
// column and parent. A list form without rows here has its copies passed over. The kToatta rows
// name kToacaa with aliases of 0, which gives the same result as leaving that schedule out.
constexpr std::array<ListAliasRow, 9> kListRows{{
    {.listForm = kToatta,
     .parentA = kToatta,
     .parentB = kToattb,
     .column = 1,
     .aliases = {.statement = kToatta,
                 .twin = kToattk,
                 .schedules = {{{.schedule = kTorcaa, .statement = kTorcbz, .twin = kTorcbx},
                                {.schedule = kToacaa, .statement = 0, .twin = 0},
                                {.schedule = kToweaa, .statement = kTowebz, .twin = kTowebx}}}}},
    {.listForm = kToatta,
     .parentA = kToatta,
     .parentB = kToattb,
     .column = 2,
     .aliases = {.statement = kToattb,
                 .twin = kToattl,
                 .schedules = {{{.schedule = kTorcaa, .statement = kTorcby, .twin = kTorcbw},
                                {.schedule = kToacaa, .statement = 0, .twin = 0},
                                {.schedule = kToweaa, .statement = kToweby, .twin = kTowebw}}}}},
    {.listForm = kToatta,
     .parentA = kToattc,
     .parentB = kToattd,
     .column = 1,
     .aliases = {.statement = kToattc,
                 .twin = kToattm,
                 .schedules = {{{.schedule = kTorcaa, .statement = kTorcpz, .twin = kTorcpx},
                                {.schedule = kToacaa, .statement = 0, .twin = 0},
                                {.schedule = kToweaa, .statement = kTowepz, .twin = kTowepx}}}}},
    {.listForm = kToatta,
     .parentA = kToattc,
     .parentB = kToattd,
     .column = 2,
     .aliases = {.statement = kToattd,
                 .twin = kToattn,
                 .schedules = {{{.schedule = kTorcaa, .statement = kTorcpy, .twin = kTorcpw},
                                {.schedule = kToacaa, .statement = 0, .twin = 0},
                                {.schedule = kToweaa, .statement = kTowepy, .twin = kTowepw}}}}},
    {.listForm = kToatta,
     .parentA = kToatti,
     .parentB = 1,
     .column = 0,
     .aliases = {.statement = kToatti,
                 .twin = kToatts,
                 .schedules = {{{.schedule = kTorcaa, .statement = kTorccz, .twin = kTorccx},
                                {.schedule = kToacaa, .statement = 0, .twin = 0},
                                {.schedule = kToweaa, .statement = kTowecz, .twin = kTowecx}}}}},
    {.listForm = kToatte,
     .parentA = kToatte,
     .parentB = kToattf,
     .column = 1,
     .aliases = {.statement = kToatte,
                 .twin = kToatto,
                 .schedules = {{{.schedule = kTorcaa, .statement = kTorcaz, .twin = kTorcax},
                                {.schedule = kToacaa, .statement = kToacaz, .twin = kToacax},
                                {.schedule = kToweaa, .statement = kToweaz, .twin = kToweax}}}}},
    {.listForm = kToatte,
     .parentA = kToatte,
     .parentB = kToattf,
     .column = 2,
     .aliases = {.statement = kToattf,
                 .twin = kToattp,
                 .schedules = {{{.schedule = kTorcaa, .statement = kTorcay, .twin = kTorcaw},
                                {.schedule = kToacaa, .statement = kToacay, .twin = kToacaw},
                                {.schedule = kToweaa, .statement = kToweay, .twin = kToweaw}}}}},
    {.listForm = kToatte,
     .parentA = kToattg,
     .parentB = kToatth,
     .column = 1,
     .aliases = {.statement = kToattg,
                 .twin = kToattq,
                 .schedules = {{{.schedule = kTorcaa, .statement = kTorcfz, .twin = kTorcfx},
                                {.schedule = kToacaa, .statement = kToacgz, .twin = kToacgx},
                                {.schedule = kToweaa, .statement = kTowefz, .twin = kTowefx}}}}},
    {.listForm = kToatte,
     .parentA = kToattg,
     .parentB = kToatth,
     .column = 2,
     .aliases = {.statement = kToatth,
                 .twin = kToattr,
                 .schedules = {{{.schedule = kTorcaa, .statement = kTorcfy, .twin = kTorcfw},
                                {.schedule = kToacaa, .statement = kToacgy, .twin = kToacgw},
                                {.schedule = kToweaa, .statement = kTowefy, .twin = kTowefw}}}}},
}};

// The aliases of copy `copy` in column k; null when no row fits (the copy is
// then passed over).
const AliasRow* AliasesOf(const StatementRun& run, const FormCopy& copy, std::int32_t k)
{
    // The lower bound is tested before k - 1 is cast to an unsigned index; a k of 0 would
    // otherwise turn into a huge one. k = 5 with five rows is the last that passes and reads
    // element 4.
    if (run.listForm == 0)
        return k >= 1 && static_cast<std::size_t>(k) <= run.rows.size() ? &run.rows[static_cast<std::size_t>(k - 1)]
                                                                        : nullptr;
    // A row with column 0 accepts either column, so a copy under kToatti gets the same aliases in
    // column 1 as in column 2.
    for (const ListAliasRow& row : kListRows) {
        if (row.listForm != run.listForm || (row.column != 0 && row.column != k)) continue;
        if (copy.parentForm == row.parentA || copy.parentForm == row.parentB) return &row.aliases;
    }
    // Reached when the copy's parent form is in none of the rows for this list and column. Both
    // passes of TransferStatements then leave the copy alone.
    return nullptr;
}

// Looks up the alias for one schedule in a row, for the statement or the second part. Callers pass
// a real schedule number; a 0 would match the unused entries.
std::uint16_t ScheduleAliasOf(const AliasRow& row, std::uint16_t schedule, bool twin)
{
    for (const ScheduleAlias& alias : row.schedules)
        if (alias.schedule == schedule) return twin ? alias.twin : alias.statement;
    // No entry for the schedule gives 0, the same value as an entry whose alias is 0, so the
    // caller cannot tell the two apart.
    return 0;
}

// Starts from a location that accepts anything and then fixes the form and the side. Callers that
// do not care about the side leave it at -1; FindCounterpart names one, so that a link to the
// other return's statement is not taken for a match.
Location FormPattern(std::uint16_t form, std::int16_t side = -1)
{
    Location pattern = InitLocationAny();
    pattern.form = form;
    pattern.side = side;
    return pattern;
}

// Reads a column number and turns a missing cell, or one that holds no long, into 0. As valid
// columns start at 1, the callers' range check then rejects the copy without a separate test.
std::int32_t ColumnOf(FormCopy& copy, std::uint16_t cell)
{
    const FormCell* column = CopyCellOf(cell, copy);
    return column == nullptr || column->type != CellType::kLong ? 0 : column->longValue;
}

// The summary line a statement hangs from: its first parent link from the
// lookup form, else (a statement made here) from the worksheet new
// statements are linked from.
const FormLink* SummaryLinkOf(const StatementRun& run, const FormSet& set, const FormCopy& copy)
{
    // The search accepts a link from any copy of the lookup form, and the line of the link found
    // is what SetColumnIndex later turns into the column index.
    if (const FormLink* link = FirstCopyParent(set, copy.formNumber, copy.copyNumber, FormPattern(run.lookupForm)))
        return link;
    // The second search is worth making only when the two forms differ; otherwise it would repeat
    // the first.
    if (run.madeFrom != run.lookupForm)
        return FirstCopyParent(set, copy.formNumber, copy.copyNumber, FormPattern(run.madeFrom));
    return nullptr;
}

// The statement of the other return under the given line: under the current
// copy of the lookup form, else under the worksheet new statements are
// linked from (where this transfer put it). 0 when none.
std::uint16_t FindCounterpart(const StatementRun& run, const FormSet& set, std::int16_t side, std::uint16_t line)
{
    // The side is part of the pattern, so only a link to a statement in the return being searched
    // counts.
    const Location pattern = FormPattern(run.statement, side);
    for (const std::uint16_t form : {run.lookupForm, run.madeFrom}) {
        // A link alone is not enough: the copy it names must also be present in the set. If it is
        // not, the search goes on to the second form rather than returning a number nobody can
        // open.
        if (const FormLink* found = FirstLineChild(set, InitCellAddress(form, 0, line), pattern))
            if (FindFormCopy(run.statement, found->key.copy, set) != nullptr) return found->key.copy;
    }
    // Because 0 means "none", the caller takes it as the order to make a statement.
    return 0;
}

// Writes the statement's column into its index cell, worked out from the line the statement really
// hangs from and not from k. It does nothing when the kind has no such cell or when the cell is
// missing or not a long.
void SetColumnIndex(const StatementRun& run, FormCopy& copy, std::uint16_t summaryLine)
{
    const StatementKind& kind = *run.kind;
    if (kind.columnIndexCell == 0) return;
    FormCell* cell = CopyCellOf(kind.columnIndexCell, copy);
    if (cell == nullptr || cell->type != CellType::kLong) return;
    const std::int32_t value =
        kind.statementLine.perColumn == 0 ? 1 : static_cast<std::int32_t>(summaryLine) - kind.statementLine.base;
    StoreLong(*cell, value);
}

// Copy numbers of a statement and its second part in the receiving return. A 0 means that part
// does not exist, and the later steps leave it out.
struct MadeStatement {
    std::uint16_t statement = 0;
    std::uint16_t twin = 0;
};

// A new statement and second part in the return of `side`, linked from the
// summary worksheet's lines; farming statements get their two toansa
// copies, linked from the same summary copy at lines k + 68 and k + 109,
// where the statement's routine looks for them.
MadeStatement MakeStatement(FormPosition& position, const StatementRun& run, const AliasRow& aliases, std::int32_t k,
                            std::int16_t side)
{
    // Both numbers start at 0, so an early return reports exactly what was created.
    MadeStatement made;
    const auto linkNew = [&](std::uint16_t from, std::uint16_t fromCopy, std::uint16_t line, std::uint16_t form,
                             std::uint16_t alias) -> std::uint16_t {
        // Both ends of the link carry the receiving side, so the worksheet and the new copy belong
        // to the same return. Copy 0 in the target asks for a new copy, whose number comes back in
        // the result.
        Location a = InitLocationCell(from, fromCopy, line, side);
        Location b = InitLocationCopy(form, 0, side);
        const std::optional<Location> target = CreateCopyLinkNumbered(position, a, b, alias);
        // A link that could not be made is reported as 0, in line with the meaning of 0 in
        // MadeStatement.
        return target ? target->copy : std::uint16_t{0};
    };
    if (aliases.toansaBefore != 0)
        linkNew(run.madeFrom, 0, static_cast<std::uint16_t>(k + 68), kToansa, aliases.toansaBefore);
    made.statement = linkNew(run.madeFrom, 0, run.kind->statementLine.Of(k), run.statement, aliases.statement);
    // Without a statement there is nothing for a second part to belong to, so neither it nor the
    // second toansa copy is made.
    if (made.statement == 0) return made;
    if (aliases.toansaAfter != 0)
        linkNew(run.madeFrom, 0, static_cast<std::uint16_t>(k + 109), kToansa, aliases.toansaAfter);
    // This may still give 0 while the statement exists. The caller then has no receiving second
    // part and fills the statement alone.
    made.twin = linkNew(run.madeFrom, 0, run.kind->twinLine.Of(k), run.twin, aliases.twin);
    return made;
}

// Lines of the source's copies that reach a schedule give the receiving
// copies the same link, unless the receiving line has one already.
void LinkSchedules(FormPosition& position, const StatementRun& run, const AliasRow& aliases, const FormSet& fromSet,
                   const FormCopy& fromStatement, const FormCopy* fromTwin, const FormSet& toSet, std::int16_t toSide,
                   std::uint16_t statementCopy, std::uint16_t twinCopy)
{
    // For each schedule line the statement is handled first and then the second part, each against
    // its own counterpart in the receiving return.
    for (const ScheduleLink& link : run.kind->links) {
        if (link.line == 0) continue;
        for (const bool twin : {false, true}) {
            const FormCopy* from = twin ? fromTwin : &fromStatement;
            const std::uint16_t toForm = twin ? run.twin : run.statement;
            const std::uint16_t toCopy = twin ? twinCopy : statementCopy;
            // Any missing end skips just this half: no second part in the source, none made in the
            // receiving return, or a number without a copy behind it.
            if (from == nullptr || toCopy == 0 || FindFormCopy(toForm, toCopy, toSet) == nullptr) continue;
            const Location pattern = FormPattern(link.schedule);
            // The source's link is searched in the source's set and the receiving one's in its
            // own. The schedule pattern names no side, so a link counts whichever return the
            // schedule is in.
            const FormLink* x =
                FirstLineChild(fromSet, InitCellAddress(from->formNumber, from->copyNumber, link.line), pattern);
            const FormLink* y = FirstLineChild(toSet, InitCellAddress(toForm, toCopy, link.line), pattern);
            // Nothing to pass on, or the line is linked already. The second test keeps a repeated
            // transfer from adding the link again and leaves a link the user's return already had
            // untouched.
            if (x == nullptr || y != nullptr) continue;
            // The side and copy number come from the source's link, so the receiving line is
            // pointed at the same schedule copy and not at one of its own. Only the alias is
            // chosen anew, by schedule and by which of the two parts is linked.
            LinkCopyValuesNumbered(position, toSide, toForm, toCopy, link.line, x->key.side, link.schedule, x->key.copy,
                                   0, ScheduleAliasOf(aliases, link.schedule, twin));
        }
    }
}

// Copies the mapped cells of a statement and, if both returns have one, of its second part. A
// missing second part on either side does not stop the statement from being copied.
void CopyStatementCells(FormPosition& position, const StatementRun& run, const FormCopy& statement,
                        const FormCopy* twin, FormCopy& toStatement, FormCopy* toTwin)
{
    CopyMappedCellMarks(position, statement, toStatement, run.kind->statementMap, 0);
    if (twin != nullptr && toTwin != nullptr) {
        // The second part goes through two maps: the one it shares with the statement, then its
        // own. A cell named in both is handled by its own map last.
        CopyMappedCellMarks(position, *twin, *toTwin, run.kind->statementMap, 0);
        CopyMappedCellMarks(position, *twin, *toTwin, run.kind->twinMap, 0);
    }
}

// The routines are given only a name and the position, so the copies and the side they work on
// must be set beforehand. This function selects the copies; the caller must already have switched
// to the side that owns the set.
void RunStatementRoutines(FormPosition& position, const StatementRun& run, FormSet& set, std::uint16_t copy)
{
    SelectFormCopy(run.statement, copy, set);
    // The second part is selected by the statement's copy number. The whole transfer relies on the
    // two sharing one number, as do the lookups of the second part from a statement's copyNumber.
    SelectFormCopy(run.twin, copy, set);
    RunNamedRoutine(position, run.statementRoutine);
    RunNamedRoutine(position, run.twinRoutine);
}

// Works in two passes. The first pushes each usable statement of the current return into the
// partner's and overwrites the mapped cells there; the second brings back statements the current
// return lacks. Where both have a statement, the current return's figures therefore win. The side
// and the selected copies of the current return are put back at the end.
void TransferStatements(FormPosition& position, const StatementRun& run)
{
    const CoupledReturns r = CoupledReturnsOf(position);
    if (r.current == nullptr || r.partner == nullptr) return;
    FormSlot* currentSlot = FormSlotOf(run.statement, *r.current);
    FormSlot* partnerSlot = FormSlotOf(run.statement, *r.partner);
    // The two slots must be different. Each pass walks one slot while new copies go into the
    // other, so a walk does not meet the copies it is making itself.
    if (currentSlot == nullptr || partnerSlot == nullptr || currentSlot == partnerSlot) return;
    // The routines of the second pass select other copies in the current return, so the ones
    // selected now are noted for the end.
    const std::uint16_t rememberedStatement = CurrentFormCopyNumber(run.statement, *r.current);
    const std::uint16_t rememberedTwin = CurrentFormCopyNumber(run.twin, *r.current);
    const auto c = static_cast<std::int16_t>(r.currentSide);
    const auto p = static_cast<std::int16_t>(r.partnerSide);
    const StatementKind& kind = *run.kind;

    // First pass: every statement of the current return into the partner's.
    for (FormCopy* a = FirstCopy(*currentSlot); a != nullptr; a = NextCopy(*a, *currentSlot)) {
        // The column is read from the statement itself. Copies without a valid column, a fitting
        // alias row, a summary link or a second part are skipped, and nothing is written for them.
        const std::int32_t k = ColumnOf(*a, kind.columnCell);
        if (k < 1 || k > kind.maxColumn) continue;
        const AliasRow* aliases = AliasesOf(run, *a, k);
        // The summary link is searched only once aliases are known; a null here covers both
        // failures and is tested below together with the second part.
        const FormLink* summary = aliases == nullptr ? nullptr : SummaryLinkOf(run, *r.current, *a);
        FormCopy* twin = FindFormCopy(run.twin, a->copyNumber, *r.current);
        if (summary == nullptr || twin == nullptr) continue;
        const Location summaryKey = summary->key;
        // Stored in the source before its cells are copied, so the index is up to date by the time
        // CopyStatementCells reads the source.
        SetColumnIndex(run, *a, summaryKey.cell);

        // The partner's side stays current while the statement is found or made, filled and
        // calculated, because the routines work on the current side. Line by line, this must be
        // undone before the next copy of the walk is read.
        SetPositionSide(r.partnerSide, position);
        MadeStatement target;
        target.statement = FindCounterpart(run, *r.partner, p, kind.statementLine.Of(k));
        // An existing statement is taken to have a second part with the same number. If it has
        // none, FindFormCopy below returns null and only the statement is filled.
        target.twin = target.statement;
        if (target.statement == 0) target = MakeStatement(position, run, *aliases, k, p);
        FormCopy* to = FindFormCopy(run.statement, target.statement, *r.partner);
        FormCopy* toTwin = target.twin == 0 ? nullptr : FindFormCopy(run.twin, target.twin, *r.partner);
        // Null when the statement could be neither found nor made; the loop then goes on with the
        // next copy after restoring the side.
        if (to != nullptr) {
            // The cells and schedule links come first and the routines last, so that the routines
            // calculate from the figures and links just brought over.
            CopyStatementCells(position, run, *a, twin, *to, toTwin);
            LinkSchedules(position, run, *aliases, *r.current, *a, twin, *r.partner, p, target.statement, target.twin);
            RunStatementRoutines(position, run, *r.partner, target.statement);
        }
        SetPositionSide(r.currentSide, position);
    }

    // Second pass: what only the partner has into the current return.
    SetPositionSide(r.partnerSide, position);
    // This walk also meets the statements the first pass has just put into the partner's return.
    // They normally have a counterpart in the current return, so their cells are not copied back.
    for (FormCopy* g = FirstCopy(*partnerSlot); g != nullptr; g = NextCopy(*g, *partnerSlot)) {
        const std::int32_t k = ColumnOf(*g, kind.columnCell);
        if (k < 1 || k > kind.maxColumn) continue;
        const AliasRow* aliases = AliasesOf(run, *g, k);
        const FormLink* summary = aliases == nullptr ? nullptr : SummaryLinkOf(run, *r.partner, *g);
        FormCopy* twin = FindFormCopy(run.twin, g->copyNumber, *r.partner);
        if (summary == nullptr || twin == nullptr) continue;
        // The key is held by value because it is read again after MakeStatement, which adds links
        // in between.
        const Location summaryKey = summary->key;

        SetPositionSide(r.currentSide, position);
        MadeStatement target;
        target.statement = FindCounterpart(run, *r.current, c, kind.statementLine.Of(k));
        target.twin = target.statement;
        // Noted before MakeStatement replaces the 0 in target, since that 0 is the only sign that
        // the statement was missing.
        const bool made = target.statement == 0;
        if (made) target = MakeStatement(position, run, *aliases, k, c);
        FormCopy* to = FindFormCopy(run.statement, target.statement, *r.current);
        FormCopy* toTwin = target.twin == 0 ? nullptr : FindFormCopy(run.twin, target.twin, *r.current);
        if (to != nullptr) {
            // Cells are copied just into a statement made here. One that was already in the
            // current return was the source of the first pass, and copying into it would put the
            // partner's figures over the user's own.
            if (made) {
                SetColumnIndex(run, *g, summaryKey.cell);
                CopyStatementCells(position, run, *g, twin, *to, toTwin);
            }
            // Links and routines are done for existing statements too, so a schedule link that
            // only the partner has still reaches the current return, and the routines then see it.
            LinkSchedules(position, run, *aliases, *r.partner, *g, twin, *r.current, c, target.statement, target.twin);
            RunStatementRoutines(position, run, *r.current, target.statement);
        }
        // The partner's side is made current again for the next copy of this walk.
        SetPositionSide(r.partnerSide, position);
    }

    // The side is restored first and then the two selections noted at the start, so the caller
    // finds the current return as it left it.
    SetPositionSide(r.currentSide, position);
    SelectFormCopy(run.statement, rememberedStatement, *r.current);
    SelectFormCopy(run.twin, rememberedTwin, *r.current);
}

// The second-part form of a parametrised statement form.
std::uint16_t TwinOf(std::uint16_t form, std::uint16_t usual, std::uint16_t usualTwin, std::uint16_t otherTwin)
{
    // Only the usual form is tested; any other number gets otherTwin, so callers must pass one of
    // the two forms they know.
    return form == usual ? usualTwin : otherTwin;
}

// ---------------------------------------------------------------------------
// Rental statements

constexpr std::uint16_t kRentalColumnCell = 113;
// Must not exceed the size of kRentalAliases, which is indexed with k - 1.
constexpr std::int32_t kRentalMaxColumn = 10;
constexpr std::uint16_t kRentalColumnIndexCell = 1;
// Applied to each rental that is filled. The second-part map below is added only when cell 77 of
// the source is not zero.
constexpr int kRentalMap = 29;
constexpr int kRentalSecondPartMap = 30;
// Indexed by column: column 1 is kToasra and column 10 is kToasrj. Used only when the form is
// kToasra itself.
constexpr std::array<std::uint16_t, 10> kRentalAliases{kToasra, kToasrb, kToasrc, kToasrd, kToasre,
                                                       kToasrf, kToasrg, kToasrh, kToasri, kToasrj};

// A missing cell, or one that holds no amount, counts as 0.0, so FillRental treats it like an
// empty amount.
double AmountAt(FormCopy& copy, std::uint16_t cell)
{
    const FormCell* c = CopyCellOf(cell, copy);
    return c == nullptr || c->type != CellType::kAmount ? 0.0 : c->amount;
}

// Cells of the source rental copy z into the receiving copy.
void FillRental(FormPosition& position, std::uint16_t form, FormCopy& z, FormCopy& receiving, int receivingSide)
{
    FormCell* rent = CopyCellOf(75, receiving);
    FormCell* otherRent = CopyCellOf(77, receiving);
    const FormCell* total = CopyCellOf(206, z);
    // Cell 75 of the source decides where its total from cell 206 goes. With 75 at 4000 and 206 at
    // 10000, the receiving cell 75 gets 10000 and 77 is cleared; with 75 at 0, cell 75 is cleared
    // and 77 gets the 10000. Cell 77 is touched here only on kToasra.
    if (AmountAt(z, 75) != 0.0) {
        if (rent != nullptr && total != nullptr) CopyCellPlain(rent, total);
        if (form == kToasra && otherRent != nullptr) StoreAmount(*otherRent, 0.0);
    } else {
        if (rent != nullptr && rent->type == CellType::kAmount) StoreAmount(*rent, 0.0);
        if (form == kToasra && otherRent != nullptr && total != nullptr) CopyCellPlain(otherRent, total);
    }
    // The mapped cells follow the two amounts above, so for a cell that is handled in both places
    // the map has the last word.
    CopyMappedCellMarks(position, z, receiving, kRentalMap, 0);
    if (AmountAt(z, 77) != 0.0) CopyMappedCellMarks(position, z, receiving, kRentalSecondPartMap, 0);
    FormSet* set = PositionFormSet(receivingSide, position);
    if (set == nullptr) return;
    // The receiving copy becomes the selected one, because the routine below is called by name and
    // is not told which copy to work on.
    SelectFormCopy(form, receiving.copyNumber, *set);
    // Other rental forms end here: they get the cells, but no routine run and no exchange of cells
    // 207 and 114.
    if (form != kToasra) return;
    // The side is saved and put back around the routine, since the callers do not switch to the
    // receiving return before they call this function.
    const int side = CurrentSideOf(position);
    SetPositionSide(receivingSide, position);
    RunNamedRoutine(position, "Form_toasra");
    SetPositionSide(side, position);
    // Each statement takes the other's cell 114 into its own cell 207. This comes after the
    // routine so that the receiving copy's 114 is read as the routine left it. The source is
    // written to as well, which is why z is not const.
    CopyCellPlain(CopyCellOf(207, receiving), CopyCellOf(114, z));
    CopyCellPlain(CopyCellOf(207, z), CopyCellOf(114, receiving));
}

}  // namespace

// The worksheet kTowbus serves both to look up statements and to link new ones, so the fallback
// search in SummaryLinkOf is not used. The same holds for the professional and commission
// transfers.
long Transfer_toabua(FormPosition& position)
{
    TransferStatements(position, {.kind = &kBusiness,
                                  .statement = kToabua,
                                  .twin = kToabuf,
                                  .lookupForm = kTowbus,
                                  .madeFrom = kTowbus,
                                  .rows = kBusinessRows,
                                  .statementRoutine = "Form_toabua",
                                  .twinRoutine = "Form_toabuf"});
    return 0;
}

long Transfer_toapra(FormPosition& position)
{
    TransferStatements(position, {.kind = &kProfessional,
                                  .statement = kToapra,
                                  .twin = kToaprf,
                                  .lookupForm = kTowprf,
                                  .madeFrom = kTowprf,
                                  .rows = kProfessionalRows,
                                  .statementRoutine = "Form_toapra",
                                  .twinRoutine = "Form_toaprf"});
    return 0;
}

long Transfer_toacoa(FormPosition& position)
{
    TransferStatements(position, {.kind = &kCommission,
                                  .statement = kToacoa,
                                  .twin = kToacof,
                                  .lookupForm = kTowcom,
                                  .madeFrom = kTowcom,
                                  .rows = kCommissionRows,
                                  .statementRoutine = "Form_toacoa",
                                  .twinRoutine = "Form_toacof"});
    return 0;
}

// Statements are looked up under form 308 first and under kTowfis second, while new ones are
// linked from kTowfis. The second part is kToafif for kToafia and form 400 for any other form
// passed in.
long Transfer_toafia(FormPosition& position, std::uint16_t form)
{
    TransferStatements(position, {.kind = &kFishing,
                                  .statement = form,
                                  .twin = TwinOf(form, kToafia, kToafif, 400),
                                  .lookupForm = 308,
                                  .madeFrom = kTowfis,
                                  .rows = kFishingRows,
                                  .statementRoutine = "Form_toafia",
                                  .twinRoutine = "Form_toafif"});
    return 0;
}

long Transfer_toafrd(FormPosition& position, std::uint16_t form)
{
    TransferStatements(position, {.kind = &kFarmingSecond,
                                  .statement = form,
                                  .twin = TwinOf(form, kToafrd, kToafri, 398),
                                  .lookupForm = 305,
                                  .madeFrom = kTowfrm,
                                  .rows = kFarmingSecondRows,
                                  .statementRoutine = "Form_toafrd",
                                  .twinRoutine = "Form_toafri"});
    return 0;
}

// The one kind whose new statements bring toansa copies along, through kFarmingRows.
long Transfer_toafra(FormPosition& position, std::uint16_t form)
{
    TransferStatements(position, {.kind = &kFarming,
                                  .statement = form,
                                  .twin = TwinOf(form, kToafra, kToafrf, 396),
                                  .lookupForm = 305,
                                  .madeFrom = kTowfrm,
                                  .rows = kFarmingRows,
                                  .statementRoutine = "Form_toafra",
                                  .twinRoutine = "Form_toafrf"});
    return 0;
}

// One list form can hang from several worksheets, so a run handles a single pair of list and
// worksheet. Copies linked from another worksheet find no summary link in SummaryLinkOf and wait
// for the run of their own.
long TransferStatementList(FormPosition& position, std::uint16_t listForm, std::uint16_t summaryForm)
{
    // The second-part form follows from the list form; 407 goes with 411 and whatever is left goes
    // with 412.
    const std::uint16_t twin = listForm == kToatta   ? kToattk
                               : listForm == kToatte ? kToatto
                               : listForm == 407     ? 411
                                                     : 412;
    const bool receipts = listForm == kToatta;
    // On kTowcom the listed statement has fixed lines, 15 and 16, so that worksheet needs its own
    // kind. The alias rows are left empty because listForm sends AliasesOf to kListRows.
    TransferStatements(position, {.kind = summaryForm == kTowcom ? &kListedOnCommission : &kListed,
                                  .statement = listForm,
                                  .twin = twin,
                                  .lookupForm = summaryForm,
                                  .madeFrom = summaryForm,
                                  .rows = {},
                                  .listForm = listForm,
                                  .statementRoutine = receipts ? "Form_toatta" : "Form_toatte",
                                  .twinRoutine = receipts ? "Form_toattk" : "Form_toatto"});
    return 0;
}

// The rental version of the two-pass plan. It differs in that a statement has no separate
// second-part form, the summary worksheet is whatever form the statement hangs from, and schedule
// links are not carried over. As before, the current return overwrites the partner's, and the
// partner only supplies what is missing.
long Transfer_toasra(FormPosition& position, std::uint16_t form)
{
    const CoupledReturns r = CoupledReturnsOf(position);
    if (r.current == nullptr || r.partner == nullptr) return 0;
    FormSlot* currentSlot = FormSlotOf(form, *r.current);
    FormSlot* partnerSlot = FormSlotOf(form, *r.partner);
    if (currentSlot == nullptr || partnerSlot == nullptr || currentSlot == partnerSlot) return 0;
    const std::uint16_t remembered = CurrentCopyNumber(*currentSlot);

    // The statement under line k + 1 of the summary copy, made when missing.
    const auto counterpart = [&](FormCopy& source, FormSet& from, FormSet& to, int toSide, bool& made) -> FormCopy* {
        // Set to true only at the end, so each early return reports that nothing was made.
        made = false;
        const std::int32_t k = ColumnOf(source, kRentalColumnCell);
        if (k < 1 || k > kRentalMaxColumn) return nullptr;
        // Any parent form will do here. The form found is then used as the worksheet in the other
        // return too, both for the search and for a new link.
        const FormLink* summary = FirstCopyParentAny(from, source.formNumber, source.copyNumber);
        if (summary == nullptr) return nullptr;
        // Taken by value, since the key is still needed after the search and when the new link is
        // made.
        const Location key = summary->key;
        const auto setIndex = [&] {
            FormCell* index = CopyCellOf(kRentalColumnIndexCell, source);
            if (index != nullptr && index->type == CellType::kLong)
                StoreLong(*index, static_cast<std::int32_t>(key.cell) - 1);
        };
        // Towards the partner the index is stored whether or not a counterpart exists. In the
        // other direction it is stored only when one has to be made, so a partner statement that
        // already has its counterpart keeps its index.
        if (toSide == r.partnerSide) setIndex();
        const auto line = static_cast<std::uint16_t>(k + 1);
        const auto side = static_cast<std::int16_t>(toSide);
        // As in FindCounterpart, both the link and the copy behind it must exist; a link without a
        // copy falls through and a new statement is made.
        if (const FormLink* found = FirstLineChild(to, InitCellAddress(key.form, 0, line), FormPattern(form, side)))
            if (FormCopy* copy = FindFormCopy(form, found->key.copy, to)) return copy;
        // A partner statement without its counterpart: its index too.
        if (toSide != r.partnerSide) setIndex();
        // The range check on k above keeps k - 1 within the ten aliases. A form other than kToasra
        // is its own alias.
        const std::uint16_t alias = form == kToasra ? kRentalAliases[static_cast<std::size_t>(k - 1)] : form;
        Location a = InitLocationCell(key.form, 0, line, side);
        Location b = InitLocationCopy(form, 0, side);
        const std::optional<Location> target = CreateCopyLinkNumbered(position, a, b, alias);
        made = target.has_value();
        return target ? FindFormCopy(form, target->copy, to) : nullptr;
    };

    // Found or made, each counterpart in the partner's return is filled from the current return.
    for (FormCopy* z = FirstCopy(*currentSlot); z != nullptr; z = NextCopy(*z, *currentSlot)) {
        bool made = false;
        if (FormCopy* receiving = counterpart(*z, *r.current, *r.partner, r.partnerSide, made))
            FillRental(position, form, *z, *receiving, r.partnerSide);
    }
    for (FormCopy* z = FirstCopy(*partnerSlot); z != nullptr; z = NextCopy(*z, *partnerSlot)) {
        bool made = false;
        FormCopy* receiving = counterpart(*z, *r.partner, *r.current, r.currentSide, made);
        // The test on made protects statements the current return already had: they are not filled
        // from the partner's.
        if (receiving != nullptr && made) FillRental(position, form, *z, *receiving, r.currentSide);
    }
    // FillRental may have selected other copies of the current return, so the one noted at the
    // start is selected again.
    SetPositionSide(r.currentSide, position);
    SelectCopy(remembered, *currentSlot);
    return 0;
}

// Each list run follows the ordinary statements of its worksheet. kToatta is run for kTowbus,
// kTowprf and kTowcom and kToatte for kTowfis and kTowfrm; each run picks out its own copies by
// their summary link, so dropping one leaves the listed statements of that worksheet behind.
void TransferAllStatements(FormPosition& position)
{
    Transfer_toabua(position);
    TransferStatementList(position, kToatta, kTowbus);
    Transfer_toafia(position, kToafia);
    TransferStatementList(position, kToatte, kTowfis);
    Transfer_toafra(position, kToafra);
    Transfer_toafrd(position, kToafrd);
    TransferStatementList(position, kToatte, kTowfrm);
    Transfer_toapra(position);
    TransferStatementList(position, kToatta, kTowprf);
    Transfer_toacoa(position);
    TransferStatementList(position, kToatta, kTowcom);
}

}  // namespace quillon
