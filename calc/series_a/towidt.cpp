// Steps of the identification derivations, in the order of their rules. No
// Qt; cells only through the cell library, other bodies through the engine's
// table.
#include "calc/series_a/towidt.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <cctype>
#include <string>

namespace quillon {

namespace {

using namespace forms;

// Numbered-text references (group x 65536 + number) of group 111.
constexpr std::int32_t TextOfGroup111(std::int32_t number)
{
    // For example, text 101 becomes 7274496 + 101 = 7274597.
    return 111 * 65536 + number;
}

CellRef Idt(std::uint16_t cell)
{
    return {kTowidt, cell};
}
CellRef Dft(std::uint16_t cell)
{
    return {kTowdft, cell};
}
CellRef Clt(std::uint16_t cell)
{
    return {kTowclt, cell};
}

bool Empty(FormPosition& p, CellRef ref)
{
    return TextIn(CellOn(p, ref)).empty();
}
bool Ticked(FormPosition& p, CellRef ref)
{
    return IsTickedCell(CellOn(p, ref));
}
void SetText(FormPosition& p, CellRef ref, std::string_view text)
{
    StoreTextInto(CellOn(p, ref), text);
}
void CopyTextCell(FormPosition& p, CellRef target, CellRef source)
{
    CopyTextInto(CellOn(p, target), CellOn(p, source));
}
void SetLong(FormPosition& p, CellRef ref, std::int32_t value)
{
    StoreLongInto(CellOn(p, ref), value);
}

// The calculation body takes its arguments as pointers to cells, so the step number is wrapped in
// a local cell that lives only for the call.
void RunStep(FormPosition& p, std::int32_t step)
{
    FormCell selector = LongCell(step);
    FormCell* const cells[] = {&selector};
    RunCalcBody(p, CalcEntry::Calc_towtab, {.cells = cells});
}

// The same day and month in the tax year (cell unchanged when that day does
// not exist in the tax year).
void MoveIntoTaxYear(FormPosition& p, std::uint16_t cell)
{
    FormCell* date = CellOn(p, Idt(cell));
    // A zero long means no date was entered, and such a cell stays blank.
    if (date == nullptr || LongIn(date) == 0) return;
    // The cell is both the target and the source of the day and month, so these are read from a
    // copy while the cell is rewritten. Only the year comes from towtab cell 1.
    const FormCell original = *date;
    StoreDateFromParts(p, date, &original, &original, CellOn(p, {kTowtab, 1}));
}

}  // namespace

// Later steps read cells that earlier ones wrote, so the order matters: the status default of step
// 2 decides step 4, the birth date of step 6 feeds steps 7 and 16, and the dates moved in step 9
// are compared in step 10. Calc_towdft runs this as its last action.
long Calc_towidt(FormPosition& p)
{
    // 1. The mailing address lines.
    if (Ticked(p, Idt(72))) {
        struct AddressLine {
            std::uint16_t target;
            std::uint16_t source;
        };
        static constexpr AddressLine kAddress[] = {
            {.target = 10, .source = 97}, {.target = 68, .source = 11}, {.target = 69, .source = 12},
            {.target = 70, .source = 13}, {.target = 71, .source = 14},
        };
        for (const AddressLine& line : kAddress) CopyTextCell(p, Idt(line.target), Idt(line.source));
        // The last line of the address has two possible sources: cell 17 when box 46 is ticked,
        // otherwise cell 15.
        CopyTextCell(p, Idt(74), Idt(Ticked(p, Idt(46)) ? 17 : 15));
    } else if (Ticked(p, Idt(73))) {
        // The position in this list selects the profile cell: target 10 takes cell 1, 68 takes
        // cell 2, and so on up to 74, which takes cell 6. Reordering the list would mix up the
        // address lines. With neither box 72 nor 73 ticked, the address cells are left as they
        // are.
        static constexpr std::uint16_t kTargets[] = {10, 68, 69, 70, 71, 74};
        for (std::size_t i = 0; i < std::size(kTargets); ++i)
            CopyTextCell(p, Idt(kTargets[i]), Dft(static_cast<std::uint16_t>(i + 1)));
    }
    // 2. Marital status, 5 by default.
    if (Lng(p, Idt(26)) == 0) SetLong(p, Idt(26), 5);
    // Copied after the default, so that a blank status reaches towsix as 5 rather than 0.
    CopyLongInto(CellOn(p, {kTowsix, 2}), CellOn(p, Idt(26)));
    // 3.
    if (Empty(p, Idt(35))) SetText(p, Idt(35), "Y");
    if (Empty(p, Idt(18))) SetText(p, Idt(18), "N");
    if (Ticked(p, Idt(19)))
        if (FormCell* cell = CellOn(p, Idt(20))) ClearText(*cell);
    // 4. The spouse's name on the dependant form.
    const std::int32_t status = Lng(p, Idt(26));
    // Status 1 fills in the name, and status 5 blanks the spouse's cells, but only while cell 81
    // is zero. Every other case leaves the dependant form untouched.
    if (status == 1) {
        CopyTextCell(p, {kTowdep, 9}, Idt(8));
    } else if (status == 5 && Lng(p, Idt(81)) == 0) {
        SetLong(p, {kTowdep, 7}, 0);
        SetLong(p, {kTowdep, 6}, 0);
        SetText(p, {kTowdep, 8}, "");
        SetText(p, {kTowdep, 10}, "");
        // This cell loses its override as well as its text; the other cells reset here only
        // receive blanks or zeros.
        if (FormCell* name = CellOn(p, {kTowdep, 9})) {
            ClearOverride(*name);
            StoreTextInto(name, "");
        }
        SetText(p, {kTowdep, 1}, "");
    }
    // 5.
    RunCalcBody(p, CalcEntry::SetProvinceCode);
    // 6. The birth date as entered, or 1 January 1950.
    if (Lng(p, Idt(89)) != 0) {
        CopyLongInto(CellOn(p, Idt(6)), CellOn(p, Idt(89)));
    } else if (FormCell* birth = CellOn(p, Idt(6))) {
        SetDateDMY(*birth, 1, 1, 1950);
    }
    // 7.
    CopyLongInto(CellOn(p, Clt(18)), CellOn(p, Idt(6)));
    CopyLongInto(CellOn(p, Clt(19)), CellOn(p, {kTowtab, 6}));
    // 8.
    RunStep(p, 1);
    // 9. Entry and departure dates in the tax year.
    MoveIntoTaxYear(p, 33);
    // The departure date has to be in the tax year before step 10 compares it with the end date.
    MoveIntoTaxYear(p, 34);
    // 10. A death (or other end) date in this year or the next.
    SetText(p, Idt(82), "N");
    // Both results are reset before the test, so that an end date removed since the last run
    // leaves no old answer behind.
    SetText(p, Idt(83), "");
    const std::int32_t end = Lng(p, Idt(36));
    const std::int32_t departure = Lng(p, Idt(34));
    // An end date counts only if there is no departure or the departure is not before it; a
    // departure on the same day still counts.
    if (end > 0 && (departure <= 0 || departure >= end)) {
        const std::int32_t year = YearOfDayNumber(end);
        if (year == Lng(p, {kTowtab, 5})) SetText(p, Idt(82), "Y");
        // With tax year 1996 in towtab cell 5, an end date in 1996 puts Y in cell 82, and one in
        // 1997 puts X in cell 83 because 1997 - 1 = 1996. Any other year leaves the reset values.
        if (year - 1 == Lng(p, {kTowtab, 5})) SetText(p, Idt(83), "X");
    }
    // 11.
    RunStep(p, 6);
    // 12.
    if (Empty(p, Idt(78)) && Empty(p, Idt(79)) && Empty(p, Idt(80))) {
        SetText(p, Idt(76), "N");
        SetLong(p, Idt(77), 0);
        SetLong(p, {kTowtab, 215}, 0);
    }
    // 13. The amounts carried for a departure or death after the event.
    if (!Ticked(p, Idt(78)) && (Ticked(p, Idt(79)) || Ticked(p, Idt(80)))) {
        Copy(p, Idt(118), Idt(48));
        Copy(p, Idt(119), Idt(30));
        Copy(p, Idt(120), Idt(24));
    } else {
        // This branch also runs when box 78 is ticked together with 79 or 80. It zeroes the source
        // cells 24, 30 and 48 along with their copies 118 to 120, so the amounts are not there to
        // return to when the boxes change.
        for (std::uint16_t cell : {24, 29, 30, 48, 52, 117, 118, 119, 120}) Store(p, Idt(cell), 0.0);
    }
    // 14. The client's name and the province text.
    CopyTextCell(p, Clt(10), Idt(9));
    // The copy above restarts the text at each run, so the appended word does not pile up. An
    // overridden name gets no appended word.
    if (FormCell* name = CellOn(p, Clt(10)); name != nullptr && !IsOverriddenCell(name))
        AppendWord(*name, TextIn(CellOn(p, Idt(8))));
    CopyLongInto(CellOn(p, Clt(24)), CellOn(p, Idt(5)));
    SetLong(p, Clt(28), TextOfGroup111(101));
    // 15. The title of a return without a spouse.
    if (!HasSpouseReturn(p) && IsUnitRequested(p, 96)) {
        SetSideTitleOf(0, std::string(TextIn(CellOn(p, Clt(10)))), p);
        // Clearing the request makes the title a one-time store; otherwise each later run would
        // set it again.
        ClearUnitRequest(p, 96);
    }
    // 16.
    CopyLongInto(CellOn(p, Clt(11)), CellOn(p, Idt(5)));
    // From here on the status, the birth date and towtab cell 6 are passed on after both RunStep
    // calls, so the client form ends with their final values; the last two repeat step 7.
    CopyLongInto(CellOn(p, Clt(17)), CellOn(p, Idt(26)));
    CopyLongInto(CellOn(p, Clt(18)), CellOn(p, Idt(6)));
    CopyLongInto(CellOn(p, Clt(19)), CellOn(p, {kTowtab, 6}));
    return 0;
}

// Defaults go into blank cells only, except in the blocks guarded by cells 400, 413, 414, 415, 416
// and 417. Each of those blocks runs while its guard is blank and then marks it X, so its values
// are set once and later changes are kept.
long Calc_towdft(FormPosition& p)
{
    const auto defaultText = [&](std::uint16_t cell, std::string_view text) {
        if (Empty(p, Dft(cell))) SetText(p, Dft(cell), text);
    };
    const auto defaultFromResource = [&](std::uint16_t cell, int group, int number) {
        // Unlike defaultText, this respects an override: a cell deliberately overridden with a
        // blank stays blank.
        if (FormCell* c = CellOn(p, Dft(cell)); c != nullptr && TextIn(c).empty() && !IsOverriddenCell(c))
            SetTextFromResource(*c, group, number);
    };
    defaultText(64, "N");
    // The boxes are tested together, so that a tick already in 60 is not joined by a second one in
    // 59. The groups 70, 71, 73 and 10, 11 follow the same rule.
    if (Empty(p, Dft(59)) && Empty(p, Dft(60))) SetText(p, Dft(59), "X");
    if (Lng(p, Dft(58)) == 0) SetLong(p, Dft(58), 1);
    if (Empty(p, Dft(70)) && Empty(p, Dft(71)) && Empty(p, Dft(73))) SetText(p, Dft(70), "X");
    defaultFromResource(8, 110, 10);
    defaultFromResource(456, 110, 9);
    for (std::uint16_t cell : {9, 455, 74, 7}) defaultText(cell, "Y");
    if (Empty(p, Dft(10)) && Empty(p, Dft(11))) SetText(p, Dft(11), "X");
    defaultText(13, "Y");
    defaultText(17, "N");
    defaultText(366, "N");
    if (Empty(p, Dft(400))) {
        SetText(p, Dft(366), "N");
        for (std::uint16_t cell : {391, 52, 54, 56, 390, 368, 369, 370, 381, 382, 403, 404}) SetText(p, Dft(cell), "X");
        SetText(p, Dft(400), "X");
        // Blanking guard 416 makes the next block run in this same pass, even if it had run
        // before.
        SetText(p, Dft(416), "");
    }
    if (Empty(p, Dft(416))) {
        SetText(p, Dft(365), "X");
        SetText(p, Dft(72), "");
        SetText(p, Dft(416), "X");
    }
    if (Empty(p, Dft(417))) {
        SetText(p, Dft(384), "");
        SetText(p, Dft(385), "");
        // This replaces whatever cell 79 holds, whereas the block guarded by 414 further down
        // fills it only when blank.
        SetText(p, Dft(79), "95");
        SetText(p, Dft(417), "X");
    }
    if (Empty(p, Dft(415))) {
        // Overrides are removed from all five cells first; the values are then reset by kind, text
        // for 452 to 454 and whole numbers for 85 and 86.
        for (std::uint16_t cell : {452, 453, 454, 85, 86})
            if (FormCell* c = CellOn(p, Dft(cell))) ClearOverride(*c);
        for (std::uint16_t cell : {452, 453, 454}) SetText(p, Dft(cell), "");
        SetLong(p, Dft(85), 0);
        SetLong(p, Dft(86), 0);
        SetText(p, Dft(415), "X");
    }
    if (Empty(p, Dft(413))) {
        // The 7.00 is offered once: with guard 413 marked, an amount later set to zero stays zero.
        if (Amt(p, Dft(15)) == 0.0) Store(p, Dft(15), 7.00);
        SetText(p, Dft(413), "X");
    }
    // This copy runs on every call and must follow the block above, which blanks cell 452.
    CopyTextCell(p, Dft(452), Dft(75));
    if (Empty(p, Dft(414))) {
        defaultText(79, "95");
        SetText(p, Dft(414), "X");
    }
    RunCalcBody(p, CalcEntry::Calc_towdftPart);
    // Run last, because the address step there may read profile cells 1 to 6.
    Calc_towidt(p);
    return 0;
}

// Two kinds of copy are mixed here. Unconditional ones follow the profile at every run, while
// those behind an Empty or zero test only supply a first value and keep what the return already
// holds.
long CopyIdentification(FormPosition& p)
{
    CopyTextCell(p, Idt(101), Dft(64));
    if (Empty(p, Idt(46)) && Empty(p, Idt(56))) SetText(p, Idt(1), "X");
    struct Pair {
        std::uint16_t identification;
        std::uint16_t profile;
    };
    static constexpr Pair kCopied[] = {
        {.identification = 102, .profile = 63},
        {.identification = 22, .profile = 73},
        {.identification = 55, .profile = 6},
    };
    for (const Pair& pair : kCopied) CopyTextCell(p, Idt(pair.identification), Dft(pair.profile));
    // The mailing address choice is the client's once made: the profile
    // only fills it in when neither box is ticked, so that a reopened
    // return keeps it whatever the profile says.
    if (Empty(p, Idt(72)) && Empty(p, Idt(73))) {
        CopyTextCell(p, Idt(72), Dft(70));
        CopyTextCell(p, Idt(73), Dft(71));
    }
    if (Lng(p, Idt(31)) == 0) {
        // The name texts are refreshed only here, when the province has just been filled in from
        // the profile.
        CopyLongInto(CellOn(p, Idt(31)), CellOn(p, Dft(58)));
        ProvinceNameText(p);
    }
    if (Empty(p, Idt(4))) CopyTextCell(p, Idt(4), Dft(9));
    if (Empty(p, Idt(121))) CopyTextCell(p, Idt(121), Dft(455));
    CopyTextCell(p, Idt(75), Dft(8));
    CopyTextCell(p, Idt(122), Dft(456));
    // The two boxes are filled as a pair; testing them one by one could leave both ticked.
    if (Empty(p, Idt(65)) && Empty(p, Idt(66))) {
        CopyTextCell(p, Idt(65), Dft(59));
        CopyTextCell(p, Idt(66), Dft(60));
    }
    if (Empty(p, Idt(88))) CopyTextCell(p, Idt(88), Dft(74));
    if (Empty(p, Idt(67))) CopyTextCell(p, Idt(67), Dft(7));
    CopyTextCell(p, Idt(47), Dft(76));
    return 0;
}

long ProvinceNameText(FormPosition& p)
{
    RunCalcBody(p, CalcEntry::SetProvinceCode);
    // The province's name in group 111, by province code 1 to 12.
    static constexpr std::int32_t kNameOfProvince[] = {0, 2, 1, 15, 4, 11, 14, 5, 9, 12, 6, 16, 10};
    // Code 3 selects text 15, stored as 7274496 + 15 = 7274511.
    const std::int32_t code = Lng(p, {kTowtab, 524});
    FormCell* summary = CellOn(p, {kTowtks, 23});
    FormCell* client = CellOn(p, Clt(20));
    // Code 6 has a name for the client form only, so the summary cell is cleared instead.
    if (code == 6) {
        if (summary != nullptr) ClearLong(*summary);
        StoreLongInto(client, TextOfGroup111(kNameOfProvince[6]));
    } else if (code >= 1 && code <= 12) {
        StoreLongInto(summary, TextOfGroup111(kNameOfProvince[code]));
        StoreLongInto(client, TextOfGroup111(kNameOfProvince[code]));
    } else {
        // Codes outside 1 to 12 start with the general text 18. Identification cell 31, not the
        // code, then decides whether 13, 14 or 15 replaces it with a more exact one.
        StoreLongInto(summary, 0);
        StoreLongInto(client, TextOfGroup111(18));
        switch (Lng(p, Idt(31))) {
            case 13:
                StoreLongInto(client, TextOfGroup111(7));
                break;
            case 14:
                StoreLongInto(client, TextOfGroup111(8));
                break;
            case 15:
                StoreLongInto(client, TextOfGroup111(3));
                break;
            default:
                break;
        }
    }
    // The code is stored as read, even when it is outside 1 to 12.
    StoreLongInto(CellOn(p, {kTowsum, 33}), code);
    return 0;
}

long CopyToDependantRows(FormPosition& p)
{
    // Rows are 18 cells apart, so the ten targets run from 44, 62, 80 up to 206.
    for (std::uint16_t row = 0; row < 10; ++row)
        CopyTextCell(p, {kTowdep, static_cast<std::uint16_t>(44 + 18 * row)}, Idt(8));
    return 0;
}

long RelationshipCode(FormPosition&, FormCell& code, const FormCell& word)
{
    std::string w(TextOf(word));
    // The cast matters because toupper is undefined for negative values, which accented letters
    // can have in a signed char.
    for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char first = w.empty() ? '\0' : w.front();
    struct Relationship {
        std::int32_t code;
        std::string_view english;
        std::string_view french;  // empty: the initial letter decides
        char initial;
    };
    // The first match wins, so rows decided by an initial must follow the full words sharing that
    // letter. FILS gives 0 and FATHER 3 before any other F gives 6; NEPHEW and NEVEU give 10
    // before any other N gives 11. A row without a French word needs an initial, or a blank word
    // would match it.
    static constexpr Relationship kRelationships[] = {
        {.code = 0, .english = "SON", .french = "FILS", .initial = 0},
        {.code = 1, .english = "DAUGHTER", .french = "FILLE", .initial = 0},
        {.code = 2, .english = "GRANDCHILD", .french = "PETITS-ENF.", .initial = 0},
        {.code = 3, .english = "FATHER", .french = "", .initial = 'P'},
        {.code = 4, .english = "MOTHER", .french = "", .initial = 'M'},
        {.code = 5, .english = "GRANDPARENT", .french = "GR.-PARENTS", .initial = 0},
        {.code = 6, .english = "BROTHER", .french = "", .initial = 'F'},
        {.code = 7, .english = "SISTER", .french = "SOEUR", .initial = 0},
        {.code = 8, .english = "UNCLE", .french = "ONCLE", .initial = 0},
        {.code = 9, .english = "AUNT", .french = "TANTE", .initial = 0},
        {.code = 10, .english = "NEPHEW", .french = "NEVEU", .initial = 0},
        {.code = 11, .english = "NIECE", .french = "", .initial = 'N'},
    };
    // Stays 15 for a blank or unknown word.
    std::int32_t result = 15;
    for (const Relationship& row : kRelationships) {
        const bool other = row.initial != 0 ? first == row.initial : w == row.french;
        if (w == row.english || other) {
            result = row.code;
            break;
        }
    }
    StoreLong(code, result);
    return 0;
}

}  // namespace quillon
