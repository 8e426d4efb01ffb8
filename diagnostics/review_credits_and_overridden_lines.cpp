// The review's fourth body: credits, benefits and provincial claims
// (messages 371 to 411 and 934), the two counts of business code cells
// (935, 936), then the fixed lines and every overridden line of the return
// worksheet and overridden worksheet (415 to 529).
#include "diagnostics/review_checks.h"

#include "core/cells/cell_library.h"
#include "diagnostics/report_stream.h"
#include "diagnostics/review_support.h"
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace {

// Messages 371 to 411 and 934: credits, benefits and provincial claims.
constexpr CheckRow kCreditChecks[] = {
    {371, "towidt.36 != 0"},
    {934, "towjac.116 > towjac.111 and (towrec.28 > 0.0 or towrec.46 > 0.0)"},
    {372, "always"},
    {373, "always"},
    {374, "always"},
    {375, "yes(towmlt.153) and towmlt.8 != 0.0"},
    {376, "ticked(towidt.78) and towovr.3 != 0.0"},
    {377, "yes(towaut.1)"},
    {378, "yes(towddr.2) and towjac.134 < 0.0"},
    {379, "towala.19 > 19.99"},
    {380, "no(towtwo.41) and ticked(towdep.39) and towgst.16 < 26000.0 and towdep.340 > 0"},
    {381, "towidt.26 in {1, 6} and towcre.15 != 0.0"},
    {382, "towins.39 != 0.0"},
    {383, "towgst.33 != 0.0 and towidt.26 in {1, 6} and towgst.20 != 0.0"},
    {385, "towala.19 > 0.0 and towala.19 < 20.0 and towidt.31 = 2"},
    {386, "no(towgst.18) and ticked(towidt.79)"},
    {387, "no(towgst.18) and ticked(towidt.78)"},
    {388, "ticked(towgst.6) and towgst.29 > 0.0 and not ticked(towidt.78) and not ticked(towidt.79)"},
    {389, "towtab.524 in {13, 14} or towidt.34 != 0 or (towidt.36 != 0 and no(towgst.18) and towidt.31 > 12)"},
    {390, "ticked(towdep.237) and towjac.107 < 30000.0"},
    {391,
     "towtab.524 = 1 and towcra.17 < towcra.36 and ticked(towdep.240) and not ticked(towidt.78) and not "
     "ticked(towidt.79)"},
    {393,
     "towtab.524 = 5 and towcre.15 = 0.0 and towcre.12 != 0.0 and ticked(towdep.243) and not ticked(towidt.78) and not "
     "ticked(towidt.79)"},
    {394, "towtab.524 = 4 and not empty(towdep.246) and towjac.107 < 30000.0"},
    {395, "towjac.26 != 0.0 and towjac.26 > towjac.51 and towone.4 = towone.3"},
    {396, "towjac.156 != 0.0 and towjac.91 > towjac.80 and towjac.13 > towjac.80 and towjac.51 != 0.0"},
    {397, "towjac.156 != 0.0 and towjac.91 > towjac.80 and towjac.13 > towjac.80 and towjac.51 = 0.0"},
    {398, "toanrr.7 != 0.0"},
    {399,
     "towtab.524 = 4 and towcrd.27 = 0.0 and towcrd.25 != 0.0 and ticked(towdep.245) and not ticked(towidt.78) and not "
     "ticked(towidt.79)"},
    {400, "towtab.524 = 5 and towcre.15 = 0.0 and ticked(towidt.79)"},
    {401, "towtab.524 = 5 and towcre.15 = 0.0 and ticked(towidt.78)"},
    {402, "towtab.524 = 4 and towcrd.29 = 0.0 and ticked(towidt.79)"},
    {403, "towtab.524 = 4 and towcrd.29 = 0.0 and ticked(towidt.78)"},
    {404, "towtab.524 = 1 and towcra.34 = 0.0 and ticked(towidt.79)"},
    {405, "towtab.524 = 1 and towcra.34 = 0.0 and ticked(towidt.78)"},
    {406, "ticked(towidt.78)"},
    {407,
     "towtab.524 != 6 and (towtsc.17 != 0.0 or towtsb.50 != 0.0 or towtsa.17 != 0.0 or towtse.24 != 0.0 or towtsn.44 "
     "!= 0.0 or towtsl.5 != 0.0 or towtsn.6 != 0.0)"},
    {408,
     "towjac.134 > 0.0 and (towjac.17 != 0.0 or not blank(towjac, 20..23) or towjac.144 != 0.0 or not blank(towjac, "
     "146..150))"},
    {409,
     "towjac.134 < 0.0 and (towjac.17 != 0.0 or not blank(towjac, 20..23) or towjac.144 != 0.0 or not blank(towjac, "
     "146..150))"},
    {410, "towidt.31 = 5 and towegt.20 > 40000.0"},
    {411, "towidt.31 = 5 and towont.6 = 0.0 and ticked(towidt.78)"},
};

// Messages 412 to 529: the fixed lines, then the overridden lines and worksheets.
constexpr CheckRow kOverrideChecks[] = {
    {412, "always"},
    {413, "always"},
    {414, "always"},
    {415, "overridden(towjac.1) or overridden(towjac.137) or overridden(towjac.2)"},
    {416, "overridden(towjac.4) or overridden(towjac.5) or overridden(towjac.6)"},
    {417, "overridden(towjac, 8..13) or overridden(towjac.15) or overridden(towjac.16) or overridden(towjac.143)"},
    {418, "overridden(towjac, 17..23) or overridden(towjac, 146..150) or overridden(towjac.144)"},
    {419, "overridden(towjac.215)"},
    {420, "overridden(towjac.274)"},
    {421, "overridden(towjac.275)"},
    {422, "overridden(towjac.28)"},
    {423, "overridden(towjac.29)"},
    {424, "overridden(towjac.31)"},
    {425, "overridden(towjac.32)"},
    {426, "overridden(towjac.33)"},
    {427, "overridden(towjac.35)"},
    {428, "overridden(towjac.36)"},
    {430, "overridden(towjac.39)"},
    {431, "overridden(towjac.108)"},
    {432, "overridden(towjac.44)"},
    {433, "overridden(towjac.41)"},
    {434, "overridden(towjac.42)"},
    {435, "overridden(towjac.45)"},
    {436, "overridden(towjac.46)"},
    {437, "overridden(towjac.47)"},
    {438, "overridden(towjac.48)"},
    {439, "overridden(towjac.27)"},
    {440, "overridden(towjac.49)"},
    {441, "overridden(towjac.112)"},
    {442, "overridden(towjac.50)"},
    {443, "overridden(towjac.51)"},
    {444, "overridden(towjac.52)"},
    {445, "overridden(towjac.330)"},
    {446, "overridden(towjac.55)"},
    {447, "overridden(towjac.56)"},
    {448, "overridden(towjac.224) and towjac.221 = 0.0"},
    {449, "overridden(towjac.225) and towjac.221 > towtab.165 and towjac.221 <= towtab.164"},
    {450, "overridden(towjac.221)"},
    {451, "overridden(towjac.57)"},
    {452, "overridden(towjac.67) or overridden(towjac.68)"},
    {453, "overridden(towjac.69)"},
    {454, "overridden(towjac.70)"},
    {455, "overridden(towjac.72)"},
    {456, "overridden(towjac.217)"},
    {457, "overridden(towjac.75)"},
    {458, "overridden(towjac.76)"},
    {459, "overridden(towjac.204)"},
    {460, "overridden(towjac.113)"},
    {461, "overridden(towjac.207)"},
    {462, "overridden(towjac.116)"},
    {463, "overridden(towjac.79)"},
    {464, "overridden(towjac.80)"},
    {465, "overridden(towjac.125)"},
    {466, "overridden(towjac.88)"},
    {467, "overridden(towjac.129)"},
    {468, "overridden(towjac.227)"},
    {469, "overridden(towjac.100)"},
    {470, "overridden(towjac.92)"},
    {471, "overridden(towjac.93)"},
    {472, "overridden(towjac.94)"},
    {473, "overridden(towjac.214)"},
    {474, "overridden(towjac.97)"},
    {475, "overridden(towjac.98)"},
    {476, "overridden(towjac.231)"},
    {477, "overridden(towjac.232)"},
    {478, "overridden(towtsf, 4..54)"},
    {479, "overridden(towtsc, 4..41)"},
    {480, "overridden(towtsb, 4..67)"},
    {481, "overridden(towtsa, 4..18)"},
    {482, "overridden(towtsl, 3..11)"},
    {483, "overridden(towtsi, 4..8)"},
    {484, "overridden(towtsd, 4..22)"},
    {485, "overridden(towtse, 4..30)"},
    {486, "overridden(towtsh, 4..21)"},
    {487, "overridden(towtsm, 3..6)"},
    {488, "overridden(towtsg, 5..32)"},
    {489, "overridden(towrrs, 3..6)"},
    {490, "overridden(towtsn, 4..44)"},
    {491, "overridden(towtso, 8..38)"},
    {492, "overridden(towtxd, 1..9)"},
    {493, "overridden(toatim, 1..53)"},
    {494,
     "overridden(towfit.1) or overridden(towfit.2) or overridden(towfit.3) or overridden(towfit.5) or "
     "overridden(towfit.6) or overridden(towfit.14) or overridden(towfit, 8..10) or overridden(towfit, 12..15) or "
     "overridden(towfit, 41..47)"},
    {495,
     "overridden(towinv.1) or overridden(towinv.2) or overridden(towinv.3) or overridden(towinv, 5..8) or "
     "overridden(towinv.10) or overridden(towinv.12) or overridden(towinv.13) or overridden(towinv.15)"},
    {496, "overridden(towone, 6..47)"},
    {497, "overridden(towtwo, 30..40)"},
    {498, "overridden(towtre, 4..169)"},
    {499, "overridden(towmed, 120..125)"},
    {500, "overridden(towint, 24..59)"},
    {501, "overridden(towsix, 9..43)"},
    {502, "overridden(towgst, 8..27)"},
    {503, "overridden(toacsb, 1..403)"},
    {504, "overridden(towoex, 1..9)"},
    {505, "overridden(towcra, 1..36)"},
    {506, "overridden(towbct, 1..9)"},
    {507, "overridden(towcrb, 1..23)"},
    {508, "overridden(towcrc, 1..31)"},
    {509, "overridden(towtcm, 1..93)"},
    {510, "overridden(towcrd, 2..58)"},
    {511, "overridden(towcre, 3..60)"},
    {512, "overridden(towont, 1..25)"},
    {513, "overridden(towcrg, 3..22)"},
    {514, "overridden(towcrh, 3..25)"},
    {515, "overridden(towcri, 3..13)"},
    {516, "overridden(towcrj, 4..17)"},
    {517, "overridden(towcrk, 3..6)"},
    {518, "overridden(towcrl, 3..6)"},
    {519, "overridden(towmar, 1..9)"},
    {520, "overridden(towalr, 1..12)"},
    {521, "overridden(towbcr.2) or overridden(towbcr.3)"},
    {522, "overridden(towsar, 1..31)"},
    {523, "overridden(towast, 18..21)"},
    {524, "overridden(towemp, 1..19)"},
    {525, "overridden(towcpp, 2..6)"},
    {526, "overridden(towotp, 5..24)"},
    {527, "overridden(towrpi, 1..10)"},
    {528, "overridden(towoti, 2..19)"},
    {529,
     "overridden(towotd.2) or overridden(towotd.3) or overridden(towotd.10) or overridden(towotd.11) or "
     "overridden(towotd.8) or overridden(towotd.21) or overridden(towotd.1)"},
};

// Hands out the first table, built from kCreditChecks on the first call and kept until the program
// ends. The body and the problem list both go through here, so they work on the same object, and
// C++ makes the first call build it once even when two threads arrive together.
const CheckTable& Credits()
{
    // A function-local static is built when it is first needed and not at program start, so it
    // does not depend on the order in which other source files set up their globals.
    static const CheckTable table(kCreditChecks);
    return table;
}

// The same arrangement for kOverrideChecks. It is a table of its own because the two code counts
// have to be written between messages 411 and 412; one joined table would leave no place for them.
const CheckTable& Overrides()
{
    // The table is const and handed out by reference, so callers can keep a pointer to it for as
    // long as the program runs.
    static const CheckTable table(kOverrideChecks);
    return table;
}

// True when cell n of the form's current copy holds the whole number v. A form the return does not
// have, or a copy with too few cells, gives false, so CountCodes can ask for any cell without
// testing first.
bool Holds(const FormSet& set, std::uint16_t form, std::uint16_t n, std::int32_t v)
{
    // The 0 asks for the current copy. Further copies of the same form are not looked at, so a
    // code on a second statement does not count here.
    const FormCopy* copy = FindFormCopy(form, 0, set);
    // The order of the tests matters: the pointer is tested before cellCount is read, and the
    // range before the cell is touched.
    return copy != nullptr && n < copy->cellCount() && LongOf(copy->cells[n]) == v;
}

// The count of the statements' code cells that hold v, started at 1; the
// bounds are tested before each pass, so a pass over three forms may carry
// the count past 5. The message is written when it ends at exactly 5.
void CountCodes(const FormSet& set, std::int32_t v, std::uint16_t message)
{
    // Starting at 1 means that four matching cells bring the count to 5, the value that writes the
    // message. Three matches end at 4 and five single steps end at 6, and neither writes anything.
    std::uint16_t n = 1;
    // One pass reads the same cell number on three forms and changes n through the captured
    // reference. Nothing stops it between the forms: entering with 4 and matching on all three
    // leaves 7, after which the later loops are skipped and no message is written.
    const auto three = [&](std::uint16_t i) {
        for (const std::uint16_t form : {kTowfrm, kTowprf, kTowfis})
            n = static_cast<std::uint16_t>(n + (Holds(set, form, i, v) ? 1 : 0));
    };
    // Up to fifteen cells are read here, five numbers on each of three forms. A count of exactly 5
    // does not end the loop, because one more match has to be able to move it to 6 and so suppress
    // the message.
    for (std::uint16_t i = 63; i <= 67 && n <= 5; ++i) three(i);
    // The bound is 4 here, while the other loops use 5. When the count is already 5, cells 49 and
    // 50 are not read and the count goes on to kTowbus unchanged.
    for (std::uint16_t i = 49; i <= 50 && n <= 4; ++i) three(i);
    // From here on each pass reads a single form, so the count grows by at most 1 at a time. It
    // can go from 5 to 6, and then this loop and the ones after it stop.
    for (std::uint16_t i = 119; i <= 123 && n <= 5; ++i)
        n = static_cast<std::uint16_t>(n + (Holds(set, kTowbus, i, v) ? 1 : 0));
    // The second group of code cells on the same form continues the running count; nothing is
    // reset between the loops.
    for (std::uint16_t i = 71; i <= 72 && n <= 5; ++i)
        n = static_cast<std::uint16_t>(n + (Holds(set, kTowbus, i, v) ? 1 : 0));
    // Last cells to be counted. A count of 5 on arrival stays 5 only if neither cell 40 nor cell
    // 41 holds v.
    for (std::uint16_t i = 40; i <= 41 && n <= 5; ++i)
        n = static_cast<std::uint16_t>(n + (Holds(set, kTowcom, i, v) ? 1 : 0));
    // The test is for equality, so it also rejects counts that went past 5. The flag 0 is what
    // makes ReportPutCode append; another value would write nothing.
    if (n == 5) ReportPutCode(message, 0);
}

}  // namespace

// Runs the fourth body on the current side. The order of the calls is the order of the lines in
// the report, since the runner prints the numbers as they were written. The returned 0 carries no
// result; failed checks are known only from the numbers in the stream.
std::int32_t CollectCreditAndOverriddenLineChecks(FormPosition& position)
{
    // The sides are worked out once and shared by both tables and both counts, so all of them look
    // at the same return side.
    const CheckSides sides = SidesOf(position);
    Credits().Run(sides);
    // Looks for cells holding 2. Each call has its own counter, so the matches found here have no
    // effect on the count for 3.
    CountCodes(sides.set, 2, 935);
    // Looks for cells holding 3 in the same places. Both messages can appear in one report when
    // there are four cells of each code.
    CountCodes(sides.set, 3, 936);
    Overrides().Run(sides);
    return 0;
}

// Gathers the rows of this body that do not compile. It needs no position, so it can be called
// without running a report. A table added to the body must be added to this list too, or its
// faulty rows would not be reported.
std::vector<std::string> review::CreditAndOverriddenLineProblems()
{
    return CollectProblems({&Credits(), &Overrides()});
}

}  // namespace quillon
