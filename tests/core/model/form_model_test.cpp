// The return data model: copy numbering and removal, cell addressing, the
// forms database reader with its refusals, shared forms across sets.
#include "core/model/form_model.h"

#include "core/model/forms_database.h"

#include "tests/support/cell_use_watch.h"
#include "tests/support/return_values.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace quillon {
namespace {

// A multi-copy slot of `cells` cells: text, amount, long, then amounts.
void SetupMultiCopy(FormSlot& slot, std::uint16_t form = 24, std::uint16_t cells = 4)
{
    const std::vector<CellType> types = {CellType::kText, CellType::kAmount, CellType::kLong};
    SetupFormSlot(form, FormAttributes{0, 1, 0, 0}, types, cells, slot);
}

std::vector<std::uint16_t> CopyNumbers(const FormSlot& slot)
{
    std::vector<std::uint16_t> numbers;
    for (std::uint16_t n = FirstCopyNumber(slot); n != 0; n = NextCopyNumber(n, slot)) numbers.push_back(n);
    return numbers;
}

TEST(FormSlot, SingleCopyFormHasCopyOneAtOnceAndTakesNoOther)
{
    FormSlot slot;
    const std::vector<CellType> types = {CellType::kLong, CellType::kText};
    SetupFormSlot(364, FormAttributes{0, 0, 0, 0}, types, 3, slot);
    EXPECT_TRUE(IsSingleCopyForm(slot));
    EXPECT_EQ(CurrentCopyNumber(slot), 1);
    ASSERT_NE(slot.currentCells, nullptr);
    EXPECT_EQ(slot.currentCells[0].type, CellType::kLong);
    EXPECT_EQ(slot.currentCells[1].type, CellType::kText);
    EXPECT_EQ(slot.currentCells[2].type, CellType::kAmount);  // not given: amount
    EXPECT_TRUE(slot.cellTypes.empty());
    EXPECT_EQ(AddSlotCopy(slot), 0);
    EXPECT_EQ(CountCopies(slot), 1);
}

TEST(FormSlot, NewCopyTakesTheLowestFreeNumberAndIsAppended)
{
    FormSlot slot;
    SetupMultiCopy(slot);
    EXPECT_EQ(CurrentCopyNumber(slot), 0);
    EXPECT_EQ(slot.currentCells, nullptr);
    EXPECT_EQ(AddSlotCopy(slot), 1);
    EXPECT_EQ(CurrentCopyNumber(slot), 1);  // the first copy becomes current
    EXPECT_EQ(AddSlotCopy(slot), 2);
    EXPECT_EQ(AddSlotCopyWithParent(500, slot), 3);
    EXPECT_EQ(CurrentCopyNumber(slot), 1);  // later copies do not
    EXPECT_EQ(CopyParentFormOf(*FindCopy(3, slot)), 500);

    EXPECT_EQ(RemoveCopy(2, slot), 1);  // the copy before it becomes current
    EXPECT_EQ(AddSlotCopy(slot), 2);    // 2 is free again, appended after 3
    EXPECT_EQ(CopyNumbers(slot), (std::vector<std::uint16_t>{1, 3, 2}));
    EXPECT_EQ(FirstCopyNumber(slot), 1);
    EXPECT_EQ(NextCopyNumber(3, slot), 2);
    EXPECT_EQ(NextCopyNumber(2, slot), 0);
    EXPECT_EQ(PreviousCopyNumber(2, slot), 3);
    EXPECT_EQ(PreviousCopyNumber(1, slot), 0);
    EXPECT_EQ(NextCopyNumber(9, slot), 0);
    EXPECT_EQ(FreeCopyNumber(slot), 4);
}

TEST(FormSlot, RemoveCopyMakesTheNeighbourCurrent)
{
    const struct {
        const char* name;
        std::vector<std::uint16_t> select;  // copy selected before the removal (0: none)
        std::uint16_t remove;
        std::uint16_t result;
        std::vector<std::uint16_t> left;
    } cases[] = {
        {"first of three: new first", {3}, 1, 2, {2, 3}},
        {"middle: the one before", {3}, 2, 1, {1, 3}},
        {"last, while first is current", {1}, 3, 2, {1, 2}},
        {"absent: no change", {3}, 7, 0, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        FormSlot slot;
        SetupMultiCopy(slot);
        for (int i = 0; i < 3; ++i) AddSlotCopy(slot);
        SelectCopy(c.select[0], slot);
        EXPECT_EQ(RemoveCopy(c.remove, slot), c.result) << c.name;
        EXPECT_EQ(CopyNumbers(slot), c.left) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(CurrentCopyNumber(slot), c.result) << c.name;
            EXPECT_EQ(slot.currentCells, FindCopy(c.result, slot)->cells.data()) << c.name;
        } else {
            EXPECT_EQ(CurrentCopyNumber(slot), c.select[0]) << c.name;
        }
    }
}

TEST(FormSlot, RemovingTheOnlyCopyLeavesNoCurrentCopy)
{
    FormSlot slot;
    SetupMultiCopy(slot);
    AddSlotCopy(slot);
    EXPECT_EQ(RemoveCopy(1, slot), 0);
    EXPECT_EQ(CurrentCopyNumber(slot), 0);
    EXPECT_EQ(slot.currentCells, nullptr);
    EXPECT_EQ(FindCopy(0, slot), nullptr);
}

TEST(FormSlot, SelectAndRenumberKeepTheCurrentCopy)
{
    FormSlot slot;
    SetupMultiCopy(slot);
    AddSlotCopy(slot);
    AddSlotCopy(slot);
    EXPECT_EQ(SelectCopy(2, slot), 2);
    EXPECT_EQ(SelectCopy(5, slot), 0);
    EXPECT_EQ(CurrentCopyNumber(slot), 2);
    EXPECT_EQ(RenumberCopy(2, 7, slot), 7);
    EXPECT_EQ(CurrentCopyNumber(slot), 7);
    EXPECT_EQ(FindCopy(0, slot)->copyNumber, 7);
    EXPECT_EQ(RenumberCopy(4, 9, slot), 0);
}

// Finding a copy by number or record, walking the list and the lowest free
// number must agree with the list itself after every kind of change,
// including two copies renumbered to one number (the first in the list is
// the one found).
TEST(FormSlot, CopyLookupsFollowTheListThroughEveryChange)
{
    FormSlot slot;
    SetupMultiCopy(slot);
    const auto check = [&slot](const char* step) {
        for (std::size_t i = 0; i < slot.copies.size(); ++i) {
            const FormCopy& copy = *slot.copies[i];
            std::size_t first = 0;
            while (slot.copies[first]->copyNumber != copy.copyNumber) ++first;
            EXPECT_EQ(FindCopy(copy.copyNumber, slot), slot.copies[first].get()) << step << " copy " << i;
            EXPECT_EQ(NextCopy(copy, slot), i + 1 < slot.copies.size() ? slot.copies[i + 1].get() : nullptr)
                << step << " copy " << i;
            EXPECT_EQ(PreviousCopy(copy, slot), i > 0 ? slot.copies[i - 1].get() : nullptr) << step << " copy " << i;
        }
        std::uint16_t free = 1;
        while (std::any_of(slot.copies.begin(), slot.copies.end(),
                           [free](const auto& c) { return c->copyNumber == free; }))
            ++free;
        EXPECT_EQ(FreeCopyNumber(slot), free) << step;
    };
    for (int i = 0; i < 5; ++i) AddSlotCopy(slot);
    check("five added");
    RemoveCopy(2, slot);
    check("second removed");
    EXPECT_EQ(AddSlotCopy(slot), 2);
    EXPECT_EQ(CopyNumbers(slot), (std::vector<std::uint16_t>{1, 3, 4, 5, 2}));
    check("2 appended");
    RenumberCopy(4, 300, slot);
    check("4 renumbered to 300");
    RenumberCopy(5, 3, slot);  // now two copies numbered 3
    check("5 renumbered to 3");
    EXPECT_EQ(FindCopy(3, slot), slot.copies[1].get());
    RemoveCopy(3, slot);  // the first copy 3 goes; the other is found
    check("first 3 removed");
    EXPECT_EQ(FindCopy(3, slot), slot.copies[2].get());
    RenumberCopy(3, 3, slot);
    check("3 renumbered to itself");
    FormCopy outsider;
    EXPECT_EQ(NextCopy(outsider, slot), nullptr);  // a record of no slot
    FreeSlotCopies(slot);
    check("all freed");
    EXPECT_EQ(FindCopy(1, slot), nullptr);
    EXPECT_EQ(AddSlotCopy(slot), 1);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

FormsDatabase SmallDatabase()
{
    FormsDatabase database;
    database.highestForm = 400;
    database.records.push_back({364, FormAttributes{0, 0, 0, 0}, {CellType::kLong, CellType::kAmount}});
    database.records.push_back({24, FormAttributes{0, 1, 0, 0}, {CellType::kText, CellType::kAmount, CellType::kLong}});
    database.records.push_back({217, FormAttributes{0, 0, 1, 0}, {CellType::kText, CellType::kAmount}});
    database.records.push_back({400, FormAttributes{3, 1, 0, 1}, {}});
    return database;
}

TEST(FormsDatabase, EncodedDatabaseReadsBackIntoAFormSet)
{
    const testing::CellUseWatchPause deliberate;  // past the last cell or against the type, on purpose
    const std::vector<std::uint8_t> bytes = EncodeFormsDatabase(SmallDatabase());
    ASSERT_EQ(bytes.size(), 36u + 4 * 17 + 2 + 3 + 2 + 0);
    SharedFormTable table;
    FormSet set;
    ASSERT_TRUE(ReadFormsDatabaseBytes(bytes, "frms.db", set, table));
    EXPECT_EQ(set.slotCount(), 401);
    const FormSlot* towtab = FormSlotOf(364, set);
    ASSERT_NE(towtab, nullptr);
    EXPECT_EQ(towtab->formNumber, 364);
    EXPECT_EQ(towtab->cellsPerCopy, 2);
    EXPECT_EQ(CellOf(364, 0, set)->type, CellType::kLong);
    EXPECT_EQ(CellOf(364, 2, set), nullptr);  // beyond the form's cells
    const FormSlot* quebec = FormSlotOf(400, set);
    EXPECT_EQ(quebec->viewKind, 3);
    EXPECT_FALSE(IsFederalForm(*quebec));
    EXPECT_EQ(CountCopies(*FormSlotOf(24, set)), 0);
    EXPECT_EQ(FormSlotOf(25, set)->cellsPerCopy, 0);  // no record: all-zero slot
    EXPECT_EQ(FormSlotOf(401, set), nullptr);
    EXPECT_EQ(table.size(), 1u);
}

TEST(FormsDatabase, SharedFormIsOneInstanceForEverySet)
{
    const std::vector<std::uint8_t> bytes = EncodeFormsDatabase(SmallDatabase());
    SharedFormTable table;
    auto first = std::make_unique<FormSet>();
    FormSet second;
    ASSERT_TRUE(ReadFormsDatabaseBytes(bytes, "frms.db", *first, table));
    ASSERT_TRUE(ReadFormsDatabaseBytes(bytes, "frms.db", second, table));
    EXPECT_EQ(table.size(), 1u);
    ASSERT_NE(FindSharedSlot(217, table), nullptr);
    EXPECT_EQ(FindSharedSlot(217, table)->unchanged, 1);
    FormCell* cell = CellOf(217, 1, *first);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell, CellOf(217, 1, second));
    cell->amount = 12.5;
    first.reset();  // freeing one set keeps the shared copies alive
    EXPECT_EQ(CellOf(217, 1, second)->amount, 12.5);
    EXPECT_NE(CellOf(364, 0, second), nullptr);
    FreeFormSet(second);
    ASSERT_NE(FindSharedSlot(217, table), nullptr);
    EXPECT_EQ(FindSharedSlot(217, table)->slot->currentCells[1].amount, 12.5);
}

std::vector<std::uint8_t> WithU16(std::vector<std::uint8_t> bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    return bytes;
}

TEST(FormsDatabase, DamagedFilesAreRefusedAndNothingIsBuilt)
{
    const std::vector<std::uint8_t> good = EncodeFormsDatabase(SmallDatabase());
    std::vector<std::uint8_t> badMagic = good;
    badMagic[2] = 'X';
    std::vector<std::uint8_t> badType = good;
    badType[36 + 17] = 4;  // first cell of the first record
    const std::size_t second = 36 + 17 + 2;
    // Sound in structure but not what the build stamped: a record lost (the
    // last one) or renumbered.
    FormsDatabase shorter = SmallDatabase();
    shorter.records.pop_back();
    std::vector<std::uint8_t> lost = EncodeFormsDatabase(shorter);
    std::copy(good.begin() + 6, good.begin() + 10, lost.begin() + 6);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* field;
    } cases[] = {
        {"empty", {}, "size"},
        {"short header", std::vector<std::uint8_t>(good.begin(), good.begin() + 35), "size"},
        {"wrong magic", badMagic, "magic"},
        {"highest form above 1023", WithU16(good, 34, 1024), "highestForm"},
        {"form above M", WithU16(good, second, 401), "form"},
        {"form given twice", WithU16(good, second, 364), "form"},
        {"cell count above 1024", WithU16(good, second + 15, 1025), "cellCount"},
        {"truncated cell types", std::vector<std::uint8_t>(good.begin(), good.begin() + second + 18), "cell types"},
        {"truncated record", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), "form"},
        {"more records announced", WithU16(good, 32, 5), "form"},
        {"cell type above 3", badType, "cell types"},
        {"a record lost", lost, "checksum"},
        {"a record renumbered", WithU16(good, second, 25), "checksum"},
        {"a byte after the records",
         [&] {
             auto more = good;
             more.push_back(0);
             return more;
         }(),
         "checksum"},
    };
    for (const auto& c : cases) {
        SharedFormTable table;
        FormSet set;
        const Expected<void> result = ReadFormsDatabaseBytes(c.bytes, "frms.db", set, table);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().field, c.field) << c.name << ": " << result.error().Describe();
        EXPECT_EQ(result.error().file, "frms.db") << c.name;
        EXPECT_EQ(set.slotCount(), 0) << c.name;
        EXPECT_EQ(table.size(), 0u) << c.name;
    }
}

