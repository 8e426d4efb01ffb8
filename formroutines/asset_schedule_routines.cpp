// The capital-cost schedule routine (year and month checks, rows inherited
// by a twin statement's schedule, the owner's recalculation mark, the rerun
// on the twin's schedule) and the asset-list total of toacon.
#include "formroutines/asset_schedule_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "formroutines/routine_support.h"

#include <array>
#include <optional>
#include <string_view>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// Statements that own a schedule copy: the first form and its twin, the
// choice cell (always read on the named form), the first form's schedule
// line, the owner's mark cell and the request bytes.
struct ScheduleOwner {
    std::uint16_t first;
    std::uint16_t twin;
    std::uint16_t choiceForm;
    std::uint16_t choiceCell;
    std::uint16_t scheduleLine;
    std::uint16_t markCell;
    int bytes[2];
    int byteCount;
    bool rerunsTwin;  // the first form's schedule reruns the twin's
};

// Forms 70, 71, 79 and 408 and their twins 396, 398, 400 and 412 are the
// Quebec counterparts of the statements above them, known by number only.
constexpr std::array<ScheduleOwner, 8> kOwners{{
    {.first = kToafra,
     .twin = kToafrf,
     .choiceForm = kToafra,
     .choiceCell = 502,
     .scheduleLine = 390,
     .markCell = 500,
     .bytes = {35, 0},
     .byteCount = 1,
     .rerunsTwin = true},
    {.first = 70,
     .twin = 396,
     .choiceForm = kToafra,
     .choiceCell = 502,
     .scheduleLine = 390,
     .markCell = 500,
     .bytes = {35, 0},
     .byteCount = 1,
     .rerunsTwin = false},
    {.first = kToafrd,
     .twin = kToafri,
     .choiceForm = kToafrd,
     .choiceCell = 372,
     .scheduleLine = 323,
     .markCell = 333,
     .bytes = {35, 0},
     .byteCount = 1,
     .rerunsTwin = true},
    {.first = 71,
     .twin = 398,
     .choiceForm = kToafrd,
     .choiceCell = 372,
     .scheduleLine = 323,
     .markCell = 333,
     .bytes = {35, 0},
     .byteCount = 1,
     .rerunsTwin = false},
    {.first = kToafia,
     .twin = kToafif,
     .choiceForm = kToafia,
     .choiceCell = 269,
     .scheduleLine = 53,
     .markCell = 268,
     .bytes = {36, 0},
     .byteCount = 1,
     .rerunsTwin = true},
    {.first = 79,
     .twin = 400,
     .choiceForm = kToafia,
     .choiceCell = 269,
     .scheduleLine = 53,
     .markCell = 268,
     .bytes = {36, 0},
     .byteCount = 1,
     .rerunsTwin = false},
    {.first = kToatte,
     .twin = kToatto,
     .choiceForm = kToatte,
     .choiceCell = 280,
     .scheduleLine = 283,
     .markCell = 180,
     .bytes = {35, 36},
     .byteCount = 2,
     .rerunsTwin = true},
    {.first = 408,
     .twin = 412,
     .choiceForm = kToatte,
     .choiceCell = 280,
     .scheduleLine = 283,
     .markCell = 180,
     .bytes = {35, 36},
     .byteCount = 2,
     .rerunsTwin = false},
}};

// One row of the schedule: the amounts copied from a source row, the last
// amount (source last + source carry), the year, the months and the text.
struct ScheduleRow {
    std::array<std::uint16_t, 4> amounts;
    std::uint16_t last;
    std::uint16_t carry;
    std::uint16_t year;
    std::uint16_t months;
    std::uint16_t text;  // 0: none
};

constexpr ScheduleRow RowOf(int k)
{
    if (k == 0) return {.amounts = {1, 2, 7, 20}, .last = 46, .carry = 33, .year = 61, .months = 74, .text = 0};
    if (k == 1) return {.amounts = {4, 5, 8, 21}, .last = 47, .carry = 34, .year = 62, .months = 75, .text = 0};
    const auto j = static_cast<std::uint16_t>(k - 2);
    return {.amounts = {static_cast<std::uint16_t>(9 + j), static_cast<std::uint16_t>(22 + j), 0, 0},
            .last = static_cast<std::uint16_t>(48 + j),
            .carry = static_cast<std::uint16_t>(35 + j),
            .year = static_cast<std::uint16_t>(63 + j),
            .months = static_cast<std::uint16_t>(76 + j),
            .text = static_cast<std::uint16_t>(103 + j)};
}
constexpr int kScheduleRows = 13;

