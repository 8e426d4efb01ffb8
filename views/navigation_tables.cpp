// Copy form numbers of the statement families, the summary and statement
// lines that link worksheet and statement copies, the forms-manager entries
// and the base forms of copy numbers, as tables walked by the navigation
// operations.
#include "views/navigation_tables.h"

#include "core/document/form_position.h"
#include "core/model/form_link.h"
#include "views/expand_rules.h"

#include <array>
#include <optional>
#include <span>

namespace quillon {
namespace {

// A statement family: statement A and its twin B, the copy numbers of
// copies 1-5 of each and, where it has one, the second-page form of each
// with its numbers.
struct Family {
    std::array<std::uint16_t, 2> form;
    std::array<std::array<std::uint16_t, 5>, 2> numbers;
    std::array<std::uint16_t, 2> second;
    std::array<std::array<std::uint16_t, 5>, 2> secondNumbers;
    bool linksFromSecondPage;  // lines not marked "both" hang from the second page when entered there
};

enum FamilyId : std::uint8_t {
    kBusiness,
    kFarming,
    kFishing,
    kFishing2,
    kProfessional,
    kCommission,
    kPartner1,
    kPartner2
};

constexpr Family kFamilies[] = {
    {{24, 391}, {{{24, 500, 501, 502, 503}, {391, 645, 646, 647, 648}}}, {0, 0}, {}, false},
    {{26, 399},
     {{{26, 513, 514, 515, 516}, {399, 795, 668, 669, 670}}},
     {79, 400},
     {{{79, 533, 534, 535, 536}, {400, 671, 672, 673, 674}}},
     true},
    {{28, 395}, {{{28, 517, 518}, {395, 713, 714}}}, {70, 396}, {{{70, 530, 531}, {396, 716, 717}}}, true},
    {{29, 397}, {{{29, 519}, {397, 715}}}, {71, 398}, {{{71, 532}, {398, 718}}}, true},
    {{44, 401}, {{{44, 522, 523, 524, 525}, {401, 690, 691, 692, 693}}}, {0, 0}, {}, false},
    {{23, 393}, {{{23}, {393}}}, {0, 0}, {}, false},
    {{405, 409},
     {{{405, 801, 802, 803, 807}, {409, 843, 844, 853, 857}}},
     {407, 411},
     {{{407, 808, 809, 810, 814}, {411, 752, 858, 859, 860}}},
     false},
    {{406, 410},
     {{{406, 804, 805, 806}, {410, 854, 855, 856}}},
     {408, 412},
     {{{408, 811, 812, 813}, {412, 861, 862, 863}}},
     false},
};

// A statement line whose worksheet copy is linked under it.
struct StatementLine {
    FamilyId family;
    std::uint16_t line;
    std::uint16_t target;
    bool both;  // both lines always pass through the find-or-create
};

constexpr StatementLine kStatementLines[] = {
    {kBusiness, 61, 221, false},   {kBusiness, 80, 124, false},     {kFarming, 26, 124, true},
    {kFarming, 27, 221, false},    {kFarming, 53, 134, false},      {kFishing, 279, 124, true},
    {kFishing, 280, 221, false},   {kFishing, 309, 250, false},     {kFishing, 390, 134, false},
    {kFishing2, 43, 124, true},    {kFishing2, 44, 221, false},     {kFishing2, 157, 250, false},
    {kFishing2, 323, 134, false},  {kProfessional, 54, 221, false}, {kProfessional, 77, 124, false},
    {kCommission, 23, 124, false}, {kCommission, 106, 221, false},  {kPartner1, 28, 124, true},
    {kPartner1, 29, 221, false},   {kPartner2, 28, 124, true},      {kPartner2, 29, 221, false},
    {kPartner2, 283, 134, false},
};

// A line of a summary form that stands for one statement copy, with its
// twin line standing for the twin statement's copy.
struct SummaryLine {
    std::uint16_t summary, line, twinLine;
    std::uint16_t form, number, twinForm, twinNumber;
};

constexpr SummaryLine kSummaryLines[] = {
    {193, 26, 74, 24, 24, 391, 391},    {193, 27, 79, 24, 500, 391, 645},   {193, 28, 84, 24, 501, 391, 646},
    {193, 29, 89, 24, 502, 391, 647},   {193, 30, 94, 24, 503, 391, 648},   {193, 31, 99, 405, 405, 409, 409},
    {193, 32, 104, 405, 801, 409, 843}, {231, 26, 74, 26, 26, 399, 399},    {231, 27, 79, 26, 513, 399, 795},
    {231, 28, 84, 26, 514, 399, 668},   {231, 29, 89, 26, 515, 399, 669},   {231, 30, 94, 26, 516, 399, 670},
    {231, 31, 99, 406, 805, 410, 855},  {231, 32, 104, 406, 806, 410, 856}, {234, 26, 74, 28, 28, 395, 395},
    {234, 27, 79, 28, 517, 395, 713},   {234, 28, 84, 28, 518, 395, 714},   {234, 29, 89, 29, 29, 397, 397},
    {234, 30, 94, 29, 519, 397, 715},   {234, 31, 99, 406, 406, 410, 410},  {234, 32, 104, 406, 804, 410, 854},
    {268, 26, 74, 44, 44, 401, 401},    {268, 27, 79, 44, 522, 401, 690},   {268, 28, 84, 44, 523, 401, 691},
    {268, 29, 89, 44, 524, 401, 692},   {268, 30, 94, 44, 525, 401, 693},   {268, 31, 99, 405, 802, 409, 844},
    {268, 32, 104, 405, 803, 409, 853}, {200, 14, 35, 23, 23, 393, 393},    {200, 15, 16, 405, 807, 409, 857},
};

// Lines [first, last] of a form that act as line `as` + (line - first).
struct LineAlias {
    std::uint16_t first, last, as;
};

constexpr LineAlias kSummaryAliases[] = {
    {6, 10, 26},  {12, 16, 26}, {33, 37, 26}, {18, 19, 31}, {21, 22, 31},   {38, 39, 31},    {75, 77, 74},
    {80, 82, 79}, {85, 87, 84}, {90, 92, 89}, {95, 97, 94}, {100, 102, 99}, {105, 107, 104},
};
// Aliases that map a whole range onto one line.
constexpr LineAlias kCommissionAliases[] = {
    {4, 4, 14},   {9, 9, 14},   {17, 17, 14}, {36, 38, 35}, {5, 5, 15},
    {10, 10, 15}, {18, 18, 15}, {6, 6, 16},   {11, 11, 16}, {19, 19, 16},
};
constexpr LineAlias kRentalAliases[] = {{12, 21, 2}, {25, 34, 2}};

constexpr std::uint16_t kRentalNumbers[] = {92, 569, 570, 571, 572, 573, 574, 575, 576, 577};
constexpr std::uint16_t kElectronicLines[] = {177, 179, 181, 230, 232, 234};
constexpr std::uint16_t kElectronicNumbers[] = {3, 1011, 1012, 1013, 1014, 1015};
constexpr std::uint16_t kAnsaNumbers[2][3] = {{40, 520, 521}, {888, 889, 890}};

// Forms-manager entries opened on a line of a summary or other form.
struct DirectEntry {
    std::uint16_t entry, form, line;
};

constexpr DirectEntry kDirectEntries[] = {
    {3, 2, 177},     {23, 200, 14},   {24, 193, 26},   {26, 231, 26},  {28, 234, 26},   {29, 234, 29},  {40, 234, 69},
    {44, 268, 26},   {92, 348, 2},    {391, 193, 74},  {393, 200, 35}, {395, 234, 74},  {397, 234, 89}, {399, 231, 74},
    {401, 268, 74},  {405, 193, 31},  {406, 234, 31},  {409, 193, 99}, {410, 234, 99},  {500, 193, 27}, {501, 193, 28},
    {502, 193, 29},  {503, 193, 30},  {513, 231, 27},  {514, 231, 28}, {515, 231, 29},  {516, 231, 30}, {517, 234, 27},
    {518, 234, 28},  {519, 234, 30},  {520, 234, 70},  {521, 234, 71}, {522, 268, 27},  {523, 268, 28}, {524, 268, 29},
    {525, 268, 30},  {569, 348, 3},   {570, 348, 4},   {571, 348, 5},  {572, 348, 6},   {573, 348, 7},  {574, 348, 8},
    {575, 348, 9},   {576, 348, 10},  {577, 348, 11},  {617, 353, 29}, {640, 353, 130}, {645, 193, 79}, {646, 193, 84},
    {647, 193, 89},  {648, 193, 94},  {668, 231, 84},  {669, 231, 89}, {670, 231, 94},  {690, 268, 79}, {691, 268, 84},
    {692, 268, 89},  {693, 268, 94},  {713, 234, 79},  {714, 234, 84}, {715, 234, 94},  {795, 231, 79}, {801, 193, 32},
    {802, 268, 31},  {803, 268, 32},  {804, 234, 32},  {805, 231, 31}, {806, 231, 32},  {807, 200, 15}, {843, 193, 104},
    {844, 268, 99},  {853, 268, 104}, {854, 234, 104}, {855, 231, 99}, {856, 231, 104}, {857, 200, 16}, {888, 234, 109},
    {889, 234, 110}, {890, 234, 111}, {1011, 2, 179},  {1012, 2, 181}, {1013, 2, 230},  {1014, 2, 232}, {1015, 2, 234},
};

// Entries first .. first + n - 1 open line `line` of the statement copies
// whose own numbers are sources[0 .. n-1]; the same table numbers the
// worksheet copies that Expand creates under those lines.
struct ViaEntry {
    std::uint16_t first, line;
    std::array<std::uint16_t, 11> sources;
};

constexpr ViaEntry kViaEntries[] = {
    {124, 279, {28}},
    {134, 390, {28}},
    {221, 280, {28}},
    {250, 309, {28}},
    {504, 390, {517, 518}},
    {506, 323, {29, 519}},
    {508, 53, {26, 513, 514, 515, 516}},
    {583, 80, {24, 500, 501, 502, 503}},
    {593, 23, {23}},
    {597, 26, {26, 513, 514, 515, 516}},
    {607, 77, {44, 522, 523, 524, 525}},
    {620, 280, {517, 518}},
    {622, 44, {29, 519}},
    {624, 61, {24, 500, 501, 502, 503}},
    {629, 106, {23}},
    {630, 27, {26, 513, 514, 515, 516}},
    {635, 54, {44, 522, 523, 524, 525}},
    {641, 309, {517, 518}},
    {643, 157, {29, 519}},
    {653, 80, {391, 645, 646, 647, 648}},
    {658, 61, {391, 645, 646, 647, 648}},
    {675, 26, {399, 795, 668, 669, 670}},
    {680, 27, {399, 795, 668, 669, 670}},
    {698, 77, {401, 690, 691, 692, 693}},
    {703, 54, {401, 690, 691, 692, 693}},
    {719, 279, {395, 713, 714}},
    {722, 43, {397, 715}},
    {724, 280, {395, 713, 714}},
    {727, 44, {397, 715}},
    {734, 23, {393}},
    {735, 106, {393}},
    {815, 28, {801, 405, 806, 805, 804, 406, 803, 802, 807}},
    {826, 29, {405, 801, 805, 806, 406, 804, 802, 803, 807, 409, 843}},
    {839, 283, {410, 854, 855, 856}},
    {845, 28, {843, 409}},
    {847, 283, {406, 804}},
    {851, 283, {805, 806}},
    {872, 28, {844, 853}},
    {891, 309, {395, 713, 714}},
    {894, 29, {844, 853}},
    {896, 390, {395, 713, 714}},
    {929, 323, {397, 715}},
    {931, 53, {399, 795, 668, 669, 670}},
    {940, 28, {854, 410}},
    {942, 29, {854, 410}},
    {944, 157, {397, 715}},
    {956, 28, {857}},
    {957, 29, {857}},
    {958, 28, {856, 855}},
    {960, 29, {856, 855}},
    {1020, 279, {517, 518}},
    {1022, 43, {29, 519}},
};

// Copy form numbers [first, last] and their base form.
struct BaseRange {
    std::uint16_t first, last, base;
};

constexpr BaseRange kBaseRanges[] = {
    {500, 503, 24},    {504, 512, 134}, {513, 516, 26},    {517, 518, 28},    {519, 519, 29},  {520, 521, 40},
    {522, 525, 44},    {526, 529, 0},   {530, 531, 70},    {532, 532, 71},    {533, 536, 79},  {537, 545, 80},
    {546, 563, 0},     {564, 568, 17},  {569, 577, 92},    {578, 582, 130},   {583, 587, 124}, {588, 592, 130},
    {593, 593, 124},   {594, 594, 221}, {595, 596, 130},   {597, 601, 124},   {602, 606, 130}, {607, 611, 124},
    {612, 616, 130},   {617, 617, 124}, {618, 618, 130},   {619, 619, 0},     {620, 640, 221}, {641, 644, 250},
    {645, 648, 391},   {649, 652, 0},   {653, 657, 124},   {658, 662, 221},   {663, 667, 130}, {668, 670, 399},
    {671, 674, 400},   {675, 679, 124}, {680, 684, 221},   {685, 689, 130},   {690, 693, 401}, {694, 697, 0},
    {698, 702, 124},   {703, 707, 221}, {708, 712, 130},   {713, 714, 395},   {715, 715, 397}, {716, 717, 396},
    {718, 718, 398},   {719, 723, 124}, {724, 728, 221},   {729, 733, 130},   {734, 734, 124}, {735, 746, 221},
    {747, 750, 250},   {751, 751, 221}, {752, 752, 407},   {753, 753, 130},   {754, 754, 221}, {755, 755, 407},
    {756, 757, 134},   {758, 759, 130}, {760, 761, 0},     {762, 763, 221},   {764, 765, 134}, {766, 770, 0},
    {771, 771, 250},   {772, 781, 134}, {782, 791, 221},   {792, 794, 40},    {795, 795, 399}, {796, 800, 221},
    {801, 803, 405},   {804, 806, 406}, {807, 807, 405},   {808, 810, 407},   {811, 813, 408}, {814, 814, 407},
    {815, 823, 124},   {824, 825, 130}, {826, 836, 221},   {837, 838, 0},     {839, 842, 134}, {843, 844, 409},
    {845, 846, 124},   {847, 848, 134}, {849, 850, 0},     {851, 852, 134},   {853, 853, 409}, {854, 856, 410},
    {857, 857, 409},   {858, 860, 411}, {861, 863, 412},   {864, 869, 221},   {870, 873, 124}, {874, 879, 130},
    {880, 887, 221},   {888, 890, 40},  {891, 893, 250},   {894, 895, 221},   {896, 898, 134}, {899, 899, 40},
    {900, 908, 347},   {909, 910, 40},  {911, 913, 250},   {914, 916, 134},   {917, 919, 221}, {920, 923, 358},
    {924, 928, 347},   {929, 937, 134}, {938, 939, 221},   {940, 941, 124},   {942, 943, 221}, {944, 945, 250},
    {946, 949, 221},   {950, 951, 250}, {952, 955, 130},   {956, 956, 124},   {957, 957, 221}, {958, 959, 124},
    {960, 961, 221},   {962, 965, 414}, {966, 966, 358},   {967, 967, 414},   {968, 972, 358}, {973, 977, 414},
    {978, 994, 347},   {995, 995, 0},   {996, 999, 221},   {1000, 1001, 130}, {1002, 1003, 0}, {1004, 1005, 221},
    {1006, 1010, 134}, {1011, 1015, 3}, {1016, 1019, 134}, {1020, 1023, 124},
};

constexpr std::uint16_t kSummaryForms[] = {193, 231, 234, 268};
constexpr std::uint16_t kFishingSummary = 234, kAnsa = 40;
constexpr std::uint16_t kCommissionSummary = 200, kRental = 348, kRentalSlip = 92, kElectronic = 2, kElectronicSlip = 3,
                        kClassWorksheet = 198, kLoans = 244, kRetirement = 353;

FormSet* SetOfSide(const FormPosition& position, std::int16_t side)
{
    return side == 1 ? position.spouseSet : position.taxpayerSet;
}

std::uint16_t ApplyAliases(std::uint16_t line, std::span<const LineAlias> aliases, bool spread)
{
    for (const LineAlias& a : aliases)
        if (line >= a.first && line <= a.last) return static_cast<std::uint16_t>(a.as + (spread ? line - a.first : 0));
    return line;
}

// The worksheet number that the via table gives for line `line` of the
// statement copy numbered `own`; 0 when it has none.
std::uint16_t ViaNumber(std::uint16_t own, std::uint16_t line)
{
    for (const ViaEntry& v : kViaEntries) {
        if (v.line != line) continue;
        for (std::size_t i = 0; i < v.sources.size() && v.sources[i] != 0; ++i)
            if (v.sources[i] == own) return static_cast<std::uint16_t>(v.first + i);
    }
    return 0;
}

std::optional<Location> LinkedTarget(const FormPosition& position, const Location& source, std::uint16_t targetForm)
{
    const FormSet* set = SetOfSide(position, source.side);
    if (!set) return std::nullopt;
    const FormLink* hit =
        FirstLineChild(*set, CellAddress{source.form, source.copy, source.cell}, Location{targetForm, 0, 0, -1});
    if (!hit) return std::nullopt;
    return hit->key;
}

int SummaryLineExpand(FormPosition& position, Location& location)
{
    const std::uint16_t summary = location.form;
    for (const SummaryLine& row : kSummaryLines) {
        if (row.summary != summary || (row.line != location.cell && row.twinLine != location.cell)) continue;
        const bool own = row.line == location.cell;
        Location twin = location;
        twin.cell = own ? row.twinLine : row.line;
        FindOrCreateLinkedSlip(position, twin, summary, own ? row.twinForm : row.form,
                               own ? row.twinNumber : row.number);
        FindOrCreateLinkedSlip(position, location, summary, own ? row.form : row.twinForm,
                               own ? row.number : row.twinNumber);
        return 1;
    }
    return 0;
}

// The fishing summary's property lines: lines 69-71 and 109-111 carry the
// property slips of statement copies 1-3.
void EnsureAnsaCopies(FormPosition& position, const Location& location, int k)
{
    for (int half = 0; half < 2; ++half) {
        Location at = location;
        at.cell = static_cast<std::uint16_t>((half == 0 ? 69 : 109) + k);
        FindOrCreateLinkedSlip(position, at, kFishingSummary, kAnsa, kAnsaNumbers[half][k]);
    }
}

int FishingSummaryExpand(FormPosition& position, Location& location)
{
    const std::uint16_t line = location.cell;
    const int k = line >= 109 ? line - 109 : line - 69;
    if ((line >= 69 && line <= 71) || (line >= 109 && line <= 111)) {
        Location source = location;
        std::optional<Location> existing = LinkedTarget(position, source, kAnsa);
        if (source.copy == 0 && !existing) {
            const FormSet* set = SetOfSide(position, source.side);
            if (set) source.copy = CurrentFormCopyNumber(source.form, *set);
            existing = LinkedTarget(position, source, kAnsa);
        }
        Location statements = location;
        statements.cell = static_cast<std::uint16_t>(26 + k);
        if (!existing) EnsureAnsaCopies(position, location, k);
        SummaryLineExpand(position, statements);
        if (std::optional<Location> target = LinkedTarget(position, source, kAnsa))
            location = *target;
        else if (existing)
            location = *existing;
        return 1;
    }
    if (line >= 26 && line <= 28) EnsureAnsaCopies(position, location, line - 26);
    return SummaryLineExpand(position, location);
}

// Where a form number belongs in the families: the family, statement A
// (0) or B (1), whether it is the second page, and the copy index when the
// number is a copy form number (-1 for the base or second-page form).
struct FamilyMember {
    const Family* family = nullptr;
    int side = 0;
    bool secondPage = false;
    int index = -1;
};

FamilyMember FindFamilyMember(std::uint16_t form)
{
    for (const Family& f : kFamilies)
        for (int s = 0; s < 2; ++s) {
            for (int page = 0; page < 2; ++page) {
                const auto& numbers = page == 0 ? f.numbers[s] : f.secondNumbers[s];
                const std::uint16_t pageForm = page == 0 ? f.form[s] : f.second[s];
                if (pageForm == 0) continue;
                for (int i = 0; i < 5 && numbers[i] != 0; ++i)
                    if (numbers[i] == form) return {&f, s, page == 1, form == pageForm ? -1 : i};
            }
        }
    return {};
}

int IndexOf(const std::array<std::uint16_t, 5>& numbers, std::uint16_t n)
{
    for (int i = 0; i < 5; ++i)
        if (numbers[i] != 0 && numbers[i] == n) return i;
    return -1;
}

int StatementLineExpand(FormPosition& position, Location& location, const FamilyMember& member)
{
    const Family& family = *member.family;
    const StatementLine* rule = nullptr;
    for (const StatementLine& s : kStatementLines)
        if (&kFamilies[s.family] == &family && s.line == location.cell) rule = &s;
    if (!rule) return 0;
    const FormSet* set = SetOfSide(position, location.side);
    if (!set) return 0;
    const int s = member.side;
    if (location.copy == 0) location.copy = CurrentFormCopyNumber(family.form[s], *set);

    int index = member.index;
    if (index < 0)
        index = IndexOf(family.numbers[s],
                        GetCopyFormNumber(position, Location{family.form[s], location.copy, 0, location.side}));
    const std::uint16_t own = index >= 0 ? family.numbers[s][index] : 0;
    const std::uint16_t twinOwn = index >= 0 ? family.numbers[1 - s][index] : 0;
    const std::uint16_t number = own ? ViaNumber(own, rule->line) : 0;
    const std::uint16_t twinNumber = twinOwn ? ViaNumber(twinOwn, rule->line) : 0;

    const bool fromSecond = !rule->both && family.linksFromSecondPage && member.secondPage;
    const std::uint16_t source = fromSecond ? family.second[s] : family.form[s];
    const std::uint16_t twinSource = fromSecond ? family.second[1 - s] : family.form[1 - s];

    if (!rule->both) {
        Location at{source, location.copy, location.cell, location.side};
        if (std::optional<Location> found = LinkedTarget(position, at, rule->target)) {
            location = *found;
            return 1;
        }
    }
    Location twin = location;
    FindOrCreateLinkedSlip(position, location, source, rule->target, number);
    if (FindFormCopy(twinSource, twin.copy, *set))
        FindOrCreateLinkedSlip(position, twin, twinSource, rule->target, twinNumber);
    return 1;
}

int OtherFormExpand(FormPosition& position, Location& location)
{
    const std::uint16_t line = location.cell;
    switch (location.form) {
        case kCommissionSummary:
            location.cell = ApplyAliases(line, kCommissionAliases, false);
            return SummaryLineExpand(position, location);
        case kRental: {
            const std::uint16_t l = ApplyAliases(line, kRentalAliases, true);
            if (l < 2 || l > 11) return 0;
            location.cell = l;
            return FindOrCreateLinkedSlip(position, location, kRental, kRentalSlip, kRentalNumbers[l - 2]);
        }
        case kElectronic:
            for (std::size_t i = 0; i < std::size(kElectronicLines); ++i)
                if (kElectronicLines[i] == line)
                    return FindOrCreateLinkedSlip(position, location, kElectronic, kElectronicSlip,
                                                  kElectronicNumbers[i]);
            return 0;
        case kClassWorksheet:
            if (line != 6 && line != 32 && line != 34) return 0;
            // The class's asset list, under line 32; a class without one gets
            // it here, or its assets could never be entered.
            location.cell = 32;
            return FindOrCreateLinkedSlip(position, location, kClassWorksheet, 138, 138);
        case kLoans: {
            if (line != 27 && line != 28) return 0;
            Location a27{kLoans, location.copy, 27, location.side};
            Location b27{139, 0, 0, location.side};
            FindOrCreateCopyLink(position, a27, b27);
            Location a28{kLoans, location.copy, 28, location.side};
            Location b28{141, 0, 0, location.side};
            FindOrCreateCopyLink(position, a28, b28);
            // The line's own list is opened: left on the class, the preparer
            // could never reach the improvements.
            if (std::optional<Location> list = LinkedTarget(position, line == 27 ? a27 : a28, line == 27 ? 139 : 141))
                location = *list;
            return 1;
        }
        case kRetirement:
            if (line == 29) {
                location.copy = 1;
                return FindOrCreateLinkedSlip(position, location, kRetirement, 124, 617);
            }
            if (line == 130) return FindOrCreateLinkedSlip(position, location, kRetirement, 221, 640);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

int FindOrCreateLinkedSlip(FormPosition& position, Location& location, std::uint16_t sourceForm,
                           std::uint16_t targetForm, std::uint16_t parentNumber)
{
    Location a{sourceForm, location.copy, location.cell, location.side};
    if (std::optional<Location> found = LinkedTarget(position, a, targetForm)) {
        location = *found;
        return 1;
    }
    Location b{targetForm, 0, 0, location.side};
    if (std::optional<Location> made = CreateCopyLinkNumbered(position, a, b, parentNumber)) location = *made;
    return 1;
}

int ExpandTarget(FormPosition& position, Location& location)
{
    for (std::uint16_t summary : kSummaryForms)
        if (location.form == summary) {
            location.cell = ApplyAliases(location.cell, kSummaryAliases, true);
            return summary == kFishingSummary ? FishingSummaryExpand(position, location)
                                              : SummaryLineExpand(position, location);
        }
    const FamilyMember member = FindFamilyMember(location.form);
    if (member.family) {
        location.form = member.family->form[member.side];
        return StatementLineExpand(position, location, member);
    }
    return OtherFormExpand(position, location);
}

int FormOpenLocation(Location& location, FormPosition& position, std::int16_t side, std::uint16_t entry)
{
    location = Location{entry, 0, 0, side};
    SetPositionSide(side, position);
    for (const DirectEntry& d : kDirectEntries)
        if (d.entry == entry) {
            location.form = d.form;
            location.cell = d.line;
            return ResolveExpandTarget(position, location);
        }
    for (const ViaEntry& v : kViaEntries)
        for (std::size_t i = 0; i < v.sources.size() && v.sources[i] != 0; ++i)
            if (v.first + i == entry)
                return FormOpenLocationVia(location, position, side, v.sources[i], v.sources[i], v.line);
    return 1;
}

int FormOpenLocationVia(Location& location, FormPosition& position, std::int16_t side, std::uint16_t entry,
                        std::uint16_t form, std::uint16_t line)
{
    FormOpenLocation(location, position, side, entry);
    location.form = form;
    location.cell = line;
    return ResolveExpandTarget(position, location);
}

std::uint16_t BaseFormOfCopy(std::uint16_t number)
{
    if (number <= 433 || number >= 1024) return number;
    for (const BaseRange& r : kBaseRanges)
        if (number >= r.first && number <= r.last) return r.base;
    return 0;
}

std::uint16_t GetCopyFormNumber(const FormPosition& position, const Location& location)
{
    const FormSet* set = SetOfSide(position, location.side);
    const FormCopy* copy = set ? FindFormCopy(location.form, location.copy, *set) : nullptr;
    if (!copy) return 0;
    return copy->parentForm != 0 ? copy->parentForm : copy->formNumber;
}

std::uint16_t ResolveCopyFormLocation(const FormPosition& position, Location& location, bool otherSideToo)
{
    const std::uint16_t number = location.form;
    const std::uint16_t base = BaseFormOfCopy(number);
    location.copy = 0;
    location.cell = 0;
    const FormSet* own = SetOfSide(position, location.side);
    const FormSlot* slot = own ? FormSlotOf(base, *own) : nullptr;
    if (number == base && (!slot || CopyKindOf(*slot) == 0)) return 0;
    location.form = base;
    auto search = [&](const FormSet* set) -> std::uint16_t {
        const FormSlot* s = set ? FormSlotOf(base, *set) : nullptr;
        if (!s) return 0;
        for (const auto& copy : s->copies)
            if (copy->parentForm == number) return copy->copyNumber;
        return 0;
    };
    std::uint16_t found = search(own);
    if (!found && otherSideToo) found = search(location.side == 1 ? position.taxpayerSet : position.spouseSet);
    location.copy = found;
    return found;
}

}  // namespace quillon