TEST(FormsDatabase, MissingFileIsRefused)
{
    SharedFormTable table;
    FormSet set;
    const Expected<void> result = ReadFormsDatabase("/nonexistent/frms.db", set, table);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().file, "/nonexistent/frms.db");
}

// The file is read once per table: later sets of the same path are built
// from the kept database even when the file is gone; another path is read.
TEST(FormsDatabase, FileIsReadOncePerTable)
{
    const std::string dir = ::testing::TempDir();
    const std::string path = dir + "/quillon-once-frms.db";
    const std::string other = dir + "/quillon-once-other.db";
    ASSERT_TRUE(WriteFormsDatabaseFile(path, SmallDatabase()));
    SharedFormTable table;
    FormSet first;
    ASSERT_TRUE(ReadFormsDatabase(path, first, table));
    std::remove(path.c_str());
    FormSet second;
    ASSERT_TRUE(ReadFormsDatabase(path, second, table));
    EXPECT_EQ(second.slotCount(), 401);
    EXPECT_EQ(CellAt(364, 0, 0, second)->type, CellType::kLong);
    EXPECT_NE(CellOf(364, 0, first), CellOf(364, 0, second));    // each set has its own cells
    EXPECT_EQ(FormSlotOf(217, first), FormSlotOf(217, second));  // shared forms stay shared

    FormSet third;
    EXPECT_FALSE(ReadFormsDatabase(other, third, table));  // another path is read, and is missing
    FormsDatabase bigger = SmallDatabase();
    bigger.highestForm = 500;
    ASSERT_TRUE(WriteFormsDatabaseFile(other, bigger));
    ASSERT_TRUE(ReadFormsDatabase(other, third, table));
    EXPECT_EQ(third.slotCount(), 501);
    std::remove(other.c_str());
}