FormSet* SideSet(FormPosition& position, std::int16_t side)
{
    return side == 1 ? position.spouseSet : position.taxpayerSet;
}

// The rows of the source schedule whose months are 0 copied into the
// current schedule copy.
void InheritRows(FormPosition& position, FormCopy& source)
{
    for (int k = 0; k < kScheduleRows; ++k) {
        const ScheduleRow row = RowOf(k);
        if (LongIn(CopyCellOf(row.months, source)) != 0) continue;
        for (std::uint16_t amount : row.amounts) {
            if (amount != 0) CopyInto(Line(position, kToacaa, amount), CopyCellOf(amount, source));
        }
        CopyLongInto(Line(position, kToacaa, row.year), CopyCellOf(row.year, source));
        if (row.text != 0) CopyTextInto(Line(position, kToacaa, row.text), CopyCellOf(row.text, source));
        StoreInto(Line(position, kToacaa, row.last),
                  AmountIn(CopyCellOf(row.last, source)) + AmountIn(CopyCellOf(row.carry, source)));
    }
}

void MarkOwner(FormPosition& position, const FormLink& parent, const ScheduleOwner& owner)
{
    if (FormSet* set = SideSet(position, parent.key.side))
        StoreLongInto(CellAt(parent.key.form, owner.markCell, parent.key.copy, *set), 1);
    for (int i = 0; i < owner.byteCount; ++i) RequestUnit(position, owner.bytes[i]);
}

// The depreciation factor of an asset class of toacon.
double ClassFactor(std::string_view assetClass)
{
    if (assetClass == "3A" || assetClass == "3B") return 0.30;
    if (assetClass == "4B") return 0.20;
    if (assetClass == "12") return 0.15;
    if (assetClass == "13") return 0.10;
    return 0.0;
}

}  // namespace

std::int32_t Form_toacaa(FormPosition& position)
{
    // 1. Years before 1972 (negative values pass) and months 0 to 12.
    if (IsCommittedIn(position, kToacaa, 61, 73) &&
        LongIn(Line(position, kToacaa, CommittedLine(position, kToacaa))) >= 1972)
        return ShowEditCheck(65);
    if (IsCommittedIn(position, kToacaa, 74, 86)) {
        const std::int32_t months = LongIn(Line(position, kToacaa, CommittedLine(position, kToacaa)));
        if (months < 0 || months > 12) return ShowEditCheck(65);
    }
    // 2. The statement copy that owns this schedule copy.
    const FormLink* parent = CopyParent(position, kToacaa, 0, AnyCopyOf(0));
    if (!parent) return 0;
    const std::uint16_t ownerForm = parent->key.form;
    const std::uint16_t n = parent->key.copy;
    // 3. Rows inherited by a twin's schedule; the owner's mark.
    const ScheduleOwner* rerunOwner = nullptr;
    for (const ScheduleOwner& owner : kOwners) {
        if (ownerForm == owner.twin) {
            FormSet* set = position.currentSet;
            FormLink* sourceLink = LineChild(position, owner.first, n, owner.scheduleLine, AnyCopyOf(kToacaa));
            FormSet* sourceSet = sourceLink ? SideSet(position, sourceLink->key.side) : nullptr;
            FormCopy* source = sourceSet ? FindFormCopy(kToacaa, sourceLink->key.copy, *sourceSet) : nullptr;
            const FormCell* choice = set ? CellAt(owner.choiceForm, owner.choiceCell, n, *set) : nullptr;
            if (source && LongIn(choice) == 3) InheritRows(position, *source);
            MarkOwner(position, *parent, owner);
            break;
        }
        if (ownerForm == owner.first) {
            MarkOwner(position, *parent, owner);
            if (owner.rerunsTwin) rerunOwner = &owner;
            break;
        }
    }
    // 4. The schedule's calculation.
    FormCell scheduleForm = MakeLongCell(kToacaa);
    RunBody(position, CalcEntry::Calc_toacaa, {&scheduleForm});
    // 5. The same on the twin statement's schedule copy.
    if (rerunOwner && position.currentSet) {
        FormSet& set = *position.currentSet;
        const std::uint16_t remembered = CurrentFormCopyNumber(kToacaa, set);
        FormLink* twinSchedule = LineChild(position, rerunOwner->twin, n, rerunOwner->scheduleLine, AnyCopyOf(kToacaa));
        if (twinSchedule && twinSchedule->key.copy != remembered && SelectLinkedCopy(position, twinSchedule)) {
            Form_toacaa(position);
            SelectFormCopy(kToacaa, remembered, set);
        }
    }
    RequestUnit(position, 56);
    return 0;
}

