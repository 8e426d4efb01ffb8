// Steps of the identification derivations, in the order of their rules. No
// Qt; cells only through the cell library, other bodies through the engine's
// table.
#include "calc/personal/towidt.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"
#include "engine/form_cells.h"

#include <cctype>
#include <string>

namespace quillon {

namespace {

using namespace forms;

// Numbered-text references (group x 65536 + number) of group 111.
constexpr std::int32_t TextOfGroup111(std::int32_t number)
{
    // The group sits above the low 16 bits: number 101 gives 7274496 + 101 = 7274597.
    return 111 * 65536 + number;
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

// Runs one numbered step of the towtab body. The step number travels as a cell argument, and the
// local selector lives until the call returns.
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
    FormCell* date = CellOn(p, Towidt(cell));
    // A missing cell or a zero date is left as it is, so no date is made up from nothing.
    if (date == nullptr || LongIn(date) == 0) return;
    // The day and month are read from this copy, because the cell they come from is also the
    // target being rewritten.
    const FormCell original = *date;
    StoreDateFromParts(p, date, &original, &original, CellOn(p, {kTowtab, 1}));
}

}  // namespace

// The rules depend on their order: the marital status is defaulted before it is copied and tested,
// the dates are moved into the tax year before they are compared, and the client name is built
// before it serves as a title.
long Calc_towidt(FormPosition& p)
{
    // 1. The mailing address lines.
    if (Ticked(p, Towidt(72))) {
        struct AddressLine {
            std::uint16_t target;
            std::uint16_t source;
        };
        static constexpr AddressLine kAddress[] = {
            {.target = 10, .source = 97}, {.target = 68, .source = 11}, {.target = 69, .source = 12},
            {.target = 70, .source = 13}, {.target = 71, .source = 14},
        };
        for (const AddressLine& line : kAddress) CopyTextCell(p, Towidt(line.target), Towidt(line.source));
        // Cell 46 decides which of two cells supplies the last address part: 17 when it is ticked,
        // otherwise 15.
        CopyTextCell(p, Towidt(74), Towidt(Ticked(p, Towidt(46)) ? 17 : 15));
    } else if (Ticked(p, Towidt(73))) {
        // The targets take towdft cells 1 to 6 in this order, so cell 10 gets cell 1 and cell 74
        // gets cell 6. Reordering the list would mix up the address. With neither box ticked the
        // address stays as it stands.
        static constexpr std::uint16_t kTargets[] = {10, 68, 69, 70, 71, 74};
        for (std::size_t i = 0; i < std::size(kTargets); ++i)
            CopyTextCell(p, Towidt(kTargets[i]), Towdft(static_cast<std::uint16_t>(i + 1)));
    }
    // 2. Marital status, 5 by default.
    if (Lng(p, Towidt(26)) == 0) SetLong(p, Towidt(26), 5);
    // Copied after the default, so towsix receives 5 and not 0 when no status was entered.
    CopyLongInto(CellOn(p, {kTowsix, 2}), CellOn(p, Towidt(26)));
    // 3. Default answers (credits prorated: yes; cell 18: no); cell 20 is emptied while cell 19 is ticked.
    if (Empty(p, Towidt(35))) SetText(p, Towidt(35), "Y");
    if (Empty(p, Towidt(18))) SetText(p, Towidt(18), "N");
    if (Ticked(p, Towidt(19)))
        if (FormCell* cell = CellOn(p, Towidt(20))) ClearText(*cell);
    // 4. The spouse's name on the dependant form.
    const std::int32_t status = Lng(p, Towidt(26));
    // Status 1 fills the name, and status 5 with cell 81 at zero empties the spouse's cells. Any
    // other case leaves the dependant form untouched.
    if (status == 1) {
        CopyTextCell(p, {kTowdep, 9}, Towidt(8));
    } else if (status == 5 && Lng(p, Towidt(81)) == 0) {
        SetLong(p, {kTowdep, 7}, 0);
        SetLong(p, {kTowdep, 6}, 0);
        SetText(p, {kTowdep, 8}, "");
        SetText(p, {kTowdep, 10}, "");
        if (FormCell* name = CellOn(p, {kTowdep, 9})) {
            // The override is lifted before the store so that a name typed over the cell is
            // emptied too.
            ClearOverride(*name);
            StoreTextInto(name, "");
        }
        SetText(p, {kTowdep, 1}, "");
    }
    // 5. The province code.
    RunCalcBody(p, CalcEntry::SetProvinceCode);
    // 6. The birth date as entered, or 1 January 1950.
    if (Lng(p, Towidt(89)) != 0) {
        CopyLongInto(CellOn(p, Towidt(6)), CellOn(p, Towidt(89)));
    } else if (FormCell* birth = CellOn(p, Towidt(6))) {
        // The default goes into cell 6 while cell 89 stays 0, so a birth date entered later takes
        // over on the next run.
        SetDateDMY(*birth, 1, 1, 1950);
    }
    // 7. The birth date and the age on the client worksheet.
    CopyLongInto(CellOn(p, Towclt(18)), CellOn(p, Towidt(6)));
    CopyLongInto(CellOn(p, Towclt(19)), CellOn(p, {kTowtab, 6}));
    // 8. The year parameters that follow from the age.
    RunStep(p, 1);
    // 9. Entry and departure dates in the tax year.
    MoveIntoTaxYear(p, 33);
    // Must precede rule 10, which reads cell 34 again and compares it with the end date as a date
    // in the tax year.
    MoveIntoTaxYear(p, 34);
    // 10. A death (or other end) date in this year or the next.
    SetText(p, Towidt(82), "N");
    // Both marks are reset on every run, so they do not outlast an end date that was removed or
    // changed.
    SetText(p, Towidt(83), "");
    const std::int32_t end = Lng(p, Towidt(36));
    const std::int32_t departure = Lng(p, Towidt(34));
    // The end date counts when there is no departure or the departure is not earlier than it. An
    // end in March counts with a departure in June, but not with one in February.
    if (end > 0 && (departure <= 0 || departure >= end)) {
        const std::int32_t year = YearOfDayNumber(end);
        if (year == Lng(p, {kTowtab, 5})) SetText(p, Towidt(82), "Y");
        // With a tax year of 2001, an end date in 2002 gives 2002 - 1 = 2001: cell 83 gets its X
        // and cell 82 stays N.
        if (year - 1 == Lng(p, {kTowtab, 5})) SetText(p, Towidt(83), "X");
    }
    // 11. The age's year parameters again, with the pension ceilings by months.
    RunStep(p, 6);
    // 12. No bankruptcy period ticked: no dated statement, no bankruptcy date, no days from the event.
    if (Empty(p, Towidt(78)) && Empty(p, Towidt(79)) && Empty(p, Towidt(80))) {
        SetText(p, Towidt(76), "N");
        SetLong(p, Towidt(77), 0);
        SetLong(p, {kTowtab, 215}, 0);
    }
    // 13. The amounts carried for a departure or death after the event.
    if (!Ticked(p, Towidt(78)) && (Ticked(p, Towidt(79)) || Ticked(p, Towidt(80)))) {
        Copy(p, Towidt(118), Towidt(48));
        Copy(p, Towidt(119), Towidt(30));
        Copy(p, Towidt(120), Towidt(24));
    } else {
        // Cells 24, 30 and 48, the sources of the carried amounts, are zeroed here along with
        // their copies. This branch also runs when box 78 is ticked, whatever boxes 79 and 80
        // hold.
        for (std::uint16_t cell : {24, 29, 30, 48, 52, 117, 118, 119, 120}) Store(p, Towidt(cell), 0.0);
    }
    // 14. The client's name and the province text.
    CopyTextCell(p, Towclt(10), Towidt(9));
    // The copy above rewrites the cell before the word is appended, so names do not pile up from
    // run to run. An overridden cell is tested for here because the append works on the cell
    // directly and would lengthen the user's text.
    if (FormCell* name = CellOn(p, Towclt(10)); name != nullptr && !IsOverriddenCell(name))
        AppendWord(*name, TextIn(CellOn(p, Towidt(8))));
    CopyLongInto(CellOn(p, Towclt(24)), CellOn(p, Towidt(5)));
    SetLong(p, Towclt(28), TextOfGroup111(101));
    // 15. The title of a return without a spouse.
    if (!HasSpouseReturn(p) && IsUnitRequested(p, 96)) {
        // The request is cleared once it is served, so the title is set once per request and not
        // on every calculation.
        SetSideTitleOf(0, std::string(TextIn(CellOn(p, Towclt(10)))), p);
        ClearUnitRequest(p, 96);
    }
    // 16. The insurance number, marital status, birth date and age on the client worksheet.
    CopyLongInto(CellOn(p, Towclt(11)), CellOn(p, Towidt(5)));
    CopyLongInto(CellOn(p, Towclt(17)), CellOn(p, Towidt(26)));
    // The birth date and age were already copied in rule 7; this second copy picks up the values
    // as they stand after the two year-parameter steps.
    CopyLongInto(CellOn(p, Towclt(18)), CellOn(p, Towidt(6)));
    CopyLongInto(CellOn(p, Towclt(19)), CellOn(p, {kTowtab, 6}));
    return 0;
}

// Completes the profile, then derives the identification from it. Plain defaults fill empty cells
// on every run. The blocks tested on cells 400, 416, 417, 415, 413 and 414 use that cell as a
// marker: they run while it is empty and then tick it, so later changes by the user are kept.
long Calc_towdft(FormPosition& p)
{
    const auto defaultText = [&](std::uint16_t cell, std::string_view text) {
        if (Empty(p, Towdft(cell))) SetText(p, Towdft(cell), text);
    };
    const auto defaultFromResource = [&](std::uint16_t cell, int group, int number) {
        if (FormCell* c = CellOn(p, Towdft(cell)); c != nullptr && TextIn(c).empty() && !IsOverriddenCell(c))
            SetTextFromResource(*c, group, number);
    };
    defaultText(64, "N");
    // Boxes that form a choice are tested together; the default is ticked when the whole group is
    // empty, so it never joins a choice already made.
    if (Empty(p, Towdft(59)) && Empty(p, Towdft(60))) SetText(p, Towdft(59), "X");
    if (Lng(p, Towdft(58)) == 0) SetLong(p, Towdft(58), 1);
    if (Empty(p, Towdft(70)) && Empty(p, Towdft(71)) && Empty(p, Towdft(73))) SetText(p, Towdft(70), "X");
    defaultFromResource(8, 110, 10);
    defaultFromResource(456, 110, 9);
    for (std::uint16_t cell : {9, 455, 74, 7}) defaultText(cell, "Y");
    if (Empty(p, Towdft(10)) && Empty(p, Towdft(11))) SetText(p, Towdft(11), "X");
    defaultText(13, "Y");
    defaultText(17, "N");
    defaultText(366, "N");
    if (Empty(p, Towdft(400))) {
        SetText(p, Towdft(366), "N");
        for (std::uint16_t cell : {391, 52, 54, 56, 390, 368, 369, 370, 381, 382, 403, 404})
            SetText(p, Towdft(cell), "X");
        SetText(p, Towdft(400), "X");
        // Emptying marker 416 makes the next block run in this same call, even if it had run
        // before.
        SetText(p, Towdft(416), "");
    }
    if (Empty(p, Towdft(416))) {
        SetText(p, Towdft(365), "X");
        SetText(p, Towdft(72), "");
        SetText(p, Towdft(416), "X");
    }
    if (Empty(p, Towdft(417))) {
        SetText(p, Towdft(384), "");
        SetText(p, Towdft(385), "");
        SetText(p, Towdft(79), "95");
        SetText(p, Towdft(417), "X");
    }
    if (Empty(p, Towdft(415))) {
        // The overrides go first; otherwise the resets below would pass over cells the user had
        // typed in.
        for (std::uint16_t cell : {452, 453, 454, 85, 86})
            if (FormCell* c = CellOn(p, Towdft(cell))) ClearOverride(*c);
        for (std::uint16_t cell : {452, 453, 454}) SetText(p, Towdft(cell), "");
        SetLong(p, Towdft(85), 0);
        SetLong(p, Towdft(86), 0);
        SetText(p, Towdft(415), "X");
    }
    if (Empty(p, Towdft(413))) {
        // A rate already entered is kept. Once the marker is set, a zero entered later stays zero
        // instead of turning back into 7.00.
        if (Amt(p, Towdft(15)) == 0.0) Store(p, Towdft(15), 7.00);
        SetText(p, Towdft(413), "X");
    }
    // Runs on every call and after the block above, so the blank that block leaves in cell 452 is
    // replaced by the text of cell 75.
    CopyTextCell(p, Towdft(452), Towdft(75));
    if (Empty(p, Towdft(414))) {
        // Unlike the block of marker 417, which writes 95 over whatever cell 79 holds, this one
        // fills the cell only if it is empty.
        defaultText(79, "95");
        SetText(p, Towdft(414), "X");
    }
    RunCalcBody(p, CalcEntry::Calc_towdftPart);
    // Comes last because the mailing address may be taken from the profile cells completed above.
    Calc_towidt(p);
    return 0;
}

// Brings the profile into the identification in two ways: some cells are copied on every call and
// follow the profile, while others are filled only when empty or zero and so keep the answer given
// on the return.
long CopyIdentification(FormPosition& p)
{
    CopyTextCell(p, Towidt(101), Towdft(64));
    if (Empty(p, Towidt(46)) && Empty(p, Towidt(56))) SetText(p, Towidt(1), "X");
    struct Pair {
        std::uint16_t identification;
        std::uint16_t profile;
    };
    static constexpr Pair kCopied[] = {
        {.identification = 102, .profile = 63},
        {.identification = 22, .profile = 73},
        {.identification = 55, .profile = 6},
    };
    for (const Pair& pair : kCopied) CopyTextCell(p, Towidt(pair.identification), Towdft(pair.profile));
    // The mailing address choice is the client's once made: the profile
    // only fills it in when neither box is ticked, so that a reopened
    // return keeps it whatever the profile says.
    if (Empty(p, Towidt(72)) && Empty(p, Towidt(73))) {
        CopyTextCell(p, Towidt(72), Towdft(70));
        CopyTextCell(p, Towidt(73), Towdft(71));
    }
    // A province already chosen is kept. When the default is taken, the name texts are refreshed
    // at once to match it.
    if (Lng(p, Towidt(31)) == 0) {
        CopyLongInto(CellOn(p, Towidt(31)), CellOn(p, Towdft(58)));
        ProvinceNameText(p);
    }
    if (Empty(p, Towidt(4))) CopyTextCell(p, Towidt(4), Towdft(9));
    if (Empty(p, Towidt(121))) CopyTextCell(p, Towidt(121), Towdft(455));
    CopyTextCell(p, Towidt(75), Towdft(8));
    CopyTextCell(p, Towidt(122), Towdft(456));
    // The two boxes are tested as a pair, so the profile cannot tick one beside the other that was
    // chosen on the return.
    if (Empty(p, Towidt(65)) && Empty(p, Towidt(66))) {
        CopyTextCell(p, Towidt(65), Towdft(59));
        CopyTextCell(p, Towidt(66), Towdft(60));
    }
    if (Empty(p, Towidt(88))) CopyTextCell(p, Towidt(88), Towdft(74));
    if (Empty(p, Towidt(67))) CopyTextCell(p, Towidt(67), Towdft(7));
    CopyTextCell(p, Towidt(47), Towdft(76));
    return 0;
}

long ProvinceNameText(FormPosition& p)
{
    // Must run first: the code read from towtab below is the one this step sets.
    RunCalcBody(p, CalcEntry::SetProvinceCode);
    // The province's name in group 111, by province code 1 to 12.
    static constexpr std::int32_t kNameOfProvince[] = {0, 2, 1, 15, 4, 11, 14, 5, 9, 12, 6, 16, 10};
    const std::int32_t code = Lng(p, {kTowtab, 524});
    FormCell* summary = CellOn(p, {kTowtks, 23});
    FormCell* client = CellOn(p, Towclt(20));
    // Code 6 empties the summary cell instead of naming the province there; the client worksheet
    // still gets its name, text 14.
    if (code == 6) {
        if (summary != nullptr) ClearLong(*summary);
        StoreLongInto(client, TextOfGroup111(kNameOfProvince[6]));
    } else if (code >= 1 && code <= 12) {
        // The code indexes the table directly, with entry 0 as filler. Code 1 picks text 2, so
        // both cells receive 7274496 + 2 = 7274498.
        StoreLongInto(summary, TextOfGroup111(kNameOfProvince[code]));
        StoreLongInto(client, TextOfGroup111(kNameOfProvince[code]));
    } else {
        StoreLongInto(summary, 0);
        // Text 18 is the fallback for a code outside 1 to 12. Values 13, 14 and 15 of cell 31 then
        // replace it with texts 7, 8 and 3.
        StoreLongInto(client, TextOfGroup111(18));
        switch (Lng(p, Towidt(31))) {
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
    StoreLongInto(CellOn(p, {kTowsum, 33}), code);
    return 0;
}

long CopyToDependantRows(FormPosition& p)
{
    // The ten rows lie 18 cells apart, so the targets run from cell 44 through 62 up to 44 + 18 x
    // 9 = 206.
    for (std::uint16_t row = 0; row < 10; ++row)
        CopyTextCell(p, {kTowdep, static_cast<std::uint16_t>(44 + 18 * row)}, Towidt(8));
    return 0;
}

// Turns a relationship word, English or French, into its code from 0 to 11, whatever its letter
// case. An empty or unmatched word gives 15.
long RelationshipCode(FormPosition&, FormCell& code, const FormCell& word)
{
    std::string w(TextOf(word));
    // The cast to unsigned char is needed because toupper is undefined for the negative values an
    // accented letter can have as a char.
    for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char first = w.empty() ? '\0' : w.front();
    struct Relationship {
        std::int32_t code;
        std::string_view english;
        std::string_view french;  // empty: the initial letter decides
        char initial;
    };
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
    std::int32_t result = 15;
    // The first match wins, so the row order matters. FILS, FILLE and FATHER must be met before
    // the F of code 6, PETITS-ENF. before the P of code 3, and NEPHEW and NEVEU before the N of
    // code 11. For example, "frere" becomes FRERE, passes codes 0 to 5 and stops at 6.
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