// A fresh set takes the cells of its single-copy forms and the templates of
// its other forms from one block held by its slots: copies added, filled
// with texts and removed later live on the heap beside them, and a slot
// kept past its set keeps the block (ASan reports any bad free or use).
TEST(FormsDatabase, FreshSetMemoryLivesWithItsSlots)
{
    FormsDatabase database = SmallDatabase();
    database.records.push_back({365, FormAttributes{0, 0, 0, 0}, {CellType::kAmount, CellType::kText}});
    const std::vector<std::uint8_t> bytes = EncodeFormsDatabase(database);
    SharedFormTable table;
    std::shared_ptr<FormSlot> kept;
    {
        FormSet set;
        ASSERT_TRUE(ReadFormsDatabaseBytes(bytes, "frms.db", set, table));
        StringSetText(CellOf(365, 1, set)->text, "a text long enough to need its own block");
        for (int round = 0; round < 3; ++round) {
            for (int k = 0; k < 40; ++k) ASSERT_NE(AddFormCopy(24, set), 0);
            StringSetText(CellAt(24, 0, 7, set)->text, "heap copy");
            for (std::uint16_t n = 40; n >= 1; --n) RemoveFormCopy(24, n, set);
        }
        EXPECT_EQ(CountFormCopies(24, set), 0);
        kept = set.slots[364];
    }
    EXPECT_EQ(kept->formNumber, 364);
    EXPECT_EQ(CountCopies(*kept), 0);  // the set freed its copies when it went
}

