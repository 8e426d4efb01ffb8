// The dependants worksheet's checks, relationship codes and exclusive boxes;
// the declaration forms' exclusive pairs, identification texts and the
// hand-over of the disability answers to towpip.
#include "formroutines/dependant_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "formroutines/routine_support.h"

#include <array>
#include <string>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

constexpr int kDependantRows = 10;
constexpr int kRowStride = 18;

std::uint16_t RowLine(int base, int row)
{
    return static_cast<std::uint16_t>(base + kRowStride * row);
}

// The dependant row whose line (base + 18 k) is committed, or -1.
int CommittedRow(FormPosition& position, int base)
{
    for (int k = 0; k < kDependantRows; ++k) {
        if (IsCommitted(position, kTowdep, RowLine(base, k))) return k;
    }
    return -1;
}

bool IsCommittedPercentage(FormPosition& position)
{
    return CommittedRow(position, 54) >= 0 || CommittedRow(position, 55) >= 0 ||
           IsCommittedIn(position, kTowdep, 260, 279);
}

}  // namespace

std::int32_t Form_toadep(FormPosition& position)
{
    const bool onForm = IsCurrentForm(position, kTowdep) != 0;
    // When towdep is not the current form the line is 0 and the cell null, so the checks and the
    // hand-over are skipped and only the calculations run.
    const std::uint16_t line = onForm ? CommittedLine(position, kTowdep) : 0;
    FormCell* committed = line ? Line(position, kTowdep, line) : nullptr;
    // 1. Checks.
    if (onForm && committed) {
        if (IsCommittedPercentage(position) && LongIn(committed) > 100) return ShowEditCheck(5);
        const bool identityEntered = ((line == 6 || line == 7) && LongIn(committed) != 0) ||
                                     ((line == 8 || line == 9 || line == 10) && !TextIn(committed).empty());
        if (identityEntered && Lng(position, {kTowidt, 26}) == 5) return ShowEditCheck(4);
        if (line == 187 && (LongIn(committed) < 0 || LongIn(committed) > 10)) return ShowEditCheck(8);
        if (CommittedRow(position, 46) >= 0) {
            // The code is compared as text, so only an empty cell, "1" or "2" passes; "01" would
            // be refused.
            const std::string_view text = TextIn(committed);
            if (text != "" && text != "1" && text != "2") return ShowEditCheck(11);
        }
        // 2. Relationship code of the committed row.
        const int row = CommittedRow(position, 45);
        if (row >= 0) {
            FormCell* code = Line(position, kTowdep, static_cast<std::uint16_t>(355 + row));
            RunBody(position, CalcEntry::RelationshipCode, {code, committed});
        }
    }
    // 3. The dependant's rows.
    RunBody(position, CalcEntry::CopyToDependantRows);
    // 4. An answer committed here goes to the transfer worksheet; boxes 38 to 40 exclude each other.
    if (onForm && committed) {
        // All ten rows share this one target, so the answer committed last is the one it holds.
        if (CommittedRow(position, 47) >= 0) CopyTextInto(CellOn(position, {kTowtrn, 270}), committed);
        if (IsCommittedAny(position, kTowdep, {38, 39, 40}) && IsTickedCell(committed)) {
            // Only a tick empties the other two boxes; removing one leaves all three as they are.
            // The emptied boxes are not locked.
            for (std::uint16_t other : {38, 39, 40}) {
                if (other != line) StoreTextInto(Line(position, kTowdep, other), "");
            }
        }
        if (line == 7) RunBody(position, CalcEntry::Calc_towtwo);
    }
    // 5. Then the dependant and transfer worksheets.
    RunBody(position, CalcEntry::Calc_towdep);
    RunBody(position, CalcEntry::Calc_towtrn);
    return 0;
}

std::int32_t Form_toadec(FormPosition& position)
{
    // Handles ten neighbouring pairs, from 12 and 13 up to 30 and 31. Each pair is treated on its
    // own, so a mark in one does not affect the next.
    for (std::uint16_t first = 12; first <= 30; first += 2)
        KeepOneMarked(position, kToadec, {first, static_cast<std::uint16_t>(first + 1)});
    return 0;
}