std::int32_t Form_toacon(FormPosition& position)
{
    // 1. The credit on property bought starts at zero; the current asset copy is remembered.
    RequestUnit(position, 42);
    FormSet* set = position.currentSet;
    if (!set) return 0;
    const std::uint16_t rememberedAsset = CurrentFormCopyNumber(kTowfa, *set);
    Store(position, {kToacon, 67}, 0.0);
    // 2. Every asset list copy linked from line 70.
    const std::uint16_t conCopy = CurrentFormCopyNumber(kToacon, *set);
    const CellAddress line70{kToacon, conCopy, 70};
    const Location pattern = AnyCopyOf(kTowfa);
    for (FormLink* link = conCopy ? FirstLineChild(*set, line70, pattern) : nullptr; link;
         link = NextLineChild(*set, line70, link, pattern)) {
        if (!SelectLinkedCopy(position, link)) continue;
        FormCell listForm = MakeLongCell(kTowfa);
        FormCell start = MakeLongCell(0);
        FormCell end = MakeLongCell(0);
        FormCell days = MakeLongCell(0);
        RunBody(position, CalcEntry::GetOwnerFiscalPeriod, {&listForm, &start, &end, &days});
        const double rate = ClassFactor(TextIn(Line(position, kTowfa, 5)));
        const std::int32_t acquired = Lng(position, {kTowfa, 10});
        if (LongOf(start) <= acquired && acquired <= LongOf(end)) {
            Store(position, {kToacon, 67},
                  (Amt(position, {kTowfa, 12}) - Amt(position, {kTowfa, 14})) * rate + Amt(position, {kToacon, 67}));
        }
    }
    // 3. The asset copy that was current before.
    if (rememberedAsset != 0) SelectFormCopy(kTowfa, rememberedAsset, *set);
    // 4. The credit after the percentage applied to the costs (the whole credit without one).
    const double credit = Amt(position, {kTowitc, 48});
    if (credit != 0.0)
        Store(position, {kToacon, 2}, credit * Amt(position, {kToacon, 67}) * 0.01);
    else
        Copy(position, {kToacon, 2}, {kToacon, 67});
    // 5. The credit left after the three amounts used this year.
    Store(position, {kToacon, 6},
          Amt(position, {kToacon, 2}) - Amt(position, {kToacon, 5}) - Amt(position, {kToacon, 4}) -
              Amt(position, {kToacon, 3}));
    // 6. The credit left of each year.
    Store(position, {kToacon, 46}, 0.0);
    for (std::uint16_t i = 47; i <= 56; ++i) {
        const auto at = [&](int line) { return Amt(position, {kToacon, static_cast<std::uint16_t>(line)}); };
        Store(position, {kToacon, i}, at(i - 40) - at(i - 10) - at(i - 20) - at(i - 30));
    }
    Copy(position, {kToacon, 46}, {kToacon, 56});
    Store(position, {kToacon, 56}, 0.0);
    // 7. The totals of the columns.
    struct LineTotal {
        std::uint16_t total;
        std::uint16_t first;
        std::uint16_t last;
    };
    constexpr std::array<LineTotal, 5> kTotals{{
        {.total = 57, .first = 7, .last = 16},
        {.total = 58, .first = 17, .last = 26},
        {.total = 59, .first = 27, .last = 36},
        {.total = 60, .first = 37, .last = 46},
        {.total = 61, .first = 47, .last = 56},
    }};
    for (const LineTotal& sum : kTotals) {
        const FormCell total = SumCells(position, kToacon, sum.first, sum.last);
        CopyInto(Line(position, kToacon, sum.total), &total);
    }
    // 8. The credit used, all years.
    Store(position, {kToacon, 68},
          Amt(position, {kToacon, 59}) + Amt(position, {kToacon, 5}) + Amt(position, {kToacon, 4}) +
              Amt(position, {kToacon, 3}));
    return 0;
}

}  // namespace quillon