// ---------------------------------------------------------------------------
// Fresh sets from the image of the first: every cell of a set built from the
// image holds the bits of a set built cell by cell, whatever the earlier
// sets' cells came to hold, and a damaged image is seen.

std::vector<test_support::CellValue> SetValues(const FormSet& set)
{
    std::vector<test_support::CellValue> cells;
    test_support::AppendSetValues(set, 0, cells);
    return cells;
}

// The offset in an image of its first empty amount cell: 0.0 in bytes 8 to
// 15 and the shared empty text in bytes 16 to 23 of a 32-byte cell.
std::size_t FirstEmptyAmountCell(const std::vector<std::byte>& image)
{
    const char* empty = SharedEmptyText();
    for (std::size_t at = 0; at + sizeof(FormCell) <= image.size(); at += 16) {
        const char* text = nullptr;
        double amount = 1.0;
        std::memcpy(&text, image.data() + at + 16, sizeof(text));
        std::memcpy(&amount, image.data() + at + 8, sizeof(amount));
        if (text == empty && amount == 0.0 && static_cast<CellType>(image[at]) == CellType::kAmount) return at;
    }
    return image.size();
}

TEST(FreshSetImage, SetsFromTheImageHoldTheCellsOfSetsBuiltCellByCell)
{
    const std::string path = std::string(QUILLON_RUNTIME_DIR) + "/frms.db";
    SharedFormTable table;
    FormSet first;
    ASSERT_TRUE(ReadFormsDatabase(path, first, table));
    ASSERT_FALSE(table.freshSetImage.empty());
    // The first set's cells change after its image was kept: none of it
    // reaches later sets.
    const std::vector<test_support::CellValue> asBuilt = SetValues(first);
    for (const auto& slot : first.slots) {
        if (!slot || slot->shared != 0 || slot->copies.empty()) continue;
        for (FormCell& cell : slot->copies.front()->cells) {
            cell.amount = 12.34;
            cell.longValue = 7;
            StringSetText(cell.text, "a text of the first set, long enough for a block of its own");
            SetCellFlags(cell, kCellOverridden);
        }
    }

    FormSet fromImage;
    ASSERT_TRUE(ReadFormsDatabase(path, fromImage, table));
    SetFreshSetsFromImage(false);
    FormSet cellByCell;
    const Expected<void> built = ReadFormsDatabase(path, cellByCell, table);
    SetFreshSetsFromImage(true);
    ASSERT_TRUE(built);
    test_support::ReturnValues full{SetValues(cellByCell), {}};
    EXPECT_EQ(full.cells, asBuilt);
    EXPECT_EQ(test_support::FirstDifference(full, {SetValues(fromImage), {}}), "");
    for (std::size_t form = 0; form < cellByCell.slots.size(); ++form) {
        const FormSlot* a = cellByCell.slots[form].get();
        const FormSlot* b = fromImage.slots[form].get();
        ASSERT_EQ(a == nullptr, b == nullptr);
        if (a == nullptr) continue;
        EXPECT_EQ(a->cellTypes, b->cellTypes) << form;
        EXPECT_EQ(a->currentCopy, b->currentCopy) << form;
        EXPECT_EQ(a->currentCells == nullptr, b->currentCells == nullptr) << form;
    }

    // A damaged image: one empty amount cell of it made 1.00. The set built
    // from it differs from the set built cell by cell at that cell.
    const std::size_t at = FirstEmptyAmountCell(table.freshSetImage);
    ASSERT_LT(at, table.freshSetImage.size());
    const double one = 1.0;
    std::memcpy(table.freshSetImage.data() + at + 8, &one, sizeof(one));
    FormSet fromDamaged;
    ASSERT_TRUE(ReadFormsDatabase(path, fromDamaged, table));
    EXPECT_NE(test_support::FirstDifference(full, {SetValues(fromDamaged), {}}), "");
}

