// The first body of the electronic-filing error checks: the mark cells set
// to "no errors yet", the report's heading lines, the identification and
// eligibility checks (first group) and the record's field checks (second
// group) with the character sets of names and addresses, the place and
// postal-code check and the reconciliation of the net income.
#include "diagnostics/efile_checks.h"

#include "core/cells/cell_library.h"
#include "diagnostics/efile_preparation.h"
#include "diagnostics/report_stream.h"
#include "engine/rule_cells.h"

#include <array>
#include <cstdio>
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace efile {

namespace {

// Unit-request bytes that keep the place check's two outcomes.
constexpr int kPlaceUnknownByte = 98;
// Indexes into currentFlags. PlaceUnknownOrPostalOutside writes this byte and the one above
// together, as 1 or 0.
constexpr int kPostalOutsideByte = 99;

// The character sets, as the bytes held in the cells (texts are Windows
// ANSI in memory): é à ç è É ô û ù á ú.
constexpr std::string_view kAccentSet = "\xE9\xE0\xE7\xE8\xC9\xF4\xFB\xF9\xE1\xFA";
// The sets are matched byte by byte, so these strings must stay in the same single-byte encoding
// as the cell texts. A UTF-8 accent would be two bytes and match neither.
const std::string kNameSet = std::string(" -'") + std::string(kAccentSet);
const std::string kAddressSet = std::string(" -'.") + std::string(kAccentSet) + "/&";
// Neither hyphen nor apostrophe is in this set, so CityBad accepts "St Jean" and refuses
// "St-Jean".
const std::string kCitySet = std::string(" ") + std::string(kAccentSet);

// Compared exactly by IsProvinceCode: "qc" or "QC " with a trailing blank is not a code.
constexpr std::array<std::string_view, 12> kProvinceCodes = {"NF", "PE", "NS", "NB", "QC", "ON",
                                                             "MB", "SK", "AB", "BC", "NT", "YT"};

std::string_view Text(FormPosition& p, std::uint16_t n)
{
    return TextIn(CellOn(p, {kToaefs, n}));
}
std::int32_t Long(FormPosition& p, std::uint16_t n)
{
    return Lng(p, {kToaefs, n});
}

// The first character followed by the L-th one (L the length without
// trailing blanks); the first alone when L is 0.
std::string Ends(std::string_view text)
{
    // "Roy  " gives "Ry", the one-letter text "A" gives "AA", and the empty text stays empty,
    // since substr at position 0 is valid there.
    std::string ends(text.substr(0, 1));
    const std::size_t last = TrimmedSize(text);
    if (last >= 1) ends += text.substr(last - 1, 1);
    return ends;
}

bool IsProvinceCode(std::string_view text)
{
    for (std::string_view code : kProvinceCodes) {
        if (text == code) return true;
    }
    return false;
}

// An empty name passes here; NameMissing reports that case under its own message.
bool BadName(FormPosition& p, std::uint16_t n)
{
    return !Letters(Text(p, n), kNameSet);
}
bool BadNameEnds(FormPosition& p, std::uint16_t n)
{
    const std::string_view text = Text(p, n);
    // The ends are held to a stricter set than the whole name: "-Roy" passes BadName, but its ends
    // "-y" fail here because the hyphen is not in kAccentSet. A name of one character is not
    // tested.
    return TrimmedSize(text) > 1 && !Letters(Ends(text), kAccentSet);
}

bool SinBadStart(FormPosition& p)
{
    const std::int32_t sin = Long(p, 5);
    // Zero is left to message 11, whose condition is toaefs.5 = 0; without this return it would be
    // padded to "000000000" and raise both.
    if (sin == 0) return false;
    // Read as the nine-digit number it stands for, leading zeros kept.
    char text[16];
    // The padding is what exposes a leading zero: 12345678 becomes "012345678" and fails on its
    // first character. The buffer holds any 32-bit value with its sign.
    std::snprintf(text, sizeof text, "%09ld", static_cast<long>(sin));
    return text[0] == '0' || text[0] == '9';
}

bool SeveralStudentColumns(FormPosition& p)
{
    int columns = 0;
    // Column k is made of cells 78 + k, 84 + k and 90 + k, for example 80, 86 and 92 for k = 2. It
    // counts once however many of the three are above zero.
    for (std::uint16_t k = 0; k < 5; ++k) {
        const std::uint16_t first = static_cast<std::uint16_t>(78 + k);
        if (Amt(p, {kTowstc, first}) > 0.0 || Amt(p, {kTowstc, static_cast<std::uint16_t>(90 + k)}) > 0.0 ||
            Amt(p, {kTowstc, static_cast<std::uint16_t>(84 + k)}) > 0.0)
            ++columns;
    }
    // Amounts in two or more columns raise the check only when towmar.8 is yes and towmar.12 is
    // above zero as well.
    return columns > 1 && IsYesCell(CellOn(p, {kTowmar, 8})) && Amt(p, {kTowmar, 12}) > 0.0;
}

bool AccountNumberLength(FormPosition& p)
{
    // Trailing blanks do not count towards the 13. An empty number has length 0, so it fails here
    // and also raises message 69.
    return TrimmedSize(Text(p, 3)) != 13;
}

bool NamesBad(FormPosition& p)
{
    return BadName(p, 12) || BadName(p, 471);
}
bool NameEndsBad(FormPosition& p)
{
    return BadNameEnds(p, 12) || BadNameEnds(p, 471);
}
bool NameMissing(FormPosition& p)
{
    return Text(p, 12).empty() || Text(p, 471).empty();
}

bool AddressBad(FormPosition& p)
{
    const std::string_view address = Text(p, 14);
    if (address.empty()) return false;
    // The ends must be letters, digits or accents, then the whole text may also use the address
    // punctuation. "12 Main St." therefore fails on its ends "1.", although the full stop is in
    // kAddressSet.
    return !LettersOrDigits(Ends(address), kAccentSet) || !LettersOrDigits(address, kAddressSet);
}
bool SecondAddressBad(FormPosition& p)
{
    return !Text(p, 13).empty() && !LettersOrDigits(Text(p, 13), kAddressSet);
}
bool CityBad(FormPosition& p)
{
    return !Text(p, 15).empty() && !LettersOrDigits(Text(p, 15), kCitySet);
}
bool MailingProvinceBad(FormPosition& p)
{
    // An empty province is left to message 54, so only one of the two messages is raised.
    return !Text(p, 16).empty() && !IsProvinceCode(Text(p, 16));
}
bool PostalMissing(FormPosition& p)
{
    // The cell counts as missing when it is empty or holds exactly six blanks.
    return Text(p, 17).empty() || Text(p, 17) == "      ";
}
bool ResidenceMissingOrBad(FormPosition& p)
{
    // An empty cell raises this check alone, while an unknown code such as "XX" raises both this
    // one and ResidenceBad.
    return Text(p, 7).empty() || !IsProvinceCode(Text(p, 7));
}
bool ResidenceBad(FormPosition& p)
{
    return !Text(p, 7).empty() && !IsProvinceCode(Text(p, 7));
}
bool ResidenceDiffers(FormPosition& p)
{
    return Text(p, 7) != Text(p, 8);
}
bool LanguageBad(FormPosition& p)
{
    return !Digits(Text(p, 4), "");
}

// The place of the mailing address in its province's table, then the
// postal code's first three characters among those of the place; both
// outcomes stay in the side's request bytes.
bool PlaceUnknownOrPostalOutside(FormPosition& p)
{
    const int code = LookupPlaceCode(Text(p, 15), Text(p, 16));
    bool unknown = code == -1;
    bool outside = false;
    // The postal code is compared only when the place was found, because -1 is no place code to
    // look up. At most one of the two outcomes can thus be true.
    if (!unknown) outside = PostalPrefixMatches(Text(p, 17), code) != 1;
    // Both bytes are written on every run, so a passing check clears what an earlier one left.
    // Without request bytes the result is still returned.
    if (p.currentFlags != nullptr) {
        (*p.currentFlags)[kPlaceUnknownByte] = unknown ? 1 : 0;
        (*p.currentFlags)[kPostalOutsideByte] = outside ? 1 : 0;
    }
    return unknown || outside;
}

bool MaritalStatusBad(FormPosition& p)
{
    const std::string_view status = Text(p, 9);
    // The size test comes first, which keeps status[0] from being read on an empty text; "" and
    // "10" both fail.
    return !(status.size() == 1 && status[0] >= '1' && status[0] <= '6');
}
bool NotOneOrTwo(std::string_view text)
{
    return text != "1" && text != "2";
}
bool ReturnKindBad(FormPosition& p)
{
    return NotOneOrTwo(Text(p, 19));
}
bool TransferKindBad(FormPosition& p)
{
    return NotOneOrTwo(Text(p, 44));
}
bool AccountNumberCharacters(FormPosition& p)
{
    return !Text(p, 3).empty() && !LettersOrDigits(Text(p, 3), "");
}
bool SpouseNameBad(FormPosition& p)
{
    return BadName(p, 11);
}

bool TelephoneBad(FormPosition& p)
{
    // An empty cell passes. Where firstThree is set, only the first three characters are tested
    // and whatever follows them is ignored; blanks are accepted in all six cells, letters only in
    // 315.
    auto bad = [&](std::uint16_t n, bool firstThree, bool digitsOnly) {
        std::string_view text = Text(p, n);
        if (firstThree) text = text.substr(0, 3);
        if (text.empty()) return false;
        return digitsOnly ? !Digits(text, " ") : !LettersOrDigits(text, " ");
    };
    return bad(313, false, true) || bad(314, true, true) || bad(315, false, false) || bad(316, false, true) ||
           bad(317, true, true) || bad(318, false, true);
}

// The record's net income against the statement rows of the worksheet,
// corrected by the reconciliation lines; more than 3.00 apart fails.
bool ReconciliationOff(FormPosition& p)
{
    std::int32_t a = 0;
    // The sums are made in unsigned arithmetic so that an overflow wraps around instead of being
    // undefined.
    for (std::uint16_t n : {31, 36, 37, 38, 39, 40})
        a = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(Long(p, n)));
    std::int32_t b = 0;
    for (std::uint16_t n = 68; n <= 73; ++n)
        b = static_cast<std::int32_t>(static_cast<std::uint32_t>(b) + static_cast<std::uint32_t>(Lng(p, {kTowefl, n})));
    // With a = 50000, b = 50100, towrec.28 = 60, towrec.65 = 40 and towrec.46 = 0, the corrected b
    // is 50000 and d is 0, which passes. If towrec.28 were 56, d would be -4 and the check would
    // fail. A difference of exactly 3.00 passes.
    const double d = RoundToCents(static_cast<double>(a) - (static_cast<double>(b) - Amt(p, {kTowrec, 28}) -
                                                            Amt(p, {kTowrec, 65}) + Amt(p, {kTowrec, 46})));
    return d < -3.00 || d > 3.00;
}

bool DeductionsWithoutIncome(FormPosition& p)
{
    // Adding in 64 bits keeps the sums themselves from overflowing; the comparison below then
    // takes their low 32 bits.
    const std::int64_t s1 = std::int64_t{Long(p, 80)} + Long(p, 82) + Long(p, 286) + Long(p, 86) + Long(p, 88);
    const std::int64_t s2 = std::int64_t{Long(p, 79)} + Long(p, 81) + Long(p, 89) + Long(p, 85) + Long(p, 87);
    std::int64_t s3 = 0;
    for (std::uint16_t n : {61, 63, 125, 57, 59, 171, 329, 383, 65, 72}) s3 += Long(p, n);
    // With s1 = 500 and s2 = 200 the check fails only if s3 is exactly zero. Any other s3, even a
    // negative one, lets it pass.
    return static_cast<std::int32_t>(s2) < static_cast<std::int32_t>(s1) && static_cast<std::int32_t>(s3) == 0;
}

constexpr std::uint16_t kA = kFirstGroupErrors;
constexpr std::uint16_t kB = kSecondGroupErrors;

// Rows run from top to bottom and their messages are raised in that order, which is not numeric:
// 360 opens the second group and 50 precedes 49. Sorting the table would reorder the report. A row
// with a test leaves its condition empty, and a row with mark 0 raises its message without marking
// a group as failed.
constexpr Check kChecks[] = {
    {1, 0, "always"},
    {2, 0, "always"},
    {3, 0, "always"},
    {4, 0, "always"},
    {5, 0, "always"},
    {6, 0, "always"},
    {7, 0, "always"},
    {8, 0, "always"},
    {9, 0, "always"},
    {10, kA, "yes(towidt.82)"},
    {11, kA, "toaefs.5 = 0"},
    {12, kA, "", &SinBadStart},
    {13, kA, "yes(towefl.37)"},
    {14, kA, "towidt.31 in 13..14 or towidt.33 != 0 or towidt.34 != 0"},
    {15, kA, "yes(towefl.39)"},
    {16, kA, "yes(towmlt.153)"},
    {18, kA, "yes(towefl.43)"},
    {19, kA, "yes(towefl.236)"},
    {21, kA, "", &SeveralStudentColumns},
    {22, kA, "towstc.29 > 0.0"},
    {23, kA, "yes(towefl.47)"},
    {24, kA, "towidt.31 = 15"},
    {25, kA, "towefl.64 > 0.0 and yes(towefl.34)"},
    {26, kA, "towoet.36 > 0.0"},
    {27, kA, "towcrb.5 > 0.0 and towidt.31 = 2"},
    {28, kA, "yes(towsar.33) and towsar.25 > 0.0"},
    {29, kA, "yes(towbcr.7) and towbcr.4 > 0.0"},
    {30, kA, "yes(towmar.8)"},
    {32, kA, "towadd.7 > 0.0"},
    {34, kA, "empty(towefl.8)"},
    {35, kA, "", &AccountNumberLength},
    {36, kA, "yes(towefl.44)"},
    {38, 0, "always"},
    {39, 0, "always"},
    {40, 0, "always"},
    {360, kB,
     "ticked(towefl.3) and (towtsn.5 != 0.0 or towtsn.6 != 0.0 or towtsn.7 != 0.0 or towtsn.8 != 0.0 or "
     "towtsn.9 != 0.0 or towtsn.10 != 0.0 or towtsn.22 != 0.0 or towtsn.26 != 0.0 or towtsn.27 != 0.0 or "
     "towtsn.28 != 0.0 or towtsn.29 != 0.0 or towtsn.30 != 0.0 or towtsn.31 != 0.0 or towtsn.43 != 0.0)"},
    {41, kB, "", &ResidenceDiffers},
    {42, kB, "toaefs.6 = 0"},
    {43, kB, "", &NameMissing},
    {44, kB, "", &NamesBad},
    {45, kB, "", &NameEndsBad},
    {46, kB, "empty(toaefs.1)"},
    {47, kB, "not equal(towefl.58, \"00\") and yes(towidt.101)"},
    {48, kB, "empty(toaefs.14)"},
    {50, kB, "", &AddressBad},
    {49, kB, "", &SecondAddressBad},
    {52, kB, "empty(toaefs.15)"},
    {51, kB, "", &CityBad},
    {54, kB, "empty(toaefs.16)"},
    {53, kB, "", &MailingProvinceBad},
    {56, kB, "", &PostalMissing},
    {57, kB, "", &LanguageBad},
    {58, kB, "", &ResidenceMissingOrBad},
    {59, kB, "", &ResidenceBad},
    {60, kB, "", &PlaceUnknownOrPostalOutside},
    {61, kB, "", &MaritalStatusBad},
    {64, kB, "toaefs.10 != 0 and toaefs.5 = toaefs.10"},
    {65, kB, "", &ReturnKindBad},
    {66, kB, "", &TransferKindBad},
    {69, kB, "empty(toaefs.3)"},
    {70, kB, "", &AccountNumberCharacters},
    {71, kB, "", &SpouseNameBad},
    {72, kB, "", &TelephoneBad},
    {73, kB, "", &ReconciliationOff},
    {74, kB, "toaefs.141 > 6"},
    {75, kB, "toaefs.20 > 0 and equal(toaefs.9, \"6\")"},
    {76, kB, "", &DeductionsWithoutIncome},
    {78, kB, "toaefs.102 > 0 and (toaefs.39 > 0 or toaefs.39 + 8750 < 0)"},
    {79, 0, "toaefs.175 = 0 and toaefs.408 > 0"},
    {80, kB, "toaefs.344 > 0 and toaefs.300 = 0 and equal(toaefs.7, \"SK\")"},
    {81, kB, "toaefs.344 not in {0, 300} and equal(toaefs.7, \"SK\")"},
    {82, kB, "toaefs.215 != 0.0 and not equal(toaefs.8, \"QC\")"},
    {83, kB, "(toaefs.172 != 0.0 or toaefs.192 != 0.0) and toaefs.21 = 0 and toaefs.324 = 0"},
    {84, kB,
     "toaefs.174 > 0.0 and toaefs.21 = 0 and toaefs.324 + toaefs.36 + toaefs.37 + toaefs.38 + toaefs.39 + "
     "toaefs.40 = 0"},
    {85, kB, "toaefs.218 > 0.0 and equal(toaefs.8, \"QC\")"},
};

const CheckList& IdentificationChecks()
{
    // Compiled on the first call and kept for later ones. The list holds only a span over kChecks,
    // which is sound because that array lives as long as the program.
    static const CheckList list(kChecks);
    return list;
}

// Keeps the conditions apart from the coded tests and notes in rowOf where each went. In kChecks,
// messages 1 to 11 become rows 0 to 10, message 12 gets -1 for its test, and message 13 becomes
// row 11.
std::vector<CheckRow> RowsOf(std::span<const Check> checks, std::vector<int>& rowOf)
{
    std::vector<CheckRow> rows;
    for (const Check& check : checks) {
        if (check.test != nullptr) {
            rowOf.push_back(-1);
        } else {
            rowOf.push_back(static_cast<int>(rows.size()));
            rows.push_back({check.message, check.condition});
        }
    }
    return rows;
}

}  // namespace

