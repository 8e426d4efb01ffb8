// The review's fifth and last body: the overridden cells of the worksheets
// (messages 530 to 662), with the copy checks of the statement forms, whose
// message is computed from the parent link of each overridden copy, and the
// closing line 662.
#include "diagnostics/review_checks.h"

#include "core/cells/cell_library.h"
#include "diagnostics/report_stream.h"
#include "diagnostics/review_support.h"
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace {

// Messages 530 to 569.
constexpr CheckRow kFormChecks[] = {
    {530, "overridden(towadd.1)"},       {531, "overridden(towabl, 13..32)"},  {532, "overridden(towamt, 65..100)"},
    {533, "overridden(towcla, 2..19)"},  {534, "overridden(towtrn, 51..240)"}, {535, "overridden(towdon, 1..167)"},
    {536, "overridden(towpen, 1..15)"},  {537, "overridden(towstc, 1..5)"},    {538, "overridden(toafta, 4..84)"},
    {539, "overridden(toaftb, 53..84)"}, {540, "overridden(toaftc, 53..84)"},  {541, "overridden(toaftd, 53..84)"},
    {542, "overridden(toafte, 53..84)"}, {543, "overridden(towlos, 2..235)"},  {544, "overridden(towlsc, 8..32)"},
    {545, "overridden(towdec, 1..7)"},   {547, "overridden(towrpp, 1..10)"},   {548, "overridden(towrip, 5..17)"},
    {549, "overridden(towern, 1..47)"},  {550, "overridden(towrss, 24..139)"}, {551, "overridden(towtia, 1..88)"},
    {552, "overridden(towfat, 2..133)"}, {553, "overridden(towfac, 3..121)"},  {554, "overridden(towoet, 15..51)"},
    {555, "overridden(towcap, 4..157)"}, {556, "overridden(towssf, 1..71)"},   {557, "overridden(towmin, 14..192)"},
    {558, "overridden(towmla, 1..145)"}, {559, "overridden(toaexp, 3..243)"},  {560, "overridden(towcld, 11..177)"},
    {561, "overridden(toaatc.7)"},       {562, "overridden(towcil, 1..47)"},   {563, "overridden(towdis.9)"},
    {564, "overridden(towitc, 1..191)"}, {565, "overridden(towmlt, 1..175)"},  {566, "overridden(towmlf, 2..126)"},
    {567, "overridden(towovr, 1..20)"},  {568, "overridden(townor, 7..101)"},  {569, "overridden(towrnt, 2..73)"},
};

// Messages 640 to 646.
constexpr CheckRow kLaterFormChecks[] = {
    {640,
     "overridden(towaut, 3..8) or overridden(towaut.10) or overridden(towaut.11) or overridden(towaut.13) or "
     "overridden(towaut.14)"},
    {641, "overridden(towbil, 1..42)"},
    {642, "overridden(toacfd, 1..91)"},
    {643, "overridden(towins, 4..31)"},
    {644,
     "overridden(towdep.42) or overridden(towdep.43) or overridden(towdep.18) or overridden(towdep.344) or "
     "overridden(towdep.340)"},
    {645, "overridden(towtab.215) or overridden(towtab.216)"},
    {646, "overridden(towegt, 20..27)"},
};

// Messages 653 to 662.
constexpr CheckRow kLastChecks[] = {
    {653, "overridden(towlos.39)"},
    {654, "overridden(towoti.20)"},
    {655, "overridden(towmin, 10..192)"},
    {656, "overridden(towcrd.61) or overridden(towcrd.62)"},
    {657, "overridden(towcrg.17)"},
    {658, "overridden(towrip, 5..15)"},
    {659, "overridden(towern.44) or overridden(towern.45) or overridden(towern.47)"},
    {660, "overridden(towcrl.1) or overridden(towcrl.10) or overridden(towcrl.12)"},
    {661, "overridden(towtab, 1..551)"},
    {662, "always"},
};

// Holds the rows whose messages are put before the copy checks. The static table is built on the
// first call and then shared, so Run and the problem list use the same object.
const CheckTable& FormChecks()
{
    static const CheckTable table(kFormChecks);
    return table;
}

// A table apart from FormChecks because the copy checks must run between the two: merging them
// would put 640 to 646 ahead of the computed numbers.
const CheckTable& LaterFormChecks()
{
    static const CheckTable table(kLaterFormChecks);
    return table;
}

// Kept separate so that message 647, put by the kCoaCheck run, comes between 646 and 653. Its last
// row has the condition "always", so it must stay at the end to close the report.
const CheckTable& LastChecks()
{
    static const CheckTable table(kLastChecks);
    return table;
}

// How a copy check numbers its message from the parent link's form F,
// copy K and line L.
enum class Numbering : std::uint8_t {
    kRental,       // 568 + L
    kPartnership,  // 2 L + 528
    kFarming,      // 594 at line 26, 596 at line 27, else 599
    kFarmingTwin,  // 3 L + 518
    kFishing,      // 2 L + 560
    kBusiness,     // 2 L + 574
    kAssets,       // by F and K (towmia)
    kExpenses,     // by F and K (toweaa)
    kFixed647,     // 647 for every copy, with or without a parent
};

// One copy check: the form whose copies are walked, the cells to look at, and the rule that turns
// a copy's parent link into a message number.
struct CopyCheck {
    std::uint16_t form;
    // Both ends of the range are included, so first 3 and last 14 cover twelve cells.
    std::uint16_t first;
    std::uint16_t last;
    Numbering numbering;
};

// The row order is the order in which the messages are put: every copy of one form is handled
// before the next row starts.
constexpr CopyCheck kCopyChecks[] = {
    {.form = kToasra, .first = 22, .last = 210, .numbering = Numbering::kRental},
    {.form = kToapra, .first = 21, .last = 77, .numbering = Numbering::kPartnership},
    {.form = kToafra, .first = 94, .last = 335, .numbering = Numbering::kFarming},
    {.form = kToafrd, .first = 94, .last = 335, .numbering = Numbering::kFarmingTwin},
    {.form = kToafia, .first = 26, .last = 239, .numbering = Numbering::kFishing},
    {.form = kToabua, .first = 16, .last = 223, .numbering = Numbering::kBusiness},
    {.form = kTowmia, .first = 1, .last = 53, .numbering = Numbering::kAssets},
    {.form = kToweaa, .first = 3, .last = 14, .numbering = Numbering::kExpenses},
};
// Kept out of kCopyChecks because it runs after LaterFormChecks, which places 647 behind 640 to
// 646.
constexpr CopyCheck kCoaCheck{.form = kToacoa, .first = 4, .last = 216, .numbering = Numbering::kFixed647};

// The message of an overridden copy linked from (F, K, L); -1 for none.
long CopyMessage(Numbering numbering, const Location& parent)
{
    // The same parent form can need different formulas, so the form is looked at only by the
    // kAssets and kExpenses rules; the other rules go by the line alone or by nothing.
    const long f = parent.form;
    const long k = parent.copy;
    const long l = parent.cell;
    switch (numbering) {
        case Numbering::kRental:
            return 568 + l;
        case Numbering::kPartnership:
            return 2 * l + 528;
        case Numbering::kFarming:
            return l == 26 ? 594 : l == 27 ? 596 : 599;
        case Numbering::kFarmingTwin:
            return 3 * l + 518;
        case Numbering::kFishing:
            return 2 * l + 560;
        case Numbering::kBusiness:
            return 2 * l + 574;
        case Numbering::kAssets:
            // For a parent other than kToafra, copy 1 gives 602 and copy 2 gives 604.
            if (f != kToafra) return 2 * k + 600;
            // Under kToafra, copy 1 gives 595, copy 2 gives 598 and copy 3 gives 600; a fourth
            // copy has no number and yields -1.
            return k == 1 ? 595 : (k == 2 || k == 3) ? 2 * k + 594 : -1;
        case Numbering::kExpenses:
            switch (f) {
                case kToapra:
                    return 2 * k + 577;
                case kToafra:
                    // Copy 2 gives 597 and copy 3 gives 601. Copy 1 yields -1, unlike the other
                    // parent forms, which number their first copy too.
                    return (k == 2 || k == 3) ? 4 * k + 589 : -1;
                case kToafrd:
                    return 4 * k + 595;
                case kToafia:
                    return 2 * k + 609;
                case kToabua:
                    return 2 * k + 623;
                case kToacoa:
                    // The parent's copy number plays no part here. This 648 is put during the
                    // kCopyChecks loop, so before 640 to 646.
                    return 648;
                default:
                    return -1;
            }
        case Numbering::kFixed647:
            return 647;
    }
    return -1;
}

// Tells whether the selected copy has at least one overridden cell in the check's range; a form
// with no copy counts as not overridden.
bool CurrentCopyOverridden(const FormSet& set, const CopyCheck& check)
{
    // Copy 0 is asked for instead of a number, so this relies on ForEachCopy having selected the
    // copy just before the call.
    const FormCopy* copy = FindFormCopy(check.form, 0, set);
    if (copy == nullptr) return false;
    // The second bound stops the loop when a copy holds fewer cells than the range names. The
    // counter is wider than last, so it could not wrap even with last at 65535.
    for (std::uint32_t n = check.first; n <= check.last && n < copy->cellCount(); ++n) {
        if (IsOverridden(copy->cells[n]) != 0) return true;
    }
    return false;
}

// One message per copy of the form with an overridden cell in the range;
// a copy without a parent link is passed over where the number needs one.
void RunCopyCheck(FormSet& set, const CopyCheck& check)
{
    // ForEachCopy selects each copy in turn and afterwards selects the earlier one again, so the
    // position is left on the copy it had.
    review::ForEachCopy(set, check.form, [&](std::uint16_t copy) {
        if (!CurrentCopyOverridden(set, check)) return;
        // Tested before the parent is looked up, because this rule also has to report copies that
        // have no parent link.
        if (check.numbering == Numbering::kFixed647) {
            review::PutComputedMessage(647);
            return;
        }
        // Only the first parent is used, so a copy linked from several places still gets one
        // message. A result of -1 lies outside the 0 to 65535 that the header gives for
        // PutComputedMessage.
        if (const std::optional<Location> parent = review::FirstParentKey(set, check.form, copy))
            review::PutComputedMessage(CopyMessage(check.numbering, *parent));
    });
}

}  // namespace

std::int32_t CollectOverriddenWorksheetChecks(FormPosition& position)
{
    // Taken once and used for all three tables, while the copy checks work on the current set
    // directly; position.currentSet must therefore point to a set.
    const CheckSides sides = SidesOf(position);
    FormChecks().Run(sides);
    for (const CopyCheck& check : kCopyChecks) RunCopyCheck(*position.currentSet, check);
    LaterFormChecks().Run(sides);
    RunCopyCheck(*position.currentSet, kCoaCheck);
    LastChecks().Run(sides);
    return 0;
}

std::vector<std::string> review::OverriddenWorksheetProblems()
{
    // The tables are listed in the order they run. The copy checks have no condition text, so they
    // add nothing here.
    return CollectProblems({&FormChecks(), &LaterFormChecks(), &LastChecks()});
}

}  // namespace quillon