// Whole returns opened from their files, with and without the image: the
// same bits in every cell and request byte of both sides after the open and
// after a recalculation.
class FreshSetImageReturnsTest : public test_support::InstalledProgramTest {
protected:
    void TearDown() override
    {
        SetFreshSetsFromImage(true);
        InstalledProgramTest::TearDown();
    }

    // The values after the open and after a recalculation of the second
    // document opened on a road: on the image's road its sets surely come
    // from the image.
    std::vector<test_support::ReturnValues> Opened(const std::filesystem::path& folder, const std::string& file,
                                                   bool fromImage)
    {
        SetFreshSetsFromImage(fromImage);
        const std::string profile = (dir_ / "K5R.pro").string();
        test_support::OpenedValues(folder, file, profile, 0);
        return test_support::OpenedValues(folder, file, profile, 1);
    }
};

TEST_F(FreshSetImageReturnsTest, ReturnsOpenFromTheImageAsFromCellByCellSets)
{
    std::vector<test_support::NamedEntries> cases = test_support::ReferenceReturns();
    const std::string employee = cases[0].entries;
    const std::string couple = cases[1].entries;
    const test_support::NamedEntries varied[] = {
        // Texts, a date, an override and a second slip typed into the sets.
        {"entries_of_each_kind", employee + "set towclt.10 Lévesque\nset towidt.6 1951-11-30\n"
                                            "override toatsc.10 36000\ncopy toatsc 2\nset toatsc.4 812.07\n"},
        {"couple_spouse_entries", couple + "side spouse\nset towclt.10 Tremblay\ncopy toatsc 2\n"
                                           "set toatsc.4 99.99\nside taxpayer\n"},
    };
    cases.insert(cases.end(), std::begin(varied), std::end(varied));
    for (const test_support::NamedEntries& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test_support::MakeReturnFile(dir_, c));
        const std::filesystem::path folder = dir_ / c.name;
        const std::string file = c.name + ".95";
        const auto full = Opened(folder, file, false);
        const auto shortcut = Opened(folder, file, true);
        ASSERT_EQ(full.size(), 2u);
        ASSERT_EQ(shortcut.size(), 2u);
        EXPECT_EQ(test_support::FirstDifference(full[0], shortcut[0]), "") << "after the open";
        EXPECT_EQ(test_support::FirstDifference(full[1], shortcut[1]), "") << "after a recalculation";
    }
}

