// The coupled-return transfer in its fixed order of steps, and the
// identification, child-care and cross-referenced copy transfers it runs.
// Copies go from the current return to the partner return; a copy skips an
// overridden target unless it carries the mark across. A missing form copy
// skips the step that needs it. Cells only through the cell library.
#include "engine/coupled_transfer.h"

#include "core/cells/cell_library.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/statement_transfers.h"
#include "engine/transfer_cells.h"

#include <array>
#include <span>
#include <string_view>

namespace quillon {

namespace {

using namespace forms;

// Quebec return forms 80 (the rental statement) and 311 (its worksheet),
// known by number only.
constexpr std::uint16_t kRentalForm = 80;
constexpr std::uint16_t kRentalWorksheet = 311;

// Request bytes the transfer reads and sets.
constexpr int kRentalRecalcUnit = 50;
constexpr int kSharedRentalRecalcUnit = 79;
constexpr int kCopyAddressUnit = 94;          // reserved: copy the address whatever towidt 115 holds
constexpr int kIdentityFromPartnerUnit = 95;  // reserved: towdep takes the partner's identification
constexpr int kSideTitlesUnit = 96;
constexpr std::array<int, 4> kUnitsAfterTransfer{45, 37, 44, 53};

// Cell maps of the medical and donation forms.
constexpr int kMedicalEntriesMap = 21;
constexpr int kMedicalWorksheetMap = 18;
constexpr int kDonationsMap = 13;

struct CellPair {
    std::uint16_t target;  // in the partner return
    std::uint16_t source;  // in the current return
};

// towdep cells that cross between the returns, in order.
constexpr std::array<CellPair, 20> kDependantCrossings{{
    {247, 248}, {248, 247}, {236, 237}, {237, 236}, {342, 366}, {366, 342}, {365, 296},
    {296, 365}, {243, 244}, {244, 243}, {292, 292}, {302, 302}, {240, 241}, {241, 240},
    {378, 379}, {379, 378}, {245, 246}, {246, 245}, {430, 431}, {431, 430},
}};

// A store of a number by the cell's type, skipped when overridden.
void StoreNumber(FormCell* cell, std::int32_t value)
{
    if (cell == nullptr) return;
    if (cell->type == CellType::kLong)
        StoreLong(*cell, value);
    else if (cell->type == CellType::kAmount)
        StoreAmount(*cell, value);
}

// The value read through a null cell is 0.
std::int32_t LongIn(const FormCell* cell)
{
    return cell == nullptr ? 0 : LongOf(*cell);
}

bool Interrupted()
{
    return CheckUserInterrupt() != 0;
}

// Steps 2 to 8: identification and dependant cells.
void TransferIdentification(FormPosition& position, const CoupledReturns& r)
{
    // The current towidt into the partner's towdep.
    CopyCellPlain(r.Partner(kTowdep, 6), r.Current(kTowidt, 5));
    CopyCellPlain(r.Partner(kTowdep, 7), r.Current(kTowidt, 89));
    CopyCellPlain(r.Partner(kTowdep, 8), r.Current(kTowidt, 7));
    if (FormCell* name = r.Partner(kTowdep, 9)) {
        ClearOverride(*name);
        CopyCellPlain(name, r.Current(kTowidt, 8));
        const FormCell* own = r.Current(kTowdep, 9);
        if (own != nullptr && IsOverridden(*own)) SetOverride(*name);
    }
    CopyCellPlain(r.Partner(kTowdep, 10), r.Current(kTowidt, 9));

    // The current towdep into the partner's towidt, or (reserved switch) the
    // partner's towidt into the current towdep.
    if (!PositionFlags(r.currentSide, position).IsSet(kIdentityFromPartnerUnit)) {
        CopyCellPlain(r.Partner(kTowidt, 5), r.Current(kTowdep, 6));
        // A birth date typed on the partner's own identification is the
        // partner's entry and stays; the copy fills only an empty one. A kept
        // date comes back into this side's dependant worksheet, so that the
        // credits read the same date whichever side is current.
        if (LongIn(r.Partner(kTowidt, 89)) == 0) {
            CopyCellPlain(r.Partner(kTowidt, 89), r.Current(kTowdep, 7));
            const FormCell* birth = r.Current(kTowdep, 7);
            if (birth != nullptr && LongOf(*birth) != 0) CopyCellPlain(r.Partner(kTowidt, 6), birth);
        } else {
            CopyCellPlain(r.Current(kTowdep, 7), r.Partner(kTowidt, 89));
        }
        CopyCellPlain(r.Partner(kTowidt, 7), r.Current(kTowdep, 8));
        CopyCellPlain(r.Partner(kTowidt, 8), r.Current(kTowdep, 9));
        CopyCellPlain(r.Partner(kTowidt, 9), r.Current(kTowdep, 10));
    } else {
        CopyCellPlain(r.Current(kTowdep, 6), r.Partner(kTowidt, 5));
        CopyCellPlain(r.Current(kTowdep, 7), r.Partner(kTowidt, 89));
        CopyCellPlain(r.Current(kTowdep, 8), r.Partner(kTowidt, 7));
        CopyCellPlain(r.Current(kTowdep, 9), r.Partner(kTowidt, 8));
        CopyCellPlain(r.Current(kTowdep, 10), r.Partner(kTowidt, 9));
        FormCell* own = r.Current(kTowdep, 9);
        const FormCell* theirs = r.Partner(kTowdep, 9);
        if (own != nullptr && theirs != nullptr) {
            if (IsOverridden(*theirs))
                SetOverride(*own);
            else
                ClearOverride(*own);
        }
    }

    CopyCellPlain(r.Partner(kTowdep, 1), r.Current(kTowdep, 234));
    CopyCellPlain(r.Partner(kTowdep, 234), r.Current(kTowdep, 1));

    // The marital status code and its date.
    const std::int32_t status = LongIn(r.Current(kTowidt, 26));
    const std::int32_t changed = LongIn(r.Current(kTowidt, 36));
    if (status == 2) {
        StoreNumber(r.Partner(kTowidt, 26), 1);
        StoreNumber(r.Partner(kTowidt, 81), 0);
    } else if (changed != 0) {
        StoreNumber(r.Partner(kTowidt, 26), 2);
        StoreNumber(r.Partner(kTowidt, 81), changed);
    } else {
        CopyCellPlain(r.Partner(kTowidt, 26), r.Current(kTowidt, 26));
        CopyCellPlain(r.Partner(kTowidt, 81), r.Current(kTowidt, 81));
    }

    for (const std::uint16_t cell : {65, 66, 88}) CopyCellPlain(r.Partner(kTowidt, cell), r.Current(kTowidt, cell));

    if (FormCell* mark = r.Current(kTowdep, 417)) StoreText(*mark, "X");
    CopyCellPlain(r.Partner(kTowdep, 417), r.Current(kTowdep, 417));

    for (const CellPair& pair : kDependantCrossings)
        CopyCellPlain(r.Partner(kTowdep, pair.target), r.Current(kTowdep, pair.source));
    CopyCellPlain(r.Partner(kTowidt, 115), r.Current(kTowidt, 115));
}

FormCopy* CurrentCopyOf(std::uint16_t form, FormSet* set)
{
    return set == nullptr ? nullptr : FindFormCopy(form, 0, *set);
}

// Step 19: the medical entries and worksheet.
void TransferMedical(FormPosition& position, const CoupledReturns& r)
{
    FormCopy* entries = CurrentCopyOf(kToamed, r.current);
    FormCopy* partnerEntries = CurrentCopyOf(kToamed, r.partner);
    if (entries != nullptr && partnerEntries != nullptr) {
        CopyMappedCellMarks(position, *entries, *partnerEntries, kMedicalEntriesMap, 0);
        SetPositionSide(r.partnerSide, position);
        RunNamedRoutine(position, "Form_toamed");
        SetPositionSide(r.currentSide, position);
    }
    FormCopy* worksheet = CurrentCopyOf(kTowmed, r.current);
    FormCopy* partnerWorksheet = CurrentCopyOf(kTowmed, r.partner);
    if (worksheet == nullptr || partnerWorksheet == nullptr) return;
    CopyMappedCellMarks(position, *worksheet, *partnerWorksheet, kMedicalWorksheetMap, 0);
    if (FormCell* claim = r.Partner(kTowmed, 125)) {
        ClearOverride(*claim);
        const FormCell* own = r.Current(kTowmed, 125);
        if (own != nullptr && IsOverridden(*own)) {
            CopyCellPlain(claim, r.Current(kTowmed, 109));
            SetOverride(*claim);
        }
    }
    SetPositionSide(r.partnerSide, position);
    RunNamedRoutine(position, "Form_towmed");
    SetPositionSide(r.currentSide, position);
}

struct DonationCopy {
    std::uint16_t target, source;
    bool marked;  // amounts carry their mark; texts are plain copies
};

// What the current return takes from the partner's towdon, in order.
constexpr std::array<DonationCopy, 10> kDonationsFromPartner{{
    {.target = 139, .source = 142, .marked = true},
    {.target = 172, .source = 1, .marked = true},
    {.target = 174, .source = 7, .marked = true},
    {.target = 176, .source = 167, .marked = true},
    {.target = 169, .source = 160, .marked = true},
    {.target = 170, .source = 162, .marked = true},
    {.target = 140, .source = 143, .marked = false},
    {.target = 173, .source = 2, .marked = false},
    {.target = 175, .source = 6, .marked = false},
    {.target = 177, .source = 168, .marked = false},
}};

// What the partner takes from the current return's towdon, in order.
constexpr std::array<DonationCopy, 9> kDonationsToPartner{{
    {.target = 139, .source = 142, .marked = true},
    {.target = 172, .source = 1, .marked = true},
    {.target = 174, .source = 7, .marked = true},
    {.target = 176, .source = 167, .marked = true},
    {.target = 140, .source = 143, .marked = false},
    {.target = 173, .source = 2, .marked = false},
    {.target = 175, .source = 6, .marked = false},
    {.target = 177, .source = 168, .marked = false},
    {.target = 166, .source = 166, .marked = false},
}};

void CopyDonations(std::span<const DonationCopy> copies, FormSet& to, FormSet& from)
{
    for (const DonationCopy& copy : copies) {
        FormCell* target = CellOf(kTowdon, copy.target, to);
        const FormCell* source = CellOf(kTowdon, copy.source, from);
        if (copy.marked)
            CopyCellMarked(target, source);
        else
            CopyCellPlain(target, source);
    }
}

// Step 20: donations, unless both boxes of towdep 342 and 366 are ticked.
void TransferDonations(FormPosition& position, const CoupledReturns& r)
{
    const FormCell* first = r.Current(kTowdep, 342);
    const FormCell* second = r.Current(kTowdep, 366);
    if (first != nullptr && second != nullptr && IsTicked(*first) && IsTicked(*second)) return;
    FormCopy* donations = CurrentCopyOf(kTowdon, r.current);
    FormCopy* partnerDonations = CurrentCopyOf(kTowdon, r.partner);
    if (donations == nullptr || partnerDonations == nullptr) return;
    CopyMappedCellMarks(position, *donations, *partnerDonations, kDonationsMap, 0);
    CopyDonations(kDonationsFromPartner, *r.current, *r.partner);
    CopyDonations(kDonationsToPartner, *r.partner, *r.current);
    SetPositionSide(r.partnerSide, position);
    RunNamedRoutine(position, "Form_towdon");
    RunCalcBody(position, CalcEntry::Calc_towdon);
    SetPositionSide(r.currentSide, position);
}

// Step 16: the rental statements of each side when its bytes ask for them.
void RecalcRentals(FormPosition& position, const CoupledReturns& r)
{
    for (const int side : {r.currentSide, r.partnerSide}) {
        SetPositionSide(side, position);
        const CalcUnitFlags& flags = PositionFlags(side, position);
        if (flags.IsSet(kRentalRecalcUnit)) {
            FormCell form = MakeLongCell(kRentalForm);
            FormCell worksheet = MakeLongCell(kRentalWorksheet);
            const std::array<FormCell*, 2> args{&form, &worksheet};
            RunCalcBody(position, CalcEntry::RecalcRentalStatements, {.cells = args});
        }
        if (flags.IsSet(kSharedRentalRecalcUnit)) {
            FormCell form = MakeLongCell(kToasra);
            FormCell worksheet = MakeLongCell(kTowrnt);
            const std::array<FormCell*, 2> args{&form, &worksheet};
            RunCalcBody(position, CalcEntry::RecalcRentalStatements, {.cells = args});
        }
    }
    SetPositionSide(r.currentSide, position);
}

// Step 23: the side titles from the client names, when asked for.
void UpdateSideTitles(FormPosition& position)
{
    SetPositionTaxpayer(position);
    if (!position.taxpayerFlags.IsSet(kSideTitlesUnit)) return;
    const auto clientName = [&](FormSet* set) {
        const FormCell* name = set == nullptr ? nullptr : CellOf(kTowclt, 10, *set);
        return std::string(name == nullptr ? std::string_view() : TextOf(*name));
    };
    SetSideTitleOf(0, clientName(position.taxpayerSet), position);
    position.taxpayerFlags.Clear(kSideTitlesUnit);
    SetPositionSpouse(position);
    SetSideTitleOf(1, clientName(position.spouseSet), position);
}

// Copy lists of the cross-referenced copies: count cells from target and
// source on, each by its type.
struct RunCopy {
    std::uint16_t target, source;
    std::uint16_t count = 1;
};

constexpr RunCopy Range(std::uint16_t first, std::uint16_t last)
{
    return {first, first, static_cast<std::uint16_t>(last - first + 1)};
}

constexpr std::array<RunCopy, 9> kToatsfFirstPass{{
    Range(3, 14),
    Range(16, 18),
    {33, 34},
    {34, 33},
    Range(35, 35),
    Range(55, 55),
    Range(57, 57),
    Range(60, 65),
}};
constexpr std::array<RunCopy, 8> kToatsfSecondPass{{
    Range(3, 14),
    Range(16, 18),
    {33, 34},
    {34, 33},
    Range(35, 35),
    Range(57, 57),
    Range(60, 63),
    Range(65, 65),
}};
constexpr std::array<RunCopy, 11> kToatsgCopies{{
    Range(3, 3),
    Range(5, 12),
    Range(21, 30),
    Range(32, 32),
    {33, 4},
    {4, 33},
    Range(38, 38),
    Range(41, 41),
    Range(43, 44),
    Range(46, 46),
}};
constexpr std::array<RunCopy, 6> kToatsoCopies{{
    Range(3, 6),
    {8, 7},
    {7, 8},
    Range(9, 14),
    Range(16, 16),
    Range(29, 38),
}};

struct CrossReferencedForm {
    std::uint16_t form;
    std::uint16_t condition;  // amount cell: the copy takes part when it is not 0.0
    std::span<const RunCopy> firstPass;
    std::span<const RunCopy> secondPass;
    std::string_view routine;
};

constexpr std::uint16_t kCrossReferenceCell = 2;

const std::array<CrossReferencedForm, 3>& CrossReferencedForms()
{
    static const std::array<CrossReferencedForm, 3> forms{{
        {.form = kToatsf,
         .condition = 33,
         .firstPass = kToatsfFirstPass,
         .secondPass = kToatsfSecondPass,
         .routine = "Form_toatsf"},
        {.form = kToatsg,
         .condition = 33,
         .firstPass = kToatsgCopies,
         .secondPass = kToatsgCopies,
         .routine = "Form_toatsg"},
        {.form = kToatso,
         .condition = 8,
         .firstPass = kToatsoCopies,
         .secondPass = kToatsoCopies,
         .routine = "Form_toatso"},
    }};
    return forms;
}

void CopyRuns(std::span<const RunCopy> runs, FormCopy& target, FormCopy& source)
{
    for (const RunCopy& run : runs)
        for (std::uint16_t i = 0; i < run.count; ++i)
            CopyCellPlain(CopyCellOf(static_cast<std::uint16_t>(run.target + i), target),
                          CopyCellOf(static_cast<std::uint16_t>(run.source + i), source));
}

bool TakesPart(FormCopy& copy, std::uint16_t condition)
{
    const FormCell* cell = CopyCellOf(condition, copy);
    return cell != nullptr && cell->type == CellType::kAmount && cell->amount != 0.0;
}

// The counterpart of a copy in the other slot: the copy its cross-reference
// names; else a new copy, and both copies name each other. A copy whose
// cross-reference cell the user has overridden keeps it: it is passed over
// when that reference names no copy (so no run makes a further copy).
FormCopy* Counterpart(FormCopy& copy, FormSlot& other)
{
    FormCell* reference = CopyCellOf(kCrossReferenceCell, copy);
    if (reference == nullptr || reference->type != CellType::kLong) return nullptr;
    if (reference->longValue > 0 && reference->longValue <= 0xFFFF) {
        if (FormCopy* named = FindCopy(static_cast<std::uint16_t>(reference->longValue), other)) return named;
    }
    if (IsOverridden(*reference)) return nullptr;
    const std::uint16_t n = AddSlotCopy(other);
    FormCopy* made = n == 0 ? nullptr : FindCopy(n, other);
    if (made == nullptr) return nullptr;
    StoreLong(*reference, n);
    if (FormCell* back = CopyCellOf(kCrossReferenceCell, *made)) StoreLong(*back, copy.copyNumber);
    return made;
}

void TransferCrossReferenced(FormPosition& position, const CoupledReturns& r, const CrossReferencedForm& form)
{
    FormSlot* currentSlot = FormSlotOf(form.form, *r.current);
    FormSlot* partnerSlot = FormSlotOf(form.form, *r.partner);
    if (currentSlot == nullptr || partnerSlot == nullptr || currentSlot == partnerSlot) return;
    const std::uint16_t currentCopy = CurrentCopyNumber(*currentSlot);
    const std::uint16_t partnerCopy = CurrentCopyNumber(*partnerSlot);

    SetPositionSide(r.partnerSide, position);
    for (FormCopy* x = FirstCopy(*currentSlot); x != nullptr; x = NextCopy(*x, *currentSlot)) {
        if (!TakesPart(*x, form.condition)) continue;
        FormCopy* y = Counterpart(*x, *partnerSlot);
        if (y == nullptr) continue;
        SelectCopy(y->copyNumber, *partnerSlot);
        CopyRuns(form.firstPass, *y, *x);
        RunNamedRoutine(position, form.routine);
    }

    SetPositionSide(r.currentSide, position);
    for (FormCopy* y = FirstCopy(*partnerSlot); y != nullptr; y = NextCopy(*y, *partnerSlot)) {
        const FormCell* reference = CopyCellOf(kCrossReferenceCell, *y);
        if (!TakesPart(*y, form.condition) || reference == nullptr || reference->type != CellType::kLong ||
            reference->longValue != 0)
            continue;
        FormCopy* x = Counterpart(*y, *currentSlot);
        if (x == nullptr) continue;
        SelectCopy(x->copyNumber, *currentSlot);
        CopyRuns(form.secondPass, *x, *y);
        RunNamedRoutine(position, form.routine);
    }

    SelectCopy(currentCopy, *currentSlot);
    SelectCopy(partnerCopy, *partnerSlot);
}

}  // namespace

long Transfer_towidt(FormPosition& position)
{
    const CoupledReturns r = CoupledReturnsOf(position);
    if (r.partner == nullptr) return 0;
    SetPositionSide(r.partnerSide, position);
    CopyCellPlain(r.Partner(kTowidt, 97), r.Current(kTowidt, 97));
    for (std::uint16_t cell = 11; cell <= 15; ++cell) CopyCellPlain(r.Partner(kTowidt, cell), r.Current(kTowidt, cell));
    for (const std::uint16_t cell : {72, 73, 22}) CopyCellMarked(r.Partner(kTowidt, cell), r.Current(kTowidt, cell));
    CopyCellPlain(r.Partner(kTowidt, 31), r.Current(kTowidt, 31));
    SetPositionSide(r.currentSide, position);
    return 0;
}

long Transfer_towcld(FormPosition& position)
{
    const CoupledReturns r = CoupledReturnsOf(position);
    if (r.partner == nullptr) return 0;
    SetPositionSide(r.partnerSide, position);
    const auto dep = [&](bool partner, int cell) {
        return partner ? r.Partner(kTowdep, static_cast<std::uint16_t>(cell))
                       : r.Current(kTowdep, static_cast<std::uint16_t>(cell));
    };
    CopyCellPlain(dep(true, 38), dep(false, 39));
    CopyCellPlain(dep(true, 39), dep(false, 38));
    CopyCellPlain(dep(true, 40), dep(false, 40));

    // Ten dependant rows of cells 18i + 44 .. 18i + 56 and 355 + i.
    const FormCell* ownName = dep(false, 9);
    for (int i = 0; i < 10; ++i) {
        const int row = 18 * i;
        if (FormCell* name = dep(true, row + 44)) {
            const FormCell* source = dep(false, row + 44);
            ClearOverride(*name);
            CopyCellPlain(name, source);
            const bool same = source != nullptr && ownName != nullptr && TextOf(*source) == TextOf(*ownName);
            if (!same) SetOverride(*name);
        }
        for (const int a : {45, 46, 47, 48, 49, 50}) CopyCellPlain(dep(true, row + a), dep(false, row + a));
        for (const int a : {51, 52, 53}) CopyCellMarked(dep(true, row + a), dep(false, row + a));
        CopyCellMarked(dep(true, row + 55), dep(false, row + 54));
        CopyCellMarked(dep(true, row + 54), dep(false, row + 55));
        CopyCellPlain(dep(true, row + 56), dep(false, row + 56));
        CopyCellPlain(dep(true, 355 + i), dep(false, 355 + i));
    }

    // towtrn: plain copies, then amounts with their marks.
    constexpr std::array<std::array<std::uint16_t, 2>, 12> plainTransfers{{
        {11, 15},
        {26, 30},
        {36, 40},
        {76, 80},
        {86, 95},
        {126, 135},
        {146, 150},
        {161, 165},
        {171, 175},
        {211, 215},
        {221, 230},
        {261, 270},
    }};
    constexpr std::array<std::array<std::uint16_t, 2>, 6> markedTransfers{{
        {51, 55},
        {71, 75},
        {101, 105},
        {186, 190},
        {206, 210},
        {236, 240},
    }};
    for (const auto& [first, last] : plainTransfers)
        for (std::uint16_t cell = first; cell <= last; ++cell)
            CopyCellPlain(r.Partner(kTowtrn, cell), r.Current(kTowtrn, cell));
    for (const auto& [first, last] : markedTransfers)
        for (std::uint16_t cell = first; cell <= last; ++cell)
            CopyCellMarked(r.Partner(kTowtrn, cell), r.Current(kTowtrn, cell));

    CopyCellPlain(r.Partner(kTownti, 19), r.Current(kTownti, 19));

    // Children of towcld.
    const auto plain = [&](int cell) {
        CopyCellPlain(r.Partner(kTowcld, static_cast<std::uint16_t>(cell)),
                      r.Current(kTowcld, static_cast<std::uint16_t>(cell)));
    };
    const auto marked = [&](int cell) {
        CopyCellMarked(r.Partner(kTowcld, static_cast<std::uint16_t>(cell)),
                       r.Current(kTowcld, static_cast<std::uint16_t>(cell)));
    };
    for (int j = 1; j <= 5; ++j) {
        plain(177 + j);
        marked(4 * j + 10);
        marked(4 * j + 7);
        marked(4 * j + 8);
        marked(167 + j);
        marked(163 + j);
        plain(6 * j + 51);
        plain(6 * j + 53);
        plain(6 * j + 52);
        plain(6 * j + 54);
        plain(4 * j + 9);
    }
    // Children 6 to 10 copy cells 163 + j and 5j + 3 with their marks like
    // the first five children, so that no cell is left with a mark of its
    // own and a value from the other return.
    for (int j = 6; j <= 10; ++j) {
        plain(177 + j);
        marked(5 * j + 5);
        marked(5 * j + 1);
        marked(5 * j + 2);
        marked(167 + j);
        marked(163 + j);
        marked(5 * j + 3);
        plain(6 * j + 52);
        plain(6 * j + 54);
        plain(6 * j + 53);
        plain(6 * j + 55);
        plain(5 * j + 4);
    }
    plain(86);
    SetPositionSide(r.currentSide, position);
    return 0;
}

long Transfer_toatsf(FormPosition& position)
{
    const CoupledReturns r = CoupledReturnsOf(position);
    if (r.partner == nullptr) return 0;
    for (const CrossReferencedForm& form : CrossReferencedForms()) {
        TransferCrossReferenced(position, r, form);
        if (form.form != kToatso && Interrupted()) return 1;
    }
    return 0;
}

long TransferCoupledData(FormPosition& position)
{
    // 1. The current and the partner return.
    const CoupledReturns r = CoupledReturnsOf(position);
    if (r.current == nullptr || r.partner == nullptr) return 0;
    const CalcUnitFlags& flags = PositionFlags(r.currentSide, position);

    // 2. to 8.
    TransferIdentification(position, r);
    // 9. The address when the current return has no mailing text.
    const FormCell* mailing = r.Current(kTowidt, 115);
    if (mailing == nullptr || IsTextEmpty(*mailing) || flags.IsSet(kCopyAddressUnit)) Transfer_towidt(position);
    // 10. The partner's province names.
    SetPositionSide(r.partnerSide, position);
    RunCalcBody(position, CalcEntry::ProvinceNameText);
    SetPositionSide(r.currentSide, position);
    // 11. and 12. Child care.
    Transfer_towcld(position);
    if (Interrupted()) return 1;
    // 13. and 14. The T3 slips.
    Transfer_toatsf(position);
    if (Interrupted()) return 1;
    // 15. Statements.
    TransferAllStatements(position);
    // 16. and 17. Rentals.
    RecalcRentals(position, r);
    if (Interrupted()) return 1;
    // 18. The rental statement.
    Transfer_toasra(position, kToasra);
    // 19. and 20. Medical expenses and donations.
    TransferMedical(position, r);
    TransferDonations(position, r);
    for (FormSet* set : {position.taxpayerSet, position.spouseSet})
        if (FormCell* done = set == nullptr ? nullptr : CellOf(kTowcre, 48, *set)) StoreText(*done, "Y");
    // 22. Identification and child care again on each side.
    for (const int side : {r.partnerSide, r.currentSide}) {
        SetPositionSide(side, position);
        RunNamedRoutine(position, "Form_towidt");
        RunNamedRoutine(position, "Form_towcld");
    }
    SetPositionSide(r.currentSide, position);
    // 23. and 24. The sides' titles, then the units to run after a transfer.
    const int remembered = CurrentSideOf(position);
    UpdateSideTitles(position);
    SetPositionSide(remembered, position);
    for (const int unit : kUnitsAfterTransfer) position.currentFlags->Set(unit);
    return 0;
}

}  // namespace quillon