namespace {
bool IsLetter(char c)
{
    // Plain range comparisons do not depend on the locale and are false for accented bytes,
    // whether char is signed or not; accents pass only through a set.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool InSet(char c, std::string_view set)
{
    return set.find(c) != std::string_view::npos;
}
}  // namespace

bool Letters(std::string_view text, std::string_view set)
{
    for (char c : text) {
        if (!IsLetter(c) && !InSet(c, set)) return false;
    }
    return true;
}
bool LettersOrDigits(std::string_view text, std::string_view set)
{
    for (char c : text) {
        if (!IsLetter(c) && !IsDigit(c) && !InSet(c, set)) return false;
    }
    return true;
}
bool Digits(std::string_view text, std::string_view set)
{
    for (char c : text) {
        if (!IsDigit(c) && !InSet(c, set)) return false;
    }
    return true;
}

std::size_t TrimmedSize(std::string_view text)
{
    // Only the blank character is trimmed: "AB  " gives 2 and a text of blanks gives 0.
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return n;
}

// Members are initialised in their declared order, which matters here: RowsOf fills rowOf_ while
// rows_ is being built, and table_ takes a span over the finished rows_. The checks are not
// copied, so the caller's array must outlive the list.
CheckList::CheckList(std::span<const Check> checks)
    : checks_(checks), rowOf_(), rows_(RowsOf(checks, rowOf_)), table_(rows_)
{}

void CheckList::Run(FormPosition& position, std::uint16_t flag) const
{
    if (position.currentSet == nullptr) return;
    const CheckSides sides = SidesOf(position);
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        const Check& check = checks_[i];
        // The test is chosen before rowOf_ is read, so the -1 of a coded check is never turned
        // into a row index.
        const bool holds =
            check.test != nullptr ? check.test(position) : table_.Holds(static_cast<std::size_t>(rowOf_[i]), sides);
        if (holds) Raise(position, flag, check.message, check.mark);
    }
}