TEST(SetArena, PiecesComeFromTheBlockUntilItIsFullThenFromTheHeap)
{
    SetArena arena(SetArena::PieceSize(3 * sizeof(double)) + SetArena::PieceSize(1));
    SetAllocator<double> allocator(&arena);
    double* first = allocator.allocate(3);
    char* second = SetAllocator<char>(allocator).allocate(1);
    double* third = allocator.allocate(1);  // no room left
    EXPECT_TRUE(arena.Owns(first));
    EXPECT_TRUE(arena.Owns(second));
    EXPECT_FALSE(arena.Owns(third));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % alignof(std::max_align_t), 0u);
    allocator.deallocate(third, 1);  // back to the heap
    allocator.deallocate(first, 3);  // stays in the block
    EXPECT_EQ(arena.Take(1), nullptr);

    // A vector that outgrows its piece moves to the heap.
    SetArena small(SetArena::PieceSize(2 * sizeof(int)));
    std::vector<int, SetAllocator<int>> grown{SetAllocator<int>(&small)};
    grown.reserve(2);
    EXPECT_TRUE(small.Owns(grown.data()));
    for (int i = 0; i < 100; ++i) grown.push_back(i);
    EXPECT_FALSE(small.Owns(grown.data()));
    EXPECT_EQ(grown[99], 99);
}