std::int32_t Form_toadir(FormPosition& position)
{
    // 1. The date as words.
    FormCell* date = Line(position, kToadir, 1);
    // A zero date empties the words on every run. Otherwise they are rewritten only when the date
    // is committed, and an existing text stays.
    if (LongIn(date) == 0)
        StoreTextInto(Line(position, kToadir, 2), "");
    else if (IsCommitted(position, kToadir, 1))
        RunBody(position, CalcEntry::DateToText, {date, Line(position, kToadir, 2)});
    // 2. The name: the first name, or its initial when the whole name would
    // not fit in 47 characters.
    const FormCell* last = CellOn(position, {kTowidt, 8});
    const FormCell* given = CellOn(position, {kTowidt, 9});
    // The arithmetic is signed so that a last name longer than 47 characters gives a negative room
    // instead of wrapping to a huge one. With a last name of 40 characters, a first name of 7
    // stays whole and one of 8 is cut to its initial and a full stop.
    const long room = 47 - static_cast<long>(last ? TrimmedLength(*last) : 0);
    std::string name(TextIn(given));
    if (given && static_cast<long>(TrimmedLength(*given)) > room) name = name.substr(0, 1) + ".";
    if (FormCell* target = Line(position, kToadir, 3)) {
        StoreText(*target, name);
        AppendWord(*target, TextIn(last));
    }
    // 3. and 4. The telephone, code 95 and the insurance number from the identification.
    CopyTextInto(Line(position, kToadir, 4), CellOn(position, {kTowidt, 97}));
    StoreLongInto(Line(position, kToadir, 5), 95);
    CopyLongInto(Line(position, kToadir, 6), CellOn(position, {kTowidt, 5}));
    return 0;
}

std::int32_t Form_toadis(FormPosition& position)
{
    const auto cell = [&](std::uint16_t line) { return Line(position, kToadis, line); };
    const auto empty = [&](std::initializer_list<std::uint16_t> lines) {
        for (std::uint16_t line : lines) StoreTextInto(cell(line), "");
    };
    // True only for the box just committed and still marked, so removing a mark does not trigger
    // that box's branch.
    const auto committedX = [&](std::uint16_t line) {
        return IsCommitted(position, kToadis, line) && HoldsX(cell(line));
    };
    // 1. Identification.
    CopyTextInto(cell(1), CellOn(position, {kTowidt, 7}));
    CopyTextInto(cell(2), CellOn(position, {kTowidt, 8}));
    CopyTextInto(cell(3), CellOn(position, {kTowidt, 9}));
    CopyLongInto(cell(8), CellOn(position, {kTowidt, 5}));
    // 2. The first answer that applies to the committed cell.
    if (committedX(9)) {
        if (HoldsX(cell(82))) {
            for (std::uint16_t line : {10, 11, 12, 14, 15}) ClearOverrideMark(cell(line));
        }
        empty({4, 13, 80, 82});
    } else if (committedX(80)) {
        if (HoldsX(cell(82))) ClearOverrideMark(cell(10));
        empty({4, 9, 13, 82});
    } else if (committedX(82)) {
        empty({9, 80});
        for (std::uint16_t line : {11, 12})
            if (FormCell* c = cell(line)) ClearText(*c);
        for (std::uint16_t line : {14, 15})
            if (FormCell* c = cell(line)) ClearLong(*c);
        for (std::uint16_t line : {10, 11, 12, 14, 15}) SetOverrideMark(cell(line));
        for (std::uint16_t line : {10, 13})
            if (FormCell* c = cell(line)) ClearText(*c);
    } else if (IsCommitted(position, kToadis, 44) && TextIn(cell(44)) == "Y") {
        ClearCells(position, kToadis, 17, 20);
    } else if (committedX(27)) {
        empty({28});
    } else if (committedX(28)) {
        empty({27});
    } else {
        // Reached when no branch above applies, including when a mark was just removed from one of
        // those boxes.
        KeepOneMarked(position, kToadis, {33, 35, 36, 37, 38, 81, 83});
    }
    RunBody(position, CalcEntry::Calc_toadis);
    // 4. The answers handed to towpip.
    constexpr std::array<std::array<std::uint16_t, 2>, 11> kAnswers{{
        {109, 9},
        {110, 80},
        {111, 82},
        {112, 27},
        {114, 33},
        {115, 35},
        {116, 36},
        {117, 37},
        {118, 38},
        {122, 81},
        {113, 83},
    }};
    // Pairs are towpip target first, toadis source second. The copy follows Calc_toadis so that
    // towpip receives the answers as they stand after the calculation, and an emptied box empties
    // its target too.
    for (const auto& [target, source] : kAnswers) CopyTextInto(CellOn(position, {kTowpip, target}), cell(source));
    Store(position, {kTowpip, 94}, LongIn(cell(15)));
    Store(position, {kTowpip, 95}, LongIn(cell(40)));
    Store(position, {kTowpip, 96}, LongIn(cell(65)));
    return 0;
}

}  // namespace quillon