void Raise(FormPosition& position, std::uint16_t flag, std::uint16_t message, std::uint16_t mark)
{
    ReportPutCodeOnce(flag, message);
    // The tick does not depend on the flag, so a run without messages still updates the marks.
    if (mark != 0) StoreTextInto(CellOn(position, {kTowefl, mark}), "X");
}

}  // namespace efile

std::int32_t CheckEfileErrors(FormPosition& position, std::uint16_t flag)
{
    auto mark = [&](std::uint16_t n, std::string_view text) { StoreTextInto(CellOn(position, {kTowefl, n}), text); };
    // The marks are reset before any check runs. Raise only sets ticks, so an error tick from an
    // earlier run would otherwise remain.
    mark(efile::kFirstGroupErrors, "");
    mark(efile::kFirstGroupClean, "X");
    mark(efile::kSecondGroupErrors, "");
    mark(efile::kSecondGroupClean, "X");
    efile::IdentificationChecks().Run(position, flag);
    // The order of the bodies is also the order of their messages in the report.
    CheckEfileRecordFields(position, flag);
    CheckEfileTotalsAndBalance(position, flag);
    CheckEfileOverridesAndStatements(position, flag);
    return 0;
}

std::int32_t Report_tordef(FormPosition& position)
{
    // The preparation has to come first, because the checks read the filing forms; flag 0 then
    // lets the messages through.
    PrepareEfileForms(position);
    CheckEfileErrors(position, 0);
    return 0;
}

std::vector<std::string> EfileCheckProblems()
{
    // A copy, so appending the other bodies' problems leaves the list's own untouched. No position
    // is needed, since the conditions are compiled without reading any cell.
    std::vector<std::string> all = efile::IdentificationChecks().problems();
    for (auto* body :
         {&efile::RecordFieldProblems, &efile::TotalsAndBalanceProblems, &efile::OverridesAndStatementsProblems}) {
        for (std::string& problem : body()) all.push_back(std::move(problem));
    }
    return all;
}

}  // namespace quillon