TEST(FormSet, CellAtFindsTheCurrentAndOtherCopies)
{
    const testing::CellUseWatchPause deliberate;  // past the last cell or against the type, on purpose
    const std::vector<std::uint8_t> bytes = EncodeFormsDatabase(SmallDatabase());
    SharedFormTable table;
    FormSet set;
    ASSERT_TRUE(ReadFormsDatabaseBytes(bytes, "frms.db", set, table));
    EXPECT_EQ(CellAt(24, 0, 0, set), nullptr);  // no copy yet
    ASSERT_EQ(AddFormCopy(24, set), 1);
    ASSERT_EQ(AddFormCopyWithParent(24, 500, set), 2);
    EXPECT_EQ(CountFormCopies(24, set), 2);
    CellAt(24, 1, 2, set)->amount = 7.0;
    EXPECT_EQ(CellAt(24, 1, 0, set)->amount, 0.0);  // copy 1 is current
    EXPECT_EQ(SelectFormCopy(24, 2, set), 2);
    EXPECT_EQ(CellOf(24, 1, set)->amount, 7.0);
    EXPECT_EQ(CellAtLocation(CellAddress{24, 1, 2}, set)->type, CellType::kLong);
    EXPECT_EQ(CellAt(24, 3, 1, set), nullptr);   // cell beyond the copy
    EXPECT_EQ(CellAt(24, 0, 9, set), nullptr);   // no copy 9
    EXPECT_EQ(CellAt(999, 0, 0, set), nullptr);  // form beyond the set
    EXPECT_EQ(RemoveFormCopy(24, 2, set), 1);
    EXPECT_EQ(CurrentFormCopyNumber(24, set), 1);
    EXPECT_EQ(AddFormCopy(364, set), 0);  // single-copy form
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST(FormCell, OverrideBitOfATextCellIsItsTextsReadOnlyBit)
{
    FormSlot slot;
    const std::vector<CellType> types = {CellType::kText};
    SetupFormSlot(5, FormAttributes{}, types, 1, slot);
    FormCell& cell = slot.currentCells[0];
    EXPECT_TRUE(cell.text.empty());
    EXPECT_TRUE(cell.text.UsesSharedEmpty());
    SetCellFlags(cell, kCellOverridden | kCellEstimate);
    CopyText(StringFromText("typed"), cell.text);
    EXPECT_TRUE(cell.text.empty());  // overridden: the guarded copy writes nothing
    EXPECT_EQ(cell.text.flags(), cell.flags);
    SetCellFlags(cell, kCellEstimate);
    CopyText(StringFromText("typed"), cell.text);
    EXPECT_EQ(cell.text.view(), "typed");
    ClearCellRecord(cell);
    EXPECT_EQ(cell.type, CellType::kNone);
    EXPECT_EQ(cell.flags, 0);
    EXPECT_TRUE(cell.text.empty());
}

}  // namespace
}  // namespace quillon
