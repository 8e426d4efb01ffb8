// Copy form numbers of the statement families, the summary and statement
// lines that link worksheet and statement copies, the forms-manager entries
// and the base forms of copy numbers, as tables walked by the navigation
// operations.
#include "views/navigation_tables.h"

#include "core/document/form_position.h"
#include "core/model/form_link.h"
#include "core/model/form_numbers.h"
#include "views/expand_rules.h"

#include <array>
#include <optional>
#include <span>

namespace quillon {

using namespace forms;

namespace {

// A statement family: statement A and its twin B, the copy numbers of
// copies 1-5 of each and, where it has one, the second-page form of each
// with its numbers.
struct Family {
    // Index 0 is statement A and index 1 its twin B in the four arrays here, so code holding side
    // s reaches the twin with 1 - s.
    std::array<std::uint16_t, 2> form;
    // The position in the row is the copy index, and the first number is the base form itself.
    // Rows with fewer than five copies are filled up with 0, which the searches treat as the end
    // of the row.
    std::array<std::array<std::uint16_t, 5>, 2> numbers;
    // 0 means that the statement has no second page; FindFamilyMember skips such a page
    // altogether.
    std::array<std::uint16_t, 2> second;
    // Laid out like numbers, with the second-page form itself in first place, so one index means
    // the same copy on both pages.
    std::array<std::array<std::uint16_t, 5>, 2> secondNumbers;
    bool linksFromSecondPage;  // lines not marked "both" hang from the second page when entered there
};

// The values are used as indices into kFamilies, so the two must keep the same order. A family
// inserted in only one of them would attach the statement lines to the wrong statements.
enum FamilyId : std::uint8_t {
    kBusiness,
    kFishing,
    kFarming,
    kFarming2,
    kProfessional,
    kCommission,
    kPartner1,
    kPartner2
};

// The rows stand in the order of FamilyId. Lists shorter than five rely on the zero filling of
// aggregate initialization: the farming row names three copies and leaves two slots at 0.
constexpr Family kFamilies[] = {
    {.form = {kToabua, kToabuf},
     .numbers = {{{kToabua, kToabub, kToabuc, kToabud, kToabue}, {kToabuf, kToabug, kToabuh, kToabui, kToabuj}}},
     .second = {0, 0},
     .secondNumbers = {},
     .linksFromSecondPage = false},
    {.form = {kToafia, kToafif},
     .numbers = {{{kToafia, kToafib, kToafic, kToafid, kToafie}, {kToafif, kToafig, kToafih, kToafii, kToafij}}},
     .second = {79, 400},
     .secondNumbers = {{{79, 533, 534, 535, 536}, {400, 671, 672, 673, 674}}},
     .linksFromSecondPage = true},
    {.form = {kToafra, kToafrf},
     .numbers = {{{kToafra, kToafrb, kToafrc}, {kToafrf, kToafrg, kToafrh}}},
     .second = {70, 396},
     .secondNumbers = {{{70, 530, 531}, {396, 716, 717}}},
     .linksFromSecondPage = true},
    {.form = {kToafrd, kToafri},
     .numbers = {{{kToafrd, kToafre}, {kToafri, kToafrj}}},
     .second = {71, 398},
     .secondNumbers = {{{71, 532}, {398, 718}}},
     .linksFromSecondPage = true},
    {.form = {kToapra, kToaprf},
     .numbers = {{{kToapra, kToaprb, kToaprc, kToaprd, kToapre}, {kToaprf, kToaprg, kToaprh, kToapri, kToaprj}}},
     .second = {0, 0},
     .secondNumbers = {},
     .linksFromSecondPage = false},
    {.form = {kToacoa, kToacof},
     .numbers = {{{kToacoa}, {kToacof}}},
     .second = {0, 0},
     .secondNumbers = {},
     .linksFromSecondPage = false},
    {.form = {kToatta, kToattk},
     .numbers = {{{kToatta, kToattb, kToattc, kToattd, kToatti}, {kToattk, kToattl, kToattm, kToattn, kToatts}}},
     .second = {407, 411},
     .secondNumbers = {{{407, 808, 809, 810, 814}, {411, 752, 858, 859, 860}}},
     .linksFromSecondPage = false},
    {.form = {kToatte, kToatto},
     .numbers = {{{kToatte, kToattf, kToattg, kToatth}, {kToatto, kToattp, kToattq, kToattr}}},
     .second = {408, 412},
     .secondNumbers = {{{408, 811, 812, 813}, {412, 861, 862, 863}}},
     .linksFromSecondPage = false},
};

// A statement line whose worksheet copy is linked under it.
struct StatementLine {
    FamilyId family;
    std::uint16_t line;
    // The base form of the worksheet, not the number of a particular copy. The copy's own number
    // is worked out by ViaNumber from the statement copy and the line.
    std::uint16_t target;
    bool both;  // both lines always pass through the find-or-create
};

// clang-format off
constexpr StatementLine kStatementLines[] = {
    {.family = kBusiness, .line = 61, .target = kToweaa, .both = false},
    {.family = kBusiness, .line = 80, .target = kTorcaa, .both = false},
    {.family = kFishing, .line = 26, .target = kTorcaa, .both = true},
    {.family = kFishing, .line = 27, .target = kToweaa, .both = false},
    {.family = kFishing, .line = 53, .target = kToacaa, .both = false},
    {.family = kFarming, .line = 279, .target = kTorcaa, .both = true},
    {.family = kFarming, .line = 280, .target = kToweaa, .both = false},
    {.family = kFarming, .line = 309, .target = kTowmia, .both = false},
    {.family = kFarming, .line = 390, .target = kToacaa, .both = false},
    {.family = kFarming2, .line = 43, .target = kTorcaa, .both = true},
    {.family = kFarming2, .line = 44, .target = kToweaa, .both = false},
    {.family = kFarming2, .line = 157, .target = kTowmia, .both = false},
    {.family = kFarming2, .line = 323, .target = kToacaa, .both = false},
    {.family = kProfessional, .line = 54, .target = kToweaa, .both = false},
    {.family = kProfessional, .line = 77, .target = kTorcaa, .both = false},
    {.family = kCommission, .line = 23, .target = kTorcaa, .both = false},
    {.family = kCommission, .line = 106, .target = kToweaa, .both = false},
    {.family = kPartner1, .line = 28, .target = kTorcaa, .both = true},
    {.family = kPartner1, .line = 29, .target = kToweaa, .both = false},
    {.family = kPartner2, .line = 28, .target = kTorcaa, .both = true},
    {.family = kPartner2, .line = 29, .target = kToweaa, .both = false},
    {.family = kPartner2, .line = 283, .target = kToacaa, .both = false},
};
// clang-format on

// A line of a summary form that stands for one statement copy, with its
// twin line standing for the twin statement's copy.
struct SummaryLine {
    // Either line finds the row. SummaryLineExpand takes the one matching the location as its own
    // and treats the other as the twin, so a row describes both directions.
    std::uint16_t summary, line, twinLine;
    // The form is the base form that gets linked, and the number is the copy form number handed
    // over when the link has to be created. For a first copy the two are equal.
    std::uint16_t form, number, twinForm, twinNumber;
};

constexpr SummaryLine kSummaryLines[] = {
    {.summary = kTowbus,
     .line = 26,
     .twinLine = 74,
     .form = kToabua,
     .number = kToabua,
     .twinForm = kToabuf,
     .twinNumber = kToabuf},
    {.summary = kTowbus,
     .line = 27,
     .twinLine = 79,
     .form = kToabua,
     .number = kToabub,
     .twinForm = kToabuf,
     .twinNumber = kToabug},
    {.summary = kTowbus,
     .line = 28,
     .twinLine = 84,
     .form = kToabua,
     .number = kToabuc,
     .twinForm = kToabuf,
     .twinNumber = kToabuh},
    {.summary = kTowbus,
     .line = 29,
     .twinLine = 89,
     .form = kToabua,
     .number = kToabud,
     .twinForm = kToabuf,
     .twinNumber = kToabui},
    {.summary = kTowbus,
     .line = 30,
     .twinLine = 94,
     .form = kToabua,
     .number = kToabue,
     .twinForm = kToabuf,
     .twinNumber = kToabuj},
    {.summary = kTowbus,
     .line = 31,
     .twinLine = 99,
     .form = kToatta,
     .number = kToatta,
     .twinForm = kToattk,
     .twinNumber = kToattk},
    {.summary = kTowbus,
     .line = 32,
     .twinLine = 104,
     .form = kToatta,
     .number = kToattb,
     .twinForm = kToattk,
     .twinNumber = kToattl},
    {.summary = kTowfis,
     .line = 26,
     .twinLine = 74,
     .form = kToafia,
     .number = kToafia,
     .twinForm = kToafif,
     .twinNumber = kToafif},
    {.summary = kTowfis,
     .line = 27,
     .twinLine = 79,
     .form = kToafia,
     .number = kToafib,
     .twinForm = kToafif,
     .twinNumber = kToafig},
    {.summary = kTowfis,
     .line = 28,
     .twinLine = 84,
     .form = kToafia,
     .number = kToafic,
     .twinForm = kToafif,
     .twinNumber = kToafih},
    {.summary = kTowfis,
     .line = 29,
     .twinLine = 89,
     .form = kToafia,
     .number = kToafid,
     .twinForm = kToafif,
     .twinNumber = kToafii},
    {.summary = kTowfis,
     .line = 30,
     .twinLine = 94,
     .form = kToafia,
     .number = kToafie,
     .twinForm = kToafif,
     .twinNumber = kToafij},
    {.summary = kTowfis,
     .line = 31,
     .twinLine = 99,
     .form = kToatte,
     .number = kToattg,
     .twinForm = kToatto,
     .twinNumber = kToattq},
    {.summary = kTowfis,
     .line = 32,
     .twinLine = 104,
     .form = kToatte,
     .number = kToatth,
     .twinForm = kToatto,
     .twinNumber = kToattr},
    {.summary = kTowfrm,
     .line = 26,
     .twinLine = 74,
     .form = kToafra,
     .number = kToafra,
     .twinForm = kToafrf,
     .twinNumber = kToafrf},
    {.summary = kTowfrm,
     .line = 27,
     .twinLine = 79,
     .form = kToafra,
     .number = kToafrb,
     .twinForm = kToafrf,
     .twinNumber = kToafrg},
    {.summary = kTowfrm,
     .line = 28,
     .twinLine = 84,
     .form = kToafra,
     .number = kToafrc,
     .twinForm = kToafrf,
     .twinNumber = kToafrh},
    {.summary = kTowfrm,
     .line = 29,
     .twinLine = 89,
     .form = kToafrd,
     .number = kToafrd,
     .twinForm = kToafri,
     .twinNumber = kToafri},
    {.summary = kTowfrm,
     .line = 30,
     .twinLine = 94,
     .form = kToafrd,
     .number = kToafre,
     .twinForm = kToafri,
     .twinNumber = kToafrj},
    {.summary = kTowfrm,
     .line = 31,
     .twinLine = 99,
     .form = kToatte,
     .number = kToatte,
     .twinForm = kToatto,
     .twinNumber = kToatto},
    {.summary = kTowfrm,
     .line = 32,
     .twinLine = 104,
     .form = kToatte,
     .number = kToattf,
     .twinForm = kToatto,
     .twinNumber = kToattp},
    {.summary = kTowprf,
     .line = 26,
     .twinLine = 74,
     .form = kToapra,
     .number = kToapra,
     .twinForm = kToaprf,
     .twinNumber = kToaprf},
    {.summary = kTowprf,
     .line = 27,
     .twinLine = 79,
     .form = kToapra,
     .number = kToaprb,
     .twinForm = kToaprf,
     .twinNumber = kToaprg},
    {.summary = kTowprf,
     .line = 28,
     .twinLine = 84,
     .form = kToapra,
     .number = kToaprc,
     .twinForm = kToaprf,
     .twinNumber = kToaprh},
    {.summary = kTowprf,
     .line = 29,
     .twinLine = 89,
     .form = kToapra,
     .number = kToaprd,
     .twinForm = kToaprf,
     .twinNumber = kToapri},
    {.summary = kTowprf,
     .line = 30,
     .twinLine = 94,
     .form = kToapra,
     .number = kToapre,
     .twinForm = kToaprf,
     .twinNumber = kToaprj},
    {.summary = kTowprf,
     .line = 31,
     .twinLine = 99,
     .form = kToatta,
     .number = kToattc,
     .twinForm = kToattk,
     .twinNumber = kToattm},
    {.summary = kTowprf,
     .line = 32,
     .twinLine = 104,
     .form = kToatta,
     .number = kToattd,
     .twinForm = kToattk,
     .twinNumber = kToattn},
    {.summary = kTowcom,
     .line = 14,
     .twinLine = 35,
     .form = kToacoa,
     .number = kToacoa,
     .twinForm = kToacof,
     .twinNumber = kToacof},
    {.summary = kTowcom,
     .line = 15,
     .twinLine = 16,
     .form = kToatta,
     .number = kToatti,
     .twinForm = kToattk,
     .twinNumber = kToatts},
};

// Lines [first, last] of a form that act as line `as` + (line - first).
struct LineAlias {
    // Both ends are inclusive. Whether the offset inside the range is added depends on the
    // caller's spread argument to ApplyAliases, not on the row.
    std::uint16_t first, last, as;
};

// clang-format off
constexpr LineAlias kSummaryAliases[] = {
    {.first = 6, .last = 10, .as = 26},
    {.first = 12, .last = 16, .as = 26},
    {.first = 33, .last = 37, .as = 26},
    {.first = 18, .last = 19, .as = 31},
    {.first = 21, .last = 22, .as = 31},
    {.first = 38, .last = 39, .as = 31},
    {.first = 75, .last = 77, .as = 74},
    {.first = 80, .last = 82, .as = 79},
    {.first = 85, .last = 87, .as = 84},
    {.first = 90, .last = 92, .as = 89},
    {.first = 95, .last = 97, .as = 94},
    {.first = 100, .last = 102, .as = 99},
    {.first = 105, .last = 107, .as = 104},
};
// Aliases that map a whole range onto one line.
constexpr LineAlias kCommissionAliases[] = {
    {.first = 4, .last = 4, .as = 14},
    {.first = 9, .last = 9, .as = 14},
    {.first = 17, .last = 17, .as = 14},
    {.first = 36, .last = 38, .as = 35},
    {.first = 5, .last = 5, .as = 15},
    {.first = 10, .last = 10, .as = 15},
    {.first = 18, .last = 18, .as = 15},
    {.first = 6, .last = 6, .as = 16},
    {.first = 11, .last = 11, .as = 16},
    {.first = 19, .last = 19, .as = 16},
};
constexpr LineAlias kRentalAliases[] = {
    {.first = 12, .last = 21, .as = 2},
    {.first = 25, .last = 34, .as = 2},
};
// clang-format on

constexpr std::uint16_t kRentalNumbers[] = {kToasra, kToasrb, kToasrc, kToasrd, kToasre,
                                            kToasrf, kToasrg, kToasrh, kToasri, kToasrj};
// Parallel to kElectronicNumbers: the index of the line found here picks the number there. Both
// arrays need the same length and order.
constexpr std::uint16_t kElectronicLines[] = {177, 179, 181, 230, 232, 234};
constexpr std::uint16_t kElectronicNumbers[] = {kToasaa, kToasab, kToasac, kToasad, kToasae, kToasaf};
// The property slips of statement copies 1-3 under lines 69-71 and under
// lines 109-111 of the farming summary.
constexpr std::uint16_t kPropertySlipsOfLines69[] = {kToansa, kToansb, kToansc};
constexpr std::uint16_t kPropertySlipsOfLines109[] = {kToansf, kToansg, kToansh};

// Forms-manager entries opened on a line of a summary or other form.
struct DirectEntry {
    // The entry is the number asked for, and form and line say where its link hangs.
    // FormOpenLocation searches these rows before the via table and stops at the first match.
    std::uint16_t entry, form, line;
};

// clang-format off
constexpr DirectEntry kDirectEntries[] = {
    {.entry = kToasaa, .form = kTowefl, .line = 177},
    {.entry = kToacoa, .form = kTowcom, .line = 14},
    {.entry = kToabua, .form = kTowbus, .line = 26},
    {.entry = kToafia, .form = kTowfis, .line = 26},
    {.entry = kToafra, .form = kTowfrm, .line = 26},
    {.entry = kToafrd, .form = kTowfrm, .line = 29},
    {.entry = kToansa, .form = kTowfrm, .line = 69},
    {.entry = kToapra, .form = kTowprf, .line = 26},
    {.entry = kToasra, .form = kTowrnt, .line = 2},
    {.entry = kToabuf, .form = kTowbus, .line = 74},
    {.entry = kToacof, .form = kTowcom, .line = 35},
    {.entry = kToafrf, .form = kTowfrm, .line = 74},
    {.entry = kToafri, .form = kTowfrm, .line = 89},
    {.entry = kToafif, .form = kTowfis, .line = 74},
    {.entry = kToaprf, .form = kTowprf, .line = 74},
    {.entry = kToatta, .form = kTowbus, .line = 31},
    {.entry = kToatte, .form = kTowfrm, .line = 31},
    {.entry = kToattk, .form = kTowbus, .line = 99},
    {.entry = kToatto, .form = kTowfrm, .line = 99},
    {.entry = kToabub, .form = kTowbus, .line = 27},
    {.entry = kToabuc, .form = kTowbus, .line = 28},
    {.entry = kToabud, .form = kTowbus, .line = 29},
    {.entry = kToabue, .form = kTowbus, .line = 30},
    {.entry = kToafib, .form = kTowfis, .line = 27},
    {.entry = kToafic, .form = kTowfis, .line = 28},
    {.entry = kToafid, .form = kTowfis, .line = 29},
    {.entry = kToafie, .form = kTowfis, .line = 30},
    {.entry = kToafrb, .form = kTowfrm, .line = 27},
    {.entry = kToafrc, .form = kTowfrm, .line = 28},
    {.entry = kToafre, .form = kTowfrm, .line = 30},
    {.entry = kToansb, .form = kTowfrm, .line = 70},
    {.entry = kToansc, .form = kTowfrm, .line = 71},
    {.entry = kToaprb, .form = kTowprf, .line = 27},
    {.entry = kToaprc, .form = kTowprf, .line = 28},
    {.entry = kToaprd, .form = kTowprf, .line = 29},
    {.entry = kToapre, .form = kTowprf, .line = 30},
    {.entry = kToasrb, .form = kTowrnt, .line = 3},
    {.entry = kToasrc, .form = kTowrnt, .line = 4},
    {.entry = kToasrd, .form = kTowrnt, .line = 5},
    {.entry = kToasre, .form = kTowrnt, .line = 6},
    {.entry = kToasrf, .form = kTowrnt, .line = 7},
    {.entry = kToasrg, .form = kTowrnt, .line = 8},
    {.entry = kToasrh, .form = kTowrnt, .line = 9},
    {.entry = kToasri, .form = kTowrnt, .line = 10},
    {.entry = kToasrj, .form = kTowrnt, .line = 11},
    {.entry = kTorcra, .form = kTowrss, .line = 29},
    {.entry = kTowera, .form = kTowrss, .line = 130},
    {.entry = kToabug, .form = kTowbus, .line = 79},
    {.entry = kToabuh, .form = kTowbus, .line = 84},
    {.entry = kToabui, .form = kTowbus, .line = 89},
    {.entry = kToabuj, .form = kTowbus, .line = 94},
    {.entry = kToafih, .form = kTowfis, .line = 84},
    {.entry = kToafii, .form = kTowfis, .line = 89},
    {.entry = kToafij, .form = kTowfis, .line = 94},
    {.entry = kToaprg, .form = kTowprf, .line = 79},
    {.entry = kToaprh, .form = kTowprf, .line = 84},
    {.entry = kToapri, .form = kTowprf, .line = 89},
    {.entry = kToaprj, .form = kTowprf, .line = 94},
    {.entry = kToafrg, .form = kTowfrm, .line = 79},
    {.entry = kToafrh, .form = kTowfrm, .line = 84},
    {.entry = kToafrj, .form = kTowfrm, .line = 94},
    {.entry = kToafig, .form = kTowfis, .line = 79},
    {.entry = kToattb, .form = kTowbus, .line = 32},
    {.entry = kToattc, .form = kTowprf, .line = 31},
    {.entry = kToattd, .form = kTowprf, .line = 32},
    {.entry = kToattf, .form = kTowfrm, .line = 32},
    {.entry = kToattg, .form = kTowfis, .line = 31},
    {.entry = kToatth, .form = kTowfis, .line = 32},
    {.entry = kToatti, .form = kTowcom, .line = 15},
    {.entry = kToattl, .form = kTowbus, .line = 104},
    {.entry = kToattm, .form = kTowprf, .line = 99},
    {.entry = kToattn, .form = kTowprf, .line = 104},
    {.entry = kToattp, .form = kTowfrm, .line = 104},
    {.entry = kToattq, .form = kTowfis, .line = 99},
    {.entry = kToattr, .form = kTowfis, .line = 104},
    {.entry = kToatts, .form = kTowcom, .line = 16},
    {.entry = kToansf, .form = kTowfrm, .line = 109},
    {.entry = kToansg, .form = kTowfrm, .line = 110},
    {.entry = kToansh, .form = kTowfrm, .line = 111},
    {.entry = kToasab, .form = kTowefl, .line = 179},
    {.entry = kToasac, .form = kTowefl, .line = 181},
    {.entry = kToasad, .form = kTowefl, .line = 230},
    {.entry = kToasae, .form = kTowefl, .line = 232},
    {.entry = kToasaf, .form = kTowefl, .line = 234},
};
// clang-format on

// Entries first .. first + n - 1 open line `line` of the statement copies
// whose own numbers are sources[0 .. n-1]; the same table numbers the
// worksheet copies that Expand creates under those lines.
struct ViaEntry {
    // The numbers of one row must be consecutive, because only the first is stored and the rest
    // are computed as first + index. Copies whose numbers do not follow on need a row of their
    // own.
    std::uint16_t first, line;
    // The order of the sources carries meaning, since the index is added to first. Unused places
    // are 0 and end the search; a row that fills all eleven places has no such end mark, so the
    // loops check the size first.
    std::array<std::uint16_t, 11> sources;
};

constexpr ViaEntry kViaEntries[] = {
    {.first = kTorcaa, .line = 279, .sources = {kToafra}},
    {.first = kToacaa, .line = 390, .sources = {kToafra}},
    {.first = kToweaa, .line = 280, .sources = {kToafra}},
    {.first = kTowmia, .line = 309, .sources = {kToafra}},
    {.first = kToacab, .line = 390, .sources = {kToafrb, kToafrc}},
    {.first = kToacad, .line = 323, .sources = {kToafrd, kToafre}},
    {.first = kToacga, .line = 53, .sources = {kToafia, kToafib, kToafic, kToafid, kToafie}},
    {.first = kTorcba, .line = 80, .sources = {kToabua, kToabub, kToabuc, kToabud, kToabue}},
    {.first = kTorcca, .line = 23, .sources = {kToacoa}},
    {.first = kTorcfa, .line = 26, .sources = {kToafia, kToafib, kToafic, kToafid, kToafie}},
    {.first = kTorcpa, .line = 77, .sources = {kToapra, kToaprb, kToaprc, kToaprd, kToapre}},
    {.first = kToweab, .line = 280, .sources = {kToafrb, kToafrc}},
    {.first = kTowead, .line = 44, .sources = {kToafrd, kToafre}},
    {.first = kToweba, .line = 61, .sources = {kToabua, kToabub, kToabuc, kToabud, kToabue}},
    {.first = kToweca, .line = 106, .sources = {kToacoa}},
    {.first = kTowefa, .line = 27, .sources = {kToafia, kToafib, kToafic, kToafid, kToafie}},
    {.first = kTowepa, .line = 54, .sources = {kToapra, kToaprb, kToaprc, kToaprd, kToapre}},
    {.first = kTowmib, .line = 309, .sources = {kToafrb, kToafrc}},
    {.first = kTowmid, .line = 157, .sources = {kToafrd, kToafre}},
    {.first = kTorcbf, .line = 80, .sources = {kToabuf, kToabug, kToabuh, kToabui, kToabuj}},
    {.first = kTowebf, .line = 61, .sources = {kToabuf, kToabug, kToabuh, kToabui, kToabuj}},
    {.first = kTorcff, .line = 26, .sources = {kToafif, kToafig, kToafih, kToafii, kToafij}},
    {.first = kToweff, .line = 27, .sources = {kToafif, kToafig, kToafih, kToafii, kToafij}},
    {.first = kTorcpf, .line = 77, .sources = {kToaprf, kToaprg, kToaprh, kToapri, kToaprj}},
    {.first = kTowepf, .line = 54, .sources = {kToaprf, kToaprg, kToaprh, kToapri, kToaprj}},
    {.first = kTorcaf, .line = 279, .sources = {kToafrf, kToafrg, kToafrh}},
    {.first = kTorcai, .line = 43, .sources = {kToafri, kToafrj}},
    {.first = kToweaf, .line = 280, .sources = {kToafrf, kToafrg, kToafrh}},
    {.first = kToweai, .line = 44, .sources = {kToafri, kToafrj}},
    {.first = kTorccf, .line = 23, .sources = {kToacof}},
    {.first = kTowecf, .line = 106, .sources = {kToacof}},
    {.first = kTorcby,
     .line = 28,
     .sources = {kToattb, kToatta, kToatth, kToattg, kToattf, kToatte, kToattd, kToattc, kToatti}},
    {.first = kTowebz,
     .line = 29,
     .sources = {kToatta, kToattb, kToattg, kToatth, kToatte, kToattf, kToattc, kToattd, kToatti, kToattk, kToattl}},
    {.first = kToacax, .line = 283, .sources = {kToatto, kToattp, kToattq, kToattr}},
    {.first = kTorcbw, .line = 28, .sources = {kToattl, kToattk}},
    {.first = kToacaz, .line = 283, .sources = {kToatte, kToattf}},
    {.first = kToacgz, .line = 283, .sources = {kToattg, kToatth}},
    {.first = kTorcpx, .line = 28, .sources = {kToattm, kToattn}},
    {.first = kTowmif, .line = 309, .sources = {kToafrf, kToafrg, kToafrh}},
    {.first = kTowepx, .line = 29, .sources = {kToattm, kToattn}},
    {.first = kToacaf, .line = 390, .sources = {kToafrf, kToafrg, kToafrh}},
    {.first = kToacai, .line = 323, .sources = {kToafri, kToafrj}},
    {.first = kToacgf, .line = 53, .sources = {kToafif, kToafig, kToafih, kToafii, kToafij}},
    {.first = kTorcaw, .line = 28, .sources = {kToattp, kToatto}},
    {.first = kToweaw, .line = 29, .sources = {kToattp, kToatto}},
    {.first = kTowmii, .line = 157, .sources = {kToafri, kToafrj}},
    {.first = kTorccx, .line = 28, .sources = {kToatts}},
    {.first = kTowecx, .line = 29, .sources = {kToatts}},
    {.first = kTorcfw, .line = 28, .sources = {kToattr, kToattq}},
    {.first = kTowefw, .line = 29, .sources = {kToattr, kToattq}},
    {.first = kTorcab, .line = 279, .sources = {kToafrb, kToafrc}},
    {.first = kTorcad, .line = 43, .sources = {kToafrd, kToafre}},
};

// Copy form numbers [first, last] and their base form (0: none); the
// comments give the numbers. A form the catalogue gives no code keeps its
// number, here and in the tables above.
struct BaseRange {
    // Both ends are inclusive and are compared as numbers. The names at the ends need not be in
    // alphabetical order: the range 578-582 runs from kToyccz to kToycae.
    std::uint16_t first, last, base;
};

// The rows cover 500 to 1023 without a gap, and numbers that belong to no form have rows with base
// 0. Where a run of numbers changes its base a new row starts, as at 593 and 594, so a number
// added inside a range silently gets that range's base.
constexpr BaseRange kBaseRanges[] = {
    {.first = kToabub, .last = kToabue, .base = kToabua},  // 500-503 of 24
    {.first = kToacab, .last = kToacge, .base = kToacaa},  // 504-512 of 134
    {.first = kToafib, .last = kToafie, .base = kToafia},  // 513-516 of 26
    {.first = kToafrb, .last = kToafrc, .base = kToafra},  // 517-518 of 28
    {.first = kToafre, .last = kToafre, .base = kToafrd},  // 519-519 of 29
    {.first = kToansb, .last = kToansc, .base = kToansa},  // 520-521 of 40
    {.first = kToaprb, .last = kToapre, .base = kToapra},  // 522-525 of 44
    {.first = 526, .last = 529, .base = 0},                // 526-529, no base
    {.first = 530, .last = 531, .base = 70},               // 530-531 of 70
    {.first = 532, .last = 532, .base = 71},               // 532-532 of 71
    {.first = 533, .last = 536, .base = 79},               // 533-536 of 79
    {.first = 537, .last = 545, .base = 80},               // 537-545 of 80
    {.first = 546, .last = 563, .base = 0},                // 546-563, no base
    {.first = kToasfb, .last = kToasff, .base = kToasfa},  // 564-568 of 17
    {.first = kToasrb, .last = kToasrj, .base = kToasra},  // 569-577 of 92
    {.first = kToyccz, .last = kToycae, .base = kToycaa},  // 578-582 of 130
    {.first = kTorcba, .last = kTorcbe, .base = kTorcaa},  // 583-587 of 124
    {.first = kToycba, .last = kToycbe, .base = kToycaa},  // 588-592 of 130
    {.first = kTorcca, .last = kTorcca, .base = kTorcaa},  // 593-593 of 124
    {.first = kTozecz, .last = kTozecz, .base = kToweaa},  // 594-594 of 221
    {.first = kToyccf, .last = kToycca, .base = kToycaa},  // 595-596 of 130
    {.first = kTorcfa, .last = kTorcfe, .base = kTorcaa},  // 597-601 of 124
    {.first = kToycfa, .last = kToycfe, .base = kToycaa},  // 602-606 of 130
    {.first = kTorcpa, .last = kTorcpe, .base = kTorcaa},  // 607-611 of 124
    {.first = kToycpa, .last = kToycpe, .base = kToycaa},  // 612-616 of 130
    {.first = kTorcra, .last = kTorcra, .base = kTorcaa},  // 617-617 of 124
    {.first = kToycra, .last = kToycra, .base = kToycaa},  // 618-618 of 130
    {.first = 619, .last = 619, .base = 0},                // 619-619, no base
    {.first = kToweab, .last = kTowera, .base = kToweaa},  // 620-640 of 221
    {.first = kTowmib, .last = kTowmie, .base = kTowmia},  // 641-644 of 250
    {.first = kToabug, .last = kToabuj, .base = kToabuf},  // 645-648 of 391
    {.first = 649, .last = 652, .base = 0},                // 649-652, no base
    {.first = kTorcbf, .last = kTorcbj, .base = kTorcaa},  // 653-657 of 124
    {.first = kTowebf, .last = kTowebj, .base = kToweaa},  // 658-662 of 221
    {.first = kToycbf, .last = kToycbj, .base = kToycaa},  // 663-667 of 130
    {.first = kToafih, .last = kToafij, .base = kToafif},  // 668-670 of 399
    {.first = 671, .last = 674, .base = 400},              // 671-674 of 400
    {.first = kTorcff, .last = kTorcfj, .base = kTorcaa},  // 675-679 of 124
    {.first = kToweff, .last = kTowefj, .base = kToweaa},  // 680-684 of 221
    {.first = kToycff, .last = kToycfj, .base = kToycaa},  // 685-689 of 130
    {.first = kToaprg, .last = kToaprj, .base = kToaprf},  // 690-693 of 401
    {.first = 694, .last = 697, .base = 0},                // 694-697, no base
    {.first = kTorcpf, .last = kTorcpj, .base = kTorcaa},  // 698-702 of 124
    {.first = kTowepf, .last = kTowepj, .base = kToweaa},  // 703-707 of 221
    {.first = kToycpf, .last = kToycpj, .base = kToycaa},  // 708-712 of 130
    {.first = kToafrg, .last = kToafrh, .base = kToafrf},  // 713-714 of 395
    {.first = kToafrj, .last = kToafrj, .base = kToafri},  // 715-715 of 397
    {.first = 716, .last = 717, .base = 396},              // 716-717 of 396
    {.first = 718, .last = 718, .base = 398},              // 718-718 of 398
    {.first = kTorcaf, .last = kTorcaj, .base = kTorcaa},  // 719-723 of 124
    {.first = kToweaf, .last = kToweaj, .base = kToweaa},  // 724-728 of 221
    {.first = kToycaf, .last = kToycaj, .base = kToycaa},  // 729-733 of 130
    {.first = kTorccf, .last = kTorccf, .base = kTorcaa},  // 734-734 of 124
    {.first = kTowecf, .last = kTozeae, .base = kToweaa},  // 735-746 of 221
    {.first = kTozmia, .last = kTozmid, .base = kTowmia},  // 747-750 of 250
    {.first = kTozecf, .last = kTozecf, .base = kToweaa},  // 751-751 of 221
    {.first = 752, .last = 752, .base = 407},              // 752-752 of 407
    {.first = kToyccx, .last = kToyccx, .base = kToycaa},  // 753-753 of 130
    {.first = kTozecx, .last = kTozecx, .base = kToweaa},  // 754-754 of 221
    {.first = 755, .last = 755, .base = 407},              // 755-755 of 407
    {.first = kTobcaz, .last = kTobcaw, .base = kToacaa},  // 756-757 of 134
    {.first = kToycfz, .last = kToycfy, .base = kToycaa},  // 758-759 of 130
    {.first = 760, .last = 761, .base = 0},                // 760-761, no base
    {.first = kTozefz, .last = kTozefy, .base = kToweaa},  // 762-763 of 221
    {.first = kTobcay, .last = kTobcax, .base = kToacaa},  // 764-765 of 134
    {.first = 766, .last = 770, .base = 0},                // 766-770, no base
    {.first = kTozmie, .last = kTozmie, .base = kTowmia},  // 771-771 of 250
    {.first = kTobcaa, .last = kTobcge, .base = kToacaa},  // 772-781 of 134
    {.first = kTozefa, .last = kTozepe, .base = kToweaa},  // 782-791 of 221
    {.first = kTobnsa, .last = kTobnsc, .base = kToansa},  // 792-794 of 40
    {.first = kToafig, .last = kToafig, .base = kToafif},  // 795-795 of 399
    {.first = kTozebf, .last = kTozebj, .base = kToweaa},  // 796-800 of 221
    {.first = kToattb, .last = kToattd, .base = kToatta},  // 801-803 of 405
    {.first = kToattf, .last = kToatth, .base = kToatte},  // 804-806 of 406
    {.first = kToatti, .last = kToatti, .base = kToatta},  // 807-807 of 405
    {.first = 808, .last = 810, .base = 407},              // 808-810 of 407
    {.first = 811, .last = 813, .base = 408},              // 811-813 of 408
    {.first = 814, .last = 814, .base = 407},              // 814-814 of 407
    {.first = kTorcby, .last = kTorccz, .base = kTorcaa},  // 815-823 of 124
    {.first = kToycbz, .last = kToycby, .base = kToycaa},  // 824-825 of 130
    {.first = kTowebz, .last = kTowebw, .base = kToweaa},  // 826-836 of 221
    {.first = 837, .last = 838, .base = 0},                // 837-838, no base
    {.first = kToacax, .last = kToacgw, .base = kToacaa},  // 839-842 of 134
    {.first = kToattl, .last = kToattm, .base = kToattk},  // 843-844 of 409
    {.first = kTorcbw, .last = kTorcbx, .base = kTorcaa},  // 845-846 of 124
    {.first = kToacaz, .last = kToacay, .base = kToacaa},  // 847-848 of 134
    {.first = 849, .last = 850, .base = 0},                // 849-850, no base
    {.first = kToacgz, .last = kToacgy, .base = kToacaa},  // 851-852 of 134
    {.first = kToattn, .last = kToattn, .base = kToattk},  // 853-853 of 409
    {.first = kToattp, .last = kToattr, .base = kToatto},  // 854-856 of 410
    {.first = kToatts, .last = kToatts, .base = kToattk},  // 857-857 of 409
    {.first = 858, .last = 860, .base = 411},              // 858-860 of 411
    {.first = 861, .last = 863, .base = 412},              // 861-863 of 412
    {.first = kTozeff, .last = kTozepj, .base = kToweaa},  // 864-869 of 221
    {.first = 870, .last = kTorcpw, .base = kTorcaa},      // 870-873 of 124
    {.first = kToycbx, .last = kToycpw, .base = kToycaa},  // 874-879 of 130
    {.first = kTozebz, .last = kTozepw, .base = kToweaa},  // 880-887 of 221
    {.first = kToansf, .last = kToansh, .base = kToansa},  // 888-890 of 40
    {.first = kTowmif, .last = kTowmih, .base = kTowmia},  // 891-893 of 250
    {.first = kTowepx, .last = kTowepw, .base = kToweaa},  // 894-895 of 221
    {.first = kToacaf, .last = kToacah, .base = kToacaa},  // 896-898 of 134
    {.first = kTobnsf, .last = kTobnsf, .base = kToansa},  // 899-899 of 40
    {.first = kTobyrb, .last = kTobyrj, .base = kTobyba},  // 900-908 of 347
    {.first = kTobnsg, .last = kTobnsh, .base = kToansa},  // 909-910 of 40
    {.first = kTozmif, .last = kTozmih, .base = kTowmia},  // 911-913 of 250
    {.first = kTobcaf, .last = kTobcah, .base = kToacaa},  // 914-916 of 134
    {.first = kTozeaf, .last = kTozeah, .base = kToweaa},  // 917-919 of 221
    {.first = kTobrbb, .last = kTobrbe, .base = kTobrba},  // 920-923 of 358
    {.first = kTobybf, .last = kTobybe, .base = kTobyba},  // 924-928 of 347
    {.first = kToacai, .last = kTobcaj, .base = kToacaa},  // 929-937 of 134
    {.first = kTozeai, .last = kTozeaj, .base = kToweaa},  // 938-939 of 221
    {.first = kTorcaw, .last = kTorcax, .base = kTorcaa},  // 940-941 of 124
    {.first = kToweaw, .last = kToweax, .base = kToweaa},  // 942-943 of 221
    {.first = kTowmii, .last = kTowmij, .base = kTowmia},  // 944-945 of 250
    {.first = kTozeaw, .last = kTozeaz, .base = kToweaa},  // 946-949 of 221
    {.first = kTozmii, .last = kTozmij, .base = kTowmia},  // 950-951 of 250
    {.first = kToycaw, .last = kToycaz, .base = kToycaa},  // 952-955 of 130
    {.first = kTorccx, .last = kTorccx, .base = kTorcaa},  // 956-956 of 124
    {.first = kTowecx, .last = kTowecx, .base = kToweaa},  // 957-957 of 221
    {.first = kTorcfw, .last = kTorcfx, .base = kTorcaa},  // 958-959 of 124
    {.first = kTowefw, .last = kTowefx, .base = kToweaa},  // 960-961 of 221
    {.first = kTobrbg, .last = kTobrbj, .base = kTobrbf},  // 962-965 of 414
    {.first = kTobrca, .last = kTobrca, .base = kTobrba},  // 966-966 of 358
    {.first = kTobrcf, .last = kTobrcf, .base = kTobrbf},  // 967-967 of 414
    {.first = kTobrpa, .last = kTobrpe, .base = kTobrba},  // 968-972 of 358
    {.first = kTobrpf, .last = kTobrpj, .base = kTobrbf},  // 973-977 of 414
    {.first = kTobyra, .last = kTobypj, .base = kTobyba},  // 978-994 of 347
    {.first = 995, .last = 995, .base = 0},                // 995-995, no base
    {.first = kTozefg, .last = kTozefj, .base = kToweaa},  // 996-999 of 221
    {.first = kToycfx, .last = kToycfw, .base = kToycaa},  // 1000-1001 of 130
    {.first = 1002, .last = 1003, .base = 0},              // 1002-1003, no base
    {.first = kTozefx, .last = kTozefw, .base = kToweaa},  // 1004-1005 of 221
    {.first = kTobcgf, .last = kTobcgj, .base = kToacaa},  // 1006-1010 of 134
    {.first = kToasab, .last = kToasaf, .base = kToasaa},  // 1011-1015 of 3
    {.first = kTobcgw, .last = kTobcgx, .base = kToacaa},  // 1016-1019 of 134
    {.first = kTorcab, .last = kTorcae, .base = kTorcaa},  // 1020-1023 of 124
};

// The summaries that share kSummaryAliases. kTowcom also has rows in kSummaryLines, but its lines
// are laid out differently, so it is handled in OtherFormExpand with aliases of its own.
constexpr std::uint16_t kSummaryForms[] = {kTowbus, kTowfis, kTowfrm, kTowprf};

// Side 1 selects the spouse's set and any other value the taxpayer's. The set can be null, which
// the callers check before they use it.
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

// Only looks, and creates nothing. A missing set and a missing link both give an empty result. The
// key is returned as a copy, so it stays usable when links are created afterwards.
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
        // Copied before the calls below, because FindOrCreateLinkedSlip overwrites the location it
        // is given. The twin's result is dropped with this copy.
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

// The farming summary's property lines: lines 69-71 and 109-111 carry the
// property slips of statement copies 1-3.
void EnsureAnsaCopies(FormPosition& position, const Location& location, int k)
{
    for (int half = 0; half < 2; ++half) {
        Location at = location;
        at.cell = static_cast<std::uint16_t>((half == 0 ? 69 : 109) + k);
        FindOrCreateLinkedSlip(position, at, kTowfrm, kToansa,
                               (half == 0 ? kPropertySlipsOfLines69 : kPropertySlipsOfLines109)[k]);
    }
}

// A property line opens its slip and a statement line opens its statement, but both make sure that
// the slips and statements of that copy exist together. Lines other than the property lines end in
// SummaryLineExpand, whose 0 means that the line leads nowhere.
int FarmingSummaryExpand(FormPosition& position, Location& location)
{
    const std::uint16_t line = location.cell;
    const int k = line >= 109 ? line - 109 : line - 69;
    if ((line >= 69 && line <= 71) || (line >= 109 && line <= 111)) {
        // Keeps the address on the summary for the lookups, as location itself is to be replaced
        // by the slip's.
        Location source = location;
        std::optional<Location> existing = LinkedTarget(position, source, kToansa);
        // The lookup is first tried with copy 0 as given. Only when that finds nothing is the
        // summary's current copy number filled in and the search repeated.
        if (source.copy == 0 && !existing) {
            const FormSet* set = SetOfSide(position, source.side);
            if (set) source.copy = CurrentFormCopyNumber(source.form, *set);
            existing = LinkedTarget(position, source, kToansa);
        }
        Location statements = location;
        statements.cell = static_cast<std::uint16_t>(26 + k);
        // When the slip asked for is already linked, neither half is created again. Otherwise both
        // are, also the one belonging to the other statement.
        if (!existing) EnsureAnsaCopies(position, location, k);
        SummaryLineExpand(position, statements);
        // The slip is looked up again because it may have been created just now. If there is still
        // none, the location stays on the summary line and the result is 1 all the same.
        if (std::optional<Location> target = LinkedTarget(position, source, kToansa))
            location = *target;
        else if (existing)
            location = *existing;
        return 1;
    }
    // Entering through a statement line creates the slips as well, so the property lines are
    // filled whichever line is opened first. EnsureAnsaCopies works on copies of the location,
    // which is still on the summary line for the call below.
    if (line >= 26 && line <= 28) EnsureAnsaCopies(position, location, line - 26);
    return SummaryLineExpand(position, location);
}

// Where a form number belongs in the families: the family, statement A
// (0) or B (1), whether it is the second page, and the copy index when the
// number is a copy form number (-1 for the base or second-page form).
struct FamilyMember {
    // Points into kFamilies and is null when the form belongs to no family. StatementLineExpand
    // compares this address with table elements, so a copied Family would match no rule.
    const Family* family = nullptr;
    int side = 0;
    bool secondPage = false;
    // -1 tells the caller that the number does not say which copy is meant, and that the copy in
    // the location has to be asked instead.
    int index = -1;
};

// kToabuc gives the business family, side 0, first page and index 2; 534 gives the fishing family,
// side 0, second page and also index 2. The base form stands first in its own row but is reported
// with -1, because its number is used for any copy of the form and must not be taken for the
// first.
FamilyMember FindFamilyMember(std::uint16_t form)
{
    for (const Family& f : kFamilies)
        for (int s = 0; s < 2; ++s) {
            for (int page = 0; page < 2; ++page) {
                const auto& numbers = page == 0 ? f.numbers[s] : f.secondNumbers[s];
                const std::uint16_t pageForm = page == 0 ? f.form[s] : f.second[s];
                // A family without a second page has 0 here. Without the skip only the zero test
                // in the loop below would keep its empty row from being searched.
                if (pageForm == 0) continue;
                for (int i = 0; i < 5 && numbers[i] != 0; ++i)
                    if (numbers[i] == form) return {&f, s, page == 1, form == pageForm ? -1 : i};
            }
        }
    return {};
}

// The test for 0 matters because GetCopyFormNumber gives 0 for a copy that does not exist.
// Otherwise that 0 would match an unused slot of a short row and yield a false copy index.
int IndexOf(const std::array<std::uint16_t, 5>& numbers, std::uint16_t n)
{
    for (int i = 0; i < 5; ++i)
        if (numbers[i] != 0 && numbers[i] == n) return i;
    return -1;
}

// Opens the worksheet under a statement line, creating it if needed together with the twin
// statement's worksheet. ExpandTarget has already set location.form to the first-page form, so
// only member still knows which page and which copy number were entered. A result of 0 means that
// the line has no rule or the side has no set.
int StatementLineExpand(FormPosition& position, Location& location, const FamilyMember& member)
{
    const Family& family = *member.family;
    const StatementLine* rule = nullptr;
    // The family is identified by its address in kFamilies. The loop does not stop at a match, so
    // a second row for the same family and line would replace the first.
    for (const StatementLine& s : kStatementLines)
        if (&kFamilies[s.family] == &family && s.line == location.cell) rule = &s;
    if (!rule) return 0;
    const FormSet* set = SetOfSide(position, location.side);
    if (!set) return 0;
    const int s = member.side;
    // Copy 0 stands for no particular copy and becomes the current one of the first-page form.
    // This has to come before the number lookup and the twin, which both use the copy number.
    if (location.copy == 0) location.copy = CurrentFormCopyNumber(family.form[s], *set);

    int index = member.index;
    // A base or second-page form does not tell the copy, so the number stored in the copy itself
    // is looked up in the family's row.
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

    // An existing link ends the work at once for ordinary lines, and the twin is left as it is.
    // Lines marked both skip this shortcut, so a missing twin worksheet is still added when the
    // own one exists.
    if (!rule->both) {
        Location at{source, location.copy, location.cell, location.side};
        if (std::optional<Location> found = LinkedTarget(position, at, rule->target)) {
            location = *found;
            return 1;
        }
    }
    // Taken while location still holds the statement's copy and line; the next call moves location
    // to the worksheet.
    Location twin = location;
    FindOrCreateLinkedSlip(position, location, source, rule->target, number);
    // The twin's worksheet is linked only where the twin statement, on the page chosen above, has
    // a copy with the same number. Otherwise the link would have no statement to hang from.
    if (FindFormCopy(twinSource, twin.copy, *set))
        FindOrCreateLinkedSlip(position, twin, twinSource, rule->target, twinNumber);
    return 1;
}

// Handles forms that are neither one of the four larger summaries nor in a statement family. Each
// case maps the line to the one that carries the link, then finds or creates that link. A result
// of 0 means that the line opens nothing, though location.cell may already have been changed.
int OtherFormExpand(FormPosition& position, Location& location)
{
    const std::uint16_t line = location.cell;
    switch (location.form) {
        case kTowcom:
            // Without spread a whole range lands on one line: 36 to 38 become 35, the twin line of
            // 14. The alias must be applied first, as kSummaryLines has rows for 14, 15, 16 and 35
            // only.
            location.cell = ApplyAliases(line, kCommissionAliases, false);
            return SummaryLineExpand(position, location);
        case kTowrnt: {
            const std::uint16_t l = ApplyAliases(line, kRentalAliases, true);
            if (l < 2 || l > 11) return 0;
            location.cell = l;
            return FindOrCreateLinkedSlip(position, location, kTowrnt, kToasra, kRentalNumbers[l - 2]);
        }
        case kTowefl:
            for (std::size_t i = 0; i < std::size(kElectronicLines); ++i)
                if (kElectronicLines[i] == line)
                    return FindOrCreateLinkedSlip(position, location, kTowefl, kToasaa, kElectronicNumbers[i]);
            return 0;
        case kTowcls:
            if (line != 6 && line != 32 && line != 34) return 0;
            // The class's asset list, under line 32; a class without one gets
            // it here, or its assets could never be entered.
            location.cell = 32;
            return FindOrCreateLinkedSlip(position, location, kTowcls, kTorfa, kTorfa);
        case kTowli: {
            if (line != 27 && line != 28) return 0;
            // Both lists are made sure of whichever of the two lines was entered. The addresses
            // are built from the class's copy before location is moved to a list.
            Location a27{kTowli, location.copy, 27, location.side};
            Location b27{kTorfaa, 0, 0, location.side};
            FindOrCreateCopyLink(position, a27, b27);
            Location a28{kTowli, location.copy, 28, location.side};
            Location b28{kTorfaz, 0, 0, location.side};
            FindOrCreateCopyLink(position, a28, b28);
            // The line's own list is opened: left on the class, the preparer
            // could never reach the improvements.
            if (std::optional<Location> list =
                    LinkedTarget(position, line == 27 ? a27 : a28, line == 27 ? kTorfaa : kTorfaz))
                location = *list;
            return 1;
        }
        case kTowrss:
            if (line == 29) {
                // This link is kept under copy 1 whatever copy was entered, so the different
                // copies lead to the same slip.
                location.copy = 1;
                return FindOrCreateLinkedSlip(position, location, kTowrss, kTorcaa, kTorcra);
            }
            // 221 is the number of kToweaa, the base form that kBaseRanges gives for kTowera, so
            // the new copy has the form of the one and carries the number of the other.
            if (line == 130) return FindOrCreateLinkedSlip(position, location, kTowrss, 221, kTowera);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

// Moves location from the source line to the slip linked under it. The source form is passed
// separately because a link may hang from another page than the one in location.form. The parent
// number is used only for a new link; an existing one keeps the number it has. The result is
// always 1, also when nothing could be created, and location then stays where it was.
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

// Picks the table for the form: the four larger summaries first, then the statement families, then
// the single forms. The result is 1 when the line stands for a link and 0 when it leads nowhere.
// Location is worked on directly, so after a 0 its form, copy or cell can differ from what was
// passed in; a caller that needs the old values must keep a copy.
int ExpandTarget(FormPosition& position, Location& location)
{
    for (std::uint16_t summary : kSummaryForms)
        if (location.form == summary) {
            location.cell = ApplyAliases(location.cell, kSummaryAliases, true);
            return summary == kTowfrm ? FarmingSummaryExpand(position, location)
                                      : SummaryLineExpand(position, location);
        }
    const FamilyMember member = FindFamilyMember(location.form);
    if (member.family) {
        // Replaces a second-page or copy form number with the statement's first-page form. The
        // number entered survives only through member, so the search has to come before this line.
        location.form = member.family->form[member.side];
        return StatementLineExpand(position, location, member);
    }
    return OtherFormExpand(position, location);
}

int FormOpenLocation(Location& location, FormPosition& position, std::int16_t side, std::uint16_t entry)
{
    // Starts from a clean location, so nothing the caller left in it has an effect. An entry found
    // in neither table is returned like this, with copy and cell 0 and the result 1.
    location = Location{entry, 0, 0, side};
    // The position is switched to the side before anything is resolved, as the resolving below
    // works with this position.
    SetPositionSide(side, position);
    for (const DirectEntry& d : kDirectEntries)
        if (d.entry == entry) {
            location.form = d.form;
            location.cell = d.line;
            return ResolveExpandTarget(position, location);
        }
    // Searched only after the direct entries. The call comes back into FormOpenLocation with the
    // source statement, and the recursion ends there because the sources have rows in
    // kDirectEntries.
    for (const ViaEntry& v : kViaEntries)
        for (std::size_t i = 0; i < v.sources.size() && v.sources[i] != 0; ++i)
            if (v.first + i == entry)
                return FormOpenLocationVia(location, position, side, v.sources[i], v.sources[i], v.line);
    return 1;
}

// Works in two steps: the first opens the statement entry, the second goes on from there to the
// given line.
int FormOpenLocationVia(Location& location, FormPosition& position, std::int16_t side, std::uint16_t entry,
                        std::uint16_t form, std::uint16_t line)
{
    // Has to come first, because it resets the whole location. The copy and side it leaves are
    // kept for the second step, and only form and line are replaced. Its result is not used.
    FormOpenLocation(location, position, side, entry);
    location.form = form;
    location.cell = line;
    return ResolveExpandTarget(position, location);
}

std::uint16_t BaseFormOfCopy(std::uint16_t number)
{
    // Numbers up to 433 and from 1024 on are their own base. Those between are looked up: 534
    // gives 79, while a number in a row without a base, and 434 to 499, which have no row, give 0.
    if (number <= 433 || number >= 1024) return number;
    for (const BaseRange& r : kBaseRanges)
        if (number >= r.first && number <= r.last) return r.base;
    return 0;
}

// A copy made under a number of its own reports that number, any other its plain form number. A
// first copy without a parent number thus gives the base form, which is also the first number of
// its family's row. 0 means that there is no such set or copy.
std::uint16_t GetCopyFormNumber(const FormPosition& position, const Location& location)
{
    const FormSet* set = SetOfSide(position, location.side);
    const FormCopy* copy = set ? FindFormCopy(location.form, location.copy, *set) : nullptr;
    if (!copy) return 0;
    return copy->parentForm != 0 ? copy->parentForm : copy->formNumber;
}

// Turns a copy form number in location.form into the base form and the number of the copy that
// carries it. The result is that copy number, or 0 when none was found.
std::uint16_t ResolveCopyFormLocation(const FormPosition& position, Location& location, bool otherSideToo)
{
    const std::uint16_t number = location.form;
    const std::uint16_t base = BaseFormOfCopy(number);
    // Copy and cell are cleared before the search, so they do not keep the caller's values even
    // when the result is 0.
    location.copy = 0;
    location.cell = 0;
    const FormSet* own = SetOfSide(position, location.side);
    const FormSlot* slot = own ? FormSlotOf(base, *own) : nullptr;
    // A number that is its own base has no copy to look for when the set has no slot for it or the
    // slot's copy kind is 0. The form is then already right and stays as it is.
    if (number == base && (!slot || CopyKindOf(*slot) == 0)) return 0;
    // Set before the search, so the caller is left with the base form also when no copy carries
    // the number. A number without a base makes this 0.
    location.form = base;
    auto search = [&](const FormSet* set) -> std::uint16_t {
        const FormSlot* s = set ? FormSlotOf(base, *set) : nullptr;
        if (!s) return 0;
        for (const auto& copy : s->copies)
            if (copy->parentForm == number) return copy->copyNumber;
        return 0;
    };
    std::uint16_t found = search(own);
    // The other side is asked only when the own side has no match and the caller allows it, so a
    // copy on the own side takes precedence.
    if (!found && otherSideToo) found = search(location.side == 1 ? position.taxpayerSet : position.spouseSet);
    location.copy = found;
    return found;
}

}  // namespace quillon
